#pragma once

// The steps of camera culling that libraries above the camera code carry
// out: each installs its entry when its module starts and clears it at its
// clean-up. An empty entry skips its step: without the scene culling (the GI
// module, Runtime/GI/VisibilityCulling.h) a camera sees nothing; without the
// others there is no renderer transform update, every level of detail is
// active, no culling group is evaluated, no light or shadow is culled and
// the render data holds no lighting.
// Written on the main thread at start-up and shutdown only.

#include "Runtime/Graphics/Mesh/LODData.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Jobs/JobTypes.h"

class BaseRenderer;
class CullResults;
struct CameraSharedRenderData;
class RendererScene;
struct CullingOutput;
struct ActiveLights;
struct CullingParameters;

struct CullingCalls
{
    // Schedules the jobs that fill the output's visible-index lists.
    void (*scheduleSceneCulling)(CullingOutput& output, JobFence& fence) = nullptr;
    // Brings the world matrices and bounds of the renderers moved since the
    // last update into the scene (the renderer updater).
    void (*updateRenderers)(RendererScene& scene) = nullptr;
    // Updates the dirty LOD groups, then appends per LOD group manager the
    // active levels and fades for the camera (the LOD group manager).
    void (*computeLODData)(const CullingParameters& parameters, dynamic_array<LODManagerCameraData>& lodData) = nullptr;
    // Evaluates the culling groups for the camera after the dependency.
    void (*processCullingGroups)(const CullingParameters& parameters, JobFence dependency, JobFence& fence) = nullptr;
    // Light and shadow culling (culling flag bit 2): the shadow-culling data
    // at the given shadow distance, then the light and shadow culling jobs
    // after the dependency (the grouping, when light callbacks need it).
    void (*setupShadowCulling)(CullResults& results, float shadowDistance) = nullptr;
    void (*scheduleLightCulling)(CullResults& results, JobFence dependency) = nullptr;
    // Frees the active lights the light culling left in the results.
    void (*releaseActiveLights)(ActiveLights* lights) = nullptr;
    // The lighting part of the shared render data, once the light culling
    // ended: the visible lights, the per-node light lists, the frame's
    // reflection probes with their visibility, the light-probe proxy
    // volumes, the lightmap context and the light-probe data.
    void (*prepareSharedLighting)(CullResults& results, CameraSharedRenderData& shared) = nullptr;
    // The lightmap settings' shadow-mask option, while the quality level's shadows are on (the lighting module).
    bool (*shadowMaskActive)() = nullptr;
    // The renderer groups' sort records into the results' copy (the renderer group manager).
    void (*copySortingGroups)(CullResults& results) = nullptr;
    // A renderer inside a renderer group changed its sorting (the renderer group manager).
    void (*rendererSortingChanged)(BaseRenderer& renderer) = nullptr;
};

CullingCalls& GetCullingCalls();
