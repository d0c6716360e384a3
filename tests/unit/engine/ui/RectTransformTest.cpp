/*
 * Pins down where UI rectangles land, from the bare layout formula up to whole scenes. The first
 * table feeds ComputeLayout directly; the second builds canvas, optional panel and element, and
 * compares world corners worked out by hand. The live tests then change anchors, sizes or the
 * screen and read the results, mostly with no frame in between, since corners must be current at
 * any moment. A deep tree checks that the per-frame walk agrees with those on-demand corners, and
 * the last test covers the point-in-quad check on its own. Coordinates are pixels with y pointing
 * up.
 */
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "support/UiScene.h"

using namespace engine;
using uitest::UiScene;

namespace {

// An absolute tolerance in pixels. Floats near 2636 are about 0.00024 apart, so it leaves room for
// a few rounding steps and no visible shift.
constexpr float kTol = 1e-3f;

void ExpectNear(Vec2 actual, Vec2 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, kTol) << what << " x";
    EXPECT_NEAR(actual.y, expected.y, kTol) << what << " y";
}

// Corners run clockwise from the bottom-left, and expected values must be listed in that order.
// They follow the element's own corners, so on a turned element "bottom-left" need not be the
// lowest or leftmost point.
void ExpectCorners(const std::array<Vec2, 4>& actual, const std::array<Vec2, 4>& expected,
                   const std::string& what) {
    static const char* kNames[] = {"bottom-left", "top-left", "top-right", "bottom-right"};
    for (int i = 0; i < 4; ++i) ExpectNear(actual[i], expected[i], what + " " + kNames[i]);
}

std::array<Vec2, 4> CornersOf(const RectTransform& rt) {
    std::array<Vec2, 4> c;
    rt.GetWorldCorners(c);
    return c;
}

// ---- the layout formula on its own ----

struct LayoutCase {
    const char* name;
    Rect parent;
    Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    // The pivot is given in the parent's coordinates, but the rectangle is measured from that
    // pivot, so its minimum is minus pivot times size.
    Vec2 expectedPivot;
    Rect expectedRect;
};

const Rect kScreen{0, 0, 2636, 1080};
// A 400x200 panel whose own pivot is its centre: its rectangle around that pivot.
const Rect kCentredPanel{-200, -100, 400, 200};

// The size is the anchor span plus the size delta, and the pivot sits at its own fraction of the
// anchor span plus the anchored position. For the last row the anchors span x from -200 to 200 at
// y = -100, so the size is 400 by 30, the pivot is (-200 + 0.25 * 400, -100 + 10) = (-100, -90),
// and the rectangle starts at (-0.25 * 400, 0) = (-100, 0).
const LayoutCase kLayoutCases[] = {
    {"steering wheel pinned to the bottom-left",
     kScreen,
     {0, 0},
     {0, 0},
     {0.5f, 0.5f},
     {420, 300},
     {340, 340},
     {420, 300},
     {-170, -170, 340, 340}},
    {"same wheel on the right side",
     kScreen,
     {1, 0},
     {1, 0},
     {0.5f, 0.5f},
     {-420, 300},
     {340, 340},
     {2216, 300},
     {-170, -170, 340, 340}},
    {"pop-up stretched over a tenth of the screen",
     kScreen,
     {0.45f, 0.80f},
     {0.55f, 0.90f},
     {0.5f, 0.5f},
     {0, 0},
     {0, 0},
     {1318, 918},
     {-131.8f, -54, 263.6f, 108}},
    {"stretched with a pivot at its top-left",
     kScreen,
     {0.45f, 0.80f},
     {0.55f, 0.90f},
     {0, 1},
     {0, 0},
     {0, 0},
     {1186.2f, 972},
     {0, -108, 263.6f, 108}},
    {"full stretch inset by a negative size delta",
     kScreen,
     {0, 0},
     {1, 1},
     {0.5f, 0.5f},
     {5, 0},
     {-20, -40},
     {1323, 540},
     {-1308, -520, 2616, 1040}},
    {"pivot at the top-right corner",
     kScreen,
     {1, 1},
     {1, 1},
     {1, 1},
     {-10, -20},
     {100, 50},
     {2626, 1060},
     {-100, -50, 100, 50}},
    {"inside a parent whose pivot is its centre",
     kCentredPanel,
     {0, 0},
     {0, 0},
     {0.5f, 0.5f},
     {30, 20},
     {40, 20},
     {-170, -80},
     {-20, -10, 40, 20}},
    {"bottom edge stretch inside a centred parent",
     kCentredPanel,
     {0, 0},
     {1, 0},
     {0.25f, 0},
     {0, 10},
     {0, 30},
     {-100, -90},
     {-100, 0, 400, 30}},
};

