/*
 * Requests, shows and reloads the interstitial, the rewarded video and the banner. Initialize
 * starts a routine that creates them over several frames; after that the SDK's events drive the
 * code, each reaching its handler through Bind. When the interstitial or the video closes, its
 * handler loads the next ad with the request kept from the first load. The banner's events end in
 * ShowBanner or HideBanner, which write its height to the world's Shared slot for layout code to
 * read. The screen size of that measurement is kept too, so that Update can tell when the height
 * is out of date.
 */
#include "ads/AdsManager.h"

#include "ads/LoadingOverlay.h"
#include "ads/VideoRewardReceiver.h"
#include "engine/ads/BannerView.h"
#include "engine/ads/InterstitialAd.h"
#include "engine/ads/MobileAds.h"
#include "engine/ads/RewardedVideoAd.h"
#include "engine/core/FieldWriter.h"
#include "engine/core/World.h"
#include "engine/ui/Ui.h"

#include <cmath>
#include <cstdio>

namespace {

// General number format: a float with at most 7 significant digits, a double with 15.
std::string General(double value, int digits) {
    // Room enough for 15 digits: sign, point and an exponent such as E-308 bring the longest text
    // to 22 characters.
    char text[40];
    std::snprintf(text, sizeof text, "%.*G", digits, value);
    return text;
}

} // namespace

// Constructor and destructor are defined here because the header only forward-declares the ad
// classes, and a unique_ptr needs the complete type to delete its object.
AdsManager::AdsManager() = default;
AdsManager::~AdsManager() = default;

// Args is deduced from the handler, so one template serves events that carry nothing, a message or
// a Reward; a const reference stays one and is passed on without a copy. The return type is
// deduced as well, so this definition must stand above the first use of Bind.
template <class... Args> auto AdsManager::Bind(void (AdsManager::*handler)(Args...)) {
    return [self = Ref<AdsManager>(this), handler](Args... args) {
        if (AdsManager* manager = self.Get())
            (manager->*handler)(args...);
    };
}

void AdsManager::Describe(FieldWriter& w) const {
    Shared& shared = In(GetWorld());
    w.Field("bannerHeight", shared.bannerHeight);
    w.Field("allowBannerShowing", shared.allowBannerShowing);
    w.Field("videoReady", shared.videoReady);
    w.Field("privacyPolicyLink", privacyPolicyLink);
    w.Field("adMobAppID", adMobAppID);
    w.Field("interstitalAdMobId", interstitalAdMobId);
    w.Field("startInterstitalAdMobId", startInterstitalAdMobId);
    w.Field("videoAdMobId", videoAdMobId);
    w.Field("bannerAdMobId", bannerAdMobId);
    // Ad handles show whether they exist; requests carry no options.
    w.Field("interstitialAdMob", interstitialAdMob != nullptr);
    w.Field("rewardBasedAdMobVideo", rewardBasedAdMobVideo != nullptr);
    w.Field("banner", banner != nullptr);
}

void AdsManager::Awake() {
    Object().name = "AdsManager";
    // The ads and the handlers bound to this object have to outlast the scene it was created in.
    GetWorld().DontDestroyOnLoad(Object());
    // Before any ad of the app is loaded, the start interstitial's included: the players are
    // small children.
    GetWorld().Ads().SetRequestConfiguration(ChildDirectedRequests());
}

RequestConfiguration AdsManager::ChildDirectedRequests() {
    RequestConfiguration configuration;
    configuration.tagForChildDirectedTreatment = true;
    configuration.maxAdContentRating = MaxAdContentRating::G;
    configuration.nonPersonalizedAds = true;
    return configuration;
}

void AdsManager::Update() {
    // A smart banner takes a new height when the screen turns or the window is resized.
    const World& world = GetWorld();
    // A stored height of 0 means that nothing is measured: before ShowBanner finds a loaded
    // banner, and again after HideBanner. A hidden banner therefore gets no height here. The size
    // comparison also spares the canvas search and the log lines of GetRealHeightFromPix in frames
    // without a change.
    if (bannerScreenHeight == 0 || !banner ||
        (world.ScreenWidth() == bannerScreenWidth && world.ScreenHeight() == bannerScreenHeight))
        return;
    // The new size is stored along with the new height; otherwise the comparison above would fail
    // in every later frame and measure again each time.
    bannerScreenWidth = world.ScreenWidth();
    bannerScreenHeight = world.ScreenHeight();
    In(GetWorld()).bannerHeight = GetRealHeightFromPix(banner->GetHeightInPixels());
}

