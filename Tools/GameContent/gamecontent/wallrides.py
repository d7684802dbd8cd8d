"""The wall-ride surfaces (Game/World's polygon mesh objects, Game/Player's wall riding): ice slabs the item spawner
hangs in the air over the slope now and then. A rider jumping into one and holding on rides it, pushed upward along
it, scored as it goes and once it has ridden far enough; let go after a few units on it, the rider jumps off it.
Each piece of a slab fills its collider's outline with its mesh, bent to follow the ground under it, so that the
pieces of a slab draw one band along the slope: a see-through sheet of ice that fills in while the rider is on it
(the rider's ground probe value)."""
from .document import colour, linear_curve, ref, rng
from .features import still

NOT_PLACED = {}

# The layer of the slabs ("Wall Ride", which the content writer adds to the game's tag manager): the player's ground
# probe looks for colliders on it, and it meets no other layer in 2D physics, so that the slabs' triggers touch
# neither the rider's body nor anything else.
WALL_RIDE_LAYER = 15
# A slab is a chain of pieces, each set at the ground under its own left end: the spawner places a piece at every
# fourth point of its item points (1.5 apart) along a run of them, and each piece links with the pieces before it into
# one stretch that follows the slope. A piece starts this high over the ground under its left end, this tall, this
# long (a little more than the step, so that neighbours overlap), and falls a little to the right (an eighth of a unit
# for each unit on), as the slope does.
WALL_LIFT, WALL_HEIGHT, WALL_LENGTH, WALL_FALL = 2.0, 5.0, 6.4, 0.12
PIECE_STEP_POINTS, PIECES = 4, 8
# The slab's colour (the rider's sprays take it while riding the slab), and how much of it covers what lies behind
# the sheet: while no slab is under the rider, and while the rider rides one. A piece shows only when placed while
# the rider has a boost.
FACE_COLOUR = (0.56, 0.8, 0.9)
IDLE_COVER, TOUCHED_COVER = 0.3, 0.75
# Set just behind the rider (whose depth is 0; the camera looks toward greater depths).
WALL_DEPTH = 0.5
# The statistics (stat kinds) the slabs count: every slab left after a ride (59, the saved value that the menus read
# and that keeps wall riding on for the player once above 0), and the distance ridden on them (a run statistic).
WALLS_RIDDEN_STAT = 59
WALL_DISTANCE_STAT = 84
# Score events: the time on a slab (scored on entry and again every two units on), a long ride on one wall, and the
# first jump off each slab.
WALL_TRICKS = [("Wall", "Play_Grind", 0, "Score Wall", 10), ("Wall Ride", "Play_Trick", 0, "Score Wall Ride", 100),
               ("Wall Jump", "Play_Trick", 0, "Score Wall Jump", 150)]


# The board's push along a slab (37 up at most): twice gravity as a ride starts, a little less than gravity once the
# rider has gone the push's distance (27) on walls, so that the rider climbs the slab, then glides along it; it fades
# out over the fade's distance (100) ridden on walls since the ground was last touched. The jump off a slab grows from
# 0.6 of its impulse to its whole after the jump's full distance (15).
PUSH_CURVE, FADE_CURVE, JUMP_CURVE = linear_curve(0.5, 0.25), linear_curve(1, 0), linear_curve(0.6, 1)


def outline(lift, height, fall=WALL_FALL):
    """A piece's band between lift and lift + height over its left end, falling to the right: four points
    anticlockwise from the bottom left."""
    drop = WALL_LENGTH * fall
    return [(0, lift), (WALL_LENGTH, lift - drop), (WALL_LENGTH, lift - drop + height), (0, lift + height)]


def points(corners):
    return [{"x": x, "y": y} for x, y in corners]


def band_mesh(scene, name, corners):
    """A flat mesh of the band's four corners (two triangles)."""
    positions = [value for x, y in corners for value in (x, y, 0)]
    return scene.add("Mesh", {"m_Name": name}, geometry={"positions": positions, "triangles": [0, 2, 1, 0, 3, 2]})


