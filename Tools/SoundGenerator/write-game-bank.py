#!/usr/bin/env python3
"""Writes the game's sound bank, Content/Game/Sounds/Game.bank.json, from the tables below: the sounds that
make-game-sounds.sh writes and every event the game posts, by the name the game posts it under.

Music: the menu's piece starts with the game ("Play_GameStart") and never restarts; a run fades it out and plays
the run's piece in its place, and the menu and the results fade it back in. The rider's loops (the board's hiss
and the air rush, started by the first ride and stopped by a failed landing or a crash) follow the rider's
speed: the board's falls silent in the air, the wind's swells the longer the rider is in the air. A rail's grind
and the wingsuit's flutter loop while they last. The ambience is a bed per biome, each as loud as its biome's
weight, a night's bed that the time of day fades in after dusk, and the weathers' beds as strong as their
weathers; the scenery's rustle is placed where its tile is across the screen. Every sound follows the player's
volume settings: music the music volume, the rest the sound volume; the music sits under the effects. The levels
are set for a whole mix near -16 LUFS (Game/Tests/GameSoundMixTests.cpp measures it). Standard library only."""
import json
import os

SOUNDS = {
    "MenuMusic": ("menu-music.ogg", True), "RunMusic": ("run-music.ogg", True),
    "BoardLoop": ("board-loop.ogg", True), "WindLoop": ("wind-loop.ogg", True),
    "GrindLoop": ("grind-loop.ogg", True), "SuitFlutter": ("suit-flutter.wav", True),
    "Land": ("land.wav", False), "Crash": ("crash.wav", False), "Whoosh": ("whoosh.wav", False),
    "Boost": ("boost.wav", False), "Knock": ("knock.wav", False), "Coin": ("coin.wav", False),
    "Trick": ("trick.wav", False), "Combo": ("combo.wav", False), "UiClick": ("ui-click.wav", False),
    "UiOpen": ("ui-open.wav", False), "UiClose": ("ui-close.wav", False), "Chime": ("chime.wav", False),
    "Tick": ("tick.wav", False), "Shutter": ("shutter.wav", False), "Chirp": ("chirp.wav", False),
    "Chatter": ("chatter.wav", False), "Thunder": ("thunder.wav", False),
    "SnowfieldBed": ("snowfield-bed.ogg", True), "DesertBed": ("desert-bed.ogg", True),
    "ForestBed": ("forest-bed.ogg", True), "NightBed": ("night-bed.ogg", True),
    "SnowGusts": ("snow-gusts.ogg", True), "StormRain": ("storm-rain.ogg", True),
    "SceneryAmbience": ("scenery-ambience.ogg", True),
}
# The weathers' loops: the engine's audio clips play them (Tools/GameContent's sound.py), no event of the bank
# does; listed here so that they go with the bank's sounds into the data's sound folder.
ENGINE_CLIP_SOUNDS = {"SnowWeather": ("snow-weather.wav", True), "StormWeather": ("storm-weather.wav", True)}

# Parameters the game sets, with the value each has until it is set.
MUSIC_VOLUME, SOUND_VOLUME = "MusicVolume", "SoundVolume"
RIDER_SPEED, COMBO_STEP, BOOST_STRENGTH = "RiderSpeedFraction", "ComboStep", "BoostStrength"
# A scenery tile's place across the screen: 0 left of it, 1 right of it.
SCENERY_POSITION = "SceneryPosition"
# The lighting's clock (Game/Presentation): 0 and 100 midnight, 25 six in the morning, 50 noon, 75 six at night; the
# weights of the weathers 1 (snow) and 2 (storm), 0..1.
TIME_OF_DAY, SNOW_WEATHER, STORM_WEATHER = "TimeOfDay", "Weather1", "Weather2"
# The weights of the three biomes (Game/World), 0..1: the snowfield, the desert, the forest.
BIOME_WEIGHTS = ["BiomeWeight0", "BiomeWeight1", "BiomeWeight2"]
# Set by the rider's state (below): 1 at once when the board leaves the snow (in the air, on a rail, stopped), and
# 1 reached only after a few seconds in the air.
OFF_SNOW, AIR_TIME = "BoardOffSnow", "RiderAirTime"
PARAMETERS = {MUSIC_VOLUME: 1, SOUND_VOLUME: 1, RIDER_SPEED: 0, COMBO_STEP: 0, BOOST_STRENGTH: 0,
              SCENERY_POSITION: 1, TIME_OF_DAY: 50, SNOW_WEATHER: 0, STORM_WEATHER: 0,
              BIOME_WEIGHTS[0]: 1, BIOME_WEIGHTS[1]: 0, BIOME_WEIGHTS[2]: 0, OFF_SNOW: 0, AIR_TIME: 0}
