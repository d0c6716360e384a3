from lib import *
c = Course("3_5", "Hill start")
c.popup_arrow = "ahead_right"   # checked against the driven path by the scenario tests
# A walled ramp 12.6 wide stands for the hill: stop in the box on the slope, hold, then drive on
# over the crest and turn right along the top road to the final area.
hw = 6.3; kt = 1.2
y_foot, y_crest = 36.0, 105.0
top = 128.0
# asphalt up to the kerbs' and walls' centre lines: nothing paved beyond them
c.pave(-11.6, -35, 11.6, y_foot + 0.6)
c.pave(-hw - kt/2, y_foot, hw + kt/2, top + kt/2)
c.pave(hw, y_crest - kt/2, 91, top + kt/2)
# approach road
c.kerb((-11.6, -34), (-11.6, y_foot))
c.kerb((11.6, -34), (11.6, y_foot))
c.kerb((-12.2, -35), (12.2, -35), t=2.0, kind="wall")
c.kerb((-12.2, y_foot + 0.6), (-hw - kt, y_foot + 0.6))
c.kerb((hw + kt, y_foot + 0.6), (12.2, y_foot + 0.6))
# the ramp's walls, then the top road
c.kerb((-hw - kt/2, y_foot), (-hw - kt/2, top + kt), kind="wall")
c.kerb((hw + kt/2, y_foot), (hw + kt/2, y_crest), kind="wall")
c.kerb((hw, y_crest - kt/2), (90, y_crest - kt/2))
c.kerb((-hw - kt, top + kt/2), (90, top + kt/2))
c.kerb((91.0, y_crest - kt), (91.0, top + kt), t=2.0, kind="wall")
# markings: the foot and crest of the slope, gradient ticks along both walls, arrows
c.line((-9, -3.5), (9, -3.5), 0.8)
for x in (-9, 9): c.line((x, -32), (x, y_foot - 2))
c.line((-hw, y_foot + 3), (hw, y_foot + 3), 0.8, "yellow")
c.line((-hw, y_crest - 2), (hw, y_crest - 2), 0.8, "yellow")
y = y_foot + 7
while y < y_crest - 5:
    c.line((-hw, y), (-hw + 1.6, y + 1.6), 0.5, "yellow")
    c.line((hw, y), (hw - 1.6, y + 1.6), 0.5, "yellow")
    y += 5
c.arrow((0, 28), 0, 9)  # clear of the car at the start and of the road just ahead of its nose
c.arrow((0, y_foot + 10), 0, 7, "yellow")
c.arrow((50, (y_crest + top)/2), -90, 9)
for x in (84,):
    c.line((x, y_crest + 1.5), (x, top - 1.5), 0.5)
box_y = 72.0
c.first = c.target("box", (0, box_y), (8.0, 19.6))
c.final = c.target("area", (80, (y_crest + top)/2), (5, top - y_crest - 2))
t = Turtle((0, 0), 0)
c.path("d", t.straight(30).take(), 2.0, stop_last=False)
c.path("d", t.straight(box_y - 5.15 - t.y).take(), 1.0)
c.hold()
R = 24.0
yt = 96.0
t.straight(yt - t.y)
t.turn(R, -90)
t.straight(78 - t.x)
c.path("d", t.take(), 1.0)
c.write("3_5.json")
