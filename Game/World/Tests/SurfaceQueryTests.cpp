// Surface probes in a played scene: the generated terrain's strips (a flat
// run, a gap and a linear rise), a walkable platform, a grind rail and two
// walls, probed and scanned through the 2D physics world.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Game/Flow/GameController.h"
#include "Game/Util/GameUtil.h"
#include "Game/World/GrindRailAnchor.h"
#include "Game/World/SurfaceQuery.h"
#include "Game/World/TerrainManager.h"
#include "Game/World/Tests/WorldScenes.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Transform.h"
#include "Tests/Support/LogCapture.h"

namespace world_test
{
namespace
{
using FenraEngine::GameObject;
using FenraEngine::Vector2;
using FenraEngine::Vector3;
using Game::SurfaceHit;
using Game::SurfaceHitList;
using Game::SurfaceQuery;
using Game::TerrainManager;

// The layer numbers have to agree with the project's layer names, since SetUp places objects by
// number while SurfaceQuery builds its masks from names. Renumbering a layer means changing it
// here too.
constexpr int kTerrainLayer = 11;
constexpr int kWalkableLayer = 12;
constexpr int kRailLayer = 13;
const Vector2 kDown(0.0f, -1.0f);

// The size is the full extent, centred on the object, so Box(4, 1) placed at y 15 has its top at
// 15.5.
std::string Box(float width, float height)
{
    return R"({"class": "BoxCollider2D", "fields": {"m_Size": {"x": )" + std::to_string(width) + R"(, "y": )" +
           std::to_string(height) + "}}}";
}

std::string Placed(float x, float y, float degrees = 0.0f)
{
    // Half the turn in radians, as a quaternion about z needs: 2.2924 degrees gives about 0.02, so
    // z is 0.02 and w 0.9998.
    const float half = degrees * 3.14159265f / 360.0f;
    return R"({"m_LocalPosition": {"x": )" + std::to_string(x) + R"(, "y": )" + std::to_string(y) +
           R"(, "z": 0}, "m_LocalRotation": {"x": 0, "y": 0, "z": )" + std::to_string(std::sin(half)) +
           R"(, "w": )" + std::to_string(std::cos(half)) + "}}";
}

class SurfaceQueryPlayerTest : public testing::Test
{
protected:
    // The order matters. Layers and tags are set on live objects, so they follow Start, and the
    // state becomes kPlaying before the frames run because terrain is only extended while playing.
    // A failed ASSERT here keeps the test body from running.
    void SetUp() override
    {
        SceneDocument scene;
        AddFlatGapRiseWorld(scene);
        // Top at y 15.5 over x 28..32.
        scene.AddGameObject("Platform", {Box(4, 1)}, Placed(30, 15));
        // Top at y 14.5 over x 38..42.
        scene.AddGameObject("Rail", {Box(4, 1), SceneDocument::Script("GrindPoint")}, Placed(40, 14));
        // Right faces at x 111: one upright, one turned so that its normal is about (0.999, 0.04).
        scene.AddGameObject("Wall", {Box(2, 10)}, Placed(110, 50));
        scene.AddGameObject("LeaningWall", {Box(2, 10)}, Placed(110, 80, 2.2924f));
        // Has no components of its own; it lends its transform to the along-up probes and later
        // carries the rail anchor.
        scene.AddGameObject("Probe", {}, Placed(30, 12));
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        ASSERT_TRUE(m_Game.Start());
        Named("Platform")->set_layer(kWalkableLayer);
        // The tag is what makes a platform hit count as ground. The rail stays untagged, so its
        // hits are non-ground, and the walls get no layer here, which is why their test queries
        // with every mask bit set.
        Named("Platform")->set_tag(orrery::String::New("Walkable"));
        Named("Rail")->set_layer(kRailLayer);
        Game::GameController::GetStatics().state = Game::GameController::kPlaying;
        m_Game.RunFrames(3);
    }

    // Callers use the result directly, so the name has to be one that SetUp adds.
    static GameObject* Named(const char* name) { return GameObject::Find(orrery::String::New(name)); }
    static Game::GrindPoint* RailSurface() { return Named("Rail")->GetComponent<Game::GrindPoint>(); }

