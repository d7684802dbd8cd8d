"""The run's HUD (Game/UI): the readouts of the playing page (score, distance, the clock, the boost gauge, the goal
meters, the coins counted beside the rider) anchored to the screen's corners, so that they stay on screen at any
window size, and the HUD object itself, shown in every state: the 3-2-1 countdown, the banner and the biome title.
Its texts are white outlined in dark blue, as the score popups are: they read over the sky and over the snow."""
from .document import UI_LAYER, colour, ref, vec
from .ui import outlined_label

# Statistic kinds of the run (StatCounter): its distance, its coins and its score (the total the results show).
DISTANCE_STAT, COINS_STAT, SCORE_STAT = 1, 3, 32
# The screen's edge the readouts keep from, in the interface's units (720 to the screen's height).
EDGE = 24
# Text sizes in units: at a 400-pixel-high window a caption still draws 15 pixels high, a figure 29.
CAPTION_SIZE, FIGURE_SIZE = 28, 52
BOOST_COLOUR = (1, 0.62, 0.16)
TITLE_COLOUR = (1, 0.86, 0.36)
# The outline of the big texts: drawn in eight directions, three units out.
BOLD_OUTLINE = {"effect": 3, "effectDistance": {"x": 3, "y": 3}}

NOT_PLACED = {
    "UiClock": "the UI kit's class-wide time source; the behaviour has no fields or messages of its own",
    "OnScreenLog": "a development log view; only the hold-reveal panel, which no Part places, writes to it",
    "SpeedDebugPanel": "a developer panel of the measured speed against the player's speed range",
    "TouchDebugOverlay": "a debugging aid of the alternative touch input, placed in a scene by hand only",
    "TouchVisualizer": "a debugging aid of the alternative touch input, placed in a scene by hand only",
    "TouchMarker": "the touch visualiser's marker, copied by it from a prefab",
    "FadingGuiText": "fades the engine's legacy GUI text; the game's texts are UI kit labels and no Part places one",
    "DistanceMarker": "a designer's trigger line counting a statistic; no Part names a place or a statistic for one on "
                      "level1's generated terrain",
}


def anchors(root, across, up, left, bottom, width, height):
    """Anchors holding a widget's rectangle at a point of the screen (across and up 0 to 1 from the bottom left),
    its bottom-left corner at (left, bottom) units from it: the widget keeps its size and its distance from that
    corner, or from the centre, at every aspect ratio."""
    def side(relative, absolute):
        return {"target": ref(root["transform"]), "relative": relative, "absolute": absolute}
    return {"leftAnchor": side(across, left), "rightAnchor": side(across, left + width),
            "bottomAnchor": side(up, bottom), "topAnchor": side(up, bottom + height)}


