#pragma once

// The game's three leaderboards (the run's total score, its distance and its
// combo points): the end-of-run report, the top entries of the first two
// loaded after sign-in, the profiles of their first five players kept for
// the character menu and the mode-unlock popups, and the platform's own
// leaderboard view. A run that ends before sign-in (the sign-in prompt
// follows the run) is reported once the player has signed in. All state but
// the behaviour itself is static.

#include <cstdint>

#include "Game/Util/ContentFields.h"
#include "Game/Util/Singleton.h"
#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Export/GameCenter/GameCenterPlatform.h"

namespace Game
{
class LeaderboardManager : public Singleton<LeaderboardManager>
{
public:
    static constexpr int32_t kProfilesLoaded = 5;

    struct Statics
    {
        FenraEngine::SocialPlatforms::SocialBoard* scoreBoard;
        FenraEngine::SocialPlatforms::SocialBoard* distanceBoard;
        orrery::List<FenraEngine::SocialPlatforms::SocialPlayerProfile*>* profiles;
        orrery::String* scoreBoardId;
        orrery::String* distanceBoardId;
        orrery::String* thirdBoardId;
        FenraEngine::SocialPlatforms::BoolCallback* scoreBoardLoaded;
        FenraEngine::SocialPlatforms::BoolCallback* distanceBoardLoaded;
        FenraEngine::SocialPlatforms::BoolCallback* scoreReported;
        // The best values of the runs that ended before sign-in, reported once signed in.
        bool runsUnreported;
        int32_t unreportedScore;
        int32_t unreportedDistance;
        int32_t unreportedThird;
    };
    // Made with the board identifiers and an empty cache on first use.
    static Statics& GetStatics();

#define GAME_LEADERBOARD_MANAGER_FIELDS(FIELD)               \
    /* Shown for a player without a picture of their own. */ \
    FIELD(FenraEngine::Texture2D*, defaultPicture, nullptr)
    GAME_CONTENT_FIELDS(LeaderboardManager, GAME_LEADERBOARD_MANAGER_FIELDS)
    void Construct() { SetContentDefaults(); }

    // Reports what runs ended before sign-in, then loads the top entries.
    static void LoadScores();
    // Before sign-in the values are kept for the report after it.
    void ReportScores(int32_t score, int32_t distance, int32_t third);
    void ShowLeaderboardUI();
    // The cached profile of the user id (ordinal comparison), or none.
    static FenraEngine::SocialPlatforms::SocialPlayerProfile* FindEntry(orrery::String* userId);
    // The scene's manager's default picture, or none without a manager.
    static FenraEngine::Texture2D* GetDefaultPicture();

    static void ReportScore(orrery::String* boardId, int32_t value);
    static void OnScoreBoardLoaded(bool success);
    static void OnDistanceBoardLoaded(bool success);
    static void LoadProfiles(orrery::ArrayOf<FenraEngine::SocialPlatforms::SocialScore*>* scores);
    static void OnProfilesLoaded(orrery::ArrayOf<FenraEngine::SocialPlatforms::SocialPlayerProfile*>* profiles);
    static void OnScoreReported(bool success);
};
}
