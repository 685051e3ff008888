#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Routine.h"

class Menu;
class SceneObject;

// The one menu manager of a menu scene, on "Canvas": shows and hides popups through their
// menus and keeps track of whether a popup is open.
class MenuManager : public Component {
public:
    const char* TypeName() const override { return "MenuManager"; }
    void Describe(FieldWriter& w) const override;

    Ref<Menu> currentPopUpMenu;
    // A popup has been shown and has not finished closing.
    bool popupOpened = false;
    // The popup shown has been open for its full opening time.
    bool popupFullyOpened = false;
    // The sound switch button: an image of its own and a first child with an image.
    Ref<SceneObject> soundButton;

    // Opens the popup object (carrying a Menu) unless a popup is opening, open or closing.
    void ShowPopUpMenu(SceneObject* menu);
    // Starts hiding the popup object; it need not be the open one.
    void ClosePopUpMenu(SceneObject* menu);

private:
    Routine PopUpOpeningWait();
    Routine HidePopUpMenu(Ref<SceneObject> menu);
};
