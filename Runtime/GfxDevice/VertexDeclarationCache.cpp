/*
 * Finds or creates the declaration of a channel layout: the merged map is tried first, then the
 * pending one, where new entries wait for MergePending.
 */
#include "Runtime/GfxDevice/VertexDeclarationCache.h"

VertexDeclaration* VertexDeclarationCache::GetVertexDeclaration(const VertexChannelsLayout& layout)
{
    auto merged = m_Merged.find(layout);
    if (merged != m_Merged.end())
        return merged->second;
    // Held from the pending search through the insertion, so two threads missing the same layout
    // get one declaration.
    Mutex::AutoLock lock(m_Mutex);
    auto pending = m_Pending.find(layout);
    if (pending != m_Pending.end())
        return pending->second;
    VertexDeclaration* declaration = CreateVertexDeclaration(layout);
    m_Pending.emplace(layout, declaration);
    return declaration;
}

void VertexDeclarationCache::MergePending()
{
    // An entry whose key is already merged keeps the merged declaration.
    for (const auto& entry : m_Pending)
        m_Merged.insert(entry);
    m_Pending.clear();
}

void VertexDeclarationCache::ClearAll()
{
    // Brings pending entries into the map the loop below walks.
    MergePending();
    for (const auto& entry : m_Merged)
        DestroyVertexDeclaration(entry.second);
    m_Merged.clear();
}

size_t VertexDeclarationCache::GetPendingCount() const
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Pending.size();
}
