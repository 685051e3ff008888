/*
 * Ties a menu button to the offer wall and keeps a copied app list for its icon. Start copies the
 * apps, connects the first child's button and finds the menu manager and the panel; the show and
 * close methods then hand that panel to the manager. The object deactivates itself when promotion
 * is off, or when the canvas or the offer wall is absent.
 */
#include "promotion/CrosspromotionMoreGames.h"

#include "engine/core/FieldWriter.h"
#include "engine/core/World.h"
#include "engine/ui/Ui.h"
#include "promotion/CrosspromotionMenuManager.h"
#include "promotion/StoreLink.h"

void CrosspromotionMoreGames::Describe(FieldWriter& w) const {
    w.Field("numberOfApps", numberOfApps);
    w.Field("currentAppIndex", currentAppIndex);
    w.Field("offerwall", offerwall.Get());
    w.Names("apps", AppNames(apps));
    w.Field("Icon", Icon);
    w.Field("promoCanvas", promoCanvas);
}

void CrosspromotionMoreGames::Start() {
    World& world = GetWorld();
    const bool on = PromotionAccess::PromotionOn(world);
    if (on)
        PromotionAccess::LoadIfNeeded(world);
    if (on) {
        apps = PromotionAccess::PlatformApps(world);
        numberOfApps = static_cast<int>(apps.size());
        if (SceneObject* first = Object().GetChild(0))
            if (auto* button = first->GetComponent<Button>())
                listener = button->AddListener([this] { ShowPromotionOfferwall(); });
    } else {
        Object().SetActive(false);
    }
    SceneObject* canvas = world.Find("CanvasPromotion");
    if (!canvas) {
        // The message says that the scene has no object named CanvasPromotion.
        world.log.Error("Crosspromotion error. Ne postoji na sceni objekat koji se zove CanvasPromotion");
        Object().SetActive(false);
        return;
    }
    promoCanvas = canvas->GetComponent<CrosspromotionMenuManager>();
    if (!promoCanvas)
        world.log.Error("Crosspromotion error. Objekat sa imenom CanvasPromotion nema na sebi "
                        "CrosspromotionMenuManager komponentu");
    offerwall = canvas->Find("CrossPromotionOfferwall");
    if (!offerwall)
        Object().SetActive(false);
}

void CrosspromotionMoreGames::OnDestroy() {
    // Start kept only the listener's id, so the child and its button are looked up again here.
    if (SceneObject* first = Object().GetChild(0))
        if (auto* button = first->GetComponent<Button>())
            button->RemoveListener(listener);
}

void CrosspromotionMoreGames::ShowPromotionOfferwall() {
    // Promotion is tested again at the click, and both references are null if Start did not find
    // their objects.
    if (PromotionAccess::PromotionOn(GetWorld()) && promoCanvas && offerwall)
        promoCanvas->ShowMenu(offerwall.Get());
}

void CrosspromotionMoreGames::ClosePromotionOfferwall() {
    if (promoCanvas && offerwall)
        promoCanvas->CloseMenu(offerwall.Get());
}

void CrosspromotionMoreGames::ChangeMoreGamesIcon() {
    // Also covers a call before Start has filled apps, when even index 0 would be out of range.
    if (numberOfApps <= 0)
        return;
    if (currentAppIndex > numberOfApps - 1 || currentAppIndex <= 0)
        currentAppIndex = 0;
    else
        ++currentAppIndex;
    if (currentAppIndex > numberOfApps - 1)
        currentAppIndex = 0;
    // The index now lies between 0 and numberOfApps - 1, which fits apps because Start set the
    // count from its size.
    if (RawImage* icon = Icon.Get())
        icon->texture = apps[static_cast<size_t>(currentAppIndex)].appIcon;
}
