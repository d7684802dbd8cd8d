"""The menus (Game/UI): the main menu (state Menu) on a panel that reads over the snow, with its labelled buttons
drawn with the interface atlas's button art, and the pages they open, each with its back button: the
character selection (Characters), the store with its rows over the catalog (Store), the goals, leaderboards and
options (PagedMenu, with the links panel of links.py) and the photos (Photos, whose photo mode
sits on the game camera); the store's purchases and the progress reset ask through the dialog box, the reset's
second question through its code entry.

A button shows the selection of the keys and controllers: selected, its art turns warm and grows (the kit
button's hover colour and scale); the arrow keys and the d-pad move it to the nearest button that way."""
from . import feedback, links, titlemenu, zenview
from .document import UI_LAYER, colour, ref, vec
from .gamestates import NO_STATE, GameState
from .ui import PAGE_FADE, TEXT_SIZE, add_faded_page

# The pause's page is the paged menu's in its compact layout: the strip on the screen's right two thirds (its
# centre a sixth of the 1280-unit width right of the screen's), the pause's controls on the left third.
PAUSE_STRIP_X, PAUSE_CONTROLS_X = 213, -427

# A button's colour, selected (warm) and not (blue), over the atlas's light button art.
BLUE = colour(0.36, 0.55, 0.86)
WARM = colour(1, 0.72, 0.2)
MUTED = colour(0.3, 0.34, 0.42)
# The inside of the atlas's panel art (Tools/ArtGenerator/draw-game-art.py), opaque.
PANEL_COLOUR = colour(round(22 / 255, 4), round(28 / 255, 4), round(44 / 255, 4))
TEXT = colour(1, 0.97, 0.88)

# The menu classes left out of the scenes, each with its reason.
NOT_PLACED = {
    "SectionAutoScroll": "runs only under the input router's auto-scroll switch, which nothing of the game turns on, "
                         "and scrolls a section's scroll view: the paged menu's sections fit their screen and hold none",
    "PreferencesResetter": "a debug tool that wipes the preferences",
    "FrameRateToggle": "the 120 Hz switch: a display feature absent here",
    "SliderValueLabel": "labels an engine UI slider by its value; the only such sliders, the feedback form's ratings, "
                        "are labelled by the form's own LabelledSlider",
    "ControllerKeyBinding": "the menu buttons take the controller through the kit's key navigation",
    "ControllerSelectForwarder": "a designer's component of the small menu pieces; its Part names no object whose "
                                 "selection it forwards, and the kit's key navigation reaches every menu button",
    "ArrowKeyActions": "the menu buttons take the arrow keys through the kit's key navigation",
    "AlternativeInputBridge": "force touch: a platform feature absent here",
    "HoldButton": "a designer's component of the small menu pieces; its Part names no button of the game that is "
                  "held, and every menu button acts on its tap",
    "HoldRevealPanel": "a debug panel revealed by a long hold",
    "ValueTrigger": "a designer's component of the small menu pieces (actions run as its object is enabled or "
                    "disabled); its Part names no object of the game that carries it",
    "SlowMotionBackdrop": "a designer's component of the small menu pieces; its Part names no popup or page whose "
                          "moment it slows, and the popups shown during play (the guided first run's timed hints) "
                          "close onto the ride going on, where its cover, back at full a moment after it is hidden, "
                          "would stay over the run (and a timed hint's lifetime, counted in fixed steps, would last "
                          "twenty times longer at its 0.05)",
    "TextProvider": "a base class of the provided texts",
    "SegmentedSelector": "a choice among more than two values: the game's int settings are all on or off (haptics, "
                         "cloud saves, the frame rate), which the options' switches show",
    "ServiceManagerA": "an empty manager of the services' event-parameter group, which no code of the game calls",
    "ServiceLogNote": "a component of the services' event-parameter group writing one log line; no code of the game "
                      "or scene binding calls it",
}


class MenuWriter:
    """The scene, the interface root, the reference font and the interface atlas that every menu object uses."""

    def __init__(self, level):
        self.scene, self.root, self.font, self.atlas = level.scene, level.root, level.font, level.atlas
        self.atlas_material = level.atlas_material

    def fields(self, ident):
        """The fields of an object written already (to fill in a reference to one written after it)."""
        return next(o for o in self.scene.objects if o["id"] == ident)["fields"]

    def read_last(self, *idents):
        """Gives the objects new ids after every other, in that order, and moves them to the end of the scene: a
        script's reference must name an object read before it (in a copy too: references to scripts copied
        after it are lost). The ids given."""
        renamed = {}
        for ident in idents:
            renamed[ident] = self.scene.next_id
            self.scene.next_id += 1

        def renumber(value):
            if isinstance(value, dict):
                if value.get("fileID") == 0 and value.get("pathID") in renamed:
                    return ref(renamed[value["pathID"]])
                return {key: renumber(item) for key, item in value.items()}
            if isinstance(value, list):
                return [renumber(item) for item in value]
            return value
        moved = [next(o for o in self.scene.objects if o["id"] == ident) for ident in idents]
        self.scene.objects = [renumber(o) for o in self.scene.objects if o not in moved]
        for entry in moved:
            self.scene.objects.append(dict(renumber(entry), id=renamed[entry["id"]]))
        return [renamed[ident] for ident in idents]

    def label(self, name, parent, position, key=None, size=(600, 50), tint=TEXT, font_size=TEXT_SIZE):
        fields = {"font": ref(self.font["components"][0]), "text": "", "width": size[0], "height": size[1],
                  "pivot": 4, "alignment": 2, "color": tint, "depth": 3, "effect": 2, "fontSize": font_size,
                  "effectColor": colour(0.08, 0.1, 0.2), "effectDistance": {"x": 2, "y": 2}}
        components = [("Script:FenraUI.Label", fields)]
        if key is not None:
            components.append(("Script:LocalizedLabel", {"key": key}))
        return self.scene.game_object(name, components, position=position + (0,), parent=parent["transform"],
                                      layer=UI_LAYER)

    def panel(self, name, parent, position, size):
        """The atlas's dark panel, sliced over the size: what a page's content is drawn on."""
        return self.scene.game_object(name, [("Script:FenraUI.AtlasSprite", {
            "atlas": ref(self.atlas), "spriteName": "Panel", "type": 1, "fillCenter": 1, "width": size[0],
            "height": size[1], "pivot": 4, "color": colour(1, 1, 1, 0.92), "depth": 1})],
            position=position + (0,), parent=parent["transform"], layer=UI_LAYER)

    def button(self, name, parent, position, key, behaviours=(), size=(300, 80), label_at=(0, 0)):
        """A button drawn with the atlas's button art under its label: pressed by a tap or a click, or, once
        selected, by Return, space, keypad Enter or a controller's A; selected, it is tinted warm and grows.
        The ids written, with its kit button's ("button") and its label's ("label")."""
        ids = self.scene.game_object(name, [
            ("Script:FenraUI.AtlasSprite", {"atlas": ref(self.atlas), "spriteName": "MenuButton", "type": 1,
                                            "fillCenter": 1, "width": size[0], "height": size[1], "pivot": 4,
                                            "color": BLUE, "depth": 2}),
            ("Script:FenraUI.HitBox", {}),
            ("Script:FenraUI.Button", {"hover": WARM, "pressed": colour(0.85, 0.6, 0.25),
                                       "disabledColor": colour(0.5, 0.5, 0.5, 0.6),
                                       "hoverScale": vec(1.08, 1.08, 1), "pressedScale": vec(0.96, 0.96, 1)}),
            ("Script:FenraUI.KeyNavigation", {"mode": 1})] + list(behaviours),
            position=position + (0,), parent=parent["transform"], layer=UI_LAYER)
        ids["button"] = ids["components"][2]
        label_size = (size[0] - 16, size[1] - 16) if label_at == (0, 0) else (220, size[1] - 16)
        ids["label"] = self.label(name + " Label", ids, label_at, key=key, size=label_size)["components"][0]
        return ids

    def state_button(self, name, parent, position, key, required, target, size=(300, 80)):
        return self.button(name, parent, position, key, [
            ("Script:StateChangeButton", {"requiredState": required, "targetState": target})], size)

    def on_click(self, button, target, method):
        self.fields(button["button"])["onClick"] = [{"target": ref(target), "methodName": method}]

    def page(self, name, state, title_key, back_to=GameState.Menu):
        """A sub-page of the main menu: its panel, its title and its back button (to the menu, or the page named)."""
        page = add_faded_page(self.scene, self.root, name, state)
        self.panel(name + " Panel", page, (0, -10), (1100, 580))
        self.label(name + " Title", page, (0, 230), key=title_key, size=(900, 80))
        self.state_button(name + " Back Button", page, (0, -240), "Back", state, back_to, size=(260, 70))
        return page


