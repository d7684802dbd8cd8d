/*
 * Tests conversions between Euler angles, quaternions and matrices, then slerp, look and from-to
 * rotations, and the vector normalising functions. Expected rotations are mostly built from
 * single-axis quaternions made by a local helper, so the Euler code is not checked against itself
 * alone. Results are compared either by rotating a probe vector or component by component,
 * allowing for the sign a quaternion may carry. The Euler tests loop over all the orders and use a
 * table of axis indices to know which angle is applied when.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Math/FloatMath.h"
#include "Runtime/Math/Rotations.h"

namespace
{
const RotationOrder kAllOrders[] = {kOrderXYZ, kOrderXZY, kOrderYZX, kOrderYXZ, kOrderZXY, kOrderZYX};

// The index of the axis applied first and of the middle axis, per order.
struct OrderAxes
{
    int first;
    int middle;
};
// Indexed by the RotationOrder value, so the rows must stay in step with the enumerators. The axis
// applied last is not stored: the indices sum to 3, so it is 3 - first - middle. For kOrderZXY the
// row is {2, 0}, which leaves 1, the y axis.
const OrderAxes kOrderAxes[] = {{0, 1}, {0, 2}, {1, 2}, {1, 0}, {2, 0}, {2, 1}};

// q and -q are the same rotation.
bool SameRotation(const Quaternionf& a, const Quaternionf& b, float tolerance)
{
    return CompareApproximately(a, b, tolerance) || CompareApproximately(a, -b, tolerance);
}

// The angle is in radians and the axis may have any length but zero, since it is normalised here.
// Half the angle goes into the quaternion: a turn of pi about y gives (0, 1, 0, 0) to within
// rounding.
Quaternionf AxisAngle(const Vector3f& axis, float angle)
{
    const Vector3f v = Normalize(axis) * std::sin(angle * 0.5f);
    return Quaternionf(v.x, v.y, v.z, std::cos(angle * 0.5f));
}
}

TEST(Rotations, EulerOrdersComposeSingleAxisRotationsInTheirOrder)
{
    const Vector3f angles(0.3f, -0.7f, 1.1f);
    const Quaternionf q[3] = {AxisAngle(Vector3f::xAxis, angles.x), AxisAngle(Vector3f::yAxis, angles.y),
                              AxisAngle(Vector3f::zAxis, angles.z)};
    const Vector3f probe(0.2f, -0.5f, 0.9f);
    for (RotationOrder order : kAllOrders)
    {
        const int first = kOrderAxes[order].first;
        const int middle = kOrderAxes[order].middle;
        const int last = 3 - first - middle;
        // The innermost call acts first, so the probe is turned about the first, middle and last
        // axis of the order in that sequence.
        const Vector3f expected = RotateVectorByQuat(q[last], RotateVectorByQuat(q[middle], RotateVectorByQuat(q[first], probe)));
        EXPECT_TRUE(CompareApproximately(RotateVectorByQuat(EulerToQuaternion(angles, order), probe), expected, 1e-5f))
            << "order " << order;
    }
}

TEST(Rotations, EulerRoundTripsInEveryOrder)
{
    const Vector3f angleSets[] = {
        Vector3f(0.3f, -0.7f, 1.1f), Vector3f(-2.5f, 1.2f, 0.4f), Vector3f(1.4f, 0.1f, -3.0f),
        Vector3f(0.0f, 0.0f, 0.0f), Vector3f(-0.2f, -1.5f, 2.9f),
    };
    for (RotationOrder order : kAllOrders)
    {
        // Taken by value because the loop body rearranges the angles for the order at hand.
        for (Vector3f angles : angleSets)
        {
            // The middle angle lies in [-pi/2, pi/2]; others in (-pi, pi].
            std::swap(angles[kOrderAxes[order].middle], angles[1]);
            // The y entries of the sets stay within 1.5 in magnitude, so the swap gives the middle
            // axis an angle short of pi/2, about 1.5708, where the outer angles stop being unique.
            // For kOrderZXY, (-2.5, 1.2, 0.4) becomes (1.2, -2.5, 0.4).
            angles[kOrderAxes[order].middle] = Clamp(angles[kOrderAxes[order].middle], -1.5f, 1.5f);

            const Quaternionf q = EulerToQuaternion(angles, order);
            const Vector3f back = QuaternionToEuler(q, order);
            EXPECT_TRUE(CompareApproximately(back, angles, 1e-4f))
                << "order " << order << ": " << back.x << " " << back.y << " " << back.z;
            // Checks the rotation as well as the angles, with the sign of the quaternion left
            // free.
            EXPECT_TRUE(SameRotation(EulerToQuaternion(back, order), q, 1e-5f));
        }
    }
}

// With the middle angle at a quarter turn, the first and last axes line up and just one combined
// angle can be recovered. The conversion is expected to set the first angle to exactly 0 and put
// the whole turn in the last, so the angles differ from the input while the rotation matches.
TEST(Rotations, QuarterTurnAboutTheMiddleAxisHitsTheGimbalBranch)
{
    for (RotationOrder order : kAllOrders)
    {
        for (float middleAngle : {kPI * 0.5f, -kPI * 0.5f})
        {
            // The three indices written below are distinct, so the starting values of 0.4 are all
            // replaced.
            Vector3f angles(0.4f, 0.4f, 0.4f);
            angles[kOrderAxes[order].first] = 0.3f;
            angles[3 - kOrderAxes[order].first - kOrderAxes[order].middle] = -0.9f;
            angles[kOrderAxes[order].middle] = middleAngle;

            const Quaternionf q = EulerToQuaternion(angles, order);
            const Vector3f back = QuaternionToEuler(q, order);
            EXPECT_EQ(back[kOrderAxes[order].first], 0.0f) << "order " << order;
            // Sine is flat near a quarter turn: an error of 1e-7 in it can move the recovered
            // angle by about 4e-4, hence the wider tolerance.
            EXPECT_NEAR(back[kOrderAxes[order].middle], middleAngle, 1e-3f) << "order " << order;
            EXPECT_TRUE(SameRotation(EulerToQuaternion(back, order), q, 1e-4f)) << "order " << order;
        }
    }
}

TEST(Rotations, QuarterTurnAboutY)
{
    const Quaternionf expected(0.0f, std::sin(kPI / 4), 0.0f, std::cos(kPI / 4));
    // With one non-zero angle the order can't matter, so all orders must give the same quaternion,
    // about (0, 0.7071, 0, 0.7071).
    for (RotationOrder order : kAllOrders)
        EXPECT_TRUE(CompareApproximately(EulerToQuaternion(Vector3f(0, kPI / 2, 0), order), expected, 1e-6f));
    // In this order y is the last axis and x the middle one, so a quarter turn about y stays clear
    // of the gimbal case.
    const Vector3f back = QuaternionToEuler(expected, kOrderZXY);
    EXPECT_TRUE(CompareApproximately(back, Vector3f(0, kPI / 2, 0), 1e-5f));
}

TEST(Rotations, SetEulerMatchesTheQuaternionOfTheDefaultOrder)
{
    const Vector3f angles(0.7f, -1.3f, 2.2f);
    Matrix3x3f fromEuler, fromQuaternion;
    fromEuler.SetEuler(angles);
    // SetEuler takes no order, so this pins it to kOrderZXY; a change to either side alone breaks
    // the match.
    QuaternionToMatrix(EulerToQuaternion(angles, kOrderZXY), fromQuaternion);
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(fromEuler[i], fromQuaternion[i], 1e-5f);
}

TEST(Rotations, MatrixToQuaternionRoundTrips)
{
    // The trace of a rotation matrix is 1 + 2 cos(angle). It is about 2.39 for the 0.8 turn, but
    // -0.94 for 2.9 and -1 for the half turns, where w is near zero and can't serve as a divisor.
    // The half turns about x, y and z make each diagonal entry the largest in turn.
    const Quaternionf cases[] = {
        Quaternionf::identity,
        AxisAngle(Vector3f(1, 2, 3), 0.8f),
        AxisAngle(Vector3f(-1, 0.5f, 0.2f), 2.9f),
        AxisAngle(Vector3f::xAxis, kPI),
        AxisAngle(Vector3f::yAxis, kPI), // trace -1, diagonal branch through y
        AxisAngle(Vector3f::zAxis, kPI),
    };
    for (const Quaternionf& q : cases)
    {
        Matrix4x4f m;
        QuaternionToMatrix(q, m);
        // A matrix is the same for q and -q, so the sign can't be recovered.
        EXPECT_TRUE(SameRotation(MatrixToQuaternion(m), q, 1e-5f));
    }

    Matrix3x3f halfTurnY;
    QuaternionToMatrix(AxisAngle(Vector3f::yAxis, kPI), halfTurnY);
    const Quaternionf q = MatrixToQuaternion(halfTurnY);
    // For a half turn about y the whole weight sits in that component, with either sign.
    EXPECT_NEAR(std::fabs(q.y), 1.0f, 1e-6f);
}

TEST(Rotations, SlerpTakesTheShorterArc)
{
    const Quaternionf a = AxisAngle(Vector3f(0, 1, 1), 0.6f);
    // The inputs are one rotation with opposite signs. A plain average would be the zero
    // quaternion, so the second input has to be negated first.
    EXPECT_TRUE(CompareApproximately(QuaternionSlerp(a, -a, 0.5f), a, 1e-6f));

    // 10 degrees apart: the normalised linear path.
    const Quaternionf b = a * AxisAngle(Vector3f::xAxis, Deg2Rad(10.0f));
    const Quaternionf expected = Normalize(a + (b - a) * 0.5f);
    EXPECT_TRUE(CompareApproximately(QuaternionSlerp(a, b, 0.5f), expected, 1e-7f));

    // 120 degrees apart: half way is a 60 degree turn, and the ends are kept.
    const Quaternionf c = AxisAngle(Vector3f::zAxis, Deg2Rad(120.0f));
    EXPECT_TRUE(SameRotation(QuaternionSlerp(Quaternionf::identity, c, 0.5f), AxisAngle(Vector3f::zAxis, Deg2Rad(60.0f)), 1e-6f));
    EXPECT_TRUE(CompareApproximately(QuaternionSlerp(Quaternionf::identity, c, 0.0f), Quaternionf::identity, 1e-6f));
    EXPECT_TRUE(CompareApproximately(QuaternionSlerp(Quaternionf::identity, c, 1.0f), c, 1e-6f));
    // The dot product with -c is -0.5, so the end is negated and the result is c, the sign nearer
    // the start, rather than the input as given.
    EXPECT_TRUE(CompareApproximately(QuaternionSlerp(Quaternionf::identity, -c, 1.0f), c, 1e-6f));
}

TEST(Rotations, LookRotation)
{
    Quaternionf q;
    // The forward vector becomes the image of z and the up vector that of y. Their lengths, 3 and
    // 2 here, must not matter.
    ASSERT_TRUE(LookRotationToQuaternion(Vector3f(3, 0, 0), Vector3f(0, 2, 0), q));
    EXPECT_TRUE(CompareApproximately(RotateVectorByQuat(q, Vector3f::zAxis), Vector3f::xAxis, 1e-6f));
    EXPECT_TRUE(CompareApproximately(RotateVectorByQuat(q, Vector3f::yAxis), Vector3f::yAxis, 1e-6f));

    // Up is not perpendicular to forward here; forward is met exactly and up has to give way.
    ASSERT_TRUE(LookRotationToQuaternion(Vector3f(1, 1, 0), Vector3f::yAxis, q));
    EXPECT_TRUE(CompareApproximately(RotateVectorByQuat(q, Vector3f::zAxis), Normalize(Vector3f(1, 1, 0)), 1e-6f));

    const Quaternionf untouched(0.5f, 0.5f, 0.5f, 0.5f);
    q = untouched;
    // Forward parallel to up leaves the sideways axis undefined. The call fails and must not write
    // to q, and the same holds for a zero forward vector.
    EXPECT_FALSE(LookRotationToQuaternion(Vector3f(0, 5, 0), Vector3f::yAxis, q));
    EXPECT_EQ(q, untouched);
    EXPECT_FALSE(LookRotationToQuaternion(Vector3f::zero, Vector3f::yAxis, q));
    EXPECT_EQ(q, untouched);

    Matrix3x3f m;
    // Unlike the quaternion version, the matrix version writes the identity when it fails.
    EXPECT_FALSE(LookRotationToMatrix(Vector3f::zero, Vector3f::yAxis, m));
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(m[i], Matrix3x3f::identity[i]);
}

TEST(Rotations, FromToRotation)
{
    struct Case
    {
        Vector3f from;
        Vector3f to;
    };
    // Covers perpendicular, general, parallel and opposite directions; the lengths differ in some
    // pairs because just the direction should count.
    const Case cases[] = {
        {Vector3f(1, 0, 0), Vector3f(0, 1, 0)},
        {Vector3f(2, 3, -1), Vector3f(-4, 0.5f, 2)},
        {Vector3f(0, 0, 5), Vector3f(0, 0, 2)},
        {Vector3f(1, 2, 3), Vector3f(-1, -2, -3)},
    };
    for (const Case& c : cases)
    {
        const Quaternionf q = FromToRotation(c.from, c.to);
        EXPECT_TRUE(CompareApproximately(RotateVectorByQuat(q, Normalize(c.from)), Normalize(c.to), 1e-5f));
    }

    // Opposite along x: the half turn about y; along y: about x.
    EXPECT_TRUE(SameRotation(FromToRotation(Vector3f(1, 0, 0), Vector3f(-1, 0, 0)), Quaternionf(0, 1, 0, 0), 1e-6f));
    EXPECT_TRUE(SameRotation(FromToRotation(Vector3f(0, 1, 0), Vector3f(0, -1, 0)), Quaternionf(1, 0, 0, 0), 1e-6f));
    // A zero vector has no direction, so the identity is returned; a length of 0.000001 is treated
    // the same way.
    EXPECT_EQ(FromToRotation(Vector3f::zero, Vector3f::xAxis), Quaternionf::identity);
    EXPECT_EQ(FromToRotation(Vector3f::xAxis, Vector3f(0, 0.000001f, 0)), Quaternionf::identity);
}

TEST(Rotations, MultiplyQuaternions3AppliesRightmostFirst)
{
    const Quaternionf a = AxisAngle(Vector3f::xAxis, 0.5f);
    const Quaternionf b = AxisAngle(Vector3f::yAxis, 0.7f);
    const Quaternionf c = AxisAngle(Vector3f::zAxis, 0.9f);
    const Vector3f probe(1, 2, 3);
    // The probe passes through c, then b, then a, matching the product a * b * c.
    const Vector3f expected = RotateVectorByQuat(a, RotateVectorByQuat(b, RotateVectorByQuat(c, probe)));
    EXPECT_TRUE(CompareApproximately(RotateVectorByQuat(MultiplyQuaternions3(a, b, c), probe), expected, 1e-5f));
}

TEST(VectorNormalisation, NormalizeRobust)
{
    // Starts at a value the function can't return, so the zero checked below must have been
    // written.
    float inverseLength = -1.0f;
    EXPECT_EQ(NormalizeRobust(Vector3f::zero, 0.0f, inverseLength), Vector3f::yAxis);
    EXPECT_EQ(inverseLength, 0.0f);

    // The square of 1e30 is beyond the float range, so a plain length would be infinite and the
    // result zero.
    EXPECT_EQ(NormalizeRobust(Vector3f(1e30f, 0, 0), 0.0f, inverseLength), Vector3f::xAxis);
    EXPECT_FLOAT_EQ(inverseLength, 1e-30f);

    const Vector3f huge(-3e37f, 4e37f, 0.0f);
    // A 3-4-5 triangle: the length is 5e37 and the unit vector (-0.6, 0.8, 0).
    Vector3f n = NormalizeRobust(huge, 0.0f, inverseLength);
    EXPECT_TRUE(CompareApproximately(n, Vector3f(-0.6f, 0.8f, 0.0f), 1e-6f));
    // The inverse length is about 2e-38, too small for an absolute tolerance to mean much, so it
    // is multiplied back to 1.
    EXPECT_NEAR(inverseLength * 5e37f, 1.0f, 1e-6f);

    // Components within epsilon count as zero.
    n = NormalizeRobust(Vector3f(0.001f, -2.0f, 0.0005f), 0.01f, inverseLength);
    // 0.001 and 0.0005 fall under the epsilon of 0.01, which leaves (0, -2, 0) and an inverse
    // length of 0.5.
    EXPECT_EQ(n, Vector3f(0, -1, 0));
    EXPECT_FLOAT_EQ(inverseLength, 0.5f);
}

TEST(VectorNormalisation, OrthoNormalize)
{
    Vector3f normal(0, 0, 2);
    Vector3f tangent(1, 0, 1);
    // The normal becomes (0, 0, 1); removing the tangent's part along it turns (1, 0, 1) into (1,
    // 0, 0).
    OrthoNormalize(normal, tangent);
    EXPECT_EQ(normal, Vector3f::zAxis);
    EXPECT_TRUE(CompareApproximately(tangent, Vector3f::xAxis, 1e-6f));

    // A tangent along the normal is replaced by a perpendicular one.
    normal = Vector3f(0, 0, 1);
    tangent = Vector3f(0, 0, 3);
    OrthoNormalize(normal, tangent);
    EXPECT_NEAR(Dot(normal, tangent), 0.0f, 1e-6f);
    EXPECT_NEAR(Magnitude(tangent), 1.0f, 1e-6f);

    normal = Vector3f::zero;
    tangent = Vector3f(1, 1, 0);
    // The zero normal falls back to the x axis, and the tangent is then made perpendicular to
    // that: (1, 1, 0) loses its x part.
    OrthoNormalize(normal, tangent);
    EXPECT_EQ(normal, Vector3f::xAxis);
    EXPECT_TRUE(CompareApproximately(tangent, Vector3f::yAxis, 1e-6f));

    // The x axis takes one branch of OrthoNormalVector; the z axis and (1, 2, 3), whose unit z is
    // about 0.80, take the other.
    for (const Vector3f& v : {Vector3f::xAxis, Vector3f::zAxis, Normalize(Vector3f(1, 2, 3))})
    {
        const Vector3f perpendicular = OrthoNormalVector(v);
        EXPECT_NEAR(Dot(v, perpendicular), 0.0f, 1e-6f);
        EXPECT_NEAR(Magnitude(perpendicular), 1.0f, 1e-6f);
    }
}
