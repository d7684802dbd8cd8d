/*
 * Converts rotations between Euler angles, quaternions and matrices, and builds them from
 * directions. Angles are in radians, and quaternions passed in are expected to have unit length.
 * The direction builders first make an orthonormal 3x3 matrix, and their quaternion forms pass it
 * through MatrixToQuaternion, which normalizes its result. Inputs that define no rotation are
 * caught by length or angle limits before a division could blow up.
 */
#include "Runtime/Math/Rotations.h"

#include <cmath>

#include "Runtime/Math/FloatMath.h"

Quaternionf EulerToQuaternion(const Vector3f& angles, RotationOrder order)
{
    // Each factor turns about one axis and holds the sine and cosine of half the angle: a quarter
    // turn about x is about (0.707, 0, 0, 0.707).
    const Quaternionf qx(std::sin(angles.x * 0.5f), 0.0f, 0.0f, std::cos(angles.x * 0.5f));
    const Quaternionf qy(0.0f, std::sin(angles.y * 0.5f), 0.0f, std::cos(angles.y * 0.5f));
    const Quaternionf qz(0.0f, 0.0f, std::sin(angles.z * 0.5f), std::cos(angles.z * 0.5f));

    // The first-applied rotation is the rightmost factor.
    switch (order)
    {
        case kOrderXYZ: return (qz * qy) * qx;
        case kOrderXZY: return (qy * qz) * qx;
        case kOrderYZX: return (qx * qz) * qy;
        case kOrderYXZ: return (qz * qx) * qy;
        case kOrderZXY: return (qy * qx) * qz;
        case kOrderZYX: return (qx * qy) * qz;
        default: return Quaternionf::identity;
    }
}

namespace
{
float ClampedAsin(float value)
{
    // Rounding can push the argument just past 1, where asin would return NaN.
    return std::asin(Clamp(value, -1.0f, 1.0f));
}

// |g| at or above this means the middle rotation is a quarter turn.
const float kGimbalLockThreshold = 0.499999f;
}

