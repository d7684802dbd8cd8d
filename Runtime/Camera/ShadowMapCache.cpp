/*
 * Keeps one shadow map per light id until Clear hands the textures back to the pool and drops the
 * entries.
 */
#include "Runtime/Camera/ShadowMapCache.h"

#include "Runtime/Graphics/RenderTexture/RenderBufferManager.h"

std::pair<const CachedShadowMap*, bool> ShadowMapCache::Add(const CachedShadowMap& entry, int32_t lightInstanceID)
{
    // emplace leaves an existing entry untouched; map nodes do not move, so the returned pointer
    // holds until Clear.
    const auto [at, inserted] = m_Entries.emplace(lightInstanceID, entry);
    return {&at->second, inserted};
}

const CachedShadowMap* ShadowMapCache::Find(int32_t lightInstanceID) const
{
    const auto found = m_Entries.find(lightInstanceID);
    return found != m_Entries.end() ? &found->second : nullptr;
}

void ShadowMapCache::Clear()
{
    RenderBufferManager* buffers = GetRenderBufferManager();
    for (auto& [id, entry] : m_Entries)
    {
        if (entry.shadowMap != nullptr && buffers != nullptr)
            buffers->ReleaseTempBuffer(entry.shadowMap);
    }
    m_Entries.clear();
}
