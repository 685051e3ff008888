#pragma once

#include "engine/core/SceneObject.h"

#include <string_view>

// Names and tags that the pop resolution reads off balloon hierarchies.
namespace PopLayout {

constexpr std::string_view tagBaloon = "Baloon";
constexpr std::string_view tagInnerBaloon = "InnerBaloon";
constexpr std::string_view tagPointBaloon = "PointBaloon";
constexpr std::string_view tagPointToy = "PointToy";
constexpr std::string_view tagCloud = "Cloud";
constexpr std::string_view moreBaloonsName = "MoreBaloons";

// Blast radius of a bomb in holder units.
constexpr float blastRadius = 500;

// Child index of an object that may be null; null when either is missing.
inline SceneObject* ChildOf(const SceneObject* object, int index) {
    return object ? object->GetChild(index) : nullptr;
}

// A component of an object that may be null.
template <class T> T* ComponentOf(const SceneObject* object) {
    return object ? object->GetComponent<T>() : nullptr;
}

// Whether two holder children lie within blast range, comparing local x and y only.
inline bool InBlastRange(const SceneObject& a, const SceneObject& b) {
    float dx = a.localPosition.x - b.localPosition.x;
    float dy = a.localPosition.y - b.localPosition.y;
    return dx * dx + dy * dy < blastRadius * blastRadius;
}

} // namespace PopLayout
