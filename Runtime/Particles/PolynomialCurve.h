#pragma once

// Polynomial forms of a particle curve, for evaluating it without a key
// search and for its integrals over normalized age. A segment holds the
// coefficients (a, b, c, d) of a·u³ + b·u² + c·u + d with u measured from
// the segment's start.

#include <utility>

#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Simd/Float4.h"

// The fast form of a curve of at most three keys: two cubic segments around
// a split time, the curve's multiplier already applied.
struct OptimizedPolynomialCurve
{
    float segments[2][4] = {{0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}};
    float splitTime = 1.0f;
    // The single integral at the split time (double-integrated form only).
    float integralAtSplit = 0.0f;

    // False, and the form unchanged, when the curve has more than three keys or
    // its first and last keys do not lie at 0 and 1.
    bool Build(const AnimationCurve& curve, float multiplier);
    float Evaluate(float t) const;
    // Four times at once.
    Float4 Evaluate4(Float4 t) const;

    // Turns the form into its integral from 0; EvaluateIntegrated then gives it.
    void Integrate();
    float EvaluateIntegrated(float t) const;
    // Turns the form into its double integral from 0; EvaluateDoubleIntegrated then gives it.
    void DoubleIntegrate();
    float EvaluateDoubleIntegrated(float t) const;
};

// The general form of up to eight segments, for curves with more keys or
// keys inside (0, 1): constant segments stand before the first and after the
// last key, and the last segment ends at 1.01.
struct PolynomialCurve
{
    static constexpr int kMaxSegments = 8;

    float segments[kMaxSegments][4] = {};
    float integrationCache[kMaxSegments] = {};
    float doubleIntegrationCache[kMaxSegments] = {};
    float times[kMaxSegments] = {};
    int segmentCount = 1;

    // False when the curve needs more than eight segments.
    bool Build(const AnimationCurve& curve, float multiplier);
    float Evaluate(float t) const;
    // The integral from 0 to t, and the double integral; 1 beyond the last segment.
    float EvaluateIntegrated(float t) const;
    float EvaluateDoubleIntegrated(float t) const;
    // Fills the two integration caches from the segments.
    void CalculateIntegrationCaches();
};

// Real roots in [low, high] of a·u³ + b·u² + c·u + d; how many (at most 3).
int FindCubicRootsInRange(float a, float b, float c, float d, float low, float high, float roots[3]);
