#include "Runtime/Particles/Modules/ShapeModule.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rotations.h"
#include "Runtime/Particles/ParticleArrays.h"
#include "Runtime/Serialization/ConvertingReadTransfer.h"
#include "Runtime/Serialization/MathTransfers.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"

namespace
{
constexpr float kTwoPi = 6.28318530717958f;
constexpr float kHalfPi = 1.57079632679490f;
constexpr float kDegreesToRadians = 0.017453292f;

Vector3f UnitOnSphere(float ra, float rb)
{
    const float z = (1.0f - ra) - ra;
    const float s = std::sqrt(std::max(0.0f, 1.0f - z * z));
    const float phi = rb * kTwoPi;
    return Vector3f(s * std::cos(phi), s * std::sin(phi), z);
}

Vector3f NormalizedOr(const Vector3f& v, const Vector3f& fallback)
{
    const float squared = SqrMagnitude(v);
    return squared > 1e-30f ? v / std::sqrt(squared) : fallback;
}

bool IsMeshType(int32_t type)
{
    return type == kShapeMesh || type == kShapeMeshRenderer || type == kShapeSkinnedMeshRenderer;
}

bool IsBoxType(int32_t type)
{
    return type == kShapeBox || type == kShapeBoxShell || type == kShapeBoxEdge;
}

void ClampMultiMode(MultiModeParameter& parameter, float low, float high)
{
    parameter.value = ClampFloat(parameter.value, low, high);
    parameter.mode = std::clamp(parameter.mode, 0, 3);
    parameter.spread = ClampUnit(parameter.spread);
}
}

template<typename TransferFunction>
void MultiModeParameter::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(value, "value");
    transfer.Transfer(mode, "mode");
    transfer.Transfer(spread, "spread");
    transfer.Transfer(speed, "speed");
}

// Four particles' local positions and directions.
struct ShapeModule::Group
{
    Vector3f position[4];
    Vector3f direction[4];
};

ShapeModule::ShapeModule()
{
    Reset();
}

void ShapeModule::Reset()
{
    m_Enabled = true;
    type = kShapeCone;
    radius.Reset(1.0f);
    angle = 25.0f;
    length = 5.0f;
    radiusThickness = 1.0f;
    donutRadius = 0.2f;
    boxThickness = Vector3f::zero;
    arc.Reset(360.0f);
    position = rotation = Vector3f::zero;
    scale = Vector3f::one;
    placementMode = 0;
    meshMaterialIndex = 0;
    meshNormalOffset = 0.0f;
    useMeshMaterialIndex = false;
    useMeshColors = true;
    randomDirectionAmount = sphericalDirectionAmount = randomPositionAmount = 0.0f;
    alignToDirection = false;
    m_RadiusPhase = m_PreviousRadiusPhase = m_ArcPhase = m_PreviousArcPhase = 0.0f;
}

void ShapeModule::Clamp()
{
    type = std::clamp(type, 0, int32_t(kShapeDonut));
    angle = ClampFloat(angle, 0.0f, 90.0f);
    length = ClampNonNegative(length);
    for (int axis = 0; axis < 3; ++axis)
    {
        boxThickness[axis] = ClampUnit(boxThickness[axis]);
        scale[axis] = ClampNonNegative(scale[axis]);
    }
    radiusThickness = ClampUnit(radiusThickness);
    donutRadius = ClampFloat(donutRadius, 0.01f, std::numeric_limits<float>::infinity());
    placementMode = std::clamp(placementMode, 0, 2);
    meshMaterialIndex = std::max(meshMaterialIndex, 0);
    randomDirectionAmount = ClampUnit(randomDirectionAmount);
    sphericalDirectionAmount = ClampUnit(sphericalDirectionAmount);
    randomPositionAmount = ClampNonNegative(randomPositionAmount);
    ClampMultiMode(radius, 0.01f, std::numeric_limits<float>::infinity());
    ClampMultiMode(arc, 0.0f, 360.0f);
}

