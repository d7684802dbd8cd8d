#pragma once

// Scales each particle's size by a curve over its lifetime: the current size
// is rewritten every step from the size given at emission.

#include "Runtime/Particles/Modules/ParticleSystemModule.h"

class ParticleArrays;

class SizeModule : public ParticleSystemModule
{
public:
    SizeModule() { Reset(); }
    void Reset();

    // size = startSize × max(0, factor) for the particles [first, end).
    void Update(ParticleArrays& particles, size_t first, size_t end) const;

    // The x axis, or every axis without separate axes.
    MinMaxCurve curve;
    MinMaxCurve y, z;
    bool separateAxes = false;

    static const char* GetTypeString() { return "SizeModule"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferEnabled(transfer);
        transfer.Transfer(curve, "curve");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(separateAxes, "separateAxes");
        transfer.Align();
    }
};
