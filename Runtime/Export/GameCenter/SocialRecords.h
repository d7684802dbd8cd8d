/*
 * Data passes from plain native records to managed objects: each Gc...Data struct has a const
 * method that returns its managed counterpart, and the game reads that object through accessors
 * that load or store a single field. SocialBoard works both ways, holding the query before a load
 * and the results after it. GcLeaderboard ties one such board to a native pointer, and its score
 * setters take native records where the board's take SocialScore objects. The managed classes are
 * set up by Construct, not by a C++ constructor, so Construct must run before the accessors are
 * used.
 */
#pragma once

// The records that the Game Center platform hands to the game (local player,
// player profiles, achievements and their descriptions, scores, leaderboards
// with their range and scopes), the native records they are made from, and
// GcLeaderboard, the managed owner of one native score load.

#include <cstdint>

#include "Platform/Orrery/ClassLibrary/CoreTypes.h"
#include "Runtime/Export/Core/Events/FenraAction.h"
#include "Runtime/Export/Graphics/Texture.h"

namespace FenraEngine::SocialPlatforms
{
// A first rank and a length, not a first and last rank: ranks 1 to 10 are from 1, count 10.
struct ScoreRange
{
    int32_t from;
    int32_t count;
};

// The numbers are fixed because GcLeaderboard::Internal_LoadScores takes the scopes as plain
// int32_t; renumbering changes what those calls ask for.
enum class BoardUserScope : int32_t
{
    Global = 0,
    FriendsOnly = 1,
};

// Zero is Today, so a board's all-time default has to be stored explicitly; cleared memory would
// not give it.
enum class BoardTimeScope : int32_t
{
    Today = 0,
    Week = 1,
    AllTime = 2,
};

// Strings and the image are kept as pointers: a getter returns the same object that was stored,
// and a setter swaps the pointer without touching the old object.
class SocialPlayerProfile : public orrery::Object
{
public:
    // The default name and identifier, not a friend, state 3, a new 32 x 32 image.
    void Construct();
    // Name comes before identifier and both are strings, so swapped arguments still compile.
    void Construct(orrery::String* name, orrery::String* id, bool isFriend, int32_t state, Texture2D* image);

    orrery::String* get_userName() { return m_UserName; }
    orrery::String* get_id() { return m_ID; }
    bool get_isFriend() { return m_IsFriend; }
    int32_t get_state() { return m_State; }
    Texture2D* get_image() { return m_Image; }
    void SetUserName(orrery::String* name) { m_UserName = name; }
    void SetUserID(orrery::String* id) { m_ID = id; }
    void SetImage(Texture2D* image) { m_Image = image; }
    orrery::String* ToString() override;

    orrery::String* m_UserName;
    orrery::String* m_ID;
    bool m_IsFriend;
    int32_t m_State;
    Texture2D* m_Image;
};

// Declaring Construct here hides both profile overloads; the five-argument form can be reached on
// a local player only by naming SocialPlayerProfile.
class SocialLocalPlayer : public SocialPlayerProfile
{
public:
    // The profile's defaults, no friends, not signed in, not underage.
    void Construct();
    // Through the active platform, with the one-argument callback form.
    void Authenticate(Events::FenraAction<bool>* callback);

    // Returns the current array itself. A later SetFriends installs another array and leaves one
    // fetched earlier as it was.
    orrery::ArrayOf<SocialPlayerProfile*>* get_friends() { return m_Friends; }
    bool get_authenticated() { return m_Authenticated; }
    bool get_underage() { return m_Underage; }
    void SetFriends(orrery::ArrayOf<SocialPlayerProfile*>* friends) { m_Friends = friends; }
    // Only records the outcome; signing in goes through Authenticate.
    void SetAuthenticated(bool value) { m_Authenticated = value; }
    void SetUnderage(bool value) { m_Underage = value; }

    orrery::ArrayOf<SocialPlayerProfile*>* m_Friends;
    bool m_Authenticated;
    bool m_Underage;
};

class SocialAchievement : public orrery::Object
{
public:
    // The two flags stand side by side, completed first and hidden second, and swapping them is
    // not a compile error.
    void Construct(orrery::String* id, double percent, bool completed, bool hidden, orrery::DateTime lastReportedDate);
    // Not completed, not hidden, reported at the minimum date.
    void Construct(orrery::String* id, double percent);
    // The default identifier and 0 percent.
    void Construct();

