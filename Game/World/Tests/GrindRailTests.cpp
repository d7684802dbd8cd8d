// Grind rails and grind surfaces in a played scene: anchors switched on in a
// chosen order join (or not) by id, distance and side; the rail's curve, its
// points, height queries and lazily rebuilt collider; origin and hanging
// items; the view test of an anchor without rails; standalone surfaces that
// merge, deactivate behind the view and score their trick points.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Game/Flow/GameController.h"
#include "Game/Flow/ScoreManager.h"
#include "Game/Presentation/CameraController.h"
#include "Game/Services/AnalyticsEvents.h"
#include "Game/World/GrindPoint.h"
#include "Game/World/GrindRailAnchor.h"
#include "Game/World/RailItem.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Transform.h"
#include "Game/Presentation/Tests/CameraRig.h"
#include "Game/World/Tests/WorldScenes.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/LogCapture.h"

namespace grind_test
{
namespace
{
using world_test::ExpectVectorNear;
using world_test::FindSceneObject;
using world_test::PlacedAt;
using FenraEngine::GameObject;
using FenraEngine::Vector2;
using FenraEngine::Vector3;
using Game::GrindPoint;
using Game::GrindRail;
using Game::GrindRailAnchor;

// Finds a scene object by name and gives its component of type T, or null when no object has that
// name. Most callers below use the result without a check, so a name passed here must be one that
// the played scene contains.
template<class T>
T* Component(const std::string& name)
{
    GameObject* object = FindSceneObject(name);
    return object == nullptr ? nullptr : object->GetComponent<T>();
}

// A reference to the object added by a test's scene right after the camera rig,
// or `offset` ids past it (each object without components takes two ids).
std::string AfterRig(int64_t offset = 0)
{
    // The id is found by building the rig again in a scratch document and asking for its next free
    // one. It matches the played scene only while Play adds the rig first and the test's own
    // objects directly after it. With two ids for each plain object, offset 0 names the first
    // object added and offset 2 the second.
    SceneDocument scene;
    camera_test::AddCameraRig(scene);
    return R"({"fileID": 0, "pathID": )" + std::to_string(scene.NextID() + offset) + "}";
}

// A rail that does not sway: the only rail of each anchor unless said otherwise.
constexpr const char* kStillRail = R"({"affectedByWind": 0})";

// One anchor of a test's scene. The defaults make {"A", 0, 10} an anchor of id 3 with a single
// still rail, so a test spells out only what differs.
struct AnchorSpec
{
    std::string name;
    float x;
    float y;
    int railId = 3;
    std::string rails = std::string("[") + kStillRail + "]";
    // Pasted directly behind the value of "rails", so text given here has to begin with a comma.
    std::string extraFields = "";
};

// Builds and plays a scene of anchors. A test calls Play, then Enable for one anchor after
// another; the order of those calls is the order in which the anchors register and look for an
// earlier one to join.
class GrindRailPlayerTest : public testing::Test
{
protected:
    void TearDown() override
    {
        // A test that never got as far as creating its player has nothing to stop.
        if (m_Game)
            m_Game->Stop();
    }

