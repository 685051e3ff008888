/*
 * Runs a scene's menus, popups and scene changes from one component. Start prepares the first menu
 * and, in the main scene, a rate popup or a promotion; after that button handlers and the back key
 * drive it. Showing a popup sets popupOpened at once and popupFullyOpened after a wait, and both
 * must be clear before ShowPopUpMenu accepts another. Closing runs as a timed routine that ends in
 * FinishHiding, which clears them. In the level scene, pausing and continuing are left to
 * LevelManager.
 */
#include "menus/MenuManager.h"

#include "ads/AdsManager.h"
#include "engine/animation/Animator.h"
#include "engine/core/FieldWriter.h"
#include "engine/core/World.h"
#include "engine/ui/Ui.h"
#include "level/LevelManager.h"
#include "menus/DailyRewards.h"
#include "menus/GlobalVariables.h"
#include "menus/Menu.h"
#include "menus/Rate.h"
#include "promotion/CrosspromotionInterstital.h"
#include "promotion/CrosspromotionMenuManager.h"
#include "sound/SoundManager.h"

namespace {
// The back key compares these two with the active scene's index, so they must follow any change in
// the order of the scenes.
constexpr int mainSceneIndex = 2;
constexpr int levelSceneIndex = 3;
constexpr int rateEveryStarts = 6;
constexpr float popupOpeningSeconds = 1.2f;
constexpr float pausePopupClosingSeconds = 0.17f;
constexpr float popupClosingSeconds = 1.2f;
constexpr float loadingSeconds = 2.0f;

std::string TextForm(const SceneObject& object) {
    return object.name + " (SceneObject)";
}

} // namespace

MenuManager* MenuManager::OnCanvas(World& world) {
    SceneObject* canvas = world.Find("Canvas");
    return canvas ? canvas->GetComponent<MenuManager>() : nullptr;
}

void MenuManager::Describe(FieldWriter& w) const {
    w.Field("currentMenu", currentMenu);
    w.Field("currentPopUpMenu", currentPopUpMenu);
    w.Field("disabledObjects", disabledObjects);
    w.Field("ratePopUp", ratePopUp);
    w.Field("popupOpened", popupOpened);
    w.Field("popupFullyOpened", popupFullyOpened);
    w.Field("soundButton", soundButton);
    w.Field("loadingHolder", loadingHolder);
    w.Field("popupMessageObject", popupMessageObject);
    w.Field("popupMessageHeaderText", popupMessageHeaderText);
    w.Field("popupMessageText", popupMessageText);
    w.Field("cpmm", cpmm);
}

void MenuManager::Awake() {
    SoundManager* sound = SoundManager::Instance(GetWorld());
    if (!sound)
        return;
    sound->AttachSwitch(*this, *this);
    // Only the off state changes the button's pictures here.
    if (SoundManager::In(GetWorld()).soundOn == 0)
        ShowSoundSwitch(sound->musicOffImageHolder, sound->musicOffSprite);
}

void MenuManager::ShowSoundSwitch(const Sprite& background, const Sprite& icon) {
    SceneObject* button = soundButton.Get();
    if (!button)
        return;
    if (auto* image = button->GetComponent<Image>())
        image->sprite = background;
    if (SceneObject* first = button->GetChild(0))
        if (auto* image = first->GetComponent<Image>())
            image->sprite = icon;
}

void MenuManager::Start() {
    World& world = GetWorld();
    const bool inMainScene = world.scenes.ActiveName() == "MainScene";
    if (inMainScene) {
        ratePopUp = world.Find("PopUps/PopUpRate");
        WirePromotion();
    }
    // Runs before the first menu is shown, so a menu that is also in this list still ends up
    // active.
    for (auto& object : disabledObjects)
        if (SceneObject* o = object.Get())
            o->SetActive(false);
    if (world.scenes.ActiveName() != "MapScene" && currentMenu)
        ShowMenu(&currentMenu->Object());
    if (inMainScene) {
        ShowRatePopUpOrPromotion();
        // Set after the call above: on the first start-up that call still reads false and leaves
        // the promotion out, and on later visits to the main scene it reads true and may show it.
        In(world).mainSceneLoaded = true;
    }
    // A rate popup shown just now counts as no popup open.
    popupOpened = false;
    popupFullyOpened = false;
}