    GameTestScene m_Game;
};

TEST_F(SurfaceQueryPlayerTest, TheMasksAreTheLayersOfTheirNames)
{
    // As numbers: 2048 + 4096 = 6144 for ground, and 8192 more, 14336, once the rail is included.
    EXPECT_EQ(SurfaceQuery::GetGroundMask(), (1 << kTerrainLayer) | (1 << kWalkableLayer));
    EXPECT_EQ(SurfaceQuery::GetGroundAndRailMask(), (1 << kTerrainLayer) | (1 << kWalkableLayer) | (1 << kRailLayer));
    EXPECT_EQ(SurfaceQuery::GetRailMask(), 1 << kRailLayer);
}

TEST_F(SurfaceQueryPlayerTest, AProbeAboveTheSlopeHitsItAtTheComputedPointAndNormal)
{
    // The rise runs from (60, 10) to (100, 30): at x 80 the ground is at 20, its normal (-1, 2) / sqrt 5.
    const float root5 = std::sqrt(5.0f);
    // The ray starts at 25 + 1 = 26 and meets the slope after 6, and taking off the back-off
    // leaves a height of 5. The direction has length 3, so the expected values also show that its
    // length does not scale the result.
    const SurfaceHit probe = SurfaceQuery::Probe(SurfaceQuery::GetGroundMask(), true, Vector2(80, 25), Vector2(0, -3), 1, 30);
    ASSERT_TRUE(probe.hit);
    EXPECT_NEAR(probe.pointX, 80.0f, 1e-3f);
    EXPECT_NEAR(probe.pointY, 20.0f, 1e-3f);
    EXPECT_NEAR(probe.normalX, -1.0f / root5, 1e-3f);
    EXPECT_NEAR(probe.normalY, 2.0f / root5, 1e-3f);
    EXPECT_NEAR(probe.tangentX, 2.0f / root5, 1e-3f) << "a quarter turn clockwise from the normal";
    EXPECT_NEAR(probe.tangentY, 1.0f / root5, 1e-3f);
    EXPECT_NEAR(probe.heightAbove, 5.0f, 1e-3f) << "measured from the point, not from the backed-off origin";
    EXPECT_TRUE(probe.above);
    EXPECT_TRUE(probe.ground);
    EXPECT_EQ(probe.grindPoint, nullptr);
    EXPECT_EQ(probe.segment.endX, 100.0f) << "the segment at the hit's x";
    // Compared through the same helper rather than with a fixed number, so the test does not tie
    // down the angle's convention.
    EXPECT_NEAR(probe.slopeAngle, Game::GameUtil::DirectionToAngle(probe.GetTangent()), 1e-4f);

    // The height is 30 - 20 = 10; the last argument, 2, does not enter it.
    const SurfaceHit down = TerrainManager::ProbeDown(false, Vector3(80, 30, 0), 2);
    ASSERT_TRUE(down.hit);
    EXPECT_NEAR(down.pointY, 20.0f, 1e-3f);
    EXPECT_NEAR(down.heightAbove, 10.0f, 1e-3f);
    EXPECT_NEAR(down.normalX, -1.0f / root5, 1e-3f);
    EXPECT_TRUE(down.ground);
    EXPECT_EQ(down.segment.sizeX, 0.0f) << "the downward probe leaves the segment empty";
}

TEST_F(SurfaceQueryPlayerTest, ADownwardScanMeasuresEachHitFromTheQueryPoint)
{
    // Flat ground at 10: from (20, 15) with back-off 1 the ray starts at 16 and hits after 6.
    SurfaceHitList* flat = SurfaceQuery::Scan(SurfaceQuery::GetGroundMask(), false, Vector2(20, 15), kDown, 1, 20);
    ASSERT_EQ(flat->count, 1);
    EXPECT_NEAR((*flat->items)[0].heightAbove, 5.0f, 1e-3f);
    EXPECT_TRUE((*flat->items)[0].above);
    EXPECT_TRUE((*flat->items)[0].ground);

    // Over the platform (top 15.5) from 15.2: the ray starts above it, the point is below it.
    SurfaceHitList* list = SurfaceQuery::Scan(SurfaceQuery::GetGroundMask(), false, Vector2(30, 15.2f), kDown, 1, 20);
    ASSERT_EQ(list->count, 2) << "nearest first";
    const SurfaceHit platform = (*list->items)[0];
    EXPECT_NEAR(platform.pointY, 15.5f, 1e-3f);
    // The ray starts at 16.2 and meets the platform after 0.7; minus the back-off of 1 that is
    // -0.3. The ground comes after 6.2, which leaves 5.2. A negative height is what turns the
    // above flag off.
    EXPECT_NEAR(platform.heightAbove, -0.3f, 1e-3f);
    EXPECT_FALSE(platform.above);
    EXPECT_TRUE(platform.ground) << "tagged walkable surface";
    EXPECT_EQ(platform.gameObject, Named("Platform"));
    EXPECT_NEAR((*list->items)[1].heightAbove, 5.2f, 1e-3f);
    EXPECT_EQ(SurfaceQuery::Scan(SurfaceQuery::GetGroundMask(), false, Vector2(30, 15.2f), kDown, 1, 20), list)
        << "one shared list";
}

TEST_F(SurfaceQueryPlayerTest, AListSmallerThanTheRayHitsKeepsOnlyTheEntriesItFilled)
{
    // A reference to the static slot, so assigning to it swaps the list that the next Scan fills.
    SurfaceHitList*& shared = SurfaceQuery::GetStatics().hitList;
    shared = SurfaceHitList::New(1);
    LogCapture log("surface hit list is smaller");
    // The ray from 20 crosses the platform at 15.5 and the ground at 10: two hits for one slot,
    // and the nearer one is kept. The log capture has to exist before this call to see the
    // message.
    SurfaceHitList* list = SurfaceQuery::Scan(SurfaceQuery::GetGroundMask(), false, Vector2(30, 20), kDown, 0, 20);
    EXPECT_TRUE(log.HasMessage("hits kept: 1"));
    ASSERT_EQ(list->count, 1) << "never more than the entries it holds";
    EXPECT_NEAR((*list->items)[0].pointY, 15.5f, 1e-3f);
    // The one kept entry is a ground hit, so the picker finds nothing and returns a record whose
    // hit flag is false.
    EXPECT_FALSE(SurfaceQuery::LastNonGroundHitBelow(list, 0).hit);

    shared = SurfaceHitList::New(0);
    EXPECT_EQ(SurfaceQuery::Scan(SurfaceQuery::GetGroundMask(), false, Vector2(30, 20), kDown, 0, 20)->capacity, 10)
        << "a list without room is made again";
}

TEST_F(SurfaceQueryPlayerTest, ExactlyVerticalWallsAreClearedAndLeaningOnesReported)
{
    // Minus one has every bit set, so the query takes in all layers.
    const int32_t all = -1;
    // The wall's face at x 111 is only 9 away on a ray of 20, so the miss comes from the clearing
    // of vertical surfaces and not from the range.
    const SurfaceHit wall = SurfaceQuery::Probe(all, false, Vector2(120, 50), Vector2(-1, 0), 0, 20);
    EXPECT_FALSE(wall.hit);
    EXPECT_EQ(wall.gameObject, nullptr);
    SurfaceHitList* list = SurfaceQuery::Scan(all, false, Vector2(120, 50), Vector2(-1, 0), 0, 20);
    ASSERT_EQ(list->count, 1);
    // A reader of the list therefore has to check each entry's hit flag; the count alone does not
    // promise a usable record.
    EXPECT_FALSE((*list->items)[0].hit) << "the entry is cleared, the count stays";
    EXPECT_EQ((*list->items)[0].pointX, 0.0f);

    const SurfaceHit leaning = SurfaceQuery::Probe(all, false, Vector2(120, 80), Vector2(-1, 0), 0, 20);
    ASSERT_TRUE(leaning.hit);
    EXPECT_NEAR(leaning.normalX, 0.999f, 1e-3f);
    // This small upward part of the normal, the sine of 2.2924 degrees, is all that separates this
    // wall from the cleared one.
    EXPECT_NEAR(leaning.normalY, 0.04f, 1e-3f);
    EXPECT_FALSE(leaning.ground) << "untagged";
}

TEST_F(SurfaceQueryPlayerTest, ThePickersChooseAmongTheCurrentHits)
{
    SurfaceHitList* rails = SurfaceQuery::Scan(SurfaceQuery::GetRailMask(), false, Vector2(40, 20), kDown, 0, 20);
    ASSERT_EQ(rails->count, 1);
    EXPECT_EQ((*rails->items)[0].grindPoint, RailSurface()) << "non-ground hits carry their grind surface";
    EXPECT_FALSE(SurfaceQuery::FirstGroundHit(rails).hit);
    EXPECT_TRUE(SurfaceQuery::AnyNonGroundHit(rails));

    // Over the rail (14.5) and the flat ground (10) from 14: the rail lies 0.5 above the point.
    SurfaceHitList* both = SurfaceQuery::Scan(SurfaceQuery::GetGroundAndRailMask(), false, Vector2(40, 14), kDown, 10, 30);
    ASSERT_EQ(both->count, 2);
    EXPECT_NEAR(SurfaceQuery::FirstGroundHit(both).pointY, 10.0f, 1e-3f);
    // The tolerance is how far the point may lie under a surface and still count as not below it.
    // At -0.5 the rail passes with 1.0 and fails with 0.25, and LastNonGroundHitBelow gives the
    // opposite answer for both values.
    EXPECT_TRUE(SurfaceQuery::FirstNonGroundHitNotBelow(both, 1.0f).hit);
    EXPECT_FALSE(SurfaceQuery::FirstNonGroundHitNotBelow(both, 0.25f).hit);
    EXPECT_TRUE(SurfaceQuery::LastNonGroundHitBelow(both, 0.25f).hit);
    EXPECT_FALSE(SurfaceQuery::LastNonGroundHitBelow(both, 1.0f).hit);
    EXPECT_NEAR(SurfaceQuery::FirstHitPast(both, 0.25f).pointY, 10.0f, 1e-3f) << "the ground, past the rail below";
    EXPECT_NEAR(SurfaceQuery::FirstHitPast(both, 1.0f).pointY, 14.5f, 1e-3f);
    SurfaceHit keyed = SurfaceHit::get_Empty();
    // The two keys disagree on purpose: the grind surface belongs to the rail and the object is
    // the platform. Finding the rail shows that the grind surface wins. Without it the platform is
    // looked up, which this scan did not hit.
    keyed.gameObject = Named("Platform");
    keyed.grindPoint = RailSurface();
    EXPECT_NEAR(SurfaceQuery::FindHitOnObject(both, keyed).pointY, 14.5f, 1e-3f) << "keyed by the grind surface's object";
    keyed.grindPoint = nullptr;
    EXPECT_FALSE(SurfaceQuery::FindHitOnObject(both, keyed).hit);

    // The same shared list held two hits a moment ago, so a count of 0 also shows that a scan
    // without hits resets it.
    SurfaceHitList* none = SurfaceQuery::Scan(SurfaceQuery::GetGroundMask(), false, Vector2(200, 200), kDown, 0, 5);
    EXPECT_EQ(none->count, 0);
    EXPECT_FALSE(SurfaceQuery::LastNonGroundHitBelow(none, 0).hit);
}

TEST_F(SurfaceQueryPlayerTest, AGrindSurfaceCrossedFromAboveToBelowIsReportedOnce)
{
    const int32_t rail = SurfaceQuery::GetRailMask();
    SurfaceHitList* above = SurfaceQuery::Scan(rail, false, Vector2(40, 16), kDown, 0, 10);
    // The point is 1.5 above the rail. The first sighting only stores the side in wasAbove on the
    // grind surface itself, so the memory outlasts the shared list.
    EXPECT_FALSE(SurfaceQuery::UpdateGrindPointSides(above).hit);
    EXPECT_TRUE(RailSurface()->wasAbove);

    SurfaceHitList* below = SurfaceQuery::Scan(rail, false, Vector2(40, 14), kDown, 5, 10);
    // The height is now -0.5 while wasAbove is still true, and that change is the crossing. The
    // call updates the stored side, so the same list reports nothing the second time.
    const SurfaceHit crossed = SurfaceQuery::UpdateGrindPointSides(below);
    ASSERT_TRUE(crossed.hit);
    EXPECT_NEAR(crossed.heightAbove, -0.5f, 1e-3f);
    EXPECT_FALSE(SurfaceQuery::UpdateGrindPointSides(below).hit) << "no new crossing";
}

TEST_F(SurfaceQueryPlayerTest, TheNearestAndAlongUpProbesKeepTheHitNearestToThePosition)
{
    // Over the platform (15.5) and the flat ground (10) from y 12.
    const SurfaceHit nearest = TerrainManager::ProbeDownNearest(false, Vector3(30, 12, 0), 10);
    ASSERT_TRUE(nearest.hit);
    EXPECT_NEAR(nearest.pointY, 10.0f, 1e-3f);
    EXPECT_NEAR(nearest.heightAbove, 2.0f, 1e-3f);
    EXPECT_FALSE(nearest.ground) << "left clear";
    EXPECT_EQ(nearest.gameObject->get_tag()->ToUtf8(), "Terrain");

    FenraEngine::Transform* probe = Named("Probe")->get_transform();
    struct Case
    {
        int mode;
        float pointY;
        float heightAbove;
    };
    // The ray starts 50 above the transform: at 62.
    for (const Case& c : {Case{1, 10.0f, 52.0f}, Case{0, 15.5f, 46.5f}, Case{2, 10.0f, 52.0f}})
    {
        // Heights are measured from the ray's start and not from the transform: 62 - 10 = 52 for
        // the ground and 62 - 15.5 = 46.5 for the platform.
        const SurfaceHit hit = TerrainManager::ProbeAlongUp(c.mode, false, probe, Vector3(0, 0, 0));
        ASSERT_TRUE(hit.hit) << c.mode;
        EXPECT_NEAR(hit.pointY, c.pointY, 1e-3f) << c.mode;
        EXPECT_NEAR(hit.heightAbove, c.heightAbove, 1e-3f) << c.mode;
    }
    // The offset moves the probe from x 30 to 55, where there is no strip to hit.
    EXPECT_FALSE(TerrainManager::ProbeAlongUp(1, false, probe, Vector3(25, 0, 0)).hit) << "over the gap";
}

TEST_F(SurfaceQueryPlayerTest, OnlyARailSurfaceSnapsThePointOntoItsCurve)
{
    // Not const, because GetSnappedPoint may write the snapped position back into the record.
    SurfaceHit hit = SurfaceQuery::Probe(SurfaceQuery::GetRailMask(), false, Vector2(40, 20), kDown, 0, 20);
    ASSERT_TRUE(hit.hit);
    EXPECT_FALSE(hit.IsOnRail());
    EXPECT_EQ(hit.GetSnappedPoint(), Vector3(40, 14.5f, 0)) << "a surface without a rail keeps its point";
    // The normal points straight up, so an offset of 2 raises the point by 1, from 14.5 to 15.5.
    EXPECT_EQ(hit.GetOffsetPoint(2), Vector2(40, 15.5f)) << "half the distance along the normal";

    // A straight rail from (38, 14) to (42, 16) over an anchor span of 4.
    auto* anchor = Named("Probe")->AddComponent<Game::GrindRailAnchor>();
    anchor->railLength = 4;
    auto* rail = orrery::New<Game::GrindRail>();
    rail->anchor = anchor;
    rail->cachedStart = Vector3(38, 14, 0);
    rail->cachedEnd = Vector3(42, 16, 0);
    // The control point is the midpoint of the ends, which makes the curve a straight line. At x
    // 40, halfway along the span of 4, the curve is at y 15.
    rail->cachedControl = Vector3(40, 15, 0);
    // The hit refers to this same component, so linking the rail changes its answers without a new
    // probe.
    RailSurface()->rail = rail;
    EXPECT_TRUE(hit.IsOnRail());
    EXPECT_NEAR(hit.GetSnappedPoint().y, 15.0f, 1e-4f);
    EXPECT_NEAR(hit.pointY, 15.0f, 1e-4f) << "the record itself changes";
}
}
}
