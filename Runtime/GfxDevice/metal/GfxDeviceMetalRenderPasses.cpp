/*
 * Keeps the current target set and turns it into Metal render passes. Setting targets only records
 * them along with their clear values; the encoder is opened later by StartRenderPass, on the first
 * need or on a clear, which builds the attachments from that record. Metal allows one open encoder
 * per command buffer, so mipmap generation and depth copies end the render encoder first.
 * m_PassOpen tells whether a new pass must be started, and it is separate from the encoder
 * pointer, so code that ends the encoder directly has to clear it too. The remaining code manages
 * the surfaces' textures and draws a quad for clears inside an open pass.
 */
#include <algorithm>
#include <cstring>

#include "Platform/MetalKit/MTLCommandEncoders.h"
#include "Platform/MetalKit/MTLCommandQueue.h"
#include "Platform/MetalKit/MTLDevice.h"
#include "Platform/MetalKit/MTLTexture.h"
#include "Runtime/GfxDevice/GfxRenderStateDesc.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/MeshTopology.h"
#include "Runtime/GfxDevice/TextureDimension.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"

namespace
{
// Load action bytes of a target setup: 0 load, 1 clear, 2 contents not needed.
int ColorLoadAction(uint8_t setupByte)
{
    // Any other value loads, so an unknown byte preserves the contents instead of losing them.
    switch (setupByte)
    {
    case 2: return MTLLoadActionDontCare;
    case 1: return MTLLoadActionClear;
    default: return MTLLoadActionLoad;
    }
}

// Store action byte 3: the contents are not needed after the pass.
constexpr uint8_t kStoreNotNeeded = 3;

// Sign-extends the bits [low, low + count) of a packed attachment word.
int32_t PackedField(int32_t word, int low, int count)
{
    // Flipping the sign bit and then subtracting it extends the sign without a branch. For 4 bits,
    // 15 gives (15 ^ 8) - 8 = -1 and 5 gives 13 - 8 = 5. The count must stay below 32 for the
    // shift to be defined.
    const uint32_t bits = (static_cast<uint32_t>(word) >> low) & ((1u << count) - 1u);
    const uint32_t sign = 1u << (count - 1);
    return static_cast<int32_t>((bits ^ sign) - sign);
}

// The level and slice of an attachment (mip level, cube face, depth slice) on its surface.
void SetLevelAndSlice(MTLRenderPassAttachmentDescriptor& attachment, const RenderSurfaceBase& surface,
                      const MTLTexture* texture, int mipLevel, int face, int depthSlice)
{
    // A missing texture counts as one level, so the level becomes 0. With 5 levels, a request for
    // level 7 ends at 4 and a request for -1 at 0.
    const int levels = texture != nullptr ? static_cast<int>(texture->mipmapLevelCount()) : 1;
    attachment.level = static_cast<uint32_t>(std::clamp(mipLevel, 0, std::max(levels - 1, 0)));
    attachment.slice = 0;
    attachment.depthPlane = 0;
    // Only the field that fits the dimension is set: a 3D texture is addressed by depth plane,
    // while arrays and cubes use the slice. For other dimensions the face and depth slice are
    // ignored.
    switch (surface.dimension)
    {
    case kTexDim3D: attachment.depthPlane = static_cast<uint32_t>(std::max(depthSlice, 0)); break;
    case kTexDim2DArray: attachment.slice = static_cast<uint32_t>(std::max(depthSlice, 0)); break;
    case kTexDimCube: attachment.slice = static_cast<uint32_t>(std::clamp(face, 0, 5)); break;
    default: break;
    }
    // A resolve lands on the same level and slice that is rendered.
    attachment.resolveLevel = attachment.level;
    attachment.resolveSlice = attachment.slice;
    attachment.resolveDepthPlane = attachment.depthPlane;
}

// Load and store actions are not part of the comparison, so setups that differ only in them count
// as the same. All colour slots are compared, including those past the colour count.
bool SameTargets(const RenderTargetSetup& a, const RenderTargetSetup& b)
{
    return std::equal(std::begin(a.color), std::end(a.color), std::begin(b.color)) && a.depth == b.depth &&
           a.colorCount == b.colorCount && a.mipLevel == b.mipLevel && a.cubemapFace == b.cubemapFace &&
           a.depthSlice == b.depthSlice;
}
}

// Encoders --------------------------------------------------------------------

