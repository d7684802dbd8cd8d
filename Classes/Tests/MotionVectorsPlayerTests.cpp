// The motion-vector loop in the running player, drawn on llvmpipe: a script
// asks its camera for depth and motion vectors and moves a quad each frame;
// the camera's motion-vector texture holds the moving quad's screen-space
// velocity and zero for a quad that stays and for the background.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Platform/Orrery/Registration.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraStack.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Export/Camera/Camera.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Core/Transform.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Tests/Support/GameTestScene.h"

namespace MotionVectorsTests
{
// Runs a small scene for two frames, then hooks a callback into the camera and renders a third
// frame, during which the callback copies the motion-vector texture into a float image. Two
// scripts drive the scene: one keeps the camera's texture mode set, the other places a quad from a
// frame counter. The test reads that same counter to work out which texel the quad now covers, so
// script and expectation can't drift apart. The assembly has to be registered before the scene is
// built, and the callback goes in before the frame that it captures.
constexpr int64_t kBuiltinQuadMesh = 10210;
// Half the height of the view in world units. It has to equal the "orthographic size" written in
// MotionScene's camera, or At would look up the wrong texels.
constexpr float kOrthographicSize = 5.0f;
constexpr float kStepX = 0.5f;
constexpr int kMotionVectorsSlot = 15;
// Four floats per texel.
constexpr int kReadFloatRGBA = 52;

// Counts the Update calls of StepRight. It is static and outlives a scene, so the test sets it
// back to 0 before it starts.
int s_Frame = 0;

// On the camera: asks for depth and motion vectors.
class MotionCameraProbe : public FenraEngine::ScriptBehaviour
{
public:
    void Update()
    {
        auto* camera = static_cast<FenraEngine::Camera*>(get_gameObject()->GetComponent<FenraEngine::Camera>());
        camera->set_depthTextureMode(FenraEngine::DepthTextureMode(1 | 4));
    }
};

// On the moving quad: one step to the right per frame.
class StepRight : public FenraEngine::ScriptBehaviour
{
public:
    void Update()
    {
        // The position is computed from the counter instead of being added to, so no rounding
        // builds up: count 1 gives x = -1.5, count 2 gives -1.0.
        ++s_Frame;
        get_transform()->set_position(FenraEngine::Vector3(-2.0f + kStepX * float(s_Frame), 2.0f, 0.0f));
    }
};
const orrery::MethodDefinition kCameraProbeMethods[] = {ORRERY_METHOD(MotionCameraProbe, Update)};
const orrery::MethodDefinition kStepRightMethods[] = {ORRERY_METHOD(StepRight, Update)};
const orrery::ClassDefinition kMotionClasses[] = {
    {.namespaceName = "", .name = "MotionCameraProbe", ORRERY_CLASS(MotionCameraProbe),
     .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .methods = kCameraProbeMethods},
    {.namespaceName = "", .name = "StepRight", ORRERY_CLASS(StepRight),
     .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .methods = kStepRightMethods}};
// The scene's script references and the GameTestScene argument use this name with ".dll" added;
// the three spellings must agree for the scripts to be found.
const orrery::AssemblyDefinition kMotionAssembly{"MotionVectorTests", kMotionClasses};

// AddObject returns ids that are spliced into later JSON, so the shader comes before the material
// and the material before the quads.
std::string MotionScene()
{
    SceneDocument scene;
    const int32_t resources = scene.AddExternal("Library/fenra default resources");
    const int64_t shader = scene.AddObject(R"({"class": "Shader", "shader": "Shaders/UnlitColor.json"})");
    const int64_t material = scene.AddObject(R"({"class": "Material", "fields": {"m_Name": "White", "m_Shader": )" +
                                             SceneDocument::Reference(shader) + "}}");
    scene.AddGameObject("Main Camera",
                        {R"({"class": "Camera", "fields": {"m_ClearFlags": 2, "m_BackGroundColor": {"r": 0, "g": 0, "b": 1, "a": 1},
                             "orthographic": true, "orthographic size": 5, "near clip plane": 0.3, "far clip plane": 30}})",
                         SceneDocument::Script("MotionVectorTests.dll:MotionCameraProbe")},
                        R"({"m_LocalPosition": {"x": 0, "y": 0, "z": -10}})", true, 5);
    auto quad = [&](const char* name, const std::string& transform, bool moves) {
        std::vector<std::string> components{
            R"({"class": "MeshFilter", "fields": {"m_Mesh": {"fileID": )" + std::to_string(resources) +
                R"(, "pathID": )" + std::to_string(kBuiltinQuadMesh) + "}}}",
            R"({"class": "MeshRenderer", "fields": {"m_MotionVectors": 1, "m_Materials": [)" +
                SceneDocument::Reference(material) + "]}}"};
        if (moves)
            components.push_back(SceneDocument::Script("MotionVectorTests.dll:StepRight"));
        scene.AddGameObject(name, components, transform);
    };
    // The start position is the one StepRight counts from, so the first Update moves the quad by a
    // single step.
    quad("Mover", R"({"m_LocalPosition": {"x": -2, "y": 2, "z": 0}, "m_LocalScale": {"x": 2, "y": 2, "z": 1}})", true);
    quad("Still", R"({"m_LocalPosition": {"x": 0, "y": -2, "z": 0}, "m_LocalScale": {"x": 2, "y": 2, "z": 1}})", false);
    return scene.Text();
}

