/*
 * Turns particle positions into a swirling push and writes it to the particle arrays.
 * ScheduleNoiseJobs cuts a range into jobs; each job picks one template kernel from the module's
 * settings and walks its particles in blocks of four. For a block the kernel samples three noise
 * fields, combines their derivatives into a curl, then applies remap and strength before adding
 * the result to velocity, rotation and the optional totals. Jobs read the module and the positions
 * but write only inside their own index range, so they need no locks. The samplers work one lane
 * at a time behind a four-wide interface.
 */
#include "Runtime/Particles/Modules/NoiseKernels.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Math/PerlinNoise.h"
#include "Runtime/Particles/Modules/NoiseModule.h"
#include "Runtime/Particles/ParticleArrays.h"
#include "Runtime/Particles/ParticleRandom.h"

namespace
{
// Has to stay a power of two minus one, because Lattice uses it both as a bit mask and, plus one,
// as the wrapping period.
constexpr int32_t kLatticeMask = 255;

// The lattice hash: the permutation, which repeats every 256 entries.
int32_t P(int32_t index)
{
    return ImprovedNoisePermutation(index);
}

constexpr float kHalfSqrt2 = 0.70710678f;
// All eight gradients have length 1, the diagonals through kHalfSqrt2, and the count of eight lets
// a hash pick one with & 7.
constexpr float kGradients2D[8][2] = {{1, 0},          {-1, 0},         {0, 1},           {0, -1},
                                      {kHalfSqrt2, kHalfSqrt2}, {-kHalfSqrt2, kHalfSqrt2}, {kHalfSqrt2, -kHalfSqrt2},
                                      {-kHalfSqrt2, -kHalfSqrt2}};
// Twelve cube-edge directions, with four of them repeated at the end to fill sixteen rows, so that
// & 15 can select without a division.
constexpr float kGradients3D[16][3] = {{1, 1, 0},  {-1, 1, 0}, {1, -1, 0}, {-1, -1, 0}, {1, 0, 1},  {-1, 0, 1},
                                       {1, 0, -1}, {-1, 0, -1}, {0, 1, 1},  {0, -1, 1},  {0, 1, -1}, {0, -1, -1},
                                       {1, 1, 0},  {-1, 1, 0}, {0, -1, 1}, {0, -1, -1}};

// Each offset gives its property a random draw of its own from the particle's one seed. The draws
// repeat every step, so a particle keeps its place between two constants or curves for life;
// changing an offset changes every particle's value.
constexpr uint32_t kStrengthRandomOffset = 1054653076u;
constexpr uint32_t kPositionAmountRandomOffset = 3078415258u;
constexpr uint32_t kRotationAmountRandomOffset = 2838228427u;
constexpr float kRotationScale = 0.008726646f;
constexpr size_t kParticlesPerJob = 500;
constexpr size_t kStackJobs = 31;

// The quintic 6t^5 - 15t^4 + 10t^3 runs from 0 to 1 with zero slope and curvature at both ends,
// which keeps the derivatives continuous across cell borders.
float Fade(float t)
{
    return t * t * t * (t * (6.0f * t - 15.0f) + 10.0f);
}

// The exact derivative of Fade, 30t²(t - 1)², so the two must change together. It is 0 at both
// ends and 1.875 at t = 0.5.
float FadeDerivative(float t)
{
    return 30.0f * t * t * (t * t - 2.0f * t + 1.0f);
}

// The lattice cell (masked) and the fraction within it of p × f. The cell is
// wrapped while still a float: a far position or a high frequency leaves the
// integer range; a value that is not finite reads cell 0.
void Lattice(float p, float f, int32_t& cell, float& fraction)
{
    const float x = p * f;
    if (!std::isfinite(x))
    {
        cell = 0;
        fraction = 0.0f;
        return;
    }
    const float below = std::floor(x);
    fraction = x - below;
    // The remainder keeps the sign of a negative cell, and the mask folds it back into 0 to 255.
    // For x = -1.25, below is -2, the fraction 0.75 and the cell 254.
    cell = int32_t(std::fmod(below, float(kLatticeMask + 1))) & kLatticeMask;
}

// Differentiates the blend of the two end ramps g0·t and g1·(t - 1) by the product rule; f comes
// in by the chain rule. With g0 = 1, g1 = -1 and t = 0.5 the slope is 0: the noise peaks there at
// 0.5, which the factor 2 brings to 1.
void Noise1D(float p, float f, float& first, float& second)
{
    int32_t a;
    float t;
    Lattice(p, f, a, t);
    const float g0 = (P(a) & 1) == 0 ? 1.0f : -1.0f;
    const float g1 = (P(a + 1) & 1) == 0 ? 1.0f : -1.0f;
    first = 2.0f * f * (g0 + Fade(t) * (g1 - g0) + FadeDerivative(t) * (g1 * (t - 1.0f) - g0 * t));
    second = 0.0f;
}

// Blends four corner ramps with the faded fractions and returns both partial derivatives. Each one
// is the blended gradient component plus the slope of the fade times the difference of the ramps
// along that axis.
void Noise2D(float px, float py, float f, float& first, float& second)
{
    int32_t a, b;
    float tx, ty;
    Lattice(px, f, a, tx);
    Lattice(py, f, b, ty);
    float q[2][2], gx[2][2], gy[2][2];
    for (int di = 0; di < 2; ++di)
        for (int dj = 0; dj < 2; ++dj)
        {
            // The inner hash is at most 255, b at most 255 and dj at most 1, so the index reaches
            // 511 at most. That is why the permutation is stored twice and the corner indices need
            // no wrapping.
            const float* g = kGradients2D[P(P(a + di) + b + dj) & 7];
            gx[di][dj] = g[0];
            gy[di][dj] = g[1];
            q[di][dj] = g[0] * (tx - float(di)) + g[1] * (ty - float(dj));
        }
    const float u = Fade(tx), v = Fade(ty);
    // The cross term of the bilinear blend: how much the difference along x changes from one y
    // edge of the cell to the other.
    const float mixed = q[0][0] - q[1][0] - q[0][1] + q[1][1];
    const auto blend = [&](const float c[2][2]) {
        return c[0][0] + u * (c[1][0] - c[0][0]) + v * (c[0][1] - c[0][0]) + u * v * (c[0][0] - c[1][0] - c[0][1] + c[1][1]);
    };
    const float dx = blend(gx) + FadeDerivative(tx) * ((q[1][0] - q[0][0]) + v * mixed);
    const float dy = blend(gy) + FadeDerivative(ty) * ((q[0][1] - q[0][0]) + u * mixed);
    // At the cell centre with all four gradients pointing inward every ramp is 0.7071, so the
    // scale brings that peak to 1.
    first = f * 1.4142135f * dx;
    second = f * 1.4142135f * dy;
}

// Sums over the eight corners, each weighted by the product of three fades. The derivative along
// pz is not computed, since the curl needs only two derivatives from each field.
void Noise3D(float px, float py, float pz, float f, float& first, float& second)
{
    int32_t a, b, c;
    float tx, ty, tz;
    Lattice(px, f, a, tx);
    Lattice(py, f, b, ty);
    Lattice(pz, f, c, tz);
    const float u = Fade(tx), v = Fade(ty), w = Fade(tz);
    const float du = FadeDerivative(tx), dv = FadeDerivative(ty);
    float dx = 0.0f, dy = 0.0f;
    for (int di = 0; di < 2; ++di)
        for (int dj = 0; dj < 2; ++dj)
            for (int dk = 0; dk < 2; ++dk)
            {
                const float* g = kGradients3D[P(P(P(a + di) + b + dj) + c + dk) & 15];
                const float q = g[0] * (tx - float(di)) + g[1] * (ty - float(dj)) + g[2] * (tz - float(dk));
                const float wx = di ? u : 1.0f - u, wy = dj ? v : 1.0f - v, wz = dk ? w : 1.0f - w;
                // Product rule: the first part varies the ramp, the second the weight. The near
                // corner's weight is 1 - u, hence the minus sign on du.
                dx += wx * wy * wz * g[0] + (di ? du : -du) * wy * wz * q;
                dy += wx * wy * wz * g[1] + wx * (dj ? dv : -dv) * wz * q;
            }
    first = f * dx;
    second = f * dy;
}

template<int Dimensions>
NoiseDerivatives4 Sample(const float coordinates[3][4], const float frequency[4])
{
    NoiseDerivatives4 out;
    for (int k = 0; k < 4; ++k)
    {
        if constexpr (Dimensions == 1)
            Noise1D(coordinates[0][k], frequency[k], out.first[k], out.second[k]);
        else if constexpr (Dimensions == 2)
            Noise2D(coordinates[0][k], coordinates[1][k], frequency[k], out.first[k], out.second[k]);
        else
            Noise3D(coordinates[0][k], coordinates[1][k], coordinates[2][k], frequency[k], out.first[k], out.second[k]);
    }
    return out;
}

template<int Dimensions>
NoiseDerivatives4 SampleOctaves(const float coordinates[3][4], const float frequency[4], int octaves, float scale,
                                float multiplier)
{
    NoiseDerivatives4 sum = {};
    float f[4] = {frequency[0], frequency[1], frequency[2], frequency[3]};
    float amplitude = 1.0f, total = 0.0f;
    for (int octave = 0; octave < octaves; ++octave)
    {
        const NoiseDerivatives4 layer = Sample<Dimensions>(coordinates, f);
        for (int k = 0; k < 4; ++k)
        {
            sum.first[k] += amplitude * layer.first[k];
            sum.second[k] += amplitude * layer.second[k];
            f[k] *= scale;
        }
        total += amplitude;
        amplitude *= multiplier;
    }
    for (int k = 0; k < 4; ++k)
    {
        sum.first[k] /= total;
        sum.second[k] /= total;
    }
    return sum;
}

// The kernel of one combination of dimensions, octaves and separate axes.
template<int Dimensions, bool Octaves, bool SeparateAxes>
void RunNoiseKernel(const NoiseJobData& job)
{
    const NoiseModule& module = *job.module;
    ParticleArrays& particles = *job.particles;
    // The floor keeps the divisions by f below finite when the frequency is zero or negative.
    const float f = std::max(module.frequency, 0.000001f);
    // The noise derivatives carry a factor f; damping cancels it, so strength alone sets the size
    // of the push at any frequency.
    const float damp = module.damping ? 1.0f / f : 1.0f;
    const float offset[3] = {100.0f * job.offsetX, 100.0f * job.offsetY, 100.0f * job.offsetZ};
    const float scroll = module.scrollOffset;
    const float frequency[4] = {f, f, f, f};
    const MinMaxCurve* const strengths[3] = {&module.strength, SeparateAxes ? &module.strengthY : &module.strength,
                                             SeparateAxes ? &module.strengthZ : &module.strength};
    const MinMaxCurve* const remaps[3] = {&module.remap, SeparateAxes ? &module.remapY : &module.remap,
                                          SeparateAxes ? &module.remapZ : &module.remap};
    // A zero scalar skips the rotation curve and its random draw for the whole job.
    const bool rotating = module.rotationAmount.GetScalar() != 0.0f;
    ParticleFloats* const totals[3] = {&particles.noiseTotal.x, &particles.noiseTotal.y, &particles.noiseTotal.z};
    ParticleFloats* const samples[3] = {&particles.noiseSample.x, &particles.noiseSample.y, &particles.noiseSample.z};
    const size_t count = particles.GetCount();
    for (size_t block = size_t(job.from); block < size_t(job.to); block += 4)
    {
        // The lanes of a block past the live count read the last particle and write nothing.
        size_t index[4];
        float channel[3][3][4];
        for (int lane = 0; lane < 4; ++lane)
        {
            // Relies on a count of at least one, which ScheduleNoiseJobs checks; with zero, count
            // - 1 would wrap around.
            index[lane] = std::min(block + size_t(lane), count - 1);
            const size_t i = index[lane];
            const float x1 = particles.position.x[i] + offset[0];
            const float y1 = particles.position.y[i] + offset[1];
            const float z1 = particles.position.z[i] + offset[2];
            const float x2 = x1 + 100.0f;
            // Each row orders the axes so that first and second are the two derivatives the curl
            // takes from that field: z and y, then x and z, then y and x. The shift of 100 in x2
            // makes the fields differ without altering their derivatives.
            const float coordinates[3][3] = {{z1, y1, x1}, {x2, z1, y1}, {y1, x2, z1}};
            for (int c = 0; c < 3; ++c)
                for (int d = 0; d < 3; ++d)
                    channel[c][d][lane] = coordinates[c][d] + (d == Dimensions - 1 ? scroll : 0.0f);
        }
        NoiseDerivatives4 psi[3];
        for (int c = 0; c < 3; ++c)
        {
            if constexpr (Octaves)
                psi[c] = SampleOctaves<Dimensions>(channel[c], frequency, module.octaves, module.octaveScale,
                                                   module.octaveMultiplier);
            else
                psi[c] = Sample<Dimensions>(channel[c], frequency);
        }
        for (int lane = 0; lane < 4 && block + size_t(lane) < size_t(job.to); ++lane)
        {
            const size_t i = index[lane];
            const float t = particles.agePercent[i] * 0.01f;
            // The curl of the three fields. In 1D the second derivatives are zero, so each
            // component comes from a single field.
            float n[3] = {psi[2].first[lane] - psi[1].second[lane], psi[0].first[lane] - psi[2].second[lane],
                          psi[1].first[lane] - psi[0].second[lane]};
            ParticleRandom strengthRandom = ParticleRandom::FromSeed(particles.randomSeed[i] + kStrengthRandomOffset);
            float s[3];
            // Separate axes draw from one generator in the order x, y, z, so reordering these
            // lines would change the look of existing effects. Otherwise one draw serves all three
            // axes.
            s[0] = strengths[0]->Evaluate(t, strengthRandom.NextFraction()) * damp;
            if constexpr (SeparateAxes)
            {
                s[1] = strengths[1]->Evaluate(t, strengthRandom.NextFraction()) * damp;
                s[2] = strengths[2]->Evaluate(t, strengthRandom.NextFraction()) * damp;
            }
            else
            {
                s[1] = s[2] = s[0];
            }
            for (int axis = 0; axis < 3; ++axis)
            {
                if (module.remapEnabled)
                {
                    // Maps -2f to 2f onto 0 to 1 for the curve and clamps the rest. With f = 0.5
                    // and n = 0.5, u is 0.75; the default remap returns 0.5, and scaling by 2f
                    // gives 0.5 again. Strength is applied afterwards, so it never meets the
                    // clamp.
                    const float u = std::clamp(n[axis] * (0.5f / f) * 0.5f + 0.5f, 0.0f, 1.0f);
                    n[axis] = remaps[axis]->Evaluate(u, 1.0f) * 2.0f * f;
                }
                n[axis] *= s[axis];
            }
            const float p = module.positionAmount.Evaluate(
                t, ParticleRandomFraction(particles.randomSeed[i], kPositionAmountRandomOffset));
            // A velocity is added here, so there is no dt; the rotation and the running total
            // below are integrated and do take it.
            particles.animatedVelocity.x[i] += p * n[0];
            particles.animatedVelocity.y[i] += p * n[1];
            particles.animatedVelocity.z[i] += p * n[2];
            const float dt = job.deltaTime[lane];
            if (rotating)
            {
                const float q = module.rotationAmount.Evaluate(
                                    t, ParticleRandomFraction(particles.randomSeed[i], kRotationAmountRandomOffset)) *
                                dt * kRotationScale;
                if (particles.has3DRotation)
                {
                    particles.rotation.x[i] += q * n[0];
                    particles.rotation.y[i] += q * n[1];
                }
                particles.rotation.z[i] += q * n[2];
            }
            if (particles.hasNoiseTotal)
                for (int axis = 0; axis < 3; ++axis)
                    (*totals[axis])[i] += n[axis] * dt;
            // Overwritten rather than summed, and stored before positionAmount is applied.
            // NoiseModule::UpdateSize reads it, so this kernel has to run first.
            if (particles.hasNoiseSample)
                for (int axis = 0; axis < 3; ++axis)
                    (*samples[axis])[i] = n[axis];
        }
    }
}

using NoiseKernel = void (*)(const NoiseJobData&);

template<int Dimensions>
NoiseKernel ChooseKernel(bool octaves, bool separateAxes)
{
    if (octaves)
        return separateAxes ? &RunNoiseKernel<Dimensions, true, true> : &RunNoiseKernel<Dimensions, true, false>;
    return separateAxes ? &RunNoiseKernel<Dimensions, false, true> : &RunNoiseKernel<Dimensions, false, false>;
}

// One octave takes the plain sampler, which gives what SampleOctaves would with a total of 1. Any
// quality other than 0 or 1 selects 3D.
NoiseKernel ChooseKernel(const NoiseModule& module)
{
    const bool octaves = module.octaves >= 2;
    switch (module.quality)
    {
    case 0:
        return ChooseKernel<1>(octaves, module.separateAxes);
    case 1:
        return ChooseKernel<2>(octaves, module.separateAxes);
    default:
        return ChooseKernel<3>(octaves, module.separateAxes);
    }
}
}

