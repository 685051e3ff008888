#pragma once

#include <functional>
#include <string>

class SceneObject;

// A stored object tree. Build fills a fresh root object (already named after the template) with
// its children and components; World::Instantiate makes copies from it.
struct Template {
    std::string name;
    float rotation = 0;
    std::function<void(SceneObject& root)> build;
    explicit operator bool() const { return static_cast<bool>(build); }
};
