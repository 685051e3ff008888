#pragma once

#include "engine/core/Component.h"
#include "engine/core/FieldWriter.h"
#include "engine/core/Math.h"

// Orthographic camera looking down -z at its object's position.
class Camera : public ComponentType<Camera> {
public:
    const char* TypeName() const override { return "Camera"; }
    void Describe(FieldWriter& w) const override;

    // Half the visible height in world units.
    float orthographicSize = 5;
    Color backgroundColor{0.55f, 0.8f, 1, 1};

    // Screen pixels (origin top-left) to a world point on the camera's z plane.
    Vec3 ScreenToWorldPoint(Vec2 screen) const;
    Vec2 WorldToScreenPoint(Vec3 world) const;
    // World units per screen pixel.
    float UnitsPerPixel() const;

    // The camera on the active object tagged "MainCamera", or null.
    static Camera* Main(World& world);
};
