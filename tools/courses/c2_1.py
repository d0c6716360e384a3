from lib import *
import math
c = Course("2_1", "Forward into a bay")
# A car park: a 22-wide lane up the middle, a row of 9 x 18 bays on each side.
# asphalt up to the kerbs' and walls' centre lines: nothing paved beyond them
c.pave(-31.2, -26, 31.2, 129)
c.kerb((-31.2, -25), (-31.2, 128), kind="wall", t=2.0)
c.kerb((31.2, -25), (31.2, 128), kind="wall", t=2.0)
c.kerb((-32.2, 129), (32.2, 129), kind="wall", t=2.0)
c.kerb((-32.2, -26), (32.2, -26), kind="wall", t=2.0)
bay0 = 19.5   # lower edge of the lowest bay
bays = [bay0 + 9*k for k in range(12)]  # lower edges, up to 118.5
# bay lines
for side in (-1, 1):
    for y in bays + [bays[-1] + 9]:
        c.line((side*11, y), (side*29, y))
    c.line((side*29, bays[0]), (side*29, bays[-1] + 9))
target_bay = 4          # y 55.5 .. 64.5
left_parked = {0: 3, 1: 1, 2: 8, 3: 4, 6: 2, 7: 0, 8: 9, 10: 5}
right_parked = {6: 6, 7: 4, 8: 3, 9: 8, 11: 0}
for k, col in left_parked.items():
    c.car_box((-20, bays[k] + 4.5), 90, col)
for k, col in right_parked.items():
    c.car_box((20, bays[k] + 4.5), 90, col)
yc = bays[target_bay] + 4.5
c.mrect((-20, yc), (18, 9), 0, 0.6, "yellow")
c.arrow((0, 28), 0, 9)  # clear of the car at the start and of the road just ahead of its nose
c.line((-11, -3.5), (11, -3.5), 0.8)
c.final = c.target("area", (-26.25, yc), (2.5, 6))
# path: ease over to the right-hand side of the lane, then one full left sweep into the bay
R = 21.0
x0 = 7.0
t = Turtle((0, 0), 0)
t.straight(4)
fwd = 28.0
phi = math.degrees(2*math.atan(x0/fwd))
Rs = fwd/(2*math.sin(math.radians(phi)))
t.turn(Rs, -phi).turn(Rs, phi)
t.straight(yc - R - t.y)
c.path("d", t.take(), 1.0, stop_last=False)
c.path("d", t.turn(R, 90).take(), 1.0, stop_last=False)
c.path("d", t.straight(1.5).take(), 1.0)
c.write("2_1.json")
