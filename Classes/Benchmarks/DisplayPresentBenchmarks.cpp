// A display's present of a 1334 x 750 frame through a half-size 4x
// multisampled target (resolve, copy to the system buffer, swap) on llvmpipe,
// beside the same three steps as raw framebuffer blits and a swap, with the
// discards of the buffers the present leaves behind that the display makes
// (goal: within 1.2x). Both sides wait for the GPU before they are timed.
#include <benchmark/benchmark.h>

#include "Classes/DisplaySurface.h"
#include "Classes/GLESContexts.h"
#include "Platform/EGL/EGLContexts.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Benchmarks/PairedBenchmark.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/opengles/DisplaySurfacesGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"

namespace
{
void BM_PresentThroughHalfSizeMultisampledTarget(benchmark::State& state)
{
    // The map is global, so it is torn down at the end only if it was set up here.
    const bool ownsMap = !TextureIdMap::IsInitialized();
    if (ownsMap)
        TextureIdMap::Initialize();
    GfxDeviceGLES* device = static_cast<GfxDeviceGLES*>(CreateGfxDeviceGLES(kGfxRendererOpenGLES3x));
    if (device == nullptr)
    {
        state.SkipWithError("no OpenGL ES device");
        return;
    }
    InitRenderingGLES(apiOpenGLES3);
    FenraDisplaySurfaceGLES surface = {};
    surface.api = apiOpenGLES3;
    surface.context = GetCurrentEAGLContext();
    surface.layer = egl::CreateLayer(nullptr);
    RenderingSurfaceParams params = {};
    params.msaaSampleCount = 4;
    // Half of 1334 x 750 in each direction, so the present has to resolve the samples and also
    // scale the picture up.
    params.renderW = 667;
    params.renderH = 375;
    RecreateSurface(&surface, 1334, 750, params);
    const GLESEntryPoints& gl = device->GetApi().gl;
    // Sizes are read back from the surface, so the raw blits cover what RecreateSurface really
    // allocated.
    const GLint w = GLint(surface.targetW), h = GLint(surface.targetH);
    const GLint sw = GLint(surface.systemW), sh = GLint(surface.systemH);
    // The scissor test clips blits as well, so a leftover rectangle would shrink the copied area.
    device->DisableScissor();
    const bool discardsAfterPresent = IsGLESExtensionSupported("GL_EXT_discard_framebuffer");
    const GLenum all[] = {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT};
    RunBenchmarkPairInRealTime(
        state, 1,
        [&] {
            PreparePresentGLES(&surface);
            PresentGLES(&surface);
            gl.glFinish();
        },
        [&] {
            // Target 1 binds for reading and 0 for drawing, as the blits below use them.
            GLESBindFramebuffer(1, surface.msaaFB);
            GLESBindFramebuffer(0, surface.targetFB);
            // Skipping the first entry leaves depth and stencil, which the colour resolve does not
            // need.
            gl.glInvalidateFramebuffer(GL_READ_FRAMEBUFFER, 2, all + 1);
            // OpenGL ES 3 resolves a multisampled source only between identical rectangles, so
            // scaling has to wait for the second blit.
            gl.glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            GLESBindFramebuffer(1, surface.targetFB);
            GLESBindFramebuffer(0, surface.systemFB);
            gl.glBlitFramebuffer(0, 0, w, h, 0, 0, sw, sh, GL_COLOR_BUFFER_BIT, GL_LINEAR);
            if (discardsAfterPresent)
            {
                // Done after both copies, when the multisampled and target buffers have been read
                // for the last time. The system buffer loses only depth and stencil, because its
                // colour is still the source of the blit to the window.
                GLESBindFramebuffer(1, surface.msaaFB);
                gl.glInvalidateFramebuffer(GL_READ_FRAMEBUFFER, 3, all);
                GLESBindFramebuffer(0, surface.targetFB);
                gl.glInvalidateFramebuffer(GL_FRAMEBUFFER, 3, all);
                GLESBindFramebuffer(0, surface.systemFB);
                gl.glInvalidateFramebuffer(GL_FRAMEBUFFER, 2, all + 1);
            }
            GLESBindFramebuffer(1, surface.systemFB);
            // Framebuffer 0 is the drawable that the swap shows.
            GLESBindFramebuffer(0, 0);
            gl.glBlitFramebuffer(0, 0, sw, sh, 0, 0, sw, sh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            egl::SwapDrawable(surface.context);
            gl.glFinish();
        });
    // The GL objects are deleted while the device still exists, and the layer goes after the
    // surface that was built on it.
    DestroySystemRenderingSurfaceGLES(&surface);
    DestroyRenderingSurfaceGLES(&surface);
    DestroySharedDepthbufferGLES(&surface);
    DestroyEngineRenderBuffersGLES(&surface);
    egl::DestroyLayer(surface.layer);
    FENRA_DELETE(device, kMemGfxDevice);
    if (ownsMap)
        TextureIdMap::Uninitialize();
}
FENRA_BENCHMARK_PAIR(BM_PresentThroughHalfSizeMultisampledTarget);
} // namespace
