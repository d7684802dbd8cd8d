#pragma once

// The process-wide map from texture ids to the back end's native texture
// records: read by any thread without locking, written under its own mutex
// (each change publishes a new table). Created before the device and
// destroyed after it.

#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GfxDoubleCache.h"

namespace TextureIdMap
{
using Cache = GfxDoubleCache<TextureID, intptr_t>;
// The map while it exists; read through QueryNativeTexture.
extern Cache* g_Map;

void Initialize();
void Uninitialize();
bool IsInitialized();

// The native texture, or the default when the id is absent or holds null.
inline intptr_t QueryNativeTexture(TextureID texture, intptr_t defaultValue = 0)
{
    Cache* map = g_Map;
    return map != nullptr ? map->Find(texture, defaultValue) : defaultValue;
}
// Registers the pair; an id already registered keeps its first native texture, which is returned.
intptr_t Update(TextureID texture, intptr_t nativeTexture);
void Remove(TextureID texture);
}
