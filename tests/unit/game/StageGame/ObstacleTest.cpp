/*
 * Marks five box colliders with one obstacle kind each and reads the kinds back, then checks that
 * an unmarked collider, one holding other user data and a null pointer give no kind.
 */
#include <gtest/gtest.h>

#include "engine/physics/BoxCollider2D.h"
#include "game/StageGame/Obstacle.h"
#include "tests/unit/game/GameFixture.h"

namespace {

using game::Obstacle;
using game::ObstacleKind;

struct ObstacleMarks : gametest::EngineFixture {};

TEST_F(ObstacleMarks, EachKindIsReadBackFromItsColliderAndNothingFromAnyOther) {
    engine::BoxCollider2D* colliders[5] = {};
    engine::BoxCollider2D* unmarked = nullptr;
    engine::BoxCollider2D* otherData = nullptr;
    const ObstacleKind kinds[] = {ObstacleKind::Kerb, ObstacleKind::Wall, ObstacleKind::Cone,
                                  ObstacleKind::Bollard, ObstacleKind::Car};
    eng->scenes().Register("S", [&](engine::Scene& s) {
        // The five pieces share one name, so the mark alone tells them apart.
        for (int i = 0; i < 5; ++i)
            colliders[i] = &s.CreateObject("Piece").AddComponent<engine::BoxCollider2D>();
        unmarked = &s.CreateObject("Stage1_1wall3").AddComponent<engine::BoxCollider2D>();
        otherData = &s.CreateObject("Piece").AddComponent<engine::BoxCollider2D>();
    });
    ASSERT_TRUE(eng->scenes().LoadSceneNow("S"));
    // All are marked before any is read, which would show up a kind kept in one shared place.
    for (int i = 0; i < 5; ++i) Obstacle::Mark(*colliders[i], kinds[i]);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Obstacle::KindOf(colliders[i]), kinds[i]) << i;
    // A name that looks like a course piece says nothing; neither does another use of the data.
    EXPECT_EQ(Obstacle::KindOf(unmarked), std::nullopt);
    // A bare 3 must not be read as a kind, so KindOf cannot simply cast the field.
    otherData->userData = 3;
    EXPECT_EQ(Obstacle::KindOf(otherData), std::nullopt);
    EXPECT_EQ(Obstacle::KindOf(nullptr), std::nullopt);
}

}  // namespace
