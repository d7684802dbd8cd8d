// Camera rendering: the render sequence of one culled camera, its set-up of
// the device and the camera's built-in shader values, its clear and skybox,
// and its depth-texture mode.

#include <algorithm>
#include <cmath>
#include <iterator>

#include "Platform/Host/Clock.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraMessages.h"
#include "Runtime/Camera/CameraStack.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/RenderHelpers.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Camera/RenderLoopServices.h"
#include "Runtime/Camera/RenderLoopHolder.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/ScriptableRenderContext.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/PassApplyContext.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Graphics/Mesh/Billboard/BillboardSupport.h"
#include "Runtime/Graphics/Mesh/CommandBuffer/RenderEventsContext.h"
#include "Runtime/Graphics/Mesh/QualitySettings/QualitySettings.h"
#include "Runtime/Graphics/Mesh/RendererScene.h"
#include "Runtime/Graphics/RenderTexture/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Math/ColorUtility.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/Backend/ScriptingObjectHandle.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/Shaders/Runtime/Shader.h"
#include "Runtime/Shaders/Runtime/ShaderTimeValues.h"

namespace
{
// Formats of HDR render targets.
constexpr int kHDRTargetFormats[] = {2, 11, 12, 13, 14, 15, 22};
constexpr uint32_t kPassContextHDRTarget = 1u << 23;
// Worn by a camera while its pre-render callbacks run.
constexpr uint32_t kHideFlagDuringPreRender = 64;
constexpr int kDepthTargetFormat = 1;

const char* const kAlreadyRenderingWarning = "Attempting to render from a camera that is currently rendering. Create a "
                                             "copy of the camera (Camera.CopyFrom) if you wish to do this.";
const char* const kNoLongerValidWarning = "After executing OnPreRender callback Camera is no longer valid to render.";

// Places of the camera's values in the device's built-in block, looked up once.
struct CameraBuiltinPlaces
{
    int worldSpaceCameraPos, projectionParams, screenParams, zBufferParams, orthoParams;
    int worldToCamera, cameraToWorld, cameraProjection, cameraInvProjection;
};

const CameraBuiltinPlaces& GetCameraBuiltinPlaces()
{
    static const CameraBuiltinPlaces places = [] {
        CameraBuiltinPlaces p{};
        FindBuiltinVector("_WorldSpaceCameraPos", &p.worldSpaceCameraPos);
        FindBuiltinVector("_ProjectionParams", &p.projectionParams);
        FindBuiltinVector("_ScreenParams", &p.screenParams);
        FindBuiltinVector("_ZBufferParams", &p.zBufferParams);
        FindBuiltinVector("fenra_OrthoParams", &p.orthoParams);
        FindBuiltinMatrix("fenra_WorldToCamera", &p.worldToCamera);
        FindBuiltinMatrix("fenra_CameraToWorld", &p.cameraToWorld);
        FindBuiltinMatrix("fenra_CameraProjection", &p.cameraProjection);
        FindBuiltinMatrix("fenra_CameraInvProjection", &p.cameraInvProjection);
        return p;
    }();
    return places;
}

void FireScriptingCameraCall(Camera& camera, ScriptingMethodPtr CoreScriptingClasses::*method)
{
    if (!IsScriptingRuntimeActive() || GetScriptingManagerPtr() == nullptr)
        return;
    const CoreScriptingClasses* classes = GetCoreScriptingClasses();
    if (classes == nullptr || classes->*method == nullptr)
        return;
    ScriptingInvocation invocation(classes->*method);
    invocation.AddObject(GetOrCreateScriptingObject(&camera));
    invocation.Invoke();
}

// Every behaviour with OnRenderObject, over a copy of the list so that callbacks may change it.
void CallRenderObjectBehaviours()
{
    BehaviourListNode& list = GetRenderObjectBehaviourList();
    dynamic_array<int32_t> ids(kMemTempAlloc);
    for (BehaviourListNode* node = list.next; node != nullptr && node != &list; node = node->next)
        if (node->owner != nullptr)
            ids.push_back(node->owner->GetInstanceID());
    for (int32_t id : ids)
        if (auto* behaviour = dynamic_cast<ScriptBehaviour*>(ResolvePPtr(id)))
            behaviour->CallOnRenderObject();
}

// Clears is-rendering on every way out of Render once it was set.
struct RenderingFlagScope
{
    bool& flag;
    explicit RenderingFlagScope(bool& rendering) : flag(rendering) { flag = true; }
    ~RenderingFlagScope() { flag = false; }
};
}

