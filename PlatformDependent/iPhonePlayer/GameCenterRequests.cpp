// Game Center requests: players and friends, achievements, leaderboards and scores.
#include <algorithm>
#include <map>
#include <memory>
#include <optional>

#include "PlatformDependent/iPhonePlayer/GameCenter.h"
#include "PlatformDependent/iPhonePlayer/GameCenterCalls.h"
#include "PlatformDependent/iPhonePlayer/GameCenterScreen.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Misc/PlayerPause.h"
#include "Runtime/Scripting/Backend/ScriptingApi.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
using GameKit::ErrorPtr;
using HeldPtr = std::shared_ptr<HeldObject>;

// Finished pictures of the current batch: one counter each for the process.
struct GameCenterCounters
{
    // Answers received for the running batch of player photos, failed ones included.
    int32_t userPhotos = 0;
    // The same for achievement images.
    int32_t descriptionImages = 0;
};

GameCenterCounters& Counters()
{
    static GameCenterCounters s_Counters;
    return s_Counters;
}

struct AchievementState
{
    // Unset means the achievements have not been loaded yet, which differs from a loaded but empty
    // map: ReportProgress loads them first only when this is unset.
    std::optional<std::map<std::string, GameKit::Achievement>> cache;
    bool showCompletionBanner = false;
};

AchievementState& Achievements()
{
    static AchievementState s_State;
    return s_State;
}

// Gives "" without an error, so the result can go straight into a %s. The pointer belongs to the
// error and is valid only as long as that lives.
const char* DescriptionOf(const ErrorPtr& error)
{
    return error != nullptr ? error->localizedDescription.c_str() : "";
}

// Cuts off the fraction: 1700000000.9 becomes 1700000000.
int32_t Seconds(double secondsSince1970)
{
    return static_cast<int32_t>(secondsSince1970);
}

// Players ----------------------------------------------------------------------------------

using UserCallback = std::function<void()>;
using IsFriendTest = std::function<bool(const GameKit::Player&)>;

// Requests one photo and sends it to the player's slot at index. Answers may come in any order;
// the one that brings the counter to total calls done. With a total of 3, the third answer does
// so, whichever player it is for.
void LoadUserPhoto(const GameKit::Player& player, bool isFriend, int32_t index, int32_t total, UserCallback done)
{
    GameKit::LoadPlayerPhoto(player, [isFriend, index, total, done](GameKit::PicturePtr photo, ErrorPtr error) {
        ScriptingArguments arguments;
        // A failed photo is replaced by a placeholder and still counted, otherwise the batch would
        // never reach its total.
        arguments.AddObject(TextureFromPhotoResult(photo, error));
        arguments.AddInt(index);
        InvokeGameCenterPlatformMethod(isFriend ? "SetFriendImage" : "SetUserImage", arguments);
        if (++Counters().userPhotos == total)
        {
            // Reset before done runs, so that a batch started from there counts from zero.
            Counters().userPhotos = 0;
            done();
        }
    });
}

// Announces the number of players, sends each profile with a placeholder image, then requests its
// photo. Profiles are thus complete before the photos replace the placeholders. The test is used
// only during this call, while done is copied into every photo request.
void ProcessUsers(const std::vector<GameKit::Player>& players, bool isFriend, UserCallback done, const IsFriendTest& test)
{
    const int32_t count = static_cast<int32_t>(players.size());
    ScriptingArguments clear;
    clear.AddInt(count);
    InvokeGameCenterPlatformMethod(isFriend ? "ClearFriends" : "ClearUsers", clear);
    for (int32_t i = 0; i < count; ++i)
    {
        GcUserProfileData record{GameCenterString(players[i].alias), GameCenterString(players[i].playerID),
                                 test(players[i]) ? 1 : 0, 0, NewPlaceholderImage()};
        ScriptingArguments set;
        // The address of a local is enough here, because the method is invoked before the record
        // goes out of scope.
        set.AddValuePointer(&record);
        set.AddInt(i);
        InvokeGameCenterPlatformMethod(isFriend ? "SetFriends" : "SetUser", set);
        LoadUserPhoto(players[i], isFriend, i, count, done);
    }
    // Without players there are no photo answers to call done.
    if (count == 0)
        done();
}

