#pragma once

// The wingsuit scene of the tests: the riding scene's terrain (flat, then a
// 20-degree slope down); score events "Deploy", "LowFly", "Rotation" and
// "Collect" with the score manager and run statistics; the boost gauge; the
// player visuals, tint and switch effect; one character whose suit has a
// stretch transform, one chain and suit sounds; a breakable board; the
// player (a 2D body with a box collider, the player controller with its own
// transform as the character root, the riding mode and the disabled wingsuit
// mode) at x 60 just above the slope; the keyboard stand-in of the input
// router; the alternative-input bridge, the input router and the
// pressure-touch trigger. The terrain and the player's start can be replaced.

#include <functional>
#include <string>

#include "Game/Player/Tests/RidingScene.h"

namespace wingsuit_test
{
inline constexpr float kStartX = 60.0f;
inline constexpr float kScoreStep = 5.0f;
// Stat kinds of the wingsuit's counters in this scene.
inline constexpr int kRotationKind = 20;
inline constexpr int kDistanceKind = 21;
inline constexpr int kLowFlyKind = 22;
inline constexpr int kCollectKind = 23;

inline std::string EventAsset(const std::string& name, int mode, int points, int tickPoints)
{
    return R"({"class": "ScriptBehaviour", "fields": {"m_Script": "ScoreEvent", "id": ")" + name + R"(", "mode": )" +
           std::to_string(mode) + R"(, "points": )" + std::to_string(points) + R"(, "tickPoints": )" +
           std::to_string(tickPoints) + R"(, "playsPlayerEffect": 0}})";
}

struct PointXY
{
    float x;
    float y;
};

inline std::string Counter(int kind) { return R"({"scope": 0, "kind": )" + std::to_string(kind) + "}"; }

// The terrain and the player's start may be replaced; more adds further objects
// after the others, playerFields further player controller fields.
struct SceneOptions
{
    std::function<void(SceneDocument&)> terrain = riding_test::AddSlopeTerrain;
    PointXY start{kStartX, riding_test::GroundAt(kStartX) + 1.5f};
    std::string playerFields;
    std::function<void(SceneDocument&)> more;
};

inline std::string WingsuitScene(const SceneOptions& options = {})
{
    SceneDocument scene;
    scene.AddGameObject("Debug", {SceneDocument::Script("DebugSettings", R"("loggingEnabled": 1)")});
    options.terrain(scene);
    const int64_t deploy = scene.AddObject(EventAsset("Deploy", 0, 100, 0));
    const int64_t lowFly = scene.AddObject(EventAsset("LowFly", 0, 0, 7));
    const int64_t rotation = scene.AddObject(EventAsset("Rotation", 0, 50, 0));
    const int64_t collect = scene.AddObject(EventAsset("Collect", 1, 10, 0));
    scene.AddGameObject("Scores", {SceneDocument::Script("ScoreManager", R"("scoreEvents": [)" +
                                                                             SceneDocument::Reference(deploy) + ", " +
                                                                             SceneDocument::Reference(lowFly) + ", " +
                                                                             SceneDocument::Reference(rotation) + ", " +
                                                                             SceneDocument::Reference(collect) + "]"),
                                   SceneDocument::Script("RunStats")});
    // Inactive, so that the gauge keeps the fill the tests set.
    scene.AddGameObject("Gauge", {SceneDocument::Script("BoostGauge", R"("active": 0, "fill": 0)")});
    scene.AddGameObject("Visuals", {SceneDocument::Script("PlayerVisuals")});
    scene.AddGameObject("Tint", {SceneDocument::Script("PlayerTint")});
    const auto effect = scene.AddGameObject("SwitchEffect", {SceneDocument::Script("EffectPlayer")});
    const auto suit = scene.AddGameObject("Suit", {});
    const auto chain = scene.AddGameObject("SuitChain", {SceneDocument::Script("PlayerChain", R"("lengthScale": 1)")});
    const int64_t stats = scene.AddObject(R"({"class": "ScriptBehaviour", "fields": {"m_Script": "CharacterStats",
        "jumpForce": )" + std::to_string(riding_test::kJumpForce) + R"(, "boomDurationRange": {"min": 1, "max": 2},
        "boomPosition": {"x": 0, "y": 1, "z": 0}, "boomScale": {"x": 2, "y": 2, "z": 1},
        "boomGlidePosition": {"x": 1, "y": 0, "z": 0}, "boomGlideScale": {"x": 3, "y": 1, "z": 1}}})");
    const auto character = scene.AddGameObject(
        "Character", {SceneDocument::Script("Character", R"("stats": )" + SceneDocument::Reference(stats) +
                                                             R"(, "wingsuitTransform": )" + SceneDocument::Reference(suit.transform) +
                                                             R"(, "wingsuitParts": [)" + SceneDocument::Reference(chain.components[0]) +
                                                             R"(], "hasWingsuitSounds": 1, "wingsuitOpenEvent": "Play_SuitOpen",
            "wingsuitCloseEvent": "Play_SuitClose")")});
    scene.AddGameObject("Characters", {SceneDocument::Script("CharacterSet", R"("characters": [)" +
                                                                                 SceneDocument::Reference(character.components[0]) + "]")});
    const auto board = scene.AddGameObject("Board", {R"({"class": "Rigidbody2D", "fields": {"m_GravityScale": 0}})",
                                                     SceneDocument::Script("BreakableObstacle")});
    // The player's ids: its game object, transform, then its components in order. The data builder
    // resolves a reference to a script component written before the referring one.
    const int64_t player = scene.NextID();
    const int64_t transform = player + 1;
    const int64_t boardMode = player + 4;
    const int64_t wingsuitMode = player + 5;
    scene.AddGameObject(
        "Player",
        {R"({"class": "Rigidbody2D", "fields": {}})",
         R"({"class": "BoxCollider2D", "fields": {"m_Size": {"x": 1, "y": 1}}})",
         SceneDocument::Script("BoardController"),
         R"({"class": "ScriptBehaviour", "fields": {"m_Enabled": 0, "m_Script": "WingsuitController", "scoreStep": )" +
             std::to_string(kScoreStep) + R"(, "rotationEvent": )" + SceneDocument::Reference(rotation) +
             R"(, "collectEvent": )" + SceneDocument::Reference(collect) + R"(, "lowFlyEvent": )" +
             SceneDocument::Reference(lowFly) + R"(, "rotationCounter": )" + Counter(kRotationKind) +
             R"(, "distanceCounter": )" + Counter(kDistanceKind) + R"(, "lowFlyCounter": )" + Counter(kLowFlyKind) +
             R"(, "collectCounter": )" + Counter(kCollectKind) + "}}",
         SceneDocument::Script("PlayerController", R"("characterRoot": )" + SceneDocument::Reference(transform) +
                                                       R"(, "board": )" + SceneDocument::Reference(boardMode) +
                                                       R"(, "wingsuit": )" + SceneDocument::Reference(wingsuitMode) +
                                                       R"(, "wingsuitUnlocked": 1, "wingsuitDeployEvent": )" +
                                                       SceneDocument::Reference(deploy) + R"(, "switchEffect": )" +
                                                       SceneDocument::Reference(effect.components[0]) +
                                                       R"(, "boardBreakable": )" + SceneDocument::Reference(board.components[1]) +
                                                       options.playerFields)},
        R"({"m_LocalPosition": {"x": )" + std::to_string(options.start.x) + R"(, "y": )" + std::to_string(options.start.y) +
            R"(, "z": 0}})");
    scene.AddGameObject("Input", {SceneDocument::Script(std::string(riding_test::kRidingProbeAssemblyFile) + ":RiderInputProbe"),
                                  SceneDocument::Script("AlternativeInputBridge"), SceneDocument::Script("GameInputRouter"),
                                  SceneDocument::Script("PressureTouchTrigger")});
    if (options.more)
        options.more(scene);
    return scene.Text();
}
}
