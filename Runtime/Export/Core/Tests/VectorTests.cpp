/*
 * Checks the arithmetic, equality, hashing, indexing and text output of the vector, quaternion and
 * matrix types. The first tests use plain TEST and work on values directly, while those that box
 * values, expect managed exceptions or build managed strings run on a fixture derived from
 * ManagedApiTest. Results that should be exact go through ExpectVector, and those that pick up
 * rounding use a tolerance. One test goes further and compares quaternion-times-point results bit
 * for bit with a reference written out term by term.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "Runtime/Export/Core/Quaternion.h"
#include "Runtime/Export/Core/Tests/ManagedApiTestSupport.h"

namespace export_test
{
namespace
{
using FenraEngine::Matrix4x4;
using FenraEngine::Quaternion;
using FenraEngine::Vector2;
using FenraEngine::Vector3;
using FenraEngine::Vector4;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Compares each component with exact float equality. Positive and negative zero match, but an
// expected NaN would fail even against NaN.
void ExpectVector(Vector3 actual, Vector3 expected)
{
    EXPECT_EQ(actual.x, expected.x);
    EXPECT_EQ(actual.y, expected.y);
    EXPECT_EQ(actual.z, expected.z);
}

TEST(VectorTest, NormalizeStopsAtTheThreshold)
{
    ExpectVector(Vector3::Normalize(Vector3(1e-6f, 0.0f, 0.0f)), Vector3(0.0f, 0.0f, 0.0f));
    ExpectVector(Vector3::Normalize(Vector3(2e-5f, 0.0f, 0.0f)), Vector3(1.0f, 0.0f, 0.0f));
    Vector2 v(3.0f, 4.0f);
    EXPECT_EQ(v.get_normalized().x, 0.6f);
    EXPECT_EQ(v.x, 3.0f) << "the getter leaves the vector";
    v.Normalize();
    EXPECT_EQ(v.y, 0.8f);
}

TEST(VectorTest, EqualityIsApproximateAndNaNNeverEqual)
{
    EXPECT_TRUE(Vector3(0, 0, 0) == Vector3(1e-6f, 0, 0));
    EXPECT_FALSE(Vector3(0, 0, 0) == Vector3(1e-4f, 0, 0));
    EXPECT_FALSE(Vector3(kNaN, 0, 0) == Vector3(kNaN, 0, 0));
    EXPECT_TRUE(Vector3(kNaN, 0, 0) != Vector3(kNaN, 0, 0));
    EXPECT_TRUE(Vector2(0.0f, 0.0f) == Vector2(-0.0f, 0.0f));
    // The w components differ by roughly 1e-6, which is within the tolerance of operator==.
    EXPECT_TRUE(Vector4(1, 2, 3, 4) == Vector4(1, 2, 3, 4.000001f));
}

TEST(VectorTest, EqualValuesHashAlike)
{
    EXPECT_EQ(Vector2(0.0f, 0.0f).GetHashCode(), Vector2(-0.0f, 0.0f).GetHashCode());
    // The two NaNs differ in sign bit and the y components are zeros of opposite sign, so both
    // must be brought to one form before hashing.
    EXPECT_EQ(Vector3(kNaN, -0.0f, 1.0f).GetHashCode(), Vector3(-kNaN, 0.0f, 1.0f).GetHashCode());
    EXPECT_EQ(Vector4(-0.0f, 0, 0, -0.0f).GetHashCode(), Vector4().GetHashCode());
    EXPECT_NE(Vector3(1, 2, 3).GetHashCode(), Vector3(3, 2, 1).GetHashCode());
}

TEST(VectorTest, AnglesMovesAndLerps)
{
    EXPECT_EQ(Vector3::Angle(Vector3(1, 0, 0), Vector3(-1, 0, 0)), 180.0f);
    EXPECT_EQ(Vector3::Angle(Vector3(1, 0, 0), Vector3(0, 0, 0)), 90.0f);
    EXPECT_EQ(Vector2::Angle(Vector2(0, 1), Vector2(1, 0)), 90.0f);
    ExpectVector(Vector3::MoveTowards(Vector3(0, 0, 0), Vector3(10, 0, 0), 3.0f), Vector3(3, 0, 0));
    ExpectVector(Vector3::MoveTowards(Vector3(0, 0, 0), Vector3(10, 0, 0), 20.0f), Vector3(10, 0, 0));
    // A negative step moves away from the target: the direction (1, 0, 0) times -1 gives x = -1.
    ExpectVector(Vector3::MoveTowards(Vector3(0, 0, 0), Vector3(10, 0, 0), -1.0f), Vector3(-1, 0, 0));
    ExpectVector(Vector3::Lerp(Vector3(1, 2, 3), Vector3(4, 5, 6), 1.5f), Vector3(4, 5, 6));
    ExpectVector(Vector3::Lerp(Vector3(1, 2, 3), Vector3(4, 5, 6), -1.0f), Vector3(1, 2, 3));
    ExpectVector(Vector3(Vector2(Vector3(1, 2, 3))), Vector3(1, 2, 0));
    ExpectVector(Vector3::Cross(Vector3(1, 0, 0), Vector3(0, 1, 0)), Vector3(0, 0, 1));
    // The dot product is -2, so y = -1 - 2 * (-2) * 2 = 7. A unit normal would have given 1.
    ExpectVector(Vector3::Reflect(Vector3(1, -1, 0), Vector3(0, 2, 0)), Vector3(1, 7, 0));  // the normal is not normalised
    // Relies on the implicit conversion from Vector2, which fills z and w with zero.
    const Vector4 fromTwo = Vector2(1, 2);
    EXPECT_EQ(fromTwo.z, 0.0f);
    EXPECT_EQ(fromTwo.w, 0.0f);
}

TEST(RotationTest, ProductsRotatePointsAndCompareByDot)
{
    // The sine and cosine of 45 degrees, half the rotation angle, as a quaternion stores them.
    const float s = std::sqrt(0.5f);
    const Quaternion aboutZ(0.0f, 0.0f, s, s);  // 90 degrees about z
    const Vector3 turned = aboutZ * Vector3(1, 0, 0);
    EXPECT_NEAR(turned.x, 0.0f, 1e-6f);
    EXPECT_NEAR(turned.y, 1.0f, 1e-6f);
    // Two quarter turns make a half turn: z = 2 * s * s = 1 and w = s * s - s * s = 0, up to
    // rounding.
    const Quaternion twice = aboutZ * aboutZ;
    EXPECT_NEAR(twice.z, 1.0f, 1e-6f);
    EXPECT_NEAR(twice.w, 0.0f, 1e-6f);
    const Quaternion negated(-aboutZ.x, -aboutZ.y, -aboutZ.z, -aboutZ.w);
    EXPECT_FALSE(aboutZ == negated) << "same rotation, dot -1";
    EXPECT_TRUE(aboutZ == Quaternion(0.0f, 0.0f, s + 1e-7f, s));
    const Vector3 wrapped = Quaternion::Internal_MakePositive(Vector3(-0.001f, -90.0f, 359.99f));
    ExpectVector(wrapped, Vector3(-0.001f, 270.0f, 359.99f));
    // Above the upper limit 360 is subtracted, so 359.999 becomes about -0.001. Floats near 360
    // are spaced about 3e-5 apart, hence the 1e-4 tolerance.
    EXPECT_NEAR(Quaternion::Internal_MakePositive(Vector3(0, 0, 359.999f)).z, -0.001f, 1e-4f) << "above 359.99426";
}

namespace
{
// The point rotation's terms, one at a time as they are written for it.
Vector3 RotateTermByTerm(Quaternion q, Vector3 p)
{
    // Doubling one factor first and then multiplying fixes where rounding and overflow happen, so
    // this order is part of the reference.
    const float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
    const float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
    const float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
    const float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
    // The parentheses matter: float addition is not associative, so grouping the three products
    // differently could change the last bits.
    return {((1.0f - (yy + zz)) * p.x + (xy - wz) * p.y) + (xz + wy) * p.z,
            ((xy + wz) * p.x + (1.0f - (xx + zz)) * p.y) + (yz - wx) * p.z,
            ((xz - wy) * p.x + (yz + wx) * p.y) + (1.0f - (xx + yy)) * p.z};
}
}

// Holds operator* to the exact rounding of RotateTermByTerm, so a rewrite of the product, for
// instance with regrouped sums, must still give identical bits for these inputs.
TEST(RotationTest, RotatingAPointRoundsAsItsTermsDo)
{
    const float kInfinity = std::numeric_limits<float>::infinity();
    // Beside ordinary rotations, the set has a NaN component, a non-unit quaternion, and 3e19,
    // whose doubled square of 1.8e39 overflows float to infinity.
    const Quaternion rotations[] = {{0.1f, -0.7f, 0.3f, 0.64f}, {0.0f, 0.0f, 0.70710677f, 0.70710677f},
                                    {-0.5f, 0.5f, -0.5f, 0.5f}, {1e-20f, 3e19f, -0.0f, 1.0f},
                                    {0.3f, kNaN, 0.1f, 0.9f}, {2.0f, -3.0f, 0.25f, 7.0f}};
    // Covers signed zeros, the subnormal 1e-38, a value near the top of the float range and an
    // infinity, where a reordered calculation is most likely to show.
    const Vector3 points[] = {{1.0f, 2.0f, 3.0f}, {-0.0f, 0.0f, -0.0f}, {1e-38f, -4e37f, 0.5f},
                              {kInfinity, 1.0f, -1.0f}, {0.333f, -123.5f, 9.75f}};
    for (const Quaternion& q : rotations)
        for (const Vector3& p : points)
        {
            const Vector3 expected = RotateTermByTerm(q, p);
            const Vector3 actual = q * p;
            for (int axis = 0; axis < 3; ++axis)
            {
                const float e = (&expected.x)[axis], a = (&actual.x)[axis];
                // The sign and payload of a NaN may differ between equivalent calculations, so it
                // is enough that both results are NaN.
                if (std::isnan(e))
                {
                    EXPECT_TRUE(std::isnan(a));
                    continue;
                }
                // Comparing bit patterns also tells -0 from +0, which float equality would accept
                // as the same.
                EXPECT_EQ(std::bit_cast<uint32_t>(e), std::bit_cast<uint32_t>(a))
                    << "axis " << axis << " of (" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ") * (" << p.x
                    << ", " << p.y << ", " << p.z << ")";
            }
        }
}

TEST(RotationTest, MatrixElementsProductsAndPoints)
{
    Matrix4x4 m = Matrix4x4::get_identity();
    // Each element holds its own index, so the value read back shows which slot an accessor used:
    // (3, 3) reads 3 + 3 * 4 = 15, and column 1 starts at 4.
    for (int i = 0; i < 16; ++i)
        m.m[i] = static_cast<float>(i);
    EXPECT_EQ(m.get_Item(3, 3), 15.0f);
    EXPECT_EQ(m.get_Item(4, 0), 4.0f) << "row 4 column 0 is index 4";
    EXPECT_EQ(m.GetColumn(1).x, 4.0f);

    ExpectVector(Matrix4x4::get_identity().MultiplyPoint(Vector3(1, 2, 3)), Vector3(1, 2, 3));
    Matrix4x4 halving = Matrix4x4::get_identity();
    halving.m[15] = 2.0f;  // w = 2
    ExpectVector(halving.MultiplyPoint(Vector3(2, 4, 6)), Vector3(1, 2, 3));
    ExpectVector(halving.MultiplyPoint3x4(Vector3(2, 4, 6)), Vector3(2, 4, 6));
    EXPECT_EQ(Matrix4x4::Scale(Vector3(2, 3, 4)).get_Item(3, 3), 1.0f);

    Matrix4x4 translate = Matrix4x4::get_identity();
    // Index 12 is row 0 of column 3, the x translation.
    translate.m[12] = 5.0f;
    // The scale acts first, so x = 1 * 2 + 5 = 7; the opposite order would give (1 + 5) * 2 = 12.
    const Matrix4x4 product = translate * Matrix4x4::Scale(Vector3(2, 2, 2));
    ExpectVector(product.MultiplyPoint3x4(Vector3(1, 1, 1)), Vector3(7, 2, 2));
    ExpectVector(product.MultiplyVector(Vector3(1, 1, 1)), Vector3(2, 2, 2));
}

// Groups the tests that need managed objects, such as boxed values, raised exceptions and strings,
// on top of the ManagedApiTest fixture.
class ValueTypeManagedTest : public ManagedApiTest
{
};

TEST_F(ValueTypeManagedTest, IndexersThrowOutsideTheirRange)
{
    Vector2 v2(1, 2);
    Vector4 v4(1, 2, 3, 4);
    EXPECT_EQ(v4.get_Item(3), 4.0f);
    // rfind with position 0 can match at the start alone, so a result of 0 means the message
    // begins with the exception name; the text after it is not checked.
    for (int32_t index : {2, -1})
        EXPECT_EQ(RaisedMessage([&] { v2.get_Item(index); }).rfind("IndexOutOfRangeException", 0), 0u) << index;
    EXPECT_EQ(RaisedMessage([&] { v2.set_Item(5, 1.0f); }).rfind("IndexOutOfRangeException", 0), 0u);
    // The rejected write to index 5 must leave the vector as it was.
    EXPECT_EQ(v2.y, 2.0f);
    Vector3 v3;
    v3.set_Item(2, 9.0f);
    EXPECT_EQ(v3.z, 9.0f);
    EXPECT_EQ(RaisedMessage([] { Matrix4x4().get_Item(16); }).rfind("IndexOutOfRangeException", 0), 0u);
    EXPECT_EQ(RaisedMessage([] { Matrix4x4().get_Item(-1); }).rfind("IndexOutOfRangeException", 0), 0u);
    EXPECT_EQ(RaisedMessage([] { Matrix4x4().GetColumn(4); }).rfind("IndexOutOfRangeException", 0), 0u);
}

TEST_F(ValueTypeManagedTest, EqualsIsExactWithNaNEqualAndNeedsTheSameType)
{
    EXPECT_TRUE(Vector3(kNaN, 0, 0).Equals(orrery::Box(Vector3(kNaN, 0, 0))));
    EXPECT_TRUE(Vector2(0.0f, 0.0f).Equals(orrery::Box(Vector2(-0.0f, 0.0f))));
    // The same pair is equal under operator==, which tolerates 1e-6; Equals does not.
    EXPECT_FALSE(Vector3(0, 0, 0).Equals(orrery::Box(Vector3(1e-6f, 0, 0))));
    EXPECT_FALSE(Vector3(1, 2, 0).Equals(orrery::Box(Vector2(1, 2))));
    EXPECT_FALSE(Vector4().Equals(nullptr));
    // The four floats are identical, so the differing boxed type alone makes this false.
    EXPECT_FALSE(Quaternion(1, 0, 0, 0).Equals(orrery::Box(Vector4(1, 0, 0, 0))));
    EXPECT_TRUE(Quaternion(1, 0, 0, 0).Equals(orrery::Box(Quaternion(1, 0, 0, 0))));
    Matrix4x4 other = Matrix4x4::get_identity();
    EXPECT_TRUE(Matrix4x4::get_identity().Equals(orrery::Box(other)));
    // Element 14 is 0 in the identity. NaN equals another NaN under Equals, but not a number.
    other.m[14] = kNaN;
    EXPECT_FALSE(Matrix4x4::get_identity().Equals(orrery::Box(other)));
}

TEST_F(ValueTypeManagedTest, ToStringFormatsInTheInvariantCulture)
{
    // 1.25 is exactly representable and lies halfway between 1.2 and 1.3; the expected text takes
    // the lower, even digit.
    EXPECT_EQ(Vector2(1.25f, -2.0f).ToString()->ToUtf8(), "(1.2, -2.0)");
    EXPECT_EQ(Vector3(1, 2, 3).ToString()->ToUtf8(), "(1.0, 2.0, 3.0)");
    EXPECT_EQ(Quaternion::get_identity().ToString()->ToUtf8(), "(0.0, 0.0, 0.0, 1.0)");
    const std::string matrix = Matrix4x4::get_identity().ToString()->ToUtf8();
    // The first row is 32 characters: four numbers of 7, three tabs and the newline.
    EXPECT_EQ(matrix.substr(0, 32), "1.00000\t0.00000\t0.00000\t0.00000\n");
}

TEST_F(ValueTypeManagedTest, RotationsFromNativeCalls)
{
    const Vector3 identityEuler = Quaternion::get_identity().get_eulerAngles();
    ExpectVector(identityEuler, Vector3(0, 0, 0));
    const Vector3 turned = Quaternion::AngleAxis(-90.0f, Vector3(0, 1, 0)).get_eulerAngles();
    EXPECT_NEAR(turned.y, 270.0f, 1e-3f);
    EXPECT_NEAR(turned.x, 0.0f, 1e-3f);
    // The squared length is 30, so a true reciprocal would have w = 4 / 30 rather than 4.
    const Quaternion q = Quaternion::Inverse(Quaternion(1, 2, 3, 4));
    EXPECT_EQ(q.x, -1.0f);
    EXPECT_EQ(q.w, 4.0f) << "the conjugate, not the reciprocal";
    // Both sides describe 90 degrees about y, and operator== absorbs the rounding between the two
    // ways of building it.
    EXPECT_TRUE(Quaternion::Euler(0, 90, 0) == Quaternion::AngleAxis(90.0f, Vector3(0, 1, 0)));
    const Matrix4x4 trs = Matrix4x4::TRS(Vector3(1, 2, 3), Quaternion::get_identity(), Vector3(2, 2, 2));
    // Each component is doubled and then translated: 1 * 2 + 1 = 3, 1 * 2 + 2 = 4 and 1 * 2 + 3 =
    // 5.
    ExpectVector(trs.MultiplyPoint(Vector3(1, 1, 1)), Vector3(3, 4, 5));
}
}
}