class LayoutFormula : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(LayoutFormula, PivotAndRect) {
    const LayoutCase& c = GetParam();
    const RectTransform::Layout l = RectTransform::ComputeLayout(c.parent, c.anchorMin, c.anchorMax, c.pivot,
                                                                 c.anchoredPosition, c.sizeDelta);
    ExpectNear(l.pivotPosition, c.expectedPivot, "pivot");
    ExpectNear(l.rect.min(), c.expectedRect.min(), "rect min");
    ExpectNear(l.rect.size(), c.expectedRect.size(), "rect size");
}

// GoogleTest accepts only letters, digits and underscores in these names, and they must be unique
// within the suite. "pop-up stretched" becomes "pop_up_stretched", so two rows that differ only in
// punctuation would clash.
INSTANTIATE_TEST_SUITE_P(Cases, LayoutFormula, ::testing::ValuesIn(kLayoutCases), [](const auto& info) {
    std::string n;
    for (const char* p = info.param.name; *p; ++p) n += std::isalnum(*p) ? *p : '_';
    return n;
});

// ---- world corners through a scene ----

struct ElementLayout {
    // The table rows fill these fields by position, so their order matters. Rows that stop early
    // keep no rotation and a scale of 1.
    Vec2 anchorMin{0, 0}, anchorMax{0, 0}, pivot{0.5f, 0.5f}, anchoredPosition{}, sizeDelta{100, 100};
    float rotationDeg = 0;
    Vec3 scale{1, 1, 1};
};

struct CornersCase {
    const char* name;
    std::optional<ElementLayout> parent;  // a panel between the canvas and the element
    ElementLayout element;
    std::array<Vec2, 4> expected;
};

