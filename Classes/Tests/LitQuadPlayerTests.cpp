// Lit surfaces in the running player, drawn on llvmpipe: a point light
// beside a lit quad brightens its pixels by the light's falloff and its angle
// to the surface, and none past its range; a light the camera's mask leaves
// out and one outside the view add nothing. A directional light and four
// point lights on a lit plane: the quality level's pixel light count decides
// which point lights draw per pixel and which per vertex. A quad moved by a
// script through a set of light probes takes the SH its position predicts.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "Classes/FrameCapture.h"
#include "Platform/Orrery/Registration.h"
#include "Runtime/Camera/PerObjectLightProbes.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Core/Transform.h"
#include "Runtime/Export/Graphics/Renderer.h"
#include "Runtime/GI/ForwardLighting.h"
#include "Runtime/GI/SkyboxDrawing.h"
#include "Runtime/GI/LightProbeProxyVolume.h"
#include "Runtime/GI/LightProbes.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/GI/LightmapSettings.h"
#include "Runtime/Graphics/Mesh/RenderNode.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GI/Enlighten/Light.h"
#include "Runtime/GI/Enlighten/LightCulling.h"
#include "Runtime/GI/Enlighten/ShadowCasterCulling.h"
#include "Runtime/GI/Enlighten/SharedLightData.h"
#include "Runtime/Particles/ParticleModules.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/GI/Enlighten/LightFalloff.h"
#include "Runtime/GI/Enlighten/LightManager.h"
#include "Runtime/Math/ColorUtility.h"
#include "Runtime/Graphics/Mesh/QualitySettings/QualitySettings.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/PNGFile.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
constexpr int64_t kBuiltinPlaneMesh = 10204;
constexpr int64_t kBuiltinQuadMesh = 10210;
constexpr float kOrthographicSize = 5.0f;

std::string At(float x, float y, float z)
{
    return R"({"m_LocalPosition": {"x": )" + std::to_string(x) + R"(, "y": )" + std::to_string(y) + R"(, "z": )" +
           std::to_string(z) + "}}";
}

std::string Light(float range, const char* mask, float intensity = 1.0f, int type = 2)
{
    return R"({"class": "Light", "fields": {"m_Enabled": 1, "m_Type": )" + std::to_string(type) +
           R"(, "m_Range": )" + std::to_string(range) + R"(, "m_Intensity": )" + std::to_string(intensity) +
           R"(, "m_Color": {"r": 1, "g": 1, "b": 1, "a": 1}, "m_CullingMask": {"m_Bits": )" + mask + "}}}";
}

// Scene render settings of a flat ambient, black unless the further fields (JSON members) give its colour.
std::string DarkRenderSettings(const std::string& fields = "")
{
    const bool ownAmbient = fields.find("m_AmbientSkyColor") != std::string::npos;
    return std::string(R"({"class": "RenderSettings", "fields": {"m_AmbientMode": 3)") +
           (ownAmbient ? "" : R"(, "m_AmbientSkyColor": {"r": 0, "g": 0, "b": 0, "a": 1})") +
           (fields.empty() ? std::string() : ", " + fields) + "}}";
}

// A white lit material and an orthographic camera 10 units in front of z = 0,
// clearing to blue (clear flags 2) or to the sky (1), and render settings
// without ambient light, with the further fields given.
int64_t AddCameraAndLitMaterial(SceneDocument& scene, int clearFlags = 2, const std::string& settings = "",
                                int renderingPath = 1)
{
    scene.AddObject(DarkRenderSettings(settings));
    const int64_t shader = scene.AddObject(R"({"class": "Shader", "shader": "Shaders/Lit.json"})");
    const int64_t material = scene.AddObject(R"({"class": "Material", "fields": {"m_Name": "Lit", "m_Shader": )" +
                                             SceneDocument::Reference(shader) +
                                             R"(, "m_SavedProperties": {"m_Colors": [{"first": "_Color", "second": {"r": 1, "g": 1, "b": 1, "a": 1}}]}}})");
    scene.AddGameObject("Main Camera",
                        {R"({"class": "Camera", "fields": {"m_ClearFlags": )" + std::to_string(clearFlags) +
                             R"(, "m_BackGroundColor": {"r": 0, "g": 0, "b": 1, "a": 1},
                             "orthographic": true, "orthographic size": 5, "near clip plane": 0.3, "far clip plane": 100,
                             "m_RenderingPath": )" + std::to_string(renderingPath) + "}}"},
                        At(0.0f, 0.0f, -10.0f), true, 5);
    return material;
}

// A mesh filter of a built-in mesh and a renderer of the material.
std::vector<std::string> LitMesh(int32_t resources, int64_t mesh, int64_t material)
{
    return {R"({"class": "MeshFilter", "fields": {"m_Mesh": {"fileID": )" + std::to_string(resources) +
                R"(, "pathID": )" + std::to_string(mesh) + "}}}",
            R"({"class": "MeshRenderer", "fields": {"m_Materials": [)" + SceneDocument::Reference(material) + "]}}"};
}

// The last frame of a few captured ones, as RGBA rows from the top.
struct Frame
{
    std::vector<uint8_t> rgba;
    int width = 0;
    int height = 0;

    // The pixel at world (x, y) on the plane z = 0.
    const uint8_t* At(float x, float y) const
    {
        const float pixelsPerUnit = float(height) / (2.0f * kOrthographicSize);
        const int px = int(std::floor(float(width) * 0.5f + x * pixelsPerUnit));
        const int py = int(std::floor(float(height) * 0.5f - y * pixelsPerUnit));
        return &rgba[(size_t(py) * size_t(width) + size_t(px)) * 4];
    }
    float PixelsPerUnit() const { return float(height) / (2.0f * kOrthographicSize); }
};

Frame CaptureFrame(GameTestScene& game)
{
    TemporaryFolder frames;
    StartFrameCapture(frames.Path());
    game.RunFrames(3);
    StopFrameCapture();
    Frame frame;
    for (int written = 3; written > 0 && frame.rgba.empty(); --written)
        ReadPNGFile(frames.Path() + "/frame-000" + std::to_string(written) + ".png", frame.rgba, frame.width,
                    frame.height);
    return frame;
}


