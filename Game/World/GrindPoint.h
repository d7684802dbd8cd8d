#pragma once

// A grind surface as the board sees it: its start, end and x length, the
// score event of its trick points and the statistics it counts. Every
// grindable rail makes one; world props carry their own, marked standalone:
// those register class-wide while enabled and merge with close surfaces of
// their group into one chain, whose root stands for the whole chain.

#include <cstdint>

#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Core/Transform.h"
#include "Runtime/Export/Graphics/Mesh.h"
#include "Runtime/Export/Physics2D/Physics2D.h"

namespace Game
{
class GrindRail;
class ScoreEvent;
class StatCounter;

class GrindPoint : public FenraEngine::ScriptBehaviour
{
public:
    using Vector2 = FenraEngine::Vector2;
    using Vector3 = FenraEngine::Vector3;

    struct Statics
    {
        orrery::List<GrindPoint*>* registry;
    };
    static Statics& GetStatics();
    // The standalone surfaces in the order they were enabled.
    static orrery::List<GrindPoint*>* Registry();

    int32_t materialKind;
    FenraEngine::EdgeCollider2D* edgeCollider;
    bool useCollider;
    Vector3 startPoint;
    Vector3 endPoint;
    float length;
    bool standalone;
    Vector2 mergeBox;
    int32_t mergeGroup;
    bool autoDeactivate;
    GrindPoint* root;
    bool merged;
    ScoreEvent* scoreEvent;
    float pointInterval;
    bool inContact;
    bool scored;
    float nextScoreX;
    StatCounter* grindCountStat;
    StatCounter* grindDistanceStat;
    bool enabledOnce;
    bool wasAbove;
    bool showGizmo;
    FenraEngine::GameObject* cachedObject;
    GrindRail* rail;
    FenraEngine::Transform* cachedTransform;
    FenraEngine::Mesh* mesh;

    // The chain's root when merged, else this surface.
    GrindPoint* GetTarget() { return merged ? root : this; }
    Vector3 GetPosition();
    // Called every frame the board grinds here with the player's x: scores the first contact, then every interval.
    void Enter(float x);
    // The board left: the next contact continues the repeated scoring.
    void Reset() { inContact = false; }

    void Awake();
    void OnEnable();
    void OnDisable();
    void OnDestroy();
    void Update();
    void OnDrawGizmos();

    void Construct();

private:
    void MergeWithNeighbours();
    void UpdateExtents();
};
}
