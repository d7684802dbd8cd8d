/*
 * Groups an ordered list of camera ids into stacks of neighbours with equal keys, then decides
 * whether each stack draws into its own target, the back buffer or one shared intermediate
 * texture. BuildCameraStacks collects keys and merged flags; Begin loads one stack into a
 * rendering state, BeginOneCamera a single camera, and the target type computed there steers the
 * later target queries. Textures are taken on first request and stay with the state until
 * ReleaseTextures. That call must come before Clear, which only forgets the temporaries.
 * OneCameraStackScope keeps this order for a single camera.
 */
#include "Runtime/Camera/CameraStack.h"

#include <algorithm>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Mesh/QualitySettings/QualitySettings.h"
#include "Runtime/Graphics/RenderTexture/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/GfxDevice/TextureDimension.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
// Stacks hold ids rather than pointers, so a camera destroyed since the list was made resolves to
// null here instead of dangling. The type check turns away an id that belongs to another kind of
// object.
Camera* ResolveCamera(int32_t instanceID)
{
    Object* object = Object::FindLiveObject(instanceID);
    return object != nullptr && object->IsDerivedFrom(Camera::s_ClassTypeRecord) ? static_cast<Camera*>(object)
                                                                                   : nullptr;
}

bool TierUsesHDR()
{
    const GraphicsSettings* settings = GetGraphicsSettingsPtr();
    return settings != nullptr && settings->GetActiveTierSettings().useHDR;
}

// What one camera asks of its stack, before the stack-wide corrections.
CameraStackFlags FlagsOf(Camera& camera)
{
    CameraStackFlags flags;
    flags.needsIntermediate = camera.HasImageEffects() || camera.GetForceIntoRenderTexture();
    flags.hdr = camera.GetHDR();
    flags.deferred = camera.IsDeferred();
    flags.msaa = camera.GetAllowMSAA();
    // Masked by the device capability right away, while the HDR and MSAA wishes stay raw until
    // Finish has seen the whole stack.
    flags.dynamicResolution = camera.GetAllowDynamicResolution() && GetGraphicsCaps().hasDynamicResolution;
    return flags;
}

// One camera asking is enough for the whole stack. Flags only go from false to true, so the order
// of the cameras does not matter.
void Merge(CameraStackFlags& into, const CameraStackFlags& flags)
{
    into.needsIntermediate |= flags.needsIntermediate;
    into.hdr |= flags.hdr;
    into.deferred |= flags.deferred;
    into.msaa |= flags.msaa;
    into.dynamicResolution |= flags.dynamicResolution;
}

// MSAA never survives deferred shading or a quality level without it; HDR needs the tier's.
void Finish(CameraStackFlags& flags)
{
    // Needs the fully merged flags: if camera A wants MSAA and camera B is deferred, both bits are
    // set after the merge and MSAA is dropped here for A as well.
    if (flags.deferred || GetQualityMSAASampleCount() <= 1)
        flags.msaa = false;
    flags.hdr = flags.hdr && TierUsesHDR();
}

// The high-range render-texture formats.
bool IsHighRangeFormat(int format)
{
    // Any format outside this list counts as low range, which lets ComputeTargetType send an HDR
    // stack through the intermediate texture.
    switch (format)
    {
        case 2: case 11: case 12: case 13: case 14: case 15: case 22:
            return true;
        default:
            return false;
    }
}

constexpr int kIntermediateDepthFormat = 2;
constexpr uint32_t kIntermediateFlags = kRTFlagAutoGenerateMips | kRTFlagSRGB | kRTFlagAllowVerticalFlip;
}  // namespace

// Keys and stacks ---------------------------------------------------------------

CameraStackKey::CameraStackKey(Camera& camera)
    : viewport(camera.GetNormalizedViewportRect()), targetTexture(camera.GetTargetTexture()),
      depthBuffer(camera.GetTargetDepthBuffer())
{
    // Without a device the handle is null, and the surface's own isBackBuffer mark alone tells
    // back buffer from off-screen.
    const RenderSurfaceHandle backBuffer = IsGfxDeviceCreated() ? GetGfxDevice().GetBackBufferColorSurface() : nullptr;
    for (int i = 0; i < kMaxColorRenderTargets; ++i)
    {
        colorBuffers[i] = camera.GetTargetColorBuffer(i);
        if (colorBuffers[i] != nullptr && colorBuffers[i] != backBuffer && !colorBuffers[i]->isBackBuffer)
            ++offscreenColorBufferCount;
    }
}

