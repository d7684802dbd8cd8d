"""The water laid over the terrain (Game/World's surface line, Game/Creatures' fish flocks): now and then the item
spawner sets a spring on the slope, where a column of water falls onto the ground; a stream runs down from it to the
bottom of the next dip and fills it with a pool, where fish swim and reeds stand at the edge; a strong stream
overflows the lower rim and runs on. The rider riding the stream or through the pool scores the water's tricks; the
board splashes as it crosses a pool's surface, leaves a wake under it and throws a spray riding a stream (and a
spray of snow riding the ground)."""
import math
import zlib

from .creatures import QUARTER_BACK_ABOUT_Y, curve, turn
from .document import DEFAULT_RESOURCES, PARTICLE_SHADER, SPRITE_SHADER, colour, linear_curve, ref, rng, vec
from .presentation import flat_gradient

# (picture, pixels per unit, pivot): the pool's body is a unit square hanging from its top-left corner, stretched by
# its area's scale to the pool's width and depth.
SPRITES = [("water-pool", 16, (0, 1)), ("fish", 8, (0.5, 0.5)), ("water-reeds", 16, (0.5, 0))]

NOT_PLACED = {}

# The water's pieces prepared on each spring (the stream overflowing a pool takes a second stream and a second pool).
FALL_LINES, STREAM_LINES, POOLS, EDGE_ITEMS, BOTTOM_ITEMS = 2, 4, 2, 3, 2
FISH_PER_POOL = 5
WATER_COLOUR = (0.38, 0.66, 0.9, 0.85)
# The sorting orders: the fish and the reeds show over the pool's tinted body (the ground in front hides what lies
# below its surface), the streams over the ground's edge.
FISH_ORDER, POOL_ORDER, LINE_ORDER, REEDS_ORDER = 3, 2, 2, 3
# Score events of the water's tricks: riding a stream, riding through a pool (counted in a statistic too).
WATER_TRICKS = [("Stream", "Play_Grind", "Score Stream", 10), ("Pool", "Play_Land", "Score Pool", 25)]
POOL_TRICKS_STAT = 62


def water_line(scene, material, name, parent):
    """A line renderer of the spring, inactive until the water takes it; its id."""
    line = scene.game_object(name, [("LineRenderer", {
        "m_Materials": [ref(material)], "m_SortingOrder": LINE_ORDER,
        "m_Parameters": {"widthMultiplier": 1, "colorGradient": flat_gradient(WATER_COLOUR)}})],
        parent=parent, active=False)
    return line["components"][0]


def add_fish(level):
    """The fish a pool's flock makes: a picture that turns as it swims (the pool's flock makes each copy active
    under it, from the template under an inactive holder)."""
    scene = level.scene
    holder = scene.game_object("Fish Template", [], active=False)
    fish = scene.game_object("Fish", [("Script:FlockFish", {
        "scaleRange": {"min": 0.7, "max": 1}, "speedRange": {"min": 0.8, "max": 1.6}, "turnRate": 3,
        "neighbourDistance": 1.5, "playerDistance": 2})], parent=holder["transform"])
    picture = scene.game_object("Picture", [level.sprite("fish", FISH_ORDER)], parent=fish["transform"])
    turn(scene, picture["transform"], QUARTER_BACK_ABOUT_Y)
    return fish["gameObject"]


