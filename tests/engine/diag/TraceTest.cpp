/*
 * Checks the trace writer, which records each event as one JSON object on its own line, stamped
 * with the frame "f" and time "t" last given to SetClock. Many of the tests write through a Trace
 * in an inner block, so that it is destroyed before the file is read back and compared. Others
 * cover when lines reach the disk, byte-for-byte agreement with the JSON library, malformed input,
 * standard output as the target, and a path that cannot be opened.
 */
#include "engine/diag/Trace.h"

#include "tests/support/TempDir.h"
#include "tests/support/TraceLines.h"

#include <fstream>
#include <gtest/gtest.h>

using nlohmann::json;

class TraceTest : public ::testing::Test {
protected:
    TempDir dir;
    std::filesystem::path file = dir.path / "trace.jsonl";
};

TEST_F(TraceTest, EveryKindIsOneJsonLineWithFrameTimeAndKind) {
    {
        Trace trace(file.string());
        ASSERT_TRUE(trace.Ok());
        // Set once, so it stamps all the lines below; 0.2004 is rounded to 0.2.
        trace.SetClock(12, 0.2004);
        trace.Log("warning", "Refused \"x\"\nsecond line");
        trace.Scene("Level", 2);
        trace.Sound("BaloonPop", "play");
        trace.Url("market://details?id=a");
        trace.SettingInt("ScoreOfTheHighes", 40);
        trace.SettingString("VremeQuit", "12/24/2024 10:00:00");
        trace.Save();
        trace.TimeScale(0);
        trace.Click("Canvas/Play");
        // The tree text goes in as a nested JSON value, not as a string, while Line merges its
        // object's members into the line itself.
        trace.Snapshot("Canvas", R"({"name": "Canvas", "children": []})");
        trace.Line("touch", R"({"slot": 0, "x": 10})");
        trace.End(13);
    }
    const auto lines = ReadTrace(file);
    const std::vector<json> expected = {
        {{"kind", "log"}, {"level", "warning"}, {"text", "Refused \"x\"\nsecond line"}},
        {{"kind", "scene"}, {"name", "Level"}, {"index", 2}},
        {{"kind", "sound"}, {"source", "BaloonPop"}, {"event", "play"}},
        {{"kind", "url"}, {"url", "market://details?id=a"}},
        {{"kind", "setting"}, {"key", "ScoreOfTheHighes"}, {"value", 40}},
        {{"kind", "setting"}, {"key", "VremeQuit"}, {"value", "12/24/2024 10:00:00"}},
        {{"kind", "save"}},
        {{"kind", "timescale"}, {"value", 0}},
        {{"kind", "click"}, {"path", "Canvas/Play"}},
        {{"kind", "snapshot"},
         {"path", "Canvas"},
         {"tree", {{"name", "Canvas"}, {"children", json::array()}}}},
        {{"kind", "touch"}, {"slot", 0}, {"x", 10}},
        {{"kind", "end"}, {"frames", 13}},
    };
    ASSERT_EQ(lines.size(), expected.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        json line = lines[i];
        EXPECT_EQ(line["f"], 12) << line;
        EXPECT_EQ(line["t"], 0.2) << line;
        // The stamps are checked above and removed so that the rest compares as a whole, which
        // also catches an unexpected extra member.
        line.erase("f");
        line.erase("t");
        EXPECT_EQ(line, expected[i]);
    }
}

TEST_F(TraceTest, TimeIsRoundedToMilliseconds) {
    {
        Trace trace(file.string());
        trace.SetClock(0, 1.23456);
        trace.Save();
        // Rounding goes to the nearest millisecond and may carry: 1.9999 becomes 2.0, where
        // cutting off would give 1.999.
        trace.SetClock(1, 1.9999);
        trace.Save();
    }
    const auto lines = ReadTrace(file);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["t"], 1.235);
    EXPECT_EQ(lines[1]["t"], 2.0);
}

