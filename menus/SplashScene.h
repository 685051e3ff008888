#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

#include <memory>
#include <string>

class Image;
struct AsyncLoad;

// The splash scene: counts the app start for the rate prompt, fills the bar on "ProgressBar" and
// loads the main menu in the background.
class SplashScene : public ComponentType<SplashScene> {
public:
    const char* TypeName() const override { return "SplashScene"; }
    void Describe(FieldWriter& w) const override;
    void Start() override;
    void Update() override;

    // The start count of this app start.
    int appStartedNumber = 0;
    // The background load of the main menu; null until the first half of the bar is full.
    std::shared_ptr<AsyncLoad> progress;
    Ref<Image> progressBar;
    float myProgress = 0;
    std::string sceneToLoad;

private:
    Routine LoadingRoutine();
};
