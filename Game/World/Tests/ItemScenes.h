#pragma once

// Item pieces of the generated world's tests: a flat world with coins and
// rocks (rocks keep coins away), the item zone manager over one biome whose
// zones hold both, the object pool and the item spawner.

#include <string>

#include "Game/World/Tests/WorldScenes.h"

namespace world_test
{
// One entry of one option, no slope or gap limit beyond the given fields; the
// test gives it its chance curve once the player runs.
inline std::string ItemAsset(SceneDocument& scene, int64_t prefab, const std::string& entryFields = "")
{
    return SceneDocument::Reference(scene.AddObject(
        R"({"class": "ScriptBehaviour", "fields": {"m_Script": "Item", "entries": [{"name": "E", "options": [{"prefab": )" +
        SceneDocument::Reference(prefab) + R"(, "probability": 1}], "maxSlope": 90, "clearance": 0)" + (entryFields.empty() ? "" : ", " + entryFields) + "}]}}"));
}

struct ItemWorld
{
    std::string coinType;
    std::string rockType;
    // The item components of the two prefabs.
    int64_t coinItem = 0;
    int64_t rockItem = 0;
};

// Terrain: flat templates of 20 from (0, 0). Coins (width 1, pool prewarmed)
// at every point, rocks (width 2, exclusion 2 before and after, lead 6) every
// fifth point.
inline ItemWorld AddItemWorld(SceneDocument& scene, const std::string& spawnerFields = "")
{
    AddTerrainManager(scene, {AddZone(scene, {FixedTemplate("Flat", 20, 0)}, false)});
    camera_test::AddCameraRig(scene);
    scene.AddGameObject("Player", {SceneDocument::Script("PlayerController")});
    scene.AddGameObject("Strips", {SceneDocument::Script("TerrainMeshGenerator")});
    scene.AddGameObject("Pool", {SceneDocument::Script("ObjectPool")});
    ItemWorld world;
    const int64_t coinType = scene.AddObject(R"({"class": "ScriptBehaviour", "fields": {"m_Script": "ItemExcludeType"}})");
    world.coinType = SceneDocument::Reference(coinType);
    world.rockType = SceneDocument::Reference(scene.AddObject(
        R"({"class": "ScriptBehaviour", "fields": {"m_Script": "ItemExcludeType", "excludes": [)" + world.coinType +
        R"(], "marginBefore": 2, "marginAfter": 2}})"));
    const auto coin = scene.AddGameObject(
        "Coin", {SceneDocument::Script("ItemObject", R"("poolSize": 4, "width": 1, "excludeType": )" + world.coinType)},
        "{}", false);
    const auto rock = scene.AddGameObject(
        "Rock", {SceneDocument::Script("ItemObject", R"("poolSize": 2, "width": 2, "lead": 6, "excludeType": )" +
                                                         world.rockType)},
        "{}", false);
    world.coinItem = coin.components[0];
    world.rockItem = rock.components[0];
    const std::string coins = ItemAsset(scene, coin.gameObject);
    const std::string rocks = ItemAsset(scene, rock.gameObject, R"("interval": {"randomize": 0, "value": 4, "length": 0})");
    const std::string zone = SceneDocument::Reference(scene.AddObject(
        R"({"class": "ScriptBehaviour", "fields": {"m_Script": "ItemZone", "length": {"min": 1000, "max": 1000},
            "groups": [)" + rocks + ", " + coins + "]}}"));
    scene.AddGameObject("Biomes", {SceneDocument::Script(
                                      "BiomeList", OneBiomeArea(scene, R"("separatorItemZone": )" + zone +
                                                                           R"(, "itemZones": [)" + zone + "]"))});
    scene.AddGameObject("Zones", {SceneDocument::Script("ItemZoneManager")});
    scene.AddGameObject("Items", {SceneDocument::Script(
                                     "ItemSpawner", R"("items": [)" + rocks + ", " + coins + R"(], "excludeTypes": [)" +
                                                        world.coinType + ", " + world.rockType +
                                                        R"(], "prewarmPrefabs": [)" +
                                                        SceneDocument::Reference(coin.gameObject) + R"(], "leadMargin": 10)" +
                                                        (spawnerFields.empty() ? "" : ", " + spawnerFields))});
    return world;
}
}
