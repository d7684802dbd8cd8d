#include "Runtime/GfxDevice/TextureIdMap.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"

namespace
{
// With a render thread a frame behind, a replaced table must outlive that thread's frame too.
bool RetireForNextFrame()
{
    return GetGfxThreadingMode() == kGfxThreadingModeThreaded;
}
}

namespace TextureIdMap
{
Cache* g_Map = nullptr;

void Initialize()
{
    if (g_Map == nullptr)
        g_Map = FENRA_NEW(Cache, kMemGfxDevice)();
}

void Uninitialize()
{
    FENRA_DELETE(g_Map, kMemGfxDevice);
    g_Map = nullptr;
}

bool IsInitialized()
{
    return g_Map != nullptr;
}

intptr_t Update(TextureID texture, intptr_t nativeTexture)
{
    return g_Map != nullptr ? g_Map->Insert(texture, nativeTexture, RetireForNextFrame()) : 0;
}

void Remove(TextureID texture)
{
    if (g_Map != nullptr)
        g_Map->Erase(texture, RetireForNextFrame());
}
}
