/*
 * Applies the force in two ways that share the same per-particle blend factors and the same
 * curve-space matrix. Update steps velocities for a range of particles, choosing one template
 * instance from the state of x and working in groups of four. Integrate instead jumps from birth
 * to the current age in closed form, changing position as well as velocity. GetDisplacementBounds
 * uses the same double integral to find how far the force can carry a particle.
 */
#include "Runtime/Particles/Modules/ForceModule.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Particles/Modules/ClampVelocityModule.h"
#include "Runtime/Particles/Modules/MinMaxCurveForms.h"
#include "Runtime/Particles/Modules/ParticleModuleHelpers.h"
#include "Runtime/Particles/Modules/VelocityModule.h"
#include "Runtime/Particles/ParticleArrays.h"
#include "Runtime/Particles/ParticleSystem.h"

namespace
{
// Added to a particle's seed before drawing, so that these factors differ from draws made with the
// plain seed. Update and Integrate must use the same offset to agree on a particle's force.
constexpr uint32_t kForceRandomOffset = 306581307u;

// The value of one axis as the mode of x reads all three.
struct AxisEvaluation
{
    MinMaxCurveState mode;
    bool optimized;

    // Blends from low to high by r: constants 2 and 6 with r 0.25 give 2 + 0.25 * 4 = 3.
    float operator()(const MinMaxCurve& c, float t, float r) const
    {
        switch (mode)
        {
        case kMinMaxCurveConstant:
            return c.GetScalar();
        case kMinMaxCurveTwoConstants:
            return c.GetMinScalar() + r * (c.GetScalar() - c.GetMinScalar());
        default:
            break;
        }
        if (optimized)
        {
            const float high = c.GetMaxPolynomial().Evaluate(t);
            if (mode != kMinMaxCurveTwoCurves)
                return high;
            const float low = c.GetMinPolynomial().Evaluate(t);
            return low + r * (high - low);
        }
        const auto at = [t](const AnimationCurve& curve) {
            // A curve without keys counts as zero force and is not evaluated.
            return curve.GetKeyCount() == 0 ? 0.0f : curve.EvaluateWithoutCache(t);
        };
        const float high = at(c.GetMaxCurve()) * c.GetScalar();
        // Here the axis's own state is asked, not the mode of x, so an axis with a single curve
        // returns it without a blend.
        if (c.GetState() != kMinMaxCurveTwoCurves)
            return high;
        const float low = at(c.GetMinCurve()) * c.GetScalar();
        return low + r * (high - low);
    }
};

// Seeds a new generator on each call, so a particle gets the same three factors every step without
// storing them. The draw order fixes which factor belongs to which axis.
void ParticleBlendFactors(uint32_t seed, float r[3])
{
    ParticleRandom random = ParticleRandom::FromSeed(seed + kForceRandomOffset);
    for (int k = 0; k < 3; ++k)
        r[k] = random.NextFraction();
}

// Gives the matrix that takes a force from the curves' axes, world or emitter, to the space the
// particles are simulated in.
void CurveSpaceMatrix(const ParticleSystemMainSettings& settings, const ParticleSystemRuntimeState& state,
                      bool inWorldSpace, Matrix3x3f& out)
{
    GetScaledModuleSpaceMatrix(out, settings.moveWithTransform == kSimulationSpaceWorld, inWorldSpace,
                               state.renderMatrix, state.renderMatrixInverse, state.particleScale);
}
}

void ForceModule::Reset()
{
    m_Enabled = false;
    inWorldSpace = randomizePerFrame = false;
    x.Reset(kMinMaxCurveConstant, 0.0f);
    y.Reset(kMinMaxCurveConstant, 0.0f);
    z.Reset(kMinMaxCurveConstant, 0.0f);
}

