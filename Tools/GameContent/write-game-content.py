#!/usr/bin/env python3
"""Writes the game's scenes and data assets into Content/Game as the data builder's JSON documents.

  level0.json                  the bootstrap scene: the persistent bootstrap objects, the shader
                               warm-up and the start-up loader over a loading screen
  sharedassets0.assets.json    the loading screen's art
  level1.json                  the game scene: cameras, game controller, player, terrain and its
                               generation settings, item spawner, biome list, managers, the UI root
  sharedassets1.assets.json    the game scene's art (sprites) and data assets (biomes, item zones,
                               items and item patterns, characters, goals, game modes, score events)
  globalgamemanagers.assets.json  the script assets of every script the scenes name (the engine's
                               own document of that name first)

Objects get their ids in the order written; a reference may name an object written before or after it.
Run it after changing a recipe below and commit the documents.
"""
import json
import os

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
CONTENT = os.path.join(ROOT, "Content")
OUT = os.path.join(CONTENT, "Game")

SCRIPT_ASSETS = "globalgamemanagers.assets"
DEFAULT_RESOURCES = "Library/fenra default resources"
SPRITE_MATERIAL = 10762   # the default resources' sprite material
SPRITE_SHADER = 10761     # and its shader
UI_LAYER = 5
MAIN_CAMERA_TAG = 5
KIT_ASSEMBLIES = {"FenraUI": "FenraUI.dll"}


class Scripts:
    """The script assets of globalgamemanagers.assets, by their qualified name."""

    def __init__(self, first_id):
        self.ids = {}
        self.next_id = first_id

    def id_of(self, name):
        if name not in self.ids:
            self.ids[name] = self.next_id
            self.next_id += 1
        return self.ids[name]

    def objects(self):
        result = []
        for name, ident in sorted(self.ids.items(), key=lambda entry: entry[1]):
            namespace, _, class_name = name.rpartition(".")
            result.append({"class": "ScriptAsset", "id": ident, "fields": {
                "m_Namespace": namespace, "m_Name": class_name, "m_ClassName": class_name,
                "m_AssemblyName": KIT_ASSEMBLIES.get(namespace, "Game.dll")}})
        return result


class Document:
    def __init__(self, scripts, externals):
        self.scripts = scripts
        self.externals = list(externals)
        self.objects = []
        self.next_id = 1

    def file_id(self, external):
        return self.externals.index(external) + 1

    def add(self, class_name, fields=None, **keys):
        ident = self.next_id
        self.next_id += 1
        entry = {"class": class_name, "id": ident}
        entry.update(keys)
        entry["fields"] = fields or {}
        self.objects.append(entry)
        return ident

    def script_fields(self, script, fields):
        result = {"m_Script": {"fileID": self.file_id(SCRIPT_ASSETS), "pathID": self.scripts.id_of(script)}}
        result.update(fields or {})
        return result

    def asset(self, script, name, fields=None):
        """A data asset: a script behaviour without a game object."""
        merged = {"m_Name": name}
        merged.update(fields or {})
        return self.add("ScriptBehaviour", self.script_fields(script, merged))

    def game_object(self, name, components=(), position=(0, 0, 0), scale=(1, 1, 1), parent=None, layer=0,
                    tag=0, active=True):
        """The components as (class, fields) pairs, a script as ("Script:<Class>", fields), with a third member
        of further keys of the object (a content source: {"atlas": ...}); the ids written."""
        owner = self.next_id
        transform = owner + 1
        self.next_id += 2
        ids = {"gameObject": owner, "transform": transform, "components": []}
        written = []
        for class_name, fields, *keys in components:
            fields = dict(fields or {})
            if class_name.startswith("Script:"):
                fields = self.script_fields(class_name[len("Script:"):], dict({"m_Enabled": 1}, **fields))
                class_name = "ScriptBehaviour"
            fields["m_GameObject"] = ref(owner)
            ident = self.next_id
            self.next_id += 1
            ids["components"].append(ident)
            written.append(dict({"class": class_name, "id": ident}, **(keys[0] if keys else {}), fields=fields))
        transform_fields = {"m_GameObject": ref(owner), "m_LocalPosition": vec(*position), "m_LocalScale": vec(*scale)}
        if parent is not None:
            transform_fields["m_Father"] = ref(parent)
        game_object = {"m_Name": name, "m_IsActive": active, "m_Layer": layer,
                       "m_Component": [{"component": ref(transform)}] + [{"component": ref(c)} for c in ids["components"]]}
        if tag:
            game_object["m_Tag"] = tag
        self.objects.append({"class": "GameObject", "id": owner, "fields": game_object})
        self.objects.append({"class": "Transform", "id": transform, "fields": transform_fields})
        self.objects.extend(written)
        return ids

    def write(self, name):
        with open(os.path.join(OUT, name), "w", encoding="utf-8") as f:
            f.write('{\n    "externals": ' + json.dumps(self.externals) + ',\n    "objects": [\n')
            f.write(",\n".join("        " + json.dumps(o, ensure_ascii=False) for o in self.objects))
            f.write("\n    ]\n}\n")


def ref(ident, file_id=0):
    return {"fileID": file_id, "pathID": ident}


def vec(x, y, z=0):
    return {"x": x, "y": y, "z": z}


def colour(r, g, b, a=1):
    return {"r": r, "g": g, "b": b, "a": a}


def rng(randomize, value, length):
    return {"randomize": int(randomize), "value": value, "length": length}


def flat_gradient(c):
    """A gradient of one colour (alpha included) over the whole day."""
    key = colour(*c)
    return {"key0": key, "key1": key, "ctime0": 0, "ctime1": 65535, "atime0": 0, "atime1": 65535,
            "m_Mode": 0, "m_NumColorKeys": 2, "m_NumAlphaKeys": 2}


def linear_curve(start, end):
    slope = end - start
    return {"m_Curve": [{"time": 0, "value": start, "inSlope": slope, "outSlope": slope},
                        {"time": 1, "value": end, "inSlope": slope, "outSlope": slope}]}


def lighting_scheme_fields(sky, tint):
    """A lerp scheme of flat colours: the sky's top and the tint carry the scheme's look."""
    return {"blendMode": 0, "blendCurve": linear_curve(0, 1), "skyTopGradient": flat_gradient(sky),
            "skyBottomGradient": flat_gradient((1, 1, 1, 1)), "tintGradient": flat_gradient(tint),
            "ambientGradient": flat_gradient((0.45, 0.5, 0.6, 1)), "fogGradient": flat_gradient((0.7, 0.78, 0.9, 1)),
            "sunGlowGradient": flat_gradient((1, 0.9, 0.7, 0.6)), "sunHaloGradient": flat_gradient((1, 0.8, 0.5, 1)),
            "fogShaderGradient": flat_gradient((0.6, 0.7, 0.85, 1)), "nightLightColor": colour(1, 0.9, 0.5),
            "nightStart": 80, "nightEnd": 20}


