/*
 * Turns live particles into camera-facing trail strips, written as raw vertex bytes into a buffer
 * the caller has reserved. The caller asks for a vertex count first and hands the same number to
 * the write, which fills exactly that many vertices and pads with zeros whatever the strips leave
 * over. Ribbon mode sorts the particles by age and threads strips through them; the other mode
 * builds one strip per particle from its recorded positions. Both collect points in strip space
 * plus a style for each point, then share one strip routine that applies the width, colour and
 * texture rules and converts to world space on output.
 */
#include "Runtime/Particles/ParticleTrailGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Particles/ParticleArrays.h"
#include "Runtime/Particles/Modules/TrailModule.h"
#include "Runtime/Particles/ParticleRandom.h"

namespace
{
constexpr uint32_t kWidthRandomSeed = uint32_t(-19123109);
constexpr uint32_t kColorRandomSeed = 1827843104u;
constexpr uint32_t kLifetimeColorRandomSeed = 1494990940u;

struct TrailPointStyle
{
    float width;
    float randomWidth;
    float randomColor;
    ColorRGBA32 color;
};

// Adding 1 to y lets 255 act as exactly one without a division: 200 by 255 gives 200, 200 by 127
// gives 100, and y = 0 gives 0. The rounding makes the order of the arguments matter slightly,
// since 2 by 100 gives 0 but 100 by 2 gives 1.
ColorRGBA32 Multiply(const ColorRGBA32& a, const ColorRGBA32& b)
{
    auto channel = [](uint8_t x, uint8_t y) { return uint8_t((uint32_t(x) * (uint32_t(y) + 1)) >> 8); };
    return ColorRGBA32(channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b), channel(a.a, b.a));
}

// The gradient is evaluated four values at a time, so one sample fills all four lanes and the
// first is read back.
ColorRGBA32 EvaluateGradient(const MinMaxGradient& gradient, float t, float random)
{
    const float ts[4] = {t, t, t, t};
    const float rs[4] = {random, random, random, random};
    ColorRGBA32 out[4];
    gradient.Evaluate4(ts, rs, out);
    return out[0];
}

// Works out what stays constant along a trail for one particle. The two random fractions are only
// stored here, because the curves that use them also need the position along the strip, known in
// WriteStrip.
void TrailPreparePoint(TrailPointStyle& style, const ParticleArrays& particles, size_t p, const TrailGeometryJobData& job,
                       float widthScale)
{
    const ParticleTrailSettings& settings = *job.settings;
    float width = 1.0f;
    if (settings.sizeAffectsWidth)
    {
        const bool sized = particles.hasSize;
        const float sx = sized ? particles.size.x[p] : particles.startSize.x[p];
        if (particles.has3DSize)
        {
            const float sy = sized ? particles.size.y[p] : particles.startSize.y[p];
            const float sz = sized ? particles.size.z[p] : particles.startSize.z[p];
            // The geometric mean reduces a 3D size to one width: sizes 1, 2, 4 give 2 in mesh
            // mode, while sizes 4 and 9 give 6 otherwise, where z plays no part.
            width = job.meshMode ? std::cbrt(sx * sy * sz) : std::sqrt(sx * sy);
        }
        else
            width = sx;
    }
    style.width = width * widthScale;
    // Each fraction comes from the particle's own seed and a separate constant, so width and the
    // two colours vary independently of one another.
    const uint32_t seed = particles.randomSeed[p];
    style.randomWidth = ParticleRandomFraction(seed, kWidthRandomSeed);
    style.randomColor = ParticleRandomFraction(seed, kColorRandomSeed);
    const ColorRGBA32 base = settings.inheritParticleColor ? particles.color[p] : ColorRGBA32(255, 255, 255, 255);
    const float inverseLifetime = particles.invStartLifetime[p];
    // agePercent is the share of the start lifetime lived.
    const float age = inverseLifetime > 0.0f ? std::clamp(particles.agePercent[p] * 0.01f, 0.0f, 1.0f) : 0.0f;
    style.color = Multiply(base, EvaluateGradient(settings.colorOverLifetime, age, ParticleRandomFraction(seed, kLifetimeColorRandomSeed)));
}

// Appends vertices at out and moves it on. An unlit vertex takes 24 bytes (position, colour, uv)
// and a lit one 52, with the normal after the position and the tangent last. The stride constants
// used by Zeros must match these sums, and toWorld is a reference, so the matrix must outlive the
// writer.
struct StripWriter
{
    uint8_t* out;
    bool lit;
    const Matrix4x4f& toWorld;

