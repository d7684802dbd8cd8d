// Vectors, rotations and matrices of the managed engine API.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "Platform/Orrery/ClassLibrary/Exceptions.h"
#include "Runtime/Export/Core/CoreModuleAssembly.h"
#include "Runtime/Export/Core/Quaternion.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

namespace
{
using namespace FenraEngine;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Starts the runtime (which registers every internal call) around each test.
class ManagedMathTest : public testing::Test
{
protected:
    // Runs before each test and pairs with TearDown, so a runtime started for one test is shut
    // down before the next begins.
    void SetUp() override
    {
        RegisterCoreModuleAssembly();
        const char* const arguments[] = {"FenraPlayer"};
        ScriptingRuntimeInitialize("Data/Managed", "Data/Managed", 1, arguments);
    }
    void TearDown() override { ScriptingRuntimeCleanup(); }

    // Runs the callable and reports whether it raised exactly IndexOutOfRangeException. The class
    // is compared by identity, so a derived exception gives false, as does a call that returns
    // normally. A C++ exception of another type is not caught and reaches the test framework.
    template<typename Call>
    static bool ThrowsIndexOutOfRange(Call call)
    {
        try
        {
            call();
        }
        catch (const orrery::ManagedException& raised)
        {
            return raised.Get()->GetClass() == orrery::ClassOf<orrery::IndexOutOfRangeException>();
        }
        return false;
    }
};

TEST_F(ManagedMathTest, VectorsNormaliseAboveTheThresholdOnly)
{
    // A length of 1e-6 collapses to the zero vector, while 2e-5 below still yields a unit vector,
    // so the cut-off lies between them.
    EXPECT_TRUE(Vector3::Normalize(Vector3(1e-6f, 0.0f, 0.0f)).Equals(orrery::Box(Vector3::zero())));
    const Vector3 unit = Vector3::Normalize(Vector3(2e-5f, 0.0f, 0.0f));
    EXPECT_EQ(unit.x, 1.0f);
    Vector2 v(3.0f, 4.0f);
    v.Normalize();
    EXPECT_EQ(v.x, 0.6f);
    EXPECT_EQ(v.y, 0.8f);
}

TEST_F(ManagedMathTest, ApproximateAndExactEqualityDiffer)
{
    // operator== tolerates a small distance: 1e-6 passes and 1e-4 does not. Equals, used below,
    // compares exactly.
    EXPECT_TRUE(Vector3(0.0f, 0.0f, 0.0f) == Vector3(1e-6f, 0.0f, 0.0f));
    EXPECT_FALSE(Vector3(0.0f, 0.0f, 0.0f) == Vector3(1e-4f, 0.0f, 0.0f));
    const Vector3 nan(kNaN, 0.0f, 0.0f);
    EXPECT_FALSE(nan == nan);
    // Equals treats a NaN component as equal to NaN, unlike operator== just above.
    EXPECT_TRUE(nan.Equals(orrery::Box(nan)));
    EXPECT_FALSE(nan.Equals(orrery::Box(Vector2(kNaN, 0.0f)))) << "another vector type";
    EXPECT_FALSE(nan.Equals(nullptr));

    // Mended: values equal by Equals hash alike.
    const Vector2 positive(0.0f, 0.0f);
    // Negative zero compares equal to zero but has a different sign bit, so hashing the raw bits
    // would split two equal values.
    const Vector2 negative(-0.0f, 0.0f);
    EXPECT_TRUE(positive == negative);
    EXPECT_TRUE(positive.Equals(orrery::Box(negative)));
    EXPECT_EQ(positive.GetHashCode(), negative.GetHashCode());
    EXPECT_EQ(nan.GetHashCode(), Vector3(-kNaN, 0.0f, 0.0f).GetHashCode());
    // The same components in another order should hash differently, which a plain symmetric
    // combination would miss.
    EXPECT_NE(Vector3(1.0f, 2.0f, 3.0f).GetHashCode(), Vector3(3.0f, 2.0f, 1.0f).GetHashCode());
}

TEST_F(ManagedMathTest, IndexersThrowOutsideTheirComponents)
{
    const Vector2 v2(1.0f, 2.0f);
    EXPECT_TRUE(ThrowsIndexOutOfRange([&] { v2.get_Item(2); }));
    EXPECT_TRUE(ThrowsIndexOutOfRange([&] { v2.get_Item(-1); }));
    EXPECT_EQ(Vector4(1.0f, 2.0f, 3.0f, 4.0f).get_Item(3), 4.0f);
    Vector3 v3(1.0f, 2.0f, 3.0f);
    EXPECT_TRUE(ThrowsIndexOutOfRange([&] { v3.set_Item(3, 9.0f); }));
    EXPECT_EQ(v3.z, 3.0f) << "a failed set writes nothing";
}

TEST_F(ManagedMathTest, AnglesStepsAndBlends)
{
    EXPECT_EQ(Vector3::Angle(Vector3(1.0f, 0.0f, 0.0f), Vector3(-1.0f, 0.0f, 0.0f)), 180.0f);
    // A zero vector has no direction; the expected 90 degrees matches a dot product of 0.
    EXPECT_EQ(Vector3::Angle(Vector3(1.0f, 0.0f, 0.0f), Vector3::zero()), 90.0f);
    const Vector3 target(10.0f, 0.0f, 0.0f);
    EXPECT_EQ(Vector3::MoveTowards(Vector3::zero(), target, 3.0f).x, 3.0f);
    // A step of 20 exceeds the distance of 10, so the result is the target itself, without
    // overshoot.
    const Vector3 reached = Vector3::MoveTowards(Vector3::zero(), target, 20.0f);
    EXPECT_TRUE(reached.x == 10.0f && reached.y == 0.0f && reached.z == 0.0f);
    const Vector3 a(1.0f, 2.0f, 3.0f);
    const Vector3 b(4.0f, 6.0f, 8.0f);
    // The blend factor is clamped to 0..1. Unclamped, 1.5 would give x = 1 + 3 * 1.5 = 5.5 instead
    // of 4.
    EXPECT_TRUE(Vector3::Lerp(a, b, 1.5f).Equals(orrery::Box(b)));
    EXPECT_TRUE(Vector3::Lerp(a, b, -1.0f).Equals(orrery::Box(a)));
    const Vector3 roundTrip = Vector3(Vector2(a));
    EXPECT_TRUE(roundTrip.Equals(orrery::Box(Vector3(1.0f, 2.0f, 0.0f))));
    EXPECT_EQ(Vector3::Reflect(Vector3(1.0f, -1.0f, 0.0f), Vector3::up()).y, 1.0f);
    EXPECT_EQ(Vector3(1.0f, 2.5f, -3.0f).ToString()->ToUtf8(), "(1.0, 2.5, -3.0)");
}

TEST_F(ManagedMathTest, RotationsCompareByDotAndWrapTheirEulerAngles)
{
    const Quaternion q = Quaternion::AngleAxis(90.0f, Vector3::up());
    const Quaternion negated(-q.x, -q.y, -q.z, -q.w);
    EXPECT_FALSE(q == negated);
    // q.x is about 0, so the 1e-4 added to it hardly changes the dot product, which stays near 1.
    // The negated rotation above has a dot product of -1 and so compares unequal.
    EXPECT_TRUE(q == Quaternion(q.x + 1e-4f, q.y, q.z, q.w));

    const Vector3 identityAngles = Quaternion::identity().get_eulerAngles();
    EXPECT_TRUE(identityAngles.x == 0.0f && identityAngles.y == 0.0f && identityAngles.z == 0.0f);
    const Vector3 angles = Quaternion::AngleAxis(-90.0f, Vector3::up()).get_eulerAngles();
    EXPECT_NEAR(angles.x, 0.0f, 1e-3f);
    EXPECT_NEAR(angles.y, 270.0f, 1e-3f);
    EXPECT_NEAR(angles.z, 0.0f, 1e-3f);
    // Angles slightly below zero are left alone, so rounding noise does not jump to nearly 360;
    // -10 is clearly negative and becomes 350.
    const Vector3 wrapped = Quaternion::Internal_MakePositive(Vector3(-0.001f, 359.99f, -10.0f));
    EXPECT_EQ(wrapped.x, -0.001f);
    EXPECT_EQ(wrapped.y, 359.99f);
    EXPECT_EQ(wrapped.z, 350.0f);

    // Inverse negates x, y and z and keeps w. It does not divide by the squared length, here 1 + 4
    // + 9 + 16 = 30.
    const Quaternion inverse = Quaternion::Inverse(Quaternion(1.0f, 2.0f, 3.0f, 4.0f));
    EXPECT_TRUE(inverse.Equals(orrery::Box(Quaternion(-1.0f, -2.0f, -3.0f, 4.0f))));

    const Vector3 turned = q * Vector3(1.0f, 0.0f, 0.0f);
    EXPECT_NEAR(turned.z, -1.0f, 1e-6f);
    const Quaternion twice = q * q;
    EXPECT_NEAR((twice * Vector3(1.0f, 0.0f, 0.0f)).x, -1.0f, 1e-6f);
    EXPECT_TRUE(Quaternion::Euler(0.0f, 90.0f, 0.0f) == q);
}

TEST_F(ManagedMathTest, MatricesIndexColumnMajorAndTransformPoints)
{
    const Matrix4x4 scale = Matrix4x4::Scale(Vector3(2.0f, 3.0f, 4.0f));
    EXPECT_EQ(scale.get_Item(3, 3), 1.0f);
    EXPECT_EQ(scale.get_Item(15), 1.0f);
    Matrix4x4 m = Matrix4x4::identity();
    // Storage is column-major, index = row + 4 * column, so index 4 is row 0 of column 1. The
    // two-argument getter accepts row 4 because the combined index is still within 0..15.
    m.m[4] = 7.0f;
    EXPECT_EQ(m.get_Item(4, 0), 7.0f) << "(row 4, column 0) is index 4, element (0, 1)";
    EXPECT_TRUE(ThrowsIndexOutOfRange([&] { m.get_Item(16); }));
    EXPECT_TRUE(ThrowsIndexOutOfRange([&] { m.GetColumn(4); }));

    const Vector3 p(1.0f, 2.0f, 3.0f);
    EXPECT_TRUE(Matrix4x4::identity().MultiplyPoint(p).Equals(orrery::Box(p)));
    Matrix4x4 projective = Matrix4x4::identity();
    // With a bottom-right element of 2, w becomes 2 and MultiplyPoint halves the point.
    // MultiplyPoint3x4 skips that division.
    projective.m[15] = 2.0f;
    EXPECT_TRUE(projective.MultiplyPoint(p).Equals(orrery::Box(Vector3(0.5f, 1.0f, 1.5f))));
    EXPECT_TRUE(projective.MultiplyPoint3x4(p).Equals(orrery::Box(p)));

    const Matrix4x4 trs = Matrix4x4::TRS(Vector3(5.0f, 0.0f, 0.0f), Quaternion::identity(), Vector3(2.0f, 2.0f, 2.0f));
    // Scale applies before translation: x = 1 * 2 + 5 = 7. MultiplyVector leaves the translation
    // out and gives 2.
    EXPECT_TRUE(trs.MultiplyPoint3x4(p).Equals(orrery::Box(Vector3(7.0f, 4.0f, 6.0f))));
    EXPECT_TRUE(trs.MultiplyVector(p).Equals(orrery::Box(Vector3(2.0f, 4.0f, 6.0f))));
    EXPECT_TRUE((Matrix4x4::identity() * trs).Equals(orrery::Box(trs)));
    // The right-hand matrix acts first: trs gives (7, 4, 6), then scale multiplies by (2, 3, 4).
    EXPECT_TRUE((scale * trs).MultiplyPoint3x4(p).Equals(orrery::Box(Vector3(14.0f, 12.0f, 24.0f))));
    EXPECT_FALSE(trs.Equals(orrery::Box(scale)));
}
}
