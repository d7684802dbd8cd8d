"""The world (Game/World): items and their pickups, grind rails, biomes with their item and terrain zones,
the backdrop, the terrain with its strips, the biome areas with their scenery and the item spawning."""
from .creatures import add_creature_group
from .document import DEFAULT_RESOURCES, SPRITE_SHADER, colour, linear_curve, ref, rng, vec
from .gamestates import GameState
from .presentation import DAY_LIGHT, lighting_scheme_fields
from .sound import add_scenery_ambience

# Each biome's tint and (scene light, ambient, fog) colours, which the lighting blends towards as the biome's area
# is reached: a day over the snow, a dusk over the desert, a green light in the forest.
BIOME_LOOKS = [((1, 1, 1, 1), DAY_LIGHT),
               ((1, 0.9, 0.75, 1), ((1, 0.62, 0.38, 1), (0.72, 0.58, 0.62, 1), (0.86, 0.56, 0.46, 1))),
               ((0.85, 1, 0.9, 1), ((0.9, 1, 0.85, 1), (0.62, 0.72, 0.66, 1), (0.56, 0.7, 0.6, 1)))]
BIOMES = [
    # name, localization key, item groups by zone, weight
    ("Snowfield", "Biome Snowfield", [["Coins", "Boosts", "Rails"], ["Coins", "Gems", "Rails"]], 1.0),
    ("Desert", "Biome Desert", [["Coins", "Rails"], ["Gems", "Boosts"]], 0.8),
    ("Forest", "Biome Forest", [["Coins", "Gems"], ["Boosts", "Rails"]], 0.6),
]
# The scenery and creatures that belong to some biomes more than to others: (item group, entry) and the entry's
# weight in each biome of BIOMES. An entry is placed at a point with the chance of its weights blended by the
# biomes' shares there (CHANCE_BY_BIOME_WEIGHT). The snowfield, the first biome, holds every kind as often as its
# entries allow; the desert has few foxes and hares and fewer boulders, the forest few boulders, crates and crows.
# Ground the biome list has not laid yet (the terrain is generated, and its items drawn, far ahead) has no share
# of any biome: there the chance is whole, so that only the biomes' own weights thin their scenery out.
BIOME_WEIGHTS = {("Boulders", "Boulders"): (1.0, 0.5, 0.2),
                 ("Crates", "Crates"): (1.0, 1.0, 0.3),
                 ("Ground Creatures", "Foxes"): (1.0, 0.3, 1.0),
                 ("Ground Creatures", "Hares"): (1.0, 0.4, 0.7),
                 ("Ground Creatures", "Crows"): (1.0, 1.0, 0.4)}
CHANCE_BY_BIOME_WEIGHT = {"m_Curve": [{"time": 0, "value": 1, "inSlope": 0, "outSlope": -19},
                                      {"time": 0.05, "value": 0.05, "inSlope": -19, "outSlope": 1},
                                      {"time": 1, "value": 1, "inSlope": 1, "outSlope": 1}]}
# Terrain segment shapes of each biome's zone: (name, width, drop, ease kind). A ramp rises as a quarter sine
# (ease kind 1), steepest at its lip, so that a rider landing on its face meets a slope no steeper than the lip's;
# drops and steps fall as a half sine (kind 0), which a rider follows down instead of being thrown off a near-sheer
# face onto the flat below. Slopes, dunes and flats are straight (kind 10).
TERRAIN_SHAPES = [
    [("Slope", 30, -8, 10), ("Ramp", 12, 3, 1), ("Drop", 16, -10, 0)],
    [("Dune", 24, -3, 10), ("Flat", 30, -1, 10)],
    [("Slope", 26, -9, 10), ("Step", 10, -4, 0), ("Ramp", 14, 4, 1)],
]
# Scenery of each biome's tile, a stretch wider than half the view at the scenery depth plus half the widest view
# of the ground (so that the copy moved on is out of sight and the next is laid before it comes into sight), and
# short enough that a run meets the next biome early: (x, picture), laid on the terrain below when it comes into view.
SCENERY_WIDTH = 60
SCENERY = [
    [(-26, "scenery-tree"), (-23.5, "scenery-rock"), (-15, "scenery-tree"), (-13.5, "scenery-tree"),
     (-2, "scenery-rock"), (7, "scenery-tree"), (15.5, "scenery-tree"), (17, "scenery-rock"), (25, "scenery-tree")],
    [(-22, "scenery-rock"), (-6, "scenery-rock"), (4.5, "scenery-rock"), (19, "scenery-rock")],
    [(-27.5, "scenery-tree"), (-26, "scenery-tree"), (-18, "scenery-tree"), (-9, "scenery-rock"),
     (-3, "scenery-tree"), (-1.5, "scenery-tree"), (10, "scenery-tree"), (18, "scenery-rock"), (24, "scenery-tree"),
     (25.5, "scenery-tree")],
]
# The world depth at which the biome list measures how far ahead it lays scenery: 80 units from the camera the view
# is wider than the widest view of the ground, so that a tile is laid before it comes into view.
SCENERY_VIEW_DEPTH = 40
# How far a piece reaches beyond its picture's edges: it is shown a little before its picture comes into view.
PIECE_MARGIN = 4
PICTURE_WIDTHS = {"scenery-tree": 32 / 12, "scenery-rock": 32 / 12}


