/*
 * Runs the realtime GI solver from module start to clean-up and keeps it in step with the scene. A
 * player loop callback enters UpdateRealtimeGI, which recreates the solver if its creation inputs
 * changed, sends environment, lights, settings and albedo, runs one pass, then uploads atlases and
 * reads probe outputs. What was last sent is remembered as hashes or values, so unchanged input
 * costs a comparison. Those records describe the current update manager only and must be reset
 * whenever a new one is made.
 */
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"

#include <algorithm>
#include <cmath>

#include "Platform/GISolver/UpdateManager.h"
#include "Platform/Host/ProcessInfo.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/GI/LightingHelpers.h"
#include "Runtime/GI/Enlighten/GIDataFiles.h"
#include "Runtime/GI/Enlighten/GITextureInspector.h"
#include "Runtime/GI/Enlighten/GIThreadGroup.h"
#include "Runtime/GI/Enlighten/Light.h"
#include "Runtime/GI/Enlighten/SharedLightData.h"
#include "Runtime/GI/GIInputHashes.h"
#include "Runtime/GI/MetaPass.h"
#include "Runtime/Math/ColorUtility.h"
#include "Runtime/Utilities/SpookyHash.h"
#include "Runtime/GI/LightmapSettings.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TextureFormat.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Objects/ModuleInterfaces.h"

namespace
{
// Null before InitializeRealtimeGI and after CleanupRealtimeGI, which is why the callbacks below
// test it.
EnlightenRuntimeManager* s_Manager = nullptr;
// Handed to the solver kit for its allocations, so it must outlive the manager and everything the
// solver made.
gisolver::AnsiAllocator* s_KitAllocator = nullptr;

void UpdateRealtimeGIStep()
{
    if (s_Manager != nullptr)
        s_Manager->UpdateRealtimeGI();
}

// Runs before all objects are destroyed, because the solver writes into the texels of atlas
// textures that are among them.
void StopSolverBeforeObjectsCleanup()
{
    if (s_Manager != nullptr)
        s_Manager->StopSolver();
}

int ActiveLightmapsMode()
{
    const LightmapSettings* settings = GetLightmapSettings();
    return settings != nullptr ? settings->GetLightmapsMode() : 0;
}

int WantedWorkerThreadCount(int processorCount)
{
    return CalculateGIWorkerThreadCount(processorCount, GetGraphicsSettings().GetActiveTierSettings().realtimeGICPUUsage);
}
}  // namespace

// Asked anew on each call. NeedsUpdateManagerRecreate compares the answer with the format the
// solver was made for.
int GetGIOutputFormat()
{
    return GetGraphicsCaps().supportsTextureFormat[kTexFormatRGB9e5Float] ? kTexFormatRGB9e5Float : kTexFormatRGBA32;
}

EnlightenRuntimeManager::EnlightenRuntimeManager() : m_ProcessorCount(PlatformHost::GetProcessorCount()) {}

// The light probes give up their pointer first, as the probe output dies with the manager. Data
// that no registered system or probe set uses is unloaded next, then the registered ones go
// together with theirs, and the solver is destroyed before the atlases it writes to.
EnlightenRuntimeManager::~EnlightenRuntimeManager()
{
    TakeBackProbeOutput();
    // The solver lets go of every system and probe set before their data and atlases go.
    m_RadiosityData.UnloadUnusedSystems([this](const Hash128& hash) { return IsSystemRegistered(hash); });
    m_RadiosityData.UnloadUnusedProbeSets([this](const Hash128& hash) { return IsProbeSetRegistered(hash); });
    RemoveAllSystemsAndProbeSets(true);
    DestroyUpdateManager();
    m_AlbedoRenderQueue.clear();
    m_AlbedoApplyQueue.clear();
    ReleaseAtlases(AtlasRelease::AllAtEnd);
}

void EnlightenRuntimeManager::OnSceneIntegrated(int32_t, int32_t)
{
    // The scene's systems join the solver once its lightmap settings are merged (OnSceneLightingLoaded).
}

