/*
 * Turns a render target setup into a bound GL framebuffer object and keeps one framebuffer per
 * distinct set of attachments. Setting targets only records the setup, finds or creates its
 * framebuffer and resets viewport and scissor; the bind waits for ApplyPending, which a clear also
 * triggers. The active setup is the one last asked for and the applied setup the one last bound,
 * each with its own validity flag. Don't-care load and store actions travel on the surfaces
 * themselves and are reset once used. When a surface goes away, the framebuffers keyed by its
 * names are dropped and a setup that used it gives way to the default one.
 */
#include "Runtime/GfxDevice/opengles/FramebufferGLES.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/RenderStateGLES.h"
#include "Runtime/GfxDevice/TextureDimension.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace
{
// False for null as well, so callers that need a real surface test for null separately.
bool IsPlaceholder(const RenderSurfaceBase* surface)
{
    return surface != nullptr && (surface->flags & kSurfaceNoStorage) != 0;
}

// Two values mean that there is no object: 0 and kGLESNoName. Both have to be ruled out before a
// name goes to GL.
bool IsName(uint32_t name)
{
    return name != 0 && name != kGLESNoName;
}

// The GL texture record of a surface that renders into a texture, or null.
const TextureGLES* SurfaceTexture(const RenderSurfaceGLES& surface)
{
    // A renderbuffer wins over a texture: a surface that has both is attached through its
    // renderbuffer.
    if (surface.textureID == 0 || IsName(surface.renderbuffer))
        return nullptr;
    const TextureGLES* texture =
        reinterpret_cast<const TextureGLES*>(TextureIdMap::QueryNativeTexture(surface.textureID));
    return texture != nullptr && IsName(texture->name) ? texture : nullptr;
}

// Compares addresses, not contents: a copy of the surface's record does not count as the same
// surface.
bool SetupRefersTo(const RenderTargetSetup& setup, const RenderSurfaceBase* surface)
{
    for (int i = 0; i < setup.colorCount && i < kMaxColorRenderTargets; ++i)
        if (setup.color[i] == surface)
            return true;
    return setup.depth == surface;
}

// Drops the surface from a setup of another context; true when it was there.
bool RemoveFromSetup(RenderTargetSetup& setup, const RenderSurfaceBase* surface)
{
    bool found = false;
    // Walks the whole array rather than colorCount entries, so no pointer to the surface stays
    // behind in an unused slot. The count itself is left alone, which leaves a null slot in the
    // setup.
    for (RenderSurfaceHandle& color : setup.color)
        if (color == surface)
        {
            color = nullptr;
            found = true;
        }
    if (setup.depth == surface)
    {
        setup.depth = nullptr;
        found = true;
    }
    return found;
}

// Only the size survives the reset. All other fields go to zero first, so texture and renderbuffer
// names are 0 and the record's attachment key describes the platform's own framebuffer.
void ResetBackBufferRecord(RenderSurfaceGLES& surface, bool isColor)
{
    const int32_t width = surface.width;
    const int32_t height = surface.height;
    std::memset(static_cast<void*>(&surface), 0, sizeof(surface));
    surface.width = width;
    surface.height = height;
    surface.depth = 1;
    surface.samples = 1;
    surface.dimension = kTexDim2D;
    surface.isColor = isColor ? 1 : 0;
    surface.isBackBuffer = 1;
    // The platform's back buffer is RGBA8 with D24S8.
    surface.format = isColor ? kGfxFormatRGBA8UNorm : kGfxFormatD24UIntS8UInt;
}

// The handles' value before any setup has been set or applied.
constexpr GLESContextName kNoFramebuffer = {kGLESNoName, kGLESNoContext};
}  // namespace

// Attachment keys ----------------------------------------------------------------

AttachmentKeyGLES AttachmentKeyGLES::Of(const RenderTargetSetup& setup)
{
    // The key is built from texture ids and renderbuffer names, not surface addresses, so two
    // surface records with the same names share one framebuffer.
    AttachmentKeyGLES key;
    key.colorCount = std::clamp(setup.colorCount, 0, kMaxColorRenderTargets);
    // A lone placeholder colour counts as no colour, so a depth-only setup gets the same key with
    // or without it. With two or more colours a placeholder keeps its slot, because the later
    // slots must keep their numbers.
    if (key.colorCount == 1 && IsPlaceholder(setup.color[0]))
        key.colorCount = 0;
    for (int i = 0; i < key.colorCount; ++i)
        if (const RenderSurfaceGLES* color = AsGLES(setup.color[i]))
            key.colors[i] = {color->textureID, color->renderbuffer};
    const RenderSurfaceGLES* depth = AsGLES(setup.depth);
    // A placeholder depth surface leaves hasDepth false and its names out of the key, matching
    // CreateFramebuffer, which attaches nothing for it.
    key.hasDepth = depth != nullptr && !IsPlaceholder(depth);
    if (key.hasDepth)
    {
        key.depthTexture = depth->textureID;
        key.depthRenderbuffer = depth->renderbuffer;
        key.stencilRenderbuffer = depth->stencilRenderbuffer;
    }
    // Mip, slice and face are part of the key because they are fixed at attachment time: rendering
    // to mip 0 and mip 1 of one texture takes two framebuffers.
    key.mipLevel = setup.mipLevel;
    key.depthSlice = setup.depthSlice;
    key.cubemapFace = setup.cubemapFace;
    return key;
}