bool CameraStackKey::operator==(const CameraStackKey& other) const
{
    // The viewport takes part, so two cameras drawing the left and right halves of one texture end
    // up in separate stacks.
    return viewport == other.viewport && targetTexture == other.targetTexture &&
           std::equal(std::begin(colorBuffers), std::end(colorBuffers), std::begin(other.colorBuffers)) &&
           depthBuffer == other.depthBuffer;
}

// Compares each camera only with the stack being filled, so the list order is kept and equal keys
// further apart are not joined: keys A, A, B, A give three stacks.
void BuildCameraStacks(const dynamic_array<int32_t>& cameraIDs, dynamic_array<CameraStack>& stacks)
{
    // The stacks of the last frame are reused, their id arrays kept.
    size_t used = 0;
    CameraStack* current = nullptr;
    for (int32_t id : cameraIDs)
    {
        Camera* camera = ResolveCamera(id);
        // A skipped camera does not end the run: two cameras with equal keys on either side of a
        // disabled one still share a stack.
        if (camera == nullptr || !camera->GetEnabled())
            continue;
        const CameraStackKey key(*camera);
        if (current == nullptr || !(key == current->key))
        {
            if (used == stacks.size())
                stacks.emplace_back(stacks.get_memory_label());
            // Taken again after emplace_back, because growing the array may move the stacks and
            // leave an older pointer dangling.
            current = &stacks[used++];
            current->cameraIDs.clear();
            current->key = key;
            // Merge can only set bits, so flags left by an earlier call would stick to the reused
            // stack without this reset.
            current->flags = CameraStackFlags();
        }
        current->cameraIDs.push_back(id);
        Merge(current->flags, FlagsOf(*camera));
    }
    // Drops the stacks this call did not fill. Each one kept has received at least one id.
    while (stacks.size() > used)
        stacks.pop_back();
    for (CameraStack& stack : stacks)
        Finish(stack.flags);
}

// Stack state -------------------------------------------------------------------

CameraStackRenderingState::~CameraStackRenderingState()
{
    ReleaseTextures();
}

void CameraStackRenderingState::Clear()
{
    // Forgets the temporaries without giving them back to the pool, so ReleaseTextures has to run
    // first if any are held.
    std::fill(std::begin(m_BuiltinTemporaries), std::end(m_BuiltinTemporaries), nullptr);
    m_Intermediate.Clear();
    m_TargetType = kCameraTargetIntermediate;
    m_CurrentCamera = m_FirstCamera = m_LastCamera = nullptr;
    m_Key = CameraStackKey();
    m_Flags = CameraStackFlags();
    m_FirstStack = false;
}

// Leaves the current camera and any held textures alone. IsFirstCamera and IsLastCamera give a
// useful answer only once SetCurrentCamera has chosen a camera of this stack.
void CameraStackRenderingState::Begin(const CameraStack& stack, bool firstStack)
{
    m_Key = stack.key;
    m_Flags = stack.flags;
    m_FirstStack = firstStack;
    // Reads m_Key and m_Flags, so both must be assigned before this.
    m_TargetType = ComputeTargetType();
    // An end camera that no longer resolves becomes null, and then IsFirstCamera or IsLastCamera
    // is false for every camera.
    m_FirstCamera = stack.cameraIDs.empty() ? nullptr : ResolveCamera(stack.cameraIDs.front());
    m_LastCamera = stack.cameraIDs.empty() ? nullptr : ResolveCamera(stack.cameraIDs.back());
}

void CameraStackRenderingState::BeginOneCamera(Camera& camera)
{
    Clear();
    m_Flags = FlagsOf(camera);
    Finish(m_Flags);
    m_Key = CameraStackKey(camera);
    m_CurrentCamera = m_FirstCamera = m_LastCamera = &camera;
    m_FirstStack = true;
    m_TargetType = ComputeTargetType();
    // May allocate the intermediate texture, hence the last step. For a back-buffer stack it
    // stores null, which makes Camera::BindRenderTarget fall back to the camera's target buffers
    // or the back buffer.
    camera.SetCurrentTargetTexture(GetTargetTexture());
}