// In the rotated row the child's anchor is 100 px right of the parent's pivot, which the quarter
// turn carries to (1000, 600). The child's own bottom-left offset (-10, -5) turns into (5, -10),
// giving (1005, 590). In the last row the parent's scale of 2 doubles both the child's offset of
// 10 and its size of 10, so it starts at x = 120 and is 20 px wide.
const CornersCase kCornersCases[] = {
    {"steering wheel at 2636x1080",
     std::nullopt,
     {{0, 0}, {0, 0}, {0.5f, 0.5f}, {420, 300}, {340, 340}},
     {{{250, 130}, {250, 470}, {590, 470}, {590, 130}}}},
    {"nested in a panel pinned to the bottom-right",
     ElementLayout{{1, 0}, {1, 0}, {0.5f, 0.5f}, {-300, 200}, {400, 200}},
     {{0, 1}, {0, 1}, {0, 1}, {20, -10}, {40, 20}},
     {{{2156, 270}, {2156, 290}, {2196, 290}, {2196, 270}}}},
    {"rotated parent turns the child's corners",
     ElementLayout{{0, 0}, {0, 0}, {0.5f, 0.5f}, {1000, 500}, {200, 100}, 90},
     {{1, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {20, 10}},
     {{{1005, 590}, {995, 590}, {995, 610}, {1005, 610}}}},
    {"scaled element shrinks about its centre pivot",
     std::nullopt,
     {{0, 0}, {0, 0}, {0.5f, 0.5f}, {420, 300}, {340, 340}, 0, {0.5f, 0.5f, 1}},
     {{{335, 215}, {335, 385}, {505, 385}, {505, 215}}}},
    {"scaled element shrinks towards a corner pivot",
     std::nullopt,
     {{0, 0}, {0, 0}, {0, 0}, {100, 100}, {200, 100}, 0, {0.2f, 0.2f, 1}},
     {{{100, 100}, {100, 120}, {140, 120}, {140, 100}}}},
    {"scaled parent scales the child's offset too",
     ElementLayout{{0, 0}, {0, 0}, {0, 0}, {100, 100}, {200, 200}, 0, {2, 2, 1}},
     {{0, 0}, {0, 0}, {0, 0}, {10, 0}, {10, 10}},
     {{{120, 100}, {120, 120}, {140, 120}, {140, 100}}}},
};

// UiScene is already a test fixture, so only the parameter interface is added; TestWithParam would
// bring in a second Test base.
class WorldCorners : public UiScene, public ::testing::WithParamInterface<CornersCase> {};

// Rotation and scale belong to the object's transform, not to the RectTransform, so both are set
// here to describe one element.
void Apply(SceneObject& o, const ElementLayout& layout) {
    auto& rt = o.AddComponent<RectTransform>();
    rt.SetAnchors(layout.anchorMin, layout.anchorMax);
    rt.SetPivot(layout.pivot);
    rt.SetAnchoredPosition(layout.anchoredPosition);
    rt.SetSizeDelta(layout.sizeDelta);
    o.transform().SetLocalRotation(layout.rotationDeg);
    o.transform().SetLocalScale(layout.scale);
}

TEST_P(WorldCorners, MatchTheLayout) {
    const CornersCase& c = GetParam();
    RectTransform* element = nullptr;
    Build([&](Scene& s) {
        SceneObject* parent = &MakeCanvas(s);
        if (c.parent) {
            parent = &s.CreateObject("Panel", parent);
            Apply(*parent, *c.parent);
        }
        SceneObject& o = s.CreateObject("Element", parent);
        Apply(o, c.element);
        element = o.GetComponent<RectTransform>();
    });
    // Checked on both sides of a frame: the corners must be right straight after building, and the
    // frame's layout pass must not move them.
    ExpectCorners(CornersOf(*element), c.expected, "before any frame");
    Frame();
    ExpectCorners(CornersOf(*element), c.expected, "after a frame");
    // The transform is the pivot: world functions agree with the layout.
    const Vec2 pivotLocal{0, 0};
    // An element's local origin is its pivot, whatever the pivot fraction, so (0, 0) must map to
    // the same point through the transform and through the layout.
    ExpectNear(element->transform().TransformPoint(Vec3{pivotLocal}).xy(), element->LocalToWorld(pivotLocal),
               "transform pivot");
}

INSTANTIATE_TEST_SUITE_P(Cases, WorldCorners, ::testing::ValuesIn(kCornersCases), [](const auto& info) {
    std::string n;
    for (const char* p = info.param.name; *p; ++p) n += std::isalnum(*p) ? *p : '_';
    return n;
});

// ---- changes show at once ----

using RectTransformLive = UiScene;

TEST_F(RectTransformLive, CornersFollowAnchorChangesWithoutAFrame) {
    RectTransform* wheel = nullptr;
    Build([&](Scene& s) {
        SceneObject& wheelObject = MakeImage(s, "Wheel", MakeCanvas(s), {420, 300}, {340, 340});
        wheel = wheelObject.GetComponent<RectTransform>();
        // Builders read corners before Awake has run anywhere.
        ExpectCorners(CornersOf(*wheel), {{{250, 130}, {250, 470}, {590, 470}, {590, 130}}},
                      "inside the builder");
    });
    Frame();
    // The wheel moves to the right-hand side, as the side preference does it.
    wheel->SetAnchors({1, 0}, {1, 0});
    wheel->SetAnchoredPosition({-420, 300});
    // The pivot is now at 2636 - 420 = 2216, and half the width of 340 on each side gives x from
    // 2046 to 2386.
    ExpectCorners(CornersOf(*wheel), {{{2046, 130}, {2046, 470}, {2386, 470}, {2386, 130}}},
                  "right after the change");
    ExpectNear(wheel->transform().position().xy(), {2216, 300}, "transform position");
}

TEST_F(RectTransformLive, ChildFollowsItsParentsChangeWithoutAFrame) {
    RectTransform *panel = nullptr, *hint = nullptr;
    Build([&](Scene& s) {
        SceneObject& panelObject = MakeRect(s, "Panel", MakeCanvas(s), {500, 500}, {200, 100});
        panel = panelObject.GetComponent<RectTransform>();
        hint = MakeRect(s, "Hint", panelObject, {10, 10}, {20, 20}).GetComponent<RectTransform>();
    });
    Frame();
    // The child is pinned to the panel's bottom-left corner, (400, 450) before the change.
    panel->SetSizeDelta({400, 300});
    // The panel grows about its centre pivot at (500, 500), so its bottom-left moves to (500 -
    // 200, 500 - 150) = (300, 350). The hint's pivot is 10 px in from there and its half size is
    // 10, so its corner falls exactly on the panel's.
    ExpectNear(hint->screenRect().min(), {300, 350}, "hint corner");
    ExpectNear(hint->transform().position().xy(), {310, 360}, "hint transform");
}

TEST_F(RectTransformLive, CanvasFollowsTheScreenSize) {
    RectTransform* homeButton = nullptr;
    Build([&](Scene& s) {
        SceneObject& o = s.CreateObject("HomeButton", &MakeCanvas(s));
        homeButton = &o.AddComponent<RectTransform>();
        homeButton->SetAnchors({0.85f, 0.88f}, {0.9f, 0.93f});
        homeButton->SetSizeDelta({0, 0});
    });
    Frame();
    ExpectNear(homeButton->screenRect().min(), {2240.6f, 950.4f}, "at 2636x1080");
    // Anchors are fractions of the canvas, so halving the screen halves everything here: 0.85 *
    // 1318 = 1120.3 and 0.88 * 540 = 475.2. Corners must show this at once; the transform is
    // checked only after the next frame.
    screen.SetSize(1318, 540);
    ExpectNear(homeButton->screenRect().min(), {1120.3f, 475.2f}, "at 1318x540, no frame yet");
    ExpectNear(homeButton->screenRect().size(), {65.9f, 27}, "size at 1318x540");
    Frame();
    ExpectNear(homeButton->transform().position().xy(), {1153.25f, 488.7f}, "transform after the frame");
}

TEST_F(RectTransformLive, ScreenRectBoundsARotatedElement) {
    RectTransform* wheel = nullptr;
    Build([&](Scene& s) {
        SceneObject& o = MakeRect(s, "Wheel", MakeCanvas(s), {500, 500}, {100, 100});
        o.transform().SetLocalRotation(45);
        wheel = o.GetComponent<RectTransform>();
    });
    const Rect r = wheel->screenRect();
    // Half the diagonal of the 100 px square, about 70.7. Turned 45 degrees, its corners point
    // along the axes, so the bounds reach that far from the centre.
    const float half = 50 * std::sqrt(2.0f);
    ExpectNear(r.min(), {500 - half, 500 - half}, "min");
    ExpectNear(r.size(), {2 * half, 2 * half}, "size");
}

TEST_F(RectTransformLive, SetSizeWithStretchedAnchorsGivesThatSize) {
    RectTransform* bar = nullptr;
    Build([&](Scene& s) {
        SceneObject& o = s.CreateObject("Bar", &MakeCanvas(s));
        bar = &o.AddComponent<RectTransform>();
        bar->SetAnchors({0, 0}, {0.5f, 0});
        bar->SetSize(400, 50);
    });
    ExpectNear(bar->size(), {400, 50}, "size");
    // The anchors already span half the screen, 1318 px, so a width of 400 needs a delta of -918.
    // Vertically the anchors meet, and the delta is simply the height.
    ExpectNear(bar->sizeDelta(), {400 - 1318, 50}, "size delta");
}

TEST_F(RectTransformLive, ElementUnderAPlainObjectUsesThatObjectsTransform) {
    RectTransform* child = nullptr;
    Build([&](Scene& s) {
        SceneObject& holder = s.CreateObject("Holder", &MakeCanvas(s));
        holder.transform().SetLocalPosition({100, 50, 0});
        holder.transform().SetLocalRotation(90);
        child = &s.CreateObject("Child", &holder).AddComponent<RectTransform>();
        child->SetAnchoredPosition({10, 0});
        child->SetSizeDelta({20, 20});
    });
    // The holder has no rectangle: the child's offset is from the holder's origin, turned with it.
    ExpectNear(child->LocalToWorld({0, 0}), {100, 60}, "pivot");
    // The offset (10, 0) turned by 90 degrees becomes (0, 10), which puts the pivot at (100, 60).
    // A quarter turn leaves the bounds of a 20 px square unchanged, so the minimum is 10 px less
    // on both axes.
    ExpectNear(child->screenRect().min(), {90, 50}, "min");
}

// The frame's layout walk hands each parent's placement down the tree; every element's transform
// must land where its own corners say, through scaled, turned, stretched and plain parents alike.
TEST_F(RectTransformLive, TheFrameWalkPlacesEveryElementOfADeepTree) {
    // Collects the eight levels and the four leaves under plain holders, so the final loop checks
    // elements reached both directly and through an object with no rectangle.
    std::vector<RectTransform*> all;
    Build([&](Scene& s) {
        SceneObject* parent = &MakeCanvas(s);
        for (int depth = 0; depth < 8; ++depth) {
            SceneObject& o = s.CreateObject("Level" + std::to_string(depth), parent);
            auto& rt = o.AddComponent<RectTransform>();
            rt.SetAnchors({0.1f * (depth % 3), 0.2f}, {0.6f + 0.05f * depth, 0.9f});
            rt.SetPivot({0.25f, 0.75f});
            rt.SetAnchoredPosition({7.0f * depth, -3.0f * depth});
            rt.SetSizeDelta({-20, 15});
            // Odd levels turn by 10, 30, 50 and 70 degrees. Together with the unequal x and y
            // scales at levels 3 and 5, this skews what lies below, which a walk that passed on
            // only position, angle and scale could get wrong.
            o.transform().SetLocalRotation(depth % 2 ? 10.0f * depth : 0.0f);
            o.transform().SetLocalScale({depth == 3 ? 1.5f : 1.0f, depth == 5 ? 0.5f : 1.0f, 1});
            all.push_back(&rt);
            // Every other level also holds a plain object with an element under it.
            if (depth % 2 == 0) {
                SceneObject& holder = s.CreateObject("Holder" + std::to_string(depth), &o);
                holder.transform().SetLocalPosition({30, -12, 0});
                SceneObject& leaf = MakeRect(s, "Leaf" + std::to_string(depth), holder, {5, 9}, {40, 20});
                all.push_back(leaf.GetComponent<RectTransform>());
            }
            parent = &o;
        }
    });
    // Resized after the tree is built, so the frame has to place it for the new size and cannot
    // pass on positions left from building.
    screen.SetSize(1600, 500);
    Frame();
    // Compares two routes through the engine, the transform set by the walk and the layout asked
    // for on demand, so it proves that they agree and not that either matches a hand-worked
    // number.
    for (const RectTransform* rt : all)
        ExpectNear(rt->transform().position().xy(), rt->LocalToWorld({0, 0}), rt->sceneObject().name());
}

// ---- the containment test behind hit testing ----

struct QuadCase {
    const char* name;
    std::array<Vec2, 4> quad;
    Vec2 point;
    bool inside;
};

const std::array<Vec2, 4> kSquare{{{0, 0}, {0, 10}, {10, 10}, {10, 0}}};
// Corners are rounded: the exact half diagonal is about 7.07, here 7. The point (-1, -1) is within
// the bounds of -2 to 12, but 6 + 6 = 12 away from the centre along the axes, beyond the 7 the
// diamond reaches.
const std::array<Vec2, 4> kDiamond{{{5, -2}, {-2, 5}, {5, 12}, {12, 5}}};  // the square turned 45 degrees

// Edges and corners count as inside, and either winding works. A quad without area contains
// nothing, not even a point lying on it; a test of edge signs alone would see only zeros there and
// accept the point.
TEST(QuadContains, Cases) {
    const QuadCase cases[] = {
        {"centre", kSquare, {5, 5}, true},
        {"on an edge", kSquare, {10, 5}, true},
        {"on a corner", kSquare, {0, 0}, true},
        {"just outside", kSquare, {10.01f, 5}, false},
        {"counter-clockwise winding", {{{0, 0}, {10, 0}, {10, 10}, {0, 10}}}, {5, 5}, true},
        {"inside the turned quad", kDiamond, {5, 5}, true},
        {"in its bounds but outside the turned quad", kDiamond, {-1, -1}, false},
        {"collapsed quad", {{{3, 3}, {3, 3}, {3, 3}, {3, 3}}}, {3, 3}, false},
        {"zero-width quad", {{{3, 0}, {3, 10}, {3, 10}, {3, 0}}}, {3, 5}, false},
    };
    for (const QuadCase& c : cases)
        EXPECT_EQ(RectTransform::QuadContains(c.quad, c.point), c.inside) << c.name;
}

}  // namespace