def add_menus(level):
    """The main menu and its pages, after the interface's root, font and atlas."""
    writer = MenuWriter(level)
    main_buttons = add_main_menu(writer)
    level.main_menu, level.title_views = main_buttons, writer.title_views
    add_character_page(writer)
    add_store_page(writer)
    add_theme_shop(writer, level.biomes)
    add_paged_menu(writer, main_buttons)
    add_photos_page(writer)
    add_dialog_box(writer)


def add_main_menu(writer):
    """The main menu: the play button under six buttons in two rows, the home view of the title menu's scrolling
    views (zenview.py); the keys and the controller start from the play button (the most recently shown button is
    what they navigate from: shown, a page enables its objects from the last to the first). The buttons' ids by
    name."""
    page = add_faded_page(writer.scene, writer.root, "Menu Page", GameState.Menu)
    scroll = zenview.add_title_scroll(writer, page)
    menu = scroll["home view"]
    buttons = {"Menu Panel": writer.panel("Menu Panel", menu, (0, -40), (1040, 400)),
               "Play Button": writer.state_button("Play Button", menu, (0, -150), "Play", GameState.Menu,
                                                  GameState.Playing, size=(400, 100))}
    rows = [[("Characters Button", "Characters", GameState.Characters), ("Store Button", "Store", GameState.Store),
             ("Goals Button", "Goals", GameState.PagedMenu)],
            [("Options Button", "Options", GameState.PagedMenu),
             ("Leaderboards Button", "Leaderboards", GameState.PagedMenu),
             ("Photos Button", "Photos", GameState.Photos)]]
    for y, row in zip((90, -20), rows):
        for x, (name, key, state) in zip((-330, 0, 330), row):
            buttons[name] = writer.state_button(name, menu, (x, y), key, GameState.Menu, state)
    add_new_articles_badge(writer, buttons["Store Button"])
    writer.title_views = zenview.add_title_views(writer, scroll)
    # The badge's transform follows its game object.
    badge = {"transform": buttons["Store Button"]["badge"] + 1}
    writer.title_views.update(titlemenu.add_button_tweens(writer, menu, buttons["Play Button"], badge))
    return buttons


def add_new_articles_badge(writer, store):
    """The badge on the store button's corner counting the store's new articles (the title menu shows it while
    there are any): a red disc under the count."""
    scene = writer.scene
    badge = scene.game_object("New Articles Badge", [("Script:FenraUI.AtlasSprite", {
        "atlas": ref(writer.atlas), "spriteName": "Coin", "width": 44, "height": 44, "pivot": 4,
        "color": colour(1, 0.4, 0.35), "depth": 4})], position=(140, 34, 0), parent=store["transform"], layer=UI_LAYER)
    count = writer.label("New Articles Count", badge, (0, 0), size=(44, 32), font_size=24)
    writer.fields(count["components"][0])["depth"] = 5
    store["badge"], store["badge count"] = badge["gameObject"], count["components"][0]


def add_character_page(writer):
    """The character list: a button per character of the character set, named while the character is unlocked
    (else the goal level that unlocks it), marked while it is the one selected; a click selects it."""
    scene = writer.scene
    page = writer.page("Characters Page", GameState.Characters, "Characters")
    panels = []
    for index, x in enumerate((-250, 250)):
        # The entry tints its button faintly dark (or grey while locked): a blue backing under it reads on the panel.
        scene.game_object("Character " + str(index + 1) + " Backing", [("Script:FenraUI.AtlasSprite", {
            "atlas": ref(writer.atlas), "spriteName": "MenuButton", "type": 1, "fillCenter": 1, "width": 420,
            "height": 100, "pivot": 4, "color": BLUE, "depth": 1})], position=(x, 40, 0), parent=page["transform"],
            layer=UI_LAYER)
        entry = writer.button("Character " + str(index + 1), page, (x, 40), None, size=(420, 100))
        marker = writer.label("Character " + str(index + 1) + " Selected", page, (x, -45), key="Selected",
                              size=(420, 40), tint=WARM)
        # The button's own behaviour, then the entry's, after the labels and the button they name.
        select = add_component(writer, entry, "CharacterSelectButton", {"characterIndex": index,
                                                                         "button": ref(entry["button"])})
        info = add_component(writer, entry, "CharacterInfoTarget", {})
        panels.append(add_component(writer, entry, "CharacterSelectPanel", {
            "characterIndex": index, "nameLabel": ref(entry["label"]), "indexTarget": ref(select),
            "infoTarget": ref(info),
            "button": ref(entry["button"]), "selectedMarker": ref(marker["gameObject"])}))
    scene.game_object("Character List", [("Script:UICharacterList", {"panels": [ref(p) for p in panels]})],
                      parent=page["transform"], layer=UI_LAYER)


