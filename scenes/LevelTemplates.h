#pragma once

#include "engine/core/Math.h"
#include "engine/core/Template.h"

#include <vector>

// The balloon: body and icon; a cluster puts its inner-balloon group, "MoreBaloons" with three
// inner balloons, between them.
Template BaloonTemplate();
// The toys a toy balloon may carry; some fall, some play "FallingObjectActive".
std::vector<Template> ToyTemplates();
// The balloon body's picture size in canvas units.
Vec2 BaloonBodySize();
// A double-points balloon: kind 6 set by the template, body and icon, created with its own tag.
Template DoublePointsBaloonTemplate();
