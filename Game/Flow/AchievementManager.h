#pragma once

// The game's achievements: goals with a platform achievement id, evaluated
// by the goal rules outside any level. The manager checks them every few
// seconds of play after sign-in and when the game pauses or a run ends,
// reports their progress to Game Center once per percent, keeps each entry
// in step with what the platform reported at its last load, and runs the
// sign-in prompt (the answer is kept in the player data's signInState:
// 0 never asked, 1 sign-in requested, -1 refused).

#include <cstdint>

#include "Game/Flow/Goal.h"
#include "Game/Flow/GoalTexts.h"
#include "Game/Flow/ScoreEvent.h"
#include "Game/Util/ContentFields.h"
#include "Game/Util/Singleton.h"
#include "Runtime/Export/GameCenter/SocialRecords.h"

namespace Game
{
class AchievementGoal : public Goal
{
public:
#define GAME_ACHIEVEMENT_GOAL_FIELDS(FIELD)                                  \
    FIELD(orrery::String*, achievementId, nullptr)                           \
    /* The platform listed this achievement at its last load. */             \
    FIELD(bool, platformLoaded, false)                                       \
    FIELD(int32_t, platformPercent, 0)                                       \
    /* The percent reported last since the game started (0 after a load). */ \
    FIELD(int32_t, reportedPercent, 0)
    GAME_CONTENT_FIELDS(AchievementGoal, GAME_ACHIEVEMENT_GOAL_FIELDS)
    void Construct() { SetContentDefaults(); Goal::Construct(); }

    // Reports 100 once; nothing else of a goal's completion happens.
    void Complete() override;
    void ClearPlatformState();
};

class AchievementManager : public Singleton<AchievementManager>
{
public:
#define GAME_ACHIEVEMENT_MANAGER_FIELDS(FIELD)                                                             \
    FIELD(float, checkInterval, 5.0f)                                                                      \
    FIELD(orrery::ArrayOf<AchievementGoal*>*, achievements, orrery::ArrayOf<AchievementGoal*>::New(0))     \
    FIELD(bool, promptDone, false)                                                                         \
    /* The platform's achievements have been loaded after sign-in. */                                      \
    FIELD(bool, ready, false)                                                                              \
    FIELD(orrery::ArrayOf<FenraEngine::SocialPlatforms::SocialAchievement*>*, loadedAchievements, nullptr) \
    FIELD(orrery::String*, promptTitleKey, orrery::String::New(achievement_texts::kPromptTitle))           \
    FIELD(orrery::String*, promptTextKey, orrery::String::New(achievement_texts::kPromptText))             \
    FIELD(orrery::String*, acceptKey, orrery::String::New(achievement_texts::kAccept))                     \
    FIELD(orrery::String*, declineKey, orrery::String::New(achievement_texts::kDecline))                   \
    FIELD(orrery::String*, declinedTextKey, orrery::String::New(achievement_texts::kDeclinedText))         \
    FIELD(orrery::String*, declinedButtonKey, orrery::String::New(achievement_texts::kDeclinedButton))
    GAME_CONTENT_FIELDS(AchievementManager, GAME_ACHIEVEMENT_MANAGER_FIELDS)

    void Construct();

    static bool IsAuthenticated();
    static bool IsSignInRequested();
    // Records the request, then asks the platform to sign the local user in.
    void Authenticate();
    // The same request, only when sign-in was requested before; the state is not changed.
    void AuthenticateIfRequested();
    void OnAuthenticated(bool success);
    void OnAchievementsLoaded(orrery::ArrayOf<FenraEngine::SocialPlatforms::SocialAchievement*>* records);
    // Completes the achievement of every character the current level has unlocked.
    void CompleteCharacterAchievements();
    // The periodic check: evaluates the open entries while a run is played.
    void CheckProgress();
    // Dropped with a warning before sign-in and the load; a percent the platform already holds is not sent.
    void ReportProgress(orrery::String* id, int32_t percent);
    // Reports the progress of every open entry that moved past what the platform and this game last knew.
    void ReportAll();
    void OnScoreEventAdded(ScoreEvent* event);
    void ResetProgress();
    static void ShowAchievementsUI();
    void SignOut() {}
    void OnPlatformResult(bool success);
    static orrery::Enumerator MakeSignInPromptRoutine(AchievementManager* manager);

private:
    // Whether the platform's last load holds the id at exactly this percent.
    bool PlatformHolds(orrery::String* id, int32_t percent);
};
}
