#pragma once

#include <ctime>
#include <string>
#include <string_view>
#include <vector>

class World;

// One game's score on the best-scores board, with the local date it was made ("2026-12-25").
struct BestScore {
    int score = 0;
    std::string date;
    friend bool operator==(const BestScore&, const BestScore&) = default;
};

// The board of the ten best scores kept in the stored settings under a key of its own.
namespace BestScores {
inline constexpr std::string_view key = "BestScores";
inline constexpr size_t kept = 10;

// The stored board, best first; a missing key is an empty board, and so is unreadable data,
// after one log line.
std::vector<BestScore> Read(World& world);
// Writes the board and saves the stored settings at once, since the app may be killed next.
void Write(World& world, const std::vector<BestScore>& board);
// The board with the score in its place (behind equal scores made earlier), cut to ten.
std::vector<BestScore> Insert(std::vector<BestScore> board, const BestScore& entry);
// A local date as the board keeps it.
std::string DateOf(const std::tm& local);
} // namespace BestScores
