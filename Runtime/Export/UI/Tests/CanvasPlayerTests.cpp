// Canvases in the played player, drawn on llvmpipe: a coloured rectangle of
// a canvas renderer lands on the pixels its rect transform predicts for an
// overlay canvas, a camera canvas and a world canvas; overlay canvases stack
// by sorting order, nested ones by their own order; pixel-perfect canvases
// snap element edges to whole pixels. The probe script sets the renderer up
// through the managed API.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "Platform/Orrery/Registration.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/RectTransform.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Graphics/Mesh.h"
#include "Runtime/Export/Graphics/Texture.h"
#include "Runtime/Export/UI/Canvas.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/PresentedFrame.h"

namespace canvas_player_test
{
namespace
{
using FenraEngine::Color;

// The colour each probe's game object draws, by name.
std::map<std::string, Color>& Colours()
{
    static std::map<std::string, Color> s_Colours;
    return s_Colours;
}

// The rect each probe drew, after the pixel adjustment, by name; a probe named
// "Scaled" first sets its canvas's scale factor to 2.
std::map<std::string, FenraEngine::Rect>& DrawnRects()
{
    static std::map<std::string, FenraEngine::Rect> s_Rects;
    return s_Rects;
}

// Fills its canvas renderer with one quad over its pixel-adjusted rect, in
// the default UI material, white texture and its colour.
class CanvasQuad : public FenraEngine::ScriptBehaviour
{
public:
    void Start()
    {
        const std::string name = get_gameObject()->get_name()->ToUtf8();
        auto* canvas = GetComponentInParent<FenraEngine::Canvas>();
        if (name == "Scaled")
            canvas->set_scaleFactor(2.0f);
        auto* rect = static_cast<FenraEngine::RectTransform*>(get_transform());
        const FenraEngine::Rect area = FenraEngine::RectTransformUtility::PixelAdjustRect(rect, canvas);
        DrawnRects()[name] = area;
        auto* mesh = orrery::New<FenraEngine::Mesh>();
        mesh->Construct();
        auto* vertices = orrery::ArrayOf<FenraEngine::Vector3>::New(4);
        const float x0 = area.m_XMin, y0 = area.m_YMin, x1 = area.m_XMin + area.m_Width, y1 = area.m_YMin + area.m_Height;
        (*vertices)[0] = FenraEngine::Vector3(x0, y0, 0);
        (*vertices)[1] = FenraEngine::Vector3(x0, y1, 0);
        (*vertices)[2] = FenraEngine::Vector3(x1, y1, 0);
        (*vertices)[3] = FenraEngine::Vector3(x1, y0, 0);
        mesh->set_vertices(vertices);
        auto* triangles = orrery::ArrayOf<int32_t>::New(6);
        const int32_t order[6] = {0, 1, 2, 2, 3, 0};
        for (int32_t i = 0; i < 6; ++i)
            (*triangles)[i] = order[i];
        mesh->set_triangles(triangles);
        auto* renderer = get_gameObject()->GetComponent<FenraEngine::CanvasRenderer>();
        renderer->SetMesh(mesh);
        renderer->set_materialCount(1);
        renderer->SetMaterial(FenraEngine::Canvas::GetDefaultCanvasMaterial(), 0);
        renderer->SetTexture(FenraEngine::Texture2D::get_whiteTexture());
        renderer->SetColor(Colours()[name]);
    }
};
const orrery::MethodDefinition kQuadMethods[] = {ORRERY_METHOD(CanvasQuad, Start)};
const orrery::ClassDefinition kClasses[] = {{.namespaceName = "", .name = "CanvasQuad", ORRERY_CLASS(CanvasQuad),
                                             .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>,
                                             .methods = kQuadMethods}};
const orrery::AssemblyDefinition kAssembly{"CanvasPlayerTests", kClasses};

const Color kRed(1, 0, 0, 1), kGreen(0, 1, 0, 1), kBlue(0, 0, 1, 1);

std::string Vector2Json(float x, float y)
{
    return "{\"x\": " + std::to_string(x) + ", \"y\": " + std::to_string(y) + "}";
}

// A rect transform's fields: anchored at its parent's lower-left corner, pivot at its own.
std::string RectFields(int64_t father, float x, float y, float width, float height,
                       const std::string& more = "")
{
    std::string fields = "{\"m_AnchorMin\": " + Vector2Json(0, 0) + ", \"m_AnchorMax\": " + Vector2Json(0, 0) +
                         ", \"m_AnchoredPosition\": " + Vector2Json(x, y) + ", \"m_SizeDelta\": " +
                         Vector2Json(width, height) + ", \"m_Pivot\": " + Vector2Json(0, 0) + more;
    if (father != 0)
        fields += ", \"m_Father\": " + SceneDocument::Reference(father);
    return fields + "}";
}

std::string CanvasJson(int mode, const std::string& more = "")
{
    return "{\"class\": \"Canvas\", \"fields\": {\"m_Enabled\": 1, \"m_RenderMode\": " + std::to_string(mode) + more +
           "}}";
}

// The level's text with the listed transforms made rect transforms.
std::string WithRectTransforms(const SceneDocument& scene, std::initializer_list<int64_t> transforms)
{
    std::string text = scene.Text();
    for (int64_t id : transforms)
    {
        const std::string plain = "{\"class\": \"Transform\", \"id\": " + std::to_string(id) + ",";
        const size_t at = text.find(plain);
        if (at != std::string::npos)
            text.replace(at, plain.size(), "{\"class\": \"RectTransform\", \"id\": " + std::to_string(id) + ",");
    }
    return text;
}

struct Played
{
    PresentedFrame frame;
    bool errors = false;
};

Played Play(const std::string& level)
{
    orrery::RegisterAssembly(kAssembly);
    Played played;
    GameTestScene game{{"CanvasPlayerTests.dll"}};
    if (!game.Build(level))
        return played;
    LogCapture log;
    if (!game.Start())
        return played;
    played.frame = RunFramesCapturingTheLast(game, 3);
    game.Stop();
    for (const LogCapture::Entry& entry : log.GetEntries())
    {
        if (entry.logType == kLogTypeError || entry.logType == kLogTypeException)
        {
            ADD_FAILURE() << entry.message;
            played.errors = true;
        }
    }
    return played;
}

void ExpectColour(const PresentedFrame& frame, int x, int y, const Color& colour, const char* what)
{
    ASSERT_TRUE(x >= 0 && y >= 0 && x < frame.width && y < frame.height) << what;
    const uint8_t* pixel = frame.At(x, y);
    EXPECT_NEAR(pixel[0], colour.r * 255, 2) << what << " at " << x << ", " << y;
    EXPECT_NEAR(pixel[1], colour.g * 255, 2) << what << " at " << x << ", " << y;
    EXPECT_NEAR(pixel[2], colour.b * 255, 2) << what << " at " << x << ", " << y;
}

std::string CameraJson(const std::string& more = "")
{
    return R"({"class": "Camera", "fields": {"m_ClearFlags": 2, "m_BackGroundColor": {"r": 0, "g": 0, "b": 1, "a": 1},
               "orthographic": true, "orthographic size": 5, "near clip plane": 0.3, "far clip plane": 100)" +
           more + "}}";
}

// One level per render mode: a red 30 x 40 rectangle 10 pixels from the
// left and 20 from the bottom of the screen (for the world canvas: one unit
// square at the world origin's lower left).
TEST(CanvasPlayerThroughTheDevice, EachRenderModeDrawsTheRectangleAtItsPredictedPixels)
{
    Colours()["Image"] = kRed;
    for (int mode : {0, 1, 2})
    {
        SCOPED_TRACE(mode);
        SceneDocument scene;
        const auto camera = scene.AddGameObject("Main Camera", {CameraJson()},
                                                R"({"m_LocalPosition": {"x": 0, "y": 0, "z": -10}})", true, 5);
        const std::string cameraField = mode == 1 ? ", \"m_Camera\": " + SceneDocument::Reference(camera.components[0]) +
                                                        ", \"m_PlaneDistance\": 5"
                                                  : "";
        // The world canvas: 4 x 4 units centred on the origin.
        const std::string canvasRect =
            mode == 2 ? "{\"m_AnchorMin\": " + Vector2Json(0.5f, 0.5f) + ", \"m_AnchorMax\": " + Vector2Json(0.5f, 0.5f) +
                            ", \"m_SizeDelta\": " + Vector2Json(4, 4) + ", \"m_Pivot\": " + Vector2Json(0.5f, 0.5f) + "}"
                      : "{}";
        const auto canvas = scene.AddGameObject("Canvas", {CanvasJson(mode, cameraField)}, canvasRect);
        const auto image = mode == 2 ? scene.AddGameObject("Image",
                                                           {R"({"class": "CanvasRenderer"})",
                                                            SceneDocument::Script("CanvasPlayerTests.dll:CanvasQuad")},
                                                           RectFields(canvas.transform, 1, 1, 1, 1))
                                     : scene.AddGameObject("Image",
                                                           {R"({"class": "CanvasRenderer"})",
                                                            SceneDocument::Script("CanvasPlayerTests.dll:CanvasQuad")},
                                                           RectFields(canvas.transform, 10, 20, 30, 40));
        const Played played = Play(WithRectTransforms(scene, {canvas.transform, image.transform}));
        const PresentedFrame& frame = played.frame;
        ASSERT_FALSE(frame.rgba.empty());
        if (mode == 2)
        {
            // Orthographic size 5: the screen's height is 10 units.
            const float pixelsPerUnit = float(frame.height) / 10.0f;
            const float cx = float(frame.width) * 0.5f, cy = float(frame.height) * 0.5f;
            ExpectColour(frame, int(cx - 0.5f * pixelsPerUnit), int(cy - 0.5f * pixelsPerUnit), kRed, "inside");
            ExpectColour(frame, int(cx + 0.5f * pixelsPerUnit), int(cy + 0.5f * pixelsPerUnit), kBlue, "right above");
            ExpectColour(frame, int(cx - 1.5f * pixelsPerUnit), int(cy - 0.5f * pixelsPerUnit), kBlue, "left");
            continue;
        }
        ExpectColour(frame, 11, 21, kRed, "lower-left corner");
        ExpectColour(frame, 38, 58, kRed, "upper-right corner");
        ExpectColour(frame, 25, 40, kRed, "centre");
        ExpectColour(frame, 8, 40, kBlue, "left of it");
        ExpectColour(frame, 42, 40, kBlue, "right of it");
        ExpectColour(frame, 25, 18, kBlue, "below it");
        ExpectColour(frame, 25, 62, kBlue, "above it");
    }
}

// Two overlay canvases over the same pixels: the higher sorting order draws
// last whatever the order of the scene; a nested canvas with its own
// sorting draws over its parent's later elements only when its order is higher.
TEST(CanvasPlayerThroughTheDevice, CanvasesStackByTheirSortingOrder)
{
    Colours()["Low"] = kGreen;
    Colours()["High"] = kRed;
    for (bool highFirst : {true, false})
    {
        SCOPED_TRACE(highFirst);
        SceneDocument scene;
        scene.AddGameObject("Main Camera", {CameraJson()}, R"({"m_LocalPosition": {"x": 0, "y": 0, "z": -10}})",
                            true, 5);
        std::vector<int64_t> rects;
        const auto add = [&](const char* name, int order) {
            const auto canvas =
                scene.AddGameObject(std::string(name) + "Canvas", {CanvasJson(0, ", \"m_SortingOrder\": " + std::to_string(order))});
            const auto image = scene.AddGameObject(
                name, {R"({"class": "CanvasRenderer"})", SceneDocument::Script("CanvasPlayerTests.dll:CanvasQuad")},
                RectFields(canvas.transform, 10, 10, 40, 40));
            rects.push_back(canvas.transform);
            rects.push_back(image.transform);
        };
        if (highFirst)
        {
            add("High", 5);
            add("Low", -3);
        }
        else
        {
            add("Low", -3);
            add("High", 5);
        }
        const Played played = Play(WithRectTransforms(scene, {rects[0], rects[1], rects[2], rects[3]}));
        ASSERT_FALSE(played.frame.rgba.empty());
        ExpectColour(played.frame, 30, 30, kRed, "the higher order on top");
    }

    // A nested canvas: without override sorting it draws in its place in the
    // hierarchy (before the parent's later sibling); with override sorting and a
    // higher order it draws over the parent's elements.
    Colours()["Parent"] = kGreen;
    Colours()["Nested"] = kRed;
    for (bool overrideSorting : {false, true})
    {
        SCOPED_TRACE(overrideSorting);
        SceneDocument scene;
        scene.AddGameObject("Main Camera", {CameraJson()}, R"({"m_LocalPosition": {"x": 0, "y": 0, "z": -10}})",
                            true, 5);
        const auto root = scene.AddGameObject("Root", {CanvasJson(0)});
        const auto nestedCanvas = scene.AddGameObject(
            "NestedCanvas",
            {CanvasJson(0, overrideSorting ? ", \"m_OverrideSorting\": true, \"m_SortingOrder\": 2" : "")},
            RectFields(root.transform, 0, 0, 100, 100));
        const auto nested = scene.AddGameObject(
            "Nested", {R"({"class": "CanvasRenderer"})", SceneDocument::Script("CanvasPlayerTests.dll:CanvasQuad")},
            RectFields(nestedCanvas.transform, 10, 10, 40, 40));
        const auto parent = scene.AddGameObject(
            "Parent", {R"({"class": "CanvasRenderer"})", SceneDocument::Script("CanvasPlayerTests.dll:CanvasQuad")},
            RectFields(root.transform, 10, 10, 40, 40));
        const Played played = Play(WithRectTransforms(
            scene, {root.transform, nestedCanvas.transform, nested.transform, parent.transform}));
        ASSERT_FALSE(played.frame.rgba.empty());
        ExpectColour(played.frame, 30, 30, overrideSorting ? kRed : kGreen,
                     overrideSorting ? "the overriding nested canvas on top" : "the later sibling on top");
    }
}

// Pixel-perfect overlay canvases snap an element's edges to whole device
// pixels: at scale factor 2 an element 10.3 canvas units from the canvas's
// corner (20.6 pixels) starts at 10.5 units (21 pixels); at scale factor 1
// an element at 10.4 starts at 10; without pixel perfect nothing moves.
TEST(CanvasPlayerThroughTheDevice, PixelPerfectSnapsElementEdgesToWholePixels)
{
    const struct
    {
        const char* name;
        bool pixelPerfect;
        float x;
        float snappedX;
        float snappedWidth;
    } cases[] = {{"Scaled", true, 10.3f, 10.5f, 30.0f}, {"Image", true, 10.4f, 10.0f, 31.0f},
                 {"Image", false, 10.4f, 10.4f, 30.2f}};
    for (const auto& test : cases)
    {
        SCOPED_TRACE(std::string(test.name) + (test.pixelPerfect ? " pixel perfect" : " free"));
        Colours()[test.name] = kRed;
        DrawnRects().clear();
        SceneDocument scene;
        scene.AddGameObject("Main Camera", {CameraJson()}, R"({"m_LocalPosition": {"x": 0, "y": 0, "z": -10}})",
                            true, 5);
        const auto canvas =
            scene.AddGameObject("Canvas", {CanvasJson(0, test.pixelPerfect ? ", \"m_PixelPerfect\": true" : "")});
        const auto image = scene.AddGameObject(
            test.name, {R"({"class": "CanvasRenderer"})", SceneDocument::Script("CanvasPlayerTests.dll:CanvasQuad")},
            RectFields(canvas.transform, test.x, 20, 30.2f, 40));
        const Played played = Play(WithRectTransforms(scene, {canvas.transform, image.transform}));
        ASSERT_FALSE(played.frame.rgba.empty());
        ASSERT_EQ(DrawnRects().count(test.name), 1u);
        const FenraEngine::Rect drawn = DrawnRects()[test.name];
        // The element's own rect starts at its pivot (0 at its lower-left corner).
        EXPECT_NEAR(test.x + drawn.m_XMin, test.snappedX, 1e-3f);
        EXPECT_NEAR(drawn.m_Width, test.snappedWidth, 1e-3f);
        const float scale = std::string(test.name) == "Scaled" ? 2.0f : 1.0f;
        const int firstColumn = int(std::ceil((test.x + drawn.m_XMin) * scale - 0.5f));
        ExpectColour(played.frame, firstColumn, int(30 * scale), kRed, "the first covered column");
        ExpectColour(played.frame, firstColumn - 1, int(30 * scale), kBlue, "the column before it");
    }
}
}
}
