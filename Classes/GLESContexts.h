#pragma once

// The graphics context glue: what the application layer offers the OpenGL ES
// device. The rendering API the application selected; the master context
// (made while choosing the API) and the main display's context sharing its
// objects, both over Platform/EGL; making a context current and telling the
// device; the present with frame statistics; the blit program that copies a
// texture to the screen; and the device facts the capabilities read.

struct FenraDisplaySurfaceBase;
class GLESBlitter;
namespace egl
{
struct Context;
}

// The rendering APIs of the "FenraSelectedRenderingAPI" setting.
enum RenderingAPI
{
    apiOpenGLES2 = 2,
    apiOpenGLES3 = 3,
    apiMetal = 4,
};

// The selected rendering API: apiOpenGLES3 until the setting gives another.
int FenraSelectedRenderingAPI();
void SetFenraSelectedRenderingAPI(int api);

// The rendering-API choice: makes (once) the context kept for the OpenGL ES
// surfaces, current on no thread; false when no context can be made.
bool CreateSelectedEAGLContext(int api);
// The context the rendering-API choice made, null while there is none.
void* GetSelectedEAGLContext();

// A new context with the given context's API sharing its objects; with a
// null context, the given API and nothing shared.
egl::Context* CreateSharedEAGLContext(egl::Context* context, int api);
void SetCurrentEAGLContext(egl::Context* context);
egl::Context* GetCurrentEAGLContext();

// On the main thread while a render thread owns the device, the device comes
// over for the scope through the client's ownership hand-over: the render
// thread first runs every command written before, then waits. Platform code
// that touches the real device or what its commands read (the display
// surfaces) runs inside one. Elsewhere, nested, or while the main thread
// holds the real device (as when the device ends), it does nothing.
class ScopedDeviceHandOver
{
public:
    ScopedDeviceHandOver();
    ~ScopedDeviceHandOver();
    ScopedDeviceHandOver(const ScopedDeviceHandOver&) = delete;
    ScopedDeviceHandOver& operator=(const ScopedDeviceHandOver&) = delete;

private:
    bool m_TookDevice;
};

// Makes a context current for a scope and the previous one again at its end,
// telling the OpenGL ES device at each switch; a switch to the context that
// is already current does nothing, and so does a Metal record. On the main
// thread while a render thread owns the device, the device comes over for
// the scope (a context is current on one thread at a time).
class ScopedCurrentContext
{
public:
    explicit ScopedCurrentContext(egl::Context* context);
    explicit ScopedCurrentContext(const FenraDisplaySurfaceBase* surface);
    ~ScopedCurrentContext();
    ScopedCurrentContext(const ScopedCurrentContext&) = delete;
    ScopedCurrentContext& operator=(const ScopedCurrentContext&) = delete;

private:
    ScopedDeviceHandOver m_HandOver;
    egl::Context* m_Previous;
    egl::Context* m_Context;
};

// The OpenGL ES device's start: the master context (made now with the API
// when the choice made none), the main display's rendering with its context
// sharing the master's objects (the master itself while no main display has
// a view), made current; cameras re-read the screen; the blit record is reset.
// Answers whether the master context exists.
bool CreateMasterGLESContext(int api);
void* GetMasterGLESContext();
// Contexts are never lost here: always true.
bool IsGLESContextValid();
// Nothing to restore: the flag becomes false and the answer is true.
bool HandleGLESContextLost(bool& restore);
// Makes the main display's context current on the calling thread.
bool MakeMainGLESContextCurrent();
// The main display's context; the master while no main display has one.
egl::Context* GetMainGLESContext();
void ClearCurrentGLESContext();
// The context current on the calling thread, or null.
void* GetCurrentGLESContext();
// Fills the frame statistics from the device and hands them to PlatformPresent.
void PresentGLESFrame();
// The blit program of the copy to the system buffer (with linear-to-sRGB
// conversion for a linear project on a device with sRGB): the device's blitter
// of that variant, built on first use and destroyed with the device; null while
// no OpenGL ES device exists or the program cannot be built.
GLESBlitter* GetGLESBlitProgram();
// The main display's surface size in pixels; the master surface's before the display is built.
void GetMainGLESSurfaceSize(int& width, int& height);
// Frees the display surface records and the contexts.
void ReleaseGLESSurfaces();
// The OpenGL ES device never sees a lost device: the flag is false.
bool QueryDeviceLost(bool& lost);

// The Metal device's compatibility methods; nothing without a Metal device (this host has none).
void InstallMetalCompatibilityMethods(void* device);
// The application's Metal device (MetalKit's, over Vulkan), made on first use; null when Vulkan offers none.
void* GetMetalDevice();
// Hands the main display's size, restriction and window to the Metal graphics device (MetalPlatformService).
void InstallMetalPlatformService();
void UninstallMetalPlatformService();

// The device layer's device generation (none: 0) and physical memory in MB,
// as the graphics back end asks for them.
int GetDeviceGeneration();
int GetPhysicalMemorySize();
// A quarter of the physical memory, rounded up to a power of two.
int GetVideoMemorySizeMB();
