#pragma once

// One rail of an anchor: a sagging line from rail `index` of the previous
// anchor to this anchor, sampled on a quadratic Bezier curve whose middle
// hangs down by the sag, the rider's weight and the wind. A grindable rail
// carries an edge collider along the line's top and a grind surface. Rails
// are plain records in their anchor's list; the active ones are listed
// class-wide in the order they were activated.

#include <cstdint>

#include "Game/Util/ContentFields.h"
#include "Game/Util/GameTexts.h"
#include "Game/Util/InspectorAttributes.h"
#include "Game/Util/ValueRanges.h"
#include "Game/World/GrindTexts.h"
#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Export/Core/AnimationCurve.h"
#include "Runtime/Export/Core/Color.h"
#include "Runtime/Export/Core/Transform.h"
#include "Runtime/Export/Graphics/Material.h"
#include "Runtime/Export/Graphics/Renderer.h"
#include "Runtime/Export/Particles/ParticleSystem.h"
#include "Runtime/Export/Physics2D/Physics2D.h"

namespace Game
{
class EffectPlayer;
class GrindPoint;
class GrindRailAnchor;
class RailItem;
class RailItemGroup;
class RailPiece;
class ScoreEvent;
class StatCounter;

// A line renderer's positions, copied out when the counts match.
class LinePositionCache : public orrery::Object
{
public:
    FenraEngine::LineRenderer* lineRenderer;
    orrery::ArrayOf<Vector3>* positions;

    // The array sized to the renderer's position count.
    static LinePositionCache* New(FenraEngine::LineRenderer* renderer);
    void Refresh();
};

class GrindRail : public orrery::Object
{
public:
    struct Statics
    {
        orrery::List<GrindRail*>* activeRails;
    };
    static Statics& GetStatics();
    static orrery::List<GrindRail*>* ActiveRails();

#define GAME_GRIND_RAIL_FIELDS(FIELD)                                                                                           \
    FIELD(orrery::String*, name, Text(grind_texts::kDefaultRailName))                                                           \
    FIELD(Vector3, baseOffset, {}, orrery::kFieldPublic, kHeader<grind_texts::kAlignmentSection>)                               \
    FIELD(MinMaxRange, heightJitter, {})                                                                                        \
    FIELD(float, endHeight, 0.0f)                                                                                               \
    FIELD(FenraEngine::Material*, material, nullptr, orrery::kFieldPublic, kHeader<grind_texts::kVisualSection>)                \
    FIELD(FenraEngine::Color, color, {})                                                                                        \
    FIELD(float, widthMultiplier, 1.0f)                                                                                         \
    FIELD(int32_t, pointCount, 15)                                                                                              \
    FIELD(float, sag, 6.0f)                                                                                                     \
    FIELD(Vector3, originItemOffset, {}, orrery::kFieldPublic, kHeader<grind_texts::kOriginItemSection>)                        \
    FIELD(bool, useWeightOfRail, false, orrery::kFieldPublic, kHeader<grind_texts::kWeightSection>)                             \
    FIELD(int32_t, weightRailIndex, 0)                                                                                          \
    FIELD(bool, weightEnabled, false)                                                                                           \
    FIELD(float, weightAmount, 2.0f)                                                                                            \
    FIELD(FenraEngine::AnimationCurve*, weightCurve, (FenraEngine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f)))             \
    FIELD(bool, useWindOfRail, false, orrery::kFieldPublic, kHeader<grind_texts::kWindSection>)                                 \
    FIELD(int32_t, windRailIndex, 0)                                                                                            \
    FIELD(bool, affectedByWind, true)                                                                                           \
    FIELD(float, windAmount, 1.0f)                                                                                              \
    FIELD(float, windSpeed, 1.0f)                                                                                               \
    FIELD(orrery::ArrayOf<RailItemGroup*>*, itemGroups, nullptr, orrery::kFieldPublic, kHeader<grind_texts::kItemsSection>)     \
    FIELD(bool, grindable, false, orrery::kFieldPublic, kHeader<grind_texts::kGrindableSection>)                                \
    FIELD(int32_t, materialKind, 0)                                                                                             \
    FIELD(ScoreEvent*, scoreEvent, nullptr)                                                                                     \
    FIELD(float, pointInterval, 0.0f)                                                                                           \
    FIELD(orrery::String*, breakSound, nullptr, orrery::kFieldPublic, kHeader<grind_texts::kBreakSection>)                      \
    FIELD(orrery::String*, creakSound, nullptr)                                                                                 \
    FIELD(float, creakDelay, 0.0f)                                                                                              \
    FIELD(bool, breakable, false)                                                                                               \
    FIELD(float, breakTime, 0.0f)                                                                                               \
    FIELD(bool, breakOnLeave, false)                                                                                            \
    FIELD(bool, breakAtPlayer, false)                                                                                           \
    FIELD(float, breakPoint, 0.0f)                                                                                              \
    FIELD(MinMaxRange, breakDelay, {})                                                                                          \
    FIELD(float, breakDuration, 0.0f)                                                                                           \
    FIELD(float, breakSpeed, 0.0f)                                                                                              \
    FIELD(bool, breakAllRails, false)                                                                                           \
    FIELD(FenraEngine::Transform*, breakMarker, nullptr)                                                                        \
    FIELD(EffectPlayer*, breakEffect, nullptr)                                                                                  \
    FIELD(FenraEngine::ParticleSystem*, breakParticles, nullptr)                                                                \
    FIELD(FenraEngine::AnimationCurve*, fallCurve, nullptr, orrery::kFieldPublic, kHeader<grind_texts::kBreakAnimationSection>) \
    FIELD(FenraEngine::AnimationCurve*, delayCurve, nullptr)                                                                    \
    FIELD(FenraEngine::AnimationCurve*, spreadCurve, nullptr)                                                                   \
    FIELD(StatCounter*, grindCountStat, nullptr, orrery::kFieldPublic, kHeader<grind_texts::kStatsSection>)                     \
    FIELD(StatCounter*, grindDistanceStat, nullptr)
    GAME_CONTENT_FIELDS(GrindRail, GAME_GRIND_RAIL_FIELDS)
    int32_t index;
    Vector3 endOffset;
    float currentWeight;
    float windPhase;
    orrery::List<RailItem*>* items;
    float rideTime;
    FenraEngine::LineRenderer* lineRenderer;
    LinePositionCache* lineCache;
    FenraEngine::EdgeCollider2D* edgeCollider;
    GrindPoint* grindPoint;
    GrindRailAnchor* anchor;
    FenraEngine::Transform* lineTransform;
    orrery::ArrayOf<Vector3>* positions;
    orrery::ArrayOf<Vector2>* colliderPoints;
    bool active;
    bool broken;
    RailPiece* startPiece;
    RailPiece* endPiece;
    Vector3 startOffset;
    float startHeight;
    bool built;
    bool wasRidden;
    bool creakPlayed;
    Vector3 cachedStart;
    Vector3 cachedControl;
    Vector3 cachedEnd;
    bool colliderRefreshed;
    bool colliderDirty;
    orrery::List<FenraEngine::GameObject*>* createdObjects;

