from lib import *
c = Course("3_6", "Test circuit")
c.popup_arrow = "ahead_left"   # checked against the driven path by the scenario tests
# The whole test in one round: the start box, the S-bend, a wide right-hand bend, the crank, and
# to finish, reversing into a bay of the car park; the final area is at the back of that bay.
kt = 1.2; o = kt/2
# ---- A: start road with the start box
y_in = 62.0
# asphalt up to the kerbs' and walls' centre lines: nothing paved beyond them
c.pave(-11.6, -35, 11.6, y_in + 0.6)
c.kerb((-11.6, -34), (-11.6, y_in))
c.kerb((11.6, -34), (11.6, y_in))
c.kerb((-12.2, -35), (12.2, -35), t=2.0, kind="wall")
c.line((-9, -3.5), (9, -3.5), 0.8)
for x in (-9, 9): c.line((x, -32), (x, y_in - 2))
c.line((-9, y_in - 6), (9, y_in - 6), 1.0)
c.arrow((0, 28), 0, 9)  # clear of the car at the start and of the road just ahead of its nose
box_y = y_in - 6 - 1.0 - 9.8
c.first = c.target("box", (0, box_y), (8.0, 19.6))
# ---- B: S-bend 12.6 wide
R = 36.0; hw = 6.3
c1 = (-R, y_in); c2 = (-R, y_in + 2*R)
x_out, y_out = -2*R, y_in + 2*R
c.pave_arc(c1, R - hw - o, R + hw + o, 0, 90)
c.pave_arc(c2, R - hw - o, R + hw + o, 180, 270)
c.kerb((-12.2, y_in + 0.6), (-hw - kt, y_in + 0.6))
c.kerb((hw + kt, y_in + 0.6), (12.2, y_in + 0.6))
for r in (R - hw - o, R + hw + o):
    c.kerb_arc(c1, r, 0, 90, seg=6)
    c.kerb_arc(c2, r, 270, 180, seg=6)
for r in (R - hw + 1.2, R + hw - 1.2):
    c.arc_line(c1, r, 0, 90)
    c.arc_line(c2, r, 270, 180)
y_wide = y_out + 12
c.pave(x_out - hw - o, y_out, x_out + hw + o, y_wide + o)
for x in (x_out - hw - o, x_out + hw + o):
    c.kerb((x, y_out - 0.3), (x, y_wide + o))
