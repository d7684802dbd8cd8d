/*
 * Puts temporary matrices, viewports and flags on the graphics device and restores the earlier
 * state, and keeps hidden materials matched to configured shaders. Each scope copies device state
 * in its constructor and writes it back in its destructor, so the code between may change that
 * state. The two matrix scopes then refresh the clip planes, which derive from projection and
 * view. The matrix loaders overwrite without saving, so a caller that needs the old matrices opens
 * a scope first. Materials are held by instance id and looked up again at each request.
 */
#include "Runtime/Camera/RenderHelpers.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraConversions.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/ScreenManager/ScreenManager.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Shaders/Materials/Material.h"
#include "Runtime/Shaders/Runtime/GloamtexShader.h"
#include "Runtime/Shaders/Runtime/Shader.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
// The place of "fenra_CameraWorldClipPlanes0" in the built-in vectors.
constexpr int kShaderVecCameraWorldClipPlanes = 88;

void SetProjectionAndView(GfxDevice& device, const Matrix4x4f& projection, const Matrix4x4f& view)
{
    // The view-projection is computed when the view is set: the projection goes first.
    device.SetProjectionMatrix(projection);
    device.SetViewMatrix(view);
}

// Answers -1 when there is nothing to count: no runtime shader, no sub-shaders, or an active index
// out of range. That differs from 0, an active sub-shader without passes, and fails even a minimum
// of 0.
int CountPasses(const Shader& shader)
{
    const GloamtexShader* runtime = shader.GetGloamtexShader();
    if (runtime == nullptr || runtime->m_SubShaders.empty())
        return -1;
    const int active = shader.GetActiveSubShaderIndex();
    if (active < 0 || active >= int(runtime->m_SubShaders.size()))
        return -1;
    return int(runtime->m_SubShaders[active]->m_Passes.size());
}
}  // namespace

// Scopes ------------------------------------------------------------------------

void UpdateDeviceFrustumPlanes(GfxDevice& device)
{
    Plane planes[kProjectionPlaneCount];
    // Both matrices are read back from the device, so the wanted projection and view must be set
    // before this call.
    ExtractProjectionPlanes(device.GetDeviceProjectionMatrix() * device.GetViewMatrix(), planes);
    BuiltinParamValues& values = device.GetBuiltinParamValues();
    // Plane i fills vector 88 + i, with the normal in x, y, z and the distance in w.
    for (int i = 0; i < kProjectionPlaneCount; ++i)
        values.vectors[kShaderVecCameraWorldClipPlanes + i] =
            Vector4f(planes[i].m_Normal.x, planes[i].m_Normal.y, planes[i].m_Normal.z, planes[i].m_Distance);
    values.changed = 1;
}

DeviceMatricesScope::DeviceMatricesScope(GfxDevice& device)
    : m_Device(device), m_World(device.GetWorldMatrix()), m_View(device.GetViewMatrix()),
      m_Projection(device.GetProjectionMatrix())
{
}

DeviceMatricesScope::~DeviceMatricesScope()
{
    // View and projection go back before the planes are recomputed; in the other order the planes
    // would still describe the matrices used inside the scope.
    SetProjectionAndView(m_Device, m_Projection, m_View);
    m_Device.SetWorldMatrix(m_World);
    UpdateDeviceFrustumPlanes(m_Device);
}

DeviceViewProjectionScope::DeviceViewProjectionScope(GfxDevice& device)
    : m_Device(device), m_View(device.GetViewMatrix()), m_Projection(device.GetProjectionMatrix())
{
}

DeviceViewProjectionScope::~DeviceViewProjectionScope()
{
    SetProjectionAndView(m_Device, m_Projection, m_View);
    UpdateDeviceFrustumPlanes(m_Device);
}

// The flag is read before it can be cleared. With clear false the scope still undoes a change made
// inside it, and with a null device both ends do nothing.
DeviceBackendFlagScope::DeviceBackendFlagScope(GfxDevice* device, bool clear)
    : m_Device(device), m_Saved(device != nullptr && device->GetBackendStateFlag())
{
    if (m_Device != nullptr && clear)
        m_Device->SetBackendStateFlag(false);
}

DeviceBackendFlagScope::~DeviceBackendFlagScope()
{
    if (m_Device != nullptr)
        m_Device->SetBackendStateFlag(m_Saved);
}

