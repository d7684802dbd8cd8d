#pragma once

// The names the camera module registers at start-up: the engine messages the
// camera rendering sends and the shader properties the camera code and the
// cubemap filters set.

#include "Runtime/Objects/EngineMessage.h"
#include "Runtime/GfxDevice/FastPropertyName.h"

// Sent to the camera's game object around each render (scripts only while enabled).
extern RegisteredEngineMessage kOnPreCullMessage;
extern RegisteredEngineMessage kOnPreRenderMessage;
extern RegisteredEngineMessage kOnPostRenderMessage;

namespace CameraShaderProperties
{
extern FastPropertyName cameraDepthTexture;
extern FastPropertyName cameraDepthNormalsTexture;
extern FastPropertyName lastCameraDepthTexture;
extern FastPropertyName lastCameraDepthNormalsTexture;
extern FastPropertyName reflection;
// The cubemap filters'.
extern FastPropertyName mainTexture;
extern FastPropertyName texel;
extern FastPropertyName level;
extern FastPropertyName scale;
extern FastPropertyName radius;
extern FastPropertyName textureA;
extern FastPropertyName flareTexture;
extern FastPropertyName textureB;
extern FastPropertyName value;
} // namespace CameraShaderProperties

// Gives every name above its id (the camera class's start-up).
void InitializeCameraShaderProperties();
