"""The creatures and the world's effects (Game/Creatures, and the effect table of Game/World): the effect table that
spins the coins, perch posts with the perch registry and the birds that sit on them, and the companion lemur with
its spawner, its levels and the terrain sequences that carry it."""
import math

from .document import colour, linear_curve, ref, rng, vec

# (picture, pixels per unit, pivot)
SPRITES = [("bird", 11, (0.5, 0.5)), ("perch-post", 16, (0.5, 0)), ("lemur", 16, (0.5, 0.5))]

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


def add_effect_table(level):
    """The pickups' effect table: its spinning transform, whose rotation every visible coin copies."""
    level.scene.game_object("Effect Table", [("Script:EffectTable", {"spinSpeed": COIN_SPIN})])


def add_perches_and_birds(level):
    """The perch registry, perch posts along the terrain and birds placed with them (one on each post, two more on
    the ground beside it); the item group that places them, added to level.items."""
    scene = level.scene
    scene.game_object("Perch Registry", [("Script:PerchRegistry", {"perchSize": vec(2, 3, 20)})])
    post = scene.game_object("Perch Post", [
        ("Script:ItemObject", {"poolSize": 4, "spawnOffset": rng(False, vec(0, 2), vec(0, 0)), "width": 1, "lead": 4}),
        ("Script:BirdPerch", {})], active=False)
    scene.game_object("Picture", [level.sprite("perch-post", 2)], position=(0, -2, 0), parent=post["transform"])

    # The birds are flat pictures: a palette gives only its wing line's colours (there is no mesh to recolour).
    palette = scene.asset("BirdPalette", "Slate Finch")
    bird_type = scene.asset("BirdType", "Snow Finch", {
        "palettes": [ref(palette)],
        "wakeDistance": 9, "takeOffDuration": 1.2,
        "takeOffCurveX": curve((0, 0.3), (1, 1)), "takeOffCurveY": curve((0, 1), (1, 0.2)),
        "followOffset": {"min": vec(-3, 1, 0), "max": vec(3, 4, 0)},
        "followDuration": {"min": 5, "max": 8}, "escapeDuration": {"min": 3, "max": 5},
        "wobbleXRange": {"min": 0.5, "max": 1.5}, "wobbleYRange": {"min": 0.5, "max": 1},
        "speedRange": {"min": 6, "max": 40}, "speedCurve": linear_curve(0, 1), "sizeRange": {"min": 0.8, "max": 1.1}})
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
    picture = scene.game_object("Picture", [level.sprite("bird", 6)], parent=body["transform"])
    turn(scene, picture["transform"], QUARTER_BACK_ABOUT_Y)
    bird_flight = next(o for o in scene.objects if o["id"] == bird["components"][1])
    bird_flight["fields"]["body"] = ref(body["transform"])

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
        ("CircleCollider2D", {"m_Radius": 1.5, "m_IsTrigger": True})], parent=container["transform"])
    assert (lemur["gameObject"], lemur["transform"]) == lemur_ids
    assert lemur["components"][:3] == list(lemur_parts.values())
    scene.game_object("Picture", [level.sprite("lemur", 6)], parent=lemur["transform"])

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
    scene.game_object("Lemur Spawner", [("Script:LemurSpawner", {
        "minGoals": 0, "firstSpawnOffset": 0, "checkInterval": 2, "spawnSpacing": rng(True, 400, 200),
        "levels": [{"maxCoins": 1, "coinCount": 1, "color": colour(1, 1, 1)},
                   {"maxCoins": 3, "coinCount": 3, "loseGap": 40, "color": colour(1, 0.9, 0.8)}],
        "lemurSequences": [ref(lemur_ground)], "escortSequences": [ref(s) for s in escort]})])


def add_creatures(level):
    add_effect_table(level)
    add_perches_and_birds(level)
    add_lemur(level)
