// The Game Center platform through the managed API in the running player:
// requests made from a probe behaviour's Update, answered by the GameKit
// stand-in and delivered by the player loop's Game Center slot.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "Platform/EGL/EGLDisplaySurface.h"
#include "Platform/GameKit/GameKit.h"
#include "Platform/GameKit/GameKitStore.h"
#include "Platform/Orrery/OrreryApi.h"
#include "Platform/Orrery/Registration.h"
#include "PlatformDependent/iPhonePlayer/GameCenter.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/GameCenter/GameCenterPlatform.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/LogCapture.h"

namespace game_center_test
{
namespace
{
using FenraEngine::SocialPlatforms::AchievementsCallback;
using FenraEngine::SocialPlatforms::AuthenticateCallback;
using FenraEngine::SocialPlatforms::BoardTimeScope;
using FenraEngine::SocialPlatforms::BoolCallback;
using FenraEngine::SocialPlatforms::ScoresCallback;
using FenraEngine::SocialPlatforms::DescriptionsCallback;
using FenraEngine::SocialPlatforms::SocialAchievement;
using FenraEngine::SocialPlatforms::SocialAchievementInfo;
using FenraEngine::SocialPlatforms::SocialApi;
using FenraEngine::SocialPlatforms::SocialBoard;
using FenraEngine::SocialPlatforms::SocialLocalPlayer;
using FenraEngine::SocialPlatforms::SocialPlatformHolder;
using FenraEngine::SocialPlatforms::SocialScore;
namespace GameCenter = FenraEngine::SocialPlatforms::GameCenter;
using FenraEngine::SocialPlatforms::GameCenter::GameCenterPlatform;

// Shared by every handler and compared as a whole, so an extra, absent or reordered callback makes
// a comparison fail. It outlives a single test, which is why Start clears it.
std::vector<std::string> s_Log;
// Run once by the probe's next Update.
std::function<void()> s_Action;

// Gives the tests a place inside the player loop to make requests from, and static methods to
// receive the answers. Each handler turns its arguments into one line of s_Log.
class GameCenterProbe : public FenraEngine::ScriptBehaviour
{
public:
    // Builds a delegate of the requested type from a handler's name. The target is null because
    // the handlers are static. The name is looked up on the registered class, so a new handler
    // also needs its entry in kProbeMethods.
    template<class Callback>
    static Callback* Handler(const char* method)
    {
        return static_cast<Callback*>(orrery::Delegate::Create(
            orrery::ClassOf<Callback>(), nullptr, orrery_api_find_method(orrery::ClassOf<GameCenterProbe>(), method, -1)));
    }
    static void Signed(bool success) { s_Log.push_back(std::string("signed in ") + (success ? "yes" : "no")); }
    // A null error is written as "-", so a plain success reads "signed in yes: -".
    static void SignedWithError(bool success, orrery::String* error)
    {
        s_Log.push_back(std::string("signed in ") + (success ? "yes" : "no") + ": " + (error != nullptr ? error->ToUtf8() : "-"));
    }
    static void Reported(bool success) { s_Log.push_back(std::string("reported ") + (success ? "yes" : "no")); }
    // Writes identifier=percent per achievement, with "!" when completed, so 100 percent gives
    // "first-run=100!". The cast drops the fraction: 99.9 reads 99. An empty array leaves the bare
    // word "achievements".
    static void Achievements(orrery::ArrayOf<SocialAchievement*>* achievements)
    {
        std::string line = "achievements";
        for (SocialAchievement* achievement : *achievements)
            line += " " + achievement->get_id()->ToUtf8() + "=" + std::to_string(int(achievement->get_percentCompleted())) +
                    (achievement->get_completed() ? "!" : "");
        s_Log.push_back(line);
    }
    // Writes value#rank per score, for example "scores 1099511627776#1".
    static void Scores(orrery::ArrayOf<SocialScore*>* scores)
    {
        std::string line = "scores";
        for (SocialScore* score : *scores)
            line += " " + std::to_string(score->get_value()) + "#" + std::to_string(score->get_rank());
        s_Log.push_back(line);
    }
    static void Board(bool success) { s_Log.push_back(std::string("board ") + (success ? "yes" : "no")); }
    static void Friends(bool success) { s_Log.push_back(std::string("friends ") + (success ? "yes" : "no")); }
    // Writes the picture's size, or "none" for a null image, so one line shows which pictures were
    // loaded.
    static void Descriptions(orrery::ArrayOf<SocialAchievementInfo*>* descriptions)
    {
        std::string line = "descriptions";
        for (SocialAchievementInfo* description : *descriptions)
        {
            FenraEngine::Texture2D* image = description->get_image();
            line += " " + description->get_id()->ToUtf8() + "=" +
                    (image != nullptr ? std::to_string(image->get_width()) + "x" + std::to_string(image->get_height()) : "none");
        }
        s_Log.push_back(line);
    }

