/*
 * Writes the group's settings out as named fields through a FieldWriter.
 */
#include "engine/core/FieldWriter.h"
#include "engine/ui/Ui.h"

void CanvasGroup::Describe(FieldWriter& w) const {
    w.Field("alpha", alpha);
    w.Field("interactable", interactable);
    w.Field("blocksRaycasts", blocksRaycasts);
}
