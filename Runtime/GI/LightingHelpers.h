#pragma once

// Small pieces the lighting module's render-loop callers share: an
// additional light's scissor rectangle from its screen rectangles, the
// occlusion-culling data's scene lookups, the per-scene manager getter and
// the call-through to the optional module.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/Rect.h"

class GfxDevice;
class Object;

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

// One scene's share of baked occlusion-culling data.
struct OcclusionSceneRecord
{
    int32_t rendererStart = 0;
    int32_t rendererCount = 0;
    int32_t portalStart = 0;
    int32_t portalCount = 0;
    uint8_t sceneGUID[16] = {};
};

// The scene records of baked occlusion-culling data. This system bakes none,
// so the records come only from data that lists them.
struct OcclusionCullingData
{
    dynamic_array<OcclusionSceneRecord> scenes;
};

// The record of the scene with that identifier, or null.
const OcclusionSceneRecord* FindOcclusionScene(const OcclusionCullingData& data, const uint8_t (&sceneGUID)[16]);

// The renderers of every scene in the data.
int32_t GetOcclusionRendererCount(const OcclusionCullingData& data);

// The scene's occlusion-culling settings manager (slot 24), or null.
Object* GetOcclusionCullingSettings();

// The optional module's answer to a change of the realtime GI output, or null without that module.
void* CallOptionalModuleObject();

// 1 for any non-zero value, else 0.
inline int ToBool(int value)
{
    return value != 0 ? 1 : 0;
}
