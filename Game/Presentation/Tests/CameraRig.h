#pragma once

// The camera rig of the test scenes: a main camera (tagged as such) with the
// camera controller, the measuring camera at the origin, the follower and,
// unless the rig frames a target of the scene, the camera's own transform as
// menu target. Tracking starts at 1, so the controller frames its target at
// once; a rig that frames itself stays where the test puts its transform.
// With an orthographic measuring camera of half height h on the 16:9 test
// screen, both view boxes are 2h × 16/9 wide and 2h high whatever the depth
// and field of view: the scenes whose world reads the view get a fixed view.

#include <cstdint>
#include <string>
#include <vector>

#include "Classes/FrameCapture.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/PNGFile.h"

namespace camera_test
{
// The view height of an orthographic measure 40 wide on the 16:9 screen.
constexpr float kFixedViewHeight = 22.5f;
constexpr float kFixedViewWidth = 40.0f;
constexpr int kMainCameraTag = 5;

struct RigOptions
{
    // 0: the rig frames its own transform.
    int64_t menuTarget = 0;
    int64_t playerComponent = 0;
    int64_t playerTransform = 0;
    float x = 0.0f, y = 0.0f, z = -10.0f;
    // Orthographic measure of this view height; 0 measures in perspective.
    float fixedViewHeight = kFixedViewHeight;
    // Further members of the main camera's and the controller's fields.
    std::string cameraFields;
    std::string controllerFields;
    // Further components of the main camera's object.
    std::vector<std::string> cameraComponents;
};

struct Rig
{
    SceneDocument::Placed camera;
    SceneDocument::Placed measuring;
    SceneDocument::Placed follower;
};

inline std::string Vector(float x, float y, float z)
{
    return R"({"x": )" + std::to_string(x) + R"(, "y": )" + std::to_string(y) + R"(, "z": )" + std::to_string(z) + "}";
}

inline Rig AddCameraRig(SceneDocument& scene, const RigOptions& options = {})
{
    Rig rig;
    const std::string measure = options.fixedViewHeight > 0.0f
                                    ? R"(, "orthographic": true, "orthographic size": )" + std::to_string(options.fixedViewHeight / 2)
                                    : "";
    rig.measuring = scene.AddGameObject("Measuring Camera", {R"({"class": "Camera", "fields": {"m_Enabled": 0)" + measure + "}}"});
    rig.follower = scene.AddGameObject("Camera Follower", {});
    const int64_t ownTransform = scene.NextID() + 1;
    std::string controller = R"("tracking": 1, "measuringCamera": )" + SceneDocument::Reference(rig.measuring.components[0]) +
                             R"(, "follower": )" + SceneDocument::Reference(rig.follower.transform) + R"(, "menuTarget": )" +
                             SceneDocument::Reference(options.menuTarget != 0 ? options.menuTarget : ownTransform);
    if (options.playerComponent != 0)
        controller += R"(, "player": )" + SceneDocument::Reference(options.playerComponent) + R"(, "playerTransform": )" +
                      SceneDocument::Reference(options.playerTransform);
    if (!options.controllerFields.empty())
        controller += ", " + options.controllerFields;
    std::vector<std::string> components = {
        R"({"class": "Camera", "fields": {"m_ClearFlags": 2)" + (options.cameraFields.empty() ? "" : ", " + options.cameraFields) + "}}",
        SceneDocument::Script("CameraController", controller)};
    components.insert(components.end(), options.cameraComponents.begin(), options.cameraComponents.end());
    rig.camera = scene.AddGameObject("Main Camera", components,
                                     R"({"m_LocalPosition": )" + Vector(options.x, options.y, options.z) + "}", true, kMainCameraTag);
    return rig;
}

// One frame of the game drawn (in a batch-mode run too), captured into the folder and read back; false when no
// frame was written.
struct CapturedFrame
{
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    const uint8_t* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};
inline bool CaptureOneFrame(GameTestScene& game, const std::string& folder, CapturedFrame& frame)
{
    StartFrameCapture(folder);
    game.RunDrawnFrames(1);
    // A render thread presents the frame after the main thread has run it: the capture waits for that present.
    GfxDevice& device = GetGfxDevice();
    device.WaitOnCPUFence(device.InsertCPUFence());
    StopFrameCapture();
    return ReadPNGFile(folder + "/frame-0001.png", frame.rgba, frame.width, frame.height);
}
}
