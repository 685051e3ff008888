#!/usr/bin/env python3
"""Writes the game's sprites as SVG files and a size manifest into assets/sprites.

The SVGs keep to what SDL2_image's nanosvg reads: plain shapes, paths, linear and
radial gradients and inline attributes (no text, filters, masks or CSS).

Usage: tools/make_art.py [--out DIR]   (DIR defaults to assets/sprites in the repo)
"""

import argparse
import json
import math
import os

WHITE = "#FFFFFF"
BLACK = "#000000"


def mix(a, b, t):
    """Blends hex colour a towards b by t (0..1)."""
    ca = [int(a[i : i + 2], 16) for i in (1, 3, 5)]
    cb = [int(b[i : i + 2], 16) for i in (1, 3, 5)]
    return "#" + "".join("%02X" % round(x + (y - x) * t) for x, y in zip(ca, cb))


def num(v):
    """Short decimal form, so the files stay small and stable."""
    s = ("%.2f" % v).rstrip("0").rstrip(".")
    return "0" if s == "-0" else s


def attrs(**kw):
    return "".join(' %s="%s"' % (k.rstrip("_").replace("_", "-"), num(v) if isinstance(v, float) else v)
                   for k, v in kw.items())


def el(tag, **kw):
    return "<%s%s/>" % (tag, attrs(**kw))


def group(children, **kw):
    return "<g%s>%s</g>" % (attrs(**kw), "".join(children))


def linear(gid, stops, x1=0, y1=0, x2=0, y2=1, user=False):
    """A gradient across each shape's box, or in drawing units when user is set."""
    s = "".join(el("stop", offset=num(o), stop_color=c, stop_opacity=num(a)) for o, c, a in stops)
    if user:
        return ('<linearGradient id="%s" gradientUnits="userSpaceOnUse" x1="%s" y1="%s" x2="%s" y2="%s">'
                "%s</linearGradient>" % (gid, num(x1), num(y1), num(x2), num(y2), s))
    # nanosvg reads bounding-box coordinates only as percentages.
    return '<linearGradient id="%s" x1="%s%%" y1="%s%%" x2="%s%%" y2="%s%%">%s</linearGradient>' % (
        gid, num(x1 * 100), num(y1 * 100), num(x2 * 100), num(y2 * 100), s)


def radial(gid, stops, cx, cy, r, fx=None, fy=None):
    s = "".join(el("stop", offset=num(o), stop_color=c, stop_opacity=num(a)) for o, c, a in stops)
    return ('<radialGradient id="%s" gradientUnits="userSpaceOnUse" cx="%s" cy="%s" r="%s" fx="%s" fy="%s">'
            "%s</radialGradient>" % (gid, num(cx), num(cy), num(r), num(cx if fx is None else fx),
                                     num(cy if fy is None else fy), s))


def svg(w, h, defs, body):
    head = '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">' % (w, h, w, h)
    d = "<defs>%s</defs>" % "".join(defs) if defs else ""
    return head + "\n" + d + "\n" + "\n".join(body) + "\n</svg>\n"


def star_points(cx, cy, outer, inner, n=5, turn=-90.0):
    pts = []
    for i in range(2 * n):
        r = outer if i % 2 == 0 else inner
        a = math.radians(turn + 180.0 * i / n)
        pts.append("%s,%s" % (num(cx + r * math.cos(a)), num(cy + r * math.sin(a))))
    return " ".join(pts)


def arc_point(cx, cy, r, deg):
    a = math.radians(deg)
    return cx + r * math.cos(a), cy + r * math.sin(a)


# ---------------------------------------------------------------- balloons

BALLOON_COLOURS = {
    "BaloonRed": "#FF4B5C",
    "BaloonBlue": "#3DA5F5",
    "BaloonGreen": "#4FCB63",
    "BaloonYellow": "#FFD234",
    "BaloonPurple": "#A46BF5",
    "BaloonOrange": "#FF9633",
    "BaloonPink": "#FF78C4",
}

BALLOON_BODY = ("M50 3 C77 3 96 23 96 52 C96 84 70 111 50 118 "
                "C30 111 4 84 4 52 C4 23 23 3 50 3 Z")


def balloon(base):
    light = mix(base, WHITE, 0.6)
    dark = mix(base, BLACK, 0.3)
    defs = [radial("body", [(0, light, 1), (0.42, base, 1), (1, dark, 1)], 38, 36, 88, 32, 26)]
    body = [
        # Knot first so the body covers its top.
        el("path", d="M43 126 L50 115 L57 126 Q50 129 43 126 Z", fill=dark),
        el("path", d="M50 127 C43 134 57 140 49 149", fill="none", stroke="#8C93A3", stroke_width=1.8,
           stroke_linecap="round"),
        el("path", d=BALLOON_BODY, fill="url(#body)", stroke=dark, stroke_width=1.5, stroke_opacity=0.55),
        el("ellipse", cx=29, cy=34, rx=9, ry=18, fill=WHITE, fill_opacity=0.55, transform="rotate(28 29 34)"),
        el("circle", cx=22, cy=61, r=4, fill=WHITE, fill_opacity=0.45),
        el("path", d="M66 102 Q78 92 84 78", fill="none", stroke=WHITE, stroke_width=3, stroke_opacity=0.18,
           stroke_linecap="round"),
    ]
    return 100, 150, defs, body


# ---------------------------------------------------------------- toys

