/*
 * Measures, transforms and compares axis-aligned boxes with functions that keep no state between
 * calls. Three of the transforms map the centre and spread the extent through absolute matrix
 * terms; the two corner-based ones map eight points and enclose them. The containment and overlap
 * tests are phrased so that a comparison with NaN answers false.
 */
#include "Runtime/Geometry/AABBUtility.h"

#include <cmath>

#include "Runtime/Math/Simd/Float4.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Rotations.h"

// Only the excess beyond each pair of faces counts. For centre 0, extent 1 and point (3, 0, 2) the
// excesses are 2, -1 and 1, so the result is 4 + 1 = 5. It is a squared length, to be compared
// with a squared radius.
float SqrDistancePointAABB(const Vector3f& point, const AABB& box)
{
    float sum = 0.0f;
    for (int axis = 0; axis < 3; ++axis)
    {
        const float outside = std::fabs(point[axis] - box.m_Center[axis]) - box.m_Extent[axis];
        // A NaN coordinate makes the sum NaN, which no distance test passes.
        if (!(outside <= 0.0f))
            sum += outside * outside;
    }
    return sum;
}

void GetAABBCorners(const AABB& box, Vector3f corners[8])
{
    const Vector3f min = box.GetMin();
    const Vector3f max = box.GetMax();
    // Bits 0, 1 and 2 of i select the maximum on x, y and z; i = 5 (binary 101) takes max x, min
    // y, max z.
    for (int i = 0; i < 8; ++i)
        corners[i] = Vector3f((i & 1) ? max.x : min.x, (i & 2) ? max.y : min.y, (i & 4) ? max.z : min.z);
}

bool IsPointInsideAABB(const AABB& box, const Vector3f& point)
{
    const Vector3f min = box.GetMin();
    const Vector3f max = box.GetMax();
    return point.x >= min.x && point.x <= max.x && point.y >= min.y && point.y <= max.y && point.z >= min.z &&
           point.z <= max.z;
}

bool IsAABBInsideAABB(const AABB& inner, const AABB& outer)
{
    const Vector3f innerMin = inner.GetMin();
    const Vector3f innerMax = inner.GetMax();
    const Vector3f outerMin = outer.GetMin();
    const Vector3f outerMax = outer.GetMax();
    for (int axis = 0; axis < 3; ++axis)
    {
        // The negation matters: a NaN on either side fails the inner test and so reports "not
        // inside".
        if (!(innerMin[axis] >= outerMin[axis] && innerMax[axis] <= outerMax[axis]))
            return false;
    }
    return true;
}

AABB TransformAABB(const AABB& box, const Matrix4x4f& matrix)
{
    // Column by column, four lanes at once; the fourth lane (the bottom row) is dropped.
    const float* m = matrix.GetPtr();
    const Float4 column0 = LoadFloat4(m);
    const Float4 column1 = LoadFloat4(m + 4);
    const Float4 column2 = LoadFloat4(m + 8);
    const Float4 column3 = LoadFloat4(m + 12);
    // Only the centre takes the translation column; the extent is a size and must not move with
    // the box.
    const Float4 center = column0 * box.m_Center.x + column1 * box.m_Center.y + column2 * box.m_Center.z + column3;
    // Absolute columns let every axis add to the spread whatever its sign. A quarter turn about z
    // sends extent (1, 2, 3) to (2, 1, 3).
    const Float4 extent =
        AbsFloat4(column0) * box.m_Extent.x + AbsFloat4(column1) * box.m_Extent.y + AbsFloat4(column2) * box.m_Extent.z;
    return AABB(Vector3f(center[0], center[1], center[2]), Vector3f(extent[0], extent[1], extent[2]));
}

