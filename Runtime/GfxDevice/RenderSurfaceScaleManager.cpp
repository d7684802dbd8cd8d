/*
 * Holds the current width and height scale, a short ring of recorded scales, and the list of
 * surfaces that follow them. Construction records the first scale and passes it to the device if
 * there is one. Registering or unregistering a surface resizes it through the device when a scale
 * differs from 1.
 */
#include "Runtime/GfxDevice/RenderSurfaceScaleManager.h"

#include <algorithm>

#include "Runtime/Core/Initialization/RuntimeStatic.h"
#include "Runtime/GfxDevice/GfxDevice.h"

namespace
{
RuntimeStatic<RenderSurfaceScaleManager> s_ScaleManager(kMemGfxDevice, "GfxDevice", "RenderSurfaceScaleManager",
                                                        kRuntimeStaticCreateOnFirstUse);

// Constant initialisation means no dynamic initialiser can run later and overwrite a query that
// was already installed.
constinit VSyncCountQuery s_VSyncCountQuery = nullptr;

int CurrentVSyncCount()
{
    return s_VSyncCountQuery != nullptr ? s_VSyncCountQuery() : 0;
}

bool IsScaled(float widthScale, float heightScale)
{
    return widthScale != 1.0f || heightScale != 1.0f;
}
}

void SetVSyncCountQuery(VSyncCountQuery query)
{
    s_VSyncCountQuery = query;
}

RenderSurfaceScaleManager::RenderSurfaceScaleManager()
{
    RenderSurfaceScale& record = m_History[m_HistoryPosition];
    // The reference keeps pointing at slot 0 after the position moves to 1, so the device below
    // receives the record just written.
    record = {m_WidthScale, m_HeightScale, CurrentVSyncCount()};
    m_HistoryPosition = (m_HistoryPosition + 1) % kHistoryLength;
    if (IsGfxDeviceCreated())
        GetGfxDevice().SetRenderSurfaceScale(record);
}

void RenderSurfaceScaleManager::RegisterScalableSurface(RenderSurfaceBase* surface)
{
    // The list holds pointers it does not own. A repeated registration adds no entry but still
    // applies the scale.
    if (!IsRegistered(surface))
        m_Surfaces.push_back(surface);
    if (IsScaled(m_WidthScale, m_HeightScale) && IsGfxDeviceCreated())
        GetGfxDevice().ResizeScalableSurface(surface, m_WidthScale, m_HeightScale);
}

bool RenderSurfaceScaleManager::UnregisterScalableSurface(RenderSurfaceBase* surface, bool restoreSize)
{
    RenderSurfaceBase** found = std::find(m_Surfaces.begin(), m_Surfaces.end(), surface);
    if (found == m_Surfaces.end())
        return false;
    if (restoreSize && IsScaled(m_WidthScale, m_HeightScale) && IsGfxDeviceCreated())
        GetGfxDevice().ResizeScalableSurface(surface, 1.0f, 1.0f);
    *found = m_Surfaces.back();
    // The last pointer has already overwritten the removed one, so removal moves no other entries
    // but changes the order: taking A from A, B, C leaves C, B.
    m_Surfaces.pop_back();
    return true;
}

bool RenderSurfaceScaleManager::IsRegistered(const RenderSurfaceBase* surface) const
{
    return std::find(m_Surfaces.begin(), m_Surfaces.end(), surface) != m_Surfaces.end();
}

RenderSurfaceScaleManager& GetRenderSurfaceScaleManager()
{
    return s_ScaleManager.Get();
}
