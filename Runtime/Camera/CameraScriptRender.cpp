// The depth and depth-normals textures a camera renders before its main
// pass, and renders outside the render manager's walk: a script's render of
// one camera and six renders into the faces of a cube render texture or
// cubemap. Both run inside someone else's frame, so they save the device
// state first and restore it afterwards.

#include <algorithm>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraMessages.h"
#include "Runtime/Camera/CameraStack.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/RenderHelpers.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Camera/RenderLoopServices.h"
#include "Runtime/Camera/ScriptableRenderContext.h"
#include "Runtime/Graphics/Mesh/RenderNode.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Mesh/CommandBuffer/RenderEventsContext.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/RenderTexture/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/GfxDevice/TextureDimension.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/Materials/Material.h"
#include "Runtime/GfxDevice/PassApplyContext.h"
#include "Runtime/GfxDevice/TagNameRegistry.h"

namespace
{
// Texture formats a rendered face can be read into: RGB24, RGBA32, ARGB32, RGBAHalf, RGBAFloat.
bool CanReceiveCubemapFaces(int format)
{
    return format == 3 || format == 4 || format == 5 || format == 17 || format == 20;
}

// Rows of the world-to-camera rotation of each cube face (+x, -x, +y, -y, +z, -z).
constexpr float kFaceRotations[6][3][3] = {
    {{0, 0, -1}, {0, -1, 0}, {-1, 0, 0}}, {{0, 0, 1}, {0, -1, 0}, {1, 0, 0}},
    {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}},   {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
    {{1, 0, 0}, {0, -1, 0}, {0, 0, -1}},  {{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}},
};

constexpr const char* kNoTemporaryError = "Error while rendering to cubemap - failed to get temporary render texture";
constexpr int kRTFormatDepth = 1;
constexpr int kDepthBuffer24 = 2;

ShaderPropertySheet* GlobalProperties()
{
    return gGlobalPassApplyContext != nullptr ? &gGlobalPassApplyContext->properties : nullptr;
}

ShaderTextureEntry GetGlobalTextureEntry(const FastPropertyName& name)
{
    ShaderPropertySheet* properties = GlobalProperties();
    const int offset = properties != nullptr ? properties->FindPropertyOffset(name.index) : -1;
    return offset >= 0 ? properties->GetTextureEntry(offset) : ShaderTextureEntry{};
}

// Puts back what the property was assigned; its derived vectors stay where they are.
void RestoreGlobalTextureEntry(const FastPropertyName& name, const ShaderTextureEntry& saved)
{
    ShaderPropertySheet* properties = GlobalProperties();
    const int offset = properties != nullptr ? properties->FindPropertyOffset(name.index) : -1;
    if (offset < 0)
        return;
    ShaderTextureEntry entry = properties->GetTextureEntry(offset);
    entry.textureID = saved.textureID;
    entry.dimension = saved.dimension;
    entry.secondaryID = saved.secondaryID;
    entry.surfaceFlags = saved.surfaceFlags;
    properties->SetTextureEntry(TexturePropertyName(name.index), entry);
}

void SetGlobalTexture(const FastPropertyName& name, RenderTexture* texture)
{
    if (ShaderPropertySheet* properties = GlobalProperties())
        properties->AssignTexture(TexturePropertyName(name.index), texture);
}
}  // namespace

Matrix4x4f FaceWorldToCamera(int face, const Vector3f& position)
{
    Matrix4x4f matrix = Matrix4x4f::identity;
    for (int row = 0; row < 3; ++row)
    {
        float translation = 0.0f;
        for (int column = 0; column < 3; ++column)
        {
            matrix.Get(row, column) = kFaceRotations[face][row][column];
            translation -= kFaceRotations[face][row][column] * position[column];
        }
        matrix.Get(row, 3) = translation;
    }
    return matrix;
}

// Device state ---------------------------------------------------------------------------------

DeviceStateSnapshot SaveDeviceState()
{
    DeviceStateSnapshot saved;
    RenderManager* manager = GetRenderManagerPtr();
    Camera* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
    saved.cameraID = camera != nullptr ? camera->GetInstanceID() : 0;
    saved.stack = manager != nullptr ? manager->GetCurrentStack() : nullptr;
    RenderTexture* active = RenderTexture::GetActive();
    saved.activeTextureID = active != nullptr ? active->GetInstanceID() : 0;
    if (!IsGfxDeviceCreated())
        return saved;
    GfxDevice& device = GetGfxDevice();
    saved.viewport = device.GetViewport();
    saved.scissor = device.GetScissorRect();
    saved.scissorEnabled = device.IsScissorEnabled();
    saved.sRGBWrite = device.GetSRGBWrite();
    saved.view = device.GetViewMatrix();
    saved.world = device.GetWorldMatrix();
    saved.projection = device.GetProjectionMatrix();
    saved.depthTexture = GetGlobalTextureEntry(CameraShaderProperties::cameraDepthTexture);
    saved.depthNormalsTexture = GetGlobalTextureEntry(CameraShaderProperties::cameraDepthNormalsTexture);
    return saved;
}

