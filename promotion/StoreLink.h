#pragma once

#include "promotion/CrossPromotionSetup.h"

#include <string>
#include <vector>

class World;

// What the promotion views share: the current catalogue through the loader, and store links.
namespace PromotionAccess {
// The loader's current catalogue; null without a loader or before one is current.
const CrosspromotionSettings* Current(World& world);
// The current catalogue's promotionActive is On.
bool PromotionOn(World& world);
// A copy of the current catalogue's list for its platform; empty without one.
std::vector<AppPromotion> PlatformApps(World& world);
// LoadPromotion() on the loader when no catalogue is current yet.
void LoadIfNeeded(World& world);
// Opens "market://details?id=" + bundle + referral for an Android catalogue, the referrer's value
// percent-encoded; nothing for other platforms.
// A store identifier that is not a package name is refused with a log line.
void OpenStorePage(World& world, const std::string& bundle, const std::string& referral);
} // namespace PromotionAccess