def add_component(writer, owner, script, fields):
    """A script added to an object written before: its references may name objects written since."""
    component = writer.scene.add("ScriptBehaviour", writer.scene.script_fields(script, dict(
        {"m_Enabled": 1, "m_GameObject": ref(owner["gameObject"])}, **fields)))
    writer.fields(owner["gameObject"])["m_Component"].append({"component": ref(component)})
    return component


def add_store_page(writer):
    """The store: a row per article of the catalog, built from the row prefab when the page shows; a row's
    buy button starts the article's purchase."""
    scene = writer.scene
    page = writer.page("Store Page", GameState.Store, "Store")
    rows = scene.game_object("Store Rows", [("Script:FenraUI.Grid", {"arrangement": 1, "cellWidth": 1000,
                                                                     "cellHeight": 58, "maxPerLine": 0})],
                             position=(0, 175, 0), parent=page["transform"], layer=UI_LAYER)
    # A row is a button: a tap or, selected, a press starts its article's purchase; its label is the status.
    # The prefab wakes with the page (a behaviour under an object never active has no script instance to
    # copy), above the screen: its copies are placed in the list.
    prefab = writer.button("Store Row", page, (0, 2000), None, size=(1000, 56), label_at=(380, 0))
    # Muted until its article's state colours it: the row of an article that waits for another shows nothing more.
    writer.fields(prefab["components"][0])["color"] = MUTED
    content = scene.game_object("Store Row Content", [], parent=prefab["transform"], layer=UI_LAYER)
    title = writer.label("Store Row Title", content, (-250, 0), size=(460, 28), font_size=26)
    # The description's size is the least that still draws 12 pixels to the em on a window 400 pixels high.
    description = writer.label("Store Row Description", content, (-250, 0), size=(460, 24),
                               tint=colour(0.86, 0.9, 1), font_size=22)
    price = writer.label("Store Row Price", content, (170, 0), size=(200, 40), tint=WARM)
    add_component(writer, prefab, "StoreItemRow", {
        "content": ref(content["gameObject"]),
        "titleLabel": ref(title["components"][0]), "descriptionLabel": ref(description["components"][0]),
        "statusLabels": [ref(prefab["label"])], "priceLabels": [ref(price["components"][0])],
        "buyButton": ref(prefab["button"]), "titleY": 12, "titleYLevelled": 12, "descriptionY": -15,
        "descriptionYLevelled": -15, "affordableColour": BLUE, "mutedColour": MUTED})
    store = scene.game_object("Store", [("Script:StorePage", {
        "rowPrefab": ref(prefab["gameObject"]), "listContainer": ref(rows["gameObject"]),
        "grid": ref(rows["components"][0])})], parent=page["transform"], layer=UI_LAYER)
    # The coins owned, beside the back button; the page refreshes it with its rows.
    balance = writer.label("Store Balance", store, (-380, -240), size=(300, 50), tint=WARM)
    scene.attach(balance, [("Script:ProvidedLabel", {"label": ref(balance["components"][0]), "provider": ref(
        scene.asset("CoinCountText", "Coin Balance Text", {"formatKey": "Coin Balance"}))})])
    writer.store_page = page


# The biomes as the theme shop's themes, in the biome list's order: their icons and prices in coins (each is
# unlocked one goal level after the one before, as its biome is).
THEMES = [("ThemeSnowfield", 0), ("ThemeDesert", 400), ("ThemeForest", 800)]
LOCKED = colour(0.3, 0.34, 0.42, 0.8)


def add_theme_shop(writer, biomes):
    """The theme shop (state ThemeShop), opened by the store's themes button: an entry per biome with its icon and
    name (or the goal level it waits for), marked while it is the current theme; an entry's press asks through the
    dialog box to buy its theme for coins, which takes the world to it."""
    scene = writer.scene
    opener = writer.state_button("Themes Button", writer.store_page, (380, -240), "Themes", GameState.Store,
                                 GameState.ThemeShop, size=(260, 70))
    page = writer.page("Themes Page", GameState.ThemeShop, "Themes", back_to=GameState.Store)
    items = []
    for index, (biome, (icon_name, price), x) in enumerate(zip(biomes, THEMES, (-340, 0, 340))):
        writer.fields(biome).update({"purchaseMessageKey": "Theme Purchase", "iconSpriteName": icon_name,
                                     "price": price, "themeIndex": index})
        name = "Theme " + str(index + 1)
        frame = scene.game_object(name + " Frame", [("Script:FenraUI.AtlasSprite", {
            "atlas": ref(writer.atlas), "spriteName": "Panel", "type": 1, "fillCenter": 1, "width": 300,
            "height": 300, "pivot": 4, "color": BLUE, "depth": 1})], position=(x, 10, 0), parent=page["transform"],
            layer=UI_LAYER)
        entry = writer.button(name, page, (x, -90), None, size=(280, 70))
        icon = scene.game_object(name + " Icon", [("Script:FenraUI.AtlasSprite", {
            "atlas": ref(writer.atlas), "spriteName": icon_name, "width": 160, "height": 160, "pivot": 4,
            "color": colour(1, 1, 1), "depth": 3})], position=(x, 60, 0), parent=page["transform"], layer=UI_LAYER)
        marker = writer.label(name + " Current", page, (x, -145), key="Selected", size=(280, 36), tint=WARM)
        item = add_component(writer, entry, "TileSetShopItem", {
            "tileSet": ref(biome), "iconSprite": ref(icon["components"][0]), "frameSprite": ref(frame["components"][0]),
            "nameLabel": ref(entry["label"]), "button": ref(entry["button"]), "selectedMarker": ref(marker["gameObject"]),
            "normalFrameColour": BLUE, "selectedFrameColour": WARM, "lockedFrameColour": LOCKED,
            "iconColour": colour(1, 1, 1), "lockedIconColour": colour(1, 1, 1, 0.3)})
        # The entry's press reaches the item's OnClick, a behaviour of its object.
        items.append(item)
    # The shop stays active beside the pages, so that the store's button opens it while its page is hidden.
    shop = scene.game_object("Theme Shop", [("Script:TileSetShop", {"items": [ref(i) for i in items]})],
                             parent=writer.root["transform"], layer=UI_LAYER)
    writer.on_click(opener, shop["components"][0], "Open")
    writer.read_last(opener["button"])


