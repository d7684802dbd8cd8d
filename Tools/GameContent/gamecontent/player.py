"""The player (Game/Player): the characters' tuning, the rider with its board, movement modes, boost gauge and
controller, the characters on the board, the input router, the path recorder and the player's tint."""
import math

from . import animation
from .animation import BOOL, FLOAT, GREATER, IF, IF_NOT, LESS
from .document import linear_curve, ref, vec
from .wallrides import FADE_CURVE, JUMP_CURVE, PUSH_CURVE, WALL_RIDE_LAYER
from .world import RAIL_CONTACT_KIND

# The rider's parts, drawn apart so that its clips can move them (pictures of Tools/ArtGenerator): the pivot of
# the body is at the hips, of the head at the neck, of each limb at its top.
SPRITES = [("rider-body", 16, (0.5, 0)), ("rider-head", 16, (0.5, 0.1)), ("rider-arm", 16, (0.5, 0.92)),
           ("rider-leg", 16, (0.5, 0.95))]
# Part, picture, sorting order and shade: the far limbs are darker and behind the body, the near ones before it.
RIDER_PARTS = [("LegBack", "rider-leg", 4, 0.7), ("ArmBack", "rider-arm", 4, 0.7), ("Body", "rider-body", 5, 1),
               ("LegFront", "rider-leg", 6, 1), ("Head", "rider-head", 6, 1), ("ArmFront", "rider-arm", 7, 1)]
RIDER_PART_NAMES = [p[0] for p in RIDER_PARTS]
# The animator parameters the character animation driver sets (Game/Player/CharacterTexts.h), with the idle variant.
RIDER_PARAMETERS = [("Airborne", BOOL, False), ("Flipping", BOOL, False), ("Gliding", BOOL, False),
                    ("Grinding", BOOL, False), ("Tumbling", BOOL, False), ("Stopped", BOOL, True),
                    ("WallHoldLocked", BOOL, False), ("WallRiding", BOOL, False), ("Acceleration", FLOAT, 0.0),
                    ("PoseVariant", FLOAT, 0.0), ("IdleVariant", FLOAT, 0.0)]
# On the board with no other pose: a crouch while pushing hard, else riding.
ON_THE_BOARD = [(IF_NOT, flag, 0) for flag in ("Airborne", "Flipping", "Gliding", "Grinding", "Tumbling", "Stopped")]
CROUCH_ACCELERATION = 4.0 / 12.0
# Seconds of each fade between the rider's poses: quick, for the flips are short.
RIDER_FADE = 0.06
# Tried in order from any state: a crash over everything, then the glide, the grind, the flips (back while leaning
# back), the jump, the stop, and on the board the crouch or the ride.
RIDER_TRANSITIONS = [
    ("Crash", [(IF, "Tumbling", 0)]),
    ("Glide", [(IF, "Gliding", 0)]),
    ("Grind", [(IF, "Grinding", 0)]),
    ("FlipBackward", [(IF, "Flipping", 0), (LESS, "Acceleration", 0)]),
    ("FlipForward", [(IF, "Flipping", 0), (GREATER, "Acceleration", -1e-4)]),
    ("Jump", [(IF, "Airborne", 0)]),
    ("Idle", [(IF, "Stopped", 0)]),
    ("Crouch", ON_THE_BOARD + [(GREATER, "Acceleration", CROUCH_ACCELERATION)]),
    ("Riding", ON_THE_BOARD + [(LESS, "Acceleration", CROUCH_ACCELERATION + 1e-4)]),
]


def rider_pose(hips, lean, arms, legs, nod=0):
    """The parts' (x, y, degrees) for the hips' height, the body's lean (degrees, positive back), the near and far
    arms' and legs' swings (positive forward) and the head's nod."""
    turn = math.radians(lean)

    def along_body(x, y):
        return (x * math.cos(turn) - y * math.sin(turn), hips + x * math.sin(turn) + y * math.cos(turn))

    shoulder_front, shoulder_back, neck = along_body(0.12, 0.85), along_body(-0.1, 0.85), along_body(0.02, 1.0)
    return {"Body": (0, hips, lean), "Head": (neck[0], neck[1], lean + nod),
            "ArmFront": (shoulder_front[0], shoulder_front[1], arms[0]),
            "ArmBack": (shoulder_back[0], shoulder_back[1], arms[1]),
            "LegFront": (0.12, hips + 0.04, legs[0]), "LegBack": (-0.12, hips + 0.04, legs[1])}


