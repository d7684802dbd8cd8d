// The lemur's hang below an upside-down rider in a played run: the lemur hops onto the rider while the rider,
// jumped, flips with the jump held; when it lands while the board is past a quarter turn, it hangs, its
// animator's Hanging state attaches it and after the attach delay its ragdoll goes limp. The rider landing upside
// down crashes a few frames later: the limp follows on the crash. Each hop onto the rider is met with the flip
// started a different number of frames into the hop, until one lands in the hang window.
#include <gtest/gtest.h>

#include <iterator>

#include "Game/Creatures/Lemur.h"
#include "Game/Creatures/LemurMovement.h"
#include "Game/Creatures/LemurSpawner.h"
#include "Game/Creatures/LemurVisuals.h"
#include "Game/Flow/GameController.h"
#include "Game/Player/PlayerController.h"
#include "Game/Tests/PlayedGameTest.h"
#include "Game/Util/Live.h"
#include "Game/World/KinematicProp.h"
#include "Runtime/Export/Animation/Animator.h"

namespace Game
{
namespace
{
using FenraEngine::Object;

class GameLemurLimpPlayerTest : public PlayedGameTest
{
};
}

TEST_F(GameLemurLimpPlayerTest, TheLemurHangsBelowAFlippingRiderAndGoesLimp)
{
    ASSERT_TRUE(StartToTheMenu());
    m_Game.RunFrames(30);
    // 7 since the ramps rise as sine curves and the drops fall as smooth ones, which changed the first run's ride
    // once more: the seed 3 rider then met no hop in the hang window.
    SeedTheRun(7);
    InputScript script = ScriptFromTheNextFrame("1 touch began 0 640 510\n2 touch ended 0 640 510\n");
    // Frames from a hop's start to the flip's start, one a hop.
    const int kLeads[] = {20, 26, 14, 32, 23, 17, 29, 11, 35};
    int attempt = 0;
    int hopFrame = -1;
    bool holding = false;
    float lastCooldown = 0.0f;
    int hangFrame = -1;
    bool animatorHung = false;
    bool limpWithinDelay = false;
    bool limp = false;
    float lastX = 0.0f;
    int stalled = 0;
    for (int frame = 0; frame < 12000 && !limp; ++frame)
    {
        RunFrame(&script);
        // The guided run waits for a tap now and then.
        const float x = PlayerController::get_Instance()->get_transform()->get_position().x;
        stalled = x == lastX ? stalled + 1 : 0;
        lastX = x;
        if (stalled == 60 && hangFrame < 0)
            Tap(0, 0);
        Lemur* lemur = LemurSpawner::get_Instance() != nullptr ? LemurSpawner::get_Instance()->currentLemur : nullptr;
        if (!Live(lemur))
            continue;
        KinematicProp* ragdoll = lemur->visuals->ragdoll;
        if (hangFrame >= 0)
        {
            // The hang goes on into the rider's crash: the frame keeps running the lemur's animator and routines.
            FenraEngine::Animator* animator = lemur->visuals->animator;
            animatorHung = animatorHung || animator->GetCurrentAnimatorStateInfo(0).get_shortNameHash() ==
                                               FenraEngine::Animator::StringToHash(orrery::String::New("Hanging"));
            limp = Live(ragdoll) && ragdoll->IsActive();
            // 0.2 s at 60 frames a second.
            limpWithinDelay = limpWithinDelay || (limp && frame - hangFrame < 12);
            if (frame > hangFrame + 60)
                break;
            continue;
        }
        if (GameState() != GameController::kPlaying)
            continue;
        const float cooldown = lemur->movement->jumpCooldown;
        if (cooldown > lastCooldown && hopFrame < 0)
            hopFrame = frame;
        lastCooldown = cooldown;
        if (hopFrame >= 0 && frame == hopFrame + kLeads[attempt % std::size(kLeads)])
        {
            script = ScriptFromTheNextFrame("1 key down space\n");
            holding = true;
        }
        if (lemur->state == LemurState::Hanging)
        {
            hangFrame = frame;
            ASSERT_TRUE(Live(ragdoll));
            EXPECT_FALSE(ragdoll->IsActive()) << "animated as the hang starts";
            continue;
        }
        // The flip is held until the hop has ended, then let go for the next hop.
        if (holding && frame > hopFrame + 70)
        {
            script = ScriptFromTheNextFrame("1 key up space\n");
            holding = false;
            hopFrame = -1;
            ++attempt;
        }
    }
    ASSERT_GE(hangFrame, 0) << "the lemur hung below the rider";
    EXPECT_TRUE(animatorHung) << "its animator reached the Hanging state";
    EXPECT_TRUE(limp) << "its ragdoll went limp";
    EXPECT_FALSE(limpWithinDelay) << "only after the attach delay";
}
}
