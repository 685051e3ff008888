#include "level/Timer.h"

#include "ads/AdsManager.h"
#include "engine/core/FieldWriter.h"
#include "engine/core/World.h"
#include "engine/ui/Ui.h"
#include "level/LevelManager.h"
#include "level/LevelPopups.h"
#include "level/ScoreBoard.h"

#include <algorithm>
#include <cmath>

namespace {

// Float steps of 100 x frame time leave a few millionths of a hundredth after a whole second;
// counting them as run out keeps a second at its frames instead of one frame more each second.
constexpr float runOutSlack = 0.001f;

// Whole part toward zero, never below zero: a fraction left by AddTime shows as its whole seconds.
std::string WholeDigits(float value) {
    return std::to_string(value > 0 ? static_cast<long long>(value) : 0LL);
}

} // namespace

void Timer::Describe(FieldWriter& w) const {
    w.Field("timer", timer);
    w.Field("minutes", minutes);
    w.Field("seconds", seconds);
    w.Field("miliseconds", miliseconds);
    w.Field("secondsString", secondsString);
    w.Field("milisecondsString", milisecondsString);
    w.Field("gameoverCalled", gameoverCalled);
    w.Field("gamePaused", gamePaused);
    w.Field("videoAvailableChecked", videoAvailableChecked);
}

void Timer::Awake() {
    timer = Object().GetComponent<Text>();
    if (!timer)
        GetWorld().log.Warning("Timer: no text label on " + Object().name);
    videoAvailableChecked = false;
    gameoverCalled = false;
    gamePaused = false;
}

void Timer::Update() {
    if (gamePaused)
        return;
    if (miliseconds <= runOutSlack) {
        if (seconds <= 0) {
            minutes -= 1;
            seconds = 59;
        } else {
            seconds -= 1;
        }
        miliseconds = 100;
    }
    miliseconds -= 100 * GetWorld().time.deltaTime;
    secondsString = (seconds < 10 ? "0" : "") + WholeDigits(seconds);
    if (seconds < 5 && minutes < 1) {
        if (timer)
            timer->color = {1, 0, 0, timer->color.a};
        if (!videoAvailableChecked) {
            videoAvailableChecked = true;
            if (!LevelManager::In(GetWorld()).alreadyContinuedWithVideo)
                if (AdsManager* ads = AdsManager::Instance(GetWorld()))
                    ads->IsVideoRewardAvailable();
        }
    } else if (timer) {
        timer->color = {1, 1, 1, timer->color.a};
    }
    milisecondsString = (miliseconds < 10 ? "0" : "") + WholeDigits(miliseconds);
    if (minutes >= 0) {
        // Written into the label's own buffer, which a frame's text of the same length fits.
        if (timer) {
            std::string& text = timer->text;
            text.clear();
            text += WholeDigits(minutes);
            text += ':';
            text += secondsString;
            text += ':';
            text += milisecondsString;
        }
        return;
    }
    if (timer)
        timer->text = "0:00";
    if (!gameoverCalled)
        GameOver();
}

void Timer::GameOver() {
    World& world = GetWorld();
    LevelManager::In(world).gameOver = true;
    world.SetTimeScale(0);
    LevelManager* level = LevelManager::Instance(world);
    if (LevelPopups* menus = LevelPopups::OnCanvas(world); menus && level)
        menus->ShowPopUpMenu(level->gameOverPopup.Get());
    if (level && AdsManager::In(world).videoReady && !LevelManager::In(world).alreadyContinuedWithVideo &&
        level->watchVideoPanelHolder)
        level->watchVideoPanelHolder->SetActive(true);
    gameoverCalled = true;
    if (!level) {
        world.log.Warning("Timer: no level manager; no score to keep");
        return;
    }
    if (world.settings.GetInt("ScoreOfTheHighes", 0) < level->pointsScored) {
        world.settings.SetIntKeepHighest("ScoreOfTheHighes", level->pointsScored);
        // On disk now: the app may be killed before its next pause or quit.
        world.settings.Save();
    }
    // Every game reaches the board of the ten best, not only a new best; a continued game's
    // second time-up replaces its first.
    if (ScoreBoard* global = world.FindObjectOfType<ScoreBoard>())
        global->PostScoreToLeaderboard(level->pointsScored,
                                       LevelManager::In(world).alreadyContinuedWithVideo);
}

void Timer::AddTime(float sec) {
    if (sec < 0) {
        // Time taken away comes off the whole rest, borrowing from the minutes, down to zero.
        const float left = std::max(0.0f, minutes * 60 + seconds + sec);
        minutes = std::floor(left / 60);
        seconds = left - minutes * 60;
        return;
    }
    seconds += sec;
    if (seconds >= 60) {
        minutes += std::floor(seconds / 60);
        seconds = std::fmod(seconds, 60.0f);
    } else if (seconds <= 0) {
        minutes = 0;
        seconds = 0;
    }
}