TEST(LitQuadThroughTheDevice, APointLightBrightensTheQuadByItsFalloffAndNothingPastItsRange)
{
    SceneDocument scene;
    const int32_t resources = scene.AddExternal("Library/fenra default resources");
    const int64_t material = AddCameraAndLitMaterial(scene);
    scene.AddGameObject("Quad", LitMesh(resources, kBuiltinQuadMesh, material),
                        R"({"m_LocalScale": {"x": 40, "y": 40, "z": 1}})");
    scene.AddGameObject("Lamp", {Light(5.0f, "4294967295")}, At(0.0f, 0.0f, -1.0f));
    // Left out by the camera's mask (it lights no layer), and far outside the view.
    scene.AddGameObject("Masked", {Light(5.0f, "0")}, At(0.0f, 0.0f, -1.0f));
    scene.AddGameObject("Away", {Light(5.0f, "4294967295")}, At(40.0f, 0.0f, -1.0f));
    GameTestScene game;
    ASSERT_TRUE(game.Build(scene.Text()));
    ASSERT_TRUE(game.Start());
    game.RunFrames(1);
    const Frame frame = CaptureFrame(game);
    ASSERT_FALSE(frame.rgba.empty());
    const float halfPixel = 0.5f / frame.PixelsPerUnit();
    // On the quad (z = 0) at distance d from the light 1 unit in front of it:
    // falloff of (d / range)^2 times the cosine 1 / d.
    for (float x : {0.0f, 0.5f, 1.0f, 2.0f, 3.0f, 4.0f, 4.6f})
    {
        SCOPED_TRACE(x);
        const float squaredDistance = x * x + 1.0f;
        const float expected = 255.0f * LightFalloff(squaredDistance / 25.0f) / std::sqrt(squaredDistance);
        const uint8_t* lit = frame.At(x + halfPixel, halfPixel);
        EXPECT_NEAR(lit[0], expected, 3.0f);
        EXPECT_NEAR(lit[1], expected, 3.0f);
        EXPECT_NEAR(lit[2], expected, 3.0f);
    }
    // Past the range the quad stays unlit (black), not the background.
    for (float x : {-4.95f, 4.95f})
    {
        SCOPED_TRACE(x);
        const uint8_t* dark = frame.At(x, 0.0f);
        EXPECT_EQ(dark[0], 0);
        EXPECT_EQ(dark[2], 0);
    }
    game.Stop();
}

// Four point lights of range 4 at the corners of a square 1 unit in front of
// a lit plane (10 x 10 units, a vertex every unit), the brightest first, and
// a directional light shining straight at it that is not important: never
// the main light nor a pixel light, it is folded into the plane's SH.
struct CornerLight
{
    float x, y, intensity;
};
constexpr CornerLight kCornerLights[] = {{-2.5f, 2.5f, 1.0f}, {2.5f, 2.5f, 0.7f}, {-2.5f, -2.5f, 0.5f}, {2.5f, -2.5f, 0.3f}};
constexpr float kCornerRange = 4.0f;

// One corner light's diffuse light at (x, y): its falloff times the cosine;
// per vertex without the fade at the range.
float CornerLightAt(const CornerLight& light, float x, float y, bool perPixel)
{
    const float squaredDistance = (x - light.x) * (x - light.x) + (y - light.y) * (y - light.y) + 1.0f;
    const float ratio = squaredDistance / (kCornerRange * kCornerRange);
    const float falloff = perPixel ? LightFalloff(ratio) : 1.0f / (1.0f + 25.0f * ratio);
    return light.intensity * falloff / std::sqrt(squaredDistance);
}

// The plane's brightness at (x, y) when the first pixelLights corner lights
// draw per pixel and the others per vertex (between vertices, the mean of
// the cell's corners: the points tried are vertices and cell centres), plus
// the directional light's SH colour (its SH evaluates to its linear colour along its direction, which the
// gamma-space target shows in gamma).
float PredictedBrightness(float x, float y, int pixelLights, float sunColor)
{
    float brightness = sunColor;
    for (int i = 0; i < 4; ++i)
    {
        const CornerLight& light = kCornerLights[i];
        if (i < pixelLights)
        {
            brightness += CornerLightAt(light, x, y, true);
            continue;
        }
        float sum = 0.0f;
        for (float cornerX : {std::floor(x), std::ceil(x)})
        {
            for (float cornerY : {std::floor(y), std::ceil(y)})
                sum += CornerLightAt(light, cornerX, cornerY, false);
        }
        brightness += sum / 4.0f;
    }
    return std::min(brightness, 1.0f);
}