class Art:
    """The game's sprites in one document: one texture packed by the data builder from the pictures
    (Content/UI/GameSprites.json), each sprite a picture's rectangle in it, by picture name."""

    SOURCE = "UI/GameSprites.json"

    def __init__(self, document):
        self.document = document
        self.sprites = {}
        self.texture = document.add("Texture2D", {"m_Name": "GameSprites", "m_TextureSettings": {
            "m_FilterMode": 0, "m_WrapU": 1, "m_WrapV": 1}}, atlas=self.SOURCE)

    def sprite(self, picture, pixels_per_unit=16, pivot=(0.5, 0.5)):
        self.sprites[picture] = self.document.add("Sprite", {
            "m_Name": picture, "m_Pivot": {"x": pivot[0], "y": pivot[1]}, "m_PixelsToUnits": pixels_per_unit,
            "m_RD": {"texture": ref(self.texture)}}, atlas=self.SOURCE, sprite=picture, generate="rectangle")
        return self.sprites[picture]


def sprite_renderer(sprite, file_id, resources, order=0, tint=(1, 1, 1, 1)):
    return ("SpriteRenderer", {"m_Materials": [ref(SPRITE_MATERIAL, resources)], "m_Sprite": ref(sprite, file_id),
                               "m_Color": colour(*tint), "m_SortingOrder": order})


# --- level0: the bootstrap scene --------------------------------------------------------------

def write_level0(scripts):
    shared = Document(scripts, [DEFAULT_RESOURCES])
    shared.add("PreloadData")
    art = Art(shared)
    sky = art.sprite("backdrop-sky", 12.8)
    far = art.sprite("backdrop-mountains-far", 16, (0.5, 0))
    near = art.sprite("backdrop-mountains-near", 20, (0.5, 0))
    snow = art.sprite("terrain-snow", 16, (0.5, 1))
    rider = art.sprite("rider", 16, (0.5, 0))
    shared.write("sharedassets0.assets.json")

    scene = Document(scripts, [SCRIPT_ASSETS, DEFAULT_RESOURCES, "sharedassets0.assets"])
    resources, art_file = scene.file_id(DEFAULT_RESOURCES), scene.file_id("sharedassets0.assets")
    scene.game_object("Bootstrap", [("Script:ControllerBootstrap", {"childBuilders": []})])
    # The services and pools the bootstrap keeps under itself across every load of the game scene: the
    # controller's restart transition reloads the game scene and goes on after it.
    scene.game_object("Services", [("Script:GameController", {"titleFadeDuration": 1.5}), ("Script:SaveManager", {})])
    scene.game_object("Pools", [("Script:TimeScaleController", {})])
    # The demonstration state wipes the stored preferences: kept in the scene, switched off.
    scene.game_object("PresetState", [("Script:PresetStateBootstrap", {})], active=False)
    scene.game_object("Debug", [("Script:DebugSettings", {"loggingEnabled": 0})])
    scene.game_object("Loading Camera", [("Camera", {"m_ClearFlags": 2, "m_BackGroundColor": colour(0.18, 0.25, 0.48),
                                                     "orthographic": True, "orthographic size": 5})],
                      position=(0, 0, -10))
    # The loading screen: the sky behind, the peaks and the snow cross-faded, under the loader, which the
    # warm-up keeps across the load.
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
        ("Script:StartupWarmup", {"reducedDevices": []}),
        ("Script:StartupLoader", {"sceneIndex": 1, "crossFadeTargets": cross, "fadeTargets": faded})])
    assert loader["transform"] == loader_transform
    scene.write("level0.json")


# --- level1: the game scene and its data assets ---------------------------------------------

# Each biome's sky and tint (the lighting blends towards them as the biome's area is reached).
BIOME_LOOKS = [((0.32, 0.46, 0.72, 1), (1, 1, 1, 1)), ((0.85, 0.62, 0.35, 1), (1, 0.9, 0.75, 1)),
               ((0.3, 0.5, 0.42, 1), (0.85, 1, 0.9, 1))]
BIOMES = [
    # name, localization key, terrain picture, item groups by zone, weight
    ("Snowfield", "Biome Snowfield", "terrain-snow", [["Coins", "Boosts", "Rails"], ["Coins", "Gems", "Rails"]], 1.0),
    ("Desert", "Biome Desert", "terrain-desert", [["Coins", "Rails"], ["Gems", "Boosts"]], 0.8),
    ("Forest", "Biome Forest", "terrain-forest", [["Coins", "Gems"], ["Boosts", "Rails"]], 0.6),
]
# The languages of the localization tables: column, own name, device language number, culture.
LANGUAGES = [
    ("English", "English", 10, "en-US"), ("French", "Français", 14, "fr-FR"), ("German", "Deutsch", 15, "de-DE"),
    ("Spanish", "Español", 34, "es-ES"), ("Russian", "Русский", 30, "ru-RU"), ("Arabic", "العربية", 1, "ar-SA"),
]
# Terrain segment shapes of each biome's zone: (name, width, drop, ease kind).
TERRAIN_SHAPES = [
    [("Slope", 30, -8, 10), ("Ramp", 12, 3, 3), ("Drop", 16, -10, 6)],
    [("Dune", 24, -3, 10), ("Flat", 30, -1, 10)],
    [("Slope", 26, -9, 10), ("Step", 10, -4, 6), ("Ramp", 14, 4, 3)],
]
# Scenery of each biome's tile: (x, picture).
SCENERY = [
    [(-9, "scenery-tree"), (-6.5, "scenery-rock"), (8, "scenery-tree"), (11, "scenery-tree")],
    [(-8, "scenery-rock"), (9, "scenery-rock")],
    [(-10, "scenery-tree"), (-8, "scenery-tree"), (7, "scenery-tree"), (10, "scenery-rock")],
]
CHARACTERS = [
    # name key, texture, speed range, jump force, flip speed, gravity scale, unlock level
    ("Character Rider", "rider", (8, 22), 12.0, 2.5, 1.0, 0),
    ("Character Glider", "rider", (7, 20), 13.5, 2.8, 0.9, 3),
]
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
]
# The goals of each level: title key, amount, the statistic it watches in the run (3 coins, 10 flips landed,
# 1 distance).
GOAL_LEVELS = [
    [("Goal Coins", 50, 3), ("Goal Flips", 3, 10), ("Goal Distance", 500, 1)],
    [("Goal Coins", 150, 3), ("Goal Flips", 10, 10), ("Goal Distance", 2000, 1)],
]


PAGE_FADE = 0.3


