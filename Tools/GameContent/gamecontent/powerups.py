"""The timed power-ups (Game/World) and the pickups that grant them: the magnet, which while it runs pulls every ground
coin within its reach to the rider, an aura pulsing about the rider meanwhile; and the reward drop, whose firing lets
crates fall ahead of the rider, each under a swinging parachute that drifts off and sinks once the crate has landed.
Each pickup's collection activates its power-up; the item groups placing them join every biome's zones."""
from .creatures import GLOW_ORIGIN, GLOW_SIZE, curve, fading, mesh_sprite
from .document import colour, linear_curve, ref, rng, vec
from .features import components_of
from .gamestates import GameState

SPRITES = [("item-magnet", 16, (0.5, 0.5)), ("item-drop", 16, (0.5, 0.5)), ("parachute", 12, (0.5, 0))]

NOT_PLACED = {}

# The player tint's layers the power-ups light while they run (the boost gauge and the indicators hold 3 to 5).
MAGNET_SLOT, DROP_SLOT = 0, 1
MAGNET_TINT, DROP_TINT = (0.9, 0.35, 0.3), (0.35, 0.75, 0.45)
# The pickups' kind (neither coin, gem nor boost: no counters of their own).
POWER_UP_KIND = 5
# Units from the rider within which the magnet pulls the coins.
MAGNET_REACH = 12
# The parachute hangs from the crate's lid (the crate's picture is 16 pixels at 12 a unit).
PARACHUTE_OFFSET = vec(0, 1.3, 0)


def power_up_pickup(scene, sprite, name, picture, power_up, exclude):
    """A pickup collected within reach while playing, whose collection activates the power-up; the prefab's ids."""
    picture_id = scene.next_id + 4
    pickup = scene.game_object(name, [
        ("Script:ItemObject", {"poolSize": 2, "spawnOffset": {"randomize": 0, "value": vec(0, 1.2), "length": vec(0, 0)},
                               "excludeType": ref(exclude), "width": 1, "lead": 2}),
        ("Script:RandomTrigger", {"kind": POWER_UP_KIND, "hideOnCollect": [ref(picture_id)],
                                  "allowedStates": [GameState.Playing], "collectMode": 1, "collectRadius": 1.5,
                                  "collectSounds": ["Play_Boost"],
                                  "onCollect": [{"target": ref(power_up), "methodName": "Activate"}]})], active=False)
    shown = scene.game_object("Picture", [sprite(picture, 5)], parent=pickup["transform"])
    assert shown["gameObject"] == picture_id
    scene.attach(shown, [("Script:BobbingMover", {"target": ref(shown["transform"]), "speed": 2.5, "upAmount": 0.3,
                                                  "forwardAmount": 0, "upCurve": linear_curve(0, 1)})])
    return pickup


def add_parachute(scene, sprite):
    """The reward drop's follower: a parachute whose canopy swings about the foot where its cords meet the crate."""
    chute = scene.game_object("Parachute", [], active=False)
    canopy = scene.game_object("Canopy", [sprite("parachute", 3)], parent=chute["transform"])
    scene.attach(chute, [("Script:SwingingFollower", {
        "swingAngle": 12, "swingCurve": curve((0, 0), (0.5, 0.5), (1, 1)), "swingTransform": ref(canopy["transform"])})])
    return chute


def add_power_ups(level):
    """The power-ups on an object of their own, the pickups granting them and their item groups (in level.items,
    in every zone), and the coins made magnetic."""
    scene, sprite = level.scene, level.sprite
    crate = next(o["id"] for o in scene.objects if o["class"] == "GameObject" and o["fields"]["m_Name"] == "Crate")
    parachute = add_parachute(scene, sprite)
    holder = scene.game_object("Power-Ups", [
        ("Script:ProximityPropTrigger", {"displayName": "Magnet", "baseDuration": 8, "durationPerLevel": 4,
                                         "effectColor": colour(*MAGNET_TINT), "slotIndex": MAGNET_SLOT,
                                         "reach": MAGNET_REACH}),
        ("Script:RewardDropTrigger", {"displayName": "Reward Drop", "effectColor": colour(*DROP_TINT),
                                      "slotIndex": DROP_SLOT, "containerPrefab": ref(crate),
                                      "followerPrefab": ref(parachute["gameObject"]), "followerPoolSize": 4,
                                      "followerOffset": PARACHUTE_OFFSET, "spawnDelay": 1.5,
                                      "fallCurve": curve((0, 0), (1, 1))})])
    magnet, drop = holder["components"]
    exclude = level.exclude["Pickups"]
    for name, picture, power_up, spacing, distance in (("Magnet", "item-magnet", magnet, rng(True, 160, 60), 150),
                                                       ("Reward Drop", "item-drop", drop, rng(True, 220, 80), 250)):
        pickup = power_up_pickup(scene, sprite, name, picture, power_up, exclude)
        group = name + "s"
        level.items[group] = scene.asset("Item", group, {"excludeType": ref(exclude), "entries": [{
            "name": group, "options": [{"prefab": ref(pickup["gameObject"]), "probability": 1}],
            "spacing": spacing, "runLength": rng(False, 1, 0), "interval": rng(False, 0, 0),
            "maxSlope": 35, "clearance": 6, "minDistance": distance, "chanceByBiomeWeight": linear_curve(1, 1)}]})
        level.groups_in_every_zone.append(group)
    # The ground coins answer the magnet (the rail coins keep to their rails).
    coin = next(o["id"] for o in scene.objects if o["class"] == "GameObject" and o["fields"]["m_Name"] == "Coin")
    scene.fields_of(components_of(scene, "RandomTrigger", coin)[0])["magnetic"] = 1


def add_power_up_effects(level):
    """The effects the power-ups find by name: the magnet's aura pulsing about the rider while it runs, and the
    glow that swells over the rider as a reward drop fires."""
    scene, player = level.scene, level.player
    for name, tint, seconds, loop, scale in (("MagnetEffect", MAGNET_TINT, 0.6, 1, (2.5, 3.5)),
                                            ("RewardDropEffect", DROP_TINT, 0.8, 0, (1, 6))):
        transform, glow = scene.next_id + 1, scene.next_id + 2
        scene.game_object(name, [
            mesh_sprite(1, 1, GLOW_ORIGIN, GLOW_SIZE, color=colour(*tint, 0)),
            ("Script:EffectPlayer", {"kind": 0, "duration": seconds, "driveScale": 1, "driveColor": 1, "loop": loop,
                                     "pingPong": loop, "colorGradient": fading(tint),
                                     "scaleRange": {"min": vec(scale[0], scale[0], 1), "max": vec(scale[1], scale[1], 1)},
                                     "scaledTransform": ref(transform), "sprite": ref(glow)})],
            position=(0, 1, -0.1), parent=player["transform"])
