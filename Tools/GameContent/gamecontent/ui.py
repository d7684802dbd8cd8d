"""The interface (Game/UI): the UI camera and root with the page manager, fonts and languages, the game's
atlas, the title page, the menu and playing pages with the score texts, and the store's catalog; the shared
page helpers (the pause, run-end and goal pages are in pages.py)."""
from .document import RESOURCES, SPRITE_SHADER, UI_LAYER, colour, ref, vec
from .gamestates import GameState

# The languages of the localization tables: column, own name, device language number, culture.
LANGUAGES = [
    ("English", "English", 10, "en-US"), ("French", "Français", 14, "fr-FR"), ("German", "Deutsch", 15, "de-DE"),
    ("Spanish", "Español", 34, "es-ES"), ("Russian", "Русский", 30, "ru-RU"), ("Arabic", "العربية", 1, "ar-SA"),
]

PAGE_FADE = 0.3
# The labels' text size in units (720 to the screen's height), unless a label names its own: the larger font set's
# baked size. A label without one would take the baked size of the set in use, and the smaller screens' set would
# shrink its text below legibility (at 400 pixels high, 11 pixels to the em).
TEXT_SIZE = 32
# Labels draw over the sprites of their panel (backings at 0 to 2, marks at 4).
LABEL_DEPTH = 5
# The localization tables read beside the main one: their text assets in resources.assets (the store's texts).
EXTRA_TABLES = [3]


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


def page_label(scene, font, name, parent, y, key, size=(600, 80), tint=(1, 1, 1), components=()):
    """A localized label of a page, centred at height y of its parent."""
    return scene.game_object(name, [
        ("Script:FenraUI.Label", {"font": ref(font["components"][0]), "text": "", "width": size[0],
                                  "height": size[1], "pivot": 4, "alignment": 2, "color": colour(*tint),
                                  "fontSize": TEXT_SIZE, "depth": LABEL_DEPTH}),
        ("Script:LocalizedLabel", {"key": key})] + list(components),
        position=(0, y, 0), parent=parent["transform"], layer=UI_LAYER)


def state_button(scene, font, name, parent, y, key, required, target):
    """A labelled button that changes the game's state from one state to another."""
    return page_label(scene, font, name, parent, y, key, size=(400, 100), tint=(1, 0.96, 0.82), components=[
        ("Script:FenraUI.HitBox", {"size": vec(400, 100, 1)}),
        ("Script:StateChangeButton", {"requiredState": required, "targetState": target})])


def add_state_pages(scene, root, font):
    """The playing page; the menus and the other pages have modules of their own."""
    playing = add_faded_page(scene, root, "Playing Page", GameState.Playing, delay=0.5)
    add_score_popups(scene, playing, font)
    return playing


def add_score_popups(scene, page, font):
    """The run's score texts at the top of the playing page: the combo display with the combo's points (faded
    out when the combo ends), the column its trick texts join and the pool's text prefab."""
    top = scene.game_object("Score Texts", position=(0, 250, 0), parent=page["transform"], layer=UI_LAYER)

    def part(name, components=(), active=True):
        return scene.game_object(name, [("Script:FenraUI.Panel", {"depth": 7})] + list(components),
                                 parent=top["transform"], layer=UI_LAYER, active=active)

    def text(size):
        return outlined_label(font, 500, size)

    prefab = scene.game_object("Score Popup", [text(40), ("Script:ScorePopupItem", {})], parent=top["transform"],
                               layer=UI_LAYER, active=False)
    column = part("Combo Column")
    display = part("Combo", [text(60)])
    background = part("Combo Background", [text(60)])
    scene.game_object("Score Popups", [("Script:ScorePopups", {
        "popupAlpha": 1, "comboLabelAlpha": 1, "comboResultDuration": 0.6, "dismissDuration": 0.4,
        "chainMoveDuration": 0.3, "directDuration": 1.0, "fontSize": 32, "lineHeight": 40, "poolSize": 12,
        "popupPrefab": ref(prefab["gameObject"]), "comboColumn": ref(column["gameObject"]),
        "comboDisplay": ref(display["gameObject"]), "comboLabel": ref(display["components"][1]),
        # The combo's labels fade by these: the display's own (shown while the combo runs, faded once it ends)
        # and its background's.
        "comboBackground": ref(background["components"][1]), "comboLabelA": ref(background["gameObject"]),
        "comboLabelB": ref(display["gameObject"])})], parent=top["transform"], layer=UI_LAYER)


