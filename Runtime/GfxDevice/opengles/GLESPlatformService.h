#pragma once

// What the OpenGL ES device asks of the platform layer above it (the context
// glue in Classes/GLESContexts.h): the selected rendering API, the master and
// main contexts, the present, the blit program of the copy to the system
// buffer, the device facts the capabilities read, and the cameras' release of
// a display surface. Implemented by GLESContextPlatform
// (Classes/GLESContexts.cpp) and installed in the service registry on the
// device's first call (GetGLESPlatform below): the platform layer defines
// InstallGLESPlatformService, so that a program with this device and without
// the platform layer does not link.

#include "Runtime/Core/Services/ServiceRegistry.h"

struct FenraDisplaySurfaceBase;
struct RenderSurfaceBase;
class GLESBlitter;

// The rendering APIs of the "FenraSelectedRenderingAPI" setting that the device tells apart.
constexpr int kGLESPlatformAPIOpenGLES2 = 2;
constexpr int kGLESPlatformAPIOpenGLES3 = 3;

class GLESPlatformService
{
public:
    static constexpr const char* kServiceName = "GLESPlatformService";

    virtual ~GLESPlatformService() = default;

    virtual int SelectedRenderingAPI() { return kGLESPlatformAPIOpenGLES3; }
    // Makes the master context with the API (see CreateMasterGLESContext).
    virtual bool CreateMasterContext(int /*api*/) { return false; }
    virtual bool MakeMainContextCurrent() { return false; }
    virtual void ClearCurrentContext() {}
    // The context current on the calling thread, or null.
    virtual void* CurrentContext() { return nullptr; }
    virtual void MainSurfaceSize(int& /*width*/, int& /*height*/) {}
    virtual void ReleaseSurfaces() {}
    virtual void PresentFrame() {}
    // Shows a display's renderbuffer.
    virtual void PresentDisplay(FenraDisplaySurfaceBase* /*display*/) {}
    // Null: no copy to the system buffer.
    virtual GLESBlitter* BlitProgram() { return nullptr; }
    virtual int DeviceGeneration() { return 0; }
    virtual int VideoMemorySizeMB() { return 0; }
    // No camera keeps the surfaces as its target any more.
    virtual void DetachCamerasFromSurfaces(const RenderSurfaceBase* /*color*/, const RenderSurfaceBase* /*depth*/) {}
};

// Installs the platform layer's GLESPlatformService; defined by the platform layer (Classes/GLESContexts.cpp).
void InstallGLESPlatformService();
// The installed platform, installing it on the first call.
GLESPlatformService& GetGLESPlatform();
