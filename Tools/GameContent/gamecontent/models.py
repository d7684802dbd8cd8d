"""The creatures' flat-shaded mesh models (Game/Creatures): the finch drawn as a mesh whose vertex colours are
paint-by-number keys, recoloured on each flight by one of its type's palettes."""
from .creatures import fading
from .document import LitLooks, colour, ref
from .features import components_of

# The finch seen from the side, facing right, as polygons over a 16-pixel square (y down, as Tools/ArtGenerator
# draws its pictures), each with its key colour; drawn in this order, so that later parts lie over earlier ones.
FINCH_PIXELS = 11
FINCH_PARTS = [
    ("body", [(2, 7), (5, 5), (11, 5), (14, 8), (11, 12), (5, 12)], (255, 0, 0)),
    ("belly", [(5, 9), (11, 9), (11, 12), (5, 12)], (0, 255, 0)),
    ("wing", [(5, 6), (10, 2), (11, 6)], (0, 0, 255)),
    ("tail", [(0, 6), (3, 7), (3, 9), (0, 10)], (255, 255, 0)),
    ("beak", [(14, 7), (16, 8), (14, 9)], (255, 0, 255)),
    ("eye", [(11, 6), (13, 6), (13, 8), (11, 8)], (0, 255, 255)),
]
# The palettes by name: each part's colour, and the wing line's colour (the lighter end of its fade).
FINCH_PALETTES = {
    "Slate Finch": ({"body": (88, 104, 150), "belly": (236, 226, 210), "wing": (66, 78, 112), "tail": (75, 88, 128),
                     "beak": (250, 176, 60), "eye": (30, 30, 40)}, (0.36, 0.4, 0.5)),
    "Rose Finch": ({"body": (170, 84, 96), "belly": (246, 214, 200), "wing": (124, 58, 70), "tail": (146, 70, 82),
                    "beak": (236, 200, 90), "eye": (30, 30, 40)}, (0.62, 0.36, 0.4)),
}
# A vertex whose colour no key matches: plain grey (none should be).
UNKEYED = (128, 128, 128)


def colour32(rgb, alpha=255):
    """A 32-bit colour as the managed field stores it: r in the lowest byte."""
    return {"rgba": rgb[0] | rgb[1] << 8 | rgb[2] << 16 | alpha << 24}


def finch_geometry():
    """The finch's mesh: each part a fan of triangles over its polygon, in key colours, around the picture's middle."""
    positions, colours, triangles = [], [], []
    for _, corners, key in FINCH_PARTS:
        first = len(positions) // 3
        for x, y in corners:
            positions.extend([round((x - 8) / FINCH_PIXELS, 4), round((8 - y) / FINCH_PIXELS, 4), 0])
            colours.extend([round(c / 255, 4) for c in key] + [1])
        for i in range(1, len(corners) - 1):
            triangles.extend([first, first + i + 1, first + i])
    return {"positions": positions, "colors": colours, "triangles": triangles}


def palette_fields(name):
    parts, _ = FINCH_PALETTES[name]
    keys = {part: key for part, _, key in FINCH_PARTS}
    return {"defaultColor": colour32(UNKEYED),
            "entries": [{"key": colour32(keys[part]), "color": colour32(rgb)} for part, rgb in parts.items()]}


def add_finch_model(level):
    """The finch's keyed mesh on the bird's picture in place of its sprite, its palette component (which the bird
    recolours through), and the palettes of the bird's type (written after the scene, so that the objects before
    keep their ids)."""
    scene = level.scene
    mesh = scene.add("Mesh", {"m_Name": "finch"}, geometry=finch_geometry())
    shader = next(o["id"] for o in scene.objects
                  if o["class"] == "Shader" and o.get("shader") == LitLooks.SHADERS["lit sprite"])
    # A mesh renderer sets no sprite flip or renderer colour of its own: the material holds them unchanged.
    material = scene.add("Material", {"m_Name": "Finch", "m_Shader": ref(shader), "m_SavedProperties": {
        "m_Colors": [{"first": name, "second": colour(1, 1, 1)} for name in ("_Color", "_RendererColor", "_Flip")]}})
    flight = scene.fields_of(components_of(scene, "BirdFlight")[0])
    lag = scene.fields_of(flight["animator"]["pathID"])["m_GameObject"]["pathID"]
    lag_transform = next(o["id"] for o in scene.objects
                         if o["class"] == "Transform" and o["fields"]["m_GameObject"]["pathID"] == lag)
    picture = next(o for o in scene.objects if o["class"] == "Transform" and
                   o["fields"].get("m_Father", {}).get("pathID") == lag_transform)["fields"]["m_GameObject"]["pathID"]
    owner = scene.fields_of(picture)
    sprite = next(o for o in scene.objects
                  if o["class"] == "SpriteRenderer" and o["fields"]["m_GameObject"]["pathID"] == picture)
    order = sprite["fields"]["m_SortingOrder"]
    # The sprite's place becomes the mesh filter's.
    sprite["class"], sprite["fields"] = "MeshFilter", {"m_GameObject": ref(picture), "m_Mesh": ref(mesh)}
    palette_id = scene.attach({"gameObject": picture}, [
        ("MeshRenderer", {"m_Materials": [ref(material)], "m_SortingOrder": order}),
        # The entry names the filter as the palette's set-up step would.
        ("Script:MeshPalette", {"entries": [{"name": "finch", "sourceMesh": ref(mesh), "meshFilter": ref(sprite["id"])}]})])[1]
    flight["meshPalette"] = ref(palette_id)
    bird_type = scene.fields_of(flight["types"][0]["pathID"])
    slate = scene.fields_of(bird_type["palettes"][0]["pathID"])
    slate.update(palette_fields("Slate Finch"))
    rose = scene.asset("BirdPalette", "Rose Finch", dict(palette_fields("Rose Finch"),
                                                          trailGradient=fading(FINCH_PALETTES["Rose Finch"][1])))
    bird_type["palettes"].append(ref(rose))
    assert owner["m_Name"] == "Picture"
