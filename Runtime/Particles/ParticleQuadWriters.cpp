/*
 * Writes four vertices per particle for the billboard render modes. WriteParticleQuads gathers the
 * constants of the call and picks a path by mode, alignment and rotation. WriteQuadLoop handles
 * one particle at a time and takes the quad's shape from a corner functor; WriteBillboardQuads4
 * does the plain billboard on four lanes. Both round the count up to a multiple of 4, so the
 * particle arrays, sort order, colours and vertex buffer must reach that far. With custom streams
 * both go through StreamSlots, FillParticleBlock and EmitCustomVertices, which together define the
 * vertex layout.
 */
#include "Runtime/Particles/ParticleQuadWriters.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Math/Simd/Float4.h"
#include "Runtime/Particles/Modules/UVModule.h"
#include "Runtime/Particles/ParticleArrays.h"
#include "Runtime/Particles/ParticleRandom.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
// This is pi / 4 radians, or 45 degrees: the angle from a quad's axis to its diagonal when the
// sides are equal.
constexpr float kQuarterTurn = 0.7853982f;
// Added to a particle's seed to start its random streams; another value would change what shaders
// receive for the same seed.
constexpr uint32_t kStableRandomSeed = 1068538453u;

// The corners run around the quad, so 0 lies opposite 2 and 1 opposite 3. CornerNormals relies on
// this when it negates the first two offsets for the last two corners, and kCornerUVs is indexed
// in the same order.
struct Corners
{
    Vector3f position[4];
    // The offsets of corners 0 and 1 from the centre, for the normals and the tangent.
    Vector3f offset0, offset1;
};

// The limit applies to the squared length, so 1e-30 catches lengths up to 1e-15. The comparison is
// strict: even with a limit of 0 a zero vector gets the fallback and nothing is divided by zero.
Vector3f UnitOr(const Vector3f& v, const Vector3f& fallback, float minimumSquared)
{
    const float squared = Dot(v, v);
    return squared > minimumSquared ? v / std::sqrt(squared) : fallback;
}

// The second and third components take each other's scale: with a scale of (1, 2, 3), v = (0, 1,
// 0) gives three times the rotation's second column. Only directions go through here; a
// translation in the matrix is ignored.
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
    // The rotation about z comes first, then x, then y, and the order cannot be changed without
    // changing the result. A z angle of 90 degrees takes (1, 0, 0) to (0, -1, 0).
    return rotateY(-angles.y, rotateX(-angles.x, rotateZ(-angles.z, v)));
}

// The three axes of a quad frame (columns fx, fy, fz) after the particle's rotation.
void RotatedAxes(const Vector3f& fx, const Vector3f& fy, const Vector3f& fz, bool rotation3D, const Vector3f& angles,
                 Vector3f& x, Vector3f& y, Vector3f& z)
{
    // Rebuilds a local vector from the frame's columns. If these carry a scale, the resulting axes
    // carry it too.
    auto inFrame = [&](const Vector3f& v) { return fx * v.x + fy * v.y + fz * v.z; };
    if (rotation3D)
    {
        x = inFrame(Rotate3D(angles, Vector3f(1, 0, 0)));
        y = inFrame(Rotate3D(angles, Vector3f(0, 1, 0)));
        z = inFrame(Rotate3D(angles, Vector3f(0, 0, 1)));
        return;
    }
    // The same result as Rotate3D with x and y angles of 0, for a single sine and cosine.
    const float c = std::cos(angles.z), s = std::sin(angles.z);
    x = inFrame(Vector3f(c, -s, 0));
    y = inFrame(Vector3f(s, c, 0));
    z = fz;
}

// With unit axes, half sizes of 0.5 and no pivot the corners are (-0.5, 0.5), (0.5, 0.5), (0.5,
// -0.5) and (-0.5, -0.5) around the centre.
void FrameCorners(const Vector3f& centre, const Vector3f& x, const Vector3f& y, const Vector3f& z, float hx, float hy,
                  const Vector3f& pivot, Corners& out)
{
    const Vector3f base = centre + z * pivot.z;
    out.position[0] = base + x * (pivot.x - hx) + y * (pivot.y + hy);
    out.position[1] = base + x * (pivot.x + hx) + y * (pivot.y + hy);
    out.position[2] = base + x * (pivot.x + hx) + y * (pivot.y - hy);
    out.position[3] = base + x * (pivot.x - hx) + y * (pivot.y - hy);
    // Measured from the particle's centre, not from the shifted base, so a pivot also leans the
    // corner normals.
    out.offset0 = out.position[0] - centre;
    out.offset1 = out.position[1] - centre;
}

// Where each kind's floats lie in a particle's block (-1 when absent), and the block's stride.
struct StreamSlots
{
    int offset[kMaxParticleVertexStreams] = {};
    uint32_t stride = 0;
    bool hasNormal = false, hasColor = false, hasTangent = false;

    // Gives each kind its byte offset in the order of the effective list, which ends at
    // kParticleVertexStreamEnd or when the array is full.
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
                // An unknown kind is reported and takes no room, so the kinds after it close up.
                ErrorString(FormatString("Unexpected Particle System vertex stream (%d)", kind));
                continue;
            }
            hasNormal = hasNormal || kind == kParticleVertexStreamNormal;
            hasColor = hasColor || kind == kParticleVertexStreamColor;
            hasTangent = hasTangent || kind == kParticleVertexStreamTangent;
            // Kinds numbered below UV stay out of the block; EmitCustomVertices writes the
            // position always and normal, colour and tangent by their flags.
            if (kind < kParticleVertexStreamUV)
                continue;
            // Two kinds of 2 and 3 components land at bytes 0 and 8, and the stride becomes 20.
            offset[kind] = int(stride);
            stride += 4u * uint32_t(GetParticleStreamComponentCount(kind));
        }
    }
};