uint32_t GetCameraClearBits(uint32_t mode, bool hasSkybox, bool colorOnly)
{
    uint32_t bits = 0;
    switch (mode)
    {
    case 1:
        bits = hasSkybox ? kGfxClearDepth | kGfxClearStencil : kGfxClearAll;
        break;
    case 2:
        bits = kGfxClearAll;
        break;
    case 3:
        bits = kGfxClearDepth | kGfxClearStencil;
        break;
    default:
        bits = 0;
        break;
    }
    return colorOnly ? bits & kGfxClearColor : bits;
}

void Camera::SetDepthTextureMode(uint32_t mode)
{
    if ((mode & kDepthTextureModeMotionVectors) != 0 && (mode & kDepthTextureModeDepth) == 0)
    {
        WarningStringWithInstanceID("Motion vectors require depth texture. Adding this flag to depthTexureMode",
                                    GetInstanceID());
        mode |= kDepthTextureModeDepth;
    }
    m_DepthTextureMode = mode;
}

Rectf Camera::GetTargetRect() const
{
    if (!ViewportAppliesToCurrentTarget() && m_CurrentTargetTexture != nullptr)
    {
        const RenderTextureDescriptor& description = m_CurrentTargetTexture->GetDescriptor();
        return Rectf(0.0f, 0.0f, float(description.width), float(description.height));
    }
    return GetCameraRect(true);
}

void Camera::SetCameraShaderParams(const CameraRenderMatrices& matrices)
{
    if (!IsGfxDeviceCreated())
        return;
    GfxDevice& device = GetGfxDevice();
    BuiltinParamValues& values = device.GetBuiltinParamValues();
    const CameraBuiltinPlaces& places = GetCameraBuiltinPlaces();
    const Matrix4x4f& worldToCamera = matrices.worldToCamera;
    const Vector3f& position = matrices.position;
    values.vectors[places.worldSpaceCameraPos] = Vector4f(position.x, position.y, position.z, 0.0f);

    Matrix4x4f flipZ = Matrix4x4f::identity;
    flipZ.m_Data[10] = -1.0f;
    const Matrix4x4f shaderWorldToCamera = flipZ * worldToCamera;
    Matrix4x4f cameraToWorld;
    InvertMatrix4x4(shaderWorldToCamera, cameraToWorld);
    values.matrices[places.worldToCamera] = shaderWorldToCamera;
    values.matrices[places.cameraToWorld] = cameraToWorld;
    if (gGlobalPassApplyContext != nullptr)
    {
        Matrix4x4f flipY = Matrix4x4f::identity;
        flipY.m_Data[5] = -1.0f;
        gGlobalPassApplyContext->properties.SetMatrix(CameraShaderProperties::reflection.index,
                                                      shaderWorldToCamera * flipY, 0);
    }
    UpdateDeviceFrustumPlanes(device);

    const float n = GetProjectionNear();
    const float f = GetProjectionFar();
    values.vectors[places.projectionParams] =
        Vector4f(device.GetInvertProjectionMatrix() ? -1.0f : 1.0f, n, f, f != 0.0f ? 1.0f / f : 1.0f);
    const RectInt pixels = RectfToRectInt(GetCameraRect(true));
    const float w = float(pixels.width), h = float(pixels.height);
    values.vectors[places.screenParams] =
        Vector4f(w, h, w != 0.0f ? 1.0f + 1.0f / w : 1.0f, h != 0.0f ? 1.0f + 1.0f / h : 1.0f);
    const float r = f * (n != 0.0f ? 1.0f / n : 1.0f);
    const float invF = f != 0.0f ? 1.0f / f : 1.0f;
    if (GetGraphicsCaps().usesReverseZ)
        values.vectors[places.zBufferParams] =
            Vector4f(-(1.0f - r), r + (1.0f - r), -(1.0f - r) * invF, (r + (1.0f - r)) * invF);
    else
        values.vectors[places.zBufferParams] = Vector4f(1.0f - r, r, (1.0f - r) * invF, r * invF);

    const Matrix4x4f& projection = matrices.projection;
    const bool orthographic = projection.Get(3, 0) == 0.0f && projection.Get(3, 1) == 0.0f &&
                              projection.Get(3, 2) == 0.0f && projection.Get(3, 3) == 1.0f;
    values.vectors[places.orthoParams] =
        Vector4f(m_OrthographicSize * m_Aspect, m_OrthographicSize, 0.0f, orthographic ? 1.0f : 0.0f);
    Matrix4x4f inverseProjection;
    InvertMatrix4x4(projection, inverseProjection);
    values.matrices[places.cameraProjection] = projection;
    values.matrices[places.cameraInvProjection] = inverseProjection;
    values.changed = 1;
    if (gGlobalPassApplyContext != nullptr)
    {
        const QualitySettings* quality = GetQualitySettingsPtr();
        const bool facePosition = quality != nullptr && quality->GetCurrent().billboardsFaceCameraPosition;
        SetupBillboards(gGlobalPassApplyContext->keywords, values, facePosition, worldToCamera, position);
    }
}