namespace
{
// centre' = R c + offset, extent'_i = sum_j |R_ij e_j|.
AABB RotateAABB(const Vector3f& center, const Vector3f& extent, const Matrix3x3f& rotation, const Vector3f& offset)
{
    AABB result;
    for (int row = 0; row < 3; ++row)
    {
        float rotated = 0.0f;
        float spread = 0.0f;
        for (int column = 0; column < 3; ++column)
        {
            rotated += rotation.Get(row, column) * center[column];
            // The absolute value covers the whole product, so a negative extent component also
            // widens the result, unlike in TransformAABB.
            spread += std::fabs(rotation.Get(row, column) * extent[column]);
        }
        result.m_Center[row] = rotated + offset[row];
        result.m_Extent[row] = spread;
    }
    return result;
}
} // namespace

AABB TransformAABBByRotation(const AABB& box, const Vector3f& position, const Quaternionf& rotation)
{
    Matrix3x3f matrix;
    QuaternionToMatrix(rotation, matrix);
    return RotateAABB(box.m_Center, box.m_Extent, matrix, position);
}

// Undoes the pose in reverse order: the position comes off before the rotation, hence the zero
// offset. The conjugate is the inverse only for a unit quaternion. A round trip does not restore
// the box: extent 1 on x and y turned 45 degrees about z grows to about 1.41, and turning back
// gives 2.
AABB InverseTransformAABB(const AABB& box, const Vector3f& position, const Quaternionf& rotation)
{
    Matrix3x3f matrix;
    QuaternionToMatrix(Conjugate(rotation), matrix);
    return RotateAABB(box.m_Center - position, box.m_Extent, matrix, Vector3f::zero);
}

AABB TransformAABBByCorners(const AABB& box, const Matrix4x4f& matrix)
{
    Vector3f corners[8];
    GetAABBCorners(box, corners);
    MinMaxAABB bounds;
    for (const Vector3f& corner : corners)
        bounds.Encapsulate(matrix.MultiplyPoint3(corner));
    return bounds.ToAABB();
}

MinMaxAABB TransformMinMaxAABB(const MinMaxAABB& box, const Matrix4x4f& matrix)
{
    // An empty box's infinite corners would turn into NaN under the matrix.
    if (!box.IsValid())
        return MinMaxAABB();
    MinMaxAABB result;
    for (int i = 0; i < 8; ++i)
    {
        const Vector3f corner((i & 1) ? box.m_Max.x : box.m_Min.x, (i & 2) ? box.m_Max.y : box.m_Min.y,
                              (i & 4) ? box.m_Max.z : box.m_Min.z);
        result.Encapsulate(matrix.MultiplyPoint3(corner));
    }
    return result;
}

bool IntersectAABBAABB(const AABB& a, const AABB& b)
{
    for (int axis = 0; axis < 3; ++axis)
    {
        // Two boxes with zero extent at the same centre do not intersect here, since 0 < 0 is
        // false.
        if (!(std::fabs(a.m_Center[axis] - b.m_Center[axis]) < a.m_Extent[axis] + b.m_Extent[axis]))
            return false;
    }
    return true;
}

bool IntersectAABBAABBInclusive(const AABB& a, const AABB& b)
{
    for (int axis = 0; axis < 3; ++axis)
    {
        // With centres 0 and 2 and extents 1 and 1 this compares 2 <= 2 and passes, where the
        // strict test fails.
        if (!(std::fabs(a.m_Center[axis] - b.m_Center[axis]) <= a.m_Extent[axis] + b.m_Extent[axis]))
            return false;
    }
    return true;
}

bool IntersectMinMaxAABB(const MinMaxAABB& a, const MinMaxAABB& b)
{
    // Written as "overlaps on every axis" so that NaN corners intersect nothing.
    for (int axis = 0; axis < 3; ++axis)
    {
        if (!(a.m_Min[axis] <= b.m_Max[axis] && a.m_Max[axis] >= b.m_Min[axis]))
            return false;
    }
    return true;
}

bool IntersectionMinMaxAABB(const MinMaxAABB& a, const MinMaxAABB& b, MinMaxAABB& out)
{
    if (!IntersectMinMaxAABB(a, b))
        return false;
    // Boxes that only touch give an overlap of zero thickness. The new box is built before the
    // assignment, so out may be a or b itself.
    out = MinMaxAABB(Max(a.m_Min, b.m_Min), Min(a.m_Max, b.m_Max));
    return true;
}
