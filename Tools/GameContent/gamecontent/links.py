"""The links panel (Game/UI): opened from the options page by its links button, a panel over the menus that a tap
anywhere closes again (its close button too): the game's four web links, the earlier game's line, which names
the earlier game as installed or links to its store page, and a note field whose text is posted to the game's
address. A hit box over the whole screen behind the panel keeps the page's controls from the taps while it is
open."""
from .document import UI_LAYER, colour, ref, vec
from .gamestates import NO_STATE

# The links button's place on the options page: right of the back button, mirroring the about button.
LINKS_BUTTON_AT = (300, -215)
# Where the note field's text is posted (the game's own address, as its links are).
NOTE_ADDRESS = "https://fenra.example.org/notes"
# The four links' buttons, two rows of two: the label key and the links panel's handler.
LINKS = [("Links Website", "OpenFirstLink"), ("Links News", "OpenSecondLink"),
         ("Links Support", "OpenThirdLink"), ("Links Credits", "OpenFourthLink")]


def add_links_panel(writer, section, add_faded_page, add_component):
    """The links button on the options section and the panel it opens (the faded page helper and the component
    helper of the menus)."""
    scene = writer.scene
    # The tap toggle sits on an object that stays active beside the page, so that the button's click reaches it
    # while the page is hidden; the page's close button finds it among its parents.
    holder = scene.game_object("Links", [], parent=writer.root["transform"], layer=UI_LAYER)
    page = add_faded_page(scene, holder, "Links Page", NO_STATE)  # opened and closed by its tap toggle alone
    scene.fields_of(page["components"][1])["isWindow"] = 1
    scene.fields_of(page["components"][0])["depth"] = 30
    scene.game_object("Links Blocker", [("Script:FenraUI.HitBox", {"size": vec(4000, 4000, 1)})],
                      parent=page["transform"], layer=UI_LAYER)
    content = scene.game_object("Links Content", [("Script:FenraUI.Panel", {"depth": 31})], parent=page["transform"],
                                layer=UI_LAYER)
    # Two layers of the panel art: the page's texts behind it do not show through.
    for layer in ("Links Backing", "Links Backing Shade"):
        writer.panel(layer, content, (0, 0), (760, 480))
    writer.label("Links Title", content, (0, 195), key="Links", size=(600, 60))
    links = add_component(writer, content, "LinksPanel", {})
    buttons = []
    for index, (key, handler) in enumerate(LINKS):
        at = (-170 + 340 * (index % 2), 115 - 85 * (index // 2))
        button = writer.button(key + " Button", content, at, key, size=(300, 70))
        writer.on_click(button, links, handler)
        buttons.append(button["button"])
    # The earlier game's line: its store link while it is not installed, the installed text once it is.
    missing = writer.label("Links Earlier Game", content, (0, -40), key="Links Earlier Game", size=(700, 50))
    # Its text holds the store page's link: the click message of a tap on the text opens it.
    scene.attach(missing, [("Script:FenraUI.HitBox", {})])
    add_component(writer, missing, "LinkButton", {"labelObject": ref(missing["gameObject"])})
    installed = writer.label("Links Earlier Game Installed", content, (0, -40), size=(700, 50))
    note = add_note_field(writer, content, links, add_component)
    close = writer.button("Links Close Button", content, (0, -190), "Close", size=(220, 60))
    # Its click message closes the panel through the close behaviour.
    add_component(writer, close, "HoverCloseButton", {})
    writer.fields(links).update({"linkTarget": ref(installed["components"][0]),
                                 "notInstalledObject": ref(missing["gameObject"]),
                                 "installedObject": ref(installed["gameObject"])})
    toggle = add_component(writer, holder, "PanelTapToggle", {"entry": ref(page["components"][2])})
    opener = writer.button("Links Button", section, LINKS_BUTTON_AT, "Links", size=(200, 60))
    writer.on_click(opener, toggle, "Open")
    writer.read_last(links, *buttons, note, opener["button"])
    # The address the note field's text is posted to.
    scene.game_object("Form Post", [("Script:FormPost", {"url": NOTE_ADDRESS})])


def add_note_field(writer, content, links, add_component):
    """The note field: a line of text that the player types (selected by the keys: a tap would close the panel)
    and sends with Return, posted through the form post. The text input's id."""
    scene = writer.scene
    field = scene.game_object("Links Note", [
        ("Script:FenraUI.AtlasSprite", {"atlas": ref(writer.atlas), "spriteName": "MenuButton", "type": 1,
                                        "fillCenter": 1, "width": 560, "height": 50, "pivot": 4,
                                        "color": colour(0.94, 0.95, 0.98), "depth": 2}),
        ("Script:FenraUI.HitBox", {}), ("Script:FenraUI.KeyNavigation", {"mode": 1})],
        position=(0, -115, 0), parent=content["transform"], layer=UI_LAYER)
    text = writer.label("Links Note Text", field, (0, 0), size=(540, 40), tint=colour(0.08, 0.1, 0.18))
    writer.fields(text["components"][0]).update({"effect": 0, "fontSize": 28})
    return add_component(writer, field, "FenraUI.TextInput", {
        "label": ref(text["components"][0]), "defaultText": "Send us a note", "characterLimit": 120,
        "onSubmit": [{"target": ref(links), "methodName": "OnSubmit"}]})
