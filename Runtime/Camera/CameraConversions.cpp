/*
 * Converts points between world, camera, viewport and screen space, extracts frustum planes from
 * matrices, and supplies the mono and per-eye matrices used for rendering. World-screen
 * conversions meet in two free functions, CameraProject and CameraUnProject; the Camera methods
 * fetch the matrices and pixel rectangle, call one of them and decide how to report failure.
 * WorldToViewportPoint and ViewportToWorldPoint take a detour through screen space. In screen
 * points z is not a depth buffer value but a distance from the camera along its forward axis, so a
 * point can make the round trip.
 */
#include "Runtime/Camera/CameraConversions.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
// Smallest magnitude of clip w that may be divided by. The tests use the absolute value, so
// negative w still passes.
constexpr float kProjectionEpsilon = 1e-7f;
constexpr float kForwardEpsilon = 1e-6f;
// Points are unprojected at this normalized device depth.
constexpr float kUnprojectDepth = 0.95f;

// Treats v as a column vector and keeps the resulting w; the caller has to check it and do the
// perspective divide.
Vector4f Transform4(const Matrix4x4f& m, const Vector4f& v)
{
    Vector4f result;
    for (int row = 0; row < 4; ++row)
        result[row] = m.Get(row, 0) * v.x + m.Get(row, 1) * v.y + m.Get(row, 2) * v.z + m.Get(row, 3) * v.w;
    return result;
}

// Camera space looks down negative z: the forward axis is the negated z column.
Vector3f ForwardAxis(const Matrix4x4f& cameraToWorld)
{
    return -cameraToWorld.GetAxisZ();
}

Plane PlaneFromRow(const Vector4f& row)
{
    return Plane(row.x, row.y, row.z, row.w);
}

// Divides normal and distance by the same length, so the plane stays where it is and its distance
// becomes a true length. The normal must not be zero.
Plane Normalized(const Plane& plane)
{
    const float length = Magnitude(plane.m_Normal);
    return Plane(plane.m_Normal / length, plane.m_Distance / length);
}

// Tiny components count as zero; the largest one scales the normal before its length is taken.
Plane NormalizedRobust(const Plane& plane)
{
    // Scaling first keeps the squares in Magnitude from overflowing or underflowing. For normal
    // (0, 3, 4) and distance 10, largest is 4, the scaled normal (0, 0.75, 1) has length 1.25, and
    // the result is (0, 0.6, 0.8) with distance 10 / 4 / 1.25 = 2.
    Vector3f normal = plane.m_Normal;
    float largest = 0.0f;
    for (int i = 0; i < 3; ++i)
    {
        if (std::fabs(normal[i]) <= 1e-16f)
            normal[i] = 0.0f;
        largest = std::max(largest, std::fabs(normal[i]));
    }
    // The normal vanishes when the xyz parts of the two source rows cancel, as for the far plane
    // of an infinite projection. A fixed up normal avoids dividing by zero, and the distance is
    // passed on unscaled.
    if (largest == 0.0f)
        return Plane(0.0f, 1.0f, 0.0f, plane.m_Distance);
    normal = normal / largest;
    const float length = Magnitude(normal);
    return Plane(normal / length, plane.m_Distance / largest / length);
}

// A clip-space point is inside when x, y and z all lie between -w and w. Rewriting x >= -w as x +
// w >= 0 gives row 3 plus row 0 for the left plane, and the others follow the same pattern.
// Normals therefore point inward, and the planes are in the space the matrix maps from.
void ExtractUnnormalizedPlanes(const Matrix4x4f& m, Plane planes[kProjectionPlaneCount])
{
    Vector4f rows[4];
    for (int row = 0; row < 4; ++row)
        rows[row] = Vector4f(m.Get(row, 0), m.Get(row, 1), m.Get(row, 2), m.Get(row, 3));
    planes[kPlaneLeft] = PlaneFromRow(rows[3] + rows[0]);
    planes[kPlaneRight] = PlaneFromRow(rows[3] - rows[0]);
    planes[kPlaneBottom] = PlaneFromRow(rows[3] + rows[1]);
    planes[kPlaneTop] = PlaneFromRow(rows[3] - rows[1]);
    planes[kPlaneNear] = PlaneFromRow(rows[3] + rows[2]);
    planes[kPlaneFar] = PlaneFromRow(rows[3] - rows[2]);
}

Rectf ToRectf(const RectInt& rect)
{
    return Rectf(float(rect.x), float(rect.y), float(rect.width), float(rect.height));
}
}  // namespace

// Projection helpers ------------------------------------------------------------

