/*
 * Writes the menu's animator and its open state as named fields.
 */
#include "app/Menu.h"

#include "platform/animation/Animator.h"
#include "platform/core/FieldWriter.h"

void Menu::Describe(FieldWriter& w) const {
    w.Field("_animtor", _animtor);
    w.Field("IsOpen", IsOpen());
}
