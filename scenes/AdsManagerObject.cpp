#include "scenes/AdsManagerObject.h"

#include "ads/AdsManager.h"
#include "ads/StartInterstitial.h"
#include "engine/ads/MobileAds.h"
#include "engine/core/World.h"

void CreateAdsManagerObject(World& world) {
    if (world.FindObjectOfType<AdsManager>())
        return;
    world.BeginBuild();
    auto& ads = world.CreateObject("Ads").AddComponent<AdsManager>();
    // The sandbox network's ad units; a store build carries the publisher's own.
    // Our own page, shipped with the app; a publisher puts the address of theirs here.
    ads.privacyPolicyLink = world.system.OwnPageAddress("privacy.html");
    ads.adMobAppID = "sandbox-app-balloonpop";
    ads.interstitalAdMobId = "sandbox-interstitial";
    ads.startInterstitalAdMobId = "sandbox-start-interstitial";
    ads.videoAdMobId = "sandbox-rewarded-video";
    ads.bannerAdMobId = "sandbox-banner";
    world.EndBuild();
}

void CreateStartInterstitialObject(World& world) {
    if (world.Ads().Mode() == AdMode::Off || world.FindObjectOfType<StartInterstitial>())
        return;
    world.CreateObject("StartInterstitial").AddComponent<StartInterstitial>();
}
