#pragma once

// The realtime GI runtime over the solver kit (Platform/GISolver), the
// engine's one implementation of IEnlighten, from the GI module's start to
// its clean-up: it makes the kit's update manager with the engine's thread
// group (as many threads as the graphics tier's CPU share allows), follows
// scene loads, keeps the solver settings in step with the active GISettings
// and runs one solver pass per frame in the player loop's GI phase. Main
// thread.

#include <vector>

#include "Runtime/GI/Enlighten/LightFalloff.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Utilities/Hash128.h"
#include "Runtime/Objects/Modules/IEnlighten.h"

namespace gisolver
{
class UpdateManager;
}
class GIThreadGroup;
class Light;
struct SharedLightData;

// A light as the solver knows it: the identifier made from its GI hash and bake modes, and the light.
struct GILightEntry
{
    Hash128 identifier;
    int32_t instanceID = 0;
};

class EnlightenRuntimeManager : public IEnlighten
{
public:
    EnlightenRuntimeManager();
    ~EnlightenRuntimeManager() override;

    bool PreloadSceneGIData(int timeBudgetMs, int32_t sceneHandle, Object& sceneLightmapSettings) override;
    void OnSceneLoadStarted() override { m_SceneLoadPending = true; }
    void TakeSceneLightingData(int32_t) override {}
    void OnSceneIntegrated(int32_t sceneHandle, int32_t loadMode) override;
    void OnSceneLoadEnded(int32_t) override { m_SceneLoadPending = false; }
    void SetRendererEmission(Object& renderer, const ColorRGBAf& emission) override;
    // Made from the solver's default table on first use.
    FenraInputLightFalloffTable* GetLightFalloffTable() override;

    // The frame's GI step.
    void UpdateRealtimeGI();

    gisolver::UpdateManager* GetUpdateManager() const { return m_UpdateManager; }
    int GetWorkerThreadCount() const { return m_WorkerThreadCount; }
    bool IsSceneLoadPending() const { return m_SceneLoadPending; }
    // The solver passes run since the update manager was made.
    int GetSolverPassCount() const { return m_SolverPasses; }
    // The lights sent to the solver, sorted by identifier.
    const std::vector<GILightEntry>& GetLightSet() const { return m_LightSet; }

    // Sends the light (false for an area light, one without bounce intensity, or without an update manager).
    bool SendLight(const GILightEntry& entry, const SharedLightData& light);

private:
    bool NeedsUpdateManagerRecreate() const;
    void RecreateUpdateManager();
    void DestroyUpdateManager();
    void UpdateSolverSettings(bool force);
    // Brings the solver's lights in line with the scene's realtime lights.
    void UpdateLights();

    gisolver::UpdateManager* m_UpdateManager = nullptr;
    GIThreadGroup* m_ThreadGroup = nullptr;
    int m_WorkerThreadCount = 1;
    int m_ProcessorCount = 1;
    int m_CreationFormat = 0;
    int m_CreationLightmapsMode = 0;
    // The bounce scale last sent; negative until the first.
    float m_SentBounceScale = -1.0f;
    bool m_SceneLoadPending = false;
    int m_SolverPasses = 0;
    LightFalloffTableReference m_FalloffTable;
    std::vector<GILightEntry> m_LightSet;
};

// The module's manager: made by InitializeRealtimeGI, gone after CleanupRealtimeGI.
void InitializeRealtimeGI();
void CleanupRealtimeGI();
EnlightenRuntimeManager* GetEnlightenRuntimeManager();
// The light's colour as the solver takes it: linear, times its bounce intensity.
ColorRGBAf GetLightColourForGI(const SharedLightData& light);
// The solver's identifier of the light.
Hash128 ComputeGILightIdentifier(const Light& light);

// The texture format of the irradiance atlases: RGB9e5 where the device has it, else RGBA32 (RGBM texels).
int GetGIOutputFormat();
