#pragma once

// What the cameras ask of render textures: implemented by RenderTextureQueries
// (Runtime/Graphics/RenderTexture/RenderBufferManager.cpp) and installed in
// the service registry while the temporary pool exists
// (InitializeRenderBufferManager to CleanupRenderBufferManager). The methods
// here resolve nothing: while nothing is installed every camera renders to a
// display.

#include <cstdint>

#include "Runtime/Core/Services/ServiceRegistry.h"

class RenderTexture;

class RenderTextureQueryService
{
public:
    static constexpr const char* kServiceName = "RenderTextureQueryService";

    virtual ~RenderTextureQueryService() = default;

    // The live render texture of a (non-zero) instance id, or null.
    virtual RenderTexture* Resolve(int32_t /*instanceID*/) { return nullptr; }
    // Its size in pixels; scaled: its render size under dynamic scaling.
    virtual void Size(const RenderTexture& /*texture*/, bool /*scaled*/, int32_t& width, int32_t& height)
    {
        width = 0;
        height = 0;
    }
};
