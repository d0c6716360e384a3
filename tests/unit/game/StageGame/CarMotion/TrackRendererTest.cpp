#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "tests/unit/game/StageGame/CarMotion/CarMotionFixture.h"

using cartest::CarMotionFixture;
using engine::Vec2;
using engine::Vec3;

namespace {

// Puts its object where `path` says for the frame number, and notes every place it was put.
class PathMover : public engine::Component {
public:
    std::function<Vec3(long frame)> path;
    std::vector<Vec3> visited;
    bool record = true;
    long frame = 0;
    void Update() override {
        const Vec3 p = path(frame++);
        transform().SetPosition(p);
        if (record) visited.push_back(transform().position());
    }
};

float DistanceToSegment(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 ab = b - a;
    const float len2 = ab.SqrLength();
    const float t = len2 > 0 ? engine::Clamp01(Vec2::Dot(p - a, ab) / len2) : 0.0f;
    return (p - (a + ab * t)).Length();
}

std::vector<Vec3> PointsOf(const engine::LineRenderer& line) {
    std::vector<Vec3> out;
    for (size_t i = 0; i < line.positionCount(); ++i) out.push_back(line.GetPosition(i));
    return out;
}

struct TrackRendererTest : CarMotionFixture {
    // Two tracked points a car's width apart, moved as one by the path.
    PathMover* mover = nullptr;
    engine::SceneObject* left = nullptr;
    engine::SceneObject* right = nullptr;
    engine::LineRenderer* line1 = nullptr;
    engine::LineRenderer* line2 = nullptr;
    game::TrackRenderer* tracks = nullptr;

    void LoadTracks(std::function<Vec3(long)> path) {
        Load([&, path](engine::Scene& s) {
            auto& car = s.CreateObject("Car");
            mover = &car.AddComponent<PathMover>();
            mover->path = path;
            left = &s.CreateObject("TireLeft", &car);
            left->transform().SetLocalPosition({-1, 0, 0});
            right = &s.CreateObject("TireRight", &car);
            right->transform().SetLocalPosition({1, 0, 0});
            auto& trackObject = s.CreateObject("TrackRenderer");
            line1 = &s.CreateObject("Track1", &trackObject).AddComponent<engine::LineRenderer>();
            line2 = &s.CreateObject("Track2", &trackObject).AddComponent<engine::LineRenderer>();
            line2->sortingOrder = 3;
            // Leftovers the first frame must clear.
            line1->SetPositions({{5, 5, 0}, {6, 6, 0}});
            line2->SetPositions({{5, 5, 0}});
            tracks = &trackObject.AddComponent<game::TrackRenderer>();
            tracks->lineRenderer_1 = line1;
            tracks->lineRenderer_2 = line2;
            tracks->character_1 = &left->transform();
            tracks->character_2 = &right->transform();
        });
    }