// The banner steps aside for the offer wall and comes back when a promotion panel closes.
void MenuManager::WirePromotion() {
    World& world = GetWorld();
    SceneObject* canvas = world.Find("CanvasPromotion");
    cpmm = canvas ? canvas->GetComponent<CrosspromotionMenuManager>() : nullptr;
    // The listeners hold the world, not this manager, and look up the ads manager on each click,
    // so it need not exist yet when the buttons are wired.
    World* in = &world;
    if (SceneObject* moreGames = world.Find("ButtonScriptMoreGames"))
        if (auto* button = moreGames->GetComponent<Button>())
            button->AddListener([in] {
                if (AdsManager* ads = AdsManager::Instance(*in))
                    ads->HideBanner(true);
            });
    if (!cpmm)
        return;
    for (const Ref<Button>& exit : {cpmm->exitOfferwall, cpmm->exitInterstitial})
        if (Button* button = exit.Get())
            button->AddListener([in] {
                if (AdsManager* ads = AdsManager::Instance(*in))
                    ads->ShowBanner(true);
            });
}

void MenuManager::ShowRatePopUpOrPromotion() {
    Settings& settings = GetWorld().settings;
    Rate::Shared& rate = Rate::In(GetWorld());
    rate.alreadyRated = settings.HasKey("alreadyRated") ? settings.GetInt("alreadyRated") : 0;
    if (rate.alreadyRated == 0) {
        rate.appStartedNumber = settings.GetInt("appStartedNumber", 0);
        GetWorld().log.Info("appStartedNumber " + std::to_string(rate.appStartedNumber));
        // A stored count of 5 goes on to the promotion check; 6 or more shows the rate popup
        // instead, never both. The count is reset and saved before the popup is shown, so quitting
        // while it is up still starts a new count.
        if (rate.appStartedNumber >= rateEveryStarts) {
            rate.appStartedNumber = 0;
            settings.SetInt("appStartedNumber", 0);
            settings.Save();
            ShowPopUpMenu(ratePopUp.Get());
            return;
        }
    }
    if (!In(GetWorld()).mainSceneLoaded)
        return;
    AdsManager* ads = AdsManager::Instance(GetWorld());
    if (ads)
        ads->HideBanner(false);
    // Whether the promotion opened is read afterwards from its object being active in the
    // hierarchy; that decides if the banner hidden above has to return here.
    CrosspromotionInterstital* promotion = CrosspromotionInterstital::Instance(GetWorld());
    if (promotion)
        promotion->ShowPromotionInterstital();
    // Only an interstitial's close brings the banner back, so one that did not open must.
    if (ads && !(promotion && promotion->Object().ActiveInHierarchy()))
        ads->ShowBanner(false);
}

// On a frame with the back key a waiting pause is not tried first; AnswerBackKey decides alone.
// ParentalGate clears the key when it uses it, so a key that closed the gate does not arrive here.
void MenuManager::Update() {
    if (GetWorld().input.BackKeyDown())
        AnswerBackKey();
    else
        PauseWhenRunning();
}

// Tries the answers in a fixed order and lets one of them use the key: a visible promotion exit
// button, the start-up popups or quitting in the main scene, pausing the level, closing a fully
// opened popup outside the level, then the popups over the level. Outside the level a popup that
// is still opening swallows the key, because popupOpened is set and popupFullyOpened is not. With
// no popup open in a scene that is neither the main one nor the level, nothing happens.
void MenuManager::AnswerBackKey() {
    World& world = GetWorld();
    if (CrosspromotionMenuManager* promotion = cpmm.Get()) {
        for (const Ref<Button>& exit : {promotion->exitOfferwall, promotion->exitInterstitial})
            if (Button* button = exit.Get(); button && button->Object().ActiveInHierarchy()) {
                // Invoking the button runs its listeners as a tap would, including the one from
                // WirePromotion that brings the banner back.
                button->Invoke();
                return;
            }
    }
    const int index = world.scenes.ActiveIndex();
    if (index == mainSceneIndex && !popupOpened) {
        // The start-up popups count as none open, but a child's back key must not quit past them.
        if (!CloseStartUpPopup())
            world.SendApplicationQuit();
        return;
    }
    if (index == levelSceneIndex && !popupOpened) {
        if (LevelManager* level = LevelManager::Instance(world))
            level->PauseGame();
    } else if (popupOpened && popupFullyOpened && index != levelSceneIndex) {
        if (Menu* popup = currentPopUpMenu.Get())
            ClosePopUpMenu(&popup->Object());
    } else if (popupOpened && index == levelSceneIndex) {
        // Only the pause popup unpauses: behind the game-over popup unpausing would close a popup
        // that is not open and free the popup state.
        Menu* popup = currentPopUpMenu.Get();
        LevelManager* level = LevelManager::Instance(world);
        if (!level || !popup)
            return;
        if (&popup->Object() == level->pausePopup.Get()) {
            if (!LevelManager::In(world).gameOver)
                level->ContinueGame();
        } else if (!popup->IsOpen()) {
            // A popup on its way out (the game-over popup after a rewarded video) goes at once, and
            // the key pauses the game as soon as it runs again.
            StopRoutines("HidePopUpMenu");
            // The hiding routine has to be stopped before this. Left waiting, it would reach its
            // own FinishHiding later and clear the popup flags while the pause popup opened below
            // is still up.
            FinishHiding(&popup->Object());
            // FinishHiding has cleared popupOpened, so the call below can pause in this same
            // frame. If the game still counts as over, the request stays set and Update tries
            // again on later frames.
            pauseWhenRunning = true;
            PauseWhenRunning();
        }
    }
}

