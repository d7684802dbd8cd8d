"""The feedback form (Game/UI/FeedbackPanel): a screen canvas of the engine's UI library over the interface, with
its event system, hidden until the options' feedback button opens it. Four text fields (the contact, which the
form remembers, and the message, which it needs, then what the player liked and would improve), two rated
sliders, the category choice, the send and close buttons, and the sending state; the hidden tester's note shows
once three fingers have touched the open form."""
from .document import DEFAULT_RESOURCES, ref

FONT_FILE = "DejaVuSans.ttf"
UI_SHADER = 10758  # the default resources' "UI/Default"
# The canvas's reference size: it scales with the screen's height.
REFERENCE = (1280, 720)
CARD_SIZE = (900, 620)
FIELD_WIDTH, ROW_HEIGHT = 520, 50
# Rows of the form, from the card's centre (interface units, y up).
FIELD_ROWS = [("Contact", "Your name or e-mail", 220), ("Message", "What happened?", 155),
              ("Liked", "What did you like?", 90), ("Improve", "What should we improve?", 25)]
RATING_ROWS = [("Rating", -40, ["Poor", "Fair", "Good", "Great", "Superb"]),
               ("Recommend", -100, ["Never", "Unlikely", "Maybe", "Likely", "Surely"])]
CATEGORY_Y, BUTTONS_Y = -165, -250
ITEM_HEIGHT = 44
CATEGORIES = ["General", "Problem", "Idea", "Praise"]

CARD = (0.14, 0.18, 0.3, 1)
FIELD = (0.94, 0.95, 0.98, 1)
INK = (0.08, 0.1, 0.18, 1)
HINT = (0.45, 0.48, 0.56, 1)
LIGHT = (1, 1, 1, 1)
ACCENT = (0.98, 0.62, 0.2, 1)
TRACK = (0.32, 0.38, 0.55, 1)
LIST = (0.8, 0.83, 0.9, 1)


def _colour(rgba):
    return {"r": rgba[0], "g": rgba[1], "b": rgba[2], "a": rgba[3]}


def _v2(x, y):
    return {"x": x, "y": y}


def centred(x, y, width, height):
    """A rect centred on its parent's centre, offset by (x, y)."""
    return {"m_AnchorMin": _v2(0.5, 0.5), "m_AnchorMax": _v2(0.5, 0.5), "m_Pivot": _v2(0.5, 0.5),
            "m_AnchoredPosition": _v2(x, y), "m_SizeDelta": _v2(width, height)}


def stretched(inset=0):
    """A rect over the whole of its parent, inset on every side."""
    return {"m_AnchorMin": _v2(0, 0), "m_AnchorMax": _v2(1, 1), "m_Pivot": _v2(0.5, 0.5),
            "m_AnchoredPosition": _v2(0, 0), "m_SizeDelta": _v2(-2 * inset, -2 * inset)}


def calls(target, method):
    """A UI event's stored call of the target's method without an argument."""
    return {"m_PersistentCalls": {"m_Calls": [{"m_Target": ref(target), "m_MethodName": method, "m_Mode": 1,
                                               "m_CallState": 2, "m_Arguments": {}}]}}


class CanvasWriter:
    """Writes rect-transformed objects of the UI library into the scene."""

    def __init__(self, scene):
        self.scene = scene
        # The font's glyphs are drawn from its texture, which the texts find through the font's material; the
        # texture starts as a small white picture (a two-dimensional texture the material takes) that the font
        # rebuilds for its glyphs.
        texture = scene.add("Texture2D", {"m_Name": "Feedback Font Texture"}, png="Textures/UI/White.png")
        material = scene.add("Material", {
            "m_Name": "Feedback Font Material", "m_Shader": ref(UI_SHADER, scene.file_id(DEFAULT_RESOURCES)),
            "m_SavedProperties": {"m_TexEnvs": [{"first": "_MainTex", "second": {
                "m_Texture": ref(texture), "m_Scale": {"x": 1, "y": 1}, "m_Offset": {"x": 0, "y": 0}}}]}})
        self.font = scene.add("Font", {"m_Name": "Feedback Font", "m_FontSize": 24, "m_ConvertCase": -2,
                                       "m_FontNames": ["DejaVu Sans"], "m_Texture": ref(texture),
                                       "m_DefaultMaterial": ref(material)}, fontFile=FONT_FILE)

    def rect(self, name, parent, rect, components=(), active=True):
        ids = self.scene.game_object(name, components, parent=parent["transform"] if parent else None,
                                     rect=rect, active=active)
        return ids

    def image(self, name, parent, rect, rgba, more=(), raycast=True):
        return self.rect(name, parent, rect, [("CanvasRenderer", {}), ("Script:FenraEngine.UI.Image", {
            "m_Color": _colour(rgba), "m_RaycastTarget": 1 if raycast else 0})] + list(more))

    def text(self, name, parent, rect, text, size=24, rgba=LIGHT, alignment=4, active=True):
        return self.rect(name, parent, rect, [("CanvasRenderer", {}), ("Script:FenraEngine.UI.Text", {
            "m_Color": _colour(rgba), "m_RaycastTarget": 0, "m_Text": text,
            "m_FontData": {"m_Font": ref(self.font), "m_FontSize": size, "m_Alignment": alignment,
                           "m_RichText": 0, "m_HorizontalOverflow": 0, "m_VerticalOverflow": 1}})],
            active=active)

    def graphic(self, ids):
        """The UI library's component of an image or text written above (after its canvas renderer)."""
        return ids["components"][1]


