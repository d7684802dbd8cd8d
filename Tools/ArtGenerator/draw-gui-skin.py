#!/usr/bin/env python3
"""Draws the built-in GUI skin's backgrounds into Content/Textures/GUI.

Each is a 16 x 16 panel: a one-pixel frame around a flat interior, so that a
style's nine-slice borders keep the frame sharp at any size and the middle
of a drawn box shows the interior colour. Uses the game art script's picture
writer; run it after changing a colour and commit the images.
"""
import importlib.util
import os

HERE = os.path.dirname(os.path.abspath(__file__))
# The game's art script has a dash in its name, so it is loaded by path.
art_source = importlib.util.spec_from_file_location("game_art", os.path.join(HERE, "draw-game-art.py"))
art = importlib.util.module_from_spec(art_source)
art_source.loader.exec_module(art)
art.OUT = os.path.normpath(os.path.join(HERE, "..", "..", "Content", "Textures", "GUI"))

# name: (frame, interior), RGBA
PANELS = {
    "box.png": ((110, 110, 110, 255), (40, 40, 40, 200)),
    "button.png": ((140, 140, 140, 255), (70, 70, 70, 255)),
    "button-hover.png": ((170, 170, 170, 255), (96, 96, 96, 255)),
    "button-active.png": ((120, 120, 120, 255), (34, 34, 34, 255)),
    "window.png": ((120, 120, 120, 255), (50, 50, 50, 230)),
    "window-focused.png": ((180, 180, 180, 255), (60, 60, 60, 240)),
    # Slider and scrollbar troughs, and the thumbs dragged along them.
    "trough.png": ((90, 90, 90, 255), (25, 25, 25, 220)),
    "thumb.png": ((200, 200, 200, 255), (150, 150, 150, 255)),
}


def panel(name, frame, interior):
    picture = art.Picture(16, 16, frame)
    picture.rect(1, 1, 15, 15, interior)
    picture.save(name)


if __name__ == "__main__":
    for panel_name, (frame_colour, interior_colour) in PANELS.items():
        panel(panel_name, frame_colour, interior_colour)
