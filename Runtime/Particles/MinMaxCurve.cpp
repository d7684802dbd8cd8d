/*
 * Evaluates, bounds and integrates a particle value that is a constant, a curve times a scalar, or
 * a blend by r between two of either. The setters here finish by rebuilding the polynomial forms,
 * which have the scalar already multiplied in. Evaluate reads those forms while the optimized flag
 * is on and otherwise falls back to the keyed curves, multiplying by the scalar itself.
 * MinMaxCurveIntegrals copies or builds what it needs in its constructor, so later edits of the
 * source curve do not reach it.
 */
#include "Runtime/Particles/MinMaxCurve.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
// Slopes of 1 at both ends reduce the cubic between the keys to the straight line value = time;
// slopes of 0 would ease in and out instead.
void SetRamp(AnimationCurve& curve)
{
    Keyframe start(0.0f, 0.0f);
    start.outSlope = 1.0f;
    Keyframe end(1.0f, 1.0f);
    end.inSlope = 1.0f;
    const Keyframe keys[] = {start, end};
    curve.Assign(keys, keys + 2);
}

// The keys hold 1, not the scalar, because evaluation multiplies by the scalar: 5 is stored as a
// flat 1 and reads back as 1 * 5. A scalar within 1e-6 of zero gives a flat 0.
void SetFlat(AnimationCurve& curve, float scalar)
{
    const float value = std::abs(scalar) > 1e-6f ? 1.0f : 0.0f;
    const Keyframe keys[] = {Keyframe(0.0f, value), Keyframe(1.0f, value)};
    curve.Assign(keys, keys + 2);
}

// The curve becomes a copy of the source, or one key (0, 1) without one.
void CopyScriptCurve(AnimationCurve& curve, const AnimationCurve* source)
{
    if (source != nullptr)
    {
        curve.EditKeys().assign(source->GetKeys().begin(), source->GetKeys().end());
    }
    else
    {
        // The new key holds no defined value until the next line writes it.
        curve.EditKeys().resize_uninitialized(1);
        curve.EditKeys()[0] = Keyframe(0.0f, 1.0f);
        if (!std::isfinite(curve.EditKeys()[0].time) || !std::isfinite(curve.EditKeys()[0].value))
            curve.EditKeys().clear();
    }
    // The keys were changed directly, so a segment cached from the old ones must not be used
    // again.
    curve.InvalidateCache();
}

float CurveAt(const AnimationCurve& curve, float t)
{
    return curve.GetKeyCount() == 0 ? 0.0f : curve.EvaluateWithoutCache(t);
}

// Every key value and every extremum of the segments between keys.
void WidenByCurve(const AnimationCurve& curve, float& low, float& high)
{
    const auto take = [&low, &high](float value) {
        low = std::min(low, value);
        high = std::max(high, value);
    };
    const int count = curve.GetKeyCount();
    if (count > 0)
        take(curve.GetKey(0).value);
    for (int i = 0; i + 1 < count; ++i)
    {
        AnimationCurve::Cache segment;
        // The coefficients are in u, the time since the left key, so u runs from 0 to length in
        // each segment.
        curve.CalculateCacheData(segment, i, i + 1, 0.0f);
        const float a = segment.cubic, b = segment.quadratic, c = segment.linear, d = segment.constant;
        const float length = curve.GetKey(i + 1).time - curve.GetKey(i).time;
        // A root outside the segment is an extremum of the polynomial but not of the curve, so it
        // is dropped. The right end needs no root because its key value is taken below.
        const auto takeRoot = [&](float u) {
            if (u >= 0.0f && u < length)
                take(d + u * (c + u * (b + u * a)));
        };
        // The slope is 3a u^2 + 2b u + c. With almost no cubic part it is linear, and the
        // quadratic formula would divide by nearly 0. For 4u - 4u^2 over length 1 the root is -4 /
        // -8 = 0.5, which adds the value 1 although both keys are 0.
        if (std::abs(3.0f * a) < 1e-5f)
        {
            if (std::abs(2.0f * b) > 1e-5f)
                takeRoot(-c / (2.0f * b));
        }
        else
        {
            // A negative discriminant means that the slope never reaches 0, so the keys alone
            // bound the segment.
            const float discriminant = 4.0f * b * b - 4.0f * 3.0f * a * c;
            if (discriminant >= 0.0f)
            {
                const float root = std::sqrt(discriminant);
                takeRoot((root - 2.0f * b) / (6.0f * a));
                takeRoot((-root - 2.0f * b) / (6.0f * a));
            }
        }
        take(curve.GetKey(i + 1).value);
    }
}

