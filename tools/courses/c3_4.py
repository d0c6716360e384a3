from lib import *
c = Course("3_4", "Crank")
c.popup_arrow = "ahead_left"   # checked against the driven path by the scenario tests
# A 22-wide approach road with a stop box, then a crank: a narrow road with a square left turn
# and a square right turn, walled on both sides.
import os
w = float(os.environ.get('W', 8.0)); kt = 1.2
y_in = 60.0
Y1 = 100.0          # centre line of the crossing leg
X2 = -62.0          # centre line of the last leg
top = 170.0
R = 20.5
# asphalt up to the kerbs' and walls' centre lines: nothing paved beyond them
c.pave(-11.6, -35, 11.6, y_in + 0.6)
c.pave(-w - kt/2, y_in, w + kt/2, Y1 + w + kt/2)
c.pave(X2 - w - kt/2, Y1 - w - kt/2, w + kt/2, Y1 + w + kt/2)
c.pave(X2 - w - kt/2, Y1 - w - kt/2, X2 + w + kt/2, top + 1)
# approach road
c.kerb((-11.6, -34), (-11.6, y_in))
c.kerb((11.6, -34), (11.6, y_in))
c.kerb((-12.2, -35), (12.2, -35), t=2.0, kind="wall")
c.kerb((-12.2, y_in + 0.6), (-w - kt, y_in + 0.6))
c.kerb((w + kt, y_in + 0.6), (12.2, y_in + 0.6))
o = kt/2
# first leg (up), crossing leg (to the left), last leg (up)
c.kerb((w + o, y_in), (w + o, Y1 + w + kt))                 # right side, up to the outer corner
c.kerb((w + kt, Y1 + w + o), (X2 + w, Y1 + w + o))          # top side of the crossing leg (inner corner 2)
c.kerb((-w - o, y_in), (-w - o, Y1 - w - kt))               # left side of the first leg
c.kerb((-w, Y1 - w - o), (X2 - w - kt, Y1 - w - o))         # bottom side of the crossing leg (inner corner 1)
c.kerb((X2 + w + o, Y1 + w), (X2 + w + o, top))             # right side of the last leg
c.kerb((X2 - w - o, Y1 - w - kt), (X2 - w - o, top))        # left side of the last leg, from the outer corner
c.kerb((X2 - w - kt, top + 1), (X2 + w + kt, top + 1), t=2.0, kind="wall")
# poles at the inner corners
c.bollard((-w - 1.2, Y1 - w - 1.2))           # its inner corner on the kerbs' corner
c.bollard((X2 + w + 1.2, Y1 + w + 1.2))
# markings
c.line((-9, -3.5), (9, -3.5), 0.8)
for x in (-9, 9): c.line((x, -32), (x, y_in - 2))
c.line((-9, y_in - 6), (9, y_in - 6), 1.0)
c.arrow((0, 28), 0, 9)  # clear of the car at the start and of the road just ahead of its nose
box_y = y_in - 6 - 1.0 - 9.8
xa = w - 3.25 - float(os.environ.get('M1', 0.9))
c.first = c.target("box", (xa, box_y), (8.0, 19.6))
c.final = c.target("area", (X2, top - 8), (2*w - 2, 5))
yc = Y1 - w - float(os.environ.get('B', 14.0))
t = Turtle((0, 0), 0)
t.straight(4)
phi = math.degrees(math.acos(1 - xa/(2*30.0)))
t.turn(30.0, -phi).turn(30.0, phi)
t.straight(box_y - 5.15 - t.y)
c.path("d", t.take(), 1.0)
c.hold()
# square left turn from the right-hand side of the first leg
t.straight(yc - t.y)
t.turn(R, 90)
xs = X2 + w + float(os.environ.get('DX', 12.0))
t.straight(t.x - xs)
t.turn(R, -90)
t.straight(top - 10 - t.y)
c.path("d", t.take(), 1.0)
c.write("3_4.json")
