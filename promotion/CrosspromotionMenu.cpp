/*
 * Reports the panel's open state and its animator as named fields.
 */
#include "promotion/CrosspromotionMenu.h"

#include "platform/animation/Animator.h"
#include "platform/core/FieldWriter.h"

void CrosspromotionMenu::Describe(FieldWriter& w) const {
    w.Field("IsOpen", IsOpen());
    w.Field("_animator", _animator);
}
