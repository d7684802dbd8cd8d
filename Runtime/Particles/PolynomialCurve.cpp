/*
 * Converts animation curves into cubic segments and evaluates them, or their single and double
 * integrals, with a few multiplications. The two-segment form is rescaled in place for one kind of
 * integral, so its build, integrate and evaluate calls must match. The general form keeps its raw
 * coefficients and adds up the integrals before each segment in caches, so one build serves all
 * three evaluations. A separate solver finds the real roots of a cubic within a range.
 */
#include "Runtime/Particles/PolynomialCurve.h"

#include <algorithm>
#include <cmath>

namespace
{
// Horner's scheme; the coefficients run from the cubic term down to the constant.
float Poly(const float s[4], float u)
{
    return s[3] + u * (s[2] + u * (s[1] + u * s[0]));
}

// Needs a key at left + 1 as well.
void SegmentOfKeys(const AnimationCurve& curve, int left, float out[4])
{
    AnimationCurve::Cache cache;
    curve.CalculateCacheData(cache, left, left + 1, 0.0f);
    out[0] = cache.cubic;
    out[1] = cache.quadratic;
    out[2] = cache.linear;
    out[3] = cache.constant;
}

void Scale(float s[4], float a, float b, float c, float d)
{
    s[0] *= a;
    s[1] *= b;
    s[2] *= c;
    s[3] *= d;
}

void SetConstant(float s[4], float value)
{
    s[0] = s[1] = s[2] = 0.0f;
    s[3] = value;
}

// The single-integrated value u·poly(u) of a segment's raw coefficients.
float IntegralOf(const float s[4], float u)
{
    return u * (s[3] + u * (s[2] * 0.5f + u * (s[1] / 3.0f + u * s[0] * 0.25f)));
}

// The double-integrated value u²·poly(u) of a segment's raw coefficients.
float DoubleIntegralOf(const float s[4], float u)
{
    // Integrating u³, u², u and 1 twice from 0 divides them by 20, 12, 6 and 2. A constant 1 over
    // a length of 2 gives 4 · 0.5 = 2.
    return u * u * (s[3] * 0.5f + u * (s[2] / 6.0f + u * (s[1] / 12.0f + u * s[0] / 20.0f)));
}
}

bool OptimizedPolynomialCurve::Build(const AnimationCurve& curve, float multiplier)
{
    const int count = curve.GetKeyCount();
    if (count > 3)
        return false;
    // Both refusals come before the reset, which is what keeps the old form intact on failure. A
    // single key may lie at any time.
    if (count >= 2 && (std::abs(curve.GetKey(0).time) > 1e-4f || std::abs(curve.GetKey(count - 1).time - 1.0f) > 1e-4f))
        return false;
    *this = OptimizedPolynomialCurve();
    if (count == 0)
        return true;
    if (count == 1)
    {
        segments[0][3] = segments[1][3] = curve.GetKey(0).value * multiplier;
        return true;
    }
    SegmentOfKeys(curve, 0, segments[0]);
    if (count == 3)
    {
        SegmentOfKeys(curve, 1, segments[1]);
        splitTime = curve.GetKey(1).time;
    }
    else
    {
        // The split time stays 1 with two keys, so the copy is read just for t above 1, where it
        // starts again from its beginning.
        std::copy(segments[0], segments[0] + 4, segments[1]);
    }
    for (float* segment : segments)
        Scale(segment, multiplier, multiplier, multiplier, multiplier);
    return true;
}

// With keys at 0, 0.4 and 1, t = 0.7 reads the second segment at u = 0.3. The split time itself
// still belongs to the first.
float OptimizedPolynomialCurve::Evaluate(float t) const
{
    return t > splitTime ? Poly(segments[1], t - splitTime) : Poly(segments[0], t);
}

// Both segments are computed for all four times and the fitting result is picked per time, with
// the same comparison as the scalar version.
Float4 OptimizedPolynomialCurve::Evaluate4(Float4 t) const
{
    const auto poly = [](const float s[4], Float4 u) {
        return SplatFloat4(s[3]) + u * (SplatFloat4(s[2]) + u * (SplatFloat4(s[1]) + u * SplatFloat4(s[0])));
    };
    const Float4 first = poly(segments[0], t);
    const Float4 second = poly(segments[1], t - SplatFloat4(splitTime));
    return t > SplatFloat4(splitTime) ? second : first;
}