    // Creates the line object (renderer, collider, grind surface) and the two break pieces under parent.
    void BuildLine(FenraEngine::Transform* parent, int32_t index);
    void SetActive(bool value);
    void Tick(bool moved);
    void UpdatePoints();
    void UpdateRiders();
    void UpdateCollider();
    Vector3 GetStartPoint();
    Vector3 GetEndPoint();
    Vector3 GetControlPoint();
    float GetWindOffset();
    float GetLength();
    bool HasNextRail();
    bool HasPreviousRail();
    // The y of the curve as last sampled; the start's y left of it, the end's right of it.
    float GetHeightAt(float x);

    // Rebuilds the dirty colliders of the active rails whose x span overlaps [x - radius, x + radius].
    static void RefreshCollidersNear(float x, float radius);
    static Vector3 EvaluateCurve(bool drawDebug, Vector3 start, Vector3 end, Vector3 control, float t);
    static Vector3 GetCurvePoint(int32_t i, int32_t count, bool drawDebug, Vector3 start, Vector3 end, Vector3 control);

    // Riding items and breaking.
    void SpawnItemsAlong();
    // Splits the line at x into the two pieces, hands the attached items over
    // to their piece (or lets them go) and starts the anchor's break routine.
    void Break(float x);
    void HideLine();
    // Puts an item on this rail's line; its attached flag is kept.
    void AddItem(RailItem* item, bool align);

    // The line of the rail or of a break piece: world-space, the rail's look,
    // no shadows, probes or motion vectors.
    FenraEngine::LineRenderer* AddLineRenderer(FenraEngine::GameObject* owner);
    // The layer of rail lines and break pieces.
    static int32_t RailLayer();

    // The player grinds this rail's surface now.
    bool IsRiddenByPlayer();

    void Construct();

private:
    // Rail i of the own anchor, or null when there is none.
    GrindRail* SiblingRail(int32_t i);
    // Fraction of the rail's x span at x; 0 for a rail without span.
    float SpanFraction(float x, float startX);
    void DrawEndOffset();
    void BreakAtRideEnd();
    // The item groups' slots: spawned items are put on the line.
    void SpawnGroup(RailItemGroup* group);
    // The line's points first to last (both included) as a list.
    orrery::List<Vector3>* LinePoints(int32_t first, int32_t last);
};
}
