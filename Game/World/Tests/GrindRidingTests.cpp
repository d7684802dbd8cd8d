// The rider on a grind rail in the played riding scene: the rider pushes off
// onto a rail that runs above the slope, grinds along it on the rail's curve
// and leaves it at its end or with a jump; a breakable rail gains weight
// while ridden and breaks after its break time, or when left after it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Game/Flow/GameController.h"
#include "Game/Player/BoardController.h"
#include "Game/Player/PlayerController.h"
#include "Game/Player/RiderKinds.h"
#include "Game/Player/Tests/RiderProbes.h"
#include "Game/Player/Tests/RidingScene.h"
#include "Game/World/GrindPoint.h"
#include "Game/World/GrindRailAnchor.h"
#include "Game/World/RailItem.h"
#include "Game/World/RailPiece.h"
#include "Game/World/RandomTrigger.h"
#include "Game/World/SurfaceRegistry.h"
#include "Kits/SoundEngine/Mixer/SoundSystem.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Time.h"
#include "Runtime/Export/Core/Transform.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/LogCapture.h"

namespace grind_riding_test
{
namespace
{
using FenraEngine::Vector3;
using Game::BoardController;
using Game::GrindRail;
using Game::GrindRailAnchor;
using Game::PlayerController;
namespace BoardState = Game::BoardState;
using riding_test::GroundAt;

// A level rail that leaves the slope at x 108 and ends 17 above it.
constexpr float kRailStartX = 108.0f;
// The rail spans 42 in x, within the maximum length of 60 that a rail has by default.
constexpr float kRailEndX = 150.0f;
constexpr float kRailY = 168.0f;

// Each object placed with this stands at the rail's height, so the coin at x 128 in the last test
// starts out on the rail's line.
std::string AnchorAt(float x)
{
    return R"({"m_LocalPosition": {"x": )" + std::to_string(x) + R"(, "y": )" + std::to_string(kRailY) + R"(, "z": 0}})";
}

// Plays the riding scene with one rail between two anchors. A test calls Play, then
// JumpOntoTheRail, and from there steps frames while the player's state is Grinding.
class GrindRidingPlayerTest : public testing::Test
{
protected:
    // more adds objects after the anchors.
    void Play(const std::string& railFields, const std::function<void(SceneDocument&)>& more = {})
    {
        // railFields is pasted into the rail of both anchors behind the width, so it is either
        // empty or begins with a comma.
        riding_test::RegisterRidingProbes();
        // Manual mixing is a setting of the sound system and not of the scene. It is made before
        // the player exists and taken back in Stop.
        SoundMixer::SoundSystem::SetManualMixing(true);
        // A thin line: the held rider's contact (the line's centre) stays within the board's tolerance of its top.
        const std::string rails = R"("rails": [{"sag": 0, "widthMultiplier": 0.5)" + railFields + "}]";
        m_Game.reset();
        m_Game = std::make_unique<GameTestScene>(std::vector<std::string>{riding_test::kRidingProbeAssemblyFile});
        ASSERT_TRUE(m_Game->Build(riding_test::SlopeScene(true, true, [&](SceneDocument& scene) {
            // Both anchors carry the same rail description, but only the rail of RailEnd, which
            // spans back to RailStart, is the one ridden.
            scene.AddGameObject("RailStart", {SceneDocument::Script("GrindRailAnchor", rails)}, AnchorAt(kRailStartX));
            scene.AddGameObject("RailEnd", {SceneDocument::Script("GrindRailAnchor", rails)}, AnchorAt(kRailEndX));
            if (more)
                more(scene);
        })));
        m_Game->RunInBatchMode();  // nothing here reads what is drawn
        ASSERT_TRUE(m_Game->Start());
        const riding_test::ReadyRider rider = riding_test::MakeRiderReady();
        m_Player = rider.player;
        m_Board = rider.board;
        ASSERT_NE(m_Player, nullptr);
        // Registered again left to right, whatever order the scene's load enabled them in.
        GrindRailAnchor* start = Anchor("RailStart");
        GrindRailAnchor* end = Anchor("RailEnd");
        // An anchor joins only an earlier one to its left. Had the end registered first, the start
        // would lie left of the earlier anchor and no rail would form, so both go off and come
        // back with the start first.
        end->get_gameObject()->SetActive(false);
        start->get_gameObject()->SetActive(false);
        start->get_gameObject()->SetActive(true);
        end->get_gameObject()->SetActive(true);
        ASSERT_EQ(end->previousAnchor, start);
        // The later anchor owns the rail, so it is taken from the end and not from the start.
        m_Rail = end->GetRail(0);
        ASSERT_TRUE(m_Rail->active);
        m_Game->RunFrames(2);
    }
    static GrindRailAnchor* Anchor(const char* name)
    {
        return FenraEngine::GameObject::Find(orrery::String::New(name))->GetComponent<GrindRailAnchor>();
    }
    void TearDown() override { Stop(); }
    // Both TearDown and tests that play several scenes call this; once the player is gone a
    // further call does nothing. The surface registry is static and would carry entries into the
    // next scene, so it is emptied. The player is destroyed before the sound system shuts down, so
    // that no object of the scene outlives it.
    void Stop()
    {
        if (!m_Game)
            return;
        Game::SurfaceRegistry::GetStatics() = {};
        m_Game->Stop();
        m_Game.reset();
        SoundMixer::SoundSystem::Get().Shutdown();
        SoundMixer::SoundSystem::SetManualMixing(false);
    }
    // The tap is timed from the current frame count, so the script has to be made right before the
    // frames that are to play it.
    InputScript Tap() { return riding_test::TapAfter(m_Game->FrameCount()); }
    void JumpOntoTheRail();
    float HeldHeight();
    // Checks the state before each frame, so it runs no frame at all if the state is already
    // reached. The result tells whether the state came within the limit.
    bool RunUntil(int32_t state, int limit = 200)
    {
        for (int i = 0; i < limit && m_Player->state != state; ++i)
            m_Game->RunFrames(1);
        return m_Player->state == state;
    }