def add_faded_page(scene, root, name, state, delay=0):
    """A page of a state: its panel (faded in and out by its page panel, switched off once hidden) and the
    state's entry naming the page panel; the ids written. It starts active, so that its entry registers, and
    switches itself off then: a page not shown yet takes no touches."""
    page = scene.next_id
    ids = scene.game_object(name, [
        ("Script:FenraUI.Panel", {"depth": 5, "alpha": 0}),
        ("Script:PagePanel", {"useDefaultDuration": 0, "duration": PAGE_FADE, "target": ref(page)}),
        ("Script:StatePage", {"stateId": state, "pageDelay": delay, "panel": ref(page + 3), "deactivateOnStart": 1})],
        parent=root["transform"], layer=UI_LAYER)
    assert ids["components"][1] == page + 3
    return ids


def add_state_pages(scene, root, font):
    """The menu (its play button), the playing page and the pause page (its resume button)."""
    def label(name, parent, y, key, size=(600, 80), tint=(1, 1, 1), components=()):
        return scene.game_object(name, [
            ("Script:FenraUI.Label", {"font": ref(font["components"][0]), "text": "", "width": size[0],
                                      "height": size[1], "pivot": 4, "alignment": 2, "color": colour(*tint)}),
            ("Script:LocalizedLabel", {"key": key})] + list(components),
            position=(0, y, 0), parent=parent["transform"], layer=UI_LAYER)

    def button(name, parent, y, key, required, target):
        return label(name, parent, y, key, size=(400, 100), tint=(1, 0.96, 0.82), components=[
            ("Script:FenraUI.HitBox", {"size": vec(400, 100, 1)}),
            ("Script:StateChangeButton", {"requiredState": required, "targetState": target})])

    menu = add_faded_page(scene, root, "Menu Page", 2)
    button("Play Button", menu, -150, "Play", 2, 5)
    playing = add_faded_page(scene, root, "Playing Page", 5, delay=0.5)
    add_score_popups(scene, playing, font)
    paused = add_faded_page(scene, root, "Paused Page", 6)
    label("Paused Title", paused, 150, "Paused", size=(900, 120))
    button("Resume Button", paused, -100, "Resume", 6, 5)


def add_score_popups(scene, page, font):
    """The run's score texts at the top of the playing page: the combo display with the combo's points, the
    column its trick texts join and the pool's text prefab."""
    top = scene.game_object("Score Texts", position=(0, 250, 0), parent=page["transform"], layer=UI_LAYER)

    def part(name, components=(), active=True):
        return scene.game_object(name, [("Script:FenraUI.Panel", {"depth": 7})] + list(components),
                                 parent=top["transform"], layer=UI_LAYER, active=active)

    def text(size):
        return ("Script:FenraUI.Label", {"font": ref(font["components"][0]), "text": "", "width": 500, "height": size,
                                         "pivot": 4, "alignment": 2, "color": colour(1, 1, 1)})

    prefab = scene.game_object("Score Popup", [text(40), ("Script:ScorePopupItem", {})], parent=top["transform"],
                               layer=UI_LAYER, active=False)
    column = part("Combo Column")
    display = part("Combo", [text(60)])
    background = part("Combo Background", [text(60)])
    glow, result = part("Combo Glow"), part("Combo Result")
    scene.game_object("Score Popups", [("Script:ScorePopups", {
        "popupAlpha": 1, "comboLabelAlpha": 1, "comboResultDuration": 0.6, "dismissDuration": 0.4,
        "chainMoveDuration": 0.3, "directDuration": 1.0, "fontSize": 32, "lineHeight": 40, "poolSize": 12,
        "popupPrefab": ref(prefab["gameObject"]), "comboColumn": ref(column["gameObject"]),
        "comboDisplay": ref(display["gameObject"]), "comboLabel": ref(display["components"][1]),
        "comboBackground": ref(background["components"][1]), "comboLabelA": ref(glow["gameObject"]),
        "comboLabelB": ref(result["gameObject"])})], parent=top["transform"], layer=UI_LAYER)


def add_run_end_pages(scene, root, font):
    """The crash page (state 7: the crash comment, then the game-over controls, which end the run when pressed)
    and the results page (state 9: the run's score and distance)."""
    def label(name, parent, y, text="", size=(600, 50)):
        return scene.game_object(name, [("Script:FenraUI.Label", {
            "font": ref(font["components"][0]), "text": text, "width": size[0], "height": size[1], "pivot": 4,
            "alignment": 2, "color": colour(1, 1, 1)})], position=(0, y, 0), parent=parent["transform"], layer=UI_LAYER)

    crash = scene.game_object("Crash Panel", [("Script:FenraUI.Panel", {"depth": 6})], parent=root["transform"],
                              layer=UI_LAYER, active=False)
    quip = label("Crash Comment", crash, 200)
    game_over = scene.game_object("Game Over", [
        ("Script:FenraUI.Panel", {"depth": 6}),
        ("Script:FenraUI.Label", {"font": ref(font["components"][0]), "text": "", "width": 600, "height": 60,
                                  "pivot": 4, "alignment": 2, "color": colour(1, 0.96, 0.82)}),
        ("Script:LocalizedLabel", {"key": "Continue"}),
        ("Script:FenraUI.HitBox", {"size": vec(600, 60, 1)}),
        ("Script:StateChangeButton", {"requiredState": 7, "targetState": 8})],
        parent=crash["transform"], layer=UI_LAYER)
    counter = scene.game_object("Crash Counter", [], parent=crash["transform"], layer=UI_LAYER)
    scene.game_object("Crash Panel Behaviour", [("Script:CrashPanel", {
        "gameOverObject": ref(game_over["gameObject"]),
        "quipLabel": ref(quip["components"][0]), "counterObject": ref(counter["gameObject"])})],
        parent=crash["transform"], layer=UI_LAYER)
    page = scene.next_id
    scene.game_object("Crash Page", [
        ("Script:PagePanel", {"useDefaultDuration": 0, "duration": PAGE_FADE, "target": ref(crash["gameObject"])}),
        ("Script:StatePage", {"stateId": 7, "panel": ref(page + 2)})], parent=root["transform"], layer=UI_LAYER)

    results = scene.game_object("Results Panel", [("Script:FenraUI.Panel", {"depth": 6})], parent=root["transform"],
                                layer=UI_LAYER, active=False)
    # The content's show button fades the content's own panel in: the object's id comes first, its panel and
    # the button follow its transform.
    content = scene.next_id
    tweens = scene.game_object("Results Content", [
        ("Script:FenraUI.Panel", {"depth": 6, "alpha": 0}),
        ("Script:UITweenButton", {"name": "Show", "duration": 0.3, "target": ref(content)}),
        ("Script:UITweenButtonSet", {"buttons": [ref(content + 3)]})],
        parent=results["transform"], layer=UI_LAYER, active=False)
    result_line = label("Result Line", tweens, 60, size=(900, 80))
    distance_text = scene.asset("RunDistanceText", "Run Distance Text")
    distance = label("Run Distance", tweens, -40)
    scene.game_object("Run Distance Text", [("Script:ProvidedLabel", {
        "label": ref(distance["components"][0]), "provider": ref(distance_text)})], parent=tweens["transform"],
        layer=UI_LAYER)
    scene.game_object("Results", [("Script:RunResultsPanel", {
        "tweens": ref(tweens["components"][2]), "resultLabel": ref(result_line["components"][0]),
        "resultTitleKey": "Score"}),
        ("Script:FenraUI.HitBox", {"size": vec(900, 300, 1)}), ("Script:ReplayButton", {"state": 9})],
        parent=results["transform"], layer=UI_LAYER)
    page = scene.next_id
    scene.game_object("Results Page", [
        ("Script:PagePanel", {"useDefaultDuration": 0, "duration": PAGE_FADE, "target": ref(results["gameObject"])}),
        ("Script:StatePage", {"stateId": 9, "panel": ref(page + 2)})], parent=root["transform"], layer=UI_LAYER)


