#pragma once

// The per-camera geometry of the visible particle renderers: one chunk of the
// device's dynamic buffer for all of them, one job per system writing its
// quads or meshes, and one job writing the shared quad indices. The jobs read
// the particle arrays by reference; the next particle update waits for them.

#include "Runtime/Particles/ParticleTrailGeometry.h"
#include <cstdint>

#include "Runtime/Core/Allocator/MemoryLabels.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Particles/ParticleGeometry.h"

class BaseRenderer;
class ParticleArrays;
struct CullingParameters;
struct ParticleModuleSet;

struct ParticleGeometryJobData
{
    MemLabelId label;
    ParticleRenderMatrices matrices;
    ParticleRendererSettings settings;
    MeshParticleBudget budget;
    // Null for the index-only job.
    ParticleArrays* particles;
    ParticleModuleSet* modules;
};

// One system's trail job: what it reads, with the trail settings it was scheduled with.
struct ParticleTrailJob
{
    MemLabelId label;
    ParticleTrailSettings settings;
    TrailGeometryJobData data;
    ParticleArrays* particles;
    ParticleModuleSet* modules;
};
void ParticleTrailJobRun(void* jobBlock, unsigned index);

// The culling-finished callback of renderer type 8.
void ScheduleParticleGeometryJobs(BaseRenderer* const* renderers, int count, const CullingParameters& camera,
                                  const Matrix4x4f& view);
void ParticleGeometryJob(void* jobBlock, unsigned index);

// Waits for the scheduled geometry jobs and their device fences (main thread).
void WaitForParticleGeometryJobs();

// The width of the view at the near clip distance in world units.
float GetViewWidthAtNearClip(const CullingParameters& camera);

// Writes the vertices of one system into vertices (the job's body, also run by tests).
void WriteParticleGeometry(ParticleGeometryJobData& job, uint8_t* vertices, uint8_t* indices);
// The shared quad indices: quads of v, v+1, v+2, v, v+2, v+3.
void WriteQuadIndices(uint16_t* indices, uint32_t indexCount);
