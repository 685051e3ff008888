/*
 * Starts the built game as a separate process through the shell and judges it from outside, by its
 * exit status, its messages, the JSON lines of its trace and the files it leaves. Most tests go
 * through Run, which writes the script, builds the command line and gathers the outcome in a
 * RunResult. Runs within one test share one data folder, so what an earlier run saved is there for
 * the next, and several tests depend on that. Tests that need standard output, another data path
 * or a trace that is not JSON build their own command instead.
 */
#include "engine/diag/Log.h"
#include "engine/storage/Settings.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// What one run left behind: output is standard error alone, since Run does not capture standard
// output.
struct RunResult {
    // Stays -1 when the program did not exit by itself, for example when a signal ended it, so it
    // can never equal an expected exit status.
    int status = -1;
    std::string output;
    std::vector<nlohmann::json> trace;
};

// Gives each test a folder of its own under the system's temporary folder, removed again at the
// end.
class RunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running side by side apart, and the test's name keeps
        // the tests of one program apart.
        dir = fs::temp_directory_path() / ("bp-runner-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids come round again, so a folder left by a test program that died early could
        // bear this very name; its old data would change the counts and scores read here.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs the program to its end and returns what it left. The args string is pasted unquoted
    // after the fixed options, so one string can hold several options, and a space splits it. A
    // refused run leaves an existing trace alone, so after an earlier good run in the same test
    // the trace returned would be the earlier one's.
    RunResult Run(const std::string& script, const std::string& args,
                  const std::string& program = BALLOONPOP_EXE) {
        // The unnamed stream closes at the end of this statement, so the script is wholly on disk
        // before the program starts.
        std::ofstream(dir / "script.txt") << script;
        std::string command = program + " --headless --data-dir " + (dir / "data").string() + " --script " +
                              (dir / "script.txt").string() + " --trace " + (dir / "trace.jsonl").string() +
                              " " + args + " 2>" + (dir / "err.txt").string();
        RunResult r;
        int raw = std::system(command.c_str());
        // The value from system packs exit code and signal together; WEXITSTATUS has a meaning
        // only once WIFEXITED holds.
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        std::ifstream err(dir / "err.txt");
        std::stringstream ss;
        ss << err.rdbuf();
        r.output = ss.str();
        std::ifstream in(dir / "trace.jsonl");
        // A line that is not whole JSON throws here and fails the test, which is right for a
        // program that has already ended.
        for (std::string line; std::getline(in, line);)
            r.trace.push_back(nlohmann::json::parse(line));
        return r;
    }
    fs::path dir;
};

TEST_F(RunnerTest, ScriptedRunTraceReadsLineByLine) {
    RunResult r = Run("f2 touch 100,200 300,400\n"
                      "f4 back\n"
                      "f5 pause\n"
                      "f6 resume\n"
                      "f7 snapshot\n"
                      "f8 quit\n",
                      "--scene Level --seconds 5");
    ASSERT_EQ(r.status, 0) << r.output;
    // Only the kinds the script brings about are compared, so logs, texts and sounds in between do
    // not matter.
    std::vector<std::string> kinds;
    for (auto& line : r.trace) {
        ASSERT_TRUE(line.contains("f") && line.contains("t") && line.contains("kind")) << line;
        std::string kind = line["kind"];
        if (kind == "scene" || kind == "input" || kind == "app" || kind == "snapshot" || kind == "end")
            kinds.push_back(kind);
    }
    // The five inputs are two fingers beginning in frame 2, the same two ending in frame 3, and
    // the back key in frame 4.
    std::vector<std::string> want{"scene", "input", "input", "input",    "input",
                                  "input", "app",   "app",   "snapshot", "end"};
    EXPECT_EQ(kinds, want);
    // Frames count from 0, so a quit in frame 8 makes nine; the 5 seconds allowed would have been
    // far more.
    EXPECT_EQ(r.trace.back()["frames"], 9);
    auto snapshot =
        std::find_if(r.trace.begin(), r.trace.end(), [](auto& l) { return l["kind"] == "snapshot"; });
    ASSERT_NE(snapshot, r.trace.end());
    EXPECT_EQ((*snapshot)["f"], 7);
    EXPECT_TRUE((*snapshot)["tree"].is_array());
}

