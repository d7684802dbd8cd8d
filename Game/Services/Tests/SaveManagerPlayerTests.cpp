// The save manager in scenes played by the real player: the first launch, the
// start-up's choice between the local and the cloud copy by the comparison's
// table, a change made on another device adopted while playing, progress on
// disk the moment it is saved, a damaged preferences file kept aside while
// the cloud copy restores the progress, a save cut short between its two
// writes, stored values of another type or range, the suspend marker, the
// cloud switch without an account, and the two-step reset of all progress.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Game/Flow/RunStats.h"
#include "Game/Flow/Tests/ManualMixingPlayerTest.h"
#include "Game/Presentation/LightingManager.h"
#include "Game/Services/SaveManager.h"
#include "Game/Services/SaveTexts.h"
#include "Game/UI/DialogBox.h"
#include "Game/UI/MenuPages.h"
#include "Kits/CloudStore/KeyValueStore.h"
#include "Platform/Host/PlatformFolders.h"
#include "PlatformDependent/iPhonePlayer/PlayerPrefs.h"
#include "Runtime/Export/Core/PlayerPrefs.h"
#include "Tests/Support/FileSizeLimit.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TemporaryFolder.h"

namespace Game
{
namespace
{
using FenraEngine::Object;

// The values the comparison of two records looks at. Tests fill it by position, so the order of
// the fields matters: {6, 0, 0, 0, 10, 40} is goal set 6, no progress on its three goals, distance
// 10 and 40 coins.
struct KeyValues
{
    int32_t goalSet, goal0, goal1, goal2, distance, coins;
};

// With suspended set, the scene also holds a SaveSuspendMarker, whose presence alone stops loading
// and saving.
SceneDocument SaveScene(bool suspended = false)
{
    SceneDocument scene;
    scene.AddGameObject("Bootstrap", {SceneDocument::Script("GameController")});
    scene.AddGameObject("Save", {SceneDocument::Script("SaveManager")});
    scene.AddGameObject("Managers", {SceneDocument::Script("RunStats"), SceneDocument::Script("LightingManager"),
                                     SceneDocument::Script("MenuPages")});
    if (suspended)
        scene.AddGameObject("NoSaving", {SceneDocument::Script("SaveSuspendMarker")});
    return scene;
}

// The save scene with the dialog box the reset asks through: its page, its
// answer buttons and the four buttons of the code entry.
SceneDocument ResetScene()
{
    SceneDocument scene = SaveScene();
    std::string codeButtons;
    for (const char* name : {"Code 0", "Code 1", "Code 2", "Code 3"})
    {
        const auto placed = scene.AddGameObject(name, {});
        // The references are joined in the order of the names, so index 2 of the dialog's
        // codeButtons is the object "Code 2". The comma goes before each entry but the first.
        codeButtons += (codeButtons.empty() ? "" : ", ") + SceneDocument::Reference(placed.gameObject);
    }
    const auto single = scene.AddGameObject("Single Button", {});
    const auto pairA = scene.AddGameObject("Pair A", {});
    const auto pairB = scene.AddGameObject("Pair B", {});
    // The dialog refers to the page by its StatePage component, hence components[0] below, but to
    // the buttons by their game objects.
    const auto page = scene.AddGameObject("Dialog Page", {SceneDocument::Script("StatePage")});
    scene.AddGameObject("Pages", {SceneDocument::Script("UIPages")});
    scene.AddGameObject("Dialog", {SceneDocument::Script(
                                      "DialogBox", R"("page": )" + SceneDocument::Reference(page.components[0]) +
                                                       R"(, "singleButton": )" + SceneDocument::Reference(single.gameObject) +
                                                       R"(, "pairButtonA": )" + SceneDocument::Reference(pairA.gameObject) +
                                                       R"(, "pairButtonB": )" + SceneDocument::Reference(pairB.gameObject) +
                                                       R"(, "codeButtons": [)" + codeButtons + "]")});
    return scene;
}

// Runs the save manager on a preferences file in a temporary folder. Local and cloud records are
// written before Play to set up what the start finds, or during play to act as another device. The
// files can also be set aside at a chosen moment and played again by a second scene.
class SaveManagerPlayerTest : public ManualMixingPlayerTest
{
protected:
    void SetUp() override
    {
        ManualMixingPlayerTest::SetUp();
        // Has to come before a test writes local values or starts the player, so that both use the
        // file in this test's folder.
        UsePlayerPrefsFile(PrefsPath().c_str());
    }
    void TearDown() override
    {
        ManualMixingPlayerTest::TearDown();
        // The base class has ended its player by now, so the preferences can be pointed away from
        // this test's file. The variable is removed here as well, because a failed assertion
        // leaves a test before its own unsetenv.
        UsePlayerPrefsFile((m_Prefs / "unused").c_str());
        unsetenv(CloudStore::kSignedOutVariable);
    }
    std::string PrefsPath() const { return m_Prefs / "PlayerPrefs"; }
    void Play(const SceneDocument& scene)
    {
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        m_Game.RunInBatchMode();  // nothing here reads what is drawn
        ASSERT_TRUE(m_Game.Start());
        // One frame is enough for the save manager to start and load, so tests can read its state
        // as soon as Play returns.
        m_Game.RunFrames(1);
    }
    // A whole saved record in the store of the other device (a cloud copy written elsewhere).
    static void WriteOtherDevice(const KeyValues& values)
    {
        CloudStore::KeyValueStore other("OtherDevice");
        PlayerData record;
        record.Construct();
        Fill(&record, values);
        // Writes every field of a record and not only the six given: the others keep the values
        // from Construct, so the copy reads as complete.
        for (const PlayerData::Field& field : PlayerData::kFields)
            other.SetInteger(SaveManager::KeyOf(field.name), record.*field.member);
        // The bare prefix is the marker that a record is stored at all. Without it the fields
        // would not count as a saved record.
        other.SetInteger(SaveManager::kDefaultPrefix, 1);
        ASSERT_TRUE(other.Flush());
    }
    // Makes the state an earlier run would have left in the preferences, marker included. It has
    // to run before Play, since the start reads it.
    static void WriteLocal(const KeyValues& values)
    {
        PlayerData record;
        record.Construct();
        Fill(&record, values);
        for (const PlayerData::Field& field : PlayerData::kFields)
            ::PlayerPrefs::SetInt(SaveManager::KeyOf(field.name).c_str(), record.*field.member);
        ::PlayerPrefs::SetInt(SaveManager::kDefaultPrefix, 1);
        PlayerPrefsSync();
    }
    // Touches only the compared fields; the record must be constructed first so that the rest hold
    // defaults.
    static void Fill(PlayerData* record, const KeyValues& values)
    {
        record->goalSetIndex = values.goalSet;
        record->goalProgress0 = values.goal0;
        record->goalProgress1 = values.goal1;
        record->goalProgress2 = values.goal2;
        record->totalDistance = values.distance;
        record->coins = values.coins;
    }
    // Allocates a managed record, since the comparison works on pointers and hands one of them
    // back.
    static PlayerData* Record(const KeyValues& values)
    {
        auto* record = orrery::New<PlayerData>();
        record->Construct();
        Fill(record, values);
        return record;
    }
    // Reads from the live instance, so it needs a scene that has been started with a save manager
    // in it.
    static std::string Log() { return SaveManager::get_Instance()->GetLog()->ToUtf8(); }
    static std::string CloudFolder() { return std::string(PlatformHost::GetLibraryDirectoryPath()) + "/CloudStore"; }
    // The size on disk of this device's cloud file. It throws when the file does not exist, so a
    // save has to come first.
    static uintmax_t ReplicaSize() { return std::filesystem::file_size(CloudFolder() + "/ThisDevice/KeyValueStore.json"); }
    // The preferences and the cloud as a kill right now would leave them, kept aside from the running player's.
    void KeepTheFilesAsAKillLeavesThem()
    {
        // Must run while the player is still up: stopping it triggers the quit save, which would
        // complete the very write a test has cut short. It works once per test, because copying
        // onto an existing file throws.
        std::filesystem::create_directory(KilledFolder());
        std::filesystem::copy(PrefsPath(), KilledFolder() + "/PlayerPrefs");
        std::filesystem::copy(CloudFolder(), KilledFolder() + "/CloudStore", std::filesystem::copy_options::recursive);
    }
    // A new start of the scene on the kept files, by a scene made after the player stopped (it has folders of its
    // own).
    void RestartOnTheKeptFiles(GameTestScene& restarted, const SceneDocument& scene)
    {
        // The kept files go in before the scene starts, because the start-up's choice between the
        // local and the cloud copy reads them.
        std::filesystem::create_directories(PlatformHost::GetLibraryDirectoryPath());
        std::filesystem::copy(KilledFolder() + "/CloudStore", CloudFolder(), std::filesystem::copy_options::recursive);
        // Overwriting is needed because the stopped player has left its own preferences at this
        // path, quit save included.
        std::filesystem::copy(KilledFolder() + "/PlayerPrefs", PrefsPath(), std::filesystem::copy_options::overwrite_existing);
        // Set after the copy, so that the preferences come from the kept file.
        UsePlayerPrefsFile(PrefsPath().c_str());
        ASSERT_TRUE(restarted.Build(scene.Text()));
        ASSERT_TRUE(restarted.Start());
        restarted.RunFrames(1);
    }

