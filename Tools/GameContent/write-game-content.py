#!/usr/bin/env python3
"""Writes the game's scenes and data assets into Content/Game as the data builder's JSON documents.

  level0.json                  the bootstrap scene: the persistent bootstrap objects, the shader
                               warm-up and the start-up loader over a loading screen
  sharedassets0.assets.json    the loading screen's art
  level1.json                  the game scene: cameras, game controller, player, terrain and its
                               generation settings, item spawner, biome list, managers, the UI root
  sharedassets1.assets.json    the game scene's art (sprites) and data assets (biomes, item zones,
                               items and item patterns, characters, goals, game modes, score events)
  globalgamemanagers.assets.json  the script assets of every script the scenes name (the engine's
                               own document of that name first)
  globalgamemanagers.json      the engine's document of that name with the game's own settings: the
                               splash screen (the engine logo) shown while the first scene loads

The modules of gamecontent/ follow the game's folders (flow, player, world, presentation, UI): each places
its own classes. Objects get their ids in the order written; a reference may name an object written before
or after it. Run it after changing a recipe and commit the documents (with --out DIR it writes them into DIR instead).
"""
import argparse
import json
import os
import types

from gamecontent import (common, courseprops, creatures, decorations, effects, features, flow, hangings, hud, menus,
                         models, nightsky, obstacles, pages, player, playertrail, powerups, presentation, railbirds,
                         railfloats, rails, references, rigs, scarves, seededeffects, servicerows, silhouettes,
                         skymasks, sound, streamers, tints, titleground, titlemenu, titlepieces, trailpowerup, ui,
                         waiting, wallrides, water, world, zenview)
from gamecontent import document, schema
from gamecontent.document import CONTENT, DEFAULT_RESOURCES, RESOURCES, SCRIPT_ASSETS, Art, Document, LitLooks, Scripts, sprite_renderer

# Every module of gamecontent/; a module may list its own sprites in SPRITES (as LEVEL1_SPRITES) and the
# game classes it deliberately leaves out of the scenes in NOT_PLACED ({class name: the reason}); waiting.py lists
# those whose place is still to come, references.py why placed objects leave reference fields empty.
MODULES = [common, courseprops, creatures, decorations, effects, features, flow, hangings, hud, menus, models,
           obstacles, pages, player, playertrail, powerups, presentation, railbirds, railfloats, rails, references, rigs,
           scarves, seededeffects, servicerows, silhouettes, skymasks, sound, streamers, tints, titleground, titlemenu,
           titlepieces, trailpowerup, ui, waiting, wallrides, water, world, zenview]

# The game scene's shared sprites: (picture, pixels per unit, pivot).
LEVEL1_SPRITES = [
    ("backdrop-mountains-far-band", 8, (0.5, 0)), ("backdrop-mountains-near-band", 10, (0.5, 0)), ("rider", 16, (0.5, 0)), ("board", 16, (0.5, 0.5)),
    ("item-coin", 16, (0.5, 0.5)), ("item-gem", 16, (0.5, 0.5)), ("item-boost", 16, (0.5, 0.5)),
    ("rail", 16, (0.5, 0.5)), ("scenery-tree", 12, (0.5, 0)), ("scenery-rock", 12, (0.5, 0)),
    ("terrain-snow", 4, (0.5, 1)), ("terrain-desert", 4, (0.5, 1)), ("terrain-forest", 4, (0.5, 1))]


def write_level1(scripts):
    """Writes the game scene's shared assets; the scene's document, written once its shaders are placed."""
    # The art, in the scene's shared assets (native references load on demand).
    shared = Document(scripts, [DEFAULT_RESOURCES])
    shared.add("PreloadData")
    art = Art(shared)
    for picture, ppu, pivot in LEVEL1_SPRITES + [s for m in MODULES for s in getattr(m, "SPRITES", [])]:
        art.sprite(picture, ppu, pivot, picture in silhouettes.OUTLINED)
    shared.write("sharedassets1.assets.json")

    # The data assets come first in the scene: a script's reference names an object read before it.
    scene = Document(scripts, [SCRIPT_ASSETS, DEFAULT_RESOURCES, "sharedassets1.assets", RESOURCES])
    level = types.SimpleNamespace(scene=scene, resources=scene.file_id(DEFAULT_RESOURCES), art=art)
    data = scene.file_id("sharedassets1.assets")
    level.sprite = lambda picture, order, tint=(1, 1, 1, 1): sprite_renderer(
        art.sprites[picture], data, level.resources, order, tint)
    # The world's sprites that take the lighting (the backdrop, the scenery, the rider).
    level.lit = LitLooks(scene)
    level.lit_sprite = lambda picture, order, tint=(1, 1, 1, 1): sprite_renderer(
        art.sprites[picture], data, level.resources, order, tint, level.lit.sprite)

    flow.add_score_events(level)
    world.add_items(level)
    features.add_features(level)
    rails.add_bobbing_rails(level)
    hangings.add_rail_lamps(level)
    powerups.add_power_ups(level)
    railfloats.add_rail_floats(level)
    obstacles.add_boulders(level)
    wallrides.add_wall_rides(level)
    trailpowerup.add_trail_pickups(level)
    creatures.add_creatures(level)
    titleground.add_title_ground(level)
    titlepieces.add_title_pieces(level)
    water.add_water(level)
    world.add_biome_assets(level)
    world.add_biome_weights(level)
    player.add_character_stats(level)
    flow.add_goals_and_modes(level)
    flow.add_debug(level)
    presentation.add_quality(level)
    sound.add_sound(level)
    flow.add_managers(level)
    player.add_input(level)
    world.add_backdrop(level)
    player.add_player(level)
    powerups.add_power_up_effects(level)
    streamers.add_suit_streamers(level)
    features.add_loose_board(level)
    features.add_pennant(level)
    water.add_board_sprays(level)
    presentation.add_cameras(level)
    world.add_terrain_and_biomes(level)
    decorations.add_decorations(level)
    presentation.add_lighting(level)
    effects.add_lightning(level)
    world.add_item_spawning(level)
    ui.add_interface(level)
    menus.add_menus(level)
    zenview.add_zen_view(level, level.title_views)
    servicerows.add_service_rows(level)
    hud.add_hud(level)
    ui.add_zen_intro(level)
    player.add_path_recorder(level)
    ui.add_store(level)
    pages.add_pages(level)
    player.add_tint(level)
    common.add_scene_data(level)
    presentation.add_scene_light(level)
    # The particle effects come last: they only add objects and fill references of those written before.
    effects.add_weather_fields(level)
    effects.add_coin_effects(level)
    effects.add_board_effects(level)
    effects.add_crate_debris(level)
    effects.add_creature_effects(level)
    playertrail.add_player_trail(level)
    trailpowerup.add_trail_effect(level)
    seededeffects.add_title_flight(level)
    level.lit.write()
    presentation.add_render_settings(level)
    silhouettes.add_silhouettes(level)
    rigs.add_attach_points(level)
    courseprops.add_course_props(level)
    models.add_finch_model(level)
    railbirds.add_rail_finches(level)
    tints.add_time_tints(level)
    scarves.add_scarves(level)
    flow.add_mode_unlock_popups(level)
    nightsky.add_night_sky(level)
    skymasks.add_sky_masks(level)
    return scene


