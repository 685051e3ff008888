/*
 * Writes the group's alpha and its two input switches as fields.
 */
#include "platform/core/FieldWriter.h"
#include "platform/ui/Ui.h"

void CanvasGroup::Describe(FieldWriter& w) const {
    w.Field("alpha", alpha);
    w.Field("interactable", interactable);
    w.Field("blocksRaycasts", blocksRaycasts);
}