void MenuManager::PauseWhenRunning() {
    World& world = GetWorld();
    LevelManager* level = LevelManager::Instance(world);
    if (!pauseWhenRunning || !level)
        return;
    // The request is dropped when the game is already paused or a popup is open, kept while the
    // game is over, and otherwise used up by one pause. It is cleared before PauseGame, so one key
    // press pauses once.
    if (LevelManager::In(world).gamePaused || popupOpened) {
        pauseWhenRunning = false;
    } else if (!LevelManager::In(world).gameOver) {
        pauseWhenRunning = false;
        level->PauseGame();
    }
}

bool MenuManager::CloseStartUpPopup() {
    World& world = GetWorld();
    if (SceneObject* popup = world.Find("DailyReward")) {
        auto* animator = popup->GetComponent<Animator>();
        // The reward counts as being up only in this animator state; in any other the rate popup
        // is looked at next.
        if (animator && animator->CurrentState() == "DailyRewardArrival") {
            auto* rewards = popup->GetComponent<DailyRewards>();
            SceneObject* collect = world.Find("DailyReward/AnimationHolder/Body/CollectButton");
            // The key is used up even when there is nothing to collect, for example when
            // rewardCompleted is already set, so the caller does not go on to quit the app.
            if (Button* button = collect ? collect->GetComponent<Button>() : nullptr;
                button && rewards && !rewards->rewardCompleted)
                button->Invoke();
            return true;
        }
    }
    SceneObject* rate = ratePopUp.Get();
    Menu* rateMenu = rate && rate->ActiveInHierarchy() ? rate->GetComponent<Menu>() : nullptr;
    if (!rateMenu || !rateMenu->IsOpen())
        return false;
    // Works although Start cleared popupOpened after showing this popup, because ClosePopUpMenu
    // does not look at the flags.
    ClosePopUpMenu(rate);
    return true;
}

// A request made while another popup holds the state is dropped, not queued. The state is taken
// before the object is activated, so a further request made during activation is turned away too.
void MenuManager::ShowPopUpMenu(SceneObject* menu) {
    if (popupOpened || popupFullyOpened)
        return;
    if (!menu) {
        GetWorld().log.Warning("ShowPopUpMenu: no popup to show");
        return;
    }
    popupOpened = true;
    menu->SetActive(true);
    // The object needs a Menu: without one it is still shown and holds the popup state, but
    // currentPopUpMenu becomes null and the back key has nothing to close.
    currentPopUpMenu = menu->GetComponent<Menu>();
    if (currentPopUpMenu)
        currentPopUpMenu->SetIsOpen(true);
    SoundManager::PlaySound(GetWorld(), "PopupArrive");
    StartRoutine("PopUpOpeningWait", PopUpOpeningWait());
}

void MenuManager::ClosePopUpMenu(SceneObject* menu) {
    GetWorld().log.Info("ClosePopUpMenu");
    if (!menu)
        return;
    // The popup state stays taken until this routine finishes, so no new popup opens during the
    // closing animation. AnswerBackKey stops the routine by this same name; the two strings must
    // stay equal.
    StartRoutine("HidePopUpMenu", HidePopUpMenu(Ref<SceneObject>(menu)));
}

