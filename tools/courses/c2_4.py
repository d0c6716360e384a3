from lib import *
c = Course("2_4", "Into a narrow entrance")
c.popup_arrow = "down_right"   # checked against the driven path by the scenario tests
# A road up the page with a narrow gateway on the right into a short yard. The driver goes past
# the gateway to the first area, then backs through the gateway into the yard.
xl, xr = -13.0, 11.0
yg, gw = 60.0, 13.0          # gateway centre and width
yard = 46.0                  # far end of the yard
# asphalt up to the kerbs' and walls' centre lines: nothing paved beyond them
c.pave(xl - 0.6, -29, xr + 0.6, 131)
c.pave(xr, yg - gw/2 - 0.6, yard + 1.0, yg + gw/2 + 0.6)
c.kerb((xl - 0.6, -28), (xl - 0.6, 130))
c.kerb((xr + 0.6, -28), (xr + 0.6, yg - gw/2))
c.kerb((xr + 0.6, yg + gw/2), (xr + 0.6, 130))
c.kerb((xl - 1.2, 131), (xr + 1.2, 131), t=2.0, kind="wall")
c.kerb((xl - 1.2, -29), (xr + 1.2, -29), t=2.0, kind="wall")
c.kerb((xr, yg - gw/2 - 0.6), (yard, yg - gw/2 - 0.6))
c.kerb((xr, yg + gw/2 + 0.6), (yard, yg + gw/2 + 0.6))
c.kerb((yard + 1.0, yg - gw/2 - 1.2), (yard + 1.0, yg + gw/2 + 1.2), t=2.0, kind="wall")
c.bollard((xr + 1.6, yg - gw/2 - 1.6))
c.bollard((xr + 1.6, yg + gw/2 + 1.6))
c.line((xl + 2, -26), (xl + 2, 128))
c.line((xr - 2, -26), (xr - 2, yg - gw/2 - 2))
c.line((xr - 2, yg + gw/2 + 2), (xr - 2, 128))
c.line((xr, yg - gw/2), (xr, yg + gw/2), 0.8, "yellow")      # the gateway's threshold
c.line((-10.5, -3.5), (8.5, -3.5), 0.8)
c.arrow((-2, 28), 0, 9)  # clear of the car at the start and of the road just ahead of its nose
c.arrow((30, yg), -90, 8)
c.first = c.target("area", (-1, yg + 38), (22, 6))
c.final = c.target("area", (34, yg), (3, 9))
R = 22.0; x0 = -4.0
t = Turtle((0, 0), 0)
t.straight(6)
fwd = 22.0
phi = math.degrees(2*math.atan(-x0/fwd)); Rs = fwd/(2*math.sin(math.radians(phi)))
t.turn(Rs, phi).turn(Rs, -phi)
t.straight(yg + R + 2 - t.y)
c.path("d", t.take(), 1.0)
t.back = True
t.straight(2)
t.turn(R, 90)
t.straight(30 - t.x)
c.path("r", t.take(), 1.0)
c.write("2_4.json")