TEST(ParticleLightsThroughTheDevice, AParticlesLightBrightensTheQuadWhereTheParticleIsUnlessMaxLightsIsZero)
{
    // Still particles of two systems at (2, 0, -1) and (-2, 0, -1), each lit by a copy of an inactive point light
    // of range 3; the left system's maxLights of 0 hands the camera none of its lights.
    for (int maxLights : {2, 1})
    {
        SCOPED_TRACE(maxLights);
        SceneDocument scene;
        const int32_t resources = scene.AddExternal("Library/fenra default resources");
        const int64_t material = AddCameraAndLitMaterial(scene);
        scene.AddGameObject("Quad", LitMesh(resources, kBuiltinQuadMesh, material),
                            R"({"m_LocalScale": {"x": 40, "y": 40, "z": 1}})");
        const auto lamp = scene.AddGameObject("Template", {Light(3.0f, "4294967295")}, At(0.0f, 0.0f, 0.0f), false);
        // One still particle at the emitter, lit by a copy of the template, with the camera's share of lights given.
        const auto sparks = [&](const char* name, int lights, float x) {
            scene.AddGameObject(
                name,
                {R"({"class": "ParticleSystem", "fields": {"moveWithTransform": 1, "ShapeModule": {"enabled": false},
                     "InitialModule": {"startLifetime": {"scalar": 100}, "startSpeed": {"scalar": 0}},
                     "EmissionModule": {"rateOverTime": {"scalar": 0}, "m_BurstCount": 1,
                                        "m_Bursts": [{"time": 0, "countCurve": {"scalar": 1}, "cycleCount": 1}]},
                     "LightsModule": {"enabled": true, "ratio": 1, "light": )" +
                     SceneDocument::Reference(lamp.components[0]) + R"(, "range": false, "color": false, "intensity": false,
                     "maxLights": )" + std::to_string(lights) + "}}}",
                 R"({"class": "ParticleSystemRenderer", "fields": {}})"},
                At(x, 0.0f, -1.0f));
        };
        sparks("Sparks", maxLights, 2.0f);
        sparks("Sparks Left", maxLights - 1, -2.0f);
        GameTestScene game;
        ASSERT_TRUE(game.Build(scene.Text()));
        ASSERT_TRUE(game.Start());
        game.RunFrames(2);
        // Every copy is a light of its own, with an id neither the template's nor another copy's.
        dynamic_array<Object*> systems(kMemTempAlloc);
        Object::FindObjectsOfClass(::ParticleSystem::s_ClassTypeRecord, systems, true);
        std::set<int32_t> ids;
        size_t copies = 0;
        for (Object* system : systems)
        {
            const LightsModule& lights = static_cast<::ParticleSystem*>(system)->GetModules().lights;
            for (size_t i = 0; i < lights.GetActiveLightCount(); ++i, ++copies)
                ids.insert(lights.GetActiveLight(i)->ownerID);
        }
        EXPECT_EQ(copies, 2u);
        EXPECT_EQ(ids.size(), copies);
        dynamic_array<Object*> templates(kMemTempAlloc);
        Object::FindObjectsOfClass(::Light::s_ClassTypeRecord, templates, true);
        ASSERT_EQ(templates.size(), 1u);
        EXPECT_EQ(ids.count(templates[0]->GetInstanceID()), 0u);
        const Frame frame = CaptureFrame(game);
        ASSERT_FALSE(frame.rgba.empty());
        const float halfPixel = 0.5f / frame.PixelsPerUnit();
        // Sampled 1.2 below each particle, clear of its billboard: the falloff at d^2 = 2.44 times the cosine 1 / d.
        const float expected = 255.0f * LightFalloff(2.44f / 9.0f) / std::sqrt(2.44f);
        EXPECT_NEAR(frame.At(2.0f + halfPixel, -1.2f + halfPixel)[1], expected, 3.0f) << "by the right particle";
        EXPECT_NEAR(frame.At(-2.0f + halfPixel, -1.2f + halfPixel)[1], maxLights == 2 ? expected : 0.0f, 3.0f)
            << "by the left particle, unless its maxLights is 0";
        EXPECT_LE(frame.At(0.0f + halfPixel, 3.5f)[1], 2) << "dark away from the particles";
        game.Stop();
    }
}

TEST(ForwardLightsThroughTheDevice, ThePixelLightCountDecidesWhichLightsDrawPerPixelAndWhichPerVertex)
{
    SceneDocument scene;
    const int32_t resources = scene.AddExternal("Library/fenra default resources");
    const int64_t material = AddCameraAndLitMaterial(scene);
    // The plane faces +y: turned a quarter about x it faces the camera.
    scene.AddGameObject("Plane", LitMesh(resources, kBuiltinPlaneMesh, material),
                        R"({"m_LocalRotation": {"x": -0.70710678, "y": 0, "z": 0, "w": 0.70710678}})");
    std::string sun = Light(10.0f, "4294967295", 0.5f, 1);
    sun.insert(sun.find("\"m_Range\""), R"("m_RenderMode": 2, )");
    scene.AddGameObject("Sun", {sun}, At(0.0f, 0.0f, -5.0f));
    for (const CornerLight& light : kCornerLights)
        scene.AddGameObject("Corner", {Light(kCornerRange, "4294967295", light.intensity)}, At(light.x, light.y, -1.0f));
    GameTestScene game;
    ASSERT_TRUE(game.Build(scene.Text()));
    ASSERT_TRUE(game.Start());
    float sunColor = -1.0f;
    for (const ::Light* light = GetLightManager()->First(); light != nullptr; light = GetLightManager()->Next(*light))
    {
        if (light->GetType() == kLightDirectional)
            sunColor = LinearToGammaSpace(light->GetLightData().finalColor.r);
    }
    ASSERT_GT(sunColor, 0.0f);
    QualitySettings& quality = GetQualitySettings();
    QualitySetting& level = quality.EditLevels()[size_t(quality.GetCurrentIndex())];
    const int savedPixelLights = level.pixelLightCount;
    // Four: all per pixel. One: the brightest per pixel, the other three per
    // vertex. None: all four per vertex. (A budget that ends between two
    // lights of close importance cross-fades the light at its end; these
    // counts end it at the list's ends.)
    for (int pixelLights : {4, 1, 0})
    {
        SCOPED_TRACE(pixelLights);
        level.pixelLightCount = pixelLights;
        const Frame frame = CaptureFrame(game);
        ASSERT_FALSE(frame.rgba.empty());
        std::vector<std::pair<float, float>> points;
        for (int y = -4; y <= 4; y += 2)
        {
            for (int x = -4; x <= 4; ++x)
                points.emplace_back(float(x), float(y));
        }
        // Under each light, where per-pixel and per-vertex light differ most.
        for (const CornerLight& light : kCornerLights)
            points.emplace_back(light.x, light.y);
        for (const auto& [x, y] : points)
        {
            SCOPED_TRACE(testing::Message() << x << ", " << y);
            const float halfPixel = 0.5f / frame.PixelsPerUnit();
            const uint8_t* pixel = frame.At(x + halfPixel, y - halfPixel);
            const float expected = 255.0f * PredictedBrightness(x, y, pixelLights, sunColor);
            EXPECT_NEAR(pixel[0], expected, 3.0f);
            EXPECT_NEAR(pixel[2], expected, 3.0f);
        }
    }
    level.pixelLightCount = savedPixelLights;
    game.Stop();
}