# The rider's state group (Game/Player, the board states' names) and the parameters it sets: quickly for the board
# leaving the snow, slowly for the wind of a flight, which dies down as slowly after the landing.
RIDER_STATE = "RiderState"
STATE_PARAMETERS = {
    OFF_SNOW: {"state": RIDER_STATE, "values": {"Riding": 0, "WallRiding": 0}, "default": 1, "glide": 0.12},
    AIR_TIME: {"state": RIDER_STATE, "values": {"Airborne": 1, "Flipping": 1, "Gliding": 1}, "default": 0,
               "glide": 2.5}}

# The events whose sounds are the music: the menu's (started once) and the run's (one per way of starting a run).
MENU_MUSIC = "Play_GameStart"
RUN_MUSIC = ["Play_Run", "Play_RunZen", "Play_RunMode"]
# The events whose sounds are the rider's loops.
RIDER_LOOPS = ["RideLoopStart", "WindLoopStart", "Play_GrindLoop", "Play_SuitFlutter"]


def curve(parameter, points, prop="volume"):
    return {"parameter": parameter, "property": prop, "points": points}


def play(sound, volume=1.0, fade=0.0, pitch=None, curves=(), music=False):
    """A play action; its sound follows the music or the sound volume setting. A fixed pitch is a curve that
    holds it at every value of the volume setting."""
    setting = MUSIC_VOLUME if music else SOUND_VOLUME
    action = {"action": "play", "sound": sound, "volume": volume,
              "curves": [curve(setting, [[0, 0], [1, 1]])] + list(curves)}
    if pitch is not None:
        action["curves"].append(curve(setting, [[0, pitch], [1, pitch]], "pitch"))
    if fade:
        action["fade"] = fade
    return action


def stop(events, fade):
    return [{"action": "stop", "event": event, "fade": fade, "scope": "global"} for event in events]


def fade(events, volume, time):
    return [{"action": "fade", "event": event, "volume": volume, "time": time, "scope": "global"} for event in events]


def loop(event, sound, volume, fade_in, curves=()):
    """A loop that a second post restarts rather than doubles."""
    return [{"action": "stop", "event": event, "fade": fade_in}, play(sound, volume, fade_in, curves=curves)]


# The pieces' levels: the menu's, where the music leads, and the run's, under the riding's loops and the effects.
MENU_MUSIC_LEVEL, RUN_MUSIC_LEVEL = 0.65, 0.36

# The ambience: by day (full from seven to five), by night (full from eight at night to five in the morning), and
# under a storm, which drowns the biomes' beds.
BY_DAY = curve(TIME_OF_DAY, [[0, 0.45], [21, 0.45], [29, 1], [71, 1], [79, 0.45], [100, 0.45]])
BY_NIGHT = curve(TIME_OF_DAY, [[0, 1], [21, 1], [29, 0], [71, 0], [79, 1], [100, 1]])
UNDER_STORM = curve(STORM_WEATHER, [[0, 1], [1, 0.4]])
AMBIENCE = "Play_Ambience"
AMBIENCE_BEDS = [play(bed, 0.15, 2.0, curves=[curve(weight, [[0, 0], [1, 1]]), BY_DAY, UNDER_STORM])
                 for bed, weight in zip(["SnowfieldBed", "DesertBed", "ForestBed"], BIOME_WEIGHTS)] + [
    play("NightBed", 0.15, 2.0, curves=[BY_NIGHT, UNDER_STORM]),
    play("SnowGusts", 0.25, 2.0, curves=[curve(SNOW_WEATHER, [[0, 0], [1, 1]])]),
    play("StormRain", 0.4, 2.0, curves=[curve(STORM_WEATHER, [[0, 0], [1, 1]])])]


def run_start():
    return stop(RUN_MUSIC, 0.5) + fade([MENU_MUSIC], 0, 1.0) + [play("RunMusic", RUN_MUSIC_LEVEL, 1.0, music=True),
                                                                 play("UiClick", 0.6)]


