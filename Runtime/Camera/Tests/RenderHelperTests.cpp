// The device matrix scopes, pixel and full-screen matrices, and the
// materials of the graphics settings' built-in shaders.

#include <cstring>

#include "Runtime/Camera/CameraConversions.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/RenderHelpers.h"
#include "Runtime/Camera/Tests/CameraTestFixture.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/Shaders/Materials/Material.h"
#include "Runtime/Shaders/Tests/ShaderTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace
{
using RenderHelperTest = CameraDeviceFixture;

// Index of the first clip plane in the vectors of the built-in parameters. The planes lie one
// after another, so plane i is at 88 + i.
constexpr int kClipPlanes = 88;

// Compares bytes, not values: 0.0 and -0.0 count as different, and a matrix that was computed
// again instead of put back fails on a change in its last bit.
bool SameBits(const Matrix4x4f& a, const Matrix4x4f& b)
{
    return std::memcmp(a.GetPtr(), b.GetPtr(), sizeof(Matrix4x4f)) == 0;
}

Matrix4x4f Perspective()
{
    Matrix4x4f projection;
    projection.SetPerspective(50.0f, 1.5f, 0.5f, 80.0f);
    return projection;
}

TEST_F(RenderHelperTest, AnUnchangedMatricesScopeRestoresTheMatricesBitForBitAndRecomputesThePlanes)
{
    Matrix4x4f world;
    world.SetTranslate(Vector3f(1, 2, 3));
    Matrix4x4f view;
    view.SetTranslate(Vector3f(0, 0, -7));
    device.SetProjectionMatrix(Perspective());
    device.SetViewMatrix(view);
    device.SetWorldMatrix(world);
    const Matrix4x4f savedProjection = device.GetProjectionMatrix();
    const Matrix4x4f savedDeviceProjection = device.GetDeviceProjectionMatrix();
    BuiltinParamValues& values = device.GetBuiltinParamValues();
    {
        DeviceMatricesScope scope(device);
        // Spoils the planes and clears the change mark while the scope is open. The right planes
        // and the 1 checked below can then come only from the end of the scope.
        for (int i = 0; i < kProjectionPlaneCount; ++i)
            values.vectors[kClipPlanes + i] = Vector4f(9, 9, 9, 9);
        values.changed = 0;
    }
    EXPECT_TRUE(SameBits(world, device.GetWorldMatrix()));
    EXPECT_TRUE(SameBits(view, device.GetViewMatrix()));
    EXPECT_TRUE(SameBits(savedProjection, device.GetProjectionMatrix()));
    EXPECT_TRUE(SameBits(savedDeviceProjection, device.GetDeviceProjectionMatrix()));
    Plane planes[kProjectionPlaneCount];
    // The world matrix takes no part in the planes. The comparison below is exact, so the product
    // has to be formed from the same two matrices in the same order.
    ExtractProjectionPlanes(device.GetDeviceProjectionMatrix() * view, planes);
    for (int i = 0; i < kProjectionPlaneCount; ++i)
        EXPECT_EQ(Vector4f(planes[i].m_Normal.x, planes[i].m_Normal.y, planes[i].m_Normal.z, planes[i].m_Distance),
                  values.vectors[kClipPlanes + i]);
    EXPECT_EQ(1, values.changed);

    {
        // Leaving this scope has to bring back the view at -7 and the perspective projection,
        // although both were replaced inside it.
        DeviceViewProjectionScope scope(device);
        LoadFullScreenOrthoMatrix(device, 0.0f, 10.0f);
        Matrix4x4f ortho;
        ortho.SetOrtho(0, 1, 0, 1, 0, 10);
        EXPECT_TRUE(SameBits(ortho, device.GetProjectionMatrix()));
        EXPECT_TRUE(SameBits(Matrix4x4f::identity, device.GetViewMatrix()));
    }
    EXPECT_TRUE(SameBits(view, device.GetViewMatrix()));
    EXPECT_TRUE(SameBits(savedProjection, device.GetProjectionMatrix()));
}

TEST_F(RenderHelperTest, PixelMatricesSpanTheRectangleAndTheScreen)
{
    Matrix4x4f view;
    view.SetTranslate(Vector3f(0, 0, -7));
    device.SetViewMatrix(view);
    LoadPixelMatrix(Rectf(10, 20, 100, 50), device, false);
    Matrix4x4f expected;
    // The rectangle is given as position and size, the projection as edges: 10 + 100 = 110 and 20
    // + 50 = 70.
    expected.SetOrtho(10, 110, 20, 70, -1, 100);
    EXPECT_TRUE(SameBits(expected, device.GetProjectionMatrix()));
    EXPECT_TRUE(SameBits(view, device.GetViewMatrix())) << "the view stays unless asked";

    SetScreenViewportAndPixelMatrix(0);
    EXPECT_EQ((RectInt{0, 0, 1000, 500}), device.viewport);
    expected.SetOrtho(0, 1000, 0, 500, -1, 100);
    EXPECT_TRUE(SameBits(expected, device.GetProjectionMatrix()));
    // Unlike the call with false above, this one also replaces the view set at the start of the
    // test.
    EXPECT_TRUE(SameBits(Matrix4x4f::identity, device.GetViewMatrix()));

    SetViewportFromRect(Rectf(0.4f, 0.6f, 10.2f, 20.2f));
    // The edges are rounded, not the size: 0.4 and 10.6 become 0 and 11, 0.6 and 20.8 become 1 and
    // 21. That gives a width of 11 from 10.2 and a height of 20 from 20.2.
    EXPECT_EQ((RectInt{0, 1, 11, 20}), device.viewport);
}

class BuiltinShaderMaterialTest : public RenderHelperTest
{
protected:
    // Runs before the destructor of the base fixture, so the objects go while what that fixture
    // set up still exists.
    ~BuiltinShaderMaterialTest() override
    {
        for (Object* object : m_Objects)
            DestroyAndFreeObject(object);
    }

    // Starts from one sub-shader without passes and adds the wanted number to it. The fixture
    // keeps the shader, so the reference holds until the end of the test.
    Shader& MakeShader(int passes)
    {
        Shader* shader = MakeShaderObject("Test");
        GloamtexShader* runtime = MakeRuntimeShader({{}});
        for (int i = 0; i < passes; ++i)
            runtime->m_SubShaders[0]->m_Passes.push_back(MakePass());
        shader->SetGloamtexShader(runtime);
        m_Objects.push_back(shader);
        return *shader;
    }

    std::vector<Object*> m_Objects;
};

TEST_F(BuiltinShaderMaterialTest, AShaderWithTooFewPassesIsRefusedAtEveryCallAndASwitchedSettingKeepsItsMaterial)
{
    Shader& onePass = MakeShader(1);
    BuiltinShaderSettings setting;
    setting.shader.instanceID = onePass.GetInstanceID();
    // The slot carries the material's instance id from call to call; 0 means that none has been
    // made yet.
    int32_t slot = 0;
    LogCapture log("passes");
    // A refusal leaves nothing behind that would silence the next one: two calls give two log
    // entries, and the slot stays 0.
    for (int call = 0; call < 2; ++call)
        EXPECT_EQ(nullptr, GetBuiltinShaderMaterial(setting, slot, 2));
    ASSERT_EQ(2u, log.GetEntries().size());
    EXPECT_EQ("This custom render path shader needs to have at least 2 passes.", log.GetEntries()[0].message);
    EXPECT_EQ(onePass.GetInstanceID(), log.GetEntries()[0].instanceID);
    EXPECT_EQ(0, slot);

    Shader& twoPasses = MakeShader(2);
    setting.shader.instanceID = twoPasses.GetInstanceID();
    Material* material = GetBuiltinShaderMaterial(setting, slot, 2);
    ASSERT_NE(nullptr, material);
    // The test has to destroy the material itself, so it joins the shaders in the fixture's list.
    m_Objects.push_back(material);
    EXPECT_EQ(slot, material->GetInstanceID());
    EXPECT_EQ(&twoPasses, material->GetShader());
    EXPECT_EQ(61u, material->GetHideFlags());
    EXPECT_EQ(material, GetBuiltinShaderMaterial(setting, slot, 2));

    // The material made for the previous shader is given the new one, so pointers to it and the id
    // in the slot stay valid.
    Shader& other = MakeShader(3);
    setting.shader.instanceID = other.GetInstanceID();
    EXPECT_EQ(material, GetBuiltinShaderMaterial(setting, slot, 2));
    EXPECT_EQ(&other, material->GetShader());

    // Without a shader nothing happens.
    setting.shader.instanceID = 0;
    // With shader id 0 the existing material comes back as it is, and the log still holds just the
    // two refusals from the start.
    EXPECT_EQ(material, GetBuiltinShaderMaterial(setting, slot, 2));
    EXPECT_EQ(2u, log.GetEntries().size());
}
}  // namespace
