// Shadows in the running player, drawn on llvmpipe (and the Metal device's on
// lavapipe beside them): a cube over a lit quad
// under a directional light darkens the quad where the light's direction
// puts the cube's shadow, by the shadow's strength, and nothing elsewhere; a
// caster beyond the shadow distance casts nothing; a point light's cube map
// shadows the quad behind a cube, and draws no map when its sphere misses the
// camera's shadow fade sphere; billboards turn to each shadow view while
// its casters draw, and back to the camera afterwards.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Classes/FrameCapture.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GI/Enlighten/Light.h"
#include "Runtime/GI/Enlighten/LightFalloff.h"
#include "Runtime/GI/Enlighten/ShadowMapRendering.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/Graphics/Mesh/Billboard/BillboardSupport.h"
#include "Runtime/Graphics/Mesh/CommandBuffer/CommandBufferWriter.h"
#include "Runtime/Graphics/Mesh/CommandBuffer/RenderingCommandBuffer.h"
#include "Runtime/Graphics/Mesh/QualitySettings/QualitySettings.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/PNGFile.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
constexpr int64_t kBuiltinCubeMesh = 10202;
constexpr int64_t kBuiltinQuadMesh = 10210;
constexpr float kOrthographicSize = 5.0f;
constexpr float kStrength = 0.6f;

std::string Transform(float x, float y, float z, float scale = 1.0f, const char* rotation = nullptr)
{
    std::string text = R"({"m_LocalPosition": {"x": )" + std::to_string(x) + R"(, "y": )" + std::to_string(y) +
                       R"(, "z": )" + std::to_string(z) + R"(}, "m_LocalScale": {"x": )" + std::to_string(scale) +
                       R"(, "y": )" + std::to_string(scale) + R"(, "z": )" + std::to_string(scale) + "}";
    if (rotation != nullptr)
        text += std::string(R"(, "m_LocalRotation": )") + rotation;
    return text + "}";
}

std::string ShadowedLight(int type, float range, float spotAngle = 30.0f)
{
    return R"({"class": "Light", "fields": {"m_Enabled": 1, "m_Type": )" + std::to_string(type) +
           R"(, "m_Range": )" + std::to_string(range) + R"(, "m_SpotAngle": )" + std::to_string(spotAngle) +
           R"(, "m_Intensity": 1, "m_Color": {"r": 1, "g": 1, "b": 1, "a": 1}, "m_CullingMask": {"m_Bits": 4294967295},
           "m_Shadows": {"m_Type": 1, "m_Resolution": 3, "m_Strength": )" +
           std::to_string(kStrength) + R"(, "m_Bias": 0.05, "m_NormalBias": 0.0, "m_NearPlane": 0.2}}})";
}

// A lit white mesh; the quad receives shadows and casts none, the cube casts.
std::vector<std::string> LitMesh(int32_t resources, int64_t mesh, int64_t material, bool casts)
{
    return {R"({"class": "MeshFilter", "fields": {"m_Mesh": {"fileID": )" + std::to_string(resources) +
                R"(, "pathID": )" + std::to_string(mesh) + "}}}",
            R"({"class": "MeshRenderer", "fields": {"m_CastShadows": )" + std::string(casts ? "1" : "0") +
                R"(, "m_ReceiveShadows": 1, "m_Materials": [)" + SceneDocument::Reference(material) + "]}}"};
}