def toy_bear():
    fur, dark, light, line = "#C98B52", "#9C6434", "#F3D5AE", "#7A4A22"
    eye = "#2B1A0E"
    defs = [radial("fur", [(0, mix(fur, WHITE, 0.25), 1), (1, fur, 1)], 44, 28, 40)]
    o = dict(stroke=line, stroke_width=2)
    body = [
        el("ellipse", cx=32, cy=86, rx=13, ry=11, fill=fur, **o),
        el("ellipse", cx=68, cy=86, rx=13, ry=11, fill=fur, **o),
        el("ellipse", cx=32, cy=88, rx=7, ry=6, fill=light),
        el("ellipse", cx=68, cy=88, rx=7, ry=6, fill=light),
        el("ellipse", cx=50, cy=70, rx=24, ry=21, fill=fur, **o),
        el("ellipse", cx=50, cy=74, rx=14, ry=13, fill=light),
        el("ellipse", cx=26, cy=66, rx=8, ry=13, fill=dark, transform="rotate(28 26 66)", **o),
        el("ellipse", cx=74, cy=66, rx=8, ry=13, fill=dark, transform="rotate(-28 74 66)", **o),
        el("circle", cx=30, cy=16, r=10, fill=fur, **o),
        el("circle", cx=70, cy=16, r=10, fill=fur, **o),
        el("circle", cx=30, cy=16, r=5, fill=light),
        el("circle", cx=70, cy=16, r=5, fill=light),
        el("circle", cx=50, cy=36, r=24, fill="url(#fur)", **o),
        el("ellipse", cx=50, cy=45, rx=11, ry=8, fill=light),
        el("ellipse", cx=50, cy=41, rx=4.5, ry=3.2, fill=eye),
        el("path", d="M45 47 Q50 51 55 47", fill="none", stroke=eye, stroke_width=2, stroke_linecap="round"),
        el("circle", cx=41, cy=32, r=3.6, fill=eye),
        el("circle", cx=59, cy=32, r=3.6, fill=eye),
        el("circle", cx=42.3, cy=30.7, r=1.3, fill=WHITE),
        el("circle", cx=60.3, cy=30.7, r=1.3, fill=WHITE),
        el("ellipse", cx=35, cy=43, rx=4.5, ry=2.8, fill="#FF8FA3", fill_opacity=0.6),
        el("ellipse", cx=65, cy=43, rx=4.5, ry=2.8, fill="#FF8FA3", fill_opacity=0.6),
        # Bow tie.
        el("path", d="M50 60 L39 54 Q36 60 39 66 Z", fill="#FF4B5C", stroke="#C8303F", stroke_width=1.5,
           stroke_linejoin="round"),
        el("path", d="M50 60 L61 54 Q64 60 61 66 Z", fill="#FF4B5C", stroke="#C8303F", stroke_width=1.5,
           stroke_linejoin="round"),
        el("circle", cx=50, cy=60, r=3.5, fill="#E23A4B"),
    ]
    return 100, 100, defs, body


def toy_duck():
    yellow, line, beak = "#FFD93B", "#E3A600", "#FF8A1F"
    defs = [radial("duck", [(0, "#FFF3B0", 1), (0.6, yellow, 1), (1, "#F9C414", 1)], 48, 48, 56, 40, 40)]
    body = [
        el("ellipse", cx=52, cy=93, rx=36, ry=4, fill=BLACK, fill_opacity=0.1),
        el("circle", cx=66, cy=34, r=20, fill="url(#duck)", stroke=line, stroke_width=2),
        el("path", d="M8 50 C16 54 22 58 30 58 C42 58 50 62 62 58 C80 52 94 60 92 72 "
                     "C90 86 72 92 52 92 C30 92 14 84 12 70 C11 62 6 56 8 50 Z",
           fill="url(#duck)", stroke=line, stroke_width=2, stroke_linejoin="round"),
        el("path", d="M36 68 C46 60 62 62 68 70 C62 80 46 82 38 76 Z", fill="#F7C21C", stroke=line,
           stroke_width=1.5, stroke_linejoin="round"),
        el("path", d="M82 32 C92 30 99 35 97 40 C95 45 86 45 81 42 Z", fill=beak, stroke="#E06A00",
           stroke_width=1.5, stroke_linejoin="round"),
        el("path", d="M83 39 Q90 40 96 39", fill="none", stroke="#E06A00", stroke_width=1.2,
           stroke_linecap="round"),
        el("circle", cx=70, cy=28, r=3.8, fill="#2B2118"),
        el("circle", cx=71.3, cy=26.7, r=1.3, fill=WHITE),
        el("ellipse", cx=74, cy=40, rx=4, ry=2.5, fill="#FF8FA3", fill_opacity=0.55),
        el("ellipse", cx=58, cy=24, rx=6, ry=3.5, fill=WHITE, fill_opacity=0.5, transform="rotate(-30 58 24)"),
    ]
    return 100, 100, defs, body


