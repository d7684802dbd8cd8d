// The GUI layer over elements with fixed screen rectangles: pending changes,
// draw order and culling, hit tests (frontmost, ties, the ignore-raycast
// layer), the camera hook, and GUI texture drawing: snapping, the nine-slice
// grid, the material properties and the two logged refusals.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Camera/GUIElement.h"
#include "Runtime/Camera/GUIElementDrawing.h"
#include "Runtime/Camera/GUILayer.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Camera/Tests/CameraTestFixture.h"
#include "Runtime/Misc/Tests/ManagerTestSupport.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/ManagerSlots.h"
#include "Runtime/Shaders/Materials/Material.h"
#include "Runtime/GfxDevice/PassApplyContext.h"
#include "Runtime/Shaders/Materials/ScriptMapper.h"
#include "Runtime/Shaders/Materials/SharedMaterialData.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Shaders/Tests/ShaderTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Holds the labels in the order the layer called RenderGUIElement, so comparing it with a list
// checks both which elements were drawn and their order. It is shared by every element and
// outlives a test, hence the clear in the fixture's constructor and before a second render.
std::vector<std::string> s_Drawn;

// An element whose screen rectangle is whatever the test stored, regardless of the viewport passed
// in. Expected hits can therefore be worked out by hand, and drawing leaves a label instead of
// geometry.
class TestGUIElement : public GUIElement
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }
    TestGUIElement(MemLabelId label, ObjectCreationMode mode) : GUIElement(label, mode) {}

    void RenderGUIElement(const Rectf&, PassApplyContext&) override { s_Drawn.push_back(label); }
    Rectf GetScreenRect(const Rectf&) override { return rect; }

    std::string label;
    Rectf rect{0.0f, 0.0f, 100.0f, 100.0f};
};

// Being constinit, the record is filled in before any dynamic initialisation runs, so its address
// and base link are usable at any point during start-up.
constinit ClassTypeRecord TestGUIElement::s_ClassTypeRecord{.base = &GUIElement::s_ClassTypeRecord,
                                                            .factory = &ObjectFactory<TestGUIElement>,
                                                            .className = "TestGUIElement",
                                                            .persistentTypeID = 9330,
                                                            .size = sizeof(TestGUIElement)};

