/*
 * Builds the menu scene on one overlay canvas: the main menu, the rate and message popups, the
 * daily reward and the loading cover, in that order, so later ones lie over earlier ones. The
 * MenuManager is made before them, because the builders give it pointers to what it controls and
 * many buttons call it. Listeners hold their targets through Refs and look them up at each click.
 * Animations and builders find children by name paths such as "AnimationHolder/Body", so a renamed
 * object has to be renamed in those paths too.
 */
#include "scenes/MainScene.h"

#include "ads/BannerSafeArea.h"
#include "engine/core/World.h"
#include "engine/ui/Ui.h"
#include "menus/DailyRewards.h"
#include "menus/GlobalVariables.h"
#include "menus/KeepBelowBanner.h"
#include "menus/Menu.h"
#include "menus/MenuManager.h"
#include "menus/ParentsCorner.h"
#include "menus/Rate.h"
#include "scenes/PopupBuilding.h"
#include "scenes/PromotionCanvas.h"
#include "scenes/SceneBuilding.h"
#include "sound/SoundManager.h"

#include <string>

namespace {

const Color ink{0.15f, 0.25f, 0.45f, 1};
const Color softInk{0.3f, 0.4f, 0.58f, 1};
const Color dayLocked{0.55f, 0.6f, 0.7f, 0.7f};
// Daily-reward popup out of sight below the screen, for any screen shape.
constexpr float awayBelow = -2600;
// Serves both as the place where the title is built and as the end of the Open animation. With two
// different values the title would jump.
constexpr float titleY = 330;
// From the title's middle to the top of its words.
constexpr float titleReach = 125;

// Anchors from 0, 0 to 1, 1 with no offset and no extra size make the object cover its parent,
// whatever shape the screen has.
SceneObject& FullScreen(SceneObject& parent, std::string name) {
    return UiObject(parent, std::move(name), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
}

// A button that clicks and then calls the menu manager's handler.
template <class Handler>
Button& MenuButton(SceneObject& parent, std::string name, std::string_view sprite, Vec2 at, Vec2 size,
                   MenuManager& menus, Handler handler) {
    Button& button = AddButton(UiObject(parent, std::move(name), at, size), sprite);
    // One lookup covers both the sound and the handler, so a click after the manager is gone is
    // silent as well as without effect.
    button.AddListener([menusRef = Ref<MenuManager>(&menus), handler] {
        if (MenuManager* target = menusRef.Get()) {
            target->PlayButtonClickSound();
            (target->*handler)();
        }
    });
    return button;
}

// Bobs gently for ever, each at its own pace.
AnimatorState Bob(float period, float height) {
    // The first and last keys are equal, so the loop closes without a jump. The positions count
    // from 0, 0, so the object needs a parent that holds its place.
    return State("Bob", period,
                 {Track("", AnimatedProperty::Position,
                        {{0, {0, 0, 0, 0}}, {period / 2, {0, height, 0, 0}}, {period, {0, 0, 0, 0}}})},
                 true);
}

void AddFloatingBaloon(SceneObject& parent, std::string name, std::string_view sprite, Vec2 at, float scale,
                       float period) {
    // The holder stands at the given place and the balloon bobs around it. The name is copied here
    // and moved from only on the next line; the other way round, the holder would lose its name.
    SceneObject& holder = UiObject(parent, name + "Holder", at, {0, 0});
    SceneObject& baloon = UiObject(holder, std::move(name), {0, 0}, {150 * scale, 220 * scale});
    AddImage(baloon, sprite);
    auto& animator = baloon.AddComponent<Animator>();
    // The swing shrinks with the picture: at scale 0.9 the balloon rises 23.4 units.
    animator.states.push_back(Bob(period, 26 * scale));
    animator.defaultState = "Bob";
}

// The title drops in and the play button springs up each time the menu opens.
void AddMenuAnimator(SceneObject& menu) {
    auto& animator = menu.AddComponent<Animator>();
    // The title starts at 330 + 420 = 750, falls 14 past its place to 316 at 0.45 seconds, and
    // settles on 330. The play button stays at scale 0 until 0.3 seconds, swells to 1.12 and ends
    // at 1.
    animator.states.push_back(State(
        "Open", 0.6f,
        {Track("TitleArea/TitleHolder", AnimatedProperty::Position,
               {{0, {0, titleY + 420, 0, 0}}, {0.45f, {0, titleY - 14, 0, 0}}, {0.6f, {0, titleY, 0, 0}}}),
         Track("PlayButton", AnimatedProperty::Scale,
               {{0, {0, 0, 1, 0}},
                {0.3f, {0, 0, 1, 0}},
                {0.5f, {1.12f, 1.12f, 1, 0}},
                {0.6f, {1, 1, 1, 0}}})}));
    animator.transitions.push_back({"IsOpen", true, "Open"});
}

// Fills the menu from back to front: sky, sun, clouds and balloons, then title and buttons. At the
// end it gives the manager the menu and the sound button.
void BuildMainMenu(SceneObject& canvas, MenuManager& menus) {
    SceneObject& menu = FullScreen(canvas, "MainMenu");
    AddImage(menu, "Sky");
    AddImage(UiObject(menu, "Sun", {0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {210, -170}, {190, 190}), "Sun");
    AddImage(UiObject(menu, "CloudLeft", {-245, 470}, {200, 107}), "Cloud");
    AddImage(UiObject(menu, "CloudRight", {250, -330}, {220, 118}), "Cloud");
    AddFloatingBaloon(menu, "BaloonBlue", "BaloonBlue", {-250, 110}, 0.9f, 3.1f);
    AddFloatingBaloon(menu, "BaloonYellow", "BaloonYellow", {265, 150}, 0.8f, 2.6f);
    AddFloatingBaloon(menu, "BaloonGreen", "BaloonGreen", {-250, -330}, 0.7f, 2.9f);
    AddFloatingBaloon(menu, "BaloonPink", "BaloonPink", {255, -300}, 0.75f, 3.4f);

    // The title's words reach this far above the menu's middle; a banner across a wide, low
    // screen would cover them there, so the title steps down as far as it needs.
    SceneObject& titleArea = UiObject(menu, "TitleArea", {0, 0}, {0, 0});
    titleArea.AddComponent<KeepBelowBanner>().clearTop = titleY + titleReach;
    SceneObject& title = UiObject(titleArea, "TitleHolder", {0, titleY}, {640, 300});
    AddImage(UiObject(title, "Ribbon", {0, -70}, {600, 131}), "TitleRibbon");
    // The shadow comes before the title, so the title is drawn over it, and lies 4 to the right
    // and 6 lower.
    AddText(UiObject(title, "TitleShadow", {4, 44}, {680, 150}), "Balloon", 128,
            {0.05f, 0.15f, 0.35f, 0.35f});
    AddText(UiObject(title, "Title", {0, 50}, {680, 150}), "Balloon", 128, ink);
    AddText(UiObject(title, "Subtitle", {0, -66}, {560, 100}), "POP!", 84);

    MenuButton(menu, "PlayButton", "ButtonPlay", {0, -40}, {300, 300}, menus,
               &MenuManager::PlayButtonPressed);

    // Stretched along the bottom edge, 70 above it. The four buttons are 140 wide and 160 apart,
    // which leaves gaps of 20 and makes a row 620 wide.
    SceneObject& bar = UiObject(menu, "BottomBar", {0, 0}, {1, 0}, {0.5f, 0}, {0, 70}, {0, 150});
    Button& sound = MenuButton(bar, "SoundButton", "ButtonFaceSoundOn", {-240, 0}, {140, 140}, menus,
                               &MenuManager::ToggleSound);
    // The symbol is a child of its own on the button's face, and the manager gets the button's
    // object, through which it can reach both.
    AddImage(UiObject(sound.Object(), "Icon", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}), "IconSoundOn");
    MenuButton(bar, "RateButton", "ButtonRate", {-80, 0}, {140, 140}, menus, &MenuManager::RateButtonClicked);
    MenuButton(bar, "LeaderboardButton", "ButtonLeaderboard", {80, 0}, {140, 140}, menus,
               &MenuManager::ShowLeaderboard);
    MenuButton(bar, "PrivacyPolicyButton", "ButtonPrivacy", {240, 0}, {140, 140}, menus,
               &MenuManager::OpenPrivacyPolicyLink);

    AddMoreGamesButton(menu, {0, -318}).localScale = {0.8f, 0.8f, 1};

    // The way into the parents' corner: small, grey and in a corner, where a child's eye and
    // fingers seldom go; the grown-up check stands behind it anyway.
    Button& lock =
        AddButton(UiObject(menu, "ParentsCornerButton", {0, 1}, {0, 1}, {0.5f, 0.5f}, {62, -62}, {84, 84}),
                  "ButtonLock");
    lock.Object().AddComponent<BannerSafeArea>();
    // The listener copies this pointer, so the world must outlive the button. The parents' corner
    // is looked up at each tap, and without one the tap does nothing.
    World* in = &menu.GetWorld();
    lock.AddListener([in] {
        if (ParentsCorner* corner = in->FindObjectOfType<ParentsCorner>())
            corner->Open();
    });

    AddMenuAnimator(menu);
    menus.currentMenu = &menu.AddComponent<Menu>();
    menus.soundButton = &sound.Object();
}

// A popup over a dim backing that takes the touches meant for what lies under it; its panel is
// "AnimationHolder/Body".
SceneObject& Popup(SceneObject& parent, std::string name, std::string title, Vec2 size) {
    SceneObject& popup = FullScreen(parent, std::move(name));
    AddImage(popup, "White", {0, 0, 0, 0.5f}).raycastTarget = true;
    AddPopupAnimator(popup, "AnimationHolder");
    popup.AddComponent<Menu>();
    SceneObject& holder = UiObject(popup, "AnimationHolder", {0, 0}, size);
    SceneObject& body = FullScreen(holder, "Body");
    AddImage(body, "PopupPanel");
    // The fit is given Body, while the popup animator is given the holder around it, so the two
    // work on different objects.
    FitUnderBanner(body, size);
    AddText(UiObject(body, "Title", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -40}, {size.x - 60, 110}),
            std::move(title), 64, ink);
    popup.SetActive(false);
    return popup;
}

// A wide button with its words on it.
Button& PillButton(SceneObject& parent, std::string name, std::string_view sprite, std::string words,
                   Vec2 at) {
    Button& button = AddButton(UiObject(parent, std::move(name), at, {300, 112}), sprite);
    AddText(UiObject(button.Object(), "Label", {0, 6}, {280, 90}), std::move(words), 42);
    return button;
}

void BuildRatePopUp(SceneObject& popups, MenuManager& menus) {
    SceneObject& popup = Popup(popups, "PopUpRate", "Do you like it?", {620, 640});
    auto& rate = popup.AddComponent<Rate>();
    // The link is put together once, while the scene is built, so applicationID must have its
    // value by then. A later change to it does not reach this popup.
    rate.rateUrlAndroid = "https://play.google.com/store/apps/details?id=" +
                          GlobalVariables::In(popups.GetWorld()).applicationID;
    SceneObject& body = *popup.Find("AnimationHolder/Body");
    SceneObject& content = UiObject(body, "ContentHolder", {0, 20}, {560, 360});
    AddText(UiObject(content, "Message", {0, 110}, {540, 120}), "Tap a star to rate Balloon Pop!", 42,
            softInk);
    SceneObject& stars = UiObject(content, "StarsHolder", {0, -50}, {540, 110});
    Ref<Rate> rateRef(&rate);
    for (int i = 1; i <= 5; ++i) {
        const std::string n = std::to_string(i);
        // The stars stand at x -212, -106, 0, 106 and 212. Each is 100 wide, so 6 units lie
        // between neighbours.
        Button& star = AddButton(UiObject(stars, "StarBG" + n, {-212 + 106.0f * (i - 1), 0}, {100, 100}),
                                 "ButtonStarEmpty");
        // Each star is an empty one that takes the tap and a full one laid over it, switched off
        // at first. Both names end in the star's number, from 1 to 5.
        AddImage(UiObject(star.Object(), "Star" + n, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}),
                 "ButtonStar")
            .SetEnabled(false);
        // The number is captured by value, so each button reports its own star and not where the
        // loop ended.
        star.AddListener([rateRef, i] {
            if (Rate* target = rateRef.Get())
                target->RateClicked(i);
        });
    }
    Button& decline = PillButton(body, "NoThanksButton", "ButtonPillGrey", "No, thanks", {0, -210});
    // The two targets are checked apart: without the manager only the sound is missing, and the
    // rating popup still gets the answer.
    decline.AddListener([rateRef, menusRef = Ref<MenuManager>(&menus)] {
        if (MenuManager* target = menusRef.Get())
            target->PlayButtonClickSound();
        if (Rate* target = rateRef.Get())
            target->NoThanks();
    });
}

