#pragma once

// How much of the emitter's velocity new particles take: once at birth
// (mode 0) or all along their life (mode 1), scaled by a curve.

#include <cstdint>

#include "Runtime/Particles/Modules/ParticleSystemModule.h"

class InheritVelocityModule : public ParticleSystemModule
{
public:
    enum Mode : int32_t
    {
        kInitial = 0,
        kCurrent = 1,
    };

    InheritVelocityModule() { Reset(); }
    void Reset()
    {
        m_Enabled = false;
        mode = kInitial;
        curve.Reset(kMinMaxCurveConstant, 0.0f);
    }

    int32_t mode = kInitial;
    MinMaxCurve curve;

    static const char* GetTypeString() { return "InheritVelocityModule"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferEnabled(transfer);
        transfer.Transfer(mode, "m_Mode");
        transfer.Transfer(curve, "m_Curve");
        mode = std::clamp(mode, 0, 1);
        ClampCurveSigned100000(curve);
    }
};
