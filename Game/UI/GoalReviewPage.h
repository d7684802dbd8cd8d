#pragma once

// The goal review after a run: the goals completed in the run tick off one
// after another; when the whole goal level is done a level-up sequence plays
// and the character and the store articles that the new level unlocks are
// presented one at a time, each waiting for the continue press; then the game
// starts the next run or returns to the menu. Everything waits in unscaled
// time and plays the named sequences of the page's state page.

#include <cstdint>

#include "Game/Util/ContentFields.h"
#include "Game/Util/Singleton.h"
#include "Platform/Orrery/ClassLibrary/Coroutine.h"
#include "Kits/UIKit/AtlasSprite.h"
#include "Kits/UIKit/Controls.h"
#include "Kits/UIKit/Label.h"
#include "Kits/UIKit/ScrollView.h"

namespace Game
{
class CharacterStats;
class GoalListPanel;
class StatePage;
class UITweenSequence;

// The character card: its root, icon and name.
class UnlockCard : public orrery::Object
{
public:
#define GAME_UNLOCK_CARD_FIELDS(FIELD)             \
    FIELD(FenraEngine::GameObject*, root, nullptr) \
    FIELD(FenraUI::AtlasSprite*, icon, nullptr)    \
    FIELD(FenraUI::Label*, nameLabel, nullptr)
    GAME_CONTENT_FIELDS(UnlockCard, GAME_UNLOCK_CARD_FIELDS)

    void Construct() { SetContentDefaults(); }
};

// The teaser of the next character to unlock.
class NextUnlockView : public orrery::Object
{
public:
#define GAME_NEXT_UNLOCK_VIEW_FIELDS(FIELD)     \
    FIELD(FenraUI::AtlasSprite*, icon, nullptr) \
    FIELD(FenraUI::Label*, label, nullptr)
    GAME_CONTENT_FIELDS(NextUnlockView, GAME_NEXT_UNLOCK_VIEW_FIELDS)

    void Construct() { SetContentDefaults(); }
};

class ContinueButton : public orrery::Object
{
public:
#define GAME_CONTINUE_BUTTON_FIELDS(FIELD)               \
    FIELD(FenraEngine::GameObject*, gameObject, nullptr) \
    FIELD(FenraUI::Button*, button, nullptr)
    GAME_CONTENT_FIELDS(ContinueButton, GAME_CONTINUE_BUTTON_FIELDS)

    void Construct() { SetContentDefaults(); }
};

class GoalReviewPage : public Singleton<GoalReviewPage>
{
public:
    static constexpr float kFirstWait = 1.0f;
    static constexpr float kButtonFade = 0.3f;
    static constexpr float kShownButtonAlpha = 0.8f;
    static constexpr float kReplayTransition = 0.5f;

#define GAME_GOAL_REVIEW_PAGE_FIELDS(FIELD)                                                 \
    FIELD(GoalListPanel*, goalListView, nullptr)                                            \
    FIELD(UnlockCard*, unlockCard, nullptr)                                                 \
    FIELD(FenraUI::Label*, unlockDescriptionLabel, nullptr)                                 \
    FIELD(FenraUI::Label*, unlockTitleLabel, nullptr)                                       \
    FIELD(orrery::String*, unlockTitleKey, nullptr)                                         \
    FIELD(orrery::String*, unlockTitleKeyAlt, nullptr)                                      \
    FIELD(NextUnlockView*, nextUnlockView, nullptr)                                         \
    FIELD(FenraUI::ScrollView*, reviewScrollView, nullptr)                                  \
    FIELD(FenraEngine::GameObject*, nextUnlockShown, nullptr)                               \
    FIELD(FenraEngine::GameObject*, noNextUnlockShown, nullptr)                             \
    FIELD(orrery::String*, oneLevelLeftKey, nullptr)                                        \
    FIELD(orrery::String*, levelsLeftFormatKey, nullptr)                                    \
    FIELD(FenraEngine::GameObject*, featureCard, nullptr)                                   \
    FIELD(FenraUI::AtlasSprite*, featureIcon, nullptr)                                      \
    FIELD(FenraUI::Label*, featureTitleLabel, nullptr)                                      \
    FIELD(FenraUI::Label*, featureDescriptionLabel, nullptr)                                \
    FIELD(ContinueButton*, continueButton, nullptr)                                         \
    FIELD(StatePage*, pageEntry, nullptr)                                                   \
    FIELD(float, itemDelayStep, 0.1f)                                                       \
    FIELD(bool, continuePressed, false)                                                     \
    /* Set by the results page's replay button; read (and cleared) when the review ends. */ \
    FIELD(bool, replayRequested, false)                                                     \
    FIELD(int32_t, revealedGoalCount, 0)                                                    \
    FIELD(int32_t, unlockedCharacterIndex, -1)                                              \
    FIELD(float, pendingWait, 0.0f)
    GAME_CONTENT_FIELDS(GoalReviewPage, GAME_GOAL_REVIEW_PAGE_FIELDS)

    void Construct();
    // The page's object is activated when the goal review state shows it.
    void OnEnable() { Show(); }
    void Show();
    void RefreshNextUnlockLabel();
    void SetContinueButton(bool show, float duration);
    void OnContinue();
    void OnContinueSelect();

    orrery::Enumerator ReviewRoutine();
    orrery::Enumerator LevelUpRoutine();
    orrery::Enumerator CharacterUnlockRoutine();
    orrery::Enumerator FeatureUnlockRoutine();

private:
    // Presses the named button of the object's tween button set after the delay; raises pendingWait to its end.
    void PressTick(FenraEngine::GameObject* item, float delay);
    UITweenSequence* FindSequence(const char* name);
    // Adds the sequence's length to pendingWait and plays it; with a sound, posts it first.
    void PlaySequence(UITweenSequence* sequence, const char* sound);
    orrery::Enumerator WaitPending();
    orrery::Enumerator WaitForContinue();
    // Hides the button, clears the selection and plays the closing sequence, then waits for it.
    orrery::Enumerator CloseCard(const char* sequenceName);
    void PostSound(const char* event);
};
}
