/*
 * Turns a drag on the lever into a gear change. A drag notes the gear held so far, takes the
 * height of the finger above the brake pedal, finds the zone it lies in and asks for that gear;
 * the gear's own rule then accepts or ignores the request. An accepted gear is written to
 * DataManager, so comparing that with the noted gear shows whether the request was refused. Zones
 * are kept as absolute heights and hold for one screen size.
 */
#include "game/StageGame/CarMotion/Gear.h"

#include <cassert>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/input/PointerEvent.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/GameManager/DataManager.h"

namespace game {
namespace {

// The indicator's places, as anchors in its parent; x is the same for every gear.
constexpr float kPlaceXMin = 0.07f, kPlaceXMax = 0.44f;
// Each place is 0.21 high and starts 0.25 below the one before, leaving gaps of 0.04.
constexpr float kPlacePYMin = 0.77f, kPlacePYMax = 0.98f;
constexpr float kPlaceRYMin = 0.52f, kPlaceRYMax = 0.73f;
constexpr float kPlaceNYMin = 0.27f, kPlaceNYMax = 0.48f;
constexpr float kPlaceDYMin = 0.02f, kPlaceDYMax = 0.23f;

}  // namespace

// For a track from 200 to 600, 25 percent gives 200 + 400 * 25 / 100 = 300.
float Gear::CalculatePercentileValue(float min, float max, int percentile) {
    return min + (max - min) * static_cast<float>(percentile) / 100.0f;
}

void Gear::MeasureZones() {
    if (!gearBaseRect || !breakPedalRect) return;
    measuredScreen_ = engine::Canvas::ScreenSize();
    std::array<engine::Vec2, 4> baseCorners{};
    std::array<engine::Vec2, 4> pedalCorners{};
    gearBaseRect->GetWorldCorners(baseCorners);
    breakPedalRect->GetWorldCorners(pedalCorners);
    gearPosMinY = baseCorners[0].y;
    gearPosMaxY = baseCorners[2].y;
    breakPedalY = pedalCorners[2].y;

    gearYPosSectionR = {CalculatePercentileValue(gearPosMinY, gearPosMaxY, kZoneRFrom),
                        CalculatePercentileValue(gearPosMinY, gearPosMaxY, kZoneRTo)};
    gearYPosSectionN = {CalculatePercentileValue(gearPosMinY, gearPosMaxY, kZoneNFrom),
                        CalculatePercentileValue(gearPosMinY, gearPosMaxY, kZoneNTo)};
    gearYPosSectionD = {CalculatePercentileValue(gearPosMinY, gearPosMaxY, kZoneDFrom),
                        CalculatePercentileValue(gearPosMinY, gearPosMaxY, kZoneDTo)};
    gearYPosSectionP = {CalculatePercentileValue(gearPosMinY, gearPosMaxY, kZonePFrom),
                        CalculatePercentileValue(gearPosMinY, gearPosMaxY, kZonePTo)};
}

void Gear::Start() {
    assert(gearBaseRect && breakPedalRect &&
           "the lever's zones are measured on its track and the brake pedal");
    MeasureZones();

    DataManager::Instance()->gearPos = "p";

    gearPosRect = gearPosObject ? gearPosObject->GetComponent<engine::RectTransform>() : nullptr;
    if (gearPosRect) gearPosRect->SetAnchors({kPlaceXMin, kPlacePYMin}, {kPlaceXMax, kPlacePYMax});
}

void Gear::OnPointerDown(const engine::PointerEvent&) {
    isDragging = true;
}

void Gear::OnPointerDrag(const engine::PointerEvent& e) {
    if (!isDragging) return;
    dragPointerId_ = e.pointerId;
    // The zones are absolute heights, so after a resize the old ones could pick the wrong gear.
    if (engine::Canvas::ScreenSize() != measuredScreen_) MeasureZones();
    // TakeGear changes DataManager and not this copy, so it still holds the old gear for the
    // refusal test below.
    gearPos = DataManager::Instance()->gearPos;
    SetGearPosition(GetSecondTouchPosY(breakPedalY));
    // The gear the dragging finger points at, whatever the rules made of it.
    const float y = e.position.y;
    const char* wanted = y >= gearYPosSectionP[0]                              ? "p"
                         : y >= gearYPosSectionR[0] && y < gearYPosSectionR[1] ? "r"
                         : y >= gearYPosSectionN[0] && y < gearYPosSectionN[1] ? "n"
                         : y >= gearYPosSectionD[0] && y < gearYPosSectionD[1] ? "d"
                                                                               : nullptr;
    // From P, a finger on D is refused even with the brake held, and is counted again at each
    // further drag event there.
    if (wanted && gearPos != wanted && DataManager::Instance()->gearPos == gearPos) Refused();
}

void Gear::OnPointerUp(const engine::PointerEvent&) {
    isDragging = false;
}

float Gear::GetSecondTouchPosY(float standardY) const {
    const engine::Input& input = engine::Input::Current();
    if (input.touchCount() < 2) return -1;
    // Just the first two touches are looked at; if both are above the edge, touch 1 wins.
    const engine::Touch& touch0 = input.GetTouch(0);
    const engine::Touch& touch1 = input.GetTouch(1);
    // The finger above the pedal's top edge is the one on the lever; the other holds the brake.
    if (touch1.position.y > standardY) return touch1.position.y;
    if (touch0.position.y > standardY) return touch0.position.y;
    return -1;
}

// P has no upper bound, so a finger past the top of the track still means P; a height between
// zones changes nothing.
void Gear::SetGearPosition(float y) {
    if (y >= gearYPosSectionP[0]) {
        SetGearP();
    } else if (y >= gearYPosSectionR[0] && y < gearYPosSectionR[1]) {
        SetIGearR();
    } else if (y < gearYPosSectionD[1]) {
        // No lower bound: a lone finger (-1) lands here, and only N accepts it.
        SetGearD();
    } else if (y >= gearYPosSectionN[0] && y < gearYPosSectionN[1]) {
        SetGearN();
    }
}

void Gear::SetGearP() {
    if (gearPos == "p") return;
    const DataManager* dm = DataManager::Instance();
    // Park locks the wheels: only at a standstill, foot on the brake.
    if (!dm->breakPedal || dm->speed != 0) return;
    TakeGear("p", kPlacePYMin, kPlacePYMax);
}

// Needs the brake but no standstill, unlike P, and is the one way out of P, since N and D refuse a
// lever that stands there.
void Gear::SetIGearR() {
    if (gearPos == "r") return;
    if (!DataManager::Instance()->breakPedal) return;
    TakeGear("r", kPlaceRYMin, kPlaceRYMax);
}

// No brake is needed. Going from P to D takes three accepted shifts: R with the brake, then N,
// then D.
void Gear::SetGearN() {
    if (gearPos != "r" && gearPos != "d") return;
    TakeGear("n", kPlaceNYMin, kPlaceNYMax);
}

void Gear::SetGearD() {
    if (gearPos != "n") return;
    TakeGear("d", kPlaceDYMin, kPlaceDYMax);
}

void Gear::Refused() {
    ++refusedShifts_;
    lastRefusedPointerId_ = dragPointerId_;
}

// Checks no rule itself, so callers must have done so; the shift counts even without an indicator
// or a sound.
void Gear::TakeGear(const char* gear, float anchorYMin, float anchorYMax) {
    if (gearPosRect) gearPosRect->SetAnchors({kPlaceXMin, anchorYMin}, {kPlaceXMax, anchorYMax});
    DataManager::Instance()->gearPos = gear;
    if (parkingChangeAudio) parkingChangeAudio->Play();
}

}  // namespace game