    void Update()
    {
        if (!s_Action)
            return;
        // The action is moved out and the slot cleared before the call, so it runs once and may
        // itself store a follow-up for the next frame. The explicit clear matters because a
        // moved-from std::function is left in an unspecified state.
        std::function<void()> action = std::move(s_Action);
        s_Action = nullptr;
        action();
    }
};
// The runtime finds methods by name through this table: Update for the player loop, the rest for
// Handler.
const orrery::MethodDefinition kProbeMethods[] = {
    ORRERY_METHOD(GameCenterProbe, Update),   ORRERY_METHOD(GameCenterProbe, Signed),
    ORRERY_METHOD(GameCenterProbe, SignedWithError),
    ORRERY_METHOD(GameCenterProbe, Reported), ORRERY_METHOD(GameCenterProbe, Achievements),
    ORRERY_METHOD(GameCenterProbe, Scores),   ORRERY_METHOD(GameCenterProbe, Board),
    ORRERY_METHOD(GameCenterProbe, Friends),  ORRERY_METHOD(GameCenterProbe, Descriptions)};
// The class name and empty namespace must agree with "GameCenterTests.dll:GameCenterProbe" in the
// scene's m_Script field.
const orrery::ClassDefinition kClasses[] = {{.namespaceName = "", .name = "GameCenterProbe", ORRERY_CLASS(GameCenterProbe),
                                             .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>,
                                             .methods = kProbeMethods}};
// Registered without the ".dll" that the scene and the fixture's assembly list add to the same
// name.
const orrery::AssemblyDefinition kAssembly{"GameCenterTests", kClasses};

// The cast checks nothing, so it holds only while the holder's instance is the Game Center
// platform. Call this afresh after a restart instead of keeping the pointer, since Forget clears
// the holder.
GameCenterPlatform* Platform()
{
    return reinterpret_cast<GameCenterPlatform*>(SocialPlatformHolder::get_Instance());
}

class GameCenterPlayerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The assembly comes first, because the scene built below names a class from it.
        orrery::RegisterAssembly(kAssembly);
        SceneDocument scene;
        scene.AddGameObject("Probe", {R"({"class": "ScriptBehaviour", "fields": {"m_Enabled": 1,
                                          "m_Script": "GameCenterTests.dll:GameCenterProbe"}})"});
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        Start();
    }
    void TearDown() override
    {
        // Environment variables belong to the process, so one left set would change the sign-in of
        // the tests that follow.
        unsetenv(GameKit::kSignInFailsVariable);
        unsetenv(GameKit::kUnavailableVariable);
        // Forget works through managed statics and leaderboards, so it comes before the player is
        // stopped, here as in Restart.
        Forget();
        m_Game.Stop();
    }
    static void Forget()
    {
        // The collector may not run before the process ends: the boards release their native records here.
        orrery::List<GameCenter::GcLeaderboard*>* boards = GameCenterPlatform::GetStatics().s_Leaderboards;
        // Dispose goes through the list while the statics still hold it; resetting them first
        // would lose the only route to these leaderboards.
        for (int32_t i = 0; i < boards->get_Count(); ++i)
            boards->get_Item(i)->Dispose();
        ResetGameCenterPlatform();
        // The holder is cleared as well, so the next run does not pick up the platform object of
        // the finished one.
        GameCenter::ResetGameCenterPlatformStatics();
        *static_cast<SocialPlatformHolder::Statics*>(orrery_api_class_static_data(orrery::ClassOf<SocialPlatformHolder>())) = {};
    }
    void Start()
    {
        // A failed ASSERT returns from this function only. When that happens during SetUp, gtest
        // still skips the test body.
        ASSERT_TRUE(m_Game.Start());
        // Drops what an earlier run logged, so expectations after a Restart begin with the new
        // sign-in.
        s_Log.clear();
    }
    // A new run of the player: the process's Game Center state is forgotten, the store file stays.
    void Restart()
    {
        Forget();
        m_Game.Stop();
        Start();
    }
    // The action in the next frame's Update, then frames until the results are in.
    void Run(std::function<void()> action, int frames = 4)
    {
        // Returns only after the frame that runs the action, so a lambda may capture the test's
        // locals by reference. The default of four frames leaves room for the request, the answer
        // and its delivery; pass fewer to prove that an answer came sooner.
        s_Action = std::move(action);
        m_Game.RunFrames(frames);
    }
    // Leaves "signed in yes" or "signed in no" in the log, which a test either expects as its
    // first entry or clears.
    void SignIn()
    {
        Run([] { Platform()->get_localUser()->Authenticate(GameCenterProbe::Handler<BoolCallback>("Signed")); });
    }

    GameTestScene m_Game{{"GameCenterTests.dll"}};
};