// 0, or why the curve has no polynomial form (see IsPolynomialConvertible).
int CurvePolynomialCode(const AnimationCurve& curve)
{
    constexpr int kClampWrap = 2, kPingPongWrap = 4, kMaxSegments = 8;
    const int count = curve.GetKeyCount();
    if (count == 0)
        return 0;
    // Keys bound one segment fewer than their number, and a gap before the first or after the last
    // key adds one more. Eight keys from 0.1 to 0.9 need 7 + 1 + 1 = 9 segments, which gives 3 if
    // neither wrap mode has already stopped it.
    int segments = count - 1;
    if (curve.GetKey(0).time != 0.0f)
    {
        const int wrap = curve.GetPreInfinity();
        if (wrap == kClampWrap || wrap == kPingPongWrap)
            return 1;
        ++segments;
    }
    if (curve.GetKey(count - 1).time != 1.0f)
    {
        const int wrap = curve.GetPostInfinity();
        if (wrap == kClampWrap || wrap == kPingPongWrap)
            return 2;
        ++segments;
    }
    return segments > kMaxSegments ? 3 : 0;
}
}

void MinMaxCurve::Reset(MinMaxCurveState state, float value)
{
    m_State = state;
    m_MinScalar = m_Scalar = value;
    // Only curves that already hold keys are flattened, so an empty curve stays empty. The ramps
    // come afterwards and replace the flat keys of the curves that the new state uses.
    if (m_MaxCurve.GetKeyCount() != 0)
        SetFlat(m_MaxCurve, m_Scalar);
    if (m_MinCurve.GetKeyCount() != 0)
        SetFlat(m_MinCurve, m_MinScalar);
    if (state == kMinMaxCurveCurve || state == kMinMaxCurveTwoCurves)
        SetRamp(m_MaxCurve);
    if (state == kMinMaxCurveTwoCurves)
        SetRamp(m_MinCurve);
    BuildOptimizedCurves();
}

void MinMaxCurve::SetTwoConstants(float minimum, float maximum)
{
    m_State = kMinMaxCurveTwoConstants;
    m_MinScalar = minimum;
    m_Scalar = maximum;
    // In a constant state this only turns off the optimized flag that an earlier curve state may
    // have left on.
    BuildOptimizedCurves();
}

void MinMaxCurve::ClampConstants(float low, float high)
{
    // A NaN takes the lower end.
    m_Scalar = m_Scalar >= low ? std::min(m_Scalar, high) : low;
    // The polynomials contain m_Scalar, so they are rebuilt once it is clamped; m_MinScalar is not
    // part of them and can follow.
    BuildOptimizedCurves();
    m_MinScalar = m_MinScalar >= low ? std::min(m_MinScalar, high) : low;
}

float MinMaxCurve::Evaluate(float t, float r) const
{
    switch (m_State)
    {
    case kMinMaxCurveTwoConstants:
        // With constants 2 and 6, r = 0.25 gives 2 + 0.25 * 4 = 3.
        return m_MinScalar + r * (m_Scalar - m_MinScalar);
    case kMinMaxCurveCurve:
        return m_Optimized ? m_MaxPolynomial.Evaluate(t) : CurveAt(m_MaxCurve, t) * m_Scalar;
    case kMinMaxCurveTwoCurves:
    {
        if (m_Optimized)
        {
            const float low = m_MinPolynomial.Evaluate(t);
            return low + r * (m_MaxPolynomial.Evaluate(t) - low);
        }
        // Both curves are scaled by m_Scalar; m_MinScalar counts only between two constants.
        const float low = CurveAt(m_MinCurve, t) * m_Scalar;
        const float high = CurveAt(m_MaxCurve, t) * m_Scalar;
        return low + r * (high - low);
    }
    default:
        return m_Scalar;
    }
}

std::pair<float, float> MinMaxCurve::FindMinMax() const
{
    switch (m_State)
    {
    case kMinMaxCurveTwoConstants:
        return {std::min(m_MinScalar, m_Scalar), std::max(m_MinScalar, m_Scalar)};
    case kMinMaxCurveCurve:
    case kMinMaxCurveTwoCurves:
    {
        float low = std::numeric_limits<float>::infinity();
        float high = -std::numeric_limits<float>::infinity();
        WidenByCurve(m_MaxCurve, low, high);
        if (m_State == kMinMaxCurveTwoCurves)
            WidenByCurve(m_MinCurve, low, high);
        // Without any key the bounds keep their inverted infinities; the result is then 0, as
        // CurveAt gives for an empty curve.
        if (low > high)
            return {0.0f, 0.0f};
        return {low * m_Scalar, high * m_Scalar};
    }
    default:
        return m_Scalar > 0.0f ? std::pair{0.0f, m_Scalar} : std::pair{m_Scalar, 0.0f};
    }
}

