#pragma once

// The game's layer over the usage-analytics client: facts of the run and
// counted occurrences collect in four keyed tables and leave as one design
// event per value at the end of each run; goal sets, goals, achievements,
// resets, settings, purchases and the chosen character are sent at once.
// Event ids are built from fixed parts, the names of the key enums and the
// current goal-set label. The static entry points the game calls skip the
// sending when no AnalyticsEvents object is in the scene.

#include <cstdint>
#include <string>

#include "Game/Util/ContentFields.h"
#include "Game/Util/Singleton.h"
#include "Platform/Orrery/ClassLibrary/Dictionary.h"
#include "Platform/Orrery/ClassLibrary/List.h"

namespace Game
{
class Goal;

enum class AnalyticsSummaryKey : int32_t
{
    Coins,
    PlayTime,
    Count
};
enum class AnalyticsRunKey : int32_t
{
    Score,
    Distance,
    Time,
    Tricks,
    AirMoves,
    LastContact,
    Count
};
enum class AnalyticsUsageKey : int32_t
{
    Coins,
    Magnets,
    Boosts,
    Shields,
    Count
};
enum class AnalyticsWorldKey : int32_t
{
    Flyers,
    MeshObjects,
    GrindPoints,
    Count
};
enum class AnalyticsRoot : int32_t
{
    Game,
    Test
};

class AnalyticsValueEntry : public orrery::Object
{
public:
    int32_t state;
    int32_t number;
    orrery::Object* object;
};

class AnalyticsCounterEntry : public orrery::Object
{
public:
    int32_t countA;
    int32_t countB;
};

class AnalyticsEvents : public Singleton<AnalyticsEvents>
{
public:
    using ValueTable = orrery::Dictionary<int32_t, AnalyticsValueEntry*>;
    using CounterTable = orrery::Dictionary<int32_t, AnalyticsCounterEntry*>;

    // Counts of the entry points' calls, kept whether or not the object is in the scene.
    struct Statics
    {
        int32_t runStatsSent;
        int32_t achievementEvents;
        orrery::String* lastAchievement;
        int32_t resetEvents;
        int32_t designEvents;
        int32_t resourceEvents;
    };
    static Statics& GetStatics();

    ValueTable* summaryValues;
    ValueTable* runValues;
    CounterTable* usageCounters;
    CounterTable* worldCounters;
    orrery::List<orrery::Object*>* registeredItems;
#define GAME_ANALYTICS_EVENTS_FIELDS(FIELD) \
    FIELD(bool, sendingOff, false)          \
    FIELD(int32_t, idRoot, 0)               \
    FIELD(int32_t, minRunSeconds, 10)       \
    FIELD(bool, debugLog, false)            \
    FIELD(bool, logSends, false)            \
    FIELD(bool, logSummary, false)          \
    FIELD(bool, logRun, false)              \
    FIELD(bool, logUsage, false)            \
    FIELD(bool, logWorld, false)            \
    FIELD(bool, logCalls, false)
    GAME_CONTENT_FIELDS(AnalyticsEvents, GAME_ANALYTICS_EVENTS_FIELDS)

    void Construct();
    void Awake();
    void BuildEventTables();

    void SetSummaryValue(int32_t key, int32_t state, int32_t value);
    void SetSummaryObject(int32_t key, int32_t state, orrery::Object* object);
    void SetRunValue(int32_t key, int32_t mode, int32_t value);
    void SetRunObject(int32_t key, int32_t mode, orrery::Object* object);
    void CountUsage(int32_t key, int32_t which);
    void CountWorldEvent(int32_t key, int32_t which);
    void AddRegistered(orrery::Object* item);

    // optionName and value: the changed setting and its current value.
    void SendSettingsEvent(orrery::String* optionName, int32_t value);
    // offer: the object whose name stands in the id; progress: the current goal set's progress sum.
    void SendPurchaseEvent(orrery::Object* offer);
    void SendLevelEvent();
    void SendGoalCompletedEvent(Goal* goal);
    void SendOnceEvent(orrery::String* key);
    void SendPairEvent(orrery::String* text);
    void SendCharacterEvent(int32_t index);

    // The entry points the game calls: each counts, then acts on the scene's object when there is one.
    // A run value: mode 0 sets it, mode 1 adds the value (1 when it is 0).
    static void SetProgressionState(int32_t key, int32_t mode, int32_t value);
    static int32_t GetProgressionState(int32_t key);
    // A run value given as a text (mode 2 stores it).
    static void SetProgressionStateWithValue(int32_t key, int32_t mode, orrery::String* text);
    static orrery::Object* GetProgressionObject(int32_t key);
    // A world object's occurrence: action 0 counts A (shown), 1 counts B (used).
    static void CountDesignEvent(int32_t kind, int32_t action);
    static int32_t GetDesignCount(int32_t kind, int32_t action);
    // A usage occurrence (a pickup kind's code): which 0 counts A, 1 counts B.
    static void CountResourceEvent(int32_t key, int32_t which);
    static void SendRunStats();
    static void SendResetEvent();
    static void SendAchievementEvent(orrery::String* text);

    static orrery::String* BuildFourPartId(orrery::String* text);
    static orrery::String* SanitizeId(orrery::String* text);
    static orrery::String* KeyFromName(orrery::String* name);

private:
    void FlushRunStats();
    void FlushResetEvents();
    void FlushAchievement(orrery::String* text);
    std::string Root() const;
    void Send(const std::string& id, const float* value);
    void Debug(const std::string& line) const;
};

class AnalyticsOnceTrigger : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_ANALYTICS_ONCE_TRIGGER_FIELDS(FIELD)                                        \
    FIELD(orrery::List<orrery::String*>*, idParts, orrery::List<orrery::String*>::New()) \
    FIELD(bool, remember, true)                                                          \
    FIELD(orrery::String*, key, Text(""))
    GAME_CONTENT_FIELDS(AnalyticsOnceTrigger, GAME_ANALYTICS_ONCE_TRIGGER_FIELDS)
    bool alreadySent;

    void Construct();
    void Start() { Prepare(); }
    void Prepare();
    orrery::String* BuildKey();
    void Fire();
    // The trigger notification; its argument is ignored.
    void OnTrigger(orrery::Object* argument);
};
}
