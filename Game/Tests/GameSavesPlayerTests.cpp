// The built game's saves and services. A photo saved from the photo page is confirmed to the player in the
// dialog box, and the log names the file it became. The Game Center sign-in, asked for after a run,
// reports that run and signs the player in again at the next start, whose runs reach the leaderboards too. Two
// players (two preference folders, each session a process of its own) share one cloud folder, one of them killed
// by the file-size limit in the middle of its quit save, after its preferences are written and while its cloud
// copy is. A copy from another device adopted while a menu page shows refreshes that page.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "Game/Flow/AchievementManager.h"
#include "Game/UI/DialogBox.h"
#include "Game/Flow/GameModeList.h"
#include "Game/Flow/PlayerData.h"
#include "Game/Flow/RunRecord.h"
#include "Game/Flow/RunStats.h"
#include "Game/Services/LeaderboardManager.h"
#include "Game/Services/SaveManager.h"
#include "Game/Tests/PlayedGameTest.h"
#include "Game/Tests/PlayerProcess.h"
#include "Game/Tests/StoredPreferences.h"
#include "Kits/CloudStore/KeyValueStore.h"
#include "Platform/GameKit/GameKitStore.h"
#include "Platform/Host/PlatformFolders.h"
#include "Platform/Orrery/OrreryApi.h"
#include "PlatformDependent/iPhonePlayer/GameCenter.h"
#include "Runtime/Export/GameCenter/GameCenterPlatform.h"
#include "PlatformDependent/iPhonePlayer/PlayerPrefs.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TemporaryFolder.h"

extern char** environ;

namespace Game
{
namespace
{
namespace fs = std::filesystem;

struct SavingSessionEnd
{
    int status = -1;  // the exit status, or 128 + the signal that ended it
    std::string output;
};

// One device of the player: its home (its preferences) and the data folder it shares with the other devices,
// which holds the cloud store's replicas.
class SavingDevice
{
public:
    SavingDevice(fs::path home, fs::path shared) : m_Home(std::move(home)), m_Shared(std::move(shared))
    {
        fs::create_directories(m_Home);
        fs::create_directories(m_Shared);
    }

    fs::path PreferencesFile() const { return m_Home / ".config/com.fenra.sandboard/PlayerPrefs"; }

    // A record saved on this device before: goal set and coins, every other field at its default.
    void SaveRecord(int32_t goalSet, int32_t coins) const
    {
        fs::create_directories(PreferencesFile().parent_path());
        UsePlayerPrefsFile(PreferencesFile().c_str());
        PlayerData record;
        record.Construct();
        record.goalSetIndex = goalSet;
        record.coins = coins;
        for (const PlayerData::Field& field : PlayerData::kFields)
            ::PlayerPrefs::SetInt(SaveManager::KeyOf(field.name).c_str(), record.*field.member);
        ::PlayerPrefs::SetInt(SaveManager::kDefaultPrefix, 1);
        PlayerPrefsSync();
        UsePlayerPrefsFile((m_Home / "not-the-players").c_str());
    }
    int32_t StoredInteger(const char* field) const
    {
        const auto stored = StoredPreferences(PreferencesFile().string());
        const auto found = stored.find(SaveManager::KeyOf(field));
        return found != stored.end() ? std::atoi(found->second.c_str()) : -1;
    }

    // A session of the player: headless, its frames run, then its quit. With a file-size limit, the first write
    // of a file beyond it ends the process.
    SavingSessionEnd Play(int frames, rlim_t fileSizeLimit = RLIM_INFINITY) const
    {
        std::vector<std::string> arguments = {FENRA_PLAYER_PATH, "-batchmode", "-automated", "-frames",
                                              std::to_string(frames)};
        // The sound library probes no sound server, whose shared memory would meet the file-size limit.
        std::vector<std::string> variables = PlayerEnvironment({"HOME=" + m_Home.string(),
                                                                "XDG_DATA_HOME=" + m_Shared.string(), "ALSOFT_DRIVERS=null"});
        std::vector<char*> argv = NullTerminated(arguments), envp = NullTerminated(variables);

        SavingSessionEnd end;
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0)
            return end;
        const pid_t player = fork();
        if (player == 0)
        {
            // The output goes to a pipe, which the limit does not reach; no core file is left behind.
            dup2(pipeEnds[1], 1);
            dup2(pipeEnds[1], 2);
            close(pipeEnds[0]);
            const rlimit size = {fileSizeLimit, fileSizeLimit}, core = {0, 0};
            setrlimit(RLIMIT_FSIZE, &size);
            setrlimit(RLIMIT_CORE, &core);
            execve(argv[0], argv.data(), envp.data());
            _exit(127);
        }
        close(pipeEnds[1]);
        char buffer[4096];
        for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof(buffer))) > 0;)
            end.output.append(buffer, size_t(got));
        close(pipeEnds[0]);
        int status = 0;
        if (player > 0 && waitpid(player, &status, 0) == player)
            end.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return end;
    }