// An orthographic camera 10 units in front of z = 0, no ambient light, a 40 x 40 lit quad at z = 0 and a
// cube of side 2 between them at z = -2.
SceneDocument ShadowScene(const std::string& light, const std::string& lightTransform, float cubeZ = -2.0f,
                          float cubeScale = 2.0f, float cubeX = 0.0f, bool quadCasts = false)
{
    SceneDocument scene;
    const int32_t resources = scene.AddExternal("Library/fenra default resources");
    scene.AddObject(R"({"class": "RenderSettings", "fields": {"m_AmbientMode": 3, "m_AmbientSkyColor": {"r": 0, "g": 0, "b": 0, "a": 1}}})");
    const int64_t shader = scene.AddObject(R"({"class": "Shader", "shader": "Shaders/Lit.json"})");
    const int64_t material = scene.AddObject(R"({"class": "Material", "fields": {"m_Name": "Lit", "m_Shader": )" +
                                             SceneDocument::Reference(shader) +
                                             R"(, "m_SavedProperties": {"m_Colors": [{"first": "_Color", "second": {"r": 1, "g": 1, "b": 1, "a": 1}}]}}})");
    scene.AddGameObject("Main Camera",
                        {R"({"class": "Camera", "fields": {"m_ClearFlags": 2, "m_BackGroundColor": {"r": 0, "g": 0, "b": 1, "a": 1},
                             "orthographic": true, "orthographic size": 5, "near clip plane": 0.3, "far clip plane": 100}})"},
                        Transform(0.0f, 0.0f, -10.0f), true, 5);
    scene.AddGameObject("Quad", LitMesh(resources, kBuiltinQuadMesh, material, quadCasts),
                        Transform(0.0f, 0.0f, 0.0f, 40.0f));
    scene.AddGameObject("Cube", LitMesh(resources, kBuiltinCubeMesh, material, true),
                        Transform(cubeX, 0.0f, cubeZ, cubeScale));
    scene.AddGameObject("Light", {light}, lightTransform);
    return scene;
}

struct Frame
{
    std::vector<uint8_t> rgba;
    int width = 0;
    int height = 0;

    // The pixel at world (x, y) on the plane z = 0.
    int Red(float x, float y) const
    {
        const float pixelsPerUnit = float(height) / (2.0f * kOrthographicSize);
        const int px = int(std::floor(float(width) * 0.5f + x * pixelsPerUnit));
        const int py = int(std::floor(float(height) * 0.5f - y * pixelsPerUnit));
        return rgba[(size_t(py) * size_t(width) + size_t(px)) * 4];
    }
};

Frame CaptureFrame(GameTestScene& game)
{
    TemporaryFolder frames;
    StartFrameCapture(frames.Path());
    game.RunFrames(2);
    StopFrameCapture();
    Frame frame;
    for (int written = 2; written > 0 && frame.rgba.empty(); --written)
        ReadPNGFile(frames.Path() + "/frame-000" + std::to_string(written) + ".png", frame.rgba, frame.width,
                    frame.height);
    return frame;
}

constexpr int32_t kRendererOpenGLES3 = 11;
constexpr int32_t kRendererMetal = 16;

// The scene's frame with shadows on at the quality level, the shadow distance and cascade count given (the
// level is put back after), with cascaded maps as the graphics settings' tiers say, on the renderer given
// (0: the built data's).
Frame ShadowedFrame(const SceneDocument& scene, float shadowDistance, int cascades = 1, bool cascadedMaps = false,
                    int32_t renderer = 0)
{
    GameTestScene game;
    if (renderer != 0)
        game.SetGraphicsAPIs({renderer});
    if (cascadedMaps)
        game.SetManagerFields("GraphicsSettings", R"({"m_TierSettings_Tier1": {"renderingPath": 1, "useCascadedShadowMaps": true},
            "m_TierSettings_Tier2": {"renderingPath": 1, "useCascadedShadowMaps": true},
            "m_TierSettings_Tier3": {"renderingPath": 1, "useCascadedShadowMaps": true}})");
    if (!game.Build(scene.Text()) || !game.Start())
        return Frame();
    QualitySettings& quality = GetQualitySettings();
    QualitySetting& level = quality.EditLevels()[size_t(quality.GetCurrentIndex())];
    const QualitySetting saved = level;
    level.shadows = 1;
    level.shadowDistance = shadowDistance;
    level.shadowCascades = cascades;
    game.RunFrames(1);
    const Frame frame = CaptureFrame(game);
    level = saved;
    game.Stop();
    return frame;
}

// Before the forward opaque pass, after the shadow maps: the caster draws sorted into them this frame.
void RecordShadowCasterDraws(Camera&, void* userData)
{
    *static_cast<int*>(userData) = GetGfxDevice().GetFrameStats().shadowCasters;
}

