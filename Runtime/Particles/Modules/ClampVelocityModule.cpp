#include "Runtime/Particles/Modules/ClampVelocityModule.h"

#include <cmath>

#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Particles/ParticleArrays.h"
#include "Runtime/Particles/ParticleSystem.h"

namespace
{
// Added to a particle's seed for its random values: the limits (x, y, z take
// the first three values of one sequence, the magnitude the first) and the drag.
constexpr uint32_t kLimitRandomOffset = 0x13371337u;
constexpr uint32_t kDragRandomOffset = 0xA6790296u;
constexpr float kPi = 3.14159265358979f;

Matrix3x3f UpperLeft(const Matrix4x4f& matrix)
{
    Matrix3x3f result;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            result.Get(row, column) = matrix.Get(row, column);
    return result;
}

float NormalizedAge(const ParticleArrays& particles, size_t i)
{
    return particles.agePercent[i] * 0.01f;
}

// The largest current size of the particle (its start size without size modules).
float ParticleSize(const ParticleArrays& particles, size_t i)
{
    const ParticleTriple& sizes = particles.hasSize ? particles.size : particles.startSize;
    float size = sizes.x[i];
    if (particles.has3DSize)
        size = std::max({size, sizes.y[i], sizes.z[i]});
    return size;
}
}

void ClampVelocityModule::Reset()
{
    m_Enabled = false;
    inWorldSpace = separateAxis = false;
    multiplyDragByParticleSize = multiplyDragByParticleVelocity = true;
    dampen = 0.0f;
    drag.Reset(kMinMaxCurveConstant, 0.0f);
}

void ClampVelocityModule::Clamp()
{
    ClampCurveNonNegative(x);
    ClampCurveNonNegative(y);
    ClampCurveNonNegative(z);
    ClampCurveNonNegative(magnitude);
    dampen = ClampUnit(dampen);
    ClampCurve0To100000(drag);
}

void ClampVelocityModule::Update(const ParticleSystemMainSettings& settings, const ParticleSystemRuntimeState& state,
                                 ParticleArrays& particles, size_t first, size_t end, float dt) const
{
    if (dampen > 0.0f)
    {
        const float f = 1.0f - std::pow(1.0f - dampen, dt * 30.0f);
        Matrix3x3f forward, back;
        const bool convert = separateAxis &&
                             GetModuleSpaceMatrices(forward, back, settings.moveWithTransform == kSimulationSpaceWorld,
                                                    inWorldSpace, state.renderMatrix, state.renderMatrixInverse);
        const auto limited = [f](float speed, float limit) { return speed > limit ? speed + f * (limit - speed) : speed; };
        for (size_t i = first; i < end; ++i)
        {
            const Vector3f animated = particles.animatedVelocity.Get(i);
            Vector3f total = particles.velocity.Get(i) + animated;
            ParticleRandom random = ParticleRandom::FromSeed(particles.randomSeed[i] + kLimitRandomOffset);
            const float t = NormalizedAge(particles, i);
            if (separateAxis)
            {
                if (convert)
                    total = forward.MultiplyVector3(total);
                const float limits[3] = {x.Evaluate(t, random.NextFraction()), y.Evaluate(t, random.NextFraction()),
                                         z.Evaluate(t, random.NextFraction())};
                for (int axis = 0; axis < 3; ++axis)
                    total[axis] = std::copysign(limited(std::abs(total[axis]), limits[axis]), total[axis]);
                Vector3f result = total - animated;
                if (convert)
                    result = back.MultiplyVector3(result);
                particles.velocity.Set(i, result);
            }
            else
            {
                const float speed = Magnitude(total);
                const float limit = magnitude.Evaluate(t, random.NextFraction());
                const Vector3f direction = speed * speed > 1e-30f ? total / speed : Vector3f::zero;
                particles.velocity.Set(i, direction * limited(speed, limit) - animated);
            }
        }
    }
    if (drag.GetScalar() != 0.0f)
    {
        for (size_t i = first; i < end; ++i)
        {
            const float t = NormalizedAge(particles, i);
            const float d = drag.Evaluate(t, ParticleRandomFraction(particles.randomSeed[i], kDragRandomOffset));
            const float size = ParticleSize(particles, i);
            const float area = kPi * (size * 0.5f) * (size * 0.5f);
            const Vector3f animated = particles.animatedVelocity.Get(i);
            const Vector3f total = particles.velocity.Get(i) + animated;
            const float speed = Magnitude(total);
            const float slowed = std::max(0.0f, speed - dt * d * (multiplyDragByParticleSize ? area : 1.0f) *
                                                           (multiplyDragByParticleVelocity ? speed * speed : 1.0f));
            const Vector3f direction = speed > 1e-15f ? total / speed : Vector3f::zero;
            particles.velocity.Set(i, direction * slowed - animated);
        }
    }
}

bool GetModuleSpaceMatrices(Matrix3x3f& forward, Matrix3x3f& back, bool systemInWorldSpace, bool moduleInWorldSpace,
                            const Matrix4x4f& localToWorld, const Matrix4x4f& worldToLocal)
{
    if (systemInWorldSpace == moduleInWorldSpace)
    {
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
        for (int column = 0; column < 3; ++column)
            for (int row = 0; row < 3; ++row)
                out.Get(row, column) *= scale[column];
        return;
    }
    if (systemInWorldSpace)
        for (int axis = 0; axis < 3; ++axis)
            out.Get(axis, axis) = scale[axis];
}
