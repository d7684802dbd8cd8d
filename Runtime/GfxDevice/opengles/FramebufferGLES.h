#pragma once

// The render targets of one GL context. A render-target change only records
// the wanted setup; binding the framebuffer object (made once per set of
// attachments and kept until one of them goes), honouring the surfaces' load
// actions, and sending the viewport and scissor happen at the next draw,
// clear, resolve or read (ApplyPending). Store actions are honoured when the
// next setup replaces the applied one.

#include <array>
#include <cstdint>
#include <map>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/StlAllocator.h"
#include "Runtime/GfxDevice/opengles/GLESApi.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"

class GfxDeviceGLES;

// What a framebuffer object is made of: the cache key of framebuffers.
struct AttachmentKeyGLES
{
    struct Color
    {
        TextureID texture;
        uint32_t renderbuffer;
    };
    // 0 when the only colour surface is a placeholder.
    int32_t colorCount = 0;
    Color colors[kMaxColorRenderTargets] = {};
    // False for a missing or placeholder depth surface.
    bool hasDepth = false;
    TextureID depthTexture = 0;
    uint32_t depthRenderbuffer = 0;
    uint32_t stencilRenderbuffer = 0;
    int32_t mipLevel = 0;
    int32_t depthSlice = 0;
    int32_t cubemapFace = 0;

    static AttachmentKeyGLES Of(const RenderTargetSetup& setup);
    // The fields in comparison order (count; colours; depth; mip; slice; face).
    std::array<int64_t, 24> Sequence() const;
    bool operator<(const AttachmentKeyGLES& other) const { return Sequence() < other.Sequence(); }
    bool operator==(const AttachmentKeyGLES& other) const { return Sequence() == other.Sequence(); }
    bool RefersTo(TextureID texture, uint32_t renderbuffer, uint32_t stencilRenderbuffer) const;
};

class FramebufferGLES
{
public:
    FramebufferGLES(GfxDeviceGLES& device, GLESApi& api);
    ~FramebufferGLES();
    FramebufferGLES(const FramebufferGLES&) = delete;
    FramebufferGLES& operator=(const FramebufferGLES&) = delete;

    // The framebuffer of a setup, made (in the current context) on first use.
    GLESContextName GetFramebuffer(const RenderTargetSetup& setup);
    void SetRenderTargets(const RenderTargetSetup& setup);
    // Binds the default (back buffer) or the active setup, with the viewport and scissor.
    void Activate(bool useDefault);
    void ApplyPending();
    bool IsPending() const { return m_PendingApply; }
    // Marks the active setup for binding again (after the GL state was reset).
    void MarkForReapply();
    void SetViewport(const RectInt& rect);
    void SetScissorRect(const RectInt& rect);
    const RectInt& GetViewport() const { return m_Viewport; }
    const RectInt& GetScissorRect() const { return m_Scissor; }
    // One flag per colour attachment, plus depth and stencil; only with framebuffer invalidation.
    void InvalidateAttachments(const bool (&colors)[kMaxColorRenderTargets], bool depthAndStencil);
    // flags: GfxClearFlags.
    void Clear(uint32_t flags, const float color[4], float depth, uint32_t stencil);
    // In the context current now: drops every framebuffer that uses the surface.
    void OnSurfaceDestroyed(const RenderSurfaceGLES& surface);
    // In a context not current: forgets the surface and queues its framebuffers' deletion.
    void OnSurfaceDestroyedElsewhere(const RenderSurfaceGLES& surface);
    void SetBackBufferSurfaces(const RenderSurfaceBase* color, const RenderSurfaceBase* depth);
    // The setup draws through a framebuffer the platform made in the current
    // context; the platform owns it, so dropping its entries never deletes it.
    void RegisterFramebuffer(const RenderTargetSetup& setup, uint32_t framebuffer);
    // After the context became current: back-buffer records, bindings and queued deletions.
    void ResetForContext();

    const RenderTargetSetup& GetDefaultSetup() const { return m_DefaultSetup; }
    const RenderTargetSetup& GetActiveSetup() const { return m_ActiveSetup; }
    const RenderTargetSetup& GetAppliedSetup() const { return m_AppliedSetup; }
    GLESContextName GetActiveHandle() const { return m_ActiveHandle; }
    GLESContextName GetAppliedHandle() const { return m_AppliedHandle; }
    RenderSurfaceGLES* GetBackBufferColor() { return &m_BackBufferColor; }
    RenderSurfaceGLES* GetBackBufferDepth() { return &m_BackBufferDepth; }
    size_t GetFramebufferCount() const { return m_Framebuffers.size(); }

private:
    using FramebufferMap = std::map<AttachmentKeyGLES, GLESContextName, std::less<AttachmentKeyGLES>,
                                    stl_allocator<std::pair<const AttachmentKeyGLES, GLESContextName>, kMemGfxDeviceId>>;

    GLESContextName CreateFramebuffer(const RenderTargetSetup& setup);
    void AttachTexture(const RenderTargetSetup& setup, const RenderSurfaceGLES& surface, GLenum attachment,
                       uint32_t texture);
    void LabelFramebuffer(const RenderTargetSetup& setup, uint32_t framebuffer);
    void ApplyViewportAndScissor();
    void MakeDefaultSetup();
    void Revalidate();
    void DeleteFramebuffersUsing(TextureID texture, uint32_t renderbuffer, uint32_t stencilRenderbuffer);

    GfxDeviceGLES& m_Device;
    GLESApi& m_Api;
    FramebufferMap m_Framebuffers;
    RenderSurfaceGLES m_BackBufferColor;
    RenderSurfaceGLES m_BackBufferDepth;
    RenderTargetSetup m_DefaultSetup;
    GLESContextName m_DefaultHandle;
    RenderTargetSetup m_ActiveSetup;
    GLESContextName m_ActiveHandle;
    RenderTargetSetup m_AppliedSetup;
    GLESContextName m_AppliedHandle;
    bool m_ActiveSetupValid = false;
    bool m_AppliedSetupValid = false;
    bool m_PendingApply = true;
    RectInt m_Viewport = {0, 0, 0, 0};
    RectInt m_Scissor = {0, 0, 0, 0};
    // Last sent to GL; width -1 when unknown.
    RectInt m_AppliedViewport = {0, 0, -1, -1};
    RectInt m_AppliedScissor = {0, 0, -1, -1};
    // Storage of surfaces destroyed while another context was current.
    dynamic_array<TextureID> m_PendingTextureDeletes{kMemGfxDevice};
    dynamic_array<uint32_t> m_PendingRenderbufferDeletes{kMemGfxDevice};
    // Framebuffers of this context that the platform made (RegisterFramebuffer).
    dynamic_array<uint32_t> m_PlatformFramebuffers{kMemGfxDevice};
    bool IsPlatformFramebuffer(const GLESContextName& framebuffer) const;
};
