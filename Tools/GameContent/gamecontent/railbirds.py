"""The finches that settle on rails (Game/Creatures, Game/World): a finch that settles under a grind rail lands on
the rail now and then and rides it, its model's filter put back to its default mesh as the rail takes it (the mesh
switcher, whose default becomes the recoloured copy once the palette has made it)."""
from .document import ref, vec
from .features import TERRAIN_LAYER, WALKABLE_LAYER, components_of, transform_of

# The rails' layer ("Rail" of the tag manager), which the terrain's alternative probe also meets.
RAIL_LAYER = 13
# How often a settling finch probes with the alternative mask: every other one that settles under a rail lands on it.
RAIL_PROBE_CHANCE = 0.5
# A finch rides the rail's line this far above it: its model's middle over the wire (its sizes lie about 1).
PERCH_ABOVE_LINE = vec(0, 0.45, 0)


def add_rail_finches(level):
    """The terrain's alternative probe (the ground and the rails), and on the finch its rail item with the mesh
    switcher of its model (written after the finch's model, so that the objects before keep their ids)."""
    scene = level.scene
    terrain = scene.fields_of(components_of(scene, "TerrainManager")[0])
    terrain["probeMaskAlt"] = {"m_Bits": (1 << TERRAIN_LAYER) | (1 << WALKABLE_LAYER) | (1 << RAIL_LAYER)}
    flight_id = components_of(scene, "BirdFlight")[0]
    flight = scene.fields_of(flight_id)
    palette = scene.fields_of(flight["meshPalette"]["pathID"])
    model = palette["entries"][0]
    picture = scene.fields_of(model["meshFilter"]["pathID"])["m_GameObject"]["pathID"]
    switcher = scene.attach({"gameObject": picture}, [("Script:ItemMeshSwitcher", {
        "meshFilter": model["meshFilter"], "defaultMesh": model["sourceMesh"]})])[0]
    bird = scene.fields_of(flight_id)["m_GameObject"]["pathID"]
    rail_item = scene.attach({"gameObject": bird}, [("Script:RailItem", {
        "itemTransform": ref(transform_of(scene, bird)), "offset": PERCH_ABOVE_LINE,
        "meshSwitcher": ref(switcher)})])[0]
    flight.update(railItem=ref(rail_item), probeChance=RAIL_PROBE_CHANCE)