    orrery::String* get_id() { return m_ID; }
    void set_id(orrery::String* id) { m_ID = id; }
    double get_percentCompleted() { return m_PercentCompleted; }
    // Changes the percentage alone: storing 100 here leaves m_Completed as it was.
    void set_percentCompleted(double percent) { m_PercentCompleted = percent; }
    bool get_completed() { return m_Completed; }
    bool get_hidden() { return m_Hidden; }
    orrery::DateTime get_lastReportedDate() { return m_LastReportedDate; }
    orrery::String* ToString() override;

    bool m_Completed;
    bool m_Hidden;
    orrery::DateTime m_LastReportedDate;
    orrery::String* m_ID;
    double m_PercentCompleted;
};

class SocialAchievementInfo : public orrery::Object
{
public:
    void Construct(orrery::String* id, orrery::String* title, Texture2D* image, orrery::String* achievedDescription,
                   orrery::String* unachievedDescription, bool hidden, int32_t points);

    // Lets the picture be replaced without constructing the description again.
    void SetImage(Texture2D* image) { m_Image = image; }
    orrery::String* get_id() { return m_Identifier; }
    void set_id(orrery::String* id) { m_Identifier = id; }
    orrery::String* get_title() { return m_Title; }
    // Null when the description has no usable picture, so check it before asking for a size.
    Texture2D* get_image() { return m_Image; }
    orrery::String* get_achievedDescription() { return m_AchievedDescription; }
    orrery::String* get_unachievedDescription() { return m_UnachievedDescription; }
    bool get_hidden() { return m_Hidden; }
    int32_t get_points() { return m_Points; }
    orrery::String* ToString() override;

    orrery::String* m_Title;
    Texture2D* m_Image;
    orrery::String* m_AchievedDescription;
    orrery::String* m_UnachievedDescription;
    bool m_Hidden;
    int32_t m_Points;
    orrery::String* m_Identifier;
};

class SocialScore : public orrery::Object
{
public:
    // Now, no formatted value, the default user identifier, rank -1.
    void Construct(orrery::String* leaderboardID, int64_t value);
    void Construct(orrery::String* leaderboardID, int64_t value, orrery::String* userID, orrery::DateTime date,
                   orrery::String* formattedValue, int32_t rank);

    orrery::String* get_leaderboardID() { return m_LeaderboardID; }
    void set_leaderboardID(orrery::String* id) { m_LeaderboardID = id; }
    int64_t get_value() { return m_Value; }
    void set_value(int64_t value) { m_Value = value; }
    orrery::String* get_userID() { return m_UserID; }
    orrery::DateTime get_date() { return m_Date; }
    orrery::String* get_formattedValue() { return m_FormattedValue; }
    // A score built from just a board and a value has rank -1, so a caller must rule that out
    // before treating the rank as a position.
    int32_t get_rank() { return m_Rank; }
    orrery::String* ToString() override;

    orrery::DateTime m_Date;
    orrery::String* m_FormattedValue;
    orrery::String* m_UserID;
    int32_t m_Rank;
    orrery::String* m_LeaderboardID;
    int64_t m_Value;
};

// The identifier, scopes, range and user filter are set before LoadScores; the scores, local
// score, maximum range and title are read once its callback has run.
class SocialBoard : public orrery::Object
{
public:
    // Ranks 1 to 10 of everyone, all time.
    void Construct();
    // Through the active platform.
    void LoadScores(Events::FenraAction<bool>* callback);

    orrery::String* get_id() { return m_ID; }
    void set_id(orrery::String* id) { m_ID = id; }
    BoardUserScope get_userScope() { return m_UserScope; }
    void set_userScope(BoardUserScope scope) { m_UserScope = scope; }
    // Returned by value, so editing the result does not alter the board; pass the changed range to
    // set_range.
    ScoreRange get_range() { return m_Range; }
    void set_range(ScoreRange range) { m_Range = range; }
    BoardTimeScope get_timeScope() { return m_TimeScope; }
    void set_timeScope(BoardTimeScope scope) { m_TimeScope = scope; }
    orrery::ArrayOf<SocialScore*>* get_scores() { return m_Scores; }
    SocialScore* get_localUserScore() { return m_LocalUserScore; }
    uint32_t get_maxRange() { return m_MaxRange; }
    orrery::String* get_title() { return m_Title; }
    bool get_loading() { return m_Loading; }
    orrery::ArrayOf<orrery::String*>* GetUserFilter() { return m_UserIDs; }
    // Keeps the caller's array rather than a copy, so later changes to its elements show in the
    // board's filter too.
    void SetUserFilter(orrery::ArrayOf<orrery::String*>* ids) { m_UserIDs = ids; }
    void SetLocalUserScore(SocialScore* score) { m_LocalUserScore = score; }
    void SetMaxRange(uint32_t maxRange) { m_MaxRange = maxRange; }
    void SetScores(orrery::ArrayOf<SocialScore*>* scores) { m_Scores = scores; }
    void SetTitle(orrery::String* title) { m_Title = title; }
    orrery::String* ToString() override;

