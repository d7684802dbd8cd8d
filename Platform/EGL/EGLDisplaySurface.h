#pragma once

// The application's first OpenGL ES context and its display surface. Without
// a window the context lives on EGL's surfaceless platform and draws into an
// RGBA8 pbuffer with a 24-bit depth and 8-bit stencil buffer, which is
// framebuffer 0. The context can be made current on any thread (on one at a
// time). Further contexts sharing its objects, and the layers they present
// to, are in EGLContexts.h.

#include <cstdint>
#include <string>

namespace egl
{
struct MainSurfaceDesc
{
    // 2 or 3: the OpenGL ES major version asked for.
    int esMajorVersion = 3;
    int width = 640;
    int height = 480;
    // A native window to draw into, or null for the pbuffer.
    void* nativeWindow = nullptr;
    // The X11 display, so that layers may be window surfaces; the main
    // context still draws into its pbuffer unless nativeWindow is given.
    bool windowSystem = false;
};

// Creates the display, context and surface once; false (logged) when EGL refuses.
bool CreateMainContext(const MainSurfaceDesc& desc);
bool HasMainContext();
// The main context (an egl::Context), null while there is none.
void* GetMainContext();
// Destroys what CreateMainContext made; the next create starts again.
void DestroyMainContext();

bool MakeMainContextCurrent();
void ClearCurrentContext();
// The egl::Context current on the calling thread, or null.
void* GetCurrentContext();

// Presents the back buffer (nothing to do for a pbuffer but finish the frame).
bool SwapMainSurface();
int GetMainSurfaceWidth();
int GetMainSurfaceHeight();

// eglGetProcAddress: it answers a stub for any name, so callers ask only for names they know exist.
void* GetProcAddress(const char* name);
// A core GL name from the OpenGL ES library itself, or null.
void* GetGLESLibrarySymbol(const char* name);

// Reads framebuffer 0 of the current context as top-down RGBA8 rows (width x height x 4 bytes).
bool ReadBackBuffer(uint8_t* rgba, int width, int height);
// Writes the current back buffer (the main surface's size) to a PNG file; false (printed) when it cannot.
bool CaptureFrameToPNG(const char* path);
// Writes top-down RGBA8 rows to a PNG file; false with the reason when it cannot.
bool WriteRGBAToPNG(const char* path, const uint8_t* rgba, int width, int height, std::string& reason);
} // namespace egl
