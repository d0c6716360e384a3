#!/usr/bin/env python3
"""Writes the menu and selection-screen sprites into data/sprites (a maintainer's tool; the SVGs
are committed). Same rules as data/sprites/README.md: nanosvg subset only, no text, width/height
equal to the viewBox, flat fills, thin darker outlines, 25 % black drop shadows under pop-ups.

    tools/sprites/make_menu_sprites.py [OUTDIR]
"""
import math
import os
import sys

OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "data", "sprites")

SLATE, DARK, RIM, YELLOW, YELLOW_DARK = "#2c3644", "#11161d", "#4b5a6e", "#ffb020", "#8a5a00"
RED, GREEN, WHITE = "#e5484d", "#3fd07a", "#f4f6f8"

PAINTS = ["#f3f5f7", "#34383e", "#e0393e", "#2f66c9", "#b9c1c9", "#f7c531", "#2e9e5b", "#f07f24", "#5bb8ea", "#7b4fc4"]

# One colour per language card, in language-table order; neighbours differ.
CARD_COLOURS = [
    "#3b82c4", "#c2455a", "#e08a2e", "#d6642c", "#4d5a68", "#c43b3b", "#2f8f5b", "#b8434f", "#3c6fb0",
    "#e07b39", "#2e8f6f", "#c9a227", "#c8363e", "#3454a4", "#3a9a5a", "#2c7a4b", "#c4424a", "#b83a3a",
    "#3466b0", "#5a4fa8", "#2f7fc0", "#c99a2a", "#b8323a", "#a03a44", "#3b7cc9", "#4a8a3a", "#c8a030",
    "#3a78c8",
]


