/*
 * Adds the start and reward events to a full-screen ad and leaves other notices to the base class.
 */
#include "engine/ads/RewardedVideoAd.h"

void RewardedVideoAd::LoadAd(const AdRequest&, std::string_view adUnitId) {
    // Set first, so UnitId already names the new unit when the load goes out.
    currentUnit = std::string(adUnitId);
    RequestLoad();
}

void RewardedVideoAd::Deliver(const AdNotice& n) {
    if (n.type == AdNotice::Type::Started)
        OnAdStarted.Raise();
    else if (n.type == AdNotice::Type::Rewarded)
        OnAdRewarded.Raise(n.reward);
    else
        FullScreenAd::Deliver(n);
}
