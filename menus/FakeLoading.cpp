#include "menus/FakeLoading.h"

#include "engine/core/Camera.h"
#include "engine/core/FieldWriter.h"
#include "engine/core/World.h"
#include "engine/diag/FromChars.h"

#include <charconv>
#include <string>

Ref<FakeLoading> FakeLoading::instance;
bool FakeLoading::showFakeLoading;
bool FakeLoading::fakeLoadingCurrentlyActive;
int FakeLoading::fakeLoadingRemovalTimer;

const Statics FakeLoading::statics([] {
    instance = {};
    showFakeLoading = false;
    fakeLoadingCurrentlyActive = false;
    fakeLoadingRemovalTimer = 2;
});

namespace {
constexpr std::string_view removalName = "DisableFakeLoadingPopup";
constexpr std::string_view realTimeRemovalName = "RemoveFakeLoadingAfterRealTime";
} // namespace

void FakeLoading::Describe(FieldWriter& w) const {
    w.Field("showFakeLoading", showFakeLoading);
    w.Field("fakeLoadingCurrentlyActive", fakeLoadingCurrentlyActive);
    w.Field("fakeLoadingRemovalTimer", fakeLoadingRemovalTimer);
}

void FakeLoading::Awake() {
    GetWorld().DontDestroyOnLoad(Object());
}

void FakeLoading::OnEnable() {
    GetWorld().scenes.OnSceneLoaded(*this, [this](const SceneInfo&) { PlaceInFrontOfCamera(); });
}

void FakeLoading::OnDisable() {
    GetWorld().scenes.RemoveSceneLoaded(*this);
}

FakeLoading* FakeLoading::Instance(World& world) {
    if (!instance)
        instance = world.FindObjectOfType<FakeLoading>();
    return instance.Get();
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
    if (paused) {
        if (!showFakeLoading)
            return;
        CancelInvoke(removalName);
        ActivateFakeLoading(true);
        fakeLoadingCurrentlyActive = true;
        if (world.time.timeScale == 1)
            ScheduleRemoval(static_cast<float>(fakeLoadingRemovalTimer));
        return;
    }
    // A removal in scaled time never comes while the game's time stands.
    if (world.time.timeScale != 1) {
        StartRoutine(realTimeRemovalName, RemoveFakeLoadingAfterRealTime());
        return;
    }
    // Frames that ran during the pause (a desktop window in the background) do not count: the
    // overlay stays its full time after the return, as on a phone.
    if (fakeLoadingCurrentlyActive && OverlayShown()) {
        CancelInvoke(removalName);
        ScheduleRemoval(static_cast<float>(fakeLoadingRemovalTimer));
    }
}

Routine FakeLoading::RemoveFakeLoadingAfterRealTime() {
    const double until = GetWorld().time.realtimeSinceStartup + fakeLoadingRemovalTimer;
    while (GetWorld().time.realtimeSinceStartup < until)
        co_await WaitForNextFrame();
    if (OverlayShown())
        DisableFakeLoadingPopup();
}

void FakeLoading::DisableFakeLoadingPopup() {
    fakeLoadingCurrentlyActive = false;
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
    showFakeLoading = true;
}

void FakeLoading::SetShowFakeLoading(std::string_view message) {
    showFakeLoading = true;
    if (!OverlayShown())
        return;
    CancelInvoke(removalName);
    if (message.empty()) {
        DisableFakeLoadingPopup();
        return;
    }
    float seconds = 0;
    auto [end, ec] = FromChars(message.data(), message.data() + message.size(), seconds);
    if (ec != std::errc() || end != message.data() + message.size() || !(seconds >= 0)) {
        GetWorld().log.Warning("FakeLoading: removal delay is no number of seconds: " + std::string(message));
        seconds = static_cast<float>(fakeLoadingRemovalTimer);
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
    const float z = camera->Object().WorldPosition().z + 1;
    if (!first || first->localPosition.z == z)
        return;
    first->localPosition = {0, 0, z};
    if (second)
        second->localPosition = {0, 0, z};
}
