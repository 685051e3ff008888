/*
 * Decides on creation whether the daily streak moves on, then counts the day's coins up in a
 * label. Awake runs CheckStreak, which compares the date stored under "VremeQuit" with today,
 * passes a new day to MarkDay and stores the time again. The streak day lives in the world's
 * Shared slot and is mirrored in the settings, so Collect works with the day CheckStreak set.
 * Collect can start the CountCoins routine, which ends by sending the popup away. Pausing and
 * quitting also store the time, so the date follows the app's last use.
 */
#include "menus/DailyRewards.h"

#include "engine/animation/Animator.h"
#include "engine/core/FieldWriter.h"
#include "engine/core/World.h"
#include "engine/diag/FromChars.h"
#include "engine/ui/Ui.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <ctime>

// Indexed by streak day: day 0 pays nothing and day 3 pays 300.
const std::array<int, 7> DailyRewards::DailyRewardAmount = {0, 100, 200, 300, 400, 500, 1000};

namespace {
constexpr int lastDay = 6;
constexpr int countSteps = 10;
constexpr float countStepSeconds = 0.07f;
constexpr float departAfterSeconds = 0.2f;
const char* const coinLabelPath = "DailyReward/AnimationHolder/Body/CoinsHolder/AnimationHolder/Text";

std::chrono::year_month_day DateOf(const std::tm& t) {
    return std::chrono::year_month_day{std::chrono::year{t.tm_year + 1900},
                                       std::chrono::month{static_cast<unsigned>(t.tm_mon + 1)},
                                       std::chrono::day{static_cast<unsigned>(t.tm_mday)}};
}

// "2026-12-31 18:05:00": the local date and time the app was left.
std::string FormatTime(const std::tm& t) {
    char text[80];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.tm_year + 1900, t.tm_mon + 1,
                  t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    return text;
}

// Accepts only the 19 characters FormatTime writes, then lets LocalTime turn the numbers into a tm
// or refuse them. The result is written only on success, so a failed parse leaves quitTime as it
// was.
bool ParseTime(const std::string& text, std::tm& out) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // Exactly the stored layout; a stored value is outside input.
    auto field = [&text](size_t at, size_t width, int& value) {
        // The number must use up its whole width, so "1 " fails, and the test for a minus sign
        // keeps "-5" from passing as a two-character field.
        const char* first = text.data() + at;
        auto [end, error] = FromChars(first, first + width, value);
        return error == std::errc() && end == first + width && *first != '-';
    };
    // The size test comes first, so the indexing here and the pointers in field stay inside the
    // text.
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' ||
        text[16] != ':' || !field(0, 4, year) || !field(5, 2, month) || !field(8, 2, day) ||
        !field(11, 2, hour) || !field(14, 2, minute) || !field(17, 2, second))
        return false;
    std::optional<std::tm> time = LocalTime(year, month, day, hour, minute, second);
    if (!time)
        return false;
    out = *time;
    return true;
}
} // namespace

void DailyRewards::Describe(FieldWriter& w) const {
    w.Field("LevelReward", In(GetWorld()).LevelReward);
    w.Field("rewardCompleted", rewardCompleted);
    w.Field("moneyText", moneyText);
    w.Field("lastPlayDate", lastPlayDate);
    w.Field("timeQuitString", timeQuitString);
    char quit[32] = "";
    std::strftime(quit, sizeof quit, "%Y-%m-%d %H:%M:%S", &quitTime);
    w.Field("quitTime", quit);
    w.Field("enterDay", enterDay);
    w.Field("enterMonth", enterMonth);
    w.Field("enterYear", enterYear);
    w.Field("quitDay", quitDay);
    w.Field("quitMonth", quitMonth);
    w.Field("quitYear", quitYear);
}

// Counts in sys_days, so month and year ends need no special care: 31 December to 1 January is 1
// day and gives NextDay. From 3 May to 6 May is a Gap and from 30 May to 2 June a Reset, though
// both are 3 days.
DailyRewards::Streak DailyRewards::Judge(std::chrono::year_month_day quit,
                                         std::chrono::year_month_day today) {
    const auto days = (std::chrono::sys_days{today} - std::chrono::sys_days{quit}).count();
    if (days < 1)
        return Streak::SameDay;
    if (days == 1)
        return Streak::NextDay;
    return quit.year() == today.year() && quit.month() == today.month() ? Streak::Gap : Streak::Reset;
}

void DailyRewards::Awake() {
    CheckStreak();
}

