"""The terrain's features (Game/World): the chasm stretch, a gap in the ground between a run-up and a landing, with
the furniture the item spawner places at every gap (a marker post at each edge, whose lantern glows at night, and
the trigger that lies at the gap's bottom); the coins the grind rails carry and the rails that break once ridden;
the whirlwind flyers that roam the ground carrying the pickups they catch; the reward crates that break open when
the rider touches them; the board that breaks off the rider in a crash."""
import copy

from .document import linear_curve, ref, rng, vec
from .gamestates import GameState

# The gap bottom's tag ("Gap" of the tag manager's project tags, Content/globalgamemanagers.json).
GAP_TAG = 20004
# The trigger's top lies this far under the lower edge of the gap: the rider is well inside the chasm when it
# meets it, and the pit's floor (50 under the edge, the strips' depth) lies under the trigger's top.
GAP_BOTTOM_DROP = 10
# The spawner stretches the gap object to 50 units high about its position.
GAP_OBJECT_HEIGHT = 50

SPRITES = [("gap-marker", 16, (0.5, 0)), ("gap-lantern-glow", 16, (0.5, 0.5)), ("flyer-whirlwind", 8, (0.5, 0)),
           ("flyer-debris", 16, (0.5, 0)), ("chain-link", 16, (0.5, 1)),
           ("pennant", 16, (0.9, 1)), ("crate", 12, (0.5, 0)), ("crate-piece", 12, (0.5, 0.5))]
# The collectible tag ("Collectible" of the tag manager's project tags): the rider passing through a trigger with it
# whose parent holds a flyer collects the flyer.
COLLECTIBLE_TAG = 20002
# Statistics (stat kinds) the features count: flyers collected, rails broken.
FLYERS_COLLECTED_STAT = 69
RAILS_BROKEN_STAT = 70
GAP_AIR_PASSES_STAT = 71
CRATES_OPENED_STAT = 72
# The rider's states (BoardState) in which a pass over a gap counts.
AIRBORNE_STATE, FLIPPING_STATE = 3, 4
# The rail anchors' id of the breakable rails: they join only one another, never a plain rail.
BREAKABLE_RAIL_ID = 2

NOT_PLACED = {
    "GrindPoint": "added at run time to each grind rail that the placed rail anchors hang (the rail's surface)",
    "RailPiece": "added at run time to the pieces of each grind rail that the placed rail anchors hang",
    "FlyerPassenger": "added at run time by a flyer to each pickup it catches",
    "GroundHeightProbe": "a test-scene probe that repeats the ground query a thousand times a frame to compare two queries",
    "RaycastProbe": "a designer's debug probe that casts and draws a ray and acts on a key press",
    "SurfaceQueryHost": "an empty singleton host that nothing in the game calls",
    "PoolReturn": "a small component designers attach to a pooled object (it returns the object to the pool as its "
                  "animation or particles end); its Part names no object of the game's scenes to carry it",
    "IkChain": "a designer's component (a chain of hinge joints reaching for a target); its Part names no object of "
               "the game's scenes to carry it",
    "IkJoint": "a hinge joint of the designer's IK chain, which no object of the game's scenes carries",
    "WorldTrigger": "the abstract base of the timed power-ups: its kinds are placed instead",
    "PointListFiller": "an allocation exercise (refills a list with zero points) with no effect on the game",
}


def still(offset=(0, 0)):
    return {"randomize": 0, "value": vec(*offset), "length": vec(0, 0)}