Camera* ShadowSceneCamera()
{
    if (GetRenderManager().GetOnscreenCameras().empty())
        return nullptr;
    return static_cast<Camera*>(Object::FindLiveObject(GetRenderManager().GetOnscreenCameras()[0]));
}

// Shadows on at the current quality level with the given distance, put back as they were when it goes:
// declared after the game, which stops only once it has gone.
class ShadowQuality
{
public:
    explicit ShadowQuality(float shadowDistance)
        : m_Level(GetQualitySettings().EditLevels()[size_t(GetQualitySettings().GetCurrentIndex())]), m_Saved(m_Level)
    {
        m_Level.shadows = 1;
        m_Level.shadowDistance = shadowDistance;
    }
    ~ShadowQuality() { m_Level = m_Saved; }
    ShadowQuality(const ShadowQuality&) = delete;
    ShadowQuality& operator=(const ShadowQuality&) = delete;

private:
    QualitySetting& m_Level;
    const QualitySetting m_Saved;
};

// The frame after one more, and the caster draws that the shadow maps sorted in it (-1 without a camera).
Frame CaptureFrameCountingCasterDraws(GameTestScene& game, int& casterDraws)
{
    game.RunFrames(1);
    casterDraws = -1;
    if (Camera* camera = ShadowSceneCamera())
        camera->AddEventCallback({&RecordShadowCasterDraws, &casterDraws, 10});
    return CaptureFrame(game);
}

// A quarter turn about y of 45 degrees: the light's forward is (0.707, 0, 0.707).
constexpr const char* kSlantedRotation = R"({"x": 0, "y": 0.38268343, "z": 0, "w": 0.92387953})";

struct ShadowDistanceCase
{
    const char* name;
    float shadowDistance;
    bool shadowed;
};

TEST(ShadowsThroughTheDevice, ACubeOverAQuadCastsTheShadowItsLightPredictsUnlessBeyondTheShadowDistance)
{
    // The cube spans x, y in [-1, 1] and z in [-3, -1]; along (0.707, 0, 0.707) its shadow on z = 0 covers
    // x in [0, 4], of which the camera sees x in (1, 4) past the cube's own front face.
    const ShadowDistanceCase cases[] = {{"within the shadow distance", 40.0f, true},
                                        {"beyond the shadow distance", 5.0f, false}};
    for (const ShadowDistanceCase& test : cases)
    {
        SCOPED_TRACE(test.name);
        GameTestScene game;
        ASSERT_TRUE(game.Build(ShadowScene(ShadowedLight(1, 10.0f), Transform(0, 0, -5, 1, kSlantedRotation)).Text()));
        ASSERT_TRUE(game.Start());
        const ShadowQuality shadows(test.shadowDistance);
        int casterDraws = 0;
        const Frame frame = CaptureFrameCountingCasterDraws(game, casterDraws);
        EXPECT_EQ(casterDraws, test.shadowed ? 1 : 0) << "the cube's one draw";
        ASSERT_FALSE(frame.rgba.empty());
        // Lit: white times the cosine 0.707 of the light to the quad's normal.
        const float lit = 255.0f * 0.70710678f;
        const float shadowed = lit * (1.0f - kStrength);
        for (float x : {1.5f, 2.5f, 3.5f})
        {
            for (float y : {-0.5f, 0.0f, 0.5f})
            {
                SCOPED_TRACE(testing::Message() << "in the shadow " << x << ", " << y);
                EXPECT_NEAR(frame.Red(x, y), test.shadowed ? shadowed : lit, 3.0f);
            }
        }
        // Beside it, above it, before and past its ends.
        for (const auto& [x, y] : std::vector<std::pair<float, float>>{{-3.0f, 0.0f}, {2.5f, 1.6f}, {2.5f, -1.6f},
                                                                       {-1.6f, -0.5f}, {4.6f, 0.0f}, {6.0f, 3.0f}})
        {
            SCOPED_TRACE(testing::Message() << "outside " << x << ", " << y);
            EXPECT_NEAR(frame.Red(x, y), lit, 3.0f);
        }
    }
}

