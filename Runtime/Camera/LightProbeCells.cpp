/*
 * Finds the light-probe cell holding a point by walking from cell to cell, and computes the blend
 * weights there. Each step weighs the point in the current cell; a negative weight means it lies
 * outside, and the neighbour opposite the smallest weight comes next. Inner cells need one matrix
 * product, while outer cells first solve a polynomial for how far to extrude their hull triangle.
 * The hint carries the cell from one call to the next.
 */
#include "Runtime/Camera/LightProbeCells.h"

#include <cmath>

namespace
{
// The extrusion t of an outer cell whose coefficients are (a, b, c).
double SolveCubic(double a, double b, double c)
{
    // Cardano's method for t^3 + a t^2 + b t + c = 0: with t = u - B the square term vanishes,
    // leaving u^3 + 3C u + 2E = 0.
    const double B = a / 3.0;
    const double C = b / 3.0 - B * B;
    const double E = B * B * B - B * b / 2.0 + c / 2.0;
    const double D = C * C * C;
    if (D + E * E > 0.0)
    {
        const double s = std::sqrt(D + E * E) - E;
        const double F = std::cbrt(s);
        return F - B - C / F;
    }
    // Three real roots, by cosine: (-6, 11, -6) gives B = -2, C = -1/3, E = 0, so phi = pi/2 and
    // the roots are 3, 1 and 2.
    const double R = std::sqrt(-D);
    const double phi = std::acos(-E / R);
    const double rootR = std::cbrt(R);
    const double K = rootR - C / rootR;
    const double roots[3] = {K * std::cos(phi / 3.0) - B, K * std::cos((phi + 6.2831854820251465) / 3.0) - B,
                             K * std::cos((phi + 12.566370964050293) / 3.0) - B};
    // The roots 3, 1 and 2 give 1; if all are negative, the one closest to zero is taken, so -3,
    // -1 and -2 give -1.
    double smallestNonNegative = 0.0;
    bool found = false;
    double largest = roots[0];
    for (double root : roots)
    {
        if (root >= 0.0 && (!found || root < smallestNonNegative))
        {
            smallestNonNegative = root;
            found = true;
        }
        if (root > largest)
            largest = root;
    }
    return found ? smallestNonNegative : largest;
}

// Solves a t^2 + b t + c = 0, as a linear equation when a is near zero; without a real root the
// answer is 0. For (1, -3, 2), d = 1 and the result is (1 + 3) / 2 = 2.
double SolveQuadratic(double a, double b, double c)
{
    if (std::fabs(a) < 1e-5)
        return std::fabs(b) > 1e-5 ? -c / b : 0.0;
    const double d = b * b - 4.0 * a * c;
    if (d < 0.0)
        return 0.0;
    return (std::sqrt(d) - b) / (2.0 * a);
}

void InnerWeights(const LightProbeGeometry& probes, const LightProbeCell& cell, const Vector3f& p, float weights[4])
{
    const Vector3f d = p - probes.positions[cell.indices[3]];
    const float* m = cell.matrix;
    weights[0] = m[0] * d.x + m[3] * d.y + m[6] * d.z;
    weights[1] = m[1] * d.x + m[4] * d.y + m[7] * d.z;
    weights[2] = m[2] * d.x + m[5] * d.y + m[8] * d.z;
    weights[3] = 1.0f - weights[0] - weights[1] - weights[2];
}

void OuterWeights(const LightProbeGeometry& probes, const LightProbeCell& cell, const Vector3f& p, float weights[4],
                  float& t)
{
    const Vector3f x0 = probes.positions[cell.indices[0]];
    const Vector3f x1 = probes.positions[cell.indices[1]];
    const Vector3f x2 = probes.positions[cell.indices[2]];
    const float side = Dot(p - x0, Cross(x2 - x0, x1 - x0));
    if (side < 0.0f)
    {
        // On the inner side of the hull face: cross back over it.
        weights[0] = weights[1] = weights[2] = 0.0f;
        // The only negative weight, so SmallestWeight picks face 3.
        weights[3] = -1.0f;
        t = side;
        return;
    }
    const float* m = cell.matrix;
    const double a = double(m[0] * p.x + m[3] * p.y + m[6] * p.z + cell.offset[0]);
    const double b = double(m[1] * p.x + m[4] * p.y + m[7] * p.z + cell.offset[1]);
    const double c = double(m[2] * p.x + m[5] * p.y + m[8] * p.z + cell.offset[2]);
    t = float(cell.indices[3] == -1 ? SolveCubic(a, b, c) : SolveQuadratic(a, b, c));
    const Vector3f y0 = x0 + probes.hullRays[cell.indices[0]] * t;
    const Vector3f y1 = x1 + probes.hullRays[cell.indices[1]] * t;
    const Vector3f y2 = x2 + probes.hullRays[cell.indices[2]] * t;
    // When t solves the polynomial, p lies in the plane of this extruded triangle, so its
    // barycentrics there weigh the three hull probes.
    TriangleBarycentric(p, y0, y1, y2, weights);
    weights[3] = 0.0f;
}

// The face to cross: the one opposite the smallest weight, ties going to the later face.
int SmallestWeight(const float w[4])
{
    if (w[0] < w[1] && w[0] < w[2] && w[0] < w[3])
        return 0;
    if (w[1] < w[2] && w[1] < w[3])
        return 1;
    if (w[2] < w[3])
        return 2;
    return 3;
}
} // namespace

