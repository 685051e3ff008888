#pragma once

#include "platform/Math.h"

#include <string_view>

class SceneObject;

// Receives a component's main fields for the trace's snapshot.
class FieldWriter {
public:
    virtual ~FieldWriter() = default;
    virtual void Field(std::string_view name, int value) = 0;
    virtual void Field(std::string_view name, float value) = 0;
    virtual void Field(std::string_view name, bool value) = 0;
    virtual void Field(std::string_view name, std::string_view value) = 0;
    virtual void Field(std::string_view name, Vec2 value) = 0;
    virtual void Field(std::string_view name, Vec3 value) = 0;
    virtual void Field(std::string_view name, Color value) = 0;
    // An object reference shows as the object's path, or null when gone.
    virtual void Field(std::string_view name, const SceneObject* value) = 0;
    void Field(std::string_view name, const char* value) { Field(name, std::string_view(value)); }
    void Field(std::string_view name, double value) { Field(name, static_cast<float>(value)); }
};