// Flattens the key into one array of numbers. The array has room for eight colour slots: 1 count +
// 8 * 2 names + 7 further values = 24. The writes are not bounds-checked, so a new key field needs
// a larger array, and leaving it out here would make differing keys yield equal sequences.
std::array<int64_t, 24> AttachmentKeyGLES::Sequence() const
{
    std::array<int64_t, 24> sequence = {};
    size_t at = 0;
    sequence[at++] = colorCount;
    for (const Color& color : colors)
    {
        sequence[at++] = color.texture;
        sequence[at++] = color.renderbuffer;
    }
    sequence[at++] = hasDepth;
    sequence[at++] = depthRenderbuffer;
    sequence[at++] = depthTexture;
    sequence[at++] = stencilRenderbuffer;
    sequence[at++] = mipLevel;
    sequence[at++] = depthSlice;
    sequence[at++] = cubemapFace;
    return sequence;
}

// Tells whether a framebuffer with this key has the texture or one of the renderbuffers attached.
// A 0 argument matches nothing, so a caller can search for one kind of object and pass 0 for the
// others.
bool AttachmentKeyGLES::RefersTo(TextureID texture, uint32_t renderbuffer, uint32_t stencil) const
{
    // Each renderbuffer in the key is compared with both given names, so a name is found whether
    // it served as colour, depth or stencil.
    auto isOneOf = [&](uint32_t name) { return IsName(name) && (name == renderbuffer || name == stencil); };
    for (int i = 0; i < colorCount; ++i)
        if ((texture != 0 && colors[i].texture == texture) || isOneOf(colors[i].renderbuffer))
            return true;
    return hasDepth && ((texture != 0 && depthTexture == texture) || isOneOf(depthRenderbuffer) ||
                        isOneOf(stencilRenderbuffer));
}

// Records ------------------------------------------------------------------------

FramebufferGLES::FramebufferGLES(GfxDeviceGLES& device, GLESApi& api)
    : m_Device(device), m_Api(api), m_BackBufferColor{}, m_BackBufferDepth{}, m_DefaultSetup{},
      m_DefaultHandle{0, api.GetContextHandle()}, m_ActiveSetup{}, m_ActiveHandle{kNoFramebuffer}, m_AppliedSetup{},
      m_AppliedHandle{kNoFramebuffer}
{
    // The default setup holds pointers to these two members, so later changes to the records show
    // through it without rebuilding it.
    ResetBackBufferRecord(m_BackBufferColor, true);
    ResetBackBufferRecord(m_BackBufferDepth, false);
    MakeDefaultSetup();
}

FramebufferGLES::~FramebufferGLES()
{
    // Framebuffers of another context cannot be deleted from here; the context takes them along.
    for (auto& entry : m_Framebuffers)
        if (entry.second.name != 0 && entry.second.context == m_Api.GetContextHandle() &&
            !IsPlatformFramebuffer(entry.second))
            m_Api.DeleteFramebuffer(entry.second, {0, m_Api.GetContextHandle()});
}

// Framebuffer names belong to a context, so the same number in another context is a different
// object. The context is therefore compared before the name.
bool FramebufferGLES::IsPlatformFramebuffer(const GLESContextName& framebuffer) const
{
    return framebuffer.context == m_DefaultHandle.context &&
           std::find(m_PlatformFramebuffers.begin(), m_PlatformFramebuffers.end(), uint32_t(framebuffer.name)) !=
               m_PlatformFramebuffers.end();
}

// Enters a framebuffer made outside this class under the setup's key, so that GetFramebuffer
// returns it instead of creating one. The name is also listed once in m_PlatformFramebuffers,
// which keeps the destructor and DeleteFramebuffersUsing from deleting it.
void FramebufferGLES::RegisterFramebuffer(const RenderTargetSetup& setup, uint32_t framebuffer)
{
    if (std::find(m_PlatformFramebuffers.begin(), m_PlatformFramebuffers.end(), framebuffer) ==
        m_PlatformFramebuffers.end())
        m_PlatformFramebuffers.push_back(framebuffer);
    m_Framebuffers[AttachmentKeyGLES::Of(setup)] = {framebuffer, m_Api.GetContextHandle()};
}

void FramebufferGLES::MakeDefaultSetup()
{
    std::memset(&m_DefaultSetup, 0, sizeof(m_DefaultSetup));
    m_DefaultSetup.color[0] = &m_BackBufferColor;
    m_DefaultSetup.depth = &m_BackBufferDepth;
    m_DefaultSetup.colorCount = 1;
    // -1 means no cube face; the 0 left by the memset would name the first one. The value is part
    // of the key too.
    m_DefaultSetup.cubemapFace = -1;
}

