/*
 * Builds a small overlay with texts for the frame rate and the screen size, and switches it on and
 * off. Only the root's first child, the display, is ever shown or hidden here; the root itself is
 * left active and is found again by its name. Showing goes through the create function, which
 * returns at once when a display exists, so callers need no set-up call first.
 */
#include "scenes/FpsCounterObject.h"

#include "diag/FPS_Counter.h"
#include "engine/core/World.h"
#include "engine/ui/Ui.h"
#include "scenes/SceneBuilding.h"

namespace {

constexpr const char* rootName = "FPSCounter";
// Above everything, the loading overlay included.
constexpr int sortingOrder = 100;

SceneObject* Display(World& world) {
    SceneObject* root = world.Find(rootName);
    return root ? root->GetChild(0) : nullptr;
}

} // namespace

void CreateFpsCounterObject(World& world) {
    if (Display(world))
        return;
    world.BeginBuild();
    SceneObject& root = world.CreateObject(rootName);
    auto& canvas = root.AddComponent<Canvas>();
    canvas.mode = CanvasMode::Overlay;
    canvas.sortingOrder = sortingOrder;
    // Bottom left, clear of the game's top bar and menus.
    SceneObject& display = UiObject(root, "Display", {0, 0}, {0, 0}, {0, 0}, {12, 12}, {300, 100});
    AddImage(display, "White", {0, 0, 0, 0.45f});
    SceneObject& rate = UiObject(display, "FPS_Text", {0, 1}, {1, 1}, {0, 1}, {0, 0}, {0, 56});
    Text& rateText = AddText(rate, "", 40);
    rateText.alignment = Text::Align::Left;
    SceneObject& size = UiObject(display, "ScreenResolution", {0, 0}, {1, 0}, {0, 0}, {0, 0}, {0, 40});
    Text& sizeText = AddText(size, "", 28);
    sizeText.alignment = Text::Align::Left;
    auto& counter = rate.AddComponent<FPS_Counter>();
    counter.screenresolution = &sizeText;
    display.SetActive(false);
    world.EndBuild();
    world.DontDestroyOnLoad(root);
}

void ShowFpsCounter(World& world, bool shown) {
    CreateFpsCounterObject(world);
    if (SceneObject* display = Display(world))
        display->SetActive(shown);
}

void ToggleFpsCounter(World& world) {
    SceneObject* display = Display(world);
    // A display that does not exist counts as hidden, so the first toggle builds it and shows it.
    ShowFpsCounter(world, !(display && display->ActiveSelf()));
}
