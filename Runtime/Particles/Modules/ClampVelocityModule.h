#pragma once

// Limits each particle's speed over its lifetime (by magnitude, or per axis
// in world or local space), removing a fraction of the excess per thirtieth
// of a second, and applies drag by the particle's size and speed. Changes
// only the particles' velocity.

#include "Runtime/Particles/Modules/ParticleSystemModule.h"

class ParticleArrays;
struct Matrix3x3f;
struct Matrix4x4f;
struct ParticleSystemMainSettings;
struct ParticleSystemRuntimeState;
struct Vector3f;

class ClampVelocityModule : public ParticleSystemModule
{
public:
    ClampVelocityModule() { Reset(); }
    // The four limit curves keep their values.
    void Reset();
    void Clamp();

    // The particles [first, end) over the step dt.
    void Update(const ParticleSystemMainSettings& settings, const ParticleSystemRuntimeState& state,
                ParticleArrays& particles, size_t first, size_t end, float dt) const;

    MinMaxCurve x, y, z, magnitude, drag;
    bool inWorldSpace = false;
    bool separateAxis = false;
    bool multiplyDragByParticleSize = true;
    bool multiplyDragByParticleVelocity = true;
    float dampen = 0.0f;

    static const char* GetTypeString() { return "ClampVelocityModule"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferEnabled(transfer);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(magnitude, "magnitude");
        transfer.Transfer(separateAxis, "separateAxis");
        transfer.Transfer(inWorldSpace, "inWorldSpace");
        transfer.Transfer(multiplyDragByParticleSize, "multiplyDragByParticleSize");
        transfer.Transfer(multiplyDragByParticleVelocity, "multiplyDragByParticleVelocity");
        transfer.Align();
        transfer.Transfer(dampen, "dampen");
        transfer.Transfer(drag, "drag");
        Clamp();
    }
};

// The two matrices that bring vectors of a module's space into the system's
// simulation space and back (false and identities when the spaces agree).
bool GetModuleSpaceMatrices(Matrix3x3f& forward, Matrix3x3f& back, bool systemInWorldSpace, bool moduleInWorldSpace,
                            const Matrix4x4f& localToWorld, const Matrix4x4f& worldToLocal);
// The matrix that brings a module's vectors into simulation space, with the cached scale.
void GetScaledModuleSpaceMatrix(Matrix3x3f& out, bool systemInWorldSpace, bool moduleInWorldSpace,
                                const Matrix4x4f& localToWorld, const Matrix4x4f& worldToLocal, const Vector3f& scale);