// Creates the table on the first call and returns the same one afterwards.
FenraInputLightFalloffTable* EnlightenRuntimeManager::GetLightFalloffTable()
{
    if (m_FalloffTable.Get() == nullptr)
    {
        float defaults[gisolver::kFalloffTableSize];
        gisolver::GetDefaultFalloffTable(defaults);
        FenraInputLightFalloffTable* table = FenraInputLightFalloffTable::Create(defaults);
        m_FalloffTable.Assign(table);
        // Drops the reference from Create, leaving m_FalloffTable as the holder.
        table->Release();
    }
    return m_FalloffTable.Get();
}

// The thread count, output format and lightmaps mode are recorded when the update manager is made.
// A difference in one of them calls for a new one.
bool EnlightenRuntimeManager::NeedsUpdateManagerRecreate() const
{
    return m_WorkerThreadCount != WantedWorkerThreadCount(m_ProcessorCount) || m_CreationFormat != GetGIOutputFormat() ||
           m_CreationLightmapsMode != ActiveLightmapsMode();
}

// The worker must have ended before the update manager is deleted, and the thread group goes last
// because the manager was built on it. Both pointers are cleared, so a second call does nothing.
void EnlightenRuntimeManager::DestroyUpdateManager()
{
    if (m_UpdateManager != nullptr)
    {
        m_UpdateManager->Flush();
        m_UpdateManager->StopWorker();
        FENRA_DELETE(m_UpdateManager, kMemGI);
        m_UpdateManager = nullptr;
    }
    if (m_ThreadGroup != nullptr)
    {
        FENRA_DELETE(m_ThreadGroup, kMemGI);
        m_ThreadGroup = nullptr;
    }
}

void EnlightenRuntimeManager::StopSolver()
{
    // Passing false keeps the loaded radiosity data, from which RecreateUpdateManager can register
    // the systems again without loading files.
    RemoveAllSystemsAndProbeSets(false);
    DestroyUpdateManager();
    // The systems' atlas references went with them.
    ReleaseAtlases(AtlasRelease::All);
}

// Replaces the solver and brings it back to the present state: the old one is stopped, the
// creation inputs are recorded, and the loaded systems and probe sets are registered again. Lights
// and environment follow in the same or a later frame through UpdateLights and UpdateEnvironment.
void EnlightenRuntimeManager::RecreateUpdateManager()
{
    StopSolver();
    m_WorkerThreadCount = WantedWorkerThreadCount(m_ProcessorCount);
    m_CreationFormat = GetGIOutputFormat();
    m_CreationLightmapsMode = ActiveLightmapsMode();
    m_ThreadGroup = FENRA_NEW(GIThreadGroup, kMemGI)(m_WorkerThreadCount);
    m_UpdateManager = FENRA_NEW(gisolver::UpdateManager, kMemGI)(m_ThreadGroup);
    m_UpdateManager->StartWorker();
    m_SolverPasses = 0;
    // The new solver knows no lights or environment yet.
    m_LightSet.clear();
    m_LightSetHash = Hash128();
    m_EnvironmentHash = Hash128();
    // Forced, because the values last sent went to the old solver and may equal the present ones,
    // in which case nothing would be sent.
    UpdateSolverSettings(true);
    LightProbeSetList list(kMemTempAlloc);
    if (const LightmapSettings* settings = GetLightmapSettings(); settings != nullptr && settings->GetLightProbes())
        settings->GetLightProbes()->CollectProbeSetList(list);
    SyncWithLoadedData(list);
}

// Sends all three values when one differs from what was last sent, or always with force. Without
// lightmap settings each is 1. The caller must make sure that an update manager exists.
void EnlightenRuntimeManager::UpdateSolverSettings(bool force)
{
    const LightmapSettings* settings = GetLightmapSettings();
    const float bounceScale = settings != nullptr ? settings->GetGISettings().m_BounceScale : 1.0f;
    const float outputScale = settings != nullptr ? settings->GetGISettings().m_IndirectOutputScale : 1.0f;
    const float threshold = settings != nullptr ? settings->GetGISettings().m_TemporalCoherenceThreshold : 1.0f;
    if (!force && bounceScale == m_SentBounceScale && outputScale == m_SentIndirectOutputScale &&
        threshold == m_SentTemporalCoherenceThreshold)
        return;
    m_SentBounceScale = bounceScale;
    m_SentIndirectOutputScale = outputScale;
    m_SentTemporalCoherenceThreshold = threshold;
    m_UpdateManager->SetBounceScale(bounceScale);
    m_UpdateManager->SetIndirectOutputScale(outputScale);
    m_UpdateManager->SetTemporalCoherenceThreshold(threshold);
}

