#pragma once

// The one writer of the run's ground: it keeps the static segment list
// extended ahead of the camera while a run is played, trims it behind the
// player, samples new segments into points for the strip meshes and the
// items, switches terrain zones and drops custom sequences in. Everything
// else reads the ground through its static queries.

#include <cstdint>

#include "Game/Util/ContentFields.h"
#include "Game/Util/Singleton.h"
#include "Game/Util/ValueRanges.h"
#include "Game/World/SurfaceHit.h"
#include "Game/World/TerrainSegmentList.h"
#include "Runtime/Export/Core/Color.h"
#include "Runtime/Export/Core/Events/FenraAction.h"
#include "Runtime/Export/Core/Rect.h"

namespace FenraEngine
{
class GUIStyle;
}

namespace Game
{
class CameraController;
class CustomSequence;
class GameModeList;
class ItemSpawner;
class SeededSequence;
class ZoneSettings;

class TerrainManager : public Singleton<TerrainManager>
{
public:
    using Vector3 = FenraEngine::Vector3;
    using SequenceNeededHandler = FenraEngine::Events::FenraAction<>;
    using PointList = orrery::List<Vector3>;
    using SegmentArray = orrery::ArrayOf<TerrainSegment>;

    struct Statics
    {
        TerrainSegmentList* segments;
        // Some slot of the list's array holds a gap; refreshed every playing frame.
        bool hasChasm;
        SequenceNeededHandler* SequenceNeeded;
    };

#define GAME_TERRAIN_MANAGER_FIELDS(FIELD)                             \
    FIELD(FenraEngine::Vector2, startPoint, {})                        \
    FIELD(SegmentArray*, introSegments, nullptr)                       \
    FIELD(SegmentArray*, runStartSegments, nullptr)                    \
    FIELD(float, runStartX, 0.0f)                                      \
    FIELD(float, presetWidth, 0.0f)                                    \
    /* The last segment whose points, meshes and items are made. */    \
    FIELD(int32_t, generatedEnd, 0)                                    \
    FIELD(int32_t, resetIndex, 0)                                      \
    FIELD(orrery::ArrayOf<TerrainZone*>*, zones, nullptr)              \
    FIELD(int32_t, zoneIndex, 0)                                       \
    FIELD(float, zoneSwitchX, 0.0f)                                    \
    FIELD(orrery::ArrayOf<CustomSequence*>*, customSequences, nullptr) \
    FIELD(RandomizedFloat, sequenceSpacing, {})                        \
    FIELD(int32_t, recentCapacity, 10)                                 \
    FIELD(float, nextSequenceX, 0.0f)                                  \
    /* The last sequences placed, oldest first. */                     \
    FIELD(orrery::ArrayOf<CustomSequence*>*, recentSequences, nullptr) \
    FIELD(bool, autoSwitchZones, true)                                 \
    FIELD(bool, autoPlaceSequences, true)                              \
    FIELD(FenraEngine::LayerMask, probeMask, {})                       \
    FIELD(FenraEngine::LayerMask, probeMaskAlt, {})                    \
    FIELD(bool, showDebug, false)                                      \
    FIELD(bool, showSegmentList, false)                                \
    FIELD(bool, showPoints, false)                                     \
    FIELD(FenraEngine::Vector2, debugOffset, {})                       \
    FIELD(FenraEngine::Color, debugColor, {})                          \
    FIELD(float, debugFontSize, 20.0f)
    GAME_CONTENT_FIELDS(TerrainManager, GAME_TERRAIN_MANAGER_FIELDS)
    // Sampled points not yet in a strip; z carries a gap's width.
    PointList* pendingMeshPoints;
    PointList* stripPoints;
    float chunkLength;
    FenraEngine::Transform* cameraTransform;
    SeededSequence* seededSequence;
    GameModeList* gameModes;
    CameraController* cameraController;
    ItemSpawner* itemSpawner;
    FenraEngine::GUIStyle* debugStyle;

