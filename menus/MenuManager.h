#pragma once

#include "engine/assets/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/World.h"
#include "level/LevelPopups.h"
#include "sound/SoundSwitch.h"

#include <string>
#include <string_view>
#include <vector>

class CrosspromotionMenuManager;
class Menu;
class SceneObject;
class Text;

// The one menu manager of a menu scene, on "Canvas": shows and hides menus and popups through
// their Menu, keeps track of whether a popup is open, changes scenes (at once or behind the
// loading overlay), answers the back key and holds the handlers the scene's buttons call.
class MenuManager : public ComponentType<MenuManager, LevelPopups>, public SoundSwitch {
public:
    const char* TypeName() const override { return "MenuManager"; }
    void Describe(FieldWriter& w) const override;
    void Awake() override;
    void Start() override;
    void Update() override;

    // The full-screen menu shown now; the scene sets it to its first menu.
    Ref<Menu> currentMenu;
    // The popup shown last; the back key closes it.
    Ref<Menu> currentPopUpMenu;
    // Deactivated at start-up.
    std::vector<Ref<SceneObject>> disabledObjects;
    // "PopUps/PopUpRate", looked up at start-up in the main menu.
    Ref<SceneObject> ratePopUp;
    // A popup has been shown and has not finished closing.
    bool popupOpened = false;
    bool PopupOpened() const override { return popupOpened; }
    // The popup shown has been open for its full opening time.
    bool popupFullyOpened = false;
    // The sound switch button: an image of its own and a first child with an image.
    Ref<SceneObject> soundButton;
    // The loading overlay: an input-blocking group whose first child plays "LoadingArriving".
    Ref<SceneObject> loadingHolder;
    // The generic message popup and its two labels.
    Ref<SceneObject> popupMessageObject;
    Ref<Text> popupMessageHeaderText;
    Ref<Text> popupMessageText;
    // The promotion panels' manager on "CanvasPromotion" in "MainScene"; its exit buttons answer
    // the back key first.
    Ref<CrosspromotionMenuManager> cpmm;

    struct Shared {
        // Set at the end of the main menu's first start-up; stays set for the world.
        bool mainSceneLoaded = false;
    };
    static Shared& In(World& world) { return world.Slot<Shared>(); }
    // The menu manager on the scene's "Canvas", or null when there is none.
    static MenuManager* OnCanvas(World& world);

    // Opens the popup object (carrying a Menu) unless a popup is opening, open or closing.
    void ShowPopUpMenu(SceneObject* menu) override;
    // Starts hiding the popup object; it need not be the open one.
    void ClosePopUpMenu(SceneObject* menu) override;
    // Closes the current menu and opens this one in its place.
    void ShowMenu(SceneObject* menu);
    // Closes the menu without choosing another.
    void CloseMenu(SceneObject* menu);
    void ShowPopUpMessage(std::string_view messageTitleText, std::string_view messageText);
    // Sets the title of the message popup; shows nothing.
    void ShowPopUpMessageTitleText(std::string_view messageTitleText);
    void ShowPopUpMessageCustomMessageText(std::string_view messageText);
    void ShowPopUpDialog(std::string_view dialogTitleText, std::string_view dialogMessageText);
    void ShowPopUpDialogTitleText(std::string_view dialogTitleText);
    void ShowPopUpDialogCustomMessageText(std::string_view dialogMessageText);
    // Puts the switch's pictures on the sound button and its first child.
    void ShowSoundSwitch(const Sprite& background, const Sprite& icon) override;
    // Writes the message to the log only.
    void ShowMessage(std::string_view message);
    void EnableObject(SceneObject* gameObject);
    void DisableObject(SceneObject* gameObject);

    // Loads the scene at the end of this frame; an empty or unknown name logs and loads nothing.
    void LoadScene(std::string_view levelName);
    // The same with a background load.
    void LoadSceneAsync(std::string_view levelName);
    void OpenLevelScene(std::string_view levelName);
    // Covers the screen with the loading overlay, then loads the scene 2 s later.
    void LoadSceneWithLoading(std::string_view sceneName);

    // Button handlers.
    void PlayButtonPressed();
    void HomeButtonPressed();
    void NextPatientPressed();
    void RateButtonClicked();
    void OpenPrivacyPolicyLink();
    void ShowLeaderboard();
    void ToggleSound();
    void PlayButtonClickSound();
    // Interstitials belong to the ads layer here; these hooks do nothing.
    void ShowStartInterstitial();
    void ShowExitInterstitial();

private:
    Routine PopUpOpeningWait();
    Routine HidePopUpMenu(Ref<SceneObject> menu);
    // The end of a popup's hiding: the popup state is free and the popup gone.
    void FinishHiding(SceneObject* menu);
    // A back key taken while the level could not pause yet pauses it on the first frame it runs.
    void PauseWhenRunning();
    bool pauseWhenRunning = false;
    Routine LoadingRoutine(std::string sceneName);
    // Whether the table holds the scene; otherwise logs why nothing loads.
    bool SceneExists(std::string_view name);
    void ShowRatePopUpOrPromotion();
    void WirePromotion();
    void AnswerBackKey();
    // The back key over the daily reward collects it, over the start-up rate popup leaves it
    // unanswered; false when neither is up.
    bool CloseStartUpPopup();
    // Opens the address once the grown-up check (when there is one) lets it through.
    void OpenAfterGate(const std::string& url);
};