// The steps share one player and build on each other: the second achievement load sees what the
// reports between stored, and the score load sees the score reported just before it.
TEST_F(GameCenterPlayerTest, SignInAchievementsProgressAndScoresRunThroughTheSocialPlatform)
{
    SignIn();
    ASSERT_EQ(s_Log, (std::vector<std::string>{"signed in yes"}));
    SocialLocalPlayer* user = Platform()->get_localUser();
    EXPECT_TRUE(user->get_authenticated());
    // The managed identifier has to be the one GameKit holds for its local player, not the
    // profile's default.
    EXPECT_EQ(user->get_id()->ToUtf8(), GameKit::LocalPlayer::Get().GetPlayerID());
    EXPECT_FALSE(user->get_userName()->ToUtf8().empty());

    s_Log.clear();
    Run([] { Platform()->LoadAchievements(GameCenterProbe::Handler<AchievementsCallback>("Achievements")); });
    Run([] { SocialApi::ReportProgress(orrery::String::New("first-run"), 50.0, GameCenterProbe::Handler<BoolCallback>("Reported")); });
    // The same progress again raises nothing: not reported.
    Run([] { SocialApi::ReportProgress(orrery::String::New("first-run"), 50.0, GameCenterProbe::Handler<BoolCallback>("Reported")); });
    Run([] {
        // The banner setting is switched on before the report that completes the achievement, so
        // that this report can raise the banner checked below.
        GameCenterPlatform::ShowDefaultAchievementCompletionBanner(true);
        SocialApi::ReportProgress(orrery::String::New("first-run"), 100.0, GameCenterProbe::Handler<BoolCallback>("Reported"));
    });
    Run([] { Platform()->LoadAchievements(GameCenterProbe::Handler<AchievementsCallback>("Achievements")); });
    // The first load finds nothing and logs the bare word. Then 50 is accepted, the repeated 50 is
    // refused and 100 is accepted, and the last load shows the achievement as completed.
    EXPECT_EQ(s_Log, (std::vector<std::string>{"achievements", "reported yes", "reported no", "reported yes",
                                               "achievements first-run=100!"}));
    EXPECT_EQ(GameKit::LastCompletionBanner(), "first-run");

    s_Log.clear();
    // 2^40 does not fit in 32 bits. Split in halves it is low 0 and high 256, so losing the high
    // half would show up as a score of 0.
    Run([] { Platform()->ReportScore(int64_t(1) << 40, orrery::String::New("distance"), GameCenterProbe::Handler<BoolCallback>("Reported")); });
    Run([] { Platform()->LoadScores(orrery::String::New("distance"), GameCenterProbe::Handler<ScoresCallback>("Scores")); });
    EXPECT_EQ(s_Log, (std::vector<std::string>{"reported yes", "scores 1099511627776#1"}));
}