void GfxDeviceMetal::BeginRenderEncoder(const MTLRenderPassDescriptor& descriptor)
{
    EnsureCommandBuffer();
    if (m_CommandState.commandBuffer == nullptr)
        return;
    // The null test matters: without it a pass with no colour texture would match an empty
    // m_Drawable.
    m_CommandState.drawingToBackBuffer =
        descriptor.colorAttachments[0].texture != nullptr && descriptor.colorAttachments[0].texture == m_Drawable;
    m_CommandState.passDescriptor = descriptor;
    m_CommandState.renderEncoder = m_CommandState.commandBuffer->renderCommandEncoderWithDescriptor(descriptor);
    // A new Metal encoder starts with nothing bound, so the textures recorded so far have to be
    // bound again.
    if (m_CommandState.renderEncoder != nullptr)
        m_TextureBindings.RebindAll(*m_CommandState.renderEncoder);
}

void GfxDeviceMetal::AcquirePendingDrawable(RenderSurfaceMetal& surface)
{
    if (!surface.displaySurface)
        return;
    // The drawable is taken only when a pass really needs it. On a surface with a secondary
    // texture it becomes the resolve target; otherwise it is rendered directly. The flag is then
    // cleared, so later passes skip this step until it is set again.
    if (std::shared_ptr<MTLTexture> drawable = AcquireDrawable())
        StoreSurfaceTexture(surface.secondaryTexture != nullptr ? surface.secondaryTexture : surface.texture,
                            drawable.get());
    surface.displaySurface = 0;
}

const MTLRenderPassDescriptor& GfxDeviceMetal::CopyRenderPassDescriptorForPlugin()
{
    // The caller gets a copy, so the live descriptor stays out of its reach. The reference stays
    // valid, but the next call overwrites what it refers to.
    m_PluginPassCopy = m_CommandState.passDescriptor;
    return m_PluginPassCopy;
}

void GfxDeviceMetal::EndRenderEncoder()
{
    // Store actions are decided when the pass begins (no deferred store actions on this device).
    if (m_CommandState.renderEncoder == nullptr)
        return;
    // Metal requires endEncoding before the encoder is released and before another one is opened
    // on the same command buffer. Resetting the descriptor drops its references to the attachment
    // textures.
    m_CommandState.renderEncoder->endEncoding();
    m_CommandState.renderEncoder = nullptr;
    m_CommandState.passDescriptor = {};
    m_CommandState.drawingToBackBuffer = false;
}

// The caller must have ended the render encoder, must call endEncoding on the result, and must
// handle null when there is no command buffer.
std::unique_ptr<MTLBlitCommandEncoder> GfxDeviceMetal::GetBlitEncoder()
{
    EnsureCommandBuffer();
    return m_CommandState.commandBuffer != nullptr ? m_CommandState.commandBuffer->blitCommandEncoder() : nullptr;
}

// Target records ----------------------------------------------------------------

void GfxDeviceMetal::SetRenderTargetsImpl(const RenderTargetSetup& setup)
{
    // Setting the same targets again keeps the open pass going, which saves a store and a load of
    // the attachments.
    if (SameTargets(setup, m_ActiveTargets))
        return;
    m_Caches.ResetCurrentTargetFormatSet();
    GetFrameStats().renderTargetChanges++;
    SetRenderTargets(setup, nullptr, nullptr);
}

void GfxDeviceMetal::SetRenderTargets(const RenderTargetSetup& setup, const float (*clearColors)[4],
                                      const std::pair<float, uint32_t>* clearDepthStencil)
{
    if (GetGraphicsCaps().metal.belowFamily3)
    {
        // Multisampled targets that leave the set render multisampled again.
        for (int i = 0; i < m_ActiveTargets.colorCount; ++i)
        {
            RenderSurfaceBase* color = m_ActiveTargets.color[i];
            // Only surfaces absent from the new setup are reset; a target that stays bound keeps
            // its resolve state. This has to run before m_ActiveTargets is overwritten below.
            if (color != nullptr && color->samples > 1 &&
                std::find(setup.color, setup.color + setup.colorCount, color) == setup.color + setup.colorCount)
                AsMetal(color)->resolveState = 0;
        }
        if (m_ActiveTargets.depth != nullptr && m_ActiveTargets.depth != setup.depth)
            AsMetal(m_ActiveTargets.depth)->resolveState = 0;
    }
    // The old pass ends while m_ActiveTargets still names its surfaces, because mipmaps are
    // generated from that list. The reset to the back buffer that comes with it is overwritten by
    // the next line.
    EndRenderPassAndResetTargets(false);
    m_ActiveTargets = setup;
    m_PassOpen = false;
    const RenderSurfaceBase* color = GetActiveRenderColorSurface(0);
    // The size is that of the chosen mip level: a surface 1024 wide at level 3 gives 128. Without
    // a first colour surface the rectangles are empty.
    const int width = color != nullptr ? color->width >> setup.mipLevel : 0;
    const int height = color != nullptr ? color->height >> setup.mipLevel : 0;
    m_ViewportRect = m_ScissorRect = {0, 0, width, height};
    std::memset(m_ClearColors, 0, sizeof(m_ClearColors));
    // One row of four floats is copied per colour target, up to eight. Rows without a target stay
    // zero from the memset.
    if (clearColors != nullptr)
        std::memcpy(m_ClearColors, clearColors, sizeof(float) * 4 * std::clamp(setup.colorCount, 0, 8));
    m_ClearDepth = clearDepthStencil != nullptr ? clearDepthStencil->first : 0.0f;
    m_ClearStencil = clearDepthStencil != nullptr ? clearDepthStencil->second : 0;
}

