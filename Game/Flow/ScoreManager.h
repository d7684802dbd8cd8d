#pragma once

// The score manager turns score events into points: an event banks its
// points at once or adds them to the running combo, which is committed
// (points times multiplier) when the rider lands and thrown away on a crash.
// It keeps the run's banked points, posts the scoring sounds, drives the
// score popups and tells listeners about every event and combo change.

#include <cstdint>

#include "Game/Flow/ScoreEvent.h"
#include "Game/Util/ContentFields.h"
#include "Game/Util/Singleton.h"
#include "Platform/Orrery/ClassLibrary/Delegate.h"
#include "Runtime/Export/Core/SceneManager.h"

namespace Game
{
class ScoreEventCallback : public orrery::MulticastDelegate
{
public:
    void Invoke(ScoreEvent* event)
    {
        void* arguments[] = {event, nullptr};
        DynamicInvoke(arguments);
    }
};

class ComboCallback : public orrery::MulticastDelegate
{
public:
    void Invoke(bool committed, int32_t multiplier, int32_t points)
    {
        void* arguments[] = {&committed, &multiplier, &points, nullptr};
        DynamicInvoke(arguments);
    }
};

class ScoresClearedCallback : public orrery::MulticastDelegate
{
public:
    void Invoke() { DynamicInvoke(nullptr); }
};

class ScoreManager : public Singleton<ScoreManager>
{
public:
    // Class-wide events; listeners run in the order added, inside the raising call.
    struct Statics
    {
        ScoreEventCallback* ScoreEventAdded;
        ComboCallback* ComboChanged;
        ScoresClearedCallback* ScoresCleared;
    };

#define GAME_SCORE_MANAGER_FIELDS(FIELD)                                             \
    FIELD(int32_t, runPoints, 0)                                                     \
    FIELD(int32_t, lastRunTotal, 0)                                                  \
    FIELD(int32_t, comboPoints, 0)                                                   \
    FIELD(int32_t, comboCount, 0)                                                    \
    FIELD(orrery::List<ScoreEvent*>*, scoreEvents, orrery::List<ScoreEvent*>::New()) \
    FIELD(bool, feedbackEnabled, true)
    GAME_CONTENT_FIELDS(ScoreManager, GAME_SCORE_MANAGER_FIELDS)

    static Statics& GetStatics() { return StaticsOf<Statics>(orrery::ClassOf<ScoreManager>()); }
    static void add_ScoreEventAdded(ScoreEventCallback* handler);
    static void remove_ScoreEventAdded(ScoreEventCallback* handler);
    static void add_ComboChanged(ComboCallback* handler);
    static void remove_ComboChanged(ComboCallback* handler);
    static void add_ScoresCleared(ScoresClearedCallback* handler);
    static void remove_ScoresCleared(ScoresClearedCallback* handler);

    ScoreEvent* AddScoreEvent(ScoreEvent* event, bool forceCombo);
    // A repeat of a lasting trick: the event's points banked once more, without combo, sound or popup.
    void AddScorePoints(ScoreEvent* event);
    void AddComboBonus(ScoreEvent* event);
    int32_t CommitCombo();
    void ResetCombo();
    void AddPoints(int32_t points);
    ScoreEvent* GetScoreEvent(orrery::String* name);
    bool IsFeedbackEnabled();
    void SetFeedbackEnabled(bool enabled) { feedbackEnabled = enabled; }
    void ClearScores();
    void ResetScores();
    void LogScoreEvents();

    void OnEnable();
    void OnDisable();
    void OnSceneLoaded(FenraEngine::SceneManagement::Scene scene, FenraEngine::SceneManagement::LoadSceneMode mode);

    void Construct();

private:
    void ClearCounters();
    void RaiseComboChanged(bool committed, int32_t multiplier, int32_t points);
    void PostScoreSound(const char* eventName);
    FenraEngine::SceneManagement::SceneManager::LoadedHandler* SceneLoadedHandler();
};
}
