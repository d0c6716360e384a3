from lib import *
c = Course("2_3", "Stop in the box")
# A 30-wide practice lane; the box sits to the right, ahead, marked by four cones.
xl, xr = -11.0, 19.0
# asphalt up to the kerbs' and walls' centre lines: nothing paved beyond them
c.pave(xl - 0.6, -29, xr + 0.6, 131)
c.kerb((xl - 0.6, -28), (xl - 0.6, 130))
c.kerb((xr + 0.6, -28), (xr + 0.6, 130))
c.kerb((xl - 1.2, 131), (xr + 1.2, 131), t=2.0, kind="wall")
c.kerb((xl - 1.2, -29), (xr + 1.2, -29), t=2.0, kind="wall")
c.line((xl + 2, -26), (xl + 2, 128))
c.line((xr - 2, -26), (xr - 2, 128))
c.line((-8.5, -3.5), (8.5, -3.5), 0.8)
bx, by, bw, bh = 8.0, 82.0, 9.0, 20.0
for sx in (-1, 1):
    for sy in (-1, 1):
        c.cone((bx + sx*(bw/2 + 1.5), by + sy*(bh/2 + 1.2)))
c.line((bx - bw/2 - 2, by + bh/2 + 2.5), (bx + bw/2 + 2, by + bh/2 + 2.5), 1.0)   # stop line beyond the box
c.arrow((0, 28), 0, 9)  # clear of the car at the start and of the road just ahead of its nose
c.final = c.target("box", (bx, by), (bw, bh))
t = Turtle((0, 0), 0)
t.straight(12)
fwd = 30.0
phi = math.degrees(2*math.atan(bx/fwd)); Rs = fwd/(2*math.sin(math.radians(phi)))
t.turn(Rs, -phi).turn(Rs, phi)
t.straight(by - 5.15 - t.y)
c.path("d", t.take(), 1.0)
c.hold()
c.write("2_3.json")
