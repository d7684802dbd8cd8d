// Baked lightmaps in the running player, drawn on llvmpipe: the data builder
// bakes a baked point light into a lit quad's lightmap, and the player draws
// the quad with its lightmap's texels where the light's falloff and angle
// predict them, while the baked light adds no realtime light of its own.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Classes/FrameCapture.h"
#include "Runtime/GI/Enlighten/Light.h"
#include "Runtime/GI/Enlighten/LightFalloff.h"
#include "Runtime/GI/Enlighten/LightManager.h"
#include "Runtime/GI/Enlighten/LightCulling.h"
#include "Runtime/GI/LightmapSettings.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/PNGFile.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
constexpr float kLightmapViewSize = 5.0f;
constexpr int kLightmapTexels = 32;
constexpr float kLightmappedQuadSide = 8.0f;
const Vector3f kBakedLampPosition(-2.0f, 0.5f, -1.0f);
constexpr float kBakedLampRange = 6.0f;

// A frame's RGBA rows from the top, read at world points of the plane z = 0.
struct LightmapFrame
{
    std::vector<uint8_t> rgba;
    int width = 0;
    int height = 0;

    const uint8_t* At(float x, float y) const
    {
        const float pixelsPerUnit = float(height) / (2.0f * kLightmapViewSize);
        const int px = int(std::floor(float(width) * 0.5f + x * pixelsPerUnit));
        const int py = int(std::floor(float(height) * 0.5f - y * pixelsPerUnit));
        return &rgba[(size_t(py) * size_t(width) + size_t(px)) * 4];
    }
};

LightmapFrame CaptureLightmapFrame(GameTestScene& game)
{
    TemporaryFolder frames;
    StartFrameCapture(frames.Path());
    game.RunFrames(3);
    StopFrameCapture();
    LightmapFrame frame;
    for (int written = 3; written > 0 && frame.rgba.empty(); --written)
        ReadPNGFile(frames.Path() + "/frame-000" + std::to_string(written) + ".png", frame.rgba, frame.width,
                    frame.height);
    return frame;
}

// A dark scene (no ambient light) with an orthographic camera, a white lit
// quad of 8 x 8 units whose mesh has lightmap UVs, lightmap 0 baked by the
// build from one baked point light in front of the quad.
std::string LightmappedScene(int lightmapping)
{
    SceneDocument scene;
    scene.AddObject(R"({"class": "RenderSettings", "fields": {"m_AmbientMode": 3,
                        "m_AmbientSkyColor": {"r": 0, "g": 0, "b": 0, "a": 1}}})");
    const int64_t shader = scene.AddObject(R"({"class": "Shader", "shader": "Shaders/Lit.json"})");
    const int64_t material = scene.AddObject(R"({"class": "Material", "fields": {"m_Name": "Lit", "m_Shader": )" +
                                             SceneDocument::Reference(shader) +
                                             R"(, "m_SavedProperties": {"m_Colors": [{"first": "_Color", "second": {"r": 1, "g": 1, "b": 1, "a": 1}}]}}})");
    const int64_t mesh = scene.AddObject(R"({"class": "Mesh", "generate": "Quad.fbx", "lightmapUVs": true})");
    const int64_t lightmap = scene.AddObject(R"({"class": "Texture2D", "bake": {"width": )" +
                                             std::to_string(kLightmapTexels) + R"(, "height": )" +
                                             std::to_string(kLightmapTexels) + R"(}, "fields": {"m_Name": "Lightmap-0"}})");
    scene.AddObject(R"({"class": "LightmapSettings", "fields": {"m_LightmapsMode": 0, "m_Lightmaps": [{"m_Lightmap": )" +
                    SceneDocument::Reference(lightmap) + "}]}}");
    scene.AddGameObject("Main Camera",
                        {R"({"class": "Camera", "fields": {"m_ClearFlags": 2, "m_BackGroundColor": {"r": 0, "g": 0, "b": 1, "a": 1},
                             "orthographic": true, "orthographic size": 5, "near clip plane": 0.3, "far clip plane": 100}})"},
                        R"({"m_LocalPosition": {"x": 0, "y": 0, "z": -10}})", true, 5);
    scene.AddGameObject("Quad",
                        {R"({"class": "MeshFilter", "fields": {"m_Mesh": )" + SceneDocument::Reference(mesh) + "}}",
                         R"({"class": "MeshRenderer", "fields": {"m_Materials": [)" + SceneDocument::Reference(material) +
                             R"(], "m_LightmapIndex": 0, "m_LightmapTilingOffset": {"x": 1, "y": 1, "z": 0, "w": 0}}})"},
                        R"({"m_LocalScale": {"x": 8, "y": 8, "z": 1}})");
    scene.AddGameObject("Lamp",
                        {R"({"class": "Light", "fields": {"m_Enabled": 1, "m_Type": 2, "m_Range": )" +
                         std::to_string(kBakedLampRange) + R"(, "m_Intensity": 1, "m_Lightmapping": )" +
                         std::to_string(lightmapping) + R"(, "m_Color": {"r": 1, "g": 0.5, "b": 0.25, "a": 1}}})"},
                        R"({"m_LocalPosition": {"x": -2, "y": 0.5, "z": -1}})");
    return scene.Text();
}

