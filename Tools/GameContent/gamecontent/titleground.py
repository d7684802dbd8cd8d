"""The small pieces on the flat ground under the title (Game/World, Game/Presentation): bunting placed once along
the perch wire's Bezier path by a prefab placer, a bead sliding along the wire back and forth, a streamer tied to
the top of each wire post that sways with a travelling wave, a sunflower under the wire whose jointed stem bends
its head towards the bead (a two-dimensional chain solver), and a caterpillar that crawls along whatever lies
under it (the ground, then the wire's outline), its body its own edge collider drawn as a line."""
from .creatures import WIRE_GROUND, WIRE_POSTS
from .document import SPRITE_SHADER, colour, linear_curve, ref
from .features import components_of

SPRITES = [("bunting-flag", 16, (0.5, 1)), ("wire-bead", 16, (0.5, 0.5)), ("flower-stem", 16, (0.5, 0)),
           ("flower-head", 16, (0.5, 0.5))]
# The bunting's flag tints, placed in this order along the wire, and how often the row repeats.
BUNTING_TINTS = [(0.86, 0.3, 0.28, 1), (0.96, 0.78, 0.3, 1), (0.32, 0.56, 0.82, 1)]
BUNTING_REPEATS = 3
# The bead's time from one end of the wire to the other (seconds).
BEAD_PASS = 7
# The caterpillar starts this far left of the wire's first post and crawls this fast (units a second); its body's
# outline (a gentle hump over its length), centred half its height above what it crawls on. On the "Ignore
# Raycast" layer, so that its own cast never meets its body.
CRAWLER_START = 2.5
CRAWLER_SPEED = 0.35
CRAWLER_BODY = [(-0.4, -0.08), (-0.24, 0.04), (-0.08, 0.1), (0.08, 0.1), (0.24, 0.04), (0.4, -0.08)]
CRAWLER_SIZE = (0.8, 0.24)
IGNORE_RAYCAST_LAYER = 2
# The posts' streamers: tied this far below a post's top, (length, tint); their wave (wavelength, speed, swing).
STREAMER_TIE = 0.15
STREAMERS = [(1.1, (0.86, 0.3, 0.28)), (0.9, (0.32, 0.56, 0.82))]
STREAMER_WAVE = (0.5, 4, 0.12)
POST_HEIGHT = 2
# The sunflower stands between the posts, its stem this many pieces of one stem picture's height (8 pixels at 16 a
# unit); its solver's passes a frame and the share of each turn it takes (a gentle lean).
SUNFLOWER_X = -6.5
STEM_PIECES = 3
STEM_PIECE = 0.5
SUNFLOWER_PASSES = 4
SUNFLOWER_WEIGHT = 0.3

NOT_PLACED = {
    "BezierCurve": "a designer's lone cubic curve that no game code reads: the game's paths are splines "
                   "(BezierSpline under a BezierPath, as the perch wire's)",
    "ChainJoint": "the joint of the camera and effects code's chain solver, which no Part specifies and nothing "
                  "in the game runs (the game's IK chain turns IkJoint)",
    "PathVisualizer": "a developer's view of the path recorder's recordings (lines and particles along them), "
                      "not part of the played game",
}


def add_wire_pieces(level):
    scene = level.scene
    perch = components_of(scene, "PerchLine")[0]
    wire = scene.fields_of(perch)["m_GameObject"]
    path = scene.fields_of(perch)["path"]
    # The flags to copy stand active under an inactive holder, so that only their copies show.
    holder = scene.game_object("Bunting Flags", active=False)
    flags = [scene.game_object("Bunting Flag", [level.sprite("bunting-flag", 1, tint)], parent=holder["transform"])
             for tint in BUNTING_TINTS]
    scene.attach({"gameObject": wire["pathID"]}, [("Script:PathPrefabPlacer", {
        "path": path, "repeatCount": BUNTING_REPEATS, "alignToPath": 0,
        "prefabs": [ref(flag["transform"]) for flag in flags]})])
    return scene.game_object("Wire Bead", [level.sprite("wire-bead", 3), ("Script:PathFollower", {
        "path": path, "duration": BEAD_PASS, "alignToPath": 0, "mode": 2})])


def add_streamers(level):
    scene = level.scene
    for x, (length, tint) in zip(WIRE_POSTS, STREAMERS):
        material = scene.add("Material", {"m_Name": "Streamer", "m_Shader": ref(SPRITE_SHADER, level.resources),
                                          "m_SavedProperties": {"m_Colors": [
                                              {"first": "_Color", "second": colour(*tint)}]}})
        wavelength, speed, swing = STREAMER_WAVE
        scene.game_object("Post Streamer", [
            ("LineRenderer", {"m_Materials": [ref(material)], "m_SortingOrder": 3, "m_UseWorldSpace": False,
                              "m_Parameters": {"widthMultiplier": 0.09}}),
            ("Script:WavingLine", {"pointCount": 8, "length": length, "wavelength": wavelength, "waveSpeed": speed,
                                   "amplitude": swing, "amplitudeCurve": linear_curve(0, 1)})],
            position=(x, WIRE_GROUND + POST_HEIGHT - STREAMER_TIE, 0))


def add_sunflower(level, bead):
    """Each stem piece is a joint, the next one standing on its top; the head is the chain's end."""
    scene = level.scene
    root = scene.game_object("Sunflower", [level.sprite("flower-stem", 2)],
                             position=(SUNFLOWER_X, WIRE_GROUND - 0.05, 0))
    joint = root
    for _ in range(STEM_PIECES - 1):
        joint = scene.game_object("Stem", [level.sprite("flower-stem", 2)], position=(0, STEM_PIECE, 0),
                                  parent=joint["transform"])
    head = scene.game_object("Flower Head", [level.sprite("flower-head", 2)], position=(0, STEM_PIECE, 0),
                             parent=joint["transform"])
    scene.attach(root, [("Script:ChainSolver2D", {
        "iterations": SUNFLOWER_PASSES, "weight": SUNFLOWER_WEIGHT, "target": ref(bead["transform"]),
        "endEffector": ref(head["transform"])})])


def add_caterpillar(level):
    scene = level.scene
    material = scene.add("Material", {"m_Name": "Caterpillar", "m_Shader": ref(SPRITE_SHADER, level.resources),
                                      "m_SavedProperties": {"m_Colors": [
                                          {"first": "_Color", "second": colour(0.42, 0.66, 0.3)}]}})
    first = scene.next_id + 2
    crawler = scene.game_object("Caterpillar", [
        ("LineRenderer", {"m_Materials": [ref(material)], "m_SortingOrder": 3, "m_UseWorldSpace": False,
                          "m_Parameters": {"widthMultiplier": 0.14}}),
        ("EdgeCollider2D", {"m_IsTrigger": True, "m_Points": [{"x": x, "y": y} for x, y in CRAWLER_BODY]}),
        ("Script:RailLine", {"speed": CRAWLER_SPEED, "size": {"x": CRAWLER_SIZE[0], "y": CRAWLER_SIZE[1]},
                             "rotationSpeed": 4})],
        position=(WIRE_POSTS[0] - CRAWLER_START, WIRE_GROUND + CRAWLER_SIZE[1] / 2, 0), layer=IGNORE_RAYCAST_LAYER)
    line, edge, rail_line = crawler["components"]
    assert line == first
    scene.fields_of(rail_line).update(lineRenderer=ref(line), edgeCollider=ref(edge))


def add_title_ground(level):
    bead = add_wire_pieces(level)
    add_streamers(level)
    add_sunflower(level, bead)
    add_caterpillar(level)
