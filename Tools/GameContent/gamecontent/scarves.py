"""The riders' scarves (Game/Player): each character wears a scarf at its neck, a quad of the world's sprite batch,
whose turn lags behind the rider's as it rides the slopes and flips. One sprite follower on the player turns both:
the first character's scarf always, the second's only while that character is the one shown."""
from .creatures import SHEET_CELL, mesh_sprite
from .document import colour, ref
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


def add_scarves(level):
    """A scarf on each character's head and the follower turning them toward the player's turn (written after the
    scene, so that the objects before keep their ids)."""
    scene = level.scene
    followers, sprites = [], []
    for character in components_of(scene, "Character"):
        owner = scene.fields_of(character)["m_GameObject"]["pathID"]
        root = next(o["id"] for o in scene.objects if o["class"] == "Transform" and
                    o["fields"]["m_GameObject"]["pathID"] == owner)
        # The follower sets up the scarf's quad when it starts.
        scarf = scene.game_object("Scarf", [mesh_sprite(
            SCARF_SIZE, SCARF_SIZE, SCARF_ORIGINS[len(followers)], SHEET_CELL, setupOnAwake=0, followFrame=0,
            offset={"x": SCARF_OFFSET[0], "y": SCARF_OFFSET[1], "z": SCARF_OFFSET[2]}, color=colour(1, 1, 1))],
            position=SCARF_AT_NECK, parent=child_named(scene, root, "Head"))
        followers.append(scarf["transform"])
        sprites.append(scarf["components"][0])
    scene.game_object("Scarves", [("Script:SpriteFollower", {
        "sprites": [ref(s) for s in sprites], "rotationRate": SCARF_TURN_RATE, "secondaryRotationRate": SCARF_TURN_RATE,
        "follower": ref(followers[0]), "secondaryFollower": ref(followers[1]),
        "target": ref(level.player["transform"])})], parent=level.player["transform"])
