/*
 * Builds one object that carries the SoundManager, with a child for each sound beneath it, and
 * fills in the manager's sources and switch pictures. The manager plays sounds through those
 * references but mutes them by walking its direct children, so a source needs both links.
 */
#include "scenes/SoundManagerObject.h"

#include "engine/assets/Assets.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "sound/SoundManager.h"

namespace {

// The name serves twice, as the child's name and as the key of its clip. The holder object owns
// the source; the caller gets only a reference.
Ref<AudioSource> AddSource(World& world, SceneObject& manager, const char* soundName, bool loop) {
    SceneObject& holder = world.CreateObject(soundName, &manager);
    auto& source = holder.AddComponent<AudioSource>();
    source.clip = world.GetAssets().GetClip(soundName);
    source.loop = loop;
    return &source;
}

} // namespace

void CreateSoundManagerObject(World& world) {
    if (world.FindObjectOfType<SoundManager>())
        return;
    // The check for an existing manager stays ahead of this call, because returning later would
    // leave the build without its EndBuild.
    world.BeginBuild();
    SceneObject& object = world.CreateObject("SoundManager");
    auto& manager = object.AddComponent<SoundManager>();
    manager.buttonClick = AddSource(world, object, "ButtonClick", false);
    manager.popupArrive = AddSource(world, object, "PopupArrive", false);
    manager.bombSound = AddSource(world, object, "BombSound", false);
    manager.minusSec = AddSource(world, object, "MinusSec", false);
    manager.plusSec = AddSource(world, object, "PlusSec", false);
    manager.baloonPop = AddSource(world, object, "BaloonPop", false);
    manager.toyPop = AddSource(world, object, "ToyPop", false);
    manager.menuMusic = AddSource(world, object, "Music", true);
    Assets& assets = world.GetAssets();
    manager.musicOnImageHolder = assets.GetSprite("ButtonFaceSoundOn");
    manager.musicOnSprite = assets.GetSprite("IconSoundOn");
    manager.musicOffImageHolder = assets.GetSprite("ButtonFaceSoundOff");
    manager.musicOffSprite = assets.GetSprite("IconSoundOff");
    world.EndBuild();
}
