#include "Runtime/Graphics/Mesh/LineRenderer/LineStrip.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Math/Simd/Float4.h"

namespace
{
constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 6.28318530717959f;
constexpr float kMinSquaredLength = 1e-6f;
constexpr float kMaxSlope = 100000.0f;

// Four-wide forms of the standard helpers, lane by lane as std::min, std::max
// and std::clamp decide (NaN included).
// (The SSE forms take their second operand when the first does not win,
// NaN included, which is the same choice.)
inline Float4 Min(Float4 a, Float4 b)
{
#if defined(__SSE__)
    return _mm_min_ps(b, a);
#else
    return b < a ? b : a;
#endif
}

inline Float4 Max(Float4 a, Float4 b)
{
#if defined(__SSE__)
    return _mm_max_ps(b, a);
#else
    return a < b ? b : a;
#endif
}

inline Float4 Clamp(Float4 value, float low, float high)
{
#if defined(__SSE__)
    return _mm_min_ps(SplatFloat4(high), _mm_max_ps(SplatFloat4(low), value));
#else
    const Float4 lowered = value < low ? SplatFloat4(low) : value;
    return high < value ? SplatFloat4(high) : lowered;
#endif
}

inline Float4 Sqrt(Float4 value)
{
#if defined(__SSE__)
    return _mm_sqrt_ps(value);
#else
    return Float4{std::sqrt(value[0]), std::sqrt(value[1]), std::sqrt(value[2]), std::sqrt(value[3])};
#endif
}

// Hardware estimates refined by two Newton steps.
inline Float4 Reciprocal(Float4 value)
{
#if defined(__SSE__)
    const Float4 estimate = _mm_rcp_ps(value);
    Float4 r = estimate * (2.0f - value * estimate);
    r = r * (2.0f - value * r);
    // Zero's reciprocal stays infinite (a Newton step would make it NaN).
    return AbsFloat4(estimate) == INFINITY ? estimate : r;
#else
    return 1.0f / value;
#endif
}

inline Float4 ReciprocalSqrt(Float4 value)
{
#if defined(__SSE__)
    Float4 r = _mm_rsqrt_ps(value);
    r = r * (1.5f - 0.5f * value * r * r);
    return r * (1.5f - 0.5f * value * r * r);
#else
    return 1.0f / Sqrt(value);
#endif
}

// atan2 through an odd polynomial in the smaller over the larger magnitude.
inline Float4 FastAtan2(Float4 y, Float4 x)
{
    const Float4 ax = AbsFloat4(x);
    const Float4 ay = AbsFloat4(y);
    const Float4 larger = Max(ax, ay);
    const Float4 z = larger > 0.0f ? Min(ax, ay) / larger : SplatFloat4(0.0f);
    const Float4 z2 = z * z;
    Float4 angle = z * (0.99999946f +
                        z2 * (-0.3332646f +
                              z2 * (0.19881524f +
                                    z2 * (-0.13487266f + z2 * (0.08387136f + z2 * (-0.037013143f + z2 * 0.007862508f))))));
    angle = ay > ax ? kPi * 0.5f - angle : angle;
    angle = x < 0.0f ? kPi - angle : angle;
    return y < 0.0f ? -angle : angle;
}

// A quarter wave of a number of turns: y = 0.25 - |r|, r the fraction after rounding to the nearest integer.
inline Float4 QuarterWave(Float4 turns)
{
    const Float4 half = turns < 0.0f ? SplatFloat4(-0.5f) : SplatFloat4(0.5f);
    const Float4 r = turns - __builtin_convertvector(__builtin_convertvector(turns + half, Int4), Float4);
    const Float4 y = 0.25f - AbsFloat4(r);
    const Float4 y2 = y * y;
    return y * (6.283185f + y2 * (-41.34166f + y2 * (81.60182f + y2 * (-76.56862f + y2 * 39.657032f))));
}

inline Float4 FastCos(Float4 angle)
{
    return QuarterWave(angle * (1.0f / kTwoPi));
}

inline Float4 FastSin(Float4 angle)
{
    return QuarterWave(angle * (1.0f / kTwoPi) - 0.25f);
}

// The same approximations for one value.
inline float Reciprocal(float value)
{
    return Reciprocal(SplatFloat4(value))[0];
}

inline float FastSin(float angle)
{
    return FastSin(SplatFloat4(angle))[0];
}

inline float FastCos(float angle)
{
    return FastCos(SplatFloat4(angle))[0];
}

// Four rows of four floats turned into four columns.
inline void Transpose(Float4& a, Float4& b, Float4& c, Float4& d)
{
    const Float4 abLow = __builtin_shufflevector(a, b, 0, 4, 1, 5);
    const Float4 cdLow = __builtin_shufflevector(c, d, 0, 4, 1, 5);
    const Float4 abHigh = __builtin_shufflevector(a, b, 2, 6, 3, 7);
    const Float4 cdHigh = __builtin_shufflevector(c, d, 2, 6, 3, 7);
    a = __builtin_shufflevector(abLow, cdLow, 0, 1, 4, 5);
    b = __builtin_shufflevector(abLow, cdLow, 2, 3, 6, 7);
    c = __builtin_shufflevector(abHigh, cdHigh, 0, 1, 4, 5);
    d = __builtin_shufflevector(abHigh, cdHigh, 2, 3, 6, 7);
}

// Groups of four entries of the work arrays; a group at the end of an array
// holds count < 4 real entries, and the rest repeat the last one.
inline Float4 LoadFloats(const float* values, int count)
{
    if (count == 4)
        return LoadFloat4(values);
    Float4 group;
    for (int lane = 0; lane < 4; ++lane)
        group[lane] = values[std::min(lane, count - 1)];
    return group;
}

inline void StoreFloats(float* values, Float4 group, int count)
{
    if (count == 4)
        std::memcpy(values, &group, sizeof(group));
    else
        for (int lane = 0; lane < count; ++lane)
            values[lane] = group[lane];
}

// Four 2D vectors of an interleaved array as their x and y.
inline void LoadPairs(const float (*pairs)[2], int count, Float4& x, Float4& y)
{
    // Pair by pair, as the smoothing pass stores them (a load spanning two
    // pending stores would wait for both to reach the cache).
    const float(&a)[2] = pairs[0];
    const float(&b)[2] = pairs[std::min(1, count - 1)];
    const float(&c)[2] = pairs[std::min(2, count - 1)];
    const float(&d)[2] = pairs[std::min(3, count - 1)];
    x = Float4{a[0], b[0], c[0], d[0]};
    y = Float4{a[1], b[1], c[1], d[1]};
}

inline void StorePairs(float (*pairs)[2], Float4 x, Float4 y, int count)
{
    const Float4 low = __builtin_shufflevector(x, y, 0, 4, 1, 5);
    const Float4 high = __builtin_shufflevector(x, y, 2, 6, 3, 7);
    if (count == 4)
    {
        std::memcpy(pairs, &low, sizeof(low));
        std::memcpy(pairs + 2, &high, sizeof(high));
        return;
    }
    for (int lane = 0; lane < count; ++lane)
    {
        pairs[lane][0] = x[lane];
        pairs[lane][1] = y[lane];
    }
}

struct Vec2
{
    float x, y;
};

Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
Vec2 operator*(float s, Vec2 a) { return {s * a.x, s * a.y}; }

// A turn by an angle, as its sine and cosine.
struct Rotation
{
    float sine;
    float cosine;

