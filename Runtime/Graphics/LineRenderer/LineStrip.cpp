/*
 * Turns a list of positions into the vertices of a strip with width, colours and texture
 * coordinates, and optionally round corners and caps. BuildLineStrip allocates one WorkBlock, lets
 * PreparePolyline fill it with transformed points, normals and miter offsets, adds the turn angles
 * when corners are round, and then emits the points in order. A Writer template argument selects
 * the vertex format. The emitters share one write cursor that is not checked against a buffer end,
 * so EstimateLineVertexCount has to agree with what they write.
 */
#include "Runtime/Graphics/LineRenderer/LineStrip.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "Runtime/Core/Allocator/Memory.h"

namespace
{
constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 6.28318530717959f;
constexpr float kMinSquaredLength = 1e-6f;
constexpr float kMaxSlope = 100000.0f;

// atan2 through an odd polynomial in the smaller over the larger magnitude,
// branch-free so that loops over many joins vectorise.
inline float FastAtan2(float y, float x)
{
    // The ratio z stays in [0, 1], the range the polynomial is for, and the three selections below
    // unfold the result to the full circle. For y = 1 and x = -1, z = 1 gives about pi / 4, which
    // the negative x turns into 3 pi / 4. Two zeros give 0.
    const float ax = std::fabs(x);
    const float ay = std::fabs(y);
    const float larger = std::max(ax, ay);
    const float z = larger > 0.0f ? std::min(ax, ay) / larger : 0.0f;
    const float z2 = z * z;
    float angle = z * (0.99999946f +
                       z2 * (-0.3332646f +
                             z2 * (0.19881524f +
                                   z2 * (-0.13487266f + z2 * (0.08387136f + z2 * (-0.037013143f + z2 * 0.007862508f))))));
    angle = ay > ax ? kPi * 0.5f - angle : angle;
    angle = x < 0.0f ? kPi - angle : angle;
    return y < 0.0f ? -angle : angle;
}

// A quarter wave of a number of turns: y = 0.25 - |r|, r the fraction after rounding to the nearest integer.
inline float QuarterWave(float turns)
{
    // The conversion to int truncates, so the half added with the sign of turns makes it round to
    // nearest. That leaves r in [-0.5, 0.5], and turns must fit an int. For turns = 0.75, r is
    // -0.25 and y is 0, the cosine of three quarters of a turn.
    const float r = turns - float(int(turns + (turns < 0.0f ? -0.5f : 0.5f)));
    const float y = 0.25f - std::fabs(r);
    const float y2 = y * y;
    // An odd polynomial for the sine of y turns: y = 0.25 gives about 1 and y = -0.25 about -1.
    return y * (6.283185f + y2 * (-41.34166f + y2 * (81.60182f + y2 * (-76.56862f + y2 * 39.657032f))));
}

inline float FastCos(float angle)
{
    return QuarterWave(angle * (1.0f / kTwoPi));
}

inline float FastSin(float angle)
{
    // A sine is the cosine a quarter turn earlier, so both functions share one polynomial.
    return QuarterWave(angle * (1.0f / kTwoPi) - 0.25f);
}

// A hardware estimate refined by two Newton steps.
float Reciprocal(float value)
{
#if defined(__SSE__)
    float r = _mm_cvtss_f32(_mm_rcp_ss(_mm_set_ss(value)));
    // Zero's reciprocal stays infinite (a Newton step would make it NaN).
    if (std::isinf(r))
        return r;
    // Each step roughly doubles the number of correct bits in the estimate.
    r = r * (2.0f - value * r);
    return r * (2.0f - value * r);
#else
    return 1.0f / value;
#endif
}

// Needs a value above zero: on the SSE path an infinite estimate times zero would give NaN. Unit
// tests its input first, and the miter limit calls this only for squares above 1.
[[gnu::always_inline]] inline float ReciprocalSqrt(float value)
{
#if defined(__SSE__)
    float r = _mm_cvtss_f32(_mm_rsqrt_ss(_mm_set_ss(value)));
    r = r * (1.5f - 0.5f * value * r * r);
    return r * (1.5f - 0.5f * value * r * r);
#else
    return 1.0f / std::sqrt(value);
#endif
}

// The affine part of the matrix applied to the point; per vertex, so always inlined.
[[gnu::always_inline]] inline Vector3f TransformPoint(const Matrix4x4f& m, float x, float y, float z)
{
    // The matrix is stored by columns: m[12] to m[14] are the translation, and the bottom row is
    // not read.
    return Vector3f(m[0] * x + m[4] * y + m[8] * z + m[12], m[1] * x + m[5] * y + m[9] * z + m[13],
                    m[2] * x + m[6] * y + m[10] * z + m[14]);
}

struct Vec2
{
    float x, y;
};

Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
Vec2 operator*(float s, Vec2 a) { return {s * a.x, s * a.y}; }
Vec2 operator-(Vec2 a) { return {-a.x, -a.y}; }
float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }

// The unit vector of v; a zero vector keeps the fallback direction.
[[gnu::always_inline]] inline Vec2 Unit(Vec2 v, Vec2 fallback)
{
    const float squared = Dot(v, v);
    // The negated comparison sends NaN to the fallback as well as zero.
    if (!(squared > 0.0f))
        return fallback;
    return ReciprocalSqrt(squared) * v;
}

// A turn by an angle, as its sine and cosine.
struct Rotation
{
    float sine;
    float cosine;

    Rotation(float s, float c) : sine(s), cosine(c) {}
    explicit Rotation(float angle) : sine(FastSin(angle)), cosine(FastCos(angle)) {}
    // Counterclockwise for a positive angle: a quarter turn takes (1, 0) to (0, 1).
    Vec2 Apply(Vec2 v) const { return {v.x * cosine - v.y * sine, v.x * sine + v.y * cosine}; }
};

Vec2 XY(const float (&point)[4]) { return {point[0], point[1]}; }
// normal[i] belongs to the segment from point i - 1 to point i, while miter[k] belongs to the join
// at point k + 1, hence the different indices in the emitters.
Vec2 Normal(const PolylineWork& work, int i) { return {work.normal[i][0], work.normal[i][1]}; }
Vec2 Miter(const PolylineWork& work, int join) { return {work.miter[join][0], work.miter[join][1]}; }

// Magnitude raised to at least 0.01, sign kept; zero becomes +0.01.
float AwayFromZero(float value)
{
    constexpr float kMinimum = 0.01f;
    if (value < 0.0f)
        return std::min(value, -kMinimum);
    return std::max(value, kMinimum);
}

// Writes one vertex of either format; the tangent input is only used by the lit one.
struct UnlitWriter
{
    using Vertex = LineVertex;
    static void Write(uint8_t*& cursor, const Matrix4x4f& matrix, Vec2 xy, float z, ColorRGBA32 color, float u,
                      float v, Vec2)
    {
        // The cursor counts in bytes so that both formats can share the emitters; each write moves
        // it on by the size of its own vertex.
        auto* vertex = reinterpret_cast<LineVertex*>(cursor);
        vertex->position = TransformPoint(matrix, xy.x, xy.y, z);
        vertex->color = color;
        vertex->u = u;
        vertex->v = v;
        cursor += sizeof(LineVertex);
    }
};

struct LitWriter
{
    using Vertex = LitLineVertex;
    static void Write(uint8_t*& cursor, const Matrix4x4f& matrix, Vec2 xy, float z, ColorRGBA32 color, float u,
                      float v, Vec2 tangentInput)
    {
        // With a tangentInput of (0, 1), the normal of a line towards +x, the tangent below
        // becomes the matrix's x axis and so follows the line.
        auto* vertex = reinterpret_cast<LitLineVertex*>(cursor);
        vertex->position = TransformPoint(matrix, xy.x, xy.y, z);
        vertex->normal = Vector3f(matrix[8], matrix[9], matrix[10]);
        vertex->color = color;
        vertex->u = u;
        vertex->v = v;
        // The direction (t.y, -t.x, 0) through the matrix's axes.
        for (int row = 0; row < 3; ++row)
            vertex->tangent[row] = matrix[row] * tangentInput.y - matrix[4 + row] * tangentInput.x;
        vertex->tangent[3] = 1.0f;
        cursor += sizeof(LitLineVertex);
    }
};