struct MotionImage
{
    // Stays empty until a read succeeds; the test takes an empty vector as "nothing was captured".
    std::vector<float> rgba;
    int width = 0;
    int height = 0;

    // The motion where the camera sees world (x, y); rows run bottom up.
    const float* At(float x, float y) const
    {
        // World units become pixels from the image centre. In an 800 x 600 image a unit is 60
        // pixels, so (0, -2) is column 400, row 180. There is no range check: the image must be
        // filled and the point must lie inside the view.
        const float pixelsPerUnit = float(height) / (2.0f * kOrthographicSize);
        const int px = int(std::floor(float(width) * 0.5f + x * pixelsPerUnit));
        const int py = int(std::floor(float(height) * 0.5f + y * pixelsPerUnit));
        return &rgba[(size_t(py) * size_t(width) + size_t(px)) * 4];
    }
};

// Before the opaque image effects, after the motion vectors.
void CaptureMotionVectors(Camera& camera, void* userData)
{
    CameraStackRenderingState* stack = GetRenderManager().GetCurrentStack();
    RenderTexture* texture = stack != nullptr ? stack->FindBuiltinTemporary(kMotionVectorsSlot) : nullptr;
    if (texture == nullptr)
        return;
    auto& image = *static_cast<MotionImage*>(userData);
    image.width = texture->GetDataWidth();
    image.height = texture->GetDataHeight();
    image.rgba.resize(size_t(image.width) * size_t(image.height) * 4);
    // ReadPixels is given no texture, so the motion-vector texture is made the active one first.
    RenderTexture::SetActive(texture);
    if (!GetGfxDevice().ReadPixels(RectInt{0, 0, image.width, image.height}, kReadFloatRGBA, image.rgba.data()))
        image.rgba.clear();
    // SetActive has changed the render target in the middle of the camera's frame; this sets up
    // the camera's own target again for what it still has to draw.
    camera.SetupRenderForCurrentTarget();
}

TEST(MotionVectorsThroughTheDevice, AMovingQuadHoldsItsScreenVelocityAndAStillOneZero)
{
    orrery::RegisterAssembly(kMotionAssembly);
    s_Frame = 0;
    GameTestScene game({"MotionVectorTests.dll"});
    ASSERT_TRUE(game.Build(MotionScene()));
    ASSERT_TRUE(game.Start());
    // A velocity needs a previous position. After these frames the mode has been set and the quad
    // has already moved.
    game.RunFrames(2);
    ASSERT_FALSE(GetRenderManager().GetOnscreenCameras().empty());
    auto* camera = static_cast<Camera*>(Object::FindLiveObject(GetRenderManager().GetOnscreenCameras()[0]));
    ASSERT_NE(camera, nullptr);
    MotionImage image;
    // The callback keeps a pointer to the local image, which therefore has to live for as long as
    // frames are run.
    camera->AddEventCallback({&CaptureMotionVectors, &image, 12});
    game.RunFrames(1);
    ASSERT_FALSE(image.rgba.empty());
    // The quad's centre this frame; a step of 0.5 units is 0.5 / (2 x 5 x aspect) of the viewport's width.
    const float moverX = -2.0f + kStepX * float(s_Frame);
    const float aspect = float(image.width) / float(image.height);
    // With an 800 x 600 image the aspect is 1.333, so the expected value is 0.5 / 13.33 = 0.0375
    // of the width.
    const float expected = kStepX / (2.0f * kOrthographicSize * aspect);
    const float* moving = image.At(moverX, 2.0f);
    EXPECT_NEAR(moving[0], expected, 1e-3f);
    EXPECT_NEAR(moving[1], 0.0f, 1e-3f);
    // The first point is the centre of the still quad, the other two are background. The view
    // reaches 5 x aspect to each side, so x = -4 needs an aspect above 0.8.
    for (const auto& [x, y] : std::vector<std::pair<float, float>>{{0.0f, -2.0f}, {3.0f, -3.5f}, {-4.0f, 0.0f}})
    {
        SCOPED_TRACE(testing::Message() << "still at " << x << ", " << y);
        const float* still = image.At(x, y);
        EXPECT_NEAR(still[0], 0.0f, 1e-3f);
        EXPECT_NEAR(still[1], 0.0f, 1e-3f);
    }
    game.Stop();
}
}  // namespace MotionVectorsTests