namespace
{
// The force on four particles at a time in the form of x's curve, the three axes in one form.
template<CurveForm Form>
void ApplyForce(const ForceModule& module, ParticleRandom4* fresh, const AxisEvaluation& general, ParticleArrays& particles,
                size_t first, size_t end, const Matrix3x3f& m, float dt)
{
    const float* age = particles.agePercent.data();
    const uint32_t* seeds = particles.randomSeed.data();
    float* velocity[3] = {particles.velocity.x.data(), particles.velocity.y.data(), particles.velocity.z.data()};
    const MinMaxCurve* const curves[3] = {&module.x, &module.y, &module.z};
    const Float4 step = SplatFloat4(dt);
    // Rounds first down to a multiple of four. For first 5 and end 10 the groups start at 4 and 8,
    // so entries 4 to 11 are loaded and stored; the arrays must extend to the end of the last
    // group.
    for (size_t group = first & ~size_t(3); group < end; group += 4)
    {
        float r[3][4];
        // Fresh values are drawn for each group whatever the form, so the generator advances
        // equally for constants and curves.
        if (fresh != nullptr)
        {
            for (float* draw : r)
                fresh->Draw(draw);
        }
        else if constexpr (CurveFormUsesRandom(Form))
        {
            for (size_t lane = 0; lane < 4; ++lane)
            {
                float blend[3];
                ParticleBlendFactors(seeds[group + lane], blend);
                for (int axis = 0; axis < 3; ++axis)
                    r[axis][lane] = blend[axis];
            }
        }
        // Ages are stored in percent, while curves are read from 0 to 1.
        const Float4 t = LoadFloat4(age + group) * SplatFloat4(0.01f);
        Float4 force[3];
        for (int axis = 0; axis < 3; ++axis)
        {
            const Float4 random = fresh != nullptr || CurveFormUsesRandom(Form) ? LoadFloat4(r[axis]) : SplatFloat4(0.0f);
            // Keyed curves are evaluated lane by lane; the other forms compute four values at
            // once.
            if constexpr (Form == CurveForm::Curves)
                force[axis] = Float4{general(*curves[axis], t[0], random[0]), general(*curves[axis], t[1], random[1]),
                                     general(*curves[axis], t[2], random[2]), general(*curves[axis], t[3], random[3])};
            else
                force[axis] = CurveValueAt4<Form>(*curves[axis], t, random);
        }
        const Int4 lanes = LanesWithin(group, first, end);
        for (int row = 0; row < 3; ++row)
        {
            const Float4 world = SplatFloat4(m.Get(row, 0)) * force[0] + SplatFloat4(m.Get(row, 1)) * force[1] +
                                 SplatFloat4(m.Get(row, 2)) * force[2];
            const Float4 before = LoadFloat4(velocity[row] + group);
            // Lanes outside first to end get their old velocity back. Without this mask, particles
            // sharing a group with a range's edge would be pushed though they are not part of it.
            const Float4 after = lanes != 0 ? before + world * step : before;
            std::memcpy(velocity[row] + group, &after, sizeof(after));
        }
    }
}
}

void ForceModule::Update(const ParticleSystemMainSettings& settings, const ParticleSystemRuntimeState& state,
                         ParticleArrays& particles, size_t first, size_t end, float dt)
{
    // Limits the range to the live particles; an empty range returns before any random value is
    // drawn.
    end = std::min(end, particles.GetCount());
    if (first >= end)
        return;
    Matrix3x3f m;
    CurveSpaceMatrix(settings, state, inWorldSpace, m);
    const AxisEvaluation general{x.GetState(), false};
    // A null pointer tells ApplyForce to derive the factors from the particle seeds.
    ParticleRandom4* fresh = randomizePerFrame ? &random : nullptr;
    // The mode of x decides all three; the fast forms only while every axis has one.
    const bool optimized = x.IsOptimized() && y.IsOptimized() && z.IsOptimized();
    switch (x.GetState())
    {
    case kMinMaxCurveConstant:
        ApplyForce<CurveForm::Constant>(*this, fresh, general, particles, first, end, m, dt);
        break;
    case kMinMaxCurveTwoConstants:
        ApplyForce<CurveForm::TwoConstants>(*this, fresh, general, particles, first, end, m, dt);
        break;
    case kMinMaxCurveTwoCurves:
        if (optimized)
            ApplyForce<CurveForm::OptimizedTwoCurves>(*this, fresh, general, particles, first, end, m, dt);
        else
            ApplyForce<CurveForm::Curves>(*this, fresh, general, particles, first, end, m, dt);
        break;
    default:
        if (optimized)
            ApplyForce<CurveForm::OptimizedCurve>(*this, fresh, general, particles, first, end, m, dt);
        else
            ApplyForce<CurveForm::Curves>(*this, fresh, general, particles, first, end, m, dt);
        break;
    }
}

