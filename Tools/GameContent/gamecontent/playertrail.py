"""The rider's trail (Game/Presentation): a trail renderer on the player whose width grows while the rider flips
high above the ground or glides in the wingsuit, and which switches itself off while it is too thin to see."""
from .creatures import fading
from .document import SPRITE_SHADER, colour, linear_curve, ref

# The trail's width over its length (times the width the rider's height and speed give), how long a point of it
# lives (seconds), and its colour, fading out along it.
TRAIL_WIDTH = (0.5, 0.2)
TRAIL_TIME = 0.6
TRAIL_TINT = (1, 1, 1)
# Behind the rider's parts (drawn from 4 up).
TRAIL_ORDER = 3


def add_player_trail(level):
    scene = level.scene
    material = scene.add("Material", {"m_Name": "Player Trail", "m_Shader": ref(SPRITE_SHADER, level.resources),
                                      "m_SavedProperties": {"m_Colors": [{"first": "_Color", "second": colour(1, 1, 1)}]}})
    scene.game_object("Player Trail", [
        ("TrailRenderer", {"m_Enabled": False, "m_Materials": [ref(material)], "m_SortingOrder": TRAIL_ORDER,
                           "m_Time": TRAIL_TIME, "m_Parameters": {"widthMultiplier": 0,
                                                                  "widthCurve": linear_curve(*TRAIL_WIDTH),
                                                                  "colorGradient": fading(TRAIL_TINT)}}),
        ("Script:PlayerTrailWidth", {})], parent=level.player["transform"])