RenderSurfaceHandle GfxDeviceMetal::GetActiveRenderColorSurface(int index) const
{
    return index >= 0 && index < m_ActiveTargets.colorCount ? m_ActiveTargets.color[index] : nullptr;
}

RenderSurfaceHandle GfxDeviceMetal::GetActiveRenderDepthSurface() const
{
    return m_ActiveTargets.depth;
}

int GfxDeviceMetal::GetActiveRenderTargetCount() const
{
    return m_ActiveTargets.colorCount;
}

int GfxDeviceMetal::GetRenderSurfaceSize(bool isColor) const
{
    return static_cast<int>(isColor ? sizeof(RenderSurfaceMetal) : sizeof(RenderSurfaceMetalDepth));
}

// Passes --------------------------------------------------------------------------

void GfxDeviceMetal::BeginRenderPassIfNeeded()
{
    // With no clear flags, the load actions recorded in the target setup decide what happens to
    // the old contents.
    if (!m_PassOpen)
        StartRenderPass(0, nullptr, 0, 0.0f);
}

// Builds a pass descriptor from m_ActiveTargets and opens the encoder with it. A flag in
// clearFlags overrides the recorded load action for its kind of attachment; the values recorded by
// SetRenderTargets serve where no flag is given.
void GfxDeviceMetal::StartRenderPass(uint32_t clearFlags, const float color[4], uint32_t stencil, float depth)
{
    const GraphicsCapsMetal& caps = GetGraphicsCaps().metal;
    MTLRenderPassDescriptor pass;
    // This is a reference, not a copy: later writes to m_ActiveTargets show through it. The depth
    // store action depends on that, and so the load actions may be reset only after all the
    // attachments are built.
    const RenderTargetSetup& targets = m_ActiveTargets;
    for (int i = 0; i < std::min(targets.colorCount, kMaxColorRenderTargets); ++i)
    {
        RenderSurfaceMetal* surface = targets.color[i] != nullptr ? AsMetal(targets.color[i]) : nullptr;
        if (surface == nullptr)
            continue;
        // This must precede the texture test, since a display surface may have no texture until
        // its drawable arrives.
        AcquirePendingDrawable(*surface);
        if (surface->texture == nullptr)
            continue;
        MTLRenderPassColorAttachmentDescriptor& attachment = pass.colorAttachments[i];
        std::shared_ptr<MTLTexture> texture = SharedTexture(surface->texture);
        // Only a multisampled texture gets a resolve target; with one sample the secondary texture
        // is left out.
        std::shared_ptr<MTLTexture> resolve =
            texture->sampleCount() >= 2 ? SharedTexture(surface->secondaryTexture) : nullptr;
        // On devices that cannot store and resolve in one pass, a surface flagged single-sample is
        // rendered straight into its resolve texture. That texture then is the attachment itself,
        // and no resolve follows.
        if (resolve != nullptr && (surface->resolveState & kMetalResolveSingleSample) != 0 && !caps.storeAndResolve)
        {
            texture = resolve;
            resolve = nullptr;
        }
        attachment.texture = texture;
        SetLevelAndSlice(attachment, *surface, texture.get(), targets.mipLevel, targets.cubemapFace,
                         targets.depthSlice);
        // A colour passed by the caller applies to all targets, while the recorded clear colours
        // are kept per target. The value only has an effect when the load action is a clear.
        const float* clear = (clearFlags & kMetalClearColor) != 0 && color != nullptr ? color : m_ClearColors[i];
        attachment.clearColor = {clear[0], clear[1], clear[2], clear[3]};
        attachment.loadAction = (clearFlags & kMetalClearColor) != 0 ? MTLLoadActionClear
                                                                     : ColorLoadAction(targets.colorLoadAction[i]);
        // The not-needed action wins over a resolve. Otherwise a plain multisample resolve fills
        // the resolve texture but drops the samples, whereas store-and-resolve keeps both.
        if (targets.colorStoreAction[i] == kStoreNotNeeded)
            attachment.storeAction = MTLStoreActionDontCare;
        else if (resolve != nullptr)
            attachment.storeAction =
                caps.storeAndResolve ? MTLStoreActionStoreAndMultisampleResolve : MTLStoreActionMultisampleResolve;
        else
            attachment.storeAction = MTLStoreActionStore;
        attachment.resolveTexture = resolve;
    }

    RenderSurfaceMetalDepth* depthSurface = AsMetalDepth(targets.depth);
    if (depthSurface != nullptr)
    {
        const bool singleSample =
            (depthSurface->resolveState & kMetalResolveSingleSample) != 0 && !caps.storeAndResolve;
        if (depthSurface->texture != nullptr && depthSurface->texture->sampleCount() >= 2)
        {
            // The single-sample depth textures are created on first use, so surfaces that never
            // need them cost no extra memory.
            if (singleSample && depthSurface->depthResolveTexture == nullptr)
                CreateSingleSampleDepthTextures(*m_Device, *depthSurface,
                                                depthSurface->depthKind != 0 ? depthSurface->depthKind : 2);
            // Multisampled depth is never kept after its pass.
            m_ActiveTargets.depthStoreAction = kStoreNotNeeded;
        }
        const uint8_t depthLoad = targets.depthLoadAction;
        // Read after the multisample case above, whose write to m_ActiveTargets is visible through
        // the reference.
        const bool depthNotKept = targets.depthStoreAction == kStoreNotNeeded;
        const int loadFromSetup = depthLoad == 1 ? MTLLoadActionClear
                                  : depthLoad == 2 ? MTLLoadActionDontCare
                                                   : MTLLoadActionLoad;
        if (depthSurface->texture != nullptr)
        {
            MTLRenderPassDepthAttachmentDescriptor& attachment = pass.depthAttachment;
            attachment.texture = singleSample && depthSurface->depthResolveTexture != nullptr
                                     ? SharedTexture(depthSurface->depthResolveTexture)
                                     : SharedTexture(depthSurface->texture);
            SetLevelAndSlice(attachment, *depthSurface, attachment.texture.get(), targets.mipLevel,
                             targets.cubemapFace, targets.depthSlice);
            // Reversed depth: the engine's depth d is stored as 1 - d.
            const bool clears = (clearFlags & kMetalClearDepth) != 0;
            // An engine clear depth of 1.0, the far plane, is therefore cleared to 0.0, and 0.25
            // to 0.75.
            attachment.clearDepth = 1.0 - (clears ? depth : m_ClearDepth);
            attachment.loadAction = clears ? MTLLoadActionClear : loadFromSetup;
            attachment.storeAction = depthNotKept ? MTLStoreActionDontCare : MTLStoreActionStore;
            // This replaces the store action chosen just above: the samples are still dropped, but
            // the single-sample depth is written to the resolve texture when the pass ends.
            if (depthSurface->depthResolveTexture != nullptr && !singleSample && caps.depthResolve &&
                !caps.storeAndResolve)
            {
                attachment.storeAction = MTLStoreActionMultisampleResolve;
                attachment.resolveTexture = SharedTexture(depthSurface->depthResolveTexture);
            }
        }
        // Stencil is attached only when the surface has a separate texture for it. It shares the
        // depth's recorded load and store actions, but its clear flag and value are its own.
        if (depthSurface->secondaryTexture != nullptr)
        {
            MTLRenderPassStencilAttachmentDescriptor& attachment = pass.stencilAttachment;
            attachment.texture = singleSample && depthSurface->stencilResolveTexture != nullptr
                                     ? SharedTexture(depthSurface->stencilResolveTexture)
                                     : SharedTexture(depthSurface->secondaryTexture);
            SetLevelAndSlice(attachment, *depthSurface, attachment.texture.get(), targets.mipLevel,
                             targets.cubemapFace, targets.depthSlice);
            const bool clears = (clearFlags & kMetalClearStencil) != 0;
            attachment.clearStencil = clears ? stencil : m_ClearStencil;
            attachment.loadAction = clears ? MTLLoadActionClear : loadFromSetup;
            attachment.storeAction = depthNotKept ? MTLStoreActionDontCare : MTLStoreActionStore;
        }
    }

    // A pass that reopens on these targets (after a copy, a blit or a read ended this one)
    // loads what this one left instead of clearing or discarding it again.
    std::fill(std::begin(m_ActiveTargets.colorLoadAction), std::end(m_ActiveTargets.colorLoadAction), 0);
    m_ActiveTargets.depthLoadAction = 0;

    EnsureCommandBuffer();
    BeginRenderEncoder(pass);
    // A fresh encoder knows no pipeline, depth or raster state. State remembered from the previous
    // encoder must be forgotten here, or PrepareDraw would skip sending it.
    InvalidateState();
    m_PassOpen = true;
    // The viewport and scissor need the new encoder, so they come after it is opened.
    ApplyViewportAndScissor();
}

