"""The seeded effects (Game/Presentation's seeded effect and its elements): a flight of birds that crosses the sky
over the title ground while the title's screen transition runs, each showing alike (its own seed), fading in and out
together through one material."""
from . import animation
from .document import ref
from .features import components_of

# The birds' flight: (x, y) of the effect's place over the title ground, each bird's offset from it, how many fly
# (a draw in [4, 6)), their sizes, their wing beats' speeds, the flight's direction and each bird's speed along it.
FLIGHT_PLACE = (-5, 3.2)
FLIGHT_AREA = ((-4, -0.8), (4, 0.8))
FLIGHT_BIRDS = (4, 6)
FLIGHT_SCALE = (0.8, 1.1)
FLIGHT_BEAT = (0.8, 1.25)
FLIGHT_DIRECTION = (1, 0.12)
FLIGHT_SPEED = (1.6, 2.2)
# A showing lasts as long as the title's transition, and its seed.
FLIGHT_SECONDS, FLIGHT_SEED = 3, 7
# The box about the flight's place in which the rider would show it: the flight lies behind the rider's start, so
# that only the transition shows it (the menu after it stands still).
FLIGHT_TRIGGER = (1, 1)
# The birds bank a little one way and the other as they beat their wings (degrees about z, over a second).
BANK_DEGREES, BEAT_SECONDS = 8, 1.0
BIRD_ORDER = 6
# The title's screen transition shows the flight over its whole length, and hides it as it ends.
TRANSITION_PART = {"label": "Title Birds", "kind": 20, "startTime": 0, "endTime": 3}


def vector2(x, y):
    return {"x": x, "y": y}


def fade_curve():
    """In over the first tenth of a showing, out over the last fifth."""
    return {"m_Curve": [{"time": t, "value": v, "inSlope": 0, "outSlope": 0}
                        for t, v in ((0, 0), (0.1, 1), (0.8, 1), (1, 0))]}


def add_title_flight(level):
    """The flight's effect with its birds (each an element whose animator beats at the speed the effect draws), and
    its part in the title's screen transition."""
    scene = level.scene
    shader = scene.add("Shader", None, shader="Shaders/Game/FadeSprite.json")
    material = scene.add("Material", {"m_Name": "Flight Fade", "m_Shader": ref(shader),
                                      "m_SavedProperties": {"m_Floats": [{"first": "_Fade", "second": 0}]}})
    # The element's own turn ("" is the animator's own object): its place is the effect's to move.
    frames = [{"": (None, None, degrees)} for degrees in (0, BANK_DEGREES, 0, -BANK_DEGREES, 0)]
    clip = animation.add_clip(scene, "Flight Bank", [""], frames, BEAT_SECONDS)
    controller = animation.add_controller(scene, "Flight Bird", [], [("Play", clip)], [], "Play")
    effect = scene.game_object("Title Flight", [], position=(*FLIGHT_PLACE, 0))
    root = scene.game_object("Birds", [], parent=effect["transform"])
    elements = []
    for _ in range(FLIGHT_BIRDS[1] - 1):
        bird = scene.game_object("Bird", [level.sprite("bird", BIRD_ORDER), ("Animator", {"m_Controller": ref(controller)}),
                                          ("Script:SeededEffectElement", {})], parent=root["transform"], active=False)
        elements.append(ref(bird["components"][2]))
    seeded = scene.attach(effect, [("Script:SeededEffect", {
        "countRange": {"min": FLIGHT_BIRDS[0], "max": FLIGHT_BIRDS[1]},
        "offsetArea": {"min": vector2(*FLIGHT_AREA[0]), "max": vector2(*FLIGHT_AREA[1])},
        "scaleRange": {"min": FLIGHT_SCALE[0], "max": FLIGHT_SCALE[1]},
        "animSpeedRange": {"min": FLIGHT_BEAT[0], "max": FLIGHT_BEAT[1]},
        "driftSpeedRange": {"min": FLIGHT_SPEED[0], "max": FLIGHT_SPEED[1]},
        "fadeMaterial": ref(material), "fadeCurve": fade_curve(), "duration": FLIGHT_SECONDS,
        "driftDirection": vector2(*FLIGHT_DIRECTION), "elements": elements, "root": ref(root["gameObject"]),
        "useSeed": 1, "seed": FLIGHT_SEED, "triggerHalfSize": vector2(*FLIGHT_TRIGGER), "baseScale": 1})])[0]
    transition = components_of(scene, "ScreenTransition")[0]
    scene.fields_of(transition)["parts"].append(dict(TRANSITION_PART, seededEffect=ref(seeded)))
