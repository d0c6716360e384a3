/*
 * Checks where a vertical layout group puts its children, by comparing their screen rectangles
 * with positions worked out by hand. ListScene builds one list with four entries and runs a frame,
 * after which the tests read the rectangles. A change made after that shows only once another
 * frame has run.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/VerticalLayoutGroup.h"
#include "support/UiScene.h"

using namespace engine;
using uitest::UiScene;

namespace {

void ExpectRect(const Rect& actual, const Rect& expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what << " x";
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what << " y";
    EXPECT_NEAR(actual.width, expected.width, 1e-3f) << what << " width";
    EXPECT_NEAR(actual.height, expected.height, 1e-3f) << what << " height";
}

// A 300x400 list centred at (500, 500), so its box is x 350..650, y 300..700; its entries have
// different pivots, and one is hidden.
struct ListScene : UiScene {
    // Set by BuildList and null before it; the scene owns what they point to.
    VerticalLayoutGroup* group = nullptr;
    RectTransform *first = nullptr, *hidden = nullptr, *second = nullptr, *third = nullptr;

    void BuildList(bool controlWidth) {
        Build([&](Scene& s) {
            SceneObject& list = MakeRect(s, "List", MakeCanvas(s), {500, 500}, {300, 400});
            group = &list.AddComponent<VerticalLayoutGroup>();
            // In the order left, right, top, bottom: children start at x 350 + 10 = 360, are 300 -
            // 10 - 20 = 270 wide when stretched, and the first one's top is at 700 - 15 = 685.
            group->padding = {10, 20, 15, 8};
            group->spacing = 5;
            group->childControlWidth = controlWidth;
            first = &Entry(s, list, "First", {100, 50}, {0.5f, 0.5f});
            hidden = &Entry(s, list, "Hidden", {100, 999}, {0.5f, 0.5f});
            hidden->sceneObject().SetActive(false);
            second = &Entry(s, list, "Second", {80, 30}, {0, 0});
            third = &Entry(s, list, "Third", {60, 40}, {1, 1});
        });
        Frame();
    }
    static RectTransform& Entry(Scene& s, SceneObject& list, const std::string& name, Vec2 size, Vec2 pivot) {
        auto& rt = *MakeRect(s, name, list, {0, 0}, size).GetComponent<RectTransform>();
        rt.SetPivot(pivot);
        return rt;
    }
};

TEST_F(ListScene, StacksActiveChildrenFromTheTopAndStretchesThem) {
    BuildList(true);
    // y is the lower edge: 685 - 50 = 635, then 635 - 5 - 30 = 600, then 600 - 5 - 40 = 555. The
    // pivots play no part.
    ExpectRect(first->screenRect(), {360, 635, 270, 50}, "first");
    ExpectRect(second->screenRect(), {360, 600, 270, 30}, "second");
    ExpectRect(third->screenRect(), {360, 555, 270, 40}, "third");
    // The sum is 153; the hidden entry adds neither its 999 nor a spacing.
    EXPECT_NEAR(group->preferredHeight(), 15 + 50 + 5 + 30 + 5 + 40 + 8, 1e-3f);
}

TEST_F(ListScene, WithoutWidthControlChildrenKeepTheirWidthsAtTheLeft) {
    BuildList(false);
    ExpectRect(first->screenRect(), {360, 635, 100, 50}, "first");
    ExpectRect(second->screenRect(), {360, 600, 80, 30}, "second");
    ExpectRect(third->screenRect(), {360, 555, 60, 40}, "third");
}

TEST_F(ListScene, ShowingAChildMakesRoomForItOnTheNextFrame) {
    BuildList(true);
    hidden->sceneObject().SetActive(true);
    Frame();
    // The shown entry takes its place in creation order, right after the first: its top is 635 - 5
    // = 630 and its bottom -369. Nothing is squeezed to fit the list, so the second lands at -404.
    ExpectRect(hidden->screenRect(), {360, 630 - 999, 270, 999}, "shown entry");
    ExpectRect(second->screenRect(), {360, 630 - 999 - 5 - 30, 270, 30}, "second, pushed down");
}

}  // namespace
