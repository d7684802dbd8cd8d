// The built game's creatures and effects met on a new player's first run, through the real start-up and the
// player's frame: birds sit on the perch posts and the ground ahead (their idle rotators running), take off as the
// rider passes, follow (their streamers stretched, their rotators at rest) and fly off; the lemur waits in its own stretch of terrain, is found, runs after the rider, jumps on and throws coins; the
// coins turn with the effect table's spin.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>

#include "Classes/InputScript.h"
#include "Game/Creatures/BirdFlight.h"
#include "Game/Creatures/Lemur.h"
#include "Game/Creatures/LemurCoinThrow.h"
#include "Game/Creatures/LemurSpawner.h"
#include "Game/Creatures/Perches.h"
#include "Game/Presentation/AnimatedLine.h"
#include "Game/Util/TransformComponents.h"
#include "Game/Flow/GameController.h"
#include "Game/Flow/RunStats.h"
#include "Game/Player/PlayerController.h"
#include "Game/Tests/PlayedGameTest.h"
#include "Game/World/EffectTable.h"
#include "Runtime/Export/Graphics/Renderer.h"

namespace Game
{
namespace
{
using FenraEngine::Object;

// What a run showed of the creatures and the coins, gathered frame by frame.
struct CreatureSightings
{
    bool birdOnAPost = false, birdOnTheGround = false, birdFollowing = false, birdSwitchedOff = false;
    bool streamerStretched = false, rotatorsRunWhilePerched = false, rotatorsRestInFlight = false;
    std::set<LemurState> lemurStates;
    bool coinsThrown = false, coinsSpinInStep = false;
    FenraEngine::Quaternion firstSpin = FenraEngine::Quaternion::get_identity();
    bool spinTurned = false;

    bool All() const
    {
        return birdOnAPost && birdOnTheGround && birdFollowing && birdSwitchedOff && streamerStretched &&
               rotatorsRunWhilePerched && rotatorsRestInFlight &&
               coinsThrown && coinsSpinInStep &&
               spinTurned && lemurStates.count(LemurState::Riding) > 0;
    }
};

class GameCreaturesPlayerTest : public PlayedGameTest
{
protected:
    void AfterFrame() override
    {
        // From the run on: the game scene's singletons are there.
        if (GameState() != GameController::kPlaying)
            return;
        WatchBirds();
        WatchLemur();
        WatchCoins();
    }

    void WatchBirds()
    {
        PerchRegistry* registry = PerchRegistry::get_Instance();
        for (BirdFlight* bird : *registry->birds)
        {
            const bool live = bird->get_gameObject()->get_activeInHierarchy();
            // A bird's rotator group lists its rotators once it has started.
            orrery::ArrayOf<RotationLag*>* rotators = bird->rotators->members;
            const bool rotatorsRest = rotators == nullptr || (*rotators)[0]->returnToRest;
            if (live && bird->state == BirdState::Perched)
            {
                (bird->perch != nullptr ? m_Seen.birdOnAPost : m_Seen.birdOnTheGround) = true;
                m_Seen.rotatorsRunWhilePerched = m_Seen.rotatorsRunWhilePerched || (rotators != nullptr && !rotatorsRest);
            }
            if (live && bird->state == BirdState::Following)
            {
                m_Followed.insert(bird);
                m_Seen.streamerStretched = m_Seen.streamerStretched ||
                                           (bird->line->length > bird->lineWidth * bird->scale + 0.01f &&
                                            bird->line->line->get_widthMultiplier() > 0.0f);
                m_Seen.rotatorsRestInFlight = m_Seen.rotatorsRestInFlight || (rotators != nullptr && rotatorsRest);
            }
            if (!live && bird->state == BirdState::Inactive && m_Followed.count(bird) > 0)
                m_Seen.birdSwitchedOff = true;
        }
        m_Seen.birdFollowing = m_Seen.birdFollowing || !m_Followed.empty();
    }

