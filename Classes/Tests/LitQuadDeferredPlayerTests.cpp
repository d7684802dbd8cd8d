// Deferred shading in the running player, drawn on llvmpipe: the same lit
// scene (a quad facing a perspective camera, lit by a directional light and
// a point light) drawn by a forward camera and by a deferred camera gives
// the same pixels, which are those the lights' falloff and angles predict;
// an object whose shader has no G-buffer pass is drawn forward after the
// G-buffer; the background keeps the camera's clear colour; the reflections
// pass hands its shader the scene's ambient light as probe lighting; an
// object drawn forward receives the sun's screen-space shadow.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Classes/FrameCapture.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GI/DeferredLighting.h"
#include "Runtime/Camera/RenderHelpers.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Shaders/Materials/Material.h"
#include "Runtime/Shaders/Materials/ScriptMapper.h"
#include "Runtime/Shaders/Runtime/Shader.h"
#include "Runtime/GfxDevice/PassApplyContext.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GI/Enlighten/Light.h"
#include "Runtime/GI/Enlighten/LightFalloff.h"
#include "Runtime/GI/Enlighten/LightManager.h"
#include "Runtime/Graphics/Mesh/QualitySettings/QualitySettings.h"
#include "Runtime/Camera/LightingServices.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/PNGFile.h"
#include "Tests/Support/PresentedFrame.h"
#include "Tests/Support/TemporaryFolder.h"

namespace DeferredShadingTests
{
constexpr int64_t kBuiltinQuadMesh = 10210;
constexpr int64_t kBuiltinCubeMesh = 10202;
constexpr float kCameraDistance = 10.0f;
constexpr float kFieldOfView = 60.0f;

// The point light, 1 unit in front of the quad.
constexpr float kLampX = 1.0f;
constexpr float kLampY = 1.5f;
constexpr float kLampIntensity = 0.6f;
constexpr float kSunIntensity = 0.3f;

std::string At(float x, float y, float z)
{
    return R"({"m_LocalPosition": {"x": )" + std::to_string(x) + R"(, "y": )" + std::to_string(y) + R"(, "z": )" +
           std::to_string(z) + "}}";
}

std::string LightComponent(int type, float range, float intensity)
{
    return R"({"class": "Light", "fields": {"m_Enabled": 1, "m_Type": )" + std::to_string(type) + R"(, "m_Range": )" +
           std::to_string(range) + R"(, "m_Intensity": )" + std::to_string(intensity) +
           R"(, "m_Color": {"r": 1, "g": 1, "b": 1, "a": 1}, "m_CullingMask": {"m_Bits": 4294967295}}})";
}

struct LitScene
{
    int renderingPath = 1;
    bool hdr = false;
    float lampRange = 5.0f;
    // The lit quad's side (the camera sees about 11.5 by 11.5 units at the quad).
    float litSide = 40.0f;
    // A second quad in front of the lit one, drawn with a shader that has no G-buffer pass.
    bool unlitQuad = false;
    // The lit quad's baked lightmap (0xFFFF: none).
    int lightmapIndex = 0xFFFF;
};

std::string BuildScene(const LitScene& options)
{
    SceneDocument scene;
    const int32_t resources = scene.AddExternal("Library/fenra default resources");
    scene.AddObject(
        R"({"class": "RenderSettings", "fields": {"m_AmbientMode": 3, "m_AmbientSkyColor": {"r": 0, "g": 0, "b": 0, "a": 1}}})");
    const int64_t shader = scene.AddObject(R"({"class": "Shader", "shader": "Shaders/Lit.json"})");
    const int64_t material = scene.AddObject(R"({"class": "Material", "fields": {"m_Name": "Lit", "m_Shader": )" +
                                             SceneDocument::Reference(shader) +
                                             R"(, "m_SavedProperties": {"m_Colors": [{"first": "_Color", "second": {"r": 1, "g": 1, "b": 1, "a": 1}}]}}})");
    scene.AddGameObject("Main Camera",
                        {R"({"class": "Camera", "fields": {"m_ClearFlags": 2, "m_BackGroundColor": {"r": 0, "g": 0, "b": 1, "a": 1},
                             "field of view": )" + std::to_string(kFieldOfView) + R"(, "near clip plane": 0.3, "far clip plane": 100,
                             "m_RenderingPath": )" + std::to_string(options.renderingPath) + R"(, "m_HDR": )" +
                         (options.hdr ? "true" : "false") + "}}"},
                        At(0.0f, 0.0f, -kCameraDistance), true, 5);
    auto quad = [&](const char* name, int64_t mat, const std::string& transform, int lightmapIndex = 0xFFFF) {
        scene.AddGameObject(name,
                            {R"({"class": "MeshFilter", "fields": {"m_Mesh": {"fileID": )" + std::to_string(resources) +
                                 R"(, "pathID": )" + std::to_string(kBuiltinQuadMesh) + "}}}",
                             R"({"class": "MeshRenderer", "fields": {"m_LightmapIndex": )" + std::to_string(lightmapIndex) +
                                 R"(, "m_Materials": [)" + SceneDocument::Reference(mat) + "]}}"},
                            transform);
    };
    quad("Lit", material,
         R"({"m_LocalScale": {"x": )" + std::to_string(options.litSide) + R"(, "y": )" + std::to_string(options.litSide) +
             R"(, "z": 1}})",
         options.lightmapIndex);
    if (options.unlitQuad)
    {
        const int64_t unlit = scene.AddObject(R"({"class": "Shader", "shader": "Shaders/UnlitColor.json"})");
        const int64_t red = scene.AddObject(R"({"class": "Material", "fields": {"m_Name": "Red", "m_Shader": )" +
                                            SceneDocument::Reference(unlit) +
                                            R"(, "m_SavedProperties": {"m_Colors": [{"first": "_Color", "second": {"r": 1, "g": 0, "b": 0, "a": 1}}]}}})");
        quad("Unlit", red, R"({"m_LocalPosition": {"x": -3, "y": -3, "z": -0.5}, "m_LocalScale": {"x": 2, "y": 2, "z": 1}})");
    }
    // The sun shines along +z, straight at the quad.
    scene.AddGameObject("Sun", {LightComponent(1, 10.0f, kSunIntensity)}, At(0.0f, 0.0f, -5.0f));
    scene.AddGameObject("Lamp", {LightComponent(2, options.lampRange, kLampIntensity)}, At(kLampX, kLampY, -1.0f));
    return scene.Text();
}

