"""The game's flow (Game/Flow): the bootstrap scene with its services and loading screen, the score events,
the goals with their levels, the game modes, and the managers the controller and its states ask for."""
import json
import os

from .document import CONTENT, DEFAULT_RESOURCES, SCRIPT_ASSETS, Art, Document, colour, ref, sprite_renderer, visit_references
from .pages import FIRST_RUN_FALL_HINT, FIRST_RUN_START_HINT, hint
from .world import BIOMES

SCORE_EVENTS = [
    # id, sound event, mode (0 combo, 1 direct), label key, points
    ("Flip", "Play_Trick", 0, "Score Flip", 100),
    ("Landing", "Play_Land", 0, "Score Landing", 50),
    ("Grind", "Play_Grind", 0, "Score Grind", 10),
    ("Coin", "Play_Coin", 1, "Score Coin", 5),
    ("Gem", "Play_Gem", 1, "Score Gem", 25),
    ("Boost", "Play_Boost", 1, "Score Boost", 10),
    ("Gap", "Play_Gap", 0, "Score Gap", 250),
    ("Deploy", "Play_Trick", 0, "Score Deploy", 100),
    ("Sunrise", "Play_ScoreDirect", 1, "Score Sunrise", 200),
]
# The goals of each level: title key, amount, the statistic it watches in the run (3 coins, 10 flips landed,
# 1 distance), or the rule of a custom goal: its class and fields (its amount then unused).
GOAL_LEVELS = [
    [("Goal Coins", 50, 3), ("Goal Flips", 3, 10), ("Goal Distance", 500, 1)],
    [("Goal Coins", 150, 3), ("Goal Flips", 10, 10), ("Goal Distance", 2000, 1)],
    [("Goal Gap Flip", 1, ("GapFlipGoal", {"minFlips": 1, "requiredCount": 1})),
     ("Goal Beat Best", 1, ("BestDistanceGoal", {})),
     ("Goal All Round", 1, ("StatThresholdGoal", {
         "counters": [{"scope": 0, "kind": 3}, {"scope": 0, "kind": 10}, {"scope": 0, "kind": 1}],
         "thresholds": [100, 5, 1000]}))],
]
# The markers a goal level's biome steps name: the biome list's areas 0, 1 and 2, a random unlocked area, and the
# area placed before. Each step lays one scenery tile of its area; every level walks the three areas in order, a
# few tiles each, so that a run crosses them.
STEP_MARKERS = ["A", "B", "C", "?", ">"]
TILES_PER_BIOME = 2
# The distance the guided first run is ridden for.
FIRST_RUN_DISTANCE = 120


# The achievements (none listed yet) and the keys of their sign-in prompt.
ACHIEVEMENTS = {"checkInterval": 5, "achievements": [], "promptTitleKey": "Sign In Title",
                "promptTextKey": "Sign In Text", "acceptKey": "Sign In Yes", "declineKey": "Sign In No",
                "declinedTextKey": "Sign In Declined", "declinedButtonKey": "StoreOk"}


