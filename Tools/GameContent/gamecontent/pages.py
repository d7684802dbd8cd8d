"""The pages of a run's pauses and end (Game/UI): the pause pages, the crash page with its comments and its second
chance, the results, the goal review; the dialog box and the popup pages with the first run's hints; and the
services the run's end reports to (the leaderboards and the achievements)."""
from .document import UI_LAYER, colour, ref, vec
from .features import components_of
from .gamestates import GameState
from .menus import MenuWriter
from .ui import LABEL_DEPTH, PAGE_FADE, TEXT_SIZE, add_faded_page, page_label, state_button

# The states a run pauses in with a page of their own (a game mode's pause, the zen pause); the plain pause's page
# is the paged menu's, in its compact layout (menus.py).
PAUSING_STATES = [("Mode Paused", GameState.ModePaused), ("Zen Paused", GameState.ZenPaused)]

# The crash comments: the crash panel shows one of an event's texts, drawn at random (the board names the event).
CRASH_QUIPS = [("Crash", ["Crashed", "Quip Snow Taste", "Quip Gravity", "Quip Style"])]

# The first run's hints, shown on the guided run's popup pages: at its start and when the rider falls out of
# it. Timed popups, so that they never hold the ride up; at the foot of the screen, the tail down, clear of the
# run's goal panel at the top, which shows as the run starts.
HINT_SECONDS = 5


def hint(title_key, body_key):
    return {"titleKey": title_key, "bodyKey": body_key, "kind": 2, "autoCloseSeconds": HINT_SECONDS,
            "anchorMode": 0, "screenAnchor": 7, "tailSide": 3, "tailOffset": 90, "maxWidth": 560,
            "followTarget": 1, "roundToPixels": 1, "fadeAtViewEdge": 0, "minDisplayTime": 0.5, "playSounds": 1}


FIRST_RUN_START_HINT = hint("Hint Jump", "Hint Jump Body")
FIRST_RUN_FALL_HINT = hint("Hint Landing", "Hint Landing Body")

NOT_PLACED = {
    "AchievementGoal": "no platform achievement is defined for the local Game Center stand-in",
    "AnalyticsOnceTrigger": "sends a once-per-installation event from a trigger object no scene holds",
    "EventParameterBuilder": "a library helper of the analytics events, not a scene object",
    "CustomGoal": "the base of the custom goal kinds",
    "GoalDoubleTrickToStat": "a goal kind of the goal sets, not used by the three goal levels here",
    "GoalDoubleTrickToStatB": "a goal kind of the goal sets, not used by the three goal levels here",
    "ModeStatGoal": "a goal kind of the game modes' levels, not used by the modes here",
    "SetIndexGoal": "a goal kind of the goal sets, not used by the three goal levels here",
    "StatSnapshotGoal": "a goal kind of the goal sets, not used by the three goal levels here",
    "UnlockAGoal": "a goal kind of the goal sets, not used by the three goal levels here",
    "UnlockBGoal": "a goal kind of the goal sets, not used by the three goal levels here",
    "ModeKindTwoHook": "a hook of the wingsuit mode's menu entry, which the menus do not build here",
    "NoSaveModeMarker": "a marker of the demonstration builds, which save nothing; this build saves",
    "SaveSuspendMarker": "a marker of the demonstration builds, which save nothing; this build saves",
    "ScreenTransitionAnchor": "an anchor of the paged menu's screen transitions, which the menus do not build here",
    "PluginEventFacade": "the native plug-ins' event calls, a class-wide facade without a scene object",
    "NativeMessageReceiver": "receives the device's native messages, which the Linux host does not send",
}


def label(scene, font, name, parent, y, text="", size=(600, 50), tint=(1, 1, 1), pivot=4, outlined=True):
    """A plain label of a page (its text set by code, or fixed), outlined so that it reads over the snow."""
    outline = {"effect": 2, "effectColor": colour(0.1, 0.14, 0.3), "effectDistance": {"x": 2, "y": 2}} if outlined else {}
    return scene.game_object(name, [("Script:FenraUI.Label", {
        "font": ref(font["components"][0]), "text": text, "width": size[0], "height": size[1], "pivot": pivot,
        "alignment": 2, "color": colour(*tint), "fontSize": TEXT_SIZE, "depth": LABEL_DEPTH, **outline})],
        position=(0, y, 0),
        parent=parent["transform"], layer=UI_LAYER)


