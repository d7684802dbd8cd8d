#pragma once

// A crate the player opens by touching it during a run: it shows one of its
// interchangeable models in one of two colour sets, holds a weighted table of
// rewards in two groups, and when opened shatters its model, plays a short
// flare, counts its statistics, buzzes and throws its reward out as pooled
// effects. Placed containers sit on the terrain or sink into water; dropped
// ones (carried by a reward drop) take the second colour set.

#include <cstdint>

#include "Game/Util/ContentFields.h"
#include "Game/Util/InspectorAttributes.h"
#include "Game/Util/ManagedGenerics.h"
#include "Game/Util/ValueRanges.h"
#include "Game/World/RewardFieldHeadings.h"
#include "Game/World/TerrainObject.h"
#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Export/Core/AnimationCurve.h"
#include "Runtime/Export/Graphics/Material.h"
#include "Runtime/Export/Graphics/Renderer.h"
#include "Runtime/Export/Particles/ParticleSystem.h"
#include "Runtime/Export/Physics2D/Physics2D.h"

namespace Game
{
class BreakableObject;
class StatCounter;
class VertexGradient;

class RewardEntry : public orrery::Object
{
public:
#define GAME_REWARD_ENTRY_FIELDS(FIELD)                      \
    /* 0 or 1; an entry of another group is never picked. */ \
    FIELD(int32_t, group, 0)                                 \
    /* Its name selects the pooled effect. */                \
    FIELD(FenraEngine::GameObject*, reward, nullptr)         \
    FIELD(float, weight, 1.0f)                               \
    /* Reward objects thrown out, max exclusive. */          \
    FIELD(IntRange, count, (IntRange(1, 1)))                 \
    FIELD(float, cumulativeWeight, 0.0f)
    GAME_CONTENT_FIELDS(RewardEntry, GAME_REWARD_ENTRY_FIELDS)

    void Construct()
    {
        SetContentDefaults();
    }
};

class RewardContainer : public TerrainObject
{
public:
    using RewardList = orrery::List<RewardEntry*>;
    // The picks of PickReward.
    static constexpr int32_t kGroupZero = 0;
    static constexpr int32_t kGroupOne = 1;
    static constexpr int32_t kAnyGroup = 2;
    // Opened higher than this over the surface counts as opened above ground.
    static constexpr float kAboveGroundHeight = 0.5f;
    static constexpr int32_t kOpenHaptic = 6;
    static constexpr float kRewardBurstDuration = 2.0f;
    static constexpr float kRewardBurstSpeed = 30.0f;

    struct Statics
    {
        // One copy of the base material per colour set, shared by every container.
        orrery::ArrayOf<FenraEngine::Material*>* sharedMaterials;
    };
    static Statics& GetStatics() { return StaticsOf<Statics>(orrery::ClassOf<RewardContainer>()); }

#define GAME_REWARD_CONTAINER_FIELDS(FIELD)                                                                                             \
    FIELD(orrery::ArrayOf<FenraEngine::GameObject*>*, containers, nullptr, orrery::kFieldPublic, kHeader<reward_headings::kContainers>) \
    FIELD(orrery::ArrayOf<FenraEngine::Color>*, colours, nullptr)                                                                       \
    FIELD(orrery::ArrayOf<FenraEngine::Color>*, gradientColours, nullptr)                                                               \
    FIELD(FenraEngine::Material*, baseMaterial, nullptr)                                                                                \
    FIELD(orrery::ArrayOf<FenraEngine::Renderer*>*, renderers, nullptr)                                                                 \
    FIELD(orrery::ArrayOf<BreakableObject*>*, breakables, nullptr)                                                                      \
    FIELD(int32_t, containerIndex, 0)                                                                                                   \
    FIELD(orrery::ArrayOf<RewardEntry*>*, rewards, nullptr, orrery::kFieldPublic, kHeader<reward_headings::kRewards>)                   \
    FIELD(RewardEntry*, chosenReward, nullptr)                                                                                          \
    FIELD(orrery::ArrayOf<int32_t>*, openStates, nullptr, orrery::kFieldPublic, kHeader<reward_headings::kGameState>)                   \
    FIELD(VertexGradient*, gradient, nullptr, orrery::kFieldPublic, kHeader<reward_headings::kFlareAnimation>)                          \
    FIELD(FenraEngine::Transform*, flareTransform, nullptr)                                                                             \
    FIELD(FenraEngine::AnimationCurve*, flareScaleCurve, nullptr)                                                                       \
    FIELD(FenraEngine::AnimationCurve*, flareBlendCurve, nullptr)                                                                       \
    FIELD(float, flareDuration, 1.0f)                                                                                                   \
    /* Moved to the landing point by a drop and played there. */                                                                        \
    FIELD(FenraEngine::ParticleSystem*, impactParticles, nullptr, orrery::kFieldPublic, kHeader<reward_headings::kComponents>)          \
    FIELD(FenraEngine::Behaviour*, plantOnTerrain, nullptr)                                                                             \
    FIELD(StatCounter*, openedStat, nullptr)                                                                                            \
    FIELD(StatCounter*, openedAboveGroundStat, nullptr)                                                                                 \
    FIELD(bool, plantStateSaved, false)                                                                                                 \
    FIELD(bool, plantWasEnabled, false)                                                                                                 \
    FIELD(bool, plantDisabled, false)
    GAME_CONTENT_FIELDS(RewardContainer, GAME_REWARD_CONTAINER_FIELDS)
    RewardList* groupZero;
    RewardList* groupOne;
    RewardList* allRewards;
    FenraEngine::Transform* cachedTransform;
    FenraEngine::Rigidbody2D* body;
    bool rewardChosen;
    bool dropped;
    float groupZeroWeight;
    bool opened;
    float totalWeight;

    void Construct();
    void Awake() { Prepare(); }
    // Placing (activating) the object is its activation; a recycle (deactivation) or a run restart resets it.
    void OnEnable() { Activate(); }
    void OnDisable() { ResetContainer(); }
    void ExtraReset() override { ResetContainer(); }
    void OnTriggerEnter2D(FenraEngine::Collider2D* other) { OnTouch(other); }

    void Prepare();
    void Activate();
    void ResetContainer();
    void OnTouch(FenraEngine::Collider2D* other);
    void Open();
    // Null when the table is empty.
    RewardEntry* PickReward(int32_t group);
    void PickAndKeepReward(int32_t group);
    void SetReward(RewardEntry* entry);
    void SetRewardType(FenraEngine::GameObject* reward);
    void SelectContainer(int32_t index);
    void SelectRandomContainer();
    void MakeDynamic(FenraEngine::Vector2 velocity);
    void SavePlantState();
    void DisablePlantOnTerrain();
    void GetMeshRenderers();
    void GenerateMaterials();
    // A step of the flare tween, t from 0 to 1.
    void FlareStep(float t);

private:
    bool InOpenState();
    void ApplyColourSet(int32_t set);
    BreakableObject* ActiveBreakable();
};
}
