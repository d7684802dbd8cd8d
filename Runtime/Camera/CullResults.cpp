/*
 * Owns what culling one camera produces and turns it into the render-node queue on demand. The
 * visible lists are allocated first, culling jobs fill them, and GetSharedRenderData waits for
 * those jobs before flattening the lists into nodes and adding lighting. Fences guard the shared
 * memory, so reads and frees must come after the matching wait.
 */
#include "Runtime/Camera/CullResults.h"

#include "Runtime/Graphics/Mesh/CullingServices.h"
#include "Runtime/Graphics/Mesh/RenderNode.h"
#include "Runtime/Graphics/Mesh/RenderNodeQueuePrepare.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Jobs/Jobs.h"

CameraSharedRenderData::CameraSharedRenderData()
    : GfxSharedRecord(kMemTempJobAlloc), queue(FENRA_NEW(RenderNodeQueue, kMemTempJobAlloc)(kMemTempJobAlloc))
{
}

CameraSharedRenderData::~CameraSharedRenderData()
{
    FENRA_DELETE(queue, kMemTempJobAlloc);
}

CullResults::CullResults() : m_LODData(kMemTempJobAlloc), m_WillRender(kMemTempJobAlloc) {}

CullResults::~CullResults()
{
    // All waits come before any release, because the jobs may still be writing to the memory freed
    // below.
    WaitForCulling();
    WaitForJob(lightCullingFence);
    WaitForJob(shadowCullingFence);
    WaitForJob(cullingGroupsFence);
    if (activeLights != nullptr)
        ServiceRegistry::Get<LightCullingService>().ReleaseActiveLights(activeLights);
    if (m_SharedRenderData != nullptr)
        m_SharedRenderData->Release();
    for (int32_t* indices : m_Output.visibleIndices)
        FENRA_FREE(kMemTempJobAlloc, indices);
}

void CullResults::WaitForCulling()
{
    WaitForJob(sceneCullingFence);
    WaitForJob(groupingFence);
}

// Doesn't wait itself, so the counts are final only after WaitForCulling.
int CullResults::GetTotalVisibleCount() const
{
    int total = 0;
    for (int count : m_Output.visibleCounts)
        total += count;
    return total;
}

void CullResults::AllocateVisibleLists()
{
    for (int k = 0; k < kVisibleListCount; ++k)
    {
        // A repeated call replaces the old lists, so no culling job may still be using them. An
        // empty list keeps a null pointer.
        FENRA_FREE(kMemTempJobAlloc, m_Output.visibleIndices[k]);
        m_Output.visibleIndices[k] = nullptr;
        m_Output.visibleCounts[k] = 0;
        const int count = m_Output.lists[k].count;
        if (count > 0)
            m_Output.visibleIndices[k] =
                static_cast<int32_t*>(FENRA_MALLOC(kMemTempJobAlloc, sizeof(int32_t) * size_t(count)));
    }
}

CameraSharedRenderData& CullResults::GetSharedRenderData()
{
    if (m_SharedRenderData != nullptr)
        return *m_SharedRenderData;
    WaitForCulling();
    m_SharedRenderData = FENRA_NEW(CameraSharedRenderData, kMemTempJobAlloc)();
    VisibleNodeList lists[kVisibleListCount];
    for (int k = 0; k < kVisibleListCount; ++k)
        lists[k] = GetVisibleList(k);
    RenderNodePrepareJobData* jobs = PrepareRenderNodes(*m_SharedRenderData->queue, lists, &m_Output.lodData,
                                                        kPrepareProjectorNodes | kPrepareLightingData);
    FinishPrepareRenderNodes(jobs);
    // Lighting preparation comes last, as it needs both the finished nodes and the culled lights.
    // Later calls return the same block without waiting.
    WaitForJob(lightCullingFence);
    ServiceRegistry::Get<LightCullingService>().PrepareSharedLighting(*this, *m_SharedRenderData);
    return *m_SharedRenderData;
}
