"""The wingsuit's streamers (Game/Player): a cloth ribbon trailing from each of a character's arms, a chain of points
that sags and sways behind the rider; the suit collapses them as it opens and lets them grow out again. The first
character's front streamer takes its width from the chosen character's stats."""
from .document import colour, ref
from .effects import particle_material
from .features import components_of

NOT_PLACED = {}

# (arm part, colour): the front streamer bright, the one behind the body in the arm's shade.
STREAMERS = [("ArmFront", (1, 0.82, 0.25)), ("ArmBack", (0.78, 0.62, 0.2))]
# Where a streamer hangs from its arm: at the hand, a little before the arm's picture.
HAND = (0, -0.35, -0.05)
# 3 units of 4 points: 12 points 0.2 apart, a ribbon 2.4 long.
CHAIN_SHAPE = {"linkScale": 1, "pointsPerUnit": 4, "units": 3, "startWidth": 0.14, "endWidth": 0.05,
               "textureTiling": 1, "textureV": 1, "sway": 1, "swayAmplitude": 60, "swaySpeed": 20, "droop": 1,
               "droopRate": 0.6, "taperEnd": 1}


def add_suit_streamers(level):
    """Each character's streamers, its wingsuit parts; the character set's chain is the first one's front streamer."""
    scene = level.scene
    material = ref(particle_material(level, "Streamer Cloth", "streamer"))
    chains = []
    for character in components_of(scene, "Character"):
        owner = scene.fields_of(character)["m_GameObject"]["pathID"]
        parts = []
        for arm, tint in STREAMERS:
            arm_transform = next(o["id"] for o in scene.objects if o["class"] == "Transform" and
                                 scene.fields_of(o["fields"]["m_GameObject"]["pathID"])["m_Name"] == arm and
                                 parent_object(scene, o) == owner)
            streamer = scene.game_object("Streamer", [("Script:PlayerChain", dict(
                CHAIN_SHAPE, chainName=arm + " Streamer", material=material, color=colour(*tint)))],
                position=HAND, parent=arm_transform)
            parts.append(ref(streamer["components"][0]))
        scene.fields_of(character)["wingsuitParts"] = parts
        chains.append(parts[0])
    scene.fields_of(components_of(scene, "CharacterSet")[0])["chain"] = chains[0]


def parent_object(scene, transform):
    """The game object of the transform's parent, or None."""
    father = transform["fields"].get("m_Father")
    return scene.fields_of(father["pathID"])["m_GameObject"]["pathID"] if father else None
