/*
 * Keeps one GUIState per display plus one shared block with the hot control and the control ID
 * counter. GetGUIState picks the state of the innermost pushed display. During a call,
 * GetControlID hands out IDs from the current IDList so that they stay the same from pass to pass,
 * and on key-down it also notes which focusable controls surround the keyboard control.
 * CycleKeyboardFocus later reads those notes to move focus. States must be created before use and
 * hold pointers into the shared block.
 */
#include "Runtime/IMGUI/GUIState.h"

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/IMGUI/GUIWindows.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"

namespace
{
GUIState* s_States[kGUIDisplayCount] = {};
// Doubles as the sign that the states exist; see HasGUIStates.
GUISharedState* s_Shared = nullptr;

// Displays of the events running now, innermost last.
constexpr int kDisplayStackSize = 32;
int32_t s_DisplayStack[kDisplayStackSize];
int s_DisplayStackTop = 0;

// Keyboard search of one focusable control (or the keyboard control when not focusable).
void TrackKeyboardFocus(IDList& list, int32_t id, bool focusable, int32_t keyboardControl)
{
    // A control that cannot take focus by Tab may still hold the keyboard. Noting that it was
    // passed lets the next focusable control become the forward target, while it never becomes a
    // target itself.
    if (!focusable)
    {
        if (id == keyboardControl)
        {
            list.searchState = IDList::kJustPassedKeyboardControl;
            list.keyboardControlSeen = true;
        }
        return;
    }
    // For focusable IDs 5, 6, 7 with the keyboard on 6, a search from its starting state ends with
    // first 5, previous 5, next 7 and last 7. If the keyboard is on 5, previous is never set, and
    // going backward falls through to another list.
    if (list.searchState == IDList::kJustPassedKeyboardControl)
    {
        list.nextFocusableID = id;
        list.searchState = IDList::kSearchDone;
    }
    else if (list.searchState == IDList::kLookingForKeyboardControl)
    {
        if (list.firstFocusableID == -1)
            list.firstFocusableID = id;
        if (id == keyboardControl)
        {
            list.searchState = IDList::kJustPassedKeyboardControl;
            list.keyboardControlSeen = true;
        }
        else
        {
            list.previousFocusableID = id;
        }
    }
    list.lastFocusableID = id;
}

// Searches forward from the position for the same hint, skipping entries whose controls were not
// drawn this time. With hints A, B, C stored, asking for B returns its old ID and moves the
// position to C; asking for A after that finds nothing ahead, so a new entry is appended and the
// position goes to the end. IDs therefore stay stable only while controls ask in the same order.
int32_t NextIDOfList(IDList& list, GUISharedState& shared, int32_t hint, bool focusable)
{
    for (size_t i = list.position; i < list.entries.size(); ++i)
    {
        if (list.entries[i].hint != hint)
            continue;
        if (list.entries[i].id != 0)
        {
            list.position = i + 1;
            return list.entries[i].id;
        }
        break;
    }
    const int32_t id = shared.nextControlID++;
    IDListEntry entry;
    entry.hint = hint;
    entry.id = id;
    entry.focusable = focusable;
    list.entries.push_back(entry);
    list.position = list.entries.size();
    return id;
}
}

GUIState::GUIState(int32_t display) : displayIndex(display)
{
    currentEvent = FENRA_NEW(InputEvent, kMemDefault)(display);
    ownsCurrentEvent = true;
    clipState.displayIndex = display;
}

GUIState::~GUIState()
{
    // Windows and named controls are still here only if they were not moved out to the GUI
    // manager, which then owns them.
    ClearTooltipsAndPendingName();
    if (ownsCurrentEvent)
        FENRA_DELETE(currentEvent, kMemDefault);
    if (windows != nullptr)
        DestroyGUIWindowList(windows);
    if (namedControls != nullptr)
        FENRA_DELETE(namedControls, kMemDefault);
}

void GUIState::SetCurrentEvent(InputEvent* event)
{
    // Without this test, passing the state's own record would delete it while it stays current.
    if (event == currentEvent)
        return;
    if (ownsCurrentEvent)
        FENRA_DELETE(currentEvent, kMemDefault);
    // The new event is borrowed: the state never deletes it, so the caller must keep it alive
    // while it is current.
    currentEvent = event;
    ownsCurrentEvent = false;
}

