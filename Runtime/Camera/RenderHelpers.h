#pragma once

// Small services the render loops, image effects, GUI drawing and the
// cubemap filters share: scopes that save the device's matrices (or its
// stereo constants) and put them back at scope exit, pixel-space and
// full-screen orthographic matrices and viewports, and the materials of the
// graphics settings' built-in shaders. Scopes nest strictly. Main thread.

#include <cstdint>

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"

class GfxDevice;
class Material;
struct BuiltinShaderSettings;

// The device world matrix of a node (the front face flips for odd negative scale).
void SetupObjectMatrix(GfxDevice& device, const Matrix4x4f& matrix, uint32_t transformType);

// Saves world, view and projection (as last set, not device-adjusted); the
// end sets projection, view, world back and recomputes the device's frustum planes.
class DeviceMatricesScope
{
public:
    explicit DeviceMatricesScope(GfxDevice& device);
    ~DeviceMatricesScope();
    DeviceMatricesScope(const DeviceMatricesScope&) = delete;
    DeviceMatricesScope& operator=(const DeviceMatricesScope&) = delete;

private:
    GfxDevice& m_Device;
    Matrix4x4f m_World;
    Matrix4x4f m_View;
    Matrix4x4f m_Projection;
};

// The same for view and projection; the world matrix is left alone.
class DeviceViewProjectionScope
{
public:
    explicit DeviceViewProjectionScope(GfxDevice& device);
    ~DeviceViewProjectionScope();
    DeviceViewProjectionScope(const DeviceViewProjectionScope&) = delete;
    DeviceViewProjectionScope& operator=(const DeviceViewProjectionScope&) = delete;

private:
    GfxDevice& m_Device;
    Matrix4x4f m_View;
    Matrix4x4f m_Projection;
};

// With stereo rendering active, the side-by-side stereo constants are saved and restored.
class DeviceStereoScope
{
public:
    explicit DeviceStereoScope(GfxDevice& device);
    ~DeviceStereoScope();
    DeviceStereoScope(const DeviceStereoScope&) = delete;
    DeviceStereoScope& operator=(const DeviceStereoScope&) = delete;

private:
    GfxDevice& m_Device;
    bool m_StereoActive;
};

// Saves the device's backend state flag (and clears it when asked); the end restores it.
class DeviceBackendFlagScope
{
public:
    DeviceBackendFlagScope(GfxDevice* device, bool clear);
    ~DeviceBackendFlagScope();
    DeviceBackendFlagScope(const DeviceBackendFlagScope&) = delete;
    DeviceBackendFlagScope& operator=(const DeviceBackendFlagScope&) = delete;

private:
    GfxDevice* m_Device;
    bool m_Saved;
};

// The device's frustum planes ("fenra_CameraWorldClipPlanes") from its adjusted projection and view.
void UpdateDeviceFrustumPlanes(GfxDevice& device);

// Projection: orthographic over the rectangle, depth -1 to 100; with setView the view becomes identity.
void LoadPixelMatrix(const Rectf& rect, GfxDevice& device, bool setView);
// Projection: orthographic over (0, 1) both ways; view identity.
void LoadFullScreenOrthoMatrix(GfxDevice& device, float nearClip, float farClip);
// Viewport and pixel matrix of the display's whole rectangle.
void SetScreenViewportAndPixelMatrix(int displayIndex);
void SetViewportFromRect(const Rectf& rect);

// A setting comes from GraphicsSettings::GetBuiltinShaderSetting.
// Keeps the material held by instance id in slot on the setting's shader: a
// new hidden material, or the slot's material switched to that shader. A
// shader whose active sub-shader has fewer than minimumPasses passes is
// refused with an error, the slot unchanged. Answers the slot's material.
Material* GetBuiltinShaderMaterial(const BuiltinShaderSettings& setting, int32_t& slot, int minimumPasses);
// Destroys the hidden material the slot names, if it still lives, and empties the slot.
void DestroySlotMaterial(int32_t& slot);