    void Vertex(const Vector3f& stripPosition, const Vector2f& side, const ColorRGBA32& color, float u, float v)
    {
        const Vector3f position = toWorld.MultiplyPoint3(stripPosition);
        std::memcpy(out, &position, 12);
        out += 12;
        if (lit)
        {
            const Vector3f normal = toWorld.GetAxisZ();
            std::memcpy(out, &normal, 12);
            out += 12;
        }
        std::memcpy(out, &color, 4);
        const float uv[2] = {u, v};
        std::memcpy(out + 4, uv, 8);
        out += 12;
        if (lit)
        {
            // The strip direction across: the first column times its y minus the second times its x.
            const Vector3f t = toWorld.GetAxisX() * side.y - toWorld.GetAxisY() * side.x;
            // For a strip running along +x the side is (0, 1), so t is the matrix's x axis: the
            // tangent points the way the points advance.
            const float tangent[4] = {t.x, t.y, t.z, 1.0f};
            std::memcpy(out, tangent, 16);
            out += 16;
        }
    }
    void Zeros(size_t vertices)
    {
        const size_t bytes = vertices * (lit ? kLitTrailVertexStride : kTrailVertexStride);
        std::memset(out, 0, bytes);
        out += bytes;
    }
};

// Unit perpendicular in the xy plane, to the left of travel: from (0, 0) to (3, 4) it is (-0.8,
// 0.6). Points that coincide in xy give a zero side, avoiding a division by zero.
Vector2f SideOf(const Vector3f& from, const Vector3f& to)
{
    const float dx = to.x - from.x, dy = to.y - from.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    return length > 1e-6f ? Vector2f(-dy / length, dx / length) : Vector2f(0.0f, 0.0f);
}