// Looks the players up by ID and passes them to ProcessUsers. An empty list or a failed lookup
// calls done alone, so the script's callback is still answered but no profiles are sent.
void LoadUserIDs(const std::vector<std::string>& ids, bool isFriend, UserCallback done)
{
    if (ids.empty())
        return done();
    GameKit::LoadPlayers(ids, [isFriend, done](std::vector<GameKit::Player> players, ErrorPtr error) {
        if (players.empty() || error != nullptr)
            return done();
        if (isFriend)
            return ProcessUsers(players, true, done, [](const GameKit::Player&) { return true; });
        // The friends are needed to fill each profile's friend mark. An error here is ignored: if
        // no friends come back, every player is marked 0 and the users are still delivered.
        GameKit::LocalPlayer::Get().LoadFriendPlayers([players, done](std::vector<GameKit::Player> friends, ErrorPtr) {
            std::vector<std::string> friendIDs;
            for (const GameKit::Player& player : friends)
                friendIDs.push_back(player.playerID);
            ProcessUsers(players, false, done, [friendIDs](const GameKit::Player& player) {
                return std::find(friendIDs.begin(), friendIDs.end(), player.playerID) != friendIDs.end();
            });
        });
    });
}

// Achievements ------------------------------------------------------------------------------

GcAchievementDescriptionData DescriptionRecord(const GameKit::AchievementDescription& description)
{
    // The image slot stays null, as the picture is requested separately and sent with
    // SetAchievementDescriptionImage.
    return {GameCenterString(description.identifier),
            GameCenterString(description.title),
            nullptr,
            GameCenterString(description.achievedDescription),
            GameCenterString(description.unachievedDescription),
            description.hidden ? 1 : 0,
            description.maximumPoints};
}

// Reports only real progress and needs a loaded cache, which it reads without checking. With 50
// cached, a report of 40 or 50 answers 0 and sends nothing, while 60 is stored and sent. An
// achievement already at 100 is not sent again.
void ReportWithCache(const std::string& identifier, double percent, std::function<void(int32_t)> done)
{
    std::map<std::string, GameKit::Achievement>& cache = *Achievements().cache;
    auto found = cache.find(identifier);
    if (found != cache.end())
    {
        if (found->second.percentComplete >= 100.0 || percent <= found->second.percentComplete)
            return done(0);
    }
    else
        found = cache.emplace(identifier, GameKit::Achievement{identifier}).first;
    // Taken from the current setting at each report, so a later change of the setting applies to
    // the next report.
    found->second.showsCompletionBanner = Achievements().showCompletionBanner;
    found->second.percentComplete = percent;
    GameKit::ReportAchievements({found->second}, [done](ErrorPtr error) { done(error == nullptr ? 1 : 0); });
}

// Builds the new map aside and then replaces the old cache as a whole. If an identifier occurs
// twice, the last one wins.
void MakeCache(const std::vector<GameKit::Achievement>& achievements)
{
    std::map<std::string, GameKit::Achievement> cache;
    for (const GameKit::Achievement& achievement : achievements)
        cache[achievement.identifier] = achievement;
    Achievements().cache = std::move(cache);
}

// Leaderboards --------------------------------------------------------------------------------

// The native record behind a GcLeaderboard's pointer field. The field holds
// one reference and a pending load another, so that a record disposed or
// replaced while its load runs is freed once the load has ended.
struct GcLeaderboardRecord
{
    // Null until the players have been looked up and the load is configured.
    std::shared_ptr<GameKit::Leaderboard> leaderboard;
    // A plain pointer that does not keep the object alive; a pending load holds the object with
    // its own handle.
    ScriptingObjectPtr object = nullptr;
    // Starts at 1 for the object's pointer field.
    int32_t references = 1;
};
using PendingRecord = std::shared_ptr<GcLeaderboardRecord>;

// Records created and not yet freed: raised in LoadLeaderboardScores, lowered in ReleaseRecord.
int32_t& LiveRecordCount()
{
    static int32_t s_Count = 0;
    return s_Count;
}

// Drops one reference and frees the record with the last one, so the caller must not use the
// record afterwards. With a load pending the count is 2: disposal makes it 1, and the end of the
// load frees it.
void ReleaseRecord(GcLeaderboardRecord* record)
{
    if (--record->references > 0)
        return;
    FENRA_DELETE(record, kMemBaseObject);
    --LiveRecordCount();
}

// A reference for a pending load, dropped when the last copy of it goes.
PendingRecord RetainForLoad(GcLeaderboardRecord* record)
{
    ++record->references;
    // ReleaseRecord serves as the deleter, so the shared pointer gives back one reference instead
    // of deleting the record itself.
    return PendingRecord(record, &ReleaseRecord);
}