struct Frame
{
    std::vector<uint8_t> rgba;
    int width = 0;
    int height = 0;

    // The pixel where the camera sees world (x, y) on the plane z = 0.
    const uint8_t* At(float x, float y) const
    {
        const float halfHeight = kCameraDistance * std::tan(kFieldOfView * 0.5f * 3.14159265f / 180.0f);
        const float aspect = float(width) / float(height);
        const float ndcX = x / (halfHeight * aspect);
        const float ndcY = y / halfHeight;
        const int px = std::clamp(int(std::floor((ndcX + 1.0f) * 0.5f * float(width))), 0, width - 1);
        const int py = std::clamp(int(std::floor((1.0f - ndcY) * 0.5f * float(height))), 0, height - 1);
        return &rgba[(size_t(py) * size_t(width) + size_t(px)) * 4];
    }
};

Camera* MainCamera()
{
    if (GetRenderManager().GetOnscreenCameras().empty())
        return nullptr;
    return static_cast<Camera*>(Object::FindLiveObject(GetRenderManager().GetOnscreenCameras()[0]));
}

// The last of three frames of the scene, with the camera's rendering path as it ran.
Frame DrawScene(const LitScene& options, int& pathRun, float& sunColor, float& lampColor)
{
    GameTestScene game;
    if (options.hdr)
        game.SetManagerFields("GraphicsSettings", R"({"m_TierSettings_Tier1": {"renderingPath": 1, "useHDR": true},
            "m_TierSettings_Tier2": {"renderingPath": 1, "useHDR": true}, "m_TierSettings_Tier3": {"renderingPath": 1, "useHDR": true}})");
    Frame frame;
    if (!game.Build(BuildScene(options)) || !game.Start())
        return frame;
    game.RunFrames(1);
    TemporaryFolder frames;
    StartFrameCapture(frames.Path());
    game.RunFrames(3);
    StopFrameCapture();
    for (int written = 3; written > 0 && frame.rgba.empty(); --written)
        ReadPNGFile(frames.Path() + "/frame-000" + std::to_string(written) + ".png", frame.rgba, frame.width,
                    frame.height);
    Camera* camera = MainCamera();
    pathRun = camera != nullptr ? camera->GetRenderingPath() : -1;
    for (const ::Light* light = GetLightManager()->First(); light != nullptr; light = GetLightManager()->Next(*light))
        (light->GetType() == kLightDirectional ? sunColor : lampColor) = light->GetLightData().shaderRecord.color.r;
    game.Stop();
    return frame;
}

