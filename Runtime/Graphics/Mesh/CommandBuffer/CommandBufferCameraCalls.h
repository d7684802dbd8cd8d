#pragma once

// What command buffers ask of the cameras and their full-screen blits, which
// sit above them: the camera code fills the table when the runtime starts
// and empties it at its end; while it is null there is no camera to ask and
// a blit draws nothing.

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

struct CommandBufferCameraCalls
{
    // The current camera's textures; false without a current camera.
    bool (*currentCameraTextures)(CurrentCameraTextures& textures);
    // The current camera's matrix built-ins set again from the device.
    void (*refreshCurrentCameraBuiltins)();
    // Draws pass of material over destination (null: the back buffer), with
    // source as "_MainTex" when bindMainTexture; a null material copies source
    // with the built-in copy, scaled and offset.
    void (*blit)(RenderTexture* source, RenderTexture* destination, Material* material, int pass, bool bindMainTexture,
                 const Vector2f& scale, const Vector2f& offset);
};

void SetCommandBufferCameraCalls(const CommandBufferCameraCalls* calls);
const CommandBufferCameraCalls* GetCommandBufferCameraCalls();