bool CameraProject(const Vector3f& world, const Matrix4x4f& cameraToWorld, const Matrix4x4f& worldToClip,
                   const RectInt& rect, Vector3f& screen)
{
    const Vector4f clip = Transform4(worldToClip, Vector4f(world.x, world.y, world.z, 1.0f));
    // Points level with the camera in a perspective view have w near zero and no screen position.
    // Points behind it have negative w and still succeed, so callers must look at the sign of
    // screen.z to tell them apart.
    if (std::fabs(clip.w) <= kProjectionEpsilon)
    {
        screen = Vector3f::zero;
        return false;
    }
    const Rectf r = ToRectf(rect);
    // Maps -1..1 onto the rectangle: with x = 100 and width = 800, a normalized 0.5 becomes 100 +
    // 1.5 * 400 = 700.
    screen.x = r.x + (clip.x / clip.w + 1.0f) * r.width * 0.5f;
    screen.y = r.y + (clip.y / clip.w + 1.0f) * r.height * 0.5f;
    screen.z = Dot(world - cameraToWorld.GetPosition(), ForwardAxis(cameraToWorld));
    return true;
}

bool CameraUnProject(const Vector3f& screen, const Matrix4x4f& cameraToWorld, const Matrix4x4f& clipToWorld,
                     const RectInt& rect, Vector3f& world)
{
    // Cleared first so that each failing return leaves zero, which ScreenToWorldPoint passes on.
    // The output must not be the same object as screen, which is read afterwards.
    world = Vector3f::zero;
    const Rectf r = ToRectf(rect);
    const float nx = (screen.x - r.x) * 2.0f / r.width - 1.0f;
    const float ny = (screen.y - r.y) * 2.0f / r.height - 1.0f;
    const Vector4f q = Transform4(clipToWorld, Vector4f(nx, ny, kUnprojectDepth, 1.0f));
    // Written as a negated comparison so that NaN, for example from an empty rectangle, is
    // rejected too. The distance test below does the same.
    if (!(std::fabs(q.w) > kProjectionEpsilon))
        return false;
    const Vector3f point(q.x / q.w, q.y / q.w, q.z / q.w);
    const Vector3f position = cameraToWorld.GetPosition();
    const Vector3f forward = ForwardAxis(cameraToWorld);
    const Vector3f offset = point - position;
    const float distance = Dot(offset, forward);
    if (!(std::fabs(distance) >= kForwardEpsilon))
        return false;
    // A bottom row of 0, 0, 0, 1 means the inverse has no perspective part, so view rays are
    // parallel.
    const bool orthographic = clipToWorld.Get(3, 0) == 0.0f && clipToWorld.Get(3, 1) == 0.0f &&
                              clipToWorld.Get(3, 2) == 0.0f && clipToWorld.Get(3, 3) == 1.0f;
    // The point found so far is on the right view ray but at an arbitrary depth. With distance 5
    // and screen.z 20, the orthographic case slides it 15 units along forward, while the
    // perspective case stretches its offset from the camera by 4.
    world = orthographic ? point + forward * (screen.z - distance) : position + offset * (screen.z / distance);
    return true;
}

void ExtractProjectionPlanes(const Matrix4x4f& matrix, Plane planes[kProjectionPlaneCount])
{
    ExtractUnnormalizedPlanes(matrix, planes);
    for (int i = 0; i < kProjectionPlaneCount; ++i)
        planes[i] = Normalized(planes[i]);
}

void ExtractProjectionPlanesRobust(const Matrix4x4f& matrix, Plane planes[kProjectionPlaneCount])
{
    ExtractUnnormalizedPlanes(matrix, planes);
    // The far plane is left out here because its normal can degenerate. The loop relies on the
    // other planes having lower indices.
    for (int i = 0; i < kPlaneFar; ++i)
        planes[i] = Normalized(planes[i]);
    planes[kPlaneFar] = NormalizedRobust(planes[kPlaneFar]);
}

// Exact comparison without tolerance: even a tiny off-diagonal value counts. Scale, sign flips on
// the diagonal and translation do not.
bool HasRotationOrShear3x3(const Matrix4x4f& m)
{
    for (int row = 0; row < 3; ++row)
    {
        for (int column = 0; column < 3; ++column)
        {
            if (row != column && m.Get(row, column) != 0.0f)
                return true;
        }
    }
    return false;
}

// Camera conversions -------------------------------------------------------------

Matrix4x4f Camera::GetCameraToWorldMatrix()
{
    return m_CameraToWorld.Of(GetWorldToCameraMatrix());
}

Matrix4x4f Camera::GetClipToWorldMatrix()
{
    return m_ClipToWorld.Of(GetWorldToClipMatrix());
}

// success may be null. On failure the result is the zero vector and nothing is logged.
Vector3f Camera::WorldToScreenPoint(const Vector3f& world, bool* success)
{
    Vector3f screen;
    const bool projected = CameraProject(world, GetCameraToWorldMatrix(), GetWorldToClipMatrix(), GetPixelRect(), screen);
    if (success != nullptr)
        *success = projected;
    return screen;
}

