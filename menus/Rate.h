#pragma once

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/World.h"

#include <string>

class SceneObject;

// The rate popup "PopUpRate": five stars that open the app's store page and a decline button;
// either answer marks the app as rated for good.
class Rate : public ComponentType<Rate> {
public:
    const char* TypeName() const override { return "Rate"; }
    void Describe(FieldWriter& w) const override;
    void Start() override;

    // The store link a star opens, built at start-up from rateUrlAndroid.
    std::string rateURL;
    // The app's page on the store's web site; only its query is used.
    std::string rateUrlAndroid;
    // A star has been touched on this popup; further stars are ignored.
    bool rateClicked = false;

    struct Shared {
        // The start count as the menu manager read it last.
        int appStartedNumber = 0;
        // 1 once the player has rated or declined.
        int alreadyRated = 0;
    };
    static Shared& In(World& world) { return world.Slot<Shared>(); }

    // Lights the stars up to number, opens the store and closes the popup; once per popup, and
    // only once the grown-up check (when there is one) lets the store link through.
    void RateClicked(int number);
    // Marks the app as rated and closes the popup without opening the store.
    void NoThanks();
    // Asks the scene's menu manager to close the popup.
    void HideRateMenu(SceneObject* menu);
    // Plays "Open" on its own object.
    void ShowRateMenu();

private:
    // The star's effects, the rating stored first.
    void Rated(int number);
    Routine StarRoutine(int number);
    void MarkRated();
};