def click_button(scene, font, name, parent, y, key, size=(400, 90)):
    """A labelled kit button; `on_click` names what its click calls."""
    return page_label(scene, font, name, parent, y, key, size=size, tint=(1, 0.96, 0.82), components=[
        ("Script:FenraUI.HitBox", {"size": vec(size[0], size[1], 1)}), ("Script:FenraUI.Button", {})])


def set_fields(scene, component, fields):
    """Sets fields of a component written before the objects they name."""
    next(o for o in scene.objects if o["id"] == component)["fields"].update(fields)


def on_click(scene, button, target, method):
    """The button (the ids of an object whose last component is its kit button) calls the behaviour's method."""
    set_fields(scene, button["components"][-1], {"onClick": [{"target": ref(target), "methodName": method}]})


def page_entry(scene, root, name, state, target):
    """The state's page entry on an object of its own, showing and hiding the target through its panel."""
    page = scene.next_id
    return scene.game_object(name, [
        ("Script:PagePanel", {"useDefaultDuration": 0, "duration": PAGE_FADE, "target": ref(target)}),
        ("Script:StatePage", {"stateId": state, "panel": ref(page + 2)})], parent=root["transform"], layer=UI_LAYER)


# The restart dialog's texts (the mode's title leads them): its question and confirm button asked from the paged
# menu and from a pause, then its cancel button.
RESTART_DIALOG_KEYS = {"pagedTextKey": "Mode Restart Question", "pagedSecondKey": "Mode Restart",
                       "otherTextKey": "Mode Restart Question", "otherSecondKey": "Mode Restart",
                       "lastKey": "Mode Restart Cancel"}
# A restart button's mode kind that asks the restart of the mode in progress.
MODE_IN_PROGRESS = -1


def add_pause_pages(scene, root, font, atlas):
    """Each pausing state's page: its title, its resume button and its menu button, which ends the run (through
    the goal review when the run completed goals) and goes back to the main menu; a game mode's pause also ends the
    mode in progress, the run going on without it once resumed, or restarts it once its dialog is confirmed."""
    modes = components_of(scene, "GameModeList")[0]
    set_fields(scene, modes, RESTART_DIALOG_KEYS)
    for name, state in PAUSING_STATES:
        paused = add_faded_page(scene, root, name + " Page", state)
        page_label(scene, font, name + " Title", paused, 200, "Paused", size=(900, 120))
        if state == GameState.ModePaused:
            end = click_button(scene, font, name + " End Mode Button", paused, 80, "End Mode", size=(400, 100))
            on_click(scene, end, modes, "FinishInProgress")
            button_backing(scene, end, atlas, (400, 100))
            # The hit box's click message reaches the restart behaviour.
            restart = page_label(scene, font, name + " Restart Mode Button", paused, -40, "Restart Mode",
                                 size=(400, 100), tint=(1, 0.96, 0.82), components=[
                                     ("Script:FenraUI.HitBox", {"size": vec(400, 100, 1)}),
                                     ("Script:ModeRunButton", {"modeParameter": MODE_IN_PROGRESS})])
            button_backing(scene, restart, atlas, (400, 100))
        resume_y = -160 if state == GameState.ModePaused else -100
        resume = state_button(scene, font, name + " Resume Button", paused, resume_y, "Resume", state,
                              GameState.Playing)
        button_backing(scene, resume, atlas, (400, 100))
        menu = page_label(scene, font, name + " Menu Button", paused, -280 if state == GameState.ModePaused else -220,
                          "Main Menu", size=(400, 100),
                          tint=(1, 0.96, 0.82), components=[("Script:FenraUI.HitBox", {"size": vec(400, 100, 1)}),
                                                            ("Script:ReplayButton", {"state": state})])
        button_backing(scene, menu, atlas, (400, 100))


def button_backing(scene, button, atlas, size):
    """The atlas's button picture behind a button's label, so that it reads over the snow and the sky."""
    scene.game_object("Backing", [("Script:FenraUI.AtlasSprite", {
        "atlas": ref(atlas), "spriteName": "Button", "type": 1, "width": size[0], "height": size[1], "pivot": 4,
        "depth": -1, "color": colour(0.12, 0.16, 0.3, 0.9)})], parent=button["transform"], layer=UI_LAYER)


