#pragma once

// The score events a sequence goal expects within one combo: ordered entries
// must come in step order, unordered ones at any time.

#include <cstdint>

#include "Game/Flow/ScoreEvent.h"
#include "Game/Util/ContentFields.h"
#include "Game/Util/Live.h"
#include "Platform/Orrery/ClassLibrary/List.h"

namespace Game
{
class GoalProgressEntry : public orrery::Object
{
public:
#define GAME_GOAL_PROGRESS_ENTRY_FIELDS(FIELD)                                  \
    FIELD(ScoreEvent*, scoreEvent, nullptr)                                     \
    /* For an ordered entry: 0, 1, 2, ... in the order the events must come. */ \
    FIELD(int32_t, step, 0)                                                     \
    FIELD(bool, ordered, false)                                                 \
    FIELD(bool, done, false)
    GAME_CONTENT_FIELDS(GoalProgressEntry, GAME_GOAL_PROGRESS_ENTRY_FIELDS)

    void Construct(ScoreEvent* event, bool isDone)
    {
        SetContentDefaults();
        scoreEvent = event;
        done = isDone;
    }
    bool Matches(ScoreEvent* offered) { return Live(scoreEvent) && scoreEvent->AppliesTo(offered); }
};

class GoalProgressList : public orrery::Object
{
public:
#define GAME_GOAL_PROGRESS_LIST_FIELDS(FIELD)                                                  \
    FIELD(int32_t, nextStep, 0)                                                                \
    FIELD(orrery::List<GoalProgressEntry*>*, entries, orrery::List<GoalProgressEntry*>::New())
    GAME_CONTENT_FIELDS(GoalProgressList, GAME_GOAL_PROGRESS_LIST_FIELDS)

    void Construct() { SetContentDefaults(); }
    // True when the event marked an entry done: at most one ordered entry (the
    // next step), else the first open unordered one.
    bool TryAdd(ScoreEvent* event);
    // True for an empty list.
    bool AllDone();
    bool Any() { return entries != nullptr && entries->get_Count() > 0; }
    void Reset();
    bool AnyMatches(ScoreEvent* event);
    // Unordered, not done, step 0.
    void Add(ScoreEvent* event);
    // -1 for an unordered entry, else the ordered entries before it.
    int32_t GetOrderedPosition(int32_t index);
    // The share of done entries.
    orrery::String* GetDoneText();
};
}
