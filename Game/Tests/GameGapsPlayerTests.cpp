// The built game's chasms met on a run, through the real start-up and the player's frame: the chasm stretch of the
// generation settings lays a gap in the ground, the item spawner puts a marker post at each of its edges and the
// trigger at its bottom; a rider who falls in ends the run in a crash there, and in a zen run is lifted out of it
// and dropped past the far edge.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <string>

#include "Game/Flow/GameController.h"
#include "Game/Flow/GameMode.h"
#include "Game/Flow/GameModeList.h"
#include "Game/Flow/PlayerData.h"
#include "Game/Flow/RunStats.h"
#include "Game/Player/BoardController.h"
#include "Game/Player/PlayerController.h"
#include "Game/Player/RiderKinds.h"
#include "Game/Presentation/LightingManager.h"
#include "Game/Tests/PlayedGameTest.h"
#include "Game/Util/Live.h"
#include "Game/World/TerrainManager.h"
#include "Game/World/TerrainSegmentList.h"
#include "Runtime/Export/Core/Transform.h"
#include "Runtime/Export/Physics2D/Physics2D.h"

namespace Game
{
namespace
{
using FenraEngine::GameObject;
using FenraEngine::Object;
using FenraEngine::Vector3;
using State = GameController::GameState;

// A gap of the run: its edges.
struct MetGap
{
    float startX = 0.0f, startY = 0.0f, endX = 0.0f, endY = 0.0f;
    bool found = false;
};

// The gap bottom's tag, and the layer its trigger lies on (Default).
constexpr const char* kGapTag = "Gap";
constexpr int32_t kDefaultLayerMask = 1;

class GameGapsPlayerTest : public PlayedGameTest
{
protected:
    static PlayerController* Player() { return PlayerController::get_Instance(); }
    static Vector3 Rider() { return Player()->get_transform()->get_position(); }