// A frame's lines reach the file together when it ends; outside a frame each goes at once.
TEST_F(TraceTest, LinesAreOnDiskAtTheEndOfTheirFrame) {
    // Stays open during the reads below, so they see what was really flushed and not what closing
    // the file would write.
    Trace trace(file.string());
    trace.Scene("Menu", 1);
    ASSERT_EQ(ReadTrace(file).size(), 1u);
    trace.BeginFrame();
    trace.Click("Canvas/Play");
    trace.Save();
    EXPECT_EQ(ReadTrace(file).size(), 1u) << "written before its frame ended";
    trace.EndFrame();
    const auto lines = ReadTrace(file);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["name"], "Menu");
    EXPECT_EQ(lines[2]["kind"], "save");
}

// Written here and by the JSON library, the same values give the same bytes.
TEST_F(TraceTest, LinesAreTheJsonLibrarysOwnText) {
    const std::vector<std::pair<unsigned long long, double>> clocks = {
        {0, 0}, {7, 0.0166}, {61, 1.0}, {3601, 60.0174}, {90000, 1500.25}};
    {
        Trace trace(file.string());
        for (auto [frame, time] : clocks) {
            trace.SetClock(frame, time);
            // Quotes, a backslash, a tab and control bytes each need escaping, and in the same
            // form the library picks.
            trace.Text("Canvas/HUD/Timer", "0:59:96 \"q\" \\ \t\x01\x1f end");
            // The literal is split because a hex escape takes in every hex digit after it, so the
            // letter "a" would become part of \xa1. The lone \xff is not valid UTF-8.
            trace.Log("warning", "na\xc5\xa1"
                                 "a \xff raw");
            trace.SettingInt("ScoreOfTheHighes", -42);
            trace.Members("input", R"({"event":"touch","slot":3,"phase":"began","x":-0.0,"y":1153.6})");
        }
    }
    std::ifstream in(file);
    std::string text;
    size_t count = 0;
    while (std::getline(in, text)) {
        ++count;
        // ordered_json keeps members in the order they were read, so the dump equals the line only
        // if spacing, escapes and number forms already match. Parsing throws on invalid UTF-8, so
        // the raw \xff must have been replaced when written.
        EXPECT_EQ(text,
                  nlohmann::ordered_json::parse(text).dump(-1, ' ', false, json::error_handler_t::replace));
    }
    // Five clocks with four lines each make 20; without this, an empty file would pass the loop.
    EXPECT_EQ(count, clocks.size() * 4);
}

TEST_F(TraceTest, BadInputStillGivesValidLines) {
    {
        Trace trace(file.string());
        trace.Log("info", "bytes \xff\xfe not UTF-8");
        trace.Snapshot("Canvas", "{not json");
        // Valid JSON but not an object, so it has no members to merge; the line is still written
        // under its kind.
        trace.Line("odd", "[1, 2]");
        trace.Line("clash", R"({"kind": "other", "f": 99, "extra": true})");
    }
    const auto lines = ReadTrace(file);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0]["kind"], "log");
    EXPECT_TRUE(lines[1]["tree"].is_null());
    EXPECT_EQ(lines[2]["kind"], "odd");
    EXPECT_EQ(lines[3]["kind"], "clash");
    // The writer's own stamp wins over the caller's 99, and is 0 because SetClock was not called.
    EXPECT_EQ(lines[3]["f"], 0);
    EXPECT_EQ(lines[3]["extra"], true);
}

TEST_F(TraceTest, DashWritesToStandardOutput) {
    testing::internal::CaptureStdout();
    {
        Trace trace("-");
        ASSERT_TRUE(trace.Ok());
        trace.End(3);
    }
    const std::string written = testing::internal::GetCapturedStdout();
    // Parsing the whole output as one value fails if anything else was printed.
    const json line = json::parse(written);
    EXPECT_EQ(line["kind"], "end");
    EXPECT_EQ(line["frames"], 3);
}

TEST_F(TraceTest, UnopenablePathSaysSoOnceAndWritesNothing) {
    const auto path = dir.path / "missing" / "trace.jsonl";
    testing::internal::CaptureStderr();
    {
        Trace trace(path.string());
        EXPECT_FALSE(trace.Ok());
        trace.Log("info", "lost");
        trace.End(1);
    }
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find(path.string()), std::string::npos) << errors;
    // The two writes after the failed open add no message of their own.
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    EXPECT_FALSE(std::filesystem::exists(path));
}