    // Every anchor starts switched off, so that the test decides the registration order.
    void Play(const std::vector<AnchorSpec>& anchors, const std::function<void(SceneDocument&)>& more = {})
    {
        // One player at a time: the last one's data folder goes first.
        m_Game.reset();
        // The separate reset matters because an assignment alone would construct the new player
        // first and destroy the old one afterwards, leaving two alive for a moment.
        m_Game = std::make_unique<GameTestScene>();
        SceneDocument scene;
        // The view reaches x -80 at most: no anchor of the tests is in it until a test moves the camera.
        camera_test::RigOptions camera;
        camera.x = -100.0f;
        camera_test::AddCameraRig(scene, camera);
        // The test's objects go in between the rig and the anchors. Moving this call would shift
        // their ids away from those that AfterRig hands out.
        if (more)
            more(scene);
        for (const AnchorSpec& anchor : anchors)
        {
            const std::string fields =
                R"("railId": )" + std::to_string(anchor.railId) + R"(, "rails": )" + anchor.rails + anchor.extraFields;
            scene.AddGameObject(anchor.name, {SceneDocument::Script("GrindRailAnchor", fields)}, PlacedAt(anchor.x, anchor.y),
                                false);
        }
        scene.AddGameObject("Analytics", {SceneDocument::Script("AnalyticsEvents")});
        // A fatal assertion in this helper leaves Play only; the body of the calling test still
        // goes on.
        ASSERT_TRUE(m_Game->Build(scene.Text()));
        ASSERT_TRUE(m_Game->Start());
        // The state is written straight into the controller's statics once the scene runs, instead
        // of being reached through the game's own flow.
        Game::GameController::GetStatics().state = Game::GameController::kPlaying;
    }
    void Enable(const std::string& name)
    {
        // The frame after the activation gives the anchor and its rail an update before the test
        // looks at them.
        FindSceneObject(name)->SetActive(true);
        m_Game->RunFrames(1);
    }
    static GrindRailAnchor* Anchor(const std::string& name) { return Component<GrindRailAnchor>(name); }
    // Gives the anchor's first rail. A rail belongs to the later of the two anchors it joins, so
    // the rail from A to B is RailOf("B").
    static GrindRail* RailOf(const std::string& name) { return Anchor(name)->GetRail(0); }

