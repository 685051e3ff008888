/*
 * Forwards animation events to the scene loader and the sound manager, keeping no state between
 * calls.
 */
#include "menus/AnimEvents.h"

#include "engine/core/World.h"
#include "sound/SoundManager.h"

void AnimEvents::LoadScene() {
    GetWorld().scenes.LoadScene("Loading");
}

void AnimEvents::PlayButtonClickSound(bool playButtonSound) {
    if (playButtonSound)
        SoundManager::PlaySound(GetWorld(), "ButtonClick");
}
