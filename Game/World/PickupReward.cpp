/*
 * Adds the score event and the boost independently, passing over either one when it is not set or
 * its receiver is not live.
 */
#include "Game/World/PickupReward.h"

#include "Game/Flow/ScoreManager.h"
#include "Game/Player/BoardController.h"
#include "Game/Player/PlayerController.h"
#include "Game/Util/Singleton.h"

namespace Game
{
void PickupReward::Grant()
{
    if (scoreEvent != nullptr)
        if (ScoreManager* scores = Live(ScoreManager::get_Instance()))
            scores->AddScoreEvent(scoreEvent, false);
    // Zero and negative amounts leave the boost alone; the score event has already been added by
    // then.
    if (boostAmount <= 0)
        return;
    PlayerController* player = Live(PlayerController::get_Instance());
    if (player != nullptr && Live(player->board))
        player->board->AddBoost(boostAmount);
}
}