// With cascaded shadow maps the sun's map is turned into a screen-space mask
// over the camera's depth texture; two and four cascades put the same shadow
// where the light's direction predicts.
TEST(ShadowsThroughTheDevice, CascadedShadowsReachTheQuadThroughTheScreenSpaceMask)
{
    for (int cascades : {1, 2, 4})
    {
        SCOPED_TRACE(testing::Message() << cascades << " cascades");
        const Frame frame = ShadowedFrame(ShadowScene(ShadowedLight(1, 10.0f), Transform(0, 0, -5, 1, kSlantedRotation)),
                                          40.0f, cascades, true);
        ASSERT_FALSE(frame.rgba.empty());
        const float lit = 255.0f * 0.70710678f;
        for (float x : {1.5f, 2.5f, 3.5f})
        {
            SCOPED_TRACE(testing::Message() << "in the shadow " << x);
            EXPECT_NEAR(frame.Red(x, 0.0f), lit * (1.0f - kStrength), 3.0f);
        }
        for (const auto& [x, y] : std::vector<std::pair<float, float>>{{-3.0f, 0.0f}, {2.5f, 1.6f}, {4.6f, 0.0f}, {6.0f, 3.0f}})
        {
            SCOPED_TRACE(testing::Message() << "outside " << x << ", " << y);
            EXPECT_NEAR(frame.Red(x, y), lit, 3.0f);
        }
    }
}

// The sun's screen-space mask is a temporary of the full screen of the camera rendering it: a camera drawing
// into the left half of the screen gets a mask of that half (a full one from the frames before the change
// may still wait in the pool).
TEST(ShadowsThroughTheDevice, TheScreenSpaceMaskCoversTheScreenOfTheCameraRenderingIt)
{
    for (float width : {1.0f, 0.5f})
    {
        SCOPED_TRACE(width);
        GameTestScene game;
        game.SetManagerFields("GraphicsSettings", R"({"m_TierSettings_Tier1": {"renderingPath": 1, "useCascadedShadowMaps": true},
            "m_TierSettings_Tier2": {"renderingPath": 1, "useCascadedShadowMaps": true},
            "m_TierSettings_Tier3": {"renderingPath": 1, "useCascadedShadowMaps": true}})");
        ASSERT_TRUE(game.Build(ShadowScene(ShadowedLight(1, 10.0f), Transform(0, 0, -5, 1, kSlantedRotation)).Text()));
        ASSERT_TRUE(game.Start());
        const ShadowQuality shadows(40.0f);
        Camera* camera = ShadowSceneCamera();
        ASSERT_NE(camera, nullptr);
        camera->SetNormalizedViewportRect(Rectf(0.0f, 0.0f, width, 1.0f));
        game.RunFrames(2);
        const RectInt pixels = camera->GetPixelRect();
        dynamic_array<Object*> textures(kMemTempAlloc);
        Object::FindObjectsOfClass(RenderTexture::s_ClassTypeRecord, textures, true);
        int cameraSizedMasks = 0;
        for (Object* object : textures)
        {
            auto* texture = static_cast<RenderTexture*>(object);
            if (std::string(texture->GetName()) == "Screenspace ShadowMap" && texture->GetDataWidth() == pixels.width &&
                texture->GetDataHeight() == pixels.height)
                ++cameraSizedMasks;
        }
        EXPECT_EQ(cameraSizedMasks, 1);
    }
}

