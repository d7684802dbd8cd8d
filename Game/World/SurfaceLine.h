#pragma once

// Water laid over the generated terrain while a run lasts: a fall line where
// the water lands on the slope at the component's x, a stream line that runs
// down the slope from there, and a pool in the dip where the stream ends.
// Every piece is prepared in the scene as an inactive object and taken from
// its array when needed; the stream lines and pool areas join the
// SurfaceRegistry when the component wakes. The component keeps its own
// copies of the terrain segments seen since it was last enabled, restarts
// the water when it is moved, and recycles what scrolled off the view's left.

#include <cstdint>

#include "Game/Util/ContentFields.h"
#include "Game/Util/InspectorAttributes.h"
#include "Game/World/TerrainSegment.h"
#include "Game/World/WaterFieldHeadings.h"
#include "Platform/Orrery/ClassLibrary/Coroutine.h"
#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Export/Core/AnimationCurve.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Core/Transform.h"
#include "Runtime/Export/Graphics/Mesh.h"
#include "Runtime/Export/Graphics/Renderer.h"

namespace Game
{
class Flock;
class ItemPattern;
class ScoreEvent;
class StatCounter;

class SurfaceLine : public FenraEngine::ScriptBehaviour
{
public:
    using LineArray = orrery::ArrayOf<FenraEngine::LineRenderer*>;
    using TransformArray = orrery::ArrayOf<FenraEngine::Transform*>;
    using Points = orrery::List<FenraEngine::Vector3>;

#define GAME_SURFACE_LINE_FIELDS(FIELD)                                                                                                    \
    /* Nothing is recycled and the component never switches itself off. */                                                                 \
    FIELD(bool, keepAll, false)                                                                                                            \
    FIELD(LineArray*, fallLines, nullptr, orrery::kFieldPublic, kHeader<water_headings::kComponentInstances>)                              \
    /* The one line for a fall into a chasm. */                                                                                            \
    FIELD(FenraEngine::LineRenderer*, chasmFallLine, nullptr)                                                                              \
    FIELD(LineArray*, streamLines, nullptr)                                                                                                \
    /* Index i belongs with poolFlocks[i] and poolMeshFilters[i]. */                                                                       \
    FIELD(TransformArray*, poolAreas, nullptr)                                                                                             \
    FIELD(orrery::ArrayOf<Flock*>*, poolFlocks, nullptr)                                                                                   \
    FIELD(orrery::ArrayOf<FenraEngine::MeshFilter*>*, poolMeshFilters, nullptr)                                                            \
    /* Decorations where the water meets a slope, and at a pool's bottom. */                                                               \
    FIELD(TransformArray*, edgeItems, nullptr)                                                                                             \
    FIELD(TransformArray*, bottomItems, nullptr)                                                                                           \
    FIELD(ItemPattern*, edgePattern, nullptr, orrery::kFieldPublic, kHeader<water_headings::kEdgeItems>)                                   \
    FIELD(float, edgePatternChance, 1.0f, orrery::kFieldPublic, kRangeUpTo<1>)                                                             \
    FIELD(float, edgePatternOffset, 2.0f)                                                                                                  \
    FIELD(FenraEngine::Mesh*, poolMeshFromLeft, nullptr, orrery::kFieldPublic, kHeader<water_headings::kPoolMeshes>)                       \
    FIELD(FenraEngine::Mesh*, poolMeshFromRight, nullptr)                                                                                  \
    FIELD(FenraEngine::Mesh*, poolMeshInside, nullptr)                                                                                     \
    /* Horizontal distance between stream points. */                                                                                       \
    FIELD(float, pointSpacing, 2.0f, orrery::kFieldPublic, kHeader<water_headings::kWaterParameters>)                                      \
    /* Full width of stream and fall lines. */                                                                                             \
    FIELD(float, lineWidth, 3.0f)                                                                                                          \
    /* Horizontal travel over which a stream's strength falls from 1 to 0. */                                                              \
    FIELD(float, fadeDistance, 10.0f)                                                                                                      \
    /* Strength at or above which a pool fills to its rim. */                                                                              \
    FIELD(float, fullPoolFade, 0.2f)                                                                                                       \
    /* Height above the landing point where a fall line starts. */                                                                         \
    FIELD(float, fallHeight, 200.0f)                                                                                                       \
    /* Width profile of a stream's last part where it enters a pool. */                                                                    \
    FIELD(FenraEngine::AnimationCurve*, poolEndWidthCurve, orrery::New<FenraEngine::AnimationCurve>())                                     \
    FIELD(FenraEngine::Vector3, poolOffset, (Vector3(0.0f, 0.0f, 0.11f)), orrery::kFieldPublic, kHeader<water_headings::kPositionOffsets>) \
    FIELD(FenraEngine::Vector3, lineOffset, (Vector3(0.0f, 0.0f, 0.012f)))                                                                 \
    FIELD(FenraEngine::Vector3, edgeItemOffset, (Vector3(0.0f, -2.0f, -0.1f)))                                                             \
    FIELD(FenraEngine::Vector3, bottomItemOffset, (Vector3(0.0f, 0.0f, -0.1f)))                                                            \
    FIELD(ScoreEvent*, streamTrickEvent, nullptr, orrery::kFieldPublic, kHeader<water_headings::kTricks>)                                  \
    FIELD(ScoreEvent*, poolTrickEvent, nullptr)                                                                                            \
    FIELD(StatCounter*, poolTrickStat, orrery::New<StatCounter>(), orrery::kFieldPublic, kHeader<water_headings::kStats>)                  \
    /* A pool gets fish only when half its depth reaches this. */                                                                          \
    FIELD(float, minFishHalfDepth, 2.0f, orrery::kFieldPublic, kHeader<water_headings::kFish>)
    GAME_CONTENT_FIELDS(SurfaceLine, GAME_SURFACE_LINE_FIELDS)