void AdsManager::OnDisable() {
    if (banner) {
        // The SDK's banner is destroyed before its handle is dropped. With the handle null,
        // Update, LoadBanner, ShowBanner and HideBanner skip their calls on it.
        banner->Destroy();
        banner.reset();
    }
}

AdsManager* AdsManager::Instance(World& world) {
    Ref<AdsManager>& known = In(world).instance;
    // known refers to the slot itself, so the assignment is what remembers the manager. An empty
    // result is not final: the next call searches again.
    if (!known)
        known = world.FindObjectOfType<AdsManager>();
    return known.Get();
}

void AdsManager::Initialize() {
    // With ads off the ad pointers stay null, and the show methods take null as nothing to show.
    if (GetWorld().Ads().Mode() == AdMode::Off) {
        GetWorld().log.Info("Ads are off; no ad is requested");
        return;
    }
    StartRoutine("InitializeAds", InitializeAds());
}

// Each wait gives control back to the engine, so the work is spread out: interstitial and video
// start in one frame, the banner is created in a later one and loaded in another. The video
// pointer has to be set before RequestRewardedVideo, which returns at once on null.
Routine AdsManager::InitializeAds() {
    co_await WaitForEndOfFrame();
    co_await WaitForEndOfFrame();
    RequestInterstitial();
    // The SDK keeps one rewarded video object; it is loaded here once, and after every close.
    rewardBasedAdMobVideo = &GetWorld().Ads().RewardedVideo();
    RequestRewardedVideo();
    co_await WaitForEndOfFrame();
    banner = GetWorld().Ads().CreateBanner(bannerAdMobId, AdSize::SmartBanner, AdPosition::Top);
    // Both handlers are in place before LoadBanner runs, so the outcome of the first load can't be
    // missed.
    banner->OnAdFailedToLoad.Subscribe(Bind(&AdsManager::HandleOnAdFailedToLoadBanner));
    banner->OnAdLoaded.Subscribe(Bind(&AdsManager::HandleOnAdLoadedBanner));
    bannerRequest = AdRequestBuilder().Build();
    co_await WaitForEndOfFrame();
    LoadBanner();
}

void AdsManager::RequestInterstitial() {
    // Assigning replaces an earlier interstitial, and the handlers below go to the new object.
    // Reloads do not come through here; they call LoadAd on the existing object.
    interstitialAdMob = GetWorld().Ads().CreateInterstitial(interstitalAdMobId);
    interstitialAdMob->OnAdLoaded.Subscribe(Bind(&AdsManager::HandleOnAdLoaded));
    interstitialAdMob->OnAdFailedToLoad.Subscribe(Bind(&AdsManager::HandleOnAdFailedToLoad));
    interstitialAdMob->OnAdOpening.Subscribe(Bind(&AdsManager::HandleOnAdOpened));
    interstitialAdMob->OnAdClosed.Subscribe(Bind(&AdsManager::HandleOnAdClosed));
    interstitialAdMob->OnAdLeavingApplication.Subscribe(Bind(&AdsManager::HandleOnAdLeavingApplication));
    requestAdMobInterstitial = AdRequestBuilder().Build();
    interstitialAdMob->LoadAd(requestAdMobInterstitial);
}

void AdsManager::ShowInterstitial() {
    ShowAdMob();
}

void AdsManager::ShowAdMob() {
    if (!interstitialAdMob)
        return;
    // An ad loaded by the else branch does not appear by itself, because HandleOnAdLoaded only
    // logs. It takes another call to show it.
    if (interstitialAdMob->IsLoaded())
        interstitialAdMob->Show();
    else
        interstitialAdMob->LoadAd(requestAdMobInterstitial);
}

