/*
 * Builds small object trees, turns them into JSON with SnapshotJson, parses the text back and
 * compares it field by field. A snapshot of one object gives a nested tree, and a snapshot of a
 * World gives a list of its top-level trees. Components add their own fields through Describe and
 * appear under their type name in the node. The last test does the same on a component from a real
 * level, where references are written as paths. Parsing first means the tests depend on values,
 * not on key order or spacing.
 */
#include "engine/core/Snapshot.h"

#include "engine/core/FieldWriter.h"
#include "engine/core/World.h"
#include "engine/main/Engine.h"
#include "engine/ui/Ui.h"
#include "tests/support/LevelFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>

namespace {

// Covers the kinds of value a component can hand to a FieldWriter: a reference, a double with too
// many decimals, an int and a vector.
struct Pointer : Component {
    const char* TypeName() const override { return "Pointer"; }
    void Describe(FieldWriter& w) const override {
        w.Field("target", target.Get());
        w.Field("speed", 212.123456);
        w.Field("kind", 3);
        w.Field("offset", Vec3{1.0f / 3, 0, -2});
    }
    Ref<SceneObject> target;
};

// The world must stay the first member, because the three references below are initialised from it
// in declaration order. Canvas ends up with two children: TimerText at index 0 and Icon at index
// 1.
struct SnapshotOfATree : ::testing::Test {
    World world{EngineConfig()};
    SceneObject& canvas = world.CreateObject("Canvas");
    SceneObject& label = world.CreateObject("TimerText", &canvas);
    SceneObject& icon = world.CreateObject("Icon", &canvas);

    SnapshotOfATree() {
        canvas.AddComponent<Canvas>();
        canvas.localPosition = {1, 2, 0};
        label.tag = "Timer";
        label.localPosition = {0.5f, 0.25f, 0};
        auto& rt = label.AddComponent<RectTransform>();
        rt.anchoredPosition = {10, -20};
        rt.sizeDelta = {300, 80};
        auto& text = label.AddComponent<Text>();
        text.text = "0:19:98";
        text.color = {1, 0.5f, 0, 1};
        auto& image = icon.AddComponent<Image>();
        image.sprite = {"Star", 10, 10};
        image.fillAmount = 0.333333f;
        // The component's enabled flag and the object's active flag are separate, so both are
        // turned off here and read back from different places in the JSON.
        image.SetEnabled(false);
        icon.SetActive(false);
    }
};

TEST_F(SnapshotOfATree, NodesCarryTransformChildrenAndComponentFields) {
    auto& pointer = icon.AddComponent<Pointer>();
    pointer.target = &label;
    nlohmann::json tree = nlohmann::json::parse(SnapshotJson(canvas));
    EXPECT_EQ(tree["name"], "Canvas");
    EXPECT_EQ(tree["tag"], "Untagged");
    EXPECT_EQ(tree["active"], true);
    EXPECT_EQ(tree["Canvas"]["mode"], "Overlay");
    EXPECT_EQ(tree["Canvas"]["referenceResolution"], nlohmann::json::parse("[720, 1280]"));
    ASSERT_EQ(tree["children"].size(), 2u);

    const auto& timer = tree["children"][0];
    EXPECT_EQ(timer["name"], "TimerText");
    EXPECT_EQ(timer["tag"], "Timer");
    EXPECT_EQ(timer["pos"], nlohmann::json::parse("[0.5, 0.25, 0]"));
    // World position adds the parent's: Canvas at (1, 2) plus the label's (0.5, 0.25) gives (1.5,
    // 2.25).
    EXPECT_EQ(timer["world"], nlohmann::json::parse("[1.5, 2.25, 0]"));
    EXPECT_EQ(timer["children"], nlohmann::json::array());
    EXPECT_EQ(timer["RectTransform"]["anchoredPosition"], nlohmann::json::parse("[10, -20]"));
    EXPECT_EQ(timer["RectTransform"]["sizeDelta"], nlohmann::json::parse("[300, 80]"));
    EXPECT_EQ(timer["Text"]["text"], "0:19:98");
    EXPECT_EQ(timer["Text"]["color"], nlohmann::json::parse("[1, 0.5, 0, 1]"));
    EXPECT_EQ(timer["Text"]["fontSize"], 48);

    const auto& iconNode = tree["children"][1];
    EXPECT_EQ(iconNode["active"], false);
    EXPECT_EQ(iconNode["Image"]["sprite"], "Star");
    // Numbers are rounded to four decimals: 0.333333 becomes 0.3333, and 212.123456 below becomes
    // 212.1235.
    EXPECT_EQ(iconNode["Image"]["fill"], 0.3333);
    EXPECT_EQ(iconNode["Image"]["enabled"], false);
    EXPECT_EQ(iconNode["Pointer"]["target"], "Canvas/TimerText");
    EXPECT_EQ(iconNode["Pointer"]["speed"], 212.1235);
    EXPECT_EQ(iconNode["Pointer"]["kind"], 3);
    EXPECT_EQ(iconNode["Pointer"]["offset"], nlohmann::json::parse("[0.3333, 0, -2]"));

    world.Destroy(label);
    // Destroy waits for the end of a frame, so one step is needed before the label is gone. Icon
    // then moves up from children[1] to children[0].
    world.Step(1.0f / 60);
    tree = nlohmann::json::parse(SnapshotJson(canvas));
    EXPECT_TRUE(tree["children"][0]["Pointer"]["target"].is_null()) << "a reference to a gone object";
}

TEST_F(SnapshotOfATree, TheWholeSceneIsAListOfTopLevelTrees) {
    SceneObject& group = world.CreateObject("Popups");
    group.AddComponent<CanvasGroup>().blocksRaycasts = false;
    group.AddComponent<Button>().AddListener([] {});
    group.AddComponent<RawImage>().texture = {"Promo", 1, 1};
    nlohmann::json scene = nlohmann::json::parse(SnapshotJson(world));
    // Canvas and Popups are the two top-level objects; the label and icon stay nested inside
    // Canvas and add nothing to this count.
    ASSERT_EQ(scene.size(), 2u);
    EXPECT_EQ(scene[0]["name"], "Canvas");
    EXPECT_EQ(scene[1]["CanvasGroup"]["alpha"], 1);
    EXPECT_EQ(scene[1]["CanvasGroup"]["interactable"], true);
    EXPECT_EQ(scene[1]["CanvasGroup"]["blocksRaycasts"], false);
    EXPECT_EQ(scene[1]["Button"]["interactable"], true);
    EXPECT_EQ(scene[1]["Button"]["listeners"], 1);
    EXPECT_EQ(scene[1]["RawImage"]["texture"], "Promo");
}

TEST_F(SnapshotOfATree, OddNamesAndRepeatedComponentsStillMakeJson) {
    // The byte 0xff can't occur in UTF-8, and strict JSON parsers refuse it. The snapshot puts the
    // replacement character U+FFFD in its place, which is the bytes ef bf bd, and escapes the
    // quotes.
    label.name = "Bad\xff name \"quoted\"";
    // Icon already has an Image from the fixture. Two components of one type would claim the same
    // key, so that key holds an array in the order they were added, while a lone component is a
    // plain object.
    icon.AddComponent<Image>().sprite = {"Second", 1, 1};
    nlohmann::json tree = nlohmann::json::parse(SnapshotJson(canvas));
    EXPECT_EQ(tree["children"][0]["name"], "Bad\xef\xbf\xbd name \"quoted\"");
    const auto& images = tree["children"][1]["Image"];
    ASSERT_TRUE(images.is_array());
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[0]["sprite"], "Star");
    EXPECT_EQ(images[1]["sprite"], "Second");
}

} // namespace