CameraTargetType CameraStackRenderingState::ComputeTargetType() const
{
    if (const RenderTexture* target = m_Key.targetTexture)
    {
        const int format = target->GetDescriptor().colorFormat;
        // An HDR stack cannot keep its range in a low-range texture, so it goes through the
        // intermediate; a depth texture is still drawn into directly. A target of format 11 passes
        // the high-range test and moves on to the next check.
        if (!IsHighRangeFormat(format) && m_Flags.hdr && format != kRTFormatDefaultHDR)
            return target->IsDepthTexture() ? kCameraTargetOwn : kCameraTargetIntermediate;
        // A deferred stack does not draw straight into a multisampled texture: with antiAliasing 4
        // it takes the intermediate, with 1 it keeps its own target.
        if (m_Flags.deferred && target->GetDescriptor().antiAliasing > 1)
            return kCameraTargetIntermediate;
        return kCameraTargetOwn;
    }
    // Off-screen colour buffers win over the HDR and image effect wishes below; only deferred
    // shading moves such a stack on to the intermediate.
    if (!m_Flags.deferred && m_Key.offscreenColorBufferCount > 0)
        return kCameraTargetOwn;
    if (m_Flags.needsIntermediate || m_Flags.hdr || m_Flags.deferred)
        return kCameraTargetIntermediate;
    // Dynamic resolution alone is enough to leave the back buffer, since the scale is applied
    // through a flag on the intermediate texture.
    return m_Flags.dynamicResolution ? kCameraTargetIntermediate : kCameraTargetBackBuffer;
}

bool CameraStackRenderingState::IsTargetDynamicallyScaled() const
{
    // The first target found decides, in the order texture, colour buffer 0, depth buffer. The
    // stack's own wish counts only when none of them is set.
    if (const RenderTexture* target = m_Key.targetTexture)
        return (target->GetDescriptor().flags & kRTFlagUseDynamicScale) != 0 && GetGraphicsCaps().hasDynamicResolution;
    if (m_Key.colorBuffers[0] != nullptr)
        return (m_Key.colorBuffers[0]->flags & kSurfaceScalable) != 0;
    if (m_Key.depthBuffer != nullptr)
        return (m_Key.depthBuffer->flags & kSurfaceScalable) != 0;
    return m_Flags.dynamicResolution;
}

RenderTexture* CameraStackRenderingState::GetTargetTexture()
{
    switch (m_TargetType)
    {
        case kCameraTargetOwn:
            return m_Key.targetTexture;
        case kCameraTargetBackBuffer:
            return nullptr;
        case kCameraTargetIntermediate:
            break;
    }
    // Allocated once and then shared, so the later cameras of the stack draw over what the earlier
    // ones left.
    if (!m_Intermediate.IsAllocated())
    {
        RenderTextureDescriptor description;
        // Negative sides: the current camera's pixel size.
        description.width = -1;
        description.height = -1;
        description.antiAliasing = m_Flags.msaa ? GetQualityMSAASampleCount() : 1;
        description.volumeDepth = 1;
        // Uses the merged flags, so one HDR camera gives the whole stack an HDR intermediate. Flag
        // value 1 skips the format 8 choice, leaving kRTFormatDefault when HDR is off.
        description.colorFormat = GetCameraColorFormat(m_Flags.hdr, m_Flags.deferred, 1);
        description.depthFormat = kIntermediateDepthFormat;
        description.dimension = kTexDim2D;
        description.flags = kIntermediateFlags | (IsTargetDynamicallyScaled() ? kRTFlagUseDynamicScale : 0u);
        m_Intermediate.Allocate(description);
    }
    return m_Intermediate.Get(0);
}

RenderTexture* CameraStackRenderingState::GetRenderTarget(bool final)
{
    switch (m_TargetType)
    {
        case kCameraTargetBackBuffer:
            return nullptr;
        case kCameraTargetOwn:
            if (m_Key.targetTexture != nullptr)
                return m_Key.targetTexture;
            // A stack on bare target buffers has no target texture. Cameras before the last get
            // the texture owning buffer 0, and the last one gets null.
            return m_CurrentCamera != nullptr && !IsLastCamera() ? m_CurrentCamera->GetTargetBufferTexture(0) : nullptr;
        case kCameraTargetIntermediate:
            break;
    }
    // Only the last camera's effects leave the intermediate. With cameras A and B, the final
    // target of A is still the intermediate, so B can draw on top, while that of B is its own
    // target texture.
    if (final && IsLastCamera())
        return m_CurrentCamera->GetTargetTexture();
    return GetTargetTexture();
}

RenderTexture* CameraStackRenderingState::GetFinalTarget() const
{
    if (m_TargetType == kCameraTargetBackBuffer || m_CurrentCamera == nullptr)
        return nullptr;
    return m_CurrentCamera->GetTargetTexture();
}

