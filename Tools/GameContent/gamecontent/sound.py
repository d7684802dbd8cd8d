"""The game's sound settings and sound components (Game/Presentation's audio): the player's volume settings, the
ambience bed of the menu and the run, the scenery's ambience as each tile scrolls by, the weathers' audio fades and
the low-pass filter of slow motion. Their event names are in Content/Game/Sounds/Game.bank.json. The weathers'
loops are the engine's audio clips on the engine's audio sources, heard by the engine's listener beside the sound
kit's mix; their files (Tools/SoundGenerator) go into the data's "Sounds" folder with the bank's."""
from .document import ref

# The scenery's ambience: a loop started as a tile scrolls in from the right, its volume following the tile across
# the screen, stopped once the tile has left on the left.
SCENERY_AMBIENCE = {"startEvent": "Play_SceneryAmbience", "parameterName": "SceneryPosition",
                    "stopEvent": "Stop_SceneryAmbience", "sendParameter": 1}
# The bed under the menu and the run: started when the scene starts and again when the player comes back to the game,
# stopped with the scene. The first message (the enable before the start) is swallowed.
AMBIENCE_BED = {"skipFirst": 1, "eventB": "Play_Ambience", "eventC": "Stop_Ambience", "eventD": "Play_Ambience"}
# Slow motion muffles the run's engine audio: the cutoff in hertz at time scale 0 and at 1.
SLOW_MOTION_CUTOFF = {"min": 800, "max": 22000}
# The weathers' loops (Content/Game/Sounds), by weather: file and length in seconds, 16-bit mono at 11025 Hz.
WEATHER_LOOPS = {"Snow": ("snow-weather.wav", 2.0), "Storm": ("storm-weather.wav", 2.0)}

NOT_PLACED = {
    "SoundEventPlayer": "a designer's binding target with an on-screen test button: no Part binds it to an object's "
                        "event in the game, and its button would show over the game",
}


def add_sound(level):
    """The volume settings (posting on their own object when no other is given), the ambience bed, the engine's
    listener and the slow motion's low-pass filter on it (switched on by its driver only while it filters)."""
    scene = level.scene
    settings_object = scene.next_id
    low_pass = settings_object + 6
    scene.game_object("Sound", [("Script:AudioVolumeSettings", {"defaultEmitter": ref(settings_object + 1)}),
                                ("Script:LifecycleSoundEvents", AMBIENCE_BED),
                                ("Script:LowPassByTimeScale", {"cutoffRange": SLOW_MOTION_CUTOFF,
                                                               "filter": ref(low_pass)}),
                                ("AudioListener", {"m_Enabled": 1}),
                                ("AudioLowPassFilter", {"m_Enabled": 0, "m_LowpassResonanceQ": 1})])
    level.scenery_ambience = scene.asset("AmbientSound", "Scenery Ambience", SCENERY_AMBIENCE)


def add_scenery_ambience(level, tile_transform):
    """An emitter of the scenery's ambience under a biome's tile: armed each time a copy of the tile is shown."""
    level.scene.game_object("Ambience", [("Script:AmbientSoundEmitter", {"sound": ref(level.scenery_ambience)})],
                            parent=tile_transform)


def weather_clip(scene, weather):
    """The engine's audio clip of a weather's loop, loaded with the scene."""
    file, seconds = WEATHER_LOOPS[weather]
    return scene.add("AudioClip", {"m_Name": weather + " Weather", "m_LoadType": 0, "m_Channels": 1,
                                   "m_Frequency": 11025, "m_BitsPerSample": 16, "m_Length": seconds,
                                   "m_PreloadAudioData": True,
                                   "m_Resource": {"m_Source": "Sounds/" + file, "m_Offset": 0, "m_Size": 0}})


def weather_fader(scene, weather):
    """A weather's looping sound: one layer, louder with the weather's intensity and fading in and out smoothly,
    its loop on an audio source of the fader's own object (beside the listener, so heard at full level)."""
    clip = weather_clip(scene, weather)
    source = scene.next_id + 3
    return ref(scene.game_object(weather + " Weather Sound", [
        ("Script:AudioSourceFader", {"active": 1, "groups": [{
            "baseVolume": 0.8, "scaleByIntensity": 1, "smooth": 1, "fadeSpeed": 2, "sources": [ref(source)]}]}),
        ("AudioSource", {"m_Enabled": 1, "m_audioClip": ref(clip), "m_PlayOnAwake": False, "Loop": True,
                         "m_Volume": 0})])["components"][0])
