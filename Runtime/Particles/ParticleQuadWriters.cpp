#include "Runtime/Particles/ParticleQuadWriters.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Particles/ParticleArrays.h"
#include "Runtime/Particles/ParticleRandom.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
constexpr float kQuarterTurn = 0.7853982f;
constexpr uint32_t kStableRandomSeed = 1068538453u;

struct Corners
{
    Vector3f position[4];
    // The offsets of corners 0 and 1 from the centre, for the normals and the tangent.
    Vector3f offset0, offset1;
};

Vector3f UnitOr(const Vector3f& v, const Vector3f& fallback, float minimumSquared)
{
    const float squared = Dot(v, v);
    return squared > minimumSquared ? v / std::sqrt(squared) : fallback;
}

Vector3f ScaledColumns(const Matrix4x4f& rotation, const Vector3f& v, const Vector3f& scale)
{
    // rotation x diag(s0, s2, s1) x v
    return rotation.MultiplyVector3(Vector3f(v.x * scale.x, v.y * scale.z, v.z * scale.y));
}

// Ry(-ry) Rx(-rx) Rz(-rz) applied to v.
Vector3f Rotate3D(const Vector3f& angles, const Vector3f& v)
{
    auto rotateZ = [](float a, const Vector3f& u) { return Vector3f(u.x * std::cos(a) - u.y * std::sin(a), u.x * std::sin(a) + u.y * std::cos(a), u.z); };
    auto rotateX = [](float a, const Vector3f& u) { return Vector3f(u.x, u.y * std::cos(a) - u.z * std::sin(a), u.y * std::sin(a) + u.z * std::cos(a)); };
    auto rotateY = [](float a, const Vector3f& u) { return Vector3f(u.x * std::cos(a) + u.z * std::sin(a), u.y, -u.x * std::sin(a) + u.z * std::cos(a)); };
    return rotateY(-angles.y, rotateX(-angles.x, rotateZ(-angles.z, v)));
}

// The three axes of a quad frame (columns fx, fy, fz) after the particle's rotation.
void RotatedAxes(const Vector3f& fx, const Vector3f& fy, const Vector3f& fz, bool rotation3D, const Vector3f& angles,
                 Vector3f& x, Vector3f& y, Vector3f& z)
{
    auto inFrame = [&](const Vector3f& v) { return fx * v.x + fy * v.y + fz * v.z; };
    if (rotation3D)
    {
        x = inFrame(Rotate3D(angles, Vector3f(1, 0, 0)));
        y = inFrame(Rotate3D(angles, Vector3f(0, 1, 0)));
        z = inFrame(Rotate3D(angles, Vector3f(0, 0, 1)));
        return;
    }
    const float c = std::cos(angles.z), s = std::sin(angles.z);
    x = inFrame(Vector3f(c, -s, 0));
    y = inFrame(Vector3f(s, c, 0));
    z = fz;
}

void FrameCorners(const Vector3f& centre, const Vector3f& x, const Vector3f& y, const Vector3f& z, float hx, float hy,
                  const Vector3f& pivot, Corners& out)
{
    const Vector3f base = centre + z * pivot.z;
    out.position[0] = base + x * (pivot.x - hx) + y * (pivot.y + hy);
    out.position[1] = base + x * (pivot.x + hx) + y * (pivot.y + hy);
    out.position[2] = base + x * (pivot.x + hx) + y * (pivot.y - hy);
    out.position[3] = base + x * (pivot.x - hx) + y * (pivot.y - hy);
    out.offset0 = out.position[0] - centre;
    out.offset1 = out.position[1] - centre;
}

// Where each kind's floats lie in a particle's block (-1 when absent), and the block's stride.
struct StreamSlots
{
    int offset[kMaxParticleVertexStreams] = {};
    uint32_t stride = 0;
    bool hasNormal = false, hasColor = false, hasTangent = false;

