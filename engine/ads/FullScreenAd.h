#pragma once

#include "engine/ads/AdObject.h"

// What the interstitial and the rewarded video share: an ad shown over the whole app, once per load.
class FullScreenAd : public AdObject {
public:
    AdEvent<> OnAdLoaded;
    AdEvent<std::string> OnAdFailedToLoad; // the network's message
    AdEvent<> OnAdOpening;
    AdEvent<> OnAdClosed;
    AdEvent<> OnAdLeavingApplication;

    // An ad has loaded and has not been shown yet.
    bool IsLoaded() const;
    // Shows the loaded ad over the app; without one, nothing happens.
    void Show();

protected:
    using AdObject::AdObject;
    void Deliver(const AdNotice& notice) override;
};