private:
    fs::path m_Home;
    fs::path m_Shared;
};

// The cloud's value of the field (-1 when the replica or the key is missing).
int32_t SharedCloudInteger(const fs::path& shared, const char* field)
{
    std::ifstream in(shared / "fenra/Library/CloudStore" / CloudStore::kThisDevice / "KeyValueStore.json");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    CloudStore::KeyValueStore::Replica replica;
    std::string error;
    if (!CloudStore::ReadReplicaText(text, replica, error))
        return -1;
    const auto found = replica.values.find(SaveManager::KeyOf(field));
    return found != replica.values.end() ? int32_t(found->second.value) : -1;
}

using State = GameController::GameState;

class GameSignInPlayerTest : public PlayedGameTest
{
protected:
    // A player past the guided run rides a run from the menu until it crashes, then passes its game-over controls
    // and the goal review to the results; false when it does not get there.
    bool RideARunToItsResults()
    {
        GameModeList::get_Instance()->GetByKind(0)->queued = false;
        Tap(0.0f, -150.0f);
        if (!RunUntilState(State::kPlaying, 30))
            return false;
        m_Game.RunFrames(120);
        if (!CrashTheRun() || WaitUnder(0.0f, 0.0f, "Game Over") != "Game Over")
            return false;
        Tap(0.0f, 0.0f);
        for (int tap = 0; tap < 30 && GameState() == State::kGoalReview; ++tap)
        {
            Tap(0.0f, -200.0f);
            m_Game.RunFrames(30);
        }
        return GameState() == State::kRunOver;
    }
    // The best value of each board the local Game Center holds, by board.
    static std::map<std::string, int64_t> StoredScores()
    {
        std::map<std::string, int64_t> best;
        for (const GameKit::Score& score : GameKit::LoadedStore().scores)
            best[score.leaderboardIdentifier] = std::max(best[score.leaderboardIdentifier], score.value);
        return best;
    }
    static std::map<std::string, int64_t> RunScores()
    {
        const LeaderboardManager::Statics& boards = LeaderboardManager::GetStatics();
        RunRecord* run = RunStats::get_Instance()->run;
        return {{boards.scoreBoardId->ToUtf8(), run->ComputeTotal()},
                {boards.distanceBoardId->ToUtf8(), run->distance},
                {boards.thirdBoardId->ToUtf8(), run->bestComboPoints}};
    }
};

