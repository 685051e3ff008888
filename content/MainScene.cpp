/*
 * Builds the menu in code: shared objects first, then the camera, an overlay canvas with the menu
 * and the promotion canvas, between BeginBuild and EndBuild.
 */
#include "content/MainScene.h"

#include "content/CrosspromotionObject.h"
#include "content/PromotionCanvas.h"
#include "content/SceneBuilding.h"
#include "content/SoundManagerObject.h"
#include "platform/Ui.h"
#include "platform/World.h"

void BuildMainScene(World& world) {
    // Both creators run ahead of BeginBuild, outside the bracket around the menu's own objects.
    CreateSoundManagerObject(world);
    CreateCrosspromotionObject(world);
    world.BeginBuild();
    AddMainCamera(world);

    SceneObject& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<Canvas>().mode = CanvasMode::Overlay;
    SceneObject& menu = UiObject(canvas, "MainMenu", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    AddImage(menu, "Sky");
    AddText(UiObject(menu, "Title", {0, 300}, {640, 160}), "Balloon Pop", 96, {0.15f, 0.25f, 0.45f, 1});
    Button& play = AddButton(UiObject(menu, "PlayButton", {0, -60}, {240, 240}), "ButtonPlay");
    // The handler keeps a reference to the world, so the world must outlive the button.
    play.AddListener([&world] { world.scenes.LoadScene("Level"); });
    AddMoreGamesButton(menu, {0, -340});
    BuildPromotionCanvas(world);
    world.EndBuild();
}
