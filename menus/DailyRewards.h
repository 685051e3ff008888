#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/World.h"

#include <array>
#include <chrono>
#include <ctime>
#include <string>

class Text;

// The six-day streak popup "DailyReward": on creation it compares today's local date with the
// date the app was last left, moves the streak on by a day, starts it again after a longer gap
// and does nothing on the same day; collecting counts the day's coins up in its label.
class DailyRewards : public ComponentType<DailyRewards> {
public:
    const char* TypeName() const override { return "DailyRewards"; }
    void Describe(FieldWriter& w) const override;
    void Awake() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    // How today stands to the day the app was last left.
    enum class Streak { SameDay, NextDay, Gap, Reset };
    // By the calendar: not after that day (the clock may have been set back), the day after,
    // later in the same month (a gap), or later in another month or year (a reset).
    static Streak Judge(std::chrono::year_month_day quit, std::chrono::year_month_day today);

    // Coins by streak day, 0 to 6.
    static const std::array<int, 7> DailyRewardAmount;
    struct Shared {
        // The streak day: 0 before the first streak, then 1 to 6; kept in "LevelReward".
        int LevelReward = 0;
    };
    // One streak day for each world.
    static Shared& In(World& world) { return world.Slot<Shared>(); }

    bool rewardCompleted = false;
    // "DailyReward/AnimationHolder/Body/CoinsHolder/AnimationHolder/Text".
    Ref<Text> moneyText;
    std::tm quitTime{};
    std::string lastPlayDate;
    std::string timeQuitString;
    std::string enterDay, enterMonth, enterYear;
    std::string quitDay, quitMonth, quitYear;

    // The coins Collect counts on a streak day: its amount, but nothing on day 6 or later.
    static int CollectedAmount(int day);

    // Counts the day's coins (nothing on day 6 or later) once per showing.
    void Collect();
    void TakeReward();
    void TakeSixthReward();
    // Sends the popup away.
    void HideAfterSixtDay();
    // Counts amount coins up in the label, then renews the quit time and sends the popup away.
    Routine CountCoins(int amount);

private:
    void CheckStreak();
    void MarkDay(int day, bool onDayOne);
    void WriteQuitTime();
};