Vector3f QuaternionToEuler(const Quaternionf& q, RotationOrder order)
{
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    // The products that make up the matrix elements, shared by all the cases. Sums such as ww + xx
    // - yy - zz equal diagonal elements only for a unit quaternion.
    const float xx = x * x, yy = y * y, zz = z * z, ww = w * w;
    const float xy = x * y, xz = x * z, xw = x * w, yz = y * z, yw = y * w, zw = z * w;

    // For each order: the middle angle is an asin of 2g; the other two are
    // atan2 terms, or at gimbal lock 0 for the first-applied and atan2(P, Q)
    // for the last-applied.
    Vector3f angles;
    switch (order)
    {
        case kOrderXYZ:
        {
            const float g = xz - yw;
            // The limit on g puts 2g at 0.999998, about 0.11 degrees short of a quarter turn.
            // Beyond it both arguments of the usual atan2 terms approach 0 and their angles become
            // noise.
            angles.y = -ClampedAsin(2.0f * g);
            if (std::fabs(g) < kGimbalLockThreshold)
            {
                angles.x = std::atan2(2.0f * (yz + xw), ww - xx - yy + zz);
                angles.z = std::atan2(2.0f * (xy + zw), ww + xx - yy - zz);
            }
            else
            {
                // At a quarter turn the first and last axes line up, so only their combined turn
                // can be recovered. The first angle is fixed at 0 and the last one carries all of
                // it.
                angles.x = 0.0f;
                angles.z = std::atan2((xz - yw) * (xw - yz) + (yz + xw) * (xz + yw),
                                      (yz + xw) * (xw - yz) - (xz - yw) * (xz + yw));
            }
            break;
        }
        case kOrderXZY:
        {
            // In this order the sine of the z angle is +2g. The sign of g, and with it of the
            // asin, differs from order to order.
            const float g = xy + zw;
            angles.z = ClampedAsin(2.0f * g);
            if (std::fabs(g) < kGimbalLockThreshold)
            {
                angles.x = std::atan2(2.0f * (xw - yz), ww - xx + yy - zz);
                angles.y = std::atan2(2.0f * (yw - xz), ww + xx - yy - zz);
            }
            else
            {
                angles.x = 0.0f;
                angles.y = std::atan2((xy + zw) * (yz + xw) + (xw - yz) * (xy - zw),
                                      (xw - yz) * (yz + xw) - (xy + zw) * (xy - zw));
            }
            break;
        }
        case kOrderYZX:
        {
            const float g = xy - zw;
            angles.z = -ClampedAsin(2.0f * g);
            if (std::fabs(g) < kGimbalLockThreshold)
            {
                angles.x = std::atan2(2.0f * (yz + xw), ww - xx + yy - zz);
                angles.y = std::atan2(2.0f * (xz + yw), ww + xx - yy - zz);
            }
            else
            {
                // Here y is applied first, so it is the angle set to 0 and x takes the combined
                // turn.
                angles.y = 0.0f;
                angles.x = std::atan2((xy - zw) * (yw - xz) + (xz + yw) * (xy + zw),
                                      (xz + yw) * (yw - xz) - (xy - zw) * (xy + zw));
            }
            break;
        }
        case kOrderYXZ:
        {
            const float g = yz + xw;
            angles.x = ClampedAsin(2.0f * g);
            if (std::fabs(g) < kGimbalLockThreshold)
            {
                angles.y = std::atan2(2.0f * (yw - xz), ww - xx - yy + zz);
                angles.z = std::atan2(2.0f * (zw - xy), ww - xx + yy - zz);
            }
            else
            {
                angles.y = 0.0f;
                angles.z = std::atan2((yz + xw) * (xz + yw) + (yw - xz) * (yz - xw),
                                      (yw - xz) * (xz + yw) - (yz + xw) * (yz - xw));
            }
            break;
        }
        case kOrderZXY:
        {
            const float g = yz - xw;
            angles.x = -ClampedAsin(2.0f * g);
            if (std::fabs(g) < kGimbalLockThreshold)
            {
                angles.y = std::atan2(2.0f * (xz + yw), ww - xx - yy + zz);
                angles.z = std::atan2(2.0f * (xy + zw), ww - xx + yy - zz);
            }
            else
            {
                // The order ends in y, so z becomes 0 and y takes the combined turn.
                angles.z = 0.0f;
                angles.y = std::atan2((xy + zw) * (yz + xw) + (xw - yz) * (xy - zw),
                                      (xw - yz) * (yz + xw) - (xy + zw) * (xy - zw));
            }
            break;
        }
        case kOrderZYX:
        {
            const float g = xz + yw;
            angles.y = ClampedAsin(2.0f * g);
            if (std::fabs(g) < kGimbalLockThreshold)
            {
                angles.x = std::atan2(2.0f * (xw - yz), ww - xx - yy + zz);
                angles.z = std::atan2(2.0f * (zw - xy), ww + xx - yy - zz);
            }
            else
            {
                angles.z = 0.0f;
                angles.x = std::atan2((xz + yw) * (xy + zw) + (zw - xy) * (xz - yw),
                                      (zw - xy) * (xy + zw) - (xz + yw) * (xz - yw));
            }
            break;
        }
        default:
            // An unknown order gives zero angles, matching the identity that EulerToQuaternion
            // returns for one.
            angles = Vector3f::zero;
            break;
    }
    return angles;
}

void QuaternionToMatrix(const Quaternionf& q, Matrix3x3f& out)
{
    // Doubling first builds the factor 2 into every product. A quarter turn about z has z = w =
    // 0.7071, so zz and wz are both 1: element (0, 0) becomes 0, (1, 0) becomes 1 and (0, 1)
    // becomes -1, which takes x to y. The result is a pure rotation only for a unit quaternion.
    const float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
    const float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
    const float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
    const float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;

    out.Get(0, 0) = 1.0f - (yy + zz);
    out.Get(1, 0) = xy + wz;
    out.Get(2, 0) = xz - wy;
    out.Get(0, 1) = xy - wz;
    out.Get(1, 1) = 1.0f - (xx + zz);
    out.Get(2, 1) = yz + wx;
    out.Get(0, 2) = xz + wy;
    out.Get(1, 2) = yz - wx;
    out.Get(2, 2) = 1.0f - (xx + yy);
}