// A finger cannot land off the glass: such points are skipped with a warning, the screen's own
// edge pixels still count.
TEST_F(RunnerTest, TouchesOffTheScreenAreSkippedWithAWarning) {
    // On a 720x1280 screen x runs from 0 to 719 and y from 0 to 1279. All four points of the first
    // line miss it, two of them by a single pixel at x 720 and y 1280, and the down on the next
    // line is the fifth.
    RunResult r = Run("f2 touch 360,1356 720,10 -1,10 360,1280\n"
                      "f3 down 0 360,1300\n"
                      "f4 touch 0,0 719,1279\n"
                      "f6 quit\n",
                      "--scene Level --size 720x1280");
    ASSERT_EQ(r.status, 0) << r.output;
    std::vector<std::pair<double, double>> began;
    int offScreen = 0;
    for (auto& line : r.trace) {
        // Not every input line has a phase, so the lookup falls back on an empty string.
        if (line["kind"] == "input" && line.value("phase", "") == "began")
            began.emplace_back(line["x"], line["y"]);
        if (line["kind"] == "log" && line["level"] == "warning" &&
            line["text"].get<std::string>().find("off the 720x1280 screen, touch skipped") !=
                std::string::npos)
            ++offScreen;
    }
    EXPECT_EQ(offScreen, 5);
    EXPECT_EQ(began, (std::vector<std::pair<double, double>>{{0, 0}, {719, 1279}}));
}

TEST_F(RunnerTest, ShowFpsPutsTheFrameRateOnScreenFromTheStart) {
    RunResult r = Run("f40 snapshot @FPS_Text\nf41 quit\n", "--scene MainScene --show-fps");
    ASSERT_EQ(r.status, 0) << r.output;
    auto snapshot =
        std::find_if(r.trace.begin(), r.trace.end(), [](auto& l) { return l["kind"] == "snapshot"; });
    ASSERT_NE(snapshot, r.trace.end());
    // The text can be compared to the last digit because the run's frames are all one sixtieth of
    // a second long, however fast the machine gets through them.
    EXPECT_EQ((*snapshot)["tree"]["Text"]["text"], "60.00 FPS") << *snapshot;
}

TEST_F(RunnerTest, ExampleGamePopsBalloonsCatchesToysAndKeepsTheBestScore) {
    // The examples folder lies beside the assets folder, so its path is found from the parent of
    // the assets.
    std::ifstream example(fs::path(BALLOONPOP_ASSETS).parent_path() / "examples" / "level-game.txt");
    std::stringstream text;
    text << example.rdbuf();
    // The seed is fixed because the example's taps are written for the balloons that this seed
    // brings.
    RunResult r = Run(text.str(), "--scene Level --seed 5 --seconds 70");
    ASSERT_EQ(r.status, 0) << r.output;
    int pops = 0, toys = 0, best = -1, lastScore = 0;
    bool gameOver = false;
    for (auto& line : r.trace) {
        if (line["kind"] == "sound" && line["event"] == "play") {
            // Each comparison adds 1 when it holds and 0 when it does not.
            pops += line["source"] == "BaloonPop";
            toys += line["source"] == "ToyPop";
        }
        // The key is spelled just as the game stores it; a corrected spelling would find nothing
        // and leave best at -1.
        if (line["kind"] == "setting" && line["key"] == "ScoreOfTheHighes")
            best = line["value"];
        // The score is shown anew as it grows, so the last text seen is the final score.
        if (line["kind"] == "text" && line["path"].get<std::string>().ends_with("PointsText"))
            lastScore = std::stoi(line["text"].get<std::string>());
        gameOver |=
            line["kind"] == "object" && line["event"] == "show" && line["path"] == "Canvas/PopUpGameOver";
    }
    EXPECT_GT(pops, 50);
    EXPECT_GT(toys, 3);
    EXPECT_TRUE(gameOver);
    EXPECT_GT(lastScore, 50);
    // The data folder was empty before this run, so the first score is also the best one.
    EXPECT_EQ(best, lastScore);
}