# The paged menu's sections, in strip order (the strip sorts them by object name): the object's name, its header's
# label key and the main menu button that opens it.
SECTIONS = [("1 Goals", "Goals", "Goals Button"), ("2 Statistics", "Statistics", None),
            ("3 Leaderboard", "Leaderboards", "Leaderboards Button"), ("4 Options", "Options", "Options Button")]
# The lifetime statistics the statistics section lists: the progress record's member, its label key, its unit.
STATISTICS = [("bestTotal", "Best Score", ""), ("bestDistance", "Best Distance", " m"),
              ("totalDistance", "Total Distance", " m"), ("coins", "Coins", ""), ("gapsCleared", "Gaps Cleared", "")]
HEADER_WIDTH, HEADER_GAP = 220, 80


def add_paged_menu(writer, main_buttons):
    """The paged menu (state PagedMenu): a strip of sections that the player pages through sideways (Page Up and Down,
    the shoulder buttons, a tap on a header), under the row of the sections' headers, the current one bright:
    the goals of the current goal level with their stars, the lifetime statistics, the leaderboard's top scores
    (or its sign-in button) and the options with the two volume sliders. The main menu's goals, leaderboards and
    options buttons open the strip at their sections."""
    scene = writer.scene
    page = add_faded_page(scene, writer.root, "Paged Menu Page", GameState.PagedMenu)
    # The pause (state Paused) shows the strip too, compact: the pause's own controls take the screen's left third.
    # Its entry is an object of its own beside the page, which registers whether or not the page is active.
    entry = scene.next_id
    scene.game_object("Paused Page", [
        ("Script:PagePanel", {"useDefaultDuration": 0, "duration": PAGE_FADE, "target": ref(page["gameObject"])}),
        ("Script:StatePage", {"stateId": GameState.Paused, "panel": ref(entry + 2)})], parent=writer.root["transform"],
        layer=UI_LAYER)
    full = scene.game_object("Paged Menu Full Layout", [], parent=page["transform"], layer=UI_LAYER)
    writer.panel("Paged Menu Panel", full, (0, -10), (1100, 580))
    writer.state_button("Paged Menu Page Back Button", full, (0, -240), "Back", GameState.PagedMenu, GameState.Menu,
                        size=(260, 70))
    compact = add_pause_controls(writer, page)
    # The headers side by side, centred over the page; MenuPages places them from the row's origin.
    row_width = len(SECTIONS) * HEADER_WIDTH + (len(SECTIONS) - 1) * HEADER_GAP
    headers = scene.game_object("Menu Headers", [("Script:FenraUI.Panel", {"depth": 6})],
                                position=(HEADER_WIDTH / 2 - row_width / 2, 230, 0), parent=page["transform"],
                                layer=UI_LAYER)
    header_ids = {}
    for name, key, _ in SECTIONS:
        header = writer.label(name, headers, (0, 0), key=key, size=(HEADER_WIDTH, 60), tint=WARM)
        header["button"] = scene.attach(header, [("Script:FenraUI.HitBox", {}), ("Script:FenraUI.Button", {})])[1]
        header_ids[name] = header
    # The strip is cut to its width (MenuPages sizes its clip region): in the pause's compact layout the sections beside
    # the shown one stay out of sight.
    strip = scene.game_object("Menu Strip", [("Script:FenraUI.Panel", {"depth": 6, "clipping": 1})], parent=page["transform"],
                              layer=UI_LAYER)
    holder = scene.game_object("Sections", [("Script:FenraUI.Grid", {"arrangement": 0, "cellWidth": 1280,
                                                                     "cellHeight": 720})],
                               parent=strip["transform"], layer=UI_LAYER)
    sections = {}
    for name, _, _ in SECTIONS:
        section = scene.game_object(name, [("Script:MenuSection", {"available": 1})], parent=holder["transform"],
                                    layer=UI_LAYER)
        # The drag area: a clear widget over the section (MenuPages sizes it).
        scene.game_object("DragArea", [("Script:FenraUI.AtlasSprite", {
            "atlas": ref(writer.atlas), "spriteName": "MenuButton", "width": 8, "height": 8, "pivot": 4,
            "color": colour(1, 1, 1, 0), "depth": -2})], parent=section["transform"], layer=UI_LAYER)
        sections[name] = section
    menu = {}
    menu.update(add_goals_section(writer, sections["1 Goals"]))
    menu.update(add_statistics_section(writer, sections["2 Statistics"]))
    menu.update(add_leaderboard_section(writer, sections["3 Leaderboard"]))
    menu.update(add_options_section(writer, sections["4 Options"]))
    removed = scene.game_object("Removed Sections", [], parent=page["transform"], layer=UI_LAYER, active=False)
    add_component(writer, page, "MenuPages", dict({
        "removedSectionsParent": ref(removed["transform"]), "menuStartSection": 0, "headerGap": HEADER_GAP,
        "stripPanel": ref(strip["components"][0]), "stripContent": ref(strip["transform"]),
        "headerPanel": ref(headers["components"][0]), "headerRow": ref(headers["transform"]),
        "sectionGrid": ref(holder["components"][0]), "fadeHeaders": 1,
        "compactPanel": ref(compact["components"][0]), "fullLayoutObject": ref(full["gameObject"])}, **menu))
    # A header's tap, and the main menu's buttons, open their sections; the kit buttons read after what they call.
    openers, kit_buttons = [], []
    for name, _, opener in SECTIONS:
        for button in [header_ids[name]] + ([main_buttons[opener]] if opener else []):
            openers.append(add_component(writer, button, "MenuSectionButton",
                                         {"section": ref(sections[name]["components"][0])}))
            writer.on_click(button, openers[-1], "OnClick")
            kit_buttons.append(button["button"])
    writer.read_last(*openers, *kit_buttons)


