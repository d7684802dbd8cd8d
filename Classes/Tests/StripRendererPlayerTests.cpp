// Line and trail strips in the running player, drawn on llvmpipe: a
// world-space line built by its geometry job in the frame covers its width
// along its points in the material's colour and leaves the clear colour
// beside and past it; a trail whose object a script moves covers the path
// the object took.

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>

#include "Platform/Orrery/Registration.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Core/Transform.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/PresentedFrame.h"

namespace
{
constexpr float kStripCameraOrthographicSize = 5.0f;

struct Point
{
    float x, y;
};

// The pixel at world (x, y) on the plane z = 0 of a frame whose camera shows kStripCameraOrthographicSize above and below.
const uint8_t* PixelAt(const PresentedFrame& frame, float x, float y)
{
    const float pixelsPerUnit = float(frame.height) / (2.0f * kStripCameraOrthographicSize);
    return frame.At(int(std::floor(float(frame.width) * 0.5f + x * pixelsPerUnit)),
                    int(std::floor(float(frame.height) * 0.5f + y * pixelsPerUnit)));
}

// The strip's channel (0 red, 1 green) is full at every covered point, and the blue clear colour shows at the others.
void ExpectCoverage(const PresentedFrame& frame, int channel, std::initializer_list<Point> covered,
                    std::initializer_list<Point> uncovered)
{
    for (const Point& point : covered)
    {
        SCOPED_TRACE(std::to_string(point.x) + ", " + std::to_string(point.y));
        const uint8_t* strip = PixelAt(frame, point.x, point.y);
        EXPECT_GT(strip[channel], 240);
        EXPECT_LT(strip[2], 15);
    }
    for (const Point& point : uncovered)
    {
        SCOPED_TRACE(std::to_string(point.x) + ", " + std::to_string(point.y));
        const uint8_t* beside = PixelAt(frame, point.x, point.y);
        EXPECT_LT(beside[channel], 15);
        EXPECT_GT(beside[2], 240);
    }
}

// Moves its object half a unit to the right each frame until it reaches x = 3.
class TrailMover : public FenraEngine::ScriptBehaviour
{
public:
    void Update()
    {
        FenraEngine::Transform* transform = get_transform();
        FenraEngine::Vector3 position = transform->get_position();
        if (position.x >= 3.0f)
            return;
        position.x += 0.5f;
        transform->set_position(position);
    }
};
const orrery::MethodDefinition kMoverMethods[] = {ORRERY_METHOD(TrailMover, Update)};
const orrery::ClassDefinition kClasses[] = {{.namespaceName = "", .name = "TrailMover", ORRERY_CLASS(TrailMover),
                                             .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>,
                                             .methods = kMoverMethods}};
const orrery::AssemblyDefinition kAssembly{"StripRendererTests", kClasses};

// An unlit material of the colour, and an orthographic camera 10 units in front of z = 0 clearing to blue.
int64_t AddCameraAndMaterial(SceneDocument& scene, const char* color)
{
    const int64_t shader = scene.AddObject(R"({"class": "Shader", "shader": "Shaders/UnlitColor.json"})");
    const int64_t material = scene.AddObject(R"({"class": "Material", "fields": {"m_Name": "Strip", "m_Shader": )" +
                                             SceneDocument::Reference(shader) +
                                             R"(, "m_SavedProperties": {"m_Colors": [{"first": "_Color", "second": )" +
                                             color + "}]}}}");
    scene.AddGameObject("Main Camera",
                        {R"({"class": "Camera", "fields": {"m_ClearFlags": 2,
                             "m_BackGroundColor": {"r": 0, "g": 0, "b": 1, "a": 1},
                             "orthographic": true, "orthographic size": 5, "near clip plane": 0.3, "far clip plane": 100}})"},
                        R"({"m_LocalPosition": {"x": 0, "y": 0, "z": -10}})", true, 5);
    return material;
}

TEST(StripRenderersThroughTheDevice, AWorldSpaceLineCoversItsWidthAlongItsPointsAndNothingElse)
{
    SceneDocument scene;
    const int64_t material = AddCameraAndMaterial(scene, R"({"r": 1, "g": 0, "b": 0, "a": 1})");
    // From x = -2 to 2 along y = 0, one unit wide across the transform's y axis.
    scene.AddGameObject("Line", {R"({"class": "LineRenderer", "fields": {"m_Materials": [)" +
                                 SceneDocument::Reference(material) +
                                 R"(], "m_UseWorldSpace": true, "m_Positions": [{"x": -2, "y": 0, "z": 0}, {"x": 2, "y": 0, "z": 0}],
                                 "m_Parameters": {"widthMultiplier": 1, "alignment": 1}}})"});
    GameTestScene game;
    ASSERT_TRUE(game.Build(scene.Text()));
    ASSERT_TRUE(game.Start());
    const PresentedFrame frame = RunFramesCapturingTheLast(game, 3);
    ASSERT_FALSE(frame.rgba.empty());
    ExpectCoverage(frame, 0, {{-1.9f, 0.0f}, {0.0f, 0.4f}, {1.9f, -0.4f}},
                   {{0.0f, 0.6f}, {0.0f, -0.6f}, {2.1f, 0.0f}, {-2.1f, 0.0f}});
    game.Stop();
}

TEST(StripRenderersThroughTheDevice, ATrailCoversThePathItsObjectWasMovedAlong)
{
    orrery::RegisterAssembly(kAssembly);
    SceneDocument scene;
    const int64_t material = AddCameraAndMaterial(scene, R"({"r": 0, "g": 1, "b": 0, "a": 1})");
    // Half a unit wide, kept for five seconds, a point every tenth of a unit.
    scene.AddGameObject("Trail", {R"({"class": "TrailRenderer", "fields": {"m_Materials": [)" +
                                  SceneDocument::Reference(material) +
                                  R"(], "m_Time": 5, "m_MinVertexDistance": 0.1,
                                  "m_Parameters": {"widthMultiplier": 0.5, "alignment": 1}}})",
                                  SceneDocument::Script("StripRendererTests.dll:TrailMover")},
                        R"({"m_LocalPosition": {"x": -3, "y": 0, "z": 0}})");
    GameTestScene game{{"StripRendererTests.dll"}};
    ASSERT_TRUE(game.Build(scene.Text()));
    ASSERT_TRUE(game.Start());
    const PresentedFrame frame = RunFramesCapturingTheLast(game, 16);
    ASSERT_FALSE(frame.rgba.empty());
    ExpectCoverage(frame, 1, {{-2.5f, 0.0f}, {0.0f, 0.2f}, {2.5f, -0.2f}},
                   {{0.0f, 0.4f}, {0.0f, -0.4f}, {3.3f, 0.0f}, {-3.3f, 0.0f}});
    game.Stop();
}
}
