#pragma once

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

class SceneObject;
class Component;
struct Template;
struct Sprite;

// Receives a component's public fields for the trace's snapshot. References to objects and
// components show as the referenced object's path, or null when unset or gone.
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
    virtual void Field(std::string_view name, const SceneObject* value) = 0;
    // A list of object paths (null for an entry that is gone) or of names.
    virtual void Objects(std::string_view name, const std::vector<const SceneObject*>& values) = 0;
    virtual void Names(std::string_view name, const std::vector<std::string>& values) = 0;

    void Field(std::string_view name, const char* value) { Field(name, std::string_view(value)); }
    void Field(std::string_view name, double value) { Field(name, static_cast<float>(value)); }
    // A component reference shows as its object's path.
    void Field(std::string_view name, const Component* value);
    // A template or a sprite shows as its name ("" when unset).
    void Field(std::string_view name, const Template& value);
    void Field(std::string_view name, const Sprite& value);
    void Field(std::string_view name, const std::vector<Template>& values);
    void Field(std::string_view name, const std::vector<Sprite>& values);
    template <class T> void Field(std::string_view name, const Ref<T>& value) {
        Field(name, Target(value.Get()));
    }
    template <class T> void Field(std::string_view name, const std::vector<Ref<T>>& values) {
        std::vector<const SceneObject*> objects;
        objects.reserve(values.size());
        for (const auto& value : values)
            objects.push_back(ObjectOf(Target(value.Get())));
        Objects(name, objects);
    }

private:
    static const SceneObject* Target(const SceneObject* value) { return value; }
    static const Component* Target(const Component* value) { return value; }
    static const SceneObject* ObjectOf(const SceneObject* value) { return value; }
    static const SceneObject* ObjectOf(const Component* value);
};
