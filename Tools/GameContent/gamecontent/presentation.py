"""The presentation (Game/Presentation): lighting schemes and the lighting manager with the sky's meshes, the
device's quality profiles, and the cameras with their controller and the blur behind menus."""
from .document import MAIN_CAMERA_TAG, UI_LAYER, colour, linear_curve, ref, rng
from .sound import weather_fader

# Classes of Game/Presentation no scene holds, with the reason.
NOT_PLACED = {
    "ScreenEffectBase": "a base class: the cameras' image effects (the blur behind menus among them) derive from it, "
                        "and no object holds it alone",
    "DownsampledBlur": "the blur behind menus and popups is the game's own BlurEffect on the main camera; no Part names a "
                       "camera that blurs every frame with this simpler effect",
    "SimpleImageEffect": "a stand-alone base for one-shader image effects: no effect of the game derives from it or "
                         "names it",
    "MirroredCamera": "its Part names no camera of the game that is drawn mirrored, and no other code uses it",
    "GlobalTextureGrab": "no code of the game calls Grab (its Part leaves the caller open), so no object has a source "
                         "to hand it",
    "GlobalTextureSetter": "no shader of the game reads a global texture it would set, and no Part names an object "
                           "that carries it",
}


def flat_gradient(c):
    """A gradient of one colour (alpha included) over the whole day."""
    return keyed_gradient([(0, c), (1, c)])


def keyed_gradient(keys):
    """A gradient through the (time 0..1, colour) keys (at most eight), alpha included."""
    fields = {"key%d" % i: colour(*c) for i, (_, c) in enumerate(keys)}
    for kind in ("ctime", "atime"):
        fields.update({"%s%d" % (kind, i): round(time * 65535) for i, (time, _) in enumerate(keys)})
    return dict(fields, m_Mode=0, m_NumColorKeys=len(keys), m_NumAlphaKeys=len(keys))


# A scheme's light, ambient and fog colours: the day's by default. The ambient colours are given on the sRGB curve
# (0.73 gives about half) and the scenes hold them made linear (ambient_light).
DAY_LIGHT = ((1, 0.97, 0.9, 1), (0.75, 0.76, 0.8, 1), (0.7, 0.78, 0.9, 1))
# The fog's density (squared exponential fog): the ground, 40 units from the camera, stays clear, the near
# mountains fade by a quarter, the far ones by two thirds and the sky to nine tenths.
FOG_DENSITY = 0.004
# The silhouettes' colour: the scheme's ambient light darkened, laid over the ground at this opacity.
SILHOUETTE_SHADE = 0.35
SILHOUETTE_OPACITY = 0.5

# The day as the lighting's clock sees it (0..1 a day; 0.25 is 06:00, 0.5 noon, 0.75 18:00): the phase whose look
# each key of a scheme's gradients takes. The day's own colours hold from mid-morning to late afternoon.
DAY_KEYS = [(0, "night"), (0.18, "night"), (0.25, "dawn"), (0.34, "day"), (0.66, "day"), (0.75, "dusk"),
            (0.83, "night"), (1, "night")]
# How a phase turns a channel's day colour: (the colour mixed in, its share, the brightness of the mix). The sky
# (the fog's colour) glows pink at dawn and orange at dusk and turns deep blue at night; the light warms and dims;
# the ambient light keeps the ground readable at night.
PHASE_LOOKS = {
    "sky": {"dawn": ((0.98, 0.72, 0.62), 0.55, 1), "dusk": ((0.92, 0.5, 0.4), 0.6, 0.85),
            "night": ((0.08, 0.11, 0.28), 0.85, 1)},
    "light": {"dawn": ((1, 0.72, 0.5), 0.5, 0.9), "dusk": ((1, 0.55, 0.35), 0.6, 0.8),
              "night": ((0.45, 0.55, 0.85), 0.6, 0.4)},
    "ambient": {"dawn": ((0.85, 0.7, 0.72), 0.35, 0.9), "dusk": ((0.78, 0.55, 0.62), 0.45, 0.8),
                "night": ((0.35, 0.42, 0.65), 0.55, 0.85)},
}


def phase_colour(c, channel, phase):
    """The channel's day colour c as the phase shows it."""
    if phase == "day":
        return tuple(c)
    mixed, share, brightness = PHASE_LOOKS[channel][phase]
    return tuple((c[k] * (1 - share) + mixed[k] * share) * brightness for k in range(3)) + (c[3],)


