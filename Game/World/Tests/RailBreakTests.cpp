// Breaking grind rails and the items that ride them, in a played scene: the
// split of the line at the break point, the pieces' swing around their
// anchors, breaking every rail of an anchor, items handed over to the pieces
// or let go, the item groups' slots along a rail, and the repair when the
// rail switches off.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Game/Flow/GameController.h"
#include "Game/Presentation/Tests/CameraRig.h"
#include "Game/Util/Live.h"
#include "Game/World/GrindRailAnchor.h"
#include "Game/World/RailItem.h"
#include "Game/World/RailPiece.h"
#include "Game/World/RandomTrigger.h"
#include "Runtime/Export/Graphics/Mesh.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Transform.h"
#include "Game/World/Tests/WorldScenes.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/LogCapture.h"

namespace rail_break_test
{
namespace
{
using Game::Live;
using world_test::ExpectVectorNear;
using world_test::FindSceneObject;
using world_test::PlacedAt;
using FenraEngine::GameObject;
using FenraEngine::Vector3;
using Game::GrindRail;
using Game::GrindRailAnchor;
using Game::RailItem;
using Game::RailPiece;

// A still, straight rail at y 10: 17 points, 2.5 apart over a span of 40; no wait before the swing.
std::string StraightRail(const std::string& more = "")
{
    // The extra fields are pasted in after the last fixed one, so a non-empty argument has to
    // begin with a comma.
    return R"({"affectedByWind": 0, "sag": 0, "breakDelay": {"min": 0, "max": 0})" + more + "}";
}

// Plays a scene with two anchors and a rail between them. The scene is held by pointer because
// some tests play several scenes in a row.
class RailBreakPlayerTest : public testing::Test
{
protected:
    void TearDown() override
    {
        // Null when a test has not played a scene.
        if (m_Game)
            m_Game->Stop();
    }

    // Anchors A at (0, 10) and B at (endX, endY), both with the rails given.
    void Play(const std::string& rails, float endX = 40.0f)
    {
        // Plain rails need no other objects, so the text is wrapped in a function that ignores the
        // scene. The end stays at the default height, which gives a level rail.
        Play([&](SceneDocument&) { return rails; }, endX);
    }
    // railsOf adds the objects the rails refer to and gives the rails.
    void Play(const std::function<std::string(SceneDocument&)>& railsOf, float endX = 40.0f, float endY = 10.0f)
    {
        // The old scene is destroyed before the new one is constructed; the assignment alone would
        // build the new one while the old was still alive.
        m_Game.reset();
        m_Game = std::make_unique<GameTestScene>();
        SceneDocument scene;
        camera_test::RigOptions camera;
        camera.x = -100.0f;
        camera_test::AddCameraRig(scene, camera);
        // Has to run before the anchors are added: the text it gives contains the ids of objects
        // it has just put into the scene.
        const std::string rails = railsOf(scene);
        // Both anchors get the same railId and the same rails, and both start inactive, so that
        // they come on only once the game state is set to playing.
        scene.AddGameObject("A", {SceneDocument::Script("GrindRailAnchor", R"("railId": 3, "rails": )" + rails)}, PlacedAt(0, 10), false);
        scene.AddGameObject("B", {SceneDocument::Script("GrindRailAnchor", R"("railId": 3, "rails": )" + rails)}, PlacedAt(endX, endY), false);
        ASSERT_TRUE(m_Game->Build(scene.Text()));
        ASSERT_TRUE(m_Game->Start());
        Game::GameController::GetStatics().state = Game::GameController::kPlaying;
        FindSceneObject("A")->SetActive(true);
        FindSceneObject("B")->SetActive(true);
        m_Game->RunFrames(1);
        ASSERT_TRUE(Rail()->active);
    }
    // Looked up on each call, because a pointer from one scene would dangle after the next Play.
    static GrindRailAnchor* AnchorB() { return FindSceneObject("B")->GetComponent<GrindRailAnchor>(); }
    // The rails are read from B, the anchor switched on last.
    static GrindRail* Rail(int32_t i = 0) { return AnchorB()->GetRail(i); }
    // An item placed on rail 0 at x on the line.
    static RailItem* PutOnRail(const std::string& name, float x)
    {
        // The item's position is set before it is handed over, as its segment follows from its x
        // on the line.
        RailItem* item = FindSceneObject(name)->GetComponent<RailItem>();
        item->get_transform()->set_position(Vector3(x, 10, 0));
        AnchorB()->AddItem(item, false);
        return item;
    }

