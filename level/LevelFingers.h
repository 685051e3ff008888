#pragma once

#include "engine/core/Component.h"

// The fingers' handler on the main camera as the level manager sees it; FingerPower implements it.
class LevelFingers : public ComponentType<LevelFingers> {
public:
    // Forgets the balloons the fingers are still working through, for a restarted game.
    virtual void ClearAdditionalLists() = 0;
};
