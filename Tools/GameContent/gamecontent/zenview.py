"""The title menu's scrolling views (Game/UI, Game/Flow): the main menu's buttons sit on a wide panel that the
player drags sideways; at rest is the home view, dragged half a screen one way the play view with its caption,
dragged the other way the second (zen) view, where the zone lighting switch takes the lighting over: the world
blends into a dusk scheme, the camera pans left to a garden (a cairn, a bent pine and a pool) that slides in
along the ground, and past half way the windsock, the wire's bead and the wind's ribbons go still while lights
hover over the pool."""
from . import titlemenu
from .creatures import WIRE_GROUND, curve
from .document import SPRITE_SHADER, UI_LAYER, colour, ref, vec
from .ui import TEXT_SIZE

SPRITES = [("zen-cairn", 16, (0.5, 0)), ("zen-pine", 16, (0.5, 0)), ("zen-pool", 16, (0.5, 1)),
           ("zen-light", 16, (0.5, 0.5))]

# The interface's size in its units; the clip panel's region and the backdrops follow the page manager's.
SCREEN = (1280, 720)
# At the menu page's depth: the dialogs and the pages drawn above the menu stay above its views.
SCROLL_DEPTH = 5
# The band of the home view that takes drags (height, centre): the sky above the menu's panel.
HOME_DRAG_BAND = (190, 265)
# The second view's drag area: as wide as keeps it off the screen while home shows (its backdrop's edge reaches
# 0.15 of the screen's width into the home view).
SECOND_DRAG_WIDTH = 896
# The play view's start button, from the view's centre: right of the rider, level with the home view's play button.
PLAY_VIEW_BUTTON = (250, -150)
# The second backdrop: a dusk wash whose alpha follows the view's share of the way (0 home, 1 the second view).
DUSK = (0.3, 0.22, 0.46)
SECOND_BACKDROP_CURVE = curve((0, 0), (0.5, 0.22), (1, 0.4))

# The garden: on the flat ground between the terrain's start (x -20) and the wire's first post (x -10), it slides
# left along the ground as the view pans, turning a little.
GARDEN_PATH = ((-13.5, WIRE_GROUND, 0), (-16, WIRE_GROUND, 0))
GARDEN_TURN = -20
GARDEN_PIECES = [("zen-pool", (0, 0.02), 3), ("zen-cairn", (-2.2, 0), 4), ("zen-pine", (2.4, 0), 4)]
HOVER_LIGHTS = [(-0.9, 1.1), (0.6, 1.6), (1.7, 0.9), (-1.8, 2.0)]
# The camera pans this far left at the full amount (its view's left edge then at the terrain's start), eased by twice
# the curve at half the amount.
CAMERA_ANCHOR_X = -4
CAMERA_CURVE = curve((0, 0), (0.5, 0.5))
# The dusk scheme blends in with the amount; the pool's glow follows it.
SCHEME_CURVE = curve((0, 0), (1, 1))
GRADIENT_CURVE = curve((0, 0), (1, 1))
# The second view's caption fades in as the view comes.
TINT_CURVE = curve((0, 0), (0.6, 1), (1, 1))
DUSK_LIGHT = ((1.0, 0.78, 0.66, 1), (0.52, 0.44, 0.62, 1), (0.5, 0.42, 0.6, 1))
DUSK_TINT = (0.86, 0.74, 0.9, 1)
POOL_GLOW = ((0.62, 0.7, 0.96, 0), (1.0, 0.86, 0.6, 0.6))


def add_title_scroll(writer, page):
    """The clip panel under the menu page, which the scroll view moves, with the home view that the menu's panel and
    buttons go under; its ids, with the home view's ("home view")."""
    scene = writer.scene
    w, h = SCREEN
    clip = scene.game_object("Title Scroll", [
        ("Script:FenraUI.Panel", {"depth": SCROLL_DEPTH, "clipping": 1, "baseClipRegion": {"x": 0, "y": 0, "z": w, "w": h}}),
        ("Script:FenraUI.ScrollView", {"movement": 0, "dragEffect": 2, "restrictWithinPanel": 1, "contentPivot": 4})],
        parent=page["transform"], layer=UI_LAYER)
    clip["home view"] = scene.game_object("Home View", [], parent=clip["transform"], layer=UI_LAYER)
    clip["page"] = page
    return clip


