// Water laid over installed terrain by the real player: the surface line's
// life cycle and recycling, the stream walker's walks (into a dip, fading
// out, over short segments, catching up with the terrain, into a chasm), the
// fall lines, the surface registry's queries and the water tricks' scoring.
#include "Game/Presentation/Tests/CameraRig.h"
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Game/Creatures/Flock.h"
#include "Game/Flow/ScoreManager.h"
#include "Game/Flow/StatCounter.h"
#include "Game/Presentation/CameraController.h"
#include "Game/World/SurfaceLine.h"
#include "Game/World/SurfaceRegistry.h"
#include "Game/World/TerrainManager.h"
#include "Game/World/WorldTexts.h"
#include "Game/World/Tests/WaterStandIns.h"
#include "Game/World/Tests/WorldScenes.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Physics2D/Physics2D.h"
#include "Tests/Support/LogCapture.h"

namespace world_test
{
namespace
{
using FenraEngine::GameObject;
using FenraEngine::LineRenderer;
using FenraEngine::Vector3;
using Game::SurfaceLine;
using Game::SurfaceRegistry;
using Game::TerrainSegment;
using Game::TerrainSegmentList;

constexpr float kLineZ = 0.012f;
// Has to equal the "depth" that Play gives the terrain mesh generator, because the chasm tests
// measure their falls against it.
constexpr float kDepth = 30.0f;
// The catch-up test counts on exactly three lines per water: it fills them one by one and expects
// the next attempt to fail.
constexpr int kStreamLines = 3;

// The terrain list from (0, 100) with the records appended, made the terrain manager's.
TerrainSegmentList* InstallTerrain(std::vector<TerrainSegment> records)
{
    return InstallList(0.0f, 100.0f, std::move(records));
}

// Flat to x 20, down 20 to x 60, up 20 to x 100, flat to x 150.
std::vector<TerrainSegment> Dip()
{
    // From the list's start at height 100 the ends lie at 100, 80, 100 and 100. Both rims are
    // equally high, so a full pool spans x 20 to 100.
    return {Segment(20, 0), Segment(40, -20), Segment(40, 20), Segment(50, 0)};
}

std::vector<Vector3> PositionsOf(LineRenderer* line)
{
    std::vector<Vector3> points;
    for (int i = 0; i < line->get_positionCount(); ++i)
        points.push_back(line->GetPosition(i));
    return points;
}

// Prepared pieces: inactive game objects whose references a surface line lists.
std::string References(SceneDocument& scene, const std::string& name, int count, const std::string& component,
                       bool transforms)
{
    // Builds a JSON array of references. With an empty component name the piece has nothing but
    // its transform, so such calls must pass transforms as true; otherwise components[0] would not
    // exist.
    std::string list;
    for (int i = 0; i < count; ++i)
    {
        const auto piece = scene.AddGameObject(name + std::to_string(i),
                                               component.empty() ? std::vector<std::string>{} : std::vector{component},
                                               "{}", false);
        list += (i > 0 ? ", " : "") + SceneDocument::Reference(transforms ? piece.transform : piece.components[0]);
    }
    return "[" + list + "]";
}

std::string EventAsset(const char* name, int points)
{
    return std::string(R"({"class": "ScriptBehaviour", "fields": {"m_Script": "ScoreEvent", "eventName": ")") + name +
           R"(", "mode": 1, "points": )" + std::to_string(points) + "}}";
}

// A surface line at x with its own prepared lines, one pool area with its
// flock and two edge items; fields are further SurfaceLine members.
void AddWater(SceneDocument& scene, int64_t holder, const std::string& name, float x, const std::string& fields = "")
{
    const std::string line = R"({"class": "LineRenderer", "fields": {}})";
    const std::string fallLines = References(scene, name + "Fall", 2, line, false);
    // The line renderer has to come first, since components[0] is what the surface line receives
    // as its chasmFallLine. The collider is found later on the same object.
    const auto chasm = scene.AddGameObject(name + "ChasmFall", {line, R"({"class": "EdgeCollider2D", "fields": {}})"},
                                           "{}", false);
    const std::string streamLines = References(scene, name + "Stream", kStreamLines, line, false);
    const std::string areas = References(scene, name + "Pool", 1, "", true);
    const std::string flocks = References(scene, name + "Fish", 1, SceneDocument::Script("Flock", R"("count": 0)"), false);
    const std::string edgeItems = References(scene, name + "Edge", 2, "", true);
    // The two events are worth different amounts, 100 and 10, so a running total shows which of
    // the tricks has scored.
    const int64_t streamEvent = scene.AddObject(EventAsset("Stream", 100));
    const int64_t poolEvent = scene.AddObject(EventAsset("Pool", 10));
    // The pool end curve falls from 1 at time 0 to 0 at time 1. A stream that ends in a pool
    // therefore narrows to nothing at its last point, which the width checks below rely on.
    scene.AddGameObject(
        name,
        {SceneDocument::Script(
            "SurfaceLine",
            R"("fallLines": )" + fallLines + R"(, "chasmFallLine": )" + SceneDocument::Reference(chasm.components[0]) +
                R"(, "streamLines": )" + streamLines + R"(, "poolAreas": )" + areas + R"(, "poolFlocks": )" + flocks +
                R"(, "edgeItems": )" + edgeItems +
                R"(, "poolEndWidthCurve": {"m_Curve": [{"time": 0, "value": 1, "inSlope": 0, "outSlope": 0},
                    {"time": 1, "value": 0, "inSlope": 0, "outSlope": 0}]}, "streamTrickEvent": )" +
                SceneDocument::Reference(streamEvent) + R"(, "poolTrickEvent": )" + SceneDocument::Reference(poolEvent) +
                R"(, "poolTrickStat": {"scope": 0, "kind": 1})" + (fields.empty() ? "" : ", " + fields))},
        R"({"m_LocalPosition": {"x": )" + std::to_string(x) + R"(, "y": 0, "z": 0}, "m_Father": )" +
            SceneDocument::Reference(holder) + "}");
}

