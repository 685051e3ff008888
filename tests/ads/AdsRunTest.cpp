/*
 * Runs the built program as a separate headless process and judges it by its trace alone. RunApp
 * writes the touch script, starts the program and parses the trace; Story boils that down to short
 * texts in order. Each test compares the story as a whole, so an extra, lost or reordered entry
 * fails it, and looks into the raw trace for what the story leaves out.
 */
#include "tests/support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The program itself, headless, with a script; answers its trace.
std::vector<nlohmann::json> RunApp(const TempDir& dir, const std::string& script, const std::string& args) {
    // The temporary stream closes at the end of this statement, so the script is on disk before
    // the program starts.
    std::ofstream(dir.path / "script.txt") << script;
    // The paths go into the shell command unquoted, so the temporary directory's path must not
    // contain spaces.
    std::string command = std::string(BALLOONPOP_EXE) + " --headless --data-dir " +
                          (dir.path / "data").string() + " --script " + (dir.path / "script.txt").string() +
                          " --trace " + (dir.path / "trace.jsonl").string() + " " + args + " 2>/dev/null";
    // A failed run is recorded but does not stop the function: whatever trace was left is still
    // parsed, and a missing file gives an empty list.
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::vector<nlohmann::json> trace;
    std::ifstream in(dir.path / "trace.jsonl");
    for (std::string line; std::getline(in, line);)
        trace.push_back(nlohmann::json::parse(line));
    return trace;
}

std::string ReadExample(const std::string& name) {
    // The examples directory is a sibling of the assets directory. A file that cannot be opened
    // yields an empty script.
    std::ifstream in(fs::path(BALLOONPOP_ASSETS).parent_path() / "examples" / name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A compact story of a run: scenes, ad calls and events, pause and resume, offer shown or hidden.
std::vector<std::string> Story(const std::vector<nlohmann::json>& trace) {
    std::vector<std::string> out;
    for (auto& l : trace) {
        // An ad line with an event is handled before "call" is looked up, because l is const and
        // indexing const JSON with an absent key is undefined. Of the calls only Show is kept, so
        // a load appears in the story just through its loaded or failed event.
        std::string kind = l["kind"];
        if (kind == "scene")
            out.push_back("scene " + l["name"].get<std::string>());
        else if (kind == "app")
            out.push_back("app " + l["event"].get<std::string>());
        else if (kind == "ad" && l.contains("event"))
            out.push_back("event " + l["event"].get<std::string>() + " " + l["ad"].get<std::string>());
        else if (kind == "ad" && l["call"] == "Show")
            out.push_back("show " + l["ad"].get<std::string>());
        else if (kind == "object" && l["path"] == "Canvas/PopUpGameOver/Panel/WatchVideoPanel")
            out.push_back("offer " + l["event"].get<std::string>());
        else if (kind == "object" && l["path"] == "Canvas/PopUpGameOver" && l["event"] == "show")
            out.push_back("game over");
    }
    return out;
}

TEST(AdsRun, ExampleShowsEveryAdAndContinuesALostGameOnce) {
    TempDir dir;
    // The run has to last long enough for two lost games, since the second one is what shows that
    // the offer does not return.
    auto trace = RunApp(dir, ReadExample("ads-game.txt"), "--seconds 105");
    std::vector<std::string> want{"scene Intro",
                                  "event loaded interstitial",
                                  "show interstitial",
                                  "event opening interstitial",
                                  "app pause",
                                  "app resume",
                                  "event closed interstitial",
                                  "scene Splash",
                                  "scene MainScene",
                                  "event loaded interstitial",
                                  "event loaded video",
                                  "event loaded banner",
                                  "show banner",
                                  "scene Level",
                                  "game over",
                                  "offer show",
                                  "show video",
                                  "event opening video",
                                  "event started video",
                                  "app pause",
                                  "app resume",
                                  "event rewarded video",
                                  "event closed video",
                                  "offer hide",
                                  "event loaded video",
                                  "game over"};
    // The list ends with "game over" and no "offer show" after it, although another video has
    // loaded by then: a game is continued once, not whenever a video is ready.
    EXPECT_EQ(Story(trace), want);
}

TEST(AdsRun, FailedStartInterstitialSpeedsTheBarAndTheSplashFollowsWithoutAnAd) {
    TempDir dir;
    // The script touches nothing, so the main scene must be reached without input before the quit
    // at 5 s.
    auto trace = RunApp(dir, "5s quit\n", "--ads fail --ad-latency 0.5");
    EXPECT_EQ(Story(trace),
              (std::vector<std::string>{"scene Intro", "event failed interstitial", "scene Splash",
                                        "event failed interstitial", "event failed video",
                                        "event failed banner", "scene MainScene"}));
    // The request goes out at 0.5 s and fails at 1.0 s; the sped-up bar is full within a second.
    for (auto& l : trace) {
        // The story carries no times, so the raw trace is searched for the moment the splash came
        // up. The limit of 2.0 s is the failure at 1.0 s plus the second allowed for the bar.
        if (l["kind"] == "scene" && l["name"] == "Splash") {
            EXPECT_LT(l["t"].get<double>(), 2.0);
        }
    }
}

TEST(AdsRun, AdsOffMakesNoAdCallAndOffersNoVideo) {
    TempDir dir;
    // The touch starts the level, and the rest of the 72 s is there for the game to be lost, the
    // point at which a video could be offered.
    auto trace = RunApp(dir, "5s touch @PlayButton\n", "--ads off --seconds 72");
    std::vector<std::string> story = Story(trace);
    EXPECT_EQ(story, (std::vector<std::string>{"scene Intro", "scene Splash", "scene MainScene",
                                               "scene Level", "game over"}));
    // The story would not show a LoadAd call, so every line of the trace is checked for ad
    // activity.
    for (auto& l : trace)
        EXPECT_NE(l["kind"], "ad") << l;
}

} // namespace