def add_title_views(writer, clip):
    """The views' backdrops beside the home view, after the menu's buttons (a page enables its objects from the last
    to the first, and the keys navigate from the button shown last: the play button): the home view's clear surface,
    the play view's caption and the second view's wash with its caption and button, and the drag hint; every
    full-screen backdrop takes drags to the scroll view. The ids of the parts by name."""
    scene = writer.scene
    w, h = SCREEN

    def drag_surface(name, components, x, band=(h, 0), width=w):
        return scene.game_object(name, components + [
            ("Script:FenraUI.HitBox", {"size": vec(width, band[0], 1), "center": vec(0, band[1], 0)}),
            ("Script:FenraUI.DragScrollView", {})], position=(x, 0, 0), parent=clip["transform"], layer=UI_LAYER)

    def empty_label(**fields):
        return ("Script:FenraUI.Label", dict({"font": ref(writer.font["components"][0]), "text": "", "width": w,
                                              "height": h, "pivot": 4, "alignment": 2, "depth": -5}, **fields))
    # The home view: a clear surface whose sky above the menu's panel takes the drags (the rest of the screen stays
    # clear of pointers, so that a run's first presses, while the menu page fades out, reach the rider).
    home = drag_surface("Home Backdrop", [empty_label()], 0, band=HOME_DRAG_BAND)
    # The play view, half a screen to the right: its caption, outlined, which the menu fades in as the view comes,
    # on the side object that slides it while coming back.
    side = scene.game_object("Title Side", [], parent=clip["transform"], layer=UI_LAYER)
    play = scene.game_object("Play Backdrop", [
        empty_label(color=colour(1, 0.97, 0.88, 0), depth=3, effect=2, effectColor=colour(0.08, 0.1, 0.2),
                    effectDistance={"x": 2, "y": 2}, fontSize=TEXT_SIZE),
        ("Script:LocalizedLabel", {"key": "Free Ride Caption"})],
        position=(w / 2, 0, 0), parent=side["transform"], layer=UI_LAYER)
    # The play view's own start, right of the rider (off the screen while home shows), the title menu's play: its
    # first press shows the intro, its second starts the run. The keys do not reach it from the home view's buttons.
    start = writer.button("Play View Button", play, PLAY_VIEW_BUTTON, "Play", size=(260, 80))
    _drop_key_navigation(scene, start)
    intro = titlemenu.add_intro(writer, play)
    second = drag_surface("Second Backdrop", [("Script:FenraUI.AtlasSprite", {
        "atlas": ref(writer.atlas), "spriteName": "ZenWash", "width": w, "height": h,
        "pivot": 4, "color": colour(*DUSK, 0), "depth": -5})], -0.85 * w, width=SECOND_DRAG_WIDTH)
    caption = writer.label("Zen Caption", second, (0, 200), key="Zen Caption", size=(900, 60))
    scene.attach(caption, [("Script:PlayStateAlphaFader", {})])
    scene.fields_of(caption["components"][0])["color"] = colour(1, 0.97, 0.88, 0)
    scene.fields_of(caption["gameObject"])["m_IsActive"] = False
    clear = writer.button("Zen Clear Button", second, (0, -250), "Zen Clear", size=(320, 70))
    _drop_key_navigation(scene, clear)
    # The hint that the views drag, underlined: both fade as soon as the content leaves home.
    home_view = clip["home view"]
    hint = writer.label("Drag Hint", home_view, (0, 300), key="Drag Hint", size=(600, 40))
    line = scene.game_object("Drag Hint Line", [("Script:FenraUI.AtlasSprite", {
        "atlas": ref(writer.atlas), "spriteName": "HudBar", "width": 160, "height": 3, "pivot": 4,
        "color": colour(1, 0.97, 0.88), "depth": 3})], position=(0, 276, 0), parent=home_view["transform"], layer=UI_LAYER)
    logo = titlemenu.add_logo(writer, clip["page"], home_view)
    return {"clip": clip, "home": home, "play": play, "second": second, "caption": caption, "clear": clear,
            "hint": hint, "hint line": line, "start": start, **intro, **logo}


def _drop_key_navigation(scene, ids):
    """Takes the button's key navigation away: the title menu selects it for the controller in the second view, and
    the keys, which move to the nearest button, must not reach it from the home view."""
    navigation = next(c for c in ids["components"] if scene.fields_of(c)["m_Script"]["pathID"] ==
                      scene.scripts.id_of("FenraUI.KeyNavigation"))
    owner = scene.fields_of(ids["gameObject"])
    owner["m_Component"] = [c for c in owner["m_Component"] if c["component"]["pathID"] != navigation]
    scene.objects = [o for o in scene.objects if o["id"] != navigation]
    ids["components"].remove(navigation)


def _named(scene, name):
    """The ids of the game object of that name (its transform follows it)."""
    owner = next(o for o in scene.objects if o["class"] == "GameObject" and o["fields"]["m_Name"] == name)
    return {"gameObject": owner["id"], "transform": owner["id"] + 1}


def _all_named(scene, name):
    return [o["id"] for o in scene.objects if o["class"] == "GameObject" and o["fields"]["m_Name"] == name]


