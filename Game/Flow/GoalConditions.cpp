/*
 * Decides when the custom goal rules are met and sets their complete flag. Thresholds, set index
 * and unlock flags are judged afresh from current values on each Evaluate. ModeStatGoal instead
 * carries counting and accumulated between calls, so it has to be evaluated regularly and Reset
 * before a new attempt.
 */
#include "Game/Flow/GoalConditions.h"

#include <cmath>

#include "Game/Flow/GoalManager.h"
#include "Game/Flow/GoalTexts.h"
#include "Game/Flow/RunStats.h"
#include "Game/Player/PlayerController.h"
#include "Game/Util/Live.h"
#include "Runtime/Export/Core/Debug.h"

namespace Game
{
namespace
{
using FenraEngine::Object;

constexpr int32_t kBoardMode = 0;
constexpr int32_t kWingsuitMode = 1;
}

void StatThresholdGoal::Evaluate()
{
    percent = 0;
    percentRoundedUp = 0;
    const int32_t count = counters == nullptr ? 0 : counters->get_Count();
    // No counters: nothing to meet (and no share of 100 to divide).
    if (count == 0)
        return;
    // With three counters the share is 33.33, so each met one adds 33 to percent and 34 to
    // percentRoundedUp. All three give 99 and 102, and the second sum completes the goal where the
    // first would fall short.
    const double share = 100.0 / count;
    const int32_t stepUp = static_cast<int32_t>(std::ceil(share));
    const int32_t stepDown = static_cast<int32_t>(std::floor(share));
    for (int32_t i = 0; i < count; ++i)
    {
        StatCounter* counter = counters->get_Item(i);
        if (counter == nullptr || thresholds == nullptr || i >= thresholds->GetLength())
        {
            FenraEngine::Debug::LogWarning(orrery::String::New(goal_condition_texts::kNoThreshold));
            // A skipped counter still took part in the division, so its share stays unearned.
            continue;
        }
        if (counter->GetValue() >= (*thresholds)[i])
        {
            percent += stepDown;
            percentRoundedUp += stepUp;
        }
    }
    if (percentRoundedUp >= 100)
        complete = true;
}

void SetIndexGoal::Construct()
{
    SetContentDefaults();
    CustomGoal::Construct();
}

void SetIndexGoal::Evaluate()
{
    GoalManager* manager = GoalManager::get_Instance();
    if (requirement != nullptr && requirement->IsMet() && Live(manager) &&
        manager->currentLevel >= kRequiredSetIndex)
        complete = true;
}

void UnlockBGoal::Evaluate()
{
    if (RunStats::GetData()->*PlayerData::kUnlockFlagB == 1)
        complete = true;
}

void UnlockAGoal::Evaluate()
{
    if (RunStats::GetData()->*PlayerData::kUnlockFlagA == 1)
        complete = true;
}

void ModeStatGoal::Reset()
{
    CustomGoal::Reset();
    if (counter != nullptr)
        counter->Snapshot();
    accumulated = 0;
}

void ModeStatGoal::Evaluate()
{
    if (PlayerController* player = PlayerController::get_Instance(); Live(player))
    {
        // Other modes, and board mode in other states, leave counting as it was, so it holds from
        // entering the wingsuit until board state 1 or 2.
        if (player->mode == kWingsuitMode)
            counting = true;
        else if (player->mode == kBoardMode && (player->state == 1 || player->state == 2))
            counting = false;
    }
    // Taken on every check so that an increase made while not counting is consumed.
    const int32_t delta = counter != nullptr ? counter->TakeDelta() : 0;
    if (counting)
        accumulated += delta;
    if (accumulated >= target)
        complete = true;
}
}