// Meant to run once for the SDK's single video object: another call would subscribe every handler
// again, so that one event would be handled twice. The closed handler therefore reloads with
// LoadAd directly.
void AdsManager::RequestRewardedVideo() {
    if (!rewardBasedAdMobVideo)
        return;
    RewardedVideoAd& video = *rewardBasedAdMobVideo;
    video.OnAdLoaded.Subscribe(Bind(&AdsManager::HandleRewardBasedVideoLoadedAdMob));
    video.OnAdFailedToLoad.Subscribe(Bind(&AdsManager::HandleRewardBasedVideoFailedToLoadAdMob));
    video.OnAdOpening.Subscribe(Bind(&AdsManager::HandleRewardBasedVideoOpenedAdMob));
    video.OnAdStarted.Subscribe(Bind(&AdsManager::HandleRewardBasedVideoStartedAdMob));
    video.OnAdRewarded.Subscribe(Bind(&AdsManager::HandleRewardBasedVideoRewardedAdMob));
    video.OnAdClosed.Subscribe(Bind(&AdsManager::HandleRewardBasedVideoClosedAdMob));
    video.OnAdLeavingApplication.Subscribe(Bind(&AdsManager::HandleRewardBasedVideoLeftApplicationAdMob));
    AdMobVideoRequest = AdRequestBuilder().Build();
    video.LoadAd(AdMobVideoRequest, videoAdMobId);
}

void AdsManager::ShowVideoReward() {
    if (rewardBasedAdMobVideo && rewardBasedAdMobVideo->IsLoaded())
        AdMobShowVideo();
}

void AdsManager::AdMobShowVideo() {
    // Relies on the caller for a non-null, loaded video; ShowVideoReward checks both.
    rewardBasedAdMobVideo->Show();
}

bool AdsManager::isVideoAvaiable() {
    GetWorld().log.Info("isVideoAvailable");
    return rewardBasedAdMobVideo && rewardBasedAdMobVideo->IsLoaded();
}

void AdsManager::IsVideoRewardAvailable() {
    Shared& shared = In(GetWorld());
    // A snapshot of this moment. The video's loaded and closed handlers do not update it, so ask
    // again before relying on it.
    shared.videoReady = isVideoAvaiable();
    GetWorld().log.Info(shared.videoReady ? "Video reward is available!" : "Video reward is not available!");
}

void AdsManager::VideoRewarded() {
    VideoRewardReceiver* level = GetWorld().FindObjectOfType<VideoRewardReceiver>();
    // Checked before the flag below, so a reward that finds no level does not count as handed on.
    if (!level) {
        GetWorld().log.Info("Video reward: no level is loaded, nothing to continue");
        return;
    }
    if (rewardHandedOn) {
        GetWorld().log.Warning("Video reward: this video's reward was handed on already");
        return;
    }
    // Set before the call, so that a second reward event raised while the level continues is
    // already refused.
    rewardHandedOn = true;
    level->ContinueGameAfterVideoIsWatched();
}

void AdsManager::LoadBanner() {
    if (banner)
        banner->LoadAd(bannerRequest);
}

void AdsManager::ShowBanner(bool shouldAllowBanner) {
    Shared& shared = In(GetWorld());
    // False leaves the permission as it is. The loaded handler passes false so that a banner
    // arriving after HideBanner(true) stays hidden.
    if (shouldAllowBanner)
        shared.allowBannerShowing = true;
    if (!shared.allowBannerShowing || !banner)
        return;
    // A banner still loading, or one that never came, takes no room until its loaded event.
    if (banner->IsLoaded()) {
        // Height and screen size are taken together; the non-zero size is what switches on the
        // check in Update.
        shared.bannerHeight = GetRealHeightFromPix(banner->GetHeightInPixels());
        bannerScreenWidth = GetWorld().ScreenWidth();
        bannerScreenHeight = GetWorld().ScreenHeight();
    }
    // Also reached while the banner is still loading. Its loaded event calls ShowBanner again, and
    // the height is measured then.
    banner->Show();
}

void AdsManager::HideBanner(bool shouldDisallowBanner) {
    Shared& shared = In(GetWorld());
    if (shouldDisallowBanner)
        shared.allowBannerShowing = false;
    if (banner)
        banner->Hide();
    // Cleared even without a banner, so layout gives the room back and Update stops measuring.
    shared.bannerHeight = 0;
    bannerScreenWidth = bannerScreenHeight = 0;
}

