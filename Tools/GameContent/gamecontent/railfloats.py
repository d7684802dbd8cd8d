"""The floats hung from the bobbing rails' anchors (Game/Creatures' creature animator): each swings on its cord in
step with its anchor's rise and fall. The anchor's moving grind point poses the float's animator at its motion's
phase; the creature animator holds the animator still between those poses."""
from . import animation
from .document import ref
from .features import components_of, transform_of

SPRITES = [("rail-float", 32, (0.5, 1))]
NOT_PLACED = {}

# Where the float hangs below the anchor, how far it swings each way (degrees about z) and how far it lifts at the
# ends of its swing, over one cycle of the anchor's motion.
FLOAT_DROP = -0.15
SWING_DEGREES, SWING_LIFT = 14, 0.03
FLOAT_ORDER = 4


def add_rail_floats(level):
    """The float on the bobbing rails' anchor prefab, its swing's clip and controller, and the anchor's moving
    grind point's reference to its animator."""
    scene = level.scene
    mover = components_of(scene, "MovingGrindPoint")[0]
    anchor = scene.fields_of(mover)["m_GameObject"]["pathID"]
    frames = [{"Picture": (0, SWING_LIFT * abs(degrees) / SWING_DEGREES, degrees)}
              for degrees in (0, SWING_DEGREES, 0, -SWING_DEGREES, 0)]
    clip = animation.add_clip(scene, "Float Swing", ["Picture"], frames, 1)
    controller = animation.add_controller(scene, "Rail Float", [], [("Swing", clip)], [], "Swing")
    swing = scene.game_object("Float", [("Animator", {"m_Controller": ref(controller)})], position=(0, FLOAT_DROP, 0),
                              parent=transform_of(scene, anchor))
    scene.game_object("Picture", [level.sprite("rail-float", FLOAT_ORDER)], parent=swing["transform"])
    animator = swing["components"][0]
    scene.attach(swing, [("Script:CreatureAnimator", {"animator": ref(animator)})])
    scene.fields_of(mover)["animator"] = ref(animator)
