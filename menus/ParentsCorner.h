#pragma once

#include "engine/assets/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <string_view>

class Image;
class SceneObject;
class Text;

// The parents' corner: a small panel behind the grown-up check, reached from the quiet lock in a
// corner of the main menu, where a parent switches the check before links out (the stored setting
// "parentalGate") and the game's sound. The back key, its × and a tap beside it close it.
class ParentsCorner : public ComponentType<ParentsCorner> {
public:
    // After the grown-up check, which answers the back key first while it is open.
    static constexpr ScriptOrder scriptOrder{-190};
    static constexpr std::string_view traceName = "parents corner";

    const char* TypeName() const override { return "ParentsCorner"; }
    void Describe(FieldWriter& w) const override;
    void Update() override;

    // The corner's popup; each switch's picture and words, and the pictures of its two states.
    Ref<SceneObject> corner;
    Ref<Image> gateSwitch;
    Ref<Text> gateSwitchLabel;
    Ref<Image> soundSwitch;
    Ref<Text> soundSwitchLabel;
    Sprite switchOn;
    Sprite switchOff;

    // Asks the grown-up check, then shows the corner.
    void Open();
    void Close();
    bool IsShown() const;
    void ToggleGate();
    void ToggleSound();

private:
    void ShowSwitches();
};