// The per-particle values of the custom streams that do not change per corner.
void FillParticleBlock(float* block, const StreamSlots& slots, const ParticleVertexStreamState& streams,
                       const ParticleArrays& particles, size_t p, const Vector3f& centre, const Vector3f& velocity)
{
    // Fits a list of values to the kind's component count, dropping the surplus and filling up
    // with zeros. This lets SizeX, SizeXY and SizeXYZ share one list: a kind of two components
    // takes sx and sy and drops sz. Absent kinds return at once.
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
    // Without a current size the start size counts, and without 3D sizes y and z repeat x.
    const bool sized = particles.hasSize;
    const float sx = sized ? particles.size.x[p] : particles.startSize.x[p];
    const float sy = particles.has3DSize ? (sized ? particles.size.y[p] : particles.startSize.y[p]) : sx;
    const float sz = particles.has3DSize ? (sized ? particles.size.z[p] : particles.startSize.z[p]) : sx;
    // A single rotation angle is stored in z, so the 3D streams get zeros for x and y.
    const Vector3f rotation = particles.has3DRotation ? particles.rotation.Get(p) : Vector3f(0, 0, particles.rotation.z[p]);
    const Vector3f spin = !particles.hasAngularVelocity ? Vector3f::zero
                          : particles.has3DRotation     ? particles.angularVelocity.Get(p)
                                                        : Vector3f(0, 0, particles.angularVelocity.z[p]);
    const uint32_t seed = particles.randomSeed[p];
    const float age = particles.agePercent[p];
    // Makes the varying random values follow the age: 50 percent gives 5000000, and 100 percent
    // gives 10000000, well within 32 bits.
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
        // The arrays hold the age in percent; the shader gets 0 to 1.
        case kParticleVertexStreamAgePercent: put(kind, {age * 0.01f}); break;
        case kParticleVertexStreamInvStartLifetime: put(kind, {particles.invStartLifetime[p]}); break;
        // The remaining kinds are grouped by ranges of their numbers, so the order of the
        // enumeration matters here. UV, UV2 and VertexID match no range, because they differ from
        // corner to corner and are filled in by EmitCustomVertices.
        default:
            if (kind >= kParticleVertexStreamStableRandomX && kind <= kParticleVertexStreamVaryingRandomXYZW)
            {
                const bool varying = kind >= kParticleVertexStreamVaryingRandomX;
                const uint32_t base = seed + kStableRandomSeed + (varying ? ageSeed : 0u);
                // Component c is drawn from base + c, so a one-component stream equals the first
                // component of the four-component one for the same particle. The sums are unsigned
                // and may wrap.
                put(kind, {ParticleStreamRandom(base), ParticleStreamRandom(base + 1), ParticleStreamRandom(base + 2),
                           ParticleStreamRandom(base + 3)});
            }
            else if (kind >= kParticleVertexStreamCustom1X && kind <= kParticleVertexStreamCustom2XYZW)
            {
                const int stream = kind >= kParticleVertexStreamCustom2X ? 1 : 0;
                // Zeros go out for a custom stream the particles do not carry.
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
                // Noise data that was not stored reads as zero, so the arrays are touched only
                // when they are present.
                const Vector3f noise = !present ? Vector3f::zero : sum ? particles.noiseTotal.Get(p) : particles.noiseSample.Get(p);
                put(kind, {noise.x, noise.y, noise.z});
            }
            break;
        }
    }
}

// One pair per corner in the order of Corners: corner 0 is the upper left at (0, 1), since v grows
// upwards.
constexpr float kCornerUVs[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};

// The texture coordinates of one particle's corners: channel 0 shows its
// sheet frame, channel 1 the next frame for blending; whole texture when the
// sheet leaves the channel alone.
struct CornerUVs
{
    // Indexed by channel, then corner, then u or v.
    float uv[2][4][2];
};

// Two different offsets give u and v separate draws from the same seed, so one can be flipped
// without the other.
constexpr uint32_t kFlipURandomOffset = 693089735u;
constexpr uint32_t kFlipVRandomOffset = 13945730u;

void SheetFrameCorners(const ParticleRenderMatrices& m, uint32_t frame, bool flipU, bool flipV, float (&out)[4][2])
{
    for (int c = 0; c < 4; ++c)
    {
        // The flip mirrors the corner inside its frame, before the frame's place is applied, so a
        // flipped quad still shows the same frame.
        const float cu = flipU ? 1.0f - kCornerUVs[c][0] : kCornerUVs[c][0];
        const float cv = flipV ? 1.0f - kCornerUVs[c][1] : kCornerUVs[c][1];
        if (m.spriteFrames != nullptr)
        {
            // A frame past the table shows the last sprite. This takes at least one sprite for
            // granted, since a count of 0 would wrap around when 1 is taken off.
            const SpriteFrameData& f = m.spriteFrames[std::min(frame, m.spriteFrameCount - 1)];
            out[c][0] = f.uMin + (f.uMax - f.uMin) * cu;
            out[c][1] = f.vMin + (f.vMax - f.vMin) * cv;
        }
        else
        {
            // The low 12 bits hold the number of columns; at least 1 is used, so the remainder and
            // quotient below never divide by zero.
            const uint32_t tilesX = std::max(m.flags & 0xFFFu, 1u);
            const float column = float(frame % tilesX), row = float(frame / tilesX);
            const float rx = m.reciprocalTiles[0], ry = m.reciprocalTiles[1];
            out[c][0] = cu * rx + column * rx;
            // Row 0 is at the top of the texture, where v is largest. On a sheet of 4 by 2 with
            // reciprocals 0.25 and 0.5, frame 5 is column 1, row 1: u runs from 0.25 to 0.5 and v
            // from 0 to 0.5.
            out[c][1] = cv * ry + 1.0f - ry - row * ry;
        }
    }
}

// A frame count of at least 1 is required here because SheetFrameIndex takes 1 off its whole part,
// which would wrap at 0. Null frames are a valid way to ask for the whole texture.
bool AnimatesFrames(const ParticleRenderMatrices& m, const float* frames)
{
    return frames != nullptr && (m.flags & kParticleFlagFrames) != 0 && m.frameCount >= 1.0f;
}

// The frame a sheet value shows, held to the last.
uint32_t SheetFrameIndex(const ParticleRenderMatrices& m, float value)
{
    // Of 8 frames, a value of 0.5 shows frame 4, and 1.0 would give 8 but is held to 7. Negative
    // values show frame 0.
    return std::min(uint32_t(std::max(value, 0.0f) * m.frameCount), uint32_t(m.frameCount) - 1u);
}

// Sprite mode: the billboard's width and height take its frame's size beside the first sprite's width.
Vector2f SpriteSizeRatio(const ParticleRenderMatrices& m, const float* frames, size_t p)
{
    if (m.spriteFrames == nullptr || !AnimatesFrames(m, frames))
        return Vector2f(1.0f, 1.0f);
    // Held twice, to the sheet's frame count and to the sprite table, because the two counts are
    // separate values.
    const SpriteFrameData& f = m.spriteFrames[std::min(SheetFrameIndex(m, frames[p]), m.spriteFrameCount - 1)];
    return Vector2f(f.sizeRatioX, f.sizeRatioY);
}

