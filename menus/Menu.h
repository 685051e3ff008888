#pragma once

#include "engine/animation/AnimatedPanel.h"

// A menu or popup: fills its parent and opens or closes through its animator's "IsOpen".
class Menu : public ComponentType<Menu, AnimatedPanel> {
public:
    const char* TypeName() const override { return "Menu"; }
    void Describe(FieldWriter& w) const override;

    // The panel's animator, under the menu's name for it.
    Ref<Animator>& _animtor = animator;
};