def build_level0(scripts):
    """The bootstrap scene and its shared assets, to be written once the game scene's shaders are among them
    (add_shader_warmup); the two documents."""
    shared = Document(scripts, [DEFAULT_RESOURCES])
    shared.add("PreloadData")
    art = Art(shared)
    sky = art.sprite("backdrop-sky", 12.8)
    far = art.sprite("backdrop-mountains-far", 16, (0.5, 0))
    near = art.sprite("backdrop-mountains-near", 20, (0.5, 0))
    snow = art.sprite("terrain-snow", 16, (0.5, 1))
    rider = art.sprite("rider", 16, (0.5, 0))

    scene = Document(scripts, [SCRIPT_ASSETS, DEFAULT_RESOURCES, "sharedassets0.assets"])
    resources, art_file = scene.file_id(DEFAULT_RESOURCES), scene.file_id("sharedassets0.assets")
    scene.game_object("Bootstrap", [("Script:ControllerBootstrap", {"childBuilders": []})])
    # The services and pools the bootstrap keeps under itself across every load of the game scene: the
    # controller's restart transition reloads the game scene and goes on after it. The controller's start signs
    # a player who asked for it in again, through the achievements here, whose sign-in loads the leaderboards.
    scene.game_object("Services", [("Script:GameController", {"titleFadeDuration": 1.5}), ("Script:SaveManager", {}),
                                   ("Script:AnalyticsEvents", {}), ("Script:LeaderboardManager", {}),
                                   ("Script:AchievementManager", ACHIEVEMENTS)])
    scene.game_object("Pools", [("Script:TimeScaleController", {})])
    # The demonstration state wipes the stored preferences: kept in the scene, switched off.
    scene.game_object("PresetState", [("Script:PresetStateBootstrap", {})], active=False)
    scene.game_object("Debug", [("Script:DebugSettings", {"loggingEnabled": 0})])
    scene.game_object("Loading Camera", [("Camera", {"m_ClearFlags": 2, "m_BackGroundColor": colour(0.18, 0.25, 0.48),
                                                     "orthographic": True, "orthographic size": 5})],
                      position=(0, 0, -10))
    # The shader warm-up, kept across the load of the game scene on an object of its own: the loading screen
    # goes with the bootstrap scene (kept, its pictures would show over the game scene's title).
    scene.game_object("Warmup", [("Script:StartupWarmup", {"reducedDevices": []})])
    # The loading screen: the sky behind, the peaks and the snow cross-faded, under the loader.
    pictures = [("Loading Sky", sky, (0, 0, 3), (4, 1, 1), False), ("Loading Peaks", far, (0, -3, 2), (1.2, 0.6, 1), True),
                ("Loading Hills", near, (3, -3.5, 1), (1.1, 0.5, 1), True), ("Loading Snow", snow, (0, -3.5, 0), (5, 1, 1), True),
                ("Loading Rider", rider, (-5, -3.6, -1), (1, 1, 1), True)]
    loader_transform = scene.next_id + 4 * len(pictures) + 1
    cross, faded = [], []
    for order, (name, picture, position, scale, crossed) in enumerate(pictures):
        placed = scene.game_object(name, [sprite_renderer(picture, art_file, resources, order),
                                          ("Script:FadeTarget", {"color": colour(1, 1, 1)})],
                                   position=position, scale=scale, parent=loader_transform)
        (cross if crossed else faded).append(ref(placed["components"][1]))
    loader = scene.game_object("Loader", [
        ("Script:StartupLoader", {"sceneIndex": 1, "crossFadeTargets": cross, "fadeTargets": faded})])
    assert loader["transform"] == loader_transform
    return shared, scene


# The keywords the game draws with everywhere (the full shader set's and the quality level's billboards), and those
# the forward base pass adds under the game's one directional light and its fog.
GLOBAL_KEYWORDS = ["BILLBOARD_FACE_CAMERA_POS", "FULL_SHADERS"]
FORWARD_BASE_KEYWORDS = ["DIRECTIONAL", "FOG_EXP2", "LIGHTPROBE_SH"]
PASS_TYPES = {"": 0, "FORWARDBASE": 4, "SHADOWCASTER": 8}
with open(os.path.join(CONTENT, DEFAULT_RESOURCES.split("/")[-1] + ".json"), encoding="utf-8") as _f:
    DEFAULT_SHADERS = {o["id"]: o["shader"] for o in json.load(_f)["objects"] if o["class"] == "Shader"}


def shader_variants(source):
    """The variants a shader source (Content/<source>) draws with in the game: one a pass type of its passes."""
    with open(os.path.join(CONTENT, source), encoding="utf-8") as f:
        shader = json.load(f)
    modes = {dict((t["first"], t["second"]) for t in p["m_State"]["m_Tags"]["tags"]).get("LIGHTMODE", "")
             for sub in shader["m_SubShaders"] for p in sub["m_Passes"]}
    return [{"keywords": " ".join(sorted(GLOBAL_KEYWORDS + (FORWARD_BASE_KEYWORDS if mode == "FORWARDBASE" else []))),
             "passType": PASS_TYPES[mode]} for mode in sorted(modes)]


