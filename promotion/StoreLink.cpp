/*
 * Gives the promotion views access to the loader's catalogue and turns a bundle and a referral
 * into a store link. The catalogue queries go through Current, so without a loader promotion
 * counts as off and the app list is empty.
 */
#include "promotion/StoreLink.h"

#include "engine/core/World.h"
#include "engine/net/Address.h"
#include "promotion/Crosspromotion.h"
#include "promotion/CrosspromotionAsset.h"

namespace {

// A store reads the referral from its one parameter "referrer": the value's own "=" and "&"
// percent-encoded, or the store takes "utm_medium" for a parameter of its own.
std::string EncodedReferral(const std::string& referral) {
    static constexpr std::string_view key = "&referrer=";
    if (!referral.starts_with(key))
        return referral;
    // The key stays as it is and only the value is encoded:
    // "&referrer=utm_source=app&utm_medium=Offerwall" becomes
    // "&referrer=utm_source%3Dapp%26utm_medium%3DOfferwall".
    return std::string(key) + PercentEncoded(std::string_view(referral).substr(key.size()));
}

} // namespace

namespace PromotionAccess {

const CrosspromotionSettings* Current(World& world) {
    Crosspromotion* loader = Crosspromotion::Instance(world);
    // The pointer does not carry ownership; the loader's promotionData keeps the catalogue.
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
    if (Crosspromotion::In(world).crossPromoLoaded)
        return;
    if (Crosspromotion* loader = Crosspromotion::Instance(world))
        loader->LoadPromotion();
}

void OpenStorePage(World& world, const std::string& bundle, const std::string& referral) {
    const CrosspromotionSettings* data = Current(world);
    if (!data || data->Platform != Platforms::Android)
        return;
    // Checked before the bundle is joined into the address, where other characters could change
    // the query.
    if (!IsPackageName(bundle)) {
        world.log.Warning("Crosspromotion: no store link for an identifier that is not a package name");
        return;
    }
    System& system = world.system;
    const std::string url = "market://details?id=" + bundle + EncodedReferral(referral);
    // The callback holds its own copy of url, so it does not depend on this function's local still
    // existing when it runs.
    system.BeforeLinkOut(url, [&system, url] { system.OpenUrl(url); });
}

} // namespace PromotionAccess
