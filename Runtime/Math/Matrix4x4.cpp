/*
 * Builds, combines, inverts and applies 4x4 float matrices that act on column vectors, so in a x b
 * the factor b acts first. The composite setters first overwrite the whole matrix with a rotation,
 * the identity or zeros, then patch scale, position or projection terms into it, and that order
 * must be kept. One inverse handles a general matrix and also feeds the cached inverse; the other
 * handles only a 3x3 block plus translation. Functions whose output may be their input finish
 * reading, or work in locals, before they write. The strided loops at the end reuse the
 * single-vector products.
 */
#include "Runtime/Math/Matrix4x4.h"

#include <cmath>
#include <cstring>

#include "Runtime/Math/Determinant.h"
#include "Runtime/Math/FloatMath.h"
#include "Runtime/Math/Rotations.h"

void Matrix4x4f::SetPosition(const Vector3f& position)
{
    // Index 12 is row 0 of column 3 (0 + 4 * 3). Element 15 keeps its value, so a caller that
    // needs an affine matrix must already have 1 there.
    m_Data[12] = position.x;
    m_Data[13] = position.y;
    m_Data[14] = position.z;
}

float Matrix4x4f::GetAxisXLength() const
{
    // Measures column 0 alone, so it stands for the whole scale only when the three axes are
    // equally long. A length has no sign, so mirroring does not show.
    return Magnitude(GetAxisX());
}