def add_crash_page(scene, root, font, atlas):
    """The crash page (state Crashed): the crash comment, then the game-over controls, which end the run when pressed,
    or the second chance of an owned revive: its title and icon, the revives owned and left after it, and its button,
    counted down by its title's fading."""
    crash = scene.game_object("Crash Panel", [("Script:FenraUI.Panel", {"depth": 6})], parent=root["transform"],
                              layer=UI_LAYER, active=False)
    quip = label(scene, font, "Crash Comment", crash, 200, size=(900, 60))
    game_over = scene.game_object("Game Over", [
        ("Script:FenraUI.Panel", {"depth": 6}),
        ("Script:FenraUI.Label", {"font": ref(font["components"][0]), "text": "", "width": 600, "height": 60,
                                  "pivot": 4, "alignment": 2, "color": colour(1, 0.96, 0.82), "fontSize": TEXT_SIZE}),
        ("Script:LocalizedLabel", {"key": "Continue"}),
        ("Script:FenraUI.HitBox", {"size": vec(600, 60, 1)}),
        ("Script:StateChangeButton", {"requiredState": GameState.Crashed, "targetState": GameState.GoalReview})],
        parent=crash["transform"], layer=UI_LAYER)
    # Once the crash routine shows it (hidden until then), a new press anywhere (a click, a touch, the controller's
    # A) ends the run as its button does.
    scene.fields_of(game_over["gameObject"])["m_IsActive"] = False
    scene.attach(game_over, [("Script:PressAnywhereTrigger", {
        "active": 1, "onPressDown": 1, "actions": [{"target": ref(game_over["components"][4]), "methodName": "OnClick"}]})])
    counter = scene.game_object("Crash Counter", [], parent=crash["transform"], layer=UI_LAYER)
    # The offer shows at once (the crash's slow motion would hold a fade); its press button times the wait
    # before the countdown, its accept button the wait before the rider rides on.
    offer = scene.game_object("Second Chance", [("Script:FenraUI.Panel", {"depth": 7})],
                              parent=crash["transform"], layer=UI_LAYER)
    title = label(scene, font, "Second Chance Title", offer, 90, size=(900, 70), tint=(1, 0.96, 0.82))
    page_label(scene, font, "Second Chance Owned Caption", offer, 30, "Offer Owned", size=(500, 40))
    owned = label(scene, font, "Second Chance Owned", offer, -10, size=(200, 40))
    page_label(scene, font, "Second Chance Left Caption", offer, -50, "Offer Left", size=(500, 40))
    left = label(scene, font, "Second Chance Left", offer, -90, size=(200, 40))
    # The revive's icon (the crash panel names the ground's or the gap's).
    icon = scene.game_object("Second Chance Icon", [("Script:FenraUI.AtlasSprite", {
        "atlas": ref(atlas), "spriteName": "ReviveGround", "width": 128, "height": 128, "pivot": 4,
        "color": colour(1, 1, 1), "depth": 2})], position=(-330, -30, 0), parent=offer["transform"], layer=UI_LAYER)
    accept = click_button(scene, font, "Second Chance Button", offer, -170, "Offer Accept")
    button_backing(scene, accept, atlas, (400, 90))
    offer_tweens = scene.game_object("Second Chance Tweens", [
        ("Script:UITweenButton", {"name": "Show", "duration": 0.3}),
        ("Script:UITweenButton", {"name": "Press", "duration": 0.1, "delay": 0.4}),
        ("Script:UITweenButton", {"name": "Hide", "duration": 0.3}),
        ("Script:UITweenButton", {"name": "Accept", "duration": 0.3})], parent=crash["transform"], layer=UI_LAYER)
    tween_set = scene.game_object("Second Chance Set", [("Script:UITweenButtonSet", {
        "buttons": [ref(c) for c in offer_tweens["components"][1:]]})], parent=crash["transform"], layer=UI_LAYER)
    # The crash comment fades in as the crash screen starts.
    comment_fade = scene.game_object("Crash Comment Fade", [
        ("Script:UITweenButton", {"name": "Show", "duration": 0.4, "target": ref(quip["gameObject"])})],
        parent=crash["transform"], layer=UI_LAYER)
    comment_set = scene.attach(comment_fade, [("Script:UITweenButtonSet", {
        "buttons": [ref(comment_fade["components"][0])]})])[0]
    # The page's entry: its panel blurs the game behind the second chance's offer.
    entry = page_entry(scene, root, "Crash Page", GameState.Crashed, crash["gameObject"])
    behaviour = scene.game_object("Crash Panel Behaviour", [("Script:CrashPanel", {
        "pageEntry": ref(entry["components"][1]), "crashTweens": ref(comment_set),
        "offerColliders": [ref(accept["components"][2])],
        "quips": [{"eventName": event, "textKeys": keys} for event, keys in CRASH_QUIPS],
        "gameOverObject": ref(game_over["gameObject"]), "quipLabel": ref(quip["components"][0]),
        "counterObject": ref(counter["gameObject"]), "offerObject": ref(offer["gameObject"]),
        "offerTitleLabel": ref(title["components"][0]), "offerCountLabel": ref(owned["components"][0]),
        "offerRemainingLabel": ref(left["components"][0]), "offerIcon": ref(icon["components"][0]),
        "offerTweens": ref(tween_set["components"][0]),
        "groundOfferTitleKey": "Offer Ground", "gapOfferTitleKey": "Offer Gap",
        "countdownWidgets": [ref(title["components"][0])]})], parent=crash["transform"], layer=UI_LAYER)
    on_click(scene, accept, behaviour["components"][0], "AcceptOffer")