void QuaternionToMatrix(const Quaternionf& q, Matrix4x4f& out)
{
    Matrix3x3f rotation;
    QuaternionToMatrix(q, rotation);
    out = rotation.ToMatrix4x4f();
}

Quaternionf MatrixToQuaternion(const Matrix3x3f& m)
{
    Quaternionf q;
    // For a rotation matrix, trace + 1 is 4w squared. A positive trace keeps s above 1, so the
    // division stays well conditioned. The identity has trace 3, s = 2 and f = 0.25, giving w = 1.
    // Scale must be removed beforehand, since it would distort these sums.
    const float trace = m.Get(0, 0) + m.Get(1, 1) + m.Get(2, 2);
    if (trace > 0.0f)
    {
        const float s = std::sqrt(trace + 1.0f);
        const float f = 0.5f / s;
        q.w = s * 0.5f;
        q.x = f * (m.Get(2, 1) - m.Get(1, 2));
        q.y = f * (m.Get(0, 2) - m.Get(2, 0));
        q.z = f * (m.Get(1, 0) - m.Get(0, 1));
    }
    else
    {
        // Start from the largest diagonal element.
        const int next[3] = {1, 2, 0};
        int i = m.Get(0, 0) < m.Get(1, 1) ? 1 : 0;
        if (m.Get(2, 2) > m.Get(i, i))
            i = 2;
        // j and k follow i cyclically, so one set of formulas serves all three axes. A half turn
        // about z has the diagonal -1, -1, 1: i is 2, j is 0, k is 1, s is 2, and the result is z
        // = 1 with w = 0.
        const int j = next[i];
        const int k = next[j];
        const float s = std::sqrt(m.Get(i, i) - m.Get(j, j) - m.Get(k, k) + 1.0f);
        const float f = 0.5f / s;
        q[i] = s * 0.5f;
        q.w = f * (m.Get(k, j) - m.Get(j, k));
        q[j] = f * (m.Get(j, i) + m.Get(i, j));
        q[k] = f * (m.Get(k, i) + m.Get(i, k));
    }
    // Takes out the length error left by a matrix that is slightly off from a pure rotation.
    return Normalize(q);
}

Quaternionf MatrixToQuaternion(const Matrix4x4f& m)
{
    return MatrixToQuaternion(Matrix3x3f().FromMatrix4x4f(m));
}

Quaternionf QuaternionSlerp(const Quaternionf& a, const Quaternionf& b, float t)
{
    float d = Dot(a, b);
    Quaternionf target = b;
    // b and -b are the same rotation, so flipping one when the dot product is negative takes the
    // shorter way round. It also leaves d at 0 or above for the limit below.
    if (d < 0.0f)
    {
        d = -d;
        target = -b;
    }

    if (d < 0.95f)
    {
        const float angle = std::acos(d);
        // Both weights share the divisor sin(angle). From the identity to a quarter turn about z
        // the angle is 45 degrees; at t = 0.5 each weight is 0.3827 / 0.7071 = 0.5412, which gives
        // z = 0.3827, an eighth turn.
        return (a * std::sin((1.0f - t) * angle) + target * std::sin(t * angle)) / std::sin(angle);
    }
    // For close rotations sin(angle) nears 0, so a straight blend is used instead; it cuts inside
    // the unit sphere and has to be normalized.
    return Normalize(a + (target - a) * t);
}

Quaternionf MultiplyQuaternions3(const Quaternionf& a, const Quaternionf& b, const Quaternionf& c)
{
    // The product applies c first, then b, then a. Grouping from the left matches
    // EulerToQuaternion; the other grouping could round differently.
    return (a * b) * c;
}

