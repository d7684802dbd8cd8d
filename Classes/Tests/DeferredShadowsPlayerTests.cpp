// Shadows of the deferred paths in the running player, drawn on llvmpipe: in
// a scene that only the G-buffer (or the light pre-pass) draws, a cube over a
// lit quad casts the shadow of a spot light, a point light (its cube map) and
// the sun (its depth map, or with cascaded maps its screen-space mask) that the deferred lights render
// themselves; the quad's pixels match a forward camera's, in the shadow and
// beside it.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Graphics/Mesh/QualitySettings/QualitySettings.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/PresentedFrame.h"

namespace DeferredShadowsTests
{
constexpr int64_t kBuiltinQuadMesh = 10210;
constexpr int64_t kBuiltinCubeMesh = 10202;
constexpr float kCameraDistance = 10.0f;
constexpr float kFieldOfView = 60.0f;

std::string Place(float x, float y, float z, float scale, const char* rotation = nullptr)
{
    std::string text = R"({"m_LocalPosition": {"x": )" + std::to_string(x) + R"(, "y": )" + std::to_string(y) +
                       R"(, "z": )" + std::to_string(z) + R"(}, "m_LocalScale": {"x": )" + std::to_string(scale) +
                       R"(, "y": )" + std::to_string(scale) + R"(, "z": )" + std::to_string(scale) + "}";
    if (rotation != nullptr)
        text += std::string(R"(, "m_LocalRotation": )") + rotation;
    return text + "}";
}

struct ShadowCase
{
    const char* name;
    int lightType;
    float range;
    float spotAngle;
    std::string lightPlace;
    std::string cubePlace;
    bool cascadedMaps;
    // World points on the quad in the cube's shadow, and beside it.
    std::vector<std::pair<float, float>> shadowed;
    std::vector<std::pair<float, float>> open;
};

// A perspective camera 10 units in front of a 40 x 40 lit quad at z = 0, a lit cube between them that casts,
// one shadowed light and no ambient light; every object has a G-buffer and a pre-pass sub-shader.
std::string ShadowScene(const ShadowCase& test, int renderingPath)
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
                             "m_HDR": false, "m_RenderingPath": )" + std::to_string(renderingPath) + "}}"},
                        Place(0.0f, 0.0f, -kCameraDistance, 1.0f), true, 5);
    auto mesh = [&](const char* name, int64_t meshID, bool casts, const std::string& place) {
        scene.AddGameObject(name,
                            {R"({"class": "MeshFilter", "fields": {"m_Mesh": {"fileID": )" + std::to_string(resources) +
                                 R"(, "pathID": )" + std::to_string(meshID) + "}}}",
                             R"({"class": "MeshRenderer", "fields": {"m_CastShadows": )" + std::string(casts ? "1" : "0") +
                                 R"(, "m_ReceiveShadows": 1, "m_Materials": [)" + SceneDocument::Reference(material) + "]}}"},
                            place);
    };
    mesh("Quad", kBuiltinQuadMesh, false, Place(0.0f, 0.0f, 0.0f, 40.0f));
    mesh("Cube", kBuiltinCubeMesh, true, test.cubePlace);
    scene.AddGameObject("Light",
                        {R"({"class": "Light", "fields": {"m_Enabled": 1, "m_Type": )" + std::to_string(test.lightType) +
                         R"(, "m_Range": )" + std::to_string(test.range) + R"(, "m_SpotAngle": )" +
                         std::to_string(test.spotAngle) +
                         R"(, "m_Intensity": 1, "m_Color": {"r": 1, "g": 1, "b": 1, "a": 1}, "m_CullingMask": {"m_Bits": 4294967295},
                         "m_Shadows": {"m_Type": 1, "m_Resolution": 3, "m_Strength": 0.6, "m_Bias": 0.05, "m_NormalBias": 0.0, "m_NearPlane": 0.2}}})"},
                        test.lightPlace);
    return scene.Text();
}

struct Frame
{
    std::vector<uint8_t> rgba;
    int width = 0;
    int height = 0;

    // The red channel where the camera sees world (x, y) on the plane z = 0.
    int Red(float x, float y) const
    {
        const float halfHeight = kCameraDistance * std::tan(kFieldOfView * 0.5f * 3.14159265f / 180.0f);
        const float aspect = float(width) / float(height);
        const int px = int(std::floor((x / (halfHeight * aspect) + 1.0f) * 0.5f * float(width)));
        const int py = int(std::floor((1.0f - y / halfHeight) * 0.5f * float(height)));
        return rgba[(size_t(py) * size_t(width) + size_t(px)) * 4];
    }
};

