#include "scenes/FakeLoadingObject.h"

#include "engine/core/World.h"
#include "engine/ui/Ui.h"
#include "menus/FakeLoading.h"
#include "scenes/SceneBuilding.h"

namespace {
// Above every scene's canvases, below the developer's frame-rate display.
constexpr int overlaySortingOrder = 50;
} // namespace

void CreateFakeLoadingObject(World& world) {
    if (world.FindObjectOfType<FakeLoading>())
        return;
    world.BeginBuild();
    SceneObject& root = world.CreateObject("FakeLoading");
    SceneObject& overlay = world.CreateObject("FakeLoadingCanvas", &root);
    auto& canvas = overlay.AddComponent<Canvas>();
    canvas.mode = CanvasMode::Overlay;
    canvas.sortingOrder = overlaySortingOrder;
    SceneObject& background = UiObject(overlay, "Background", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    // The overlay takes the touches meant for what it covers.
    AddImage(background, "Sky").raycastTarget = true;
    AddText(UiObject(overlay, "LoadingText", {0, 0}, {640, 140}), "Loading...", 80, {0.15f, 0.25f, 0.45f, 1});
    overlay.SetActive(false);
    root.AddComponent<FakeLoading>();
    world.EndBuild();
}
