#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

#include <string_view>

class Animator;

// A menu or popup: fills its parent and opens or closes through its animator's "IsOpen".
class Menu : public ComponentType<Menu> {
public:
    const char* TypeName() const override { return "Menu"; }
    void Describe(FieldWriter& w) const override;
    void Awake() override;

    Ref<Animator> _animtor;

    // The animator's bool "IsOpen"; false without an animator.
    bool IsOpen() const;
    void SetIsOpen(bool value);
    // Deactivates its own object.
    void ResetObject();
    // Deactivates the named object when it exists and is active itself.
    void DisableObject(std::string_view gameObjectName);

private:
    Animator* FindAnimator() const;
};
