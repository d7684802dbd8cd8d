#include "Runtime/Particles/MinMaxCurve.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
void SetRamp(AnimationCurve& curve)
{
    Keyframe start(0.0f, 0.0f);
    start.outSlope = 1.0f;
    Keyframe end(1.0f, 1.0f);
    end.inSlope = 1.0f;
    const Keyframe keys[] = {start, end};
    curve.Assign(keys, keys + 2);
}

void SetFlat(AnimationCurve& curve, float scalar)
{
    const float value = std::abs(scalar) > 1e-6f ? 1.0f : 0.0f;
    const Keyframe keys[] = {Keyframe(0.0f, value), Keyframe(1.0f, value)};
    curve.Assign(keys, keys + 2);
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
        curve.CalculateCacheData(segment, i, i + 1, 0.0f);
        const float a = segment.cubic, b = segment.quadratic, c = segment.linear, d = segment.constant;
        const float length = curve.GetKey(i + 1).time - curve.GetKey(i).time;
        const auto takeRoot = [&](float u) {
            if (u >= 0.0f && u < length)
                take(d + u * (c + u * (b + u * a)));
        };
        if (std::abs(3.0f * a) < 1e-5f)
        {
            if (std::abs(2.0f * b) > 1e-5f)
                takeRoot(-c / (2.0f * b));
        }
        else
        {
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
    if (m_MaxCurve.GetKeyCount() != 0)
        SetFlat(m_MaxCurve, m_Scalar);
    if (m_MinCurve.GetKeyCount() != 0)
        SetFlat(m_MinCurve, m_MinScalar);
    if (state == kMinMaxCurveCurve || state == kMinMaxCurveTwoCurves)
        SetRamp(m_MaxCurve);
    if (state == kMinMaxCurveTwoCurves)
        SetRamp(m_MinCurve);
}

void MinMaxCurve::SetTwoConstants(float minimum, float maximum)
{
    m_State = kMinMaxCurveTwoConstants;
    m_MinScalar = minimum;
    m_Scalar = maximum;
}

void MinMaxCurve::ClampConstants(float low, float high)
{
    // A NaN takes the lower end.
    m_Scalar = m_Scalar >= low ? std::min(m_Scalar, high) : low;
    m_MinScalar = m_MinScalar >= low ? std::min(m_MinScalar, high) : low;
}

float MinMaxCurve::Evaluate(float t, float r) const
{
    switch (m_State)
    {
    case kMinMaxCurveTwoConstants:
        return m_MinScalar + r * (m_Scalar - m_MinScalar);
    case kMinMaxCurveCurve:
        return CurveAt(m_MaxCurve, t) * m_Scalar;
    case kMinMaxCurveTwoCurves:
    {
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
