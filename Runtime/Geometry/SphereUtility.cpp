/*
 * Tests spheres against boxes and builds spheres around points. For a transformed box, the
 * transform type picks the route: without non-uniform scale the sphere is carried into box space,
 * otherwise the gaps are measured in world space along the box's own axes or face normals. The
 * frustum sphere tries simple candidates before falling back to a centroid.
 */
#include "Runtime/Geometry/SphereUtility.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Geometry/AABBUtility.h"
#include "Runtime/Math/Determinant.h"
#include "Runtime/Objects/Transform/TransformHierarchy.h"

bool IntersectSphereAABB(const AABB& box, const Sphere& sphere)
{
    // Strict, so a sphere that only touches the box does not intersect it.
    return SqrDistancePointAABB(sphere.m_Center, box) < sphere.m_Radius * sphere.m_Radius;
}

namespace
{
Vector3f GetColumn(const Matrix4x4f& matrix, int column)
{
    return Vector3f(matrix.Get(0, column), matrix.Get(1, column), matrix.Get(2, column));
}

bool IntersectSphereSkewedAABB(const AABB& box, const Matrix4x4f& matrix, const Sphere& sphere)
{
    const float radius = sphere.m_Radius;
    const Vector3f offset = sphere.m_Center - matrix.MultiplyPoint3(box.m_Center);
    // The transformed box center inside the sphere settles it before any axis work.
    if (SqrMagnitude(offset) < radius * radius)
        return true;

    Vector3f axes[3];
    float lengths[3];
    for (int i = 0; i < 3; ++i)
    {
        axes[i] = GetColumn(matrix, i);
        lengths[i] = Magnitude(axes[i]);
        // A zero-length axis stays the zero vector instead of being divided by 0.
        if (lengths[i] > 0.0f)
            axes[i] /= lengths[i];
    }

    const float skew = std::max({std::fabs(Dot(axes[0], axes[1])), std::fabs(Dot(axes[1], axes[2])),
                                 std::fabs(Dot(axes[2], axes[0]))});
    // The largest cosine between two axes. Up to 1e-4 they count as perpendicular, and the gaps
    // along them combine by Pythagoras.
    if (skew <= 1e-4f)
    {
        float sum = 0.0f;
        for (int i = 0; i < 3; ++i)
        {
            // The gap beyond the box's half width on this axis. Extent 1 on a column of length 3
            // with an offset of 5 leaves 2; with a gap of 1.5 on a second axis the squared
            // distance is 4 + 2.25 = 6.25, so a radius of 3 hits.
            const float distance = std::max(std::fabs(Dot(offset, axes[i])) - std::fabs(box.m_Extent[i] * lengths[i]), 0.0f);
            sum += distance * distance;
        }
        return sum < radius * radius;
    }

    // Face normals of the skewed box: the inverse transpose of its axes.
    Matrix4x4f faces;
    faces.SetAxes(axes[0], axes[1], axes[2]);
    InvertAffineMatrix4x4(faces, faces);
    faces.Transpose();
    float largest = 0.0f;
    for (int i = 0; i < 3; ++i)
    {
        Vector3f normal = GetColumn(faces, i);
        const float length = Magnitude(normal);
        normal = length > 1e-5f ? normal / length : Vector3f::zero;
        // The other two columns lie in this face, so only column i adds to the half width. If
        // column 0 is (1, 0, 0) and its face normal (0.707, -0.707, 0), extent 1 projects to
        // 0.707.
        const float projectedExtent = box.m_Extent[i] * Dot(GetColumn(matrix, i), normal);
        const float distance = std::max(std::fabs(Dot(offset, normal)) - std::fabs(projectedExtent), 0.0f);
        largest = std::max(largest, distance);
    }
    // The largest gap never exceeds the true distance, so false means apart, while near an edge or
    // corner true can come without contact.
    return largest < radius;
}
} // namespace

bool IntersectSphereTransformedAABB(const AABB& box, const Matrix4x4f& matrix, uint32_t transformType,
                                    const Sphere& sphere)
{
    if ((transformType & kTransformTypeNonUniformScale) != 0)
        return IntersectSphereSkewedAABB(box, matrix, sphere);

    // A rotation with at most a uniform scale: bring the sphere into box space.
    const float inverseScale = transformType != 0 ? 1.0f / Magnitude(GetColumn(matrix, 0)) : 1.0f;
    const Vector3f offset = sphere.m_Center - matrix.GetPosition();
    Vector3f local;
    // One inverseScale normalizes the column, the other undoes the scale. At scale 2, offset (6,
    // 0, 0) against column (2, 0, 0) gives 0.25 * 12 = 3, and a radius of 1 becomes 0.5.
    for (int i = 0; i < 3; ++i)
        local[i] = inverseScale * inverseScale * Dot(offset, GetColumn(matrix, i));
    const float radius = sphere.m_Radius * inverseScale;
    return SqrDistancePointAABB(local, box) < radius * radius;
}