// Looks the setup up by key and creates its framebuffer on the first request. The result is not
// left bound; Activate does that.
GLESContextName FramebufferGLES::GetFramebuffer(const RenderTargetSetup& setup)
{
    const AttachmentKeyGLES key = AttachmentKeyGLES::Of(setup);
    auto found = m_Framebuffers.find(key);
    if (found != m_Framebuffers.end())
        return found->second;
    const GLESContextName framebuffer = CreateFramebuffer(setup);
    m_Framebuffers.emplace(key, framebuffer);
    return framebuffer;
}

// Builds a framebuffer object with the setup's attachments. The attach calls act on the bound
// framebuffer, so the new one is bound for the duration and the earlier binding is put back at the
// end.
GLESContextName FramebufferGLES::CreateFramebuffer(const RenderTargetSetup& setup)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const GLenum target = caps.gles.drawFramebufferTarget ? GLenum(caps.gles.drawFramebufferTarget) : GL_FRAMEBUFFER;
    const GLESContextName framebuffer = m_Api.GenFramebuffer();
    const GLESContextName previous = m_Api.GetFramebufferBinding(0);
    m_Api.BindFramebuffer(0, framebuffer);

    const int colorCount = std::clamp(setup.colorCount, 0, kMaxColorRenderTargets);
    for (int i = 0; i < colorCount; ++i)
    {
        // The slot number is the attachment number. With colour 1 null, colour 2 still goes to
        // GL_COLOR_ATTACHMENT2, so shader outputs keep their targets.
        const RenderSurfaceGLES* color = AsGLES(setup.color[i]);
        if (color == nullptr || IsPlaceholder(color))
            continue;
        const GLenum attachment = GL_COLOR_ATTACHMENT0 + GLenum(i);
        const TextureGLES* texture = SurfaceTexture(*color);
        if (texture != nullptr && color->format != kGfxFormatNone)
            AttachTexture(setup, *color, attachment, texture->name);
        else
            m_Api.gl.glFramebufferRenderbuffer(target, attachment, GL_RENDERBUFFER, IsName(color->renderbuffer) ? color->renderbuffer : 0);
    }

    const RenderSurfaceGLES* depth = AsGLES(setup.depth);
    if (depth != nullptr && !IsPlaceholder(depth))
    {
        const bool hasStencil = GfxFormatIsStencil(depth->format);
        // With a depth texture, stencil comes from the separate stencil renderbuffer if there is
        // one, else from the same texture, attached a second time. Without a stencil format, or
        // where the device cannot take stencil along with depth textures, the stencil point is
        // cleared.
        if (const TextureGLES* texture = SurfaceTexture(*depth))
        {
            AttachTexture(setup, *depth, GL_DEPTH_ATTACHMENT, texture->name);
            if (hasStencil && !caps.gles.noStencilOnDepthTextures)
            {
                if (IsName(depth->stencilRenderbuffer))
                    m_Api.gl.glFramebufferRenderbuffer(target, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                                       depth->stencilRenderbuffer);
                else
                    AttachTexture(setup, *depth, GL_STENCIL_ATTACHMENT, texture->name);
            }
            else
                m_Api.gl.glFramebufferTexture2D(target, GL_STENCIL_ATTACHMENT, GL_TEXTURE_2D, 0, 0);
        }
        else
        {
            const uint32_t depthName = IsName(depth->renderbuffer) ? depth->renderbuffer : 0;
            // A depth format that includes stencil uses one renderbuffer for both points. For
            // example, depth renderbuffer 7 with no stencil renderbuffer gives 7 and 7 for D24S8,
            // but 7 and 0 for a format without stencil.
            const uint32_t stencilName =
                IsName(depth->stencilRenderbuffer) ? depth->stencilRenderbuffer : (hasStencil ? depthName : 0);
            m_Api.gl.glFramebufferRenderbuffer(target, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthName);
            m_Api.gl.glFramebufferRenderbuffer(target, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, stencilName);
        }
    }

    if (colorCount >= 1 && caps.gles.hasMRT)
    {
        GLenum buffers[kMaxColorRenderTargets];
        // A placeholder has no attachment to draw into, so its output is switched off while the
        // outputs after it keep their positions.
        for (int i = 0; i < colorCount; ++i)
            buffers[i] = IsPlaceholder(setup.color[i]) ? GLenum(GL_NONE) : GL_COLOR_ATTACHMENT0 + GLenum(i);
        m_Api.SetDrawBuffers(colorCount, buffers);
    }
    else if (AttachmentKeyGLES::Of(setup).colorCount == 0 && caps.gles.drawBufferNoneWithoutColor)
    {
        // A new framebuffer object draws into colour attachment 0 by default, so with no colour
        // attached that output is turned off. The test uses the key's count, so a lone placeholder
        // without MRT support also ends up here.
        const GLenum none = GL_NONE;
        m_Api.SetDrawBuffers(1, &none);
    }

    if (caps.gles.hasDebugLabel)
        LabelFramebuffer(setup, uint32_t(framebuffer.name));
    // Creation must not change what is bound: SetRenderTargets calls it while the previous target
    // is still the applied one.
    m_Api.BindFramebuffer(0, previous);
    return framebuffer;
}