def add_gap_marker(scene, sprite, name, air_pass=False):
    """A marker post at a gap's edge; the glow of its lantern is a time-window object (lit at night). The near
    edge's post also holds the zone that counts the rider passing over the gap in the air (armed again each time
    the post is placed)."""
    marker = scene.game_object(name, [("Script:ItemObject", {"poolSize": 3, "spawnOffset": still(),
                                                             "width": 1, "lead": 4})], active=False)
    scene.game_object("Post", [sprite("gap-marker", 3)], parent=marker["transform"])
    scene.game_object("Lantern Glow", [sprite("gap-lantern-glow", 4), ("Script:TimeWindowObject", {})],
                      position=(0, 2.6, 0), parent=marker["transform"])
    add_hanging_chain(scene, sprite, marker["transform"])
    if not air_pass:
        add_edge_stones(scene, sprite, marker)
    if air_pass:
        # The zone reaches its width and height each side of its centre: from 4 before the edge to 12 past it
        # (over the gap), from 1 under the edge to 11 over it.
        scene.game_object("Air Pass", [("Script:AirPassZone", {
            "allowedStates": [FLIPPING_STATE, AIRBORNE_STATE], "width": 8, "height": 6, "countMode": 1,
            "passStat": {"scope": 0, "kind": GAP_AIR_PASSES_STAT}})], position=(0, 2, 0), parent=marker["transform"])
    return marker["components"][0]


# The stones strewn on the landing beyond a chasm: slots along the ground past its far post, of which the scatter
# placer fills a few (at least two), each on the terrain under it and tilted by its slot's angle.
EDGE_STONE_SLOTS = [((1.5, 0, 0.1), -6), ((3, 0, 0.1), 4), ((4.2, 0, -0.1), 10), ((5.5, 0, 0.1), -3),
                    ((7, 0, -0.1), 8)]


def add_edge_stones(scene, sprite, marker):
    """The scatter placer of the far post: stones (copies of an active template under an inactive holder, each
    kept on the ground as the post moves on) on a few of its slots."""
    holder = scene.game_object("Edge Stone Template", [], active=False)
    stone = scene.game_object("Edge Stone", [
        sprite("scenery-rock", 2), ("Script:TerrainSnap", {"mode": 1, "snapEveryFrame": 1, "keepZ": 1,
                                                           "heightOffset": -0.1})],
        scale=(0.35, 0.35, 1), parent=holder["transform"])
    scene.attach(marker, [("Script:ScatterPlacer", {
        "minCountA": 0, "minCountB": 2, "firstListOnly": 0, "slotsA": [], "prefabsA": [],
        "slotsB": [{"position": vec(*position), "angle": angle} for position, angle in EDGE_STONE_SLOTS],
        "prefabsB": [ref(stone["gameObject"])]})])


# The chain hanging from the post's arm: its links, each this long, from the top down.
CHAIN_LINKS, CHAIN_LINK_LENGTH = 4, 0.4
# A link looks from itself toward the link above it with the world's forward axis as its up: a quarter turn about
# its x axis turns its picture back into the view, hanging from the link above.
LINK_TURN = vec(90, 0, 0)


def add_hanging_chain(scene, sprite, parent):
    """A chain hanging from the post's arm beside the lantern: each link keeps its length below the one above it
    and droops, so that it swings into place each time the post is placed."""
    chain = scene.game_object("Chain", [("Script:HangingChain", {"sag": 8})], position=(0.5, 2.9, 0), parent=parent)
    links = [scene.game_object("Link", [sprite("chain-link", 3)], position=(0.5 + 0.3 * i, 2.9 - 0.2 * i, 0),
                               parent=parent)["transform"] for i in range(1, CHAIN_LINKS + 1)]
    scene.fields_of(chain["components"][0])["links"] = [
        {"transform": ref(link), "length": CHAIN_LINK_LENGTH, "rotationOffset": LINK_TURN} for link in links]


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
    add_rail_kinds(level)
    add_flyers(level)
    add_crates(level)
    level.gap_furniture = {
        "gapEdgeStartItem": ref(add_gap_marker(scene, level.sprite, "Gap Edge Start", air_pass=True)),
        "gapEdgeEndItem": ref(add_gap_marker(scene, level.sprite, "Gap Edge End")),
        "gapObject": ref(add_gap_bottom(scene))}


# The layer of the crate's splinters ("Debris", which the content writer adds to the game's tag manager): the 2D
# physics settings' layer matrix lets them meet only the terrain's layers ("Terrain", "Walkable"), so that they
# fall onto the ground and never touch the rider.
DEBRIS_LAYER, TERRAIN_LAYER, WALKABLE_LAYER = 14, 11, 12
# The crate's splinters: how many, and the impulse factors and torque each is thrown with (along the rider's right
# plus up).
CRATE_PIECES = 5
CRATE_IMPULSE = {"min": vec(1, 2, 0), "max": vec(4, 6, 0)}
CRATE_TORQUE = {"min": -20, "max": 20}


