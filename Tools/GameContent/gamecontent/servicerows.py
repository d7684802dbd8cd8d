"""The options' platform-service rows (Game/UI, Game/Services): the plug-in event handler that the rows ask, and on
the options section, left of the switches, the service panel with its five objects: the link row and the sign-in
row (each an icon and a text that answer whether the service is there, and a switch), the alerts and sync rows
(a caption and a switch that takes the service's stored value) and the check button, which asks the service to
check in and is shown only when the options are opened from a run (the pause).

This build's service answers false to every question and does nothing it is asked: the menus show the link row,
reporting the service unavailable, and the alerts row, whose switch falls back off when turned on; the pause
shows the check button. The sign-in and sync rows stand at the places of the link and alerts rows: the panel
shows them only while a service answers."""
from .document import UI_LAYER, colour, ref
from .menus import BLUE, WARM, MenuWriter, add_component

# The rows' two places, left of the switches, and their parts' places in a row.
TOP_ROW_AT, BOTTOM_ROW_AT = (-290, -100), (-290, -152)
ICON_X, TEXT_X, SWITCH_X = -225, -5, 220
TEXT_SIZE = (380, 44)
SWITCH_SIZE = 44
ROW_FONT_SIZE = 26
# The check button: under the rows, where the full layout's back button stands (the pause has none).
CHECK_BUTTON_AT, CHECK_BUTTON_SIZE = (0, -215), (260, 64)
# The icon's tint while the row's switch is on and off, and the switch's.
ICON_ON, ICON_OFF = colour(1, 1, 1), colour(0.78, 0.8, 0.86)
SWITCH_ON, SWITCH_OFF = WARM, colour(0.45, 0.5, 0.6)
# The rows: the object's name, the row's kind, where it stands, and the caption key of a row whose text the
# service's answer does not set (the link and sign-in rows show their answer's text and icon).
ROWS = [("Service Link Row", 0, TOP_ROW_AT, None), ("Service Sign In Row", 3, TOP_ROW_AT, None),
        ("Service Sync Row", 2, BOTTOM_ROW_AT, "Service Sync"),
        ("Service Alerts Row", 1, BOTTOM_ROW_AT, "Service Alerts")]


def add_service_row(writer, parent, name, kind, at, caption_key):
    """A row: its icon (answer rows only), its text and its switch, a small box whose light shows it on; the row's
    behaviour on the row object, which the switch's changes call. The row's game object id."""
    scene = writer.scene
    row = scene.game_object(name, [("Script:FenraUI.Panel", {"depth": 6})], position=at + (0,),
                            parent=parent["transform"], layer=UI_LAYER)
    icon = None
    if caption_key is None:
        icon = scene.game_object(name + " Icon", [("Script:FenraUI.AtlasSprite", {
            "atlas": ref(writer.atlas), "spriteName": "ServiceOffA", "width": 40, "height": 42, "pivot": 4,
            "color": ICON_OFF, "depth": 3})], position=(ICON_X, 0, 0), parent=row["transform"],
            layer=UI_LAYER)["components"][0]
    # The texts start together, right of the icons' column.
    text = writer.label(name + " Text", row, (TEXT_X, 0), key=caption_key, size=TEXT_SIZE,
                        font_size=ROW_FONT_SIZE)["components"][0]
    writer.fields(text)["alignment"] = 1
    switch = scene.game_object(name + " Switch", [
        ("Script:FenraUI.AtlasSprite", {"atlas": ref(writer.atlas), "spriteName": "MenuButton", "type": 1,
                                        "fillCenter": 1, "width": SWITCH_SIZE, "height": SWITCH_SIZE, "pivot": 4,
                                        "color": SWITCH_OFF, "depth": 2}),
        ("Script:FenraUI.HitBox", {}), ("Script:FenraUI.KeyNavigation", {"mode": 1})],
        position=(SWITCH_X, 0, 0), parent=row["transform"], layer=UI_LAYER)
    light = scene.game_object(name + " Switch On", [("Script:FenraUI.AtlasSprite", {
        "atlas": ref(writer.atlas), "spriteName": "Coin", "width": SWITCH_SIZE - 14, "height": SWITCH_SIZE - 14,
        "pivot": 4, "color": colour(1, 1, 1, 0), "depth": 3})], parent=switch["transform"], layer=UI_LAYER)
    toggle = add_component(writer, switch, "FenraUI.Toggle", {"activeSprite": ref(light["components"][0])})
    fields = {"rowKind": kind, "toggle": ref(toggle), "label": ref(text), "stateWidget": ref(switch["components"][0]),
              "iconOnColour": ICON_ON, "iconOffColour": ICON_OFF, "stateOnColour": SWITCH_ON,
              "stateOffColour": SWITCH_OFF}
    if icon is not None:
        fields["icon"] = ref(icon)
    behaviour = add_component(writer, row, "ServiceOptionRow", fields)
    # The toggle's changes reach the row, so the toggle reads after it.
    writer.fields(toggle)["onChange"] = [{"target": ref(behaviour), "methodName": "OnToggleChanged"}]
    writer.read_last(toggle)
    return row["gameObject"]


def options_section(scene):
    """The ids of the paged menu's options section (its header label bears the same name)."""
    section_script = scene.scripts.id_of("MenuSection")
    scripts = {o["id"]: o["fields"]["m_Script"]["pathID"] for o in scene.objects if o["class"] == "ScriptBehaviour"}
    section = next(o for o in scene.objects if o["class"] == "GameObject" and o["fields"]["m_Name"] == "4 Options" and
                   any(scripts.get(c["component"]["pathID"]) == section_script for c in o["fields"]["m_Component"]))
    return {"gameObject": section["id"], "transform": section["id"] + 1}


def add_service_rows(level):
    """The handler, and the panel on the options section with its rows and check button."""
    writer = MenuWriter(level)
    scene = writer.scene
    scene.game_object("Plugin Events", [("Script:PluginEventHandler", {
        "allowRequestA": 1, "allowRequestB": 1, "allowRequestC": 1})])
    section = options_section(scene)
    panel = scene.game_object("Service Panel", [], parent=section["transform"], layer=UI_LAYER)
    rows = {kind: add_service_row(writer, panel, name, kind, at, key) for name, kind, at, key in ROWS}
    # The button's click message reaches the request behaviour.
    check = writer.button("Service Check Button", panel, CHECK_BUTTON_AT, "Service Check",
                          [("Script:ServiceRequestButton", {})], size=CHECK_BUTTON_SIZE)
    add_component(writer, panel, "ServicePanel", {
        "serviceObjectA": ref(rows[0]), "serviceObjectB": ref(rows[3]), "serviceObjectC": ref(rows[2]),
        "serviceObjectD": ref(rows[1]), "serviceObjectE": ref(check["gameObject"])})
