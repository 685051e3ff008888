/*
 * Describes the best-scores popup as a template, whose lambda builds the whole tree under the
 * object it is given. The rows and the view for an empty board are both built, and both are handed
 * to the LeaderboardPopUp component; the row texts start blank. The close button and the dim
 * backing share one click handler that ends in the component's Close.
 */
#include "scenes/LeaderboardPopUp.h"

#include "engine/core/World.h"
#include "engine/ui/Ui.h"
#include "menus/LeaderboardPopUp.h"
#include "menus/Menu.h"
#include "scenes/PopupBuilding.h"
#include "scenes/SceneBuilding.h"
#include "sound/SoundManager.h"

#include <string>

namespace {

constexpr Color ink{0.15f, 0.25f, 0.45f, 1};
constexpr Color softInk{0.3f, 0.4f, 0.58f, 1};
constexpr int rowCount = 10;
constexpr float firstRowY = 215;
constexpr float rowStep = 62;

void CloseOnClick(Button& button, LeaderboardPopUp& board) {
    // The board is held through a Ref and looked up at each click, so a click after it is gone
    // plays the sound and closes nothing. The world is captured by reference and must outlive the
    // button.
    button.AddListener([&world = board.GetWorld(), boardRef = Ref<LeaderboardPopUp>(&board)] {
        SoundManager::PlaySound(world, "ButtonClick");
        if (LeaderboardPopUp* target = boardRef.Get())
            target->Close();
    });
}

SceneObject& Row(SceneObject& body, int index) {
    // Rows go down from firstRowY: index 0 is "Row1" at 215, and index 9 is "Row10" at 215 - 62 *
    // 9 = -343. Each is 56 high, which leaves a gap of 6 to the next.
    SceneObject& row = UiObject(body, "Row" + std::to_string(index + 1),
                                {0, firstRowY - rowStep * static_cast<float>(index)}, {560, rowStep - 6});
    // Even indexes get the stronger tint, so the rows look striped.
    AddImage(row, "White", {0.24f, 0.65f, 1, index % 2 == 0 ? 0.12f : 0.05f});
    Text& rank = AddText(UiObject(row, "Rank", {-235, 0}, {70, 52}), "", 32, softInk);
    rank.alignment = Text::Align::Right;
    AddImage(UiObject(row, "NewBest", {-160, 2}, {50, 50}), "ButtonStar");
    Text& score = AddText(UiObject(row, "Score", {5, 0}, {230, 56}), "", 52, ink);
    score.alignment = Text::Align::Right;
    AddText(UiObject(row, "Date", {190, -4}, {150, 40}), "", 26, softInk);
    return row;
}

// Before the first game: balloons rising from a cloud, where the scores will be, and a line
// that tells a parent why the board is empty.
SceneObject& EmptyBoard(SceneObject& body) {
    SceneObject& empty = UiObject(body, "EmptyBoard", {0, -40}, {560, 560});
    const struct {
        const char* sprite;
        Vec2 at;
        float period;
    } baloons[] = {
        {"BaloonYellow", {-110, 90}, 2.7f}, {"BaloonRed", {0, 130}, 3.1f}, {"BaloonBlue", {110, 80}, 2.9f}};
    for (const auto& b : baloons) {
        // The holder carries the place, because the Bob track writes the balloon's own position
        // and starts it from 0, 0. The periods differ, so the three balloons drift out of step.
        SceneObject& holder = UiObject(empty, std::string(b.sprite) + "Holder", b.at, {0, 0});
        SceneObject& baloon = UiObject(holder, b.sprite, {0, 0}, {120, 180});
        AddImage(baloon, b.sprite);
        auto& animator = baloon.AddComponent<Animator>();
        animator.states.push_back(
            State("Bob", b.period,
                  {Track("", AnimatedProperty::Position,
                         {{0, {0, 0, 0, 0}}, {b.period / 2, {0, 22, 0, 0}}, {b.period, {0, 0, 0, 0}}})},
                  true));
        animator.defaultState = "Bob";
    }
    AddImage(UiObject(empty, "Cloud", {0, -30}, {360, 192}), "Cloud");
    AddText(UiObject(empty, "Message", {0, -200}, {520, 100}), "No games yet: the best scores will show here",
            32, softInk);
    return empty;
}

} // namespace

Template LeaderboardPopUpTemplate() {
    return Template{
        "PopUpLeaderboard", 0, [](SceneObject& popUp) {
            popUp.AddComponent<RectTransform>().Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
            // The dim backing takes the touches meant for the menu, and a tap on it closes.
            AddImage(popUp, "White", {0, 0, 0, 0.5f}).raycastTarget = true;
            Button& backing = popUp.AddComponent<Button>();
            AddPopupAnimator(popUp, "AnimationHolder");
            popUp.AddComponent<Menu>();
            auto& board = popUp.AddComponent<LeaderboardPopUp>();
            SceneObject& holder = UiObject(popUp, "AnimationHolder", {0, 0}, {640, 800});
            SceneObject& body = UiObject(holder, "Body", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
            // The panel keeps taps on it from reaching the backing.
            AddImage(body, "PopupPanel").raycastTarget = true;
            // With the × that stands out of its corner.
            FitUnderBanner(body, {640, 850});
            AddImage(UiObject(body, "Trophy", {0, 320}, {130, 130}), "Trophy");
            // Rows are pushed from the top down, so board.rows[i] is the row named "Row" plus i +
            // 1.
            for (int i = 0; i < rowCount; ++i)
                board.rows.push_back(&Row(body, i));
            board.emptyBoard = &EmptyBoard(body);
            Button& close =
                AddButton(UiObject(body, "CloseButton", {1, 1}, {1, 1}, {0.5f, 0.5f}, {-40, -40}, {130, 130}),
                          "ButtonClose");
            CloseOnClick(close, board);
            CloseOnClick(backing, board);
            // It shows when the menu manager opens it.
            popUp.SetActive(false);
        }};
}