def list_fields(container, template, grid, **more):
    """A pooled list's record: rows made from the template under the grid's container."""
    return dict({"namePrefix": "Row", "container": ref(container["transform"]), "rowTemplate": ref(template["gameObject"]),
                 "grid": ref(grid), "widthMargin": 0}, **more)


def add_pause_controls(writer, page):
    """The pause's side of the compact paged menu: the strip's panel on the right two thirds, and on the left
    third the pause's title, its resume button and its menu button, which ends the run (through the goal review
    when the run completed goals) and goes back to the main menu. The compact group's ids (its clipping panel
    first)."""
    scene = writer.scene
    compact = scene.game_object("Paused Compact Layout", [("Script:FenraUI.Panel", {"depth": 5})],
                                parent=page["transform"], layer=UI_LAYER, active=False)
    # Under the row of the sections' headers, which spans the top of the screen.
    writer.panel("Paused Strip Panel", compact, (PAUSE_STRIP_X, -10), (850, 580))
    writer.panel("Paused Panel", compact, (PAUSE_CONTROLS_X, -40), (400, 500))
    writer.label("Paused Title", compact, (PAUSE_CONTROLS_X, 130), key="Paused", size=(360, 90), font_size=56)
    writer.state_button("Paused Resume Button", compact, (PAUSE_CONTROLS_X, 0), "Resume", GameState.Paused,
                        GameState.Playing, size=(320, 90))
    writer.button("Paused Menu Button", compact, (PAUSE_CONTROLS_X, -140), "Main Menu",
                  [("Script:ReplayButton", {"state": GameState.Paused})], size=(320, 90))
    return compact


def add_rows(writer, section, name, at, row_height, value_column):
    """A list's container (a column of rows from at) and its row template (a backing, a label and, with a value
    column, a value at its right): the ids of both and the template's row behaviour."""
    scene = writer.scene
    rows = scene.game_object(name + " Rows", [("Script:FenraUI.Grid", {"arrangement": 1, "cellWidth": 900,
                                                                       "cellHeight": row_height})],
                             position=at + (0,), parent=section["transform"], layer=UI_LAYER)
    template = scene.game_object(name + " Row", [("Script:FenraUI.AtlasSprite", {
        "atlas": ref(writer.atlas), "spriteName": "MenuButton", "type": 1, "fillCenter": 1, "width": 800,
        "height": row_height - 8, "pivot": 4, "color": BLUE, "depth": 2})],
        position=(0, 3000, 0), parent=section["transform"], layer=UI_LAYER, active=False)
    label = writer.label(name + " Row Label", template, (-20 if value_column else 0, 0),
                         size=(520 if value_column else 760, row_height - 16))
    writer.fields(label["components"][0])["alignment"] = 1 if value_column else 2
    fields = {"label": ref(label["components"][0]), "background": ref(template["components"][0]),
              "normalColor": BLUE, "highlightColor": colour(0.3, 0.7, 0.4)}
    if value_column:
        value = writer.label(name + " Row Value", template, (270, 0), size=(240, row_height - 16), tint=WARM)
        writer.fields(value["components"][0])["alignment"] = 3
        fields["value"] = ref(value["components"][0])
    add_component(writer, template, "UIListRow", fields)
    return rows, template


def add_goals_section(writer, section):
    """The goals of the current goal level: the level's title, a row per goal (green once done) and a star per
    goal, dark for each one done."""
    scene = writer.scene
    level = writer.label("Goal Level", section, (0, 150), size=(600, 50))
    rows, template = add_rows(writer, section, "Goal", (0, 80), 80, False)
    stars = []
    for index, x in enumerate((-70, 0, 70)):
        scene.game_object("Goal Star Backing %d" % index, [("Script:FenraUI.AtlasSprite", {
            "atlas": ref(writer.atlas), "spriteName": "MenuButton", "type": 1, "fillCenter": 1, "width": 60,
            "height": 60, "pivot": 4, "color": colour(0.9, 0.92, 1), "depth": 2})],
            position=(x, -170, 0), parent=section["transform"], layer=UI_LAYER)
        stars.append(scene.game_object("Goal Star %d" % index, [("Script:FenraUI.AtlasSprite", {
            "atlas": ref(writer.atlas), "spriteName": "Coin", "width": 44, "height": 44, "pivot": 4,
            "color": colour(0, 0, 0, 0.2), "depth": 3})],
            position=(x, -170, 0), parent=section["transform"], layer=UI_LAYER)["components"][0])
    complete = writer.label("All Goals Done", section, (0, -120), key="All Goals Done", size=(600, 40), tint=WARM)
    empty = writer.label("Goals Finished", section, (0, 20), key="Goals Finished", size=(800, 50))
    scene.fields_of(empty["gameObject"])["m_IsActive"] = False
    return {"goalList": list_fields(rows, template, rows["components"][0], emptyIndicator=ref(empty["gameObject"])),
            "goalLevelLabel": ref(level["components"][0]), "goalStars": [ref(s) for s in stars],
            "allGoalsCompleteObject": ref(complete["gameObject"])}


def add_statistics_section(writer, section):
    """The player's lifetime statistics, a row each: its name and its value; under them the progress reset, which
    asks twice (the second time for a code) before it wipes the progress."""
    rows, template = add_rows(writer, section, "Stat", (0, 150), 64, True)
    # The button's click message reaches the reset itself.
    writer.button("Reset Progress Button", section, RESET_BUTTON_AT, "Reset Progress",
                          [("Script:ResetProgressButton", {})], size=(260, 60))
    return {"statsList": list_fields(rows, template, rows["components"][0]),
            "statEntries": [{"memberName": m, "labelKey": k, "unit": u} for m, k, u in STATISTICS]}


