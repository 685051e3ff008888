#pragma once

#include "engine/core/Component.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/system/LinkGate.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class SceneObject;
class Text;

// The grown-up check before every link out of the app: a popup over everything asks to tap a
// number written as a word ("Tap the number seven") among six digits, a new question each time.
// The right digit lets the address open; a wrong one, its ×, or the back key refuse it, and the
// tap that asked has no effect. It stands in the way only while the stored setting
// "parentalGate" is 1; the trace shows each opening, pass and refusal as a `gate` line.
class ParentalGate : public ComponentType<ParentalGate>, public LinkGate {
public:
    // Before the menus' back key, so the key closes the gate and nothing under it.
    static constexpr ScriptOrder scriptOrder{-200};
    static constexpr std::string_view settingKey = "parentalGate";
    static constexpr int choices = 6;

    const char* TypeName() const override { return "ParentalGate"; }
    void Describe(FieldWriter& w) const override;
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // The popup, shown while a link waits; its question label; the label on each digit button.
    Ref<SceneObject> gate;
    Ref<Text> question;
    std::vector<Ref<Text>> digitLabels;

    // Whether the stored setting asks for the check.
    bool On() const;
    void Ask(const std::string& url, std::function<void()> go) override;
    // A digit button was tapped: the one asked for passes, any other refuses.
    void Choose(int button);
    // The × and the back key: nothing opens.
    void Refuse();
    bool IsOpen() const { return static_cast<bool>(pending); }
    // The digit the question asks for; 0 while closed.
    int Answer() const { return answer; }
    // The digit shown on a button, 1 to 9; 0 while closed.
    int DigitOn(int button) const;

private:
    void Close(std::string_view event);
    void TraceGate(std::string_view event) const;
    Random draws;
    std::string url;
    std::function<void()> pending;
    int answer = 0;
    std::vector<int> digits;
};