// A touch the system cancels is no tap: on Play it starts nothing, over a balloon it pops
// nothing, and the trace says "cancelled"; the taps after it work as ever.
TEST_F(RunnerTest, ACancelledTouchClicksAndPopsNothing) {
    RunResult menu = Run("3s down 0 @PlayButton\n3.1s cancel 0\n4s touch @PlayButton\n5s quit\n",
                         "--scene MainScene --seed 5");
    ASSERT_EQ(menu.status, 0) << menu.output;
    // Starting from -1 makes each comparison below fail if its event never came.
    double cancelledAt = -1, clickedAt = -1, levelAt = -1;
    for (auto& line : menu.trace) {
        if (line["kind"] == "input" && line.value("phase", "") == "cancelled")
            cancelledAt = line["t"];
        // Only the first click is kept: one caused by the cancelled touch would come near 3.1 s
        // and fail the check for more than 4.
        if (line["kind"] == "click" && clickedAt < 0)
            clickedAt = line["t"];
        if (line["kind"] == "scene" && line["name"] == "Level")
            levelAt = line["t"];
    }
    EXPECT_GT(cancelledAt, 3);
    EXPECT_GT(clickedAt, 4) << "the first click is the tap's";
    EXPECT_GT(levelAt, 4);

    // Down and cancelled in one frame over a balloon, then the same balloon tapped.
    RunResult level =
        Run("f200 down 0 @BaloonsHolder/#0\nf200 cancel 0\nf201 touch @BaloonsHolder/#0\nf230 quit\n",
            "--scene Level --seed 5");
    ASSERT_EQ(level.status, 0) << level.output;
    std::vector<std::string> phases;
    int popFrame = -1;
    for (auto& line : level.trace) {
        if (line["kind"] == "input" && line.contains("phase"))
            phases.push_back(line["phase"]);
        if (line["kind"] == "sound" && line["event"] == "play" && line["source"] == "BaloonPop" &&
            popFrame < 0)
            popFrame = line["f"];
    }
    // The touch that went down and was cancelled in frame 200 leaves a single "cancelled" and no
    // "began"; the other two phases are the tap's.
    EXPECT_EQ(phases, (std::vector<std::string>{"cancelled", "began", "ended"}));
    // A balloon pops in the frame the finger lands, 201, not when it lifts in 202.
    EXPECT_EQ(popFrame, 201);
}

// Reads the best score straight from the settings on disk, without the game. The default of -1
// cannot be mistaken for a real score.
int StoredBest(const fs::path& data) {
    Log quiet;
    quiet.SetEnabled(false);
    Settings settings(quiet, nullptr);
    settings.Open(data);
    return settings.GetInt("ScoreOfTheHighes", -1);
}

