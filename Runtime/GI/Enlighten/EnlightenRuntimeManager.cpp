#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"

#include "Platform/GISolver/UpdateManager.h"
#include "Platform/Host/ProcessInfo.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/GI/Enlighten/GIThreadGroup.h"
#include "Runtime/GI/LightmapSettings.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TextureFormat.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Objects/ModuleInterfaces.h"

namespace
{
EnlightenRuntimeManager* s_Manager = nullptr;

void UpdateRealtimeGIStep()
{
    if (s_Manager != nullptr)
        s_Manager->UpdateRealtimeGI();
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

int GetGIOutputFormat()
{
    return GetGraphicsCaps().supportsTextureFormat[kTexFormatRGB9e5Float] ? kTexFormatRGB9e5Float : kTexFormatRGBA32;
}

EnlightenRuntimeManager::EnlightenRuntimeManager() : m_ProcessorCount(PlatformHost::GetProcessorCount()) {}

EnlightenRuntimeManager::~EnlightenRuntimeManager()
{
    DestroyUpdateManager();
}

bool EnlightenRuntimeManager::PreloadSceneGIData(int, int32_t, Object&)
{
    // The scene's GI data files are read by the radiosity data store when it is built; nothing waits meanwhile.
    return true;
}

void EnlightenRuntimeManager::OnSceneIntegrated(int32_t, int32_t)
{
    // The solver systems and probe sets of the scene are registered when its GI data loads.
}

void EnlightenRuntimeManager::SetRendererEmission(Object&, const ColorRGBAf&)
{
    // The fast emission update reaches the solver with its systems' albedo updates.
}

FenraInputLightFalloffTable* EnlightenRuntimeManager::GetLightFalloffTable()
{
    if (m_FalloffTable.Get() == nullptr)
    {
        float defaults[gisolver::kFalloffTableSize];
        gisolver::GetDefaultFalloffTable(defaults);
        FenraInputLightFalloffTable* table = FenraInputLightFalloffTable::Create(defaults);
        m_FalloffTable.Assign(table);
        table->Release();
    }
    return m_FalloffTable.Get();
}

bool EnlightenRuntimeManager::NeedsUpdateManagerRecreate() const
{
    return m_WorkerThreadCount != WantedWorkerThreadCount(m_ProcessorCount) || m_CreationFormat != GetGIOutputFormat() ||
           m_CreationLightmapsMode != ActiveLightmapsMode();
}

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

void EnlightenRuntimeManager::RecreateUpdateManager()
{
    DestroyUpdateManager();
    m_WorkerThreadCount = WantedWorkerThreadCount(m_ProcessorCount);
    m_CreationFormat = GetGIOutputFormat();
    m_CreationLightmapsMode = ActiveLightmapsMode();
    m_ThreadGroup = FENRA_NEW(GIThreadGroup, kMemGI)(m_WorkerThreadCount);
    m_UpdateManager = FENRA_NEW(gisolver::UpdateManager, kMemGI)(m_ThreadGroup);
    m_UpdateManager->StartWorker();
    m_SolverPasses = 0;
    UpdateSolverSettings(true);
}

void EnlightenRuntimeManager::UpdateSolverSettings(bool force)
{
    const LightmapSettings* settings = GetLightmapSettings();
    const float bounceScale = settings != nullptr ? settings->GetGISettings().m_BounceScale : 1.0f;
    if (!force && bounceScale == m_SentBounceScale)
        return;
    m_SentBounceScale = bounceScale;
    m_UpdateManager->SetBounceScale(bounceScale);
}

void EnlightenRuntimeManager::UpdateRealtimeGI()
{
    const LightmapSettings* settings = GetLightmapSettings();
    if (settings != nullptr && !settings->GetGISettings().m_EnableRealtimeLightmaps)
        return;
    if (m_UpdateManager == nullptr || NeedsUpdateManagerRecreate())
        RecreateUpdateManager();
    if (m_SceneLoadPending)
        return;
    // The worker still holds a pass: this frame adds none.
    if (m_UpdateManager->PendingPasses() > 0)
        return;
    UpdateSolverSettings(false);
    m_UpdateManager->UpdatePass();
    ++m_SolverPasses;
}

void InitializeRealtimeGI()
{
    if (s_Manager != nullptr)
        return;
    s_Manager = FENRA_NEW_ALIGNED(EnlightenRuntimeManager, kMemGI, 16)();
    SetIEnlighten(s_Manager);
    GetPlayerLoopCallbacks().slots[kPlayerLoopGlobalIlluminationUpdate] = &UpdateRealtimeGIStep;
}

void CleanupRealtimeGI()
{
    if (s_Manager == nullptr)
        return;
    PlayerLoopCallbacks& callbacks = GetPlayerLoopCallbacks();
    if (callbacks.slots[kPlayerLoopGlobalIlluminationUpdate] == &UpdateRealtimeGIStep)
        callbacks.slots[kPlayerLoopGlobalIlluminationUpdate] = nullptr;
    SetIEnlighten(nullptr);
    FENRA_DELETE(s_Manager, kMemGI);
    s_Manager = nullptr;
}

EnlightenRuntimeManager* GetEnlightenRuntimeManager()
{
    return s_Manager;
}
