// Graphics in the played player: a graphic queued by its dirty marks is
// rebuilt once in the next canvas update, before the canvases draw its quad
// on llvmpipe; an unchanged colour queues nothing; graphic registration
// during the graphic stages is refused; the graphic registry follows
// enabling and disabling. With the rect intersection of clippers.

#include <gtest/gtest.h>

#include <string>

#include "Platform/Orrery/Registration.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/UI/Managed/CanvasUpdateRegistry.h"
#include "Runtime/UI/Managed/Graphic.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/PresentedFrame.h"

namespace graphic_test
{
namespace
{
using FenraEngine::Color;
using FenraEngine::UI::CanvasUpdate;
using FenraEngine::UI::CanvasUpdateRegistry;
using FenraEngine::UI::Graphic;
using FenraEngine::UI::GraphicRegistry;

int s_Geometry = 0;
int s_Materials = 0;
bool s_RegisterDuringRebuild = false;
bool s_RegisteredDuringRebuild = true;

// The default quad; counts its mesh and material rebuilds.
class SolidGraphic : public Graphic
{
protected:
    void UpdateGeometry() override
    {
        ++s_Geometry;
        if (s_RegisterDuringRebuild)
            s_RegisteredDuringRebuild = CanvasUpdateRegistry::TryRegisterCanvasElementForGraphicRebuild(this);
        Graphic::UpdateGeometry();
    }
    void UpdateMaterial() override
    {
        ++s_Materials;
        Graphic::UpdateMaterial();
    }
};
const orrery::ClassDefinition kClasses[] = {
    {.namespaceName = "", .name = "SolidGraphic", ORRERY_CLASS(SolidGraphic), .parent = &orrery::ClassOf<Graphic>}};
const orrery::AssemblyDefinition kAssembly{"GraphicPlayerTests", kClasses};

void ExpectColour(const PresentedFrame& frame, int x, int y, const Color& colour, const char* what)
{
    ASSERT_FALSE(frame.rgba.empty());
    const uint8_t* pixel = frame.At(x, y);
    EXPECT_NEAR(pixel[0], colour.r * 255, 2) << what;
    EXPECT_NEAR(pixel[1], colour.g * 255, 2) << what;
    EXPECT_NEAR(pixel[2], colour.b * 255, 2) << what;
}

// A camera clearing to blue and an overlay canvas with a red 30 x 40 graphic 10 pixels from the left, 20 from the bottom.
class GraphicPlayerThroughTheDevice : public ::testing::Test
{
protected:
    void SetUp() override
    {
        orrery::RegisterAssembly(kAssembly);
        s_Geometry = 0;
        s_Materials = 0;
        s_RegisterDuringRebuild = false;
        SceneDocument scene;
        scene.AddGameObject("Main Camera", {R"({"class": "Camera", "fields": {"m_ClearFlags": 2,
            "m_BackGroundColor": {"r": 0, "g": 0, "b": 1, "a": 1}, "orthographic": true, "orthographic size": 5,
            "near clip plane": 0.3, "far clip plane": 100}})"},
                            R"({"m_LocalPosition": {"x": 0, "y": 0, "z": -10}})", true, 5);
        const auto canvas =
            scene.AddGameObject("Canvas", {R"({"class": "Canvas", "fields": {"m_Enabled": 1, "m_RenderMode": 0}})"});
        const auto box = scene.AddGameObject(
            "Box",
            {R"({"class": "CanvasRenderer"})",
             SceneDocument::Script("GraphicPlayerTests.dll:SolidGraphic", R"("m_Color": {"r": 1, "g": 0, "b": 0, "a": 1})")},
            R"({"m_AnchorMin": {"x": 0, "y": 0}, "m_AnchorMax": {"x": 0, "y": 0}, "m_Pivot": {"x": 0, "y": 0},
                "m_AnchoredPosition": {"x": 10, "y": 20}, "m_SizeDelta": {"x": 30, "y": 40}, "m_Father": )" +
                SceneDocument::Reference(canvas.transform) + "}");
        std::string level = scene.Text();
        for (int64_t id : {canvas.transform, box.transform})
        {
            const std::string plain = "{\"class\": \"Transform\", \"id\": " + std::to_string(id) + ",";
            level.replace(level.find(plain), plain.size(), "{\"class\": \"RectTransform\", \"id\": " + std::to_string(id) + ",");
        }
        ASSERT_TRUE(m_Game.Build(level));
        ASSERT_TRUE(m_Game.Start());
        m_Graphic = FenraEngine::GameObject::Find(orrery::String::New("Box"))->GetComponent<SolidGraphic>();
        ASSERT_NE(m_Graphic, nullptr);
    }
    void TearDown() override { m_Game.Stop(); }

    LogCapture m_Log;
    GameTestScene m_Game{{"GraphicPlayerTests.dll"}};
    SolidGraphic* m_Graphic = nullptr;
};