void GfxDeviceMetal::ApplyViewportAndScissor()
{
    MTLRenderCommandEncoder* encoder = GetRenderEncoder();
    if (encoder == nullptr)
        return;
    encoder->setViewport({static_cast<double>(m_ViewportRect.x), static_cast<double>(m_ViewportRect.y),
                          static_cast<double>(m_ViewportRect.width), static_cast<double>(m_ViewportRect.height), 0.0,
                          1.0});
    const RectInt& scissor = m_ScissorRect;
    // Metal's scissor fields are unsigned, so a negative value would wrap to a huge one without
    // the clamp.
    encoder->setScissorRect({static_cast<uint32_t>(std::max(scissor.x, 0)), static_cast<uint32_t>(std::max(scissor.y, 0)),
                             static_cast<uint32_t>(std::max(scissor.width, 0)),
                             static_cast<uint32_t>(std::max(scissor.height, 0))});
}

void GfxDeviceMetal::EndRenderPassAndResetTargets(bool keepTargets)
{
    // Without an open pass nothing changes, the targets included.
    if (!m_PassOpen)
        return;
    EndRenderEncoder();
    // Both flags have to be set: the surface must have mipmaps and ask for their automatic
    // generation.
    constexpr uint32_t kAutomaticMipmaps = kSurfaceMipmaps | kSurfaceAutoGenerateMips;
    for (int i = 0; i < std::min(m_ActiveTargets.colorCount, kMaxColorRenderTargets); ++i)
    {
        RenderSurfaceBase* color = m_ActiveTargets.color[i];
        if (color == nullptr || AsMetal(color)->texture == nullptr ||
            (color->flags & kAutomaticMipmaps) != kAutomaticMipmaps)
            continue;
        // Mipmaps can be made only now: the pass has stored its contents, and its encoder no
        // longer blocks the command buffer. Each texture gets a short blit encoder of its own.
        if (std::unique_ptr<MTLBlitCommandEncoder> blit = GetBlitEncoder())
        {
            blit->generateMipmapsForTexture(*AsMetal(color)->texture);
            blit->endEncoding();
        }
    }
    if (!keepTargets)
    {
        m_ActiveTargets.color[0] = &m_BackBufferColor;
        m_ActiveTargets.depth = &m_BackBufferDepth;
        m_ActiveTargets.mipLevel = 0;
    }
    const RenderSurfaceBase* color = GetActiveRenderColorSurface(0);
    const int width = color != nullptr ? color->width >> m_ActiveTargets.mipLevel : 0;
    const int height = color != nullptr ? color->height >> m_ActiveTargets.mipLevel : 0;
    // The viewport and scissor return to the full target, so a custom rectangle has to be set
    // again after a pass ends.
    m_ViewportRect = m_ScissorRect = {0, 0, width, height};
    m_PassOpen = false;
    m_Caches.ResetCurrentTargetFormatSet();
}

