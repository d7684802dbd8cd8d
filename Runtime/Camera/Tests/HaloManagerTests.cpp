// Halos: handles that never repeat, removal keeping order, culling into
// batches of 64, the fade between one and two sizes, the strip's layout and
// the dispatch hooks.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/HaloManager.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Camera/Tests/CameraTestFixture.h"
#include "Runtime/Camera/Tests/GeometryJobTestDevice.h"
#include "Runtime/GfxDevice/GfxGeometryJobs.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/GfxDevice/PassApplyContext.h"
#include "Runtime/Shaders/Tests/ShaderTestSupport.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Shaders/Tests/ScopedColorSpace.h"

namespace
{
// Mirrors the vertex that WriteHaloVertices and the halo jobs write: 12 bytes of position, 4 of
// colour and 8 of texture coordinates. Raw bytes are read through this type, so its order and size
// must follow the written layout.
struct StripVertex
{
    Vector3f position;
    ColorRGBA32 color;
    float uv[2];
};
static_assert(sizeof(StripVertex) == 24);

// Lists the handles in stored order, so one comparison checks both which halos remain and their
// order.
std::vector<int32_t> Handles(const HaloManager& manager)
{
    std::vector<int32_t> handles;
    for (const HaloEntry& entry : manager.GetHalos())
        handles.push_back(entry.handle);
    return handles;
}

TEST(HaloManager, RemovingTheMiddleKeepsOrderAndHandlesAreNeverReused)
{
    HaloManager manager;
    EXPECT_EQ(1, manager.AddHalo(1));
    EXPECT_EQ(2, manager.AddHalo(1));
    EXPECT_EQ(3, manager.AddHalo(0));
    manager.RemoveHalo(2);
    EXPECT_EQ((std::vector<int32_t>{1, 3}), Handles(manager));
    EXPECT_EQ(4, manager.AddHalo(1)) << "the last entry's handle + 1";
    // A removed last halo's handle is not given again, so a stale handle removes nothing.
    manager.RemoveHalo(4);
    // The last entry is now handle 3, so counting on from it alone would give 4 again. The result
    // must be 5.
    EXPECT_EQ(5, manager.AddHalo(1));
    // Handle 4 is stale and 99 was never given out; removing either must leave the list unchanged.
    manager.RemoveHalo(4);
    manager.RemoveHalo(99);
    EXPECT_EQ((std::vector<int32_t>{1, 3, 5}), Handles(manager));
    const HaloEntry& added = manager.GetHalos().back();
    EXPECT_EQ(1.0f, added.size);
    EXPECT_EQ(1, added.layerMask);
    EXPECT_EQ(255, added.color.a);
}

TEST(HaloManager, CullsBehindNearAndMaskedHalosAndBatchesBy64)
{
    HaloManager manager;
    // The view looks along -z, so z = -5 is in front of the camera. 65 is one more than a batch
    // holds.
    for (int i = 0; i < 65; ++i)
        manager.GetHalo(manager.AddHalo(1))->position = Vector3f(0.0f, 0.0f, -5.0f);
    HaloEntry& behind = *manager.GetHalo(manager.AddHalo(1));
    behind.position = Vector3f(0.0f, 0.0f, 5.0f);
    HaloEntry& tooNear = *manager.GetHalo(manager.AddHalo(1));
    tooNear.position = Vector3f(0.0f, 0.0f, -0.5f);
    HaloEntry& masked = *manager.GetHalo(manager.AddHalo(1));
    masked.position = Vector3f(0.0f, 0.0f, -5.0f);
    // This halo is only on layer bit 4, the one bit that the mask passed to BuildBatches clears,
    // so their AND is zero.
    masked.layerMask = 1 << 4;
    // BuildBatches writes into the caller's array, which must be large enough. The 68 halos need
    // at most two batches even if none is culled.
    std::vector<HaloBatch> batches(3);
    const int count =
        manager.BuildBatches(~(1u << 4), Vector3f::zero, false, Matrix4x4f::identity, batches.data());
    ASSERT_EQ(2, count);
    EXPECT_EQ(64, batches[0].count);
    // 65 = 64 + 1: none of the three extra halos got through.
    EXPECT_EQ(1, batches[1].count);
    EXPECT_EQ(-5.0f, batches[1].halos[0].viewPosition.z);
}

TEST(HaloGeometry, FadesBetweenOneAndTwoSizesAndBuildsTheStrip)
{
    ScopedColorSpace gamma(kGammaColorSpace);
    HaloEntry halo;
    halo.size = 2.0f;
    halo.color = ColorRGBA32(200, 100, 255, 255);
    // The fade goes by depth, not by full distance: 3 / 2 = 1.5 sizes, whatever x and y are.
    halo.viewPosition = Vector3f(1.0f, 2.0f, -3.0f);
    // 21 vertices per halo: two centres, nine rim points (eight, with the first repeated to close
    // the ring) each followed by a centre, and one more centre. Rim points thus sit at the even
    // indices 2 to 18.
    StripVertex strip[21];
    WriteHaloVertices(halo, Vector3f::zero, false, false, strip);
    // 1.5 sizes away: 129/256 of each channel.
    EXPECT_EQ(200 * 129 / 256, strip[0].color.r);
    EXPECT_EQ(100 * 129 / 256, strip[0].color.g);
    EXPECT_EQ(255 * 129 / 256, strip[0].color.a);
    // Centre, centre, then each rim point followed by the centre, and a closing centre.
    const Vector3f centre(1.0f, 2.0f, -3.0f + 0.333f * 2.0f);
    // The doubled centres at both ends give triangles without area, so the strips of several halos
    // can follow one another in one buffer. In view space the centre is pulled towards the camera,
    // here from z = -3 to -2.334.
    for (int i : {0, 1, 3, 5, 19, 20})
        EXPECT_EQ(centre, strip[i].position) << i;
    // The rim is a square reaching one size to each side, so left is x = 1 - 2 = -1 and the
    // corners lie at both offsets at once.
    EXPECT_EQ(Vector3f(-1.0f, 2.0f, -3.0f), strip[2].position) << "left";
    EXPECT_EQ(Vector3f(-1.0f, 0.0f, -3.0f), strip[4].position) << "bottom-left";
    EXPECT_EQ(Vector3f(3.0f, 4.0f, -3.0f), strip[12].position) << "top-right";
    EXPECT_EQ(Vector3f(-1.0f, 2.0f, -3.0f), strip[18].position) << "left again";
    EXPECT_EQ(0.5f, strip[0].uv[0]);
    EXPECT_EQ(1.0f, strip[12].uv[0]);
    EXPECT_EQ(1.0f, strip[12].uv[1]);

    // Two sizes or more away: the colour as it is; linear converts the colour, not alpha.
    halo.viewPosition.z = -4.0f;
    // Depth 4 over size 2 is exactly two sizes, where the fade ends. Converted to linear, 200
    // becomes about 147 and 100 about 33; the tolerance of 1 covers rounding.
    WriteHaloVertices(halo, Vector3f::zero, false, true, strip);
    EXPECT_NEAR(147, strip[0].color.r, 1);
    EXPECT_NEAR(33, strip[0].color.g, 1);
    EXPECT_EQ(255, strip[0].color.b);
    EXPECT_EQ(255, strip[0].color.a);
}

TEST(HaloGeometry, StereoFacesTheCameraInWorldSpace)
{
    HaloEntry halo;
    halo.size = 1.0f;
    halo.position = Vector3f(0.0f, 0.0f, -10.0f);
    halo.viewPosition = Vector3f(0.0f, 0.0f, -10.0f);
    StripVertex strip[21];
    WriteHaloVertices(halo, Vector3f::zero, true, false, strip);
    // d points to the camera (+z): the centre is set back 0.333 sizes along it, the rim lies in the halo's plane.
    EXPECT_NEAR(-10.0f - 0.333f, strip[0].position.z, 1e-5f);
    EXPECT_NEAR(-10.0f, strip[2].position.z, 1e-5f);
    EXPECT_NEAR(1.0f, Magnitude(strip[2].position - halo.position), 1e-5f);
    // The camera on the halo: the axes.
    WriteHaloVertices(halo, halo.position, true, false, strip);
    // With the camera on the halo the direction between them is zero and cannot be normalised. The
    // fixed axes give the same strip as a camera on the +z side.
    EXPECT_NEAR(-10.0f - 0.333f, strip[0].position.z, 1e-5f);
    EXPECT_EQ(Vector3f(-1.0f, 0.0f, -10.0f), strip[2].position);
}

TEST(HaloManager, InstallFillsTheDispatchHooks)
{
    InstallHaloCalls();
    RenderLoopCalls& calls = GetRenderLoopCalls();
    // Asserted rather than expected, because the hooks are called through these pointers right
    // below.
    ASSERT_NE(nullptr, calls.hasHalos);
    ASSERT_NE(nullptr, calls.drawHalos);
    EXPECT_FALSE(calls.hasHalos());
    GetHaloManager()->AddHalo(1);
    EXPECT_TRUE(calls.hasHalos());
    UninstallHaloCalls();
    // Uninstalling drops the manager along with its halos and clears the hook, so neither may be
    // used afterwards without a new install.
    EXPECT_EQ(nullptr, GetHaloManager());
    EXPECT_EQ(nullptr, calls.hasHalos);
}

// Runs the halo drawing on a device that executes the geometry jobs at once, so their output can
// be read as soon as the draw call returns.
class HaloRenderTest : public CameraDeviceFixture
{
protected:
    HaloRenderTest()
    {
        m_Device = std::make_unique<GeometryJobTestDevice>();
        m_Shader = MakeShaderObject("Test/Halo");
        m_Shader->SetGloamtexShader(MakeRuntimeShader({{MakePass()}}));
        // The accessor returns a const reference, hence the cast. The halo shader is found through
        // this settings slot by instance ID, so the shader object must exist first.
        const_cast<BuiltinShaderSettings&>(Graphics().GetBuiltinShaderSetting(kBuiltinShaderLightHalo)).shader.instanceID =
            m_Shader->GetInstanceID();
        InstallHaloCalls();
        StaticVertexFormat::ResolveAll();
    }
    ~HaloRenderTest() override
    {
        // Undoes the constructor while m_Device still exists: vertex formats and hooks go first,
        // then the shader, then the device.
        StaticVertexFormat::ClearAll();
        UninstallHaloCalls();
        DestroyAndFreeObject(m_Shader);
        m_Device.reset();
        // The base fixture is torn down after this destructor, so its own device has to be current
        // again by then.
        SetGfxDevice(&device);
        SetRealGfxDevice(&device);
    }

