/*
 * Fills, combines and inverts 3x3 matrices in place and applies them to vectors. Mutating methods
 * that cannot fail return *this for chaining; the two inversions return whether an inverse exists
 * and borrow the 4x4 routine by converting to Matrix4x4f and back.
 */
#include "Runtime/Math/Matrix3x3.h"

#include <cmath>
#include <cstring>

Matrix3x3f& Matrix3x3f::SetIdentity()
{
    *this = identity;
    return *this;
}

Matrix3x3f& Matrix3x3f::FromMatrix4x4f(const Matrix4x4f& m)
{
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            Get(row, column) = m.Get(row, column);
    return *this;
}

Matrix4x4f Matrix3x3f::ToMatrix4x4f() const
{
    Matrix4x4f result = Matrix4x4f::identity;
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            result.Get(row, column) = Get(row, column);
    return result;
}

// Equals this x diag(scale), so a vector is scaled before the matrix turns it.
Matrix3x3f& Matrix3x3f::ScaleColumns(const Vector3f& scale)
{
    for (int row = 0; row < 3; ++row)
    {
        Get(row, 0) *= scale.x;
        Get(row, 1) *= scale.y;
        Get(row, 2) *= scale.z;
    }
    return *this;
}

Matrix3x3f& Matrix3x3f::operator*=(const Matrix3x3f& other)
{
    // A separate buffer keeps the operands intact while they are read, which also lets m *= m
    // work.
    float result[9];
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            result[row + column * 3] = Get(row, 0) * other.Get(0, column) + Get(row, 1) * other.Get(1, column) +
                                       Get(row, 2) * other.Get(2, column);
    std::memcpy(m_Data, result, sizeof(result));
    return *this;
}

Matrix3x3f& Matrix3x3f::Transpose()
{
    for (int row = 0; row < 3; ++row)
    {
        // Starting past the diagonal swaps each pair once; a full loop would swap it back.
        for (int column = row + 1; column < 3; ++column)
        {
            const float value = Get(row, column);
            Get(row, column) = Get(column, row);
            Get(column, row) = value;
        }
    }
    return *this;
}

bool Matrix3x3f::Invert()
{
    Matrix4x4f inverse = ToMatrix4x4f();
    const bool invertible = InvertMatrix4x4(inverse, inverse);
    // Written back even on failure, so the previous values are lost.
    FromMatrix4x4f(inverse);
    return invertible;
}

bool Matrix3x3f::InvertTranspose()
{
    const bool invertible = Invert();
    Transpose();
    return invertible;
}

// A vector is turned about z first, then x, then y. A quarter turn about y alone has sy = 1 and cy
// near 0, so the third column is about 1, 0, 0: the z axis goes to x.
Matrix3x3f& Matrix3x3f::SetEuler(const Vector3f& angles)
{
    const float cx = std::cos(angles.x), sx = std::sin(angles.x);
    const float cy = std::cos(angles.y), sy = std::sin(angles.y);
    const float cz = std::cos(angles.z), sz = std::sin(angles.z);

    // Ry x Rx x Rz.
    Get(0, 0) = cy * cz + sx * sy * sz;
    Get(1, 0) = cx * sz;
    Get(2, 0) = -sy * cz + sx * cy * sz;
    Get(0, 1) = -cy * sz + sx * sy * cz;
    Get(1, 1) = cx * cz;
    Get(2, 1) = sy * sz + sx * cy * cz;
    Get(0, 2) = cx * sy;
    Get(1, 2) = -sx;
    Get(2, 2) = cx * cy;
    return *this;
}

// Each row is read with a stride of 3 because m_Data stores columns.
Vector3f Matrix3x3f::MultiplyVector3(const Vector3f& v) const
{
    return Vector3f(m_Data[0] * v.x + m_Data[3] * v.y + m_Data[6] * v.z,
                    m_Data[1] * v.x + m_Data[4] * v.y + m_Data[7] * v.z,
                    m_Data[2] * v.x + m_Data[5] * v.y + m_Data[8] * v.z);
}