void GfxDeviceMetal::Clear(uint32_t flags, const float color[4], float depth, uint32_t stencil)
{
    // Metal clears only through load actions at the start of a pass. Once a pass is open, a quad
    // has to do it; otherwise a new pass is started with the clear built in, which needs no draw.
    if (m_PassOpen)
    {
        DrawClear(flags, color);
        return;
    }
    StartRenderPass(flags, color, stencil, depth);
}

// The engine's explicit render passes ------------------------------------------------

void GfxDeviceMetal::BeginRenderPassImpl(const RenderPassSetup& setup)
{
    RenderTargetSetup targets = {};
    float clearColors[kMaxColorRenderTargets][4] = {};
    std::pair<float, uint32_t> clearDepthStencil = {0.0f, 0};
    for (size_t i = 0; i < setup.attachments.size(); ++i)
    {
        const RenderPassAttachment& attachment = setup.attachments[i];
        // The depth attachment is taken out of the list and the colours close the gap. With depth
        // at index 1 of four attachments, colours 0, 2 and 3 become targets 0, 1 and 2.
        // NextSubPassImpl must shift its indices in the same way.
        if (static_cast<int>(i) == setup.depthIndex)
        {
            targets.depth = attachment.surface;
            targets.depthLoadAction = static_cast<uint8_t>(attachment.loadAction);
            targets.depthStoreAction = static_cast<uint8_t>(attachment.storeAction);
            clearDepthStencil.first = attachment.clearValue[0];
            // The second clear value carries the stencil integer as raw bits, so it is copied
            // bytewise and not converted from float.
            std::memcpy(&clearDepthStencil.second, &attachment.clearValue[1], sizeof(uint32_t));
            continue;
        }
        // Colours beyond the supported number are dropped.
        if (targets.colorCount >= kMaxColorRenderTargets)
            continue;
        const int index = targets.colorCount++;
        targets.color[index] = attachment.surface;
        targets.colorLoadAction[index] = static_cast<uint8_t>(attachment.loadAction);
        targets.colorStoreAction[index] = static_cast<uint8_t>(attachment.storeAction);
        std::memcpy(clearColors[index], attachment.clearValue, sizeof(clearColors[index]));
    }
    if (!setup.attachments.empty())
    {
        // The first attachment's word serves the whole pass. 0x00300005 unpacks to face 0, mip
        // level 3 and depth slice 5. The fields are signed, so a face with all bits set reads as
        // -1, which SetLevelAndSlice clamps to 0.
        const int32_t packed = setup.attachments[0].target;
        targets.cubemapFace = PackedField(packed, 28, 4);
        targets.mipLevel = PackedField(packed, 20, 8);
        targets.depthSlice = PackedField(packed, 0, 20);
    }
    // NextSubPassImpl reads this index, so it has to be stored before the call below.
    m_DepthAttachmentIndex = setup.depthIndex;
    m_Caches.ResetCurrentTargetFormatSet();
    GetFrameStats().renderTargetChanges++;
    // This bypasses the same-targets shortcut of SetRenderTargetsImpl, so an explicit pass gets
    // its own load actions and clear values even on targets already in use.
    SetRenderTargets(targets, clearColors, &clearDepthStencil);
    NextSubPassImpl();
}

