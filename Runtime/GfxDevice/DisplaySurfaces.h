#pragma once

// The bridge through which the platform layer's rendering surfaces reach the
// device: display surface descriptors, their settings, binding, the screen
// capture at present and the external present hooks. The halves that need
// the OpenGL ES device are in opengles/DisplaySurfacesGLES.h.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

struct FenraDisplaySurfaceBase;

// The size and kind of a display surface being (re)made.
struct DisplaySurfaceSize
{
    int32_t width;
    int32_t height;
    bool isBackBuffer;
};

// A display surface's size as the platform gives it: {width, height, 1,
// sample count, 1}.
struct RenderSurfaceDescriptor
{
    int32_t width;
    int32_t height;
    int32_t one;
    int32_t samples;
    int32_t alsoOne;
};

// The optional present-hook module; none is registered in this system, so 0 and nothing.
int ExternalPresentBegin();
void ExternalPresentEnd();

// Whether the active colour space is linear (the surface then takes an sRGB format).
bool UsesLinearColorSpace();
// Format 0 always; format 3 (wide colour) only when the device supports it.
bool IsDisplayFormatSupported(int format);

// The player setting "disableDepthAndStencilBuffers".
bool GetDisableDepthAndStencilSetting();
// No display of this host uses the wide-colour format.
bool UsesWideColorBackBuffer();

// The screen-capture service: one installable callback, given each presented
// frame's pixels (RGBA8 rows, bottom-up as a GL read-back gives them when
// bottomUp, else top-down). While one is installed every present has a capture pending.
using ScreenCaptureCallback = void (*)(const uint8_t* rgba, int width, int height, bool bottomUp, void* userData);
void SetScreenCaptureCallback(ScreenCaptureCallback callback, void* userData);
bool IsScreenshotRequested();
// Hands a captured frame to the installed callback.
void DeliverScreenCapture(const uint8_t* rgba, int width, int height, bool bottomUp);
// A device that hands its frames over once the GPU has drawn them installs the
// call that hands over those still on their way (null removes it): it runs
// before every change of the callback, so that each frame reaches the callback
// installed when it was presented.
using PendingScreenCapturesDelivery = void (*)(void* userData);
void SetPendingScreenCapturesDelivery(PendingScreenCapturesDelivery deliver, void* userData);

// Resets a display surface descriptor to a surface without storage of the
// device's own, deleting its texture through the real device. Null: a new
// descriptor from the real device (null without one).
RenderSurfaceBase* ResetDisplaySurface(RenderSurfaceBase* surface, bool isColor, const DisplaySurfaceSize& size);
// Deletes the surface's texture through the real device and frees the descriptor.
void DestroyDisplaySurface(RenderSurfaceBase* surface);
// Binds the surfaces as render target (mip 0, no cube face) directly on the
// real device, bypassing SetRenderTargets.
void BindDisplaySurfaceDirect(RenderSurfaceBase* color, RenderSurfaceBase* depth);

// Presents the display's frame on the thread that owns the real device: binds
// the screen's back-buffer texture id to the colour surface (allocating the id
// at the first present), records the surface size in the screen manager, makes
// the pair the render target (contents don't care) and presents through the
// back end (DisplayPresentService.h); without a back end nothing is presented.
void PresentDisplaySurfaces(FenraDisplaySurfaceBase* display, RenderSurfaceBase* color, RenderSurfaceBase* depth);