def add_results_page(scene, root, font, atlas):
    """The results page (state RunOver), on its panel: the new best, the rider's icon (with the next rider's button once
    that rider is reached), the run's score, distance and coins laid out by the results' grid, the replay button, and
    the store's button with its badge of new articles."""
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
    scene.game_object("Results Backing", [("Script:FenraUI.AtlasSprite", {
        "atlas": ref(atlas), "spriteName": "Panel", "type": 1, "fillCenter": 1, "width": 900, "height": 560,
        "pivot": 4, "color": colour(1, 1, 1, 0.92), "depth": 0})], position=(0, 20, 0), parent=tweens["transform"],
        layer=UI_LAYER)
    # The new best, shown over the score by the run's statistics when the run beat the best total (else hidden).
    new_best = page_label(scene, font, "New Best", tweens, 240, "New Best", size=(700, 70), tint=(1, 0.86, 0.36))
    scene.fields_of(new_best["gameObject"])["m_IsActive"] = False
    scene.fields_of(new_best["components"][0]).update(
        {"effect": 2, "effectColor": colour(0.1, 0.14, 0.3), "effectDistance": {"x": 2, "y": 2}, "fontSize": 48})
    icon = scene.game_object("Results Rider", [("Script:FenraUI.AtlasSprite", {
        "atlas": ref(atlas), "spriteName": "rider", "width": 64, "height": 128, "pivot": 4, "color": colour(1, 1, 1),
        "depth": 2})], position=(-340, 110, 0), parent=tweens["transform"], layer=UI_LAYER)
    next_rider = click_button(scene, font, "Results Next Rider", tweens, 20, "Characters", size=(200, 50))
    scene.fields_of(next_rider["transform"])["m_LocalPosition"] = vec(-340, 20, 0)
    scene.attach(next_rider, [("Script:StateChangeButton", {"requiredState": GameState.RunOver,
                                                            "targetState": GameState.Characters})])
    button_backing(scene, next_rider, atlas, (200, 50))
    grid = scene.game_object("Results Grid", [("Script:FenraUI.Grid", {"arrangement": 1, "cellWidth": 560,
                                                                       "cellHeight": 64})],
                             position=(20, 170, 0), parent=tweens["transform"], layer=UI_LAYER)
    result_line = label(scene, font, "Result Line", grid, 0, size=(560, 60))
    distance_text = scene.asset("RunDistanceText", "Run Distance Text", {"unitKey": "Distance Unit"})
    distance = label(scene, font, "Run Distance", grid, -64, size=(560, 60))
    scene.attach(distance, [("Script:ProvidedLabel", {"label": ref(distance["components"][0]),
                                                      "provider": ref(distance_text)})])
    coins_text = scene.asset("CoinCountText", "Run Coins Text", {"formatKey": "Run Coins", "ofTheRun": 1})
    coins = label(scene, font, "Run Coins", grid, -128, size=(560, 60), tint=(1, 0.86, 0.36))
    coins_label = scene.attach(coins, [("Script:ProvidedLabel", {"label": ref(coins["components"][0]),
                                                                  "provider": ref(coins_text)})])[0]
    # The replay button, under the screen's centre (a tap there replays).
    replay = page_label(scene, font, "Replay Button", tweens, -20, "Replay", size=(400, 90), tint=(1, 0.96, 0.82),
                        components=[("Script:FenraUI.HitBox", {"size": vec(400, 90, 1)}),
                                    ("Script:ReplayButton", {"state": GameState.RunOver})])
    button_backing(scene, replay, atlas, (400, 90))
    store = state_button(scene, font, "Results Store Button", tweens, -140, "Store", GameState.RunOver, GameState.Store)
    scene.fields_of(store["components"][0]).update({"height": 80})
    button_backing(scene, store, atlas, (400, 80))
    badge = scene.game_object("Results New Articles", [("Script:FenraUI.AtlasSprite", {
        "atlas": ref(atlas), "spriteName": "Coin", "width": 48, "height": 48, "pivot": 4, "color": colour(1, 1, 1),
        "depth": 6})], position=(190, 30, 0), parent=store["transform"], layer=UI_LAYER)
    badge_count = label(scene, font, "Results New Articles Count", badge, 0, size=(48, 40), tint=(0.1, 0.14, 0.3),
                        outlined=False)
    scene.fields_of(badge_count["components"][0]).update({"fontSize": 24, "depth": 7})
    service = scene.game_object("Results Service", [("Script:FenraUI.AtlasSprite", {
        "atlas": ref(atlas), "spriteName": "ServiceOn", "width": 64, "height": 64, "pivot": 4,
        "color": colour(1, 1, 1), "depth": 2})], position=(340, -140, 0), parent=tweens["transform"],
        layer=UI_LAYER)
    add_cloud_note(scene, font, tweens)
    indicator = scene.next_id + 2
    scene.game_object("Results", [("Script:UIToggleObject", {"target": ref(new_best["gameObject"])}),
                                  ("Script:RunResultsPanel", {
        "tweens": ref(tweens["components"][2]), "characterIcon": ref(icon["components"][0]),
        "nextCharacterCollider": ref(next_rider["components"][2]), "resultLabel": ref(result_line["components"][0]),
        "resultTitleKey": "Score", "invokeTarget": ref(coins_label), "resultGrid": ref(grid["components"][0]),
        "serviceObject": ref(service["gameObject"]), "newItemsBadge": ref(badge["gameObject"]),
        "newItemsLabel": ref(badge_count["components"][0])})],
        parent=results["transform"], layer=UI_LAYER)
    page_entry(scene, root, "Results Page", GameState.RunOver, results["gameObject"])
    return indicator


