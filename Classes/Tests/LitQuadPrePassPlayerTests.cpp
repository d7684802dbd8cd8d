// The light pre-pass in the running player, drawn on llvmpipe: the same lit
// scene (a quad facing a perspective camera, lit by a directional light and
// a point or a spot light) drawn by a forward camera and by a light pre-pass
// camera gives the same pixels within the light buffer's precision; without
// lights the quad stays black (the fake light buffer holds no light); an
// object whose shader has no pre-pass sub-shader is drawn forward; the
// base-pass depth of devices without sampleable depth draws the pre-pass objects;
// a script switches its camera to the light pre-pass.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Classes/FrameCapture.h"
#include "Platform/Orrery/Registration.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/DeferredPathHelpers.h"
#include "Runtime/Camera/RenderLoopHolder.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Export/Camera/Camera.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/PassApplyContext.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/PNGFile.h"
#include "Tests/Support/TemporaryFolder.h"

namespace PrePassTests
{
constexpr int64_t kBuiltinQuadMesh = 10210;
constexpr int kForwardPath = 1;
constexpr int kPrePassPath = 2;
constexpr int kLightSpot = 0;
constexpr int kLightDirectional = 1;
constexpr int kLightPoint = 2;
constexpr float kCameraDistance = 10.0f;
constexpr float kLampX = 1.0f;
constexpr float kLampY = 1.5f;

std::string LightComponent(int type, float range, float intensity)
{
    return R"({"class": "Light", "fields": {"m_Enabled": 1, "m_Type": )" + std::to_string(type) + R"(, "m_Range": )" +
           std::to_string(range) + R"(, "m_Intensity": )" + std::to_string(intensity) +
           R"(, "m_SpotAngle": 70, "m_Color": {"r": 1, "g": 0.8, "b": 0.6, "a": 1}, "m_CullingMask": {"m_Bits": 4294967295}}})";
}

struct LitScene
{
    int renderingPath = kForwardPath;
    bool hdr = false;
    bool sun = true;
    // The second light: none (-1), a point light or a spot light shining at the quad.
    int lampType = kLightPoint;
    float lampRange = 5.0f;
    // A red quad in front of the lit one, drawn with a shader that has no pre-pass sub-shader.
    bool unlitQuad = false;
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
                                             R"(, "m_SavedProperties": {"m_Colors": [{"first": "_Color", "second": {"r": 1, "g": 1, "b": 0.9, "a": 1}}]}}})");
    scene.AddGameObject("Main Camera",
                        {R"({"class": "Camera", "fields": {"m_ClearFlags": 2, "m_BackGroundColor": {"r": 0, "g": 0, "b": 1, "a": 1},
                             "field of view": 60, "near clip plane": 0.3, "far clip plane": 100, "m_RenderingPath": )" +
                         std::to_string(options.renderingPath) + R"(, "m_HDR": )" + (options.hdr ? "true" : "false") + "}}"},
                        R"({"m_LocalPosition": {"x": 0, "y": 0, "z": -)" + std::to_string(kCameraDistance) + "}}", true, 5);
    auto quad = [&](const char* name, int64_t mat, const std::string& transform) {
        scene.AddGameObject(name,
                            {R"({"class": "MeshFilter", "fields": {"m_Mesh": {"fileID": )" + std::to_string(resources) +
                                 R"(, "pathID": )" + std::to_string(kBuiltinQuadMesh) + "}}}",
                             R"({"class": "MeshRenderer", "fields": {"m_Materials": [)" + SceneDocument::Reference(mat) + "]}}"},
                            transform);
    };
    quad("Lit", material, R"({"m_LocalScale": {"x": 40, "y": 40, "z": 1}})");
    if (options.unlitQuad)
    {
        const int64_t unlit = scene.AddObject(R"({"class": "Shader", "shader": "Shaders/UnlitColor.json"})");
        const int64_t red = scene.AddObject(R"({"class": "Material", "fields": {"m_Name": "Red", "m_Shader": )" +
                                            SceneDocument::Reference(unlit) +
                                            R"(, "m_SavedProperties": {"m_Colors": [{"first": "_Color", "second": {"r": 1, "g": 0, "b": 0, "a": 1}}]}}})");
        quad("Unlit", red, R"({"m_LocalPosition": {"x": -3, "y": -3, "z": -0.5}, "m_LocalScale": {"x": 2, "y": 2, "z": 1}})");
    }
    // Both lights shine along +z, at the quad.
    if (options.sun)
        scene.AddGameObject("Sun", {LightComponent(kLightDirectional, 10.0f, 0.3f)}, R"({"m_LocalPosition": {"x": 0, "y": 0, "z": -5}})");
    if (options.lampType >= 0)
        scene.AddGameObject("Lamp", {LightComponent(options.lampType, options.lampRange, 0.7f)},
                            R"({"m_LocalPosition": {"x": )" + std::to_string(kLampX) + R"(, "y": )" +
                                std::to_string(kLampY) + R"(, "z": -2}})");
    return scene.Text();
}

