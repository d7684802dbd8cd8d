#pragma once

// The visibility culling of a camera's renderers: for each of the five lists
// of a culling output, parallel jobs keep the nodes the camera sees (layer
// and scene masks, level of detail, the culling planes, the per-layer cull
// distances and the parameters' optional callback), and one combine job per
// list packs the survivors of its ranges into one index list. The node
// tests also serve the shadow-caster culling; CullSpheresByPlanes is the
// sphere kernel of the culling groups.
//
// This system has no occlusion module, so visibility is decided by the
// planes alone. The GI module's SceneCullingService (VisibilityCulling.cpp),
// installed when the module starts, runs ScheduleVisibilityCulling as the
// scene culling of the camera code.

#include <cstdint>

#include "Runtime/Core/Jobs/JobTypes.h"
#include "Runtime/Geometry/PlaneCulling.h"

struct AABB;
struct LODDataArray;
struct CullingOutput;
struct CullingParameters;
struct SceneNode;

// What the node tests read: the parameters, their planes transposed four at
// a time, and the level-of-detail data of the culling.
struct VisibilityCullingState
{
    const CullingParameters* parameters;
    const LODDataArray* lodData;
    TransposedPlanes planes[3];
    int paddedPlaneCount;
};

VisibilityCullingState MakeVisibilityCullingState(const CullingParameters& parameters, const LODDataArray& lodData);

// Layer, scene mask, renderer present, not excluded, and one of its LOD
// levels active (a node in no LOD group, or of a manager the data does not
// cover, passes).
bool IsNodeVisibleBasic(const SceneNode& node, const VisibilityCullingState& state);
bool PassesLayerCullDistance(const AABB& bounds, int layer, const CullingParameters& parameters);

// Filters over index lists; each keeps the order and answers the new count.
// CullNodeRangeBasic writes the indices of [start, end) that are not
// shadows-only and pass IsNodeVisibleBasic; the others filter in place.
int CullNodeRangeBasic(const SceneNode* nodes, int start, int end, const VisibilityCullingState& state,
                       int32_t* indices);
int CullByPlanes(const AABB* bounds, int32_t* indices, int count, const VisibilityCullingState& state);
int CullByLayerDistance(const SceneNode* nodes, const AABB* bounds, int32_t* indices, int count,
                        const CullingParameters& parameters);

// Schedules the range and combine jobs of every non-empty list of the output
// (which stays alive until the fence is done); the fence is left empty when
// every list is empty.
void ScheduleVisibilityCulling(CullingOutput& output, JobFence& fence);

// Culling-group spheres [first, end): a sphere in front of every plane gets
// flag OR-ed into its state byte; an invisible one loses it when clear is
// set, else keeps its byte.
void CullSpheresByPlanes(const TransposedPlanes* planes, int paddedPlaneCount, const Sphere* spheres, int first,
                         int end, uint8_t* stateBytes, uint8_t flag, bool clear);

// The GI module (RegisterModule_GI): installs the scene culling and the
// cameras' lighting calls at its start and removes them at its clean-up.
void GIModuleInitialize();
void GIModuleCleanup();