template<typename TransferFunction>
void ShapeModule::Transfer(TransferFunction& transfer)
{
    constexpr bool kConverting = std::is_same_v<TransferFunction, ConvertingReadTransfer>;
    if constexpr (requires { transfer.SetVersion(5); })
        transfer.SetVersion(5);
    TransferEnabled(transfer);
    transfer.Transfer(type, "type");
    transfer.Transfer(angle, "angle");
    transfer.Transfer(length, "length");
    transfer.Transfer(boxThickness, "boxThickness");
    transfer.Transfer(radiusThickness, "radiusThickness");
    transfer.Transfer(donutRadius, "donutRadius");
    transfer.Transfer(position, "m_Position");
    transfer.Transfer(rotation, "m_Rotation");
    transfer.Transfer(scale, "m_Scale");
    transfer.Transfer(placementMode, "placementMode");
    transfer.Transfer(meshMaterialIndex, "m_MeshMaterialIndex");
    transfer.Transfer(meshNormalOffset, "m_MeshNormalOffset");
    transfer.Transfer(mesh, "m_Mesh");
    transfer.Transfer(meshRenderer, "m_MeshRenderer");
    transfer.Transfer(skinnedMeshRenderer, "m_SkinnedMeshRenderer");
    transfer.Transfer(useMeshMaterialIndex, "m_UseMeshMaterialIndex");
    transfer.Transfer(useMeshColors, "m_UseMeshColors");
    transfer.Transfer(alignToDirection, "alignToDirection");
    transfer.Align();
    transfer.Transfer(randomDirectionAmount, "randomDirectionAmount");
    transfer.Transfer(sphericalDirectionAmount, "sphericalDirectionAmount");
    transfer.Transfer(randomPositionAmount, "randomPositionAmount");
    bool plainRadiusAndArc = false;
    if constexpr (kConverting)
    {
        Clamp();
        if (transfer.IsVersionAtMost(4))
        {
            // The shape's size once had fields of its own.
            if (IsMeshType(type))
            {
                float meshScale = 1.0f;
                transfer.Transfer(meshScale, "m_MeshScale");
                meshScale = ClampNonNegative(meshScale);
                scale = Vector3f(meshScale, meshScale, meshScale);
            }
            else if (IsBoxType(type))
            {
                float box[3] = {1.0f, 1.0f, 1.0f};
                transfer.Transfer(box[0], "boxX");
                transfer.Transfer(box[1], "boxY");
                transfer.Transfer(box[2], "boxZ");
                scale = Vector3f(ClampNonNegative(box[0]), ClampNonNegative(box[1]), ClampNonNegative(box[2]));
            }
            // The shell types became the solid ones emitting from their surface.
            if (type == kShapeSphereShell || type == kShapeHemisphereShell || type == kShapeConeShell ||
                type == kShapeConeVolumeShell || type == kShapeCircleEdge)
            {
                type -= 1;
                radiusThickness = 0.0f;
            }
        }
        plainRadiusAndArc = transfer.IsVersionAtMost(3);
        if (plainRadiusAndArc)
        {
            float plainRadius = 1.0f, plainArc = 360.0f;
            transfer.Transfer(plainRadius, "radius");
            transfer.Transfer(plainArc, "arc");
            radius.Reset(plainRadius);
            arc.Reset(plainArc);
        }
        if (transfer.IsVersionAtMost(2))
        {
            bool randomDirection = false;
            transfer.Transfer(randomDirection, "randomDirection");
            randomDirectionAmount = transfer.DidReadLastField() && randomDirection ? 1.0f : 0.0f;
        }
    }
    if (!plainRadiusAndArc)
    {
        transfer.Transfer(radius, "radius");
        transfer.Transfer(arc, "arc");
    }
    Clamp();
}

template void ShapeModule::Transfer(StreamWriteTransfer&);
template void ShapeModule::Transfer(StreamReadTransfer&);
template void ShapeModule::Transfer(TypeTreeBuildTransfer&);
template void ShapeModule::Transfer(ConvertingReadTransfer&);
template void ShapeModule::Transfer(PPtrRemapTransfer&);

void ShapeModule::Reseed(uint32_t seed)
{
    m_Random.Seed(seed);
    m_RadiusPhase = m_PreviousRadiusPhase = m_ArcPhase = m_PreviousArcPhase = 0.0f;
}

