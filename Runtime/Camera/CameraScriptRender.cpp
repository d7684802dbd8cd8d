// Renders outside the render manager's walk: a script's render of one
// camera and six renders into the faces of a cube render texture or
// cubemap. Both run inside someone else's frame, so they save the device
// state first and restore it afterwards.

#include <algorithm>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraStack.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/RenderTexture/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/Graphics/TextureDimension.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Shaders/GraphicsCaps.h"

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
}

// Script renders -------------------------------------------------------------------------------

void Camera::RenderFromScript(int renderFlags, Shader* replacementShader, const core::string& replacementTag)
{
    if (m_IsScriptRendering)
        return;
    m_IsScriptRendering = true;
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
            CullResults results;
            CullWithReplacement(results, replacementShader, replacementTag);
            Render(results, renderFlags | kRenderFlagEvenIfDisabled |
                                (replacementShader != nullptr ? kRenderFlagNoScriptCallbacks : 0));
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

bool Camera::RenderToCubemap(Texture& target, int faceMask, float scale)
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

    const int faceSize = target.GetDataWidth();
    const int side = int(scale * float(faceSize));
    const int colorFormat = cubeTexture != nullptr ? cubeTexture->GetDescriptor().colorFormat : kRTFormatDefault;
    const int antiAliasing = cubeTexture != nullptr ? std::max(1, int(cubeTexture->GetDescriptor().antiAliasing)) : 1;
    RenderTexture* temporary = pool->GetTempBufferWithParameters(side, side, 2, colorFormat, 0, 0, antiAliasing, 0);
    if (temporary == nullptr)
    {
        ErrorStringWithInstanceID("Error while rendering to cubemap - failed to get temporary render texture",
                                  GetInstanceID());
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
            CullResults results;
            Cull(results);
            m_CurrentTargetTexture = temporary;
            Render(results, kRenderFlagEvenIfDisabled | kRenderFlagSetViewport);
            if (cubeTexture != nullptr)
            {
                Material* blit = GetBlitMaterial(kBlitCopy);
                RenderTexture::SetActive(cubeTexture, 0, face);
                if (blit != nullptr)
                    BlitMaterial(temporary, cubeTexture, *blit, -1, kBlitViewportSet);
            }
            else
            {
                RenderTexture::SetActive(temporary);
                cubemap->ReadPixels(face, RectInt{0, 0, faceSize, faceSize}, 0, 0, 0);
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
