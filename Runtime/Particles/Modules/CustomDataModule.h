#pragma once

// Two per-particle data streams for shaders and scripts: each off, a vector
// of one to four components driven by curves over the particle's age, or a
// colour from a gradient.

#include <cstddef>
#include <cstdint>

#include "Runtime/Particles/MinMaxGradient.h"
#include "Runtime/Particles/Modules/ParticleSystemModule.h"

class ParticleArrays;

enum CustomDataMode : int32_t
{
    kCustomDataDisabled = 0,
    kCustomDataVector = 1,
    kCustomDataColor = 2,
};

class CustomDataModule : public ParticleSystemModule
{
public:
    static constexpr int kStreamCount = 2;
    static constexpr int kComponentCount = 4;

    CustomDataModule() { Reset(); }
    void Reset();
    // The arrays of the streams in use are enabled before the step.
    void EnableStreams(ParticleArrays& particles) const;
    // Vector streams over [first, end); colour streams over every particle.
    void Update(ParticleArrays& particles, size_t first, size_t end) const;

    int32_t mode[kStreamCount] = {};
    int32_t vectorComponentCount[kStreamCount] = {};
    MinMaxCurve vectors[kStreamCount][kComponentCount];
    MinMaxGradient colors[kStreamCount];

    static const char* GetTypeString() { return "CustomDataModule"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const kModes[] = {"mode0", "mode1"};
        static const char* const kCounts[] = {"vectorComponentCount0", "vectorComponentCount1"};
        static const char* const kColors[] = {"color0", "color1"};
        static const char* const kVectors[kStreamCount][kComponentCount] = {
            {"vector0_0", "vector0_1", "vector0_2", "vector0_3"}, {"vector1_0", "vector1_1", "vector1_2", "vector1_3"}};
        TransferEnabled(transfer);
        for (int i = 0; i < kStreamCount; ++i)
        {
            transfer.Transfer(mode[i], kModes[i]);
            transfer.Transfer(vectorComponentCount[i], kCounts[i]);
            transfer.Transfer(colors[i], kColors[i]);
            for (int j = 0; j < kComponentCount; ++j)
                transfer.Transfer(vectors[i][j], kVectors[i][j]);
        }
        Clamp();
    }

private:
    void Clamp();
};
