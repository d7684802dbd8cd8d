"""The sky masks of the backdrop's rows (Game/World's backdrop): a depth-only mesh on each row's tile over the part
of its picture that is clear, drawn just before the row and pulled in front of it by its pass's depth offset, so
that the row's sprite fails the depth test there and shades only where its picture may show (the rows' sprites
cover most of the view, and their pictures are mostly sky). A mask hides what is drawn after it beyond its row:
the stars and the lightning bolt behind the rows are drawn before them (world.MOUNTAIN_LAYERS' orders)."""
import os
import struct
import zlib

from .document import CONTENT, ref

SHADER = "Shaders/Game/BackdropSkyMask.json"
# How many texels an edge of a mask may pass above the clear depth: the more, the fewer edges, the less sky masked.
SLACK = 3


def read_alpha(path):
    """The alpha of a picture as Tools/ArtGenerator writes it (8-bit RGBA, rows unfiltered): its width, height and
    rows of alpha values, top row first."""
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    at, packed = 8, b""
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        at += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour_type, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert (depth, colour_type, interlace) == (8, 6, 0), path + ": an 8-bit RGBA picture, not interlaced"
        elif kind == b"IDAT":
            packed += body
    raw, stride = zlib.decompress(packed), 1 + width * 4
    assert all(raw[y * stride] == 0 for y in range(height)), path + ": rows unfiltered"
    return width, height, [raw[y * stride + 4:(y + 1) * stride:4] for y in range(height)]


def clear_depths(width, height, rows):
    """How deep the picture is clear from its top at each column boundary, less a texel: the shallower of the two
    columns beside it (the row's copies sit side by side, so the first boundary is the last's too)."""
    tops = [next((y for y in range(height) if rows[y][x] != 0), height) for x in range(width)]
    return [max(0, min(tops[x - 1], tops[x % width]) - 1) for x in range(width + 1)]


def mask_outline(depths):
    """Few straight edges along the clear depths, as (boundary, depth) corners: each edge ends a texel above the
    depth at its far boundary, which lets it run along a stepped slope, and runs as far as it stays no deeper than
    the depths at the boundaries it passes (the mask then covers no pixel whose centre is a texel from one that is
    not clear) and no more than SLACK above them."""
    corners = [(0, max(0, depths[0] - 1))]
    while corners[-1][0] < len(depths) - 1:
        start, depth = corners[-1]
        end = (start + 1, max(0, min(depth, depths[start + 1] - 1)))
        for candidate in range(start + 2, len(depths)):
            target = max(0, depths[candidate] - 1)
            slope = (target - depth) / (candidate - start)
            line = [depth + slope * (x - start) for x in range(start + 1, candidate)]
            if any(y > depths[x] or y < depths[x] - SLACK for x, y in zip(range(start + 1, candidate), line)):
                break
            end = (candidate, target)
        corners.append(end)
    return corners


def mask_geometry(picture, pixels_per_unit, pivot):
    """The mask's mesh in the sprite's own units: a band from the picture's top down to each edge of the outline."""
    width, height, rows = read_alpha(os.path.join(CONTENT, "Game", "Textures", picture + ".png"))
    left, top = -width * pivot[0], height * (1 - pivot[1])
    positions, triangles = [], []
    corners = mask_outline(clear_depths(width, height, rows))
    for (x0, d0), (x1, d1) in zip(corners, corners[1:]):
        if d0 == 0 and d1 == 0:
            continue
        first = len(positions) // 3
        for x, y in ((x0, top - d0), (x1, top - d1), (x1, top), (x0, top)):
            positions += [(left + x) / pixels_per_unit, y / pixels_per_unit, 0]
        triangles += [first, first + 1, first + 2, first, first + 2, first + 3]
    return {"positions": positions, "triangles": triangles}


def add_sky_masks(level):
    """A mask under each backdrop row's tile, in the row's sorting order (written after the scene, so that the objects
    before keep their ids); its shader's queue draws it just before the rows' sprites."""
    scene = level.scene
    shader = scene.add("Shader", None, shader=SHADER)
    material = scene.add("Material", {"m_Name": "Backdrop Sky Mask", "m_Shader": ref(shader)})
    for picture, order, tile in level.backdrop_tiles:
        pixels_per_unit, pivot = level.art.frames[picture]
        mesh = scene.add("Mesh", {"m_Name": picture + " sky mask"},
                         geometry=mask_geometry(picture, pixels_per_unit, pivot))
        scene.game_object(picture + " Sky Mask", [("MeshFilter", {"m_Mesh": ref(mesh)}),
                                                  ("MeshRenderer", {"m_Materials": [ref(material)],
                                                                    "m_SortingOrder": order})],
                          parent=tile)
