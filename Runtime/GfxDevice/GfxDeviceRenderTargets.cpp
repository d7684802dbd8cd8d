// Render surface descriptors, the guarded SetRenderTargets and render passes
// expressed as subpasses of ordinary render targets.
#include <algorithm>
#include <climits>
#include <cstring>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/RenderSurfaceScaleManager.h"
#include "Runtime/GfxDevice/TextureDimension.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/PassApplyContext.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
// Surfaces with storage of their own that follow the dynamic scale.
bool IsScalable(const RenderSurfaceBase& surface)
{
    // The mask selects the flags that matter, and the comparison requires the scalable flag to be
    // the only one set among them. The no-scale flag counts for depth surfaces only; on a color
    // surface it is ignored.
    uint32_t relevant = kSurfaceNoStorage | kSurfaceScalable | (surface.isColor ? 0u : kSurfaceDepthNoScale);
    return (surface.flags & relevant) == kSurfaceScalable;
}

bool IsResolving(int storeAction)
{
    return storeAction == kGfxStoreActionResolve || storeAction == kGfxStoreActionStoreAndResolve;
}

// How an attachment is used across the pass.
struct AttachmentUsage
{
    // Stays at INT_MAX if no subpass writes the attachment, which compares as later than every
    // subpass.
    int firstUse = INT_MAX;
    int lastUse = 0;
    bool readAsInput = false;
};

int ResolveLoadAction(const RenderPassAttachment& attachment, const AttachmentUsage& usage, int subPass)
{
    // The clear belongs to the first subpass that writes the attachment, and later ones load what
    // was drawn. With a first use in subpass 1, subpass 1 clears and subpass 2 loads.
    if (attachment.loadAction == kGfxLoadActionClear)
        return usage.firstUse >= subPass ? kGfxLoadActionClear : kGfxLoadActionLoad;
    // The contents may be undefined only up to the first use. After that they are results of this
    // pass and have to be loaded.
    if (attachment.loadAction == kGfxLoadActionDontCare)
        return usage.firstUse >= subPass ? kGfxLoadActionDontCare : kGfxLoadActionLoad;
    return attachment.loadAction;
}

int ResolveStoreAction(const RenderPassAttachment& attachment, const AttachmentUsage& usage, int subPass)
{
    // Resolving happens only when the pass ends.
    if (IsResolving(attachment.storeAction))
        return kGfxStoreActionStore;
    if (attachment.storeAction == kGfxStoreActionDontCare)
        return usage.firstUse < subPass || usage.readAsInput ? kGfxStoreActionStore : kGfxStoreActionDontCare;
    return attachment.storeAction;
}

bool IsAttachmentIndex(int index, size_t attachmentCount)
{
    // The sign is tested before the cast, since a negative index would turn into a huge unsigned
    // value.
    return index >= 0 && static_cast<size_t>(index) < attachmentCount;
}

// A signed field of `bits` bits starting at `shift`.
int SignedBits(int32_t value, int shift, int bits)
{
    // Shifting as unsigned keeps the sign of the whole word out of the field. The mask needs a
    // width below 32.
    uint32_t field = (static_cast<uint32_t>(value) >> shift) & ((1u << bits) - 1u);
    // A set top bit means a negative value: in a 4-bit field, 0xF becomes 15 - 16 = -1, while 0x5
    // stays 5.
    if (field & (1u << (bits - 1)))
        return static_cast<int>(field) - (1 << bits);
    return static_cast<int>(field);
}
}

// Descriptors -----------------------------------------------------------------

RenderSurfaceBase* GfxDevice::AllocRenderSurface(bool isColor)
{
    // The device reports the size of its own surface type, which may extend the base. Taking the
    // larger of the two guarantees room for the base fields written below.
    size_t size = std::max(static_cast<size_t>(GetRenderSurfaceSize(isColor)), sizeof(RenderSurfaceBase));
    void* block = FENRA_MALLOC(kMemGfxDevice, size);
    // No constructor runs on this block, so zeroing it is what gives the fields, including those
    // of a derived type, a defined start.
    std::memset(block, 0, size);
    RenderSurfaceBase* surface = static_cast<RenderSurfaceBase*>(block);
    surface->samples = 1;
    surface->isColor = isColor ? 1 : 0;
    return surface;
}

void GfxDevice::DeallocRenderSurface(RenderSurfaceBase* surface)
{
    // Frees the memory only. Device resources must have been released before, as
    // DestroyRenderSurface does.
    if (surface != nullptr)
        FENRA_FREE(kMemGfxDevice, surface);
}

