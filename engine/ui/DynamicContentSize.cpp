/*
 * Places children in an evenly spaced list and resizes the container to fit. SetSizeAndChildern
 * starts a routine that waits for the end of the frame and then calls Layout, so children changed
 * earlier in that wait are counted. Layout takes the first child's length for all of them.
 */
#include "engine/ui/DynamicContentSize.h"

#include "engine/core/FieldWriter.h"
#include "engine/core/World.h"
#include "engine/ui/Ui.h"

void DynamicContentSize::Describe(FieldWriter& w) const {
    w.Field("isVertical", isVertical);
    w.Field("itemSpacing", itemSpacing);
    w.Field("itemSize", itemSize);
}

void DynamicContentSize::SetSizeAndChildern() {
    StartRoutine("SetSizeAndChildern", SetSizeAndChildernRoutine());
}

Routine DynamicContentSize::SetSizeAndChildernRoutine() {
    co_await WaitForEndOfFrame();
    Layout();
}

// Items are anchored at the container's centre: the first at the top of a column, or at the right
// end of a row, which runs leftwards.
void DynamicContentSize::Layout() {
    SceneObject& self = Object();
    auto* container = self.GetComponent<RectTransform>();
    const int n = self.ChildCount();
    // An empty list leaves the container at its previous size.
    if (n == 0 || !container)
        return;
    auto* first = self.GetChild(0)->GetComponent<RectTransform>();
    if (!first) {
        GetWorld().log.Warning("DynamicContentSize: the first item of " + self.name +
                               " has no layout rectangle");
        return;
    }
    const float s = itemSpacing;
    self.GetChild(0)->localScale = {1, 1, 1};
    // Read before the loop below, which overwrites the size of every child, the first included.
    itemSize = isVertical ? first->sizeDelta.y : first->sizeDelta.x;
    // Three items of 50 with a spacing of 10 make 4 * 10 + 3 * 50 = 190.
    const float length = s * static_cast<float>(n + 1) + itemSize * static_cast<float>(n);
    const float across = isVertical ? container->sizeDelta.x : container->sizeDelta.y;
    container->sizeDelta = isVertical ? Vec2{across, length} : Vec2{length, across};
    // The first item's centre: 190 / 2 - 10 - 25 = 60, after which steps of 60 give 0 and -60.
    float along = length / 2 - s - itemSize / 2;
    for (const auto& child : self.Children()) {
        child->localScale = {1, 1, 1};
        const Vec2 at = isVertical ? Vec2{0, along} : Vec2{along, 0};
        child->localPosition = {at.x, at.y, 0};
        // A child without a rectangle is still positioned and still takes up a slot.
        if (auto* rect = child->GetComponent<RectTransform>())
            rect->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, at,
                      isVertical ? Vec2{across, itemSize} : Vec2{itemSize, across});
        along -= s + itemSize;
    }
}
