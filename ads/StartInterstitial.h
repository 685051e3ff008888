#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/World.h"

#include <memory>

class InterstitialAd;

// The interstitial shown once while the app starts, under the intro's progress bar. Persistent;
// it also initialises the ads SDK for the whole app.
class StartInterstitial : public ComponentType<StartInterstitial> {
public:
    StartInterstitial();
    ~StartInterstitial() override;
    const char* TypeName() const override { return "StartInterstitial"; }
    void Describe(FieldWriter& w) const override;
    void Awake() override;

    std::unique_ptr<InterstitialAd> startInterstitial;
    // From the ad's loaded event until it closes, or until a return from the background.
    bool adLoaded = false;
    struct Shared {
        // The app is still in its start sequence; cleared for good at the hand-over to "Splash".
        bool appStart = true;
        Ref<StartInterstitial> instance;
    };
    static Shared& In(World& world) { return world.Slot<Shared>(); }

    // The live component, found and remembered on first use; null when none exists.
    static StartInterstitial* Instance(World& world);

    // Initialises the SDK and loads the start interstitial, 0.5 s after creation.
    Routine StartLoad();
    // Shows the start interstitial while the app is starting; afterwards nothing.
    void ShowStartInterstitial();

    void HandleOnAdLoaded();
    void HandleOnAdFailedToLoad(const std::string& message);
    void HandleOnAdOpened();
    void HandleOnAdClosed();
};