TEST_F(GraphicPlayerThroughTheDevice, ADirtyGraphicRebuildsOnceInTheNextCanvasUpdate)
{
    PresentedFrame frame = RunFramesCapturingTheLast(m_Game, 3);
    EXPECT_EQ(s_Geometry, 1) << "enabled: one mesh build";
    EXPECT_EQ(s_Materials, 1);
    ExpectColour(frame, 25, 40, Color(1, 0, 0, 1), "inside the graphic");
    ExpectColour(frame, 45, 40, Color(0, 0, 1, 1), "right of it");
    ExpectColour(frame, 25, 15, Color(0, 0, 1, 1), "below it");

    // A new colour, set twice, queues one rebuild of the mesh alone; the same colour again queues nothing.
    m_Graphic->set_color(Color(0, 1, 0, 1));
    m_Graphic->set_color(Color(0, 1, 0, 1));
    EXPECT_FALSE(CanvasUpdateRegistry::TryRegisterCanvasElementForGraphicRebuild(m_Graphic)) << "already queued";
    frame = RunFramesCapturingTheLast(m_Game, 3);
    EXPECT_EQ(s_Geometry, 2);
    EXPECT_EQ(s_Materials, 1);
    ExpectColour(frame, 25, 40, Color(0, 1, 0, 1), "the new colour");
    m_Graphic->set_color(Color(0, 1, 0, 1));
    m_Game.RunFrames(2);
    EXPECT_EQ(s_Geometry, 2) << "an unchanged colour rebuilds nothing";
}

TEST_F(GraphicPlayerThroughTheDevice, RegistrationDuringTheGraphicStagesIsRefusedAndTheRegistryFollowsEnabling)
{
    m_Game.RunFrames(1);
    s_RegisterDuringRebuild = true;
    m_Graphic->MarkVerticesDirty();
    m_Game.RunFrames(2);
    EXPECT_FALSE(s_RegisteredDuringRebuild);
    EXPECT_TRUE(m_Log.HasMessage("for graphic rebuild while we are already inside a graphic rebuild loop"));
    EXPECT_EQ(s_Geometry, 2) << "the refused registration left nothing queued for the next frame";
    EXPECT_FALSE(CanvasUpdateRegistry::IsRebuildingGraphics());
    EXPECT_FALSE(CanvasUpdateRegistry::IsRebuildingLayout());

    FenraEngine::Canvas* canvas = m_Graphic->get_canvas();
    ASSERT_NE(canvas, nullptr);
    ASSERT_EQ(GraphicRegistry::GetGraphicsForCanvas(canvas)->get_Count(), 1);
    EXPECT_EQ(GraphicRegistry::GetGraphicsForCanvas(canvas)->get_Item(0), m_Graphic);
    m_Graphic->set_enabled(false);
    EXPECT_EQ(GraphicRegistry::GetGraphicsForCanvas(canvas)->get_Count(), 0) << "the shared empty set";
    m_Graphic->set_color(Color(1, 1, 1, 1));
    m_Game.RunFrames(1);
    EXPECT_EQ(s_Geometry, 2) << "a disabled graphic queues nothing";
    m_Graphic->set_enabled(true);
    m_Game.RunFrames(1);
    EXPECT_EQ(s_Geometry, 3) << "enabled again: rebuilt once with everything dirty";
    EXPECT_EQ(GraphicRegistry::GetGraphicsForCanvas(canvas)->get_Count(), 1);
}

TEST_F(GraphicPlayerThroughTheDevice, RectIntersectionKeepsTheOverlapOrNothing)
{
    using FenraEngine::Rect;
    const struct
    {
        Rect a, b, expected;
    } cases[] = {{Rect(0, 0, 10, 10), Rect(5, 5, 10, 10), Rect(5, 5, 5, 5)},
                 {Rect(0, 0, 10, 10), Rect(20, 0, 5, 5), Rect(0, 0, 0, 0)},
                 {Rect(0, 0, 10, 10), Rect(10, 0, 5, 10), Rect(10, 0, 0, 10)}};
    for (const auto& test : cases)
    {
        const Rect result = FenraEngine::UI::Clipping::RectIntersect(test.a, test.b);
        EXPECT_EQ(result.m_XMin, test.expected.m_XMin);
        EXPECT_EQ(result.m_YMin, test.expected.m_YMin);
        EXPECT_EQ(result.m_Width, test.expected.m_Width);
        EXPECT_EQ(result.m_Height, test.expected.m_Height);
    }
}
}
}