def outlined_label(font, width, height, tint=(1, 1, 1), **fields):
    """A label of white (or tinted) text outlined in dark blue, centred: it reads over the sky and over the snow
    alike. Further fields override its own."""
    return ("Script:FenraUI.Label", dict({
        "font": ref(font["components"][0]), "text": "", "width": width, "height": height, "pivot": 4, "alignment": 2,
        "color": colour(*tint), "fontSize": TEXT_SIZE, "effect": 2, "effectColor": colour(0.1, 0.14, 0.3), "effectDistance": {"x": 2, "y": 2}},
        **fields))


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
                  article("SpecialLook", 1, "stat56", "entry012", price=2000, requiresGoalLevel=1, requiredGoalLevel=1,
                          unavailableTextKey="StoreSpecialLookLocked", unavailableLabelKey="StoreLocked"),
                  article("ExtraObject", 1, "stat57", "entry013", price=2500, requiresItem=1, requiredItemIndex=3),
                  article("Charge", 2, "chargeLevel", "entry014", levelPrices=[500, 1000, 2000, 3500, 5000]),
                  # The wingsuit is bought here: no other way unlocks it.
                  article("Wingsuit", 1, "wingsuitUnlocked", "entry015", price=300),
                  # The side mode's announcement: once bought and its notice answered, the side mode (the game
                  # mode of kind 1) starts with its intro.
                  article("side_mode", 1, "stat60", "entry016", price=400, titleKey="StoreSideMode",
                          nameKey="StoreSideMode", descriptionKey="StoreSideModeText")],
        "upgradeLabelKey": "StoreUpgrade", "maxedLabelKey": "StoreMaxed", "buyLabelKey": "StoreBuy",
        "ownedLabelKey": "StoreOwned", "confirmConsumableKey": "StoreConfirmConsumable",
        "confirmUnlockKey": "StoreConfirmUnlock", "confirmGrantedKey": "StoreConfirmGranted",
        "confirmLevelKey": "StoreConfirmLevel", "confirmTitleKey": "StoreConfirmTitle", "confirmYesKey": "StoreYes",
        "confirmNoKey": "StoreNo", "poorTitleKey": "StorePoorTitle", "poorMessageKey": "StorePoor",
        "boughtTitleKey": "StoreBoughtTitle", "boughtConsumableKey": "StoreBoughtConsumable",
        "boughtUnlockKey": "StoreBoughtUnlock", "levelUpTitleKey": "StoreLevelUpTitle",
        "levelUpMessageKey": "StoreLevelUp", "maxReachedKey": "StoreMaxReached", "okButtonKey": "StoreOk"})])


# The game's title: its height over the screen's centre and its emblem's size (the peaks behind it).
TITLE_Y, TITLE_EMBLEM_SIZE = 218, (160, 80)


def title_label(font):
    """The game's title: large and warm, outlined all round in dark blue, so that it reads over the pale sky and
    over the birds that fly off past it."""
    return outlined_label(font, 900, 110, tint=(1, 0.86, 0.36), text="FENRA RIDE", fontSize=80, depth=4, effect=3,
                          effectDistance={"x": 4, "y": 4})


def title_page_components(scene):
    """The title page's own behaviours, after its panel: the page panel fading the page in and out, and the title
    state's page entry (the title shows at start; leaving the title hides it). The title menu that scrolls the
    menu's views is zenview.py's."""
    page = scene.next_id
    panel = page + 3
    return [("Script:PagePanel", {"target": ref(page), "duration": 0.5}),
            ("Script:StatePage", {"stateId": GameState.Title, "panel": ref(panel)})]