// The first copy plays a game and stays on; a second copy on its folder is refused; the first is
// killed once its trace shows the save after the game over, and the best score of that game is
// on disk.
TEST_F(RunnerTest, ASecondCopyOnOneDataFolderIsRefusedAndTheBestScoreStays) {
    // This is the folder Run also passes, which is what makes the second copy meet the first.
    const fs::path data = dir / "data";
    {
        // A best score of 10 is stored first, so the game has an older value to replace. The block
        // ends the Settings object before the first copy opens the same folder.
        Log quiet;
        quiet.SetEnabled(false);
        Settings settings(quiet, nullptr);
        settings.Open(data);
        settings.SetInt("ScoreOfTheHighes", 10);
        settings.Save();
    }
    // The example game without its quit, so that the copy stays on after the game over.
    const fs::path game = dir / "game.txt";
    {
        std::ifstream example(fs::path(BALLOONPOP_ASSETS).parent_path() / "examples" / "level-game.txt");
        std::ofstream out(game);
        for (std::string line; std::getline(example, line);)
            if (!line.ends_with(" quit"))
                out << line << "\n";
    }
    const std::string common = std::string(BALLOONPOP_EXE) +
                               " --headless --scene Level --seed 5 --data-dir " + data.string() +
                               " --script " + game.string();
    // The first copy has a trace of its own, since Run reads trace.jsonl and would otherwise take
    // the first copy's lines for the second's.
    const fs::path firstTrace = dir / "first.jsonl";
    // With exec the game takes the shell's place and keeps its process id, so the kill below
    // reaches the game and not just a shell around it. The huge length keeps it running well after
    // the game over.
    const std::string firstCommand =
        "exec " + common + " --seconds 100000 --trace " + firstTrace.string() + " 2>/dev/null";
    const pid_t first = ::fork();
    ASSERT_GE(first, 0);
    // The child does nothing but start the shell. If that fails it leaves by _exit, so it never
    // goes on to run the rest of the tests as a second test program.
    if (first == 0) {
        ::execl("/bin/sh", "sh", "-c", firstCommand.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }

    int score = -1;
    // Looks every 50 ms, at most 1200 times, so it waits about a minute before giving up with
    // score still -1.
    for (int wait = 0; wait < 1200 && score < 0; ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // Each look reads the trace from its start, so points and shown begin afresh too.
        std::ifstream in(firstTrace);
        int points = 0;
        int shown = -1;
        for (std::string text; std::getline(in, text);) {
            // The first copy is still writing, so the last line may be cut short; parsing without
            // exceptions lets it be passed over until the next look.
            auto line = nlohmann::json::parse(text, nullptr, false);
            if (line.is_discarded())
                continue;
            if (line["kind"] == "text" && line["path"].get<std::string>().ends_with("PointsText"))
                points = std::stoi(line["text"].get<std::string>());
            // Keeps the points as they stood when the game over came up. With 57 on show, shown
            // becomes 57, and the next save line makes score 57; saves before the game over find
            // shown at -1 and count for nothing.
            if (line["kind"] == "object" && line["event"] == "show" && line["path"] == "Canvas/PopUpGameOver")
                shown = points;
            if (line["kind"] == "save" && shown >= 0)
                score = shown;
        }
    }
    // This must come while the first copy still runs. No ASSERT stands between here and the kill,
    // because a failed one returns at once and would leave the first copy running.
    RunResult second = Run("", "--scene Level --seconds 1");
    ::kill(first, SIGKILL);
    ::waitpid(first, nullptr, 0);
    ASSERT_GT(score, 10) << "the first copy's game did not end";
    EXPECT_EQ(second.status, 1);
    EXPECT_EQ(second.output,
              "balloonpop: another copy of the game is running on the data folder " + data.string() + "\n");
    EXPECT_TRUE(second.trace.empty()) << "the refused copy writes no trace";
    // SIGKILL gives the game no chance to save on its way out, so the value found was already on
    // disk before the kill.
    EXPECT_EQ(StoredBest(data), score);
}

// The drawing is a module beside the program, loaded only for a window or a screenshot: the program
// alone still runs headless, and without its module a screenshot fails saying why.
TEST_F(RunnerTest, TheDrawingModuleIsLoadedOnlyForAScreenshot) {
    // The picture is due at 0.3 s, about frame 18, well within the 30 frames of the run.
    const std::string shotArgs = "--scene MainScene --frames 30 --at 0.3 --screenshot ";
    RunResult shot = Run("", shotArgs + (dir / "shot.png").string());
    ASSERT_EQ(shot.status, 0) << shot.output;
    ASSERT_TRUE(fs::exists(dir / "shot.png"));
    // The picture itself is not compared; the size only rules out an empty or broken file.
    EXPECT_GT(fs::file_size(dir / "shot.png"), 1000u);

    fs::create_directories(dir / "alone");
    // Only the program is copied, so there is no module where this copy looks for one.
    fs::copy_file(BALLOONPOP_EXE, dir / "alone" / "balloonpop");
    const std::string alone = (dir / "alone" / "balloonpop").string();
    RunResult headless = Run("", "--scene MainScene --frames 30", alone);
    EXPECT_EQ(headless.status, 0) << headless.output;
    RunResult failed = Run("", shotArgs + (dir / "alone.png").string(), alone);
    EXPECT_EQ(failed.status, 1);
    // The module's path is given relative to the program's folder. The message shows it with any
    // ".." steps resolved, and lexically_normal does the same on the text alone, which works
    // though nothing exists there.
    const fs::path installedModule =
        (dir / "alone" / BALLOONPOP_MODULE_FROM_PROGRAM / "balloonpop-sdl.so").lexically_normal();
    EXPECT_NE(failed.output.find("cannot load " + installedModule.string()), std::string::npos)
        << failed.output;
    EXPECT_FALSE(fs::exists(dir / "alone.png"));
}

// Installed under any prefix, the program takes its module and its assets from where the install
// put them beside its own folder, not from the build it was made in.
TEST_F(RunnerTest, AnInstalledProgramFindsItsModuleAndAssetsFromItsOwnFolder) {
    const fs::path bin = dir / "prefix" / "bin";
    // Both relative paths start from the program's own folder, as an install lays them out.
    const fs::path moduleDir = (bin / BALLOONPOP_MODULE_FROM_PROGRAM).lexically_normal();
    const fs::path assetsDir = (bin / BALLOONPOP_ASSETS_FROM_PROGRAM).lexically_normal();
    fs::create_directories(bin);
    fs::create_directories(moduleDir);
    // Only the parent is made, because the recursive copy below creates the assets folder itself.
    fs::create_directories(assetsDir.parent_path());
    fs::copy_file(BALLOONPOP_EXE, bin / "balloonpop");
    fs::copy_file(fs::path(BALLOONPOP_EXE).parent_path() / "balloonpop-sdl.so",
                  moduleDir / "balloonpop-sdl.so");
    fs::copy(BALLOONPOP_ASSETS, assetsDir, fs::copy_options::recursive);

    RunResult r =
        Run("", "--scene MainScene --frames 30 --at 0.3 --screenshot " + (dir / "shot.png").string(),
            (bin / "balloonpop").string());
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(fs::exists(dir / "shot.png"));
    // An asset that could not be found would show as an error in the log even where the run still
    // ends with status 0.
    for (auto& line : r.trace)
        EXPECT_FALSE(line["kind"] == "log" && line["level"] == "error") << line;

    // Proves where the assets come from: with the installed sounds gone, the program must complain
    // of the installed path. Had it read the build's assets, it would have had nothing to report.
    fs::remove_all(assetsDir / "sounds");
    r = Run("", "--scene MainScene --frames 2", (bin / "balloonpop").string());
    EXPECT_NE(r.output.find("cannot read " + (assetsDir / "sounds" / "manifest.json").string()),
              std::string::npos)
        << r.output;
}

TEST_F(RunnerTest, VersionAndHelpAnswerOnStandardOutputWithStatusZero) {
    // Each text is only the beginning of the expected output. The version's includes the line end,
    // so nothing may follow the number, while for help the first words are enough.
    const std::pair<const char*, std::string> cases[] = {
        {"--version", std::string("balloonpop ") + BALLOONPOP_VERSION + "\n"},
        {"--help", "usage: balloonpop"},
        {"-h", "usage: balloonpop"},
    };
    for (const auto& [option, expected] : cases) {
        // Run keeps only standard error, so standard output is sent to a file here.
        const std::string command =
            std::string(BALLOONPOP_EXE) + " " + option + " >" + (dir / "out.txt").string();
        const int raw = std::system(command.c_str());
        EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 0) << option;
        std::ifstream out(dir / "out.txt");
        const std::string text(std::istreambuf_iterator<char>(out), {});
        EXPECT_EQ(text.substr(0, expected.size()), expected) << option;
    }
    EXPECT_FALSE(fs::exists(dir / "data"));
}

