/*
 * Slows particles in two independent passes over the same velocity arrays, first towards a speed
 * limit, then by drag. Both work on velocity plus animatedVelocity and subtract the animated part
 * again before storing, so the sum of the two ends up at the wanted speed. The drag pass loads
 * velocity anew and so starts from what the limit pass stored. Particles go through in aligned
 * groups of four, and a lane mask keeps neighbours outside the requested range unchanged. The
 * matrix helpers at the end serve modules whose vectors may be in another space than the
 * simulation.
 */
#include "Runtime/Particles/Modules/ClampVelocityModule.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Simd/Float4.h"
#include "Runtime/Particles/Modules/MinMaxCurveForms.h"
#include "Runtime/Particles/ParticleArrays.h"
#include "Runtime/Particles/ParticleSystem.h"

namespace
{
// Added to a particle's seed for its random values: the limits (x, y, z take
// the first three values of one sequence, the magnitude the first) and the drag.
constexpr uint32_t kLimitRandomOffset = 0x13371337u;
constexpr uint32_t kDragRandomOffset = 0xA6790296u;
constexpr float kPi = 3.14159265358979f;

// Takes the part that acts on directions; the translation is dropped because it must not shift a
// velocity.
Matrix3x3f UpperLeft(const Matrix4x4f& matrix)
{
    Matrix3x3f result;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            result.Get(row, column) = matrix.Get(row, column);
    return result;
}
}

void ClampVelocityModule::Reset()
{
    m_Enabled = false;
    inWorldSpace = separateAxis = false;
    multiplyDragByParticleSize = multiplyDragByParticleVelocity = true;
    // With dampen at 0 Update skips the whole limit pass, whatever the limit curves hold.
    dampen = 0.0f;
    drag.Reset(kMinMaxCurveConstant, 0.0f);
}

void ClampVelocityModule::Clamp()
{
    ClampCurveNonNegative(x);
    ClampCurveNonNegative(y);
    ClampCurveNonNegative(z);
    ClampCurveNonNegative(magnitude);
    // Update raises 1 - dampen to a fractional power, which would give NaN for a dampen above 1.
    dampen = ClampUnit(dampen);
    ClampCurve0To100000(drag);
}

namespace
{
// Three float arrays read and written four particles at a time.
struct TripleGroup
{
    Float4 x, y, z;

    static TripleGroup Load(const ParticleTriple& triple, size_t group)
    {
        return {LoadFloat4(triple.x.data() + group), LoadFloat4(triple.y.data() + group), LoadFloat4(triple.z.data() + group)};
    }
    // Only the lanes of the mask change.
    void StoreLanes(ParticleTriple& triple, size_t group, Int4 lanes) const
    {
        // Lanes outside the mask are written back with the values just loaded, so whole groups can
        // be stored even at the ends of a range.
        const TripleGroup before = Load(triple, group);
        const Float4 values[3] = {lanes != 0 ? x : before.x, lanes != 0 ? y : before.y, lanes != 0 ? z : before.z};
        std::memcpy(triple.x.data() + group, &values[0], sizeof(Float4));
        std::memcpy(triple.y.data() + group, &values[1], sizeof(Float4));
        std::memcpy(triple.z.data() + group, &values[2], sizeof(Float4));
    }
    TripleGroup operator+(const TripleGroup& o) const { return {x + o.x, y + o.y, z + o.z}; }
    TripleGroup operator-(const TripleGroup& o) const { return {x - o.x, y - o.y, z - o.z}; }
    TripleGroup operator*(Float4 s) const { return {x * s, y * s, z * s}; }
    Float4& operator[](int axis) { return axis == 0 ? x : axis == 1 ? y : z; }
};

TripleGroup Multiply(const Matrix3x3f& m, const TripleGroup& v)
{
    TripleGroup out;
    for (int row = 0; row < 3; ++row)
        out[row] = SplatFloat4(m.Get(row, 0)) * v.x + SplatFloat4(m.Get(row, 1)) * v.y + SplatFloat4(m.Get(row, 2)) * v.z;
    return out;
}

// The square root from the reciprocal square root estimate with two Newton steps; 0 for 0.
Float4 Sqrt4(Float4 squared)
{
#if defined(__SSE__)
    Float4 estimate = reinterpret_cast<Float4>(_mm_rsqrt_ps(reinterpret_cast<__m128>(squared)));
#else
    Float4 estimate;
    for (int lane = 0; lane < 4; ++lane)
        estimate[lane] = 1.0f / std::sqrt(squared[lane]);
#endif
    // One step is e * (1.5 - 0.5 * s * e * e). For s = 4 and an estimate of 0.49 it gives 0.49 *
    // 1.0198, about 0.4997, close to the exact 0.5.
    for (int step = 0; step < 2; ++step)
        estimate = estimate * (SplatFloat4(1.5f) - SplatFloat4(0.5f) * squared * estimate * estimate);
    // For 0 the estimate is infinite and the steps turn it into NaN, so the comparison has to pick
    // the 0 here.
    return squared > SplatFloat4(0.0f) ? squared * estimate : SplatFloat4(0.0f);
}

Float4 Length4(const TripleGroup& v, Float4& squared)
{
    squared = v.x * v.x + v.y * v.y + v.z * v.z;
    return Sqrt4(squared);
}

// Speeds above the limit move the part f of the way down to it.
Float4 Limited(Float4 speed, Float4 limit, Float4 f)
{
    // Speed 10 with limit 4 and f 0.5 gives 10 + 0.5 * (4 - 10) = 7; f = 1 lands on the limit
    // itself.
    return speed > limit ? speed + f * (limit - speed) : speed;
}

// The form of x serves all three axes; a fast form only while every axis has one.
CurveForm AxesForm(const MinMaxCurve& x, const MinMaxCurve& y, const MinMaxCurve& z)
{
    const CurveForm form = CurveFormOf(x);
    const bool fast = form != CurveForm::OptimizedCurve && form != CurveForm::OptimizedTwoCurves;
    // If x has an optimized form but y or z is not optimized, all three axes are evaluated through
    // the general Curves form.
    return fast || (y.IsOptimized() && z.IsOptimized()) ? form : CurveForm::Curves;
}
}

