#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <string_view>

class Animator;

// A panel that fills its parent and opens or closes through its animator's bool "IsOpen": the
// one body of the app's menus and popups and the promotion's panels.
class AnimatedPanel : public ComponentType<AnimatedPanel> {
public:
    void Awake() override;

    // The animator's bool "IsOpen"; false without an animator.
    bool IsOpen() const;
    void SetIsOpen(bool value);
    // Deactivates its own object.
    void ResetObject();
    // Deactivates the named object when it exists and is active itself.
    void DisableObject(std::string_view name);

protected:
    // Taken at Awake; the subclasses show it under the game's own names for it.
    Ref<Animator> animator;

private:
    Animator* FindAnimator() const;
};
