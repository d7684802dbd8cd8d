#pragma once

// The bridge through which the platform layer's rendering surfaces reach the
// device: display surface descriptors, their settings, binding and the
// external present hooks.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

// The size and kind of a display surface being (re)made.
struct DisplaySurfaceSize
{
    int32_t width;
    int32_t height;
    bool isBackBuffer;
};

// The optional present-hook module; none is registered in this system, so 0 and nothing.
int ExternalPresentBegin();
void ExternalPresentEnd();

// Whether the active colour space is linear (the surface then takes an sRGB format).
bool UsesLinearColorSpace();
// Format 0 always; format 3 (wide colour) only when the device supports it.
bool IsDisplayFormatSupported(int format);

// Resets a display surface descriptor to a surface without storage of the
// device's own, deleting its texture through the real device. Null: none to
// reset (a new descriptor comes from the back end of the selected API).
RenderSurfaceBase* ResetDisplaySurface(RenderSurfaceBase* surface, bool isColor, const DisplaySurfaceSize& size);
// Deletes the surface's texture through the real device and frees the descriptor.
void DestroyDisplaySurface(RenderSurfaceBase* surface);
// Binds the surfaces as render target (mip 0, no cube face) directly on the
// real device, bypassing SetRenderTargets.
void BindDisplaySurfaceDirect(RenderSurfaceBase* color, RenderSurfaceBase* depth);