// One strip of f >= 2 points (strip-space positions, oldest first): 2f + 2 vertices.
void WriteStrip(StripWriter& writer, const ParticleTrailSettings& settings, const Vector3f* points,
                const TrailPointStyle* styles, size_t f)
{
    // Running length in all three dimensions, although the sides use only xy. Points at lengths 0,
    // 2 and 5 get t = 0, 0.4, 1 in the distance-based modes and 0, 0.5, 1 in the others.
    dynamic_array<float> distance(kMemTempJobAlloc);
    distance.resize_uninitialized(f);
    distance[0] = 0.0f;
    for (size_t i = 1; i < f; ++i)
        distance[i] = distance[i - 1] + Magnitude(points[i] - points[i - 1]);
    const float total = distance[f - 1];
    const bool byDistance = settings.textureMode == kParticleTrailTextureStretch || settings.textureMode == kParticleTrailTextureTile;
    for (size_t i = 0; i < f; ++i)
    {
        // Needs f >= 2, or this divides zero by zero.
        const float ordinal = float(i) / float(f - 1);
        float t = byDistance ? (total > 0.0f ? distance[i] / total : 0.0f) : ordinal;
        t = std::clamp(t, 0.0f, 1.0f);
        // t drives the width and colour curves in every mode, while u goes only to the texture.
        // For lengths 0, 2, 5, tiling gives u = 0, 2, 5 and repeating per segment gives 0, 1, 2.
        float u = t;
        if (settings.textureMode == kParticleTrailTextureTile)
            u = distance[i];
        else if (settings.textureMode == kParticleTrailTextureRepeatPerSegment)
            u = float(i);
        const TrailPointStyle& style = styles[i];
        const float width = style.width * settings.widthOverTrail.Evaluate(t, style.randomWidth);
        const ColorRGBA32 color = Multiply(style.color, EvaluateGradient(settings.colorOverTrail, t, style.randomColor));
        // The side at the ends, the join (the two sides' mean, lengthened to keep the width) inside.
        Vector2f side;
        if (i == 0)
            side = SideOf(points[0], points[1]);
        else if (i == f - 1)
            side = SideOf(points[f - 2], points[f - 1]);
        else
        {
            // At a right-angle turn with sides (0, 1) and (-1, 0), the mean is (-0.5, 0.5) and its
            // squared length 0.5, giving (-1, 1), about 1.41 long. Near a full reversal the mean
            // shrinks towards zero and the corner would shoot far out, so below a length of 0.1
            // the incoming side is used; the stretch thus stays under 10.
            const Vector2f a = SideOf(points[i - 1], points[i]);
            const Vector2f b = SideOf(points[i], points[i + 1]);
            Vector2f mean((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
            const float squared = mean.x * mean.x + mean.y * mean.y;
            side = squared > 0.01f ? Vector2f(mean.x / squared, mean.y / squared) : a;
        }
        const float half = width * 0.5f;
        const Vector3f up(points[i].x + side.x * half, points[i].y + side.y * half, points[i].z);
        const Vector3f down(points[i].x - side.x * half, points[i].y - side.y * half, points[i].z);
        // Doubling the first and last vertex yields zero-area triangles between neighbouring
        // strips, so they can share one triangle strip. Three points give 8 vertices, and the even
        // count keeps the winding the same for the next strip.
        if (i == 0)
            writer.Vertex(up, side, color, u, 1.0f);
        writer.Vertex(up, side, color, u, 1.0f);
        writer.Vertex(down, side, color, u, 0.0f);
        if (i == f - 1)
            writer.Vertex(down, side, color, u, 0.0f);
    }
}
} // namespace

// A strip of f points costs 2f + 2 vertices, so 10 particles in 3 ribbons need 26. Splitting by
// group can at worst leave every particle alone at 4 vertices each, which the doubled count
// covers. A ribbonCount below 1 counts as one ribbon.
uint32_t GetRibbonTrailVertexCount(const ParticleTrailSettings& settings, size_t count)
{
    const size_t ribbons = std::min(count, size_t(std::max(settings.ribbonCount, 1)));
    const uint32_t vertices = uint32_t(2 * (count + ribbons));
    return settings.splitSubEmitterRibbons ? 2 * vertices : vertices;
}

void WriteRibbonTrails(const TrailGeometryJobData& job, uint8_t* out, uint32_t vertexCount)
{
    const ParticleTrailSettings& settings = *job.settings;
    const ParticleArrays& particles = *job.particles;
    const size_t count = particles.GetCount();
    StripWriter writer{out, settings.generateLightingData, job.viewToWorld};
    const bool grouped = settings.splitSubEmitterRibbons && particles.hasRibbonGroup;

    // Oldest first: the age in seconds in the low word, the ribbon group above it.
    dynamic_array<uint64_t> keys(kMemTempJobAlloc);
    dynamic_array<uint32_t> order(kMemTempJobAlloc);
    keys.resize_uninitialized(count);
    order.resize_uninitialized(count);
    for (size_t i = 0; i < count; ++i)
    {
        const float age = particles.agePercent[i] / particles.invStartLifetime[i];
        // The bits of non-negative floats sort in the same order as their values, so one integer
        // comparison handles both group and age.
        uint32_t bits;
        std::memcpy(&bits, &age, 4);
        keys[i] = (uint64_t(grouped ? particles.ribbonGroup[i] : 0u) << 32) | bits;
        order[i] = uint32_t(i);
    }
    // Descending order puts older particles first within a group and keeps groups contiguous.
    // Stability leaves particles of equal age in index order.
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return keys[a] > keys[b]; });

    // Cube root of the scale's volume: (2, 1, 4) widens by 2. The absolute value keeps a mirrored
    // system's width positive.
    const float widthScale = std::cbrt(std::fabs(job.systemScale.x * job.systemScale.y * job.systemScale.z));
    const size_t ribbons = size_t(std::max(settings.ribbonCount, 1));
    dynamic_array<Vector3f> points(kMemTempJobAlloc);
    dynamic_array<TrailPointStyle> styles(kMemTempJobAlloc);
    uint32_t written = 0;
    auto flush = [&] {
        const size_t f = points.size();
        // Never past the reserved vertices.
        if (written + 2 * f + 2 > vertexCount)
        {
            points.clear();
            styles.clear();
            return;
        }
        // A lone point has no direction to draw along, so its 4 vertices are zeros and still count
        // as written.
        if (f >= 2)
            WriteStrip(writer, settings, points.data(), styles.data(), f);
        else
            writer.Zeros(2 * f + 2);
        written += uint32_t(2 * f + 2);
        points.clear();
        styles.clear();
    };
    for (size_t ribbon = 0; ribbon < std::min(ribbons, count); ++ribbon)
    {
        // Particles are dealt out in turn: 7 particles in 3 ribbons give sorted places 0, 3, 6,
        // then 1, 4, then 2, 5.
        for (size_t k = ribbon; k < count; k += ribbons)
        {
            const uint32_t p = order[k];
            // Points held here always come from an earlier step of this ribbon, so k - ribbons is
            // a valid index; the empty check must come first.
            if (grouped && !points.empty() && particles.ribbonGroup[order[k - ribbons]] != particles.ribbonGroup[p])
                flush();
            const Vector3f position = particles.position.Get(p);
            points.push_back(job.trailMatrix.MultiplyPoint3(position));
            TrailPointStyle style;
            TrailPreparePoint(style, particles, p, job, widthScale);
            styles.push_back(style);
        }
        flush();
    }
    // The count was reserved for the largest case.
    if (written < vertexCount)
        writer.Zeros(vertexCount - written);
}

