"""The riders' scarves (Game/Player): each character wears a scarf at its neck, a quad of the scarves' sprite batch,
whose turn lags behind the rider's as it rides the slopes and flips. One sprite follower on the player turns both:
the first character's scarf always, the second's only while that character is the one shown."""
from .creatures import SHEET_CELL, mesh_sprite
from .document import LitLooks, colour, ref
from .features import components_of
from .rigs import child_named

# Each character's scarf cell on the world sheet (Tools/ArtGenerator), by the characters' order.
SCARF_ORIGINS = [(0.25, 0.25), (0.375, 0.25)]
# The cell drawn one and a half units square, so that the tail reaches out past the back of the head; its knot, a
# third of the quad right of its centre, sits at the neck (the head's pivot), a little behind it.
SCARF_SIZE = 1.5
SCARF_OFFSET = (-0.5, 0, 0)
SCARF_AT_NECK = (-0.06, 0.04, 0)
# How fast each scarf turns toward the rider's turn (per second): it trails a flip by about a quarter second.
SCARF_TURN_RATE = 4.0
# The scarves are drawn among the rider's parts (Tools/GameContent/gamecontent/player.py): with the body, over the
# board and the back limbs, under the head and the front limbs.
SCARF_ORDER = 5


def add_scarf_batch(scene):
    """The scarves' own batch of the registry: the world sheet lit as the rider's parts are, its renderer placed
    with the scarves' sorting order (the batch draws through the renderer its object carries). Its index."""
    sheet = next(o["id"] for o in scene.objects if o["class"] == "Texture2D" and o["fields"]["m_Name"] == "world-sheet")
    shader = next(o["id"] for o in scene.objects
                  if o["class"] == "Shader" and o.get("shader") == LitLooks.SHADERS["lit sprite"])
    # A mesh renderer sets no sprite flip or renderer colour of its own: the material holds them unchanged.
    material = scene.add("Material", {"m_Name": "Scarves", "m_Shader": ref(shader), "m_SavedProperties": {
        "m_TexEnvs": [{"first": "_MainTex", "second": {"m_Texture": ref(sheet), "m_Scale": {"x": 1, "y": 1},
                                                        "m_Offset": {"x": 0, "y": 0}}}],
        "m_Colors": [{"first": name, "second": colour(1, 1, 1)} for name in ("_Color", "_RendererColor", "_Flip")]}})
    batch = scene.game_object("Scarf Sprite Batch", [
        ("MeshFilter", {}), ("MeshRenderer", {"m_Materials": [ref(material)], "m_SortingOrder": SCARF_ORDER}),
        ("Script:SpriteBatch", {"material": ref(material), "blockSize": 2, "autoUpdateBounds": 1})])
    batches = scene.fields_of(components_of(scene, "SpriteBatchRegistry")[0])["batches"]
    batches.append(ref(batch["components"][2]))
    return len(batches) - 1


def add_scarves(level):
    """A scarf on each character's head and the follower turning them toward the player's turn (written after the
    scene, so that the objects before keep their ids)."""
    scene = level.scene
    batch_index = add_scarf_batch(scene)
    followers, sprites = [], []
    for character in components_of(scene, "Character"):
        owner = scene.fields_of(character)["m_GameObject"]["pathID"]
        root = next(o["id"] for o in scene.objects if o["class"] == "Transform" and
                    o["fields"]["m_GameObject"]["pathID"] == owner)
        # The follower sets up the scarf's quad when it starts.
        scarf = scene.game_object("Scarf", [mesh_sprite(
            SCARF_SIZE, SCARF_SIZE, SCARF_ORIGINS[len(followers)], SHEET_CELL, batchIndex=batch_index, setupOnAwake=0, followFrame=0,
            offset={"x": SCARF_OFFSET[0], "y": SCARF_OFFSET[1], "z": SCARF_OFFSET[2]}, color=colour(1, 1, 1))],
            position=SCARF_AT_NECK, parent=child_named(scene, root, "Head"))
        followers.append(scarf["transform"])
        sprites.append(scarf["components"][0])
    scene.game_object("Scarves", [("Script:SpriteFollower", {
        "sprites": [ref(s) for s in sprites], "rotationRate": SCARF_TURN_RATE, "secondaryRotationRate": SCARF_TURN_RATE,
        "follower": ref(followers[0]), "secondaryFollower": ref(followers[1]),
        "target": ref(level.player["transform"])})], parent=level.player["transform"])
