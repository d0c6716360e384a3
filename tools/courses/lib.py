import math, json, os

def fmt(v):
    if isinstance(v, float):
        r = round(v, 2)
        if r == int(r): return str(int(r))
        return repr(r)
    if isinstance(v, bool): return 'true' if v else 'false'
    if isinstance(v, int): return str(v)
    if isinstance(v, str): return json.dumps(v)
    if isinstance(v, (list, tuple)): return '[' + ', '.join(fmt(x) for x in v) + ']'
    if isinstance(v, dict): return '{' + ', '.join(json.dumps(k) + ': ' + fmt(x) for k, x in v.items()) + '}'
    raise TypeError(v)

class Course:
    def __init__(self, stage, title):
        self.stage, self.title = stage, title
        self.paved, self.obstacles, self.markings, self.legs = [], [], [], []
        self.popup_arrow = None   # where the course goes after the first target (pop-up arrow)
        self.strips = []          # turned rectangles of asphalt
        self.first = {"kind": "none"}
        self.final = {"kind": "none"}
        self.T = (0.0, 0.0, 0.0)   # local frame: origin and rotation (multiples of 90 for paving)
    def frame(self, ox, oy, rot):
        self.T = (float(ox), float(oy), float(rot))
    def P(self, p):
        ox, oy, r = self.T
        a = math.radians(r); c, s = math.cos(a), math.sin(a)
        return (ox + p[0]*c - p[1]*s, oy + p[0]*s + p[1]*c)
    def turtle(self, p, heading, back=False):
        return Turtle(self.P(p), heading + self.T[2], back)
    # ---- ground
    def pave(self, x0, y0, x1, y1):
        a, b = self.P((x0, y0)), self.P((x1, y1))
        self.paved.append([float(min(a[0], b[0])), float(min(a[1], b[1])), float(max(a[0], b[0])), float(max(a[1], b[1]))])
    def pave_strip(self, p0, p1, width):
        """asphalt along a straight stretch of road: its centre line from p0 to p1, `width` across"""
        a, b = self.P(p0), self.P(p1)
        dx, dy = b[0]-a[0], b[1]-a[1]
        ang = math.degrees(math.atan2(dy, dx))
        s = {"pos": [float((a[0]+b[0])/2), float((a[1]+b[1])/2)], "size": [float(math.hypot(dx, dy)), float(width)]}
        if abs(ang) > 1e-6: s["rotation"] = float(ang)
        self.strips.append(s)
    def pave_arc(self, c, r_in, r_out, a0, a1, seg=3.0):
        """asphalt along a bend centred at c between radii r_in and r_out (to the kerbs' centre
        lines), angles in degrees (math convention): one turned rectangle per short step, each
        reaching the outer radius at its corners and the inner one at its middle, so the outer
        edge never leaves the outer kerb and the inner overhang (under a millimetre here) stays
        under the inner kerb"""
        n = max(1, int(math.ceil(abs(math.radians(a1-a0))*r_out/seg)))
        step = (a1 - a0) / n
        h = math.radians(abs(step)) / 2
        for i in range(n):
            am = math.radians(a0 + step*(i + 0.5))
            r0 = r_in*math.cos(h)
            rm = (r0 + r_out) / 2
            p = self.P((c[0] + rm*math.cos(am), c[1] + rm*math.sin(am)))
            ang = (math.degrees(am) + 90.0 + self.T[2] + 180.0) % 360.0 - 180.0
            # a hair longer than the chord so that neighbours close without a seam
            s = {"pos": [float(p[0]), float(p[1])], "size": [float(2*r_out*math.tan(h) + 0.1), float(r_out - r0)]}
            if abs(ang) > 1e-6: s["rotation"] = float(ang)
            self.strips.append(s)
    # ---- obstacles
    @staticmethod
    def norm(size, rot):
        rot = rot % 180.0
        if rot > 90.0 + 1e-6: rot -= 180.0
        if abs(abs(rot) - 90.0) < 1e-6: size, rot = (size[1], size[0]), 0.0
        if abs(rot) < 1e-6: rot = 0.0
        return size, rot
    def rect_obstacle(self, kind, pos, size, rot=0.0, color=None):
        pos = self.P(pos)
        size, rot = self.norm(size, rot + self.T[2])
        o = {"kind": kind, "pos": [float(pos[0]), float(pos[1])], "size": [float(size[0]), float(size[1])]}
        if abs(rot) > 1e-6: o["rotation"] = float(rot)
        if color is not None: o["color"] = color
        self.obstacles.append(o)
    def kerb(self, p0, p1, t=1.2, kind="kerb"):
        dx, dy = p1[0]-p0[0], p1[1]-p0[1]
        L = math.hypot(dx, dy)
        ang = math.degrees(math.atan2(dy, dx))
        # keep rotations in (-90, 90]
        if ang > 90: ang -= 180
        if ang <= -90: ang += 180
        self.rect_obstacle(kind, ((p0[0]+p1[0])/2, (p0[1]+p1[1])/2), (L, t), ang)
    def kerb_arc(self, c, r, a0, a1, t=1.2, seg=7.0, kind="kerb"):
        """arc of kerb centred at c, radius r (kerb centreline), angles in degrees (math convention)."""
        n = max(1, int(math.ceil(abs(math.radians(a1-a0))*r/seg)))
        pts = [(c[0]+r*math.cos(math.radians(a0+(a1-a0)*i/n)), c[1]+r*math.sin(math.radians(a0+(a1-a0)*i/n))) for i in range(n+1)]
        # segments a little longer so the joints close
        for i in range(n):
            p0, p1 = pts[i], pts[i+1]
            dx, dy = p1[0]-p0[0], p1[1]-p0[1]; L = math.hypot(dx, dy)
            e = t*0.5/L
            self.kerb((p0[0]-dx*e, p0[1]-dy*e), (p1[0]+dx*e, p1[1]+dy*e), t, kind)
    def car(self, pos, heading, color):
        """a parked car given by the middle of its rear axle and heading (deg CCW, 0 = +y)"""
        h = math.radians(heading)
        fx, fy = -math.sin(h), math.cos(h)
        cx, cy = pos[0] + fx*5.15, pos[1] + fy*5.15
        rot = heading
        while rot > 90: rot -= 180
        while rot <= -90: rot += 180
        self.rect_obstacle("car", (cx, cy), (6.5, 16.3), rot, color)
    def car_box(self, centre, rot, color):
        self.rect_obstacle("car", centre, (6.5, 16.3), rot, color)
    # A big cone's base or a bollard's footing, 0.7 m square: plain on a phone's screen at the
    # driving camera's 76 units of height (24 pixels at 720 lines), and the
    # drawing fills its collider.
    CONE = 2.6
    BOLLARD = 2.6
    def cone(self, p): self.rect_obstacle("cone", p, (self.CONE, self.CONE))
    def bollard(self, p): self.rect_obstacle("bollard", p, (self.BOLLARD, self.BOLLARD))
    # ---- markings
    def line(self, p0, p1, w=0.5, color="white"):
        p0, p1 = self.P(p0), self.P(p1)
        m = {"kind": "line", "from": [float(p0[0]), float(p0[1])], "to": [float(p1[0]), float(p1[1])]}
        if w != 0.5: m["width"] = float(w)
        if color != "white": m["color"] = color
        self.markings.append(m)
    def dashed(self, p0, p1, dash=4.0, gap=4.0, w=0.5, color="white"):
        dx, dy = p1[0]-p0[0], p1[1]-p0[1]; L = math.hypot(dx, dy)
        s = 0.0
        while s < L - 0.01:
            e = min(L, s+dash)
            self.line((p0[0]+dx*s/L, p0[1]+dy*s/L), (p0[0]+dx*e/L, p0[1]+dy*e/L), w, color)
            s = e + gap
    def arc_line(self, c, r, a0, a1, w=0.5, color="white", seg=5.0):
        n = max(1, int(math.ceil(abs(math.radians(a1-a0))*r/seg)))
        pts = [(c[0]+r*math.cos(math.radians(a0+(a1-a0)*i/n)), c[1]+r*math.sin(math.radians(a0+(a1-a0)*i/n))) for i in range(n+1)]
        for i in range(n): self.line(pts[i], pts[i+1], w, color)
    def mrect(self, pos, size, rot=0.0, w=0.5, color="white"):
        pos = self.P(pos); size, rot = self.norm(size, rot + self.T[2])
        m = {"kind": "rect", "pos": [float(pos[0]), float(pos[1])], "size": [float(size[0]), float(size[1])]}
        if abs(rot) > 1e-6: m["rotation"] = float(rot)
        if w != 0.5: m["width"] = float(w)
        if color != "white": m["color"] = color
        self.markings.append(m)
    def arrow(self, pos, rot, length=8.0, color="white"):
        pos = self.P(pos); rot = ((rot + self.T[2] + 180.0) % 360.0) - 180.0
        m = {"kind": "arrow", "pos": [float(pos[0]), float(pos[1])]}
        if abs(rot) > 1e-6: m["rotation"] = float(rot)
        if length != 8.0: m["length"] = float(length)
        if color != "white": m["color"] = color
        self.markings.append(m)
    # ---- targets
    def target(self, kind, pos, size, rot=0.0):
        pos = self.P(pos); size, rot = self.norm(size, rot + self.T[2])
        t = {"kind": kind, "pos": [float(pos[0]), float(pos[1])], "size": [float(size[0]), float(size[1])]}
        if abs(rot) > 1e-6: t["rotation"] = float(rot)
        return t
    # ---- autopilot
    def leg(self, gear, to, speed=1.0, stop=False):
        l = {"gear": gear, "to": [float(to[0]), float(to[1])]}
        if speed != 1.0: l["speed"] = float(speed)
        if stop: l["stop"] = True
        self.legs.append(l)
    def hold(self): self.legs.append({"hold": True})
    def path(self, gear, pts, speed=1.0, stop_last=True):
        for i, p in enumerate(pts):
            self.leg(gear, p, speed if not isinstance(speed, list) else speed[i], stop_last and i == len(pts)-1)
    # ---- output
    def write(self, name):
        # Course files live in the repo's data folder, two levels up from this tool.
        path = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'data', 'courses', name)
        out = ['{', f'  "stage": {fmt(self.stage)},', f'  "title": {fmt(self.title)},']
        if self.popup_arrow: out.append(f'  "popupArrow": {fmt(self.popup_arrow)},')
        def block(name, items, last=False):
            out.append(f'  "{name}": [')
            for i, it in enumerate(items):
                out.append('    ' + fmt(it) + (',' if i < len(items)-1 else ''))
            out.append('  ]' + ('' if last else ','))
        block("paved", self.paved)
        if self.strips: block("pavedStrips", self.strips)
        block("obstacles", self.obstacles)
        block("markings", self.markings)
        out.append(f'  "firstTarget": {fmt(self.first)},')
        out.append(f'  "finalTarget": {fmt(self.final)},')
        block("autopilot", self.legs, last=True)
        out.append('}')
        open(path, 'w').write('\n'.join(out) + '\n')

