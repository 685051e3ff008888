/*
 * Loads and shows a rewarded video through the shared sdk object. LoadAd only sends a command; the
 * outcome comes back through Deliver, which updates loaded and raises the matching event. Each
 * show uses up the load.
 */
#include "platform/RewardedVideoAd.h"

#include "platform/MobileAds.h"

void RewardedVideoAd::LoadAd(const AdRequest&, std::string_view adUnitId) {
    currentUnit = std::string(adUnitId);
    sdk.TraceCall("LoadAd", this, currentUnit);
    sdk.Send(AdCommand::Type::Load, *this, sdk.network.Latency());
}

bool RewardedVideoAd::IsLoaded() const {
    sdk.TraceCall("IsLoaded", this, currentUnit);
    return loaded;
}

void RewardedVideoAd::Show() {
    sdk.TraceCall("Show", this, currentUnit);
    if (!loaded)
        return;
    // Cleared before the show begins, so a second Show returns early until another ad has loaded.
    loaded = false;
    sdk.BeginShow(*this);
}

void RewardedVideoAd::Deliver(const AdNotice& n) {
    switch (n.type) {
    case AdNotice::Type::Loaded:
        // Set before the event, so a handler can call Show straight away.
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
    case AdNotice::Type::Started:
        OnAdStarted.Raise();
        break;
    case AdNotice::Type::Rewarded:
        OnAdRewarded.Raise(n.reward);
        break;
    case AdNotice::Type::Closed:
        OnAdClosed.Raise();
        break;
    case AdNotice::Type::LeftApplication:
        OnAdLeavingApplication.Raise();
        break;
    }
}