def toy_car():
    red, dark, glass = "#FF4D4D", "#C9303A", "#BDE8FF"
    defs = [linear("paint", [(0, "#FF7A6E", 1), (1, red, 1)])]
    body = [
        el("ellipse", cx=50, cy=91, rx=42, ry=4, fill=BLACK, fill_opacity=0.12),
        el("path", d="M24 50 L33 27 Q35 22 41 22 L63 22 Q69 22 71 27 L80 50 Z", fill="url(#paint)",
           stroke=dark, stroke_width=2, stroke_linejoin="round"),
        el("rect", x=6, y=46, width=88, height=30, rx=13, fill="url(#paint)", stroke=dark, stroke_width=2),
        el("path", d="M33 47 L39 30 Q40 27 43 27 L50 27 L50 47 Z", fill=glass, stroke="#8CCBEB",
           stroke_width=1.5, stroke_linejoin="round"),
        el("path", d="M55 27 L62 27 Q65 27 66 30 L72 47 L55 47 Z", fill=glass, stroke="#8CCBEB",
           stroke_width=1.5, stroke_linejoin="round"),
        el("path", d="M41 44 L45 31", stroke=WHITE, stroke_width=2.5, stroke_opacity=0.7,
           stroke_linecap="round"),
        el("rect", x=12, y=58, width=76, height=4, rx=2, fill=WHITE, fill_opacity=0.75),
        el("ellipse", cx=89, cy=54, rx=3.5, ry=4.5, fill="#FFE680", stroke="#E8B730", stroke_width=1),
        el("rect", x=6, y=51, width=5, height=7, rx=2, fill="#FFB3B3"),
        el("circle", cx=28, cy=76, r=13, fill="#2F3542"),
        el("circle", cx=72, cy=76, r=13, fill="#2F3542"),
        el("circle", cx=28, cy=76, r=6, fill="#D3DAE6"),
        el("circle", cx=72, cy=76, r=6, fill="#D3DAE6"),
        el("circle", cx=28, cy=76, r=2, fill="#7D8799"),
        el("circle", cx=72, cy=76, r=2, fill="#7D8799"),
    ]
    return 100, 100, defs, body


def toy_ball():
    cx, cy, r = 50.0, 50.0, 44.0
    colours = ["#FF4B5C", WHITE, "#3DA5F5", "#FFD234", "#4FCB63", WHITE]
    body = [el("circle", cx=cx, cy=cy, r=r, fill=WHITE)]
    n = len(colours)
    for i, colour in enumerate(colours):
        a0 = -90 + 360.0 * i / n
        a1 = a0 + 360.0 / n
        x0, y0 = arc_point(cx, cy, r, a0)
        x1, y1 = arc_point(cx, cy, r, a1)
        # Swirled edges: each boundary bends the same way around the pole.
        ca0 = arc_point(cx, cy, r * 0.55, a0 - 28)
        ca1 = arc_point(cx, cy, r * 0.55, a1 - 28)
        d = "M%s %s Q%s %s %s %s A%s %s 0 0 1 %s %s Q%s %s %s %s Z" % (
            num(cx), num(cy), num(ca0[0]), num(ca0[1]), num(x0), num(y0), num(r), num(r), num(x1), num(y1),
            num(ca1[0]), num(ca1[1]), num(cx), num(cy))
        body.append(el("path", d=d, fill=colour))
    defs = [radial("shade", [(0, WHITE, 0), (0.7, WHITE, 0), (1, "#1F3A5F", 0.22)], 44, 42, 54)]
    body += [
        el("circle", cx=cx, cy=cy, r=r, fill="url(#shade)"),
        el("circle", cx=cx, cy=cy, r=7, fill=WHITE, stroke="#E0E6EE", stroke_width=1.5),
        el("circle", cx=cx, cy=cy, r=r, fill="none", stroke="#3B4A66", stroke_width=2, stroke_opacity=0.35),
        el("ellipse", cx=32, cy=26, rx=12, ry=6, fill=WHITE, fill_opacity=0.6, transform="rotate(-35 32 26)"),
    ]
    return 100, 100, defs, body


def toy_star():
    defs = [radial("star", [(0, "#FFF6B8", 1), (0.55, "#FFD83A", 1), (1, "#FFB81C", 1)], 44, 40, 56)]
    pts = star_points(50, 55, 42, 21)
    body = [
        el("polygon", points=pts, fill="url(#star)", stroke="#F2A100", stroke_width=7, stroke_linejoin="round"),
        el("ellipse", cx=42, cy=52, rx=3.2, ry=4.5, fill="#4A2E05"),
        el("ellipse", cx=58, cy=52, rx=3.2, ry=4.5, fill="#4A2E05"),
        el("circle", cx=43, cy=50.3, r=1.2, fill=WHITE),
        el("circle", cx=59, cy=50.3, r=1.2, fill=WHITE),
        el("path", d="M43 61 Q50 67 57 61", fill="none", stroke="#4A2E05", stroke_width=2.4,
           stroke_linecap="round"),
        el("ellipse", cx=35, cy=60, rx=4, ry=2.6, fill="#FF8FA3", fill_opacity=0.6),
        el("ellipse", cx=65, cy=60, rx=4, ry=2.6, fill="#FF8FA3", fill_opacity=0.6),
        el("ellipse", cx=46, cy=28, rx=3, ry=7, fill=WHITE, fill_opacity=0.55, transform="rotate(20 46 28)"),
    ]
    return 100, 100, defs, body


# ---------------------------------------------------------------- icons

