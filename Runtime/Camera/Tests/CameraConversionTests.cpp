// Conversions between world, viewport and screen, rays, frustum corners and
// the planes of projection matrices, on the fixture's 1000 x 500 screen.

#include <cmath>

#include "Runtime/Camera/CameraConversions.h"
#include "Runtime/Camera/Tests/CameraTestFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
using CameraConversionTest = CameraFixture;

void MoveTo(Camera& camera, const Vector3f& position)
{
    static_cast<Transform*>(camera.GetGameObjectPtr()->QueryTransform())->SetPosition(position);
}

void ExpectNear(const Vector3f& expected, const Vector3f& actual, float tolerance = 1e-3f)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

TEST_F(CameraConversionTest, TheScreenCentreAtTenIsTenAheadOfACameraAtTheOriginAndBack)
{
    Camera& camera = MakeCamera(0.0f);
    LogCapture log;
    // On a 1000 x 500 screen (500, 250) is the centre, and z is the distance ahead, so an
    // unrotated camera at the origin gives (0, 0, 10).
    ExpectNear(Vector3f(0, 0, 10), camera.ScreenToWorldPoint(Vector3f(500, 250, 10)));
    bool projected = false;
    ExpectNear(Vector3f(500, 250, 10), camera.WorldToScreenPoint(Vector3f(0, 0, 10), &projected));
    EXPECT_TRUE(projected);
    ExpectNear(Vector3f(0.5f, 0.5f, 10), camera.WorldToViewportPoint(Vector3f(0, 0, 10)));
    ExpectNear(Vector3f(0, 0, 10), camera.ViewportToWorldPoint(Vector3f(0.5f, 0.5f, 10)));
    ExpectNear(Vector3f(1, 1, 3), camera.ScreenToViewportPoint(Vector3f(1000, 500, 3)));

    // A point in the camera's plane does not project; that is no error.
    ExpectNear(Vector3f::zero, camera.WorldToScreenPoint(Vector3f(5, 0, 0), &projected));
    // The flag was true from the earlier call, so this also shows that a failed projection writes
    // it.
    EXPECT_FALSE(projected);
    EXPECT_TRUE(log.GetEntries().empty());

    const Ray ray = camera.ScreenPointToRay(Vector2f(500, 250));
    // A perspective ray starts on the near plane, not at the camera's position.
    ExpectNear(Vector3f(0, 0, camera.GetNear()), ray.m_Origin);
    ExpectNear(Vector3f(0, 0, 1), ray.m_Direction);
}

TEST_F(CameraConversionTest, OrthographicRaysRunAlongTheForwardAxisFromDifferentOrigins)
{
    Camera& camera = MakeCamera(0.0f);
    MoveTo(camera, Vector3f(1, 2, 3));
    camera.SetOrthographic(true);
    const Ray a = camera.ScreenPointToRay(Vector2f(0, 0));
    const Ray b = camera.ScreenPointToRay(Vector2f(900, 400));
    ExpectNear(Vector3f(0, 0, 1), a.m_Direction);
    ExpectNear(Vector3f(0, 0, 1), b.m_Direction);
    // Parallel rays from two screen points differ in origin; equal origins would mean the screen
    // position was ignored.
    EXPECT_GT(Magnitude(a.m_Origin - b.m_Origin), 1.0f);
    // The screen point keeps its forward distance in orthographic unprojection too.
    EXPECT_NEAR(3.0f + 7.0f, camera.ScreenToWorldPoint(Vector3f(100, 100, 7)).z, 1e-3f);
}

TEST_F(CameraConversionTest, ACameraWithoutARectangleGivesItsPositionQuietlyButLogsFailedUnprojection)
{
    Camera& camera = MakeCamera(0.0f);
    MoveTo(camera, Vector3f(1, 2, 3));
    // An empty rectangle leaves no screen area to map, so the ray falls back to the camera's
    // position and forward axis.
    camera.SetNormalizedViewportRect(Rectf(0, 0, 0, 0));
    LogCapture log;
    const Ray ray = camera.ScreenPointToRay(Vector2f(10, 20));
    ExpectNear(Vector3f(1, 2, 3), ray.m_Origin);
    ExpectNear(Vector3f(0, 0, 1), ray.m_Direction);
    EXPECT_TRUE(log.GetEntries().empty());

    ExpectNear(Vector3f::zero, camera.ScreenToWorldPoint(Vector3f(1, 2, 3)));
    // ASSERT ends the test here on a wrong count, so entry 0 is not read from an empty list. The
    // ray above logged nothing, so this one message comes from the unprojection.
    ASSERT_EQ(1u, log.GetEntries().size());
    EXPECT_EQ("Screen position out of view frustum (screen pos 1.000000, 2.000000, 3.000000) (Camera rect 0 0 0 0)",
              log.GetEntries()[0].message);
}

