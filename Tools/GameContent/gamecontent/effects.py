"""The world's effects in the sky (Game/Presentation's lightning bolt): in a storm, now and then, a bolt strikes
between the rows of mountains while the lighting flashes; each strike counts in the run's statistics. And the
game's particle effects: the weathers' fields of snow and rain over the view, the coins' sparkle and collect burst,
the board's landing puff and grind sparks, and the wingsuit's trail."""
import math
import zlib

from .creatures import curve, streamer_material
from .document import DEFAULT_RESOURCES, PARTICLE_SHADER, colour, ref, vec
from .features import components_of, transform_of
from .presentation import lighting_scheme_fields
from .world import RAIL_CONTACT_KIND

_DESIGNER = "a small component designers attach to an object; its Part names no object of the game's scenes to carry it"
NOT_PLACED = {
    "ConstantMover": _DESIGNER + " (one of the simple motion components, which no code calls)",
    "CameraFacingTrail": _DESIGNER + " (its trail is configured entirely in the scene and used by nothing)",
    "ParticleAutoPlay": _DESIGNER + " (the game's particle systems are played by the code that owns them, or on "
                        "their own awake: the night's stars, hidden by day, must start again each night, and this "
                        "plays only once, as it starts)",
}

# The bolt stands at this depth, between the far row of mountains and the near one (world.MOUNTAIN_LAYERS), in the
# far row's sorting order: it is drawn over the far row, under the near one.
BOLT_DEPTH, BOLT_ORDER = 200, -29
# The storm's flashes: once the storm has darkened the sky by half, one every few seconds, each rising to nearly
# the flash's full glare and fading within its duration.
STORM_EVENTS = {"hasEvents": 1, "eventThreshold": 0.5, "eventStrength": 0.9, "eventDuration": 0.8,
                "eventInterval": {"min": 3, "max": 7}}


# The flash's light, ambient light and sky, the same at any hour: a blue-white glare over the storm's grey.
FLASH_LIGHT = ((1, 1, 1, 1), (1, 1, 1, 1), (0.93, 0.95, 1, 1))


def add_lightning(level):
    """The bolt that follows the view (its points in its own space) and the storm's flashes that show it."""
    scene = level.scene
    material = streamer_material(level)
    line_id = scene.next_id + 2
    bolt = scene.game_object("Lightning", [
        ("LineRenderer", {"m_Materials": [ref(material)], "m_SortingOrder": BOLT_ORDER,
                          "m_UseWorldSpace": False}),
        ("Script:LightningBolt", {
            "lineRenderer": ref(line_id), "horizontalRanges": [{"min": -160, "max": -40}, {"min": 40, "max": 160}],
            "topHeight": 130, "drop": 170, "jitter": 25, "jitterCoherence": 0.02, "segments": 16,
            "startWidth": 3, "endWidth": 1, "startColor": colour(1, 1, 0.9, 1), "endColor": colour(0.85, 0.9, 1, 1)}),
        ("Script:PositionFollower", {"followMainCamera": 1, "followX": 1, "followY": 1, "followZ": 0,
                                     "offset": vec(0, 0, 0)})],
        position=(0, 0, BOLT_DEPTH), active=False)
    assert bolt["components"][0] == line_id
    flash = scene.asset("LightingScheme", "Lightning Flash", lighting_scheme_fields(
        (1, 1, 1, 1), FLASH_LIGHT, through_the_day=False))
    manager = next(o for o in scene.objects if o["class"] == "ScriptBehaviour" and
                   o["fields"]["m_Script"]["pathID"] == scene.scripts.id_of("LightingManager"))["fields"]
    storm = next(w for w in manager["weathers"] if w["name"] == "Storm")
    storm.update(STORM_EVENTS, eventScheme=ref(flash))
    manager.update(eventObject=ref(bolt["gameObject"]), bolt=ref(bolt["components"][1]),
                   eventEase=curve((0, 0), (0.15, 1), (1, 0)))


# The effects' sorting order: over the terrain and the rider, as the board's drops.
EFFECT_ORDER = 6
# Turned a quarter about x, an emitter throws along -y (down); about y, along +x; the identity throws along +z.
FACING_DOWN = {"x": math.sqrt(0.5), "y": 0, "z": 0, "w": math.sqrt(0.5)}
FACING_UP = {"x": -math.sqrt(0.5), "y": 0, "z": 0, "w": math.sqrt(0.5)}
FACING_BACK = {"x": 0, "y": -math.sqrt(0.5), "z": 0, "w": math.sqrt(0.5)}
# Shape module kinds: sphere, hemisphere, box.
SPHERE, HEMISPHERE, BOX = 0, 2, 5

