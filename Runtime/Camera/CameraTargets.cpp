// What a camera renders into: its target texture, its target buffers or the
// back buffer; the depth textures rendered before its render loop; and what
// cameras do when a render texture they render into goes away.

#include <algorithm>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraStack.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/LightingServices.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Graphics/Mesh/RenderNode.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Mesh/CommandBuffer/RenderEventsContext.h"
#include "Runtime/Graphics/Mesh/QualitySettings/QualitySettings.h"
#include "Runtime/Graphics/RenderTexture/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/Graphics/RenderTexture/RenderTextureQueryService.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/PassApplyContext.h"
#include "Runtime/GfxDevice/ShaderKeywordRegistry.h"

namespace
{
// Null before the device exists. A camera may store that null as its buffer, because
// BindRenderTarget asks again when colour slot 0 is empty.
RenderSurfaceHandle BackBufferColor()
{
    return IsGfxDeviceCreated() ? GetGfxDevice().GetBackBufferColorSurface() : nullptr;
}

RenderSurfaceHandle BackBufferDepth()
{
    return IsGfxDeviceCreated() ? GetGfxDevice().GetBackBufferDepthSurface() : nullptr;
}

// The global keyword of soft particles, on or off; nothing before graphics start.
void SetSoftParticlesKeyword(bool enabled)
{
    if (gGlobalPassApplyContext == nullptr)
        return;
    // Registered once, on the first call that gets past the context check; later calls reuse the
    // index.
    static const int keyword = ShaderKeywordRegistry::Register("SOFTPARTICLES_ON");
    if (enabled)
        gGlobalPassApplyContext->keywords.Enable(keyword);
    else
        gGlobalPassApplyContext->keywords.Disable(keyword);
}

// Screen-space shadows of a directional light read the depth texture on the forward path.
bool ScreenSpaceShadowsNeedDepth(const CullResults& results)
{
    // The settings are tested first, so the shadow service is asked only when cascades are on and
    // the screen-space shader is not disabled.
    const GraphicsSettings* settings = GetGraphicsSettingsPtr();
    if (settings == nullptr || !settings->GetActiveTierSettings().useCascadedShadowMaps ||
        settings->GetBuiltinShaderSetting(kBuiltinShaderScreenSpaceShadows).mode == 0)
        return false;
    return ServiceRegistry::Get<ForwardShadowsService>().ScreenSpaceShadowsNeedDepth(results);
}

constexpr uint32_t kDepthTextureBits = kDepthTextureModeDepth | kDepthTextureModeDepthNormals;

// Null for the empty reference, which every camera without a target holds.
RenderTexture* ResolveTargetTexture(int32_t instanceID)
{
    return instanceID != 0 ? ServiceRegistry::Get<RenderTextureQueryService>().Resolve(instanceID) : nullptr;
}
}  // namespace

// Setting the target ---------------------------------------------------------------

RenderTexture* Camera::GetTargetTexture() const
{
    // Resolved from the id on each call rather than cached, so a stored reference that did not
    // resolve earlier can start to answer later.
    return ResolveTargetTexture(m_TargetTexture.instanceID);
}

void Camera::SetTargetTexture(RenderTextureReference reference)
{
    RenderTexture* texture = ResolveTargetTexture(reference.instanceID);
    RenderSurfaceHandle color = BackBufferColor();
    RenderSurfaceHandle depth = BackBufferDepth();
    if (texture != nullptr)
    {
        // The surfaces read below are stored in the camera, so the texture has to be created
        // before its handles are taken.
        if (IsGfxDeviceCreated())
            texture->Create();
        color = texture->GetColorSurface();
        depth = texture->GetDepthSurface();
    }
    // The address of the single pointer serves as an owner array of length one. For an unresolved
    // id such as 57 the call records 0 as the target, and the id is put back right after, so the
    // camera uses the back buffer until 57 resolves.
    SetTargetBuffersImpl(texture, 1, &color, depth, &texture);
    // A reference that does not resolve (yet) is kept as stored.
    if (texture == nullptr)
        m_TargetTexture = reference;
    // Setting a texture, or clearing it, also ends the use of a separate depth buffer, which would
    // otherwise override the new target's depth in BindRenderTarget.
    m_UseTargetDepthBuffer = false;
}

void Camera::SetTargetBuffers(int count, const RenderSurfaceHandle* colors, RenderSurfaceHandle depth,
                              RenderTexture* const* owners)
{
    // The clamp means at least one colour is read even for a count of 0, so the array needs one
    // entry. The owners may be null as a whole.
    SetTargetBuffersImpl(nullptr, std::clamp(count, 1, kMaxTargetBuffers), colors, depth, owners);
}

