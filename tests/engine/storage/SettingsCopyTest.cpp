/*
 * Checks the text form of a settings copy and its use as a store's whole content: written text
 * reads back equal, malformed text reads as nothing, and ReplaceAllValues leaves exactly the given
 * rows, as a second Settings on the same folder confirms.
 */
#include "engine/storage/SettingsCopy.h"

#include "engine/diag/Log.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

TEST(SettingsCopy, ReadsBackWhatItWrote) {
    const SettingsCopy copy{
        7, {{"SoundOn", 0LL}, {"ScoreOfTheHighes", 2147483647LL}, {"name", std::string("Ćiribu \"x\"")}}};
    const auto read = ReadSettingsCopy(SettingsCopyText(copy));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->generation, 7u);
    EXPECT_EQ(read->values, copy.values);
}

TEST(SettingsCopy, RefusesWhatNoStoreWrote) {
    // Whole numbers must fit a signed 32-bit int: 2147483648 is refused here, while the test above
    // round-trips 2147483647.
    const char* const texts[] = {
        "",
        "not json",
        "[1, 2]",
        R"({"values": {}})",
        R"({"generation": -1, "values": {}})",
        R"({"generation": 1.5, "values": {}})",
        R"({"generation": 1, "values": []})",
        R"({"generation": 1, "values": {"big": 2147483648}})",
        R"({"generation": 1, "values": {"half": 0.5}})",
        R"({"generation": 1, "values": {"nested": {"a": 1}}})",
        R"({"generation": 1, "values": {"none": null}})",
    };
    for (const char* text : texts)
        EXPECT_FALSE(ReadSettingsCopy(text)) << text;
    // The JSON itself is well formed, so the string's 1048576 characters are the reason to refuse
    // it.
    EXPECT_FALSE(
        ReadSettingsCopy(R"({"generation": 1, "values": {"s": ")" + std::string(1 << 20, 'x') + "\"}}"));
}

TEST(SettingsCopy, AStoreGivenTheValuesHoldsExactlyThemAfterARestart) {
    TempDir dir;
    Log log;
    log.SetEnabled(false);
    const Settings::Rows values{{"SoundOn", 0LL}, {"promotionServer", std::string("https://example.org/")}};
    {
        Settings settings(log, nullptr);
        settings.Open(dir.path);
        settings.SetInt("SoundOn", 1);
        settings.SetString("gone", "before the copy");
        settings.Save();
        ReplaceAllValues(settings, values);
    }
    // Opened after the first store's scope has ended, so the values come from the disk.
    Settings reopened(log, nullptr);
    reopened.Open(dir.path);
    EXPECT_EQ(reopened.Values(), values);
}