# A rock's spawn point: now and then a gem waits this high over the ground beside it, placed as the rock comes
# into view.
GEM_SPOT = {"offset": (1.4, 2.2), "chance": 0.4}


def add_scenery_tile(scene, sprite, name, width, placements, active, gem=None):
    """A scenery tile of the biome list: its pictures, each a piece shown only while it overlaps the view and set
    on the terrain below each time it is shown, slightly sunk into the ground; with a gem (its item object), each
    rock holds a spawn point that may place it above the ground beside the rock. The tile's ids."""
    tile = scene.game_object(name, [("Script:ScenerySection", {"width": width, "pieces": []})], active=active)
    pieces = []
    for x, picture in placements:
        piece = scene.game_object("Scenery", [
            sprite(picture, 1), ("Script:SceneryPiece", {"width": PICTURE_WIDTHS[picture] + 2 * PIECE_MARGIN}),
            ("Script:TerrainSnap", {"mode": 1, "snapEveryFrame": 1, "keepZ": 1, "heightOffset": -0.15})],
            position=(x, 0, 0), parent=tile["transform"])
        pieces.append(ref(piece["components"][1]))
        if gem is not None and picture == "scenery-rock":
            scene.game_object("Gem Spot", [("Script:RandomSpawnPoint", {
                "items": [ref(gem)], "usePrefab": 0, "chance": GEM_SPOT["chance"], "placement": 2, "keepLocalY": 1,
                "biomeDepthShift": 0, "flatZ": 1, "checkItemConditions": 1})],
                position=GEM_SPOT["offset"] + (0,), parent=piece["transform"])
    section = next(entry for entry in scene.objects if entry["id"] == tile["components"][0])
    section["fields"]["pieces"] = pieces
    return tile


# Statistics the rails count in the run record and the player data (stat kinds).
GRIND_COUNT_STAT = 63
GRIND_DISTANCE_STAT = 64
# The rails' material: the rider's contact kind while grinding them.
RAIL_CONTACT_KIND = 2