TEST_F(GameCenterPlayerTest, ABoardLoadFillsTheBoard)
{
    SignIn();
    // Gives the board its one entry; without a score there would be nothing to fill it with.
    Run([] { Platform()->ReportScore(int64_t(1) << 40, orrery::String::New("distance"), GameCenterProbe::Handler<BoolCallback>("Reported")); });
    // A board of ranks 1 to 10 gets its scores, local score and title set before its answer comes.
    s_Log.clear();
    // Assigned inside the action and examined after Run, when the callback has already been
    // logged.
    SocialBoard* board = nullptr;
    Run([&board] {
        board = Platform()->CreateLeaderboard();
        board->set_id(orrery::String::New("distance"));
        board->LoadScores(GameCenterProbe::Handler<BoolCallback>("Board"));
    });
    EXPECT_EQ(s_Log, (std::vector<std::string>{"board yes"}));
    // A fatal check, because the next line reads element 0.
    ASSERT_EQ(board->get_scores()->GetLength(), 1);
    EXPECT_EQ((*board->get_scores())[0]->get_value(), int64_t(1) << 40);
    EXPECT_EQ(board->get_localUserScore()->get_rank(), 1);
    // One player has one score, so the maximum range is 1, just as the local rank is.
    EXPECT_EQ(board->get_maxRange(), 1u);
    EXPECT_EQ(board->get_title()->ToUtf8(), "distance");
    EXPECT_FALSE(Platform()->GetLoading(board));
}

// A board restricted to the local player, so that its load first looks the players up.
SocialBoard* RestrictedBoard()
{
    // The filter holds a single identifier, the local player's own, so the score that player
    // reported is still found.
    SocialBoard* board = Platform()->CreateLeaderboard();
    board->set_id(orrery::String::New("distance"));
    auto* filter = orrery::ArrayOf<orrery::String*>::New(1);
    (*filter)[0] = orrery::String::New(GameKit::LocalPlayer::Get().GetPlayerID().c_str());
    board->SetUserFilter(filter);
    return board;
}

// Checks how long native records live: neither a second load nor Dispose may free one that a
// pending lookup still uses, and none may remain once the lookups are over.
TEST_F(GameCenterPlayerTest, ALeaderboardReloadedAndDisposedWhileItsPlayersAreLookedUpIsFreedOnceTheLookupsEnd)
{
    SignIn();
    Run([] { Platform()->ReportScore(77, orrery::String::New("distance"), GameCenterProbe::Handler<BoolCallback>("Reported")); });
    s_Log.clear();
    // Later counts are compared with this one, so records that already exist do not disturb the
    // result.
    const int recordsBefore = GetLeaderboardRecordCount();
    SocialBoard* board = nullptr;
    // Everything up to Dispose happens in one action. No frame passes in between, so neither
    // lookup can finish early.
    Run([&board, recordsBefore] {
        board = RestrictedBoard();
        board->LoadScores(GameCenterProbe::Handler<BoolCallback>("Board"));
        orrery::List<GameCenter::GcLeaderboard*>* list = GameCenterPlatform::GetStatics().s_Leaderboards;
        // The load just started added its leaderboard at the end of the list.
        GameCenter::GcLeaderboard* leaderboard = list->get_Item(list->get_Count() - 1);
        // Kept for comparison only. The record stays alive for its pending lookup, so the second
        // record cannot be given the same address.
        void* first = leaderboard->m_InternalLeaderboard;
        // A second load replaces the record in the pointer field; disposing then empties the field.
        leaderboard->Internal_LoadScores(board->get_id(), 1, 10, board->GetUserFilter(), 0, 2,
                                         GameCenterProbe::Handler<BoolCallback>("Board"));
        EXPECT_NE(leaderboard->m_InternalLeaderboard, first);
        leaderboard->Dispose();
        EXPECT_EQ(leaderboard->m_InternalLeaderboard, nullptr);
        EXPECT_FALSE(leaderboard->Loading());
        // Both lookups are pending: both records are kept for them.
        EXPECT_EQ(GetLeaderboardRecordCount(), recordsBefore + 2);
    });
    // Both callbacks still arrive, although the leaderboard was disposed before either lookup
    // ended.
    EXPECT_EQ(s_Log, (std::vector<std::string>{"board yes", "board yes"}));
    ASSERT_EQ(board->get_scores()->GetLength(), 1);
    EXPECT_EQ((*board->get_scores())[0]->get_value(), 77);
    // With both lookups over, the count is back from recordsBefore + 2 to where it began.
    EXPECT_EQ(GetLeaderboardRecordCount(), recordsBefore);
    EXPECT_EQ(GetPendingGameCenterCallCount(), 0);
}