TEST(ShadowsThroughTheDevice, ASpotLightsDepthMapShadowsTheQuadBehindACube)
{
    // A spot light of range 20 and angle 90 at (0, 0, -6) shining along +z, a cube of side 1 at z = -3: from the
    // light the cube's shadow on z = 0 spans x, y in [-1.2, 1.2]; the camera sees it around the cube.
    const Frame frame = ShadowedFrame(ShadowScene(ShadowedLight(0, 20.0f, 90.0f), Transform(0, 0, -6), -3.0f, 1.0f), 40.0f);
    ASSERT_FALSE(frame.rgba.empty());
    // The light's falloff times its cosine 6 / d to the quad; in the shadow 1 - strength of it.
    const auto predicted = [](float x, float y) {
        const float squared = x * x + y * y + 36.0f;
        return 255.0f * LightFalloff(squared / 400.0f) * 6.0f / std::sqrt(squared);
    };
    for (float x : {-0.9f, 0.8f})
    {
        SCOPED_TRACE(x);
        EXPECT_NEAR(frame.Red(x, 0.0f), predicted(x, 0.0f) * (1.0f - kStrength), 3.0f) << "in the shadow";
        EXPECT_NEAR(frame.Red(0.0f, x), predicted(0.0f, x) * (1.0f - kStrength), 3.0f) << "in the shadow";
    }
    for (const auto& [x, y] : std::vector<std::pair<float, float>>{{-2.0f, 0.0f}, {2.0f, 0.0f}, {0.0f, 2.5f}, {3.0f, -3.0f}})
    {
        SCOPED_TRACE(testing::Message() << "beside it " << x << ", " << y);
        EXPECT_NEAR(frame.Red(x, y), predicted(x, y), 3.0f);
    }
}

TEST(ShadowsThroughTheDevice, APointLightsCubeMapShadowsTheQuadBehindACube)
{
    // A point light of range 20 at (-3, 0, -3) and a cube of side 1 at z = -1.5: from the light the cube's
    // shadow on z = 0 spans about x in [0.75, 7.5] for y near 0; the camera sees it right of the cube.
    const Frame frame = ShadowedFrame(ShadowScene(ShadowedLight(2, 20.0f), Transform(-3, 0, -3), -1.5f, 1.0f), 40.0f);
    ASSERT_FALSE(frame.rgba.empty());
    // The light's falloff times its cosine 3 / d to the quad; in the shadow 1 - strength of it.
    const auto predicted = [](float x, float y) {
        const float squared = (x + 3.0f) * (x + 3.0f) + y * y + 9.0f;
        return 255.0f * LightFalloff(squared / 400.0f) * 3.0f / std::sqrt(squared);
    };
    for (float x : {1.5f, 2.0f, 3.0f})
    {
        SCOPED_TRACE(x);
        EXPECT_NEAR(frame.Red(x, 0.0f), predicted(x, 0.0f) * (1.0f - kStrength), 3.0f) << "in the shadow";
        EXPECT_NEAR(frame.Red(x, 2.5f), predicted(x, 2.5f), 3.0f) << "beside it";
        EXPECT_NEAR(frame.Red(-x - 1.0f, 0.0f), predicted(-x - 1.0f, 0.0f), 3.0f) << "between the light and the cube";
    }
}

// A point light of range 3 at (8.5, 0, -1.5) over a cube of side 0.6 at z = -0.6. The camera's shadow fade sphere
// (stable fit: centre 0.4 of the distance along its view, radius 0.6 of it) reaches the quad at 10.5 but not
// the light, whose map is then never drawn; at 40 both.
TEST(ShadowsThroughTheDevice, ALocalLightCastsOnlyWhereItsSphereReachesTheShadowFadeSphere)
{
    const ShadowDistanceCase cases[] = {{"the fade sphere holds the light", 40.0f, true},
                                        {"the fade sphere misses the light", 10.5f, false}};
    for (const ShadowDistanceCase& test : cases)
    {
        SCOPED_TRACE(test.name);
        GameTestScene game;
        ASSERT_TRUE(game.Build(ShadowScene(ShadowedLight(2, 3.0f), Transform(8.5f, 0, -1.5f), -0.6f, 0.6f, 8.5f).Text()));
        ASSERT_TRUE(game.Start());
        const ShadowQuality shadows(test.shadowDistance);
        ASSERT_EQ(GetQualitySettings().GetCurrent().shadowProjection, 1);
        int casterDraws = 0;
        const Frame frame = CaptureFrameCountingCasterDraws(game, casterDraws);
        EXPECT_EQ(casterDraws, test.shadowed ? 1 : 0) << "the cube's one draw";
        ASSERT_FALSE(frame.rgba.empty());
        // The light's falloff times its cosine 1 / d to the quad; in the shadow 1 - strength of it.
        const auto predicted = [](float x, float y) {
            const float squared = (x - 8.5f) * (x - 8.5f) + y * y + 2.25f;
            return 255.0f * LightFalloff(squared / 9.0f) * 1.5f / std::sqrt(squared);
        };
        EXPECT_NEAR(frame.Red(7.9f, 0.0f), predicted(7.9f, 0.0f) * (test.shadowed ? 1.0f - kStrength : 1.0f), 3.0f)
            << "behind the cube";
        EXPECT_NEAR(frame.Red(8.5f, 1.4f), predicted(8.5f, 1.4f), 3.0f) << "beside its shadow";
    }
}