    bool m_Loading;
    SocialScore* m_LocalUserScore;
    uint32_t m_MaxRange;
    orrery::ArrayOf<SocialScore*>* m_Scores;
    orrery::String* m_Title;
    orrery::ArrayOf<orrery::String*>* m_UserIDs;
    orrery::String* m_ID;
    BoardUserScope m_UserScope;
    ScoreRange m_Range;
    BoardTimeScope m_TimeScope;
};
}

namespace FenraEngine::SocialPlatforms::GameCenter
{
// Native records, in the layout native code writes them.
struct GcAchievementData
{
    orrery::String* m_Identifier;
    double m_PercentCompleted;
    // The flags are full 32-bit integers here and bool in SocialAchievement. Field order and width
    // are part of the layout shared with native code, so both sides must change together.
    int32_t m_Completed;
    int32_t m_Hidden;
    int32_t m_LastReportedDate;
    SocialAchievement* ToAchievement() const;
};

struct GcAchievementDescriptionData
{
    orrery::String* m_Identifier;
    orrery::String* m_Title;
    Texture2D* m_Image;
    orrery::String* m_AchievedDescription;
    orrery::String* m_UnachievedDescription;
    int32_t m_Hidden;
    int32_t m_Points;
    SocialAchievementInfo* ToAchievementDescription() const;
};

struct GcScoreData
{
    orrery::String* m_Category;
    // The 64-bit score is split in two halves, the low one unsigned so that only the high one
    // carries the sign. 2^40 is low 0 and high 256; -1 is low 4294967295 and high -1.
    uint32_t m_ValueLow;
    int32_t m_ValueHigh;
    int32_t m_Date;
    orrery::String* m_FormattedValue;
    orrery::String* m_PlayerID;
    int32_t m_Rank;
    SocialScore* ToScore() const;
};

struct GcUserProfileData
{
    orrery::String* userName;
    orrery::String* userID;
    int32_t isFriend;
    Texture2D* image;
    SocialPlayerProfile* ToUserProfile() const;
    // Stores the converted profile at the index; an index outside the array logs a notice.
    void AddToArray(orrery::ArrayOf<SocialPlayerProfile*>*& array, int32_t number) const;
};

// The native record belongs to this object until Dispose; the finaliser does the same work for a
// leaderboard nobody disposed.
class GcLeaderboard : public orrery::Object
{
public:
    // Stores the board only; the native pointer is filled by Internal_LoadScores.
    void Construct(SocialBoard* board) { m_GenericLeaderboard = board; }
    // Dispose, then the base finaliser.
    void Finalize() override;

    // Compares identity, so another board with the same identifier does not match.
    bool Contains(SocialBoard* board) { return m_GenericLeaderboard == board; }
    void SetScores(orrery::ArrayOf<GcScoreData>* scoreDatas);
    void SetLocalScore(GcScoreData scoreData);
    void SetMaxRange(uint32_t maxRange);
    void SetTitle(orrery::String* title);

    // The scopes are the enum values as integers, for example 0 and 2 for Global and AllTime. A
    // second call puts a new native record in m_InternalLeaderboard, while the earlier one lives
    // on until its pending player lookup ends.
    void Internal_LoadScores(orrery::String* category, int32_t from, int32_t count, orrery::ArrayOf<orrery::String*>* userIDs,
                             int32_t playerScope, int32_t timeScope, orrery::Object* callback);
    bool Loading();
    // Sets m_InternalLeaderboard to null, after which Loading returns false. A native record with
    // a lookup still pending is not freed here but when that lookup ends.
    void Dispose();

    void* m_InternalLeaderboard;
    // The caller's own board, so results stored through it are seen by whoever started the load.
    SocialBoard* m_GenericLeaderboard;
};

// Seconds since 1970 as a date.
orrery::DateTime DateFromSeconds(double seconds);
}