def write_script_assets(scripts):
    with open(os.path.join(CONTENT, "globalgamemanagers.assets.json"), encoding="utf-8") as f:
        engine = json.load(f)
    document = Document(scripts, engine["externals"])
    document.objects = engine["objects"] + scripts.objects()
    document.write("globalgamemanagers.assets.json")


# The game's one quality level: the engine's "High" with the sun's shadows reaching past the ground (the game
# camera stands 40 units before it).
GAME_QUALITY = {"name": "Game", "pixelLightCount": 2, "shadows": 2, "shadowResolution": 1, "shadowCascades": 2,
                "shadowDistance": 80, "shadowmaskMode": 1, "blendWeights": 2, "textureQuality": 0,
                "anisotropicTextures": 1, "antiAliasing": 0, "vSyncCount": 1, "softParticles": False,
                "softVegetation": True, "realtimeReflectionProbes": True, "billboardsFaceCameraPosition": True,
                "lodBias": 1.0, "particleRaycastBudget": 256}


def add_debris_layer(managers):
    """The game's "Debris" layer (features.DEBRIS_LAYER), whose objects meet only the terrain's layers in 2D
    physics."""
    tags = next(o for o in managers["objects"] if o["class"] == "TagManager")["fields"]["layers"]
    tags.extend([""] * (features.DEBRIS_LAYER + 1 - len(tags)))
    tags[features.DEBRIS_LAYER] = "Debris"
    matrix = next(o for o in managers["objects"] if o["class"] == "Physics2DSettings")["fields"]["m_LayerCollisionMatrix"]
    ground = [features.TERRAIN_LAYER, features.WALKABLE_LAYER]
    for layer in range(len(matrix)):
        if layer == features.DEBRIS_LAYER:
            matrix[layer] = sum(1 << g for g in ground)
        elif layer not in ground:
            matrix[layer] &= ~(1 << features.DEBRIS_LAYER)


def write_game_managers():
    """The engine's global managers with the game's settings: the splash screen on, the game's quality level and
    its debris and wall-ride layers (the engine's tests' scene keeps the root document's, without them)."""
    with open(os.path.join(CONTENT, "globalgamemanagers.json"), encoding="utf-8") as f:
        managers = json.load(f)
    settings = next(o for o in managers["objects"] if o["class"] == "PlayerSettings")
    settings["fields"]["m_ShowFenraSplashScreen"] = True
    quality = next(o for o in managers["objects"] if o["class"] == "QualitySettings")
    quality["fields"] = {"m_CurrentQuality": 0, "m_QualitySettings": [GAME_QUALITY]}
    add_debris_layer(managers)
    wallrides.add_wall_layer(managers)
    document = Document(None, managers["externals"])
    document.objects = managers["objects"]
    document.write("globalgamemanagers.json")


if __name__ == "__main__":
    parser = argparse.ArgumentParser(description="Writes the game's scenes and data assets.")
    parser.add_argument("--out", default=document.OUT, help="the folder written (Content/Game by default)")
    parser.add_argument("--schema", default=schema.DEFAULT_SCHEMA,
                        help="the game's content schema, which the build writes (build/default's by default)")
    arguments = parser.parse_args()
    document.OUT = arguments.out
    schema.load(arguments.schema)
    with open(os.path.join(CONTENT, "globalgamemanagers.assets.json"), encoding="utf-8") as f:
        first_free = max(o["id"] for o in json.load(f)["objects"]) + 1
    script_assets = Scripts(first_free)
    level0_shared, level0 = flow.build_level0(script_assets)
    level1 = write_level1(script_assets)
    flow.add_shader_warmup(level0_shared, level0, level1)
    level0_shared.write("sharedassets0.assets.json")
    level0.write("level0.json")
    level1.write("level1.json")
    write_script_assets(script_assets)
    write_game_managers()
