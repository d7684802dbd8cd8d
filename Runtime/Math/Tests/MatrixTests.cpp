/*
 * Tests the 4x4 and 3x3 matrix code by building matrices from a translation, rotation and scale,
 * then checking results against hand-worked numbers or against a second route to the same matrix.
 * The helpers at the top supply the inputs. Failure cases preload the output with the identity, so
 * the zeros they look for must have been written by the call under test. Each test builds its own
 * matrices, so none depends on another having run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "Runtime/Math/FloatMath.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rotations.h"

namespace
{
const float kTolerance = 0.0001f;

// The comparison is exact: negative zero passes, while a tiny residue or a NaN makes it false.
bool IsAllZero(const Matrix4x4f& m)
{
    for (float value : m.m_Data)
    {
        if (value != 0.0f)
            return false;
    }
    return true;
}

// Angles are in radians and go through the default order of EulerToQuaternion.
Matrix4x4f MakeTRS(const Vector3f& position, const Vector3f& eulerAngles, const Vector3f& scale)
{
    Matrix4x4f m;
    m.SetTRS(position, EulerToQuaternion(eulerAngles), scale);
    return m;
}

// The determinant is the cube of the scale, which is how the threshold test below steers it.
Matrix4x4f MakeUniformScale(float scale)
{
    Matrix4x4f m;
    m.SetScale(Vector3f(scale, scale, scale));
    return m;
}
}

TEST(Matrix4x4, GeneralInverseOfIdentityIsIdentity)
{
    Matrix4x4f inverse;
    ASSERT_TRUE(InvertMatrix4x4(Matrix4x4f::identity, inverse));
    EXPECT_TRUE(CompareApproximately(inverse, Matrix4x4f::identity, 0.0f));
}

TEST(Matrix4x4, GeneralInverseOfMatrixWithZeroColumnFailsWithZeros)
{
    Matrix4x4f m = MakeTRS(Vector3f(1, 2, 3), Vector3f(0.3f, 0.2f, 0.1f), Vector3f(1, 2, 3));
    // Clearing column 1 makes the determinant zero while the rest of the matrix keeps ordinary
    // values, so failure can't be put down to an empty input.
    for (int row = 0; row < 4; ++row)
        m.Get(row, 1) = 0.0f;
    Matrix4x4f inverse = Matrix4x4f::identity;
    EXPECT_FALSE(InvertMatrix4x4(m, inverse));
    EXPECT_TRUE(IsAllZero(inverse));
}

TEST(Matrix4x4, InversesUndoTheTransform)
{
    // The unequal scales keep the inverse of the 3x3 part from being just its transpose.
    const Matrix4x4f m = MakeTRS(Vector3f(1, -2, 3), Vector3f(0.3f, -1.2f, 2.1f), Vector3f(0.5f, 2, 3));
    Matrix4x4f projection;
    projection.SetPerspective(60.0f, 1.5f, 0.3f, 1000.0f);
    // The projected case has a bottom row other than 0, 0, 0, 1, so it goes through the general
    // inverse alone; the affine inverse is compared further down on m.
    const Matrix4x4f cases[] = {m, projection * m};

    for (const Matrix4x4f& source : cases)
    {
        Matrix4x4f inverse;
        ASSERT_TRUE(InvertMatrix4x4(source, inverse));
        EXPECT_TRUE(CompareApproximately(source * inverse, Matrix4x4f::identity, kTolerance));

        // In place.
        Matrix4x4f inPlace = source;
        // With input and output the same object, an inverse that stored results before it had read
        // all its input would give a different matrix here.
        ASSERT_TRUE(InvertMatrix4x4(inPlace, inPlace));
        EXPECT_TRUE(CompareApproximately(inPlace, inverse, 0.0f));
    }

    Matrix4x4f affineInverse;
    Matrix4x4f generalInverse;
    ASSERT_TRUE(InvertAffineMatrix4x4(m, affineInverse));
    ASSERT_TRUE(InvertMatrix4x4(m, generalInverse));
    EXPECT_TRUE(CompareApproximately(affineInverse, generalInverse, kTolerance));
    Matrix4x4f inPlace = m;
    ASSERT_TRUE(InvertAffineMatrix4x4(inPlace, inPlace));
    EXPECT_TRUE(CompareApproximately(inPlace, affineInverse, 0.0f));
}

// A uniform scale s has determinant s cubed, squared s to the sixth. For 0.0001 that is 1e-24,
// which must be accepted; for 0.00001 it is 1e-30, which must be rejected and leave zeros. The
// limit therefore lies between the two.
TEST(Matrix4x4, AffineInverseThresholdIsOnTheSquaredDeterminant)
{
    Matrix4x4f inverse;
    ASSERT_TRUE(InvertAffineMatrix4x4(MakeUniformScale(0.0001f), inverse));
    // The expected value is 1 / 0.0001; at that size 0.5 is a relative error of 5e-5.
    EXPECT_NEAR(inverse.Get(0, 0), 10000.0f, 0.5f);
    EXPECT_FLOAT_EQ(inverse.Get(3, 3), 1.0f);

    inverse = Matrix4x4f::identity;
    EXPECT_FALSE(InvertAffineMatrix4x4(MakeUniformScale(0.00001f), inverse));
    EXPECT_TRUE(IsAllZero(inverse));
}

TEST(Matrix4x4, ClassifyScale)
{
    struct Case
    {
        Matrix4x4f matrix;
        MatrixScaleClass expected;
    };
    // An axis scaled to zero counts as non-uniform scale, not as an error.
    Matrix4x4f zeroColumn = MakeTRS(Vector3f::zero, Vector3f::zero, Vector3f(1, 0, 1));
    // The first two cases carry a rotation, and the first a translation too, to show that neither
    // is mistaken for scale.
    const Case cases[] = {
        {MakeTRS(Vector3f(5, 6, 7), Vector3f(0.4f, 1.3f, -0.7f), Vector3f::one), kMatrixNoScale},
        {MakeTRS(Vector3f::zero, Vector3f(0.4f, 1.3f, -0.7f), Vector3f(2, 2, 2)), kMatrixUniformScale},
        {MakeTRS(Vector3f::zero, Vector3f::zero, Vector3f(1, 2, 1)), kMatrixNonUniformScale},
        {zeroColumn, kMatrixNonUniformScale},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.matrix.ClassifyScale(0.00001f), c.expected);
}

// Half of 90 degrees is 45, whose cotangent is 1, and an aspect of 1 leaves x equal to y. With the
// depth terms about -1.002 and -0.2002, a point at z = -0.1 gets depth -0.1 and w 0.1, so the near
// plane lands at -1; z = -100 lands at 1.
TEST(Matrix4x4, PerspectiveOfNinetyDegreesHasUnitCotangent)
{
    Matrix4x4f m;
    m.SetPerspective(90.0f, 1.0f, 0.1f, 100.0f);
    EXPECT_NEAR(m.Get(0, 0), 1.0f, 1e-6f);
    EXPECT_NEAR(m.Get(1, 1), 1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(m.Get(2, 2), (0.1f + 100.0f) / (0.1f - 100.0f));
    EXPECT_FLOAT_EQ(m.Get(2, 3), 2.0f * 0.1f * 100.0f / (0.1f - 100.0f));
    EXPECT_EQ(m.Get(3, 2), -1.0f);
    EXPECT_EQ(m.Get(3, 3), 0.0f);
}

TEST(Matrix4x4, AdjustDepthRangeRewritesOnlyTheDepthTerms)
{
    Matrix4x4f ortho;
    // The box is off centre in x and y, so the x and y offsets are not zero and would show it if
    // the adjustment disturbed them.
    ortho.SetOrtho(-3, 5, -2, 4, 1, 10);
    Matrix4x4f adjusted = ortho;
    adjusted.AdjustDepthRange(2, 50);
    Matrix4x4f expected;
    expected.SetOrtho(-3, 5, -2, 4, 2, 50);
    EXPECT_TRUE(CompareApproximately(adjusted, expected, 1e-6f));
    // Exact equality, because these terms must be left alone rather than worked out again.
    for (int i : {0, 5, 12, 13})
        EXPECT_EQ(adjusted[i], ortho[i]);

    // The perspective depth terms have a different form from the orthographic ones, so the same
    // call is checked on both kinds of matrix.
    Matrix4x4f perspective;
    perspective.SetPerspective(60, 1.25f, 0.3f, 100);
    perspective.AdjustDepthRange(1, 500);
    expected.SetPerspective(60, 1.25f, 1, 500);
    EXPECT_TRUE(CompareApproximately(perspective, expected, 1e-5f));
}

TEST(Matrix4x4, CompositionsAgree)
{
    const Vector3f position(1, 2, 3);
    const Quaternionf rotation = EulerToQuaternion(Vector3f(0.5f, -0.25f, 1.0f));
    const Vector3f scale(2, 3, 4);

    Matrix4x4f t, r, s;
    t.SetTranslate(position);
    QuaternionToMatrix(rotation, r);
    s.SetScale(scale);
    Matrix4x4f trs;
    trs.SetTRS(position, rotation, scale);
    // The product acts right to left on a point: scale, then rotation, then translation.
    EXPECT_TRUE(CompareApproximately(trs, t * r * s, kTolerance));

    Matrix4x4f translated = trs;
    translated.Translate(Vector3f(-1, 4, 2));
    Matrix4x4f step;
    step.SetTranslate(Vector3f(-1, 4, 2));
    // Translate multiplies on the right, so the step is taken along the already rotated and scaled
    // axes.
    EXPECT_TRUE(CompareApproximately(translated, trs * step, kTolerance));

    Matrix4x4f product3x4;
    // Both factors are affine, which is why the shorter product can be held against the full one.
    MultiplyMatrices3x4(trs, translated, product3x4);
    EXPECT_TRUE(CompareApproximately(product3x4, trs * translated, kTolerance));

    Matrix4x4f forward, inverse;
    forward.SetTranslationRotation(position, rotation);
    inverse.SetTranslationRotationInverse(position, rotation);
    EXPECT_TRUE(CompareApproximately(forward * inverse, Matrix4x4f::identity, kTolerance));

    Matrix4x4f multiplied = trs;
    multiplied *= inverse;
    EXPECT_TRUE(CompareApproximately(multiplied, trs * inverse, 0.0f));

    // A rotation has determinant 1, so what remains is the product of the scales, 2 * 3 * 4 = 24.
    // Likewise the x axis keeps the x scale as its length.
    EXPECT_NEAR(trs.GetDeterminant(), 24.0f, 0.001f);
    EXPECT_NEAR(trs.GetAxisXLength(), 2.0f, 1e-5f);
}

TEST(Matrix4x4, SetRowsIsTheTransposeOfSetAxes)
{
    const Vector3f a(1, 2, 3), b(4, 5, 6), c(7, 8, 9);
    Matrix4x4f axes, rows;
    axes.SetAxes(a, b, c);
    rows.SetRows(a, b, c);
    EXPECT_TRUE(CompareApproximately(rows, axes.Transpose(), 0.0f));
    // The x axis is the first column, so it gathers the first component of each row: 1, 4, 7.
    EXPECT_EQ(rows.GetAxisX(), Vector3f(1, 4, 7));

    Matrix4x4f positioned;
    positioned.SetAxesAndPosition(Vector3f(-1, -2, -3), a, b, c);
    EXPECT_EQ(positioned.GetPosition(), Vector3f(-1, -2, -3));
    EXPECT_EQ(positioned.Get(3, 3), 1.0f);
}

// Strides are in bytes. Points go from interleaved vertices to a packed array, while normals are
// rewritten in place, so both differing and equal strides are covered.
TEST(Matrix4x4, StridedTransformsWalkInterleavedData)
{
    struct Vertex
    {
        Vector3f position;
        Vector3f normal;
        float extra;
    };
    Vertex vertices[3] = {
        {Vector3f(1, 0, 0), Vector3f(0, 1, 0), 7.0f},
        {Vector3f(0, 2, 0), Vector3f(1, 0, 0), 8.0f},
        {Vector3f(0, 0, 3), Vector3f(0, 0, 1), 9.0f},
    };
    Matrix4x4f m;
    m.SetTRS(Vector3f(10, 20, 30), EulerToQuaternion(Vector3f(0, kPI * 0.5f, 0)), Vector3f(2, 2, 2));

    Vector3f points[3];
    TransformPoints3x4(m, &vertices[0].position, sizeof(Vertex), points, sizeof(Vector3f), 3);
    TransformDirections3x3(m, &vertices[0].normal, sizeof(Vertex), &vertices[0].normal, sizeof(Vertex), 3);

    for (int i = 0; i < 3; ++i)
    {
        EXPECT_TRUE(CompareApproximately(points[i], m.MultiplyPoint3(vertices[i].position), 1e-5f));
        // The float after the normal must survive, which shows that the in-place write stores
        // three floats and then steps by the whole vertex.
        EXPECT_EQ(vertices[i].extra, 7.0f + i);
    }
    // Scaling takes (1, 0, 0) to (2, 0, 0), the quarter turn about y takes that to (0, 0, -2), and
    // the translation gives (10, 20, 28).
    EXPECT_TRUE(CompareApproximately(points[0], Vector3f(10, 20, 28), 1e-5f));
    // Directions skip the translation but keep the scale, so the result has length 2 and is not
    // normalised again.
    EXPECT_TRUE(CompareApproximately(vertices[1].normal, Vector3f(0, 0, -2), 1e-5f));
}

TEST(Matrix3x3, InverseAndNormalMatrix)
{
    Matrix3x3f m;
    m.FromMatrix4x4f(MakeTRS(Vector3f(4, 5, 6), Vector3f(0.2f, 0.9f, -0.4f), Vector3f(1, 2, 4)));
    Matrix3x3f inverse = m;
    ASSERT_TRUE(inverse.Invert());
    Matrix3x3f product = m;
    product *= inverse;
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(product[i], Matrix3x3f::identity[i], kTolerance);

    Matrix3x3f normalMatrix = m;
    ASSERT_TRUE(normalMatrix.InvertTranspose());
    // InvertTranspose must equal the transpose of the plain inverse, hence the swapped indices.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            EXPECT_FLOAT_EQ(normalMatrix.Get(row, column), inverse.Get(column, row));

    Matrix3x3f singular = m;
    // A zero middle column makes the determinant zero, so Invert has to report failure.
    singular.ScaleColumns(Vector3f(1, 0, 1));
    EXPECT_FALSE(singular.Invert());
    EXPECT_EQ(singular.ToMatrix4x4f().Get(3, 3), 1.0f);
}