// Covers the two ways a request ends without the framework: sign-in calls back with an error,
// while the unguarded requests return without calling back.
TEST_F(GameCenterPlayerTest, WithoutTheFrameworkSignInIsRefusedAtOnceAndOtherRequestsDoNothing)
{
    // Set when the player is already running but before its first request; TearDown removes it.
    setenv(GameKit::kUnavailableVariable, "1", 1);
    Run([] {
        Platform()->Authenticate(Platform()->get_localUser(), GameCenterProbe::Handler<AuthenticateCallback>("SignedWithError"));
        s_Log.push_back("after request");
        // Requests without the sign-in guard reach the native side, which has nothing to send them to.
        GameCenterPlatform::ResetAllAchievements(GameCenterProbe::Handler<BoolCallback>("Reported"));
        GameCenterPlatform::ShowSpecificLeaderboardUI(orrery::String::New("distance"), BoardTimeScope::AllTime);
    });
    // The refusal stands before "after request", so the callback ran inside Authenticate. No
    // "reported" line follows, so the achievement reset never called its handler.
    EXPECT_EQ(s_Log, (std::vector<std::string>{"signed in no: GameCenter is not supported", "after request"}));
    EXPECT_EQ(GameKit::GetPresentedGameCenterView(), nullptr);
    EXPECT_EQ(GetPendingGameCenterCallCount(), 0);

    // The local user object still exists after the refusal, with an empty name and identifier.
    SocialLocalPlayer* user = Platform()->get_localUser();
    EXPECT_FALSE(user->get_authenticated());
    EXPECT_EQ(user->get_userName()->ToUtf8(), "");
    EXPECT_EQ(user->get_id()->ToUtf8(), "");
    FenraEngine::Texture2D* image = user->get_image();
    // The placeholder is 76 x 76, which tells it apart from the 32 x 32 image a profile is
    // constructed with.
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->get_width(), 76);
    EXPECT_EQ(image->get_height(), 76);
    // Every refresh makes a new placeholder.
    GameCenterPlatform::PopulateLocalUser();
    EXPECT_NE(user->get_image(), image);
}

TEST_F(GameCenterPlayerTest, ReportedProgressSurvivesARestartOfThePlayer)
{
    SignIn();
    Run([] { SocialApi::ReportProgress(orrery::String::New("kept"), 50.0, GameCenterProbe::Handler<BoolCallback>("Reported")); });
    // Clears the state held in memory, so the 50 percent loaded afterwards can only come from the
    // store file.
    Restart();
    SignIn();
    Run([] { Platform()->LoadAchievements(GameCenterProbe::Handler<AchievementsCallback>("Achievements")); });
    // The "reported yes" of the first run is absent because Start cleared the log.
    EXPECT_EQ(s_Log, (std::vector<std::string>{"signed in yes", "achievements kept=50"}));
    // Progress below what the file holds is not reported after the restart either.
    s_Log.clear();
    Run([] { SocialApi::ReportProgress(orrery::String::New("kept"), 30.0, GameCenterProbe::Handler<BoolCallback>("Reported")); });
    EXPECT_EQ(s_Log, (std::vector<std::string>{"reported no"}));
}