int32_t NoisePermutation(int32_t index)
{
    return P(index);
}
// Points at two floats in a static table. The mask accepts any index, negative ones included: -1
// reads row 7.
const float* NoiseGradient2D(int32_t index)
{
    return kGradients2D[index & 7];
}
const float* NoiseGradient3D(int32_t index)
{
    return kGradients3D[index & 15];
}

NoiseDerivatives4 SampleNoise1D(const float coordinates[3][4], const float frequency[4])
{
    return Sample<1>(coordinates, frequency);
}
NoiseDerivatives4 SampleNoise2D(const float coordinates[3][4], const float frequency[4])
{
    return Sample<2>(coordinates, frequency);
}
NoiseDerivatives4 SampleNoise3D(const float coordinates[3][4], const float frequency[4])
{
    return Sample<3>(coordinates, frequency);
}
NoiseDerivatives4 SampleNoiseOctaves1D(const float coordinates[3][4], const float frequency[4], int octaves,
                                       float octaveScale, float octaveMultiplier)
{
    return SampleOctaves<1>(coordinates, frequency, octaves, octaveScale, octaveMultiplier);
}
NoiseDerivatives4 SampleNoiseOctaves2D(const float coordinates[3][4], const float frequency[4], int octaves,
                                       float octaveScale, float octaveMultiplier)
{
    return SampleOctaves<2>(coordinates, frequency, octaves, octaveScale, octaveMultiplier);
}
NoiseDerivatives4 SampleNoiseOctaves3D(const float coordinates[3][4], const float frequency[4], int octaves,
                                       float octaveScale, float octaveMultiplier)
{
    return SampleOctaves<3>(coordinates, frequency, octaves, octaveScale, octaveMultiplier);
}

