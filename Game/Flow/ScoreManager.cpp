/*
 * Turns score events into points, either banked at once in runPoints or gathered in a combo.
 * AddScoreEvent chooses between the two, AddComboBonus adds to the combo's points, and CommitCombo
 * multiplies and banks the combo while ResetCombo drops it. Banking goes through AddPoints, which
 * ignores points in zen mode. Listeners are told through static callbacks, and the popups and
 * sounds follow the same steps. A scene load with live popups clears the counters.
 */
#include "Game/Flow/ScoreManager.h"

#include <algorithm>
#include <string>

#include "Game/Flow/GameSounds.h"
#include "Game/Flow/MethodDelegate.h"
#include "Game/Flow/RunStats.h"
#include "Game/Flow/ScoreTexts.h"
#include "Game/Flow/StatCounter.h"
#include "Game/Player/PlayerController.h"
#include "Game/UI/Localization.h"
#include "Game/UI/ScorePopups.h"
#include "Game/Util/Live.h"
#include "Kits/SoundEngine/Kit/SoundEngine.h"
#include "Runtime/Export/Core/DelegateField.h"

namespace Game
{
namespace
{
using SceneManager = FenraEngine::SceneManagement::SceneManager;
using namespace score_texts;

constexpr int32_t kPlayerRiding = 1;
constexpr int32_t kComboSteps = 8;
constexpr int32_t kSmallComboLargest = 2;

// False without a live player, so Combo events then go into the combo.
bool RiderIsRiding()
{
    PlayerController* player = PlayerController::get_Instance();
    return Live(player) && player->state == kPlayerRiding;
}

std::string ModeName(int32_t mode)
{
    switch (mode)
    {
    case kScoreEventCombo: return "Combo";
    case kScoreEventDirect: return "Direct";
    default: return std::to_string(mode);
    }
}
}

bool ScoreEvent::AppliesTo(FenraEngine::Object* object)
{
    if (Object::op_Equality(object, this))
        return true;
    // The event itself has already matched above, so a null or empty list only means that there
    // are no further objects.
    if (relatedObjects != nullptr)
        for (int32_t i = 0; i < relatedObjects->get_Count(); ++i)
            if (Object::op_Equality(object, relatedObjects->get_Item(i)))
                return true;
    return false;
}

void ScoreEvent::Construct()
{
    SetContentDefaults();
    ScriptableObject::Construct();
}

void ScoreManager::Construct()
{
    SetContentDefaults();
    Singleton::Construct();
}

void ScoreManager::add_ScoreEventAdded(ScoreEventCallback* handler)
{
    // The handler lists are static and don't go away with a manager instance, so a subscriber has
    // to remove its own handler.
    FenraEngine::AddToDelegateField(GetStatics().ScoreEventAdded, handler);
}
void ScoreManager::remove_ScoreEventAdded(ScoreEventCallback* handler)
{
    FenraEngine::RemoveFromDelegateField(GetStatics().ScoreEventAdded, handler);
}
void ScoreManager::add_ComboChanged(ComboCallback* handler)
{
    FenraEngine::AddToDelegateField(GetStatics().ComboChanged, handler);
}
void ScoreManager::remove_ComboChanged(ComboCallback* handler)
{
    FenraEngine::RemoveFromDelegateField(GetStatics().ComboChanged, handler);
}
void ScoreManager::add_ScoresCleared(ScoresClearedCallback* handler)
{
    FenraEngine::AddToDelegateField(GetStatics().ScoresCleared, handler);
}
void ScoreManager::remove_ScoresCleared(ScoresClearedCallback* handler)
{
    FenraEngine::RemoveFromDelegateField(GetStatics().ScoresCleared, handler);
}

void ScoreManager::PostScoreSound(const char* eventName)
{
    PostGameSound(eventName, get_gameObject());
}

// committed is true from CommitCombo and false from ResetCombo. A commit with nothing to bank
// arrives as true, 0, 0.
void ScoreManager::RaiseComboChanged(bool committed, int32_t multiplier, int32_t points)
{
    if (ComboCallback* handlers = GetStatics().ComboChanged)
        handlers->Invoke(committed, multiplier, points);
}

// Returns the event it was given, or null for null, so the result of GetScoreEvent can be passed
// straight in. An event of any other mode scores nothing but still reaches the ScoreEventAdded
// handlers.
ScoreEvent* ScoreManager::AddScoreEvent(ScoreEvent* event, bool forceCombo)
{
    if (event == nullptr)
    {
        FenraEngine::Debug::LogWarning(Text(kNullScoreEvent));
        return nullptr;
    }
    ScorePopups* popups = Live(ScorePopups::get_Instance());
    const bool showPopup = popups != nullptr && !IsZenModeOn();
    if (event->mode == kScoreEventDirect)
    {
        AddPoints(event->points);
        if (showPopup)
            popups->ShowScorePopup(Localization::Get(event->labelKey, false), event->points, true);
    }
    else if (event->mode == kScoreEventCombo)
    {
        // A 50 point event while riding adds 50 to runPoints. Off the ground, or with forceCombo,
        // it adds 50 to comboPoints and one to the later multiplier.
        const bool direct = RiderIsRiding() && !forceCombo;
        if (direct)
        {
            AddPoints(event->points);
            if (IsFeedbackEnabled())
                PostScoreSound(kEventScoreDirect);
        }
        else
        {
            comboPoints = WrappingAdd(comboPoints, event->points);
            comboCount += 1;
            if (IsFeedbackEnabled())
            {
                // The step runs 1 to 7, then 0 on the eighth event and 1 again on the ninth. It is
                // set before the sound is posted so that the sound starts with its own step.
                const float step = static_cast<float>(comboCount % kComboSteps);
                LogFlowDebug(std::string(kSettingParameter) + kParameterComboStep + " " + std::to_string(int(step)));
                FenraSound::SoundEngine::SetParameter(Text(kParameterComboStep), step, get_gameObject());
                PostScoreSound(kEventComboStep);
            }
        }
        if (showPopup)
            popups->ShowScorePopup(Localization::Get(event->labelKey, false), event->points, direct);
        if (event->playsPlayerEffect)
            if (PlayerController* player = PlayerController::get_Instance(); Live(player))
                player->PlaySwitchEffect(5.0f, 0.0f, 0.0f, 0.3f, 0.3f);
    }
    // Raised after the points are added, so handlers that read the manager see this event
    // included.
    if (ScoreEventCallback* handlers = GetStatics().ScoreEventAdded)
        handlers->Invoke(event);
    return event;
}

void ScoreManager::AddComboBonus(ScoreEvent* event)
{
    if (event == nullptr)
        return;
    // The count stays as it is, so a bonus raises the points but not the multiplier. With 3 events
    // in the combo, 10 tickPoints are worth 30 at the commit.
    comboPoints = WrappingAdd(comboPoints, event->tickPoints);
    if (ScorePopups* popups = Live(ScorePopups::get_Instance()))
        popups->UpdateComboTotal(false);
}

// Returns the multiplier used, or 0 when there was nothing to bank. Events of 100, 50 and 50
// points make 200 times 3, so 600 is banked and 3 is returned.
int32_t ScoreManager::CommitCombo()
{
    if (comboPoints < 1)
    {
        RaiseComboChanged(true, 0, 0);
        return 0;
    }
    // A combo made of bonuses alone has a count of 0 and is banked at its plain value.
    const int32_t multiplier = std::max(comboCount, 1);
    // Multiplied as unsigned so that a huge combo wraps instead of overflowing a signed value,
    // which would be undefined.
    const int32_t total = static_cast<int32_t>(static_cast<uint32_t>(comboPoints) * static_cast<uint32_t>(multiplier));
    if (ScorePopups* popups = Live(ScorePopups::get_Instance()))
        popups->EndCombo(true);
    AddPoints(total);
    RunStats* stats = RunStats::get_Instance();
    if (Live(stats))
    {
        stats->run->bestComboPoints = std::max(stats->run->bestComboPoints, total);
        stats->run->bestComboMultiplier = std::max(stats->run->bestComboMultiplier, multiplier);
    }
    PlayerData* data = RunStats::GetData();
    data->bestComboPoints = std::max(data->bestComboPoints, total);
    data->bestComboMultiplier = std::max(data->bestComboMultiplier, multiplier);
    // Multipliers 1 and 2 play the small sound, 3 and above the big one.
    if (IsFeedbackEnabled())
        PostScoreSound(multiplier <= kSmallComboLargest ? kEventComboSmall : kEventComboBig);
    // Cleared before the callback, so handlers find an empty combo and take the result from the
    // arguments. By then runPoints already holds the total.
    comboPoints = 0;
    comboCount = 0;
    RaiseComboChanged(true, multiplier, total);
    return multiplier;
}

void ScoreManager::ResetCombo()
{
    if (comboPoints >= 1)
    {
        comboPoints = 0;
        comboCount = 0;
        if (ScorePopups* popups = Live(ScorePopups::get_Instance()))
            popups->EndCombo(false);
    }
    // Sent even when there was no combo to drop, so handlers must accept repeated resets.
    RaiseComboChanged(false, 0, 0);
}

void ScoreManager::AddScorePoints(ScoreEvent* event)
{
    if (Live(event))
        AddPoints(event->points);
}

void ScoreManager::AddPoints(int32_t points)
{
    // The zen mode check sits here so that direct events, committed combos and AddScorePoints
    // share it. Negative points would lower the total.
    if (!IsZenModeOn())
        runPoints = WrappingAdd(runPoints, points);
}

// Matches eventName, not id, and the first live match wins if a name occurs twice. An unknown name
// logs an error and gives null.
ScoreEvent* ScoreManager::GetScoreEvent(orrery::String* name)
{
    if (scoreEvents != nullptr)
        for (int32_t i = 0; i < scoreEvents->get_Count(); ++i)
        {
            ScoreEvent* event = scoreEvents->get_Item(i);
            if (Live(event) && orrery::String::Equal(event->eventName, name))
                return event;
        }
    FenraEngine::Debug::LogError(Text(kMissingScoreEvent + Utf8Of(name)));
    return nullptr;
}

bool ScoreManager::IsFeedbackEnabled()
{
    return feedbackEnabled && !IsZenModeOn();
}

// Resets the manager's own four counters and nothing else: the bests in the run record and the
// player data stay, and no callback is raised.
void ScoreManager::ClearCounters()
{
    runPoints = 0;
    lastRunTotal = 0;
    comboPoints = 0;
    comboCount = 0;
}

void ScoreManager::ClearScores()
{
    ClearCounters();
}

void ScoreManager::ResetScores()
{
    ClearCounters();
}

void ScoreManager::LogScoreEvents()
{
    std::string text;
    if (scoreEvents != nullptr)
        for (int32_t i = 0; i < scoreEvents->get_Count(); ++i)
        {
            ScoreEvent* event = scoreEvents->get_Item(i);
            // Empty or destroyed entries are left out, so the log can show fewer events than the
            // list holds.
            if (!Live(event))
                continue;
            text += "id: " + Utf8Of(event->id) + "\n";
            text += "eventName: " + Utf8Of(event->eventName) + "\n";
            text += "mode: " + ModeName(event->mode) + "\n";
            text += std::string("playsPlayerEffect: ") + (event->playsPlayerEffect ? "True" : "False") + "\n";
            text += "labelKey: " + Utf8Of(event->labelKey) + "\n";
            text += "points: " + std::to_string(event->points) + "\n";
            text += "tickPoints: " + std::to_string(event->tickPoints) + "\n";
            text += std::string(kScoreEventSeparator) + "\n";
        }
    FenraEngine::Debug::Log(Text(text));
}

SceneManager::LoadedHandler* ScoreManager::SceneLoadedHandler()
{
    // Bound by name and parameter count, so OnSceneLoaded can't be renamed without changing this
    // string.
    return MethodDelegate<SceneManager::LoadedHandler>(this, "OnSceneLoaded", 2);
}

void ScoreManager::OnEnable()
{
    SceneManager::add_sceneLoaded(SceneLoadedHandler());
}

void ScoreManager::OnDisable()
{
    SceneManager::remove_sceneLoaded(SceneLoadedHandler());
}

void ScoreManager::OnSceneLoaded(FenraEngine::SceneManagement::Scene, FenraEngine::SceneManagement::LoadSceneMode)
{
    // In a scene without live popups the counters keep their values, so runPoints and lastRunTotal
    // can still be read there. ScoresCleared is raised in both cases, and after the clearing when
    // there is one.
    if (ScorePopups* popups = Live(ScorePopups::get_Instance()))
    {
        ClearCounters();
        popups->HideAll();
    }
    if (ScoresClearedCallback* handlers = GetStatics().ScoresCleared)
        handlers->Invoke();
}
}