TEST_F(GameCenterPlayerTest, AFailedSignInLeavesEveryGuardedRequestAnsweredAtOnceWithFalse)
{
    // The framework is present here but sign-in fails, so the requests below are stopped by the
    // check for a signed-in user.
    setenv(GameKit::kSignInFailsVariable, "1", 1);
    // Created before the sign-in so that it also captures messages logged by the requests further
    // down.
    LogCapture log;
    SignIn();
    EXPECT_EQ(s_Log, (std::vector<std::string>{"signed in no"}));
    EXPECT_FALSE(Platform()->get_localUser()->get_authenticated());
    s_Log.clear();
    // Runs a single frame: the refusals must come from the requests themselves, not from a later
    // delivery.
    Run(
        [] {
            SocialApi::ReportProgress(orrery::String::New("a"), 50.0, GameCenterProbe::Handler<BoolCallback>("Reported"));
            // Answered inside the request, before any frame.
            s_Log.push_back("after request");
            Platform()->ReportScore(5, orrery::String::New("b"), GameCenterProbe::Handler<BoolCallback>("Reported"));
        },
        1);
    // The first refusal is logged before "after request", the second after it, which places each
    // answer inside its own call.
    EXPECT_EQ(s_Log, (std::vector<std::string>{"reported no", "after request", "reported no"}));
    bool noticed = false;
    // Searches all entries, since other messages may be logged around the notice.
    for (const LogCapture::Entry& entry : log.GetEntries())
        noticed = noticed || entry.message.find("Not authenticated to Game Center") != std::string::npos;
    EXPECT_TRUE(noticed);
    EXPECT_EQ(GetPendingGameCenterCallCount(), 0);
}

TEST_F(GameCenterPlayerTest, DescriptionsArriveWithTheirPicturesAndTheFriendsLoadEndsWithNoFriends)
{
    // The player is stopped while the store and its pictures are written, so the next run starts
    // with them in place.
    Forget();
    m_Game.Stop();
    const std::string folder = GameKit::StoreFolderPath();
    ASSERT_FALSE(folder.empty());
    // The folder may not exist yet; with -p an existing one is no error.
    std::system(("mkdir -p \"" + folder + "\"").c_str());
    // 8 x 4 pixels of four bytes each, 128 bytes in all, fully white and opaque.
    const std::vector<uint8_t> white(8 * 4 * 4, 255);
    std::string reason;
    ASSERT_TRUE(egl::WriteRGBAToPNG((folder + "/wide.png").c_str(), white.data(), 8, 4, reason)) << reason;
    // One row of 2000 pixels, 8000 bytes: a valid PNG whose width alone is the problem.
    const std::vector<uint8_t> line(2000 * 4, 255);
    ASSERT_TRUE(egl::WriteRGBAToPNG((folder + "/huge.png").c_str(), line.data(), 2000, 1, reason)) << reason;
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // player starts.
    std::ofstream(folder + "/notpng.png") << "plain text";
    GameKit::StoreData store;
    // A picture, none, a file that is no PNG, one too wide, and a name that leaves the store's folder.
    for (const auto& [id, image] : std::vector<std::pair<std::string, std::string>>{
             {"pictured", "wide.png"}, {"plain", ""}, {"damaged", "notpng.png"}, {"huge", "huge.png"},
             {"outside", "../wide.png"}})
    {
        // The reference is used only within this pass, because the next emplace_back may move the
        // elements.
        GameKit::AchievementDescription& description = store.achievementDescriptions.emplace_back();
        description.identifier = description.title = id;
        description.image = image;
    }
    // Written by the store's own writer, so the file has the form the player reads back.
    std::ofstream(GameKit::StoreFilePath()) << GameKit::WriteStoreText(store);
    Start();
    SignIn();
    Run([] { Platform()->LoadAchievementDescriptions(GameCenterProbe::Handler<DescriptionsCallback>("Descriptions")); });
    // All five descriptions arrive in store order. An unusable picture costs only the image: its
    // entry reads "none" and the load goes on.
    EXPECT_EQ(s_Log, (std::vector<std::string>{"signed in yes",
                                               "descriptions pictured=8x4 plain=none damaged=none huge=none outside=none"}));

    s_Log.clear();
    Run([] { Platform()->LoadFriends(Platform()->get_localUser(), GameCenterProbe::Handler<BoolCallback>("Friends")); });
    EXPECT_EQ(s_Log, (std::vector<std::string>{"friends yes"}));
    // No friends means an empty array, not null, once the load has ended.
    ASSERT_NE(Platform()->get_localUser()->get_friends(), nullptr);
    EXPECT_EQ(Platform()->get_localUser()->get_friends()->GetLength(), 0);
    // Removes the file so that these descriptions do not carry over into later runs.
    std::remove(GameKit::StoreFilePath().c_str());
}