    // Holds the preferences file, the copies made of it and the folder of files set aside.
    TemporaryFolder m_Prefs;

private:
    std::string KilledFolder() const { return m_Prefs / "killed"; }
};

TEST_F(SaveManagerPlayerTest, TheFirstLaunchAdoptsTheDefaultsAndWritesNothingUntilTheFirstSave)
{
    Play(SaveScene());
    SaveManager* save = SaveManager::get_Instance();
    EXPECT_TRUE(save->started);
    EXPECT_TRUE(save->loaded);
    EXPECT_TRUE(save->cloudEnabled) << "cloud saving starts switched on";
    // The switch is stored at the first start already, although no record is.
    EXPECT_EQ(FenraEngine::PlayerPrefs::GetInt(Text(SaveManager::kCloudEnabledKey)), 1);
    EXPECT_EQ(RunStats::GetData()->dayCount, -1) << "the constructor's defaults";
    // Neither place has the marker: the defaults live in memory only, and the log names both
    // missing copies.
    EXPECT_FALSE(SaveManager::HasSavedData());
    EXPECT_FALSE(CloudStore::KeyValueStore::ThisDevice().HasKey(SaveManager::kDefaultPrefix));
    EXPECT_NE(Log().find(save_texts::kLocalMissing), std::string::npos);
    EXPECT_NE(Log().find(save_texts::kCloudEmpty), std::string::npos);
}

TEST_F(SaveManagerPlayerTest, ASavedRecordIsOnDiskAtOnceInThePreferencesAndTheCloud)
{
    Play(SaveScene());
    RunStats::GetData()->coins = 321;
    RunStats::GetData()->totalDistance = 4500;
    // Save takes the day counter from the lighting manager before it writes. This phase of 0.5
    // comes out as day count 60 below, in place of the default -1.
    LightingManager::get_Instance()->phase3 = 0.5f;
    SaveManager::get_Instance()->Save();
    EXPECT_EQ(RunStats::GetData()->dayCount, 60) << "the day counter is collected first";

    // What a process killed right now would leave: the files as they are.
    const std::string copy = m_Prefs / "PlayerPrefs.copy";
    std::filesystem::copy_file(PrefsPath(), copy);
    // A second store opened on the same device reads what is on disk, independent of the one the
    // player is using.
    CloudStore::KeyValueStore cloud(CloudStore::kThisDevice);
    EXPECT_EQ(cloud.GetInteger("PlayerData.coins"), 321);
    EXPECT_EQ(cloud.GetInteger("PlayerData"), 1);
    // Pointing the preferences at the copy makes the values come from that file and not from what
    // the player holds in memory.
    UsePlayerPrefsFile(copy.c_str());
    EXPECT_EQ(::PlayerPrefs::GetInt("PlayerData.coins", 0), 321);
    EXPECT_EQ(::PlayerPrefs::GetInt("PlayerData.totalDistance", 0), 4500);
    EXPECT_EQ(::PlayerPrefs::GetInt("PlayerData", 0), 1);
    // Goes back to the real file before the teardown, or the quit save would be written into the
    // copy.
    UsePlayerPrefsFile(PrefsPath().c_str());
}

TEST_F(SaveManagerPlayerTest, TheComparisonTakesGoalSetThenCompletedGoalsThenDistanceThenTheSmallerBalance)
{
    Play(SaveScene());
    SaveManager* save = SaveManager::get_Instance();
    // Each case is tied on the earlier steps of the order, so the step it names decides alone. In
    // the second one both goal sets are 2, and progress {40, -1, -2} counts as 3 completed goals
    // against 2 for {-1, -1, 0}: a negative value marks a completed goal, and a positive one can
    // be complete too.
    const struct
    {
        const char* what;
        KeyValues first, second;
        bool firstWins;
    } cases[] = {
        {"a larger goal set wins over a larger distance", {5, 0, 0, 0, 9000, 0}, {6, 0, 0, 0, 10, 0}, false},
        {"completed goals 3 against 2", {2, 40, -1, -2, 0, 0}, {2, -1, -1, 0, 0, 0}, true},
        {"the larger lifetime distance", {2, 0, 0, 0, 700, 5}, {2, 0, 0, 0, 800, 5}, false},
        {"the smaller balance wins", {2, 0, 0, 0, 700, 100}, {2, 0, 0, 0, 700, 90}, false},
        {"equal records keep the first", {2, 1, 2, 3, 700, 90}, {2, 1, 2, 3, 700, 90}, true},
    };
    for (const auto& c : cases)
    {
        PlayerData* first = Record(c.first);
        PlayerData* second = Record(c.second);
        EXPECT_EQ(save->CompareRecords(first, second), c.firstWins) << c.what;
        // PickPreferred returns one of the two pointers it was given. Equal records keep the
        // first, so the order of the arguments matters to a caller.
        EXPECT_EQ(save->PickPreferred(first, second), c.firstWins ? first : second) << c.what;
    }
}

TEST_F(SaveManagerPlayerTest, AtStartUpACloudCopyFurtherAheadIsAdoptedAndATieKeepsTheLocalOne)
{
    // The local copy leads in distance, 9000 against 10, but goal set 6 against 5 is looked at
    // first and settles it for the cloud.
    WriteLocal({5, 0, 0, 0, 9000, 100});
    WriteOtherDevice({6, 0, 0, 0, 10, 40});
    Play(SaveScene());
    EXPECT_EQ(RunStats::GetData()->goalSetIndex, 6);
    EXPECT_EQ(RunStats::GetData()->coins, 40);
    // Adoption changes only the record in memory, so the old local balance of 100 stays on disk
    // until Save replaces it with 40.
    EXPECT_EQ(::PlayerPrefs::GetInt("PlayerData.coins", 0), 100) << "the adopted copy is written at the next save only";
    SaveManager::get_Instance()->Save();
    EXPECT_EQ(::PlayerPrefs::GetInt("PlayerData.coins", 0), 40);
}

TEST_F(SaveManagerPlayerTest, ACopyWrittenOnAnotherDeviceWhilePlayingIsAdoptedWhenItIsAhead)
{
    WriteLocal({3, 0, 0, 0, 100, 10});
    Play(SaveScene());
    ASSERT_EQ(RunStats::GetData()->goalSetIndex, 3);

    // Goal set 2 is behind the current 3, and the larger distance of 5000 is never reached by the
    // comparison.
    WriteOtherDevice({2, 0, 0, 0, 5000, 0});
    // Gives the running player time to notice that the cloud files have changed and to compare the
    // copies.
    m_Game.RunFrames(90);
    EXPECT_EQ(RunStats::GetData()->goalSetIndex, 3) << "a copy behind is not adopted";
    EXPECT_NE(Log().find(save_texts::kCloudNotAhead), std::string::npos);

    // Ahead by its goal set, 4 against 3. The completed goal's -1 has to arrive unchanged.
    WriteOtherDevice({4, -1, 0, 0, 200, 7});
    m_Game.RunFrames(90);
    EXPECT_EQ(RunStats::GetData()->goalSetIndex, 4);
    EXPECT_EQ(RunStats::GetData()->goalProgress0, -1);
    EXPECT_NE(Log().find(save_texts::kCloudAdopted), std::string::npos);
    EXPECT_NE(Log().find(save_texts::kCloudSynced), std::string::npos);
}

TEST_F(SaveManagerPlayerTest, ADamagedPreferencesFileIsKeptAsideAndTheCloudCopyRestoresTheProgress)
{
    WriteOtherDevice({7, 0, 0, 0, 1200, 55});
    // Moves the preferences to another path first, so that the damaged bytes are written behind
    // their back and the switch back below has to read the file anew.
    UsePlayerPrefsFile((m_Prefs / "other").c_str());
    m_Prefs.WriteFile("PlayerPrefs", "\x01garbage that is no preferences file");
    // Capturing starts before the switch back, so the warning is caught whether it comes from
    // reading the file or from the start.
    LogCapture log("PlayerPrefs");
    UsePlayerPrefsFile(PrefsPath().c_str());
    Play(SaveScene());
    EXPECT_TRUE(log.HasMessage("is damaged"));
    // The damaged file is kept under its own name with .corrupt added, so its content is not lost
    // when new preferences are saved.
    EXPECT_TRUE(std::filesystem::exists(PrefsPath() + ".corrupt"));
    EXPECT_EQ(RunStats::GetData()->goalSetIndex, 7);
    EXPECT_EQ(RunStats::GetData()->coins, 55);
}

TEST_F(SaveManagerPlayerTest, WhileNothingIsSavedHereACopyWrittenOnAnotherDeviceIsAdopted)
{
    Play(SaveScene());
    ASSERT_FALSE(SaveManager::HasSavedData());
    // Equal to a new record except for the balance. By the comparison alone the new record's 0
    // coins would beat 500, so a record never saved has to yield before the comparison counts.
    WriteOtherDevice({0, 0, 0, 0, 0, 500});
    m_Game.RunFrames(90);
    EXPECT_EQ(RunStats::GetData()->coins, 500) << "a new record never wins by its smaller balance";
    EXPECT_NE(Log().find(save_texts::kNeverSavedYields), std::string::npos);
}

// A new record (coins 0) is "ahead" of a cloud copy that differs only by its
// larger balance: the record never saved must still yield to the stored copy,
// and the quit save then writes the cloud copy back, not zeros over it.
TEST_F(SaveManagerPlayerTest, ADamagedPreferencesFileNeverLetsANewRecordWinOverTheCloudCopy)
{
    WriteOtherDevice({0, 0, 0, 0, 0, 500});
    UsePlayerPrefsFile((m_Prefs / "other").c_str());
    m_Prefs.WriteFile("PlayerPrefs", "\x01garbage that is no preferences file");
    UsePlayerPrefsFile(PrefsPath().c_str());
    Play(SaveScene());
    EXPECT_EQ(RunStats::GetData()->coins, 500);
    EXPECT_NE(Log().find(save_texts::kNeverSavedYields), std::string::npos);

    // Stopping the player runs the quit save, which writes whatever record is current at that
    // moment to both places.
    m_Game.Stop();
    // The damaged file gave no marker, so a 1 here can only come from that save.
    EXPECT_EQ(::PlayerPrefs::GetInt("PlayerData", 0), 1) << "the quit save ran";
    EXPECT_EQ(::PlayerPrefs::GetInt("PlayerData.coins", 0), 500);
    EXPECT_EQ(CloudStore::KeyValueStore(CloudStore::kThisDevice).GetInteger("PlayerData.coins"), 500);
}

// A save whose cloud write fails after its preferences write, then the files
// as a kill right then leaves them, played by a new start of the player.
TEST_F(SaveManagerPlayerTest, ASaveCutShortBetweenThePreferencesAndTheCloudKeepsTheNewerRecord)
{
    Play(SaveScene());
    RunStats::GetData()->coins = 100;
    SaveManager::get_Instance()->Save();
    const uintmax_t prefsSize = std::filesystem::file_size(PrefsPath());
    // The limit used below is the middle of the two sizes. With a gap of more than 200 bytes it
    // leaves over 100 bytes of room on either side: sizes of 1000 and 1400 would give 1200, enough
    // for the preferences and too little for the cloud file.
    ASSERT_LT(prefsSize + 200, ReplicaSize()) << "a size limit between the two lets only the preferences through";

    RunStats::GetData()->coins = 300;
    {
        // The limit covers this one save and ends with the block. The copying that follows would
        // otherwise fail on the cloud file too.
        const FileSizeLimit preferencesOnly((prefsSize + ReplicaSize()) / 2);
        SaveManager::get_Instance()->Save();
    }
    KeepTheFilesAsAKillLeavesThem();
    // Confirms the cut: the preferences took the new balance, while the cloud still has the 100 of
    // the first save.
    ASSERT_EQ(CloudStore::KeyValueStore(CloudStore::kThisDevice).GetInteger("PlayerData.coins"), 100);

    // Only now may the player stop, since its quit save brings both files up to 300.
    m_Game.Stop();
    GameTestScene restarted;
    RestartOnTheKeptFiles(restarted, SaveScene());
    // The records differ in the balance only, where the smaller one wins, so the plain comparison
    // would go back to 100. The start has to recognise that the cloud is behind this device's own
    // last save.
    EXPECT_EQ(RunStats::GetData()->coins, 300) << "not the stale cloud copy's smaller balance";
    EXPECT_NE(Log().find(save_texts::kCloudBehind), std::string::npos);
    // The next save repairs the cloud copy.
    SaveManager::get_Instance()->Save();
    EXPECT_EQ(CloudStore::KeyValueStore(CloudStore::kThisDevice).GetInteger("PlayerData.coins"), 300);
    restarted.Stop();
}

TEST_F(SaveManagerPlayerTest, ABalanceStoredAsTextOrBeyond32BitsReadsAsTheDefaultWithAWarning)
{
    WriteLocal({3, 0, 0, 0, 100, 10});
    ::PlayerPrefs::SetString("PlayerData.coins", "500");
    PlayerPrefsSync();
    // Goal set 4 against 3 makes the cloud copy the one adopted, so its balance is the one that
    // ends up in the record.
    WriteOtherDevice({4, 0, 0, 0, 100, 0});
    {
        CloudStore::KeyValueStore other("OtherDevice");
        // Cut down to 32 bits this value would be -1. It must read as the default, and the other
        // fields of the copy must stay usable.
        other.SetInteger("PlayerData.coins", INT64_MAX);
        ASSERT_TRUE(other.Flush());
    }
    // Has to exist before Play, because both warnings are logged while the start reads the two
    // copies.
    LogCapture log;
    Play(SaveScene());
    EXPECT_EQ(RunStats::GetData()->goalSetIndex, 4);
    EXPECT_EQ(RunStats::GetData()->coins, 0) << "the default, not the largest integer wrapped to -1";
    EXPECT_TRUE(log.HasMessage("\"PlayerData.coins\" holds a string, not an integer"));
    EXPECT_TRUE(log.HasMessage("the cloud holds 9223372036854775807 under \"PlayerData.coins\", beyond a 32-bit integer"));
}

TEST_F(SaveManagerPlayerTest, TheSuspendMarkerStopsSyncAndSave)
{
    WriteLocal({3, 0, 0, 0, 100, 10});
    // With the marker in the scene the stored record is not loaded, although one is there.
    Play(SaveScene(true));
    SaveManager* save = SaveManager::get_Instance();
    EXPECT_FALSE(save->loaded);
    RunStats::GetData()->coins = 999;
    // Does nothing but log: the stored balance stays 10 and does not become 999.
    save->Save();
    EXPECT_EQ(::PlayerPrefs::GetInt("PlayerData.coins", 0), 10);
    EXPECT_NE(Log().find(save_texts::kSuspended), std::string::npos);
}

TEST_F(SaveManagerPlayerTest, WithoutACloudAccountTurningCloudSavingOnLeavesItOff)
{
    // Set before the start, so the player comes up without an account.
    setenv(CloudStore::kSignedOutVariable, "1", 1);
    Play(SaveScene());
    SaveManager* save = SaveManager::get_Instance();
    EXPECT_FALSE(SaveManager::IsCloudAvailable());
    // The switch starts on, so both the field and the stored value are turned off by hand. The
    // checks below then show that the refused call left both of them off.
    save->cloudEnabled = false;
    FenraEngine::PlayerPrefs::SetInt(Text(SaveManager::kCloudEnabledKey), 0);
    MenuPages* menu = MenuPages::get_Instance();
    // The scene has no such toggle, so one is made here and set to on, as it would stand just
    // after the player touched it.
    menu->cloudToggle = NewCarrier("CloudToggle")->AddComponent<FenraUI::Toggle>();
    menu->cloudToggle->set_value(true);
    save->SetCloudEnabled(true);
    EXPECT_FALSE(save->cloudEnabled);
    EXPECT_EQ(FenraEngine::PlayerPrefs::GetInt(Text(SaveManager::kCloudEnabledKey)), 0);
    EXPECT_FALSE(menu->cloudToggle->get_value()) << "the menu's toggle is set back to off";

    // The account comes back while the game runs. The call that turns saving on looks for it
    // again, so no restart is needed.
    unsetenv(CloudStore::kSignedOutVariable);
    save->SetCloudEnabled(false);
    EXPECT_EQ(FenraEngine::PlayerPrefs::GetInt(Text(SaveManager::kCloudEnabledKey)), 0);
    save->SetCloudEnabled(true);
    EXPECT_TRUE(save->cloudEnabled);
    EXPECT_EQ(FenraEngine::PlayerPrefs::GetInt(Text(SaveManager::kCloudEnabledKey)), 1);
}

// Plays the reset scene with a saved record (coins 321, in the cloud too) and
// an unrelated preference, then starts the reset routine.
class SaveResetPlayerTest : public SaveManagerPlayerTest
{
protected:
    // The record is saved before the tests begin, so both places hold 321 coins, and the unrelated
    // preference is there to show whether a reset reaches beyond the record.
    void SetUp() override
    {
        SaveManagerPlayerTest::SetUp();
        Play(ResetScene());
        RunStats::GetData()->coins = 321;
        RunStats::GetData()->goalSetIndex = 4;
        SaveManager::get_Instance()->Save();
        ::PlayerPrefs::SetInt("Other.setting", 9);
        m_Dialog = DialogBox::get_Instance();
        ASSERT_NE(m_Dialog, nullptr);
        PlayerData fresh;
        fresh.Construct();
        m_DefaultCoins = fresh.coins;
        // If the default were 321 as well, kept progress and reset progress would look the same.
        ASSERT_NE(m_DefaultCoins, 321);
    }
    // Answers the dialog the routine shows, then lets the routine go on.
    void AnswerDialog(int32_t expectedKind, bool confirm)
    {
        // Lets the routine run far enough to show its next dialog. The kind is checked before
        // answering, so a step out of order fails here.
        m_Game.RunFrames(2);
        ASSERT_TRUE(m_Dialog->visible);
        ASSERT_EQ(m_Dialog->kind, expectedKind);
        // Declining works the same for both kinds. The code is entered through expectedOrder,
        // which gives for each step the index of the button to press: an entry of 2 presses the
        // third button. A plain question takes one Confirm.
        if (!confirm)
            m_Dialog->Decline();
        else if (expectedKind == DialogBox::kCodeEntry)
            for (int32_t step = 0; step < DialogBox::kCodeLength; ++step)
                m_Dialog->PressCodeButton((*m_Dialog->codeButtons)[(*m_Dialog->expectedOrder)[step]]);
        else
            m_Dialog->Confirm();
        // The routine sees the answer only when frames run, and it goes on to its next question or
        // to the reset itself during them.
        m_Game.RunFrames(2);
    }
    // Checks the record in memory, both stored copies and the unrelated preference, because a
    // reset that went through would delete that one too.
    void ExpectProgressKept()
    {
        EXPECT_EQ(RunStats::GetData()->coins, 321);
        EXPECT_EQ(::PlayerPrefs::GetInt("PlayerData.coins", 0), 321);
        EXPECT_EQ(::PlayerPrefs::GetInt("Other.setting", 0), 9);
        EXPECT_EQ(CloudStore::KeyValueStore(CloudStore::kThisDevice).GetInteger("PlayerData.coins"), 321);
        EXPECT_FALSE(m_Dialog->visible) << "the routine hides the dialog box when it ends";
    }

