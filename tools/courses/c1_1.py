from lib import *
c = Course("1_1", "Moving off and stopping")
c.popup_arrow = "down"   # checked against the driven path by the scenario tests
# asphalt up to the kerbs' and walls' centre lines: nothing paved beyond them
c.pave(-15.6, -51, 15.6, 157)
# the lane: kerbs 30 apart, walls at both ends
for x in (-15.6, 15.6):
    c.kerb((x, -50), (x, 156))
c.kerb((-16.2, 157), (16.2, 157), t=2.0, kind="wall")
c.kerb((-16.2, -51), (16.2, -51), t=2.0, kind="wall")
# markings: lane edges, start line, stop line in front of the first area, arrows
for x in (-12.5, 12.5):
    c.line((x, -48), (x, 154))
c.line((-12.5, -4), (12.5, -4), w=0.8)           # start line behind the car
c.line((-12.5, 96), (12.5, 96), w=1.2)           # stop line
c.arrow((0, 35), 0, 10)
c.arrow((0, 60), 0, 10)
c.arrow((6, -15), 180, 8, "yellow")
c.arrow((-6, -15), 180, 8, "yellow")
c.first = c.target("area", (0, 102), (24, 10))
c.final = c.target("area", (0, -28), (24, 10))
c.leg("d", (0, 60), 2.0)
c.leg("d", (0, 88), 1.0, stop=True)
c.leg("r", (0, 0), 2.0)
c.leg("r", (0, -26), 1.0, stop=True)
c.write("1_1.json")
