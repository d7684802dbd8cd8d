// Perches, perching sprite creatures and the view bounds in a played scene
// over flat ground at y 10 (x 0 to 50) with a gap at 50 to 60: perches handed
// out by their boxes, creatures that settle, are startled, escape (counted
// when seen), glide back and switch themselves off, and the view tests.
#include <gtest/gtest.h>

#include "Game/Creatures/Perches.h"
#include "Game/Creatures/PerchingBird.h"
#include "Game/Creatures/Tests/CreatureScenes.h"
#include "Game/Creatures/ViewBounds.h"
#include "Game/Flow/GameController.h"
#include "Game/Flow/StatCounter.h"
#include "Game/Presentation/CameraController.h"
#include "Game/World/GrindRailAnchor.h"
#include "Game/World/RailItem.h"
#include "Game/World/TerrainManager.h"
#include "Game/World/Tests/WorldScenes.h"
#include "Runtime/Export/Core/Transform.h"
#include "Tests/Support/LogCapture.h"

namespace creature_test
{
namespace
{
using FenraEngine::GameObject;
using FenraEngine::Vector3;
using Game::BirdPerch;
using Game::PerchingBird;
using Game::PerchingState;
using Game::PerchRegistry;
using Game::ViewBounds;

// Builds the JSON of a range with its randomizing off and no length, so a delay sampled from it is
// expected to be the value itself. The tests rely on this when they compare measured times with
// constants such as 0.1 or 0.5.
std::string Fixed(float value)
{
    // std::to_string writes six decimals, so 0.1f enters the scene as 0.100000 and anything finer
    // would be rounded away.
    return R"({"randomize": 0, "value": )" + std::to_string(value) + R"(, "length": 0})";
}

// Builds a fresh scene for each test and plays its first 0.3 s in SetUp, so a test body begins
// with creatures already settled or on their way back. Tests find objects by the names given here;
// renaming one breaks the lookups.
class PerchesPlayerTest : public testing::Test
{
protected:
    // The steps are ordered: describe the scene, build and start it, switch the game to playing,
    // refit the camera, then let time pass. The creatures settle on enable, so what they look for
    // has to be in the scene before the start.
    void SetUp() override
    {
        SceneDocument scene;
        world_test::AddFlatGapRiseWorld(scene);
        // Taken as centred on its post, a box of size 2 reaches 1 to either side: A covers x 4 to
        // 6 and B 4.5 to 6.5, so x 5.2 lies in both and x 8 in neither.
        scene.AddGameObject("Perches", {SceneDocument::Script("PerchRegistry", R"("perchSize": {"x": 2, "y": 2, "z": 2})")});
        scene.AddGameObject("Debug", {SceneDocument::Script("DebugSettings", R"("loggingEnabled": 1)")});
        // The counters count into the run statistics.
        scene.AddGameObject("Stats", {SceneDocument::Script("RunStats")});
        // The boxes of A and B overlap around x 5.2; C stands alone.
        scene.AddGameObject("PostA", {SceneDocument::Script("BirdPerch")}, At(5, 12));
        scene.AddGameObject("PostB", {SceneDocument::Script("BirdPerch")}, At(5.5f, 12));
        // The one perch given a kind, so that a search by kind can match C while its box is far
        // from the searched point.
        scene.AddGameObject("PostC", {SceneDocument::Script("BirdPerch", R"("kind": 2)")}, At(30, 12));
        // Placed without a position of its own; the settle test expects the crow to have moved it
        // to its seat.
        const auto anchor = scene.AddGameObject("CrowAnchor", {});
        // Settings shared by Crow, Lost, Grounded and Railer. The startle delay (0.1), return
        // delay (0.2) and glide (0.5) differ, so a measured time shows which of them ran.
        const std::string creature = R"("settleOnEnable": 1, "startleDelayRange": )" + Fixed(0.1f) +
                                     R"(, "returnDelayRange": )" + Fixed(0.2f) + R"(, "returnDurationRange": )" + Fixed(0.5f) +
                                     R"(, "escapeSpeedRange": )" + Fixed(1.5f) +
                                     R"(, "escapeVelocityRange": {"randomize": 0, "value": {"x": 2, "y": 4}, "length": {"x": 0, "y": 0}})" +
                                     R"(, "flapOnRange": )" + Fixed(0.2f) + R"(, "flapOffRange": )" + Fixed(0.3f) +
                                     R"(, "randomizeOnEnable": 1, "probeChance": 0, "escapeCounter": {"kind": 46, "scope": 0})";
        // Put 0.3 right of and 0.2 above post C, inside its box but off its position, so the test
        // can tell that settling really moved the crow to (30, 12).
        scene.AddGameObject("Crow", {SceneDocument::Script("PerchingBird", creature + R"(, "perchAnchor": )" +
                                                                               SceneDocument::Reference(anchor.transform))},
                            At(30.3f, 12.2f));
        // At x 55 it hangs over the gap between 50 and 60, out of reach of the perches, so
        // settling finds neither a perch nor ground.
        scene.AddGameObject("Lost", {SceneDocument::Script("PerchingBird", creature)}, At(55, 20));
        // Starts 3 above its spot and glides back (no settle step). Its anchor sits at the origin of a
        // post at the spot, as the anchor's local position the creature last saw (zero) then holds.
        const auto drifterPost = scene.AddGameObject("DrifterPost", {}, At(15, 12));
        const auto drifterAnchor =
            scene.AddGameObject("DrifterAnchor", {}, R"({"m_Father": )" + SceneDocument::Reference(drifterPost.transform) + "}");
        // With the offset it starts at y 15. The return begins after 0.2 s and lasts 0.5 s, so it
        // should be back on y 12 about 0.7 s after the enable.
        scene.AddGameObject("Drifter",
                            {SceneDocument::Script("PerchingBird", R"("randomizeOnEnable": 1, "returnDelayRange": )" + Fixed(0.2f) +
                                                                       R"(, "returnDurationRange": )" + Fixed(0.5f) +
                                                                       R"(, "startOffset": {"x": 0, "y": 3, "z": 0}, "perchAnchor": )" +
                                                                       SceneDocument::Reference(drifterAnchor.transform))},
                            At(15, 12));
        // Over flat ground with no perch box near x 20, so settling has to fall back to the ground
        // at y 10.
        scene.AddGameObject("Grounded", {SceneDocument::Script("PerchingBird", creature)}, At(20, 14));
        // A rail (its top at y 34.5 over x 88 .. 92, above the rise) under an anchor, and a creature above it.
        // A lone anchor hides once within half the items' view right of the camera: x 90 stays beyond it.
        const auto rail = scene.AddGameObject("Rail", {SceneDocument::Script("GrindRailAnchor", R"("rails": [{"grindable": 0}])")},
                                              At(90, 20));
        // The local y of 14 under a rail at y 20 puts the body's centre at 34; half its height of
        // 1 gives the top at 34.5, and its width of 4 spans x 88 to 92.
        scene.AddGameObject("RailBody",
                            {R"({"class": "BoxCollider2D", "fields": {"m_Size": {"x": 4, "y": 1}}})",
                             SceneDocument::Script("GrindPoint")},
                            R"({"m_LocalPosition": {"x": 0, "y": 14, "z": 0}, "m_Father": )" +
                                SceneDocument::Reference(rail.transform) + "}");
        const auto railItem = scene.AddGameObject("RailerItem", {SceneDocument::Script("RailItem")});
        scene.AddGameObject("Railer",
                            {SceneDocument::Script("PerchingBird", creature + R"(, "railItem": )" +
                                                                       SceneDocument::Reference(railItem.components[0]))},
                            At(90, 38));
        // A fatal failure here ends SetUp, and GoogleTest then skips the test body, so the tests
        // can use the scene without checking it again.
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        ASSERT_TRUE(m_Game.Start());
        // Set after the start and before time passes. The startle test shows that a creature
        // ignores a startle in another game state.
        Game::GameController::GetStatics().state = Game::GameController::kPlaying;
        // A perspective measure at a reference field of view of 60: the items' view (depth 50) is five times
        // the view at depth 0 (depth 10), about 20.5 and 103 wide around the camera's x.
        Camera()->measuringCamera->set_orthographic(false);
        // Order matters: the refit has to run with the new reference before the fitted value is
        // copied into the target below.
        Camera()->menuFieldOfView = 60.0f;
        Camera()->RefitFieldOfViews();
        Camera()->targetFieldOfView = Camera()->fittedMenuFieldOfView;
        // Long enough for the drifter's 0.2 s delay to end, yet short of the 0.7 s at which its
        // glide is over; the drifter test needs it in mid-glide.
        RunSeconds(m_Game, 0.3f);
    }

