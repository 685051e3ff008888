#pragma once

#include "engine/core/Component.h"

// Target of the animation event that ends a piece together with the object that holds it.
class AnimationEvents : public ComponentType<AnimationEvents> {
public:
    const char* TypeName() const override { return "AnimationEvents"; }

    // Destroys the parent of this object, and this object with it; a top-level object logs and
    // stays.
    void DestroyParentObject();
};
