/*
 * Takes the start interstitial from loading to closing. Awake starts StartLoad, which initialises
 * the ads SDK, creates the ad and subscribes the handlers. While appStart holds, a loaded and a
 * failed ad both speed up the intro's bar; when the bar ends, the intro reads adLoaded to decide
 * whether to show the ad. Closing the ad then returns control to the intro, which loads the next
 * scene.
 */
#include "ads/StartInterstitial.h"

#include "ads/AdsManager.h"
#include "ads/LoadingOverlay.h"
#include "ads/StartInterstitialIntro.h"
#include "engine/ads/InterstitialAd.h"
#include "engine/ads/MobileAds.h"
#include "engine/core/FieldWriter.h"
#include "engine/core/World.h"

StartInterstitial::StartInterstitial() = default;
StartInterstitial::~StartInterstitial() = default;

void StartInterstitial::Describe(FieldWriter& w) const {
    w.Field("adLoaded", adLoaded);
    w.Field("appStart", In(GetWorld()).appStart);
    w.Field("startInterstitial", startInterstitial != nullptr);
}

void StartInterstitial::Awake() {
    GetWorld().DontDestroyOnLoad(Object());
    StartRoutine("StartLoad", StartLoad());
}

StartInterstitial* StartInterstitial::Instance(World& world) {
    Ref<StartInterstitial>& known = In(world).instance;
    if (!known)
        known = world.FindObjectOfType<StartInterstitial>();
    return known.Get();
}

Routine StartInterstitial::StartLoad() {
    co_await WaitForSeconds(0.5f);
    World& world = GetWorld();
    AdsManager* ads = AdsManager::Instance(world);
    // Without a manager no ad is created and adLoaded stays false, so the intro's bar runs out its
    // time and goes on without an ad.
    if (!ads) {
        world.log.Error("StartInterstitial: no ads manager to take the ad identifiers from");
        co_return;
    }
    world.Ads().Initialize(ads->adMobAppID);
    startInterstitial = world.Ads().CreateInterstitial(ads->startInterstitalAdMobId);
    // The handlers hold a Ref instead of this, so an event that arrives after the component is
    // gone does nothing.
    Ref<StartInterstitial> self(this);
    startInterstitial->OnAdLoaded.Subscribe([self] {
        if (self)
            self->HandleOnAdLoaded();
    });
    startInterstitial->OnAdFailedToLoad.Subscribe([self](const std::string& message) {
        if (self)
            self->HandleOnAdFailedToLoad(message);
    });
    startInterstitial->OnAdOpening.Subscribe([self] {
        if (self)
            self->HandleOnAdOpened();
    });
    startInterstitial->OnAdClosed.Subscribe([self] {
        if (self)
            self->HandleOnAdClosed();
    });
    // Loading comes last, when all four handlers are subscribed.
    startInterstitial->LoadAd(AdRequestBuilder().Build());
}

void StartInterstitial::ShowStartInterstitial() {
    if (!In(GetWorld()).appStart)
        return;
    GetWorld().log.Info("START INTERSTITIAL PUSHTEN");
    if (startInterstitial)
        startInterstitial->Show();
}

void StartInterstitial::HandleOnAdLoaded() {
    GetWorld().log.Info("START INTERSTITIAL AD LOADED: ");
    // Set even after the start sequence has ended, but ShowStartInterstitial then refuses to show
    // the ad.
    adLoaded = true;
    if (In(GetWorld()).appStart)
        if (StartInterstitialIntro* intro = StartInterstitialIntro::Instance(GetWorld()))
            intro->SpeedUp();
}

void StartInterstitial::HandleOnAdFailedToLoad(const std::string&) {
    GetWorld().log.Info("START INTERSTITIAL AD FAILED TO LOAD");
    // adLoaded is still false here, so the faster bar ends in the scene change without an ad.
    if (In(GetWorld()).appStart)
        if (StartInterstitialIntro* intro = StartInterstitialIntro::Instance(GetWorld()))
            intro->SpeedUp();
}

void StartInterstitial::HandleOnAdOpened() {
    GetWorld().log.Info("START INTERSTITIAL AD OPENED! Displayed i to");
}

void StartInterstitial::HandleOnAdClosed() {
    GetWorld().log.Info("START INTERSTITIAL AD CLOSED!!");
    adLoaded = false;
    // appStart is still true while the ad covers the intro, because the hand-over itself clears
    // it. The start sequence therefore continues from here; at a later time only a showing overlay
    // has to be taken down.
    if (In(GetWorld()).appStart) {
        if (StartInterstitialIntro* intro = StartInterstitialIntro::Instance(GetWorld()))
            intro->EnableFakeLoadingAndLoadSplash();
    } else if (LoadingOverlay* loading = GetWorld().FindObjectOfType<LoadingOverlay>()) {
        loading->SetShowFakeLoading("");
    }
}