TEST_F(CameraConversionTest, FrustumCornersLieAtTheDistanceInCornerOrder)
{
    Camera& camera = MakeCamera(0.0f);
    Vector3f corners[4];
    camera.CalculateFrustumCorners(Rectf(0, 0, 1, 1), 5.0f, 2, corners);
    for (const Vector3f& corner : corners)
        EXPECT_NEAR(5.0f, corner.z, 1e-4f);
    // Corners 0, 1 and 2 are bottom left, top left and top right; corner 3 is checked for its
    // distance alone.
    EXPECT_LT(corners[0].x, 0.0f);
    EXPECT_LT(corners[0].y, 0.0f);
    EXPECT_LT(corners[1].x, 0.0f);
    EXPECT_GT(corners[1].y, 0.0f);
    EXPECT_GT(corners[2].x, 0.0f);
    EXPECT_GT(corners[2].y, 0.0f);
    // 60 degrees vertically, aspect 2: half height 5 tan 30 degrees.
    EXPECT_NEAR(5.0f * std::tan(30.0f * 3.14159265f / 180.0f), corners[2].y, 1e-3f);
    // The half height is 5 x 0.577 = 2.887, and aspect 2 from the 1000 x 500 screen doubles it to
    // 5.774.
    EXPECT_NEAR(2.0f * corners[2].y, corners[2].x, 1e-3f);
}

TEST_F(CameraConversionTest, ANearOverrideChangesOnlyTheDepthTermsOfTheProjection)
{
    Camera& camera = MakeCamera(0.0f);
    for (bool orthographic : {false, true})
    {
        SCOPED_TRACE(orthographic ? "orthographic" : "perspective");
        camera.SetOrthographic(orthographic);
        const Matrix4x4f original = camera.GetNonObliqueProjectionMatrix();
        Matrix4x4f moved;
        camera.GetProjectionMatrixWithNear(moved, 2.0f);
        // Only row 2, columns 2 and 3, may depend on the near distance; the other 14 elements must
        // match exactly, without a tolerance.
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                if (row != 2 || column < 2)
                {
                    EXPECT_EQ(original.Get(row, column), moved.Get(row, column)) << row << "," << column;
                }
        const float n = 2.0f;
        const float f = camera.GetFar();
        // With a far distance of 1000 the perspective terms would be -1002 / 998 = -1.004 and
        // -4000 / 998 = -4.008.
        EXPECT_FLOAT_EQ(orthographic ? -2.0f / (f - n) : -(n + f) / (f - n), moved.Get(2, 2));
        EXPECT_FLOAT_EQ(orthographic ? -(n + f) / (f - n) : -2.0f * f * n / (f - n), moved.Get(2, 3));
    }
}

TEST_F(CameraConversionTest, ProjectionPlanesFaceInwardAndAVanishingFarNormalBecomesUp)
{
    Camera& camera = MakeCamera(0.0f);
    Plane planes[kProjectionPlaneCount];
    ExtractProjectionPlanes(camera.GetWorldToClipMatrix(), planes);
    // Each outside point breaks one plane alone: at depth 10 the half width is about 11.5 and the
    // half height 5.8, so x = -100 fails the left plane but stays inside the other five.
    const struct
    {
        Vector3f point;
        int outsidePlane;  // -1: inside all
    } cases[] = {
        {Vector3f(0, 0, 10), -1},
        {Vector3f(0, 0, 0.1f), kPlaneNear},
        {Vector3f(0, 0, 2000), kPlaneFar},
        {Vector3f(-100, 0, 10), kPlaneLeft},
        {Vector3f(100, 0, 10), kPlaneRight},
        {Vector3f(0, -100, 10), kPlaneBottom},
        {Vector3f(0, 100, 10), kPlaneTop},
    };
    for (const auto& c : cases)
    {
        for (int i = 0; i < kProjectionPlaneCount; ++i)
        {
            EXPECT_NEAR(1.0f, Magnitude(planes[i].m_Normal), 1e-5f);
            // A negative distance means outside, so the planes must face inward; with -1 no index
            // matches and each distance must be zero or more.
            EXPECT_EQ(i == c.outsidePlane, planes[i].GetDistanceToPoint(c.point) < 0.0f)
                << "plane " << i << " point " << c.point.x << " " << c.point.y << " " << c.point.z;
        }
    }
    ExpectNear(Vector3f(0, 0, 1), planes[kPlaneNear].m_Normal);
    // With normal (0, 0, 1) the plane equation n.p + d is 0 at z = near, so d is minus the near
    // distance.
    EXPECT_NEAR(-camera.GetNear(), planes[kPlaneNear].m_Distance, 1e-3f);

    // Rows 2 and 3 equal: the far plane's normal vanishes.
    Matrix4x4f flat = Matrix4x4f::identity;
    flat.Get(2, 2) = 0.0f;
    flat.Get(2, 3) = 1.0f;
    ExtractProjectionPlanesRobust(flat, planes);
    ExpectNear(Vector3f(0, 1, 0), planes[kPlaneFar].m_Normal);
    // The left plane comes from rows 3 and 0, which the change left alone, so its normal is not
    // replaced.
    ExpectNear(Vector3f(1, 0, 0), planes[kPlaneLeft].m_Normal);
}

TEST_F(CameraConversionTest, RotationOrShearShowsOffTheDiagonal)
{
    Matrix4x4f m = Matrix4x4f::identity;
    m.Get(0, 3) = 5.0f;
    m.Get(3, 2) = -1.0f;
    EXPECT_FALSE(HasRotationOrShear3x3(m)) << "translation and the bottom row do not count";
    // One non-zero element off the diagonal of the upper 3x3 is enough.
    m.Get(1, 0) = 0.25f;
    EXPECT_TRUE(HasRotationOrShear3x3(m));
}
}  // namespace
