// The switch between riding the board (mode 0) and flying the wingsuit (mode 1).
#include "Game/Flow/ScoreManager.h"
#include "Game/Player/BoardController.h"
#include "Game/Player/PlayerController.h"
#include "Game/Player/PlayerTexts.h"
#include "Game/Player/RiderKinds.h"
#include "Game/Player/RiderSounds.h"
#include "Game/Player/WingsuitController.h"
#include "Game/Services/PluginBridges.h"
#include "Game/Util/GameUtil.h"
#include "Game/Util/Live.h"
#include "Runtime/Export/Core/Time.h"
#include "Runtime/Export/Core/Transform.h"
#include "Runtime/Export/Core/YieldInstructions.h"

namespace Game
{
namespace
{
using FenraEngine::Vector3;

constexpr int32_t kSwitchHaptic = 4;
constexpr float kJumpOffSeconds = 0.2f;
constexpr float kBoardInheritFactor = 0.7f;
constexpr float kBoardSpin = -40.0f;

bool IsOnGround(int32_t state)
{
    return state == BoardState::Riding || state == BoardState::Grinding || state == BoardState::WallRiding;
}
}

void PlayerController::ToggleWingsuit()
{
    // Ignored while time is stopped. Deploying works at any speed, but the way back to the board
    // needs forward motion: with velocity.x at 0 or below the call does nothing.
    if (FenraEngine::Time::get_timeScale() <= 0.0f)
        return;
    if (mode != 1)
        StartModeSwitch(1);
    else if (velocity.x > 0.0f)
        StartModeSwitch(0);
}

void PlayerController::StartModeSwitch(int32_t target) { StartCoroutine(MakeModeSwitchRoutine(target)); }

// A player without its two modes is a set-up fault: the switch ends at once.
orrery::Enumerator PlayerController::MakeModeSwitchRoutine(int32_t target)
{
    if (target == mode || !Live(board) || !Live(wingsuit))
        co_return;
    // While the first ride is pending the switch is silent: no haptic here and no deploy sound
    // below.
    if (!board->firstRidePending)
        HapticPluginBridge::Play(kSwitchHaptic);
    if (target == 1)
    {
        // From the ground the rider first jumps off along its own up direction and gets 0.2
        // seconds to rise. The board must stay enabled until then, as it carries out the jump. A
        // rider already in the air only yields once.
        if (IsOnGround(state))
        {
            board->StartTimedAction(BoardState::Airborne, ContactKind::TimedAction,
                                    characterRoot->get_up() * board->get_JumpForce());
            auto* wait = orrery::New<FenraEngine::WaitForSeconds>();
            wait->Construct(kJumpOffSeconds);
            co_yield wait;
        }
        else
            co_yield nullptr;
        state = BoardState::Gliding;
        board->set_enabled(false);
        wingsuit->set_enabled(true);
        if (dropBoardOnDeploy)
            BreakOffBoard(true, Vector3::get_zero(), kBoardSpin, characterRoot->get_up() * -1.0f);
        GameUtil::RotateTowards(characterRoot, false, velocity, 0.0f, 0.0f);
        PlaySwitchEffect(0.0f, 10.0f, 1.0f, 0.0f, 0.3f);
        if (!board->firstRidePending)
            rider_sounds::Post(player_texts::kWingsuitDeployEvent, get_gameObject());
        // Scored once while deployScored stays set, even if no score manager is live. A suppressed
        // deploy does not use up the score: returning to the board lifts the suppression, so the
        // next deploy can score.
        if (!deployScored && !deployScoreSuppressed)
        {
            deployScored = true;
            if (ScoreManager* scores = ScoreManager::get_Instance(); Live(scores))
                scores->AddScoreEvent(wingsuitDeployEvent, false);
        }
    }
    else
    {
        // The way back has no wait: the rider changes over in one go and starts Airborne, whatever
        // is below.
        board->set_enabled(true);
        wingsuit->set_enabled(false);
        ShowBoard();
        PlaySwitchEffect(0.0f, 10.0f, 1.0f, 0.0f, 0.3f);
        board->SetState(BoardState::Airborne);
        deployScoreSuppressed = false;
    }
    // Set last, so during the jump-off wait mode still names the board.
    mode = target;
}

}
