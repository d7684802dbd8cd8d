#pragma once

// The steps of camera culling that libraries above the camera code carry out,
// each a service in the service registry installed by its owner while it
// lives: the scene culling with the culling groups (SceneCulling,
// Runtime/GI/VisibilityCulling.cpp, the GI module), the light and shadow
// culling (LightCulling, Runtime/GI/Enlighten/LightCulling.cpp, the light
// class) and the renderer groups' sorting (RendererGroupSorting,
// Runtime/2D/Common/RendererGroupManager.cpp, the renderer group manager).
// An absent service skips its steps: without the scene culling a camera sees
// nothing; without the others no culling group is evaluated, no light or
// shadow is culled and no renderer group sorts. Installed on the main thread
// at start-up and shutdown only.

#include "Runtime/Core/Jobs/JobTypes.h"
#include "Runtime/Core/Services/ServiceRegistry.h"

class BaseRenderer;
class CullResults;
struct CameraSharedRenderData;
struct CullingOutput;
struct ActiveLights;
struct CullingParameters;

class SceneCullingService
{
public:
    static constexpr const char* kServiceName = "SceneCullingService";
    static constexpr bool kMayBeAbsent = true;

    virtual ~SceneCullingService() = default;

    // Schedules the jobs that fill the output's visible-index lists.
    virtual void ScheduleSceneCulling(CullingOutput& /*output*/, JobFence& /*fence*/) {}
    // The lightmap settings' shadow-mask option, while the quality level's shadows are on.
    virtual bool IsShadowMaskActive() { return false; }
    // Evaluates the culling groups for the camera after the dependency.
    virtual void ProcessCullingGroups(const CullingParameters& /*parameters*/, JobFence /*dependency*/,
                                      JobFence& /*fence*/)
    {
    }
};

// Light and shadow culling (culling flag bit 2).
class LightCullingService
{
public:
    static constexpr const char* kServiceName = "LightCullingService";
    static constexpr bool kMayBeAbsent = true;

    virtual ~LightCullingService() = default;

    // The shadow-culling data at the given shadow distance.
    virtual void SetupShadowCulling(CullResults& /*results*/, float /*shadowDistance*/) {}
    // The light and shadow culling jobs after the dependency (the grouping, when light callbacks need it).
    virtual void ScheduleLightCulling(CullResults& /*results*/, JobFence /*dependency*/) {}
    // Frees the active lights the light culling left in the results.
    virtual void ReleaseActiveLights(ActiveLights* /*lights*/) {}
    // The lighting part of the shared render data, once the light culling
    // ended: the visible lights, the per-node light lists, the frame's
    // reflection probes with their visibility, the light-probe proxy volumes,
    // the lightmap context and the light-probe data. Not built yet: nothing.
    virtual void PrepareSharedLighting(CullResults& /*results*/, CameraSharedRenderData& /*shared*/) {}
};

class RendererGroupSortingService
{
public:
    static constexpr const char* kServiceName = "RendererGroupSortingService";
    static constexpr bool kMayBeAbsent = true;

    virtual ~RendererGroupSortingService() = default;

    // The renderer groups' sort records into the results' copy.
    virtual void CopySortingGroups(CullResults& /*results*/) {}
    // A renderer inside a renderer group changed its sorting.
    virtual void RendererSortingChanged(BaseRenderer& /*renderer*/) {}
};