def ambient_light(c):
    """The ambient colour c, given on the sRGB curve, as the light a lit material takes: the game renders in gamma
    space, where the ambient colour shows as set."""
    def linear(x):
        return x / 12.92 if x <= 0.04045 else ((x + 0.055) / 1.055) ** 2.4
    return tuple(linear(x) for x in c[:3]) + tuple(c[3:])


def day_gradient(c, channel):
    """A gradient that gives the channel's day colour c the look of each phase of the day."""
    shown = ambient_light if channel == "ambient" else tuple
    return keyed_gradient([(time, shown(phase_colour(c, channel, phase))) for time, phase in DAY_KEYS])


def lighting_scheme_fields(tint, light=DAY_LIGHT, fog_density=FOG_DENSITY, through_the_day=True):
    """A lerp scheme: the tint carries the scheme's look, and the scene light's, the ambient light's and the fog's
    colours (light, ambient, fog) at day and the fog's density its light; through the day those colours take the
    look of dawn, dusk and night (a scheme held at one moment, as a flash, keeps them flat). The sky's top, the
    colour the camera clears to, is the fog's colour: the sky lies beyond the backdrop, wholly in the fog; the
    silhouettes take the ambient light's shade."""
    light_colour, ambient, fog = light
    gradient = day_gradient if through_the_day else \
        (lambda c, channel: flat_gradient(ambient_light(c) if channel == "ambient" else c))
    silhouette = tuple(c * SILHOUETTE_SHADE for c in ambient[:3]) + (SILHOUETTE_OPACITY,)
    silhouettes = keyed_gradient([(time, tuple(c * SILHOUETTE_SHADE for c in phase_colour(ambient, "ambient", phase)[:3])
                                   + (SILHOUETTE_OPACITY,)) for time, phase in DAY_KEYS]) \
        if through_the_day else flat_gradient(silhouette)
    return {"blendMode": 0, "blendCurve": linear_curve(0, 1), "skyTopGradient": gradient(fog, "sky"),
            "skyBottomGradient": flat_gradient((1, 1, 1, 1)), "tintGradient": flat_gradient(tint),
            "ambientGradient": gradient(ambient, "ambient"), "fogGradient": gradient(fog, "sky"),
            "fogDensityCurve": linear_curve(fog_density, fog_density), "lightGradient": gradient(light_colour, "light"),
            "sunGlowGradient": flat_gradient((1, 0.9, 0.7, 0.6)), "sunHaloGradient": flat_gradient((1, 0.8, 0.5, 1)),
            "fogShaderGradient": flat_gradient((0.6, 0.7, 0.85, 1)), "silhouetteGradient": silhouettes,
            "nightLightColor": colour(1, 0.9, 0.5),
            "nightStart": 80, "nightEnd": 20}


def add_quality(level):
    """The device's quality set-up: the last profile naming the device's generation, else its platform
    (8, this player), else the fourth."""
    def quality(label, **fields):
        return dict({"label": label, "terrainQuality": 2, "objectsActive": 1, "behavioursEnabled": 1,
                     "targetFrameRate": 60}, **fields)
    level.scene.game_object("Quality", [("Script:QualityTier", {"profiles": [
        quality("Early Phones", deviceGenerations=[8, 11, 13, 17, 18], simpleTerrain=1, objectsActive=0,
                targetFrameRate=30),
        quality("Recent Phones", deviceGenerations=[31, 32, 37, 38, 39], antiAliasing=2),
        quality("This Player", platforms=[8]),
        quality("Fallback")]})])


# The main camera's perspective: at this depth the menus' field of view frames the ground plane 14 units high.
CAMERA_DEPTH = -40
MENU_FIELD_OF_VIEW = 20
MAX_PULL_BACK = 10
# The near plane lies as far out as the nearest thing drawn allows (the terrain's lip, 12 in front of the track, stays
# 18 beyond it): sprites stand in the terrain and cross its surface, and where they meet it a 24-bit depth buffer
# must tell them apart as finely as a 32-bit float one does. At 0.3 it resolved a third of a thousandth of a unit at
# the rider, and the two devices' depth buffers chose differently along those lines.
NEAR_CLIP = 10