bool LookRotationToMatrix(const Vector3f& forward, const Vector3f& up, Matrix3x3f& out)
{
    const float kMinLength = 0.00001f;
    const float forwardLength = Magnitude(forward);
    if (forwardLength < kMinLength)
    {
        out.SetIdentity();
        return false;
    }
    const Vector3f z = forward / forwardLength;

    // up need be neither unit length nor perpendicular to forward, as only its part across z
    // counts. With forward (0, 0, 2) and up (0, 1, 0), z is (0, 0, 1), x is (1, 0, 0) and the
    // matrix is the identity.
    Vector3f x = Cross(up, z);
    const float rightLength = Magnitude(x);
    // Reached when up is close to zero or nearly parallel to forward, which leaves the turn about
    // z undefined.
    if (rightLength < kMinLength)
    {
        out.SetIdentity();
        return false;
    }
    x /= rightLength;

    // z and x are perpendicular unit vectors, so y should have unit length already; the test below
    // checks this instead of normalizing.
    const Vector3f y = Cross(z, x);
    if (std::fabs(SqrMagnitude(y) - 1.0f) > 0.000001f)
        return false;

    const Vector3f* columns[3] = {&x, &y, &z};
    for (int column = 0; column < 3; ++column)
    {
        out.Get(0, column) = columns[column]->x;
        out.Get(1, column) = columns[column]->y;
        out.Get(2, column) = columns[column]->z;
    }
    return true;
}

bool LookRotationToQuaternion(const Vector3f& forward, const Vector3f& up, Quaternionf& out)
{
    Matrix3x3f rotation;
    // On failure out keeps its previous value, as the matrix result is dropped.
    if (!LookRotationToMatrix(forward, up, rotation))
        return false;
    out = MatrixToQuaternion(rotation);
    return true;
}

namespace
{
// The half turn about the unit axis a: 2 a a^T - I.
void SetHalfTurn(const Vector3f& a, Matrix3x3f& out)
{
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            out.Get(row, column) = 2.0f * a[row] * a[column] - (row == column ? 1.0f : 0.0f);
}
}

void FromToRotationMatrix(const Vector3f& from, const Vector3f& to, Matrix3x3f& out)
{
    // The cosine of the angle, provided both vectors have unit length; FromToRotation divides out
    // the lengths before calling.
    const float e = Dot(from, to);
    // Within about 0.08 degrees of parallel the cross product is too short to divide by, so the
    // turn is treated as none.
    if (e > 0.999999f)
    {
        out.SetIdentity();
        return;
    }
    if (e < -0.999999f)
    {
        // Nearly opposite: turn half way round an axis perpendicular to from.
        const Vector3f& axis = from.y * from.y + from.z * from.z < 0.000001f ? Vector3f::yAxis : Vector3f::xAxis;
        // Subtracting the part along from makes the axis perpendicular, and SetHalfTurn needs it
        // at unit length. For from = (0, 1, 0) the x axis is used as it is, and the half turn
        // takes y to -y.
        SetHalfTurn(Normalize(axis - from * Dot(from, axis)), out);
        return;
    }

    const Vector3f v = Cross(from, to);
    // Dot(v, v) is 1 - e * e, so h equals 1 / (1 + e) and no trigonometry is needed. From x to y,
    // e is 0, v is (0, 0, 1) and h is 1.
    const float h = (1.0f - e) / Dot(v, v);
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            out.Get(row, column) = (row == column ? e : 0.0f) + h * v[row] * v[column];
    // The loop filled in the symmetric part; these add the cross-product part, so they must come
    // after it. In the x to y case they set (1, 0) to 1 and (0, 1) to -1.
    out.Get(1, 0) += v.z;
    out.Get(0, 1) -= v.z;
    out.Get(0, 2) += v.y;
    out.Get(2, 0) -= v.y;
    out.Get(2, 1) += v.x;
    out.Get(1, 2) -= v.x;
}

Quaternionf FromToRotation(const Vector3f& from, const Vector3f& to)
{
    const float kMinLength = 0.00001f;
    const float fromLength = Magnitude(from);
    const float toLength = Magnitude(to);
    // A vector of almost no length has no direction, so the answer is no rotation.
    if (fromLength < kMinLength || toLength < kMinLength)
        return Quaternionf::identity;

    Matrix3x3f rotation;
    FromToRotationMatrix(from / fromLength, to / toLength, rotation);
    return MatrixToQuaternion(rotation);
}