Vector3f Camera::WorldToViewportPoint(const Vector3f& world)
{
    const Vector3f screen = WorldToScreenPoint(world);
    return ScreenToViewportPoint(screen);
}

Vector3f Camera::ScreenToViewportPoint(const Vector3f& screen) const
{
    const Rectf rect = GetCameraRect(true);
    return Vector3f((screen.x - rect.x) / rect.width, (screen.y - rect.y) / rect.height, screen.z);
}

// Inverse of ScreenToViewportPoint: with rect.x = 100 and width 800, viewport x 0.5 becomes screen
// x 500. z passes through as a distance.
Vector3f Camera::ViewportToWorldPoint(const Vector3f& viewport)
{
    const Rectf rect = GetCameraRect(true);
    const Vector3f screen(viewport.x * rect.width + rect.x, viewport.y * rect.height + rect.y, viewport.z);
    return ScreenToWorldPoint(screen);
}

// Failure is logged and yields the zero vector, which a caller cannot tell from a real hit at the
// origin.
Vector3f Camera::ScreenToWorldPoint(const Vector3f& screen)
{
    const RectInt rect = GetPixelRect();
    Vector3f world;
    if (!CameraUnProject(screen, GetCameraToWorldMatrix(), GetClipToWorldMatrix(), rect, world))
    {
        ErrorString(FormatString("Screen position out of view frustum (screen pos %f, %f, %f) (Camera rect %d %d %d %d)",
                                 screen.x, screen.y, screen.z, rect.x, rect.y, rect.width, rect.height));
    }
    return world;
}

// The ray starts at the near clip distance, not at the camera position. Orthographic rays share
// the camera's forward direction; perspective rays get theirs from a second point on the same view
// line, 1000 units deeper.
Ray Camera::ScreenPointToRay(const Vector2f& screen)
{
    const RectInt rect = GetPixelRect();
    const Matrix4x4f cameraToWorld = GetCameraToWorldMatrix();
    const Matrix4x4f clipToWorld = GetClipToWorldMatrix();
    Vector3f nearPoint;
    if (CameraUnProject(Vector3f(screen.x, screen.y, m_NearClip), cameraToWorld, clipToWorld, rect, nearPoint))
    {
        if (m_Orthographic)
            return Ray(nearPoint, Normalize(ForwardAxis(cameraToWorld)));
        Vector3f farPoint;
        if (CameraUnProject(Vector3f(screen.x, screen.y, m_NearClip + 1000.0f), cameraToWorld, clipToWorld, rect,
                            farPoint))
            return Ray(nearPoint, Normalize(farPoint - nearPoint));
    }
    // A camera without a rectangle (all four values zero or negative) fails quietly.
    if (rect.x > 0 || rect.y > 0 || rect.width > 0 || rect.height > 0)
    {
        ErrorString(FormatString("Screen position out of view frustum (screen pos %f, %f) (Camera rect %d %d %d %d)",
                                 screen.x, screen.y, rect.x, rect.y, rect.width, rect.height));
    }
    // Fallback ray from the camera position along world z, regardless of where the camera faces.
    return Ray(GetPosition(), Vector3f(0.0f, 0.0f, 1.0f));
}

// Recomputed on each call and returned by reference to a member, so a later call for the same eye
// overwrites what the caller holds. Only the lowest bit of eye is used, which keeps the index at 0
// or 1.
const Matrix4x4f& Camera::GetStereoWorldToClipMatrix(int eye)
{
    const int index = eye & 1;
    m_StereoWorldToClipMatrices[index] = m_StereoProjectionMatrices[index] * m_StereoViewMatrices[index];
    return m_StereoWorldToClipMatrices[index];
}

const Matrix4x4f& Camera::GetEyeProjectionMatrix(int eye) const
{
    // A stored projection replaces the stereo one only for an eye whose flag is set.
    const int index = eye & 1;
    return m_EyeFlags[index] ? m_StoredEyeProjections[index] : m_StereoProjectionMatrices[index];
}

const Matrix4x4f& Camera::GetRenderProjectionMatrix()
{
    return m_UseStoredEyeProjection ? m_CurrentStoredEyeProjection : GetProjectionMatrix();
}

void Camera::ComputeWorldToCameraMatrix(Matrix4x4f& destination) const
{
    // Without a game object or transform the view falls back to identity with its z row negated.
    // Scale is left out so that scaling the object does not distort the view. After the negation a
    // point 5 units ahead has z = -5.
    GameObject* gameObject = GetGameObjectPtr();
    Component* transform = gameObject != nullptr ? gameObject->QueryTransform() : nullptr;
    destination =
        transform != nullptr ? static_cast<Transform*>(transform)->GetWorldToLocalMatrixNoScale() : Matrix4x4f::identity;
    // Camera space looks down negative z.
    for (int column = 0; column < 4; ++column)
        destination.Get(2, column) = -destination.Get(2, column);
}