def clock_icon(base, sign_plus):
    dark = mix(base, BLACK, 0.35)
    defs = [radial("rim", [(0, mix(base, WHITE, 0.35), 1), (1, base, 1)], 30, 26, 40)]
    body = [
        el("circle", cx=20, cy=14, r=7, fill=dark),
        el("circle", cx=52, cy=14, r=7, fill=dark),
        el("circle", cx=36, cy=40, r=30, fill="url(#rim)", stroke=dark, stroke_width=2),
        el("circle", cx=36, cy=40, r=22, fill=WHITE),
    ]
    for deg in range(0, 360, 90):
        x0, y0 = arc_point(36, 40, 18, deg)
        x1, y1 = arc_point(36, 40, 14.5, deg)
        body.append(el("line", x1=num(x0), y1=num(y0), x2=num(x1), y2=num(y1), stroke=dark, stroke_width=3,
                       stroke_linecap="round"))
    body += [
        el("line", x1=36, y1=40, x2=36, y2=26, stroke=dark, stroke_width=4, stroke_linecap="round"),
        el("line", x1=36, y1=40, x2=46, y2=44, stroke=dark, stroke_width=4, stroke_linecap="round"),
        el("circle", cx=36, cy=40, r=3, fill=dark),
        el("circle", cx=61, cy=61, r=17, fill=dark, stroke=WHITE, stroke_width=3),
        el("line", x1=53, y1=61, x2=69, y2=61, stroke=WHITE, stroke_width=5.5, stroke_linecap="round"),
    ]
    if sign_plus:
        body.append(el("line", x1=61, y1=53, x2=61, y2=69, stroke=WHITE, stroke_width=5.5,
                       stroke_linecap="round"))
    return 80, 80, defs, body


def icon_bomb():
    defs = [radial("bomb", [(0, "#6B7282", 1), (0.5, "#30343E", 1), (1, "#16181D", 1)], 28, 38, 38, 26, 34)]
    body = [
        el("path", d="M55 22 C60 12 66 14 68 10", fill="none", stroke="#C9A46A", stroke_width=3.5,
           stroke_linecap="round"),
        el("rect", x=44, y=19, width=14, height=11, rx=2.5, fill="#7C8393", stroke="#4A505C", stroke_width=1.5,
           transform="rotate(40 51 24.5)"),
        el("circle", cx=35, cy=48, r=27, fill="url(#bomb)"),
        el("ellipse", cx=25, cy=37, rx=8, ry=5, fill=WHITE, fill_opacity=0.35, transform="rotate(-40 25 37)"),
        el("polygon", points=star_points(69, 10, 10, 4.2, 6), fill="#FFB12B", stroke="#FFB12B",
           stroke_width=1.5, stroke_linejoin="round"),
        el("polygon", points=star_points(69, 10, 5.5, 2.6, 6, -60), fill="#FFF07A"),
        el("circle", cx=69, cy=10, r=1.8, fill=WHITE),
    ]
    return 80, 80, defs, body


def icon_double_points():
    defs = [radial("gold", [(0, "#FFF0A0", 1), (0.55, "#FFD23A", 1), (1, "#FFA51F", 1)], 32, 26, 52)]
    x2_glyphs = [
        "M16 36 L32 54",
        "M32 36 L16 54",
        "M40 30 C40 20 59 19 60 30 C61 38 51 44 40 56 L62 56",
    ]
    body = [
        el("polygon", points=star_points(40, 40, 39, 33, 12), fill="#FF8C1A", stroke="#FF8C1A", stroke_width=2,
           stroke_linejoin="round"),
        el("circle", cx=40, cy=40, r=30, fill="url(#gold)", stroke="#E98A00", stroke_width=2.5),
    ]
    body += [el("path", d=d, fill="none", stroke="#B65800", stroke_width=11, stroke_linecap="round",
                stroke_linejoin="round") for d in x2_glyphs]
    body += [el("path", d=d, fill="none", stroke=WHITE, stroke_width=6.5, stroke_linecap="round",
                stroke_linejoin="round") for d in x2_glyphs]
    body.append(el("ellipse", cx=30, cy=20, rx=10, ry=4, fill=WHITE, fill_opacity=0.45,
                   transform="rotate(-25 30 20)"))
    return 80, 80, defs, body


# ---------------------------------------------------------------- scenery

CLOUD_PUFFS = [(52, 112, 30), (82, 94, 46), (142, 70, 58), (208, 86, 48), (250, 110, 34)]


def cloud_shape(fill, dy, opacity=None):
    extra = {} if opacity is None else {"fill_opacity": opacity}
    parts = [el("circle", cx=x, cy=y + dy, r=r, fill=fill, **extra) for x, y, r in CLOUD_PUFFS]
    parts.append(el("rect", x=20, y=100 + dy, width=264, height=46, rx=23, fill=fill, **extra))
    return parts


def cloud():
    defs = [linear("puff", [(0, WHITE, 1), (0.6, WHITE, 1), (1, "#EAF3FC", 1)], 0, 10, 0, 146, user=True)]
    body = cloud_shape("#CFE2F3", 8) + cloud_shape("url(#puff)", 0)
    return 300, 160, defs, body


def soft_cloud(x, y, s, opacity):
    # One outline rather than overlapping puffs, so the see-through fill stays even.
    pts = [(-90, 40), (-62, 2), (4, -26), (56, -2), (90, 40)]
    radii = [28, 42, 34, 30]
    d = "M%s %s" % (num(x + pts[0][0] * s), num(y + pts[0][1] * s))
    for (px, py), r in zip(pts[1:], radii):
        d += " A%s %s 0 0 1 %s %s" % (num(r * s), num(r * s), num(x + px * s), num(y + py * s))
    return el("path", d=d + " Z", fill=WHITE, fill_opacity=opacity)


