#pragma once

// What command buffers ask of the cameras and their full-screen blits, which
// sit above them: the camera code (CommandBufferCameras, Runtime/Camera/Camera.cpp)
// installs this service in the service registry when the runtime starts and
// removes it at its end; while it is absent there is no camera to ask and a
// blit draws nothing.

#include "Runtime/Core/Services/ServiceRegistry.h"

class Material;
class RenderTexture;
struct Vector2f;

// The current camera's textures, as a buffer's built-in targets name them.
struct CurrentCameraTextures
{
    RenderTexture* target = nullptr;
    RenderTexture* depth = nullptr;
    RenderTexture* depthNormals = nullptr;
};

class CommandBufferCameraService
{
public:
    static constexpr const char* kServiceName = "CommandBufferCameraService";
    static constexpr bool kMayBeAbsent = true;

    virtual ~CommandBufferCameraService() = default;

    // The current camera's textures; false without a current camera.
    virtual bool CurrentCameraTextures(CurrentCameraTextures& /*textures*/) { return false; }
    // The current camera's matrix built-ins set again from the device.
    virtual void RefreshCurrentCameraBuiltins() {}
    // Draws pass of material over destination (null: the back buffer), with
    // source as "_MainTex" when bindMainTexture; a null material copies source
    // with the built-in copy, scaled and offset.
    virtual void Blit(RenderTexture* /*source*/, RenderTexture* /*destination*/, Material* /*material*/, int /*pass*/,
                      bool /*bindMainTexture*/, const Vector2f& /*scale*/, const Vector2f& /*offset*/)
    {
    }
};
