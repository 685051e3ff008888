/*
 * Lets each load pay for one show and turns the network's notices into events for the app. Show
 * spends the load and hands the ad to MobileAds, whose notices come back through Deliver.
 */
#include "engine/ads/FullScreenAd.h"

#include "engine/ads/MobileAds.h"

bool FullScreenAd::IsLoaded() const {
    TraceCall("IsLoaded");
    return loaded;
}

void FullScreenAd::Show() {
    TraceCall("Show");
    if (!loaded)
        return;
    loaded = false;
    sdk.BeginShow(*this);
}

void FullScreenAd::Deliver(const AdNotice& n) {
    switch (n.type) {
    case AdNotice::Type::Loaded:
        // Set before the event is raised, so a handler may call Show at once.
        loaded = true;
        OnAdLoaded.Raise();
        break;
    case AdNotice::Type::FailedToLoad:
        loaded = false;
        OnAdFailedToLoad.Raise(n.message);
        break;
    case AdNotice::Type::Opening:
        OnAdOpening.Raise();
        break;
    case AdNotice::Type::Closed:
        OnAdClosed.Raise();
        break;
    case AdNotice::Type::LeftApplication:
        OnAdLeavingApplication.Raise();
        break;
    case AdNotice::Type::Started:
    case AdNotice::Type::Rewarded:
        break;
    }
}
