#pragma once

#include "platform/AdObject.h"

// A full-screen ad shown at a break in the app; loaded once per show.
class InterstitialAd : public AdObject {
public:
    AdEvent<> OnAdLoaded;
    AdEvent<std::string> OnAdFailedToLoad; // the network's message
    AdEvent<> OnAdOpening;
    AdEvent<> OnAdClosed;
    AdEvent<> OnAdLeavingApplication;

    // Starts loading an ad; the loaded or failed event follows.
    void LoadAd(const AdRequest& request);
    // An ad has loaded and has not been shown yet.
    bool IsLoaded() const;
    // Shows the loaded ad over the app; without one, nothing happens.
    void Show();

private:
    friend class MobileAds;
    using AdObject::AdObject;
    void Deliver(const AdNotice& notice) override;
};
