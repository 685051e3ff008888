#pragma once

#include "ads/LoadingOverlay.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/World.h"

#include <string_view>

// The loading overlay that covers the screen while the app is paused and for a short time after
// it comes back, once the start-up flow has asked for it. Lives on an object that survives scene
// loads; its first child is the overlay, whose first two children are its visible pieces.
class FakeLoading : public ComponentType<FakeLoading, LoadingOverlay> {
public:
    const char* TypeName() const override { return "FakeLoading"; }
    void Describe(FieldWriter& w) const override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnApplicationPause(bool paused) override;

    // The overlay's flags and the live overlay, one copy for each world.
    struct Shared {
        Ref<FakeLoading> instance;
        // App pauses show the overlay.
        bool showFakeLoading = false;
        // The overlay shows because of a pause.
        bool fakeLoadingCurrentlyActive = false;
        // Seconds the overlay stays once the app is back.
        int fakeLoadingRemovalTimer = 2;
    };
    static Shared& In(World& world) { return world.Slot<Shared>(); }

    // The live overlay object, found on first use; null when there is none.
    static FakeLoading* Instance(World& world);

    // Clears fakeLoadingCurrentlyActive and hides the overlay.
    void DisableFakeLoadingPopup();
    // Shows or hides the overlay; the flags stay as they are.
    void ActivateFakeLoading(bool status);
    // Turns the overlay on for pauses. A showing overlay goes at once for an empty message, or
    // after the seconds the message holds as a decimal number.
    void SetShowFakeLoading(std::string_view message) override;
    // Sets showFakeLoading.
    void ShowOnPauses() override;

    // Waits frame by frame for fakeLoadingRemovalTimer real seconds, then hides a showing overlay.
    Routine RemoveFakeLoadingAfterRealTime();

private:
    SceneObject* Overlay() const;
    bool OverlayShown() const;
    void ScheduleRemoval(float seconds);
    void PlaceInFrontOfCamera();
};