    std::unique_ptr<GameTestScene> m_Game;
};

// Follows one join from end to end: flags on both anchors, origin items, the curve, the sampled
// line, height queries and the grind surface all have to agree on the same two end points.
TEST_F(GrindRailPlayerTest, TwoAnchorsOfOneIdJoinAndTheRailHangsBetweenThem)
{
    // AfterRig() is ItemA and AfterRig(2) is ItemB, in the order in which the lambda adds them.
    // Both start switched off, so finding them active later proves that the anchors showed them.
    Play({{"A", 0, 10, 3, "[{\"affectedByWind\": 0}]", ", \"originItems\": [" + AfterRig() + "]"},
          {"B", 40, 20, 3, "[{\"affectedByWind\": 0}]", ", \"originItems\": [" + AfterRig(2) + "]"}},
         [](SceneDocument& scene) {
             scene.AddGameObject("ItemA", {}, "{}", false);
             scene.AddGameObject("ItemB", {}, "{}", false);
         });
    Enable("A");
    EXPECT_FALSE(RailOf("A")->active) << "no earlier anchor";
    EXPECT_FALSE(FindSceneObject("ItemA")->get_activeSelf());
    Enable("B");
    GrindRailAnchor* a = Anchor("A");
    GrindRailAnchor* b = Anchor("B");
    EXPECT_EQ(b->previousAnchor, a);
    // The flags mirror the join: A gains a next rail and B a previous one, while A's previous side
    // stays empty.
    EXPECT_TRUE(a->hasNextRail);
    EXPECT_FALSE(a->hasPreviousRail);
    EXPECT_TRUE(b->hasPreviousRail);
    // The length is the distance in x alone. The straight line from (0, 10) to (40, 20) would
    // measure about 41.2.
    EXPECT_FLOAT_EQ(b->railLength, 40.0f);
    EXPECT_TRUE(FindSceneObject("ItemA")->get_activeSelf());
    EXPECT_TRUE(FindSceneObject("ItemB")->get_activeSelf());
    ExpectVectorNear(FindSceneObject("ItemB")->get_transform()->get_position(), Vector3(40, 20, 0));

    GrindRail* rail = RailOf("B");
    EXPECT_TRUE(rail->active);
    // Only B's rail enters the shared list of active rails; A's own rail has no earlier anchor to
    // start from.
    EXPECT_TRUE(GrindRail::ActiveRails()->Contains(rail));
    EXPECT_FALSE(GrindRail::ActiveRails()->Contains(RailOf("A")));
    ExpectVectorNear(rail->GetStartPoint(), Vector3(0, 10, 0));
    ExpectVectorNear(rail->GetEndPoint(), Vector3(40, 20, 0));
    // Sag 6 below the chord's midpoint (20, 15); the curve's middle lies half of it below.
    ExpectVectorNear(rail->GetControlPoint(), Vector3(20, 9, 0));
    // A quadratic curve weighs start, control and end by 1/4, 1/2 and 1/4 at its middle, so y is
    // 2.5 + 4.5 + 5 = 12.
    ExpectVectorNear(GrindRail::EvaluateCurve(false, rail->GetStartPoint(), rail->GetEndPoint(), rail->GetControlPoint(), 0.5f),
               Vector3(20, 12, 0));
    // Seventeen points make sixteen segments, which puts point 8 exactly at the curve's middle,
    // (20, 12), as checked on the line renderer below.
    ASSERT_EQ(rail->positions->GetLength(), 17);
    ExpectVectorNear((*rail->positions)[0], Vector3(0, 10, 0));
    ExpectVectorNear((*rail->positions)[16], Vector3(40, 20, 0));
    EXPECT_EQ(rail->lineRenderer->get_positionCount(), 17);
    ExpectVectorNear(rail->lineRenderer->GetPosition(8), Vector3(20, 12, 0));
    EXPECT_TRUE(rail->lineRenderer->get_enabled());

    struct HeightCase
    {
        float x;
        float y;
    };
    // The last two cases lie outside the span: left of the start the query keeps the start's
    // height, right of the end it keeps the end's, instead of extending the curve.
    const HeightCase heights[] = {{0, 10}, {40, 20}, {20, 12}, {-5, 10}, {45, 20}};
    for (const HeightCase& height : heights)
        EXPECT_NEAR(rail->GetHeightAt(height.x), height.y, 1e-4f) << "at x " << height.x;

    // The rail's surface takes over the rail's end points and length and refers back to the rail.
    // It is not standalone, unlike the surfaces in the second fixture.
    GrindPoint* surface = rail->grindPoint;
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->rail, rail);
    EXPECT_FALSE(surface->standalone);
    ExpectVectorNear(surface->startPoint, Vector3(0, 10, 0));
    ExpectVectorNear(surface->endPoint, Vector3(40, 20, 0));
    EXPECT_FLOAT_EQ(surface->length, 40.0f);
    EXPECT_EQ(rail->lineTransform->get_gameObject()->get_layer(), 13) << "on the rail layer";
}

// The line and its collider are updated apart from each other: the collider stays marked dirty
// until RefreshCollidersNear is called with a position close enough to the rail.
TEST_F(GrindRailPlayerTest, TheColliderFollowsTheLineTopOnlyWhenARiderComesNear)
{
    Play({{"A", 0, 10}, {"B", 40, 10}});
    Enable("A");
    Enable("B");
    GrindRail* rail = RailOf("B");
    EXPECT_TRUE(rail->colliderDirty) << "a still rail is not rebuilt by its own update";
    EXPECT_TRUE(rail->edgeCollider->get_enabled());

    // The rail ends at x 40, so this position is 15 past the end and the next one 8 past it. Only
    // the second is within reach and clears the dirty flag.
    GrindRail::RefreshCollidersNear(55, 10);
    EXPECT_TRUE(rail->colliderDirty) << "out of reach";
    GrindRail::RefreshCollidersNear(48, 10);
    EXPECT_FALSE(rail->colliderDirty);
    orrery::ArrayOf<Vector2>* points = rail->edgeCollider->get_points();
    ASSERT_EQ(points->GetLength(), 17);
    // In the line object's space (the anchor at (40, 10)), half the line's width above its centre.
    EXPECT_NEAR((*points)[0].x, -40.0f, 1e-4f);
    EXPECT_NEAR((*points)[0].y, 0.5f, 1e-4f);
    // The anchors are level here, so the sag of 6 puts the curve's middle 3 below them; half the
    // line's width then lifts the collider point to -2.5.
    EXPECT_NEAR((*points)[8].y, -3.0f + 0.5f, 1e-4f);
    EXPECT_NEAR((*points)[16].x, 0.0f, 1e-4f);
}

// Finding an earlier anchor and having a rail to it are two different things: previousAnchor is
// set in both cases, yet no rail comes up. Code that needs a rail has to look at hasPreviousRail.
TEST_F(GrindRailPlayerTest, AnchorsTooFarApartOrOutOfOrderMakeNoRail)
{
    struct Case
    {
        float secondX;
        const char* why;
    };
    for (const Case& c : {Case{70, "beyond the maximum length 60"}, Case{-40, "left of the earlier anchor"}})
    {
        // Each case plays a scene of its own, so nothing registered by the first case can be
        // joined in the second.
        Play({{"A", 0, 10}, {"B", c.secondX, 10}});
        Enable("A");
        Enable("B");
        GrindRailAnchor* b = Anchor("B");
        EXPECT_EQ(b->previousAnchor, Anchor("A")) << c.why << ": the anchor is found";
        EXPECT_FALSE(b->hasPreviousRail) << c.why;
        EXPECT_FALSE(Anchor("A")->hasNextRail) << c.why;
        // A refused join has to leave the rail unseen and untouchable too, so the line and the
        // collider are checked along with the active flag.
        EXPECT_FALSE(RailOf("B")->active) << c.why;
        EXPECT_FALSE(RailOf("B")->lineRenderer->get_enabled()) << c.why;
        EXPECT_FALSE(RailOf("B")->edgeCollider->get_enabled()) << c.why;
    }
}

// Two degenerate inputs at once: both anchors stand at x 0, which gives a span of 0, and the point
// count is negative.
TEST_F(GrindRailPlayerTest, ARailWithoutSpanOrPointsStaysFinite)
{
    const std::string rails = R"([{"affectedByWind": 0, "pointCount": -5}])";
    Play({{"A", 0, 10, 3, rails}, {"B", 0, 20, 3, rails}});
    Enable("A");
    Enable("B");
    GrindRail* rail = RailOf("B");
    // Only the distance in x counts against the limit, so the 10 between the anchors in height
    // does not matter.
    ASSERT_TRUE(rail->active) << "a span of 0 is within the maximum length";
    // The count of -5 is raised to the smallest usable line, two points.
    EXPECT_EQ(rail->positions->GetLength(), 2) << "its start and its end";
    ExpectVectorNear((*rail->positions)[1], Vector3(0, 20, 0));
    // With a span of 0 there is no fraction along the rail to work out from x, and dividing by the
    // span would give no finite number. The query answers with the start's height on both sides
    // and at x 0 itself.
    for (const float x : {-1.0f, 0.0f, 1.0f})
        EXPECT_FLOAT_EQ(rail->GetHeightAt(x), 10.0f) << "the start's height at x " << x;
}

// One registry holds anchors of all ids, and the search for an earlier anchor passes over those
// with another id: B joins A although Other registered between them.
TEST_F(GrindRailPlayerTest, OnlyTheSameIdJoinsAndTheNearestEarlierAnchorWins)
{
    Play({{"A", 0, 10}, {"Other", 10, 10, 4}, {"B", 20, 10}, {"C", 40, 10}});
    Enable("A");
    Enable("Other");
    Enable("B");
    Enable("C");
    EXPECT_FALSE(Anchor("Other")->hasPreviousRail) << "no earlier anchor of id 4";
    EXPECT_EQ(Anchor("B")->previousAnchor, Anchor("A"));
    EXPECT_EQ(Anchor("C")->previousAnchor, Anchor("B"));
    // The index counts each registered anchor whatever its id: A 0, Other 1, B 2, C 3.
    EXPECT_EQ(Anchor("C")->registryIndex, 3);

    // Taking out the middle anchor shows what is updated at once (C's link and index) and what
    // stays as it was (A's flag and C's rail).
    FindSceneObject("B")->SetActive(false);
    m_Game->RunFrames(1);
    GrindRailAnchor* c = Anchor("C");
    EXPECT_EQ(c->previousAnchor, nullptr);
    EXPECT_EQ(c->registryIndex, 2) << "re-indexed";
    EXPECT_TRUE(Anchor("A")->hasNextRail) << "B's disable clears its own flag only";
    EXPECT_FALSE(Anchor("B")->hasNextRail);
    EXPECT_TRUE(RailOf("C")->active) << "kept until C reconnects";
    // Still drawn from B's last position.
    ExpectVectorNear(RailOf("C")->GetStartPoint(), Vector3(20, 10, 0));
    EXPECT_FALSE(RailOf("B")->active);
}

// An anchor that joins nothing switches off its parent object, but not before the anchor comes
// into view.
TEST_F(GrindRailPlayerTest, AnAnchorWithoutRailsHidesItsParentOnceInView)
{
    // No AnchorSpec is used, because the anchor has to be the child of Post. It also starts
    // switched on, unlike those that Play makes from its list.
    Play({}, [](SceneDocument& scene) {
        const auto post = scene.AddGameObject("Post", {}, PlacedAt(50, 0));
        scene.AddGameObject("Lone",
                            {SceneDocument::Script("GrindRailAnchor", std::string(R"("rails": [)") + kStillRail + "]")},
                            R"({"m_Father": )" + SceneDocument::Reference(post.transform) + "}");
    });
    FenraEngine::Transform* camera = Game::CameraController::get_Instance()->get_transform();
    // Half the view is 20 wide. At camera x 29 it reaches 49 and Post at 50 is still outside; at
    // 30 it reaches exactly 50, and the limit itself counts as in view.
    camera->set_position(Vector3(29, 0, 0));
    m_Game->RunFrames(1);
    EXPECT_TRUE(FindSceneObject("Post")->get_activeSelf()) << "x 50 lies right of 29 + 20";
    camera->set_position(Vector3(30, 0, 0));
    m_Game->RunFrames(1);
    EXPECT_FALSE(FindSceneObject("Post")->get_activeSelf()) << "at most half a view width right of the camera";
}

// B stands between two neighbours and gets them one after the other, so its hanging item is seen
// first with a rail on one side and then with rails on both.
TEST_F(GrindRailPlayerTest, OriginAndHangingItemsFollowTheRailsOnEitherSide)
{
    const std::string twoRails = std::string("[") + kStillRail + ", " + kStillRail + "]";
    // B's first origin item is an empty reference on purpose. It has to cause a warning that names
    // its index and its anchor, and must not keep the second item, Origin, from being placed.
    Play({{"A", 0, 10, 3, twoRails},
          {"B", 30, 10, 3, twoRails,
           ", \"hangingItem\": " + AfterRig() + R"(, "originItems": [{"fileID": 0, "pathID": 0}, )" + AfterRig(2) + "]"},
          {"C", 60, 10, 3, twoRails}},
         [](SceneDocument& scene) {
             scene.AddGameObject("Hanging", {}, "{}", false);
             scene.AddGameObject("Origin", {}, "{}", false);
         });
    Enable("A");
    // The capture starts just before B is switched on, since that is when B's origin items are
    // handled.
    LogCapture log("origin item");
    Enable("B");
    EXPECT_TRUE(FindSceneObject("Hanging")->get_activeSelf()) << "a rail on one side only";
    EXPECT_TRUE(FindSceneObject("Origin")->get_activeSelf());
    ExpectVectorNear(FindSceneObject("Origin")->get_transform()->get_position(), Vector3(30, 10, 0));
    ASSERT_FALSE(log.GetEntries().empty());
    EXPECT_EQ(log.GetEntries()[0].logType, kLogTypeWarning);
    EXPECT_NE(log.GetEntries()[0].message.find("item 0 of rail anchor B"), std::string::npos);
    // C joins B, which gives B a next rail besides its previous one.
    Enable("C");
    EXPECT_FALSE(FindSceneObject("Hanging")->get_activeSelf()) << "hidden between two rails";
}

// Runs an anchor through off and on again with a rider on its rail, and checks the rider list, the
// list of active rails and the analytics count at each stage.
TEST_F(GrindRailPlayerTest, SwitchingAnAnchorOffDropsItsRidersAndItsSurfaceCountsAsShownAgain)
{
    Play({{"A", 0, 10}, {"B", 40, 10}},
         [](SceneDocument& scene) { scene.AddGameObject("Rider", {SceneDocument::Script("RailItem")}); });
    Enable("A");
    Enable("B");
    auto* item = Component<Game::RailItem>("Rider");
    EXPECT_TRUE(item->attached) << "made attached";
    // The item goes onto the rail that ends at B, and the second argument ends up in the item's
    // align flag.
    Anchor("B")->AddItem(item, true);
    GrindRail* rail = RailOf("B");
    ASSERT_EQ(rail->items->get_Count(), 1);
    EXPECT_TRUE(item->align);

    // The count is read before B goes off and compared as a difference, because the first
    // activation may already have added to it.
    const int32_t shown = Game::AnalyticsEvents::GetDesignCount(2, 0);
    FindSceneObject("B")->SetActive(false);
    EXPECT_FALSE(FindSceneObject("Rider")->get_activeSelf()) << "riders drop off a rail that switches off";
    EXPECT_EQ(rail->items->get_Count(), 0);
    EXPECT_FALSE(GrindRail::ActiveRails()->Contains(rail));
    // A is still registered, so B finds it again and its rail comes back without any call from the
    // test.
    Enable("B");
    EXPECT_TRUE(rail->active) << "reconnected";
    EXPECT_EQ(Game::AnalyticsEvents::GetDesignCount(2, 0), shown + 1) << "a rail surface with a previous rail shown again";

    // A creature without a rail item that lands on the rail (none to attach) is refused with an error.
    LogCapture log("No rail item");
    // A null item must leave the rider list as it is and write the error; the call itself returns
    // normally.
    Anchor("B")->AddItem(nullptr, false);
    EXPECT_EQ(rail->items->get_Count(), 0);
    EXPECT_TRUE(log.HasMessage("No rail item to put on the rail"));
}

TEST_F(GrindRailPlayerTest, AChangedRailIdIsRestoredWhenTheAnchorIsSwitchedOff)
{
    Play({{"A", 0, 10}});
    Enable("A");
    GrindRailAnchor* a = Anchor("A");
    // Two changes in a row show that only the first one saves the original id. If the second saved
    // as well, switching off would bring back 7 instead of 3.
    a->SetRailId(7);
    a->SetRailId(8);
    EXPECT_EQ(a->railId, 8);
    FindSceneObject("A")->SetActive(false);
    EXPECT_EQ(a->railId, 3) << "the id it started with";
    // With the flag cleared, the next change of id saves afresh.
    EXPECT_FALSE(a->originalIdSaved);
}

// Plays grind surfaces that belong to no rail. The player is a plain member here, not rebuilt by
// Play, so a test calls Play once.
class GrindPointPlayerTest : public testing::Test
{
protected:
    void TearDown() override { m_Game.Stop(); }

