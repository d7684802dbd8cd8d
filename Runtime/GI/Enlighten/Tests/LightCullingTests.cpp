// The camera's active lights: the main light choice, the realtime tests, the
// view test with its off-screen fade, the far-plane cut of spot lights, the
// stereo rectangles and the unsupported type.

#include "Runtime/GI/Enlighten/Tests/LightTestSupport.h"

#include <algorithm>

#include "Runtime/Camera/CameraConversions.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/GI/Enlighten/LightCulling.h"
#include "Runtime/GI/Enlighten/ShadowCasterCulling.h"
#include "Runtime/Graphics/Mesh/CullingServices.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// An orthographic camera at the origin looking down +z: x and y in -5..5, depth 0.3..100.
class LightCullingTest : public LightTest
{
protected:
    // Sets up one fixed camera, lets each test place lights around its view, and checks the
    // ActiveLights list that CullLights fills. The light inherited from the base fixture is
    // switched off here, so the list can hold only lights the test made. List entries are matched
    // to lights by the address of their light data, on which each entry holds a counted reference.
    // The last test reaches the same list through the installed culling service and a CullResults
    // object instead of calling CullLights itself.
    LightCullingTest()
    {
        m_Light->SetEnabled(false);
        Matrix4x4f projection, view;
        projection.SetOrtho(-5.0f, 5.0f, -5.0f, 5.0f, 0.3f, 100.0f);
        // The projection looks down -z, so z is mirrored to put points with positive z in front of
        // the camera.
        view.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
        m_Camera.worldToClip = projection * view;
        ExtractProjectionPlanes(m_Camera.worldToClip, m_Planes);
        // The camera refers to the fixture's plane array, which therefore has to live as long as
        // the camera is used.
        m_Camera.planes = m_Planes;
        m_Camera.planeCount = kProjectionPlaneCount;
        m_Camera.nearDistance = 0.3f;
        m_Camera.farDistance = 100.0f;
    }

    Light& MakeTypedLight(int type, const Vector3f& position, float range)
    {
        Light& light = MakeLight(position);
        light.SetType(type);
        light.SetRange(range);
        return light;
    }

    Plane m_Planes[kProjectionPlaneCount];
    LightCullingCamera m_Camera;
    ActiveLights m_Lights;
};

TEST_F(LightCullingTest, NoLightsLeaveTheListEmpty)
{
    CullLights(m_Camera, m_Lights);
    EXPECT_TRUE(m_Lights.lights.empty());
    EXPECT_FALSE(m_Lights.hasMainLight);
}

TEST_F(LightCullingTest, TheMainLightIsTheBrightestImportantDirectionalLightTheFirstOnATie)
{
    // Both lights keep the same default intensity, so this first cull is the tie.
    Light& first = MakeTypedLight(kLightDirectional, Vector3f::zero, 10.0f);
    Light& second = MakeTypedLight(kLightDirectional, Vector3f::zero, 10.0f);
    CullLights(m_Camera, m_Lights);
    ASSERT_EQ(m_Lights.directionalCount, 2);
    EXPECT_TRUE(m_Lights.hasMainLight);
    EXPECT_EQ(m_Lights.lights[0].lightData, &first.GetLightData());

    // The brightest is never the main light while it is not important.
    second.SetIntensity(3.0f);
    // The list from the last cull still holds a reference to this light's data, so the edit goes
    // through UnshareLightData and not straight into the shared record.
    second.UnshareLightData().m_RenderMode = kLightRenderModeNotImportant;
    CullLights(m_Camera, m_Lights);
    EXPECT_EQ(m_Lights.lights[0].lightData, &first.GetLightData());

    // A shadow caster of 0.1 beats 1.5 without shadows (0.1 x 16 > 1.5).
    second.UnshareLightData().m_RenderMode = kLightRenderModeAuto;
    second.SetIntensity(0.1f);
    second.UnshareLightData().m_Shadows.m_Type = 1;
    first.SetIntensity(1.5f);
    CullLights(m_Camera, m_Lights);
    EXPECT_EQ(m_Lights.lights[0].lightData, &second.GetLightData());
    EXPECT_TRUE(m_Lights.directionalShadows);
    // This lookup works without the list and has to agree with the list's first entry.
    EXPECT_EQ(FindMainDirectionalLight(), &second);
    const ActiveLight& main = m_Lights.lights[0];
    EXPECT_TRUE(main.visible);
    // A directional light has no extent to project, so its rectangle covers the full width of the
    // screen.
    EXPECT_EQ(main.screenRects[0].width, 1.0f);
    // Culling hands out no shadow slot, even to a main light that casts shadows.
    EXPECT_EQ(main.shadowSlot, -1);
}

