#pragma once

// The goal review as the player runs it: the game controller, the goal
// manager with two levels of three goals (or, alternately, only the
// alternate table of one level), three characters unlocked at goal levels 0,
// 2 and 4, store articles for goal levels 1 and 2, the dialog box, the goal
// list with three rows and three pips (each with its tick-off button), and
// the goal review state's page: its panel shows the review's object, its
// named sequences are one tween button each. The continue button is a kit
// button with a hit box that the event camera clicks.

#include <memory>
#include <string>

#include "Game/UI/GoalReviewPage.h"
#include "Game/UI/StatePage.h"
#include "Game/UI/UITweenButton.h"
#include "Tests/Support/GameTestScene.h"

namespace goal_review_test
{
constexpr float kTickSeconds = 0.25f;
constexpr float kSequenceSeconds = 0.2f;

class GoalReviewScene
{
public:
    // alternate: the goal manager runs the alternate table (one level) and the normal one has two levels.
    bool Start(bool alternate = false);
    GameTestScene& Game() { return *m_Game; }
    void RunFrames(int count) { m_Game->RunFrames(count); }
    // Frames until the real time has advanced by the seconds.
    void RunForReal(float seconds);
    // Frames until the condition holds, at most the seconds of real time; whether it held.
    template<class Condition>
    bool RunUntil(Condition condition, float seconds = 10.0f);
    // Selects the continue button and presses Return through the event camera (two frames).
    void PressContinue();

    Game::StatePage* Page() const { return m_Page; }
    Game::GoalReviewPage* Review() const { return m_Review; }
    // The tick-off button of goal row i, or of pip i.
    static Game::UITweenButton* RowTick(int i);
    static Game::UITweenButton* PipTick(int i);

private:
    std::unique_ptr<GameTestScene> m_Game;
    Game::StatePage* m_Page = nullptr;
    Game::GoalReviewPage* m_Review = nullptr;
};

template<class Condition>
bool GoalReviewScene::RunUntil(Condition condition, float seconds)
{
    for (int frames = static_cast<int>(seconds * 60.0f); frames > 0; --frames)
    {
        if (condition())
            return true;
        m_Game->RunFrames(1);
    }
    return condition();
}
}
