#pragma once

// The heads-up display of a run: the clock, the boost meter and speed lines,
// the goal meters and goal panel, a banner showing one message at a time,
// the biome title, and the 3-2-1 countdown that resumes play after a pause
// or a respawn. Banner and countdown run on real time, as the countdown runs
// while the game's time factor is 0.

#include <cstdint>

#include "Game/UI/UITweenButton.h"
#include "Game/Util/ContentFields.h"
#include "Game/Util/Singleton.h"
#include "Platform/Orrery/ClassLibrary/Coroutine.h"
#include "Kits/UIKit/Label.h"
#include "Runtime/Export/Core/Transform.h"

namespace Game
{
class UITweenButton;
class Biome;
class UIToggleObject;

// The banner: its label and the tweens that show and hide it.
class HudBanner : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_HUD_BANNER_FIELDS(FIELD)          \
    FIELD(FenraUI::Label*, label, nullptr)     \
    FIELD(UITweenButtonSet*, buttons, nullptr)
    GAME_CONTENT_FIELDS(HudBanner, GAME_HUD_BANNER_FIELDS)
    void Construct() { SetContentDefaults(); }
};

class GameHUD : public Singleton<GameHUD>
{
public:
#define GAME_GAME_HUD_FIELDS(FIELD)                                           \
    FIELD(FenraUI::Label*, biomeTitleLabel, nullptr)                          \
    FIELD(UITweenButtonSet*, biomeTitleButtons, nullptr)                      \
    FIELD(FenraEngine::GameObject*, clockObject, nullptr)                     \
    FIELD(FenraEngine::Transform*, hourHand, nullptr)                         \
    FIELD(FenraEngine::Transform*, minuteHand, nullptr)                       \
    FIELD(FenraEngine::GameObject*, companionIndicator, nullptr)              \
    FIELD(FenraEngine::Behaviour*, boostButtonCollider, nullptr)              \
    FIELD(FenraUI::Element*, boostMeter, nullptr)                             \
    FIELD(orrery::ArrayOf<FenraUI::Widget*>*, speedLines, nullptr)            \
    FIELD(float, boostMeterScale, 1.0f)                                       \
    FIELD(float, boostMeterScaleState7, 0.6f)                                 \
    FIELD(FenraUI::Label*, countdownLabel, nullptr)                           \
    FIELD(FenraUI::Label*, clockLabel, nullptr)                               \
    FIELD(float, countdownDuration, 1.5f)                                     \
    FIELD(orrery::String*, goTextKey, nullptr)                                \
    FIELD(FenraEngine::GameObject*, goalMetersGroup, nullptr)                 \
    FIELD(FenraUI::Widget*, goalMeter0, nullptr)                              \
    FIELD(FenraUI::Widget*, goalMeter1, nullptr)                              \
    FIELD(FenraUI::Widget*, goalMeter2, nullptr)                              \
    FIELD(float, goalMetersFadeTime, 0.0f)                                    \
    FIELD(float, goalMetersShowTime, 0.0f)                                    \
    FIELD(UITweenButtonSet*, goalPanel, nullptr)                              \
    FIELD(UITweenButtonSet*, goalTweens, nullptr)                             \
    FIELD(FenraEngine::GameObject*, goalPanelBackdrop, nullptr)               \
    FIELD(FenraEngine::GameObject*, serviceFallbackObject, nullptr)           \
    FIELD(FenraEngine::GameObject*, serviceObjectA, nullptr)                  \
    FIELD(FenraEngine::GameObject*, serviceObjectB, nullptr)                  \
    FIELD(FenraEngine::GameObject*, persistentObject, nullptr)                \
    FIELD(bool, skipNextResume, false)                                        \
    FIELD(UITweenButtonSet*, itemCollectTweens, nullptr)                      \
    FIELD(bool, resumeOnStart, false)                                         \
    FIELD(float, bannerTweenDuration, 0.5f)                                   \
    FIELD(float, bannerHoldTime, 1.0f)                                        \
    FIELD(HudBanner*, banner, nullptr)                                        \
    /* The run-end screen's new-best indicator and the run's message text. */ \
    FIELD(UIToggleObject*, newBestIndicator, nullptr)                         \
    FIELD(orrery::String*, messageText, nullptr)                              \
    FIELD(UITweenButton*, dropButton, nullptr)
    GAME_CONTENT_FIELDS(GameHUD, GAME_GAME_HUD_FIELDS)
    float countdownDeadline;
    float goalMetersTimeLeft;
    bool goalMetersVisible;
    float lastGoalProgressSum;
    float lastGoalMetersTime;
    float lastCountdownNumber;
    bool skipLockRelease;
    FenraEngine::GameObject* goalListObject;
    bool bannerBusy;
    // The game state of the last frame (run time only).
    int32_t lastSeenState;

    void Construct();
    void Start();
    void Update();

    void SetPauseShown(bool lockInput, float preDelay);
    void StopHudRoutine();
    void PlayGoalTween() { UITweenButtonSet::PlayAll(goalTweens, false); }
    void SetGoalPanelShown(bool shown);
    void ShowBiomeTitle(Biome* biome);
    void ResetBanner();
    void FadeOutGoalList();
    // Shows the goal panel with the current goals, unless a game mode runs (or is queued), which hides the list.
    void ShowGoalList();
    void UpdateGoalMeters();
    orrery::Enumerator MakeMessageRoutine(orrery::String* message);
    // The banner shows the localized text of the key (queued behind a message on show).
    void ShowMessage(orrery::String* key);
    orrery::Enumerator MakeCountdownRoutine(bool lockInput, float length, float preDelay);

private:
    // The scene's HUD starts under the menu: the goal panel shows as each run starts (not as a paused or crashed
    // run rides on).
    void ShowGoalListAtARunsStart();
    void FadeGoalMeters(float alpha, float duration);
    void SetCountdownText(orrery::String* text);
};
}