void GfxDeviceMetal::NextSubPassImpl()
{
    const int current = GetCurrentSubPass();
    const dynamic_array<SubPass>& subPasses = GetPassSubPasses();
    // An index outside the list leaves the remap key as it was.
    if (current < 0 || static_cast<size_t>(current) >= subPasses.size())
        return;
    const SubPass& subPass = subPasses[current];
    // A negative index turns into a very large unsigned number, so without depth no attachment
    // compares as equal or greater and nothing is shifted.
    const uint32_t depthIndex = static_cast<uint32_t>(m_DepthAttachmentIndex);
    uint32_t outputs = 0, inputs = 0;
    // Each of the eight entries takes 4 bits, and entries the subpass does not list map to
    // themselves. With depth at attachment 1 and colours {2, 3}, the first two outputs become 1
    // and 2, and the packed word is 0x76543221.
    for (uint32_t i = 0; i < 8; ++i)
    {
        uint32_t output = i;
        if (i < subPass.colors.size())
        {
            output = static_cast<uint32_t>(subPass.colors[i]);
            if (output > depthIndex)
                output -= 1;
        }
        uint32_t input = i;
        if (i < subPass.inputs.size())
        {
            // The depth attachment read as an input is entry 7 (not shifted down with the colours).
            input = static_cast<uint32_t>(subPass.inputs[i]);
            if (input == depthIndex)
                input = 7;
            else if (input > depthIndex)
                input -= 1;
        }
        outputs |= (output & 0xF) << (4 * i);
        inputs |= (input & 0xF) << (4 * i);
    }
    // Outputs fill the high half and inputs the low half. PrepareDraw copies this into the
    // pipeline key, so a subpass with another mapping gets another pipeline.
    m_RemapKey = (static_cast<uint64_t>(outputs) << 32) | inputs;
}

void GfxDeviceMetal::EndRenderPassImpl()
{
    // Only the mapping is reset, so that later draws do not inherit the last subpass's. The
    // encoder stays open, and the targets stay set.
    m_RemapKey = kDefaultRemapKey;
}

// Surfaces ------------------------------------------------------------------------------

void GfxDeviceMetal::SetBackBufferColorDepthSurface(RenderSurfaceHandle color, RenderSurfaceHandle depth)
{
    GfxDevice::SetBackBufferColorDepthSurface(color, depth);
    // A pass still open is ended, and its targets go back to the back buffer surfaces.
    EndRenderPassAndResetTargets(false);
}

bool GfxDeviceMetal::CreateColorSurfaceImpl(RenderSurfaceBase* surface, int format)
{
    CreateColorSurfaceTextures(*m_Device, *AsMetal(surface), format);
    // True is returned whatever the creation yields. StartRenderPass copes with a surface that has
    // no texture by leaving out its attachment.
    return true;
}

bool GfxDeviceMetal::CreateDepthSurfaceImpl(RenderSurfaceBase* surface, int depthFormat)
{
    CreateDepthSurfaceTextures(*m_Device, *AsMetalDepth(surface), depthFormat);
    return true;
}

void GfxDeviceMetal::DestroyRenderSurfaceImpl(RenderSurfaceBase* surface)
{
    if (surface == nullptr)
        return;
    // The texture registered under the surface's ID goes first, then the surface's own references.
    if (surface->textureID != 0)
        DeleteTexture(surface->textureID);
    ReleaseSurfaceTextures(surface);
}

