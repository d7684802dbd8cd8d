/*
 * Runs one GUI event at a time through the behaviours linked to the manager. Queued input and
 * repaints both enter DoGUIEvent, which moves the display's saved focus into its GUIState, runs a
 * layout pass to learn each behaviour's depth, then dispatches the real event and moves the focus
 * back out. The sorted depth list built by layout drives input from the front, repaint from the
 * back, and Tab cycling. The final event type is the channel back to ProcessInputEvents, which
 * removes used events from the queue.
 */
#include "Runtime/IMGUI/GUIManager.h"

#include <vector>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Initialization/RuntimeInitializer.h"
#include "Runtime/Graphics/ScreenManager/ScreenManager.h"
#include "Runtime/IMGUI/GUIWindows.h"
#include "Runtime/Misc/InputManager.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"
#include "Runtime/Scripting/ScriptBehaviour.h"

namespace
{
GUIManager* s_GUIManager = nullptr;

// The depth list's nodes, one per block.
FixedBlockPool* s_DepthNodePool = nullptr;
constexpr int kDepthNodeSize = 64;
// Each list node must fit in one pool block, so growing GUIDepthListNode past the limit stops the
// build here.
static_assert(sizeof(std::_List_node<GUIDepthListNode>) <= kDepthNodeSize);

void CreateDepthNodePool(void*)
{
    // Reached both from the runtime initializer and from DepthNodePool(), whichever comes first;
    // the null test makes the later call do nothing.
    if (s_DepthNodePool == nullptr)
        s_DepthNodePool = FENRA_NEW(FixedBlockPool, kMemDefault)(kMemPoolAlloc, false, "mempoolalloc", kDepthNodeSize,
                                                                  32768, 16);
}

void DestroyDepthNodePool(void*)
{
    if (s_DepthNodePool != nullptr)
        FENRA_DELETE(s_DepthNodePool, kMemDefault);
    s_DepthNodePool = nullptr;
}
RegisterRuntimeInitializeAndCleanup s_DepthNodePoolInit(&CreateDepthNodePool, &DestroyDepthNodePool, 1);

FixedBlockPool& DepthNodePool()
{
    CreateDepthNodePool(nullptr);
    return *s_DepthNodePool;
}

bool IsTabKey(const InputEvent& event)
{
    // Forcing bit 16 on lets exactly two key codes through: 9 (9 | 16 = 25) and 25 itself.
    return event.type == kInputEventKeyDown && (event.keyCode | 16) == 25;
}

bool HasModalWindow(const GUIState& state)
{
    return state.windows != nullptr && state.windows->modalWindow != nullptr;
}

// The mouse events sent to scripts skip a frame in which the GUI took the mouse.
void SetManagedMouseMoved()
{
    CoreScriptingClasses* classes = GetCoreScriptingClasses();
    if (classes == nullptr || classes->sendMouseEventsSetMouseMoved == nullptr)
        return;
    ScriptingInvocation invocation(classes->sendMouseEventsSetMouseMoved);
    invocation.Invoke();
}

ScriptBehaviour* BehaviourOfNode(BehaviourListNode* node)
{
    // Not for the list head m_Behaviours, whose owner is null; loops stop before reaching it.
    return static_cast<ScriptBehaviour*>(node->owner);
}
}

GUIManager* GetGUIManager()
{
    return s_GUIManager;
}

void CreateGUIManager()
{
    if (s_GUIManager == nullptr)
        s_GUIManager = FENRA_NEW(GUIManager, kMemDefault)();
}

void DestroyGUIManager()
{
    if (s_GUIManager != nullptr)
        FENRA_DELETE(s_GUIManager, kMemDefault);
    s_GUIManager = nullptr;
}

// The behaviour list is circular, with m_Behaviours as its head; a head linked to itself means an
// empty list.
GUIManager::GUIManager()
    : m_Behaviours{&m_Behaviours, &m_Behaviours, nullptr},
      m_DepthList(FixedBlockPoolAllocator<GUIDepthListNode>(DepthNodePool()))
{
    // Gives each display a valid event, so a repaint that comes before any input has a record to
    // copy.
    for (int32_t display = 0; display < kGUIDisplayCount; ++display)
        m_LastEvents[display] = InputEvent(display);
}

