/*
 * Answers game-service requests for one local player, whose sign-in state lives in a static
 * LocalPlayer and whose records live in the data that LoadedStore() returns. The asynchronous
 * requests copy their arguments into a task on the host's main queue, so nothing has happened yet
 * when the call returns. The tasks that touch achievements or scores check the sign-in first, then
 * read or change the loaded store, and the changing ones call SaveStore() before they report the
 * outcome. The presented view and the last banner are plain static state, changed without a lock,
 * which relies on the single main thread.
 */
#include "Platform/GameKit/GameKit.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>

#include "Platform/GameKit/GameKitStore.h"
#include "Platform/Host/MainTaskQueue.h"

namespace GameKit
{
namespace
{
ErrorPtr MakeError(const char* text)
{
    return std::make_shared<const Error>(Error{text});
}

ErrorPtr NotSignedIn()
{
    return MakeError("The requested operation could not be completed because local player has not been authenticated.");
}

// An unset variable, "" and "0" count as off; any other text counts as on, so even "false" or "00"
// turns the flag on.
bool EnvironmentFlagSet(const char* variable)
{
    const char* value = std::getenv(variable);
    return value != nullptr && value[0] != '\0' && std::strcmp(value, "0") != 0;
}

// The user's login name, computed once: the password entry, else $USER, else "player".
const std::string& LoginName()
{
    // The password entry belongs to the C library and may be overwritten by a later lookup, so the
    // name is copied into a static string.
    static const std::string s_Name = [] {
        if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_name != nullptr && entry->pw_name[0])
            return std::string(entry->pw_name);
        if (const char* user = std::getenv("USER"); user != nullptr && user[0] != '\0')
            return std::string(user);
        return std::string("player");
    }();
    return s_Name;
}

double Now()
{
    return static_cast<double>(std::time(nullptr));
}

// The separate flag is needed because a default view is itself a valid one: viewState 0 means
// leaderboards.
struct PresentedView
{
    bool presented = false;
    GameCenterView view;
    std::function<void()> onFinish;
};

PresentedView& Presented()
{
    static PresentedView s_View;
    return s_View;
}

std::string& BannerShown()
{
    static std::string s_Banner;
    return s_Banner;
}

// Needs a signed-in player: otherwise alias and id are both empty, and the id would match an empty
// one in a caller's list.
Player LocalAsPlayer()
{
    LocalPlayer& local = LocalPlayer::Get();
    return Player{local.GetAlias(), local.GetPlayerID(), false};
}
}

bool IsAvailable()
{
    return !EnvironmentFlagSet(kUnavailableVariable);
}

LocalPlayer& LocalPlayer::Get()
{
    static LocalPlayer s_Player;
    return s_Player;
}

std::string LocalPlayer::GetAlias() const
{
    return m_Authenticated ? LoginName() : std::string();
}

// The "L:" prefix makes the id differ from the alias: login name "player" gives "L:player". Stored
// scores carry this id, so changing its form would cut them off from their player.
std::string LocalPlayer::GetPlayerID() const
{
    return m_Authenticated ? "L:" + LoginName() : std::string();
}

// The task keeps a bare pointer to this object, which must still exist when it runs; the one from
// Get() is a static. The handler is called without a check, so it must not be empty.
void LocalPlayer::SetAuthenticateHandler(AuthenticateHandler handler)
{
    PlatformHost::DispatchOnMainQueue([this, handler = std::move(handler)] {
        if (EnvironmentFlagSet(kSignInFailsVariable))
        {
            m_Authenticated = false;
            handler(false, MakeError("The local player could not be signed in."));
            return;
        }
        // Set before the handler runs, so that code inside the handler already sees a signed-in
        // player.
        m_Authenticated = true;
        handler(false, nullptr);
    });
}

void LocalPlayer::LoadPhoto(PhotoHandler handler) const
{
    PlatformHost::DispatchOnMainQueue([handler = std::move(handler)] { handler(nullptr, MakeError("The player has no photo.")); });
}