void EnlightenRuntimeManager::UpdateRealtimeGI()
{
    const LightmapSettings* settings = GetLightmapSettings();
    if ((settings != nullptr && !settings->GetGISettings().m_EnableRealtimeLightmaps) || m_UpdateManager == nullptr)
        return;
    // Checked before the scene load test, so a changed format, mode or thread count is acted on
    // even while a load is pending.
    if (NeedsUpdateManagerRecreate())
    {
        RecreateUpdateManager();
        // The systems came back in atlases made anew.
        PublishRealtimeLightmaps();
    }
    if (m_SceneLoadPending.load())
        return;
    // The worker still holds a pass: this frame adds none.
    if (m_UpdateManager->PendingPasses() > 0)
        return;
    const int queued = int(m_AlbedoRenderQueue.size());
    const int previous = m_PreviousAlbedoQueueLength;
    m_PreviousAlbedoQueueLength = queued;
    // A queue not finished within the 8 ms budget normally puts off the solver pass. If it shrank
    // since the last frame, the frame just returns. If it did not, the stall count decides: from
    // zero, four such frames return and the fifth goes on with the pass, so a stuck queue cannot
    // hold up lighting forever.
    if (!ProcessAlbedoRenderQueue(8))
    {
        ++m_AlbedoStallFrames;
        if (queued < previous || m_AlbedoStallFrames < 5)
            return;
        m_AlbedoStallFrames = 0;
    }
    // All inputs are sent before the pass, so the output uploaded this frame already reflects
    // them.
    UpdateEnvironment();
    UpdateLights();
    UpdateSolverSettings(false);
    if (!m_AlbedoApplyQueue.empty())
        ApplyAlbedoQueue();
    // The pass runs here and has written its output when it returns: the frame shows the pass it ran, no upload
    // reads texels the solver is writing, and the frame pays no hand-over to the worker and back.
    m_UpdateManager->RunPassNow();
    ++m_SolverPasses;
    const bool uploaded = UploadAtlases();
    const bool probesChanged = ReadProbeOutputs();
    if (probesChanged)
        ++m_ProbeOutputUpdateCounter;
    // Comes after the upload, so entries that no system holds are dropped once per frame that ran
    // a pass.
    ReleaseAtlases(AtlasRelease::Unused);
    if (uploaded || probesChanged)
        CallOptionalModuleObject();
    // Raised last, when the new coefficients are in the probe output, so listeners read the values
    // of this pass.
    if (probesChanged)
        GlobalCallbacks::Get().lightProbesChanged.Invoke();
}

// Sends the environment only when its hash changes. Without realtime environment lighting the hash
// is zero, which clears what the solver had.
void EnlightenRuntimeManager::UpdateEnvironment()
{
    const LightmapSettings* settings = GetLightmapSettings();
    const bool realtimeEnvironment = settings == nullptr || settings->GetGISettings().IsRealtimeEnvironmentLighting();
    const Hash128 hash = realtimeEnvironment ? ComputeGIEnvironmentHash() : Hash128();
    if (hash == m_EnvironmentHash)
        return;
    if (hash.IsValid())
    {
        // Resolution 8 gives 8 * 8 * 24 = 1536 floats. The buffer is kept between updates and
        // resized only when this number changes.
        const size_t floats = size_t(m_EnvironmentResolution) * size_t(m_EnvironmentResolution) * 24;
        if (m_EnvironmentBuffer.size() != floats)
            m_EnvironmentBuffer.resize_uninitialized(floats);
        if (RenderGIEnvironment(m_EnvironmentResolution, m_EnvironmentBuffer.data()))
            m_UpdateManager->SetEnvironment(m_EnvironmentGuid, m_EnvironmentResolution, m_EnvironmentBuffer.data());
        else
            m_UpdateManager->ClearEnvironment(m_EnvironmentGuid);
    }
    else
    {
        m_UpdateManager->ClearEnvironment(m_EnvironmentGuid);
    }
    // Stored even when rendering failed and the environment was cleared, so a failure is not
    // repeated each frame but waits for another hash.
    m_EnvironmentHash = hash;
}