// Fog of each mode on three lit white quads at depths 5, 15 and 25 from the
// camera: each shows the fog colour (1, 0.5, 0) over white by the fog's
// visibility at its depth.
struct FogCase
{
    const char* name;
    const char* fields;
    float (*visibility)(float depth);
};

TEST(RenderSettingsThroughTheDevice, FogOfEachModeTintsQuadsAtKnownDepthsToThePredictedColours)
{
    const FogCase cases[] = {
        {"linear from 0 to 30", R"("m_FogMode": 1, "m_LinearFogStart": 0, "m_LinearFogEnd": 30)",
         [](float depth) { return (30.0f - depth) / 30.0f; }},
        {"exponential of density 0.05", R"("m_FogMode": 2, "m_FogDensity": 0.05)",
         [](float depth) { return std::exp(-0.05f * depth); }},
        {"exponential squared of density 0.05", R"("m_FogMode": 3, "m_FogDensity": 0.05)",
         [](float depth) { return std::exp(-(0.05f * depth) * (0.05f * depth)); }},
    };
    for (const FogCase& fog : cases)
    {
        SCOPED_TRACE(fog.name);
        SceneDocument scene;
        const int32_t resources = scene.AddExternal("Library/fenra default resources");
        const int64_t material = AddCameraAndLitMaterial(
            scene, 2, std::string(R"("m_Fog": true, "m_FogColor": {"r": 1, "g": 0.5, "b": 0, "a": 1}, )") + fog.fields);
        for (float x : {-4.0f, 0.0f, 4.0f})
        {
            const float z = x + 5.0f;
            scene.AddGameObject("Quad", LitMesh(resources, kBuiltinQuadMesh, material),
                                R"({"m_LocalPosition": {"x": )" + std::to_string(x) + R"(, "y": 0, "z": )" +
                                    std::to_string(z) + R"(}, "m_LocalScale": {"x": 3, "y": 3, "z": 1}})");
        }
        scene.AddGameObject("Sun", {Light(10.0f, "4294967295", 1.0f, 1)}, At(0.0f, 0.0f, -20.0f));
        GameTestScene game;
        ASSERT_TRUE(game.Build(scene.Text()));
        ASSERT_TRUE(game.Start());
        const Frame frame = CaptureFrame(game);
        ASSERT_FALSE(frame.rgba.empty());
        for (float x : {-4.0f, 0.0f, 4.0f})
        {
            const float depth = x + 15.0f;
            SCOPED_TRACE(depth);
            const float visible = fog.visibility(depth);
            const uint8_t* pixel = frame.At(x + 0.1f, 0.1f);
            EXPECT_NEAR(pixel[0], 255.0f, 3.0f);
            EXPECT_NEAR(pixel[1], 255.0f * (0.5f + 0.5f * visible), 3.0f);
            EXPECT_NEAR(pixel[2], 255.0f * visible, 3.0f);
        }
        game.Stop();
    }
}

// In a gamma-space project (the default) a flat ambient is picked as a gamma colour: an unlit white quad
// shows it as picked, on the forward, light pre-pass and deferred paths alike.
TEST(RenderSettingsThroughTheDevice, AFlatAmbientShowsItsPickedColourOnEveryRenderingPath)
{
    for (int renderingPath : {1, 2, 3})
    {
        SCOPED_TRACE(renderingPath);
        SceneDocument scene;
        const int32_t resources = scene.AddExternal("Library/fenra default resources");
        const int64_t material = AddCameraAndLitMaterial(
            scene, 2, R"("m_AmbientSkyColor": {"r": 0.3, "g": 0.5, "b": 0.7, "a": 1})", renderingPath);
        scene.AddGameObject("Quad", LitMesh(resources, kBuiltinQuadMesh, material),
                            R"({"m_LocalScale": {"x": 3, "y": 3, "z": 1}})");
        GameTestScene game;
        ASSERT_TRUE(game.Build(scene.Text()));
        ASSERT_TRUE(game.Start());
        const Frame frame = CaptureFrame(game);
        ASSERT_FALSE(frame.rgba.empty());
        const uint8_t* pixel = frame.At(0.1f, 0.1f);
        EXPECT_NEAR(pixel[0], 77, 2);
        EXPECT_NEAR(pixel[1], 128, 2);
        EXPECT_NEAR(pixel[2], 179, 2);
        game.Stop();
    }
}

