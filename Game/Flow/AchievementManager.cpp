/*
 * Signs the local user in, copies the platform's achievement records into the goal entries and
 * sends progress back. Control passes through callbacks: Authenticate leads to OnAuthenticated,
 * which loads the records, and OnAchievementsLoaded raises ready and starts the repeating
 * CheckProgress. Partial percentages come from ReportAll and the final 100 from an entry's
 * Complete; both pass through ReportProgress, which drops them until ready is set. The callbacks
 * are bound by method name and parameter count, so a renamed method needs its string changed too.
 */
#include "Game/Flow/AchievementManager.h"

#include <cmath>

#include "Game/Flow/GameController.h"
#include "Game/Flow/GoalManager.h"
#include "Game/Flow/GoalTexts.h"
#include "Game/Flow/MethodDelegate.h"
#include "Game/Flow/RunStats.h"
#include "Game/Flow/StatCounter.h"
#include "Game/Player/CharacterSet.h"
#include "Game/Services/AnalyticsEvents.h"
#include "Game/Services/PlatformQueries.h"
#include "Game/Services/LeaderboardManager.h"
#include "Game/UI/DialogBox.h"
#include "Game/UI/Localization.h"
#include "Game/UI/MenuPages.h"
#include "Game/Util/Live.h"
#include "Runtime/Export/Core/Debug.h"
#include "Runtime/Export/GameCenter/GameCenterPlatform.h"

