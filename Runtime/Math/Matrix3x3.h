#pragma once

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"

// A 3x3 matrix of 9 floats in column-major order: element (row, column) is
// at index row + 3 * column.
struct Matrix3x3f
{
    float m_Data[9];

    constexpr float& Get(int row, int column) { return m_Data[row + column * 3]; }
    constexpr float Get(int row, int column) const { return m_Data[row + column * 3]; }
    constexpr float& operator[](int index) { return m_Data[index]; }
    constexpr float operator[](int index) const { return m_Data[index]; }

    Matrix3x3f& SetIdentity();
    // The upper-left block of m.
    Matrix3x3f& FromMatrix4x4f(const Matrix4x4f& m);
    // This block with zero translation and the bottom row 0, 0, 0, 1.
    Matrix4x4f ToMatrix4x4f() const;
    Matrix3x3f& ScaleColumns(const Vector3f& scale);
    // this = this x other.
    Matrix3x3f& operator*=(const Matrix3x3f& other);
    Matrix3x3f& Transpose();
    // False when singular (the matrix is then all zeros).
    bool Invert();
    // The inverse, transposed: the normal matrix.
    bool InvertTranspose();
    // The rotation of the Euler angles (radians) in the default order z, x, y:
    // Ry x Rx x Rz.
    Matrix3x3f& SetEuler(const Vector3f& angles);

    Vector3f MultiplyVector3(const Vector3f& v) const;

    static const Matrix3x3f identity;
};

inline constexpr Matrix3x3f Matrix3x3f::identity{{1, 0, 0, 0, 1, 0, 0, 0, 1}};
