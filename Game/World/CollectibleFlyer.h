#pragma once

// A whirlwind that travels back and forth along the terrain between two
// points drawn afresh for every leg, turning with the slope and spinning its
// visual child. It carries captured pickups along its chain of nodes; the
// rider passing through plays its enter effect and, on leaving, collects it
// once and sets its passengers free. Taken from the pool it scatters debris.

#include "Game/Util/ContentFields.h"
#include "Game/Util/ResettableBehaviour.h"
#include "Game/Util/ValueRanges.h"
#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Export/Core/AnimationCurve.h"
#include "Runtime/Export/Core/Transform.h"
#include "Runtime/Export/Graphics/Material.h"

namespace Game
{
class CollectibleFlyer;
class FlyerPassenger;
class ScoreEvent;
class StatCounter;
class VertexGradient;

// The passengers' trail look.
class FlyerTrailSettings : public orrery::Object
{
public:
#define GAME_FLYER_TRAIL_SETTINGS_FIELDS(FIELD)              \
    FIELD(float, width, 0.1f)                                \
    /* Seconds a trail point lives. */                       \
    FIELD(float, time, 0.1f)                                 \
    FIELD(float, minVertexDistance, 0.1f)                    \
    FIELD(FenraEngine::AnimationCurve*, widthCurve, nullptr) \
    FIELD(FenraEngine::Material*, material, nullptr)
    GAME_CONTENT_FIELDS(FlyerTrailSettings, GAME_FLYER_TRAIL_SETTINGS_FIELDS)

    void Construct();
};

// A point of a flyer's node chain.
class FlyerNode : public FenraEngine::ScriptBehaviour
{
public:
    int32_t index;
    CollectibleFlyer* owner;

    FenraEngine::Vector3 GetPosition() { return get_transform()->get_position(); }
    float GetSpeed();
};

class CollectibleFlyer : public ResettableBehaviour
{
public:
#define GAME_COLLECTIBLE_FLYER_FIELDS(FIELD)                                     \
    FIELD(MinMaxRange, leftRange, (MinMaxRange(-5.0f, -3.0f)))                   \
    FIELD(MinMaxRange, rightRange, (MinMaxRange(3.0f, 5.0f)))                    \
    /* Leg progress onto the interpolation factor between the leg's points. */   \
    FIELD(FenraEngine::AnimationCurve*, moveCurve, nullptr)                      \
    /* Only the lower bound is travelled at. */                                  \
    FIELD(MinMaxRange, speedRange, (MinMaxRange(2.0f, 4.0f)))                    \
    /* Passenger legs per second. */                                             \
    FIELD(float, nodeSpeed, 10.0f)                                               \
    FIELD(IntRange, debrisCountRange, (IntRange(0, 5)))                          \
    FIELD(FenraEngine::GameObject*, debrisPrefab, nullptr)                       \
    FIELD(FenraEngine::AnimationCurve*, flyInCurve, nullptr)                     \
    FIELD(FenraEngine::AnimationCurve*, nodeCurve, nullptr)                      \
    FIELD(FlyerTrailSettings*, trailSettings, orrery::New<FlyerTrailSettings>()) \
    FIELD(FenraEngine::Transform*, spinChild, nullptr)                           \
    FIELD(orrery::List<FlyerNode*>*, nodes, orrery::List<FlyerNode*>::New())     \
    FIELD(FenraEngine::Transform*, effect, nullptr)                              \
    FIELD(VertexGradient*, effectGradient, nullptr)                              \
    FIELD(float, effectTime, 1.0f)                                               \
    FIELD(FenraEngine::AnimationCurve*, effectBlendCurve, nullptr)               \
    FIELD(FenraEngine::AnimationCurve*, effectScaleCurve, nullptr)               \
    FIELD(FenraEngine::Vector3, debrisOffset, {})                                \
    FIELD(float, debrisJitterX, 0.0f)                                            \
    FIELD(float, debrisJitterY, 0.0f)                                            \
    FIELD(orrery::String*, scoreKey, orrery::String::New(""))                    \
    FIELD(ScoreEvent*, scoreEvent, nullptr)                                      \
    FIELD(StatCounter*, collectStat, nullptr)                                    \
    FIELD(int32_t, offsetCount, 20)                                              \
    FIELD(bool, randomizeOnStart, true)                                          \
    /* The current leg goes to the first endpoint; flips after every leg. */     \
    FIELD(bool, towardFirst, true)
    GAME_CONTENT_FIELDS(CollectibleFlyer, GAME_COLLECTIBLE_FLYER_FIELDS)

    orrery::ArrayOf<float>* leftOffsets;
    orrery::ArrayOf<float>* rightOffsets;
    FenraEngine::Vector3 start;
    FenraEngine::Vector3 firstEnd;
    FenraEngine::Vector3 secondEnd;
    FenraEngine::Vector3 legFrom;
    FenraEngine::Vector3 legTo;
    FenraEngine::Vector3 legTarget;
    float legProgress;
    int32_t tableIndex;
    float spinAngle;
    orrery::List<FlyerPassenger*>* passengers;
    bool enabledOnce;
    bool collected;
    int32_t debrisCount;
    bool rangesSaved;
    MinMaxRange savedLeftRange;
    MinMaxRange savedRightRange;
    FenraEngine::Coroutine* moveHandle;

    void NumberNodes();
    void PlayCollectEffect();
    void UpdateCollectEffect(float value);
    void EndCollectEffect();
    void Collect();
    void Capture(FenraEngine::GameObject* carried, FenraEngine::Gradient* gradient, FenraEngine::Color startColor,
                 FenraEngine::Color endColor);
    void RemovePassenger(FlyerPassenger* passenger);
    void ReleaseAll();
    // The last node for an index past the end.
    FlyerNode* GetNode(int32_t index);
    bool IsLastNode(int32_t index);
    // Ties keep the lowest index; null (index -1) without nodes.
    FlyerNode* FindNearestNode(FenraEngine::Vector3 position, int32_t& index);
    void SaveRanges();
    // Later legs stay within 0.1 of the start.
    void MakeStatic();
    void ResetFlyer();
    void ClearFlyer();
    void RandomizeOffsets();
    void ComputeEndpoints();
    orrery::Enumerator MoveRoutine();

    void StoreInitialPose() override;
    void ExtraReset() override { ResetFlyer(); }
    void ClearState() override { ClearFlyer(); }
    void Awake() { NumberNodes(); }
    void OnEnable();
    void Construct();
};
}