// A camera that clears to the skybox draws the render settings' procedural
// sky behind a red quad: white at the horizon, blending to the sky tint
// above and the ground colour below by the height of the view direction (an
// orthographic camera's sky is seen through a 90 degree projection).
TEST(RenderSettingsThroughTheDevice, ASkyboxClearDrawsTheSkyBehindTheScene)
{
    SceneDocument scene;
    const int32_t resources = scene.AddExternal("Library/fenra default resources");
    const int64_t skyShader = scene.AddObject(R"({"class": "Shader", "shader": "Shaders/SkyboxProcedural.json"})");
    const int64_t sky = scene.AddObject(R"({"class": "Material", "fields": {"m_Name": "Sky", "m_Shader": )" +
                                        SceneDocument::Reference(skyShader) + R"(, "m_SavedProperties": {"m_Colors": [
        {"first": "_SkyTint", "second": {"r": 0, "g": 0, "b": 1, "a": 1}},
        {"first": "_HorizonColor", "second": {"r": 1, "g": 1, "b": 1, "a": 1}},
        {"first": "_GroundColor", "second": {"r": 0, "g": 1, "b": 0, "a": 1}}]}}})");
    const int64_t unlitShader = scene.AddObject(R"({"class": "Shader", "shader": "Shaders/UnlitColor.json"})");
    const int64_t red = scene.AddObject(R"({"class": "Material", "fields": {"m_Name": "Red", "m_Shader": )" +
                                        SceneDocument::Reference(unlitShader) +
                                        R"(, "m_SavedProperties": {"m_Colors": [{"first": "_Color", "second": {"r": 1, "g": 0, "b": 0, "a": 1}}]}}})");
    AddCameraAndLitMaterial(scene, 1, R"("m_SkyboxMaterial": )" + SceneDocument::Reference(sky));
    scene.AddGameObject("Quad", LitMesh(resources, kBuiltinQuadMesh, red), R"({"m_LocalScale": {"x": 2, "y": 2, "z": 1}})");
    GameTestScene game;
    ASSERT_TRUE(game.Build(scene.Text()));
    ASSERT_TRUE(game.Start());
    const Frame frame = CaptureFrame(game);
    ASSERT_FALSE(frame.rgba.empty());
    const uint8_t* quad = frame.At(0.1f, 0.1f);
    EXPECT_EQ((std::vector<int>{quad[0], quad[1], quad[2]}), (std::vector<int>{255, 0, 0}));
    // At viewport height v in -1..1 the view direction is (0, v, 1).
    for (float v : {-0.9f, -0.5f, 0.5f, 0.9f})
    {
        SCOPED_TRACE(v);
        const float height = v / std::sqrt(v * v + 1.0f);
        const uint8_t* pixel = frame.At(0.0f, v * kOrthographicSize);
        const float toward = std::fabs(height);
        const float other = 255.0f * (1.0f - toward);
        EXPECT_NEAR(pixel[0], other, 3.0f);
        EXPECT_NEAR(pixel[1], height > 0.0f ? other : 255.0f, 3.0f);
        EXPECT_NEAR(pixel[2], height > 0.0f ? 255.0f : other, 3.0f);
    }
    game.Stop();
}

// The sky is drawn with the camera's projection made infinite: the device's
// depth epsilon (1 millionth from the OpenGL ES detection) keeps a direction
// at infinity that much inside the far plane, and a perspective camera's
// near plane (a hundredth of its own) still maps to -1.
TEST(RenderSettingsThroughTheDevice, TheSkysInfiniteProjectionKeepsTheDevicesDepthEpsilonInsideTheFarPlane)
{
    SceneDocument scene;
    AddCameraAndLitMaterial(scene, 1);
    GameTestScene game;
    ASSERT_TRUE(game.Build(scene.Text()));
    ASSERT_TRUE(game.Start());
    EXPECT_EQ(GetGraphicsCaps().depthEpsilon, 1.0f);
    ASSERT_FALSE(GetRenderManager().GetOnscreenCameras().empty());
    auto* camera = static_cast<Camera*>(Object::FindLiveObject(GetRenderManager().GetOnscreenCameras()[0]));
    ASSERT_NE(camera, nullptr);
    for (bool orthographic : {true, false})
    {
        SCOPED_TRACE(orthographic);
        camera->SetOrthographic(orthographic);
        const Matrix4x4f projection = SkyboxProjection(*camera);
        const float farthest = projection.MultiplyPoint(Vector3f(0.0f, 0.0f, -1e9f)).z;
        EXPECT_NEAR(farthest, 1.0f - 1e-6f, 1e-7f);
        EXPECT_LT(farthest, 1.0f);
        // An orthographic camera's sky starts from the identity (w = 1 - z), a perspective one from its own.
        if (!orthographic)
        {
            EXPECT_NEAR(projection.MultiplyPoint(Vector3f(0.0f, 0.0f, -camera->GetNear() * 0.01f)).z, -1.0f, 1e-5f);
        }
    }
    game.Stop();
}

// Light probes on the corners of a cube of side 8 and at its centre, each
// with a constant SH term that grows linearly with its position: red with x,
// green with y. Interpolated inside the cube the term is that linear
// function at the object's centre.
float ProbeRed(const Vector3f& p)
{
    return 0.4f + 0.06f * p.x;
}
float ProbeGreen(const Vector3f& p)
{
    return 0.3f + 0.05f * p.y;
}
constexpr float kProbeBlue = 0.2f;

// With an occlusion below 1, each probe holds that baked occlusion for the light of probe occlusion index 0.
std::string LightProbesObject(float occlusion = 1.0f)
{
    std::string positions;
    std::string coefficients;
    std::string occlusions;
    std::vector<Vector3f> points;
    for (float z : {-4.0f, 4.0f})
        for (float y : {-4.0f, 4.0f})
            for (float x : {-4.0f, 4.0f})
                points.emplace_back(x, y, z);
    points.emplace_back(0.0f, 0.0f, 0.0f);
    for (const Vector3f& p : points)
    {
        const char* comma = positions.empty() ? "" : ", ";
        positions += comma + std::string(R"({"x": )") + std::to_string(p.x) + R"(, "y": )" + std::to_string(p.y) +
                     R"(, "z": )" + std::to_string(p.z) + "}";
        coefficients += comma + std::string(R"({"sh[ 0]": )") + std::to_string(ProbeRed(p)) + R"(, "sh[ 9]": )" +
                        std::to_string(ProbeGreen(p)) + R"(, "sh[18]": )" + std::to_string(kProbeBlue) + "}";
        occlusions += comma + std::string(R"({"m_ProbeOcclusionLightIndex[0]": 0, "m_ProbeOcclusionLightIndex[1]": -1,
            "m_ProbeOcclusionLightIndex[2]": -1, "m_ProbeOcclusionLightIndex[3]": -1, "m_Occlusion[0]": )") +
                      std::to_string(occlusion) + R"(, "m_OcclusionMaskChannel[0]": -1, "m_OcclusionMaskChannel[1]": -1,
            "m_OcclusionMaskChannel[2]": -1, "m_OcclusionMaskChannel[3]": -1})";
    }
    return R"({"class": "LightProbes", "generate": "cells", "fields": {"m_Name": "Probes", "m_Positions": [)" +
           positions + R"(], "m_BakedCoefficients": [)" + coefficients + "]" +
           (occlusion < 1.0f ? R"(, "m_BakedOcclusion": [)" + occlusions + "]" : std::string()) + "}}";
}

