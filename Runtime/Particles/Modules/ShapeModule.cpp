/*
 * Chooses where particles start and which way they head, four at a time. Emit builds the shape's
 * transform, samples positions and directions in shape space, and hands each group to ApplySample,
 * which blends in randomness and writes the particle arrays. The looping modes depend on
 * UpdatePhases having advanced the phases, and mesh types need PrepareMesh first, since Emit
 * returns while the element table is empty. The mesh tables are kept between calls and rebuilt
 * when their cache key changes. All random numbers come from the one stream in m_Random, so adding
 * or reordering draws changes later samples.
 */
#include "Runtime/Particles/Modules/ShapeModule.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Mesh/BlendShapeSkinning.h"
#include "Runtime/Graphics/Mesh/SkinMeshInfo.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/MeshTopology.h"
#include "Runtime/GfxDevice/VertexChannels.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rotations.h"
#include "Runtime/Math/Simd/BatchTransforms.h"
#include "Runtime/Particles/Modules/ShapeTrigonometry.h"
#include "Runtime/Particles/Modules/VelocityModule.h"
#include "Runtime/Particles/ParticleArrays.h"
#include "Runtime/Serialization/ConvertingReadTransfer.h"
#include "Runtime/Serialization/MathTransfers.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
using shape_trigonometry::Atan2;
using shape_trigonometry::CosRadians;
using shape_trigonometry::CosTurns;
using shape_trigonometry::CubeRoot;
using shape_trigonometry::SinRadians;
using shape_trigonometry::kHalfPi;
using shape_trigonometry::SinTurns;

constexpr float kTwoPi = 6.28318530717958f;
constexpr float kDegreesToRadians = 0.017453292f;

// Maps two fractions to an even spread over the unit sphere. A height chosen uniformly in [-1, 1]
// cuts bands of equal area, so points do not crowd at the poles. With ra = 0.25, z is 0.5 and the
// ring radius s about 0.866; rb then picks the angle in turns. The max keeps rounding from handing
// sqrt a negative number.
Vector3f UnitOnSphere(float ra, float rb)
{
    const float z = (1.0f - ra) - ra;
    const float s = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return Vector3f(s * CosTurns(rb), s * SinTurns(rb), z);
}

// Vectors with a squared length up to 1e-30, and those with a NaN, give the fallback, so a
// near-zero length is never divided by. Zero mesh normals and positions at the origin depend on
// this.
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

// c x s / 255, rounded to nearest.
uint8_t MultiplyBytes(uint32_t c, uint32_t s)
{
    // Replaces the division by 255 with shifts: 200 x 128 gives 25728 after the bias and then 100,
    // and 255 x 255 gives 255, so a white tint leaves a color unchanged.
    const uint32_t x = c * s + 128u;
    return uint8_t((x + (x >> 8)) >> 8);
}

float TriangleArea(const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    return 0.5f * Magnitude(Cross(b - a, c - a));
}

// The caller passes the range for the value; mode is held to the four cases SampleMultiMode
// handles and spread to a fraction of the range. The speed curve is not limited, and a negative
// speed runs the phase backwards.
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
    // Both are in shape space, before the module's own rotation, scale and offset. A direction may
    // have any length, even zero, because ApplySample normalizes it.
    Vector3f position[4];
    Vector3f direction[4];
};

ShapeModule::ShapeModule()
{
    Reset();
}

// Gives back the skinning snapshot that the last PrepareMesh may have taken.
ShapeModule::~ShapeModule()
{
    ReleaseMesh();
}

// Restores the settings and phases only. The mesh and renderer references, the cached mesh tables
// and the random stream stay as they are. Unlike the rotation modules, this one starts enabled.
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

// Establishes the ranges that sampling relies on, such as a positive radius and donut radius and a
// type within the known values. The material index gets only its lower limit here, since its upper
// limit depends on the mesh and is applied in BuildMeshTables. Position, rotation and the normal
// offset are left unbounded.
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

// One body serves reading, writing, type tree building and reference remapping, so the order of
// the calls is also the order of the fields. Only the converting reader compiles the branch for
// older versions, which fills the current fields from the old ones. Radius and arc come last
// because their layout depends on the version found there.
template<typename TransferFunction>
void ShapeModule::Transfer(TransferFunction& transfer)
{
    constexpr bool kConverting = std::is_same_v<TransferFunction, ConvertingReadTransfer>;
    // Compiled only for transfer types that have SetVersion; the others skip it.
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
        // The type just read is raw data, and the conversion below branches on it and decrements
        // it, so it is brought into range first.
        Clamp();
        if (transfer.IsVersionAtMost(4))
        {
            // The shape's size once had fields of its own.
            if (IsMeshType(type))
            {
                // Starts at 1 so that data without this field keeps the mesh at its own size. The
                // single factor becomes a uniform scale.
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
                // Each of these shell types sits one value above its solid counterpart, so
                // subtracting 1 selects the solid one, and thickness 0 keeps samples at its outer
                // surface. The box shell and box edge are not in the list and remain types of
                // their own.
                type -= 1;
                radiusThickness = 0.0f;
            }
        }
        // Up to version 3, radius and arc were plain floats under the same names. Remembering that
        // keeps the structured read further down from running on the same fields again.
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
            // The flag counts only if the field was really found; otherwise the amount becomes 0.
            randomDirectionAmount = transfer.DidReadLastField() && randomDirection ? 1.0f : 0.0f;
        }
    }
    if (!plainRadiusAndArc)
    {
        transfer.Transfer(radius, "radius");
        transfer.Transfer(arc, "arc");
    }
    // Runs for all transfers, so the values taken over from old fields are held to the same ranges
    // as current ones.
    Clamp();
}

// The template's body lives in this source file, so each transfer type used elsewhere has to be
// instantiated here; a new one fails to link until it is added.
template void ShapeModule::Transfer(StreamWriteTransfer&);
template void ShapeModule::Transfer(StreamReadTransfer&);
template void ShapeModule::Transfer(TypeTreeBuildTransfer&);
template void ShapeModule::Transfer(ConvertingReadTransfer&);
template void ShapeModule::Transfer(PPtrRemapTransfer&);

// Restarts the random stream and the phases together, so the same seed followed by the same calls
// gives the same samples.
void ShapeModule::Reseed(uint32_t seed)
{
    m_Random.Seed(seed);
    m_RadiusPhase = m_PreviousRadiusPhase = m_ArcPhase = m_PreviousArcPhase = 0.0f;
}