def add_crates(level):
    """The reward crate the item spawner sets on the ground now and then: touched by the rider while playing, it
    shatters into splinters (its breakable model, whose debris particles the effects add), flares and throws out a
    few coins through the effect table's pooled coin (level.pooled_effects); the item group placing it, added to
    level.items in every zone."""
    scene, sprite = level.scene, level.sprite
    coin = next(o["id"] for o in scene.objects if o["class"] == "GameObject" and o["fields"]["m_Name"] == "Coin")
    level.pooled_effects = [coin]
    crate = scene.game_object("Crate", [
        ("Script:ItemObject", {"poolSize": 3, "spawnOffset": still((0, 0)), "excludeType": ref(level.exclude["Obstacles"]),
                               "width": 2, "lead": 6}),
        # The rider's body (kinematic) meets the crate's trigger.
        ("Rigidbody2D", {"m_BodyType": 1, "m_Constraints": 4}),
        ("BoxCollider2D", {"m_IsTrigger": True, "m_Size": {"x": 1.4, "y": 1.4}, "m_Offset": {"x": 0, "y": 0.7}}),
        ("Script:RewardContainer", {})], active=False)
    model = scene.game_object("Model", [], parent=crate["transform"])
    intact = scene.game_object("Intact", [sprite("crate", 4)], parent=model["transform"])
    pieces = scene.game_object("Pieces", [], position=(0, 0.7, 0), parent=model["transform"])
    piece = scene.game_object("Splinter", [sprite("crate-piece", 4), ("Rigidbody2D", {"m_GravityScale": 1.5}),
                                           ("CircleCollider2D", {"m_Radius": 0.15})],
                              parent=pieces["transform"], layer=DEBRIS_LAYER)
    scene.attach(model, [("Script:BreakableObject", {
        "intactObjects": [ref(intact["gameObject"])], "groups": [{
            "root": ref(pieces["transform"]), "cloneTemplate": 1, "templatePiece": ref(piece["gameObject"]),
            "count": CRATE_PIECES, "impulseBox": CRATE_IMPULSE, "torqueRange": CRATE_TORQUE}]})])
    # The flare swells from nothing and fades as the crate opens.
    flare = scene.game_object("Flare", [sprite("gap-lantern-glow", 5)], position=(0, 0.7, 0), parent=crate["transform"])
    scene.fields_of(crate["components"][3]).update({
        "containers": [ref(model["gameObject"])],
        "rewards": [{"group": 0, "reward": ref(coin), "weight": 1, "count": {"min": 3, "max": 6}}],
        "openStates": [GameState.Playing], "openedStat": {"scope": 0, "kind": CRATES_OPENED_STAT},
        "flareTransform": ref(flare["transform"]), "flareDuration": 0.6,
        "flareScaleCurve": {"m_Curve": [{"time": 0, "value": 0, "inSlope": 8, "outSlope": 8},
                                        {"time": 0.4, "value": 2.5, "inSlope": 0, "outSlope": 0},
                                        {"time": 1, "value": 0, "inSlope": -4, "outSlope": -4}]}})
    level.items["Crates"] = scene.asset("Item", "Crates", {"excludeType": ref(level.exclude["Obstacles"]), "entries": [{
        "name": "Crates", "options": [{"prefab": ref(crate["gameObject"]), "probability": 1}],
        "spacing": rng(True, 40, 20), "runLength": rng(False, 0, 0), "interval": rng(False, 1, 0),
        "maxSlope": 25, "clearance": 4, "minDistance": 30, "runIgnoresChance": 1,
        "chanceByBiomeWeight": linear_curve(1, 1)}]})
    level.groups_in_every_zone.append("Crates")


