#pragma once

// Scene pieces of the generated world's tests: terrain zones of fixed-size
// templates, the terrain manager over them, the strip mesh generator, a
// seeded sequence and a spline with its path.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Presentation/Tests/CameraRig.h"
#include "Game/World/TerrainManager.h"
#include "Game/World/TerrainSegment.h"
#include "Game/World/TerrainSegmentList.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Resources.h"
#include "Tests/Support/GameTestScene.h"

namespace world_test
{
// The scene's game object of the name, active or not; null when there is none.
inline FenraEngine::GameObject* FindSceneObject(const std::string& name)
{
    orrery::ArrayOf<FenraEngine::Object*>* all =
        FenraEngine::Resources::FindObjectsOfTypeAll(FenraEngine::SystemTypeOf<FenraEngine::GameObject>());
    for (int32_t i = 0; i < all->GetLength(); ++i)
        if ((*all)[i]->get_name()->ToUtf8() == name)
            return static_cast<FenraEngine::GameObject*>((*all)[i]);
    return nullptr;
}

// Transform fields of a local position in the x-y plane.
inline std::string PlacedAt(float x, float y)
{
    return R"({"m_LocalPosition": {"x": )" + std::to_string(x) + R"(, "y": )" + std::to_string(y) + R"(, "z": 0}})";
}

inline void ExpectVectorNear(FenraEngine::Vector3 actual, FenraEngine::Vector3 expected, float tolerance = 1e-4f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A record of the size; the list gives its end and serial when it is appended.
inline Game::TerrainSegment Segment(float sizeX, float sizeY, int easeKind = 10, bool gap = false)
{
    Game::TerrainSegment segment{};
    segment.sizeX = sizeX;
    segment.sizeY = sizeY;
    segment.easeKind = easeKind;
    segment.gap = gap;
    return segment;
}

// A fresh list from the start point with the records appended, made the manager's.
inline Game::TerrainSegmentList* InstallList(float startX, float startY, std::vector<Game::TerrainSegment> records)
{
    auto* list = orrery::New<Game::TerrainSegmentList>();
    list->Construct(startX, startY);
    list->SetCurrent(0);
    for (Game::TerrainSegment& record : records)
        list->AppendSegment(&record);
    Game::TerrainManager::set_segments(list);
    Game::TerrainManager::GetStatics().hasChasm = Game::TerrainManager::HasChasm();
    return list;
}

// A template of a fixed size (no randomising), linear ease.
inline std::string FixedTemplate(const std::string& name, float x, float y, float scale = 1.0f)
{
    return R"({"name": ")" + name + R"(", "size": {"randomize": 0, "value": {"x": )" + std::to_string(x) +
           R"(, "y": )" + std::to_string(y) + R"(}, "length": {"x": 0, "y": 0}}, "scale": {"randomize": 0, "value": )" +
           std::to_string(scale) + R"(, "length": 0}, "easeKind": 10, "pointSpacingScale": 0})";
}

// A template sized per axis in [value, value + length], scaled in [1, 2].
inline std::string RangeTemplate(const std::string& name)
{
    return R"({"name": ")" + name + R"(", "size": {"randomize": 1, "value": {"x": 40, "y": -20},
        "length": {"x": 60, "y": 10}}, "scale": {"randomize": 1, "value": 1, "length": 1}, "easeKind": 0,
        "pointSpacingScale": 0.5})";
}

inline int64_t AddZone(SceneDocument& scene, const std::vector<std::string>& templates, bool inOrder,
                       float length = 200.0f)
{
    std::string list;
    for (const std::string& entry : templates)
        list += (list.empty() ? "" : ", ") + entry;
    return scene.AddObject(R"({"class": "ScriptBehaviour", "fields": {"m_Script": "TerrainZone", "enabled": 1,
        "length": {"randomize": 1, "value": )" + std::to_string(length) + R"(, "length": 100},
        "templates": [)" + list + R"(], "inOrder": )" + (inOrder ? "1" : "0") + "}}");
}

inline void AddTerrainManager(SceneDocument& scene, const std::vector<int64_t>& zones, int zoneIndex = 0)
{
    std::string list;
    for (int64_t zone : zones)
        list += (list.empty() ? "" : ", ") + SceneDocument::Reference(zone);
    scene.AddGameObject("Terrain", {R"({"class": "ScriptBehaviour", "fields": {"m_Enabled": 1,
        "m_Script": "TerrainManager", "startPoint": {"x": 0, "y": 0}, "zones": [)" + list + R"(],
        "zoneIndex": )" + std::to_string(zoneIndex) + "}}"});
}

