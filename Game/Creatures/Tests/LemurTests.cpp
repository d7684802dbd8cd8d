// The lemur companion in a played scene: the rider is driven along flat
// ground towards a chasm while the lemur waits, is found, follows, jumps on,
// bounces off and finally gives up; the transitions, the movement's catch-up
// and fall-back, the hops, the visuals' blends and the coin throw, and the
// spawner's placement, levels and filter.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include "Game/Creatures/Lemur.h"
#include "Game/Creatures/LemurLevel.h"
#include "Game/Creatures/LemurMovement.h"
#include "Game/Creatures/LemurSpawner.h"
#include "Game/Creatures/LemurVisuals.h"
#include "Game/Creatures/Tests/LemurScene.h"
#include "Game/Flow/GameController.h"
#include "Game/Flow/GoalManager.h"
#include "Game/Flow/RunStats.h"
#include "Game/Player/CharacterSet.h"
#include "Game/Player/PlayerController.h"
#include "Game/Presentation/CameraController.h"
#include "Game/UI/GameHUD.h"
#include "Game/UI/HudIndicators.h"
#include "Game/UI/PopupData.h"
#include "Game/UI/PopupPage.h"
#include "Game/Util/Live.h"
#include "Kits/UIKit/Widget.h"
#include "Game/World/ItemObject.h"
#include "Game/World/KinematicProp.h"
#include "Game/World/RandomTrigger.h"
#include "Game/World/TerrainManager.h"
#include "Game/World/TerrainSegmentList.h"
#include "Runtime/Export/Core/Transform.h"
#include "Runtime/Export/Physics2D/Physics2D.h"

namespace creature_test
{
namespace
{
using Game::Live;
using FenraEngine::Vector3;
using Game::Lemur;
using Game::LemurMovement;
using Game::LemurSpawner;
using Game::LemurState;
using Game::LemurVisuals;
using Game::PlayerController;

// Builds a small game scene for each test, looks up the rider, the lemur and its movement and
// visuals once, and then checks them in one of two ways. Some tests run whole frames with the
// rider moved by hand, so that state machine, movement and visuals act on each other; others write
// a state or field directly and call a single method to isolate one rule. The two derived fixtures
// change only the scene that SetUp builds: the spawner's fields, the goal level and whether there
// is a chasm. Positions must be set before the frame that is to react to them.
class LemurPlayerTest : public testing::Test
{
protected:
    // The field text goes into the scene's spawner. With spawning turned off, the scene's own
    // lemur is the one these tests work with.
    void SetUp() override { StartScene(R"("spawnEnabled": 0)"); }
    // The game state is a static and outlives the scene, so it is put back to 0 for whichever test
    // runs next.
    void TearDown() override { Game::GameController::GetStatics().state = 0; }

    // A failed ASSERT only leaves this function, but gtest skips the test body after a fatal
    // failure during SetUp, so the tests can use the pointers without checking them again.
    void StartScene(const std::string& spawnerFields, int goalLevel = -1, bool chasm = true)
    {
        ASSERT_TRUE(m_Game.Build(LemurScene(spawnerFields, goalLevel, chasm)));
        m_Game.RunInBatchMode();  // nothing here reads what is drawn
        ASSERT_TRUE(m_Game.Start());
        Game::GameController::GetStatics().state = Game::GameController::kPlaying;
        m_Player = PlayerController::get_Instance();
        ASSERT_NE(m_Player, nullptr);
        // A kinematic body is not moved by gravity or forces, so the rider stays exactly where
        // PlaceRider puts it.
        m_Player->GetComponent<FenraEngine::Rigidbody2D>()->set_isKinematic(true);
        m_Lemur = ComponentOf<Lemur>("Lemur");
        m_Movement = ComponentOf<LemurMovement>("Lemur");
        m_Visuals = ComponentOf<LemurVisuals>("Lemur");
        ASSERT_NE(m_Lemur, nullptr);
        m_Game.RunFrames(1);
    }

    // The rider (and the camera with it) at x on the ground.
    void PlaceRider(float x)
    {
        m_Player->get_transform()->set_position(Vector3(x, kGroundY + 0.5f, 0.0f));
        // The camera is centred on the same x and sees 20 units to each side, so a rider at 100
        // gives a view from 80 to 120. Moving the rider alone would leave the lemur's in-view
        // checks at the old place.
        Game::CameraController::get_Instance()->get_transform()->set_position(Vector3(x, kGroundY, -10.0f));
    }
    float RiderX() { return m_Player->get_transform()->get_position().x; }
    float LemurX() { return m_Lemur->get_transform()->get_position().x; }
    // The lemur's parent object. Removing the lemur switches this object off, so the tests read
    // its active flag to see whether the lemur is gone.
    FenraEngine::GameObject* Container() { return m_Lemur->get_transform()->get_parent()->get_gameObject(); }
    void PlaceLemur(float x) { m_Lemur->get_transform()->set_position(Vector3(x, kGroundY + 0.5f, 0.0f)); }