    // Standalone surfaces of group 1 (switched off), their edge collider from x -2 to 2 at y 0.
    void Play(const std::vector<Vector2>& positions, bool autoDeactivate = false)
    {
        SceneDocument scene;
        camera_test::AddCameraRig(scene);
        scene.AddGameObject("Scores", {SceneDocument::Script("ScoreManager"), SceneDocument::Script("AnalyticsEvents")});
        // The score event is added before the surfaces because each of them refers to it by this
        // id.
        m_Event = scene.AddObject(R"({"class": "ScriptBehaviour", "fields": {"m_Script": "ScoreEvent",
            "eventName": "Grind", "mode": 1, "points": 10}})");
        for (size_t i = 0; i < positions.size(); ++i)
        {
            // A game object takes one id for itself and one for its transform, so its first
            // component gets the next id plus 2. The collider therefore has to stay first in the
            // component list, and nothing may be added between this line and the call.
            const int64_t collider = scene.NextID() + 2;
            scene.AddGameObject("Surface" + std::to_string(i),
                                {R"({"class": "EdgeCollider2D", "fields": {}})",
                                 SceneDocument::Script("GrindPoint", R"("standalone": 1, "useCollider": 1, "mergeGroup": 1,
                                     "autoDeactivate": )" + std::to_string(autoDeactivate ? 1 : 0) +
                                                                         R"(, "edgeCollider": )" + SceneDocument::Reference(collider) +
                                                                         R"(, "scoreEvent": )" + SceneDocument::Reference(m_Event))},
                                PlacedAt(positions[i].x, positions[i].y), false);
        }
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        ASSERT_TRUE(m_Game.Start());
        Game::GameController::GetStatics().state = Game::GameController::kPlaying;
        // The points are set on the running scene while the surfaces are still switched off, so
        // they are in place before a test enables the first one.
        for (size_t i = 0; i < positions.size(); ++i)
        {
            auto* points = orrery::ArrayOf<Vector2>::New(2);
            (*points)[0] = Vector2(-2, 0);
            (*points)[1] = Vector2(2, 0);
            FindSceneObject("Surface" + std::to_string(i))->GetComponent<FenraEngine::EdgeCollider2D>()->set_points(points);
        }
    }
    static GrindPoint* Surface(int i) { return Component<GrindPoint>("Surface" + std::to_string(i)); }
    void Enable(int i)
    {
        FindSceneObject("Surface" + std::to_string(i))->SetActive(true);
        m_Game.RunFrames(1);
    }

    GameTestScene m_Game;
    int64_t m_Event = 0;
};