// The quad's brightness at (x, y): the sun's colour (it faces the quad) plus
// the lamp's falloff at the squared distance times the cosine 1 / d.
float PredictedBrightness(float x, float y, float sunColor, float lampColor, float lampRange)
{
    const float squared = (x - kLampX) * (x - kLampX) + (y - kLampY) * (y - kLampY) + 1.0f;
    const float lamp = lampColor * LightFalloff(squared / (lampRange * lampRange)) / std::sqrt(squared);
    return std::min(1.0f, sunColor + lamp);
}

// The lamp's volume lies inside the view depth (its pixels are marked in the
// stencil first), holds the camera (its back faces are drawn where the depth
// is greater) or reaches past both clip planes (a full-screen quad).
TEST(DeferredShadingThroughTheDevice, ADeferredCameraLightsTheQuadAsTheForwardCameraDoes)
{
    const struct
    {
        bool hdr;
        float lampRange;
    } cases[] = {{false, 5.0f}, {false, 12.0f}, {false, 150.0f}, {true, 5.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << (c.hdr ? "high range" : "low range") << ", lamp range " << c.lampRange);
        int forwardPath = -1, deferredPath = -1;
        float sun = 0.0f, lamp = 0.0f;
        LitScene options;
        options.hdr = c.hdr;
        options.lampRange = c.lampRange;
        const Frame forward = DrawScene(options, forwardPath, sun, lamp);
        options.renderingPath = 3;
        const Frame deferred = DrawScene(options, deferredPath, sun, lamp);
        ASSERT_FALSE(forward.rgba.empty());
        ASSERT_FALSE(deferred.rgba.empty());
        ASSERT_EQ(forward.width, deferred.width);
        ASSERT_EQ(forwardPath, 1);
        ASSERT_TRUE(GetGraphicsCaps().hasDeferred);
        EXPECT_EQ(deferredPath, 3);
        ASSERT_GT(sun, 0.0f);
        ASSERT_GT(lamp, 0.0f);
        int worst = 0;
        for (size_t i = 0; i < forward.rgba.size(); ++i)
        {
            if (i % 4 != 3)
                worst = std::max(worst, std::abs(int(forward.rgba[i]) - int(deferred.rgba[i])));
        }
        EXPECT_LE(worst, 2) << "the largest difference of a channel between the two paths";
        for (float x : {-4.0f, -1.0f, 0.0f, 1.0f, 1.5f, 2.5f, 4.0f})
        {
            for (float y : {-3.0f, 0.0f, 1.5f, 3.0f})
            {
                SCOPED_TRACE(testing::Message() << x << ", " << y);
                const float expected = 255.0f * PredictedBrightness(x, y, sun, lamp, c.lampRange);
                const uint8_t* pixel = deferred.At(x, y);
                EXPECT_NEAR(pixel[0], expected, 3.0f);
                EXPECT_NEAR(pixel[1], expected, 3.0f);
                EXPECT_NEAR(pixel[2], expected, 3.0f);
            }
        }
    }
}