// Dividing by 4, 3, 2 and 1 lets u · poly(u) give the integral. Call it once after a build: a
// second call would divide again, and Evaluate no longer gives the curve afterwards.
void OptimizedPolynomialCurve::Integrate()
{
    for (float* segment : segments)
        Scale(segment, 0.25f, 1.0f / 3.0f, 0.5f, 1.0f);
}

float OptimizedPolynomialCurve::EvaluateIntegrated(float t) const
{
    const float first = std::min(t, splitTime);
    const float second = std::max(0.0f, t - splitTime);
    return first * Poly(segments[0], first) + second * Poly(segments[1], second);
}

void OptimizedPolynomialCurve::DoubleIntegrate()
{
    // This needs the raw coefficients, so it must come before the scaling below.
    integralAtSplit = IntegralOf(segments[0], splitTime);
    for (float* segment : segments)
        Scale(segment, 1.0f / 20.0f, 1.0f / 12.0f, 1.0f / 6.0f, 0.5f);
}

// Past the split, the area gathered so far keeps growing the result linearly, hence the
// integralAtSplit · u term. For a constant 1 split at 1, t = 1.5 gives 0.5 + 0.5 + 0.125 = 1.125,
// which is 1.5² / 2.
float OptimizedPolynomialCurve::EvaluateDoubleIntegrated(float t) const
{
    const float first = std::min(t, splitTime);
    float value = first * first * Poly(segments[0], first);
    if (t > splitTime)
    {
        const float u = t - splitTime;
        value += integralAtSplit * u + u * u * Poly(segments[1], u);
    }
    return value;
}

// The form is reset before the segment count is checked, so a false result does not preserve the
// earlier contents. A curve without keys counts as a constant 1 times the multiplier.
bool PolynomialCurve::Build(const AnimationCurve& curve, float multiplier)
{
    *this = PolynomialCurve();
    times[0] = 1.01f;
    const int count = curve.GetKeyCount();
    if (count <= 1)
    {
        segments[0][3] = (count == 0 ? 1.0f : curve.GetKey(0).value) * multiplier;
        CalculateIntegrationCaches();
        return true;
    }
    const bool leading = curve.GetKey(0).time != 0.0f;
    const bool trailing = curve.GetKey(count - 1).time != 1.0f;
    // Keys at 0.2, 0.5 and 0.8 need 2 + 1 + 1 = 4 segments, ending at 0.2, 0.5, 0.8 and 1.01.
    const int needed = count - 1 + (leading ? 1 : 0) + (trailing ? 1 : 0);
    if (needed > kMaxSegments)
        return false;
    int n = 0;
    if (leading)
    {
        SetConstant(segments[n], curve.GetKey(0).value);
        times[n++] = curve.GetKey(0).time;
    }
    for (int key = 0; key + 1 < count; ++key)
    {
        SegmentOfKeys(curve, key, segments[n]);
        times[n++] = curve.GetKey(key + 1).time;
    }
    if (trailing)
    {
        SetConstant(segments[n], curve.GetKey(count - 1).value);
        times[n++] = 1.01f;
    }
    segmentCount = n;
    // A last key at exactly 1 would end the segment there; the margin keeps a t slightly above 1
    // inside it.
    times[n - 1] = 1.01f;
    for (int i = 0; i < n; ++i)
        Scale(segments[i], multiplier, multiplier, multiplier, multiplier);
    // The caches are built from the scaled coefficients, so they already include the multiplier.
    CalculateIntegrationCaches();
    return true;
}

// Entry i holds the integral from 0 to the start of segment i, so the first entries are 0. It has
// to run again whenever segments, times or the segment count change.
void PolynomialCurve::CalculateIntegrationCaches()
{
    integrationCache[0] = 0.0f;
    doubleIntegrationCache[0] = 0.0f;
    for (int i = 1; i < segmentCount; ++i)
    {
        // Segment i - 1 starts where the one before it ends, or at 0 if it is the first.
        const float start = i >= 2 ? times[i - 2] : 0.0f;
        const float length = std::max(0.0f, times[i - 1] - start);
        integrationCache[i] = integrationCache[i - 1] + IntegralOf(segments[i - 1], length);
        doubleIntegrationCache[i] =
            doubleIntegrationCache[i - 1] + integrationCache[i - 1] * length + DoubleIntegralOf(segments[i - 1], length);
    }
}