// Covers all particles, not a range, and adds only what the force contributes; motion from the
// starting velocity is not included. The blend factors are the fixed ones per particle.
void ForceModule::Integrate(const ParticleSystemMainSettings& settings, const ParticleSystemRuntimeState& state,
                            ParticleArrays& particles) const
{
    Matrix3x3f m;
    CurveSpaceMatrix(settings, state, inWorldSpace, m);
    const MinMaxCurveState mode = x.GetState();
    const MinMaxCurve* const curves[3] = {&x, &y, &z};
    // Built once per axis before the loop, since they depend on the curves and not on the
    // particle.
    const MinMaxCurveIntegrals integrals[3] = {MinMaxCurveIntegrals(x), MinMaxCurveIntegrals(y), MinMaxCurveIntegrals(z)};
    for (size_t i = 0; i < particles.GetCount(); ++i)
    {
        const float t = ParticleNormalizedAge(particles, i);
        const float lifetime = 1.0f / particles.invStartLifetime[i];
        float r[3];
        ParticleBlendFactors(particles.randomSeed[i], r);
        Vector3f single, twice;
        for (int axis = 0; axis < 3; ++axis)
        {
            const MinMaxCurve& c = *curves[axis];
            if (mode == kMinMaxCurveConstant || mode == kMinMaxCurveTwoConstants)
            {
                const float value = mode == kMinMaxCurveConstant ? c.GetScalar()
                                                                 : c.GetMinScalar() + r[axis] * (c.GetScalar() - c.GetMinScalar());
                // Integrals run over normalized age, so velocity needs one factor of lifetime and
                // position two. A force of 2 with lifetime 4 at t 0.5 gives single 1 and twice
                // 0.25, so velocity gains 4 and position gains 4, as two seconds of that
                // acceleration should.
                single[axis] = value * t;
                twice[axis] = value * t * t * 0.5f;
            }
            else
            {
                single[axis] = integrals[axis].Integral(t, r[axis]);
                twice[axis] = integrals[axis].DoubleIntegral(t, r[axis]);
            }
        }
        particles.position.Set(i, particles.position.Get(i) + m.MultiplyVector3(twice * (lifetime * lifetime)));
        particles.velocity.Set(i, particles.velocity.Get(i) + m.MultiplyVector3(single * lifetime));
    }
}

// Takes the range of each axis's double integral over normalized time and scales it by the
// lifetime squared. In emitter axes that box is the result; in world axes its corners go through
// worldToEmitter.
void ForceModule::GetDisplacementBounds(Vector3f& minimum, Vector3f& maximum, const Matrix4x4f& worldToEmitter,
                                        float lifetime) const
{
    const MinMaxCurve* const curves[3] = {&x, &y, &z};
    for (int axis = 0; axis < 3; ++axis)
    {
        const std::pair<float, float> range = curves[axis]->FindMinMaxDoubleIntegrated();
        minimum[axis] = range.first * lifetime * lifetime;
        maximum[axis] = range.second * lifetime * lifetime;
    }
    if (inWorldSpace)
        TransformBoxCorners(minimum, maximum, worldToEmitter);
}
