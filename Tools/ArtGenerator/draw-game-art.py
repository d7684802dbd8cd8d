#!/usr/bin/env python3
"""Draws the game's flat-shaded art into Content/Game/Textures as RGBA PNG files.

Every picture is a few filled shapes (polygons, circles, bands), each of one
colour with a lighter and a darker face, on a transparent ground. Only the
standard library is used; run it from anywhere after changing a recipe and
commit the images (the content names them). Sides are powers of two, as the
textures' mip chains need.
"""
import math
import os
import struct
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
OUT = os.path.normpath(os.path.join(ROOT, "Content", "Game", "Textures"))


class Picture:
    def __init__(self, width, height, ground=(0, 0, 0, 0)):
        self.width, self.height = width, height
        self.pixels = [list(ground) for _ in range(width * height)]

    def put(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y * self.width + x] = list(colour) + [255] * (4 - len(colour))

    def rect(self, x0, y0, x1, y1, colour):
        for y in range(max(0, y0), min(self.height, y1)):
            for x in range(max(0, x0), min(self.width, x1)):
                self.put(x, y, colour)

    def polygon(self, points, colour):
        """Fills a polygon (image coordinates, y down) by the even-odd rule at pixel centres."""
        ys = [p[1] for p in points]
        for y in range(max(0, int(min(ys))), min(self.height, int(math.ceil(max(ys))) + 1)):
            cy = y + 0.5
            crossings = []
            for (ax, ay), (bx, by) in zip(points, points[1:] + points[:1]):
                if (ay <= cy < by) or (by <= cy < ay):
                    crossings.append(ax + (cy - ay) * (bx - ax) / (by - ay))
            crossings.sort()
            for left, right in zip(crossings[0::2], crossings[1::2]):
                for x in range(max(0, int(math.ceil(left - 0.5))), min(self.width, int(math.floor(right - 0.5)) + 1)):
                    self.put(x, y, colour)

    def circle(self, cx, cy, radius, colour):
        for y in range(int(cy - radius) - 1, int(cy + radius) + 2):
            for x in range(int(cx - radius) - 1, int(cx + radius) + 2):
                if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= radius * radius:
                    self.put(x, y, colour)

    def shaded_circle(self, cx, cy, radius, colour):
        """A disc with a darker lower half and a light spot: three flat faces."""
        self.circle(cx, cy, radius, shade(colour, 0.75))
        self.circle(cx - radius * 0.12, cy - radius * 0.12, radius * 0.82, colour)
        self.circle(cx - radius * 0.35, cy - radius * 0.35, radius * 0.25, shade(colour, 1.35))

    def bands(self, colours):
        """Horizontal bands of flat colour from top to bottom over the whole picture."""
        for i, colour in enumerate(colours):
            self.rect(0, self.height * i // len(colours), self.width, self.height * (i + 1) // len(colours), colour)

    def padded(self, width, height):
        """The picture on a larger transparent ground, standing on its bottom edge and centred across."""
        larger = Picture(width, height)
        left, top = (width - self.width) // 2, height - self.height
        for y in range(self.height):
            for x in range(self.width):
                larger.pixels[(top + y) * width + left + x] = self.pixels[y * self.width + x]
        return larger

    def rows(self, top, bottom):
        """The picture's rows from top up to (not including) bottom."""
        band = Picture(self.width, bottom - top)
        band.pixels = [list(p) for p in self.pixels[top * self.width:bottom * self.width]]
        return band

    def save(self, name):
        rows = b"".join(b"\x00" + bytes(c for p in self.pixels[y * self.width:(y + 1) * self.width] for c in p)
                        for y in range(self.height))
        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
        png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 6, 0, 0, 0)) +
               chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))
        path = os.path.join(OUT, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(png)


def shade(colour, factor):
    return tuple(max(0, min(255, int(c * factor))) for c in colour[:3]) + tuple(colour[3:])


def sky():
    picture = Picture(64, 128)
    picture.bands([(46, 64, 122), (60, 86, 150), (78, 112, 176), (102, 140, 196), (132, 168, 210), (168, 196, 222),
                   (206, 214, 216), (236, 206, 170)])
    picture.save("backdrop-sky.png")


# The rows of the mountain pictures that the game's backdrop draws: from just above the highest peak, and for the
# far row down to the rows that the near row's lowest valley always hides (fewer pixels filled every frame).
MOUNTAIN_BANDS = {"backdrop-mountains-far.png": (20, 92), "backdrop-mountains-near.png": (20, 128)}


def mountains(name, base, mirrored):
    """A row of peaks whose two ends meet at one height, so that copies side by side join; saved whole (for the
    loading screen) and as the backdrop's band of it ("-band" before the extension)."""
    picture = Picture(256, 128)
    peaks = [(0, 64), (30, 40), (62, 76), (100, 22), (140, 70), (176, 34), (214, 80), (256, 64)]
    if mirrored:
        peaks = [(256 - x, y) for x, y in reversed(peaks)]
    outline = [(0, 128)] + [(x, y) for x, y in peaks] + [(256, 128)]
    picture.polygon(outline, base)
    for (ax, ay), (bx, by) in zip(peaks, peaks[1:]):
        if ay > by:  # the face turned to the light
            picture.polygon([(ax, ay), (bx, by), (bx, 128), (ax, 128)], shade(base, 1.15))
        if by < 50:
            picture.polygon([(bx - 10, by + 14), (bx, by), (bx + 10, by + 14)], (236, 240, 248))
    picture.save(name)
    picture.rows(*MOUNTAIN_BANDS[name]).save(name.replace(".png", "-band.png"))


def rider():
    picture = Picture(32, 48)
    suit, skin, helmet = (214, 72, 52), (232, 186, 150), (250, 206, 64)
    picture.polygon([(12, 20), (20, 20), (22, 34), (10, 34)], suit)            # body
    picture.polygon([(16, 20), (20, 20), (22, 34), (16, 34)], shade(suit, 0.8))
    picture.polygon([(10, 34), (15, 34), (13, 44), (8, 44)], (52, 62, 90))     # legs
    picture.polygon([(17, 34), (22, 34), (24, 44), (19, 44)], (40, 48, 72))
    picture.polygon([(12, 22), (4, 28), (6, 30), (13, 26)], suit)              # arms
    picture.polygon([(20, 22), (28, 26), (27, 28), (19, 26)], shade(suit, 0.8))
    picture.circle(16, 14, 6, skin)                                            # head
    picture.polygon([(10, 13), (11, 8), (16, 6), (21, 8), (22, 13)], helmet)
    picture.rect(14, 13, 22, 15, (40, 40, 48))                                 # goggles
    picture.padded(32, 64).save("rider.png")


def rider_parts():
    """The rider in parts that its clips move: the body with its pivot at the hips, the head at the neck, an arm
    and a leg hanging from their pivots at the top (the back limbs are the same pictures, shaded by their tint)."""
    suit, skin, helmet = (214, 72, 52), (232, 186, 150), (250, 206, 64)
    body = Picture(12, 16)
    body.polygon([(2, 0), (10, 0), (12, 16), (0, 16)], suit)
    body.polygon([(6, 0), (10, 0), (12, 16), (6, 16)], shade(suit, 0.8))
    body.save("rider-body.png")
    head = Picture(14, 14)
    head.circle(7, 8, 6, skin)
    head.polygon([(1, 7), (2, 2), (7, 0), (12, 2), (13, 7)], helmet)
    head.rect(5, 7, 13, 9, (40, 40, 48))
    head.save("rider-head.png")
    arm = Picture(4, 12)
    arm.rect(0, 0, 4, 10, suit)
    arm.rect(0, 10, 4, 12, skin)
    arm.save("rider-arm.png")
    leg = Picture(6, 12)
    leg.rect(0, 0, 6, 10, (52, 62, 90))
    leg.rect(0, 10, 6, 12, (30, 30, 36))
    leg.save("rider-leg.png")


def board():
    picture = Picture(48, 8)
    picture.polygon([(2, 2), (46, 2), (44, 6), (4, 6)], (64, 170, 196))
    picture.polygon([(2, 4), (46, 4), (44, 6), (4, 6)], (40, 120, 150))
    picture.rect(10, 2, 38, 3, (240, 240, 240))
    picture.padded(64, 8).save("board.png")


def items():
    coin = Picture(16, 16)
    coin.shaded_circle(8, 8, 7, (246, 196, 56))
    coin.rect(7, 4, 9, 12, (196, 140, 30))
    coin.save("item-coin.png")
    gem = Picture(16, 16)
    gem.polygon([(8, 1), (15, 6), (8, 15), (1, 6)], (90, 210, 140))
    gem.polygon([(8, 1), (15, 6), (8, 6)], (150, 240, 190))
    gem.polygon([(8, 6), (15, 6), (8, 15)], (50, 150, 100))
    gem.save("item-gem.png")
    boost = Picture(16, 16)
    boost.shaded_circle(8, 8, 7, (120, 120, 250))
    boost.polygon([(9, 2), (4, 9), (8, 9), (7, 14), (12, 7), (8, 7)], (255, 250, 200))
    boost.save("item-boost.png")
    # The trail power-up: an orange orb with a comet's tail streaking back from its lower left.
    trail = Picture(16, 16)
    trail.shaded_circle(9, 7, 6, (250, 150, 50))
    trail.polygon([(1, 15), (5, 8), (8, 12)], (255, 214, 120))
    trail.polygon([(6, 5), (9, 3), (11, 6)], (255, 236, 190))
    trail.save("item-trail.png")


def power_ups():
    """The power-ups' pickups and the reward drop's parachute: a magnet on a red disc, a crate under a small canopy
    on a green disc, and the canopy that hangs over each dropped crate, its cords meeting at its foot."""
    magnet = Picture(16, 16)
    magnet.shaded_circle(8, 8, 7, (228, 84, 72))
    steel, red = (220, 224, 232), (250, 236, 226)
    magnet.polygon([(4, 4), (7, 4), (7, 9), (9, 9), (9, 4), (12, 4), (12, 10), (10, 13), (6, 13), (4, 10)], red)
    magnet.polygon([(9, 9), (9, 4), (12, 4), (12, 10), (10, 13), (8, 13), (8, 11)], shade(red, 0.85))
    magnet.rect(4, 3, 7, 5, steel)
    magnet.rect(9, 3, 12, 5, shade(steel, 0.8))
    magnet.save("item-magnet.png")
    drop = Picture(16, 16)
    drop.shaded_circle(8, 8, 7, (88, 176, 104))
    canopy = (250, 240, 210)
    drop.polygon([(3, 6), (5, 3), (8, 2), (11, 3), (13, 6)], canopy)
    drop.polygon([(8, 2), (11, 3), (13, 6), (8, 6)], shade(canopy, 0.85))
    for x in (4, 12):
        drop.polygon([(x, 6), (x + 1, 6), (8.5, 10), (7.5, 10)], shade(canopy, 0.7))
    drop.rect(6, 9, 11, 13, (196, 140, 78))
    drop.rect(9, 9, 11, 13, (150, 104, 58))
    drop.save("item-drop.png")
    chute = Picture(32, 32)
    cloth, cord = (236, 92, 64), (90, 80, 74)
    for left in (2, 30):
        for step in range(20):
            t = step / 19
            chute.put(int(round(left + (16 - left) * t)), int(round(11 + 20 * t)), cord)
    chute.polygon([(1, 12), (3, 6), (9, 2), (16, 1), (23, 2), (29, 6), (31, 12), (26, 10), (21, 12), (16, 10),
                   (11, 12), (6, 10)], cloth)
    chute.polygon([(16, 1), (23, 2), (29, 6), (31, 12), (26, 10), (21, 12), (16, 10)], shade(cloth, 0.82))
    chute.polygon([(9, 2), (16, 1), (16, 4), (11, 5)], (250, 236, 226))
    chute.save("parachute.png")


def rail():
    picture = Picture(64, 8)
    picture.rect(0, 1, 64, 4, (180, 186, 196))
    picture.rect(0, 3, 64, 4, (120, 126, 136))
    for x in range(4, 64, 16):
        picture.rect(x, 4, x + 3, 8, (96, 80, 64))
    picture.save("rail.png")
    # The float hung from a bobbing rail's anchor: a cord and a red ball with a white band.
    float_ = Picture(10, 16)
    float_.rect(4, 0, 6, 7, (90, 84, 78))
    float_.shaded_circle(5, 11, 4, (214, 64, 56))
    float_.rect(1, 10, 9, 12, (240, 240, 236))
    float_.save("rail-float.png")


def rail_lamp():
    """The lamp hung under a grind rail: a hook and a short cord over a lit lantern with a dark cap and foot."""
    lamp = Picture(8, 16)
    iron, light = (64, 60, 70), (255, 214, 96)
    lamp.rect(3, 0, 5, 2, iron)
    lamp.rect(3, 2, 4, 6, iron)
    lamp.polygon([(1, 8), (3, 6), (5, 6), (7, 8)], iron)
    lamp.rect(1, 8, 7, 14, light)
    lamp.rect(5, 8, 7, 14, shade(light, 0.8))
    lamp.rect(3, 8, 4, 14, shade(light, 0.9))
    lamp.rect(1, 14, 7, 16, iron)
    lamp.save("rail-lamp.png")


def scenery():
    tree = Picture(32, 48)
    tree.rect(14, 36, 18, 48, (110, 76, 50))
    for top, width, colour in [(4, 10, (46, 120, 80)), (14, 13, (38, 104, 68)), (24, 15, (30, 88, 58))]:
        tree.polygon([(16, top), (16 + width, top + 14), (16 - width, top + 14)], colour)
        tree.polygon([(16, top), (16 + width, top + 14), (16, top + 14)], shade(colour, 0.8))
    tree.padded(32, 64).save("scenery-tree.png")
    rock = Picture(32, 20)
    rock.polygon([(2, 20), (8, 6), (18, 2), (28, 8), (31, 20)], (132, 128, 140))
    rock.polygon([(18, 2), (28, 8), (31, 20), (18, 20)], (104, 100, 112))
    rock.padded(32, 32).save("scenery-rock.png")


def decoration_palette():
    """The colours the world's decoration meshes take, one a column (a mesh names its column by its texture
    coordinate): the drifts heaped on the snow take the middle one, a snow a shade greyer than the ground's cap."""
    palette = Picture(5, 1)
    for x, colour in enumerate([(200, 214, 232), (224, 232, 246), (232, 238, 250), (240, 214, 150), (120, 180, 90)]):
        palette.put(x, 0, colour)
    palette.save("decoration-palette.png")


def cloth_shade():
    """The two faces of the title's vertex-coloured cloth and paper (the windsock, the sky lanterns): a shaded face
    for texture coordinates u below one half, a lit face above it; the meshes' colours tint both."""
    shade_picture = Picture(16, 16, (255, 255, 255, 255))
    shade_picture.rect(0, 0, 8, 16, (208, 202, 212))
    shade_picture.save("cloth-shade.png")


def gap_marker():
    """The post at a chasm's edge: a striped pole under a lantern, and the lantern's glow shown at night."""
    post = Picture(16, 48)
    for i, y in enumerate(range(12, 48, 6)):
        stripe = (222, 64, 48) if i % 2 == 0 else (246, 242, 236)
        post.rect(6, y, 8, y + 6, stripe)
        post.rect(8, y, 10, y + 6, shade(stripe, 0.8))
    post.polygon([(3, 4), (13, 4), (11, 12), (5, 12)], (60, 58, 66))
    post.rect(5, 6, 11, 11, (255, 214, 96))
    post.rect(5, 2, 11, 4, (60, 58, 66))
    post.save("gap-marker.png")
    glow = Picture(32, 32)
    for radius, alpha in ((15, 40), (11, 70), (7, 110), (4, 170)):
        glow.circle(16, 16, radius, (255, 220, 120, alpha))
    glow.save("gap-lantern-glow.png")


def crate():
    """The reward crate: planks in a frame with a lit top and a darker side, and a splinter of it for its debris."""
    box = Picture(16, 16)
    wood, frame = (196, 140, 78), (132, 86, 46)
    box.rect(1, 2, 15, 16, frame)
    box.rect(3, 4, 13, 14, wood)
    box.rect(3, 8, 13, 10, shade(wood, 0.85))
    box.polygon([(3, 13), (11, 4), (13, 4), (13, 5), (5, 14), (3, 14)], frame)
    box.rect(1, 0, 15, 2, shade(wood, 1.2))
    box.rect(12, 2, 15, 16, shade(frame, 0.8))
    box.save("crate.png")
    splinter = Picture(8, 8)
    splinter.polygon([(0, 3), (6, 1), (8, 3), (2, 6)], wood)
    splinter.polygon([(2, 6), (8, 3), (8, 4), (3, 7)], frame)
    splinter.save("crate-piece.png")


def chain_link():
    """A link of the chain that hangs from a chasm post's arm: a dark ring, lit on one side."""
    link = Picture(6, 8)
    link.rect(1, 0, 5, 8, (70, 66, 74))
    link.rect(2, 2, 4, 6, (0, 0, 0, 0))
    link.rect(1, 0, 2, 8, (120, 116, 128))
    link.save("chain-link.png")


def pennant():
    """The pennant on a pole that stands on the rider's back: its picture hangs from the pole's top."""
    flag = Picture(12, 16)
    flag.rect(10, 0, 11, 16, (90, 84, 92))
    flag.polygon([(10, 0), (0, 2.5), (10, 5)], (250, 196, 60))
    flag.polygon([(10, 2.5), (0, 2.5), (10, 5)], (222, 160, 40))
    flag.save("pennant.png")


def streamer():
    """The cloth of the wingsuit's streamers, repeated along their ribbons: a light band over a shaded one, which
    the ribbon's colour tints."""
    cloth = Picture(8, 8)
    cloth.bands([(255, 255, 255), (255, 255, 255), (214, 214, 214), (236, 236, 236)])
    cloth.save("streamer.png")


def wire_bunting():
    """A flag of the bunting that hangs from the perch wire (white, tinted per flag; its top edge on the wire) and
    the bead that slides along the wire."""
    flag = Picture(8, 16)
    flag.polygon([(0, 0), (8, 0), (4, 10)], (240, 240, 240))
    flag.polygon([(4, 0), (8, 0), (4, 10)], (200, 200, 204))
    flag.save("bunting-flag.png")
    bead = Picture(8, 8)
    bead.circle(3.5, 3.5, 3.2, (200, 120, 60))
    bead.circle(2.8, 2.6, 1.4, (246, 182, 110))
    bead.save("wire-bead.png")


def sunflower():
    """A piece of the sunflower's stem (it stands on its foot) and its head: yellow petals round a brown heart."""
    stem = Picture(4, 8)
    stem.rect(1, 0, 3, 8, (70, 130, 60))
    stem.rect(1, 0, 2, 8, (110, 170, 80))
    stem.save("flower-stem.png")
    head = Picture(16, 16)
    head.circle(7.5, 7.5, 7.2, (236, 184, 40))
    head.circle(8.5, 8.5, 5.6, (214, 150, 30))
    head.circle(7.5, 7.5, 3.4, (110, 70, 40))
    head.circle(6.8, 6.6, 1.4, (150, 100, 60))
    head.save("flower-head.png")


def flyer():
    """The whirlwind flyer: a funnel of flat swirl bands, wide at the top, and the loose debris it scatters."""
    funnel = Picture(32, 48)
    for i, (top, half) in enumerate([(2, 15), (10, 12), (18, 9), (26, 7), (34, 5), (41, 3)]):
        band = (200, 214, 228, 210) if i % 2 == 0 else (160, 178, 200, 210)
        funnel.polygon([(16 - half, top), (16 + half, top), (16 + half - 2, top + 7), (16 - half + 2, top + 7)], band)
        funnel.polygon([(16, top), (16 + half, top), (16 + half - 2, top + 7), (16, top + 7)], shade(band, 0.85))
    funnel.save("flyer-whirlwind.png")
    debris = Picture(8, 8)
    debris.polygon([(1, 6), (3, 1), (7, 3), (6, 7)], (130, 104, 70))
    debris.polygon([(3, 1), (7, 3), (6, 7)], (100, 80, 52))
    debris.save("flyer-debris.png")


def terrain(name, top, body):
    """The picture sprite of one biome's ground (the menus' biome entries)."""
    picture = Picture(64, 64)
    picture.bands([shade(body, f) for f in (1.0, 0.94, 0.88, 0.82, 0.76, 0.7, 0.64, 0.58)])
    picture.rect(0, 0, 64, 6, top)
    picture.rect(0, 6, 64, 8, shade(top, 0.85))
    picture.save(name + ".png")


def terrain_ground(name, top, body, back):
    """The terrain strips' pictures, one ground for every biome: the strip's ground picture ("<name>-ground", read
    top down from the surface: a cap of the top colour, then the body darkening with depth, its lowest row
    holding for the deep ground) and its flat picture ("<name>-flat": the body colour, and the back strip's
    colour in its last fifth across)."""
    ground = Picture(16, 64)
    ground.bands([shade(body, f) for f in (1.0, 0.92, 0.84, 0.76)])
    ground.rect(0, 0, 16, 14, top)
    ground.rect(0, 14, 16, 18, shade(top, 0.88))
    ground.save(name + "-ground.png")
    flat = Picture(16, 4, tuple(body) + (255,))
    flat.rect(13, 0, 16, 4, back)
    flat.save(name + "-flat.png")


def silhouette_shade():
    """The shade the silhouettes read at one texture coordinate: clear in its left column (the coordinate of a
    hidden part, 0), white in its right, which the lighting's silhouette colour tints."""
    shade_picture = Picture(2, 2)
    shade_picture.rect(1, 0, 2, 2, (255, 255, 255))
    shade_picture.save("silhouette-shade.png")


def interface():
    button = Picture(32, 32)
    button.rect(0, 0, 32, 32, (36, 52, 84))
    button.rect(2, 2, 30, 30, (70, 110, 170))
    button.rect(2, 2, 30, 12, (96, 140, 200))
    button.save("UI/button.png")
    # The menus' button: light shades under a dark rim, tinted by the widget (its colour shows the selection).
    menu_button = Picture(32, 32)
    menu_button.rect(0, 0, 32, 32, (30, 36, 52))
    menu_button.rect(2, 2, 30, 30, (210, 216, 226))
    menu_button.rect(2, 2, 30, 12, (250, 252, 255))
    menu_button.save("UI/menu-button.png")
    panel = Picture(32, 32)
    panel.rect(0, 0, 32, 32, (255, 255, 255, 200))
    panel.rect(3, 3, 29, 29, (22, 28, 44, 200))
    panel.save("UI/panel.png")
    icon = Picture(32, 32)
    icon.shaded_circle(16, 16, 14, (246, 196, 56))
    icon.save("UI/coin-icon.png")
    logo = Picture(64, 32)
    logo.polygon([(0, 32), (20, 4), (32, 18), (44, 8), (64, 32)], (236, 240, 248))
    logo.polygon([(20, 4), (32, 18), (26, 32), (0, 32)], (190, 204, 226))
    logo.save("UI/title-peaks.png")
    # The second view's wash: white (the widget tints it), clear at its two ends so that it slides in softly.
    wash = Picture(64, 4)
    for x in range(64):
        edge = min(x + 0.5, 63.5 - x) / 16
        wash.rect(x, 0, x + 1, 4, (255, 255, 255, int(255 * min(1.0, edge))))
    wash.save("UI/zen-wash.png")


def hud():
    """The run's HUD pieces: a white bar that the gauge, the goal meters and the clock's hands tint and
    stretch, and the clock's face."""
    bar = Picture(8, 8, (255, 255, 255, 255))
    bar.save("UI/hud-bar.png")
    face = Picture(32, 32)
    face.circle(16, 16, 15.5, (22, 28, 44, 220))
    face.circle(16, 16, 13, (236, 240, 248, 235))
    for x, y in [(16, 4), (28, 16), (16, 28), (4, 16)]:
        face.circle(x, y, 1.5, (22, 28, 44, 255))
    face.save("UI/clock-face.png")


def menu_icons():
    """The theme shop's icons (a biome's sky over its ground and a landmark) and the second chance's revive icons
    (an arrow lifting the rider's board off the ground, or out of a gap)."""
    themes = [("snowfield", (150, 190, 236), (246, 250, 255), (200, 214, 232), "peak"),
              ("desert", (236, 196, 140), (240, 214, 150), (206, 160, 96), "rock"),
              ("forest", (150, 200, 190), (120, 180, 90), (70, 110, 70), "tree")]
    for name, sky_colour, top, body, landmark in themes:
        icon = Picture(64, 64)
        icon.rect(0, 0, 64, 64, (22, 28, 44))
        icon.rect(2, 2, 62, 62, sky_colour)
        if landmark == "peak":
            icon.polygon([(10, 44), (30, 14), (50, 44)], (236, 240, 248))
            icon.polygon([(30, 14), (50, 44), (36, 44)], (190, 204, 226))
        elif landmark == "rock":
            icon.polygon([(16, 46), (24, 24), (40, 20), (50, 46)], (168, 120, 80))
            icon.polygon([(40, 20), (50, 46), (38, 46)], (140, 96, 64))
        else:
            icon.rect(30, 32, 35, 48, (110, 84, 60))
            icon.polygon([(18, 36), (32, 10), (46, 36)], (70, 130, 80))
        icon.polygon([(2, 46), (20, 40), (44, 44), (62, 38), (62, 62), (2, 62)], top)
        icon.rect(2, 54, 62, 62, body)
        icon.save("UI/theme-" + name + ".png")
    for name, gap in (("ground", False), ("gap", True)):
        icon = Picture(64, 64)
        icon.circle(32, 32, 31, (22, 28, 44, 230))
        icon.circle(32, 32, 28, (236, 240, 248))
        icon.rect(10, 44, 54, 50, (150, 168, 200))
        if gap:
            icon.rect(24, 44, 40, 50, (236, 240, 248))
        icon.rect(20, 38, 44, 41, (232, 96, 56))
        icon.polygon([(32, 8), (44, 22), (36, 22), (36, 34), (28, 34), (28, 22), (20, 22)], (96, 186, 88))
        icon.save("UI/revive-" + name + ".png")


def service_icons():
    """The options' service rows: a green disc with a tick while the service answers, and two grey marks struck
    through in red while it does not (a broken link, a figure signed out)."""
    rim, grey, strike = (22, 28, 44, 230), (150, 160, 176), (214, 64, 56)
    on = Picture(32, 32)
    on.circle(16, 16, 15.5, rim)
    on.shaded_circle(16, 16, 13, (88, 180, 96))
    on.polygon([(8, 16), (12, 12), (15, 16), (23, 7), (26, 11), (15, 23)], (240, 248, 240))
    on.save("UI/service-on.png")
    for name in ("link", "figure"):
        icon = Picture(64, 64)
        icon.circle(32, 32, 31, rim)
        icon.circle(32, 32, 27, (236, 240, 248))
        if name == "link":
            for cx, cy in ((22, 38), (42, 26)):
                icon.circle(cx, cy, 11, grey)
                icon.circle(cx, cy, 6, (236, 240, 248))
        else:
            icon.circle(32, 22, 9, grey)
            icon.polygon([(16, 50), (20, 36), (44, 36), (48, 50)], grey)
        icon.polygon([(14, 46), (46, 12), (50, 18), (18, 52)], strike)
        icon.save("UI/service-off-" + name + ".png")


def creatures():
    """A finch seen from the side (facing right), the post it perches on, and the lemur companion."""
    bird = Picture(16, 16)
    bird_cell(bird, 0, 0)
    bird.save("bird.png")
    post = Picture(8, 32)
    post.rect(2, 2, 6, 32, (128, 92, 60))
    post.rect(4, 2, 6, 32, (100, 70, 46))
    post.rect(0, 0, 8, 3, (150, 110, 72))
    post.save("perch-post.png")
    lemur = Picture(16, 16)
    fur, face, ring = (150, 146, 150), (236, 232, 226), (40, 40, 44)
    tail = Picture(3, 12)                                                             # ringed tail, a part of its own
    for i in range(4):
        tail.rect(0, i * 3, 3, 2 + i * 3, fur if i % 2 == 0 else ring)
    tail.save("lemur-tail.png")
    lemur.polygon([(3, 13), (4, 8), (11, 7), (13, 10), (12, 13)], fur)               # body
    lemur.polygon([(4, 11), (12, 11), (12, 13), (3, 13)], shade(fur, 0.75))
    lemur.circle(12, 6, 3, face)                                                      # head
    lemur.rect(12, 5, 15, 7, ring)                                                    # mask and eyes
    lemur.put(13, 5, (250, 190, 40))
    lemur.rect(4, 13, 6, 16, shade(fur, 0.6))                                         # legs
    lemur.rect(10, 13, 12, 16, shade(fur, 0.6))
    lemur.save("lemur.png")
    hare = Picture(16, 16)
    coat = (176, 150, 120)
    hare.polygon([(1, 10), (4, 7), (11, 7), (14, 10), (12, 13), (3, 13)], coat)        # body, stretched in a run
    hare.polygon([(3, 11), (12, 11), (12, 13), (3, 13)], shade(coat, 0.75))
    hare.circle(13, 7, 2.5, coat)                                                     # head
    hare.polygon([(11, 5), (12, 0), (13, 5)], shade(coat, 0.85))                      # ears
    hare.put(14, 6, (30, 30, 40))
    hare.rect(0, 9, 2, 11, (240, 236, 228))                                           # tail
    hare.rect(1, 13, 4, 15, shade(coat, 0.6))                                         # legs flung out
    hare.rect(12, 13, 15, 15, shade(coat, 0.6))
    hare.save("hare.png")
    world_sheet()


def bird_cell(picture, left, top):
    """The finch in a 16 x 16 cell whose top left corner is (left, top), facing right."""
    feathers, belly, beak = (88, 104, 150), (236, 226, 210), (250, 176, 60)

    def at(points):
        return [(left + x, top + y) for x, y in points]
    picture.polygon(at([(2, 7), (5, 5), (11, 5), (14, 8), (11, 12), (5, 12)]), feathers)     # body
    picture.polygon(at([(5, 9), (11, 9), (11, 12), (5, 12)]), belly)
    picture.polygon(at([(5, 6), (10, 2), (11, 6)]), shade(feathers, 0.75))                  # wing
    picture.polygon(at([(0, 6), (3, 7), (3, 9), (0, 10)]), shade(feathers, 0.85))           # tail
    picture.polygon(at([(14, 7), (16, 8), (14, 9)]), beak)
    picture.rect(left + 11, top + 6, left + 13, top + 8, (30, 30, 40))                    # eye


def fox_frame(sheet, left, top, legs, pose):
    """One 16 x 16 cell of the fox: standing (pose 0, legs swung by legs), looking back (1), lifting its head (2),
    half down (3) or lying (4), facing right."""
    fur, belly, dark = (214, 120, 60), (246, 232, 214), (60, 40, 34)
    drop = {3: 2, 4: 5}.get(pose, 0)
    sheet.polygon([(left + 0, top + 6 + drop), (left + 4, top + 8 + drop), (left + 3, top + 10 + drop)], fur)  # tail
    sheet.rect(left + 3, top + 7 + drop, left + 12, top + 11 + drop, fur)                                     # body
    sheet.rect(left + 4, top + 10 + drop, left + 11, top + 11 + drop, belly)
    head_x = left + (3 if pose == 1 else 12)
    head_y = top + (3 if pose == 2 else 5) + drop
    sheet.polygon([(head_x - 2, head_y + 3), (head_x - 1, head_y - 2), (head_x + 1, head_y), (head_x + 3, head_y + 2),
                   (head_x + 1, head_y + 4)], fur)                                                              # head
    sheet.put(head_x + 1, head_y + 1, dark)
    if pose < 3:
        for x, swing in ((left + 4, legs), (left + 10, -legs)):
            sheet.rect(x + swing, top + 11, x + swing + 2, top + 16, shade(fur, 0.6))


def world_sheet():
    """The world's sprite-batch sheet (128 x 64): the fox's walk cycle in the top row of 16 x 16 cells (eight
    steps), its looks, half-down and lying poses in the second with the finch after them, a soft round glow in the
    lower left quarter and beside it the riders' two scarves (the first character's teal, the second's orange)."""
    sheet = Picture(128, 64)
    for step in range(8):
        fox_frame(sheet, step * 16, 0, round(2 * math.sin(step * math.pi / 4)), 0)
    for cell, pose in enumerate((1, 0, 2, 3, 4)):
        fox_frame(sheet, cell * 16, 16, 0, pose)
    bird_cell(sheet, 80, 16)
    for radius, alpha in ((15, 50), (11, 90), (7, 140), (4, 210)):
        sheet.circle(16, 48, radius, (255, 240, 190, alpha))
    scarf_cell(sheet, 32, 32, (64, 170, 196))
    scarf_cell(sheet, 48, 32, (240, 150, 50))
    sheet.save("world-sheet.png")


def scarf_cell(sheet, left, top, colour):
    """A rider's scarf in one 16 x 16 cell: the knot at the right edge's middle (where it wraps the neck) and its
    tail streaming left and a little down, striped, its lower face darker."""
    def at(points):
        return [(left + x, top + y) for x, y in points]
    sheet.polygon(at([(0, 9), (4, 7), (9, 7), (13, 6), (13, 10), (9, 10), (4, 11), (1, 12)]), colour)
    sheet.polygon(at([(1, 12), (4, 9.5), (9, 9), (13, 8.5), (13, 10), (9, 10), (4, 11)]), shade(colour, 0.7))
    for x in (3, 7):
        sheet.polygon(at([(x, 7.5), (x + 1.5, 7.2), (x + 1.5, 10.6), (x, 10.9)]), (244, 244, 240))
    sheet.circle(left + 13.5, top + 8, 2.5, shade(colour, 0.85))


def water():
    """The water: a pool's body (a unit square, a lighter band along its surface, seen through), a fish seen from
    the side (facing right), the reeds that stand where water meets a slope and a drop of its splashes."""
    pool = Picture(16, 16, (64, 132, 196, 150))
    pool.rect(0, 0, 16, 2, (150, 206, 236, 200))
    pool.rect(0, 2, 16, 3, (96, 164, 214, 170))
    pool.save("water-pool.png")
    fish = Picture(16, 8)
    fish.polygon([(1, 4), (5, 1), (11, 1), (14, 4), (11, 7), (5, 7)], (236, 132, 60))
    fish.polygon([(1, 4), (14, 4), (11, 7), (5, 7)], (204, 100, 44))
    fish.polygon([(0, 1), (3, 4), (0, 7)], (236, 132, 60))
    fish.rect(11, 3, 12, 4, (40, 36, 44))
    fish.save("fish.png")
    reeds = Picture(16, 24)
    for x, top, colour in ((3, 4, (70, 130, 70)), (7, 0, (58, 112, 60)), (10, 6, (80, 144, 76)), (13, 9, (58, 112, 60))):
        reeds.rect(x, top, x + 2, 24, colour)
        reeds.rect(x, top, x + 1, top + 4, (140, 100, 60))
    reeds.save("water-reeds.png")
    # A drop of the splashes and the spray: white (the particles take the water's colour), a lighter spot.
    drop = Picture(16, 16)
    drop.circle(8, 8, 6.5, (214, 226, 238))
    drop.circle(7, 7, 5, (255, 255, 255))
    drop.save("drop.png")


def particles():
    """The effects' particles, white (each system gives its colour): a soft flake of snow and puffs, and a
    four-pointed spark of the coins and the grind."""
    flake = Picture(16, 16)
    flake.circle(8, 8, 7, (236, 242, 250, 90))
    flake.circle(8, 8, 5, (248, 250, 255, 190))
    flake.circle(8, 8, 3, (255, 255, 255))
    flake.save("flake.png")
    spark = Picture(16, 16)
    spark.polygon([(8, 0), (9.5, 6.5), (16, 8), (9.5, 9.5), (8, 16), (6.5, 9.5), (0, 8), (6.5, 6.5)], (255, 250, 220))
    spark.circle(8, 8, 2.5, (255, 255, 255))
    spark.save("spark.png")


def zen_garden():
    """The second view's garden at the title's left: a cairn of flat stones, a pine bent low with flat layers of
    needles, a still pool laid into the ground (its top edge on the surface) and the soft lights that hover over it."""
    cairn = Picture(32, 48)
    for top, half, colour in [(34, 13, (120, 116, 128)), (24, 10, (142, 136, 150)), (15, 8, (126, 120, 136)),
                              (7, 5, (150, 146, 158))]:
        cairn.polygon([(16 - half, top + 14 if top == 34 else top + 10), (16 - half + 2, top), (16 + half - 2, top),
                       (16 + half, top + 14 if top == 34 else top + 10)], colour)
        cairn.polygon([(16, top), (16 + half - 2, top), (16 + half, top + 14 if top == 34 else top + 10),
                       (16, top + 14 if top == 34 else top + 10)], shade(colour, 0.82))
    cairn.save("zen-cairn.png")
    pine = Picture(64, 48)
    pine.polygon([(30, 48), (35, 48), (33, 34), (40, 24), (37, 22), (30, 32)], (96, 66, 48))
    pine.polygon([(33, 48), (35, 48), (33, 34), (40, 24), (38, 23), (32, 33)], (76, 52, 38))
    for cx, cy, half, colour in [(44, 20, 17, (52, 108, 84)), (24, 30, 13, (44, 96, 74)), (40, 10, 11, (60, 120, 92))]:
        pine.polygon([(cx - half, cy + 5), (cx - half + 4, cy), (cx + half - 4, cy), (cx + half, cy + 5)], colour)
        pine.polygon([(cx - half, cy + 5), (cx + half, cy + 5), (cx + half - 2, cy + 7), (cx - half + 2, cy + 7)],
                     shade(colour, 0.78))
    pine.save("zen-pine.png")
    pool = Picture(64, 8)
    pool.polygon([(0, 0), (64, 0), (56, 7), (8, 7)], (86, 120, 168))
    pool.rect(6, 1, 58, 2, (150, 184, 222))
    pool.rect(18, 4, 46, 5, (112, 148, 196))
    pool.save("zen-pool.png")
    light = Picture(8, 8)
    light.circle(4, 4, 3.8, (255, 236, 170, 120))
    light.circle(4, 4, 2.2, (255, 248, 214))
    light.save("zen-light.png")


if __name__ == "__main__":
    sky()
    mountains("backdrop-mountains-far.png", (96, 110, 150), False)
    mountains("backdrop-mountains-near.png", (70, 84, 118), True)
    rider()
    rider_parts()
    board()
    items()
    power_ups()
    rail()
    rail_lamp()
    gap_marker()
    chain_link()
    crate()
    pennant()
    streamer()
    wire_bunting()
    sunflower()
    flyer()
    scenery()
    decoration_palette()
    cloth_shade()
    terrain("terrain-snow", (246, 250, 255), (200, 214, 232))
    terrain("terrain-desert", (240, 214, 150), (206, 160, 96))
    terrain("terrain-forest", (120, 180, 90), (110, 84, 60))
    terrain_ground("terrain-snow", (246, 250, 255), (200, 214, 232), (150, 168, 200))
    silhouette_shade()
    interface()
    hud()
    menu_icons()
    service_icons()
    creatures()
    water()
    particles()
    zen_garden()
