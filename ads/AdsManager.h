#pragma once

#include "engine/ads/AdTypes.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/World.h"

#include <memory>
#include <string>

class InterstitialAd;
class RewardedVideoAd;
class BannerView;

// The one place that talks to the ads SDK during play: the interstitial, the rewarded video
// that continues a lost game, and the banner with its height in canvas units. Lives for the
// whole run on the object "AdsManager" and carries the ads' configuration.
class AdsManager : public ComponentType<AdsManager> {
public:
    AdsManager();
    ~AdsManager() override;
    const char* TypeName() const override { return "AdsManager"; }
    void Describe(FieldWriter& w) const override;
    void Awake() override;
    // Keeps bannerHeight true to the screen when the screen changes size under a shown banner.
    void Update() override;
    void OnDisable() override;

    // Configuration, from the scene.
    std::string privacyPolicyLink;
    std::string adMobAppID;
    std::string interstitalAdMobId;
    std::string startInterstitalAdMobId;
    std::string videoAdMobId;
    std::string bannerAdMobId;

    // Ad objects, owned here; the rewarded video is the SDK's one object.
    std::unique_ptr<InterstitialAd> interstitialAdMob;
    RewardedVideoAd* rewardBasedAdMobVideo = nullptr;
    AdRequest requestAdMobInterstitial;
    AdRequest AdMobVideoRequest;
    AdRequest bannerRequest;
    std::unique_ptr<BannerView> banner;

    // The banner's and the video's state, and the live manager, one copy for each world.
    struct Shared {
        // Height of the visible banner in canvas units; 0 while hidden or not loaded.
        float bannerHeight = 0;
        // Whether the banner may be shown at all.
        bool allowBannerShowing = true;
        // A rewarded video may be offered to continue a lost game.
        bool videoReady = false;
        Ref<AdsManager> instance;
    };
    static Shared& In(World& world) { return world.Slot<Shared>(); }

    // What every request of the app asks for: child-directed treatment, rating G, no
    // personalisation; given to the SDK when the manager is created.
    static RequestConfiguration ChildDirectedRequests();

    // The live ads manager, found and remembered on first use; null when none exists.
    static AdsManager* Instance(World& world);

    // Starts the initialisation routine; with ads off, nothing is requested.
    void Initialize();
    Routine InitializeAds();

    // Shows the interstitial if loaded, otherwise loads it again.
    void ShowInterstitial();
    void ShowAdMob();
    void RequestInterstitial();

    // Shows the rewarded video if one is loaded; otherwise nothing.
    void ShowVideoReward();
    void AdMobShowVideo();
    void RequestRewardedVideo();
    // Asks whether a rewarded video is ready, logs the answer and keeps it in videoReady.
    void IsVideoRewardAvailable();
    // Whether a rewarded video object exists and holds a loaded video.
    bool isVideoAvaiable();
    // Hands the reward to the level scene's manager.
    void VideoRewarded();

    void LoadBanner();
    // Shows the banner if banners are allowed; true allows them first.
    void ShowBanner(bool shouldAllowBanner);
    // Hides the banner; true also disallows it until a ShowBanner(true).
    void HideBanner(bool shouldDisallowBanner);
    // A banner height in screen pixels as whole canvas units of the scene's "Canvas".
    float GetRealHeightFromPix(float pix);

    void HandleOnAdLoaded();
    void HandleOnAdFailedToLoad(const std::string& message);
    void HandleOnAdOpened();
    void HandleOnAdClosed();
    void HandleOnAdLeavingApplication();

    void HandleRewardBasedVideoLoadedAdMob();
    void HandleRewardBasedVideoFailedToLoadAdMob(const std::string& message);
    void HandleRewardBasedVideoOpenedAdMob();
    void HandleRewardBasedVideoStartedAdMob();
    void HandleRewardBasedVideoRewardedAdMob(const Reward& reward);
    void HandleRewardBasedVideoClosedAdMob();
    void HandleRewardBasedVideoLeftApplicationAdMob();

    void HandleOnAdLoadedBanner();
    void HandleOnAdFailedToLoadBanner(const std::string& message);

private:
    // Wraps a handler so that it does nothing once this manager is gone.
    template <class... Args> auto Bind(void (AdsManager::*handler)(Args...));
    // The video being shown has already handed its reward on.
    bool rewardHandedOn = false;
    // The screen that bannerHeight was measured on, while the banner shows; 0 while hidden.
    int bannerScreenWidth = 0, bannerScreenHeight = 0;
};