def add_rail_anchors(scene, exclude, grind_event):
    """The grind rails: an anchor prefab that the item spawner places along the terrain in runs (each anchor
    joins the one placed before it with the same rail id, so a run of three hangs two rails), and the item
    group that places them; the group's id."""
    resources = scene.file_id(DEFAULT_RESOURCES)
    material = scene.add("Material", {"m_Name": "Rail", "m_Shader": ref(SPRITE_SHADER, resources),
                                      "m_SavedProperties": {"m_Colors": [{"first": "_Color", "second": colour(1, 1, 1)}]}})
    rail = {"name": "Rail", "material": ref(material), "color": colour(0.45, 0.47, 0.52), "widthMultiplier": 0.3,
            "pointCount": 15, "sag": 1, "affectedByWind": 1, "windAmount": 0.2, "grindable": 1,
            # The rider's contact on the rail takes the rail's material (ContactKind "Rail2"), whose grind loop the
            # player visuals play.
            "materialKind": RAIL_CONTACT_KIND,
            "scoreEvent": ref(grind_event), "pointInterval": 2,
            "grindCountStat": {"scope": 0, "kind": GRIND_COUNT_STAT},
            "grindDistanceStat": {"scope": 0, "kind": GRIND_DISTANCE_STAT}}
    # The item's root holds the anchor: an anchor that comes into view without a rail hides its parent, this
    # copy's root (the pool's copies of an anchor without one would all share the pool's holder).
    anchor = scene.game_object("Rail Anchor", [
        ("Script:ItemObject", {"poolSize": 6, "spawnOffset": {"randomize": 0, "value": vec(0, 2), "length": vec(0, 0)},
                               "excludeType": ref(exclude), "width": 2, "lead": 90, "minGroupSize": 0})], active=False)
    scene.game_object("Anchor", [("Script:GrindRailAnchor", {"railId": 1, "maxRailLength": 60, "rails": [rail]})],
                      parent=anchor["transform"])
    # Past the first stretch, runs of three anchors 20 points apart (the spawner's points lie 1.5 apart), 40 points
    # between runs; every allowed point takes its anchor (the chance curve is 1 whatever the biome weights). The
    # anchors' lead releases a run's anchors together, so that each finds the one before it.
    return scene.asset("Item", "Rails", {"excludeType": ref(exclude), "entries": [{
        "name": "Rails", "options": [{"prefab": ref(anchor["gameObject"]), "probability": 1}],
        "spacing": rng(False, 40, 0), "runLength": rng(False, 2, 0), "interval": rng(False, 20, 0),
        "maxSlope": 30, "clearance": 10, "minDistance": 60, "chanceByBiomeWeight": linear_curve(1, 1)}]})


# The pickups: (prefab, picture, kind, collect sound, statistic counted, boost levels granted). A coin (kind 0) also
# adds to the run's and the player's coin counts; gems and boosts count in statistics of their own.
COINS_COLLECTED_STAT = 4
GEMS_COLLECTED_STAT = 67
BOOSTS_COLLECTED_STAT = 68
PICKUPS = [("Coin", "item-coin", 0, "Play_Coin", COINS_COLLECTED_STAT, 0),
           ("Gem", "item-gem", 1, "Play_Gem", GEMS_COLLECTED_STAT, 0),
           ("Boost", "item-boost", 2, "Play_Boost", BOOSTS_COLLECTED_STAT, 2)]
# The item groups placing them: (group, prefab, points between runs, run length, points between two in a run,
# chance at a point). The coins' run length is the distance-ramped count's (COIN_RUN_RAMP).
PICKUP_GROUPS = [("Coins", "Coin", rng(True, 14, 10), rng(False, 6, 0), rng(False, 1, 0), 1),
                 ("Gems", "Gem", rng(True, 20, 20), rng(False, 1, 0), rng(False, 0, 0), 0.5),
                 ("Boosts", "Boost", rng(True, 30, 20), rng(False, 1, 0), rng(False, 0, 0), 1)]
COIN_RUN_RAMP = {"startRange": rng(True, 6, 0), "endRange": rng(True, 8, 0), "rampDistance": 9000}
# How the gem's and the boost's pictures move while they wait (a coin's turns with the effect table's spin): the gem
# turns edge-on and back about its upright axis, the boost bobs up and down.
PICKUP_MOTIONS = {
    "Gem": lambda picture: [("Script:Rotator", {"mode": 0, "space": 1, "eulerSpeed": vec(0, 120, 0)})],
    "Boost": lambda picture: [("Script:BobbingMover", {"target": ref(picture), "speed": 3, "upAmount": 0.35,
                                                       "forwardAmount": 0, "upCurve": linear_curve(0, 1)})]}