    explicit StreamSlots(const ParticleVertexStreamState& streams)
    {
        std::fill(std::begin(offset), std::end(offset), -1);
        for (int k = 0; k < kMaxParticleVertexStreams; ++k)
        {
            const int kind = streams.effective[k];
            if (kind == kParticleVertexStreamEnd)
                break;
            if (kind > kParticleVertexStreamEnd)
            {
                ErrorString(FormatString("Unexpected Particle System vertex stream (%d)", kind));
                continue;
            }
            hasNormal = hasNormal || kind == kParticleVertexStreamNormal;
            hasColor = hasColor || kind == kParticleVertexStreamColor;
            hasTangent = hasTangent || kind == kParticleVertexStreamTangent;
            if (kind < kParticleVertexStreamUV)
                continue;
            offset[kind] = int(stride);
            stride += 4u * uint32_t(GetParticleStreamComponentCount(kind));
        }
    }
};

// The per-particle values of the custom streams that do not change per corner.
void FillParticleBlock(float* block, const StreamSlots& slots, const ParticleVertexStreamState& streams,
                       const ParticleArrays& particles, size_t p, const Vector3f& centre, const Vector3f& velocity)
{
    auto put = [&](int kind, std::initializer_list<float> values) {
        if (slots.offset[kind] < 0)
            return;
        float* out = block + slots.offset[kind] / 4;
        const int n = GetParticleStreamComponentCount(kind);
        int i = 0;
        for (float v : values)
            if (i < n)
                out[i++] = v;
        for (; i < n; ++i)
            out[i] = 0.0f;
    };
    const bool sized = particles.hasSize;
    const float sx = sized ? particles.size.x[p] : particles.startSize.x[p];
    const float sy = particles.has3DSize ? (sized ? particles.size.y[p] : particles.startSize.y[p]) : sx;
    const float sz = particles.has3DSize ? (sized ? particles.size.z[p] : particles.startSize.z[p]) : sx;
    const Vector3f rotation = particles.has3DRotation ? particles.rotation.Get(p) : Vector3f(0, 0, particles.rotation.z[p]);
    const Vector3f spin = !particles.hasAngularVelocity ? Vector3f::zero
                          : particles.has3DRotation     ? particles.angularVelocity.Get(p)
                                                        : Vector3f(0, 0, particles.angularVelocity.z[p]);
    const uint32_t seed = particles.randomSeed[p];
    const float age = particles.agePercent[p];
    const uint32_t ageSeed = uint32_t(int32_t(age * 100000.0f));
    for (int k = 0; k < kMaxParticleVertexStreams && streams.effective[k] != kParticleVertexStreamEnd; ++k)
    {
        const int kind = streams.effective[k];
        switch (kind)
        {
        case kParticleVertexStreamAnimBlend:
        case kParticleVertexStreamAnimFrame: put(kind, {0.0f}); break;
        case kParticleVertexStreamCenter: put(kind, {centre.x, centre.y, centre.z}); break;
        case kParticleVertexStreamSizeX:
        case kParticleVertexStreamSizeXY:
        case kParticleVertexStreamSizeXYZ: put(kind, {sx, sy, sz}); break;
        case kParticleVertexStreamRotation: put(kind, {rotation.z}); break;
        case kParticleVertexStreamRotation3D: put(kind, {rotation.x, rotation.y, rotation.z}); break;
        case kParticleVertexStreamRotationSpeed: put(kind, {spin.z}); break;
        case kParticleVertexStreamRotationSpeed3D: put(kind, {spin.x, spin.y, spin.z}); break;
        case kParticleVertexStreamVelocity: put(kind, {velocity.x, velocity.y, velocity.z}); break;
        case kParticleVertexStreamSpeed: put(kind, {Magnitude(velocity)}); break;
        case kParticleVertexStreamAgePercent: put(kind, {age * 0.01f}); break;
        case kParticleVertexStreamInvStartLifetime: put(kind, {particles.invStartLifetime[p]}); break;
        default:
            if (kind >= kParticleVertexStreamStableRandomX && kind <= kParticleVertexStreamVaryingRandomXYZW)
            {
                const bool varying = kind >= kParticleVertexStreamVaryingRandomX;
                const uint32_t base = seed + kStableRandomSeed + (varying ? ageSeed : 0u);
                put(kind, {ParticleStreamRandom(base), ParticleStreamRandom(base + 1), ParticleStreamRandom(base + 2),
                           ParticleStreamRandom(base + 3)});
            }
            else if (kind >= kParticleVertexStreamCustom1X && kind <= kParticleVertexStreamCustom2XYZW)
            {
                const int stream = kind >= kParticleVertexStreamCustom2X ? 1 : 0;
                float values[4] = {};
                if (particles.hasCustomData[stream])
                    for (int c = 0; c < 4; ++c)
                        values[c] = particles.customData[stream][c][p];
                put(kind, {values[0], values[1], values[2], values[3]});
            }
            else if (kind >= kParticleVertexStreamNoiseSumX && kind <= kParticleVertexStreamNoiseImpulseXYZ)
            {
                const bool sum = kind <= kParticleVertexStreamNoiseSumXYZ;
                const bool present = sum ? particles.hasNoiseTotal : particles.hasNoiseSample;
                const Vector3f noise = !present ? Vector3f::zero : sum ? particles.noiseTotal.Get(p) : particles.noiseSample.Get(p);
                put(kind, {noise.x, noise.y, noise.z});
            }
            break;
        }
    }
}