// Builds the object through the class record's factory rather than with new. The downcast holds
// because the record passed is T's own, whose factory makes a T.
template<typename T>
T* Produce()
{
    return static_cast<T*>(
        Object::ProduceObject(T::s_ClassTypeRecord, &T::s_ClassTypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
}

class GUILayerTest : public CameraDeviceFixture
{
protected:
    // Runs once, before the first fixture object is constructed, so the record is already
    // registered when the constructor assigns runtime type indices.
    static void SetUpTestSuite() { GetClassTypeRegistry().RegisterClass({&TestGUIElement::s_ClassTypeRecord}); }

    GUILayerTest()
    {
        GetClassTypeRegistry().AssignRuntimeTypeIndices();
        // What the GUI layer class's start-up does.
        InitializeGUIElementManager();
        InstallGUILayerCalls();
        s_Drawn.clear();
    }
    ~GUILayerTest() override
    {
        // The objects must go while the GUI element manager still exists. Leaving them to the base
        // fixture's destructor would be too late, since that runs after this body has cleaned the
        // manager up.
        DestroyFixtureObjects();
        UninstallGUILayerCalls();
        CleanupGUIElementManager();
    }

    // The z of the game object's position decides the element's depth: higher values are drawn
    // later and win hit tests. Activation comes last, once the layer is set and the component
    // attached. The element still waits as a pending change until the next render.
    TestGUIElement& MakeElement(const std::string& label, float z, int layer = 0)
    {
        GameObject& gameObject = MakeGameObject(Vector3f(0.0f, 0.0f, z));
        gameObject.SetLayer(layer);
        auto* element = Produce<TestGUIElement>();
        element->label = label;
        gameObject.AddComponentInternal(*element);
        gameObject.Activate();
        return *element;
    }

    // A full-screen camera with a GUI layer.
    GUILayer& MakeLayerCamera()
    {
        Camera& camera = MakeCamera(0.0f, false);
        auto* layer = Produce<GUILayer>();
        camera.GetGameObjectPtr()->AddComponentInternal(*layer);
        camera.GetGameObjectPtr()->Activate();
        m_Camera = &camera;
        return *layer;
    }

    // RenderGUILayer is static, so this needs neither a camera nor a GUILayer object. The default
    // mask lets every layer through.
    void Render(uint32_t mask = ~0u)
    {
        GUILayer::RenderGUILayer(mask, *gGlobalPassApplyContext, Rectf(0.0f, 0.0f, 1000.0f, 500.0f));
    }

    // Set by MakeLayerCamera and null until then; the camera hook test passes it to the hook.
    Camera* m_Camera = nullptr;
};

TEST_F(GUILayerTest, RenderAppliesPendingChangesAndDrawsBackToFrontInTheMaskWithSRGBOff)
{
    TestGUIElement& front = MakeElement("front", 5.0f);
    MakeElement("back", -1.0f);
    MakeElement("hidden", 0.0f, 3);
    EXPECT_TRUE(GetGUIElementManager()->GetElementIDs().empty()) << "additions wait for the next render";
    // Starts as true so that switching it off and putting it back can be told apart from leaving
    // it alone; the two SetSRGBWrite calls counted below are those two steps.
    device.sRGBWrite = true;
    // Clears bit 3 only, which culls the element on layer 3.
    Render(~(1u << 3));
    EXPECT_EQ((std::vector<std::string>{"back", "front"}), s_Drawn);
    // The culled element is counted too: the mask filters at draw time and does not keep elements
    // out of the manager's set.
    EXPECT_EQ(3u, GetGUIElementManager()->GetElementIDs().size());
    EXPECT_EQ(1u, GetGUIElementManager()->GetNodePool().GetPageCount()) << "the set's nodes live in the pool";
    EXPECT_EQ(32 * 1024, GetGUIElementManager()->GetNodePool().GetPageSize());
    EXPECT_TRUE(device.sRGBWrite) << "restored";
    EXPECT_EQ(2, device.GetCallCount("SetSRGBWrite"));

    front.SetEnabled(false);
    s_Drawn.clear();
    Render(~(1u << 3));
    EXPECT_EQ((std::vector<std::string>{"back"}), s_Drawn);
}

TEST_F(GUILayerTest, HitTestTakesTheFrontmostAndOnTiesTheLowerInstanceID)
{
    GUILayer& layer = MakeLayerCamera();
    TestGUIElement& first = MakeElement("first", 2.0f);
    TestGUIElement& second = MakeElement("second", 2.0f);
    TestGUIElement& behind = MakeElement("behind", 1.0f);
    TestGUIElement& elsewhere = MakeElement("elsewhere", 9.0f);
    elsewhere.rect = Rectf(500.0f, 0.0f, 100.0f, 100.0f);
    // Ties go to the lower instance id, the first in the manager's order.
    TestGUIElement& lower = first.GetInstanceID() < second.GetInstanceID() ? first : second;
    // Applies the pending additions. Without it the manager's set would still be empty and the hit
    // tests would find nothing.
    Render();
    // Three elements cover this point. The two at z 2 beat the one at z 1, and the one at z 9 does
    // not count because its rectangle starts at x 500.
    EXPECT_EQ(&lower, layer.HitTest(Vector3f(50.0f, 50.0f, 0.0f)));
    EXPECT_EQ(&elsewhere, layer.HitTest(Vector3f(550.0f, 50.0f, 0.0f)));
    // The rectangle is half-open on its far sides, and points off the viewport hit nothing.
    EXPECT_EQ(nullptr, layer.HitTest(Vector3f(100.0f, 50.0f, 0.0f)));
    EXPECT_EQ(nullptr, layer.HitTest(Vector3f(-1.0f, 50.0f, 0.0f)));
    // No render follows, so the hit test must ask for the rectangle on each call. Shrinking both
    // front elements to 10 by 10 uncovers the one behind at (50, 50).
    first.rect = second.rect = Rectf(0.0f, 0.0f, 10.0f, 10.0f);
    EXPECT_EQ(&behind, layer.HitTest(Vector3f(50.0f, 50.0f, 0.0f)));
}

TEST_F(GUILayerTest, AnElementOnTheIgnoreRaycastLayerIsDrawnButNeverHit)
{
    GUILayer& layer = MakeLayerCamera();
    MakeElement("ignored", 0.0f, 2);
    Render();
    EXPECT_EQ((std::vector<std::string>{"ignored"}), s_Drawn);
    EXPECT_EQ(nullptr, layer.HitTest(Vector3f(50.0f, 50.0f, 0.0f)));
}

TEST_F(GUILayerTest, TheCameraHookDrawsOnlyWithAnEnabledGUILayer)
{
    GUILayer& layer = MakeLayerCamera();
    MakeElement("element", 0.0f);
    ASSERT_NE(nullptr, GetRenderLoopCalls().drawGUILayer);
    // Render has not been called here, so the hook itself has to apply the pending addition before
    // it draws.
    GetRenderLoopCalls().drawGUILayer(*m_Camera);
    EXPECT_EQ((std::vector<std::string>{"element"}), s_Drawn);
    layer.SetEnabled(false);
    GetRenderLoopCalls().drawGUILayer(*m_Camera);
    // The list was not cleared after the first call, so a size of one means the disabled layer
    // added nothing.
    EXPECT_EQ(1u, s_Drawn.size());
}

TEST(GUIPixelSnapping, RoundsInTheGUIMatrixSpace)
{
    // The half goes up, 2.5 to 3, and -2.4 goes to the nearest whole number, -2.
    EXPECT_EQ(Vector2f(3.0f, -2.0f), SnapPointToPixels(Vector2f(2.5f, -2.4f)));
    const Rectf snapped = SnapRectToPixels(Rectf(1.4f, 1.6f, 2.2f, 2.2f));
    // The corners are snapped, not the size. In x, 1.4 goes to 1 and the far edge 3.6 to 4, giving
    // width 3, where rounding 2.2 would give 2. In y, 1.6 goes to 2 and 3.8 to 4, giving height 2.
    EXPECT_EQ(Rectf(1.0f, 2.0f, 3.0f, 2.0f), snapped);
    Matrix4x4f scale = Matrix4x4f::identity;
    scale.m_Data[0] = 2.0f;
    SetGUIMatrix(scale);
    // 1.3 is 2.6 on screen, snapped to 3, back to 1.5.
    EXPECT_EQ(Vector2f(1.5f, 1.0f), SnapPointToPixels(Vector2f(1.3f, 1.3f)));
    // The GUI matrix is global state, so a scale left behind would change the snapping in the
    // tests that run later.
    SetGUIMatrix(Matrix4x4f::identity);
}

// Buffers that keep their bytes, so that dynamic chunks can be had.
class BufferBackedDevice : public FakeGfxDevice
{
public:
    // Grows the buffer's storage to reach offset + size and never shrinks it, so earlier bytes
    // survive. A later, larger write to the same buffer may reallocate and invalidate pointers
    // handed out before.
    void* BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size) override
    {
        std::vector<uint8_t>& bytes = m_Bytes[buffer];
        if (bytes.size() < offset + size)
            bytes.resize(offset + size);
        return bytes.data() + offset;
    }
private:
    std::map<GfxBuffer*, std::vector<uint8_t>> m_Bytes;
};

class DrawGUITextureTest : public CameraDeviceFixture
{
protected:
    DrawGUITextureTest()
    {
        m_Device = std::make_unique<BufferBackedDevice>();
        // Drops materials kept from earlier draws, so that none tied to a previous test's shader
        // is reused.
        ReleaseGUITextureMaterials();
        Shader* shader = MakeShaderObject("Hidden/Internal-GUITexture");
        // A single pass, which makes 1 the first pass number out of range in the refusal test.
        shader->SetGloamtexShader(MakeRuntimeShader({{MakePass()}}));
        mapper->GetShaders().Add(shader->GetInstanceID(), core::string("Hidden/Internal-GUITexture"));
        m_Shader = shader;
    }
    ~DrawGUITextureTest() override
    {
        // Materials are released before the shader they use is destroyed.
        ReleaseGUITextureMaterials();
        DestroyAndFreeObject(m_Shader);
        m_Device.reset();
        // Puts the base fixture's device back in both places, because the base teardown runs after
        // this body and must not reach the device just destroyed.
        SetGfxDevice(&device);
        SetRealGfxDevice(&device);
    }

    // Reads a vector that the draw left in the material's property sheet. A missing name fails the
    // test and yields -1 in each component, so the sheet is never indexed with a negative number.
    Vector4f BuiltVector(Material& material, const char* name)
    {
        const ShaderPropertySheet& sheet = material.GetSharedMaterialData()->properties;
        const int index = sheet.FindVectorIndex(FastPropertyName::GetID(name));
        EXPECT_GE(index, 0) << name;
        return index >= 0 ? sheet.GetVector(index) : Vector4f(-1.0f, -1.0f, -1.0f, -1.0f);
    }

    ScopedManager<ScriptMapper> mapper{kScriptMapperSlot};
    Shader* m_Shader = nullptr;
    std::unique_ptr<BufferBackedDevice> m_Device;
};

TEST_F(DrawGUITextureTest, WritesRectRadiiAndBorderWidthsClamped)
{
    Material* material = Material::CreateMaterial(m_Shader, Material::kHiddenMaterialFlags);
    RenderTexture& texture = MakeRenderTexture(16, 16);
    const Rectf rect(10.0f, 20.0f, 100.0f, 60.0f);
    DrawGUITexture(rect, &texture, Rectf(0, 0, 1, 1), GUITextureBorders{}, ColorRGBA32(255, 255, 255, 255), 1.0f,
                   Vector4f(0, 0, 0, 0), Vector4f(80.0f, -5.0f, 10.0f, 30.0f), material, -1);
    EXPECT_EQ(Vector4f(10.0f, 20.0f, 100.0f, 60.0f), BuiltVector(*material, "_Rect"));
    // Radii are held between 0 and half the shorter side, here 60 / 2 = 30: 80 drops to 30, -5
    // rises to 0, and 10 and 30 pass unchanged.
    EXPECT_EQ(Vector4f(30.0f, 0.0f, 10.0f, 30.0f), BuiltVector(*material, "_CornerRadiuses"));
    // Border widths that are all zero become the full width and height, so the border covers the
    // whole rectangle.
    EXPECT_EQ(Vector4f(100.0f, 60.0f, 100.0f, 60.0f), BuiltVector(*material, "_BorderWidths"));
    EXPECT_EQ(Vector4f(1.0f, 1.0f, 0.0f, 0.0f), BuiltVector(*material, "_MainTex_ST"));
    // Border widths are limited by the size less the radius of their corner.
    DrawGUITexture(rect, &texture, Rectf(0, 0, 1, 1), GUITextureBorders{}, ColorRGBA32(255, 255, 255, 255), 1.0f,
                   Vector4f(90.0f, 50.0f, -1.0f, 5.0f), Vector4f(80.0f, 0.0f, 0.0f, 0.0f), material, -1);
    // The radius of 80 is first cut to 30, so 90 is limited to 100 - 30 = 70. The 50 stays, since
    // the corner it is measured against has radius 0 and leaves 60. The -1 rises to 0.
    EXPECT_EQ(Vector4f(70.0f, 50.0f, 0.0f, 5.0f), BuiltVector(*material, "_BorderWidths"));
    DestroyAndFreeObject(material);
}

TEST_F(DrawGUITextureTest, RefusesANullTextureAndAnInvalidPass)
{
    LogCapture log;
    DrawGUITexture(Rectf(0, 0, 10, 10), nullptr, ColorRGBA32(255, 255, 255, 255), nullptr, -1);
    EXPECT_TRUE(log.HasMessage("DrawGUITexture: texture is null"));
    Material* material = Material::CreateMaterial(m_Shader, Material::kHiddenMaterialFlags);
    material->SetName("Tinted");
    RenderTexture& texture = MakeRenderTexture(4, 4);
    DrawGUITexture(Rectf(0, 0, 10, 10), &texture, ColorRGBA32(255, 255, 255, 255), material, 1);
    EXPECT_TRUE(log.HasMessage("Invalid pass number (1) for Graphics.DrawTexture. Material=Tinted, npasses=1"));
    DestroyAndFreeObject(material);
}

TEST_F(DrawGUITextureTest, QuadAndNineSliceGeometry)
{
    RenderTexture& texture = MakeRenderTexture(16, 16);
    GUIVertex vertices[kGUISlicedVertexCount];
    uint16_t indices[kGUISlicedIndexCount];
    const ColorRGBA32 color(10, 20, 30, 40);
    // The return value is the number of vertices written: 4 for a plain quad, 16 when there are
    // borders. It is asserted because the checks below read those entries.
    ASSERT_EQ(4, BuildGUITextureGeometry(Rectf(1.4f, 2.0f, 10.0f, 5.0f), texture, Rectf(0, 0, 1, 1), {}, color, 1.0f,
                                         vertices, indices));
    // Snapped: x 1 to 11 (the far corner 11.4 snaps to 11), y 2 to 7; (x0, y1) first with (uA, vA).
    EXPECT_EQ(1.0f, vertices[0].position[0]);
    EXPECT_EQ(7.0f, vertices[0].position[1]);
    EXPECT_EQ(11.0f, vertices[3].position[0]);
    EXPECT_EQ(2.0f, vertices[3].position[1]);
    EXPECT_EQ(0.0f, vertices[0].uv[1]);
    EXPECT_EQ(1.0f, vertices[3].uv[1]);
    // Two triangles that share the edge between vertices 1 and 2.
    EXPECT_EQ((std::vector<uint16_t>{0, 2, 1, 1, 2, 3}), std::vector<uint16_t>(indices, indices + 6));
    EXPECT_EQ(40, vertices[2].color.a);

    // Borders wider than the rectangle are not clamped: the columns cross.
    const GUITextureBorders borders{8, 8, 2, 1};
    ASSERT_EQ(16, BuildGUITextureGeometry(Rectf(0, 0, 10, 10), texture, Rectf(0, 0, 1, 1), borders, color, 1.0f,
                                          vertices, indices));
    // The columns are 0, the left border 8, 10 - 8 = 2 and 10, so the second lies to the right of
    // the third. The rows run from the bottom edge up: 10, 10 - 1 = 9, the top border 2, then 0.
    const float columns[4] = {0.0f, 8.0f, 2.0f, 10.0f};
    const float rows[4] = {10.0f, 9.0f, 2.0f, 0.0f};
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
        {
            EXPECT_EQ(columns[column], vertices[row * 4 + column].position[0]) << row << "," << column;
            EXPECT_EQ(rows[row], vertices[row * 4 + column].position[1]) << row << "," << column;
        }
    // Texture coordinates are the border in pixels over the texture size: 8 / 16 for the left
    // border here, 1 / 16 for the bottom one below.
    EXPECT_FLOAT_EQ(0.5f, vertices[1].uv[0]);
    EXPECT_FLOAT_EQ(1.0f / 16.0f, vertices[4].uv[1]);
    // Each cell takes six indices, so 24 starts the fifth cell, the centre of the grid. Its
    // corners are vertices 5, 6, 9 and 10, wound in the same pattern as the plain quad.
    EXPECT_EQ((std::vector<uint16_t>{5, 9, 6, 6, 9, 10}), std::vector<uint16_t>(indices + 24, indices + 30));
}
}
