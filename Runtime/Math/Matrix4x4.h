#pragma once

#include <cstddef>

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"

// Classification of a matrix's scale (Matrix4x4f::ClassifyScale).
enum MatrixScaleClass
{
    kMatrixNoScale = 0,
    kMatrixUniformScale = 1,
    kMatrixNonUniformScale = 2,
};

// A 4x4 matrix of 16 floats in column-major order: element (row, column) is
// at index row + 4 * column. Columns 0 to 2 are the x, y and z axes, column 3
// the translation. Setters overwrite the whole matrix unless stated.
struct Matrix4x4f
{
    float m_Data[16];

    constexpr float& Get(int row, int column) { return m_Data[row + column * 4]; }
    constexpr float Get(int row, int column) const { return m_Data[row + column * 4]; }
    constexpr float& operator[](int index) { return m_Data[index]; }
    constexpr float operator[](int index) const { return m_Data[index]; }
    float* GetPtr() { return m_Data; }
    const float* GetPtr() const { return m_Data; }

    Vector3f GetAxisX() const { return Vector3f(m_Data[0], m_Data[1], m_Data[2]); }
    Vector3f GetAxisY() const { return Vector3f(m_Data[4], m_Data[5], m_Data[6]); }
    Vector3f GetAxisZ() const { return Vector3f(m_Data[8], m_Data[9], m_Data[10]); }
    Vector3f GetPosition() const { return Vector3f(m_Data[12], m_Data[13], m_Data[14]); }
    // Writes column 3's upper three elements only.
    void SetPosition(const Vector3f& position);
    float GetAxisXLength() const;

    Matrix4x4f& SetIdentity();
    Matrix4x4f& SetScale(const Vector3f& scale);
    Matrix4x4f& SetTranslate(const Vector3f& translation);
    // this = this x translation(t).
    Matrix4x4f& Translate(const Vector3f& translation);
    // Multiplies columns 0, 1 and 2 by scale.x, .y and .z.
    Matrix4x4f& ScaleColumns(const Vector3f& scale);
    Matrix4x4f& SetTranslationRotation(const Vector3f& position, const Quaternionf& rotation);
    Matrix4x4f& SetTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale);
    // The inverse of SetTranslationRotation (position, rotation).
    Matrix4x4f& SetTranslationRotationInverse(const Vector3f& position, const Quaternionf& rotation);
    Matrix4x4f& SetAxes(const Vector3f& xAxis, const Vector3f& yAxis, const Vector3f& zAxis);
    Matrix4x4f& SetAxesAndPosition(const Vector3f& position, const Vector3f& xAxis, const Vector3f& yAxis, const Vector3f& zAxis);
    // The vectors as rows 0 to 2 of the upper 3x3 block, no translation.
    Matrix4x4f& SetRows(const Vector3f& row0, const Vector3f& row1, const Vector3f& row2);

    Matrix4x4f& SetPerspective(float fovYDegrees, float aspect, float zNear, float zFar);
    Matrix4x4f& SetPerspectiveCotan(float cotangent, float zNear, float zFar);
    Matrix4x4f& SetOrtho(float left, float right, float bottom, float top, float zNear, float zFar);
    // Rewrites only the depth terms of a perspective or orthographic projection.
    Matrix4x4f& AdjustDepthRange(float zNear, float zFar);

    // this = this x other.
    Matrix4x4f& operator*=(const Matrix4x4f& other);
    Matrix4x4f& Transpose();
    // Of the full 4x4, accumulated in double precision.
    float GetDeterminant() const;
    MatrixScaleClass ClassifyScale(float tolerance) const;

    // Upper 3x3 x point + translation.
    Vector3f MultiplyPoint3(const Vector3f& point) const;
    // Upper 3x3 x vector.
    Vector3f MultiplyVector3(const Vector3f& vector) const;
    // The full product with (point, 1), divided by its w.
    Vector3f MultiplyPoint(const Vector3f& point) const;

    static const Matrix4x4f identity;
};

inline constexpr Matrix4x4f Matrix4x4f::identity{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};

// out = a x b; out may be a or b (a batch kernel: Runtime/Math/Simd).
void MultiplyMatrices4x4(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out);
// out = a x b over the upper 3x4 blocks (both taken as affine); out's bottom
// row becomes 0, 0, 0, 1. out may be a or b.
void MultiplyMatrices3x4(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out);
// Copies 16 floats (a batch kernel: Runtime/Math/Simd).
void CopyMatrix4x4f(const float* source, float* destination);

inline Matrix4x4f operator*(const Matrix4x4f& a, const Matrix4x4f& b)
{
    Matrix4x4f result;
    MultiplyMatrices4x4(&a, &b, &result);
    return result;
}

// General inverse by Gauss-Jordan elimination with partial pivoting. A
// singular matrix gives false and an all-zero destination. source and
// destination may be the same matrix.
bool InvertMatrix4x4(const Matrix4x4f& source, Matrix4x4f& destination);

// The inverse of the matrix last given, inverted again only when a matrix of
// other values is given: a camera's point conversions ask for the same inverse
// many times a frame.
class CachedMatrixInverse
{
public:
    const Matrix4x4f& Of(const Matrix4x4f& source);

private:
    Matrix4x4f m_Source = {};
    Matrix4x4f m_Inverse = {};
    bool m_Valid = false;
};
// Inverse of the 3x3 block plus translation (the bottom row is ignored).
// False, with an all-zero destination, when the determinant's square is
// below 1e-25. source and destination may be the same matrix.
bool InvertAffineMatrix4x4(const Matrix4x4f& source, Matrix4x4f& destination);

// True when each of the 16 elements differs by at most tolerance.
bool CompareApproximately(const Matrix4x4f& a, const Matrix4x4f& b, float tolerance);

// Transform count three-float points (upper 3x3 x p + translation) or
// directions (upper 3x3 x v) at the given byte strides; the destination may
// be the source.
void TransformPoints3x4(const Matrix4x4f& matrix, const void* source, size_t sourceStride,
                        void* destination, size_t destinationStride, size_t count);
void TransformDirections3x3(const Matrix4x4f& matrix, const void* source, size_t sourceStride,
                            void* destination, size_t destinationStride, size_t count);