// A test calls Play first, then installs a terrain, then switches a water on with StartWater. Play
// has already run the waters' first update without terrain, so those without keepAll are inactive
// by the time it returns.
class SurfaceLinePlayerTest : public testing::Test
{
protected:
    // The camera (a view 400 wide at x 0), the strip mesh generator (depth
    // 30), the score manager with the run statistics, and the waters (each
    // at its x with its further fields) under one holder.
    void Play(const std::vector<std::pair<float, std::string>>& waters)
    {
        SceneDocument scene;
        camera_test::RigOptions camera;
        // At 16:9 a height of 225 gives the width of 400, so with the camera at x 0 the view
        // reaches from -200 to 200 and covers the whole Dip.
        camera.fixedViewHeight = 400.0f * 9.0f / 16.0f;
        camera_test::AddCameraRig(scene, camera);
        scene.AddGameObject("Strips", {SceneDocument::Script("TerrainMeshGenerator", R"("depth": 30)")});
        scene.AddGameObject("Scores", {SceneDocument::Script("ScoreManager"), SceneDocument::Script("RunStats")});
        // The common parent keeps the waters in the order they were listed, and child i becomes
        // Water(i). Going through the children also reaches waters that have switched themselves
        // off during Start.
        const auto holder = scene.AddGameObject("Waters", {});
        for (size_t i = 0; i < waters.size(); ++i)
            AddWater(scene, holder.transform, "Water" + std::to_string(i), waters[i].first, waters[i].second);
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        // Created before Start so that it catches the warnings of the very first update.
        m_StartLog = std::make_unique<LogCapture>();
        m_Game.RunInBatchMode();  // nothing here reads what is drawn
        ASSERT_TRUE(m_Game.Start());
        FenraEngine::Transform* waterHolder = GameObject::Find(orrery::String::New("Waters"))->get_transform();
        // A failed assertion leaves only Play, not the calling test. Water then throws on the
        // missing index instead of reading past the end.
        ASSERT_EQ(waterHolder->get_childCount(), static_cast<int32_t>(waters.size()));
        for (int32_t i = 0; i < waterHolder->get_childCount(); ++i)
            m_Waters.push_back(waterHolder->GetChild(i)->GetComponent<SurfaceLine>());
    }
    SurfaceLine* Water(size_t index) { return m_Waters.at(index); }
    // The water switched on over the installed terrain, and frames run.
    SurfaceLine* StartWater(size_t index, int frames = 2)
    {
        // Terrain must be installed before this call, or the water finds no segment and goes off
        // again. The default of two frames matters because the fall line is drawn a frame later
        // than the stream.
        SurfaceLine* water = Water(index);
        water->get_gameObject()->SetActive(true);
        m_Game.RunFrames(frames);
        return water;
    }
    static std::vector<LineRenderer*> Active(SurfaceLine::LineArray* lines)
    {
        std::vector<LineRenderer*> active;
        // The result follows the order of the array, not the order in which the lines were drawn.
        // Tests with several active lines therefore tell them apart by their first point.
        for (int i = 0; i < lines->GetLength(); ++i)
            if ((*lines)[i]->get_gameObject()->get_activeSelf())
                active.push_back((*lines)[i]);
        return active;
    }

    GameTestScene m_Game;
    std::unique_ptr<LogCapture> m_StartLog;
    std::vector<SurfaceLine*> m_Waters;
};

void ExpectNear(Vector3 actual, Vector3 expected, const std::string& what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-3f) << what;
}

// Height of the Dip's falling flank.
float FlankY(float x)
{
    // A straight line, for x from 20 to 60 only: at x 30 it gives 100 - 20 x 10 / 40 = 95. Stream
    // points follow this straight flank, while pools use the eased curve that XAtHeight inverts.
    return 100.0f - 20.0f * (x - 20.0f) / 40.0f;
}
}