def add_hud(level):
    """The HUD object under the safe-area layout, then the readouts on the playing page."""
    scene, root = level.scene, level.root
    safe_area = scene.game_object("Safe Area", [("Script:SafeAreaLayout", {"useSafeArea": 1, "overrides": []})],
                                  parent=root["transform"], layer=UI_LAYER)
    # The HUD's own object is active in every state: the countdown runs as the pause page gives way to the playing
    # page, and a biome's title shows as soon as the rider reaches it.
    hud = scene.game_object("HUD", [("Script:FenraUI.Panel", {"depth": 8})], parent=safe_area["transform"],
                            layer=UI_LAYER)
    # The big texts are warm and outlined all round: they read over the snow as well as over the sky.
    countdown = scene.game_object("Countdown", [outlined_label(level.font, 600, 160, tint=TITLE_COLOUR, fontSize=120,
                                                               **BOLD_OUTLINE)],
                                  position=(0, 20, 0), parent=hud["transform"], layer=UI_LAYER)
    banner = add_banner(level, hud)
    title, title_buttons = add_biome_title(level, hud)
    readouts = add_readouts(level)
    goal_panel = add_goal_panel(level, hud)
    scene.attach(hud, [("Script:GameHUD", {
        "biomeTitleLabel": ref(title), "biomeTitleButtons": ref(title_buttons),
        "clockObject": ref(readouts["clock"]), "hourHand": ref(readouts["hands"][0]),
        "minuteHand": ref(readouts["hands"][1]), "boostMeter": ref(readouts["boost glow"]),
        "boostButtonCollider": ref(readouts["boost button"]),
        "countdownLabel": ref(countdown["components"][0]), "clockLabel": ref(readouts["clock text"]),
        "goTextKey": "Go", "goalMetersGroup": ref(readouts["goal meters"]),
        "goalMeter0": ref(readouts["meters"][0]), "goalMeter1": ref(readouts["meters"][1]),
        "goalMeter2": ref(readouts["meters"][2]), "goalMetersFadeTime": 0.3, "goalMetersShowTime": 3,
        "serviceObjectA": ref(readouts["run score"]), "serviceObjectB": ref(readouts["distance"]),
        "goalPanel": ref(goal_panel["goal panel"]), "goalTweens": ref(goal_panel["goal tweens"]),
        "goalPanelBackdrop": ref(goal_panel["goal backdrop"]), "speedLines": [ref(i) for i in readouts["speed lines"]],
        "banner": ref(banner)}), ("Script:UILabelSetter", {})])
    # The boost gauge's fill shows in the gauge's bar.
    scene.fields_of(level.player["components"][3])["fillDisplays"] = [ref(readouts["boost fill"])]
    # The game camera refits its view when the window's aspect changes; the kit's touch thresholds follow the
    # screen's density (160 to a point at scale 1).
    scene.attach("Main Camera", [("Script:CameraAspectWatcher", {})])
    scene.attach("UI Camera", [("Script:TouchThresholdScaler", {"dragBase": 40, "clickBase": 40, "multiplier": 160})])
    add_distance_markers(level)
    # A firm press of a pressure-sensing touch opens the wingsuit, once the player's option allows it.
    scene.game_object("Pressure Touch", [("Script:PressureTouchTrigger", {})])


# The banner's height over the screen's centre: under the first run's hints, which hang from the top of the
# screen down to 243 units below it on a screen 720 units high, and show while the rider's messages do.
BANNER_Y = 50
# The biome title's height: under the banner (its backdrop 72 units high, the title's text 90), so that both read
# when a biome's title comes while a message shows; it stays above the slope the rider rides at the screen's middle.
BIOME_TITLE_Y = BANNER_Y - 36 - 45 - 14


def add_banner(level, hud):
    """The banner: one message at a time at the top of the screen, on its backdrop; its show button fades it in
    (played backwards, out). The banner behaviour's id."""
    scene = level.scene
    banner_id = scene.next_id
    banner = scene.game_object("Banner", [
        ("Script:FenraUI.Panel", {"depth": 9, "alpha": 0}),
        ("Script:UITweenButton", {"name": "Show", "duration": 0.5, "target": ref(banner_id)}),
        ("Script:UITweenButtonSet", {"buttons": [ref(banner_id + 3)]})],
        position=(0, BANNER_Y, 0), parent=hud["transform"], layer=UI_LAYER)
    text = scene.game_object("Banner Text", [outlined_label(level.font, 900, 56, fontSize=40, depth=2)],
                             parent=banner["transform"], layer=UI_LAYER)
    scene.game_object("Banner Backdrop", [
        ("Script:FenraUI.AtlasSprite", {"atlas": ref(level.atlas), "spriteName": "Panel", "type": 1, "width": 760,
                                        "height": 72, "pivot": 4, "color": colour(1, 1, 1, 0.85)})],
        parent=banner["transform"], layer=UI_LAYER)
    return scene.attach(banner, [("Script:HudBanner", {"label": ref(text["components"][0]),
                                                        "buttons": ref(banner["components"][2])})])[0]


def add_biome_title(level, hud):
    """A biome's title over the middle of the screen: faded in, held, faded out by its two chained buttons (the
    second fades the title's panel from 1 to 0 through its layout page). The label's and the buttons' ids."""
    scene = level.scene
    title_id = scene.next_id
    title = scene.game_object("Biome Title", [
        ("Script:FenraUI.Panel", {"depth": 9, "alpha": 0}),
        ("Script:UITweenButton", {"name": "Show", "duration": 0.6, "target": ref(title_id)}),
        ("Script:UITweenButton", {"name": "Hide", "delay": 1.8, "duration": 0.8, "layoutPages": [{
            "enabled": 1, "channels": 4, "easeKind": 1, "windowEnd": 1, "itemDuration": 1,
            "alphaRange": {"min": 1, "max": 0}, "alphaTargets": [ref(title_id + 2)]}]}),
        ("Script:UITweenButtonSet", {"buttons": [ref(title_id + 3), ref(title_id + 4)]})],
        position=(0, BIOME_TITLE_Y, 0), parent=hud["transform"], layer=UI_LAYER)
    label = scene.game_object("Biome Title Text", [outlined_label(level.font, 900, 90, tint=TITLE_COLOUR, fontSize=72,
                                                                  **BOLD_OUTLINE)],
                              parent=title["transform"], layer=UI_LAYER)
    return label["components"][0], title["components"][3]