    void WatchLemur()
    {
        Lemur* lemur = LemurSpawner::get_Instance()->currentLemur;
        if (!Object::op_Implicit(lemur) || !lemur->get_gameObject()->get_activeInHierarchy())
            return;
        // The coins the run holds less those collected: what the lemur took.
        const RunRecord* run = RunStats::get_Instance()->run;
        const int32_t taken = run->stat04 - run->coins;
        if (m_Seen.lemurStates.insert(lemur->state).second)
            std::printf("lemur %d at x %.1f, rider at %.1f, coins taken %d\n", static_cast<int>(lemur->state),
                        lemur->get_transform()->get_position().x,
                        PlayerController::get_Instance()->get_transform()->get_position().x, taken);
        // The lemur takes coins from the run as it lands on the rider, and throws them behind (its bounce may send
        // it jumping down within the same frame).
        if (lemur->state == LemurState::Riding || lemur->state == LemurState::Jumping)
            m_Seen.coinsThrown = m_Seen.coinsThrown || taken > m_TakenBefore;
        m_TakenBefore = taken;
    }

    void WatchCoins()
    {
        FenraEngine::Transform* spin = EffectTable::get_Instance()->get_transform();
        if (m_Frames++ == 0)
            m_Seen.firstSpin = spin->get_localRotation();
        m_Seen.spinTurned = m_Seen.spinTurned || spin->get_localRotation() != m_Seen.firstSpin;
        for (RandomTriggerEntry* entry : *EffectTable::GetStatics().registry)
            if (entry->trigger->kind == 0 && entry->gameObject->get_activeInHierarchy() &&
                entry->trigger->spinRenderer->get_isVisible())
                m_Seen.coinsSpinInStep = m_Seen.coinsSpinInStep ||
                                         entry->trigger->spinTarget->get_localRotation() == spin->get_localRotation();
    }

    CreatureSightings m_Seen;
    std::set<BirdFlight*> m_Followed;
    int32_t m_TakenBefore = 0;
    int m_Frames = 0;
};

// A new player's first run, the play button pressed and the rider left to ride (the guided run, in which the rider
// does not crash, waits for a tap now and then): birds, the lemur and the coins' spin appear in it.
TEST_F(GameCreaturesPlayerTest, BirdsTheLemurAndTheSpinningCoinsMeetTheRiderOnTheFirstRun)
{
    ASSERT_TRUE(StartToTheMenu());
    m_Game.RunFrames(30);
    SeedTheRun(4);
    InputScript script = ScriptFromTheNextFrame("1 touch began 0 640 510\n2 touch ended 0 640 510\n");
    FenraEngine::Transform* rider = PlayerController::get_Instance()->get_transform();
    float lastX = rider->get_position().x;
    int stalled = 0;
    for (int frame = 0; frame < 9000 && !m_Seen.All(); ++frame)
    {
        RunFrame(&script);
        const float x = rider->get_position().x;
        stalled = x == lastX ? stalled + 1 : 0;
        lastX = x;
        if (stalled == 60)
            Tap(0, 0);
    }
    EXPECT_TRUE(m_Seen.birdOnAPost) << "a bird perched on a post";
    EXPECT_TRUE(m_Seen.birdOnTheGround) << "a bird perched on the ground";
    EXPECT_TRUE(m_Seen.birdFollowing) << "a bird took off and followed the rider";
    EXPECT_TRUE(m_Seen.birdSwitchedOff) << "a bird flew off and switched itself off";
    EXPECT_TRUE(m_Seen.streamerStretched) << "a following bird's streamer drawn, longer than when perched";
    EXPECT_TRUE(m_Seen.rotatorsRunWhilePerched) << "a perched bird's idle rotators run";
    EXPECT_TRUE(m_Seen.rotatorsRestInFlight) << "a following bird's rotators rest";
    for (LemurState state : {LemurState::Found, LemurState::Following, LemurState::Jumping, LemurState::Riding})
        EXPECT_EQ(m_Seen.lemurStates.count(state), 1u) << "the lemur reached state " << static_cast<int>(state);
    EXPECT_TRUE(m_Seen.coinsThrown) << "the lemur threw coins as it landed on the rider";
    EXPECT_TRUE(LemurCoinThrow::get_Instance()->active) << "the requirements read that a throw started";
    EXPECT_TRUE(m_Seen.spinTurned) << "the effect table spins";
    EXPECT_TRUE(m_Seen.coinsSpinInStep) << "visible coins copy its spin";
}
}
}
