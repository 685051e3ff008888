#include "ads/BannerSafeArea.h"

#include "ads/AdsManager.h"
#include "platform/SceneObject.h"
#include "platform/Ui.h"

void BannerSafeArea::Awake() {
    if (auto* rect = Object().GetComponent<RectTransform>())
        restingPosition = rect->anchoredPosition;
}

void BannerSafeArea::Update() {
    if (auto* rect = Object().GetComponent<RectTransform>())
        rect->anchoredPosition = {restingPosition.x, restingPosition.y - AdsManager::bannerHeight};
}
