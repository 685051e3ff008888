#include "ads/AdsManager.h"

#include "platform/World.h"

float AdsManager::bannerHeight = 0;
bool AdsManager::allowBannerShowing = true;
bool AdsManager::videoReady = false;
Ref<AdsManager> AdsManager::instance;

void AdsManager::Awake() {
    Object().name = "AdsManager";
    GetWorld().DontDestroyOnLoad(Object());
}

AdsManager* AdsManager::Instance(World& world) {
    if (!instance)
        instance = world.FindObjectOfType<AdsManager>();
    return instance.Get();
}

void AdsManager::IsVideoRewardAvailable() {
    GetWorld().log.Info(isVideoAvaiable() ? "Video reward is available!" : "Video reward is not available!");
}

// No rewarded video object is obtained in this build, so none is ever loaded.
bool AdsManager::isVideoAvaiable() {
    GetWorld().log.Info("isVideoAvailable");
    return false;
}