def components_of(scene, script, game_object=None):
    """The ids of the script behaviours of that class written so far (on that game object, when one is named)."""
    script_id = scene.scripts.id_of(script)
    return [o["id"] for o in scene.objects if o["class"] == "ScriptBehaviour" and
            o["fields"]["m_Script"]["pathID"] == script_id and
            (game_object is None or o["fields"].get("m_GameObject", {}).get("pathID") == game_object)]


def transform_of(scene, game_object):
    """The id of the game object's transform."""
    return next(o["id"] for o in scene.objects if o["class"] == "Transform" and
                o["fields"]["m_GameObject"]["pathID"] == game_object)


def rail_anchor_prefab(scene, anchor):
    """The root game object of the rail anchor prefab whose child holds the anchor behaviour."""
    own = transform_of(scene, scene.fields_of(anchor)["m_GameObject"]["pathID"])
    return scene.fields_of(scene.fields_of(own)["m_Father"]["pathID"])["m_GameObject"]["pathID"]


def rail_anchor_in(scene, prefab):
    """The anchor behaviour on the child of a rail anchor prefab."""
    root = transform_of(scene, prefab)
    children = {o["fields"]["m_GameObject"]["pathID"] for o in scene.objects if o["class"] == "Transform" and
                o["fields"].get("m_Father", {}).get("pathID") == root}
    return next(a for a in components_of(scene, "GrindRailAnchor")
                if scene.fields_of(a)["m_GameObject"]["pathID"] in children)


def clone(scene, root, name, leave_out=()):
    """A copy of the written game object and its children, named anew, without the components of the scripts left
    out; references inside the copy name the copy's objects. The copy's root game object id."""
    script_ids = {scene.scripts.id_of(script) for script in leave_out}
    members, transforms = {root}, set()
    for entry in scene.objects:
        fields = entry["fields"]
        if entry["class"] == "Transform" and (fields["m_GameObject"]["pathID"] in members or
                                              fields.get("m_Father", {}).get("pathID") in transforms):
            transforms.add(entry["id"])
            members.add(fields["m_GameObject"]["pathID"])
    dropped = {o["id"] for o in scene.objects if o["class"] == "ScriptBehaviour" and
               o["fields"].get("m_GameObject", {}).get("pathID") in members and o["fields"]["m_Script"]["pathID"] in script_ids}
    written = [o for o in scene.objects if o["id"] not in dropped and (
        o["id"] in members or o["fields"].get("m_GameObject", {}).get("pathID") in members)]
    new_id = {o["id"]: scene.next_id + i for i, o in enumerate(written)}
    scene.next_id += len(written)

    def remap(value):
        if isinstance(value, dict):
            if set(value) == {"fileID", "pathID"} and value["fileID"] == 0 and value["pathID"] in new_id:
                return ref(new_id[value["pathID"]])
            return {key: remap(item) for key, item in value.items()}
        if isinstance(value, list):
            return [remap(item) for item in value if not (isinstance(item, dict) and
                                                          item.get("component", {}).get("pathID") in dropped)]
        return value
    for entry in written:
        copied = dict(copy.deepcopy(entry), id=new_id[entry["id"]], fields=remap(entry["fields"]))
        scene.objects.append(copied)
    scene.fields_of(new_id[root])["m_Name"] = name
    return new_id[root]


def add_rail_coins(scene):
    """The coins a grind rail carries: a copy of the ground coin that rides the rail's line just above it (the
    rider grinding the rail collects them within reach), in slots 3 apart, two of three filled."""
    coin_object = next(o["id"] for o in scene.objects if o["class"] == "GameObject" and o["fields"]["m_Name"] == "Coin")
    rail_coin = clone(scene, coin_object, "Rail Coin", leave_out=("ItemObject",))
    pickup = components_of(scene, "RandomTrigger", rail_coin)[0]
    scene.attach({"gameObject": rail_coin}, [("Script:RailItem", {"prop": ref(pickup), "detachOnBreak": 0})])
    return {"prefabs": [ref(rail_coin)], "spacing": 3, "chance": 0.67, "margin": 2,
            "itemOffset": vec(0, 0.9), "jitter": {"min": 0, "max": 0}, "rollRange": {"min": 0, "max": 0}}