void LocalPlayer::LoadFriendPlayers(std::function<void(std::vector<Player>, ErrorPtr)> handler) const
{
    // The sign-in state is taken at the time of the call, whereas LoadPlayers and the store
    // requests look at it when their task runs.
    const bool signedIn = m_Authenticated;
    PlatformHost::DispatchOnMainQueue([signedIn, handler = std::move(handler)] {
        handler({}, signedIn ? nullptr : NotSignedIn());
    });
}

// Only memory is cleared. The store file stays, and the next LoadedStore() reads it again.
void LocalPlayer::ResetSession()
{
    m_Authenticated = false;
    BannerShown().clear();
    ForgetLoadedStore();
}

void LoadPlayers(const std::vector<std::string>& playerIDs, std::function<void(std::vector<Player>, ErrorPtr)> handler)
{
    // The sign-in is checked inside the task, so a request made right after SetAuthenticateHandler
    // sees the result of that sign-in, which was queued first.
    PlatformHost::DispatchOnMainQueue([playerIDs, handler = std::move(handler)] {
        if (!LocalPlayer::Get().IsAuthenticated())
            return handler({}, NotSignedIn());
        std::vector<Player> players;
        const Player local = LocalAsPlayer();
        // The result follows the order of the ids asked for, and an id listed twice gives the
        // player twice.
        for (const std::string& id : playerIDs)
            if (id == local.playerID)
                players.push_back(local);
        handler(std::move(players), nullptr);
    });
}

void LoadPlayerPhoto(const Player&, PhotoHandler handler)
{
    LocalPlayer::Get().LoadPhoto(std::move(handler));
}

void LoadAchievements(std::function<void(std::vector<Achievement>, ErrorPtr)> handler)
{
    PlatformHost::DispatchOnMainQueue([handler = std::move(handler)] {
        if (!LocalPlayer::Get().IsAuthenticated())
            return handler({}, NotSignedIn());
        // The handler gets its own copy of the list, so later reports don't change what it
        // received.
        handler(LoadedStore().achievements, nullptr);
    });
}

void ReportAchievements(std::vector<Achievement> achievements, std::function<void(ErrorPtr)> handler)
{
    PlatformHost::DispatchOnMainQueue([achievements = std::move(achievements), handler = std::move(handler)] {
        if (!LocalPlayer::Get().IsAuthenticated())
            return handler(NotSignedIn());
        std::vector<Achievement>& stored = LoadedStore().achievements;
        for (const Achievement& reported : achievements)
        {
            auto found = std::find_if(stored.begin(), stored.end(),
                                      [&](const Achievement& a) { return a.identifier == reported.identifier; });
            // Inserting may move the vector's storage, so the iterator is taken anew from insert.
            // The new record starts at 0 percent, and a report of 0 leaves it stored with no
            // report date.
            if (found == stored.end())
                found = stored.insert(stored.end(), Achievement{reported.identifier});
            // Progress never goes down: with 40 stored, a report of 30 or 40 changes neither the
            // percentage nor the date.
            if (reported.percentComplete <= found->percentComplete)
                continue;
            // Capped, so a report of 150 is stored as 100, which IsCompleted() still accepts.
            found->percentComplete = std::min(reported.percentComplete, 100.0);
            found->lastReportedDate = Now();
            // When one batch completes several achievements that ask for a banner, the last of
            // them is the one remembered.
            if (found->IsCompleted() && reported.showsCompletionBanner)
                BannerShown() = reported.identifier;
        }
        // One save covers the whole batch. If it fails, the raised percentages still stand in
        // memory and go out with the next save that succeeds.
        handler(SaveStore() ? nullptr : MakeError("The achievements could not be stored."));
    });
}

void ResetAchievements(std::function<void(ErrorPtr)> handler)
{
    PlatformHost::DispatchOnMainQueue([handler = std::move(handler)] {
        if (!LocalPlayer::Get().IsAuthenticated())
            return handler(NotSignedIn());
        // Only the player's progress is dropped; the descriptions and scores in the same store
        // stay.
        LoadedStore().achievements.clear();
        handler(SaveStore() ? nullptr : MakeError("The achievements could not be stored."));
    });
}

void LoadAchievementDescriptions(std::function<void(std::vector<AchievementDescription>, ErrorPtr)> handler)
{
    PlatformHost::DispatchOnMainQueue([handler = std::move(handler)] {
        if (!LocalPlayer::Get().IsAuthenticated())
            return handler({}, NotSignedIn());
        handler(LoadedStore().achievementDescriptions, nullptr);
    });
}