void GfxDevice::CopyRenderSurfaceDesc(RenderSurfaceBase* destination, const RenderSurfaceBase* source)
{
    if (destination == nullptr || source == nullptr || destination == source)
        return;
    // The size follows the source's kind and includes the device's own fields, so the destination
    // must have been allocated for the same kind.
    size_t size = std::max(static_cast<size_t>(GetRenderSurfaceSize(source->isColor != 0)), sizeof(RenderSurfaceBase));
    std::memcpy(static_cast<void*>(destination), source, size);
}

RenderSurfaceBase* GfxDevice::CreateRenderSurface(bool isColor, TextureID texture, int width, int height,
                                                  int samples, int depth, int dimension, int format, uint32_t flags)
{
    RenderSurfaceBase* surface = AllocRenderSurface(isColor);
    surface->textureID = texture;
    surface->width = width;
    surface->height = height;
    surface->depth = depth;
    surface->samples = samples;
    surface->flags = flags;
    surface->dimension = dimension;
    surface->isBackBuffer = 0;
    // The override applies only if the caller asks for it and the device supports it; otherwise
    // the field keeps the zero from the allocation.
    if ((flags & kSurfaceFormatOverride) != 0 && GetGraphicsCaps().hasSurfaceFormatOverride)
        surface->formatOverride = kSurfaceOverrideFormat;
    // The fields are filled in first because the device's create function receives only the
    // surface and the format.
    bool created = isColor ? CreateColorSurfaceImpl(surface, format) : CreateDepthSurfaceImpl(surface, format);
    // A failure does not return null. The caller gets a surface marked as having no storage, and
    // the same flag keeps it from being registered for scaling below.
    if (!created)
        surface->flags |= kSurfaceNoStorage;
    if (IsScalable(*surface))
        GetRenderSurfaceScaleManager().RegisterScalableSurface(surface);
    return surface;
}

RenderSurfaceHandle GfxDevice::CreateRenderColorSurface(TextureID texture, int width, int height, int samples,
                                                        int depth, int dimension, int format, uint32_t flags)
{
    return CreateRenderSurface(true, texture, width, height, samples, depth, dimension, format, flags);
}

RenderSurfaceHandle GfxDevice::CreateRenderDepthSurface(TextureID texture, int width, int height, int samples,
                                                        int depth, int dimension, int depthFormat, uint32_t flags)
{
    return CreateRenderSurface(false, texture, width, height, samples, depth, dimension, depthFormat, flags);
}

RenderSurfaceBase* GfxDevice::AliasRenderSurface(TextureID texture, const RenderSurfaceBase* source)
{
    if (source == nullptr)
        return nullptr;
    RenderSurfaceBase* surface = AllocRenderSurface(source->isColor != 0);
    // This copies every field, the source's texture ID included, so the new ID can be set only
    // afterwards.
    CopyRenderSurfaceDesc(surface, source);
    TextureID previous = surface->textureID;
    surface->textureID = texture;
    // The device is told the old ID as well, so that it can move its own records from the source's
    // texture to the new one.
    RenderSurfaceChangedTexture(surface, previous);
    // The alias is a descriptor of its own with copied flags, so it needs its own registration,
    // which DestroyRenderSurface later removes.
    if (IsScalable(*surface))
        GetRenderSurfaceScaleManager().RegisterScalableSurface(surface);
    return surface;
}

void GfxDevice::DestroyRenderSurface(RenderSurfaceHandle& surface)
{
    // Back buffer surfaces are left alone, and the caller's handle then keeps its value.
    if (surface == nullptr || surface->isBackBuffer)
        return;
    // No pending geometry job may still use the surface.
    ReleaseGeometryJobFencesNow();
    // The scale manager was given this pointer, so it has to drop it before the memory is freed.
    if (IsScalable(*surface))
        GetRenderSurfaceScaleManager().UnregisterScalableSurface(surface, false);
    DestroyRenderSurfaceImpl(surface);
    DeallocRenderSurface(surface);
    // Only the handle passed in is cleared; other copies of it now point to freed memory.
    surface = nullptr;
}

// Active targets ---------------------------------------------------------------