struct Frame
{
    std::vector<uint8_t> rgba;
    int width = 0;
    int height = 0;

    const uint8_t* Pixel(int x, int y) const { return &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
    // The pixel where the camera sees world (x, y) on the plane z = z.
    const uint8_t* At(float x, float y, float z = 0.0f) const
    {
        const float halfHeight = (z + kCameraDistance) * std::tan(30.0f * 3.14159265f / 180.0f);
        const float aspect = float(width) / float(height);
        return Pixel(std::clamp(int((x / (halfHeight * aspect) + 1.0f) * 0.5f * float(width)), 0, width - 1),
                     std::clamp(int((1.0f - y / halfHeight) * 0.5f * float(height)), 0, height - 1));
    }
};

// The last of three frames of the scene, with the camera's rendering path as it ran.
Frame DrawScene(const LitScene& options, int& pathRun)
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
    const auto& cameras = GetRenderManager().GetOnscreenCameras();
    Camera* camera = cameras.empty() ? nullptr : static_cast<Camera*>(Object::FindLiveObject(cameras[0]));
    pathRun = camera != nullptr ? camera->GetRenderingPath() : -1;
    game.Stop();
    return frame;
}

// The largest difference of a colour channel between the two frames.
int WorstChannelDifference(const Frame& a, const Frame& b)
{
    int worst = 0;
    for (size_t i = 0; i < a.rgba.size() && i < b.rgba.size(); ++i)
    {
        if (i % 4 != 3)
            worst = std::max(worst, std::abs(int(a.rgba[i]) - int(b.rgba[i])));
    }
    return worst;
}

// The point lamp's volume lies inside the view depth (its pixels are marked
// in the stencil first), holds the camera (its back faces are drawn where the
// depth is greater) or reaches past both clip planes (a full-screen quad);
// the spot lamp is drawn as its pyramid. The low-range light buffer holds
// 2^-light in eight bits, rounded once per light, which costs up to 4 steps
// per channel where the quad is brightest.
TEST(PrePassThroughTheDevice, APrePassCameraLightsTheQuadAsTheForwardCameraDoes)
{
    const struct
    {
        bool hdr;
        int lampType;
        float lampRange;
        int tolerance;
    } cases[] = {
        {false, kLightPoint, 5.0f, 4}, {false, kLightPoint, 12.0f, 4}, {false, kLightPoint, 150.0f, 4},
        {true, kLightPoint, 5.0f, 2},  {false, kLightSpot, 8.0f, 4},   {true, kLightSpot, 8.0f, 2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << (c.hdr ? "high range" : "low range") << ", lamp type " << c.lampType
                                        << ", range " << c.lampRange);
        LitScene options;
        options.hdr = c.hdr;
        options.lampType = c.lampType;
        options.lampRange = c.lampRange;
        int forwardPath = -1, prePassPath = -1;
        const Frame forward = DrawScene(options, forwardPath);
        options.renderingPath = kPrePassPath;
        const Frame prePass = DrawScene(options, prePassPath);
        ASSERT_FALSE(forward.rgba.empty());
        ASSERT_FALSE(prePass.rgba.empty());
        ASSERT_EQ(forward.width, prePass.width);
        ASSERT_EQ(forwardPath, kForwardPath);
        ASSERT_TRUE(GetGraphicsCaps().hasDeferred);
        EXPECT_EQ(prePassPath, kPrePassPath);
        EXPECT_LE(WorstChannelDifference(forward, prePass), c.tolerance);
        // The lamp's pool of light: brighter in front of the lamp than at the frame's corner.
        const uint8_t* lit = prePass.At(kLampX, kLampY);
        const uint8_t* corner = prePass.Pixel(prePass.width / 20, prePass.height * 19 / 20);
        EXPECT_GT(lit[0], corner[0] + 20);
        EXPECT_GT(corner[0], 40) << "the sun lights the whole quad";
    }
}

TEST(PrePassThroughTheDevice, WithoutLightsTheQuadStaysBlackAndObjectsWithoutAPrePassDrawForward)
{
    for (const bool hdr : {false, true})
    {
        SCOPED_TRACE(hdr ? "high range" : "low range");
        LitScene options;
        options.renderingPath = kPrePassPath;
        options.hdr = hdr;
        options.sun = false;
        options.lampType = -1;
        options.unlitQuad = true;
        int path = -1;
        const Frame frame = DrawScene(options, path);
        ASSERT_FALSE(frame.rgba.empty());
        EXPECT_EQ(path, kPrePassPath);
        const uint8_t* lit = frame.At(3.0f, 2.0f);
        EXPECT_EQ((std::vector<int>{lit[0], lit[1], lit[2]}), (std::vector<int>{0, 0, 0}));
        const uint8_t* unlit = frame.At(-3.0f, -3.0f, -0.5f);
        EXPECT_EQ((std::vector<int>{unlit[0], unlit[1], unlit[2]}), (std::vector<int>{255, 0, 0})) << "drawn forward";
    }
}
struct BasePassDepthRun
{
    RenderTexture* texture = nullptr;
    int triangles = -1;
    int width = 0;
};

