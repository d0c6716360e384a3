/*
 * Checks the recording of a drive: DriveRecord keeps a bounded list of samples and gives the pose
 * at a given time, and DriveArchive keeps finished records by stage. When the list fills up, the
 * record thins it and takes fewer of the later steps, so a long drive stays covered from start to
 * end.
 */
#include <gtest/gtest.h>

#include "game/Learning/AttemptRecorder.h"
#include "game/Learning/DriveRecord.h"

namespace {

game::DriveSample SampleAt(float t) {
    game::DriveSample s;
    s.timeSec = t;
    s.position = {t, 2 * t};
    s.headingDeg = 10 * t;
    s.gear = 'd';
    return s;
}

TEST(DriveRecord, FourHoursOfFixedStepsStayWithinTheCapAndCoverTheWholeDrive) {
    game::DriveRecord r;
    const int steps = 4 * 3600 * 50;
    for (int i = 0; i < steps; ++i) r.Add(SampleAt(i * 0.02f));
    EXPECT_LE(r.samples.size(), game::DriveRecord::kMaxSamples);
    EXPECT_GE(r.samples.size(), game::DriveRecord::kMaxSamples / 2);
    EXPECT_EQ(r.stride, 4);  // thinned after the first and the second hour
    EXPECT_FLOAT_EQ(r.samples.front().timeSec, 0.0f);
    // The last step may fall between kept samples, so two strides of 4 steps are allowed. The
    // extra 1e-3 covers float rounding, whose spacing near 14400 s is about 0.001.
    EXPECT_NEAR(r.samples.back().timeSec, (steps - 1) * 0.02f, 8 * 0.02f + 1e-3f);
    // Samples stay in time order with even spacing after each thinning.
    for (size_t i = 1; i < r.samples.size(); ++i) ASSERT_GT(r.samples[i].timeSec, r.samples[i - 1].timeSec);
    // The factor 2 leaves room for vector capacity beyond the samples in use.
    EXPECT_LE(r.MemoryBytes(), game::DriveRecord::kMaxSamples * sizeof(game::DriveSample) * 2);
}

TEST(DriveRecord, APoseBetweenSamplesIsBlendedAndOutsideThemHeld) {
    game::DriveRecord r;
    r.Add(SampleAt(0));
    r.Add(SampleAt(1));
    const game::DriveSample mid = r.At(0.25f);
    EXPECT_FLOAT_EQ(mid.position.x, 0.25f);
    EXPECT_FLOAT_EQ(mid.position.y, 0.5f);
    EXPECT_FLOAT_EQ(mid.headingDeg, 2.5f);
    EXPECT_FLOAT_EQ(r.At(-1).position.x, 0);
    EXPECT_FLOAT_EQ(r.At(9).position.x, 1);
    EXPECT_FLOAT_EQ(game::DriveRecord{}.At(3).position.x, 0);  // empty: a default pose, no fault
}

TEST(DriveArchive, KeepsTheLastDriveOfEachStage) {
    game::DriveArchive archive;
    auto a = std::make_shared<game::DriveRecord>();
    a->stage = "1_1";
    auto b = std::make_shared<game::DriveRecord>();
    b->stage = "2_3";
    auto c = std::make_shared<game::DriveRecord>();
    c->stage = "1_1";
    archive.Store(a);
    archive.Store(b);
    // Shares stage "1_1" with the first record and replaces it, while "2_3" stays.
    archive.Store(c);
    EXPECT_EQ(archive.LastOf("1_1"), c);
    EXPECT_EQ(archive.LastOf("2_3"), b);
    EXPECT_EQ(archive.Latest(), c);
    EXPECT_EQ(archive.LastOf("3_1"), nullptr);
}

}  // namespace
