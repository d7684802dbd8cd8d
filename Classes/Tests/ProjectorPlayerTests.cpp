// Projectors in the running player, drawn on llvmpipe: an orthographic
// projector casts its tinted texture onto the receiver inside its frustum
// only: the receiver's pixels outside the frustum keep their colour and the
// frustum's pixels off the receiver keep the background. A projector that
// ignores the receiver's layer, or has no material, casts nothing.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Classes/FrameCapture.h"
#include "Runtime/GI/Projector.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Shaders/Materials/Material.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/PNGFile.h"
#include "Tests/Support/TemporaryFolder.h"

namespace projector_player_test
{
namespace
{
constexpr int64_t kBuiltinQuadMesh = 10210;
constexpr int64_t kUnlitColorShader = 10759;
constexpr int64_t kProjectorShader = 10780;
constexpr float kOrthographicSize = 5.0f;

std::string At(float x, float y, float z, float scale = 1.0f)
{
    return R"({"m_LocalPosition": {"x": )" + std::to_string(x) + R"(, "y": )" + std::to_string(y) + R"(, "z": )" +
           std::to_string(z) + R"(}, "m_LocalScale": {"x": )" + std::to_string(scale) + R"(, "y": )" +
           std::to_string(scale) + R"(, "z": )" + std::to_string(scale) + "}}";
}

std::string ColorMaterial(int32_t resources, int64_t shader, const char* name, const char* color)
{
    return R"({"class": "Material", "fields": {"m_Name": ")" + std::string(name) + R"(", "m_Shader": {"fileID": )" +
           std::to_string(resources) + R"(, "pathID": )" + std::to_string(shader) +
           R"(}, "m_SavedProperties": {"m_Colors": [{"first": "_Color", "second": )" + color + "}]}}}";
}

// A white 4 x 4 receiver at the origin seen by an orthographic camera; an
// orthographic projector of size 2 at x = 1 covering x in [-1, 3].
SceneDocument ProjectorScene(uint32_t ignoreLayers, bool withMaterial)
{
    SceneDocument scene;
    const int32_t resources = scene.AddExternal("Library/fenra default resources");
    const int64_t white = scene.AddObject(ColorMaterial(resources, kUnlitColorShader, "White", R"({"r": 1, "g": 1, "b": 1, "a": 1})"));
    const int64_t red = scene.AddObject(ColorMaterial(resources, kProjectorShader, "Red", R"({"r": 1, "g": 0, "b": 0, "a": 1})"));
    scene.AddGameObject("Main Camera",
                        {R"({"class": "Camera", "fields": {"m_ClearFlags": 2, "m_BackGroundColor": {"r": 0, "g": 0, "b": 1, "a": 1},
                             "orthographic": true, "orthographic size": 5, "near clip plane": 0.3, "far clip plane": 100}})"},
                        At(0.0f, 0.0f, -10.0f), true, 5);
    scene.AddGameObject("Receiver",
                        {R"({"class": "MeshFilter", "fields": {"m_Mesh": {"fileID": )" + std::to_string(resources) +
                             R"(, "pathID": )" + std::to_string(kBuiltinQuadMesh) + "}}}",
                         R"({"class": "MeshRenderer", "fields": {"m_Materials": [)" + SceneDocument::Reference(white) + "]}}"},
                        At(0.0f, 0.0f, 0.0f, 4.0f));
    scene.AddGameObject("Projector",
                        {R"({"class": "Projector", "fields": {"m_Enabled": 1, "m_NearClipPlane": 0.1, "m_FarClipPlane": 20,
                             "m_Orthographic": true, "m_OrthographicSize": 2, "m_AspectRatio": 1, "m_IgnoreLayers": {"m_Bits": )" +
                             std::to_string(ignoreLayers) + R"(}, "m_Material": )" +
                             (withMaterial ? SceneDocument::Reference(red) : std::string(R"({"fileID": 0, "pathID": 0})")) +
                             "}}"},
                        At(1.0f, 0.0f, -5.0f));
    return scene;
}

struct Frame
{
    std::vector<uint8_t> rgba;
    int width = 0;
    int height = 0;

