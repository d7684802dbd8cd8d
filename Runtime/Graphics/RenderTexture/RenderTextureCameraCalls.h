#pragma once

// What render textures ask of the cameras, which sit above them: the camera
// code fills the table when the runtime starts and empties it at its end;
// while it is null there is no camera to ask.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class RenderTexture;

struct RenderTextureCameraCalls
{
    // The current camera's viewport for a binding of the texture (null: the
    // back buffer) of the given size, when that camera's viewport applies to
    // the current target.
    bool (*currentCameraViewport)(RenderTexture* texture, bool stereo, int width, int height, RectInt& viewport);
    // The current camera's pixel rectangle, when there is a current camera.
    bool (*currentCameraPixelRect)(RectInt& pixels);
    // A surface of the texture is released: no camera keeps it as a target buffer.
    void (*renderSurfaceReleased)(RenderSurfaceHandle surface, RenderTexture* owner);
    // The texture is destroyed: no camera keeps it as its target texture.
    void (*renderTextureDestroyed)(RenderTexture* texture);
};

void SetRenderTextureCameraCalls(const RenderTextureCameraCalls* calls);
const RenderTextureCameraCalls* GetRenderTextureCameraCalls();