namespace {

// A reader follows the level from its trace: every reference shows where it points.
TEST(SnapshotOfTheLevel, LevelManagerShowsItsReferencesAsPaths) {
    LevelFixture f;
    f.Run(1);
    LevelManager& level = f.Level();
    nlohmann::json fields = nlohmann::json::parse(SnapshotJson(level.Object()))["LevelManager"];
    EXPECT_EQ(fields["baloonsHolder"], level.baloonsHolder->Path());
    EXPECT_EQ(fields["timer"], level.timer->Object().Path());
    EXPECT_EQ(fields["gameOverPopup"], level.gameOverPopup->Path());
    EXPECT_EQ(fields["pausePopup"], level.pausePopup->Path());
    // The prefab is a template and not an object in the scene, so it is shown by its name where
    // the others show a path.
    EXPECT_EQ(fields["baloonPrefab"], level.baloonPrefab.name);
    ASSERT_EQ(fields["baloonParticlesPool"].size(), level.baloonParticlesPool.size());
    ASSERT_FALSE(level.baloonParticlesPool.empty());
    EXPECT_EQ(fields["baloonParticlesPool"][0], level.baloonParticlesPool[0]->Path());
    EXPECT_TRUE(fields.contains("minBaloonSpawnTime"));

    // A pool element gone reads as null in its place.
    f.world.Destroy(*level.baloonParticlesPool[0]);
    // The destroy needs a frame to land. The pool keeps its length afterwards, so index 0 still
    // means the same element.
    f.Run(1);
    fields = nlohmann::json::parse(SnapshotJson(level.Object()))["LevelManager"];
    EXPECT_TRUE(fields["baloonParticlesPool"][0].is_null());
    EXPECT_TRUE(fields["cloudBlocker"].is_null()) << "destroyed on creation";
}

} // namespace