void RestoreDeviceState(const DeviceStateSnapshot& saved)
{
    RenderManager* manager = GetRenderManagerPtr();
    Camera* camera = dynamic_cast<Camera*>(ResolvePPtr(saved.cameraID));
    if (manager != nullptr)
        manager->SetCurrentCamera(camera, saved.stack);
    if (camera != nullptr)
        camera->SetupRender(0);
    RenderTexture::SetActive(dynamic_cast<RenderTexture*>(ResolvePPtr(saved.activeTextureID)));
    if (!IsGfxDeviceCreated())
        return;
    GfxDevice& device = GetGfxDevice();
    device.SetSRGBWrite(saved.sRGBWrite);
    device.SetViewport(saved.viewport);
    if (saved.scissorEnabled)
        device.SetScissorRect(saved.scissor);
    else
        device.DisableScissor();
    device.SetProjectionMatrix(saved.projection);
    device.SetViewMatrix(saved.view);
    device.SetWorldMatrix(saved.world);
    UpdateDeviceFrustumPlanes(device);
    RestoreGlobalTextureEntry(CameraShaderProperties::cameraDepthTexture, saved.depthTexture);
    RestoreGlobalTextureEntry(CameraShaderProperties::cameraDepthNormalsTexture, saved.depthNormalsTexture);
}

// Depth textures -------------------------------------------------------------------------------

// A point-filtered temporary of the camera's size, active and cleared with the colour; null when none can be had.
RenderTexture* Camera::MakeDepthTextureTarget(int colorFormat, const char* name, const float (&clearColor)[4])
{
    RenderBufferManager* pool = GetRenderBufferManager();
    if (pool == nullptr)
        return nullptr;
    const RectInt size = GetPixelRect();
    const uint32_t flags = UsesDynamicResolution() ? kTempBufferDynamicScale : 0u;
    RenderTexture* texture = pool->GetTempBufferWithParameters(std::max(1, size.width), std::max(1, size.height),
                                                               kDepthBuffer24, colorFormat, flags, 0, 1, 0);
    if (texture == nullptr)
        return nullptr;
    texture->SetName(name);
    texture->SetFilterMode(0);
    RenderTexture::SetActive(texture);
    if (IsGfxDeviceCreated())
        GetGfxDevice().Clear(kGfxClearAll, clearColor, 1.0f, 0);
    return texture;
}

void Camera::RenderDepthTexture(CullResults& results, int)
{
    if (RenderBufferManager* pool = GetRenderBufferManager(); pool != nullptr && m_DepthTexture != nullptr)
        pool->ReleaseTempBuffer(m_DepthTexture);
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    m_DepthTexture = MakeDepthTextureTarget(kRTFormatDepth, "Camera DepthTexture", white);
    if (m_DepthTexture == nullptr)
        return;
    SetupRender(0);
    InvokeEventCallbacks(kCameraEventBeforeDepthTexture);
    const RenderLoopCalls& calls = GetRenderLoopCalls();
    if (calls.sceneDepthPass != nullptr && results.IsValid())
        calls.sceneDepthPass(*this, results.GetSharedRenderData());
    if (IsGfxDeviceCreated())
        GetGfxDevice().SetFrontFaceFlip(false);
    SetGlobalTexture(CameraShaderProperties::cameraDepthTexture, m_DepthTexture);
    SetGlobalTexture(CameraShaderProperties::lastCameraDepthTexture, m_DepthTexture);
    InvokeEventCallbacks(kCameraEventBeforeDepthTexture + 1);
}

