/*
 * Reports a canvas group's three fields to a field writer.
 */
#include "platform/FieldWriter.h"
#include "platform/Ui.h"

void CanvasGroup::Describe(FieldWriter& w) const {
    w.Field("alpha", alpha);
    w.Field("interactable", interactable);
    w.Field("blocksRaycasts", blocksRaycasts);
}
