/*
 * Shows the loading overlay when the app is paused and takes it down a short time after the
 * return. OnApplicationPause handles both halves: removal goes through Invoke at the normal time
 * scale and through a real-time routine otherwise, and both end in DisableFakeLoadingPopup. The
 * flags and the delay sit in the world's Shared slot, and a pause shows nothing until ShowOnPauses
 * or SetShowFakeLoading has set showFakeLoading. After a scene load the overlay's pieces are moved
 * to suit the main camera.
 */
#include "menus/FakeLoading.h"

#include "engine/core/Camera.h"
#include "engine/core/FieldWriter.h"
#include "engine/core/World.h"
#include "engine/diag/FromChars.h"

#include <charconv>
#include <string>

namespace {
constexpr std::string_view removalName = "DisableFakeLoadingPopup";
constexpr std::string_view realTimeRemovalName = "RemoveFakeLoadingAfterRealTime";
} // namespace

void FakeLoading::Describe(FieldWriter& w) const {
    Shared& shared = In(GetWorld());
    w.Field("showFakeLoading", shared.showFakeLoading);
    w.Field("fakeLoadingCurrentlyActive", shared.fakeLoadingCurrentlyActive);
    w.Field("fakeLoadingRemovalTimer", shared.fakeLoadingRemovalTimer);
}

void FakeLoading::Awake() {
    GetWorld().DontDestroyOnLoad(Object());
}

void FakeLoading::OnEnable() {
    // The callback holds a bare this, so OnDisable has to take it out again.
    GetWorld().scenes.OnSceneLoaded(*this, [this](const SceneInfo&) { PlaceInFrontOfCamera(); });
}

void FakeLoading::OnDisable() {
    GetWorld().scenes.RemoveSceneLoaded(*this);
}

FakeLoading* FakeLoading::Instance(World& world) {
    Ref<FakeLoading>& known = In(world).instance;
    // The reference reads empty once its object is gone, so the search then runs again.
    if (!known)
        known = world.FindObjectOfType<FakeLoading>();
    return known.Get();
}

SceneObject* FakeLoading::Overlay() const {
    return Object().GetChild(0);
}

bool FakeLoading::OverlayShown() const {
    SceneObject* overlay = Overlay();
    return overlay && overlay->ActiveSelf();
}

void FakeLoading::OnApplicationPause(bool paused) {
    World& world = GetWorld();
    Shared& shared = In(world);
    if (paused) {
        if (!shared.showFakeLoading)
            return;
        // A removal left over from an earlier pause would hide this overlay too early.
        CancelInvoke(removalName);
        ActivateFakeLoading(true);
        shared.fakeLoadingCurrentlyActive = true;
        if (world.time.timeScale == 1)
            ScheduleRemoval(static_cast<float>(shared.fakeLoadingRemovalTimer));
        return;
    }
    // A removal in scaled time never comes while the game's time stands.
    if (world.time.timeScale != 1) {
        // Started even if no overlay shows; the routine tests that when its wait is over.
        StartRoutine(realTimeRemovalName, RemoveFakeLoadingAfterRealTime());
        return;
    }
    // Frames that ran during the pause (a desktop window in the background) do not count: the
    // overlay stays its full time after the return, as on a phone.
    if (shared.fakeLoadingCurrentlyActive && OverlayShown()) {
        // Cancelling first gives the full delay again: with a delay of 2, a removal due in half a
        // second is put off to 2 seconds from now.
        CancelInvoke(removalName);
        ScheduleRemoval(static_cast<float>(shared.fakeLoadingRemovalTimer));
    }
}

Routine FakeLoading::RemoveFakeLoadingAfterRealTime() {
    // The end is fixed here, so a later change of the delay does not move this removal.
    const double until = GetWorld().time.realtimeSinceStartup + In(GetWorld()).fakeLoadingRemovalTimer;
    while (GetWorld().time.realtimeSinceStartup < until)
        co_await WaitForNextFrame();
    if (OverlayShown())
        DisableFakeLoadingPopup();
}

void FakeLoading::DisableFakeLoadingPopup() {
    In(GetWorld()).fakeLoadingCurrentlyActive = false;
    ActivateFakeLoading(false);
}

void FakeLoading::ActivateFakeLoading(bool status) {
    if (SceneObject* overlay = Overlay())
        overlay->SetActive(status);
    else
        GetWorld().log.Warning("FakeLoading: no overlay under " + Object().name);
}

void FakeLoading::ScheduleRemoval(float seconds) {
    Invoke(removalName, seconds, [this] { DisableFakeLoadingPopup(); });
}

void FakeLoading::ShowOnPauses() {
    In(GetWorld()).showFakeLoading = true;
}

void FakeLoading::SetShowFakeLoading(std::string_view message) {
    Shared& shared = In(GetWorld());
    shared.showFakeLoading = true;
    // The flag above is already set, so later pauses show the overlay even when there is nothing
    // to remove now.
    if (!OverlayShown())
        return;
    CancelInvoke(removalName);
    if (message.empty()) {
        DisableFakeLoadingPopup();
        return;
    }
    float seconds = 0;
    auto [end, ec] = FromChars(message.data(), message.data() + message.size(), seconds);
    // The negated comparison also catches NaN, which a test for seconds < 0 would let through.
    // Text such as "2s" leaves a character over and falls back to the shared delay.
    if (ec != std::errc() || end != message.data() + message.size() || !(seconds >= 0)) {
        GetWorld().log.Warning("FakeLoading: removal delay is no number of seconds: " + std::string(message));
        seconds = static_cast<float>(shared.fakeLoadingRemovalTimer);
    }
    ScheduleRemoval(seconds);
}

void FakeLoading::PlaceInFrontOfCamera() {
    SceneObject* overlay = Overlay();
    Camera* camera = Camera::Main(GetWorld());
    if (!overlay || !camera)
        return;
    SceneObject* first = overlay->GetChild(0);
    SceneObject* second = overlay->GetChild(1);
    // With the camera at z -10 the pieces get a local z of -9.
    const float z = camera->Object().WorldPosition().z + 1;
    // The first piece answers for both: if it already has this z, the second is left alone too.
    if (!first || first->localPosition.z == z)
        return;
    first->localPosition = {0, 0, z};
    if (second)
        second->localPosition = {0, 0, z};
}