// Both channels start as the whole texture, and only those the sheet drives are overwritten. When
// frames is null, seeds and p are not read.
void ParticleCornerUVs(const ParticleRenderMatrices& m, const float* frames, const uint32_t* seeds, size_t p, CornerUVs& out)
{
    std::memcpy(out.uv[0], kCornerUVs, sizeof(kCornerUVs));
    std::memcpy(out.uv[1], kCornerUVs, sizeof(kCornerUVs));
    if (!AnimatesFrames(m, frames))
        return;
    const uint32_t last = uint32_t(m.frameCount) - 1u;
    const uint32_t frame = SheetFrameIndex(m, frames[p]);
    const bool flips = (m.flags & kParticleFlagFlips) != 0;
    // A share of 0.25 flips the particles whose draw lies below 0.25. The draw depends only on the
    // seed, so a particle does not change its flip while its seed stays the same.
    const bool flipU = flips && m.flipShares[0] > ParticleRandomFraction(seeds[p], kFlipURandomOffset);
    const bool flipV = flips && m.flipShares[1] > ParticleRandomFraction(seeds[p], kFlipVRandomOffset);
    // Bit 24 stands for channel 0 and bit 25 for channel 1. The next frame stops at the last
    // instead of starting over: of 8 frames, frame 7 is blended with itself. Both channels share
    // the flips so that the blended images line up.
    for (int channel = 0; channel < 2; ++channel)
        if (m.flags & (1u << (24 + channel)))
            SheetFrameCorners(m, channel == 0 ? frame : std::min(frame + 1u, last), flipU, flipV, out.uv[channel]);
}

// What every corner builder gets of one particle.
struct QuadParticle
{
    // The storage index, with the sort order already applied.
    size_t index;
    // In world space.
    Vector3f centre;
    // Half sizes after the clamp, and the pivot offsets (from the unclamped sizes).
    float hx, hy;
    Vector3f pivot;
    // The height before the screen size clamp; stretched quads take their length from it.
    float sizeY;
    // Not yet in world space: each user applies systemToWorld or systemToCamera to it.
    Vector3f velocity;
    // In radians; x and y are zero unless the particles rotate in 3D.
    Vector3f angles;
};

// What the writers share of one call.
struct QuadConstants
{
    // The references point into the writer's inputs, so this object must not outlive the call.
    const ParticleRenderMatrices& m;
    const ParticleRendererSettings& settings;
    const ParticleArrays& particles;
    bool rotation3D;
    Vector3f scale;
    Vector3f cameraPosition;
    Vector3f cameraUp;
    // The alignment frame of view, world and local billboards, its columns scaled by (s0, s2, s1).
    Vector3f ax, ay, az;
};

void RotatedFrame(const QuadConstants& k, const QuadParticle& q, const Vector3f& fx, const Vector3f& fy,
                  const Vector3f& fz, Corners& out)
{
    Vector3f x, y, z;
    if (k.rotation3D)
        RotatedAxes(fx, fy, fz, true, q.angles, x, y, z);
    else if (q.angles.z == 0.0f)
    {
        // Without a rotation the cosine is 1 and the sine 0, so the frame is used as it is and no
        // trigonometry is spent.
        x = fx;
        y = fy;
        z = fz;
    }
    else
        RotatedAxes(fx, fy, fz, false, q.angles, x, y, z);
    FrameCorners(q.centre, x, y, z, q.hx, q.hy, q.pivot, out);
}

// Serves only billboards with 3D rotation; WriteParticleQuads sends the others to
// WriteBillboardQuads4.
struct BillboardCorners
{
    void operator()(const QuadConstants& k, const QuadParticle& q, Corners& out) const
    {
        RotatedFrame(k, q, k.ax, k.ay, k.az, out);
    }
};

// Builds a separate frame for each particle from the line between the camera and its centre,
// instead of one frame for the whole view.
struct FacingCorners
{
    void operator()(const QuadConstants& k, const QuadParticle& q, Corners& out) const
    {
        // A particle right at the camera has no direction and takes the world's z axis; a camera
        // up along the line of sight makes the next step fall back to x.
        const Vector3f forward = UnitOr(q.centre - k.cameraPosition, Vector3f(0, 0, 1), 1e-30f);
        const Vector3f right = UnitOr(Cross(k.cameraUp, forward), Vector3f(1, 0, 0), 1e-30f);
        const Vector3f up = Cross(forward, right);
        // The scale is applied after the cross products, which need unit vectors to give a unit
        // third axis.
        RotatedFrame(k, q, right * k.scale.x, up * k.scale.y, forward * k.scale.z, out);
    }
};

struct VelocityAlignedCorners
{
    void operator()(const QuadConstants& k, const QuadParticle& q, Corners& out) const
    {
        // The direction has to be taken to world space, where the corners are built. A particle at
        // rest faces along z.
        const Vector3f forward = UnitOr(k.m.systemToWorld.MultiplyVector3(q.velocity), Vector3f(0, 0, 1), 1e-30f);
        // This is the cross product of the z axis and forward, so it is always at right angles to
        // forward: forward (1, 0, 0) gives right (0, 1, 0) and up (0, 0, 1). Motion along z leaves
        // it zero, hence the fallback.
        const Vector3f right = UnitOr(Vector3f(-forward.y, forward.x, 0.0f), Vector3f(1, 0, 0), 1e-30f);
        const Vector3f up = Cross(forward, right);
        RotatedFrame(k, q, right * k.scale.x, up * k.scale.y, forward * k.scale.z, out);
    }
};

// Horizontal and vertical billboards, over the prepared quad axes.
struct PreparedAxesCorners
{
    void operator()(const QuadConstants& k, const QuadParticle& q, Corners& out) const
    {
        const ParticleRenderMatrices& m = k.m;
        // The added 45 degrees turns the axes into half diagonals. At roll 0 both weights are
        // 0.7071: d1 points along right plus up, d2 along up minus right. The length of the
        // prepared axes therefore counts towards the size of the quad.
        const float r = q.angles.z + kQuarterTurn;
        const float cr = std::cos(r), sr = std::sin(r);
        const Vector3f d1 = m.rightAxis * (q.hx * cr) + m.upAxis * (q.hy * sr);
        const Vector3f d2 = m.upAxis * (q.hy * cr) - m.rightAxis * (q.hx * sr);
        const float c = std::cos(q.angles.z), s = std::sin(q.angles.z);
        const Vector3f& p = q.pivot;
        const Vector3f offset = ScaledColumns(m.cameraToWorld, Vector3f(p.x, p.z * c - p.y * s, p.y * c + p.z * s), k.scale);
        // The diagonals are built in camera space and turned into the world here.
        const Vector3f w1 = ScaledColumns(m.cameraToWorld, d1, k.scale);
        const Vector3f w2 = ScaledColumns(m.cameraToWorld, d2, k.scale);
        out.position[0] = q.centre + w1 + offset;
        out.position[1] = q.centre + w2 + offset;
        out.position[2] = q.centre - w1 + offset;
        out.position[3] = q.centre - w2 + offset;
        // Without the pivot, unlike in FrameCorners, so a shifted quad keeps normals that are
        // symmetric about its middle.
        out.offset0 = w1;
        out.offset1 = w2;
    }
};

