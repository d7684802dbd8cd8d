#pragma once

// The realtime GI runtime over the solver kit (Platform/GISolver), the
// engine's one implementation of IEnlighten, from the GI module's start to
// its clean-up: it makes the kit's update manager with the engine's thread
// group (as many threads as the graphics tier's CPU share allows), loads
// each scene's GI data files into its radiosity data store, registers one
// solver system per system of the scene mapping with its output in the
// realtime lightmap atlases, draws and sends the systems' albedo and
// emission, keeps the solver settings in step with the active GISettings,
// runs one solver pass per frame in the player loop's GI phase and uploads
// the atlases the solver wrote, whose texture ids the lightmap settings
// hand to the renderers. Main thread.

#include <atomic>
#include <map>
#include <vector>

#include "Runtime/GI/Enlighten/RadiosityDataStore.h"

#include "Runtime/GI/Enlighten/LightFalloff.h"
#include "Runtime/GI/LightProbes.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Utilities/Hash128.h"
#include "Runtime/Objects/Modules/IEnlighten.h"

namespace gisolver
{
class UpdateManager;
}
class GIThreadGroup;
class Light;
class Texture2D;
struct ColorRGBA32;
struct SharedLightData;
class EnlightenSceneMapping;
class AtlasedSystem;

// The textures of one realtime lightmap atlas that its systems write into:
// irradiance, directionality and the systems' precomputed RGBX images.
struct AtlasEntry
{
    int32_t textureIDs[3] = {};
    // Set by the solver's threads when they wrote new output, cleared by the upload.
    std::atomic<uint8_t> dirty[3] = {};
    std::atomic<uint8_t> valid[3] = {};
    // (system, texture kind) acquisitions held.
    std::atomic<int32_t> references{1};
};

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
    void OnSceneLightingLoaded(int32_t sceneHandle, int32_t loadMode) override;
    void UpdateSceneSystems(int32_t sceneHandle, bool additive, const char* giDataFolder) override;
    bool UpdateRendererAlbedo(int32_t rendererInstanceID) override;
    void UpdateAllAlbedo() override;
    void ForceEnvironmentUpdate() override { m_EnvironmentHash = Hash128(~0ull, ~0ull); }
    void OnSceneLoadStarted() override { m_SceneLoadPending.store(true); }
    void TakeSceneLightingData(int32_t) override {}
    void OnSceneIntegrated(int32_t sceneHandle, int32_t loadMode) override;
    void OnSceneLoadEnded(int32_t) override { m_SceneLoadPending.store(false); }
    void SetRendererEmission(Object& renderer, const ColorRGBAf& emission) override
    {
        UpdateRendererEmission(renderer.GetInstanceID(), emission);
    }
    // The fast emission path: the renderer's material emits the colour (gamma, made linear) in its
    // system's emissive buffer, nothing drawn; false for a renderer in no system or a system without buffers.
    bool UpdateRendererEmission(int32_t rendererInstanceID, const ColorRGBAf& emission);
    // Made from the solver's default table on first use.
    FenraInputLightFalloffTable* GetLightFalloffTable() override;

    // The frame's GI step: nothing without an update manager; else one solver pass whose output the frame
    // uploads.
    void UpdateRealtimeGI();
    // Lets the solver go, its worker ended, before the textures whose texels it writes are destroyed; the
    // next scene's systems start a new one.
    void StopSolver();

    gisolver::UpdateManager* GetUpdateManager() const { return m_UpdateManager; }
    int GetWorkerThreadCount() const { return m_WorkerThreadCount; }
    bool IsSceneLoadPending() const { return m_SceneLoadPending.load(); }
    // The solver passes run since the update manager was made.
    int GetSolverPassCount() const { return m_SolverPasses; }
    // The lights sent to the solver, sorted by identifier.
    const std::vector<GILightEntry>& GetLightSet() const { return m_LightSet; }

    // Sends the light (false for an area light, one without bounce intensity, or without an update manager).
    bool SendLight(const GILightEntry& entry, const SharedLightData& light);

    RadiosityDataStore& GetRadiosityDataStore() { return m_RadiosityData; }
    // Data hashes of the systems registered with the solver.
    const HashList& GetRegisteredSystems() const { return m_SystemSet; }
    bool IsSystemRegistered(const Hash128& dataHash) const;
    const HashList& GetRegisteredProbeSets() const { return m_ProbeSetSet; }
    bool IsProbeSetRegistered(const Hash128& dataHash) const;
    // One SH record per light probe of the scene: what the solver's probe sets gathered, handed to the
    // scene's light probes.
    const dynamic_array<SphericalHarmonicsL2>& GetProbeOutput() const { return m_ProbeOutput; }
    // The frames whose probe outputs changed.
    int GetProbeOutputUpdateCount() const { return m_ProbeOutputUpdateCounter; }
    // Loads the systems' files not yet in the store; -1 once the budget ran out, else the time left.
    int LoadSystemData(const core::string& folder, const HashList& hashes, int budgetMs);
    int LoadProbeSetData(const core::string& folder, const HashList& hashes, int budgetMs);
    // The realtime lightmap texture of the system (by data hash): 0 irradiance, 1 directionality, 2 RGBX.
    Texture2D* GetSystemAtlasTexture(const Hash128& dataHash, int index) const;
    // No atlas texture waits for an upload (the directionality ones only in directional mode).
    bool AreRealtimeTexturesReady() const;
    // The first texel of the system's rectangle in its atlas's texture of the kind (0 irradiance,
    // 1 directionality), made on first use; null without a mapping entry.
    uint8_t* AcquireAtlasPixels(const Hash128& guid, AtlasedSystem& system, int kind);
    // Draws the system's albedo and emission images and turns them into its buffers.
    bool RenderSystemAlbedo(const Hash128& guid, const EnlightenSceneMapping& mapping, bool renderEmission);
    // Sends the system's buffers to the solver.
    bool ApplyAlbedo(const Hash128& guid);
    // The version of a system's exported texture of the kind (the GI texture kinds 1, 2, 3, 4 and 7): it
    // changes with the albedo updates (1, 2) or the atlas uploads (3, 4, 7).
    Hash128 GetGITextureVersion(const Hash128& guid, int kind) const;
    // The instance id of a new texture holding the system's texture of the kind, or 0.
    int32_t ExportGITexture(const Hash128& guid, int kind);
    int GetAlbedoUpdateCount() const { return m_AlbedoUpdateCounter; }
    // The hash of the environment last sent (zero: none).
    const Hash128& GetEnvironmentHash() const { return m_EnvironmentHash; }
    int GetAtlasUploadCount() const { return m_AtlasUploadCounter; }

