#pragma once

// Scene pieces of the reward tests: the pooled reward pickups (a coin and a
// gem, collected within 1.5 of the player while playing) with the effect
// table that names them, and a reward container prefab of two models, the
// first breakable, whose table holds the coin in group 0 and the gem in
// group 1.

#include <string>
#include <vector>

#include "Game/Flow/StatCounter.h"
#include "Game/Util/ObjectPool.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Tests/Support/GameTestScene.h"

namespace reward_test
{
// Lifetime statistics the tests read.
constexpr int kOpenedStat = 70;
constexpr int kOpenedAboveGroundStat = 71;
constexpr int kPassStat = 72;
constexpr int kEachPassStat = 73;
constexpr int kCoinStat = 74;

inline std::string Stat(int kind)
{
    return R"({"scope": 0, "kind": )" + std::to_string(kind) + R"(, "lastValue": -1})";
}

inline std::string Reference(int64_t id)
{
    return SceneDocument::Reference(id);
}

inline FenraEngine::GameObject* Named(const char* name)
{
    return FenraEngine::GameObject::Find(orrery::String::New(name));
}

inline int LifetimeStat(int kind)
{
    auto* counter = orrery::New<Game::StatCounter>();
    counter->Construct();
    counter->scope = Game::kStatScopeLifetime;
    counter->kind = kind;
    return counter->GetValue();
}

// The pooled copies of the prefab that are active, in the order they were made.
inline std::vector<FenraEngine::GameObject*> ActiveCopies(FenraEngine::GameObject* prefab)
{
    std::vector<FenraEngine::GameObject*> copies;
    if (Game::PrefabPool* pool = Game::ObjectPool::get_Instance()->FindPool(prefab))
        for (FenraEngine::GameObject* copy : *pool->instances)
            if (copy->get_activeSelf())
                copies.push_back(copy);
    return copies;
}

struct RewardPickups
{
    SceneDocument::Placed coin;
    SceneDocument::Placed gem;
};

// The player (with a trigger collider and two effect slots), the run stats,
// the frame step, the object pool, the two pickup prefabs and the effect table.
inline RewardPickups AddRewardServices(SceneDocument& scene, const std::string& playerFields = "")
{
    scene.AddGameObject("Player", {R"({"class": "BoxCollider2D", "fields": {"m_IsTrigger": true}})",
                                   SceneDocument::Script("PlayerController", playerFields)},
                        R"({"m_LocalPosition": {"x": 0, "y": 10.5, "z": 0}})");
    scene.AddGameObject("Tint", {SceneDocument::Script("PlayerTint", R"("layers": [{}, {}])")});
    scene.AddGameObject("Stats", {SceneDocument::Script("RunStats")});
    scene.AddGameObject("Time", {SceneDocument::Script("TimeScaleController")});
    scene.AddGameObject("Pool", {SceneDocument::Script("ObjectPool")});
    const std::string pickup = R"("allowedStates": [5], "collectMode": 1, "collectStat": )" + Stat(kCoinStat);
    RewardPickups pickups;
    pickups.coin = scene.AddGameObject("Coin", {SceneDocument::Script("RandomTrigger", pickup)}, "{}", false);
    pickups.gem = scene.AddGameObject("Gem", {SceneDocument::Script("RandomTrigger", pickup + R"(, "kind": 1)")}, "{}", false);
    scene.AddGameObject("Effects", {SceneDocument::Script("EffectTable", R"("pooledEffects": [)" + Reference(pickups.coin.gameObject) +
                                                                             ", " + Reference(pickups.gem.gameObject) + "]")});
    return pickups;
}

// The container's two models: the first breakable, its intact look a separate object.
struct ContainerModels
{
    SceneDocument::Placed intact;
    SceneDocument::Placed breakable;
    SceneDocument::Placed plain;
    SceneDocument::Placed flare;
};

inline ContainerModels AddContainerModels(SceneDocument& scene, const std::string& prefix)
{
    ContainerModels models;
    models.intact = scene.AddGameObject(prefix + "Intact", {});
    models.breakable = scene.AddGameObject(
        prefix + "ModelA", {SceneDocument::Script("BreakableObject", R"("intactObjects": [)" + Reference(models.intact.gameObject) + "]")});
    models.plain = scene.AddGameObject(prefix + "ModelB", {});
    models.flare = scene.AddGameObject(prefix + "Flare", {});
    return models;
}

// A container's components: its kinematic body and its script with the coin (count 3)
// in group 0 and the gem (count 1, weight gemWeight) in group 1, opened while
// playing; more adds fields.
inline std::vector<std::string> ContainerComponents(const RewardPickups& pickups, const ContainerModels& models,
                                                    float gemWeight, const std::string& more = "")
{
    const std::string rewards = R"([{"group": 0, "reward": )" + Reference(pickups.coin.gameObject) +
                                R"(, "weight": 1, "count": {"min": 3, "max": 4}}, {"group": 1, "reward": )" +
                                Reference(pickups.gem.gameObject) + R"(, "weight": )" + std::to_string(gemWeight) +
                                R"(, "count": {"min": 1, "max": 2}}])";
    return {R"({"class": "Rigidbody2D", "fields": {"m_BodyType": 1}})",
            SceneDocument::Script("RewardContainer", R"("containers": [)" + Reference(models.breakable.gameObject) + ", " +
                                                         Reference(models.plain.gameObject) + R"(], "rewards": )" + rewards +
                                                         R"(, "openStates": [5], "openedStat": )" + Stat(kOpenedStat) +
                                                         R"(, "openedAboveGroundStat": )" + Stat(kOpenedAboveGroundStat) +
                                                         R"(, "flareTransform": )" + Reference(models.flare.transform) +
                                                         R"(, "flareScaleCurve": {"m_Curve": [{"time": 0, "value": 1, "inSlope": 1, "outSlope": 1}, {"time": 1, "value": 2, "inSlope": 1, "outSlope": 1}]}, "flareDuration": 0.5)" +
                                                         (more.empty() ? "" : ", " + more))};
}
}
