#pragma once

#include "engine/ads/FullScreenAd.h"

// The app's one rewarded video: a full-screen video that grants a reward once watched to its end.
class RewardedVideoAd : public FullScreenAd {
public:
    AdEvent<> OnAdStarted;
    AdEvent<Reward> OnAdRewarded;

    // Starts loading a video of the ad unit; the loaded or failed event follows.
    void LoadAd(const AdRequest& request, std::string_view adUnitId);
    // The ad unit of the last load.
    const std::string& UnitId() const override { return currentUnit; }

private:
    friend class MobileAds;
    explicit RewardedVideoAd(MobileAds& sdk) : FullScreenAd(sdk, AdKind::RewardedVideo, "") {}
    void Deliver(const AdNotice& notice) override;
    std::string currentUnit;
};