private:
    void UpdateSystems(const HashList& wanted, bool releaseRemovedData, const EnlightenSceneMapping* mapping,
                       bool addOnly);
    bool AddSystem(const Hash128& dataHash);
    void RemoveSystem(const Hash128& dataHash);
    void RemoveAllSystemsAndProbeSets(bool releaseData);
    void SyncWithLoadedData(const LightProbeSetList& list);
    // Probe sets: the registered ones made equal to the wanted ones where the light probes hold them.
    void UpdateProbeSets(const HashList& wanted, bool releaseRemovedData, const LightProbeSetList& list);
    bool AddProbeSet(const Hash128& dataHash, const LightProbeSetList& list);
    void RemoveProbeSet(const Hash128& dataHash);
    // The probe-set list and the probe output's size from the scene's light probes.
    void RefreshProbeOutput(LightProbeSetList& list);
    void ResizeProbeOutput(size_t count);
    // The probe output to the scene's light probes (taken when it has one record per probe), or away.
    void HandOverProbeOutput();
    void TakeBackProbeOutput();
    // Copies the outputs of the probe sets the solver updated; true when one was.
    bool ReadProbeOutputs();
    void PublishRealtimeLightmaps();
    bool ProcessAlbedoRenderQueue(int budgetMs);
    void ApplyAlbedoQueue();
    // Uploads every atlas texture the solver wrote; true when one was.
    bool UploadAtlases();
    // Destroys the entry's textures unless a system still holds it (an error then: the textures stay).
    static bool ReleaseAtlasEntry(AtlasEntry& entry);
    enum class AtlasRelease
    {
        // The entries no system holds (each frame).
        Unused,
        // Every entry, those still held staying in the map (the solver stops).
        All,
        // Every entry, the map emptied (the manager ends).
        AllAtEnd,
    };
    void ReleaseAtlases(AtlasRelease which);
    bool QueryExportSize(const Hash128& guid, int kind, int32_t& width, int32_t& height);
    // The lit colour of each sample point, in point order, the rest zero.
    bool FillInputWorkspaceSamples(const Hash128& guid, ColorRGBA32* texels, size_t count);
    // Sends the environment when its hash changed.
    void UpdateEnvironment();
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
    float m_SentIndirectOutputScale = -1.0f;
    float m_SentTemporalCoherenceThreshold = -1.0f;
    // Raised on the loading thread as a load starts, read and cleared on the main thread.
    std::atomic<bool> m_SceneLoadPending{false};
    int m_SolverPasses = 0;
    LightFalloffTableReference m_FalloffTable;
    std::vector<GILightEntry> m_LightSet;
    // The content hash of m_LightSet's identifiers.
    Hash128 m_LightSetHash;

    RadiosityDataStore m_RadiosityData;
    // Registered systems: by data hash (with its content hash), GUID to data hash and GUID to system.
    HashList m_SystemSet{kMemGI};
    std::map<Hash128, Hash128> m_SystemGuids;
    std::map<Hash128, Hash128> m_GuidToDataHash;
    std::map<Hash128, AtlasedSystem*> m_Systems;
    std::map<Hash128, AtlasEntry*> m_Atlases;
    // Registered probe sets: by data hash (with its content hash), data hash to GUID, GUID to its place in
    // the probe output and the solver's update counter last read.
    struct RegisteredProbeSet
    {
        int32_t firstProbe = 0;
        int32_t probeCount = 0;
        int32_t counter = 0;
    };
    HashList m_ProbeSetSet{kMemGI};
    std::map<Hash128, Hash128> m_ProbeSetGuids;
    std::map<Hash128, RegisteredProbeSet> m_ProbeSets;
    dynamic_array<SphericalHarmonicsL2> m_ProbeOutput{kMemGI};
    // The light probes holding the probe output (instance id, 0: none).
    int32_t m_ProbeOutputHolder = 0;
    int m_ProbeOutputUpdateCounter = 0;
    // Sorted, unique system GUIDs.
    std::vector<Hash128> m_AlbedoRenderQueue;
    std::vector<Hash128> m_AlbedoApplyQueue;
    int m_PreviousAlbedoQueueLength = 0;
    int m_AlbedoStallFrames = 0;
    int m_AlbedoUpdateCounter = 0;
    int m_AtlasUploadCounter = 0;
    Hash128 m_EnvironmentHash;
    int m_EnvironmentResolution = 8;
    dynamic_array<float> m_EnvironmentBuffer{kMemGI};
    // The one environment of every system.
    Hash128 m_EnvironmentGuid{0, 8};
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
// The scene's GI data folder: "Scenes/Forest.fenra" gives "Scenes/GI/Forest".
core::string GetGIDataFolder(const core::string& scenePath);
// The path of the scene of the handle as GI data is found by: its build settings path, or its own.
core::string GetScenePathForGI(int32_t sceneHandle);
