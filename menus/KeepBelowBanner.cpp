/*
 * Pushes an element down just far enough to clear the banner, and back up when the banner goes.
 * Update works from the position saved in Awake, so the shift does not build up over frames.
 */
#include "menus/KeepBelowBanner.h"

#include "ads/BannerSafeArea.h"
#include "engine/core/FieldWriter.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Ui.h"

#include <algorithm>

void KeepBelowBanner::Describe(FieldWriter& w) const {
    w.Field("clearTop", clearTop);
    w.Field("margin", margin);
}

void KeepBelowBanner::Awake() {
    if (auto* rect = Object().GetComponent<RectTransform>())
        restingPosition = rect->anchoredPosition;
}

void KeepBelowBanner::Update() {
    auto* rect = Object().GetComponent<RectTransform>();
    const Canvas* canvas = Canvas::Of(Object());
    if (!rect || !canvas)
        return;
    const float cover = BannerSafeArea::CoveredUnits(Object());
    const float freeTop = canvas->Size().y / 2 - (cover > 0 ? cover + margin : 0);
    // Resting at 900 with clearTop 40 and freeTop 860, the element moves down 80; with room to
    // spare the difference is negative and becomes 0.
    const float down = std::max(0.0f, restingPosition.y + clearTop - freeTop);
    rect->anchoredPosition = {restingPosition.x, restingPosition.y - down};
}
