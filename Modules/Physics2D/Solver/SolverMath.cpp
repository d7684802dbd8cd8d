/*
 * Solves and inverts small matrices by scaling cofactors with the reciprocal determinant. The
 * reciprocal is taken only when the determinant is not exactly zero, so a singular matrix yields
 * zeros instead of infinities.
 */
#include "Modules/Physics2D/Solver/SolverMath.h"

b2Vector3D b2Matrix3x3::Solve33(const b2Vector3D& b) const
{
    float det = Dot(ex, Cross(ey, ez));
    if (det != 0.0f)
        det = 1.0f / det;
    return {det * Dot(b, Cross(ey, ez)), det * Dot(ex, Cross(b, ez)), det * Dot(ex, Cross(ey, b))};
}

void b2Matrix3x3::GetInverse22(b2Matrix3x3* out) const
{
    // Read into locals before out is written, so out may be this same matrix.
    float a = ex.x, b = ey.x, c = ex.y, d = ey.y;
    float det = a * d - b * c;
    if (det != 0.0f)
        det = 1.0f / det;
    out->ex = {det * d, -det * c, 0.0f};
    out->ey = {-det * b, det * a, 0.0f};
    out->ez = {0.0f, 0.0f, 0.0f};
}

void b2Matrix3x3::GetSymInverse33(b2Matrix3x3* out) const
{
    float det = Dot(ex, Cross(ey, ez));
    if (det != 0.0f)
        det = 1.0f / det;

    // The cofactors read only the upper triangle, and each off-diagonal result is computed once
    // and mirrored.
    float a11 = ex.x, a12 = ey.x, a13 = ez.x;
    float a22 = ey.y, a23 = ez.y;
    float a33 = ez.z;

    out->ex.x = det * (a22 * a33 - a23 * a23);
    out->ex.y = det * (a13 * a23 - a12 * a33);
    out->ex.z = det * (a12 * a23 - a13 * a22);

    out->ey.x = out->ex.y;
    out->ey.y = det * (a11 * a33 - a13 * a13);
    out->ey.z = det * (a13 * a12 - a11 * a23);

    out->ez.x = out->ex.z;
    out->ez.y = out->ey.z;
    out->ez.z = det * (a11 * a22 - a12 * a12);
}