Routine MenuManager::PopUpOpeningWait() {
    co_await WaitForSeconds(popupOpeningSeconds);
    // Checked after the wait because the popup may have been closed meanwhile, or may be the
    // start-up rate popup, whose flag Start cleared.
    if (popupOpened)
        popupFullyOpened = true;
}

// Takes a Ref and tests it again after the wait, since the object can be gone by then. In that
// case null is passed on, so that the popup flags are still freed.
Routine MenuManager::HidePopUpMenu(Ref<SceneObject> menu) {
    if (Menu* popup = menu ? menu->GetComponent<Menu>() : nullptr)
        popup->SetIsOpen(false);
    // The object's name picks the wait: "PopUpPause" is hidden after 0.17 s, other popups after
    // 1.2 s. Renaming that object would give it the long wait.
    bool isPause = menu && menu->name == "PopUpPause";
    co_await WaitForSeconds(isPause ? pausePopupClosingSeconds : popupClosingSeconds);
    // A second tap on a closing popup starts a second close; the popup opened again since stays.
    if (Menu* popup = menu ? menu->GetComponent<Menu>() : nullptr; popup && popup->IsOpen())
        co_return;
    FinishHiding(menu.Get());
}

void MenuManager::FinishHiding(SceneObject* menu) {
    World& world = GetWorld();
    if (menu)
        world.log.Info(menu->name);
    // Freed even when the popup object is gone; otherwise ShowPopUpMenu would refuse further
    // popups in this scene.
    popupOpened = false;
    popupFullyOpened = false;
    if (world.scenes.ActiveName() == "HospitalSelect")
        if (SceneObject* back = world.Find("BackButton"))
            if (auto* button = back->GetComponent<Button>())
                button->SetEnabled(true);
    if (menu)
        menu->SetActive(false);
}

void MenuManager::ShowMenu(SceneObject* menu) {
    World& world = GetWorld();
    world.log.Info("ShowMwnu   " + (menu ? TextForm(*menu) : std::string("null")));
    // The old menu goes first, so passing the current menu restarts it: it is switched off, then
    // on again and opened. Start relies on this to show the first menu.
    if (Menu* current = currentMenu.Get()) {
        current->SetIsOpen(false);
        current->Object().SetActive(false);
    }
    // With null the old menu is closed, but currentMenu still refers to it.
    if (!menu)
        return;
    currentMenu = menu->GetComponent<Menu>();
    menu->SetActive(true);
    if (Menu* shown = currentMenu.Get())
        shown->SetIsOpen(true);
}

// Deactivates the object at once, with no wait for an animation, and leaves currentMenu as it was
// even when that is the menu being closed.
void MenuManager::CloseMenu(SceneObject* menu) {
    GetWorld().log.Info("CloseMenu");
    if (!menu)
        return;
    if (auto* shown = menu->GetComponent<Menu>())
        shown->SetIsOpen(false);
    menu->SetActive(false);
}

void MenuManager::ShowPopUpMessage(std::string_view messageTitleText, std::string_view messageText) {
    // The title goes first because setting the message text also opens the popup.
    ShowPopUpMessageTitleText(messageTitleText);
    ShowPopUpMessageCustomMessageText(messageText);
}

void MenuManager::ShowPopUpMessageTitleText(std::string_view messageTitleText) {
    if (Text* title = popupMessageHeaderText.Get())
        title->text = std::string(messageTitleText);
}

void MenuManager::ShowPopUpMessageCustomMessageText(std::string_view messageText) {
    if (Text* message = popupMessageText.Get())
        message->text = std::string(messageText);
    // If another popup is open this call is turned away, yet the new text has already been put on
    // the label.
    ShowPopUpMenu(popupMessageObject.Get());
}

// Dialogs have no popup of their own; they use the message popup and its labels.
void MenuManager::ShowPopUpDialog(std::string_view dialogTitleText, std::string_view dialogMessageText) {
    ShowPopUpMessage(dialogTitleText, dialogMessageText);
}

void MenuManager::ShowPopUpDialogTitleText(std::string_view dialogTitleText) {
    ShowPopUpMessageTitleText(dialogTitleText);
}

void MenuManager::ShowPopUpDialogCustomMessageText(std::string_view dialogMessageText) {
    ShowPopUpMessageCustomMessageText(dialogMessageText);
}

void MenuManager::ShowMessage(std::string_view message) {
    GetWorld().log.Info(message);
}

