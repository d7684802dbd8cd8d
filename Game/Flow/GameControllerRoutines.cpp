// The game controller's coroutines and the state buttons.
#include "Game/Flow/AchievementManager.h"
#include "Game/Flow/FlowTexts.h"
#include "Game/Flow/GameController.h"
#include "Game/Flow/GameModeList.h"
#include "Game/Flow/GameSounds.h"
#include "Game/Flow/GoalManager.h"
#include "Game/Flow/RunStats.h"
#include "Game/Player/BoostGauge.h"
#include "Game/Player/PlayerController.h"
#include "Game/Presentation/CameraController.h"
#include "Game/Presentation/LightingManager.h"
#include "Game/Presentation/TimeScaleController.h"
#include "Game/Presentation/ScreenTransition.h"
#include "Game/Services/PluginEventHandler.h"
#include "Game/Services/SaveManager.h"
#include "Game/UI/UIPages.h"
#include "Game/UI/ZenIntro.h"
#include "Game/Util/Live.h"
#include "Runtime/Export/Core/Time.h"
#include "Runtime/Export/Core/Transform.h"

namespace Game
{
using FenraEngine::GameObject;
namespace
{
using FenraEngine::Time;

// Only the transition below turns the hold on, just before its scene load; the run start that
// stays in the scene only releases it.
void SetPoolHold(bool hold)
{
    if (TimeScaleController* pool = TimeScaleController::get_Instance(); Live(pool))
        pool->SetHoldDelta(hold);
}
}

// Covers the screen, reloads scene 1, enters the menu and from there the target state, then
// uncovers the screen. Each wait is a polled flag or time, so other game code runs between the
// steps.
orrery::Enumerator GameController::MakeTransitionRoutine(int32_t targetState, bool zen, bool resetWeatherTimers,
                                                         bool advanceWeather, float fadeDuration, float timeOfDay)
{
    // A new player's first replay asks it to sign in, from the results or from the goal review that a run with
    // goals done replays through.
    const int32_t state = GetStatics().state;
    if ((state == kRunOver || state == kGoalReview) && RunStats::GetData()->signInState == 0)
        if (AchievementManager* achievements = AchievementManager::get_Instance(); Live(achievements))
        {
            // Cleared before the prompt starts, so that a value left from an earlier prompt cannot
            // end the wait below at once.
            achievements->promptDone = false;
            achievements->StartCoroutine(AchievementManager::MakeSignInPromptRoutine(achievements));
            while (!achievements->promptDone)
                co_yield nullptr;
        }
    // Tested after the prompt, because another transition may have begun during those frames. A
    // second request is dropped, not queued.
    if (transitionRunning)
        co_return;
    transitionRunning = true;
    UIPages* pages = UIPages::get_Instance();
    if (Live(pages))
        pages->openWindows->Add(get_gameObject());
    // An intro still waiting would otherwise go on to zoom the camera and switch on the boost
    // gauge in the middle of the transition.
    StopCoroutine(Text("MakeRunIntroRoutine"));

    FadeLighting(0.0f, fadeDuration);
    if (Live(pages))
        pages->ShowPage(true, fadeDuration, 0.0f);
    // Real time keeps the fade moving while the game's time scale is zero. A duration of 0.3 begun
    // at 12.0 ends at 12.3; a duration of 0 does not wait at all.
    const float fadeEnd = Time::get_realtimeSinceStartup() + fadeDuration;
    while (Time::get_realtimeSinceStartup() < fadeEnd)
        co_yield nullptr;

    if (PluginEventHandler::ForwardCall09() && !PluginEventHandler::ForwardCall19())
        PluginEventHandler::RequestCall03();
    PluginEventHandler::RequestCall05();

    zenMode = zen;
    SetPoolHold(true);
    // Has to be cleared before the load is requested; clearing it afterwards could wipe out the
    // signal that the loop below waits for.
    sceneReloaded = false;
    FenraEngine::SceneManagement::SceneManager::LoadScene(1);
    while (!sceneReloaded)
        co_yield nullptr;

    LightingManager* lighting = LightingManager::get_Instance();
    if (Live(lighting))
    {
        // Zero means that the time of day is left alone. Otherwise time only moves forward on a
        // circle of 100: from 80 to 30 the difference is -50, which becomes 50, and 80 + 50 wraps
        // round to 30.
        if (timeOfDay != 0.0f)
        {
            float difference = timeOfDay - lighting->timeOfDay;
            if (difference < 0.0f)
                difference += 100.0f;
            lighting->AddTime(difference);
        }
        if (resetWeatherTimers && lighting->weathers != nullptr)
            for (WeatherType* entry : *lighting->weathers)
                if (entry != nullptr)
                    entry->timer = 0.0f;
        if (advanceWeather)
            lighting->AdvanceWeather(true);
    }
    SetPoolHold(false);
    SetPaused(false);
    HideCurrentPage();
    // Written directly, so that the menu is entered from kNone and not from the state in which the
    // old scene was left.
    GetStatics().state = kNone;
    SetState(kMenu, 0.0f);
    if (targetState != kMenu)
    {
        // Other targets are reached through the menu, one frame later. The zen flag is written
        // again because entering the menu, or that frame, may have changed it.
        co_yield nullptr;
        zenMode = zen;
        SetState(targetState, 0.0f);
    }
    // Fetched again because the scene load may have replaced the instance found at the start.
    pages = UIPages::get_Instance();
    if (Live(pages))
        pages->ShowPage(false, 1.0f, 0.8f);
    FadeLighting(1.0f, fadeDuration);
    RemoveInputBlocker();
    // Cleared last, since MakeStartRunRoutine() polls it to learn that the target state has been
    // entered.
    transitionRunning = false;
}

// Starts a run either through the full scene reload or within the present scene. The given fade
// duration counts only for the second way; the reload uses 0.3.
orrery::Enumerator GameController::MakeStartRunRoutine(bool withTransition, bool zen, float fadeDuration)
{
    runStarted = true;
    if (withTransition)
    {
        StartCoroutine(MakeTransitionRoutine(kPlaying, zen, false, false, 0.3f, 0.0f));
        while (transitionRunning)
            co_yield nullptr;
        if (zen)
            if (GameObject* intro = GameObject::Find(Text(flow_texts::kZenIntroObject)); Live(intro))
                if (ZenIntro* component = intro->GetComponentInChildren<ZenIntro>(); Live(component))
                    component->Play(FenraEngine::Vector3{});
        co_return;
    }
    zenMode = zen;
    SetPoolHold(false);
    if (speedSlot != nullptr)
        SetPaused(false);
    HideCurrentPage();
    GetStatics().state = kNone;
    SetState(kMenu, 0.0f);
    co_yield nullptr;
    zenMode = zen;
    SetState(kPlaying, 0.0f);
    FadeLighting(1.0f, fadeDuration);
    RemoveInputBlocker();
}

// Counts unscaled time, so the delay also runs out while the game is paused. A delay of zero or
// less changes the state without waiting a frame.
orrery::Enumerator GameController::MakeDelayRoutine(int32_t state, float delay)
{
    const float end = Time::get_unscaledTime() + delay;
    while (Time::get_unscaledTime() < end)
        co_yield nullptr;
    SetState(state, -1.0f);
}

orrery::Enumerator GameController::MakeSkipTitleRoutine()
{
    if (titleSkipped || Time::get_realtimeSinceStartup() < 2.0f || GetStatics().state != kTitle ||
        RunStats::GetData()->totalDistance < 10)
        co_return;
    titleSkipped = true;
    PostGameSound(flow_texts::kEventTitleSkip, get_gameObject());
    UIPages* pages = UIPages::get_Instance();
    // The page takes 2.0 * 0.5 = 1 second to come up, as long as the wait below, so the screen
    // transition is ended and reset behind it.
    if (Live(pages))
        pages->ShowPage(true, 2.0f * 0.5f, 0.0f);
    const float end = Time::get_time() + 1.0f;
    while (Time::get_time() < end)
        co_yield nullptr;
    if (Live(screenTransition))
    {
        screenTransition->End();
        screenTransition->SetProgress(0.0f);
    }
    pages = UIPages::get_Instance();
    if (Live(pages))
        pages->ShowPage(false, 1.0f, 0.0f);
}

// introRunning covers only the launch delay, and state buttons ignore clicks during it; respawning
// stays set until the whole intro is over.
orrery::Enumerator GameController::MakeRunIntroRoutine()
{
    respawning = true;
    introRunning = true;
    // The delay is a point in game time, not a length: with 10, an intro begun at 4 waits 6
    // seconds and one begun at 25 does not wait.
    if (waitForLaunchDelay)
        while (Time::get_time() < launchDelay)
            co_yield nullptr;
    introRunning = false;
    PlayerController* player = PlayerController::get_Instance();
    float pressDelay = 0.0f;
    float holdTime = 0.0f;
    if (Live(player))
    {
        player->StartCoroutine(player->MakeIntroRoutine());
        pressDelay = player->introPressDelay;
        holdTime = player->introHoldTime;
    }
    // With a press delay of 0.5 and a hold time of 1.0 this waits 1.7 seconds; without a player
    // just 0.2.
    const float end = Time::get_time() + 0.2f + pressDelay + holdTime;
    while (Time::get_time() < end)
        co_yield nullptr;
    if (CameraController* camera = CameraController::get_Instance(); Live(camera))
        camera->SetZoomed(true, zoomDuration, 0.0f);
    if (BoostGauge* gauge = BoostGauge::get_Instance(); Live(gauge))
        gauge->active = true;
    respawning = false;
}

void StateChangeButton::OnClick()
{
    GameController* controller = GameController::get_Instance();
    if (!Live(controller) || controller->introRunning)
        return;
    const GameController::Statics& statics = GameController::GetStatics();
    if (toPreviousState)
        targetState = statics.previousState;
    // A required state of 0 lets the button work in every state.
    if (requiredState != 0 && requiredState != statics.state)
        return;
    if (UIPages::AnyOpen())
        return;
    if (!withTransition)
    {
        controller->SetState(targetState, -1.0f);
        return;
    }
    // A running mode is started again through its list instead; the button's target state and fade
    // duration are then not used.
    GameModeList* modes = GameModeList::get_Instance();
    if (Live(modes) && modes->IsModeRunning())
        modes->Run(false, nullptr);
    else
        controller->StartCoroutine(
            controller->MakeTransitionRoutine(targetState, controller->zenMode, false, false, fadeDuration, 0.0f));
}
}
