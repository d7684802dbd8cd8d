"""The trail power-up (Game/World's trail power-up, Game/Presentation's trail effect): a pickup the item spawner
lays now and then farther into a run; collected, it starts the power-up, under which the rider glows orange, is
invincible and draws a trail of sparks behind it for a while."""
from .document import SPRITE_SHADER, colour, linear_curve, ref, rng
from .effects import SPHERE, particle_effect, particle_material
from .features import still, transform_of
from .gamestates import GameState
from .presentation import flat_gradient

SPRITES = [("item-trail", 16, (0.5, 0.5))]
NOT_PLACED = {}

TRAIL_COLOUR = (1, 0.62, 0.2)
# The player tint's layer that the power-up lights (the boost gauge has 3, the player's indicators 4 and 5).
TRAIL_TINT_LAYER = 2
# The power-up lasts 8 seconds, and 4 more for every level the player owns.
BASE_DURATION, DURATION_PER_LEVEL = 8, 4
# The pickups come from this far into a run on, one every so many terrain points. The spacing is fixed: the spawner
# draws nothing for them until the first is due, so that the items of the run's first stretch are laid as without
# them.
FIRST_PICKUP_DISTANCE = 500
PICKUP_SPACING = 120
# A random trigger kind of no count of its own (neither coin, gem nor boost).
POWER_UP_KIND = 3
# The trail's sparks at full strength are the effect's emission rate: the power-up sets it.
SPARK_MOST = 40


def add_trail_pickups(level):
    """The power-up's own object and the pickup whose collection activates it, with the item group that places it
    in every zone."""
    scene = level.scene
    power_up = scene.game_object("Trail Power-Up", [("Script:TrailPowerUp", {
        "displayName": "Trail", "baseDuration": BASE_DURATION, "durationPerLevel": DURATION_PER_LEVEL,
        "effectColor": colour(*TRAIL_COLOUR), "slotIndex": TRAIL_TINT_LAYER,
        "playerGlowColor": colour(*TRAIL_COLOUR)})])
    picture_id = scene.next_id + 4
    pickup = scene.game_object("Trail Pickup", [
        ("Script:ItemObject", {"poolSize": 2, "spawnOffset": still((0, 1.2)), "excludeType": ref(level.exclude["Pickups"]),
                               "width": 1, "lead": 2}),
        ("Script:RandomTrigger", {"kind": POWER_UP_KIND, "hideOnCollect": [ref(picture_id)],
                                  "allowedStates": [GameState.Playing], "collectMode": 1, "collectRadius": 1.5,
                                  "collectSounds": ["Play_Boost"],
                                  "onCollect": [{"target": ref(power_up["components"][0]), "methodName": "Activate"}]})],
        active=False)
    picture = scene.game_object("Picture", [level.sprite("item-trail", 5)], parent=pickup["transform"])
    assert picture["gameObject"] == picture_id
    level.items["Trail Pickups"] = scene.asset("Item", "Trail Pickups", {
        "excludeType": ref(level.exclude["Pickups"]), "entries": [{
            "name": "Trail Pickups", "options": [{"prefab": ref(pickup["gameObject"]), "probability": 1}],
            "spacing": rng(False, PICKUP_SPACING, 0), "runLength": rng(False, 0, 0), "interval": rng(False, 0, 0),
            "maxSlope": 40, "clearance": 4, "minDistance": FIRST_PICKUP_DISTANCE, "minDistanceFromStart": 1,
            "chanceByBiomeWeight": linear_curve(1, 1)}]})
    level.groups_in_every_zone.append("Trail Pickups")


def add_trail_effect(level):
    """The effect the power-up finds by its name and shows on the rider: a trail behind the rider's body and the
    sparks it sheds, both eased in and out by the power-up (hidden until then)."""
    scene = level.scene
    rider = next(o["id"] for o in scene.objects if o["class"] == "GameObject" and o["fields"]["m_Name"] == "Player")
    sparks = particle_material(level, "Trail Sparks", "spark")
    effect = particle_effect(scene, "TrailPowerUpEffect", sparks, (*TRAIL_COLOUR, 1), (0.4, 0.7), (0.12, 0.25),
                             (0.3, 1), parent=transform_of(scene, rider), position=(0, 0.8, 0), rate=0, gravity=0.4,
                             most=SPARK_MOST, shape={"type": SPHERE, "radius": {"value": 0.3}})
    # The trail is drawn in its line's own colours.
    material = scene.add("Material", {"m_Name": "Trail", "m_Shader": ref(SPRITE_SHADER, level.resources),
                                      "m_SavedProperties": {"m_Colors": [{"first": "_Color", "second": colour(1, 1, 1)}]}})
    trail = scene.attach(effect, [("TrailRenderer", {
        "m_Materials": [ref(material)], "m_Time": 0, "m_MinVertexDistance": 0.2,
        "m_Parameters": {"widthMultiplier": 0, "colorGradient": flat_gradient((*TRAIL_COLOUR, 0.8))}})])[0]
    # The power-up drives the trail's time, width and rate itself: the effect only shows and hides it.
    scene.attach(effect, [("Script:TrailEffect", {"kind": 0, "duration": 0.5, "loop": 1, "driveScale": 0,
                                                  "driveColor": 0, "particles": ref(effect["components"][0]),
                                                  "trail": ref(trail)})])
