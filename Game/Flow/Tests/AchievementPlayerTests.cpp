// Achievements in a played scene: the sign-in through the local Game Center,
// the load that brings each entry in step with the platform, reports of each
// percent once, the check every 5 s of play, and the sign-in prompt.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Game/Flow/AchievementManager.h"
#include "Game/Player/CharacterSet.h"
#include "Game/Flow/RunStats.h"
#include "Game/Flow/Tests/GoalTextsScene.h"
#include "Game/Services/AnalyticsEvents.h"
#include "Game/Services/LeaderboardManager.h"
#include "Game/UI/DialogBox.h"
#include "Game/UI/MenuPages.h"
#include "Platform/GameKit/GameKit.h"
#include "Platform/GameKit/GameKitStore.h"
#include "Platform/Orrery/OrreryApi.h"
#include "PlatformDependent/iPhonePlayer/GameCenter.h"
#include "Runtime/Export/GameCenter/GameCenterPlatform.h"
#include "Tests/Support/LogCapture.h"

namespace Game
{
namespace
{
namespace GameCenter = FenraEngine::SocialPlatforms::GameCenter;
using FenraEngine::SocialPlatforms::SocialPlatformHolder;

// Run-scope kind 13 against 10: each point of stat13 is 10 %.
const char* const kDistanceEntry = R"("m_Script": "AchievementGoal", "m_Name": "Distance", "achievementId": "ach.distance",
    "kind": 0, "requiredAmount": 10, "stat": {"scope": 0, "kind": 13, "lastValue": -1})";
const char* const kCombosEntry = R"("m_Script": "AchievementGoal", "m_Name": "Combos", "achievementId": "ach.combo",
    "kind": 1, "scope": 2, "requiredAmount": 10)";
const char* const kUnlistedEntry = R"("m_Script": "AchievementGoal", "m_Name": "Unlisted", "achievementId": "ach.unlisted")";
const char* const kDuneEntry = R"("m_Script": "AchievementGoal", "m_Name": "DuneUnlocked", "achievementId": "ach.dune")";

// The scene's manager holds four entries, and the tests reach them by index: 0 distance, 1 combos,
// 2 unlisted, 3 dune. A test seeds the local store first and signs in afterwards, because the load
// that follows the sign-in takes its percentages from that store.
class AchievementPlayerTest : public GoalTextsFixture
{
protected:
    void SetUp() override
    {
        GoalTextsFixture::SetUp();
        ASSERT_TRUE(Play({"", "", ""}, "", [](SceneDocument& scene, const SceneIds& ids) {
            std::string list;
            // The order of this list sets the indexes passed to Entry; an entry added in front
            // would shift them, including the 3 used for the character below.
            for (const char* fields : {kDistanceEntry, kCombosEntry, kUnlistedEntry, kDuneEntry})
                list += (list.empty() ? "" : ", ") +
                        SceneDocument::Reference(scene.AddObject(std::string(R"({"class": "ScriptBehaviour", "fields": {)") + fields + "}}"));
            scene.AddGameObject("Achievements", {SceneDocument::Script("AchievementManager", R"("achievements": [)" + list + "]")});
            (void)ids;
        }));
        m_Achievements = AchievementManager::get_Instance();
        ASSERT_NE(m_Achievements, nullptr);
        // The second character unlocks at level 1 with its achievement.
        CharacterStats* dune = CharacterSet::get_Instance()->characters->get_Item(1)->stats;
        dune->unlockLevel = 1;
        dune->unlockAchievement = Entry(3);
    }
    // The environment variable and the platform's statics belong to the process, not to the scene,
    // so without this the next test would start with them. It also runs after a test that stopped
    // at a failed ASSERT.
    void TearDown() override
    {
        unsetenv(GameKit::kSignInFailsVariable);
        ResetGameCenterPlatform();
        GameCenter::ResetGameCenterPlatformStatics();
        *static_cast<SocialPlatformHolder::Statics*>(orrery_api_class_static_data(orrery::ClassOf<SocialPlatformHolder>())) = {};
        GoalTextsFixture::TearDown();
    }