void GfxDeviceMetal::DeallocRenderSurface(RenderSurfaceBase* surface)
{
    // The textures are released while the surface record still exists, since the pointers to them
    // are stored in it.
    ReleaseSurfaceTextures(surface);
    GfxDevice::DeallocRenderSurface(surface);
}

void GfxDeviceMetal::CopyRenderSurfaceDesc(RenderSurfaceBase* destination, const RenderSurfaceBase* source)
{
    // The self-copy test is needed for more than speed: releasing the destination would otherwise
    // drop the very textures about to be copied.
    if (destination == nullptr || source == nullptr || destination == source)
        return;
    ReleaseSurfaceTextures(destination);
    GfxDevice::CopyRenderSurfaceDesc(destination, source);
    // After the copy both records hold the same texture pointers. The destination takes references
    // of its own, so that releasing either surface leaves the other's textures alive.
    RetainCopiedSurfaceTextures(destination);
}

void GfxDeviceMetal::SetSurfaceResolveFlags(RenderSurfaceBase* surface, uint32_t flags)
{
    if (surface == nullptr)
        return;
    RenderSurfaceMetal* metal = AsMetal(surface);
    // The flag makes StartRenderPass swap the attachment texture, so it is refused while the
    // texture is among the active targets. Textures are compared, not surfaces, because a copied
    // surface can share its texture. Devices that store and resolve in one pass ignore the flag,
    // so there it is stored unchecked.
    if ((flags & kMetalResolveSingleSample) != 0 && !GetGraphicsCaps().metal.storeAndResolve && metal->texture != nullptr)
    {
        bool active = m_ActiveTargets.depth != nullptr && AsMetal(m_ActiveTargets.depth)->texture == metal->texture;
        for (int i = 0; i < std::min(m_ActiveTargets.colorCount, kMaxColorRenderTargets); ++i)
            active = active ||
                     (m_ActiveTargets.color[i] != nullptr && AsMetal(m_ActiveTargets.color[i])->texture == metal->texture);
        if (active)
            flags &= ~kMetalResolveSingleSample;
    }
    metal->resolveState = flags;
}

void GfxDeviceMetal::DiscardContents(RenderSurfaceHandle surface)
{
    // Only the surface record is marked, with the same code 2 that target setups use; an open pass
    // is not touched.
    if (surface != nullptr)
        surface->loadAction = 2;
}

void GfxDeviceMetal::ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination)
{
    if (source == nullptr || destination == nullptr)
        return;
    RenderSurfaceMetal* from = AsMetal(source);
    RenderSurfaceMetal* to = AsMetal(destination);
    // The pass's multisample resolve filled the source's resolve texture.
    MTLTexture* resolved = from->secondaryTexture != nullptr ? from->secondaryTexture : from->texture;
    // No pixels are copied: the destination is made to refer to the source's resolved texture, and
    // its texture ID is pointed there too. Later rendering that writes to this texture is
    // therefore visible through both.
    StoreSurfaceTexture(to->texture, resolved);
    if (to->textureID != 0 && resolved != nullptr)
        SetTextureForID(to->textureID, SharedTexture(resolved));
}

void GfxDeviceMetal::ResolveDepthIntoTexture(RenderSurfaceHandle, RenderSurfaceHandle destination)
{
    // The source parameter is unnamed and ignored; the depth comes from the active targets.
    RenderSurfaceMetal* depth = m_ActiveTargets.depth != nullptr ? AsMetal(m_ActiveTargets.depth) : nullptr;
    if (destination == nullptr || depth == nullptr || depth->texture == nullptr ||
        AsMetal(destination)->texture == nullptr)
        return;
    // The blit below cannot start while the render encoder is open.
    if (GetRenderEncoder() != nullptr)
        EndRenderEncoder();
    if (std::unique_ptr<MTLBlitCommandEncoder> blit = GetBlitEncoder())
    {
        blit->copyFromTexture(*depth->texture, 0, 0, {0, 0, 0},
                              {depth->texture->width(), depth->texture->height(), 1}, *AsMetal(destination)->texture,
                              0, 0, {0, 0, 0});
        blit->endEncoding();
    }
    // EndRenderEncoder leaves this flag alone, so it is cleared here. The next draw then opens a
    // new pass on the same targets, with load actions already set to load.
    m_PassOpen = false;
}