RenderSurfaceHandle GfxDevice::GetActiveRenderSurfaces(RenderSurfaceHandle (&colors)[kMaxColorRenderTargets]) const
{
    // Entries past the active count are not written, so a caller that reads the whole array must
    // initialize it first.
    int count = std::min(GetActiveRenderTargetCount(), kMaxColorRenderTargets);
    for (int i = 0; i < count; ++i)
        colors[i] = GetActiveRenderColorSurface(i);
    return GetActiveRenderDepthSurface();
}

int GfxDevice::GetActiveRenderTargetWidth() const
{
    // The size comes from color target 0 alone. With no such target the result is 0, even if a
    // depth surface is bound.
    RenderSurfaceHandle color = GetActiveRenderColorSurface(0);
    return color != nullptr ? color->width : 0;
}

int GfxDevice::GetActiveRenderTargetHeight() const
{
    RenderSurfaceHandle color = GetActiveRenderColorSurface(0);
    return color != nullptr ? color->height : 0;
}

bool GfxDevice::IsActiveRenderTargetBackBuffer() const
{
    RenderSurfaceHandle color = GetActiveRenderColorSurface(0);
    return color != nullptr && color->isBackBuffer != 0;
}

void GfxDevice::SetBackBufferColorDepthSurface(RenderSurfaceHandle color, RenderSurfaceHandle depth)
{
    if (color != nullptr && m_BackBufferColor != nullptr)
    {
        // The contents are copied into the device's own descriptor, so pointers to that descriptor
        // stay valid while what it describes changes.
        CopyRenderSurfaceDesc(m_BackBufferColor, color);
        // The copy has overwritten this mark with the source's value. It is set again because
        // DestroyRenderSurface and FlipRectToSurface depend on it.
        m_BackBufferColor->isBackBuffer = 1;
    }
    if (depth != nullptr && m_BackBufferDepth != nullptr)
    {
        CopyRenderSurfaceDesc(m_BackBufferDepth, depth);
        m_BackBufferDepth->isBackBuffer = 1;
    }
}

bool GfxDevice::SupportsCapsCount(int width, int height) const
{
    int limit = GetGraphicsCaps().maxRenderTextureSize;
    return limit >= width && limit >= height;
}

bool GfxDevice::ViewportCoversActiveTarget() const
{
    // No external device interface claims the decision in this system.
    RectInt viewport = GetViewport();
    int mip = m_State.flags.activeMipLevel;
    // The surface stores the size of mip 0, so it is shifted down to the active level: width 1024
    // at mip 3 gives 128. The lower bound of 1 covers small targets, where 4 >> 3 would give 0.
    int width = std::max(GetActiveRenderTargetWidth() >> mip, 1);
    int height = std::max(GetActiveRenderTargetHeight() >> mip, 1);
    return viewport.x == 0 && viewport.y == 0 && viewport.width == width && viewport.height == height;
}

void GfxDevice::SetRenderTargets(const RenderTargetSetup& setup)
{
    // All checks come before the first write to the state, so a rejected setup leaves the previous
    // targets and flags in place.
    if (setup.colorCount < 0 || setup.colorCount > kMaxColorRenderTargets)
    {
        ErrorString(FormatString("SetRenderTargets: Cannot set %d color render targets (at most %d)", setup.colorCount,
                           kMaxColorRenderTargets));
        return;
    }
    for (int i = 0; i < setup.colorCount; ++i)
    {
        // Each of the first colorCount entries must be a color surface, and null is refused too.
        // The depth surface, in contrast, may be null.
        if (setup.color[i] == nullptr || !setup.color[i]->isColor)
        {
            ErrorString("SetRenderTargets: Cannot set a depth surface as a color render target");
            return;
        }
    }
    if (setup.depth != nullptr && setup.depth->isColor)
    {
        ErrorString("SetRenderTargets: Cannot set a color surface as a depth render target");
        return;
    }
    // The active face, mip and slice are kept for later queries; ViewportCoversActiveTarget reads
    // the mip level from here.
    m_State.flags.activeCubemapFace = setup.cubemapFace;
    m_State.flags.activeMipLevel = setup.mipLevel;
    m_State.flags.activeDepthSlice = setup.depthSlice;
    m_State.flags.stateDirty = 1;
    SetRenderTargetsImpl(setup);
}

