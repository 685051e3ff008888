/*
 * Passes animation events on to the scene loader and the static SoundManager, keeping no state.
 */
#include "app/AnimEvents.h"

#include "app/SoundManager.h"
#include "platform/core/World.h"

void AnimEvents::LoadScene() {
    GetWorld().scenes.LoadScene("Loading");
}

void AnimEvents::PlayButtonClickSound(bool playButtonSound) {
    if (playButtonSound)
        SoundManager::PlaySound("ButtonClick");
}
