#pragma once

// The native side of the managed Game Center platform
// (FenraEngine.SocialPlatforms.GameCenter.GameCenterPlatform and GcLeaderboard
// in "FenraEngine.GameCenterModule.dll") over the GameKit stand-in.
//
// Results reach managed code as calls of the platform's static methods (and
// of a GcLeaderboard's methods) by name. Calls that fill managed data, and
// the achievement and score-list results, are made at once from GameKit's
// completion handlers; the calls that finish a request are queued and
// delivered one a frame by DeliverGameCenterResults, which the Game Center
// module puts in the player loop. Main thread, except QueueGameCenterCall.

#include <cstdint>

#include "Runtime/Core/Containers/String.h"
#include "Runtime/Scripting/Backend/ScriptingObjectHandle.h"
#include "Runtime/Scripting/Backend/ScriptingTypes.h"

class ScriptingArguments;

struct GameCenterPlatformState
{
    bool supported = false;
    // The local player's picture once loaded, or the placeholder made for it.
    ScriptingObjectHandle localPlayerImage;
};

// Made on first use; GameKit is looked up then. Without it, Authenticate answers
// "GameCenter is not supported" and the other requests do nothing.
GameCenterPlatformState& GetGameCenterPlatform();

void Authenticate(GameCenterPlatformState& state);
bool IsAuthenticated(const GameCenterPlatformState& state);
core::string GetUserName(const GameCenterPlatformState& state);
core::string GetUserID(const GameCenterPlatformState& state);
bool IsUnderage(const GameCenterPlatformState& state);
ScriptingObjectPtr GetUserImage(GameCenterPlatformState& state);

// A new 76 x 76 RGBA32 texture without content, as its managed object.
ScriptingObjectPtr NewPlaceholderImage();

// Players and friends.
void LoadFriends(ScriptingObjectPtr callback);
void LoadUsers(ScriptingArrayPtr userIDs, ScriptingObjectPtr callback);

// Achievements.
void LoadAchievementDescriptions(ScriptingObjectPtr callback);
void LoadAchievements(ScriptingObjectPtr callback);
void ReportProgress(const core::string& identifier, double percent, ScriptingObjectPtr callback);
void ResetAllAchievements();
void SetShowCompletionBanner(bool show);
void ShowAchievementsUI();

// Leaderboards and scores; the leaderboard object is a managed GcLeaderboard.
// Its record (in its pointer field) is made by each load and freed by
// DisposeLeaderboard or by the next load, once no pending lookup needs it.
void ReportScore(int64_t value, const core::string& leaderboardID, ScriptingObjectPtr callback);
void LoadScores(const core::string& leaderboardID, ScriptingObjectPtr callback);
void LoadLeaderboardScores(ScriptingObjectPtr leaderboard, const core::string& leaderboardID, int32_t from, int32_t count,
                           ScriptingArrayPtr userIDs, int32_t playerScope, int32_t timeScope, ScriptingObjectPtr callback);
bool IsLeaderboardLoading(ScriptingObjectPtr leaderboard);
void DisposeLeaderboard(ScriptingObjectPtr leaderboard);
void ShowLeaderboardUI();
void ShowSpecificLeaderboardUI(const core::string& leaderboardID, int32_t timeScope);

// Delivers the oldest queued result call, if any; the player loop's Game Center slot.
void DeliverGameCenterResults();
// Queued result calls not yet delivered.
int GetPendingGameCenterCallCount();
// Native leaderboard records not yet freed (disposed or not).
int GetLeaderboardRecordCount();
// Forgets the process's Game Center state and its queued calls (a new run of
// the player in the same process): the local session, the achievement cache,
// the completion-banner flag and the counters.
void ResetGameCenterPlatform();