Vector3f s_ProbeRiderTarget(0, 0, 0);

// Turns its renderer's probe blending on and moves to the target each frame.
class ProbeRider : public FenraEngine::ScriptBehaviour
{
public:
    void Update()
    {
        auto* renderer = static_cast<FenraEngine::Renderer*>(get_gameObject()->GetComponent<FenraEngine::Renderer>());
        if (renderer != nullptr)
            renderer->set_lightProbeUsage(FenraEngine::Rendering::LightProbeUsage::BlendProbes);
        get_transform()->set_position(
            FenraEngine::Vector3(s_ProbeRiderTarget.x, s_ProbeRiderTarget.y, s_ProbeRiderTarget.z));
    }
};
const orrery::MethodDefinition kProbeRiderMethods[] = {ORRERY_METHOD(ProbeRider, Update)};
const orrery::ClassDefinition kProbeClasses[] = {{.namespaceName = "", .name = "ProbeRider", ORRERY_CLASS(ProbeRider),
                                                  .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>,
                                                  .methods = kProbeRiderMethods}};
const orrery::AssemblyDefinition kProbeAssembly{"LightProbeTests", kProbeClasses};

// Forward and deferred (its G-buffer pass takes each node's SH) alike.
TEST(LightProbesThroughTheDevice, AQuadMovingThroughProbesTakesTheSHItsPositionPredicts)
{
    for (int renderingPath : {1, 3})
    {
        SCOPED_TRACE(testing::Message() << "rendering path " << renderingPath);
        orrery::RegisterAssembly(kProbeAssembly);
        s_ProbeRiderTarget = Vector3f(-3.0f, 1.0f, 0.0f);
        SceneDocument scene;
        const int32_t resources = scene.AddExternal("Library/fenra default resources");
        const int64_t material = AddCameraAndLitMaterial(scene, 2, "", renderingPath);
        const int64_t probes = scene.AddObject(LightProbesObject());
        scene.AddObject(R"({"class": "LightmapSettings", "fields": {"m_LightProbes": )" + SceneDocument::Reference(probes) +
                        "}}");
        std::vector<std::string> quad = LitMesh(resources, kBuiltinQuadMesh, material);
        quad.push_back(SceneDocument::Script("LightProbeTests.dll:ProbeRider"));
        scene.AddGameObject("Rider", quad, R"({"m_LocalScale": {"x": 0.5, "y": 0.5, "z": 1}})");
        GameTestScene game({"LightProbeTests.dll"});
        ASSERT_TRUE(game.Build(scene.Text()));
        ASSERT_TRUE(game.Start());
        ASSERT_NE(GetLightmapSettings(), nullptr);
        ASSERT_TRUE(GetLightmapSettings()->HasLightProbeTetrahedra());

        for (const Vector3f& target : {Vector3f(-3.0f, 1.0f, 0.0f), Vector3f(0.5f, -2.5f, 0.0f), Vector3f(3.5f, 3.0f, 0.0f)})
        {
            SCOPED_TRACE(testing::Message() << target.x << ", " << target.y);
            s_ProbeRiderTarget = target;
            const Frame frame = CaptureFrame(game);
            ASSERT_FALSE(frame.rgba.empty());
            // The frame's lighting environment interpolates all 27 coefficients at the quad's centre.
            const LightingEnvironment environment = CaptureLightingEnvironment();
            RenderNodeLightProbeSample sample;
            ASSERT_TRUE(FindProbeTetrahedron(environment, target, -1, sample));
            float sh[27];
            InterpolateProbeSH(environment, sample, kNodeLightingAllProbes, sh);
            EXPECT_NEAR(sh[0], ProbeRed(target), 1e-3f);
            EXPECT_NEAR(sh[9], ProbeGreen(target), 1e-3f);
            EXPECT_NEAR(sh[18], kProbeBlue, 1e-3f);
            for (int i : {1, 2, 3, 4, 5, 6, 7, 8, 10, 19, 26})
                EXPECT_EQ(sh[i], 0.0f) << i;
            // Without lights or ambient light the quad shows its SH's constant term, in gamma on the gamma target.
            const uint8_t* pixel = frame.At(target.x + 0.05f, target.y + 0.05f);
            EXPECT_NEAR(pixel[0], 255.0f * LinearToGammaSpace(ProbeRed(target)), 3.0f);
            EXPECT_NEAR(pixel[1], 255.0f * LinearToGammaSpace(ProbeGreen(target)), 3.0f);
            EXPECT_NEAR(pixel[2], 255.0f * LinearToGammaSpace(kProbeBlue), 3.0f);
        }
        game.Stop();
    }
}

