/*
 * Small helpers from which the scene builders put together objects, interface parts and animation
 * data. An object is created under its parent with a rectangle first, and pictures, texts or
 * buttons are then added to it; each helper returns a reference so the caller can go on adjusting
 * the result.
 */
#include "scenes/SceneBuilding.h"

#include "engine/core/Camera.h"
#include "engine/core/World.h"
#include "engine/ui/Ui.h"

SceneObject& UiObject(SceneObject& parent, std::string name, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot,
                      Vec2 position, Vec2 size) {
    SceneObject& object = parent.GetWorld().CreateObject(std::move(name), &parent);
    object.AddComponent<RectTransform>().Set(anchorMin, anchorMax, pivot, position, size);
    return object;
}

SceneObject& UiObject(SceneObject& parent, std::string name, Vec2 position, Vec2 size) {
    return UiObject(parent, std::move(name), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
}

// The rectangle is set up at zero and the offset is written to localPosition afterwards, so the
// object is placed by its transform and not by an anchored position.
SceneObject& WorldUiObject(SceneObject& parent, std::string name, Vec2 position, Vec2 size) {
    SceneObject& object = UiObject(parent, std::move(name), {0, 0}, size);
    object.localPosition = {position.x, position.y, 0};
    return object;
}

SceneObject& AddMainCamera(World& world) {
    SceneObject& camera = world.CreateObject("Main Camera");
    camera.tag = "MainCamera";
    camera.localPosition = {0, 0, -10};
    camera.AddComponent<Camera>().orthographicSize = 5;
    return camera;
}

// Pictures ignore touches unless the caller turns raycastTarget on through the returned reference,
// so decoration doesn't block the buttons beneath it.
Image& AddImage(SceneObject& object, std::string_view sprite, Color color) {
    Image& image = object.AddComponent<Image>();
    image.sprite = object.GetWorld().GetAssets().GetSprite(sprite);
    image.color = color;
    image.raycastTarget = false;
    return image;
}

Text& AddText(SceneObject& object, std::string text, float fontSize, Color color) {
    Text& label = object.AddComponent<Text>();
    label.text = std::move(text);
    label.fontSize = fontSize;
    label.color = color;
    return label;
}

Button& AddButton(SceneObject& object, std::string_view sprite) {
    AddImage(object, sprite).raycastTarget = true;
    return object.AddComponent<Button>();
}

AnimationTrack Track(std::string target, AnimatedProperty property, std::vector<Keyframe> keys) {
    return AnimationTrack{std::move(target), property, std::move(keys)};
}

// The length is taken as given and not worked out from the keys, so it should reach the last key's
// time: a track ending at 0.3 goes with a length of 0.3.
AnimatorState State(std::string name, float length, std::vector<AnimationTrack> tracks, bool loop) {
    AnimatorState state;
    state.name = std::move(name);
    state.clip.length = length;
    state.clip.loop = loop;
    state.clip.tracks = std::move(tracks);
    return state;
}