def add_store_catalog(scene):
    """The coin store's articles over the player data's fields (each new until the store page has shown it) and
    the object its purchase and cancel sounds are posted on; the store page's rows come with the menu pages."""
    def article(ident, kind, value, new_flag, **fields):
        return dict({"id": ident, "titleKey": "Store" + ident, "nameKey": "Store" + ident,
                     "descriptionKey": "Store" + ident + "Text", "kind": kind, "valueField": value,
                     "newFlagField": new_flag}, **fields)
    revive = {"unitKeySingular": "StoreReviveUnit", "unitKeyPlural": "StoreReviveUnits", "amount": 1}
    scene.game_object("Global Sounds", [("Script:GlobalSoundObject", {})])
    scene.game_object("Store Catalog", [("Script:StoreCatalog", {
        "items": [article("GroundRevive", 0, "entry024", "entry009", price=250, **revive),
                  article("GapRevive", 0, "entry025", "entry010", price=250, **revive),
                  article("WallRiding", 1, "stat59", "entry011", price=1500),
                  article("SpecialLook", 1, "stat56", "entry012", price=2000, requiresGoalLevel=1, requiredGoalLevel=1),
                  article("ExtraObject", 1, "stat57", "entry013", price=2500, requiresItem=1, requiredItemIndex=3),
                  article("Charge", 2, "chargeLevel", "entry014", levelPrices=[500, 1000, 2000, 3500, 5000])],
        "upgradeLabelKey": "StoreUpgrade", "maxedLabelKey": "StoreMaxed", "buyLabelKey": "StoreBuy",
        "ownedLabelKey": "StoreOwned", "confirmConsumableKey": "StoreConfirmConsumable",
        "confirmUnlockKey": "StoreConfirmUnlock", "confirmGrantedKey": "StoreConfirmGranted",
        "confirmLevelKey": "StoreConfirmLevel", "confirmTitleKey": "StoreConfirmTitle", "confirmYesKey": "StoreYes",
        "confirmNoKey": "StoreNo", "poorTitleKey": "StorePoorTitle", "poorMessageKey": "StorePoor",
        "boughtTitleKey": "StoreBoughtTitle", "boughtConsumableKey": "StoreBoughtConsumable",
        "boughtUnlockKey": "StoreBoughtUnlock", "levelUpTitleKey": "StoreLevelUpTitle",
        "levelUpMessageKey": "StoreLevelUp", "maxReachedKey": "StoreMaxReached", "okButtonKey": "StoreOk"})])


def add_goal_review_page(scene, root, font):
    """The goal review page (state 8): its panel, shown through the page's panel fade, holds the review, its
    title and the continue button (a kit button over its hit box), whose click the review waits for before it
    starts the next run or ends the run (state 9)."""
    panel = scene.game_object("Goal Review Panel", [("Script:FenraUI.Panel", {"depth": 6, "alpha": 0})],
                              parent=root["transform"], layer=UI_LAYER, active=False)
    page = scene.next_id
    scene.game_object("Goal Review Page", [
        ("Script:PagePanel", {"target": ref(panel["gameObject"]), "duration": 0.3, "useDefaultDuration": 0}),
        ("Script:StatePage", {"stateId": 8, "panel": ref(page + 2)})], parent=root["transform"], layer=UI_LAYER)
    scene.game_object("Goal Review Title", [
        ("Script:FenraUI.Label", {"font": ref(font["components"][0]), "text": "", "width": 600, "height": 60,
                                  "pivot": 4, "alignment": 2, "color": colour(1, 0.96, 0.82)}),
        ("Script:LocalizedLabel", {"key": "Goal Review"})], position=(0, 200, 0), parent=panel["transform"],
        layer=UI_LAYER)
    review = scene.game_object("Goal Review", [("Script:GoalReviewPage", {
        "pageEntry": ref(page + 3), "unlockTitleKey": "New Rider", "unlockTitleKeyAlt": "New Rider",
        "oneLevelLeftKey": "One Level Left", "levelsLeftFormatKey": "Levels Left"})],
        parent=panel["transform"], layer=UI_LAYER)
    scene.game_object("Goal Review Continue", [
        ("Script:FenraUI.Label", {"font": ref(font["components"][0]), "text": "", "width": 600, "height": 60,
                                  "pivot": 4, "alignment": 2, "color": colour(1, 0.96, 0.82)}),
        ("Script:LocalizedLabel", {"key": "Continue"}),
        ("Script:FenraUI.HitBox", {"size": vec(600, 60, 1)}),
        ("Script:FenraUI.Button", {"onClick": [{"target": ref(review["components"][0]), "methodName": "OnContinue"}]})],
        position=(0, -200, 0), parent=panel["transform"], layer=UI_LAYER)


# Statistics the rails count in the run record and the player data (stat kinds).
GRIND_COUNT_STAT = 63
GRIND_DISTANCE_STAT = 64
# And those the wingsuit counts: the distance flown and the rotations flown.
WINGSUIT_DISTANCE_STAT = 65
WINGSUIT_ROTATION_STAT = 66


def add_rail_anchors(scene, exclude, grind_event):
    """The grind rails: an anchor prefab that the item spawner places along the terrain in runs (each anchor
    joins the one placed before it with the same rail id, so a run of three hangs two rails), and the item
    group that places them; the group's id."""
    resources = scene.file_id(DEFAULT_RESOURCES)
    material = scene.add("Material", {"m_Name": "Rail", "m_Shader": ref(SPRITE_SHADER, resources),
                                      "m_SavedProperties": {"m_Colors": [{"first": "_Color", "second": colour(1, 1, 1)}]}})
    rail = {"name": "Rail", "material": ref(material), "color": colour(0.45, 0.47, 0.52), "widthMultiplier": 0.3,
            "pointCount": 15, "sag": 1, "affectedByWind": 1, "windAmount": 0.2, "grindable": 1,
            "scoreEvent": ref(grind_event), "pointInterval": 2,
            "grindCountStat": {"scope": 0, "kind": GRIND_COUNT_STAT},
            "grindDistanceStat": {"scope": 0, "kind": GRIND_DISTANCE_STAT}}
    anchor = scene.game_object("Rail Anchor", [
        ("Script:ItemObject", {"poolSize": 6, "spawnOffset": {"randomize": 0, "value": vec(0, 2), "length": vec(0, 0)},
                               "excludeType": ref(exclude), "width": 2, "lead": 90, "minGroupSize": 0}),
        ("Script:GrindRailAnchor", {"railId": 1, "maxRailLength": 60, "rails": [rail]})], active=False)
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
# chance at a point).
PICKUP_GROUPS = [("Coins", "Coin", rng(True, 14, 10), rng(False, 6, 0), rng(False, 1, 0), 1),
                 ("Gems", "Gem", rng(True, 20, 20), rng(False, 1, 0), rng(False, 0, 0), 0.5),
                 ("Boosts", "Boost", rng(True, 30, 20), rng(False, 1, 0), rng(False, 0, 0), 1)]
