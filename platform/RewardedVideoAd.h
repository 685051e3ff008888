#pragma once

#include "platform/AdObject.h"

// The app's one rewarded video: a full-screen video that grants a reward once watched to its end.
class RewardedVideoAd : public AdObject {
public:
    AdEvent<> OnAdLoaded;
    AdEvent<std::string> OnAdFailedToLoad;
    AdEvent<> OnAdOpening;
    AdEvent<> OnAdStarted;
    AdEvent<Reward> OnAdRewarded;
    AdEvent<> OnAdClosed;
    AdEvent<> OnAdLeavingApplication;

    // Starts loading a video of the ad unit; the loaded or failed event follows.
    void LoadAd(const AdRequest& request, std::string_view adUnitId);
    bool IsLoaded() const;
    // Shows the loaded video; without one, nothing happens.
    void Show();
    // The ad unit of the last load.
    const std::string& LoadedUnitId() const { return currentUnit; }

private:
    friend class MobileAds;
    explicit RewardedVideoAd(MobileAds& sdk) : AdObject(sdk, AdKind::RewardedVideo, "") {}
    void Deliver(const AdNotice& notice) override;
    std::string currentUnit;
};
