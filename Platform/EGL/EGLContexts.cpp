/*
 * Makes further contexts and drawable layers on the display and config of the main context, which
 * must exist first. A context draws to its layer's surface when it has one and otherwise to its
 * own. Making a context current binds it in EGL and then notes it in the thread's record, which is
 * what CurrentContext reads. Attaching a layer renews the layer's surface when needed and binds
 * the context again if it is current, so drawing moves to the new surface at once.
 */
#include "Platform/EGL/EGLContexts.h"

#include <cstdio>
#include <new>

#include "Platform/EGL/EGLDisplaySurface.h"
#include "Platform/EGL/EGLInternal.h"

namespace egl
{
namespace
{
void Report(const char* step)
{
    // eglGetError gives the error of the thread's latest EGL call, so this must run before any
    // other one.
    std::fprintf(stderr, "EGL: %s failed (0x%x)\n", step, eglGetError());
}

EGLSurface CreatePbuffer(int width, int height)
{
    const EGLint attributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    return eglCreatePbufferSurface(GetDisplay(), GetConfig(), attributes);
}

// Uses one surface for both drawing and reading. It may be EGL_NO_SURFACE, which EGL takes only
// where surfaceless contexts are supported.
bool MakeCurrentWithItsSurface(Context& context)
{
    const EGLSurface surface = SurfaceOf(context);
    if (eglMakeCurrent(GetDisplay(), surface, surface, context.context) != EGL_TRUE)
    {
        Report("eglMakeCurrent");
        return false;
    }
    return true;
}

// Makes (or remakes at its size) the layer's EGL surface; the caller made sure no context is current with it.
bool MakeLayerSurface(Layer& layer)
{
    if (layer.surface != EGL_NO_SURFACE)
        eglDestroySurface(GetDisplay(), layer.surface);
    if (layer.nativeWindow != nullptr)
        layer.surface = eglCreateWindowSurface(GetDisplay(), GetConfig(),
                                               reinterpret_cast<EGLNativeWindowType>(layer.nativeWindow), nullptr);
    else
        layer.surface = CreatePbuffer(layer.width > 0 ? layer.width : 1, layer.height > 0 ? layer.height : 1);
    if (layer.surface == EGL_NO_SURFACE)
    {
        Report("creating the layer's surface");
        // Zeroes the recorded size to go with the missing surface.
        layer.surfaceWidth = layer.surfaceHeight = 0;
        return false;
    }
    // Records the size EGL really gave, which AttachDrawable later compares with the size wanted.
    eglQuerySurface(GetDisplay(), layer.surface, EGL_WIDTH, &layer.surfaceWidth);
    eglQuerySurface(GetDisplay(), layer.surface, EGL_HEIGHT, &layer.surfaceHeight);
    return true;
}
} // namespace

Context* CreateSharedContext(Context* share, int esMajorVersion)
{
    if (GetDisplay() == EGL_NO_DISPLAY)
        return nullptr;
    Context* context = new (std::nothrow) Context();
    if (context == nullptr)
        return nullptr;
    // Any version below 3 becomes 2.
    context->esMajorVersion = esMajorVersion >= 3 ? 3 : 2;
    const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, context->esMajorVersion, EGL_NONE};
    context->context = eglCreateContext(GetDisplay(), GetConfig(), share ? share->context : EGL_NO_CONTEXT, attributes);
    // Without surfaceless support a context needs some surface to become current, so it gets a
    // pbuffer of one pixel to use until a layer is attached.
    if (context->context != EGL_NO_CONTEXT && !SupportsSurfacelessContexts())
        context->ownSurface = CreatePbuffer(1, 1);
    if (context->context == EGL_NO_CONTEXT || (!SupportsSurfacelessContexts() && context->ownSurface == EGL_NO_SURFACE))
    {
        Report("eglCreateContext");
        // Copes with a half-made context, as it checks each handle before destroying it.
        DestroyContext(context);
        return nullptr;
    }
    return context;
}