# Each state's clip: its frames (evenly over the seconds, the last the first again for a loop) and seconds.
RIDER_CLIPS = [
    # Standing still: a held pose (the menu stands still behind its page).
    ("Idle", [rider_pose(1.02, 0, (8, -6), (2, -2))], 1),
    ("Riding", [rider_pose(0.88, -6, (40, -35), (18, -14)), rider_pose(0.84, -8, (46, -30), (22, -18), -3),
                rider_pose(0.88, -6, (40, -35), (18, -14))], 0.8),
    ("Crouch", [rider_pose(0.62, -18, (70, -20), (48, -38)), rider_pose(0.6, -20, (74, -16), (50, -40)),
                rider_pose(0.62, -18, (70, -20), (48, -38))], 0.6),
    ("Jump", [rider_pose(0.95, -4, (150, -140), (40, -10), 6)], 1),
    ("FlipForward", [rider_pose(0.7, -35, (95, 70), (70, 50), -10)], 1),
    ("FlipBackward", [rider_pose(0.7, 30, (-70, -95), (-40, -60), 10)], 1),
    ("Grind", [rider_pose(0.85, 0, (95, -95), (20, -20)), rider_pose(0.83, 4, (100, -88), (24, -18)),
               rider_pose(0.85, 0, (95, -95), (20, -20))], 0.5),
    ("Glide", [rider_pose(0.95, -70, (120, -120), (-15, -30), 20), rider_pose(0.95, -68, (126, -114), (-12, -34), 20),
               rider_pose(0.95, -70, (120, -120), (-15, -30), 20)], 0.4),
    ("Crash", [rider_pose(0.7, 25, (160, -150), (60, -50), 20), rider_pose(0.65, -20, (-40, 60), (-30, 40), -15),
               rider_pose(0.7, 25, (160, -150), (60, -50), 20)], 0.45),
]


def add_rider_animation(level):
    """The rider's clips and controller; the controller's id."""
    scene = level.scene
    clips = [(state, animation.add_clip(scene, "Rider" + state, RIDER_PART_NAMES, frames, seconds))
             for state, frames, seconds in RIDER_CLIPS]
    return animation.add_controller(scene, "Rider", RIDER_PARAMETERS, clips, RIDER_TRANSITIONS, "Idle",
                                    fade=RIDER_FADE)


def add_rider_parts(level, character, tint):
    """The parts under the character's transform, shaded from the character's tint and lit."""
    pose = RIDER_CLIPS[1][1][0]
    for part, picture, order, shade in RIDER_PARTS:
        x, y, _ = pose[part]
        level.scene.game_object(part, [level.lit_sprite(picture, order, (tint[0] * shade, tint[1] * shade,
                                                                           tint[2] * shade, tint[3]))],
                                position=(x, y, 0), parent=character["transform"])

CHARACTERS = [
    # name key, texture, speed range, jump force, flip speed, gravity scale, unlock level
    ("Character Rider", "rider", (8, 22), 12.0, 2.5, 1.0, 0),
    ("Character Glider", "rider", (7, 20), 13.5, 2.8, 0.9, 3),
]
# The rider's own score events: a first flip low over the ground, the second, third and fourth flips of one jump,
# a kicker ridden onto, a wingsuit sample low over the ground within a combo, an object caught in the suit, and a
# dive deep under a pool's surface.
RIDER_TRICKS = [("Low Flip", "Play_Trick", 0, "Score Low Flip", 150), ("Double Flip", "Play_Trick", 0, "Score Double Flip", 250),
                ("Triple Flip", "Play_Trick", 0, "Score Triple Flip", 400), ("Quad Flip", "Play_Trick", 0, "Score Quad Flip", 600),
                ("Kicker", "Play_Trick", 0, "Score Kicker", 50), ("Low Glide", "Play_Grind", 0, "Score Low Glide", 5),
                ("Catch", "Play_Coin", 1, "Score Catch", 25), ("Dive", "Play_Land", 0, "Score Dive", 75)]
# The statistics the wingsuit also counts: the distance flown low within a combo and the objects caught (stat kinds).
WINGSUIT_LOW_STAT = 76
WINGSUIT_CATCH_STAT = 77
# The water's push (x, y) on a rider under a pool's surface: gravity pulls 9.81 a second each second.
POOL_CARRY_FORCE = (6, 18)
# The statistics the wingsuit counts: the distance flown and the rotations flown (stat kinds).
WINGSUIT_DISTANCE_STAT = 65
WINGSUIT_ROTATION_STAT = 66
# The wingsuit's flutter loops while the rider pulls it round (sound events of Content/Game/Sounds/Game.bank.json).
WINGSUIT_SOUNDS = {"hasWingsuitSounds": 1, "wingsuitOpenEvent": "Play_SuitFlutter",
                   "wingsuitCloseEvent": "Stop_SuitFlutter"}
