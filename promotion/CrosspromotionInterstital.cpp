/*
 * Shows one randomly drawn app on a full-screen panel and sends a click on its picture to the
 * store. Prepare copies the catalogue's apps, has SetApp draw the first one, completes the
 * referral and connects the two buttons; Start and ShowPromotionInterstital both call it, and it
 * does its work once. bundleID ties the steps together: SetApp writes it, and while it is empty
 * neither showing nor opening does anything. Closing draws again, so the app for the next showing
 * is ready in advance.
 */
#include "promotion/CrosspromotionInterstital.h"

#include "engine/core/FieldWriter.h"
#include "engine/core/World.h"
#include "engine/ui/Ui.h"
#include "promotion/Crosspromotion.h"
#include "promotion/CrosspromotionMenuManager.h"
#include "promotion/StoreLink.h"

void CrosspromotionInterstital::Describe(FieldWriter& w) const {
    w.Field("bundleID", bundleID);
    w.Field("numberOfApps", numberOfApps);
    w.Field("referral", referral);
    w.Field("cover", cover);
    w.Field("exitButton", exitButton);
    w.Names("apps", AppNames(apps));
}

CrosspromotionInterstital* CrosspromotionInterstital::Instance(World& world) {
    Ref<CrosspromotionInterstital>& known = In(world).instance;
    // The scene is searched only while no instance is known. A failed search leaves the slot null,
    // so the next call searches again.
    if (!known) {
        SceneObject* panel = world.Find("CanvasPromotion/CrosspromotionInterstital");
        known = panel ? panel->GetComponent<CrosspromotionInterstital>() : nullptr;
    }
    return known.Get();
}

void CrosspromotionInterstital::Awake() {
    In(GetWorld()).instance = this;
    PromotionAccess::LoadIfNeeded(GetWorld());
}

void CrosspromotionInterstital::Start() {
    Prepare();
}

// Done before the first frame, or earlier when the panel is shown before it ever was active.
void CrosspromotionInterstital::Prepare() {
    if (prepared)
        return;
    prepared = true;
    World& world = GetWorld();
    PromotionAccess::LoadIfNeeded(world);
    if (PromotionAccess::PromotionOn(world)) {
        apps = PromotionAccess::PlatformApps(world);
        numberOfApps = static_cast<int>(apps.size());
        SetApp();
    }
    // Appends to the field itself, so a second run would repeat the app ID and the medium; the
    // prepared flag rules that out.
    referral = referral + Crosspromotion::In(world).appID + "&utm_medium=Interstital";
    if (Button* button = cover ? cover->Object().GetComponent<Button>() : nullptr)
        coverListener = button->AddListener([this] { OpenApp(); });
    if (Button* exit = exitButton.Get())
        exitListener = exit->AddListener([this] { ClosePromotionInterstital(); });
}

void CrosspromotionInterstital::OnDestroy() {
    // Both callbacks capture this, so they have to be removed before the component goes away.
    if (Button* button = cover ? cover->Object().GetComponent<Button>() : nullptr)
        button->RemoveListener(coverListener);
    if (Button* exit = exitButton.Get())
        exit->RemoveListener(exitListener);
}

void CrosspromotionInterstital::SetApp() {
    std::vector<int> others;
    for (int i = 0; i < numberOfApps; ++i)
        if (apps[static_cast<size_t>(i)].appBundle != Crosspromotion::In(GetWorld()).appID)
            others.push_back(i);
    if (others.empty()) {
        bundleID.clear();
        if (RawImage* picture = cover.Get())
            picture->texture = {};
        GetWorld().log.Warning("Crosspromotion: the interstitial has no app to show but this one");
        return;
    }
    // The draw is a position in others, mapped back to apps: with three apps and the running one
    // at index 1, others is {0, 2} and a draw of 1 picks apps[2].
    const AppPromotion& app = apps[static_cast<size_t>(
        others[static_cast<size_t>(GetWorld().random.Range(0, static_cast<int>(others.size())))])];
    if (RawImage* picture = cover.Get())
        picture->texture = GetWorld().ScreenWidth() > GetWorld().ScreenHeight() ? app.appInterstitialLandscape
                                                                                : app.appInterstitialPortrait;
    bundleID = app.appBundle;
}

void CrosspromotionInterstital::ShowPromotionInterstital() {
    World& world = GetWorld();
    if (!PromotionAccess::PromotionOn(world))
        return;
    // Has to come before the bundleID test, because the first draw happens in here.
    Prepare();
    if (bundleID.empty())
        return;
    SceneObject* parent = Object().Parent();
    if (auto* manager = parent ? parent->GetComponent<CrosspromotionMenuManager>() : nullptr)
        manager->ShowMenu(&Object());
}

void CrosspromotionInterstital::ClosePromotionInterstital() {
    SceneObject* parent = Object().Parent();
    if (auto* manager = parent ? parent->GetComponent<CrosspromotionMenuManager>() : nullptr)
        manager->CloseMenu(&Object());
    // Comes after CloseMenu, which deactivates the panel, so the picture does not change in view.
    SetApp();
}

void CrosspromotionInterstital::OpenApp() {
    if (!bundleID.empty())
        PromotionAccess::OpenStorePage(GetWorld(), bundleID, referral);
}