// Attaches one texture to one attachment point of the bound framebuffer, choosing the GL call from
// the surface's dimension, sample count and flags and from what the device supports.
void FramebufferGLES::AttachTexture(const RenderTargetSetup& setup, const RenderSurfaceGLES& surface,
                                    GLenum attachment, uint32_t texture)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const GLenum target = caps.gles.drawFramebufferTarget ? GLenum(caps.gles.drawFramebufferTarget) : GL_FRAMEBUFFER;
    GLESEntryPoints& gl = m_Api.gl;
    int mip = setup.mipLevel;
    if (mip != 0 && !caps.gles.hasFboRenderMipmap)
    {
        WarningString("Warning: Rendering to mipmap levels other than zero is not supported on this device");
        mip = 0;
    }
    const TextureGLES* record = SurfaceTexture(surface);
    const int levels = record != nullptr ? std::max(record->levels, 1) : 1;
    // Keeps the level inside the texture. Asking for mip 6 of a texture with 4 levels gives 3;
    // without a texture record only level 0 remains.
    mip = std::clamp(mip, 0, levels - 1);
    // A depth slice of -1 asks for all slices at once, as layered and multiview rendering need;
    // other values pick a single layer.
    const bool allSlices = setup.depthSlice == -1;

    switch (surface.dimension)
    {
    case kTexDim2D:
        // Multisampled textures have a single level, so the requested mip is ignored here.
        if (surface.flags & kSurfaceMultisampledTexture)
            gl.glFramebufferTexture2D(target, attachment, GL_TEXTURE_2D_MULTISAMPLE, texture, 0);
        else if (surface.samples > 1 && caps.gles.hasMultisampledRenderToTexture && gl.glFramebufferTexture2DMultisample)
            gl.glFramebufferTexture2DMultisample(target, attachment, GL_TEXTURE_2D, texture, mip, surface.samples);
        else
            gl.glFramebufferTexture2D(target, attachment, GL_TEXTURE_2D, texture, mip);
        return;
    case kTexDimCube:
        // Attaches the whole cube where layered rendering can choose the face, otherwise one face.
        // The clamp turns a face of -1 into the first one, positive X.
        if (allSlices && caps.gles.hasLayeredRendering && gl.glFramebufferTexture)
            gl.glFramebufferTexture(target, attachment, texture, mip);
        else
            gl.glFramebufferTexture2D(target, attachment,
                                      GL_TEXTURE_CUBE_MAP_POSITIVE_X + GLenum(std::clamp(setup.cubemapFace, 0, 5)),
                                      texture, mip);
        return;
    default: break;
    }
    // Multiview applies only to a 2D array rendered as a whole. View 0 is the first layer and
    // surface.depth gives the number of views.
    if (surface.dimension == kTexDim2DArray && allSlices && (surface.flags & kSurfaceMultiview) &&
        caps.gles.hasMultiview && gl.glFramebufferTextureMultiview)
    {
        // For stencil the combined depth-stencil point is used. CreateFramebuffer has attached the
        // same texture as depth just before, so this call sets depth again to the same image.
        const GLenum point = attachment == GL_STENCIL_ATTACHMENT ? GLenum(GL_DEPTH_STENCIL_ATTACHMENT) : attachment;
        if (surface.samples > 1 && caps.gles.hasMultiviewMSAA && gl.glFramebufferTextureMultisampleMultiview)
            gl.glFramebufferTextureMultisampleMultiview(GL_DRAW_FRAMEBUFFER, point, texture, mip, surface.samples, 0,
                                                        surface.depth);
        else
            gl.glFramebufferTextureMultiview(GL_DRAW_FRAMEBUFFER, point, texture, mip, 0, surface.depth);
        return;
    }
    // Remaining dimensions, and arrays without multiview. Where layered rendering is unavailable,
    // a slice of -1 falls back to layer 0.
    if (allSlices && caps.gles.hasLayeredRendering && gl.glFramebufferTexture)
        gl.glFramebufferTexture(target, attachment, texture, mip);
    else
        gl.glFramebufferTextureLayer(target, attachment, texture, mip, std::max(setup.depthSlice, 0));
}

// Names the framebuffer after its attachments, but only if they all carry the same label. Two
// attachments labelled "Shadow" give "Shadow"; "Shadow" and "Main" give no label.
void FramebufferGLES::LabelFramebuffer(const RenderTargetSetup& setup, uint32_t framebuffer)
{
    constexpr int kLabelSize = 256;
    auto labelOf = [&](const RenderSurfaceGLES& surface, char (&text)[kLabelSize]) {
        text[0] = 0;
        int length = 0;
        if (const TextureGLES* texture = SurfaceTexture(surface))
            m_Api.GetObjectLabel(kGLESObjectTexture, texture->name, kLabelSize, &length, text);
        else if (IsName(surface.renderbuffer))
            m_Api.GetObjectLabel(kGLESObjectRenderbuffer, surface.renderbuffer, kLabelSize, &length, text);
        // The length is clamped to 255 at most, so the terminator stays inside the buffer even if
        // a longer length is reported.
        text[std::clamp(length, 0, kLabelSize - 1)] = 0;
    };
    char label[kLabelSize] = {};
    char other[kLabelSize];
    bool first = true;
    // The first surface supplies the reference label and agrees by definition; each later one is
    // compared with it.
    auto agree = [&](const RenderSurfaceGLES& surface) {
        labelOf(surface, other);
        if (first)
            std::memcpy(label, other, sizeof(label));
        const bool same = first || std::strcmp(label, other) == 0;
        first = false;
        return same;
    };
    for (int i = 0; i < std::clamp(setup.colorCount, 0, kMaxColorRenderTargets); ++i)
        if (setup.color[i] != nullptr && !IsPlaceholder(setup.color[i]) && !agree(*AsGLES(setup.color[i])))
            return;
    if (setup.depth != nullptr && !IsPlaceholder(setup.depth) && !agree(*AsGLES(setup.depth)))
        return;
    // Unlabelled attachments agree on the empty text, which is not worth setting.
    if (label[0] != 0)
        m_Api.SetObjectLabel(kGLESObjectFramebuffer, framebuffer, label);
}