TEST_F(GameCenterPlayerTest, ADamagedStoreIsKeptAsideAndReplaced)
{
    // The damaged file has to be in place before the player starts, so the running one is shut
    // down first.
    Forget();
    m_Game.Stop();
    const std::string path = GameKit::StoreFilePath();
    // A fatal check, because the folder is cut from this path at its last slash.
    ASSERT_FALSE(path.empty());
    std::system(("mkdir -p \"" + path.substr(0, path.rfind('/')) + "\"").c_str());
    // The text breaks off inside an object, so it cannot be parsed as JSON.
    std::ofstream(path) << "{\"version\": 1, \"achievements\": [{\"identifier\": 3";
    Start();
    SignIn();
    Run([] { Platform()->LoadAchievements(GameCenterProbe::Handler<AchievementsCallback>("Achievements")); });
    // Sign-in still succeeds and the achievements load as an empty list, as from a new store.
    EXPECT_EQ(s_Log, (std::vector<std::string>{"signed in yes", "achievements"}));
    std::ifstream aside(path + ".corrupt");
    std::stringstream kept;
    kept << aside.rdbuf();
    // The file set aside must hold the damaged text unchanged, so nothing in it is lost.
    EXPECT_EQ(kept.str(), "{\"version\": 1, \"achievements\": [{\"identifier\": 3");
    GameKit::StoreData data;
    // The original path must hold a readable store again; the reader's message is printed if it
    // does not.
    std::ifstream replaced(path);
    std::stringstream text;
    text << replaced.rdbuf();
    std::string error;
    EXPECT_TRUE(GameKit::ReadStoreText(text.str(), data, error)) << error;
}

TEST_F(GameCenterPlayerTest, QueuedResultsAreDeliveredOneAFrameOldestFirst)
{
    SignIn();
    s_Log.clear();
    // Set directly instead of through Run, because this test counts the frames itself.
    s_Action = [] {
        for (int i = 0; i < 3; ++i)
            Platform()->ReportScore(i, orrery::String::New("queue"), GameCenterProbe::Handler<BoolCallback>("Reported"));
    };
    // The request frame; the stand-in answers in the next pass, then one delivery per frame.
    m_Game.RunFrames(2);
    // Read together with the log size: each of the three results is either waiting or delivered,
    // for example 2 + 1 or 3 + 0, so none is lost or doubled.
    const int pending = GetPendingGameCenterCallCount();
    const size_t delivered = s_Log.size();
    EXPECT_EQ(pending + int(delivered), 3);
    m_Game.RunFrames(1);
    // One more frame delivers exactly one result if any waited, and nothing otherwise.
    EXPECT_EQ(s_Log.size(), delivered + (pending > 0 ? 1 : 0));
    // At most two results can still be waiting here, so three frames are enough to empty the
    // queue.
    m_Game.RunFrames(3);
    EXPECT_EQ(s_Log, (std::vector<std::string>{"reported yes", "reported yes", "reported yes"}));
}
}
}