// On success error is null and the picture is set; on failure it is the other way round. Only the
// signature and the header chunk are examined, and the pixel data is not decoded.
PicturePtr ReadAchievementImage(const AchievementDescription& description, ErrorPtr& error)
{
    error = nullptr;
    const std::string& name = description.image;
    if (name.empty())
    {
        error = MakeError("The achievement has no image.");
        return nullptr;
    }
    const std::string folder = StoreFolderPath();
    // The name is joined to the folder as it stands, so it must be a single file name: a slash
    // would lead into another folder, while "." and ".." name folders themselves.
    if (folder.empty() || name.find('/') != std::string::npos || name == "." || name == "..")
    {
        error = MakeError("The achievement's image is not in the store's folder.");
        return nullptr;
    }
    // A file that cannot be opened gives no bytes and so fails the size test below, which is why
    // there is no separate check.
    std::ifstream file(folder + "/" + name, std::ios::binary);
    std::vector<uint8_t> png((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The signature, then the header chunk's length, its type, the width and the height (big-endian).
    static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // The size test comes first because the later reads reach up to byte 23: signature 0 to 7,
    // length 8 to 11, type 12 to 15, width 16 to 19, height 20 to 23.
    if (png.size() < 24 || !std::equal(kSignature, kSignature + 8, png.begin()) ||
        std::memcmp(png.data() + 12, "IHDR", 4) != 0)
    {
        error = MakeError("The achievement's image could not be read.");
        return nullptr;
    }
    auto bigEndian = [&](size_t at) {
        // Each byte is widened to unsigned before the shift, since a byte of 128 or more shifted
        // by 24 would not fit a signed int. The bytes 0, 0, 1, 0 give 256.
        return double((uint32_t(png[at]) << 24) | (uint32_t(png[at + 1]) << 16) | (uint32_t(png[at + 2]) << 8) |
                      uint32_t(png[at + 3]));
    };
    // Achievement pictures are small: a larger size is no picture of the store's (and would size a texture for it).
    constexpr double kLargestSide = 1024;
    auto picture = std::make_shared<Picture>();
    picture->width = bigEndian(16);
    picture->height = bigEndian(20);
    if (picture->width < 1 || picture->height < 1 || picture->width > kLargestSide || picture->height > kLargestSide)
    {
        error = MakeError("The achievement's image could not be read.");
        return nullptr;
    }
    // The sizes had to be read before this, as bigEndian reads from the vector that is moved away
    // here.
    picture->png = std::move(png);
    return picture;
}

void LoadAchievementImage(const AchievementDescription& description, PhotoHandler handler)
{
    // The description is copied because the caller's may be gone when the task runs. No sign-in is
    // asked for here.
    PlatformHost::DispatchOnMainQueue([description, handler = std::move(handler)] {
        ErrorPtr error;
        PicturePtr picture = ReadAchievementImage(description, error);
        handler(std::move(picture), std::move(error));
    });
}

const std::string& LastCompletionBanner()
{
    return BannerShown();
}

void ReportScores(std::vector<Score> scores, std::function<void(ErrorPtr)> handler)
{
    PlatformHost::DispatchOnMainQueue([scores = std::move(scores), handler = std::move(handler)] {
        if (!LocalPlayer::Get().IsAuthenticated())
            return handler(NotSignedIn());
        std::vector<Score>& stored = LoadedStore().scores;
        const std::string player = LocalPlayer::Get().GetPlayerID();
        // Taken by value, since the player and date are filled in here whatever the caller put
        // there.
        for (Score score : scores)
        {
            score.playerID = player;
            score.date = Now();
            // One record is kept per board and player. With 500 stored, a report of 500 keeps the
            // old record and its date, while 501 replaces both.
            auto found = std::find_if(stored.begin(), stored.end(), [&](const Score& s) {
                return s.leaderboardIdentifier == score.leaderboardIdentifier && s.playerID == player;
            });
            if (found == stored.end())
                stored.push_back(score);
            else if (score.value > found->value)
                *found = score;
        }
        handler(SaveStore() ? nullptr : MakeError("The scores could not be stored."));
    });
}

Leaderboard::Leaderboard(std::vector<Player> players)
{
    for (const Player& player : players)
        m_PlayerIDs.push_back(player.playerID);
}

// Works on copies of the stored scores, so the ranks set here never reach the store. The filters
// add up: a score must pass board, time, player scope and player list.
std::vector<Score> RankedBoard(const std::string& identifier, int32_t timeScope, int32_t playerScope,
                               const std::vector<std::string>& playerIDs)
{
    // The time scopes' reach back from now: a day, a week, all time.
    const double now = Now();
    // For all time the limit lies so far back that no real date falls below it. Otherwise it is a
    // rolling window, not a calendar one: 86400 seconds, or 604800 for the week.
    const double oldest = timeScope == 0 ? now - 86400.0 : timeScope == 1 ? now - 7 * 86400.0 : -1e300;
    const std::string local = LocalPlayer::Get().GetPlayerID();
    std::vector<Score> board;
    for (const Score& score : LoadedStore().scores)
    {
        if (score.leaderboardIdentifier != identifier || score.date < oldest)
            continue;
        // Friends only: the local player is all there is.
        if (playerScope == 1 && score.playerID != local)
            continue;
        if (!playerIDs.empty() && std::find(playerIDs.begin(), playerIDs.end(), score.playerID) == playerIDs.end())
            continue;
        board.push_back(score);
    }
    // Equal values keep their stored order and still get different ranks: 90, 70, 70 become ranks
    // 1, 2 and 3.
    std::stable_sort(board.begin(), board.end(), [](const Score& a, const Score& b) { return a.value > b.value; });
    for (size_t i = 0; i < board.size(); ++i)
        board[i].rank = static_cast<int32_t>(i + 1);
    return board;
}

void Leaderboard::LoadScores(std::function<void(Result, ErrorPtr)> handler)
{
    *m_Loading = true;
    // The task works on a copy of the request, so the Leaderboard may be changed or destroyed
    // meanwhile. The loading flag is held through a shared pointer, so clearing it through the
    // copy also shows in the original's IsLoading().
    PlatformHost::DispatchOnMainQueue([request = *this, handler = std::move(handler)] {
        *request.m_Loading = false;
        if (!LocalPlayer::Get().IsAuthenticated())
            return handler({}, NotSignedIn());
        const std::vector<Score> board =
            RankedBoard(request.identifier, request.timeScope, request.playerScope, request.m_PlayerIDs);
        const std::string local = LocalPlayer::Get().GetPlayerID();
        Result result;
        // Counts the whole filtered board, not just the ranks asked for, so a caller can tell how
        // far it may page.
        result.maxRange = static_cast<uint32_t>(board.size());
        result.title = request.identifier;
        for (const Score& score : board)
        {
            // Set even when the player's rank lies outside the range asked for, for example rank
            // 37 in a request for 1 to 10.
            if (score.playerID == local)
                result.localPlayerScore = score;
            // Location 11 with length 10 gives ranks 11 to 20. The sum is made in 64 bits because
            // a large location plus the length could overflow 32.
            if (score.rank >= request.rangeLocation && int64_t(score.rank) < int64_t(request.rangeLocation) + request.rangeLength)
                result.scores.push_back(score);
        }
        handler(std::move(result), nullptr);
    });
}

void PresentGameCenterView(GameCenterView view, std::function<void()> onFinish)
{
    Presented() = PresentedView{true, std::move(view), std::move(onFinish)};
}

const GameCenterView* GetPresentedGameCenterView()
{
    // Points into static state: the view's contents change under the pointer with the next present
    // or dismiss, so it should not be kept.
    return Presented().presented ? &Presented().view : nullptr;
}

void DismissGameCenterView()
{
    PresentedView& presented = Presented();
    if (!presented.presented)
        return;
    // The handler is taken out and the state cleared before the call. A handler that presents
    // another view then keeps it; clearing afterwards would wipe that new view.
    std::function<void()> onFinish = std::move(presented.onFinish);
    presented = PresentedView();
    if (onFinish)
        onFinish();
}
}
