#pragma once

// Tints particles by a colour over their lifetime when their geometry is
// built: the colour is multiplied into the render colour buffer, never into
// the particles' stored colours.

#include "Runtime/Particles/MinMaxGradient.h"
#include "Runtime/Particles/Modules/ParticleSystemModule.h"

class ParticleArrays;
struct ScriptParticle;

class ColorModule : public ParticleSystemModule
{
public:
    ColorModule() { Reset(); }
    void Reset();

    // Multiplies the colour at each particle's age into colors (room for whole groups of four).
    void Update(const ParticleArrays& particles, ColorRGBA32* colors) const;
    // One particle of the script record: multiplies the colour into color and returns the colour.
    ColorRGBA32 UpdateSingle(const ScriptParticle& particle, ColorRGBA32& color) const;

    MinMaxGradient gradient;

    static const char* GetTypeString() { return "ColorModule"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferEnabled(transfer);
        transfer.Transfer(gradient, "gradient");
    }
};

// The tint shared by the colour modules: for n particles at times t with random values r,
// each byte channel of colors becomes colors × gradient / 255, rounded.
void TintParticleColors(const MinMaxGradient& gradient, const float* t, const float* r, ColorRGBA32* colors, size_t n);
// The single-particle form: the gradient's colour, multiplied into color by (c × (g + 1)) >> 8.
ColorRGBA32 TintSingleColor(const MinMaxGradient& gradient, float t, float r, ColorRGBA32& color);
// The reset both colour modules share: a white gradient.
void ResetTintGradient(MinMaxGradient& gradient);