def add_leaderboard_section(writer, section):
    """The leaderboard's top five scores and the buttons of the service's screens once signed in, else its message
    and the sign-in button."""
    scene = writer.scene
    scores = scene.game_object("Leaderboard Scores", [], parent=section["transform"], layer=UI_LAYER)
    rows, template = add_rows(writer, scores, "Leaderboard", (0, 150), 64, True)
    message = writer.label("Leaderboard Message", section, (0, 60), size=(800, 60))
    signed_in = scene.game_object("Leaderboard Signed In", [], parent=section["transform"], layer=UI_LAYER)
    sign_in = scene.game_object("Leaderboard Sign In", [], parent=section["transform"], layer=UI_LAYER)
    # The button's click message reaches the sign-in behaviour (a click callback too would sign in twice).
    writer.button("Leaderboard Sign In Button", sign_in, (0, -60), "Sign In Yes",
                  [("Script:GameCenterButton", {"action": 2})], size=(320, 80))
    # Once signed in, the service's own screens, under the scores.
    for name, at, key, action in (("Leaderboards", -150, "Leaderboards", 1), ("Achievements", 150, "Achievements", 0)):
        writer.button("Service " + name + " Button", signed_in, (at, -165), key,
                      [("Script:GameCenterButton", {"action": action})], size=(260, 50))
    return {"leaderboardList": list_fields(rows, template, rows["components"][0]),
            "leaderboardMessage": ref(message["gameObject"]), "leaderboardMessageLabel": ref(message["components"][0]),
            "signInObject": ref(sign_in["gameObject"]), "signedInObject": ref(signed_in["gameObject"]),
            "scoresObject": ref(scores["gameObject"]), "signInMessageKey": "Leaderboard Sign In",
            "noScoresMessageKey": "Leaderboard Empty"}


def add_options_section(writer, section):
    """The options: the two volume sliders, which store the volumes through the audio settings; the language list,
    a button per language of the tables (the current one takes no press); the haptics switch (shown only where
    the device has haptics) and the cloud switch (dimmed while the cloud is out of reach)."""
    scene = writer.scene
    scene.game_object("Audio Volumes", [("Script:AudioVolumeSettings", {})])
    sliders = {}
    for y, (name, key, volume) in zip((120, 30), [("Music", "Music Volume", 1), ("Sounds", "Sound Volume", 0)]):
        writer.label(name + " Volume Title", section, (VOLUME_TITLE_X, y), key=key, size=(200, 40))
        slider = scene.game_object(name + " Volume", [
            ("Script:FenraUI.AtlasSprite", {"atlas": ref(writer.atlas), "spriteName": "Panel", "type": 1,
                                            "fillCenter": 1, "width": VOLUME_WIDTH, "height": 44, "pivot": 4,
                                            "color": colour(0.7, 0.76, 0.9), "depth": 2}),
            ("Script:FenraUI.HitBox", {}), ("Script:FenraUI.KeyNavigation", {"mode": 1})],
            position=(VOLUME_X, y, 0), parent=section["transform"], layer=UI_LAYER)
        fill = scene.game_object(name + " Volume Fill", [("Script:FenraUI.AtlasSprite", {
            "atlas": ref(writer.atlas), "spriteName": "MenuButton", "type": 3, "fillDirection": 0, "fillAmount": 1,
            "width": VOLUME_WIDTH - 20, "height": 30, "pivot": 4, "color": WARM, "depth": 3})],
            parent=slider["transform"], layer=UI_LAYER)
        # The slider and its binding after the fill that the slider shows its value with.
        sliders[volume] = add_component(writer, slider, "FenraUI.Slider", {"foreground": ref(fill["components"][0]),
                                                                          "rawValue": 1})
        add_component(writer, slider, "VolumeSliderBinding", {"volume": volume})
    languages = add_language_list(writer, section)
    haptics = add_switch(writer, section, "Haptics", (-SWITCH_X, -130), "Haptics",
                         ("PreferenceToggle", {"preferenceKey": "HapticsEnabled", "defaultValue": 1}), None)
    cloud = add_switch(writer, section, "Cloud", (SWITCH_X, -130), "Cloud Saving", ("CloudSyncToggle", {}),
                       "OnToggleChanged")
    add_feedback_button(writer, section)
    # The about button's click message reaches its dialog behaviour.
    writer.button("About Button", section, ABOUT_BUTTON_AT, "About",
                  [("Script:InfoDialogButton", {"title": "About", "messageKey": "About Text"})], size=(200, 60))
    links.add_links_panel(writer, section, add_faded_page, add_component)
    return {"primaryVolumeSlider": ref(sliders[0]), "secondaryVolumeSlider": ref(sliders[1]),
            "languageList": ref(languages), "hapticsEntry": ref(haptics["gameObject"]),
            "cloudEntry": ref(cloud["gameObject"]), "cloudToggle": ref(cloud["toggle"])}


def add_feedback_button(writer, section):
    """The feedback button, which opens the feedback form over the page; while the form is open a hit box over
    the whole screen, in front of every control of the interface, keeps the menu's touches off."""
    scene = writer.scene
    blocker = scene.game_object("Feedback Blocker", [
        ("Script:FenraUI.Panel", {"depth": 40}), ("Script:FenraUI.HitBox", {"size": vec(4000, 4000, 1)})],
        parent=section["transform"], layer=UI_LAYER, active=False)
    feedback.add_feedback_panel(scene, blocker)
    button = writer.button("Feedback Button", section, FEEDBACK_BUTTON_AT, "Feedback", [("Script:FeedbackButton", {})],
                           size=FEEDBACK_BUTTON_SIZE)
    writer.on_click(button, button["components"][-1], "OpenPanel")
    writer.read_last(button["button"])


# The sections are laid out within the pause's compact strip (850 units wide), which shows them as the menu does.
# The volume sliders and their titles; the options' switches either side of the centre.
VOLUME_TITLE_X, VOLUME_X, VOLUME_WIDTH = -290, 40, 360
SWITCH_X = 200
# Where the options' feedback button sits on the page: right of the volume sliders, clear of them also when it
# grows selected; the about button under the haptics switch, left of the back button.
FEEDBACK_BUTTON_AT, FEEDBACK_BUTTON_SIZE = (325, 75), (180, 64)
ABOUT_BUTTON_AT = (-300, -215)
# The statistics' progress reset: right of the back button, clear of it also when either grows selected.
RESET_BUTTON_AT = (290, -215)


