#!/usr/bin/env python3
"""Writes the English subtitle texts and the six timing and anchor files of every lecture clip
into data/Subtitle/, from the table below (a maintainer's tool; its output is committed).

Times are seconds from the start of each clip, written against the drive the clip films
(`make_lecture_clips --timeline`); a clip that is not its lesson's last ends 0.8 s after its
last subtitle, so the table also decides where each lesson's drive is cut. Anchors are fractions
of the picture: BOTTOM sits between the steering wheel and the pedals, below the car; TOP sits
above the car, under the lesson badge, and is used where the bottom is busy (the clear effect
slides in there).

Usage: tools/lectureclips/write_subtitles.py [REPO_ROOT]
"""
import os
import sys

BOTTOM = (0.25, 0.03, 0.73, 0.21)
TOP = (0.25, 0.74, 0.73, 0.92)

# lecture id -> [(start, end, place, text)]
CLIPS = {
    "1_1_1": [
        (0.2, 3.4, BOTTOM, "With your foot on the brake, move the lever from P through R and N down to D."),
        (3.6, 6.6, BOTTOM, "In D the car creeps forward by itself.\\nThe right pedal makes it go faster."),
        (6.8, 9.6, BOTTOM, "To stop, lift off the accelerator and press the brake gently until the car stands still."),
    ],
    "1_1_2": [
        (0.5, 3.8, BOTTOM, "With the brake held, shift into R. The car rolls backwards, where the orange arrow points."),
        (4.0, 7.4, BOTTOM, "Keep the wheel straight and let the car creep back slowly, ready to brake."),
        (7.6, 11.0, TOP, "The car reaches the target area: the stage is clear."),
    ],
    "1_2_1": [
        (0.5, 3.6, BOTTOM, "Move off in D and look well ahead, to where the road bends."),
        (3.8, 7.6, BOTTOM, "Turn the wheel early and smoothly. The blue arrow shows which way it turns."),
        (7.8, 11.8, BOTTOM, "Hold the wheel steady through the curve and keep the speed low."),
    ],
    "1_2_2": [
        (0.5, 2.6, BOTTOM, "As the road straightens, let the wheel come back."),
        (2.8, 6.8, BOTTOM, "Drive on through the yellow target area to the end of the road."),
        (7.0, 11.4, BOTTOM, "Stop with the brake and, still braking, move the lever to R."),
    ],
    "1_2_3": [
        (0.5, 4.2, BOTTOM, "Reversing, the car goes where its rear points. Look back along the curve."),
        (4.4, 9.0, BOTTOM, "The wheel still steers the car, but the front swings wide: go slowly."),
        (9.2, 14.0, BOTTOM, "Follow the curve backwards a little at a time, correcting the wheel as you go."),
        (14.2, 18.8, BOTTOM, "Keep creeping back until the car reaches the target."),
        (19.0, 21.0, TOP, "Stage clear!"),
    ],
    "2_1_1": [
        (0.5, 4.4, BOTTOM, "To drive forward into a bay, first swing out a little to the right to make room."),
        (4.6, 8.6, BOTTOM, "Then turn the wheel left and aim at the middle of the bay."),
        (8.8, 12.8, BOTTOM, "Straighten up as the car enters the bay, and stop before its end."),
        (13.0, 14.6, TOP, "The car is in the bay: stage clear."),
    ],
    "2_2_1": [
        (0.5, 4.6, BOTTOM, "Reversing into a bay starts by driving past it."),
        (4.8, 9.0, BOTTOM, "Steer right and then left to line up beside the bay."),
        (9.2, 15.6, BOTTOM, "Drive on until the rear of your car is beyond the bay, then stop."),
        (15.8, 19.8, TOP, "Brake and shift into R. Turn the wheel left: the rear of the car swings into the bay."),
        (20.0, 24.0, TOP, "Watch both sides of the bay and straighten up as the car comes in."),
        (24.2, 25.6, TOP, "Parked: stage clear."),
    ],
    "2_3_1": [
        (0.5, 4.6, BOTTOM, "Drive to the box marked in yellow."),
        (4.8, 9.6, BOTTOM, "Steer gently to bring the car straight in front of it."),
        (9.8, 14.2, BOTTOM, "Slow down and stop with the whole car inside the box."),
        (14.4, 17.2, BOTTOM, "Hold the brake and shift into P while the countdown runs."),
        (17.4, 18.7, TOP, "Well stopped: stage clear."),
    ],
    "2_4_1": [
        (0.5, 4.4, BOTTOM, "The entrance is narrow: first move over to the left."),
        (4.6, 8.4, BOTTOM, "Then steer right and line up with the road."),
        (8.8, 15.4, BOTTOM, "Drive straight on past the entrance and stop when the car is clear of it."),
        (15.6, 20.0, TOP, "Shift into R, turn the wheel right and back the car into the entrance."),
        (20.2, 24.6, TOP, "Watch both corners, and straighten up once the car is inside."),
        (24.8, 26.2, TOP, "Through the entrance: stage clear."),
    ],
    "3_1_1": [
        (0.5, 4.6, BOTTOM, "Reverse bay parking. Drive past the bay, steering right and then left."),
        (4.8, 9.6, BOTTOM, "Keep a steady distance from the parked cars as you line up."),
        (9.8, 15.4, BOTTOM, "Drive on until the rear of your car has passed the bay, then brake to a stop."),
    ],
    "3_1_2": [
        (0.5, 4.4, TOP, "Shift into R and turn the wheel left: the rear turns into the bay."),
        (4.6, 8.6, TOP, "Straighten the wheel as the car comes in line with the bay."),
        (8.8, 12.4, TOP, "Stop wholly inside the box and shift into P until the countdown ends."),
    ],
    "3_1_3": [
        (0.5, 4.6, BOTTOM, "Now shift back into D and pull out of the bay."),
        (4.8, 9.2, BOTTOM, "Turn right onto the lane and straighten up."),
        (9.4, 15.0, BOTTOM, "Drive on to the target at the end of the lane."),
        (15.2, 16.6, TOP, "Stage clear!"),
    ],
    "3_2_1": [
        (0.5, 5.2, BOTTOM, "Parallel parking: drive slowly alongside the parked cars."),
        (5.4, 13.4, BOTTOM, "Stop when your car is level with the car in front of the space."),
        (13.6, 17.0, TOP, "Shift into R and turn the wheel left: the rear swings into the space."),
        (17.2, 19.2, TOP, "Then turn the wheel right, so the front follows in."),
        (19.4, 22.0, TOP, "Stop inside the box, shift into P and wait for the countdown."),
    ],
    "3_2_2": [
        (0.5, 3.4, BOTTOM, "Shift into D to leave the space."),
        (3.6, 7.2, BOTTOM, "Steer out around the car in front, then straighten up."),
        (7.4, 13.6, BOTTOM, "Drive on along the road to the target."),
        (13.8, 15.2, TOP, "Stage clear!"),
    ],
    "3_3_1": [
        (0.5, 4.4, BOTTOM, "The S-bend begins with a stop in the box."),
        (4.6, 7.8, BOTTOM, "Drive straight in and stop with the whole car inside."),
        (8.0, 11.4, BOTTOM, "Shift into P. When the countdown ends, shift back into D."),
    ],
    "3_3_2": [
        (0.5, 3.2, BOTTOM, "Creep forward to the first bend."),
        (3.4, 8.0, BOTTOM, "Turn the wheel left and follow the curve, keeping the same distance from the kerb."),
        (8.2, 12.8, BOTTOM, "Keep the speed low: in a narrow bend, creeping is fast enough."),
    ],
    "3_3_3": [
        (0.5, 4.6, BOTTOM, "Where the road bends the other way, turn the wheel right."),
        (4.8, 9.8, BOTTOM, "Let the wheel come back as the road straightens out."),
        (10.0, 12.4, BOTTOM, "Drive on to the target at the end of the bend."),
        (12.6, 14.0, TOP, "Stage clear!"),
    ],
    "3_4_1": [
        (0.5, 3.8, BOTTOM, "The crank: right-angle turns in a narrow road."),
        (4.0, 7.6, BOTTOM, "Line up, then drive into the box."),
        (7.8, 11.0, BOTTOM, "Stop inside, shift into P and wait for the countdown."),
        (11.2, 18.0, BOTTOM, "Shift into D and drive on until the front of the car reaches the corner."),
        (18.2, 25.2, BOTTOM, "Only then turn the wheel fully left, so the rear wheels clear the inside corner."),
        (25.4, 27.4, BOTTOM, "Straighten up between the corners."),
        (27.6, 34.8, BOTTOM, "At the second corner, turn the wheel fully right."),
        (35.0, 38.2, BOTTOM, "Straighten up and drive out to the target."),
        (38.4, 39.8, TOP, "Stage clear!"),
    ],
    "3_5_1": [
        (0.5, 3.8, BOTTOM, "On a hill the car must be held still, then moved off without rolling back."),
        (4.0, 7.4, BOTTOM, "Drive up to the box on the slope."),
    ],
    "3_5_2": [
        (0.3, 3.2, BOTTOM, "Stop inside the box and shift into P: the car is held safely."),
        (3.4, 6.8, BOTTOM, "After the countdown, hold the brake, shift into D, then press the accelerator."),
    ],
    "3_5_3": [
        (0.5, 4.6, BOTTOM, "Drive on up the hill at a steady speed."),
        (4.8, 9.4, BOTTOM, "Turn right at the top and straighten up."),
        (9.6, 14.8, BOTTOM, "Carry on to the target."),
        (15.0, 16.4, TOP, "Stage clear!"),
    ],
    "3_6_1": [
        (0.5, 4.4, BOTTOM, "The test circuit puts all the lessons together."),
        (4.6, 7.8, BOTTOM, "It begins in the box: drive in and stop."),
        (8.0, 11.4, BOTTOM, "Shift into P, wait for the countdown, then shift into D."),
        (11.6, 15.4, BOTTOM, "Drive off gently towards the first bend."),
        (15.6, 25.2, BOTTOM, "An S-bend: turn left and follow the curve."),
        (25.6, 35.4, BOTTOM, "Then turn right for the second half of the bend."),
    ],
    "3_6_2": [
        (0.5, 6.0, BOTTOM, "A long right-hand curve: hold the wheel steady."),
        (6.2, 11.8, BOTTOM, "Keep to your side of the road and keep the speed even."),
        (12.2, 15.2, BOTTOM, "A short turn to the left lines the car up for the crank."),
        (15.4, 19.8, BOTTOM, "Drive on until the front of the car reaches the corner."),
        (20.0, 27.0, BOTTOM, "Turn fully left only at the corner, so the rear clears it."),
        (27.2, 29.2, BOTTOM, "Straighten up between the corners."),
        (29.4, 36.4, BOTTOM, "Then turn fully right at the second corner."),
    ],
    "3_6_3": [
        (0.5, 6.8, BOTTOM, "Drive out of the crank towards the parking bays."),
        (7.0, 13.4, BOTTOM, "Steer right and then left to line up beside the bay."),
        (13.6, 18.8, BOTTOM, "Pass the bay and stop when the rear of the car is beyond it."),
        (19.0, 23.0, TOP, "Shift into R and turn the wheel left to back into the bay."),
        (23.2, 27.0, TOP, "Straighten up as the car comes in."),
        (27.2, 28.6, TOP, "The circuit is complete. Well driven!"),
    ],
}


