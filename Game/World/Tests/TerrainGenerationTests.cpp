// The terrain manager in played scenes: generation ahead of a moving camera
// and trimming behind the player, only in the playing states; the sampled
// points; the ground queries; the same seed giving the same terrain.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Game/Flow/GameController.h"
#include "Game/Player/PlayerController.h"
#include "Game/Util/GameUtil.h"
#include "Game/Presentation/CameraController.h"
#include "Game/World/TerrainManager.h"
#include "Game/World/TerrainMeshGenerator.h"
#include "Game/World/Tests/WorldScenes.h"
#include "Runtime/Export/Core/Transform.h"

namespace world_test
{
namespace
{
using FenraEngine::Vector3;
using Game::GameController;
using Game::TerrainManager;
using Game::TerrainMeshGenerator;
using Game::TerrainSegment;
using Game::TerrainSegmentList;

// Takes get_Count() items and not the whole backing array, which can be longer than the list. The
// copy stays as it is when the list changes later.
std::vector<Vector3> Copy(orrery::List<Vector3>* points)
{
    return std::vector<Vector3>(points->m_Items->Data(), points->m_Items->Data() + points->get_Count());
}

// The scene is built by Play and not in SetUp, which leaves the seed test free to build two scenes
// of its own.
class TerrainGenerationPlayerTest : public testing::Test
{
protected:
    // Leaves the game outside the playing states with the anchor as the only record, so a test
    // that wants terrain to grow has to set kPlaying itself. The default template yields segments
    // 20 wide that fall by 4.
    void Play(const std::string& zoneTemplate = FixedTemplate("Slope", 20, -4), const std::string& extra = "")
    {
        SceneDocument scene;
        AddTerrainManager(scene, {AddZone(scene, {zoneTemplate}, false)});
        AddWorldServices(scene);
        if (!extra.empty())
            scene.AddGameObject("Extra", {extra});
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        m_Game.RunInBatchMode();  // nothing here reads what is drawn
        ASSERT_TRUE(m_Game.Start());
        m_Game.RunFrames(1);
        m_Manager = TerrainManager::get_Instance();
        m_Generator = TerrainMeshGenerator::get_Instance();
        ASSERT_NE(m_Manager, nullptr);
        ASSERT_NE(m_Generator, nullptr);
    }

    // The player trails the camera by 10, which is why the moving test looks for the player's
    // segment at checkpoint - 10.
    void MoveCameraAndPlayer(float x)
    {
        Game::CameraController::get_Instance()->get_transform()->set_position(Vector3(x, 0, -10));
        Game::PlayerController::get_Instance()->get_transform()->set_position(Vector3(x - 10, 0, 0));
    }

    float ViewMaxX() { return Game::CameraController::get_Instance()->GetViewBounds().get_max().x; }