# The preference of the cloud saves (1 while they are on), which the results' note follows.
CLOUD_SAVES_KEY = "CloudSaveEnabled"


def add_cloud_note(scene, font, parent):
    """The note at the foot of the results of where the run's progress is kept: in the cloud while the cloud saves
    are on, else on the device; each hidden until the stored preference picks it."""
    on = page_label(scene, font, "Results Cloud On", parent, -225, "Results Saved Cloud", size=(700, 40))
    off = page_label(scene, font, "Results Cloud Off", parent, -225, "Results Saved Device", size=(700, 40))
    for note in (on, off):
        scene.fields_of(note["gameObject"])["m_IsActive"] = False
        scene.fields_of(note["components"][0]).update({"fontSize": 24, "color": colour(0.78, 0.84, 0.95)})
    scene.game_object("Results Cloud Note", [("Script:PrefsToggleGroup", {
        "prefKey": CLOUD_SAVES_KEY, "objectsWhenSet": [ref(off["gameObject"])],
        "objectsWhenUnset": [ref(on["gameObject"])]})], parent=parent["transform"], layer=UI_LAYER)


# The goal review's named sequences (played by the review through its page entry): the object each fades in,
# or out, and its length.
REVIEW_SEQUENCES = [("LevelUp", "Goal Review Level Up", True, 0.6), ("CharacterUnlock", "Unlock Card", True, 0.4),
                    ("CharacterClose", "Unlock Card", False, 0.3), ("FeatureUnlock", "Feature Card", True, 0.4),
                    ("FeatureClose", "Feature Card", False, 0.3), ("NextLevel", "Next Unlock", True, 0.4),
                    ("AllLevelsDone", "No Next Unlock", True, 0.4)]
TICK_SECONDS = 0.35


def fade(scene, name, target, shown, seconds):
    """A tween button of the name fading the target's panel in (or out, through its layout page)."""
    if shown:
        return ("Script:UITweenButton", {"name": name, "duration": seconds, "target": ref(target["gameObject"])})
    return ("Script:UITweenButton", {"name": name, "duration": seconds, "layoutPages": [{
        "enabled": 1, "channels": 4, "easeKind": 1, "windowEnd": 1, "itemDuration": 1,
        "alphaRange": {"min": 1, "max": 0}, "alphaTargets": [ref(target["components"][0])]}]})


