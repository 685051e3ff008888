#pragma once

#include "engine/animation/AnimatedPanel.h"

// An animated promotion panel: fills its parent and opens or closes through "IsOpen".
class CrosspromotionMenu : public ComponentType<CrosspromotionMenu, AnimatedPanel> {
public:
    const char* TypeName() const override { return "CrosspromotionMenu"; }
    void Describe(FieldWriter& w) const override;

    // The panel's animator, under the promotion's name for it.
    Ref<Animator>& _animator = animator;
};