TEST_F(SurfaceLinePlayerTest, TheFirstUpdateFindsNoSegmentsWarnsAndSwitchesTheWaterOffUnlessItKeepsAll)
{
    // No terrain is installed here, so neither water finds ground. The empty fields of the first
    // leave keepAll off; the second differs in that flag alone.
    Play({{30, ""}, {110, R"("keepAll": 1)"}});
    EXPECT_TRUE(m_StartLog->HasMessage(std::string(Game::world_texts::kNoSegmentAheadOfStream) + "30"));
    EXPECT_FALSE(Water(0)->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(Water(1)->get_gameObject()->get_activeSelf()) << "keepAll: never switched off";
    EXPECT_TRUE(Active(Water(0)->streamLines).empty());
    // Inactive lines are registered too, three for each of the two waters. The count leaves no
    // room for fall lines, so these are not part of this list.
    EXPECT_EQ(SurfaceRegistry::GetStatics().lines->get_Count(), 2 * kStreamLines) << "registered on wake";
    EXPECT_EQ(SurfaceRegistry::GetStatics().areas->get_Count(), 2);
}

TEST_F(SurfaceLinePlayerTest, AStreamRunsDownTheSlopeIntoTheDipWithAFallLineAndAnEdgeItemWhereItLands)
{
    // The stream travels 30 to the bottom, so a fade distance of 100 leaves it a strength of 1 -
    // 30 / 100 = 0.7. The default of 10 would end it before the dip.
    Play({{30, R"("fadeDistance": 100)"}});
    InstallTerrain(Dip());
    SurfaceLine* water = StartWater(0);
    const std::vector<LineRenderer*> streams = Active(water->streamLines);
    ASSERT_EQ(streams.size(), 1u);
    const std::vector<Vector3> points = PositionsOf(streams[0]);
    ASSERT_EQ(points.size(), 16u) << "the start and fifteen steps of 2 to the dip's bottom";
    for (size_t i = 0; i < points.size(); ++i)
    {
        const float x = 30.0f + 2.0f * static_cast<float>(i);
        ExpectNear(points[i], Vector3(x, FlankY(x), kLineZ), "stream point " + std::to_string(i));
    }
    EXPECT_FLOAT_EQ(streams[0]->get_startWidth(), 3.0f);
    EXPECT_NEAR(streams[0]->get_endWidth(), 0.0f, 1e-5f) << "the pool end profile's last key";

    const std::vector<LineRenderer*> falls = Active(water->fallLines);
    ASSERT_EQ(falls.size(), 1u);
    const std::vector<Vector3> fall = PositionsOf(falls[0]);
    // Points 0 to 10 form the drop in ten equal steps, here 20 each from 300 to 100. Points 11 to
    // 13 form the foot, 3 below the landing and half the width of 3 to either side.
    ASSERT_EQ(fall.size(), 14u);
    // The fall waits a frame and lands on the surface of the pool that the stream filled (at 100).
    ExpectNear(fall[0], Vector3(30, 300, kLineZ), "the fall's top");
    ExpectNear(fall[5], Vector3(30, 200, kLineZ), "halfway down");
    ExpectNear(fall[10], Vector3(30, 100, kLineZ), "where it lands");
    ExpectNear(fall[11], Vector3(30, 97, 0), "the foot");
    ExpectNear(fall[12], Vector3(28.5f, 97, 0), "the foot's left");
    ExpectNear(fall[13], Vector3(31.5f, 97, 0), "the foot's right");
    EXPECT_FLOAT_EQ(falls[0]->get_startWidth(), 3.0f);
    EXPECT_FLOAT_EQ(falls[0]->get_endWidth(), 3.0f);
    // The item sits 2 below the landing. It shows the pool surface at 100 as the landing height,
    // since the bare flank at x 30 would give 95 and put the item at 93.
    FenraEngine::Transform* edge = (*water->edgeItems)[0];
    EXPECT_TRUE(edge->get_gameObject()->get_activeSelf());
    ExpectNear(edge->get_position(), Vector3(30, 98, -0.1f), "the edge item below the landing");
    EXPECT_FALSE((*water->edgeItems)[1]->get_gameObject()->get_activeSelf());

    EXPECT_TRUE(SurfaceRegistry::FindLineAt(30.0f)) << "the first point counts";
    EXPECT_TRUE(SurfaceRegistry::FindLineAt(60.0f)) << "the last point counts";
    EXPECT_FALSE(SurfaceRegistry::FindLineAt(29.99f));
    EXPECT_FALSE(SurfaceRegistry::FindLineAt(60.01f));
    // The width is interpolated along x: 45 is halfway from 30 to 60, so 3 narrowing to 0 gives
    // 1.5.
    EXPECT_NEAR(SurfaceRegistry::GetLineWidthAt(45.0f), 1.5f, 1e-4f);
}

TEST_F(SurfaceLinePlayerTest, WaterOnARisingSlopeRunsLeftDownIntoTheDip)
{
    // x 80 lies halfway up the right flank, at height 90. The walk follows the ground downhill, so
    // x decreases and the 20 units to the bottom make ten steps.
    Play({{80, R"("fadeDistance": 100)"}});
    InstallTerrain(Dip());
    SurfaceLine* water = StartWater(0);
    const std::vector<LineRenderer*> streams = Active(water->streamLines);
    ASSERT_EQ(streams.size(), 1u);
    const std::vector<Vector3> points = PositionsOf(streams[0]);
    ASSERT_EQ(points.size(), 11u) << "the start and ten steps of 2 down to the dip's bottom";
    for (size_t i = 0; i < points.size(); ++i)
    {
        // The flank climbs 20 over 40, so each step of 2 to the left lowers the point by 1, from
        // 90 to 80.
        const float x = 80.0f - 2.0f * static_cast<float>(i);
        ExpectNear(points[i], Vector3(x, 80.0f + 20.0f * (x - 60.0f) / 40.0f, kLineZ), "point " + std::to_string(i));
    }
    EXPECT_TRUE(SurfaceRegistry::FindLineAt(60)) << "a line drawn leftward spans from its last x to its first";
    EXPECT_TRUE(SurfaceRegistry::FindLineAt(80));
    EXPECT_FALSE(SurfaceRegistry::FindLineAt(80.01f));
    EXPECT_NEAR(SurfaceRegistry::GetLineWidthAt(70), 1.5f, 1e-4f);
}

TEST_F(SurfaceLinePlayerTest, AStreamFadesOutAfterItsFadeDistanceOfTravel)
{
    // The fade distance stays at its default of 10, so each step of 2 costs 0.2 of the strength.
    // Travel is measured along x, not along the slope: five steps end at x 40.
    Play({{30, ""}});
    InstallTerrain(Dip());
    SurfaceLine* water = StartWater(0);
    const std::vector<LineRenderer*> streams = Active(water->streamLines);
    ASSERT_EQ(streams.size(), 1u);
    const std::vector<Vector3> points = PositionsOf(streams[0]);
    ASSERT_EQ(points.size(), 6u) << "five steps of 2 use up the strength";
    EXPECT_NEAR(points.back().x, 40.0f, 1e-4f);
    EXPECT_FLOAT_EQ(streams[0]->get_startWidth(), 3.0f);
    EXPECT_LE(streams[0]->get_endWidth(), 1e-5f);
    EXPECT_GT(streams[0]->get_endWidth(), -1e-5f) << "3 times the final strength, 0 or just below";
    EXPECT_FALSE(SurfaceRegistry::FindLineAt(41.0f));
}

TEST_F(SurfaceLinePlayerTest, EachSegmentGetsAsManyPointsAsWholeSpacingsFitInItsSpan)
{
    struct Case
    {
        const char* name;
        std::vector<TerrainSegment> terrain;
        std::vector<Vector3> expected;
    };
    // A walk ends where the ground starts to rise, so the segment with +10 closes each case. In
    // the second, 20 to 21.5 is too short for a step; the span then runs from 20 to 25.5, where
    // two spacings of 2 fit and stretch to 2.75. At 22.75 the ground is 99 - 2 x 1.25 / 4 =
    // 98.375.
    const Case cases[] = {
        {"a span of 3.9 is one step of 3.9",
         {Segment(20, 0), Segment(3.9f, -2), Segment(10, 10), Segment(50, 0)},
         {{20, 100, kLineZ}, {23.9f, 98, kLineZ}}},
        {"a span of 1.5 adds no point; the next span starts from the same x",
         {Segment(20, 0), Segment(1.5f, -1), Segment(4, -2), Segment(10, 10), Segment(50, 0)},
         {{20, 100, kLineZ}, {22.75f, 98.375f, kLineZ}, {25.5f, 97, kLineZ}}},
    };
    Play({{20, R"("fadeDistance": 100)"}});
    for (const Case& c : cases)
    {
        InstallTerrain(c.terrain);
        SurfaceLine* water = StartWater(0);
        const std::vector<LineRenderer*> streams = Active(water->streamLines);
        ASSERT_EQ(streams.size(), 1u) << c.name;
        const std::vector<Vector3> points = PositionsOf(streams[0]);
        ASSERT_EQ(points.size(), c.expected.size()) << c.name;
        for (size_t i = 0; i < points.size(); ++i)
            ExpectNear(points[i], c.expected[i], std::string(c.name) + ", point " + std::to_string(i));
        // Switching the water off makes the next StartWater a real re-enable. The water then
        // starts over on the newly installed terrain rather than keeping the lines of the previous
        // case.
        water->get_gameObject()->SetActive(false);
    }
}

TEST_F(SurfaceLinePlayerTest, AnOverflowWalkBeginsBackOverItsRimAndDrawsNoFallLine)
{
    // At x 120 the water's own stream stays on the flat right of the dip, so it cannot be confused
    // with the overflow started by hand at x 30.
    Play({{120, R"("fadeDistance": 100)"}});
    InstallTerrain(Dip());
    SurfaceLine* water = StartWater(0);
    ASSERT_EQ(Active(water->fallLines).size(), 1u) << "the component's own stream on the flat";
    water->StartCoroutine(water->BuildRoutine(true, 2, Vector3(30, FlankY(30), 0), 0.5f));
    m_Game.RunFrames(2);
    EXPECT_EQ(Active(water->fallLines).size(), 1u) << "no fall line of its own";
    LineRenderer* overflow = nullptr;
    // Both streams are active at once, and only the overflow starts left of x 100.
    for (LineRenderer* line : Active(water->streamLines))
        if (line->GetPosition(0).x < 100.0f)
            overflow = line;
    ASSERT_NE(overflow, nullptr);
    // Only x is moved back, from 30 to 28. The height remains that of the rim point, 95, although
    // the flank itself stands at 96 there.
    ExpectNear(overflow->GetPosition(0), Vector3(28, FlankY(30), kLineZ), "2 back against the walk");
    ExpectNear(overflow->GetPosition(overflow->get_positionCount() - 1), Vector3(60, 80, kLineZ), "down to the dip");
}

TEST_F(SurfaceLinePlayerTest, WithoutAFreeFallLineTheFallIsNotDrawnButTheEdgeItemIsPlaced)
{
    Play({{120, ""}});
    InstallTerrain(Dip());
    SurfaceLine* water = StartWater(0);
    // The water has two fall lines. Its own stream holds the first, this landing at 130 takes the
    // second, and the landing at 135 below finds none left.
    water->StartCoroutine(water->ShapeRoutine(false, Vector3(130, 100, 0), 1.0f));
    m_Game.RunFrames(2);
    ASSERT_EQ(Active(water->fallLines).size(), 2u);
    FenraEngine::Transform* edge = (*water->edgeItems)[0];
    // Hidden on purpose: when it is active again at x 135, the third landing must have placed it.
    edge->get_gameObject()->SetActive(false);
    // Starts only now, so the warning can come from nothing but the third landing.
    LogCapture log;
    water->StartCoroutine(water->ShapeRoutine(false, Vector3(135, 100, 0), 1.0f));
    m_Game.RunFrames(2);
    EXPECT_TRUE(log.HasMessage(Game::world_texts::kNoFreeFallLine));
    EXPECT_TRUE(edge->get_gameObject()->get_activeSelf());
    ExpectNear(edge->get_position(), Vector3(135, 98, -0.1f), "placed below the landing all the same");
}

TEST_F(SurfaceLinePlayerTest, AWalkThatCatchesUpWithTheTerrainDrawsALineAtEachCatchUpUntilNoLineIsFree)
{
    // The long fade distance costs the walk just 0.03 of its strength over the first 30, so it
    // ends for lack of terrain or lines and not by fading.
    Play({{30, R"("fadeDistance": 1000)"}});
    // The terrain stops at the bottom of the slope, at (60, 80), with no rising ground after it.
    // The walk therefore waits there instead of ending as it would in a dip.
    TerrainSegmentList* terrain = InstallTerrain({Segment(20, 0), Segment(40, -20)});
    SurfaceLine* water = StartWater(0);
    std::vector<LineRenderer*> streams = Active(water->streamLines);
    ASSERT_EQ(streams.size(), 1u);
    ASSERT_EQ(streams[0]->get_positionCount(), 16);
    ExpectNear(streams[0]->GetPosition(15), Vector3(60, 80, kLineZ), "the first line ends at the known terrain's end");
    m_Game.RunFrames(3);
    EXPECT_EQ(Active(water->streamLines).size(), 1u) << "waiting frame by frame for more terrain";

    TerrainSegment more = Segment(20, -10);
    terrain->AppendSegment(&more);
    m_Game.RunFrames(1);
    streams = Active(water->streamLines);
    ASSERT_EQ(streams.size(), 2u);
    // The array order does not say which line is newer, so the one starting at the old terrain end
    // is taken.
    LineRenderer* second = streams[0]->GetPosition(0).x > 59.0f ? streams[0] : streams[1];
    ASSERT_EQ(second->get_positionCount(), 11) << "the new line starts where the first ended";
    ExpectNear(second->GetPosition(0), Vector3(60, 80, kLineZ), "the second line's start");
    ExpectNear(second->GetPosition(10), Vector3(80, 70, kLineZ), "the second line's end");
    EXPECT_NEAR(second->get_startWidth(), 3.0f * (1.0f - 30.0f / 1000.0f), 1e-4f) << "the strength at the catch-up";

    // This append uses the last of the three lines, and the one after it is the first that has to
    // fail.
    terrain->AppendSegment(&more);
    m_Game.RunFrames(1);
    ASSERT_EQ(Active(water->streamLines).size(), 3u);
    LogCapture log;
    terrain->AppendSegment(&more);
    m_Game.RunFrames(1);
    EXPECT_TRUE(log.HasMessage(Game::world_texts::kNoFreeStreamLine));
    // Without clearing, the earlier warning would still be found and the next check could not show
    // that the walk has stopped.
    log.Clear();
    terrain->AppendSegment(&more);
    m_Game.RunFrames(2);
    EXPECT_FALSE(log.HasMessage(Game::world_texts::kNoFreeStreamLine)) << "the walk ended at the failed catch-up";
    EXPECT_EQ(Active(water->streamLines).size(), 3u);
}

TEST_F(SurfaceLinePlayerTest, AStreamReachingAChasmFallsIntoItToTheTerrainDepth)
{
    Play({{25, R"("fadeDistance": 1000)"}});
    // The slope ends at (40, 90) and the chasm spans x 40 to 50. From x 25 the span to its edge is
    // 15, where seven spacings of 2 fit, so each step is stretched to 15 / 7.
    InstallTerrain({Segment(20, 0), Segment(20, -10), Segment(10, 0, 10, true), Segment(50, 0)});
    SurfaceLine* water = StartWater(0);
    const std::vector<LineRenderer*> streams = Active(water->streamLines);
    ASSERT_EQ(streams.size(), 1u);
    ASSERT_EQ(streams[0]->get_positionCount(), 8) << "seven steps of 15 / 7 to the chasm's edge";
    EXPECT_NEAR(streams[0]->GetPosition(7).x, 40.0f, 1e-4f);
    LineRenderer* chasm = water->chasmFallLine;
    ASSERT_TRUE(chasm->get_gameObject()->get_activeSelf());
    const std::vector<Vector3> fall = PositionsOf(chasm);
    ASSERT_EQ(fall.size(), 14u);
    // The stream has lost 15 / 1000 of its strength at the edge, which leaves a width of 2.955.
    // The chasm fall takes this width and starts half of it, 1.4775, to the right of and above the
    // edge.
    const float width = 3.0f * (1.0f - 15.0f / 1000.0f);
    EXPECT_NEAR(chasm->get_startWidth(), width, 1e-4f);
    ExpectNear(fall[0], Vector3(40 + width / 2, 90 + width / 2, kLineZ), "over the chasm's start");
    ExpectNear(fall[10], Vector3(40 + width / 2, 90 + width / 2 - kDepth, kLineZ), "the terrain depth below");
    auto* edge = chasm->GetComponent<FenraEngine::EdgeCollider2D>();
    orrery::ArrayOf<FenraEngine::Vector2>* edgePoints = edge->get_points();
    ASSERT_EQ(edgePoints->GetLength(), 14);
    EXPECT_NEAR((*edgePoints)[10].y, fall[10].y, 1e-3f) << "the collider follows the line in its own space";
    int activeEdgeItems = 0;
    for (int i = 0; i < water->edgeItems->GetLength(); ++i)
        activeEdgeItems += (*water->edgeItems)[i]->get_gameObject()->get_activeSelf() ? 1 : 0;
    EXPECT_EQ(activeEdgeItems, 1) << "only where the water landed on the slope";
}

TEST_F(SurfaceLinePlayerTest, WaterLandingOverAChasmFallsToTheTerrainDepthWithoutAnEdgeItem)
{
    Play({{45, ""}});
    // The same ground as in the stream test, but x 45 lies inside the chasm from 40 to 50. The
    // landing height is 90, so the fall reaches from 290 down to 60 instead of stopping at 90.
    InstallTerrain({Segment(20, 0), Segment(20, -10), Segment(10, 0, 10, true), Segment(50, 0)});
    SurfaceLine* water = StartWater(0);
    const std::vector<LineRenderer*> falls = Active(water->fallLines);
    ASSERT_EQ(falls.size(), 1u);
    const std::vector<Vector3> fall = PositionsOf(falls[0]);
    ASSERT_EQ(fall.size(), 14u);
    ExpectNear(fall[0], Vector3(45, 290, kLineZ), "the fall's top");
    ExpectNear(fall[10], Vector3(45, 90 - kDepth, kLineZ), "the terrain depth below the landing");
    for (int i = 0; i < water->edgeItems->GetLength(); ++i)
        EXPECT_FALSE((*water->edgeItems)[i]->get_gameObject()->get_activeSelf());
    EXPECT_EQ(Active(water->streamLines).size(), 1u) << "the walk stops at once; its one point is drawn";
    // With a single point there is no span to interpolate over, so the query has to answer without
    // dividing by the line's length of zero.
    EXPECT_FLOAT_EQ(SurfaceRegistry::GetLineWidthAt(45), 3.0f) << "a one-point line has its start width";
}

TEST_F(SurfaceLinePlayerTest, WaterStartingOverExistingWaterDrawsNothing)
{
    Play({{30, R"("fadeDistance": 100)"}, {40, ""}});
    InstallTerrain(Dip());
    // The order matters: the first stream must already cover x 30 to 60 when the second water
    // starts at 40. Lacking keepAll, the covered water then switches itself off.
    StartWater(0);
    SurfaceLine* covered = StartWater(1);
    EXPECT_TRUE(Active(covered->streamLines).empty());
    EXPECT_TRUE(Active(covered->fallLines).empty());
    EXPECT_FALSE(covered->get_gameObject()->get_activeSelf()) << "nothing of its own is active";
    EXPECT_EQ(Active(Water(0)->streamLines).size(), 1u);
}

TEST_F(SurfaceLinePlayerTest, WaterLeftBehindTheViewIsRecycledAndStartsAgainWhenReenabled)
{
    Play({{30, R"("fadeDistance": 100)"}, {110, R"("fadeDistance": 100, "keepAll": 1)"}});
    InstallTerrain(Dip());
    SurfaceLine* water = StartWater(0);
    // Never switched off, the kept water has not copied the terrain yet: a move restarts it.
    SurfaceLine* kept = Water(1);
    kept->get_transform()->set_position(Vector3(111, 0, 0));
    m_Game.RunFrames(2);
    ASSERT_EQ(Active(water->streamLines).size(), 1u);
    ASSERT_EQ(Active(kept->streamLines).size(), 1u) << "a flat walk drawn up to the terrain's end";
    // At x 400 the view begins at 200, beyond the terrain's end at 150, so both streams lie
    // entirely behind it. What differs between the two waters is keepAll.
    FenraEngine::Transform* camera = Game::CameraController::get_Instance()->get_transform();
    // The view is measured at the end of a frame: the water sees it moved on the next.
    camera->set_position(Vector3(400, 0, -10));
    m_Game.RunFrames(2);
    EXPECT_TRUE(Active(water->streamLines).empty());
    EXPECT_TRUE(Active(water->fallLines).empty());
    EXPECT_FALSE(water->get_gameObject()->get_activeSelf()) << "nothing left: the water switched itself off";
    EXPECT_EQ(Active(kept->streamLines).size(), 1u) << "keepAll recycles nothing";
    EXPECT_TRUE(kept->get_gameObject()->get_activeSelf());

    // The view has to be measured back at x 0 before the water is enabled, or its new stream would
    // again count as left behind.
    camera->set_position(Vector3(0, 0, -10));
    m_Game.RunFrames(1);
    StartWater(0);
    EXPECT_EQ(Active(water->streamLines).size(), 1u) << "enabled again at the same place: restarted";
    TerrainSegmentList* terrain = Game::TerrainManager::get_segments();
    ASSERT_GT(water->pendingSegments->get_Count(), 1);
    // Serial numbers identify the records, so equal serials show that the copy reaches the list's
    // current record and is not left over from the first start.
    EXPECT_EQ(water->pendingSegments->get_Item(water->pendingSegments->get_Count() - 1).serial,
              (*terrain->segments)[terrain->current].serial)
        << "the segment list copied again up to its newest record";
}

TEST_F(SurfaceLinePlayerTest, MovingTheWaterRestartsItAtTheNewPosition)
{
    Play({{30, R"("fadeDistance": 100)"}});
    InstallTerrain(Dip());
    SurfaceLine* water = StartWater(0);
    // The water is still enabled, so the changed position alone causes the restart. Two frames are
    // needed again for the new fall line to appear.
    water->get_transform()->set_position(Vector3(40, 0, 0));
    m_Game.RunFrames(2);
    const std::vector<LineRenderer*> streams = Active(water->streamLines);
    ASSERT_EQ(streams.size(), 1u) << "the earlier stream was taken down";
    ExpectNear(streams[0]->GetPosition(0), Vector3(40, FlankY(40), kLineZ), "the new start");
    EXPECT_EQ(Active(water->fallLines).size(), 1u);
}

TEST_F(SurfaceLinePlayerTest, TheRegistryAnswersFromTheNewestActiveLiveEntryCoveringX)
{
    Play({});
    water_test::WaterStandIns first;
    water_test::WaterStandIns second;
    first.ShowLine(10, 20, 3, 0);
    first.ShowArea(30, 40, 5, 2);
    second.ShowArea(35, 50, 7, 3);
    struct Case
    {
        float x;
        bool line;
        float width;
        bool area;
        float top;
        float depth;
    };
    // Both ends of an entry count, so x 20 finds the line although its width there is 0. At 37
    // both areas overlap and the newer one answers with 7 and 3, while 32 is covered by the older
    // one alone.
    const Case cases[] = {
        {10, true, 3, false, 0, 0},     {20, true, 0, false, 0, 0},  {15, true, 1.5f, false, 0, 0},
        {9.99f, false, 0, false, 0, 0}, {30, false, 0, true, 5, 2},  {32, false, 0, true, 5, 2},
        {37, false, 0, true, 7, 3},     {50, false, 0, true, 7, 3},  {50.01f, false, 0, false, 0, 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(SurfaceRegistry::FindLineAt(c.x), c.line) << c.x;
        EXPECT_NEAR(SurfaceRegistry::GetLineWidthAt(c.x), c.width, 1e-4f) << c.x;
        EXPECT_EQ(SurfaceRegistry::AnyAreaAt(c.x), c.area) << c.x;
        EXPECT_FLOAT_EQ(SurfaceRegistry::GetAreaHeightAt(c.x), c.top) << c.x;
        EXPECT_FLOAT_EQ(SurfaceRegistry::GetHeightAt(c.x), c.depth) << c.x;
    }
    second.HideArea();
    EXPECT_FLOAT_EQ(SurfaceRegistry::GetAreaHeightAt(37), 5) << "an inactive entry is skipped";

    orrery::List<LineRenderer*>* lines = SurfaceRegistry::GetStatics().lines;
    const int32_t registered = lines->get_Count();
    second.ShowLine(10, 20, 1, 1);
    EXPECT_NEAR(SurfaceRegistry::GetLineWidthAt(15), 1.0f, 1e-4f) << "the later line answers";
    FenraEngine::Object::Destroy(second.line->get_gameObject());
    m_Game.RunFrames(1);
    EXPECT_EQ(lines->get_Count(), registered) << "only a query drops it";
    // This query meets the destroyed line first, removes it and falls back to the older one, whose
    // width is 1.5 at x 15. Hence the count drops by one just after it.
    EXPECT_NEAR(SurfaceRegistry::GetLineWidthAt(15), 1.5f, 1e-4f) << "the query goes on with the next lower entry";
    EXPECT_EQ(lines->get_Count(), registered - 1);
}

TEST_F(SurfaceLinePlayerTest, TheWaterTricksScoreOnEntryAndEveryIntervalAndTheStatCountsEntries)
{
    Play({{30, ""}});
    struct Step
    {
        int32_t kind;
        float x;
        int32_t points;
        int32_t entries;
    };
    // Kind 2 scores 100 for the stream and kind 4 scores 10 for the pool. Entering scores at once
    // and then every 2 of x: 100 at 0, nothing at 1.5, 100 at 2. Leaving resets this, so the
    // return at 3.5 scores straight away. The entry count rises only on entering the pool, at 4,
    // 10 and 12, and not at the repeats at 6 and 8.
    const Step steps[] = {
        {2, 0, 100, 0},  {2, 1.5f, 100, 0}, {2, 2, 200, 0}, {1, 3, 200, 0},  {2, 3.5f, 300, 0},
        {4, 4, 310, 1},  {4, 5, 310, 1},    {4, 6, 320, 1}, {4, 8, 330, 1},  {2, 9, 430, 1},
        {4, 10, 440, 2}, {0, 11, 440, 2},   {4, 12, 450, 3},
    };
    Game::ScoreManager* scores = Game::ScoreManager::get_Instance();
    Game::StatCounter* stat = Water(0)->poolTrickStat;
    // The stat is compared with its value before the steps, whereas the points are checked as
    // totals and so need a run that has scored nothing yet.
    const int32_t before = stat->GetRunValue();
    for (const Step& step : steps)
    {
        SurfaceRegistry::ScoreEvent(step.kind, step.x);
        EXPECT_EQ(scores->runPoints, step.points) << "kind " << step.kind << " at " << step.x;
        EXPECT_EQ(stat->GetRunValue() - before, step.entries) << "kind " << step.kind << " at " << step.x;
        const SurfaceRegistry::Statics& registry = SurfaceRegistry::GetStatics();
        // Moving straight from stream to pool, as at x 4, has to end the one trick before the
        // other is active.
        EXPECT_FALSE(registry.streamTrickActive && registry.poolTrickActive);
    }
}

TEST_F(SurfaceLinePlayerTest, FadeOverridesKeepTheConfiguredDistanceForTheRestore)
{
    Play({{30, ""}});
    SurfaceLine* water = Water(0);
    water->RestoreFadeDistance();
    EXPECT_FLOAT_EQ(water->fadeDistance, 10.0f) << "nothing saved: nothing restored";
    water->SetFadeDistance(30);
    // The repeated call must not save the override of 30 as if it were the configured distance;
    // the restore below would then give 30 instead of 10.
    water->SetFadeDistance(30);
    EXPECT_FLOAT_EQ(water->fadeDistance, 30.0f);
    water->RestoreFadeDistance();
    EXPECT_FLOAT_EQ(water->fadeDistance, 10.0f);
}
}

namespace world_test
{
namespace
{
// The installed terrain's segments (after the list's starting slot) as the water's own copies, up to `count` of them.
void CopyPending(SurfaceLine* water, int count)
{
    // Slot 0 holds the list's starting point, so the copies begin at 1. The count may not exceed
    // the installed records, which for the Dip are four.
    Game::TerrainSegmentList* list = Game::TerrainManager::get_segments();
    water->pendingSegments->Clear();
    for (int i = 1; i <= count; ++i)
        water->pendingSegments->Add((*list->segments)[i]);
}

bool FishActive(SurfaceLine* water)
{
    return (*water->poolFlocks)[0]->get_gameObject()->get_activeSelf();
}

// The pool's placement, run straight from the pending copies of the Dip (A flat, B down, C up), by
// a water kept on far right of the terrain (its own stream finds no ground there).
SurfaceLine* PlacePool(GameTestScene& game, SurfaceLine* water, float strength, float startX, int pending = 4)
{
    // Set before the water is enabled: far from any ground it would otherwise switch itself off,
    // and the routine started below would not run on.
    water->keepAll = true;
    water->get_transform()->set_position(Vector3(500, 0, 0));
    water->get_gameObject()->SetActive(true);
    game.RunFrames(1);
    // Copied only after the water's first frame, because its own start fills pendingSegments too
    // and could replace the copies.
    CopyPending(water, pending);
    water->StartCoroutine(water->PlaceRoutine(1, false, 2, 0, strength, startX));
    game.RunFrames(1);
    return water;
}
}

TEST_F(SurfaceLinePlayerTest, AStreamEndingInTheDipFillsItsPoolToTheRimWithFish)
{
    Play({{30, R"("fadeDistance": 100)"}});
    InstallTerrain(Dip());
    SurfaceLine* water = StartWater(0);
    FenraEngine::Transform* area = (*water->poolAreas)[0];
    ASSERT_TRUE(area->get_gameObject()->get_activeSelf());
    // Strength 0.7 at the bottom is above the full-pool fade: full to the equal rims, 20 deep plus 3 x 0.7.
    ExpectNear(area->get_position(), Vector3(20, 100, 0.11f), "the pool's left end on the left rim");
    // The area hangs from its upper left corner, so the position is the left rim and the scale
    // holds width and depth: 100 - 20 = 80, and 20 + 2.1 = 22.1.
    ExpectNear(area->get_localScale(), Vector3(80, 20 + 3 * 0.7f, 1), "rim to rim, the depth");
    EXPECT_TRUE(FishActive(water)) << "deep enough for fish";
    EXPECT_FALSE((*water->edgeItems)[1]->get_gameObject()->get_activeSelf()) << "the stream began inside the pool";
    EXPECT_TRUE(SurfaceRegistry::AnyAreaAt(60.0f));
}

TEST_F(SurfaceLinePlayerTest, AWeakStreamFillsThePoolPartlyBetweenTheFlanksAtTheEasedHeights)
{
    struct Case
    {
        float strength, startX;
        Vector3 position, scale;
        bool edgeItem, fish;
    };
    // h 20, lineWidth 3, fullPoolFade 0.2: strength 0.1 gives t 0.5, a drop of 10 and a depth of 10.3;
    // the flanks meet the level 90 halfway along their eased height, at x 40 and 80. Strength 0.01 leaves
    // the water 19 below the rims, where the eased flanks stand at x 54.26 and 65.74.
    const Case cases[] = {{0.1f, 10.0f, {40, 90, 0.11f}, {40, 10.3f, 1}, true, true},
                          {0.1f, 60.0f, {40, 90, 0.11f}, {40, 10.3f, 1}, false, true},
                          {0.01f, 10.0f, {54.257f, 81, 0.11f}, {11.485f, 1.03f, 1}, false, false}};
    // One water each, every one with its own pool area, fish and edge items.
    Play({{30, ""}, {30, ""}, {30, ""}});
    InstallTerrain(Dip());
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const Case& c = cases[i];
        SurfaceLine* water = Water(i);
        // The strength is passed in directly, so no stream has to fade down to it first.
        PlacePool(m_Game, water, c.strength, c.startX);
        FenraEngine::Transform* area = (*water->poolAreas)[0];
        ASSERT_TRUE(area->get_gameObject()->get_activeSelf());
        ExpectNear(area->get_position(), c.position, "case " + std::to_string(i));
        EXPECT_NEAR(area->get_localScale().x, c.scale.x, 1e-2f) << i;
        EXPECT_NEAR(area->get_localScale().y, c.scale.y, 1e-3f) << i;
        EXPECT_EQ((*water->edgeItems)[0]->get_gameObject()->get_activeSelf(), c.edgeItem) << "from the left and over 2 deep: " << i;
        if (c.edgeItem)
            ExpectNear((*water->edgeItems)[0]->get_position(), Vector3(40, 88, -0.1f), "at the left end");
        EXPECT_EQ(FishActive(water), c.fish) << i;
    }
}

TEST_F(SurfaceLinePlayerTest, APoolWaitsForItsRightRimAndNeedsAFreeArea)
{
    Play({{30, R"("fadeDistance": 100)"}});
    InstallTerrain(Dip());
    SurfaceLine* water = Water(0);
    LogCapture log;
    // Two copies cover only the flat and the falling flank. Without the rising one the pool has no
    // right rim, so the routine reports this and keeps waiting.
    PlacePool(m_Game, water, 1.0f, 30.0f, 2);
    EXPECT_TRUE(log.HasMessage("right rim is not generated yet"));
    FenraEngine::Transform* area = (*water->poolAreas)[0];
    EXPECT_FALSE(area->get_gameObject()->get_activeSelf()) << "still waiting";
    // The waiting routine reads the same list, so adding the missing flank is enough for it to
    // finish on the next frame.
    CopyPending(water, 4);
    m_Game.RunFrames(1);
    EXPECT_TRUE(area->get_gameObject()->get_activeSelf()) << "placed once the rim exists";
    log.Clear();
    // Each water has a single pool area, and it is now taken. No frame runs before the check, so
    // the message has to come from the routine's first stretch, inside StartCoroutine.
    water->StartCoroutine(water->PlaceRoutine(1, false, 2, 0, 1.0f, 30.0f));
    EXPECT_TRUE(log.HasMessage("Every pool area is in use"));
}

TEST(SurfaceLineHeights, XAtHeightInvertsTheSineEaseOfAFlank)
{
    // The record is not put into a terrain list, so its end is set by hand. With the length of 40
    // and the drop of 20 this makes the flank start at (20, 100).
    Game::TerrainSegment falling = Segment(40, -20);
    falling.endX = 60;
    falling.endY = 80;
    EXPECT_NEAR(SurfaceLine::XAtHeight(falling, 100), 20.0f, 1e-4f) << "its top";
    EXPECT_NEAR(SurfaceLine::XAtHeight(falling, 90), 40.0f, 1e-4f);
    EXPECT_NEAR(SurfaceLine::XAtHeight(falling, 80), 60.0f, 1e-3f) << "its bottom";
    // The eased flank is 90 + 10 cos(pi t), with t running from 0 to 1. Height 90 gives t 0.5 and
    // x 40; height 70 would need a cosine of -2, which no t has, so the result is NaN. Callers
    // must keep the height within the flank.
    EXPECT_TRUE(std::isnan(SurfaceLine::XAtHeight(falling, 70))) << "below the flank";
}
}