void Camera::RenderDepthNormalsTexture(CullResults& results, int)
{
    GraphicsSettings* settings = GetGraphicsSettingsPtr();
    if (settings == nullptr)
        return;
    const BuiltinShaderSettings& setting = settings->GetBuiltinShaderSetting(kBuiltinShaderDepthNormals);
    Material* material = setting.mode != 0 ? GetBuiltinShaderMaterial(setting, m_DepthNormalsMaterialID, 1) : nullptr;
    Shader* shader = material != nullptr ? material->GetShader() : nullptr;
    if (shader == nullptr)
        return;
    if (RenderBufferManager* pool = GetRenderBufferManager(); pool != nullptr && m_DepthNormalsTexture != nullptr)
        pool->ReleaseTempBuffer(m_DepthNormalsTexture);
    const float flatNormal[4] = {0.5f, 0.5f, 1.0f, 1.0f};
    m_DepthNormalsTexture = MakeDepthTextureTarget(0, "Camera DepthNormalsTexture", flatNormal);
    if (m_DepthNormalsTexture == nullptr)
        return;
    SetupRender(0);
    InvokeEventCallbacks(kCameraEventBeforeDepthNormalsTexture);
    const RenderLoopCalls& calls = GetRenderLoopCalls();
    if (calls.sceneReplacementPass != nullptr && results.IsValid())
        calls.sceneReplacementPass(*this, results.GetSharedRenderData(), *shader,
                                   TagNameRegistry::Register("RenderType"));
    if (IsGfxDeviceCreated())
        GetGfxDevice().SetFrontFaceFlip(false);
    SetGlobalTexture(CameraShaderProperties::cameraDepthNormalsTexture, m_DepthNormalsTexture);
    SetGlobalTexture(CameraShaderProperties::lastCameraDepthNormalsTexture, m_DepthNormalsTexture);
    InvokeEventCallbacks(kCameraEventBeforeDepthNormalsTexture + 1);
}

// Script renders -------------------------------------------------------------------------------

void Camera::RenderFromScript(int renderFlags, Shader* replacementShader, const core::string& replacementTag)
{
    if (m_IsScriptRendering)
        return;
    m_IsScriptRendering = true;
    ServiceRegistry::Get<SceneDrawPreparationService>().PrepareSceneForDrawing(*this);
    if (m_CameraType != kCameraTypePreview)
        GlobalCallbacks::Get().beforeScriptCameraRender.Invoke(*this);
    const bool keepState = (renderFlags & kRenderFlagKeepDeviceState) != 0;
    DeviceStateSnapshot saved;
    if (!keepState)
        saved = SaveDeviceState();
    {
        OneCameraStackScope stack(*this);
        if (m_ImplicitAspect)
            ResetAspect();
        GfxDevice* device = IsGfxDeviceCreated() ? &GetGfxDevice() : nullptr;
        const bool frameOpened = device != nullptr && !device->IsInsideFrame();
        if (frameOpened)
            device->BeginFrame();
        if (device == nullptr || device->IsValidState())
        {
            UpdateVelocity();
            if (IsScriptableRenderPipelineActive())
            {
                RenderThroughPipeline(renderFlags | kRenderFlagEvenIfDisabled);
            }
            else
            {
                CullResults results;
                CullWithReplacement(results, replacementShader, replacementTag);
                RenderWithDefaultCallbacks(results, renderFlags | kRenderFlagEvenIfDisabled |
                                                        (replacementShader != nullptr ? kRenderFlagNoScriptCallbacks : 0));
            }
        }
        else if (frameOpened)
        {
            device->EndFrame();
        }
    }
    if (!keepState)
        RestoreDeviceState(saved);
    m_IsScriptRendering = false;
}

// Cubemap renders ------------------------------------------------------------------------------

