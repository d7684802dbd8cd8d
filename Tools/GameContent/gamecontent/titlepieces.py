"""The hand-placed meshes of the title's world (Game/World, Game/Util): a red and white windsock on a pole at the
right end of the flat ground, a strip through nodes whose tail flutters; sky lanterns drifting over the ground, each
a hexagon of paper with a glow about it that pulses while the title shows and is gone once a run starts, and a
tassel that trails the lantern's drift; and two ribbons of wind drawn along curves in the sky."""
import math

from .creatures import WIRE_GROUND, curve, fading
from .document import SPRITE_SHADER, colour, linear_curve, ref, vec

NOT_PLACED = {
    "MeshSpriteCurveAnimator": "nothing in the game calls its Evaluate with a progress (no menu, effect or world "
                               "piece drives it), so on a mesh sprite it would never move",
}

# Drawn in front of the backdrop and the ground, behind the rider (sorting orders).
GLOW_ORDER, PIECE_ORDER = 0, 2

# The windsock: its pole (the perch posts' picture, 2 units high) stands at this x; the sock is tied this far below
# the pole's top, its mouth just right of the pole, and runs to the right, its bands (length along the sock,
# colour) each between two nodes, its width shrinking from the mouth to the tail and its line drooping a little.
# The last bands hang from a holder that flutters up and down.
SOCK_POLE_X = 8.4
SOCK_TIE, SOCK_KNOT = 0.42, 0.12
SOCK_BAND = 0.3
SOCK_BANDS = [(0.92, 0.3, 0.26), (0.96, 0.96, 0.96), (0.92, 0.3, 0.26), (0.96, 0.96, 0.96)]
SOCK_MOUTH, SOCK_TAIL = 0.5, 0.26
SOCK_DROOP = 0.22
SOCK_FLUTTER_FROM = 4
SOCK_FLUTTER = (1.3, 0.05)

# The sky lanterns: (x, y, drift period in seconds), each drifting this far about its place over a period.
LANTERNS = [(-8.2, 1.1, 6.0), (-5.1, 2.3, 7.5), (10.3, 2.2, 6.8)]
LANTERN_DRIFT = (0.12, 0.22)
LANTERN_RADIUS, LANTERN_SHAPE = 0.3, (0.85, 1.2)
LANTERN_TOP, LANTERN_BOTTOM = (0.88, 0.34, 0.22), (1.0, 0.74, 0.34)
# The glow: a fan about a centre vertex, warm at the centre and clear at its rim; its pulse over the drift.
GLOW_SIDES, GLOW_RADIUS = 10, 0.8
GLOW_CENTRE, GLOW_RIM = (1.0, 0.88, 0.56), (1.0, 0.66, 0.3, 0.0)
GLOW_PULSE = curve((0, 0.55), (0.5, 0.8), (1, 0.55))
# The tassel hangs from the lantern's foot: its length, points, bend (degrees at its end) and how fast it catches up.
TASSEL = {"length": 0.42, "pointCount": 6, "bendAngle": 14, "bendScale": 1, "damping": 1.5}
TASSEL_COLOUR = (0.62, 0.2, 0.16)
# A line whose forward runs down the screen and whose right axis is the view's, so that it bends in the picture.
HANGING_DOWN = {"x": 0.5, "y": -0.5, "z": 0.5, "w": 0.5}

# The wind's ribbons: each a cubic curve (its four points about its place), drawn clear at its start and pale at its
# end, pointed at both ends.
WIND_RIBBONS = [((-11.2, 3.0), [(0, 0), (1.0, 0.5), (2.2, -0.45), (3.4, 0.15)]),
                ((4.6, 3.7), [(0, 0), (1.2, -0.4), (2.0, 0.5), (3.0, 0.1)])]
WIND_WIDTH = (0.16, 0.1)
WIND_COLOURS = (0.97, 0.98, 1.0)
WIND_SAMPLES = 12


def _turned(degrees):
    """The rotation by the degrees about the view axis."""
    half = math.radians(degrees) / 2
    return {"x": 0, "y": 0, "z": math.sin(half), "w": math.cos(half)}


def _material(level, name, tint=(1, 1, 1), shaded=False):
    """A material of the sprite shader: the vertex colours times the tint, on the cloth's two faces when shaded."""
    scene = level.scene
    properties = {"m_Colors": [{"first": "_Color", "second": colour(*tint)}]}
    if shaded:
        texture = scene.add("Texture2D", {"m_Name": "cloth-shade", "m_TextureSettings": {
            "m_FilterMode": 0, "m_WrapU": 1, "m_WrapV": 1}}, png="Game/Textures/cloth-shade.png")
        properties["m_TexEnvs"] = [{"first": "_MainTex", "second": {
            "m_Texture": ref(texture), "m_Scale": {"x": 1, "y": 1}, "m_Offset": {"x": 0, "y": 0}}}]
    return scene.add("Material", {"m_Name": name, "m_Shader": ref(SPRITE_SHADER, level.resources),
                                  "m_SavedProperties": properties})


def _mesh(material, order):
    return [("MeshFilter", {}), ("MeshRenderer", {"m_Materials": [ref(material)], "m_SortingOrder": order})]