    DialogBox* m_Dialog = nullptr;
    int32_t m_DefaultCoins = 0;
};

TEST_F(SaveResetPlayerTest, DecliningEitherQuestionChangesNothing)
{
    SaveManager::get_Instance()->StartResetRoutine();
    AnswerDialog(DialogBox::kQuestion, false);
    ExpectProgressKept();

    // Can start again because the declined routine has ended. This time the question is confirmed
    // and the code is declined, so the second step is shown to guard the progress as well.
    SaveManager::get_Instance()->StartResetRoutine();
    AnswerDialog(DialogBox::kQuestion, true);
    AnswerDialog(DialogBox::kCodeEntry, false);
    ExpectProgressKept();
}

TEST_F(SaveResetPlayerTest, WithCloudSavingOffTheResetWritesTheDefaultsLocallyAndLeavesTheCloudAlone)
{
    SaveManager* save = SaveManager::get_Instance();
    // Only the field in memory is turned off, which is enough to keep the reset away from the
    // cloud.
    save->cloudEnabled = false;
    save->StartResetRoutine();
    AnswerDialog(DialogBox::kQuestion, true);
    AnswerDialog(DialogBox::kCodeEntry, true);

    EXPECT_EQ(RunStats::GetData()->coins, m_DefaultCoins) << "a fresh record is the current one";
    // The fallback of -1 lets a missing key be told from a default that was written.
    EXPECT_EQ(::PlayerPrefs::GetInt("PlayerData.coins", -1), m_DefaultCoins);
    EXPECT_EQ(::PlayerPrefs::GetInt("PlayerData.goalSetIndex", -1), RunStats::GetData()->goalSetIndex);
    EXPECT_EQ(::PlayerPrefs::GetInt("PlayerData", 0), 1) << "the marker is written again";
    EXPECT_FALSE(::PlayerPrefs::HasKey("Other.setting")) << "every preference was deleted first";
    // The cloud still holds the old progress, because the switch was off when the reset ran.
    EXPECT_EQ(CloudStore::KeyValueStore(CloudStore::kThisDevice).GetInteger("PlayerData.coins"), 321);

    // The reset is done by now, but the routine waits on this last message and hides the dialog
    // only after it is confirmed.
    ASSERT_TRUE(m_Dialog->visible);
    EXPECT_EQ(m_Dialog->kind, DialogBox::kOneButton) << "the routine tells the player the reset is done";
    m_Dialog->Confirm();
    m_Game.RunFrames(2);
    EXPECT_FALSE(m_Dialog->visible);
}

// A reset whose cloud write fails after its preferences write, the files then played by a new start: the fresh
// record stays, not the older progress the cloud still holds.
TEST_F(SaveResetPlayerTest, AResetCutShortBetweenThePreferencesAndTheCloudKeepsTheFreshRecord)
{
    const uintmax_t prefsSize = std::filesystem::file_size(PrefsPath());
    // The same size margin as in the cut save above, so that the limit lets the preferences
    // through and stops the cloud file.
    ASSERT_LT(prefsSize + 200, ReplicaSize());
    SaveManager::get_Instance()->StartResetRoutine();
    AnswerDialog(DialogBox::kQuestion, true);
    {
        // The limit lies around the second answer because the reset writes during the frames run
        // after the code is accepted. The first answer changes no files.
        const FileSizeLimit preferencesOnly((prefsSize + ReplicaSize()) / 2);
        AnswerDialog(DialogBox::kCodeEntry, true);
    }
    KeepTheFilesAsAKillLeavesThem();
    // The cloud kept the old balance, which is what the new start has to refuse.
    ASSERT_EQ(CloudStore::KeyValueStore(CloudStore::kThisDevice).GetInteger("PlayerData.coins"), 321);

    // Stopped only after the files were set aside, since the quit save could otherwise finish the
    // cloud write.
    m_Game.Stop();
    GameTestScene restarted;
    RestartOnTheKeptFiles(restarted, ResetScene());
    EXPECT_EQ(RunStats::GetData()->coins, m_DefaultCoins);
    // Goal set 4 from the cloud would win the plain comparison against a fresh record. The start
    // has to see that the cloud copy is older than the reset.
    EXPECT_NE(RunStats::GetData()->goalSetIndex, 4) << "the progress the reset removed stays removed";
    EXPECT_NE(Log().find(save_texts::kCloudBehind), std::string::npos);
    restarted.Stop();
}

TEST_F(SaveResetPlayerTest, WithCloudSavingOnTheCloudIsClearedAndGetsTheDefaults)
{
    SaveManager::get_Instance()->StartResetRoutine();
    AnswerDialog(DialogBox::kQuestion, true);
    AnswerDialog(DialogBox::kCodeEntry, true);
    // Opened after the reset has written, so it reads the files the reset left and not an earlier
    // state.
    CloudStore::KeyValueStore cloud(CloudStore::kThisDevice);
    EXPECT_EQ(cloud.GetInteger("PlayerData.coins"), m_DefaultCoins);
    // The marker is back after the clearing, so another device finds a stored record with the
    // defaults and not an empty cloud.
    EXPECT_EQ(cloud.GetInteger("PlayerData"), 1);
    EXPECT_EQ(::PlayerPrefs::GetInt("PlayerData.coins", -1), m_DefaultCoins);
}
}
}