struct StretchedCorners
{
    void operator()(const QuadConstants& k, const QuadParticle& q, Corners& out) const
    {
        const ParticleRenderMatrices& m = k.m;
        const ParticleRendererSettings& settings = k.settings;
        // The quad is laid out in camera space. Taking off a share of the camera's own velocity
        // makes particles streak as the camera moves past them.
        const Vector3f v = m.systemToCamera.MultiplyVector3(q.velocity) - m.cameraVelocity * (settings.cameraVelocityScale * k.scale.x);
        const float speedSquared = Dot(v, v);
        // Turns v into a unit direction where the two are multiplied; 0 for a particle at rest,
        // which drops the parts that depend on size.
        const float inverseSpeed = speedSquared > 1e-30f ? 1.0f / std::sqrt(speedSquared) : 0.0f;
        Vector3f head = m.view.MultiplyPoint3(q.centre) + v * (settings.pivot.y * q.sizeY * inverseSpeed);
        // The length is a part that grows with speed plus one that does not. At speed 2 with a
        // velocity scale of 0.1, a length scale of 2, a system scale of 1 and a height of 0.5, it
        // is 2 * 0.1 + 2 * 0.5 = 1.2.
        Vector3f tail = head - v * (settings.velocityScale + settings.lengthScale * k.scale.x * q.sizeY * inverseSpeed);
        // These are x and y of the cross product of tail and head as seen from the camera, so the
        // width stands across the streak in the image. At rest, or in motion straight along the
        // line of sight, the product vanishes and the quad collapses.
        const Vector3f width = UnitOr(Vector3f(head.z * tail.y - head.y * tail.z, head.x * tail.z - head.z * tail.x, 0.0f),
                                      Vector3f::zero, 1e-30f);
        // The pivot's x counts in whole widths, hence twice the half width.
        const Vector3f shift = width * (q.hx * 2.0f * settings.pivot.x);
        head = head + shift;
        tail = tail + shift;
        const Vector3f worldHead = m.cameraToWorld.MultiplyPoint3(head);
        const Vector3f worldTail = m.cameraToWorld.MultiplyPoint3(tail);
        const Vector3f w = ScaledColumns(m.cameraToWorld, width * q.hx, k.scale);
        // Corners 0 and 3 lie at the head, 1 and 2 at the tail.
        out.position[0] = worldHead + w;
        out.position[1] = worldTail + w;
        out.position[2] = worldTail - w;
        out.position[3] = worldHead - w;
        // Head and tail share one offset, so the normals lean across the streak and not along it.
        out.offset0 = out.offset1 = w;
    }
};

// The corner normals: the bend vector plus the weighted unit corner offsets.
void CornerNormals(const ParticleRenderMatrices& m, const Corners& corners, Vector3f (&normals)[4])
{
    const float l0 = Dot(corners.offset0, corners.offset0);
    const float l1 = Dot(corners.offset1, corners.offset1);
    // The test keeps a collapsed quad, such as that of an expired particle, from dividing by zero;
    // its normals are then just the bend vector.
    const Vector3f e0 = l0 > 0.0f ? corners.offset0 * (m.normalWeight / std::sqrt(l0)) : Vector3f::zero;
    const Vector3f e1 = l1 > 0.0f ? corners.offset1 * (m.normalWeight / std::sqrt(l1)) : Vector3f::zero;
    // The sums are not normalised, so their length depends on the bend vector and the weight.
    normals[0] = m.bendVector + e0;
    normals[1] = m.bendVector + e1;
    normals[2] = m.bendVector - e0;
    normals[3] = m.bendVector - e1;
}

// Writes four vertices from out and leaves it to the caller to move on. Only texture channel 0 has
// a place in this layout.
void EmitStandardVertices(ParticleStandardVertex* out, const Corners& corners, const ColorRGBA32& color,
                          const ParticleRenderMatrices& m, const CornerUVs& uvs)
{
    Vector3f normals[4];
    CornerNormals(m, corners, normals);
    for (int c = 0; c < 4; ++c)
    {
        out[c].position = corners.position[c];
        out[c].normal = normals[c];
        out[c].color = color;
        out[c].uv[0] = uvs.uv[0][c][0];
        out[c].uv[1] = uvs.uv[0][c][1];
    }
}

// Each vertex is position, then normal and colour if wanted, then the block, then the tangent.
// FillParticleBlock must have run for this particle, because the block is sent again for each
// corner with only its corner values replaced.
uint8_t* EmitCustomVertices(uint8_t* out, const Corners& corners, const ColorRGBA32& color, const ParticleRenderMatrices& m,
                            const CornerUVs& uvs, const StreamSlots& slots, float* block)
{
    Vector3f normals[4];
    CornerNormals(m, corners, normals);
    // Runs along the edge from corner 0 to corner 1 and is shared by the whole quad; an edge of no
    // length gives a zero tangent.
    const Vector3f tangent = UnitOr(corners.position[1] - corners.position[0], Vector3f::zero, 0.0f);
    auto put = [&out](const void* data, size_t bytes) {
        std::memcpy(out, data, bytes);
        out += bytes;
    };
    for (int c = 0; c < 4; ++c)
    {
        put(&corners.position[c], 12);
        if (slots.hasNormal)
            put(&normals[c], 12);
        if (slots.hasColor)
            put(&color, 4);
        // Must come before the block is copied below, or a corner would carry the values of the
        // one before it.
        if (slots.offset[kParticleVertexStreamUV] >= 0)
            std::memcpy(block + slots.offset[kParticleVertexStreamUV] / 4, uvs.uv[0][c], 8);
        if (slots.offset[kParticleVertexStreamUV2] >= 0)
            std::memcpy(block + slots.offset[kParticleVertexStreamUV2] / 4, uvs.uv[1][c], 8);
        if (slots.offset[kParticleVertexStreamVertexID] >= 0)
            block[slots.offset[kParticleVertexStreamVertexID] / 4] = float(c);
        put(block, slots.stride);
        if (slots.hasTangent)
        {
            const float value[4] = {tangent.x, tangent.y, tangent.z, -1.0f};
            put(value, 16);
        }
    }
    // The cursor past the last vertex, from which the caller writes the next particle.
    return out;
}

