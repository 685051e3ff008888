#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class SceneObject;

// Keeps a top-anchored UI rectangle below the banner: while the banner shows, the rectangle
// moves down by the banner's height in its own canvas's units, and back up when it hides.
class BannerSafeArea : public ComponentType<BannerSafeArea> {
public:
    const char* TypeName() const override { return "BannerSafeArea"; }
    void Awake() override;
    void Update() override;

    // Canvas units of the object's canvas that a shown banner covers at the top of the screen; 0
    // while none shows.
    static float CoveredUnits(const SceneObject& object);

private:
    Vec2 restingPosition;
};