# The weathers' fields: (weather, picture, tint, start size, fall speed, lifetime, rate at full intensity per cell).
# Each field is a grid of cells around the view, each cell an emitter throwing from its whole area.
WEATHER_FIELDS = [("Snow", "flake", (1, 1, 1, 0.9), (0.15, 0.35), (1.5, 3), 8, 18),
                  ("Storm", "drop", (0.75, 0.82, 0.95, 0.7), (0.08, 0.14), (14, 18), 1.4, 60)]
WEATHER_CELL = (30, 20)
WEATHER_GRID = (3, 3)
# A collected coin's burst and the count it emits.
COIN_BURST = 12


def particle_material(level, name, picture):
    """The built-in particle shader with one of the art script's particle pictures."""
    scene = level.scene
    texture = scene.add("Texture2D", {"m_Name": picture, "m_TextureSettings": {
        "m_FilterMode": 1, "m_WrapU": 1, "m_WrapV": 1}}, png="Game/Textures/" + picture + ".png")
    return scene.add("Material", {"m_Name": name, "m_Shader": ref(PARTICLE_SHADER, scene.file_id(DEFAULT_RESOURCES)),
                                  "m_SavedProperties": {"m_TexEnvs": [{"first": "_MainTex", "second": {
                                      "m_Texture": ref(texture), "m_Scale": {"x": 1, "y": 1},
                                      "m_Offset": {"x": 0, "y": 0}}}],
                                      "m_Colors": [{"first": "_Color", "second": colour(1, 1, 1)}]}})


def constant_or_range(value):
    return {"minMaxState": 3, "minScalar": value[0], "scalar": value[1]} if isinstance(value, tuple) else {"scalar": value}


def particle_effect(scene, name, material, tint, lifetime, size, speed, parent=None, position=(0, 0, 0),
                    rotation=None, active=True, playing=False, looping=True, length=1, rate=0, burst=0, shape=None,
                    gravity=0, world=True, most=100, modules=None, trail_material=None):
    """A particle system with its renderer: its start values (a pair is a random range), a steady rate or one
    burst at the start, the emission shape (none: along the emitter's forward axis) and further modules."""
    emission = {"rateOverTime": {"scalar": rate}, "rateOverDistance": {"scalar": 0}}
    if burst:
        emission["m_BurstCount"] = 1
        emission["m_Bursts"] = [{"time": 0, "countCurve": {"scalar": burst}, "cycleCount": 1, "repeatInterval": 0.01}]
    # A seed of its own (from the name, not the clock), so that two runs draw the same particles.
    fields = {"lengthInSec": length, "looping": looping, "playOnAwake": playing, "moveWithTransform": int(world),
              "autoRandomSeed": False, "randomSeed": zlib.crc32(name.encode()) & 0x7FFFFFFF,
              "InitialModule": {"startLifetime": constant_or_range(lifetime), "startSize": constant_or_range(size),
                                "startSpeed": constant_or_range(speed),
                                "startColor": {"minMaxState": 0, "maxColor": colour(*tint)},
                                "gravityModifier": {"scalar": gravity}, "maxNumParticles": most},
              "ShapeModule": dict({"enabled": True}, **shape) if shape else {"enabled": False},
              "EmissionModule": emission}
    fields.update(modules or {})
    materials = [ref(material)] + ([ref(trail_material)] if trail_material else [])
    system = scene.game_object(name, [
        ("ParticleSystem", fields),
        ("ParticleSystemRenderer", {"m_Materials": materials, "m_RenderMode": 0, "m_SortingOrder": EFFECT_ORDER})],
        position=position, parent=parent, active=active)
    if rotation:
        scene.fields_of(system["transform"])["m_LocalRotation"] = rotation
    return system