void TriangleBarycentric(const Vector3f& p, const Vector3f& a, const Vector3f& b, const Vector3f& c,
                         float weights[3])
{
    const Vector3f v0 = b - a;
    const Vector3f v1 = c - a;
    const Vector3f v2 = p - a;
    const float d00 = Dot(v0, v0);
    const float d01 = Dot(v0, v1);
    const float d11 = Dot(v1, v1);
    const float d20 = Dot(v2, v0);
    const float d21 = Dot(v2, v1);
    const float denominator = d00 * d11 - d01 * d01;
    // A triangle without area has no unique solution, so the first corner takes the full weight.
    if (denominator == 0.0f)
    {
        weights[0] = 1.0f;
        weights[1] = weights[2] = 0.0f;
        return;
    }
    weights[1] = (d11 * d20 - d01 * d21) / denominator;
    weights[2] = (d00 * d21 - d01 * d20) / denominator;
    weights[0] = 1.0f - weights[1] - weights[2];
}

void WalkLightProbeCells(const LightProbeGeometry& probes, const Vector3f& p, int32_t& hint, float weights[4],
                         float& t)
{
    t = 0.0f;
    if (probes.cellCount <= 0 || probes.cells == nullptr)
    {
        weights[0] = weights[1] = weights[2] = weights[3] = 0.0f;
        hint = -1;
        return;
    }
    int32_t current = hint < 0 || hint >= probes.cellCount ? 0 : hint;
    int32_t previous = -1;
    int32_t beforePrevious = -1;
    for (int32_t step = 0; step < probes.cellCount; ++step)
    {
        const LightProbeCell& cell = probes.cells[current];
        if (cell.IsOuter())
            OuterWeights(probes, cell, p, weights, t);
        else
            InnerWeights(probes, cell, p, weights);
        if (weights[0] >= 0.0f && weights[1] >= 0.0f && weights[2] >= 0.0f && weights[3] >= 0.0f)
            break;
        // Two neighbours can each send p to the other: on A, B, A the third step stops here, with
        // A's weights just computed.
        if (current == beforePrevious)
            break;
        const int32_t next = cell.neighbours[SmallestWeight(weights)];
        if (next < 0 || next >= probes.cellCount)
            break;
        beforePrevious = previous;
        previous = current;
        current = next;
    }
    hint = current;
}