def add_water(level):
    """The spring and the item group that sets it on the slope, in every biome's zones."""
    scene, sprite = level.scene, level.sprite
    material = scene.add("Material", {"m_Name": "Water", "m_Shader": ref(SPRITE_SHADER, scene.file_id(DEFAULT_RESOURCES)),
                                      "m_SavedProperties": {"m_Colors": [{"first": "_Color", "second": colour(1, 1, 1)}]}})
    fish = add_fish(level)
    tricks = [scene.asset("ScoreEvent", name, {"id": name, "eventName": sound, "mode": 0, "labelKey": key,
                                               "points": points}) for name, sound, key, points in WATER_TRICKS]
    row = next(o["id"] for o in scene.objects if o["class"] == "ScriptBehaviour" and o["fields"].get("m_Name") == "Row"
               and "elements" in o["fields"])
    # The spring is made active under an inactive holder: each copy the pool makes wakes (joining the surface
    # registry) and is enabled once as it is made, so that its first placement already starts the water.
    holder = scene.game_object("Spring Template", [], active=False)
    spring = scene.game_object("Spring", [
        ("Script:ItemObject", {"poolSize": 2, "spawnOffset": rng(False, vec(0, 0), vec(0, 0)), "width": 2, "lead": 20,
                               "excludeType": ref(level.exclude["Obstacles"]), "keepWhenPassed": 1})],
        parent=holder["transform"])
    parent = spring["transform"]
    fall_lines = [water_line(scene, material, "Fall Line", parent) for _ in range(FALL_LINES)]
    chasm_fall = water_line(scene, material, "Chasm Fall Line", parent)
    stream_lines = [water_line(scene, material, "Stream Line", parent) for _ in range(STREAM_LINES)]
    areas, flocks = [], []
    for _ in range(POOLS):
        area = scene.game_object("Pool Area", [], parent=parent, active=False)
        scene.game_object("Body", [sprite("water-pool", POOL_ORDER)], parent=area["transform"])
        areas.append(area["transform"])
        # The flock is active in the spring: it makes its fish as the spring's copy wakes, then hides itself.
        flocks.append(scene.game_object("Fish Flock", [("Script:Flock", {
            "retargetInterval": {"min": 1, "max": 3}, "count": FISH_PER_POOL, "memberPrefab": ref(fish),
            "size": {"x": 4, "y": 2}})], parent=parent)["components"][0])

    def reeds(name, count):
        return [scene.game_object(name, [sprite("water-reeds", REEDS_ORDER)], parent=parent, active=False)["transform"]
                for _ in range(count)]
    edge_items, bottom_items = reeds("Edge Reeds", EDGE_ITEMS), reeds("Bottom Reeds", BOTTOM_ITEMS)
    scene.attach(spring, [("Script:SurfaceLine", {
        "fallLines": [ref(i) for i in fall_lines], "chasmFallLine": ref(chasm_fall),
        "streamLines": [ref(i) for i in stream_lines], "poolAreas": [ref(i) for i in areas],
        "poolFlocks": [ref(i) for i in flocks], "poolMeshFilters": [],
        "edgeItems": [ref(i) for i in edge_items], "bottomItems": [ref(i) for i in bottom_items],
        # A coin row beside each edge of a pool, most of the time.
        "edgePattern": {"source": 0, "offset": vec(0, 1), "preset": ref(row)}, "edgePatternChance": 0.6,
        "edgePatternOffset": 9,
        # A stream runs 90 units before it dries up: far enough to reach the next dip most of the time.
        "pointSpacing": 1.5, "lineWidth": 1.2, "fadeDistance": 90, "fullPoolFade": 0.35, "fallHeight": 60,
        "poolEndWidthCurve": curve((0, 1), (1, 0.3)),
        "poolOffset": vec(0, 0, 0.11), "lineOffset": vec(0, 0.1, -0.05), "edgeItemOffset": vec(0, -0.1, -0.1),
        "bottomItemOffset": vec(0, -0.2, -0.1),
        "streamTrickEvent": ref(tricks[0]), "poolTrickEvent": ref(tricks[1]),
        "poolTrickStat": {"scope": 0, "kind": POOL_TRICKS_STAT}, "minFishHalfDepth": 0.8})])
    level.items["Springs"] = scene.asset("Item", "Springs", {"excludeType": ref(level.exclude["Obstacles"]), "entries": [{
        "name": "Springs", "options": [{"prefab": ref(spring["gameObject"]), "probability": 1}],
        "spacing": rng(True, 260, 60), "runLength": rng(False, 1, 0), "interval": rng(False, 0, 0), "maxSlope": 40,
        "clearance": 10, "minDistance": 200, "chanceByBiomeWeight": linear_curve(1, 1)}]})
    level.groups_in_every_zone.append("Springs")


# The drops' sorting order: over the water and the rider.
DROP_ORDER = 6
# Emitters throw their particles along their forward axis: the spray and the wake throw them up and back (the
# rider rides towards +x), a quarter turn from forward.
UP_AND_BACK = {"x": -0.8 * math.sqrt(0.5), "y": -0.6 * math.sqrt(0.5), "z": 0, "w": math.sqrt(0.5)}


def drops(scene, material, name, parent=None, rotation=None, burst=0, tint=WATER_COLOUR, playing=False, **initial):
    """A particle system of drops falling back under gravity, simulated in the world (the drops stay where they
    were thrown); a burst of that many drops when played, else a stream at the rates its owner sets."""
    emission = {"rateOverTime": {"scalar": 0}, "rateOverDistance": {"scalar": 0}}
    if burst:
        emission["m_BurstCount"] = 1
        emission["m_Bursts"] = [{"time": 0, "countCurve": {"scalar": burst}, "cycleCount": 1, "repeatInterval": 0.01}]
    system = scene.game_object(name, [
        # A seed of its own (from the name, not the clock), so that two runs draw the same drops.
        ("ParticleSystem", {"lengthInSec": 1, "looping": not burst, "playOnAwake": playing, "moveWithTransform": 1,
                            "autoRandomSeed": False, "randomSeed": zlib.crc32(name.encode()) & 0x7FFFFFFF,
                            "InitialModule": dict({
                                "startColor": {"minMaxState": 0, "maxColor": colour(*tint)},
                                "gravityModifier": {"scalar": 1}, "maxNumParticles": 60}, **initial),
                            "EmissionModule": emission}),
        ("ParticleSystemRenderer", {"m_Materials": [ref(material)], "m_RenderMode": 0, "m_SortingOrder": DROP_ORDER})],
        parent=parent)
    if rotation:
        next(o for o in scene.objects if o["id"] == system["transform"])["fields"]["m_LocalRotation"] = rotation
    return system