void ClampVelocityModule::Update(const ParticleSystemMainSettings& settings, const ParticleSystemRuntimeState& state,
                                 ParticleArrays& particles, size_t first, size_t end, float dt) const
{
    end = std::min(end, particles.GetCount());
    if (first >= end)
        return;
    const float* age = particles.agePercent.data();
    const uint32_t* seeds = particles.randomSeed.data();
    if (dampen > 0.0f)
    {
        // The exponent makes the result independent of the step length. Dampen 0.5 gives f = 0.5
        // for a step of 1/30 and about 0.293 for 1/60; two of the shorter steps also leave half of
        // the excess.
        const Float4 f = SplatFloat4(1.0f - std::pow(1.0f - dampen, dt * 30.0f));
        Matrix3x3f forward, back;
        // The magnitude limit needs no matrices, so without separateAxis they are neither filled
        // nor read.
        const bool convert = separateAxis &&
                             GetModuleSpaceMatrices(forward, back, settings.moveWithTransform == kSimulationSpaceWorld,
                                                    inWorldSpace, state.renderMatrix, state.renderMatrixInverse);
        const CurveForm axesForm = AxesForm(x, y, z);
        const CurveForm magnitudeForm = CurveFormOf(magnitude);
        const MinMaxCurve* const limits[3] = {&x, &y, &z};
        // Negative zero has just its sign bit set, which makes it the mask for taking a sign.
        const Int4 signBit = reinterpret_cast<Int4>(SplatFloat4(-0.0f));
        // Rounds down to a multiple of four: first = 6 starts at group 4, and StoreLanes later
        // leaves particles 4 and 5 alone. The arrays must therefore be readable up to the next
        // multiple of four past the end.
        for (size_t group = first & ~size_t(3); group < end; group += 4)
        {
            float r[3][4];
            for (int lane = 0; lane < 4; ++lane)
            {
                // The draws depend on nothing but the seed and the offset, so a particle keeps its
                // place between two limits from step to step while its seed stays the same.
                ParticleRandom random = ParticleRandom::FromSeed(seeds[group + size_t(lane)] + kLimitRandomOffset);
                for (float* axis : r)
                    axis[lane] = random.NextFraction();
            }
            // Ages are stored in percent, while the curves take a time from 0 to 1.
            const Float4 t = LoadFloat4(age + group) * SplatFloat4(0.01f);
            const TripleGroup animated = TripleGroup::Load(particles.animatedVelocity, group);
            TripleGroup total = TripleGroup::Load(particles.velocity, group) + animated;
            TripleGroup result;
            if (separateAxis)
            {
                if (convert)
                    total = Multiply(forward, total);
                for (int axis = 0; axis < 3; ++axis)
                {
                    const Float4 limit = CurveValue4(axesForm, *limits[axis], t, LoadFloat4(r[axis]));
                    const Float4 speed = AbsFloat4(total[axis]);
                    // The limited speed takes the component's sign back.
                    const Int4 sign = reinterpret_cast<Int4>(total[axis]) & signBit;
                    // The OR works because the limited speed is not negative, which relies on
                    // Clamp keeping the limits at 0 or above. With limit 4 and f 0.5 a component
                    // of -10 becomes 7 and is stored as -7.
                    total[axis] = reinterpret_cast<Float4>(reinterpret_cast<Int4>(Limited(speed, limit, f)) | sign);
                }
                result = total - animated;
                if (convert)
                    result = Multiply(back, result);
            }
            else
            {
                Float4 squared;
                const Float4 speed = Length4(total, squared);
                const Float4 limit = CurveValue4(magnitudeForm, magnitude, t, LoadFloat4(r[0]));
                // A particle practically at rest has no direction to scale; 0 avoids the division
                // and makes its total velocity zero.
                const Float4 inverse = squared > SplatFloat4(1e-30f) ? SplatFloat4(1.0f) / speed : SplatFloat4(0.0f);
                result = total * (inverse * Limited(speed, limit, f)) - animated;
            }
            result.StoreLanes(particles.velocity, group, LanesWithin(group, first, end));
        }
    }
    if (drag.GetScalar() != 0.0f)
    {
        const CurveForm dragForm = CurveFormOf(drag);
        // Without a current size array the size at birth decides the drag.
        const ParticleTriple& sizes = particles.hasSize ? particles.size : particles.startSize;
        const Float4 step = SplatFloat4(dt);
        for (size_t group = first & ~size_t(3); group < end; group += 4)
        {
            // Drag has its own offset, so its random value is not tied to the one used for the
            // limits.
            Float4 r;
            for (int lane = 0; lane < 4; ++lane)
                r[lane] = ParticleRandomFraction(seeds[group + size_t(lane)], kDragRandomOffset);
            const Float4 d = CurveValue4(dragForm, drag, LoadFloat4(age + group) * SplatFloat4(0.01f), r);
            Float4 size = LoadFloat4(sizes.x.data() + group);
            if (particles.has3DSize)
            {
                const Float4 sizeY = LoadFloat4(sizes.y.data() + group), sizeZ = LoadFloat4(sizes.z.data() + group);
                // For 3D sizes the largest axis counts.
                size = size > sizeY ? size : sizeY;
                size = size > sizeZ ? size : sizeZ;
            }
            const Float4 half = size * SplatFloat4(0.5f);
            // The area of a disc with the size as its diameter: size 2 gives half = 1 and an area
            // of about 3.14.
            const Float4 area = multiplyDragByParticleSize ? SplatFloat4(kPi) * half * half : SplatFloat4(1.0f);
            const TripleGroup animated = TripleGroup::Load(particles.animatedVelocity, group);
            const TripleGroup total = TripleGroup::Load(particles.velocity, group) + animated;
            Float4 squared;
            const Float4 speed = Length4(total, squared);
            const Float4 byVelocity = multiplyDragByParticleVelocity ? squared : SplatFloat4(1.0f);
            // Speed 10 with dt 0.02, drag 0.5 and area 1 loses 0.02 * 0.5 * 100 = 1 when the
            // squared speed counts, and 0.01 when it doesn't.
            Float4 slowed = speed - step * d * area * byVelocity;
            // Strong drag stops a particle; a negative speed would turn it round.
            slowed = slowed > SplatFloat4(0.0f) ? slowed : SplatFloat4(0.0f);
            const Float4 inverse = speed > SplatFloat4(1e-15f) ? SplatFloat4(1.0f) / speed : SplatFloat4(0.0f);
            const TripleGroup result = total * (inverse * slowed) - animated;
            result.StoreLanes(particles.velocity, group, LanesWithin(group, first, end));
        }
    }
}