def add_pickups(scene, sprite, exclude, score):
    """The pickups the rider collects within reach while playing (each scores its event; a boost adds boost
    levels), the item groups that place them along the terrain, and a terrain stretch whose segments carry the coin
    patterns (a preset of the "Coin Patterns" category drawn for each); the prefabs and the groups by name, and the
    stretch."""
    prefabs = {}
    for name, picture, kind, sound, stat, boost in PICKUPS:
        # The reward is the second component; the picture, on a child that the collection hides (the pool's next
        # placement shows it again), follows the object's three components.
        reward = scene.next_id + 3
        picture_id = scene.next_id + 5
        prefabs[name] = scene.game_object(name, [
            ("Script:ItemObject", {"poolSize": 40 if kind == 0 else 6,
                                   "spawnOffset": {"randomize": 0, "value": vec(0, 1), "length": vec(0, 0)},
                                   "excludeType": ref(exclude), "width": 1, "lead": 2}),
            ("Script:PickupReward", {"scoreEvent": ref(score[name]), "boostAmount": boost}),
            ("Script:RandomTrigger", {"kind": kind, "hideOnCollect": [ref(picture_id)],
                                      "allowedStates": [GameState.Playing], "collectMode": 1,
                                      "collectRadius": 1.5, "collectSounds": [sound],
                                      "onCollect": [{"target": ref(reward), "methodName": "Grant"}],
                                      "collectStat": {"scope": 0, "kind": stat},
                                      # Gems and boosts play the effect table's named effects.
                                      **({"effectName": name + " Flash"} if kind else {}),
                                      # A coin's picture turns with the effect table's spin.
                                      **({"spinTarget": ref(picture_id + 1)} if kind == 0 else {})})], active=False)
        assert prefabs[name]["components"][1] == reward
        shown = scene.game_object("Picture", [sprite(picture, 5)], parent=prefabs[name]["transform"])
        assert shown["gameObject"] == picture_id
        scene.attach(shown, PICKUP_MOTIONS.get(name, lambda _: [])(shown["transform"]))
    items = {}
    for name, prefab, spacing, run, interval, chance in PICKUP_GROUPS:
        items[name] = scene.asset("Item", name, {"excludeType": ref(exclude), "entries": [{
            "name": name, "options": [{"prefab": ref(prefabs[prefab]["gameObject"]), "probability": 1}],
            "spacing": spacing, "runLength": run, "interval": interval, "runIgnoresChance": 1,
            "rampRunLengthWithDistance": int(name == "Coins"),
            "maxSlope": 40, "clearance": 1, "minDistance": 20, "chanceByBiomeWeight": linear_curve(chance, chance)}]})
    # Coin runs grow longer far into a run: six coins more after the first at the start, seven from 4,500 units on
    # and eight from 9,000 (a range of one value, which draws no random number).
    scene.game_object("Coin Run Ramp", [("Script:DistanceRampedCount", COIN_RUN_RAMP)])
    coin = ref(prefabs["Coin"]["components"][0])
    # A rising arc and a row along the ground.
    arc = scene.asset("ItemPatternPreset", "Arc", {"elements": [
        {"shape": 1, "contentKind": 0, "item": coin, "count": 7, "length": 9, "height": 3, "easing": 0}]})
    row = scene.asset("ItemPatternPreset", "Row", {"elements": [
        {"shape": 1, "contentKind": 0, "item": coin, "count": 5, "length": 8, "height": 0, "easing": 0}]})
    category = scene.asset("ItemPatternPresetCategory", "Coin Patterns", {"presets": [ref(arc), ref(row)]})
    # Two near-flat segments, each with a pattern laid back along it from its end.
    stretch = scene.asset("ZoneSettings", "Coin Run", {"zoneEnabled": 1, "length": 44, "entries": [
        {"sizeX": width, "sizeY": -0.5, "easeKind": 10, "hasPattern": 1,
         "pattern": {"source": 1, "offset": vec(2 - width, 0), "category": ref(category)}} for width in (24, 20)]})
    return prefabs, items, stretch


def add_biome_transitions(scene, areas, sprite):
    """Each biome area's transition tiles, one after each other area: the scenery placed between the area left
    and the area entered (the left area's first piece, then the entered area's)."""
    entries = {entry["id"]: entry for entry in scene.objects}
    for entered, area in enumerate(areas):
        transitions = []
        for left, from_area in enumerate(areas):
            if left == entered:
                continue
            tile = add_scenery_tile(scene, sprite, BIOMES[entered][0] + " After " + BIOMES[left][0] + " Scenery", 20,
                                    ((-5, SCENERY[left][0][1]), (5, SCENERY[entered][0][1])), False)
            transitions.append({"fromArea": ref(from_area), "tile": ref(tile["components"][0])})
        entries[area]["fields"]["transitions"] = transitions



def add_items(level):
    """The exclusion kinds, the pickups with their item groups and the coin patterns' stretch, and the rails."""
    scene = level.scene
    # Item groups that other modules place in every biome's item zones, by name in level.items.
    level.groups_in_every_zone = []
    level.exclude = {name: scene.asset("ItemExcludeType", name, {"bit": bit, "marginBefore": 2, "marginAfter": 2})
                     for bit, name in enumerate(["Pickups", "Obstacles", "Rails"])}
    level.pickup_prefabs, level.items, level.coin_patterns = add_pickups(scene, level.sprite, level.exclude["Pickups"],
                                                                         level.score)
    level.items["Rails"] = add_rail_anchors(scene, level.exclude["Rails"], level.score["Grind"])


