"""The pieces hung from the grind rails (Game/World, Game/Presentation): lamps hanging under the plain rails, which
the grinding rider knocks loose as it passes; a loosened lamp leaves the rail's line and falls, turning, and hangs
again when the rails' pool puts it on another rail. A lamp's body lags its hook as the rail sways or the lamp
drops, and settles back under it."""
from .document import ref, vec
from .features import components_of

SPRITES = [("rail-lamp", 16, (0.5, 1))]

NOT_PLACED = {
    # The other trigger of the rider coming near: it would tell receivers that nothing in the game is.
    "PlayerProximityTrigger": "no game class implements its receivers' interface (ProximityReceiver), so no object "
                              "of the scenes could take its events; its Part names no object to carry it",
}

# Lamps knocked off the rails (a stat kind).
LAMPS_DROPPED_STAT = 73
# The lamps' slots along a rail: 7 apart, half of them filled, none within 3 of the rail's ends.
LAMP_SLOTS = {"spacing": 7, "chance": 0.5, "margin": 3}
# The grinding rider within this distance of a lamp knocks it loose.
KNOCK_RADIUS = 2
# The lamp body's lag behind its hook's motion (in both axes of the view), and how fast it settles back.
LAMP_SWAY = {"swayX": 1, "swayY": 1, "swayAmount": 0.6, "returnSpeed": 4}


def add_rail_lamps(level):
    """The lamp (a rail item whose riding the falling motion switches off) and its slots on the plain rails."""
    scene = level.scene
    lamp = scene.game_object("Rail Lamp", [
        ("Script:RailItem", {}),
        ("Script:ProximityTriggeredMotion", {
            "fallSpeedRange": {"min": 6, "max": 12}, "spinRange": {"min": -120, "max": 120},
            "statCounter": {"scope": 0, "kind": LAMPS_DROPPED_STAT}, "triggerRadius": KNOCK_RADIUS,
            "fallCurve": {"m_Curve": [{"time": 0, "value": 0, "inSlope": 2, "outSlope": 2},
                                      {"time": 1, "value": 1, "inSlope": 0, "outSlope": 0}]}})], active=False)
    scene.game_object("Rail Lamp Body", [level.sprite("rail-lamp", 2), ("Script:ParentSway", LAMP_SWAY)],
                      parent=lamp["transform"])
    scene.fields_of(lamp["components"][1])["linkedObject"] = ref(lamp["components"][0])
    anchor = components_of(scene, "GrindRailAnchor")[0]
    rail = scene.fields_of(anchor)["rails"][0]
    rail["itemGroups"].append(dict(LAMP_SLOTS, prefabs=[ref(lamp["gameObject"])], itemOffset=vec(0, -0.05),
                                   jitter={"min": -1, "max": 1}, rollRange={"min": 0, "max": 0}))