CameraRenderMatrices Camera::GetRenderMatrices()
{
    CameraRenderMatrices matrices;
    matrices.worldToCamera = GetWorldToCameraMatrix();
    matrices.projection = GetProjectionMatrix();
    Matrix4x4f cameraToWorld;
    InvertMatrix4x4(matrices.worldToCamera, cameraToWorld);
    matrices.position = cameraToWorld.GetPosition();
    return matrices;
}

void Camera::SetupRender(const CameraRenderMatrices& matrices, int renderFlags)
{
    if (!IsGfxDeviceCreated())
        return;
    GfxDevice& device = GetGfxDevice();
    // No camera renders in stereo here: the device's single-pass mode is none.
    device.SetSinglePassStereo(0);
    bool hdr = false;
    if (m_CurrentTargetTexture != nullptr)
    {
        const int format = m_CurrentTargetTexture->GetDescriptor().colorFormat;
        hdr = std::find(std::begin(kHDRTargetFormats), std::end(kHDRTargetFormats), format) !=
              std::end(kHDRTargetFormats);
    }
    m_CurrentTargetIsHDR = hdr;
    if (gGlobalPassApplyContext != nullptr)
    {
        const uint32_t word = static_cast<uint32_t>(gGlobalPassApplyContext->word);
        gGlobalPassApplyContext->word = static_cast<int32_t>(hdr ? word | kPassContextHDRTarget : word & ~kPassContextHDRTarget);
    }
    if ((renderFlags & kRenderFlagSetViewport) != 0)
        device.SetViewport(RectfToRectInt(GetTargetRect()));
    device.SetProjectionMatrix(matrices.projection);
    device.SetViewMatrix(matrices.worldToCamera);
    SetCameraShaderParams(matrices);
}

void Camera::SetupRenderForCurrentTarget()
{
    BindRenderTarget();
    SetupRender(kRenderFlagSetViewport);
}

void Camera::Clear(bool colorOnly)
{
    if (!IsGfxDeviceCreated())
        return;
    Material* skybox = ServiceRegistry::Get<SkyboxService>().SkyboxMaterial(*this);
    ColorRGBAf color = m_BackGroundColor;
    uint32_t mode = m_ClearFlags;
    if (m_ClearFlags == 1 && skybox != nullptr)
    {
        color = ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f);
        mode = 1;
    }
    else if (GetActiveColorSpace() == kLinearColorSpace)
    {
        color.r = GammaToLinearSpace(color.r);
        color.g = GammaToLinearSpace(color.g);
        color.b = GammaToLinearSpace(color.b);
    }
    const uint32_t bits = GetCameraClearBits(mode, skybox != nullptr, colorOnly);
    if (bits == 0)
        return;
    GfxDevice& device = GetGfxDevice();
    const bool scissorWasEnabled = device.IsScissorEnabled();
    const RectInt savedScissor = device.GetScissorRect();
    device.SetScissorRect(RectfToRectInt(GetTargetRect()));
    const float values[4] = {color.r, color.g, color.b, color.a};
    const double start = PlatformHost::GetTimeSinceStartup();
    device.Clear(bits, values, 1.0f, 0);
    device.GetFrameStats().clearTime += float(PlatformHost::GetTimeSinceStartup() - start);
    if (scissorWasEnabled)
        device.SetScissorRect(savedScissor);
    else
        device.DisableScissor();
}

