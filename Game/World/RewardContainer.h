#pragma once

// A crate the player opens by touching it during a run: it shows one of its
// interchangeable models in one of two colour sets, holds a weighted table of
// rewards in two groups, and when opened shatters its model, plays a short
// flare, counts its statistics, buzzes and throws its reward out as pooled
// effects. Placed containers sit on the terrain or sink into water; dropped
// ones (carried by a reward drop) take the second colour set.

#include <cstdint>

#include "Game/Util/ManagedGenerics.h"
#include "Game/Util/ValueRanges.h"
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
    // 0 or 1; an entry of another group is never picked.
    int32_t group;
    // Its name selects the pooled effect.
    FenraEngine::GameObject* reward;
    float weight;
    // Reward objects thrown out, max exclusive.
    IntRange count;
    float cumulativeWeight;

    void Construct()
    {
        weight = 1.0f;
        count = IntRange(1, 1);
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

    orrery::ArrayOf<FenraEngine::GameObject*>* containers;
    orrery::ArrayOf<FenraEngine::Color>* colours;
    orrery::ArrayOf<FenraEngine::Color>* gradientColours;
    FenraEngine::Material* baseMaterial;
    orrery::ArrayOf<FenraEngine::Renderer*>* renderers;
    orrery::ArrayOf<BreakableObject*>* breakables;
    int32_t containerIndex;
    orrery::ArrayOf<RewardEntry*>* rewards;
    RewardEntry* chosenReward;
    RewardList* groupZero;
    RewardList* groupOne;
    RewardList* allRewards;
    orrery::ArrayOf<int32_t>* openStates;
    VertexGradient* gradient;
    FenraEngine::Transform* flareTransform;
    FenraEngine::AnimationCurve* flareScaleCurve;
    FenraEngine::AnimationCurve* flareBlendCurve;
    float flareDuration;
    // Moved to the landing point by a drop and played there.
    FenraEngine::ParticleSystem* impactParticles;
    FenraEngine::Behaviour* plantOnTerrain;
    StatCounter* openedStat;
    StatCounter* openedAboveGroundStat;
    FenraEngine::Transform* cachedTransform;
    FenraEngine::Rigidbody2D* body;
    bool rewardChosen;
    bool dropped;
    float groupZeroWeight;
    bool opened;
    bool plantStateSaved;
    bool plantWasEnabled;
    bool plantDisabled;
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