TEST_F(RunnerTest, BadScriptLineStopsWithItsNumberAndStatusTwo) {
    // The first line is good, which shows that the number in the message is the bad line's and not
    // merely 1.
    RunResult r = Run("f1 touch 1,1\nf2 jump\n", "--scene MainScene");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.output.find("line 2: unknown command 'jump'"), std::string::npos) << r.output;
}

TEST_F(RunnerTest, UnknownSceneAndBadOptionsStopWithStatusTwo) {
    EXPECT_EQ(Run("", "--scene Nowhere").status, 2);
    // Several values lie just past a limit: 60000001 frames at 60 fps and 1000001 frames at 1 fps
    // are each one frame more than a million seconds. The row of twenty nines does not fit in 64
    // bits.
    for (const char* bad :
         {"--size 12by3", "--seconds inf", "--seconds nan", "--seconds 1e300", "--seconds -1",
          "--seconds 2e6", "--at nan", "--at inf", "--frames 99999999999999999999", "--frames 60000001",
          "--fps 1 --frames 1000001", "--seed -1", "--fps 0x10", "--ads sometimes", "--ad-latency -1"}) {
        RunResult r = Run("", bad);
        EXPECT_EQ(r.status, 2) << bad;
        EXPECT_NE(r.output.find("usage: balloonpop"), std::string::npos) << bad << ": " << r.output;
    }
    // 2026 is no leap year, so it has no 29 February; months end at 12 and hours at 23. The form
    // is strict too, with a T in the middle and two digits for each part after the year.
    for (const char* clock : {"2026-02-29T10:00", "2026-13-01T10:00", "2026-01-01T24:00", "2026-01-01 10:00",
                              "tomorrow", "2026-1-1T1:00"})
        EXPECT_EQ(Run("", std::string("--clock ") + clock).status, 2) << clock;
}

