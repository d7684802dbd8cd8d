#pragma once

// What the OpenGL ES device asks of the platform layer above it (the context
// glue in Classes/GLESContexts.h): the selected rendering API, the master and
// main contexts, the present, the blit program of the copy to the system
// buffer, the device facts the capabilities read, and the cameras' release of
// a display surface. The platform layer fills the table (InstallGLESPlatformCalls,
// defined with it) on its first use.

struct FenraDisplaySurfaceBase;
struct RenderSurfaceBase;
class GLESBlitter;

struct GLESPlatformCalls
{
    int (*selectedRenderingAPI)() = nullptr;
    // Makes the master context with the API (see CreateMasterGLESContext).
    bool (*createMasterContext)(int api) = nullptr;
    bool (*makeMainContextCurrent)() = nullptr;
    void (*clearCurrentContext)() = nullptr;
    // The context current on the calling thread, or null.
    void* (*currentContext)() = nullptr;
    void (*mainSurfaceSize)(int& width, int& height) = nullptr;
    void (*releaseSurfaces)() = nullptr;
    void (*presentFrame)() = nullptr;
    // Shows a display's renderbuffer.
    void (*presentDisplay)(FenraDisplaySurfaceBase* display) = nullptr;
    GLESBlitter* (*blitProgram)() = nullptr;
    int (*deviceGeneration)() = nullptr;
    int (*videoMemorySizeMB)() = nullptr;
    // No camera keeps the surfaces as its target any more.
    void (*detachCamerasFromSurfaces)(const RenderSurfaceBase* color, const RenderSurfaceBase* depth) = nullptr;
};

// The rendering APIs of the "FenraSelectedRenderingAPI" setting that the device tells apart.
constexpr int kGLESPlatformAPIOpenGLES2 = 2;
constexpr int kGLESPlatformAPIOpenGLES3 = 3;

const GLESPlatformCalls& GetGLESPlatformCalls();
// Fills the table; defined by the platform layer (Classes/GLESContexts.cpp).
void InstallGLESPlatformCalls(GLESPlatformCalls& calls);
