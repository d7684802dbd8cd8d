// The camera's depth passes in the running player, drawn on llvmpipe: a
// script asks its camera for the depth and depth-normals textures; the depth
// texture holds each opaque quad's stored depth (not a quad of a transparent
// queue), the depth-normals texture each quad's view normal and linear depth
// (not a quad whose material overrides its "RenderType"); a camera rendered
// with a replacement shader draws the quads with the replacement's pass.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Platform/Orrery/Registration.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Export/Camera/Camera.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/RenderTexture/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/Shaders/Materials/Material.h"
#include "Runtime/Shaders/Materials/ScriptMapper.h"
#include "Tests/Support/GameTestScene.h"

namespace DepthPassesTests
{
constexpr int64_t kBuiltinQuadMesh = 10210;
constexpr float kOrthographicSize = 5.0f;
constexpr float kNear = 0.3f;
constexpr float kFar = 30.0f;
constexpr float kCameraZ = -10.0f;
constexpr int kDepthBuffer24 = 2;

// What the probe script asks of its camera.
int s_DepthTextureMode = 0;
int s_RenderingPath = 1;

class DepthTextureProbe : public FenraEngine::ScriptBehaviour
{
public:
    void Update()
    {
        auto* camera = static_cast<FenraEngine::Camera*>(get_gameObject()->GetComponent<FenraEngine::Camera>());
        camera->set_depthTextureMode(FenraEngine::DepthTextureMode(s_DepthTextureMode));
        camera->set_renderingPath(FenraEngine::RenderingPath(s_RenderingPath));
    }
};
const orrery::MethodDefinition kProbeMethods[] = {ORRERY_METHOD(DepthTextureProbe, Update)};
const orrery::ClassDefinition kProbeClasses[] = {{.namespaceName = "", .name = "DepthTextureProbe",
                                                  ORRERY_CLASS(DepthTextureProbe),
                                                  .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>,
                                                  .methods = kProbeMethods}};
const orrery::AssemblyDefinition kProbeAssembly{"DepthPassTests", kProbeClasses};

std::string Placed(float x, float y, float z, float scale)
{
    return R"({"m_LocalPosition": {"x": )" + std::to_string(x) + R"(, "y": )" + std::to_string(y) + R"(, "z": )" +
           std::to_string(z) + R"(}, "m_LocalScale": {"x": )" + std::to_string(scale) + R"(, "y": )" +
           std::to_string(scale) + R"(, "z": 1}})";
}

// An orthographic camera at z = -10 seeing x, y in [-5, 5] (times the aspect for x); two lit quads side by side,
// the left at z = 0 and the right at z = 10; over their middle a quad in queue 2501 at z = -5; at the bottom a
// quad whose material calls its render type "Other", at z = -3.
std::string DepthScene()
{
    SceneDocument scene;
    const int32_t resources = scene.AddExternal("Library/fenra default resources");
    scene.AddObject(R"({"class": "RenderSettings", "fields": {"m_AmbientMode": 3, "m_AmbientSkyColor": {"r": 0, "g": 0, "b": 0, "a": 1}}})");
    const int64_t lit = scene.AddObject(R"({"class": "Shader", "shader": "Shaders/Lit.json"})");
    auto material = [&](const char* name, const char* colour, const std::string& extra) {
        return scene.AddObject(R"({"class": "Material", "fields": {"m_Name": ")" + std::string(name) +
                               R"(", "m_Shader": )" + SceneDocument::Reference(lit) +
                               R"(, "m_SavedProperties": {"m_Colors": [{"first": "_Color", "second": )" + colour + "}]}" +
                               extra + "}}");
    };
    const char* orange = R"({"r": 1, "g": 0.5, "b": 0.25, "a": 1})";
    const int64_t opaque = material("Opaque", orange, "");
    const int64_t late = material("Late", orange, R"(, "m_CustomRenderQueue": 2501)");
    const int64_t other = material("Other", R"({"r": 0, "g": 1, "b": 0, "a": 1})",
                                   R"(, "stringTagMap": [{"first": "RenderType", "second": "Other"}])");
    scene.AddGameObject("Main Camera",
                        {R"({"class": "Camera", "fields": {"m_ClearFlags": 2, "m_BackGroundColor": {"r": 0, "g": 0, "b": 1, "a": 1},
                             "orthographic": true, "orthographic size": 5, "near clip plane": 0.3, "far clip plane": 30}})",
                         SceneDocument::Script("DepthPassTests.dll:DepthTextureProbe")},
                        Placed(0.0f, 0.0f, kCameraZ, 1.0f), true, 5);
    auto quad = [&](const char* name, int64_t mat, const std::string& transform) {
        scene.AddGameObject(name,
                            {R"({"class": "MeshFilter", "fields": {"m_Mesh": {"fileID": )" + std::to_string(resources) +
                                 R"(, "pathID": )" + std::to_string(kBuiltinQuadMesh) + "}}}",
                             R"({"class": "MeshRenderer", "fields": {"m_CastShadows": 0, "m_Materials": [)" +
                                 SceneDocument::Reference(mat) + "]}}"},
                            transform);
    };
    quad("Near", opaque, Placed(-5.0f, 0.0f, 0.0f, 10.0f));
    quad("Far", opaque, Placed(5.0f, 0.0f, 10.0f, 10.0f));
    quad("Late", late, Placed(0.0f, 3.0f, -5.0f, 2.0f));
    quad("Other", other, Placed(-2.0f, -4.0f, -3.0f, 2.0f));
    return scene.Text();
}