# The player visuals' effects: a rail's grind loops while the rider's contact is the rails' material (its sparks
# are added with the board's effects, Tools/GameContent/gamecontent/effects.py).
RIDER_EFFECTS = [{"contactKind": RAIL_CONTACT_KIND, "hasSound": 1, "startSoundEvent": "Play_GrindLoop",
                  "stopSoundEvent": "Stop_GrindLoop"}]
# The rider's layer ("Player" of the tag manager, Content/globalgamemanagers.json): its body meets the terrain but
# passes the grind rails (layer "Rail"), which it rides only by the surface scans; the 2D physics settings' layer
# matrix keeps the two layers apart.
PLAYER_LAYER = 8
# The engine's "Player" tag: the crates open for the collider that carries it.
PLAYER_TAG = 6


def add_character_stats(level):
    level.stats = []
    for key, texture, speed, jump, flip, gravity, unlock in CHARACTERS:
        level.stats.append(level.scene.asset("CharacterStats", key, {
            "nameKey": key, "textureName": texture, "iconName": texture, "unlockLevel": unlock,
            "speedRange": {"min": speed[0], "max": speed[1]}, "speedResponse": 2, "slopeSpeedFactor": 0.6,
            "gravityScale": gravity, "jumpForce": jump, "canDoubleJump": int(unlock > 0),
            "doubleJumpForce": jump * 0.7, "flipSpeed": flip, "alignRate": 8, "landingAngleTolerance": 50,
            "airDrag": 0.02, "flipDrag": 0.05, "wallJumpFactor": 0.8, "wallRideForceFactor": 1}))


def add_input(level):
    """Input: the title skip for a returning player, pause, pages and the rider's controls."""
    level.scene.game_object("Input", [("Script:GameInputRouter", {})])