    FenraEngine::Transform* cachedTransform;
    // Where the water was last started.
    FenraEngine::Vector3 lastPosition;
    // Copies of every terrain segment seen since the last enable, in terrain order.
    orrery::List<TerrainSegment>* pendingSegments;
    int32_t lastSegmentId;
    bool started;
    bool fadeSaved;
    float savedFadeDistance;
    bool enabledOnce;

    void Awake();
    void OnEnable();
    void Update();

    // A temporary fade distance; the configured one is kept for RestoreFadeDistance.
    void SetFadeDistance(float value);
    void SaveFadeDistance();
    void RestoreFadeDistance();

    // The first piece whose game object is inactive, activated; null when all are in use.
    FenraEngine::LineRenderer* TakeFreeLine(LineArray* lines);
    FenraEngine::Transform* TakeFreeObject(TransformArray* objects);
    // Stops every routine, hides every piece and starts a stream at the transform's position.
    void Restart();

    // The stream walker: follows the pending segments downhill from start.
    orrery::Enumerator BuildRoutine(bool overflow, int32_t fromSide, FenraEngine::Vector3 start, float strength);
    // The column of water that lands at landing, or falls into a chasm from its start.
    orrery::Enumerator ShapeRoutine(bool atChasm, FenraEngine::Vector3 landing, float strength);
    // Makes a free stream line of the points; on success only the last point stays in the list.
    bool FinishLine(Points* points, bool endsInPool, float startStrength, float endStrength);
    // The x where the segment's flank reaches height y, inverting the sine in-out ease.
    static float XAtHeight(const TerrainSegment& segment, float y);
    orrery::Enumerator PlaceRoutine(int32_t bottomIndex, bool startAdjacent, int32_t direction, int32_t fromSide,
                                    float strength, float startX);

    void Construct();

private:
    void CollectNewSegments();
    void RecycleBehind(float leftX);
    // Index of the first pending segment ending beyond x; -1 when none does.
    int32_t FirstSegmentEndingAfter(float x);
    // A copy: the list may grow while a routine waits.
    TerrainSegment Pending(int32_t index) { return pendingSegments->get_Item(index); }
};
}
