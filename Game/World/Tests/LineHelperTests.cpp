// The line helpers and small movers in a played scene: the crawler that walks
// along the collider under it, the perch line built from its path with a
// scrolling texture, the trailing line that bends and lags, the bob, the
// rotation lock and the scale keeper.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "Game/World/PerchLine.h"
#include "Game/World/RailLine.h"
#include "Game/World/SmallMovers.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Quaternion.h"
#include "Runtime/Export/Core/Time.h"
#include "Runtime/Export/Core/Transform.h"
#include "Game/World/Tests/WorldScenes.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/LogCapture.h"

namespace line_helper_test
{
namespace
{
using world_test::ExpectVectorNear;
using world_test::FindSceneObject;
using FenraEngine::GameObject;
using FenraEngine::Vector2;
using FenraEngine::Vector3;

// Builds the transform fields as JSON text for a turn about z only. std::to_string writes six
// decimals, so what the scene loads is rounded to about 1e-6, well inside the tolerances used
// below.
std::string Placed(Vector3 position, float degreesAboutZ = 0.0f, Vector3 scale = Vector3(1, 1, 1))
{
    // A quaternion holds the sine and cosine of half the angle, hence 360 rather than 180. For 30
    // degrees the half angle is 0.2618 radians, giving z = 0.2588 and w = 0.9659.
    const float half = degreesAboutZ * 3.14159265f / 360.0f;
    return R"({"m_LocalPosition": {"x": )" + std::to_string(position.x) + R"(, "y": )" + std::to_string(position.y) +
           R"(, "z": )" + std::to_string(position.z) + R"(}, "m_LocalRotation": {"x": 0, "y": 0, "z": )" +
           std::to_string(std::sin(half)) + R"(, "w": )" + std::to_string(std::cos(half)) +
           R"(}, "m_LocalScale": {"x": )" + std::to_string(scale.x) + R"(, "y": )" + std::to_string(scale.y) +
           R"(, "z": )" + std::to_string(scale.z) + "}}";
}

// Both slopes equal the rise over the one unit of time between the keys, so the curve is a
// straight line and the tests can work out its values by hand. Curve(0, 1) returns its own input,
// 0.25 at 0.25, and Curve(1, 1) is 1 throughout.
std::string Curve(float startValue, float endValue)
{
    return R"({"m_Curve": [{"time": 0, "value": )" + std::to_string(startValue) + R"(, "inSlope": 0, "outSlope": )" +
           std::to_string(endValue - startValue) + R"(}, {"time": 1, "value": )" + std::to_string(endValue) +
           R"(, "inSlope": )" + std::to_string(endValue - startValue) + R"(, "outSlope": 0}]})";
}

class LineHelperPlayerTest : public testing::Test
{
protected:
    void TearDown() override
    {
        // Null when a test ends without having called Play.
        if (m_Game)
            m_Game->Stop();
    }
    // Can be called several times in one test, as the looped cases do. It has to return void
    // because the ASSERT macros leave the function with a plain return.
    void Play(const std::function<void(SceneDocument&)>& fill)
    {
        // One player at a time: the last one's data folder goes first.
        m_Game.reset();
        // make_unique finishes before the assignment drops the old object, so without the reset
        // above two games would exist at once for a moment.
        m_Game = std::make_unique<GameTestScene>();
        SceneDocument scene;
        fill(scene);
        ASSERT_TRUE(m_Game->Build(scene.Text()));
        ASSERT_TRUE(m_Game->Start());
    }
    // The found object is dereferenced straight away, so the name must belong to an object in the
    // playing scene.
    template<class T>
    static T* Component(const std::string& name)
    {
        return FindSceneObject(name)->GetComponent<T>();
    }

