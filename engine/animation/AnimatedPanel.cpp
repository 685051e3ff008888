/*
 * Opens and closes a panel by setting its animator's bool, so the movement itself comes from the
 * animator's transitions. Calls work before Awake too, since the animator is then looked up on the
 * object.
 */
#include "engine/animation/AnimatedPanel.h"

#include "engine/animation/Animator.h"
#include "engine/core/World.h"
#include "engine/ui/Ui.h"

void AnimatedPanel::Awake() {
    animator = Object().GetComponent<Animator>();
    if (auto* rect = Object().GetComponent<RectTransform>())
        rect->SetOffsets({0, 0}, {0, 0});
}

// A panel hidden before its first activation has not taken its animator yet.
Animator* AnimatedPanel::FindAnimator() const {
    if (Animator* found = animator.Get())
        return found;
    return Object().GetComponent<Animator>();
}

bool AnimatedPanel::IsOpen() const {
    Animator* found = FindAnimator();
    return found && found->GetBool("IsOpen");
}

// Setting the value it already has starts no transition, so repeated calls do not restart the
// animation.
void AnimatedPanel::SetIsOpen(bool value) {
    if (Animator* found = FindAnimator())
        found->SetBool("IsOpen", value);
}

void AnimatedPanel::ResetObject() {
    Object().SetActive(false);
}

void AnimatedPanel::DisableObject(std::string_view name) {
    SceneObject* object = GetWorld().Find(name);
    if (object && object->ActiveSelf())
        object->SetActive(false);
}