GUIManager::~GUIManager()
{
    // Between events the manager owns the window lists and named controls, because
    // MoveFocusStateOut takes them from the GUIState.
    for (SavedFocusState& saved : m_SavedFocus)
    {
        DestroyGUIWindowList(saved.windows);
        if (saved.namedControls != nullptr)
            FENRA_DELETE(saved.namedControls, kMemDefault);
    }
    m_DepthList.clear();
    // Nodes still linked belong to behaviours that outlive the manager.
    while (m_Behaviours.next != &m_Behaviours)
        m_Behaviours.next->Unlink();
}

void GUIManager::AddGUIBehaviour(BehaviourListNode& node)
{
    // Unlinking first makes a repeated add move the behaviour to the end instead of linking it
    // twice. Inserting before the head is the end of the circular list.
    node.Unlink();
    node.InsertBefore(m_Behaviours);
}

float GUIManager::GetLastInputTime(int32_t display) const
{
    return display >= 0 && display < kGUIDisplayCount ? m_LastInputTime[display] : 0.0f;
}

void GUIManager::ProcessInputEvents()
{
    GUIManager* manager = GetGUIManager();
    if (manager == nullptr || !HasGUIStates())
        return;
    GUIEventQueue& queue = GetGUIEventQueue();
    // Remembered before dispatch, since used events leave the queue, and RepaintDisplay still
    // needs the newest mouse position and modifiers.
    for (int32_t display = 0; display < kGUIDisplayCount; ++display)
    {
        if (const InputEvent* newest = queue.FindLastEventOfDisplay(display))
            manager->m_LastEvents[display] = *newest;
    }
    std::vector<size_t, stl_allocator<size_t, kMemTempAllocId>> used;
    for (size_t j = 0; j < queue.GetCount(); ++j)
    {
        // Handlers work on a copy; the queued record stays as it was, and only the copy's final
        // type decides on removal.
        InputEvent copy = queue.GetAt(j);
        if (copy.type == kInputEventMouseMove)
            continue;
        manager->RecordInputTime(copy);
        manager->DoGUIEvent(copy, true);
        if (copy.type == kInputEventUsed)
            used.push_back(j);
    }
    // Removal runs from the highest index down so the remaining indices stay right: with 1 and 3
    // used, taking out 1 first would shift event 3 to index 2.
    for (size_t i = used.size(); i-- > 0;)
        queue.RemoveAt(used[i]);
}

void GUIManager::RepaintDisplay(int displayIndex)
{
    GUIManager* manager = GetGUIManager();
    if (manager == nullptr || !HasGUIStates() || displayIndex < 0 || displayIndex >= kGUIDisplayCount)
        return;
    if (InputManager* input = GetInputManagerPtr())
        input->SetResetGUIInput(false);
    // A repaint is the display's last input event with its type replaced, so drawing code sees the
    // current mouse position.
    InputEvent repaint = manager->m_LastEvents[displayIndex];
    repaint.type = kInputEventRepaint;
    repaint.displayIndex = displayIndex;
    manager->DoGUIEvent(repaint, false);
}

void GUIManager::RecordInputTime(const InputEvent& event)
{
    if (event.type != kInputEventMouseDown && event.type != kInputEventMouseUp && event.type != kInputEventKeyDown)
        return;
    if (event.displayIndex < 0 || event.displayIndex >= kGUIDisplayCount)
        return;
    if (TimeManager* time = GetTimeManagerPtr())
        m_LastInputTime[event.displayIndex] = static_cast<float>(time->GetRealtimeSinceStartup());
}

// Pointers are moved, not shared: both GUIState and the manager delete what they hold on
// destruction, so one side must be null at any time. Each call needs a matching MoveFocusStateOut.
void GUIManager::MoveFocusStateIn(GUIState& state, int32_t display)
{
    SavedFocusState& saved = m_SavedFocus[display];
    state.keyboardControl = saved.keyboardControl;
    state.keyboardFocusActive = saved.keyboardFocusActive;
    state.windows = saved.windows;
    state.namedControls = saved.namedControls;
    saved.windows = nullptr;
    saved.namedControls = nullptr;
}