Matrix4x4f& Matrix4x4f::SetIdentity()
{
    *this = identity;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetScale(const Vector3f& scale)
{
    *this = identity;
    m_Data[0] = scale.x;
    m_Data[5] = scale.y;
    m_Data[10] = scale.z;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTranslate(const Vector3f& translation)
{
    *this = identity;
    SetPosition(translation);
    return *this;
}

Matrix4x4f& Matrix4x4f::Translate(const Vector3f& t)
{
    // Only column 3 changes, and it reads columns 0 to 2, so the update can run in place. The
    // offset passes through the existing axes: on a matrix that scales by 2, t = (3, 0, 0) adds 6
    // to the x position. Row 3 is included so that projections come out right too.
    for (int row = 0; row < 4; ++row)
        Get(row, 3) += Get(row, 0) * t.x + Get(row, 1) * t.y + Get(row, 2) * t.z;
    return *this;
}

Matrix4x4f& Matrix4x4f::ScaleColumns(const Vector3f& scale)
{
    // Row 3 is scaled as well, which makes this the full product with a scale matrix on the right,
    // even for a projection.
    for (int row = 0; row < 4; ++row)
    {
        Get(row, 0) *= scale.x;
        Get(row, 1) *= scale.y;
        Get(row, 2) *= scale.z;
    }
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTranslationRotation(const Vector3f& position, const Quaternionf& rotation)
{
    QuaternionToMatrix(rotation, *this);
    SetPosition(position);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale)
{
    // The rotation replaces the whole matrix, so it has to come before the scale and the position.
    // Scaling columns rather than rows makes the scale act first, along the unrotated axes,
    // followed by rotation and then translation.
    QuaternionToMatrix(rotation, *this);
    ScaleColumns(scale);
    SetPosition(position);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTranslationRotationInverse(const Vector3f& position, const Quaternionf& rotation)
{
    // The conjugate undoes the rotation only when the quaternion has unit length. Translate
    // multiplies on the right, so the offset is removed before the inverse rotation acts: with no
    // rotation and position (5, 0, 0), column 3 becomes (-5, 0, 0).
    QuaternionToMatrix(Conjugate(rotation), *this);
    Translate(-position);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetAxes(const Vector3f& xAxis, const Vector3f& yAxis, const Vector3f& zAxis)
{
    return SetAxesAndPosition(Vector3f::zero, xAxis, yAxis, zAxis);
}

Matrix4x4f& Matrix4x4f::SetAxesAndPosition(const Vector3f& position, const Vector3f& xAxis, const Vector3f& yAxis, const Vector3f& zAxis)
{
    // Indexed by destination column, so the position must stay last: the loop gives column 3 the
    // bottom element 1 and the axes 0.
    const Vector3f* columns[4] = {&xAxis, &yAxis, &zAxis, &position};
    for (int column = 0; column < 4; ++column)
    {
        Get(0, column) = columns[column]->x;
        Get(1, column) = columns[column]->y;
        Get(2, column) = columns[column]->z;
        Get(3, column) = column == 3 ? 1.0f : 0.0f;
    }
    return *this;
}

Matrix4x4f& Matrix4x4f::SetRows(const Vector3f& row0, const Vector3f& row1, const Vector3f& row2)
{
    // The vectors go in as columns and the transpose turns them into rows. SetAxes leaves column 3
    // as 0, 0, 0, 1, so the bottom row is still that after the swap.
    SetAxes(row0, row1, row2);
    return Transpose();
}

Matrix4x4f& Matrix4x4f::SetPerspective(float fovYDegrees, float aspect, float zNear, float zFar)
{
    // The cotangent of half the vertical angle: 90 degrees gives 1 / tan(45 degrees) = 1.
    const float cotangent = 1.0f / std::tan(Deg2Rad(fovYDegrees) * 0.5f);
    SetPerspectiveCotan(cotangent, zNear, zFar);
    // Must follow SetPerspectiveCotan, which clears the matrix and writes the same cotangent to
    // both diagonal terms. With a cotangent of 1 and an aspect of 2, the x term becomes 0.5.
    m_Data[0] = cotangent / aspect;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetPerspectiveCotan(float cotangent, float zNear, float zFar)
{
    // Negative when zFar is beyond zNear; the two must differ. The view looks down -z, and depth
    // maps to -1 at the near plane and 1 at the far one. For 1 and 3, depth is -2 and the terms
    // are -2 and -3: z = -1 gives (2 - 3) / 1 = -1, z = -3 gives (6 - 3) / 3 = 1.
    const float depth = zNear - zFar;
    std::memset(m_Data, 0, sizeof(m_Data));
    Get(0, 0) = cotangent;
    Get(1, 1) = cotangent;
    Get(2, 2) = (zFar + zNear) / depth;
    Get(2, 3) = 2.0f * zNear * zFar / depth;
    // Puts -z into w, so the later division by w shrinks things with distance.
    Get(3, 2) = -1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetOrtho(float left, float right, float bottom, float top, float zNear, float zFar)
{
    std::memset(m_Data, 0, sizeof(m_Data));
    // Each extent is a divisor, so no pair of opposite planes may coincide. For depths 1 and 3 the
    // z terms are -1 and -2, which take z = -1 to -1 and z = -3 to 1, with w staying 1.
    const float width = right - left;
    const float height = top - bottom;
    const float depth = zFar - zNear;
    Get(0, 0) = 2.0f / width;
    Get(1, 1) = 2.0f / height;
    Get(2, 2) = -2.0f / depth;
    Get(0, 3) = -(left + right) / width;
    Get(1, 3) = -(bottom + top) / height;
    Get(2, 3) = -(zNear + zFar) / depth;
    Get(3, 3) = 1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::AdjustDepthRange(float zNear, float zFar)
{
    const float depth = zFar - zNear;
    // A bottom row other than exactly 0, 0, 0, 1 marks a perspective projection. The two kinds
    // need different depth terms, and these match the ones SetPerspectiveCotan and SetOrtho write;
    // there depth is negated in the first, hence the changed signs here.
    const bool perspective = Get(3, 0) != 0.0f || Get(3, 1) != 0.0f || Get(3, 2) != 0.0f || Get(3, 3) != 1.0f;
    if (perspective)
    {
        Get(2, 2) = -(zNear + zFar) / depth;
        Get(2, 3) = -2.0f * zNear * zFar / depth;
    }
    else
    {
        Get(2, 2) = -2.0f / depth;
        Get(2, 3) = -(zNear + zFar) / depth;
    }
    return *this;
}

Matrix4x4f& Matrix4x4f::operator*=(const Matrix4x4f& other)
{
    // Passing this as both input and output relies on MultiplyMatrices4x4 allowing its output to
    // be an operand.
    MultiplyMatrices4x4(this, &other, this);
    return *this;
}

Matrix4x4f& Matrix4x4f::Transpose()
{
    for (int row = 0; row < 4; ++row)
    {
        // Starting above the diagonal swaps each pair once; a full loop would swap every pair back
        // again.
        for (int column = row + 1; column < 4; ++column)
        {
            const float value = Get(row, column);
            Get(row, column) = Get(column, row);
            Get(column, row) = value;
        }
    }
    return *this;
}

float Matrix4x4f::GetDeterminant() const
{
    double m[4][4];
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            m[row][column] = Get(row, column);
    return static_cast<float>(Determinant4x4(m));
}

MatrixScaleClass Matrix4x4f::ClassifyScale(float tolerance) const
{
    // Squared lengths avoid square roots in the common unscaled case. The tolerance therefore
    // applies to squared lengths in the first test and to a ratio of true lengths in the second.
    const float lengths[3] = {SqrMagnitude(GetAxisX()), SqrMagnitude(GetAxisY()), SqrMagnitude(GetAxisZ())};
    float smallest = lengths[0];
    float largest = lengths[0];
    for (float length : lengths)
    {
        smallest = length < smallest ? length : smallest;
        largest = length > largest ? length : largest;
    }
    if (smallest >= 1.0f - tolerance && largest <= 1.0f + tolerance)
        return kMatrixNoScale;
    // The zero check protects the division, so a matrix with a collapsed axis counts as
    // non-uniform. With tolerance 0.01, axis lengths 2, 2, 2 give a ratio of 1 and are uniform; 1,
    // 1, 2 give 2 and are not.
    if (smallest != 0.0f && std::sqrt(largest) / std::sqrt(smallest) < 1.0f + tolerance)
        return kMatrixUniformScale;
    return kMatrixNonUniformScale;
}

Vector3f Matrix4x4f::MultiplyVector3(const Vector3f& v) const
{
    return Vector3f(m_Data[0] * v.x + m_Data[4] * v.y + m_Data[8] * v.z,
                    m_Data[1] * v.x + m_Data[5] * v.y + m_Data[9] * v.z,
                    m_Data[2] * v.x + m_Data[6] * v.y + m_Data[10] * v.z);
}

Vector3f Matrix4x4f::MultiplyPoint3(const Vector3f& point) const
{
    return MultiplyVector3(point) + GetPosition();
}

Vector3f Matrix4x4f::MultiplyPoint(const Vector3f& point) const
{
    // The bottom row times (point, 1). For an affine matrix w is 1 and the result equals
    // MultiplyPoint3; where w is 0 the point has no finite image.
    const float w = m_Data[3] * point.x + m_Data[7] * point.y + m_Data[11] * point.z + m_Data[15];
    return MultiplyPoint3(point) / w;
}

void MultiplyMatrices3x4(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out)
{
    // Results gather here because out may be one of the operands, which are still read for later
    // columns.
    float result[16];
    for (int column = 0; column < 4; ++column)
    {
        for (int row = 0; row < 3; ++row)
        {
            float sum = a.Get(row, 0) * b.Get(0, column) + a.Get(row, 1) * b.Get(1, column) + a.Get(row, 2) * b.Get(2, column);
            // The bottom row of b is taken as 0, 0, 0, 1, so only its last column picks up the
            // translation of a.
            if (column == 3)
                sum += a.Get(row, 3);
            result[row + column * 4] = sum;
        }
        result[3 + column * 4] = column == 3 ? 1.0f : 0.0f;
    }
    std::memcpy(out.m_Data, result, sizeof(result));
}

bool InvertMatrix4x4(const Matrix4x4f& source, Matrix4x4f& destination)
{
    // The matrix beside the identity, one row of eight values per matrix row.
    float rows[4][8];
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 4; ++column)
        {
            rows[row][column] = source.Get(row, column);
            rows[row][column + 4] = row == column ? 1.0f : 0.0f;
        }
    }

    for (int column = 0; column < 4; ++column)
    {
        // The largest remaining value in the column becomes the pivot, which keeps the multipliers
        // at or below 1 for the rows beneath and limits rounding error. Rows above are finished
        // pivots and must not be chosen.
        int pivot = column;
        for (int row = column + 1; row < 4; ++row)
        {
            if (std::fabs(rows[row][column]) > std::fabs(rows[pivot][column]))
                pivot = row;
        }
        // Only an exact zero counts as singular; a nearly singular matrix still goes through, with
        // large values in its inverse.
        if (rows[pivot][column] == 0.0f)
        {
            std::memset(destination.m_Data, 0, sizeof(destination.m_Data));
            return false;
        }
        if (pivot != column)
        {
            float swapped[8];
            std::memcpy(swapped, rows[pivot], sizeof(swapped));
            std::memcpy(rows[pivot], rows[column], sizeof(swapped));
            std::memcpy(rows[column], swapped, sizeof(swapped));
        }

        // Saved before the loop, since the loop changes the pivot itself. A row starting 2, 0, 0,
        // 0 | 1, 0, 0, 0 becomes 1, 0, 0, 0 | 0.5, 0, 0, 0.
        const float inversePivot = 1.0f / rows[column][column];
        for (int i = 0; i < 8; ++i)
            rows[column][i] *= inversePivot;
        for (int row = 0; row < 4; ++row)
        {
            const float factor = rows[row][column];
            // The pivot row would cancel itself to zero, so it is skipped. Rows above are cleared
            // too, which leaves the identity on the left and the inverse on the right without back
            // substitution.
            if (row == column || factor == 0.0f)
                continue;
            for (int i = 0; i < 8; ++i)
                rows[row][i] -= factor * rows[column][i];
        }
    }

    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            destination.Get(row, column) = rows[row][column + 4];
    return true;
}

const Matrix4x4f& CachedMatrixInverse::Of(const Matrix4x4f& source)
{
    // The comparison is of bytes, so 0 and -0 count as different and cost one more inversion. A
    // singular source is cached like any other, as an all-zero inverse. The returned reference
    // points at the member that a later call with another matrix overwrites.
    if (!m_Valid || std::memcmp(m_Source.m_Data, source.m_Data, sizeof(source.m_Data)) != 0)
    {
        m_Source = source;
        InvertMatrix4x4(source, m_Inverse);
        m_Valid = true;
    }
    return m_Inverse;
}

bool InvertAffineMatrix4x4(const Matrix4x4f& source, Matrix4x4f& destination)
{
    const Matrix4x4f& m = source;
    // The six signed products of the 3x3 determinant, kept separate so they can be summed by sign.
    const float products[6] = {
        m.Get(0, 0) * m.Get(1, 1) * m.Get(2, 2),
        m.Get(1, 0) * m.Get(2, 1) * m.Get(0, 2),
        m.Get(2, 0) * m.Get(0, 1) * m.Get(1, 2),
        -m.Get(2, 0) * m.Get(1, 1) * m.Get(0, 2),
        -m.Get(1, 0) * m.Get(0, 1) * m.Get(2, 2),
        -m.Get(0, 0) * m.Get(2, 1) * m.Get(1, 2),
    };
    // Positive and negative products summed apart lose less precision.
    float positive = 0.0f;
    float negative = 0.0f;
    for (float product : products)
    {
        if (product >= 0.0f)
            positive += product;
        else
            negative += product;
    }
    const float determinant = positive + negative;
    // Squaring drops the sign, and in double the square of a float is exact. The limit is about
    // 3.2e-13 on the determinant itself: a uniform scale of 0.0001 gives 1e-12 and passes, while
    // 0.00005 gives 1.25e-13 and is refused.
    if (static_cast<double>(determinant) * static_cast<double>(determinant) < 1e-25)
    {
        std::memset(destination.m_Data, 0, sizeof(destination.m_Data));
        return false;
    }

    const float inverse = 1.0f / determinant;
    // The transposed cofactors over the determinant, column by column: block[3] is row 0, column
    // 1.
    float block[9];
    block[0] = (m.Get(1, 1) * m.Get(2, 2) - m.Get(1, 2) * m.Get(2, 1)) * inverse;
    block[1] = -(m.Get(1, 0) * m.Get(2, 2) - m.Get(1, 2) * m.Get(2, 0)) * inverse;
    block[2] = (m.Get(1, 0) * m.Get(2, 1) - m.Get(1, 1) * m.Get(2, 0)) * inverse;
    block[3] = -(m.Get(0, 1) * m.Get(2, 2) - m.Get(0, 2) * m.Get(2, 1)) * inverse;
    block[4] = (m.Get(0, 0) * m.Get(2, 2) - m.Get(0, 2) * m.Get(2, 0)) * inverse;
    block[5] = -(m.Get(0, 0) * m.Get(2, 1) - m.Get(0, 1) * m.Get(2, 0)) * inverse;
    block[6] = (m.Get(0, 1) * m.Get(1, 2) - m.Get(0, 2) * m.Get(1, 1)) * inverse;
    block[7] = -(m.Get(0, 0) * m.Get(1, 2) - m.Get(0, 2) * m.Get(1, 0)) * inverse;
    block[8] = (m.Get(0, 0) * m.Get(1, 1) - m.Get(0, 1) * m.Get(1, 0)) * inverse;
    // Copied before any write, because destination may be source.
    const Vector3f translation = source.GetPosition();

    for (int column = 0; column < 3; ++column)
    {
        for (int row = 0; row < 3; ++row)
            destination.Get(row, column) = block[row + column * 3];
        destination.Get(3, column) = 0.0f;
    }
    for (int row = 0; row < 3; ++row)
    {
        // The inverse translation is the inverted block times the negated position. For a scale of
        // 2 and position (4, 0, 0) the x term is -(0.5 * 4) = -2, so the point x = 1, which maps
        // to 6, comes back as 3 - 2 = 1.
        destination.Get(row, 3) = -(block[row] * translation.x + block[row + 3] * translation.y + block[row + 6] * translation.z);
    }
    destination.Get(3, 3) = 1.0f;
    return true;
}

bool CompareApproximately(const Matrix4x4f& a, const Matrix4x4f& b, float tolerance)
{
    for (int i = 0; i < 16; ++i)
    {
        // Written as a negated <= so that a NaN difference counts as unequal; a plain > would let
        // it pass.
        if (!(std::fabs(a.m_Data[i] - b.m_Data[i]) <= tolerance))
            return false;
    }
    return true;
}

namespace
{
inline Vector3f LoadVector3(const unsigned char* bytes)
{
    Vector3f v;
    // Copying bytes lets the strided data lie at any alignment.
    std::memcpy(&v, bytes, sizeof(v));
    return v;
}

inline void StoreVector3(unsigned char* bytes, const Vector3f& v)
{
    std::memcpy(bytes, &v, sizeof(v));
}
}

void TransformPoints3x4(const Matrix4x4f& matrix, const void* source, size_t sourceStride,
                        void* destination, size_t destinationStride, size_t count)
{
    const unsigned char* in = static_cast<const unsigned char*>(source);
    unsigned char* out = static_cast<unsigned char*>(destination);
    // Each point is loaded whole before its result is stored, which is what allows in-place use
    // with equal strides. Strides count bytes, 12 for tightly packed points, and bytes between the
    // elements are left alone.
    for (size_t i = 0; i < count; ++i, in += sourceStride, out += destinationStride)
        StoreVector3(out, matrix.MultiplyPoint3(LoadVector3(in)));
}

void TransformDirections3x3(const Matrix4x4f& matrix, const void* source, size_t sourceStride,
                            void* destination, size_t destinationStride, size_t count)
{
    const unsigned char* in = static_cast<const unsigned char*>(source);
    unsigned char* out = static_cast<unsigned char*>(destination);
    // The translation is left out, so directions do not move with the object. They are not
    // normalized again: a matrix that scales by 2 returns them twice as long.
    for (size_t i = 0; i < count; ++i, in += sourceStride, out += destinationStride)
        StoreVector3(out, matrix.MultiplyVector3(LoadVector3(in)));
}
