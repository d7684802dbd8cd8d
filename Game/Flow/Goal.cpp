/*
 * Tracks one goal from its first progress to its completion. Progress comes from AddProgress for
 * stats and custom goals, from OnScoreEvent for sequences of score events, and from OnComboChanged
 * for combos; all three lead to CheckTarget, which opens the time or distance window and calls
 * Complete once the required amount is reached. The windows are coroutines run by the goal
 * manager, and they set progress back to zero when they run out. Reset prepares the goal for
 * another attempt.
 */
#include "Game/Flow/Goal.h"

#include <string>

#include "Game/Flow/GoalManager.h"
#include "Game/Flow/GoalTexts.h"
#include "Game/Flow/RunStats.h"
#include "Game/Player/PlayerController.h"
#include "Game/Services/AnalyticsEvents.h"
#include "Game/UI/GameHUD.h"
#include "Game/Util/Live.h"
#include "Game/World/TerrainManager.h"
#include "Runtime/Export/Core/Transform.h"
#include "Runtime/Export/Core/Debug.h"
#include "Runtime/Export/Core/Time.h"

namespace Game
{
namespace
{
using FenraEngine::Object;

float PlayerX()
{
    PlayerController* player = PlayerController::get_Instance();
    return Live(player) ? player->get_transform()->get_position().x : 0.0f;
}
}

void Goal::Construct()
{
    SetContentDefaults();
    stat->Construct();
    sequence->Construct();
    ScriptableObject::Construct();
}

void Goal::AddProgress(float seconds)
{
    touched = true;
    activeTime += seconds;
    // These kinds only gather active time here; score events and combos move their progress
    // through the handlers below.
    if (kind == kScoreEventsGoal || kind == kTriggerGoal)
        return;
    if (kind == kCustomGoal && Live(customGoal))
    {
        customGoal->Evaluate();
        if (customGoal->complete)
            Complete();
        CheckTarget();
        return;
    }
    // Such goals add up gains, because a gain may have to be ignored or a window may wipe the sum;
    // the others simply copy the stat's current value.
    const bool countsDeltas = (requirements != nullptr && requirements->GetLength() > 0) || timeWindow > 0.0f ||
                              scope == kLifetime;
    if (countsDeltas)
    {
        // Taken even when the requirements fail. With progress 4 and a delta of 3, met
        // requirements give 7; unmet ones leave 4, or 0 for an unbroken goal.
        const int32_t delta = stat->TakeDelta();
        const bool met = RequirementsMet();
        if (delta >= 1 && met)
            progress += delta;
        else if (!met && scope == kUnbroken)
            progress = 0;
    }
    else
        progress = stat->GetValue();
    CheckTarget();
}

bool Goal::IsComplete()
{
    // Zero seconds refreshes a stat goal without adding active time. The question can itself
    // complete the goal, with the message and the analytics event that follow.
    if (kind == kStatGoal)
        AddProgress(0.0f);
    return complete;
}

float Goal::GetProgressPercent()
{
    if (complete)
        return 100.0f;
    switch (kind)
    {
    case kStatGoal:
    case kScoreEventsGoal:
        // Both sides are converted before dividing, so 3 of 4 gives 75 and not 0.
        return static_cast<float>(progress) / static_cast<float>(requiredAmount) * 100.0f;
    case kCustomGoal:
        return Live(customGoal) ? static_cast<float>(customGoal->percent) : 0.0f;
    default:
        return 0.0f;
    }
}

void Goal::Reset(bool keepProgress)
{
    complete = false;
    completionShown = false;
    touched = false;
    distanceCovered = 0.0f;
    ResetSequence();
    if (kind == kStatGoal)
        stat->Snapshot();
    else if (kind == kCustomGoal && Live(customGoal))
        customGoal->Reset();
    else if (kind == kScoreEventsGoal)
    {
        ResetSequence();
        pending = false;
    }
    // Only a lifetime goal can keep its progress, while active time below is kept for any scope
    // when keepProgress is set.
    if (!(scope == kLifetime && keepProgress))
        progress = 0;
    if (!keepProgress)
        activeTime = 0.0f;
}

void Goal::ResetSequence()
{
    if (sequence != nullptr)
        sequence->Reset();
}

void Goal::OnScoreEvent(ScoreEvent* event)
{
    if (kind != kScoreEventsGoal)
        return;
    // The order matters: an event that arrives while the requirements are unmet never reaches
    // TryAdd, so it cannot advance the sequence.
    if (!RequirementsMet() || sequence == nullptr || !sequence->Any() || !sequence->TryAdd(event) || !sequence->AllDone())
        return;
    sequence->Reset();
    // With finishOnCombo and 3 required, the first two sequences count at once; at progress 2 the
    // test 2 < 2 fails and the last waits for a combo. With countOnCombo each one waits.
    if (!countOnCombo && (!finishOnCombo || progress < requiredAmount - 1))
    {
        ++progress;
        CheckTarget();
    }
    else
        pending = true;
}

void Goal::OnComboChanged(bool committed, int32_t multiplier, int32_t points)
{
    ResetSequence();
    const bool hasEntries = sequence != nullptr && sequence->Any();
    // With sequence entries a combo only confirms a finished sequence; without them the combo
    // itself is what counts. A committed combo below the minimums leaves pending set, an
    // uncommitted one clears it.
    const bool qualifying = hasEntries ? pending && (countOnCombo || finishOnCombo) : RequirementsMet();
    if (qualifying && committed && multiplier >= minComboMultiplier && points >= minComboPoints)
    {
        pending = false;
        ++progress;
        CheckTarget();
    }
    else if (!committed)
        pending = false;
}

void Goal::CheckTarget()
{
    if (requiredAmount > 1)
    {
        GoalManager* manager = GoalManager::get_Instance();
        if (Live(manager))
        {
            // A timeLeft of zero or less means that no window is open, so further progress does
            // not start a second routine. The distance window uses distanceCovered the same way.
            if (progress > 0 && timeWindow > 0.0f && timeLeft <= 0.0f)
                timeWindowRoutine = manager->StartCoroutine(GoalTimeWindowRoutine());
            if (progress > 0 && distanceWindow > 0.0f && distanceCovered <= 0.0f)
                distanceWindowRoutine = manager->StartCoroutine(GoalDistanceWindowRoutine());
        }
    }
    if (progress >= requiredAmount)
        Complete();
}

orrery::Enumerator Goal::GoalTimeWindowRoutine()
{
    timeLeft = timeWindow;
    while (timeLeft > 0.0f && !complete)
    {
        co_yield nullptr;
        // Scaled time, so the window does not run down while the game's time is stopped.
        timeLeft -= FenraEngine::Time::get_deltaTime();
        if (timeLeft <= 0.0f)
            progress = 0;
    }
}

orrery::Enumerator Goal::GoalDistanceWindowRoutine()
{
    const float startX = PlayerX();
    // A small positive value marks the window as open before the rider has moved.
    distanceCovered = 0.01f;
    // From x = 100 with a window of 50, the window ends at 150, or at 99 if the rider is set back.
    while (distanceCovered < distanceWindow && distanceCovered > -1.0f && !complete)
    {
        co_yield nullptr;
        distanceCovered = PlayerX() - startX;
    }
    distanceCovered = 0.0f;
    progress = 0;
}

void Goal::Complete()
{
    if (!complete)
    {
        // Set before anything else, since the window loops end on it and a repeated call must not
        // announce the goal twice.
        complete = true;
        StopWindows();
        if (AnalyticsEvents* analytics = AnalyticsEvents::get_Instance(); Live(analytics))
            analytics->SendGoalCompletedEvent(this);
        GameHUD* hud = GameHUD::get_Instance();
        if (announce && Live(hud))
        {
            hud->StartCoroutine(hud->MakeMessageRoutine(GetTitle()));
            RunStats* stats = RunStats::get_Instance();
            // Counted inside the announcement, so a silent goal never raises the run's total.
            if (countInRun && Live(stats))
                ++stats->run->goalsCompleted;
        }
    }
    touched = false;
    if (TerrainManager* terrain = TerrainManager::get_Instance(); Live(terrain))
        terrain->ApplyGoalSequenceBoosts();
}

bool Goal::AllComplete(orrery::ArrayOf<Goal*>* goals, bool evaluate)
{
    // An empty or null array counts as complete. The loop has no early exit, so with evaluate
    // every live stat goal is brought up to date even after one has failed.
    bool all = true;
    const int32_t count = goals == nullptr ? 0 : goals->GetLength();
    for (int32_t i = 0; i < count; ++i)
    {
        Goal* goal = (*goals)[i];
        if (!Live(goal))
        {
            FenraEngine::Debug::LogError(Text(goal_texts::kMissingGoal + std::to_string(i)));
            // A missing goal is logged but does not hold back the rest.
            continue;
        }
        if (evaluate && goal->kind == kStatGoal)
            goal->AddProgress(0.0f);
        all = all && goal->complete;
    }
    return all;
}

void Goal::StopWindows()
{
    GoalManager* manager = GoalManager::get_Instance();
    if (!Live(manager))
        return;
    if (timeWindowRoutine != nullptr)
        manager->StopCoroutine(timeWindowRoutine);
    if (distanceWindowRoutine != nullptr)
        manager->StopCoroutine(distanceWindowRoutine);
    // Cleared so that a later call does not stop a routine that has already ended.
    timeWindowRoutine = nullptr;
    distanceWindowRoutine = nullptr;
}
}
