#include "Runtime/GfxDevice/TextureIdMap.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxDoubleCache.h"

namespace
{
using TextureCache = GfxDoubleCache<TextureID, intptr_t>;
TextureCache* s_TextureIdMap = nullptr;

// With a render thread a frame behind, a replaced table must outlive that thread's frame too.
bool RetireForNextFrame()
{
    return GetGfxThreadingMode() == kGfxThreadingModeThreaded;
}
}

namespace TextureIdMap
{
void Initialize()
{
    if (s_TextureIdMap == nullptr)
        s_TextureIdMap = FENRA_NEW(TextureCache, kMemGfxDevice)();
}

void Uninitialize()
{
    FENRA_DELETE(s_TextureIdMap, kMemGfxDevice);
    s_TextureIdMap = nullptr;
}

bool IsInitialized()
{
    return s_TextureIdMap != nullptr;
}

intptr_t QueryNativeTexture(TextureID texture, intptr_t defaultValue)
{
    return s_TextureIdMap != nullptr ? s_TextureIdMap->Find(texture, defaultValue) : defaultValue;
}

intptr_t Update(TextureID texture, intptr_t nativeTexture)
{
    return s_TextureIdMap != nullptr ? s_TextureIdMap->Insert(texture, nativeTexture, RetireForNextFrame()) : 0;
}

void Remove(TextureID texture)
{
    if (s_TextureIdMap != nullptr)
        s_TextureIdMap->Erase(texture);
}
}
