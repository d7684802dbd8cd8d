/*
 * Keeps the GUI windows that scripts declare and runs their functions around an OnGUI pass.
 * DoWindow only records a window; BeginWindows gives an input event to one target, and EndWindows
 * runs the windows for layout and repaint. The modal window is held outside the list and is
 * repainted by RepaintModalWindow. Layout decides lifetimes: BeginWindows clears the used flags,
 * DoWindow sets them and EndWindows destroys windows left unset, so the calls must come in that
 * order. The list runs from front to back, lowest depth first.
 */
#include "Runtime/IMGUI/GUIWindows.h"

#include <algorithm>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyleDrawing.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"

namespace
{
bool ContainsInclusiveTopLeft(const Rectf& rect, const Vector2f& point)
{
    return point.x >= rect.x && point.x < rect.x + rect.width && point.y >= rect.y && point.y < rect.y + rect.height;
}

// Frees the record only; taking the pointer out of the list or the modal slot is up to the caller.
void DestroyWindow(GUIWindow* window)
{
    FENRA_DELETE(window, kMemDefault);
}

// Depths are renumbered from 0 after sorting, so setting one to -1 brings that window to the
// front. Depths 0, 1 and -1 put the third window first, then number them 0, 1, 2. The stable sort
// keeps windows of equal depth in their order.
void SortWindows(GUIWindowList& list)
{
    std::stable_sort(list.windows.begin(), list.windows.end(),
                     [](const GUIWindow* a, const GUIWindow* b) { return a->depth < b->depth; });
    for (size_t i = 0; i < list.windows.size(); ++i)
        list.windows[i]->depth = static_cast<int32_t>(i);
}

void SortIfNeeded(GUIWindowList& list)
{
    if (list.needsSorting)
        SortWindows(list);
}

// What the state keeps while windows run, restored afterwards.
struct SavedWindowState
{
    explicit SavedWindowState(GUIState& state)
        : matrix(state.clipState.matrix), color(state.color), backgroundColor(state.backgroundColor),
          contentColor(state.contentColor), enabled(state.enabled)
    {
    }
    void Restore(GUIState& state) const
    {
        // Goes through SetMatrix instead of a plain assignment, because the event's mouse position
        // has to follow the matrix.
        state.clipState.SetMatrix(state.Event(), matrix);
        state.color = color;
        state.backgroundColor = backgroundColor;
        state.contentColor = contentColor;
        state.enabled = enabled;
    }
    Matrix4x4f matrix;
    ColorRGBAf color, backgroundColor, contentColor;
    int32_t enabled;
};

// Leaves the clip state's matrix at the last window tried; BeginWindows and EndWindows undo that
// with SavedWindowState.
GUIWindow* FindWindowUnderMouse(GUIWindowList& list, GUIState& state)
{
    // SetMatrix converts the mouse position for each window, so it works on a copy and the real
    // event stays as it is.
    InputEvent copy = state.Event();
    if (list.modalWindow != nullptr && ContainsInclusiveTopLeft(list.modalWindow->rect, copy.mousePosition))
        return list.modalWindow;
    // The list runs from front to back, so the first hit is the window on top.
    for (GUIWindow* window : list.windows)
    {
        state.clipState.SetMatrix(copy, window->matrix);
        if (ContainsInclusiveTopLeft(window->rect, copy.mousePosition))
            return window;
    }
    return nullptr;
}

// Besides picking the window for BeginWindows, this moves the focus, reorders the list, sets
// mouseOverArea and clears the used flags, so it should run once per event. With noModal the modal
// window is not a target of its own accord.
GUIWindow* GetEventTarget(GUIState& state, bool noModal)
{
    GUIWindowList& list = *state.windows;
    GUIWindow* modal = noModal ? nullptr : list.modalWindow;
    switch (state.Event().type)
    {
        case kInputEventMouseDown:
        {
            // Cleared before the search, so a click beside all windows takes the focus from them.
            list.focusedWindowID = -1;
            GUIWindow* target = modal != nullptr ? modal : FindWindowUnderMouse(list, state);
            if (target == nullptr)
                return nullptr;
            // Below the renumbered depths, which start at 0, so the sort puts the clicked window
            // in front.
            target->depth = -1;
            list.focusedWindowID = target->id;
            SortWindows(list);
            return target;
        }
        case kInputEventMouseUp:
        case kInputEventMouseMove:
        case kInputEventMouseDrag:
            if (modal != nullptr)
                return modal;
            // While a control is hot, its drag and release go to the focused window even when the
            // mouse has left it.
            return GetHotControl() == 0 ? FindWindowUnderMouse(list, state) : list.FocusedWindow();
        case kInputEventScrollWheel:
        case kInputEventDragUpdated:
        case kInputEventDragPerform:
        case kInputEventDragExited:
            return modal != nullptr ? modal : FindWindowUnderMouse(list, state);
        case kInputEventRepaint:
            // Controls outside the windows show hover only where no window covers the mouse. Null
            // is returned because EndWindows repaints the windows.
            state.shared->mouseOverArea = modal == nullptr && FindWindowUnderMouse(list, state) == nullptr;
            return nullptr;
        case kInputEventLayout:
            // Starts a new round: windows that DoWindow does not declare again before EndWindows
            // are destroyed there.
            for (GUIWindow* window : list.windows)
                window->used = false;
            if (list.modalWindow != nullptr)
                list.modalWindow->used = false;
            return nullptr;
        default:
            return modal != nullptr ? modal : list.FocusedWindow();
    }
}

// Runs one window's function with the colours, enabled flag and matrix it was declared with. The
// clip, id list, nesting depth and focus flag are put back at the end; colours and matrix are left
// to the caller.
void CallWindow(GUIWindow& window, GUIState& state)
{
    GUIWindowList& list = *state.windows;
    InputEvent& event = state.Event();
    state.color = window.color;
    state.backgroundColor = window.backgroundColor;
    state.contentColor = window.contentColor;
    state.enabled = window.enabled ? 1 : 0;
    // Must come before the mouse test below, which needs the mouse in the window's own space.
    state.clipState.SetMatrix(event, window.matrix);
    // While set, DoWindow refuses to declare a window.
    list.drawnWindow = &window;
    const bool mouseInWindow = ContainsInclusiveTopLeft(window.rect, event.mousePosition);
    if (event.type == kInputEventRepaint && mouseInWindow)
        state.mouseUsed = true;
    const int32_t keptFocusActive = state.keyboardFocusActive;
    const bool focused = list.focusedWindowID == window.id;
    // Controls look keyboard-focused only in the focused window, and only if the GUI as a whole
    // had the focus.
    state.keyboardFocusActive = (keptFocusActive != 0 && focused) ? 1 : 0;
    if (event.type == kInputEventRepaint)
    {
        if (const GUIStyle* style = static_cast<const GUIStyle*>(ScriptingObjectGetCachedPtr(window.style.GetTarget())))
            GUIStyleDrawing::Draw(*style, state, window.rect, window.title, mouseInWindow, false, focused, false);
    }
    state.clipState.Push(event, window.rect, Vector2f(0.0f, 0.0f), Vector2f(0.0f, 0.0f), false);
    IDList* previousList = state.currentIDList;
    // Each window has its own id list, so its control ids do not shift when other windows come or
    // go.
    state.ResetForCall(&window.ids);
    ++state.nestingDepth;
    ScriptingExceptionPtr exception = nullptr;
    InvokeCallWindowDelegate(window.function.GetTarget(), window.id, window.owner, window.skin.GetTarget(),
                             window.forceRect ? 1 : 0, window.rect.width, window.rect.height, window.style.GetTarget(),
                             &exception);
    // An exception that only ends the GUI early is taken as handled; others are logged. Either way
    // the cleanup below still runs.
    if (exception != nullptr && !InvokeEndGUIFromException(exception))
        LogScriptingException(exception, window.owner);
    state.ClearTooltipsAndPendingName();
    --state.nestingDepth;
    state.currentIDList = previousList;
    // Asks for the event again, because the function may have made the state point at another
    // record.
    state.clipState.Pop(state.Event());
    list.drawnWindow = nullptr;
    state.keyboardFocusActive = keptFocusActive;
}
}

