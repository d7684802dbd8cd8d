#include "Runtime/Particles/Modules/ForceModule.h"

#include <algorithm>

#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Particles/Modules/ClampVelocityModule.h"
#include "Runtime/Particles/Modules/ParticleModuleHelpers.h"
#include "Runtime/Particles/Modules/VelocityModule.h"
#include "Runtime/Particles/ParticleArrays.h"
#include "Runtime/Particles/ParticleSystem.h"

namespace
{
constexpr uint32_t kForceRandomOffset = 306581307u;

// The value of one axis as the mode of x reads all three.
struct AxisEvaluation
{
    MinMaxCurveState mode;
    bool optimized;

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
            return curve.GetKeyCount() == 0 ? 0.0f : curve.EvaluateWithoutCache(t);
        };
        const float high = at(c.GetMaxCurve()) * c.GetScalar();
        if (c.GetState() != kMinMaxCurveTwoCurves)
            return high;
        const float low = at(c.GetMinCurve()) * c.GetScalar();
        return low + r * (high - low);
    }
};

void ParticleBlendFactors(uint32_t seed, float r[3])
{
    ParticleRandom random = ParticleRandom::FromSeed(seed + kForceRandomOffset);
    for (int k = 0; k < 3; ++k)
        r[k] = random.NextFraction();
}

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

void ForceModule::Update(const ParticleSystemMainSettings& settings, const ParticleSystemRuntimeState& state,
                         ParticleArrays& particles, size_t first, size_t end, float dt)
{
    end = std::min(end, particles.GetCount());
    Matrix3x3f m;
    CurveSpaceMatrix(settings, state, inWorldSpace, m);
    const AxisEvaluation value{x.GetState(), x.IsOptimized() && y.IsOptimized() && z.IsOptimized()};
    for (size_t group = first; group < end; group += 4)
    {
        float fresh[3][4];
        if (randomizePerFrame)
            for (float* draw : fresh)
                random.Draw(draw);
        for (size_t lane = 0; lane < 4 && group + lane < end; ++lane)
        {
            const size_t i = group + lane;
            float r[3];
            if (randomizePerFrame)
                for (int axis = 0; axis < 3; ++axis)
                    r[axis] = fresh[axis][lane];
            else
                ParticleBlendFactors(particles.randomSeed[i], r);
            const float t = ParticleNormalizedAge(particles, i);
            const Vector3f force(value(x, t, r[0]), value(y, t, r[1]), value(z, t, r[2]));
            particles.velocity.Set(i, particles.velocity.Get(i) + m.MultiplyVector3(force) * dt);
        }
    }
}

void ForceModule::Integrate(const ParticleSystemMainSettings& settings, const ParticleSystemRuntimeState& state,
                            ParticleArrays& particles) const
{
    Matrix3x3f m;
    CurveSpaceMatrix(settings, state, inWorldSpace, m);
    const MinMaxCurveState mode = x.GetState();
    const MinMaxCurve* const curves[3] = {&x, &y, &z};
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
