#pragma once

// The writers that turn particles into four vertices each, for every render
// mode but mesh: billboards aligned to the view, world or system, facing
// the camera or along their velocity, stretched along their velocity, and
// horizontal and vertical billboards. Each writes the standard 36-byte
// vertex or the renderer's custom stream layout.

#include <cstdint>

#include "Runtime/Particles/ParticleGeometry.h"

// The vertex of a renderer without custom streams.
struct ParticleStandardVertex
{
    Vector3f position;
    Vector3f normal;
    ColorRGBA32 color;
    float uv[2];
};
static_assert(sizeof(ParticleStandardVertex) == 36);

// Writes 4 x (particle count padded to 4) vertices.
void WriteParticleQuads(const ParticleWriterInputs& inputs, uint8_t* vertices);

// The per-particle random value of the quad writers and streams.
float ParticleStreamRandom(uint32_t seed);
