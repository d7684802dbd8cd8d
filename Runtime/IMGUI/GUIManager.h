#pragma once

// Runs every GUI event through the OnGUI behaviours of its display: the
// queued input events once per frame (a layout pass, then the event pass;
// the events used are taken out of the queue) and one repaint per display
// after its cameras. Behaviours get input in the order they were added and
// draw in reverse order; windows draw above them and get input first. One
// instance lives with the module. Main thread only.

#include <cstdint>
#include <list>

#include "Runtime/Misc/GUIEventQueue.h"
#include "Runtime/Objects/BehaviourListNode.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/Utilities/FixedBlockPool.h"

struct IDList;
class ScriptBehaviour;

struct GUIDepthListNode
{
    int32_t depth = 0;
    ScriptBehaviour* behaviour = nullptr;
    // 0: no liveness check.
    int32_t instanceID = 0;
};

class GUIManager
{
public:
    GUIManager();
    ~GUIManager();
    GUIManager(const GUIManager&) = delete;
    GUIManager& operator=(const GUIManager&) = delete;

    // The player loop's GUI input step, after the fixed-step loop.
    static void ProcessInputEvents();
    // The render step's GUI repaint of a display, after its cameras.
    static void RepaintDisplay(int displayIndex);

    // Sends one event through the display's OnGUI behaviours; the event's final type is written back.
    void DoGUIEvent(InputEvent& event, bool fromInput);
    // Links the node at the end of the behaviour list.
    void AddGUIBehaviour(BehaviourListNode& node);

    bool GetMouseUsedLast() const { return m_MouseUsedLast; }
    float GetLastInputTime(int32_t display) const;

private:
    struct SavedFocusState
    {
        int32_t keyboardControl = 0;
        int32_t keyboardFocusActive = 1;
        GUIWindowList* windows = nullptr;
        GUINamedControls* namedControls = nullptr;
    };
    using DepthList = std::list<GUIDepthListNode, FixedBlockPoolAllocator<GUIDepthListNode>>;

    void RecordInputTime(const InputEvent& event);
    void MoveFocusStateIn(GUIState& state, int32_t display);
    void MoveFocusStateOut(GUIState& state, int32_t display);
    static bool CallNode(const GUIDepthListNode& node, int32_t layoutType, int32_t display);
    void LayoutPass(GUIState& state, int32_t display, bool modal);
    void InputPass(GUIState& state, int32_t display, bool modal);
    void RepaintPass(GUIState& state, int32_t display, bool modal);
    void CycleFocus(GUIState& state, int32_t direction);

    BehaviourListNode m_Behaviours;
    bool m_MouseUsedLast = false;
    DepthList m_DepthList;
    float m_LastInputTime[kGUIDisplayCount] = {};
    InputEvent m_LastEvents[kGUIDisplayCount];
    SavedFocusState m_SavedFocus[kGUIDisplayCount];
};

// The module's manager; null outside the module's life.
GUIManager* GetGUIManager();
void CreateGUIManager();
void DestroyGUIManager();
