/*
 * Defines the camera's engine messages and shader property names, and resolves the property names
 * to ids. The messages are registered by their constructors, while the properties get their ids
 * only when InitializeCameraShaderProperties runs. That call must come before any code uses a
 * property's index.
 */
#include "Runtime/Camera/CameraMessages.h"

// The flags limit delivery to scripts, and to those that are enabled.
RegisteredEngineMessage kOnPreCullMessage("OnPreCull", kMessageForScripts | kMessageOnlyWhileEnabled, nullptr);
RegisteredEngineMessage kOnPreRenderMessage("OnPreRender", kMessageForScripts | kMessageOnlyWhileEnabled, nullptr);
RegisteredEngineMessage kOnPostRenderMessage("OnPostRender", kMessageForScripts | kMessageOnlyWhileEnabled, nullptr);

namespace CameraShaderProperties
{
FastPropertyName cameraDepthTexture;
FastPropertyName cameraDepthNormalsTexture;
FastPropertyName lastCameraDepthTexture;
FastPropertyName lastCameraDepthNormalsTexture;
FastPropertyName reflection;
FastPropertyName mainTexture;
FastPropertyName texel;
FastPropertyName level;
FastPropertyName scale;
FastPropertyName radius;
FastPropertyName textureA;
FastPropertyName flareTexture;
FastPropertyName textureB;
FastPropertyName value;
} // namespace CameraShaderProperties

void InitializeCameraShaderProperties()
{
    using namespace CameraShaderProperties;
    // Holds a pointer so that the loop writes to the global property itself, not to a copy.
    struct Name
    {
        FastPropertyName* property;
        const char* name;
    };
    // A new property needs a row here as well as its definition; without one its index is not
    // assigned.
    const Name names[] = {
        {&cameraDepthTexture, "_CameraDepthTexture"},
        {&cameraDepthNormalsTexture, "_CameraDepthNormalsTexture"},
        {&lastCameraDepthTexture, "_LastCameraDepthTexture"},
        {&lastCameraDepthNormalsTexture, "_LastCameraDepthNormalsTexture"},
        {&reflection, "_Reflection"},
        {&mainTexture, "_MainTex"},
        {&texel, "_Texel"},
        {&level, "_Level"},
        {&scale, "_Scale"},
        {&radius, "_Radius"},
        {&textureA, "_TexA"},
        {&flareTexture, "_FlareTexture"},
        {&textureB, "_TexB"},
        {&value, "_value"},
    };
    for (const Name& entry : names)
        entry.property->index = FastPropertyName::GetID(entry.name);
}
