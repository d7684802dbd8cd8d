"""The creatures and the world's effects (Game/Creatures, and the effect table of Game/World): the effect table that
spins the coins, perch posts with the perch registry and the birds that sit on them, and the companion lemur with
its spawner, its levels and the terrain sequences that carry it; the world's sprite batch, the foxes that wander on
the ground, the hare that paces ahead of the rider, and the finches that roam in groups."""
import math

from . import animation
from .animation import BOOL, FLOAT, GREATER, IF, IF_NOT, LESS, TRIGGER
from .document import SPRITE_SHADER, colour, linear_curve, ref, rng, vec
from .features import DEBRIS_LAYER
from .presentation import flat_gradient

# (picture, pixels per unit, pivot)
SPRITES = [("bird", 11, (0.5, 0.5)), ("perch-post", 16, (0.5, 0)), ("lemur", 16, (0.5, 0.5)), ("lemur-tail", 16, (0.5, 0)), ("hare", 16, (0.5, 0.5))]

NOT_PLACED = {}

# Degrees a second about y: the coins turn edge-on and back, all in step.
COIN_SPIN = vec(0, 180, 0)
# The birds' wake mode: take off once the rider's x passes the bird's x minus the wake distance.
PLAYER_PASSED = 1
# A bird's sprite faces the camera when its object looks along +x (a perched bird's pose): the picture is turned a
# quarter about y against it.
QUARTER_BACK_ABOUT_Y = {"x": 0, "y": -math.sqrt(0.5), "z": 0, "w": math.sqrt(0.5)}
# Points between two perch posts (the spawner's points lie 1.5 apart), and the x past which they appear.
PERCH_SPACING = 40
PERCH_MIN_DISTANCE = 60


def curve(*keys):
    """A curve through the (time, value) keys, straight between them."""
    points = []
    for i, (time, value) in enumerate(keys):
        before = keys[max(i - 1, 0)]
        after = keys[min(i + 1, len(keys) - 1)]
        slope = (after[1] - before[1]) / (after[0] - before[0]) if after[0] != before[0] else 0
        points.append({"time": time, "value": value, "inSlope": slope, "outSlope": slope})
    return {"m_Curve": points}


def turn(scene, transform, rotation):
    next(o for o in scene.objects if o["id"] == transform)["fields"]["m_LocalRotation"] = rotation


# The named effects that pickups play as they are collected (world.PICKUPS names them): a glow that swells and fades
# a little above the middle of the view, (name, tint, seconds).
NAMED_EFFECTS = [("Gem Flash", (0.7, 0.9, 1), 0.5), ("Boost Flash", (1, 0.7, 0.3), 0.8)]


def fading(tint):
    """A gradient from the tint, opaque, to the tint, clear."""
    return {"key0": colour(*tint, 1), "key1": colour(*tint, 0), "ctime0": 0, "ctime1": 65535, "atime0": 0,
            "atime1": 65535, "m_Mode": 0, "m_NumColorKeys": 2, "m_NumAlphaKeys": 2}


# The creatures' clips move their pictures (paths below their animators); a bird's picture keeps its turn.
BIRD_FLAP = 0.8


def bob(path, low, high, turn=None, lean=0):
    """Three frames of a picture rising from low to high and back, leaning by lean degrees at the top."""
    at = lambda y, degrees: {path: (0, y, None if turn is None else turn + degrees)}
    return [at(low, 0), at(high, lean), at(low, 0)]


def add_creature_controller(scene, name, path, clips, parameters, transitions, default_state, turn=None,
                            behaviours=None):
    """A controller of a creature's picture: clips as (state, low, high, seconds[, lean])."""
    states = [(state, animation.add_clip(scene, name + state, [path], bob(path, low, high, turn, *lean), seconds))
              for state, low, high, seconds, *lean in clips]
    return animation.add_controller(scene, name, parameters, states, transitions, default_state,
                                    behaviours=behaviours)


