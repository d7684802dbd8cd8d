/*
 * Sets the contract between game code, the service interface and the native result calls.
 * SocialApi forwards to the service that SocialPlatformHolder holds, and GameCenterPlatform is
 * what the holder creates when it has none. The callback aliases differ in argument type, yet
 * delegates travel to native code as orrery::Object, so a result method must cast to the alias its
 * request accepted. State that outlasts a call lives in the Statics blocks, not in instances.
 */
#pragma once

// FenraEngine.SocialPlatforms.GameCenter.GameCenterPlatform, the social
// platform of "FenraEngine.GameCenterModule.dll": requests go down through
// internal calls, answers come back as calls of its static result methods,
// which native code finds by name. The game reaches it through SocialApi.

#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Export/GameCenter/SocialRecords.h"

namespace FenraEngine::SocialPlatforms
{
using BoolCallback = Events::FenraAction<bool>;
using AuthenticateCallback = Events::FenraAction<bool, orrery::String*>;
using DescriptionsCallback = Events::FenraAction<orrery::ArrayOf<SocialAchievementInfo*>*>;
using AchievementsCallback = Events::FenraAction<orrery::ArrayOf<SocialAchievement*>*>;
using ScoresCallback = Events::FenraAction<orrery::ArrayOf<SocialScore*>*>;
using ProfilesCallback = Events::FenraAction<orrery::ArrayOf<SocialPlayerProfile*>*>;

// The service interface that GameCenterPlatform implements; its methods are
// reached through the runtime's interface dispatch.
class ISocialService : public orrery::Interface
{
};

class GameCenterPlatformBase;

// The active platform, made on first use.
class SocialPlatformHolder : public orrery::Object
{
public:
    static ISocialService* get_Instance();
    // Makes a new service on each call and does not store it; get_Instance does the storing.
    static ISocialService* SelectPlatform();

    // Laid over the runtime's static block for the class by a cast, so its fields must match that
    // block in order and type.
    struct Statics
    {
        ISocialService* s_Instance;
    };
};

class SocialApi : public orrery::Object
{
public:
    // Asked anew by each forwarding method, so the first use of any of them may create the
    // service.
    static ISocialService* get_Active() { return SocialPlatformHolder::get_Instance(); }
    static void ReportProgress(orrery::String* achievementID, double progress, BoolCallback* callback);
    static SocialLocalPlayer* get_localUser();
    static void LoadAchievements(AchievementsCallback* callback);
    static void ShowAchievementsUI();
    static SocialBoard* CreateLeaderboard();
    static void LoadUsers(orrery::ArrayOf<orrery::String*>* userIDs, ProfilesCallback* callback);
    static void ReportScore(int64_t score, orrery::String* board, BoolCallback* callback);
    static void ShowLeaderboardUI();
};

// Calls of ISocialService methods on a service.
void AuthenticateThroughService(ISocialService* service, SocialLocalPlayer* user, BoolCallback* callback);
// Lets SocialBoard::LoadScores reach a service without knowing its concrete class.
void LoadBoardThroughService(ISocialService* service, SocialBoard* board, BoolCallback* callback);
}

namespace FenraEngine::SocialPlatforms::GameCenter
{
class GameCenterPlatform : public orrery::Object
{
public:
    // ISocialService.
    SocialLocalPlayer* get_localUser();
    // Wraps the callback in an adapter and ends in the overload below.
    void Authenticate(SocialLocalPlayer* user, BoolCallback* callback);
    // The user argument is ignored: the result is written to the shared local user.
    void Authenticate(SocialLocalPlayer* user, AuthenticateCallback* callback);
    void LoadFriends(SocialLocalPlayer* user, BoolCallback* callback);
    void LoadAchievementDescriptions(DescriptionsCallback* callback);
    void ReportProgress(orrery::String* id, double progress, BoolCallback* callback);
    void LoadAchievements(AchievementsCallback* callback);
    void ReportScore(int64_t score, orrery::String* board, BoolCallback* callback);
    void LoadScores(orrery::String* category, ScoresCallback* callback);
    // The callback reports success alone; the scores are put on the board by a GcLeaderboard
    // created for the request.
    void LoadScores(SocialBoard* board, BoolCallback* callback);
    bool GetLoading(SocialBoard* board);
    void ShowAchievementsUI();
    void ShowLeaderboardUI();
    void LoadUsers(orrery::ArrayOf<orrery::String*>* userIDs, ProfilesCallback* callback);
    SocialBoard* CreateLeaderboard();
    SocialAchievement* CreateAchievement();

