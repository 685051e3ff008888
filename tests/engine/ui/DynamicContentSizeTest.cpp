/*
 * Checks that a list container grows along its own axis to fit its items and places them along it,
 * as a column or a row. One parameterised test builds a canvas, a container and the items,
 * requests the layout, and confirms that the container changes only when the frame is stepped. The
 * results are then compared with the numbers worked out in the case table at the end.
 */
#include "engine/ui/DynamicContentSize.h"

#include "engine/ui/Ui.h"
#include "tests/support/AppFixture.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

struct ListCase {
    const char* name;
    bool isVertical;
    int items;
    float spacing;
    Vec2 firstItemSize;
    Vec2 containerBefore;
    Vec2 containerAfter;
    std::vector<float> along; // item positions along the list, in child order
};

class ListLayout : public testing::TestWithParam<ListCase> {};

TEST_P(ListLayout, SizesTheContainerAndPlacesEachItem) {
    const ListCase& c = GetParam();
    AppWorld app;
    SceneObject& canvas = app.world->CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    SceneObject& list = app.world->CreateObject("List", &canvas);
    list.AddComponent<RectTransform>().sizeDelta = c.containerBefore;
    auto& layout = list.AddComponent<DynamicContentSize>();
    layout.isVertical = c.isVertical;
    layout.itemSpacing = c.spacing;
    for (int i = 0; i < c.items; ++i) {
        SceneObject& item = app.world->CreateObject("Item" + std::to_string(i), &list);
        // The scale starts out wrong on purpose, so the later check for 1 shows that the layout
        // resets it.
        item.localScale = {0.5f, 2, 1};
        // Only the first item's length counts; the others are made the same.
        item.AddComponent<RectTransform>().Set({0, 0}, {0, 0}, {0, 0}, {7, 7},
                                               i == 0 ? c.firstItemSize : Vec2{33, 44});
    }
    layout.SetSizeAndChildern();
    EXPECT_EQ(list.GetComponent<RectTransform>()->sizeDelta, c.containerBefore)
        << "waits for the frame's end";
    app.Step();
    EXPECT_EQ(list.GetComponent<RectTransform>()->sizeDelta, c.containerAfter);
    // A fatal check, because the loop below indexes along by item and would read past its end in a
    // case with too few positions.
    ASSERT_EQ(c.along.size(), static_cast<size_t>(c.items));
    for (int i = 0; i < c.items; ++i) {
        SceneObject& item = *list.GetChild(i);
        auto& rect = *item.GetComponent<RectTransform>();
        const float along = c.along[static_cast<size_t>(i)];
        const Vec2 at = c.isVertical ? Vec2{0, along} : Vec2{along, 0};
        EXPECT_EQ(rect.anchoredPosition, at) << "item " << i;
        EXPECT_EQ(item.localPosition, (Vec3{at.x, at.y, 0})) << "item " << i;
        EXPECT_EQ(item.localScale, (Vec3{1, 1, 1}));
        // Along the list each item takes the first item's length, and across it the container's
        // size, which the layout leaves alone.
        const float length = c.isVertical ? c.firstItemSize.y : c.firstItemSize.x;
        const Vec2 size =
            c.isVertical ? Vec2{c.containerBefore.x, length} : Vec2{length, c.containerBefore.y};
        EXPECT_EQ(rect.sizeDelta, size) << "item " << i;
    }
}

// The container gets one gap more than it has items: three items of 100 with gaps of 10 need 300 +
// 40 = 340. Positions are centres measured from the container's middle, so the first is 170 - 10 -
// 50 = 110 and each next one is 110 less. In a row this puts the first item on the right. With no
// items the container keeps its 50 and does not shrink to a single gap.
INSTANTIATE_TEST_SUITE_P(
    DynamicContentSize, ListLayout,
    testing::Values(ListCase{"ColumnOfThree", true, 3, 10, {50, 100}, {200, 50}, {200, 340}, {110, 0, -110}},
                    ListCase{"RowOfThree", false, 3, 10, {100, 50}, {50, 80}, {340, 80}, {110, 0, -110}},
                    ListCase{"ColumnOfOne", true, 1, 10, {50, 100}, {200, 50}, {200, 120}, {0}},
                    ListCase{"RowOfTwoWithoutGaps", false, 2, 0, {60, 50}, {50, 80}, {120, 80}, {30, -30}},
                    ListCase{"EmptyColumnStaysAsItIs", true, 0, 10, {0, 0}, {200, 50}, {200, 50}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
