#pragma once

// A cloud of small creatures that drift around a centre, now and then settle
// on a nearby group perch (FlockMember) for a while and fly on. How many are
// out and how far they roam follows an activity curve over the day cycle;
// their speed, turning, tempo and resting follow per-quarter-of-day variants.

#include <cstdint>

#include "Game/Util/ContentFields.h"
#include "Game/Util/FlockRegistry.h"
#include "Game/Util/ResettableBehaviour.h"
#include "Game/Util/ValueRanges.h"
#include "Runtime/Export/Animation/Animator.h"
#include "Runtime/Export/Core/AnimationCurve.h"
#include "Runtime/Export/Graphics/Mesh.h"

namespace Game
{
class CreatureGroup;
class FlockMember;

// The effective value of a base setting is base x (factor + 1).
class GroupVariant : public orrery::Object
{
public:
#define GAME_GROUP_VARIANT_FIELDS(FIELD) \
    FIELD(int32_t, dayQuarter, 0)        \
    FIELD(float, speedFactor, 0.0f)      \
    FIELD(float, turnFactor, 0.0f)       \
    FIELD(float, animatorFactor, 0.0f)   \
    FIELD(float, landedFactor, 0.0f)     \
    FIELD(float, roamFactor, 0.0f)
    GAME_CONTENT_FIELDS(GroupVariant, GAME_GROUP_VARIANT_FIELDS)

    void Construct() { SetContentDefaults(); }
};

class GroupMemberSettings : public orrery::Object
{
public:
#define GAME_GROUP_MEMBER_SETTINGS_FIELDS(FIELD)           \
    FIELD(orrery::List<GroupVariant*>*, variants, nullptr) \
    FIELD(GroupVariant*, variant, nullptr)                 \
    FIELD(FenraEngine::Color, color, {})                   \
    FIELD(float, speed, 0.0f)                              \
    FIELD(float, turnRate, 0.0f)                           \
    FIELD(float, animatorSpeed, 0.0f)                      \
    FIELD(float, landedTime, 0.0f)                         \
    FIELD(float, roamInterval, 0.0f)                       \
    FIELD(float, travelTime, 0.0f)                         \
    FIELD(float, landedTimer, 0.0f)                        \
    FIELD(float, roamTimer, 0.0f)
    GAME_CONTENT_FIELDS(GroupMemberSettings, GAME_GROUP_MEMBER_SETTINGS_FIELDS)

    void Construct() { SetContentDefaults(); }

    // Without a variant the factors count as 0.
    float GetSpeed() { return speed * (Factor(&GroupVariant::speedFactor) + 1.0f); }
    float GetTurnRate() { return turnRate * (Factor(&GroupVariant::turnFactor) + 1.0f); }
    float GetAnimatorSpeed() { return animatorSpeed * (Factor(&GroupVariant::animatorFactor) + 1.0f); }
    float GetLandedTime() { return landedTime * (Factor(&GroupVariant::landedFactor) + 1.0f); }
    float GetRoamInterval() { return roamInterval * (Factor(&GroupVariant::roamFactor) + 1.0f); }
    // The colour and the base values, not the variants or the timers.
    void CopyValuesFrom(GroupMemberSettings* other);
    // False while the variant is the current day quarter's; otherwise the
    // quarter's first variant (when there is one) becomes current: true.
    bool SelectVariant();

private:
    float Factor(float GroupVariant::*factor) { return variant != nullptr ? variant->*factor : 0.0f; }
};

enum class GroupMemberState : int32_t
{
    Idle = 0,
    Landed = 1,
    Approaching = 2,
    Roaming = 3
};

class GroupMember : public ResettableBehaviour
{
public:
#define GAME_GROUP_MEMBER_FIELDS(FIELD)                                     \
    FIELD(GroupMemberSettings*, settings, nullptr)                          \
    FIELD(GroupMemberState, state, {})                                      \
    FIELD(FlockMember*, targetPerch, nullptr)                               \
    FIELD(FenraEngine::Vector3, target, {})                                 \
    FIELD(orrery::ArrayOf<FenraEngine::MeshFilter*>*, meshFilters, nullptr) \
    /* The source mesh, replaced by its tinted copy. */                     \
    FIELD(FenraEngine::Mesh*, mesh, nullptr)                                \
    FIELD(FenraEngine::Animator*, animator, nullptr)                        \
    FIELD(CreatureGroup*, group, nullptr)                                   \
    FIELD(FenraEngine::Transform*, cachedTransform, nullptr)
    GAME_CONTENT_FIELDS(GroupMember, GAME_GROUP_MEMBER_FIELDS)
    void Construct() { ResettableBehaviour::Construct(); SetContentDefaults(); }

