/*
 * Gives each active child the next cell by rewriting its anchors, pivot and anchored position,
 * while its size stays as it is.
 */
#include "engine/ui/HorizontalLayoutGroup.h"

#include "engine/core/FieldWriter.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Ui.h"

void HorizontalLayoutGroup::Describe(FieldWriter& w) const {
    w.Field("cellWidth", cellWidth);
}

void HorizontalLayoutGroup::Arrange() {
    int cell = 0;
    for (const auto& child : Object().Children()) {
        if (!child->ActiveSelf() || child->IsDestroyPending())
            continue;
        if (auto* rect = child->GetComponent<RectTransform>()) {
            rect->anchorMin = rect->anchorMax = {0, 0.5f};
            rect->pivot = {0.5f, 0.5f};
            // With cellWidth 100, cell 2 has its centre at 2.5 * 100 = 250.
            rect->anchoredPosition = {(static_cast<float>(cell) + 0.5f) * cellWidth, 0};
        }
        // A child without a RectTransform still uses up a cell.
        ++cell;
    }
}