    Rotation(float s, float c) : sine(s), cosine(c) {}
    explicit Rotation(float angle) : sine(FastSin(angle)), cosine(FastCos(angle)) {}
    Vec2 Apply(Vec2 v) const { return {v.x * cosine - v.y * sine, v.x * sine + v.y * cosine}; }
};

Vec2 XY(const float (&point)[4]) { return {point[0], point[1]}; }
Vec2 Normal(const PolylineWork& work, int i) { return {work.normal[i][0], work.normal[i][1]}; }
Vec2 Miter(const PolylineWork& work, int join) { return {work.miter[join][0], work.miter[join][1]}; }

// Magnitude raised to at least 0.01, sign kept; zero becomes +0.01.
Float4 AwayFromZero(Float4 value)
{
    constexpr float kMinimum = 0.01f;
    return value < 0.0f ? Min(value, SplatFloat4(-kMinimum)) : Max(value, SplatFloat4(kMinimum));
}

// Two 2D vectors, in lanes 0 and 1 and in lanes 2 and 3, for the sequential
// smoothing of normals: each one's dot product in both of its lanes.
inline Float4 Dot2(Float4 a, Float4 b)
{
    const Float4 products = a * b;
    return products + __builtin_shufflevector(products, products, 1, 0, 3, 2);
}

// The work points in line space: the positions through to-line-space, and for
// a closed line the last position before and the first two after them.
void TransformPositions(PolylineWork& work, const Matrix4x4f& toLineSpace, const Vector3f* positions)
{
    const int d = work.pointCount;
    const int first = work.closed ? 1 : 0;
    const int count = work.closed ? d - 3 : d;
    const Float4 column0 = LoadFloat4(toLineSpace.GetPtr() + 0);
    const Float4 column1 = LoadFloat4(toLineSpace.GetPtr() + 4);
    const Float4 column2 = LoadFloat4(toLineSpace.GetPtr() + 8);
    const Float4 column3 = LoadFloat4(toLineSpace.GetPtr() + 12);
    for (int i = 0; i < count; ++i)
    {
        const Vector3f& p = positions[i];
        const Float4 point = column0 * p.x + column1 * p.y + column2 * p.z + column3;
        std::memcpy(work.points[first + i], &point, sizeof(point));
    }
    if (work.closed)
    {
        std::memcpy(work.points[0], work.points[count], sizeof(float) * 4);
        std::memcpy(work.points[count + 1], work.points[1], sizeof(float) * 4);
        std::memcpy(work.points[count + 2], work.points[2], sizeof(float) * 4);
    }
}

// The backward segment F ending at work point max(i, 1), and the direction
// widened across: F, else the next segment, else the last usable direction.
struct SegmentDirections
{
    Float4 x, y, z;
};

// The lanes of a group with too short a segment, taken one by one in order.
void FallBackToUsableDirections(const PolylineWork& work, int first, int count, Int4 usable,
                                SegmentDirections& directions, Vector3f& lastUsable)
{
    const int d = work.pointCount;
    for (int lane = 0; lane < count; ++lane)
    {
        if (usable[lane])
        {
            lastUsable = Vector3f(directions.x[lane], directions.y[lane], directions.z[lane]);
            continue;
        }
        Vector3f direction = lastUsable;
        const int j = std::max(first + lane, 1);
        if (j < d - 1)
        {
            const float* b = work.points[j];
            const float* c = work.points[j + 1];
            const Vector3f next(b[0] - c[0], b[1] - c[1], b[2] - c[2]);
            if (next.x * next.x + next.y * next.y + next.z * next.z >= kMinSquaredLength)
                direction = lastUsable = next;
        }
        directions.x[lane] = direction.x;
        directions.y[lane] = direction.y;
        directions.z[lane] = direction.z;
    }
}

// What the four-wide measuring carries from one group of points to the next.
struct SegmentMeasure
{
    Float4 inverseWidth;
    bool zeroWidth;
    bool faceCamera;
    Vector3f lastUsable;

