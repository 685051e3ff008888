/*
 * Writes the panel's open state and its animator to a FieldWriter.
 */
#include "promotion/CrosspromotionMenu.h"

#include "engine/animation/Animator.h"
#include "engine/core/FieldWriter.h"

void CrosspromotionMenu::Describe(FieldWriter& w) const {
    w.Field("IsOpen", IsOpen());
    w.Field("_animator", _animator);
}
