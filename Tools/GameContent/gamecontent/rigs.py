"""The characters' rigs (Game/Player): the named points on each character's parts that follow its poses: the body
point, where the lemur holds on, the hands, the feet, the board point and the held item's point."""
from .document import ref
from .features import components_of

# Each attach point by kind: the part it hangs from (None: the character itself) and its place there, from the
# part's pivot (Tools/ArtGenerator, 16 pixels a unit: the body's pivot at the hips, 1 tall; the head's at the neck;
# an arm's and a leg's at the top, three quarters of a unit long).
ATTACH_POINTS = [
    ("Top Of Head", "Head", (0, 0.55)),
    ("Body Point", "Body", (0, 0.5)),
    # The lemur clings to the rider's back, below the shoulders (the rider faces right).
    ("Lemur Hold", "Body", (-0.3, 0.8)),
    ("Front Hand", "ArmFront", (0, -0.62)),
    ("Back Hand", "ArmBack", (0, -0.62)),
    ("Front Foot", "LegFront", (0, -0.66)),
    ("Back Foot", "LegBack", (0, -0.66)),
    # On the board, which lies 0.1 above the character's root.
    ("Board Point", None, (0, 0.1)),
    ("Held Item", "ArmFront", (0.05, -0.6)),
]


def child_named(scene, parent_transform, name):
    """The transform of the game object of that name whose transform's father is parent_transform."""
    owners = {o["id"] for o in scene.objects if o["class"] == "GameObject" and o["fields"]["m_Name"] == name}
    return next(o["id"] for o in scene.objects if o["class"] == "Transform" and
                o["fields"]["m_GameObject"]["pathID"] in owners and
                o["fields"].get("m_Father", {}).get("pathID") == parent_transform)


def add_attach_points(level):
    """On every character its points, each an empty object on its part, and the attach points naming them
    (written after the scene, so that the objects before keep their ids)."""
    scene = level.scene
    for character in components_of(scene, "Character"):
        fields = scene.fields_of(character)
        owner = fields["m_GameObject"]["pathID"]
        root = next(o["id"] for o in scene.objects if o["class"] == "Transform" and
                    o["fields"]["m_GameObject"]["pathID"] == owner)
        points = []
        for name, part, place in ATTACH_POINTS:
            parent = root if part is None else child_named(scene, root, part)
            points.append(ref(scene.game_object(name, position=(place[0], place[1], 0), parent=parent)["transform"]))
        fields["attachPoints"] = ref(scene.attach({"gameObject": owner}, [
            ("Script:CharacterAttachPoints", {"points": points})])[0])
