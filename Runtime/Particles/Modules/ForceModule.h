#pragma once

// Accelerates particles by a force over their lifetime (three curves, in the
// emitter's or the world's axes): each step adds force × step time to their
// velocity. Between two constants or two curves the blend is a fixed random
// value per particle or a fresh one every step. Closed forms give the
// effect from birth to a particle's age and the box of its displacements.

#include "Runtime/Particles/Modules/ParticleSystemModule.h"
#include "Runtime/Particles/ParticleRandom4.h"

class ParticleArrays;
struct Matrix4x4f;
struct ParticleSystemMainSettings;
struct ParticleSystemRuntimeState;
struct Vector3f;

class ForceModule : public ParticleSystemModule
{
public:
    ForceModule() { Reset(); }
    // The generator keeps its words.
    void Reset();

    // With randomizePerFrame the generator advances three draws per group of four particles.
    void Update(const ParticleSystemMainSettings& settings, const ParticleSystemRuntimeState& state,
                ParticleArrays& particles, size_t first, size_t end, float dt);
    // velocity += the force's integral from birth to each particle's age; position += its double integral.
    void Integrate(const ParticleSystemMainSettings& settings, const ParticleSystemRuntimeState& state,
                   ParticleArrays& particles) const;
    // The box of the displacement over the longest lifetime T (through worldToEmitter when in world axes).
    void GetDisplacementBounds(Vector3f& minimum, Vector3f& maximum, const Matrix4x4f& worldToEmitter,
                               float lifetime) const;
    void SeedRandom(uint32_t seed) { random.Seed(seed); }

    MinMaxCurve x, y, z;
    bool inWorldSpace = false;
    bool randomizePerFrame = false;
    // Not stored: the fresh blend values of randomizePerFrame.
    ParticleRandom4 random;

    static const char* GetTypeString() { return "ForceModule"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferEnabled(transfer);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(inWorldSpace, "inWorldSpace");
        transfer.Transfer(randomizePerFrame, "randomizePerFrame");
        transfer.Align();
    }
};