Vector3f Camera::ViewportToCameraPoint(const Vector3f& viewport)
{
    Matrix4x4f inverseProjection;
    InvertMatrix4x4(GetProjectionMatrix(), inverseProjection);
    const Vector4f ndc(2.0f * viewport.x - 1.0f, 2.0f * viewport.y - 1.0f,
                       2.0f * (viewport.z - m_NearClip) / m_FarClip - 1.0f, 1.0f);
    const Vector4f camera = Transform4(inverseProjection, ndc);
    // Only x and y come from the unprojection; z is handed back as given, and it alone survives
    // when w is too small.
    if (std::fabs(camera.w) > kProjectionEpsilon)
        return Vector3f(camera.x / camera.w, camera.y / camera.w, viewport.z);
    return Vector3f(0.0f, 0.0f, viewport.z);
}

void Camera::CalculateFrustumCorners(const Rectf& viewport, float distance, int eye, Vector3f corners[4])
{
    // An eye value of 2 selects the camera's mono projection; others go to the per-eye lookup.
    const Matrix4x4f& projection = eye == 2 ? GetProjectionMatrix() : GetEyeProjectionMatrix(eye);
    Matrix4x4f inverse;
    InvertMatrix4x4(projection, inverse);
    const float left = 2.0f * viewport.x - 1.0f;
    const float right = 2.0f * (viewport.x + viewport.width) - 1.0f;
    const float bottom = 2.0f * viewport.y - 1.0f;
    const float top = 2.0f * (viewport.y + viewport.height) - 1.0f;
    // Corner order is bottom left, top left, top right, bottom right.
    const float ndc[4][2] = {{left, bottom}, {left, top}, {right, top}, {right, bottom}};
    for (int i = 0; i < 4; ++i)
    {
        const Vector4f p = Transform4(inverse, Vector4f(ndc[i][0], ndc[i][1], kUnprojectDepth, 1.0f));
        Vector3f corner = std::fabs(p.w) > kProjectionEpsilon ? Vector3f(p.x / p.w, p.y / p.w, p.z / p.w) : Vector3f::zero;
        corner.z = -corner.z;
        // z was flipped to be positive ahead, and the corner is now scaled to the requested depth:
        // (2, 1, 4) at distance 10 becomes (5, 2.5, 10). A zero z is left alone to avoid the
        // division.
        corners[i] = corner.z != 0.0f ? corner * (distance / corner.z) : corner;
    }
}

// Measures the bottom edge of the view at the far clip distance. If both conversions fail, both
// points are zero and so is the width.
float Camera::GetFarPlaneWorldWidth()
{
    const Rectf rect = GetCameraRect(true);
    const Vector3f left = ScreenToWorldPoint(Vector3f(rect.x, rect.y, m_FarClip));
    const Vector3f right = ScreenToWorldPoint(Vector3f(rect.x + rect.width, rect.y, m_FarClip));
    return Magnitude(right - left);
}

void Camera::CalculateProjectionMatrix(Matrix4x4f& destination, float nearClip, float farClip, float fieldOfView,
                                       float aspect) const
{
    if (m_Orthographic)
    {
        // m_OrthographicSize is half the view height: size 5 with aspect 2 spans -10..10 by -5..5.
        // The field of view is ignored in this branch.
        const float halfWidth = m_OrthographicSize * aspect;
        destination.SetOrtho(-halfWidth, halfWidth, -m_OrthographicSize, m_OrthographicSize, nearClip, farClip);
    }
    else
    {
        destination.SetPerspective(fieldOfView, aspect, nearClip, farClip);
    }
}

void Camera::GetProjectionMatrixWithNear(Matrix4x4f& destination, float nearClip)
{
    destination = GetNonObliqueProjectionMatrix();
    destination.AdjustDepthRange(nearClip, m_FarClip);
}

void Camera::GetEyeProjectionMatrixWithNear(int eye, Matrix4x4f& destination, float nearClip)
{
    // Starts from the same stored-or-stereo choice as GetEyeProjectionMatrix and changes the copy,
    // leaving the camera's own matrices untouched.
    destination = GetEyeProjectionMatrix(eye);
    destination.AdjustDepthRange(nearClip, m_FarClip);
}

void Camera::SetCurrentViewProjection(const Matrix4x4f& matrix)
{
    m_CurrentViewProjection = matrix;
}

void Camera::SetCurrentEyeViewProjection(int eye, const Matrix4x4f& matrix)
{
    m_CurrentEyeViewProjection[eye & 1] = matrix;
}