def sheet_material(scene):
    """The slabs' material: the "Game/Wall Ride" shader, which blends the two covers by the ground probe value."""
    return scene.add("Material", {"m_Name": "Wall Ride", "m_Shader": ref("wall ride"), "m_SavedProperties": {
        "m_Colors": [{"first": "_Color", "second": colour(*FACE_COLOUR, IDLE_COVER)},
                     {"first": "_TouchedColor", "second": colour(*FACE_COLOUR, TOUCHED_COVER)}]}})


def add_wall_layer(managers):
    """The "Wall Ride" layer in the tag manager, meeting no layer in 2D physics."""
    tags = next(o for o in managers["objects"] if o["class"] == "TagManager")["fields"]["layers"]
    tags.extend([""] * (WALL_RIDE_LAYER + 1 - len(tags)))
    tags[WALL_RIDE_LAYER] = "Wall Ride"
    matrix = next(o for o in managers["objects"] if o["class"] == "Physics2DSettings")["fields"]["m_LayerCollisionMatrix"]
    for layer in range(len(matrix)):
        matrix[layer] = 0 if layer == WALL_RIDE_LAYER else matrix[layer] & ~(1 << WALL_RIDE_LAYER)


def add_wall_rides(level):
    """The slab's piece with its score events and the item group that hangs slabs in every zone (level.items); the
    board's events of a wall ride and a wall jump wait in level.wall_events."""
    scene = level.scene
    wall, ride, jump = [scene.asset("ScoreEvent", name, {"id": name, "eventName": sound, "mode": mode,
                                                         "labelKey": key, "points": points})
                        for name, sound, mode, key, points in WALL_TRICKS]
    face = outline(WALL_LIFT, WALL_HEIGHT)
    piece = scene.game_object("Wall Ride", [
        ("Script:ItemObject", {"poolSize": PIECES + 2, "spawnOffset": still((0, 0, WALL_DEPTH)),
                               "width": WALL_LENGTH,
                               "centerOffset": WALL_LENGTH / 2, "lead": 8}),
        # The mesh the slab fills from its outline; its bounds give the slab's edges from the first enable on.
        ("MeshFilter", {"m_Mesh": ref(band_mesh(scene, "wall-ride", face))}),
        ("MeshRenderer", {"m_Materials": [ref(sheet_material(scene))]}),
        ("PolygonCollider2D", {"m_IsTrigger": True, "m_Points": {"m_Paths": [points(face)]}}),
        # The band drawn as high over the ground at every corner as the outline is over its left end: the
        # neighbouring pieces' edges meet along the slope instead of stepping.
        ("Script:TerrainConformMesh", {"sourceMesh": ref(band_mesh(scene, "wall-ride-band",
                                                                   outline(WALL_LIFT, WALL_HEIGHT, fall=0))),
                                       "conformEveryFrame": 1, "segmentPerVertex": 1}),
        ("Script:PolygonMeshObject", {
            "linkable": 1, "autoHide": 1, "linkDistance": 15, "scoreEvent": ref(wall), "stepDistance": 2,
            "finishStat": {"scope": 0, "kind": WALLS_RIDDEN_STAT},
            "distanceStat": {"scope": 0, "kind": WALL_DISTANCE_STAT},
            "color": {"r": FACE_COLOUR[0], "g": FACE_COLOUR[1], "b": FACE_COLOUR[2], "a": 1}})],
        layer=WALL_RIDE_LAYER, active=False)
    level.items["Wall Rides"] = scene.asset("Item", "Wall Rides", {"entries": [{
            "name": "Wall Rides", "options": [{"prefab": ref(piece["gameObject"]), "probability": 1}],
            "spacing": rng(True, 100, 30), "runLength": rng(False, PIECES - 1, 0),
            "interval": rng(False, PIECE_STEP_POINTS - 1, 0), "runIgnoresChance": 1, "breakRunWhenBlocked": 1,
            "maxSlope": 30, "clearance": 8, "minDistance": 120,
            "chanceByBiomeWeight": linear_curve(1, 1)}]})
    level.groups_in_every_zone.append("Wall Rides")
    level.wall_events = {"wallRideEvent": ref(ride), "wallJumpEvent": ref(jump)}

