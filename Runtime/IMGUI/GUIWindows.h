#pragma once

// The immediate-mode GUI's windows of one display: declared by the window
// call during OnGUI, called later at their place in the input and drawing
// order inside a clip of their rectangle. Windows draw above the behaviours'
// GUI and get input before them, come to the front when clicked, and go
// when a layout pass no longer declares them. Main thread only.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Objects/Modules/IMGUIIDList.h"
#include "Runtime/Scripting/Backend/ScriptingObjectHandle.h"

struct GUIState;

struct GUIWindow
{
    int32_t id = 0;
    // The declaring behaviour's instance id.
    int32_t owner = 0;
    IDList ids;
    Rectf rect{0.0f, 0.0f, 0.0f, 0.0f};
    // -1 when created or clicked (to the front); 0..n-1 after sorting.
    int32_t depth = -1;
    GUIContent title;
    bool used = false;
    bool moved = false;
    bool forceRect = false;
    // The managed delegate, skin and style, from a declaration to the end of the event.
    ScriptingObjectHandle function;
    ScriptingObjectHandle skin;
    ScriptingObjectHandle style;
    ColorRGBAf color{1.0f, 1.0f, 1.0f, 1.0f};
    ColorRGBAf backgroundColor{1.0f, 1.0f, 1.0f, 1.0f};
    ColorRGBAf contentColor{1.0f, 1.0f, 1.0f, 1.0f};
    bool enabled = true;
    Matrix4x4f matrix = Matrix4x4f::identity;

    ~GUIWindow() { ReleaseReferences(); }
    void ReleaseReferences();
};

struct GUIWindowList
{
    // Front first after sorting.
    dynamic_array<GUIWindow*> windows{kMemDefault};
    int32_t focusedWindowID = -1;
    bool needsSorting = false;
    GUIWindow* drawnWindow = nullptr;
    GUIWindow* modalWindow = nullptr;

    GUIWindow* Find(int32_t id) const;
    GUIWindow* FocusedWindow() const;
};

void DestroyGUIWindowList(GUIWindowList* list);
// Releases every window's delegate, skin and style.
void ReleaseGUIWindowReferences(GUIWindowList* list);

namespace GUIWindows
{
// Flags: bits 0-7 force rect, bits 8-15 modal.
Rectf DoWindow(GUIState& state, int32_t id, int32_t owner, const Rectf& rect, ScriptingObjectPtr function,
               const GUIContent& title, ScriptingObjectPtr style, ScriptingObjectPtr skin, int32_t flags);
void BeginWindows(GUIState& state, bool resetClip, bool noModal);
void EndWindows(GUIState& state, bool noModal);
void RepaintModalWindow(GUIState& state);
void MoveWindow(GUIState& state, int32_t id, const Rectf& rect);
Rectf GetWindowRect(GUIState& state, int32_t id);
}