def add_effect_table(level):
    """The pickups' effect table: its spinning transform, whose rotation every visible coin copies, its named
    effects, each a glow of the world batch following the view, and the pooled effects that crates throw out."""
    scene = level.scene
    effects = []
    for name, tint, seconds in NAMED_EFFECTS:
        transform, sprite = scene.next_id + 1, scene.next_id + 3
        effect = scene.game_object(name, [
            ("Script:PositionFollower", {"followMainCamera": 1, "followX": 1, "followY": 1, "followZ": 0,
                                         "offset": vec(0, 2, 0)}),
            mesh_sprite(1, 1, GLOW_ORIGIN, GLOW_SIZE, color=colour(*tint, 0)),
            ("Script:EffectPlayer", {"kind": 0, "duration": seconds, "driveScale": 1, "driveColor": 1,
                                     "scaleRange": {"min": vec(0.5, 0.5, 1), "max": vec(5, 5, 1)},
                                     "colorGradient": fading(tint), "scaledTransform": ref(transform),
                                     "sprite": ref(sprite)})])
        assert (effect["transform"], effect["components"][1]) == (transform, sprite)
        effects.append(ref(effect["components"][2]))
    scene.game_object("Effect Table", [("Script:EffectTable", {
        "spinSpeed": COIN_SPIN, "effects": effects, "pooledEffects": [ref(p) for p in level.pooled_effects]})])


def add_perches_and_birds(level):
    """The perch registry, perch posts along the terrain and birds placed with them (one on each post, two more on
    the ground beside it); the item group that places them, added to level.items."""
    scene = level.scene
    scene.game_object("Perch Registry", [("Script:PerchRegistry", {"perchSize": vec(2, 3, 20)})])
    # The template is active under an inactive holder (as the bird's below), so that each copy's first enable is
    # the pool's making it and each placement enables it again (the drift at its foot is heaped on those).
    post_holder = scene.game_object("Perch Post Template", [], active=False)
    post = scene.game_object("Perch Post", [
        ("Script:ItemObject", {"poolSize": 4, "spawnOffset": rng(False, vec(0, 2), vec(0, 0)), "width": 1, "lead": 4}),
        ("Script:BirdPerch", {})], parent=post_holder["transform"])
    scene.game_object("Picture", [level.sprite("perch-post", 2)], position=(0, -2, 0), parent=post["transform"])
    # A point on the post's top that a bird taking off from near it claims for its spray.
    scene.game_object("Anchor", [("Script:ParticleAnchor", {"claimRadius": 3})], parent=post["transform"])

    # The palette gives the wing line's colours; the finch's model and its recolouring come later (models.py).
    palette = scene.asset("BirdPalette", "Slate Finch", {"trailGradient": fading((0.36, 0.4, 0.5))})
    bird_type = scene.asset("BirdType", "Snow Finch", {
        "palettes": [ref(palette)],
        "wakeDistance": 9, "takeOffDuration": 1.2,
        "takeOffCurveX": curve((0, 0.3), (1, 1)), "takeOffCurveY": curve((0, 1), (1, 0.2)),
        "followOffset": {"min": vec(-3, 1, 0), "max": vec(3, 4, 0)},
        "followDuration": {"min": 5, "max": 8}, "escapeDuration": {"min": 3, "max": 5},
        "wobbleXRange": {"min": 0.5, "max": 1.5}, "wobbleYRange": {"min": 0.5, "max": 1},
        "speedRange": {"min": 6, "max": 40}, "speedCurve": linear_curve(0, 1), "sizeRange": {"min": 0.8, "max": 1.1},
        # The tail streamer grows from its perched length (the bird's line width) to this in flight.
        "lineLengthRange": {"min": 1.2, "max": 1.8}})
    # The bird's first enable is the pool's making it, before any placement (the bird only notes it): the template
    # is active under an inactive holder, so that each copy the pool makes is enabled once as it is made.
    holder = scene.game_object("Bird Template", [], active=False)
    bird = scene.game_object("Bird", [
        ("Script:ItemObject", {"poolSize": 8, "spawnOffset": rng(False, vec(0, 2), vec(0, 0)), "width": 1, "lead": 4,
                               "keepWhenPassed": 1}),
        ("Script:BirdFlight", {"types": [ref(bird_type)], "wakeMode": PLAYER_PASSED, "probeChance": 0,
                               # Randomising schedules the settle step already: a second one would find the bird's
                               # own perch taken and seat it on the ground below.
                               "settleOnEnable": 0,
                               "perchOffset": vec(0, -0.1, 0), "targetOffset": vec(0, 0, -1)})],
        parent=holder["transform"])
    body = scene.game_object("Body", [], parent=bird["transform"])
    # The bird's idle rotator: while it sits, its picture lags behind the body's turns as it settles; in flight the
    # bird's rotator group holds it at rest.
    # The bird glides, or beats its wings while it climbs (the flight's flap value); its picture keeps its turn.
    bird_controller = add_creature_controller(
        scene, "Bird", "Picture", [("Glide", 0, 0.04, 1.2), ("Flap", -0.12, 0.12, 0.25)],
        [("Speed", FLOAT, 0.0), ("Flap", FLOAT, 0.0)],
        [("Flap", [(GREATER, "Flap", BIRD_FLAP)]), ("Glide", [(LESS, "Flap", BIRD_FLAP + 1e-4)])], "Glide")
    lag = scene.game_object("Lag", [("Script:RotationLag", {"speed": 6}), ("Animator", {"m_Controller": ref(bird_controller)})],
                            parent=body["transform"])
    picture = scene.game_object("Picture", [level.sprite("bird", 6)], parent=lag["transform"])
    turn(scene, picture["transform"], QUARTER_BACK_ABOUT_Y)
    # A streamer trailing from the bird's back (its object looks along its flight): the bird sets its length and
    # width, the palette its colours.
    streamer = streamer_material(level)
    tail_line = scene.next_id + 2
    tail = scene.game_object("Tail", [
        ("LineRenderer", {"m_Materials": [ref(streamer)], "m_SortingOrder": 5,
                          "m_Parameters": {"widthMultiplier": 0.2}}),
        ("Script:AnimatedLine", {"line": ref(tail_line), "length": 1.2, "pointCount": 6,
                                 "bendCurve": linear_curve(0, 20), "restDirection": vec(0, 0, -1), "bendScale": 1,
                                 "slack": 0.6})], position=(0, 0, -0.3), parent=body["transform"])
    assert tail["components"][0] == tail_line
    rotators = scene.attach(bird, [("Script:RotatorGroup", {})])[0]
    bird_flight = next(o for o in scene.objects if o["id"] == bird["components"][1])
    bird_flight["fields"].update(body=ref(body["transform"]), line=ref(tail["components"][1]), lineWidth=0.8,
                                 rotators=ref(rotators), animator=ref(lag["components"][1]))

    def entry(name, prefab, run, after=0):
        return {"name": name, "options": [{"prefab": ref(prefab["gameObject"]), "probability": 1}],
                "spacing": rng(False, PERCH_SPACING, 0), "runLength": rng(False, run, 0), "interval": rng(False, 1, 0),
                "maxSlope": 35, "clearance": 6, "minDistance": PERCH_MIN_DISTANCE + after, "runIgnoresChance": 1,
                "chanceByBiomeWeight": linear_curve(1, 1)}
    # The post's entry and the first bird's advance in step, so that a bird is placed at every post; the second
    # bird entry starts a few points later, so that its run of two lands on the ground just past the post.
    level.items["Birds"] = scene.asset("Item", "Birds", {"entries": [
        entry("Perch Posts", post, 0), entry("Perched Birds", bird, 0), entry("Ground Birds", bird, 1, after=5)]})
    level.groups_in_every_zone.append("Birds")


