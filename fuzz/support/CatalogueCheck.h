#pragma once

#include "engine/assets/Assets.h"
#include "engine/diag/Log.h"
#include "engine/net/AssetArchive.h"
#include "fuzz/support/Check.h"
#include "promotion/CrosspromotionAsset.h"

#include <cstddef>
#include <string>

// Loads the catalogue asset from source as the promotion loader does and checks what a taken one
// promises: at most the platform's apps, each with a store identifier fit for a link, the other
// platform's pictures dropped, and every picture of the platform's list decoded within the caps
// or, failing to decode, drawn as nothing.
inline void LoadAndCheckCatalogue(AssetSource& source, Log& log) {
    Assets assets("", log);
    CrosspromotionAsset asset(source, assets, "promo/fuzz/");
    std::string error;
    if (!asset.LoadAll(error)) {
        Check(!error.empty(), "a refused catalogue without a reason");
        return;
    }
    const CrosspromotionSettings& settings = asset.Settings();
    const bool android = settings.Platform == Platforms::Android;
    for (const auto* list : {&settings.promotionGP, &settings.promotionIOS}) {
        Check(list->size() <= CatalogueLimits::maxApps, "more apps than the cap");
        const bool used = list == (android ? &settings.promotionGP : &settings.promotionIOS);
        for (const AppPromotion& app : *list) {
            Check(IsPackageName(app.appBundle), "an app whose store identifier is no package name");
            for (const Sprite* picture :
                 {&app.appIcon, &app.appInterstitialPortrait, &app.appInterstitialLandscape}) {
                if (!used) {
                    Check(picture->name.empty(), "a picture kept for the other platform");
                    continue;
                }
                if (picture->name.empty())
                    continue;
                Check(picture->name.starts_with("promo/fuzz/"), "a picture outside the catalogue's names");
                if (const Picture* decoded = assets.FindPicture(picture->name)) {
                    Check(decoded->width == picture->width && decoded->height == picture->height,
                          "a picture whose size differs from its header's");
                    Check(decoded->rgba.size() ==
                              static_cast<std::size_t>(decoded->width) * decoded->height * 4,
                          "a picture whose pixels do not fill it");
                }
                Check(static_cast<std::size_t>(picture->width) * static_cast<std::size_t>(picture->height) <=
                          CatalogueLimits::maxPicturePixels,
                      "a picture over the pixel cap");
            }
        }
    }
}
