/*
 * Connects game-side social records and requests with native Game Center code. A typical request
 * checks VerifyAuthentication, then sends its delegate down as a plain object; the matching
 * wrapper casts it back, turns the Gc structs into Social records and invokes it. Friends, users
 * and achievement descriptions instead arrive piece by piece and need a fixed order: a Clear
 * method sizes the cached array, Set methods fill it by index, and a Trigger method hands it over.
 * Sign-in and achievement-reset delegates wait in the class statics, because their native calls
 * take no callback.
 */
#include "Runtime/Export/GameCenter/GameCenterPlatform.h"

#include <string>

#include "Platform/Orrery/ClassLibrary/Exceptions.h"
#include "Platform/Orrery/InternalCall.h"
#include "Platform/Orrery/OrreryApi.h"
#include "Platform/Orrery/Registration.h"
#include "Runtime/Export/Core/Debug.h"

namespace FenraEngine::SocialPlatforms
{
namespace
{
constexpr const char* kDefaultUserName = "Uninitialized";
// Doubles as the mark of a local user whose details have not been fetched yet: get_localUser
// compares the stored ID with it, so it has to differ from any real player ID.
constexpr const char* kDefaultUserID = "0";
constexpr const char* kDefaultAchievementID = "unknown";
constexpr const char* kDefaultBoard = "unknown";
// DateTime ticks at the start of 1970, the zero point of the second counts that native code
// delivers.
constexpr int64_t kUnixEpochTicks = 621355968000000000;
// A tick is 100 nanoseconds, hence ten million to the second. It is a double so that fractions of
// a second survive the multiplication in DateFromSeconds.
constexpr double kTicksPerSecond = 10000000.0;

using orrery::String;

String* Text(const char* utf8)
{
    return String::New(utf8);
}

// A null String becomes an empty std::string, so the ToString methods and the ID comparison in
// get_localUser can take unset fields without a check of their own.
std::string Utf8(String* text)
{
    return text != nullptr ? text->ToUtf8() : std::string();
}

// Spells the two words as .NET's Boolean.ToString does, with a capital first letter.
std::string Flag(bool value)
{
    return value ? "True" : "False";
}

void Notice(const char* text)
{
    Debug::Log(Text(text));
}

// Calls the ISocialService method of that name and signature (its overloads share a
// parameter count) on the service's own implementation.
template<class Signature>
void CallService(ISocialService* service, const char* name, void** arguments)
{
    // Tested before the lookup, so a missing service surfaces as a managed exception instead of a
    // dispatch on a null object.
    if (service == nullptr)
        orrery::ThrowNew<orrery::NullReferenceException>("Object reference not set to an instance of an object.");
    // The method is looked up on the interface, not on the concrete class. The caller's Signature
    // is what tells LoadScores(SocialBoard*, BoolCallback*) from LoadScores(String*,
    // ScoresCallback*).
    orrery::InvokeInterfaceMethod(orrery::FindMethodOf<Signature>(orrery::ClassOf<ISocialService>(), name), service, arguments);
}

// The answer of the service's argument-less method of that name.
template<class Result>
Result* AskService(ISocialService* service, const char* name)
{
    if (service == nullptr)
        orrery::ThrowNew<orrery::NullReferenceException>("Object reference not set to an instance of an object.");
    // Result is used twice: it forms the signature for the lookup and is the target of an
    // unchecked cast, so it must be the method's real return type.
    return static_cast<Result*>(orrery::InvokeInterfaceMethod(
        orrery::FindMethodOf<Result*()>(orrery::ClassOf<ISocialService>(), name), service, nullptr));
}
}

void AuthenticateThroughService(ISocialService* service, SocialLocalPlayer* user, BoolCallback* callback)
{
    // References go into the array as the object pointers themselves, in parameter order. The
    // compiler cannot check the entries against the signature, since they are all void*.
    void* arguments[] = {user, callback};
    CallService<void(SocialLocalPlayer*, BoolCallback*)>(service, "Authenticate", arguments);
}

void LoadBoardThroughService(ISocialService* service, SocialBoard* board, BoolCallback* callback)
{
    void* arguments[] = {board, callback};
    CallService<void(SocialBoard*, BoolCallback*)>(service, "LoadScores", arguments);
}

ISocialService* SocialPlatformHolder::get_Instance()
{
    // The field lives in the runtime's static block for the class rather than in a C++ static, so
    // it is reached through the class on each call.
    Statics& statics = *static_cast<Statics*>(orrery_api_class_static_data(orrery::ClassOf<SocialPlatformHolder>()));
    if (statics.s_Instance == nullptr)
        statics.s_Instance = SelectPlatform();
    return statics.s_Instance;
}

ISocialService* SocialPlatformHolder::SelectPlatform()
{
    // No Construct call follows: GameCenterPlatform declares no instance fields and keeps its
    // state in its static block.
    return orrery::ReferenceAs<ISocialService>(orrery::New<GameCenter::GameCenterPlatform>());
}

void SocialApi::ReportProgress(String* achievementID, double progress, BoolCallback* callback)
{
    // progress is a value type, so its address is passed, while the two references are passed as
    // they are.
    void* arguments[] = {achievementID, &progress, callback};
    CallService<void(String*, double, BoolCallback*)>(get_Active(), "ReportProgress", arguments);
}

SocialLocalPlayer* SocialApi::get_localUser()
{
    return AskService<SocialLocalPlayer>(get_Active(), "get_localUser");
}

void SocialApi::LoadAchievements(AchievementsCallback* callback)
{
    void* arguments[] = {callback};
    CallService<void(AchievementsCallback*)>(get_Active(), "LoadAchievements", arguments);
}

void SocialApi::ShowAchievementsUI()
{
    CallService<void()>(get_Active(), "ShowAchievementsUI", nullptr);
}

SocialBoard* SocialApi::CreateLeaderboard()
{
    return AskService<SocialBoard>(get_Active(), "CreateLeaderboard");
}

void SocialApi::LoadUsers(orrery::ArrayOf<String*>* userIDs, ProfilesCallback* callback)
{
    void* arguments[] = {userIDs, callback};
    CallService<void(orrery::ArrayOf<String*>*, ProfilesCallback*)>(get_Active(), "LoadUsers", arguments);
}

void SocialApi::ReportScore(int64_t score, String* board, BoolCallback* callback)
{
    // score goes by address, like progress in ReportProgress; the parameter stays alive until the
    // call returns.
    void* arguments[] = {&score, board, callback};
    CallService<void(int64_t, String*, BoolCallback*)>(get_Active(), "ReportScore", arguments);
}

void SocialApi::ShowLeaderboardUI()
{
    CallService<void()>(get_Active(), "ShowLeaderboardUI", nullptr);
}

// Records -------------------------------------------------------------------------------------

void SocialPlayerProfile::Construct()
{
    // Allocation and construction are separate steps here: New yields the object, and Construct
    // has to follow before the object is used.
    Texture2D* image = orrery::New<Texture2D>();
    image->Construct(32, 32);
    // State 3 is also the value ToUserProfile passes for profiles that come from native code.
    Construct(Text(kDefaultUserName), Text(kDefaultUserID), false, 3, image);
}

void SocialPlayerProfile::Construct(String* name, String* id, bool isFriend, int32_t state, Texture2D* image)
{
    m_UserName = name;
    m_ID = id;
    m_IsFriend = isFriend;
    m_State = state;
    m_Image = image;
}

String* SocialPlayerProfile::ToString()
{
    // A profile straight from the argument-less Construct reads "0 - Uninitialized - False - 3".
    return Text((Utf8(m_ID) + " - " + Utf8(m_UserName) + " - " + Flag(m_IsFriend) + " - " + std::to_string(m_State)).c_str());
}

void SocialLocalPlayer::Construct()
{
    // The base part sets the ID to "0", which later makes get_localUser fetch the real details
    // once the player is signed in.
    SocialPlayerProfile::Construct();
    // Empty rather than null, so the friends array has a length before
    // TriggerFriendsCallbackWrapper supplies the real list.
    m_Friends = orrery::ArrayOf<SocialPlayerProfile*>::New(0);
    m_Authenticated = false;
    m_Underage = false;
}

void SocialLocalPlayer::Authenticate(BoolCallback* callback)
{
    // Goes through the active service instead of naming GameCenterPlatform, so the record does not
    // depend on which platform was selected.
    AuthenticateThroughService(SocialPlatformHolder::get_Instance(), this, callback);
}

void SocialAchievement::Construct(String* id, double percent, bool completed, bool hidden, orrery::DateTime lastReportedDate)
{
    m_ID = id;
    m_PercentCompleted = percent;
    m_Completed = completed;
    m_Hidden = hidden;
    m_LastReportedDate = lastReportedDate;
}

void SocialAchievement::Construct(String* id, double percent)
{
    // Tick 0 is the earliest DateTime value, so an achievement that was built locally prints 0 as
    // its report date.
    Construct(id, percent, false, false, orrery::DateTime{0});
}

void SocialAchievement::Construct()
{
    Construct(Text(kDefaultAchievementID), 0.0);
}

String* SocialAchievement::ToString()
{
    // std::to_string writes a double with six decimals and the date appears as raw ticks: ID "a"
    // with 12.5 percent, built by the two-argument form, gives "a - 12.500000 - False - False -
    // 0".
    return Text((Utf8(m_ID) + " - " + std::to_string(m_PercentCompleted) + " - " + Flag(m_Completed) + " - " +
                 Flag(m_Hidden) + " - " + std::to_string(m_LastReportedDate.m_Ticks))
                    .c_str());
}

void SocialAchievementInfo::Construct(String* id, String* title, Texture2D* image, String* achievedDescription,
                                      String* unachievedDescription, bool hidden, int32_t points)
{
    m_Identifier = id;
    m_Title = title;
    m_Image = image;
    m_AchievedDescription = achievedDescription;
    m_UnachievedDescription = unachievedDescription;
    m_Hidden = hidden;
    m_Points = points;
}

String* SocialAchievementInfo::ToString()
{
    // Points come before the hidden flag here, the reverse of their order in Construct.
    return Text((Utf8(m_Identifier) + " - " + Utf8(m_Title) + " - " + Utf8(m_AchievedDescription) + " - " +
                 Utf8(m_UnachievedDescription) + " - " + std::to_string(m_Points) + " - " + Flag(m_Hidden))
                    .c_str());
}

void SocialScore::Construct(String* leaderboardID, int64_t value)
{
    // A score made on the game side has no rank yet, so it gets -1 and the current time. Scores
    // from native code take the long form through ToScore.
    Construct(leaderboardID, value, Text(kDefaultUserID), orrery::DateTime::get_Now(), Text(""), -1);
}

void SocialScore::Construct(String* leaderboardID, int64_t value, String* userID, orrery::DateTime date,
                            String* formattedValue, int32_t rank)
{
    m_LeaderboardID = leaderboardID;
    m_Value = value;
    m_UserID = userID;
    m_Date = date;
    m_FormattedValue = formattedValue;
    m_Rank = rank;
}

String* SocialScore::ToString()
{
    // The formatted value is left out, and the date is printed as its tick count.
    return Text(("Rank: '" + std::to_string(m_Rank) + "' Value: '" + std::to_string(m_Value) + "' Category: '" +
                 Utf8(m_LeaderboardID) + "' PlayerID: '" + Utf8(m_UserID) + "' Date: '" +
                 std::to_string(m_Date.m_Ticks) + "'")
                    .c_str());
}

void SocialBoard::Construct()
{
    m_ID = Text(kDefaultBoard);
    // The second number is a count, not an end: a range of {11, 10} covers ten scores starting at
    // 11.
    m_Range = ScoreRange{1, 10};
    m_UserScope = BoardUserScope::Global;
    m_TimeScope = BoardTimeScope::AllTime;
    m_Loading = false;
    m_LocalUserScore = orrery::New<SocialScore>();
    m_LocalUserScore->Construct(Text(kDefaultBoard), 0);
    m_MaxRange = 0;
    // This array and m_UserIDs must not stay null, because ToString reads both lengths without a
    // check.
    m_Scores = orrery::ArrayOf<SocialScore*>::New(0);
    m_Title = Text(kDefaultBoard);
    m_UserIDs = orrery::ArrayOf<String*>::New(0);
}

void SocialBoard::LoadScores(BoolCallback* callback)
{
    LoadBoardThroughService(SocialPlatformHolder::get_Instance(), this, callback);
}

String* SocialBoard::ToString()
{
    // Scopes are printed as their underlying integers and arrays by length alone. A board straight
    // from Construct shows Range: [1,10], MaxRange: '0' and Scores: '0'.
    return Text(("ID: '" + Utf8(m_ID) + "' Title: '" + Utf8(m_Title) + "' Loading: '" + Flag(m_Loading) +
                 "' Range: [" + std::to_string(m_Range.from) + "," + std::to_string(m_Range.count) + "] MaxRange: '" +
                 std::to_string(m_MaxRange) + "' Scores: '" + std::to_string(m_Scores->GetLength()) +
                 "' UserScope: '" + std::to_string(int32_t(m_UserScope)) + "' TimeScope: '" +
                 std::to_string(int32_t(m_TimeScope)) + "' UserFilter: '" + std::to_string(m_UserIDs->GetLength()) + "'")
                    .c_str());
}
}

