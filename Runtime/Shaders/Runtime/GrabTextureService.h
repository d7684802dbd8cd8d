#pragma once

// What grab passes ask of render textures (handed out as their Texture base)
// and of the temporary pool, which live in the texture code above the shaders
// (GrabTextures, Runtime/Graphics/RenderTexture/RenderBufferManager.cpp).
// Installed in the service registry while the pool exists; while it is
// absent nothing is grabbed.

#include "Runtime/Core/Services/ServiceRegistry.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/RenderTextureDescriptor.h"

class Texture;

class GrabTextureService
{
public:
    static constexpr const char* kServiceName = "GrabTextureService";
    static constexpr bool kMayBeAbsent = true;

    virtual ~GrabTextureService() = default;

    // A pooled temporary matching the description, or null.
    virtual Texture* GetTempBuffer(RenderTextureDescriptor& /*description*/) { return nullptr; }
    virtual void ReleaseTempBuffer(Texture& /*texture*/) {}
    // Makes the texture's surfaces; false when they cannot be made.
    virtual bool Create(Texture& /*texture*/) { return false; }
    // renderedInto false: the content is copied from the screen.
    virtual void SetContentFlipped(Texture& /*texture*/, bool /*renderedInto*/) {}
    // Copies the rectangle of the current target into the texture (clamped to it).
    virtual void GrabPixels(Texture& /*texture*/, const RectInt& /*rect*/) {}
    // The surface copies go to (the resolved one when multisampled); null without surfaces.
    virtual RenderSurfaceHandle ColorSurface(const Texture& /*texture*/) { return nullptr; }
    virtual RenderTextureDescriptor Descriptor(const Texture& /*texture*/) { return {}; }
    // The render texture bound as colour target 0; null for the back buffer.
    virtual Texture* Active() { return nullptr; }
    virtual void SetName(Texture& /*texture*/, const char* /*name*/) {}
    virtual void SetBilinearFilter(Texture& /*texture*/) {}
};
