/*
 * Fills the start-up progress bar and decides what follows it. StartProgressBar advances the bar
 * once a frame until it is full or the time-out passes, and SpeedUp, called by the ad's handlers,
 * switches it to fixed steps. HandleStartInterstitial then either shows the ad, whose closing
 * leads to EnableFakeLoadingAndLoadSplash, or calls that method directly.
 */
#include "ads/StartInterstitialIntro.h"

#include "ads/LoadingOverlay.h"
#include "ads/StartInterstitial.h"
#include "engine/core/FieldWriter.h"
#include "engine/core/World.h"
#include "engine/ui/Ui.h"

#include <algorithm>

void StartInterstitialIntro::Describe(FieldWriter& w) const {
    w.Field("stopTimer", stopTimer);
    w.Field("speedUp", speedUp);
    w.Field("interstitialCalled", interstitialCalled);
    w.Field("step", In(GetWorld()).step);
    w.Field("progressBar", progressBar);
    w.Field("blackBg", blackBg);
}

StartInterstitialIntro* StartInterstitialIntro::Instance(World& world) {
    Ref<StartInterstitialIntro>& known = In(world).instance;
    if (!known)
        known = world.FindObjectOfType<StartInterstitialIntro>();
    return known.Get();
}

void StartInterstitialIntro::Start() {
    In(GetWorld()).speedupStep = 0.017f;
    StartRoutine("StartProgressBar", StartProgressBar());
}

float StartInterstitialIntro::Fill() const {
    // Without a bar the fill stays 0 and never ends the loop, so the time-out does.
    return progressBar ? progressBar->fillAmount : 0;
}

void StartInterstitialIntro::SetFill(float value) {
    if (progressBar)
        progressBar->fillAmount = std::clamp(value, 0.0f, 1.0f);
}

Routine StartInterstitialIntro::StartProgressBar() {
    Shared& shared = In(GetWorld());
    co_await WaitForSeconds(0.2f);
    const Time& time = GetWorld().time;
    const float start = static_cast<float>(time.time);
    for (;;) {
        const float elapsed = static_cast<float>(time.time) - start;
        // stopTimer was set in the pass before, so the full bar stays for a frame before the ad or
        // the scene change.
        if (elapsed > shared.timeout || stopTimer) {
            SetFill(1);
            HandleStartInterstitial();
            co_return;
        }
        // In normal running the fill is the share of the time-out that has passed: 3 s of 15 give
        // 0.2. After SpeedUp each frame adds 0.017 to the current fill, so from 0.2 the bar is
        // full after 48 frames.
        if (speedUp) {
            SetFill(Fill() + shared.step);
        } else {
            shared.step = elapsed / shared.timeout;
            SetFill(shared.step);
        }
        // The exact comparison works because SetFill clamps to exactly 1.
        if (Fill() == 1)
            stopTimer = true;
        co_await WaitForNextFrame();
    }
}

void StartInterstitialIntro::SpeedUp() {
    Shared& shared = In(GetWorld());
    speedUp = true;
    // Replaces the time share kept in step until now; the loop would otherwise add that whole
    // share every frame.
    shared.step = shared.speedupStep;
}

void StartInterstitialIntro::HandleStartInterstitial() {
    StartInterstitial* start = StartInterstitial::Instance(GetWorld());
    if (start && start->adLoaded) {
        GetWorld().log.Info("START INTERSTITIAL, AD JE LOADED POZOVI START");
        interstitialCalled = true;
        if (blackBg)
            blackBg->SetEnabled(true);
        start->ShowStartInterstitial();
        // The splash scene is not loaded here; the ad's closed handler does that.
        return;
    }
    GetWorld().log.Info("START INTERSTITIAL, AD NIJE LOADED UCITAJ SPLASH SCENU");
    EnableFakeLoadingAndLoadSplash();
}

void StartInterstitialIntro::EnableFakeLoadingAndLoadSplash() {
    if (LoadingOverlay* overlay = GetWorld().FindObjectOfType<LoadingOverlay>())
        overlay->ShowOnPauses();
    // Cleared before the scene loads, so late ad events no longer reach the intro or start a
    // second hand-over.
    StartInterstitial::In(GetWorld()).appStart = false;
    GetWorld().scenes.LoadScene("Splash");
}

void StartInterstitialIntro::OnApplicationPause(bool paused) {
    if (paused)
        return;
    StartInterstitial* start = StartInterstitial::Instance(GetWorld());
    if (!start || !start->adLoaded)
        return;
    // Coming back from the intro's own ad must leave adLoaded alone. A return before the ad was
    // called clears it instead, so the bar ends without showing one.
    if (interstitialCalled) {
        GetWorld().log.Info("VEC JE BIO POZVAN INTERSTITIAL, NE RADIM NISTA");
        return;
    }
    GetWorld().log.Info("OnApplicationPause ali Resume, RESETUJEM SAMO AD LOADED");
    start->adLoaded = false;
}