def add_language_list(writer, section):
    """A row of the languages' buttons, made from the entry prefab at start; the list's id."""
    scene = writer.scene
    row = scene.game_object("Language List", [("Script:FenraUI.Grid", {"arrangement": 0, "cellWidth": 136,
                                                                       "cellHeight": 60, "pivot": 4})],
                            position=(0, -45, 0), parent=section["transform"], layer=UI_LAYER)
    # The prefab wakes with the page, above the screen: its copies are placed in the row.
    prefab = writer.button("Language Entry", section, (0, 3000), None,
                           [("Script:LanguageButton", {})], size=(130, 54))
    add_component(writer, prefab, "LanguageListEntry", {"label": ref(prefab["label"])})
    return add_component(writer, section, "LanguageList", {
        "entryPrefab": ref(prefab["gameObject"]), "container": ref(row["transform"]),
        "grid": ref(row["components"][0])})


# An option's switch: the track's size, and the knob's size and travel (from its rest at the bottom, off, up to on).
TRACK_SIZE, KNOB_SIZE, KNOB_TRAVEL = (54, 104), 40, 56


def add_switch(writer, section, name, at, key, setting, change_method):
    """An option's row: its caption and its switch, a vertical track whose knob slides up for on, dragged or
    tapped (a tap on the track or a press of it selected flips it too); the track lights while on. The setting is
    the track's kit toggle, which the knob drives and follows; the setting's behaviour sits on the toggle (a change
    method named: the toggle's changes call it). The row's ids, with the toggle's ("toggle")."""
    scene = writer.scene
    row = scene.game_object(name + " Option", [("Script:FenraUI.Panel", {"depth": 6})], position=at + (0,),
                            parent=section["transform"], layer=UI_LAYER)
    writer.label(name + " Option Caption", row, (-70, 0), key=key, size=(260, 44))
    track = scene.game_object(name + " Switch", [
        ("Script:FenraUI.AtlasSprite", {"atlas": ref(writer.atlas), "spriteName": "MenuButton", "type": 1,
                                        "fillCenter": 1, "width": TRACK_SIZE[0], "height": TRACK_SIZE[1],
                                        "pivot": 4, "color": BLUE, "depth": 2}),
        ("Script:FenraUI.HitBox", {}), ("Script:FenraUI.KeyNavigation", {"mode": 1})],
        position=(140, 0, 0), parent=row["transform"], layer=UI_LAYER)
    light = scene.game_object(name + " Switch On", [("Script:FenraUI.AtlasSprite", {
        "atlas": ref(writer.atlas), "spriteName": "MenuButton", "type": 1, "fillCenter": 1,
        "width": TRACK_SIZE[0] - 8, "height": TRACK_SIZE[1] - 8, "pivot": 4, "color": colour(1, 0.72, 0.2, 0),
        "depth": 3})], parent=track["transform"], layer=UI_LAYER)
    knob = scene.game_object(name + " Switch Knob", [
        ("Script:FenraUI.AtlasSprite", {"atlas": ref(writer.atlas), "spriteName": "Coin", "width": KNOB_SIZE,
                                        "height": KNOB_SIZE, "pivot": 4, "color": colour(1, 1, 1), "depth": 4}),
        ("Script:FenraUI.HitBox", {}),
        ("Script:FenraUI.Button", {"hover": colour(1, 0.9, 0.7), "pressed": colour(0.85, 0.85, 0.85)})],
        position=(0, -KNOB_TRAVEL / 2, 0), parent=track["transform"], layer=UI_LAYER)
    toggle = add_component(writer, track, "FenraUI.Toggle", {"activeSprite": ref(light["components"][0])})
    behaviour = add_component(writer, track, setting[0], setting[1])
    if change_method is not None:
        writer.fields(toggle)["onChange"] = [{"target": ref(behaviour), "methodName": change_method}]
        toggle = writer.read_last(toggle)[0]
    # The knob after the toggle it drives, its tap (the kit button's click) after the knob.
    slider = add_component(writer, knob, "SwitchKnob", {
        "dragMovement": vec(0, 1, 0), "range": KNOB_TRAVEL, "snapDuration": 0.2, "easeKind": 1,
        "tapThreshold": 4, "toggle": ref(toggle)})
    knob_button = knob["components"][2]
    writer.fields(knob_button)["onClick"] = [{"target": ref(slider), "methodName": "Toggle"}]
    writer.read_last(knob_button)
    row["toggle"] = toggle
    return row


def add_photos_page(writer):
    """The photo mode: the scene itself, under a bar of controls (hidden while the picture is taken): the shutter,
    which takes the picture and shows it as a preview after a flash, saving the last picture to the photos, and
    the back button."""
    scene = writer.scene
    scene.game_object("Screenshots", [("Script:ScreenshotShare", {"photoFileName": "photo.png",
                                                                  "pictureFileName": "picture.png",
                                                                  "resultFileName": "result.png"})])
    # The photo camera waits, switched off, on the game camera: the page switches it on while it is open.
    scene.attach("Main Camera", [("Script:PhotoModeCamera", {"m_Enabled": 0})])
    page = add_faded_page(scene, writer.root, "Photos Page", GameState.Photos)
    controls = writer.panel("Photo Controls", page, (0, -215), (1100, 150))
    writer.label("Photos Page Title", controls, (0, 40), key="Photos", size=(500, 40))
    shutter = writer.button("Photo Shutter Button", controls, (-330, -25), "Take Photo", size=(260, 70))
    writer.button("Photo Save Button", controls, (330, -25), "Save Photo",
                  [("Script:ShareButton", {"mode": 1, "shareId": 2})], size=(260, 70))
    writer.state_button("Photos Page Back Button", controls, (0, -25), "Back", GameState.Photos, GameState.Menu,
                        size=(260, 70))
    # The preview: the picture just taken on a panel of its own, faded in after the flash by the page's first
    # tab; its done button fades back to the controls.
    preview_panel = scene.next_id
    scene.game_object("Photo Preview Panel", [
        ("Script:FenraUI.Panel", {"depth": 7, "alpha": 0}),
        ("Script:UITweenButton", {"name": "Preview", "duration": 0.3, "target": ref(preview_panel)})],
        parent=page["transform"], layer=UI_LAYER)
    preview_ids = writer.fields(preview_panel)["m_Component"]
    preview_tween = preview_ids[2]["component"]["pathID"]
    preview_holder = {"gameObject": preview_panel, "transform": preview_panel + 1}
    writer.panel("Photo Preview Frame", preview_holder, (0, 40), (540, 360))
    preview = scene.game_object("Photo Preview", [("Script:FenraUI.TextureWidget", {
        "material": ref(writer.atlas_material), "width": 480, "height": 270, "pivot": 4, "color": colour(1, 1, 1),
        "depth": 4, "keepAspectFromWidth": 1})], position=(0, 60, 0), parent=preview_panel + 1, layer=UI_LAYER)
    done = writer.button("Photo Done Button", preview_holder, (0, -175), "Back", size=(260, 60))
    tabs = scene.game_object("Photo Tabs", [("Script:UITweenButtonSet", {"buttons": [ref(preview_tween)]})],
                             parent=page["transform"], layer=UI_LAYER)
    flash = scene.game_object("Photo Flash", [("Script:FenraUI.AtlasSprite", {
        "atlas": ref(writer.atlas), "spriteName": "MenuButton", "width": 1400, "height": 800, "pivot": 4,
        "color": colour(1, 1, 1, 0), "depth": 9})], parent=page["transform"], layer=UI_LAYER)
    photo = add_component(writer, page, "PhotoPage", {
        "overlay": ref(controls["components"][0]), "preview": ref(preview["components"][0]),
        "tabs": ref(tabs["components"][0]),
        "flashWidget": ref(flash["components"][0]), "flashDuration": 0.4, "previewDuration": 0.6,
        "switchDuration": 0.3})
    writer.on_click(shutter, photo, "TakePhoto")
    writer.on_click(done, photo, "CrossFadeTabs")
    writer.read_last(shutter["button"], done["button"])