void FlipRectToSurface(const RenderSurfaceBase* surface, RectInt& rect)
{
    // Only the back buffer, and surfaces flagged as flipped like it, need the change. Other
    // rectangles pass through untouched, without clamping.
    if (surface == nullptr || (!surface->isBackBuffer && (surface->flags & kSurfaceFlippedLikeBackBuffer) == 0))
        return;
    // Both edges are mirrored against the surface height. At height 100, y 10 with height 30 gives
    // the edges 60 and 90, so the result is y 60 with height 30.
    int p = surface->height - rect.y - rect.height;
    int q = surface->height - rect.y;
    // Taking the smaller edge also handles a negative height, and the part below zero is cut off.
    // At height 100, y 80 with height 40 gives the edges -20 and 20, which becomes y 0 with height
    // 20.
    int y = std::max(std::min(p, q), 0);
    rect.height = std::max(std::max(p, q) - y, 0);
    rect.y = y;
}

// Render passes ----------------------------------------------------------------

bool GfxDevice::CheckRenderPass(const RenderPassSetup& setup) const
{
    // BeginRenderPassImpl and NextSubPassImpl index attachments without further tests, so each
    // index they use has to be proven valid here.
    const size_t attachmentCount = setup.attachments.size();
    if (attachmentCount == 0)
    {
        ErrorString("BeginRenderPass: No attachments specified");
        return false;
    }
    if (setup.subPasses.size() == 0)
    {
        ErrorString("BeginRenderPass: No subpasses specified");
        return false;
    }
    const RenderSurfaceBase* reference = nullptr;
    for (size_t i = 0; i < attachmentCount; ++i)
    {
        const RenderSurfaceBase* surface = setup.attachments[i].surface;
        if (surface == nullptr)
        {
            ErrorString("BeginRenderPass: Attachment surface == NULL");
            return false;
        }
        // The reference is the first attachment with a real size. As long as the current one has a
        // zero dimension, the next attachment takes its place without being compared.
        if (reference == nullptr || reference->width == 0 || reference->height == 0)
        {
            reference = surface;
            continue;
        }
        // An attachment without a size cannot be compared, so it is skipped, and its sample count
        // is not checked either.
        if (surface->width == 0 || surface->height == 0)
            continue;
        if (surface->width != reference->width || surface->height != reference->height)
        {
            ErrorString(FormatString("BeginRenderPass: Attachment resolutions must match: (%dx%d) vs (%dx%d) in attachment %d",
                               reference->width, reference->height, surface->width, surface->height,
                               static_cast<int>(i)));
            return false;
        }
        if (surface->samples != reference->samples)
        {
            ErrorString("BeginRenderPass: Attachment AA sample counts must match");
            return false;
        }
    }
    // An index of -1 means the pass has no depth attachment.
    if (setup.depthIndex != -1)
    {
        if (!IsAttachmentIndex(setup.depthIndex, attachmentCount))
        {
            ErrorString(FormatString("BeginRenderPass: Depth attachment index %d is outside the %d attachments",
                               setup.depthIndex, static_cast<int>(attachmentCount)));
            return false;
        }
        if (setup.attachments[setup.depthIndex].surface->isColor)
        {
            ErrorString("BeginRenderPass: Cannot use color surface as depth attachment");
            return false;
        }
    }
    for (const SubPass& subPass : setup.subPasses)
    {
        // The colors of a subpass fill fixed arrays in RenderTargetSetup, and its inputs use a
        // list of names, so both counts are limited before they serve as indices.
        if (subPass.colors.size() > kMaxColorRenderTargets || subPass.inputs.size() > kMaxColorRenderTargets)
        {
            ErrorString(FormatString("BeginRenderPass: A subpass may use at most %d colors and %d inputs",
                               kMaxColorRenderTargets, kMaxColorRenderTargets));
            return false;
        }
        for (int32_t index : subPass.inputs)
        {
            if (!IsAttachmentIndex(index, attachmentCount))
            {
                ErrorString(FormatString("BeginRenderPass: Input attachment index %d is outside the %d attachments", index,
                                   static_cast<int>(attachmentCount)));
                return false;
            }
        }
        for (int32_t index : subPass.colors)
        {
            if (!IsAttachmentIndex(index, attachmentCount))
            {
                ErrorString(FormatString("BeginRenderPass: Color attachment index %d is outside the %d attachments", index,
                                   static_cast<int>(attachmentCount)));
                return false;
            }
            // The index was checked just above, and the surface was found to be non-null in the
            // first loop, so this access is valid.
            if (!setup.attachments[index].surface->isColor)
            {
                ErrorString("BeginRenderPass: Cannot use depth surface as color attachment");
                return false;
            }
        }
    }
    return true;
}

