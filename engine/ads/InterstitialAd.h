#pragma once

#include "engine/ads/FullScreenAd.h"

// A full-screen ad shown at a break in the app; loaded again for each show.
class InterstitialAd : public FullScreenAd {
public:
    // Starts loading an ad; the loaded or failed event follows.
    void LoadAd(const AdRequest& request);

private:
    friend class MobileAds;
    using FullScreenAd::FullScreenAd;
};
