/*
 * Tests whether a screen point lies in a rect transform, and rounds points and rects to whole
 * canvas pixels. The test carries the rect's corners to world space, then either casts a camera
 * ray at them or compares them in x and y. The rounding builds a SnapFrame once per call, moves
 * points into the top canvas's space, rounds them there and moves them back; when no frame can be
 * built, the input comes back unrounded.
 */
#include "Runtime/UI/RectTransformUtility.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Ray.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform/RectTransform.h"
#include "Runtime/UI/Canvas.h"

namespace UI
{
namespace
{
constexpr float kSmallW = 1e-7f;

Vector3f ProjectAndDivide(const Matrix4x4f& m, const Vector3f& p)
{
    // The matrix is stored by columns, so d[12] to d[14] hold the translation and d[3], d[7],
    // d[11] and d[15] give w.
    const float* d = m.GetPtr();
    const float x = d[0] * p.x + d[4] * p.y + d[8] * p.z + d[12];
    const float y = d[1] * p.x + d[5] * p.y + d[9] * p.z + d[13];
    const float z = d[2] * p.x + d[6] * p.y + d[10] * p.z + d[14];
    const float w = d[3] * p.x + d[7] * p.y + d[11] * p.z + d[15];
    // Avoids dividing by a w near zero; such a point becomes the origin.
    if (std::fabs(w) <= kSmallW)
        return Vector3f(0, 0, 0);
    return Vector3f(x / w, y / w, z / w);
}

// toRoot leads from the transform's local space to the top canvas's, and fromRoot back. Pixels are
// counted from origin, the corner of the top canvas's rect, with scale pixels to a unit. Valid
// only when MakeSnapFrame returned true.
struct SnapFrame
{
    Matrix4x4f toRoot;
    Matrix4x4f fromRoot;
    Vector2f origin;
    float scale;
};

// False when no snapping applies.
bool MakeSnapFrame(Transform* transform, Canvas* canvas, SnapFrame& frame)
{
    if (transform == nullptr || canvas == nullptr || canvas->GetRenderMode() == kRenderModeWorldSpace)
        return false;
    frame.scale = canvas->GetRootCanvas()->GetScaleFactor();
    // Snap divides by the scale, so zero has to be refused here.
    if (frame.scale == 0.0f || !canvas->GetPixelPerfect())
        return false;
    Canvas* top = canvas;
    // Climbs while the canvas is pixel perfect, and so ends at the root or at the first ancestor
    // that is not, that one included.
    while (top->GetPixelPerfect() && top->GetParentCanvas() != nullptr)
        top = top->GetParentCanvas();
    GameObject* gameObject = top->GetGameObjectPtr();
    Transform* topTransform = gameObject != nullptr ? static_cast<Transform*>(gameObject->QueryTransform()) : nullptr;
    // Must come before the cast below, as a plain Transform has no rect.
    if (topTransform == nullptr || !topTransform->IsDerivedFrom(RectTransform::s_ClassTypeRecord))
        return false;
    auto* topRect = static_cast<RectTransform*>(topTransform);
    frame.toRoot = topRect->GetWorldToLocalMatrix() * transform->GetObjectToWorldMatrix();
    if (!InvertMatrix4x4(frame.toRoot, frame.fromRoot))
        return false;
    const Rectf rect = topRect->GetRect();
    frame.origin = Vector2f(rect.x, rect.y);
    return true;
}

Vector3f Snap(const SnapFrame& frame, const Vector3f& point)
{
    Vector3f q = ProjectAndDivide(frame.toRoot, point);
    // Rounds to the nearest pixel, halves upwards. With scale 2, origin -50 and x 10.3: 2 * 60.3 +
    // 0.5 = 121.1, floored to 121, gives -50 + 60.5 = 10.5. z is left as it is.
    q.x = frame.origin.x + std::floor(frame.scale * (q.x - frame.origin.x) + 0.5f) / frame.scale;
    q.y = frame.origin.y + std::floor(frame.scale * (q.y - frame.origin.y) + 0.5f) / frame.scale;
    return ProjectAndDivide(frame.fromRoot, q);
}
}

float DistanceToSegment(const Vector3f& point, const Vector3f& a, const Vector3f& b)
{
    const Vector3f d = b - a;
    const float lengthSquared = SqrMagnitude(d);
    // A segment of no length would divide by zero below, so it counts as the point a.
    if (lengthSquared == 0.0f)
        return Magnitude(point - a);
    // The position of the nearest point along the line, 0 at a and 1 at b. For a (0, 0), b (10, 0)
    // and point (13, 4), t is 1.3, so the distance is taken to b: 5.
    const float t = Dot(d, point - a) / lengthSquared;
    if (t < 0.0f)
        return Magnitude(point - a);
    if (t > 1.0f)
        return Magnitude(point - b);
    return Magnitude(point - (a + d * t));
}

float DistanceToQuad(const Vector3f (&c)[4], const Vector2f& p)
{
    // Counts the edges crossed by a line from p towards +x; an odd number means inside. The
    // corners must go round the outline in order.
    bool inside = false;
    const int edges[4][2] = {{1, 0}, {2, 1}, {3, 2}, {0, 3}};
    for (const auto& edge : edges)
    {
        const Vector3f& a = c[edge[0]];
        const Vector3f& b = c[edge[1]];
        // Treats one end of the edge as included and the other as not, so a corner level with p is
        // not counted twice. Level edges are skipped too, which keeps b.y - a.y from being zero.
        if ((a.y > p.y) != (b.y > p.y))
        {
            const float x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
            if (p.x < x)
                inside = !inside;
        }
    }
    if (inside)
        return 0.0f;
    const Vector3f point(p.x, p.y, 0.0f);
    float best = INFINITY;
    for (int i = 0; i < 4; ++i)
    {
        const Vector3f a(c[i].x, c[i].y, 0.0f);
        const Vector3f b(c[(i + 1) % 4].x, c[(i + 1) % 4].y, 0.0f);
        best = std::min(best, DistanceToSegment(point, a, b));
    }
    return best;
}

namespace RectTransformUtility
{
bool RectangleContainsScreenPoint(RectTransform* rectTransform, const Vector2f& screenPoint, Camera* camera)
{
    if (rectTransform == nullptr)
        return false;
    const Rectf rect = rectTransform->GetRect();
    // Ordered round the outline, as both the triangle split and DistanceToQuad need.
    Vector3f corners[4] = {Vector3f(rect.x, rect.y, 0), Vector3f(rect.x, rect.y + rect.height, 0),
                           Vector3f(rect.x + rect.width, rect.y + rect.height, 0),
                           Vector3f(rect.x + rect.width, rect.y, 0)};
    for (Vector3f& corner : corners)
        corner = rectTransform->TransformPoint(corner);
    if (camera != nullptr)
    {
        const Ray ray = camera->ScreenPointToRay(screenPoint);
        // Two triangles cut along the diagonal from corner 0 to corner 2 cover the whole rect.
        return IntersectRayTriangle(ray, corners[0], corners[1], corners[2]) ||
               IntersectRayTriangle(ray, corners[0], corners[2], corners[3]);
    }
    // Without a camera, world x and y are taken as screen coordinates. Points exactly on an edge
    // can count as inside, since their distance is 0 as well.
    return DistanceToQuad(corners, screenPoint) == 0.0f;
}

Vector2f PixelAdjustPoint(const Vector2f& point, Transform* transform, Canvas* canvas)
{
    SnapFrame frame;
    if (!MakeSnapFrame(transform, canvas, frame))
        return point;
    const Vector3f snapped = Snap(frame, Vector3f(point.x, point.y, 0.0f));
    return Vector2f(snapped.x, snapped.y);
}

Rectf PixelAdjustRect(RectTransform* rectTransform, Canvas* canvas)
{
    if (rectTransform == nullptr)
        return Rectf(0, 0, 0, 0);
    const Rectf rect = rectTransform->GetRect();
    SnapFrame frame;
    if (!MakeSnapFrame(rectTransform, canvas, frame))
        return rect;
    // Each side is rounded at its midpoint, and the size is taken from the rounded sides. With
    // scale 1, no offset and no rotation, x 0.4 and width 10.3 give sides 0 and 11, so the width
    // becomes 11.
    const Vector3f left = Snap(frame, Vector3f(rect.x, rect.y + rect.height * 0.5f, 0));
    const Vector3f bottom = Snap(frame, Vector3f(rect.x + rect.width * 0.5f, rect.y, 0));
    const Vector3f right = Snap(frame, Vector3f(rect.x + rect.width, rect.y + rect.height * 0.5f, 0));
    const Vector3f top = Snap(frame, Vector3f(rect.x + rect.width * 0.5f, rect.y + rect.height, 0));
    return Rectf(left.x, bottom.y, right.x - left.x, top.y - bottom.y);
}
}
}
