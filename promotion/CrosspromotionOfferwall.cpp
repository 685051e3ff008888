/*
 * Builds the offer wall from the catalogue and steps a featured app through it. Start drops the
 * running app from its copy of the list, splits the rest over two rows of instantiated items,
 * sizes the rows and features one app. NextApp moves the index and calls ChangePromoApp, which
 * stores the bundle that OpenPromoApp later sends to the store. These steps share apps,
 * numberOfApps and currentFeaturedIndex, which have to stay in agreement. Opening and closing the
 * panel is left to the menu manager on the parent object.
 */
#include "promotion/CrosspromotionOfferwall.h"

#include "engine/core/FieldWriter.h"
#include "engine/core/World.h"
#include "engine/ui/Ui.h"
#include "promotion/Crosspromotion.h"
#include "promotion/CrosspromotionMenuManager.h"
#include "promotion/CrosspromotionOfferwallApp.h"
#include "promotion/StoreLink.h"

namespace {
constexpr Color gray{0.5f, 0.5f, 0.5f, 1};
} // namespace

void CrosspromotionOfferwall::Describe(FieldWriter& w) const {
    w.Field("bundle", bundle);
    w.Field("currentFeaturedIndex", currentFeaturedIndex);
    w.Field("numberOfApps", numberOfApps);
    w.Field("firstRowNumberOfApps", firstRowNumberOfApps);
    w.Field("secondRowNumberOfApps", secondRowNumberOfApps);
    w.Field("ContentUp", ContentUp);
    w.Field("ContentDown", ContentDown);
    w.Field("Next", Next);
    w.Field("Previous", Previous);
    w.Field("PromoApp", PromoApp);
    w.Field("ExitOfferwall", ExitOfferwall);
    w.Field("appPrefab", appPrefab);
    w.Field("cover", cover);
    w.Field("appName", appName);
    w.Field("appIcon", appIcon);
    w.Field("referral", referral);
    w.Names("apps", AppNames(apps));
}

void CrosspromotionOfferwall::Start() {
    World& world = GetWorld();
    PromotionAccess::LoadIfNeeded(world);
    // With promotion off, no button is wired and no item is built.
    if (!PromotionAccess::PromotionOn(world))
        return;
    referral = referral + Crosspromotion::In(world).appID + "&utm_medium=OfferwallPromoApp";
    // Keeps each button together with its listener id, so that OnDestroy can undo every
    // connection; a missing button is skipped.
    auto wire = [this](Button* button, std::function<void()> fn) {
        if (button)
            wired.push_back({button, button->AddListener(std::move(fn))});
    };
    wire(PromoApp.Get(), [this] { OpenPromoApp(); });
    apps = PromotionAccess::PlatformApps(world);
    // Runs from the back, so an erase shifts only entries already checked. The test sits before
    // the decrement because the index is unsigned and cannot go below 0.
    for (size_t i = apps.size(); i-- > 0;)
        if (apps[i].appBundle == Crosspromotion::In(world).appID)
            apps.erase(apps.begin() + static_cast<long>(i));
    const int n = static_cast<int>(apps.size());
    numberOfApps = n;
    // An odd app goes to the second row: 5 apps give 2 above, apps[0] and apps[1], and 3 below,
    // starting at apps[2].
    firstRowNumberOfApps = n / 2;
    secondRowNumberOfApps = n - n / 2;
    if (RectTransform* up = ContentUp.Get())
        for (int i = 0; i < firstRowNumberOfApps; ++i)
            MakeItem(apps[static_cast<size_t>(i)], *up);
    if (RectTransform* down = ContentDown.Get())
        for (int j = 0; j < secondRowNumberOfApps; ++j)
            MakeItem(apps[static_cast<size_t>(firstRowNumberOfApps + j)], *down);
    PlaceRow(ContentUp.Get(), firstRowNumberOfApps);
    PlaceRow(ContentDown.Get(), secondRowNumberOfApps);
    // Wired before the return for an empty list, so the panel can still be closed when there is
    // nothing to feature.
    wire(ExitOfferwall.Get(), [this] { ClosePromotionOfferwall(); });
    wire(Next.Get(), [this] { NextApp(true); });
    wire(Previous.Get(), [this] { NextApp(false); });
    if (n == 0) {
        // Nothing to feature: an empty featured area and stepping buttons that do nothing.
        SetButton(Previous.Get(), false);
        SetButton(Next.Get(), false);
        return;
    }
    // ChangePromoApp ignores an index out of range and would leave the featured area unfilled, so
    // such a start value becomes 0.
    if (currentFeaturedIndex > n - 1 || currentFeaturedIndex < 0)
        currentFeaturedIndex = 0;
    ChangePromoApp(currentFeaturedIndex);
    if (currentFeaturedIndex == 0)
        SetButton(Previous.Get(), false);
    else if (currentFeaturedIndex == n - 1)
        SetButton(Next.Get(), false);
}