// Setting and applying targets --------------------------------------------------------

void FramebufferGLES::SetRenderTargets(const RenderTargetSetup& setup)
{
    // Store actions of the setup being replaced: don't-care contents need not reach memory.
    bool colors[kMaxColorRenderTargets] = {};
    bool depthAndStencil = false;
    bool any = false;
    // This has to run before the new setup's actions are written to its surfaces. A surface in
    // both setups would otherwise have its new don't-care store taken for the old one and lose
    // contents that are still wanted. The old framebuffer must also still be bound, since the
    // invalidation acts on the current binding.
    if (m_AppliedSetupValid)
    {
        for (int i = 0; i < std::clamp(m_AppliedSetup.colorCount, 0, kMaxColorRenderTargets); ++i)
        {
            RenderSurfaceBase* color = m_AppliedSetup.color[i];
            if (color != nullptr && color->storeAction == kGfxStoreActionDontCare)
            {
                colors[i] = any = true;
                // Back to the default, so the request is used up once and does not apply to a
                // later pass on the same surface.
                color->storeAction = kGfxStoreActionStore;
            }
        }
        if (RenderSurfaceBase* depth = m_AppliedSetup.depth; depth && depth->storeAction == kGfxStoreActionDontCare)
        {
            depthAndStencil = any = true;
            depth->storeAction = kGfxStoreActionStore;
        }
        if (any)
            InvalidateAttachments(colors, depthAndStencil);
    }

    // The setup's don't-care actions go onto its surfaces, which the next apply and change consume.
    for (int i = 0; i < std::clamp(setup.colorCount, 0, kMaxColorRenderTargets); ++i)
        if (RenderSurfaceBase* color = setup.color[i])
        {
            // Only don't-care is written. Other actions leave the surface as it is, so a
            // don't-care that has not been consumed yet stays in force.
            if (setup.colorLoadAction[i] == kGfxLoadActionDontCare)
                color->loadAction = kGfxLoadActionDontCare;
            if (setup.colorStoreAction[i] == kGfxStoreActionDontCare)
                color->storeAction = kGfxStoreActionDontCare;
        }
    if (RenderSurfaceBase* depth = setup.depth)
    {
        if (setup.depthLoadAction == kGfxLoadActionDontCare)
            depth->loadAction = kGfxLoadActionDontCare;
        if (setup.depthStoreAction == kGfxStoreActionDontCare)
            depth->storeAction = kGfxStoreActionDontCare;
    }

    m_ActiveSetup = setup;
    m_ActiveSetupValid = true;
    m_PendingApply = true;
    // Colour 0 gives the size, or depth if there is no colour 0. With neither, the rectangle is 0
    // by 0.
    const RenderSurfaceBase* first = setup.colorCount > 0 && setup.color[0] ? setup.color[0] : setup.depth;
    const RectInt full = {0, 0, first ? first->width : 0, first ? first->height : 0};
    // Each target change resets both rectangles to the full target, so callers set their own
    // viewport and scissor after this call, not before.
    m_Viewport = m_Scissor = full;
    m_ActiveHandle = GetFramebuffer(m_ActiveSetup);
}

// Makes the default or the active setup the applied one and binds its framebuffer at once. The
// active setup and the pending flag are left as they are.
void FramebufferGLES::Activate(bool useDefault)
{
    m_AppliedSetup = useDefault ? m_DefaultSetup : m_ActiveSetup;
    m_AppliedHandle = useDefault ? m_DefaultHandle : m_ActiveHandle;
    m_AppliedSetupValid = true;
    m_Api.BindFramebuffer(0, m_AppliedHandle);
    ApplyViewportAndScissor();
}

// Sends a rectangle to GL only if it differs from the one last sent. Code that changes them
// elsewhere has to go through MarkForReapply, or the comparison would skip a call that is needed.
void FramebufferGLES::ApplyViewportAndScissor()
{
    if (!(m_Viewport == m_AppliedViewport))
    {
        m_Api.gl.glViewport(m_Viewport.x, m_Viewport.y, m_Viewport.width, m_Viewport.height);
        m_AppliedViewport = m_Viewport;
    }
    if (!(m_Scissor == m_AppliedScissor))
    {
        m_Api.gl.glScissor(m_Scissor.x, m_Scissor.y, m_Scissor.width, m_Scissor.height);
        m_AppliedScissor = m_Scissor;
    }
}

