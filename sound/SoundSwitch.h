#pragma once

#include "engine/assets/Assets.h"
#include "engine/core/Ref.h"

// What shows the sound switch's state to the player. The main menu implements it and attaches
// itself to the sound manager, which sits below the menus and does not know them.
class SoundSwitch {
public:
    virtual void ShowSoundSwitch(const Sprite& background, const Sprite& icon) = 0;

protected:
    ~SoundSwitch() = default;
};