def streamer_material(level):
    """The material of the streamers that trail creatures: the line's own colours."""
    return level.scene.add("Material", {"m_Name": "Streamer", "m_Shader": ref(SPRITE_SHADER, level.resources),
                                        "m_SavedProperties": {"m_Colors": [{"first": "_Color", "second": colour(1, 1, 1)}]}})


# Where the tail's foot meets the lemur's picture (its lowest ring's lower edge, in the picture's units), and how
# far the visuals bend it back (degrees about z: the lemur faces right).
LEMUR_TAIL_ROOT = (-0.34375, -0.3125)
LEMUR_TAIL_BEND = 45


def add_lemur_ragdoll(level, lemur):
    """The lemur's picture on a 3D body of its own, hinged at its upper corner to a kinematic anchor that the lemur
    carries: while the lemur rides, its kinematic prop hands the body to physics and the picture swings down from the
    corner and hangs on the rider (its motion force driver pushes it as the lemur speeds up or slows down); let go, it blends back to the
    animated pose."""
    scene = level.scene
    anchor = scene.game_object("Ragdoll Anchor", [("Rigidbody", {"m_Mass": 1, "m_IsKinematic": True,
                                                                 "m_UseGravity": False})],
                               position=(0, 0.5, 0), parent=lemur["transform"])
    limp = scene.game_object("Limp", [("Script:KinematicProp", {"blendTime": 0.5, "animator": ref(lemur["components"][5])})],
                             parent=lemur["transform"])
    picture = scene.game_object("Picture", [
        level.sprite("lemur", 6),
        ("Rigidbody", {"m_Mass": 1, "m_Drag": 0.5, "m_AngularDrag": 2, "m_UseGravity": True}),
        ("SphereCollider", {"m_Radius": 0.4}),
        ("HingeJoint", {"m_ConnectedBody": ref(anchor["components"][0]), "m_Anchor": vec(0.4, 0.4, 0),
                        "m_Axis": vec(0, 0, 1), "m_AutoConfigureConnectedAnchor": True}),
        ("Script:MotionForceDriver", {"velocityGain": 0, "accelerationGain": 2})], parent=limp["transform"])
    # The ringed tail stands up from the back of the body, behind it; the visuals bend it back while the lemur runs
    # near the rider.
    tail = scene.game_object("Tail", [level.sprite("lemur-tail", 5), ("Script:LemurTail", {})],
                             position=LEMUR_TAIL_ROOT + (0,), parent=picture["transform"])
    visuals = scene.fields_of(lemur["components"][2])
    visuals.update(ragdoll=ref(limp["components"][0]), tail=ref(tail["components"][1]), tailAngle=LEMUR_TAIL_BEND)