TEST_F(LightCullingTest, LocalLightsInViewOffScreenOrBeyondAndThoseTheMasksLeaveOut)
{
    Light& inView = MakeTypedLight(kLightPoint, Vector3f(0.0f, 0.0f, 10.0f), 2.0f);
    // 1.5 radii right of the view: off-screen with fade 0.5.
    Light& nearby = MakeTypedLight(kLightPoint, Vector3f(8.0f, 0.0f, 10.0f), 2.0f);
    // The centre is 15 units past the view's edge at x = 5, or 7.5 times the range, so the light
    // is dropped and not even listed as off-screen.
    MakeTypedLight(kLightPoint, Vector3f(20.0f, 0.0f, 10.0f), 2.0f);
    Light& masked = MakeTypedLight(kLightPoint, Vector3f(0.0f, 1.0f, 10.0f), 2.0f);
    // This is the light's only mask bit and the one the camera's mask clears below, so the two
    // masks share nothing.
    masked.UnshareLightData().m_CullingMask.m_Bits = 1u << 4;
    Light& dim = MakeTypedLight(kLightPoint, Vector3f(0.0f, -1.0f, 10.0f), 2.0f);
    // The light is in view and passes the mask, so its low intensity alone keeps it out.
    dim.SetIntensity(0.0005f);
    m_Camera.cullingMask = ~(1u << 4);
    CullLights(m_Camera, m_Lights);
    ASSERT_EQ(m_Lights.lights.size(), 2u);
    EXPECT_EQ(m_Lights.pointCount, 1);
    EXPECT_EQ(m_Lights.offScreenPointCount, 1);
    const ActiveLight& visible = m_Lights.lights[0];
    EXPECT_EQ(visible.lightData, &inView.GetLightData());
    EXPECT_TRUE(visible.visible);
    EXPECT_FLOAT_EQ(visible.fade, 1.0f);
    // The box of range 2 about the centre covers 4 of the view's 10 units.
    EXPECT_NEAR(visible.screenRects[0].x, 0.3f, 1e-5f);
    EXPECT_NEAR(visible.screenRects[0].width, 0.4f, 1e-5f);
    EXPECT_EQ(visible.bounds.m_Center, Vector3f(0.0f, 0.0f, 10.0f));
    const ActiveLight& offScreen = m_Lights.lights[1];
    EXPECT_EQ(offScreen.lightData, &nearby.GetLightData());
    EXPECT_FALSE(offScreen.visible);
    EXPECT_TRUE(offScreen.offScreen);
    // The centre is 3 units past the edge at x = 5, which is 1.5 times the range of 2.
    EXPECT_NEAR(offScreen.fade, 0.5f, 1e-5f);
    EXPECT_EQ(offScreen.screenRects[0].width, 0.0f);
    // The records hold their own references, dropped with the list.
    EXPECT_EQ(inView.GetLightData().refCount.load(), 2);
    m_Lights.Clear();
    EXPECT_EQ(inView.GetLightData().refCount.load(), 1);
}

TEST_F(LightCullingTest, ASpotWhosePyramidLiesBeyondTheFarPlaneIsMadeInvisible)
{
    // The range of 2 reaches back to z = 99, in front of the far plane at 100, so the light passes
    // the view test. Only the later test of its pyramid hides it.
    MakeTypedLight(kLightSpot, Vector3f(0.0f, 0.0f, 101.0f), 2.0f);
    CullLights(m_Camera, m_Lights);
    // The light is still listed and counted; it is hidden through its flags and an empty
    // rectangle.
    ASSERT_EQ(m_Lights.spotCount, 1);
    const ActiveLight& spot = m_Lights.lights[0];
    EXPECT_FALSE(spot.visible);
    EXPECT_EQ(spot.screenRects[0].width, 0.0f);
    EXPECT_TRUE(spot.crossesFarPlane);
    EXPECT_FALSE(spot.castsShadows);
}

// A local light casts shadows when its nearest depth lies within the shadow distance, and with the camera's
// shadow fade sphere only when its own sphere reaches that one.
TEST_F(LightCullingTest, ALocalLightCastsShadowsOnlyWhereItReachesTheShadowFadeSphere)
{
    // This light's nearest depth is 10 - 2 = 8 and it shares its centre with the fade sphere, so
    // it casts shadows in all three cases. The next one is about 20.8 units from that centre, far
    // more than the two radii together (3 + 2), and its nearest depth is 30 - 2 = 28.
    MakeTypedLight(kLightPoint, Vector3f(0.0f, 0.0f, 10.0f), 2.0f);
    MakeTypedLight(kLightPoint, Vector3f(4.0f, 4.0f, 30.0f), 2.0f);
    ShadowCullData cull;
    cull.fadeEnabled = true;
    cull.fadeCenter = Vector3f(0.0f, 0.0f, 10.0f);
    cull.fadeRadius = 3.0f;
    // Set by hand beside the radius, so the two have to be changed together.
    cull.fadeRadiusSquared = 9.0f;
    struct Case
    {
        const char* name;
        float shadowDistance;
        // Null leaves out the fade sphere test, so the shadow distance alone decides.
        const ShadowCullData* shadows;
        bool fartherCasts;
    };
    const Case cases[] = {{"within the distance", 50.0f, nullptr, true},
                          {"within the distance, missing the fade sphere", 50.0f, &cull, false},
                          {"nearest depth 28 past the distance 20", 20.0f, nullptr, false}};
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        m_Camera.shadowDistance = test.shadowDistance;
        m_Camera.shadowCull = test.shadows;
        m_Lights.Clear();
        CullLights(m_Camera, m_Lights);
        ASSERT_EQ(m_Lights.pointCount, 2);
        EXPECT_TRUE(m_Lights.lights[0].castsShadows);
        EXPECT_EQ(m_Lights.lights[1].castsShadows, test.fartherCasts);
    }
}