// Surface 2 is 20 away from the first surface but only 10 from the second. It joins through the
// second and is still given the first as its root, so no merged surface has another merged one as
// its root.
TEST_F(GrindPointPlayerTest, CloseSurfacesOfOneGroupMergeIntoTheFirstOnesChain)
{
    Play({{0, 0}, {10, 2}, {20, 2}, {45, 0}});
    for (int i = 0; i < 4; ++i)
        Enable(i);
    GrindPoint* first = Surface(0);
    EXPECT_FALSE(first->merged);
    ExpectVectorNear(first->startPoint, Vector3(-2, 0, 0));
    EXPECT_TRUE(Surface(1)->merged);
    EXPECT_EQ(Surface(1)->root, first);
    EXPECT_TRUE(Surface(2)->merged) << "next to the merged second one";
    EXPECT_EQ(Surface(2)->root, first) << "the chain stays one level deep";
    EXPECT_EQ(Surface(2)->GetTarget(), first);
    // The first surface's end moves to the end of the last merged one: 20 + 2 in x, at y 2.
    ExpectVectorNear(first->endPoint, Vector3(22, 2, 0));
    // The length is the sum of the three surfaces, 3 x 4 = 12. The gaps between them are left out;
    // from x -2 to 22 it would be 24.
    EXPECT_FLOAT_EQ(first->length, 12.0f) << "4 of its own and 4 of each merged one";
    EXPECT_FALSE(Surface(3)->merged) << "25 apart";
    // Merged surfaces stay registered beside their root; only switching one off takes it out.
    EXPECT_EQ(GrindPoint::Registry()->get_Count(), 4);
    FindSceneObject("Surface3")->SetActive(false);
    EXPECT_EQ(GrindPoint::Registry()->get_Count(), 3);
}

