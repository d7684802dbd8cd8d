#pragma once

// Stand-in for the game service framework: one local player, signed in at
// once under a fixed alias made from the user's login name, whose
// achievements and leaderboard scores live in one file under the user's
// library folder (GameKitStore.h). Every request answers through its
// completion handler, run from the host's main-thread task queue in the next
// pass of the application loop, in the order the requests were made.
// Main thread.
//
// Two environment variables, each set to anything but "" or "0", make
// callers' failure paths run: kSignInFailsVariable makes every sign-in fail,
// kUnavailableVariable makes the framework missing (IsAvailable answers false).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace GameKit
{
inline constexpr const char* kSignInFailsVariable = "FENRA_GAMEKIT_SIGN_IN_FAILS";
inline constexpr const char* kUnavailableVariable = "FENRA_GAMEKIT_UNAVAILABLE";

// Whether the framework and its classes are there; asked afresh on each call.
bool IsAvailable();

// The error of a failed request; a handler receives none on success.
struct Error
{
    std::string localizedDescription;
};
using ErrorPtr = std::shared_ptr<const Error>;

// A picture: its size in points and its PNG form.
struct Picture
{
    double width = 0;
    double height = 0;
    std::vector<uint8_t> png;
};
using PicturePtr = std::shared_ptr<const Picture>;
using PhotoHandler = std::function<void(PicturePtr, ErrorPtr)>;

struct Player
{
    std::string alias;
    std::string playerID;
    bool isFriend = false;
};

// The signed-in user of this machine.
class LocalPlayer
{
public:
    static LocalPlayer& Get();

    bool IsAuthenticated() const { return m_Authenticated; }
    std::string GetAlias() const;
    std::string GetPlayerID() const;
    bool IsUnderage() const { return false; }

    // The handler is called (from the task queue) after each sign-in
    // attempt: it is given no sign-in screen here, and an error when the
    // sign-in failed. Setting a handler starts a sign-in.
    using AuthenticateHandler = std::function<void(bool presentsSignInScreen, ErrorPtr)>;
    void SetAuthenticateHandler(AuthenticateHandler handler);
    // The player has no photo: the handler gets no picture and an error.
    void LoadPhoto(PhotoHandler handler) const;
    // Friends: none on a local machine.
    void LoadFriendPlayers(std::function<void(std::vector<Player>, ErrorPtr)> handler) const;

    // Signs out and forgets the session (a new run of the application).
    void ResetSession();

private:
    bool m_Authenticated = false;
};

// Players by id: only the local player is known; other ids are left out.
void LoadPlayers(const std::vector<std::string>& playerIDs, std::function<void(std::vector<Player>, ErrorPtr)> handler);
void LoadPlayerPhoto(const Player& player, PhotoHandler handler);

struct Achievement
{
    std::string identifier;
    double percentComplete = 0;
    // Seconds since 1970; 0 until reported.
    double lastReportedDate = 0;
    bool hidden = false;
    bool showsCompletionBanner = false;
    bool IsCompleted() const { return percentComplete >= 100.0; }
};

struct AchievementDescription
{
    std::string identifier;
    std::string title;
    std::string achievedDescription;
    std::string unachievedDescription;
    bool hidden = false;
    int32_t maximumPoints = 0;
    // A PNG file's name in the store's folder; "" for none.
    std::string image;
};

// The local player's achievements. Requests of a player who is not signed in fail.
void LoadAchievements(std::function<void(std::vector<Achievement>, ErrorPtr)> handler);
// Stores each achievement's percentage when it raises the stored one.
void ReportAchievements(std::vector<Achievement> achievements, std::function<void(ErrorPtr)> handler);
void ResetAchievements(std::function<void(ErrorPtr)> handler);
// The game's achievement descriptions (the store's list).
void LoadAchievementDescriptions(std::function<void(std::vector<AchievementDescription>, ErrorPtr)> handler);
// The description's image file, read now: none and an error when it has none, when its name leaves the
// store's folder, or when the file is no PNG image of at most 1024 pixels a side.
PicturePtr ReadAchievementImage(const AchievementDescription& description, ErrorPtr& error);
void LoadAchievementImage(const AchievementDescription& description, PhotoHandler handler);
// The achievement whose banner the last report of a completed achievement showed; empty when none.
const std::string& LastCompletionBanner();

struct Score
{
    std::string leaderboardIdentifier;
    int64_t value = 0;
    // Seconds since 1970.
    double date = 0;
    std::string playerID;
    int32_t rank = 0;
    std::string FormattedValue() const { return std::to_string(value); }
};

// Each player's best score of a board is kept.
void ReportScores(std::vector<Score> scores, std::function<void(ErrorPtr)> handler);

// The stored scores of a board, best first and ranked from 1, within the time scope (0 today, 1 this week,
// 2 all time) and the player scope (0 everyone, 1 friends), of the given players only when any are given.
std::vector<Score> RankedBoard(const std::string& identifier, int32_t timeScope, int32_t playerScope,
                               const std::vector<std::string>& playerIDs);

// A score request: player scope 0 everyone, 1 friends; time scope 0 today,
// 1 this week, 2 all time; the range of ranks from location (1-based), length long.
class Leaderboard
{
public:
    Leaderboard() = default;
    explicit Leaderboard(std::vector<Player> players);

    std::string identifier;
    int32_t timeScope = 2;
    int32_t playerScope = 0;
    int32_t rangeLocation = 1;
    int32_t rangeLength = 10;

    bool IsLoading() const { return *m_Loading; }
    struct Result
    {
        std::vector<Score> scores;
        std::optional<Score> localPlayerScore;
        uint32_t maxRange = 0;
        std::string title;
    };
    void LoadScores(std::function<void(Result, ErrorPtr)> handler);

private:
    std::vector<std::string> m_PlayerIDs;
    std::shared_ptr<bool> m_Loading = std::make_shared<bool>(false);
};

// The service's own screen (achievements 1, leaderboards 0), which the
// platform layer draws over the game. It stays up until it is dismissed (its
// Done control), which calls its finish handler.
struct GameCenterView
{
    int32_t viewState = 0;
    std::string leaderboardIdentifier;
    int32_t leaderboardTimeScope = 2;
};
void PresentGameCenterView(GameCenterView view, std::function<void()> onFinish);
const GameCenterView* GetPresentedGameCenterView();
void DismissGameCenterView();
}
