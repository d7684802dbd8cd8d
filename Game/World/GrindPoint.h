#pragma once

// A grind surface as the board sees it: its start, end and x length, the
// score event of its trick points and the statistics it counts. Every
// grindable rail makes one; world props carry their own, marked standalone:
// those register class-wide while enabled and merge with close surfaces of
// their group into one chain, whose root stands for the whole chain.

#include <cstdint>

#include "Game/Util/ContentFields.h"
#include "Game/Util/InspectorAttributes.h"
#include "Game/World/GrindTexts.h"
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

#define GAME_GRIND_POINT_FIELDS(FIELD)                                                                                       \
    FIELD(int32_t, materialKind, 0, orrery::kFieldPublic, kHeader<grind_texts::kMaterialSection>)                            \
    FIELD(FenraEngine::EdgeCollider2D*, edgeCollider, nullptr, orrery::kFieldPublic, kHeader<grind_texts::kColliderSection>) \
    FIELD(bool, useCollider, false)                                                                                          \
    FIELD(bool, standalone, false, orrery::kFieldPublic, kHeader<grind_texts::kMergingSection>)                              \
    FIELD(Vector2, mergeBox, (Vector2(15.0f, 5.0f)))                                                                         \
    FIELD(int32_t, mergeGroup, 0)                                                                                            \
    FIELD(bool, autoDeactivate, false)                                                                                       \
    FIELD(ScoreEvent*, scoreEvent, nullptr, orrery::kFieldPublic, kHeader<grind_texts::kTrickPointsSection>)                 \
    FIELD(float, pointInterval, 2.0f)                                                                                        \
    FIELD(StatCounter*, grindCountStat, nullptr, orrery::kFieldPublic, kHeader<grind_texts::kStatsSection>)                  \
    FIELD(StatCounter*, grindDistanceStat, nullptr)                                                                          \
    FIELD(bool, showGizmo, false)
    GAME_CONTENT_FIELDS(GrindPoint, GAME_GRIND_POINT_FIELDS)
    Vector3 startPoint;
    Vector3 endPoint;
    float length;
    GrindPoint* root;
    bool merged;
    bool inContact;
    bool scored;
    float nextScoreX;
    bool enabledOnce;
    bool wasAbove;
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