def add_player(level):
    """The rider: its body, the two movement modes, the boost gauge, then the controller naming them (its own
    transform is the character root); the board and the characters on it."""
    scene, sprite, score = level.scene, level.sprite, level.score
    tricks = {name: scene.asset("ScoreEvent", name, {"id": name, "eventName": sound, "mode": mode, "labelKey": key,
                                                     "points": points})
              for name, sound, mode, key, points in RIDER_TRICKS}
    # The run intro glides in along its two curves (x evenly, y falling fast then levelling out);
    # a chasm rescue eases in and out.
    intro_y = {"m_Curve": [{"time": 0, "value": 0, "inSlope": 1.8, "outSlope": 1.8},
                           {"time": 1, "value": 1, "inSlope": 0.4, "outSlope": 0.4}]}
    rescue_ease = {"m_Curve": [{"time": 0, "value": 0, "inSlope": 0, "outSlope": 0},
                               {"time": 1, "value": 1, "inSlope": 0, "outSlope": 0}]}
    player_id = scene.next_id
    player = scene.game_object("Player", [
        # The scripts turn the rider: its body's contacts never spin it.
        ("Rigidbody2D", {"m_BodyType": 1, "m_Constraints": 4}),
        ("Script:BoardController", dict({kind + "Event": ref(event) for kind, event in
                                         [("lowRotation", tricks["Low Flip"]), ("rotation", score["Flip"]),
                                          ("doubleRotation", tricks["Double Flip"]),
                                          ("tripleRotation", tricks["Triple Flip"]), ("quadRotation", tricks["Quad Flip"])]},
                                        kickerEvent=ref(tricks["Kicker"]), grindEvent=ref(score["Grind"]), shortGrindEvent=ref(score["Grind"]),
                                        # A boost level every 20 units ground: a run of rails charges the wingsuit.
                                        grindBoostDistance=20,
                                        # Under a pool's surface the water lifts the rider (more than gravity
                                        # pulls) and carries it on toward the far rim: a rider that fell in
                                        # floats up and out instead of lying held on the pool's floor.
                                        areaForce={"x": POOL_CARRY_FORCE[0], "y": POOL_CARRY_FORCE[1]},
                                        # The wall-ride slabs' events and the push, fade and jump along them.
                                        **level.wall_events, wallRidePushCurve=PUSH_CURVE,
                                        wallRideFadeCurve=FADE_CURVE, wallJumpCurve=JUMP_CURVE)),
        # The wingsuit mode waits disabled until a mode switch opens the suit.
        ("Script:WingsuitController", {"m_Enabled": 0, "rotationEvent": ref(score["Flip"]), "scoreStep": 1,
                                       "collectEvent": ref(tricks["Catch"]), "lowFlyEvent": ref(tricks["Low Glide"]),
                                       "distanceCounter": {"scope": 0, "kind": WINGSUIT_DISTANCE_STAT},
                                       "rotationCounter": {"scope": 0, "kind": WINGSUIT_ROTATION_STAT},
                                       "lowFlyCounter": {"scope": 0, "kind": WINGSUIT_LOW_STAT},
                                       "collectCounter": {"scope": 0, "kind": WINGSUIT_CATCH_STAT}}),
        ("Script:BoostGauge", {}),
        ("Script:PlayerController", {"gapClearedEvent": ref(score["Gap"]), "areaDiveEvent": ref(tricks["Dive"]),
            "wingsuitDeployEvent": ref(score["Deploy"]),
            # The wingsuit opens from two boost levels' fill until it drains to a twentieth.
            "chargeOnLevel": 0.15, "chargeOffRange": {"min": 0.05, "max": 0.02},
            "characterRoot": ref(player_id + 1), "board": ref(player_id + 3), "wingsuit": ref(player_id + 4),
            # The intro glides down from high over the start to just above the run-in slope.
            "introStart": vec(-20, 30), "introEnd": vec(16, -2.6),
            "introCurveX": linear_curve(0, 1), "introCurveY": intro_y, "rescueEase": rescue_ease,
            # The ground probe meets the wall-ride slabs' layer, and wall riding is on.
            "probeLayers": {"m_Bits": 1 << WALL_RIDE_LAYER}, "wallRideAlwaysOn": 1}),
        # The rider's body in the physics world, a circle round the point: its contacts with the terrain land the
        # rider or hand a gliding one back to the board. The board's contact point lies 1 below the point; the
        # circle reaches lower than the board only once the board leans more than 41 degrees off the ground (past
        # the characters' landing tolerance), so that every clean landing is still the board's, found by its scan.
        ("CircleCollider2D", {"m_Radius": 0.75})],
        position=(0, -2, 0), layer=PLAYER_LAYER, tag=PLAYER_TAG)
    assert player["transform"] == player_id + 1 and player["components"][1] == player_id + 3
    level.player = player
    # The player's point rides one unit above the ground: the board lies on the ground under it.
    scene.game_object("Board", [level.lit_sprite("board", 3)], position=(0, -0.9, 0), parent=player["transform"])
    # The characters on the board: the first shown, the second (tinted) waiting to be chosen. Each is drawn from its
    # parts, which its animator moves by the rider's controller.
    controller = add_rider_animation(level)
    characters = []
    for i, tint in enumerate([(1, 1, 1, 1), (0.55, 0.8, 1, 1)]):
        animator_id = scene.next_id + 2
        character = scene.game_object(CHARACTERS[i][0].split(" ")[1], [
            ("Animator", {"m_Controller": ref(controller)}),
            ("Script:Character", {"stats": ref(level.stats[i]), "animator": ref(animator_id), **WINGSUIT_SOUNDS})],
            position=(0, -1.0, 0), parent=player["transform"], active=i == 0)
        assert character["components"][0] == animator_id
        add_rider_parts(level, character, tint)
        characters.append(character["components"][1])
    # The set poses the shown character from the player's state each frame.
    scene.game_object("Characters", [("Script:CharacterSet", {"characters": [ref(c) for c in characters],
                                                              "player": ref(player["components"][4])})])
    # The player's sounds of riding: the first ride's pair of loops (the board's hiss and the air rush) and the
    # effects' loops by contact.
    scene.game_object("Player Visuals", [("Script:PlayerVisuals", {"effects": RIDER_EFFECTS})])


def add_path_recorder(level):
    """A development aid: each crashed run's path is appended to a file in the user's data folder."""
    level.scene.game_object("Path Recorder", [("Script:PathRecorder", {})])


def add_tint(level):
    """The player's tint: the boost gauge claims layer 3, the player's indicators 4 and 5."""
    level.scene.game_object("Player Tint", [("Script:PlayerTint", {"layers": [{} for _ in range(6)]})])
