#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

// Keeps what is drawn at the top of a menu clear of a shown banner: the object, centred on a
// full-screen parent, moves down only as far as its top edge (clearTop canvas units above its
// resting position) would otherwise reach under the banner, and back when the banner goes. On a
// screen with room above the menu nothing moves.
class KeepBelowBanner : public ComponentType<KeepBelowBanner> {
public:
    const char* TypeName() const override { return "KeepBelowBanner"; }
    void Describe(FieldWriter& w) const override;
    void Awake() override;
    void Update() override;

    // How far above the resting position the drawing reaches, and the air kept below the banner.
    float clearTop = 0;
    float margin = 16;

private:
    Vec2 restingPosition;
};