def sky():
    defs = [
        linear("sky", [(0, "#4FB6EE", 1), (0.55, "#93D7F8", 1), (1, "#D9F3FF", 1)]),
        radial("glow", [(0, WHITE, 0.45), (1, WHITE, 0)], 600, 140, 360),
    ]
    body = [
        el("rect", x=0, y=0, width=720, height=1280, fill="url(#sky)"),
        el("rect", x=0, y=0, width=720, height=600, fill="url(#glow)"),
        el("circle", cx=110, cy=420, r=90, fill=WHITE, fill_opacity=0.06),
        el("circle", cx=640, cy=760, r=120, fill=WHITE, fill_opacity=0.06),
        el("circle", cx=300, cy=980, r=70, fill=WHITE, fill_opacity=0.07),
        soft_cloud(170, 230, 1.0, 0.22),
        soft_cloud(560, 520, 0.8, 0.18),
        soft_cloud(230, 800, 1.2, 0.16),
        soft_cloud(600, 1040, 0.9, 0.2),
        el("path", d="M0 1150 C140 1090 260 1100 380 1150 C500 1200 620 1120 720 1130 L720 1280 L0 1280 Z",
           fill=WHITE, fill_opacity=0.25),
        el("path", d="M0 1210 C160 1170 300 1190 420 1220 C540 1250 640 1200 720 1205 L720 1280 L0 1280 Z",
           fill=WHITE, fill_opacity=0.3),
    ]
    return 720, 1280, defs, body


def sun():
    defs = [radial("sun", [(0, "#FFF7B0", 1), (0.6, "#FFDD3C", 1), (1, "#FFC21F", 1)], 88, 84, 64)]
    body = []
    for i in range(12):
        a = 360.0 * i / 12
        x0, y0 = arc_point(100, 100, 64, a)
        x1, y1 = arc_point(100, 100, 90 if i % 2 == 0 else 80, a)
        body.append(el("line", x1=num(x0), y1=num(y0), x2=num(x1), y2=num(y1), stroke="#FFC933",
                       stroke_width=12, stroke_linecap="round"))
    body += [
        el("circle", cx=100, cy=100, r=58, fill="url(#sun)", stroke="#FFB81C", stroke_width=3),
        el("ellipse", cx=82, cy=92, rx=5, ry=7, fill="#5A3A05"),
        el("ellipse", cx=118, cy=92, rx=5, ry=7, fill="#5A3A05"),
        el("circle", cx=84, cy=89, r=2, fill=WHITE),
        el("circle", cx=120, cy=89, r=2, fill=WHITE),
        el("path", d="M84 112 Q100 126 116 112", fill="none", stroke="#5A3A05", stroke_width=4,
           stroke_linecap="round"),
        el("ellipse", cx=70, cy=110, rx=8, ry=5, fill="#FF8F6B", fill_opacity=0.55),
        el("ellipse", cx=130, cy=110, rx=8, ry=5, fill="#FF8F6B", fill_opacity=0.55),
    ]
    return 200, 200, defs, body


def game_panel():
    body = [
        el("rect", x=4, y=6, width=332, height=108, rx=40, fill="#1D5A8C", fill_opacity=0.15),
        el("rect", x=4, y=2, width=332, height=108, rx=40, fill=WHITE, fill_opacity=0.55, stroke=WHITE,
           stroke_width=4, stroke_opacity=0.85),
    ]
    return 340, 120, [], body


# ---------------------------------------------------------------- buttons

def round_button(base, icon, size=160):
    """A glossy round button; icon(colour, cut) returns the icon's shapes drawn around (80, 80)."""
    s = size / 160.0
    dark = mix(base, BLACK, 0.3)
    defs = [
        linear("face", [(0, mix(base, WHITE, 0.35), 1), (1, base, 1)]),
        linear("gloss", [(0, WHITE, 0.55), (1, WHITE, 0.05)]),
    ]
    body = [
        el("circle", cx=80, cy=86, r=72, fill=dark),
        el("circle", cx=80, cy=78, r=72, fill="url(#face)"),
        el("circle", cx=80, cy=78, r=64, fill="none", stroke=WHITE, stroke_width=4, stroke_opacity=0.3),
        el("ellipse", cx=80, cy=38, rx=46, ry=22, fill="url(#gloss)"),
        group(icon(dark, None), transform="translate(0 2)", opacity="0.45"),
        group(icon(WHITE, mix(base, WHITE, 0.1)), transform="translate(0 -3)"),
    ]
    if s != 1:
        body = [group(body, transform="scale(%s)" % num(s))]
    return size, size, defs, body


def icon_play(c, cut):
    return [el("polygon", points="64,52 64,108 112,80", fill=c, stroke=c, stroke_width=12, stroke_linejoin="round")]


def icon_pause(c, cut):
    return [el("rect", x=54, y=50, width=19, height=60, rx=6, fill=c),
            el("rect", x=87, y=50, width=19, height=60, rx=6, fill=c)]


def icon_restart(c, cut):
    cx, cy, r, a0, a1 = 80, 80, 29, -40, 230
    x0, y0 = arc_point(cx, cy, r, a0)
    x1, y1 = arc_point(cx, cy, r, a1)
    arc = "M%s %s A%s %s 0 1 1 %s %s" % (num(x0), num(y0), r, r, num(x1), num(y1))
    t = math.radians(a1)
    tx, ty = -math.sin(t), math.cos(t)
    nx, ny = math.cos(t), math.sin(t)
    tip = (x1 + tx * 16, y1 + ty * 16)
    b1 = (x1 + nx * 15 - tx * 2, y1 + ny * 15 - ty * 2)
    b2 = (x1 - nx * 15 - tx * 2, y1 - ny * 15 - ty * 2)
    pts = " ".join("%s,%s" % (num(x), num(y)) for x, y in (tip, b1, b2))
    return [el("path", d=arc, fill="none", stroke=c, stroke_width=13, stroke_linecap="round"),
            el("polygon", points=pts, fill=c, stroke=c, stroke_width=4, stroke_linejoin="round")]


