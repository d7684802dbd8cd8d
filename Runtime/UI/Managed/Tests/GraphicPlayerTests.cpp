// Graphics in the played player: a graphic queued by its dirty marks is
// rebuilt once in the next canvas update, before the canvases draw its quad
// on llvmpipe; an unchanged colour queues nothing; graphic registration
// during the graphic stages is refused; the graphic registry follows
// enabling and disabling. With the rect intersection of clippers.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Orrery/Registration.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Mathf.h"
#include "Runtime/Export/Core/RectTransform.h"
#include "Runtime/Export/Graphics/Texture.h"
#include "Runtime/UI/Managed/CanvasUpdateRegistry.h"
#include "Runtime/UI/Managed/Graphic.h"
#include "Runtime/UI/Managed/MaskableGraphic.h"
#include "Runtime/UI/Managed/RawImage.h"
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
std::vector<std::string> s_Layout;

// A layout element of a transform: records its rebuilds and completions; may
// queue another element or try to leave the queue from its Layout stage.
class LayoutProbe : public orrery::Object
{
public:
    orrery::String* name;
    FenraEngine::Transform* target;
    LayoutProbe* queueFromLayout;
    bool leaveFromLayout;

    void Rebuild(CanvasUpdate stage)
    {
        s_Layout.push_back(name->ToUtf8() + " " + std::to_string(int(stage)));
        if (stage != CanvasUpdate::Layout)
            return;
        if (queueFromLayout != nullptr)
            CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(queueFromLayout);
        if (leaveFromLayout)
            CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(this);
    }
    FenraEngine::Transform* get_transform() { return target; }
    void LayoutComplete() { s_Layout.push_back(name->ToUtf8() + " complete"); }
    void GraphicUpdateComplete() {}
    bool IsDestroyed() { return false; }
};
const orrery::FieldDefinition kLayoutProbeFields[] = {
    ORRERY_FIELD(LayoutProbe, name), ORRERY_FIELD(LayoutProbe, target), ORRERY_FIELD(LayoutProbe, queueFromLayout)};
const orrery::MethodDefinition kLayoutProbeMethods[] = {
    ORRERY_METHOD(LayoutProbe, Rebuild), ORRERY_METHOD(LayoutProbe, get_transform),
    ORRERY_METHOD(LayoutProbe, LayoutComplete), ORRERY_METHOD(LayoutProbe, GraphicUpdateComplete),
    ORRERY_METHOD(LayoutProbe, IsDestroyed)};
const orrery::ClassResolver kCanvasElement[] = {&orrery::ClassOf<FenraEngine::UI::ICanvasElement>};

// The default quad, which rect masks clip.
class SolidMaskable : public FenraEngine::UI::MaskableGraphic
{
};
const orrery::ClassDefinition kClasses[] = {
    {.namespaceName = "", .name = "SolidGraphic", ORRERY_CLASS(SolidGraphic), .parent = &orrery::ClassOf<Graphic>},
    {.namespaceName = "", .name = "SolidMaskable", ORRERY_CLASS(SolidMaskable),
     .parent = &orrery::ClassOf<FenraEngine::UI::MaskableGraphic>},
    {.namespaceName = "", .name = "LayoutProbe", ORRERY_CLASS(LayoutProbe), .parent = &orrery::ClassOf<orrery::Object>,
     .fields = kLayoutProbeFields, .methods = kLayoutProbeMethods, .interfaces = kCanvasElement}};
const orrery::AssemblyDefinition kAssembly{"GraphicPlayerTests", kClasses};

void ExpectColour(const PresentedFrame& frame, int x, int y, const Color& colour, const char* what)
{
    ASSERT_FALSE(frame.rgba.empty());
    const uint8_t* pixel = frame.At(x, y);
    EXPECT_NEAR(pixel[0], colour.r * 255, 2) << what;
    EXPECT_NEAR(pixel[1], colour.g * 255, 2) << what;
    EXPECT_NEAR(pixel[2], colour.b * 255, 2) << what;
}

std::string CameraJson()
{
    return R"({"class": "Camera", "fields": {"m_ClearFlags": 2,
        "m_BackGroundColor": {"r": 0, "g": 0, "b": 1, "a": 1}, "orthographic": true, "orthographic size": 5,
        "near clip plane": 0.3, "far clip plane": 100}})";
}

// x..x+width, y..y+height from the parent's lower-left corner.
std::string LowerLeftRect(int64_t father, float x, float y, float width, float height)
{
    return R"({"m_AnchorMin": {"x": 0, "y": 0}, "m_AnchorMax": {"x": 0, "y": 0}, "m_Pivot": {"x": 0, "y": 0},
               "m_AnchoredPosition": {"x": )" + std::to_string(x) + R"(, "y": )" + std::to_string(y) +
           R"(}, "m_SizeDelta": {"x": )" + std::to_string(width) + R"(, "y": )" + std::to_string(height) +
           R"(}, "m_Father": )" + SceneDocument::Reference(father) + "}";
}

