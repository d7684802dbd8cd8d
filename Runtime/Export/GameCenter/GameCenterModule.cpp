// Registration tables of "FenraEngine.GameCenterModule.dll".
#include "Platform/Orrery/Registration.h"
#include "Runtime/Export/GameCenter/GameCenterPlatform.h"

namespace FenraEngine::SocialPlatforms
{
namespace GameCenter
{
// Native code reads and writes these records and the leaderboard's handle in this layout.
static_assert(sizeof(GcAchievementData) == 32 && sizeof(GcAchievementDescriptionData) == 48);
// A size check stops the build when a field is added or changes width, but not when two fields of
// equal size trade places. The order of the members has to be kept by hand.
static_assert(sizeof(GcScoreData) == 48 && sizeof(GcUserProfileData) == 32);
// The handle must lie 16 bytes from the start of the object. A member placed ahead of it, or a
// larger base class, fails here at build time and not later in native code.
static_assert(offsetof(GcLeaderboard, m_InternalLeaderboard) == 16);
}

namespace
{
using namespace GameCenter;
using orrery::ArrayOf;
using orrery::ClassOf;
using orrery::FieldDefinition;
using orrery::InterfaceMethod;
using orrery::kFieldPrivate;
using orrery::MethodDefinition;
using orrery::String;

// The general social types go under this namespace, and the Game Center records and platform under
// the longer one below. Managed code finds a class by namespace and name together, so moving an
// entry from one to the other changes its identity.
constexpr const char* kSocialNamespace = "FenraEngine.SocialPlatforms";
constexpr const char* kGameCenterNamespace = "FenraEngine.SocialPlatforms.GameCenter";
// Used for the value types, the enums and the helper classes that are not meant to be derived
// from.
constexpr uint32_t kSealed = orrery::kTypePublic | orrery::kTypeSealed;
// The abstract and sealed pair marks a static class, here SocialPlatformHolder and SocialApi.
constexpr uint32_t kStaticClass = orrery::kTypePublic | orrery::kTypeAbstract | orrery::kTypeSealed;
// Access flags for the slots in a Statics struct: they belong to the class, not to an instance,
// and are hidden from other managed classes.
constexpr uint32_t kStatic = kFieldPrivate | orrery::kFieldStatic;

// No access flag is passed, so these two fields take the macro's default, as do those of the Gc
// records further down. The social classes pass kFieldPrivate instead.
const FieldDefinition kRangeFields[] = {ORRERY_FIELD(ScoreRange, from), ORRERY_FIELD(ScoreRange, count)};

const FieldDefinition kProfileFields[] = {
    ORRERY_FIELD(SocialPlayerProfile, m_UserName, kFieldPrivate), ORRERY_FIELD(SocialPlayerProfile, m_ID, kFieldPrivate),
    ORRERY_FIELD(SocialPlayerProfile, m_IsFriend, kFieldPrivate), ORRERY_FIELD(SocialPlayerProfile, m_State, kFieldPrivate),
    ORRERY_FIELD(SocialPlayerProfile, m_Image, kFieldPrivate)};
// Construct is overloaded, so its bare name does not say which function is meant; each static_cast
// picks one by its signature. Both are entered as ".ctor", the name managed metadata gives to
// instance constructors, with the special-name flags that go with it. What tells the two entries
// apart is their parameter list.
const MethodDefinition kProfileMethods[] = {
    ::orrery::DefineMethod<static_cast<void (SocialPlayerProfile::*)()>(&SocialPlayerProfile::Construct)>(
        ".ctor", orrery::kMethodPublic | orrery::kMethodSpecialName | orrery::kMethodRTSpecialName),
    ::orrery::DefineMethod<static_cast<void (SocialPlayerProfile::*)(String*, String*, bool, int32_t, Texture2D*)>(
        &SocialPlayerProfile::Construct)>(".ctor", orrery::kMethodPublic | orrery::kMethodSpecialName | orrery::kMethodRTSpecialName),
    ORRERY_METHOD(SocialPlayerProfile, get_userName), ORRERY_METHOD(SocialPlayerProfile, get_id),
    ORRERY_METHOD(SocialPlayerProfile, get_isFriend), ORRERY_METHOD(SocialPlayerProfile, get_state),
    ORRERY_METHOD(SocialPlayerProfile, get_image),    ORRERY_METHOD(SocialPlayerProfile, SetUserName),
    ORRERY_METHOD(SocialPlayerProfile, SetUserID),    ORRERY_METHOD(SocialPlayerProfile, SetImage),
    ORRERY_METHOD(SocialPlayerProfile, ToString)};

// Lists just the fields this class adds. The name, id, friend flag, state and image belong to
// SocialPlayerProfile, which the class table names as the parent.
const FieldDefinition kLocalPlayerFields[] = {ORRERY_FIELD(SocialLocalPlayer, m_Friends, kFieldPrivate),
                                              ORRERY_FIELD(SocialLocalPlayer, m_Authenticated, kFieldPrivate),
                                              ORRERY_FIELD(SocialLocalPlayer, m_Underage, kFieldPrivate)};
// There is a single Construct here, so ORRERY_CONSTRUCTOR can take it by name, without the cast
// that the overloaded constructors need.
const MethodDefinition kLocalPlayerMethods[] = {
    ORRERY_CONSTRUCTOR(SocialLocalPlayer, Construct),   ORRERY_METHOD(SocialLocalPlayer, Authenticate),
    ORRERY_METHOD(SocialLocalPlayer, get_friends),      ORRERY_METHOD(SocialLocalPlayer, get_authenticated),
    ORRERY_METHOD(SocialLocalPlayer, get_underage),     ORRERY_METHOD(SocialLocalPlayer, SetFriends),
    ORRERY_METHOD(SocialLocalPlayer, SetAuthenticated), ORRERY_METHOD(SocialLocalPlayer, SetUnderage)};

const FieldDefinition kAchievementFields[] = {
    ORRERY_FIELD(SocialAchievement, m_Completed, kFieldPrivate), ORRERY_FIELD(SocialAchievement, m_Hidden, kFieldPrivate),
    ORRERY_FIELD(SocialAchievement, m_LastReportedDate, kFieldPrivate), ORRERY_FIELD(SocialAchievement, m_ID, kFieldPrivate),
    ORRERY_FIELD(SocialAchievement, m_PercentCompleted, kFieldPrivate)};
// The id and the percentage have setters, while completed, hidden and the last reported date have
// getters alone. Managed code can thus read those three but finds no property setter for them.
const MethodDefinition kAchievementMethods[] = {
    ::orrery::DefineMethod<static_cast<void (SocialAchievement::*)()>(&SocialAchievement::Construct)>(
        ".ctor", orrery::kMethodPublic | orrery::kMethodSpecialName | orrery::kMethodRTSpecialName),
    ::orrery::DefineMethod<static_cast<void (SocialAchievement::*)(String*, double)>(&SocialAchievement::Construct)>(
        ".ctor", orrery::kMethodPublic | orrery::kMethodSpecialName | orrery::kMethodRTSpecialName),
    ORRERY_METHOD(SocialAchievement, get_id),        ORRERY_METHOD(SocialAchievement, set_id),
    ORRERY_METHOD(SocialAchievement, get_percentCompleted), ORRERY_METHOD(SocialAchievement, set_percentCompleted),
    ORRERY_METHOD(SocialAchievement, get_completed), ORRERY_METHOD(SocialAchievement, get_hidden),
    ORRERY_METHOD(SocialAchievement, get_lastReportedDate), ORRERY_METHOD(SocialAchievement, ToString)};

const FieldDefinition kDescriptionFields[] = {
    ORRERY_FIELD(SocialAchievementInfo, m_Title, kFieldPrivate),
    ORRERY_FIELD(SocialAchievementInfo, m_Image, kFieldPrivate),
    ORRERY_FIELD(SocialAchievementInfo, m_AchievedDescription, kFieldPrivate),
    ORRERY_FIELD(SocialAchievementInfo, m_UnachievedDescription, kFieldPrivate),
    ORRERY_FIELD(SocialAchievementInfo, m_Hidden, kFieldPrivate),
    ORRERY_FIELD(SocialAchievementInfo, m_Points, kFieldPrivate),
    ORRERY_FIELD(SocialAchievementInfo, m_Identifier, kFieldPrivate)};
// SetImage stands apart from the constructor, so a description can exist first and be given its
// picture afterwards. The id is the one property here with a set_ method.
const MethodDefinition kDescriptionMethods[] = {
    ORRERY_CONSTRUCTOR(SocialAchievementInfo, Construct), ORRERY_METHOD(SocialAchievementInfo, SetImage),
    ORRERY_METHOD(SocialAchievementInfo, get_id),         ORRERY_METHOD(SocialAchievementInfo, set_id),
    ORRERY_METHOD(SocialAchievementInfo, get_title),      ORRERY_METHOD(SocialAchievementInfo, get_image),
    ORRERY_METHOD(SocialAchievementInfo, get_achievedDescription),
    ORRERY_METHOD(SocialAchievementInfo, get_unachievedDescription),
    ORRERY_METHOD(SocialAchievementInfo, get_hidden),     ORRERY_METHOD(SocialAchievementInfo, get_points),
    ORRERY_METHOD(SocialAchievementInfo, ToString)};

const FieldDefinition kScoreFields[] = {
    ORRERY_FIELD(SocialScore, m_Date, kFieldPrivate),   ORRERY_FIELD(SocialScore, m_FormattedValue, kFieldPrivate),
    ORRERY_FIELD(SocialScore, m_UserID, kFieldPrivate), ORRERY_FIELD(SocialScore, m_Rank, kFieldPrivate),
    ORRERY_FIELD(SocialScore, m_LeaderboardID, kFieldPrivate), ORRERY_FIELD(SocialScore, m_Value, kFieldPrivate)};
// The short constructor takes a string and the 64-bit value; the long one takes six arguments,
// with the date passed by value. Three of the six are String*, so the cast would still compile if
// two of those were exchanged in Construct: their order has to be checked by eye.
const MethodDefinition kScoreMethods[] = {
    ::orrery::DefineMethod<static_cast<void (SocialScore::*)(String*, int64_t)>(&SocialScore::Construct)>(
        ".ctor", orrery::kMethodPublic | orrery::kMethodSpecialName | orrery::kMethodRTSpecialName),
    ::orrery::DefineMethod<static_cast<void (SocialScore::*)(String*, int64_t, String*, orrery::DateTime, String*, int32_t)>(
        &SocialScore::Construct)>(".ctor", orrery::kMethodPublic | orrery::kMethodSpecialName | orrery::kMethodRTSpecialName),
    ORRERY_METHOD(SocialScore, get_leaderboardID), ORRERY_METHOD(SocialScore, set_leaderboardID),
    ORRERY_METHOD(SocialScore, get_value),         ORRERY_METHOD(SocialScore, set_value),
    ORRERY_METHOD(SocialScore, get_userID),        ORRERY_METHOD(SocialScore, get_date),
    ORRERY_METHOD(SocialScore, get_formattedValue), ORRERY_METHOD(SocialScore, get_rank),
    ORRERY_METHOD(SocialScore, ToString)};

// These names cover both the query (id, user scope, range, time scope, user ids) and its outcome
// (scores, local user's score, maximum range, title), along with the loading flag.
const FieldDefinition kBoardFields[] = {
    ORRERY_FIELD(SocialBoard, m_Loading, kFieldPrivate),   ORRERY_FIELD(SocialBoard, m_LocalUserScore, kFieldPrivate),
    ORRERY_FIELD(SocialBoard, m_MaxRange, kFieldPrivate),  ORRERY_FIELD(SocialBoard, m_Scores, kFieldPrivate),
    ORRERY_FIELD(SocialBoard, m_Title, kFieldPrivate),     ORRERY_FIELD(SocialBoard, m_UserIDs, kFieldPrivate),
    ORRERY_FIELD(SocialBoard, m_ID, kFieldPrivate),        ORRERY_FIELD(SocialBoard, m_UserScope, kFieldPrivate),
    ORRERY_FIELD(SocialBoard, m_Range, kFieldPrivate),     ORRERY_FIELD(SocialBoard, m_TimeScope, kFieldPrivate)};
// The query properties have set_ methods. The results have none and are written through SetScores,
// SetLocalUserScore, SetMaxRange and SetTitle, so managed code sees them as read-only properties
// beside ordinary methods.
const MethodDefinition kBoardMethods[] = {
    ORRERY_CONSTRUCTOR(SocialBoard, Construct),    ORRERY_METHOD(SocialBoard, LoadScores),
    ORRERY_METHOD(SocialBoard, get_id),            ORRERY_METHOD(SocialBoard, set_id),
    ORRERY_METHOD(SocialBoard, get_userScope),     ORRERY_METHOD(SocialBoard, set_userScope),
    ORRERY_METHOD(SocialBoard, get_range),         ORRERY_METHOD(SocialBoard, set_range),
    ORRERY_METHOD(SocialBoard, get_timeScope),     ORRERY_METHOD(SocialBoard, set_timeScope),
    ORRERY_METHOD(SocialBoard, get_scores),        ORRERY_METHOD(SocialBoard, get_localUserScore),
    ORRERY_METHOD(SocialBoard, get_maxRange),      ORRERY_METHOD(SocialBoard, get_title),
    ORRERY_METHOD(SocialBoard, get_loading),       ORRERY_METHOD(SocialBoard, GetUserFilter),
    ORRERY_METHOD(SocialBoard, SetUserFilter),     ORRERY_METHOD(SocialBoard, SetLocalUserScore),
    ORRERY_METHOD(SocialBoard, SetMaxRange),       ORRERY_METHOD(SocialBoard, SetScores),
    ORRERY_METHOD(SocialBoard, SetTitle),          ORRERY_METHOD(SocialBoard, ToString)};

// Interface methods have no body to point at, so each is defined by its signature and name.
// Authenticate and LoadScores appear twice, and in both pairs the two forms take two parameters,
// so a search by name and count cannot tell them apart; the parameter types do. ReportScore takes
// the value before the board's string, the reverse of the order in SocialScore's constructors.
const MethodDefinition kServiceMethods[] = {
    InterfaceMethod<SocialLocalPlayer*()>::Define("get_localUser"),
    InterfaceMethod<void(SocialLocalPlayer*, BoolCallback*)>::Define("Authenticate"),
    InterfaceMethod<void(SocialLocalPlayer*, AuthenticateCallback*)>::Define("Authenticate"),
    InterfaceMethod<void(SocialLocalPlayer*, BoolCallback*)>::Define("LoadFriends"),
    InterfaceMethod<void(ArrayOf<String*>*, ProfilesCallback*)>::Define("LoadUsers"),
    InterfaceMethod<void(DescriptionsCallback*)>::Define("LoadAchievementDescriptions"),
    InterfaceMethod<void(AchievementsCallback*)>::Define("LoadAchievements"),
    InterfaceMethod<void(String*, double, BoolCallback*)>::Define("ReportProgress"),
    InterfaceMethod<void(int64_t, String*, BoolCallback*)>::Define("ReportScore"),
    InterfaceMethod<void(String*, ScoresCallback*)>::Define("LoadScores"),
    InterfaceMethod<void(SocialBoard*, BoolCallback*)>::Define("LoadScores"),
    InterfaceMethod<bool(SocialBoard*)>::Define("GetLoading"),
    InterfaceMethod<void()>::Define("ShowAchievementsUI"),
    InterfaceMethod<void()>::Define("ShowLeaderboardUI"),
    InterfaceMethod<SocialBoard*()>::Define("CreateLeaderboard"),
    InterfaceMethod<SocialAchievement*()>::Define("CreateAchievement"),
};
// Interfaces are given as resolver functions, like the parents. GameCenterPlatform is the class
// that uses this list, so its method table has to offer a match for each entry of kServiceMethods.
const orrery::ClassResolver kServiceInterfaces[] = {&ClassOf<ISocialService>};

// The one static slot of the holder, and the only state that the tables show for choosing a
// platform.
const FieldDefinition kHolderStaticFields[] = {ORRERY_STATIC_FIELD(SocialPlatformHolder::Statics, s_Instance, kStatic)};
const MethodDefinition kHolderMethods[] = {ORRERY_METHOD(SocialPlatformHolder, get_Instance),
                                           ORRERY_METHOD(SocialPlatformHolder, SelectPlatform)};
// SocialApi has methods but no fields, static or otherwise, in its class entry, so it keeps no
// managed state of its own.
const MethodDefinition kApiMethods[] = {ORRERY_METHOD(SocialApi, get_Active), ORRERY_METHOD(SocialApi, ReportProgress),
                                        ORRERY_METHOD(SocialApi, get_localUser), ORRERY_METHOD(SocialApi, LoadAchievements),
                                        ORRERY_METHOD(SocialApi, ShowAchievementsUI)};

// This order follows the record that native code fills. A field added to the struct must be added
// here too and must be matched on the native side; the size check at the top accepts 32 bytes and
// nothing else.
const FieldDefinition kAchievementDataFields[] = {
    ORRERY_FIELD(GcAchievementData, m_Identifier), ORRERY_FIELD(GcAchievementData, m_PercentCompleted),
    ORRERY_FIELD(GcAchievementData, m_Completed),  ORRERY_FIELD(GcAchievementData, m_Hidden),
    ORRERY_FIELD(GcAchievementData, m_LastReportedDate)};
// The record carries its own conversion into the SocialAchievement that games see; the other three
// Gc records have one of the same kind.
const MethodDefinition kAchievementDataMethods[] = {ORRERY_METHOD(GcAchievementData, ToAchievement)};
// The same seven values as SocialAchievementInfo, in another order and under partly the same
// names. The two tables describe different layouts, so entries cannot be copied from one to the
// other.
const FieldDefinition kDescriptionDataFields[] = {
    ORRERY_FIELD(GcAchievementDescriptionData, m_Identifier),
    ORRERY_FIELD(GcAchievementDescriptionData, m_Title),
    ORRERY_FIELD(GcAchievementDescriptionData, m_Image),
    ORRERY_FIELD(GcAchievementDescriptionData, m_AchievedDescription),
    ORRERY_FIELD(GcAchievementDescriptionData, m_UnachievedDescription),
    ORRERY_FIELD(GcAchievementDescriptionData, m_Hidden),
    ORRERY_FIELD(GcAchievementDescriptionData, m_Points)};
const MethodDefinition kDescriptionDataMethods[] = {ORRERY_METHOD(GcAchievementDescriptionData, ToAchievementDescription)};
// The score takes two fields here, m_ValueLow and m_ValueHigh, whereas SocialScore has a single
// m_Value. A change to the width of the score therefore touches both types and the 48-byte check.
const FieldDefinition kScoreDataFields[] = {
    ORRERY_FIELD(GcScoreData, m_Category),  ORRERY_FIELD(GcScoreData, m_ValueLow),
    ORRERY_FIELD(GcScoreData, m_ValueHigh), ORRERY_FIELD(GcScoreData, m_Date),
    ORRERY_FIELD(GcScoreData, m_FormattedValue), ORRERY_FIELD(GcScoreData, m_PlayerID),
    ORRERY_FIELD(GcScoreData, m_Rank)};
const MethodDefinition kScoreDataMethods[] = {ORRERY_METHOD(GcScoreData, ToScore)};
// These members have no m_ prefix. The macro is given nothing but the C++ member, so the member's
// spelling is what the field is known by, and renaming one for style would change the managed
// name.
const FieldDefinition kProfileDataFields[] = {
    ORRERY_FIELD(GcUserProfileData, userName), ORRERY_FIELD(GcUserProfileData, userID),
    ORRERY_FIELD(GcUserProfileData, isFriend), ORRERY_FIELD(GcUserProfileData, image)};
// Besides its conversion, this record has AddToArray, which the other Gc records do not.
const MethodDefinition kProfileDataMethods[] = {ORRERY_METHOD(GcUserProfileData, ToUserProfile),
                                                ORRERY_METHOD(GcUserProfileData, AddToArray)};

// The first entry is the handle whose offset is asserted at the top of the namespace; the second
// is a separate field for the general leaderboard.
const FieldDefinition kLeaderboardFields[] = {ORRERY_FIELD(GcLeaderboard, m_InternalLeaderboard, kFieldPrivate),
                                              ORRERY_FIELD(GcLeaderboard, m_GenericLeaderboard, kFieldPrivate)};
// Finalize is entered with family access, the managed counterpart of protected, as on the base
// object class. It goes together with kClassHasFinalizer in the class entry, so keep the two in
// step when changing either.
const MethodDefinition kLeaderboardMethods[] = {
    ORRERY_CONSTRUCTOR(GcLeaderboard, Construct), ORRERY_METHOD(GcLeaderboard, Contains),
    ORRERY_METHOD(GcLeaderboard, SetScores),      ORRERY_METHOD(GcLeaderboard, SetLocalScore),
    ORRERY_METHOD(GcLeaderboard, SetMaxRange),    ORRERY_METHOD(GcLeaderboard, SetTitle),
    ORRERY_METHOD(GcLeaderboard, Internal_LoadScores), ORRERY_METHOD(GcLeaderboard, Loading),
    ORRERY_METHOD(GcLeaderboard, Dispose),        ORRERY_METHOD(GcLeaderboard, Finalize, orrery::kMethodFamily)};

// The adapter has a single method, Answer, and a single field, the callback it keeps. No
// constructor is entered for it.
const MethodDefinition kAdapterMethods[] = {ORRERY_METHOD(AuthenticateCallbackAdapter, Answer)};
const FieldDefinition kAdapterFields[] = {ORRERY_FIELD(AuthenticateCallbackAdapter, m_Callback, kFieldPrivate)};

using P = GameCenterPlatform;
// All of the platform's registered state is static: its class entry has no instance fields. Any
// two GameCenterPlatform objects therefore share the same local user, friends, users,
// descriptions, leaderboards and pending callbacks.
const FieldDefinition kPlatformStaticFields[] = {
    ORRERY_STATIC_FIELD(P::Statics, s_AuthenticateCallback, kStatic),
    ORRERY_STATIC_FIELD(P::Statics, s_AchievementDescriptions, kStatic),
    ORRERY_STATIC_FIELD(P::Statics, s_Friends, kStatic),
    ORRERY_STATIC_FIELD(P::Statics, s_Users, kStatic),
    ORRERY_STATIC_FIELD(P::Statics, s_ResetAchievementsCallback, kStatic),
    ORRERY_STATIC_FIELD(P::Statics, s_LocalUser, kStatic),
    ORRERY_STATIC_FIELD(P::Statics, s_Leaderboards, kStatic)};
// The first sixteen entries match kServiceMethods in name and order, and the casts choose between
// the overloads of Authenticate and LoadScores. The next three, from ResetAllAchievements to
// ShowSpecificLeaderboardUI, are outside the interface, so a caller needs the platform class
// itself to reach them. From AuthenticateCallbackWrapper on, each entry is private, yet it still
// has to be listed for the runtime to find it by name.
const MethodDefinition kPlatformMethods[] = {
    ORRERY_METHOD(P, get_localUser),
    ORRERY_METHOD_NAMED("Authenticate", static_cast<void (P::*)(SocialLocalPlayer*, BoolCallback*)>(&P::Authenticate)),
    ORRERY_METHOD_NAMED("Authenticate", static_cast<void (P::*)(SocialLocalPlayer*, AuthenticateCallback*)>(&P::Authenticate)),
    ORRERY_METHOD(P, LoadFriends),
    ORRERY_METHOD(P, LoadUsers),
    ORRERY_METHOD(P, LoadAchievementDescriptions),
    ORRERY_METHOD(P, LoadAchievements),
    ORRERY_METHOD(P, ReportProgress),
    ORRERY_METHOD(P, ReportScore),
    ORRERY_METHOD_NAMED("LoadScores", static_cast<void (P::*)(String*, ScoresCallback*)>(&P::LoadScores)),
    ORRERY_METHOD_NAMED("LoadScores", static_cast<void (P::*)(SocialBoard*, BoolCallback*)>(&P::LoadScores)),
    ORRERY_METHOD(P, GetLoading),
    ORRERY_METHOD(P, ShowAchievementsUI),
    ORRERY_METHOD(P, ShowLeaderboardUI),
    ORRERY_METHOD(P, CreateLeaderboard),
    ORRERY_METHOD(P, CreateAchievement),
    ORRERY_METHOD(P, ResetAllAchievements),
    ORRERY_METHOD(P, ShowDefaultAchievementCompletionBanner),
    ORRERY_METHOD(P, ShowSpecificLeaderboardUI),
    ORRERY_METHOD(P, AuthenticateCallbackWrapper, orrery::kMethodPrivate),
    ORRERY_METHOD(P, ClearAchievementDescriptions, orrery::kMethodPrivate),
    ORRERY_METHOD(P, SetAchievementDescription, orrery::kMethodPrivate),
    ORRERY_METHOD(P, SetAchievementDescriptionImage, orrery::kMethodPrivate),
    ORRERY_METHOD(P, TriggerAchievementDescriptionCallback, orrery::kMethodPrivate),
    ORRERY_METHOD(P, AchievementCallbackWrapper, orrery::kMethodPrivate),
    ORRERY_METHOD(P, ProgressCallbackWrapper, orrery::kMethodPrivate),
    ORRERY_METHOD(P, ScoreCallbackWrapper, orrery::kMethodPrivate),
    ORRERY_METHOD(P, ScoreLoaderCallbackWrapper, orrery::kMethodPrivate),
    ORRERY_METHOD(P, LeaderboardCallbackWrapper, orrery::kMethodPrivate),
    ORRERY_METHOD(P, ClearFriends, orrery::kMethodPrivate),
    ORRERY_METHOD(P, ClearUsers, orrery::kMethodPrivate),
    ORRERY_METHOD(P, SetFriends, orrery::kMethodPrivate),
    ORRERY_METHOD(P, SetUser, orrery::kMethodPrivate),
    ORRERY_METHOD(P, SetFriendImage, orrery::kMethodPrivate),
    ORRERY_METHOD(P, SetUserImage, orrery::kMethodPrivate),
    ORRERY_METHOD(P, TriggerFriendsCallbackWrapper, orrery::kMethodPrivate),
    ORRERY_METHOD(P, TriggerUsersCallbackWrapper, orrery::kMethodPrivate),
    ORRERY_METHOD(P, TriggerResetAchievementCallback, orrery::kMethodPrivate),
    ORRERY_METHOD(P, PopulateLocalUser, orrery::kMethodPrivate),
    ORRERY_METHOD(P, SafeSetUserImage, orrery::kMethodPrivate),
    ORRERY_METHOD(P, SafeClearArray, orrery::kMethodPrivate)};

// Each entry joins a C++ type to its managed name and to the tables above. Designated initializers
// must follow the order in which ClassDefinition declares its members, so a new one has to go in
// its proper place: .flags before .fields, .interfaces before .staticSize. ISocialService has no
// .parent, since a managed interface has no base class. A class with a Statics struct needs both
// .staticSize and .staticFields, because the first sets the room and the second names what is in
// it.
const orrery::ClassDefinition kGameCenterModuleClasses[] = {
    {.namespaceName = kSocialNamespace, .name = "ScoreRange", ORRERY_CLASS(ScoreRange), .parent = &ClassOf<orrery::ValueType>,
     .typeAttributes = kSealed, .fields = kRangeFields},
    {.namespaceName = kSocialNamespace, .name = "BoardUserScope", ORRERY_CLASS(BoardUserScope), .parent = &ClassOf<orrery::Enum>,
     .typeAttributes = kSealed, .fields = orrery::kEnumValueField<BoardUserScope>},
    {.namespaceName = kSocialNamespace, .name = "BoardTimeScope", ORRERY_CLASS(BoardTimeScope), .parent = &ClassOf<orrery::Enum>,
     .typeAttributes = kSealed, .fields = orrery::kEnumValueField<BoardTimeScope>},
    {.namespaceName = kSocialNamespace, .name = "SocialPlayerProfile", ORRERY_CLASS(SocialPlayerProfile),
     .parent = &ClassOf<orrery::Object>, .fields = kProfileFields, .methods = kProfileMethods},
    {.namespaceName = kSocialNamespace, .name = "SocialLocalPlayer", ORRERY_CLASS(SocialLocalPlayer),
     .parent = &ClassOf<SocialPlayerProfile>, .fields = kLocalPlayerFields, .methods = kLocalPlayerMethods},
    {.namespaceName = kSocialNamespace, .name = "SocialAchievement", ORRERY_CLASS(SocialAchievement),
     .parent = &ClassOf<orrery::Object>, .fields = kAchievementFields, .methods = kAchievementMethods},
    {.namespaceName = kSocialNamespace, .name = "SocialAchievementInfo", ORRERY_CLASS(SocialAchievementInfo),
     .parent = &ClassOf<orrery::Object>, .fields = kDescriptionFields, .methods = kDescriptionMethods},
    {.namespaceName = kSocialNamespace, .name = "SocialScore", ORRERY_CLASS(SocialScore), .parent = &ClassOf<orrery::Object>,
     .fields = kScoreFields, .methods = kScoreMethods},
    {.namespaceName = kSocialNamespace, .name = "SocialBoard", ORRERY_CLASS(SocialBoard), .parent = &ClassOf<orrery::Object>,
     .fields = kBoardFields, .methods = kBoardMethods},
    {.namespaceName = kSocialNamespace, .name = "ISocialService", ORRERY_CLASS(ISocialService),
     .typeAttributes = orrery::kTypePublic | orrery::kTypeInterface | orrery::kTypeAbstract, .methods = kServiceMethods},
    {.namespaceName = kSocialNamespace, .name = "SocialPlatformHolder", ORRERY_CLASS(SocialPlatformHolder),
     .parent = &ClassOf<orrery::Object>, .typeAttributes = kStaticClass, .methods = kHolderMethods,
     .staticSize = sizeof(SocialPlatformHolder::Statics), .staticFields = kHolderStaticFields},
    {.namespaceName = kSocialNamespace, .name = "SocialApi", ORRERY_CLASS(SocialApi), .parent = &ClassOf<orrery::Object>,
     .typeAttributes = kStaticClass, .methods = kApiMethods},
    {.namespaceName = kGameCenterNamespace, .name = "GcAchievementData", ORRERY_CLASS(GcAchievementData),
     .parent = &ClassOf<orrery::ValueType>, .typeAttributes = kSealed, .fields = kAchievementDataFields,
     .methods = kAchievementDataMethods},
    {.namespaceName = kGameCenterNamespace, .name = "GcAchievementDescriptionData", ORRERY_CLASS(GcAchievementDescriptionData),
     .parent = &ClassOf<orrery::ValueType>, .typeAttributes = kSealed, .fields = kDescriptionDataFields,
     .methods = kDescriptionDataMethods},
    {.namespaceName = kGameCenterNamespace, .name = "GcScoreData", ORRERY_CLASS(GcScoreData),
     .parent = &ClassOf<orrery::ValueType>, .typeAttributes = kSealed, .fields = kScoreDataFields,
     .methods = kScoreDataMethods},
    {.namespaceName = kGameCenterNamespace, .name = "GcUserProfileData", ORRERY_CLASS(GcUserProfileData),
     .parent = &ClassOf<orrery::ValueType>, .typeAttributes = kSealed, .fields = kProfileDataFields,
     .methods = kProfileDataMethods},
    {.namespaceName = kGameCenterNamespace, .name = "GcLeaderboard", ORRERY_CLASS(GcLeaderboard),
     .parent = &ClassOf<orrery::Object>, .typeAttributes = kSealed, .flags = orrery::kClassHasFinalizer,
     .fields = kLeaderboardFields, .methods = kLeaderboardMethods},
    {.namespaceName = kGameCenterNamespace, .name = "AuthenticateCallbackAdapter", ORRERY_CLASS(AuthenticateCallbackAdapter),
     .parent = &ClassOf<orrery::Object>, .typeAttributes = kSealed, .fields = kAdapterFields, .methods = kAdapterMethods},
    {.namespaceName = kGameCenterNamespace, .name = "GameCenterPlatform", ORRERY_CLASS(GameCenterPlatform),
     .parent = &ClassOf<orrery::Object>, .methods = kPlatformMethods, .interfaces = kServiceInterfaces,
     .staticSize = sizeof(GameCenterPlatform::Statics), .staticFields = kPlatformStaticFields},
};
// The assembly is named without the ".dll" ending. A class missing from the list passed here does
// not become part of the module, even if its field and method tables exist.
const orrery::AssemblyDefinition kGameCenterModuleAssembly{"FenraEngine.GameCenterModule", kGameCenterModuleClasses};
}
}

void RegisterEngineGameCenterModule()
{
    // The lambda runs as the initializer of a function-local static, so the first call registers
    // the module and later calls do nothing. C++ also makes threads that arrive during that first
    // call wait until it has finished.
    static const bool s_Registered = [] {
        orrery::RegisterAssembly(FenraEngine::SocialPlatforms::kGameCenterModuleAssembly);
        return true;
    }();
    (void)s_Registered;
}