# The snow the board throws up as it rides the ground: its colour, and the ground's contact kind.
SNOW_SPRAY_COLOUR, GROUND_CONTACT_KIND = (0.93, 0.96, 1, 0.9), 1


def add_board_sprays(level):
    """The board's drops: a spray of snow while it rides the ground (the rider's visuals set its rate by the
    distance ridden and its size, life, speed and fall by the rider's speed); of water, a burst where it crosses a
    pool's surface (the burst's own object is moved there), a wake while it is under the surface, and a spray while
    it rides over a stream."""
    scene = level.scene
    texture = scene.add("Texture2D", {"m_Name": "drop", "m_TextureSettings": {
        "m_FilterMode": 0, "m_WrapU": 1, "m_WrapV": 1}}, png="Game/Textures/drop.png")
    shader = ref(PARTICLE_SHADER, scene.file_id(DEFAULT_RESOURCES))
    material = scene.add("Material", {"m_Name": "Drops", "m_Shader": shader, "m_SavedProperties": {
        "m_TexEnvs": [{"first": "_MainTex", "second": {"m_Texture": ref(texture), "m_Scale": {"x": 1, "y": 1},
                                                        "m_Offset": {"x": 0, "y": 0}}}],
        "m_Colors": [{"first": "_Color", "second": colour(1, 1, 1)}]}})
    board = next(o for o in scene.objects if o["class"] == "GameObject" and o["fields"]["m_Name"] == "Board")
    board_transform = next(o["id"] for o in scene.objects if o["class"] == "Transform" and
                           o["fields"]["m_GameObject"]["pathID"] == board["id"])
    lifetime = {"minMaxState": 3, "minScalar": 0.35, "scalar": 0.7}
    size = {"minMaxState": 3, "minScalar": 0.3, "scalar": 0.6}
    splash = drops(scene, material, "Splash", burst=16, startLifetime=lifetime, startSize=size,
                   startSpeed={"minMaxState": 3, "minScalar": 0.4, "scalar": 1})
    wake = drops(scene, material, "Wake", parent=board_transform, rotation=UP_AND_BACK, startLifetime=lifetime,
                 startSize=size, startSpeed={"minMaxState": 3, "minScalar": 1, "scalar": 3})
    scene.attach({"gameObject": board["id"]}, [("Script:SurfaceSplash", {
        "splash": ref(splash["components"][0]), "wake": ref(wake["components"][0]),
        "splashTransform": ref(splash["transform"]),
        # The rider's speeds on a slope: a slow entry splashes a little, a fast one high.
        "speedRange": {"min": 4, "max": 16}, "splashSpeedRange": {"min": 3, "max": 7},
        "wakeRateRange": {"min": 2, "max": 6}})])
    # The spray's start size is the system's multiplier: its own start size is 1.
    spray = drops(scene, material, "Stream Spray", parent=board_transform, rotation=UP_AND_BACK, startLifetime=lifetime,
                  startSize={"scalar": 1}, startSpeed={"minMaxState": 3, "minScalar": 1.5, "scalar": 3.5})
    scene.fields_of(spray["components"][0])["EmissionModule"]["rateOverTime"] = {"scalar": 24}
    scene.attach(spray, [("Script:SurfaceParticles", {
        "particles": ref(spray["components"][0]), "baseSize": 0.35, "sizePerFactor": 0.35,
        "sizeByHalfWidth": linear_curve(0, 1)})])
    snow = drops(scene, material, "Snow Spray", parent=board_transform, rotation=UP_AND_BACK, tint=SNOW_SPRAY_COLOUR,
                 playing=True, startLifetime={"minMaxState": 3, "minScalar": 0.5, "scalar": 1},
                 startSize={"minMaxState": 3, "minScalar": 0.6, "scalar": 1}, startSpeed={"scalar": 1})
    visuals = next(o for o in scene.objects if o["class"] == "ScriptBehaviour" and
                   o["fields"]["m_Script"]["pathID"] == scene.scripts.id_of("PlayerVisuals"))["fields"]
    visuals["effects"] = visuals["effects"] + [{
        "contactKind": GROUND_CONTACT_KIND, "particles": ref(snow["components"][0]), "emissionKind": 1, "rate": 5,
        "sizeMultiplier": {"value": 0.2, "length": 0.2}, "lifetimeMultiplier": {"value": 0.3, "length": 0.2},
        "speedMultiplier": {"value": 1, "length": 2}, "gravityMultiplier": {"value": 0.8, "length": 0}}]
