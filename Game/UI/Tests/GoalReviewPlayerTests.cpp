// The goal review in a played scene, entered through the goal review state
// and its page: the tick-offs of the goals completed in the run, the level-up
// with the character and the store articles the new level unlocks (each
// waiting for the continue button, clicked through the event camera), the
// end in the run-over state or a new run, and the restart prompt after the
// last level of the alternate table.
#include <gtest/gtest.h>

#include <string>

#include "Game/Flow/GameController.h"
#include "Game/Flow/GoalManager.h"
#include "Game/Flow/RunStats.h"
#include "Game/Flow/Tests/DialogScene.h"
#include "Game/UI/DialogBox.h"
#include "Game/UI/Localization.h"
#include "Game/UI/Tests/GoalReviewScene.h"
#include "Game/UI/UITweenButton.h"
#include "Runtime/Export/Core/GameObject.h"

namespace goal_review_test
{
namespace
{
using Game::GameController;
using Game::GoalManager;
using Game::GoalReviewPage;
using Game::flow_test::Text;

class GoalReviewPlayerTest : public ::testing::Test
{
protected:
    // Starts the scene on the normal or alternate goal table and prepares everything the review
    // reads, then enters the review state. The three flags mark the goals complete;
    // firstShownBefore marks the first one as revealed by an earlier review, and sequences set to
    // false leaves the page with no animations.
    void Play(bool alternate, bool first, bool second, bool third, bool firstShownBefore = false, bool sequences = true)
    {
        ASSERT_TRUE(m_Scene.Start(alternate));
        // An empty array takes the place of the sequences, not a null one, and it has to be in
        // place before the state change starts the review.
        if (!sequences)
            m_Scene.Page()->sequences = orrery::ArrayOf<Game::UITweenSequence*>::New(0);
        // The first look-up loads the language's table; the format joins it.
        Game::Localization::Exists(orrery::String::New("LevelsLeft"));
        // The texts are fixed here so that label checks do not depend on the language table. The
        // plural form takes the number, so 2 gives "2 levels left"; the singular form has no
        // placeholder.
        Game::Localization::SetValue(orrery::String::New("LevelsLeft"), orrery::String::New("{0} levels left"));
        Game::Localization::SetValue(orrery::String::New("OneLevelLeft"), orrery::String::New("one level left"));
        m_Manager = GoalManager::get_Instance();
        const bool complete[] = {first, second, third};
        for (int i = 0; i < 3; ++i)
            Goal(i)->complete = complete[i];
        Goal(0)->completionShown = firstShownBefore;
        m_Controller = GameController::get_Instance();
        // The goal flags must be final at this point, because entering the state shows the review,
        // which counts the goals revealed earlier right away.
        m_Controller->SetState(GameController::kGoalReview, -1.0f);
        ASSERT_EQ(State(), GameController::kGoalReview);
        ASSERT_TRUE(Review()->get_gameObject()->get_activeSelf()) << "the state's page shows the review";
    }
    void TearDown() override
    {
        // The run data is reached through the class and not through the scene, so the values a
        // test changes are put back for the next one.
        RunStats::GetData()->goalFlag = 0;
        RunStats::GetData()->selectedCharacter = 0;
    }
    // Looks up the current level on each call. Once a review has raised the level, the same index
    // means a goal of the new level, so completion flags have to be read before that.
    Game::Goal* Goal(int i) { return (*m_Manager->GetCurrentLevel()->goals)[i]; }
    GoalReviewPage* Review() { return m_Scene.Review(); }
    static int32_t State() { return GameController::GetStatics().state; }
    // The review enables the button when a step is ready for the player, so this is how a test
    // waits for the next stop. The result is false if that never happens, and callers assert on
    // it.
    bool WaitForContinueButton()
    {
        return m_Scene.RunUntil([this] { return Review()->continueButton->button->get_enabled(); });
    }
    // Relies on Find not returning an object that is hidden.
    static bool Shown(const char* name) { return FenraEngine::GameObject::Find(orrery::String::New(name)) != nullptr; }
    // The named object must be present and carry a label, since neither look-up is checked for
    // null; the tests wait for the card or button first.
    static std::string LabelOf(const char* name)
    {
        return Text(FenraEngine::GameObject::Find(orrery::String::New(name))->GetComponent<FenraUI::Label>());
    }
    using RunStats = Game::RunStats;