void CrosspromotionOfferwall::OnDestroy() {
    // The callbacks capture this and must not outlive the wall.
    for (const Wired& w : wired)
        if (Button* button = w.button.Get())
            button->RemoveListener(w.id);
    wired.clear();
}

void CrosspromotionOfferwall::MakeItem(const AppPromotion& app, RectTransform& content) {
    if (!appPrefab)
        return;
    SceneObject& item = GetWorld().Instantiate(appPrefab, {}, 0, &content.Object());
    item.localScale = {1, 1, 1};
    item.localRotation = 0;
    item.name = app.appName;
    if (SceneObject* icon = item.Find("Icon"))
        if (auto* raw = icon->GetComponent<RawImage>())
            raw->texture = app.appIcon;
    if (auto* entry = item.GetComponent<CrosspromotionOfferwallApp>()) {
        // The item reads its bundle when clicked, so setting it after Instantiate is early enough.
        entry->SetBundle(app.appBundle);
        if (Text* label = entry->appName.Get())
            label->text = app.appName;
    }
}

void CrosspromotionOfferwall::PlaceRow(RectTransform* content, int count) {
    if (!content)
        return;
    // The row is as wide as its items and is shifted by half of that: 3 items give a width of 1095
    // and an x of 547.5. An empty row gets 0 for both.
    content->anchoredPosition = {static_cast<float>(count) * itemWidth / 2, 0};
    content->sizeDelta.x = static_cast<float>(count) * itemWidth;
}

void CrosspromotionOfferwall::SetButton(Button* button, bool enabled) {
    if (!button)
        return;
    // The tint is set by hand along with the flag, so both have to change together here.
    button->interactable = enabled;
    if (auto* image = button->Object().GetComponent<Image>())
        image->color = enabled ? Color::White() : gray;
}

void CrosspromotionOfferwall::ChangePromoApp(int index) {
    // Returns before anything is written, so picture, name, icon and bundle keep describing the
    // same app.
    if (index < 0 || index >= static_cast<int>(apps.size()))
        return;
    const AppPromotion& app = apps[static_cast<size_t>(index)];
    if (RawImage* picture = cover.Get())
        picture->texture = app.appInterstitialLandscape;
    if (Text* label = appName.Get())
        label->text = app.appName;
    if (RawImage* icon = appIcon.Get())
        icon->texture = app.appIcon;
    bundle = app.appBundle;
}

void CrosspromotionOfferwall::NextApp(bool forward) {
    if (numberOfApps <= 0)
        return;
    const int last = numberOfApps - 1;
    if (forward) {
        // The increment comes first, so the new index is the one shown; at the last app there is
        // no step.
        if (currentFeaturedIndex < last)
            ChangePromoApp(++currentFeaturedIndex);
        if (currentFeaturedIndex == 1)
            SetButton(Previous.Get(), true);
        else if (currentFeaturedIndex == last)
            SetButton(Next.Get(), false);
    } else {
        // Tested before the step, since afterwards the index no longer equals last and Next would
        // stay disabled.
        if (currentFeaturedIndex == last)
            SetButton(Next.Get(), true);
        if (currentFeaturedIndex - 1 >= 0)
            ChangePromoApp(--currentFeaturedIndex);
        if (currentFeaturedIndex == 0)
            SetButton(Previous.Get(), false);
    }
}

void CrosspromotionOfferwall::ShowPromotionOfferwall() {
    if (!PromotionAccess::PromotionOn(GetWorld()))
        return;
    SceneObject* parent = Object().Parent();
    if (auto* manager = parent ? parent->GetComponent<CrosspromotionMenuManager>() : nullptr)
        manager->ShowMenu(&Object());
}

void CrosspromotionOfferwall::ClosePromotionOfferwall() {
    SceneObject* parent = Object().Parent();
    if (auto* manager = parent ? parent->GetComponent<CrosspromotionMenuManager>() : nullptr)
        manager->CloseMenu(&Object());
}

void CrosspromotionOfferwall::OpenPromoApp() {
    // The bundle stays empty when there was no app to feature, and a click then does nothing.
    if (!bundle.empty())
        PromotionAccess::OpenStorePage(GetWorld(), bundle, referral);
}
