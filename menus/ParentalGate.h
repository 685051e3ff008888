#pragma once

#include "engine/core/Component.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/system/LinkGate.h"

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class Image;
class SceneObject;
class Text;

// The grown-up check: a popup over everything asks for three digits named in words ("three,
// eight, one"), to be tapped in that order on a shuffled pad of the ten digits. The whole answer
// lets the waiting action go on; a wrong key, its ×, a tap beside the panel or the back key
// refuse it, and the tap that asked has no effect. A child tapping at random passes it at most
// once in a thousand openings, an adult who reads it in a few seconds. It stands before every link
// out while the stored setting "parentalGate" is 1, and always before the parents' corner; the
// trace shows each opening, pass and refusal as a `gate` line.
class ParentalGate : public ComponentType<ParentalGate>, public LinkGate {
public:
    // Before the menus' back key, so the key closes the gate and nothing under it.
    static constexpr ScriptOrder scriptOrder{-200};
    static constexpr std::string_view settingKey = "parentalGate";
    static constexpr int keyCount = 10;
    static constexpr int askedCount = 3;

    const char* TypeName() const override { return "ParentalGate"; }
    void Describe(FieldWriter& w) const override;
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // The popup, shown while an action waits; the label naming the digits; the label on each key;
    // one mark per asked digit, lit as it is tapped.
    Ref<SceneObject> gate;
    Ref<Text> question;
    std::vector<Ref<Text>> keyLabels;
    std::vector<Ref<Image>> progress;

    // Whether the stored setting asks for the check before links out.
    bool On() const;
    // A link out: checked while On, opened at once otherwise.
    void Ask(const std::string& url, std::function<void()> go) override;
    // Something only a grown-up may do, checked whatever the setting; `what` names it in the trace.
    void AskAlways(std::string what, std::function<void()> go);
    // A key of the pad was tapped: the next digit asked for goes on, any other refuses.
    void PressKey(int key);
    // The ×, a tap beside the panel and the back key: nothing goes on.
    void Refuse();
    bool IsOpen() const { return static_cast<bool>(pending); }
    // The digits asked for, in order; empty while closed.
    const std::vector<int>& Asked() const { return asked; }
    // How many of them have been tapped.
    int Entered() const { return entered; }
    // The digit shown on a key, 0 to 9; -1 while closed or for no such key.
    int DigitOn(int key) const;

private:
    void Open(std::string waitingFor, std::string what, std::function<void()> go);
    void Close(std::string_view event);
    void ShowProgress();
    void TraceGate(std::string_view event) const;
    Random draws;
    std::string url;
    std::string purpose;
    std::function<void()> pending;
    std::vector<int> asked;
    int entered = 0;
    std::array<int, keyCount> digits{};
};
