#pragma once

#include <array>
#include <string>

#include "engine/core/Component.h"
#include "engine/math/Vec.h"

namespace engine {
class AudioSource;
class RectTransform;
class SceneObject;
struct PointerEvent;
}  // namespace engine

namespace game {

// The on-screen automatic-gear lever, P, R, N and D from top to bottom. The player drags it while
// another finger is down (normally on the brake); the height of the finger that is above the
// brake pedal picks a zone, and the zone's gear is taken when the shifting rules allow it. The
// indicator jumps between four fixed places.
class Gear : public engine::Component {
public:
    engine::SceneObject* gearPosObject = nullptr;
    engine::AudioSource* parkingChangeAudio = nullptr;
    engine::RectTransform* gearBaseRect = nullptr;
    engine::RectTransform* breakPedalRect = nullptr;

    // Zone bounds as percentiles of the track's height, from its bottom edge. The strips between
    // the zones belong to no gear, so a finger resting on a border does not flicker between two.
    static constexpr int kZoneDFrom = 0, kZoneDTo = 25;
    static constexpr int kZoneNFrom = 30, kZoneNTo = 45;
    static constexpr int kZoneRFrom = 50, kZoneRTo = 75;
    static constexpr int kZonePFrom = 82, kZonePTo = 100;

    static float CalculatePercentileValue(float min, float max, int percentile);

    // The height of the finger that drives the lever, or -1.
    float GetSecondTouchPosY(float standardY) const;
    void SetGearPosition(float y);
    void SetGearP();
    void SetIGearR();
    void SetGearN();
    void SetGearD();

    // Drags that asked for another gear than the current one and were refused, counted over the
    // lever's life, and the pointer of the last one: desktop play explains a refused shift.
    int refusedShifts() const { return refusedShifts_; }
    int lastRefusedPointerId() const { return lastRefusedPointerId_; }

    void Start() override;
    bool HandlesPointerEvents() const override { return true; }
    void OnPointerDown(const engine::PointerEvent& e) override;
    void OnPointerUp(const engine::PointerEvent& e) override;
    void OnPointerDrag(const engine::PointerEvent& e) override;

private:
    using Section = std::array<float, 2>;

    // The zones and the pedal edge from the rectangles as they are laid out now.
    void MeasureZones();
    // Moves the indicator, writes the gear and clicks: what every accepted change does.
    void TakeGear(const char* gear, float anchorYMin, float anchorYMax);

    engine::RectTransform* gearPosRect = nullptr;
    float gearPosMinY = 0;
    float gearPosMaxY = 0;
    std::string gearPos;
    bool isDragging = false;
    Section gearYPosSectionR{};
    Section gearYPosSectionN{};
    Section gearYPosSectionD{};
    Section gearYPosSectionP{};
    float breakPedalY = 0;
    // The screen the zones were measured on: a window resized since lays the lever out anew.
    engine::Vec2 measuredScreen_;
    int dragPointerId_ = 0;
    int refusedShifts_ = 0;
    int lastRefusedPointerId_ = -1;
    void Refused();
};

}  // namespace game