// The join at work point i turned on a circle of the full width around its inner corner.
template<typename Writer>
void EmitRoundCorner(int i, uint8_t*& cursor, const Matrix4x4f& fromLineSpace, const PolylineWork& work, float h,
                     float u, ColorRGBA32 color)
{
    const int c = work.cornerVertices;
    const Vec2 in = Normal(work, i);
    // The turn from the incoming to the outgoing normal, in [-pi, pi].
    const float delta = work.turn[i][0];
    const float z = work.points[i][2];
    // The sign picks the border on which the inner corner lies. A positive turn bends towards the
    // normal, and since the miter points away from the normal, side -1 reaches the inner corner.
    // Camera-facing normals change sides when z is positive, so the choice changes with them.
    float side = delta >= 0.0f ? -1.0f : 1.0f;
    if (z > 0.0f)
        side = -side;
    const Vec2 pivot = XY(work.points[i]) + (side * h) * Miter(work, i - 1);
    // The radius is signed: a negative one puts the rim on the side against the normal, which is
    // the side written first with v = 1.
    const float radius = side * 2.0f * h;
    // The first emitted point of a closed line only starts the strip; the closing point writes the join.
    const int first = work.closed && i == 1 ? c : 0;
    // The angles k delta / c, turned step by step.
    const Rotation step(work.turn[i][1], work.turn[i][2]);
    // A corner writes c + 1 pairs: with c = 2 and a turn of 90 degrees the normals stand at 0, 45
    // and 90 degrees. The lone starting pair of a closed line needs the last of them, so it is
    // turned by the whole delta at once.
    Vec2 turned = first == 0 ? in : Rotation(delta).Apply(in);
    for (int k = first; k <= c; ++k)
    {
        const Vec2 rim = pivot + radius * turned;
        const Vec2 a = radius < 0.0f ? rim : pivot;
        const Vec2 b = radius < 0.0f ? pivot : rim;
        // b - a points from the v = 1 side to the v = 0 side, as the segment normal does, so the
        // lit tangent follows the line around the corner.
        Writer::Write(cursor, fromLineSpace, a, z, color, u, 1.0f, b - a);
        Writer::Write(cursor, fromLineSpace, b, z, color, u, 0.0f, b - a);
        turned = step.Apply(turned);
    }
}

// A half circle of capVertices + 2 rim points around the end; end 0 starts the line, 1 ends it.
template<typename Writer>
void EmitRoundCap(uint8_t*& cursor, const Matrix4x4f& fromLineSpace, const PolylineWork& work, float h,
                  const float (&point)[4], ColorRGBA32 color, float u, int end, Vec2 normal)
{
    const int k = work.capVertices;
    const float z = point[2];
    // Positive z swaps the handling of the two ends, because a camera-facing normal then points to
    // the other side of the line.
    const int turnedEnd = z > 0.0f ? 1 - end : end;
    // Half a turn in capVertices + 1 steps: three cap vertices give steps of 45 degrees and five
    // rim points. Turning from the normal by positive steps passes behind the start of the line,
    // by negative steps beyond its end.
    float angle = kPi / float(k + 1);
    if (turnedEnd == 1)
        angle = -angle;
    const Rotation step(angle);
    const Vec2 centre = XY(point);
    Vec2 turned = normal;
    for (int j = 0; j <= k + 1; ++j)
    {
        const Vec2 rim = centre + h * turned;
        const float v = float(j) / float(k + 1);
        // Rim and centre change places with the direction of turning, which keeps one winding
        // along the strip.
        if (turnedEnd == 0)
        {
            Writer::Write(cursor, fromLineSpace, rim, z, color, u, v, normal);
            Writer::Write(cursor, fromLineSpace, centre, z, color, u, 0.5f, normal);
        }
        else
        {
            Writer::Write(cursor, fromLineSpace, centre, z, color, u, 0.5f, normal);
            Writer::Write(cursor, fromLineSpace, rim, z, color, u, v, normal);
        }
        turned = step.Apply(turned);
    }
}