struct VertexWriter
{
    uint8_t* out;
    void Floats(const float* values, int n)
    {
        std::memcpy(out, values, size_t(n) * 4);
        out += n * 4;
    }
    void Vector(const Vector3f& v) { Floats(&v.x, 3); }
    void Color(const ColorRGBA32& c)
    {
        std::memcpy(out, &c, 4);
        out += 4;
    }
};

constexpr float kCornerUVs[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};

void EmitQuadVertices(VertexWriter& writer, const Corners& corners, const ColorRGBA32& color,
                      const ParticleRenderMatrices& matrices, const StreamSlots* slots, float* block)
{
    const Vector3f e0 = UnitOr(corners.offset0, Vector3f::zero, 0.0f);
    const Vector3f e1 = UnitOr(corners.offset1, Vector3f::zero, 0.0f);
    const float k = matrices.normalWeight;
    const Vector3f& n = matrices.bendVector;
    const Vector3f normals[4] = {n + e0 * k, n + e1 * k, n - e0 * k, n - e1 * k};
    const Vector3f tangentAxis = UnitOr(corners.position[1] - corners.position[0], Vector3f::zero, 0.0f);
    for (int c = 0; c < 4; ++c)
    {
        writer.Vector(corners.position[c]);
        if (slots == nullptr)
        {
            writer.Vector(normals[c]);
            writer.Color(color);
            writer.Floats(kCornerUVs[c], 2);
            continue;
        }
        if (slots->hasNormal)
            writer.Vector(normals[c]);
        if (slots->hasColor)
            writer.Color(color);
        if (slots->offset[kParticleVertexStreamUV] >= 0)
            std::memcpy(block + slots->offset[kParticleVertexStreamUV] / 4, kCornerUVs[c], 8);
        if (slots->offset[kParticleVertexStreamUV2] >= 0)
            std::memcpy(block + slots->offset[kParticleVertexStreamUV2] / 4, kCornerUVs[c], 8);
        if (slots->offset[kParticleVertexStreamVertexID] >= 0)
            block[slots->offset[kParticleVertexStreamVertexID] / 4] = float(c);
        writer.Floats(block, int(slots->stride / 4));
        if (slots->hasTangent)
        {
            const float tangent[4] = {tangentAxis.x, tangentAxis.y, tangentAxis.z, -1.0f};
            writer.Floats(tangent, 4);
        }
    }
}
} // namespace

