// The camera-facing trail in a played scene: the emitter's moves become trail
// points relative to the carrier (a steady straight motion moves the newest
// point, spacing and bends add points), a stop marks a line break that no
// segment crosses, the emission timer stops emission, points age out, and
// each rebuild spreads the ribbon across the trail and the view direction,
// coloured by age.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Presentation/CameraFacingTrail.h"
#include "Runtime/Export/Core/Time.h"
#include "Runtime/Export/Graphics/Mesh.h"
#include "Runtime/Export/Graphics/Renderer.h"
#include "Tests/Support/GameTestScene.h"

namespace trail_test
{
namespace
{
using FenraEngine::Color;
using FenraEngine::GameObject;
using FenraEngine::Vector3;
using Game::CameraFacingTrail;

// The lookup goes through the live scene by name, so the self-destruction test can ask for an
// object again and expect null once it is gone.
GameObject* Named(const char* name)
{
    return GameObject::Find(orrery::String::New(name));
}

// The main camera looking along +z; the carrier at x 100; the emitter on it, rebuilding every frame.
class CameraFacingTrailPlayerTest : public ::testing::Test
{
protected:
    // Extra fields are raw JSON members without a leading comma, because the comma is added only
    // when the string is not empty. The function has to return void, since the ASSERT macros leave
    // it with a bare return.
    void Play(const std::string& fields = "")
    {
        SceneDocument scene;
        scene.AddGameObject("Camera", {R"({"class": "Camera", "fields": {"orthographic": true, "orthographic size": 10}})"},
                            R"({"m_LocalPosition": {"x": 100, "y": 0, "z": -10}})", true, 5);
        const auto carrier = scene.AddGameObject("Carrier", {}, R"({"m_LocalPosition": {"x": 100, "y": 0, "z": 0}})");
        // The carrier must already be in the scene document, because the emitter's reference needs
        // its transform id. The emitter is not parented to the carrier; it merely starts at the
        // same place, so moving it changes its offset from the carrier.
        scene.AddGameObject("Emitter", {SceneDocument::Script("CameraFacingTrail", R"("rebuildInterval": -1, "referenceTransform": )" +
                                                                                       SceneDocument::Reference(carrier.transform) +
                                                                                       (fields.empty() ? "" : ", " + fields))},
                            R"({"m_LocalPosition": {"x": 100, "y": 0, "z": 0}})");
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        ASSERT_TRUE(m_Game.Start());
        m_Trail = Named("Emitter")->GetComponent<CameraFacingTrail>();
        ASSERT_NE(m_Trail, nullptr);
        // This first frame runs with the emitter still on the carrier and leaves no point behind:
        // the tests count one point after their first move.
        m_Game.RunFrames(1);
    }
    // Moves the emitter to the world point, then runs a frame.
    void MoveTo(float x, float y)
    {
        // The position is set before the frame runs, so that frame's trail update already sees the
        // emitter at its new place.
        m_Trail->get_transform()->set_position(Vector3(x, y, 0));
        m_Game.RunFrames(1);
    }
    int Points() { return m_Trail->points->get_Count(); }
    // Positions are relative to the carrier, so a point made at world x 101 reads as 1.
    Vector3 PointAt(int i) { return m_Trail->points->get_Item(i)->position; }
    FenraEngine::Mesh* TrailMesh() { return m_Trail->trailObject->GetComponent<FenraEngine::MeshFilter>()->get_mesh(); }
    // The result is a copy, so values taken from one rebuild can be compared with a later one. A
    // null array gives an empty vector, which then fails a size check instead of being
    // dereferenced.
    template<class T>
    static std::vector<T> Values(orrery::ArrayOf<T>* array)
    {
        return array != nullptr ? std::vector<T>(array->Data(), array->Data() + array->GetLength()) : std::vector<T>();
    }