template<typename Writer>
void EmitPoint(int i, uint8_t*& cursor, const Matrix4x4f& fromLineSpace, const PolylineWork& work, float width,
               float u, ColorRGBA32 color)
{
    const float h = width * 0.5f;
    const int d = work.pointCount;
    const float(&point)[4] = work.points[i];
    const Vec2 p = XY(point);
    // The first point uses the normal of segment 1 and the last point that of the last segment. A
    // join passes the normal of its outgoing segment on for the tangent.
    const Vec2 n = Normal(work, std::min(i + 1, d - 1));
    if (i > 0 && i < d - 1)
    {
        if (work.cornerVertices >= 1)
        {
            EmitRoundCorner<Writer>(i, cursor, fromLineSpace, work, h, u, color);
            return;
        }
        // The miter points roughly against the normal, so p + h * m is the v = 1 side and matches
        // p - h * n at the ends of the line.
        const Vec2 m = Miter(work, i - 1);
        Writer::Write(cursor, fromLineSpace, p + h * m, point[2], color, u, 1.0f, n);
        Writer::Write(cursor, fromLineSpace, p - h * m, point[2], color, u, 0.0f, n);
        return;
    }
    // The start cap goes before the end's own pair and the end cap after it, so the strip runs one
    // way from cap to cap. Closed lines emit only points 1 to d - 2 and never get here.
    if (i == 0 && work.capVertices >= 1)
        EmitRoundCap<Writer>(cursor, fromLineSpace, work, h, point, color, u, 0, n);
    Writer::Write(cursor, fromLineSpace, p - h * n, point[2], color, u, 1.0f, n);
    Writer::Write(cursor, fromLineSpace, p + h * n, point[2], color, u, 0.0f, n);
    if (i == d - 1 && work.capVertices >= 1)
        EmitRoundCap<Writer>(cursor, fromLineSpace, work, h, point, color, u, 1, n);
}

// The work arrays of d points in one temporary block.
struct WorkBlock
{
    PolylineWork work;
    // The line parameter of each emitted point, and the same clamped to [0, 1].
    float* t;
    float* clampedT;
    void* memory;

    explicit WorkBlock(int d, int emitted)
    {
        // Colours are evaluated four at a time.
        const int padded = (emitted + 3) & ~3;
        // The terms follow the order in which the cursor hands out the arrays below, and a change
        // to one list needs the same change in the other. For d = 5 and 5 emitted points, padded
        // is 8 and the sum is 20 + 10 + 10 + 6 + 15 + 16 = 77 floats.
        const size_t floats = size_t(d) * 4 + size_t(d) * 2 + size_t(d) * 2 + size_t(std::max(d - 2, 0)) * 2 +
                              size_t(d) * 3 + size_t(padded) * 2;
        // The block is not cleared here; the turns, for one, are filled only when corners are
        // round. The destructor frees it, and copying is deleted so that this happens once.
        memory = FENRA_MALLOC_ALIGNED(kMemTempAlloc, floats * sizeof(float), 16);
        auto* cursor = static_cast<float*>(memory);
        work.points = reinterpret_cast<float(*)[4]>(cursor);
        cursor += size_t(d) * 4;
        work.segmentLength = cursor;
        cursor += d;
        work.flatRatio = cursor;
        cursor += d;
        work.normal = reinterpret_cast<float(*)[2]>(cursor);
        cursor += size_t(d) * 2;
        // Only inner points have a join, so there are d - 2 miters.
        work.miter = reinterpret_cast<float(*)[2]>(cursor);
        cursor += size_t(std::max(d - 2, 0)) * 2;
        work.turn = reinterpret_cast<float(*)[3]>(cursor);
        cursor += size_t(d) * 3;
        t = cursor;
        clampedT = cursor + padded;
        work.pointCount = d;
    }
    ~WorkBlock() { FENRA_FREE(kMemTempAlloc, memory); }
    WorkBlock(const WorkBlock&) = delete;
    WorkBlock& operator=(const WorkBlock&) = delete;
};

void EvaluateLineColors(const Gradient& gradient, const float* times, int count, ColorRGBA32* out)
{
    for (int i = 0; i < count; i += 4)
    {
        // A last group of fewer than four repeats the final time to fill its lanes. The surplus
        // results are dropped by the bound on i + k, so out needs room for count colours and no
        // more.
        float group[4];
        for (int k = 0; k < 4; ++k)
            group[k] = times[std::min(i + k, count - 1)];
        GradientColors4 colors;
        if (gradient.m_Mode == kGradientModeBlend)
            GradientEvaluateSIMD(gradient, group, colors);
        else
            GradientEvaluateFixedSIMD(gradient, group, colors);
        // Clamps, then rounds to the nearest byte: 0.5 becomes 128.
        auto channel = [](float value) { return uint8_t(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f); };
        for (int k = 0; k < 4 && i + k < count; ++k)
            out[i + k] = ColorRGBA32(channel(colors.r[k]), channel(colors.g[k]), channel(colors.b[k]),
                                     channel(colors.a[k]));
    }
}
} // namespace