int32_t GUIState::GetControlID(int32_t hint, int32_t focusType, const Rectf* rect)
{
    // Outside a GUI call there is no list to match against, so each request gets a fresh number
    // that will not repeat in the next pass.
    if (currentIDList == nullptr)
        return shared->nextControlID++;
    InputEvent& event = Event();
    // Returns before the list moves on: once the event is used, the remaining controls get -1 and
    // are not matched.
    if (event.type == kInputEventUsed)
        return -1;
    const bool focusable = IsKeyboardFocusable(focusType);
    IDList& list = *currentIDList;
    const int32_t id = NextIDOfList(list, *shared, hint, focusable);
    // Disabled controls are left out, so Tab passes over them.
    if (event.type == kInputEventKeyDown && enabled != 0)
        TrackKeyboardFocus(list, id, focusable, keyboardControl);
    // NextIDOfList leaves the position one past the entry it returned, so position - 1 is this
    // control. Layout is excluded because rectangles are not settled yet in that pass.
    if (rect != nullptr && event.type != kInputEventLayout && event.type != kInputEventUsed && focusable &&
        list.position > 0)
        list.entries[list.position - 1].rect = *rect;
    if (pendingControlName != nullptr)
    {
        if (namedControls == nullptr)
            namedControls = FENRA_NEW(GUINamedControls, kMemDefault)();
        // An ID keeps a single name: older names for it are erased before the new one is stored. A
        // name already used by another control moves to this one.
        for (auto it = namedControls->begin(); it != namedControls->end();)
            it = it->second.id == id ? namedControls->erase(it) : std::next(it);
        (*namedControls)[*pendingControlName] = GUINamedControl{id, GetDrawnWindowID()};
        FENRA_DELETE(pendingControlName, kMemDefault);
        pendingControlName = nullptr;
    }
    return id;
}

void GUIState::SetPendingControlName(const char* name)
{
    // Waits for the next control that gets an ID from the list; a second call before then replaces
    // the name, and EndOnGUI discards one nobody took.
    if (pendingControlName == nullptr)
        pendingControlName = FENRA_NEW(core::string, kMemDefault)();
    *pendingControlName = name;
}

int32_t GUIState::GetDrawnWindowID() const
{
    const GUIWindow* drawn = windows != nullptr ? windows->drawnWindow : nullptr;
    return drawn != nullptr ? drawn->id : -1;
}

void GUIState::ResetForCall(IDList* list)
{
    currentIDList = list;
    color = backgroundColor = contentColor = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    enabled = 1;
    changed = false;
    // The default depth the GUI manager reads after the layout call if the script sets none.
    depth = 1;
    if (list != nullptr)
        list->BeginPass();
}

void GUIState::BeginOnGUI(IDList* list)
{
    ResetForCall(list);
    // Undone by EndOnGUI, so the two calls must be paired.
    ++nestingDepth;
}

void GUIState::EndOnGUI()
{
    ClearTooltipsAndPendingName();
    // From here GetControlID falls back to the plain counter until the next BeginOnGUI.
    currentIDList = nullptr;
    --nestingDepth;
}

void GUIState::ClearTooltipsAndPendingName()
{
    for (GUIString** tooltip : {&mouseTooltip, &keyboardTooltip})
    {
        if (*tooltip != nullptr)
            FENRA_DELETE(*tooltip, kMemDefault);
        *tooltip = nullptr;
    }
    if (pendingControlName != nullptr)
        FENRA_DELETE(pendingControlName, kMemDefault);
    pendingControlName = nullptr;
}

void GUIState::SetMouseTooltip(const GUIString& tooltip)
{
    // The string is allocated on first use, owned by the state and reused until
    // ClearTooltipsAndPendingName deletes it.
    if (mouseTooltip == nullptr)
        mouseTooltip = FENRA_NEW(GUIString, kMemDefault)();
    *mouseTooltip = tooltip;
}

void GUIState::SetKeyboardTooltip(const GUIString& tooltip)
{
    if (keyboardTooltip == nullptr)
        keyboardTooltip = FENRA_NEW(GUIString, kMemDefault)();
    *keyboardTooltip = tooltip;
}

