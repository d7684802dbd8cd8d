#include "Runtime/Animation/Director/ControllerConstant.h"

#include "Runtime/Serialization/ConvertingReadTransfer.h"

namespace kinetra
{
void RegisterControllerConstantRenames()
{
    RegisterFieldRename("ControllerConstant", "m_HumanLayerCount", "m_LayerCount");
    RegisterFieldRename("ControllerConstant", "m_HumanLayerArray", "m_LayerArray");
    RegisterFieldRename("StateConstant", "m_ID", "m_PathID");
}

void StateConstant::UpgradeLeafClipIDs(const dynamic_array<LeafInfoConstant>& leafInfos, memory::Allocator& allocator)
{
    // Every match writes: a clip ID found twice takes the index of its last match.
    for (uint32_t b = 0; b < m_BlendTreeCount; ++b)
    {
        BlendTreeConstant* tree = m_BlendTreeConstantArray[b].Get();
        for (uint32_t n = 0; tree != nullptr && n < tree->m_NodeCount; ++n)
        {
            BlendTreeNodeConstant& node = *tree->m_NodeArray[n].Get();
            const uint32_t storedID = node.m_ClipID;
            for (const LeafInfoConstant& leaf : leafInfos)
                for (size_t l = 0; l < leaf.m_IDArray.size(); ++l)
                    if (leaf.m_IDArray[l] == storedID)
                        node.m_ClipID = leaf.m_IndexOffset + uint32_t(l);
        }
    }
    // One leaf info per motion set: the state plays blend tree k in motion set k. The stored
    // count alone, without indices, would send the evaluation reading past a missing array.
    m_BlendTreeConstantIndexCount = uint32_t(leafInfos.size());
    int32_t* indices = NewBlobElements<int32_t>(m_BlendTreeConstantIndexCount, allocator);
    for (uint32_t k = 0; k < m_BlendTreeConstantIndexCount; ++k)
        indices[k] = k < m_BlendTreeCount ? int32_t(k) : -1;
    m_BlendTreeConstantIndexArray.Set(indices);
}
}