def add_biome_weights(level):
    """Each biome-weighted entry's weights by biome and its chance curve (once the biomes are written)."""
    scene = level.scene
    for (group, name), weights in BIOME_WEIGHTS.items():
        entry = next(e for e in scene.fields_of(level.items[group])["entries"] if e["name"] == name)
        entry.update(biomeWeights=[{"biome": ref(biome), "weight": weight} for biome, weight in zip(level.biomes, weights)],
                     chanceByBiomeWeight=CHANCE_BY_BIOME_WEIGHT)


# The ground's two looks: the detailed front strip's colour bands by depth and the flat colours of the back strip
# (and of the simple look's front strip), as (name suffix, picture suffix, render queue). The flat look draws after
# the opaque objects' default queue (2000): the front strips, nearer and drawn first, hide most of the back strips
# from the fragment work as well as from sight.
GROUND_LOOKS = (("", "-ground", None), (" Flat", "-flat", 2001))


def add_biome_assets(level):
    """Biomes: their item zones, lighting schemes and terrain zones."""
    scene, items = level.scene, level.items
    level.biomes, level.schemes, level.terrain_zones, level.separators = [], [], [], []
    for i, (name, key, zone_groups, weight) in enumerate(BIOMES):
        zones = [scene.asset("ItemZone", name + " Zone " + str(i + 1), {
            "buildMode": 0, "length": {"min": 100, "max": 250},
            "groups": [ref(items[g]) for g in groups + level.groups_in_every_zone]})
            for i, groups in enumerate(zone_groups)]
        separator = scene.asset("ItemZone", name + " Start", {"buildMode": 0, "length": {"min": 40, "max": 60},
                                                             "groups": [ref(items["Coins"]), ref(items["Rails"])]})
        level.separators.append(separator)
        level.schemes.append(scene.asset("LightingScheme", name + " Lighting", lighting_scheme_fields(*BIOME_LOOKS[i])))
        terrain = scene.asset("TerrainZone", name + " Terrain", {
            "enabled": 1, "length": rng(True, 200, 150), "inOrder": 0, "templates": [
                {"name": name + " " + shape, "size": {"randomize": 1, "value": {"x": width, "y": drop},
                                                      "length": {"x": width * 0.5, "y": drop * 0.5}},
                 "scale": rng(True, 1, 0.3), "easeKind": ease, "pointSpacingScale": 1}
                for shape, width, drop, ease in TERRAIN_SHAPES[i]]})
        level.terrain_zones.append(terrain)
        # Every biome rides on the terrain's one ground: the biomes' lighting schemes, blended by their weights,
        # recolour it from one biome to the next.
        level.biomes.append(scene.asset("Biome", name, {"weight": weight, "separatorItemZone": ref(separator),
                                                         "itemZones": [ref(z) for z in zones],
                                                         "terrainZones": [],
                                                         "nameKey": key, "titleKey": key,
                                                         "unlockLevel": len(level.biomes)}))


# The backdrop's rows of mountains, farthest first: (picture, scale in x and y, depth, height of the picture's foot
# below the camera). No sprite draws the sky: the camera clears to the lighting's sky colour, which every scheme
# gives as its fog colour (what a sky that far away shows through the fog). The rows keep to the camera's height
# and tile along x, so that depth alone gives them their parallax. The near row reaches below the widest view at
# its depth; the far row's band ends just below the near row's lowest valley (its rows below that never show).
MOUNTAIN_LAYERS = [("backdrop-mountains-far-band", (8, 10), 260, 55), ("backdrop-mountains-near-band", (6, 8), 130, 68)]