def icon_home(c, cut):
    parts = [el("polygon", points="80,44 118,78 42,78", fill=c, stroke=c, stroke_width=9, stroke_linejoin="round"),
             el("rect", x=53, y=70, width=54, height=44, rx=5, fill=c)]
    if cut:
        parts.append(el("rect", x=71, y=88, width=18, height=26, rx=5, fill=cut))
    return parts


SPEAKER = "M44 68 L58 68 L76 52 L76 108 L58 92 L44 92 Z"


def icon_sound_on(c, cut):
    parts = [el("path", d=SPEAKER, fill=c, stroke=c, stroke_width=6, stroke_linejoin="round")]
    for r in (14, 28):
        x0, y0 = arc_point(78, 80, r, -45)
        x1, y1 = arc_point(78, 80, r, 45)
        parts.append(el("path", d="M%s %s A%s %s 0 0 1 %s %s" % (num(x0), num(y0), r, r, num(x1), num(y1)),
                        fill="none", stroke=c, stroke_width=8, stroke_linecap="round"))
    return parts


def icon_sound_off(c, cut):
    return [el("path", d=SPEAKER, fill=c, stroke=c, stroke_width=6, stroke_linejoin="round"),
            el("line", x1=88, y1=68, x2=110, y2=92, stroke=c, stroke_width=9, stroke_linecap="round"),
            el("line", x1=110, y1=68, x2=88, y2=92, stroke=c, stroke_width=9, stroke_linecap="round")]


def icon_close(c, cut):
    return [el("line", x1=56, y1=56, x2=104, y2=104, stroke=c, stroke_width=17, stroke_linecap="round"),
            el("line", x1=104, y1=56, x2=56, y2=104, stroke=c, stroke_width=17, stroke_linecap="round")]


def icon_more_games(c, cut):
    return [el("rect", x=x, y=y, width=28, height=28, rx=8, fill=c) for x in (48, 84) for y in (48, 84)]


def icon_rate(c, cut):
    return [el("polygon", points=star_points(80, 82, 34, 15), fill=c, stroke=c, stroke_width=7,
               stroke_linejoin="round")]


def icon_privacy(c, cut):
    shield = "M80 44 L110 55 C110 82 99 102 80 114 C61 102 50 82 50 55 Z"
    parts = [el("path", d=shield, fill=c, stroke=c, stroke_width=6, stroke_linejoin="round")]
    if cut:
        parts.append(el("path", d="M66 78 L77 89 L96 68", fill="none", stroke=cut, stroke_width=8,
                        stroke_linecap="round", stroke_linejoin="round"))
    return parts


def icon_leaderboard(c, cut):
    return [el("rect", x=44, y=78, width=22, height=34, rx=4, fill=c),
            el("rect", x=69, y=58, width=22, height=54, rx=4, fill=c),
            el("rect", x=94, y=88, width=22, height=24, rx=4, fill=c),
            el("polygon", points=star_points(80, 40, 12, 5.5), fill=c, stroke=c, stroke_width=3,
               stroke_linejoin="round")]


def icon_film_camera(c, cut):
    """A film camera with its two reels: the video offer, unlike the play button's triangle."""
    parts = [el("circle", cx=60, cy=52, r=13, fill=c),
             el("circle", cx=90, cy=52, r=13, fill=c),
             el("rect", x=40, y=64, width=64, height=46, rx=9, fill=c),
             el("polygon", points="104,78 124,66 124,108 104,96", fill=c, stroke=c, stroke_width=5,
                stroke_linejoin="round")]
    if cut:
        parts += [el("circle", cx=60, cy=52, r=4.5, fill=cut), el("circle", cx=90, cy=52, r=4.5, fill=cut)]
    return parts


def icon_only(icon, size=160):
    """An icon by itself, to lie on a button face of the same size."""
    return size, size, [], [group(icon(WHITE, None), transform="translate(0 -3)")]


def button_face(base, size=160):
    return round_button(base, lambda c, cut: [], size)


def pill_button(base):
    dark = mix(base, BLACK, 0.3)
    defs = [linear("face", [(0, mix(base, WHITE, 0.35), 1), (1, base, 1)]),
            linear("gloss", [(0, WHITE, 0.5), (1, WHITE, 0.05)])]
    body = [
        el("rect", x=4, y=14, width=312, height=100, rx=50, fill=dark),
        el("rect", x=4, y=4, width=312, height=100, rx=50, fill="url(#face)"),
        el("rect", x=10, y=10, width=300, height=88, rx=44, fill="none", stroke=WHITE, stroke_width=3,
           stroke_opacity=0.35),
        el("rect", x=40, y=12, width=240, height=34, rx=17, fill="url(#gloss)"),
    ]
    return 320, 120, defs, body