// The light the bake predicts on the quad (facing -z) at a world point: Lambert's cosine times the falloff.
float PredictedLight(float x, float y)
{
    const Vector3f toLight = kBakedLampPosition - Vector3f(x, y, 0.0f);
    const float distance = Magnitude(toLight);
    const float cosine = std::max(0.0f, -toLight.z / distance);
    return cosine * LightFalloff(distance * distance / (kBakedLampRange * kBakedLampRange));
}
}  // namespace

TEST(LightmapsThroughTheDevice, ALightmappedQuadShowsTheTexelsTheBakeOfItsBakedLightPredicts)
{
    GameTestScene game;
    ASSERT_TRUE(game.Build(LightmappedScene(2)));
    ASSERT_TRUE(game.Start());
    const LightmapSettings* settings = GetLightmapSettings();
    ASSERT_NE(settings, nullptr);
    ASSERT_EQ(settings->GetLightmaps().size(), 1u);
    const Texture2D* lightmap = settings->GetLightmaps()[0].m_Lightmap.Resolve();
    ASSERT_NE(lightmap, nullptr);
    EXPECT_EQ(lightmap->GetDataWidth(), kLightmapTexels);
    EXPECT_EQ(lightmap->GetUsageMode(), 2) << "RGBM";
    // The baked lamp is left out of realtime lighting.
    const Light* lamp = GetLightManager()->First();
    ASSERT_NE(lamp, nullptr);
    EXPECT_FALSE(IsRealtimeLightActive(lamp->GetLightData(), ~0u));

    const LightmapFrame frame = CaptureLightmapFrame(game);
    ASSERT_FALSE(frame.rgba.empty());
    const float texelSide = kLightmappedQuadSide / float(kLightmapTexels);
    int lit = 0;
    for (int ty = 1; ty < kLightmapTexels - 1; ty += 3)
        for (int tx = 1; tx < kLightmapTexels - 1; tx += 3)
        {
            // The world point of the texel's centre; the pixel there shows that texel.
            const float x = -0.5f * kLightmappedQuadSide + (float(tx) + 0.5f) * texelSide;
            const float y = -0.5f * kLightmappedQuadSide + (float(ty) + 0.5f) * texelSide;
            SCOPED_TRACE(testing::Message() << "texel " << tx << ", " << ty);
            const float light = PredictedLight(x, y);
            const uint8_t* pixel = frame.At(x, y);
            EXPECT_NEAR(pixel[0], 255.0f * std::min(1.0f, light), 4.0f);
            EXPECT_NEAR(pixel[1], 255.0f * std::min(1.0f, 0.5f * light), 4.0f);
            EXPECT_NEAR(pixel[2], 255.0f * std::min(1.0f, 0.25f * light), 4.0f);
            lit += light > 0.1f ? 1 : 0;
        }
    EXPECT_GT(lit, 10) << "the lamp lights part of the quad";
    // Past the lamp's range the quad is black; beside it the camera's blue.
    const uint8_t* far = frame.At(3.8f, -3.8f);
    EXPECT_LE(far[0] + far[1] + far[2], 3);
    EXPECT_EQ(frame.At(4.5f, 0.0f)[2], 255);
    game.Stop();
}

TEST(LightmapsThroughTheDevice, ARealtimeLightIsNotBakedAndLightsTheLightmappedQuadLive)
{
    GameTestScene game;
    ASSERT_TRUE(game.Build(LightmappedScene(4)));
    ASSERT_TRUE(game.Start());
    const Light* lamp = GetLightManager()->First();
    ASSERT_NE(lamp, nullptr);
    EXPECT_TRUE(IsRealtimeLightActive(lamp->GetLightData(), ~0u));
    const LightmapFrame frame = CaptureLightmapFrame(game);
    ASSERT_FALSE(frame.rgba.empty());
    // Nothing is baked: the lightmap is black, and the point light draws in its additive pass.
    const uint8_t* near = frame.At(-2.0f, 0.5f);
    EXPECT_GT(near[0], 100);
    game.Stop();
}