// Null for a null object as well as for one that has no record, so callers need a single check.
GcLeaderboardRecord* RecordOf(ScriptingObjectPtr object)
{
    return object != nullptr ? static_cast<GcLeaderboardRecord*>(ScriptingObjectGetCachedPtr(object)) : nullptr;
}

// Without the framework, requests do nothing and their callbacks never come.
bool GameKitMissing()
{
    return !GetGameCenterPlatform().supported;
}

GcScoreData ScoreRecord(const GameKit::Score& score)
{
    return {GameCenterString(score.leaderboardIdentifier), score.value, Seconds(score.date), 0,
            GameCenterString(score.FormattedValue()), GameCenterString(score.playerID), score.rank, 0};
}

// Works in two ways. With an object, it fills the object through its setters and then queues the
// callback with 1, or 0 on failure. Without one, it passes the scores as an array straight to the
// callback.
void LoadLeaderboardScoresInto(const std::shared_ptr<GameKit::Leaderboard>& leaderboard, ScriptingObjectPtr object,
                               ScriptingObjectPtr callback)
{
    HeldPtr held = std::make_shared<HeldObject>(callback);
    // The leaderboard object stays alive until it has been filled.
    HeldPtr heldObject = object != nullptr ? std::make_shared<HeldObject>(object) : nullptr;
    // The capture keeps the leaderboard alive until the answer, as the caller may hold no other
    // reference to it.
    leaderboard->LoadScores([leaderboard, object, held, heldObject](GameKit::Leaderboard::Result result, ErrorPtr error) {
        const GameCenterScriptingClasses& classes = GetGameCenterScriptingClasses();
        // An error counts as no scores, so the array is empty and not null.
        const int64_t count = error == nullptr ? int64_t(result.scores.size()) : 0;
        ScriptingArrayPtr array = ScriptingArrayNew(classes.scoreData, sizeof(GcScoreData), count);
        if (error != nullptr)
        {
            WarningString(FormatString("Failed to load scores %s\n", DescriptionOf(error)));
            if (object != nullptr)
                QueueCallbackCall("LeaderboardCallbackWrapper", held->Get(), {0});
        }
        else
        {
            for (int64_t i = 0; i < count; ++i)
            {
                const GameKit::Score& score = result.scores[size_t(i)];
                LogString(FormatString("Nr %d: %s - %s - %s\n", int(i), score.playerID.c_str(),
                                       score.FormattedValue().c_str(), std::to_string(Seconds(score.date)).c_str()));
                *static_cast<GcScoreData*>(ScriptingArrayElementAddress(array, i, sizeof(GcScoreData))) = ScoreRecord(score);
            }
            // The setters are invoked directly and the callback is queued last, so a script that
            // receives the 1 finds scores, range and title already in place.
            if (object != nullptr)
            {
                ScriptingArguments scores;
                scores.AddArray(array);
                InvokeGameCenterObjectMethod(object, "SetScores", scores);
                // The player may have no score on this board; SetLocalScore is then not called.
                if (result.localPlayerScore)
                {
                    GcScoreData local = ScoreRecord(*result.localPlayerScore);
                    ScriptingArguments localScore;
                    localScore.AddValuePointer(&local);
                    InvokeGameCenterObjectMethod(object, "SetLocalScore", localScore);
                }
                // AddValuePointer needs an address, so the value is put into a local that lives
                // through the invocation.
                uint32_t maxRange = result.maxRange;
                ScriptingArguments range;
                range.AddValuePointer(&maxRange);
                InvokeGameCenterObjectMethod(object, "SetMaxRange", range);
                ScriptingArguments title;
                title.AddManagedString(GameCenterString(result.title));
                InvokeGameCenterObjectMethod(object, "SetTitle", title);
                QueueCallbackCall("LeaderboardCallbackWrapper", held->Get(), {1});
            }
        }
        // This runs after an error too, so a caller without an object gets an empty array instead
        // of no answer.
        if (object == nullptr)
        {
            ScriptingArguments arguments;
            arguments.AddObject(held->Get());
            arguments.AddArray(array);
            InvokeGameCenterPlatformMethod("ScoreLoaderCallbackWrapper", arguments);
        }
    });
}