def add_backdrop(level):
    """The rows of mountains: each row holds copies of its picture (the first on a child at the row's origin) and
    wraps them around the view as the camera moves along. All take the lighting's fog by their depth. The tiles,
    whose sky masks (skymasks.py) come at the end of the scene, wait in level.backdrop_tiles."""
    scene, sprite = level.scene, level.lit_sprite
    backdrop = scene.game_object("Mountains", [("Script:PositionFollower", {
        "followMainCamera": 1, "followX": 0, "followY": 1, "followZ": 0, "offset": vec(0, 0, 0)})])
    level.backdrop_tiles = []
    for order, (picture, scale, depth, foot) in enumerate(MOUNTAIN_LAYERS):
        tile_id = scene.next_id + 3
        row = scene.game_object(picture, [("Script:ScrollingBackdrop", {"grid": {"prefab": ref(tile_id)}})],
                                position=(0, -foot, depth), parent=backdrop["transform"])
        tile = scene.game_object(picture + " Tile", [sprite(picture, order - 29)], scale=scale + (1,),
                                 parent=row["transform"])
        assert tile["gameObject"] == tile_id
        level.backdrop_tiles.append((picture, order - 29, tile["transform"]))


def add_terrain_and_biomes(level):
    """The generation settings, the terrain, each biome's area with its first scenery tile and its transition
    tiles, the biome list and the terrain's strips."""
    scene, sprite = level.scene, level.lit_sprite
    # Each terrain zone is followed by the stretch that carries the coin patterns, then by the chasm.
    scene.game_object("Generation Settings", [("Script:SeededSequence", {
        "seed": 1, "loopSequence": 1, "randomArrayQuantity": 64,
        "entries": [entry for zone, length in zip(level.terrain_zones, (300, 200, 250))
                    for entry in ({"item": ref(zone), "length": length}, {"item": ref(level.coin_patterns)},
                                  {"item": ref(level.chasm)})]})])
    scene.game_object("Terrain", [("Script:TerrainManager", {
        "startPoint": {"x": -20, "y": -3}, "zones": [ref(z) for z in level.terrain_zones],
        # The ground under the title and the menu: a flat stretch, then a gentle run-in slope.
        "introSegments": [{"sizeX": 30, "sizeY": 0, "easeKind": 10}, {"sizeX": 40, "sizeY": -6, "easeKind": 10}],
        "probeMask": {"m_Bits": (1 << 11) | (1 << 12)}})])
    # Each biome's scenery tile (the first one shown) and its area.
    areas = []
    for i, biome in enumerate(level.biomes):
        tile = add_scenery_tile(scene, sprite, BIOMES[i][0] + " Scenery", SCENERY_WIDTH, SCENERY[i], i == 0,
                                gem=level.pickup_prefabs["Gem"]["components"][0])
        add_scenery_ambience(level, tile["transform"])
        # Finches roam over the forest (not over the first tile, which stands still under the title and the menu).
        if BIOMES[i][0] == "Forest":
            add_creature_group(level, tile["transform"])
        areas.append(scene.game_object(BIOMES[i][0], [("Script:BiomeArea", {
            "biome": ref(biome), "enabled": 1, "mainTile": ref(tile["components"][0]),
            "lightingScheme": ref(level.schemes[i]), "lightingStrength": 1, "blendDistance": 30})])["components"][0])
    add_biome_transitions(scene, areas, sprite)
    scene.game_object("Biomes", [("Script:BiomeList", {"areas": [ref(a) for a in areas],
                                                        "sceneryDepth": SCENERY_VIEW_DEPTH})])
    # The terrain's strip meshes and edge colliders, built as the terrain generates: the detailed front strip
    # takes its colour bands from the ground picture by depth, the back strip (and the simple front strip) one
    # of the two colours of the flat picture.
    detail, flat = (level.lit.ground("Terrain Snow" + kind, "terrain-snow" + suffix, queue)
                    for kind, suffix, queue in GROUND_LOOKS)
    scene.game_object("Strips", [("Script:TerrainMeshGenerator", {"detailMaterial": ref(detail),
                                                                   "simpleMaterial": ref(flat)})])



def add_item_spawning(level):
    scene = level.scene
    scene.game_object("Item Zones", [("Script:ItemZoneManager", {"transitions": [
        {"biomes": [ref(b) for b in level.biomes], "zone": ref(level.separators[0])}]})])
    scene.game_object("Items", [("Script:ItemSpawner", {
        "items": [ref(i) for i in level.items.values()], "excludeTypes": [ref(e) for e in level.exclude.values()],
        "pointSpacing": 1.5, "viewMargin": 4, "itemDepth": 0, **level.gap_furniture})])