def trophy():
    """The best-scores board's cup."""
    defs = [linear("cup", [(0, "#FFF3A8", 1), (0.5, "#FFD23A", 1), (1, "#F0A000", 1)], 0, 0, 1, 0)]
    cup = "M40 26 H120 V58 C120 92 102 110 80 112 C58 110 40 92 40 58 Z"
    body = [
        el("path", d="M42 40 C14 40 14 84 50 86", fill="none", stroke="#E59400", stroke_width=9,
           stroke_linecap="round"),
        el("path", d="M118 40 C146 40 146 84 110 86", fill="none", stroke="#E59400", stroke_width=9,
           stroke_linecap="round"),
        el("path", d=cup, fill="url(#cup)", stroke="#E59400", stroke_width=4, stroke_linejoin="round"),
        el("rect", x=70, y=110, width=20, height=20, fill="#E59400"),
        el("rect", x=46, y=128, width=68, height=20, rx=6, fill="url(#cup)", stroke="#E59400", stroke_width=4),
        el("polygon", points=star_points(80, 62, 22, 10), fill="#FFF7CC", stroke="#E59400", stroke_width=3,
           stroke_linejoin="round"),
        el("ellipse", cx=56, cy=44, rx=6, ry=14, fill=WHITE, fill_opacity=0.5, transform="rotate(15 56 44)"),
    ]
    return 160, 160, defs, body


def coin():
    defs = [radial("gold", [(0, "#FFF3A8", 1), (0.6, "#FFD23A", 1), (1, "#F5A400", 1)], 40, 34, 48)]
    body = [
        el("circle", cx=48, cy=52, r=42, fill="#C77A00"),
        el("circle", cx=48, cy=46, r=42, fill="url(#gold)", stroke="#E59400", stroke_width=3),
        el("circle", cx=48, cy=46, r=30, fill="none", stroke="#E59400", stroke_width=4, stroke_opacity=0.8),
        el("polygon", points=star_points(48, 47, 18, 8), fill="#FFF7CC", stroke="#E59400", stroke_width=2.5,
           stroke_linejoin="round"),
        el("ellipse", cx=34, cy=24, rx=12, ry=5, fill=WHITE, fill_opacity=0.55, transform="rotate(-25 34 24)"),
    ]
    return 96, 100, defs, body


def day_card():
    defs = [linear("card", [(0, "#FFFFFF", 1), (1, "#DDF0FF", 1)])]
    body = [
        el("rect", x=6, y=12, width=168, height=196, rx=30, fill="#0B3A66", fill_opacity=0.16),
        el("rect", x=4, y=4, width=172, height=196, rx=30, fill="#7CC4FA"),
        el("rect", x=12, y=12, width=156, height=180, rx=24, fill="url(#card)"),
    ]
    return 180, 210, defs, body


def title_ribbon():
    defs = [linear("ribbon", [(0, "#FF7A85", 1), (1, "#E23D52", 1)])]
    body = [
        el("polygon", points="0,40 60,30 60,130 0,120 22,80", fill="#B52B3E"),
        el("polygon", points="640,40 580,30 580,130 640,120 618,80", fill="#B52B3E"),
        el("rect", x=40, y=14, width=560, height=112, rx=26, fill="url(#ribbon)"),
        el("rect", x=54, y=24, width=532, height=26, rx=13, fill=WHITE, fill_opacity=0.3),
    ]
    return 640, 140, defs, body


def star_button(filled):
    if filled:
        face, line = "url(#star)", "#E89A00"
        defs = [radial("star", [(0, "#FFF6B8", 1), (0.55, "#FFD83A", 1), (1, "#FFB01C", 1)], 70, 62, 90)]
    else:
        face, line = "url(#star)", "#AEB6C4"
        defs = [radial("star", [(0, "#F7F9FC", 1), (1, "#D6DCE6", 1)], 70, 62, 90)]
    pts = star_points(80, 86, 70, 35)
    body = [
        el("polygon", points=star_points(80, 91, 70, 35), fill=BLACK, fill_opacity=0.12, stroke=BLACK,
           stroke_opacity=0.12, stroke_width=12, stroke_linejoin="round"),
        el("polygon", points=pts, fill=face, stroke=line, stroke_width=10, stroke_linejoin="round"),
    ]
    if filled:
        body.append(el("ellipse", cx=75, cy=50, rx=4.5, ry=11, fill=WHITE, fill_opacity=0.6,
                       transform="rotate(18 75 50)"))
    return 160, 160, defs, body


def popup_panel():
    defs = [
        linear("paper", [(0, WHITE, 1), (1, "#E8F5FF", 1)]),
        linear("frame", [(0, "#8FD3FF", 1), (1, "#4DA9F0", 1)]),
    ]
    body = [
        el("rect", x=8, y=18, width=584, height=676, rx=52, fill="#0B3A66", fill_opacity=0.18),
        el("rect", x=6, y=6, width=588, height=676, rx=52, fill="url(#frame)"),
        el("rect", x=22, y=22, width=556, height=644, rx=38, fill="url(#paper)"),
        el("rect", x=10, y=10, width=580, height=668, rx=48, fill="none", stroke=WHITE, stroke_width=3,
           stroke_opacity=0.5),
    ]
    return 600, 700, defs, body


def progress_back():
    body = [
        el("rect", x=0, y=0, width=500, height=40, rx=20, fill="#1B4F7A", fill_opacity=0.35),
        el("rect", x=3, y=3, width=494, height=34, rx=17, fill="none", stroke=WHITE, stroke_width=2,
           stroke_opacity=0.5),
    ]
    return 500, 40, [], body