    SegmentMeasure(const PolylineWork& work, float widthMultiplier)
        : inverseWidth(SplatFloat4(widthMultiplier != 0.0f ? Reciprocal(2.0f * widthMultiplier) : INFINITY)),
          zeroWidth(widthMultiplier == 0.0f), faceCamera(work.facing == kLineFaceCamera), lastUsable(1.0f, 0.0f, 0.0f)
    {
    }
};

// Lengths, flat ratios and the unsmoothed normals of four points. A normal
// whose across vector is zero (a segment along the view ray) is left (0, 0)
// for the smoothing to fill from its neighbour. segmentLength holds every
// segment's length for now.
void MeasureSegments(PolylineWork& work, int first, int count, SegmentMeasure& measure)
{
    const int d = work.pointCount;
    Float4 segment[4], point[4];
    if (first >= 1 && first + 4 <= d) [[likely]]
    {
        for (int lane = 0; lane < 4; ++lane)
        {
            point[lane] = LoadFloat4(work.points[first + lane]);
            segment[lane] = LoadFloat4(work.points[first + lane - 1]) - point[lane];
        }
    }
    else
    {
        for (int lane = 0; lane < 4; ++lane)
        {
            const int i = std::min(first + lane, d - 1);
            const int j = std::max(i, 1);
            segment[lane] = LoadFloat4(work.points[j - 1]) - LoadFloat4(work.points[j]);
            point[lane] = LoadFloat4(work.points[i]);
        }
    }
    Transpose(segment[0], segment[1], segment[2], segment[3]);
    SegmentDirections directions{segment[0], segment[1], segment[2]};
    const Float4 squared = directions.x * directions.x + directions.y * directions.y + directions.z * directions.z;
    StoreFloats(work.segmentLength + first, Sqrt(squared), count);
    const Float4 flatLength = Sqrt(directions.x * directions.x + directions.y * directions.y);
    // A zero width multiplier makes every ratio infinite.
    StoreFloats(work.flatRatio + first, measure.zeroWidth ? measure.inverseWidth : flatLength * measure.inverseWidth,
                count);

    const Int4 usable = squared >= kMinSquaredLength;
    if (AllLanes(usable))
        measure.lastUsable = Vector3f(directions.x[3], directions.y[3], directions.z[3]);
    else
        FallBackToUsableDirections(work, first, count, usable, directions, measure.lastUsable);

    Float4 acrossX, acrossY;
    if (measure.faceCamera)
    {
        Transpose(point[0], point[1], point[2], point[3]);
        const Float4 x = AwayFromZero(point[0]);
        const Float4 y = AwayFromZero(point[1]);
        const Float4 z = AwayFromZero(point[2]);
        acrossX = y * directions.z - z * directions.y;
        acrossY = z * directions.x - x * directions.z;
    }
    else
    {
        acrossX = directions.y;
        acrossY = -directions.x;
    }
    const Float4 acrossSquared = acrossX * acrossX + acrossY * acrossY;
    const Int4 sided = acrossSquared > 0.0f;
    const Float4 scale = ReciprocalSqrt(acrossSquared);
    StorePairs(work.normal + first, sided ? scale * acrossX : SplatFloat4(0.0f),
               sided ? scale * acrossY : SplatFloat4(0.0f), count);
}

// Whether the line parameter counts the segment ending at work point i: not
// at the first point, nor for a closed line before its first position's
// repeat or after the closing point.
inline bool IsCounted(const PolylineWork& work, int i)
{
    const int d = work.pointCount;
    return work.closed ? (i >= 2 && i <= d - 2) : i >= 1;
}

// Lengths, ratios and unsmoothed normals of every work point, four at a time.
void MeasureAllSegments(PolylineWork& work, float widthMultiplier)
{
    SegmentMeasure measure(work, widthMultiplier);
    for (int first = 0; first < work.pointCount; first += 4)
        MeasureSegments(work, first, std::min(4, work.pointCount - first), measure);
}

// The sum of the counted segment lengths, in point order.
float CountedLength(const PolylineWork& work)
{
    float total = 0.0f;
    for (int i = 0; i < work.pointCount; ++i)
        if (IsCounted(work, i))
            total += work.segmentLength[i];
    return total;
}

// A point without a side takes the previous point's normal ((0, 1) at the
// first). Short segments blend the normals of their two ends toward their
// mean; each step works on the normals the previous step left, so this runs
// point by point. A step works on both ends at once: the previous point's
// normal in lanes 0 and 1, this point's in lanes 2 and 3. Also zeroes the
// lengths that the line parameter does not count.
struct NormalSmoothing
{
    float shortLength;
    int lastSmoothed;
    // The previous point's normal, in lanes 2 and 3.
    Float4 previous{0.0f, 0.0f, 0.0f, 1.0f};