PLAYING_STATE = 5


def add_pickups(scene, sprite, exclude, score):
    """The pickups the rider collects within reach while playing (each scores its event; a boost adds boost
    levels), the item groups that place them along the terrain, and a terrain stretch whose segments carry the coin
    patterns (a preset of the "Coin Patterns" category drawn for each); the groups by name and the stretch."""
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
                                      "allowedStates": [PLAYING_STATE], "collectMode": 1,
                                      "collectRadius": 1.5, "collectSounds": [sound],
                                      "onCollect": [{"target": ref(reward), "methodName": "Grant"}],
                                      "collectStat": {"scope": 0, "kind": stat}})], active=False)
        assert prefabs[name]["components"][1] == reward
        shown = scene.game_object("Picture", [sprite(picture, 5)], parent=prefabs[name]["transform"])
        assert shown["gameObject"] == picture_id
    items = {}
    for name, prefab, spacing, run, interval, chance in PICKUP_GROUPS:
        items[name] = scene.asset("Item", name, {"excludeType": ref(exclude), "entries": [{
            "name": name, "options": [{"prefab": ref(prefabs[prefab]["gameObject"]), "probability": 1}],
            "spacing": spacing, "runLength": run, "interval": interval, "runIgnoresChance": 1,
            "maxSlope": 40, "clearance": 1, "minDistance": 20, "chanceByBiomeWeight": linear_curve(chance, chance)}]})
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
    return items, stretch


def title_menu_components(scene):
    """The title page's own behaviours, after its panel: the title menu, the page panel fading the page in and
    out, and the title state's page entry (the title shows at start; leaving the title hides it)."""
    page = scene.next_id
    panel = page + 4
    return [("Script:TitleMenu", {}),
            ("Script:PagePanel", {"target": ref(page), "duration": 0.5}),
            ("Script:StatePage", {"stateId": 1, "panel": ref(panel)})]


def add_biome_transitions(scene, areas, sprite):
    """Each biome area's transition tiles, one after each other area: the scenery placed between the area left
    and the area entered (the left area's first piece, then the entered area's)."""
    entries = {entry["id"]: entry for entry in scene.objects}
    for entered, area in enumerate(areas):
        transitions = []
        for left, from_area in enumerate(areas):
            if left == entered:
                continue
            tile = scene.game_object(BIOMES[entered][0] + " After " + BIOMES[left][0] + " Scenery",
                                     [("Script:ScenerySection", {"width": 20})], position=(0, -3.1, 0), active=False)
            for x, picture in ((-5, SCENERY[left][0][1]), (5, SCENERY[entered][0][1])):
                scene.game_object("Scenery", [sprite(picture, 1)], position=(x, 0, 0), parent=tile["transform"])
            transitions.append({"fromArea": ref(from_area), "tile": ref(tile["components"][0])})
        entries[area]["fields"]["transitions"] = transitions