// One popup serves different messages: its title and text are left empty, and the manager gets
// pointers to both, along with the popup itself.
void BuildMessagePopUp(SceneObject& popups, MenuManager& menus) {
    SceneObject& popup = Popup(popups, "PopUpMessage", "", {600, 560});
    SceneObject& body = *popup.Find("AnimationHolder/Body");
    menus.popupMessageObject = &popup;
    // Popup puts a "Title" with a text on every body it makes, so neither step of this lookup
    // comes back null.
    menus.popupMessageHeaderText = body.Find("Title")->GetComponent<Text>();
    menus.popupMessageText = &AddText(UiObject(body, "MessageText", {0, 10}, {520, 240}), "", 42, softInk);
    Button& ok = PillButton(body, "OkButton", "ButtonPillGreen", "OK", {0, -190});
    ok.AddListener([menusRef = Ref<MenuManager>(&menus), popupRef = Ref<SceneObject>(&popup)] {
        if (MenuManager* target = menusRef.Get()) {
            target->PlayButtonClickSound();
            target->ClosePopUpMenu(popupRef.Get());
        }
    });
}

// Makes both directions of the daily reward's move. Arrival goes from -2600 to 0 while the dim
// backing rises from 0 to 0.5; departure swaps the ends of both. The tracks share their half
// second, so the two finish together.
AnimatorState Slide(std::string name, float from, float to, float dimFrom, float dimTo) {
    return State(
        std::move(name), 0.5f,
        {Track("AnimationHolder", AnimatedProperty::Position, {{0, {0, from, 0, 0}}, {0.5f, {0, to, 0, 0}}}),
         Track("AnimationHolder/Dim", AnimatedProperty::Color,
               {{0, {0, 0, 0, dimFrom}}, {0.5f, {0, 0, 0, dimTo}}})});
}