    NormalSmoothing(const PolylineWork& work, float widthMultiplier)
        : shortLength(2.0f * widthMultiplier), lastSmoothed(work.closed ? work.pointCount - 3 : work.pointCount - 1)
    {
    }

    void Step(PolylineWork& work, int i)
    {
        Float4 normal{0.0f, 0.0f, work.normal[i][0], work.normal[i][1]};
        const float length = work.segmentLength[i];
        // A branch, not a choice: a point that takes neither its neighbour's
        // normal nor a blend starts a new chain of dependent steps. (Both
        // components zero: the two floats' bits without their signs.)
        uint64_t bits;
        std::memcpy(&bits, work.normal[i], sizeof(bits));
        if ((bits & 0x7fffffff7fffffffu) == 0) [[unlikely]]
            normal = previous;
        if (i >= 1 && i <= lastSmoothed && length < shortLength)
        {
            const Float4 ends = __builtin_shufflevector(previous, normal, 2, 3, 6, 7);
            const Float4 mean = 0.5f * (ends + __builtin_shufflevector(normal, previous, 2, 3, 6, 7));
            const Float4 blend = 2.0f * Max(SplatFloat4(work.flatRatio[i] - 0.5f), SplatFloat4(0.0f));
            const Float4 blended = mean + blend * (ends - mean);
            // Both ends' unit vectors; a zero vector keeps its own normal.
            const Float4 squared = Dot2(blended, blended);
            previous = squared > 0.0f ? ReciprocalSqrt(squared) * blended : ends;
            std::memcpy(work.normal[i - 1], &previous, sizeof(float) * 4);
        }
        else
        {
            std::memcpy(work.normal[i], reinterpret_cast<const float*>(&normal) + 2, sizeof(float) * 2);
            previous = normal;
        }

        if (!IsCounted(work, i))
            work.segmentLength[i] = 0.0f;
    }
};

// The edge lines through -n of four normals n: y = slope x + intercept, the
// slope clamped.
struct EdgeLines
{
    Float4 slope;
    Float4 intercept;
};

inline EdgeLines EdgeLinesOf(Float4 x, Float4 y)
{
    const Float4 slope = Clamp(-x * Reciprocal(y), -kMaxSlope, kMaxSlope);
    return {slope, -y + slope * x};
}

// For each join (work point k + 1) the inner edge's offset in half widths,
// where the edge lines through -na and -nb meet, faded out for nearly straight
// joins and hairpins and bounded by the miter limit; with rounded joins also
// the turn between the join's normals and one corner step's sine and cosine.
// Four joins from the first, whose normals are final; groups come in order.
// inverseSteps is one over the corner vertices; previous holds the edge lines
// out of the group before (in lane 3 those into this group's first join).
void ComputeJoins(PolylineWork& work, int first, int count, float inverseSteps, EdgeLines& previous)
{
    Float4 inX, inY, outX, outY;
    LoadPairs(work.normal + first + 1, count, inX, inY);
    LoadPairs(work.normal + first + 2, count, outX, outY);
    const Float4 limit = Max(SplatFloat4(1.0f), 3.0f * Clamp(LoadFloats(work.flatRatio + first, count), 0.0f, 1.0f));
    // The first join's lines in: those of the first normal.
    if (first == 0)
        previous = EdgeLinesOf(SplatFloat4(inX[0]), SplatFloat4(inY[0]));
    // The lines into each join are those out of the join before it.
    const EdgeLines out = EdgeLinesOf(outX, outY);
    const Float4 s1 = __builtin_shufflevector(previous.slope, out.slope, 3, 4, 5, 6);
    const Float4 b1 = __builtin_shufflevector(previous.intercept, out.intercept, 3, 4, 5, 6);
    const Float4 s2 = out.slope;
    const Float4 b2 = out.intercept;
    previous = out;
    const Float4 meetX = (b2 - b1) * Reciprocal(s1 - s2);
    const Float4 meetY = b1 + s1 * meetX;
    const Float4 turnX = outX - inX, turnY = outY - inY;
    const Float4 foldX = inX + outX, foldY = inY + outY;
    const Float4 weight = Min(Clamp(50.0f * (turnX * turnX + turnY * turnY), 0.0f, 1.0f),
                              Clamp(50.0f * (foldX * foldX + foldY * foldY), 0.0f, 1.0f));
    const Int4 parallel = AbsFloat4(s1 - s2) < 1e-5f;
    Float4 offsetX = parallel ? -inX : -inX + weight * (meetX + inX);
    Float4 offsetY = parallel ? -inY : -inY + weight * (meetY + inY);
    const Float4 squared = offsetX * offsetX + offsetY * offsetY;
    const Int4 beyondLimit = squared > limit * limit;
    const Float4 scale = limit * ReciprocalSqrt(squared);
    offsetX = beyondLimit ? scale * offsetX : offsetX;
    offsetY = beyondLimit ? scale * offsetY : offsetY;
    StorePairs(work.miter + first, offsetX, offsetY, count);

    if (work.cornerVertices < 1)
        return;
    Float4 delta = FastAtan2(inX * outY - inY * outX, inX * outX + inY * outY);
    Float4 sine = FastSin(delta * inverseSteps);
    Float4 cosine = FastCos(delta * inverseSteps);
    Float4 unused = SplatFloat4(0.0f);
    Transpose(delta, sine, cosine, unused);
    const Float4 rows[4] = {delta, sine, cosine, unused};
    for (int lane = 0; lane < count; ++lane)
        std::memcpy(work.turn[first + 1 + lane], &rows[lane], sizeof(float) * 4);
}

// Smooths the normals point by point and works out each group of four joins
// once their normals are final. After each point's step, afterStep(joins)
// may use every work point below joins: its normals, miter and turn are final.
// The joins' work and what afterStep does are independent of the smoothing's
// chain of dependent steps, so the processor overlaps them with it.
template<typename AfterStep>
void SmoothNormalsAndJoin(PolylineWork& work, float widthMultiplier, AfterStep&& afterStep)
{
    const int d = work.pointCount;
    const int joins = d - 2;
    NormalSmoothing smoothing(work, widthMultiplier);
    const float inverseSteps = work.cornerVertices >= 1 ? 1.0f / float(work.cornerVertices) : 0.0f;
    EdgeLines lines{};
    int nextJoin = 0;
    for (int first = 0; first < d; first += 4)
    {
        // The normals before first - 1 are final, and with them the joins up
        // to three points before it.
        for (; nextJoin + 4 <= first - 3; nextJoin += 4)
            ComputeJoins(work, nextJoin, 4, inverseSteps, lines);
        const int end = std::min(first + 4, d);
        for (int i = first; i < end; ++i)
        {
            smoothing.Step(work, i);
            afterStep(nextJoin);
        }
    }
    for (; nextJoin < joins; nextJoin += 4)
        ComputeJoins(work, nextJoin, std::min(4, joins - nextJoin), inverseSteps, lines);
}

// One emitted point's place in world space: the columns of from-line-space,
// the point's depth through the third, and the attributes its vertices share.
struct PointFrame
{
    const Float4* columns;
    Float4 depth;
    ColorRGBA32 color;
    float u;