// The power of two nearest to a probe count, the grid's resolution per axis.
// A mixed sun whose probe occlusion the probes bake: a probe-lit quad takes the sun's light times that
// occlusion (its forward main light's factor) over the probes' SH, which a gamma target shows in gamma.
TEST(LightProbesThroughTheDevice, TheProbesOcclusionDimsTheMainLight)
{
    constexpr float kSunIntensity = 0.3f;
    for (float occlusion : {1.0f, 0.25f})
    {
        SCOPED_TRACE(occlusion);
        SceneDocument scene;
        const int32_t resources = scene.AddExternal("Library/fenra default resources");
        const int64_t material = AddCameraAndLitMaterial(scene);
        const int64_t probes = scene.AddObject(LightProbesObject(occlusion));
        scene.AddObject(R"({"class": "LightmapSettings", "fields": {"m_LightProbes": )" + SceneDocument::Reference(probes) +
                        "}}");
        std::vector<std::string> quad = LitMesh(resources, kBuiltinQuadMesh, material);
        quad[1].insert(quad[1].find("\"m_Materials\""), R"("m_LightProbeUsage": 1, )");
        scene.AddGameObject("Quad", quad, R"({"m_LocalScale": {"x": 2, "y": 2, "z": 1}})");
        scene.AddGameObject("Sun",
                            {R"({"class": "Light", "fields": {"m_Enabled": 1, "m_Type": 1, "m_Intensity": )" +
                             std::to_string(kSunIntensity) + R"(, "m_Color": {"r": 1, "g": 1, "b": 1, "a": 1},
                             "m_BakingOutput": {"probeOcclusionLightIndex": 0, "occlusionMaskChannel": -1,
                                 "lightmapBakeMode": {"lightmapBakeType": 1, "mixedLightingMode": 0}, "isBaked": true}}})"},
                            At(0.0f, 0.0f, -20.0f));
        GameTestScene game;
        ASSERT_TRUE(game.Build(scene.Text()));
        ASSERT_TRUE(game.Start());
        const Frame frame = CaptureFrame(game);
        ASSERT_FALSE(frame.rgba.empty());
        const Vector3f centre(0.0f, 0.0f, 0.0f);
        const uint8_t* pixel = frame.At(0.05f, 0.05f);
        EXPECT_NEAR(pixel[2], 255.0f * (kSunIntensity * occlusion + LinearToGammaSpace(kProbeBlue)), 3.0f);
        EXPECT_NEAR(pixel[1], 255.0f * (kSunIntensity * occlusion + LinearToGammaSpace(ProbeGreen(centre))), 3.0f);
        game.Stop();
    }
}

TEST(LightProbeProxyVolumeResolution, AnAxisTakesThePowerOfTwoNearestItsProbeCount)
{
    const struct
    {
        unsigned count;
        int resolution;
    } cases[] = {{0, 1}, {1, 1}, {2, 2}, {3, 4}, {5, 4}, {6, 8}, {10, 8}, {12, 16}, {40, 32}, {100, 128}};
    for (const auto& c : cases)
        EXPECT_EQ(NearestPowerOfTwo(c.count), c.resolution) << c.count;
}

