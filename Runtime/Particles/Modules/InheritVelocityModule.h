#pragma once

// How much of the emitter's velocity new particles take: once at birth
// (mode 0) or all along their life (mode 1), scaled by a curve.

#include <cstdint>

#include "Runtime/Particles/Modules/ParticleSystemModule.h"

class ParticleArrays;
struct ParticleSystemMainSettings;
struct ParticleSystemRuntimeState;
struct Vector3f;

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

    // Whether particles keep the emitter's velocity at their birth for the update to scale.
    bool NeedsEmitterVelocity() const { return m_Enabled && mode == kInitial && !IsConstantCurve(); }
    // At emission in the initial mode: a constant multiplier adds the scaled emitter velocity to the new
    // particles' velocity once; a curve stores the emitter velocity for the update.
    void InitializeParticles(ParticleArrays& particles, size_t first, size_t end, const Vector3f& emitterVelocity) const;
    // Adds the inherited part of this step to the animated velocity (world simulation only).
    void Update(const ParticleSystemMainSettings& settings, const ParticleSystemRuntimeState& state,
                ParticleArrays& particles, size_t first, size_t end) const;

    int32_t mode = kInitial;
    MinMaxCurve curve;

    static const char* GetTypeString() { return "InheritVelocityModule"; }
    bool IsConstantCurve() const
    {
        return curve.GetState() == kMinMaxCurveConstant || curve.GetState() == kMinMaxCurveTwoConstants;
    }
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
