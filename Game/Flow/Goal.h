#pragma once

// One thing the player is asked to do: a statistic to raise, a sequence of
// score events or a qualifying combo, a named trigger, or a custom rule. It
// completes when its progress reaches the required amount, optionally within
// a time or distance window and only while its requirements hold.

#include <cstdint>

#include "Game/Flow/CustomGoal.h"
#include "Game/Flow/GoalProgressList.h"
#include "Game/Flow/GoalTexts.h"
#include "Game/Flow/Requirement.h"
#include "Game/Flow/SequenceRequirement.h"
#include "Game/Flow/StatCounter.h"
#include "Game/Util/ContentFields.h"
#include "Platform/Orrery/ClassLibrary/Coroutine.h"
#include "Platform/Orrery/ClassLibrary/Xml.h"
#include "Runtime/Export/Core/YieldInstructions.h"

namespace Game
{
class Biome;

enum GoalKind : int32_t
{
    kStatGoal = 0,
    kScoreEventsGoal = 1,
    kTriggerGoal = 2,
    kCustomGoal = 3,
};

enum GoalProgressScope : int32_t
{
    // Progress falls to 0 whenever the requirements fail.
    kUnbroken = 0,
    kPerRun = 1,
    // Survives the reset at run start; always counted in deltas.
    kLifetime = 2,
    // Behaves as kPerRun; only its description differs.
    kPerRunAlt = 3,
};

class Goal : public FenraEngine::ScriptableObject
{
public:
#define GAME_GOAL_FIELDS(FIELD)                                                                \
    FIELD(orrery::String*, titleKey, orrery::String::New(goal_texts::kDefaultTitleKey))        \
    FIELD(FenraEngine::Object*, linkedObject, nullptr)                                         \
    FIELD(orrery::List<Biome*>*, biomes, nullptr)                                              \
    /* The terrain sequences boosted while the goal is open, with their multipliers. */        \
    FIELD(orrery::ArrayOf<SequenceRequirement>*, zoneRequests, nullptr)                        \
    /* Set by AddProgress, cleared by Complete and Reset. */                                   \
    FIELD(bool, touched, false)                                                                \
    FIELD(bool, announce, true)                                                                \
    FIELD(int32_t, scope, kPerRun)                                                             \
    FIELD(int32_t, kind, kTriggerGoal)                                                         \
    FIELD(StatCounter*, stat, orrery::New<StatCounter>())                                      \
    FIELD(int32_t, minComboMultiplier, 0)                                                      \
    FIELD(int32_t, minComboPoints, 0)                                                          \
    FIELD(GoalProgressList*, sequence, orrery::New<GoalProgressList>())                        \
    /* A finished sequence counts only when the combo is banked. */                            \
    FIELD(bool, countOnCombo, true)                                                            \
    /* The last count of a finished sequence waits for the banked combo. */                    \
    FIELD(bool, finishOnCombo, false)                                                          \
    FIELD(CustomGoal*, customGoal, nullptr)                                                    \
    FIELD(int32_t, requiredAmount, 1)                                                          \
    FIELD(float, timeWindow, 0.0f)                                                             \
    FIELD(float, distanceWindow, 0.0f)                                                         \
    FIELD(orrery::ArrayOf<Requirement*>*, requirements, orrery::ArrayOf<Requirement*>::New(0)) \
    FIELD(bool, countInRun, true)                                                              \
    FIELD(int32_t, progress, 0)                                                                \
    FIELD(float, timeLeft, 0.0f)                                                               \
    FIELD(float, distanceCovered, 0.0f)                                                        \
    FIELD(bool, pending, false)                                                                \
    FIELD(bool, complete, false)                                                               \
    FIELD(bool, completionShown, false)                                                        \
    FIELD(float, activeTime, 0.0f)
    GAME_CONTENT_FIELDS(Goal, GAME_GOAL_FIELDS)


    FenraEngine::Coroutine* timeWindowRoutine;
    FenraEngine::Coroutine* distanceWindowRoutine;

    void Construct();

    // Adds the seconds to the active time and evaluates the goal.
    void AddProgress(float seconds);
    // A Stat goal is evaluated first.
    bool IsComplete();
    float GetProgressPercent();
    int32_t GetProgressInt() { return static_cast<int32_t>(GetProgressPercent()); }
    bool RequirementsMet() { return Requirement::AllMet(requirements); }
    void Reset(bool keepProgress);
    void ResetSequence();
    void OnScoreEvent(ScoreEvent* event);
    void OnComboChanged(bool committed, int32_t multiplier, int32_t points);
    virtual void Complete();
    // Missing entries are logged and skipped; with evaluate, Stat goals are evaluated first.
    static bool AllComplete(orrery::ArrayOf<Goal*>* goals, bool evaluate);

    // Opens the windows on the first progress and completes at the required amount.
    void CheckTarget();
    orrery::Enumerator GoalTimeWindowRoutine();
    orrery::Enumerator GoalDistanceWindowRoutine();

    // The title (localized when the localization knows the key, else the
    // asset's name), with the percent while the goal is under way.
    orrery::String* ToString() override;
    // What the goal asks, for developers: built from enum names, not localized.
    orrery::String* FormatDescription();
    // The text cut into words before each capital.
    static orrery::String* SplitWords(orrery::String* text);

    // The XML form (IXmlSerializable): written into the element the caller opened; goals are not read back.
    orrery::XmlSchema* GetSchema() { return nullptr; }
    void ReadXml(orrery::XmlReader*) {}
    void WriteXml(orrery::XmlWriter* writer);
    // Logs the message with the reader's line and position.
    static void LogXmlError(orrery::XmlReader* reader, orrery::String* message);

private:
    void StopWindows();
    orrery::String* GetTitle();
};
}