def add_windsock(level):
    """The pole, and the sock: a curve strip whose nodes lie along it, each turned so that its right axis (the
    strip's cross direction) points up."""
    scene = level.scene
    scene.game_object("Windsock Pole", [level.sprite("perch-post", PIECE_ORDER)], position=(SOCK_POLE_X, WIRE_GROUND, 0))
    material = _material(level, "Windsock", shaded=True)
    sock = scene.game_object("Windsock", _mesh(material, PIECE_ORDER - 1) + [("Script:CurveStripMesh", {})],
                             position=(SOCK_POLE_X + SOCK_KNOT, WIRE_GROUND + 2 - SOCK_TIE, 0))
    nodes = [(band * SOCK_BAND + end * SOCK_BAND, tint) for band, tint in enumerate(SOCK_BANDS) for end in (0, 1)]
    reach = nodes[-1][0]
    holder = sock
    for i, (along, tint) in enumerate(nodes):
        if i == SOCK_FLUTTER_FROM:
            # After the nodes before it, so that the hierarchy keeps the strip's order.
            holder = scene.game_object("Windsock Tail", [("Script:CurvePositionAnimator", {
                "curveX": curve((0, 0), (1, 0)), "curveZ": curve((0, 0), (1, 0)), "period": SOCK_FLUTTER[0],
                "curveY": curve((0, 0), (0.25, SOCK_FLUTTER[1]), (0.75, -SOCK_FLUTTER[1]), (1, 0))})],
                parent=sock["transform"])
        share = along / reach
        node = scene.game_object("Windsock Node", position=(along, -SOCK_DROOP * share * share, 0),
                                 parent=holder["transform"])
        scene.fields_of(node["transform"])["m_LocalRotation"] = _turned(90)
        scene.attach(node, [("Script:CurveStripNode", {
            "color": colour(*tint), "orientation": ref(node["transform"]),
            "width": SOCK_MOUTH + (SOCK_TAIL - SOCK_MOUTH) * share})])


def add_lantern(level, x, y, period, materials):
    """A lantern drifting about its place: its paper, its glow (switched on by the drift, which fades it by the run's
    time) and its tassel."""
    scene = level.scene
    body_material, glow_material, tassel_material = materials
    lantern = scene.game_object("Sky Lantern", position=(x, y, 0))
    glow = scene.game_object("Lantern Glow", _mesh(glow_material, GLOW_ORDER) + [
        ("Script:SharedMeshBuilder", {"sides": GLOW_SIDES, "radius": GLOW_RADIUS, "centerVertex": 1}),
        # The centre first, clear until the drift lights it.
        ("Script:VertexGradient", {"mode": 2, "colors": [colour(*GLOW_CENTRE, 0)] + [colour(*GLOW_RIM)] * GLOW_SIDES})],
        parent=lantern["transform"], active=False)
    scene.game_object("Lantern Paper", _mesh(body_material, PIECE_ORDER) + [
        ("Script:SharedMeshBuilder", {"sides": 6, "radius": LANTERN_RADIUS, "rotation": 30}),
        ("Script:VertexGradient", {"mode": 1, "topColor": colour(*LANTERN_TOP), "bottomColor": colour(*LANTERN_BOTTOM)})],
        scale=LANTERN_SHAPE + (1,), parent=lantern["transform"])
    line = scene.next_id + 2
    tassel = scene.game_object("Lantern Tassel", [
        ("LineRenderer", {"m_Materials": [ref(tassel_material)], "m_SortingOrder": PIECE_ORDER,
                          "m_Parameters": {"widthMultiplier": 0.05}}),
        ("Script:TrailingLine", dict(TASSEL, bendCurve=linear_curve(0, 1)))],
        position=(0, -LANTERN_RADIUS * LANTERN_SHAPE[1] * math.cos(math.radians(30)), 0), parent=lantern["transform"])
    assert tassel["components"][0] == line
    scene.fields_of(tassel["components"][1])["lineRenderer"] = ref(line)
    scene.fields_of(tassel["transform"])["m_LocalRotation"] = HANGING_DOWN
    drift_x, drift_y = LANTERN_DRIFT
    scene.attach(lantern, [("Script:CurvePositionAnimator", {
        "curveX": curve((0, 0), (0.25, drift_x), (0.75, -drift_x), (1, 0)),
        "curveY": curve((0, 0), (0.5, drift_y), (1, 0)), "curveZ": curve((0, 0), (1, 0)), "period": period,
        "gradient": ref(glow["components"][3]), "alphaCurve": GLOW_PULSE, "firstColor": vec(*GLOW_CENTRE),
        "otherColor": colour(*GLOW_RIM)})])


def add_wind_ribbons(level):
    """Each ribbon is its Bezier path's drawing: the path samples its spline into the ribbon's points."""
    scene = level.scene
    material = _material(level, "Wind Ribbon")
    for (x, y), points in WIND_RIBBONS:
        first = scene.next_id + 2
        ribbon = scene.game_object("Wind Ribbon", _mesh(material, GLOW_ORDER) + [
            ("Script:RibbonMesh", {}),
            ("Script:BezierSpline", {"points": [vec(px, py) for px, py in points], "modes": [0, 0], "loop": 0}),
            ("Script:BezierPath", {"startWidth": WIND_WIDTH[0], "endWidth": WIND_WIDTH[1], "taperEnds": 1,
                                   "resolution": WIND_SAMPLES, "colours": {
                                       **fading(WIND_COLOURS), "key0": colour(*WIND_COLOURS, 0.35),
                                       "key1": colour(*WIND_COLOURS, 0.8)}})],
            position=(x, y, 0))
        _, _, strip, spline, path = ribbon["components"]
        assert strip == first + 2
        scene.fields_of(path).update(ribbon=ref(strip), spline=ref(spline))


def add_title_pieces(level):
    add_windsock(level)
    materials = (_material(level, "Lantern Paper", shaded=True), _material(level, "Lantern Glow"),
                 _material(level, "Lantern Tassel", TASSEL_COLOUR))
    for x, y, period in LANTERNS:
        add_lantern(level, x, y, period, materials)
    add_wind_ribbons(level)