    GameTestScene m_Game;
    // Set by Play and null until then. The object belongs to the scene, so this pointer must not
    // be used once the emitter has been destroyed.
    CameraFacingTrail* m_Trail = nullptr;
};

TEST_F(CameraFacingTrailPlayerTest, TheTrailObjectHangsUnderTheCarrierAndPointsAreRelativeToIt)
{
    Play();
    GameObject* trail = m_Trail->trailObject;
    ASSERT_NE(trail, nullptr);
    EXPECT_EQ(trail->get_transform()->get_parent(), Named("Carrier")->get_transform());
    EXPECT_EQ(trail->get_transform()->get_localPosition(), Vector3(0, 0, 0));
    EXPECT_NE(trail->GetComponent<FenraEngine::MeshRenderer>(), nullptr);
    MoveTo(101, 0);
    ASSERT_EQ(Points(), 1);
    EXPECT_EQ(PointAt(0), Vector3(1, 0, 0));
}

TEST_F(CameraFacingTrailPlayerTest, ASteadyStraightMotionMovesTheNewestPointUntilTheSpacingOrABendAddsOne)
{
    Play();
    // The steps build on one another in a single trail, so their order matters and inserting one
    // shifts the counts after it. Spacing is measured from where the newest point was added, not
    // from where it has since moved: the third was added at 103, so 113 is exactly 10 away and
    // still follows, while 113.5 is 10.5 away and adds the fourth.
    const struct
    {
        float x, y;
        int points;
    } steps[] = {
        {101, 0, 1}, {102, 0, 2}, {103, 0, 3},          // fewer than three points: every move adds one
        {104, 0, 3}, {108, 0, 3}, {113, 0, 3},          // straight on: the newest follows, 10 from the last added
        {113.5f, 0, 4},                                  // beyond the maximum spacing of 10
        // The bend is the one the newest point already makes: about 1.5 degrees, then 31.
        {114.5f, 0.04f, 4}, {115.5f, 1.5f, 4}, {116, 2, 5},
        {116.02f, 2, 5},                                 // within the minimum spacing: the newest follows
    };
    for (const auto& step : steps)
    {
        // The bend is judged before the move takes effect. At the step to (115.5, 1.5) the last
        // segment still runs from (113, 0) to (114.5, 0.04), about 1.5 degrees. One step later it
        // ends at (115.5, 1.5), about 31 degrees, and only then is a point added.
        MoveTo(step.x, step.y);
        EXPECT_EQ(Points(), step.points) << step.x << ", " << step.y;
        EXPECT_EQ(PointAt(Points() - 1), Vector3(step.x - 100, step.y, 0)) << "the newest point is where the emitter is";
    }
}

TEST_F(CameraFacingTrailPlayerTest, StoppingMarksALineBreakThatNoSegmentCrosses)
{
    Play();
    MoveTo(101, 0);
    MoveTo(102, 0);
    // Clearing the flag marks nothing by itself; the frame that follows puts the break on the
    // newest point, index 1.
    m_Trail->emitting = false;
    m_Game.RunFrames(1);
    ASSERT_EQ(Points(), 2);
    EXPECT_TRUE(m_Trail->points->get_Item(1)->lineBreak);
    m_Trail->emitting = true;
    MoveTo(104, 0);
    MoveTo(104, 3);
    MoveTo(104, 6);
    // Three moves after the restart bring only two new points, so one of them shifted the newest
    // point instead of adding another.
    ASSERT_EQ(Points(), 4);
    const std::vector<int32_t> triangles = Values(TrailMesh()->get_triangles());
    // Four points make three segments of six indices each. The broken segment keeps its six slots,
    // filled with zeros, so its triangles have no area and the later segments keep their places in
    // the array.
    ASSERT_EQ(triangles.size(), 18u);
    EXPECT_EQ(std::vector<int32_t>(triangles.begin(), triangles.begin() + 6), (std::vector<int32_t>{0, 1, 2, 3, 2, 1}));
    EXPECT_EQ(std::vector<int32_t>(triangles.begin() + 6, triangles.begin() + 12), std::vector<int32_t>(6, 0))
        << "the segment after the break stays degenerate";
    EXPECT_EQ(std::vector<int32_t>(triangles.begin() + 12, triangles.end()), (std::vector<int32_t>{4, 5, 6, 7, 6, 5}));
    const std::vector<FenraEngine::Vector2> uvs = Values(TrailMesh()->get_uv());
    // U lags one segment behind: the third point carries only the length between the first two, 1
    // x 0.01. The fourth would add the stretch from 102 to the restart, but that crosses the break
    // and counts as 0.
    EXPECT_FLOAT_EQ(uvs[4].x, 0.01f);
    EXPECT_FLOAT_EQ(uvs[6].x, uvs[4].x) << "no length accumulates across the break";
}

TEST_F(CameraFacingTrailPlayerTest, TheEmissionTimerStopsEmissionAndAStepLandingOnZeroLeavesMinusOne)
{
    Play();
    // The virtual clock's steps are all alike once the start-up's are past.
    m_Game.RunFrames(3);
    const float dt = FenraEngine::Time::get_deltaTime();
    // Using exactly one frame's step makes the subtraction land on 0, which is why the step is
    // read only after it has settled. The exact comparison with -1 below works because that value
    // is assigned, not computed.
    m_Trail->emitDuration = dt;
    m_Game.RunFrames(1);
    EXPECT_FALSE(m_Trail->emitting);
    EXPECT_EQ(m_Trail->emitDuration, -1.0f);

    m_Trail->emitting = true;
    m_Trail->emitDuration = 0.5f;
    int frames = 0;
    // The cap of 100 frames ends the loop even if the timer never stops emission; the frame count
    // check then fails instead of the test hanging.
    while (m_Trail->emitting && frames < 100)
    {
        m_Game.RunFrames(1);
        ++frames;
    }
    EXPECT_NEAR(frames * dt, 0.5f, 1.5f * dt) << "about 15 frames at 30 a second";
    EXPECT_LE(m_Trail->emitDuration, 0.0f);
}

TEST_F(CameraFacingTrailPlayerTest, TheRibbonSpreadsAcrossTheTrailAndTheViewAndFadesFromWhite)
{
    // A lifetime of 100 makes the few frames played here a tiny share of it, so the oldest point's
    // alpha drops below 1 but stays above 0.9.
    Play(R"("lifetime": 100)");
    MoveTo(101, 0);
    MoveTo(103, 0);
    MoveTo(105, 0);
    const std::vector<Vector3> vertices = Values(TrailMesh()->get_vertices());
    // Each point owns two vertices, 2i and 2i + 1, one on either edge of the ribbon. Their sum is
    // therefore twice the point's position, whatever the width.
    ASSERT_EQ(vertices.size(), 6u);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(vertices[2 * i] + vertices[2 * i + 1], PointAt(i) * 2.0f) << "a pair centres on its point";
        EXPECT_NEAR((vertices[2 * i] - vertices[2 * i + 1]).get_magnitude(), 1.0f, 1e-5f) << "the default width of 1";
        EXPECT_NEAR(vertices[2 * i].x, PointAt(i).x, 1e-5f) << "across the trail (x) and the view (z): along y";
    }
    const std::vector<Color> colors = Values(TrailMesh()->get_colors());
    ASSERT_EQ(colors.size(), 6u);
    EXPECT_LT(colors[0].a, 1.0f) << "the oldest point has aged";
    EXPECT_GT(colors[0].a, 0.9f);
    EXPECT_EQ(colors[4], Color(1, 1, 1, 1)) << "the newest is new: white";
    const std::vector<FenraEngine::Vector2> uvs = Values(TrailMesh()->get_uv());
    // The points lie at 1, 3 and 5, yet the third has U 0.02 rather than 0.04, because only the
    // first segment's length of 2 is counted there.
    EXPECT_FLOAT_EQ(uvs[4].x, 2 * 0.01f) << "U runs with the length up to the point";
    EXPECT_FLOAT_EQ(uvs[5].y, 1.0f);
}

TEST_F(CameraFacingTrailPlayerTest, OneColourColoursTheWholeTrailAndWidthsSizeIt)
{
    // With a single colour there is nothing to fade toward, so even aged points keep alpha 1.
    // Turning the precise length off makes U add squared lengths, 0.04 where the previous test has
    // 0.02.
    Play(R"("lifetime": 100, "colors": [{"r": 1, "g": 0, "b": 0, "a": 1}], "widths": [2, 4], "preciseUvLength": 0)");
    MoveTo(101, 0);
    MoveTo(103, 0);
    MoveTo(105, 0);
    for (const Color& color : Values(TrailMesh()->get_colors()))
        EXPECT_EQ(color, Color(1, 0, 0, 1));
    const std::vector<Vector3> vertices = Values(TrailMesh()->get_vertices());
    EXPECT_NEAR((vertices[4] - vertices[5]).get_magnitude(), 2.0f, 1e-5f) << "a new point takes the first width";
    EXPECT_GT((vertices[0] - vertices[1]).get_magnitude(), 2.0f) << "older points widen toward the second";
    const std::vector<FenraEngine::Vector2> uvs = Values(TrailMesh()->get_uv());
    EXPECT_FLOAT_EQ(uvs[4].x, 4 * 0.01f) << "squared lengths: 2 x 2";
}

TEST_F(CameraFacingTrailPlayerTest, PointsAgeOutAndWithOnePointLeftThePreviousMeshStays)
{
    // At about 30 frames a second this lifetime lasts roughly six frames, so the three points
    // survive the moves and expire well within the loop's 30 frames.
    Play(R"("lifetime": 0.2)");
    MoveTo(101, 0);
    MoveTo(102, 0);
    MoveTo(103, 0);
    ASSERT_EQ(Values(TrailMesh()->get_vertices()).size(), 6u);
    m_Trail->emitting = false;
    std::vector<Vector3> lastTwo;
    for (int frame = 0; frame < 30 && Points() > 0; ++frame)
    {
        m_Game.RunFrames(1);
        // The points were added on successive frames, so they expire one after another and the
        // count passes through two. The copy taken then is the last mesh built from enough points.
        if (Points() == 2)
            lastTwo = Values(TrailMesh()->get_vertices());
    }
    EXPECT_EQ(Points(), 0) << "all older than the lifetime";
    ASSERT_EQ(lastTwo.size(), 4u) << "the oldest went first";
    EXPECT_EQ(Values(TrailMesh()->get_vertices()), lastTwo) << "fewer than two points leave the mesh as it was";
}

TEST_F(CameraFacingTrailPlayerTest, AnEmptyStoppedTrailDestroysItselfWhenAsked)
{
    Play(R"("destroyWhenEmpty": 1)");
    ASSERT_NE(Named("Trail Mesh"), nullptr);
    m_Game.RunFrames(3);
    ASSERT_NE(Named("Emitter"), nullptr) << "while emitting it stays";
    // The emitter has never moved, so the trail is already empty and stopping it is the only
    // condition left. The trail object hangs under the carrier, not the emitter, so its
    // disappearance has to be checked separately.
    m_Trail->emitting = false;
    m_Game.RunFrames(1);
    EXPECT_EQ(Named("Emitter"), nullptr);
    EXPECT_EQ(Named("Trail Mesh"), nullptr);
}
}
}
