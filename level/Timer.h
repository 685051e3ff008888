#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <string>

class Text;

// The countdown on "TimerText": minutes, seconds and hundredths on its label, red in the last
// five seconds, and the game-over steps with the best score at time-up.
class Timer : public ComponentType<Timer> {
public:
    const char* TypeName() const override { return "Timer"; }
    void Describe(FieldWriter& w) const override;
    void Awake() override;
    void Update() override;

    Ref<Text> timer;
    // -1 once the time is up.
    float minutes = 0;
    float seconds = 20;
    // Hundredths left of the current second, 100 down to 0.
    float miliseconds = 0;
    std::string secondsString;
    std::string milisecondsString;
    bool gameoverCalled = false;
    bool gamePaused = false;
    bool videoAvailableChecked = false;

    // Adds seconds (negative takes time away); the hundredths are left alone.
    void AddTime(float sec);

private:
    void GameOver();
};
