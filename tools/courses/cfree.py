from lib import *
import random
c = Course("free_parking", "Free parking")
# An open car park: two aisles joined at the top and bottom, a row of bays on the west wall and a
# double row in the middle, some of them taken. No targets; the stored path tours the park and
# reverses into a free bay in the middle row.
xw, xe = -31.0, 75.0
ys, yn = -30.0, 142.0
c.pave(xw - 2, ys - 2, xe + 2, yn + 2)
c.kerb((xw - 1, ys - 1), (xw - 1, yn + 1), t=2.0, kind="wall")
c.kerb((xe + 1, ys - 1), (xe + 1, yn + 1), t=2.0, kind="wall")
c.kerb((xw - 2, ys - 1), (xe + 2, ys - 1), t=2.0, kind="wall")
c.kerb((xw - 2, yn + 1), (xe + 2, yn + 1), t=2.0, kind="wall")
bays = [10.0 + 9*k for k in range(11)]
def row(x0, x1, cars):
    for y in bays + [bays[-1] + 9]:
        c.line((x0, y), (x1, y))
    for k, col in cars.items():
        c.car_box(((x0 + x1)/2, bays[k] + 4.5), 90, col)
row(-11, -29, {0: 1, 1: 5, 3: 3, 4: 0, 5: 8, 7: 2, 9: 6, 10: 4})
row(11, 29, {0: 7, 2: 9, 3: 1, 4: 4, 6: 0, 7: 3, 8: 2, 10: 5})
row(29, 47, {0: 2, 1: 0, 2: 6, 4: 3, 5: 7, 6: 1, 8: 9, 9: 8, 10: 0})
c.line((-29, bays[0]), (-29, bays[-1] + 9))
c.line((29, bays[0]), (29, bays[-1] + 9), 0.8)
# bollards at the ends of the middle island, cones by the exit corner
for x in (13, 29, 45):
    c.bollard((x, bays[0] - 2.5))
    c.bollard((x, bays[-1] + 9 + 2.5))
for p in ((-27, -26), (-24, -26), (71, -26), (71, -23)):
    c.cone(p)
# aisle arrows and the start line
c.line((-9, -3.5), (9, -3.5), 0.8)
c.arrow((0, 28), 0, 9)  # clear of the car at the start and of the road just ahead of its nose
c.arrow((0, 90), 0, 9)
c.arrow((30, 129), -90, 9)
c.arrow((61, 90), 180, 9)
c.arrow((61, 20), 180, 9)
c.arrow((30, -12), 90, 9)
# the tour
t = Turtle((0, 0), 0)
t.straight(6)
phi = math.degrees(math.acos(1 - 4/(2*40.0)))
t.turn(40.0, phi).turn(40.0, -phi)
c.path("d", t.take(), 1.0, stop_last=False)
c.path("d", t.straight(111 - t.y).take(), 2.0, stop_last=False)
t.turn(22.0, -90)
t.straight(42.5 - t.x)
t.turn(22.0, -90)
c.path("d", t.take(), 1.0, stop_last=False)
k = 3
yb = bays[k] + 4.5
c.path("d", t.straight(t.y - (yb - 24)).take(), 1.0)
t.back = True
t.straight(2).turn(22.0, 90).straight(42.5 - 32.8)
c.path("r", t.take(), 1.0)
c.write("free_parking.json")
