/*
 * Builds the promotion canvas with two full-screen panels, an interstitial and an offer wall, and
 * separately the button holder placed in other menus. Each panel gets a touch-blocking backing, an
 * animator and a menu component from the same helper, then its own view component, whose fields
 * are filled with the pictures, texts and buttons made here. The canvas builder finally passes
 * both panels and their exit buttons to the menu manager, so the panels must be complete before
 * that step.
 */
#include "scenes/PromotionCanvas.h"

#include "engine/animation/Animator.h"
#include "engine/core/World.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Ui.h"
#include "promotion/CrosspromotionInterstital.h"
#include "promotion/CrosspromotionMenu.h"
#include "promotion/CrosspromotionMenuManager.h"
#include "promotion/CrosspromotionMoreGames.h"
#include "promotion/CrosspromotionOfferwall.h"
#include "promotion/CrosspromotionOfferwallApp.h"
#include "scenes/SceneBuilding.h"

namespace {

constexpr Color ink{0.15f, 0.25f, 0.45f, 1};
constexpr float rowHeight = 285;

// Opens with a pop of its "Panel" child; closing hides the panel at once.
void AddPanelAnimator(SceneObject& panel) {
    auto& animator = panel.AddComponent<Animator>();
    animator.unscaledTime = true;
    animator.states.push_back(
        State("Open", 0.3f,
              {Track("Panel", AnimatedProperty::Scale,
                     {{0, {0.6f, 0.6f, 1, 0}}, {0.2f, {1.05f, 1.05f, 1, 0}}, {0.3f, {1, 1, 1, 0}}})}));
    // This state has no tracks, so it leaves the scale untouched; the first key of Open puts the
    // panel back to 0.6 the next time.
    animator.states.push_back(State("Close", 0.01f, {}));
    animator.transitions.push_back({"IsOpen", true, "Open"});
    animator.transitions.push_back({"IsOpen", false, "Close"});
}

// The animator's track finds its target by the name "Panel", so a caller must add a child of that
// name to what this returns; without it the opening pop has nothing to scale.
SceneObject& Panel(SceneObject& canvas, std::string name, Color backing) {
    SceneObject& panel = UiObject(canvas, std::move(name), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    // The backing takes the touches meant for the menu under the panel.
    AddImage(panel, "White", backing).raycastTarget = true;
    AddPanelAnimator(panel);
    panel.AddComponent<CrosspromotionMenu>();
    return panel;
}

// The pivot is the button's own top right corner, so the offset of -24 is the gap left between the
// button and the parent's top and right edges.
Button& CloseButton(SceneObject& parent) {
    return AddButton(UiObject(parent, "ExitButton", {1, 1}, {1, 1}, {1, 1}, {-24, -24}, {110, 110}),
                     "ButtonClose");
}

SceneObject& BuildInterstitial(SceneObject& canvas) {
    SceneObject& panel = Panel(canvas, "CrosspromotionInterstital", {0, 0, 0, 0.85f});
    auto& view = panel.AddComponent<CrosspromotionInterstital>();
    // The anchors alone set the size: a margin of 5% at each side and 6% above and below, so a
    // canvas 1000 units wide gives a frame of 900.
    SceneObject& frame =
        UiObject(panel, "Panel", {0.05f, 0.06f}, {0.95f, 0.94f}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    SceneObject& cover = UiObject(frame, "Cover", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    view.cover = &cover.AddComponent<RawImage>();
    cover.AddComponent<Button>();
    // Added after the cover, which fills the whole frame, so the button is drawn over it.
    view.exitButton = &CloseButton(frame);
    return panel;
}

// The item is 30 units narrower than its layout cell and 10 lower than its row, which leaves the
// gaps between neighbours. The lambda ties the entry component to the name text of the same item,
// so items don't share a label.
Template OfferwallItem() {
    return Template{"OfferwallApp", 0, [](SceneObject& item) {
                        item.AddComponent<RectTransform>().sizeDelta = {
                            CrosspromotionOfferwall::itemWidth - 30, rowHeight - 10};
                        AddImage(item, "PopupPanel").raycastTarget = true;
                        item.AddComponent<Button>();
                        SceneObject& icon = UiObject(item, "Icon", {0, 28}, {180, 180});
                        icon.AddComponent<RawImage>().raycastTarget = false;
                        auto& entry = item.AddComponent<CrosspromotionOfferwallApp>();
                        entry.appName = &AddText(UiObject(item, "AppName", {0, -98}, {320, 56}), "", 32, ink);
                    }};
}

// The view stretches across the panel's width, since its anchors run from 0 to 1 with no extra
// size. The content hangs on the view's left edge and starts with zero width; the layout group on
// it places items by cellWidth, and the returned rectangle is the parent for them.
RectTransform& Row(SceneObject& panel, const char* viewName, const char* contentName, float y) {
    SceneObject& view = UiObject(panel, viewName, {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, y}, {0, rowHeight});
    // The view's own graphic takes the presses that begin between items.
    AddImage(view, "White", {1, 1, 1, 0.25f}).raycastTarget = true;
    SceneObject& content =
        UiObject(view, contentName, {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, rowHeight});
    content.AddComponent<HorizontalLayoutGroup>().cellWidth = CrosspromotionOfferwall::itemWidth;
    auto& rect = *content.GetComponent<RectTransform>();
    view.AddComponent<ScrollRect>().content = &rect;
    return rect;
}

SceneObject& BuildOfferwall(SceneObject& canvas) {
    SceneObject& panel = Panel(canvas, "CrossPromotionOfferwall", {0.62f, 0.84f, 0.98f, 1});
    auto& wall = panel.AddComponent<CrosspromotionOfferwall>();
    SceneObject& top = UiObject(panel, "Panel", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    AddText(UiObject(top, "Title", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -40}, {520, 100}), "More games", 64,
            ink);
    wall.ExitOfferwall = &CloseButton(top);
    SceneObject& promo = UiObject(top, "PromoApp", {0, 310}, {600, 338});
    wall.cover = &promo.AddComponent<RawImage>();
    wall.PromoApp = &promo.AddComponent<Button>();
    wall.appIcon = &UiObject(top, "AppIcon", {-220, 70}, {110, 110}).AddComponent<RawImage>();
    wall.appIcon->raycastTarget = false;
    wall.appName = &AddText(UiObject(top, "AppName", {60, 70}, {420, 80}), "", 44, ink);
    wall.Previous = &AddButton(UiObject(top, "Previous", {-310, 310}, {90, 90}), "ButtonPlay");
    // Both arrows use the same picture, so half a turn makes this one point the opposite way to
    // Next.
    wall.Previous->Object().localRotation = 180;
    wall.Next = &AddButton(UiObject(top, "Next", {310, 310}, {90, 90}), "ButtonPlay");
    // The rows are centred 295 units apart and are 285 high, so 10 units stay free between them:
    // the upper one ends at -257.5 and the lower one begins at -267.5. A larger rowHeight needs
    // new positions here.
    wall.ContentUp = &Row(top, "RowUp", "ContentUp", -115);
    wall.ContentDown = &Row(top, "RowDown", "ContentDown", -410);
    wall.appPrefab = OfferwallItem();
    return panel;
}

} // namespace

SceneObject& BuildPromotionCanvas(World& world) {
    world.BeginBuild();
    SceneObject& canvas = world.CreateObject("CanvasPromotion");
    canvas.AddComponent<RectTransform>().Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto& promotionCanvas = canvas.AddComponent<Canvas>();
    promotionCanvas.mode = CanvasMode::Overlay;
    // Laid out for a phone, the wall and the interstitial fit whole on any screen shape, as the menu does.
    promotionCanvas.screenMatchMode = Canvas::ScreenMatchMode::Expand;
    // Below the 45 of the grown-up check's canvas, so that check appears over an open promotion.
    promotionCanvas.sortingOrder = 20;
    auto& manager = canvas.AddComponent<CrosspromotionMenuManager>();
    SceneObject& interstitial = BuildInterstitial(canvas);
    SceneObject& offerwall = BuildOfferwall(canvas);
    manager.disabledObjects = {&interstitial, &offerwall};
    manager.exitInterstitial = interstitial.GetComponent<CrosspromotionInterstital>()->exitButton;
    // The manager and the wall refer to the same button object, so replacing it in one place means
    // replacing it in the other.
    manager.exitOfferwall = offerwall.GetComponent<CrosspromotionOfferwall>()->ExitOfferwall;
    world.EndBuild();
    return canvas;
}

// The button stretches over its holder, so the holder's 190 by 190 alone sets the touch area. The
// component sits on the holder and not on the button, which leaves it in place if the button child
// is switched off.
SceneObject& AddMoreGamesButton(SceneObject& parent, Vec2 position) {
    SceneObject& holder = UiObject(parent, "MoreGames", position, {190, 190});
    holder.AddComponent<CrosspromotionMoreGames>();
    AddButton(UiObject(holder, "ButtonScriptMoreGames", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}),
              "ButtonMoreGames");
    return holder;
}