void AddDay(SceneObject& days, int day, Vec2 at) {
    const std::string n = std::to_string(day);
    SceneObject& card = UiObject(days, "Day" + n, at, {160, 187});
    AddImage(card, "DayCard");
    AddText(UiObject(card, "Label", {0, 58}, {150, 50}), "Day " + n, 36, ink);
    // Each coin starts in the locked tint, whichever day it stands for.
    AddImage(UiObject(card, "Image", {0, -8}, {70, 73}), "Coin", dayLocked);
    AddText(UiObject(card, "Amount", {0, -66}, {150, 44}), std::to_string(DailyRewards::CollectedAmount(day)),
            32, softInk);
    auto& animator = card.AddComponent<Animator>();
    // The pulse is added without being named as the default state, unlike the balloons' Bob.
    animator.states.push_back(
        State("DailyRewardDay", 1.0f,
              {Track("", AnimatedProperty::Scale,
                     {{0, {1, 1, 1, 0}}, {0.5f, {1.12f, 1.12f, 1, 0}}, {1, {1, 1, 1, 0}}})},
              true));
}

void BuildDailyReward(SceneObject& canvas) {
    SceneObject& popup = FullScreen(canvas, "DailyReward");
    auto& animator = popup.AddComponent<Animator>();
    animator.states.push_back(Slide("DailyRewardArrival", awayBelow, 0, 0, 0.5f));
    animator.states.push_back(Slide("DailyRewardDeparting", 0, awayBelow, 0.5f, 0));
    SceneObject& holder = FullScreen(popup, "AnimationHolder");
    // The popup is not set inactive but parked below the screen, at the height where arrival
    // starts and departure ends. The dim backing is inside the holder, so its touch area is out of
    // the way as well.
    holder.GetComponent<RectTransform>()->anchoredPosition = {0, awayBelow};
    AddImage(FullScreen(holder, "Dim"), "White", {0, 0, 0, 0}).raycastTarget = true;
    SceneObject& body = UiObject(holder, "Body", {0, 0}, {640, 840});
    AddImage(body, "PopupPanel");
    FitUnderBanner(body, {640, 840});
    AddText(UiObject(body, "Title", {0, 335}, {580, 100}), "Daily Reward", 66, ink);
    // Shown only when a streak starts again after a gap, in place of the usual line.
    SceneObject& dayOne = UiObject(body, "DayOne", {0, 262}, {580, 60});
    AddText(dayOne, "A new streak starts today!", 38, {0.9f, 0.35f, 0.2f, 0});
    AddText(FullScreen(dayOne, "Message"), "Come back every day!", 38, softInk);
    // The two colour tracks hold one value from start to end and so work as switches: while this
    // state plays, the line about a new streak is opaque and the usual message over it is clear.
    dayOne.AddComponent<Animator>().states.push_back(
        State("DailyRewardDay", 1.0f,
              {Track("", AnimatedProperty::Scale,
                     {{0, {1, 1, 1, 0}}, {0.5f, {1.08f, 1.08f, 1, 0}}, {1, {1, 1, 1, 0}}}),
               Track("", AnimatedProperty::Color, {{0, {0.9f, 0.35f, 0.2f, 1}}, {1, {0.9f, 0.35f, 0.2f, 1}}}),
               Track("Message", AnimatedProperty::Color, {{0, {0, 0, 0, 0}}, {1, {0, 0, 0, 0}}})},
              true));
    SceneObject& days = UiObject(body, "Days", {0, 30}, {560, 400});
    // Two rows of three, with the row from the whole division by 3 and the column from its
    // remainder. Day 1 lands at -180, 100, day 4 at -180, -100 and day 6 at 180, -100.
    for (int day = 1; day <= 6; ++day)
        AddDay(days, day,
               {-180 + 180.0f * ((day - 1) % 3), 100 - 200.0f * static_cast<float>((day - 1) / 3)});
    SceneObject& coins = UiObject(body, "CoinsHolder", {0, -220}, {300, 80});
    SceneObject& coinsAnimation = FullScreen(coins, "AnimationHolder");
    AddImage(UiObject(coinsAnimation, "Coin", {-90, 0}, {72, 75}), "Coin");
    Text& label = AddText(UiObject(coinsAnimation, "Text", {40, 0}, {200, 80}), "0", 60, ink);
    label.alignment = Text::Align::Left;

    Button& collect = PillButton(body, "CollectButton", "ButtonPillGreen", "Collect", {0, -325});
    auto& rewards = popup.AddComponent<DailyRewards>();
    collect.AddListener([&world = canvas.GetWorld(), rewardsRef = Ref<DailyRewards>(&rewards)] {
        // Played through the world and not the component, so the click is heard even if
        // DailyRewards is gone. The world is captured by reference and must outlive the button.
        SoundManager::PlaySound(world, "ButtonClick");
        if (DailyRewards* target = rewardsRef.Get()) {
            target->Collect();
            // The last day counts nothing, so nothing else sends the popup away.
            if (DailyRewards::In(world).LevelReward >= 6)
                target->HideAfterSixtDay();
        }
    });
}

