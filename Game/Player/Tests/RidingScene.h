#pragma once

// The riding scene of the tests and benchmarks: generated terrain from
// (0, kTopY), flat for kFlatLength, then a linear 20-degree slope down over
// kSlopeLength; a character set of one tuning asset (jump force kJumpForce);
// the player (a 2D body, the player controller with its own transform as the
// character root, the riding mode) at x 60 just above the slope; and the
// keyboard stand-in of the input router; the camera rig, framing itself until a
// switch to following the player.

#include <cmath>
#include <functional>
#include <string>

#include "Game/Flow/GameController.h"
#include "Game/Player/BoardController.h"
#include "Game/Player/PlayerController.h"
#include "Game/Player/Tests/RiderProbes.h"
#include "Game/Presentation/Tests/CameraRig.h"
#include "Game/World/SurfaceRegistry.h"
#include "Game/World/Tests/WorldScenes.h"
#include "Tests/Support/GameTestScene.h"
#include "Classes/InputScript.h"

namespace riding_test
{
constexpr float kSlopeDegrees = 20.0f;
constexpr float kTopY = 200.0f;
constexpr float kFlatLength = 20.0f;
constexpr float kSlopeLength = 600.0f;
constexpr float kJumpForce = 12.0f;
inline const float kSlopeTan = std::tan(kSlopeDegrees * 3.14159265f / 180.0f);

inline float GroundAt(float x)
{
    return x <= kFlatLength ? kTopY : kTopY - (x - kFlatLength) * kSlopeTan;
}

// Generated terrain from (0, startY) whose run begins with the intro segments (a JSON list), flat
// templates beyond, with its items, biomes and strip meshes.
inline void AddTerrain(SceneDocument& scene, float startY, const std::string& introSegments)
{
    const int64_t zone = world_test::AddZone(scene, {world_test::FixedTemplate("Flat", 20, 0)}, false);
    scene.AddGameObject("Terrain", {R"({"class": "ScriptBehaviour", "fields": {"m_Enabled": 1,
        "m_Script": "TerrainManager", "startPoint": {"x": 0, "y": )" + std::to_string(startY) +
                                    R"(}, "zones": [)" + SceneDocument::Reference(zone) + R"(], "probeMask": {"m_Bits": 4294967295},
        "introSegments": )" + introSegments + "}}"});
    scene.AddGameObject("Items", {SceneDocument::Script("ItemSpawner", R"("leadMargin": 15, "pointSpacing": 5)")});
    scene.AddGameObject("Biomes", {SceneDocument::Script("BiomeList")});
    scene.AddGameObject("Strips", {SceneDocument::Script("TerrainMeshGenerator")});
}

// The terrain of flat and slope.
inline void AddSlopeTerrain(SceneDocument& scene)
{
    AddTerrain(scene, kTopY, R"([{"sizeX": )" + std::to_string(kFlatLength) + R"(, "sizeY": 0, "easeKind": 10},
            {"sizeX": )" + std::to_string(kSlopeLength) + R"(, "sizeY": )" + std::to_string(-kSlopeLength * kSlopeTan) +
                                 R"(, "easeKind": 10}])");
}

// inputProbe: with the keyboard stand-in (its assembly registered by RegisterRidingProbes);
// logging: with the debug settings' logging on (a line before each sound call).
inline void AddSlope(SceneDocument& scene, bool inputProbe, bool logging)
{
    if (logging)
        scene.AddGameObject("Debug", {SceneDocument::Script("DebugSettings", R"("loggingEnabled": 1)")});
    AddSlopeTerrain(scene);
    const int64_t stats = scene.AddObject(R"({"class": "ScriptBehaviour", "fields": {"m_Script": "CharacterStats",
        "jumpForce": )" + std::to_string(kJumpForce) + "}}");
    const auto character = scene.AddGameObject("Character", {SceneDocument::Script("Character", R"("stats": )" + SceneDocument::Reference(stats))});
    const auto characters = scene.AddGameObject(
        "Characters", {SceneDocument::Script("CharacterSet", R"("characters": [)" + SceneDocument::Reference(character.components[0]) + "]")});
    // The player's own transform is its character root: its ids follow the last object's.
    const int64_t playerTransform = characters.components.back() + 2;
    const float x = 60.0f;
    const auto player = scene.AddGameObject("Player",
                        {R"({"class": "Rigidbody2D", "fields": {}})",
                         SceneDocument::Script("PlayerController", R"("characterRoot": )" + SceneDocument::Reference(playerTransform)),
                         SceneDocument::Script("BoardController")},
                        R"({"m_LocalPosition": {"x": )" + std::to_string(x) + R"(, "y": )" + std::to_string(GroundAt(x) + 1.5f) +
                            R"(, "z": 0}})");
    camera_test::RigOptions camera;
    camera.playerComponent = player.components[1];
    camera.playerTransform = player.transform;
    camera_test::AddCameraRig(scene, camera);
    if (inputProbe)
        scene.AddGameObject("Input", {SceneDocument::Script(std::string(kRidingProbeAssemblyFile) + ":RiderInputProbe")});
}

// The slope scene; more adds further objects after the player.
inline std::string SlopeScene(bool inputProbe, bool logging, const std::function<void(SceneDocument&)>& more = {})
{
    SceneDocument scene;
    AddSlope(scene, inputProbe, logging);
    if (more)
        more(scene);
    return scene.Text();
}

// The started riding scene's rider made ready: the game playing, no water, the
// player's board set and its body kinematic. Null members when the scene has no rider.
struct ReadyRider
{
    Game::PlayerController* player = nullptr;
    Game::BoardController* board = nullptr;
};
inline ReadyRider MakeRiderReady()
{
    Game::SurfaceRegistry::GetStatics() = {};
    Game::GameController::GetStatics().state = Game::GameController::kPlaying;
    ReadyRider rider{Game::PlayerController::get_Instance(), FenraEngine::Object::FindObjectOfType<Game::BoardController>()};
    if (rider.player == nullptr || rider.board == nullptr)
        return {};
    rider.player->board = rider.board;
    rider.player->body->set_isKinematic(true);
    return rider;
}

// Space down in the frame after `frame` and up in the one after it.
inline InputScript TapAfter(int frame)
{
    InputScript script;
    std::string error;
    script.Parse(std::to_string(frame + 1) + " key down space\n" + std::to_string(frame + 2) + " key up space\n", error);
    return script;
}

}