    std::unique_ptr<GameTestScene> m_Game;
};

TEST_F(RailBreakPlayerTest, TheLineSplitsAtTheBreakPointAndTheMarkerShowsThere)
{
    struct Case
    {
        float x;
        int32_t startCount;
        int32_t endCount;
        // The marker stands on the point before the split one, or on the first point if there is
        // none before it: for x 20, point 7 at 17.5.
        float markerX;
    };
    // 17 points: the split point m = floor(t * 17), at most 16, belongs to both halves.
    const Case cases[] = {{20, 9, 9, 17.5f}, {100, 17, 1, 37.5f}, {-10, 1, 17, 0.0f}};
    // At x 20, t is 0.5 and m is floor(8.5) = 8, so the halves hold points 0 to 8 and 8 to 16,
    // nine each. At x 100, m is 16 and the end half is a single point; at -10, m is 0 and the
    // start half is one.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.x);
        Play([](SceneDocument& scene) {
            const auto marker = scene.AddGameObject("Marker", {}, "{}", false);
            return "[" + StraightRail(R"(, "breakMarker": )" + SceneDocument::Reference(marker.transform)) + "]";
        });
        GrindRail* rail = Rail();
        EXPECT_FALSE(FindSceneObject("Marker")->get_activeSelf()) << "hidden while the rail is whole";
        rail->Break(c.x);
        EXPECT_TRUE(rail->broken);
        ASSERT_EQ(rail->startPiece->currentPoints->GetLength(), c.startCount);
        ASSERT_EQ(rail->endPiece->currentPoints->GetLength(), c.endCount);
        // Each half turns about the end that is still fastened to its anchor, not about the break.
        ExpectVectorNear(rail->startPiece->pivot, Vector3(0, 10, 0));
        ExpectVectorNear(rail->endPiece->pivot, Vector3(40, 10, 0));
        EXPECT_EQ(rail->startPiece->endSide, 0);
        EXPECT_EQ(rail->endPiece->endSide, 1);
        EXPECT_EQ(rail->endPiece->lineRenderer->get_positionCount(), c.endCount);
        EXPECT_TRUE(FindSceneObject("Marker")->get_activeSelf());
        ExpectVectorNear(FindSceneObject("Marker")->get_transform()->get_position(), Vector3(c.markerX, 10, 0));
    }
}
TEST_F(RailBreakPlayerTest, BreakingOneRailBreaksEveryRailOfItsAnchorOnceWhenItSaysSo)
{
    Play("[" + StraightRail(R"(, "breakAllRails": 1)") + ", " + StraightRail() + ", " + StraightRail() + "]");
    // Rail 1 does not carry breakAllRails, so its break must stay its own. Had it spread, rail 2
    // would later show 13 points instead of 9.
    Rail(1)->Break(30);
    ASSERT_EQ(Rail(1)->startPiece->currentPoints->GetLength(), 13) << "m = floor(0.75 * 17)";
    // Rail 0 does carry the switch and takes rail 2 along at x 20, while rail 1 keeps its earlier
    // split.
    Rail(0)->Break(20);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_TRUE(Rail(i)->broken) << "rail " << i;
    EXPECT_EQ(Rail(2)->startPiece->currentPoints->GetLength(), 9) << "broken at the same x";
    EXPECT_EQ(Rail(1)->startPiece->currentPoints->GetLength(), 13) << "a broken rail is not broken again";
}

TEST_F(RailBreakPlayerTest, TheContextCommandBreaksTheBreakableRailsHalfway)
{
    // The breakable flag matters to this command; a direct Break in the other tests works on rails
    // that do not set it.
    Play("[" + StraightRail(R"(, "breakable": 1)") + ", " + StraightRail() + "]");
    AnchorB()->BreakAllRails();
    EXPECT_TRUE(Rail(0)->broken);
    // Half of the 40 long span is x 20, so m is 8 and the start half has points 0 to 8.
    EXPECT_EQ(Rail(0)->startPiece->currentPoints->GetLength(), 9) << "at x 20";
    EXPECT_FALSE(Rail(1)->broken) << "not breakable";
}

TEST_F(RailBreakPlayerTest, ThePiecesSwingDownAroundTheirAnchorsWhileTheRailsLineGoesOut)
{
    Play([](SceneDocument& scene) {
        const auto effect = scene.AddGameObject("Dust", {SceneDocument::Script("EffectPlayer")}, "{}", false);
        return "[" + StraightRail(R"(, "breakDuration": 0.5, "breakEffect": )" + SceneDocument::Reference(effect.components[0])) + "]";
    });
    GrindRail* rail = Rail();
    rail->Break(20);
    RailPiece* start = rail->startPiece;
    RailPiece* end = rail->endPiece;
    // Turned a quarter about the fixed ends: the start half clockwise, the end half counter-clockwise.
    ExpectVectorNear((*start->targetPoints)[8], Vector3(0, -10, 0));
    // The end half starts with the split point, 20 to the left of B; a quarter turn puts it 20
    // below B, at y -10.
    ExpectVectorNear((*end->targetPoints)[0], Vector3(40, -10, 0));
    // The point on the pivot does not move.
    ExpectVectorNear((*start->targetPoints)[0], Vector3(0, 10, 0));
    // The break delay is 0, so after two frames the swing has begun: the rail's line and collider
    // are off and the two pieces draw instead.
    m_Game->RunFrames(2);
    EXPECT_TRUE(FindSceneObject("Dust")->get_activeSelf()) << "the break effect plays as the swing starts";
    EXPECT_FALSE(rail->lineRenderer->get_enabled());
    EXPECT_FALSE(rail->edgeCollider->get_enabled());
    EXPECT_TRUE(start->lineRenderer->get_enabled());
    EXPECT_TRUE(end->lineRenderer->get_enabled());
    // Long enough for the swing of half a second to finish, after which the points must match
    // their targets.
    m_Game->RunFrames(60);
    for (RailPiece* piece : {start, end})
        for (int32_t i = 0; i < 9; ++i)
        {
            ExpectVectorNear((*piece->currentPoints)[i], (*piece->targetPoints)[i]);
            ExpectVectorNear(piece->lineRenderer->GetPosition(i), (*piece->targetPoints)[i]);
        }
    // The cache must follow the swing as well, since it is what an item handed to the piece gets
    // as its line.
    ExpectVectorNear((*rail->startPiece->lineCache->positions)[8], Vector3(0, -10, 0));
    // The rail's own line still holds the unbroken shape, with point 8 at x 20, although it is not
    // drawn.
    rail->UpdatePoints();
    // A broken rail keeps its sampled points.
    ExpectVectorNear(rail->lineRenderer->GetPosition(8), Vector3(20, 10, 0));
}

TEST_F(RailBreakPlayerTest, AFasterBreakHoldsItsFinalPoseForTheRestOfTheSwing)
{
    struct Case
    {
        float breakSpeed;
        bool poseHeld;
    };
    for (const Case& c : {Case{2.0f, true}, Case{1.0f, false}})
    {
        SCOPED_TRACE(c.breakSpeed);
        Play("[" + StraightRail(R"(, "breakSpeed": )" + std::to_string(c.breakSpeed)) + "]");
        Rail()->Break(20);
        RailPiece* piece = Rail()->startPiece;
        // At twice the speed, progress 0.5 ends the motion: the point is at its target and stays.
        piece->Animate(0.5f);
        // Point 1 is the nearest one that moves at all; point 0 is the pivot and would look held
        // at any speed.
        const Vector3 early = (*piece->currentPoints)[1];
        piece->Animate(0.75f);
        const Vector3 late = (*piece->currentPoints)[1];
        // Compared exactly, not within a tolerance: a held pose gives identical numbers, while at
        // normal speed the point still moves between progress 0.5 and 0.75.
        EXPECT_EQ(early.x == late.x && early.y == late.y, c.poseHeld);
        if (c.poseHeld)
            ExpectVectorNear(early, (*piece->targetPoints)[1]);
    }
}

TEST_F(RailBreakPlayerTest, AttachedItemsMoveToThePieceOnTheirSideOrLetGo)
{
    // One item for each side of the break, one that lets go when the rail breaks, and one that
    // lies on the rail without being attached.
    Play([](SceneDocument& scene) {
        scene.AddGameObject("Left", {SceneDocument::Script("RailItem")});
        scene.AddGameObject("Right", {SceneDocument::Script("RailItem")});
        scene.AddGameObject("Loose", {SceneDocument::Script("RailItem", R"("detachOnBreak": 1)")});
        scene.AddGameObject("Resting", {SceneDocument::Script("RailItem", R"("attached": 0)")});
        return "[" + StraightRail(R"(, "breakDuration": 0.5)") + "]";
    });
    GrindRail* rail = Rail();
    RailItem* left = PutOnRail("Left", 10);
    RailItem* right = PutOnRail("Right", 30);
    RailItem* loose = PutOnRail("Loose", 25);
    RailItem* resting = PutOnRail("Resting", 35);
    // Points are 2.5 apart, so x 10 is point 4.
    EXPECT_EQ(left->segment, 4);
    EXPECT_EQ(right->lineRenderer, rail->lineRenderer);
    rail->Break(20);
    EXPECT_EQ(left->lineRenderer, rail->startPiece->lineRenderer);
    EXPECT_EQ(left->lineCache, rail->startPiece->lineCache);
    EXPECT_EQ(right->lineRenderer, rail->endPiece->lineRenderer);
    // The index is counted anew in the piece's own line: x 30 was point 12 of the rail, and the
    // end half begins with point 8.
    EXPECT_EQ(right->segment, 4) << "point 4 of the end half lies at x 30";
    EXPECT_FALSE(loose->attached);
    EXPECT_EQ(loose->lineRenderer, nullptr);
    EXPECT_EQ(loose->lineCache, nullptr);
    EXPECT_EQ(resting->lineRenderer, rail->lineRenderer) << "an unattached item is not handed over";

    // Lets the swing of half a second run out, so the riders are at rest.
    m_Game->RunFrames(40);
    // The riders hang on with their pieces: the item at x 10 sits on point 4 of the start half.
    ExpectVectorNear(left->GetPosition(), (*rail->startPiece->currentPoints)[4]);
    // Point 4 lay 10 to the right of the pivot at (0, 10); after the quarter turn it hangs 10
    // below it.
    ExpectVectorNear(left->GetPosition(), Vector3(0, 0, 0));
    // An item that let go stays where it was at the break.
    ExpectVectorNear(loose->GetPosition(), Vector3(25, 10, 0));
    EXPECT_FALSE(rail->items->Contains(loose)) << "let go: dropped from the rail's riders";
    EXPECT_TRUE(rail->items->Contains(left));

    // Switching the anchor off mends the rail and sheds its riders; the broken state does not
    // survive until the next time it is switched on.
    FindSceneObject("B")->SetActive(false);
    EXPECT_FALSE(rail->broken) << "repaired by switching off";
    EXPECT_FALSE(rail->startPiece->lineRenderer->get_enabled());
    EXPECT_FALSE(FindSceneObject("Left")->get_activeSelf()) << "riders drop off";
    FindSceneObject("B")->SetActive(true);
    m_Game->RunFrames(1);
    EXPECT_TRUE(rail->lineRenderer->get_enabled());
    EXPECT_TRUE(rail->edgeCollider->get_enabled());
}

TEST_F(RailBreakPlayerTest, AnAlignedItemFollowsTheSlopeAndItsRoll)
{
    Play([](SceneDocument& scene) {
        scene.AddGameObject("Bead", {SceneDocument::Script("RailItem", R"("roll": 5, "offset": {"x": 0, "y": 1, "z": 0})")});
        return "[" + StraightRail() + "]";
    }, 40.0f, 20.0f);
    // The rail rises by 10 over 40: a slope of atan(1/4).
    RailItem* bead = FindSceneObject("Bead")->GetComponent<RailItem>();
    // Placed well below the line on purpose: following the rail has to find the height from x
    // alone.
    bead->get_transform()->set_position(Vector3(20, 0, 0));
    AnchorB()->AddItem(bead, true);
    bead->FollowRail();
    // On the line, one above it.
    ExpectVectorNear(bead->GetPosition(), Vector3(20, 16, 0));
    // The slope is about 14.04 degrees and the item's own roll adds 5, so about 19.04. The offset
    // of one is straight up and not square to the slope, otherwise x above would have shifted from
    // 20.
    EXPECT_NEAR(bead->get_transform()->get_eulerAngles().z, std::atan(0.25f) * 57.29578f + 5.0f, 1e-2f);
}

TEST_F(RailBreakPlayerTest, AnItemBeyondTheLinesPointsIsSwitchedOffWithAWarning)
{
    Play([](SceneDocument& scene) {
        scene.AddGameObject("Stray", {SceneDocument::Script("RailItem")});
        return "[" + StraightRail() + "]";
    });
    LogCapture log("beyond its line");
    // A position is read between a point and the next one, so the last point at x 40 already
    // counts as beyond the line.
    for (const float x : {-5.0f, 40.0f})
    {
        SCOPED_TRACE(x);
        // The pass before has switched the item off.
        FindSceneObject("Stray")->SetActive(true);
        PutOnRail("Stray", x);
        EXPECT_FALSE(FindSceneObject("Stray")->get_activeSelf());
    }
    ASSERT_EQ(log.GetEntries().size(), 2u) << "left of the first point, and at the last point with none after it";
    EXPECT_EQ(log.GetEntries()[0].logType, kLogTypeWarning);
}
// Two item prefabs told apart by their break rule, the pool, the game controller, and a rail of span 20 with one item group.
class RailItemGroupPlayerTest : public RailBreakPlayerTest
{
protected:
    // Takes bare JSON fields without braces, as they are added behind the prefab list of the
    // single group. The order of the prefabs matters: the one that lets go on a break is second.
    void PlayGroup(const std::string& groupFields)
    {
        Play([&](SceneDocument& scene) {
            scene.AddGameObject("Pool", {SceneDocument::Script("ObjectPool")});
            scene.AddGameObject("Controller", {SceneDocument::Script("GameController")});
            const auto first = scene.AddGameObject("Held", {SceneDocument::Script("RailItem")}, "{}", false);
            const auto second = scene.AddGameObject("Loose", {SceneDocument::Script("RailItem", R"("detachOnBreak": 1)")}, "{}", false);
            return "[" + StraightRail(R"(, "itemGroups": [{"prefabs": [)" + SceneDocument::Reference(first.gameObject) + ", " +
                                      SceneDocument::Reference(second.gameObject) + "], " + groupFields + "}]") + "]";
        }, 20.0f);
    }
    // The rail's items spawned again: B switched off and on.
    void Respawn()
    {
        // Switching the anchor off drops the current items, and switching it on fills the group's
        // slots again with the settings of that moment.
        FindSceneObject("B")->SetActive(false);
        FindSceneObject("B")->SetActive(true);
    }
};

TEST_F(RailItemGroupPlayerTest, TheSlotsAreCentredOnTheRailAndThePrefabsCycleFromTheSecond)
{
    PlayGroup(R"("spacing": 4, "margin": 1, "itemOffset": {"x": 0, "y": 1, "z": 0}, "alignItems": 1, "rollRange": {"min": 3, "max": 3})");
    GrindRail* rail = Rail();
    // ceil((20 - 2) / 4) = 5 slots from x 0 + (20 - 5 * 4) / 2, 4 apart.
    ASSERT_EQ(rail->items->get_Count(), 5);
    for (int32_t j = 0; j < 5; ++j)
    {
        SCOPED_TRACE(j);
        RailItem* item = rail->items->get_Item(j);
        // The second prefab is the one with detachOnBreak, so slots 0, 2 and 4 have it set.
        EXPECT_EQ(item->detachOnBreak, j % 2 == 0) << "the second prefab first, then by turns";
        EXPECT_TRUE(item->attached);
        EXPECT_TRUE(item->align);
        EXPECT_FLOAT_EQ(item->roll, 3.0f);
        EXPECT_EQ(item->itemTransform, item->get_transform());
        EXPECT_EQ(item->lineRenderer, rail->lineRenderer);
        // The slots lie at x 0, 4, 8, 12 and 16. Each counts as a full spacing wide when the row
        // is centred, so the last one ends 4 short of B. The height is the rail's 10 plus the
        // offset of 1.
        ExpectVectorNear(item->GetPosition(), Vector3(4.0f * j, 11, 0));
    }
}

TEST_F(RailItemGroupPlayerTest, ChanceCapAndTheStatsSwitchDecideHowManySlotsGetAnItem)
{
    struct Case
    {
        const char* fields;
        bool zenMode;
        int32_t count;
    };
    // With spacing 4 and no margin there are 5 slots on the span of 20. The cap's range leaves out
    // its maximum, so 2 to 3 gives 2. A margin of 11 on both sides leaves 20 - 22 = -2, and thus
    // no slot.
    const Case cases[] = {
        {R"("spacing": 4, "chance": 0)", false, 0},
        {R"("spacing": 4, "limitCount": 1, "maxCount": {"min": 2, "max": 3})", false, 2},
        {R"("spacing": 4, "skipWhenStatsOff": 1)", true, 0},
        {R"("spacing": 4)", true, 5},
        {R"("spacing": 4, "margin": 11)", false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fields);
        PlayGroup(c.fields);
        // The items of the first start were spawned before this could be set, so the group has to
        // be filled again under the new mode.
        Game::GameController::get_Instance()->zenMode = c.zenMode;
        Respawn();
        // The count covers the second filling alone; items left from the first would show up here
        // as extra ones.
        EXPECT_EQ(Rail()->items->get_Count(), c.count);
    }
}

TEST_F(RailItemGroupPlayerTest, AGroupWithoutSpacingSpawnsNothingWithAWarning)
{
    PlayGroup(R"("spacing": 0)");
    // Opened after the scene has started, so the warning of the first filling is not caught and
    // exactly one, from the respawn, is expected.
    LogCapture log("spawns nothing on rail");
    Respawn();
    EXPECT_EQ(Rail()->items->get_Count(), 0);
    ASSERT_EQ(log.GetEntries().size(), 1u);
    EXPECT_EQ(log.GetEntries()[0].logType, kLogTypeWarning);
}

TEST_F(RailBreakPlayerTest, ARousedPickupLeavesTheRail)
{
    Play([](SceneDocument& scene) {
        const auto coin = scene.AddGameObject("Coin", {SceneDocument::Script("RandomTrigger")});
        scene.AddGameObject("Bead", {SceneDocument::Script("RailItem", R"("prop": )" + SceneDocument::Reference(coin.components[0]))});
        return "[" + StraightRail() + "]";
    });
    RailItem* bead = PutOnRail("Bead", 10);
    // Attaching the item also sets how its pickup is collected, which the next line checks.
    bead->SetAttached(true);
    EXPECT_EQ(bead->prop->collectMode, Game::RandomTrigger::kRadiusMode) << "collected within its radius from now on";
    m_Game->RunFrames(1);
    // Serves as the control: an update by itself leaves the item on the rail, so its removal
    // further down is due to the restarted timer.
    Rail()->UpdateRiders();
    EXPECT_TRUE(Rail()->items->Contains(bead));
    bead->prop->RestartTimer();
    Rail()->UpdateRiders();
    EXPECT_FALSE(Rail()->items->Contains(bead)) << "pulled towards the player";
}
TEST_F(RailBreakPlayerTest, PuttingAnItemOnARailShowsItsDefaultMeshAgain)
{
    Play([](SceneDocument& scene) {
        const int64_t quad = scene.AddObject(R"({"class": "Mesh", "generate": "Quad.fbx", "fields": {"m_Name": "Quad"}})");
        // Read after the mesh is added, since that takes an id too. The bead's ids then run
        // object, transform, MeshFilter at + 2 and ItemMeshSwitcher at + 3, which ties the
        // references to the order of the components.
        const int64_t next = scene.NextID();
        scene.AddGameObject("Bead", {R"({"class": "MeshFilter", "fields": {}})",
                                     SceneDocument::Script("ItemMeshSwitcher", R"("meshFilter": )" + SceneDocument::Reference(next + 2) +
                                                                                   R"(, "defaultMesh": )" + SceneDocument::Reference(quad)),
                                     SceneDocument::Script("RailItem", R"("meshSwitcher": )" + SceneDocument::Reference(next + 3))});
        return "[" + StraightRail() + "]";
    });
    auto* filter = FindSceneObject("Bead")->GetComponent<FenraEngine::MeshFilter>();
    // The filter starts without a mesh, so the one found after the item is put on the rail must
    // have come from that step.
    EXPECT_FALSE(Live(filter->get_sharedMesh()));
    PutOnRail("Bead", 10);
    ASSERT_TRUE(Live(filter->get_sharedMesh()));
    EXPECT_EQ(filter->get_sharedMesh()->get_name()->ToUtf8(), "Quad");
}
}
}
