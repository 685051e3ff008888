#include "ads/BannerSafeArea.h"

#include "ads/AdsManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/Ui.h"

#include <cmath>

void BannerSafeArea::Awake() {
    if (auto* rect = Object().GetComponent<RectTransform>())
        restingPosition = rect->anchoredPosition;
}

float BannerSafeArea::CoveredUnits(const SceneObject& object) {
    float cover = AdsManager::In(object.GetWorld()).bannerHeight;
    // bannerHeight counts units of the reference height spread over the screen's height; a canvas
    // that expands to keep its width on a tall screen has larger units, so fewer of them are covered.
    const Canvas* canvas = Canvas::Of(object);
    if (cover > 0 && canvas && canvas->referenceResolution.y > 0) {
        const float pixels =
            cover * static_cast<float>(object.GetWorld().ScreenHeight()) / canvas->referenceResolution.y;
        cover = std::ceil(pixels / canvas->ScaleFactor());
    }
    return cover;
}

void BannerSafeArea::Update() {
    if (auto* rect = Object().GetComponent<RectTransform>())
        rect->anchoredPosition = {restingPosition.x, restingPosition.y - CoveredUnits(Object())};
}