// Presents the view and takes the focus from the player; the closing callback hides the screen and
// gives the focus back. Callers check first that no other view is presented.
void ShowGameCenterView(GameKit::GameCenterView view)
{
    GameKit::PresentGameCenterView(std::move(view), [] {
        HideGameCenterScreen();
        SetPlayerFocus(true);
    });
    ShowGameCenterScreen();
    SetPlayerFocus(false);
}
}

// Unsets the cache and turns the banner off, so the next ReportProgress loads the achievements
// again.
void ResetGameCenterAchievements()
{
    Achievements() = AchievementState();
}

void ResetGameCenterCounters()
{
    Counters() = GameCenterCounters();
}

// The load error is ignored: an empty list still clears the friends with a count of 0 and triggers
// the callback with 1.
void LoadFriends(ScriptingObjectPtr callback)
{
    if (GameKitMissing())
        return;
    HeldPtr held = std::make_shared<HeldObject>(callback);
    UserCallback done = [held] { QueueCallbackCall("TriggerFriendsCallbackWrapper", held->Get(), {1}); };
    GameKit::LocalPlayer::Get().LoadFriendPlayers([done](std::vector<GameKit::Player> players, ErrorPtr) {
        ProcessUsers(players, true, done, [](const GameKit::Player&) { return true; });
    });
}

void LoadUsers(ScriptingArrayPtr userIDs, ScriptingObjectPtr callback)
{
    if (GameKitMissing())
        return;
    const std::vector<std::string> ids = StringsOfArray(userIDs);
    HeldPtr held = std::make_shared<HeldObject>(callback);
    // The trigger takes the callback object alone, with no success value.
    LoadUserIDs(ids, false, [held] { QueueCallbackCall("TriggerUsersCallbackWrapper", held->Get(), {}); });
}

// Sends the number of descriptions, then each description, and requests an image for each. The
// callback is triggered once every image request has been answered.
void LoadAchievementDescriptions(ScriptingObjectPtr callback)
{
    if (GameKitMissing())
        return;
    HeldPtr held = std::make_shared<HeldObject>(callback);
    GameKit::LoadAchievementDescriptions([held](std::vector<GameKit::AchievementDescription> descriptions, ErrorPtr error) {
        if (error != nullptr)
        {
            WarningString(FormatString("Failed to load achievement descriptions %s\n", DescriptionOf(error)));
            GameCenterCallArguments clear;
            clear.ints[0] = 0;
            clear.intCount = 1;
            // Queued like the trigger that follows, so the list is cleared before the script's
            // callback runs.
            QueueGameCenterCall("ClearAchievementDescriptions", clear);
            QueueCallbackCall("TriggerAchievementDescriptionCallback", held->Get(), {});
            return;
        }
        const int32_t count = static_cast<int32_t>(descriptions.size());
        ScriptingArguments clear;
        clear.AddInt(count);
        InvokeGameCenterPlatformMethod("ClearAchievementDescriptions", clear);
        // No descriptions means no image answers, so the callback has to be triggered here.
        if (count == 0)
            return QueueCallbackCall("TriggerAchievementDescriptionCallback", held->Get(), {});
        for (int32_t i = 0; i < count; ++i)
        {
            GcAchievementDescriptionData record = DescriptionRecord(descriptions[size_t(i)]);
            ScriptingArguments set;
            set.AddValuePointer(&record);
            set.AddInt(i);
            InvokeGameCenterPlatformMethod("SetAchievementDescription", set);
            GameKit::LoadAchievementImage(descriptions[size_t(i)], [held, i, count](GameKit::PicturePtr image, ErrorPtr imageError) {
                // Counted before the result is checked, because a failed image must also bring the
                // batch nearer to its end; its description simply gets no image.
                ++Counters().descriptionImages;
                if (imageError == nullptr && image != nullptr)
                {
                    ScriptingArguments setImage;
                    setImage.AddObject(TextureFromUIImage(*image));
                    setImage.AddInt(i);
                    InvokeGameCenterPlatformMethod("SetAchievementDescriptionImage", setImage);
                }
                if (Counters().descriptionImages == count)
                {
                    Counters().descriptionImages = 0;
                    QueueCallbackCall("TriggerAchievementDescriptionCallback", held->Get(), {});
                }
            });
        }
    });
}

