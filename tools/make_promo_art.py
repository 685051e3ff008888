#!/usr/bin/env python3
"""Draws the promotion catalogues' pictures (icons, portrait and landscape covers) of our own
imaginary apps, and writes each catalogue's CrosspromotionData.json beside them.

Two catalogues: the built-in copy (assets/Crosspromotion) and the example server's newer one
(examples/promotion-server/catalogue). Pictures are drawn as SVG and rasterised to PNG by the
build's promo-rasterize tool.

Usage: tools/make_promo_art.py [--build DIR]   (DIR defaults to build/ in the repo)
"""

import argparse
import json
import math
import os
import subprocess
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# name, store identifier, sky colours, motif, motif colour; the last built-in one is this game itself
BUILT_IN = [
    ("Bubble Bears", "com.playfulpixels.bubblebears", ("#7EC8F2", "#D9F1FF"), "bear", "#B5835A"),
    ("Puppy Doctor", "com.playfulpixels.puppydoctor", ("#F7A8C4", "#FFE6EF"), "heart", "#E8455F"),
    ("Little Chef Cakes", "com.playfulpixels.littlechef", ("#F9D27A", "#FFF4D6"), "cake", "#F28AB2"),
    ("Star Sky Puzzles", "com.playfulpixels.starsky", ("#3A3F8F", "#8A7FD6"), "star", "#FFD84A"),
    ("Balloon Pop", "com.Quillomir.Vesperine", ("#8FD3FF", "#E6F6FF"), "balloon", "#FF5A5F"),
]
SERVER = BUILT_IN[:4] + [
    ("Dino Dig", "com.playfulpixels.dinodig", ("#8BD17C", "#E4F7D9"), "dino", "#3E9B57"),
    ("Rainbow Train", "com.playfulpixels.rainbowtrain", ("#FFB36B", "#FFE9CF"), "train", "#4A7BE0"),
]
# The server's catalogue shows the newer apps first, so a swap is easy to see.
SERVER = [SERVER[5], SERVER[4]] + SERVER[:4] + [BUILT_IN[4]]


