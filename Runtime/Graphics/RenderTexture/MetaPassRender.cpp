/*
 * Draws a material through an installed callback into a temporary target and reads the pixels back
 * into the caller's image. SetMetaPassHooks supplies the callbacks; RenderMetaPassToImage borrows
 * the target, saves the device state, draws, reads back, restores the state and returns the target
 * to its pool. The optional post-process then works on the image's own memory, after the target
 * has been given back.
 */
#include "Runtime/Graphics/RenderTexture/MetaPassRender.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Image/ImageReference.h"
#include "Runtime/Graphics/RenderTexture/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"

namespace
{
// Main thread only.
MetaPassDrawFunction s_DrawMetaPass = nullptr;
MetaPassPostProcessFunction s_PostProcessMetaPass = nullptr;

// The render-texture formats of albedo (8-bit) and emission (half floats, past 1).
constexpr int kRenderTextureARGB32 = 0;
constexpr int kRenderTextureARGBHalf = 2;

// The render texture descriptor's colour spaces.
constexpr int kColorSpaceLinear = 1;
constexpr int kColorSpaceSRGB = 2;

// Device state the render changes, put back afterwards.
struct SavedDeviceState
{
    // Construction takes the snapshot, so it has to happen before the first change to this state.
    explicit SavedDeviceState(const GfxDevice& device)
        : sRGBWrite(device.GetSRGBWrite()),
          view(device.GetViewMatrix()),
          world(device.GetWorldMatrix()),
          projection(device.GetProjectionMatrix())
    {
    }
    void Restore(GfxDevice& device) const
    {
        device.SetSRGBWrite(sRGBWrite);
        // A new view resets the world matrix: it goes first.
        device.SetViewMatrix(view);
        device.SetWorldMatrix(world);
        device.SetProjectionMatrix(projection);
    }

    bool sRGBWrite;
    Matrix4x4f view;
    Matrix4x4f world;
    Matrix4x4f projection;
};
}

void SetMetaPassHooks(MetaPassDrawFunction draw, MetaPassPostProcessFunction postProcess)
{
    s_DrawMetaPass = draw;
    s_PostProcessMetaPass = postProcess;
}

bool RenderMetaPassToImage(int mode, const void* materialContext, int passFlags, ImageReference& image,
                           bool postProcess)
{
    const bool albedo = mode == 0;
    const float clearColor[4] = {0, 0, 0, albedo ? 0.0f : 1.0f};
    RenderBufferManager* pool = GetRenderBufferManager();
    RenderTexture* target = pool == nullptr || image.GetWidth() <= 0 || image.GetHeight() <= 0
                                ? nullptr
                                : pool->GetTempBufferWithParameters(image.GetWidth(), image.GetHeight(), 0,
                                                                    albedo ? kRenderTextureARGB32 : kRenderTextureARGBHalf,
                                                                    0, albedo ? kColorSpaceSRGB : kColorSpaceLinear, 1, 0);
    if (target == nullptr)
        return false;

    GfxDevice& device = GetGfxDevice();
    // A frame is opened only when none is running, and only that one is closed again, so a call
    // from within a frame leaves the frame open.
    const bool beginsFrame = !device.IsInsideFrame();
    if (beginsFrame)
        device.BeginFrame();
    const SavedDeviceState saved(device);
    device.SetSRGBWrite(albedo);
    RenderTexture::SetActive(target);
    device.Clear(kGfxClearAll, clearColor, 1.0f, 0);

    // The unit square fills the target.
    Matrix4x4f projection;
    projection.SetOrtho(0, 1, 0, 1, -1, 100);
    device.SetProjectionMatrix(projection);
    device.SetViewMatrix(Matrix4x4f::identity);
    device.SetWorldMatrix(Matrix4x4f::identity);
    if (s_DrawMetaPass != nullptr)
    {
        s_DrawMetaPass(mode, passFlags, materialContext);
        // Again as lines, so that triangles thinner than a pixel still leave their colour.
        const bool wireframe = device.GetWireframe();
        device.SetWireframe(true);
        s_DrawMetaPass(mode, passFlags, materialContext);
        device.SetWireframe(wireframe);
    }
    // Converted into the image's own texture format.
    const bool read = device.ReadbackImage(image, 0, 0, image.GetWidth(), image.GetHeight(), 0, 0);

    saved.Restore(device);
    // The pool may lend the target to someone else after this, so the pixels must already be in
    // the image.
    pool->ReleaseTempBuffer(target);
    if (beginsFrame)
        device.EndFrame();
    // Only a successful read is post-processed, as otherwise the image does not hold the rendered
    // pixels.
    if (postProcess && read && s_PostProcessMetaPass != nullptr)
        s_PostProcessMetaPass(image.GetImageData(), image.GetWidth(), image.GetHeight());
    // The target that was active before is not remembered, so a caller that had one must set it
    // again. The early return above leaves it alone.
    RenderTexture::SetActive(nullptr);
    return read;
}