def ticked(scene, atlas, name, parent, position, size, components=()):
    """A goal row or pip: its backing and components, and the medal its "Tick" button fades in. The ids written."""
    medal_id = scene.next_id + 5 + len(components)
    item = scene.game_object(name, [("Script:FenraUI.AtlasSprite", {
        "atlas": ref(atlas), "spriteName": "MenuButton", "type": 1, "fillCenter": 1, "width": size[0],
        "height": size[1], "pivot": 4, "color": colour(0.36, 0.55, 0.86), "depth": 2})] + list(components) + [
        ("Script:UITweenButton", {"name": "Tick", "duration": TICK_SECONDS, "target": ref(medal_id)})],
        position=position + (0,), parent=parent["transform"], layer=UI_LAYER)
    tick = item["components"][-1]
    item["set"] = scene.attach(item, [("Script:UITweenButtonSet", {"buttons": [ref(tick)]})])[0]
    medal = scene.game_object(name + " Medal", [("Script:FenraUI.AtlasSprite", {
        "atlas": ref(atlas), "spriteName": "Coin", "width": 40, "height": 40, "pivot": 4, "color": colour(1, 1, 1, 0),
        "depth": 4})], position=(size[0] / 2 - 34, 0, 0), parent=item["transform"], layer=UI_LAYER)
    assert medal["gameObject"] == medal_id
    return item


