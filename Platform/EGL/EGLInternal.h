#pragma once

// What the two halves of Platform/EGL share: the display and configuration of
// the main context, and the context and layer records.

#include <EGL/egl.h>

namespace egl
{
struct Layer;

struct Context
{
    EGLContext context = EGL_NO_CONTEXT;
    // Current when no layer is attached: the main context's pbuffer, a 1 x 1
    // pbuffer without surfaceless contexts, else none.
    EGLSurface ownSurface = EGL_NO_SURFACE;
    Layer* drawable = nullptr;
    int esMajorVersion = 3;
};

struct Layer
{
    void* nativeWindow = nullptr;
    int width = 0;
    int height = 0;
    EGLSurface surface = EGL_NO_SURFACE;
    int surfaceWidth = 0;
    int surfaceHeight = 0;
};

EGLDisplay GetDisplay();
EGLConfig GetConfig();
bool SupportsSurfacelessContexts();
// The surface a context is current with.
EGLSurface SurfaceOf(const Context& context);
void SetCurrentRecord(Context* context);
} // namespace egl
