from lib import *
c = Course("1_2", "Steering through a curve")
c.popup_arrow = "down_right"   # checked against the driven path by the scenario tests
R = 55.0; half = 14.0; ctr = (R, 40.0)
# asphalt up to the kerbs' and walls' centre lines: nothing paved beyond them
c.pave(-14.6, -41, 14.6, 40)
c.pave_arc(ctr, R - 14.6, R + 14.6, 90, 180)
c.pave(R, 40 + R - 14.6, 157, 40 + R + 14.6)
# the lane: straight up, a wide right-hand bend, straight on to the right
for s in (-1, 1):
    x = s*(half+0.6)
    c.kerb((x, -40), (x, 40.2))
    r = R - s*(half+0.6)
    c.kerb_arc(ctr, r, 180, 90)
    y = 40 + R + s*(half+0.6)
    c.kerb((R-0.2, y), (156, y))
c.kerb((-15.2, -41), (15.2, -41), t=2.0, kind="wall")
c.kerb((157, 95-15.2), (157, 95+15.2), t=2.0, kind="wall")
# markings: edge lines, a dashed centre line, arrows
for s in (-1, 1):
    e = half - 2.5
    c.line((s*e, -38), (s*e, 40))
    c.arc_line(ctr, R - s*e, 180, 90)
    c.line((R, 95 + s*e), (154, 95 + s*e))
c.line((-11.5, -4), (11.5, -4), w=0.8)
c.line((120, 83.5), (120, 106.5), w=1.2)
c.arrow((5, 30), 0, 9)  # clear of the car at the start and of the road just ahead of its nose
c.arrow((88, 95-5), -90, 9)
c.first = c.target("area", (125, 95), (10, 23))
c.final = c.target("area", (0, 28), (23, 8))
t = Turtle((0, 0), 0)
c.path("d", t.straight(40).take(), 2.0, stop_last=False)
c.path("d", t.turn(R, -90).take(), 1.5, stop_last=False)
c.path("d", t.straight(52).take(), 1.0)
t.back = True
c.path("r", t.straight(52).take(), 1.5, stop_last=False)
c.path("r", t.turn(R, 90).take(), 1.0, stop_last=False)
c.path("r", t.straight(22).take(), 1.0)
c.write("1_2.json")