float LineReciprocalSqrt(float value)
{
    return ReciprocalSqrt(value);
}

float LineAtan2(float y, float x)
{
    return FastAtan2(y, x);
}

void LineSinCos(float angle, float& sine, float& cosine)
{
    sine = FastSin(angle);
    cosine = FastCos(angle);
}

// Uses the same group evaluation as the strip, so the result matches the colour of a line vertex
// with this t.
ColorRGBA32 EvaluateLineColor(const Gradient& gradient, float t)
{
    ColorRGBA32 color;
    EvaluateLineColors(gradient, &t, 1, &color);
    return color;
}

// Follows the emitters pair by pair. An open line with 4 positions, 2 corner and 3 cap vertices
// gives 2 * 4 + 2 * 2 * 2 + (4 * 3 + 8) = 36. When closed, the first position is emitted again at
// the end and only the starting point lacks a rounded join: 4 positions and 2 corner vertices give
// 2 * 5 + 2 * 2 * 4 = 26. The corner term holds from two positions on.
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

// Fills the points, lengths, flat ratios, normals and miters and returns the length of the line.
// The caller sets pointCount, closed and facing first. Normals and miters need separate loops,
// since smoothing at point i still rewrites normal i - 1 and a miter needs both of its normals
// final.
float PreparePolyline(PolylineWork& work, const Matrix4x4f& toLineSpace, const Vector3f* positions,
                      float widthMultiplier)
{
    const int d = work.pointCount;
    const bool closed = work.closed;
    // Positions go to work points 0 .. c - 1 open, 1 .. c closed.
    const int first = closed ? 1 : 0;
    const int count = closed ? d - 3 : d;
    for (int i = 0; i < count; ++i)
    {
        const Vector3f& p = positions[i];
        float* out = work.points[first + i];
        for (int row = 0; row < 4; ++row)
            out[row] = toLineSpace.Get(row, 0) * p.x + toLineSpace.Get(row, 1) * p.y + toLineSpace.Get(row, 2) * p.z +
                       toLineSpace.Get(row, 3);
    }
    if (closed)
    {
        // Point 0 repeats the last position, and the two points after the positions repeat the
        // first and second, so every emitted point has a segment on both sides. Three positions A
        // B C become the work points C A B C A B.
        std::memcpy(work.points[0], work.points[count], sizeof(float) * 4);
        std::memcpy(work.points[count + 1], work.points[1], sizeof(float) * 4);
        std::memcpy(work.points[count + 2], work.points[2], sizeof(float) * 4);
    }

    const float inverseWidth = Reciprocal(2.0f * widthMultiplier);
    float total = 0.0f;
    Vector3f lastUsable(1.0f, 0.0f, 0.0f);
    for (int i = 0; i < d; ++i)
    {
        // Point 0 has no segment before it and borrows segment 1.
        const int j = std::max(i, 1);
        const float* a = work.points[j - 1];
        const float* b = work.points[j];
        // Directions run from the current point back to the previous one.
        const Vector3f f(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
        const float squared = f.x * f.x + f.y * f.y + f.z * f.z;
        const float length = std::sqrt(squared);
        // Segment 1 of a closed line repeats the closing segment and the last one repeats segment
        // 2, so counting them would lengthen the line. For three positions d is 6, and segments 2,
        // 3 and 4 are the three sides.
        const bool counted = closed ? (i >= 2 && i <= d - 2) : i >= 1;
        work.segmentLength[i] = counted ? length : 0.0f;
        total += work.segmentLength[i];
        const float flatLength = std::sqrt(f.x * f.x + f.y * f.y);
        // The flat length over twice the width. Without width the reciprocal is infinite and a
        // zero length times it would be NaN, so infinity is stored directly.
        work.flatRatio[i] = widthMultiplier != 0.0f ? flatLength * inverseWidth : INFINITY;

        // A segment shorter than 0.001 takes the direction of the next segment if that one is long
        // enough, otherwise the last usable direction, which starts as +x.
        Vector3f direction = lastUsable;
        if (squared >= kMinSquaredLength)
            direction = lastUsable = f;
        else if (j < d - 1)
        {
            const float* c = work.points[j + 1];
            const Vector3f next(b[0] - c[0], b[1] - c[1], b[2] - c[2]);
            if (next.x * next.x + next.y * next.y + next.z * next.z >= kMinSquaredLength)
                direction = lastUsable = next;
        }

        Vec2 across;
        if (work.facing == kLineFaceCamera)
        {
            const float* point = work.points[i];
            // The side is the x and y of the cross product of the point, seen from the origin, and
            // the direction. At (0, 0, -5) with direction (-1, 0, 0) it is (0, 5), so the normal
            // is (0, 1). Without the raised components a point at the origin would give a zero
            // product for every direction.
            const Vector3f y(AwayFromZero(point[0]), AwayFromZero(point[1]), AwayFromZero(point[2]));
            across = {y.y * direction.z - y.z * direction.y, y.z * direction.x - y.x * direction.z};
        }
        else
        {
            // For a line towards +x the direction is (-1, 0) and the side (0, 1).
            across = {direction.y, -direction.x};
        }
        // A segment along the view ray has no side: it keeps its neighbour's.
        const Vec2 fallback = i > 0 ? Normal(work, i - 1) : Vec2{0.0f, 1.0f};
        const Vec2 normal = Unit(across, fallback);
        work.normal[i][0] = normal.x;
        work.normal[i][1] = normal.y;

        // When a segment is shorter than twice the width, its normal and the one before it are
        // drawn towards their mean. A flatRatio of 0.75 gives a blend of 0.5 and moves each half
        // way; 0.5 or less gives both the mean direction. On a closed line the last two segments
        // repeat segments 1 and 2 and are left out.
        if (i >= 1 && length < 2.0f * widthMultiplier && !(closed && i >= d - 2))
        {
            const Vec2 before = Normal(work, i - 1);
            const Vec2 mean = 0.5f * (before + normal);
            const float blend = 2.0f * std::max(work.flatRatio[i] - 0.5f, 0.0f);
            // Opposite normals have a zero mean; with a blend of 0, Unit then keeps each normal as
            // it was.
            const Vec2 smoothedBefore = Unit(mean + blend * (before - mean), before);
            const Vec2 smoothed = Unit(mean + blend * (normal - mean), normal);
            work.normal[i - 1][0] = smoothedBefore.x;
            work.normal[i - 1][1] = smoothedBefore.y;
            work.normal[i][0] = smoothed.x;
            work.normal[i][1] = smoothed.y;
        }
    }

    for (int k = 0; k + 2 < d; ++k)
    {
        const Vec2 na = Normal(work, k + 1);
        const Vec2 nb = Normal(work, k + 2);
        // The longest miter allowed, in half widths, between 1 and 3.
        const float limit = std::max(1.0f, 3.0f * std::clamp(work.flatRatio[k], 0.0f, 1.0f));
        // Slopes of the two border lines on the side against the normals. A zero na.y gives an
        // infinite reciprocal, which the clamp turns into a steep but finite slope.
        const float s1 = std::clamp(-na.x * Reciprocal(na.y), -kMaxSlope, kMaxSlope);
        const float s2 = std::clamp(-nb.x * Reciprocal(nb.y), -kMaxSlope, kMaxSlope);
        // Parallel borders have no single crossing point, so they keep this plain offset.
        Vec2 offset = -na;
        if (!(std::fabs(s1 - s2) < 1e-5f))
        {
            // The borders pass through -na and -nb, and b1 and b2 are their heights at x = 0. For
            // na = (0, 1) and nb = (-1, 0), a left turn of 90 degrees, the slopes are 0 and 100000
            // and the lines meet at about (1, -1), the outer corner.
            const float b1 = -na.y + s1 * na.x;
            const float b2 = -nb.y + s2 * nb.x;
            Vec2 meet;
            meet.x = (b2 - b1) * Reciprocal(s1 - s2);
            meet.y = b1 + s1 * meet.x;
            const Vec2 turn = nb - na;
            const Vec2 fold = na + nb;
            // The crossing is imprecise when the normals nearly agree and runs far off when they
            // nearly oppose, so it fades into -na there. A squared difference or sum of 0.01 gives
            // weight 0.5, and the weight is 1 once both reach 0.02.
            const float weight =
                std::min(std::clamp(50.0f * Dot(turn, turn), 0.0f, 1.0f), std::clamp(50.0f * Dot(fold, fold), 0.0f, 1.0f));
            offset = -na + weight * (meet + na);
        }
        // An offset that is too long is scaled back along its own direction: (1, -1) under a limit
        // of 1 becomes about (0.71, -0.71).
        const float squared = Dot(offset, offset);
        if (squared > limit * limit)
            offset = (limit * ReciprocalSqrt(squared)) * offset;
        work.miter[k][0] = offset.x;
        work.miter[k][1] = offset.y;
    }
    // The lower bound keeps the caller's reciprocal of the length finite.
    return std::max(total, 1e-6f);
}

// n counts emitted points: the positions of an open line, and one more for a closed line, which
// emits its first position again. It must be at least 2, since n - 1 is a divisor below, and the
// buffer behind cursor must hold the whole strip.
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
    // Lengths are judged against the width multiplier alone; the width curve comes in later, point
    // by point, through the width passed to EmitPoint.
    const float total = PreparePolyline(work, toLineSpace, positions, parameters.widthMultiplier);
    if (work.cornerVertices >= 1)
    {
        // One plain pass over the joins, which the vectoriser takes four at a time.
        const float inverseSteps = 1.0f / float(work.cornerVertices);
        for (int i = 1; i < d - 1; ++i)
        {
            const float* in = work.normal[i];
            const float* out = work.normal[i + 1];
            // The cross and dot products of the two normals give the signed turn between them.
            // Storing the sine and cosine of one step saves EmitRoundCorner from computing them.
            const float delta = FastAtan2(in[0] * out[1] - in[1] * out[0], in[0] * out[0] + in[1] * out[1]);
            work.turn[i][0] = delta;
            work.turn[i][1] = FastSin(delta * inverseSteps);
            work.turn[i][2] = FastCos(delta * inverseSteps);
        }
    }

    // n - 1 segments open; closed, n - 1 is the position count.
    const int segments = n - 1;
    const int mode = parameters.textureMode;
    const bool byDistance = mode == kLineStretchWhole || mode == kLineTileByDistance;
    const float inverseTotal = Reciprocal(total);
    float travelled = 0.0f;
    for (int k = 0; k < emitted; ++k)
    {
        // The length stored for the first emitted point is 0, so t starts at 0. Points at
        // distances 0, 1 and 4 get t = 0, 0.25 and 1 by distance, but 0, 0.5 and 1 by index.
        travelled += work.segmentLength[firstEmitted + k];
        block.t[k] = byDistance ? travelled * inverseTotal : float(k) / float(segments);
    }
    // Rounding can carry t slightly past 1, so colour and width read this clamped copy while u
    // keeps the original.
    float* clamped = block.clampedT;
    for (int k = 0; k < emitted; ++k)
        clamped[k] = std::clamp(block.t[k], 0.0f, 1.0f);
    for (int k = 0; k < emitted; k += 4)
    {
        const int group = std::min(4, emitted - k);
        ColorRGBA32 groupColors[4];
        EvaluateLineColors(parameters.colorGradient, clamped + k, group, groupColors);
        for (int g = 0; g < group; ++g)
        {
            const int index = k + g;
            const float t = block.t[index];
            // For those three points u is 0, 1, 4 when tiled by distance and 0, 1, 2 when repeated
            // for each segment; in other modes it is t.
            float u = t;
            if (mode == kLineTileByDistance)
                u = t * total;
            else if (mode == kLineRepeatEachSegment)
                u = t * float(segments);
            const float width = parameters.widthCurve.EvaluateWithoutCache(clamped[index]) * parameters.widthMultiplier;
            if (parameters.generateLightingData)
                EmitPoint<LitWriter>(firstEmitted + index, cursor, fromLineSpace, work, width, u, groupColors[g]);
            else
                EmitPoint<UnlitWriter>(firstEmitted + index, cursor, fromLineSpace, work, width, u, groupColors[g]);
        }
    }
}
