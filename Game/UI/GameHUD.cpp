/*
 * Drives the display shown during play: clock, boost meter, goal list, goal meters, banner
 * messages and the countdown that leads back into the game. Start brings the parts to their first
 * state, and Update then polls the player, the lighting and the game state each frame, comparing
 * with remembered values such as lastSeenState and lastGoalProgressSum to notice changes. Banner
 * and countdown run as coroutines beside it. Messages take turns through bannerBusy, while
 * SetPauseShown decides between a countdown and an immediate resume.
 */
#include "Game/UI/GameHUD.h"

#include <cmath>
#include <string>

#include "Game/Creatures/LemurSpawner.h"
#include "Game/Flow/GameController.h"
#include "Game/Flow/GameModeList.h"
#include "Game/Flow/GameSounds.h"
#include "Game/Flow/GoalListPanel.h"
#include "Game/Flow/GoalManager.h"
#include "Game/Player/BoardController.h"
#include "Game/Player/BoostGauge.h"
#include "Game/Player/PlayerController.h"
#include "Game/Presentation/LightingManager.h"
#include "Game/Services/PluginEventHandler.h"
#include "Game/UI/Localization.h"
#include "Game/UI/UIPages.h"
#include "Game/Util/GameTexts.h"
#include "Game/Util/Live.h"
#include "Game/World/Biome.h"
#include "Kits/SoundEngine/Kit/SoundEngine.h"
#include "Kits/Tween/Tweens.h"
#include "Kits/UIKit/Tweens.h"
#include "Kits/UIKit/Widget.h"
#include "Runtime/Export/Core/Mathf.h"
#include "Runtime/Export/Core/Time.h"

