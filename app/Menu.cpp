#include "app/Menu.h"

#include "platform/animation/Animator.h"
#include "platform/core/FieldWriter.h"
#include "platform/core/World.h"
#include "platform/ui/Ui.h"

void Menu::Describe(FieldWriter& w) const {
    w.Field("_animtor", _animtor);
    w.Field("IsOpen", IsOpen());
}

void Menu::Awake() {
    _animtor = Object().GetComponent<Animator>();
    if (auto* rect = Object().GetComponent<RectTransform>())
        rect->SetOffsets({0, 0}, {0, 0});
}

// Before its first activation the menu has not taken its animator yet.
Animator* Menu::FindAnimator() const {
    if (Animator* animator = _animtor.Get())
        return animator;
    return Object().GetComponent<Animator>();
}

bool Menu::IsOpen() const {
    Animator* animator = FindAnimator();
    return animator && animator->GetBool("IsOpen");
}

void Menu::SetIsOpen(bool value) {
    if (Animator* animator = FindAnimator())
        animator->SetBool("IsOpen", value);
}

void Menu::ResetObject() {
    Object().SetActive(false);
}

void Menu::DisableObject(std::string_view gameObjectName) {
    SceneObject* object = GetWorld().Find(gameObjectName);
    if (object && object->ActiveSelf())
        object->SetActive(false);
}