def add_cameras(level):
    """The game camera with its controller, and the camera that measures the view."""
    scene = level.scene
    # The measuring camera sits at the origin looking along +z; the controller only sets its field of view.
    measuring = scene.game_object("Measuring Camera", [("Camera", {"m_Enabled": 0, "orthographic": False,
                                                                   "field of view": MENU_FIELD_OF_VIEW})])
    follower = scene.game_object("Camera Follower", [])
    # The blur behind menus and popups (switched on by the clients that ask for it): its shader and the
    # levels of its profile by blur size.
    blur_shader = scene.add("Shader", None, shader="Shaders/Game/Blur.json")
    blur_profile = scene.asset("BlurProfile", "Blur Profile", {"sizeScale": 1, "levels": [
        {"threshold": 0, "downsample": 0, "iterations": 1, "spreadOffset": 0},
        {"threshold": 4, "downsample": 1, "iterations": 2, "spreadOffset": 2},
        {"threshold": 10, "downsample": 2, "iterations": 2, "spreadOffset": 6}]})
    camera_transform = scene.next_id + 1
    blur_effect = scene.next_id + 3
    player = level.player
    scene.game_object("Main Camera", [
        ("Camera", {"m_ClearFlags": 2, "m_BackGroundColor": colour(*DAY_LIGHT[2]), "orthographic": False,
                    "field of view": MENU_FIELD_OF_VIEW, "near clip plane": NEAR_CLIP, "far clip plane": 1000,
                    "m_CullingMask": {"m_Bits": 0xFFFFFFFF & ~(1 << UI_LAYER)}}),
        ("Script:BlurEffect", {"m_Enabled": 0, "blurShader": ref(blur_shader), "profile": ref(blur_profile)}),
        # The pull-back at speed stays within what the terrain's strips cover behind the rider.
        ("Script:CameraController", {"tracking": 1, "maxPullBack": MAX_PULL_BACK, "measuringCamera": ref(measuring["components"][0]),
                                     "follower": ref(follower["transform"]), "menuTarget": ref(camera_transform),
                                     "player": ref(player["components"][4]),
                                     "playerTransform": ref(player["transform"]), "blurEffect": ref(blur_effect)})],
        position=(0, 0, CAMERA_DEPTH), tag=MAIN_CAMERA_TAG)


# The weathers the lighting cycles through: (name, in rotation, tint, (light, ambient, fog) at day, covers the sky,
# wind). The first, the clear sky, is out of the rotation; the cycle alternates a clear spell with the next of the
# others, the storm first: its grey sky, its rain and its lightning come within a new player's first run. Each
# weather's scheme follows the day as the others do, so that a storm at night stays a night.
WEATHERS = [("Clear", 0, (1, 1, 1, 1), DAY_LIGHT, 0, 0),
            ("Storm", 1, (0.62, 0.64, 0.72, 1), ((0.55, 0.57, 0.66, 1), (0.5, 0.52, 0.6, 1), (0.42, 0.45, 0.53, 1)), 1, 0.6),
            ("Snow", 1, (0.86, 0.89, 0.96, 1), ((0.85, 0.87, 0.92, 1), (0.8, 0.82, 0.88, 1), (0.84, 0.87, 0.93, 1)), 1, 0.3)]
# Short clear spells, so that a run of a minute or two meets a change of weather (the start-up code sets how long
# an episode lasts and how fast a weather fades).
WEATHER_CYCLE = {"weatherEnabled": 1, "clearDuration": rng(True, 10, 8), "weatherDuration": rng(True, 5, 4),
                 "weatherIntensity": rng(True, 0.7, 0.3), "weatherFadeTime": 5}


def add_weathers(scene):
    """The lighting manager's weather cycle and its types, each blending a scheme of its own."""
    weathers = [{"name": name, "inRotation": rotation, "scheme": ref(scene.asset(
                     "LightingScheme", name + " Weather", lighting_scheme_fields(tint, light))),
                 "coversSky": covers, "wind": wind, **({"sound": weather_fader(scene, name)} if rotation else {})}
                for name, rotation, tint, light, covers, wind in WEATHERS]
    return dict(WEATHER_CYCLE, weathers=weathers)


# The silhouettes' length follows the sun: their reference turns with the sun's pivot at this height, so that the
# shadows are longest (0.9) while the sun is down to the camera's height and shortest (0.6) at noon.
SILHOUETTE_REFERENCE = 900


