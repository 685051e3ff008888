#include "promotion/StoreLink.h"

#include "engine/core/World.h"
#include "promotion/Crosspromotion.h"
#include "promotion/CrosspromotionAsset.h"

namespace PromotionAccess {

const CrosspromotionSettings* Current(World& world) {
    Crosspromotion* loader = Crosspromotion::Instance(world);
    return loader ? loader->promotionData.get() : nullptr;
}

bool PromotionOn(World& world) {
    const CrosspromotionSettings* data = Current(world);
    return data && data->PromotionOn();
}

std::vector<AppPromotion> PlatformApps(World& world) {
    const CrosspromotionSettings* data = Current(world);
    return data ? data->PlatformApps() : std::vector<AppPromotion>{};
}

void LoadIfNeeded(World& world) {
    if (Crosspromotion::crossPromoLoaded)
        return;
    if (Crosspromotion* loader = Crosspromotion::Instance(world))
        loader->LoadPromotion();
}

void OpenStorePage(World& world, const std::string& bundle, const std::string& referral) {
    const CrosspromotionSettings* data = Current(world);
    if (!data || data->Platform != Platforms::Android)
        return;
    if (!IsPackageName(bundle)) {
        world.log.Warning("Crosspromotion: no store link for an identifier that is not a package name");
        return;
    }
    System& system = world.system;
    const std::string url = "market://details?id=" + bundle + referral;
    system.BeforeLinkOut(url, [&system, url] { system.OpenUrl(url); });
}

} // namespace PromotionAccess