def add_goal_review_page(scene, root, font, atlas):
    """The goal review page (state GoalReview): its panel, shown through the page's panel fade, holds the goal level's rows
    and pips (each ticked off with a medal as its goal is revealed), the level-up title, the cards of the rider and
    the store articles that the new level unlocks, the teaser of the next rider, and the continue button (a kit
    button over its hit box), whose click the review waits for before each card, and before it starts the next
    run or ends the run (state RunOver)."""
    panel = scene.game_object("Goal Review Panel", [("Script:FenraUI.Panel", {"depth": 6, "alpha": 0})],
                              parent=root["transform"], layer=UI_LAYER, active=False)
    backing = scene.game_object("Goal Review Backing", [("Script:FenraUI.AtlasSprite", {
        "atlas": ref(atlas), "spriteName": "Panel", "type": 1, "fillCenter": 1, "width": 1000, "height": 620,
        "pivot": 4, "color": colour(1, 1, 1, 0.92), "depth": 0})], position=(0, -5, 0), parent=panel["transform"],
        layer=UI_LAYER)
    del backing
    page_label(scene, font, "Goal Review Title", panel, 255, "Goal Review", size=(600, 60), tint=(1, 0.96, 0.82))
    rows = scene.game_object("Goal Review Rows", [("Script:FenraUI.Grid", {"arrangement": 1, "cellWidth": 800,
                                                                           "cellHeight": 72})],
                             position=(0, 180, 0), parent=panel["transform"], layer=UI_LAYER)
    for index in range(3):
        text = scene.next_id + 12
        # The row's named sub-elements, which the goal list writes as it fills the row: its done mark and its offset.
        row = ticked(scene, atlas, "Goal Review Row %d" % index, rows, (0, -72 * index), (780, 64), [
            ("Script:NamedEntryList", {"entries": [{"name": name, "floatValue": 0, "vectorValue": vec(0, 0, 0)}
                                                   for name in ("Done", "Offset")]}),
            ("Script:UIListRow", {"label": ref(text), "background": ref(scene.next_id + 2),
                                  "entries": ref(scene.next_id + 3), "normalColor": colour(0.36, 0.55, 0.86),
                                  "highlightColor": colour(0.3, 0.7, 0.4)})])
        written = label(scene, font, "Goal Review Row %d Text" % index, row, 0, size=(640, 50))
        assert written["components"][0] == text, (written, text)
    pips = scene.game_object("Goal Review Pips", [], position=(0, -40, 0), parent=panel["transform"], layer=UI_LAYER)
    markers = []
    for index, x in enumerate((-70, 0, 70)):
        pip = ticked(scene, atlas, "Goal Review Pip %d" % index, pips, (x, 0), (60, 60))
        markers.append({"gameObject": ref(pip["gameObject"]), "transform": ref(pip["transform"]),
                        "widget": ref(pip["components"][0])})
    all_done = page_label(scene, font, "Goal Review All Levels", panel, 60, "Goals Finished", size=(800, 50))
    scene.fields_of(all_done["gameObject"])["m_IsActive"] = False
    # The list's own object stays active, so that it readies its rows at the start, before the review refreshes
    # them.
    goal_list = scene.game_object("Goal Review List", [("Script:GoalListPanel", {
        "itemList": {"namePrefix": "Goal", "container": ref(rows["transform"]), "grid": ref(rows["components"][0]),
                     "emptyIndicator": ref(all_done["gameObject"])},
        "levelMarkers": markers, "showCompletedAsDone": 0}),
        ("Script:GoalSetFinishedToggle", {"finishedObject": ref(all_done["gameObject"]),
                                          "openObject": ref(pips["gameObject"])})],
        parent=root["transform"], layer=UI_LAYER)

    # The level-up title, the teasers and the two cards: each faded in by its sequence.
    def faded(name, y, size=(0, 0), active=True, depth=7):
        ids = scene.game_object(name, [("Script:FenraUI.Panel", {"depth": depth, "alpha": 0})],
                                position=(0, y, 0), parent=panel["transform"], layer=UI_LAYER, active=active)
        if size[0]:
            scene.game_object(name + " Backing", [("Script:FenraUI.AtlasSprite", {
                "atlas": ref(atlas), "spriteName": "Panel", "type": 1, "fillCenter": 1, "width": size[0],
                "height": size[1], "pivot": 4, "color": colour(1, 1, 1), "depth": 0})], parent=ids["transform"],
                layer=UI_LAYER)
        return ids
    shown = {}
    shown["Goal Review Level Up"] = faded("Goal Review Level Up", -100)
    page_label(scene, font, "Goal Review Level Up Text", shown["Goal Review Level Up"], 0, "Level Up",
               size=(800, 60), tint=(1, 0.86, 0.36))
    shown["Next Unlock"] = faded("Next Unlock", -150)
    next_icon = scene.game_object("Next Unlock Icon", [("Script:FenraUI.AtlasSprite", {
        "atlas": ref(atlas), "spriteName": "Coin", "width": 40, "height": 40, "pivot": 4, "color": colour(1, 1, 1)})],
        position=(-330, 0, 0), parent=shown["Next Unlock"]["transform"], layer=UI_LAYER)
    next_label = label(scene, font, "Next Unlock Text", shown["Next Unlock"], 0, size=(620, 44))
    shown["No Next Unlock"] = faded("No Next Unlock", -150)
    page_label(scene, font, "No Next Unlock Text", shown["No Next Unlock"], 0, "All Riders", size=(800, 44))

    def card(name, title_key):
        ids = faded(name, 40, size=(700, 300), active=False, depth=8)
        title = page_label(scene, font, name + " Title", ids, 100, title_key, size=(640, 56), tint=(1, 0.86, 0.36))
        icon = scene.game_object(name + " Icon", [("Script:FenraUI.AtlasSprite", {
            "atlas": ref(atlas), "spriteName": "Coin", "width": 64, "height": 64, "pivot": 4,
            "color": colour(1, 1, 1), "depth": 2})], position=(0, 30, 0), parent=ids["transform"], layer=UI_LAYER)
        name_label = label(scene, font, name + " Name", ids, -30, size=(640, 50), tint=(1, 0.96, 0.82))
        about = label(scene, font, name + " About", ids, -90, size=(640, 44))
        return ids, title, icon, name_label, about
    unlock, unlock_title, unlock_icon, unlock_name, unlock_about = card("Unlock Card", "New Rider")
    feature, feature_title, feature_icon, feature_name, feature_about = card("Feature Card", "New Article")
    shown["Unlock Card"], shown["Feature Card"] = unlock, feature

    continue_button = click_button(scene, font, "Goal Review Continue", panel, -200, "Continue", size=(600, 60))
    button_backing(scene, continue_button, atlas, (600, 60))
    sequence_owner = scene.game_object("Goal Review Sequences", [
        fade(scene, name, shown[target], appear, seconds) for name, target, appear, seconds in REVIEW_SEQUENCES],
        parent=panel["transform"], layer=UI_LAYER)
    # The review's teasers and level-up title show as the page wakes, each at the alpha its sequence left it.
    scene.attach(panel, [("Script:ObjectActivator", {"objects": [
        ref(shown[n]["gameObject"]) for n in ("Goal Review Level Up", "Next Unlock", "No Next Unlock")]})])
    page = scene.next_id
    entry = page_entry(scene, root, "Goal Review Page", GameState.GoalReview, panel["gameObject"])
    set_fields(scene, entry["components"][1], {"sequences": [
        {"name": name, "buttons": [ref(button)]}
        for (name, _, _, _), button in zip(REVIEW_SEQUENCES, sequence_owner["components"])]})
    review = scene.game_object("Goal Review", [("Script:GoalReviewPage", {
        "goalListView": ref(goal_list["components"][0]),
        "unlockCard": {"root": ref(unlock["gameObject"]), "icon": ref(unlock_icon["components"][0]),
                       "nameLabel": ref(unlock_name["components"][0])},
        "unlockDescriptionLabel": ref(unlock_about["components"][0]), "unlockTitleLabel": ref(unlock_title["components"][0]),
        "nextUnlockView": {"icon": ref(next_icon["components"][0]), "label": ref(next_label["components"][0])},
        "nextUnlockShown": ref(shown["Next Unlock"]["gameObject"]),
        "noNextUnlockShown": ref(shown["No Next Unlock"]["gameObject"]),
        "featureCard": ref(feature["gameObject"]), "featureIcon": ref(feature_icon["components"][0]),
        "featureTitleLabel": ref(feature_name["components"][0]),
        "featureDescriptionLabel": ref(feature_about["components"][0]),
        "continueButton": {"gameObject": ref(continue_button["gameObject"]),
                           "button": ref(continue_button["components"][-1])},
        "pageEntry": ref(page + 3), "unlockTitleKey": "New Rider", "unlockTitleKeyAlt": "New Rider",
        "oneLevelLeftKey": "One Level Left", "levelsLeftFormatKey": "Levels Left"})],
        parent=panel["transform"], layer=UI_LAYER)
    del feature_title
    on_click(scene, continue_button, review["components"][0], "OnContinue")