TEST(DeferredShadingThroughTheDevice, ObjectsWithoutAGBufferPassDrawForwardAndTheBackgroundKeepsTheClearColour)
{
    LitScene options;
    options.renderingPath = 3;
    options.litSide = 4.0f;
    options.unlitQuad = true;
    int path = -1;
    float sun = 0.0f, lamp = 0.0f;
    const Frame frame = DrawScene(options, path, sun, lamp);
    ASSERT_FALSE(frame.rgba.empty());
    EXPECT_EQ(path, 3);
    const uint8_t* lit = frame.At(0.5f, 0.5f);
    EXPECT_NEAR(lit[1], 255.0f * PredictedBrightness(0.5f, 0.5f, sun, lamp, options.lampRange), 3.0f);
    const uint8_t* unlit = frame.At(-3.0f, -3.0f);
    EXPECT_EQ((std::vector<int>{unlit[0], unlit[1], unlit[2]}), (std::vector<int>{255, 0, 0})) << "drawn forward";
    const uint8_t* background = frame.At(4.0f, 3.0f);
    EXPECT_EQ((std::vector<int>{background[0], background[1], background[2]}), (std::vector<int>{0, 0, 255}));
}
// The ambient SH's constant terms as the device holds them after the reflections pass.
void RecordAmbientAfterReflections(Camera&, void* userData)
{
    auto& constants = *static_cast<Vector4f*>(userData);
    const BuiltinParamValues& builtins = GetGfxDevice().GetBuiltinParamValues();
    int index = 0;
    for (int channel = 0; channel < 3; ++channel)
    {
        const char* names[3] = {"fenra_SHAr", "fenra_SHAg", "fenra_SHAb"};
        if (FindBuiltinVector(names[channel], &index))
            constants[channel] = builtins.vectors[index].w;
    }
}

// A deferred camera that sees no object: the G-buffer job resets the SH to
// zero, then the reflections pass uploads the flat ambient colour.
TEST(DeferredShadingThroughTheDevice, TheReflectionsPassUploadsTheAmbientLight)
{
    SceneDocument scene;
    scene.AddObject(
        R"({"class": "RenderSettings", "fields": {"m_AmbientMode": 3, "m_AmbientSkyColor": {"r": 0.2, "g": 0.4, "b": 0.6, "a": 1}}})");
    scene.AddGameObject("Main Camera",
                        {R"({"class": "Camera", "fields": {"m_ClearFlags": 2, "field of view": 60, "near clip plane": 0.3,
                             "far clip plane": 100, "m_RenderingPath": 3, "m_HDR": false}})"},
                        At(0.0f, 0.0f, -kCameraDistance), true, 5);
    GameTestScene game;
    ASSERT_TRUE(game.Build(scene.Text()));
    ASSERT_TRUE(game.Start());
    Camera* camera = MainCamera();
    ASSERT_NE(camera, nullptr);
    Vector4f constants(-1.0f, -1.0f, -1.0f, 0.0f);
    camera->AddEventCallback({&RecordAmbientAfterReflections, &constants, 22});
    game.RunFrames(2);
    EXPECT_EQ(camera->GetRenderingPath(), 3);
    // The frame's ambient probe as the shaders take it: its constant terms.
    Vector4f expected[SphericalHarmonicsL2::kShaderConstantCount];
    const LightingEnvironment lighting = ServiceRegistry::Get<ForwardLightingService>().CaptureLightingEnvironment();
    lighting.ambientProbe.GetShaderConstants(expected);
    EXPECT_GT(expected[2].w, 0.1f);
    EXPECT_NEAR(constants.x, expected[0].w, 1e-5f);
    EXPECT_NEAR(constants.y, expected[1].w, 1e-5f);
    EXPECT_NEAR(constants.z, expected[2].w, 1e-5f);
    game.Stop();
}
// A cube of side 2 at z = -2 over a 40 x 40 quad whose shader has no G-buffer
// pass, under a sun slanted 45 degrees about y that casts cascaded shadows.
std::string ShadowedForwardQuadScene(int renderingPath)
{
    SceneDocument scene;
    const int32_t resources = scene.AddExternal("Library/fenra default resources");
    scene.AddObject(
        R"({"class": "RenderSettings", "fields": {"m_AmbientMode": 3, "m_AmbientSkyColor": {"r": 0, "g": 0, "b": 0, "a": 1}}})");
    auto material = [&](const char* shaderPath) {
        const int64_t shader = scene.AddObject(std::string(R"({"class": "Shader", "shader": ")") + shaderPath + "\"}");
        return scene.AddObject(R"({"class": "Material", "fields": {"m_Name": "Lit", "m_Shader": )" + SceneDocument::Reference(shader) +
                               R"(, "m_SavedProperties": {"m_Colors": [{"first": "_Color", "second": {"r": 1, "g": 1, "b": 1, "a": 1}}]}}})");
    };
    const int64_t forwardOnly = material("Shaders/LitForward.json");
    const int64_t lit = material("Shaders/Lit.json");
    scene.AddGameObject("Main Camera",
                        {R"({"class": "Camera", "fields": {"m_ClearFlags": 2, "m_BackGroundColor": {"r": 0, "g": 0, "b": 1, "a": 1},
                             "field of view": 60, "near clip plane": 0.3, "far clip plane": 100, "m_HDR": false, "m_RenderingPath": )" +
                         std::to_string(renderingPath) + "}}"},
                        At(0.0f, 0.0f, -kCameraDistance), true, 5);
    auto mesh = [&](const char* name, int64_t meshID, int64_t mat, bool casts, const std::string& transform) {
        scene.AddGameObject(name,
                            {R"({"class": "MeshFilter", "fields": {"m_Mesh": {"fileID": )" + std::to_string(resources) +
                                 R"(, "pathID": )" + std::to_string(meshID) + "}}}",
                             R"({"class": "MeshRenderer", "fields": {"m_CastShadows": )" + std::string(casts ? "1" : "0") +
                                 R"(, "m_ReceiveShadows": 1, "m_Materials": [)" + SceneDocument::Reference(mat) + "]}}"},
                            transform);
    };
    mesh("Quad", kBuiltinQuadMesh, forwardOnly, false, R"({"m_LocalScale": {"x": 40, "y": 40, "z": 1}})");
    mesh("Cube", kBuiltinCubeMesh, lit, true, R"({"m_LocalPosition": {"x": 0, "y": 0, "z": -2}, "m_LocalScale": {"x": 2, "y": 2, "z": 2}})");
    scene.AddGameObject("Sun",
                        {R"({"class": "Light", "fields": {"m_Enabled": 1, "m_Type": 1, "m_Intensity": 1,
                             "m_Color": {"r": 1, "g": 1, "b": 1, "a": 1}, "m_CullingMask": {"m_Bits": 4294967295},
                             "m_Shadows": {"m_Type": 1, "m_Resolution": 3, "m_Strength": 0.6, "m_Bias": 0.05, "m_NormalBias": 0.0, "m_NearPlane": 0.2}}})"},
                        R"({"m_LocalPosition": {"x": 0, "y": 0, "z": -5}, "m_LocalRotation": {"x": 0, "y": 0.38268343, "z": 0, "w": 0.92387953}})");
    return scene.Text();
}