// Carries out the last SetRenderTargets: binds, then handles the don't-care loads. Does nothing if
// no change is pending, so it can be called ahead of each use.
void FramebufferGLES::ApplyPending()
{
    if (!m_PendingApply)
        return;
    Activate(false);
    // Called before the loop below queues this setup's own surfaces, which have not been drawn
    // into yet.
    m_Device.RegeneratePendingMips();

    bool colors[kMaxColorRenderTargets] = {};
    bool depthDontCare = false;
    for (int i = 0; i < std::clamp(m_AppliedSetup.colorCount, 0, kMaxColorRenderTargets); ++i)
    {
        RenderSurfaceBase* color = m_AppliedSetup.color[i];
        if (color == nullptr)
            continue;
        colors[i] = color->loadAction == kGfxLoadActionDontCare;
        // The load action is consumed by this apply. If the same targets are applied again after
        // MarkForReapply, what has been drawn meanwhile is kept.
        color->loadAction = kGfxLoadActionLoad;
        // Drawn into now: its mips are regenerated before its next use.
        if ((color->flags & (kSurfaceMipmaps | kSurfaceAutoGenerateMips)) == (kSurfaceMipmaps | kSurfaceAutoGenerateMips))
            m_Device.AddPendingMipSurface(static_cast<RenderSurfaceGLES*>(color));
    }
    if (RenderSurfaceBase* depth = m_AppliedSetup.depth)
    {
        depthDontCare = depth->loadAction == kGfxLoadActionDontCare;
        depth->loadAction = kGfxLoadActionLoad;
    }

    const GraphicsCapsGLES& gles = GetGraphicsCaps().gles;
    if (gles.invalidateDontCareLoads)
        InvalidateAttachments(colors, depthDontCare);
    if (gles.clearDontCareLoads)
    {
        // With don't-care on colour 0 and on depth, the flags hold colour, depth and stencil; with
        // neither, no clear is issued.
        const uint32_t flags =
            (colors[0] ? uint32_t(kGfxClearColor) : 0u) | (depthDontCare ? uint32_t(kGfxClearDepth | kGfxClearStencil) : 0u);
        const float black[4] = {0, 0, 0, 1};
        // Goes to the device directly, not through Clear, which would call ApplyPending again
        // while m_PendingApply is still set.
        if (flags != 0)
            m_Device.ClearWithState(flags, black, 1.0f, 0);
    }
    m_PendingApply = false;
}

// Makes the next ApplyPending bind the active setup again and resend both rectangles. The size of
// -1 matches no real rectangle, so the comparison in ApplyViewportAndScissor fails and the GL
// calls are made.
void FramebufferGLES::MarkForReapply()
{
    m_PendingApply = true;
    m_AppliedHandle = m_Api.GetFramebufferBinding(0);
    m_AppliedViewport = m_AppliedScissor = {0, 0, -1, -1};
}

// While a target change is pending the rectangle is only stored, and Activate sends it with the
// new framebuffer. Otherwise it takes effect at once.
void FramebufferGLES::SetViewport(const RectInt& rect)
{
    m_Viewport = rect;
    if (!m_PendingApply)
        ApplyViewportAndScissor();
}

// Held back during a pending change in the same way as the viewport.
void FramebufferGLES::SetScissorRect(const RectInt& rect)
{
    m_Scissor = rect;
    if (!m_PendingApply)
        ApplyViewportAndScissor();
}

// Tells the driver that the contents of the chosen attachments are no longer needed. Works on the
// framebuffer bound at the moment, so callers must call it before binding another. Does nothing
// where the device lacks the function.
void FramebufferGLES::InvalidateAttachments(const bool (&colors)[kMaxColorRenderTargets], bool depthAndStencil)
{
    if (!GetGraphicsCaps().gles.hasInvalidateFramebuffer || !m_Api.gl.glInvalidateFramebuffer)
        return;
    const bool isDefault = m_Api.GetFramebufferBinding(0).name == 0;
    // Room for each colour slot plus depth and stencil, the most that can be listed.
    GLenum list[kMaxColorRenderTargets + 2];
    int count = 0;
    for (int i = 0; i < kMaxColorRenderTargets; ++i)
    {
        if (!colors[i])
            continue;
        // Framebuffer 0 is addressed with GL_COLOR, GL_DEPTH and GL_STENCIL instead of attachment
        // points. It has one colour entry, so the first flagged slot ends the loop.
        if (isDefault)
        {
            list[count++] = GL_COLOR;
            break;
        }
        list[count++] = GL_COLOR_ATTACHMENT0 + GLenum(i);
    }
    if (depthAndStencil)
    {
        const RenderSurfaceGLES* depth = AsGLES(m_AppliedSetup.depth);
        // Both points are listed without checking for stencil; GL ignores a listed attachment that
        // the framebuffer does not have.
        if (!isDefault)
        {
            list[count++] = GL_DEPTH_ATTACHMENT;
            list[count++] = GL_STENCIL_ATTACHMENT;
        }
        else if (depth != nullptr && GfxFormatIsDepth(depth->format))
        {
            list[count++] = GL_DEPTH;
            list[count++] = GL_STENCIL;
        }
    }
    if (count > 0)
        m_Api.gl.glInvalidateFramebuffer(GL_FRAMEBUFFER, count, list);
}