// Clears inside an open pass by drawing a quad with the device's own immediate mode. That goes
// through the normal state setters, so whatever is changed here has to be saved first and put back
// at the end; a newly changed state needs both steps.
void GfxDeviceMetal::DrawClear(uint32_t flags, const float color[4])
{
    // What the clear replaces, put back afterwards.
    const DeviceBlendState* blend = m_BlendState;
    const DeviceRasterState* raster = m_RasterState;
    const DeviceDepthState* depth = m_DepthState;
    const DeviceStencilState* stencil = m_StencilState;
    const int32_t stencilRef = m_StencilRef;
    MetalConstantBufferManager::SavedBlocks blocks;
    m_ConstantBuffers.SaveBlocks(blocks);
    GpuProgram* programs[kShaderStageCount] = {};
    const GpuProgramParamTable* parameters[kShaderStageCount] = {};
    // Stage 0 is left out; PrepareDraw takes the vertex program from stage 1 and the fragment
    // program from stage 2.
    for (int stage = 1; stage < kShaderStageCount; ++stage)
    {
        programs[stage] = m_StagePrograms[stage];
        parameters[stage] = m_StageParams[stage];
    }
    const Matrix4x4f world = GetWorldMatrix(), view = GetViewMatrix(), projection = GetProjectionMatrix();
    const bool wireframe = GetWireframe();
    const uint8_t* const noValues[kShaderStageCount] = {};

    // If the clear's programs are not available, only the quad is skipped. The states are still
    // set and restored, so there is a single way out.
    const bool ready = m_ClearResources.Ensure(*m_Device);
    GpuProgram* clearPrograms[kShaderStageCount] = {};
    const GpuProgramParamTable* clearParameters[kShaderStageCount] = {};
    if (ready)
    {
        clearPrograms[1] = m_ClearResources.GetVertexProgram();
        clearPrograms[2] = m_ClearResources.GetFragmentProgram();
        clearParameters[1] = m_ClearResources.GetVertexParams();
        clearParameters[2] = m_ClearResources.GetFragmentParams();
    }
    SetShadersThreadable(clearPrograms, clearParameters, noValues);

    // Every target opaque; target 0's write mask reaches all of them.
    GfxBlendState blendState = {};
    for (GfxBlendTargetState& target : blendState.targets)
        target = {15, 1, 0, 1, 0, 0, 0, 0};
    // Without the colour flag the mask is 0, so the quad can clear depth or stencil and leave the
    // colours untouched.
    blendState.targets[0].writeMask = (flags & kMetalClearColor) != 0 ? 15 : 0;
    const GfxDepthState depthState = {static_cast<uint8_t>((flags & kMetalClearDepth) != 0 ? 1 : 0), 8};
    const bool clearStencil = (flags & kMetalClearStencil) != 0;
    const GfxStencilFaceState face = {8, static_cast<uint8_t>(clearStencil ? 1 : 0), 0, 0};
    const GfxStencilState stencilState = {static_cast<uint8_t>(clearStencil ? 1 : 0), 255, 255, 0, face, face};
    const GfxRasterState rasterState = {0, 0, 0.0f, 1, {}};
    SetBlendState(CreateBlendState(blendState));
    SetDepthState(CreateDepthState(depthState));
    SetStencilState(CreateStencilState(stencilState), 0);
    SetRasterState(CreateRasterState(rasterState));

    // A quad over the viewport at the far plane of the projection.
    SetWireframe(false);
    Matrix4x4f orthographic;
    // The projection spans 0 to 1 in x and y, so a unit square fills the viewport. The view looks
    // along negative z, so the corners at z = -100 lie exactly on the far plane of 100.
    orthographic.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 100.0f);
    SetWorldMatrix(Matrix4x4f::identity);
    SetProjectionMatrix(orthographic);
    SetViewMatrix(Matrix4x4f::identity);
    if (ready)
    {
        // One quad has one colour, so without a colour from the caller the first target's recorded
        // clear colour is written to all of them.
        const float* c = color != nullptr ? color : m_ClearColors[0];
        ImmediateBegin(kPrimitiveQuads, MetalClearResources::kChannelMask);
        ImmediateColor(c[0], c[1], c[2], c[3]);
        ImmediateVertex(0.0f, 0.0f, -100.0f);
        ImmediateVertex(0.0f, 1.0f, -100.0f);
        ImmediateVertex(1.0f, 1.0f, -100.0f);
        ImmediateVertex(1.0f, 0.0f, -100.0f);
        ImmediateEnd();
    }

    // From here on the saved state is put back, also when no quad was drawn.
    SetWireframe(wireframe);
    SetShadersThreadable(programs, parameters, noValues);
    m_ConstantBuffers.RestoreBlocks(blocks);
    SetBlendState(blend);
    SetDepthState(depth);
    SetStencilState(stencil, stencilRef);
    SetRasterState(raster);
    SetWorldMatrix(world);
    SetProjectionMatrix(projection);
    SetViewMatrix(view);
}
