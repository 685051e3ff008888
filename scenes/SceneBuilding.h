#pragma once

#include "engine/animation/Animator.h"
#include "engine/core/Math.h"

#include <string>
#include <string_view>
#include <vector>

class SceneObject;
class World;
class RectTransform;
class Image;
class Text;
class Button;

// Small builders shared by the scenes and templates; sizes and positions in canvas units.

// A child with a layout rectangle.
SceneObject& UiObject(SceneObject& parent, std::string name, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot,
                      Vec2 position, Vec2 size);
// A child with a rectangle centred on its anchor at the parent's centre.
SceneObject& UiObject(SceneObject& parent, std::string name, Vec2 position, Vec2 size);
// A child of a world canvas: its rectangle is centred on its transform, placed by position.
SceneObject& WorldUiObject(SceneObject& parent, std::string name, Vec2 position, Vec2 size);
// An image of the named sprite; it takes no touches unless it belongs to a button.
// The scene's main camera: tagged "MainCamera", 10 world units high, looking at the origin.
SceneObject& AddMainCamera(World& world);

Image& AddImage(SceneObject& object, std::string_view sprite, Color color = Color::White());
Text& AddText(SceneObject& object, std::string text, float fontSize, Color color = Color::White());
// An image button of the named sprite.
Button& AddButton(SceneObject& object, std::string_view sprite);

// Keyframes of one property; each entry is time and up to four values.
AnimationTrack Track(std::string target, AnimatedProperty property, std::vector<Keyframe> keys);
AnimatorState State(std::string name, float length, std::vector<AnimationTrack> tracks, bool loop = false);