// Applies pending targets, then clears only those of the requested buffers that the applied setup
// really has.
void FramebufferGLES::Clear(uint32_t flags, const float color[4], float depth, uint32_t stencil)
{
    RenderSurfaceBase* first = m_ActiveSetup.colorCount > 0 ? m_ActiveSetup.color[0] : nullptr;
    // Has to come before ApplyPending, which consumes the load actions and would issue its own
    // clear for them.
    if (GetGraphicsCaps().gles.clearDontCareLoads && m_PendingApply && first != nullptr && m_Viewport.x == 0 &&
        m_Viewport.y == 0 && m_Viewport.width == first->width && m_Viewport.height == first->height)
    {
        // This clear covers the target: no clear in place of its don't-care load is needed.
        first->loadAction = kGfxLoadActionLoad;
        if (m_ActiveSetup.depth != nullptr)
            m_ActiveSetup.depth->loadAction = kGfxLoadActionLoad;
    }
    ApplyPending();
    // Read from the applied setup after ApplyPending, since that is what the clear will hit.
    const RenderSurfaceBase* appliedColor = m_AppliedSetup.colorCount > 0 ? m_AppliedSetup.color[0] : nullptr;
    const RenderSurfaceGLES* appliedDepth = AsGLES(m_AppliedSetup.depth);
    const bool hasDepth = appliedDepth != nullptr && !IsPlaceholder(appliedDepth);
    // Requests for absent buffers are dropped. Colour, depth and stencil asked of a target whose
    // depth format has no stencil leaves colour and depth; a back buffer depth surface keeps
    // stencil whatever its format.
    uint32_t wanted = 0;
    if ((flags & kGfxClearColor) && appliedColor != nullptr && !IsPlaceholder(appliedColor))
        wanted |= kGfxClearColor;
    if ((flags & kGfxClearDepth) && hasDepth)
        wanted |= kGfxClearDepth;
    if ((flags & kGfxClearStencil) && hasDepth &&
        (appliedDepth->isBackBuffer || GfxFormatIsStencil(appliedDepth->format)))
        wanted |= kGfxClearStencil;
    m_Device.ClearWithState(wanted, color, depth, stencil);
}

// Surfaces going away -----------------------------------------------------------------

