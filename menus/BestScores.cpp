/*
 * Keeps the best-scores board as a JSON list of score and date objects in one settings string.
 * Read hands the text to Parse, which takes the board whole or rejects it with a reason, so one
 * bad entry empties the board. Insert works on a copy and touches no storage; recording a score
 * means calling Read, Insert and Write in that order. Insert's binary search relies on the highest
 * score standing first, which Parse checks.
 */
#include "menus/BestScores.h"

#include "engine/core/World.h"

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>

namespace BestScores {

namespace {

// Ten entries take some 400 bytes; far more is not a board this app wrote.
constexpr size_t maxStoredBytes = 4096;

// The final %c must find nothing to read, so sscanf has to return exactly 3. The dash positions
// are tested as well because %4d also accepts fewer digits.
bool IsDate(const std::string& text) {
    int year = 0, month = 0, day = 0;
    char tail = 0;
    return text.size() == 10 && std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &year, &month, &day, &tail) == 3 &&
           text[4] == '-' && text[7] == '-' && month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

// The board in the stored text, or a reason why there is none.
bool Parse(const std::string& text, std::vector<BestScore>& board, std::string& why) {
    if (text.size() > maxStoredBytes) {
        why = "longer than " + std::to_string(maxStoredBytes) + " bytes";
        return false;
    }
    // The false turns exceptions off: bad JSON comes back as a discarded value, which the next
    // check catches.
    const nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_array()) {
        why = "not a list";
        return false;
    }
    if (parsed.size() > kept) {
        why = "more than " + std::to_string(kept) + " entries";
        return false;
    }
    for (const auto& item : parsed) {
        if (!item.is_object() || !item.contains("score") || !item["score"].is_number_integer() ||
            !item.contains("date") || !item["date"].is_string()) {
            why = "an entry without a whole score and a date";
            return false;
        }
        // Read as long long so that a number too large for int meets the range check before the
        // cast.
        const auto score = item["score"].get<long long>();
        if (score < 0 || score > 1'000'000'000) {
            why = "a score out of range";
            return false;
        }
        BestScore entry{static_cast<int>(score), item["date"].get<std::string>()};
        if (!IsDate(entry.date)) {
            why = "a date that is not YYYY-MM-DD";
            return false;
        }
        board.push_back(std::move(entry));
    }
    // The comparison is strict, so equal scores may stand next to each other.
    if (!std::is_sorted(board.begin(), board.end(),
                        [](const BestScore& a, const BestScore& b) { return a.score > b.score; })) {
        why = "entries out of order";
        return false;
    }
    return true;
}

} // namespace

std::vector<BestScore> Read(World& world) {
    if (!world.settings.HasKey(key))
        return {};
    std::vector<BestScore> board;
    std::string why;
    if (!Parse(world.settings.GetString(key), board, why)) {
        world.log.Warning("BestScores: the stored board is unreadable (" + why + "); it shows empty");
        return {};
    }
    return board;
}

void Write(World& world, const std::vector<BestScore>& board) {
    nlohmann::json list = nlohmann::json::array();
    for (const BestScore& entry : board)
        list.push_back({{"score", entry.score}, {"date", entry.date}});
    world.settings.SetString(key, list.dump());
    world.settings.Save();
}

std::vector<BestScore> Insert(std::vector<BestScore> board, const BestScore& entry) {
    // Finds the first entry with a lower score: 50 put into 90, 50, 50, 20 lands just before the
    // 20.
    auto at = std::upper_bound(board.begin(), board.end(), entry,
                               [](const BestScore& a, const BestScore& b) { return a.score > b.score; });
    board.insert(at, entry);
    // On a full board a score no higher than the other ten lands last and is cut off again here.
    if (board.size() > kept)
        board.resize(kept);
    return board;
}

std::string DateOf(const std::tm& local) {
    char text[40];
    // A tm counts years from 1900 and months from 0, so 126 and 11 become 2026 and 12.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    return text;
}

} // namespace BestScores
