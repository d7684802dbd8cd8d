#pragma once

// The width and height scales of render targets that may be drawn at a
// reduced resolution, and the render surfaces that follow them. Nothing in
// this system changes the scales, so they stay 1.

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

// The vertical-sync count of the current quality level, installed by the
// quality settings (which sit above the device) while the runtime runs; 0
// while none is installed.
using VSyncCountQuery = int (*)();
void SetVSyncCountQuery(VSyncCountQuery query);

class RenderSurfaceScaleManager
{
public:
    RenderSurfaceScaleManager();

    // A surface already registered stays registered once.
    void RegisterScalableSurface(RenderSurfaceBase* surface);
    // With restoreSize, a scaled surface gets its full size back. False when it was not registered.
    bool UnregisterScalableSurface(RenderSurfaceBase* surface, bool restoreSize);
    bool IsRegistered(const RenderSurfaceBase* surface) const;

    float GetWidthScale() const { return m_WidthScale; }
    float GetHeightScale() const { return m_HeightScale; }

    static constexpr int kHistoryLength = 5;
    // The scales as recorded, with the vertical-sync count of the quality level
    // then current; a ring whose next record goes at the position.
    const RenderSurfaceScale& GetHistoryRecord(int index) const { return m_History[index]; }
    uint32_t GetHistoryPosition() const { return m_HistoryPosition; }

private:
    float m_WidthScale = 1.0f;
    float m_HeightScale = 1.0f;
    dynamic_array<RenderSurfaceBase*> m_Surfaces{kMemGfxDevice};
    RenderSurfaceScale m_History[kHistoryLength] = {};
    uint32_t m_HistoryPosition = 0;
};

// Created on first use.
RenderSurfaceScaleManager& GetRenderSurfaceScaleManager();
