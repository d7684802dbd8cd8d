#pragma once

// Scales each particle's size by a curve looked up by its speed, mapped
// through a speed range to curve time; applied after the size over lifetime.

#include "Runtime/Math/Vector2.h"
#include "Runtime/Particles/Modules/ParticleModuleHelpers.h"
#include "Runtime/Particles/Modules/ParticleSystemModule.h"

class SizeBySpeedModule : public ParticleSystemModule
{
public:
    SizeBySpeedModule() { Reset(); }
    void Reset();

    // sizeWritten: the size over lifetime already wrote this step's sizes, which are scaled in turn.
    void Update(ParticleArrays& particles, size_t first, size_t end, bool sizeWritten) const;

    MinMaxCurve curve;
    MinMaxCurve y, z;
    Vector2f range{0.0f, 1.0f};
    bool separateAxes = false;

    static const char* GetTypeString() { return "SizeBySpeedModule"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferEnabled(transfer);
        transfer.Transfer(curve, "curve");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(range, "range");
        ClampSpeedRange(range);
        transfer.Transfer(separateAxes, "separateAxes");
        transfer.Align();
    }
};