int MinMaxCurve::IsPolynomialConvertible() const
{
    if (m_State == kMinMaxCurveConstant || m_State == kMinMaxCurveTwoConstants)
        return 0;
    const int code = CurvePolynomialCode(m_MaxCurve);
    if (code != 0 || m_State != kMinMaxCurveTwoCurves)
        return code;
    return CurvePolynomialCode(m_MinCurve);
}

bool MinMaxCurve::BuildOptimizedCurves()
{
    // The flag is cleared first so that each early or failed exit leaves evaluation on the keyed
    // curves. One flag covers both curves, so a failure of either turns the fast form off for
    // both.
    m_Optimized = false;
    if (m_State == kMinMaxCurveConstant || m_State == kMinMaxCurveTwoConstants)
        return false;
    bool built = m_MaxPolynomial.Build(m_MaxCurve, m_Scalar);
    if (built && m_State == kMinMaxCurveTwoCurves)
        built = m_MinPolynomial.Build(m_MinCurve, m_Scalar);
    m_Optimized = built;
    return built;
}

namespace
{
// The integral of a constant starts at 0 and moves steadily to the value at t = 1, so 0 is always
// one end: 3 gives {0, 3} and -3 gives {-3, 0}.
std::pair<float, float> ConstantRange(float value)
{
    return value > 0.0f ? std::pair{0.0f, value} : std::pair{value, 0.0f};
}

void Widen(std::pair<float, float>& range, float value)
{
    range.first = std::min(range.first, value);
    range.second = std::max(range.second, value);
}

// The extremes of an integrated segment over [0, length]: its ends and where the curve itself crosses 0.
template<typename Integrated>
void WidenBySegment(std::pair<float, float>& range, const float raw[4], float length, Integrated&& integrated)
{
    Widen(range, integrated(length));
    float roots[3];
    // An integral turns where its curve crosses 0. For the curve 1 - 2u over [0, 1] the integral u
    // - u^2 is 0 at both ends, and only the root 0.5 reveals the peak of 0.25.
    const int n = FindCubicRootsInRange(raw[0], raw[1], raw[2], raw[3], 0.0f, length, roots);
    for (int i = 0; i < n; ++i)
        Widen(range, integrated(roots[i]));
}

void WidenByOptimizedIntegral(std::pair<float, float>& range, const OptimizedPolynomialCurve& raw)
{
    // Integration works in place, so it is done on a copy; the root search still needs the
    // coefficients of the raw curve.
    OptimizedPolynomialCurve integrated = raw;
    integrated.Integrate();
    WidenBySegment(range, raw.segments[0], raw.splitTime,
                   [&](float u) { return integrated.EvaluateIntegrated(u); });
    // The second segment counts u from the split, so the split time is added back before the
    // integral is read.
    if (raw.splitTime < 1.0f)
        WidenBySegment(range, raw.segments[1], 1.0f - raw.splitTime,
                       [&](float u) { return integrated.EvaluateIntegrated(raw.splitTime + u); });
}

void WidenByGeneralIntegral(std::pair<float, float>& range, const PolynomialCurve& curve)
{
    float start = 0.0f;
    for (int i = 0; i < curve.segmentCount; ++i)
    {
        // The times are segment ends and may pass 1, where normalized age stops. With ends 0.4 and
        // 2.0 the segments cover 0 to 0.4 and 0.4 to 1; a further one would be empty and is
        // skipped.
        const float end = std::min(curve.times[i], 1.0f);
        if (end > start)
            WidenBySegment(range, curve.segments[i], end - start,
                           [&](float u) { return curve.EvaluateIntegrated(start + u); });
        start = end;
    }
}
}

std::pair<float, float> MinMaxCurve::FindMinMaxIntegrated() const
{
    if (m_State == kMinMaxCurveTwoConstants)
        return {std::min(m_MinScalar, m_Scalar), std::max(m_MinScalar, m_Scalar)};
    if (m_State == kMinMaxCurveConstant)
        return ConstantRange(m_Scalar);
    // The integral is 0 at t = 0, so the range starts there and stays there if no polynomial can
    // be built.
    std::pair<float, float> range{0.0f, 0.0f};
    const bool both = m_State == kMinMaxCurveTwoCurves;
    if (m_Optimized)
    {
        WidenByOptimizedIntegral(range, m_MaxPolynomial);
        WidenByOptimizedIntegral(range, both ? m_MinPolynomial : m_MaxPolynomial);
        return range;
    }
    PolynomialCurve general;
    if (general.Build(m_MaxCurve, m_Scalar))
        WidenByGeneralIntegral(range, general);
    if (both && general.Build(m_MinCurve, m_Scalar))
        WidenByGeneralIntegral(range, general);
    return range;
}

