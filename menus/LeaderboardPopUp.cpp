/*
 * Copies the stored best-scores board into a fixed set of row objects each time the popup is
 * enabled. Closing goes through the menu manager on the canvas, which also frees its popup state
 * once the popup is hidden.
 */
#include "menus/LeaderboardPopUp.h"

#include "engine/core/FieldWriter.h"
#include "engine/core/World.h"
#include "engine/ui/Ui.h"
#include "menus/BestScores.h"
#include "menus/MenuManager.h"

#include <string>

namespace {

void SetText(SceneObject& row, const char* child, std::string text) {
    if (SceneObject* label = row.Find(child))
        if (auto* t = label->GetComponent<Text>())
            t->text = std::move(text);
}

// "2026-12-25" as the digits a child sees: "25.12.".
std::string DayAndMonth(const std::string& date) {
    // Cuts at fixed positions, so the date needs its full year-month-day form; substr throws when
    // the start lies past the end of the string.
    return date.substr(8, 2) + "." + date.substr(5, 2) + ".";
}

} // namespace

void LeaderboardPopUp::Describe(FieldWriter& w) const {
    w.Field("rows", rows);
    w.Field("emptyBoard", emptyBoard);
}

void LeaderboardPopUp::OnEnable() {
    Refresh();
}

void LeaderboardPopUp::Refresh() {
    World& world = GetWorld();
    const std::vector<BestScore> board = BestScores::Read(world);
    const std::string today = BestScores::DateOf(world.system.LocalNow());
    if (SceneObject* empty = emptyBoard.Get())
        empty->SetActive(board.empty());
    for (size_t i = 0; i < rows.size(); ++i) {
        SceneObject* row = rows[i].Get();
        if (!row)
            continue;
        // With three scores stored, rows 0 to 2 are shown and filled, and the later ones are only
        // hidden, keeping their old labels.
        row->SetActive(i < board.size());
        if (i >= board.size())
            continue;
        SetText(*row, "Rank", std::to_string(i + 1));
        SetText(*row, "Score", std::to_string(board[i].score));
        SetText(*row, "Date", DayAndMonth(board[i].date));
        if (SceneObject* mark = row->Find("NewBest"))
            mark->SetActive(i == 0 && board[i].date == today);
    }
}

void LeaderboardPopUp::Close() {
    if (MenuManager* menus = MenuManager::OnCanvas(GetWorld()))
        menus->ClosePopUpMenu(&Object());
}
