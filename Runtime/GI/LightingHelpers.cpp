/*
 * Turns a light's normalised screen rectangles into scissor rectangles on the device, and answers
 * small queries about occlusion data, a scene manager and the optional module. A light's rectangle
 * is scaled by LightRectToPixels and, in single-pass stereo, merged with the other eye's before
 * the device gets it. The functions keep no state of their own between calls.
 */
#include "Runtime/GI/LightingHelpers.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Camera/Camera.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/ManagerSlots.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Objects/Modules/IOptionalModule.h"

RectInt LightRectToPixels(const Rectf& rect, const RectInt& viewport, bool addViewportOffset)
{
    // For a viewport of 800 by 600 at (100, 50), the rectangle (0.25, 0.5, 0.5, 0.5) becomes (200,
    // 300, 400, 300), and (300, 350, 400, 300) with the offset.
    Rectf pixels(rect.x * float(viewport.width), rect.y * float(viewport.height), rect.width * float(viewport.width),
                 rect.height * float(viewport.height));
    if (addViewportOffset)
    {
        pixels.x += float(viewport.x);
        pixels.y += float(viewport.y);
    }
    return RectfToRectInt(pixels);
}

void SetOrClearScissor(bool set, const RectInt& rect, GfxDevice& device)
{
    if (set)
        device.SetScissorRect(rect);
    else
        device.DisableScissor();
}

namespace
{
bool HasArea(const RectInt& rect)
{
    return rect.width > 0 && rect.height > 0;
}
}  // namespace

void SetLightScissorRect(const Rectf (&rects)[2], bool currentEye, const RectInt& viewport, bool addViewportOffset,
                         int targetWidth, GfxDevice& device)
{
    const int stereoMode = device.GetSinglePassStereo();
    if (stereoMode == 0)
    {
        // The eye mask of the second eye alone (bit 1) makes it the current eye.
        const int eye = currentEye && device.GetStereoActiveEyes() == 2 ? 1 : 0;
        device.SetScissorRect(LightRectToPixels(rects[eye], viewport, addViewportOffset));
        return;
    }
    const RectInt first = LightRectToPixels(rects[0], viewport, addViewportOffset);
    const RectInt second = LightRectToPixels(rects[1], viewport, addViewportOffset);
    RectInt both = first;
    // A rectangle without area must not join the union, or its corner would stretch the result. If
    // neither has area, the second is used as it is.
    if (!HasArea(first))
        both = second;
    else if (HasArea(second))
    {
        // Sizes are turned into edges for the union: (0, 0, 10, 10) and (20, 5, 10, 10) give (0,
        // 0, 30, 15).
        const int left = std::min(first.x, second.x), bottom = std::min(first.y, second.y);
        const int right = std::max(first.x + first.width, second.x + second.width);
        const int top = std::max(first.y + first.height, second.y + second.height);
        both = RectInt{left, bottom, right - left, top - bottom};
    }
    if (stereoMode == 1)
        both.x += std::max(targetWidth, 1) / 2;
    device.SetScissorRect(both);
}

const OcclusionSceneRecord* FindOcclusionScene(const OcclusionCullingData& data, const uint8_t (&sceneGUID)[16])
{
    // The result points into data.scenes, so it holds only while that array is unchanged. The
    // first record with all 16 bytes equal wins.
    for (const OcclusionSceneRecord& scene : data.scenes)
        if (std::memcmp(scene.sceneGUID, sceneGUID, sizeof(sceneGUID)) == 0)
            return &scene;
    return nullptr;
}

int32_t GetOcclusionRendererCount(const OcclusionCullingData& data)
{
    int32_t count = 0;
    for (const OcclusionSceneRecord& scene : data.scenes)
        count += scene.rendererCount;
    return count;
}

Object* GetOcclusionCullingSettings()
{
    return GetGameManagerAt(kOcclusionCullingSettingsSlot);
}

void* CallOptionalModuleObject()
{
    IOptionalModule* module = GetIOptionalModule();
    return module != nullptr ? module->OnRealtimeGIOutputChanged() : nullptr;
}
