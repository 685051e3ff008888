#pragma once

#include "engine/assets/Assets.h"

#include <cstdint>
#include <string>
#include <vector>

enum class promoActive : std::int32_t { Off = 0, On = 1 };
enum class Platforms : std::int32_t { Empty = 0, Android = 1, iOS = 2 };
enum class AppCategories : std::int32_t {
    Empty = 0,
    Beauty = 1,
    Doctor = 2,
    Food = 3,
    Casual = 4,
    Story = 5,
    Arcade = 6,
    Adventure = 7,
    Puzzle = 8,
    Kids = 9
};
// The publisher's store accounts; their texts are folder names on the publisher's server.
enum class naloziAndroid : std::int32_t {
    Empty = 0,
    PlayfulPixels = 1,
    TinyHands = 2,
    SunnyKids = 3,
    BrightBee = 4
};
enum class naloziIOS : std::int32_t { Empty = 0, PlayfulPixels = 1, TinyHands = 2, SunnyKids = 3 };

// One promoted app.
struct AppPromotion {
    AppPromotion() = default;
    AppPromotion(std::string name, std::string bundle, Sprite icon, Sprite portrait, Sprite landscape)
        : appName(std::move(name)), appBundle(std::move(bundle)), appIcon(std::move(icon)),
          appInterstitialPortrait(std::move(portrait)), appInterstitialLandscape(std::move(landscape)) {}

    std::string appName;
    std::string appBundle;
    Sprite appIcon;
    Sprite appInterstitialPortrait;
    Sprite appInterstitialLandscape;
};

// The apps' names, in order, for a snapshot.
inline std::vector<std::string> AppNames(const std::vector<AppPromotion>& apps) {
    std::vector<std::string> names;
    names.reserve(apps.size());
    for (const auto& app : apps)
        names.push_back(app.appName);
    return names;
}

// The promotion catalogue: whether promotion shows, for which store, and the apps per platform.
struct CrossPromotionSetup {
    promoActive promotionActive = promoActive::Off;
    Platforms Platform = Platforms::Empty;
    naloziAndroid AccountGP = naloziAndroid::Empty;
    AppCategories AppCategoryGP = AppCategories::Empty;
    std::vector<AppPromotion> promotionGP;
    naloziIOS AccountIOS = naloziIOS::Empty;
    AppCategories AppCategoryIOS = AppCategories::Empty;
    std::vector<AppPromotion> promotionIOS;

    // Promotion is shown only when switched on.
    bool PromotionOn() const { return promotionActive == promoActive::On; }
    // promotionGP for Android, promotionIOS for any other platform.
    const std::vector<AppPromotion>& PlatformApps() const {
        return Platform == Platforms::Android ? promotionGP : promotionIOS;
    }
};

// The concrete type of the stored catalogue assets.
struct CrosspromotionSettings : CrossPromotionSetup {};

// Text forms of the enumerated values, as the server's folder names use them.
const char* ToText(Platforms value);
const char* ToText(naloziAndroid value);
const char* ToText(naloziIOS value);
const char* ToText(AppCategories value);
const char* ToText(promoActive value);