// Keeps the phase from before and after the step, so that SampleMultiMode can spread the particles
// of one step between the two. Call it once per step, since a second call would overwrite the
// earlier phase. The arc phase counts turns: speed 0.5 over 0.1 seconds adds 0.05, or 18 degrees.
// The radius phase is a length along the edge.
void ShapeModule::UpdatePhases(float t, float dt)
{
    // The speed curves at the random value 1.
    m_PreviousRadiusPhase = m_RadiusPhase;
    m_RadiusPhase += dt * radius.speed.Evaluate(t, 1.0f);
    m_PreviousArcPhase = m_ArcPhase;
    m_ArcPhase += dt * arc.speed.Evaluate(t, 1.0f);
}

// Fills four values along a range, for the arc's angle or the edge's position. The random mode
// draws from the stream, the looping modes follow the phases, and the remaining mode spaces
// particles evenly by their index in the batch. Only the random mode consumes random numbers, so
// changing mode shifts the later draws.
void ShapeModule::SampleMultiMode(const MultiModeParameter& parameter, float range, float now, float previous,
                                  bool fullCircle, size_t firstIndex, size_t batchCount, float timeScale,
                                  float timeOffset, float out[4])
{
    // A positive spread turns the range into stops of this size. At spread 0.25 on a full circle
    // the stops are 90 degrees apart, and snap takes 100 degrees down to 90. At 0 the values stay
    // continuous, which also avoids dividing by a zero step.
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
                // Rounds the number of stops up, so a last partial interval still gets its stop.
                // With spread 0.3 the quotient is about 3.33 and n is 4, giving 0, 0.3, 0.6 and
                // 0.9 of the range with equal chance.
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
            // Places the particle within the step: tau 0 is the current phase and tau 1 the
            // previous one. With timeScale 0.25 and offset 0, the first four particles get 0,
            // 0.25, 0.5 and 0.75. The clamp keeps particles from leaving the interval between the
            // phases.
            const float tau = std::clamp(timeScale * (timeOffset + float(firstIndex + size_t(k))), 0.0f, 1.0f);
            float t = snap(now + (previous - now) * tau);
            if (range > 0.0f)
            {
                // Trunc rounds toward zero, so a negative phase leaves a negative remainder;
                // adding the range once brings it back. For a range of 6, a t of -1 becomes 5.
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
        // A full circle divides by the count because its end meets its start: four particles land
        // at 0, 90, 180 and 270 degrees. An open range divides by one less, so both ends are used:
        // four over 180 degrees land at 0, 60, 120 and 180. A single particle sits at 0.
        const float n = fullCircle ? float(batchCount) : batchCount == 1 ? 1.0f : float(batchCount) - 1.0f;
        for (int k = 0; k < 4; ++k)
            out[k] = snap(range * ((1.0f / std::max(n, 1.0f)) * float(firstIndex + size_t(k))));
        return;
    }
    }
}

