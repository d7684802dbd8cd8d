"""The course's mesh props (Game/World): fallen logs lying among the scenery, each a flat-shaded mesh bent over the
terrain under it as it goes, and its silhouette laid on the terrain's lip."""
import math

from .document import LitLooks, colour, ref, vec
from .world import BIOMES, PIECE_MARGIN

# The log: its length and its bands from the ground up (height of the band's top, colour): the bark's shaded
# underside, the bark, and the snow lying on it; columns enough that it bends with the ground.
LOG_LENGTH = 4.0
LOG_COLUMNS = 16
LOG_BANDS = [(0.16, (92, 62, 40)), (0.4, (128, 88, 54)), (0.52, (240, 244, 250))]
# Its cut end at the right: the pale wood inside a ring of bark, drawn just before the body.
LOG_END = {"centre": (1.9, 0.24), "radius": 0.24, "ring": 0.06, "sides": 8, "wood": (214, 178, 124),
           "bark": (104, 70, 44)}
# Sunk a little into the snow.
LOG_SINK = -0.08
# Drawn as the scenery's pictures are: behind the rider.
LOG_ORDER = 1
# Where logs lie in the biomes' first tiles (Tools/GameContent/gamecontent/world.py's SCENERY): (biome, x), clear of
# the tile's trees and rocks (the snowfield's and the forest's: the desert has no fallen wood).
LOG_PLACES = [(0, -20), (0, 11), (2, 4.5)]


def log_geometry():
    """The log's mesh: each band a strip of quads across the length, then the cut end's two rings of triangles."""
    positions, colours, triangles = [], [], []

    def vertex(x, y, z, rgb):
        positions.extend([x, y, z])
        colours.extend([c / 255 for c in rgb] + [1])
        return len(positions) // 3 - 1

    bottom = 0.0
    for top, rgb in LOG_BANDS:
        first = len(positions) // 3
        for column in range(LOG_COLUMNS + 1):
            x = -LOG_LENGTH / 2 + LOG_LENGTH * column / LOG_COLUMNS
            vertex(x, bottom, 0, rgb)
            vertex(x, top, 0, rgb)
        for column in range(LOG_COLUMNS):
            low, high = first + 2 * column, first + 2 * column + 1
            triangles.extend([low, high, high + 2, low, high + 2, low + 2])
        bottom = top
    cx, cy = LOG_END["centre"]
    for radius, rgb, z in [(LOG_END["radius"], LOG_END["bark"], -0.01),
                           (LOG_END["radius"] - LOG_END["ring"], LOG_END["wood"], -0.02)]:
        centre = vertex(cx, cy, z, rgb)
        rim = [vertex(cx + radius * math.cos(2 * math.pi * i / LOG_END["sides"]),
                      cy + radius * math.sin(2 * math.pi * i / LOG_END["sides"]), z, rgb)
               for i in range(LOG_END["sides"])]
        for i in range(LOG_END["sides"]):
            triangles.extend([centre, rim[(i + 1) % LOG_END["sides"]], rim[i]])
    return {"positions": [round(v, 4) for v in positions], "colors": [round(v, 4) for v in colours],
            "triangles": triangles}


def add_course_props(level):
    """The log's mesh and lit material, and in each of LOG_PLACES a log piece of the biome's first scenery tile,
    shown while it overlaps the view, bent over the terrain every frame and casting its silhouette (written after
    the scene, so that the objects before keep their ids)."""
    scene = level.scene
    mesh = scene.add("Mesh", {"m_Name": "fallen-log"}, geometry=log_geometry())
    shader = next(o["id"] for o in scene.objects
                  if o["class"] == "Shader" and o.get("shader") == LitLooks.SHADERS["lit sprite"])
    # A mesh renderer sets no sprite flip or renderer colour of its own: the material holds them unchanged.
    material = scene.add("Material", {"m_Name": "Fallen Log", "m_Shader": ref(shader), "m_SavedProperties": {
        "m_Colors": [{"first": name, "second": colour(1, 1, 1)} for name in ("_Color", "_RendererColor", "_Flip")]}})
    for biome, x in LOG_PLACES:
        owner = next(o for o in scene.objects if o["class"] == "GameObject" and
                     o["fields"]["m_Name"] == BIOMES[biome][0] + " Scenery")
        tile = next(o for o in scene.objects
                    if o["class"] == "Transform" and o["fields"]["m_GameObject"]["pathID"] == owner["id"])
        section = scene.fields_of(next(c["component"]["pathID"] for c in owner["fields"]["m_Component"][1:]))
        piece = scene.game_object("Fallen Log", [
            ("MeshFilter", {"m_Mesh": ref(mesh)}),
            ("MeshRenderer", {"m_Materials": [ref(material)], "m_SortingOrder": LOG_ORDER}),
            ("Script:SceneryPiece", {"width": LOG_LENGTH + 2 * PIECE_MARGIN}),
            ("Script:TerrainConformMesh", {"sourceMesh": ref(mesh), "conformEveryFrame": 1, "segmentPerVertex": 1,
                                           "vertexOffset": vec(0, LOG_SINK)}),
            ("Script:ObjectSilhouette", {"mesh": ref(mesh)})],
            position=(x, 0, 0), parent=tile["id"])
        section["pieces"].append(ref(piece["components"][2]))