    GoalReviewScene m_Scene;
    GoalManager* m_Manager = nullptr;
    GameController* m_Controller = nullptr;
};

TEST_F(GoalReviewPlayerTest, ALevelDoneInTheRunTicksOffUnlocksTheNextCharacterAndArticlesAndEndsInRunOver)
{
    Play(false, true, true, true);
    EXPECT_FALSE(Review()->continueButton->button->get_enabled()) << "hidden at once when the review starts";
    // Stops just short of the one-second wait, so no goal may be marked as shown yet.
    m_Scene.RunForReal(0.9f);
    EXPECT_FALSE(Goal(0)->completionShown) << "the review waits a second first";

    ASSERT_TRUE(m_Scene.RunUntil([this] { return Goal(2)->completionShown; }));
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(GoalReviewScene::RowTick(i)->delay, 0.1f * i) << "tick-offs start at 0, 0.1 and 0.2 s";
        EXPECT_FLOAT_EQ(GoalReviewScene::PipTick(i)->delay, 0.1f * i);
    }
    // The last tick starts at 0.2 seconds and then runs its full duration, so the review has to
    // wait for the sum of the two.
    EXPECT_FLOAT_EQ(Review()->pendingWait, kTickSeconds + 0.2f) << "the longest duration plus delay";
    EXPECT_EQ(Review()->revealedGoalCount, 3);

    // The level-up: the character unlocked at the new level, then the two articles of goal level 1.
    ASSERT_TRUE(WaitForContinueButton());
    EXPECT_EQ(m_Manager->currentLevel, 1);
    EXPECT_EQ(Review()->unlockedCharacterIndex, 1);
    EXPECT_TRUE(Shown("Card"));
    EXPECT_EQ(LabelOf("Card Title"), "NewRiderAlt") << "the character is flagged alternate";
    EXPECT_EQ(LabelOf("Card Name"), "Rider1");
    EXPECT_EQ(LabelOf("Card About"), "RiderAbout1");
    // Gives the review time to move on by itself, which it must not do: the state stays and no
    // article card appears.
    m_Scene.RunForReal(0.3f);
    EXPECT_EQ(State(), GameController::kGoalReview) << "the card waits for the continue press";
    EXPECT_FALSE(Shown("Feature Card"));

    // The card's select button continues and chooses the presented character.
    Review()->OnContinueSelect();
    EXPECT_EQ(RunStats::GetData()->selectedCharacter, 1);
    // The select call above already counted as a continue press and brings up the first article,
    // so a press is made here for the second one alone.
    for (const char* article : {"Boost", "Shield"})
    {
        SCOPED_TRACE(article);
        if (std::string(article) != "Boost")
            m_Scene.PressContinue();
        EXPECT_TRUE(Review()->continuePressed);
        ASSERT_TRUE(m_Scene.RunUntil([] { return Shown("Feature Card"); }));
        ASSERT_TRUE(WaitForContinueButton());
        EXPECT_EQ(LabelOf("Feature Title"), article) << "articles of the level, in catalog order, one per press";
        EXPECT_EQ(LabelOf("Feature About"), std::string(article) + "About");
    }

