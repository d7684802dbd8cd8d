"""The pieces hung from the grind rails (Game/World, Game/Presentation): lamps hanging under the plain rails, which
the grinding rider knocks loose as it passes; a loosened lamp leaves the rail's line and falls, turning, and hangs
again when the rails' pool puts it on another rail. A lamp's body lags its hook as the rail sways or the lamp
drops, and settles back under it; at night its flame glows about it, flickering."""
from .document import SPRITE_SHADER, colour, ref, vec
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
# The flame's glow at night: a fan about the lamp's glass (the picture's lit panes, 0.5 to 0.875 under the hook),
# warm at its centre and clear at its rim, drawn over the lamp. The centre's strength flickers: a new target
# strength (0.35 to 0.75) every 0.05 to 0.25 seconds, eased toward quickly.
GLOW_CENTRE_Y, GLOW_RADIUS, GLOW_SIDES, GLOW_ORDER = -0.69, 0.65, 10, 3
GLOW_COLOUR = (1.0, 0.8, 0.42, 0.55)
GLOW_FLICKER = {"blendTarget": {"randomize": 1, "value": 0.35, "length": 0.4},
                "blendHold": {"randomize": 1, "value": 0.05, "length": 0.2}, "blendRate": 12}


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
    body = scene.game_object("Rail Lamp Body", [level.sprite("rail-lamp", 2), ("Script:ParentSway", LAMP_SWAY)],
                             parent=lamp["transform"])
    add_lamp_glow(level, body)
    scene.fields_of(lamp["components"][1])["linkedObject"] = ref(lamp["components"][0])
    anchor = components_of(scene, "GrindRailAnchor")[0]
    rail = scene.fields_of(anchor)["rails"][0]
    rail["itemGroups"].append(dict(LAMP_SLOTS, prefabs=[ref(lamp["gameObject"])], itemOffset=vec(0, -0.05),
                                   jitter={"min": -1, "max": 1}, rollRange={"min": 0, "max": 0}))


def add_lamp_glow(level, body):
    """The glow, a time-window object (shown at night) whose flicker its own enabler switches on while it shows."""
    scene = level.scene
    material = scene.add("Material", {"m_Name": "Rail Lamp Glow", "m_Shader": ref(SPRITE_SHADER, level.resources)})
    gradient_id = scene.next_id + 5
    glow = scene.game_object("Rail Lamp Glow", [
        ("MeshFilter", {}), ("MeshRenderer", {"m_Materials": [ref(material)], "m_SortingOrder": GLOW_ORDER}),
        ("Script:SharedMeshBuilder", {"sides": GLOW_SIDES, "radius": GLOW_RADIUS, "centerVertex": 1}),
        ("Script:VertexGradient", {"mode": 3, "color": colour(*GLOW_COLOUR), "overrides": [
            {"color": colour(*GLOW_COLOUR[:3], 0), "vertexIndices": list(range(1, GLOW_SIDES + 1))}]}),
        ("Script:GradientFlicker", dict(GLOW_FLICKER, gradient=ref(gradient_id))),
        ("Script:GradientFlickerEnabler", {}), ("Script:TimeWindowObject", {})],
        position=(0, GLOW_CENTRE_Y, 0), parent=body["transform"])
    assert glow["components"][3] == gradient_id
