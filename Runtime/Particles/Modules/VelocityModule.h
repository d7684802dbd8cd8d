#pragma once

// Adds a velocity over the particles' lifetime (three curves, in the
// simulation space or the world's axes) to their animated velocity each step,
// and a speed modifier that scales their whole motion; closed forms give the
// displacement from birth to a particle's age and the box of all
// displacements over a lifetime.

#include "Runtime/Particles/Modules/ParticleSystemModule.h"

class ParticleArrays;
struct Matrix3x3f;
struct Matrix4x4f;
struct ParticleSystemMainSettings;
struct ParticleSystemRuntimeState;
struct Vector3f;

class VelocityModule : public ParticleSystemModule
{
public:
    VelocityModule() { Reset(); }
    void Reset();

    // Logs an error and changes nothing while the three curves are in different modes.
    void Update(const ParticleSystemMainSettings& settings, const ParticleSystemRuntimeState& state,
                ParticleArrays& particles, size_t first, size_t end) const;
    // position += the displacement from birth to each particle's age; animatedVelocity += the velocity at it.
    void IntegrateVelocity(const ParticleSystemMainSettings& settings, const ParticleSystemRuntimeState& state,
                           ParticleArrays& particles) const;
    // The box of the displacement over a lifetime T (in world axes mapped by the matrix when in world space).
    void GetDisplacementBounds(Vector3f& minimum, Vector3f& maximum, const Matrix4x4f& matrix, float lifetime) const;
    // Whether particles need their own speed factor (the modifier is not the constant 1).
    bool NeedsSpeedModifier() const;

    MinMaxCurve x, y, z;
    MinMaxCurve speedModifier;
    bool inWorldSpace = false;

    static const char* GetTypeString() { return "VelocityModule"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferEnabled(transfer);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(speedModifier, "speedModifier");
        transfer.Transfer(inWorldSpace, "inWorldSpace");
        transfer.Align();
    }

private:
    void CurveSpaceMatrix(const ParticleSystemMainSettings& settings, const ParticleSystemRuntimeState& state,
                          Matrix3x3f& out) const;
};

// Transforms the box's eight corners by the matrix without its translation and returns the box around them.
void TransformBoxCorners(Vector3f& minimum, Vector3f& maximum, const Matrix4x4f& matrix);
