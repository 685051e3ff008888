/*
 * Builds the intro's camera, sky, balloons and title, then takes one of two ways by the ad mode.
 * With ads off it adds only an IntroLoading object. Otherwise it adds a progress bar and a black
 * cover, and hands both to StartInterstitialIntro before the build is closed.
 */
#include "scenes/IntroScene.h"

#include "ads/StartInterstitialIntro.h"
#include "engine/ads/MobileAds.h"
#include "engine/core/World.h"
#include "engine/ui/Ui.h"
#include "menus/IntroLoading.h"
#include "scenes/SceneBuilding.h"

namespace {
const Color titleInk{0.15f, 0.25f, 0.45f, 1};
} // namespace

void BuildIntroScene(World& world) {
    world.BeginBuild();
    AddMainCamera(world);
    SceneObject& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<Canvas>().mode = CanvasMode::Overlay;
    SceneObject& intro = UiObject(canvas, "Intro", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    AddImage(intro, "Sky");
    AddImage(UiObject(intro, "BaloonLeft", {-150, 170}, {170, 250}), "BaloonBlue");
    AddImage(UiObject(intro, "BaloonMiddle", {0, 230}, {200, 290}), "BaloonRed");
    AddImage(UiObject(intro, "BaloonRight", {150, 150}, {170, 250}), "BaloonYellow");
    AddText(UiObject(intro, "Title", {0, -120}, {680, 150}), "Balloon Pop", 110, titleInk);
    AddText(UiObject(intro, "Studio", {0, -470}, {680, 70}), "Quillomir", 44, {1, 1, 1, 0.9f});
    if (world.Ads().Mode() == AdMode::Off) {
        world.CreateObject("IntroLoading").AddComponent<IntroLoading>();
    } else {
        // The start interstitial loads under a bar, and shows over black when it is ready.
        SceneObject& back = UiObject(intro, "ProgressBarBack", {0, -330}, {500, 40});
        AddImage(back, "ProgressBarBack");
        Image& bar = AddImage(UiObject(back, "ProgressBar", {0, 0}, {500, 40}), "ProgressBarFill");
        bar.type = Image::Type::Filled;
        // A fill of 0 leaves only the backing to be seen, so the bar starts empty.
        bar.fillAmount = 0;
        Image& black = AddImage(UiObject(canvas, "BlackBg", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}),
                                "White", {0, 0, 0, 1});
        // The cover fills the canvas and comes after the intro in it, so left enabled it would
        // hide the title and the bar from the start.
        black.SetEnabled(false);
        auto& loader = world.CreateObject("StartInterstitialIntro").AddComponent<StartInterstitialIntro>();
        loader.progressBar = &bar;
        loader.blackBg = &black;
    }
    world.EndBuild();
}
