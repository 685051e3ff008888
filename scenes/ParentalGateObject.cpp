#include "scenes/ParentalGateObject.h"

#include "engine/core/World.h"
#include "engine/ui/Ui.h"
#include "menus/ParentalGate.h"
#include "scenes/SceneBuilding.h"
#include "sound/SoundManager.h"

#include <string>

namespace {

// Over every scene's canvases and the promotion's, under the loading overlay of a pause.
constexpr int gateSortingOrder = 45;
constexpr Color ink{0.15f, 0.25f, 0.45f, 1};
constexpr Color softInk{0.3f, 0.4f, 0.58f, 1};

template <class Action> void OnClick(Button& button, ParentalGate& check, Action action) {
    button.AddListener([&world = check.GetWorld(), checkRef = Ref<ParentalGate>(&check), action] {
        SoundManager::PlaySound(world, "ButtonClick");
        if (ParentalGate* target = checkRef.Get())
            action(*target);
    });
}

} // namespace

void CreateParentalGateObject(World& world) {
    if (world.settings.GetInt(ParentalGate::settingKey, 0) != 1 || world.FindObjectOfType<ParentalGate>())
        return;
    world.BeginBuild();
    SceneObject& root = world.CreateObject("ParentalGate");
    auto& canvas = root.AddComponent<Canvas>();
    canvas.mode = CanvasMode::Overlay;
    canvas.screenMatchMode = Canvas::ScreenMatchMode::Expand;
    canvas.sortingOrder = gateSortingOrder;
    auto& check = root.AddComponent<ParentalGate>();

    SceneObject& gate = UiObject(root, "Gate", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    // The backing keeps every touch from what lies under the question.
    AddImage(gate, "White", {0, 0, 0, 0.7f}).raycastTarget = true;
    SceneObject& panel = UiObject(gate, "Panel", {0, 0}, {640, 820});
    AddImage(panel, "PopupPanel").raycastTarget = true;
    AddText(UiObject(panel, "Title", {0, 235}, {520, 90}), "For grown-ups", 56, ink);
    check.question = &AddText(UiObject(panel, "Question", {0, 150}, {560, 80}), "", 44, softInk);
    SceneObject& digits = UiObject(panel, "Digits", {0, -90}, {540, 400});
    for (int i = 0; i < ParentalGate::choices; ++i) {
        const Vec2 at{-180 + 180.0f * static_cast<float>(i % 3), 95 - 190.0f * static_cast<float>(i / 3)};
        Button& button =
            AddButton(UiObject(digits, "Digit" + std::to_string(i + 1), at, {160, 160}), "ButtonFaceBlue");
        check.digitLabels.push_back(&AddText(UiObject(button.Object(), "Label", {0, 4}, {140, 120}), "", 84));
        OnClick(button, check, [i](ParentalGate& target) { target.Choose(i); });
    }
    Button& close = AddButton(
        UiObject(panel, "CloseButton", {1, 1}, {1, 1}, {0.5f, 0.5f}, {-50, -50}, {160, 160}), "ButtonClose");
    OnClick(close, check, [](ParentalGate& target) { target.Refuse(); });
    gate.SetActive(false);
    check.gate = &gate;
    world.EndBuild();
}
