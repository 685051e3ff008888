#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "promotion/CrossPromotionSetup.h"

#include <vector>

class CrosspromotionMenuManager;
class RawImage;
class SceneObject;

// The main menu's more-games button: its first child's button opens the offer wall on
// "CanvasPromotion"; with promotion off the button hides itself.
class CrosspromotionMoreGames : public ComponentType<CrosspromotionMoreGames> {
public:
    const char* TypeName() const override { return "CrosspromotionMoreGames"; }
    void Describe(FieldWriter& w) const override;
    void Start() override;
    void OnDestroy() override;

    std::vector<AppPromotion> apps;
    int numberOfApps = 0;
    Ref<RawImage> Icon;
    int currentAppIndex = -1;
    Ref<CrosspromotionMenuManager> promoCanvas;
    Ref<SceneObject> offerwall;

    void ShowPromotionOfferwall();
    void ClosePromotionOfferwall();
    // Moves the icon on to the next app by the index rule; nothing without apps.
    void ChangeMoreGamesIcon();

private:
    int listener = 0;
};
