#pragma once

// The evaluation forms of a MinMaxCurve that module kernels are specialised
// by: the form is picked once per call, so the loop over the particles
// carries no branch on the curve's state.

#include <cstddef>

#include "Runtime/Math/Simd/Float4.h"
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

// The same for four particles at once; the general form falls back to one particle at a time.
template<CurveForm Form>
Float4 CurveValueAt4(const MinMaxCurve& curve, Float4 t, Float4 r)
{
    if constexpr (Form == CurveForm::Constant)
        return SplatFloat4(curve.GetScalar());
    else if constexpr (Form == CurveForm::TwoConstants)
        return SplatFloat4(curve.GetMinScalar()) + r * SplatFloat4(curve.GetScalar() - curve.GetMinScalar());
    else if constexpr (Form == CurveForm::OptimizedCurve)
        return curve.GetMaxPolynomial().Evaluate4(t);
    else if constexpr (Form == CurveForm::OptimizedTwoCurves)
    {
        const Float4 low = curve.GetMinPolynomial().Evaluate4(t);
        return low + r * (curve.GetMaxPolynomial().Evaluate4(t) - low);
    }
    else
        return Float4{curve.Evaluate(t[0], r[0]), curve.Evaluate(t[1], r[1]), curve.Evaluate(t[2], r[2]),
                      curve.Evaluate(t[3], r[3])};
}

// The curve's value for four particles in the form picked once for the whole loop.
inline Float4 CurveValue4(CurveForm form, const MinMaxCurve& curve, Float4 t, Float4 r)
{
    switch (form)
    {
    case CurveForm::Constant:
        return CurveValueAt4<CurveForm::Constant>(curve, t, r);
    case CurveForm::TwoConstants:
        return CurveValueAt4<CurveForm::TwoConstants>(curve, t, r);
    case CurveForm::OptimizedCurve:
        return CurveValueAt4<CurveForm::OptimizedCurve>(curve, t, r);
    case CurveForm::OptimizedTwoCurves:
        return CurveValueAt4<CurveForm::OptimizedTwoCurves>(curve, t, r);
    default:
        return CurveValueAt4<CurveForm::Curves>(curve, t, r);
    }
}

// The lanes of the group of four starting at group that lie in [first, end). Kernels start their groups at
// first rounded down to a multiple of 4, so that no group reaches past the arrays' whole groups.
inline Int4 LanesWithin(size_t group, size_t first, size_t end)
{
    Int4 mask;
    for (int lane = 0; lane < 4; ++lane)
        mask[lane] = group + size_t(lane) >= first && group + size_t(lane) < end ? -1 : 0;
    return mask;
}
