#pragma once

#include "engine/assets/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/World.h"
#include "sound/SoundSwitch.h"

#include <string_view>

class AudioSource;
struct SceneInfo;

// Plays every sound of the app by name from one persistent object, keeps the one sound switch
// in the stored setting "SoundOn", starts the menu music in the main menu and fades it out in
// the level, and keeps the screen awake.
class SoundManager : public ComponentType<SoundManager> {
public:
    const char* TypeName() const override { return "SoundManager"; }
    void Describe(FieldWriter& w) const override;
    void Awake() override;
    void Start() override;

    // Sound sources, each on a direct child named after its sound.
    Ref<AudioSource> buttonClick;
    Ref<AudioSource> popupArrive;
    Ref<AudioSource> bombSound;
    Ref<AudioSource> minusSec;
    Ref<AudioSource> plusSec;
    Ref<AudioSource> baloonPop;
    Ref<AudioSource> toyPop;
    Ref<AudioSource> menuMusic;
    // Sound button pictures for the two switch states.
    Sprite musicOnImageHolder;
    Sprite musicOnSprite;
    Sprite musicOffImageHolder;
    Sprite musicOffSprite;

    // The switch and the live manager, one copy for each world.
    struct Shared {
        // 1 on, 0 off; every play needs exactly 1.
        int soundOn = 1;
        // Loaded at start; nothing reads it.
        int musicOn = 1;
        // The live manager, recorded by the first one created.
        Ref<SoundManager> instance;
    };
    static Shared& In(World& world) { return world.Slot<Shared>(); }

    // The world's live manager, or null before one exists.
    static SoundManager* Instance(World& world) { return In(world).instance.Get(); }
    // Restarts the named source from its beginning while sound is on; unknown names do nothing.
    static void PlaySound(World& world, std::string_view soundName);
    // Fades "Music" out while sound is on; every other name does nothing.
    static void StopSound(World& world, std::string_view soundName);
    // Whether the named source plays; false while sound is off or for an unknown name.
    static bool IsSoundPlaying(World& world, std::string_view soundName);
    // Flips the switch, mutes or unmutes every source and shows the state on the sound button.
    static void ToggleSound(World& world);

    // The switch that shows the state from now on, while its component lives.
    void AttachSwitch(Component& owner, SoundSwitch& view);

    // Moves the source's volume to 0 by at most step a frame, then stops it and sets volume 1.
    Routine FadeOut(Ref<AudioSource> source, float step);

private:
    Ref<Component> switchOwner;
    SoundSwitch* switchView = nullptr;

    AudioSource* SourceFor(std::string_view soundName) const;
    void SceneLoaded(int buildIndex);
    void SetAllMuted(bool muted);
    void ShowSwitchOnButton(const Sprite& background, const Sprite& icon);
};