namespace FenraEngine::SocialPlatforms::GameCenter
{
using orrery::ArrayOf;
using orrery::String;

// The product is cut to whole ticks before the epoch is added: 1.5 seconds gives 15000000, and the
// sum is 621355968015000000. The addition is done in int64_t because a double holds whole numbers
// exactly only up to about 9 * 10^15, far below the epoch value, and would round ticks away.
orrery::DateTime DateFromSeconds(double seconds)
{
    return orrery::DateTime{kUnixEpochTicks + static_cast<int64_t>(seconds * kTicksPerSecond)};
}

SocialAchievement* GcAchievementData::ToAchievement() const
{
    SocialAchievement* achievement = orrery::New<SocialAchievement>();
    // The native flags are numbers, so any value other than 0 counts as true.
    achievement->Construct(m_Identifier, m_PercentCompleted, m_Completed != 0, m_Hidden != 0,
                           DateFromSeconds(double(m_LastReportedDate)));
    return achievement;
}

SocialAchievementInfo* GcAchievementDescriptionData::ToAchievementDescription() const
{
    SocialAchievementInfo* info = orrery::New<SocialAchievementInfo>();
    info->Construct(m_Identifier, m_Title, m_Image, m_AchievedDescription, m_UnachievedDescription, m_Hidden != 0, m_Points);
    return info;
}

SocialScore* GcScoreData::ToScore() const
{
    // The two halves are joined as unsigned bits and read as signed only at the end, so a negative
    // high half shifts cleanly. High 1 and low 5 give 4294967301; high -1 and low 0 give
    // -4294967296.
    const int64_t value = int64_t((uint64_t(uint32_t(m_ValueHigh)) << 32) | m_ValueLow);
    SocialScore* score = orrery::New<SocialScore>();
    score->Construct(m_Category, value, m_PlayerID, DateFromSeconds(double(m_Date)), m_FormattedValue, m_Rank);
    return score;
}

SocialPlayerProfile* GcUserProfileData::ToUserProfile() const
{
    SocialPlayerProfile* profile = orrery::New<SocialPlayerProfile>();
    // Only exactly 1 counts as a friend, unlike the non-zero test in ToAchievement.
    profile->Construct(userName, userID, isFriend == 1, 3, image);
    return profile;
}

void GcUserProfileData::AddToArray(ArrayOf<SocialPlayerProfile*>*& array, int32_t number) const
{
    // The array was sized by ClearFriends or ClearUsers, and the index arrives separately from
    // native code, so the two can disagree. A profile with no slot is logged and dropped before it
    // is converted.
    if (array == nullptr || number < 0 || number >= array->GetLength())
    {
        Debug::Log(String::New("Failed to add user profile: the index is outside the list of profiles."));
        return;
    }
    (*array)[number] = ToUserProfile();
}

void GcLeaderboard::Finalize()
{
    // The base finaliser must run whether or not Dispose throws, as in a C# destructor. The catch
    // block runs it and rethrows, so the exception still reaches the caller.
    try
    {
        Dispose();
    }
    catch (...)
    {
        orrery::Object::Finalize();
        throw;
    }
    orrery::Object::Finalize();
}

void GcLeaderboard::SetScores(ArrayOf<GcScoreData>* scoreDatas)
{
    // Without a board there is nowhere to put scores, so the call ends before scoreDatas is looked
    // at. With a board, a null array raises an exception and is not taken for an empty list.
    if (m_GenericLeaderboard == nullptr)
        return;
    if (scoreDatas == nullptr)
        orrery::ThrowNew<orrery::NullReferenceException>("Object reference not set to an instance of an object.");
    // The new array is filled completely before the board receives it, so a conversion that throws
    // leaves the board with its previous scores.
    ArrayOf<SocialScore*>* scores = ArrayOf<SocialScore*>::New(scoreDatas->GetLength());
    for (int32_t i = 0; i < scoreDatas->GetLength(); ++i)
        (*scores)[i] = (*scoreDatas)[i].ToScore();
    m_GenericLeaderboard->SetScores(scores);
}

void GcLeaderboard::SetLocalScore(GcScoreData scoreData)
{
    // The conversion sits behind the check, so no score object is allocated when there is no board
    // to take it.
    if (m_GenericLeaderboard != nullptr)
        m_GenericLeaderboard->SetLocalUserScore(scoreData.ToScore());
}

void GcLeaderboard::SetMaxRange(uint32_t maxRange)
{
    if (m_GenericLeaderboard != nullptr)
        m_GenericLeaderboard->SetMaxRange(maxRange);
}

void GcLeaderboard::SetTitle(String* title)
{
    if (m_GenericLeaderboard != nullptr)
        m_GenericLeaderboard->SetTitle(title);
}

void GcLeaderboard::Internal_LoadScores(String* category, int32_t from, int32_t count, ArrayOf<String*>* userIDs,
                                        int32_t playerScope, int32_t timeScope, orrery::Object* callback)
{
    // The receiver is the first C++ parameter but is not listed in the name string, which holds
    // the managed parameters alone. Template signature and string describe the same method and
    // must change together, as the compiler cannot compare them.
    static orrery::InternalCall<void(GcLeaderboard*, String*, int32_t, int32_t, ArrayOf<String*>*, int32_t, int32_t,
                                     orrery::Object*)>
        s_Call("FenraEngine.SocialPlatforms.GameCenter.GcLeaderboard::Internal_LoadScores(System.String,System.Int32,"
               "System.Int32,System.String[],System.Int32,System.Int32,System.Object)");
    s_Call(this, category, from, count, userIDs, playerScope, timeScope, callback);
}

bool GcLeaderboard::Loading()
{
    // The loading state is asked of native code on each call; nothing is cached on the object.
    static orrery::InternalCall<bool(GcLeaderboard*)> s_Call("FenraEngine.SocialPlatforms.GameCenter.GcLeaderboard::Loading()");
    return s_Call(this);
}

void GcLeaderboard::Dispose()
{
    static orrery::InternalCall<void(GcLeaderboard*)> s_Call("FenraEngine.SocialPlatforms.GameCenter.GcLeaderboard::Dispose()");
    s_Call(this);
}

// The platform ------------------------------------------------------------------------------

namespace
{
// Works by joining adjacent string literals, so member has to be a literal and cannot be a
// variable.
#define GAME_CENTER_CALL_NAME(member) "FenraEngine.SocialPlatforms.GameCenter.GameCenterPlatform::" member
// Declares a function-local static called s_Call, constructed when control first reaches it and
// reused afterwards. A second use in the same scope would declare the name twice.
#define GAME_CENTER_CALL(Signature, member) static orrery::InternalCall<Signature> s_Call(GAME_CENTER_CALL_NAME(member))

void Internal_Authenticate()
{
    GAME_CENTER_CALL(void(), "Internal_Authenticate()");
    s_Call();
}
bool Internal_Authenticated()
{
    GAME_CENTER_CALL(bool(), "Internal_Authenticated()");
    return s_Call();
}
String* Internal_UserName()
{
    GAME_CENTER_CALL(String*(), "Internal_UserName()");
    return s_Call();
}
String* Internal_UserID()
{
    GAME_CENTER_CALL(String*(), "Internal_UserID()");
    return s_Call();
}
bool Internal_Underage()
{
    GAME_CENTER_CALL(bool(), "Internal_Underage()");
    return s_Call();
}
Texture2D* Internal_UserImage()
{
    GAME_CENTER_CALL(Texture2D*(), "Internal_UserImage()");
    return s_Call();
}
// Serves the requests whose sole argument is a delegate. All three cells are constructed on the
// first call, whichever member it names.
void CallWithCallback(const char* member, orrery::Object* callback)
{
    // One cell per member: the callers below each name theirs.
    static orrery::InternalCall<void(orrery::Object*)> s_LoadFriends(
        GAME_CENTER_CALL_NAME("Internal_LoadFriends(System.Object)"));
    static orrery::InternalCall<void(orrery::Object*)> s_LoadDescriptions(
        GAME_CENTER_CALL_NAME("Internal_LoadAchievementDescriptions(System.Object)"));
    static orrery::InternalCall<void(orrery::Object*)> s_LoadAchievements(
        GAME_CENTER_CALL_NAME("Internal_LoadAchievements(System.Object)"));
    // Copied into a std::string so that == compares characters and not pointers. Any name without
    // a branch of its own ends at Internal_LoadAchievements, so a further member needs both a cell
    // and a branch.
    const std::string name = member;
    if (name == "Internal_LoadFriends")
        s_LoadFriends(callback);
    else if (name == "Internal_LoadAchievementDescriptions")
        s_LoadDescriptions(callback);
    else
        s_LoadAchievements(callback);
}

// Raw access to the block, without the set-up that GetStatics performs, so the fields may still be
// null.
GameCenterPlatform::Statics& StaticsOf()
{
    return *static_cast<GameCenterPlatform::Statics*>(orrery_api_class_static_data(orrery::ClassOf<GameCenterPlatform>()));
}

// A null callback means that nobody wants the answer, and nothing happens. The cast is unchecked,
// so Callback must be the same delegate type that the request accepted.
template<class Callback, class... Arguments>
void Answer(orrery::Object* callback, Arguments... arguments)
{
    if (callback != nullptr)
        static_cast<Callback*>(callback)->Invoke(arguments...);
}

}

// Authenticate finds this method at run time by the name "Answer" and a parameter count of 2, so
// renaming it or changing its parameters breaks that lookup without a compile error.
void AuthenticateCallbackAdapter::Answer(bool success, String*)
{
    if (m_Callback != nullptr)
        m_Callback->Invoke(success);
}

GameCenterPlatform::Statics& GameCenterPlatform::GetStatics()
{
    Statics& statics = StaticsOf();
    // s_Leaderboards is the sign that set-up is complete and is therefore assigned last: if an
    // earlier allocation throws, the next call starts again. The delegates and the local user stay
    // null here, as other methods fill them on demand.
    if (statics.s_Leaderboards == nullptr)
    {
        statics.s_AchievementDescriptions = ArrayOf<SocialAchievementInfo*>::New(0);
        statics.s_Friends = ArrayOf<SocialPlayerProfile*>::New(0);
        statics.s_Users = ArrayOf<SocialPlayerProfile*>::New(0);
        statics.s_Leaderboards = orrery::List<GcLeaderboard*>::New();
    }
    return statics;
}

void ResetGameCenterPlatformStatics()
{
    // Nulls every field, s_Leaderboards included, so the next GetStatics builds new arrays and the
    // next get_localUser builds a new user. StaticsOf is used because GetStatics would first
    // create objects just to drop them.
    StaticsOf() = GameCenterPlatform::Statics{};
}

bool GameCenterPlatform::VerifyAuthentication()
{
    // get_localUser may copy the native details into the record first, so a player who is already
    // signed in passes on the very first request.
    if (get_localUser()->get_authenticated())
        return true;
    Notice("Not authenticated to Game Center: the local user must sign in first.");
    return false;
}

SocialLocalPlayer* GameCenterPlatform::get_localUser()
{
    Statics& statics = GetStatics();
    if (statics.s_LocalUser == nullptr)
    {
        statics.s_LocalUser = orrery::New<SocialLocalPlayer>();
        statics.s_LocalUser->Construct();
    }
    // Details are fetched while the ID is still "0". Once PopulateLocalUser has stored a real ID,
    // the comparison fails and later calls return the record as it stands.
    if (Internal_Authenticated() && Utf8(statics.s_LocalUser->get_id()) == kDefaultUserID)
        PopulateLocalUser();
    return statics.s_LocalUser;
}

void GameCenterPlatform::Authenticate(SocialLocalPlayer* user, BoolCallback* callback)
{
    // The adapter holds the one-argument callback, even a null one; its Answer method makes the
    // null check when the result arrives.
    AuthenticateCallbackAdapter* adapter = orrery::New<AuthenticateCallbackAdapter>();
    adapter->m_Callback = callback;
    auto* wrapped = static_cast<AuthenticateCallback*>(orrery::Delegate::Create(
        orrery::ClassOf<AuthenticateCallback>(), adapter, orrery_api_find_method(orrery::ClassOf<AuthenticateCallbackAdapter>(), "Answer", 2)));
    // The signature below selects the overload that takes an AuthenticateCallback, so the request
    // does not come back to this method.
    void* arguments[] = {user, wrapped};
    CallService<void(SocialLocalPlayer*, AuthenticateCallback*)>(orrery::ReferenceAs<ISocialService>(this), "Authenticate",
                                                                 arguments);
}

void GameCenterPlatform::Authenticate(SocialLocalPlayer*, AuthenticateCallback* callback)
{
    // Stored before the native call, so that an answer given during that call already finds it.
    // There is one slot, which a later request takes over.
    GetStatics().s_AuthenticateCallback = callback;
    Internal_Authenticate();
}

void GameCenterPlatform::LoadFriends(SocialLocalPlayer*, BoolCallback* callback)
{
    // A refused request still answers, with false, so the caller is not left waiting for a result.
    if (!VerifyAuthentication())
        return Answer<BoolCallback>(callback, false);
    CallWithCallback("Internal_LoadFriends", callback);
}

void GameCenterPlatform::LoadAchievementDescriptions(DescriptionsCallback* callback)
{
    // The refusal is an empty array and not null, so the receiver can read its length straight
    // away.
    if (!VerifyAuthentication())
        return Answer<DescriptionsCallback>(callback, ArrayOf<SocialAchievementInfo*>::New(0));
    CallWithCallback("Internal_LoadAchievementDescriptions", callback);
}

void GameCenterPlatform::ReportProgress(String* id, double progress, BoolCallback* callback)
{
    if (!VerifyAuthentication())
        return Answer<BoolCallback>(callback, false);
    GAME_CENTER_CALL(void(String*, double, orrery::Object*), "Internal_ReportProgress(System.String,System.Double,System.Object)");
    s_Call(id, progress, callback);
}

void GameCenterPlatform::LoadAchievements(AchievementsCallback* callback)
{
    if (!VerifyAuthentication())
        return Answer<AchievementsCallback>(callback, ArrayOf<SocialAchievement*>::New(0));
    CallWithCallback("Internal_LoadAchievements", callback);
}

void GameCenterPlatform::ReportScore(int64_t score, String* board, BoolCallback* callback)
{
    if (!VerifyAuthentication())
        return Answer<BoolCallback>(callback, false);
    GAME_CENTER_CALL(void(int64_t, String*, orrery::Object*), "Internal_ReportScore(System.Int64,System.String,System.Object)");
    s_Call(score, board, callback);
}

void GameCenterPlatform::LoadScores(String* category, ScoresCallback* callback)
{
    if (!VerifyAuthentication())
        return Answer<ScoresCallback>(callback, ArrayOf<SocialScore*>::New(0));
    GAME_CENTER_CALL(void(String*, orrery::Object*), "Internal_LoadScores(System.String,System.Object)");
    s_Call(category, callback);
}

void GameCenterPlatform::LoadScores(SocialBoard* board, BoolCallback* callback)
{
    if (!VerifyAuthentication())
        return Answer<BoolCallback>(callback, false);
    SocialBoard* genericBoard = orrery::Cast<SocialBoard>(board);
    GcLeaderboard* leaderboard = orrery::New<GcLeaderboard>();
    leaderboard->Construct(genericBoard);
    // Added before the load starts, so GetLoading can find this leaderboard by its board while the
    // request is running.
    GetStatics().s_Leaderboards->Add(leaderboard);
    ArrayOf<String*>* filter = genericBoard->GetUserFilter();
    // A filter without entries goes down as null, giving native code one form for "no filter".
    if (filter != nullptr && filter->GetLength() == 0)
        filter = nullptr;
    // The range is split into its two numbers and the scopes become integers, matching the
    // System.Int32 parameters of the internal call.
    leaderboard->Internal_LoadScores(genericBoard->get_id(), genericBoard->get_range().from, genericBoard->get_range().count,
                                     filter, int32_t(genericBoard->get_userScope()), int32_t(genericBoard->get_timeScope()),
                                     callback);
}

bool GameCenterPlatform::GetLoading(SocialBoard* board)
{
    if (!VerifyAuthentication())
        return false;
    SocialBoard* genericBoard = orrery::Cast<SocialBoard>(board);
    orrery::List<GcLeaderboard*>* list = GetStatics().s_Leaderboards;
    // The first leaderboard whose Contains accepts the board decides the answer. A board that was
    // never passed to LoadScores matches nothing and gives false.
    for (int32_t i = 0; i < list->get_Count(); ++i)
        if (list->get_Item(i)->Contains(genericBoard))
            return list->get_Item(i)->Loading();
    return false;
}

void GameCenterPlatform::ShowAchievementsUI()
{
    // There is no callback to answer, so the logged notice is the one trace of a refusal.
    if (!VerifyAuthentication())
        return;
    GAME_CENTER_CALL(void(), "Internal_ShowAchievementsUI()");
    s_Call();
}

void GameCenterPlatform::ShowLeaderboardUI()
{
    if (!VerifyAuthentication())
        return;
    GAME_CENTER_CALL(void(), "Internal_ShowLeaderboardUI()");
    s_Call();
}

void GameCenterPlatform::LoadUsers(ArrayOf<String*>* userIDs, ProfilesCallback* callback)
{
    if (!VerifyAuthentication())
        return Answer<ProfilesCallback>(callback, ArrayOf<SocialPlayerProfile*>::New(0));
    GAME_CENTER_CALL(void(ArrayOf<String*>*, orrery::Object*), "Internal_LoadUsers(System.String[],System.Object)");
    s_Call(userIDs, callback);
}

SocialBoard* GameCenterPlatform::CreateLeaderboard()
{
    SocialBoard* board = orrery::New<SocialBoard>();
    // Gives the board its default range, scopes and empty arrays, which ToString relies on.
    board->Construct();
    return board;
}

SocialAchievement* GameCenterPlatform::CreateAchievement()
{
    SocialAchievement* achievement = orrery::New<SocialAchievement>();
    achievement->Construct();
    return achievement;
}

void GameCenterPlatform::ResetAllAchievements(BoolCallback* callback)
{
    // The native call takes no delegate, so the callback is stored first and picked up by
    // TriggerResetAchievementCallback.
    GetStatics().s_ResetAchievementsCallback = callback;
    GAME_CENTER_CALL(void(), "Internal_ResetAllAchievements()");
    s_Call();
}

void GameCenterPlatform::ShowDefaultAchievementCompletionBanner(bool value)
{
    GAME_CENTER_CALL(void(bool), "Internal_ShowDefaultAchievementBanner(System.Boolean)");
    s_Call(value);
}

void GameCenterPlatform::ShowSpecificLeaderboardUI(String* leaderboardID, BoardTimeScope timeScope)
{
    GAME_CENTER_CALL(void(String*, int32_t), "Internal_ShowSpecificLeaderboardUI(System.String,System.Int32)");
    // The scope is sent as its integer value because the native signature declares System.Int32.
    s_Call(leaderboardID, int32_t(timeScope));
}

void GameCenterPlatform::AuthenticateCallbackWrapper(int32_t result, String* error)
{
    // Comes first so that the callback sees the refreshed local user. It throws if no local user
    // has been created yet, so get_localUser must have run before a result arrives.
    PopulateLocalUser();
    Statics& statics = GetStatics();
    if (AuthenticateCallback* callback = statics.s_AuthenticateCallback)
    {
        // Only 1 means success; any other result reaches the callback as false, along with the
        // error text.
        callback->Invoke(result == 1, error);
        statics.s_AuthenticateCallback = nullptr;
    }
}

void GameCenterPlatform::ClearAchievementDescriptions(int32_t size)
{
    Statics& statics = GetStatics();
    // An array that already has the requested length is kept with its old entries, which
    // SetAchievementDescription then overwrites one by one.
    if (statics.s_AchievementDescriptions == nullptr || statics.s_AchievementDescriptions->GetLength() != size)
        statics.s_AchievementDescriptions = ArrayOf<SocialAchievementInfo*>::New(size);
}

void GameCenterPlatform::SetAchievementDescription(GcAchievementDescriptionData data, int32_t number)
{
    GetStatics().s_AchievementDescriptions->At(number) = data.ToAchievementDescription();
}

void GameCenterPlatform::SetAchievementDescriptionImage(Texture2D* texture, int32_t number)
{
    ArrayOf<SocialAchievementInfo*>* descriptions = GetStatics().s_AchievementDescriptions;
    // A valid index is not enough: the slot must already hold a record from
    // SetAchievementDescription, since the image is set on that record.
    if (number < 0 || number >= descriptions->GetLength())
    {
        Notice("Achievement description image: the index is outside the description cache.");
        return;
    }
    (*descriptions)[number]->SetImage(texture);
}

void GameCenterPlatform::TriggerAchievementDescriptionCallback(orrery::Object* callback)
{
    if (callback == nullptr)
        return;
    ArrayOf<SocialAchievementInfo*>* descriptions = GetStatics().s_AchievementDescriptions;
    if (descriptions->GetLength() == 0)
        Notice("No achievement descriptions were returned.");
    // The receiver gets the cached array itself, not a copy, so later writes into the same array
    // show up on its side too.
    static_cast<DescriptionsCallback*>(callback)->Invoke(descriptions);
}

void GameCenterPlatform::AchievementCallbackWrapper(orrery::Object* callback, ArrayOf<GcAchievementData>* result)
{
    if (callback == nullptr)
        return;
    // A null result is treated like an empty one: the notice is logged and the callback receives
    // an array of length 0.
    const int32_t count = result != nullptr ? result->GetLength() : 0;
    if (count == 0)
        Notice("No achievements were returned.");
    ArrayOf<SocialAchievement*>* achievements = ArrayOf<SocialAchievement*>::New(count);
    for (int32_t i = 0; i < count; ++i)
        (*achievements)[i] = (*result)[i].ToAchievement();
    static_cast<AchievementsCallback*>(callback)->Invoke(achievements);
}

void GameCenterPlatform::ProgressCallbackWrapper(orrery::Object* callback, bool success)
{
    Answer<BoolCallback>(callback, success);
}

void GameCenterPlatform::ScoreCallbackWrapper(orrery::Object* callback, bool success)
{
    Answer<BoolCallback>(callback, success);
}

void GameCenterPlatform::ScoreLoaderCallbackWrapper(orrery::Object* callback, ArrayOf<GcScoreData>* result)
{
    if (callback == nullptr)
        return;
    // Null becomes an empty list, as in AchievementCallbackWrapper, but without a notice.
    const int32_t count = result != nullptr ? result->GetLength() : 0;
    ArrayOf<SocialScore*>* scores = ArrayOf<SocialScore*>::New(count);
    for (int32_t i = 0; i < count; ++i)
        (*scores)[i] = (*result)[i].ToScore();
    static_cast<ScoresCallback*>(callback)->Invoke(scores);
}

void GameCenterPlatform::LeaderboardCallbackWrapper(orrery::Object* callback, bool success)
{
    Answer<BoolCallback>(callback, success);
}

void GameCenterPlatform::ClearFriends(int32_t size)
{
    // The static field is passed by reference, so a newly sized array replaces the old one in the
    // static block.
    SafeClearArray(GetStatics().s_Friends, size);
}

void GameCenterPlatform::ClearUsers(int32_t size)
{
    SafeClearArray(GetStatics().s_Users, size);
}

void GameCenterPlatform::SetFriends(GcUserProfileData data, int32_t number)
{
    data.AddToArray(GetStatics().s_Friends, number);
}

void GameCenterPlatform::SetUser(GcUserProfileData data, int32_t number)
{
    data.AddToArray(GetStatics().s_Users, number);
}

void GameCenterPlatform::SetFriendImage(Texture2D* texture, int32_t number)
{
    SafeSetUserImage(GetStatics().s_Friends, texture, number);
}

void GameCenterPlatform::SetUserImage(Texture2D* texture, int32_t number)
{
    SafeSetUserImage(GetStatics().s_Users, texture, number);
}

void GameCenterPlatform::TriggerFriendsCallbackWrapper(orrery::Object* callback, int32_t result)
{
    Statics& statics = GetStatics();
    if (statics.s_Friends != nullptr)
    {
        if (statics.s_LocalUser == nullptr)
            orrery::ThrowNew<orrery::NullReferenceException>("Object reference not set to an instance of an object.");
        // Done before the callback runs, so code inside it already sees the new list. The
        // assignment does not depend on result, and the user shares the cached array.
        statics.s_LocalUser->SetFriends(statics.s_Friends);
    }
    Answer<BoolCallback>(callback, result == 1);
}

void GameCenterPlatform::TriggerUsersCallbackWrapper(orrery::Object* callback)
{
    // There is no success flag in this answer; the receiver gets whatever the users cache holds at
    // this moment.
    Answer<ProfilesCallback>(callback, GetStatics().s_Users);
}

void GameCenterPlatform::TriggerResetAchievementCallback(bool result)
{
    if (BoolCallback* callback = GetStatics().s_ResetAchievementsCallback)
        callback->Invoke(result);
}

void GameCenterPlatform::PopulateLocalUser()
{
    // Reads the static directly because get_localUser calls this method while the ID is "0"; going
    // through it here would recurse.
    SocialLocalPlayer* user = GetStatics().s_LocalUser;
    if (user == nullptr)
        orrery::ThrowNew<orrery::NullReferenceException>("Object reference not set to an instance of an object.");
    // The values are copied even when the player is not signed in, so a failed sign-in also
    // updates the flag and the other details.
    user->SetAuthenticated(Internal_Authenticated());
    user->SetUserName(Internal_UserName());
    user->SetUserID(Internal_UserID());
    user->SetUnderage(Internal_Underage());
    user->SetImage(Internal_UserImage());
}

void GameCenterPlatform::SafeSetUserImage(ArrayOf<SocialPlayerProfile*>*& array, Texture2D* texture, int32_t number)
{
    // The slot must already hold a profile, so SetFriends or SetUser has to come before the image
    // for the same index.
    if (array == nullptr || number < 0 || number >= array->GetLength())
    {
        Notice("Failed to set user image: the index is outside the list of profiles.");
        Notice("The user image is dropped.");
        return;
    }
    (*array)[number]->SetImage(texture);
}

void GameCenterPlatform::SafeClearArray(ArrayOf<SocialPlayerProfile*>*& array, int32_t size)
{
    // Asking for 5 when the array has 5 slots keeps it together with its profiles; asking for 3
    // puts a new array of 3 in its place.
    if (array == nullptr || array->GetLength() != size)
        array = ArrayOf<SocialPlayerProfile*>::New(size);
}
}