std::pair<float, float> MinMaxCurve::FindMinMaxDoubleIntegrated() const
{
    if (m_State == kMinMaxCurveTwoConstants)
        return {std::min(m_MinScalar, m_Scalar) * 0.5f, std::max(m_MinScalar, m_Scalar) * 0.5f};
    if (m_State == kMinMaxCurveConstant)
        return ConstantRange(m_Scalar * 0.5f);
    const MinMaxCurveIntegrals integrals(*this);
    std::pair<float, float> range{0.0f, 0.0f};
    // The curve states are sampled at 20 steps of 0.05, so a peak between two steps is met only
    // approximately. The result is linear in r, so r = 0 and r = 1 bound it at each step.
    for (int i = 1; i <= 20; ++i)
    {
        const float t = float(i) * 0.05f;
        Widen(range, integrals.DoubleIntegral(t, 0.0f));
        Widen(range, integrals.DoubleIntegral(t, 1.0f));
    }
    return range;
}

MinMaxCurveIntegrals::MinMaxCurveIntegrals(const MinMaxCurve& curve)
    : m_State(curve.GetState()), m_MinScalar(curve.GetMinScalar()), m_Scalar(curve.GetScalar()),
      m_Optimized(curve.IsOptimized())
{
    if (m_State == kMinMaxCurveConstant || m_State == kMinMaxCurveTwoConstants)
        return;
    const bool both = m_State == kMinMaxCurveTwoCurves;
    if (m_Optimized)
    {
        // Slot 0 holds the maximum curve and slot 1 the minimum. A single curve fills both, so the
        // blend in the integral methods gives the same result for every r. Single and double
        // integrals need separate copies because each is integrated in place.
        m_Single[0] = m_Double[0] = curve.GetMaxPolynomial();
        m_Single[1] = m_Double[1] = both ? curve.GetMinPolynomial() : curve.GetMaxPolynomial();
        for (int i = 0; i < 2; ++i)
        {
            m_Single[i].Integrate();
            m_Double[i].DoubleIntegrate();
        }
        return;
    }
    m_General[0].Build(curve.GetMaxCurve(), m_Scalar);
    if (both)
        m_General[1].Build(curve.GetMinCurve(), m_Scalar);
    else
        m_General[1] = m_General[0];
}

float MinMaxCurveIntegrals::Integral(float t, float r) const
{
    switch (m_State)
    {
    case kMinMaxCurveConstant:
        return m_Scalar * t;
    case kMinMaxCurveTwoConstants:
        return (m_MinScalar + r * (m_Scalar - m_MinScalar)) * t;
    default:
    {
        const float high = m_Optimized ? m_Single[0].EvaluateIntegrated(t) : m_General[0].EvaluateIntegrated(t);
        const float low = m_Optimized ? m_Single[1].EvaluateIntegrated(t) : m_General[1].EvaluateIntegrated(t);
        return low + r * (high - low);
    }
    }
}

float MinMaxCurveIntegrals::DoubleIntegral(float t, float r) const
{
    switch (m_State)
    {
    case kMinMaxCurveConstant:
        // A constant integrates twice to c t^2 / 2: a scalar of 10 at t = 0.5 gives 1.25.
        return m_Scalar * t * t * 0.5f;
    case kMinMaxCurveTwoConstants:
        return (m_MinScalar + r * (m_Scalar - m_MinScalar)) * t * t * 0.5f;
    default:
    {
        const float high =
            m_Optimized ? m_Double[0].EvaluateDoubleIntegrated(t) : m_General[0].EvaluateDoubleIntegrated(t);
        const float low =
            m_Optimized ? m_Double[1].EvaluateDoubleIntegrated(t) : m_General[1].EvaluateDoubleIntegrated(t);
        return low + r * (high - low);
    }
    }
}

bool MinMaxCurve::SetFromScript(int32_t mode, float multiplier, const AnimationCurve* minCurve, const AnimationCurve* maxCurve,
                                float minConstant, float maxConstant)
{
    // Checked before the first write, so a rejected mode leaves state, constants and curves as
    // they were.
    if (mode < kMinMaxCurveConstant || mode > kMinMaxCurveTwoConstants)
    {
        ErrorString(FormatString("A MinMaxCurve of mode %d is not one of the modes 0 to 3", mode));
        return false;
    }
    m_State = uint16_t(mode);
    switch (mode)
    {
    case kMinMaxCurveTwoCurves:
        CopyScriptCurve(m_MinCurve, minCurve);
        CopyScriptCurve(m_MaxCurve, maxCurve);
        m_Scalar = multiplier;
        break;
    case kMinMaxCurveCurve:
        CopyScriptCurve(m_MaxCurve, maxCurve);
        m_Scalar = multiplier;
        break;
    case kMinMaxCurveTwoConstants:
        m_MinScalar = minConstant;
        m_Scalar = maxConstant;
        break;
    default:
        m_Scalar = maxConstant;
        break;
    }
    BuildOptimizedCurves();
    return true;
}
