/*
 * Keeps track of the current goal level, feeds score events and elapsed time into its open goals,
 * and copies their state to and from the player data. Most methods reach the goals through
 * CurrentGoals, which gives null once the set is finished, so they then have no goals to work on.
 * Start subscribes to the score manager and begins the repeating Tick, and OnDestroy undoes the
 * subscriptions. AdvanceIfComplete moves to the next level, and SaveProgress and LoadProgress must
 * agree on how a goal is packed into one integer.
 */
#include "Game/Flow/GoalManager.h"

#include <algorithm>

#include "Game/Flow/AchievementManager.h"
#include "Game/Flow/GameController.h"
#include "Game/Flow/GoalTexts.h"
#include "Game/Flow/MethodDelegate.h"
#include "Game/Flow/RunStats.h"
#include "Game/Flow/ScoreManager.h"
#include "Game/Flow/StatCounter.h"
#include "Game/Player/CharacterSet.h"
#include "Game/Services/AnalyticsEvents.h"
#include "Game/UI/DialogBox.h"
#include "Game/UI/GoalReviewPage.h"
#include "Game/UI/MenuPages.h"
#include "Game/Util/Live.h"
#include "Runtime/Export/Core/Debug.h"

namespace Game
{
bool IsOpenGoal(Goal* goal)
{
    return Live(goal) && !goal->complete;
}

namespace
{
using FenraEngine::Object;
using State = GameController::GameState;

// Completion shares a slot with ordinary progress, so its two states are negative, a range that
// SaveProgress never writes for an open goal.
constexpr int32_t kSlotComplete = -1;
constexpr int32_t kSlotCompleteShown = -2;
constexpr int32_t kAlternateCoins = 10000;

// The pointer leads into the player data itself, so writing through it changes the saved value. An
// index of 3 or more gives null, which callers going past three goals must check; a negative index
// is not allowed.
int32_t* ProgressSlot(PlayerData* data, int32_t i)
{
    int32_t* slots[] = {&data->goalProgress0, &data->goalProgress1, &data->goalProgress2};
    return i < 3 ? slots[i] : nullptr;
}

void ResetLevel(GoalLevel* level)
{
    if (!Live(level))
        return;
    level->ResetSteps();
    if (level->goals != nullptr)
        for (Goal* goal : *level->goals)
            if (Live(goal))
                goal->Reset(false);
}
}

void GoalManager::Construct()
{
    SetContentDefaults();
    Singleton::Construct();
}

void GoalManager::Start()
{
    ResetSequences();
    // Handlers are bound by method name and parameter count, so renaming one or changing its
    // parameters means changing the strings and numbers here and in OnDestroy, which has to
    // describe the same handlers to remove them.
    ScoreManager::add_ScoreEventAdded(
        MethodDelegate<ScoreEventCallback>(this, "OnScoreEventAdded", 1));
    ScoreManager::add_ComboChanged(MethodDelegate<ComboCallback>(this, "OnComboChanged", 3));
    ScoreManager::add_ScoresCleared(MethodDelegate<ScoresClearedCallback>(this, "ResetSequences", 0));
    // Tick is also found by name. It credits goals with tickInterval on each call, so the repeat
    // rate and the credited time must stay the same value.
    InvokeRepeating(orrery::String::New("Tick"), tickInterval, tickInterval);
}

// The score manager's events are class-wide: a destroyed manager leaves them.
void GoalManager::OnDestroy()
{
    ScoreManager::remove_ScoreEventAdded(
        MethodDelegate<ScoreEventCallback>(this, "OnScoreEventAdded", 1));
    ScoreManager::remove_ComboChanged(MethodDelegate<ComboCallback>(this, "OnComboChanged", 3));
    ScoreManager::remove_ScoresCleared(MethodDelegate<ScoresClearedCallback>(this, "ResetSequences", 0));
}

// One past the last index is the normal finished state: with five levels, currentLevel 5 means
// finished. A null level array counts as finished too.
bool GoalManager::IsSetFinished()
{
    orrery::ArrayOf<GoalLevel*>* active = GetActiveLevels();
    return active == nullptr || currentLevel >= active->GetLength();
}

GoalLevel* GoalManager::GetCurrentLevel()
{
    // Both ends of the range are checked here, which is what makes the index below valid. Callers
    // get null for a finished set or a negative level.
    if (IsSetFinished() || currentLevel < 0)
        return nullptr;
    return (*GetActiveLevels())[currentLevel];
}

orrery::ArrayOf<Goal*>* GoalManager::CurrentGoals()
{
    GoalLevel* level = GetCurrentLevel();
    return Live(level) ? level->goals : nullptr;
}

int32_t GoalManager::CountCompleted()
{
    int32_t completed = 0;
    if (orrery::ArrayOf<Goal*>* goals = CurrentGoals())
        for (Goal* goal : *goals)
            if (Live(goal) && goal->complete)
                ++completed;
    return completed;
}

int32_t GoalManager::GetOverallProgress()
{
    // Counts each earlier level as three goals, so level index 4 with two complete goals gives 14.
    int32_t overall = 3 * currentLevel;
    if (orrery::ArrayOf<Goal*>* goals = CurrentGoals())
        for (Goal* goal : *goals)
            if (Live(goal) && goal->complete)
                ++overall;
    return overall;
}

// True in two cases: some goal is complete but not yet shown, or no live goal is still open, even
// if all completions have been shown. In the second case the level itself is ready to be left
// behind.
bool GoalManager::HasCompletionToShow()
{
    if (IsSetFinished())
        return false;
    orrery::ArrayOf<Goal*>* goals = CurrentGoals();
    bool all = true;
    if (goals != nullptr)
        for (Goal* goal : *goals)
        {
            if (!Live(goal))
                continue;
            if (goal->complete && !goal->completionShown)
                return true;
            all = all && goal->complete;
        }
    return all;
}

// The first goal that passes all the tests is completed and the search stops. A goal with the
// right name but another kind, or with unmet requirements, is passed over, so the call can end in
// the error log although the name exists. A finished set and zen mode return without logging.
void GoalManager::CompleteGoalByName(orrery::String* name)
{
    if (IsSetFinished() || IsZenModeOn())
        return;
    const std::string wanted = name == nullptr ? std::string() : name->ToUtf8();
    if (orrery::ArrayOf<Goal*>* goals = CurrentGoals())
        for (Goal* goal : *goals)
            if (Live(goal) && goal->get_name()->ToUtf8() == wanted && goal->kind == kTriggerGoal &&
                goal->RequirementsMet())
            {
                goal->Complete();
                return;
            }
    FenraEngine::Debug::LogError(Text(goal_texts::kNoTriggerGoal + wanted));
}

void GoalManager::PrepareCurrentLevel()
{
    orrery::ArrayOf<Goal*>* goals = CurrentGoals();
    if (goals == nullptr)
        return;
    for (Goal* goal : *goals)
    {
        if (!Live(goal))
            continue;
        goal->announce = true;
        if (!goal->complete)
            goal->Reset(true);
        if (goal->kind == kTriggerGoal)
            goal->complete = true;
    }
}

void GoalManager::SaveProgress()
{
    PlayerData* data = RunStats::GetData();
    data->goalSetIndex = currentLevel;
    orrery::ArrayOf<Goal*>* goals = IsSetFinished() ? nullptr : CurrentGoals();
    // All three slots are written each time, so a missing goal or a finished set leaves 0 and not
    // a value from an earlier level. An open goal at 40 is stored as 40 and one at -5 as 0; a
    // complete goal becomes -1, or -2 once its completion has been shown.
    for (int32_t i = 0; i < 3; ++i)
    {
        Goal* goal = goals != nullptr && i < goals->GetLength() ? (*goals)[i] : nullptr;
        int32_t value = 0;
        if (Live(goal))
            value = goal->complete ? (goal->completionShown ? kSlotCompleteShown : kSlotComplete)
                                   : std::max(goal->progress, 0);
        *ProgressSlot(data, i) = value;
    }
}

void GoalManager::LoadProgress()
{
    PlayerData* data = RunStats::GetData();
    // The alternate set is used only while it is enabled and goalFlag is 0. Accepting the offer in
    // OfferNormalSetRoutine sets that flag, so later loads stay on set mode 0.
    if (!alternateSetEnabled || data->goalFlag != 0)
        setMode = 0;
    else
    {
        setMode = 1;
        // Raises the balance to a minimum and does not add to it: 2500 becomes 10000, while 12000
        // is left alone.
        if (data->coins < kAlternateCoins)
            data->coins = kAlternateCoins;
    }
    // The level must be set before CurrentGoals is called, since that picks the goals by this
    // index.
    currentLevel = data->goalSetIndex;
    if (orrery::ArrayOf<Goal*>* goals = CurrentGoals())
        for (int32_t i = 0; i < goals->GetLength(); ++i)
        {
            Goal* goal = (*goals)[i];
            if (!Live(goal))
                continue;
            const int32_t* slot = ProgressSlot(data, i);
            // Only three goals have a slot, so a fourth goal would load with progress 0.
            const int32_t value = slot == nullptr ? 0 : *slot;
            if (value == kSlotComplete)
                goal->complete = true;
            else if (value == kSlotCompleteShown)
            {
                goal->complete = true;
                goal->completionShown = true;
            }
            else
                goal->progress = value;
        }
    PrepareCurrentLevel();
}

// Returns true when the level changed, including the step past the last level, where there is no
// new level to reset.
bool GoalManager::AdvanceIfComplete()
{
    if (!Goal::AllComplete(CurrentGoals(), false))
        return false;
    // Sent before the increment, while the level just completed is still the current one.
    if (AnalyticsEvents* analytics = AnalyticsEvents::get_Instance(); Live(analytics))
        analytics->SendLevelEvent();
    ++currentLevel;
    if (IsSetFinished())
        return true;
    ResetLevel(GetCurrentLevel());
    return true;
}

// Clears steps and goals in all active levels but leaves currentLevel as it is, so a restart also
// needs the caller to set that.
void GoalManager::ResetAllLevels()
{
    if (orrery::ArrayOf<GoalLevel*>* active = GetActiveLevels())
        for (GoalLevel* level : *active)
            ResetLevel(level);
}

void GoalManager::OfferNormalSet()
{
    StartCoroutine(OfferNormalSetRoutine());
}

orrery::Enumerator GoalManager::OfferNormalSetRoutine()
{
    DialogBox* dialog = DialogBox::get_Instance();
    if (!Live(dialog))
        co_return;
    dialog->Show(DialogBox::kQuestion, orrery::String::New(goal_texts::kOfferTitle), orrery::String::New(goal_texts::kOfferText),
                 orrery::String::New(goal_texts::kOfferAccept), orrery::String::New(goal_texts::kOfferDecline), false);
    // The dialog can be destroyed while the routine waits, so it is tested on each pass and once
    // more after the loop, before its answer is read.
    while (Live(dialog) && !dialog->answered)
        co_yield nullptr;
    if (!Live(dialog))
        co_return;
    // Accepting restarts at the first level of set mode 0 and refreshes those pages that are on
    // screen. Declining changes nothing and only closes the dialog, so goalFlag stays as it was.
    if (dialog->confirmed)
    {
        setMode = 0;
        currentLevel = 0;
        GoalReviewPage* review = GoalReviewPage::get_Instance();
        if (Live(review) && review->get_gameObject()->get_activeInHierarchy())
            review->RefreshNextUnlockLabel();
        MenuPages* pages = MenuPages::get_Instance();
        if (Live(pages) && pages->get_gameObject()->get_activeInHierarchy())
        {
            pages->RefreshGoals();
            if (CharacterSet* characters = CharacterSet::get_Instance(); Live(characters))
                characters->SelectCharacter(0);
            RunStats::GetData()->selectedCharacter = 0;
        }
        RunStats::GetData()->goalFlag = 1;
    }
    dialog->SetVisible(false);
}

void GoalManager::OnScoreEventAdded(ScoreEvent* event)
{
    if (IsZenModeOn())
        return;
    // Achievements hear about the event before the goals do, and still hear about it when the goal
    // set is finished.
    if (AchievementManager* achievements = AchievementManager::get_Instance(); Live(achievements))
        achievements->OnScoreEventAdded(event);
    if (orrery::ArrayOf<Goal*>* goals = CurrentGoals())
        for (Goal* goal : *goals)
            if (IsOpenGoal(goal) && goal->kind == kScoreEventsGoal)
                goal->OnScoreEvent(event);
}

void GoalManager::OnComboChanged(bool committed, int32_t multiplier, int32_t points)
{
    if (IsZenModeOn())
        return;
    if (orrery::ArrayOf<Goal*>* goals = CurrentGoals())
        for (Goal* goal : *goals)
            if (IsOpenGoal(goal) && goal->kind == kScoreEventsGoal)
                goal->OnComboChanged(committed, multiplier, points);
}

// Called once by Start and again whenever the score manager reports cleared scores, so goals do
// not carry a half-done sequence over.
void GoalManager::ResetSequences()
{
    if (GoalLevel* level = GetCurrentLevel(); Live(level))
        level->ResetSequences();
}

void GoalManager::Tick()
{
    const int32_t state = GameController::GetStatics().state;
    // Time counts while playing, after a crash and in the zen-paused state, but zen mode itself
    // stops it whatever the state.
    if (IsZenModeOn() || (state != State::kPlaying && state != State::kCrashed && state != State::kZenPaused))
        return;
    if (orrery::ArrayOf<Goal*>* goals = CurrentGoals())
        for (Goal* goal : *goals)
            if (IsOpenGoal(goal))
                goal->AddProgress(tickInterval);
}
}