def add_weather_fields(level):
    """The snow's and the storm's fields over the view: each a grid of emitter cells kept under the camera (the
    lighting manager drives its intensity by the weather's weight), each cell throwing down from its whole area."""
    scene = level.scene
    manager = next(o for o in scene.objects if o["class"] == "ScriptBehaviour" and
                   o["fields"]["m_Script"]["pathID"] == scene.scripts.id_of("LightingManager"))["fields"]
    width, height = WEATHER_CELL
    for weather, picture, tint, size, speed, lifetime, rate in WEATHER_FIELDS:
        material = particle_material(level, weather + " Particles", picture)
        # The cell's box spans its area (the emitter's x and, turned down, its y) and throws from its top half.
        cell = particle_effect(scene, weather + " Cell", material, tint, lifetime, size, speed, rotation=FACING_DOWN,
                               active=False, playing=True, rate=0, most=400,
                               shape={"type": BOX, "m_Position": vec(0, 0, -height * 0.25),
                                      "m_Scale": vec(width, 1, height * 0.5)})
        field = scene.game_object(weather + " Field", [("Script:PooledParticles", {
            "rateScale": rate, "particleLifetime": lifetime, "viewMargin": {"x": 4, "y": 4},
            "recentreOffset": {"x": 0, "y": 0}, "cullCells": 1,
            "layout": {"prefab": ref(cell["gameObject"]), "rows": WEATHER_GRID[0], "columns": WEATHER_GRID[1],
                       "cellSize": vec(width, height, 0)}})])
        entry = next(w for w in manager["weathers"] if w["name"] == weather)
        entry["particles"] = ref(field["components"][0])


def add_coin_effects(level):
    """A coin's sparkle while it waits and the burst its collection plays where it was."""
    scene = level.scene
    material = particle_material(level, "Sparks", "spark")
    coin = next(o for o in scene.objects if o["class"] == "GameObject" and o["fields"]["m_Name"] == "Coin")
    coin_transform = transform_of(scene, coin["id"])
    particle_effect(scene, "Sparkle", material, (1, 0.95, 0.6, 1), (0.3, 0.6), (0.15, 0.3), 0, parent=coin_transform,
                    playing=True, rate=3, most=4, world=False, shape={"type": SPHERE, "radius": {"value": 0.45}})
    burst = particle_effect(scene, "Collect Burst", material, (1, 0.86, 0.3, 1), (0.3, 0.5), (0.15, 0.3), (2, 4),
                            parent=coin_transform, active=False, looping=False, length=0.5, burst=COIN_BURST, most=COIN_BURST,
                            shape={"type": SPHERE, "radius": {"value": 0.2}})
    player = scene.attach(burst, [("Script:EffectPlayer", {"kind": 0, "duration": 0.5, "driveScale": 0, "driveColor": 0,
                                                           "particles": ref(burst["components"][0])})])[0]
    trigger = components_of(scene, "RandomTrigger", coin["id"])[0]
    scene.fields_of(trigger)["collectEffect"] = ref(player)


def add_board_effects(level):
    """The board's landing puff (played by the rider's visuals on a landing, its rate theirs), its sparks while
    grinding a rail (by distance, as the snow spray) and the wingsuit's trail behind the rider."""
    scene = level.scene
    snow = particle_material(level, "Puffs", "flake")
    sparks = particle_material(level, "Grind Sparks", "spark")
    board = next(o for o in scene.objects if o["class"] == "GameObject" and o["fields"]["m_Name"] == "Board")
    board_transform = transform_of(scene, board["id"])
    puff = particle_effect(scene, "Landing Puff", snow, (0.95, 0.97, 1, 0.8), (0.4, 0.8), (0.4, 0.9), (1, 3),
                           parent=board_transform, rotation=FACING_UP, looping=False, length=0.2, gravity=0.3, most=40,
                           shape={"type": HEMISPHERE, "radius": {"value": 0.6}})
    grind = particle_effect(scene, "Grind Sparks", sparks, (1, 0.8, 0.35, 1), (0.2, 0.4), (0.08, 0.16), (2, 5),
                            parent=board_transform, rotation=FACING_BACK, playing=True, rate=0, gravity=1, most=60,
                            shape={"type": 4, "angle": 35, "radius": {"value": 0.1}})
    visuals = next(o for o in scene.objects if o["class"] == "ScriptBehaviour" and
                   o["fields"]["m_Script"]["pathID"] == scene.scripts.id_of("PlayerVisuals"))["fields"]
    visuals["landingBurst"] = ref(puff["components"][0])
    visuals["landingBurstRate"] = 120
    rail = next(e for e in visuals["effects"] if e["contactKind"] == RAIL_CONTACT_KIND)
    rail.update({"particles": ref(grind["components"][0]), "emissionKind": 1, "rate": 6,
                 "sizeMultiplier": {"value": 1, "length": 0.5}, "lifetimeMultiplier": {"value": 1, "length": 0},
                 "speedMultiplier": {"value": 1, "length": 1}, "gravityMultiplier": {"value": 1, "length": 0}})
    # The suit's trail: a ribbon through the still particles it leaves along its path, oldest to youngest.
    trail = particle_effect(scene, "Wingsuit Trail", snow, (1, 1, 1, 0), 1, 0.05, 0, parent=board_transform,
                            position=(0, 1.2, 0), rate=12, most=16, modules={"TrailModule": {
                                "enabled": True, "mode": 1, "ribbonCount": 1,
                                "sizeAffectsWidth": False, "inheritParticleColor": False,
                                "widthOverTrail": {"minMaxState": 1, "scalar": 0.25, "maxCurve": curve((0, 1), (1, 0))},
                                "colorOverTrail": {"minMaxState": 0, "maxColor": colour(1, 1, 1, 0.7)}}},
                            trail_material=snow)
    for character in components_of(scene, "Character"):
        scene.fields_of(character)["wingsuitParticles"] = ref(trail["components"][0])