def write_level1(scripts):
    # The art, in the scene's shared assets (native references load on demand).
    shared = Document(scripts, [DEFAULT_RESOURCES])
    shared.add("PreloadData")
    art = Art(shared)
    for picture, ppu, pivot in [
            ("backdrop-sky", 2, (0.5, 0.5)), ("backdrop-mountains-far", 8, (0.5, 0)),
            ("backdrop-mountains-near", 10, (0.5, 0)), ("rider", 16, (0.5, 0)), ("board", 16, (0.5, 0.5)),
            ("item-coin", 16, (0.5, 0.5)), ("item-gem", 16, (0.5, 0.5)), ("item-boost", 16, (0.5, 0.5)),
            ("rail", 16, (0.5, 0.5)), ("scenery-tree", 12, (0.5, 0)), ("scenery-rock", 12, (0.5, 0)),
            ("terrain-snow", 4, (0.5, 1)), ("terrain-desert", 4, (0.5, 1)), ("terrain-forest", 4, (0.5, 1))]:
        art.sprite(picture, ppu, pivot)
    shared.write("sharedassets1.assets.json")

    # The data assets come first in the scene: a script's reference names an object read before it.
    scene = Document(scripts, [SCRIPT_ASSETS, DEFAULT_RESOURCES, "sharedassets1.assets"])
    resources = scene.file_id(DEFAULT_RESOURCES)
    data = scene.file_id("sharedassets1.assets")

    def asset_ref(ident):
        return ref(ident)

    def sprite(picture, order, tint=(1, 1, 1, 1)):
        return sprite_renderer(art.sprites[picture], data, resources, order, tint)

    # Score events (the rails' grind surfaces name them too).
    events = [scene.asset("ScoreEvent", ident, {"id": ident, "eventName": sound, "mode": mode, "labelKey": key,
                                                 "points": points}) for ident, sound, mode, key, points in SCORE_EVENTS]
    score = dict(zip([event[0] for event in SCORE_EVENTS], events))
    # Items: exclusion kinds, the pickups' prefabs and the item groups that place them.
    exclude = {name: scene.asset("ItemExcludeType", name, {"bit": bit, "marginBefore": 2, "marginAfter": 2})
               for bit, name in enumerate(["Pickups", "Obstacles", "Rails"])}
    items, coin_patterns = add_pickups(scene, sprite, exclude["Pickups"], score)
    items["Rails"] = add_rail_anchors(scene, exclude["Rails"], score["Grind"])

    # Biomes: their item zones, lighting schemes and terrain zones.
    biomes, schemes, terrain_zones, separators = [], [], [], []
    for i, (name, key, picture, zone_groups, weight) in enumerate(BIOMES):
        zones = [scene.asset("ItemZone", name + " Zone " + str(i + 1), {
            "buildMode": 0, "length": {"min": 100, "max": 250}, "groups": [ref(items[g]) for g in groups]})
            for i, groups in enumerate(zone_groups)]
        separator = scene.asset("ItemZone", name + " Start", {"buildMode": 0, "length": {"min": 40, "max": 60},
                                                             "groups": [ref(items["Coins"]), ref(items["Rails"])]})
        separators.append(separator)
        schemes.append(scene.asset("LightingScheme", name + " Lighting", lighting_scheme_fields(*BIOME_LOOKS[i])))
        terrain = scene.asset("TerrainZone", name + " Terrain", {
            "enabled": 1, "length": rng(True, 200, 150), "inOrder": 0, "templates": [
                {"name": name + " " + shape, "size": {"randomize": 1, "value": {"x": width, "y": drop},
                                                      "length": {"x": width * 0.5, "y": drop * 0.5}},
                 "scale": rng(True, 1, 0.3), "easeKind": ease, "pointSpacingScale": 1}
                for shape, width, drop, ease in TERRAIN_SHAPES[i]]})
        terrain_zones.append(terrain)
        biomes.append(scene.asset("Biome", name, {"weight": weight, "separatorItemZone": ref(separator),
                                                   "itemZones": [ref(z) for z in zones],
                                                   "terrainZones": [],
                                                   "nameKey": key, "titleKey": key,
                                                   "unlockLevel": len(biomes)}))

    # Characters: their tuning.
    stats = []
    for key, texture, speed, jump, flip, gravity, unlock in CHARACTERS:
        stats.append(scene.asset("CharacterStats", key, {
            "nameKey": key, "textureName": texture, "iconName": texture, "unlockLevel": unlock,
            "speedRange": {"min": speed[0], "max": speed[1]}, "speedResponse": 2, "slopeSpeedFactor": 0.6,
            "gravityScale": gravity, "jumpForce": jump, "canDoubleJump": int(unlock > 0),
            "doubleJumpForce": jump * 0.7, "flipSpeed": flip, "alignRate": 8, "landingAngleTolerance": 35,
            "airDrag": 0.02, "flipDrag": 0.05, "wallJumpFactor": 0.8, "wallRideForceFactor": 1}))

    # Goals and their levels, game modes and score events.
    levels = []
    for number, goals in enumerate(GOAL_LEVELS):
        goal_ids = [scene.asset("Goal", key + " " + str(number + 1), {
            "titleKey": key, "announce": 1, "scope": 1, "kind": 0, "stat": {"scope": 0, "kind": stat},
            "requiredAmount": amount}) for key, amount, stat in goals]
        levels.append(scene.asset("GoalLevel", "Level " + str(number + 1), {
            "goals": [ref(g) for g in goal_ids],
            "biomeSteps": [{"areaName": BIOMES[i % len(BIOMES)][0]} for i in range(number + 1)]}))
    modes = [scene.asset("GameMode", "Classic", {"category": 0, "kind": 0, "titleKey": "Mode Classic",
                                                  "biome": 0, "levelIndex": 0}),
             scene.asset("GameMode", "Zen", {"category": 1, "kind": 1, "titleKey": "Mode Zen",
                                              "biome": 2, "levelIndex": 0}),
             scene.asset("GameMode", "Wingsuit", {"category": 0, "kind": 2, "titleKey": "Mode Wingsuit",
                                                   "biome": 1, "levelIndex": 1})]
    # Managers the controller and its states ask for.
    debug = scene.game_object("Debug", [("Script:DebugSettings", {"loggingEnabled": 0})])
    # The device's quality set-up: the last profile naming the device's generation, else its platform
    # (8, this player), else the fourth.
    def quality(label, **fields):
        return dict({"label": label, "terrainQuality": 2, "objectsActive": 1, "behavioursEnabled": 1,
                     "targetFrameRate": 60}, **fields)
    scene.game_object("Quality", [("Script:QualityTier", {"profiles": [
        quality("Early Phones", deviceGenerations=[8, 11, 13, 17, 18], simpleTerrain=1, objectsActive=0,
                targetFrameRate=30),
        quality("Recent Phones", deviceGenerations=[31, 32, 37, 38, 39], antiAliasing=2),
        quality("This Player", platforms=[8]),
        quality("Fallback")]})])
    scene.game_object("ScreenTransition", [("Script:ScreenTransition", {"duration": 3, "speed": 1, "parts": [
        {"label": "Title", "kind": 9, "startTime": 0, "endTime": 3}]})])
    scene.game_object("Modes", [("Script:GameModeList", {"modes": [asset_ref(m) for m in modes]})])
    managers = scene.game_object("Managers", [
        ("Script:RunStats", {}),
        ("Script:ScoreManager", {"scoreEvents": [asset_ref(e) for e in events]}),
        ("Script:GoalManager", {"levels": [asset_ref(l) for l in levels]}),
        ("Script:ObjectPool", {"defaultPoolSize": 8})])
    # Input: the title skip for a returning player, pause, pages and the rider's controls.
    scene.game_object("Input", [("Script:GameInputRouter", {})])

    # Backdrop and the first terrain, the rider on it.
    scene.game_object("Sky", [sprite("backdrop-sky", -30)], position=(0, 6, 20), scale=(3, 1.2, 1))
    scene.game_object("Mountains Far", [sprite("backdrop-mountains-far", -20)], position=(0, -2, 15), scale=(1.4, 1.4, 1))
    scene.game_object("Mountains Near", [sprite("backdrop-mountains-near", -10)], position=(6, -5, 10), scale=(1.3, 1.3, 1))
    # The run intro glides in along its two curves (x evenly, y falling fast then levelling out);
    # a chasm rescue eases in and out.
    intro_y = {"m_Curve": [{"time": 0, "value": 0, "inSlope": 1.8, "outSlope": 1.8},
                           {"time": 1, "value": 1, "inSlope": 0.4, "outSlope": 0.4}]}
    rescue_ease = {"m_Curve": [{"time": 0, "value": 0, "inSlope": 0, "outSlope": 0},
                               {"time": 1, "value": 1, "inSlope": 0, "outSlope": 0}]}
    # The rider: its body, the two movement modes, the boost gauge, then the controller naming them (its own
    # transform is the character root).
    player_id = scene.next_id
    player = scene.game_object("Player", [
        ("Rigidbody2D", {"m_BodyType": 1}),
        ("Script:BoardController", dict({kind + "Event": asset_ref(score["Flip"]) for kind in
                                         ["lowRotation", "rotation", "doubleRotation", "tripleRotation", "quadRotation"]},
                                        grindEvent=asset_ref(score["Grind"]), shortGrindEvent=asset_ref(score["Grind"]),
                                        # A boost level every 20 units ground: a run of rails charges the wingsuit.
                                        grindBoostDistance=20)),
        # The wingsuit mode waits disabled until a mode switch opens the suit.
        ("Script:WingsuitController", {"m_Enabled": 0, "rotationEvent": asset_ref(score["Flip"]), "scoreStep": 1,
                                       "distanceCounter": {"scope": 0, "kind": WINGSUIT_DISTANCE_STAT},
                                       "rotationCounter": {"scope": 0, "kind": WINGSUIT_ROTATION_STAT}}),
        ("Script:BoostGauge", {}),
        ("Script:PlayerController", {"gapClearedEvent": asset_ref(score["Gap"]),
            "wingsuitDeployEvent": asset_ref(score["Deploy"]),
            # The wingsuit opens from two boost levels' fill until it drains to a twentieth.
            "chargeOnLevel": 0.15, "chargeOffRange": {"min": 0.05, "max": 0.02},
            "characterRoot": ref(player_id + 1), "board": ref(player_id + 3), "wingsuit": ref(player_id + 4),
            # The intro glides down from high over the start to just above the run-in slope.
            "introStart": vec(-20, 30), "introEnd": vec(16, -2.6),
            "introCurveX": linear_curve(0, 1), "introCurveY": intro_y, "rescueEase": rescue_ease})],
        position=(0, -2, 0))
    assert player["transform"] == player_id + 1 and player["components"][1] == player_id + 3
    # The player's point rides one unit above the ground: the board lies on the ground under it.
    scene.game_object("Board", [sprite("board", 3)], position=(0, -0.9, 0), parent=player["transform"])
    # The characters on the board: the first shown, the second (tinted) waiting to be chosen.
    characters = []
    for i, tint in enumerate([(1, 1, 1, 1), (0.55, 0.8, 1, 1)]):
        characters.append(scene.game_object(CHARACTERS[i][0].split(" ")[1], [
            sprite("rider", 4, tint), ("Script:Character", {"stats": asset_ref(stats[i])})],
            position=(0, -1.0, 0), parent=player["transform"], active=i == 0)["components"][1])
    scene.game_object("Characters", [("Script:CharacterSet", {"characters": [ref(c) for c in characters]})])

    # Cameras: the game camera with its controller, and the interface camera.
    measuring = scene.game_object("Measuring Camera", [("Camera", {"m_Enabled": 0, "orthographic": True,
                                                                   "orthographic size": 7})])
    follower = scene.game_object("Camera Follower", [])
    # The blur behind menus and popups (switched on by the clients that ask for it): its shader and the
    # levels of its profile by blur size.
    blur_shader = scene.add("Shader", None, shader="Shaders/Game/Blur.json")
    blur_profile = scene.asset("BlurProfile", "Blur Profile", {"sizeScale": 1, "levels": [
        {"threshold": 0, "downsample": 0, "iterations": 1, "spreadOffset": 0},
        {"threshold": 4, "downsample": 1, "iterations": 2, "spreadOffset": 2},
        {"threshold": 10, "downsample": 2, "iterations": 2, "spreadOffset": 6}]})
    camera_transform = scene.next_id + 1
    blur_effect = scene.next_id + 3
    scene.game_object("Main Camera", [
        ("Camera", {"m_ClearFlags": 2, "m_BackGroundColor": colour(0.32, 0.46, 0.72), "orthographic": True,
                    "orthographic size": 7, "m_CullingMask": {"m_Bits": 0xFFFFFFFF & ~(1 << UI_LAYER)}}),
        ("Script:BlurEffect", {"m_Enabled": 0, "blurShader": ref(blur_shader), "profile": ref(blur_profile)}),
        ("Script:CameraController", {"tracking": 1, "measuringCamera": ref(measuring["components"][0]),
                                     "follower": ref(follower["transform"]), "menuTarget": ref(camera_transform),
                                     "player": ref(player["components"][4]),
                                     "playerTransform": ref(player["transform"]), "blurEffect": ref(blur_effect)})],
        position=(0, 0, -10), tag=MAIN_CAMERA_TAG)

    # The world's systems: generation settings, terrain, biomes, items.
    # Each terrain zone is followed by the stretch that carries the coin patterns.
    scene.game_object("Generation Settings", [("Script:SeededSequence", {
        "seed": 1, "loopSequence": 1, "randomArrayQuantity": 64,
        "entries": [entry for zone, length in zip(terrain_zones, (300, 200, 250))
                    for entry in ({"item": asset_ref(zone), "length": length}, {"item": asset_ref(coin_patterns)})]})])
    terrain = scene.game_object("Terrain", [("Script:TerrainManager", {
        "startPoint": {"x": -20, "y": -3}, "zones": [asset_ref(z) for z in terrain_zones],
        # The ground under the title and the menu: a flat stretch, then a gentle run-in slope.
        "introSegments": [{"sizeX": 30, "sizeY": 0, "easeKind": 10}, {"sizeX": 40, "sizeY": -6, "easeKind": 10}],
        "probeMask": {"m_Bits": (1 << 11) | (1 << 12)}})])
    # Each biome's scenery tile (the first one shown) and its area.
    areas = []
    for i, biome in enumerate(biomes):
        tile = scene.game_object(BIOMES[i][0] + " Scenery", [("Script:ScenerySection", {"width": 40})],
                                 position=(0, -3.1, 0), active=i == 0)
        for x, picture in SCENERY[i]:
            scene.game_object("Scenery", [sprite(picture, 1)], position=(x, 0, 0), parent=tile["transform"])
        areas.append(scene.game_object(BIOMES[i][0], [("Script:BiomeArea", {
            "biome": asset_ref(biome), "enabled": 1, "mainTile": ref(tile["components"][0]),
            "lightingScheme": asset_ref(schemes[i]), "lightingStrength": 1, "blendDistance": 30})])["components"][0])
    add_biome_transitions(scene, areas, sprite)
    scene.game_object("Biomes", [("Script:BiomeList", {"areas": [ref(a) for a in areas]})])
    # The terrain's strip meshes and edge colliders, built as the terrain generates.
    snow_material = scene.add("Material", {"m_Name": "Terrain Snow", "m_Shader": ref(SPRITE_SHADER, resources),
                                           "m_SavedProperties": {"m_Colors": [{"first": "_Color", "second": colour(0.93, 0.95, 1)}]}})
    scene.game_object("Strips", [("Script:TerrainMeshGenerator", {"detailMaterial": ref(snow_material),
                                                                   "simpleMaterial": ref(snow_material)})])

    # The lighting: the day's base scheme, the sky's meshes, the sun, moon and horizon it places.
    base_scheme = scene.asset("LightingScheme", "Day Lighting", lighting_scheme_fields((0.32, 0.46, 0.72, 1), (1, 1, 1, 1)))
    sky_height = scene.add("Material", {"m_Name": "Sky Height", "m_Shader": ref(10758, resources)})
    no_colour = colour(0, 0, 0, 0)
    override = {"color": no_colour, "vertexIndices": []}

    def gradient_mesh(name, fields=None):
        return ref(scene.game_object(name, [("Script:VertexGradient", fields or {})])["components"][0])

    def placed(name, y=0):
        return ref(scene.game_object(name, [], position=(0, y, 0))["transform"])

    scene.game_object("Lighting", [("Script:LightingManager", {
        "timeOfDay": 40, "baseScheme": asset_ref(base_scheme), "sunPivot": placed("Sun Pivot"),
        "sun": placed("Sun", 100), "moon": placed("Moon", 100), "moonPivot": placed("Moon Pivot"),
        "horizon": placed("Horizon", 5), "silhouetteReference": placed("Silhouette Reference", 440),
        "skyMesh": gradient_mesh("Sky", {"overrides": [override] * 3}), "sunMesh": gradient_mesh("Sun Disc"),
        "moonMesh": gradient_mesh("Moon Disc"), "sunGlowMesh": gradient_mesh("Sun Glow", {"colors": [no_colour] * 2}),
        "sunHaloMesh": gradient_mesh("Sun Halo", {"overrides": [override] * 2}),
        "nightSkyMesh": gradient_mesh("Night Sky"), "nightSkyFadeMesh": gradient_mesh("Night Sky Fade"),
        "nightGlowMesh": gradient_mesh("Night Glow"), "skyHeightMaterial": ref(sky_height),
        "tintedMeshes": [gradient_mesh("Tinted Scenery")]})])
    scene.game_object("Item Zones", [("Script:ItemZoneManager", {"transitions": [
        {"biomes": [asset_ref(b) for b in biomes], "zone": asset_ref(separators[0])}]})])
    scene.game_object("Items", [("Script:ItemSpawner", {
        "items": [asset_ref(i) for i in items.values()], "excludeTypes": [asset_ref(e) for e in exclude.values()], "pointSpacing": 1.5, "viewMargin": 4,
        "itemDepth": 0})])

    # The interface: its camera, the root and the pages of the states built so far (the title's hint is the
    # title state's page).
    scene.game_object("UI Camera", [("Camera", {"m_ClearFlags": 3, "m_Depth": 1, "orthographic": True,
                                                "orthographic size": 1, "m_CullingMask": {"m_Bits": 1 << UI_LAYER}}),
                                    ("Script:FenraUI.EventCamera", {})],
                      position=(0, 0, -10), layer=UI_LAYER)
    # The interface is laid out for a 720-unit-high screen and scales with the window's height. The page
    # manager lives on the root, which it keeps across scene loads (a reloaded scene's copy removes itself).
    root_component = scene.next_id + 2
    root = scene.game_object("UI Root", [("Script:FenraUI.Root", {"scalingStyle": 1, "manualHeight": 720,
                                                                  "minimumHeight": 2, "maximumHeight": 100000}),
                                         ("Script:UIPages", {"uiRoot": ref(root_component)})],
                             layer=UI_LAYER)
    # The labels' reference font, pointed at the current language's font of the screen's font set.
    font = scene.game_object("Reference Font", [("Script:FenraUI.BitmapFont", {})], layer=UI_LAYER)
    # The languages the tables offer: id, own name, device language, column, number culture.
    scene.game_object("Languages", [("Script:LanguageSelector", {"followSystemLanguage": 1, "entries": [
        {"id": column.lower(), "displayName": own, "systemLanguage": system, "language": column, "cultureName": culture}
        for column, own, system, culture in LANGUAGES]})])
    scene.game_object("Fonts", [("Script:LocalizedFontSwitcher", {
        "sizeThreshold": 600, "referenceFont": ref(font["components"][0]),
        "languageFonts": [{"fontName": "Latin", "languages": ["English", "French", "German", "Spanish", "Russian"]},
                          {"fontName": "Arabic", "languages": ["Arabic"]}]})])
    # The game's interface atlas, packed by the data builder from its pieces (Content/UI/GameAtlas.json).
    atlas_texture = scene.add("Texture2D", {"m_Name": "GameAtlas", "m_TextureSettings": {
        "m_FilterMode": 0, "m_WrapU": 1, "m_WrapV": 1}}, atlas="UI/GameAtlas.json")
    atlas_material = scene.add("Material", {"m_Name": "GameAtlas", "m_Shader": ref(SPRITE_SHADER, resources),
                                            "m_SavedProperties": {
                                                "m_TexEnvs": [{"first": "_MainTex", "second": {"m_Texture": ref(atlas_texture)}}],
                                                "m_Colors": [{"first": "_Color", "second": colour(1, 1, 1)}]}})
    atlas = scene.game_object("Game Atlas", [("Script:FenraUI.Atlas", {"material": ref(atlas_material)},
                                              {"atlas": "UI/GameAtlas.json"})], layer=UI_LAYER)["components"][0]
    title = scene.game_object("Title Page", [("Script:FenraUI.Panel", {"depth": 5})] + title_menu_components(scene),
                              parent=root["transform"], layer=UI_LAYER)
    scene.game_object("Title Emblem", [("Script:FenraUI.AtlasSprite", {
        "atlas": ref(atlas), "spriteName": "TitlePeaks", "width": 192, "height": 96, "pivot": 4,
        "color": colour(1, 1, 1)})], position=(0, 270, 0), parent=title["transform"], layer=UI_LAYER)
    scene.game_object("Title", [("Script:FenraUI.Label", {
        "font": ref(font["components"][0]), "text": "FENRA RIDE", "width": 900, "height": 120, "pivot": 4, "alignment": 2,
        "color": colour(1, 0.96, 0.82)})], position=(0, 200, 0), parent=title["transform"], layer=UI_LAYER)
    scene.game_object("Title Hint", [("Script:FenraUI.Label", {
        "font": ref(font["components"][0]), "text": "", "width": 600, "height": 50, "pivot": 4, "alignment": 2,
        "color": colour(0.9, 0.94, 1)}), ("Script:LocalizedLabel", {"key": "Continue"})],
        position=(0, 120, 0), parent=title["transform"], layer=UI_LAYER)
    add_state_pages(scene, root, font)
    scene.game_object("ZenIntro", [("Script:ZenIntro", {})])
    # A development aid: each crashed run's path is appended to a file in the user's data folder.
    scene.game_object("Path Recorder", [("Script:PathRecorder", {})])
    add_run_end_pages(scene, root, font)
    add_store_catalog(scene)
    add_goal_review_page(scene, root, font)
    # The player's tint: the boost gauge claims layer 3, the player's indicators 4 and 5.
    scene.game_object("Player Tint", [("Script:PlayerTint", {"layers": [{} for _ in range(6)]})])
    scene.write("level1.json")


def write_script_assets(scripts):
    with open(os.path.join(CONTENT, "globalgamemanagers.assets.json"), encoding="utf-8") as f:
        engine = json.load(f)
    document = Document(scripts, engine["externals"])
    document.objects = engine["objects"] + scripts.objects()
    document.write("globalgamemanagers.assets.json")


if __name__ == "__main__":
    with open(os.path.join(CONTENT, "globalgamemanagers.assets.json"), encoding="utf-8") as f:
        first_free = max(o["id"] for o in json.load(f)["objects"]) + 1
    script_assets = Scripts(first_free)
    write_level0(script_assets)
    write_level1(script_assets)
    write_script_assets(script_assets)