    AchievementGoal* Entry(int i) { return (*m_Achievements->achievements)[i]; }
    // Appends without looking for the same identifier, so seeding one twice leaves two records, of
    // which Stored answers with the first. A failed save ends this helper, while the calling test
    // goes on with the failure recorded.
    static void Seed(const std::string& id, double percent)
    {
        GameKit::Achievement achievement;
        achievement.identifier = id;
        achievement.percentComplete = percent;
        GameKit::LoadedStore().achievements.push_back(achievement);
        ASSERT_TRUE(GameKit::SaveStore());
    }
    // The -1 marks an identifier that the store does not hold, which keeps it apart from a stored
    // 0 %.
    static double Stored(const std::string& id)
    {
        for (const GameKit::Achievement& achievement : GameKit::LoadedStore().achievements)
            if (achievement.identifier == id)
                return achievement.percentComplete;
        return -1.0;
    }
    // A running count: checks for exactly 0 or 1 rely on it starting at 0 in the test, the others
    // compare with a count taken earlier.
    static int32_t Reports() { return AnalyticsEvents::GetStatics().achievementEvents; }
    // The four frames leave time for the answer and, on success, for the load behind it; the tests
    // read the outcome right after this call.
    void SignIn()
    {
        m_Achievements->Authenticate();
        m_Game.RunFrames(4);
    }

    AchievementManager* m_Achievements = nullptr;
};

TEST_F(AchievementPlayerTest, TheLoadAfterSignInBringsEachEntryInStepWithThePlatform)
{
    Seed("ach.distance", 40.0);
    Seed("ach.combo", 35.0);
    // Marked complete by hand so that the load has something to take back; an entry that started
    // incomplete would pass the later check without any work done.
    Entry(2)->complete = true;
    EXPECT_FALSE(AchievementManager::IsAuthenticated());
    SignIn();
    EXPECT_EQ(RunStats::GetData()->signInState, 1);
    ASSERT_TRUE(AchievementManager::IsAuthenticated());
    ASSERT_TRUE(m_Achievements->ready);
    EXPECT_NE(LeaderboardManager::GetStatics().scoreBoard, nullptr) << "the leaderboards load their scores after sign-in";
    EXPECT_TRUE(Entry(0)->platformLoaded);
    EXPECT_EQ(Entry(0)->platformPercent, 40);
    EXPECT_EQ(Entry(1)->progress, 4) << "a lifetime sequence resumes at 35 % of 10, rounded up";
    EXPECT_FALSE(Entry(2)->platformLoaded);
    EXPECT_FALSE(Entry(2)->complete) << "the platform does not list it";
    EXPECT_TRUE(Entry(3)->complete) << "the unlocked character's achievement";
    // The report travels to the store over further frames. One report in total, with the dune
    // entry stored at 100, means the seeded percentages were not sent back to the platform they
    // came from.
    m_Game.RunFrames(4);
    EXPECT_EQ(Stored("ach.dune"), 100.0);
    EXPECT_EQ(Reports(), 1);
}

TEST_F(AchievementPlayerTest, EachPercentIsReportedOnceAndThePeriodicCheckCompletesWithinFiveSeconds)
{
    Seed("ach.distance", 40.0);
    SignIn();
    // Counted after the sign-in, which already reports the dune entry once.
    const int32_t before = Reports();
    RunStats::get_Instance()->run->stat13 = 4;
    m_Achievements->ReportAll();
    EXPECT_EQ(Reports(), before) << "40 % here and on the platform";
    // 5 of the required 10 points make 50 %, above the 40 % on the platform, so the first call
    // reports it and the second finds it already reported.
    RunStats::get_Instance()->run->stat13 = 5;
    m_Achievements->ReportAll();
    m_Achievements->ReportAll();
    m_Game.RunFrames(4);
    EXPECT_EQ(Reports(), before + 1) << "55 % is reported once";
    EXPECT_EQ(Entry(0)->reportedPercent, 50);
    EXPECT_EQ(Stored("ach.distance"), 50.0);

    // The full amount is reached before the state leaves play, so the state is the one thing that
    // can hold the completion back during the next 6 s.
    RunStats::get_Instance()->run->stat13 = 10;
    GameController::GetStatics().state = GameController::kMenu;
    RunFor(6.0f);
    EXPECT_FALSE(Entry(0)->complete) << "no check outside play";
    GameController::GetStatics().state = GameController::kPlaying;
    // Slightly more than one interval, so a check falls into this span wherever the timer stood
    // when play resumed.
    RunFor(5.2f);
    EXPECT_TRUE(Entry(0)->complete) << "checked every 5 s of play";
    m_Game.RunFrames(4);
    EXPECT_EQ(Stored("ach.distance"), 100.0);
    // The entry is now complete, and the next 5.2 s again span a whole interval, so a repeated
    // check would have had its chance to report.
    const int32_t reported = Reports();
    RunFor(5.2f);
    EXPECT_EQ(Reports(), reported) << "a complete entry is not checked again";
}

