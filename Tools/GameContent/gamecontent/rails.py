"""The bobbing grind rails (Game/World): a third rail anchor kind whose anchor rides up and down on a moving grind
point, so that the rails it hangs rise and sink at their ends while the rider grinds them (an item group of its own
in every biome's zones)."""
import copy

from .document import ref
from .features import clone, components_of, rail_anchor_in, rail_anchor_prefab

# The rail anchors' id of the bobbing rails: they join only one another.
BOBBING_RAIL_ID = 3
# How high an anchor rises over its cycle, and the range its cycle's length is drawn from (seconds).
BOB_HEIGHT = 1.2
BOB_CYCLE = {"min": 2.5, "max": 4.5}

NOT_PLACED = {}


def add_bobbing_rails(level):
    scene = level.scene
    anchor = components_of(scene, "GrindRailAnchor")[0]
    rail = scene.fields_of(anchor)["rails"][0]
    bobbing = dict(copy.deepcopy(rail), name="Bobbing Rail", color={"r": 0.36, "g": 0.52, "b": 0.62, "a": 1})
    bobbing_object = clone(scene, rail_anchor_prefab(scene, anchor), "Bobbing Rail Anchor")
    bobbing_anchor = rail_anchor_in(scene, bobbing_object)
    scene.fields_of(bobbing_anchor).update(railId=BOBBING_RAIL_ID, rails=[bobbing])
    scene.attach({"gameObject": scene.fields_of(bobbing_anchor)["m_GameObject"]["pathID"]},
                 [("Script:MovingGrindPoint", {"offset": BOB_HEIGHT, "durationRange": BOB_CYCLE})])
    rails = scene.fields_of(level.items["Rails"])
    group = copy.deepcopy(rails["entries"][0])
    group.update(name="Bobbing Rails", options=[{"prefab": ref(bobbing_object), "probability": 1}], minDistance=250)
    level.items["Bobbing Rails"] = scene.asset("Item", "Bobbing Rails", {"excludeType": rails["excludeType"],
                                                                         "entries": [group]})
    level.groups_in_every_zone.append("Bobbing Rails")