def add_dialog_box(writer):
    """The dialog box: the title, the message and its answer buttons on a panel over the page that opened it.
    The box itself stays active beside its page, so that it is found while the page is hidden."""
    scene = writer.scene
    page = add_faded_page(scene, writer.root, "Dialog Page", NO_STATE)
    writer.fields(page["components"][0])["depth"] = 8
    # The dialog is modal: a hit box over the whole screen, under its buttons, takes every other touch while it
    # shows, so that none reaches the page under it.
    scene.game_object("Dialog Blocker", [("Script:FenraUI.HitBox", {"size": vec(4000, 4000, 1)})],
                      parent=page["transform"], layer=UI_LAYER)
    # The box covers the page behind it: an opaque backing in the panel's colour inside the panel art's border.
    scene.game_object("Dialog Backing", [("Script:FenraUI.AtlasSprite", {
        "atlas": ref(writer.atlas), "spriteName": "HudBar", "width": 760 - 6, "height": 340 - 6, "pivot": 4,
        "color": PANEL_COLOUR, "depth": 0})], parent=page["transform"], layer=UI_LAYER)
    writer.panel("Dialog Panel", page, (0, 0), (760, 340))
    # The texts and buttons of the plain kinds, which the code entry's take the place of.
    standard = scene.game_object("Dialog Standard", [], parent=page["transform"], layer=UI_LAYER)
    title = writer.label("Dialog Title", standard, (0, 110), size=(700, 60))
    message = writer.label("Dialog Message", standard, (0, 30), size=(700, 90))
    group = scene.game_object("Dialog Buttons", [], parent=standard["transform"], layer=UI_LAYER)
    yes = writer.button("Dialog Yes", group, (-150, -90), None, size=(240, 70))
    no = writer.button("Dialog No", group, (150, -90), None, size=(240, 70))
    ok = writer.button("Dialog OK", group, (0, -90), None, size=(240, 70))
    code = add_code_entry(writer, page)
    dialog = scene.game_object("Dialog", [("Script:DialogBox", {
        "root": ref(page["gameObject"]), "page": ref(page["components"][2]), "standardGroup": ref(standard["gameObject"]),
        "codeGroup": ref(code["group"]["gameObject"]), "codeTitleLabel": ref(code["title"]),
        "codeMessageLabel": ref(code["message"]), "codeThirdLabel": ref(code["cancel"]["label"]),
        "codeButtons": [ref(b["gameObject"]) for b in code["buttons"]],
        "codeIndicators": [ref(i["gameObject"]) for i in code["indicators"]],
        "pairButtonA": ref(yes["gameObject"]), "pairButtonB": ref(no["gameObject"]), "kind2Button": ref(yes["gameObject"]),
        "singleButton": ref(ok["gameObject"]), "kind2Label": ref(yes["label"]), "thirdLabel": ref(no["label"]),
        "kind1Label": ref(ok["label"]), "titleLabel": ref(title["components"][0]),
        "messageLabel": ref(message["components"][0])})], parent=writer.root["transform"], layer=UI_LAYER)
    for button, method in ((yes, "Confirm"), (no, "Decline"), (ok, "Hide"), (code["cancel"], "Decline")):
        writer.on_click(button, dialog["components"][0], method)
    for button in code["buttons"]:
        writer.on_click(button, dialog["components"][0], "PressCurrentCodeButton")
    writer.read_last(dialog["components"][0], yes["button"], no["button"], ok["button"], code["cancel"]["button"],
                     *[b["button"] for b in code["buttons"]])


def add_code_entry(writer, page):
    """The dialog's code entry (hidden until a code is asked): its title and message, four numbered buttons, each
    with the light over it that dims once it is pressed in turn, and the cancel button. The ids written."""
    group = writer.scene.game_object("Dialog Code", [], parent=page["transform"], layer=UI_LAYER, active=False)
    title = writer.label("Dialog Code Title", group, (0, 110), size=(700, 60))["components"][0]
    message = writer.label("Dialog Code Message", group, (0, 45), size=(700, 80))["components"][0]
    buttons, indicators = [], []
    for index, x in enumerate((-240, -80, 80, 240)):
        button = writer.button("Dialog Code %d" % (index + 1), group, (x, -40), None, size=(130, 64))
        writer.fields(button["label"])["text"] = str(index + 1)
        buttons.append(button)
        indicators.append(writer.scene.game_object("Dialog Code %d Light" % (index + 1), [("Script:FenraUI.AtlasSprite", {
            "atlas": ref(writer.atlas), "spriteName": "Coin", "width": 22, "height": 22, "pivot": 4,
            "color": WARM, "depth": 3})], position=(x, -92, 0), parent=group["transform"], layer=UI_LAYER))
    cancel = writer.button("Dialog Code Cancel", group, (0, -135), None, size=(220, 50))
    return {"group": group, "title": title, "message": message, "buttons": buttons, "indicators": indicators,
            "cancel": cancel}
