"""The water laid over the terrain (Game/World's surface line, Game/Creatures' fish flocks): now and then the item
spawner sets a spring on the slope, where a column of water falls onto the ground; a stream runs down from it to the
bottom of the next dip and fills it with a pool, where fish swim and reeds stand at the edge; a strong stream
overflows the lower rim and runs on. The rider riding the stream or through the pool scores the water's tricks."""
from .creatures import QUARTER_BACK_ABOUT_Y, curve, turn
from .document import DEFAULT_RESOURCES, SPRITE_SHADER, colour, linear_curve, ref, rng, vec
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
