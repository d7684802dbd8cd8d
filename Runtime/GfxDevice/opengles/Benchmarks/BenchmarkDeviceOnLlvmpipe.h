#pragma once

// The OpenGL ES device of one benchmark run on llvmpipe (two rasterizer
// threads, no window), with the texture id map it needs; both are released
// when the holder goes out of scope. `device` is null where no context can be made.

#include <cstdlib>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"

// Devices made after this draw on llvmpipe with two rasterizer threads and no window.
inline void UseLlvmpipeForBenchmarks()
{
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    setenv("EGL_PLATFORM", "surfaceless", 0);
    setenv("LP_NUM_THREADS", "2", 0);
}

class BenchmarkDeviceOnLlvmpipe
{
public:
    BenchmarkDeviceOnLlvmpipe()
    {
        UseLlvmpipeForBenchmarks();
        m_OwnsTextureIdMap = !TextureIdMap::IsInitialized();
        if (m_OwnsTextureIdMap)
            TextureIdMap::Initialize();
        device = static_cast<GfxDeviceGLES*>(CreateGfxDeviceGLES(kGfxRendererOpenGLES3x));
    }
    ~BenchmarkDeviceOnLlvmpipe()
    {
        FENRA_DELETE(device, kMemGfxDevice);
        if (m_OwnsTextureIdMap)
            TextureIdMap::Uninitialize();
    }
    BenchmarkDeviceOnLlvmpipe(const BenchmarkDeviceOnLlvmpipe&) = delete;
    BenchmarkDeviceOnLlvmpipe& operator=(const BenchmarkDeviceOnLlvmpipe&) = delete;

    GfxDeviceGLES* device = nullptr;

private:
    bool m_OwnsTextureIdMap = false;
};