bool GetCircumsphere(const Vector3f& p0, const Vector3f& p1, const Vector3f& p2, const Vector3f& p3, Sphere& out)
{
    const Vector3f* points[4] = {&p0, &p1, &p2, &p3};
    double a[4][4], dx[4][4], dy[4][4], dz[4][4], c[4][4];
    for (int i = 0; i < 4; ++i)
    {
        const double x = points[i]->x, y = points[i]->y, z = points[i]->z;
        const double squared = x * x + y * y + z * z;
        const double rowA[4] = {x, y, z, 1.0};
        const double rowX[4] = {squared, y, z, 1.0};
        const double rowY[4] = {x, squared, z, 1.0};
        const double rowZ[4] = {x, y, squared, 1.0};
        const double rowC[4] = {squared, x, y, z};
        for (int j = 0; j < 4; ++j)
        {
            a[i][j] = rowA[j];
            dx[i][j] = rowX[j];
            dy[i][j] = rowY[j];
            dz[i][j] = rowZ[j];
            c[i][j] = rowC[j];
        }
    }

    const double denominator = Determinant4x4(a);
    // Set before the checks, so a failure leaves a zero sphere. A zero denominator means the four
    // points lie in one plane.
    out = Sphere(Vector3f::zero, 0.0f);
    if (denominator == 0.0 || !std::isfinite(denominator))
        return false;
    const double scale = 0.5 / denominator;
    const double centerX = Determinant4x4(dx) * scale;
    const double centerY = Determinant4x4(dy) * scale;
    const double centerZ = Determinant4x4(dz) * scale;
    // For (0, 0, 0), (2, 0, 0), (0, 2, 0) and (0, 0, 2) the center is (1, 1, 1) and the last term
    // 0, so the squared radius is 3. Rounding can push it slightly below 0, hence the clamp before
    // the root.
    const double squaredRadius = centerX * centerX + centerY * centerY + centerZ * centerZ - Determinant4x4(c) / denominator;
    if (!std::isfinite(squaredRadius))
        return false;
    out = Sphere(Vector3f(static_cast<float>(centerX), static_cast<float>(centerY), static_cast<float>(centerZ)),
                 static_cast<float>(std::sqrt(std::max(squaredRadius, 0.0))));
    return true;
}

namespace
{
// The sphere around the midpoint of first and second, when it holds both others.
bool MidpointSphere(const Vector3f& first, const Vector3f& second, const Vector3f& other0, const Vector3f& other1,
                    Sphere& out)
{
    const Vector3f center = (first + second) * 0.5f;
    const float squaredRadius = SqrMagnitude(first - center);
    if (SqrMagnitude(other0 - center) > squaredRadius || SqrMagnitude(other1 - center) > squaredRadius)
        return false;
    out = Sphere(center, std::sqrt(squaredRadius));
    return true;
}
} // namespace

Sphere GetFrustumBoundingSphere(const Vector3f corners[8])
{
    const Vector3f& a = corners[0];
    const Vector3f& b = corners[3];
    const Vector3f& c = corners[5];
    const Vector3f& d = corners[7];
    Sphere sphere;
    // The far diagonal goes first because a circumsphere can be far larger than needed. With near
    // half size 1, far half size 10 and depth 1, the far diagonal gives radius 14.1, the
    // circumsphere about 99.5.
    if (MidpointSphere(c, d, a, b, sphere) || MidpointSphere(a, b, c, d, sphere) || GetCircumsphere(a, b, c, d, sphere))
        return sphere;

    // Reached when no circumsphere exists, as for coplanar corners; the farthest of the four sets
    // the radius.
    const Vector3f centroid = (a + b + c + d) * 0.25f;
    const float squaredRadius = std::max({SqrMagnitude(a - centroid), SqrMagnitude(b - centroid),
                                          SqrMagnitude(c - centroid), SqrMagnitude(d - centroid)});
    return Sphere(centroid, std::sqrt(squaredRadius));
}