void MenuManager::EnableObject(SceneObject* gameObject) {
    if (gameObject && !gameObject->ActiveSelf())
        gameObject->SetActive(true);
}

void MenuManager::DisableObject(SceneObject* gameObject) {
    GetWorld().log.Info("Disable Object");
    if (gameObject && gameObject->ActiveSelf())
        gameObject->SetActive(false);
}

bool MenuManager::SceneExists(std::string_view name) {
    if (GetWorld().scenes.Lookup(name))
        return true;
    GetWorld().log.Warning("Can't load scene: no scene called " + std::string(name));
    return false;
}

void MenuManager::LoadScene(std::string_view levelName) {
    if (levelName.empty()) {
        GetWorld().log.Warning("Can't load scene: Level name to set");
        return;
    }
    if (SceneExists(levelName))
        GetWorld().scenes.LoadScene(levelName);
}

void MenuManager::LoadSceneAsync(std::string_view levelName) {
    if (levelName.empty()) {
        GetWorld().log.Warning("Can't load scene: Level name to set");
        return;
    }
    if (SceneExists(levelName))
        GetWorld().scenes.LoadSceneAsync(levelName);
}

// Unlike LoadScene, has no separate check for an empty name and leaves it to the lookup in
// SceneExists.
void MenuManager::OpenLevelScene(std::string_view levelName) {
    if (SceneExists(levelName))
        GetWorld().scenes.LoadScene(levelName);
}

void MenuManager::LoadSceneWithLoading(std::string_view sceneName) {
    // A scene that cannot load must not leave the overlay over a menu that still works.
    if (!loadingHolder || !SceneExists(sceneName))
        return;
    // The name is copied into a string because the routine reads it after the wait, when the
    // caller's view may no longer be valid.
    StartRoutine("LoadingRoutine", LoadingRoutine(std::string(sceneName)));
}

Routine MenuManager::LoadingRoutine(std::string sceneName) {
    // Blocks taps on what lies beneath from the start, so no other button can be pressed during
    // the two seconds before the scene changes.
    if (auto* group = loadingHolder->GetComponent<CanvasGroup>())
        group->blocksRaycasts = true;
    if (SceneObject* overlay = loadingHolder->GetChild(0))
        if (auto* animator = overlay->GetComponent<Animator>())
            animator->Play("LoadingArriving", 0, 0);
    // Real time: the level's home button is reached while its time stands.
    co_await WaitForRealSeconds(loadingSeconds);
    GetWorld().scenes.LoadScene(sceneName);
}

// Blocks further taps like LoadingRoutine does, but plays no overlay animation and asks for the
// scene without the two-second wait.
void MenuManager::PlayButtonPressed() {
    if (SceneObject* holder = loadingHolder.Get())
        if (auto* group = holder->GetComponent<CanvasGroup>())
            group->blocksRaycasts = true;
    OpenLevelScene("Level");
}

void MenuManager::HomeButtonPressed() {
    LoadSceneWithLoading("MainScene");
}

void MenuManager::NextPatientPressed() {
    LoadSceneWithLoading("CharacterSelect");
}

void MenuManager::RateButtonClicked() {
    OpenAfterGate("market://details?id=" + GlobalVariables::In(GetWorld()).applicationID);
}

void MenuManager::OpenPrivacyPolicyLink() {
    if (AdsManager* ads = AdsManager::Instance(GetWorld()))
        OpenAfterGate(ads->privacyPolicyLink);
}

void MenuManager::OpenAfterGate(const std::string& url) {
    System& system = GetWorld().system;
    // The link may open long after this method has returned, so the lambda keeps its own copy of
    // the address. The system is held by reference and must outlive the waiting action.
    system.BeforeLinkOut(url, [&system, url] { system.OpenUrl(url); });
}

void MenuManager::ShowLeaderboard() {
    // Does nothing when the shared object is not set.
    if (GlobalVariables* shared = GlobalVariables::In(GetWorld()).globalVariables.Get())
        shared->ShowLeaderboard();
}

void MenuManager::ToggleSound() {
    SoundManager::ToggleSound(GetWorld());
}

void MenuManager::PlayButtonClickSound() {
    SoundManager::PlaySound(GetWorld(), "ButtonClick");
}

void MenuManager::ShowStartInterstitial() {}

void MenuManager::ShowExitInterstitial() {}
