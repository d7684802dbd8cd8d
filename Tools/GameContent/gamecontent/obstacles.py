"""The course obstacles (Game/Presentation's effect group, Game/World's mesh animator): boulders the item spawner
sets half sunk into the ground farther into a run. Ridden into, a boulder throws the rider; landed on from above, it
bounces the rider up and dents; met while the rider glows with a boost, it shatters into stones."""
from .document import DEFAULT_RESOURCES, colour, linear_curve, ref, rng, vec
from .features import DEBRIS_LAYER, still

NOT_PLACED = {}

# The obstacle tag ("Obstacle" of the tag manager's project tags, Content/globalgamemanagers.json): the board's
# trigger contact hands such an object to its obstacle handling.
OBSTACLE_TAG = 20003
# The built-in sphere mesh and the flat-colour shader of the default resources.
SPHERE_MESH = 10200
UNLIT_COLOR_SHADER = 10759
BOULDER_COLOUR = (0.5, 0.46, 0.43)
STONE_COLOUR = (0.4, 0.37, 0.35)
# The boulder's size (the sphere is one unit across) and how far its centre stands over the ground.
BOULDER_SCALE = (2.2, 1.8, 2.2)
BOULDER_LIFT = 0.5
# Statistics (stat kinds) the boulders count: rides into one, bounces off one, boulders smashed.
BOULDERS_HIT_STAT = 73
BOULDERS_BOUNCED_STAT = 74
BOULDERS_SMASHED_STAT = 75
# Score events of the boulders: a bounce off the top, a boulder smashed.
BOULDER_TRICKS = [("Bounce", "Play_Land", "Score Bounce", 50), ("Smash", "Play_Crate", "Score Smash", 75)]
# The stones a smashed boulder breaks into, and the force (x along the boulder's right, y along its up) and torque
# each is thrown with.
STONES = 5
STONE_FORCE = {"min": vec(120, 220, 0), "max": vec(320, 420, 0)}
STONE_TORQUE = {"min": -4, "max": 4}
# A bounce dents the boulder this much at most (of its radius), springing back within the duration.
DENT_STRENGTH, DENT_DURATION = 0.3, 0.8
# The first boulders come this far into a run (the run's first stretch stays clear of them), then one every so
# many terrain points. The spacing is fixed: the spawner draws nothing for the boulders until the first is due, so
# that the items of the run's first stretch (its breakable rails and whirlwinds among them) are laid as without them.
FIRST_BOULDER_DISTANCE = 700
BOULDER_SPACING = 70


def flat_material(scene, name, rgb):
    return scene.add("Material", {"m_Name": name, "m_Shader": ref(UNLIT_COLOR_SHADER, scene.file_id(DEFAULT_RESOURCES)),
                                  "m_SavedProperties": {"m_Colors": [{"first": "_Color", "second": colour(*rgb)}]}})


def sphere(scene, material):
    """A mesh filter with the built-in sphere and a renderer with the material."""
    resources = scene.file_id(DEFAULT_RESOURCES)
    return [("MeshFilter", {"m_Mesh": ref(SPHERE_MESH, resources)}),
            ("MeshRenderer", {"m_Materials": [ref(material)]})]


def add_boulders(level):
    """The boulder prefab, its stones and its score events, and the item group that places it in every zone."""
    scene = level.scene
    bounce, smash = [scene.asset("ScoreEvent", name, {"id": name, "eventName": sound, "mode": 1, "labelKey": key,
                                                      "points": points}) for name, sound, key, points in BOULDER_TRICKS]
    # The spawner places the item's object at unit scale: the rock it holds carries the boulder's size.
    boulder = scene.game_object("Boulder", [
        ("Script:ItemObject", {"poolSize": 3, "spawnOffset": still((0, BOULDER_LIFT)),
                               "excludeType": ref(level.exclude["Obstacles"]), "width": 2, "lead": 6})], active=False)
    rock = scene.game_object("Rock", [
        *sphere(scene, flat_material(scene, "Boulder", BOULDER_COLOUR)),
        # The rider's body (kinematic) meets the rock's trigger.
        ("Rigidbody2D", {"m_BodyType": 1, "m_Constraints": 4}),
        ("CircleCollider2D", {"m_IsTrigger": True, "m_Radius": 0.5})],
        scale=BOULDER_SCALE, parent=boulder["transform"], tag=OBSTACLE_TAG)
    filter_id, renderer = rock["components"][:2]
    stones = scene.game_object("Stones", [], parent=rock["transform"])
    stone = scene.game_object("Stone", [*sphere(scene, flat_material(scene, "Stone", STONE_COLOUR)),
                                        ("Rigidbody2D", {"m_GravityScale": 1.5}), ("CircleCollider2D", {"m_Radius": 0.5})],
                              scale=(0.15, 0.18, 0.15), parent=stones["transform"], layer=DEBRIS_LAYER)
    scene.attach(rock, [
        ("Script:EffectGroup", {
            # Ridden into: the rider is thrown; landed on from above: bounced; met while glowing: smashed.
            "grindReactionEnabled": 1, "crashReactionEnabled": 1, "landingReactionEnabled": 1,
            "rearm": 1, "rearmDelay": 0.5, "detectionMode": 0,
            "grindCounter": {"scope": 0, "kind": BOULDERS_HIT_STAT},
            "crashCounter": {"scope": 0, "kind": BOULDERS_BOUNCED_STAT}, "crashScoreEvent": ref(bounce),
            "bounceSpeedMultiplier": 1, "bounceExtraSpeed": 0, "bounceFactors": vec(1, 1, 0),
            "landingCounter": {"scope": 0, "kind": BOULDERS_SMASHED_STAT}, "landingScoreEvent": ref(smash),
            "hiddenRenderers": [ref(renderer)],
            "debrisSets": [{"parent": ref(stones["transform"]), "createCopies": 1, "prototype": ref(stone["gameObject"]),
                            "count": STONES, "forceBox": STONE_FORCE, "torqueRange": STONE_TORQUE}]}),
        ("Script:MeshAnimator", {
            "meshFilter": ref(filter_id), "sourceMesh": ref(SPHERE_MESH, scene.file_id(DEFAULT_RESOURCES)),
            "maxStrength": DENT_STRENGTH, "duration": DENT_DURATION, "radius": 0.6,
            "strengthOverTime": {"m_Curve": [{"time": 0, "value": 0, "inSlope": 0, "outSlope": 0},
                                             {"time": 0.25, "value": 1, "inSlope": 0, "outSlope": 0},
                                             {"time": 1, "value": 0, "inSlope": 0, "outSlope": 0}]},
            "falloff": linear_curve(0, 1)})])
    level.items["Boulders"] = scene.asset("Item", "Boulders", {"excludeType": ref(level.exclude["Obstacles"]), "entries": [{
        "name": "Boulders", "options": [{"prefab": ref(boulder["gameObject"]), "probability": 1}],
        "spacing": rng(False, BOULDER_SPACING, 0), "runLength": rng(False, 0, 0), "interval": rng(False, 1, 0),
        "maxSlope": 20, "clearance": 6, "minDistance": FIRST_BOULDER_DISTANCE,
        "minDistanceFromStart": 1, "runIgnoresChance": 1,
        "chanceByBiomeWeight": linear_curve(1, 1)}]})
    level.groups_in_every_zone.append("Boulders")
