#pragma once

#include "engine/core/Component.h"

// Target of animation events on menu pieces: a scene load and the button click sound.
class AnimEvents : public ComponentType<AnimEvents> {
public:
    const char* TypeName() const override { return "AnimEvents"; }

    // Loads the scene "Loading" at once; without such a scene it logs and nothing changes.
    void LoadScene();
    // Plays "ButtonClick" when asked to, and nothing otherwise.
    void PlayButtonClickSound(bool playButtonSound);
};
