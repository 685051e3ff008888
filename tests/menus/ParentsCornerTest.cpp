#include "menus/ParentsCorner.h"

#include "menus/ParentalGate.h"
#include "tests/support/AppFixture.h"

#include <gtest/gtest.h>

namespace {

const std::string corner = "ParentalGate/Corner";
const std::string lock = "Canvas/MainMenu/ParentsCornerButton";

struct CornerStart {
    explicit CornerStart(const TempDir& dir) : app(dir.path, "MainScene") { app.Run(2); }
    ParentalGate& Gate() { return *app.world.FindObjectOfType<ParentalGate>(); }
    void Answer() {
        for (int i = 0; i < ParentalGate::askedCount; ++i) {
            const int next = Gate().Asked()[static_cast<size_t>(Gate().Entered())];
            for (int key = 0; key < ParentalGate::keyCount; ++key)
                if (Gate().DigitOn(key) == next) {
                    app.Press("ParentalGate/Gate/Panel/Keys/Key" + std::to_string(key + 1));
                    break;
                }
        }
    }
    void OpenCorner() {
        app.Press(lock);
        Answer();
        app.Run(1);
    }
    std::string SwitchWords(const char* row) {
        return app.Obj(corner + "/Panel/" + row + "/Switch/Label").GetComponent<Text>()->text;
    }
    AppStart app;
};

// The corner stands behind the check whatever the setting: a child at the lock meets the
// question, and anything but the whole answer leaves the corner shut.
TEST(ParentsCorner, TheLockAsksTheCheckEvenWithTheCheckOff) {
    TempDir dir;
    CornerStart s(dir);
    s.app.Press(lock);
    ASSERT_TRUE(s.Gate().IsOpen());
    s.app.Press("ParentalGate/Gate/Panel/CloseButton");
    EXPECT_FALSE(s.app.Shown(corner));
    s.app.Press(lock);
    s.Answer();
    EXPECT_TRUE(s.app.Shown(corner));
    std::fflush(nullptr);
    std::vector<std::string> events;
    for (auto& line : s.app.Lines("gate")) {
        events.push_back(line["event"]);
        EXPECT_EQ(line["for"], ParentsCorner::traceName);
    }
    EXPECT_EQ(events, (std::vector<std::string>{"open", "refused", "open", "passed"}));
}

// A parent switches the check on in the corner; from then on, and at the next start, every link
// out waits for it, and the sound switched off there stays off.
TEST(ParentsCorner, ItsSwitchesAreKeptAndTheCheckGuardsLinksFromThen) {
    TempDir dir;
    {
        CornerStart s(dir);
        s.OpenCorner();
        EXPECT_EQ(s.SwitchWords("GateRow"), "Off");
        EXPECT_EQ(s.SwitchWords("SoundRow"), "On");
        s.app.Press(corner + "/Panel/GateRow/Switch");
        s.app.Press(corner + "/Panel/SoundRow/Switch");
        EXPECT_EQ(s.SwitchWords("GateRow"), "On");
        EXPECT_EQ(s.SwitchWords("SoundRow"), "Off");
        s.app.world.settings.Flush();
        EXPECT_FALSE(s.app.world.settings.HasUnsaved()) << "kept the moment it changes";
        s.app.Press(corner + "/Panel/CloseButton");
        EXPECT_FALSE(s.app.Shown(corner));
        s.app.Press("Canvas/MainMenu/BottomBar/RateButton");
        EXPECT_TRUE(s.Gate().IsOpen());
        s.app.Press("ParentalGate/Gate/Panel/CloseButton");
        std::fflush(nullptr);
        EXPECT_TRUE(s.app.Lines("url").empty());
    }
    CornerStart again(dir);
    EXPECT_EQ(again.app.world.settings.GetInt("parentalGate"), 1);
    EXPECT_EQ(again.app.world.settings.GetInt("SoundOn"), 0);
    again.app.Press("Canvas/MainMenu/BottomBar/PrivacyPolicyButton");
    EXPECT_TRUE(again.Gate().IsOpen());
    again.OpenCorner();
    again.app.Press(corner + "/Panel/GateRow/Switch");
    again.app.Press(corner + "/Panel/CloseButton");
    again.app.Press("Canvas/MainMenu/BottomBar/PrivacyPolicyButton");
    EXPECT_FALSE(again.Gate().IsOpen()) << "switched off again";
}

// The back key and a tap beside the panel close the corner and nothing else.
TEST(ParentsCorner, TheBackKeyOrATapBesideItClosesOnlyTheCorner) {
    TempDir dir;
    CornerStart s(dir);
    s.OpenCorner();
    s.app.Back();
    EXPECT_FALSE(s.app.Shown(corner));
    EXPECT_FALSE(s.app.world.QuitRequested());
    s.OpenCorner();
    s.app.Press(corner);
    EXPECT_FALSE(s.app.Shown(corner));
    EXPECT_TRUE(s.app.Shown("Canvas/MainMenu"));
}

} // namespace