TEST_F(AchievementPlayerTest, BeforeSignInReportsAreDroppedWithAWarningAndAFailedSignInRefreshesTheCharacters)
{
    LogCapture log("AchievementManager");
    m_Achievements->ReportProgress(orrery::String::New("ach.distance"), 30);
    EXPECT_TRUE(log.HasMessage("nothing reported"));
    EXPECT_EQ(Reports(), 0);

    // Set after the first half of the test and before the sign-in that has to fail; TearDown
    // removes it again.
    setenv(GameKit::kSignInFailsVariable, "1", 1);
    // A leaderboard refresh of the menu starts by clearing its leaderboard list.
    MenuPages::get_Instance()->leaderboardList->usedCount = 7;
    SignIn();
    EXPECT_TRUE(log.HasMessage("sign-in failed"));
    EXPECT_EQ(MenuPages::get_Instance()->leaderboardList->usedCount, 0);
    EXPECT_EQ(RunStats::GetData()->signInState, 1) << "the next start asks again";
    EXPECT_FALSE(m_Achievements->ready);
}

TEST_F(AchievementPlayerTest, TheSignInPromptRemembersARefusalAndSignsInOnAcceptance)
{
    DialogBox* dialog = DialogBox::get_Instance();
    // The routine waits on the dialog box, and the test takes the player's part by writing the
    // dialog's fields and then running frames.
    m_Achievements->StartCoroutine(AchievementManager::MakeSignInPromptRoutine(m_Achievements));
    m_Game.RunFrames(2);
    EXPECT_EQ(dialog->kind, 2);
    EXPECT_FALSE(m_Achievements->promptDone);
    // Both fields are written before the next frame, so the routine cannot see an answer without
    // its choice.
    dialog->answered = true;
    dialog->firstChosen = false;
    m_Game.RunFrames(2);
    EXPECT_EQ(RunStats::GetData()->signInState, -1);
    EXPECT_EQ(dialog->kind, 1) << "the notice after a refusal";
    dialog->answered = true;
    m_Game.RunFrames(2);
    EXPECT_TRUE(m_Achievements->promptDone);
    EXPECT_FALSE(dialog->visible);
    // With the state at -1 this call must not sign in. The four frames match those in SignIn, so a
    // sign-in started here would have shown by then.
    m_Achievements->AuthenticateIfRequested();
    m_Game.RunFrames(4);
    EXPECT_FALSE(AchievementManager::IsAuthenticated()) << "a refusal is not overridden by the game";

    // The prompt itself can be run again after a refusal, and an acceptance replaces the stored -1
    // with 1.
    m_Achievements->StartCoroutine(AchievementManager::MakeSignInPromptRoutine(m_Achievements));
    m_Game.RunFrames(2);
    dialog->answered = true;
    dialog->firstChosen = true;
    m_Game.RunFrames(6);
    EXPECT_TRUE(m_Achievements->promptDone);
    EXPECT_EQ(RunStats::GetData()->signInState, 1);
    EXPECT_TRUE(AchievementManager::IsAuthenticated());
    EXPECT_TRUE(m_Achievements->ready);
}
}
}