void GUIManager::MoveFocusStateOut(GUIState& state, int32_t display)
{
    SavedFocusState& saved = m_SavedFocus[display];
    saved.keyboardControl = state.keyboardControl;
    saved.keyboardFocusActive = state.keyboardFocusActive;
    saved.windows = state.windows;
    saved.namedControls = state.namedControls;
    state.windows = nullptr;
    state.namedControls = nullptr;
    ReleaseGUIWindowReferences(saved.windows);
}

bool GUIManager::CallNode(const GUIDepthListNode& node, int32_t layoutType, int32_t display)
{
    // A script called earlier in the same event may have destroyed this behaviour, so the ID is
    // looked up before the pointer is used. A vanished one counts as not having used the event.
    if (node.instanceID != 0 && Object::FindLiveObject(node.instanceID) == nullptr)
        return false;
    return node.behaviour->DoGUI(layoutType, 0, display);
}

void GUIManager::DoGUIEvent(InputEvent& event, bool fromInput)
{
    const int32_t display = event.displayIndex;
    GUIState* statePointer = GetGUIStateOfDisplay(display);
    if (statePointer == nullptr)
        return;
    GUIState& state = *statePointer;
    InvokeInternal_MakeMasterEventCurrent(display);
    // The event is copied into the state's record. The caller's event changes only at the end,
    // where the type is written back, so the early returns leave it untouched.
    state.Event() = event;
    PushGUIDisplay(display);
    MoveFocusStateIn(state, display);
    state.pixelsPerPoint = state.clipState.pixelsPerPoint = 1.0f;

    // Even with nobody to call, the focus state and the display pushed above must be given back.
    if (m_Behaviours.next == &m_Behaviours)
    {
        MoveFocusStateOut(state, display);
        m_MouseUsedLast = false;
        PopGUIDisplay();
        return;
    }

    InputEvent& current = state.Event();
    ScreenManager* screen = GetScreenManager();
    // With the cursor locked, the mouse is placed far outside so that no ordinary control
    // rectangle contains it.
    if (screen != nullptr && screen->GetLockCursor() == 1)
        current.mousePosition = Vector2f(-10000.0f, -10000.0f);

    // Read now, because the layout pass overwrites the type and a handler may change the record.
    int32_t tabDirection = 0;
    if (IsTabKey(current))
        tabDirection = (current.modifiers & kInputEventShiftModifier) != 0 ? -1 : 1;

    // Behaviours without GUI layout are called at once; the others are collected for the layout pass.
    std::vector<GUIDepthListNode, stl_allocator<GUIDepthListNode, kMemTempAllocId>> collected;
    bool used = false;
    for (BehaviourListNode* node = m_Behaviours.next; node != &m_Behaviours;)
    {
        // Read before the call, since DoGUI may unlink this node.
        BehaviourListNode* next = node->next;
        ScriptBehaviour* behaviour = BehaviourOfNode(node);
        // One bit per display: display 2 tests mask value 4.
        if ((behaviour->GetGUIDisplayMask() & (1 << display)) != 0)
        {
            if (behaviour->GetUseGUILayout())
                collected.push_back(GUIDepthListNode{0, behaviour, behaviour->GetInstanceID()});
            else if (!used)
                used = behaviour->DoGUI(0, 0, display);
        }
        node = next;
    }

    m_DepthList.clear();
    // Sampled once, so the BeginWindows and EndWindows calls of this event all get the same flag
    // even if a script opens or closes a modal window meanwhile.
    const bool modal = HasModalWindow(state);
    if (!collected.empty())
    {
        const int32_t typeOnEntry = current.type;
        current.type = kInputEventLayout;
        GUIWindows::BeginWindows(state, true, !modal);
        for (const GUIDepthListNode& entry : collected)
        {
            CallNode(entry, 1, display);
            GUIDepthListNode node = entry;
            // ResetForCall starts depth at 1; a value the script sets during layout is left in the
            // state and becomes the sort key.
            node.depth = state.depth;
            m_DepthList.push_back(node);
        }
        state.clipState.BeginOnGUI(current);
        GUIWindows::EndWindows(state, !modal);
        state.clipState.EndOnGUI(current);
        // List sort is stable, so behaviours of equal depth keep the order in which they were
        // added.
        m_DepthList.sort([](const GUIDepthListNode& a, const GUIDepthListNode& b) { return a.depth < b.depth; });
        current.type = typeOnEntry;
    }

    if (fromInput)
    {
        const int32_t typeOnEntry = current.type;
        // Carried over from the previous event, so a used mouse press stays recorded through later
        // events until a repaint clears it.
        state.mouseUsed = m_MouseUsedLast;
        if (!m_DepthList.empty() && current.type != kInputEventUsed)
        {
            bool windowsDispatched = false;
            for (auto it = m_DepthList.begin(); it != m_DepthList.end(); ++it)
            {
                bool windowsHere = false;
                if (!windowsDispatched)
                {
                    const bool last = std::next(it) == m_DepthList.end();
                    // Windows get input just before the first node of depth 1 or more, at the last
                    // node if there is none, or at once when a modal window is up. Depths -1, 0, 1
                    // give: -1, 0, windows, 1.
                    if (last || it->depth >= 1 || HasModalWindow(state))
                    {
                        GUIWindows::BeginWindows(state, true, !modal);
                        windowsDispatched = windowsHere = true;
                    }
                }
                const bool nodeUsed = CallNode(*it, 1, display);
                // Must come before the break below, so that an opened window pass is closed even
                // when the event was used.
                if (windowsHere)
                    GUIWindows::EndWindows(state, !modal);
                if (nodeUsed || current.type == kInputEventUsed)
                {
                    used = true;
                    break;
                }
            }
        }
        used = used || current.type == kInputEventUsed;
        // A press that nothing used takes keyboard focus away from the current control.
        if (typeOnEntry == kInputEventMouseDown && !used)
            state.keyboardControl = 0;
        if (typeOnEntry == kInputEventMouseDown || typeOnEntry == kInputEventMouseUp)
            state.mouseUsed = state.mouseUsed || used;
    }
    else
    {
        state.mouseUsed = false;
        m_MouseUsedLast = false;
        GUIWindows::BeginWindows(state, true, !modal);
        bool windowsDrawn = false;
        // Drawn from highest depth to lowest, so the lowest ends on top. Windows follow the last
        // node of depth 1 or more: sorted depths -1, 0, 1, 1 draw as 1, 1, windows, 0, -1.
        for (auto it = m_DepthList.rbegin(); it != m_DepthList.rend(); ++it)
        {
            CallNode(*it, 1, display);
            const auto following = std::next(it);
            if (!windowsDrawn && (following == m_DepthList.rend() || following->depth < 1))
            {
                state.clipState.BeginOnGUI(current);
                GUIWindows::EndWindows(state, !modal);
                state.clipState.EndOnGUI(current);
                windowsDrawn = true;
            }
        }
        // Drawn after everything else, so the modal window covers all behaviours.
        if (modal)
        {
            state.clipState.BeginOnGUI(current);
            GUIWindows::RepaintModalWindow(state);
            state.clipState.EndOnGUI(current);
        }
    }

    // Tab moves focus only if no handler used the key. It must run before MoveFocusStateOut, which
    // saves the new keyboard control and takes the window list away.
    if (tabDirection != 0 && current.type != kInputEventUsed && !m_DepthList.empty())
        CycleFocus(state, tabDirection);

    MoveFocusStateOut(state, display);
    m_MouseUsedLast = state.mouseUsed;
    if (m_MouseUsedLast)
        SetManagedMouseMoved();
    event.type = current.type;
    PopGUIDisplay();
}

void GUIManager::CycleFocus(GUIState& state, int32_t direction)
{
    std::vector<IDList*, stl_allocator<IDList*, kMemTempAllocId>> lists;
    // A focused window keeps Tab among its own controls; otherwise the search covers the
    // behaviours' lists in depth order. It relies on the positions recorded while the key event
    // was dispatched.
    GUIWindow* focusedWindow = state.windows != nullptr ? state.windows->FocusedWindow() : nullptr;
    if (focusedWindow != nullptr)
        lists.push_back(&focusedWindow->ids);
    else
        for (const GUIDepthListNode& node : m_DepthList)
            lists.push_back(&node.behaviour->GetGUIState().ids);
    state.keyboardControl = CycleKeyboardFocus(lists.data(), lists.size(), direction == 1);
}