    void Construct();
    void Awake();
    void Start();
    void Update();

    void GenerateAhead(SegmentArray* presets, bool reset);
    void ResetZoneMarkers(float x);
    // Fills and returns stripPoints: each segment's start and inner points from..to.
    PointList* BuildSegmentPoints(SegmentArray* records, int32_t from, int32_t to, bool addEndPoint,
                                  bool chasmWidthInZ, bool useGivenStep, float step);
    float GetChunkLength();
    void TrimBehindPlayer();
    void ResetToGenerated();
    void BuildRange(int32_t from, int32_t to);
    void FlushMeshPoints(float x);
    orrery::Enumerator SpawnZoneItemsLater(float x);

    // Zones and custom sequences.
    void CheckZones();
    void PlaceRandomCustomSequence();
    bool CanPlaceSequence(CustomSequence* sequence);
    void PlaceCustomSequence(CustomSequence* sequence);
    void ChooseNextZone();
    void SetZone(int32_t index);
    TerrainZone* GetCurrentZone();
    // The current zone's base length in world units; 0 without a zone.
    float GetZoneLength();
    void PlaceZoneForDistance(TerrainZone* zone, float distance);
    // A zone-settings asset's segments appended ahead.
    void PlaceZone(ZoneSettings* zone);
    void AppendSegmentFromTemplate(SegmentTemplate* segmentTemplate);
    void RememberSequence(CustomSequence* sequence);
    bool IsRecentSequence(CustomSequence* sequence);
    void ApplyGoalSequenceBoosts();
    void FetchAllCustomSequences();
    orrery::Enumerator WatchSequences();

    static TerrainSegmentList* get_segments();
    static void set_segments(TerrainSegmentList* list);
    static void add_SequenceNeeded(SequenceNeededHandler* handler);
    static void remove_SequenceNeeded(SequenceNeededHandler* handler);
    static void RaiseSequenceNeeded();

    // Ground queries over the live records.
    static TerrainSegment GetSegmentAt(float x);
    // Some gap segment has start - margin < x < end + margin.
    static bool AnyFlaggedSegmentBetween(float x, float margin);
    static float GetHeightAt(float x);
    static float GetHeightAndSegmentAt(float x, TerrainSegment* segment);
    static int32_t FindSegmentIndex(float x);
    static bool SegmentContains(TerrainSegment segment, float x);
    static bool SegmentIndexContains(int32_t index, float x);
    static bool IsNearChasm(float x, float margin);
    static bool HasChasm();
    static SurfaceHit GetSurfacePoint(float x, float y);
    // Downward rays of length 100 from position lifted by lift, with probeMask
    // (probeMaskAlt when useAlt); heightAbove is the position's height over the hit.
    static SurfaceHit ProbeDown(bool useAlt, Vector3 position, float lift);
    // Of all the ray's hits, the one nearest to position; above, ground and grindPoint stay clear.
    static SurfaceHit ProbeDownNearest(bool useAlt, Vector3 position, float lift);
    // Along the transform's own down axis from 50 above it: mode 1 keeps the hits
    // at or below it, mode 0 those at or above it (in its space), any other mode
    // all; the one nearest to it, heightAbove the hit distance.
    static SurfaceHit ProbeAlongUp(int32_t mode, bool useAlt, FenraEngine::Transform* transform, Vector3 offset);

    static Statics& GetStatics();

private:
    bool IsSeeded();
    // The singleton's probe mask; 0 without it.
    static int32_t ProbeMask(bool useAlt);
    // The end of the segment the on-demand getter gives at index.
    float EndXAt(int32_t index);
    // Advances generatedEnd until its segment ends at or past limit; existingOnly
    // keeps to the records already in the list.
    void AdvanceGeneratedEnd(float limit, bool existingOnly);
    float LastBuiltX();
};
}