    // The colour at world (x, y) on the plane z = 0.
    std::vector<int> At(float x, float y) const
    {
        const float pixelsPerUnit = float(height) / (2.0f * kOrthographicSize);
        const int px = int(std::floor(float(width) * 0.5f + x * pixelsPerUnit));
        const int py = int(std::floor(float(height) * 0.5f - y * pixelsPerUnit));
        const size_t at = (size_t(py) * size_t(width) + size_t(px)) * 4;
        return {rgba[at], rgba[at + 1], rgba[at + 2]};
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

// The loaded projector made perspective: its far plane maps to distance 1,
// its near plane to clip value 0, the view's centre to the texture's centre.
void ExpectPerspectiveMatrices()
{
    dynamic_array<int> ids(kMemTempAlloc);
    Object::FindInstanceIDsOfClass(Projector::s_ClassTypeRecord, ids, false);
    ASSERT_EQ(ids.size(), 1u);
    auto* projector = static_cast<Projector*>(ResolvePPtr(ids[0]));
    Material* material = projector->m_Material.Resolve();
    ASSERT_NE(material, nullptr);
    const bool orthographic = projector->m_Orthographic;
    const float nearClip = projector->m_NearClipPlane, farClip = projector->m_FarClipPlane;
    projector->m_Orthographic = false;
    projector->m_NearClipPlane = 2.0f;
    projector->m_FarClipPlane = 10.0f;
    ProjectorRenderData record{};
    projector->CalculateMatrices(*material, record);
    EXPECT_EQ(record.passCount, 1);
    // The projector at (1, 0, -5) looks along +z.
    EXPECT_NEAR(record.distanceMatrix.MultiplyPoint3(Vector3f(1, 0, 5)).x, 1.0f, 1e-5f);
    EXPECT_NEAR(record.distanceMatrix.MultiplyPoint3(Vector3f(1, 0, 0)).x, 0.5f, 1e-5f);
    EXPECT_NEAR(record.clipMatrix.MultiplyPoint3(Vector3f(1, 0, -3)).x, 0.0f, 1e-5f);
    EXPECT_NEAR(record.clipMatrix.MultiplyPoint3(Vector3f(1, 0, 5)).x, 1.0f, 1e-5f);
    const Vector3f center = record.projectorMatrix.MultiplyPoint(Vector3f(1, 0, 1));
    EXPECT_NEAR(center.x, 0.5f, 1e-5f);
    EXPECT_NEAR(center.y, 0.5f, 1e-5f);
    projector->m_Orthographic = orthographic;
    projector->m_NearClipPlane = nearClip;
    projector->m_FarClipPlane = farClip;
}

TEST(ProjectorsThroughTheDevice, AProjectorDrawsItsTextureOntoTheReceiversPixelsOnly)
{
    const std::vector<int> white{255, 255, 255}, red{255, 0, 0}, blue{0, 0, 255};
    struct Case
    {
        const char* name;
        uint32_t ignoreLayers;
        bool withMaterial;
        std::vector<int> inside;
    };
    const Case cases[] = {{"projected", 0u, true, red},
                          {"every layer ignored", ~0u, true, white},
                          {"no material", 0u, false, white}};
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        GameTestScene game;
        ASSERT_TRUE(game.Build(ProjectorScene(test.ignoreLayers, test.withMaterial).Text()));
        ASSERT_TRUE(game.Start());
        game.RunFrames(1);
        const Frame frame = CaptureFrame(game);
        ASSERT_FALSE(frame.rgba.empty());
        for (const auto& [x, y] : std::vector<std::pair<float, float>>{{0.0f, 0.0f}, {1.5f, 1.5f}, {-0.5f, -1.5f}})
            EXPECT_EQ(frame.At(x, y), test.inside) << "receiver inside the frustum at " << x << ", " << y;
        EXPECT_EQ(frame.At(-1.5f, 0.0f), white) << "receiver outside the frustum";
        EXPECT_EQ(frame.At(2.5f, 0.0f), blue) << "frustum outside the receiver";
        EXPECT_EQ(frame.At(0.0f, 2.5f), blue) << "beyond both";
        if (test.withMaterial)
            ExpectPerspectiveMatrices();
        game.Stop();
    }
}

}  // namespace
}  // namespace projector_player_test
