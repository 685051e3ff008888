/*
 * Plays sounds by name through the first manager created in a world and keeps the sound switch in
 * step with the stored settings. The static calls look up the world's shared state, stop there
 * unless the switch is exactly 1 and a manager lives, and then work on that manager's sources.
 * Awake must run before them, since it records the manager and loads the switch. Scene changes
 * drive the menu music: the main scene starts it or rescues it from a fade, and the level scene
 * fades it out.
 */
#include "sound/SoundManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/FieldWriter.h"
#include "engine/core/World.h"
#include "engine/ui/Ui.h"

#include <algorithm>

namespace {
constexpr int mainSceneIndex = 2;
constexpr int levelSceneIndex = 3;
// Volume lost per frame. From volume 1, 33 steps leave about 0.01, the 34th reaches 0, and the
// frame after that stops the music, so the fade's length depends on the frame rate.
constexpr float musicFadeStep = 0.03f;
} // namespace

void SoundManager::Describe(FieldWriter& w) const {
    Shared& shared = In(GetWorld());
    w.Field("buttonClick", buttonClick);
    w.Field("popupArrive", popupArrive);
    w.Field("bombSound", bombSound);
    w.Field("minusSec", minusSec);
    w.Field("plusSec", plusSec);
    w.Field("baloonPop", baloonPop);
    w.Field("toyPop", toyPop);
    w.Field("menuMusic", menuMusic);
    w.Field("musicOnImageHolder", musicOnImageHolder);
    w.Field("musicOnSprite", musicOnSprite);
    w.Field("musicOffImageHolder", musicOffImageHolder);
    w.Field("musicOffSprite", musicOffSprite);
    w.Field("soundOn", shared.soundOn);
    w.Field("musicOn", shared.musicOn);
}

void SoundManager::Awake() {
    Shared& shared = In(GetWorld());
    // The first manager of the world is the one every sound goes through.
    if (!shared.instance)
        shared.instance = this;
    // Read on creation, so a menu built before this manager's first frame shows the right switch.
    Settings& settings = GetWorld().settings;
    // The presence of "SoundOn" alone tells whether settings were ever stored. If it is there but
    // "MusicOn" is not, musicOn becomes 0, not the 1 of a first run.
    if (!settings.HasKey("SoundOn")) {
        settings.SetInt("SoundOn", 1);
        settings.SetInt("MusicOn", 1);
        shared.musicOn = 1;
        shared.soundOn = 1;
    } else {
        shared.musicOn = settings.GetInt("MusicOn", 0);
        shared.soundOn = settings.GetInt("SoundOn");
        // Any other value would silence the game for good behind a switch showing "on".
        if (shared.soundOn != 0 && shared.soundOn != 1) {
            GetWorld().log.Warning("SoundManager: stored SoundOn " + std::to_string(shared.soundOn) +
                                   " is neither 0 nor 1; sound is on");
            shared.soundOn = 1;
        }
    }
}

void SoundManager::Start() {
    World& world = GetWorld();
    // The manager has to outlive scene changes, or the music and the callback registered below
    // would end with the first scene.
    world.DontDestroyOnLoad(Object());
    world.system.sleepTimeout = -1;
    world.scenes.OnSceneLoaded(*this, [this](const SceneInfo& scene) { SceneLoaded(scene.index); });
    // The scene this manager was born with has loaded already; it gets the same treatment.
    SceneLoaded(world.scenes.ActiveIndex());
}

// Returns null both for an unknown name and for a source that is not set or no longer lives, so
// callers test the result before using it.
AudioSource* SoundManager::SourceFor(std::string_view soundName) const {
    const Ref<AudioSource>* source = nullptr;
    if (soundName == "ButtonClick")
        source = &buttonClick;
    else if (soundName == "PopupArrive")
        source = &popupArrive;
    else if (soundName == "BaloonPop")
        source = &baloonPop;
    else if (soundName == "ToyPop")
        source = &toyPop;
    else if (soundName == "PlusSec")
        source = &plusSec;
    else if (soundName == "MinusSec")
        source = &minusSec;
    else if (soundName == "BombSound")
        source = &bombSound;
    else if (soundName == "Music")
        source = &menuMusic;
    return source ? source->Get() : nullptr;
}

