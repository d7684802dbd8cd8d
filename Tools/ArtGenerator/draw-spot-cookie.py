#!/usr/bin/env python3
"""Draws the built-in spot light cookie "Soft.psd" into Content/Textures/Soft.png.

A 64 x 64 white picture whose alpha is the spot's cone: 1 inside four tenths
of the side from the centre, falling smoothly to 0 at half the side, so that
nothing outside the cone is lit (the border texels are 0 under clamping).
Uses the game art script's picture writer; run it after changing the cone and
commit the image.
"""
import importlib.util
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
# The game's art script has a dash in its name, so it is loaded by path.
art_source = importlib.util.spec_from_file_location("game_art", os.path.join(HERE, "draw-game-art.py"))
art = importlib.util.module_from_spec(art_source)
art_source.loader.exec_module(art)
art.OUT = os.path.normpath(os.path.join(HERE, "..", "..", "Content", "Textures"))

SIDE = 64
FULL = 0.4
EDGE = 0.5


def cone_alpha(x, y):
    radius = math.hypot((x + 0.5) / SIDE - 0.5, (y + 0.5) / SIDE - 0.5)
    t = min(1.0, max(0.0, (EDGE - radius) / (EDGE - FULL)))
    return int(round(255 * t * t * (3.0 - 2.0 * t)))


if __name__ == "__main__":
    picture = art.Picture(SIDE, SIDE)
    for row in range(SIDE):
        for column in range(SIDE):
            picture.put(column, row, (255, 255, 255, cone_alpha(column, row)))
    picture.save("Soft.png")