void Camera::SetTargetBuffersImpl(RenderTexture* texture, int count, const RenderSurfaceHandle* colors,
                                  RenderSurfaceHandle depth, RenderTexture* const* owners)
{
    const int32_t textureID = texture != nullptr ? texture->GetInstanceID() : 0;
    // A repeated assignment must not disturb the render manager. For a texture the matching id is
    // enough; without one, the count, the colours and the depth all have to match.
    if (textureID == m_TargetTexture.instanceID &&
        (texture != nullptr || (count == m_TargetColorBufferCount &&
                                std::equal(colors, colors + count, m_TargetColorBuffers) && depth == m_TargetDepthBuffer)))
        return;

    RenderManager* manager = GetRenderManagerPtr();
    const bool registered = IsAddedToManager() && manager != nullptr;
    const bool wasCurrent = registered && manager->GetCurrentCamera() == this;
    // Describes the old target, so it has to be read before the fields below are overwritten.
    const bool hadTarget = GetTargetTexture() != nullptr || m_TargetBufferTextures[0] != nullptr;

    m_TargetTexture.instanceID = textureID;
    m_CurrentTargetTexture = texture;
    // Runs over all slots, not just the given count, so handles from a longer earlier list do not
    // linger. The release handlers search the whole array and would match them.
    for (int i = 0; i < kMaxTargetBuffers; ++i)
    {
        m_TargetColorBuffers[i] = i < count ? colors[i] : nullptr;
        m_TargetBufferTextures[i] = i < count && owners != nullptr ? owners[i] : nullptr;
    }
    m_TargetColorBufferCount = count;
    m_TargetDepthBuffer = depth;
    // Only an aspect derived from the target is recomputed; one that was set explicitly stays.
    if (m_ImplicitAspect)
        ResetAspect();

    if (!registered)
        return;
    // Only the first buffer's owner is looked at, so buffers passed without owners count as no
    // target and lead to re-registration.
    const bool hasTarget = texture != nullptr || m_TargetBufferTextures[0] != nullptr;
    CameraStackRenderingState* stack = manager->GetCurrentStack();
    // A render switching between targets keeps its stack; only the stack's target follows.
    if (wasCurrent && m_IsRendering && hadTarget && hasTarget && stack != nullptr)
        stack->SetKeyTargetTexture(texture);
    else
        ReregisterWithRenderManager();
}

// One empty colour slot is the neutral state, which BindRenderTarget turns into the back buffer.
// The target texture reference is not touched.
void Camera::ResetTargetBuffers()
{
    std::fill(std::begin(m_TargetColorBuffers), std::end(m_TargetColorBuffers), nullptr);
    std::fill(std::begin(m_TargetBufferTextures), std::end(m_TargetBufferTextures), nullptr);
    m_TargetColorBufferCount = 1;
    m_TargetDepthBuffer = nullptr;
}

void Camera::DropTargetBuffersUsing(const RenderSurfaceBase* color, const RenderSurfaceBase* depth)
{
    // The null checks matter because either argument may be null, and an empty slot would then
    // match it and reset cameras that do not use the surfaces.
    bool uses = m_TargetDepthBuffer != nullptr && (m_TargetDepthBuffer == color || m_TargetDepthBuffer == depth);
    for (const RenderSurfaceBase* buffer : m_TargetColorBuffers)
        uses = uses || (buffer != nullptr && (buffer == color || buffer == depth));
    if (!uses)
        return;
    ResetTargetBuffers();
    m_UseTargetDepthBuffer = false;
    if (m_ImplicitAspect)
        ResetAspect();
}

void DetachCamerasFromSurfaces(const RenderSurfaceBase* color, const RenderSurfaceBase* depth)
{
    // Before any camera list exists there is nothing to detach.
    if (dynamic_array<Camera*>* cameras = GetAllCamerasIfExists())
        for (Camera* camera : *cameras)
            camera->DropTargetBuffersUsing(color, depth);
}

// Binding ------------------------------------------------------------------------------