struct DeviceShadowCase
{
    const char* name;
    std::string light;
    std::string lightTransform;
    float cubeZ;
    float cubeScale;
    bool cascadedMaps;
    // The quad casts too: the caster bias keeps it from shadowing itself.
    bool quadCasts;
    // World points on the quad in the cube's shadow and beside it.
    std::vector<std::pair<float, float>> shadowed;
    std::vector<std::pair<float, float>> lit;
};

// The Metal device stores depth reversed and compares it in its samplers: its shadow maps darken the same
// pixels by the same amount as the OpenGL ES device's.
TEST(MetalShadowsThroughTheDevice, TheMetalDeviceShadowsTheQuadAsTheGLESDeviceDoes)
{
    const DeviceShadowCase cases[] = {
        {"directional depth map", ShadowedLight(1, 10.0f), Transform(0, 0, -5, 1, kSlantedRotation), -2.0f, 2.0f,
         false, false, {{1.5f, 0.0f}, {2.5f, 0.5f}, {3.5f, -0.5f}}, {{-3.0f, 0.0f}, {2.5f, 1.6f}, {4.6f, 0.0f}}},
        {"directional depth map over a casting receiver", ShadowedLight(1, 10.0f),
         Transform(0, 0, -5, 1, kSlantedRotation), -2.0f, 2.0f, false, true,
         {{1.5f, 0.0f}, {2.5f, 0.5f}, {3.5f, -0.5f}}, {{-3.0f, 0.0f}, {2.5f, 1.6f}, {4.6f, 0.0f}}},
        {"cascaded screen-space mask", ShadowedLight(1, 10.0f), Transform(0, 0, -5, 1, kSlantedRotation), -2.0f,
         2.0f, true, false, {{1.5f, 0.0f}, {2.5f, 0.0f}, {3.5f, 0.0f}}, {{-3.0f, 0.0f}, {2.5f, 1.6f}, {6.0f, 3.0f}}},
        {"spot depth map", ShadowedLight(0, 20.0f, 90.0f), Transform(0, 0, -6), -3.0f, 1.0f, false, false,
         {{-0.9f, 0.0f}, {0.8f, 0.0f}, {0.0f, 0.8f}}, {{-2.0f, 0.0f}, {2.0f, 0.0f}, {0.0f, 2.5f}}},
        {"spot depth map over a casting receiver", ShadowedLight(0, 20.0f, 90.0f), Transform(0, 0, -6), -3.0f,
         1.0f, false, true, {{-0.9f, 0.0f}, {0.8f, 0.0f}, {0.0f, 0.8f}}, {{-2.0f, 0.0f}, {2.0f, 0.0f}, {0.0f, 2.5f}}},
    };
    for (const DeviceShadowCase& test : cases)
    {
        SCOPED_TRACE(test.name);
        const SceneDocument scene =
            ShadowScene(test.light, test.lightTransform, test.cubeZ, test.cubeScale, 0.0f, test.quadCasts);
        const Frame gles = ShadowedFrame(scene, 40.0f, 1, test.cascadedMaps, kRendererOpenGLES3);
        const Frame metal = ShadowedFrame(scene, 40.0f, 1, test.cascadedMaps, kRendererMetal);
        ASSERT_FALSE(gles.rgba.empty());
        ASSERT_FALSE(metal.rgba.empty());
        for (const auto& [x, y] : test.shadowed)
        {
            SCOPED_TRACE(testing::Message() << "in the shadow " << x << ", " << y);
            // Beside the shadow the quad is lit more: the point is darkened on both devices.
            EXPECT_LT(gles.Red(x, y), gles.Red(test.lit[0].first, test.lit[0].second) - 20);
            EXPECT_NEAR(metal.Red(x, y), gles.Red(x, y), 3);
        }
        for (const auto& [x, y] : test.lit)
        {
            SCOPED_TRACE(testing::Message() << "beside it " << x << ", " << y);
            EXPECT_NEAR(metal.Red(x, y), gles.Red(x, y), 3);
        }
    }
}

