// The OpenGL ES device's render targets: surface creation from render-texture
// and depth formats, the active targets of the current context, discards,
// resolves and the surfaces' destruction across contexts.

#include <algorithm>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/opengles/FramebufferGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GraphicsCapsGLESDetection.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
// Graphics formats of the render-texture formats 0..27: linear, then sRGB (0: none).
constexpr uint8_t kRenderTextureFormats[kRenderTextureFormatCount][2] = {
    {8, 4},   {143, 0}, {48, 0}, {144, 0}, {53, 0}, {55, 0},  {54, 0}, {141, 0}, {56, 0}, {142, 0},
    {24, 0},  {52, 0},  {50, 0}, {46, 0},  {49, 0}, {45, 0},  {5, 0},  {44, 0},  {42, 0}, {41, 0},
    {66, 64}, {145, 0}, {60, 0}, {22, 0},  {32, 0}, {6, 2},   {83, 82}, {81, 80}};
// Graphics formats of the depth formats: none, 16-bit, 24-bit with stencil.
constexpr GfxFormat kDepthFormats[3] = {kGfxFormatNone, kGfxFormatD16UInt, kGfxFormatD24UIntS8UInt};

constexpr GLenum kGLBackLeft = 0x0402;
constexpr GLenum kGLBackRight = 0x0403;

}  // namespace

// Out-of-range formats give 0, the same value the table uses for "none". The sRGB column is used
// only where it has an entry: format 0 with srgb gives 4, while format 1 has no sRGB variant and
// gives 143 either way.
int GetRenderTextureGfxFormatGLES(int format, bool srgb)
{
    if (format < 0 || format >= kRenderTextureFormatCount)
        return 0;
    const uint8_t* formats = kRenderTextureFormats[format];
    return srgb && formats[1] != 0 ? formats[1] : formats[0];
}

namespace
{
// Looks the texture up by the surface's ID and folds three cases into null: no entry in the map,
// name 0 and kGLESNoName. Callers therefore need a single null check before using the name.
const TextureGLES* TextureOf(const RenderSurfaceBase& surface)
{
    const TextureGLES* texture =
        reinterpret_cast<const TextureGLES*>(TextureIdMap::QueryNativeTexture(surface.textureID));
    return texture != nullptr && texture->name != 0 && texture->name != kGLESNoName ? texture : nullptr;
}

// Compares by pointer against the colour slots in use and then the depth slot. A null surface
// would match an empty slot, so callers have to rule out null first, as DiscardContents does.
bool IsActive(const RenderTargetSetup& setup, const RenderSurfaceBase* surface)
{
    // The clamp keeps the loop inside the colour array whatever count the setup carries.
    for (int i = 0; i < std::clamp(setup.colorCount, 0, kMaxColorRenderTargets); ++i)
        if (setup.color[i] == surface)
            return true;
    return setup.depth == surface;
}
}  // namespace

// Surfaces ----------------------------------------------------------------------------

int GfxDeviceGLES::GetRenderSurfaceSize(bool) const
{
    return int(sizeof(RenderSurfaceGLES));
}

bool GfxDeviceGLES::CreateColorSurfaceImpl(RenderSurfaceBase* surface, int format)
{
    if (surface == nullptr || format < 0 || format >= kRenderTextureFormatCount)
    {
        ErrorString(FormatString("RenderTexture: unknown render texture format %d", format));
        return false;
    }
    const uint8_t* formats = kRenderTextureFormats[format];
    // An sRGB request on a format without an sRGB variant quietly falls back to the linear one.
    // Format 25 with the flag set becomes 2, without it 6.
    const bool srgb = (surface->flags & kSurfaceSRGB) != 0 && formats[1] != 0;
    CreateColorSurfaceGLES(*this, *AsGLES(surface), GfxFormat(srgb ? formats[1] : formats[0]));
    return true;
}

// Returns false only for a null surface or a format outside 0..2, the index range of
// kDepthFormats. Format 0 counts as success although nothing is allocated.
bool GfxDeviceGLES::CreateDepthSurfaceImpl(RenderSurfaceBase* surface, int depthFormat)
{
    if (surface == nullptr || depthFormat < 0 || depthFormat > 2)
    {
        ErrorString(FormatString("RenderTexture: unknown depth format %d", depthFormat));
        return false;
    }
    if (depthFormat == 0)
    {
        // No depth buffer: the surface stays a placeholder without storage.
        AsGLES(surface)->format = kGfxFormatNone;
        // This flag, together with the empty format, is what marks the surface as having no
        // storage, since CreateDepthSurfaceGLES is not called on this path.
        surface->flags |= kSurfaceNoStorage;
        return true;
    }
    CreateDepthSurfaceGLES(*this, *AsGLES(surface), kDepthFormats[depthFormat]);
    return true;
}