RenderTexture* CameraStackRenderingState::GetBuiltinTemporary(int type, int width, int height, int depthFormat,
                                                              int colorFormat, uint32_t parameterFlags, int readWrite,
                                                              int antiAliasing)
{
    // Answered before the slot lookup, so slot 1 is never filled and the result follows whatever
    // is bound at the time of the call.
    if (type == kBuiltinTemporaryActiveTarget)
        return RenderTexture::GetActive(0);
    if (type < 0 || type >= kBuiltinTemporaryCount)
        return nullptr;
    if (m_BuiltinTemporaries[type] != nullptr)
        return m_BuiltinTemporaries[type];
    RenderBufferManager* pool = GetRenderBufferManager();
    // Temporaries follow the same scale as the stack's target, so that their sizes keep matching
    // it.
    if (IsTargetDynamicallyScaled())
        parameterFlags |= kTempBufferDynamicScale;
    RenderTexture* texture = pool != nullptr ? pool->GetTempBufferWithParameters(width, height, depthFormat, colorFormat,
                                                                                 parameterFlags, 1, readWrite,
                                                                                 antiAliasing, 0)
                                             : nullptr;
    // The slot stays null on failure, so the next request for this type tries the pool again.
    if (texture == nullptr)
    {
        WarningString(FormatString(
            "Failed to create temporary builtin render texture (type %i size %ix%i color format %i depth format %i)",
            type, width, height, colorFormat, depthFormat));
        return nullptr;
    }
    m_BuiltinTemporaries[type] = texture;
    return texture;
}

// Never allocates, so asking for a type nobody has requested yet has no side effect.
RenderTexture* CameraStackRenderingState::FindBuiltinTemporary(int type) const
{
    if (type == kBuiltinTemporaryActiveTarget)
        return RenderTexture::GetActive(0);
    return type >= 0 && type < kBuiltinTemporaryCount ? m_BuiltinTemporaries[type] : nullptr;
}

void CameraStackRenderingState::ReleaseTextures()
{
    RenderBufferManager* pool = GetRenderBufferManager();
    for (RenderTexture*& texture : m_BuiltinTemporaries)
    {
        // The slot is nulled even when the pool is already gone, so a second call finds no
        // temporary to give back twice.
        if (texture != nullptr && pool != nullptr)
            pool->ReleaseTempBuffer(texture);
        texture = nullptr;
    }
    // A holder the pool could not fill has nothing to give back.
    if (m_Intermediate.IsEmpty())
        m_Intermediate.Clear();
    else
        m_Intermediate.Release();
}

// One-camera stacks -------------------------------------------------------------

OneCameraStackScope::OneCameraStackScope(Camera& camera)
{
    RenderManager* manager = GetRenderManagerPtr();
    // The previous pair is kept so that scopes can nest: an inner scope hands the outer camera and
    // stack back when it ends.
    m_SavedCamera = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
    m_SavedStack = manager != nullptr ? manager->GetCurrentStack() : nullptr;
    // Comes before BeginOneCamera, which may allocate an intermediate texture sized from the
    // current camera.
    if (manager != nullptr)
        manager->SetCurrentCamera(&camera, &m_State);
    m_State.BeginOneCamera(camera);
}

OneCameraStackScope::~OneCameraStackScope()
{
    // Textures go back while this stack is still current. The manager is then pointed at the saved
    // stack before Clear, so it never refers to an emptied state.
    m_State.ReleaseTextures();
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->SetCurrentCamera(m_SavedCamera, m_SavedStack);
    m_State.Clear();
}

// Formats -----------------------------------------------------------------------

int GetQualityMSAASampleCount()
{
    const QualitySettings* quality = GetQualitySettingsPtr();
    if (!GetGraphicsCaps().hasMSAA || quality == nullptr)
        return 1;
    // A setting of 0 becomes 1, which Finish reads as no multisampling, and 16 would become 8.
    return std::clamp(quality->GetCurrent().antiAliasing, 1, 8);
}

int GetCameraColorFormat(bool hdrWanted, bool deferred, uint32_t flags)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const GraphicsSettings* settings = GetGraphicsSettingsPtr();
    const bool es2Deferred = IsGfxDeviceCreated() && GetGfxDevice().GetRenderer() == kGfxRendererOpenGLES20 && deferred;
    // Checks the tier again, so a raw camera wish that has not passed through Finish also gets a
    // usable answer. Deferred shading on OpenGL ES 2.0 never gets an HDR format.
    if (settings != nullptr && settings->GetActiveTierSettings().useHDR && hdrWanted && !es2Deferred)
    {
        const int hdrMode = settings->GetActiveTierSettings().hdrMode;
        if (hdrMode == 1 && caps.supportsRenderTextureFormat[2])
            return 2;
        if (hdrMode == 2 && caps.supportsRenderTextureFormat[22])
            return 22;
        // Fallback for a mode whose format is unsupported: mode 2 without format 22 still gets
        // format 2 if the device has it. With neither, the choice drops to the formats below.
        if (caps.supportsRenderTextureFormat[2])
            return 2;
    }
    if ((flags & 1u) == 0 && caps.supportsRenderTextureFormat[8])
        return 8;
    return kRTFormatDefault;
}
