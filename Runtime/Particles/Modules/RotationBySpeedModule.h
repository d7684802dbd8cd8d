#pragma once

// Spins particles by an angular speed looked up by their speed, mapped
// through a speed range to curve time; adds to the angular velocity.

#include "Runtime/Math/Vector2.h"
#include "Runtime/Particles/Modules/ParticleModuleHelpers.h"
#include "Runtime/Particles/Modules/ParticleSystemModule.h"

class RotationBySpeedModule : public ParticleSystemModule
{
public:
    RotationBySpeedModule() { Reset(); }
    void Reset();

    void Update(ParticleArrays& particles, size_t first, size_t end, float randomizeRotationDirection) const;

    MinMaxCurve x, y;
    MinMaxCurve curve;
    bool separateAxes = false;
    Vector2f range{0.0f, 1.0f};

    static const char* GetTypeString() { return "RotationBySpeedModule"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferEnabled(transfer);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(curve, "curve");
        transfer.Transfer(separateAxes, "separateAxes");
        transfer.Align();
        transfer.Transfer(range, "range");
        ClampSpeedRange(range);
    }
};