bool Camera::BindRenderTarget()
{
    // Prefers the current target texture, then the camera's buffers, then the back buffer, and
    // returns true when colour 0 ends up on the back buffer.
    RenderSurfaceHandle colors[kMaxTargetBuffers] = {};
    int count = 1;
    RenderSurfaceHandle depth = nullptr;
    RenderTexture* owner = m_CurrentTargetTexture;
    if (m_CurrentTargetTexture != nullptr)
    {
        if (IsGfxDeviceCreated())
            m_CurrentTargetTexture->Create();
        colors[0] = m_CurrentTargetTexture->GetColorSurface();
        depth = m_CurrentTargetTexture->GetDepthSurface();
    }
    else
    {
        count = m_TargetColorBufferCount;
        std::copy(m_TargetColorBuffers, m_TargetColorBuffers + count, colors);
        // Only slot 0 has a fallback; further slots are passed on as stored.
        if (colors[0] == nullptr)
            colors[0] = BackBufferColor();
        depth = m_TargetDepthBuffer != nullptr ? m_TargetDepthBuffer : BackBufferDepth();
        owner = m_TargetBufferTextures[0];
    }
    // The camera's own depth buffer wins even over the target texture's. Otherwise a camera
    // without a current texture adopts the owner of buffer 0, which ViewportAppliesToCurrentTarget
    // and PrepareDepthTextures then see.
    if (m_UseTargetDepthBuffer)
        depth = m_TargetDepthBuffer;
    else if (m_CurrentTargetTexture == nullptr)
        m_CurrentTargetTexture = m_TargetBufferTextures[0];

    RenderTexture::SetActiveSurfaces(count, colors, depth, owner, 0, -1, 0, 0);
    // A null colour, as when no device exists, is reported as the back buffer too.
    return colors[0] == nullptr || colors[0]->isBackBuffer;
}

bool Camera::ViewportAppliesToCurrentTarget() const
{
    // False while the camera draws into some other texture, such as its stack's intermediate.
    return m_CurrentTargetTexture == nullptr || m_CurrentTargetTexture == GetTargetTexture() ||
           m_CurrentTargetTexture == m_TargetBufferTextures[0];
}

// Depth textures --------------------------------------------------------------------------

uint32_t Camera::PrepareDepthTextures(CullResults& results, int renderFlags)
{
    // The keyword is global, so it is switched off first; otherwise the last camera's setting
    // would survive the early return below.
    SetSoftParticlesKeyword(false);
    const QualitySettings* quality = GetQualitySettingsPtr();
    const bool softParticles = !m_Orthographic && quality != nullptr && quality->GetCurrent().softParticles;
    const int32_t path = GetRenderingPath();
    const bool deferred = path >= 2;
    // Deferred paths enable it without waiting for a depth texture pass, since depth may come from
    // the sampleable depth buffer instead.
    if (softParticles && deferred)
        SetSoftParticlesKeyword(true);

    const GraphicsCaps& caps = GetGraphicsCaps();
    uint32_t needed = m_DepthTextureMode & kDepthTextureBits;
    if (deferred)
    {
        // A depth buffer the shaders can sample stands in for the depth texture; the G-buffer holds the normals.
        needed = caps.hasSampleableDepthBuffer ? needed & ~kDepthTextureModeDepth : needed | kDepthTextureModeDepth;
        // With both bits requested and a sampleable depth buffer, nothing remains and the function
        // returns 0. Without such a buffer, only the depth bit is left.
        needed &= ~kDepthTextureModeDepthNormals;
    }
    else if (path == 1 && ScreenSpaceShadowsNeedDepth(results))
    {
        // Added even if the camera's own mode did not ask for depth.
        needed |= kDepthTextureModeDepth;
    }
    if (needed == 0 || !caps.hasDepthTextures || !IsValidToRender())
        return 0;

    if ((needed & kDepthTextureModeDepth) != 0)
    {
        // On the forward path soft particles do not request a depth texture themselves; they are
        // enabled only when one is rendered for another reason.
        if (softParticles)
            SetSoftParticlesKeyword(true);
        RenderDepthTexture(results, renderFlags);
    }
    if ((needed & kDepthTextureModeDepthNormals) != 0)
        RenderDepthNormalsTexture(results, renderFlags);
    // The GL devices leave the depth target bound.
    const int renderer = GetRunningRenderer();
    if (renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES3x || renderer == kGfxRendererOpenGLCore)
        RenderTexture::SetActive(m_CurrentTargetTexture, 0, -1);
    // The bits of the textures rendered here, which can differ from the camera's depth texture
    // mode in both directions.
    return needed;
}