// After the base pass: the base-pass depth over the frame's opaque objects in their order.
void RenderBasePassDepthAfterBase(Camera& camera, void* userData)
{
    auto& run = *static_cast<BasePassDepthRun*>(userData);
    RenderLoopContext* context = camera.GetRenderLoop().context;
    if (context == nullptr || run.texture != nullptr)
        return;
    std::vector<int32_t> order(context->opaqueObjects.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int32_t(i);
    const int before = GetGfxDevice().GetFrameStats().triangles;
    run.texture = RenderBasePassDepth(*context, context->opaqueObjects, order.data(), int(order.size()),
                                      *gGlobalPassApplyContext);
    run.triangles = GetGfxDevice().GetFrameStats().triangles - before;
    run.width = camera.GetPixelRect().width;
}

TEST(PrePassThroughTheDevice, TheBasePassDepthDrawsThePrePassObjectsOnly)
{
    LitScene options;
    options.renderingPath = kPrePassPath;
    options.unlitQuad = true;
    GameTestScene game;
    ASSERT_TRUE(game.Build(BuildScene(options)));
    ASSERT_TRUE(game.Start());
    const auto& cameras = GetRenderManager().GetOnscreenCameras();
    ASSERT_FALSE(cameras.empty());
    Camera* camera = static_cast<Camera*>(Object::FindLiveObject(cameras[0]));
    ASSERT_NE(camera, nullptr);
    BasePassDepthRun run;
    camera->AddEventCallback({&RenderBasePassDepthAfterBase, &run, 5});
    game.RunFrames(1);
    ASSERT_NE(run.texture, nullptr);
    EXPECT_EQ(std::string(run.texture->GetName()), "Deferred BasePassDepth");
    EXPECT_EQ(run.texture->GetDataWidth(), run.width);
    // The threaded client's worker counts its draws later; the direct device counts them as they are made.
    if (GetGfxThreadingMode() != kGfxThreadingModeThreaded)
    {
        EXPECT_EQ(run.triangles, 2) << "the lit quad's two triangles; the unlit quad has no pre-pass sub-shader";
    }
    game.Stop();
}
// Switches its camera to the light pre-pass.
class PrePassSwitch : public FenraEngine::ScriptBehaviour
{
public:
    void Update()
    {
        auto* camera = static_cast<FenraEngine::Camera*>(get_gameObject()->GetComponent<FenraEngine::Camera>());
        camera->set_renderingPath(FenraEngine::RenderingPath::DeferredLighting);
    }
};
const orrery::MethodDefinition kSwitchMethods[] = {ORRERY_METHOD(PrePassSwitch, Update)};
const orrery::ClassDefinition kSwitchClasses[] = {{.namespaceName = "", .name = "PrePassSwitch",
                                                   ORRERY_CLASS(PrePassSwitch),
                                                   .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>,
                                                   .methods = kSwitchMethods}};
const orrery::AssemblyDefinition kSwitchAssembly{"PrePassTests", kSwitchClasses};

TEST(PrePassThroughTheDevice, AScriptSwitchesItsCameraToThePrePass)
{
    orrery::RegisterAssembly(kSwitchAssembly);
    SceneDocument scene;
    scene.AddGameObject("Main Camera",
                        {R"({"class": "Camera", "fields": {"m_ClearFlags": 2, "field of view": 60, "near clip plane": 0.3,
                             "far clip plane": 100, "m_RenderingPath": 1}})",
                         SceneDocument::Script("PrePassTests.dll:PrePassSwitch")},
                        R"({"m_LocalPosition": {"x": 0, "y": 0, "z": -10}})", true, 5);
    GameTestScene game({"PrePassTests.dll"});
    ASSERT_TRUE(game.Build(scene.Text()));
    ASSERT_TRUE(game.Start());
    game.RunFrames(2);
    const auto& cameras = GetRenderManager().GetOnscreenCameras();
    ASSERT_FALSE(cameras.empty());
    Camera* camera = static_cast<Camera*>(Object::FindLiveObject(cameras[0]));
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->GetStoredRenderingPath(), kPrePassPath) << "set by the script";
    EXPECT_EQ(camera->GetRenderingPath(), kPrePassPath) << "the light pre-pass loop is installed";
    game.Stop();
}
}  // namespace PrePassTests

