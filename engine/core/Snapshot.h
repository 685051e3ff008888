#pragma once

#include <string>

class SceneObject;
class World;

// JSON text of an object tree for the trace: name, tag, active, pos, world, children and one
// member per component with its Describe fields.
std::string SnapshotJson(const SceneObject& root);
// The whole scene: an array of the top-level objects' trees.
std::string SnapshotJson(const World& world);