DeviceStereoScope::DeviceStereoScope(GfxDevice& device) : m_Device(device), m_StereoActive(device.IsStereoEnabled())
{
    // Stereo is tested once, here, so the destructor restores exactly when a block was saved, even
    // if stereo is switched in between.
    if (m_StereoActive)
        m_Device.GetStereoSupport().SaveSideBySideBlock();
}

DeviceStereoScope::~DeviceStereoScope()
{
    if (m_StereoActive)
        m_Device.GetStereoSupport().RestoreSideBySideBlock();
}

// Pixel matrices and viewports -----------------------------------------------------

void LoadPixelMatrix(const Rectf& rect, GfxDevice& device, bool setView)
{
    Matrix4x4f projection;
    // A rectangle at (10, 20) of size 100 by 50 spans 10 to 110 across and 20 to 70 up.
    projection.SetOrtho(rect.x, rect.x + rect.width, rect.y, rect.y + rect.height, -1.0f, 100.0f);
    if (setView)
        SetProjectionAndView(device, projection, Matrix4x4f::identity);
    else
        device.SetProjectionMatrix(projection);
}

void LoadFullScreenOrthoMatrix(GfxDevice& device, float nearClip, float farClip)
{
    Matrix4x4f projection;
    projection.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, nearClip, farClip);
    SetProjectionAndView(device, projection, Matrix4x4f::identity);
}

void SetScreenViewportAndPixelMatrix(int)
{
    // Only display 0 exists: the screen manager's rectangle.
    const ScreenManager* screen = GetScreenManager();
    if (screen == nullptr || !IsGfxDeviceCreated())
        return;
    const Rectf rect(0.0f, 0.0f, float(screen->GetWidth()), float(screen->GetHeight()));
    GfxDevice& device = GetGfxDevice();
    // Viewport and matrix come from the same rectangle, so one unit of the matrix covers one
    // pixel.
    device.SetViewport(RectfToRectInt(rect));
    LoadPixelMatrix(rect, device, true);
}

void SetViewportFromRect(const Rectf& rect)
{
    if (IsGfxDeviceCreated())
        GetGfxDevice().SetViewport(RectfToRectInt(rect));
}

// Built-in shader materials --------------------------------------------------------------

Material* GetBuiltinShaderMaterial(const BuiltinShaderSettings& setting, int32_t& slot, int minimumPasses)
{
    Object* resolved = setting.shader.Resolve();
    Shader* shader = resolved != nullptr && resolved->IsDerivedFrom(Shader::s_ClassTypeRecord)
                         ? static_cast<Shader*>(resolved)
                         : nullptr;
    // An id whose object is gone, or is not a material, counts as an empty slot.
    Object* held = Object::FindLiveObject(slot);
    Material* material = held != nullptr && held->IsDerivedFrom(Material::s_ClassTypeRecord)
                             ? static_cast<Material*>(held)
                             : nullptr;
    // Without a usable shader the slot's present material, possibly null, is answered unchanged.
    if (shader == nullptr)
        return material;
    // An active sub-shader with 2 passes fails a minimum of 3; the caller then gets the material
    // with its former shader, or null if there was none.
    if (CountPasses(*shader) < minimumPasses)
    {
        ErrorStringWithInstanceID(
            FormatString("This custom render path shader needs to have at least %i passes.", minimumPasses),
            shader->GetInstanceID());
        return material;
    }
    if (material == nullptr)
    {
        material = Material::CreateMaterial(shader, Material::kHiddenMaterialFlags);
        slot = material != nullptr ? material->GetInstanceID() : 0;
    }
    else if (material->GetShader() != shader)
    {
        // Switching the shader keeps the material object and its instance id, so the slot stays
        // valid.
        material->SetShader(shader);
    }
    return material;
}

void DestroySlotMaterial(int32_t& slot)
{
    // The slot is zeroed even if nothing was left to destroy, so the next GetBuiltinShaderMaterial
    // creates a new material.
    DestroyObjectImmediate(ResolvePPtr(slot), false);
    slot = 0;
}

void SetupObjectMatrix(GfxDevice& device, const Matrix4x4f& matrix, uint32_t transformType)
{
    // Matrix and type go in one call, so a node is not drawn with the type of the previous one.
    device.SetWorldMatrixAndType(matrix, int(transformType));
}