// The loop of every writer: gather, clamp, build the corners, emit; four vertices per particle, the count padded to 4.
template<typename BuildCorners, bool Custom>
void WriteQuadLoop(const QuadConstants& k, const ParticleWriterInputs& inputs, uint8_t* vertices)
{
    const ParticleRenderMatrices& m = k.m;
    const ParticleArrays& particles = k.particles;
    const ParticleVertexStreamState& streams = k.settings.streams;
    // A count of 5 becomes 8, and the extra entries are read and written like the others.
    const size_t padded = (particles.GetCount() + 3) & ~size_t(3);
    const StreamSlots slots(streams);
    // The largest block: 45 kinds of at most 4 floats.
    float block[kMaxParticleVertexStreams * 4] = {};
    const bool sized = particles.hasSize;
    const ParticleFloats& sizeX = sized ? particles.size.x : particles.startSize.x;
    const ParticleFloats& sizeY = particles.has3DSize ? (sized ? particles.size.y : particles.startSize.y) : sizeX;
    const Vector3f& pivotFactor = k.settings.pivot;
    const BuildCorners build;
    // The same buffer under two types: the custom branch moves vertices on, the standard branch
    // moves this pointer.
    auto* standard = reinterpret_cast<ParticleStandardVertex*>(vertices);
    for (size_t i = 0; i < padded; ++i)
    {
        QuadParticle q;
        q.index = inputs.temp.sortOrder != nullptr ? inputs.temp.sortOrder[i].index : i;
        const size_t p = q.index;
        const Vector3f position(particles.position.x[p], particles.position.y[p], particles.position.z[p]);
        q.centre = m.systemToWorld.MultiplyPoint3(position);
        // Computed from the particle's own position, not the world centre, so depthRow has to
        // include the system's transform.
        const float depth = m.depthRow[0] * position.x + m.depthRow[1] * position.y + m.depthRow[2] * position.z + m.depthRow[3];
        // Each limit is a fixed part plus a part that grows with depth. With 0 and 0.01, a
        // particle at depth 50 is at least 0.5 in size.
        const float minimum = m.orthographicSizeLimits[0] + m.perspectiveSizeLimits[0] * depth;
        const float maximum = m.orthographicSizeLimits[1] + m.perspectiveSizeLimits[1] * depth;
        const float sx = sizeX[p];
        const float sy = sizeY[p];
        q.sizeY = sy;
        q.pivot = Vector3f(pivotFactor.x * sx, pivotFactor.y * sy, pivotFactor.z * sx);
        // The tiny floor keeps the division for the factor defined when both sizes are zero.
        const float largest = std::max({sx, sy, 1e-6f});
        // A negative minimum yields 0, which collapses the quad, while a negative maximum merely
        // lifts the upper limit.
        float half = minimum >= 0.0f ? std::max(largest, minimum) * 0.5f : 0.0f;
        if (maximum >= 0.0f)
            half = std::min(half, maximum * 0.5f);
        // One factor for both sides keeps the proportions. Sizes 2 and 1 under a maximum of 1 give
        // half = 0.5 and a factor of 0.25, so the half sizes are 0.5 and 0.25; without a limit the
        // factor is 0.5. Expired particles get 0 but keep their four vertices.
        const float factor = particles.agePercent[p] >= 100.0f ? 0.0f : half / largest;
        const Vector2f ratio = SpriteSizeRatio(m, inputs.temp.frames, p);
        q.hx = sx * factor * ratio.x;
        q.hy = sy * factor * ratio.y;
        q.velocity = GetParticleRenderVelocity(particles, p);
        q.angles = k.rotation3D ? Vector3f(particles.rotation.x[p], particles.rotation.y[p], particles.rotation.z[p])
                                : Vector3f(0.0f, 0.0f, particles.rotation.z[p]);
        Corners corners;
        build(k, q, corners);
        const ColorRGBA32& color = inputs.temp.colors[p];
        CornerUVs uvs;
        ParticleCornerUVs(m, inputs.temp.frames, particles.randomSeed.data(), p, uvs);
        if constexpr (Custom)
        {
            // Shader streams receive the velocity in world space, while the corner builders worked
            // from the untransformed one.
            FillParticleBlock(block, slots, streams, particles, p, q.centre, m.systemToWorld.MultiplyVector3(q.velocity));
            vertices = EmitCustomVertices(vertices, corners, color, m, uvs, slots, block);
        }
        else
        {
            EmitStandardVertices(standard, corners, color, m, uvs);
            standard += 4;
        }
    }
}

// Four-wide helpers -----------------------------------------------------------------------------

Float4 Select(Int4 mask, Float4 whenSet, Float4 otherwise)
{
    // On vector types the conditional operator chooses lane by lane, so both values have been
    // computed already.
    return mask ? whenSet : otherwise;
}

// If the comparison fails because a is NaN, b is returned.
Float4 Max4(Float4 a, Float4 b)
{
    return a > b ? a : b;
}

Float4 Min4(Float4 a, Float4 b)
{
    return a < b ? a : b;
}

// 1 / sqrt(x): the estimate refined once; 0 where x is 0.
Float4 ReciprocalSqrt4(Float4 x)
{
#if defined(__SSE__)
    Float4 y = reinterpret_cast<Float4>(_mm_rsqrt_ps(reinterpret_cast<__m128>(x)));
    // One Newton step on the hardware estimate, which is good to about 12 bits.
    y = y * (SplatFloat4(1.5f) - SplatFloat4(0.5f) * x * y * y);
#else
    Float4 y;
    for (int l = 0; l < 4; ++l)
        y[l] = 1.0f / std::sqrt(x[l]);
#endif
    // At x = 0 the estimate is infinite and the step makes it NaN; this replaces both, and callers
    // get a zero vector instead.
    return Select(x > SplatFloat4(0.0f), y, SplatFloat4(0.0f));
}

