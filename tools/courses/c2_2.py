from lib import *
c = Course("2_2", "Reversing into a bay")
bays = car_park(c, {0: 5, 1: 2, 2: 0, 3: 6, 5: 1, 6: 4, 7: 3, 9: 7, 10: 2, 11: 8},
                   {0: 4, 1: 9, 2: 3, 3: 0, 8: 1, 9: 5, 11: 6})
k = 4
yb = bays[k] + 4.5
c.mrect((-20, yb), (18, 9), 0, 0.6, "yellow")
c.arrow((0, 28), 0, 9)  # clear of the car at the start and of the road just ahead of its nose
c.final = c.target("area", (-27.75, yb), (2.5, 6))
R = 22.0; x0 = 5.5
t = Turtle((0, 0), 0)
t.straight(6)
fwd = 26.0
phi = math.degrees(2*math.atan(x0/fwd)); Rs = fwd/(2*math.sin(math.radians(phi)))
t.turn(Rs, -phi).turn(Rs, phi)
t.straight(yb + R + 2 - t.y)
c.path("d", t.take(), 1.0)
t.back = True
t.straight(2)
t.turn(R, -90)
t.straight(x0 - R + 25.2)
c.path("r", t.take(), 1.0)
c.write("2_2.json")
