#include "Classes/GLESContexts.h"

#include <cstdint>

#include "Platform/EGL/EGLDisplaySurface.h"
#include "PlatformDependent/iPhonePlayer/DeviceInfo.h"
#include "PlatformDependent/iPhonePlayer/SystemInfo.h"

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

void* GetSelectedEAGLContext()
{
    return egl::GetMainContext();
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

void GetMainGLESSurfaceSize(int& width, int& height)
{
    width = egl::GetMainSurfaceWidth();
    height = egl::GetMainSurfaceHeight();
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
    return static_cast<int>(QueryDeviceGeneration());
}

int GetPhysicalMemorySize()
{
    return QueryPhysicalMemorySize();
}

int GetVideoMemorySizeMB()
{
    return GetGraphicsMemoryMB();
}
