/*
 * Opens and closes one popup at a time. The two flags block a second popup from the moment one
 * opens until its closing routine has finished, and the routines wait out fixed times for the
 * animations.
 */
#include "app/MenuManager.h"

#include "app/Menu.h"
#include "app/SoundManager.h"
#include "platform/FieldWriter.h"
#include "platform/Ui.h"
#include "platform/World.h"

namespace {
constexpr float popupOpeningSeconds = 1.2f;
constexpr float pausePopupClosingSeconds = 0.17f;
constexpr float popupClosingSeconds = 1.2f;
} // namespace

void MenuManager::Describe(FieldWriter& w) const {
    w.Field("popupOpened", popupOpened);
    w.Field("popupFullyOpened", popupFullyOpened);
    w.Field("currentPopUpMenu", currentPopUpMenu ? &currentPopUpMenu->Object() : nullptr);
}

void MenuManager::ShowPopUpMenu(SceneObject* menu) {
    if (popupOpened || popupFullyOpened)
        return;
    if (!menu) {
        GetWorld().log.Warning("ShowPopUpMenu: no popup to show");
        return;
    }
    popupOpened = true;
    menu->SetActive(true);
    currentPopUpMenu = menu->GetComponent<Menu>();
    if (currentPopUpMenu)
        currentPopUpMenu->SetIsOpen(true);
    SoundManager::PlaySound("PopupArrive");
    StartRoutine("PopUpOpeningWait", PopUpOpeningWait());
}

void MenuManager::ClosePopUpMenu(SceneObject* menu) {
    GetWorld().log.Info("ClosePopUpMenu");
    if (!menu)
        return;
    StartRoutine("HidePopUpMenu", HidePopUpMenu(Ref<SceneObject>(menu)));
}

Routine MenuManager::PopUpOpeningWait() {
    co_await WaitForSeconds(popupOpeningSeconds);
    // A popup may close during this wait. If a pause popup is closed 0.5 s after opening, its
    // flags clear at 0.67 s, and this check at 1.2 s keeps popupFullyOpened false.
    if (popupOpened)
        popupFullyOpened = true;
}

// Holds a Ref because the popup may be destroyed during the wait; hence the repeated checks.
Routine MenuManager::HidePopUpMenu(Ref<SceneObject> menu) {
    if (Menu* popup = menu ? menu->GetComponent<Menu>() : nullptr)
        popup->SetIsOpen(false);
    bool isPause = menu && menu->name == "PopUpPause";
    co_await WaitForSeconds(isPause ? pausePopupClosingSeconds : popupClosingSeconds);
    World& world = GetWorld();
    if (menu)
        world.log.Info(menu->name);
    // Cleared only after the wait, so no new popup opens while this one is closing.
    popupOpened = false;
    popupFullyOpened = false;
    if (world.scenes.ActiveName() == "HospitalSelect")
        if (SceneObject* back = world.Find("BackButton"))
            if (auto* button = back->GetComponent<Button>())
                button->SetEnabled(true);
    if (menu)
        menu->SetActive(false);
}
