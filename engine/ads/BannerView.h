#pragma once

#include "engine/ads/AdObject.h"

// A banner across the full width at the top of the screen, over the app.
class BannerView : public AdObject {
public:
    AdEvent<> OnAdLoaded;
    AdEvent<std::string> OnAdFailedToLoad;

    void LoadAd(const AdRequest& request);
    // Shows it once it has loaded (at once when it has).
    void Show();
    void Hide();
    // Height in screen pixels that the smart size gives this screen.
    float GetHeightInPixels() const;
    // Takes it off the screen for good.
    void Destroy();

    // Holds a loaded ad and has not been destroyed.
    bool IsLoaded() const { return loaded && !destroyed; }
    // For the front end: loaded, shown and not destroyed.
    bool Visible() const { return loaded && shown && !destroyed; }
    // The smart size's height for a screen: 32, 50 or 90 density-independent pixels by the
    // screen's height, a phone's width counted as 360 of them.
    static float SmartHeightInPixels(int screenWidth, int screenHeight);

private:
    friend class MobileAds;
    BannerView(MobileAds& sdk, std::string unitId, AdSize size, AdPosition position)
        : AdObject(sdk, AdKind::Banner, std::move(unitId)), size(size), position(position) {}
    void Deliver(const AdNotice& notice) override;
    AdSize size;
    AdPosition position;
    bool shown = true;
    bool destroyed = false;
};