ColorRGBAf GetLightColourForGI(const SharedLightData& light)
{
    if (GetGraphicsSettings().GetLightsUseLinearIntensity())
        return light.finalColor * light.m_BounceIntensity;
    // In this mode the intensities scale the gamma colour before it is made linear. A channel of
    // 0.5 with intensity 2 and bounce 1 becomes 1.0, which stays 1.0; converting first would give
    // about 0.43. Alpha is scaled but not converted.
    const float scale = light.m_Intensity * light.m_BounceIntensity;
    return ColorRGBAf(GammaToLinearSpace(light.m_Color.r * scale), GammaToLinearSpace(light.m_Color.g * scale),
                      GammaToLinearSpace(light.m_Color.b * scale), light.m_Color.a * scale);
}

// Mixes the light's GI hash with its two bake modes. A change in either gives another identifier,
// which UpdateLights treats as one light removed and one added.
Hash128 ComputeGILightIdentifier(const Light& light)
{
    const Hash128 lightHash = ComputeGILightHash(light);
    const int32_t modes[2] = {EffectiveLightBakeType(light), light.GetLightData().m_BakingOutput.lightmapBakeMode.mixedLightingMode};
    uint64_t first = 0, second = 0;
    SpookyHash::Hash128(modes, sizeof(modes), &first, &second);
    const Hash128 modesHash(first, second);
    // The hash function takes its seeds from these two variables and writes the result back into
    // them, so the light's hash enters as the seed.
    first = lightHash.u64[0];
    second = lightHash.u64[1];
    SpookyHash::Hash128(&modesHash, sizeof(modesHash), &first, &second);
    return Hash128(first, second);
}

bool EnlightenRuntimeManager::SendLight(const GILightEntry& entry, const SharedLightData& light)
{
    // Engine spot, directional and point lights are the solver's spot, directional and point lights.
    if (m_UpdateManager == nullptr || light.m_Type > kLightPoint || light.m_BounceIntensity == 0.0f)
        return false;
    gisolver::Light sent;
    sent.guid = entry.identifier;
    sent.type = light.m_Type == kLightSpot ? gisolver::kSpotLight
                : light.m_Type == kLightDirectional ? gisolver::kDirectionalLight
                                                    : gisolver::kPointLight;
    sent.position = light.GetPosition();
    sent.direction = light.GetForward();
    const ColorRGBAf colour = GetLightColourForGI(light);
    sent.color = {colour.r, colour.g, colour.b};
    sent.range = light.m_Range;
    // Degrees to radians: a spot angle of 90 gives 90 / 360 * 2 * pi, about 1.571.
    const double outer = double(light.m_SpotAngle) / 360.0 * 2.0 * 3.141592653589793;
    sent.outerAngle = float(outer);
    // The inner cone is narrowed in the tangent of the half angle. For 90 degrees the half angle
    // has tangent 1, and 2 * atan(0.71875) is about 1.246 radians, or 71.4 degrees.
    sent.innerAngle = float(2.0 * std::atan(0.71875 * std::tan(outer * 0.5)));
    // The lights' one table, which the manager holds as long as its solver.
    if (light.m_Type != kLightDirectional)
        sent.falloffTable = GetLightFalloffTable()->GetTable();
    m_UpdateManager->SetLight(sent);
    return true;
}

