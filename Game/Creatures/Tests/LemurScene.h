/*
 * Writes a whole scene as text, for a test to build and play. Objects refer to each other by
 * number, and the numbers follow from the order of writing, so LemurScene works some of them out
 * before the objects exist. Adding, removing or moving an object or a component between such a
 * calculation and its target shifts the numbers and silently links the wrong things. The constants
 * give tests the same positions that the scene uses.
 */
#pragma once

// The lemur companion's played scene: ground at y 10 from x 0, flat for 300,
// a chasm of 10, then flat again; the camera (a view 40 x 20) and the rider
// (a kinematic body the tests drive along the ground, its character's seat 1
// above it); the run statistics, the object pool with a coin prefab, the
// popup manager with a progress page, the HUD's label setter and lemur
// indicator; the spawner with three levels; and a lemur in its container at
// x 30.

#include "Game/Presentation/Tests/CameraRig.h"
#include <string>

#include "Game/Creatures/Tests/CreatureScenes.h"
#include "Game/World/Tests/WorldScenes.h"

namespace creature_test
{
// The terrain's start point repeats this height as a literal. Changing only the constant would
// move the player, lemur and pickups but leave the ground where it is.
constexpr float kGroundY = 10.0f;
// Follows from the first intro segment, 300 long from x 0. The chasm then spans 300 .. 310, and
// the last flat segment ends at 510.
constexpr float kChasmX = 300.0f;
// The player starts at x 10, so the lemur is 20 units ahead.
constexpr float kLemurStartX = 30.0f;

// A level whose delivery distance and coin settings the tests tell apart.
inline std::string LemurLevelJson(float deliveryDistance, int maxCoins, int coinCount, float coinInterval)
{
    // Only the four arguments differ between levels; the other settings are fixed, so a test can
    // trace a difference in behaviour to one of them.
    return R"({"catchUpFactor": 8, "loseGap": 50, "deliveryDistance": )" + std::to_string(deliveryDistance) +
           R"(, "jumpCooldown": 1, "jumpDelay": 0.6, "maxCoins": )" + std::to_string(maxCoins) +
           R"(, "coinCount": )" + std::to_string(coinCount) + R"(, "coinFlightTime": 0.5, "coinInterval": )" +
           std::to_string(coinInterval) + R"(, "color": {"r": 1, "g": 0, "b": 0, "a": 1}})";
}

// spawnerFields: further fields of the spawner; goalLevel: with a goal manager at that level (3 goals a level);
// chasm: false makes the chasm's segment plain ground.
inline std::string LemurScene(const std::string& spawnerFields, int goalLevel = -1, bool chasm = true)
{
    SceneDocument scene;
    // Any negative level leaves the goal manager out, while 0 is a real level and adds it. Being
    // optional and first, it shifts every later number, so the numbers below are taken from the
    // scene as it grows and are not written as constants.
    if (goalLevel >= 0)
        scene.AddGameObject("Goals", {SceneDocument::Script("GoalManager", R"("levels": [], "currentLevel": )" +
                                                                               std::to_string(goalLevel))});
    scene.AddGameObject("Debug", {SceneDocument::Script("DebugSettings", R"("loggingEnabled": 1)")});
    const int64_t zone = world_test::AddZone(scene, {world_test::FixedTemplate("Flat", 20, 0)}, false);
    // The chasm flag changes only the gap value. The segment stays 10 long either way, so the
    // ground after it starts at x 310 in both scenes.
    scene.AddGameObject("Terrain", {SceneDocument::Script("TerrainManager", R"("startPoint": {"x": 0, "y": 10}, "zones": [)" +
                                                                            SceneDocument::Reference(zone) + R"(],
        "probeMask": {"m_Bits": 4294967295}, "introSegments": [{"sizeX": 300, "sizeY": 0, "easeKind": 10},
            {"sizeX": 10, "sizeY": 0, "easeKind": 10, "gap": )" + std::string(chasm ? "1" : "0") + R"(}, {"sizeX": 200, "sizeY": 0, "easeKind": 10}])")});
    camera_test::AddCameraRig(scene);
    scene.AddGameObject("Items", {SceneDocument::Script("ItemSpawner", R"("leadMargin": 15, "pointSpacing": 5)")});
    scene.AddGameObject("Biomes", {SceneDocument::Script("BiomeList")});
    scene.AddGameObject("Strips", {SceneDocument::Script("TerrainMeshGenerator")});
    // The collider's radius of 0.5 and the start height of kGroundY + 0.5 make the circle just
    // touch the ground.
    const auto player = scene.AddGameObject("Player",
                                            {R"({"class": "Rigidbody2D", "fields": {}})",
                                             R"({"class": "CircleCollider2D", "fields": {"m_Radius": 0.5}})",
                                             SceneDocument::Script("PlayerController", R"("state": 3)")},
                                            At(10, kGroundY + 0.5f));
    // A child of the player, so it moves along with it; at the start it is at y 10.5 + 1 = 11.5.
    const auto seat = scene.AddGameObject("Seat", {}, R"({"m_LocalPosition": {"x": 0, "y": 1, "z": 0}, "m_Father": )" +
                                                          SceneDocument::Reference(player.transform) + "}");
    // The attach points before the character: a script reference reaches only objects written before it.
    const int64_t attachPoints = scene.NextID() + 2;
    // A game object takes one number for itself, the next for its transform and then one for each
    // component in order. So attachPoints, at +2, is the first script of the object written next,
    // and the character script comes right after it.
    const int64_t character = attachPoints + 1;
    // The first two entries are null references that only fill places, which puts the seat at
    // index 2 of the points.
    scene.AddGameObject("Character", {SceneDocument::Script("CharacterAttachPoints", R"("points": [{"fileID": 0, "pathID": 0},
                                          {"fileID": 0, "pathID": 0}, )" + SceneDocument::Reference(seat.transform) + "]"),
                                      SceneDocument::Script("Character", R"("attachPoints": )" + SceneDocument::Reference(attachPoints))});
    scene.AddGameObject("Characters", {SceneDocument::Script("CharacterSet", R"("characters": [)" +
                                                                                 SceneDocument::Reference(character) + "]")});
    scene.AddGameObject("Stats", {SceneDocument::Script("RunStats")});
    scene.AddGameObject("Pool", {SceneDocument::Script("ObjectPool", R"("defaultPoolSize": 4)")});
    const auto coin = scene.AddGameObject("Coin", {SceneDocument::Script("ItemObject")}, "{}", false);
    // The number of the popup's Widget, its first component. The popup manager below needs the
    // game object itself as its prefab, which is two numbers lower, hence bar - 2.
    const int64_t bar = scene.NextID() + 2;
    scene.AddGameObject("Lemur Popup", {SceneDocument::Script("FenraUI.dll:FenraUI.Widget", R"("width": 20)"),
                                        SceneDocument::Script("PopupPage", R"("bar": )" + SceneDocument::Reference(bar))});
    const auto layer = scene.AddGameObject("Popup Layer", {});
    scene.AddGameObject("Popups", {SceneDocument::Script("PopupManager", R"("prefab": )" + SceneDocument::Reference(bar - 2) +
                                                                             R"(, "parent": )" + SceneDocument::Reference(layer.gameObject) +
                                                                             R"(, "prewarmCount": 1)")});
    scene.AddGameObject("Labels", {SceneDocument::Script("UILabelSetter")});
    // Starts switched off, so a test can see when the HUD turns it on.
    const auto indicator = scene.AddGameObject("Indicator", {}, "{}", false);
    scene.AddGameObject("HUD", {SceneDocument::Script("GameHUD", R"("companionIndicator": )" +
                                                                     SceneDocument::Reference(indicator.gameObject))});
    const int64_t lemurSequence = scene.AddObject(R"({"class": "ScriptBehaviour", "fields": {"m_Script": "CustomSequence",
        "probability": 1, "segments": [{"sizeX": 50, "sizeY": 0, "easeKind": 10}]}})");
    // 30 long, against 50 for the lemur sequence, so the two can be told apart by the ground they
    // lay.
    const int64_t escortSequence = scene.AddObject(R"({"class": "ScriptBehaviour", "fields": {"m_Script": "CustomSequence",
        "probability": 1, "segments": [{"sizeX": 30, "sizeY": 0, "easeKind": 10}]}})");
    // The delivery distances 100, 200 and 300 show which level is in use, and only the middle
    // level has more than one coin. The extra spawner fields go last, as raw JSON members without
    // a leading comma.
    scene.AddGameObject("Lemurs", {SceneDocument::Script("LemurSpawner", R"("levels": [)" + LemurLevelJson(100, 1, 1, 0.1f) + ", " +
                                                                             LemurLevelJson(200, 3, 3, 0.1f) + ", " +
                                                                             LemurLevelJson(300, 1, 1, 0.1f) + R"(],
        "lemurSequences": [)" + SceneDocument::Reference(lemurSequence) + R"(], "escortSequences": [)" +
                                                                             SceneDocument::Reference(escortSequence) + "]" +
                                                                             (spawnerFields.empty() ? "" : ", " + spawnerFields))});
    const auto container = scene.AddGameObject("Container", {}, At(kLemurStartX, kGroundY + 0.5f));
    // The tail comes first: a script reference reaches only objects written before it.
    const auto armA = scene.AddGameObject("Arm A", {});
    const auto armB = scene.AddGameObject("Arm B", {});
    // Has to be read directly before the tail is written, after both arms, or the tail's number
    // and the lemur's would be off.
    const int64_t tail = scene.NextID();
    // After the tail's 4 ids and the 3 of each pickup and the pull effect.
    const int64_t lemur = tail + 13;
    // The parent is the lemur's transform, which is written later. Unlike a script's reference, a
    // transform's parent may point ahead, and this lets the tail come first and still hang under
    // the lemur.
    scene.AddGameObject("Tail", {SceneDocument::Script("LemurTail", R"("firstSetting": 3, "secondSetting": 4)"),
                                 SceneDocument::Script("KinematicProp")},
                        R"({"m_Father": )" + SceneDocument::Reference(lemur + 1) + "}");
    // Two pickups, one within the lemur's reach, and the shared pull effect.
    scene.AddGameObject("Near Pickup", {SceneDocument::Script("RandomTrigger")}, At(kLemurStartX + 0.5f, kGroundY + 0.5f));
    scene.AddGameObject("Far Pickup", {SceneDocument::Script("RandomTrigger")}, At(kLemurStartX + 5.0f, kGroundY + 0.5f));
    // The pull effect's own transform, one number after its game object, so the effect is anchored
    // to itself.
    const int64_t pullTransform = scene.NextID() + 1;
    scene.AddGameObject("Pull Effect", {SceneDocument::Script("TransformParticlePair", R"("anchorTransform": )" +
                                                                                         SceneDocument::Reference(pullTransform))});
    // Slope 1 at both ends makes the value equal to the time, for example 0.25 at 0.25.
    const std::string linear = R"({"m_Curve": [{"time": 0, "value": 0, "inSlope": 1, "outSlope": 1},
        {"time": 1, "value": 1, "inSlope": 1, "outSlope": 1}]})";
    // Both keys are 0.5 with flat slopes, so the curve gives 0.5 at any time between them.
    const std::string half = R"({"m_Curve": [{"time": 0, "value": 0.5, "inSlope": 0, "outSlope": 0},
        {"time": 1, "value": 0.5, "inSlope": 0, "outSlope": 0}]})";
    // The order of components is fixed by the references: Lemur is lemur + 2, LemurMovement + 3
    // and LemurVisuals + 4, and they point at each other by these numbers. The Animator comes
    // last, where it shifts none of them. The lemur is given no position of its own; its place in
    // the world comes from the container.
    scene.AddGameObject("Lemur",
                        {SceneDocument::Script("Lemur", R"("visuals": )" + SceneDocument::Reference(lemur + 4) + R"(, "movement": )" +
                                                            SceneDocument::Reference(lemur + 3) +
                                                            R"(, "popupPrefab": {"titleKey": "lemur"}, "chatterInterval": {"min": 0.5, "max": 0.5})"),
                         SceneDocument::Script("LemurMovement", R"("lemur": )" + SceneDocument::Reference(lemur + 2) + R"(, "visuals": )" +
                                                                    SceneDocument::Reference(lemur + 4) + R"(, "size": {"x": 1, "y": 1})"),
                         SceneDocument::Script("LemurVisuals", R"("lemur": )" + SceneDocument::Reference(lemur + 2) + R"(, "movement": )" +
                                                                   SceneDocument::Reference(lemur + 3) + R"(, "tail": )" +
                                                                   SceneDocument::Reference(tail + 2) + R"(, "coinPrefab": )" +
                                                                   SceneDocument::Reference(coin.gameObject) + R"(, "ragdoll": )" +
                                                                   SceneDocument::Reference(tail + 3) + R"(, "attachBehaviours": [)" +
                                                                   SceneDocument::Reference(tail + 2) + R"(], "armA": )" +
                                                                   SceneDocument::Reference(armA.transform) + R"(, "armB": )" +
                                                                   SceneDocument::Reference(armB.transform) +
                                                                   R"(, "armAngle": {"randomize": 1, "value": 10, "length": 20},
        "armCurveA": )" + half + R"(, "armCurveB": )" + linear + R"(, "armCurveX": )" + linear +
                                                                   R"(, "armCurveY": )" + linear),
                         R"({"class": "Animator", "fields": {}})"},
                        R"({"m_Father": )" + SceneDocument::Reference(container.transform) + "}");
    return scene.Text();
}
}