def add_rail_kinds(level):
    """The coins on every grind rail, and the breakable rails: a second anchor kind whose rail, once ridden,
    breaks behind the rider into two halves that swing down from the anchors (an item group of its own in every
    biome's zones)."""
    scene = level.scene
    anchor = components_of(scene, "GrindRailAnchor")[0]
    rail = scene.fields_of(anchor)["rails"][0]
    rail["itemGroups"] = [add_rail_coins(scene)]
    breakable = dict(copy.deepcopy(rail), name="Breakable Rail", color={"r": 0.62, "g": 0.42, "b": 0.3, "a": 1},
                     breakable=1, breakTime=0.3, breakOnLeave=1, breakAtPlayer=0, breakPoint=0.5,
                     breakDelay={"min": 0, "max": 0.2}, breakDuration=1.5)
    breakable_object = clone(scene, rail_anchor_prefab(scene, anchor), "Breakable Rail Anchor")
    breakable_anchor = rail_anchor_in(scene, breakable_object)
    scene.fields_of(breakable_anchor).update(railId=BREAKABLE_RAIL_ID, rails=[breakable],
                                             railsBrokenStat={"scope": 0, "kind": RAILS_BROKEN_STAT})
    rails = scene.fields_of(level.items["Rails"])
    group = copy.deepcopy(rails["entries"][0])
    group.update(name="Breakable Rails", options=[{"prefab": ref(breakable_object), "probability": 1}],
                 spacing=rng(False, 60, 0), runLength=rng(False, 1, 0), minDistance=150)
    level.items["Breakable Rails"] = scene.asset("Item", "Breakable Rails", {"excludeType": rails["excludeType"],
                                                                             "entries": [group]})
    level.groups_in_every_zone.append("Breakable Rails")


def add_flyers(level):
    """The whirlwind flyer: pooled on the ground by its item group, it roams back and forth along the slope,
    catches the pickups that come into its box and carries them along its chain of nodes; the rider passing
    through its trigger collects it (counted, scored) and the pickups it carries fly to the rider."""
    scene, sprite = level.scene, level.sprite
    # The debris lies on the ground, each piece turned its own way, and goes back to its pool once the view has
    # passed it.
    debris = scene.game_object("Flyer Debris", [sprite("flyer-debris", 2), ("Script:TerrainSnap", {
        "mode": 1, "snapEveryFrame": 1, "keepZ": 1, "heightOffset": -0.05}), ("Script:OffscreenDeactivator", {}),
        ("Script:RandomRotation", {"randomize": 1, "range": {"min": vec(0, 0, -40), "max": vec(0, 0, 40)}})],
        active=False)
    flyer_id = scene.next_id + 3
    flyer = scene.game_object("Whirlwind", [
        ("Script:ItemObject", {"poolSize": 2, "spawnOffset": still(), "excludeType": ref(level.exclude["Obstacles"]),
                               "width": 4, "lead": 6}),
        ("Script:CollectibleFlyer", {"moveCurve": linear_curve(0, 1), "flyInCurve": linear_curve(0, 1),
                                     "nodeCurve": linear_curve(0, 1), "nodeSpeed": 4,
                                     "debrisPrefab": ref(debris["gameObject"]), "debrisCountRange": {"min": 1, "max": 4},
                                     "scoreKey": "Score Boost", "scoreEvent": ref(level.score["Boost"]),
                                     "collectStat": {"scope": 0, "kind": FLYERS_COLLECTED_STAT},
                                     "effectTime": 0.5, "effectScaleCurve": linear_curve(1, 1.5),
                                     "effectBlendCurve": linear_curve(0, 1),
                                     # The carry velocity: a rider in the air inside the whirlwind is drawn
                                     # toward it (its gravity held at zero), up and on down the slope.
                                     "debrisOffset": vec(9, 2, 0)}),
        ("Script:FlyerCaptureZone", {"flyer": ref(flyer_id), "boxOffset": vec(0, 2.5), "boxExtents": vec(2.5, 3)})],
        active=False)
    assert flyer["components"][1] == flyer_id
    funnel = scene.game_object("Funnel", [sprite("flyer-whirlwind", 4, (1, 1, 1, 0.85))], parent=flyer["transform"])
    scene.game_object("Trigger", [("BoxCollider2D", {"m_IsTrigger": True, "m_Size": {"x": 2.5, "y": 5},
                                                     "m_Offset": {"x": 0, "y": 2.5}})],
                      parent=flyer["transform"], tag=COLLECTIBLE_TAG)
    nodes = [scene.game_object("Node", [("Script:FlyerNode", {})], position=(x, y, 0),
                               parent=flyer["transform"])["components"][0] for x, y in ((-0.8, 1.5), (0.6, 3), (-0.4, 4.5))]
    scene.fields_of(flyer_id).update(spinChild=ref(funnel["transform"]), nodes=[ref(n) for n in nodes])
    level.items["Flyers"] = scene.asset("Item", "Flyers", {"excludeType": ref(level.exclude["Obstacles"]), "entries": [{
        "name": "Flyers", "options": [{"prefab": ref(flyer["gameObject"]), "probability": 1}],
        "scaleSpacingWithDistance": 1, "spacing": rng(True, 120, 40), "runLength": rng(False, 1, 0),
        "interval": rng(False, 0, 0), "maxSlope": 30, "clearance": 8, "minDistance": 80,
        "chanceByBiomeWeight": linear_curve(1, 1)}]})
    level.groups_in_every_zone.append("Flyers")
    # The flyers come closer together the farther the run goes: points between two, from 120 (give or take 40)
    # at the start to 60 (give or take 20) 3,000 units on.
    scene.game_object("Flyer Spacing", [("Script:DistanceSpacingScaler", {
        "start": rng(True, 120, 40), "end": rng(True, 60, 20), "distance": 3000})])


