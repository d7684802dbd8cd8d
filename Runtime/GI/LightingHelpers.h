#pragma once

// Small pieces the lighting module's render-loop callers share: an
// additional light's scissor rectangle from its screen rectangles.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/Rect.h"

class GfxDevice;

// The normalised rectangle in the viewport's pixels (offset by the viewport's
// corner when asked), rounded to whole pixels.
RectInt LightRectToPixels(const Rectf& rect, const RectInt& viewport, bool addViewportOffset);

// Sets the scissor rectangle when asked, else turns scissoring off.
void SetOrClearScissor(bool set, const RectInt& rect, GfxDevice& device);

// Mono: the rectangle of the device's current eye (or the first) as the
// scissor. Stereo: the union of both eyes' rectangles (either one alone when
// the other has no area), moved right by half the target in side-by-side mode.
void SetLightScissorRect(const Rectf (&rects)[2], bool currentEye, const RectInt& viewport, bool addViewportOffset,
                         int targetWidth, GfxDevice& device);
