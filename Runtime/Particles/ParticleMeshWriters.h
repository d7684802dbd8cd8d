#pragma once

// The writers of mesh particles: every live particle becomes one instance of
// one of up to four meshes, its vertices transformed by the particle's
// instance matrix and its indices shifted by the vertices written before.

#include <cstdint>

#include "Runtime/Particles/ParticleGeometry.h"

// One mesh, or a per-particle choice among several; stops before the index format's vertex limit.
void WriteMeshParticles(const ParticleWriterInputs& inputs, uint8_t* vertices, uint8_t* indices);

// The mesh entry of a particle among count meshes (its seed's first random value).
int ChooseParticleMesh(uint32_t randomSeed, int count);

// Copies count triangle-list indices from one width to another, each plus baseVertex; the next destination.
template<typename Destination, typename Source>
Destination* CopyMeshIndices(Destination* destination, const Source* source, uint32_t count, uint32_t baseVertex)
{
    for (uint32_t k = 0; k + 2 < count; k += 3)
        for (uint32_t j = 0; j < 3; ++j)
            destination[k + j] = Destination(uint32_t(source[k + j]) + baseVertex);
    return destination + count;
}
