/*
 * Writes the menu's animator and open state to the field writer.
 */
#include "menus/Menu.h"

#include "engine/animation/Animator.h"
#include "engine/core/FieldWriter.h"

void Menu::Describe(FieldWriter& w) const {
    w.Field("_animtor", _animtor);
    w.Field("IsOpen", IsOpen());
}