TEST_F(LightCullingTest, AStereoCameraGetsARectangleAndAFlagBitPerEye)
{
    Light& light = MakeTypedLight(kLightPoint, Vector3f(0.0f, 0.0f, 10.0f), 1.0f);
    Matrix4x4f shift;
    shift.SetTranslate(Vector3f(0.5f, 0.0f, 0.0f));
    m_Camera.stereo = true;
    m_Camera.eyeWorldToClip[0] = m_Camera.worldToClip;
    // The shift is applied after the projection, so it moves the second eye's image by 0.5 in clip
    // space. Clip x runs over 2 units for a screen width of 1, which makes the rectangles differ
    // by 0.25.
    m_Camera.eyeWorldToClip[1] = shift * m_Camera.worldToClip;
    Rectf rects[2];
    uint32_t flags = 0;
    ComputeLightScreenRects(m_Camera, light.GetLightData(), rects, flags);
    // Bit 0 stands for the first eye and bit 1 for the second, so 3 means that both see the light.
    EXPECT_EQ(flags, 3u);
    EXPECT_NEAR(rects[1].x - rects[0].x, 0.25f, 1e-5f);
    CullLights(m_Camera, m_Lights);
    ASSERT_EQ(m_Lights.pointCount, 1);
    EXPECT_TRUE(m_Lights.lights[0].stereo);
    // A full cull has to store the same rectangle as the direct call above.
    EXPECT_NEAR(m_Lights.lights[0].screenRects[1].x, rects[1].x, 1e-6f);
}

TEST_F(LightCullingTest, ALightOfAnUnknownTypeIsReportedAndSkippedOnEveryPass)
{
    Light& odd = MakeTypedLight(kLightPoint, Vector3f(0.0f, 0.0f, 10.0f), 2.0f);
    // Written straight into the light data, without going through SetType.
    odd.UnshareLightData().m_Type = 5;
    LogCapture log("Unsupported light type");
    CullLights(m_Camera, m_Lights);
    CullLights(m_Camera, m_Lights);
    EXPECT_TRUE(m_Lights.lights.empty());
    // Two passes give two entries, so the report is not limited to the first time a light is met.
    ASSERT_EQ(log.GetEntries().size(), 2u);
    EXPECT_EQ(log.GetEntries()[0].instanceID, odd.GetInstanceID());
    // A supported type is put back before the fixture tears the light down.
    odd.UnshareLightData().m_Type = kLightPoint;
}
}

namespace
{
TEST_F(LightCullingTest, ACameraCullLeavesItsActiveLightsInItsResultsUntilTheyGo)
{
    Light& light = MakeTypedLight(kLightPoint, Vector3f(0.0f, 0.0f, 10.0f), 2.0f);
    Light& masked = MakeTypedLight(kLightPoint, Vector3f(0.0f, 0.0f, 12.0f), 2.0f);
    masked.UnshareLightData().m_CullingMask.m_Bits = 1u << 3;
    InstallLightCullingService();
    {
        // The inner scope destroys the results before the reference count is checked again and
        // before the service is removed.
        CullResults results;
        CullingParameters& parameters = results.GetParameters();
        // The planes are copied into the parameters' own array, unlike the fixture's camera, which
        // only refers to them.
        std::copy(m_Planes, m_Planes + kProjectionPlaneCount, parameters.cullingPlanes);
        parameters.cullingPlaneCount = kProjectionPlaneCount;
        // Only bit 0 is set, so the light whose mask holds just bit 3 is left out although it
        // stands in view.
        parameters.cullingMask = 1u;
        parameters.sceneCullingMask = ~uint64_t(0);
        parameters.position = Vector3f::zero;
        parameters.viewDirection = Vector3f(0.0f, 0.0f, 1.0f);
        parameters.nearClip = 0.3f;
        parameters.farClip = 100.0f;
        parameters.worldToClip = m_Camera.worldToClip;
        // The list is read straight after this call with no wait in between, so it has to be
        // complete when the call returns.
        ServiceRegistry::Get<LightCullingService>().ScheduleLightCulling(results, JobFence());
        ASSERT_NE(results.activeLights, nullptr);
        ASSERT_EQ(results.activeLights->lights.size(), 1u);
        EXPECT_EQ(results.activeLights->lights[0].lightData, &light.GetLightData());
        // One reference belongs to the light and one to the entry in the results; destroying the
        // results drops the second.
        EXPECT_EQ(light.GetLightData().refCount.load(), 2);
    }
    EXPECT_EQ(light.GetLightData().refCount.load(), 1);
    RemoveLightCullingService();
    EXPECT_FALSE(ServiceRegistry::IsInstalled<LightCullingService>());
}
}