    // The press after the last article ends the level-up. The button then comes back once more
    // with the closing label, and one further press leaves the review.
    m_Scene.PressContinue();
    ASSERT_TRUE(WaitForContinueButton());
    EXPECT_EQ(LabelOf("Next Label"), "2 levels left") << "rider 2 waits for goal level 4";
    EXPECT_EQ(FenraEngine::GameObject::Find(orrery::String::New("Next Icon"))
                  ->GetComponent<FenraUI::AtlasSprite>()
                  ->get_spriteName()
                  ->ToUtf8(),
              "RiderTeaser2");
    EXPECT_EQ(State(), GameController::kGoalReview);
    m_Scene.PressContinue();
    EXPECT_EQ(State(), GameController::kRunOver) << "no replay was asked for";
}

TEST_F(GoalReviewPlayerTest, AGoalRevealedEarlierIsNotTickedAgainAndAReplayStartsANewRun)
{
    Play(false, true, true, false, true);
    // As the results page's replay button does right after entering the state.
    Review()->replayRequested = true;
    EXPECT_EQ(Review()->revealedGoalCount, 1) << "counted when the review is shown";
    ASSERT_TRUE(WaitForContinueButton());
    EXPECT_FLOAT_EQ(GoalReviewScene::RowTick(0)->value, 0.0f) << "revealed in an earlier review";
    EXPECT_FLOAT_EQ(GoalReviewScene::RowTick(1)->value, 1.0f);
    // The row's delay follows its position, 0.1 seconds for row 1, although row 0 is not animated.
    // The pip's delay follows the newly revealed goals, so the first new pip starts at 0.
    EXPECT_FLOAT_EQ(GoalReviewScene::RowTick(1)->delay, 0.1f);
    EXPECT_FLOAT_EQ(GoalReviewScene::RowTick(2)->value, 0.0f) << "not complete";
    EXPECT_FLOAT_EQ(GoalReviewScene::PipTick(1)->value, 1.0f) << "the pip after the revealed one";
    EXPECT_FLOAT_EQ(GoalReviewScene::PipTick(1)->delay, 0.0f);
    EXPECT_FLOAT_EQ(GoalReviewScene::PipTick(0)->value, 0.0f);
    EXPECT_EQ(m_Manager->currentLevel, 0) << "the level is not done";
    EXPECT_FALSE(Shown("Card"));

    // A selection other than the default 0 and the first unlock 1 is set beforehand, so any write
    // by the call would show.
    RunStats::GetData()->selectedCharacter = 2;
    Review()->OnContinueSelect();
    EXPECT_EQ(RunStats::GetData()->selectedCharacter, 2) << "no character was presented: the selection stays";
    // The press is handled in the review's next frame, which starts the transition and clears the
    // request.
    m_Scene.RunFrames(1);
    EXPECT_TRUE(m_Controller->transitionRunning) << "the replay transition to a new run";
    EXPECT_FALSE(Review()->replayRequested) << "used up";
}

TEST_F(GoalReviewPlayerTest, WithoutItsSequencesTheReviewSkipsTheAnimationsButStillPresentsTheUnlocks)
{
    Play(false, true, true, true, false, false);
    ASSERT_TRUE(WaitForContinueButton());
    EXPECT_EQ(Review()->unlockedCharacterIndex, 1);
    EXPECT_TRUE(Shown("Card")) << "the card shows without its sequence";
    m_Scene.PressContinue();
    ASSERT_TRUE(m_Scene.RunUntil([] { return Shown("Feature Card"); }));
    m_Scene.PressContinue();
    // The feature card is already up with the first article, so its presence says nothing about
    // the second; the title is awaited instead.
    ASSERT_TRUE(m_Scene.RunUntil([] { return LabelOf("Feature Title") == "Shield"; }));
    m_Scene.PressContinue();
    ASSERT_TRUE(WaitForContinueButton());
    EXPECT_EQ(LabelOf("Next Label"), "one level left")
        << "without its closing sequence the level-up ends before the label follows the new level";
    m_Scene.PressContinue();
    EXPECT_EQ(State(), GameController::kRunOver);
}

TEST_F(GoalReviewPlayerTest, TheLastLevelOfTheAlternateTableOpensTheRestartPrompt)
{
    for (const bool accept : {false, true})
    {
        SCOPED_TRACE(accept ? "accepted" : "declined");
        GoalReviewScene& scene = m_Scene;
        // Each pass plays in a new scene. Play then reads the manager and the controller again, so
        // no pointer from the previous scene is kept.
        scene = GoalReviewScene();
        Play(true, true, true, true);
        Game::DialogBox* dialog = Game::DialogBox::get_Instance();
        // No character unlocks at alternate level 1; the two articles of goal level 1 each wait for a press.
        for (int press = 0; press < 2; ++press)
        {
            ASSERT_TRUE(WaitForContinueButton());
            EXPECT_FALSE(dialog->visible);
            m_Scene.PressContinue();
        }
        ASSERT_TRUE(m_Scene.RunUntil([dialog] { return dialog->visible; }));
        // An index of -1 means that no character was unlocked. The level has already risen to 1
        // before the prompt is answered.
        EXPECT_EQ(Review()->unlockedCharacterIndex, -1);
        EXPECT_EQ(m_Manager->currentLevel, 1);
        if (accept)
            dialog->Confirm();
        else
            dialog->Decline();
        // The frames let the review see the answer, hide the dialog and apply the choice.
        // Accepting returns to table 0 at level 0 and sets the flag, while declining leaves table
        // 1 at level 1.
        m_Scene.RunFrames(2);
        EXPECT_FALSE(dialog->visible);
        EXPECT_EQ(m_Manager->setMode, accept ? 0 : 1);
        EXPECT_EQ(m_Manager->currentLevel, accept ? 0 : 1) << "declining keeps the table finished";
        EXPECT_EQ(RunStats::GetData()->goalFlag, accept ? 1 : 0);
        if (accept)
        {
            EXPECT_EQ(LabelOf("Next Label"), "one level left") << "the review's label follows the normal table";
        }
        // Called by hand so that the accepted pass does not start with the declined pass's run
        // data. The framework calls it again at the end, which does no harm because it just writes
        // the same zeros.
        TearDown();
    }
}
}
}