// Passes all achievements to the callback as one array and refreshes the cache used for progress
// reports. A failure leaves the cache alone and gives the script an empty array.
void LoadAchievements(ScriptingObjectPtr callback)
{
    if (GameKitMissing())
        return;
    HeldPtr held = std::make_shared<HeldObject>(callback);
    GameKit::LoadAchievements([held](std::vector<GameKit::Achievement> achievements, ErrorPtr error) {
        const GameCenterScriptingClasses& classes = GetGameCenterScriptingClasses();
        if (error != nullptr)
        {
            WarningString(FormatString("Failed to load achievements %s\n", DescriptionOf(error)));
            // Makes the count below 0, so success and failure share the same path to the callback.
            achievements.clear();
        }
        else
            MakeCache(achievements);
        const int64_t count = int64_t(achievements.size());
        ScriptingArrayPtr array = ScriptingArrayNew(classes.achievementData, sizeof(GcAchievementData), count);
        for (int64_t i = 0; i < count; ++i)
        {
            const GameKit::Achievement& achievement = achievements[size_t(i)];
            LogString(FormatString("Nr %d: %s - %d - %s\n", int(i), achievement.identifier.c_str(),
                                   achievement.IsCompleted() ? 1 : 0,
                                   std::to_string(Seconds(achievement.lastReportedDate)).c_str()));
            *static_cast<GcAchievementData*>(ScriptingArrayElementAddress(array, i, sizeof(GcAchievementData))) =
                GcAchievementData{GameCenterString(achievement.identifier), achievement.percentComplete,
                                  achievement.IsCompleted() ? 1 : 0, achievement.hidden ? 1 : 0,
                                  Seconds(achievement.lastReportedDate), 0};
        }
        ScriptingArguments arguments;
        arguments.AddObject(held->Get());
        arguments.AddArray(array);
        InvokeGameCenterPlatformMethod("AchievementCallbackWrapper", arguments);
    });
}

// The first report loads the achievements to have something to compare with; later ones use the
// cache at once. If that load fails, the callback gets 0 and nothing is reported.
void ReportProgress(const core::string& identifier, double percent, ScriptingObjectPtr callback)
{
    if (GameKitMissing())
        return;
    HeldPtr held = std::make_shared<HeldObject>(callback);
    auto done = [held](int32_t success) { QueueCallbackCall("ProgressCallbackWrapper", held->Get(), {success}); };
    const std::string id(identifier.c_str(), identifier.size());
    if (Achievements().cache)
        return ReportWithCache(id, percent, done);
    GameKit::LoadAchievements([id, percent, done](std::vector<GameKit::Achievement> achievements, ErrorPtr error) {
        if (error != nullptr)
            return done(0);
        // Checked again, as another report's load may have filled the cache meanwhile. If reports
        // of 60 and 50 both wait, the first stores 60; rebuilding the cache for the second would
        // lose it, and 50 would be sent.
        if (!Achievements().cache)
            MakeCache(achievements);
        ReportWithCache(id, percent, done);
    });
}

// Queues 1 or 0 without a callback object, so the script side gets the result alone.
void ResetAllAchievements()
{
    if (GameKitMissing())
        return;
    GameKit::ResetAchievements([](ErrorPtr error) {
        GameCenterCallArguments arguments;
        arguments.ints[0] = error == nullptr ? 1 : 0;
        arguments.intCount = 1;
        QueueGameCenterCall("TriggerResetAchievementCallback", arguments);
    });
}

void SetShowCompletionBanner(bool show)
{
    Achievements().showCompletionBanner = show;
}

// Does nothing while a Game Center view is presented, so a second view is not stacked on the
// first.
void ShowAchievementsUI()
{
    if (GameKitMissing() || GameKit::GetPresentedGameCenterView() != nullptr)
        return;
    GameKit::GameCenterView view;
    view.viewState = 1;
    ShowGameCenterView(std::move(view));
}

void ReportScore(int64_t value, const core::string& leaderboardID, ScriptingObjectPtr callback)
{
    if (GameKitMissing())
        return;
    GameKit::Score score;
    score.leaderboardIdentifier.assign(leaderboardID.c_str(), leaderboardID.size());
    score.value = value;
    HeldPtr held = std::make_shared<HeldObject>(callback);
    GameKit::ReportScores({score}, [held](ErrorPtr error) {
        QueueCallbackCall("ScoreCallbackWrapper", held->Get(), {error == nullptr ? 1 : 0});
    });
}