def star_points(cx, cy, r, inner, n=5, turn=-90):
    pts = []
    for i in range(2 * n):
        rr = r if i % 2 == 0 else r * inner
        a = math.radians(turn + i * 180 / n)
        pts.append("%.1f,%.1f" % (cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return " ".join(pts)


def motif(kind, colour, cx, cy, s):
    """The app's figure centred at cx, cy, about s units across."""
    dark = "#33303A"

    def face(fy):
        return ('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s"/><circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s"/>'
                '<path d="M %.1f %.1f Q %.1f %.1f %.1f %.1f" stroke="%s" stroke-width="%.1f" fill="none" '
                'stroke-linecap="round"/>'
                % (cx - s * 0.12, fy - s * 0.05, s * 0.04, dark, cx + s * 0.12, fy - s * 0.05, s * 0.04, dark,
                   cx - s * 0.1, fy + s * 0.1, cx, fy + s * 0.2, cx + s * 0.1, fy + s * 0.1, dark, s * 0.025))

    if kind == "bear":
        return ('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s"/><circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s"/>'
                '<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s"/><circle cx="%.1f" cy="%.1f" r="%.1f" fill="#F3D9BE"/>'
                % (cx - s * 0.3, cy - s * 0.3, s * 0.14, colour, cx + s * 0.3, cy - s * 0.3, s * 0.14, colour,
                   cx, cy, s * 0.4, colour, cx, cy + s * 0.12, s * 0.16)) + face(cy)
    if kind == "heart":
        return ('<path d="M %.1f %.1f C %.1f %.1f %.1f %.1f %.1f %.1f C %.1f %.1f %.1f %.1f %.1f %.1f Z" fill="%s"/>'
                % (cx, cy + s * 0.4, cx - s * 0.6, cy, cx - s * 0.3, cy - s * 0.5, cx, cy - s * 0.2,
                   cx + s * 0.3, cy - s * 0.5, cx + s * 0.6, cy, cx, cy + s * 0.4, colour)) + face(cy)
    if kind == "cake":
        return ('<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" rx="%.1f" fill="%s"/>'
                '<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" rx="%.1f" fill="#FFF8EE"/>'
                '<circle cx="%.1f" cy="%.1f" r="%.1f" fill="#E8455F"/>'
                % (cx - s * 0.4, cy - s * 0.1, s * 0.8, s * 0.45, s * 0.06, colour,
                   cx - s * 0.4, cy - s * 0.22, s * 0.8, s * 0.16, s * 0.08, cx, cy - s * 0.32, s * 0.09)) + face(
                       cy + s * 0.1)
    if kind == "star":
        return '<polygon points="%s" fill="%s"/>' % (star_points(cx, cy, s * 0.5, 0.45), colour) + face(cy)
    if kind == "dino":
        return ('<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="%s"/>'
                '<polygon points="%s" fill="#2D7A43"/>'
                % (cx, cy, s * 0.45, s * 0.35, colour,
                   " ".join("%.1f,%.1f" % (cx - s * 0.3 + i * s * 0.15, cy - s * (0.32 if i % 2 == 0 else 0.5))
                            for i in range(5)) + " %.1f,%.1f %.1f,%.1f" % (cx + s * 0.3, cy - s * 0.2,
                                                                       cx - s * 0.3, cy - s * 0.2))) + face(cy)
    if kind == "train":
        return ('<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" rx="%.1f" fill="%s"/>'
                '<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" rx="%.1f" fill="#E8455F"/>'
                '<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s"/><circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s"/>'
                % (cx - s * 0.45, cy - s * 0.25, s * 0.9, s * 0.5, s * 0.08, colour,
                   cx + s * 0.1, cy - s * 0.5, s * 0.25, s * 0.3, s * 0.05,
                   cx - s * 0.25, cy + s * 0.3, s * 0.12, dark, cx + s * 0.25, cy + s * 0.3, s * 0.12, dark)) + face(cy)
    # balloon
    return ('<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="%s"/>'
            '<path d="M %.1f %.1f L %.1f %.1f" stroke="%s" stroke-width="%.1f"/>'
            % (cx, cy - s * 0.05, s * 0.34, s * 0.42, colour, cx, cy + s * 0.37, cx, cy + s * 0.6, dark,
               s * 0.015)) + face(cy)


def svg(width, height, sky, figure, rounded):
    top, bottom = sky
    parts = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">'
             % (width, height, width, height),
             '<defs><linearGradient id="sky" x1="0%%" y1="0%%" x2="0%%" y2="100%%">'
             '<stop offset="0" stop-color="%s"/><stop offset="1" stop-color="%s"/></linearGradient></defs>'
             % (top, bottom),
             '<rect width="%d" height="%d" rx="%d" fill="url(#sky)"/>' % (width, height, rounded)]
    side = min(width, height)
    for i in range(7):
        x = (0.1 + 0.8 * ((i * 0.37) % 1)) * width
        y = (0.08 + 0.84 * ((i * 0.61) % 1)) * height
        parts.append('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="#FFFFFF" fill-opacity="0.35"/>'
                     % (x, y, side * (0.03 + 0.02 * (i % 3))))
    parts.append('<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="#FFFFFF" fill-opacity="0.5"/>'
                 % (width / 2, height * 0.9, width * 0.6, height * 0.12))
    parts.append(figure(width / 2, height * 0.52, side * 0.75))
    parts.append("</svg>")
    return "".join(parts)


def slug(name):
    return "".join(c for c in name.title() if c.isalnum())


def write_catalogue(folder, apps, rasterize):
    os.makedirs(folder, exist_ok=True)
    with tempfile.TemporaryDirectory() as work:
        entries = []
        for name, bundle, sky, kind, colour in apps:
            base = slug(name)
            figure = lambda cx, cy, s, k=kind, c=colour: motif(k, c, cx, cy, s)
            files = {}
            for field, (w, h, rounded) in {"appIcon": (256, 256, 48), "appInterstitialPortrait": (540, 960, 0),
                                           "appInterstitialLandscape": (960, 540, 0)}.items():
                suffix = {"appIcon": "Icon", "appInterstitialPortrait": "Portrait",
                          "appInterstitialLandscape": "Landscape"}[field]
                source = os.path.join(work, base + suffix + ".svg")
                with open(source, "w") as f:
                    f.write(svg(w, h, sky, figure, rounded))
                target = base + suffix + ".png"
                subprocess.run([rasterize, source, os.path.join(folder, target), str(w), str(h)], check=True)
                files[field] = target
            entries.append(dict(appName=name, appBundle=bundle, **files))
    catalogue = {
        "promotionActive": "On",
        "Platform": "Android",
        "AccountGP": "PlayfulPixels",
        "AppCategoryGP": "Kids",
        "promotionGP": entries,
        "AccountIOS": "Empty",
        "AppCategoryIOS": "Empty",
        "promotionIOS": [],
    }
    with open(os.path.join(folder, "CrosspromotionData.json"), "w") as f:
        json.dump(catalogue, f, indent=2)
        f.write("\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    args = parser.parse_args()
    rasterize = os.path.join(args.build, "promo-rasterize")
    write_catalogue(os.path.join(ROOT, "assets", "Crosspromotion"), BUILT_IN, rasterize)
    write_catalogue(os.path.join(ROOT, "examples", "promotion-server", "catalogue"), SERVER, rasterize)


if __name__ == "__main__":
    main()