// Framebuffer objects are not shared between GL contexts, so each context's framebuffer has to
// hear about the surface. The GL objects go last, so the surface is still intact while the
// framebuffers drop their references to it.
void GfxDeviceGLES::DestroyRenderSurfaceImpl(RenderSurfaceBase* base)
{
    if (base == nullptr)
        return;
    RenderSurfaceGLES& surface = *AsGLES(base);
    ContextGLES* current = m_ContextMap->GetCurrent();
    // The current context is left out here because its framebuffer gets a different call below,
    // the one for a surface destroyed in its own context.
    m_ContextMap->ForEach([&](ContextGLES& context) {
        if (&context != current)
            context.framebuffer->OnSurfaceDestroyedElsewhere(surface);
    });
    if (current != nullptr)
        current->framebuffer->OnSurfaceDestroyed(surface);
    DestroyRenderSurfaceGLES(*this, surface);
}

// Keeps each surface in the list at most once. RemovePendingMipSurface relies on that, as it
// erases only the first match.
void GfxDeviceGLES::AddPendingMipSurface(RenderSurfaceGLES* surface)
{
    if (std::find(pendingMipSurfaces.begin(), pendingMipSurfaces.end(), surface) == pendingMipSurfaces.end())
        pendingMipSurfaces.push_back(surface);
}

// The list holds raw pointers that RegeneratePendingMips dereferences, so a surface must be taken
// out before its memory goes away. Removing one that isn't listed does nothing.
void GfxDeviceGLES::RemovePendingMipSurface(const RenderSurfaceGLES* surface)
{
    auto found = std::find(pendingMipSurfaces.begin(), pendingMipSurfaces.end(), surface);
    if (found != pendingMipSurfaces.end())
        pendingMipSurfaces.erase(found);
}

// Surfaces without a usable texture are skipped, yet the whole list is cleared, so they are not
// retried on a later call.
void GfxDeviceGLES::RegeneratePendingMips()
{
    for (RenderSurfaceGLES* surface : pendingMipSurfaces)
        if (const TextureGLES* texture = TextureOf(*surface))
            m_Api.GenerateMipmaps(texture->name, texture->target);
    pendingMipSurfaces.clear();
}

// Active targets ---------------------------------------------------------------------

void GfxDeviceGLES::SetRenderTargetsImpl(const RenderTargetSetup& setup)
{
    FramebufferGLES& framebuffer = GetContextState();
    const bool atOnce = (setup.flags & kRenderTargetForceRebind) != 0;
    // Setups with equal attachment keys return before the change is counted or passed on. The
    // force flag bypasses the comparison.
    if (!atOnce && AttachmentKeyGLES::Of(setup) == AttachmentKeyGLES::Of(framebuffer.GetActiveSetup()))
        return;
    ++GetFrameStats().renderTargetChanges;
    framebuffer.SetRenderTargets(setup);
    // Without the force flag the new targets stay pending until something calls ApplyPending, as
    // ResolveColorSurface does.
    if (atOnce)
        framebuffer.ApplyPending();
    if (GetGraphicsCaps().gles.srgbWriteFollowsRenderTarget)
    {
        // Ends up true only if there is at least one colour target, the first is not the back
        // buffer, and every one is non-null and lacks the sRGB flag. Two targets with one flagged
        // sRGB give false, as does a depth-only setup.
        bool linear = setup.colorCount > 0 && setup.color[0] != nullptr && !setup.color[0]->isBackBuffer;
        for (int i = 0; i < std::clamp(setup.colorCount, 0, kMaxColorRenderTargets); ++i)
            linear = linear && setup.color[i] != nullptr && !(setup.color[i]->flags & kSurfaceSRGB);
        SetLinearTarget(linear);
    }
}

