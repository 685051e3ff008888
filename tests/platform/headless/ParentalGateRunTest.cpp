/*
 * Runs the built game as a separate process on an example script and judges it by its trace file.
 * RunExample builds the command line, checks the exit and parses the trace, while the GateRun
 * fixture gives each test an empty folder for the game's data and that trace. The same script runs
 * once with the parental gate on, where the full order of gate events and opened links is
 * compared, and once with it off, where the links must open at once and the back key must end the
 * run.
 */
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

fs::path Repository() {
    // The first step drops the file name, and the other three climb out of headless, platform and
    // tests.
    return fs::path(__FILE__).parent_path().parent_path().parent_path().parent_path();
}

// Runs the example headless as its first line says, answering the trace's lines.
std::vector<nlohmann::json> RunExample(const fs::path& dir, const std::string& gate) {
    const std::string command = std::string(BALLOONPOP_EXE) + " --headless --parental-gate " + gate +
                                " --ads off --scene MainScene --seed 1 --seconds 20 --data-dir " +
                                (dir / "data").string() + " --script " +
                                (Repository() / "examples" / "app-parental-gate.txt").string() + " --trace " +
                                (dir / "trace.jsonl").string() + " 2>/dev/null";
    // std::system returns a wait status, not the exit code itself; a process killed by a signal
    // fails the WIFEXITED half of the check.
    const int raw = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << command;
    std::vector<nlohmann::json> lines;
    std::ifstream in(dir / "trace.jsonl");
    for (std::string line; std::getline(in, line);)
        lines.push_back(nlohmann::json::parse(line));
    return lines;
}

struct GateRun : ::testing::Test {
    void SetUp() override {
        // The process id and the test's name keep tests that run at the same time out of each
        // other's folders.
        dir = fs::temp_directory_path() / ("bp-gate-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder left under the same name would bring its old settings and trace into this run.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

const std::string rateLink = "market://details?id=com.Quillomir.Vesperine";
// %3D and %26 are the encoded = and &, which keep the whole referrer a single query parameter. The
// links below end it with their own word, such as Offerwall.
const std::string referral = "&referrer=utm_source%3Dcom.Quillomir.Vesperine%26utm_medium%3D";

TEST_F(GateRun, EveryLinkOutWaitsForTheGateAndThenOpensExactlyItsOwnAddress) {
    const std::string privacy =
        "file://" + fs::weakly_canonical(Repository() / "assets" / "privacy.html").generic_string();
    const std::string bears = "market://details?id=com.playfulpixels.bubblebears" + referral;
    const std::string stars = "market://details?id=com.playfulpixels.starsky" + referral;
    // A passed link is followed at once by its own url line, and a refused one by none. The last
    // url has no gate lines before it because the script has by then switched the gate off in the
    // parents corner.
    const std::vector<std::string> want{
        "open " + rateLink,
        "refused " + rateLink,
        "open " + rateLink,
        "refused " + rateLink,
        "open " + rateLink,
        "refused " + rateLink,
        "open " + rateLink,
        "refused " + rateLink,
        "open " + rateLink,
        "passed " + rateLink,
        "url " + rateLink,
        "open " + privacy,
        "passed " + privacy,
        "url " + privacy,
        "open " + bears + "OfferwallPromoApp",
        "passed " + bears + "OfferwallPromoApp",
        "url " + bears + "OfferwallPromoApp",
        "open " + bears + "Offerwall",
        "passed " + bears + "Offerwall",
        "url " + bears + "Offerwall",
        "open " + stars + "Interstital",
        "passed " + stars + "Interstital",
        "url " + stars + "Interstital",
        "open parents corner",
        "passed parents corner",
        "url " + rateLink,
    };
    std::vector<std::string> seen;
    // Set when the run ends before 19 * 60 = 1140 frames. Twenty seconds at 60 frames a second
    // make 1200, so a run cut short by the back key near frame 150 stands out clearly.
    bool quitEarly = false;
    std::vector<nlohmann::json> lines = RunExample(dir, "on");
    for (const auto& line : lines) {
        // A gate line without a "for" entry carries its link under "url"; either way the text
        // reads as event, space, target.
        if (line["kind"] == "gate")
            seen.push_back(line["event"].get<std::string>() + " " +
                           (line.contains("for") ? line["for"] : line["url"]).get<std::string>());
        else if (line["kind"] == "url")
            seen.push_back("url " + line["url"].get<std::string>());
        else if (line["kind"] == "end")
            quitEarly = line["frames"].get<int>() < 19 * 60;
    }
    EXPECT_EQ(seen, want);
    // The back key at 2.5 s went to the gate alone: the run lasted to the script's quit.
    EXPECT_FALSE(quitEarly);
    // The setting is kept for the next start: on from the command line, then off from the corner.
    std::vector<int> kept;
    for (const auto& line : lines)
        if (line["kind"] == "setting" && line["key"] == "parentalGate")
            kept.push_back(line["value"]);
    EXPECT_EQ(kept, (std::vector<int>{1, 0}));
}

TEST_F(GateRun, WithTheGateOffTheRateButtonOpensAtOnceAndBackQuitsAsBefore) {
    std::vector<nlohmann::json> lines = RunExample(dir, "off");
    std::vector<std::string> urls;
    int gates = 0;
    // Stays -1 if the trace has no end line, so the frame check below then fails.
    long long end = -1;
    for (const auto& line : lines) {
        gates += line["kind"] == "gate";
        // The frame number goes in front of the address, so the comparison covers when a link
        // opened as well as which one.
        if (line["kind"] == "url")
            urls.push_back(std::to_string(line["f"].get<int>()) + " " + line["url"].get<std::string>());
        if (line["kind"] == "end")
            end = line["frames"];
    }
    EXPECT_EQ(gates, 0);
    // The tap's release at frame 60 opens the store link in that frame; the × of a gate that is
    // not there misses, and the back key at 2.5 s quits the main menu.
    EXPECT_EQ(urls, (std::vector<std::string>{"60 " + rateLink, "120 " + rateLink}));
    // 2.5 s at 60 frames a second is frame 150.
    EXPECT_EQ(end, 150);
}

} // namespace
