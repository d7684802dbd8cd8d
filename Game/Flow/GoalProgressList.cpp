/*
 * Ticks off expected score events as they arrive. TryAdd offers an event to the ordered entry at
 * nextStep first, then to the open unordered ones. Reset clears the done flags together with
 * nextStep, because an ordered entry is only reachable while the two agree. The other methods
 * leave this progress as it is.
 */
#include "Game/Flow/GoalProgressList.h"

#include <cstdio>

#include "Game/Flow/GoalTexts.h"

namespace Game
{
bool GoalProgressList::TryAdd(ScoreEvent* event)
{
    // A null list matches nothing, so the loops below may dereference entries without a check.
    // Done entries count here too, so a repeated event can pass this test and still end in false.
    if (!AnyMatches(event))
        return false;
    for (GoalProgressEntry* entry : *entries)
        if (entry != nullptr && entry->ordered && entry->step == nextStep && !entry->done && entry->Matches(event))
        {
            entry->done = true;
            // Opens the next step: of two ordered entries, the one with step 1 cannot be marked
            // before the one with step 0.
            ++nextStep;
            return true;
        }
    for (GoalProgressEntry* entry : *entries)
        if (entry != nullptr && !entry->ordered && !entry->done && entry->Matches(event))
        {
            entry->done = true;
            return true;
        }
    return false;
}

bool GoalProgressList::AllDone()
{
    if (entries != nullptr)
        for (GoalProgressEntry* entry : *entries)
            if (entry != nullptr && !entry->done)
                return false;
    return true;
}

void GoalProgressList::Reset()
{
    nextStep = 0;
    if (entries != nullptr)
        for (GoalProgressEntry* entry : *entries)
            if (entry != nullptr)
                entry->done = false;
}

bool GoalProgressList::AnyMatches(ScoreEvent* event)
{
    if (entries != nullptr)
        for (GoalProgressEntry* entry : *entries)
            if (entry != nullptr && entry->Matches(event))
                return true;
    return false;
}

void GoalProgressList::Add(ScoreEvent* event)
{
    // Entries are not merged: the same event added twice has to come twice, because TryAdd marks
    // one entry per call.
    if (entries == nullptr)
        entries = orrery::List<GoalProgressEntry*>::New();
    auto* entry = orrery::New<GoalProgressEntry>();
    entry->Construct(event, false);
    entries->Add(entry);
}

int32_t GoalProgressList::GetOrderedPosition(int32_t index)
{
    if (entries == nullptr || index < 0 || index >= entries->get_Count())
        return -1;
    GoalProgressEntry* entry = entries->get_Item(index);
    if (entry == nullptr || !entry->ordered)
        return -1;
    // Counts by place in the list, not by step: for ordered, unordered, ordered, index 2 gives 1.
    int32_t before = 0;
    for (int32_t i = 0; i < index; ++i)
        if (GoalProgressEntry* other = entries->get_Item(i); other != nullptr && other->ordered)
            ++before;
    return before;
}

orrery::String* GoalProgressList::GetDoneText()
{
    int32_t done = 0;
    const int32_t count = entries == nullptr ? 0 : entries->get_Count();
    for (int32_t i = 0; i < count; ++i)
        if (GoalProgressEntry* entry = entries->get_Item(i); entry != nullptr && entry->done)
            ++done;
    char text[32];
    std::snprintf(text, sizeof text, goal_texts::kDoneShareFormat, static_cast<float>(done) / static_cast<float>(count));
    return orrery::String::New(text);
}
}
