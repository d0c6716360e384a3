from lib import *
c = Course("3_3", "S-bend")
c.popup_arrow = "ahead_left"   # checked against the driven path by the scenario tests
# A 22-wide approach road with a stop box, then an S-bend 12.6 wide between kerbs: a quarter
# turn left and a quarter turn right, and a straight exit to the final area.
R = 36.0; hw = 6.3; kt = 1.2
y_in = 62.0
c1 = (-R, y_in)                 # centre of the left-hand bend
c2 = (-R, y_in + 2*R)           # centre of the right-hand bend
x_out = -2*R; y_out = y_in + 2*R
top = y_out + 44
# asphalt up to the kerbs' and walls' centre lines: nothing paved beyond them
o = kt/2
c.pave(-11.6, -35, 11.6, y_in + 0.6)
c.pave_arc(c1, R - hw - o, R + hw + o, 0, 90)
c.pave_arc(c2, R - hw - o, R + hw + o, 180, 270)
c.pave(x_out - hw - o, y_out, x_out + hw + o, top + 1)
# approach road
c.kerb((-11.6, -34), (-11.6, y_in))
c.kerb((11.6, -34), (11.6, y_in))
c.kerb((-12.2, -35), (12.2, -35), t=2.0, kind="wall")
c.kerb((-12.2, y_in + 0.6), (-hw - kt, y_in + 0.6))
c.kerb((hw + kt, y_in + 0.6), (12.2, y_in + 0.6))
# the S: kerbs on both sides of each bend
for r in (R - hw - kt/2, R + hw + kt/2):
    c.kerb_arc(c1, r, 0, 90, seg=6)
    c.kerb_arc(c2, r, 270, 180, seg=6)
# straight exit
for x in (x_out - hw - kt/2, x_out + hw + kt/2):
    c.kerb((x, y_out - 0.3), (x, top))
c.kerb((x_out - hw - kt, top + 1), (x_out + hw + kt, top + 1), t=2.0, kind="wall")
# markings
c.line((-9, -3.5), (9, -3.5), 0.8)
for x in (-9, 9):
    c.line((x, -32), (x, y_in - 2))
c.line((-9, y_in - 6), (9, y_in - 6), 1.0)     # stop line at the S-bend's mouth
for r in (R - hw + 1.2, R + hw - 1.2):
    c.arc_line(c1, r, 0, 90)
    c.arc_line(c2, r, 270, 180)
for x in (x_out - hw + 1.2, x_out + hw - 1.2):
    c.line((x, y_out), (x, top - 1))
c.arrow((0, 28), 0, 9)  # clear of the car at the start and of the road just ahead of its nose
box_y = y_in - 6 - 1.0 - 9.8     # the box ends just short of the stop line
c.first = c.target("box", (0, box_y), (8.0, 19.6))
c.final = c.target("area", (x_out, top - 8), (10.6, 5))
t = Turtle((0, 0), 0)
t.straight(box_y - 5.15)
c.path("d", t.take(), 1.0)
c.hold()
t.straight(y_in - t.y)
t.turn(R, 90).turn(R, -90)
t.straight(top - 10 - t.y)
c.path("d", t.take(), 1.0)
c.write("3_3.json")