EVENTS = {
    # The game's flow (Game/Flow): start-up, the states and the scores.
    # The bank is ready: nothing to hear until the game starts.
    "Play_SoundReady": [],
    MENU_MUSIC: [play("MenuMusic", MENU_MUSIC_LEVEL, 1.0, music=True)],
    "Play_MenuFirstTime": [play("Chime", 0.4)],
    "Play_Menu": stop(RUN_MUSIC, 1.5) + fade([MENU_MUSIC], 1, 1.5),
    **{event: run_start() for event in RUN_MUSIC},
    "Play_Pause": fade(RUN_MUSIC, 0.4, 0.3) + [play("UiClick", 0.6)],
    "Play_Resume": fade(RUN_MUSIC, 1, 0.3) + [play("UiClick", 0.6)],
    "Play_PauseExit": [play("UiClose", 0.6)],
    "Play_SideMenuEnter": [play("UiOpen", 0.6)],
    "Play_SideMenuExit": [play("UiClose", 0.6)],
    "Play_PagedMenuEnter": [play("UiOpen", 0.6)],
    "Play_TitleSkip": [play("UiClick", 0.6)],
    "Play_Crash": [play("Crash")] + stop(RIDER_LOOPS, 0.1) + fade(RUN_MUSIC, 0.5, 0.5),
    "Play_RunOver": stop(RUN_MUSIC, 2.0) + fade([MENU_MUSIC], 1, 2.0),
    "Play_ModeFinished": [play("Chime", 0.6)],
    "Play_ZenOn": [play("UiOpen", 0.5)],
    "Play_ZenOff": [play("UiClose", 0.5)],
    "Play_ScoreDirect": [play("Trick", 0.5)],
    "Play_ComboStep": [play("UiClick", 0.7, curves=[curve(COMBO_STEP, [[0, 1], [7, 2]], "pitch")])],
    "Play_ComboSmall": [play("Trick", 0.8)],
    "Play_ComboBig": [play("Combo", 0.9)],
    # The rider (Game/Player).
    "RideLoopStart": loop("RideLoopStart", "BoardLoop", 0.35, 0.2, [curve(RIDER_SPEED, [[0, 0.15], [1, 1]]),
                                                                  curve(OFF_SNOW, [[0, 1], [1, 0]]),
                                                                  curve(RIDER_SPEED, [[0, 0.85], [1, 1.2]], "pitch")]),
    "WindLoopStart": loop("WindLoopStart", "WindLoop", 0.7, 0.4, [curve(RIDER_SPEED, [[0, 0.15], [1, 1]]),
                                                                 curve(AIR_TIME, [[0, 0.45], [1, 1]]),
                                                                 curve(RIDER_SPEED, [[0, 0.8], [1, 1.15]], "pitch"),
                                                                 curve(AIR_TIME, [[0, 1], [1, 1.2]], "pitch")]),
    "RideLoopStop": stop(["RideLoopStart"], 0.3),
    "WindLoopStop": stop(["WindLoopStart"], 0.5),
    "Play_GrindLoop": loop("Play_GrindLoop", "GrindLoop", 0.35, 0.05,
                           [curve(RIDER_SPEED, [[0, 0.9], [1, 1.15]], "pitch")]),
    "Stop_GrindLoop": stop(["Play_GrindLoop"], 0.15),
    "Play_SuitFlutter": loop("Play_SuitFlutter", "SuitFlutter", 0.7, 0.1),
    "Stop_SuitFlutter": stop(["Play_SuitFlutter"], 0.3),
    "Land": [play("Land", 0.6)],
    "LandFailed": [play("Knock", 0.5)],
    "TimedActionEnd": [play("Whoosh", 0.3)],
    "SurfaceEnter": [play("Whoosh", 0.4, pitch=0.8)],
    "SurfaceExit": [play("Whoosh", 0.4, pitch=1.2)],
    "Boost": [play("Boost", 0.9, curves=[curve(BOOST_STRENGTH, [[0, 0.5], [1, 1]])])],
    "Play_WingsuitPress": [play("Whoosh", 0.4, pitch=1.3)],
    "Play_WingsuitRelease": [play("Whoosh", 0.3, pitch=0.9)],
    "Play_WingsuitDeploy": [play("Whoosh", 0.9, pitch=0.7), play("Trick", 0.5)],
    "Play_WallJump": [play("Whoosh", 0.8), play("Land", 0.5)],
    "Play_Impact": [play("Knock", 0.45)],
    "Play_CrashCause": [play("Knock", 0.5)],
    "Play_Rescue": [play("Whoosh", 0.9, pitch=0.6)],
    # The world (Game/World): pickups, rewards, rails and obstacles.
    "Play_Coin": [play("Coin", 0.45)],
    "Play_Gem": [play("Coin", 0.45, pitch=1.5)],
    "Play_Boost": [play("Coin", 0.45, pitch=0.75)],
    "Play_MagnetEnd": [play("UiClose", 0.6)],
    "Play_Whirlwind_Enter": [play("Whoosh", 0.9, pitch=0.8)],
    "Play_RewardDrop": [play("Coin", 0.45, pitch=0.8)],
    "Play_RewardContainerOpen": [play("Chime", 0.7)],
    "Play_TrailPowerUpStart": [play("Boost", 0.8)],
    "Play_TrailPowerUpEnd": [play("Whoosh", 0.6)],
    "Obstacle_Land": [play("Land", 0.8)],
    # Presentation (Game/Presentation): slow motion, obstacle impacts, the weather's events.
    "Play_SlowMotion": fade(RUN_MUSIC, 0.5, 0.3),
    "Stop_SlowMotion": fade(RUN_MUSIC, 1, 0.3),
    "Play_ObstacleImpact": [{"action": "play", "switch": "ImpactKind", "default": "Knock",
                             "sounds": {"Crash": "Crash", "Landing": "Land", "Grind": "Knock"},
                             "curves": [curve(SOUND_VOLUME, [[0, 0], [1, 1]])]}],
    # A weather's event: the storm's thunder, the snow's gust (the weather switch names the dominant weather).
    "WeatherEvent": [{"action": "play", "switch": "Weather", "default": "Thunder", "volume": 0.3,
                      "sounds": {"Storm": "Thunder", "Snow": "Whoosh"},
                      "curves": [curve(SOUND_VOLUME, [[0, 0], [1, 1]])]}],
    # The ambience: the beds of the menu and the run, and the scenery's rustle, loudest as its tile crosses the
    # middle of the screen and heard where it is across it.
    AMBIENCE: [{"action": "stop", "event": AMBIENCE, "fade": 2.0}] + AMBIENCE_BEDS,
    "Stop_Ambience": stop([AMBIENCE], 1.0),
    "Play_SceneryAmbience": loop("Play_SceneryAmbience", "SceneryAmbience", 0.3, 1.0,
                                 [curve(SCENERY_POSITION, [[0, 0], [0.5, 1], [1, 0]]),
                                  curve(SCENERY_POSITION, [[0, 0], [1, 1]], "pan")]),
    "Stop_SceneryAmbience": [{"action": "stop", "event": "Play_SceneryAmbience", "fade": 1.0}],
    # The interface (Game/UI).
    "Play_UiClick": [play("UiClick", 0.6)],
    "Menu_PageChange": [play("UiClick", 0.5)],
    "Title_Intro": [play("Whoosh", 0.6)],
    "Title_Drag": [play("UiClick", 0.3)],
    "Title_Stop": [play("UiClick", 0.5)],
    "UI_Popup_Open": [play("UiOpen", 0.6)],
    "UI_Popup_Close": [play("UiClose", 0.6)],
    "UI_Popup_Modal_Close": [play("UiClose", 0.6)],
    "Play_UI_PanelOpen": [play("UiOpen", 0.6)],
    "Play_UI_Results": [play("Chime", 0.7)],
    "Play_GoalReview": [play("Chime", 0.6)],
    "Play_AllGoalsDone": [play("Chime", 0.8, pitch=1.25)],
    "Play_Unlock": [play("Chime", 0.8, pitch=1.5)],
    "Play_LevelClose": [play("UiClose", 0.6)],
    "Play_Purchase": [play("Coin", 0.45)],
    "Play_Cancel": [play("UiClose", 0.6)],
    "CountdownTick": [play("Tick", 0.8)],
    "CountdownGo": [play("Tick", 0.9, pitch=1.5)],
    "Photo_Shutter": [play("Shutter", 0.8)],
    # Creatures (Game/Creatures).
    "Birds_Flock_Start": [play("Chirp", 0.5)],
    "Birds_Flock_Stop": [play("Chirp", 0.3, pitch=0.8)],
    "Creature_Escape": [play("Chirp", 0.6, pitch=1.2)],
    "Lemur_Chatter": [play("Chatter", 0.5)],
    "Lemur_Bounce": [play("Land", 0.7), play("Chatter", 0.4, pitch=1.3)],
    "Lemur_Found": [play("Chatter", 0.6, pitch=1.2)],
    "Lemur_Lost": [play("Chatter", 0.6, pitch=0.7)],
}


def entries(table):
    """A JSON object of one entry a line."""
    return "{\n" + ",\n".join("    %s: %s" % (json.dumps(key), json.dumps(value)) for key, value in table.items()) + "}"


def main():
    sounds = {name: dict({"file": file}, **({"loop": 1} if looped else {}))
              for name, (file, looped) in dict(SOUNDS, **ENGINE_CLIP_SOUNDS).items()}
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "Content", "Game", "Sounds",
                        "Game.bank.json")
    with open(path, "w", encoding="utf-8") as out:
        out.write('{\n  "sounds": %s,\n  "parameters": %s,\n  "stateParameters": %s,\n  "events": %s}\n'
                  % (entries(sounds), json.dumps(PARAMETERS), entries(STATE_PARAMETERS), entries(EVENTS)))


if __name__ == "__main__":
    main()
