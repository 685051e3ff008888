#pragma once

#include "engine/core/Math.h"

#include <string>

class SceneObject;

// Gives a popup its "IsOpen" animator: the panel at panelPath springs open and the popup's own
// dim backing fades in, and both go back on close. It plays in real time, so it also runs while
// the game's time stands.
void AddPopupAnimator(SceneObject& popup, const std::string& panelPath);

// Keeps a popup's panel of that size (canvas units) whole below a shown banner: it stays as it is
// where there is room, and shrinks or steps down where there is not (a wide, low screen).
void FitUnderBanner(SceneObject& panel, Vec2 size);