// A run refused for its arguments, its script or its trace leaves no data folder, no lock and
// an existing trace as it was.
TEST_F(RunnerTest, ARefusedRunWritesNothing) {
    // The args follow the fixed options, so the last two cases give --script or --trace a second
    // time.
    struct Case {
        const char* name;
        std::string script, args;
        int status;
    };
    // The folder "no" is never made, so a file below it can be neither read nor created.
    const std::string missing = (dir / "no" / "such").string();
    // Status 2 stands for arguments or a script that cannot be used, status 1 for a trace that
    // cannot be written.
    const Case cases[] = {
        {"unknown scene", "", "--scene Nope --promotion-server http://127.0.0.1:1/", 2},
        {"bad script line", "f1 jump\n", "--promotion-server http://127.0.0.1:1/", 2},
        {"up of no touch", "f1 up 2\n", "", 2},
        {"a quit past the longest run", "1e30s quit\n", "", 2},
        {"unreadable script", "", "--script " + missing, 2},
        {"unwritable trace", "", "--trace " + missing + "/trace.jsonl", 1},
    };
    for (const Case& c : cases) {
        // Everything is laid out afresh for each case, so what one case leaves cannot be blamed on
        // the next.
        fs::remove_all(dir / "data");
        std::ofstream(dir / "trace.jsonl") << "kept\n";
        std::ofstream(dir / "script.txt") << c.script;
        // Run will not do here: it reads the trace as JSON and would throw on the word kept.
        const std::string command = std::string(BALLOONPOP_EXE) + " --headless --data-dir " +
                                    (dir / "data").string() + " --script " + (dir / "script.txt").string() +
                                    " --trace " + (dir / "trace.jsonl").string() + " " + c.args +
                                    " 2>/dev/null";
        const int raw = std::system(command.c_str());
        EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, c.status) << c.name;
        EXPECT_FALSE(fs::exists(dir / "data")) << c.name;
        std::ifstream trace(dir / "trace.jsonl");
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(trace), {}), "kept\n") << c.name;
    }
}

