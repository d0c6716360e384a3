#pragma once

namespace engine {
class Scene;
class SceneObject;
}  // namespace engine

namespace game {

class TargetGuide;

// The desktop key list of the driving screen ("KeyLegend", with its component on a
// "KeyLegendToggle" object that stays active), in the player's language, laid out for the
// 1080-line reference screen and scaled to this one. After a crash it lists only the keys that
// still work. Once folded it keeps off the next target that `guide` finds. Gives the list's own
// object.
engine::SceneObject& AddKeyLegend(engine::Scene& scene, engine::SceneObject& canvas, const TargetGuide* guide);

}  // namespace game
