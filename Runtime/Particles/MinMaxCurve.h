#pragma once

// A particle property that is a number: one constant, a constant picked
// between two by the particle's random value, a curve over the particle's
// normalized age times a multiplier, or a value between two such curves.
// The curves cost no memory while they hold no keys.

#include <cstdint>
#include <utility>

#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Serialization/MathTransfers.h"

enum MinMaxCurveState : uint16_t
{
    kMinMaxCurveConstant = 0,
    kMinMaxCurveCurve = 1,
    kMinMaxCurveTwoCurves = 2,
    kMinMaxCurveTwoConstants = 3,
};

class MinMaxCurve
{
public:
    MinMaxCurve() : m_MaxCurve(kMemParticles), m_MinCurve(kMemParticles) {}
    explicit MinMaxCurve(float constant) : MinMaxCurve() { m_Scalar = m_MinScalar = constant; }

    // The state with both constants set to value; the curve states get the ramp from (0, 0) to (1, 1).
    void Reset(MinMaxCurveState state, float value);

    MinMaxCurveState GetState() const { return MinMaxCurveState(m_State); }
    float GetScalar() const { return m_Scalar; }
    float GetMinScalar() const { return m_MinScalar; }
    void SetScalar(float scalar) { m_Scalar = scalar; }
    void SetMinScalar(float scalar) { m_MinScalar = scalar; }
    void SetTwoConstants(float minimum, float maximum);
    // Holds both constants to [low, high].
    void ClampConstants(float low, float high);
    AnimationCurve& EditMaxCurve() { return m_MaxCurve; }
    AnimationCurve& EditMinCurve() { return m_MinCurve; }

    // The value at normalized age t (0 to 1) for the random value r (0 to 1).
    float Evaluate(float t, float r) const;
    // The lowest and highest value the property can take (curves by their key values).
    std::pair<float, float> FindMinMax() const;
    // The highest value: the upper end of FindMinMax.
    float GetHighest() const { return FindMinMax().second; }
    // Whether the curves the state uses can be turned into polynomial segments:
    // 0 they can (constants always can), 1 and 2 a wrap mode before or after the
    // keys stands in the way, 3 more than eight segments.
    int IsPolynomialConvertible() const;

    static const char* GetTypeString() { return "MinMaxCurve"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    uint16_t m_State = kMinMaxCurveConstant;
    float m_MinScalar = 1.0f;
    float m_Scalar = 1.0f;
    AnimationCurve m_MaxCurve;
    AnimationCurve m_MinCurve;
};

template<typename TransferFunction>
void MinMaxCurve::Transfer(TransferFunction& transfer)
{
    if constexpr (requires { transfer.SetVersion(2); })
        transfer.SetVersion(2);
    transfer.Transfer(m_State, "minMaxState");
    transfer.Align();
    transfer.Transfer(m_Scalar, "scalar");
    transfer.Transfer(m_MinScalar, "minScalar");
    if constexpr (requires { transfer.IsVersionAtMost(1); })
        if (transfer.IsVersionAtMost(1) && m_State == kMinMaxCurveTwoConstants)
        {
            // The two constants were the first keys of the two curves, times the scalar.
            AnimationCurve low(kMemTempAlloc), high(kMemTempAlloc);
            transfer.Transfer(low, "minCurve");
            transfer.Transfer(high, "maxCurve");
            m_MinScalar = low.GetKeyCount() > 0 ? low.GetKey(0).value * m_Scalar : 0.0f;
            m_Scalar = high.GetKeyCount() > 0 ? high.GetKey(0).value * m_Scalar : 0.0f;
        }
    transfer.Transfer(m_MaxCurve, "maxCurve");
    transfer.Transfer(m_MinCurve, "minCurve");
    if constexpr (TransferFunction::IsReading())
        if (m_State > kMinMaxCurveTwoConstants)
            m_State = kMinMaxCurveConstant;
}