// Field-by-field copy, so a trail option added to both types has to be copied here as well to take
// effect.
ParticleTrailSettings MakeTrailSettings(const TrailModule& module)
{
    ParticleTrailSettings settings;
    settings.mode = module.mode;
    settings.ribbonCount = module.ribbonCount;
    settings.worldSpace = module.worldSpace;
    settings.sizeAffectsWidth = module.sizeAffectsWidth;
    settings.inheritParticleColor = module.inheritParticleColor;
    settings.generateLightingData = module.generateLightingData;
    settings.splitSubEmitterRibbons = module.splitSubEmitterRibbons;
    settings.textureMode = module.textureMode;
    settings.widthOverTrail = module.widthOverTrail;
    settings.colorOverTrail = module.colorOverTrail;
    settings.colorOverLifetime = module.colorOverLifetime;
    return settings;
}

uint32_t GetTrailVertexCount(const ParticleTrailSettings& settings, const ParticleArrays& particles)
{
    if (settings.mode == kParticleTrailModeRibbon)
        return GetRibbonTrailVertexCount(settings, particles.GetCount());
    return particles.ComputeTrailVertexCount();
}

// Branches on the same mode as GetTrailVertexCount, so count and write must be given the same
// settings. The buffer needs vertexCount times the stride that generateLightingData selects.
void WriteTrails(const TrailGeometryJobData& job, uint8_t* out, uint32_t vertexCount)
{
    if (job.settings->mode == kParticleTrailModeRibbon)
        WriteRibbonTrails(job, out, vertexCount);
    else
        WriteParticleTrails(job, out, vertexCount);
}

void WriteParticleTrails(const TrailGeometryJobData& job, uint8_t* out, uint32_t vertexCount)
{
    const ParticleTrailSettings& settings = *job.settings;
    const ParticleArrays& particles = *job.particles;
    StripWriter writer{out, settings.generateLightingData, job.viewToWorld};
    if (!particles.hasTrailHistory)
    {
        writer.Zeros(vertexCount);
        return;
    }
    const float widthScale = std::cbrt(std::fabs(job.systemScale.x * job.systemScale.y * job.systemScale.z));
    dynamic_array<Vector3f> points(kMemTempJobAlloc);
    dynamic_array<TrailPointStyle> styles(kMemTempJobAlloc);
    uint32_t written = 0;
    for (size_t i = 0; i < particles.GetCount(); ++i)
    {
        const uint32_t recorded = particles.trailCount[i];
        if (recorded == 0)
            continue;
        // The particle's current position joins the recorded ones as the head, so even a single
        // record makes a drawable strip of two points.
        const uint32_t f = recorded + 1;
        if (written + 2 * f + 2 > vertexCount)
            break;
        points.clear();
        const float* newest = particles.TrailPoint(i, particles.trailNewest[i]);
        Vector3f head = particles.position.Get(i);
        // The history is already in world space here, so the head is brought there too. Past 100
        // percent of its lifetime the head is pinned to the newest record, and the trail stops
        // following the particle.
        if (job.worldTrailsOfLocalSystem)
            head = particles.agePercent[i] > 100.0f ? Vector3f(newest[0], newest[1], newest[2])
                                                    : job.systemToWorld.MultiplyPoint3(head);
        points.push_back(job.trailMatrix.MultiplyPoint3(head));
        for (uint32_t k = 0; k < recorded; ++k)
        {
            // Walks the ring from newest to oldest, so t = 0 falls at the particle. Adding the
            // ring size first keeps the unsigned subtraction from wrapping: size 8, newest 1, k =
            // 3 gives slot 6.
            const uint32_t slot = (particles.trailNewest[i] + particles.trailRingSize - k) % particles.trailRingSize;
            const float* point = particles.TrailPoint(i, slot);
            points.push_back(job.trailMatrix.MultiplyPoint3(Vector3f(point[0], point[1], point[2])));
        }
        TrailPointStyle style;
        TrailPreparePoint(style, particles, i, job, widthScale);
        styles.clear();
        // All points share the particle's present style; variation along the trail comes from the
        // curves in WriteStrip.
        styles.resize_fill(f, style);
        WriteStrip(writer, settings, points.data(), styles.data(), f);
        written += 2 * f + 2;
    }
    if (written < vertexCount)
        writer.Zeros(vertexCount - written);
}