// sin(2 pi t) for t in [-0.25, 0.25] by its polynomial; turns is the angle in whole turns.
Float4 SineOfTurns4(Float4 turns)
{
    // The nearest whole number, by truncating a half added away from zero.
    const Float4 half = Select(turns < SplatFloat4(0.0f), SplatFloat4(-0.5f), SplatFloat4(0.5f));
    const Float4 nearest = __builtin_convertvector(__builtin_convertvector(turns + half, Int4), Float4);
    // Uses cos(2 pi x) = sin(2 pi (0.25 - |x|)), so the function returns the cosine of its
    // argument. For 0.7 turns the nearest whole is 1, the rest -0.3 and t = -0.05, giving about
    // -0.309, the cosine of 252 degrees.
    const Float4 t = SplatFloat4(0.25f) - AbsFloat4(turns - nearest);
    const Float4 t2 = t * t;
    // An odd polynomial evaluated from the inside out; its first coefficient is 2 pi.
    return t * (SplatFloat4(6.283185f) +
                t2 * (SplatFloat4(-41.34166f) + t2 * (SplatFloat4(81.60182f) + t2 * (SplatFloat4(-76.56862f) + t2 * SplatFloat4(39.657032f)))));
}

Float4 FastCos4(Float4 angle)
{
    // The factor is 1 / (2 pi), from radians to turns.
    return SineOfTurns4(angle * SplatFloat4(0.15915494f));
}

Float4 FastSin4(Float4 angle)
{
    // The sine is the cosine a quarter turn earlier.
    return SineOfTurns4(angle * SplatFloat4(0.15915494f) - SplatFloat4(0.25f));
}

// Four rows become the lanes' columns: out[l] = {a[l], b[l], c[l], d[l]}.
void Transpose4(Float4 a, Float4 b, Float4 c, Float4 d, Float4 (&out)[4])
{
#if defined(__SSE__)
    __m128 r0 = reinterpret_cast<__m128>(a), r1 = reinterpret_cast<__m128>(b);
    __m128 r2 = reinterpret_cast<__m128>(c), r3 = reinterpret_cast<__m128>(d);
    _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
    out[0] = reinterpret_cast<Float4>(r0);
    out[1] = reinterpret_cast<Float4>(r1);
    out[2] = reinterpret_cast<Float4>(r2);
    out[3] = reinterpret_cast<Float4>(r3);
#else
    for (int l = 0; l < 4; ++l)
        out[l] = Float4{a[l], b[l], c[l], d[l]};
#endif
}

// Three components for four particles: lane l of x, y and z together make the vector of particle
// l.
struct Vector4Lanes
{
    Float4 x, y, z;
};

Vector4Lanes Splat3(const Vector3f& v)
{
    return {SplatFloat4(v.x), SplatFloat4(v.y), SplatFloat4(v.z)};
}

// Computes a * wa + b * wb with separate weights in each lane.
Vector4Lanes Combine(const Vector3f& a, Float4 wa, const Vector3f& b, Float4 wb)
{
    return {SplatFloat4(a.x) * wa + SplatFloat4(b.x) * wb, SplatFloat4(a.y) * wa + SplatFloat4(b.y) * wb,
            SplatFloat4(a.z) * wa + SplatFloat4(b.z) * wb};
}

// Four particles' values of one array, by sort record or in storage order.
Float4 Gather4(const float* values, const uint32_t (&indices)[4])
{
    return Float4{values[indices[0]], values[indices[1]], values[indices[2]], values[indices[3]]};
}