// The device's flags for the deferred paths, set on the running device's capabilities for one draw.
struct DeferredDeviceFlags
{
    bool cullOffForQuadLights = false;
    bool biasForwardObjectsDepth = false;
};

Frame DrawShadowedForwardQuad(int renderingPath, int& pathRun, DeferredDeviceFlags flags = {})
{
    GameTestScene game;
    game.SetManagerFields("GraphicsSettings", R"({"m_TierSettings_Tier1": {"renderingPath": 1, "useCascadedShadowMaps": true},
        "m_TierSettings_Tier2": {"renderingPath": 1, "useCascadedShadowMaps": true},
        "m_TierSettings_Tier3": {"renderingPath": 1, "useCascadedShadowMaps": true}})");
    Frame frame;
    if (!game.Build(ShadowedForwardQuadScene(renderingPath)) || !game.Start())
        return frame;
    GraphicsCaps& caps = GetGraphicsCaps();
    const GraphicsCaps saved = caps;
    caps.forcesCullOffForQuadLights = flags.cullOffForQuadLights;
    caps.biasesForwardObjectsDepth = flags.biasForwardObjectsDepth;
    QualitySettings& quality = GetQualitySettings();
    QualitySetting& level = quality.EditLevels()[size_t(quality.GetCurrentIndex())];
    const QualitySetting savedLevel = level;
    level.shadows = 1;
    level.shadowDistance = 40.0f;
    level.shadowCascades = 1;
    game.RunFrames(1);
    TemporaryFolder frames;
    StartFrameCapture(frames.Path());
    game.RunFrames(3);
    StopFrameCapture();
    for (int written = 3; written > 0 && frame.rgba.empty(); --written)
        ReadPNGFile(frames.Path() + "/frame-000" + std::to_string(written) + ".png", frame.rgba, frame.width,
                    frame.height);
    Camera* camera = MainCamera();
    pathRun = camera != nullptr ? camera->GetRenderingPath() : -1;
    // The frame leaves culling and the depth bias as it found them.
    EXPECT_EQ(GetGfxDevice().GetForceCullMode(), -1);
    float bias = -1.0f, slope = -1.0f;
    GetGfxDevice().GetUserDepthBias(bias, slope);
    EXPECT_EQ(bias, 0.0f);
    EXPECT_EQ(slope, 0.0f);
    caps.forcesCullOffForQuadLights = saved.forcesCullOffForQuadLights;
    caps.biasesForwardObjectsDepth = saved.biasesForwardObjectsDepth;
    level = savedLevel;
    game.Stop();
    return frame;
}

