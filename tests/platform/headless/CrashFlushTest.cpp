#include "platform/headless/CrashFlush.h"

#include "engine/diag/Trace.h"
#include "tests/support/TempDir.h"
#include "tests/support/TraceLines.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// A run that crashes mid-frame still leaves that frame's lines, not only the ones before it.
TEST(CrashFlushDeathTest, AFatalSignalWritesTheBufferedLinesFirst) {
    GTEST_FLAG_SET(death_test_style, "fast"); // the child writes into this test's folder
    TempDir dir;
    const auto file = dir.path / "trace.jsonl";
    EXPECT_DEATH(
        {
            Trace trace(file.string());
            CrashFlush flush(&trace);
            trace.SetClock(3, 0.05);
            trace.Scene("Level", 3);
            trace.SetClock(4, 0.067);
            trace.BeginFrame();
            trace.Click("Canvas/Play");
            std::abort();
        },
        "");
    const auto lines = ReadTrace(file);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["kind"], "scene");
    EXPECT_EQ(lines[1]["kind"], "click");
    EXPECT_EQ(lines[1]["f"], 4);
}

} // namespace