void GUIWindow::ReleaseReferences()
{
    function.Release();
    skin.Release();
    style.Release();
}

// Looks through the ordinary windows first, then the modal one, which is not in the list.
GUIWindow* GUIWindowList::Find(int32_t id) const
{
    for (GUIWindow* window : windows)
        if (window->id == id)
            return window;
    return modalWindow != nullptr && modalWindow->id == id ? modalWindow : nullptr;
}

GUIWindow* GUIWindowList::FocusedWindow() const
{
    return focusedWindowID == -1 ? nullptr : Find(focusedWindowID);
}

void DestroyGUIWindowList(GUIWindowList* list)
{
    if (list == nullptr)
        return;
    for (GUIWindow* window : list->windows)
        DestroyWindow(window);
    if (list->modalWindow != nullptr)
        DestroyWindow(list->modalWindow);
    FENRA_DELETE(list, kMemDefault);
}

void ReleaseGUIWindowReferences(GUIWindowList* list)
{
    if (list == nullptr)
        return;
    for (GUIWindow* window : list->windows)
        window->ReleaseReferences();
    if (list->modalWindow != nullptr)
        list->modalWindow->ReleaseReferences();
}

namespace GUIWindows
{
Rectf DoWindow(GUIState& state, int32_t id, int32_t owner, const Rectf& rect, ScriptingObjectPtr function,
               const GUIContent& title, ScriptingObjectPtr style, ScriptingObjectPtr skin, int32_t flags)
{
    // Created with the first window; the other functions take a null list as having no windows.
    if (state.windows == nullptr)
        state.windows = FENRA_NEW(GUIWindowList, kMemDefault)();
    GUIWindowList& list = *state.windows;
    if (list.drawnWindow != nullptr)
    {
        ErrorString("GUI Error: You called GUI.Window inside a another window's function. Ensure to call it in a "
                    "OnGUI code path.");
        return Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    }
    // The flags hold two bytes: the low one is forceRect, the next one modal. 257 sets both, 256
    // only modal.
    const bool modal = ((flags >> 8) & 0xFF) != 0;
    GUIWindow* window = nullptr;
    for (GUIWindow* candidate : list.windows)
        if (candidate->id == id)
            window = candidate;
    bool isModalWindow = false;
    if (window == nullptr && list.modalWindow != nullptr && list.modalWindow->id == id)
    {
        window = list.modalWindow;
        isModalWindow = true;
    }
    if (window == nullptr)
    {
        if (modal && list.modalWindow != nullptr)
        {
            ReportLogMessage("You cannot show two modal windows at once", 0, "Runtime/IMGUI/GUIWindows", 128,
                             kLogModeError, 0);
            return rect;
        }
        window = FENRA_NEW(GUIWindow, kMemDefault)();
        window->id = id;
        window->owner = owner;
        // In front of the existing windows once the list is sorted.
        window->depth = -1;
        if (modal)
        {
            list.modalWindow = window;
        }
        else
        {
            list.windows.push_back(window);
            list.needsSorting = true;
        }
    }
    else if (modal && !isModalWindow)
    {
        if (list.modalWindow != nullptr)
        {
            ReportLogMessage("Attempting to show modal windows at once; the newer windows will not be modal", 0,
                             "Runtime/IMGUI/GUIWindows", 167, kLogModeError, 0);
        }
        else
        {
            // The pointer moves from the list to the modal slot, so it is held in one place only
            // and is not freed twice.
            list.windows.erase(std::find(list.windows.begin(), list.windows.end(), window));
            list.modalWindow = window;
            list.needsSorting = true;
        }
    }
    // A rect set by MoveWindow wins once over the one the script passes, which is still the old
    // one. The script learns the new rect from the return value.
    if (window->moved)
        window->moved = false;
    else
        window->rect = rect;
    window->title = title;
    window->style.Release();
    window->style.AcquireStrong(style);
    window->function.Release();
    window->function.AcquireStrong(function);
    window->skin.Release();
    window->skin.AcquireStrong(skin);
    window->used = true;
    // The function runs later, when the state may have other values, so the ones from the
    // declaration are kept for CallWindow.
    window->enabled = state.enabled != 0;
    window->color = state.color;
    window->backgroundColor = state.backgroundColor;
    window->contentColor = state.contentColor;
    window->matrix = state.clipState.matrix;
    window->forceRect = (flags & 0xFF) != 0;
    return window->rect;
}

void BeginWindows(GUIState& state, bool resetClip, bool noModal)
{
    if (state.windows == nullptr)
        return;
    GUIWindowList& list = *state.windows;
    // Taken before the clip state is reset, so it holds the caller's matrix.
    const SavedWindowState saved(state);
    if (resetClip)
        state.clipState.BeginOnGUI(state.Event());
    SortIfNeeded(list);
    GUIWindow* target = GetEventTarget(state, noModal);
    // The function is the one the last declaration left; once its references are released, a
    // window gets no events until it is declared again.
    if (target != nullptr && target->function.GetTarget() != nullptr)
    {
        CallWindow(*target, state);
        // With a modal window open, the GUI behind it must not react to the same click or scroll.
        // Mouse motion and release are let through while a control is hot, so that control can
        // finish its drag.
        if (list.modalWindow != nullptr && !noModal)
        {
            InputEvent& event = state.Event();
            const int32_t type = event.type;
            const bool mouseMotion =
                type == kInputEventMouseUp || type == kInputEventMouseMove || type == kInputEventMouseDrag;
            if (type == kInputEventMouseDown || type == kInputEventScrollWheel ||
                (mouseMotion && GetHotControl() == 0))
                event.type = kInputEventIgnore;
        }
    }
    saved.Restore(state);
    if (resetClip)
        state.clipState.EndOnGUI(state.Event());
}

void EndWindows(GUIState& state, bool noModal)
{
    if (state.windows == nullptr)
        return;
    GUIWindowList& list = *state.windows;
    const SavedWindowState saved(state);
    // Read once, because a window function can change the type by using the event.
    const int32_t type = state.Event().type;
    if (type == kInputEventRepaint)
    {
        GUIWindow* target = list.modalWindow != nullptr ? list.modalWindow : FindWindowUnderMouse(list, state);
        // From back to front, so that windows in front paint over those behind.
        for (size_t i = list.windows.size(); i-- > 0;)
        {
            GUIWindow* window = list.windows[i];
            // Only the topmost window under the mouse shows hover, and none does while a modal
            // window is open.
            state.shared->mouseOverArea = window == target && list.modalWindow == nullptr;
            CallWindow(*window, state);
        }
        state.shared->mouseOverArea = noModal || list.modalWindow == nullptr;
    }
    else if (type == kInputEventLayout)
    {
        // Going backwards keeps the indexes still to be visited valid after an erase.
        for (size_t i = list.windows.size(); i-- > 0;)
        {
            if (list.windows[i]->used)
                continue;
            DestroyWindow(list.windows[i]);
            list.windows.erase(list.windows.begin() + static_cast<std::ptrdiff_t>(i));
            list.needsSorting = true;
        }
        // The focus must not stay on an id whose window has just been destroyed.
        if (list.Find(list.focusedWindowID) == nullptr)
            list.focusedWindowID = -1;
        if (!noModal && list.modalWindow != nullptr && !list.modalWindow->used)
        {
            DestroyWindow(list.modalWindow);
            list.modalWindow = nullptr;
            if (list.focusedWindowID != -1 && list.Find(list.focusedWindowID) == nullptr)
                list.focusedWindowID = -1;
        }
        SortIfNeeded(list);
        if (!noModal && list.modalWindow != nullptr)
            CallWindow(*list.modalWindow, state);
        for (size_t i = 0; i < list.windows.size(); ++i)
            CallWindow(*list.windows[i], state);
    }
    saved.Restore(state);
    // References stay after layout, because BeginWindows calls these functions for the event that
    // follows. With a modal window they stay on other events too, until RepaintModalWindow has
    // used them.
    if (type != kInputEventLayout && (noModal || list.modalWindow == nullptr))
        ReleaseGUIWindowReferences(&list);
}

void RepaintModalWindow(GUIState& state)
{
    if (state.windows == nullptr)
        return;
    GUIWindowList& list = *state.windows;
    const int32_t type = state.Event().type;
    if (type == kInputEventRepaint)
    {
        // The modal window lies over everything else, so its controls may show hover.
        state.shared->mouseOverArea = true;
        if (list.modalWindow != nullptr)
            CallWindow(*list.modalWindow, state);
    }
    if (type != kInputEventLayout)
        ReleaseGUIWindowReferences(&list);
}

void MoveWindow(GUIState& state, int32_t id, const Rectf& rect)
{
    if (state.windows == nullptr)
        return;
    GUIWindow* window = state.windows->Find(id);
    if (window == nullptr)
        return;
    const Rectf& current = window->rect;
    // An unchanged rect must not set the flag, or the next DoWindow would ignore the rect it is
    // given.
    if (current.x != rect.x || current.y != rect.y || current.width != rect.width || current.height != rect.height)
    {
        window->rect = rect;
        window->moved = true;
    }
}

// An unknown id gives an empty rect, not an error.
Rectf GetWindowRect(GUIState& state, int32_t id)
{
    const GUIWindow* window = state.windows != nullptr ? state.windows->Find(id) : nullptr;
    return window != nullptr ? window->rect : Rectf(0.0f, 0.0f, 0.0f, 0.0f);
}
}