bool Camera::RenderToCubemap(Texture& target, int faceMask, float scale,
                             void (*faceCallback)(CullingParameters& parameters))
{
    RenderTexture* cubeTexture = dynamic_cast<RenderTexture*>(&target);
    Cubemap* cubemap = dynamic_cast<Cubemap*>(&target);
    if (cubemap != nullptr)
    {
        if (!cubemap->IsReadable())
        {
            ErrorStringWithInstanceID("Unable to render to cubemap, make sure it's marked as'Readable'",
                                      GetInstanceID());
            return false;
        }
        if (!CanReceiveCubemapFaces(cubemap->GetTextureFormat()))
        {
            ErrorStringWithInstanceID("Unsupported texture format to render to cubemap - needs to be RGBA32, ARGB32, "
                                      "RGB24, RGBAFloat or RGBAHalf",
                                      GetInstanceID());
            return false;
        }
    }
    else if (cubeTexture != nullptr)
    {
        if (cubeTexture->GetDimension() != kTexDimCube)
        {
            ErrorStringWithInstanceID("Render texture must be a cubemap", GetInstanceID());
            return false;
        }
    }
    else
    {
        ErrorStringWithInstanceID("A valid Cubemap texture or render texture must be provided", GetInstanceID());
        return false;
    }
    RenderBufferManager* pool = GetRenderBufferManager();
    if (pool == nullptr || !IsGfxDeviceCreated())
        return false;
    GfxDevice& device = GetGfxDevice();
    if (!device.IsInsideFrame())
        device.BeginFrame();
    if (!device.IsValidState())
        return false;
    ServiceRegistry::Get<SceneDrawPreparationService>().PrepareSceneForDrawing(*this);

    const int faceSize = target.GetDataWidth();
    const int side = int(scale * float(faceSize));
    const int colorFormat = cubeTexture != nullptr ? cubeTexture->GetDescriptor().colorFormat : kRTFormatDefault;
    const int antiAliasing = cubeTexture != nullptr ? std::max(1, int(cubeTexture->GetDescriptor().antiAliasing)) : 1;
    RenderTexture* temporary = pool->GetTempBufferWithParameters(side, side, 2, colorFormat, 0, 0, antiAliasing, 0);
    if (temporary == nullptr)
    {
        ErrorStringWithInstanceID(kNoTemporaryError, GetInstanceID());
        return false;
    }

    const DeviceStateSnapshot saved = SaveDeviceState();
    const RenderTextureReference previousTarget = m_TargetTexture;
    SetTargetTexture(RenderTextureReference{temporary->GetInstanceID()});
    const float savedFieldOfView = m_FieldOfView;
    const float savedAspect = m_Aspect;
    const bool savedImplicitAspect = m_ImplicitAspect;
    const int32_t savedPath = m_RenderingPath;
    {
        OneCameraStackScope stack(*this);
        m_FieldOfView = 90.0f;
        m_Aspect = 1.0f;
        m_ImplicitAspect = false;
        MarkProjectionsDirty();
        const int32_t path = GetRenderingPath();
        if (path != 1 && path != 3)
            m_RenderingPath = 1;
        device.SetInvertCulling(true);
        const Vector3f position = GetPosition();
        for (int face = 0; face < 6; ++face)
        {
            if ((faceMask & (1 << face)) == 0)
                continue;
            SetWorldToCameraMatrix(FaceWorldToCamera(face, position));
            if (IsScriptableRenderPipelineActive())
            {
                RenderThroughPipeline(kRenderFlagEvenIfDisabled | kRenderFlagSetViewport);
            }
            else
            {
                // As a script's render, a disabled camera renders its faces too.
                CullRequest request;
                request.flags = CullFlags(kCullFlagIgnoreDisabled);
                request.adjustParameters = faceCallback;
                CullResults results;
                CustomCull(request, results, true);
                m_CurrentTargetTexture = temporary;
                RenderWithDefaultCallbacks(results, kRenderFlagEvenIfDisabled | kRenderFlagSetViewport);
            }
            if (cubeTexture != nullptr)
            {
                if (Material* blit = GetBlitMaterial(kBlitCopy))
                    BlitMaterial(temporary, cubeTexture, *blit, -1, kBlitSetRenderTarget, Vector2f(1.0f, 1.0f),
                                 Vector2f(0.0f, 0.0f), face);
            }
            else if (scale < 2.0f)
            {
                RenderTexture::SetActive(temporary);
                cubemap->ReadPixels(face, RectInt{0, 0, faceSize, faceSize}, 0, 0, 0);
            }
            else
            {
                // A scaled-up render is read after a blit down to the face size.
                RenderTexture* faceSized =
                    pool->GetTempBufferWithParameters(faceSize, faceSize, 0, colorFormat, 0, 0, 1, 0);
                if (faceSized == nullptr)
                {
                    ErrorStringWithInstanceID(kNoTemporaryError, GetInstanceID());
                    continue;
                }
                BlitCopy(temporary, faceSized);
                RenderTexture::SetActive(faceSized);
                cubemap->ReadPixels(face, RectInt{0, 0, faceSize, faceSize}, 0, 0, 0);
                pool->ReleaseTempBuffer(faceSized);
            }
        }
        device.SetInvertCulling(false);
    }
    ResetWorldToCameraMatrix();
    m_RenderingPath = savedPath;
    m_FieldOfView = savedFieldOfView;
    m_Aspect = savedAspect;
    m_ImplicitAspect = savedImplicitAspect;
    MarkProjectionsDirty();
    SetTargetTexture(previousTarget);
    RestoreDeviceState(saved);
    pool->ReleaseTempBuffer(temporary);
    if (cubemap != nullptr)
        cubemap->Apply(false, false);
    return true;
}
