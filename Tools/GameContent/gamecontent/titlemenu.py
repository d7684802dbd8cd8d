"""The title menu's own pieces (Game/UI, Game/Creatures, Game/World): the logo over the home view, which rises and
shrinks as the views slide toward the play view, with its shadow trailing it; the tween holders of the play button
and of the scroll hint, which fades in beside the play button once the guided first run is done; the play view's
intro, shown by the play view's first press (its second starts the run); and the birds perched on the title's
posts, which fly off as the menu leaves home."""
from .creatures import SHEET_CELL, WIRE_POSTS, mesh_sprite
from .document import UI_LAYER, colour, ref, rng, vec
from .titlepieces import SOCK_POLE_X
from .ui import TITLE_EMBLEM_SIZE, TITLE_Y, title_label

# The logo's place over the menu's panel (its top at 160 units), and how far it rises and shrinks at the play view.
LOGO_Y, LOGO_SIZE = TITLE_Y, TITLE_EMBLEM_SIZE
LOGO_RISE, LOGO_SHRINK = 36, 0.75
# The shadow: this far down and right of the logo, trailing it (its follow rate between the two distances, in the
# interface's world units: 360 to a unit).
SHADOW_OFFSET = (6, -6)
SHADOW_SNAP = {"min": 0.002, "max": 0.2}
SHADOW_RATE = {"min": 0.08, "max": 0.3}
# The scroll hint: an arrow right of the play button that nudges toward the play view as it fades in.
HINT_FROM, HINT_TO, HINT_Y = 540, 575, -150
# The play view's intro: above its own start button, grown in as it shows.
INTRO_AT = (250, -70)
# The perched birds: on the wire's two posts and the windsock's pole (their tops 2 units over the ground); they fly
# off up and to the right.
BIRD_PERCHES = [(WIRE_POSTS[0], -0.65), (WIRE_POSTS[1], -0.65), (SOCK_POLE_X, -0.65)]
BIRD_ESCAPE = {"speed": 6, "velocity": {"x": 1.5, "y": 1}}
# The finch's cell of the world sheet (after the fox's poses in its second row) and the perched birds' dark tint.
BIRD_ORIGIN, BIRD_TINT = (0.625, 0.5), (0.35, 0.35, 0.4, 1)


def _pulse(target, scale, seconds):
    """A tween button that grows the target and back (its value's window played there and back)."""
    return ("Script:UITweenButton", {"name": "Pulse", "duration": seconds, "layoutPages": [{
        "enabled": 1, "channels": 2, "windowEnd": 1, "itemDuration": 1, "pingPong": 1,
        "scaleRange": {"min": {"x": 1, "y": 1}, "max": {"x": scale, "y": scale}}, "targets": [ref(target)]}]})


def add_logo(writer, page, home_view):
    """The logo over the home view (the title's peaks, tinted by the fog as the title's emblem), whose first tween
    the menu drives with the scroll amount, and its shadow outside the scrolling views, which the menu points at
    the logo. The ids: the logo's and the follower's."""
    scene = writer.scene
    logo_id = scene.next_id
    logo = scene.game_object("Title Logo", [
        ("Script:FenraUI.AtlasSprite", {"atlas": ref(writer.atlas), "spriteName": "TitlePeaks", "width": LOGO_SIZE[0],
                                        "height": LOGO_SIZE[1], "pivot": 4, "depth": 3, "color": colour(1, 1, 1)}),
        ("Script:FogTintedWidget", {"intensity": 0.2, "tintColour": colour(1, 1, 1), "tintAmount": 0.5}),
        ("Script:UITweenButton", {"name": "Scroll", "layoutPages": [{
            "enabled": 1, "channels": 1 | 2, "windowEnd": 1, "itemDuration": 1,
            "positionRange": {"min": {"x": 0, "y": LOGO_Y}, "max": {"x": 0, "y": LOGO_Y + LOGO_RISE}},
            "scaleRange": {"min": {"x": 1, "y": 1}, "max": {"x": LOGO_SHRINK, "y": LOGO_SHRINK}},
            "targets": [ref(logo_id + 1)]}]}),
        ("Script:UITweenButtonSet", {"buttons": [ref(logo_id + 4)]})],
        position=(0, LOGO_Y, 0), parent=home_view["transform"], layer=UI_LAYER)
    assert logo["transform"] == logo_id + 1 and logo["components"][2] == logo_id + 4
    # The home view's title over the logo, rising and shrinking with it.
    scene.game_object("Home Title", [title_label(writer.font)], parent=logo["transform"], layer=UI_LAYER)
    # Under its own panel, drawn before the scrolling views' (depth 5), so that the logo lies over it.
    shadow = scene.game_object("Title Logo Shadow", [
        ("Script:FenraUI.Panel", {"depth": 4}),
        ("Script:SmoothedFollower2D", {"target": ref(logo["transform"]), "snapRange": SHADOW_SNAP,
                                       "speedRange": SHADOW_RATE})],
        position=(0, LOGO_Y, 0), parent=page["transform"], layer=UI_LAYER)
    scene.game_object("Title Logo Shadow Picture", [("Script:FenraUI.AtlasSprite", {
        "atlas": ref(writer.atlas), "spriteName": "TitlePeaks", "width": LOGO_SIZE[0], "height": LOGO_SIZE[1],
        "pivot": 4, "color": colour(0.1, 0.12, 0.25, 0.35)})], position=SHADOW_OFFSET + (0,), parent=shadow["transform"],
        layer=UI_LAYER)
    return {"logo": logo, "follower": shadow["components"][1]}