    static Game::CameraController* Camera() { return Game::CameraController::get_Instance(); }
    static PerchingBird* Crow() { return ComponentOf<PerchingBird>("Crow"); }

    GameTestScene m_Game;
};

// The occupants are ordinary game objects, two of them without a creature component, and the
// searched point is passed in, so where they stand does not matter.
TEST_F(PerchesPlayerTest, APerchGoesToTheFirstCreatureWhosePointItsBoxHolds)
{
    PerchRegistry* registry = PerchRegistry::get_Instance();
    BirdPerch* a = ComponentOf<BirdPerch>("PostA");
    BirdPerch* b = ComponentOf<BirdPerch>("PostB");
    GameObject* first = Named("Grounded");
    GameObject* second = Named("Debug");
    GameObject* third = Named("Perches");
    // The perches are walked in the order they registered.
    BirdPerch* taken = registry->FindFreePerch(first, Vector3(5.2f, 12, 0));
    BirdPerch* other = registry->FindFreePerch(second, Vector3(5.2f, 12, 0));
    // Whether A or B registered first is left open; the checks that follow are written in terms of
    // taken and other to hold for both orders.
    ASSERT_TRUE(taken == a || taken == b);
    EXPECT_EQ(other, taken == a ? b : a) << "the first is taken; the other's box holds the point too";
    // A and B are both occupied by now, so a point inside both boxes still yields nothing.
    EXPECT_EQ(registry->FindFreePerch(third, Vector3(5.2f, 12, 0)), nullptr);
    EXPECT_EQ(registry->FindFreePerch(third, Vector3(8, 12, 0)), nullptr) << "outside every box";
    EXPECT_EQ(registry->FindFreePerchOfKind(third, 2, Vector3(5.2f, 12, 0)), nullptr) << "C's kind, not its box";

    first->SetActive(false);
    EXPECT_FALSE(taken->IsOccupied()) << "an occupant switched off frees the perch";
    EXPECT_EQ(taken->occupant, nullptr);
    // This search also makes the third object the new occupant, which is why the last search needs
    // the other perch released first.
    EXPECT_EQ(registry->FindFreePerch(third, Vector3(5.2f, 12, 0)), taken);

    // Destroy takes effect at the end of the frame, so one frame has to run before the perch
    // counts as gone.
    FenraEngine::Object::Destroy(taken->get_gameObject());
    m_Game.RunFrames(1);
    other->Release();
    EXPECT_EQ(registry->FindFreePerch(third, Vector3(5.2f, 12, 0)), other) << "the destroyed perch is skipped";
    // A, B and C: the destroyed perch still has its entry, so code that walks the list has to skip
    // dead ones.
    EXPECT_EQ(registry->perches->get_Count(), 3) << "perches register once and stay listed";
}

// Goes through the places a creature can end up: a perch, the ground, nowhere, and a rail. It
// closes with the loss of a perch that is in use.
TEST_F(PerchesPlayerTest, ACreatureSettlesOnAPerchOnTheGroundOrSwitchesItselfOff)
{
    EXPECT_EQ(Crow()->state, PerchingState::Perched);
    EXPECT_TRUE(Crow()->onPerch);
    EXPECT_EQ(ComponentOf<BirdPerch>("PostC")->occupant, Named("Crow"));
    const Vector3 seat = Crow()->get_transform()->get_position();
    EXPECT_NEAR(seat.x, 30.0f, 1e-5f) << "the perch position, raised by half the (missing) sprite's height";
    EXPECT_NEAR(seat.y, 12.0f, 1e-5f);
    EXPECT_EQ(Named("CrowAnchor")->get_transform()->get_position(), seat);

    PerchingBird* grounded = ComponentOf<PerchingBird>("Grounded");
    EXPECT_FALSE(grounded->onPerch);
    // The creature has no sprite, so the half height added to the ground is zero and it rests at
    // exactly y 10.
    EXPECT_NEAR(grounded->get_transform()->get_position().y, 10.0f, 1e-4f) << "on the ground below";
    // Named is expected to miss an inactive object, so a null result here stands for a creature
    // that has switched itself off.
    EXPECT_EQ(Named("Lost"), nullptr) << "nothing below the gap: switched off";

    // The rail's grind surface belongs to its rail from now on; the creature settles again.
    Game::GrindRailAnchor* anchor = ComponentOf<Game::GrindRailAnchor>("Rail");
    ComponentOf<Game::GrindPoint>("RailBody")->rail = anchor->GetRail(0);
    PerchingBird* railer = ComponentOf<PerchingBird>("Railer");
    // Settling again by hand is needed because the rail's surface was linked only just now, after
    // the settle on enable.
    railer->Settle();
    EXPECT_NEAR(railer->get_transform()->get_position().y, 34.5f, 1e-4f) << "on the rail's top";
    EXPECT_TRUE(anchor->GetRail(0)->items->Contains(railer->railItem)) << "it rides the rail";
    EXPECT_TRUE(railer->railItem->attached);
    railer->Escape();
    EXPECT_FALSE(railer->railItem->attached) << "detached as it escapes";

    // Two frames leave room for the destroy to take effect and for the crow's own update to notice
    // it.
    FenraEngine::Object::Destroy(Named("PostC"));
    m_Game.RunFrames(2);
    EXPECT_EQ(Named("Crow"), nullptr) << "its perch is gone";
}

// Follows one creature round the whole cycle: Perched, Alert, Escaping, Returning and Perched
// again, timing the steps against the fixed delays in the scene.
TEST_F(PerchesPlayerTest, AStartledCreatureEscapesGlidesBackAndPerchesAgain)
{
    PerchingBird* crow = Crow();
    // The crow (x 30) outside the view at depth 0 (x about -5 .. 15), inside the items' (x about -46 .. 56).
    Camera()->get_transform()->set_position(Vector3(5, 0, -10));
    Game::GameController::GetStatics().state = 3;
    crow->Startle();
    EXPECT_EQ(crow->state, PerchingState::Perched) << "only in game state 5";

    Game::GameController::GetStatics().state = Game::GameController::kPlaying;
    // The capture has to exist before the startle, as the message is posted during the run that
    // follows.
    LogCapture log("Creatures: posting Creature_Escape");
    crow->Startle();
    EXPECT_EQ(crow->state, PerchingState::Alert);
    // RunUntil gives the seconds that passed until the condition held; the tolerance of 0.04
    // allows for the length of a frame.
    const float alert = RunUntil(m_Game, [crow] { return crow->state == PerchingState::Escaping; }, 1.0f);
    EXPECT_NEAR(alert, 0.1f, 0.04f) << "after the startle delay";
    EXPECT_TRUE(log.HasMessage("Creature_Escape"));

    const Vector3 from = crow->get_transform()->get_position();
    RunSeconds(m_Game, 0.5f);
    const Vector3 moved = crow->get_transform()->get_position() - from;
    // The ratio 4 / 2 = 2 does not depend on the escape speed or on how long the flight lasted, so
    // neither has to be known here.
    EXPECT_NEAR(moved.y / moved.x, 2.0f, 1e-3f) << "along the escape velocity (2, 4)";
    EXPECT_TRUE(crow->facingRight) << "faces the way it flies while in the items' view";
    EXPECT_FALSE(crow->seen) << "escaping outside the view at depth 0 is not counted";
    EXPECT_EQ(crow->escapeCounter->GetRunValue(), 0);

    // The return is asked for directly instead of waiting for the creature to do so; the delay of
    // 0.2 s and the glide of 0.5 s are then timed one after the other.
    crow->ScheduleReturn();
    EXPECT_NEAR(RunUntil(m_Game, [crow] { return crow->state == PerchingState::Returning; }, 1.0f), 0.2f, 0.04f);
    EXPECT_NEAR(RunUntil(m_Game, [crow] { return crow->state == PerchingState::Perched; }, 2.0f), 0.5f, 0.05f)
        << "the return glide's duration";
    // Compared exactly: the glide has to finish on the anchor's position, not merely close to it.
    EXPECT_EQ(crow->get_transform()->get_position(), Named("CrowAnchor")->get_transform()->get_position());
}

TEST_F(PerchesPlayerTest, ACreatureWithAStartOffsetGlidesBackToItsSpot)
{
    PerchingBird* drifter = ComponentOf<PerchingBird>("Drifter");
    EXPECT_EQ(drifter->state, PerchingState::Returning) << "its return began 0.2 s after the enable";
    // About 0.1 s into a glide of 0.5 s, so the height must lie strictly between the spot at 12
    // and the start at 15.
    const float y = drifter->get_transform()->get_position().y;
    EXPECT_GT(y, 12.0f);
    EXPECT_LT(y, 15.0f);
    // Some 0.4 s of the glide are left after SetUp, which keeps the remaining time below the full
    // duration.
    EXPECT_LT(RunUntil(m_Game, [drifter] { return drifter->state == PerchingState::Perched; }, 1.0f), 0.5f);
    EXPECT_EQ(drifter->get_transform()->get_position(), Vector3(15, 12, 0));
}

TEST_F(PerchesPlayerTest, AnEscapeInsideTheViewIsCountedOnce)
{
    PerchingBird* crow = Crow();
    Camera()->get_transform()->set_position(Vector3(30, 12, -10));
    // Calling Escape directly leaves out the startle delay. The three frames after it show that
    // the count goes up once and not once per frame.
    crow->Escape();
    m_Game.RunFrames(3);
    EXPECT_TRUE(crow->seen);
    EXPECT_EQ(crow->escapeCounter->GetRunValue(), 1);
}

TEST_F(PerchesPlayerTest, APerchedCreatureInViewFlapsOnAndOff)
{
    PerchingBird* crow = Crow();
    Camera()->get_transform()->set_position(Vector3(30, 12, -10));
    // A spent timer with the flapping off makes the next update switch it on, so both phases are
    // timed from a known moment rather than from wherever SetUp left them.
    crow->flapTimer = 0.0f;
    crow->flapping = false;
    m_Game.RunFrames(1);
    EXPECT_TRUE(crow->flapping);
    EXPECT_NEAR(RunUntil(m_Game, [crow] { return !crow->flapping; }, 1.0f), 0.2f, 0.04f) << "on for 0.2 s";
    EXPECT_NEAR(RunUntil(m_Game, [crow] { return crow->flapping; }, 1.0f), 0.3f, 0.04f) << "off for 0.3 s";
}

TEST_F(PerchesPlayerTest, TheViewBoundsTestTheCameraBoxesGrownByTheMargin)
{
    // The camera at the origin; points relative to the corners of its two boxes.
    const FenraEngine::Bounds nearBox = Camera()->nearBounds, farBox = Camera()->farBounds;
    // The largest corners are enough: the boxes lie evenly around a camera at the origin, so the
    // cases below use -n.x and -n.y for the opposite edges.
    const Vector3 n = nearBox.get_max(), f = farBox.get_max();
    // Depth 50 against depth 10 makes the items' view five times as wide; asking for four leaves
    // some slack.
    ASSERT_GT(f.x, n.x * 4.0f) << "the items' view is the wider";
    struct Case
    {
        bool itemDepth;
        Vector3 point;
        float margin;
        bool inside;
    };
    // The first case lies on the corner itself, which counts as inside, with a z of 99 that must
    // not matter. The third is 0.5 past the corner and is let in by a margin of 1.
    const Case contains[] = {{false, Vector3(n.x, n.y, 99), 0, true},
                             {false, Vector3(n.x + 0.01f, 0, 0), 0, false},
                             {false, Vector3(n.x + 0.5f, -n.y - 0.5f, 0), 1, true},
                             {true, Vector3(f.x - 1, f.y - 1, 0), 0, true},
                             {true, Vector3(0, f.y + 0.5f, 0), 0, false}};
    for (const Case& c : contains)
        EXPECT_EQ(ViewBounds::Contains(c.itemDepth, c.point, c.margin), c.inside)
            << c.point.x << ", " << c.point.y << " margin " << c.margin << " item depth " << c.itemDepth;
    struct HorizontalCase
    {
        bool leftEdgeOnly;
        float x;
        float margin;
        bool inside;
    };
    // Here a point on the edge is outside, unlike in Contains. With the left edge alone there is
    // no limit to the right, so 100000 passes, and the margin moves the edge inwards: 1 - n.x
    // falls short of 2 - n.x.
    const HorizontalCase horizontal[] = {{false, n.x, 0, false},      {false, n.x - 0.1f, 0, true}, {false, n.x + 0.5f, 1, true},
                                         {true, 100000, 0, true},     {true, -n.x, 0, false},       {true, 1 - n.x, 2, false}};
    for (const HorizontalCase& c : horizontal)
        EXPECT_EQ(ViewBounds::IsInHorizontalView(false, c.leftEdgeOnly, c.x, c.margin), c.inside)
            << c.x << " margin " << c.margin << " left edge only " << c.leftEdgeOnly;
}
}
}