// The billboard vectors the device holds when a light's shadow pass begins.
Vector4f s_PassTangent;
Vector4f s_PassCameraParams;

void RecordPassBillboards(int)
{
    const BuiltinParamValues& builtins = GetGfxDevice().GetBuiltinParamValues();
    s_PassTangent = builtins.vectors[kShaderVecBillboardTangent];
    s_PassCameraParams = builtins.vectors[kShaderVecBillboardCameraParams];
}

void ExpectVector(const Vector4f& actual, const Vector4f& expected, const char* what)
{
    SCOPED_TRACE(what);
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
    EXPECT_NEAR(actual.w, expected.w, 1e-4f);
}

struct ShadowViewBillboardCase
{
    const char* name;
    int lightType;
    std::string lightTransform;
    Vector4f passTangent;
    // The viewer's place; for a directional light only its heading is checked, its place is the cascade's.
    Vector4f passCameraParams;
};

// The probe reads the values on the main thread's device, so this suite runs without a render thread.
TEST(ShadowViewBillboardsPlayerTest, BillboardsFaceEachShadowViewWhileItsCastersDrawAndTheCameraAfterwards)
{
    constexpr float kHalfPi = 1.5707963f;
    const ShadowViewBillboardCase cases[] = {
        // Looking along (0.707, 0, 0.707): the horizontal tangent is across that heading.
        {"directional", 1, Transform(0, 0, -5, 1, kSlantedRotation), Vector4f(0.70710678f, 0, -0.70710678f, 0),
         Vector4f(0, 0, 0, 2.5f * kHalfPi)},
        // Every cube face sees billboards from the light's position through an unturned view.
        {"point", 2, Transform(-3, 0, -3), Vector4f(-1, 0, 0, 0), Vector4f(-3, 0, -3, kHalfPi)},
    };
    for (const ShadowViewBillboardCase& test : cases)
    {
        SCOPED_TRACE(test.name);
        GameTestScene game;
        ASSERT_TRUE(game.Build(ShadowScene(ShadowedLight(test.lightType, 20.0f), test.lightTransform).Text()));
        ASSERT_TRUE(game.Start());
        const ShadowQuality quality(40.0f);
        dynamic_array<Object*> lights(kMemTempAlloc);
        Object::FindObjectsOfClass(Light::s_ClassTypeRecord, lights, false);
        ASSERT_EQ(lights.size(), 1u);
        auto* buffer = FENRA_NEW(RenderingCommandBuffer, kMemRenderer)(kMemRenderer, "Billboard probe");
        CommandBufferWriter(*buffer).IssuePluginEvent(&RecordPassBillboards, 0);
        static_cast<Light*>(lights[0])->UnshareLightData().commandBuffers.AddCommandBuffer(
            kLightEventBeforeShadowMapPass, *buffer, -1);
        buffer->Release();
        s_PassTangent = Vector4f(9, 9, 9, 9);
        game.RunFrames(1);

        ExpectVector(s_PassTangent, test.passTangent, "tangent while the casters draw");
        if (test.lightType == 1)
            EXPECT_NEAR(s_PassCameraParams.w, test.passCameraParams.w, 1e-4f);
        else
            ExpectVector(s_PassCameraParams, test.passCameraParams, "viewer while the casters draw");
        // The camera at (0, 0, -10) looking along +z: its own values are back.
        const BuiltinParamValues& builtins = GetGfxDevice().GetBuiltinParamValues();
        ExpectVector(builtins.vectors[kShaderVecBillboardTangent], Vector4f(1, 0, 0, 0), "camera tangent after");
        ExpectVector(builtins.vectors[kShaderVecBillboardCameraParams], Vector4f(0, 0, -10, 3.0f * kHalfPi),
                     "camera viewer after");
    }
}
}  // namespace
