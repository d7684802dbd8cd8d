"""The player (Game/Player): the characters' tuning, the rider with its board, movement modes, boost gauge and
controller, the characters on the board, the input router, the path recorder and the player's tint."""
from .document import linear_curve, ref, vec
from .world import RAIL_CONTACT_KIND

CHARACTERS = [
    # name key, texture, speed range, jump force, flip speed, gravity scale, unlock level
    ("Character Rider", "rider", (8, 22), 12.0, 2.5, 1.0, 0),
    ("Character Glider", "rider", (7, 20), 13.5, 2.8, 0.9, 3),
]
# The statistics the wingsuit counts: the distance flown and the rotations flown (stat kinds).
WINGSUIT_DISTANCE_STAT = 65
WINGSUIT_ROTATION_STAT = 66
# The wingsuit's flutter loops while the rider pulls it round (sound events of Content/Game/Sounds/Game.bank.json).
WINGSUIT_SOUNDS = {"hasWingsuitSounds": 1, "wingsuitOpenEvent": "Play_SuitFlutter",
                   "wingsuitCloseEvent": "Stop_SuitFlutter"}
# The player visuals' effects: a rail's grind loops while the rider's contact is the rails' material. No
# particles: the particle module is not built.
RIDER_EFFECTS = [{"contactKind": RAIL_CONTACT_KIND, "hasSound": 1, "startSoundEvent": "Play_GrindLoop",
                  "stopSoundEvent": "Stop_GrindLoop"}]
# The rider's layer ("Player" of the tag manager, Content/globalgamemanagers.json): its body meets the terrain but
# passes the grind rails (layer "Rail"), which it rides only by the surface scans; the 2D physics settings' layer
# matrix keeps the two layers apart.
PLAYER_LAYER = 8


def add_character_stats(level):
    level.stats = []
    for key, texture, speed, jump, flip, gravity, unlock in CHARACTERS:
        level.stats.append(level.scene.asset("CharacterStats", key, {
            "nameKey": key, "textureName": texture, "iconName": texture, "unlockLevel": unlock,
            "speedRange": {"min": speed[0], "max": speed[1]}, "speedResponse": 2, "slopeSpeedFactor": 0.6,
            "gravityScale": gravity, "jumpForce": jump, "canDoubleJump": int(unlock > 0),
            "doubleJumpForce": jump * 0.7, "flipSpeed": flip, "alignRate": 8, "landingAngleTolerance": 35,
            "airDrag": 0.02, "flipDrag": 0.05, "wallJumpFactor": 0.8, "wallRideForceFactor": 1}))


def add_input(level):
    """Input: the title skip for a returning player, pause, pages and the rider's controls."""
    level.scene.game_object("Input", [("Script:GameInputRouter", {})])


def add_player(level):
    """The rider: its body, the two movement modes, the boost gauge, then the controller naming them (its own
    transform is the character root); the board and the characters on it."""
    scene, sprite, score = level.scene, level.sprite, level.score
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
        ("Script:BoardController", dict({kind + "Event": ref(score["Flip"]) for kind in
                                         ["lowRotation", "rotation", "doubleRotation", "tripleRotation", "quadRotation"]},
                                        grindEvent=ref(score["Grind"]), shortGrindEvent=ref(score["Grind"]),
                                        # A boost level every 20 units ground: a run of rails charges the wingsuit.
                                        grindBoostDistance=20)),
        # The wingsuit mode waits disabled until a mode switch opens the suit.
        ("Script:WingsuitController", {"m_Enabled": 0, "rotationEvent": ref(score["Flip"]), "scoreStep": 1,
                                       "distanceCounter": {"scope": 0, "kind": WINGSUIT_DISTANCE_STAT},
                                       "rotationCounter": {"scope": 0, "kind": WINGSUIT_ROTATION_STAT}}),
        ("Script:BoostGauge", {}),
        ("Script:PlayerController", {"gapClearedEvent": ref(score["Gap"]),
            "wingsuitDeployEvent": ref(score["Deploy"]),
            # The wingsuit opens from two boost levels' fill until it drains to a twentieth.
            "chargeOnLevel": 0.15, "chargeOffRange": {"min": 0.05, "max": 0.02},
            "characterRoot": ref(player_id + 1), "board": ref(player_id + 3), "wingsuit": ref(player_id + 4),
            # The intro glides down from high over the start to just above the run-in slope.
            "introStart": vec(-20, 30), "introEnd": vec(16, -2.6),
            "introCurveX": linear_curve(0, 1), "introCurveY": intro_y, "rescueEase": rescue_ease}),
        # The rider's body in the physics world, a circle round the point: its contacts with the terrain land the
        # rider or hand a gliding one back to the board. The board's contact point lies 1 below the point; the
        # circle reaches lower than the board only once the board leans more than 41 degrees off the ground (past
        # the characters' landing tolerance), so that every clean landing is still the board's, found by its scan.
        ("CircleCollider2D", {"m_Radius": 0.75})],
        position=(0, -2, 0), layer=PLAYER_LAYER)
    assert player["transform"] == player_id + 1 and player["components"][1] == player_id + 3
    level.player = player
    # The player's point rides one unit above the ground: the board lies on the ground under it.
    scene.game_object("Board", [sprite("board", 3)], position=(0, -0.9, 0), parent=player["transform"])
    # The characters on the board: the first shown, the second (tinted) waiting to be chosen.
    characters = []
    for i, tint in enumerate([(1, 1, 1, 1), (0.55, 0.8, 1, 1)]):
        characters.append(scene.game_object(CHARACTERS[i][0].split(" ")[1], [
            sprite("rider", 4, tint), ("Script:Character", {"stats": ref(level.stats[i]), **WINGSUIT_SOUNDS})],
            position=(0, -1.0, 0), parent=player["transform"], active=i == 0)["components"][1])
    scene.game_object("Characters", [("Script:CharacterSet", {"characters": [ref(c) for c in characters]})])
    # The player's sounds of riding: the first ride's pair of loops (the board's hiss and the air rush) and the
    # effects' loops by contact.
    scene.game_object("Player Visuals", [("Script:PlayerVisuals", {"effects": RIDER_EFFECTS})])


def add_path_recorder(level):
    """A development aid: each crashed run's path is appended to a file in the user's data folder."""
    level.scene.game_object("Path Recorder", [("Script:PathRecorder", {})])


def add_tint(level):
    """The player's tint: the boost gauge claims layer 3, the player's indicators 4 and 5."""
    level.scene.game_object("Player Tint", [("Script:PlayerTint", {"layers": [{} for _ in range(6)]})])