def add_shader_warmup(shared, scene, game_scene):
    """Moves the game scene's shaders into the bootstrap scene's shared assets, beside a variant collection of them
    and of the default resources' shaders the game scene names, which the start-up warm-up prepares: the game
    scene's first frame then builds no shader program. The game scene's references follow the shaders."""
    moved = {}
    for entry in [o for o in game_scene.objects if o["class"] == "Shader"]:
        game_scene.objects.remove(entry)
        moved[entry["id"]] = (shared.add("Shader", None, shader=entry["shader"]), entry["shader"])
    shaders_file = len(game_scene.externals) + 1
    game_scene.externals.append("sharedassets0.assets")
    defaults = set()

    def follow(reference):
        if reference["fileID"] == 0 and reference["pathID"] in moved:
            reference.update(fileID=shaders_file, pathID=moved[reference["pathID"]][0])
        elif reference["fileID"] == game_scene.file_id(DEFAULT_RESOURCES) and reference["pathID"] in DEFAULT_SHADERS:
            defaults.add(reference["pathID"])
    visit_references(game_scene, follow)
    listed = [(ref(ident), source) for ident, source in moved.values()]
    listed += [(ref(ident, shared.file_id(DEFAULT_RESOURCES)), DEFAULT_SHADERS[ident]) for ident in sorted(defaults)]
    collection = shared.add("ShaderVariantCollection", {"m_Name": "Game Shaders", "m_Shaders": [
        {"first": shader, "second": {"variants": shader_variants(source)}} for shader, source in listed]})
    warmup = next(o for o in scene.objects if o["fields"].get("m_Script", {}).get("pathID") ==
                  scene.scripts.id_of("StartupWarmup"))
    variants = ref(collection, scene.file_id("sharedassets0.assets"))
    warmup["fields"].update(fullVariants=variants, reducedVariants=variants)


def add_score_events(level):
    """Score events (the rails' grind surfaces name them too)."""
    level.events = [level.scene.asset("ScoreEvent", ident, {"id": ident, "eventName": sound, "mode": mode,
                                                            "labelKey": key, "points": points})
                    for ident, sound, mode, key, points in SCORE_EVENTS]
    level.score = dict(zip([event[0] for event in SCORE_EVENTS], level.events))


def add_goal(scene, name, key, amount, watched):
    """A goal of a level: a statistic's amount, or a custom goal's rule (its asset first)."""
    # A statistic's goal is named with its target ("Collect 50 coins"): its key carries the amount.
    title = key if isinstance(watched, tuple) else key + " " + str(amount)
    fields = {"titleKey": title, "announce": 1, "scope": 1, "requiredAmount": amount}
    if isinstance(watched, tuple):
        rule, rule_fields = watched
        fields.update(kind=3, customGoal=ref(scene.asset(rule, name + " Rule", rule_fields)))
    else:
        fields.update(kind=0, stat={"scope": 0, "kind": watched})
    return scene.asset("Goal", name, fields)


