// A legacy animation drawn on llvmpipe: a clip's float curves animate the
// colour of a quad's material through its renderer, and the captured frame
// shows the quad in the animated colour over the camera's background.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Classes/FrameCapture.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/PNGFile.h"
#include "Tests/Support/TemporaryFolder.h"

namespace animated_material_test
{
namespace
{
// Path IDs within the default resources file that the scene adds as an external; the material and
// the mesh filter refer to them together with that file's ID.
constexpr int64_t kBuiltinQuadMesh = 10210;
constexpr int64_t kUnlitColorShader = 10759;

// A curve holding the value for a second.
std::string Hold(float value)
{
    // Two keys with the same value keep the curve flat, so the expected colour does not depend on
    // which moment a frame samples.
    return R"({"m_Curve": [{"time": 0, "value": )" + std::to_string(value) + R"(}, {"time": 1, "value": )" +
           std::to_string(value) + "}]}";
}

TEST(AnimatedMaterialThroughTheDevice, AClipsColourCurvesTintTheQuadItsRendererDraws)
{
    SceneDocument scene;
    const int32_t resources = scene.AddExternal("Library/fenra default resources");
    // The material starts white, so a yellow quad can only come from the clip's curves.
    const int64_t material = scene.AddObject(
        R"({"class": "Material", "fields": {"m_Name": "Tint", "m_Shader": {"fileID": )" + std::to_string(resources) +
        R"(, "pathID": )" + std::to_string(kUnlitColorShader) +
        R"(}, "m_SavedProperties": {"m_Colors": [{"first": "_Color", "second": {"r": 1, "g": 1, "b": 1, "a": 1}}]}}})");
    // White becomes yellow: blue held at 0, green at 1.
    const int64_t clip = scene.AddObject(R"({"class": "AnimationClip", "fields": {"m_Name": "Tint", "m_Legacy": true,
        "m_FloatCurves": [{"path": "", "attribute": "_Color.b", "classID": 21, "curve": )" + Hold(0.0f) + R"(},
                          {"path": "", "attribute": "_Color.g", "classID": 21, "curve": )" + Hold(1.0f) + "}]}}");
    // An orthographic size of 5 shows 10 units from bottom to top. The quad, scaled to 4 units,
    // covers the middle of the frame and leaves the corners to the blue background.
    scene.AddGameObject("Main Camera",
                        {R"({"class": "Camera", "fields": {"m_ClearFlags": 2, "m_BackGroundColor": {"r": 0, "g": 0, "b": 1, "a": 1},
                             "orthographic": true, "orthographic size": 5, "near clip plane": 0.3, "far clip plane": 100}})"},
                        R"({"m_LocalPosition": {"x": 0, "y": 0, "z": -10}})", true, 5);
    scene.AddGameObject("Quad",
                        {R"({"class": "MeshFilter", "fields": {"m_Mesh": {"fileID": )" + std::to_string(resources) +
                             R"(, "pathID": )" + std::to_string(kBuiltinQuadMesh) + "}}}",
                         R"({"class": "MeshRenderer", "fields": {"m_Materials": [)" + SceneDocument::Reference(material) + "]}}",
                         R"({"class": "Animation", "fields": {"m_Animation": )" + SceneDocument::Reference(clip) +
                             R"(, "m_Animations": [)" + SceneDocument::Reference(clip) + R"(], "m_WrapMode": 2}})"},
                        R"({"m_LocalScale": {"x": 4, "y": 4, "z": 1}})");
    GameTestScene game;
    ASSERT_TRUE(game.Build(scene.Text()));
    ASSERT_TRUE(game.Start());
    game.RunFrames(2);

    TemporaryFolder frames;
    // Capture starts after two frames have run, so the images show the scene with its animation
    // already under way.
    StartFrameCapture(frames.Path());
    game.RunFrames(3);
    StopFrameCapture();
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    // Tries the newest image first, frame-0003.png, and falls back to 2 and then 1 until one
    // yields pixels.
    for (int written = 3; written > 0 && rgba.empty(); --written)
        ReadPNGFile(frames.Path() + "/frame-000" + std::to_string(written) + ".png", rgba, width, height);
    // Stops the game before the assertion, which would otherwise leave the test with the game
    // still running.
    game.Stop();
    ASSERT_FALSE(rgba.empty());
    // Four bytes a pixel, row after row: in an image 100 wide, pixel (2, 2) starts at byte (2 *
    // 100 + 2) * 4 = 808.
    auto pixel = [&](int px, int py) { return &rgba[(size_t(py) * size_t(width) + size_t(px)) * 4]; };
    // The quad's centre: the material's animated colour.
    const uint8_t* centre = pixel(width / 2, height / 2);
    // Red has no curve and keeps the material's own 1; green is held at 1 and blue at 0.
    EXPECT_EQ(centre[0], 255);
    EXPECT_EQ(centre[1], 255);
    EXPECT_EQ(centre[2], 0);
    // A corner: the background.
    const uint8_t* corner = pixel(2, 2);
    // Red 0 with blue 255 is the opposite of the quad's yellow, so a quad filling the whole frame
    // would fail here.
    EXPECT_EQ(corner[0], 0);
    EXPECT_EQ(corner[2], 255);
}
}
}
