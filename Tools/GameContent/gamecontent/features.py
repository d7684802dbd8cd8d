"""The terrain's features (Game/World): the chasm stretch, a gap in the ground between a run-up and a landing, with
the furniture the item spawner places at every gap (a marker post at each edge, whose lantern glows at night, and
the trigger that lies at the gap's bottom)."""
from .document import ref, vec

# The gap bottom's tag ("Gap" of the tag manager's project tags, Content/globalgamemanagers.json).
GAP_TAG = 20004
# The trigger's top lies this far under the lower edge of the gap: the rider is well inside the chasm when it
# meets it, and the pit's floor (50 under the edge, the strips' depth) lies under the trigger's top.
GAP_BOTTOM_DROP = 10
# The spawner stretches the gap object to 50 units high about its position.
GAP_OBJECT_HEIGHT = 50

SPRITES = [("gap-marker", 16, (0.5, 0)), ("gap-lantern-glow", 16, (0.5, 0.5))]

NOT_PLACED = {
    "GrindPoint": "added at run time to each grind rail that the placed rail anchors hang (the rail's surface)",
    "RailPiece": "added at run time to the pieces of each grind rail that the placed rail anchors hang",
}


def still(offset=(0, 0)):
    return {"randomize": 0, "value": vec(*offset), "length": vec(0, 0)}


def add_gap_marker(scene, sprite, name):
    """A marker post at a gap's edge; the glow of its lantern is a time-window object (lit at night)."""
    marker = scene.game_object(name, [("Script:ItemObject", {"poolSize": 3, "spawnOffset": still(),
                                                             "width": 1, "lead": 4})], active=False)
    scene.game_object("Post", [sprite("gap-marker", 3)], parent=marker["transform"])
    scene.game_object("Lantern Glow", [sprite("gap-lantern-glow", 4), ("Script:TimeWindowObject", {})],
                      position=(0, 2.6, 0), parent=marker["transform"])
    return marker["components"][0]


def add_gap_bottom(scene):
    """The trigger stretched over every gap under its edges: the rider falling into the gap meets it."""
    bottom = scene.game_object("Gap Bottom", [
        ("Script:ItemObject", {"poolSize": 2, "spawnOffset": still((0, -GAP_BOTTOM_DROP - GAP_OBJECT_HEIGHT / 2)),
                               "width": 1, "lead": 4}),
        ("BoxCollider2D", {"m_IsTrigger": True, "m_Size": {"x": 1, "y": 1}})], tag=GAP_TAG, active=False)
    return bottom["components"][0]


def add_chasm(scene):
    """The chasm stretch: a run-up down to the edge, a gap whose far side stands a little higher (a rider who does
    not jump falls into it), and a landing slope."""
    return scene.asset("ZoneSettings", "Chasm", {"zoneEnabled": 1, "length": 80, "entries": [
        {"sizeX": 30, "sizeY": -7, "easeKind": 10},
        {"sizeX": 16, "sizeY": 2, "easeKind": 10, "gap": 1},
        {"sizeX": 34, "sizeY": -8, "easeKind": 10}]})


def add_features(level):
    """The chasm stretch (level.chasm, which the generation settings lay after each coin stretch) and the gap
    furniture the item spawner places (level.gap_furniture, its fields)."""
    scene = level.scene
    level.chasm = add_chasm(scene)
    level.gap_furniture = {
        "gapEdgeStartItem": ref(add_gap_marker(scene, level.sprite, "Gap Edge Start")),
        "gapEdgeEndItem": ref(add_gap_marker(scene, level.sprite, "Gap Edge End")),
        "gapObject": ref(add_gap_bottom(scene))}