RenderSurfaceHandle GfxDeviceGLES::GetActiveRenderColorSurface(int index) const
{
    const ContextGLES* context = m_ContextMap ? m_ContextMap->GetCurrent() : nullptr;
    // Without a current context, or with an index outside the array, the result is null, so the
    // query can be made before any context exists.
    return context && index >= 0 && index < kMaxColorRenderTargets ? context->framebuffer->GetActiveSetup().color[index]
                                                                    : nullptr;
}

RenderSurfaceHandle GfxDeviceGLES::GetActiveRenderDepthSurface() const
{
    const ContextGLES* context = m_ContextMap ? m_ContextMap->GetCurrent() : nullptr;
    return context ? context->framebuffer->GetActiveSetup().depth : nullptr;
}

int GfxDeviceGLES::GetActiveRenderTargetCount() const
{
    const ContextGLES* context = m_ContextMap ? m_ContextMap->GetCurrent() : nullptr;
    return context ? context->framebuffer->GetActiveSetup().colorCount : 0;
}

void GfxDeviceGLES::SetBackBufferColorDepthSurface(RenderSurfaceHandle color, RenderSurfaceHandle depth)
{
    GetContextState().SetBackBufferSurfaces(color, depth);
    GfxThreadableDevice::SetBackBufferColorDepthSurface(color, depth);
}

void GfxDeviceGLES::DiscardContents(RenderSurfaceHandle surface)
{
    if (surface == nullptr)
        return;
    const bool invalidates = GetGraphicsCaps().gles.hasInvalidateFramebuffer;
    // The store is dropped only for a surface that is bound now and on a device that can
    // invalidate framebuffers; otherwise the action is reset to store. The load action becomes
    // "don't care" in either case, so the old contents need not be loaded at the next bind.
    surface->storeAction =
        IsActive(GetContextState().GetActiveSetup(), surface) && invalidates ? kGfxStoreActionDontCare : kGfxStoreActionStore;
    surface->loadAction = kGfxLoadActionDontCare;
}

void GfxDeviceGLES::InvalidateDepthStencil(int)
{
    // Empty braces set every entry to false, so no colour attachment is invalidated, only depth
    // and stencil.
    const bool noColor[kMaxColorRenderTargets] = {};
    GetContextState().InvalidateAttachments(noColor, true);
}

void GfxDeviceGLES::SetBackBufferStereoEye(int eye)
{
    // Only stereo back buffers have a right buffer.
    if (!GetGraphicsCaps().gles.hasStereo)
        return;
    // Any non-zero eye selects the right buffer.
    const GLenum buffer = eye != 0 ? kGLBackRight : kGLBackLeft;
    m_Api.SetDrawBuffers(1, &buffer);
}

// Resolves ---------------------------------------------------------------------------

void GfxDeviceGLES::ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination)
{
    // Null handles pass this check on purpose of the later one, which reports them with its own
    // warning.
    if (source != nullptr && destination != nullptr && (!source->isColor || !destination->isColor))
    {
        WarningString("RenderTexture: Resolving non-color surfaces.");
        return;
    }
    const TextureGLES* texture = destination != nullptr ? TextureOf(*destination) : nullptr;
    const uint32_t renderbuffer = source != nullptr ? AsGLES(source)->renderbuffer : 0;
    // The colour resolve goes from a renderbuffer to a texture, so the source must own the former
    // and the destination the latter.
    if (texture == nullptr || renderbuffer == 0 || renderbuffer == kGLESNoName)
    {
        WarningString("RenderTexture: Resolving NULL buffers.");
        return;
    }
    // The barrier is based on the destination texture's last GPU write and has to precede the
    // resolve that writes to it again. Pending target changes are then flushed, so the resolve
    // does not run ahead of them.
    IssueBarrierIfNeeded(kBarrierFramebuffer, texture->lastGPUWrite);
    GetContextState().ApplyPending();
    ResolveColorInto(*AsGLES(destination), *AsGLES(source));
}

void GfxDeviceGLES::ResolveDepthIntoTexture(RenderSurfaceHandle, RenderSurfaceHandle destination)
{
    if (destination == nullptr || destination->isColor)
        return;
    // A destination without a usable texture skips only the barrier; ResolveDepthGLES is still
    // called. The source handle is ignored.
    if (const TextureGLES* texture = TextureOf(*destination))
        IssueBarrierIfNeeded(kBarrierFramebuffer, texture->lastGPUWrite);
    ResolveDepthGLES(*AsGLES(destination));
}