    Shader* m_Shader = nullptr;
    std::unique_ptr<GeometryJobTestDevice> m_Device;
};

TEST_F(HaloRenderTest, SixtyFiveVisibleHalosRunAsTwoJobsThroughTheDispatchHook)
{
    Camera& camera = MakeCamera(0.0f);
    HaloManager& manager = *GetHaloManager();
    // The first 65 halos are in front of the camera; the last, at z = 5, is behind it and must not
    // add to a job.
    for (int i = 0; i < 66; ++i)
        manager.GetHalo(manager.AddHalo(1))->position = Vector3f(0.0f, 0.0f, i < 65 ? -5.0f : 5.0f);
    Matrix4x4f view = Matrix4x4f::identity;
    view.m_Data[14] = 0.0f;
    m_Device->SetViewMatrix(view);
    // Forgets the matrix set just above, so only those set by drawHalos are counted.
    m_Device->viewsSet.clear();
    GetRenderLoopCalls().drawHalos(camera, Matrix4x4f::identity);
    // 65 halos split into 64 and 1, at 21 vertices each: jobs of 1344 and 21 vertices.
    EXPECT_EQ((std::vector<uint32_t>{64 * 21, 21}), m_Device->jobVertexCounts);
    // The view is identity while drawing, and restored after.
    ASSERT_EQ(2u, m_Device->viewsSet.size());
    EXPECT_EQ(Vector3f(0.0f, 0.0f, -5.0f + 0.333f), m_Device->Vertices<StripVertex>()[0].position);
}
}
