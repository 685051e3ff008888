/*
 * Works out a panel's scale and height on the screen again in each Update, so a turned screen or a
 * banner coming or going is followed. Fit starts from the unscaled size, so repeated calls do not
 * add up.
 */
#include "menus/FitBelowBanner.h"

#include "ads/BannerSafeArea.h"
#include "engine/core/FieldWriter.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Ui.h"

#include <algorithm>

void FitBelowBanner::Describe(FieldWriter& w) const {
    w.Field("maxScale", maxScale);
    w.Field("fill", fill);
    w.Field("size", size);
}

void FitBelowBanner::Start() {
    Fit();
}

void FitBelowBanner::Update() {
    Fit();
}

void FitBelowBanner::Fit() {
    SceneObject& panel = Object();
    auto* rect = panel.GetComponent<RectTransform>();
    const Canvas* canvas = Canvas::Of(panel);
    const Vec2 own = size.x > 0 && size.y > 0 ? size : (rect ? rect->sizeDelta : Vec2{});
    if (!rect || !canvas || own.x <= 0 || own.y <= 0)
        return;
    const Vec2 screen = canvas->Size();
    const float cover = BannerSafeArea::CoveredUnits(panel);
    const float freeHeight = std::max(1.0f, screen.y - cover);
    // A 1000 by 800 panel on a 1080 by 1920 canvas with 120 covered could grow to 1.015 by width
    // and 2.115 by height, so it gets 1.015.
    const float scale = std::min({maxScale, fill * screen.x / own.x, fill * freeHeight / own.y});
    panel.localScale = {scale, scale, 1};
    const float freeTop = screen.y / 2 - cover;
    const float halfHeight = scale * own.y / 2;
    rect->anchoredPosition = {0,
                              halfHeight <= freeTop ? 0 : freeTop - halfHeight - (1 - fill) * freeHeight / 2};
}