void FramebufferGLES::DeleteFramebuffersUsing(TextureID texture, uint32_t renderbuffer, uint32_t stencilRenderbuffer)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const GLenum target = caps.gles.drawFramebufferTarget ? GLenum(caps.gles.drawFramebufferTarget) : GL_FRAMEBUFFER;
    const GLESContextName previous = m_Api.GetFramebufferBinding(0);
    bool previousDeleted = false;
    for (auto it = m_Framebuffers.begin(); it != m_Framebuffers.end();)
    {
        // Name 0 is the context's own framebuffer, which is not an object that can be deleted, so
        // its entry stays.
        if (it->second.name == 0 || !it->first.RefersTo(texture, renderbuffer, stencilRenderbuffer))
        {
            ++it;
            continue;
        }
        GLESContextName framebuffer = it->second;
        // The platform owns this object: only the cached entry goes, and the setup gets a new
        // framebuffer if it is asked for again.
        if (IsPlatformFramebuffer(framebuffer))
        {
            it = m_Framebuffers.erase(it);
            continue;
        }
        // Bound so that its attachments can be detached before it is deleted. Attaching
        // renderbuffer 0 empties a point whether it held a texture or a renderbuffer.
        m_Api.BindFramebuffer(0, framebuffer);
        for (int i = 0; i < it->first.colorCount; ++i)
            m_Api.gl.glFramebufferRenderbuffer(target, GL_COLOR_ATTACHMENT0 + GLenum(i), GL_RENDERBUFFER, 0);
        if (it->first.hasDepth)
        {
            m_Api.gl.glFramebufferRenderbuffer(target, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
            m_Api.gl.glFramebufferRenderbuffer(target, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
        }
        // Remembers whether the framebuffer bound on entry was among those deleted, as its name
        // must not be bound again afterwards. Name and context both have to match.
        previousDeleted = previousDeleted ||
                          (framebuffer.name == previous.name && framebuffer.context == previous.context);
        m_Api.DeleteFramebuffer(framebuffer, m_DefaultHandle);
        // erase returns the next entry, which keeps the iteration valid while entries are removed.
        it = m_Framebuffers.erase(it);
    }
    if (!previousDeleted)
        m_Api.BindFramebuffer(0, previous);
}

// For a surface destroyed in the current context, while its record can still be read. Its
// framebuffers are deleted at once and the setups are repaired before returning.
void FramebufferGLES::OnSurfaceDestroyed(const RenderSurfaceGLES& surface)
{
    // The device's list of surfaces waiting for mips was given this pointer, so it is removed
    // before the record goes away.
    m_Device.RemovePendingMipSurface(&surface);
    DeleteFramebuffersUsing(surface.textureID, surface.renderbuffer, surface.stencilRenderbuffer);
    // The deletions may have changed the binding, so the handle is read back.
    m_AppliedHandle = m_Api.GetFramebufferBinding(0);
    // The setup keeps its pointer and is only marked invalid. SetRenderTargets reads the applied
    // surfaces only if the flag is set, so it does not touch the destroyed one.
    if (SetupRefersTo(m_AppliedSetup, &surface))
        m_AppliedSetupValid = false;
    if (SetupRefersTo(m_ActiveSetup, &surface))
    {
        m_ActiveSetupValid = false;
        ErrorString("RenderTexture warning: Destroying active render texture. Switching to main context.");
    }
    Revalidate();
}

// For a surface destroyed while another context is current. It makes no GL calls: the pointers are
// taken out of the setups, and the names are queued until ResetForContext can delete the
// framebuffers that use them.
void FramebufferGLES::OnSurfaceDestroyedElsewhere(const RenderSurfaceGLES& surface)
{
    if (RemoveFromSetup(m_ActiveSetup, &surface))
        m_ActiveSetupValid = false;
    if (RemoveFromSetup(m_AppliedSetup, &surface))
        m_AppliedSetupValid = false;
    if (surface.textureID != 0)
        m_PendingTextureDeletes.push_back(surface.textureID);
    // Depth and stencil names go into one list. Each is later passed as the renderbuffer argument,
    // which RefersTo also compares with the stencil names in a key.
    for (uint32_t name : {surface.renderbuffer, surface.stencilRenderbuffer})
        if (IsName(name))
            m_PendingRenderbufferDeletes.push_back(name);
}

// Restores valid setups after a surface has gone. If only the applied one is invalid, the active
// setup is bound again; if only the active one is, the default setup is set and waits for the next
// apply. With both valid nothing happens.
void FramebufferGLES::Revalidate()
{
    if (!m_AppliedSetupValid && m_ActiveSetupValid)
        Activate(false);
    else if (!m_AppliedSetupValid && !m_ActiveSetupValid)
    {
        // Binding the default first makes the applied setup valid, so SetRenderTargets, which
        // reads its store actions, finds the back buffer's records and not a destroyed surface.
        Activate(true);
        SetRenderTargets(m_DefaultSetup);
    }
    else if (!m_ActiveSetupValid)
        SetRenderTargets(m_DefaultSetup);
}

// Copies the given records into the members instead of keeping the pointers, so the default
// setup's addresses stay the same. A null argument keeps the current record, and passing the
// member itself is skipped because memcpy must not overlap.
void FramebufferGLES::SetBackBufferSurfaces(const RenderSurfaceBase* color, const RenderSurfaceBase* depth)
{
    const size_t size = sizeof(RenderSurfaceGLES);
    if (color != nullptr && color != &m_BackBufferColor)
        std::memcpy(static_cast<void*>(&m_BackBufferColor), color, size);
    if (depth != nullptr && depth != &m_BackBufferDepth)
        std::memcpy(static_cast<void*>(&m_BackBufferDepth), depth, size);
    // The copied records may carry another value here; Clear relies on the flag for stencil.
    m_BackBufferColor.isBackBuffer = m_BackBufferDepth.isBackBuffer = 1;
    MakeDefaultSetup();
    // Looked up by the new key, so a framebuffer registered for these attachments is used if there
    // is one; otherwise one is created.
    m_DefaultHandle = GetFramebuffer(m_DefaultSetup);
    m_Framebuffers[AttachmentKeyGLES::Of(m_DefaultSetup)] = m_DefaultHandle;
}

// Starts over in the current context: the back buffer is framebuffer 0 again, the next apply
// rebinds everything, and the deletions queued by OnSurfaceDestroyedElsewhere are carried out.
void FramebufferGLES::ResetForContext()
{
    ResetBackBufferRecord(m_BackBufferColor, true);
    ResetBackBufferRecord(m_BackBufferDepth, false);
    MakeDefaultSetup();
    m_DefaultHandle = {0, m_Api.GetContextHandle()};
    // Entered in the map so that GetFramebuffer returns framebuffer 0 for the default setup
    // instead of creating an object for it.
    m_Framebuffers[AttachmentKeyGLES::Of(m_DefaultSetup)] = m_DefaultHandle;
    m_PendingApply = true;
    m_AppliedHandle = m_Api.GetFramebufferBinding(0);
    m_AppliedViewport = m_AppliedScissor = {0, 0, -1, -1};
    Revalidate();
    // Runs after m_DefaultHandle has been set for this context, because DeleteFramebuffersUsing
    // passes that handle on with each deletion. The zeros match nothing, so each call looks for
    // one object only.
    for (TextureID texture : m_PendingTextureDeletes)
        DeleteFramebuffersUsing(texture, 0, 0);
    for (uint32_t renderbuffer : m_PendingRenderbufferDeletes)
        DeleteFramebuffersUsing(0, renderbuffer, 0);
    m_PendingTextureDeletes.clear();
    m_PendingRenderbufferDeletes.clear();
}