void ShapeModule::UpdatePhases(float t, float dt)
{
    // The speed curves at the random value 1.
    m_PreviousRadiusPhase = m_RadiusPhase;
    m_RadiusPhase += dt * radius.speed.Evaluate(t, 1.0f);
    m_PreviousArcPhase = m_ArcPhase;
    m_ArcPhase += dt * arc.speed.Evaluate(t, 1.0f);
}

void ShapeModule::SampleMultiMode(const MultiModeParameter& parameter, float range, float now, float previous,
                                  bool fullCircle, size_t firstIndex, size_t batchCount, float timeScale,
                                  float timeOffset, float out[4])
{
    const float step = range * parameter.spread;
    const auto snap = [step](float t) { return step > 0.0f ? step * std::floor(t / step) : t; };
    switch (parameter.mode)
    {
    case kMultiModeRandom:
    {
        float r[4];
        m_Random.Draw(r);
        for (int k = 0; k < 4; ++k)
        {
            if (step > 0.0f)
            {
                const float quotient = range / step;
                const float n = std::trunc(quotient) + (quotient > std::trunc(quotient) ? 1.0f : 0.0f);
                out[k] = step * std::floor((step * n * r[k]) / step);
            }
            else
            {
                out[k] = range * r[k];
            }
        }
        return;
    }
    case kMultiModeLoop:
    case kMultiModePingPong:
        for (int k = 0; k < 4; ++k)
        {
            const float tau = std::clamp(timeScale * (timeOffset + float(firstIndex + size_t(k))), 0.0f, 1.0f);
            float t = snap(now + (previous - now) * tau);
            if (range > 0.0f)
            {
                t -= range * std::trunc(t / range);
                if (t < 0.0f)
                    t += range;
            }
            if (parameter.mode == kMultiModePingPong && range > 0.0f)
            {
                float v = t * (1.0f / range);
                const float twice = std::trunc(v / 2.0f);
                v = std::abs(v - 2.0f * twice);
                if (v >= 1.0f)
                    v = (2.0f - v) + -1e-6f;
                t = range * (v - std::floor(v));
            }
            out[k] = range > 0.0f ? t : 0.0f;
        }
        return;
    default:
    {
        const float n = fullCircle ? float(batchCount) : batchCount == 1 ? 1.0f : float(batchCount) - 1.0f;
        for (int k = 0; k < 4; ++k)
            out[k] = snap(range * ((1.0f / std::max(n, 1.0f)) * float(firstIndex + size_t(k))));
        return;
    }
    }
}

void ShapeModule::ApplySample(ParticleArrays& particles, size_t group, size_t end, Group& sample,
                              const Matrix3x3f& emitter, float randomDirection, bool axisRequested)
{
    float ra[4] = {}, rb[4] = {}, pa[4] = {}, pb[4] = {};
    if (randomDirection > 0.0f)
    {
        m_Random.Draw(ra);
        m_Random.Draw(rb);
    }
    if (randomPositionAmount > 0.0f)
    {
        m_Random.Draw(pa);
        m_Random.Draw(pb);
    }
    for (size_t k = 0; k < 4 && group + k < end; ++k)
    {
        const size_t i = group + k;
        Vector3f p = sample.position[k];
        Vector3f d = NormalizedOr(sample.direction[k], Vector3f(0.0f, 0.0f, 1.0f));
        if (randomDirection > 0.0f)
            d = d + (UnitOnSphere(ra[k], rb[k]) - d) * randomDirection;
        if (sphericalDirectionAmount > 0.0f)
            d = d + (NormalizedOr(p, Vector3f(0.0f, 0.0f, 1.0f)) - d) * sphericalDirectionAmount;
        if (randomPositionAmount > 0.0f)
            p = p + UnitOnSphere(pa[k], pb[k]) * randomPositionAmount;
        const Vector3f offset = emitter.MultiplyVector3(m_ShapeRotationScale.MultiplyVector3(p) + m_ShapeTranslation);
        particles.position.Set(i, particles.position.Get(i) + offset);
        const Vector3f velocity =
            NormalizedOr(m_ShapeRotationScale.MultiplyVector3(d), Vector3f(0.0f, 0.0f, 1.0f));
        particles.velocity.Set(i, emitter.MultiplyVector3(velocity));
        if (alignToDirection && particles.has3DRotation)
        {
            const float horizontal = d.x * d.x + d.z * d.z;
            float pitch, yaw;
            if (horizontal > 1e-30f)
            {
                pitch = std::atan2(-d.y, std::sqrt(horizontal));
                yaw = std::atan2(d.x, -d.z);
            }
            else
            {
                pitch = yaw = d.y > 0.0f ? -kHalfPi : kHalfPi;
            }
            particles.rotation.x[i] += pitch;
            particles.rotation.y[i] += yaw;
        }
        if (axisRequested && particles.hasAxisOfRotation)
        {
            Vector3f axis(-d.y, d.x, 0.0f);
            if (SqrMagnitude(axis) <= 0.01f)
                axis = Vector3f(-offset.y, offset.x, 0.0f);
            particles.axisOfRotation.Set(i, SqrMagnitude(axis) <= 0.01f ? Vector3f(0.0f, 1.0f, 0.0f) : Normalize(axis));
        }
    }
}

