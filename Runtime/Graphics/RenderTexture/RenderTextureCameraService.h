#pragma once

// What render textures ask of the cameras, which sit above them: the camera
// code (RenderTextureCameras, Runtime/Camera/Camera.cpp) installs this service
// in the service registry when the runtime starts and removes it at its end;
// while it is absent there is no camera to ask.

#include "Runtime/Core/Services/ServiceRegistry.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class RenderTexture;

class RenderTextureCameraService
{
public:
    static constexpr const char* kServiceName = "RenderTextureCameraService";
    static constexpr bool kMayBeAbsent = true;

    virtual ~RenderTextureCameraService() = default;

    // The current camera's viewport for a binding of the texture (null: the
    // back buffer) of the given size, when that camera's viewport applies to
    // the current target.
    virtual bool CurrentCameraViewport(RenderTexture* /*texture*/, bool /*stereo*/, int /*width*/, int /*height*/,
                                       RectInt& /*viewport*/)
    {
        return false;
    }
    // The current camera's pixel rectangle, when there is a current camera.
    virtual bool CurrentCameraPixelRect(RectInt& /*pixels*/) { return false; }
    // A surface of the texture is released: no camera keeps it as a target buffer.
    virtual void RenderSurfaceReleased(RenderSurfaceHandle /*surface*/, RenderTexture* /*owner*/) {}
    // The texture is destroyed: no camera keeps it as its target texture.
    virtual void RenderTextureDestroyed(RenderTexture* /*texture*/) {}
};