def add_readouts(level):
    """The playing page's readouts, each anchored to a corner of the screen: the score at the top left with the
    goal meters under it, the distance and the clock at the top right, the boost gauge at the bottom left, and the
    run's coins beside the rider while they change. The ids the HUD names."""
    scene, root, font, atlas = level.scene, level.root, level.font, level.atlas
    readouts = scene.game_object("HUD Readouts", [("Script:FenraUI.Panel", {"depth": 7}),
                                                  ("Script:PlayStateAlphaFader", {})],
                                 parent=level.playing_page["transform"], layer=UI_LAYER)
    ids = {}

    def place(name, components, parent=readouts, **keys):
        return scene.game_object(name, components, parent=parent["transform"], layer=UI_LAYER, **keys)

    def figure(name, stat, across, left, bottom, alignment, pivot, parent=readouts, **unit):
        label = place(name, [outlined_label(font, 420, FIGURE_SIZE + 8, fontSize=FIGURE_SIZE, alignment=alignment,
                                            pivot=pivot, **anchors(root, across, 1, left, bottom, 420, FIGURE_SIZE + 8))],
                      parent=parent)
        scene.attach(label, [("Script:ModeProgressText", {
            "counter": {"scope": 0, "kind": stat}, "labels": [ref(label["components"][0])], **unit})])
        return label

    def caption_plate(name, caption, pivot):
        """A dark plate fitted round a caption's text, at the caption's corner of the same pivot."""
        place(name + " Plate", [
            ("Script:FenraUI.AtlasSprite", {"atlas": ref(atlas), "spriteName": "Panel", "type": 1, "width": 8,
                                            "height": 8, "pivot": pivot, "depth": -1, "color": colour(1, 1, 1, 0.55)}),
            ("Script:LabelFitWidget", {"label": ref(caption["components"][0]), "paddingX": 8, "paddingY": 2})],
            parent=caption, position=(-8, 0, 0))

    # The score with its caption, and the distance: a zen run counts and scores nothing, and the HUD hides both
    # while the play view's flag is set (they are its objects shown only while it is clear).
    score = place("Run Score", [])
    ids["run score"] = score["gameObject"]
    score_caption = place("Score Caption", [
        outlined_label(font, 300, CAPTION_SIZE + 6, fontSize=CAPTION_SIZE, alignment=1, pivot=0,
                       **anchors(root, 0, 1, EDGE, -EDGE - CAPTION_SIZE - 6, 300, CAPTION_SIZE + 6)),
        ("Script:LocalizedLabel", {"key": "Score"})], parent=score)
    caption_plate("Score Caption", score_caption, 0)
    figure("Score", SCORE_STAT, 0, EDGE, -EDGE - CAPTION_SIZE - 6 - FIGURE_SIZE - 8, 1, 0, parent=score)
    ids["distance"] = figure("Distance", DISTANCE_STAT, 1, -EDGE - 420, -EDGE - FIGURE_SIZE - 8, 3, 2,
                             suffixKey="Distance Unit")["gameObject"]

    # The goal meters: three bars under the score, each as opaque as its goal is done; shown for a while after a
    # goal moves on.
    meters = place("Goal Meters", [("Script:FenraUI.Panel", {"depth": 7})])
    ids["goal meters"] = meters["gameObject"]
    ids["meters"] = [place("Goal Meter %d" % i, [("Script:FenraUI.AtlasSprite", dict({
        "atlas": ref(atlas), "spriteName": "HudBar", "width": 56, "height": 10, "pivot": 6,
        "color": colour(0.55, 0.95, 0.6, 0)}, **anchors(root, 0, 1, EDGE + 66 * i, -EDGE - 120, 56, 10)))],
        parent=meters)["components"][0] for i in range(3)]

    # The clock: its face with the hour and minute hands turned by the time of day, its text to the face's left.
    clock = place("Clock", [])
    ids["clock"] = clock["gameObject"]
    face = place("Clock Face", [("Script:FenraUI.AtlasSprite", dict({
        "atlas": ref(atlas), "spriteName": "ClockFace", "width": 56, "height": 56, "pivot": 4,
        "color": colour(1, 1, 1)}, **anchors(root, 1, 1, -EDGE - 56, -EDGE - 130, 56, 56)))], parent=clock)
    ids["hands"] = [place(name, [
        ("Script:FenraUI.AtlasSprite", {"atlas": ref(atlas), "spriteName": "HudBar", "width": 4, "height": 4,
                                        "pivot": 7, "depth": 1, "color": colour(0.1, 0.14, 0.3)}),
        ("Script:WidgetSizeSetter", {"size": {"x": width, "y": length}})], parent=face)["transform"]
        for name, width, length in [("Hour Hand", 5, 15), ("Minute Hand", 3, 23)]]
    ids["clock text"] = place("Clock Text", [outlined_label(
        font, 200, 40, fontSize=34, alignment=3, pivot=5,
        **anchors(root, 1, 1, -EDGE - 56 - 12 - 200, -EDGE - 130 + 8, 200, 40))], parent=clock)["components"][0]

    # The boost gauge at the bottom left: the fill of the rider's boost gauge in its frame, over a glow as bright
    # as the wingsuit's charge, under its caption.
    gauge = place("Boost Gauge", [("Script:FenraUI.Panel", {"depth": 7})])
    gauge_at = (EDGE, EDGE)
    ids["boost glow"] = place("Boost Glow", [("Script:FenraUI.AtlasSprite", dict({
        "atlas": ref(atlas), "spriteName": "HudBar", "pivot": 6, "color": colour(1, 0.9, 0.45, 0)},
        **anchors(root, 0, 0, gauge_at[0] - 6, gauge_at[1] - 6, 292, 48)))], parent=gauge)["components"][0]
    # The frame is also the button that opens the wingsuit: the HUD lets it take presses only while the suit is
    # charged, so that until then the jumps' touches there reach the rider.
    frame = place("Boost Frame", [("Script:FenraUI.AtlasSprite", dict({
        "atlas": ref(atlas), "spriteName": "Panel", "type": 1, "pivot": 6, "depth": 1, "color": colour(1, 1, 1)},
        **anchors(root, 0, 0, gauge_at[0], gauge_at[1], 280, 36))), ("Script:UiAlphaApplier", {"alpha": 0.9}),
        ("Script:FenraUI.HitBox", {}), ("Script:FenraUI.Button", {"hover": colour(1, 0.9, 0.7)})], parent=gauge)
    ids["boost button"] = frame["components"][2]
    scene.fields_of(frame["components"][3])["onClick"] = [
        {"target": ref(level.player["components"][4]), "methodName": "ToggleWingsuit"}]
    ids["boost fill"] = place("Boost Fill", [
        ("Script:FenraUI.AtlasSprite", dict({"atlas": ref(atlas), "spriteName": "HudBar", "type": 3,
                                             "fillDirection": 0, "fillAmount": 0, "pivot": 6, "depth": 2},
                                            **anchors(root, 0, 0, gauge_at[0] + 5, gauge_at[1] + 5, 270, 26))),
        ("Script:WidgetColorSetter", {"color": colour(*BOOST_COLOUR)})], parent=gauge)["components"][0]
    boost_caption = place("Boost Caption", [
        outlined_label(font, 280, CAPTION_SIZE + 6, fontSize=CAPTION_SIZE, alignment=1, pivot=6,
                       **anchors(root, 0, 0, gauge_at[0], gauge_at[1] + 42, 280, CAPTION_SIZE + 6)),
        ("Script:LocalizedLabel", {"key": "Boost"})], parent=gauge)
    caption_plate("Boost Caption", boost_caption, 6)
    add_effect_timers(level, place)
    # The speed lines: streaks at the screen's sides, as opaque as the rider is fast while its boost shows.
    ids["speed lines"] = [place("Speed Line %d" % index, [("Script:FenraUI.AtlasSprite", dict({
        "atlas": ref(atlas), "spriteName": "HudBar", "pivot": 4, "color": colour(1, 1, 1, 0), "depth": 0},
        **anchors(root, across, 0.5, left, bottom, 180, 4)))])["components"][0]
        for index, (across, left, bottom) in enumerate([(0, EDGE, 60), (0, EDGE + 60, -20), (0, EDGE, -100),
                                                         (1, -EDGE - 180, 80), (1, -EDGE - 240, 0), (1, -EDGE - 180, -80)])]

    # The run's coins beside the rider: shown as a coin is collected, faded out a second after the last.
    coins = place("Rider Coins", [("Script:FenraUI.Panel", {"depth": 8, "alpha": 0}),
                                  ("Script:WorldTargetUiFollower", {"followPlayer": 1, "offset": vec(0, 120, 0),
                                                                    "roundToWholeUnits": 1})])
    place("Rider Coin Icon", [("Script:FenraUI.AtlasSprite", {
        "atlas": ref(atlas), "spriteName": "Coin", "width": 36, "height": 36, "pivot": 5, "color": colour(1, 1, 1)})],
        parent=coins, position=(-4, 0, 0))
    count = place("Rider Coin Count", [outlined_label(font, 160, 44, fontSize=40, alignment=1, pivot=3)],
                  parent=coins, position=(4, 0, 0))
    scene.attach(coins, [
        ("Script:ModeProgressText", {"counter": {"scope": 0, "kind": COINS_STAT},
                                     "labels": [ref(count["components"][0])]}),
        ("Script:StatChangeIndicator", {"counter": {"scope": 0, "kind": COINS_STAT}, "widgets": [ref(coins["gameObject"])],
                                        "fadeInTime": 0.1, "fadeOutTime": 0.5, "holdTime": 1.0})])
    return ids