void GfxDevice::BeginRenderPass(const RenderPassSetup& setup)
{
    // A rejected pass stores nothing and leaves the current subpass index as it was.
    if (!CheckRenderPass(setup))
        return;
    // The setup may refer to the device's own arrays; copying one onto itself is then skipped.
    if (&setup.subPasses != &m_PassSubPasses)
        m_PassSubPasses = setup.subPasses;
    if (&setup.attachments != &m_PassAttachments)
        m_PassAttachments = setup.attachments;
    m_PassDepthIndex = setup.depthIndex;
    // Set before the device call, because NextSubPassImpl reads it to find the first subpass.
    m_CurrentSubPass = 0;
    BeginRenderPassImpl(setup);
}

void GfxDevice::NextSubPass()
{
    // The value -1 marks that no pass is open.
    if (m_CurrentSubPass == -1)
    {
        ErrorString("NextSubPass: Not inside a renderpass");
        return;
    }
    // With three subpasses the valid indices are 0 to 2, so a call made at 2 is refused and the
    // pass stays at its last subpass.
    if (static_cast<size_t>(m_CurrentSubPass) + 1 >= m_PassSubPasses.size())
    {
        ErrorString("NextSubPass: Already at the last subpass");
        return;
    }
    ++m_CurrentSubPass;
    // Runs after the increment, since it sets up whichever subpass the index names.
    NextSubPassImpl();
}

void GfxDevice::EndRenderPass()
{
    if (m_CurrentSubPass == -1)
    {
        ErrorString("EndRenderPass: Not inside a renderpass");
        return;
    }
    EndRenderPassImpl();
    // Reset only after the device has finished, so the pass still counts as open while attachments
    // are being resolved.
    m_CurrentSubPass = -1;
}

void GfxDevice::BeginRenderPassImpl(const RenderPassSetup& setup)
{
    const size_t attachmentCount = setup.attachments.size();
    const int subPassCount = static_cast<int>(setup.subPasses.size());
    dynamic_array<AttachmentUsage> usage(attachmentCount, AttachmentUsage(), kMemTempAlloc);
    // Depth is set for the pass as a whole, not for each subpass, so it counts as in use from the
    // first subpass on. A depth clear therefore happens in subpass 0, and later subpasses load.
    if (setup.depthIndex != -1)
    {
        usage[setup.depthIndex].firstUse = 0;
        usage[setup.depthIndex].lastUse = subPassCount - 1;
    }
    // The usage of the whole pass is gathered before any action is chosen, because the right
    // action in one subpass depends on what the others do.
    for (int s = 0; s < subPassCount; ++s)
    {
        // Reading as an input does not count as a first use; only color writes and the depth
        // attachment move that value.
        for (int32_t index : setup.subPasses[s].inputs)
            usage[index].readAsInput = true;
        for (int32_t index : setup.subPasses[s].colors)
        {
            usage[index].firstUse = std::min(usage[index].firstUse, s);
            usage[index].lastUse = std::max(usage[index].lastUse, s);
        }
    }

    // Emptying the list first keeps actions from an earlier pass out of this one.
    m_SubPassActions.clear();
    m_SubPassActions.resize_fill(static_cast<size_t>(subPassCount));
    for (int s = 0; s < subPassCount; ++s)
    {
        const SubPass& subPass = setup.subPasses[s];
        SubPassActions& actions = m_SubPassActions[s];
        actions.colorLoad.resize_fill(subPass.colors.size());
        actions.colorStore.resize_fill(subPass.colors.size());
        for (size_t j = 0; j < subPass.colors.size(); ++j)
        {
            int index = subPass.colors[j];
            // Actions are stored by position in the subpass's color list, not by attachment index,
            // and NextSubPassImpl reads them the same way.
            actions.colorLoad[j] = ResolveLoadAction(setup.attachments[index], usage[index], s);
            actions.colorStore[j] = ResolveStoreAction(setup.attachments[index], usage[index], s);
        }
        if (setup.depthIndex != -1)
        {
            const RenderPassAttachment& depth = setup.attachments[setup.depthIndex];
            actions.depthLoad = ResolveLoadAction(depth, usage[setup.depthIndex], s);
            actions.depthStore = ResolveStoreAction(depth, usage[setup.depthIndex], s);
        }
    }
    // The first subpass is entered by the same path as later ones. It works from the member copies
    // and the index set in BeginRenderPass, not from the setup passed in here.
    NextSubPassImpl();
}

