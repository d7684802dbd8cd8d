#pragma once

// Spins particles by an angular speed (radians per second) over their
// lifetime, added to their angular velocity each step; a closed form adds
// the integral of the speed over a particle's age to its rotation at once.

#include "Runtime/Particles/Modules/ParticleSystemModule.h"

class ParticleArrays;

// The spin direction of a particle: -1 for about the given fraction of them, the same in every rotation module.
float ParticleSpinSign(uint32_t randomSeed, float randomizeRotationDirection);

class RotationModule : public ParticleSystemModule
{
public:
    RotationModule() { Reset(); }
    void Reset();

    void Update(ParticleArrays& particles, size_t first, size_t end, float randomizeRotationDirection) const;
    // rotation += start lifetime × sign × the integral of the speed from birth to the particle's age.
    void IntegrateRotation(ParticleArrays& particles, float randomizeRotationDirection) const;

    MinMaxCurve x, y;
    // About z, and the only axis without separate axes.
    MinMaxCurve curve;
    bool separateAxes = false;

    static const char* GetTypeString() { return "RotationModule"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferEnabled(transfer);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(curve, "curve");
        transfer.Transfer(separateAxes, "separateAxes");
        transfer.Align();
    }
};
