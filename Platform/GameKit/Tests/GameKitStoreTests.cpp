// The stand-in's store file (kept whole, written atomically, a damaged one kept
// aside) and the rules it keeps for achievements and scores.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Platform/GameKit/GameKit.h"
#include "Platform/GameKit/GameKitStore.h"
#include "Platform/Host/MainTaskQueue.h"
#include "Platform/Host/PlatformFolders.h"
#include "Tests/Support/FileSizeLimit.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TemporaryFolder.h"

namespace gamekit_store_test
{
namespace
{
using GameKit::ErrorPtr;

// Reads bytes as they are, so that two readings of the store can be compared exactly. A file that
// cannot be opened gives "", which ReadStoreText refuses, so a missing store fails the checks as
// well.
std::string ReadWhole(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Gives each test a library folder of its own. The folder root, the main queue, the player's
// session and the loaded store belong to the whole process, so what one test leaves there would
// reach the next.
class GameKitStoreTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_Folder.Path().empty());
        PlatformHost::SetFolderRoot(m_Folder.Path().c_str());
        // A store loaded by an earlier test would otherwise answer for the new folder. The root is
        // set before the path is asked for, because StoreFilePath gives "" without a library
        // folder.
        GameKit::ForgetLoadedStore();
        m_Path = GameKit::StoreFilePath();
        ASSERT_FALSE(m_Path.empty());
    }
    void TearDown() override
    {
        // Handlers still queued hold references to locals of the test that has just ended, so they
        // are dropped and not run.
        PlatformHost::ClearMainQueue();
        GameKit::LocalPlayer::Get().ResetSession();
        PlatformHost::SetFolderRoot(nullptr);
    }
    // Runs the queued completion handlers, and the ones they queue.
    static void RunHandlers()
    {
        while (PlatformHost::RunDueMainQueueTasks() > 0)
        {
        }
    }
    // Completion handlers wait in the main queue, so the sign-in counts only after RunHandlers. A
    // failed ASSERT leaves this helper alone; the calling test runs on.
    static void SignIn()
    {
        GameKit::LocalPlayer::Get().SetAuthenticateHandler([](bool, ErrorPtr) {});
        RunHandlers();
        ASSERT_TRUE(GameKit::LocalPlayer::Get().IsAuthenticated());
    }
    // Changes the file behind the loaded store's back: call it before the store's first use, or
    // follow it with ForgetLoadedStore.
    void WriteStore(const std::string& text) const { m_Folder.WriteFile("Library/GameCenter/GameCenter.json", text); }
    // True only when the completion handler ran and got no error; a handler that never runs leaves
    // the result false. The queue is run before the return because the handler writes to a local.
    static bool Report(const std::string& identifier, double percent)
    {
        bool stored = false;
        GameKit::Achievement achievement{identifier};
        achievement.percentComplete = percent;
        GameKit::ReportAchievements({achievement}, [&stored](ErrorPtr error) { stored = error == nullptr; });
        RunHandlers();
        return stored;
    }
    // Leaves the player out of the score, since reporting fills in the signed-in one, and ignores
    // the error: callers look at the store instead.
    static void ReportScore(const std::string& board, int64_t value)
    {
        GameKit::Score score;
        score.leaderboardIdentifier = board;
        score.value = value;
        GameKit::ReportScores({score}, [](ErrorPtr) {});
        RunHandlers();
    }
    static GameKit::Leaderboard::Result Load(GameKit::Leaderboard board)
    {
        GameKit::Leaderboard::Result loaded;
        board.LoadScores([&loaded](GameKit::Leaderboard::Result result, ErrorPtr error) {
            EXPECT_EQ(error, nullptr);
            loaded = std::move(result);
        });
        // The board has to be loading until the queue runs, which shows that the answer comes
        // through the main queue and not from inside LoadScores.
        EXPECT_TRUE(board.IsLoading());
        RunHandlers();
        EXPECT_FALSE(board.IsLoading());
        return loaded;
    }

    TemporaryFolder m_Folder;
    std::string m_Path;
};