# The goal panel's place under the top of the screen, the seconds it shows at a run's start, and its rows.
GOAL_PANEL_Y, GOAL_PANEL_SECONDS, GOAL_ROW_HEIGHT = 170, 5, 46


def add_goal_panel(level, hud):
    """The goal panel shown at a run's start, on the HUD's own object (its list readies itself as the scene starts):
    the current level's goals on a backdrop, faded in by its show button and out by its hide button once the seconds
    have passed. The ids the HUD names."""
    scene, font, atlas = level.scene, level.font, level.atlas

    def place(name, components, parent=hud, **keys):
        return scene.game_object(name, components, parent=parent["transform"], layer=UI_LAYER, **keys)
    panel_id = scene.next_id
    panel = place("Goal Panel", [
        ("Script:FenraUI.Panel", {"depth": 8, "alpha": 0}),
        ("Script:UITweenButton", {"name": "Show", "duration": 0.4, "target": ref(panel_id)}),
        ("Script:UITweenButton", {"name": "Hide", "delay": GOAL_PANEL_SECONDS, "duration": 0.6, "layoutPages": [{
            "enabled": 1, "channels": 4, "easeKind": 1, "windowEnd": 1, "itemDuration": 1,
            "alphaRange": {"min": 1, "max": 0}, "alphaTargets": [ref(panel_id + 2)]}]}),
        ("Script:UITweenButtonSet", {"buttons": [ref(panel_id + 3)]}),
        ("Script:UITweenButtonSet", {"buttons": [ref(panel_id + 4)]})], position=(0, GOAL_PANEL_Y, 0))
    backdrop = place("Goal Panel Backdrop", [("Script:FenraUI.AtlasSprite", {
        "atlas": ref(atlas), "spriteName": "Panel", "type": 1, "fillCenter": 1, "width": 620,
        "height": 3 * GOAL_ROW_HEIGHT + 24, "pivot": 4, "color": colour(1, 1, 1, 0), "depth": 0})], parent=panel)
    goal_list = place("GoalList", [], parent=panel)
    rows = place("Goal Panel Rows", [("Script:FenraUI.Grid", {"arrangement": 1, "cellWidth": 600,
                                                              "cellHeight": GOAL_ROW_HEIGHT})],
                 parent=goal_list, position=(0, GOAL_ROW_HEIGHT, 0))
    for index in range(3):
        text = scene.next_id + 6
        row = place("Goal Panel Row %d" % index, [
            ("Script:FenraUI.AtlasSprite", {"atlas": ref(atlas), "spriteName": "MenuButton", "type": 1,
                                            "fillCenter": 1, "width": 590, "height": GOAL_ROW_HEIGHT - 6, "pivot": 4,
                                            "color": colour(0.36, 0.55, 0.86, 0.85), "depth": 1}),
            ("Script:UIListRow", {"label": ref(text), "background": ref(scene.next_id + 2),
                                  "normalColor": colour(0.36, 0.55, 0.86, 0.85),
                                  "highlightColor": colour(0.3, 0.7, 0.4, 0.85)})],
            parent=rows, position=(0, -GOAL_ROW_HEIGHT * index, 0))
        written = place("Goal Panel Row %d Text" % index, [outlined_label(font, 560, GOAL_ROW_HEIGHT - 10,
                                                                          fontSize=CAPTION_SIZE, depth=2)],
                        parent=row)
        assert written["components"][0] == text, (written, text)
    scene.attach(goal_list, [("Script:GoalListPanel", {
        "itemList": {"namePrefix": "Goal", "container": ref(rows["transform"]), "grid": ref(rows["components"][0])},
        "levelMarkers": [], "showCompletedAsDone": 1})])
    return {"goal panel": panel["components"][3], "goal tweens": panel["components"][4],
            "goal backdrop": backdrop["gameObject"]}