// A new player's first run ends before any sign-in; asked after it, the player signs in and the run reaches the
// leaderboards. The next session starts signed in, and its run is reported as it ends.
TEST_F(GameSignInPlayerTest, ASignInAskedAfterARunReportsItAndHoldsAtTheNextStart)
{
    GameKit::LoadedStore() = {};
    ASSERT_TRUE(GameKit::SaveStore());
    ASSERT_TRUE(StartToTheMenu());
    ASSERT_TRUE(RideARunToItsResults());
    EXPECT_FALSE(AchievementManager::IsAuthenticated());
    EXPECT_TRUE(StoredScores().empty()) << "nothing reported before sign-in";
    const std::map<std::string, int64_t> firstRun = RunScores();
    Tap(0.0f, 0.0f);
    AcceptTheSignInQuestion();
    ASSERT_TRUE(AchievementManager::IsAuthenticated());
    EXPECT_EQ(StoredScores(), firstRun) << "the run before the sign-in is reported";
    ASSERT_TRUE(RunUntilState(State::kMenu, 600));

    // The player quits; the platform and the service forget the session, as a new process starts without it,
    // and the progress keeps the request.
    ResetGameCenterPlatform();
    FenraEngine::SocialPlatforms::GameCenter::ResetGameCenterPlatformStatics();
    using FenraEngine::SocialPlatforms::SocialPlatformHolder;
    *static_cast<SocialPlatformHolder::Statics*>(orrery_api_class_static_data(orrery::ClassOf<SocialPlatformHolder>())) = {};
    m_Game.Stop();
    GameKit::LoadedStore() = {};
    ASSERT_TRUE(GameKit::SaveStore());
    ASSERT_TRUE(StartToTheMenu());
    EXPECT_TRUE(AchievementManager::IsAuthenticated()) << "signed in again at the start";
    EXPECT_TRUE(AchievementManager::get_Instance()->ready) << "its achievements loaded";
    ASSERT_TRUE(RideARunToItsResults());
    EXPECT_EQ(StoredScores(), RunScores()) << "the run is reported as it ends";
}

class GamePhotoSavePlayerTest : public PlayedGameTest
{
protected:
    void SetUp() override
    {
        PlayedGameTest::SetUp();
        // Drawn as the player draws: the shutter's raised anti-aliasing rebuilds the display's surfaces.
        RenderTheFrames();
    }
};

// The photo page's shutter takes the picture, its preview's done button goes back to the controls, and the save
// button saves it to the photos: the player reads "Photo Saved" in the dialog box, whose OK button closes it; the
// log names the photo file that exists. Nothing warns of a render texture destroyed while bound.
TEST_F(GamePhotoSavePlayerTest, ASavedPhotoIsConfirmedToThePlayerAndTheLogNamesItsFile)
{
    ASSERT_TRUE(StartToTheMenu());
    m_Game.RunFrames(30);
    LogCapture log;
    Tap(330.0f, -20.0f);
    m_Game.RunFrames(30);
    ASSERT_EQ(GameState(), State::kPhotos) << "the photo page";
    Tap(-330.0f, -240.0f);
    m_Game.RunFrames(90);
    Tap(0.0f, -175.0f);
    m_Game.RunFrames(30);
    Tap(330.0f, -240.0f);
    DialogBox* dialog = DialogBox::get_Instance();
    ASSERT_NE(dialog, nullptr);
    for (int frame = 0; frame < 120 && !dialog->visible; ++frame)
        RunFrame();
    ASSERT_TRUE(dialog->visible) << "the player is told";
    EXPECT_EQ(dialog->titleLabel->get_text()->ToUtf8(), "Photo Saved");
    m_Game.RunFrames(30);
    Tap(0.0f, -90.0f);
    m_Game.RunFrames(30);
    EXPECT_FALSE(dialog->visible) << "its OK button closes it";
    EXPECT_EQ(GameState(), State::kPhotos) << "back on the photo page";

    const std::string console = log.GetConsoleText();
    const std::string saved = "Photo saved as ";
    const size_t named = console.find(saved);
    ASSERT_NE(named, std::string::npos) << console;
    const std::string photo = console.substr(named + saved.size(), console.find('\n', named) - named - saved.size());
    EXPECT_TRUE(fs::is_regular_file(photo)) << photo;
    EXPECT_EQ(fs::path(photo).parent_path(), fs::path(PlatformHost::GetPicturesDirectoryPath())) << "the pictures folder";
    for (const LogCapture::Entry& entry : log.GetEntries())
        EXPECT_EQ(entry.message.find("Destroying active render texture"), std::string::npos) << entry.message;
    EXPECT_EQ(console.find("Destroying active render texture"), std::string::npos);
}

constexpr int kSavingSessionFrames = 120;