def write(name, w, h, body, comment):
    path = os.path.join(OUT, name + ".svg")
    with open(path, "w") as f:
        f.write(f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n')
        f.write(f"  <!-- {comment} -->\n")
        for line in body:
            f.write("  " + line + "\n")
        f.write("</svg>\n")


def framed_button(name, face, rim, pressed, accent=None, comment=""):
    # 400 x 120, like button_plain: face y 6..106, shadow to 116. Pressed: face moved down onto
    # its shadow, darker.
    dy = 6 if pressed else 0
    body = []
    if not pressed:
        body.append('<rect x="6" y="14" width="388" height="100" rx="30" fill="#000000" fill-opacity="0.25"/>')
    body.append(f'<rect x="6" y="{6 + dy}" width="388" height="100" rx="30" fill="{face}" stroke="{DARK}" stroke-width="4"/>')
    body.append(f'<rect x="15" y="{15 + dy}" width="370" height="82" rx="22" fill="none" stroke="{rim}" stroke-width="4"/>')
    if accent:
        body.append(f'<rect x="40" y="{92 + dy}" width="320" height="8" rx="4" fill="{accent}"/>')
    if not pressed:
        body.append(f'<rect x="26" y="{20 + dy}" width="348" height="28" rx="14" fill="#ffffff" fill-opacity="0.07"/>')
    write(name, 400, 120, body, comment)


def gradient(id_, stops, vertical=True):
    x2, y2 = ("0", "1") if vertical else ("1", "0")
    s = "".join(f'<stop offset="{o}" stop-color="{c}"/>' for o, c in stops)
    return f'<linearGradient id="{id_}" x1="0" y1="0" x2="{x2}" y2="{y2}">{s}</linearGradient>'


def main():
    os.makedirs(OUT, exist_ok=True)

    # Backgrounds: horizontal bands only, so they stretch to any screen.
    write("bg_main", 200, 100, [
        '<rect x="0" y="0" width="200" height="100" fill="#143055"/>',
        '<rect x="0" y="40" width="200" height="60" fill="#1b3d69"/>',
        '<rect x="0" y="62" width="200" height="38" fill="#23497b"/>',
        '<rect x="0" y="80" width="200" height="20" fill="#2c5a8f"/>',
    ], "Main menu background: evening sky in bands, lighter towards the horizon. Stretchable.")
    write("menu_scenery", 400, 100, [
        '<rect x="0" y="0" width="400" height="12" fill="#5aa05a"/>',
        '<rect x="0" y="12" width="400" height="6" fill="#c9ced4"/>',
        '<rect x="0" y="18" width="400" height="76" fill="#545860"/>',
        '<rect x="0" y="94" width="400" height="6" fill="#c9ced4"/>',
    ] + [f'<rect x="{x}" y="54" width="18" height="4" fill="#f4f6f8"/>' for x in range(6, 400, 36)],
        "Road along the bottom of the main menu: grass, kerbs, asphalt, dashed centre line. Stretchable.")
    write("sign_post", 200, 500, [
        '<rect x="92" y="150" width="16" height="350" fill="#9aa4ae" stroke="#11161d" stroke-width="3"/>',
        '<circle cx="100" cy="96" r="86" fill="#2f66c9" stroke="#f4f6f8" stroke-width="12"/>',
        '<circle cx="100" cy="96" r="92" fill="none" stroke="#11161d" stroke-width="3"/>',
        '<path d="M 76 146 L 76 46 L 106 46 Q 134 46 134 74 Q 134 102 106 102 L 76 102" fill="none" stroke="#f4f6f8" stroke-width="18" stroke-linecap="round" stroke-linejoin="round"/>',
    ], "Round blue parking sign on its post, standing beside the main menu.")
    write("traffic_light", 160, 500, [
        '<rect x="72" y="250" width="16" height="250" fill="#9aa4ae" stroke="#11161d" stroke-width="3"/>',
        '<rect x="20" y="10" width="120" height="250" rx="30" fill="#2c3644" stroke="#11161d" stroke-width="5"/>',
        '<circle cx="80" cy="58" r="30" fill="#5a2226"/>',
        '<circle cx="80" cy="135" r="30" fill="#5a4a1a"/>',
        '<circle cx="80" cy="212" r="30" fill="#3fd07a" stroke="#1f7a45" stroke-width="3"/>',
        '<circle cx="70" cy="202" r="9" fill="#ffffff" fill-opacity="0.5"/>',
    ], "Traffic light showing green, standing beside the main menu.")
    write("bg_option", 200, 100, [
        "<defs>" + gradient("g", [(0, "#1a222d"), (1, "#2c3a4c")]) + "</defs>",
        '<rect x="0" y="0" width="200" height="100" fill="url(#g)"/>',
        '<rect x="0" y="98" width="200" height="2" fill="#ffb020" fill-opacity="0.5"/>',
    ], "Background of the options, credits and first-run panels. Stretchable.")
    write("bg_select", 200, 100, [
        "<defs>" + gradient("g", [(0, "#16202c"), (1, "#24364a")]) + "</defs>",
        '<rect x="0" y="0" width="200" height="100" fill="url(#g)"/>',
        '<rect x="0" y="0" width="200" height="14" fill="#0c1118" fill-opacity="0.45"/>',
    ], "Selection screen background with a darker band behind the heading. Stretchable.")

    write("menu_panel", 1000, 600, [
        '<rect x="6" y="6" width="988" height="588" rx="44" fill="#141a22" fill-opacity="0.9" stroke="#4b5a6e" stroke-width="4"/>',
        '<rect x="18" y="18" width="964" height="564" rx="34" fill="none" stroke="#ffffff" stroke-opacity="0.07" stroke-width="2"/>',
    ], "Panel behind options, credits and the language box: the game-over panel's recipe.")
    write("lesson_group", 1000, 200, [
        '<rect x="3" y="3" width="994" height="194" rx="30" fill="#0c1118" fill-opacity="0.45" stroke="#4b5a6e" stroke-opacity="0.6" stroke-width="3"/>',
    ], "Translucent band behind one group of lessons.")

    framed_button("button_menu", SLATE, RIM, False, YELLOW, "Menu button, released: slate with a yellow underline.")
    framed_button("button_menu_pressed", "#1d242e", "#3a4656", True, "#c98a12", "Menu button, pressed: darker, sunk onto its shadow.")
    framed_button("button_menu_ok", "#2f6e4a", "#4f9a6e", False, GREEN, "OK button, released: green.")
    framed_button("button_menu_ok_pressed", "#22513a", "#3b7a55", True, "#2fa860", "OK button, pressed.")
    framed_button("button_language", SLATE, RIM, False, None, "Language button: plain slate; the game writes the name.")

    # Check boxes (120 x 120).
    box = ['<rect x="8" y="14" width="104" height="104" rx="20" fill="#000000" fill-opacity="0.25"/>',
           f'<rect x="8" y="8" width="104" height="104" rx="20" fill="{WHITE}" stroke="{DARK}" stroke-width="5"/>']
    write("checkbox_off", 120, 120, box, "Empty check box.")
    write("checkbox_on", 120, 120, box + [
        f'<path d="M 30 62 L 52 84 L 94 34" fill="none" stroke="{GREEN}" stroke-width="16" stroke-linecap="round" stroke-linejoin="round"/>',
        '<path d="M 30 62 L 52 84 L 94 34" fill="none" stroke="#1f7a45" stroke-width="4" stroke-linecap="round" stroke-linejoin="round" stroke-opacity="0.5"/>',
    ], "Check box with a green check mark.")

    speaker = f'<path d="M 22 46 L 44 46 L 70 22 L 70 98 L 44 74 L 22 74 Z" fill="{WHITE}" stroke="{WHITE}" stroke-width="6" stroke-linejoin="round"/>'
    write("icon_sound_on", 120, 120, [speaker,
        f'<path d="M 84 44 Q 96 60 84 76" fill="none" stroke="{WHITE}" stroke-width="8" stroke-linecap="round"/>',
        f'<path d="M 94 30 Q 116 60 94 90" fill="none" stroke="{WHITE}" stroke-width="8" stroke-linecap="round"/>'],
        "Loudspeaker with two sound waves.")
    write("icon_sound_off", 120, 120, [speaker,
        f'<path d="M 84 44 L 110 76 M 110 44 L 84 76" fill="none" stroke="{RED}" stroke-width="9" stroke-linecap="round"/>'],
        "Loudspeaker crossed out in red.")
    write("icon_globe", 120, 120, [
        f'<circle cx="60" cy="60" r="50" fill="#2f66c9" stroke="{WHITE}" stroke-width="6"/>',
        f'<ellipse cx="60" cy="60" rx="22" ry="50" fill="none" stroke="{WHITE}" stroke-width="5"/>',
        f'<path d="M 10 60 L 110 60 M 18 34 L 102 34 M 18 86 L 102 86" fill="none" stroke="{WHITE}" stroke-width="5"/>'],
        "Globe: the language panel's heading.")

    def round_button(name, disc, rim, mark, comment):
        write(name, 240, 240, [
            '<circle cx="120" cy="126" r="110" fill="#000000" fill-opacity="0.25"/>',
            f'<circle cx="120" cy="118" r="110" fill="{disc}" stroke="{DARK}" stroke-width="4"/>',
            f'<circle cx="120" cy="118" r="99" fill="none" stroke="{rim}" stroke-width="4"/>',
            '<ellipse cx="120" cy="66" rx="70" ry="34" fill="#ffffff" fill-opacity="0.08"/>',
            mark], comment)
    round_button("button_ok", "#2f8a55", "#5cc48a",
                 f'<path d="M 70 120 L 106 156 L 172 84" fill="none" stroke="{WHITE}" stroke-width="22" stroke-linecap="round" stroke-linejoin="round"/>',
                 "Round green OK button with a white check mark.")
    round_button("button_cancel", "#9a2f35", "#d0656a",
                 f'<path d="M 82 80 L 158 156 M 158 80 L 82 156" fill="none" stroke="{WHITE}" stroke-width="22" stroke-linecap="round"/>',
                 "Round red cancel button with a white cross.")

    # Language cards (560 x 400): a coloured card with a speech bubble; the game writes the
    # language's own name on the white band in the lower part.
    for i, colour in enumerate(CARD_COLOURS):
        write(f"language_{i}", 560, 400, [
            '<rect x="10" y="22" width="540" height="370" rx="40" fill="#000000" fill-opacity="0.25"/>',
            f'<rect x="10" y="10" width="540" height="370" rx="40" fill="{colour}" stroke="{DARK}" stroke-width="5"/>',
            '<rect x="30" y="24" width="500" height="60" rx="24" fill="#ffffff" fill-opacity="0.12"/>',
            f'<path d="M 210 60 L 350 60 Q 380 60 380 90 L 380 160 Q 380 190 350 190 L 300 190 L 280 222 L 262 190 L 210 190 Q 180 190 180 160 L 180 90 Q 180 60 210 60 Z" fill="{WHITE}" stroke="{DARK}" stroke-width="4" stroke-linejoin="round"/>',
            f'<circle cx="236" cy="125" r="13" fill="{colour}"/>',
            f'<circle cx="280" cy="125" r="13" fill="{colour}"/>',
            f'<circle cx="324" cy="125" r="13" fill="{colour}"/>',
            f'<rect x="48" y="246" width="464" height="112" rx="26" fill="{WHITE}" stroke="{DARK}" stroke-width="4"/>',
        ], f"Card of language {i} in the confirmation box; its name is drawn by the game on the white band.")

    # Wheel-side pictures (600 x 420): the driving screen seen small, wheel on one side, lever and
    # pedals on the other.
    def wheel_side(name, wheel_left):
        wx = 150 if wheel_left else 450
        px = 450 if wheel_left else 150
        gx = 120 if not wheel_left else 480
        body = [
            '<rect x="10" y="26" width="580" height="384" rx="44" fill="#000000" fill-opacity="0.25"/>',
            f'<rect x="10" y="10" width="580" height="384" rx="44" fill="{SLATE}" stroke="{DARK}" stroke-width="5"/>',
            '<rect x="34" y="34" width="532" height="336" rx="26" fill="#5a9a4f"/>',
            '<rect x="34" y="150" width="532" height="100" fill="#545860"/>',
            '<rect x="270" y="80" width="60" height="110" rx="16" fill="#e0393e" stroke="#7a1c1f" stroke-width="3"/>',
            f'<circle cx="{wx}" cy="270" r="82" fill="none" stroke="{DARK}" stroke-width="26"/>',
            f'<circle cx="{wx}" cy="270" r="82" fill="none" stroke="#2c3644" stroke-width="18"/>',
            f'<path d="M {wx - 80} 270 L {wx + 80} 270 M {wx} 270 L {wx} 350" stroke="#2c3644" stroke-width="16"/>',
            f'<circle cx="{wx}" cy="270" r="24" fill="{YELLOW}" stroke="{YELLOW_DARK}" stroke-width="4"/>',
            f'<rect x="{px - 62}" y="276" width="54" height="76" rx="12" fill="#7a8494" stroke="{DARK}" stroke-width="4"/>',
            f'<rect x="{px + 8}" y="250" width="46" height="102" rx="12" fill="#7a8494" stroke="{DARK}" stroke-width="4"/>',
            f'<rect x="{gx - 20}" y="70" width="40" height="130" rx="14" fill="#11161d" fill-opacity="0.7"/>',
            f'<circle cx="{gx}" cy="96" r="22" fill="{WHITE}" stroke="{DARK}" stroke-width="4"/>',
            f'<path d="M {wx - 30} 60 L {wx + 30} 60 L {wx} 96 Z" fill="{YELLOW}" stroke="{YELLOW_DARK}" stroke-width="4" stroke-linejoin="round"/>',
        ]
        write(name, 600, 420, body, f"The driving screen in small with the steering wheel on the {'left' if wheel_left else 'right'} (marked by a yellow arrow).")
    wheel_side("wheel_side_left", True)
    wheel_side("wheel_side_right", False)

    write("car_bay", 400, 600, [
        '<rect x="4" y="4" width="392" height="592" rx="36" fill="#545860" stroke="#11161d" stroke-width="6"/>',
        '<path d="M 60 40 L 60 560 M 340 40 L 340 560 M 60 560 L 340 560" fill="none" stroke="#f4f6f8" stroke-width="12" stroke-linecap="round"/>',
        '<rect x="150" y="20" width="100" height="14" rx="7" fill="#ffb020"/>',
    ], "Parking bay seen from above: the car-colour preview stands in it.")

    for i, paint in enumerate(PAINTS):
        write(f"color_swatch_{i}", 150, 150, [
            '<circle cx="75" cy="81" r="62" fill="#000000" fill-opacity="0.25"/>',
            f'<circle cx="75" cy="75" r="62" fill="{paint}" stroke="{DARK}" stroke-width="5"/>',
            '<ellipse cx="75" cy="50" rx="36" ry="18" fill="#ffffff" fill-opacity="0.25"/>',
        ], f"Colour swatch {i}: the car paint {paint}.")

    # Lesson buttons (300 x 240), pressed and first-visit looks.
    def stage(name, face, rim, pressed=False, first=False, comment=""):
        dy = 6 if pressed else 0
        b = []
        if not pressed:
            b.append('<rect x="8" y="16" width="284" height="216" rx="30" fill="#000000" fill-opacity="0.25"/>')
        if first:
            b.append(f'<rect x="2" y="2" width="296" height="222" rx="34" fill="{YELLOW}" fill-opacity="0.45"/>')
        b.append(f'<rect x="8" y="{8 + dy}" width="284" height="210" rx="30" fill="{face}" stroke="{YELLOW if first else DARK}" stroke-width="{8 if first else 4}"/>')
        b.append(f'<rect x="18" y="{18 + dy}" width="264" height="190" rx="22" fill="none" stroke="{rim}" stroke-width="3"/>')
        b.append(f'<rect x="30" y="{84 + dy}" width="240" height="4" rx="2" fill="{rim}"/>')
        if first:
            cx, cy, r1, r2 = 258, 40, 30, 13
            pts = []
            for k in range(10):
                a = -math.pi / 2 + k * math.pi / 5
                r = r1 if k % 2 == 0 else r2
                pts.append(f"{cx + r * math.cos(a):.1f},{cy + r * math.sin(a):.1f}")
            b.append(f'<polygon points="{" ".join(pts)}" fill="{YELLOW}" stroke="{YELLOW_DARK}" stroke-width="3" stroke-linejoin="round"/>')
        write(name, 300, 240, b, comment)
    stage("stage_button", SLATE, RIM, comment="Lesson button: number above the line, lesson name below (drawn by the game).")
    stage("stage_button_pressed", "#1d242e", "#3a4656", pressed=True, comment="Lesson button, pressed.")
    stage("stage_button_first", "#34465c", "#6a7f99", first=True, comment="The first lesson's look on the very first visit: yellow glow, frame and star.")

    write("button_free_parking", 500, 260, [
        '<rect x="8" y="18" width="484" height="234" rx="34" fill="#000000" fill-opacity="0.25"/>',
        f'<rect x="8" y="8" width="484" height="234" rx="34" fill="#24507e" stroke="{DARK}" stroke-width="4"/>',
        '<rect x="18" y="18" width="464" height="214" rx="26" fill="none" stroke="#4f8fc4" stroke-width="4"/>',
        f'<rect x="34" y="50" width="120" height="150" rx="18" fill="#2f66c9" stroke="{WHITE}" stroke-width="8"/>',
        f'<path d="M 74 178 L 74 78 L 102 78 Q 128 78 128 104 Q 128 130 102 130 L 74 130" fill="none" stroke="{WHITE}" stroke-width="16" stroke-linecap="round" stroke-linejoin="round"/>',
    ], "Free-parking button: a blue parking sign on the left; the caption is drawn by the game on the right.")

    def lesson_box(name, rtl):
        ix = 392 if rtl else 28
        b = [
            '<rect x="8" y="18" width="484" height="434" rx="36" fill="#000000" fill-opacity="0.25"/>',
            f'<rect x="8" y="8" width="484" height="434" rx="36" fill="#141a22" fill-opacity="0.92" stroke="{YELLOW}" stroke-width="5"/>',
            f'<rect x="{ix}" y="26" width="80" height="56" rx="10" fill="{SLATE}" stroke="{WHITE}" stroke-width="5"/>',
            f'<path d="M {ix + 31} 40 L {ix + 55} 54 L {ix + 31} 68 Z" fill="{YELLOW}"/>',
            f'<rect x="{ix + 26}" y="82" width="28" height="8" fill="{WHITE}"/>',
        ]
        write(name, 500, 450, b, f"Lesson box ({'right to left: the lecture icon on the right' if rtl else 'the lecture icon on the left'}).")
    lesson_box("lesson_box", False)
    lesson_box("lesson_box_rtl", True)


if __name__ == "__main__":
    main()