void ShapeModule::Emit(ParticleArrays& particles, size_t first, size_t end, const Matrix3x3f& emitterMatrix,
                       const Vector3f& shapeScale, float timeScale, float timeOffset, bool axisRequested, size_t batchCount)
{
    if (first >= end || IsMeshType(type) || type > kShapeDonut)
        return;
    if (type == kShapeSphereShell || type == kShapeHemisphereShell || type == kShapeConeShell ||
        type == kShapeConeVolumeShell || type == kShapeCircleEdge)
        return;
    Matrix4x4f shape;
    const Vector3f scaled(scale.x * shapeScale.x, scale.y * shapeScale.y, scale.z * shapeScale.z);
    shape.SetTRS(position, EulerToQuaternion(rotation * kDegreesToRadians, kOrderZXY), scaled);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            m_ShapeRotationScale.Get(row, column) = shape.Get(row, column);
    m_ShapeTranslation = shape.GetPosition();

    const float R = radius.value;
    const float T = radiusThickness;
    const float arcRange = arc.value / 360.0f * kTwoPi;
    const float alpha = angle / 360.0f * kTwoPi;
    const bool fullCircle = arc.value == 360.0f;
    for (size_t group = first; group < end; group += 4)
    {
        Group sample;
        float randomDirection = randomDirectionAmount;
        const size_t index = group - first;
        const auto arcAngles = [&](float out[4]) {
            SampleMultiMode(arc, arcRange, m_ArcPhase * kTwoPi, m_PreviousArcPhase * kTwoPi, fullCircle, index,
                            batchCount, timeScale, timeOffset, out);
        };
        switch (type)
        {
        case kShapeSphere:
        case kShapeHemisphere:
        {
            float r1[4], r2[4], r3[4];
            m_Random.Draw(r1);
            m_Random.Draw(r2);
            m_Random.Draw(r3);
            const float f = std::max(1.0f - T, 0.01f);
            for (int k = 0; k < 4; ++k)
            {
                const float rho = std::cbrt(f * r3[k] + (1.0f - r3[k]));
                Vector3f p = UnitOnSphere(r1[k], r2[k]) * (R * rho);
                if (type == kShapeHemisphere)
                    p.z = std::abs(p.z);
                sample.position[k] = sample.direction[k] = p;
            }
            break;
        }
        case kShapeBox:
        case kShapeBoxShell:
        case kShapeBoxEdge:
        {
            float r[3][4];
            for (auto& draw : r)
                m_Random.Draw(draw);
            uint32_t faceWords[4];
            float unused[4], thickness[3][4];
            if (type != kShapeBox)
            {
                m_Random.Draw(faceWords, unused);
                for (auto& draw : thickness)
                    m_Random.Draw(draw);
            }
            for (int k = 0; k < 4; ++k)
            {
                Vector3f a((1.0f - r[0][k]) * 0.5f - r[0][k] * 0.5f, (1.0f - r[1][k]) * 0.5f - r[1][k] * 0.5f,
                           (1.0f - r[2][k]) * 0.5f - r[2][k] * 0.5f);
                if (type != kShapeBox)
                {
                    const int face = int(faceWords[k] % 3u);
                    for (int axis = 0; axis < 3; ++axis)
                    {
                        // The shell snaps the chosen axis to a face, the edges snap the other two.
                        const bool snapped = type == kShapeBoxShell ? axis == face : axis != face;
                        if (snapped)
                            a[axis] = std::copysign(0.5f, a[axis]);
                        const float g = 1.0f - boxThickness[axis];
                        a[axis] *= g * thickness[axis][k] + (1.0f - thickness[axis][k]);
                    }
                }
                sample.position[k] = a;
                sample.direction[k] = Vector3f(0.0f, 0.0f, 1.0f);
            }
            break;
        }
        case kShapeCone:
        case kShapeConeVolume:
        {
            float theta[4], r[4], extra1[4] = {}, extra2[4] = {};
            arcAngles(theta);
            m_Random.Draw(r);
            const bool coneBlend = type == kShapeCone && randomDirectionAmount > 0.0f;
            if (coneBlend || type == kShapeConeVolume)
                m_Random.Draw(extra1);
            if (coneBlend)
                m_Random.Draw(extra2);
            const float f = std::max(1.0f - T, 0.01f);
            for (int k = 0; k < 4; ++k)
            {
                const float rho = std::sqrt(f * r[k] + (1.0f - r[k]));
                const float x = rho * std::cos(theta[k]), y = rho * std::sin(theta[k]);
                if (type == kShapeCone)
                {
                    float bx = x, by = y;
                    if (coneBlend)
                    {
                        // The random direction bends the base point before the tilt.
                        const float phi = extra1[k] * kTwoPi;
                        const float rim = std::sqrt(0.01f * extra2[k] + (1.0f - extra2[k]));
                        bx = x + randomDirectionAmount * (rim * std::cos(phi) - x);
                        by = y + randomDirectionAmount * (rim * std::sin(phi) - y);
                    }
                    sample.position[k] = Vector3f(R * x, R * y, 0.0f);
                    sample.direction[k] = Vector3f(std::sin(alpha) * bx, std::sin(alpha) * by, std::cos(alpha));
                }
                else
                {
                    const Vector3f d(std::sin(alpha) * x, std::sin(alpha) * y, std::cos(alpha));
                    const Vector3f n = NormalizedOr(d, Vector3f::zero);
                    const float l = length * extra1[k];
                    sample.position[k] = Vector3f(R * x + n.x * l, R * y + n.y * l, n.z * l);
                    sample.direction[k] = d;
                }
            }
            if (type == kShapeCone)
                randomDirection = 0.0f;
            break;
        }
        case kShapeCircle:
        {
            float theta[4], r[4];
            arcAngles(theta);
            m_Random.Draw(r);
            const float inner = std::max(R - R * T, 0.01f);
            for (int k = 0; k < 4; ++k)
            {
                const float distance = inner * r[k] + R * (1.0f - r[k]);
                sample.position[k] = sample.direction[k] =
                    Vector3f(distance * std::cos(theta[k]), distance * std::sin(theta[k]), 0.0f);
            }
            break;
        }
        case kShapeDonut:
        {
            float theta[4], rt[4], rd[4];
            arcAngles(theta);
            m_Random.Draw(rt);
            m_Random.Draw(rd);
            const float D = donutRadius;
            const float inner = std::max(D - T * D, 0.01f);
            for (int k = 0; k < 4; ++k)
            {
                const float phi = rt[k] * kTwoPi;
                const float distance = inner * rd[k] + D * (1.0f - rd[k]);
                const float c = std::cos(theta[k]), s = std::sin(theta[k]);
                sample.direction[k] = Vector3f(c * std::cos(phi), s * std::cos(phi), std::sin(phi));
                sample.position[k] = Vector3f(c * (R + distance * std::cos(phi)), s * (R + distance * std::cos(phi)),
                                              distance * std::sin(phi));
            }
            break;
        }
        case kShapeEdge:
        {
            float t[4];
            SampleMultiMode(radius, R, m_RadiusPhase, m_PreviousRadiusPhase, false, index, batchCount, timeScale,
                            timeOffset, t);
            for (int k = 0; k < 4; ++k)
            {
                sample.position[k] = Vector3f(2.0f * t[k] - R, 0.0f, 0.0f);
                sample.direction[k] = Vector3f(0.0f, 1.0f, 0.0f);
            }
            break;
        }
        default:
            return;
        }
        ApplySample(particles, group, end, sample, emitterMatrix, randomDirection, axisRequested);
    }
}