// Device A's quit save writes its preferences, then dies writing its cloud copy (the replica, larger than the
// preferences, is beyond the limit). SavingDevice B then saves goal set 2 into the shared cloud. A's next start must
// see that the cloud no longer holds the copy its cut-short save was to replace, compare, and adopt B's newer
// record: its quit save writes goal set 2, not its own goal set 1 over B's.
class GameCloudPagePlayerTest : public PlayedGameTest
{
protected:
    // A whole record saved in the cloud store by another device: goal set and coins, every other field at its
    // default.
    static void WriteOtherDevice(int32_t goalSet, int32_t coins)
    {
        CloudStore::KeyValueStore other("OtherDevice");
        PlayerData record;
        record.Construct();
        record.goalSetIndex = goalSet;
        record.coins = coins;
        for (const PlayerData::Field& field : PlayerData::kFields)
            other.SetInteger(SaveManager::KeyOf(field.name), record.*field.member);
        other.SetInteger(SaveManager::kDefaultPrefix, 1);
        ASSERT_TRUE(other.Flush());
    }
};
// A copy written on another device while the player is on a menu page, and adopted there (it is further ahead),
// shows on that page at once: the character list unlocks the character of the copy's goal level, the store counts
// the copy's coins.
TEST_F(GameCloudPagePlayerTest, ACopyAdoptedWhileAPageShowsRefreshesThatPage)
{
    struct Case
    {
        const char* page;
        float buttonX;
        int32_t state;
        int32_t goalSet, coins;
        const char* label;
        const char* shown;
    };
    // Each copy is further ahead than the one the session before adopted.
    const Case cases[] = {{"store", 0.0f, State::kStore, 1, 4321, "Store Balance", "Your coins: 4,321"},
                          {"characters", -330.0f, State::kCharacters, 2, 0, "Character 2 Label", "Glider"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.page);
        ASSERT_TRUE(StartToTheMenu());
        m_Game.RunFrames(40);
        Tap(c.buttonX, 90.0f);
        m_Game.RunFrames(40);
        ASSERT_EQ(GameState(), c.state);
        const std::string before = TextOf(c.label);
        ASSERT_NE(before, c.shown);

        WriteOtherDevice(c.goalSet, c.coins);
        m_Game.RunFrames(90);
        ASSERT_EQ(RunStats::GetData()->goalSetIndex, c.goalSet) << "the copy further ahead is adopted";
        EXPECT_EQ(GameState(), c.state);
        EXPECT_EQ(TextOf(c.label), c.shown) << "was " << before;
        m_Game.Stop();
    }
}

TEST(GameSavesPlayerTest, ASaveKilledBetweenItsWritesYieldsToANewerCloudCopyOfAnotherDevice)
{
    TemporaryFolder folder;
    const fs::path shared = fs::path(folder / "shared");
    const SavingDevice a(fs::path(folder / "a"), shared), b(fs::path(folder / "b"), shared);
    a.SaveRecord(1, 100);
    b.SaveRecord(2, 40);

    const uintmax_t preferencesSize = fs::file_size(a.PreferencesFile());
    const SavingSessionEnd killed = a.Play(kSavingSessionFrames, rlim_t(preferencesSize * 3 / 2));
    ASSERT_EQ(killed.status, 128 + SIGXFSZ) << "killed while writing its cloud copy\n" << killed.output;
    EXPECT_EQ(SharedCloudInteger(shared, "goalSetIndex"), -1) << "the cloud copy was never written";
    EXPECT_EQ(StoredPreferences(a.PreferencesFile().string()).count(std::string(SaveManager::kDefaultPrefix) + "." +
                                                                    SaveManager::kCloudBehindName),
              1u)
        << "the preferences were written, marked ahead of the cloud";

    const SavingSessionEnd other = b.Play(kSavingSessionFrames);
    ASSERT_EQ(other.status, 0) << other.output;
    ASSERT_EQ(SharedCloudInteger(shared, "goalSetIndex"), 2);

    const SavingSessionEnd restarted = a.Play(kSavingSessionFrames);
    ASSERT_EQ(restarted.status, 0) << restarted.output;
    EXPECT_EQ(a.StoredInteger("goalSetIndex"), 2) << "the newer cloud record is adopted and saved";
    EXPECT_EQ(a.StoredInteger("coins"), 40);
    EXPECT_EQ(SharedCloudInteger(shared, "goalSetIndex"), 2) << "the older local record never overwrites it";
}
}
}
