#pragma once

// What the texture settings ask of the procedural textures, which live in the
// procedural layer above them (ProceduralTextures,
// Runtime/Shaders/Procedural/ProceduralMaterial.cpp). Installed in the service
// registry when the procedural material class starts; absent before, when no
// procedural texture can exist.

#include "Runtime/Core/Services/ServiceRegistry.h"

class ProceduralTextureService
{
public:
    static constexpr const char* kServiceName = "ProceduralTextureService";
    static constexpr bool kMayBeAbsent = true;

    virtual ~ProceduralTextureService() = default;

    // After a master-limit reload or a reload of all textures, which skips
    // procedural textures: they regenerate at the new limit.
    virtual void RegenerateAfterTextureReload() {}
};
