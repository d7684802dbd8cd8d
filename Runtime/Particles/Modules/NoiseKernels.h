#pragma once

// The per-particle work of the noise module: curl noise built from gradient
// noise on a 256-cell periodic lattice with quintic fades, sampled in one,
// two or three dimensions with analytic derivatives and summed over up to
// four octaves, then shaped by the module's remap, strength and damping.
// A call is cut into jobs of about 500 particles.

#include <cstddef>
#include <cstdint>

class NoiseModule;
class ParticleArrays;

// The lattice tables: the permutation (index 0 to 511, the 256 entries twice) and the gradients.
int32_t NoisePermutation(int32_t index);
const float* NoiseGradient2D(int32_t index);
const float* NoiseGradient3D(int32_t index);

// The derivatives of the noise along the first and second coordinate, four points at once.
struct NoiseDerivatives4
{
    float first[4];
    float second[4];
};

// Coordinates: three four-wide vectors (the 1D sampler reads only the first, the 2D one the first two).
NoiseDerivatives4 SampleNoise1D(const float coordinates[3][4], const float frequency[4]);
NoiseDerivatives4 SampleNoise2D(const float coordinates[3][4], const float frequency[4]);
NoiseDerivatives4 SampleNoise3D(const float coordinates[3][4], const float frequency[4]);
// Σ m_k·D_k / Σ m_k over the octaves, f_k = f × scale^k and m_k = multiplier^k.
NoiseDerivatives4 SampleNoiseOctaves1D(const float coordinates[3][4], const float frequency[4], int octaves,
                                       float octaveScale, float octaveMultiplier);
NoiseDerivatives4 SampleNoiseOctaves2D(const float coordinates[3][4], const float frequency[4], int octaves,
                                       float octaveScale, float octaveMultiplier);
NoiseDerivatives4 SampleNoiseOctaves3D(const float coordinates[3][4], const float frequency[4], int octaves,
                                       float octaveScale, float octaveMultiplier);

// One job's share of a call.
struct NoiseJobData
{
    const NoiseModule* module;
    ParticleArrays* particles;
    uint64_t from;
    uint64_t to;
    float offsetX, offsetY, offsetZ;
    float deltaTime[4];
};

// The job ranges of n particles: how many jobs and the step between their starts (a multiple of 4).
void SplitNoiseJobs(size_t n, size_t& jobs, size_t& step);
// Runs the module's kernel over [from, to) in jobs and returns when all are done; dt: the step time of
// each lane of a block of four.
void ScheduleNoiseJobs(const NoiseModule& module, ParticleArrays& particles, uint32_t randomSeed, size_t from,
                       size_t to, const float dt[4]);
void NoiseJob(void* data);
