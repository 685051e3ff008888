#!/usr/bin/env python3
"""Draws the web page's icons from the promotion art's Balloon Pop picture: a 512 px icon with
rounded corners, a 512 px maskable one (full bleed, the figure inside the middle 80 % that every
mask keeps) and the 180 px icon iOS puts on the home screen (full bleed; iOS rounds it itself).

Usage: tools/make_web_icons.py [--build DIR]   (DIR defaults to build/ in the repo)
"""

import argparse
import os
import subprocess
import tempfile

import make_promo_art as art

PAGE = os.path.join(art.ROOT, "platform", "web", "page")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(art.ROOT, "build"))
    args = parser.parse_args()
    rasterize = os.path.join(args.build, "promo-rasterize")
    _, _, sky, kind, colour = art.BUILT_IN[-1]
    icons = [("icon-512.png", 512, 96, 1.0), ("icon-maskable-512.png", 512, 0, 0.7), ("apple-touch-icon.png", 180, 0, 1.0)]
    with tempfile.TemporaryDirectory() as work:
        for name, side, rounded, scale in icons:
            figure = lambda cx, cy, s, f=scale: art.motif(kind, colour, cx, cy, s * f)
            source = os.path.join(work, name + ".svg")
            with open(source, "w") as f:
                f.write(art.svg(side, side, sky, figure, rounded))
            subprocess.run([rasterize, source, os.path.join(PAGE, name), str(side), str(side)], check=True)


if __name__ == "__main__":
    main()
