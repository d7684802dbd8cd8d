#pragma once

// Disturbs particles with a swirling field: every step it samples curl
// noise at each particle's position and adds it to the particle's animated
// velocity, and optionally to its rotation and, in the size pass, its size.
// The sampling kernels are NoiseKernels.

#include "Runtime/Particles/Modules/ParticleSystemModule.h"

class ParticleArrays;
struct ParticleSystemMainSettings;

class NoiseModule : public ParticleSystemModule
{
public:
    NoiseModule() { Reset(); }
    void Reset();
    // Holds every setting to its range.
    void Clamp();

    // dt: the step time of each lane of a block of four (equal in the per-step pass); advanceScroll only
    // in the per-step pass over the live particles.
    void Update(const ParticleSystemMainSettings& settings, ParticleArrays& particles, size_t first, size_t end,
                const float dt[4], bool advanceScroll, float playbackTime);
    // size = source × max(0, 1 + 0.5 × sizeAmount × current noise), the source the size written this step
    // when sizeWritten, else the start size.
    void UpdateSize(ParticleArrays& particles, bool sizeWritten, size_t first, size_t end) const;
    void ResetSeed() { scrollOffset = 0.0f; }

    MinMaxCurve strength, strengthY, strengthZ;
    float frequency = 0.5f;
    bool separateAxes = false;
    bool damping = true;
    int32_t octaves = 1;
    float octaveMultiplier = 0.5f;
    float octaveScale = 2.0f;
    // Noise dimensions minus one.
    int32_t quality = 2;
    MinMaxCurve scrollSpeed;
    MinMaxCurve remap, remapY, remapZ;
    bool remapEnabled = false;
    MinMaxCurve positionAmount, rotationAmount, sizeAmount;
    // Run state, not stored: how far the field has scrolled.
    float scrollOffset = 0.0f;

    static const char* GetTypeString() { return "NoiseModule"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferEnabled(transfer);
        transfer.Transfer(strength, "strength");
        transfer.Transfer(strengthY, "strengthY");
        transfer.Transfer(strengthZ, "strengthZ");
        transfer.Transfer(separateAxes, "separateAxes");
        transfer.Align();
        transfer.Transfer(frequency, "frequency");
        transfer.Transfer(damping, "damping");
        transfer.Align();
        transfer.Transfer(octaves, "octaves");
        transfer.Transfer(octaveMultiplier, "octaveMultiplier");
        transfer.Transfer(octaveScale, "octaveScale");
        transfer.Transfer(quality, "quality");
        transfer.Transfer(scrollSpeed, "scrollSpeed");
        transfer.Transfer(remap, "remap");
        transfer.Transfer(remapY, "remapY");
        transfer.Transfer(remapZ, "remapZ");
        transfer.Transfer(remapEnabled, "remapEnabled");
        transfer.Align();
        transfer.Transfer(positionAmount, "positionAmount");
        transfer.Transfer(rotationAmount, "rotationAmount");
        transfer.Transfer(sizeAmount, "sizeAmount");
        Clamp();
    }
};

inline float ClampNoiseFrequency(float value)
{
    // A NaN passes unchanged.
    return value < 0.0001f ? 0.0001f : (value > 100000.0f ? 100000.0f : value);
}
inline float ClampOctaveScale(float value)
{
    return value < 1.0f ? 1.0f : (value > 4.0f ? 4.0f : value);
}