TEST_F(RunnerTest, ADataFolderThatIsAFileIsRefused) {
    std::ofstream(dir / "file") << "x";
    // The path goes into its own command because Run always passes the folder named data.
    const std::string command = std::string(BALLOONPOP_EXE) + " --headless --seconds 0.1 --data-dir " +
                                (dir / "file").string() + " 2>" + (dir / "err.txt").string();
    const int raw = std::system(command.c_str());
    EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 1);
    std::ifstream err(dir / "err.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(err), {}),
              "balloonpop: the data folder " + (dir / "file").string() + " is not a folder\n");
}

TEST_F(RunnerTest, AScriptsQuitAfterTenSecondsEndsTheRun) {
    // Without --seconds the script's quit decides the length: frame 900 is 15 seconds in, and with
    // frame 0 that makes 901 frames.
    RunResult r = Run("f900 quit\n", "--scene MainScene");
    EXPECT_EQ(r.status, 0);
    ASSERT_FALSE(r.trace.empty());
    EXPECT_EQ(r.trace.back()["kind"], "end");
    EXPECT_EQ(r.trace.back()["frames"], 901);
}

// Returns the text of an example script; a file that cannot be opened gives an empty text, not an
// error.
std::string Example(const char* name) {
    std::ifstream example(fs::path(BALLOONPOP_ASSETS).parent_path() / "examples" / name);
    std::stringstream text;
    text << example.rdbuf();
    return text.str();
}

// Tells whether some trace line of this kind holds exactly this value, not just a part of it. The
// contains test must come before l[key], as reading a missing key of a constant JSON object is
// undefined.
bool Has(const RunResult& r, const std::string& kind, const std::string& key, const nlohmann::json& value) {
    return std::any_of(r.trace.begin(), r.trace.end(),
                       [&](auto& l) { return l["kind"] == kind && l.contains(key) && l[key] == value; });
}

TEST_F(RunnerTest, VisitsCountTheStartsAndTheSixthRatesThroughTheStore) {
    const std::string visit = Example("app-visits.txt");
    for (int start = 1; start <= 6; ++start) {
        // All six runs use the same data folder, so the count of starts goes on from one to the
        // next; clearing it in between would keep it at 1.
        RunResult r = Run(visit, "");
        ASSERT_EQ(r.status, 0) << r.output;
        EXPECT_TRUE(Has(r, "scene", "name", "MainScene")) << start;
        EXPECT_TRUE(Has(r, "log", "text", "appStartedNumber " + std::to_string(start))) << start;
        // Checks both ways: the store opens on the sixth start and on none of the five before.
        EXPECT_EQ(Has(r, "url", "url", "market://details?id=com.Quillomir.Vesperine"), start == 6) << start;
    }
}

TEST_F(RunnerTest, BackKeyPausesClosesThePopupAndQuitsFromTheMenu) {
    RunResult r = Run(Example("app-back-key.txt"), "--seconds 15");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(Has(r, "log", "text", "PopUpPause"));
    EXPECT_EQ(r.trace.back()["kind"], "end");
    EXPECT_TRUE(Has(r, "click", "path", "CanvasPromotion/CrosspromotionInterstital/Panel/ExitButton"));
    // 780 frames are 13 seconds, short of the 900 that --seconds 15 allows, so it was the key that
    // ended the run.
    EXPECT_EQ(r.trace.back()["frames"], 780) << "quits in the frame of the last back key";
}

TEST_F(RunnerTest, DailyRewardOnTheNextDayCountsItsCoins) {
    // This first visit leaves the date that the next one is compared with. The two clocks are only
    // 13 and a half hours apart, across the end of a year, so the reward goes by the calendar day
    // and not by 24 hours passed.
    ASSERT_EQ(Run("", "--clock 2026-12-31T19:00 --seconds 6 --ads off").status, 0);
    RunResult r = Run(Example("app-daily-reward.txt"), "--clock 2027-01-01T08:30");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(Has(r, "setting", "key", "LevelReward"));
    EXPECT_TRUE(Has(r, "text", "text", "100"));
}

} // namespace