TEST_F(GameKitStoreTest, ReportsAreWrittenWholeThroughATemporaryFileThatARestartReads)
{
    SignIn();
    ASSERT_TRUE(Report("first", 40.0));
    ReportScore("distance", 12);

    // Parses the file itself and not LoadedStore, whose copy in memory would look right even if
    // nothing had reached the disk.
    GameKit::StoreData written;
    std::string error;
    ASSERT_TRUE(GameKit::ReadStoreText(ReadWhole(m_Path), written, error)) << error;
    ASSERT_EQ(written.achievements.size(), 1u);
    EXPECT_EQ(written.achievements[0].percentComplete, 40.0);
    EXPECT_GT(written.achievements[0].lastReportedDate, 0.0);
    ASSERT_EQ(written.scores.size(), 1u);
    EXPECT_EQ(written.scores[0].playerID, GameKit::LocalPlayer::Get().GetPlayerID());
    EXPECT_FALSE(std::filesystem::exists(m_Path + ".tmp"));
    struct stat status{};
    ASSERT_EQ(::stat(m_Path.c_str(), &status), 0);
    // The mask drops the file type bits; what is left must let the owner read and write and give
    // nobody else access.
    EXPECT_EQ(status.st_mode & 0777, 0600u);

    // A write that cannot fill its temporary file fails and leaves the file as it was.
    const std::string before = ReadWhole(m_Path);
    {
        LogCapture log("GameKit");
        // Even an empty store's text is longer than 16 bytes, so the write must fail part way. The
        // block ends the limit before the leftover file is written below.
        const FileSizeLimit noRoom(16);
        EXPECT_FALSE(Report("first", 60.0));
        EXPECT_TRUE(log.HasMessage("cannot write the store"));
    }
    EXPECT_EQ(ReadWhole(m_Path), before);

    // The next run reads what the file holds (not the report whose write failed);
    // a temporary file left behind by a write that never finished is removed unread.
    m_Folder.WriteFile("Library/GameCenter/GameCenter.json.tmp", "{\"version\": 1, \"achievements\": []}");
    // Stands for a restart. The test does not call ForgetLoadedStore: the reset and the new
    // sign-in have to bring the fresh read by themselves.
    GameKit::LocalPlayer::Get().ResetSession();
    SignIn();
    std::vector<GameKit::Achievement> loaded;
    GameKit::LoadAchievements([&loaded](std::vector<GameKit::Achievement> achievements, ErrorPtr) { loaded = achievements; });
    RunHandlers();
    // Tells the three possible sources apart: the leftover temporary file would give no
    // achievements, the failed report 60, and the store file gives 40.
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0].identifier, "first");
    EXPECT_EQ(loaded[0].percentComplete, 40.0);
    EXPECT_FALSE(std::filesystem::exists(m_Path + ".tmp"));
}