def add_button_tweens(writer, home_view, play_button, badge):
    """The play button's tween holder (its pulse, then the scroll hint) and the extra holder (the store badge's
    pulse); the scroll hint's arrow waits clear until the menu tweens its value up. The holders' ids."""
    scene = writer.scene
    hint = writer.label("Scroll Hint", home_view, (HINT_FROM, HINT_Y), size=(60, 80), tint=colour(1, 0.97, 0.88, 0))
    scene.fields_of(hint["components"][0])["text"] = ">"
    hint_button = ("Script:UITweenButton", {"name": "Scroll Hint", "duration": 0.8, "target": ref(hint["gameObject"]),
                                            "layoutPages": [{
        "enabled": 1, "channels": 1, "windowEnd": 1, "itemDuration": 1,
        "positionRange": {"min": {"x": HINT_FROM, "y": HINT_Y}, "max": {"x": HINT_TO, "y": HINT_Y}},
        "targets": [ref(hint["transform"])]}]})
    holder = scene.game_object("Play Button Tweens", [_pulse(play_button["transform"], 1.06, 0.6), hint_button],
                               parent=home_view["transform"], layer=UI_LAYER)
    play_tweens = scene.attach(holder, [("Script:UITweenButtonSet", {
        "buttons": [ref(c) for c in holder["components"]]})])[0]
    extra = scene.game_object("Extra Button Tweens", [_pulse(badge["transform"], 1.2, 0.5)],
                              parent=home_view["transform"], layer=UI_LAYER)
    extra_tweens = scene.attach(extra, [("Script:UITweenButtonSet", {"buttons": [ref(extra["components"][0])]})])[0]
    return {"play tweens": play_tweens, "extra tweens": extra_tweens}


def add_intro(writer, play_view):
    """The play view's intro: how a ride begins, over the view's start button, clear until the menu shows it, and
    the tween that grows it in. The ids: the label's widget and the holder."""
    scene = writer.scene
    intro_id = scene.next_id
    intro = writer.label("Title Intro", play_view, INTRO_AT, key="Hint Jump", size=(420, 60),
                         tint=colour(1, 0.97, 0.88, 0))
    tween = scene.attach(intro, [("Script:UITweenButton", {"name": "Show", "duration": 0.4, "target": ref(intro_id),
                                                           "layoutPages": [{
        "enabled": 1, "channels": 2, "windowEnd": 1, "itemDuration": 1,
        "scaleRange": {"min": {"x": 0.6, "y": 0.6}, "max": {"x": 1, "y": 1}}, "targets": [ref(intro["transform"])]}]})])[0]
    holder = scene.attach(intro, [("Script:UITweenButtonSet", {"buttons": [ref(tween)]})])[0]
    return {"intro": intro["components"][0], "intro tweens": holder}


def add_title_birds(level):
    """The birds perched on the title's posts under their flock, which keeps its place and scale (the menu restores
    them as home is reached). They sit still (no draws of the game's random numbers: the runs after the title keep
    theirs) until the menu sends them off. The flock's keeper."""
    scene = level.scene
    perches = scene.game_object("Title Perches", [])
    flock = scene.game_object("Title Birds", [("Script:ScaleKeeper", {"worldPosition": vec(0, 0, 0),
                                                                      "worldScale": vec(1, 1, 1)})],
                              parent=perches["transform"])
    for x, y in BIRD_PERCHES:
        bird = scene.game_object("Title Bird", [("Script:PerchingBird", {
            "settleOnEnable": 0, "randomizeOnEnable": 0, "probeChance": 0, "facingRight": 1,
            "escapeSpeed": BIRD_ESCAPE["speed"], "escapeVelocity": BIRD_ESCAPE["velocity"],
            "flapOnRange": rng(False, 0.4, 0), "flapOffRange": rng(False, 3, 0)})],
            position=(x, y, 0), parent=flock["transform"])
        # A mesh sprite of the world batch, so that the title's fade reaches it.
        scene.game_object("Picture", [mesh_sprite(1, 1, BIRD_ORIGIN, SHEET_CELL, color=colour(*BIRD_TINT))],
                          parent=bird["transform"])
    return flock["components"][0]
