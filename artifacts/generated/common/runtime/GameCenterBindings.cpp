// Internal calls of FenraEngine.SocialPlatforms.GameCenter.GameCenterPlatform and
// GcLeaderboard, and the Game Center module, which delivers the back end's
// queued results in the player loop's Game Center slot.

#include "PlatformDependent/iPhonePlayer/GameCenter.h"
#include "Runtime/Core/Callbacks/ModuleCallbacks.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Objects/EngineMessage.h"
#include "Runtime/Scripting/Backend/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingBindings.h"
#include "artifacts/generated/common/runtime/BindingRegistration.h"

// These classes sit in a nested namespace, so the full managed name is spelled out. The
// preprocessor turns both arguments into text and joins the pieces: GcLeaderboard and Loading give
// "FenraEngine.SocialPlatforms.GameCenter.GcLeaderboard::Loading". A misspelt argument therefore
// changes the registered name too.
#define FENRA_GAME_CENTER_CALL(Class, Member) \
    FENRA_INTERNAL_CALL_NAMED(Class, Member, "FenraEngine.SocialPlatforms.GameCenter." #Class "::" #Member)

namespace
{
// Sent by nothing in Game Center; set up with the unit.
RegisteredEngineMessage s_GridDimensionsChanged("OnGridDimensionsChanged", 0, nullptr);

// The length is passed along, so the text is not measured up to its first zero character.
ScriptingStringPtr ManagedText(const core::string& text)
{
    return ScriptingStringNewWithLength(text.c_str(), text.size());
}

void InstallGameCenterDelivery()
{
    // A plain assignment: the slot holds one function, whatever was there is replaced, and running
    // this twice leaves the same result.
    GetPlayerLoopCallbacks().slots[kPlayerLoopGameCenterCallbacks] = &DeliverGameCenterResults;
}

// Fills the bindings and cleanup stages, where this module has no work. Since cleanup does
// nothing, the delivery function stays in its slot.
void GameCenterModuleNothing() {}

void GameCenterPlatform_Internal_Authenticate()
{
    // The account queries from here to UserImage all work on the one platform object that
    // GetGameCenterPlatform hands out, so they see the same sign-in state.
    Authenticate(GetGameCenterPlatform());
}

ScriptingBool GameCenterPlatform_Internal_Authenticated()
{
    return IsAuthenticated(GetGameCenterPlatform());
}

ScriptingStringPtr GameCenterPlatform_Internal_UserName()
{
    // The native text is copied into a new managed string on each call, so scripts reading the
    // name often allocate each time.
    return ManagedText(GetUserName(GetGameCenterPlatform()));
}

ScriptingStringPtr GameCenterPlatform_Internal_UserID()
{
    return ManagedText(GetUserID(GetGameCenterPlatform()));
}

ScriptingBool GameCenterPlatform_Internal_Underage()
{
    return IsUnderage(GetGameCenterPlatform());
}

ScriptingObjectPtr GameCenterPlatform_Internal_UserImage()
{
    return GetUserImage(GetGameCenterPlatform());
}

void GameCenterPlatform_Internal_LoadFriends(ScriptingObjectPtr callback)
{
    GetGameCenterPlatform();
    // Only the callback is passed on; the platform fetched just before is not an argument. The
    // friends come back through the callback, not through a return value.
    LoadFriends(callback);
}

void GameCenterPlatform_Internal_LoadAchievementDescriptions(ScriptingObjectPtr callback)
{
    LoadAchievementDescriptions(callback);
}

void GameCenterPlatform_Internal_LoadAchievements(ScriptingObjectPtr callback)
{
    LoadAchievements(callback);
}

void GameCenterPlatform_Internal_ReportProgress(ScriptingStringPtr identifier, double progress, ScriptingObjectPtr callback)
{
    // The identifier is converted to native text before the call, while the progress goes through
    // with no scaling or clamping and the callback stays a managed object.
    ReportProgress(ScriptingStringToCoreString(identifier), progress, callback);
}

void GameCenterPlatform_Internal_ReportScore(int64_t score, ScriptingStringPtr leaderboardID, ScriptingObjectPtr callback)
{
    ReportScore(score, ScriptingStringToCoreString(leaderboardID), callback);
}

void GameCenterPlatform_Internal_LoadScores(ScriptingStringPtr category, ScriptingObjectPtr callback)
{
    LoadScores(ScriptingStringToCoreString(category), callback);
}

void GameCenterPlatform_Internal_ShowAchievementsUI()
{
    ShowAchievementsUI();
}

void GameCenterPlatform_Internal_ShowLeaderboardUI()
{
    ShowLeaderboardUI();
}

void GameCenterPlatform_Internal_LoadUsers(ScriptingArrayPtr userIDs, ScriptingObjectPtr callback)
{
    // Unlike the single strings in the other calls, the ID array is passed on in managed form, so
    // its elements are still managed strings when LoadUsers gets them.
    LoadUsers(userIDs, callback);
}

void GameCenterPlatform_Internal_ResetAllAchievements()
{
    ResetAllAchievements();
}

void GameCenterPlatform_Internal_ShowDefaultAchievementBanner(int32_t value)
{
    // The flag arrives as an int32_t, not as a ScriptingBool; every nonzero value switches the
    // banner on.
    SetShowCompletionBanner(value != 0);
}

void GameCenterPlatform_Internal_ShowSpecificLeaderboardUI(ScriptingStringPtr leaderboardID, int32_t timeScope)
{
    ShowSpecificLeaderboardUI(ScriptingStringToCoreString(leaderboardID), timeScope);
}

void GcLeaderboard_Internal_LoadScores(ScriptingObjectPtr self, ScriptingStringPtr category, int32_t from, int32_t count,
                                       ScriptingArrayPtr userIDs, int32_t playerScope, int32_t timeScope,
                                       ScriptingObjectPtr callback)
{
    // Self is passed on as the managed object and is not resolved to a native one. Loading and
    // Dispose below take the same object, so it is what ties a later query or disposal to this
    // request.
    LoadLeaderboardScores(self, ScriptingStringToCoreString(category), from, count, userIDs, playerScope, timeScope, callback);
}

ScriptingBool GcLeaderboard_Loading(ScriptingObjectPtr self)
{
    return IsLeaderboardLoading(self);
}

void GcLeaderboard_Dispose(ScriptingObjectPtr self)
{
    DisposeLeaderboard(self);
}
}

void RegisterModule_GameCenter()
{
    ModuleCallbacks& callbacks = GetModuleCallbacks();
    // This only registers the installer; the player loop slot is set when the initialize callbacks
    // run. Results cannot be delivered through the slot before then.
    callbacks.initialize.Register(&InstallGameCenterDelivery);
    callbacks.bindings.Register(&GameCenterModuleNothing);
    callbacks.cleanup.Register(&GameCenterModuleNothing);
}

// These lines use the local macro because of the nested namespace. A new call needs both a
// Class_Member function above and a line here.
FENRA_GAME_CENTER_CALL(GameCenterPlatform, Internal_Authenticate)
FENRA_GAME_CENTER_CALL(GameCenterPlatform, Internal_Authenticated)
FENRA_GAME_CENTER_CALL(GameCenterPlatform, Internal_UserName)
FENRA_GAME_CENTER_CALL(GameCenterPlatform, Internal_UserID)
FENRA_GAME_CENTER_CALL(GameCenterPlatform, Internal_Underage)
FENRA_GAME_CENTER_CALL(GameCenterPlatform, Internal_UserImage)
FENRA_GAME_CENTER_CALL(GameCenterPlatform, Internal_LoadFriends)
FENRA_GAME_CENTER_CALL(GameCenterPlatform, Internal_LoadAchievementDescriptions)
FENRA_GAME_CENTER_CALL(GameCenterPlatform, Internal_LoadAchievements)
FENRA_GAME_CENTER_CALL(GameCenterPlatform, Internal_ReportProgress)
FENRA_GAME_CENTER_CALL(GameCenterPlatform, Internal_ReportScore)
FENRA_GAME_CENTER_CALL(GameCenterPlatform, Internal_LoadScores)
FENRA_GAME_CENTER_CALL(GameCenterPlatform, Internal_ShowAchievementsUI)
FENRA_GAME_CENTER_CALL(GameCenterPlatform, Internal_ShowLeaderboardUI)
FENRA_GAME_CENTER_CALL(GameCenterPlatform, Internal_LoadUsers)
FENRA_GAME_CENTER_CALL(GameCenterPlatform, Internal_ResetAllAchievements)
FENRA_GAME_CENTER_CALL(GameCenterPlatform, Internal_ShowDefaultAchievementBanner)
FENRA_GAME_CENTER_CALL(GameCenterPlatform, Internal_ShowSpecificLeaderboardUI)
FENRA_GAME_CENTER_CALL(GcLeaderboard, Internal_LoadScores)
FENRA_GAME_CENTER_CALL(GcLeaderboard, Loading)
FENRA_GAME_CENTER_CALL(GcLeaderboard, Dispose)
