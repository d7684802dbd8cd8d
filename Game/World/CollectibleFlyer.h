#pragma once

// A whirlwind that travels back and forth along the terrain between two
// points drawn afresh for every leg, turning with the slope and spinning its
// visual child. It carries captured pickups along its chain of nodes; the
// rider passing through plays its enter effect and, on leaving, collects it
// once and sets its passengers free. Taken from the pool it scatters debris.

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
    float width;
    // Seconds a trail point lives.
    float time;
    float minVertexDistance;
    FenraEngine::AnimationCurve* widthCurve;
    FenraEngine::Material* material;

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
    MinMaxRange leftRange;
    MinMaxRange rightRange;
    // Leg progress onto the interpolation factor between the leg's points.
    FenraEngine::AnimationCurve* moveCurve;
    // Only the lower bound is travelled at.
    MinMaxRange speedRange;
    // Passenger legs per second.
    float nodeSpeed;
    IntRange debrisCountRange;
    FenraEngine::GameObject* debrisPrefab;
    FenraEngine::AnimationCurve* flyInCurve;
    FenraEngine::AnimationCurve* nodeCurve;
    FlyerTrailSettings* trailSettings;
    FenraEngine::Transform* spinChild;
    orrery::List<FlyerNode*>* nodes;
    FenraEngine::Transform* effect;
    VertexGradient* effectGradient;
    float effectTime;
    FenraEngine::AnimationCurve* effectBlendCurve;
    FenraEngine::AnimationCurve* effectScaleCurve;
    FenraEngine::Vector3 debrisOffset;
    float debrisJitterX;
    float debrisJitterY;
    orrery::String* scoreKey;
    ScoreEvent* scoreEvent;
    StatCounter* collectStat;
    int32_t offsetCount;
    bool randomizeOnStart;
    // The current leg goes to the first endpoint; flips after every leg.
    bool towardFirst;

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
