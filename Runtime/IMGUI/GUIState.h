#pragma once

// The state the immediate-mode GUI calls of one display share while an
// event runs through OnGUI: colours, the enabled and changed flags, the
// current event, the keyboard control, tooltips, windows and the clip stack;
// and the record that all eight displays share (the control id counter, the
// hot control). Control ids come from the running code's IDList, so that a
// control finds its id again from event to event. Main thread only.

#include <cstdint>
#include <map>

#include "Runtime/Core/Containers/StlAllocator.h"
#include "Runtime/Core/Containers/String.h"
#include "Runtime/IMGUI/GUIClipState.h"
#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Misc/GUIEventQueue.h"
#include "Runtime/Objects/Modules/IMGUIIDList.h"

struct GUIWindowList;

inline constexpr int kGUIDisplayCount = 8;

// Focus types of control ids: the native button asks with 0, boxes with 2.
enum GUIFocusType : int32_t
{
    kGUIFocusNative = 0,
    kGUIFocusKeyboard = 1,
    kGUIFocusPassive = 2,
};

// Focusable: 1 or any value above 2, compared as unsigned.
inline bool IsKeyboardFocusable(int32_t focusType)
{
    const uint32_t type = static_cast<uint32_t>(focusType);
    return type == 1 || type > 2;
}

struct GUISharedState
{
    int32_t nextControlID = 1;
    int32_t hotControl = 0;
    // False while a window covers the mouse: controls behind it show no hover.
    bool mouseOverArea = true;
    // While set, no OnGUI runs.
    bool suspended = false;
};

struct GUINamedControl
{
    int32_t id = 0;
    // -1 outside windows.
    int32_t windowID = -1;
};
using GUINamedControls =
    std::map<core::string, GUINamedControl, std::less<core::string>,
             stl_allocator<std::pair<const core::string, GUINamedControl>, kMemDefaultId>>;

struct GUIState
{
    explicit GUIState(int32_t display);
    ~GUIState();
    GUIState(const GUIState&) = delete;
    GUIState& operator=(const GUIState&) = delete;

    int32_t keyboardControl = 0;
    GUINamedControls* namedControls = nullptr;
    GUIWindowList* windows = nullptr;
    ColorRGBAf color{1.0f, 1.0f, 1.0f, 1.0f};
    ColorRGBAf backgroundColor{1.0f, 1.0f, 1.0f, 1.0f};
    ColorRGBAf contentColor{1.0f, 1.0f, 1.0f, 1.0f};
    int32_t enabled = 1;
    bool changed = false;
    // 1 at the start of every OnGUI; read after a layout pass as the behaviour's sort key.
    int32_t depth = 0;
    int32_t keyboardFocusActive = 1;
    core::string* pendingControlName = nullptr;
    GUIString* mouseTooltip = nullptr;
    GUIString* keyboardTooltip = nullptr;
    IDList* currentIDList = nullptr;
    GUIClipState clipState;
    bool mouseUsed = false;
    GUISharedState* shared = nullptr;
    InputEvent* currentEvent = nullptr;
    bool ownsCurrentEvent = true;
    // OnGUI and window functions running now; 0 outside GUI code.
    int32_t nestingDepth = 0;
    float pixelsPerPoint = 1.0f;
    int32_t displayIndex = 0;

    InputEvent& Event() { return *currentEvent; }
    // The state points at a record it does not own (a managed event's); one it owned is freed.
    void SetCurrentEvent(InputEvent* event);

    // The control id for the call: stable while the calls come in the same order with the same hints.
    int32_t GetControlID(int32_t hint, int32_t focusType, const Rectf* rect = nullptr);
    // The name the next control id gets.
    void SetPendingControlName(const char* name);
    // The id of the window whose function runs now, -1 outside windows.
    int32_t GetDrawnWindowID() const;

    // Around every OnGUI and window function.
    void BeginOnGUI(IDList* list);
    void EndOnGUI();
    // The per-call values (colours, enabled, changed, depth, ids) at their start.
    void ResetForCall(IDList* list);
    void ClearTooltipsAndPendingName();

    void SetMouseTooltip(const GUIString& tooltip);
    void SetKeyboardTooltip(const GUIString& tooltip);
};

// Creates the eight states and the shared record / frees them.
void CreateGUIStates();
void DestroyGUIStates();
// The state of a display 0-7; null outside the module's life.
GUIState* GetGUIStateOfDisplay(int32_t display);
// The state of the display whose event runs now (display 0 when none does).
GUIState& GetGUIState();
bool HasGUIStates();
GUISharedState* GetGUISharedState();

// The display stack of nested events.
void PushGUIDisplay(int32_t display);
void PopGUIDisplay();

// Tab and Shift+Tab: the id that gets keyboard focus next, 0 for none.
int32_t CycleKeyboardFocus(IDList* const* lists, size_t count, bool forward);

// Hot control: taking it takes the managed mouse capture, 0 releases it.
int32_t GetHotControl();
void SetHotControl(int32_t id);