def add_lemur(level):
    """The lemur in a terrain sequence of its own that the spawner places once the run is under way, the escort
    sequences it allows while the lemur is carried, and the spawner with its levels."""
    scene = level.scene
    # The coins the lemur throws are pictures only: a thrown coin is not collected again.
    thrown_coin = scene.game_object("Thrown Coin", [("Script:ItemObject", {"poolSize": 3})], active=False)
    scene.game_object("Picture", [level.sprite("item-coin", 5)], parent=thrown_coin["transform"])
    container = scene.game_object("Lemur Container", [
        ("Script:ItemObject", {"poolSize": 1, "spawnOffset": rng(False, vec(0, 0.5), vec(0, 0)), "width": 2, "lead": 6,
                               "keepWhenPassed": 1})], active=False)
    # Each of the lemur's states has its trigger (set as the lemur enters it) and its hop; the attach trigger and
    # flag hold it on the rider, the run speed paces its run.
    lemur_states = ["Waiting", "Found", "Following", "Jumping", "Riding", "Hanging", "Dropping", "Leaving", "Gone"]
    hops = {"Waiting": (0, 0.05, 1.5), "Found": (0, 0.4, 0.5), "Following": (0, 0.3, 0.35), "Jumping": (0.1, 0.5, 0.6),
            "Riding": (0, 0.08, 0.5), "Hanging": (-0.1, 0.05, 0.8), "Dropping": (0.2, 0, 0.4),
            "Leaving": (0, 0.3, 0.35), "Gone": (0, 0, 1)}
    # While it hangs on the upside-down rider the lemur is attached: its picture goes limp on the ragdoll.
    hanging = scene.asset("LemurAttachState", "Lemur Hanging")
    lemur_controller = add_creature_controller(
        scene, "Lemur", "Limp/Picture", [(state,) + hops[state] for state in lemur_states],
        [(state, TRIGGER, False) for state in lemur_states] +
        [("Attach", TRIGGER, False), ("Attached", BOOL, False), ("RunSpeed", FLOAT, 0.0)],
        [("Riding", [(IF, "Attach", 0)])] + [(state, [(IF, state, 0)]) for state in lemur_states], "Waiting",
        behaviours={"Hanging": [hanging]})
    lemur_ids = scene.next_id, scene.next_id + 1
    lemur_parts = {"lemur": scene.next_id + 2, "movement": scene.next_id + 3, "visuals": scene.next_id + 4}
    lemur = scene.game_object("Lemur", [
        ("Script:Lemur", {"visuals": ref(lemur_parts["visuals"]), "movement": ref(lemur_parts["movement"])}),
        ("Script:LemurMovement", {"lemur": ref(lemur_parts["lemur"]), "visuals": ref(lemur_parts["visuals"]),
                                  "size": {"x": 0.5, "y": 1}, "hopBlend": linear_curve(1, 0)}),
        ("Script:LemurVisuals", {"lemur": ref(lemur_parts["lemur"]), "movement": ref(lemur_parts["movement"]),
                                 "coinPrefab": ref(thrown_coin["gameObject"]), "coinDistance": 6,
                                 "coinArcHeight": {"min": 4, "max": 5}, "coinOffset": vec(0, 0.5),
                                 "coinScale": curve((0, 0.25), (0.5, 1), (1, 0))}),
        # The rider's body (a kinematic body) meets the lemur's trigger: the lemur is found.
        ("Rigidbody2D", {"m_BodyType": 1, "m_Constraints": 4}),
        ("CircleCollider2D", {"m_Radius": 1.5, "m_IsTrigger": True}),
        ("Animator", {"m_Controller": ref(lemur_controller)})], parent=container["transform"])
    assert (lemur["gameObject"], lemur["transform"]) == lemur_ids
    scene.fields_of(lemur_parts["visuals"])["animator"] = ref(lemur["components"][5])
    assert lemur["components"][:3] == list(lemur_parts.values())
    add_lemur_ragdoll(level, lemur)

    def sequence(name, segments):
        return scene.asset("CustomSequence", name, {"probability": 1, "segments": segments})
    lemur_ground = sequence("Lemur Meadow", [
        {"sizeX": 30, "sizeY": -1, "easeKind": 10, "hasPattern": 1, "pattern": {"source": 2, "offset": vec(-15, 0), "elements": [
            {"shape": 0, "contentKind": 0, "item": ref(container["components"][0]), "count": 1}]}},
        {"sizeX": 30, "sizeY": -6, "easeKind": 10}])
    escort = [sequence("Lemur Escort " + str(i + 1), [{"sizeX": width, "sizeY": drop, "easeKind": 10}])
              for i, (width, drop) in enumerate([(40, -8), (30, -3)])]
    # The flag of a started coin throw, which the goals' requirements read.
    scene.game_object("Lemur Coin Throw", [("Script:LemurCoinThrow", {})])
    # Finding the companion scores; losing it counts no points, its label says so.
    found, lost = (scene.asset("ScoreEvent", ident, {"id": ident, "eventName": sound, "mode": 1, "labelKey": "Score " + ident,
                                                     "points": points})
                   for ident, sound, points in (("Lemur Found", "Play_Gem", 200), ("Lemur Lost", "Play_Land", 0)))
    scene.game_object("Lemur Spawner", [("Script:LemurSpawner", {
        "foundScore": ref(found), "lostScore": ref(lost), "minGoals": 0, "firstSpawnOffset": 0, "checkInterval": 2, "spawnSpacing": rng(True, 400, 200),
        "levels": [{"maxCoins": 1, "coinCount": 1, "color": colour(1, 1, 1)},
                   {"maxCoins": 3, "coinCount": 3, "loseGap": 40, "color": colour(1, 0.9, 0.8)}],
        "lemurSequences": [ref(lemur_ground)], "escortSequences": [ref(s) for s in escort]})])


