#pragma once

// What the default materials read of the graphics settings, which sit with
// the cameras above: implemented by GraphicsSettingsForMaterials
// (Runtime/Camera/GraphicsSettings.cpp) and installed in the service registry
// when the graphics settings class starts. The methods here answer 0, as the
// implementation does while no settings are loaded.

#include "Runtime/Core/Services/ServiceRegistry.h"

class DefaultMaterialSettingsService
{
public:
    static constexpr const char* kServiceName = "DefaultMaterialSettingsService";

    virtual ~DefaultMaterialSettingsService() = default;

    // The instance id of the settings' render pipeline asset.
    virtual int CustomRenderPipeline() { return 0; }
    // The instance id of the settings' sprite material.
    virtual int SpritesDefaultMaterial() { return 0; }
};
