#pragma once

#include "engine/assets/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/FieldWriter.h"
#include "engine/core/Math.h"

#include <functional>
#include <string>
#include <vector>

class Camera;

// Layout rectangle of a UI element. Under an overlay canvas, position and size come from anchors
// (fractions of the parent's rectangle), pivot, anchored position and size delta, scaled about the
// pivot by the object's local scale; the object's local position is not used. Under a world canvas
// the rectangle is the size delta times the world scale, placed by the pivot at the object's world
// position.
class RectTransform : public ComponentType<RectTransform> {
public:
    const char* TypeName() const override { return "RectTransform"; }
    void Describe(FieldWriter& w) const override;

    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition;
    Vec2 sizeDelta{100, 100};

    // Corner offsets from the anchors, as the layout tools set them.
    Vec2 OffsetMin() const;
    Vec2 OffsetMax() const;
    void SetOffsets(Vec2 offsetMin, Vec2 offsetMax);
    // Sets anchors, pivot and placement in one call.
    void Set(Vec2 anchorMinValue, Vec2 anchorMaxValue, Vec2 pivotValue, Vec2 position, Vec2 size);

    // Rectangle in canvas units, origin bottom-left of the canvas, including the object's and its
    // parents' local scale; under a world canvas, in world units.
    Rect CanvasRect() const;
    // Rectangle on the screen in pixels (origin top-left, y down): x, y is the top-left corner.
    // Under a world canvas it goes through the main camera; empty without one.
    Rect ScreenRect() const;
    // The same through a given camera, for callers that place many rectangles.
    Rect ScreenRect(const Camera* camera) const;
};

enum class CanvasMode { Overlay, World };

// Root of a UI tree. An overlay canvas fills the screen scaled from its reference resolution;
// a world canvas places its elements in world space seen by the main camera. A canvas inside
// another one starts a tree of its own.
class Canvas : public ComponentType<Canvas> {
public:
    const char* TypeName() const override { return "Canvas"; }
    void Describe(FieldWriter& w) const override;

    CanvasMode mode = CanvasMode::Overlay;
    Vec2 referenceResolution{720, 1280};
    // 0 matches width, 1 matches height, in between blends (log scale).
    float matchWidthOrHeight = 0.5f;
    // Expand instead scales the reference resolution to fit inside the screen, so the canvas
    // is at least that large both ways and nothing laid out for it leaves the screen.
    enum class ScreenMatchMode { MatchWidthOrHeight, Expand };
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    // Higher draws later (on top) among canvases.
    int sortingOrder = 0;

    // Screen pixels per canvas unit.
    float ScaleFactor() const;
    // Canvas size in its units: the screen divided by the scale factor.
    Vec2 Size() const;
    // The canvas an object's UI belongs to: the nearest ancestor (or itself) with a Canvas.
    static Canvas* Of(const SceneObject& object);
};

class Graphic;

// Whether touches hit a graphic. Reads and assigns as a bool; an assignment keeps the event
// system's list of raycast targets up to date.
class RaycastTargetFlag {
public:
    RaycastTargetFlag& operator=(bool value);
    RaycastTargetFlag& operator=(const RaycastTargetFlag& other) { return *this = other.value; }
    operator bool() const { return value; }

private:
    friend class Graphic;
    RaycastTargetFlag(Graphic& graphic, bool initial) : owner(graphic), value(initial) {}
    Graphic& owner;
    bool value;
};

// A UI graphic: a base for images and texts; hit by touches when raycastTarget is set.
class Graphic : public ComponentType<Graphic> {
public:
    ~Graphic() override;
    Color color = Color::White();
    RaycastTargetFlag raycastTarget{*this, true};

    // A subclass that overrides these calls them, so that touches keep finding it.
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RaycastTargetFlag;
    friend class EventSystem;
    // Enabled on an active object: a raycast target whenever the flag is set.
    bool live = false;
    // Index in the event system's list of targets, or -1.
    int targetSlot = -1;
};

class Text : public ComponentType<Text, Graphic> {
public:
    enum class Align { Left, Center, Right };
    Text() { raycastTarget = false; }
    const char* TypeName() const override { return "Text"; }
    void Describe(FieldWriter& w) const override;
    std::string text;
    float fontSize = 48;
    Align alignment = Align::Center;

private:
    friend class EventSystem;
    // The trace shows changes, not the text a label starts with.
    std::string tracedText;
    bool traced = false;
};

class Image : public ComponentType<Image, Graphic> {
public:
    enum class Type { Simple, Filled };
    const char* TypeName() const override { return "Image"; }
    void Describe(FieldWriter& w) const override;
    Sprite sprite;
    Type type = Type::Simple;
    // Filled images show this fraction, from the left.
    float fillAmount = 1;
    bool preserveAspect = false;
};

class RawImage : public ComponentType<RawImage, Graphic> {
public:
    const char* TypeName() const override { return "RawImage"; }
    void Describe(FieldWriter& w) const override;
    Sprite texture;
};

// A clickable UI element; its graphic on the same object takes the touches.
class Button : public ComponentType<Button> {
public:
    ~Button() override;
    const char* TypeName() const override { return "Button"; }
    void Describe(FieldWriter& w) const override;
    void OnEnable() override;
    void OnDisable() override;

    bool interactable = true;
    // Adds a click listener and answers its id, for RemoveListener.
    int AddListener(std::function<void()> listener);
    void RemoveListener(int id);
    void RemoveAllListeners();
    // Runs the listeners in the order they were added, as a click would; writes a click line.
    void Invoke();
    int ListenerCount() const { return static_cast<int>(listeners.size()); }
    // Interactable here and in every ancestor group.
    bool IsInteractable() const;

private:
    struct Listener {
        int id;
        std::function<void()> fn;
    };
    std::vector<Listener> listeners;
    int nextId = 1;
    bool live = false; // counted by the event system
};

// Input-blocking group: covers its object and descendants.
class CanvasGroup : public ComponentType<CanvasGroup> {
public:
    const char* TypeName() const override { return "CanvasGroup"; }
    void Describe(FieldWriter& w) const override;
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
};