# The world sheet's cells (Tools/ArtGenerator: 16 x 16 pixels in a 128 x 64 picture), in texture coordinates.
SHEET_CELL = (1 / 8, 1 / 4)
# The fox's two rows of cells (walk steps, then looks and rests), from the top; the glow's 2 x 2 cells below them.
FOX_ORIGIN = (0, 0.5)
GLOW_ORIGIN = (0, 0)
GLOW_SIZE = (1 / 4, 1 / 2)
# Ground creature states: a fox wakes and walks once it is placed.
WAKE_UP = 3


def add_sprite_batch(level):
    """The world's sprite batch (one draw for every quad of the world sheet) and the registry that hands it out."""
    scene = level.scene
    texture = scene.add("Texture2D", {"m_Name": "world-sheet", "m_TextureSettings": {
        "m_FilterMode": 0, "m_WrapU": 1, "m_WrapV": 1}}, png="Game/Textures/world-sheet.png")
    material = scene.add("Material", {"m_Name": "World Sheet", "m_Shader": ref(SPRITE_SHADER, level.resources),
                                      "m_SavedProperties": {
        "m_TexEnvs": [{"first": "_MainTex", "second": {"m_Texture": ref(texture), "m_Scale": {"x": 1, "y": 1},
                                                        "m_Offset": {"x": 0, "y": 0}}}],
        # A mesh renderer sets no sprite flip or renderer colour of its own: the material holds them unchanged.
        "m_Colors": [{"first": name, "second": colour(1, 1, 1)} for name in ("_Color", "_RendererColor", "_Flip")]}})
    batch = scene.game_object("World Sprite Batch", [("Script:SpriteBatch", {
        "material": ref(material), "blockSize": 16, "autoUpdateBounds": 1, "boundsUpdateInterval": 0.25})])
    scene.game_object("Sprite Batches", [("Script:SpriteBatchRegistry", {"batches": [ref(batch["components"][0])]})])