float ParticleStreamRandom(uint32_t seed)
{
    return ParticleRandomFraction(seed, 0);
}

void WriteParticleQuads(const ParticleWriterInputs& inputs, uint8_t* vertices)
{
    const ParticleRenderMatrices& m = inputs.matrices;
    const ParticleRendererSettings& settings = inputs.settings;
    const ParticleArrays& particles = inputs.particles;
    const size_t count = particles.GetCount();
    const size_t padded = (count + 3) & ~size_t(3);
    const bool custom = settings.streams.useCustomVertexStreams;
    const StreamSlots slots(settings.streams);
    // The largest block: 45 kinds of at most 4 floats.
    float block[kMaxParticleVertexStreams * 4] = {};

    const Vector3f scale = m.systemScale;
    const Vector3f cameraPosition = m.cameraToWorld.GetPosition();
    const Vector3f cameraUp = m.cameraToWorld.GetAxisY();
    Matrix4x4f alignment = Matrix4x4f::identity;
    if (settings.renderAlignment == kParticleAlignView)
        alignment = m.cameraToWorld;
    else if (settings.renderAlignment == kParticleAlignLocal)
        alignment = m.alignment;
    const Vector3f ax = ScaledColumns(alignment, Vector3f(1, 0, 0), scale);
    const Vector3f ay = ScaledColumns(alignment, Vector3f(0, 1, 0), scale);
    const Vector3f az = ScaledColumns(alignment, Vector3f(0, 0, 1), scale);

    VertexWriter writer{vertices};
    for (size_t i = 0; i < padded; ++i)
    {
        const size_t p = inputs.temp.sortOrder != nullptr ? inputs.temp.sortOrder[i].index : i;
        const Vector3f position = particles.position.Get(p);
        const Vector3f centre = m.systemToWorld.MultiplyPoint3(position);
        const float depth = m.depthRow[0] * position.x + m.depthRow[1] * position.y + m.depthRow[2] * position.z + m.depthRow[3];
        const float minimum = m.orthographicSizeLimits[0] + m.perspectiveSizeLimits[0] * depth;
        const float maximum = m.orthographicSizeLimits[1] + m.perspectiveSizeLimits[1] * depth;
        const bool sized = particles.hasSize;
        const float sizeX = sized ? particles.size.x[p] : particles.startSize.x[p];
        const float sizeY = particles.has3DSize ? (sized ? particles.size.y[p] : particles.startSize.y[p]) : sizeX;
        const Vector3f pivot(settings.pivot.x * sizeX, settings.pivot.y * sizeY, settings.pivot.z * sizeX);
        const float largest = std::max({sizeX, sizeY, 1e-6f});
        float half = minimum >= 0.0f ? std::max(largest, minimum) * 0.5f : 0.0f;
        if (maximum >= 0.0f)
            half = std::min(half, maximum * 0.5f);
        const bool dead = particles.agePercent[p] >= 100.0f;
        const float hx = dead ? 0.0f : sizeX * half / largest;
        const float hy = dead ? 0.0f : sizeY * half / largest;
        Vector3f velocity = particles.velocity.Get(p) + particles.animatedVelocity.Get(p);
        if (particles.hasSpeedModifier)
            velocity = velocity * particles.speedModifier[p];
        const Vector3f worldVelocity = m.systemToWorld.MultiplyVector3(velocity);
        const Vector3f angles = particles.has3DRotation ? particles.rotation.Get(p) : Vector3f(0, 0, particles.rotation.z[p]);

        Corners corners;
        Vector3f x, y, z;
        switch (settings.renderMode)
        {
        case kParticleRenderModeStretch:
        {
            const Vector3f head0 = m.view.MultiplyPoint3(centre);
            const Vector3f v = m.systemToCamera.MultiplyVector3(velocity) - m.cameraVelocity * (settings.cameraVelocityScale * scale.x);
            const float speedSquared = Dot(v, v);
            const float q = speedSquared > 1e-30f ? 1.0f / std::sqrt(speedSquared) : 0.0f;
            Vector3f head = head0 + v * (settings.pivot.y * sizeY * q);
            Vector3f tail = head - v * (settings.velocityScale + settings.lengthScale * scale.x * sizeY * q);
            Vector3f width(head.z * tail.y - head.y * tail.z, head.x * tail.z - head.z * tail.x, 0.0f);
            width = UnitOr(width, Vector3f::zero, 1e-30f);
            const Vector3f shift = width * (hx * 2.0f * settings.pivot.x);
            head = head + shift;
            tail = tail + shift;
            const Vector3f worldHead = m.cameraToWorld.MultiplyPoint3(head);
            const Vector3f worldTail = m.cameraToWorld.MultiplyPoint3(tail);
            const Vector3f w = ScaledColumns(m.cameraToWorld, width * hx, scale);
            corners.position[0] = worldHead + w;
            corners.position[1] = worldTail + w;
            corners.position[2] = worldTail - w;
            corners.position[3] = worldHead - w;
            corners.offset0 = corners.offset1 = w;
            break;
        }
        case kParticleRenderModeHorizontalBillboard:
        case kParticleRenderModeVerticalBillboard:
        {
            const float r = angles.z + kQuarterTurn;
            const Vector3f d1 = m.rightAxis * (hx * std::cos(r)) + m.upAxis * (hy * std::sin(r));
            const Vector3f d2 = m.upAxis * (hy * std::cos(r)) - m.rightAxis * (hx * std::sin(r));
            const float c = std::cos(angles.z), s = std::sin(angles.z);
            const Vector3f offset = ScaledColumns(m.cameraToWorld, Vector3f(pivot.x, pivot.z * c - pivot.y * s, pivot.y * c + pivot.z * s), scale);
            const Vector3f w1 = ScaledColumns(m.cameraToWorld, d1, scale);
            const Vector3f w2 = ScaledColumns(m.cameraToWorld, d2, scale);
            corners.position[0] = centre + w1 + offset;
            corners.position[1] = centre + w2 + offset;
            corners.position[2] = centre - w1 + offset;
            corners.position[3] = centre - w2 + offset;
            corners.offset0 = w1;
            corners.offset1 = w2;
            break;
        }
        default:
            if (settings.renderAlignment == kParticleAlignFacing)
            {
                const Vector3f forward = UnitOr(centre - cameraPosition, Vector3f(0, 0, 1), 1e-30f);
                const Vector3f right = UnitOr(Cross(cameraUp, forward), Vector3f(1, 0, 0), 1e-30f);
                const Vector3f up = Cross(forward, right);
                RotatedAxes(right * scale.x, up * scale.y, forward * scale.z, particles.has3DRotation, angles, x, y, z);
            }
            else if (settings.renderAlignment == kParticleAlignVelocity)
            {
                const Vector3f forward = UnitOr(worldVelocity, Vector3f(0, 0, 1), 1e-30f);
                const Vector3f right = UnitOr(Vector3f(-forward.y, forward.x, 0.0f), Vector3f(1, 0, 0), 1e-30f);
                const Vector3f up = Cross(forward, right);
                RotatedAxes(right * scale.x, up * scale.y, forward * scale.z, particles.has3DRotation, angles, x, y, z);
            }
            else
            {
                RotatedAxes(ax, ay, az, particles.has3DRotation, angles, x, y, z);
            }
            FrameCorners(centre, x, y, z, hx, hy, pivot, corners);
            break;
        }
        if (custom)
            FillParticleBlock(block, slots, settings.streams, particles, p, centre, worldVelocity);
        EmitQuadVertices(writer, corners, inputs.temp.colors[p], m, custom ? &slots : nullptr, block);
    }
}