// View, world and local billboards rotated about their own axis, four particles at a time.
template<bool Custom>
void WriteBillboardQuads4(const QuadConstants& k, const ParticleWriterInputs& inputs, uint8_t* vertices)
{
    // Repeats the sizes, limits and corner order of WriteQuadLoop in lanes, so a change to those
    // rules has to be made in both places.
    const ParticleRenderMatrices& m = k.m;
    const ParticleArrays& particles = k.particles;
    const ParticleVertexStreamState& streams = k.settings.streams;
    const size_t padded = (particles.GetCount() + 3) & ~size_t(3);
    const StreamSlots slots(streams);
    float block[kMaxParticleVertexStreams * 4] = {};
    const bool sized = particles.hasSize;
    const float* sizeX = (sized ? particles.size.x : particles.startSize.x).data();
    const float* sizeY = (particles.has3DSize ? (sized ? particles.size.y : particles.startSize.y)
                                              : (sized ? particles.size.x : particles.startSize.x)).data();
    const Vector3f& pivotFactor = k.settings.pivot;
    const Matrix4x4f& s = m.systemToWorld;
    // World simulation: the particles are already in the world.
    const bool worldSpace = std::memcmp(&s, &Matrix4x4f::identity, sizeof(Matrix4x4f)) == 0;
    auto* standard = reinterpret_cast<ParticleStandardVertex*>(vertices);
    const ParticleSortEntry* order = inputs.temp.sortOrder;
    // Without sheet frames every quad shows the whole texture at its own size.
    const bool sheetFrames = AnimatesFrames(m, inputs.temp.frames);
    const bool spriteRatios = sheetFrames && m.spriteFrames != nullptr;
    CornerUVs wholeTexture;
    // Null frames make the function return right after setting the whole texture, so the null
    // seeds are never read.
    ParticleCornerUVs(m, nullptr, nullptr, 0, wholeTexture);
    const bool pivoted = pivotFactor.x != 0.0f || pivotFactor.y != 0.0f || pivotFactor.z != 0.0f;
    for (size_t i = 0; i < padded; i += 4)
    {
        uint32_t idx[4];
        // Filled in storage order too, because colours, seeds and sprite ratios are looked up one
        // lane at a time below.
        for (int l = 0; l < 4; ++l)
            idx[l] = order != nullptr ? order[i + size_t(l)].index : uint32_t(i) + uint32_t(l);
        // Sorted particles are scattered and must be gathered; otherwise four neighbours are
        // loaded at once.
        auto load = [&](const float* values) { return order != nullptr ? Gather4(values, idx) : LoadFloat4(values + i); };
        const Float4 px = load(particles.position.x.data());
        const Float4 py = load(particles.position.y.data());
        const Float4 pz = load(particles.position.z.data());
        Vector4Lanes centre{px, py, pz};
        if (!worldSpace)
        {
            centre.x = SplatFloat4(s.Get(0, 0)) * px + SplatFloat4(s.Get(0, 1)) * py + SplatFloat4(s.Get(0, 2)) * pz + SplatFloat4(s.Get(0, 3));
            centre.y = SplatFloat4(s.Get(1, 0)) * px + SplatFloat4(s.Get(1, 1)) * py + SplatFloat4(s.Get(1, 2)) * pz + SplatFloat4(s.Get(1, 3));
            centre.z = SplatFloat4(s.Get(2, 0)) * px + SplatFloat4(s.Get(2, 1)) * py + SplatFloat4(s.Get(2, 2)) * pz + SplatFloat4(s.Get(2, 3));
        }
        // Uses the positions before the system's transform, as the scalar loop does.
        const Float4 depth = SplatFloat4(m.depthRow[0]) * px + SplatFloat4(m.depthRow[1]) * py + SplatFloat4(m.depthRow[2]) * pz +
                             SplatFloat4(m.depthRow[3]);
        const Float4 minimum = SplatFloat4(m.orthographicSizeLimits[0]) + SplatFloat4(m.perspectiveSizeLimits[0]) * depth;
        const Float4 maximum = SplatFloat4(m.orthographicSizeLimits[1]) + SplatFloat4(m.perspectiveSizeLimits[1]) * depth;
        const Float4 sx = load(sizeX);
        const Float4 sy = load(sizeY);
        const Float4 largest = Max4(Max4(sx, sy), SplatFloat4(1e-6f));
        const Float4 zero = SplatFloat4(0.0f);
        Float4 half = Select(minimum >= zero, Max4(largest, minimum) * SplatFloat4(0.5f), zero);
        half = Select(maximum >= zero, Min4(half, maximum * SplatFloat4(0.5f)), half);
        // Unclamped quads keep half their size (the quotient is then exactly 0.5).
        const Float4 unclamped = largest * SplatFloat4(0.5f);
        const Float4 shrink = AllLanes(half == unclamped) ? SplatFloat4(0.5f) : half / largest;
        // Expired lanes get 0 without a branch, so the group always fills its sixteen vertices.
        const Float4 factor = Select(load(particles.agePercent.data()) >= SplatFloat4(100.0f), zero, shrink);
        Float4 hx = sx * factor;
        Float4 hy = sy * factor;
        if (spriteRatios)
        {
            alignas(16) float ratioX[4], ratioY[4];
            for (int l = 0; l < 4; ++l)
            {
                // The ratios come from a table indexed by each particle's frame, so they are
                // fetched singly and loaded back as lanes.
                const Vector2f ratio = SpriteSizeRatio(m, inputs.temp.frames, idx[l]);
                ratioX[l] = ratio.x;
                ratioY[l] = ratio.y;
            }
            hx = hx * LoadFloat4(ratioX);
            hy = hy * LoadFloat4(ratioY);
        }
        const Float4 angle = load(particles.rotation.z.data());
        // Unrotated groups skip the sines: X = A (cos, -sin, 0), Y = A (sin, cos, 0), Z = A (0, 0, 1).
        const bool rotated = AnyBelowZero(angle) || AnyBelowZero(-angle);
        Vector4Lanes x = Splat3(k.ax), y = Splat3(k.ay);
        if (rotated)
        {
            const Float4 c = FastCos4(angle), sn = FastSin4(angle);
            // The same signs as in RotatedAxes, so both paths turn a particle the same way.
            x = Combine(k.ax, c, k.ay, -sn);
            y = Combine(k.ax, sn, k.ay, c);
        }
        // The corners' offsets from the centre: the pivot's shift, then the half axes added or taken off.
        Vector4Lanes shift{zero, zero, zero};
        if (pivoted)
        {
            // Taken from the sizes before the clamp, with z scaled by the width, to match
            // QuadParticle's pivot.
            const Float4 pivotX = SplatFloat4(pivotFactor.x) * sx;
            const Float4 pivotY = SplatFloat4(pivotFactor.y) * sy;
            const Float4 pivotZ = SplatFloat4(pivotFactor.z) * sx;
            shift = {x.x * pivotX + y.x * pivotY + SplatFloat4(k.az.x) * pivotZ,
                     x.y * pivotX + y.y * pivotY + SplatFloat4(k.az.y) * pivotZ,
                     x.z * pivotX + y.z * pivotY + SplatFloat4(k.az.z) * pivotZ};
        }
        const Vector4Lanes dx{x.x * hx, x.y * hx, x.z * hx}, dy{y.x * hy, y.y * hy, y.z * hy};
        // The corner order of FrameCorners: left top, right top, right bottom, left bottom.
        const Vector4Lanes o[4] = {
            {shift.x - dx.x + dy.x, shift.y - dx.y + dy.y, shift.z - dx.z + dy.z},
            {shift.x + dx.x + dy.x, shift.y + dx.y + dy.y, shift.z + dx.z + dy.z},
            {shift.x + dx.x - dy.x, shift.y + dx.y - dy.y, shift.z + dx.z - dy.z},
            {shift.x - dx.x - dy.x, shift.y - dx.y - dy.y, shift.z - dx.z - dy.z}};
        // The corner normals: the bend vector, plus at a non-zero weight the weighted
        // unit offset of corner 0 or 1 (added at corners 0 and 1, taken off at 2 and 3).
        const Vector3f& bend = m.bendVector;
        Vector4Lanes normals[4];
        for (Vector4Lanes& n : normals)
            n = Splat3(bend);
        if (m.normalWeight != 0.0f)
        {
            const Float4 weight = SplatFloat4(m.normalWeight);
            for (int c = 0; c < 2; ++c)
            {
                // The weight over the offset's length; 0 for a collapsed quad, whose normals then
                // stay at the bend vector.
                const Float4 w = weight * ReciprocalSqrt4(o[c].x * o[c].x + o[c].y * o[c].y + o[c].z * o[c].z);
                const Vector4Lanes e{o[c].x * w, o[c].y * w, o[c].z * w};
                normals[c] = {normals[c].x + e.x, normals[c].y + e.y, normals[c].z + e.z};
                normals[c + 2] = {normals[c + 2].x - e.x, normals[c + 2].y - e.y, normals[c + 2].z - e.z};
            }
        }
        // Left unset without sheet frames, so it may be read only where sheetFrames is true.
        CornerUVs sheetUVs[4];
        if (sheetFrames)
            for (int l = 0; l < 4; ++l)
                ParticleCornerUVs(m, inputs.temp.frames, particles.randomSeed.data(), idx[l], sheetUVs[l]);
        auto uvsOf = [&](int l) -> const CornerUVs& { return sheetFrames ? sheetUVs[l] : wholeTexture; };
        if constexpr (Custom)
        {
            // Indexed by corner, component and lane: the lanes are stored once and picked apart
            // per particle below, since custom vertices vary in size.
            alignas(16) float corner[4][3][4];
            for (int c = 0; c < 4; ++c)
            {
                const Float4 components[3] = {centre.x + o[c].x, centre.y + o[c].y, centre.z + o[c].z};
                std::memcpy(corner[c], components, sizeof(components));
            }
            for (int l = 0; l < 4; ++l)
            {
                Corners corners;
                for (int c = 0; c < 4; ++c)
                    corners.position[c] = Vector3f(corner[c][0][l], corner[c][1][l], corner[c][2][l]);
                const Vector3f centreL(centre.x[l], centre.y[l], centre.z[l]);
                // Taken back from the finished corners, because EmitCustomVertices derives the
                // normals from these offsets.
                corners.offset0 = corners.position[0] - centreL;
                corners.offset1 = corners.position[1] - centreL;
                const size_t p = idx[l];
                FillParticleBlock(block, slots, streams, particles, p, centreL,
                                  s.MultiplyVector3(GetParticleRenderVelocity(particles, p)));
                vertices = EmitCustomVertices(vertices, corners, inputs.temp.colors[p], m, uvsOf(l), slots, block);
            }
        }
        else
        {
            // Each corner's lanes transposed into the four particles' vertices:
            // (position, normal x) and (normal y, z, colour, u) as two vectors, then v.
            uint32_t colorBits[4];
            for (int l = 0; l < 4; ++l)
                std::memcpy(&colorBits[l], &inputs.temp.colors[idx[l]], sizeof(uint32_t));
            Float4 colors;
            std::memcpy(&colors, colorBits, sizeof(colors));
            for (int c = 0; c < 4; ++c)
            {
                const Vector4Lanes& n = normals[c];
                Float4 u, v;
                if (sheetFrames)
                {
                    u = Float4{sheetUVs[0].uv[0][c][0], sheetUVs[1].uv[0][c][0], sheetUVs[2].uv[0][c][0], sheetUVs[3].uv[0][c][0]};
                    v = Float4{sheetUVs[0].uv[0][c][1], sheetUVs[1].uv[0][c][1], sheetUVs[2].uv[0][c][1], sheetUVs[3].uv[0][c][1]};
                }
                else
                {
                    u = SplatFloat4(wholeTexture.uv[0][c][0]);
                    v = SplatFloat4(wholeTexture.uv[0][c][1]);
                }
                Float4 head[4], middle[4];
                // After this, head[l] holds the position and normal x of particle l for corner c.
                Transpose4(centre.x + o[c].x, centre.y + o[c].y, centre.z + o[c].z, n.x, head);
                Transpose4(n.y, n.z, colors, u, middle);
                // Unrolled, so the transposed vectors stay in registers.
                auto store = [&](int l) {
                    // Each quad's vertices are adjacent, so lane l starts 4 * l vertices on and c
                    // selects the corner.
                    auto* out = reinterpret_cast<uint8_t*>(standard + 4 * l + c);
                    std::memcpy(out, &head[l], 16);
                    std::memcpy(out + 16, &middle[l], 16);
                    const float vl = v[l];
                    // The last float ends the vertex at byte 36: 12 for the position, 12 for the
                    // normal, 4 for the colour and 8 for the texture coordinates.
                    // ParticleStandardVertex must keep this order without gaps.
                    std::memcpy(out + 32, &vl, 4);
                };
                store(0);
                store(1);
                store(2);
                store(3);
            }
            // Four particles of four vertices each.
            standard += 16;
        }
    }
}