void GfxDevice::NextSubPassImpl()
{
    const int s = m_CurrentSubPass;
    const SubPass& subPass = m_PassSubPasses[s];
    const SubPassActions& actions = m_SubPassActions[s];

    RenderTargetSetup setup = {};
    setup.colorCount = static_cast<int32_t>(subPass.colors.size());
    // Marks the change of targets as part of a render pass, so the device can tell it from an
    // ordinary one.
    setup.flags = kRenderTargetSubPass;
    uint32_t clearFlags = 0;
    float clearColor[4] = {0, 0, 0, 0};
    float clearDepth = 0;
    uint32_t clearStencil = 0;
    for (size_t j = 0; j < subPass.colors.size(); ++j)
    {
        const RenderPassAttachment& attachment = m_PassAttachments[subPass.colors[j]];
        setup.color[j] = attachment.surface;
        setup.colorLoadAction[j] = static_cast<uint8_t>(actions.colorLoad[j]);
        setup.colorStoreAction[j] = static_cast<uint8_t>(actions.colorStore[j]);
        if (actions.colorLoad[j] == kGfxLoadActionClear)
        {
            std::memcpy(clearColor, attachment.clearValue, sizeof(clearColor));
            clearFlags |= kGfxClearColor;
        }
        // A setup has one face, mip and slice for all its targets, so the first color attachment
        // decides them. Without colors they stay 0.
        if (j == 0)
        {
            // The target packs the slice in bits 0 to 19, the mip in bits 20 to 27 and the face in
            // bits 28 to 31. Face and slice are signed: 0xF02FFFFF reads as face -1, mip 2 and
            // slice -1.
            setup.cubemapFace = SignedBits(attachment.target, 28, 4);
            setup.mipLevel = (attachment.target >> 20) & 0xFF;
            setup.depthSlice = SignedBits(attachment.target, 0, 20);
        }
    }
    if (m_PassDepthIndex != -1)
    {
        const RenderPassAttachment& depth = m_PassAttachments[m_PassDepthIndex];
        setup.depth = depth.surface;
        setup.depthLoadAction = static_cast<uint8_t>(actions.depthLoad);
        setup.depthStoreAction = static_cast<uint8_t>(actions.depthStore);
        if (actions.depthLoad == kGfxLoadActionClear)
        {
            clearDepth = depth.clearValue[0];
            int32_t stencil;
            // The second clear value holds the bits of an integer, not a float number, so they are
            // copied unchanged. A numeric conversion would give a different stencil value.
            std::memcpy(&stencil, &depth.clearValue[1], sizeof(stencil));
            clearStencil = static_cast<uint32_t>(stencil);
            clearFlags |= kGfxClearDepth | kGfxClearStencil;
        }
        if (subPass.depthFlag)
            setup.flags |= kRenderTargetSubPassDepth;
    }
    SetRenderTargets(setup);
    // Clearing comes after the switch because it acts on the targets that are now bound. It is
    // skipped if no attachment of this subpass starts with a clear.
    if (clearFlags != 0)
        Clear(clearFlags, clearColor, clearDepth, clearStencil);
    for (size_t k = 0; gGlobalPassApplyContext != nullptr && k < subPass.inputs.size() && k < kMaxColorRenderTargets;
         ++k)
    {
        const RenderSurfaceBase* input = m_PassAttachments[subPass.inputs[k]].surface;
        // The name is chosen by position in the input list: the first input goes to name 0,
        // whatever its attachment index. This happens after the target switch, and only if there
        // is a global apply context.
        gGlobalPassApplyContext->properties.SetTexture(m_FramebufferInputNames[k], input->textureID, kTexDim2D, 0);
    }
}

void GfxDevice::EndRenderPassImpl()
{
    for (const RenderPassAttachment& attachment : m_PassAttachments)
    {
        // During the subpasses these attachments were stored without resolving, so their samples
        // are still there to be resolved here.
        if (!IsResolving(attachment.storeAction))
            continue;
        RenderSurfaceBase* surface = attachment.surface;
        // Each problem is reported and the loop goes on, so one bad attachment does not stop the
        // others from being resolved.
        if (surface == nullptr || surface->resolveSurface == nullptr)
            ErrorString("Error: Attempting to resolve render surface with no resolve target specified.");
        else if (surface->samples > 1 && surface->isColor)
            ResolveColorSurface(surface, surface->resolveSurface);
        else if (surface->samples > 1)
            ResolveDepthIntoTexture(surface, surface->resolveSurface);
        else
            ErrorString("Error: Attempting to resolve a render surface that isn't antialiased.");
    }
}
