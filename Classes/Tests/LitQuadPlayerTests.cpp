// A point light beside a lit quad in the running player, drawn on llvmpipe:
// the quad's pixels brighten by the light's falloff and its angle to the
// surface, and none past its range; a light the camera's mask leaves out and
// one outside the view add nothing.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Classes/FrameCapture.h"
#include "Runtime/GI/Enlighten/LightFalloff.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/PNGFile.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
constexpr int64_t kBuiltinQuadMesh = 10210;
constexpr float kOrthographicSize = 5.0f;

std::string Light(float range, const char* mask)
{
    return std::string(R"({"class": "Light", "fields": {"m_Enabled": 1, "m_Type": 2, "m_Range": )") +
           std::to_string(range) + R"(, "m_Intensity": 1.0, "m_Color": {"r": 1, "g": 1, "b": 1, "a": 1}, "m_CullingMask": {"m_Bits": )" +
           mask + "}}}";
}

std::string At(float x, float y, float z)
{
    return R"({"m_LocalPosition": {"x": )" + std::to_string(x) + R"(, "y": )" + std::to_string(y) + R"(, "z": )" +
           std::to_string(z) + "}}";
}

TEST(LitQuadThroughTheDevice, APointLightBrightensTheQuadByItsFalloffAndNothingPastItsRange)
{
    SceneDocument scene;
    const int32_t resources = scene.AddExternal("Library/fenra default resources");
    const int64_t shader = scene.AddObject(R"({"class": "Shader", "shader": "Shaders/Lit.json"})");
    const int64_t material = scene.AddObject(R"({"class": "Material", "fields": {"m_Name": "Lit", "m_Shader": )" +
                                             SceneDocument::Reference(shader) +
                                             R"(, "m_SavedProperties": {"m_Colors": [{"first": "_Color", "second": {"r": 1, "g": 1, "b": 1, "a": 1}}]}}})");
    scene.AddGameObject("Main Camera",
                        {R"({"class": "Camera", "fields": {"m_ClearFlags": 2, "m_BackGroundColor": {"r": 0, "g": 0, "b": 1, "a": 1},
                             "orthographic": true, "orthographic size": 5, "near clip plane": 0.3, "far clip plane": 100}})"},
                        At(0.0f, 0.0f, -10.0f), true, 5);
    scene.AddGameObject("Quad",
                        {R"({"class": "MeshFilter", "fields": {"m_Mesh": {"fileID": )" + std::to_string(resources) +
                             R"(, "pathID": )" + std::to_string(kBuiltinQuadMesh) + "}}}",
                         R"({"class": "MeshRenderer", "fields": {"m_Materials": [)" + SceneDocument::Reference(material) + "]}}"},
                        R"({"m_LocalScale": {"x": 40, "y": 40, "z": 1}})");
    scene.AddGameObject("Lamp", {Light(5.0f, "4294967295")}, At(0.0f, 0.0f, -1.0f));
    // Left out by the camera's mask (it lights no layer), and far outside the view.
    scene.AddGameObject("Masked", {Light(5.0f, "0")}, At(0.0f, 0.0f, -1.0f));
    scene.AddGameObject("Away", {Light(5.0f, "4294967295")}, At(40.0f, 0.0f, -1.0f));
    GameTestScene game;
    ASSERT_TRUE(game.Build(scene.Text()));
    ASSERT_TRUE(game.Start());
    game.RunFrames(1);

    TemporaryFolder frames;
    StartFrameCapture(frames.Path());
    game.RunFrames(3);
    StopFrameCapture();
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    for (int written = 3; written > 0 && rgba.empty(); --written)
        ReadPNGFile(frames.Path() + "/frame-000" + std::to_string(written) + ".png", rgba, width, height);
    ASSERT_FALSE(rgba.empty());
    const float pixelsPerUnit = float(height) / (2.0f * kOrthographicSize);
    auto pixel = [&](float x, float y) {
        const int px = int(std::floor(float(width) * 0.5f + x * pixelsPerUnit));
        const int py = int(std::floor(float(height) * 0.5f - y * pixelsPerUnit));
        return &rgba[(size_t(py) * size_t(width) + size_t(px)) * 4];
    };
    // On the quad (z = 0) at distance d from the light 1 unit in front of it:
    // falloff of (d / range)^2 times the cosine 1 / d.
    for (float x : {0.0f, 0.5f, 1.0f, 2.0f, 3.0f, 4.0f, 4.6f})
    {
        SCOPED_TRACE(x);
        const float squaredDistance = x * x + 1.0f;
        const float expected = 255.0f * LightFalloff(squaredDistance / 25.0f) / std::sqrt(squaredDistance);
        const uint8_t* lit = pixel(x + 0.5f / pixelsPerUnit, 0.5f / pixelsPerUnit);
        EXPECT_NEAR(lit[0], expected, 3.0f);
        EXPECT_NEAR(lit[1], expected, 3.0f);
        EXPECT_NEAR(lit[2], expected, 3.0f);
    }
    // Past the range the quad stays unlit (black), not the background.
    for (float x : {-4.95f, 4.95f})
    {
        SCOPED_TRACE(x);
        const uint8_t* dark = pixel(x, 0.0f);
        EXPECT_EQ(dark[0], 0);
        EXPECT_EQ(dark[2], 0);
    }
    game.Stop();
}
}