void Camera::RenderSkybox()
{
    SkyboxService& skyboxes = ServiceRegistry::Get<SkyboxService>();
    Material* skybox = skyboxes.SkyboxMaterial(*this);
    if (m_ClearFlags != 1 || skybox == nullptr)
        return;
    InvokeEventCallbacks(kCameraEventBeforeSkybox);
    skyboxes.DrawSkybox(*this, *skybox);
    InvokeEventCallbacks(kCameraEventBeforeSkybox + 1);
}

void Camera::DefaultPerformRenderFunction::Render(Camera* camera, int renderingPath, CullResults* results)
{
    if (camera != nullptr && results != nullptr)
        DoRenderLoop(camera->GetRenderLoop(), renderingPath, *results, nullptr, false);
}

Camera::DefaultPerformRenderFunction& Camera::DefaultPerformRenderFunction::Get()
{
    static DefaultPerformRenderFunction s_Function;
    return s_Function;
}

void Camera::DefaultPerformEyeRenderFunction::Render(Camera* camera, CullResults* results, int renderFlags)
{
    if (camera == nullptr || results == nullptr)
        return;
    const CameraRenderMatrices matrices = camera->GetRenderMatrices();
    camera->Render(*results, renderFlags, &matrices, &DefaultPerformRenderFunction::Get());
}

void Camera::RenderWithDefaultCallbacks(CullResults& results, int renderFlags, FlareCallback flareCallback)
{
    Render(results, renderFlags, nullptr, &DefaultPerformRenderFunction::Get(), flareCallback);
}

RenderTexture* Camera::GetBuiltinRenderTexture(int kind)
{
    switch (kind)
    {
    case 4:
        return m_DepthNormalsTexture;
    case 3:
        return m_DepthTexture;
    case 2:
        return m_CurrentTargetTexture;
    default:
    {
        RenderManager* manager = GetRenderManagerPtr();
        CameraStackRenderingState* stack = manager != nullptr ? manager->GetCurrentStack() : nullptr;
        if (stack != nullptr)
            return stack->FindBuiltinTemporary(kind);
        return kind == kBuiltinTemporaryActiveTarget ? RenderTexture::GetActive(0) : nullptr;
    }
    }
}

void InvokeCameraCallbacks(const CallbackArray<Camera&>& callbacks, Camera& camera)
{
    callbacks.Invoke(camera);
}

bool AreShadowsSupported()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    return caps.hasDepthTextures && caps.supportsRenderTextureFormat[kDepthTargetFormat] && caps.hasNativeShadowMaps;
}

bool AreShadowsEnabled(bool requireDistance)
{
    const BuildSettings* build = GetBuildSettingsIfExists();
    const QualitySettings* quality = GetQualitySettingsPtr();
    if ((build != nullptr && !build->GetValues().hasShadows) || !AreShadowsSupported() || quality == nullptr)
        return false;
    const QualitySetting& level = quality->GetCurrent();
    if (level.shadows == 0)
        return false;
    return level.shadowDistance > 0.0f || !requireDistance;
}

