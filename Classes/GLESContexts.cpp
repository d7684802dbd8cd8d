#include "Classes/GLESContexts.h"

#include <unistd.h>

#include <cstdint>

#include "Platform/EGL/EGLDisplaySurface.h"

namespace
{
int gSelectedRenderingAPI = apiOpenGLES3;
}

int FenraSelectedRenderingAPI()
{
    return gSelectedRenderingAPI;
}

void SetFenraSelectedRenderingAPI(int api)
{
    gSelectedRenderingAPI = api;
}

bool CreateMasterGLESContext(int api)
{
    egl::MainSurfaceDesc desc;
    desc.esMajorVersion = api == apiOpenGLES2 ? 2 : 3;
    return egl::CreateMainContext(desc) && egl::MakeMainContextCurrent();
}

bool MakeMainGLESContextCurrent()
{
    return egl::MakeMainContextCurrent();
}

void ClearCurrentGLESContext()
{
    egl::ClearCurrentContext();
}

void* GetCurrentGLESContext()
{
    return egl::GetCurrentContext();
}

void PresentGLESFrame()
{
    egl::SwapMainSurface();
}

void ReleaseGLESSurfaces()
{
    egl::DestroyMainContext();
}

bool QueryDeviceLost(bool& lost)
{
    lost = false;
    return true;
}

int GetDeviceGeneration()
{
    return 0;
}

int GetPhysicalMemorySize()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0)
        return 0;
    return int((int64_t(pages) * pageSize) >> 20);
}

int GetVideoMemorySizeMB()
{
    int size = 1;
    while (size < GetPhysicalMemorySize())
        size <<= 1;
    return size / 4;
}