// The quad is drawn forward after the G-buffer; its depth, drawn into the
// camera's depth before the screen-space shadows are collected, lets the
// cube's shadow fall on it as it does under a forward camera.
TEST(DeferredShadingThroughTheDevice, AnObjectDrawnForwardReceivesTheScreenSpaceShadow)
{
    int forwardPath = -1, deferredPath = -1;
    const Frame forward = DrawShadowedForwardQuad(1, forwardPath);
    const Frame deferred = DrawShadowedForwardQuad(3, deferredPath);
    ASSERT_FALSE(forward.rgba.empty());
    ASSERT_FALSE(deferred.rgba.empty());
    EXPECT_EQ(forwardPath, 1);
    EXPECT_EQ(deferredPath, 3);
    // Past the cube's right side the shadow darkens the quad.
    const uint8_t* shadowed = forward.At(2.5f, 0.0f);
    const uint8_t* open = forward.At(-4.0f, 0.0f);
    ASSERT_LT(int(shadowed[0]) + 30, int(open[0])) << "the forward camera shows the shadow";
    for (const auto& [x, y] : std::vector<std::pair<float, float>>{{2.5f, 0.0f}, {3.5f, 0.5f}, {-4.0f, 0.0f}, {5.0f, 3.0f}})
    {
        SCOPED_TRACE(testing::Message() << x << ", " << y);
        EXPECT_NEAR(deferred.At(x, y)[0], forward.At(x, y)[0], 3);
    }
}

// Devices that force culling off for quad lights, or bias the forward
// objects' depth, draw the sun's quad and the forward quad's depth with those
// states and put them back: the frame is the one the device without the flags draws.
TEST(DeferredShadingThroughTheDevice, TheDeviceFlagsForQuadLightsAndForwardDepthKeepTheFrame)
{
    int path = -1;
    const Frame plain = DrawShadowedForwardQuad(3, path);
    ASSERT_FALSE(plain.rgba.empty());
    const struct
    {
        const char* name;
        DeferredDeviceFlags flags;
    } cases[] = {{"culling off for quad lights", {true, false}}, {"forward depth biased", {false, true}}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Frame flagged = DrawShadowedForwardQuad(3, path, c.flags);
        ASSERT_FALSE(flagged.rgba.empty());
        EXPECT_EQ(path, 3);
        for (const auto& [x, y] : std::vector<std::pair<float, float>>{{2.5f, 0.0f}, {3.5f, 0.5f}, {-4.0f, 0.0f}, {5.0f, 3.0f}})
        {
            SCOPED_TRACE(testing::Message() << x << ", " << y);
            EXPECT_NEAR(flagged.At(x, y)[0], plain.At(x, y)[0], 2);
        }
    }
}

// Before the transparent objects, after the deferred loop: a red full-screen
// quad drawn only where the stencil still holds the G-buffer's tag 0x80.
void DrawRedOverTaggedPixels(Camera& camera, void* userData)
{
    Material& red = *static_cast<Material*>(userData);
    GfxDevice& device = GetGfxDevice();
    const int channels = red.SetPass(0, *gGlobalPassApplyContext, 0, true);
    if (channels < 0)
        return;
    device.SetStencilState(device.CreateStencilState(DeferredStencilState(0x80, 0, 3, 0)), 0x80);
    DeviceMatricesScope matrices(device);
    device.SetWorldMatrix(Matrix4x4f::identity);
    LoadFullScreenOrthoMatrix(device, 0.0f, camera.GetProjectionFar());
    DrawFullScreenQuadWithRays(device, camera, Rectf(0.0f, 0.0f, 1.0f, 1.0f), camera.GetProjectionNear() * 1.001f);
    SetDeferredStencilDisabled(device);
}