    static void ResetAllAchievements(BoolCallback* callback);
    static void ShowDefaultAchievementCompletionBanner(bool value);
    static void ShowSpecificLeaderboardUI(orrery::String* leaderboardID, BoardTimeScope timeScope);

    // Result methods, called by native code.
    static void AuthenticateCallbackWrapper(int32_t result, orrery::String* error);
    // Has to run before descriptions are set by index, because it determines how many slots there
    // are.
    static void ClearAchievementDescriptions(int32_t size);
    static void SetAchievementDescription(GcAchievementDescriptionData data, int32_t number);
    static void SetAchievementDescriptionImage(Texture2D* texture, int32_t number);
    static void TriggerAchievementDescriptionCallback(orrery::Object* callback);
    static void AchievementCallbackWrapper(orrery::Object* callback, orrery::ArrayOf<GcAchievementData>* result);
    static void ProgressCallbackWrapper(orrery::Object* callback, bool success);
    static void ScoreCallbackWrapper(orrery::Object* callback, bool success);
    static void ScoreLoaderCallbackWrapper(orrery::Object* callback, orrery::ArrayOf<GcScoreData>* result);
    static void LeaderboardCallbackWrapper(orrery::Object* callback, bool success);
    static void ClearFriends(int32_t size);
    static void ClearUsers(int32_t size);
    static void SetFriends(GcUserProfileData data, int32_t number);
    static void SetUser(GcUserProfileData data, int32_t number);
    static void SetFriendImage(Texture2D* texture, int32_t number);
    static void SetUserImage(Texture2D* texture, int32_t number);
    // A result of 1 means success, and any other value means failure.
    static void TriggerFriendsCallbackWrapper(orrery::Object* callback, int32_t result);
    static void TriggerUsersCallbackWrapper(orrery::Object* callback);
    static void TriggerResetAchievementCallback(bool result);
    static void PopulateLocalUser();
    static void SafeSetUserImage(orrery::ArrayOf<SocialPlayerProfile*>*& array, Texture2D* texture, int32_t number);
    // The array is taken by reference because the call may replace it.
    static void SafeClearArray(orrery::ArrayOf<SocialPlayerProfile*>*& array, int32_t size);

    struct Statics
    {
        // Held until AuthenticateCallbackWrapper has invoked it, then set back to null.
        AuthenticateCallback* s_AuthenticateCallback;
        orrery::ArrayOf<SocialAchievementInfo*>* s_AchievementDescriptions;
        // After TriggerFriendsCallbackWrapper the local user refers to this same array.
        orrery::ArrayOf<SocialPlayerProfile*>* s_Friends;
        orrery::ArrayOf<SocialPlayerProfile*>* s_Users;
        BoolCallback* s_ResetAchievementsCallback;
        // Null until get_localUser first runs; PopulateLocalUser throws while it is null.
        SocialLocalPlayer* s_LocalUser;
        // A null here tells GetStatics that the block still has to be set up.
        orrery::List<GcLeaderboard*>* s_Leaderboards;
    };
    // The static block, made by the class's static initialiser on first use.
    static Statics& GetStatics();

private:
    // Logs a notice when it returns false, so callers need not log the refusal themselves. It is
    // an instance method because it calls get_localUser, which is one too.
    bool VerifyAuthentication();
};

// The one-argument authenticate callback behind the two-argument form: drops the error text.
class AuthenticateCallbackAdapter : public orrery::Object
{
public:
    void Answer(bool success, orrery::String* error);
    // May be null when the caller wants no answer.
    BoolCallback* m_Callback;
};

// Drops the class-level state (a new run of the player in the same process).
void ResetGameCenterPlatformStatics();
}

void RegisterEngineGameCenterModule();