    Float4 Position(Vec2 p) const { return columns[0] * p.x + columns[1] * p.y + depth + columns[3]; }
    // A line-space direction in world space.
    Float4 Direction(Vec2 v) const { return columns[0] * v.x + columns[1] * v.y; }
    // The lit vertices' tangent of a tangent input t: the direction (t.y, -t.x).
    Float4 Tangent(Vec2 t) const { return columns[0] * t.y - columns[1] * t.x; }
};

inline uint8_t* StoreChunk(uint8_t* cursor, Float4 chunk)
{
#if defined(__SSE__)
    _mm_storeu_ps(reinterpret_cast<float*>(cursor), chunk);
#else
    std::memcpy(cursor, &chunk, sizeof(chunk));
#endif
    return cursor + sizeof(chunk);
}

// Write the two vertices of a strip step (positions from PointFrame::Position)
// and return the cursor past them; the tangent (or its input) is only used by
// the lit format.
struct UnlitWriter
{
    // The colour, u and the two v of a pair, in the lanes the pair's stores take them from.
    static Float4 Attributes(const PointFrame& frame, float va, float vb)
    {
        float colorBits;
        std::memcpy(&colorBits, &frame.color, sizeof(colorBits));
        return Float4{colorBits, frame.u, va, vb};
    }

    static uint8_t* WritePair(uint8_t* cursor, Float4 attributes, Float4 a, Float4 b)
    {
        // (a.xyz, colour) (u, va, b.xy) (b.z, colour, u, vb): two 24-byte vertices.
        static_assert(3 * sizeof(Float4) == 2 * sizeof(LineVertex));
        cursor = StoreChunk(cursor, __builtin_shufflevector(a, attributes, 0, 1, 2, 4));
        cursor = StoreChunk(cursor, __builtin_shufflevector(attributes, b, 1, 2, 4, 5));
        return StoreChunk(cursor, __builtin_shufflevector(b, attributes, 2, 4, 5, 7));
    }

    static uint8_t* WritePair(uint8_t* cursor, const PointFrame& frame, Float4 a, Float4 b, float va, float vb, Vec2)
    {
        return WritePair(cursor, Attributes(frame, va, vb), a, b);
    }

    // Pairs of one point with v 1 and 0: the attributes are built once.
    struct Steps
    {
        Float4 attributes;

        explicit Steps(const PointFrame& frame) : attributes(Attributes(frame, 1.0f, 0.0f)) {}
        uint8_t* Write(uint8_t* cursor, Float4 a, Float4 b, Float4) const { return WritePair(cursor, attributes, a, b); }
    };
};

struct LitWriter
{
    static uint8_t* WritePair(uint8_t* cursor, const PointFrame& frame, Float4 a, Float4 b, float va, float vb,
                              Vec2 tangentInput)
    {
        const Float4 tangent = frame.Tangent(tangentInput);
        cursor = WriteLitLineVertex(cursor, frame, a, va, tangent);
        return WriteLitLineVertex(cursor, frame, b, vb, tangent);
    }