def add_garden(level):
    """The garden, hidden until the zone is active: the pool (its glow a vertex gradient over a flat fan), the
    cairn and the pine, and the hover lights shown only in the zen look."""
    scene = level.scene
    glow_material = scene.add("Material", {"m_Name": "Zen Pool Glow", "m_Shader": ref(SPRITE_SHADER, level.resources),
                                           "m_SavedProperties": {"m_Colors": [{"first": "_Color", "second": colour(1, 1, 1)}]}})
    garden = scene.game_object("Zen Garden", position=GARDEN_PATH[0], active=False)
    for picture, (x, y), order in GARDEN_PIECES:
        scene.game_object("Zen " + picture[4:].title(), [level.lit_sprite(picture, order)], position=(x, y, 0),
                          parent=garden["transform"])
    glow = scene.game_object("Zen Pool Glow", [
        ("MeshFilter", {}), ("MeshRenderer", {"m_Materials": [ref(glow_material)], "m_SortingOrder": 2}),
        ("Script:SharedMeshBuilder", {"sides": 10, "radius": 1.6, "centerVertex": 1}),
        ("Script:VertexGradient", {"mode": 2, "colors": [colour(*POOL_GLOW[1])] + [colour(*POOL_GLOW[0])] * 10})],
        position=(0, 0.2, 0), scale=(1.6, 0.35, 1), parent=garden["transform"])
    lights = scene.game_object("Zen Lights", [], parent=garden["transform"], active=False)
    for x, y in HOVER_LIGHTS:
        scene.game_object("Zen Light", [level.sprite("zen-light", 5), ("Script:CurvePositionAnimator", {
            "curveX": curve((0, 0), (1, 0)), "curveZ": curve((0, 0), (1, 0)), "period": 3 + x,
            "curveY": curve((0, 0), (0.5, 0.25), (1, 0))})], position=(x, y, 0), parent=lights["transform"])
    return garden, glow["components"][3], lights


def add_zone_switch(level, views):
    """The zone lighting switch over the garden and the title's pieces, written after them (its references name
    objects read before it), with the dusk scheme it blends in."""
    from .presentation import lighting_scheme_fields
    scene = level.scene
    garden, gradient, lights = add_garden(level)
    anchor = scene.game_object("Zen Camera Anchor", position=(CAMERA_ANCHOR_X, 0, 0))
    # The switch stops the clock while the garden shows, so its dusk keeps one look at any hour.
    scheme = scene.asset("LightingScheme", "Zen Lighting",
                         lighting_scheme_fields(DUSK_TINT, light=DUSK_LIGHT, through_the_day=False))
    switch = scene.game_object("Zone Lighting", [("Script:ZoneLightingSwitch", {
        "zenShownObject": ref(views["caption"]["gameObject"]), "normalOnlyObject": ref(_named(scene, "Windsock")["gameObject"]),
        "cameraAnchor": ref(anchor["transform"]), "zenObjects": [ref(lights["gameObject"])],
        "normalRenderedObjects": [ref(i) for i in _all_named(scene, "Wind Ribbon")],
        "normalObjects": [ref(_named(scene, "Wire Bead")["gameObject"])],
        "scenery": ref(garden["gameObject"]), "tintTarget": ref(views["caption"]["gameObject"]), "tintCurve": TINT_CURVE,
        "threshold": 0.5, "sceneryPath": {"min": vec(*GARDEN_PATH[0]), "max": vec(*GARDEN_PATH[1])},
        "sceneryTurn": GARDEN_TURN, "schemeCurve": SCHEME_CURVE, "scheme": ref(scheme), "gradient": ref(gradient),
        "gradientCurve": GRADIENT_CURVE, "cameraCurve": CAMERA_CURVE})])
    return switch


def add_zen_view(level, views):
    """The title menu and the zone switch, after the menu page's views and the title's world."""
    scene = level.scene
    switch = add_zone_switch(level, views)
    # The point the switch lifts out of the way while the zone is active, found by its name.
    scene.game_object("LightAnchor", position=(0, 0, 0))
    scene.fields_of(views["clear"]["button"])["onClick"] = [
        {"target": ref(switch["components"][0]), "methodName": "EnableMenuBehaviour"}]
    menu = level.main_menu
    birds = titlemenu.add_title_birds(level)
    title_menu = scene.game_object("Title Menu", [("Script:TitleMenu", {
        "defaultButton": ref(menu["Play Button"]["gameObject"]),
        "newBadge": ref(menu["Store Button"]["badge"]), "newBadgeLabel": ref(menu["Store Button"]["badge count"]),
        "homeBackdrop": ref(views["home"]["components"][0]), "playBackdrop": ref(views["play"]["components"][0]),
        "fadeWidgetA": ref(views["hint"]["components"][0]), "fadeWidgetB": ref(views["hint line"]["components"][0]),
        "secondBackdrop": ref(views["second"]["components"][0]), "secondBackdropCurve": SECOND_BACKDROP_CURVE,
        "secondViewButton": ref(views["clear"]["gameObject"]), "clipPanel": ref(views["clip"]["components"][0]),
        "content": ref(views["clip"]["transform"]), "logoFollower": ref(views["follower"]),
        "introWidget": ref(views["intro"]), "introTweens": ref(views["intro tweens"]),
        "introButton": ref(views["start"]["gameObject"]), "playTweens": ref(views["play tweens"]),
        "extraTweens": ref(views["extra tweens"]), "scaleKeeper": ref(birds)})], parent=level.root["transform"],
        layer=UI_LAYER)
    scene.fields_of(views["start"]["button"])["onClick"] = [
        {"target": ref(title_menu["components"][0]), "methodName": "Play"}]
