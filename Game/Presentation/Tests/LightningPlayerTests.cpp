// Lightning bolts, flash meshes and waving lines in a played scene: a strike
// builds a polyline within its ranges that the line renderer holds, counts in
// the run statistics and stays invisible until a flash; the flash scales the
// line colours and, with the width option, its width curve; a bolt's flash
// mesh spans the bolt's two ends in its vertices and on screen; a waving line
// sways its points and attachments by the wave.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "Game/Flow/RunStats.h"
#include "Game/Presentation/LightningBolt.h"
#include "Game/Presentation/Tests/CameraRig.h"
#include "Platform/Orrery/InternalCall.h"
#include "Runtime/Export/Camera/Camera.h"
#include "Runtime/Export/Core/Random.h"
#include "Runtime/Export/Core/Time.h"
#include "Runtime/Export/Graphics/Material.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/TemporaryFolder.h"

namespace lightning_test
{
namespace
{
using FenraEngine::Color;
using FenraEngine::GameObject;
using FenraEngine::LineRenderer;
using FenraEngine::Vector3;
using Game::LightningBolt;

// The line colours last set on each line renderer (the engine rounds what it keeps to 8 bits).
struct LineColors
{
    Color start, end;
};
// Keyed by renderer pointer. Reading an entry that was never recorded creates one with default
// colours instead of failing.
std::map<LineRenderer*, LineColors> g_LineColors;
// Takes the place of the engine's setter under the same internal call name. It only records and
// passes nothing on, so a test must read a line's colours from the map, not from the renderer.
void RecordStartColor(LineRenderer* self, Color* color)
{
    g_LineColors[self].start = *color;
}
void RecordEndColor(LineRenderer* self, Color* color)
{
    g_LineColors[self].end = *color;
}

GameObject* Named(const char* name)
{
    return GameObject::Find(orrery::String::New(name));
}

class LightningPlayerTest : public ::testing::Test
{
protected:
    // A camera behind the bolts (the flash ribbon faces +z); "Bolt": 4 above to 4 below the origin, x drawn from [-1, 1] or [5, 6]; "Sky Bolt" keeps its defaults.
    void SetUp() override
    {
        // Both recorders are registered before the scene is built, so colours set while the bolts
        // start are recorded as well.
        orrery::RegisterInternalCall("FenraEngine.LineRenderer::set_startColor_Injected(FenraEngine.Color&)",
                                     reinterpret_cast<const void*>(&RecordStartColor));
        orrery::RegisterInternalCall("FenraEngine.LineRenderer::set_endColor_Injected(FenraEngine.Color&)",
                                     reinterpret_cast<const void*>(&RecordEndColor));
        // The camera stands at z = 10 with a half turn about y, so it looks back at the origin
        // along -z. Its orthographic size of 5 shows heights from -5 to 5, which leaves room above
        // and below a bolt running from 4 to -4.
        SceneDocument scene;
        scene.AddGameObject("Camera", {R"({"class": "Camera", "fields": {"m_ClearFlags": 2, "m_BackGroundColor":
            {"r": 0, "g": 0, "b": 0, "a": 1}, "orthographic": true, "orthographic size": 5}})"},
                            R"({"m_LocalPosition": {"x": 0, "y": 0, "z": 10}, "m_LocalRotation": {"x": 0, "y": 1, "z": 0, "w": 0}})");
        scene.AddGameObject("Stats", {SceneDocument::Script("RunStats")});
        const std::string line = R"({"class": "LineRenderer", "fields": {"m_Enabled": false}})";
        // An object's first component is numbered two after the object itself, so the reference to
        // the line has to be worked out before the object is added and NextID moves on. The line
        // must stay first in the component list for this to hold.
        const int64_t boltLine = scene.NextID() + 2;
        scene.AddGameObject("Bolt", {line, SceneDocument::Script("LightningBolt", R"("lineRenderer": )" + SceneDocument::Reference(boltLine) +
                                                                                   R"(, "horizontalRanges": [{"min": -1, "max": 1}, {"min": 5, "max": 6}],
                                          "topHeight": 4, "drop": 8, "jitter": 0.5, "startWidth": 0.5, "endWidth": 0.2)")});
        const int64_t skyLine = scene.NextID() + 2;
        scene.AddGameObject("Sky Bolt", {line, SceneDocument::Script("LightningBolt", R"("lineRenderer": )" + SceneDocument::Reference(skyLine) +
                                                                                       R"(, "horizontalRanges": [{"min": 0, "max": 0}])")});
        // A fatal failure in SetUp makes the framework skip the test body, so the tests may use
        // the scene and m_Bolt without checking them again.
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        ASSERT_TRUE(m_Game.Start());
        m_Bolt = Named("Bolt")->GetComponent<LightningBolt>();
        ASSERT_NE(m_Bolt, nullptr);
    }
    // The keys point at renderers of this test's scene. Dropping them keeps a renderer at a reused
    // address in a later test from finding old colours.
    void TearDown() override { g_LineColors.clear(); }

    static Vector3 Point(LightningBolt* bolt, int i) { return bolt->points->get_Item(i); }

    GameTestScene m_Game;
    LightningBolt* m_Bolt = nullptr;
};

TEST_F(LightningPlayerTest, AStrikeRunsFromTheTopDownByTheDropAtAnXOfOneOfItsRanges)
{
    // Gathered over all seeds: a single strike can only show one range, so the check that both get
    // picked waits until after the loop.
    bool inFirst = false, inSecond = false;
    for (int seed = 1; seed <= 40; ++seed)
    {
        // Seeding before each strike makes the run repeatable: a failure comes back with the same
        // seed and the same bolt.
        FenraEngine::Random::InitState(seed);
        m_Bolt->Strike();
        ASSERT_EQ(m_Bolt->points->get_Count(), 22) << "20 interior points and the two ends";
        const Vector3 start = Point(m_Bolt, 0), end = Point(m_Bolt, 21);
        EXPECT_EQ(end, start - Vector3(0, 8, 0));
        EXPECT_EQ(start.y, 4.0f);
        const bool first = start.x >= -1 && start.x <= 1, second = start.x >= 5 && start.x <= 6;
        EXPECT_TRUE(first || second) << start.x;
        inFirst |= first, inSecond |= second;
        // The comparison allows equal heights, because two random fractions may coincide; what
        // must not happen is a point lying above the one before it.
        for (int i = 1; i < 22; ++i)
            EXPECT_LE(Point(m_Bolt, i).y, Point(m_Bolt, i - 1).y) << "sorted fractions walk down the bolt";
        // The renderer has to hold the same polyline as the component's own list, so its count and
        // both ends are compared with the points just read.
        LineRenderer* line = m_Bolt->lineRenderer;
        ASSERT_EQ(line->get_positionCount(), 22);
        EXPECT_EQ(line->GetPosition(0), start);
        EXPECT_EQ(line->GetPosition(21), end);
    }
    EXPECT_TRUE(inFirst && inSecond) << "either range is picked";

    // This bolt is never struck by the test, so its points date from the scene's start. Its one
    // range runs from 0 to 0, which pins x to 0, and a top of 700 with a drop of 800 puts the end
    // at -100.
    LightningBolt* sky = Named("Sky Bolt")->GetComponent<LightningBolt>();
    EXPECT_EQ(Point(sky, 0), Vector3(0, 700, 0)) << "the defaults";
    EXPECT_EQ(Point(sky, sky->points->get_Count() - 1), Vector3(0, -100, 0));
}

TEST_F(LightningPlayerTest, TheDisplacementFadesToNothingAtTheEndAndWithoutCoherenceNeverStarts)
{
    // With 400 random fractions the last one almost surely falls beyond 0.99, deep in the stretch
    // where the offset fades. The seed below fixes the outcome, and the large jitter leaves an
    // offset worth shrinking.
    m_Bolt->segments = 400;
    m_Bolt->jitter = 300.0f;
    FenraEngine::Random::InitState(7);
    orrery::List<Vector3>* points = m_Bolt->GeneratePoints(Vector3(0, 0, 0), Vector3(0, -800, 0));
    ASSERT_EQ(points->get_Count(), 402);
    // Sideways is x here; the fraction of a point is its depth over the drop. Past 0.95 the offset shrinks by
    // (1 - p) * 20, so the last points lie ever closer to the line.
    const Vector3 lastInterior = points->get_Item(400);
    const float p = -lastInterior.y / 800.0f;
    ASSERT_GT(p, 0.99f);
    // As an example, p = 0.995 gives a fade of 0.005 x 20 = 0.1 and so a bound of 300 x 2 x 0.1 =
    // 60, against 600 for a point that does not fade.
    EXPECT_LT(std::fabs(lastInterior.x), 300.0f * 2.0f * (1.0f - p) * 20.0f);

    m_Bolt->jitterCoherence = 0.0f;
    points = m_Bolt->GeneratePoints(Vector3(0, 0, 0), Vector3(0, -800, 0));
    for (const Vector3& point : *points)
        EXPECT_EQ(point.x, 0.0f) << "no coherence keeps every offset at its start of 0";
}

TEST_F(LightningPlayerTest, AStrikeCountsInTheRunAndForLifeAndWaitsInvisibleForTheFlash)
{
    Game::RunStats* stats = Game::RunStats::get_Instance();
    ASSERT_NE(stats, nullptr);
    ASSERT_NE(stats->run, nullptr);
    // Both counts are read first and only their growth is checked, since the bolts may already
    // have counted strikes while the scene started.
    const int32_t run = stats->run->stat52, life = Game::RunStats::GetData()->stat52;
    m_Bolt->Strike();
    EXPECT_EQ(stats->run->stat52, run + 1);
    EXPECT_EQ(Game::RunStats::GetData()->stat52, life + 1);
    // A reference into a std::map stays valid when other entries are added, so the same variable
    // also shows the colours that SetFlash records further down.
    const LineColors& colors = g_LineColors[m_Bolt->lineRenderer];
    EXPECT_EQ(colors.start, Color(0, 0, 0, 0)) << "a struck bolt is transparent while playing";
    EXPECT_EQ(colors.end, Color(0, 0, 0, 0));
    EXPECT_FLOAT_EQ(m_Bolt->lineRenderer->get_startWidth(), 0.5f);
    EXPECT_FLOAT_EQ(m_Bolt->lineRenderer->get_endWidth(), 0.2f);

    // The flash reaches all four channels of the end colour, while the start colour keeps alpha 0
    // at any brightness tested here.
    m_Bolt->SetFlash(0.5f);
    EXPECT_EQ(colors.start, Color(0.5f, 0.5f, 0.5f, 0)) << "all four channels of the start colour, alpha 0";
    EXPECT_EQ(colors.end, Color(0.5f, 0.5f, 0.5f, 0.5f));
}

TEST_F(LightningPlayerTest, WithTheWidthOptionTheFlashNarrowsTheLineToNothingUpToAQuarter)
{
    // The option and both widths are set before the strike, so the bolt is struck with the values
    // the table is worked out from.
    m_Bolt->animateWidth = true;
    m_Bolt->startWidth = 20.0f;
    m_Bolt->endWidth = 5.0f;
    m_Bolt->Strike();
    LineRenderer* line = m_Bolt->lineRenderer;
    // The width factor w is twice the flash, at most 1, and a width loses 40 x (1 - w). At 0.25
    // that is 20, the whole start width; from 0.5 on nothing is lost. The last key sits at 21 /
    // 22, not 1, so the full end width is 20 - 14.32 = 5.68 and not the 5 set above.
    const struct
    {
        float flash, start, end;
    } cases[] = {
        {0.0f, 0.0f, 0.0f},
        {0.25f, 0.0f, 0.0f},
        // w = 0.6: 20 - 40 x 0.4 = 4 at the top; at key 21 of 22: 20 - 15 x 21 / 22 - 16.
        {0.3f, 4.0f, 20.0f - 15.0f * 21.0f / 22.0f - 16.0f},
        {0.5f, 20.0f, 20.0f - 15.0f * 21.0f / 22.0f},
        {1.0f, 20.0f, 20.0f - 15.0f * 21.0f / 22.0f},
    };
    // The flash rises from 0, so the later rows also show that the width is worked out afresh each
    // time: a line narrowed to 0 gets its width back.
    for (const auto& c : cases)
    {
        m_Bolt->SetFlash(c.flash);
        EXPECT_NEAR(line->get_startWidth(), c.start, 1e-4f) << c.flash;
        // At a flash of 0.3 the formula gives 5.68 - 16, below zero, and the line's width stops at
        // 0.
        EXPECT_NEAR(line->get_endWidth(), std::max(c.end, 0.0f), 1e-4f) << c.flash;
    }
}

TEST_F(LightningPlayerTest, ABoltsFlashMeshSpansItsTwoEndsInItsVerticesAndOnScreen)
{
    // Without coherence the bolt is a straight vertical line, so the vertices can be compared with
    // exact values.
    m_Bolt->jitterCoherence = 0.0f;
    FenraEngine::Random::InitState(3);
    // The single range is left at zero, which puts the bolt at x = 0 as the vertices below expect.
    m_Bolt->horizontalRanges = orrery::ArrayOf<Game::MinMaxRange>::New(1);
    m_Bolt->Strike();
    FenraEngine::Mesh* mesh = Game::LightningFlash::Create(m_Bolt->lineRenderer);
    orrery::ArrayOf<Vector3>* vertices = mesh->get_vertices();
    // 22 points give two vertices each, 44 in all, and the 21 segments between them give two
    // triangles of three indices each.
    ASSERT_EQ(vertices->GetLength(), 44);
    EXPECT_EQ(mesh->get_triangles()->GetLength(), 6 * 21);
    // The line's right is world x: half the start width to each side of each point.
    EXPECT_EQ((*vertices)[0], Vector3(-0.25f, 4, 0));
    EXPECT_EQ((*vertices)[1], Vector3(0.25f, 4, 0));
    // The bottom is as wide as the top: the mesh takes half the start width of 0.5 at both ends,
    // although the line itself narrows to 0.2.
    EXPECT_EQ((*vertices)[42], Vector3(-0.25f, -4, 0));
    EXPECT_EQ((*vertices)[43], Vector3(0.25f, -4, 0));
    EXPECT_EQ(mesh->get_normals()->GetLength(), 44) << "normals recalculated";

    // The bolts' line renderers are disabled in the scene, so what lights up in the frame comes
    // from this object's mesh. Its unlit white material makes the pixels independent of lights and
    // of the line's transparent colours.
    auto* flash = orrery::New<GameObject>();
    flash->Construct(orrery::String::New("Flash"));
    flash->AddComponent<FenraEngine::MeshFilter>()->set_sharedMesh(mesh);
    auto* material = orrery::New<FenraEngine::Material>();
    material->Construct(FenraEngine::Shader::Find(orrery::String::New("Unlit/Color")));
    material->SetColor(orrery::String::New("_Color"), Color(1, 1, 1, 1));
    flash->AddComponent<FenraEngine::MeshRenderer>()->set_material(material);
    TemporaryFolder frames;
    camera_test::CapturedFrame frame;
    ASSERT_TRUE(camera_test::CaptureOneFrame(m_Game, frames.Path(), frame));
    FenraEngine::Camera* camera = Named("Camera")->GetComponent<FenraEngine::Camera>();
    // Screen points count y from the bottom while the frame's rows count from the top, hence the
    // flip by height - 1.
    const auto lit = [&](Vector3 world) {
        const Vector3 screen = camera->WorldToScreenPoint(world);
        const uint8_t* pixel = frame.At(static_cast<int>(screen.x), frame.height - 1 - static_cast<int>(screen.y));
        return pixel[0] > 200 && pixel[1] > 200 && pixel[2] > 200;
    };
    EXPECT_TRUE(lit(Vector3(0, 3.9f, 0))) << "by the top end";
    EXPECT_TRUE(lit(Vector3(0, 0, 0)));
    EXPECT_TRUE(lit(Vector3(0, -3.9f, 0))) << "by the bottom end";
    // 4.3 is still inside the camera's view of 5, so a dark pixel here means that the mesh has
    // ended and not that the picture has.
    EXPECT_FALSE(lit(Vector3(0, 4.3f, 0))) << "above the top";
    EXPECT_FALSE(lit(Vector3(0, -4.3f, 0))) << "below the bottom";
    EXPECT_FALSE(lit(Vector3(0.6f, 0, 0))) << "beside the ribbon";
    FenraEngine::Object::Destroy(flash);
}

TEST_F(LightningPlayerTest, AFlashMeshHasTwoVerticesAPointAndTwoTrianglesASegment)
{
    LineRenderer* line = m_Bolt->lineRenderer;
    // A line of n points gives 2n vertices and 6 x (n - 1) indices. One point makes a pair of
    // vertices but no segment, and an empty line gives an empty mesh rather than a failure.
    const struct
    {
        int points, vertices, indices;
    } cases[] = {{2, 4, 6}, {1, 2, 0}, {0, 0, 0}, {5, 10, 24}};
    for (const auto& c : cases)
    {
        // The count comes first, so that each index set below lies within the line.
        line->set_positionCount(c.points);
        for (int i = 0; i < c.points; ++i)
            line->SetPosition(i, Vector3(0, static_cast<float>(-i), 0));
        FenraEngine::Mesh* mesh = Game::LightningFlash::Create(line);
        EXPECT_EQ(mesh->get_vertexCount(), c.vertices) << c.points;
        EXPECT_EQ(mesh->get_triangles()->GetLength(), c.indices) << c.points;
        if (c.points == 2)
        {
            // Vertices 0 and 1 belong to the first point, 2 and 3 to the second. The triangles
            // share the diagonal from 0 to 3 and wind the same way, so both show the same side;
            // swapping two indices would turn one of them away from the camera.
            const std::vector<int32_t> expected = {0, 3, 1, 0, 2, 3};
            orrery::ArrayOf<int32_t>* triangles = mesh->get_triangles();
            EXPECT_EQ(std::vector<int32_t>(triangles->Data(), triangles->Data() + triangles->GetLength()), expected);
        }
    }
}
}

// A waving line of 4 points hanging 8 down with two attachments, amplitude 2, the swing full all along.
class WavingLinePlayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SceneDocument scene;
        // The pieces are added before the rope because its attachment list needs the ids of their
        // transforms.
        const auto first = scene.AddGameObject("First Piece", {});
        const auto second = scene.AddGameObject("Second Piece", {});
        scene.AddGameObject("Rope", {R"({"class": "LineRenderer", "fields": {"m_Enabled": false}})",
                                     SceneDocument::Script("WavingLine", R"("pointCount": 4, "length": 8, "amplitude": 2,
                                         "amplitudeCurve": {"m_Curve": [{"time": 0, "value": 1, "inSlope": 0, "outSlope": 0},
                                             {"time": 1, "value": 1, "inSlope": 0, "outSlope": 0}]}, "attachments": [)" +
                                                                                SceneDocument::Reference(first.transform) + ", " +
                                                                                SceneDocument::Reference(second.transform) + "]")});
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        ASSERT_TRUE(m_Game.Start());
        m_Line = Named("Rope")->GetComponent<Game::WavingLine>();
        ASSERT_NE(m_Line, nullptr);
    }
    GameTestScene m_Game;
    Game::WavingLine* m_Line = nullptr;
};