    GameTestScene m_Game;
    TerrainManager* m_Manager = nullptr;
    TerrainMeshGenerator* m_Generator = nullptr;
};

TEST_F(TerrainGenerationPlayerTest, OutsideThePlayingStatesNothingIsExtendedOrTrimmed)
{
    Play();
    TerrainSegmentList* list = TerrainManager::get_segments();
    ASSERT_EQ(list->get_Count(), 1) << "only the anchor: no intro segments";
    // The view now ends far beyond the anchor, so terrain would be due if the state allowed it; an
    // unchanged count shows that the state alone holds it back.
    MoveCameraAndPlayer(100);
    for (int state : {0, 4, 6})
    {
        GameController::GetStatics().state = state;
        m_Game.RunFrames(2);
        EXPECT_EQ(list->get_Count(), 1) << "state " << state;
    }
}

TEST_F(TerrainGenerationPlayerTest, TerrainStaysAheadOfAMovingCameraAndIsTrimmedBehindThePlayer)
{
    Play();
    GameController::GetStatics().state = GameController::kPlaying;
    TerrainSegmentList* list = TerrainManager::get_segments();
    // View 40 wide over 5 slots: chunks of 10; look-ahead 15.
    EXPECT_EQ(m_Manager->GetChunkLength(), 10.0f);
    // The run moves 4 units a frame; each frame builds at most one chunk.
    float x = 0.0f;
    // x carries on from one checkpoint to the next. A step of 4 stays under the chunk length of
    // 10, so one chunk a frame keeps up, and the two extra frames at the checkpoint let the
    // building settle.
    for (float checkpoint : {0.0f, 60.0f, 152.0f, 400.0f, 1000.0f})
    {
        for (; x < checkpoint; x += 4.0f)
        {
            MoveCameraAndPlayer(x);
            m_Game.RunFrames(1);
        }
        MoveCameraAndPlayer(checkpoint);
        m_Game.RunFrames(2);
        const float built = m_Generator->lastBuiltPoint.x;
        EXPECT_GE(built, ViewMaxX()) << "the strips reach the view's edge at camera x " << checkpoint;
        EXPECT_LE(built, ViewMaxX() + 20.0f + 10.0f) << "no more than a segment and a chunk beyond it";
        EXPECT_GE(list->lastEndX, built + 15.0f) << "the segments reach the item look-ahead beyond the strips";
        // At checkpoint 0 the player stands at -10, before the first segment, where the lookup
        // would give -1.
        if (checkpoint >= 20.0f)
        {
            EXPECT_EQ(TerrainManager::FindSegmentIndex(checkpoint - 10), 0) << "the player's segment is the first";
        }
        // generatedEnd is an index into the records, so it has to move down with them when the
        // front is trimmed and stay between 0 and current.
        EXPECT_LE(m_Manager->generatedEnd, list->current);
        EXPECT_GE(m_Manager->generatedEnd, 0);
        // Without trimming, the run to 1000 would leave more than 50 records of width 20.
        EXPECT_LT(list->get_Count(), 10) << "trimming keeps the list short";
        // Every live record continues the previous one.
        for (int i = 1; i <= list->current; ++i)
            EXPECT_FLOAT_EQ((*list->segments)[i].get_StartX(), (*list->segments)[i - 1].endX);
    }
    // The expected height is -199. Each segment starts where the last one ended, so this also
    // shows that trimming does not shift the heights.
    EXPECT_NEAR(TerrainManager::GetHeightAt(995.0f), -4.0f * 995.0f / 20.0f, 1e-2f) << "a steady slope of -4 per 20";
}

TEST_F(TerrainGenerationPlayerTest, ViewBehindTheBuiltEndDoesNothingThatFrame)
{
    Play();
    GameController::GetStatics().state = GameController::kPlaying;
    MoveCameraAndPlayer(100);
    // At most one chunk is built per frame, so the 120 units up to the view's edge take about 12
    // frames; 20 let the building come to rest before the values are noted.
    m_Game.RunFrames(20);
    TerrainSegmentList* list = TerrainManager::get_segments();
    const int count = list->get_Count();
    const float built = m_Generator->lastBuiltPoint.x;
    // The camera steps back: the view ends before the built point; the player would trim.
    Game::CameraController::get_Instance()->get_transform()->set_position(Vector3(built - 40, 0, -10));
    // Close to the built end, so whole segments lie behind the player. The unchanged count shows
    // that trimming is skipped as well as building.
    Game::PlayerController::get_Instance()->get_transform()->set_position(Vector3(built - 5, 0, 0));
    m_Game.RunFrames(3);
    EXPECT_EQ(list->get_Count(), count);
    EXPECT_EQ(m_Generator->lastBuiltPoint.x, built);
}

TEST_F(TerrainGenerationPlayerTest, TheSameSeedGivesTheSameTerrainInTwoRuns)
{
    // Returns nothing and fills a parameter because ASSERT macros need a function returning void.
    // The game scene is local, so the first run is torn down before the second starts.
    auto run = [](std::vector<float>& ends) {
        SceneDocument scene;
        // The template draws its sizes from ranges; with a fixed one the two runs would agree
        // whatever the seed.
        AddTerrainManager(scene, {AddZone(scene, {RangeTemplate("Rolling")}, false)});
        AddWorldServices(scene);
        scene.AddGameObject("Seeded", {R"({"class": "ScriptBehaviour", "fields": {"m_Enabled": 1,
            "m_Script": "SeededSequence", "seed": 42, "randomArrayQuantity": 30}})"});
        GameTestScene game;
        ASSERT_TRUE(game.Build(scene.Text()));
        ASSERT_TRUE(game.Start());
        game.RunFrames(1);
        GameController::GetStatics().state = GameController::kPlaying;
        Game::CameraController::get_Instance()->get_transform()->set_position(Vector3(300, 0, -10));
        game.RunFrames(30);
        TerrainSegmentList* list = TerrainManager::get_segments();
        // current is the index of the last live record, so the loop includes it.
        for (int i = 0; i <= list->current; ++i)
            ends.insert(ends.end(), {(*list->segments)[i].endX, (*list->segments)[i].endY});
    };
    std::vector<float> first;
    std::vector<float> second;
    run(first);
    run(second);
    // More than four records of two values each, so that two nearly empty runs cannot pass as
    // equal.
    ASSERT_GT(first.size(), 8u);
    EXPECT_EQ(first, second);
}

TEST_F(TerrainGenerationPlayerTest, TrimmingDropsTheRecordsBehindThePlayersSegment)
{
    Play();
    TerrainSegmentList* list = InstallList(0, 0, {Segment(10, 1), Segment(10, 1), Segment(10, 1), Segment(10, 1), Segment(10, 1)});
    struct Case
    {
        int generatedEnd;
        int resetIndex;
        float playerX;
        int removed;
    };
    // The player in segment 3 (x 25..30) removes three; indices never drop below 0; outside every segment nothing.
    for (const Case& c : {Case{4, 2, 27.0f, 3}, Case{1, 0, 27.0f, 3}, Case{4, 4, 500.0f, 0}})
    {
        // Installed anew for each case, because trimming removes records from the list.
        InstallList(0, 0, {Segment(10, 1), Segment(10, 1), Segment(10, 1), Segment(10, 1), Segment(10, 1)});
        list = TerrainManager::get_segments();
        m_Manager->generatedEnd = c.generatedEnd;
        m_Manager->resetIndex = c.resetIndex;
        Game::PlayerController::get_Instance()->get_transform()->set_position(Vector3(c.playerX, 0, 0));
        // The record expected to come first afterwards, read before the trim because the records
        // then move down. With three removed it is the one ending at 30.
        const float firstEnd = (*list->segments)[c.removed].endX;
        m_Manager->TrimBehindPlayer();
        // Six records before the trim: the anchor and five segments.
        EXPECT_EQ(list->get_Count(), 6 - c.removed) << c.playerX;
        // The first case goes from 4 to 1. The second would go from 1 to -2 and is held at 0.
        EXPECT_EQ(m_Manager->generatedEnd, std::max(c.generatedEnd - c.removed, 0));
        EXPECT_EQ(m_Manager->resetIndex, std::max(c.resetIndex - c.removed, 0));
        EXPECT_EQ((*list->segments)[0].endX, firstEnd);
    }
}

TEST_F(TerrainGenerationPlayerTest, SegmentPointsSampleEachSegmentFromItsStart)
{
    Play();
    m_Generator->pointSpacing = 2;
    // The anchor is at (0, 10), so the records end at (5, 7), then (13, 7) across the gap, then
    // (17, 9).
    TerrainSegmentList* list = InstallList(0, 10, {Segment(5, -3), Segment(8, 0, 10, true), Segment(4, 2)});
    auto* records = list->segments;

    // Width 5 at step 2: n = 3, points at the start, +5/3 and +10/3 on the line.
    const std::vector<Vector3> slope = Copy(m_Manager->BuildSegmentPoints(records, 0, 1, false, true, false, 0));
    ASSERT_EQ(slope.size(), 3u);
    for (int k = 0; k < 3; ++k)
    {
        EXPECT_FLOAT_EQ(slope[k].x, 5.0f * k / 3.0f);
        EXPECT_FLOAT_EQ(slope[k].y, 10.0f - 3.0f * k / 3.0f);
        EXPECT_EQ(slope[k].z, 0.0f);
    }

    // A gap then a slope: the gap's start with its width in z (mesh points) or 0 (item points), then the far edge.
    struct Case
    {
        bool chasmWidthInZ;
        float z;
    };
    for (const Case& c : {Case{true, 8.0f}, Case{false, 0.0f}})
    {
        // The last two arguments put a step of 4 in place of pointSpacing. The slope is 4 wide and
        // so gives only its start; a step of 2 would add a second point to it.
        const std::vector<Vector3> points = Copy(m_Manager->BuildSegmentPoints(records, 1, 3, false, c.chasmWidthInZ, true, 4.0f));
        ASSERT_EQ(points.size(), 2u);
        EXPECT_EQ(points[0], Vector3(5, 7, c.z));
        EXPECT_EQ(points[1], Vector3(13, 7, 0));
    }

    // from = to adds nothing, or the end point alone.
    EXPECT_EQ(m_Manager->BuildSegmentPoints(records, 2, 2, false, true, false, 0)->get_Count(), 0);
    // The third argument asks for the end point, here the end of record 2 at (13, 7).
    EXPECT_EQ(Copy(m_Manager->BuildSegmentPoints(records, 2, 2, true, true, false, 0)), (std::vector<Vector3>{{13, 7, 0}}));

    // Width at most one step gives its start only; width 0 gives nothing.
    InstallList(0, 0, {Segment(1.5f, 1), Segment(0, 0)});
    EXPECT_EQ(Copy(m_Manager->BuildSegmentPoints(TerrainManager::get_segments()->segments, 0, 2, false, true, false, 0)),
              (std::vector<Vector3>{{0, 0, 0}}));
}

TEST_F(TerrainGenerationPlayerTest, QueriesFindSegmentsHeightsAndGaps)
{
    Play();
    // Anchor at (0, 0); A ends at x 10, B at 20 (rising 5), a gap from 100 to 110.
    InstallList(0, 0, {Segment(10, 0), Segment(10, 5), Segment(80, 0), Segment(10, 0, 10, true), Segment(10, 0)});

    struct At
    {
        float x;
        float segmentEnd;
        int index;
        float height;
    };
    // The two lookups treat borders differently. GetSegmentAt includes a segment's start and
    // leaves out its end, so x 10 gives the one ending at 20; FindSegmentIndex does the reverse
    // and gives 1. At x 0 only the first finds a segment, at x 120 only the second. GetHeightAt
    // follows the first, hence 0 at x 120 although the ground there is at 5.
    for (const At& c : {At{10, 20, 1, 0}, At{5, 10, 1, 0}, At{15, 20, 2, 2.5f}, At{0, 10, -1, 0},
                        At{500, 0, -1, 0}, At{120, 0, 5, 0}})
    {
        EXPECT_EQ(TerrainManager::GetSegmentAt(c.x).endX, c.segmentEnd) << c.x;
        EXPECT_EQ(TerrainManager::FindSegmentIndex(c.x), c.index) << c.x;
        EXPECT_FLOAT_EQ(TerrainManager::GetHeightAt(c.x), c.height) << c.x;
    }
    TerrainSegment found{};
    // Three quarters of the way along the segment rising by 5: 0.75 x 5 = 3.75.
    EXPECT_FLOAT_EQ(TerrainManager::GetHeightAndSegmentAt(17.5f, &found), 3.75f);
    EXPECT_EQ(found.endX, 20.0f);
    // Same borders as FindSegmentIndex: the end at 20 belongs to record 2 and the start at 10 does
    // not. An index past the list answers false.
    EXPECT_TRUE(TerrainManager::SegmentIndexContains(2, 20.0f));
    EXPECT_FALSE(TerrainManager::SegmentIndexContains(2, 10.0f));
    EXPECT_FALSE(TerrainManager::SegmentIndexContains(60, 10.0f));

    struct Near
    {
        float x;
        float margin;
        bool near;
    };
    // The margin widens the gap on both sides and the borders stay outside: 99 + 2 passes 100,
    // while 98 + 2 only reaches it. On the far side 111 - 2 = 109 lies inside 110.
    for (const Near& c : {Near{99, 2, true}, Near{98, 2, false}, Near{105, 0, true}, Near{100, 0, false},
                          Near{110, 0, false}, Near{111, 2, true}})
        EXPECT_EQ(TerrainManager::IsNearChasm(c.x, c.margin), c.near) << c.x << " margin " << c.margin;
    EXPECT_TRUE(TerrainManager::HasChasm());
    // The gap is still in the list at this point, so only the flag can make the answer false.
    TerrainManager::GetStatics().hasChasm = false;
    EXPECT_FALSE(TerrainManager::IsNearChasm(105, 1000)) << "the flag is read first";
}

TEST_F(TerrainGenerationPlayerTest, SurfacePointsGiveHeightNormalAndSlope)
{
    Play();
    InstallList(0, 0, {Segment(10, 10)});
    EXPECT_FALSE(TerrainManager::GetSurfacePoint(-5, 3).hit) << "only the anchor covers nothing";

    // Halfway up a rise of 10 over 10 the ground is at 5, so a point at 8 is 3 above it. The
    // normal is (-1, 1) / sqrt 2 and the tangent (1, 1) / sqrt 2.
    const Game::SurfaceHit rising = TerrainManager::GetSurfacePoint(5, 8);
    ASSERT_TRUE(rising.hit);
    EXPECT_TRUE(rising.ground);
    EXPECT_TRUE(rising.above);
    EXPECT_FLOAT_EQ(rising.pointY, 5.0f);
    EXPECT_FLOAT_EQ(rising.heightAbove, 3.0f);
    EXPECT_EQ(rising.segment.endX, 10.0f);
    EXPECT_NEAR(rising.normalX, -std::sqrt(0.5f), 1e-4f) << "a rising slope's normal leans back";
    EXPECT_NEAR(rising.normalY, std::sqrt(0.5f), 1e-4f);
    EXPECT_NEAR(rising.tangentX, std::sqrt(0.5f), 1e-4f);
    EXPECT_NEAR(rising.slopeAngle, Game::GameUtil::DirectionToAngle(Vector3(1, 1, 0)), 1e-3f);
    // The point at 2 lies under the ground at 5.
    EXPECT_FALSE(TerrainManager::GetSurfacePoint(5, 2).above);

    InstallList(0, 0, {Segment(10, 0)});
    EXPECT_FALSE(TerrainManager::GetSurfacePoint(5, 1).hit) << "ground at exactly 0 reports nothing";
    // GetHeightAt also answers 0 where there is no segment, so a height of exactly 0 reads as no
    // ground. Raising the strip by 0.001 is enough to get a hit with an upright normal.
    InstallList(0, 0.001f, {Segment(10, 0)});
    const Game::SurfaceHit flat = TerrainManager::GetSurfacePoint(5, 1);
    ASSERT_TRUE(flat.hit);
    EXPECT_NEAR(flat.normalX, 0.0f, 1e-6f);
    EXPECT_NEAR(flat.normalY, 1.0f, 1e-6f);
}
}
}