# A crate's debris: wood chips thrown up and out as it shatters, falling back.
CRATE_DEBRIS = 16


def add_crate_debris(level):
    """The debris burst that each breakable crate model plays as it shatters (and clears as it is put back)."""
    scene = level.scene
    material = particle_material(level, "Debris", "crate-piece")
    for breakable in components_of(scene, "BreakableObject"):
        fields = scene.fields_of(breakable)
        model = fields["m_GameObject"]["pathID"]
        model_transform = transform_of(scene, model)
        debris = particle_effect(scene, "Crate Debris", material, (0.85, 0.62, 0.36, 1), (0.5, 0.9), (0.12, 0.3),
                                 (3, 7), parent=model_transform, position=(0, 0.7, 0), rotation=FACING_UP,
                                 looping=False, length=0.3, burst=CRATE_DEBRIS, gravity=1.2, most=CRATE_DEBRIS,
                                 shape={"type": HEMISPHERE, "radius": {"value": 0.5}})
        fields["particles"] = [ref(debris["components"][0])]


def add_creature_effects(level):
    """The shared sparkle played where a pickup starts its pull towards the rider (a bird passing over it, the
    lemur reaching for it), and each wandering creature's dust: a puff at each touch of a foot while it walks and
    a spray while it slides."""
    scene = level.scene
    pair = components_of(scene, "TransformParticlePair")[0]
    pair_fields = scene.fields_of(pair)
    sparkle = particle_effect(scene, "Pull Sparkle", particle_material(level, "Pull Sparks", "spark"),
                              (1, 0.95, 0.7, 1), (0.3, 0.5), (0.12, 0.25), (1, 2.5),
                              parent=transform_of(scene, pair_fields["m_GameObject"]["pathID"]), looping=False,
                              length=0.3, burst=8, most=16, shape={"type": SPHERE, "radius": {"value": 0.4}})
    pair_fields["particleSystem"] = ref(sparkle["components"][0])
    dust = particle_material(level, "Dust", "flake")
    for creature in components_of(scene, "WanderingCreature"):
        fields = scene.fields_of(creature)
        owner = transform_of(scene, fields["m_GameObject"]["pathID"])
        puff = particle_effect(scene, "Step Dust", dust, (0.92, 0.94, 0.98, 0.7), (0.3, 0.5), (0.15, 0.3), (0.3, 0.8),
                               parent=owner, position=(0, -0.6, 0), rotation=FACING_UP, looping=False, length=0.1,
                               burst=3, gravity=0.2, most=12, shape={"type": HEMISPHERE, "radius": {"value": 0.3}})
        spray = particle_effect(scene, "Slide Spray", dust, (0.92, 0.94, 0.98, 0.8), (0.3, 0.6), (0.2, 0.4), (1, 2),
                                parent=owner, position=(0, -0.6, 0), rotation=FACING_BACK, rate=25, gravity=0.5,
                                most=30, shape={"type": 4, "angle": 30, "radius": {"value": 0.2}})
        fields["dustParticles"] = ref(puff["components"][0])
        fields["slideParticles"] = ref(spray["components"][0])