def mesh_sprite(width, height, origin, cell, grid=(1, 1), **fields):
    """A mesh sprite of the world batch: a quad of that size showing the cell at origin (frames across the grid)."""
    return ("Script:MeshSprite", dict({
        "batchIndex": 0, "width": width, "height": height, "frameGrid": {"x": grid[0], "y": grid[1]},
        "frameSize": {"x": cell[0], "y": cell[1]}, "uvOrigin": {"x": origin[0], "y": origin[1]},
        "color": colour(1, 1, 1), "followTransform": 1, "setupOnAwake": 1, "followFrame": 1}, **fields))


def add_ground_creatures(level):
    """Foxes that the item spawner sets on the ground now and then, where they wake and walk along the terrain
    (jumping chasms and steep rises); a hare placed ahead of the rider that paces it; the item groups placing
    them, added to level.items in every zone."""
    scene = level.scene
    body_id = scene.next_id + 6
    fox = scene.game_object("Fox", [
        ("Script:ItemObject", {"poolSize": 3, "spawnOffset": rng(False, vec(0, 1), vec(0, 0)), "width": 2, "lead": 6,
                               "keepWhenPassed": 1}),
        ("Rigidbody2D", {"m_BodyType": 1, "m_Constraints": 4}),
        ("CircleCollider2D", {"m_Radius": 0.5}),
        ("Script:WanderingCreature", {
            # Walking foxes face right: slower than the rider, so that it overtakes them.
            "state": WAKE_UP, "randomizeLook": 0, "walkSpeed": 5, "facing": 1, "color": colour(1, 1, 1),
            "heightAdjust": -0.05, "stepTime": 0.2,
            "chasmJump": rng(True, vec(4, 9), vec(2, 3)), "slopeJump": rng(True, vec(1, 6), vec(1, 2)),
            "slopeLimit": 50, "sheetSize": {"x": 8, "y": 1}, "walkFrameRate": 1, "jumpFrameRate": 30,
            "jumpFirstFrame": 3, "lookPause": {"min": 4, "max": 15}, "lookStart": {"min": 1, "max": 2},
            "lookToggle": {"min": 0.5, "max": 1}, "restTime": {"min": 10, "max": 25}, "idleTime": {"min": 10, "max": 25},
            "lookContinueChance": 0.8, "sprite": ref(body_id + 2), "body": ref(body_id + 1),
            "viewCheckInterval": 0.2})],
        # On the layer that meets only the ground: the fox jumps and slides on the terrain, and the rider rides
        # through it instead of being stopped against it.
        layer=DEBRIS_LAYER, active=False)
    body = scene.game_object("Body", [mesh_sprite(1.6, 1.6, FOX_ORIGIN, SHEET_CELL, grid=(8, 2))],
                             parent=fox["transform"])
    assert body["gameObject"] == body_id and body["components"][0] == body_id + 2
    hare = scene.game_object("Hare", [
        ("Script:ItemObject", {"poolSize": 1, "spawnOffset": rng(False, vec(0, 0.5), vec(0, 0)), "width": 2, "lead": 4,
                               "keepWhenPassed": 1}),
        ("Script:PacerCreature", {"state": 0, "size": {"x": 1, "y": 1}, "leadFactor": 1, "leadDistance": 12,
                                  "catchUpFactor": 8, "speedResponse": 6, "catchUpBand": {"min": 1, "max": 5},
                                  "minRunSpeed": 4, "startSpeed": 10, "viewFactor": 2.5, "fallbackEnabled": 1,
                                  "fallbackSlowDown": 15, "fallbackDistance": 8, "fallbackTime": 2, "speedLead": 1,
                                  "speedLeadThreshold": 5, "speedLeadExtra": 4, "slopeLead": 0.2, "stepTime": 0.1}),
        # It bounds along as it paces the rider.
        ("Animator", {"m_Controller": ref(add_creature_controller(
            scene, "Hare", "Picture", [("Cycle", 0, 0.35, 0.3, -10)], [], [], "Cycle", turn=0))})],
        active=False)
    scene.game_object("Picture", [level.sprite("hare", 6)], parent=hare["transform"])

    def entry(name, prefab, spacing, after):
        return {"name": name, "options": [{"prefab": ref(prefab["gameObject"]), "probability": 1}],
                "spacing": spacing, "runLength": rng(False, 0, 0), "interval": rng(False, 1, 0), "maxSlope": 30,
                "clearance": 4, "minDistance": after, "runIgnoresChance": 1, "chanceByBiomeWeight": linear_curve(1, 1)}
    crow = add_perching_bird(level)
    level.items["Ground Creatures"] = scene.asset("Item", "Ground Creatures", {"entries": [
        entry("Foxes", fox, rng(True, 30, 20), 20), entry("Hares", hare, rng(True, 60, 40), 50),
        entry("Crows", crow, rng(True, 36, 24), 30)]})
    level.groups_in_every_zone.append("Ground Creatures")


