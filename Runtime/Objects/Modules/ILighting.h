#pragma once

// The lighting runtime as the scripting bindings reach it (GetILighting in
// Runtime/Objects/ModuleInterfaces.h); null while it is absent, and then
// every pass counts as enabled.

class Material;

class ILighting
{
public:
    virtual ~ILighting() = default;

    // False when the pass of the material's active sub-shader carries a flag
    // that the current quality level switches off.
    virtual bool IsPassEnabledForQuality(int pass, const Material& material) = 0;
};