def progress_fill():
    defs = [linear("fill", [(0, "#B8F27A", 1), (1, "#43C22B", 1)])]
    body = [
        el("rect", x=0, y=0, width=500, height=40, rx=20, fill="url(#fill)"),
        el("rect", x=14, y=6, width=472, height=10, rx=5, fill=WHITE, fill_opacity=0.45),
    ]
    return 500, 40, defs, body


def particle():
    defs = [radial("glow", [(0, WHITE, 1), (0.35, WHITE, 0.75), (1, WHITE, 0)], 16, 16, 16)]
    body = [
        el("circle", cx=16, cy=16, r=16, fill="url(#glow)"),
        el("path", d="M16 4 Q17.5 14.5 28 16 Q17.5 17.5 16 28 Q14.5 17.5 4 16 Q14.5 14.5 16 4 Z", fill=WHITE),
    ]
    return 32, 32, defs, body


def gate_key():
    """A plain key of the grown-up check's pad: quiet, so it does not call a child to play."""
    defs = [linear("key", [(0, "#FFFFFF", 1), (1, "#E6ECF3", 1)])]
    body = [
        el("rect", x=4, y=10, width=112, height=106, rx=22, fill="#5A6B80", fill_opacity=0.25),
        el("rect", x=4, y=4, width=112, height=106, rx=22, fill="#B9C4D2"),
        el("rect", x=8, y=8, width=104, height=98, rx=18, fill="url(#key)"),
    ]
    return 120, 120, defs, body


def lock_button():
    """The parents' corner's way in: a small grey padlock on a faint disc, nothing bright."""
    grey = "#6E7C91"
    body = [
        el("circle", cx=50, cy=50, r=46, fill=WHITE, fill_opacity=0.35),
        el("path", d="M36 46 V36 C36 20 64 20 64 36 V46", fill="none", stroke=grey, stroke_width=7,
           stroke_linecap="round"),
        el("rect", x=28, y=44, width=44, height=34, rx=7, fill=grey),
        el("circle", cx=50, cy=59, r=5, fill=WHITE, fill_opacity=0.8),
    ]
    return 100, 100, [], body


def white():
    return 8, 8, [], [el("rect", x=0, y=0, width=8, height=8, fill=WHITE)]


def sprites():
    out = {name: balloon(colour) for name, colour in BALLOON_COLOURS.items()}
    out.update({
        "ToyBear": toy_bear(),
        "ToyDuck": toy_duck(),
        "ToyCar": toy_car(),
        "ToyBall": toy_ball(),
        "ToyStar": toy_star(),
        "IconAddTime": clock_icon("#4FCB63", True),
        "IconLoseTime": clock_icon("#FF4B5C", False),
        "IconBomb": icon_bomb(),
        "IconDoublePoints": icon_double_points(),
        "Cloud": cloud(),
        "Sky": sky(),
        "Sun": sun(),
        "GamePanel": game_panel(),
        "ButtonPlay": round_button("#43C85A", icon_play),
        "ButtonPause": round_button("#FF9F1C", icon_pause),
        "ButtonResume": round_button("#22BFA8", icon_play),
        "ButtonRestart": round_button("#FFB02E", icon_restart),
        "ButtonHome": round_button("#3DA5FF", icon_home),
        "ButtonSoundOn": round_button("#9B6BFF", icon_sound_on),
        "ButtonSoundOff": round_button("#A3A8BF", icon_sound_off),
        "ButtonClose": round_button("#FF5A5F", icon_close, 100),
        "ButtonMoreGames": round_button("#FF6FB5", icon_more_games),
        "ButtonRate": round_button("#FFB02E", icon_rate),
        "ButtonPrivacy": round_button("#22BFA8", icon_privacy),
        "ButtonLeaderboard": round_button("#3DA5FF", icon_leaderboard),
        "ButtonWatchVideo": round_button("#9B6BFF", icon_film_camera),
        "Trophy": trophy(),
        "ButtonFaceSoundOn": button_face("#9B6BFF"),
        "ButtonFaceSoundOff": button_face("#A3A8BF"),
        "ButtonFaceBlue": button_face("#3DA5FF"),
        "IconSoundOn": icon_only(icon_sound_on),
        "IconSoundOff": icon_only(icon_sound_off),
        "ButtonPillGreen": pill_button("#43C85A"),
        "ButtonPillGrey": pill_button("#9AA3B8"),
        "Coin": coin(),
        "DayCard": day_card(),
        "TitleRibbon": title_ribbon(),
        "ButtonStar": star_button(True),
        "ButtonStarEmpty": star_button(False),
        "PopupPanel": popup_panel(),
        "ProgressBarBack": progress_back(),
        "ProgressBarFill": progress_fill(),
        "Particle": particle(),
        "White": white(),
        "GateKey": gate_key(),
        "ButtonLock": lock_button(),
    })
    return out


def main():
    repo = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(repo, "assets", "sprites"))
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    manifest = {}
    for name, (w, h, defs, body) in sorted(sprites().items()):
        with open(os.path.join(args.out, name + ".svg"), "w", encoding="utf-8", newline="\n") as f:
            f.write(svg(w, h, defs, body))
        manifest[name] = {"file": name + ".svg", "width": w, "height": h}
    with open(os.path.join(args.out, "manifest.json"), "w", encoding="utf-8", newline="\n") as f:
        json.dump(manifest, f, indent=2, sort_keys=True)
        f.write("\n")
    print("wrote %d sprites to %s" % (len(manifest), args.out))


if __name__ == "__main__":
    main()