class Turtle:
    """Traces the rear-axle path. heading: car heading in degrees CCW, 0 = +y. For reverse
    driving use back=True: motion is opposite to the heading."""
    def __init__(self, pos, heading, back=False):
        self.x, self.y = float(pos[0]), float(pos[1]); self.h = float(heading); self.back = back
        self.pts = []
    def dirv(self):
        h = math.radians(self.h)
        f = (-math.sin(h), math.cos(h))
        return (-f[0], -f[1]) if self.back else f
    def straight(self, d, step=6.0):
        n = max(1, int(math.ceil(d/step)))
        dx, dy = self.dirv()
        for i in range(1, n+1):
            self.pts.append((self.x + dx*d*i/n, self.y + dy*d*i/n))
        self.x += dx*d; self.y += dy*d
        return self
    def turn(self, radius, angle, step=3.0):
        """angle>0: the car's heading turns CCW (left when forward, rear swings... when back)."""
        # travel direction turns with the heading in both cases; curvature sign relative to travel:
        # forward CCW heading = left turn of path; back CCW heading = path turns CCW too (travel dir rotates CCW)
        dx, dy = self.dirv()
        s = 1 if angle > 0 else -1
        # left normal of travel direction
        lx, ly = -dy, dx
        cx, cy = self.x + lx*radius*s, self.y + ly*radius*s
        n = max(1, int(math.ceil(abs(math.radians(angle))*radius/step)))
        for i in range(1, n+1):
            a = math.radians(angle*i/n)
            rx, ry = self.x - cx, self.y - cy
            self.pts.append((cx + rx*math.cos(a) - ry*math.sin(a), cy + rx*math.sin(a) + ry*math.cos(a)))
        self.x, self.y = self.pts[-1]
        self.h += angle
        return self
    def take(self):
        p = self.pts; self.pts = []; return p

def car_park(c, left_parked, right_parked, nbays=12, bay0=19.5, top=128):
    """A 22-wide lane up the middle with a row of 9 x 18 bays on each side; walls around."""
    c.pave(-31.2, -26, 31.2, top + 1)     # to the walls' centre lines
    c.kerb((-31.2, -25), (-31.2, top), kind="wall", t=2.0)
    c.kerb((31.2, -25), (31.2, top), kind="wall", t=2.0)
    c.kerb((-32.2, top + 1), (32.2, top + 1), kind="wall", t=2.0)
    c.kerb((-32.2, -26), (32.2, -26), kind="wall", t=2.0)
    bays = [bay0 + 9*k for k in range(nbays)]
    for side in (-1, 1):
        for y in bays + [bays[-1] + 9]:
            c.line((side*11, y), (side*29, y))
        c.line((side*29, bays[0]), (side*29, bays[-1] + 9))
    for k, col in left_parked.items():
        c.car_box((-20, bays[k] + 4.5), 90, col)
    for k, col in right_parked.items():
        c.car_box((20, bays[k] + 4.5), 90, col)
    c.line((-11, -3.5), (11, -3.5), 0.8)
    return bays
