#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "promotion/CrossPromotionSetup.h"

#include <string>
#include <vector>

class Button;
class RawImage;

// The promotion interstitial: a full-screen picture of one app drawn at random, never the
// running app; the picture opens the store, the exit button closes the panel.
class CrosspromotionInterstital : public ComponentType<CrosspromotionInterstital> {
public:
    const char* TypeName() const override { return "CrosspromotionInterstital"; }
    void Describe(FieldWriter& w) const override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    std::string referral = "&referrer=utm_source=";
    std::string bundleID;
    Ref<RawImage> cover;
    Ref<Button> exitButton;
    std::vector<AppPromotion> apps;
    int numberOfApps = 0;

    // The known interstitial, else the one on "CanvasPromotion/CrosspromotionInterstital".
    static CrosspromotionInterstital* Instance(World& world);

    // Opens the panel when promotion is on and there is an app to show.
    void ShowPromotionInterstital();
    // Closes the panel and draws the app for the next showing.
    void ClosePromotionInterstital();
    void OpenApp();
    // Draws the app to show; with no app but the running one, none (and a log line).
    void SetApp();

private:
    void Prepare();
    bool prepared = false;
    int coverListener = 0;
    int exitListener = 0;
    // The known interstitial, one for each world.
    struct Shared {
        Ref<CrosspromotionInterstital> instance;
    };
    static Shared& In(World& world) { return world.Slot<Shared>(); }
};
