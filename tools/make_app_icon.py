#!/usr/bin/env python3
"""Draws the program's icon (the menu entry's and the software centre's): the same balloon picture
as the game's own entry in the built-in promotion catalogue, as an SVG the build rasterises to the
icon theme's sizes.

Usage: tools/make_app_icon.py   (writes dist/com.quillomir.balloonpop.svg)
"""

import os

import make_promo_art

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def main():
    name, _, sky, kind, colour = make_promo_art.BUILT_IN[-1]
    assert name == "Balloon Pop"
    figure = lambda cx, cy, s: make_promo_art.motif(kind, colour, cx, cy, s)
    with open(os.path.join(ROOT, "dist", "com.quillomir.balloonpop.svg"), "w") as f:
        f.write(make_promo_art.svg(256, 256, sky, figure, 48))
        f.write("\n")


if __name__ == "__main__":
    main()