void BuildLoadingHolder(SceneObject& canvas, MenuManager& menus) {
    SceneObject& holder = FullScreen(canvas, "LoadingHolder");
    // The group lets touches through, although the clear picture on the holder asks for them.
    // Without this the unseen cover would block the whole menu.
    holder.AddComponent<CanvasGroup>().blocksRaycasts = false;
    AddImage(holder, "White", {0, 0, 0, 0}).raycastTarget = true;
    SceneObject& loading = FullScreen(holder, "Loading");
    AddImage(loading, "Sky", {1, 1, 1, 0});
    AddText(UiObject(loading, "Label", {0, 0}, {600, 120}), "Loading...", 72, {1, 1, 1, 0});
    // Sky and label start with alpha 0 and fade in together over 0.4 seconds. The label needs its
    // own track, since the first one colours only the sky.
    loading.AddComponent<Animator>().states.push_back(
        State("LoadingArriving", 0.4f,
              {Track("", AnimatedProperty::Color, {{0, {1, 1, 1, 0}}, {0.4f, {1, 1, 1, 1}}}),
               Track("Label", AnimatedProperty::Color, {{0, {1, 1, 1, 0}}, {0.4f, {1, 1, 1, 1}}})}));
    // The fade runs on real time, so a stopped or slowed game clock does not hold it up.
    loading.GetComponent<Animator>()->unscaledTime = true;
    menus.loadingHolder = &holder;
}

} // namespace

void BuildMainScene(World& world) {
    world.BeginBuild();
    AddMainCamera(world);
    SceneObject& canvas = world.CreateObject("Canvas");
    auto& overlay = canvas.AddComponent<Canvas>();
    overlay.mode = CanvasMode::Overlay;
    // The menu laid out for a phone fits whole on a tablet or a square window too, its rows apart.
    overlay.screenMatchMode = Canvas::ScreenMatchMode::Expand;
    MenuManager& menus = canvas.AddComponent<MenuManager>();
    BuildMainMenu(canvas, menus);
    SceneObject& popups = FullScreen(canvas, "PopUps");
    BuildRatePopUp(popups, menus);
    BuildMessagePopUp(popups, menus);
    BuildDailyReward(canvas);
    // Built last on this canvas, so the loading cover lies over the menu, the popups and the daily
    // reward.
    BuildLoadingHolder(canvas, menus);
    BuildPromotionCanvas(world);
    world.EndBuild();
}
