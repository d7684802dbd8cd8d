#pragma once

// The list of the current level's goals on the HUD and the goal pages: one
// item per goal (its title with the percent, and a done mark), one marker
// per done goal, a level header and a footer; the list's all-done object
// once the goal set is finished. Beside it, a switch between two objects
// by whether the goal set is finished, and a component that activates a
// list of objects.

#include "Game/UI/UIItemList.h"
#include "Game/Util/ContentFields.h"
#include "Kits/UIKit/Label.h"
#include "Kits/UIKit/Widget.h"

namespace Game
{
class GoalListMarker : public orrery::Object
{
public:
#define GAME_GOAL_LIST_MARKER_FIELDS(FIELD)              \
    FIELD(FenraEngine::GameObject*, gameObject, nullptr) \
    FIELD(FenraEngine::Transform*, transform, nullptr)   \
    FIELD(FenraUI::Widget*, widget, nullptr)
    GAME_CONTENT_FIELDS(GoalListMarker, GAME_GOAL_LIST_MARKER_FIELDS)

    void Construct() { SetContentDefaults(); }
};

class GoalListHeader : public orrery::Object
{
public:
#define GAME_GOAL_LIST_HEADER_FIELDS(FIELD)            \
    FIELD(FenraEngine::Transform*, transform, nullptr) \
    FIELD(FenraUI::Label*, label, nullptr)
    GAME_CONTENT_FIELDS(GoalListHeader, GAME_GOAL_LIST_HEADER_FIELDS)

    void Construct() { SetContentDefaults(); }
};

class GoalListFooter : public orrery::Object
{
public:
#define GAME_GOAL_LIST_FOOTER_FIELDS(FIELD)              \
    FIELD(FenraEngine::GameObject*, gameObject, nullptr) \
    FIELD(FenraEngine::Transform*, transform, nullptr)
    GAME_CONTENT_FIELDS(GoalListFooter, GAME_GOAL_LIST_FOOTER_FIELDS)

    void Construct() { SetContentDefaults(); }
};

class GoalListPanel : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_GOAL_LIST_PANEL_FIELDS(FIELD)                                                           \
    FIELD(UIItemList*, itemList, nullptr)                                                            \
    FIELD(orrery::ArrayOf<GoalListMarker*>*, levelMarkers, orrery::ArrayOf<GoalListMarker*>::New(0)) \
    FIELD(GoalListHeader*, levelHeader, nullptr)                                                     \
    FIELD(GoalListFooter*, footer, nullptr)                                                          \
    /* A complete goal whose completion has not been presented yet is already shown as done. */      \
    FIELD(bool, showCompletedAsDone, true)
    GAME_CONTENT_FIELDS(GoalListPanel, GAME_GOAL_LIST_PANEL_FIELDS)

    void Construct();
    void Start() { Prepare(); }
    // Readies the list with three placeholder items (only while enabled).
    void Prepare();
    // Rebuilds the list from the goal manager.
    void Refresh();
    void ResetLayout();
};

class GoalSetFinishedToggle : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_GOAL_SET_FINISHED_TOGGLE_FIELDS(FIELD)          \
    FIELD(FenraEngine::GameObject*, finishedObject, nullptr) \
    FIELD(FenraEngine::GameObject*, openObject, nullptr)
    GAME_CONTENT_FIELDS(GoalSetFinishedToggle, GAME_GOAL_SET_FINISHED_TOGGLE_FIELDS)
    void Construct() { SetContentDefaults(); }

    void OnEnable() { Apply(); }
    void Apply();
};

class ObjectActivator : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_OBJECT_ACTIVATOR_FIELDS(FIELD)                          \
    FIELD(orrery::List<FenraEngine::GameObject*>*, objects, nullptr)
    GAME_CONTENT_FIELDS(ObjectActivator, GAME_OBJECT_ACTIVATOR_FIELDS)
    void Construct() { SetContentDefaults(); }

    void Awake() { ActivateAll(); }
    void ActivateAll();
};
}