def add_loose_board(level):
    """The board that breaks off the rider in a crash: a copy of the board's picture on a body that waits
    kinematic under the rider (hidden once the rider leaves the ground) and, knocked loose, flies off spinning
    and falls away (it has no collider: it meets neither the rider nor the ground scans). Beside it the player
    spawner, which keeps whether the title menu shows the rider's other look."""
    scene, player = level.scene, level.player
    scene.game_object("Player Spawner", [("Script:PlayerSpawner", {})])
    loose = scene.game_object("Loose Board", [
        level.sprite("board", 3), ("Rigidbody2D", {"m_BodyType": 1}), ("Script:BreakableObstacle", {"checkLanding": 0})],
        position=(0, -0.9, 0), parent=player["transform"])
    controller = components_of(scene, "PlayerController", player["gameObject"])[0]
    scene.fields_of(controller)["boardBreakable"] = ref(loose["components"][2])
    # The rider's own board hides while its copy flies: the rider has lost it until it rides on.
    board = next(o for o in scene.objects if o["class"] == "GameObject" and o["fields"]["m_Name"] == "Board")
    scene.fields_of(controller)["boardRenderer"] = dict(board["fields"]["m_Component"][1]["component"])


def add_pennant(level):
    """The pennant on each character's back: its pole's top springs after a rest point above its foot, so that the
    pennant sways as the rider turns, lands and meets the wind."""
    scene = level.scene
    for character in components_of(scene, "Character"):
        owner = scene.fields_of(character)["m_GameObject"]["pathID"]
        owner_transform = next(o["id"] for o in scene.objects if o["class"] == "Transform" and
                               o["fields"]["m_GameObject"]["pathID"] == owner)
        tip = scene.game_object("Pennant", [level.sprite("pennant", 3)], position=(-0.4, 1.4, 0),
                                parent=owner_transform)
        scene.attach({"gameObject": owner}, [("Script:CharacterRibbon", {
            "tip": ref(tip["transform"]), "restLength": 0.9, "maxDistance": 0.5, "windResponse": 0, "forceScale": 0.3,
            "rotationRate": 6, "maxSpeed": 2, "drawGizmos": 0})])