    // The first gap segment of the list.
    static MetGap FirstGap()
    {
        TerrainSegmentList* list = TerrainManager::get_segments();
        for (int32_t i = 0; list != nullptr && i <= list->current; ++i)
            if (const TerrainSegment& segment = list->segments->At(i); segment.gap)
                return {segment.get_StartX(), segment.get_StartY(), segment.endX, segment.endY, true};
        return {};
    }
    // A returning player: the guided first run is done.
    static void FinishTheGuidedRun()
    {
        GameMode* firstRun = GameModeList::get_Instance()->GetByKind(0);
        firstRun->SetUnlocked(1);
        firstRun->queued = false;
    }
    // One frame of riding: a rider come to a stop pushes off again (a tap of space) once its controls are back.
    void Ride()
    {
        PlayerController* player = Player();
        if (player->state == BoardState::Stopped && player->board->actionLockTimer <= 0.0f && player->speed < 0.5f &&
            !player->respawning)
            Play("1 key down space\n2 key up space", 2);
        else
            RunFrame();
    }
    void StartARun()
    {
        RunFrame();
        Play("1 touch began 0 640 510\n2 touch ended 0 640 510", 3);
        ASSERT_TRUE(RunUntilState(State::kPlaying, 30)) << "the play button starts the run";
    }
    // Rides on until the terrain ahead holds a gap.
    MetGap RideUntilAGapLiesAhead()
    {
        MetGap gap = FirstGap();
        for (int i = 0; i < 4000 && !gap.found && GameState() == State::kPlaying; ++i)
        {
            Ride();
            gap = FirstGap();
        }
        return gap;
    }
    // The first collider tagged as a gap bottom under (x, y), within 100 units; null when none.
    static FenraEngine::Collider2D* GapBottomUnder(float x, float y, float& top)
    {
        orrery::ArrayOf<FenraEngine::RaycastHit2D>* hits = FenraEngine::Physics2D::RaycastAll(
            FenraEngine::Vector2(x, y), FenraEngine::Vector2(0.0f, -1.0f), 100.0f, kDefaultLayerMask);
        for (const FenraEngine::RaycastHit2D& hit : *hits)
            if (hit.get_collider()->get_gameObject()->CompareTag(orrery::String::New(kGapTag)))
            {
                top = hit.get_point().y;
                return hit.get_collider();
            }
        return nullptr;
    }
    // The glows registered with the lighting manager whose marker post stands at (x, y).
    static int32_t LanternsAt(float x, float y)
    {
        int32_t count = 0;
        // The night objects hung on something (the night sky hangs on nothing).
        for (GameObject* glow : *LightingManager::get_Instance()->nightObjects)
            if (FenraEngine::Transform* holder = glow->get_transform()->get_parent(); Live(holder))
            {
                const Vector3 post = holder->get_position();
                count += std::fabs(post.x - x) < 0.01f && std::fabs(post.y - y) < 0.01f;
            }
        return count;
    }
    // The furniture the spawner placed at the gap once the rider comes near: a marker post at each edge, whose
    // lantern's glow waits for the night, and the trigger spanning the gap under its lower edge.
    void ExpectTheGapFurnished(const MetGap& gap)
    {
        for (int i = 0; i < 4000 && Rider().x < gap.startX - 15.0f && GameState() == State::kPlaying; ++i)
            Ride();
        ASSERT_GE(Rider().x, gap.startX - 15.0f);
        EXPECT_EQ(LanternsAt(gap.startX, gap.startY), 1) << "a marker post at the near edge";
        EXPECT_EQ(LanternsAt(gap.endX, gap.endY), 1) << "and one at the far edge";
        ASSERT_FALSE(LightingManager::get_Instance()->isNight);
        for (GameObject* glow : *LightingManager::get_Instance()->nightObjects)
            EXPECT_FALSE(glow->get_activeSelf()) << "a lantern glows only at night";
        const float lowY = std::min(gap.startY, gap.endY);
        float top = 0.0f;
        EXPECT_NE(GapBottomUnder((gap.startX + gap.endX) / 2.0f, lowY, top), nullptr) << "the gap's bottom";
        EXPECT_NEAR(top, lowY - 10.0f, 0.01f) << "lies 10 under the lower edge";
        EXPECT_NE(GapBottomUnder(gap.startX + 0.2f, lowY, top), nullptr) << "and spans the gap";
        EXPECT_NE(GapBottomUnder(gap.endX - 0.2f, lowY, top), nullptr);
        EXPECT_EQ(GapBottomUnder(gap.startX - 0.2f, gap.startY + 1.0f, top), nullptr) << "but not the ground";
        EXPECT_EQ(GapBottomUnder(gap.endX + 0.2f, gap.endY + 1.0f, top), nullptr);
    }
};

// A zen run (the menu's zen entry asks the controller for it) lays the chasm: the rider, who does not jump, falls
// into it and meets its bottom, is lifted out along the rescue's flight and dropped past the far edge, riding on;
// the run goes on (the fall counts, no cleared gap does).
TEST_F(GameGapsPlayerTest, AZenRunLiftsARiderWhoFallsIntoTheChasmOutPastItsFarEdge)
{
    ASSERT_TRUE(StartToTheMenu());
    FinishTheGuidedRun();
    RunFrame();
    // A ride that reaches the chasm fast enough to meet its bottom before the rescue lifts it (3 since the ramps
    // and drops are smooth curves).
    SeedTheRun(3);
    GameController::get_Instance()->zenRunRequested = true;
    ASSERT_TRUE(RunUntilState(State::kPlaying, 300)) << "the zen run starts";
    ASSERT_TRUE(GameController::get_Instance()->zenMode);
    const MetGap gap = RideUntilAGapLiesAhead();
    ASSERT_TRUE(gap.found) << "the generation settings lay the chasm";
    ExpectTheGapFurnished(gap);

    bool fell = false, rescued = false, boardLost = false;
    float lowest = Rider().y;
    for (int i = 0; i < 3000 && !(rescued && Player()->state == BoardState::Riding) && GameState() == State::kPlaying;
         ++i)
    {
        Ride();
        lowest = std::min(lowest, Rider().y);
        fell |= Player()->overGap && Rider().y < gap.startY - 5.0f;
        rescued |= fell && Player()->state == BoardState::Rescued;
        boardLost |= fell && !Player()->boardRenderer->get_enabled();
    }
    EXPECT_EQ(GameState(), State::kPlaying) << "the zen run goes on";
    EXPECT_TRUE(fell) << "the rider falls into the chasm";
    EXPECT_LT(lowest, std::min(gap.startY, gap.endY) - 5.0f) << "down to its bottom";
    EXPECT_TRUE(rescued) << "and is carried out of it";
    ASSERT_EQ(Player()->state, BoardState::Riding) << "then rides on";
    EXPECT_TRUE(boardLost) << "the fall threw its board off";
    EXPECT_TRUE(Player()->boardRenderer->get_enabled()) << "it rides on with a board";
    EXPECT_GT(Rider().x, gap.endX) << "past the far edge";
    EXPECT_FALSE(Player()->respawning);
    EXPECT_FALSE(Player()->overGap);
    const RunRecord* run = RunStats::get_Instance()->run;
    EXPECT_EQ(run->stat50, 1) << "one fall into a gap";
    EXPECT_EQ(RunStats::GetData()->stat50, 1);
    EXPECT_EQ(run->gapsCleared, 0) << "crossing it in the rescue clears nothing";
}

// A returning player's run (the guided one done) lays the chasm of the generation settings; a rider who falls
// into it meets its bottom and the run ends in a crash there.
TEST_F(GameGapsPlayerTest, ALaterRunEndsInACrashWhenTheRiderFallsIntoTheChasm)
{
    ASSERT_TRUE(StartToTheMenu());
    FinishTheGuidedRun();
    StartARun();
    // Bad landings on the way would end the run first: the rider rides them out as under a trail power-up.
    Player()->invincible = true;
    const MetGap gap = RideUntilAGapLiesAhead();
    ASSERT_TRUE(gap.found) << "the generation settings lay the chasm";
    ExpectTheGapFurnished(gap);

    for (int i = 0; i < 2000 && GameState() == State::kPlaying; ++i)
        Ride();
    EXPECT_EQ(GameState(), State::kCrashed) << "the fall ends the run";
    EXPECT_TRUE(Player()->overGap) << "in the chasm";
    EXPECT_LT(Rider().y, std::min(gap.startY, gap.endY) - 5.0f) << "down at its bottom";
    EXPECT_FALSE(Player()->respawning) << "no rescue";
    EXPECT_EQ(RunStats::get_Instance()->run->stat50, 1);
}
}
}