TEST_F(GameKitStoreTest, TextsThatAreNoWholeStoreAreRefusedWithTheirReason)
{
    struct Case
    {
        std::string text;
        const char* reason;
    };
    const Case cases[] = {
        {"", "line 1: not JSON: "},
        {"[1, 2]", "not a JSON object"},
        {"{\"version\": 1,\n \"achievements\": [", "line 2: not JSON: "},
        {std::string(1000000, '['), "line 1: the text nests objects and arrays deeper than 512 levels"},
        {"{\"achievements\": []}", "no version 1"},
        {"{\"version\": 2}", "no version 1"},
        {"{\"version\": 1, \"scores\": {}}", "\"scores\" is not a list"},
        {"{\"version\": 1, \"achievements\": [{\"identifier\": 3, \"percentComplete\": 1, \"lastReportedDate\": 0}]}",
         "entry 0 of \"achievements\""},
        {"{\"version\": 1, \"scores\": [{\"leaderboard\": \"b\", \"player\": \"p\", \"value\": 1.5, \"date\": 0}]}",
         "entry 0 of \"scores\""},
        {"{\"version\": 1, \"achievements\": [{\"identifier\": \"a\", \"percentComplete\": 1, \"lastReportedDate\": 0, "
         "\"hidden\": 1}]}",
         "entry 0 of \"achievements\""},
        {"{\"version\": 1, \"achievementDescriptions\": [{\"identifier\": \"a\", \"title\": \"t\", "
         "\"achievedDescription\": \"d\", \"unachievedDescription\": \"u\", \"hidden\": false, "
         "\"maximumPoints\": 1e20}]}",
         "entry 0 of \"achievementDescriptions\""},
        {"{\"version\": 1, \"achievementDescriptions\": [{\"identifier\": \"a\", \"title\": \"t\", "
         "\"achievedDescription\": \"d\", \"unachievedDescription\": \"u\", \"hidden\": false, "
         "\"maximumPoints\": 1, \"image\": 7}]}",
         "entry 0 of \"achievementDescriptions\""},
    };
    for (const Case& test : cases)
    {
        GameKit::StoreData data;
        // Puts a score in first, so that the check for an empty list below proves that a refused
        // text also clears what the caller passed in.
        data.scores.emplace_back();
        std::string error;
        EXPECT_FALSE(GameKit::ReadStoreText(test.text, data, error)) << test.text;
        EXPECT_NE(error.find(test.reason), std::string::npos) << test.text << ": " << error;
        EXPECT_TRUE(data.scores.empty()) << test.text;
    }
    // Missing lists and flags are empty and false; a 64-bit value comes back whole.
    GameKit::StoreData data;
    std::string error;
    ASSERT_TRUE(GameKit::ReadStoreText("{\"version\": 1, \"scores\": [{\"leaderboard\": \"b\", \"player\": \"p\", "
                                       "\"value\": 1099511627776, \"date\": 5}]}",
                                       data, error))
        << error;
    ASSERT_EQ(data.scores.size(), 1u);
    // 1099511627776 is 2 to the power 40; cut to 32 bits it would come back as 0.
    EXPECT_EQ(data.scores[0].value, int64_t(1) << 40);
    EXPECT_TRUE(data.achievements.empty());
}

TEST_F(GameKitStoreTest, ADamagedFileIsKeptAsideUnderTheFirstFreeNameAndAnEmptyStoreTakesItsPlace)
{
    // Three kinds of damage: JSON that breaks off, text that is no JSON, and sound JSON of another
    // version.
    const std::vector<std::string> damaged = {"{\"version\": 1, \"achievements\": [{\"identifier\": 3",
                                              "not json at all", "{\"version\": 9}"};
    // Files put aside in earlier rounds stay, so each round finds one more name taken: round 0
    // gets ".corrupt", round 1 ".corrupt.1", round 2 ".corrupt.2".
    const std::vector<std::string> asideNames = {m_Path + ".corrupt", m_Path + ".corrupt.1", m_Path + ".corrupt.2"};
    for (size_t i = 0; i < damaged.size(); ++i)
    {
        WriteStore(damaged[i]);
        GameKit::ForgetLoadedStore();
        LogCapture log("GameKit");
        EXPECT_TRUE(GameKit::LoadedStore().achievements.empty());
        EXPECT_TRUE(log.HasMessage("is damaged")) << i;
        EXPECT_TRUE(log.HasMessage("moved to " + asideNames[i])) << i;
        // Loading alone must have written the empty store; nothing here calls SaveStore.
        GameKit::StoreData replaced;
        std::string error;
        EXPECT_TRUE(GameKit::ReadStoreText(ReadWhole(m_Path), replaced, error)) << error;
    }
    // Every damaged file is kept as it was.
    for (size_t i = 0; i < damaged.size(); ++i)
        EXPECT_EQ(ReadWhole(asideNames[i]), damaged[i]);
}

TEST_F(GameKitStoreTest, ADamagedStoreThatCannotBeMovedAsideIsNeverWrittenOver)
{
    // A folder in the store's place reads as no store and cannot be linked to another name.
    std::filesystem::create_directories(m_Path + "/inside");
    SignIn();
    // Starts after the sign-in, so both messages have to come while the report is handled.
    LogCapture log("GameKit");
    EXPECT_FALSE(Report("first", 50.0));
    EXPECT_TRUE(log.HasMessage("could not be moved aside"));
    EXPECT_TRUE(log.HasMessage("nothing is written over it"));
    EXPECT_TRUE(std::filesystem::exists(m_Path + "/inside"));
}