# ---- C: a wide right-hand bend (22 wide) to head east
hb = 11.0; Rb = 34.0
cb = (x_out + Rb, y_wide)
c.kerb((x_out - hw - kt, y_wide + o), (x_out - hb - kt, y_wide + o))
c.kerb((x_out + hw + kt, y_wide + o), (x_out + hb + kt, y_wide + o))
c.kerb((x_out - hb - o, y_wide), (x_out - hb - o, y_wide + 0.2))
c.kerb_arc(cb, Rb + hb + o, 180, 90, seg=7)
c.kerb_arc(cb, Rb - hb - o, 180, 90, seg=5)
c.arc_line(cb, Rb + hb - 2, 180, 90)
c.arc_line(cb, Rb - hb + 2, 180, 90)
y_e = y_wide + Rb                     # the eastward road's centre line
c.pave_arc(cb, Rb - hb - o, Rb + hb + o, 90, 180)
# ---- D: east to the crank
xe = 10.0
c.pave(cb[0], y_e - hb - o, xe, y_e + hb + o)
c.kerb((cb[0] - 0.2, y_e + hb + o), (xe, y_e + hb + o))
c.kerb((cb[0] - 0.2, y_e - hb - o), (xe, y_e - hb - o))
c.line((cb[0], y_e + hb - 2), (xe - 2, y_e + hb - 2))
c.line((cb[0], y_e - hb + 2), (xe - 2, y_e - hb + 2))
c.arrow((cb[0] + 10, y_e), -90, 9)
# ---- E: the crank, in its own frame: entry at (0, 0) heading local +y = east
w = 8.0; Y1 = 40.0; X2 = -62.0; Lout = 110.0
c.frame(xe, y_e, -90)
c.kerb((-hb - kt, o), (-w - kt, o))
c.kerb((w + kt, o), (hb + kt, o))
c.pave(-hb - o, 0, hb + o, o)
c.pave(-w - o, 0, w + o, Y1 + w + o)
c.pave(X2 - w - o, Y1 - w - o, w + o, Y1 + w + o)
c.pave(X2 - w - o, Y1 - w - o, X2 + w + o, Lout)
c.kerb((w + o, 0), (w + o, Y1 + w + kt))
c.kerb((w + kt, Y1 + w + o), (X2 + w, Y1 + w + o))
c.kerb((-w - o, 0), (-w - o, Y1 - w - kt))
c.kerb((-w, Y1 - w - o), (X2 - w - kt, Y1 - w - o))
c.kerb((X2 + w + o, Y1 + w), (X2 + w + o, Lout))
c.kerb((X2 - w - o, Y1 - w - kt), (X2 - w - o, Lout))
c.bollard((-w - 1.2, Y1 - w - 1.2))           # its inner corner on the kerbs' corner
c.bollard((X2 + w + 1.2, Y1 + w + 1.2))
# ---- F: the car park: a 22-wide lane east with bays on its north side
c.frame(xe + Lout, y_e - X2, -90)
nb = 10; bay0 = 6.0
bays = [bay0 + 9*k for k in range(nb)]
end = bays[-1] + 9 + 8
hs = 13.5                                               # the lane's south side
c.pave(-31.2, 0, hs + o, end + 1)
c.kerb((-hb - kt, o), (-w - kt, o))
c.kerb((w + kt, o), (hs + kt, o))
c.kerb((hs + o, 0), (hs + o, end))
c.kerb((-31.2, 0), (-31.2, end), t=2.0, kind="wall")    # behind the bays
c.kerb((-32.2, end + 1), (hs + kt, end + 1), t=2.0, kind="wall")
c.kerb((-31.2 - 1, o - 0.2), (-hb - kt, o - 0.2), t=kt)
for y in bays + [bays[-1] + 9]:
    c.line((-11, y), (-29, y))
c.line((-29, bays[0]), (-29, bays[-1] + 9))
k_t = 4
for k, col in {0: 3, 1: 6, 2: 1, 3: 8, 5: 2, 6: 0, 8: 5, 9: 7}.items():
    c.car_box((-20, bays[k] + 4.5), 90, col)
yb = bays[k_t] + 4.5
c.mrect((-20, yb), (18, 9), 0, 0.6, "yellow")
c.final = c.target("area", (-27.75, yb), (2.5, 6))
c.frame(0, 0, 0)
# ---- the path
t = c.turtle((0, 0), 0)
c.path("d", t.straight(box_y - 5.15).take(), 1.0)
c.hold()
t.straight(y_in - t.y).turn(R, 90).turn(R, -90)
t.straight(y_wide - t.y).turn(Rb, -90)
c.path("d", t.take(), 1.0, stop_last=False)
# ease over to the crank's right-hand side (south), then the crank
xa = w - 3.25 - 0.9
phi = math.degrees(math.acos(1 - xa/(2*30.0)))
t.straight(4).turn(30.0, -phi).turn(30.0, phi)
yc = Y1 - w - 14.0                    # local: where the first square turn begins
t.straight(xe + yc - t.x)
t.turn(20.5, 90)
xs = X2 + w + 12.0
t.straight((y_e - xs) - t.y)
t.turn(20.5, -90)
c.path("d", t.take(), 1.0, stop_last=False)
# into the car park: over to the right-hand side, past the bay, then back into it
x0 = 5.5
phi = math.degrees(math.acos(1 - x0/(2*40.0)))
t.straight(xe + Lout + 4 - t.x).turn(40.0, -phi).turn(40.0, phi)
t.straight(xe + Lout + yb + 22 + 2 - t.x)
c.path("d", t.take(), 1.0)
t.back = True
t.straight(2).turn(22.0, -90).straight(25.2 + x0 - 22.0)
c.path("r", t.take(), 1.0)
c.write("3_6.json")
