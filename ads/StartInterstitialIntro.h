#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/World.h"

class Image;

// The intro's progress bar under which the start interstitial loads: it fills over the time-out,
// speeds up once the ad has loaded or failed, then shows the ad over a black background or hands
// over to "Splash".
class StartInterstitialIntro : public ComponentType<StartInterstitialIntro> {
public:
    const char* TypeName() const override { return "StartInterstitialIntro"; }
    void Describe(FieldWriter& w) const override;
    void Start() override;
    void OnApplicationPause(bool paused) override;

    Ref<Image> progressBar;
    Ref<Image> blackBg;
    bool stopTimer = false;
    bool speedUp = false;
    bool interstitialCalled = false;
    struct Shared {
        float timeout = 15.0f;
        float speedupStep = 0.017f;
        float step = 0;
        Ref<StartInterstitialIntro> instance;
    };
    // The bar's timing and the live component, one copy for each world.
    static Shared& In(World& world) { return world.Slot<Shared>(); }

    // The live component, found and remembered on first use; null when none exists.
    static StartInterstitialIntro* Instance(World& world);

    Routine StartProgressBar();
    // From now on the bar grows by speedupStep each frame.
    void SpeedUp();
    // Shows the loaded ad, or goes on to the splash scene.
    void HandleStartInterstitial();
    // Takes the loading overlay into use, ends the start sequence and loads "Splash".
    void EnableFakeLoadingAndLoadSplash();

private:
    float Fill() const;
    void SetFill(float value);
};