void DestroyContext(Context* context)
{
    if (context == nullptr)
        return;
    // EGL would put off destroying a context that is still current, and the thread's record would
    // point at freed memory.
    if (CurrentContext() == context)
        SetCurrentContext(nullptr);
    // Once the main context is gone there is no display to call, and only the memory remains to be
    // freed.
    if (GetDisplay() != EGL_NO_DISPLAY)
    {
        if (context->ownSurface != EGL_NO_SURFACE)
            eglDestroySurface(GetDisplay(), context->ownSurface);
        if (context->context != EGL_NO_CONTEXT)
            eglDestroyContext(GetDisplay(), context->context);
    }
    delete context;
}

int GetContextESVersion(const Context* context)
{
    return context ? context->esMajorVersion : 0;
}

bool SetCurrentContext(Context* context)
{
    // Null lets go of the current context and succeeds. Without a display the record is cleared as
    // well, but asking for a real context then returns false.
    if (context == nullptr || GetDisplay() == EGL_NO_DISPLAY)
    {
        if (GetDisplay() != EGL_NO_DISPLAY)
            eglMakeCurrent(GetDisplay(), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        SetCurrentRecord(nullptr);
        return context == nullptr;
    }
    // On failure the record stays as it was; it changes only after EGL has accepted the context.
    if (!MakeCurrentWithItsSurface(*context))
        return false;
    SetCurrentRecord(context);
    return true;
}

Context* CurrentContext()
{
    return static_cast<Context*>(GetCurrentContext());
}

Layer* CreateLayer(void* nativeWindow)
{
    Layer* layer = new (std::nothrow) Layer();
    if (layer != nullptr)
        layer->nativeWindow = nativeWindow;
    return layer;
}

void DestroyLayer(Layer* layer)
{
    if (layer == nullptr)
        return;
    if (layer->surface != EGL_NO_SURFACE && GetDisplay() != EGL_NO_DISPLAY)
    {
        // EGL keeps a surface alive while it is current, so it is let go first and the destroy
        // takes effect at once.
        if (eglGetCurrentSurface(EGL_DRAW) == layer->surface)
            eglMakeCurrent(GetDisplay(), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroySurface(GetDisplay(), layer->surface);
    }
    delete layer;
}

void SetLayerPixelSize(Layer* layer, int width, int height)
{
    if (layer == nullptr)
        return;
    // Only noted here; the surface changes at the next AttachDrawable.
    layer->width = width;
    layer->height = height;
}

int GetLayerWidth(const Layer* layer)
{
    return layer ? layer->width : 0;
}

int GetLayerHeight(const Layer* layer)
{
    return layer ? layer->height : 0;
}

bool IsWindowLayer(const Layer* layer)
{
    return layer != nullptr && layer->nativeWindow != nullptr;
}

bool AttachDrawable(Context* context, Layer* layer)
{
    if (context == nullptr || GetDisplay() == EGL_NO_DISPLAY)
        return false;
    const bool current = CurrentContext() == context;
    // A pbuffer cannot change its size, so one of 800 x 600 is replaced when 1024 x 768 is wanted.
    // A window surface follows its window and is made only when there is none.
    const bool resize = layer != nullptr && (layer->surface == EGL_NO_SURFACE ||
                                              (layer->nativeWindow == nullptr && (layer->surfaceWidth != layer->width ||
                                                                                  layer->surfaceHeight != layer->height)));
    if (resize)
    {
        // A surface current with a context cannot go: let go of it first.
        if (current)
            eglMakeCurrent(GetDisplay(), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (!MakeLayerSurface(*layer))
        {
            // The layer has no surface now. If it was already this context's drawable, SurfaceOf
            // falls back to the context's own surface.
            if (current)
                MakeCurrentWithItsSurface(*context);
            return false;
        }
    }
    // A context that is not current only notes the layer, and SetCurrentContext binds its surface
    // later.
    context->drawable = layer;
    return !current || MakeCurrentWithItsSurface(*context);
}

Layer* GetDrawable(const Context* context)
{
    return context ? context->drawable : nullptr;
}

bool SwapDrawable(Context* context)
{
    if (context == nullptr || context->drawable == nullptr || context->drawable->surface == EGL_NO_SURFACE)
        return false;
    return eglSwapBuffers(GetDisplay(), context->drawable->surface) == EGL_TRUE;
}
} // namespace egl