// The camera (a view 40 x 20), the player, the item spawner (lead 15,
// spacing 5), the biome list (with biomeFields) and the strip mesh generator.
inline void AddWorldServices(SceneDocument& scene, const std::string& biomeFields = "")
{
    camera_test::AddCameraRig(scene);
    scene.AddGameObject("Player", {R"({"class": "ScriptBehaviour", "fields": {"m_Enabled": 1,
        "m_Script": "PlayerController"}})"});
    scene.AddGameObject("Items", {R"({"class": "ScriptBehaviour", "fields": {"m_Enabled": 1,
        "m_Script": "ItemSpawner", "leadMargin": 15, "pointSpacing": 5}})"});
    scene.AddGameObject("Biomes", {R"({"class": "ScriptBehaviour", "fields": {"m_Enabled": 1, "m_Script": "BiomeList")" +
                                   (biomeFields.empty() ? "" : ", " + biomeFields) + "}}"});
    scene.AddGameObject("Strips", {R"({"class": "ScriptBehaviour", "fields": {"m_Enabled": 1,
        "m_Script": "TerrainMeshGenerator"}})"});
}

// The world services over intro ground from (0, 10): flat for 50, a gap of
// 10, then a 40-wide linear rise of 20, with flat templates beyond; the
// terrain manager's probe mask takes every layer.
inline void AddFlatGapRiseWorld(SceneDocument& scene)
{
    const int64_t zone = AddZone(scene, {FixedTemplate("Flat", 20, 0)}, false);
    scene.AddGameObject("Terrain", {R"({"class": "ScriptBehaviour", "fields": {"m_Enabled": 1,
        "m_Script": "TerrainManager", "startPoint": {"x": 0, "y": 10}, "zones": [)" +
                                    SceneDocument::Reference(zone) + R"(], "probeMask": {"m_Bits": 4294967295},
        "introSegments": [{"sizeX": 50, "sizeY": 0, "easeKind": 10},
            {"sizeX": 10, "sizeY": 0, "easeKind": 10, "gap": 1}, {"sizeX": 40, "sizeY": 20, "easeKind": 10}]}})"});
    AddWorldServices(scene);
}

// The biome list's fields for one area whose biome (with biomeFields) covers
// x from -50000 to 50000 on one wide scenery tile.
inline std::string OneBiomeArea(SceneDocument& scene, const std::string& biomeFields)
{
    const int64_t biome = scene.AddObject(R"({"class": "ScriptBehaviour", "fields": {"m_Script": "Biome")" +
                                          (biomeFields.empty() ? "" : ", " + biomeFields) + "}}");
    const auto tile = scene.AddGameObject("Tile", {SceneDocument::Script("ScenerySection", R"("width": 100000)")});
    const auto area = scene.AddGameObject(
        "Area", {SceneDocument::Script("BiomeArea", R"("biome": )" + SceneDocument::Reference(biome) +
                                                        R"(, "mainTile": )" + SceneDocument::Reference(tile.components[0]) +
                                                        R"(, "startX": -50000, "endX": 50000)")});
    return R"("areas": [)" + SceneDocument::Reference(area.components[0]) + "]";
}

// The white sheet texture and a material of the default UI shader over it (its texture scale written out).
struct SpriteSheet
{
    int64_t texture;
    int64_t material;
};
inline SpriteSheet AddSpriteSheet(SceneDocument& scene)
{
    constexpr int64_t kUIDefaultShader = 10758;
    const int32_t resources = scene.AddExternal("Library/fenra default resources");
    const int64_t texture = scene.AddObject(R"({"class": "Texture2D", "png": "Textures/UI/White.png",
        "fields": {"m_Name": "Sheet", "m_TextureSettings": {"m_FilterMode": 0, "m_WrapU": 1, "m_WrapV": 1}}})");
    const int64_t material = scene.AddObject(
        R"({"class": "Material", "fields": {"m_Name": "Sprites", "m_Shader": {"fileID": )" + std::to_string(resources) +
        R"(, "pathID": )" + std::to_string(kUIDefaultShader) +
        R"(}, "m_SavedProperties": {"m_TexEnvs": [{"first": "_MainTex", "second": {"m_Texture": )" +
        SceneDocument::Reference(texture) +
        R"(, "m_Scale": {"x": 1, "y": 1}, "m_Offset": {"x": 0, "y": 0}}}], "m_Colors": [{"first": "_Color", "second": {"r": 1, "g": 1, "b": 1, "a": 1}}]}}})");
    return {texture, material};
}

inline void AddMeshGenerator(SceneDocument& scene)
{
    scene.AddGameObject("Strips", {R"({"class": "ScriptBehaviour", "fields": {"m_Enabled": 1,
        "m_Script": "TerrainMeshGenerator"}})"});
}

}
