"""The world's decorations (Game/World, Game/Presentation): snow drifts heaped against the perch posts, the trees'
sway in the wind and the backdrop's far row left out on the slowest devices; and why the world's bases and
keyword assets are left out of the scenes."""
from .document import DEFAULT_RESOURCES, SPRITE_SHADER, colour, ref, vec

# The drifts take one colour of the decoration palette: its middle pixel, a snow a little greyer than the ground's
# cap, so that a drift reads against the slope it lies on.
DRIFT_UV = (0.4, 0.5)
# A drift's height (its reach grows with it): to the post's left it rises over half its reach, to the right it
# falls away down the slope over its whole reach.
DRIFT_SIZE = {"min": 0.5, "max": 0.9}
DRIFT_LEFT, DRIFT_RIGHT = 0.5, 1.0
# Drawn just behind the post's picture (sorting order 2), in front of the terrain; a sorting order setter keeps the
# drift's renderer at it.
DRIFT_ORDER = 1
# The trees lean with the lighting's wind (0.3 in snow, 0.6 in a storm, none under a clear sky): at a wind of 1
# this many degrees either side of upright, swinging at this rate.
TREE_SWAY = {"speed": 1.2, "scale": 1, "amplitude": 12}
# The backdrop's row that the quality tier hides on the devices whose profile turns optional objects off.
OPTIONAL_BACKDROP_ROW = "backdrop-mountains-far-band"

_DESIGNER = ("a small component designers attach to scenery, creatures or interface elements; its Part names no "
             "object of the game's scenes to carry it and no code calls it")
NOT_PLACED = {
    "TerrainObject": "a base class: the reward crates derive from it and are placed instead",
    "ShaderKeywordSet": "a data asset naming a shader keyword, which no Part of the game reads",
    **{name: _DESIGNER for name in ["FlashMeshAssigner", "OcclusionFader", "PropertyBlockTint",
                                    "GradientFlicker", "GradientFlickerEnabler"]},
}


def _object_named(scene, name):
    return next(o for o in scene.objects if o["class"] == "GameObject" and o["fields"]["m_Name"] == name)


def _transform_of(scene, game_object):
    return next(o for o in scene.objects
                if o["class"] == "Transform" and o["fields"]["m_GameObject"]["pathID"] == game_object["id"])


def _child_named(scene, parent, name):
    """The game object of that name under the parent game object."""
    father = _transform_of(scene, parent)["id"]
    return next(o for o in scene.objects if o["class"] == "GameObject" and o["fields"]["m_Name"] == name
                and _transform_of(scene, o)["fields"].get("m_Father", {}).get("pathID") == father)


def _drift_piece(level):
    """The pooled drift: a mesh the piece lays on the terrain, with the palette's snow colour."""
    scene = level.scene
    palette = scene.add("Texture2D", {"m_Name": "decoration-palette", "m_TextureSettings": {
        "m_FilterMode": 0, "m_WrapU": 1, "m_WrapV": 1}}, png="Game/Textures/decoration-palette.png")
    material = scene.add("Material", {"m_Name": "Drift", "m_Shader": ref(SPRITE_SHADER, scene.file_id(DEFAULT_RESOURCES)),
                                      "m_SavedProperties": {
        "m_TexEnvs": [{"first": "_MainTex", "second": {"m_Texture": ref(palette), "m_Scale": {"x": 1, "y": 1},
                                                        "m_Offset": {"x": 0, "y": 0}}}],
        "m_Colors": [{"first": name, "second": colour(1, 1, 1)} for name in ("_Color", "_RendererColor", "_Flip")]}})
    mesh_filter, renderer = scene.next_id + 2, scene.next_id + 3
    piece = scene.game_object("Snow Drift", [
        ("MeshFilter", {}),
        ("MeshRenderer", {"m_Materials": [ref(material)], "m_SortingOrder": DRIFT_ORDER}),
        ("Script:TerrainDecorationPiece", {"uv": {"x": DRIFT_UV[0], "y": DRIFT_UV[1]}, "columns": 16,
                                           "profiles": [{}], "meshFilter": ref(mesh_filter)}),
        ("Script:SortingOrderSetter", {"renderer": ref(renderer), "order": DRIFT_ORDER})], active=False)
    assert piece["components"][:2] == [mesh_filter, renderer]
    centre = scene.game_object("Centre", [], parent=piece["transform"])
    scene.fields_of(piece["components"][2])["centerMarker"] = ref(centre["transform"])
    return piece


def add_post_drifts(level):
    """Each perch post, as the item spawner sets it on the terrain, heaps a drift against its foot."""
    scene = level.scene
    piece = _drift_piece(level)
    post = _object_named(scene, "Perch Post")
    picture = _child_named(scene, post, "Picture")
    # The spawner stands where the post's picture has its foot: on the ground the post is set over.
    scene.game_object("Foot", [("Script:TerrainDecorationSpawner", {
        "sizeRange": DRIFT_SIZE, "leftFactor": DRIFT_LEFT, "rightFactor": DRIFT_RIGHT, "offset": vec(0, 0),
        "piecePrefab": ref(piece["gameObject"])})],
        position=tuple(_transform_of(scene, picture)["fields"]["m_LocalPosition"].values()),
        parent=_transform_of(scene, post)["id"])


def add_tree_sway(level):
    """Every scenery tree sways about its foot with the wind."""
    scene = level.scene
    sprite = level.art.sprites["scenery-tree"]
    for entry in list(scene.objects):
        if entry["class"] == "SpriteRenderer" and entry["fields"]["m_Sprite"]["pathID"] == sprite:
            owner = next(o for o in scene.objects if o["id"] == entry["fields"]["m_GameObject"]["pathID"])
            scene.attach({"gameObject": owner["id"]}, [("Script:WindSway", TREE_SWAY)])


def add_optional_backdrop(level):
    """The backdrop's far row of mountains is optional: the slowest devices draw only the near row."""
    level.scene.attach(OPTIONAL_BACKDROP_ROW, [("Script:QualityOptionalObject", {})])


def add_decorations(level):
    add_post_drifts(level)
    add_tree_sway(level)
    add_optional_backdrop(level)