    std::unique_ptr<GameTestScene> m_Game;
};

TEST_F(LineHelperPlayerTest, TheCrawlerWalksAlongTheSurfaceUnderItAtHalfItsHeight)
{
    struct Case
    {
        float slope;
        const char* fields;
    };
    // Without following the surface it casts along its own up and right, which the surface turns.
    for (const Case& c : {Case{0.0f, ""}, Case{30.0f, ""}, Case{30.0f, R"(, "followSurface": 0)"}})
    {
        const float slope = c.slope;
        SCOPED_TRACE(slope);
        SCOPED_TRACE(c.fields);
        const float radians = slope * 3.14159265f / 180.0f;
        // The world up turned by the slope. At 30 degrees it is (-0.5, 0.866), and the direction
        // along the surface, a quarter turn clockwise from it, is (0.866, 0.5).
        const Vector3 normal(-std::sin(radians), std::cos(radians), 0.0f);
        const Vector3 along(normal.y, -normal.x, 0.0f);
        // The ground's top passes through its centre + 1 along the normal; the crawler sits half its height above.
        const Vector3 start = normal * 1.5f;
        Play([&](SceneDocument& scene) {
            scene.AddGameObject("Ground", {R"({"class": "BoxCollider2D", "fields": {"m_Size": {"x": 400, "y": 2}}})"},
                                Placed(Vector3(0, 0, 0), slope));
            // The script names its two parts by id before they are added. Component ids begin two
            // after NextID and follow the order of the list, so the line renderer is +2 and the
            // edge collider +3. Reordering the list or adding an object in between would break
            // both references.
            scene.AddGameObject("Crawler",
                                {R"({"class": "LineRenderer", "fields": {}})", R"({"class": "EdgeCollider2D", "fields": {}})",
                                 SceneDocument::Script("RailLine", R"("speed": 2, "lineRenderer": {"fileID": 0, "pathID": )" +
                                                                       std::to_string(scene.NextID() + 2) +
                                                                       R"(}, "edgeCollider": {"fileID": 0, "pathID": )" +
                                                                       std::to_string(scene.NextID() + 3) + "}" + c.fields)},
                                Placed(start, slope), false);
        });
        GameObject* crawler = FindSceneObject("Crawler");
        // Its own collider stays out of its casts.
        crawler->set_layer(2);
        // Switched on only once the layer is set, so that its first casts already run with the new
        // layer.
        crawler->SetActive(true);
        // The reference position is taken after one frame, so whatever the crawler does on its
        // first frame stays out of the distance measured.
        m_Game->RunFrames(1);
        auto* line = Component<Game::RailLine>("Crawler");
        const Vector3 first = crawler->get_transform()->get_position();
        m_Game->RunFrames(10);
        // One delta stands for all ten frames, which relies on the player stepping by a fixed
        // time. With a step of 0.02 the crawler would cover 10 * 2 * 0.02 = 0.4.
        const float dt = FenraEngine::Time::get_deltaTime();
        ExpectVectorNear(crawler->get_transform()->get_position(), first + along * (10 * 2.0f * dt));
        ExpectVectorNear(crawler->get_transform()->get_up(), normal);
        // The dot product drops any movement along the surface and leaves the height over the
        // ground's centre: 1 to the ground's top plus 0.5 for the crawler.
        EXPECT_NEAR(Vector3::Dot(crawler->get_transform()->get_position(), normal), 1.5f, 1e-3f) << "half its height above";
        EXPECT_NEAR(line->moveDirection.x, along.x, 1e-4f);
        EXPECT_NEAR(line->moveDirection.y, along.y, 1e-4f);
        EXPECT_EQ(line->lineRenderer->get_positionCount(), line->edgeCollider->get_points()->GetLength())
            << "the line draws the collider";
    }
}

TEST_F(LineHelperPlayerTest, ACrawlerWithoutItsPartsLogsAnErrorAndDrawsNothing)
{
    // Set up before Play so that an error logged while the scene starts is caught too.
    LogCapture log("needs its line renderer");
    Play([](SceneDocument& scene) { scene.AddGameObject("Crawler", {SceneDocument::Script("RailLine")}); });
    m_Game->RunFrames(1);
    // Fatal, because the next line reads the first entry.
    ASSERT_FALSE(log.GetEntries().empty());
    EXPECT_EQ(log.GetEntries()[0].logType, kLogTypeError);
}

class PerchLinePlayerTest : public LineHelperPlayerTest
{
protected:
    // A straight path from (0, 0) to (10, 0) evenly parameterised, and the perch line at (5, 2).
    void PlayPerch(const std::string& fields)
    {
        // Objects are added in the order they refer to each other: the path needs the spline's id,
        // and the perch needs those of the path and the material.
        Play([&](SceneDocument& scene) {
            // Control points at thirds of the length make the cubic linear in t, so x = 10t and a
            // quarter of the parameter is a quarter of the way.
            const auto spline = scene.AddGameObject(
                "Spline", {SceneDocument::Script("BezierSpline", R"("points": [{"x": 0, "y": 0, "z": 0},
                    {"x": 3.3333333, "y": 0, "z": 0}, {"x": 6.6666667, "y": 0, "z": 0}, {"x": 10, "y": 0, "z": 0}], "modes": [0, 0])")});
            const auto path = scene.AddGameObject(
                "Path", {SceneDocument::Script("BezierPath", R"("spline": )" + SceneDocument::Reference(spline.components[0]))});
            const int64_t material = scene.AddObject(R"({"class": "Material", "fields": {"m_Name": "Perch"}})");
            // Read after the material is added, since that takes an id as well. The perch's line
            // renderer is then next + 2 and its polygon collider next + 3.
            const int64_t next = scene.NextID();
            // The caller's fields are appended after a comma, so they must be a non-empty run of
            // bare key and value pairs without braces.
            scene.AddGameObject("Perch",
                                {R"({"class": "LineRenderer", "fields": {}})", R"({"class": "PolygonCollider2D", "fields": {}})",
                                 SceneDocument::Script("PerchLine", R"("lineRenderer": )" + SceneDocument::Reference(next + 2) +
                                                                        R"(, "outline": )" + SceneDocument::Reference(next + 3) +
                                                                        R"(, "path": )" + SceneDocument::Reference(path.components[0]) +
                                                                        R"(, "material": )" + SceneDocument::Reference(material) +
                                                                        ", " + fields)},
                                Placed(Vector3(5, 2, 0)));
        });
    }
};

TEST_F(PerchLinePlayerTest, TheLineAndItsClosedOutlineAreBuiltFromThePath)
{
    PlayPerch(R"("width": 2, "stepsPerSegment": 4)");
    auto* perch = Component<Game::PerchLine>("Perch");
    FenraEngine::LineRenderer* line = perch->lineRenderer;
    ASSERT_EQ(line->get_positionCount(), 5) << "4 in the segment, 1 at its end";
    // The points are the path's own, 0 to 10 along x, with no trace of the perch's place at (5,
    // 2).
    for (int32_t i = 0; i < 5; ++i)
        ExpectVectorNear(line->GetPosition(i), Vector3(2.5f * i, 0, 0));
    EXPECT_FLOAT_EQ(line->get_startWidth(), 2.0f);
    orrery::ArrayOf<Vector2>* outline = perch->outline->get_points();
    ASSERT_EQ(outline->GetLength(), 10);
    // Back along one side from the end, then out along the other.
    for (int32_t i = 0; i < 5; ++i)
    {
        // Half the width of 2 lies on either side. Entries 0 to 4 run from (10, 1) to (0, 1) and 5
        // to 9 from (0, -1) to (10, -1), so the outline goes round without crossing itself.
        EXPECT_NEAR((*outline)[i].x, 10.0f - 2.5f * i, 1e-3f);
        EXPECT_NEAR((*outline)[i].y, 1.0f, 1e-3f);
        EXPECT_NEAR((*outline)[5 + i].x, 2.5f * i, 1e-3f);
        EXPECT_NEAR((*outline)[5 + i].y, -1.0f, 1e-3f);
    }
    struct Case
    {
        Vector3 point;
        float t;
    };
    // The answer is the nearest of the five sampled points, not a position between them. x = 6 is
    // 1 from the sample at 5 and 1.5 from the one at 7.5, so it gives 0.5 and not 0.6. A point
    // beyond the end gives 1.
    for (const Case& c : {Case{Vector3(0.2f, 3, 0), 0.0f}, Case{Vector3(6.0f, -1, 0), 0.5f}, Case{Vector3(7.4f, 0, 0), 0.75f},
                          Case{Vector3(30, 0, 0), 1.0f}})
        EXPECT_NEAR(perch->FindClosestT(c.point), c.t, 1e-4f) << "at x " << c.point.x;
    // The path is straight, so its tangent is the same everywhere. The scene sets no direction
    // scale, so the 5 expected here rests on the component's default.
    const Vector2 direction = perch->GetDirectionAt(Vector3(5, 0, 0));
    EXPECT_NEAR(direction.x, 5.0f, 1e-3f) << "the tangent times the direction scale";
    EXPECT_NEAR(direction.y, 0.0f, 1e-3f);
}

TEST_F(PerchLinePlayerTest, TheTextureOffsetScrollsAndWrapsIntoZeroToOne)
{
    PlayPerch(R"("scrollSpeed": {"x": 0.1, "y": -0.1})");
    FenraEngine::Material* material = Component<Game::PerchLine>("Perch")->material;
    // Placed just inside both limits so that a single frame carries x over 1 and y under 0. With a
    // step of 0.002, x becomes 0.001 and y 0.999.
    material->set_mainTextureOffset(Vector2(0.999f, 0.001f));
    m_Game->RunFrames(1);
    const Vector2 offset = material->get_mainTextureOffset();
    // One frame's step s moves x up and y down alike: x = 0.999 + s - 1 and y = 0.001 - s + 1.
    const float step = offset.x + 0.001f;
    EXPECT_GT(step, 0.001f) << "past 1, one is taken off";
    // Also catches a missing wrap: x would stay at 0.999 or more and the step would come out near
    // 1.
    EXPECT_LT(step, 0.01f);
    EXPECT_NEAR(offset.y, 0.001f - step + 1.0f, 1e-5f) << "below 0, one is added";
}

TEST_F(LineHelperPlayerTest, TheTrailingLineBendsByItsCurveAndLagsBehindAMove)
{
    struct Case
    {
        std::string fields;
        float bendDegrees;
    };
    // Without a curve the line is straight. A curve held at 1 gives every step the same 10
    // degrees, whatever point along the line it is sampled at.
    for (const Case& c : {Case{"", 0.0f}, Case{R"(, "bendCurve": )" + Curve(1, 1), 10.0f}})
    {
        SCOPED_TRACE(c.bendDegrees);
        // Forward is world x: turned a quarter about y.
        Play([&](SceneDocument& scene) {
            // Five points over a length of 10 are 10 / 5 = 2 apart, not 10 / 4, so the last one
            // lies 8 from the start when the line is straight.
            scene.AddGameObject("Trail",
                                {R"({"class": "LineRenderer", "fields": {}})",
                                 SceneDocument::Script("TrailingLine", R"("length": 10, "pointCount": 5, "lineRenderer": )" +
                                                                           SceneDocument::Reference(scene.NextID() + 2) + c.fields)},
                                R"({"m_LocalRotation": {"x": 0, "y": 0.7071068, "z": 0, "w": 0.7071068}})");
        });
        m_Game->RunFrames(1);
        auto* trail = Component<Game::TrailingLine>("Trail");
        // Each step of 2 turns by a further bend about the object's right.
        Vector3 expected(0, 0, 0);
        for (int32_t i = 1; i < 5; ++i)
        {
            // The angle does not grow with i, so the expected points lie on one tilted line. At 10
            // degrees each step adds (1.970, 0.347) and the last point is (7.878, 1.389).
            const float a = c.bendDegrees * 3.14159265f / 180.0f;
            expected = expected + Vector3(2.0f * std::cos(a), 2.0f * std::sin(a), 0.0f);
            ExpectVectorNear(trail->lineRenderer->GetPosition(i), expected);
        }
        // After the loop expected holds the last point, which the lag checks below measure from.
        FindSceneObject("Trail")->get_transform()->set_position(Vector3(0, 1, 0));
        m_Game->RunFrames(1);
        // The move of 1 trails by (1/5 + 2/5 + 3/5 + 4/5) / 5 at the end.
        EXPECT_NEAR(trail->lineRenderer->GetPosition(4).y, 1.0f + expected.y - 0.4f, 1e-3f);
        m_Game->RunFrames(1);
        // The object does not move again, so only the decay shows: with a step of 0.02 the lag of
        // 0.4 shrinks to 0.4 * 0.98 = 0.392.
        const float dt = FenraEngine::Time::get_deltaTime();
        EXPECT_NEAR(trail->lineRenderer->GetPosition(4).y, 1.0f + expected.y - 0.4f * (1.0f - dt), 1e-3f) << "the lag decays";
    }
}

TEST_F(LineHelperPlayerTest, TheBobFollowsItsCurvesOverTime)
{
    Play([](SceneDocument& scene) {
        // The mover sits on another object and drives this one through its transform reference.
        // The starting place (1, 2, 0) is the base that the offsets are added to.
        const auto bob = scene.AddGameObject("Bob", {}, Placed(Vector3(1, 2, 0)));
        scene.AddGameObject("Mover", {SceneDocument::Script("BobbingMover", R"("speed": 2, "upAmount": 2, "forwardAmount": 3,
            "target": )" + SceneDocument::Reference(bob.transform) + R"(, "upCurve": )" + Curve(0, 1) + R"(, "forwardCurve": )" + Curve(1, 1))});
    });
    FenraEngine::Transform* bob = FindSceneObject("Bob")->get_transform();
    // Sampling at several times shows that the offset is taken from the starting place each time;
    // adding to the current position would drift away from the expected values.
    for (int frame = 0; frame < 3; ++frame)
    {
        m_Game->RunFrames(7);
        // Brings the sine from -1..1 into 0..1, the range of the curve's keys. The up curve
        // returns s unchanged, so y swings between 2 and 4, while the constant forward curve holds
        // z at 3.
        const float s = (std::sin(FenraEngine::Time::get_time() * 2.0f) + 1.0f) * 0.5f;
        ExpectVectorNear(bob->get_localPosition(), Vector3(1, 2 + 2.0f * s, 3.0f));
    }
}

TEST_F(LineHelperPlayerTest, TheLocksHoldTheirWorldRotationAndScaleUnderATurnedScaledParent)
{
    Play([](SceneDocument& scene) {
        // Moved, turned and unevenly scaled, so that a child which merely inherited its transform
        // would fail the checks below.
        const auto parent = scene.AddGameObject("Parent", {}, Placed(Vector3(10, 0, 0), 45.0f, Vector3(2, 0.5f, 4)));
        const std::string under = R"({"m_Father": )" + SceneDocument::Reference(parent.transform) + "}";
        scene.AddGameObject("Tilted", {SceneDocument::Script("RotationLock", R"("useRotation": 1, "rotation": {"x": 0, "y": 0, "z": 10})")}, under);
        // Has the same rotation of 10 as the object above but leaves useRotation out, so the value
        // is ignored and the object is held at zero.
        scene.AddGameObject("Upright", {SceneDocument::Script("RotationLock", R"("rotation": {"x": 0, "y": 0, "z": 10})")}, under);
        scene.AddGameObject("Kept", {SceneDocument::Script("ScaleKeeper", R"("worldPosition": {"x": 3, "y": 4, "z": 0},
            "worldScale": {"x": 1, "y": 1, "z": 1})")}, under);
    });
    m_Game->RunFrames(1);
    // World angles are read here; a child that just followed its parent would show 45.
    EXPECT_NEAR(FindSceneObject("Tilted")->get_transform()->get_eulerAngles().z, 10.0f, 1e-3f);
    EXPECT_NEAR(FindSceneObject("Upright")->get_transform()->get_eulerAngles().z, 0.0f, 1e-3f);
    FenraEngine::Transform* kept = FindSceneObject("Kept")->get_transform();
    ExpectVectorNear(kept->get_position(), Vector3(3, 4, 0));
    // Divided by the parent's scale, so that the world scale is the one wanted.
    ExpectVectorNear(kept->get_localScale(), Vector3(0.5f, 2.0f, 0.25f));
    // The parent's scale times the local one: 2 * 0.5, 0.5 * 2 and 4 * 0.25 each come to 1.
    ExpectVectorNear(kept->get_lossyScale(), Vector3(1, 1, 1));
}
}
}