bool GetModuleSpaceMatrices(Matrix3x3f& forward, Matrix3x3f& back, bool systemInWorldSpace, bool moduleInWorldSpace,
                            const Matrix4x4f& localToWorld, const Matrix4x4f& worldToLocal)
{
    if (systemInWorldSpace == moduleInWorldSpace)
    {
        // The identities are written even though false is returned, so a caller may multiply
        // without checking the result.
        forward.SetIdentity();
        back.SetIdentity();
        return false;
    }
    forward = UpperLeft(systemInWorldSpace ? localToWorld : worldToLocal);
    back = UpperLeft(systemInWorldSpace ? worldToLocal : localToWorld);
    return true;
}

void GetScaledModuleSpaceMatrix(Matrix3x3f& out, bool systemInWorldSpace, bool moduleInWorldSpace,
                                const Matrix4x4f& localToWorld, const Matrix4x4f& worldToLocal, const Vector3f& scale)
{
    out.SetIdentity();
    if (systemInWorldSpace != moduleInWorldSpace)
    {
        if (systemInWorldSpace)
        {
            out = UpperLeft(localToWorld);
            return;
        }
        out = UpperLeft(worldToLocal);
        // Scaling whole columns scales the vector's components before the matrix turns them, so
        // the scale acts along the axes of the incoming vector.
        for (int column = 0; column < 3; ++column)
            for (int row = 0; row < 3; ++row)
                out.Get(row, column) *= scale[column];
        return;
    }
    // When both are in world space the result is the scale alone; when both are local it stays the
    // identity and the scale is not applied.
    if (systemInWorldSpace)
        for (int axis = 0; axis < 3; ++axis)
            out.Get(axis, axis) = scale[axis];
}