// A camera that asks for the stencil to be cleared after lighting leaves no
// tag for later passes; without it the lit quad's pixels keep theirs.
TEST(DeferredShadingThroughTheDevice, TheCameraCanClearTheStencilAfterLighting)
{
    for (int path : {3, 2})
    {
        for (bool clear : {false, true})
        {
            SCOPED_TRACE(testing::Message() << "path " << path << (clear ? ", cleared" : ", kept"));
            LitScene options;
            options.renderingPath = path;
            options.litSide = 4.0f;
            GameTestScene game;
            ASSERT_TRUE(game.Build(BuildScene(options)));
            ASSERT_TRUE(game.Start());
            Camera* camera = MainCamera();
            ASSERT_NE(camera, nullptr);
            camera->SetClearStencilAfterLightingPass(clear);
            Shader* unlit = GetScriptMapper()->FindShader("Unlit/Color");
            ASSERT_NE(unlit, nullptr);
            Material* red = Material::CreateMaterial(unlit, Material::kHiddenMaterialFlags);
            red->SetColor(FastPropertyName::GetID("_Color"), ColorRGBAf(1, 0, 0, 1));
            camera->AddEventCallback({&DrawRedOverTaggedPixels, red, 16});
            PresentedFrame presented = RunFramesCapturingTheLast(game, 3);
            Frame frame;
            frame.rgba = std::move(presented.rgba);
            frame.width = presented.width;
            frame.height = presented.height;
            ASSERT_FALSE(frame.rgba.empty());
            EXPECT_EQ(camera->GetRenderingPath(), path);
            const uint8_t* lit = frame.At(0.5f, 0.5f);
            if (clear)
                EXPECT_GT(lit[1], 100) << "the lit quad as the lights left it";
            else
                EXPECT_EQ((std::vector<int>{lit[0], lit[1], lit[2]}), (std::vector<int>{255, 0, 0})) << "still tagged";
            const uint8_t* background = frame.At(4.0f, 3.0f);
            EXPECT_EQ((std::vector<int>{background[0], background[1], background[2]}), (std::vector<int>{0, 0, 255}));
            DestroyObjectImmediate(red, false);
            game.Stop();
        }
    }
}

void CountForwardOpaquePasses(Camera&, void* userData)
{
    ++*static_cast<int*>(userData);
}

// With a shadow mask in use (the lightmap settings' option, shadows on) a
// device of fewer than five render targets draws the lightmapped objects
// forward after the G-buffer; five targets hold the mask in the G-buffer.
TEST(DeferredShadingThroughTheDevice, TheShadowMaskSendsLightmappedObjectsForwardOnDevicesOfFourTargets)
{
    const struct
    {
        const char* name;
        bool shadows;
        int renderTargets;
        int lightmapIndex;
        bool drawnForward;
    } cases[] = {{"four targets, lightmapped", true, 4, 0, true},
                 {"eight targets, lightmapped", true, 8, 0, false},
                 {"four targets, not lightmapped", true, 4, 0xFFFF, false},
                 {"no shadow mask without shadows", false, 4, 0, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        LitScene options;
        options.renderingPath = 3;
        options.lightmapIndex = c.lightmapIndex;
        GameTestScene game;
        ASSERT_TRUE(game.Build(BuildScene(options)));
        ASSERT_TRUE(game.Start());
        GraphicsCaps& caps = GetGraphicsCaps();
        const int savedTargets = caps.maxMRTs;
        caps.maxMRTs = c.renderTargets;
        QualitySetting& level = GetQualitySettings().EditLevels()[size_t(GetQualitySettings().GetCurrentIndex())];
        const QualitySetting savedLevel = level;
        level.shadows = c.shadows ? 1 : 0;
        Camera* camera = MainCamera();
        ASSERT_NE(camera, nullptr);
        int forwardPasses = 0;
        camera->AddEventCallback({&CountForwardOpaquePasses, &forwardPasses, 10});
        game.RunFrames(2);
        EXPECT_EQ(camera->GetRenderingPath(), 3);
        EXPECT_EQ(forwardPasses, c.drawnForward ? 2 : 0);
        level = savedLevel;
        caps.maxMRTs = savedTargets;
        game.Stop();
    }
}
}  // namespace DeferredShadingTests
