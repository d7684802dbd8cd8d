#pragma once

// A particle property that is a number: one constant, a constant picked
// between two by the particle's random value, a curve over the particle's
// normalized age times a multiplier, or a value between two such curves.
// The curves cost no memory while they hold no keys.

#include <cstdint>
#include <utility>

#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Particles/PolynomialCurve.h"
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
    // Every writer of the scalar, the state or a curve rebuilds the polynomial forms.
    void SetScalar(float scalar)
    {
        m_Scalar = scalar;
        BuildOptimizedCurves();
    }
    void SetMinScalar(float scalar) { m_MinScalar = scalar; }
    void SetTwoConstants(float minimum, float maximum);
    // A script's curve: the mode and what it uses (null curves become one key
    // of value 1); false, changing nothing, for an unknown mode.
    bool SetFromScript(int32_t mode, float multiplier, const AnimationCurve* minCurve, const AnimationCurve* maxCurve,
                       float minConstant, float maxConstant);
    // Holds both constants to [low, high].
    void ClampConstants(float low, float high);
    // The curves for editing: the fast form is off until BuildOptimizedCurves runs again.
    AnimationCurve& EditMaxCurve()
    {
        m_Optimized = false;
        return m_MaxCurve;
    }
    AnimationCurve& EditMinCurve()
    {
        m_Optimized = false;
        return m_MinCurve;
    }
    const AnimationCurve& GetMaxCurve() const { return m_MaxCurve; }
    const AnimationCurve& GetMinCurve() const { return m_MinCurve; }

    // Rebuilds the two-segment forms of the curves the state uses (scaled by
    // the scalar) and the optimized flag: set when every one of them has one.
    bool BuildOptimizedCurves();
    bool IsOptimized() const { return m_Optimized; }
    const OptimizedPolynomialCurve& GetMaxPolynomial() const { return m_MaxPolynomial; }
    const OptimizedPolynomialCurve& GetMinPolynomial() const { return m_MinPolynomial; }

    // The value at normalized age t (0 to 1) for the random value r (0 to 1).
    float Evaluate(float t, float r) const;
    // The lowest and highest value the property can take (curves by their key values).
    std::pair<float, float> FindMinMax() const;
    // The lowest and highest values of the integral from 0 to t over t in [0, 1], and of the double integral.
    std::pair<float, float> FindMinMaxIntegrated() const;
    std::pair<float, float> FindMinMaxDoubleIntegrated() const;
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
    bool m_Optimized = false;
    AnimationCurve m_MaxCurve;
    AnimationCurve m_MinCurve;
    OptimizedPolynomialCurve m_MaxPolynomial;
    OptimizedPolynomialCurve m_MinPolynomial;
};

// The integrals over normalized age of one curve as a particle sees it, built
// once for a batch of particles: from the two-segment forms when the curve is
// optimized, else from the general forms.
class MinMaxCurveIntegrals
{
public:
    explicit MinMaxCurveIntegrals(const MinMaxCurve& curve);
    // The integral from 0 to t, and the double integral, for the random value r.
    float Integral(float t, float r) const;
    float DoubleIntegral(float t, float r) const;

private:
    MinMaxCurveState m_State;
    float m_MinScalar;
    float m_Scalar;
    bool m_Optimized;
    OptimizedPolynomialCurve m_Single[2];
    OptimizedPolynomialCurve m_Double[2];
    PolynomialCurve m_General[2];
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
    BuildOptimizedCurves();
}
