/*
 * Builds one overlay canvas holding two full-screen popups: a check that asks for numbers to be
 * tapped in order, and a settings corner with two switches. Both controller components sit on the
 * canvas root, while each popup is a child that is switched off once built. The builders hand the
 * controllers the texts, pictures and popup roots they create, and clicks travel back to the
 * controllers through OnClick. The corner must be built before the check, because sibling order
 * decides which is drawn on top.
 */
#include "scenes/ParentalGateObject.h"

#include "engine/core/World.h"
#include "engine/ui/Ui.h"
#include "menus/FitBelowBanner.h"
#include "menus/ParentalGate.h"
#include "menus/ParentsCorner.h"
#include "scenes/SceneBuilding.h"
#include "sound/SoundManager.h"

#include <string>

namespace {

// Over every scene's canvases and the promotion's, under the loading overlay of a pause.
constexpr int gateSortingOrder = 45;
constexpr Color ink{0.15f, 0.25f, 0.45f, 1};
constexpr Color softInk{0.3f, 0.4f, 0.58f, 1};
constexpr Color keyInk{0.22f, 0.29f, 0.4f, 1};
constexpr Vec2 keySize{108, 108};
constexpr float keyStep = 122;

// The target is held as a Ref and looked up at each click, so one that is gone by then is skipped
// instead of called. The world is captured separately, by reference, because the sound plays
// before that lookup and whether or not the target still exists; the world must therefore outlive
// the button.
template <class Target, class Action> void OnClick(Button& button, Target& target, Action action) {
    button.AddListener([&world = target.GetWorld(), targetRef = Ref<Target>(&target), action] {
        SoundManager::PlaySound(world, "ButtonClick");
        if (Target* live = targetRef.Get())
            action(*live);
    });
}

// A full-screen dim backing that takes every touch meant for what lies under it; a tap on it
// refuses or closes, as the ×.
template <class Target, class Action>
SceneObject& Backing(SceneObject& root, std::string name, Target& target, Action action) {
    SceneObject& backing = UiObject(root, std::move(name), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    AddImage(backing, "White", {0, 0, 0, 0.7f}).raycastTarget = true;
    OnClick(backing.AddComponent<Button>(), target, action);
    return backing;
}

SceneObject& Panel(SceneObject& backing, Vec2 size) {
    SceneObject& panel = UiObject(backing, "Panel", {0, 0}, size);
    // The panel keeps taps on it, between its buttons, from reaching the backing.
    AddImage(panel, "PopupPanel").raycastTarget = true;
    panel.AddComponent<FitBelowBanner>();
    return panel;
}

template <class Target, class Action> void CloseButton(SceneObject& panel, Target& target, Action action) {
    // Anchored to the panel's top right corner with a centred pivot, the offset of -62 is half of
    // the size 124, so the button's outer edges lie flush with the panel's. Changing the size
    // means changing the offset too.
    Button& close = AddButton(
        UiObject(panel, "CloseButton", {1, 1}, {1, 1}, {0.5f, 0.5f}, {-62, -62}, {124, 124}), "ButtonClose");
    OnClick(close, target, action);
}

void BuildGate(SceneObject& root, ParentalGate& check) {
    SceneObject& gate = Backing(root, "Gate", check, [](ParentalGate& g) { g.Refuse(); });
    SceneObject& panel = Panel(gate, {660, 640});
    AddText(UiObject(panel, "Title", {0, 250}, {500, 80}), "For grown-ups", 52, ink);
    AddText(UiObject(panel, "Prompt", {0, 180}, {560, 56}), "Tap these numbers in order:", 36, softInk);
    check.question = &AddText(UiObject(panel, "Question", {0, 120}, {600, 70}), "", 50, ink);
    SceneObject& marks = UiObject(panel, "Progress", {0, 55}, {200, 36});
    // The marks stand at -60, 0 and 60 for indices 0 to 2, so the row is centred only with three
    // of them; another askedCount needs another starting offset.
    for (int i = 0; i < ParentalGate::askedCount; ++i)
        check.progress.push_back(&AddImage(
            UiObject(marks, "Mark" + std::to_string(i + 1), {-60 + 60.0f * i, 0}, {30, 30}), "Particle"));
    SceneObject& keys = UiObject(panel, "Keys", {0, -125}, {5 * keyStep, 2 * keyStep});
    for (int i = 0; i < ParentalGate::keyCount; ++i) {
        // Five keys to a row, counted from the middle column: index 0 lands at (-244, 61) and
        // index 7 at (0, -61). An index of 10 or more would land on the second row again, over a
        // key already there.
        const Vec2 at{keyStep * static_cast<float>(i % 5 - 2), keyStep * (i < 5 ? 0.5f : -0.5f)};
        Button& key = AddButton(UiObject(keys, "Key" + std::to_string(i + 1), at, keySize), "GateKey");
        // Labels are pushed in index order, so entry i of keyLabels belongs to the key whose click
        // sends PressKey(i).
        check.keyLabels.push_back(
            &AddText(UiObject(key.Object(), "Label", {0, 2}, {96, 90}), "", 62, keyInk));
        OnClick(key, check, [i](ParentalGate& g) { g.PressKey(i); });
    }
    CloseButton(panel, check, [](ParentalGate& g) { g.Refuse(); });
    gate.SetActive(false);
    check.gate = &gate;
}

// One line of the corner: what it switches, and the switch showing "On" or "Off".
template <class Action>
void SwitchRow(SceneObject& panel, ParentsCorner& corner, std::string name, std::string words, float y,
               Ref<Image>& picture, Ref<Text>& label, Action action) {
    SceneObject& row = UiObject(panel, std::move(name), {0, y}, {580, 130});
    Text& text = AddText(UiObject(row, "Words", {-105, 0}, {360, 130}), std::move(words), 36, ink);
    text.alignment = Text::Align::Left;
    Button& button = AddButton(UiObject(row, "Switch", {185, 0}, {200, 80}), "ButtonPillGreen");
    // AddButton puts the picture and the button on the same object, so this finds the switch's own
    // picture. It leaves through the reference parameter, straight into the corner's field.
    picture = button.Object().GetComponent<Image>();
    label = &AddText(UiObject(button.Object(), "Label", {0, 4}, {180, 64}), "", 40);
    OnClick(button, corner, action);
}

void BuildCorner(World& world, SceneObject& root, ParentsCorner& corner) {
    SceneObject& backing = Backing(root, "Corner", corner, [](ParentsCorner& c) { c.Close(); });
    SceneObject& panel = Panel(backing, {660, 560});
    AddText(UiObject(panel, "Title", {0, 205}, {500, 80}), "Parents' corner", 52, ink);
    SwitchRow(panel, corner, "GateRow", "Grown-up check before store and web pages", 60, corner.gateSwitch,
              corner.gateSwitchLabel, [](ParentsCorner& c) { c.ToggleGate(); });
    SwitchRow(panel, corner, "SoundRow", "Sound and music", -90, corner.soundSwitch, corner.soundSwitchLabel,
              [](ParentsCorner& c) { c.ToggleSound(); });
    AddText(UiObject(panel, "Note", {0, -205}, {580, 60}), "Kept for the next start", 36, softInk);
    CloseButton(panel, corner, [](ParentsCorner& c) { c.Close(); });
    corner.switchOn = world.GetAssets().GetSprite("ButtonPillGreen");
    corner.switchOff = world.GetAssets().GetSprite("ButtonPillGrey");
    backing.SetActive(false);
    corner.corner = &backing;
}

} // namespace

void CreateParentalGateObject(World& world) {
    // The component sits on the root, not on the popups that get switched off, so a repeated call
    // finds it and creates nothing.
    if (world.FindObjectOfType<ParentalGate>())
        return;
    world.BeginBuild();
    SceneObject& root = world.CreateObject("ParentalGate");
    auto& canvas = root.AddComponent<Canvas>();
    canvas.mode = CanvasMode::Overlay;
    canvas.screenMatchMode = Canvas::ScreenMatchMode::Expand;
    canvas.sortingOrder = gateSortingOrder;
    auto& check = root.AddComponent<ParentalGate>();
    auto& corner = root.AddComponent<ParentsCorner>();
    // The corner first, so the check asked from it is drawn over it.
    BuildCorner(world, root, corner);
    BuildGate(root, check);
    world.EndBuild();
}
