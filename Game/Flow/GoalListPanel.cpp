/*
 * Draws the current level's goals from the goal manager's state, which is read afresh on each
 * Refresh. Refresh clears the rows, fills them in goal order and hides the ones left over; a
 * finished goal set takes an early exit that shows the all-done object instead. Prepare fills the
 * same list with placeholders without asking the manager. The finished toggle reads the same
 * manager state, while the activator stands on its own.
 */
#include "Game/Flow/GoalListPanel.h"

#include "Game/Flow/GoalManager.h"
#include "Game/Flow/GoalTexts.h"
#include "Game/UI/Localization.h"
#include "Game/Util/Live.h"
#include "Runtime/Export/Core/Debug.h"
#include "Runtime/Export/Core/Transform.h"

namespace Game
{
namespace
{
namespace literals = goal_list_texts;
using FenraEngine::Object;

constexpr int32_t kPlaceholderItems = 3;
constexpr float kDoneMarkerAlpha = 0.8f;
constexpr float kOpenMarkerAlpha = 0.2f;

void ResetPosition(FenraEngine::Transform* transform)
{
    if (Live(transform))
        transform->set_localPosition({0.0f, 0.0f, 0.0f});
}
}

void GoalListPanel::Construct()
{
    SetContentDefaults();
}

void GoalListPanel::Prepare()
{
    if (!get_enabled() || itemList == nullptr)
        return;
    itemList->CollectChildren();
    itemList->Clear();
    itemList->SetAllActive(true);
    if (Live(itemList->emptyIndicator))
        itemList->emptyIndicator->SetActive(false);
    for (int32_t i = 0; i < kPlaceholderItems; ++i)
        itemList->AddItem(orrery::String::New(literals::kPlaceholder), false);
    itemList->HideUnused();
}

void GoalListPanel::Refresh()
{
    GoalManager* manager = GoalManager::get_Instance();
    if (!Live(manager))
    {
        FenraEngine::Debug::LogWarning(orrery::String::New(literals::kNoGoalManager));
        return;
    }
    if (itemList == nullptr)
        return;
    // Prepare returns early on a disabled panel, so the rows may not have been gathered by the
    // time of the first refresh.
    if (itemList->rows->get_Count() == 0)
        itemList->CollectChildren();
    FenraEngine::GameObject* allDone = itemList->emptyIndicator;
    // This test has to come before the goals are read: GetCurrentLevel returns null for a finished
    // set, and its result is dereferenced below.
    if (manager->IsSetFinished())
    {
        itemList->SetAllActive(false);
        if (Live(allDone))
            allDone->SetActive(true);
        return;
    }
    itemList->Clear();
    itemList->SetAllActive(true);
    if (Live(allDone))
        allDone->SetActive(false);

    orrery::ArrayOf<Goal*>* goals = manager->GetCurrentLevel()->goals;
    const int32_t goalCount = goals == nullptr ? 0 : goals->GetLength();
    int32_t done = 0;
    // Slots beyond the level's goals stay unused (hidden below).
    for (int32_t j = 0; j < itemList->rows->get_Count() && j < goalCount; ++j)
    {
        Goal* goal = (*goals)[j];
        if (!Live(goal))
            continue;
        // With showCompletedAsDone off, a goal that is complete but not yet shown is drawn as open
        // and left out of the done count, so its marker stays dim until completionShown is set.
        const bool isDone = goal->complete && (goal->completionShown || showCompletedAsDone);
        itemList->AddItem(goal->ToString(), isDone);
        if (UIListRow* item = itemList->rows->get_Item(j); Live(item->entries))
        {
            if (NamedEntry* mark = NamedEntryList::Find(item->entries, orrery::String::New(literals::kDoneEntry)))
                mark->floatValue = isDone ? 1.0f : 0.0f;
            if (NamedEntry* offset = NamedEntryList::Find(item->entries, orrery::String::New(literals::kOffsetEntry)))
                offset->vectorValue = {0.0f, 0.0f, 0.0f};
        }
        if (isDone)
            ++done;
    }
    // Index 1 is the level the header calls 2; the footer is hidden on that level alone.
    if (footer != nullptr && Live(footer->gameObject))
        footer->gameObject->SetActive(manager->currentLevel != 1);
    if (levelHeader != nullptr && Live(levelHeader->label))
    {
        // The stored level counts from 0 and the header from 1, so currentLevel 0 is shown as 1.
        // The number is boxed because the argument array holds objects.
        auto* arguments = orrery::ArrayOf<orrery::Object*>::New(1);
        (*arguments)[0] = orrery::Box(manager->currentLevel + 1);
        levelHeader->label->set_text(Localization::Format(orrery::String::New(literals::kLevelHeaderKey), arguments));
    }
    // Markers show how many goals are done, not which ones: if only the first and third goals are
    // done, done is 2, so markers 0 and 1 get an alpha of 0.8 and marker 2 gets 0.2.
    for (int32_t i = 0; levelMarkers != nullptr && i < levelMarkers->GetLength(); ++i)
    {
        GoalListMarker* marker = (*levelMarkers)[i];
        if (marker == nullptr)
            continue;
        if (Live(marker->gameObject))
            marker->gameObject->SetActive(true);
        if (Live(marker->widget))
        {
            // The colour is read back first so that only its alpha changes and the tint set on the
            // widget is kept.
            FenraEngine::Color colour = marker->widget->get_color();
            colour.a = i < done ? kDoneMarkerAlpha : kOpenMarkerAlpha;
            marker->widget->set_color(colour);
        }
    }
    // SetAllActive turned the rows on before the loop, so those that received no goal must be
    // hidden again now that filling is over.
    itemList->HideUnused();
    itemList->Reposition();
    itemList->RefreshAll();
}

// Moves the rows, footer, header and markers back to their parents' origins. Only positions
// change; texts, colours and active states stay as Refresh left them.
void GoalListPanel::ResetLayout()
{
    if (itemList != nullptr)
        for (UIListRow* row : *itemList->rows)
            ResetPosition(row->get_transform());
    if (footer != nullptr)
        ResetPosition(footer->transform);
    if (levelHeader != nullptr)
        ResetPosition(levelHeader->transform);
    for (int32_t i = 0; levelMarkers != nullptr && i < levelMarkers->GetLength(); ++i)
        if (GoalListMarker* marker = (*levelMarkers)[i])
            ResetPosition(marker->transform);
}

// Without a live manager the set counts as unfinished, so openObject is shown. OnEnable applies
// this once; a set that finishes while the component stays enabled needs another call.
void GoalSetFinishedToggle::Apply()
{
    GoalManager* manager = GoalManager::get_Instance();
    const bool finished = Live(manager) && manager->IsSetFinished();
    if (Live(finishedObject))
        finishedObject->SetActive(finished);
    if (Live(openObject))
        openObject->SetActive(!finished);
}

// Only switches objects on. A null list does nothing, and entries that are no longer live are
// skipped.
void ObjectActivator::ActivateAll()
{
    for (int32_t i = 0; objects != nullptr && i < objects->get_Count(); ++i)
        if (FenraEngine::GameObject* object = objects->get_Item(i); Live(object))
            object->SetActive(true);
}
}
