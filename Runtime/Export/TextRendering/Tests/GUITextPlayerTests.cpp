// GUIText in the played player, drawn on llvmpipe: "Hello" at 32 pixels from
// the built-in font lights pixels inside the glyph quads the text mesh cache
// laid out for it, at the text's screen position, and none elsewhere; a text
// asked for once is collected after five unused frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Platform/Orrery/Registration.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextMeshGenerator.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/PresentedFrame.h"

namespace gui_text_player_test
{
namespace
{
using TextRendering::TextMeshGenerator;

constexpr char16_t kTransient[] = u"asked for once";
// Frame counts of the probe's updates, and whether the transient text was still cached then.
int32_t s_RequestFrame = -1;
std::vector<std::pair<int32_t, size_t>> s_CacheSizes;

class CacheProbe : public FenraEngine::ScriptBehaviour
{
public:
    void Update()
    {
        const int32_t frame = GetTimeManager().GetFrameCount();
        if (s_RequestFrame < 0)
        {
            s_RequestFrame = frame;
            TextMeshGenerator::Get(reinterpret_cast<const uint16_t*>(kTransient), 14, nullptr, 0, 0, true, true,
                                   ColorRGBA32(255, 255, 255, 255), 0, 0.0f, 4.0f, 1.0f, 1.0f, 0);
        }
        s_CacheSizes.emplace_back(frame, TextMeshGenerator::GetCacheSize());
    }
};
const orrery::MethodDefinition kProbeMethods[] = {ORRERY_METHOD(CacheProbe, Update)};
const orrery::ClassDefinition kClasses[] = {{.namespaceName = "", .name = "CacheProbe", ORRERY_CLASS(CacheProbe),
                                             .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>,
                                             .methods = kProbeMethods}};
const orrery::AssemblyDefinition kAssembly{"GUITextPlayerTests", kClasses};

std::string GUITextObject(const char* text, int fontSize)
{
    return std::string(R"({"class": "GUIText", "fields": {"m_Enabled": 1, "m_Text": ")") + text +
           R"(", "m_FontSize": )" + std::to_string(fontSize) + R"(, "m_PixelCorrect": true}})";
}

TEST(GUITextPlayerThroughTheDevice, HelloDrawsGlyphPixelsWhereItsQuadsLieAndNothingElsewhere)
{
    orrery::RegisterAssembly(kAssembly);
    s_RequestFrame = -1;
    s_CacheSizes.clear();
    SceneDocument scene;
    scene.AddGameObject("Main Camera",
                        {R"({"class": "Camera", "fields": {"m_ClearFlags": 2, "m_BackGroundColor": {"r": 0, "g": 0, "b": 1, "a": 1},
                             "orthographic": true, "orthographic size": 5, "near clip plane": 0.3, "far clip plane": 100}})",
                         R"({"class": "GUILayer", "fields": {"m_Enabled": 1}})"},
                        R"({"m_LocalPosition": {"x": 0, "y": 0, "z": -10}})", true, 5);
    scene.AddGameObject("Greeting", {GUITextObject("Hello", 32)}, R"({"m_LocalPosition": {"x": 0.25, "y": 0.5, "z": 0}})");
    scene.AddGameObject("Probe", {SceneDocument::Script("GUITextPlayerTests.dll:CacheProbe")});
    GameTestScene game{{"GUITextPlayerTests.dll"}};
    ASSERT_TRUE(game.Build(scene.Text()));
    LogCapture log;
    ASSERT_TRUE(game.Start());
    game.RunFrames(1);
    const PresentedFrame frame = RunFramesCapturingTheLast(game, 3);
    ASSERT_FALSE(frame.rgba.empty());

    // The generator the GUIText drew with: the cache hands the same one out again.
    const std::u16string hello = u"Hello";
    TextMeshGenerator* generator =
        TextMeshGenerator::Get(reinterpret_cast<const uint16_t*>(hello.data()), 5, nullptr, 0, 0, true, true,
                               ColorRGBA32(255, 255, 255, 255), 32, 0.0f, 4.0f, 1.0f, 1.0f, 0);
    ASSERT_NE(generator, nullptr);
    Mesh* mesh = generator->GetMesh();
    ASSERT_NE(mesh, nullptr);
    std::vector<Vector3f> vertices(mesh->GetVertexCount());
    mesh->GetPositionsAsFloat3(vertices.data());
    ASSERT_EQ(vertices.size(), 24u);

    // Pixel-correct drawing: the block's upper left corner at the rounded
    // viewport position, layout y down from it.
    const float anchorX = std::floor(0.25f * float(frame.width) + 0.5f);
    const float anchorY = std::floor(0.5f * float(frame.height) + 0.5f);
    struct Box
    {
        int x0, y0, x1, y1;
    };
    std::vector<Box> glyphs;
    for (size_t q = 0; q + 4 <= 20; q += 4)
    {
        const float left = anchorX + vertices[q].x;
        const float right = anchorX + vertices[q + 1].x;
        const float top = anchorY - vertices[q].y;
        const float bottom = anchorY - vertices[q + 3].y;
        glyphs.push_back({int(std::floor(left)), int(std::floor(bottom)), int(std::ceil(right)), int(std::ceil(top))});
    }
    const auto insideAGlyph = [&](int x, int y) {
        return std::any_of(glyphs.begin(), glyphs.end(),
                           [&](const Box& box) { return x >= box.x0 && x < box.x1 && y >= box.y0 && y < box.y1; });
    };
    const auto isText = [&](int x, int y) { return frame.At(x, y)[0] > 128; };
    for (const Box& box : glyphs)
    {
        int lit = 0;
        for (int y = box.y0; y < box.y1; ++y)
            for (int x = box.x0; x < box.x1; ++x)
                lit += isText(x, y) ? 1 : 0;
        EXPECT_GT(lit, 10) << "a glyph quad at x " << box.x0 << " holds its glyph's pixels";
    }
    int stray = 0;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x)
            if (!insideAGlyph(x, y))
            {
                const uint8_t* pixel = frame.At(x, y);
                stray += pixel[0] != 0 || pixel[1] != 0 || pixel[2] != 255 ? 1 : 0;
            }
    EXPECT_EQ(stray, 0) << "outside the quads only the clear colour";

    // The transient text: cached while used within five frames, collected after.
    game.RunFrames(8);
    game.Stop();
    ASSERT_GE(s_RequestFrame, 0);
    for (const auto& [frameCount, cached] : s_CacheSizes)
    {
        SCOPED_TRACE(frameCount - s_RequestFrame);
        // The GUIText's own generator is made in the request frame's render, after the update.
        if (frameCount - s_RequestFrame >= 1 && frameCount - s_RequestFrame <= 5)
        {
            EXPECT_EQ(cached, 2u);
        }
        else if (frameCount - s_RequestFrame >= 7)
        {
            EXPECT_EQ(cached, 1u);
        }
    }
    for (const LogCapture::Entry& entry : log.GetEntries())
        EXPECT_TRUE(entry.logType != kLogTypeError && entry.logType != kLogTypeException) << entry.message;
}
}
}
