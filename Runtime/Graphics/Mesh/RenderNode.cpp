/*
 * Tears down a render-node queue in a fixed order: the jobs that read the nodes end first, then
 * each node gives up its release function, property block and materials, and last the members free
 * the node array and page memory.
 */
#include "Runtime/Graphics/Mesh/RenderNode.h"

#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Shaders/Materials/SharedMaterialData.h"

RenderNodeQueue::RenderNodeQueue(MemLabelId label)
    : m_Nodes(label), m_PageMemory("RenderNodeQueue", label), m_JobFences(kMemDynamicArray)
{
}

RenderNodeQueue::~RenderNodeQueue()
{
    WaitForJobs();
    for (size_t i = 0; i < m_Nodes.size(); ++i)
    {
        RenderNode& node = m_Nodes[i];
        // The release function runs first, while the node still holds its property block and
        // materials.
        if (node.release != nullptr)
            node.release(*this, static_cast<int>(i));
        if (node.customProperties != nullptr)
            node.customProperties->Release();
        for (int material = 0; material < node.materialCount && node.materials != nullptr; ++material)
        {
            if (node.materials[material].material != nullptr)
                node.materials[material].material->Release();
        }
    }
}

void RenderNodeQueue::WaitForJobs()
{
    for (JobFence& fence : m_JobFences)
        WaitForJob(fence);
    // Emptied so that a later call, the destructor's included, has nothing to wait for.
    m_JobFences.clear();
}
