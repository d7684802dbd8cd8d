#pragma once

// Each camera's cache of the shadow maps rendered in its frame: a light's
// map is rendered once and found again by the light's instance id; at the
// end of the camera's frame every cached texture goes back to the
// temporary render-texture pool.

#include <cstdint>
#include <map>

#include "Runtime/Core/Containers/StlAllocator.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"

class RenderTexture;

struct CachedShadowMap
{
    // A temporary render texture (may be null); the cache holds it until cleared.
    RenderTexture* shadowMap = nullptr;
    Matrix4x4f worldToShadow[4];
    // The cascades' split distances; the last one follows.
    float shadowParameters[4] = {};
    float splitFar = 0.0f;
    int32_t cascadeCount = 0;
    // The cascades' split spheres (centre, squared radius).
    Vector4f splitSpheres[4];
    int32_t shadowProjection = 0;
    // The map is a directional light's screen-space mask.
    bool screenSpace = false;
};

class ShadowMapCache
{
public:
    // The stored entry, and false when the light already had one (kept; the
    // new texture stays the caller's to release).
    std::pair<const CachedShadowMap*, bool> Add(const CachedShadowMap& entry, int32_t lightInstanceID);
    // Null for a light without an entry.
    const CachedShadowMap* Find(int32_t lightInstanceID) const;
    // Releases every cached texture to the temporary pool, in id order, and empties the cache.
    void Clear();
    bool IsEmpty() const { return m_Entries.empty(); }

private:
    using Entry = std::pair<const int32_t, CachedShadowMap>;
    std::map<int32_t, CachedShadowMap, std::less<int32_t>, stl_allocator<Entry, kMemShadowId>> m_Entries;
};