void SoundManager::PlaySound(World& world, std::string_view soundName) {
    const Shared& shared = In(world);
    SoundManager* manager = shared.instance.Get();
    if (shared.soundOn != 1 || !manager)
        return;
    if (AudioSource* source = manager->SourceFor(soundName))
        source->Play();
}

void SoundManager::StopSound(World& world, std::string_view soundName) {
    const Shared& shared = In(world);
    SoundManager* manager = shared.instance.Get();
    // With the switch off no fade starts: the music is already muted, and its source is left as it
    // is.
    if (shared.soundOn != 1 || !manager || soundName != "Music" || !manager->menuMusic)
        return;
    // The routine's name is what SceneLoaded uses to find and stop this fade, so the two must
    // match. The call returns at once, and the music counts as playing until the fade ends.
    manager->StartRoutine("FadeOut", manager->FadeOut(manager->menuMusic, musicFadeStep));
}

bool SoundManager::IsSoundPlaying(World& world, std::string_view soundName) {
    const Shared& shared = In(world);
    SoundManager* manager = shared.instance.Get();
    if (shared.soundOn != 1 || !manager)
        return false;
    AudioSource* source = manager->SourceFor(soundName);
    return source && source->IsPlaying();
}

void SoundManager::ToggleSound(World& world) {
    SoundManager* manager = Instance(world);
    if (!manager)
        return;
    Settings& settings = world.settings;
    int& soundOn = In(world).soundOn;
    if (soundOn == 0) {
        // The switch is set before PlaySound, which reads the same shared value and would refuse
        // to play while it is still 0.
        soundOn = 1;
        settings.SetInt("SoundOn", 1);
        manager->SetAllMuted(false);
        PlaySound(world, "Music");
        manager->ShowSwitchOnButton(manager->musicOnImageHolder, manager->musicOnSprite);
    } else if (soundOn == 1) {
        soundOn = 0;
        settings.SetInt("SoundOn", 0);
        manager->SetAllMuted(true);
        manager->ShowSwitchOnButton(manager->musicOffImageHolder, manager->musicOffSprite);
    }
}

Routine SoundManager::FadeOut(Ref<AudioSource> source, float step) {
    constexpr float restoredVolume = 1.0f;
    // The source is looked up again on every pass because it may be destroyed between frames; the
    // fade then simply ends.
    while (AudioSource* s = source.Get()) {
        if (s->Volume() == 0) {
            s->Stop();
            // Without this the next Play of the source would be silent. It comes after Stop so
            // that the music is not heard at full volume again.
            s->SetVolume(restoredVolume);
            co_return;
        }
        // The lower bound makes the volume land on exactly 0, which the test above waits for: 0.01
        // less 0.03 gives 0, not -0.02.
        s->SetVolume(std::max(0.0f, s->Volume() - step));
        co_await WaitForNextFrame();
    }
}

void SoundManager::SceneLoaded(int buildIndex) {
    if (buildIndex == mainSceneIndex) {
        // A fade left over from a short visit to the level would otherwise silence the menu.
        if (RunningRoutineCount("FadeOut") > 0) {
            // Stopping the routine skips its own restoring of the volume, so that is done here.
            // The music has not been stopped yet, so the check below lets it play on instead of
            // restarting it.
            StopRoutines("FadeOut");
            if (AudioSource* music = menuMusic.Get())
                music->SetVolume(1);
        }
        if (!IsSoundPlaying(GetWorld(), "Music"))
            PlaySound(GetWorld(), "Music");
    } else if (buildIndex == levelSceneIndex) {
        StopSound(GetWorld(), "Music");
    }
}

// Reaches direct children only, so a source placed deeper or on the manager's own object would
// keep sounding.
void SoundManager::SetAllMuted(bool muted) {
    for (const auto& child : Object().Children())
        if (auto* source = child->GetComponent<AudioSource>())
            source->SetMute(muted);
}

// The view is held as a plain pointer and the owner's reference stands guard for it, so the view
// must live at least as long as the owner. A later call replaces the earlier switch.
void SoundManager::AttachSwitch(Component& owner, SoundSwitch& view) {
    switchOwner = Ref<Component>(&owner);
    switchView = &view;
}

void SoundManager::ShowSwitchOnButton(const Sprite& background, const Sprite& icon) {
    if (switchOwner.Get())
        switchView->ShowSoundSwitch(background, icon);
}