template<typename BuildCorners>
void WriteQuadsWith(const QuadConstants& k, const ParticleWriterInputs& inputs, uint8_t* vertices)
{
    // Turns the run-time setting into a template argument, so the loop does not test it for each
    // particle.
    if (k.settings.streams.useCustomVertexStreams)
        WriteQuadLoop<BuildCorners, true>(k, inputs, vertices);
    else
        WriteQuadLoop<BuildCorners, false>(k, inputs, vertices);
}
} // namespace

float ParticleStreamRandom(uint32_t seed)
{
    return ParticleRandomFraction(seed, 0);
}

// Prepares the shared frame, then chooses one writer for the whole system. Stretched, horizontal
// and vertical billboards return before the alignment is looked at for a writer.
void WriteParticleQuads(const ParticleWriterInputs& inputs, uint8_t* vertices)
{
    const ParticleRenderMatrices& m = inputs.matrices;
    const ParticleRendererSettings& settings = inputs.settings;
    // Stays the identity for the other alignments; facing and velocity quads build their own
    // frames and do not use it.
    Matrix4x4f alignment = Matrix4x4f::identity;
    if (settings.renderAlignment == kParticleAlignView)
        alignment = m.cameraToWorld;
    else if (settings.renderAlignment == kParticleAlignLocal)
        alignment = m.alignment;
    const Vector3f scale = m.systemScale;
    // Initialised by position, so the values must follow the order of the members.
    const QuadConstants k{m,
                          settings,
                          inputs.particles,
                          inputs.particles.has3DRotation,
                          scale,
                          m.cameraToWorld.GetPosition(),
                          m.cameraToWorld.GetAxisY(),
                          ScaledColumns(alignment, Vector3f(1, 0, 0), scale),
                          ScaledColumns(alignment, Vector3f(0, 1, 0), scale),
                          ScaledColumns(alignment, Vector3f(0, 0, 1), scale)};
    switch (settings.renderMode)
    {
    case kParticleRenderModeStretch:
        WriteQuadsWith<StretchedCorners>(k, inputs, vertices);
        return;
    case kParticleRenderModeHorizontalBillboard:
    case kParticleRenderModeVerticalBillboard:
        WriteQuadsWith<PreparedAxesCorners>(k, inputs, vertices);
        return;
    default:
        break;
    }
    // The order of the tests matters: facing and velocity alignment come first because their
    // builders handle 3D rotation themselves through RotatedFrame. The four-wide writer comes
    // last, as it turns quads by the z angle only.
    if (settings.renderAlignment == kParticleAlignFacing)
        WriteQuadsWith<FacingCorners>(k, inputs, vertices);
    else if (settings.renderAlignment == kParticleAlignVelocity)
        WriteQuadsWith<VelocityAlignedCorners>(k, inputs, vertices);
    else if (k.rotation3D)
        WriteQuadsWith<BillboardCorners>(k, inputs, vertices);
    else if (settings.streams.useCustomVertexStreams)
        WriteBillboardQuads4<true>(k, inputs, vertices);
    else
        WriteBillboardQuads4<false>(k, inputs, vertices);
}
