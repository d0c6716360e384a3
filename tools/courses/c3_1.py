from lib import *
c = Course("3_1", "Reverse bay parking")
c.popup_arrow = "ahead_right"   # checked against the driven path by the scenario tests
# A row of bays on the left of a 23-wide lane; the empty bay between two parked cars is the hold
# box. Park in it backwards, hold, then drive out to the right and away down the lane.
xl, xr = -11.0, 12.5
yb = 64.0            # the bay's centre line
bw, bd = 8.0, 19.6   # hold box: 1.2 x the car's footprint
pitch = 10.8         # bay pitch: the parked cars stand 1.4 clear of the box
# asphalt up to the kerbs' and walls' centre lines: nothing paved beyond them
c.pave(-32.6, -35, xr + 0.6, 127)
c.kerb((xr + 0.6, -34), (xr + 0.6, 126))
c.kerb((-33.2, -35), (xr + 1.2, -35), t=2.0, kind="wall")
c.kerb((-33.2, 127), (xr + 1.2, 127), t=2.0, kind="wall")
c.kerb((-32.6, -34), (-32.6, 126), t=1.2, kind="wall")
c.line((xr - 2, -32), (xr - 2, 124))
rows = [yb + pitch*k for k in range(-5, 6)]
for i, y in enumerate(rows):
    c.line((xl, y - pitch/2), (-31, y - pitch/2))
    if y != yb and i not in (1,):
        c.car_box((-20.8, y), 90, [3, 0, 7, 5, 2, 8, 1, 4, 6, 9, 0][i])
c.line((xl, rows[-1] + pitch/2), (-31, rows[-1] + pitch/2))
c.line((-31, rows[0] - pitch/2), (-31, rows[-1] + pitch/2))
c.line((-9, -3.5), (9, -3.5), 0.8)
c.arrow((0, 26), 0, 7)  # clear of the car at the start and of the road just ahead of its nose
c.arrow((0, 40), 180, 9, "yellow")
c.first = c.target("box", (xl - bd/2, yb), (bd, bw))
c.final = c.target("area", (0, -24), (20, 6))
R = 22.0; x0 = 5.5
axle = xl - bd/2 - 5.15
t = Turtle((0, 0), 0)
t.straight(6)
fwd = 26.0
phi = math.degrees(2*math.atan(x0/fwd)); Rs = fwd/(2*math.sin(math.radians(phi)))
t.turn(Rs, -phi).turn(Rs, phi)
t.straight(yb + R + 2 - t.y)
c.path("d", t.take(), 1.0)
t.back = True
t.straight(2).turn(R, -90).straight(x0 - R - axle)
c.path("r", t.take(), 1.0)
c.hold()
t.back = False
t.straight(axle_out := 6.0)
t.turn(R, -90)
t.straight(t.y - (-22))
c.path("d", t.take(), 1.0)
c.write("3_1.json")
