#pragma once

// What grab passes ask of the cameras, which live in the camera layer above
// the shaders (GrabCameras, Runtime/Camera/Camera.cpp). Installed in the
// service registry with the runtime's start; while it is absent nothing is
// grabbed.

#include <cstdint>

#include "Runtime/Core/Services/ServiceRegistry.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class Camera;

class GrabCameraService
{
public:
    static constexpr const char* kServiceName = "GrabCameraService";
    static constexpr bool kMayBeAbsent = true;

    virtual ~GrabCameraService() = default;

    // The camera rendering now; null outside a camera's rendering.
    virtual Camera* CurrentCamera() { return nullptr; }
    // The camera's rectangle in pixels (with the dynamic scale).
    virtual RectInt PixelRect(const Camera& /*camera*/) { return {0, 0, 0, 0}; }
    virtual bool IsHDR(const Camera& /*camera*/) { return false; }
    // The unscaled size of the camera's target texture; false when it draws to the screen.
    virtual bool TargetTextureSize(const Camera& /*camera*/, int32_t& /*width*/, int32_t& /*height*/) { return false; }
};