# The timed effects of the world's effect table whose timers show beside the boost gauge: the effect's name, its
# caption's key and the bar's colour.
EFFECT_TIMERS = [("Boost Flash", "Boost", BOOST_COLOUR), ("Gem Flash", "Gem", (0.6, 0.85, 1))]


def add_effect_timers(level, place):
    """A timer beside the boost gauge for each timed effect while it plays: its caption over a bar that fills as
    the effect runs, faded in as the effect starts and out once it ends."""
    root, font, atlas = level.root, level.font, level.atlas
    for index, (effect, key, tint) in enumerate(EFFECT_TIMERS):
        left = EDGE + 300 + index * 190
        timer = place(effect + " Timer", [("Script:FenraUI.Panel", {"depth": 7, "alpha": 0})])
        place(effect + " Timer Frame", [("Script:FenraUI.AtlasSprite", dict({
            "atlas": ref(atlas), "spriteName": "Panel", "type": 1, "pivot": 6, "depth": 1, "color": colour(1, 1, 1)},
            **anchors(root, 0, 0, left, EDGE, 170, 24)))], parent=timer)
        fill = place(effect + " Timer Fill", [("Script:FenraUI.AtlasSprite", dict({
            "atlas": ref(atlas), "spriteName": "HudBar", "type": 3, "fillDirection": 0, "fillAmount": 0, "pivot": 6,
            "depth": 2, "color": colour(*tint)}, **anchors(root, 0, 0, left + 4, EDGE + 4, 162, 16)))], parent=timer)
        place(effect + " Timer Caption", [
            outlined_label(font, 170, CAPTION_SIZE + 6, fontSize=CAPTION_SIZE, alignment=1, pivot=6,
                           **anchors(root, 0, 0, left, EDGE + 30, 170, CAPTION_SIZE + 6)),
            ("Script:LocalizedLabel", {"key": key})], parent=timer)
        bar = level.scene.attach(timer, [("Script:FenraUI.ProgressBar", {"foreground": ref(fill["components"][0])})])[0]
        level.scene.attach(timer, [("Script:EffectTimerIndicator", {
            "effectName": effect, "progressBar": ref(bar), "fadeTarget": ref(timer["gameObject"])})])


def add_distance_markers(level):
    """The markers of a run's notable distances (the best one, the leaderboard's): a post set on the terrain at the
    distance, the popup above it naming the distance; the post's prefab waits switched off for the pool."""
    scene = level.scene
    post = scene.game_object("Distance Marker", [
        ("Script:TerrainSnap", {"mode": 1, "snapEveryFrame": 1, "keepZ": 1, "heightOffset": -0.1})], active=False)
    scene.game_object("Distance Marker Post", [level.sprite("perch-post", 2, (1, 0.85, 0.4, 1))],
                      parent=post["transform"])
    scene.game_object("Distance Markers", [("Script:DistanceMarkers", {"markerPrefab": ref(post["gameObject"])})])