    // One lit vertex: position, the frame's third column as normal, colour, u, v and the tangent.
    static uint8_t* WriteLitLineVertex(uint8_t* cursor, const PointFrame& frame, Float4 position, float v,
                                       Float4 tangent)
    {
        LitLineVertex vertex;
        vertex.position = Vector3f(position[0], position[1], position[2]);
        vertex.normal = Vector3f(frame.columns[2][0], frame.columns[2][1], frame.columns[2][2]);
        vertex.color = frame.color;
        vertex.u = frame.u;
        vertex.v = v;
        vertex.tangent[0] = tangent[0];
        vertex.tangent[1] = tangent[1];
        vertex.tangent[2] = tangent[2];
        vertex.tangent[3] = 1.0f;
        std::memcpy(cursor, &vertex, sizeof(vertex));
        return cursor + sizeof(vertex);
    }

    struct Steps
    {
        const PointFrame& frame;

        explicit Steps(const PointFrame& pointFrame) : frame(pointFrame) {}
        uint8_t* Write(uint8_t* cursor, Float4 a, Float4 b, Float4 tangent) const
        {
            cursor = LitWriter::WriteLitLineVertex(cursor, frame, a, 1.0f, tangent);
            return LitWriter::WriteLitLineVertex(cursor, frame, b, 0.0f, tangent);
        }
    };
};

// The pairs of a rounded join from angle step first to c: the rim turned step
// by step around the pivot, the outer edge first when the radius is negative.
// The turning is done in world space: the rim's offset from the pivot turns
// together with the same offset a quarter turn on (the lit tangent of
// pivot - rim).
template<typename Writer, bool OuterFirst>
uint8_t* EmitCornerPairs(uint8_t* cursor, const PointFrame& frame, Vec2 pivot, float radius, Vec2 turned,
                         Rotation step, int first, int c)
{
    const typename Writer::Steps steps(frame);
    const Float4 pivotPosition = frame.Position(pivot);
    Float4 offset = frame.Direction(radius * turned);
    Float4 across = frame.Direction(radius * Vec2{-turned.y, turned.x});
    for (int k = first; k <= c; ++k)
    {
        const Float4 rimPosition = pivotPosition + offset;
        if constexpr (OuterFirst)
            cursor = steps.Write(cursor, rimPosition, pivotPosition, across);
        else
            cursor = steps.Write(cursor, pivotPosition, rimPosition, -across);
        const Float4 turnedOffset = step.cosine * offset + step.sine * across;
        across = step.cosine * across - step.sine * offset;
        offset = turnedOffset;
    }
    return cursor;
}

// The join at work point i turned on a circle of the full width around its inner corner.
template<typename Writer>
uint8_t* EmitRoundCorner(int i, uint8_t* cursor, const PointFrame& frame, const PolylineWork& work, float h)
{
    const int c = work.cornerVertices;
    const Vec2 in = Normal(work, i);
    // The turn from the incoming to the outgoing normal, in [-pi, pi].
    const float delta = work.turn[i][0];
    const float z = work.points[i][2];
    float side = delta >= 0.0f ? -1.0f : 1.0f;
    if (z > 0.0f)
        side = -side;
    const Vec2 pivot = XY(work.points[i]) + (side * h) * Miter(work, i - 1);
    const float radius = side * 2.0f * h;
    // The first emitted point of a closed line only starts the strip; the closing point writes the join.
    const int first = work.closed && i == 1 ? c : 0;
    // The angles k delta / c, turned step by step.
    const Rotation step(work.turn[i][1], work.turn[i][2]);
    const Vec2 turned = first == 0 ? in : Rotation(delta).Apply(in);
    if (radius < 0.0f)
        return EmitCornerPairs<Writer, true>(cursor, frame, pivot, radius, turned, step, first, c);
    return EmitCornerPairs<Writer, false>(cursor, frame, pivot, radius, turned, step, first, c);
}

// A half circle of capVertices + 2 rim points around the end; end 0 starts the line, 1 ends it.
template<typename Writer>
uint8_t* EmitRoundCap(uint8_t* cursor, const PointFrame& frame, const PolylineWork& work, float h,
                      const float (&point)[4], int end, Vec2 normal)
{
    const int k = work.capVertices;
    const int turnedEnd = point[2] > 0.0f ? 1 - end : end;
    float angle = kPi / float(k + 1);
    if (turnedEnd == 1)
        angle = -angle;
    const Rotation step(angle);
    const Vec2 centre = XY(point);
    const Float4 centrePosition = frame.Position(centre);
    Vec2 turned = normal;
    for (int j = 0; j <= k + 1; ++j)
    {
        const Float4 rimPosition = frame.Position(centre + h * turned);
        const float v = float(j) / float(k + 1);
        if (turnedEnd == 0)
            cursor = Writer::WritePair(cursor, frame, rimPosition, centrePosition, v, 0.5f, normal);
        else
            cursor = Writer::WritePair(cursor, frame, centrePosition, rimPosition, 0.5f, v, normal);
        turned = step.Apply(turned);
    }
    return cursor;
}

template<typename Writer>
uint8_t* EmitLinePoint(int i, uint8_t* cursor, const Float4* columns, const PolylineWork& work, float width, float u,
                       ColorRGBA32 color)
{
    const float h = width * 0.5f;
    const int d = work.pointCount;
    const float(&point)[4] = work.points[i];
    const PointFrame frame{columns, columns[2] * point[2], color, u};
    const Vec2 p = XY(point);
    if (i > 0 && i < d - 1)
    {
        if (work.cornerVertices >= 1)
            return EmitRoundCorner<Writer>(i, cursor, frame, work, h);
        const Vec2 n = Normal(work, i + 1);
        const Vec2 m = Miter(work, i - 1);
        return typename Writer::Steps(frame).Write(cursor, frame.Position(p + h * m), frame.Position(p - h * m),
                                                   frame.Tangent(n));
    }
    const Vec2 n = Normal(work, std::min(i + 1, d - 1));
    if (i == 0 && work.capVertices >= 1)
        cursor = EmitRoundCap<Writer>(cursor, frame, work, h, point, 0, n);
    cursor = Writer::WritePair(cursor, frame, frame.Position(p - h * n), frame.Position(p + h * n), 1.0f, 0.0f, n);
    if (i == d - 1 && work.capVertices >= 1)
        cursor = EmitRoundCap<Writer>(cursor, frame, work, h, point, 1, n);
    return cursor;
}

// The work arrays of d points in one temporary block.
struct WorkBlock
{
    PolylineWork work;
    // Per emitted point: the distance along the line, the line parameter
    // clamped to [0, 1], u, and the gradient's colour there (packed, r in the
    // low byte).
    float* distance;
    float* clampedT;
    float* u;
    uint32_t* colors;
    // The gradient's colours channel by channel, four points a group.
    GradientColors4* colorGroups;
    void* memory;