std::string WithRectTransforms(std::string level, std::initializer_list<int64_t> transforms)
{
    for (int64_t id : transforms)
    {
        const std::string plain = "{\"class\": \"Transform\", \"id\": " + std::to_string(id) + ",";
        level.replace(level.find(plain), plain.size(), "{\"class\": \"RectTransform\", \"id\": " + std::to_string(id) + ",");
    }
    return level;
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

// A rect mask 20 x 40 at (10, 20) over a red 40 x 40 maskable graphic at
// its corner: only the part inside the mask is drawn. A second mask far off
// the screen culls its graphic; a graphic outside any mask is whole.
TEST(RectMaskPlayerThroughTheDevice, ARectMaskClipsItsChildrensPixelsToItsRectangle)
{
    orrery::RegisterAssembly(kAssembly);
    const std::string red = R"("m_Color": {"r": 1, "g": 0, "b": 0, "a": 1})";
    SceneDocument scene;
    scene.AddGameObject("Main Camera", {CameraJson()}, R"({"m_LocalPosition": {"x": 0, "y": 0, "z": -10}})", true, 5);
    const auto canvas = scene.AddGameObject("Canvas", {R"({"class": "Canvas", "fields": {"m_Enabled": 1, "m_RenderMode": 0}})"});
    const auto mask = scene.AddGameObject("Mask", {SceneDocument::Script("FenraEngine.UI.dll:FenraEngine.UI.RectMask2D")},
                                          LowerLeftRect(canvas.transform, 10, 20, 20, 40));
    const auto clipped = scene.AddGameObject(
        "Clipped", {R"({"class": "CanvasRenderer"})", SceneDocument::Script("GraphicPlayerTests.dll:SolidMaskable", red)},
        LowerLeftRect(mask.transform, 0, 0, 40, 40));
    const auto farMask = scene.AddGameObject("FarMask", {SceneDocument::Script("FenraEngine.UI.dll:FenraEngine.UI.RectMask2D")},
                                             LowerLeftRect(canvas.transform, -5000, -5000, 20, 20));
    const auto hidden = scene.AddGameObject(
        "Hidden", {R"({"class": "CanvasRenderer"})", SceneDocument::Script("GraphicPlayerTests.dll:SolidMaskable", red)},
        LowerLeftRect(farMask.transform, 0, 0, 20, 20));
    const auto free = scene.AddGameObject(
        "Free", {R"({"class": "CanvasRenderer"})", SceneDocument::Script("GraphicPlayerTests.dll:SolidMaskable", red)},
        LowerLeftRect(canvas.transform, 80, 20, 20, 20));
    GameTestScene game{{"GraphicPlayerTests.dll"}};
    ASSERT_TRUE(game.Build(WithRectTransforms(scene.Text(), {canvas.transform, mask.transform, clipped.transform,
                                                             farMask.transform, hidden.transform, free.transform})));
    LogCapture log;
    ASSERT_TRUE(game.Start());
    const PresentedFrame frame = RunFramesCapturingTheLast(game, 3);
    auto* hiddenGraphic = FenraEngine::GameObject::Find(orrery::String::New("Hidden"))->GetComponent<SolidMaskable>();
    auto* clippedGraphic = FenraEngine::GameObject::Find(orrery::String::New("Clipped"))->GetComponent<SolidMaskable>();
    const bool hiddenCulled = hiddenGraphic->get_canvasRenderer()->get_cull();
    const bool clippedCulled = clippedGraphic->get_canvasRenderer()->get_cull();
    game.Stop();
    ExpectColour(frame, 15, 40, Color(1, 0, 0, 1), "inside the mask");
    ExpectColour(frame, 28, 58, Color(1, 0, 0, 1), "inside the mask's upper right");
    ExpectColour(frame, 35, 40, Color(0, 0, 1, 1), "the graphic's part right of the mask");
    ExpectColour(frame, 45, 40, Color(0, 0, 1, 1), "the graphic's part right of the mask");
    ExpectColour(frame, 90, 30, Color(1, 0, 0, 1), "a graphic under no mask");
    EXPECT_TRUE(hiddenCulled) << "a mask outside the canvas culls its graphic";
    EXPECT_FALSE(clippedCulled);
    for (const LogCapture::Entry& entry : log.GetEntries())
        EXPECT_TRUE(entry.logType != kLogTypeError && entry.logType != kLogTypeException) << entry.message;
}

// A raw image without a texture draws the white texture in its colour; its
// native size is the shown part of that texture.
TEST(RawImagePlayerThroughTheDevice, WithoutATextureItDrawsWhiteInItsColourAndSizesToTheShownPart)
{
    orrery::RegisterAssembly(kAssembly);
    SceneDocument scene;
    scene.AddGameObject("Main Camera", {CameraJson()}, R"({"m_LocalPosition": {"x": 0, "y": 0, "z": -10}})", true, 5);
    const auto canvas = scene.AddGameObject("Canvas", {R"({"class": "Canvas", "fields": {"m_Enabled": 1, "m_RenderMode": 0}})"});
    const auto raw = scene.AddGameObject(
        "Raw", {R"({"class": "CanvasRenderer"})",
                SceneDocument::Script("FenraEngine.UI.dll:FenraEngine.UI.RawImage", R"("m_Color": {"r": 1, "g": 0, "b": 0, "a": 1})")},
        LowerLeftRect(canvas.transform, 10, 20, 30, 40));
    GameTestScene game{{"GraphicPlayerTests.dll"}};
    ASSERT_TRUE(game.Build(WithRectTransforms(scene.Text(), {canvas.transform, raw.transform})));
    LogCapture log;
    ASSERT_TRUE(game.Start());
    const PresentedFrame frame = RunFramesCapturingTheLast(game, 3);
    auto* image = FenraEngine::GameObject::Find(orrery::String::New("Raw"))->GetComponent<FenraEngine::UI::RawImage>();
    ASSERT_NE(image, nullptr);
    FenraEngine::Texture* white = image->get_mainTexture();
    ASSERT_NE(white, nullptr);
    image->set_uvRect(FenraEngine::Rect(0.0f, 0.0f, 0.5f, 1.0f));
    image->SetNativeSize();
    const FenraEngine::Vector2 size = image->get_rectTransform()->get_sizeDelta();
    const int32_t whiteWidth = white->get_width();
    const int32_t whiteHeight = white->get_height();
    game.Stop();
    ExpectColour(frame, 25, 40, Color(1, 0, 0, 1), "inside the image");
    ExpectColour(frame, 45, 40, Color(0, 0, 1, 1), "right of it");
    EXPECT_EQ(size.x, float(FenraEngine::Mathf::RoundToInt(float(whiteWidth) * 0.5f)));
    EXPECT_EQ(size.y, float(whiteHeight));
    for (const LogCapture::Entry& entry : log.GetEntries())
        EXPECT_TRUE(entry.logType != kLogTypeError && entry.logType != kLogTypeException) << entry.message;
}

// The layout stages run root first over the queued elements, take in an
// element queued during a stage, refuse a removal during the stages, and
// complete every element once; driven by the canvases' will-render event.
TEST_F(GraphicPlayerThroughTheDevice, LayoutStagesRunRootFirstAndCompleteEveryElement)
{
    m_Game.RunFrames(1);
    const auto probe = [](const char* name, const char* objectName) {
        auto* made = orrery::New<LayoutProbe>();
        made->name = orrery::String::New(name);
        made->target = objectName != nullptr ? FenraEngine::GameObject::Find(orrery::String::New(objectName))->get_transform()
                                             : nullptr;
        return made;
    };
    LayoutProbe* box = probe("box", "Box");
    LayoutProbe* canvas = probe("canvas", "Canvas");
    LayoutProbe* late = probe("late", nullptr);
    canvas->queueFromLayout = late;
    box->leaveFromLayout = true;
    s_Layout.clear();
    CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(box);
    EXPECT_TRUE(CanvasUpdateRegistry::TryRegisterCanvasElementForLayoutRebuild(canvas));
    EXPECT_FALSE(CanvasUpdateRegistry::TryRegisterCanvasElementForLayoutRebuild(canvas)) << "queued once";
    FenraEngine::Canvas::ForceUpdateCanvases();
    EXPECT_EQ(s_Layout, (std::vector<std::string>{"canvas 0", "box 0", "canvas 1", "box 1", "late 1", "canvas 2", "box 2",
                                                  "late 2", "canvas complete", "box complete", "late complete"}));
    EXPECT_TRUE(m_Log.HasMessage("from rebuild list while we are already inside a rebuild loop"));
    s_Layout.clear();
    FenraEngine::Canvas::ForceUpdateCanvases();
    EXPECT_TRUE(s_Layout.empty()) << "the queue is empty after every pass";
}

// A graphic needs a rect transform: one added to an object with a plain transform
// says so in the log and stays out of the canvas, and the frame goes on.
TEST_F(GraphicPlayerThroughTheDevice, AGraphicWithoutARectTransformLogsAnErrorAndStaysOut)
{
    m_Game.RunFrames(1);
    auto* plain = orrery::New<FenraEngine::GameObject>();
    plain->Construct(orrery::String::New("Plain"));
    plain->get_transform()->SetParent(FenraEngine::GameObject::Find(orrery::String::New("Canvas"))->get_transform());
    auto* graphic = plain->AddComponent<SolidMaskable>();
    ASSERT_NE(graphic, nullptr);
    EXPECT_TRUE(m_Log.HasMessage("\"Plain\" has no RectTransform"));
    graphic->set_enabled(false);
    graphic->set_enabled(true);
    PresentedFrame frame = RunFramesCapturingTheLast(m_Game, 3);
    ExpectColour(frame, 25, 40, Color(1, 0, 0, 1), "the other graphic still draws");
    for (const LogCapture::Entry& entry : m_Log.GetEntries())
        EXPECT_NE(entry.logType, kLogTypeException) << entry.message;
}
}
}