struct Image
{
    std::vector<uint8_t> rgba;
    int width = 0;
    int height = 0;

    // The texel where the camera sees world (x, y); rows run bottom up.
    const uint8_t* At(float x, float y) const
    {
        const float pixelsPerUnit = float(height) / (2.0f * kOrthographicSize);
        const int px = int(std::floor(float(width) * 0.5f + x * pixelsPerUnit));
        const int py = int(std::floor(float(height) * 0.5f + y * pixelsPerUnit));
        return &rgba[(size_t(py) * size_t(width) + size_t(px)) * 4];
    }
};

// Reads the active target's colour.
Image ReadActive(int width, int height)
{
    Image image;
    image.width = width;
    image.height = height;
    image.rgba.resize(size_t(width) * size_t(height) * 4);
    if (!GetGfxDevice().ReadPixels(RectInt{0, 0, width, height}, kGfxFormatRGBA8UNorm, image.rgba.data()))
        image.rgba.clear();
    return image;
}

struct Captured
{
    Image depth;
    Image depthNormals;
};

// After the depth texture: its depth as red, copied into a colour texture.
void CaptureDepthTexture(Camera& camera, void* userData)
{
    RenderTexture* depth = camera.GetDepthTexture();
    Shader* copy = GetScriptMapper()->FindShader("Hidden/BlitCopyDepth");
    if (depth == nullptr || copy == nullptr)
        return;
    RenderBufferManager& pool = *GetRenderBufferManager();
    const int width = depth->GetDataWidth();
    const int height = depth->GetDataHeight();
    RenderTexture* colour = pool.GetTempBufferWithParameters(width, height, kDepthBuffer24, 0, 0, 0, 1, 0);
    Material* material = Material::CreateMaterial(copy, 61);
    RenderTexture::SetActive(colour);
    const float black[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    GetGfxDevice().Clear(kGfxClearAll, black, 1.0f, 0);
    BlitMaterial(depth, colour, *material, 0, 0);
    RenderTexture::SetActive(colour);
    static_cast<Captured*>(userData)->depth = ReadActive(width, height);
    DestroyAndFreeObject(material);
    pool.ReleaseTempBuffer(colour);
}

void CaptureDepthNormalsTexture(Camera& camera, void* userData)
{
    RenderTexture* texture = camera.GetDepthNormalsTexture();
    if (texture == nullptr)
        return;
    RenderTexture::SetActive(texture);
    static_cast<Captured*>(userData)->depthNormals = ReadActive(texture->GetDataWidth(), texture->GetDataHeight());
}

Camera* MainCamera()
{
    if (GetRenderManager().GetOnscreenCameras().empty())
        return nullptr;
    return static_cast<Camera*>(Object::FindLiveObject(GetRenderManager().GetOnscreenCameras()[0]));
}

// The stored depth of view distance d: linear from the near to the far plane.
int StoredDepth(float distance)
{
    return int(std::lround(255.0f * (distance - kNear) / (kFar - kNear)));
}

TEST(DepthPassesThroughTheDevice, TheDepthTexturesHoldTheOpaqueQuadsDepthsAndNormals)
{
    orrery::RegisterAssembly(kProbeAssembly);
    s_DepthTextureMode = 1 | 2;
    s_RenderingPath = 1;
    GameTestScene game({"DepthPassTests.dll"});
    ASSERT_TRUE(game.Build(DepthScene()));
    ASSERT_TRUE(game.Start());
    game.RunFrames(1);
    Camera* camera = MainCamera();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->GetDepthTextureMode(), 3u) << "set by the script";
    EXPECT_EQ(camera->GetStoredRenderingPath(), 1) << "set by the script";
    Captured captured;
    camera->AddEventCallback({&CaptureDepthTexture, &captured, 1});
    camera->AddEventCallback({&CaptureDepthNormalsTexture, &captured, 3});
    game.RunFrames(1);
    ASSERT_FALSE(captured.depth.rgba.empty());
    ASSERT_FALSE(captured.depthNormals.rgba.empty());

    // The depth pass draws opaque queues only; the replacement pass draws every
    // queue, but only quads whose render type the replacement shader has.
    const struct
    {
        const char* name;
        float x, y;
        float depthDistance;
        float normalsDistance;
    } points[] = {
        {"near quad", -3.0f, 0.0f, 10.0f, 10.0f},
        {"far quad", 3.0f, 0.0f, 20.0f, 20.0f},
        {"near quad under the queue 2501 quad", -0.5f, 3.0f, 10.0f, 5.0f},
        {"far quad under the queue 2501 quad", 0.5f, 3.0f, 20.0f, 5.0f},
        {"quad of render type Other over the near quad", -2.0f, -4.0f, 7.0f, 10.0f},
    };
    for (const auto& point : points)
    {
        SCOPED_TRACE(point.name);
        EXPECT_NEAR(captured.depth.At(point.x, point.y)[0], StoredDepth(point.depthDistance), 1);
        // Facing the camera: the normal encodes as (0.5, 0.5); the depth over the far plane in two bytes.
        const uint8_t* normals = captured.depthNormals.At(point.x, point.y);
        EXPECT_NEAR(normals[0], 128, 1);
        EXPECT_NEAR(normals[1], 128, 1);
        EXPECT_NEAR(float(normals[2]) / 255.0f + float(normals[3]) / (255.0f * 255.0f), point.normalsDistance / kFar,
                    1.0f / 255.0f);
    }
    game.Stop();
}
// Rendered from a script with "Unlit/Color" for the render type, the unlit
// quads show their materials' colours (lit, with no light, they are black);
// the quad whose render type the replacement lacks is not drawn.
TEST(DepthPassesThroughTheDevice, ACameraRenderedWithAReplacementShaderDrawsItsReplacement)
{
    orrery::RegisterAssembly(kProbeAssembly);
    s_DepthTextureMode = 0;
    s_RenderingPath = 1;
    GameTestScene game({"DepthPassTests.dll"});
    ASSERT_TRUE(game.Build(DepthScene()));
    ASSERT_TRUE(game.Start());
    game.RunFrames(1);
    Camera* camera = MainCamera();
    ASSERT_NE(camera, nullptr);
    Shader* unlit = GetScriptMapper()->FindShader("Unlit/Color");
    ASSERT_NE(unlit, nullptr);
    camera->RenderFromScript(0, unlit, "RenderType");
    RenderTexture::SetActive(nullptr);
    const RectInt pixels = camera->GetPixelRect();
    const Image image = ReadActive(pixels.width, pixels.height);
    ASSERT_FALSE(image.rgba.empty());
    const std::vector<int> orange{255, 128, 64};
    for (const auto& [x, y] : std::vector<std::pair<float, float>>{{-3.0f, 0.0f}, {3.0f, 0.0f}, {-2.0f, -4.0f}})
    {
        SCOPED_TRACE(testing::Message() << x << ", " << y);
        const uint8_t* pixel = image.At(x, y);
        EXPECT_EQ((std::vector<int>{pixel[0], pixel[1], pixel[2]}), orange);
    }
    game.Stop();
}
}  // namespace DepthPassesTests