TEST_F(WavingLinePlayerTest, PointsAndAttachmentsFollowTheTravellingWave)
{
    m_Game.RunFrames(3);
    // Read after the frames have run, so it is the time at which the last of them placed the
    // points.
    const float time = FenraEngine::Time::get_time();
    const auto wave = [&](float y) { return std::sin(y / 3.0f + time * 3.0f) * 2.0f; };
    LineRenderer* line = m_Line->lineRenderer;
    ASSERT_EQ(line->get_positionCount(), 4);
    for (int i = 0; i < 4; ++i)
    {
        // The points are length / count = 8 / 4 = 2 apart, so they lie at 0, -2, -4 and -6 and the
        // last one stops a segment short of the full length.
        const float y = -2.0f * static_cast<float>(i);
        EXPECT_NEAR(line->GetPosition(i).x, wave(y), 1e-4f) << i;
        EXPECT_EQ(line->GetPosition(i).y, y) << i;
    }
    FenraEngine::Transform* piece = Named("Second Piece")->get_transform();
    EXPECT_NEAR(piece->get_localPosition().x, wave(-6.0f), 1e-4f) << "the second of two hangs at (1 + 0.5) / 2 of the length";
    EXPECT_EQ(piece->get_localPosition().y, -6.0f);
    EXPECT_FLOAT_EQ(piece->get_localPosition().z, 0.1f);
    // The lambda still uses the time stored before this frame, so it gives the head's old place,
    // which the line must have left.
    m_Game.RunFrames(1);
    EXPECT_NE(line->GetPosition(0).x, wave(0.0f)) << "the wave travels with the game time";
}
}