void Camera::CopyFinalTargetIntoIntermediate(CameraStackRenderingState& stack)
{
    RenderTexture* final = GetTargetTexture();
    RenderTexture* intermediate = stack.GetTargetTexture();
    if (intermediate == nullptr || intermediate == final || !IsGfxDeviceCreated())
        return;
    RenderTexture* previous = RenderTexture::GetActive(0);
    RectInt rect = GetPixelRect();
    if (final != nullptr && !GetGraphicsCaps().textureOriginAtTop)
        rect.y = final->GetDescriptor().height - rect.y - rect.height;
    const RenderTextureDescriptor& into = intermediate->GetDescriptor();
    const int finalSamples = final != nullptr ? std::max(1, int(final->GetDescriptor().antiAliasing)) : 1;
    GfxDevice& device = GetGfxDevice();
    intermediate->Create();
    if (final != nullptr && finalSamples == std::max(1, int(into.antiAliasing)))
    {
        final->Create();
        device.CopyTextureRegion(final->GetTextureID(), 0, 0, rect, intermediate->GetTextureID(), 0, 0, rect.x, rect.y);
    }
    else if (RenderBufferManager* pool = GetRenderBufferManager())
    {
        RenderTexture* copy =
            pool->GetTempBufferWithParameters(rect.width, rect.height, 0, into.colorFormat, 0, 0, finalSamples, 0);
        if (copy != nullptr)
        {
            RenderTexture::SetActive(final);
            copy->Create();
            device.GrabIntoRenderTexture(copy->GetColorSurface(), copy->GetDepthSurface(), rect);
            BlitCopy(copy, intermediate);
            pool->ReleaseTempBuffer(copy);
        }
    }
    if (m_ClearFlags == 4)
    {
        RenderTexture::SetActive(intermediate);
        const float black[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        device.Clear(kGfxClearDepth | kGfxClearStencil, black, 1.0f, 0);
    }
    RenderTexture::SetActive(previous);
}

void Camera::Render(CullResults& results, int renderFlags, const CameraRenderMatrices* eyeMatrices,
                    PerformRenderFunction* function, FlareCallback flareCallback)
{
    if (!IsValidToRender() || !results.IsValid())
        return;
    if (m_IsRendering)
    {
        WarningStringWithInstanceID(kAlreadyRenderingWarning, GetInstanceID());
        return;
    }
    GfxDevice* device = IsGfxDeviceCreated() ? &GetGfxDevice() : nullptr;
    if (device != nullptr && !device->IsInsideFrame())
        device->BeginFrame();
    UpdateShaderTimeValues(-1.0f);
    const RenderLoopCalls& calls = GetRenderLoopCalls();
    const bool scriptCallbacks = (renderFlags & kRenderFlagNoScriptCallbacks) == 0;
    // Asked at each step: a callback may have disabled the camera in the meantime.
    const auto drawsExtras = [&] { return (renderFlags & kRenderFlagEvenIfDisabled) != 0 || GetEnabled(); };
    {
        RenderingFlagScope rendering(m_IsRendering);
        InvokeCameraCallbacks(GlobalCallbacks::Get().beforeCameraRender, *this);

        if (scriptCallbacks)
        {
            RendererScene* scene = GetRendererScenePtr();
            if (scene != nullptr)
                scene->SetLocked(true);
            const bool hadHideFlag = (GetHideFlags() & kHideFlagDuringPreRender) != 0;
            SetHideFlags(GetHideFlags() | kHideFlagDuringPreRender);
            RenderTexture* target = m_CurrentTargetTexture;
            if (GameObject* gameObject = GetGameObjectPtr())
                gameObject->SendEngineMessage(kOnPreRenderMessage);
            if (m_CurrentTargetTexture != target && device != nullptr)
                device->SetViewport(RectfToRectInt(GetTargetRect()));
            FireScriptingCameraCall(*this, &CoreScriptingClasses::cameraFireOnPreRender);
            if (!hadHideFlag)
                SetHideFlags(GetHideFlags() & ~kHideFlagDuringPreRender);
            if (scene != nullptr)
                scene->SetLocked(false);
        }
        if (!IsValidToRender())
        {
            WarningStringWithInstanceID(kNoLongerValidWarning, GetInstanceID());
            return;
        }

        ServiceRegistry::Get<SceneDrawPreparationService>().PrepareSceneForDrawing(*this);
        m_CurrentTargetTexture = GetTargetTexture();
        const CameraRenderMatrices matrices = eyeMatrices != nullptr ? *eyeMatrices : GetRenderMatrices();
        PrepareDepthTextures(results, renderFlags);
        RenderManager* manager = GetRenderManagerPtr();
        CameraStackRenderingState* stack = manager != nullptr ? manager->GetCurrentStack() : nullptr;
        m_CurrentTargetTexture = stack != nullptr ? stack->GetTargetTexture() : GetTargetTexture();
        BindRenderTarget();
        SetupRender(matrices, renderFlags);

        if (IsValidToRender())
        {
            CreateRenderLoopContext(*this, results, m_RenderLoop->context);
            if (stack != nullptr && stack->GetTargetType() == kCameraTargetIntermediate && stack->IsFirstCamera() &&
                (m_ClearFlags == 3 || m_ClearFlags == 4))
                CopyFinalTargetIntoIntermediate(*stack);
            PerformRenderFunction& render = function != nullptr ? *function : DefaultPerformRenderFunction::Get();
            render.Render(this, GetRenderingPath(), &results);
            if (scriptCallbacks)
            {
                if (GameObject* gameObject = GetGameObjectPtr())
                    gameObject->SendEngineMessage(kOnPostRenderMessage);
                FireScriptingCameraCall(*this, &CoreScriptingClasses::cameraFireOnPostRender);
            }
            if (drawsExtras())
                ServiceRegistry::Get<RealtimeGIUpdateService>().ScheduleUpdate(*this);
            if (device != nullptr)
                device->SetFrontFaceFlip(false);
        }

        if (drawsExtras())
        {
            if (results.GetReplacementShader() == nullptr)
            {
                InvokeEventCallbacks(kCameraEventBeforeFlares);
                if (calls.drawFlares != nullptr)
                    calls.drawFlares(*this, matrices.worldToCamera);
                if (flareCallback != nullptr)
                    flareCallback(*this);
                InvokeEventCallbacks(kCameraEventBeforeFlares + 1);
                CallRenderObjectBehaviours();
            }
            if (device != nullptr)
                device->SetSinglePassStereo(0);
            RunCameraImageEffects(*m_RenderLoop, *this, false);
        }
    }
    if (!m_TargetOverridden)
        m_CurrentTargetTexture = GetTargetTexture();
    // is-rendering is clear from here on: a post-render GUI may render this camera again.
    if (drawsExtras())
    {
        if (scriptCallbacks && calls.drawGUILayer != nullptr)
            calls.drawGUILayer(*this);
        InvokeEventCallbacks(kCameraEventAfterEverything);
    }
    results.WaitForCulling();
    ReleaseRenderLoopContext(m_RenderLoop->context);
    m_RenderLoop->shadowMaps.Clear();
    ReleaseTemporaryDepthTextures();
    m_RenderEvents->CleanupAfterExecution();
    Shader::ProcessPendingShaderChanges();
}

void Camera::RenderThroughPipeline(int)
{
    if (!IsValidToRender() || !IsScriptableRenderPipelineActive())
        return;
    if (m_IsRendering)
    {
        WarningStringWithInstanceID(kAlreadyRenderingWarning, GetInstanceID());
        return;
    }
    if (IsGfxDeviceCreated() && !GetGfxDevice().IsInsideFrame())
        GetGfxDevice().BeginFrame();
    UpdateShaderTimeValues(-1.0f);
    m_IsRendering = true;
    InvokeCameraCallbacks(GlobalCallbacks::Get().beforeCameraRender, *this);
    if (!IsValidToRender())
    {
        m_IsRendering = false;
        WarningStringWithInstanceID(kNoLongerValidWarning, GetInstanceID());
        return;
    }
    const RenderLoopCalls& calls = GetRenderLoopCalls();
    ServiceRegistry::Get<SceneDrawPreparationService>().PrepareSceneForDrawing(*this);
    dynamic_array<Camera*> cameras(kMemTempAlloc);
    cameras.push_back(this);
    // The engine's script render passes the pipeline no per-camera callback.
    RenderWithScriptableRenderPipeline(cameras, nullptr, nullptr);
    m_CurrentTargetTexture = GetTargetTexture();
    m_IsRendering = false;
    if (calls.drawGUILayer != nullptr)
        calls.drawGUILayer(*this);
    InvokeEventCallbacks(kCameraEventAfterEverything);
}