// Scales by reference height over screen height and drops the fraction. With a reference height of
// 1920 on a screen 1280 pixels high the ratio is 1.5, so a banner of 75 pixels gives 112.5 and the
// result is 112.
float AdsManager::GetRealHeightFromPix(float pix) {
    Log& log = GetWorld().log;
    const int screenHeight = GetWorld().ScreenHeight();
    log.Info("Banner height: " + General(pix, 7));
    log.Info("Banner Screen height: " + std::to_string(screenHeight));
    SceneObject* canvasObject = GetWorld().Find("Canvas");
    Canvas* canvas = canvasObject ? canvasObject->GetComponent<Canvas>() : nullptr;
    // Guards the division below and the canvas access. The result 0 means that no room is kept for
    // the banner.
    if (!canvas || screenHeight <= 0) {
        log.Warning(canvas ? "Banner height: the screen has no height; 0 canvas units"
                           : "Banner height: no \"Canvas\" to scale by; 0 canvas units");
        return 0;
    }
    const float reference = canvas->referenceResolution.y;
    const float screen = static_cast<float>(screenHeight);
    const float ratio = reference / screen;
    log.Info("Banner Screen height ratio: " + General(ratio, 7));
    const float result = std::trunc(reference / screen * pix);
    log.Info("Banner height new: " + General(result, 7));
    return result;
}

void AdsManager::HandleOnAdLoaded() {
    GetWorld().log.Info("HandleAdLoaded event received");
}

void AdsManager::HandleOnAdFailedToLoad(const std::string& message) {
    GetWorld().log.Info("HandleFailedToReceiveAd event received with message: " + message);
}

void AdsManager::HandleOnAdOpened() {
    GetWorld().log.Info("HandleAdOpened event received");
}

void AdsManager::HandleOnAdClosed() {
    GetWorld().log.Info("HandleAdClosed event received");
    // The object and its subscriptions stay; only a new ad is loaded, ready for a later ShowAdMob.
    interstitialAdMob->LoadAd(requestAdMobInterstitial);
}

void AdsManager::HandleOnAdLeavingApplication() {
    GetWorld().log.Info("HandleAdLeftApplication event received");
}

void AdsManager::HandleRewardBasedVideoLoadedAdMob() {
    GetWorld().log.Info("HandleRewardBasedVideoLoaded event received");
}

void AdsManager::HandleRewardBasedVideoFailedToLoadAdMob(const std::string& message) {
    GetWorld().log.Info("HandleRewardBasedVideoFailedToLoad event received with message: " + message);
}

void AdsManager::HandleRewardBasedVideoOpenedAdMob() {
    // Each opening starts with a fresh claim, so VideoRewarded accepts one reward for each
    // showing.
    rewardHandedOn = false;
    GetWorld().log.Info("HandleRewardBasedVideoOpened event received");
}

void AdsManager::HandleRewardBasedVideoStartedAdMob() {
    GetWorld().log.Info("HandleRewardBasedVideoStarted event received");
}

void AdsManager::HandleRewardBasedVideoRewardedAdMob(const Reward& reward) {
    // Amount and type are only logged. The level is told to continue, whatever the amount.
    GetWorld().log.Info("HandleRewardBasedVideoRewarded event received for " + General(reward.amount, 15) +
                        " " + reward.type);
    VideoRewarded();
}

void AdsManager::HandleRewardBasedVideoClosedAdMob() {
    GetWorld().log.Info("HandleRewardBasedVideoClosed event received");
    // The video's trip away put up the overlay; the bonus seconds must not run blind under it.
    if (LoadingOverlay* loading = GetWorld().FindObjectOfType<LoadingOverlay>())
        loading->SetShowFakeLoading("");
    // Loads the next video only now that this one has closed; the handlers from
    // RequestRewardedVideo remain attached.
    rewardBasedAdMobVideo->LoadAd(AdMobVideoRequest, videoAdMobId);
}

void AdsManager::HandleRewardBasedVideoLeftApplicationAdMob() {
    GetWorld().log.Info("HandleRewardBasedVideoLeftApplication event received");
}

void AdsManager::HandleOnAdLoadedBanner() {
    GetWorld().log.Info("HandleAdLoaded event received");
    ShowBanner(false);
}

void AdsManager::HandleOnAdFailedToLoadBanner(const std::string& message) {
    GetWorld().log.Info("HandleFailedToReceiveAd event received with message: " + message);
    // False keeps the permission, so a later successful load can still show the banner.
    HideBanner(false);
}