namespace Game
{
using FenraEngine::Mathf;
using FenraEngine::Time;

namespace
{
constexpr const char* kGoalListName = "GoalList";
constexpr const char* kBannerFormat = "{0}";
constexpr const char* kGoalPanelShowButton = "Show";
constexpr const char* kHudRoutineName = "HudRoutine";
constexpr const char* kBannerRoutineName = "BannerRoutine";
constexpr const char* kCountdownGroup = "Countdown";
constexpr const char* kCountdownState = "Counting";
constexpr const char* kCountdownPlayState = "Playing";
constexpr const char* kCountdownTickEvent = "CountdownTick";
constexpr const char* kCountdownGoEvent = "CountdownGo";
// The deadline lies 1.333 lengths ahead and the number loop stops 0.333 lengths before it, so the
// numbers run for exactly one length: 3 seconds gives a deadline about 4 seconds away and a loop
// of 3.
constexpr float kCountdownSpan = 1.333f;
constexpr float kCountdownTail = 0.333f;
constexpr float kGoTextHold = 0.7f;
constexpr float kGoalPanelBackdropAlpha = 0.4f;
constexpr float kGoalListFade = 0.5f;
constexpr float kPressLockSeconds = 100.0f;

void SetCountdownSoundState(const char* state)
{
    LogFlowDebug(std::string("Sound state ") + kCountdownGroup + " " + state);
    FenraSound::SoundEngine::SetGroupState(Text(kCountdownGroup), Text(state));
}

void SetHudAlpha(FenraEngine::GameObject* gameObject, float alpha)
{
    if (!Live(gameObject))
        return;
    if (FenraUI::Element* element = gameObject->GetComponent<FenraUI::Element>(); Live(element))
        element->set_alpha(alpha);
}

void SetHudAlpha(FenraUI::Element* element, float alpha)
{
    if (Live(element))
        element->set_alpha(alpha);
}

// A missing element reads as fully transparent, so callers can blend from the result without a
// check of their own.
float HudAlpha(FenraUI::Element* element) { return Live(element) ? element->get_alpha() : 0.0f; }

void ShowHudObject(FenraEngine::GameObject* gameObject, bool active)
{
    if (Live(gameObject))
        gameObject->SetActive(active);
}

FenraEngine::GameObject* ObjectOf(FenraEngine::Component* component)
{
    return Live(component) ? component->get_gameObject() : nullptr;
}

// The goals of the current level; fewer than three is a data error the meters cannot show.
orrery::ArrayOf<Goal*>* CurrentGoals()
{
    GoalManager* goals = GoalManager::get_Instance();
    GoalLevel* level = Live(goals) ? goals->GetCurrentLevel() : nullptr;
    return Live(level) ? level->goals : nullptr;
}

// Turns percent into an alpha, so 40 percent gives 0.4; an empty slot counts as no progress. The
// caller must make sure that the array exists and holds the index.
float GoalFraction(orrery::ArrayOf<Goal*>* goals, int32_t index)
{
    Goal* goal = (*goals)[index];
    return goal != nullptr ? goal->GetProgressPercent() / 100.0f : 0.0f;
}

bool PlatformServiceShown() { return PluginEventHandler::ForwardCall09() || PluginEventHandler::ForwardCall19(); }

// The countdown is timed by this clock because it runs while it has the game paused.
float RealNow() { return Time::get_realtimeSinceStartup(); }
}

void GameHUD::Construct()
{
    SetContentDefaults();
    skipLockRelease = true;
    Singleton::Construct();
}

void GameHUD::Start()
{
    if (PluginEventHandler::GetStatics().flagA && !PlatformServiceShown())
        PluginEventHandler::RequestCall02();
    ResetBanner();
    if (resumeOnStart)
    {
        // Cleared before use, so the request to resume is honoured only once.
        resumeOnStart = false;
        SetPauseShown(true, 0.0f);
    }
    LemurSpawner* companion = LemurSpawner::get_Instance();
    ShowHudObject(companionIndicator, Live(companion) && companion->lemurFound);

    goalListObject = FenraEngine::GameObject::Find(Text(kGoalListName));
    // Recorded here so that the first Update does not take a run already in play for a new start
    // and show the goal list twice.
    lastSeenState = GameController::GetStatics().state;
    // Under the menu the panel waits for the run's start.
    if (lastSeenState == GameController::kPlaying)
        ShowGoalList();

    if (Live(goalMetersGroup) && goalMetersGroup->get_activeSelf())
    {
        FenraUI::AlphaTween::Begin(goalMetersGroup, 0.0f, 0.0f);
        orrery::ArrayOf<Goal*>* goals = CurrentGoals();
        // The three meters below read indices 0 to 2 without further checks.
        if (goals == nullptr || goals->GetLength() < 3)
            return;
        SetHudAlpha(goalMeter0, GoalFraction(goals, 0));
        SetHudAlpha(goalMeter1, GoalFraction(goals, 1));
        SetHudAlpha(goalMeter2, GoalFraction(goals, 2));
    }
}

void GameHUD::Update()
{
    LightingManager* lighting = LightingManager::get_Instance();
    if (Live(clockObject) && clockObject->get_activeInHierarchy() && Live(lighting))
    {
        // The minute hand turns twelve times as fast as the hour hand: 15 units of timeOfDay move
        // the hour hand by 30 degrees and the minute hand through a full 360.
        if (Live(hourHand))
            hourHand->set_eulerAngles(FenraEngine::Vector3(0.0f, 0.0f, 2.0f * lighting->timeOfDay));
        if (Live(minuteHand))
            minuteHand->set_eulerAngles(FenraEngine::Vector3(0.0f, 0.0f, 24.0f * lighting->timeOfDay));
        if (Live(clockLabel))
            clockLabel->set_text(lighting->GetClockText());
    }

    // The boost shows while the wingsuit is charged: the meter glows with the charge left, the speed lines with
    // the speed, and the gauge takes the press that opens the suit.
    PlayerController* player = PlayerController::get_Instance();
    // Also stands in for the null check: player is read further down only where this is true.
    const bool boostShown = Live(player) && player->wingsuitCharged;
    float scale = 0.0f;
    if (boostShown)
    {
        scale = player->state == 7 ? boostMeterScaleState7 : boostMeterScale;
        BoostGauge* boost = BoostGauge::get_Instance();
        const float range = (Live(boost) ? boost->speedThreshold : 0.0f) - player->speedFraction;
        if (speedLines != nullptr)
            for (FenraUI::Widget* line : *speedLines)
                SetHudAlpha(line, (player->speed - player->speedFraction) / range);
    }
    if (Live(boostButtonCollider))
        boostButtonCollider->set_enabled(boostShown);
    const float charge = boostShown ? player->GetWingsuitCharge() : 0.0f;
    // Moves part of the way to the target each frame, about a third at 60 frames per second.
    // Without a charge the target is 0, so the meter fades out instead of vanishing.
    SetHudAlpha(boostMeter, Mathf::Lerp(HudAlpha(boostMeter), scale * charge, Time::get_deltaTime() * 20.0f));

    if (Live(goalMetersGroup) && goalMetersGroup->get_activeSelf())
        UpdateGoalMeters();
    ShowGoalListAtARunsStart();

    GameController* controller = GameController::get_Instance();
    const bool playView = Live(controller) && controller->zenMode;
    if (Live(clockLabel))
        clockLabel->set_enabled(!playView);
    ShowHudObject(ObjectOf(goalPanel), !playView);
    ShowHudObject(ObjectOf(goalTweens), !playView);
    ShowHudObject(serviceObjectA, !playView);
    ShowHudObject(serviceObjectB, !playView);
    ShowHudObject(persistentObject, true);
    // Has to follow the zen mode switches above, because it overrides them: a shown platform
    // service hides both objects whatever the mode.
    if (PlatformServiceShown())
    {
        ShowHudObject(serviceObjectA, false);
        ShowHudObject(serviceObjectB, false);
    }
    else
        ShowHudObject(serviceFallbackObject, false);
}

void GameHUD::ShowGoalList()
{
    if (!Live(goalListObject))
        return;
    GameModeList* modes = GameModeList::get_Instance();
    // A running or queued game mode takes the place of the goal list, so the list is hidden and
    // the panel is left alone.
    if (Live(modes) && (modes->IsModeRunning() || modes->AnyQueued()))
    {
        goalListObject->SetActive(false);
        return;
    }
    PlayGoalTween();
    SetGoalPanelShown(true);
    goalListObject->SetActive(true);
    GoalListPanel* list = goalListObject->GetComponentInChildren<GoalListPanel>(true);
    if (Live(list))
        list->Refresh();
}

void GameHUD::ShowGoalListAtARunsStart()
{
    const int32_t state = GameController::GetStatics().state;
    // Keeps the old state before overwriting it, since both tests below need the change and not
    // just the current value. Going from the menu to playing shows the list; going from paused to
    // playing does not.
    const int32_t before = lastSeenState;
    lastSeenState = state;
    const bool resumed = before == GameController::kPaused || before == GameController::kZenPaused ||
                         before == GameController::kModePaused || before == GameController::kOverlay ||
                         before == GameController::kCrashed;
    if (state == GameController::kPlaying && before != state && !resumed)
        ShowGoalList();
    // The panel's show and hide stop with the play: it does not come back over a pause or a crash.
    if (before == GameController::kPlaying && state != before && Live(goalPanel))
    {
        FenraTween::Tweens::Cancel(goalPanel->get_gameObject());
        SetGoalPanelShown(false);
    }
}

void GameHUD::UpdateGoalMeters()
{
    orrery::ArrayOf<Goal*>* goals = CurrentGoals();
    float sum = 0.0f;
    if (goals != nullptr)
        for (Goal* goal : *goals)
            if (goal != nullptr)
                sum += goal->GetProgressPercent();
    // Any change in the total restarts the display time, so the meters stay up while progress
    // keeps coming in.
    if (sum != lastGoalProgressSum)
        goalMetersTimeLeft = goalMetersShowTime;
    if (!goalMetersVisible && goalMetersTimeLeft > 0.0f)
    {
        goalMetersVisible = true;
        FadeGoalMeters(1.0f, goalMetersFadeTime);
    }
    else if (goalMetersVisible && goalMetersTimeLeft <= 0.0f)
    {
        goalMetersVisible = false;
        FadeGoalMeters(0.0f, goalMetersFadeTime);
    }
    const float now = Time::get_time();
    if (goalMetersVisible)
    {
        // At two units per second, a meter needs half a second to go from empty to full.
        const float step = 2.0f * Time::get_deltaTime();
        FenraUI::Widget* meters[] = {goalMeter0, goalMeter1, goalMeter2};
        for (int32_t i = 0; i < 3; ++i)
            if (goals != nullptr && i < goals->GetLength())
                SetHudAlpha(meters[i], Mathf::MoveTowards(HudAlpha(meters[i]), GoalFraction(goals, i), step));
        goalMetersTimeLeft -= now - lastGoalMetersTime;
    }
    lastGoalProgressSum = sum;
    // Updated while the meters are hidden too, so the first visible frame takes only one frame's
    // time off goalMetersTimeLeft.
    lastGoalMetersTime = now;
}

void GameHUD::FadeGoalMeters(float alpha, float duration)
{
    FenraUI::AlphaTween::Begin(goalMetersGroup, duration, alpha);
}

// Showing activates the panel before playing its button tween. Hiding sets that button's value
// back to 0 while the panel is still active, and only then switches it off.
void GameHUD::SetGoalPanelShown(bool shown)
{
    if (shown)
    {
        ShowHudObject(ObjectOf(goalPanel), true);
        UITweenButtonSet::PlayByName(goalPanel, Text(kGoalPanelShowButton));
        SetHudAlpha(goalPanelBackdrop, kGoalPanelBackdropAlpha);
        return;
    }
    if (UITweenButton* button = UITweenButtonSet::FindButton(goalPanel, Text(kGoalPanelShowButton));
        Live(button))
        button->SetValue(0.0f);
    SetHudAlpha(goalPanelBackdrop, 0.0f);
    ShowHudObject(ObjectOf(goalPanel), false);
}

void GameHUD::FadeOutGoalList()
{
    if (Live(goalListObject))
        FenraUI::AlphaTween::Begin(goalListObject, kGoalListFade, 0.0f);
}

void GameHUD::ShowBiomeTitle(Biome* biome)
{
    if (biome == nullptr)
        return;
    if (Live(biomeTitleLabel))
        biomeTitleLabel->set_text(Localization::Get(biome->titleKey, true));
    UITweenButtonSet::PlaySequence(biomeTitleButtons);
}

void GameHUD::ResetBanner()
{
    // Clearing bannerBusy as well lets messages that wait in MakeMessageRoutine go ahead.
    StopCoroutine(Text(kBannerRoutineName));
    bannerBusy = false;
    if (Live(banner))
        if (UITweenButton* first = UITweenButtonSet::First(banner->buttons); Live(first))
            first->SetValue(0.0f);
}

void GameHUD::ShowMessage(orrery::String* key)
{
    messageText = key;
    StartCoroutine(MakeMessageRoutine(Localization::Get(key, true)));
}

orrery::Enumerator GameHUD::MakeMessageRoutine(orrery::String* message)
{
    // Messages queue here one frame at a time. Nothing yields between leaving this loop and
    // setting the flag, so only one waiting routine can claim the banner.
    while (bannerBusy)
        co_yield nullptr;
    bannerBusy = true;
    if (Live(banner))
    {
        if (Live(banner->label))
            banner->label->set_text(FormatText(kBannerFormat, {message}));
        if (UITweenButton* first = UITweenButtonSet::First(banner->buttons); Live(first))
            first->SetDuration(bannerTweenDuration);
        UITweenButtonSet::PlayAll(banner->buttons, false);
    }
    // The hold starts after the tween in. With a tween of 0.5 seconds and a hold of 2, the banner
    // stays busy for 0.5 + 2 + 0.5 = 3 seconds. Unscaled time keeps this independent of the game's
    // time scale.
    const float shown = Time::get_unscaledTime() + bannerTweenDuration + bannerHoldTime;
    while (Time::get_unscaledTime() <= shown)
        co_yield nullptr;
    if (Live(banner))
        UITweenButtonSet::PlayAll(banner->buttons, true);
    const float hidden = Time::get_unscaledTime() + bannerTweenDuration;
    while (Time::get_unscaledTime() <= hidden)
        co_yield nullptr;
    bannerBusy = false;
}

void GameHUD::SetPauseShown(bool lockInput, float preDelay)
{
    // A one-shot flag: it swallows a single call, leaving the pause and any running countdown
    // untouched.
    if (skipNextResume)
    {
        skipNextResume = false;
        return;
    }
    StopHudRoutine();
    // Outside play, or with the HUD inactive, there is no countdown and the game resumes at once.
    if (GameController::GetStatics().state == GameController::kPlaying && get_gameObject()->get_activeInHierarchy())
        StartCoroutine(MakeCountdownRoutine(lockInput, countdownDuration, preDelay));
    else if (GameController* controller = GameController::get_Instance(); Live(controller))
        controller->SetPaused(false);
}

// Stops a routine started under the HUD's routine name; a countdown started from its routine object runs on (the
// countdown itself pauses the game, which calls this).
void GameHUD::StopHudRoutine()
{
    StopCoroutine(Text(kHudRoutineName));
    SetCountdownSoundState(kCountdownPlayState);
}

void GameHUD::SetCountdownText(orrery::String* text)
{
    if (Live(countdownLabel))
        countdownLabel->set_text(text);
}

orrery::Enumerator GameHUD::MakeCountdownRoutine(bool lockInput, float length, float preDelay)
{
    SetCountdownSoundState(kCountdownState);
    PlayerController* player = PlayerController::get_Instance();
    BoardController* board = Live(player) ? player->board : nullptr;
    if (Live(board))
    {
        if (lockInput)
        {
            // Holds off the player's actions until the go signal sets the timer back to 0.
            // Clearing skipLockRelease is what makes the release below happen; Construct starts it
            // as true.
            board->actionLockTimer = kPressLockSeconds;
            skipLockRelease = false;
        }
        else
            board->actionLockTimer = 0.0f;
    }
    if (preDelay > 0.0f)
    {
        countdownDeadline = RealNow() + preDelay;
        // Waits for the delay and for all UI pages to close, whichever takes longer. A preDelay of
        // 0 skips both waits.
        while (UIPages::AnyOpen() || RealNow() < countdownDeadline)
            co_yield nullptr;
    }
    GameController* controller = GameController::get_Instance();
    if (Live(controller))
        controller->SetPaused(true);
    countdownDeadline = RealNow() + length * kCountdownSpan;
    while (RealNow() < countdownDeadline - length * kCountdownTail)
    {
        // Splits the full span into four parts and leaves out the last. With length and
        // countdownDuration both 3, about 4 seconds remain at first, giving 4 - 1 = 3; with 2.5
        // left, the result is 1.5, rounded up to 2. The comparison with lastCountdownNumber below
        // plays one tick per number.
        const float n = std::ceil((countdownDeadline - RealNow()) / (countdownDuration * kCountdownSpan) * 4.0f - 1.0f);
        if (n != lastCountdownNumber && n > 0.0f)
        {
            PostGameSound(kCountdownTickEvent, get_gameObject());
            lastCountdownNumber = n;
        }
        SetCountdownText(Text(std::to_string(static_cast<int32_t>(n))));
        co_yield nullptr;
    }
    PostGameSound(kCountdownGoEvent, get_gameObject());
    SetCountdownText(Localization::Get(goTextKey, true));
    // The state is read again because it may have changed during the countdown; the game is
    // unpaused only if it is still in play.
    if (GameController::GetStatics().state == GameController::kPlaying && Live(controller))
        controller->SetPaused(false);
    SetCountdownSoundState(kCountdownPlayState);
    if (!skipLockRelease)
    {
        if (Live(board))
            board->actionLockTimer = 0.0f;
        // A player in state 0 gets a press from here as soon as the lock is lifted.
        if (Live(player) && player->state == 0)
            player->OnPress();
    }
    // Leaves the go text up for 0.7 seconds after play has resumed, then clears the label.
    countdownDeadline = RealNow() + kGoTextHold;
    while (RealNow() < countdownDeadline)
        co_yield nullptr;
    SetCountdownText(orrery::String::New(""));
}
}