def add_interface(level):
    """The interface: its camera, the root and the pages of the states built so far (the title's hint is the
    title state's page)."""
    scene, resources = level.scene, level.resources
    # The interface is laid out for a 720-unit-high screen and scales with the window's height. The page
    # manager lives on the root, which carries the interface's camera and keeps both across scene loads (a
    # reloaded scene's copy removes itself).
    root_component = scene.next_id + 2
    camera_component = scene.next_id + 6
    root = scene.game_object("UI Root", [("Script:FenraUI.Root", {"scalingStyle": 1, "manualHeight": 720,
                                                                  "minimumHeight": 2, "maximumHeight": 100000}),
                                         ("Script:UIPages", {"uiRoot": ref(root_component),
                                                            "uiCamera": ref(camera_component)})],
                             layer=UI_LAYER)
    # In the root's units (720 to the screen's height): the camera stands well in front of the pages.
    ui_camera = scene.game_object("UI Camera", [("Camera", {"m_ClearFlags": 3, "m_Depth": 1, "orthographic": True,
                                                            "orthographic size": 1,
                                                            "m_CullingMask": {"m_Bits": 1 << UI_LAYER}}),
                                                ("Script:FenraUI.EventCamera", {})],
                                  position=(0, 0, -1000), parent=root["transform"], layer=UI_LAYER)
    assert ui_camera["components"][0] == camera_component
    # The labels' reference font, pointed at the current language's font of the screen's font set. It, its
    # switcher and the interface's atlas live under the root, which is kept across scene loads with the pages
    # whose labels and sprites use them (a reloaded scene's copies go with its copy of the root).
    font = scene.game_object("Reference Font", [("Script:FenraUI.BitmapFont", {})], parent=root["transform"],
                             layer=UI_LAYER)
    # The languages the tables offer: id (the column's name, which the language list's Arabic shaping names),
    # own name, device language, column, number culture.
    scene.game_object("Languages", [("Script:LanguageSelector", {"followSystemLanguage": 1, "entries": [
        {"id": column, "displayName": own, "systemLanguage": system, "language": column, "cultureName": culture}
        for column, own, system, culture in LANGUAGES],
        "extraTables": [{"platformMask": 1, "asset": {"fileID": scene.file_id(RESOURCES), "pathID": pathID}}
                        for pathID in EXTRA_TABLES]})])
    scene.game_object("Fonts", [("Script:LocalizedFontSwitcher", {
        "sizeThreshold": 600, "referenceFont": ref(font["components"][0]),
        "languageFonts": [{"fontName": "Latin", "languages": ["English", "French", "German", "Spanish", "Russian"]},
                          {"fontName": "Arabic", "languages": ["Arabic"]}]})], parent=root["transform"], layer=UI_LAYER)
    # The game's interface atlas, packed by the data builder from its pieces (Content/UI/GameAtlas.json).
    atlas_texture = scene.add("Texture2D", {"m_Name": "GameAtlas", "m_TextureSettings": {
        "m_FilterMode": 0, "m_WrapU": 1, "m_WrapV": 1}}, atlas="UI/GameAtlas.json")
    atlas_material = scene.add("Material", {"m_Name": "GameAtlas", "m_Shader": ref(SPRITE_SHADER, resources),
                                            "m_SavedProperties": {
                                                "m_TexEnvs": [{"first": "_MainTex", "second": {"m_Texture": ref(atlas_texture)}}],
                                                "m_Colors": [{"first": "_Color", "second": colour(1, 1, 1)}]}})
    atlas = scene.game_object("Game Atlas", [("Script:FenraUI.Atlas", {"material": ref(atlas_material)},
                                              {"atlas": "UI/GameAtlas.json"})], parent=root["transform"],
                              layer=UI_LAYER)["components"][0]
    title = scene.game_object("Title Page", [("Script:FenraUI.Panel", {"depth": 5})] + title_page_components(scene),
                              parent=root["transform"], layer=UI_LAYER)
    # The emblem's peaks take the colour of the scene's fog, lifted and drawn halfway to white, as the world's far
    # mountains take the fog: they change with the biome and the weather behind the title.
    # The title over the emblem, where the home view's logo and title take over from them as the menu comes.
    scene.game_object("Title Emblem", [("Script:FenraUI.AtlasSprite", {
        "atlas": ref(atlas), "spriteName": "TitlePeaks", "width": TITLE_EMBLEM_SIZE[0], "height": TITLE_EMBLEM_SIZE[1],
        "pivot": 4, "color": colour(1, 1, 1)}), ("Script:FogTintedWidget", {"intensity": 0.2, "tintColour": colour(1, 1, 1),
                                                                             "tintAmount": 0.5})],
        position=(0, TITLE_Y, 0), parent=title["transform"], layer=UI_LAYER)
    scene.game_object("Title", [title_label(font)], position=(0, TITLE_Y, 0), parent=title["transform"], layer=UI_LAYER)
    scene.game_object("Title Hint", [("Script:FenraUI.Label", {
        "font": ref(font["components"][0]), "text": "", "width": 600, "height": 50, "pivot": 4, "alignment": 2,
        "color": colour(0.9, 0.94, 1), "fontSize": TEXT_SIZE}), ("Script:LocalizedLabel", {"key": "Continue"})],
        position=(0, 120, 0), parent=title["transform"], layer=UI_LAYER, active=False)
    level.playing_page = add_state_pages(scene, root, font)
    level.root, level.font, level.atlas, level.atlas_material = root, font, atlas, atlas_material



def add_zen_intro(level):
    level.scene.game_object("ZenIntro", [("Script:ZenIntro", {})])


def add_store(level):
    """The store's catalog."""
    add_store_catalog(level.scene)