def add_perching_bird(level):
    """A crow that the item spawner sets down near the ground: it settles on a free perch post or on the ground
    below it, flaps now and then, flies up and away when the rider comes near, and glides back to its spot once it
    has left the view."""
    scene = level.scene
    crow_controller = add_creature_controller(
        scene, "Crow", "Picture", [("Sit", 0, 0.02, 1.5), ("Flap", -0.1, 0.1, 0.2)], [("Flapping", BOOL, False)],
        [("Flap", [(IF, "Flapping", 0)]), ("Sit", [(IF_NOT, "Flapping", 0)])], "Sit", turn=0)
    picture_id = scene.next_id + 7
    crow = scene.game_object("Crow", [
        ("Script:ItemObject", {"poolSize": 4, "spawnOffset": rng(False, vec(0, 1), vec(0, 0)), "width": 1, "lead": 4,
                               "keepWhenPassed": 1}),
        # Its trigger meets the rider's body (kinematic): the crow is startled.
        ("Rigidbody2D", {"m_BodyType": 1, "m_Constraints": 4}),
        ("CircleCollider2D", {"m_Radius": 4, "m_IsTrigger": True}),
        ("Script:PerchingBird", {"settleOnEnable": 1, "randomizeOnEnable": 1, "probeChance": 0,
                                 "spriteRenderer": ref(picture_id + 2)}),
        ("Animator", {"m_Controller": ref(crow_controller)})], active=False)
    picture = scene.game_object("Picture", [level.sprite("bird", 6, (0.35, 0.35, 0.4, 1))], parent=crow["transform"])
    assert picture["components"][0] == picture_id + 2
    scene.fields_of(crow["components"][3])["animator"] = ref(crow["components"][4])
    return crow


# The finches of a group: each quarter of the day its own tempo (the base values times the factors plus one).
DAY_QUARTER_VARIANTS = [{"dayQuarter": q, "speedFactor": f, "turnFactor": 0, "animatorFactor": f, "landedFactor": -f,
                         "roamFactor": 0} for q, f in enumerate((-0.3, 0, 0.2, -0.2))]


def add_creature_group(level, parent):
    """A group of finches roaming about a point above the ground of a scenery tile (its members registered with the
    group-creature registry); more of them, and farther out, as the lighting's day cycle turns."""
    scene = level.scene
    holder = scene.game_object("Finch Template", [], active=False)
    # A finch hops on its cycle while it roams and beats its wings in flight (the member's flying flag); each copy
    # starts its cycle at a random point.
    finch_controller = add_creature_controller(
        scene, "Finch", "Picture", [("Cycle", 0, 0.08, 0.5), ("Fly", -0.1, 0.1, 0.2)], [("Flying", BOOL, False)],
        [("Fly", [(IF, "Flying", 0)]), ("Cycle", [(IF_NOT, "Flying", 0)])], "Cycle")
    member = scene.game_object("Group Finch", [
        ("Script:GroupMember", {"settings": {"variants": DAY_QUARTER_VARIANTS, "color": colour(1, 1, 1)}}),
        ("Script:FlockMember", {"stateFlag": 1, "markerScale": 1, "tint": colour(0, 0, 0, 0), "secondFlag": 1}),
        ("Script:RandomAnimatorStart", {}), ("Animator", {"m_Controller": ref(finch_controller)})],
        parent=holder["transform"])
    scene.fields_of(member["components"][0])["animator"] = ref(member["components"][3])
    picture = scene.game_object("Picture", [level.sprite("bird", 6)], scale=(0.6, 0.6, 1), parent=member["transform"])
    turn(scene, picture["transform"], QUARTER_BACK_ABOUT_Y)
    scene.game_object("Finch Group", [("Script:CreatureGroup", {
        "colors": flat_gradient((1, 1, 1, 1)), "speedRange": {"min": 2, "max": 3}, "turnRateRange": {"min": 4, "max": 6},
        "animatorSpeedRange": {"min": 1, "max": 2}, "landedTimeRange": {"min": 0.5, "max": 2},
        "roamIntervalRange": {"min": 1, "max": 5}, "radiusRange": {"min": 3, "max": 5}, "radius": 5, "countScale": 1,
        "radiusScale": 0.5, "activityCurve": linear_curve(0, 1), "countRange": {"min": 3, "max": 6},
        "memberPrefab": ref(member["gameObject"])})], position=(6, 7, 0), parent=parent)