def add_goals_and_modes(level):
    """Goals and their levels, and the game modes."""
    scene = level.scene
    level.levels = []
    for number, goals in enumerate(GOAL_LEVELS):
        goal_ids = [add_goal(scene, key + " " + str(number + 1), key, amount, stat) for key, amount, stat in goals]
        steps = [marker for marker in STEP_MARKERS[:len(BIOMES)] for _ in range(TILES_PER_BIOME)]
        level.levels.append(scene.asset("GoalLevel", "Level " + str(number + 1), {
            "goals": [ref(g) for g in goal_ids], "stepText": "".join(steps),
            "biomeSteps": [{"areaName": marker} for marker in steps]}))
    # As the guided run's first hint closes, the unlock popups of the mode's level are queued.
    unlock_trigger = scene.game_object("Unlock Popups", [("Script:UnlockPopupTrigger", {})])
    start_popup = dict(FIRST_RUN_START_HINT, closeActions=[
        {"target": ref(unlock_trigger["components"][0]), "methodName": "Trigger"}])
    level.modes = [scene.asset("GameMode", "Classic", {"category": 0, "kind": 0, "titleKey": "Mode Classic",
                                                        "biome": 0, "levelIndex": 0,
                                                        # The weather's cycle runs on through the guided run.
                                                        "resetWeather": 0,
                                                        "levels": [ref(add_first_run_level(level))],
                                                        "startPopup": start_popup,
                                                        "fallPopup": FIRST_RUN_FALL_HINT}),
                   scene.asset("GameMode", "Zen", {"category": 1, "kind": 1, "titleKey": "Mode Zen",
                                                    "biome": 2, "levelIndex": 0}),
                   scene.asset("GameMode", "Wingsuit", {"category": 0, "kind": 2, "titleKey": "Mode Wingsuit",
                                                         "biome": 1, "levelIndex": 1})]


def add_first_run_level(level):
    """The guided first run's one level (the first mode a new player is in, in which crashes do not end the run):
    the coin patterns' stretch, then gentle slopes, laid ahead of the rider and ridden for a distance; until it
    is, the level is laid again at its end. Once done, the mode is finished and the run goes on as every later
    run does."""
    scene = level.scene
    slopes = scene.asset("ZoneSettings", "First Run Slopes", {"zoneEnabled": 1, "length": 160, "entries": [
        {"sizeX": 40, "sizeY": -8, "easeKind": 10} for _ in range(4)]})
    distance = scene.asset("Goal", "First Run Distance", {
        "titleKey": "Goal Distance " + str(FIRST_RUN_DISTANCE), "announce": 1, "scope": 1, "kind": 0, "stat": {"scope": 0, "kind": 1},
        "requiredAmount": FIRST_RUN_DISTANCE})
    return scene.asset("GameModeLevel", "First Run", {"advanceKind": 1, "goals": [ref(distance)],
                                                       "items": [{"kind": 4}],
                                                       "zones": [ref(level.coin_patterns), ref(slopes)]})


def add_mode_unlock_popups(level):
    """The popups of the modes' unlocks: the guided run's unlock item tells what finishing it opens (queued as
    its first hint closes); once a mode is unlocked, the next run's start announces it."""
    level.scene.game_object("Mode Unlock Popups", [("Script:ModeUnlockPopups", {"entries": [
        {"modeKind": 0, "lockedPopup": hint("Unlock Free Ride", "Unlock Free Ride Body"),
         "unlockedPopup": hint("Unlocked Free Ride", "Unlocked Free Ride Body")},
        # The zen and wingsuit modes hold no unlock item: only their unlock is announced.
        {"modeKind": 1, "unlockedPopup": hint("Unlocked Zen", "Unlocked Zen Body")},
        {"modeKind": 2, "unlockedPopup": hint("Unlocked Wingsuit", "Unlocked Wingsuit Body")}]})])


def add_debug(level):
    level.scene.game_object("Debug", [("Script:DebugSettings", {"loggingEnabled": 0})])


def add_managers(level):
    """The screen transition, the mode list, and the run's statistics, score, goals and object pool."""
    scene = level.scene
    scene.game_object("ScreenTransition", [("Script:ScreenTransition", {"duration": 3, "speed": 1, "parts": [
        {"label": "Title", "kind": 9, "startTime": 0, "endTime": 3}]})])
    scene.game_object("Modes", [("Script:GameModeList", {"modes": [ref(m) for m in level.modes]})])
    scene.game_object("Managers", [
        ("Script:RunStats", {}),
        ("Script:ScoreManager", {"scoreEvents": [ref(e) for e in level.events]}),
        ("Script:GoalManager", {"levels": [ref(l) for l in level.levels]}),
        ("Script:ObjectPool", {"defaultPoolSize": 8})])
