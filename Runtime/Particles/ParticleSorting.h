#pragma once

// The draw order of a renderer's particles: records of (particle index, key)
// sorted for the sort mode, the keys compared by their bits; the records up
// to the next multiple of 4 repeat the last one.

#include <cstddef>
#include <cstdint>

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Particles/ParticleGeometry.h"

class ParticleArrays;

void SortParticles(const Matrix4x4f& systemToCamera, const Matrix4x4f& cameraToSystem, const ParticleArrays& particles,
                   int sortMode, ParticleSortEntry* records);

// The sort itself (ascending or descending key bits), exposed for tests.
void SortParticleEntries(ParticleSortEntry* records, size_t count, bool descending);
