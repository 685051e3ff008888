/*
 * Lays out the splash screen on an overlay canvas, with an empty progress bar, and adds the object
 * that runs the SplashScene component last, when the pictures, texts and bar already exist.
 */
#include "scenes/SplashScene.h"

#include "engine/core/World.h"
#include "engine/ui/Ui.h"
#include "menus/SplashScene.h"
#include "scenes/SceneBuilding.h"

namespace {
const Color titleInk{0.15f, 0.25f, 0.45f, 1};
} // namespace

void BuildSplashScene(World& world) {
    world.BeginBuild();
    AddMainCamera(world);
    SceneObject& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<Canvas>().mode = CanvasMode::Overlay;
    // The anchors span the parent from corner to corner, so the sky follows the canvas size and
    // the zero size adds nothing to it.
    SceneObject& splash = UiObject(canvas, "Splash", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    AddImage(splash, "Sky");
    AddImage(UiObject(splash, "Sun", {200, 420}, {200, 200}), "Sun");
    AddImage(UiObject(splash, "Baloon", {0, 180}, {240, 350}), "BaloonRed");
    AddText(UiObject(splash, "Title", {0, -110}, {680, 150}), "Balloon Pop", 110, titleInk);
    SceneObject& back = UiObject(splash, "ProgressBarBack", {0, -330}, {500, 40});
    AddImage(back, "ProgressBarBack");
    Image& bar = AddImage(UiObject(back, "ProgressBar", {0, 0}, {500, 40}), "ProgressBarFill");
    // The fill has the same 500 by 40 rectangle as its back, so fillAmount alone sets how much of
    // it shows.
    bar.type = Image::Type::Filled;
    bar.fillAmount = 0;
    AddText(UiObject(splash, "LoadingText", {0, -400}, {500, 70}), "Loading...", 44, {1, 1, 1, 0.95f});
    world.CreateObject("SplashScene").AddComponent<SplashScene>();
    world.EndBuild();
}