    explicit WorkBlock(int d, int emitted)
    {
        // Colours are evaluated four at a time.
        const int padded = (emitted + 3) & ~3;
        const size_t floats = size_t(d) * 4 + size_t(d) * 2 + size_t(d) * 2 + size_t(std::max(d - 2, 0)) * 2 +
                              size_t(d) * 4 + size_t(padded) * 4 + size_t(padded) * 4;
        memory = FENRA_MALLOC_ALIGNED(kMemTempAlloc, floats * sizeof(float), 16);
        auto* cursor = static_cast<float*>(memory);
        work.points = reinterpret_cast<float(*)[4]>(cursor);
        cursor += size_t(d) * 4;
        work.turn = reinterpret_cast<float(*)[4]>(cursor);
        cursor += size_t(d) * 4;
        colorGroups = reinterpret_cast<GradientColors4*>(cursor);
        cursor += size_t(padded) * 4;
        work.segmentLength = cursor;
        cursor += d;
        work.flatRatio = cursor;
        cursor += d;
        work.normal = reinterpret_cast<float(*)[2]>(cursor);
        cursor += size_t(d) * 2;
        work.miter = reinterpret_cast<float(*)[2]>(cursor);
        cursor += size_t(std::max(d - 2, 0)) * 2;
        distance = cursor;
        clampedT = cursor + padded;
        u = cursor + 2 * padded;
        colors = reinterpret_cast<uint32_t*>(cursor + 3 * padded);
        work.pointCount = d;
    }
    ~WorkBlock() { FENRA_FREE(kMemTempAlloc, memory); }
    WorkBlock(const WorkBlock&) = delete;
    WorkBlock& operator=(const WorkBlock&) = delete;
};

// A channel in [0, 1] as a rounded byte, four at a time.
Int4 ChannelBytes(const float (&channel)[4])
{
    return __builtin_convertvector(Clamp(LoadFloat4(channel), 0.0f, 1.0f) * 255.0f + 0.5f, Int4);
}

// Groups of four gradient colours as packed words, r in the low byte; out
// holds whole groups.
void PackLineColors(const GradientColors4* groups, int count, uint32_t* out)
{
    for (int i = 0; i < count; i += 4)
    {
        const GradientColors4& colors = groups[i / 4];
        const Int4 packed = ChannelBytes(colors.r) | ChannelBytes(colors.g) << 8 | ChannelBytes(colors.b) << 16 |
                            ChannelBytes(colors.a) << 24;
        std::memcpy(out + i, &packed, sizeof(packed));
    }
}
} // namespace

float LineReciprocalSqrt(float value)
{
    return ReciprocalSqrt(SplatFloat4(value))[0];
}

float LineAtan2(float y, float x)
{
    return FastAtan2(SplatFloat4(y), SplatFloat4(x))[0];
}

void LineSinCos(float angle, float& sine, float& cosine)
{
    sine = FastSin(angle);
    cosine = FastCos(angle);
}

ColorRGBA32 EvaluateLineColor(const Gradient& gradient, float t)
{
    GradientColors4 colors;
    GradientEvaluateInOrder(gradient, &t, 1, &colors);
    uint32_t packed[4];
    PackLineColors(&colors, 1, packed);
    return ColorRGBA32(packed[0]);
}