TEST_F(GameKitStoreTest, AchievementsOnlyRiseAndStopAtOneHundred)
{
    SignIn();
    struct Step
    {
        double reported;
        double stored;
    };
    // Lower and equal reports leave the stored percentage; a report above 100 is stored as 100.
    const Step steps[] = {{50.0, 50.0}, {30.0, 50.0}, {50.0, 50.0}, {80.0, 80.0}, {140.0, 100.0}, {90.0, 100.0}};
    for (const Step& step : steps)
    {
        // A report that changes nothing still succeeds: 30 after 50 gives no error, and the stored
        // 50 stays.
        EXPECT_TRUE(Report("climb", step.reported));
        // Repeated reports update the one entry of that identifier and add no second one.
        ASSERT_EQ(GameKit::LoadedStore().achievements.size(), 1u);
        EXPECT_EQ(GameKit::LoadedStore().achievements[0].percentComplete, step.stored) << step.reported;
    }
    EXPECT_TRUE(GameKit::LoadedStore().achievements[0].IsCompleted());

    // Without a signed-in player nothing is stored.
    GameKit::LocalPlayer::Get().ResetSession();
    EXPECT_FALSE(Report("other", 10.0));
}

TEST_F(GameKitStoreTest, EachPlayersBestScoreIsKeptAndBoardsAnswerTheirRangeAndScopes)
{
    // Two other players' scores on the board, one of them a week old, and one on another board.
    WriteStore(R"({"version": 1, "scores": [
        {"leaderboard": "distance", "player": "G:ann", "value": 500, "date": 1e12},
        {"leaderboard": "distance", "player": "G:bob", "value": 100, "date": 1000},
        {"leaderboard": "height", "player": "G:ann", "value": 9, "date": 1e12}]})");
    SignIn();
    const std::string me = GameKit::LocalPlayer::Get().GetPlayerID();
    // 200 is stored, 150 is lower and changes nothing, and 300 replaces 200, which leaves one
    // entry for this player.
    ReportScore("distance", 200);
    ReportScore("distance", 150);
    ReportScore("distance", 300);
    int kept = 0;
    for (const GameKit::Score& score : GameKit::LoadedStore().scores)
        if (score.playerID == me)
        {
            ++kept;
            EXPECT_EQ(score.value, 300);
        }
    EXPECT_EQ(kept, 1);

    struct Case
    {
        int32_t timeScope;
        int32_t playerScope;
        int32_t from;
        int32_t length;
        std::vector<int64_t> values;
        int32_t localRank;
        uint32_t maxRange;
    };
    // Ranges count from 1: from 2 with length 2 takes 300 and 100 out of 500, 300, 100. A start
    // past the end gives an empty list and no error. maxRange counts the scores within the scopes,
    // not those returned, so it stays 3 there. The score of 9 on "height" must never appear.
    const Case cases[] = {
        {2, 0, 1, 10, {500, 300, 100}, 2, 3},
        {2, 0, 2, 2, {300, 100}, 2, 3},
        {2, 0, 4, 5, {}, 2, 3},
        // Today: the old score falls out of the board.
        {0, 0, 1, 10, {500, 300}, 2, 2},
        // Friends only: the local player is all there is.
        {2, 1, 1, 10, {300}, 1, 1},
    };
    for (const Case& test : cases)
    {
        GameKit::Leaderboard board;
        board.identifier = "distance";
        board.timeScope = test.timeScope;
        board.playerScope = test.playerScope;
        board.rangeLocation = test.from;
        board.rangeLength = test.length;
        const GameKit::Leaderboard::Result result = Load(board);
        std::vector<int64_t> values;
        for (size_t i = 0; i < result.scores.size(); ++i)
        {
            values.push_back(result.scores[i].value);
            // Ranks are places on the whole board within its scopes, so the first score returned
            // has the rank the range starts at.
            EXPECT_EQ(result.scores[i].rank, test.from + int32_t(i));
        }
        EXPECT_EQ(values, test.values) << test.timeScope << "/" << test.playerScope << " " << test.from;
        // The local player's score comes even when the range leaves it out, as in the case that
        // starts at 4.
        ASSERT_TRUE(result.localPlayerScore.has_value());
        EXPECT_EQ(result.localPlayerScore->rank, test.localRank);
        EXPECT_EQ(result.maxRange, test.maxRange);
        // The store holds no titles for boards, so the identifier serves as one.
        EXPECT_EQ(result.title, "distance");
    }
}
}
}