// Compares the scene's lights with those last sent and passes on the difference. Without lightmap
// settings, or with realtime lightmaps off, the collected list is empty and so every light is
// removed.
void EnlightenRuntimeManager::UpdateLights()
{
    std::vector<const Light*> lights;
    const LightmapSettings* settings = GetLightmapSettings();
    if (settings == nullptr || settings->GetGISettings().m_EnableRealtimeLightmaps)
        CollectGILights(lights);
    LightSet set;
    for (const Light* light : lights)
        set.Add(ComputeGILightIdentifier(*light), light->GetInstanceID());
    // An unchanged set costs one hash comparison.
    const Hash128 content = set.GetContentHash();
    if (content == m_LightSetHash)
        return;
    m_LightSetHash = content;
    std::vector<GILightEntry> wanted;
    for (const LightSet::Entry& entry : set.Get())
        wanted.push_back({entry.lightHash, entry.instanceID});
    // Both lists must be sorted by identifier for set_difference to work. The instance id is not
    // compared: if a light goes from identifier A to B, A lands in removed and B in added.
    auto byIdentifier = [](const GILightEntry& a, const GILightEntry& b) { return a.identifier < b.identifier; };
    std::vector<GILightEntry> removed, added;
    std::set_difference(m_LightSet.begin(), m_LightSet.end(), wanted.begin(), wanted.end(), std::back_inserter(removed),
                        byIdentifier);
    std::set_difference(wanted.begin(), wanted.end(), m_LightSet.begin(), m_LightSet.end(), std::back_inserter(added),
                        byIdentifier);
    if (removed.empty() && added.empty())
        return;
    for (const GILightEntry& entry : removed)
        m_UpdateManager->RemoveLight(entry.identifier);
    // A light that cannot be sent still enters the set: it is not retried until it changes.
    for (const GILightEntry& entry : added)
        if (const auto* light = static_cast<const Light*>(FindLiveObjectOfExactClass(entry.instanceID, Light::s_ClassTypeRecord)))
            SendLight(entry, light->GetLightData());
    // Replaced only after both loops, since the differences were taken against the old set. The
    // new set must stay sorted for the next comparison.
    m_LightSet = std::move(wanted);
}

// A second call does nothing while a manager exists. The kit's allocator and log handler are set
// before the manager is made, so they are in place for whatever the solver does from then on.
void InitializeRealtimeGI()
{
    if (s_Manager != nullptr)
        return;
    s_KitAllocator = FENRA_NEW(gisolver::AnsiAllocator, kMemGI)();
    gisolver::SetMemoryAllocator(s_KitAllocator);
    gisolver::SetLogHandler(&LogGeoMessage);
    s_Manager = FENRA_NEW_ALIGNED(EnlightenRuntimeManager, kMemGI, 16)();
    SetIEnlighten(s_Manager);
    GetPlayerLoopCallbacks().slots[kPlayerLoopGlobalIlluminationUpdate] = &UpdateRealtimeGIStep;
    GlobalCallbacks::Get().beforeCleanupAllObjects.RegisterOnce(&StopSolverBeforeObjectsCleanup);
}

void CleanupRealtimeGI()
{
    if (s_Manager == nullptr)
        return;
    PlayerLoopCallbacks& callbacks = GetPlayerLoopCallbacks();
    // The slot is cleared only if it still holds this module's step, so a callback put there by
    // someone else stays.
    if (callbacks.slots[kPlayerLoopGlobalIlluminationUpdate] == &UpdateRealtimeGIStep)
        callbacks.slots[kPlayerLoopGlobalIlluminationUpdate] = nullptr;
    // The engine's interface pointer and the clean-up callback are withdrawn before the manager is
    // deleted, so neither can reach a destroyed object.
    SetIEnlighten(nullptr);
    GlobalCallbacks::Get().beforeCleanupAllObjects.Unregister(&StopSolverBeforeObjectsCleanup);
    if (HasGITextureInspector())
        ReleaseHeldTexture(GetGITextureInspector());
    // The manager's destructor still tears down solver objects, so the log handler and allocator
    // are withdrawn after it and the allocator is deleted last.
    FENRA_DELETE(s_Manager, kMemGI);
    s_Manager = nullptr;
    gisolver::SetLogHandler(nullptr);
    gisolver::SetMemoryAllocator(nullptr);
    FENRA_DELETE(s_KitAllocator, kMemGI);
    s_KitAllocator = nullptr;
}

// Null outside the span between InitializeRealtimeGI and CleanupRealtimeGI; callers must check.
EnlightenRuntimeManager* GetEnlightenRuntimeManager()
{
    return s_Manager;
}
