#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

#include <string_view>

class Animator;

// An animated promotion panel: fills its parent and opens or closes through "IsOpen".
class CrosspromotionMenu : public ComponentType<CrosspromotionMenu> {
public:
    const char* TypeName() const override { return "CrosspromotionMenu"; }
    void Describe(FieldWriter& w) const override;
    void Awake() override;

    Ref<Animator> _animator;

    // The animator's bool "IsOpen"; false without an animator.
    bool IsOpen() const;
    void SetIsOpen(bool value);
    // Hides the panel's own object.
    void ResetObject();
    // Hides the named object when it is shown.
    void DisableObject(std::string_view name);

private:
    Animator* FindAnimator() const;
};
