/*
 * Keeps a banner's state while the SDK carries its loads: Deliver turns the network's answers into
 * the loaded flag and handler calls. Destroy is final, as later loads and notices are dropped.
 */
#include "engine/ads/BannerView.h"

#include "engine/ads/MobileAds.h"
#include "engine/core/World.h"

#include <algorithm>
#include <cmath>

float BannerView::SmartHeightInPixels(int screenWidth, int screenHeight) {
    float density = static_cast<float>(std::max(1, screenWidth)) / 360.0f;
    float heightDp = static_cast<float>(std::max(1, screenHeight)) / density;
    // A 540x960 screen has density 1.5 and is 640 dp high, so the banner is 50 dp, or 75 pixels.
    float bannerDp = heightDp <= 400 ? 32.0f : heightDp <= 720 ? 50.0f : 90.0f;
    return std::round(bannerDp * density);
}

void BannerView::LoadAd(const AdRequest&) {
    if (destroyed)
        return;
    RequestLoad();
}

void BannerView::Show() {
    TraceCall("Show");
    shown = true;
}

void BannerView::Hide() {
    TraceCall("Hide");
    shown = false;
}

float BannerView::GetHeightInPixels() const {
    TraceCall("GetHeightInPixels");
    const World& world = sdk.world;
    return SmartHeightInPixels(world.ScreenWidth(), world.ScreenHeight());
}

void BannerView::Destroy() {
    TraceCall("Destroy");
    destroyed = true;
    loaded = false;
}

void BannerView::Deliver(const AdNotice& n) {
    if (destroyed)
        return;
    if (n.type == AdNotice::Type::Loaded) {
        // Set before the handlers run, so one that calls Destroy leaves it false.
        loaded = true;
        OnAdLoaded.Raise();
    } else if (n.type == AdNotice::Type::FailedToLoad) {
        OnAdFailedToLoad.Raise(n.message);
    }
}