// The last of three frames with hard shadows within 40 units, and the rendering path the camera took.
Frame DrawShadowScene(const ShadowCase& test, int renderingPath, int& pathRun)
{
    GameTestScene game;
    const char* cascaded = test.cascadedMaps ? "true" : "false";
    game.SetManagerFields("GraphicsSettings",
                          std::string(R"({"m_TierSettings_Tier1": {"renderingPath": 1, "useCascadedShadowMaps": )") +
                              cascaded + R"(}, "m_TierSettings_Tier2": {"renderingPath": 1, "useCascadedShadowMaps": )" +
                              cascaded + R"(}, "m_TierSettings_Tier3": {"renderingPath": 1, "useCascadedShadowMaps": )" +
                              cascaded + "}}");
    Frame frame;
    if (!game.Build(ShadowScene(test, renderingPath)) || !game.Start())
        return frame;
    QualitySettings& quality = GetQualitySettings();
    QualitySetting& level = quality.EditLevels()[size_t(quality.GetCurrentIndex())];
    const QualitySetting saved = level;
    level.shadows = 1;
    level.shadowDistance = 40.0f;
    level.shadowCascades = 1;
    game.RunFrames(1);
    PresentedFrame presented = RunFramesCapturingTheLast(game, 3);
    frame.rgba = std::move(presented.rgba);
    frame.width = presented.width;
    frame.height = presented.height;
    const auto& cameras = GetRenderManager().GetOnscreenCameras();
    Camera* camera = cameras.empty() ? nullptr : static_cast<Camera*>(Object::FindLiveObject(cameras[0]));
    pathRun = camera != nullptr ? camera->GetRenderingPath() : -1;
    level = saved;
    game.Stop();
    return frame;
}

// The sun turned 45 degrees about y shines along (0.707, 0, 0.707): a cube of side 2 at z = -2 shadows the
// quad over x in [0, 4], which the camera sees right of the cube. A spot light of angle 90 at (0, 0, -6): a
// cube of side 1 at z = -3 shadows the quad within 1.2 of its centre, seen around the cube. A point light at
// (-3, 0, -3), whose volume holds the camera: a cube of side 1 at z = -1.5 shadows the quad right of it.
TEST(DeferredShadowsThroughTheDevice, DeferredLightsRenderTheirShadowMapsAndShadowTheQuadAsForwardDoes)
{
    constexpr const char* kSlanted = R"({"x": 0, "y": 0.38268343, "z": 0, "w": 0.92387953})";
    const ShadowCase lights[] = {
        {"sun, depth map", 1, 10.0f, 30.0f, Place(0, 0, -5, 1, kSlanted), Place(0, 0, -2, 2), false,
         {{2.5f, 0.0f}, {3.5f, 0.5f}}, {{-4.0f, 0.0f}, {2.5f, 1.8f}, {5.0f, 3.0f}}},
        {"sun, screen-space mask", 1, 10.0f, 30.0f, Place(0, 0, -5, 1, kSlanted), Place(0, 0, -2, 2), true,
         {{2.5f, 0.0f}, {3.5f, 0.5f}}, {{-4.0f, 0.0f}, {2.5f, 1.8f}, {5.0f, 3.0f}}},
        {"spot light", 0, 20.0f, 90.0f, Place(0, 0, -6, 1), Place(0, 0, -3, 1), false,
         {{0.95f, 0.0f}, {-0.95f, 0.0f}, {0.0f, 0.95f}}, {{-2.0f, 0.0f}, {2.0f, 0.0f}, {0.0f, 2.5f}}},
        {"point light", 2, 20.0f, 30.0f, Place(-3, 0, -3, 1), Place(0, 0, -1.5f, 1), false,
         {{2.0f, 0.0f}, {3.0f, 0.0f}}, {{-2.5f, 0.0f}, {2.0f, 2.5f}, {-4.0f, 0.0f}}},
    };
    for (const ShadowCase& test : lights)
    {
        int forwardPath = -1;
        const Frame forward = DrawShadowScene(test, 1, forwardPath);
        ASSERT_FALSE(forward.rgba.empty());
        ASSERT_EQ(forwardPath, 1);
        for (int path : {3, 2})
        {
            SCOPED_TRACE(testing::Message() << test.name << (path == 3 ? ", deferred shading" : ", light pre-pass"));
            int pathRun = -1;
            const Frame deferred = DrawShadowScene(test, path, pathRun);
            ASSERT_FALSE(deferred.rgba.empty());
            EXPECT_EQ(pathRun, path);
            for (const auto& [x, y] : test.shadowed)
            {
                SCOPED_TRACE(testing::Message() << "in the shadow " << x << ", " << y);
                EXPECT_LT(deferred.Red(x, y) + 30, deferred.Red(test.open[0].first, test.open[0].second));
                EXPECT_NEAR(deferred.Red(x, y), forward.Red(x, y), 3);
            }
            for (const auto& [x, y] : test.open)
            {
                SCOPED_TRACE(testing::Message() << "beside it " << x << ", " << y);
                EXPECT_NEAR(deferred.Red(x, y), forward.Red(x, y), 3);
            }
        }
    }
}
}  // namespace DeferredShadowsTests
