"""The time tints (Game/UI): interface widgets whose colour turns with the time of day, blended in while the
lighting's time lies inside a window: the HUD clock's face takes a night blue through the late evening."""
from .document import colour, ref

# The clock face's window, in the lighting's time of day (0..100 a day), and its fade in seconds.
NIGHT_WINDOW = {"windowStart": 80, "windowEnd": 100, "fadeDuration": 2.0}
# The face's colours: inside the window (A) and outside it (B).
NIGHT_FACE = (0.55, 0.62, 0.95)
DAY_FACE = (1, 1, 1)
# The driver wakes before every other script of the scene: it clears the windows' registrations of an earlier
# scene before the items awake and register anew.
DRIVER_EXECUTION_ORDER = -100


def add_time_tints(level):
    """The night window with its colours, the driver stepping it, and the clock face's tint (written after the
    scene, so that the objects before keep their ids; the assets before the behaviours naming them)."""
    scene = level.scene
    scene.scripts.set_execution_order("TimeTintDriver", DRIVER_EXECUTION_ORDER)
    window = scene.asset("TimeWindowTint", "Night Window", NIGHT_WINDOW)
    colours = scene.asset("TintColourPair", "Clock Face Night And Day", {"colourA": colour(*NIGHT_FACE),
                                                                         "colourB": colour(*DAY_FACE)})
    scene.game_object("Time Tints", [("Script:TimeTintDriver", {"windows": [ref(window)]})])
    scene.attach("Clock Face", [("Script:TimeTintItem", {"window": ref(window), "colours": ref(colours),
                                                          "keepAlpha": 1})])