int EstimateLineVertexCount(int positionCount, bool closed, const LineParameters& parameters)
{
    const int loop = closed ? 1 : 0;
    const int n = positionCount + loop;
    const int corners = std::max(parameters.numCornerVertices, 0);
    int count = 2 * n + 2 * corners * (n + loop - 2);
    if (!closed && parameters.numCapVertices >= 1)
        count += 4 * parameters.numCapVertices + 8;
    return count;
}

float PreparePolyline(PolylineWork& work, const Matrix4x4f& toLineSpace, const Vector3f* positions,
                      float widthMultiplier)
{
    TransformPositions(work, toLineSpace, positions);
    MeasureAllSegments(work, widthMultiplier);
    const float total = CountedLength(work);
    SmoothNormalsAndJoin(work, widthMultiplier, [](int) {});
    return std::max(total, 1e-6f);
}

// Built twice, the loader picking one by the processor: with AVX encodings
// (no fused multiply-adds, so the same results) and for the baseline; the
// stages it calls in this file are inlined into each. Clang cannot combine
// the two attributes, and the thread sanitizer would instrument the picking,
// which the loader runs before the sanitizer starts: the fuzz and
// thread-sanitizer builds have the baseline only.
#if defined(__clang__) || defined(__SANITIZE_THREAD__)
#define LINE_STRIP_FOR_EACH_PROCESSOR
#else
#define LINE_STRIP_FOR_EACH_PROCESSOR __attribute__((target_clones("avx", "default"), flatten))
#endif
LINE_STRIP_FOR_EACH_PROCESSOR
void BuildLineStrip(uint8_t*& cursor, const LineParameters& parameters, const Matrix4x4f& toLineSpace,
                    const Matrix4x4f& fromLineSpace, const Vector3f* positions, int n, bool closed)
{
    const int d = closed ? n + 2 : n;
    const int firstEmitted = closed ? 1 : 0;
    const int emitted = n;
    WorkBlock block(d, emitted);
    PolylineWork& work = block.work;
    work.cornerVertices = parameters.numCornerVertices;
    work.capVertices = parameters.numCapVertices;
    work.facing = parameters.alignment;
    work.closed = closed;
    // PreparePolyline's stages, with the emission of each point as soon as its
    // normals, miter and turn are final.
    TransformPositions(work, toLineSpace, positions);
    MeasureAllSegments(work, parameters.widthMultiplier);

    // The distance along the line at each emitted point: the segment ending
    // at the first one is not counted, every later one is. The whole
    // distance is the counted length.
    float travelled = 0.0f;
    block.distance[0] = 0.0f;
    for (int k = 1; k < emitted; ++k)
    {
        travelled += work.segmentLength[firstEmitted + k];
        block.distance[k] = travelled;
    }
    const float total = std::max(travelled, 1e-6f);

    // n - 1 segments open; closed, n - 1 is the position count.
    const int segments = n - 1;
    const int mode = parameters.textureMode;
    const bool byDistance = mode == kLineStretchWhole || mode == kLineTileByDistance;
    const float inverseTotal = Reciprocal(total);
    // u is t scaled to the distance along the line or to the point ordinal.
    const bool scaled = mode == kLineTileByDistance || mode == kLineRepeatEachSegment;
    const float uScale = mode == kLineTileByDistance ? total : float(segments);
    for (int k = 0; k < emitted; ++k)
    {
        const float t = byDistance ? block.distance[k] * inverseTotal : float(k) / float(segments);
        block.clampedT[k] = std::clamp(t, 0.0f, 1.0f);
        block.u[k] = scaled ? t * uScale : t;
    }
    GradientEvaluateInOrder(parameters.colorGradient, block.clampedT, emitted, block.colorGroups);
    PackLineColors(block.colorGroups, emitted, block.colors);

    // A curve of one key (or none) has one width everywhere.
    const AnimationCurve& curve = parameters.widthCurve;
    const bool constantWidth = curve.GetKeyCount() <= 1;
    const float constantValue = constantWidth ? curve.EvaluateWithoutCache(0.0f) * parameters.widthMultiplier : 0.0f;
    const Float4 columns[4] = {LoadFloat4(fromLineSpace.GetPtr() + 0), LoadFloat4(fromLineSpace.GetPtr() + 4),
                               LoadFloat4(fromLineSpace.GetPtr() + 8), LoadFloat4(fromLineSpace.GetPtr() + 12)};
    uint8_t* out = cursor;
    int k = 0;
    const auto emitNext = [&] {
        const float width =
            constantWidth ? constantValue : curve.EvaluateWithoutCache(block.clampedT[k]) * parameters.widthMultiplier;
        const ColorRGBA32 color(block.colors[k]);
        if (parameters.generateLightingData)
            out = EmitLinePoint<LitWriter>(firstEmitted + k, out, columns, work, width, block.u[k], color);
        else
            out = EmitLinePoint<UnlitWriter>(firstEmitted + k, out, columns, work, width, block.u[k], color);
        ++k;
    };
    // One point after each smoothing step, once its joins are done.
    SmoothNormalsAndJoin(work, parameters.widthMultiplier, [&](int joinsDone) {
        // (The last emitted point is never below the joins.)
        if (firstEmitted + k < joinsDone)
            emitNext();
    });
    while (k < emitted)
        emitNext();
    cursor = out;
}
