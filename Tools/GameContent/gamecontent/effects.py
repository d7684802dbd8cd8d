"""The world's effects in the sky (Game/Presentation's lightning bolt): in a storm, now and then, a bolt strikes
between the rows of mountains while the lighting flashes; each strike counts in the run's statistics."""
from .creatures import curve, streamer_material
from .document import colour, ref, vec
from .presentation import lighting_scheme_fields

NOT_PLACED = {}

# The bolt stands at this depth, between the far row of mountains and the near one (world.MOUNTAIN_LAYERS), in the
# far row's sorting order: it is drawn over the far row, under the near one.
BOLT_DEPTH, BOLT_ORDER = 200, -29
# The storm's flashes: while the storm's weight is at least the threshold, one every few seconds, each rising to
# its full strength and fading within its duration.
STORM_EVENTS = {"hasEvents": 1, "eventThreshold": 0.3, "eventStrength": 0.7, "eventDuration": 0.8,
                "eventInterval": {"min": 3, "max": 7}}


def add_lightning(level):
    """The bolt that follows the view (its points in its own space) and the storm's flashes that show it."""
    scene = level.scene
    material = streamer_material(level)
    line_id = scene.next_id + 2
    bolt = scene.game_object("Lightning", [
        ("LineRenderer", {"m_Materials": [ref(material)], "m_SortingOrder": BOLT_ORDER,
                          "m_UseWorldSpace": False}),
        ("Script:LightningBolt", {
            "lineRenderer": ref(line_id), "horizontalRanges": [{"min": -160, "max": -40}, {"min": 40, "max": 160}],
            "topHeight": 130, "drop": 170, "jitter": 25, "jitterCoherence": 0.02, "segments": 16,
            "startWidth": 3, "endWidth": 1, "startColor": colour(1, 1, 0.9, 1), "endColor": colour(0.85, 0.9, 1, 1)}),
        ("Script:PositionFollower", {"followMainCamera": 1, "followX": 1, "followY": 1, "followZ": 0,
                                     "offset": vec(0, 0, 0)})],
        position=(0, 0, BOLT_DEPTH), active=False)
    assert bolt["components"][0] == line_id
    flash = scene.asset("LightingScheme", "Lightning Flash", lighting_scheme_fields((0.8, 0.84, 0.95, 1), (1, 1, 1, 1)))
    manager = next(o for o in scene.objects if o["class"] == "ScriptBehaviour" and
                   o["fields"]["m_Script"]["pathID"] == scene.scripts.id_of("LightingManager"))["fields"]
    storm = next(w for w in manager["weathers"] if w["name"] == "Storm")
    storm.update(STORM_EVENTS, eventScheme=ref(flash))
    manager.update(eventObject=ref(bolt["gameObject"]), bolt=ref(bolt["components"][1]),
                   eventEase=curve((0, 0), (0.15, 1), (1, 0)))