void CreateGUIStates()
{
    if (s_Shared != nullptr)
        return;
    // Made before the states, since each one is given a pointer to it.
    s_Shared = FENRA_NEW(GUISharedState, kMemDefault)();
    for (int display = 0; display < kGUIDisplayCount; ++display)
    {
        s_States[display] = FENRA_NEW(GUIState, kMemDefault)(display);
        s_States[display]->shared = s_Shared;
    }
    s_DisplayStackTop = 0;
}

void DestroyGUIStates()
{
    // States are deleted before the shared block they point to.
    for (GUIState*& state : s_States)
    {
        if (state != nullptr)
            FENRA_DELETE(state, kMemDefault);
        state = nullptr;
    }
    if (s_Shared != nullptr)
        FENRA_DELETE(s_Shared, kMemDefault);
    s_Shared = nullptr;
    s_DisplayStackTop = 0;
}

bool HasGUIStates()
{
    return s_Shared != nullptr;
}

GUIState* GetGUIStateOfDisplay(int32_t display)
{
    if (display < 0 || display >= kGUIDisplayCount)
        return nullptr;
    return s_States[display];
}

GUIState& GetGUIState()
{
    // With no display pushed, or one out of range, display 0 answers. Valid only while the states
    // exist, because the result is dereferenced.
    const int32_t display = s_DisplayStackTop > 0 ? s_DisplayStack[s_DisplayStackTop - 1] : 0;
    GUIState* state = GetGUIStateOfDisplay(display);
    return state != nullptr ? *state : *s_States[0];
}

GUISharedState* GetGUISharedState()
{
    return s_Shared;
}

void PushGUIDisplay(int32_t display)
{
    // Deeper nesting than the stack holds keeps the innermost display on top.
    if (s_DisplayStackTop < kDisplayStackSize)
        s_DisplayStack[s_DisplayStackTop++] = display;
    else
        s_DisplayStack[kDisplayStackSize - 1] = display;
}

void PopGUIDisplay()
{
    if (s_DisplayStackTop > 0)
        --s_DisplayStackTop;
}

int32_t CycleKeyboardFocus(IDList* const* lists, size_t count, bool forward)
{
    if (count == 0)
        return 0;
    // The value count stands for "no list saw the keyboard control".
    size_t found = count;
    for (size_t i = 0; i < count; ++i)
    {
        if (lists[i]->keyboardControlSeen)
        {
            found = i;
            break;
        }
    }
    if (forward)
    {
        if (found < count && lists[found]->nextFocusableID != -1)
            return lists[found]->nextFocusableID;
        // Starts after the found list and wraps round to it: with 3 lists and the control in list
        // 2, the order is 0, 1, 2, so focus can return to the first control of its own list.
        const size_t start = found < count ? (found + 1) % count : 0;
        for (size_t step = 0; step < count; ++step)
        {
            const IDList& list = *lists[(start + step) % count];
            if (list.firstFocusableID != -1)
                return list.firstFocusableID;
        }
        return 0;
    }
    if (found < count && lists[found]->previousFocusableID != -1)
        return lists[found]->previousFocusableID;
    // From the list before the found one (from the last without one), the found list examined last.
    const size_t own = found < count ? found : 0;
    // With 3 lists and the control in list 1 the order is 0, 2, 1; with none found it is 2, 1, 0.
    // Adding count before subtracting keeps the unsigned index from wrapping below zero.
    for (size_t step = 1; step <= count; ++step)
    {
        const IDList& list = *lists[(own + count - step) % count];
        if (list.lastFocusableID != -1)
            return list.lastFocusableID;
    }
    return 0;
}

int32_t GetHotControl()
{
    return s_Shared != nullptr ? s_Shared->hotControl : 0;
}

void SetHotControl(int32_t id)
{
    if (s_Shared == nullptr)
        return;
    // A nonzero ID takes the mouse capture and 0 gives it up. The stored ID changes only after
    // that call, so code run by it still reads the previous hot control.
    if (id != 0)
        InvokeTakeCapture();
    else
        InvokeRemoveCapture();
    s_Shared->hotControl = id;
}