namespace Game
{
namespace
{
namespace literals = achievement_texts;
using FenraEngine::Object;
using FenraEngine::SocialPlatforms::AchievementsCallback;
using FenraEngine::SocialPlatforms::BoolCallback;
using FenraEngine::SocialPlatforms::SocialAchievement;
using FenraEngine::SocialPlatforms::SocialApi;

constexpr int32_t kSignInRequested = 1;
constexpr int32_t kSignInRefused = -1;
constexpr int32_t kQuestionDialog = 2;
constexpr int32_t kNoticeDialog = 1;

void Warn(const char* text)
{
    FenraEngine::Debug::LogWarning(orrery::String::New(text));
}
}

void AchievementGoal::Complete()
{
    if (complete)
        return;
    // Raised before the report, so a second call sends nothing; it stays raised even if the report
    // is dropped, until ClearPlatformState lowers it at the next load.
    complete = true;
    if (AchievementManager* manager = AchievementManager::get_Instance(); Live(manager))
        manager->ReportProgress(achievementId, 100);
}

// Leaves the goal's own progress untouched; only the completion flag and the platform figures are
// reset.
void AchievementGoal::ClearPlatformState()
{
    complete = false;
    platformLoaded = false;
    platformPercent = 0;
    reportedPercent = 0;
}

void AchievementManager::Construct()
{
    SetContentDefaults();
    Singleton::Construct();
}

bool AchievementManager::IsAuthenticated()
{
    return SocialApi::get_localUser()->get_authenticated();
}

bool AchievementManager::IsSignInRequested()
{
    return RunStats::GetData()->signInState == kSignInRequested;
}

void AchievementManager::Authenticate()
{
    // Stored before the platform answers, and a failure does not take it back, so
    // AuthenticateIfRequested will try again later.
    RunStats::GetData()->signInState = kSignInRequested;
    SocialApi::get_localUser()->Authenticate(MethodDelegate<BoolCallback>(this, "OnAuthenticated", 1));
}

void AchievementManager::AuthenticateIfRequested()
{
    if (IsSignInRequested())
        SocialApi::get_localUser()->Authenticate(MethodDelegate<BoolCallback>(this, "OnAuthenticated", 1));
}

void AchievementManager::OnAuthenticated(bool success)
{
    if (success && IsAuthenticated())
    {
        FenraEngine::SocialPlatforms::GameCenter::GameCenterPlatform::ShowDefaultAchievementCompletionBanner(true);
        SocialApi::LoadAchievements(MethodDelegate<AchievementsCallback>(this, "OnAchievementsLoaded", 1));
        if (LeaderboardManager* boards = LeaderboardManager::get_Instance(); Live(boards))
            boards->LoadScores();
        return;
    }
    Warn(literals::kSignInFailed);
    if (MenuPages* pages = MenuPages::get_Instance(); Live(pages))
        pages->RefreshLeaderboard();
}

void AchievementManager::OnAchievementsLoaded(orrery::ArrayOf<SocialAchievement*>* records)
{
    // Must be raised before CompleteCharacterAchievements below, whose reports would otherwise be
    // dropped. It is raised for a null list too, which leaves the live entries at zero percent.
    ready = true;
    for (AchievementGoal* entry : *achievements)
        if (Live(entry))
            entry->ClearPlatformState();
    if (records != nullptr)
        for (SocialAchievement* record : *records)
        {
            if (record == nullptr)
                continue;
            // The search goes on after a match, so entries that share an id are all updated.
            for (AchievementGoal* entry : *achievements)
            {
                if (!Live(entry) || !orrery::String::Equal(entry->achievementId, record->get_id()))
                    continue;
                entry->platformLoaded = true;
                entry->platformPercent = static_cast<int32_t>(record->get_percentCompleted());
                entry->complete = record->get_completed();
                // Rebuilds the event count from the percentage. Rounding up keeps it from falling
                // below that percentage: 33 percent of 50 is 16.5 and becomes 17, while 16 would
                // be only 32 percent.
                if (entry->kind == kScoreEventsGoal && entry->scope == kLifetime)
                    entry->progress = static_cast<int32_t>(
                        std::ceil(static_cast<float>(entry->platformPercent) / 100.0f * static_cast<float>(entry->requiredAmount)));
            }
        }
    // Has to be in place before the next call, since ReportProgress consults it through
    // PlatformHolds.
    loadedAchievements = records;
    CompleteCharacterAchievements();
    // Cancelling first keeps a second sign-in from adding another timer beside the running one.
    CancelInvoke(orrery::String::New(literals::kCheckProgressMethod));
    InvokeRepeating(orrery::String::New(literals::kCheckProgressMethod), checkInterval, checkInterval);
}

void AchievementManager::CompleteCharacterAchievements()
{
    CharacterSet* set = CharacterSet::get_Instance();
    GoalManager* goals = GoalManager::get_Instance();
    if (!Live(set) || set->characters == nullptr)
        return;
    const int32_t level = Live(goals) ? goals->currentLevel : 0;
    for (int32_t i = 0; i < set->characters->get_Count(); ++i)
    {
        Character* character = set->characters->get_Item(i);
        if (!Live(character) || !Live(character->stats))
            continue;
        CharacterStats* stats = character->stats;
        // With currentLevel 4, a character with unlock level 5 qualifies and one with 6 does not.
        // Without a goal manager the level counts as 0.
        if (level + 1 >= stats->GetUnlockLevel() && Live(stats->unlockAchievement))
            stats->unlockAchievement->Complete();
    }
}

void AchievementManager::CheckProgress()
{
    if (!IsAuthenticated() || !ready || GameController::GetStatics().state != GameController::kPlaying || IsZenModeOn())
        return;
    for (AchievementGoal* entry : *achievements)
        if (IsOpenGoal(entry))
            entry->AddProgress(0.0f);
}

void AchievementManager::ReportAll()
{
    if (!IsAuthenticated() || !ready)
        return;
    for (AchievementGoal* entry : *achievements)
    {
        if (!IsOpenGoal(entry))
            continue;
        entry->AddProgress(0.0f);
        const int32_t percent = entry->GetProgressInt();
        // A finished goal is left to Complete, which sends the 100 itself. With 40 on the
        // platform, a progress of 55 is sent once and then held back until it changes; 35 would
        // not be sent, being below 40.
        if (percent < 100 && percent != entry->reportedPercent && entry->platformPercent < percent)
        {
            ReportProgress(entry->achievementId, percent);
            entry->reportedPercent = percent;
        }
    }
}

bool AchievementManager::PlatformHolds(orrery::String* id, int32_t percent)
{
    // Compares for equality, so a stored 40 blocks 40 but not 39 or 41; holding back lower values
    // is up to ReportAll.
    if (loadedAchievements != nullptr)
        for (SocialAchievement* record : *loadedAchievements)
            if (record != nullptr && orrery::String::Equal(record->get_id(), id) &&
                record->get_percentCompleted() == static_cast<double>(percent))
                return true;
    return false;
}

void AchievementManager::ReportProgress(orrery::String* id, int32_t percent)
{
    if (!IsAuthenticated() || !ready)
    {
        Warn(literals::kNotSignedIn);
        return;
    }
    if (PlatformHolds(id, percent))
        return;
    GameCenterHelper::ReportAchievementProgress(id, true, static_cast<float>(percent));
    AnalyticsEvents::SendAchievementEvent(id);
}

void AchievementManager::OnScoreEventAdded(ScoreEvent* event)
{
    for (AchievementGoal* entry : *achievements)
        if (IsOpenGoal(entry) && entry->kind == kScoreEventsGoal)
            entry->OnScoreEvent(event);
}

void AchievementManager::ResetProgress()
{
    for (AchievementGoal* entry : *achievements)
        if (Live(entry))
            entry->ClearPlatformState();
}

void AchievementManager::ShowAchievementsUI()
{
    SocialApi::ShowAchievementsUI();
}

void AchievementManager::OnPlatformResult(bool success)
{
    if (!success)
        Warn(literals::kPlatformFailed);
}

// Runs as a coroutine that polls the dialog once per frame. promptDone is lowered at the start and
// raised on each way out, including the one without a dialog, so that whoever waits on it is
// released.
orrery::Enumerator AchievementManager::MakeSignInPromptRoutine(AchievementManager* manager)
{
    manager->promptDone = false;
    DialogBox* dialog = DialogBox::get_Instance();
    if (!Live(dialog))
    {
        manager->promptDone = true;
        co_return;
    }
    dialog->Show(kQuestionDialog, Localization::Localize(manager->promptTitleKey), Localization::Localize(manager->promptTextKey),
                 Localization::Localize(manager->acceptKey), Localization::Localize(manager->declineKey), 0, 0);
    co_yield nullptr;
    while (!dialog->answered)
        co_yield nullptr;
    if (dialog->firstChosen)
    {
        manager->Authenticate();
        dialog->SetVisible(false);
        manager->promptDone = true;
        co_return;
    }
    // Stored before the notice is shown, so the refusal holds even if the notice is never closed,
    // and AuthenticateIfRequested does nothing until Authenticate is called again.
    RunStats::GetData()->signInState = kSignInRefused;
    dialog->Show(kNoticeDialog, Localization::Localize(manager->promptTitleKey), Localization::Localize(manager->declinedTextKey),
                 Localization::Localize(manager->declinedButtonKey), orrery::String::New(""), 0, 0);
    co_yield nullptr;
    while (!dialog->answered)
        co_yield nullptr;
    dialog->SetVisible(false);
    manager->promptDone = true;
}
}