// A proxy volume over a quad lit through it (light-probe usage 2) in the
// light probes above: its box is the quad's in the volume's space, its grid
// follows the probe density, and (where the device samples volumes) its
// combined texture holds each grid point's interpolated first-order SH.
TEST(LightProbesThroughTheDevice, AProxyVolumeSamplesTheProbesOnItsGrid)
{
    SceneDocument scene;
    const int32_t resources = scene.AddExternal("Library/fenra default resources");
    const int64_t material = AddCameraAndLitMaterial(scene);
    const int64_t probes = scene.AddObject(LightProbesObject());
    scene.AddObject(R"({"class": "LightmapSettings", "fields": {"m_LightProbes": )" + SceneDocument::Reference(probes) +
                    R"(, "m_GISettings": {"m_EnableRealtimeLightmaps": false}}})");
    const SceneDocument::Placed volume = scene.AddGameObject(
        "Volume", {R"({"class": "LightProbeProxyVolume", "fields": {"m_Enabled": 1, "m_ProbeDensity": 0.5}})"});
    std::vector<std::string> quad = LitMesh(resources, kBuiltinQuadMesh, material);
    quad[1].insert(quad[1].find("\"m_Materials\""), R"("m_LightProbeUsage": 2, )");
    scene.AddGameObject("Lit through the volume", quad,
                        R"({"m_LocalScale": {"x": 6, "y": 4, "z": 1}, "m_Father": )" +
                            SceneDocument::Reference(volume.transform) + "}");
    // A volume without renderers keeps the unit cube.
    scene.AddGameObject("Empty volume",
                        {R"({"class": "LightProbeProxyVolume", "fields": {"m_Enabled": 1, "m_BoundingBoxMode": 1}})"},
                        At(1.0f, 2.0f, 3.0f));
    GameTestScene game;
    ASSERT_TRUE(game.Build(scene.Text()));
    ASSERT_TRUE(game.Start());
    game.RunFrames(2);
    ProxyVolumeManager* manager = GetProxyVolumeManager();
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(manager->GetVolumeCount(), 2);
    ASSERT_NE(GetLightmapSettings(), nullptr);
    std::vector<LightProbeProxyVolume*> volumes = {&manager->GetVolume(0), &manager->GetVolume(1)};
    if (volumes[0]->m_BoundingBoxMode != 0)
        std::swap(volumes[0], volumes[1]);
    LightProbeProxyVolume& grid = *volumes[0];
    // The built-in quad spans one unit, scaled 6 x 4.
    EXPECT_NEAR(grid.bounds.m_Extent.x, 3.0f, 1e-4f);
    EXPECT_NEAR(grid.bounds.m_Extent.y, 2.0f, 1e-4f);
    EXPECT_EQ(grid.resolution[0], 4) << "6 units at density 0.5: 3 probes, the nearest power of two";
    EXPECT_EQ(grid.resolution[1], 2);
    EXPECT_EQ(grid.resolution[2], 1);
    EXPECT_EQ(volumes[1]->bounds.m_Center, Vector3f(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(volumes[1]->bounds.m_Extent, Vector3f(0.5f, 0.5f, 0.5f));

    // The OpenGL ES device is not among the kinds that sample volumes: no texture yet.
    EXPECT_FALSE(manager->IsEnabled());
    EXPECT_EQ(grid.combinedTextures[0], 0);
    EXPECT_EQ(manager->GetRenderData(grid.managerIndex).combinedTexture, GetDefaultProbeVolume().combinedTexture);
    // Sampled as a device that supports volume textures would have it.
    manager->UpdateVolumes(true);
    EXPECT_EQ(grid.realtimeTextures[0], 0) << "no realtime GI, no realtime textures";
    Object* object = Object::FindLiveObject(grid.combinedTextures[grid.pairIndex]);
    ASSERT_NE(object, nullptr);
    auto& texture = static_cast<Texture3D&>(*object);
    ASSERT_EQ(texture.GetDataWidth(), 16);
    ASSERT_EQ(texture.GetDataHeight(), 2);
    ASSERT_EQ(texture.GetDepth(), 1);
    EXPECT_STREQ(texture.GetName(), "LPPV_CombinedSHCoefficients");
    const auto* texels = reinterpret_cast<const float*>(texture.GetData());
    const bool rotated = !GetGraphicsCaps().supportsTextureFormat[kTexFormatARGBFloat];
    // Probes on cell corners: the sampling box stretches by n / (n - 1), and
    // the grid point x of 4 lies at -3 * 4/3 + (x + 0.5) * 8/4.
    for (int y = 0; y < 2; ++y)
    {
        for (int x = 0; x < 4; ++x)
        {
            SCOPED_TRACE(testing::Message() << x << ", " << y);
            const Vector3f at(-4.0f + (float(x) + 0.5f) * 2.0f, -4.0f + (float(y) + 0.5f) * 4.0f, 0.0f);
            const float* red = texels + (size_t(y) * 16 + size_t(x)) * 4;
            const float* green = texels + (size_t(y) * 16 + 4 + size_t(x)) * 4;
            const float* occlusion = texels + (size_t(y) * 16 + 12 + size_t(x)) * 4;
            const int constant = rotated ? 0 : 3;
            EXPECT_NEAR(red[constant], ProbeRed(at), 1e-3f);
            EXPECT_NEAR(green[constant], ProbeGreen(at), 1e-3f);
            EXPECT_EQ(occlusion[0], 1.0f);
        }
    }
    const ProbeVolumeRecord& data = manager->GetRenderData(grid.managerIndex);
    EXPECT_EQ(data.combinedTexture, texture.GetTextureID());
    EXPECT_FLOAT_EQ(data.texelSize, 1.0f / 16.0f);
    EXPECT_NEAR(data.extents.x, 4.0f, 1e-4f);
    EXPECT_EQ(data.flag, 1);
    game.Stop();
}

// A directional light shining straight down with hard shadows over cubes
// around the camera's view (orthographic, from z = -10 along +z, shadow
// distance 15 from the quality level): the camera's cull keeps as casters
// the cube in view and the one above the view, whose shadows fall into it,
// but not the one below it, the one past the shadow distance, nor one that
// casts no shadows; their joint bounds are those of the two kept cubes.
TEST(ShadowCastersThroughThePlayer, TheCameraCullKeepsTheCubesWhoseShadowsFallIntoTheView)
{
    SceneDocument scene;
    const int32_t resources = scene.AddExternal("Library/fenra default resources");
    const int64_t material = AddCameraAndLitMaterial(scene);
    constexpr int64_t kBuiltinCubeMesh = 10202;
    auto cube = [&](const char* name, float x, float y, float z, bool casts) {
        std::vector<std::string> parts = LitMesh(resources, kBuiltinCubeMesh, material);
        if (!casts)
            parts[1].insert(parts[1].find("\"m_Materials\""), R"("m_CastShadows": 0, )");
        scene.AddGameObject(name, parts, At(x, y, z));
    };
    cube("In view", 0.0f, 0.0f, 0.0f, true);
    cube("Above the view", 0.0f, 20.0f, 0.0f, true);
    cube("Below the view", 0.0f, -20.0f, 0.0f, true);
    cube("Past the shadow distance", 0.0f, 0.0f, 30.0f, true);
    cube("Casting nothing", 3.0f, 0.0f, 0.0f, false);
    std::string sun = Light(10.0f, "4294967295", 1.0f, 1);
    sun.insert(sun.find("\"m_Range\""), R"("m_Shadows": {"m_Type": 1, "m_Strength": 1}, )");
    scene.AddGameObject("Sun", {sun}, R"({"m_LocalRotation": {"x": 0.70710678, "y": 0, "z": 0, "w": 0.70710678}})");
    GameTestScene game;
    ASSERT_TRUE(game.Build(scene.Text()));
    ASSERT_TRUE(game.Start());
    game.RunFrames(1);
    QualitySettings& quality = GetQualitySettings();
    QualitySetting& level = quality.EditLevels()[size_t(quality.GetCurrentIndex())];
    const float savedDistance = level.shadowDistance;
    level.shadowDistance = 15.0f;

    ASSERT_FALSE(GetRenderManager().GetOnscreenCameras().empty());
    auto* camera = static_cast<Camera*>(Object::FindLiveObject(GetRenderManager().GetOnscreenCameras()[0]));
    ASSERT_NE(camera, nullptr);
    {
        // The results go before the player stops: its culling calls free their lights.
        CullResults results;
        camera->Cull(results);
        ASSERT_NE(results.activeLights, nullptr);
        ASSERT_NE(results.activeLights->shadows, nullptr);
        const ShadowCasterSet* casters = FindShadowCasters(*results.activeLights->shadows, 0);
        ASSERT_NE(casters, nullptr);
        EXPECT_EQ(results.activeLights->lights[0].shadowSlot, 0);
        size_t kept = 0;
        for (const auto& list : casters->indices)
            kept += list.size();
        EXPECT_EQ(kept, 2u);
        // The built-in cube spans one unit.
        EXPECT_NEAR(casters->bounds.m_Min.y, -0.5f, 1e-4f);
        EXPECT_NEAR(casters->bounds.m_Max.y, 20.5f, 1e-4f);
        EXPECT_NEAR(casters->bounds.m_Min.x, -0.5f, 1e-4f);
        EXPECT_NEAR(casters->bounds.m_Max.x, 0.5f, 1e-4f);
        EXPECT_NEAR(casters->bounds.m_Max.z, 0.5f, 1e-4f);
        // A receiver at the cube is in the shadow range, one past the shadow distance is not.
        const ShadowCullData& cull = results.activeLights->shadows->data;
        EXPECT_TRUE(IsInShadowRange(cull, AABB(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f))));
        EXPECT_FALSE(IsInShadowRange(cull, AABB(Vector3f(0, 0, 30), Vector3f(0.5f, 0.5f, 0.5f))));
    }
    level.shadowDistance = savedDistance;
    game.Stop();
}
}
