#pragma once

#include <string>

class SceneObject;

// Gives a popup its "IsOpen" animator: the panel at panelPath springs open and the popup's own
// dim backing fades in, and both go back on close. It plays in real time, so it also runs while
// the game's time stands.
void AddPopupAnimator(SceneObject& popup, const std::string& panelPath);
