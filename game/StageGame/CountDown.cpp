/*
 * Runs the count as a frame task and watches the game state beside it. OnEnable starts
 * PerformCountdown, which does nothing but change digits and finally set isClear. Update cancels
 * the count when the state calls for it, and only after isClear looks at the gear to show the P
 * pointer or report the end through countDownEnd.
 */
#include "game/StageGame/CountDown.h"

#include <array>
#include <cassert>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/GameManager/DataManager.h"
#include "game/StageGame/PointerPPlacement.h"

namespace game {
namespace {

engine::Image& ImageOf(engine::SceneObject& object) {
    auto* image = object.GetComponent<engine::Image>();
    assert(image && "CountDown: the countdown and P pointer objects need an Image");
    return *image;
}

// The flag is static, so the warning appears once per run of the program, however many countdowns
// ask.
void WarnUnknownSideOnce(const std::string& side) {
    static bool warned = false;
    if (warned) return;
    warned = true;
    engine::Log::Warning("CountDown: steeringwheel_position is \"" + side +
                         "\", neither \"left\" nor \"right\"; the P pointer stays where it was");
}

}  // namespace

CountDown::CountDown() : countDownNumberImage(3), pointerPGearImage(2) {}

void CountDown::Awake() {
    assert(countDownObject && pointerPObject && gearObject && "CountDown: its scene objects must be wired");
    assert(countDownNumberImage.size() == 3 && pointerPGearImage.size() == 2 &&
           "CountDown: 3 number sprites and 2 pointer sprites");
}

void CountDown::OnEnable() {
    isClear = false;
    isPointerPgearObjOn = false;
    // The 3 is put up here already, so a digit left over from an earlier showing cannot appear.
    ImageOf(*countDownObject).sprite = countDownNumberImage[2];
    countdownTask = StartTask(PerformCountdown());
}

engine::FrameTask CountDown::PerformCountdown() {
    for (int count = 3; count >= 1; --count) {
        // Count 3 takes entry 2 and count 1 takes entry 0, each staying for one second.
        ImageOf(*countDownObject).sprite = countDownNumberImage[count - 1];
        co_await engine::WaitSeconds{1};
    }
    // Reached only after all three waits; a task stopped earlier leaves isClear false, so Update
    // can't report an end.
    isClear = true;
}

void CountDown::Update() {
    DataManager* dm = DataManager::Instance();
    // The count ends here when the box no longer holds the car, when a replay has set the box up
    // afresh, or when the attempt has crashed. Both a replay and the crash put the lever back in
    // P, and that must not pass for the driver parking: a crashed attempt never counts.
    if (!dm->countDownNow || dm->isGameOver) {
        StopCountdown();
        countDownObject->SetActive(false);
        return;
    }
    if (!isClear) return;
    // The flag makes the pointer get placed and shown once per showing. While the gear stays out
    // of P after that, neither branch runs and the pointer simply remains.
    if (dm->gearPos != "p" && !isPointerPgearObjOn) {
        engine::Log::Info("pointer p on");
        SetPointerP();
        pointerPObject->SetActive(true);
        isPointerPgearObjOn = true;
    } else if (dm->gearPos == "p") {
        pointerPObject->SetActive(false);
        countDownObject->SetActive(false);
        // Set only here, after the full count and with the gear in P.
        dm->countDownEnd = true;
    }
}

void CountDown::OnDisable() {
    pointerPObject->SetActive(false);
}

void CountDown::StopCountdown() {
    StopTask(countdownTask);
}

// Update calls this before it activates the pointer, so the pointer first appears with its sprite
// and position already chosen.
void CountDown::SetPointerP() {
    std::array<engine::Vec2, 4> corners;
    auto* gearRect = gearObject->GetComponent<engine::RectTransform>();
    assert(gearRect && "CountDown: the gear object needs a RectTransform");
    gearRect->GetWorldCorners(corners);
    const std::string side = DataManager::Instance()->GetSteeringWheelPosition();
    const auto place = PPointerPlacement::Beside(corners, side);
    if (!place) {
        WarnUnknownSideOnce(side);
        return;
    }
    ImageOf(*pointerPObject).sprite = pointerPGearImage[place->spriteIndex];
    auto* pointerRect = pointerPObject->GetComponent<engine::RectTransform>();
    assert(pointerRect && "CountDown: the P pointer needs a RectTransform");
    pointerRect->SetAnchoredPosition(place->anchoredPosition);
}

}  // namespace game