def add_lighting(level):
    """The lighting: the day's base scheme, the weathers, the sky's meshes, the sun, moon and horizon it places."""
    scene = level.scene
    weather = add_weathers(scene)
    base_scheme = scene.asset("LightingScheme", "Day Lighting", lighting_scheme_fields((1, 1, 1, 1)))
    sky_height = scene.add("Material", {"m_Name": "Sky Height", "m_Shader": ref(10758, level.resources)})
    no_colour = colour(0, 0, 0, 0)
    override = {"color": no_colour, "vertexIndices": []}

    def gradient_mesh(name, fields=None):
        return ref(scene.game_object(name, [("Script:VertexGradient", fields or {})])["components"][0])

    def placed(name, y=0, parent=None):
        return ref(scene.game_object(name, [], position=(0, y, 0), parent=parent)["transform"])

    sun_pivot = placed("Sun Pivot")
    # No breeze of its own: the wind blows only with the weathers that bring it (a clear sky brings none), so that
    # under a clear sky the trees stand upright and the rails and wires hang still.
    level.lighting = scene.game_object("Lighting", [("Script:LightingManager", {
        "timeOfDay": 40, "baseWind": 0, "baseScheme": ref(base_scheme), "sunPivot": sun_pivot,
        "sun": placed("Sun", 100), "moon": placed("Moon", 100), "moonPivot": placed("Moon Pivot"),
        "horizon": placed("Horizon", 5),
        "silhouetteReference": placed("Silhouette Reference", SILHOUETTE_REFERENCE, sun_pivot["pathID"]),
        "skyMesh": gradient_mesh("Sky", {"overrides": [override] * 3}), "sunMesh": gradient_mesh("Sun Disc"),
        "moonMesh": gradient_mesh("Moon Disc"), "sunGlowMesh": gradient_mesh("Sun Glow", {"colors": [no_colour] * 2}),
        "sunHaloMesh": gradient_mesh("Sun Halo", {"overrides": [override] * 2}),
        "nightSkyMesh": gradient_mesh("Night Sky"), "nightSkyFadeMesh": gradient_mesh("Night Sky Fade"),
        "nightGlowMesh": gradient_mesh("Night Glow"), "skyHeightMaterial": ref(sky_height),
        "tintedMeshes": [gradient_mesh("Tinted Scenery")], "sunriseScoreEvent": ref(level.score["Sunrise"]),
        **weather})])
    level.sun_pivot = sun_pivot


# The sun's light: its share of a lit surface's colour (the ambient light gives the rest), and its shadows: off,
# since in the side view every caster stands in the terrain's depth plane and the sun shining away from the camera
# casts each shadow behind it, out of sight, while the shadow passes would cost every frame.
SUN_INTENSITY = 0.7
SUN_SHADOWS = {"m_Type": 0, "m_Resolution": -1, "m_CustomResolution": -1, "m_Strength": 0.6, "m_Bias": 0.05,
               "m_NormalBias": 0.4, "m_NearPlane": 0.2}
# The render settings the lighting manager colours: squared exponential fog, one flat ambient colour.
FOG_EXP2 = 3
AMBIENT_FLAT = 3


def add_scene_light(level):
    """The scene light the lighting manager colours: the sun's directional light, turned with the sun's pivot so
    that it shines from the sun, tilted 45 degrees into the view so that the faces turned to the camera (sprites)
    take it as well as the ground (written last, so that the objects before it keep their ids)."""
    scene = level.scene
    sun_light = scene.game_object("Sun Light", [("Light", {
        "m_Enabled": 1, "m_Type": 1, "m_Color": colour(1, 1, 1), "m_Intensity": SUN_INTENSITY,
        "m_Shadows": SUN_SHADOWS})], parent=level.sun_pivot["pathID"])
    next(o for o in scene.objects if o["id"] == sun_light["transform"])["fields"]["m_LocalRotation"] = {
        "x": 0.38268343, "y": 0, "z": 0, "w": 0.92387953}
    manager = next(o for o in scene.objects if o["id"] == level.lighting["components"][0])
    manager["fields"]["sceneLight"] = ref(sun_light["components"][0])
    level.sun_light = sun_light["components"][0]


def add_render_settings(level):
    """The scene's fog and ambient light, which the lighting manager colours, with the day's colours until it
    does; the sun is the scene light (written last, so that the objects before them keep their ids)."""
    _, ambient, fog = DAY_LIGHT
    level.scene.add("RenderSettings", {"m_Fog": True, "m_FogMode": FOG_EXP2, "m_FogColor": colour(*fog),
                                       "m_FogDensity": FOG_DENSITY, "m_AmbientMode": AMBIENT_FLAT,
                                       "m_AmbientSkyColor": colour(*ambient_light(ambient)), "m_Sun": ref(level.sun_light)})
