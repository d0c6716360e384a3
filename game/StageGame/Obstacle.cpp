#include "game/StageGame/Obstacle.h"

#include <cstdint>

#include "engine/physics/Collider2D.h"

namespace game {
namespace {

// Obstacle marks sit in a range of their own, so that another use of a collider's data is
// never taken for one.
constexpr std::uint32_t kObstacleMark = 0x4F420000u;
constexpr ObstacleKind kKinds[] = {ObstacleKind::Kerb, ObstacleKind::Wall, ObstacleKind::Cone,
                                   ObstacleKind::Bollard, ObstacleKind::Car};

}  // namespace

void Obstacle::Mark(engine::Collider2D& collider, ObstacleKind kind) {
    collider.userData = kObstacleMark + static_cast<std::uint32_t>(kind);
}

std::optional<ObstacleKind> Obstacle::KindOf(const engine::Collider2D* collider) {
    if (!collider) return std::nullopt;
    for (ObstacleKind kind : kKinds)
        if (collider->userData == kObstacleMark + static_cast<std::uint32_t>(kind)) return kind;
    return std::nullopt;
}

}  // namespace game
