#pragma once

// The evaluation forms of a MinMaxCurve that module kernels are specialised
// by: the form is picked once per call, so the loop over the particles
// carries no branch on the curve's state.

#include "Runtime/Particles/MinMaxCurve.h"

enum class CurveForm
{
    TwoConstants,
    Constant,
    OptimizedTwoCurves,
    OptimizedCurve,
    Curves,
};
inline constexpr int kCurveFormCount = 5;

inline CurveForm CurveFormOf(const MinMaxCurve& curve)
{
    if (curve.GetState() == kMinMaxCurveTwoConstants)
        return CurveForm::TwoConstants;
    if (curve.GetState() == kMinMaxCurveConstant)
        return CurveForm::Constant;
    if (curve.IsOptimized())
        return curve.GetState() == kMinMaxCurveTwoCurves ? CurveForm::OptimizedTwoCurves : CurveForm::OptimizedCurve;
    return CurveForm::Curves;
}

// Whether the form reads the particle's random value (the general form only for two curves, but it may be either).
constexpr bool CurveFormUsesRandom(CurveForm form)
{
    return form == CurveForm::TwoConstants || form == CurveForm::OptimizedTwoCurves || form == CurveForm::Curves;
}
// Whether the form reads the particle's age.
constexpr bool CurveFormUsesTime(CurveForm form)
{
    return form != CurveForm::Constant && form != CurveForm::TwoConstants;
}

// The curve's value at time t with random value r, in the given form.
template<CurveForm Form>
float CurveValueAt(const MinMaxCurve& curve, float t, float r)
{
    if constexpr (Form == CurveForm::Constant)
        return curve.GetScalar();
    else if constexpr (Form == CurveForm::TwoConstants)
        return curve.GetMinScalar() + r * (curve.GetScalar() - curve.GetMinScalar());
    else if constexpr (Form == CurveForm::OptimizedCurve)
        return curve.GetMaxPolynomial().Evaluate(t);
    else if constexpr (Form == CurveForm::OptimizedTwoCurves)
    {
        const float low = curve.GetMinPolynomial().Evaluate(t);
        return low + r * (curve.GetMaxPolynomial().Evaluate(t) - low);
    }
    else
        return curve.Evaluate(t, r);
}