def add_feedback_panel(scene, blocker):
    """The canvas, its event system and the form; the panel's component is written last, after every object it
    names. `blocker` is the interface's object that keeps the menu's touches off while the form is open. The
    panel's ids."""
    ui = CanvasWriter(scene)
    scene.game_object("Feedback Event System", [
        ("Script:FenraEngine.EventSystems.EventSystem", {}),
        ("Script:FenraEngine.EventSystems.StandaloneInputModule", {"m_ForceModuleActive": 1})])
    canvas = ui.rect("Feedback Canvas", None, stretched(), [
        ("Canvas", {"m_Enabled": 1, "m_RenderMode": 0, "m_SortingOrder": 20}),
        ("Script:FenraEngine.UI.CanvasScaler", {"m_UiScaleMode": 1, "m_ReferenceResolution": _v2(*REFERENCE),
                                                 "m_ScreenMatchMode": 0, "m_MatchWidthOrHeight": 1}),
        ("Script:FenraEngine.UI.GraphicRaycaster", {})])
    window = ui.image("Feedback Window", canvas, stretched(), (0.02, 0.03, 0.08, 0.6),
                      more=[("CanvasGroup", {"m_Enabled": 1, "m_Alpha": 0, "m_Interactable": True,
                                             "m_BlocksRaycasts": True})])
    scene.fields_of(window["gameObject"])["m_IsActive"] = False
    panel_group = window["components"][2]
    card = ui.image("Feedback Card", window, centred(0, 0, *CARD_SIZE), CARD)
    form = ui.rect("Feedback Form", card, stretched(), [("CanvasGroup", {"m_Enabled": 1, "m_Alpha": 1,
                                                                         "m_Interactable": True,
                                                                         "m_BlocksRaycasts": True})])
    ui.text("Feedback Title", form, centred(0, 275, 800, 50), "Tell us what you think", size=32)

    inputs = []
    for name, hint, y in FIELD_ROWS:
        ui.text("Feedback " + name + " Caption", form, centred(-300, y, 220, ROW_HEIGHT), name, alignment=5)
        field = ui.image("Feedback " + name + " Field", form, centred(100, y, FIELD_WIDTH, ROW_HEIGHT), FIELD)
        label = ui.text("Feedback " + name + " Text", field, stretched(10), "", rgba=INK, alignment=3)
        placeholder = ui.text("Feedback " + name + " Placeholder", field, stretched(10), hint, rgba=HINT,
                              alignment=3)
        inputs.append(scene.attach(field, [("Script:FenraEngine.UI.InputField", {
            "m_TextComponent": ref(ui.graphic(label)), "m_Placeholder": ref(ui.graphic(placeholder)),
            "m_TargetGraphic": ref(ui.graphic(field)), "m_CharacterLimit": 200, "m_LineType": 0})])[0])

    ratings = []
    for name, y, steps in RATING_ROWS:
        ui.text("Feedback " + name + " Caption", form, centred(-300, y, 220, ROW_HEIGHT), name, alignment=5)
        track = ui.image("Feedback " + name + " Slider", form, centred(40, y, 380, 24), TRACK)
        fill_area = ui.rect("Feedback " + name + " Fill Area", track, stretched())
        fill = ui.image("Feedback " + name + " Fill", fill_area, stretched(), ACCENT, raycast=False)
        handle_area = ui.rect("Feedback " + name + " Handle Area", track, stretched())
        handle = ui.image("Feedback " + name + " Handle", handle_area,
                          dict(stretched(), m_SizeDelta=_v2(28, 16)), LIGHT, raycast=False)
        value = ui.text("Feedback " + name + " Value", form, centred(330, y, 160, ROW_HEIGHT), steps[0],
                        alignment=3)
        slider = scene.attach(track, [("Script:FenraEngine.UI.Slider", {
            "m_FillRect": ref(fill["transform"]), "m_HandleRect": ref(handle["transform"]),
            "m_TargetGraphic": ref(ui.graphic(handle)), "m_MinValue": 0, "m_MaxValue": len(steps) - 1,
            "m_WholeNumbers": 1, "m_Value": 0})])[0]
        ratings.append(scene.attach(track, [("Script:LabelledSlider", {
            "slider": ref(slider), "labels": steps, "label": ref(ui.graphic(value))})])[0])

    ui.text("Feedback Category Caption", form, centred(-300, CATEGORY_Y, 220, ROW_HEIGHT), "Category", alignment=5)
    choice = ui.image("Feedback Category", form, centred(0, CATEGORY_Y, 320, ROW_HEIGHT), FIELD)
    caption = ui.text("Feedback Category Label", choice, stretched(10), CATEGORIES[0], rgba=INK, alignment=3)
    # The list's template, below the choice (it opens upwards where the screen ends): one item of a toggle and
    # its label, which the dropdown copies for each category.
    template = ui.image("Feedback Category List", choice, {
        "m_AnchorMin": _v2(0, 0), "m_AnchorMax": _v2(1, 0), "m_Pivot": _v2(0.5, 1), "m_AnchoredPosition": _v2(0, 2),
        "m_SizeDelta": _v2(0, ITEM_HEIGHT * len(CATEGORIES) + 8)}, LIST)
    scene.fields_of(template["gameObject"])["m_IsActive"] = False
    content = ui.rect("Feedback Category Content", template, {
        "m_AnchorMin": _v2(0, 1), "m_AnchorMax": _v2(1, 1), "m_Pivot": _v2(0.5, 1), "m_AnchoredPosition": _v2(0, 0),
        "m_SizeDelta": _v2(0, ITEM_HEIGHT + 8)})
    item = ui.image("Feedback Category Item", content, {
        "m_AnchorMin": _v2(0, 0.5), "m_AnchorMax": _v2(1, 0.5), "m_Pivot": _v2(0.5, 0.5), "m_AnchoredPosition": _v2(0, 0),
        "m_SizeDelta": _v2(0, ITEM_HEIGHT)}, FIELD)
    item_label = ui.text("Feedback Category Item Label", item, stretched(10), "", rgba=INK, alignment=3)
    scene.attach(item, [("Script:FenraEngine.UI.Toggle", {"m_TargetGraphic": ref(ui.graphic(item)), "m_IsOn": 1})])
    dropdown = scene.attach(choice, [("Script:FenraEngine.UI.Dropdown", {
        "m_TargetGraphic": ref(ui.graphic(choice)), "m_Template": ref(template["transform"]),
        "m_CaptionText": ref(ui.graphic(caption)), "m_ItemText": ref(ui.graphic(item_label)),
        "m_Options": {"m_Options": [{"m_Text": c} for c in CATEGORIES]}})])[0]

    close = ui.image("Feedback Close", form, centred(-150, BUTTONS_Y, 220, 60), TRACK)
    ui.text("Feedback Close Label", close, stretched(), "Close")
    send = ui.image("Feedback Send", form, centred(150, BUTTONS_Y, 220, 60), ACCENT)
    ui.text("Feedback Send Label", send, stretched(), "Send", rgba=INK)
    send_group = scene.attach(send, [("CanvasGroup", {"m_Enabled": 1, "m_Alpha": 1, "m_Interactable": True,
                                                      "m_BlocksRaycasts": True})])[0]
    hidden = ui.text("Feedback Tester Note", card, centred(330, 275, 220, 40), "Tester", size=20, rgba=ACCENT,
                     active=False)

    sending = ui.rect("Feedback Sending", card, stretched(), [("CanvasGroup", {
        "m_Enabled": 1, "m_Alpha": 0, "m_Interactable": False, "m_BlocksRaycasts": False})])
    status = ui.text("Feedback Status", sending, centred(0, 0, 600, 80), "", size=40)

    holder = scene.game_object("Feedback Panel")
    panel = scene.attach(holder, [("Script:FeedbackPanel", {
        "firstInput": ref(inputs[0]), "secondInput": ref(inputs[1]), "thirdInput": ref(inputs[2]),
        "fourthInput": ref(inputs[3]), "firstRating": ref(ratings[0]), "secondRating": ref(ratings[1]),
        "categoryDropdown": ref(dropdown), "requiredInputs": [ref(inputs[1])],
        "submitGroup": ref(send_group), "hiddenElement": ref(hidden["gameObject"]),
        "panelGroup": ref(panel_group), "formGroups": [ref(form["components"][0])],
        "sendingGroups": [ref(sending["components"][0])], "statusLabel": ref(ui.graphic(status)),
        "openObjects": [ref(window["gameObject"]), ref(blocker["gameObject"])], "contextText": "options"})])[0]
    # The buttons after the panel they call.
    events = {"m_OnClick": calls(panel, "Close")}
    scene.attach(close, [("Script:FenraEngine.UI.Button", dict(events, m_TargetGraphic=ref(ui.graphic(close))))])
    submit = scene.attach(send, [("Script:FenraEngine.UI.Button", {
        "m_TargetGraphic": ref(ui.graphic(send)), "m_OnClick": calls(panel, "Submit")})])[0]
    scene.fields_of(panel)["submitButton"] = ref(submit)
    scene.fields_of(dropdown)["m_OnValueChanged"] = calls(panel, "OnCategoryChanged")
    return {"panel": panel, "window": window}