def add_creature_registries(level):
    """The group-creature registry, which the group members join while they are enabled; the registry of the
    anchor points that birds claim; the shared effect placed where a pickup starts its pull (its particles are
    written with the other effects)."""
    scene = level.scene
    scene.game_object("Flock Registry", [("Script:FlockRegistry", {})])
    scene.game_object("Anchor Registry", [("Script:AnchorRegistry", {})])
    pair = scene.game_object("Pickup Pull Effect", [("Script:TransformParticlePair", {})])
    scene.fields_of(pair["components"][0])["anchorTransform"] = ref(pair["transform"])


# The wire strung between two posts on the flat ground under the title (x of each post, the ground's height
# there): a rope that finches may perch on, its texture creeping along it.
WIRE_POSTS = (-10, -3)
WIRE_GROUND = -3.1
WIRE_SAG = 0.9


def add_perch_wire(level):
    """Two posts on the title's flat ground and the wire between them: a Bezier path of one sagging curve, drawn by
    its perch line, with the line's outline as a trigger collider (it never stops the rider)."""
    scene = level.scene
    for x in WIRE_POSTS:
        scene.game_object("Wire Post", [level.sprite("perch-post", 2)], position=(x, WIRE_GROUND, 0))
    texture = scene.add("Texture2D", {"m_Name": "rail", "m_TextureSettings": {
        "m_FilterMode": 0, "m_WrapU": 0, "m_WrapV": 1}}, png="Game/Textures/rail.png")
    material = scene.add("Material", {"m_Name": "Perch Wire", "m_Shader": ref(SPRITE_SHADER, level.resources),
                                      "m_SavedProperties": {
        "m_TexEnvs": [{"first": "_MainTex", "second": {"m_Texture": ref(texture), "m_Scale": {"x": 1, "y": 1},
                                                        "m_Offset": {"x": 0, "y": 0}}}],
        "m_Colors": [{"first": name, "second": colour(1, 1, 1)} for name in ("_Color", "_RendererColor", "_Flip")]}})
    left, right = WIRE_POSTS
    top = WIRE_GROUND + 2
    third = (right - left) / 3
    first = scene.next_id + 1
    wire = scene.game_object("Perch Wire", [
        ("LineRenderer", {"m_Materials": [ref(material)], "m_SortingOrder": 2,
                          "m_Parameters": {"widthMultiplier": 1}}),
        ("Script:BezierSpline", {"points": [vec(left, top, 0), vec(left + third, top - WIRE_SAG, 0),
                                            vec(right - third, top - WIRE_SAG, 0), vec(right, top, 0)],
                                 "modes": [0, 0], "loop": 0}),
        ("Script:BezierPath", {"resolution": 8}),
        ("PolygonCollider2D", {"m_IsTrigger": True}),
        ("Script:PerchLine", {"scrollSpeed": {"x": 0.1, "y": 0}, "width": 0.12, "stepsPerSegment": 12})])
    line, spline, path, outline, perch = wire["components"]
    assert line == first + 1
    scene.fields_of(path).update(spline=ref(spline))
    scene.fields_of(perch).update(material=ref(material), lineRenderer=ref(line), path=ref(path), outline=ref(outline))


def add_creatures(level):
    add_effect_table(level)
    add_sprite_batch(level)
    add_creature_registries(level)
    add_perches_and_birds(level)
    add_perch_wire(level)
    add_ground_creatures(level)
    add_lemur(level)