// Finishes one group: blends the random amounts into the shape-space samples, takes them through
// the shape and emitter transforms, and writes the particles. It adds to the position, so that
// must already hold a start value, but it overwrites the velocity. The transform members it reads
// are set at the start of Emit.
void ShapeModule::ApplySample(ParticleArrays& particles, size_t group, size_t end, Group& sample,
                              const Matrix3x3f& emitter, float randomDirection, bool axisRequested)
{
    float ra[4] = {}, rb[4] = {}, pa[4] = {}, pb[4] = {};
    // Draws are made for whole groups before the loop, so a short last group uses up as many
    // numbers as a full one. An amount of 0 draws nothing.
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
    // The last group may hold fewer than four particles; the second condition keeps the unused
    // lanes from being written past the end.
    for (size_t k = 0; k < 4 && group + k < end; ++k)
    {
        const size_t i = group + k;
        Vector3f p = sample.position[k];
        Vector3f d = NormalizedOr(sample.direction[k], Vector3f(0.0f, 0.0f, 1.0f));
        // The blends are linear and run in turn, so the spherical one acts on the already
        // randomized direction. The result may be shorter than 1 and is normalized again after the
        // shape's transform.
        if (randomDirection > 0.0f)
            d = d + (UnitOnSphere(ra[k], rb[k]) - d) * randomDirection;
        if (sphericalDirectionAmount > 0.0f)
            d = d + (NormalizedOr(p, Vector3f(0.0f, 0.0f, 1.0f)) - d) * sphericalDirectionAmount;
        // The jitter is added in shape space, after the spherical blend has used the unjittered
        // position, and is therefore scaled and rotated with the shape.
        if (randomPositionAmount > 0.0f)
            p = p + UnitOnSphere(pa[k], pb[k]) * randomPositionAmount;
        const Vector3f offset = emitter.MultiplyVector3(m_ShapeRotationScale.MultiplyVector3(p) + m_ShapeTranslation);
        particles.position.Set(i, particles.position.Get(i) + offset);
        // Scale can change the length of a direction, so it is normalized once more. A shape
        // scaled to zero gives +z here. The emitter matrix comes afterwards, so any scale in it
        // does carry into the velocity.
        const Vector3f velocity =
            NormalizedOr(m_ShapeRotationScale.MultiplyVector3(d), Vector3f(0.0f, 0.0f, 1.0f));
        particles.velocity.Set(i, emitter.MultiplyVector3(velocity));
        if (alignToDirection && particles.has3DRotation)
        {
            const float horizontal = d.x * d.x + d.z * d.z;
            float pitch, yaw;
            // For a direction straight up or down, x and z vanish and give no heading, so that
            // case is set by the sign of y alone.
            if (horizontal > 1e-30f)
            {
                pitch = Atan2(-d.y, std::sqrt(horizontal));
                yaw = Atan2(d.x, -d.z);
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
            // This is z crossed with the direction, so it is perpendicular to both. Its squared
            // length falls to 0.01 when the direction is within about 6 degrees of the z axis; the
            // particle's offset then takes the direction's place, and if that is also too close to
            // the axis, +y is used.
            Vector3f axis(-d.y, d.x, 0.0f);
            if (SqrMagnitude(axis) <= 0.01f)
                axis = Vector3f(-offset.y, offset.x, 0.0f);
            particles.axisOfRotation.Set(i, SqrMagnitude(axis) <= 0.01f ? Vector3f(0.0f, 1.0f, 0.0f) : Normalize(axis));
        }
    }
}

// Samples the particles in [first, end) in groups of four. Indices passed to SampleMultiMode count
// from first, and batchCount is the total that even spacing divides by. The order of the draws
// within each case is part of the result, because they share one stream.
void ShapeModule::Emit(ParticleArrays& particles, size_t first, size_t end, const Matrix3x3f& emitterMatrix,
                       const Vector3f& shapeScale, float timeScale, float timeOffset, bool axisRequested, size_t batchCount)
{
    if (first >= end || type > kShapeDonut || (IsMeshType(type) && m_MeshElements.empty()))
        return;
    // These shell types have no sampling of their own; Transfer turns them into solid types when
    // reading older data.
    if (type == kShapeSphereShell || type == kShapeHemisphereShell || type == kShapeConeShell ||
        type == kShapeConeVolumeShell || type == kShapeCircleEdge)
        return;
    Matrix4x4f shape;
    const Vector3f scaled(scale.x * shapeScale.x, scale.y * shapeScale.y, scale.z * shapeScale.z);
    shape.SetTRS(position, EulerToQuaternion(rotation * kDegreesToRadians, kOrderZXY), scaled);
    // The transform is split into a 3x3 part and a translation because directions take only the
    // first. Both are members so that ApplySample can read them for each group.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            m_ShapeRotationScale.Get(row, column) = shape.Get(row, column);
    m_ShapeTranslation = shape.GetPosition();

    const float R = radius.value;
    const float T = radiusThickness;
    const float arcRange = arc.value / 360.0f * kTwoPi;
    const float alpha = angle / 360.0f * kTwoPi;
    const float sinAlpha = SinRadians(alpha), cosAlpha = CosRadians(alpha);
    // An exact comparison works because Clamp holds the arc to 360 at most, so a larger setting
    // lands exactly on it.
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
            // Equal volumes grow with the cube of the radius, so the cube root spreads points
            // evenly through the layer. Thickness 0.875 gives f = 0.125 and radii from 0.5 R to R;
            // thickness 0 gives R alone. The floor of 0.01 puts the innermost point at about 0.215
            // R.
            const float f = std::max(1.0f - T, 0.01f);
            for (int k = 0; k < 4; ++k)
            {
                const float rho = CubeRoot(f * r3[k] + (1.0f - r3[k]));
                Vector3f p = UnitOnSphere(r1[k], r2[k]) * (R * rho);
                // Mirrors the lower half upward, which keeps the spread even without another draw.
                if (type == kShapeHemisphere)
                    p.z = std::abs(p.z);
                // The point seen from the centre is also the outward direction; its length does
                // not matter.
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
                // This draw yields words and fractions together; only the words are needed, to
                // choose an axis.
                m_Random.Draw(faceWords, unused);
                for (auto& draw : thickness)
                    m_Random.Draw(draw);
            }
            for (int k = 0; k < 4; ++k)
            {
                // Equals 0.5 - r, so the box is a unit cube around the origin and the module's
                // scale gives it its size.
                Vector3f a((1.0f - r[0][k]) * 0.5f - r[0][k] * 0.5f, (1.0f - r[1][k]) * 0.5f - r[1][k] * 0.5f,
                           (1.0f - r[2][k]) * 0.5f - r[2][k] * 0.5f);
                if (type != kShapeBox)
                {
                    // With face 1, the point (0.2, -0.1, 0.4) becomes (0.2, -0.5, 0.4) on the
                    // shell, and (0.5, -0.1, 0.5) on an edge parallel to y. Copysign keeps the
                    // half the point was already in.
                    const int face = int(faceWords[k] % 3u);
                    for (int axis = 0; axis < 3; ++axis)
                    {
                        // The shell snaps the chosen axis to a face, the edges snap the other two.
                        const bool snapped = type == kShapeBoxShell ? axis == face : axis != face;
                        if (snapped)
                            a[axis] = std::copysign(0.5f, a[axis]);
                        // Pulls the coordinate toward the centre by up to the axis's thickness. At
                        // 0.4 the factor runs from 0.6 to 1, so a snapped 0.5 ends between 0.3 and
                        // 0.5; at 0 the point stays where it is.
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
            // The cone blends its random direction here rather than in ApplySample, which takes
            // two extra draws. The volume uses the first of them for the distance along its axis
            // of travel.
            const bool coneBlend = type == kShapeCone && randomDirectionAmount > 0.0f;
            if (coneBlend || type == kShapeConeVolume)
                m_Random.Draw(extra1);
            if (coneBlend)
                m_Random.Draw(extra2);
            const float f = std::max(1.0f - T, 0.01f);
            for (int k = 0; k < 4; ++k)
            {
                // The square root makes points even over the disc's area. Thickness 0.36 gives f =
                // 0.64 and rho from 0.8 to 1.
                const float rho = std::sqrt(f * r[k] + (1.0f - r[k]));
                const float x = rho * CosRadians(theta[k]), y = rho * SinRadians(theta[k]);
                if (type == kShapeCone)
                {
                    float bx = x, by = y;
                    if (coneBlend)
                    {
                        // The random direction bends the base point before the tilt.
                        const float rim = std::sqrt(0.01f * extra2[k] + (1.0f - extra2[k]));
                        // Blends toward a random point in the unit disc. Both points lie inside
                        // the disc, so the direction cannot tilt beyond the cone's angle.
                        bx = x + randomDirectionAmount * (rim * CosTurns(extra1[k]) - x);
                        by = y + randomDirectionAmount * (rim * SinTurns(extra1[k]) - y);
                    }
                    sample.position[k] = Vector3f(R * x, R * y, 0.0f);
                    // The tilt grows with the distance from the centre: the middle goes straight
                    // along z, and the rim leans out by the full angle. At 25 degrees a rim point
                    // with x = 1 heads along (0.423, 0, 0.906).
                    sample.direction[k] = Vector3f(sinAlpha * bx, sinAlpha * by, cosAlpha);
                }
                else
                {
                    const Vector3f d(sinAlpha * x, sinAlpha * y, cosAlpha);
                    // The direction is shorter than 1 inside the rim, so it is normalized before
                    // the length is applied; otherwise inner particles would start too low.
                    const Vector3f n = NormalizedOr(d, Vector3f::zero);
                    const float l = length * extra1[k];
                    sample.position[k] = Vector3f(R * x + n.x * l, R * y + n.y * l, n.z * l);
                    sample.direction[k] = d;
                }
            }
            // The blend has already been applied to the base point, so ApplySample must not apply
            // it a second time.
            if (type == kShapeCone)
                randomDirection = 0.0f;
            break;
        }
        case kShapeCircle:
        {
            float theta[4], r[4];
            arcAngles(theta);
            m_Random.Draw(r);
            // The distance varies evenly from inner to R: radius 2 with thickness 0.25 gives 1.5
            // to 2. The floor of 0.01 keeps points off the centre, where they would have no
            // direction.
            const float inner = std::max(R - R * T, 0.01f);
            for (int k = 0; k < 4; ++k)
            {
                const float distance = inner * r[k] + R * (1.0f - r[k]);
                sample.position[k] = sample.direction[k] =
                    Vector3f(distance * CosRadians(theta[k]), distance * SinRadians(theta[k]), 0.0f);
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
            // The thickness applies to the tube, whose radius is D, while R is the distance from
            // the donut's centre to the middle of the tube. With R = 1 and D = 0.2, an outermost
            // point lies at 1.2.
            const float inner = std::max(D - T * D, 0.01f);
            for (int k = 0; k < 4; ++k)
            {
                const float cosPhi = CosTurns(rt[k]), sinPhi = SinTurns(rt[k]);
                const float distance = inner * rd[k] + D * (1.0f - rd[k]);
                const float c = CosRadians(theta[k]), s = SinRadians(theta[k]);
                // Points from the middle of the tube to the sample, so particles leave at right
                // angles to the tube's surface.
                sample.direction[k] = Vector3f(c * cosPhi, s * cosPhi, sinPhi);
                sample.position[k] = Vector3f(c * (R + distance * cosPhi), s * (R + distance * cosPhi), distance * sinPhi);
            }
            break;
        }
        case kShapeMesh:
        case kShapeMeshRenderer:
        case kShapeSkinnedMeshRenderer:
        {
            uint32_t colors[4];
            SampleMesh(group, end, sample, colors);
            // ApplySample is called here because the colors are multiplied in afterwards; the
            // continue then skips the shared call below. The tint multiplies the color already
            // stored in the particle, so that has to be set before Emit.
            ApplySample(particles, group, end, sample, emitterMatrix, randomDirection, axisRequested);
            for (size_t k = 0; k < 4 && group + k < end; ++k)
            {
                const ColorRGBA32 tint(colors[k]);
                ColorRGBA32& color = particles.color[group + k];
                for (int channel = 0; channel < 4; ++channel)
                    color[channel] = MultiplyBytes(color[channel], tint[channel]);
            }
            continue;
        }
        case kShapeEdge:
        {
            float t[4];
            SampleMultiMode(radius, R, m_RadiusPhase, m_PreviousRadiusPhase, false, index, batchCount, timeScale,
                            timeOffset, t);
            for (int k = 0; k < 4; ++k)
            {
                // Stretches t from [0, R] to [-R, R]. Three evenly spaced particles at radius 1
                // get t = 0, 0.5 and 1, and so sit at -1, 0 and 1.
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

// Follows the reference that belongs to the current type and ignores the other two. Null means
// that the mesh or its renderer does not resolve.
Mesh* ShapeModule::ResolveMesh() const
{
    switch (type)
    {
    case kShapeMeshRenderer:
        if (const MeshRenderer* renderer = meshRenderer.Resolve())
            return PPtr<Mesh>(renderer->GetSharedMesh()).Resolve();
        return nullptr;
    case kShapeSkinnedMeshRenderer:
        if (const SkinnedMeshRenderer* renderer = skinnedMeshRenderer.Resolve())
            return renderer->GetMesh();
        return nullptr;
    default:
        return mesh.Resolve();
    }
}

// Readies the tables and the skinning snapshot that SampleMesh reads. It returns at once for other
// types, leaving whatever was prepared before. A source that does not resolve still passes
// through, which empties the tables and stops Emit from sampling an old mesh.
void ShapeModule::PrepareMesh(int32_t contextInstanceID, bool inPlayerLoop, Object* user, const Matrix4x4f& skinningRoot)
{
    if (!IsMeshType(type))
        return;
    Mesh* source = ResolveMesh();
    if (source != nullptr && inPlayerLoop && !source->GetIsReadable() && !source->GetKeepVertices())
    {
        WarningString(FormatString("Mesh %s requires Read/Write Enabled to be set in the importer to work on the particle "
                             "system shape module",
                             source->GetName()));
        // Dropping the reference leaves nothing to resolve next time, so the warning is not
        // repeated on each call. Clearing source as well makes the code below empty the tables.
        if (type == kShapeMesh)
            mesh = PPtr<Mesh>();
        else if (type == kShapeMeshRenderer)
            meshRenderer = PPtr<MeshRenderer>();
        else
            skinnedMeshRenderer = PPtr<SkinnedMeshRenderer>();
        source = nullptr;
    }
    const int32_t sourceID = source != nullptr ? source->GetInstanceID() : 0;
    const uint32_t vertexCount = source != nullptr ? source->GetVertexCount() : 0;
    // The tables are reused while the mesh and the settings they were built from are unchanged.
    // The vertex count is part of the key, so a mesh resized under the same id is noticed; other
    // edits in place reach the tables through OnMeshModified.
    const bool fits = sourceID == m_CachedMeshID && vertexCount == m_CachedVertexCount &&
                      m_CachedUseMeshMaterialIndex == useMeshMaterialIndex &&
                      m_CachedMeshMaterialIndex == meshMaterialIndex && m_CachedUseMeshColors == useMeshColors;
    if (!fits)
    {
        m_CachedMeshID = sourceID;
        m_CachedVertexCount = vertexCount;
        m_CachedUseMeshMaterialIndex = useMeshMaterialIndex;
        m_CachedMeshMaterialIndex = meshMaterialIndex;
        m_CachedUseMeshColors = useMeshColors;
        BuildMeshTables(source);
        // The node registers this module with one mesh at a time, so it leaves the old mesh before
        // joining the new one.
        m_MeshUserNode.Unlink();
        if (source != nullptr && user != nullptr)
            source->AddUser(m_MeshUserNode, *user);
    }
    // The previous snapshot must be released before its pointer is overwritten, or it would leak.
    // A fresh one is taken on each call, even when the tables are reused, because the pose can
    // change while the mesh does not.
    ReleaseMesh();
    if (type == kShapeSkinnedMeshRenderer)
        if (SkinnedMeshRenderer* renderer = skinnedMeshRenderer.Resolve())
            m_SkinningSnapshot = renderer->PrepareSkinForSampling(skinningRoot);
    // Placement 0 picks elements by count and does not need their size.
    if (m_MeshTotalWeight == 0.0f && placementMode != 0)
        WarningStringWithInstanceID("Particle System is trying to spawn on a mesh with zero surface area", contextInstanceID);
}

void ShapeModule::ReleaseMesh()
{
    // Clearing the pointer keeps a later release from giving the same snapshot back twice, and
    // tells ReadMeshCorners that there is no skinning.
    SkinMeshInfo::ReleaseIfAny(m_SkinningSnapshot);
    m_SkinningSnapshot = nullptr;
}

void ShapeModule::OnMeshDeleted()
{
    m_MeshUserNode.Unlink();
    // No instance has this id: the next preparation rebuilds.
    m_CachedMeshID = -1;
}

// Rebuilds at once without comparing the cache key, because an edit in place can leave the id and
// the vertex count as they were.
void ShapeModule::OnMeshModified()
{
    const Mesh* source = ResolveMesh();
    m_CachedVertexCount = source != nullptr ? source->GetVertexCount() : 0;
    BuildMeshTables(source);
}

// Copies the vertex data and flattens the chosen sub-meshes into one list of weighted triangles or
// lines. A triangle's weight is its area and a line's is its length, measured in the unskinned
// pose. A null source leaves the element list empty.
void ShapeModule::BuildMeshTables(const Mesh* source)
{
    m_MeshElements.clear();
    m_SubMeshColors.clear();
    m_MeshTotalWeight = 0.0f;
    m_MeshPositions.clear();
    m_MeshNormals.clear();
    m_MeshColors.clear();
    if (source == nullptr)
        return;
    const uint32_t vertexCount = source->GetVertexCount();
    m_MeshPositions.resize_uninitialized(vertexCount);
    source->GetPositionsAsFloat3(m_MeshPositions.data());
    // Without a normal channel the normals stay zero: the normal offset then has no effect, and
    // ApplySample sends the particles along +z.
    m_MeshNormals.resize_fill(vertexCount, Vector3f::zero);
    if (source->HasChannel(kShaderChannelNormal))
        source->ExtractChannelAsFloats(kShaderChannelNormal, 3, &m_MeshNormals[0].x);
    if (useMeshColors && source->HasChannel(kShaderChannelColor))
    {
        m_MeshColors.resize_uninitialized(vertexCount);
        source->GetColors32(m_MeshColors.data());
    }
    // The upper limit that Clamp could not apply: with two sub-meshes an index of 5 becomes 1, and
    // with none it becomes 0.
    meshMaterialIndex = std::clamp(meshMaterialIndex, 0, std::max(int32_t(source->GetSubMeshCount()) - 1, 0));
    dynamic_array<uint32_t> indices(kMemTempAlloc);
    int32_t slot = 0;
    for (uint32_t subMesh = 0; subMesh < source->GetSubMeshCount(); ++subMesh)
    {
        if (useMeshMaterialIndex && int32_t(subMesh) != meshMaterialIndex)
            continue;
        indices.clear();
        source->GetIndices(indices, subMesh, true);
        const int topology = source->GetSubMesh(subMesh).topology;
        // An element naming a vertex outside the mesh is dropped, since its index would read past
        // the position, normal and color arrays.
        const auto valid = [vertexCount](uint32_t a, uint32_t b, uint32_t c) {
            return a < vertexCount && b < vertexCount && c < vertexCount;
        };
        const auto addTriangle = [&](uint32_t a, uint32_t b, uint32_t c) {
            if (!valid(a, b, c))
                return;
            const float weight = TriangleArea(m_MeshPositions[a], m_MeshPositions[b], m_MeshPositions[c]);
            m_MeshElements.push_back(MeshShapeElement{weight, {a, b, c}, slot});
            m_MeshTotalWeight += weight;
            m_MeshElementCorners = 3;
        };
        const auto addLine = [&](uint32_t a, uint32_t b) {
            if (!valid(a, b, b))
                return;
            const float weight = Magnitude(m_MeshPositions[b] - m_MeshPositions[a]);
            // The second vertex is stored twice, so code that reads three corners of each element
            // still finds a valid index.
            m_MeshElements.push_back(MeshShapeElement{weight, {a, b, b}, slot});
            m_MeshTotalWeight += weight;
            m_MeshElementCorners = 2;
        };
        const size_t count = indices.size();
        switch (topology)
        {
        case kPrimitiveTriangles:
            for (size_t i = 0; i + 2 < count; i += 3)
                addTriangle(indices[i], indices[i + 1], indices[i + 2]);
            break;
        case kPrimitiveTriangleStrip:
            for (size_t j = 0; j + 2 < count; ++j)
            {
                const uint32_t a = indices[j], b = indices[j + 1], c = indices[j + 2];
                // Strips repeat vertices to join separate runs; the triangles this makes have no
                // area and are left out.
                if (a == b || b == c || a == c)
                    continue;
                // Every second triangle of a strip is wound the other way, so swapping its first
                // two vertices gives all of them the same winding.
                if (j % 2 == 0)
                    addTriangle(a, b, c);
                else
                    addTriangle(b, a, c);
            }
            break;
        case kPrimitiveLines:
            for (size_t i = 0; i + 1 < count; i += 2)
                addLine(indices[i], indices[i + 1]);
            break;
        case kPrimitiveLineStrip:
            for (size_t i = 0; i + 1 < count; ++i)
            {
                if (indices[i] == indices[i + 1])
                    continue;
                if (i % 2 == 0)
                    addLine(indices[i], indices[i + 1]);
                else
                    addLine(indices[i + 1], indices[i]);
            }
            break;
        default:
            // No element can be sampled from other topologies.
            m_MeshElements.clear();
            // One chosen sub-mesh with such a topology discards the elements already gathered from
            // the others too, and Emit then places no particles.
            m_SubMeshColors.clear();
            m_MeshTotalWeight = 0.0f;
            return;
        }
        // Counts the sub-meshes kept, not their numbers in the mesh: if only sub-mesh 2 is used,
        // its slot is 0.
        ++slot;
    }
    // The mesh's own source gives white sub-meshes (renderer materials are not read here).
    m_SubMeshColors.resize_fill(size_t(slot), ColorRGBA32(255, 255, 255, 255));
    // With the heaviest elements first, a walk through the running sum usually ends after few
    // steps.
    std::sort(m_MeshElements.begin(), m_MeshElements.end(),
              [](const MeshShapeElement& a, const MeshShapeElement& b) { return a.weight > b.weight; });
    if (placementMode != 0)
    {
        // Divides the total weight into at most 50 equal parts and stores for each the element it
        // falls in and the sum before that element. Weights 6, 2 and 2 give targets 0, 3.33 and
        // 6.67, and entries (0, element 0), (0, element 0) and (6, element 1).
        const size_t lookupCount = std::min<size_t>(m_MeshElements.size(), 50);
        m_MeshWeightLookup.resize_uninitialized(lookupCount);
        size_t element = 0;
        float sum = 0.0f;
        for (size_t k = 0; k < lookupCount; ++k)
        {
            const float target = m_MeshTotalWeight / float(lookupCount) * float(k);
            // If all weights are zero the sum never exceeds the target and element runs to the end
            // of the list, which is why the reader limits the stored index.
            while (element < m_MeshElements.size() && !(sum + m_MeshElements[element].weight > target))
                sum += m_MeshElements[element++].weight;
            m_MeshWeightLookup[k] = MeshWeightLookupEntry{sum, uint32_t(element)};
        }
    }
}

// Finds the element in which the fraction r of the total weight falls, so large elements are
// chosen more often. It starts from the lookup entry nearest to r and walks from there. The list
// must not be empty, as count - 1 would wrap around.
size_t ShapeModule::PickWeightedElement(float r) const
{
    const float target = m_MeshTotalWeight * r;
    const size_t count = m_MeshElements.size();
    size_t j = 0;
    float sum = 0.0f;
    if (!m_MeshWeightLookup.empty())
    {
        const size_t lookups = m_MeshWeightLookup.size();
        // Rounding can choose an entry past the target, and an r near 1 rounds to one past the
        // last entry, hence the limit.
        const size_t k = std::min(size_t(std::nearbyint(r * float(lookups))), lookups - 1);
        j = std::min<size_t>(m_MeshWeightLookup[k].elementIndex, count - 1);
        sum = m_MeshWeightLookup[k].cumulativeWeight;
    }
    // The sum so far does not pass the target, so the walk goes forward. For weights 6, 2 and 2
    // and r = 0.9, the target is 9: from 6 the sum becomes 8 and then 10, and element 2 is
    // returned.
    if (sum <= target)
    {
        for (; j < count; ++j)
        {
            sum += m_MeshElements[j].weight;
            if (target <= sum)
                return j;
        }
        // Reached when rounding leaves the full sum just below the target; any valid index will
        // do.
        return 0;
    }
    // The entry started past the target, so weights are taken off again. With the same weights and
    // r = 0.55, the target is 5.5 and the entry's sum is 6; removing the first weight gives 0, and
    // element 0 is returned.
    while (j > 0)
    {
        sum -= m_MeshElements[j - 1].weight;
        --j;
        if (target > sum)
            return j;
    }
    return 0;
}

namespace
{
// The weighted element-wise sum of a vertex's bone matrices; influences naming no bone are left out.
Matrix4x4f VertexSkinMatrix(const SkinMeshInfo& skin, uint32_t vertex)
{
    // The count also tells how the weight data is laid out: one bare index per vertex, or a struct
    // of two or four influences. Values other than 1 and 2 are read as four.
    const int bones = skin.bonesPerVertex == 1 ? 1 : skin.bonesPerVertex == 2 ? 2 : 4;
    float weights[4] = {1.0f, 0.0f, 0.0f, 0.0f};
    int32_t indices[4] = {0, 0, 0, 0};
    if (bones == 1)
        indices[0] = static_cast<const int32_t*>(skin.boneWeights)[vertex];
    else if (bones == 2)
    {
        const BoneInfluence2& influence = static_cast<const BoneInfluence2*>(skin.boneWeights)[vertex];
        for (int b = 0; b < 2; ++b)
        {
            weights[b] = influence.weight[b];
            indices[b] = influence.boneIndex[b];
        }
    }
    else
    {
        const BoneInfluence4& influence = static_cast<const BoneInfluence4*>(skin.boneWeights)[vertex];
        for (int b = 0; b < 4; ++b)
        {
            weights[b] = influence.weight[b];
            indices[b] = influence.boneIndex[b];
        }
    }
    // The matrix must start from zero because each influence is added to it. Weights are not
    // rescaled when an influence is left out.
    Matrix4x4f sum;
    std::fill(std::begin(sum.m_Data), std::end(sum.m_Data), 0.0f);
    for (int b = 0; b < bones; ++b)
    {
        if (indices[b] < 0 || indices[b] >= skin.boneCount)
            continue;
        const Matrix4x4f& bone = skin.boneMatrices[indices[b]];
        for (int e = 0; e < 16; ++e)
            sum.m_Data[e] += bone.m_Data[e] * weights[b];
    }
    return sum;
}
}

// Reads the same corner of four elements at once and gives its position and normal in the current
// pose. Without a snapshot these are the mesh's stored values. Blend shapes come before bones,
// because they change the vertex in the mesh's own space.
void ShapeModule::ReadMeshCorners(const MeshShapeElement* const (&elements)[4], int corner, Vector3f (&positions)[4],
                                  Vector3f (&normals)[4]) const
{
    uint32_t vertices[4];
    for (int k = 0; k < 4; ++k)
    {
        vertices[k] = elements[k]->index[corner];
        positions[k] = m_MeshPositions[vertices[k]];
        normals[k] = m_MeshNormals[vertices[k]];
    }
    if (m_SkinningSnapshot == nullptr)
        return;
    const SkinMeshInfo& skin = *m_SkinningSnapshot;
    if (skin.blendShapeCount > 0)
    {
        // Four x, four y, four z.
        float p[12], n[12];
        for (int k = 0; k < 4; ++k)
            for (int axis = 0; axis < 3; ++axis)
            {
                p[axis * 4 + k] = (&positions[k].x)[axis];
                n[axis * 4 + k] = (&normals[k].x)[axis];
            }
        ApplyBlendShapesToFourVertices(skin, vertices, p, n);
        for (int k = 0; k < 4; ++k)
        {
            // Undoes the grouping by component: p[1], p[5] and p[9] are x, y and z of the second
            // vertex.
            positions[k] = Vector3f(p[k], p[4 + k], p[8 + k]);
            normals[k] = Vector3f(n[k], n[4 + k], n[8 + k]);
        }
    }
    if (skin.boneCount <= 0 || skin.bonesPerVertex == 0 || skin.boneMatrices == nullptr || skin.boneWeights == nullptr)
        return;
    for (int k = 0; k < 4; ++k)
    {
        // The snapshot can cover fewer vertices than the tables; a vertex beyond it keeps its
        // position without bones.
        if (int64_t(vertices[k]) >= skin.vertexCount)
            continue;
        const Matrix4x4f matrix = VertexSkinMatrix(skin, vertices[k]);
        // A position takes the matrix's translation and a normal does not. The normal's length may
        // change here, which ApplySample evens out for the direction.
        positions[k] = matrix.MultiplyPoint3(positions[k]);
        normals[k] = matrix.MultiplyVector3(normals[k]);
    }
}

// Samples four points on the mesh as weighted sums of element corners and returns a color for
// each. Placement 0 uses corners, 1 the outline of an element and 2 its inside. The number of
// draws depends only on the placement, not on how many particles the group holds.
void ShapeModule::SampleMesh(size_t group, size_t end, Group& sample, uint32_t colors[4])
{
    uint32_t words1[4], words2[4];
    float r1[4], r2[4], r3[4] = {};
    m_Random.Draw(words1, r1);
    m_Random.Draw(words2, r2);
    if (placementMode == 2)
        m_Random.Draw(r3);
    const bool vertexColors = !m_MeshColors.empty();
    // Each particle's element and corner weights; lanes past the end repeat the first.
    const MeshShapeElement* elements[4] = {};
    float weights[4][3] = {};
    for (size_t k = 0; k < 4; ++k)
    {
        colors[k] = 0xFFFFFFFFu;
        sample.position[k] = Vector3f::zero;
        sample.direction[k] = Vector3f(0.0f, 0.0f, 1.0f);
        // The corner reads below work on all four lanes, so an unused lane needs a valid element
        // too. Its weights stay zero and it is not written out. Lane 0 is always in use, since
        // group is below end.
        if (group + k >= end)
        {
            elements[k] = elements[0];
            continue;
        }
        if (placementMode == 0)
        {
            // A corner of an element picked uniformly, whatever its size.
            elements[k] = &m_MeshElements[words1[k] % m_MeshElements.size()];
            // The test avoids a remainder by zero.
            const uint32_t corner = m_MeshElementCorners != 0 ? words2[k] % uint32_t(m_MeshElementCorners) : 0;
            weights[k][corner] = 1.0f;
        }
        else if (placementMode == 1)
        {
            elements[k] = &m_MeshElements[PickWeightedElement(r1[k])];
            // Walks around the triangle as r2 goes from 0 to 1, spending a third on each edge: w =
            // 0.5 is halfway from corner 0 to 1, w = 1.5 halfway from 1 to 2, and w = 2.5 halfway
            // from 2 back to 0. The three weights sum to 1.
            const float w = 3.0f * r2[k];
            const auto clamp01 = [](float v) { return std::clamp(v, 0.0f, 1.0f); };
            const float a = clamp01(w - 2.0f);
            weights[k][0] = a + clamp01(1.0f - w);
            weights[k][1] = clamp01(w) - clamp01(w - 1.0f);
            weights[k][2] = clamp01(w - 1.0f) - a;
        }
        else
        {
            elements[k] = &m_MeshElements[PickWeightedElement(r1[k])];
            float a = r2[k], b = r3[k];
            // Two fractions cover a square, and the half beyond the diagonal lies outside the
            // triangle. Folding it back keeps the spread even: 0.7 and 0.6 become 0.3 and 0.4,
            // leaving 0.3 for the third corner.
            if (a + b > 1.0f)
            {
                a = 1.0f - r2[k];
                b = 1.0f - r3[k];
            }
            weights[k][0] = a;
            weights[k][1] = b;
            weights[k][2] = 1.0f - a - b;
        }
    }
    Vector3f p[4] = {}, n[4] = {};
    uint32_t summed[4][4] = {};
    for (int corner = 0; corner < 3; ++corner)
    {
        Vector3f positions[4], normals[4];
        ReadMeshCorners(elements, corner, positions, normals);
        for (size_t k = 0; k < 4; ++k)
        {
            p[k] = p[k] + positions[k] * weights[k][corner];
            n[k] = n[k] + normals[k] * weights[k][corner];
            if (vertexColors)
            {
                const uint32_t v = elements[k]->index[corner];
                // The conversion truncates, so blended colors can lose a little: weights of 0.5
                // and 0.5 give 127 and 127, a total of 254. A single corner of weight 1 keeps its
                // color exactly.
                const uint32_t weightByte = uint32_t(weights[k][corner] * 255.0f);
                for (int channel = 0; channel < 4; ++channel)
                    summed[k][channel] += MultiplyBytes(m_MeshColors[v][channel], weightByte);
            }
        }
    }
    for (size_t k = 0; k < 4 && group + k < end; ++k)
    {
        if (vertexColors)
        {
            ColorRGBA32 color;
            // Each corner's share is rounded on its own, so the sum is limited before it is
            // narrowed to a byte.
            for (int channel = 0; channel < 4; ++channel)
                color[channel] = uint8_t(std::min(summed[k][channel], 255u));
            colors[k] = color.GetUInt32();
        }
        else
        {
            colors[k] = m_SubMeshColors[size_t(elements[k]->subMeshSlot)].GetUInt32();
        }
        // The offset follows the blended normal in shape space, so the module's scale applies to
        // it as well.
        sample.position[k] = p[k] + n[k] * meshNormalOffset;
        sample.direction[k] = n[k];
    }
}

namespace
{
// The half-angle quaternion of an angle in degrees about one axis.
Quaternionf AxisQuaternion(int axis, float degrees)
{
    const float half = degrees * kDegreesToRadians * 0.5f;
    Quaternionf q(0.0f, 0.0f, 0.0f, std::cos(half));
    (&q.x)[axis] = std::sin(half);
    return q;
}
}

// Computes a box around the starting points and extends it by the distances d0 and d1 along the
// directions the shape can emit. For mesh types it uses the stored vertex positions, so
// PrepareMesh must have filled them. The two outputs are written only at the end, which leaves
// them untouched for types without a box.
void ShapeModule::CalculateBounds(Vector3f& minimum, Vector3f& maximum, const Vector3f& scaleFactors, float d0,
                                  float d1) const
{
    const float r = radius.value;
    const float s = std::sin(angle * kDegreesToRadians);
    Vector3f boxMin, boxMax;
    // The full range of directions is the default; cases with a narrower one override it.
    Vector3f directionMin(-1.0f, -1.0f, -1.0f), directionMax(1.0f, 1.0f, 1.0f);
    switch (type)
    {
    case kShapeSphere:
        boxMin = Vector3f(-r, -r, -r);
        boxMax = Vector3f(r, r, r);
        break;
    case kShapeHemisphere:
        boxMin = Vector3f(-r, -r, 0.0f);
        boxMax = Vector3f(r, r, r);
        // Hemisphere directions never point below the base.
        directionMin.z = 0.0f;
        break;
    case kShapeCone:
        boxMin = Vector3f(-r, -r, 0.0f);
        boxMax = Vector3f(r, r, 0.0f);
        directionMin = Vector3f(-s, -s, 0.0f);
        directionMax = Vector3f(s, s, 1.0f);
        break;
    case kShapeBox:
    case kShapeBoxShell:
    case kShapeBoxEdge:
        boxMin = Vector3f(-0.5f, -0.5f, -0.5f);
        boxMax = Vector3f(0.5f, 0.5f, 0.5f);
        directionMin = Vector3f::zero;
        directionMax = Vector3f(0.0f, 0.0f, 1.0f);
        break;
    case kShapeMesh:
    case kShapeMeshRenderer:
    case kShapeSkinnedMeshRenderer:
        boxMin = Vector3f::zero;
        boxMax = Vector3f::zero;
        if (!m_MeshPositions.empty())
        {
            boxMin = boxMax = m_MeshPositions[0];
            for (const Vector3f& point : m_MeshPositions)
            {
                boxMin = Min(boxMin, point);
                boxMax = Max(boxMax, point);
            }
        }
        break;
    case kShapeConeVolume:
    {
        // The rim moves outward by length times the sine of the angle: radius 1, length 5 and 25
        // degrees give about 3.11, with a height of about 4.53.
        const float b = r + length * s;
        boxMin = Vector3f(-b, -b, 0.0f);
        boxMax = Vector3f(b, b, length * std::cos(angle * kDegreesToRadians));
        directionMin = Vector3f(-s, -s, 0.0f);
        directionMax = Vector3f(s, s, 1.0f);
        break;
    }
    case kShapeCircle:
        boxMin = Vector3f(-r, -r, -0.1f);
        boxMax = Vector3f(r, r, 0.1f);
        break;
    case kShapeEdge:
        boxMin = Vector3f(-r, -0.1f, -0.1f);
        boxMax = Vector3f(r, 0.1f, 0.1f);
        directionMin = Vector3f::zero;
        directionMax = Vector3f(0.0f, 1.0f, 0.0f);
        break;
    case kShapeDonut:
    {
        const float d = donutRadius;
        boxMin = Vector3f(-(r + d), -(r + d), -d);
        boxMax = Vector3f(r + d, r + d, d);
        break;
    }
    default:
        // The other shells keep the box they are given.
        return;
    }
    Quaternionf q = AxisQuaternion(2, rotation.z) * AxisQuaternion(1, rotation.y) * AxisQuaternion(0, rotation.x);
    const float length2 = SqrMagnitude(q);
    // Rounding can pull the product slightly off unit length, which would scale the box; a
    // degenerate one falls back to no rotation.
    q = length2 > 1e-30f ? q / std::sqrt(length2) : Quaternionf::identity;
    Matrix4x4f rotationScale;
    rotationScale.SetTRS(Vector3f::zero, q, scale);
    TransformBoxCorners(boxMin, boxMax, rotationScale);
    const Vector3f scaledMin = Scale(boxMin + position, scaleFactors), scaledMax = Scale(boxMax + position, scaleFactors);
    // A negative scale factor swaps the two ends of an axis: -1 and 2 times -1 give 1 and -2, so
    // they are sorted again.
    boxMin = Min(scaledMin, scaledMax);
    boxMax = Max(scaledMin, scaledMax);
    if (randomDirectionAmount > 0.0f)
    {
        // A cone's random direction stays within its angle, as the blend in Emit works inside the
        // base disc, so it keeps its narrow range while other shapes open to all directions.
        if (type == kShapeCone)
        {
            directionMin = Vector3f(-s, -s, 0.0f);
            directionMax = Vector3f(s, s, 1.0f);
        }
        else
        {
            directionMin = Vector3f(-1.0f, -1.0f, -1.0f);
            directionMax = Vector3f(1.0f, 1.0f, 1.0f);
        }
        d0 = std::abs(d0);
        d1 = std::abs(d1);
    }
    Matrix4x4f turn;
    // Scale is left out here: the box has already taken it, and directions are normalized when
    // particles are emitted.
    turn.SetTRS(Vector3f::zero, q, Vector3f::one);
    TransformBoxCorners(directionMin, directionMax, turn);
    for (int axis = 0; axis < 3; ++axis)
    {
        // Taking the min and max with the old value means this step can only widen the box. An end
        // at -1 with a direction of -1 and d1 = 5 moves to -6.
        boxMin[axis] = std::min(boxMin[axis], boxMin[axis] + d1 * directionMin[axis]);
        boxMax[axis] = std::max(boxMax[axis], boxMax[axis] + d1 * directionMax[axis]);
        boxMin[axis] = std::min({boxMin[axis], d0 * directionMin[axis], d0 * directionMax[axis]});
        boxMax[axis] = std::max({boxMax[axis], d0 * directionMin[axis], d0 * directionMax[axis]});
    }
    minimum = boxMin;
    maximum = boxMax;
}