// Neighbours stand exactly at the limit of 15 in x, and a distance equal to the limit is already
// too far to merge.
TEST_F(GrindPointPlayerTest, TheMergeBoxIsStrict)
{
    Play({{0, 0}, {15, 0}, {30, 5}});
    for (int i = 0; i < 3; ++i)
        Enable(i);
    EXPECT_FALSE(Surface(1)->merged) << "15 apart in x";
    EXPECT_FALSE(Surface(2)->merged) << "15 apart in x and 5 in y";
}

// Scoring depends on a threshold in x, nextScoreX, that moves on by 2 with each award. The table
// walks the rider below, onto and far beyond it.
TEST_F(GrindPointPlayerTest, AGrindScoresItsFirstContactThenEveryInterval)
{
    Play({{0, 0}});
    Enable(0);
    GrindPoint* surface = Surface(0);
    Game::ScoreManager* scores = Game::ScoreManager::get_Instance();
    const int32_t usedBefore = Game::AnalyticsEvents::GetDesignCount(2, 1);
    struct Step
    {
        float x;
        int32_t points;
        float nextScoreX;
    };
    // Direct events: 10 points each time.
    const Step steps[] = {{0.0f, 10, 2.0f}, {1.9f, 10, 2.0f}, {2.0f, 20, 4.0f}, {9.0f, 30, 6.0f}, {5.9f, 30, 6.0f}};
    // At x 1.9 the threshold of 2 is not reached and nothing is added; x 2.0 reaches it. The leap
    // to x 9 gives a single award and moves the threshold from 4 to 6, not past 9, so x 5.9 then
    // adds nothing.
    for (const Step& step : steps)
    {
        surface->Enter(step.x);
        EXPECT_EQ(scores->runPoints, step.points) << "at x " << step.x;
        EXPECT_FLOAT_EQ(surface->nextScoreX, step.nextScoreX) << "at x " << step.x;
    }
    EXPECT_TRUE(surface->inContact);
    EXPECT_EQ(Game::AnalyticsEvents::GetDesignCount(2, 1), usedBefore + 1) << "the first contact only";

    // Leaving the surface clears the contact only. The scored flag and the threshold of 6 stay, so
    // the next contact at x 6 earns an interval award and not a first contact.
    surface->Reset();
    EXPECT_FALSE(surface->inContact);
    EXPECT_TRUE(surface->scored);
    surface->Enter(6.0f);
    EXPECT_EQ(scores->runPoints, 40) << "repeated scoring goes on, no new first contact";
    EXPECT_TRUE(surface->inContact) << "the board is on it again";

    FindSceneObject("Surface0")->SetActive(false);
    Enable(0);
    EXPECT_FALSE(surface->scored) << "a new enable scores the first contact again";
}

// Both surfaces lie wholly behind the view, ending at x -28 and x -58; what tells them apart is
// that the first is in contact with the board.
TEST_F(GrindPointPlayerTest, AnAutoDeactivatingSurfaceSwitchesOffBehindTheViewUnlessRidden)
{
    Play({{-30, 0}, {-60, 0}}, true);
    // The view's left edge is x -20; both end left of it.
    FindSceneObject("Surface0")->SetActive(true);
    // Contact is made before any frame runs, because the surface's first update would otherwise
    // switch it off. That is why the line above sets the object active directly instead of calling
    // Enable, which runs a frame.
    Surface(0)->Enter(-30);
    Enable(1);
    EXPECT_TRUE(FindSceneObject("Surface0")->get_activeSelf()) << "the board is on it";
    EXPECT_FALSE(FindSceneObject("Surface1")->get_activeSelf());
    // Ending the contact removes the only thing that kept the surface on, and the next frame
    // switches it off.
    Surface(0)->Reset();
    m_Game.RunFrames(1);
    EXPECT_FALSE(FindSceneObject("Surface0")->get_activeSelf());
}
}
}
