from lib import *
c = Course("3_2", "Parallel parking")
c.popup_arrow = "ahead_right"   # checked against the driven path by the scenario tests
# A kerbed road: a parking strip 9.4 wide along the left kerb, a 12.6-wide lane beside it. The
# space between the two parked cars is the hold box (1.5 x the car's length + 1 m).
xk = -13.65                  # face of the left kerb
sw, sl = 9.4, 28.0           # the space
lane = 12.6
xo = xk + sw + lane          # face of the right kerb
y0 = 40.0                    # rear end of the space
top = y0 + 110
# asphalt up to the kerbs' and walls' centre lines: nothing paved beyond them
c.pave(xk - 0.6, -35, xo + 0.6, top + 1)
c.kerb((xk - 0.6, -34), (xk - 0.6, top))
c.kerb((xo + 0.6, -34), (xo + 0.6, top))
c.kerb((xk - 1.2, top + 1), (xo + 1.2, top + 1), t=2.0, kind="wall")
c.kerb((xk - 1.2, -35), (xo + 1.2, -35), t=2.0, kind="wall")
# parked cars: two framing the space, more along the strip
gap = 0.8
c.car_box((xk + sw/2, y0 - gap - 8.15), 0, 2)
c.car_box((xk + sw/2, y0 + sl + gap + 8.15), 0, 3)
c.car_box((xk + sw/2, y0 + sl + gap + 16.3 + 6 + 8.15), 0, 9)
c.car_box((xk + sw/2, y0 - gap - 16.3 - 7 - 8.15), 0, 4)
# markings: the parking strip's edge, the space's ends, the lane's right edge
c.dashed((xk + sw, -32), (xk + sw, top - 2), 4, 3)
c.line((xk, y0), (xk + sw, y0), 0.6, "yellow")
c.line((xk, y0 + sl), (xk + sw, y0 + sl), 0.6, "yellow")
c.line((xo - 1.5, -32), (xo - 1.5, top - 2))
c.line((xk + sw + 0.5, -3.5), (xo - 1.5, -3.5), 0.8)
c.arrow((2.5, y0 + 60), 0, 9)
c.first = c.target("box", (xk + sw/2, y0 + sl/2), (sw, sl))
c.final = c.target("area", (xk + sw + lane/2, y0 + 95), (lane - 2, 6))
R = 21.0
xl_ = 0.0                    # the car's line in the lane: 2.45 clear of the parked cars
park = y0 + 4.3                # rear axle in the space: rear 1.3 inside its end
d = xl_ - (xk + sw/2)
phi = math.degrees(math.acos(1 - d/(2*R)))
run = 2*R*math.sin(math.radians(phi))
t = Turtle((0, 0), 0)
t.straight(park + run + 1 - t.y)
c.path("d", t.take(), 1.0)
t.back = True
t.turn(R, -phi).turn(R, phi).straight(1)
c.path("r", t.take(), 1.0)
c.hold()
t.back = False
t.turn(R, -phi).turn(R, phi)
t.straight(y0 + 94 - t.y)
c.path("d", t.take(), 1.0)
c.write("3_2.json")
