#pragma once

// Tints particles by a colour looked up by their speed, mapped through a
// speed range to gradient time; multiplies into the render colour buffer
// after the colour over lifetime.

#include "Runtime/Math/Vector2.h"
#include "Runtime/Particles/MinMaxGradient.h"
#include "Runtime/Particles/Modules/ParticleModuleHelpers.h"
#include "Runtime/Particles/Modules/ParticleSystemModule.h"

struct ScriptParticle;

class ColorBySpeedModule : public ParticleSystemModule
{
public:
    ColorBySpeedModule() { Reset(); }
    void Reset();

    void Update(const ParticleArrays& particles, ColorRGBA32* colors) const;
    ColorRGBA32 UpdateSingle(const ScriptParticle& particle, ColorRGBA32& color) const;

    MinMaxGradient gradient;
    // The speeds that map to gradient times 0 and 1.
    Vector2f range{0.0f, 1.0f};

    static const char* GetTypeString() { return "ColorBySpeedModule"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferEnabled(transfer);
        transfer.Transfer(gradient, "gradient");
        transfer.Transfer(range, "range");
        ClampSpeedRange(range);
    }
};
