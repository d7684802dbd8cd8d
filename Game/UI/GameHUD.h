#pragma once

// The heads-up display of a run: the clock, the boost meter and speed lines,
// the goal meters and goal panel, a banner showing one message at a time,
// the biome title, and the 3-2-1 countdown that resumes play after a pause
// or a respawn. Banner and countdown run on real time, as the countdown runs
// while the game's time factor is 0.

#include <cstdint>

#include "Game/UI/UITweenButton.h"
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
    FenraUI::Label* label;
    UITweenButtonSet* buttons;
};

class GameHUD : public Singleton<GameHUD>
{
public:
    FenraUI::Label* biomeTitleLabel;
    UITweenButtonSet* biomeTitleButtons;
    FenraEngine::GameObject* clockObject;
    FenraEngine::Transform* hourHand;
    FenraEngine::Transform* minuteHand;
    FenraEngine::GameObject* companionIndicator;
    FenraEngine::Behaviour* boostButtonCollider;
    FenraUI::Element* boostMeter;
    orrery::ArrayOf<FenraUI::Widget*>* speedLines;
    float boostMeterScale;
    float boostMeterScaleState7;
    FenraUI::Label* countdownLabel;
    FenraUI::Label* clockLabel;
    float countdownDuration;
    float countdownDeadline;
    orrery::String* goTextKey;
    FenraEngine::GameObject* goalMetersGroup;
    FenraUI::Widget* goalMeter0;
    FenraUI::Widget* goalMeter1;
    FenraUI::Widget* goalMeter2;
    float goalMetersFadeTime;
    float goalMetersShowTime;
    float goalMetersTimeLeft;
    bool goalMetersVisible;
    float lastGoalProgressSum;
    float lastGoalMetersTime;
    UITweenButtonSet* goalPanel;
    UITweenButtonSet* goalTweens;
    FenraEngine::GameObject* goalPanelBackdrop;
    FenraEngine::GameObject* serviceFallbackObject;
    FenraEngine::GameObject* serviceObjectA;
    FenraEngine::GameObject* serviceObjectB;
    FenraEngine::GameObject* persistentObject;
    bool skipNextResume;
    UITweenButtonSet* itemCollectTweens;
    float lastCountdownNumber;
    bool skipLockRelease;
    FenraEngine::GameObject* goalListObject;
    bool resumeOnStart;
    float bannerTweenDuration;
    float bannerHoldTime;
    HudBanner* banner;
    bool bannerBusy;
    // The run-end screen's new-best indicator and the run's message text.
    UIToggleObject* newBestIndicator;
    orrery::String* messageText;
    UITweenButton* dropButton;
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
