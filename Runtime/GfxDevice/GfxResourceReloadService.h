#pragma once

// What reloading the graphics resources (ReloadGraphicsResources,
// GfxDeviceSetup.h) asks of the texture and material layers above the device.
// No layer installs it in this build: the player never reloads its resources
// (no device is lost on this platform), so the steps here do nothing.

#include "Runtime/Core/Services/ServiceRegistry.h"

class GfxResourceReloadService
{
public:
    static constexpr const char* kServiceName = "GfxResourceReloadService";
    static constexpr bool kMayBeAbsent = true;

    virtual ~GfxResourceReloadService() = default;

    // Every texture but render textures reloads its GPU copy.
    virtual void ReloadTextures() {}
    // Procedural materials, then the other texture-producing objects, rebuild their textures.
    virtual void RegenerateProceduralTextures() {}
    virtual void RebuildGeneratedTextures() {}
    // Binds the back buffer as the active render target.
    virtual void BindBackBuffer() {}
    virtual void RecreateRenderTextures() {}
};