// Asks for a range of one entry starting at 1. Passing no object makes the result go to the
// callback as an array.
void LoadScores(const core::string& leaderboardID, ScriptingObjectPtr callback)
{
    if (GameKitMissing())
        return;
    auto leaderboard = std::make_shared<GameKit::Leaderboard>();
    leaderboard->identifier.assign(leaderboardID.c_str(), leaderboardID.size());
    leaderboard->timeScope = 2;
    leaderboard->rangeLocation = 1;
    leaderboard->rangeLength = 1;
    LoadLeaderboardScoresInto(leaderboard, nullptr, callback);
}

// Gives the object a new native record, then loads scores into the object. Without user IDs the
// load starts at once; with them the players are looked up first and the same configure step runs
// in the answer.
void LoadLeaderboardScores(ScriptingObjectPtr object, const core::string& leaderboardID, int32_t from, int32_t count,
                           ScriptingArrayPtr userIDs, int32_t playerScope, int32_t timeScope, ScriptingObjectPtr callback)
{
    // A record replaced by a new load is freed now, or once its pending player lookup has ended.
    if (GcLeaderboardRecord* previous = RecordOf(object))
        ReleaseRecord(previous);
    auto* record = FENRA_NEW(GcLeaderboardRecord, kMemBaseObject)();
    ++LiveRecordCount();
    record->object = object;
    ScriptingObjectSetCachedPtr(object, record);
    // Checked after the record is attached, so an unsupported platform still leaves the object
    // with a record that can be queried and disposed of.
    if (GameKitMissing())
        return;
    const std::string identifier(leaderboardID.c_str(), leaderboardID.size());
    HeldPtr held = std::make_shared<HeldObject>(callback);
    // The record and the object outlive a disposal or a new load while the players are looked up.
    PendingRecord pending = RetainForLoad(record);
    HeldPtr heldObject = std::make_shared<HeldObject>(object);
    // Every copy of this closure shares one record reference and one handle to the object. When
    // the last copy goes, the reference is dropped, which frees a record that was disposed of or
    // replaced in the meantime.
    auto configure = [pending, heldObject, identifier, from, count, playerScope, timeScope,
                      held](std::shared_ptr<GameKit::Leaderboard> board) {
        GcLeaderboardRecord* record = pending.get();
        record->leaderboard = board;
        board->identifier = identifier;
        board->timeScope = timeScope;
        board->playerScope = playerScope;
        board->rangeLocation = from;
        board->rangeLength = count;
        LoadLeaderboardScoresInto(board, record->object, held->Get());
    };
    if (userIDs == nullptr)
        return configure(std::make_shared<GameKit::Leaderboard>());
    GameKit::LoadPlayers(StringsOfArray(userIDs), [configure](std::vector<GameKit::Player> players, ErrorPtr error) {
        if (error != nullptr)
        {
            WarningString(FormatString("Failed to init leaderboard with player ids %s\n", DescriptionOf(error)));
            // A failed player lookup falls back to a board without a player list, so the scores
            // are still requested and the callback still gets its answer.
            return configure(std::make_shared<GameKit::Leaderboard>());
        }
        configure(std::make_shared<GameKit::Leaderboard>(std::move(players)));
    });
}

// False without a record, and also while the record has no board yet because its players are being
// looked up.
bool IsLeaderboardLoading(ScriptingObjectPtr object)
{
    GcLeaderboardRecord* record = RecordOf(object);
    return record != nullptr && record->leaderboard != nullptr && record->leaderboard->IsLoading();
}

void DisposeLeaderboard(ScriptingObjectPtr object)
{
    GcLeaderboardRecord* record = RecordOf(object);
    if (record == nullptr)
        return;
    // Cleared before the release, so the object does not point to a freed record and a second
    // disposal finds nothing to do.
    ScriptingObjectSetCachedPtr(object, nullptr);
    ReleaseRecord(record);
}

int GetLeaderboardRecordCount()
{
    return LiveRecordCount();
}

void ShowLeaderboardUI()
{
    if (GameKitMissing() || GameKit::GetPresentedGameCenterView() != nullptr)
        return;
    ShowGameCenterView(GameKit::GameCenterView{0, std::string(), 2});
}

// Opens the view on the given leaderboard and time scope, under the same conditions as the other
// views.
void ShowSpecificLeaderboardUI(const core::string& leaderboardID, int32_t timeScope)
{
    if (GameKitMissing() || GameKit::GetPresentedGameCenterView() != nullptr)
        return;
    ShowGameCenterView(GameKit::GameCenterView{0, std::string(leaderboardID.c_str(), leaderboardID.size()), timeScope});
}