    // One frame with the rider moved on at the speed.
    void Drive(float speed)
    {
        // The step uses the length of the frame before, since the new one has not run yet. The
        // rider is moved first so that the frame already sees its new position; at 20 units a
        // second, a frame of 0.02 s moves it 0.4 units.
        PlaceRider(RiderX() + speed * FenraEngine::Time::get_deltaTime());
        m_Game.RunFrames(1);
    }

    GameTestScene m_Game;
    PlayerController* m_Player = nullptr;
    Lemur* m_Lemur = nullptr;
    LemurMovement* m_Movement = nullptr;
    LemurVisuals* m_Visuals = nullptr;
};

// Plays the whole life of one lemur, noting the state after each frame, and compares the list of
// changes at the end. Two transitions within one frame would show up as a pair that is not in the
// table.
TEST_F(LemurPlayerTest, AScriptedRunTakesTheLemurThroughItsStatesInTheOrderOfItsTransitions)
{
    std::vector<LemurState> seen{m_Lemur->state};
    // Adds a state only when it differs from the last one noted, so the list holds changes, not
    // frames.
    auto record = [&] {
        if (m_Lemur->state != seen.back())
            seen.push_back(m_Lemur->state);
    };
    PlaceRider(10.0f);
    // Waiting while the rider comes near; the rider's touch finds it.
    while (RiderX() < kLemurStartX - 1.0f)
    {
        Drive(20.0f);
        record();
    }
    EXPECT_EQ(m_Lemur->state, LemurState::Waiting);
    // The loop stopped the rider about 1 unit short, which shows that coming near is not enough.
    // The touch is then made by calling the trigger callback directly, without waiting for a
    // physics contact.
    m_Lemur->OnTriggerEnter2D(m_Player->GetComponent<FenraEngine::Collider2D>());
    EXPECT_EQ(m_Lemur->state, LemurState::Found);
    EXPECT_TRUE(LemurSpawner::get_Instance()->lemurFound);
    EXPECT_TRUE(Game::GameHUD::get_Instance()->companionIndicator->get_activeSelf()) << "the HUD's indicator is shown";
    ASSERT_NE(m_Lemur->popup, nullptr);
    EXPECT_EQ(m_Lemur->popup->autoHide, 0);

    // Found until it falls behind the left edge of the view, then it follows, jumps on, bounces off.
    float followingFrom = 0.0f;
    // The distance limit ends the loop even if the lemur never leaves, so a broken transition
    // fails the checks below instead of hanging the test.
    while (RiderX() < 250.0f && m_Lemur->state != LemurState::Leaving)
    {
        if (m_Lemur->state == LemurState::Found)
        {
            // 1 is half the lemur's width and 20 half the view's, so this compares the lemur's
            // right edge with the view's left edge. The extra 0.5 allows for the distance the
            // rider covers in a frame.
            EXPECT_GE(LemurX() + 1.0f, RiderX() - 20.0f - 0.5f) << "still in view";
        }
        Drive(20.0f);
        // 0 stands for not set yet, which works because the rider starts at 10 and only moves
        // right. Just the first change to Following counts, as the lemur comes back to that state
        // after its hops.
        if (m_Lemur->state == LemurState::Following && followingFrom == 0.0f)
            followingFrom = RiderX();
        record();
    }
    // The lemur has left the view once the rider is 20 (half the view) + 1 (half the lemur) = 21
    // units past its start; the tolerance covers the frame steps.
    EXPECT_NEAR(followingFrom, kLemurStartX + 21.0f, 1.0f) << "the view's left edge passed the lemur";
    EXPECT_EQ(Game::UILabelSetter::get_Instance()->shownLabel->ToUtf8(), "lemur_bounce");

    // The chasm within 30 units makes it give up: it slows to a stop and is removed out of view.
    while (RiderX() < 400.0f && Container()->get_activeSelf())
    {
        Drive(20.0f);
        record();
    }
    EXPECT_FALSE(Container()->get_activeSelf());
    // Every change is one of the machine's transitions; look-ahead hops come and go while following.
    const std::set<std::pair<LemurState, LemurState>> transitions = {
        {LemurState::Waiting, LemurState::Found},     {LemurState::Waiting, LemurState::Leaving},
        {LemurState::Found, LemurState::Following},   {LemurState::Following, LemurState::Jumping},
        {LemurState::Following, LemurState::Leaving}, {LemurState::Jumping, LemurState::Following},
        {LemurState::Jumping, LemurState::Riding},    {LemurState::Riding, LemurState::Jumping},
        {LemurState::Riding, LemurState::Hanging},    {LemurState::Hanging, LemurState::Riding},
        {LemurState::Hanging, LemurState::Jumping},   {LemurState::Leaving, LemurState::Gone}};
    std::string names;
    for (LemurState state : seen)
        names += std::string(Game::LemurStateName(state)) + " ";
    for (size_t i = 1; i < seen.size(); ++i)
        EXPECT_TRUE(transitions.count({seen[i - 1], seen[i]})) << names;
    const std::vector<LemurState> start = {LemurState::Waiting, LemurState::Found, LemurState::Following};
    // Look-ahead hops can put extra Jumping and Following entries before or after the ride, so
    // this run is searched for anywhere in the list, while the start and the end are compared at
    // fixed places.
    const std::vector<LemurState> ride = {LemurState::Jumping, LemurState::Riding, LemurState::Jumping, LemurState::Following};
    const std::vector<LemurState> end = {LemurState::Leaving, LemurState::Gone};
    // The shortest valid list has 3 + 4 + 2 = 9 states. This has to be fatal: the comparisons
    // below read the first three entries and step back two from the end, which a shorter list
    // might not have.
    ASSERT_GE(seen.size(), start.size() + ride.size() + end.size()) << names;
    EXPECT_TRUE(std::equal(start.begin(), start.end(), seen.begin())) << names;
    EXPECT_NE(std::search(seen.begin(), seen.end(), ride.begin(), ride.end()), seen.end()) << "jumped on, bounced off: " << names;
    EXPECT_TRUE(std::equal(end.begin(), end.end(), seen.end() - 2)) << names;
    Game::RunRecord* run = Game::RunStats::get_Instance()->run;
    EXPECT_EQ(run->stat07, 1) << "one lemur found";
    EXPECT_EQ(run->stat08, 1) << "one lemur lost";
    EXPECT_FALSE(LemurSpawner::get_Instance()->lemurFound);
}

// Checks the angle limits on both sides. A riding lemur hangs from above 90 degrees. A hanging one
// climbs back at 90 or 270, keeps hanging at 160 and 200, and lets go at 161, when the rider is
// nearly upside down.
TEST_F(LemurPlayerTest, ARidingLemurHangsAndDropsByTheRidersAngle)
{
    struct Case
    {
        LemurState from;
        float angle;
        LemurState expected;
    };
    const Case cases[] = {
        {LemurState::Riding, 91.0f, LemurState::Hanging},   {LemurState::Riding, 90.0f, LemurState::Riding},
        {LemurState::Riding, 360.0f, LemurState::Riding},   {LemurState::Hanging, 90.0f, LemurState::Riding},
        {LemurState::Hanging, 270.0f, LemurState::Riding},  {LemurState::Hanging, 160.0f, LemurState::Hanging},
        {LemurState::Hanging, 200.0f, LemurState::Hanging}, {LemurState::Hanging, 161.0f, LemurState::Jumping},
    };
    PlaceRider(40.0f);
    for (const Case& c : cases)
    {
        PlaceLemur(39.0f);
        // Every case has to start without a hop under way. The flag is cleared by hand, because a
        // stopped coroutine no longer runs to the point where it could clear it.
        m_Movement->StopAllCoroutines();
        m_Movement->hopping = false;
        m_Lemur->state = c.from;
        m_Player->boardAngle = c.angle;
        // Update is called directly instead of running a frame, so the state seen afterwards comes
        // from this one decision, before the movement or the visuals get a turn.
        m_Lemur->Update();
        EXPECT_EQ(m_Lemur->state, c.expected) << "from " << Game::LemurStateName(c.from) << " at " << c.angle;
    }
}

// The two rider positions lie on either side of a gap of 50: at 49 the lemur still waits after two
// frames, at 51 a single frame is enough to lose it. By then the view's left edge is 31 units past
// the lemur, so it can be removed at once.
TEST_F(LemurPlayerTest, AWaitingLemurPassedByMoreThanTheLoseGapIsLostAndRemovedOutOfView)
{
    PlaceRider(kLemurStartX + 49.0f);
    m_Game.RunFrames(2);
    EXPECT_EQ(m_Lemur->state, LemurState::Waiting) << "within the level's lose gap";
    PlaceRider(kLemurStartX + 51.0f);
    m_Game.RunFrames(1);
    EXPECT_EQ(m_Lemur->state, LemurState::Leaving);
    EXPECT_FALSE(Container()->get_activeSelf()) << "removed in the same frame";
    EXPECT_EQ(Game::RunStats::get_Instance()->run->stat08, 1);
}

TEST_F(LemurPlayerTest, SettingTheCurrentStateAgainChangesNothing)
{
    m_Lemur->SetState(LemurState::Found, true);
    m_Lemur->SetState(LemurState::Found, true);
    // The second SetState finds the state unchanged and does not count again. Without that,
    // setting the state repeatedly would raise the run's statistics each time.
    EXPECT_EQ(Game::RunStats::get_Instance()->run->stat07, 1) << "counted once";
    m_Lemur->Discover();
    EXPECT_EQ(m_Lemur->state, LemurState::Found);
}

// The rider stays 40 units from the chasm throughout while the lemur is put 31 and then 29 units
// from it, so it is the lemur's own distance that decides, not the rider's.
TEST_F(LemurPlayerTest, AFollowingLemurGivesUpWhenAChasmLiesWithin30Units)
{
    m_Lemur->SetState(LemurState::Found, true);
    m_Lemur->SetState(LemurState::Following, true);
    PlaceRider(kChasmX - 40.0f);
    PlaceLemur(kChasmX - 31.0f);
    // PlaceLemur moves only the transform. The steps are reset after it so that the movement goes
    // on from the new place and not with the step it had before the jump in position.
    m_Movement->ResetSteps();
    m_Game.RunFrames(1);
    EXPECT_EQ(m_Lemur->state, LemurState::Following);
    PlaceLemur(kChasmX - 29.0f);
    m_Movement->ResetSteps();
    m_Game.RunFrames(1);
    EXPECT_EQ(m_Lemur->state, LemurState::Leaving) << "before the rider reaches the chasm";
}

// Calls CatchUp with a gap of the test's choosing. The term is positive when the lemur is too far
// behind, zero at the target gap of 1 and -15 when it is closer than that.
TEST_F(LemurPlayerTest, TheCatchUpTermFollowsTheGapAndTheView)
{
    struct Case
    {
        const char* what;
        float lemurX;
        float gap;
        float expected;
    };
    PlaceRider(100.0f);
    // The view (x 80 .. 120) is measured at the end of the frame.
    m_Game.RunFrames(1);
    // About 0.889, the term for a gap of 3 on screen. Off screen to the left it is four times as
    // much, about 3.556, so that a lemur out of view gets back faster.
    const float behindView = 1.0f / 9.0f * 8.0f;
    const Case cases[] = {
        {"3 behind, on screen", 97.0f, 3.0f, behindView},
        {"3 behind, off screen to the left", 70.0f, 3.0f, behindView * 4.0f},
        {"1 ahead of its target gap", 99.0f, 0.0f, -15.0f},
        {"at its target gap", 99.0f, 1.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        // No frame runs after this, so the view stays as measured with the rider at 100. The
        // position only decides whether the lemur is on screen; the distance used is the gap
        // passed in, which is why 70 goes with a gap of 3.
        PlaceLemur(c.lemurX);
        EXPECT_NEAR(m_Movement->CatchUp(c.gap), c.expected, 1e-4f) << c.what;
    }
}

// The same boost is raised twice, with only the seen flag changed in between, to show that the
// flag is what lets a fall-back begin.
TEST_F(LemurPlayerTest, ABoostMakesASeenLemurFallBackForAtLeastTheFallbackTime)
{
    m_Movement->gap = 2.0f;
    m_Player->RaiseBoostLevelChanged(2);
    EXPECT_FALSE(m_Movement->fallbackActive) << "not seen while following yet";
    m_Lemur->seen = true;
    m_Player->RaiseBoostLevelChanged(2);
    ASSERT_TRUE(m_Movement->fallbackActive);
    // With a gap of 2 and boost level 2 this is 2 + 4 * 2 = 10. The gap of 5 below is then still
    // too close, although it would count as too far behind without the boost.
    EXPECT_FLOAT_EQ(m_Movement->fallbackGap, 10.0f) << "the gap + 4 per boost level";
    EXPECT_FLOAT_EQ(m_Movement->CatchUp(5.0f), -15.0f);
    // The timer runs down by the frame time on every call; past the target gap the fall-back ends once it has run out.
    const float lasted = RunUntil(m_Game, [&] { m_Movement->CatchUp(12.0f); return !m_Movement->fallbackActive; }, 3.0f);
    EXPECT_GE(lasted, 1.0f);
    EXPECT_LT(lasted, 1.1f);
}

TEST_F(LemurPlayerTest, TheLemurJumpsOnlyAfterStayingInTheJumpZoneForTheJumpDelay)
{
    m_Lemur->SetState(LemurState::Found, true);
    m_Lemur->SetState(LemurState::Following, true);
    m_Lemur->seen = true;
    // Rider and lemur move together, the lemur 1 unit behind.
    PlaceRider(100.0f);
    float inZone = 0.0f;
    // The 2 second limit ends the loop if the jump never comes; the state check after it then
    // fails.
    while (m_Lemur->state == LemurState::Following && inZone < 2.0f)
    {
        const float dt = FenraEngine::Time::get_deltaTime();
        PlaceRider(RiderX() + 10.0f * dt);
        PlaceLemur(RiderX() - 1.0f);
        // Mid-step, so that no look-ahead hop starts.
        m_Movement->stepStart = m_Movement->stepTarget = m_Lemur->get_transform()->get_position();
        m_Movement->stepT = 0.0f;
        m_Game.RunFrames(1);
        inZone += FenraEngine::Time::get_deltaTime();
    }
    EXPECT_EQ(m_Lemur->state, LemurState::Jumping);
    EXPECT_GE(inZone, 0.6f);
    // With the check above, this puts the jump delay between 0.6 and 0.7 s. The time is summed
    // after each frame from that frame's own length, so the result can be late by about one frame.
    EXPECT_LT(inZone, 0.7f);
    // The cooldown started with the jump and runs while the hop waits for its start to be captured.
    EXPECT_GT(m_Movement->jumpCooldown, 0.9f);
    EXPECT_LE(m_Movement->jumpCooldown, 1.0f);
}

TEST_F(LemurPlayerTest, AHopLastsBetweenOneAndThreeSecondsAndLandsOnTheSeat)
{
    struct Case
    {
        float riderX;
        float speed;
        float expected;
    };
    // Both ends of the range: 50 units at speed 1 would take far longer than the 3 seconds
    // allowed, and 1 unit at speed 1000 far less than the 1 second needed, so each hop is held at
    // its limit.
    for (const Case c : {Case{150.0f, 1.0f, 3.0f}, Case{101.0f, 1000.0f, 1.0f}})
    {
        PlaceRider(c.riderX);
        PlaceLemur(100.0f);
        // The case before ended in Riding. Without this reset the wait below could see that old
        // state and end before the new hop has taken place.
        m_Lemur->state = LemurState::Waiting;
        m_Movement->speed = c.speed;
        m_Movement->JumpToPlayer();
        const float took = RunUntil(m_Game, [&] { return m_Lemur->state == LemurState::Riding; }, 5.0f);
        // The frame that captures the start and the step that passes the duration come on top.
        EXPECT_NEAR(took, c.expected, 0.12f) << "at speed " << c.speed;
        const Vector3 seat = Named("Seat")->get_transform()->get_position();
        EXPECT_NEAR(LemurX(), seat.x, 1e-3f);
        EXPECT_NEAR(m_Lemur->get_transform()->get_position().y, seat.y + 0.5f, 1e-3f) << "half its height above the seat";
        m_Movement->StopAllCoroutines();
        m_Movement->hopping = false;
    }
}

TEST_F(LemurPlayerTest, TheRunValueFollowsTheStateAndTheTrailAndTailBlend)
{
    struct Case
    {
        LemurState state;
        float speed;
        float expected;
    };
    // Following doubles the speed (10 gives 20), Leaving passes it on unchanged and Gone gives 0
    // whatever the speed is.
    for (const Case c : {Case{LemurState::Following, 10.0f, 20.0f}, Case{LemurState::Leaving, 10.0f, 10.0f},
                         Case{LemurState::Gone, 10.0f, 0.0f}})
    {
        m_Lemur->state = c.state;
        m_Movement->speed = c.speed;
        m_Visuals->Update();
        EXPECT_FLOAT_EQ(m_Visuals->runValue, c.expected) << Game::LemurStateName(c.state);
    }

    // The tail turns to 45 degrees over a second while the lemur runs near the rider, and back.
    Game::LemurTail* tail = ComponentOf<Game::LemurTail>("Tail");
    m_Lemur->state = LemurState::Following;
    m_Movement->near = true;
    // UpdateTail is called without running frames, so each call adds the length of the same last
    // frame. Thirty of them have to stop part of the way, which shows that the tail turns
    // gradually.
    for (int i = 0; i < 30; ++i)
        m_Visuals->UpdateTail();
    EXPECT_GT(m_Visuals->tailWeight, 0.0f);
    EXPECT_LT(m_Visuals->tailWeight, 1.0f);
    for (int i = 0; i < 200 && m_Visuals->tailWeight < 1.0f; ++i)
        m_Visuals->UpdateTail();
    EXPECT_NEAR(tail->get_transform()->get_localEulerAngles().z, 45.0f, 0.5f);
    EXPECT_FLOAT_EQ(tail->firstSetting, 0.0f);
    m_Movement->near = false;
    for (int i = 0; i < 200 && m_Visuals->tailWeight > 0.0f; ++i)
        m_Visuals->UpdateTail();
    // An exact comparison, since the weight has to be held at 0 and not run below it by the last
    // part of a frame.
    EXPECT_EQ(m_Visuals->tailWeight, 0.0f);
}

// Each throw takes as many coins as the level asks for, but no more than the run has: level 0
// takes 1 of 5 and leaves 4, a run without coins throws none, and level 1 takes 3 of 5 and leaves
// 2. The run's count drops at once, while the coins start one after another.
TEST_F(LemurPlayerTest, AThrowTakesCoinsFromTheRunAndFliesThemBehindTheLemur)
{
    struct Case
    {
        int levelIndex;
        int coins;
        int remaining;
        int flying;
    };
    LemurSpawner* spawner = LemurSpawner::get_Instance();
    Game::RunRecord* run = Game::RunStats::get_Instance()->run;
    PlaceRider(200.0f);
    PlaceLemur(150.0f);
    int spentBefore = 0;
    for (const Case c : {Case{0, 5, 4, 1}, Case{0, 0, 0, 0}, Case{1, 5, 2, 3}})
    {
        m_Lemur->level = (*spawner->levels)[c.levelIndex];
        run->coins = c.coins;
        m_Visuals->ThrowCoins();
        EXPECT_EQ(run->coins, c.remaining);
        std::vector<float> startTimes;
        const float start = FenraEngine::Time::get_timeSinceLevelLoad();
        // Counts the spent items in the whole scene, including those of earlier cases. That is why
        // spentBefore is taken off: it is 1 after the first two cases and 4 after the third.
        auto spent = [] {
            int count = 0;
            for (Game::ItemObject* item : *FenraEngine::Object::FindObjectsOfType<Game::ItemObject>())
                count += item->spent ? 1 : 0;
            return count;
        };
        for (int frame = 0; frame < 30; ++frame)
        {
            m_Game.RunFrames(1);
            // Adds one entry for each coin that was newly spent in this frame, so that two coins
            // starting together would get the same time and fail the spacing check of 0, 0.1 and
            // 0.2 s.
            while (spentBefore + static_cast<int>(startTimes.size()) < spent())
                startTimes.push_back(FenraEngine::Time::get_timeSinceLevelLoad() - start);
        }
        EXPECT_EQ(static_cast<int>(startTimes.size()), c.flying);
        for (size_t i = 0; i < startTimes.size(); ++i)
            EXPECT_NEAR(startTimes[i], 0.1f * static_cast<float>(i), 0.04f) << "coin " << i;
        spentBefore += c.flying;
    }
}

TEST_F(LemurPlayerTest, TheFoundPopupShowsTheDistanceAtItsIntervalAndHidesWhenTheLemurLeaves)
{
    PlaceRider(kLemurStartX - 1.0f);
    m_Lemur->Discover();
    // A pointer of the test's own, because the lemur clears its popup field on leaving and the
    // popup still has to be checked for being closed.
    Game::PopupPage* popup = m_Lemur->popup;
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->bar->get_width(), 0);
    RunSeconds(m_Game, 1.0f);
    // The widget's width is whole units: each frame's step is rounded.
    EXPECT_NEAR(popup->bar->get_width(), 85, 6) << "the bar grows at 85 a second";
    EXPECT_EQ(popup->data->titleKey->ToUtf8(), "lemur_found");

    // Mid-air, so that nothing moves the lemur while the rider rides away.
    m_Lemur->state = LemurState::Jumping;
    std::vector<std::string> texts;
    for (float t = 0.0f; t < 1.6f; t += FenraEngine::Time::get_deltaTime())
    {
        Drive(10.0f);
        const std::string text = popup->data->titleKey->ToUtf8();
        if (texts.empty() || texts.back() != text)
            texts.push_back(text);
    }
    EXPECT_GE(texts.size(), 4u);
    // In 1.6 s a refresh every 0.5 s gives three or four distances, plus the title shown before
    // the first of them.
    EXPECT_LE(texts.size(), 5u) << "refreshed at most every half second";
    const int distance = static_cast<int>(RiderX()) - static_cast<int>(LemurX());
    EXPECT_GE(popup->get_Progress(), 0.0f);
    // Both positions are cut to whole units before they are subtracted. The text may be up to half
    // a second old, in which the rider covers 5 units. stoi reads the leading digits and stops at
    // the unit, so "15 m" gives 15.
    EXPECT_NEAR(std::stoi(texts.back()), distance, 5);
    EXPECT_EQ(texts.back().substr(texts.back().size() - 2), " m");

    m_Lemur->SetState(LemurState::Leaving, true);
    m_Game.RunFrames(1);
    EXPECT_EQ(m_Lemur->popup, nullptr);
    EXPECT_FALSE(popup->isOpen);
}

TEST_F(LemurPlayerTest, TheArmsFollowTheirCurvesAndTheAttachToggleWaitsItsDelay)
{
    m_Visuals->PoseArms(0.5f);
    const Vector3 a = Named("Arm A")->get_transform()->get_localPosition();
    // Each coordinate is the arm's rest position plus the curve's offset: 0.76 - 1.0 and 1.02 +
    // 1.5. The depth has no offset, and the height is back at 1.02 after the detach below.
    EXPECT_NEAR(a.x, 0.76f - 1.0f, 1e-4f);
    EXPECT_NEAR(a.y, 1.02f + 1.5f, 1e-4f);
    EXPECT_NEAR(a.z, 0.01f, 1e-4f);
    EXPECT_NEAR(Named("Arm A")->get_transform()->get_localEulerAngles().z, 20.0f, 1e-3f) << "the angle range at its drive";

    Game::KinematicProp* ragdoll = ComponentOf<Game::KinematicProp>("Tail");
    Game::LemurTail* tail = ComponentOf<Game::LemurTail>("Tail");
    // Switched off first, so that finding it on later proves that attaching did it.
    tail->set_enabled(false);
    m_Visuals->StartCoroutine(m_Visuals->SetAttached(true));
    RunSeconds(m_Game, 0.1f);
    EXPECT_EQ(ragdoll->state, Game::KinematicProp::kAnimated) << "within the attach delay";
    // Together with the 0.1 s before, this makes 0.3 s, which puts the attach delay between 0.1
    // and 0.3 s.
    RunSeconds(m_Game, 0.2f);
    EXPECT_EQ(ragdoll->state, Game::KinematicProp::kPhysics) << "limp while attached";
    EXPECT_TRUE(tail->get_enabled());
    m_Visuals->StartCoroutine(m_Visuals->SetAttached(false));
    // Read before any frame has run, so the arms are reset in the part of the coroutine that
    // StartCoroutine runs immediately; only the tail takes further frames.
    EXPECT_NEAR(Named("Arm A")->get_transform()->get_localPosition().y, 1.02f, 1e-4f) << "back at rest at once";
    m_Game.RunFrames(2);
    EXPECT_EQ(ragdoll->state, Game::KinematicProp::kBlending) << "blending back to the animated pose";
    EXPECT_FALSE(tail->get_enabled());
}

// The hanging state's behaviour attaches the lemur as the state starts and lets it go as it ends; an end within the
// attach delay drops the attach that was still waiting.
TEST_F(LemurPlayerTest, TheHangingStatesBehaviourTogglesTheAttachmentByName)
{
    Game::KinematicProp* ragdoll = ComponentOf<Game::KinematicProp>("Tail");
    ComponentOf<Game::LemurTail>("Tail")->set_enabled(false);
    FenraEngine::Animator* animator = m_Visuals->GetComponent<FenraEngine::Animator>();
    ASSERT_TRUE(Live(animator));
    // The behaviour is created and its callbacks are called by hand, with the visuals' own
    // animator, so no animation has to play to reach the hanging state.
    FenraEngine::StateMachineBehaviour* hanging = FenraEngine::ScriptableObject::CreateInstance<Game::LemurAttachState>();
    hanging->OnStateEnter(animator, {}, 0);
    RunSeconds(m_Game, 0.1f);
    hanging->OnStateExit(animator, {}, 0);
    // 0.4 s have now passed since the enter, longer than the attach delay. An attach that was
    // still pending would have made the tail limp by this time.
    RunSeconds(m_Game, 0.3f);
    EXPECT_EQ(ragdoll->state, Game::KinematicProp::kAnimated) << "the waiting attach was dropped";

    hanging->OnStateEnter(animator, {}, 0);
    RunSeconds(m_Game, 0.3f);
    EXPECT_EQ(ragdoll->state, Game::KinematicProp::kPhysics) << "limp while it hangs";
    hanging->OnStateExit(animator, {}, 0);
    m_Game.RunFrames(2);
    EXPECT_EQ(ragdoll->state, Game::KinematicProp::kBlending) << "let go, it blends back";
}

// The scene has one pickup within the lemur's reach and one outside it. The same frame is run
// before and after the character changes, so the character alone makes the difference.
TEST_F(LemurPlayerTest, TheAlternateCharactersLemurStartsThePullOfPickupsInItsReach)
{
    Game::RandomTrigger* nearPickup = ComponentOf<Game::RandomTrigger>("Near Pickup");
    Game::RandomTrigger* farPickup = ComponentOf<Game::RandomTrigger>("Far Pickup");
    m_Game.RunFrames(1);
    EXPECT_FALSE(nearPickup->timerRunning) << "only for the character at index 5";
    Game::CharacterSet::get_Instance()->currentIndex = Lemur::kAlternateCharacter;
    m_Game.RunFrames(1);
    EXPECT_TRUE(nearPickup->timerRunning);
    EXPECT_FALSE(farPickup->timerRunning);
    EXPECT_NEAR(Named("Pull Effect")->get_transform()->get_position().x, kLemurStartX + 0.5f, 1e-4f);
}

class LemurSpawnerPlayerTest : public LemurPlayerTest
{
protected:
    // Spawning stays on here. The goal level of 2 gives an overall progress of 6, one short of the
    // 7 needed, so the test can open the gate by lowering minGoals by one.
    void SetUp() override { StartScene(R"("minGoals": 7, "checkInterval": 2)", 2); }
};

// The rider is already past the first possible place (515 against 510), so the number of goals is
// the only thing that holds the sequence back.
TEST_F(LemurSpawnerPlayerTest, TheRepeatingCheckPlacesALemurSequenceOnlyWithEnoughGoals)
{
    LemurSpawner* spawner = LemurSpawner::get_Instance();
    ASSERT_EQ(Game::GoalManager::get_Instance()->GetOverallProgress(), 6);
    // The terrain manager put the first possible lemur past the intro's end.
    ASSERT_FLOAT_EQ(spawner->nextSpawnX, 510.0f);
    PlaceRider(515.0f);
    // The check runs every 2 seconds. The extra 0.1 s carries the test past the first check, and
    // each further 2 seconds then contain exactly one more, away from its edge.
    RunSeconds(m_Game, 2.1f);
    EXPECT_FALSE(spawner->sequencePlaced) << "6 goals, 7 needed";
    spawner->minGoals = 6;
    const int32_t before = Game::TerrainManager::get_segments()->current;
    RunSeconds(m_Game, 2.0f);
    ASSERT_TRUE(spawner->sequencePlaced);
    EXPECT_EQ(spawner->currentLevel, (*spawner->levels)[0]);
    // The index already points at the level for the next lemur, while currentLevel is the one this
    // lemur took.
    EXPECT_EQ(spawner->levelIndex, 1);
    EXPECT_GT(Game::TerrainManager::get_segments()->current, before) << "the sequence's segment appended";
}

// The scene has three levels, so the fourth and fifth lemur take the last one again.
TEST_F(LemurSpawnerPlayerTest, LemursTakeTheLevelsInOrderAndThenStayOnTheLast)
{
    LemurSpawner* spawner = LemurSpawner::get_Instance();
    std::vector<Game::LemurLevel*> taken;
    for (int lemur = 0; lemur < 5; ++lemur)
    {
        spawner->SpawnLemurSequence();
        // Read after the spawn, because the spawn itself appends terrain and the delivery point is
        // measured from the new end. For the first lemur, levelIndex is then 1, so the distance is
        // the one of the second level.
        const float end = Game::TerrainManager::get_segments()->lastEndX;
        taken.push_back(spawner->currentLevel);
        const int next = std::min(spawner->levelIndex, 2);
        EXPECT_FLOAT_EQ(spawner->deliveryX, end + (*spawner->levels)[next]->deliveryDistance)
            << "the level after the new lemur's, added to the terrain end";
        // Losing the lemur sets the delivery point back to 0, which stands for no escort, before
        // the next one is spawned.
        spawner->OnLemurLost();
        EXPECT_EQ(spawner->deliveryX, 0.0f);
    }
    const std::vector<Game::LemurLevel*> expected = {(*spawner->levels)[0], (*spawner->levels)[1], (*spawner->levels)[2],
                                                     (*spawner->levels)[2], (*spawner->levels)[2]};
    EXPECT_EQ(taken, expected);
}

// AllowsSequence answers true for a sequence that is to be kept out, as its results beside those
// of CanPlaceSequence show: while the rider at 50 is on the way to a delivery point at 100, it
// gives true for the lemur sequence and the terrain manager then refuses it. Read its result that
// way round when changing either side.
TEST_F(LemurSpawnerPlayerTest, WhileALemurIsEscortedOnlyEscortSequencesPass)
{
    LemurSpawner* spawner = LemurSpawner::get_Instance();
    Game::CustomSequence* lemurSequence = (*spawner->lemurSequences)[0];
    Game::CustomSequence* escort = spawner->escortSequences->get_Item(0);
    PlaceRider(50.0f);
    spawner->deliveryX = 0.0f;
    EXPECT_FALSE(spawner->AllowsSequence(lemurSequence)) << "no escort: every sequence passes";
    EXPECT_TRUE(Game::TerrainManager::get_Instance()->CanPlaceSequence(lemurSequence));
    spawner->deliveryX = 100.0f;
    EXPECT_TRUE(spawner->AllowsSequence(lemurSequence)) << "refused while escorted";
    EXPECT_FALSE(spawner->AllowsSequence(escort));
    EXPECT_FALSE(Game::TerrainManager::get_Instance()->CanPlaceSequence(lemurSequence));
}
class LemurEscortPlayerTest : public LemurPlayerTest
{
protected:
    // The high goal limit keeps lemur sequences from being placed and the scene has no chasm, so
    // any terrain added during the test comes from the escort.
    void SetUp() override { StartScene(R"("minGoals": 100, "checkInterval": 2)", -1, false); }
};

// The delivery point is at 40. At 39 a check adds nothing, while at 41 each check appends one
// sequence of 30 units, so the end moves by 30 and then by 60 in all.
TEST_F(LemurEscortPlayerTest, PastTheDeliveryPointEveryCheckAddsAnEscortSequenceUntilAChasmComes)
{
    LemurSpawner* spawner = LemurSpawner::get_Instance();
    Game::TerrainSegmentList* segments = Game::TerrainManager::get_segments();
    // The escort is set up by hand through the two fields, without finding a lemur or spawning its
    // sequence first.
    spawner->lemurFound = true;
    spawner->deliveryX = 40.0f;
    PlaceRider(39.0f);
    const float end = segments->lastEndX;
    RunSeconds(m_Game, 2.1f);
    EXPECT_FLOAT_EQ(segments->lastEndX, end) << "the rider is short of the delivery point";
    PlaceRider(41.0f);
    RunSeconds(m_Game, 2.0f);
    EXPECT_FLOAT_EQ(segments->lastEndX, end + 30.0f) << "one escort sequence";
    RunSeconds(m_Game, 2.0f);
    EXPECT_FLOAT_EQ(segments->lastEndX, end + 60.0f) << "and another on the next check";
}
}
}