void Camera::ReleaseTemporaryDepthTextures()
{
    RenderBufferManager* pool = GetRenderBufferManager();
    // Goes through the addresses of the members so that both are nulled, even when the pool is
    // already gone and nothing can be returned.
    for (RenderTexture** texture : {&m_DepthTexture, &m_DepthNormalsTexture})
    {
        if (*texture != nullptr && pool != nullptr)
            pool->ReleaseTempBuffer(*texture);
        *texture = nullptr;
    }
}

// Render textures going away -----------------------------------------------------------------

void Camera::OnRenderSurfaceReleased(RenderSurfaceHandle surface, RenderTexture* owner)
{
    dynamic_array<Camera*>* cameras = GetAllCamerasIfExists();
    if (cameras == nullptr)
        return;
    // Cameras without a target texture hold id 0, so a missing owner must not match them; the test
    // for a nonzero id below sees to that.
    const int32_t ownerID = owner != nullptr ? owner->GetInstanceID() : 0;
    for (Camera* camera : *cameras)
    {
        // Unused slots are null, so a null surface would match nearly any camera without the first
        // test.
        const bool usesSurface =
            surface != nullptr &&
            (camera->m_TargetDepthBuffer == surface ||
             std::find(std::begin(camera->m_TargetColorBuffers), std::end(camera->m_TargetColorBuffers), surface) !=
                 std::end(camera->m_TargetColorBuffers));
        const bool targetsOwner = ownerID != 0 && camera->m_TargetTexture.instanceID == ownerID;
        // Clears the buffers but keeps the texture reference, so GetTargetTexture can still
        // resolve it.
        if (usesSurface || targetsOwner)
            camera->ResetTargetBuffers();
        // This is a raw pointer. Once null, BindRenderTarget uses the camera's buffers or the back
        // buffer instead of the released texture.
        if (owner != nullptr && camera->m_CurrentTargetTexture == owner)
            camera->m_CurrentTargetTexture = nullptr;
        // Id 0 means the buffers were set directly, without a target texture. Cameras that target
        // a texture are reported in OnRenderTextureDestroyed instead.
        if (usesSurface && camera->m_TargetTexture.instanceID == 0 && camera->GetEnabled())
            ErrorStringWithInstanceID(
                "Releasing render texture whose render buffer is set as Camera's target buffer with Camera.SetTargetBuffers!",
                camera->GetInstanceID());
    }
}

void Camera::OnRenderTextureDestroyed(RenderTexture* texture)
{
    dynamic_array<Camera*>* cameras = GetAllCamerasIfExists();
    if (texture == nullptr || cameras == nullptr)
        return;
    const int32_t id = texture->GetInstanceID();
    // SetTargetTexture may re-sort the render manager, never this list.
    for (Camera* camera : *cameras)
    {
        // Compares stored ids instead of resolving them, so the match does not depend on the
        // texture still being found by the query service.
        if (camera->m_TargetTexture.instanceID != id)
            continue;
        // The empty reference sends the camera to the back buffer and, if it is registered, brings
        // its place in the render manager up to date.
        camera->SetTargetTexture(RenderTextureReference{});
        if (camera->GetEnabled())
            ErrorStringWithInstanceID("Releasing render texture that is set as Camera.targetTexture!",
                                      camera->GetInstanceID());
    }
    // The current stack's key keeps its own raw pointer to the target, which SetTargetTexture does
    // not always replace; left in place, it would be handed out after the texture is gone.
    RenderManager* manager = GetRenderManagerPtr();
    CameraStackRenderingState* stack = manager != nullptr ? manager->GetCurrentStack() : nullptr;
    if (stack != nullptr && stack->GetKeyTargetTexture() == texture)
        stack->DropTargetTexture();
}

// Event callbacks -----------------------------------------------------------------------------

void Camera::InvokeEventCallbacks(int kind)
{
    // Callbacks run before the command buffers of the same event, so buffers they add to it can
    // still take part.
    for (const EventCallback& callback : m_EventCallbacks)
    {
        if (callback.kind == kind)
            callback.function(*this, callback.userData);
    }
    // m_RenderEvents must be set by now. Without buffers or a global context the event ends here,
    // and no node queue is built.
    if (m_RenderEvents->GetCommandBufferCount() == 0 || gGlobalPassApplyContext == nullptr)
        return;
    // Draw entries flatten into a queue of their own, released once the event's buffers ran.
    RenderNodeQueue queue(kMemTempJobAlloc);
    m_RenderEvents->ExecuteCommandBuffers(kind, -1, *gGlobalPassApplyContext, queue);
}