def number(v):
    return ("%.3f" % v).rstrip("0").rstrip(".") if "." in ("%.3f" % v) else "%.3f" % v


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
    for lecture, entries in CLIPS.items():
        last = -1.0
        for start, end, _, _ in entries:
            assert start > last and end > start, lecture
            last = end
        box = os.path.join(root, "data", "Subtitle", "Box", "Box_" + lecture)
        text = os.path.join(root, "data", "Subtitle", "Cotents", "Contents_" + lecture)
        os.makedirs(box, exist_ok=True)
        os.makedirs(text, exist_ok=True)
        columns = {
            "time_start": [e[0] for e in entries],
            "time_end": [e[1] for e in entries],
            "anchor_x_min": [e[2][0] for e in entries],
            "anchor_y_min": [e[2][1] for e in entries],
            "anchor_x_max": [e[2][2] for e in entries],
            "anchor_y_max": [e[2][3] for e in entries],
        }
        for name, values in columns.items():
            with open(os.path.join(box, "box_%s_%s.txt" % (lecture, name)), "w", newline="\n") as f:
                f.write("%s %s\n" % (lecture, name))
                f.write("".join(number(v) + "\n" for v in values))
        with open(os.path.join(text, "contents_%s_english.txt" % lecture), "w", newline="\n") as f:
            f.write("%s english\n" % lecture)
            f.write("".join('"%s"\n' % e[3] for e in entries))


if __name__ == "__main__":
    main()
