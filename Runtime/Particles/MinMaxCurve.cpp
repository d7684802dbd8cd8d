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

void WidenByKeys(const AnimationCurve& curve, float& low, float& high)
{
    for (int i = 0; i < curve.GetKeyCount(); ++i)
    {
        low = std::min(low, curve.GetKey(i).value);
        high = std::max(high, curve.GetKey(i).value);
    }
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
        WidenByKeys(m_MaxCurve, low, high);
        if (m_State == kMinMaxCurveTwoCurves)
            WidenByKeys(m_MinCurve, low, high);
        if (low > high)
            return {0.0f, 0.0f};
        return {low * m_Scalar, high * m_Scalar};
    }
    default:
        return m_Scalar > 0.0f ? std::pair{0.0f, m_Scalar} : std::pair{m_Scalar, 0.0f};
    }
}