    // Every place the tracked point was put lies on the drawn line (to within the tolerance, and
    // a little for float rounding), and every corner of the line is one of those places, in order.
    static void ExpectLineLooksLikeThePath(const std::vector<Vec3>& line, const std::vector<Vec3>& path) {
        ASSERT_FALSE(line.empty());
        EXPECT_EQ(line.front(), path.front());
        EXPECT_EQ(line.back(), path.back());
        float worst = 0;
        for (const Vec3& p : path) {
            float best = line.size() == 1 ? (p - line[0]).Length() : std::numeric_limits<float>::max();
            for (size_t i = 1; i < line.size(); ++i)
                best = std::min(best, DistanceToSegment(p.xy(), line[i - 1].xy(), line[i].xy()));
            worst = std::max(worst, best);
        }
        EXPECT_LE(worst, game::TrackRenderer::kStraightToleranceWorld * 1.2f);
        size_t at = 0;
        for (const Vec3& corner : line) {
            while (at < path.size() && !(path[at] == corner)) ++at;
            ASSERT_LT(at, path.size()) << "a corner of the line is no place the point has been";
        }
    }
};

// A drive of every kind: creeping clockwise at full lock, straight at top speed, standing still,
// reversing along the way it came, and a gentle anticlockwise curve.
Vec3 MixedDrive(long frame) {
    const float t = static_cast<float>(frame) / 60;
    if (t < 4) {  // 18 degrees per second on a radius of 19.1
        const float a = 18 * t * engine::kDegToRad;
        return {19.1f - 19.1f * std::cos(a), 19.1f * std::sin(a), 0};
    }
    const Vec3 afterCircle{19.1f - 19.1f * std::cos(72 * engine::kDegToRad),
                           19.1f * std::sin(72 * engine::kDegToRad), 0};
    if (t < 6) return afterCircle + Vec3{0, 12 * (t - 4), 0};
    if (t < 7) return afterCircle + Vec3{0, 24, 0};
    if (t < 8) return afterCircle + Vec3{0, 24 - 6 * (t - 7), 0};
    const float a = (t - 8) * 2 * engine::kDegToRad;  // radius 300
    return afterCircle + Vec3{0, 18, 0} + Vec3{300 - 300 * std::cos(a), 300 * std::sin(a) * -1, 0};
}

TEST_F(TrackRendererTest, FirstFrameClearsBothLinesAndPutsTheFirstAboveTheRoad) {
    LoadTracks([](long) { return Vec3{2, 3, 0}; });
    Frame();
    EXPECT_EQ(line1->sortingOrder, 10);
    EXPECT_EQ(line2->sortingOrder, 3) << "the second line keeps the scene's order";
    ASSERT_EQ(line1->positionCount(), 1u);
    ASSERT_EQ(line2->positionCount(), 1u);
    EXPECT_EQ(line1->GetPosition(0), (Vec3{1, 3, 0}));
    EXPECT_EQ(line2->GetPosition(0), (Vec3{3, 3, 0}));
}

TEST_F(TrackRendererTest, EachLineShowsEveryFramesPositionOfItsPoint) {
    LoadTracks(MixedDrive);
    std::vector<Vec3> leftPath, rightPath;
    for (int i = 0; i < 12 * 60; ++i) {
        Frame();
        leftPath.push_back(left->transform().position());
        rightPath.push_back(right->transform().position());
    }
    {
        SCOPED_TRACE("first line");
        ExpectLineLooksLikeThePath(PointsOf(*line1), leftPath);
    }
    {
        SCOPED_TRACE("second line");
        ExpectLineLooksLikeThePath(PointsOf(*line2), rightPath);
    }
    // Far fewer corners than frames, since straight runs and standstills add none.
    EXPECT_LT(line1->positionCount(), leftPath.size() / 4);
}

TEST_F(TrackRendererTest, StandingStillAddsNothingToDraw) {
    LoadTracks([](long frame) { return Vec3{0, std::min(frame, 30L) * 0.2f, 0}; });
    Seconds(1);
    const size_t before = line1->positionCount();
    Seconds(10);
    EXPECT_EQ(line1->positionCount(), before);
    EXPECT_EQ(line2->positionCount(), before);
    EXPECT_EQ(tracks->pointsTouchedLastFrame(), 0u);
    EXPECT_EQ(line1->GetPosition(line1->positionCount() - 1), (Vec3{-1, 6, 0}));
}

TEST_F(TrackRendererTest, AfterAReplayTheLinesGoOnFromTheCrashToTheStart) {
    // Up to (0, 30) by a bend, a crash there, the replay puts the car back at the origin and it
    // drives off to the right.
    const long crashFrame = 150;
    LoadTracks([&](long frame) {
        if (frame <= crashFrame) {
            const float y = static_cast<float>(frame) * 0.2f;
            return Vec3{0.002f * y * y, y, 0};
        }
        return Vec3{static_cast<float>(frame - crashFrame - 1) * 0.2f, 0, 0};
    });
    Frames(crashFrame + 1);
    const Vec3 crashLeft = left->transform().position();
    const std::vector<Vec3> beforeReplay = PointsOf(*line1);
    Seconds(2);
    const std::vector<Vec3> after = PointsOf(*line1);
    ASSERT_GT(after.size(), beforeReplay.size());
    EXPECT_TRUE(std::equal(beforeReplay.begin(), beforeReplay.end(), after.begin())) << "the old marks stay";
    const auto crash = std::find(after.begin(), after.end(), crashLeft);
    ASSERT_NE(crash, after.end());
    ASSERT_NE(crash + 1, after.end());
    EXPECT_EQ(*(crash + 1), (Vec3{-1, 0, 0})) << "a straight segment from the crash to the start";
}

TEST_F(TrackRendererTest, WorkPerFrameStaysTheSameAfterAnHourAndMemoryIsBounded) {
    // A zigzag no straight run can merge: every frame keeps a corner.
    LoadTracks([](long frame) {
        return Vec3{frame % 2 ? 0.5f : -0.5f, static_cast<float>(frame % 1000) * 0.1f, 0};
    });
    mover->record = false;
    auto mostTouchedOver = [&](int frames) {
        size_t most = 0;
        for (int i = 0; i < frames; ++i) {
            Frame();
            most = std::max(most, tracks->pointsTouchedLastFrame());
        }
        return most;
    };
    using game::TrackRenderer;
    static_assert(TrackRenderer::kMaxPoints > 600 && TrackRenderer::kMaxPoints < 60 * 60 * 60);
    Frames(600 - 60);
    const size_t beforeFull = mostTouchedOver(60);
    EXPECT_EQ(line1->positionCount(), 600u);
    EXPECT_EQ(beforeFull, 2u) << "one new corner per line";
    Frames(60 * 60 - 600 - 60);
    const size_t afterAMinute = mostTouchedOver(60);
    EXPECT_EQ(line1->positionCount(), std::min<size_t>(60u * 60, TrackRenderer::kMaxPoints));
    Frames(60 * 60 * 60 - 60 * 60 - 60);
    const size_t afterAnHour = mostTouchedOver(60);

    EXPECT_LE(afterAMinute, 4u) << "a new corner per line, and the oldest dropped once the line is full";
    EXPECT_LE(afterAnHour, 4u);
    EXPECT_EQ(line1->positionCount(), TrackRenderer::kMaxPoints);
    EXPECT_EQ(line2->positionCount(), TrackRenderer::kMaxPoints);
    // The oldest corner kept is kMaxPoints frames old.
    const long firstKept = mover->frame - static_cast<long>(TrackRenderer::kMaxPoints);
    EXPECT_EQ(line1->GetPosition(0), (mover->path(firstKept) + Vec3{-1, 0, 0}));
}

}  // namespace
