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

#include "Game/World/TerrainSegment.h"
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

    // Nothing is recycled and the component never switches itself off.
    bool keepAll;
    LineArray* fallLines;
    // The one line for a fall into a chasm.
    FenraEngine::LineRenderer* chasmFallLine;
    LineArray* streamLines;
    // Index i belongs with poolFlocks[i] and poolMeshFilters[i].
    TransformArray* poolAreas;
    orrery::ArrayOf<Flock*>* poolFlocks;
    orrery::ArrayOf<FenraEngine::MeshFilter*>* poolMeshFilters;
    // Decorations where the water meets a slope, and at a pool's bottom.
    TransformArray* edgeItems;
    TransformArray* bottomItems;
    ItemPattern* edgePattern;
    float edgePatternChance;
    float edgePatternOffset;
    FenraEngine::Mesh* poolMeshFromLeft;
    FenraEngine::Mesh* poolMeshFromRight;
    FenraEngine::Mesh* poolMeshInside;
    // Horizontal distance between stream points.
    float pointSpacing;
    // Full width of stream and fall lines.
    float lineWidth;
    // Horizontal travel over which a stream's strength falls from 1 to 0.
    float fadeDistance;
    // Strength at or above which a pool fills to its rim.
    float fullPoolFade;
    // Height above the landing point where a fall line starts.
    float fallHeight;
    // Width profile of a stream's last part where it enters a pool.
    FenraEngine::AnimationCurve* poolEndWidthCurve;
    FenraEngine::Vector3 poolOffset;
    FenraEngine::Vector3 lineOffset;
    FenraEngine::Vector3 edgeItemOffset;
    FenraEngine::Vector3 bottomItemOffset;
    ScoreEvent* streamTrickEvent;
    ScoreEvent* poolTrickEvent;
    StatCounter* poolTrickStat;
    // A pool gets fish only when half its depth reaches this.
    float minFishHalfDepth;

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