// For n = 1001 there are 3 jobs of 334 rounded up to a step of 336, giving 0-336, 336-672 and
// 672-1001. The step never exceeds 500, so the last job always has particles. Being a multiple of
// 4, it keeps each particle in the same lane, and so on the same dt, however the range is cut.
void SplitNoiseJobs(size_t n, size_t& jobs, size_t& step)
{
    jobs = (n + kParticlesPerJob - 1) / kParticlesPerJob;
    const size_t per = jobs == 0 ? 0 : (n + jobs - 1) / jobs;
    step = (per + 3) / 4 * 4;
}

void NoiseJob(void* data)
{
    const NoiseJobData& job = *static_cast<const NoiseJobData*>(data);
    ChooseKernel(*job.module)(job);
}

void ScheduleNoiseJobs(const NoiseModule& module, ParticleArrays& particles, uint32_t randomSeed, size_t from,
                       size_t to, const float dt[4])
{
    // Must come before the subtraction below, which would wrap for an inverted range.
    if (from >= to || particles.GetCount() == 0)
        return;
    size_t jobs, step;
    SplitNoiseJobs(to - from, jobs, step);
    // Drawn once per call and copied into every job, so the field has no seams between jobs; the
    // same seed gives the same field each step.
    ParticleRandom offsets = ParticleRandom::FromSeed(randomSeed);
    NoiseJobData prototype{&module, &particles, 0, 0, 0.0f, 0.0f, 0.0f, {dt[0], dt[1], dt[2], dt[3]}};
    prototype.offsetX = offsets.NextFraction();
    prototype.offsetY = offsets.NextFraction();
    prototype.offsetZ = offsets.NextFraction();
    if (jobs == 1)
    {
        prototype.from = from;
        prototype.to = to;
        NoiseJob(&prototype);
        return;
    }
    // The records and the job list stay on the stack while they fit.
    NoiseJobData stackRecords[kStackJobs];
    JobDescription stackList[kStackJobs];
    dynamic_array<NoiseJobData> heapRecords(kMemTempJobAlloc);
    dynamic_array<JobDescription> heapList(kMemTempJobAlloc);
    NoiseJobData* records = stackRecords;
    JobDescription* list = stackList;
    if (jobs > kStackJobs)
    {
        // Sized once before any pointer is taken, so the addresses put in the job list stay valid.
        // The loop below fills every entry.
        heapRecords.resize_uninitialized(jobs);
        heapList.resize_uninitialized(jobs);
        records = heapRecords.data();
        list = heapList.data();
    }
    for (size_t k = 0; k < jobs; ++k)
    {
        records[k] = prototype;
        records[k].from = from + k * step;
        records[k].to = std::min(to, from + (k + 1) * step);
        list[k] = JobDescription{&NoiseJob, &records[k]};
    }
    JobWaitHandle handle;
    ScheduleDifferentJobs(handle, list, int(jobs), JobWaitHandle(), 0);
    // The jobs point into records that end with this scope, so the function cannot return before
    // they finish.
    WaitForJob(handle);
}
