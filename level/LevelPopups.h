#pragma once

#include "engine/core/Component.h"

class SceneObject;
class World;

// The popups of a level's menus as the level and its timer ask for them; the app's menu manager
// on the scene's "Canvas" is the one.
class LevelPopups : public ComponentType<LevelPopups> {
public:
    // The popups on the scene's "Canvas", or null when there are none.
    static LevelPopups* OnCanvas(World& world);

    // A popup has been shown and has not finished closing.
    virtual bool PopupOpened() const = 0;
    // Opens the popup object unless a popup is opening, open or closing.
    virtual void ShowPopUpMenu(SceneObject* menu) = 0;
    // Starts hiding the popup object; it need not be the open one.
    virtual void ClosePopUpMenu(SceneObject* menu) = 0;
};
