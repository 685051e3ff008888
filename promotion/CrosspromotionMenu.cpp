#include "promotion/CrosspromotionMenu.h"

#include "platform/animation/Animator.h"
#include "platform/core/FieldWriter.h"
#include "platform/core/World.h"
#include "platform/ui/Ui.h"

void CrosspromotionMenu::Describe(FieldWriter& w) const {
    w.Field("IsOpen", IsOpen());
    w.Field("_animator", _animator);
}

void CrosspromotionMenu::Awake() {
    _animator = Object().GetComponent<Animator>();
    if (auto* rect = Object().GetComponent<RectTransform>())
        rect->SetOffsets({0, 0}, {0, 0});
}

// A panel hidden before its first activation has not taken its animator yet.
Animator* CrosspromotionMenu::FindAnimator() const {
    if (Animator* animator = _animator.Get())
        return animator;
    return Object().GetComponent<Animator>();
}

bool CrosspromotionMenu::IsOpen() const {
    Animator* animator = FindAnimator();
    return animator && animator->GetBool("IsOpen");
}

void CrosspromotionMenu::SetIsOpen(bool value) {
    if (Animator* animator = FindAnimator())
        animator->SetBool("IsOpen", value);
}

void CrosspromotionMenu::ResetObject() {
    Object().SetActive(false);
}

void CrosspromotionMenu::DisableObject(std::string_view name) {
    SceneObject* object = GetWorld().Find(name);
    if (object && object->ActiveSelf())
        object->SetActive(false);
}