void DailyRewards::CheckStreak() {
    World& world = GetWorld();
    Shared& shared = In(world);
    Settings& settings = world.settings;
    SceneObject* label = world.Find(coinLabelPath);
    moneyText = label ? label->GetComponent<Text>() : nullptr;
    if (Text* money = moneyText.Get())
        money->text = "0";
    const std::tm now = world.system.LocalNow();
    enterDay = std::to_string(now.tm_mday);
    enterMonth = std::to_string(now.tm_mon + 1);
    enterYear = std::to_string(now.tm_year + 1900);
    const int storedDay = settings.GetInt("LevelReward", 0);
    // A stored day out of range differs from its clamped value, which is how the check below
    // notices it: 9 becomes 6, so the streak starts afresh.
    shared.LevelReward = std::clamp(storedDay, 0, lastDay);

    bool firstRun = !settings.HasKey("VremeQuit");
    if (storedDay != shared.LevelReward) {
        world.log.Warning("DailyRewards: stored LevelReward " + std::to_string(storedDay) +
                          " is not a streak day, starting afresh");
        firstRun = true;
    } else if (!firstRun) {
        lastPlayDate = settings.GetString("VremeQuit");
        if (!ParseTime(lastPlayDate, quitTime)) {
            world.log.Warning("DailyRewards: unreadable VremeQuit '" + lastPlayDate + "', starting afresh");
            firstRun = true;
        }
    }
    // Day 0 is stored and no popup plays; a return on the next calendar day then moves the streak
    // to 1.
    if (firstRun) {
        shared.LevelReward = 0;
        settings.SetInt("LevelReward", 0);
        // A first day that ends in the level must still count as a day played.
        WriteQuitTime();
        return;
    }
    quitDay = std::to_string(quitTime.tm_mday);
    quitMonth = std::to_string(quitTime.tm_mon + 1);
    quitYear = std::to_string(quitTime.tm_year + 1900);

    const Streak streak = Judge(DateOf(quitTime), DateOf(now));
    if (streak == Streak::SameDay)
        return;
    SceneObject* popup = world.Find("DailyReward");
    if (Animator* animator = popup ? popup->GetComponent<Animator>() : nullptr)
        animator->Play("DailyRewardArrival");
    // After day 6 the streak goes on with day 1, not day 0. Gap and Reset both start at 1 and
    // differ only in the object MarkDay animates.
    if (streak == Streak::NextDay)
        shared.LevelReward = shared.LevelReward < lastDay ? shared.LevelReward + 1 : 1;
    else
        shared.LevelReward = 1;
    MarkDay(shared.LevelReward, streak == Streak::Gap);
    // Today has been judged: coming back to the menu later today must not move the streak again.
    WriteQuitTime();
}

// The image is found by the day's number, while the animation plays on "DayOne" after a gap and on
// the numbered object otherwise. Objects that are not found are skipped, and the day is stored all
// the same.
void DailyRewards::MarkDay(int day, bool onDayOne) {
    World& world = GetWorld();
    const std::string name = "Day" + std::to_string(day);
    if (SceneObject* image = world.Find(name + "/Image"))
        if (auto* picture = image->GetComponent<Image>())
            picture->color = {1, 1, 1, 1};
    if (SceneObject* dayObject = world.Find(onDayOne ? std::string("DayOne") : name))
        if (auto* animator = dayObject->GetComponent<Animator>())
            animator->Play("DailyRewardDay");
    world.settings.SetInt("LevelReward", day);
    world.settings.Save();
}

void DailyRewards::WriteQuitTime() {
    Settings& settings = GetWorld().settings;
    timeQuitString = FormatTime(GetWorld().system.LocalNow());
    settings.SetString("VremeQuit", timeQuitString);
    // Saved at once, since a paused app may be ended without another call.
    settings.Save();
}

void DailyRewards::OnApplicationPause(bool paused) {
    if (paused)
        WriteQuitTime();
}

void DailyRewards::OnApplicationQuit() {
    WriteQuitTime();
}

void DailyRewards::Collect() {
    if (In(GetWorld()).LevelReward < lastDay)
        TakeReward();
    else
        TakeSixthReward();
}

int DailyRewards::CollectedAmount(int day) {
    return day >= 0 && day < lastDay ? DailyRewardAmount[static_cast<size_t>(day)] : 0;
}

void DailyRewards::TakeReward() {
    Shared& shared = In(GetWorld());
    // Without this, a second tap would start another count on top of the number already in the
    // label.
    if (rewardCompleted)
        return;
    if (shared.LevelReward != lastDay && shared.LevelReward >= 0 &&
        shared.LevelReward < static_cast<int>(DailyRewardAmount.size()))
        StartRoutine("CountCoins", CountCoins(CollectedAmount(shared.LevelReward)));
    rewardCompleted = true;
}

void DailyRewards::TakeSixthReward() {
    rewardCompleted = true;
}

void DailyRewards::HideAfterSixtDay() {
    if (SceneObject* popup = GetWorld().Find("DailyReward"))
        if (auto* animator = popup->GetComponent<Animator>())
            animator->Play("DailyRewardDeparting");
}

// Starts from the number in the label, or from 0 if that is not a plain whole number. The label is
// fetched through moneyText again on each pass because it may be gone after a wait; the count then
// runs on without showing.
Routine DailyRewards::CountCoins(int amount) {
    int current = 0;
    if (Text* money = moneyText.Get()) {
        const std::string& text = money->text;
        auto [end, error] = FromChars(text.data(), text.data() + text.size(), current);
        if (error != std::errc() || end != text.data() + text.size())
            current = 0;
    }
    const int target = current + amount;
    // Ten even steps for the table's amounts; any other amount still lands on its target.
    int step = amount / countSteps;
    // An amount of less than ten either way divides to 0, and a step of 0 would never reach the
    // target.
    if (step == 0)
        step = amount > 0 ? 1 : -1;
    while (current != target) {
        // The limit prevents an overshoot, so the loop's equality test is met: from 0, an amount
        // of 25 climbs by 2 to 24 and then by 1.
        current = step > 0 ? std::min(current + step, target) : std::max(current + step, target);
        if (Text* money = moneyText.Get())
            money->text = std::to_string(current);
        co_await WaitForSeconds(countStepSeconds);
    }
    WriteQuitTime();
    co_await WaitForSeconds(departAfterSeconds);
    HideAfterSixtDay();
}