    std::unique_ptr<GameTestScene> m_Game;
    PlayerController* m_Player = nullptr;
    BoardController* m_Board = nullptr;
    // The rail that HeldHeight measures against. It is set by Play, and a test that rides on to
    // another rail has to change it.
    GrindRail* m_Rail = nullptr;
};

// A ride onto the rail: pushed off, landed on the slope, then a jump at x 100 that comes down on the rail.
void GrindRidingPlayerTest::JumpOntoTheRail()
{
    InputScript push = Tap();
    m_Game->RunFrames(3, push);
    ASSERT_TRUE(RunUntil(BoardState::Riding));
    // The rail starts at x 108, so a jump at 100 leaves the rider 8 units to rise above the rail's
    // height and come down on it.
    while (m_Player->get_transform()->get_position().x < 100)
        m_Game->RunFrames(1);
    InputScript jump = Tap();
    m_Game->RunFrames(2, jump);
    // The jump may take at most 100 frames to end in a grind. A failure ends this helper only, not
    // the test that called it.
    ASSERT_TRUE(RunUntil(BoardState::Grinding, 100));
}

// Where the rail keeps the rider: half its body extent above the curve, along the body's up.
float GrindRidingPlayerTest::HeldHeight()
{
    // A tilted rider does not stand straight above the contact, so the offset has an x part as
    // well. With half an extent of 1 and an up of (0.6, 0.8), the curve is read 0.6 left of the
    // rider and 0.8 is added to the height found there.
    const Vector3 offset = m_Player->characterRoot->get_up() * (m_Board->GetTuningRange().y / 2.0f);
    return m_Rail->GetHeightAt(m_Player->get_transform()->get_position().x - offset.x) + offset.y;
}

// Covers the plain ride: held at the curve's height in each frame, moving forward throughout, let
// go just past the end and landing on the slope again.
TEST_F(GrindRidingPlayerTest, TheRiderJumpsOntoTheRailGrindsAlongItAndLeavesAtItsEnd)
{
    Play("");
    JumpOntoTheRail();
    EXPECT_EQ(m_Board->grindPoint, m_Rail->grindPoint) << "the board grinds the rail's surface";
    EXPECT_TRUE(m_Rail->IsRiddenByPlayer());
    // The collider is built only when a rider comes near, so having all its points shows that the
    // approach triggered it.
    EXPECT_EQ(m_Rail->edgeCollider->get_points()->GetLength(), 17) << "built near the rider";
    float previousX = m_Player->get_transform()->get_position().x;
    int frames = 0;
    // The limit of 200 frames keeps a rider who never leaves from hanging the test; the state
    // check after the loop then fails.
    while (m_Player->state == BoardState::Grinding && frames++ < 200)
    {
        EXPECT_NEAR(m_Player->get_transform()->get_position().y, HeldHeight(), 1e-3f) << "frame " << frames;
        m_Game->RunFrames(1);
        const float x = m_Player->get_transform()->get_position().x;
        // The frame just run may have ended the grind, and the position then no longer has to
        // follow the rail's rules.
        if (m_Player->state == BoardState::Grinding)
        {
            EXPECT_GT(x, previousX) << "frame " << frames;
        }
        previousX = x;
    }
    EXPECT_EQ(m_Player->state, BoardState::Airborne);
    // The last pass of the loop stores the first position off the rail, so it has to lie beyond
    // the end, though by less than 3.
    EXPECT_GT(previousX, kRailEndX) << "left at the rail's end";
    EXPECT_LT(previousX, kRailEndX + 3.0f);
    EXPECT_FALSE(m_Rail->IsRiddenByPlayer());
    EXPECT_TRUE(RunUntil(BoardState::Riding)) << "down on the slope again";
}

// A third anchor, lower, hangs a second rail down from the end of the first: the rider grinds on across the joint,
// down along the second rail, and is no longer held at the first rail's end height. The board takes the second
// rail's surface at the joint: it scores its own first contact and holds the rider on its curve; the first lets go.
TEST_F(GrindRidingPlayerTest, TheRiderGrindsOnAcrossTheJointOntoTheNextRail)
{
    // Has to agree with the x of 190 written into the anchor's position below.
    constexpr float kNextEndX = 190.0f;
    Play("", [](SceneDocument& scene) {
        scene.AddGameObject("RailNext", {SceneDocument::Script("GrindRailAnchor", R"("rails": [{"sag": 0, "widthMultiplier": 0.5}])")},
                            R"({"m_LocalPosition": {"x": 190, "y": 162, "z": 0}})");
    });
    GrindRailAnchor* next = Anchor("RailNext");
    // Play switched the first two anchors off and on, which put them behind this one in the
    // registry. Registering it again makes it the last, so that it finds RailEnd as its earlier
    // anchor.
    next->get_gameObject()->SetActive(false);
    next->get_gameObject()->SetActive(true);
    ASSERT_EQ(next->previousAnchor, Anchor("RailEnd"));
    JumpOntoTheRail();
    Game::GrindPoint* first = m_Rail->grindPoint;
    Game::GrindPoint* second = next->GetRail(0)->grindPoint;
    EXPECT_EQ(m_Board->grindPoint, first);
    EXPECT_FALSE(second->scored);
    float previousX = m_Player->get_transform()->get_position().x;
    // The loop stops at x 185, 5 short of the end, so that the checks after it still find the
    // rider on the second rail.
    for (int frames = 0; frames < 400 && m_Player->state == BoardState::Grinding && previousX < kNextEndX - 5.0f; ++frames)
    {
        m_Game->RunFrames(1);
        const float x = m_Player->get_transform()->get_position().x;
        // A rider stuck at the joint would hardly move in x, so each frame has to bring a real
        // step and not just avoid going back.
        EXPECT_GT(x, previousX + 0.05f) << "moving on at frame " << frames;
        previousX = x;
        // Which surface the board holds is left open for the first 2 units past the joint; from x
        // 152 on it has to be the second.
        if (x > kRailEndX + 2.0f && m_Player->state == BoardState::Grinding)
        {
            ASSERT_EQ(m_Board->grindPoint, second) << "the next rail's surface past the joint, at x " << x;
        }
    }
    EXPECT_EQ(m_Player->state, BoardState::Grinding);
    EXPECT_GT(previousX, kNextEndX - 5.0f) << "past the joint at " << kRailEndX;
    // The second rail falls from 168 to 162 over 40 units. At x 185 its line is at 168 - 6 x 35 /
    // 40 = 162.75, so even with the body's offset the rider is below 165.
    EXPECT_LT(m_Player->get_transform()->get_position().y, kRailY - 3.0f) << "down along the second rail";
    EXPECT_TRUE(second->scored && second->inContact) << "the second rail scored its own first contact";
    EXPECT_FALSE(first->inContact) << "the first rail let go";
    EXPECT_TRUE(next->GetRail(0)->IsRiddenByPlayer());
    EXPECT_FALSE(m_Rail->IsRiddenByPlayer());
    // HeldHeight reads m_Rail, so it has to point to the second rail before the held height is
    // compared.
    m_Rail = next->GetRail(0);
    EXPECT_NEAR(m_Player->get_transform()->get_position().y, HeldHeight(), 1e-3f) << "held on the second rail's curve";
}

// The board counts the distance ground and gives a boost level when the count passes
// grindBoostDistance, then starts again from 0.
TEST_F(GrindRidingPlayerTest, AGrindScoresOnTheRailAndGivesABoostPastItsBoostDistance)
{
    Play("");
    JumpOntoTheRail();
    m_Game->RunFrames(1);
    ASSERT_EQ(m_Player->state, BoardState::Grinding);
    EXPECT_TRUE(m_Board->grindPoint->scored) << "the rail's surface scores its first contact";
    float previous = m_Board->grindDistance;
    m_Game->RunFrames(1);
    // The player measures its speed after the board's update: this frame's step is near the next one.
    EXPECT_GT(m_Board->grindDistance, previous);
    EXPECT_NEAR(m_Board->grindDistance - previous, m_Player->speed * FenraEngine::Time::get_deltaTime(), 0.1f);

    const int32_t level = m_Board->boostLevel;
    // The count is set to just below the limit so that the boost comes within the 42 units of this
    // rail.
    m_Board->grindDistance = m_Board->grindBoostDistance - 1.0f;
    // A count back at 0 marks the boost. Leaving the rail ends the loop too, and the assertion
    // after it tells the two apart.
    while (m_Board->grindDistance > 0.0f && m_Player->state == BoardState::Grinding)
    {
        EXPECT_EQ(m_Board->boostLevel, level) << "no boost at or below the boost distance";
        m_Game->RunFrames(1);
    }
    ASSERT_EQ(m_Player->state, BoardState::Grinding);
    EXPECT_EQ(m_Board->grindDistance, 0.0f) << "the count restarts";
    EXPECT_EQ(m_Board->boostLevel, level + 1);
    EXPECT_TRUE(RunUntil(BoardState::Airborne));
    // Two frames in the air give the board the chance to count wrongly before the distance is
    // checked.
    m_Game->RunFrames(2);
    EXPECT_EQ(m_Board->grindDistance, 0.0f) << "off the rail nothing is counted";
}

// The rider has to leave before the rail's end and rise; dropping off at the end would also give
// the airborne state, so x and height are both checked.
TEST_F(GrindRidingPlayerTest, AJumpLeavesTheRail)
{
    Play("");
    JumpOntoTheRail();
    m_Game->RunFrames(5);
    ASSERT_EQ(m_Player->state, BoardState::Grinding);
    InputScript jump = Tap();
    m_Game->RunFrames(3, jump);
    EXPECT_EQ(m_Player->state, BoardState::Airborne);
    const float x = m_Player->get_transform()->get_position().x;
    EXPECT_LT(x, kRailEndX);
    m_Game->RunFrames(5);
    EXPECT_GT(m_Player->get_transform()->get_position().y, kRailY + 1.5f) << "rising off the rail";
}

// The weight grows in proportion to the ride time and pulls the curve down with it, and the rider
// has to stay on the lowered line until the rail breaks.
TEST_F(GrindRidingPlayerTest, ABreakableRailSagsUnderTheRiderAndBreaksAfterItsBreakTime)
{
    Play(R"(, "breakable": 1, "weightEnabled": 1, "weightAmount": 2, "breakTime": 0.4)");
    JumpOntoTheRail();
    // The ride time read after a frame is already one step ahead of the weight. With a step of
    // 0.02 and a ride time of 0.22, the weight is 2 x 0.2 / 0.4 = 1.
    const float dt = FenraEngine::Time::get_deltaTime();
    while (!m_Rail->broken && m_Player->state == BoardState::Grinding)
    {
        // The weight of the frame follows the ride time before the frame's step.
        EXPECT_NEAR(m_Rail->currentWeight, 2.0f * (m_Rail->rideTime - dt) / 0.4f, 1e-3f);
        EXPECT_NEAR(m_Player->get_transform()->get_position().y, HeldHeight(), 1e-3f) << "on the sagging line";
        m_Game->RunFrames(1);
    }
    ASSERT_TRUE(m_Rail->broken) << "broken while ridden; ride time " << m_Rail->rideTime << " state " << m_Player->state
                                << " x " << m_Player->get_transform()->get_position().x << " dt " << dt;
    EXPECT_GE(m_Rail->rideTime, 0.4f);
    // The break has to come in the first frame that reaches 0.4. That frame can overshoot by up to
    // one step, and the extra half step leaves room for rounding.
    EXPECT_LT(m_Rail->rideTime, 0.4f + dt * 1.5f) << "in the frame the ride time reached the break time";
    EXPECT_NEAR(m_Rail->currentWeight, 2.0f * (m_Rail->rideTime - dt) / 0.4f, 1e-3f);
    // The rail has no sag, so its control point starts at 168. By the break the weight is close to
    // its full 2, which brings the point below 167.
    EXPECT_LT(m_Rail->cachedControl.y, kRailY - 1.0f) << "the weight lowers the curve's middle";
}

// With breakOnLeave the break time alone breaks nothing; it only decides what happens once the
// rider is off. The ride lasts longer than 0.2 and far less than 10, so one case breaks and the
// other does not.
TEST_F(GrindRidingPlayerTest, ARailThatBreaksOnLeaveBreaksOnlyWhenLeftAfterItsBreakTime)
{
    struct Case
    {
        float breakTime;
        bool broken;
    };
    for (const Case& c : {Case{0.2f, true}, Case{10.0f, false}})
    {
        SCOPED_TRACE(c.breakTime);
        Play(R"(, "breakable": 1, "breakOnLeave": 1, "breakTime": )" + std::to_string(c.breakTime));
        JumpOntoTheRail();
        while (m_Player->state == BoardState::Grinding)
        {
            EXPECT_FALSE(m_Rail->broken) << "not while ridden";
            m_Game->RunFrames(1);
        }
        // One more frame gives the rail an update after the ride has ended, in which it settles
        // the break and clears wasRidden.
        m_Game->RunFrames(1);
        EXPECT_EQ(m_Rail->broken, c.broken);
        EXPECT_FALSE(m_Rail->wasRidden);
        // Shuts the scene and the sound system down completely before the next case plays.
        Stop();
    }
}

TEST_F(GrindRidingPlayerTest, TheCreakSoundIsPostedOnceInARide)
{
    // The break time of 10 is longer than the ride, so the rail cannot break and cut the test
    // short.
    Play(R"(, "breakable": 1, "breakTime": 10, "creakSound": "Play_RailCreak", "creakDelay": 0.1)");
    LogCapture log("Grind rail sound: Play_RailCreak");
    JumpOntoTheRail();
    while (m_Player->state == BoardState::Grinding)
        m_Game->RunFrames(1);
    // A ride of more than twice the creak delay gives the sound time to come a second time, which
    // makes the single log entry below mean something.
    EXPECT_GT(m_Rail->rideTime, 0.2f);
    EXPECT_EQ(log.GetEntries().size(), 1u);
    EXPECT_TRUE(m_Rail->creakPlayed);
    // Switching the rail off directly, without its anchor, is enough to clear the flag.
    m_Rail->SetActive(false);
    EXPECT_FALSE(m_Rail->creakPlayed) << "the next activation may creak again";
}
TEST_F(GrindRidingPlayerTest, ARailBreakingUnderTheRiderThrowsTheRiderOffAndItsHalvesSwingDown)
{
    // Equal bounds for the break delay take the chance out of it, so the wait can be checked
    // against exactly 0.2.
    Play(R"(, "breakable": 1, "breakTime": 0.3, "breakDuration": 0.5, "breakDelay": {"min": 0.2, "max": 0.2},
        "breakSound": "Play_RailBreak")");
    LogCapture log("Grind rail sound: Play_RailBreak");
    JumpOntoTheRail();
    while (!m_Rail->broken && m_Player->state == BoardState::Grinding)
        m_Game->RunFrames(1);
    ASSERT_TRUE(m_Rail->broken);
    EXPECT_EQ(log.GetEntries().size(), 1u) << "the break sound, logged before it is posted";
    const float brokenAt = FenraEngine::Time::get_time();
    // Between the break and the swing the rail still carries the rider: the line is drawn and
    // holds the height until the delay is over, and only then is the rider thrown off.
    while (m_Player->state == BoardState::Grinding)
    {
        EXPECT_TRUE(m_Rail->lineRenderer->get_enabled()) << "drawn until the swing starts";
        EXPECT_NEAR(m_Player->get_transform()->get_position().y, HeldHeight(), 1e-3f) << "held on the line meanwhile";
        m_Game->RunFrames(1);
    }
    // The small allowance covers rounding in the time, which is a sum of float frame steps.
    EXPECT_GE(FenraEngine::Time::get_time() - brokenAt, 0.2f - 1e-4f) << "after the break delay";
    EXPECT_EQ(m_Player->state, BoardState::Airborne) << "the board's reaction to the breaking rail";
    EXPECT_GT(m_Player->velocity.y, 0.0f) << "thrown up";
    m_Game->RunFrames(2);
    EXPECT_FALSE(m_Rail->lineRenderer->get_enabled());
    EXPECT_FALSE(m_Rail->edgeCollider->get_enabled());
    EXPECT_FALSE(m_Rail->IsRiddenByPlayer());
    // Gives the halves time to swing down before their points are read.
    m_Game->RunFrames(30);
    Game::RailPiece* start = m_Rail->startPiece;
    // The points of the start half run from its anchor to the torn end, so the first has to stay
    // at x 108 while the last drops by more than 5.
    const int32_t last = start->currentPoints->GetLength() - 1;
    EXPECT_LT((*start->currentPoints)[last].y, kRailY - 5.0f) << "the start half hangs down from its anchor";
    EXPECT_NEAR((*start->currentPoints)[0].x, kRailStartX, 1e-3f);
}

TEST_F(GrindRidingPlayerTest, TheRiderCollectsAPickupRidingTheRail)
{
    Play("", [](SceneDocument& scene) {
        // The coin's own id is needed inside its description, so it is read before the object is
        // added. With the object and its transform taking two ids, coin + 2 is the first
        // component, the RandomTrigger, which the RailItem refers to as its prop.
        const int64_t coin = scene.NextID();
        scene.AddGameObject("Coin",
                            {SceneDocument::Script("RandomTrigger", R"("collectAlways": 1, "allowedStates": [5], "collectRadius": 3,
                                 "hideOnCollect": [)" + SceneDocument::Reference(coin) + "]"),
                             SceneDocument::Script("RailItem", R"("prop": )" + SceneDocument::Reference(coin + 2))},
                            AnchorAt(128.0f));
    });
    auto* item = FenraEngine::GameObject::Find(orrery::String::New("Coin"))->GetComponent<Game::RailItem>();
    // The coin is put on the rail's item list by hand, since no anchor in the scene names it.
    Anchor("RailEnd")->AddItem(item, false);
    item->SetAttached(true);
    ASSERT_TRUE(m_Rail->items->Contains(item));
    JumpOntoTheRail();
    // The coin is at x 128 with a radius of 3, so it can be collected from about x 125. Up to 124
    // it has to stay visible.
    while (m_Player->state == BoardState::Grinding && m_Player->get_transform()->get_position().x < 124.0f)
    {
        EXPECT_TRUE(item->get_gameObject()->get_activeSelf());
        m_Game->RunFrames(1);
    }
    while (m_Player->state == BoardState::Grinding && item->get_gameObject()->get_activeSelf())
        m_Game->RunFrames(1);
    EXPECT_TRUE(item->prop->collected);
    EXPECT_FALSE(item->get_gameObject()->get_activeSelf());
    // The trigger hides the coin, but the rail takes it off its list in its own update, hence one
    // more frame.
    m_Game->RunFrames(1);
    EXPECT_FALSE(m_Rail->items->Contains(item)) << "a collected item leaves the rail";
}
}
}
