/*
 * Runs a popup with two switches, one for the stored link check and one for the game's sound. Open
 * has the ParentalGate on the same object ask first and shows the popup from its callback. Each
 * toggle changes the state, saves the settings and calls ShowSwitches, which redraws both switches
 * from that state, so pictures and words follow it.
 */
#include "menus/ParentsCorner.h"

#include "engine/core/FieldWriter.h"
#include "engine/core/World.h"
#include "engine/ui/Ui.h"
#include "menus/ParentalGate.h"
#include "sound/SoundManager.h"

void ParentsCorner::Describe(FieldWriter& w) const {
    w.Field("corner", corner);
    w.Field("gateSwitch", gateSwitch);
    w.Field("gateSwitchLabel", gateSwitchLabel);
    w.Field("soundSwitch", soundSwitch);
    w.Field("soundSwitchLabel", soundSwitchLabel);
}

void ParentsCorner::Open() {
    ParentalGate* gate = Object().GetComponent<ParentalGate>();
    if (!gate) {
        GetWorld().log.Warning("ParentsCorner: no grown-up check to stand before it; not opened");
        return;
    }
    // The answer may come when this component is gone, so the callback holds a Ref and checks it
    // and the popup first.
    gate->AskAlways(std::string(traceName), [self = Ref<ParentsCorner>(this)] {
        if (ParentsCorner* target = self.Get(); target && target->corner) {
            // Redrawn before the popup appears, so it does not open with old pictures.
            target->ShowSwitches();
            target->corner->SetActive(true);
        }
    });
}

void ParentsCorner::Close() {
    if (SceneObject* popup = corner.Get())
        popup->SetActive(false);
}

bool ParentsCorner::IsShown() const {
    const SceneObject* popup = corner.Get();
    // A popup under an inactive parent counts as not shown, which leaves the back key to others.
    return popup && popup->ActiveInHierarchy();
}

void ParentsCorner::ToggleGate() {
    Settings& settings = GetWorld().settings;
    // Just the value 1 means on; a missing key reads as 0, so the first toggle stores 1.
    const bool on = settings.GetInt(ParentalGate::settingKey, 0) == 1;
    settings.SetInt(ParentalGate::settingKey, on ? 0 : 1);
    settings.Save();
    ShowSwitches();
}

void ParentsCorner::ToggleSound() {
    SoundManager::ToggleSound(GetWorld());
    GetWorld().settings.Save();
    ShowSwitches();
}

void ParentsCorner::ShowSwitches() {
    const auto show = [this](const Ref<Image>& picture, const Ref<Text>& words, bool on) {
        if (Image* image = picture.Get())
            image->sprite = on ? switchOn : switchOff;
        if (Text* label = words.Get())
            label->text = on ? "On" : "Off";
    };
    show(gateSwitch, gateSwitchLabel, GetWorld().settings.GetInt(ParentalGate::settingKey, 0) == 1);
    show(soundSwitch, soundSwitchLabel, SoundManager::In(GetWorld()).soundOn == 1);
}

void ParentsCorner::Update() {
    World& world = GetWorld();
    if (!IsShown() || !world.input.BackKeyDown())
        return;
    // Closing the corner is all the key does: nothing under it closes or quits.
    world.input.SetBackKeyDown(false);
    Close();
}