def add_popups(scene, root, font, atlas):
    """The popup manager over its layer's panel, with the page prefab it pools: a speech bubble of the atlas's
    panel with its title, body and tail."""
    layer = scene.game_object("Popups", [("Script:FenraUI.Panel", {"depth": 8, "alpha": 0}),
                                         ("Script:PopupManager", {"prewarmCount": 2})],
                              parent=root["transform"], layer=UI_LAYER)
    prefab = scene.game_object("Popup Page", [("Script:PopupPage", {})], parent=layer["transform"], layer=UI_LAYER,
                               active=False)

    def sprite(name, width, height, depth):
        return scene.game_object(name, [("Script:FenraUI.AtlasSprite", {
            "atlas": ref(atlas), "spriteName": "Panel", "type": 1, "width": width, "height": height, "pivot": 4,
            "depth": depth, "color": colour(0.12, 0.16, 0.3)})], parent=prefab["transform"], layer=UI_LAYER)
    background = sprite("Popup Background", 300, 120, 0)
    tail = sprite("Popup Tail", 24, 24, 0)
    # The layout places the title by its top left corner under the box's, and the body under the title.
    title = label(scene, font, "Popup Title", prefab, 0, size=(300, 40), tint=(1, 0.96, 0.82), pivot=0)
    # The page draws the body at half the title's opacity: without the dark outline, which would swallow its
    # small glyphs on the dark panel.
    body = label(scene, font, "Popup Body", prefab, 0, size=(300, 40), outlined=False)
    icon = scene.game_object("Popup Icon", [("Script:FenraUI.AtlasSprite", {
        "atlas": ref(atlas), "spriteName": "Coin", "width": 40, "height": 40, "pivot": 4})],
        parent=prefab["transform"], layer=UI_LAYER, active=False)
    button = scene.game_object("Popup Button", [], parent=prefab["transform"], layer=UI_LAYER, active=False)
    set_fields(scene, prefab["components"][0], {
        "root": ref(prefab["gameObject"]), "background": ref(background["components"][0]),
        "title": ref(title["components"][0]), "tail": ref(tail["components"][0]), "body": ref(body["components"][0]),
        "icon": ref(icon["components"][0]), "iconTransform": ref(icon["transform"]),
        "button": ref(button["gameObject"])})
    set_fields(scene, layer["components"][1], {"prefab": ref(prefab["gameObject"]), "parent": ref(layer["gameObject"])})


def add_services(scene):
    """The launcher's quick actions and the presenter of the native alerts in the dialog box (the leaderboards
    and the achievements are the bootstrap scene's services)."""
    # The launcher's two quick actions (a run, a zen run): installed once, and a pending one starts its run.
    scene.game_object("Quick Actions", [("Script:QuickActionHandler", {})])
    # A saved photo's confirmation and the sharing's alerts, told in the dialog box.
    scene.game_object("Native Alerts", [("Script:NativeAlertPresenter", {})])


def add_pages(level):
    """The pause, crash, results and goal review pages, the dialog box, the popups and the services."""
    scene, root, font, atlas = level.scene, level.root, level.font, level.atlas
    add_pause_pages(scene, root, font, atlas)
    add_crash_page(scene, root, font, atlas)
    indicator = add_results_page(scene, root, font, atlas)
    # The HUD names the results' new-best indicator, so it reads after it.
    hud = next(o for o in scene.objects if o["class"] == "ScriptBehaviour" and
               o["fields"]["m_Script"]["pathID"] == scene.scripts.id_of("GameHUD"))
    hud["fields"]["newBestIndicator"] = ref(indicator)
    MenuWriter(level).read_last(hud["id"])
    add_goal_review_page(scene, root, font, atlas)
    add_popups(scene, root, font, atlas)
    add_services(scene)
