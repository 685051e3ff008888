/*
 * Checks where a log message ends up: as a prefixed line on stderr, as a "log" line in the trace
 * file, in both, or in neither. The fixture runs a callback against a Log bound to a new Trace and
 * returns the captured stderr; the test then reads the trace file back. The last test does without
 * the fixture and uses a Log with no trace.
 */
#include "engine/diag/Log.h"

#include "engine/diag/Trace.h"
#include "tests/support/TempDir.h"
#include "tests/support/TraceLines.h"

#include <gtest/gtest.h>

class LogTest : public ::testing::Test {
protected:
    // Writes through a log with a trace; answers what reached stderr.
    std::string Write(void (*use)(Log&)) {
        // Declared before the log, so it outlives the log that points to it. Both are gone when
        // this returns, and the tests read the file only after that.
        Trace trace(file.string());
        Log log(&trace);
        testing::internal::CaptureStderr();
        use(log);
        return testing::internal::GetCapturedStderr();
    }
    TempDir dir;
    // Built from dir, so it must stay declared after it.
    std::filesystem::path file = dir.path / "trace.jsonl";
};

TEST_F(LogTest, EachLevelGoesToStderrAndTrace) {
    // Write takes a plain function pointer, so these lambdas cannot capture anything.
    const std::string errors = Write([](Log& log) {
        log.Info("Igrackica");
        log.Warning("Refused to open address: file:///");
        log.Error("Stored settings unreadable");
    });
    EXPECT_EQ(errors, "[info] Igrackica\n[warning] Refused to open address: file:///\n[error] Stored "
                      "settings unreadable\n");
    const auto lines = LinesOfKind(ReadTrace(file), "log");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["level"], "info");
    EXPECT_EQ(lines[0]["text"], "Igrackica");
    EXPECT_EQ(lines[1]["level"], "warning");
    EXPECT_EQ(lines[2]["level"], "error");
    EXPECT_EQ(lines[2]["text"], "Stored settings unreadable");
}

TEST_F(LogTest, WithoutEchoInfoStaysOutOfStderrButNotOutOfTheTrace) {
    const std::string errors = Write([](Log& log) {
        log.SetEchoInfo(false);
        log.Info("ShowMwnu   ");
        log.Error("Can't load scene: Level name to set");
    });
    EXPECT_EQ(errors, "[error] Can't load scene: Level name to set\n");
    const auto lines = LinesOfKind(ReadTrace(file), "log");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["text"], "ShowMwnu   ");
}

TEST_F(LogTest, SwitchedOffWritesNothingAnywhere) {
    const std::string errors = Write([](Log& log) {
        log.SetEnabled(false);
        log.Info("a");
        log.Warning("b");
        log.Error("c");
    });
    EXPECT_EQ(errors, "");
    // Empty also means that opening and closing a Trace adds no line of its own.
    EXPECT_TRUE(ReadTrace(file).empty());
}

TEST(LogWithoutTraceTest, WritesToStderrOnly) {
    Log log;
    testing::internal::CaptureStderr();
    log.Warning("no trace");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[warning] no trace\n");
}
