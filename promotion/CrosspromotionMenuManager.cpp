/*
 * Switches between promotion panels, closing and deactivating the one held in currentMenu before
 * another opens. ShowMenu and CloseMenu change both the panel's open flag and the active state of
 * its object, while Awake deactivates the listed objects at the start.
 */
#include "promotion/CrosspromotionMenuManager.h"

#include "engine/core/FieldWriter.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Ui.h"
#include "promotion/CrosspromotionMenu.h"

void CrosspromotionMenuManager::Describe(FieldWriter& w) const {
    w.Field("currentMenu", currentMenu ? &currentMenu->Object() : nullptr);
    w.Field("disabledObjects", disabledObjects);
    w.Field("exitOfferwall", exitOfferwall);
    w.Field("exitInterstitial", exitInterstitial);
}

void CrosspromotionMenuManager::Awake() {
    for (const Ref<SceneObject>& object : disabledObjects)
        if (SceneObject* o = object.Get())
            o->SetActive(false);
}

void CrosspromotionMenuManager::ShowMenu(SceneObject* menu) {
    if (!menu)
        return;
    if (CrosspromotionMenu* open = currentMenu.Get()) {
        open->SetIsOpen(false);
        open->Object().SetActive(false);
    }
    // Null when the object carries no CrosspromotionMenu: it is still activated, but the next
    // ShowMenu has no record of it to close.
    currentMenu = menu->GetComponent<CrosspromotionMenu>();
    menu->SetActive(true);
    if (CrosspromotionMenu* open = currentMenu.Get())
        open->SetIsOpen(true);
}

void CrosspromotionMenuManager::CloseMenu(SceneObject* menu) {
    if (!menu)
        return;
    if (auto* panel = menu->GetComponent<CrosspromotionMenu>())
        panel->SetIsOpen(false);
    menu->SetActive(false);
}

void CrosspromotionMenuManager::EnableObject(SceneObject* object) {
    // Tests the object's own active flag first, so a repeated call does nothing.
    if (object && !object->ActiveSelf())
        object->SetActive(true);
}

void CrosspromotionMenuManager::DisableObject(SceneObject* object) {
    if (object && object->ActiveSelf())
        object->SetActive(false);
}