namespace
{
// The segment holding t and t's offset into it; -1 beyond the last.
int FindSegment(const PolynomialCurve& curve, float t, float& u)
{
    // The end times must ascend. A t equal to an end time belongs to the earlier segment.
    for (int i = 0; i < curve.segmentCount; ++i)
        if (t <= curve.times[i])
        {
            u = t - (i > 0 ? curve.times[i - 1] : 0.0f);
            return i;
        }
    return -1;
}
}

float PolynomialCurve::Evaluate(float t) const
{
    float u = 0.0f;
    const int i = FindSegment(*this, t, u);
    return i < 0 ? 1.0f : Poly(segments[i], u);
}

float PolynomialCurve::EvaluateIntegrated(float t) const
{
    float u = 0.0f;
    const int i = FindSegment(*this, t, u);
    return i < 0 ? 1.0f : integrationCache[i] + IntegralOf(segments[i], u);
}

float PolynomialCurve::EvaluateDoubleIntegrated(float t) const
{
    float u = 0.0f;
    const int i = FindSegment(*this, t, u);
    return i < 0 ? 1.0f : doubleIntegrationCache[i] + u * integrationCache[i] + DoubleIntegralOf(segments[i], u);
}

// Works in double and drops to the quadratic or linear case when the leading coefficients are
// nearly zero. The roots are not in ascending order, and a double root can appear twice. If a, b
// and c all vanish, none is reported, even for d = 0.
int FindCubicRootsInRange(float a, float b, float c, float d, float low, float high, float roots[3])
{
    double found[3];
    int n = 0;
    constexpr double kEpsilon = 1e-9;
    if (std::abs(a) < kEpsilon)
    {
        if (std::abs(b) < kEpsilon)
        {
            if (std::abs(c) >= kEpsilon)
                found[n++] = -d / double(c);
        }
        else
        {
            const double disc = double(c) * c - 4.0 * b * d;
            if (disc >= 0.0)
            {
                const double root = std::sqrt(disc);
                found[n++] = (-c + root) / (2.0 * b);
                found[n++] = (-c - root) / (2.0 * b);
            }
        }
    }
    else
    {
        // Depressed cubic y³ + p·y + q = 0 with u = y − b / 3a.
        const double A = b / double(a), B = c / double(a), C = d / double(a);
        const double p = B - A * A / 3.0;
        const double q = 2.0 * A * A * A / 27.0 - A * B / 3.0 + C;
        const double shift = -A / 3.0;
        const double disc = q * q / 4.0 + p * p * p / 27.0;
        if (disc > 0.0)
        {
            const double root = std::sqrt(disc);
            // One real root, by Cardano's formula. For u³ - 8, q is -8 and root is 4, so the cube
            // roots 2 and 0 add up to 2.
            found[n++] = std::cbrt(-q / 2.0 + root) + std::cbrt(-q / 2.0 - root) + shift;
        }
        else if (std::abs(p) < kEpsilon)
        {
            // With p near zero and no positive discriminant, q is near zero too, so all three
            // roots coincide. This also keeps p out of the divisor below.
            found[n++] = shift;
        }
        else
        {
            const double r = 2.0 * std::sqrt(-p / 3.0);
            // Rounding can push the ratio just past ±1, where acos would give NaN. For u³ - 1.5u²
            // + 0.5u the angle is 30 degrees and the roots come out as 1, 0.5 and 0, up to
            // rounding.
            const double phi = std::acos(std::clamp(3.0 * q / (p * r), -1.0, 1.0)) / 3.0;
            for (int k = 0; k < 3; ++k)
                found[n++] = r * std::cos(phi - 2.0 * 3.14159265358979323846 * k / 3.0) + shift;
        }
    }
    int kept = 0;
    // Both ends of the range count, and the test is made before rounding to float.
    for (int i = 0; i < n; ++i)
        if (found[i] >= low && found[i] <= high)
            roots[kept++] = float(found[i]);
    return kept;
}