    void Init(CreatureGroup* owner, GroupMemberSettings* values);
    void ApplyVariant();
    // Roaming from a random point of the group's cloud.
    void Reset();
    void Stop();
    void ApplyColor();
    void ChooseTarget();
    void SetState(GroupMemberState newState);
    void Update();
    void OnDrawGizmos();
};

class CreatureGroup : public ResettableBehaviour
{
public:
#define GAME_CREATURE_GROUP_FIELDS(FIELD)                                                          \
    /* Member tints, drawn at a random position. */                                                \
    FIELD(FenraEngine::Gradient*, colors, orrery::New<FenraEngine::Gradient>())                    \
    FIELD(MinMaxRange, speedRange, (MinMaxRange(2.0f, 3.0f)))                                      \
    FIELD(MinMaxRange, turnRateRange, (MinMaxRange(4.0f, 6.0f)))                                   \
    FIELD(MinMaxRange, animatorSpeedRange, (MinMaxRange(1.0f, 2.0f)))                              \
    FIELD(MinMaxRange, landedTimeRange, (MinMaxRange(0.5f, 2.0f)))                                 \
    FIELD(MinMaxRange, roamIntervalRange, (MinMaxRange(1.0f, 5.0f)))                               \
    /* Rolled on each enable. */                                                                   \
    FIELD(MinMaxRange, radiusRange, (MinMaxRange(3.0f, 5.0f)))                                     \
    FIELD(float, radius, 5.0f)                                                                     \
    /* Scales the member count by the activity. */                                                 \
    FIELD(float, countScale, 3.0f)                                                                 \
    /* Scales the radius and the centre's lift by the activity. */                                 \
    FIELD(float, radiusScale, 3.0f)                                                                \
    /* Over the lighting manager's cycle value. */                                                 \
    FIELD(FenraEngine::AnimationCurve*, activityCurve, orrery::New<FenraEngine::AnimationCurve>()) \
    FIELD(int32_t, count, 0)                                                                       \
    FIELD(int32_t, activeCount, 0)                                                                 \
    FIELD(orrery::ArrayOf<GroupMemberSettings*>*, memberSettings, nullptr)                         \
    FIELD(orrery::ArrayOf<GroupMember*>*, members, nullptr)                                        \
    FIELD(FenraEngine::GameObject*, memberPrefab, nullptr)                                         \
    /* Rolled with the upper bound excluded. */                                                    \
    FIELD(IntRange, countRange, (IntRange(2, 6)))                                                  \
    FIELD(FenraEngine::Transform*, centre, nullptr)                                                \
    FIELD(orrery::List<FlockMember*>*, perches, orrery::List<FlockMember*>::New())                 \
    FIELD(bool, showGizmos, false)                                                                 \
    FIELD(bool, created, false)
    GAME_CONTENT_FIELDS(CreatureGroup, GAME_CREATURE_GROUP_FIELDS)
    FlockRegistry::Notification* onPerchAdded;
    FlockRegistry::Notification* onPerchRemoved;

    float GetActivity();
    int32_t GetActiveCount();
    int32_t GetPoolSize();
    FenraEngine::Vector3 GetRandomPoint();
    FlockMember* PickRandomPerch();
    void OnPerchAdded(FlockMember* perch);
    void OnPerchRemoved(FlockMember* perch);
    // The registry's perches within the current reach of the centre, in registry order.
    void CollectPerches();
    void OnEnable();
    void OnDisable();
    void OnDrawGizmos();
    void Construct();

private:
    float GetReach() { return radius * (radiusScale * GetActivity() + 1.0f); }
    bool IsWithinReach(FlockMember* perch);
    void CreatePool();
};
}
