// Internal calls of the immediate-mode GUI: FenraEngine.Event over its
// native event record, FenraEngine.GUI's colours, native label and button,
// materials and windows, FenraEngine.GUILayoutUtility's window rectangles,
// FenraEngine.GUIStyle and FenraEngine.GUIStyleState over their native
// records, FenraEngine.GUIUtility and FenraEngine.GUIClip. Calls without an
// object act on the GUI state of the display whose event runs now; outside
// the module's life they do nothing and answer zero.

#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Export/IMGUI/GUIStyle.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/IMGUI/GUIEvents.h"
#include "Runtime/IMGUI/GUIResources.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyleDrawing.h"
#include "Runtime/IMGUI/GUIWindows.h"
#include "Runtime/Scripting/ScriptingBindings.h"
#include "Runtime/Shaders/Materials/Material.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Utilities/CopyBuffer.h"
#include "artifacts/generated/common/runtime/BindingRegistration.h"

namespace
{
// The drag of the window title being moved: the grab point relative to the window.
Vector2f s_WindowDragOffset{0.0f, 0.0f};
// DragWindow passes this as its control hint. The id obtained on mouse down is compared with the
// hot control on later events, so the hint must stay the same from event to event.
constexpr int32_t kDragWindowHint = 0x44725706;

// Gives null when there are no GUI states, which lets callers test one pointer before touching any
// GUI data.
GUIState* CurrentState()
{
    return HasGUIStates() ? &GetGUIState() : nullptr;
}

// The length is passed along with the characters, so the copy does not depend on a terminator. A
// null string becomes an empty one.
GUIString ToGUIString(orrery::String* text)
{
    return text != nullptr ? GUIString(text->GetChars(), size_t(text->GetLength())) : GUIString();
}

// The managed content as the native calls take it (one record, reused).
const GUIContent& NativeContent(ScriptingObjectPtr managed)
{
    // One static record serves all callers, so the returned reference holds its content only until
    // the next call. Code that needs it longer must copy it, as Internal_DoWindow does.
    static GUIContent s_Content;
    // Clearing comes before the null test, so null content yields an empty record and not the text
    // of the previous control.
    s_Content.Clear();
    auto* content = static_cast<FenraEngine::GUIContent*>(managed);
    if (content == nullptr)
    {
        WarningString("GUIContent is null. Use GUIContent.none.");
        return s_Content;
    }
    s_Content.text = ToGUIString(content->m_Text);
    s_Content.tooltip = ToGUIString(content->m_Tooltip);
    ::Object* image = ScriptingObjectArgument<::Object>(reinterpret_cast<ScriptingObjectPtr>(content->m_Image));
    // The image is kept as an instance ID and not as a pointer; 0 means no image.
    s_Content.image = image != nullptr ? image->GetInstanceID() : 0;
    return s_Content;
}

InputEvent& EventOf(ScriptingObjectPtr self)
{
    return *ScriptingGetRef<InputEvent>(self);
}

// The state of the event's display, for the type filters.
const GUIState* StateOfEvent(const InputEvent& event)
{
    // The display is taken from the event itself, not from the current GUI state. Callers must be
    // ready for null.
    return GetGUIStateOfDisplay(event.displayIndex);
}

::GUIStyle& StyleOf(ScriptingObjectPtr self)
{
    return *ScriptingGetRef<::GUIStyle>(self);
}

::GUIStyle& StyleAt(void* pointer)
{
    // Style pointers arrive raw from the managed side, without a wrapper to check, so null is
    // caught here. The raise must not return, since the pointer is dereferenced next.
    if (pointer == nullptr)
        RaiseNullReferenceException("GetRef");
    return *static_cast<::GUIStyle*>(pointer);
}

ScriptingObjectPtr MaterialObject(Material* material)
{
    // A missing material is answered with a null reference and no wrapper is asked for.
    return material != nullptr ? GetOrCreateScriptingObject(material) : nullptr;
}

// Event ---------------------------------------------------------------------------------

void Event_Init(ScriptingObjectPtr self, int32_t displayIndex)
{
    // The wrapper's cached pointer owns the new record until Cleanup deletes it. The display index
    // given here decides which GUI state the type filters consult.
    ScriptingObjectSetCachedPtr(ScriptingNullCheck(self), FENRA_NEW(InputEvent, kMemDefault)(displayIndex));
}

void Event_Cleanup(ScriptingObjectPtr self)
{
    if (auto* event = static_cast<InputEvent*>(ScriptingObjectGetCachedPtr(self)))
    {
        // A state still pointing at the record forgets it first.
        for (int32_t display = 0; display < kGUIDisplayCount; ++display)
        {
            // Every display is checked, not just the one named by the event, because displayIndex
            // can be changed after a state took the record.
            GUIState* state = GetGUIStateOfDisplay(display);
            if (state != nullptr && state->currentEvent == event)
            {
                // The state gets a fresh record for its own display, so currentEvent does not
                // dangle once the old one is deleted. That record belongs to no wrapper, hence the
                // ownership flag set next.
                state->currentEvent = FENRA_NEW(InputEvent, kMemDefault)(display);
                state->ownsCurrentEvent = true;
            }
        }
        FENRA_DELETE(event, kMemDefault);
        // With the pointer cleared, a second Cleanup finds null and does nothing instead of
        // deleting twice.
        ScriptingObjectSetCachedPtr(self, nullptr);
    }
}

int32_t Event_get_rawType(ScriptingObjectPtr self)
{
    // The stored type without any filtering; get_type and GetTypeForControl pass it through the
    // GUI state.
    return EventOf(self).type;
}

int32_t Event_get_type(ScriptingObjectPtr self)
{
    const InputEvent& event = EventOf(self);
    const GUIState* state = StateOfEvent(event);
    // Without a state for the event's display there is nothing to filter by, so the raw type is
    // returned.
    return state != nullptr ? GetEventType(*state, event) : event.type;
}

int32_t Event_GetTypeForControl(ScriptingObjectPtr self, int32_t controlID)
{
    const InputEvent& event = EventOf(self);
    const GUIState* state = StateOfEvent(event);
    // The same fallback as get_type, but the filter also takes the control into account, so one
    // event can look different to two controls.
    return state != nullptr ? GetEventTypeForControl(*state, event, controlID) : event.type;
}

void Event_Internal_GetMousePosition(ScriptingObjectPtr self, Vector2f* position)
{
    *position = EventOf(self).mousePosition;
}

void Event_Internal_GetMouseDelta(ScriptingObjectPtr self, Vector2f* delta)
{
    *delta = EventOf(self).delta;
}

int32_t Event_get_modifiers(ScriptingObjectPtr self)
{
    return EventOf(self).modifiers;
}

char16_t Event_get_character(ScriptingObjectPtr self)
{
    return static_cast<char16_t>(EventOf(self).character);
}

ScriptingStringPtr Event_get_commandName(ScriptingObjectPtr self)
{
    return ScriptingStringNew(EventOf(self).commandName.c_str());
}

int32_t Event_get_keyCode(ScriptingObjectPtr self)
{
    return EventOf(self).keyCode;
}

void Event_Internal_SetNativeEvent(void* pointer)
{
    auto* event = static_cast<InputEvent*>(pointer);
    // Null is ignored, and the state keeps the event it had.
    if (event == nullptr)
        return;
    // The event's own displayIndex picks the state that receives it, so the index must be right
    // before this call.
    if (GUIState* state = GetGUIStateOfDisplay(event->displayIndex))
        state->SetCurrentEvent(event);
}

void Event_set_displayIndex(ScriptingObjectPtr self, int32_t displayIndex)
{
    // Only the number in the record changes. A state that already holds this event as its current
    // one goes on holding it.
    EventOf(self).displayIndex = displayIndex;
}

void Event_Internal_Use(ScriptingObjectPtr self)
{
    UseEvent(EventOf(self));
}

ScriptingBool Event_PopEvent(ScriptingObjectPtr event)
{
    // The wrapper's existing record is handed over to be filled, so the script can reuse one event
    // object for many pops.
    return PopEvent(EventOf(event)) ? 1 : 0;
}

// GUI ---------------------------------------------------------------------------------------

void GUI_INTERNAL_get_color(ColorRGBAf* color)
{
    // Without a state nothing is written, and the caller's variable keeps its value.
    if (GUIState* state = CurrentState())
        *color = state->color;
}

void GUI_INTERNAL_set_color(const ColorRGBAf* color)
{
    if (GUIState* state = CurrentState())
        state->color = *color;
}

void GUI_INTERNAL_set_contentColor(const ColorRGBAf* color)
{
    if (GUIState* state = CurrentState())
        state->contentColor = *color;
}

void GUI_set_changed(ScriptingBool changed)
{
    if (GUIState* state = CurrentState())
        state->changed = changed != 0;
}

void GUI_INTERNAL_CALL_DoLabel(const Rectf* rect, ScriptingObjectPtr content, void* style)
{
    // The state check comes first, so outside the module's life even a null style or null content
    // raises and logs nothing.
    if (HasGUIStates())
        DoLabelControl(*rect, NativeContent(content), StyleAt(style));
}

ScriptingBool GUI_INTERNAL_CALL_DoButton(const Rectf* rect, ScriptingObjectPtr content, void* style)
{
    // Reports "not pressed" when no GUI state exists, before content or style is looked at.
    if (!HasGUIStates())
        return 0;
    return DoButtonControl(*rect, NativeContent(content), StyleAt(style)) ? 1 : 0;
}

ScriptingObjectPtr GUI_get_blendMaterial()
{
    // The material handed out under this name is the GUI clip material.
    return MaterialObject(GetGUIClipMaterial());
}

ScriptingObjectPtr GUI_get_blitMaterial()
{
    return MaterialObject(GetGUIBlitMaterial());
}

ScriptingObjectPtr GUI_get_roundedRectMaterial()
{
    return MaterialObject(GetGUIRoundedRectMaterial());
}

ScriptingBool GUI_get_usePageScrollbars()
{
    // A constant answer that depends on no GUI state.
    return 1;
}

// Does nothing; the entry exists so that the managed call resolves.
void GUI_InternalRepaintEditorWindow() {}

void GUI_INTERNAL_CALL_Internal_DoWindow(int32_t id, int32_t owner, const Rectf* rect, ScriptingObjectPtr function,
                                         ScriptingObjectPtr title, ScriptingObjectPtr style, ScriptingObjectPtr skin,
                                         ScriptingBool forceRect, Rectf* result)
{
    GUIState* state = CurrentState();
    // Without a state the window cannot be laid out, so the caller gets its own rectangle back and
    // the window stays where it was.
    if (state == nullptr)
    {
        *result = *rect;
        return;
    }
    // Copied by value on purpose: the window's function may draw labels or buttons, and each of
    // those refills the shared record behind NativeContent. The mask in the call below passes on
    // only the low byte of forceRect.
    const GUIContent content = NativeContent(title);
    *result = GUIWindows::DoWindow(*state, id, owner, *rect, function, content, style, skin, forceRect & 0xFF);
}

// Moves the window whose function runs now while the part of it at position is dragged.
void GUI_INTERNAL_CALL_DragWindow(const Rectf* position)
{
    GUIState* state = CurrentState();
    // drawnWindow is set only while a window is being drawn. A missing state, missing window list
    // and missing window all end in the same error.
    GUIWindow* window = state != nullptr && state->windows != nullptr ? state->windows->drawnWindow : nullptr;
    if (window == nullptr)
    {
        ErrorString("GUI.DragWindow can only be called within a window callback");
        return;
    }
    // The id is requested for every event type, before the switch, so that the sequence of control
    // ids does not depend on the kind of event.
    const int32_t id = state->GetControlID(kDragWindowHint, kGUIFocusPassive, position);
    InputEvent& event = state->Event();
    // The window moves under the mouse, so positions relative to it would shift during the drag.
    // The unclipped position is in the same space as window->rect.
    const Vector2f absolute = state->clipState.Unclip(event.mousePosition);
    switch (GetEventTypeForControl(*state, event, id))
    {
        case kInputEventMouseDown:
        {
            const Rectf& p = *position;
            const Vector2f local = event.mousePosition;
            // The hit test uses the local mouse position because the drag area is given in window
            // coordinates. Left and top edges count as inside, right and bottom do not: with y = 0
            // and height = 20, a click at 19 hits and one at 20 misses.
            if (local.x >= p.x && local.x < p.x + p.width && local.y >= p.y && local.y < p.y + p.height)
            {
                // Remembers where the window was grabbed. With the mouse at (120, 90) and the
                // window at (100, 80) the offset is (20, 10).
                s_WindowDragOffset = Vector2f(absolute.x - window->rect.x, absolute.y - window->rect.y);
                // Taking the hot control marks this drag as the running one. Later events act only
                // while the id still matches, so one static offset is enough for all windows.
                SetHotControl(id);
                UseEvent(event);
            }
            break;
        }
        case kInputEventMouseDrag:
            // The position is not tested again, so a fast mouse that leaves the drag area does not
            // lose the window.
            if (GetHotControl() == id)
            {
                // Starts from the current rectangle so that width and height are kept. With the
                // offset (20, 10), a mouse at (150, 100) puts the window at (130, 90).
                Rectf moved = window->rect;
                moved.x = absolute.x - s_WindowDragOffset.x;
                moved.y = absolute.y - s_WindowDragOffset.y;
                GUIWindows::MoveWindow(*state, window->id, moved);
                UseEvent(event);
            }
            break;
        case kInputEventMouseUp:
            // Only the window that holds the drag reacts to the release; other windows leave the
            // event unused.
            if (GetHotControl() == id)
            {
                // Zero means no control is hot. Without this the window would keep following later
                // drag events.
                SetHotControl(0);
                UseEvent(event);
            }
            break;
        default: break;
    }
}

// GUILayoutUtility ---------------------------------------------------------------------------

void GUILayoutUtility_INTERNAL_CALL_Internal_GetWindowRect(int32_t id, Rectf* rect)
{
    // An all-zero rectangle is written when there is no state, so the output is set on either
    // path.
    GUIState* state = CurrentState();
    *rect = state != nullptr ? GUIWindows::GetWindowRect(*state, id) : Rectf(0.0f, 0.0f, 0.0f, 0.0f);
}

void GUILayoutUtility_INTERNAL_CALL_Internal_MoveWindow(int32_t id, const Rectf* rect)
{
    if (GUIState* state = CurrentState())
        GUIWindows::MoveWindow(*state, id, *rect);
}

// GUIStyleState ------------------------------------------------------------------------------

void GUIStyleState_Init(ScriptingObjectPtr self)
{
    // The wrapper owns the record made here, and Cleanup must be called to free it.
    ScriptingObjectSetCachedPtr(ScriptingNullCheck(self), FENRA_NEW(::GUIStyleState, kMemDefault)());
}

void GUIStyleState_Cleanup(ScriptingObjectPtr self)
{
    if (auto* state = static_cast<::GUIStyleState*>(ScriptingObjectGetCachedPtr(self)))
        FENRA_DELETE(state, kMemDefault);
    // Cleared after the delete, so that a repeated Cleanup has nothing left to free.
    ScriptingObjectSetCachedPtr(self, nullptr);
}

void GUIStyleState_SetBackgroundInternal(ScriptingObjectPtr self, ScriptingObjectPtr texture)
{
    ::Object* native = ScriptingObjectArgument<::Object>(texture);
    // The background is remembered by instance ID, so the style state holds no pointer to the
    // texture. A null texture is stored as 0.
    ScriptingGetRef<::GUIStyleState>(self)->m_Background = native != nullptr ? native->GetInstanceID() : 0;
}

ScriptingObjectPtr GUIStyleState_GetBackgroundInternal(ScriptingObjectPtr self)
{
    // The reverse of the setter: the stored ID is looked up again on each read.
    return InstanceIDToScriptingObject(ScriptingGetRef<::GUIStyleState>(self)->m_Background);
}

void GUIStyleState_INTERNAL_get_textColor(ScriptingObjectPtr self, ColorRGBAf* color)
{
    *color = ScriptingGetRef<::GUIStyleState>(self)->m_TextColor;
}

void GUIStyleState_INTERNAL_set_textColor(ScriptingObjectPtr self, const ColorRGBAf* color)
{
    ScriptingGetRef<::GUIStyleState>(self)->m_TextColor = *color;
}

// GUIStyle -------------------------------------------------------------------------------------

void GUIStyle_Init(ScriptingObjectPtr self)
{
    ScriptingObjectSetCachedPtr(ScriptingNullCheck(self), FENRA_NEW(::GUIStyle, kMemDefault)());
}

void GUIStyle_Cleanup(ScriptingObjectPtr self)
{
    if (auto* style = static_cast<::GUIStyle*>(ScriptingObjectGetCachedPtr(self)))
        FENRA_DELETE(style, kMemDefault);
    // As for the style state, the cleared pointer makes a second Cleanup harmless.
    ScriptingObjectSetCachedPtr(self, nullptr);
}

ScriptingStringPtr GUIStyle_get_name(ScriptingObjectPtr self)
{
    return ScriptingStringNew(StyleOf(self).m_Name.c_str());
}

void GUIStyle_set_name(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    StyleOf(self).m_Name = ScriptingStringToCoreString(name);
}

// Indices outside the record answer a null pointer: the wrapper then reports "GetRef" on use.
void GUIStyle_INTERNAL_CALL_GetStyleStatePtr(ScriptingObjectPtr self, int32_t index, void** pointer)
{
    ::GUIStyle& style = StyleOf(self);
    *pointer = index >= 0 && index < ::GUIStyle::kStateCount ? &style.m_States[index] : nullptr;
}

// Hands out a pointer into the style itself, not a copy. Writes through it change the style, and
// it is valid only while the style lives.
void GUIStyle_INTERNAL_CALL_GetRectOffsetPtr(ScriptingObjectPtr self, int32_t index, void** pointer)
{
    ::GUIStyle& style = StyleOf(self);
    // The index selects border, margin, padding or overflow, so 2 gives the padding.
    // AssignRectOffset has the same table, and the two must keep the same order.
    RectOffset* offsets[4] = {&style.m_Border, &style.m_Margin, &style.m_Padding, &style.m_Overflow};
    *pointer = index >= 0 && index < 4 ? offsets[index] : nullptr;
}

void GUIStyle_AssignRectOffset(ScriptingObjectPtr self, int32_t index, const RectOffset* offset)
{
    ::GUIStyle& style = StyleOf(self);
    RectOffset* offsets[4] = {&style.m_Border, &style.m_Margin, &style.m_Padding, &style.m_Overflow};
    // A bad index or a null offset leaves the style unchanged and logs nothing. Otherwise the
    // values are copied, so the style does not depend on the source afterwards.
    if (index >= 0 && index < 4 && offset != nullptr)
        *offsets[index] = *offset;
}

int32_t GUIStyle_get_imagePosition(ScriptingObjectPtr self) { return StyleOf(self).m_ImagePosition; }
// Alignment, font size and font style are stored as the plain integers the script passes, without
// a range check here.
void GUIStyle_set_alignment(ScriptingObjectPtr self, int32_t anchor) { StyleOf(self).m_Alignment = anchor; }
// Boolean fields are brought to exactly 0 or 1 in both directions, so another nonzero value does
// not travel between script and style.
ScriptingBool GUIStyle_get_wordWrap(ScriptingObjectPtr self) { return StyleOf(self).m_WordWrap != 0 ? 1 : 0; }
void GUIStyle_set_wordWrap(ScriptingObjectPtr self, ScriptingBool value) { StyleOf(self).m_WordWrap = value != 0; }
float GUIStyle_get_fixedWidth(ScriptingObjectPtr self) { return StyleOf(self).m_FixedWidth; }
float GUIStyle_get_fixedHeight(ScriptingObjectPtr self) { return StyleOf(self).m_FixedHeight; }
void GUIStyle_set_fixedHeight(ScriptingObjectPtr self, float value) { StyleOf(self).m_FixedHeight = value; }
ScriptingBool GUIStyle_get_stretchWidth(ScriptingObjectPtr self) { return StyleOf(self).m_StretchWidth != 0 ? 1 : 0; }
void GUIStyle_set_stretchWidth(ScriptingObjectPtr self, ScriptingBool value) { StyleOf(self).m_StretchWidth = value != 0; }
ScriptingBool GUIStyle_get_stretchHeight(ScriptingObjectPtr self) { return StyleOf(self).m_StretchHeight != 0 ? 1 : 0; }
void GUIStyle_set_stretchHeight(ScriptingObjectPtr self, ScriptingBool value) { StyleOf(self).m_StretchHeight = value != 0; }
void GUIStyle_set_fontSize(ScriptingObjectPtr self, int32_t value) { StyleOf(self).m_FontSize = value; }
void GUIStyle_set_fontStyle(ScriptingObjectPtr self, int32_t value) { StyleOf(self).m_FontStyle = value; }

struct InternalDrawArguments
{
    // The record is read through a pointer supplied by the caller, so field order and sizes must
    // match on both sides. The flags are full 32-bit integers, not bools. This first field is a
    // raw native style, checked by StyleAt.
    void* style;
    Rectf position;
    int32_t isHover;
    int32_t isActive;
    int32_t on;
    int32_t hasKeyboardFocus;
};

void GUIStyle_Internal_Draw(ScriptingObjectPtr content, const InternalDrawArguments* arguments)
{
    GUIState* state = CurrentState();
    // Returns before the style is checked, so a null style raises only when there is a GUI state
    // to draw with.
    if (state == nullptr)
        return;
    // Here the caller states hover, active, on and focus itself, while Internal_Draw2 passes a
    // control id instead.
    GUIStyleDrawing::Draw(StyleAt(arguments->style), *state, arguments->position, NativeContent(content),
                          arguments->isHover != 0, arguments->isActive != 0, arguments->on != 0,
                          arguments->hasKeyboardFocus != 0);
}

void GUIStyle_INTERNAL_CALL_Internal_Draw2(void* style, const Rectf* rect, ScriptingObjectPtr content, int32_t controlID,
                                           ScriptingBool on)
{
    GUIState* state = CurrentState();
    if (state == nullptr)
        return;
    // Takes the overload that receives the control id; only the on flag is given by the caller.
    GUIStyleDrawing::Draw(StyleAt(style), *state, *rect, NativeContent(content), controlID, on != 0);
}

void GUIStyle_SetDefaultFont(ScriptingObjectPtr font)
{
    ::Object* native = ScriptingObjectArgument<::Object>(font);
    // A null font is passed as ID 0, and the setter is called in that case too.
    SetGUIStyleDefaultFont(native != nullptr ? native->GetInstanceID() : 0);
}

void GUIStyle_INTERNAL_CALL_Internal_CalcSizeWithConstraints(void* style, ScriptingObjectPtr content,
                                                             const Vector2f* constraints, Vector2f* size)
{
    *size = HasGUIStates() ? GUIStyleDrawing::CalcSize(StyleAt(style), NativeContent(content), *constraints)
                           : Vector2f(0.0f, 0.0f);
}

float GUIStyle_Internal_CalcHeight(void* style, ScriptingObjectPtr content, float width)
{
    // The ternary evaluates only the chosen branch, so without GUI states the style pointer is not
    // looked at and the height is 0.
    return HasGUIStates() ? GUIStyleDrawing::CalcHeight(StyleAt(style), NativeContent(content), width) : 0.0f;
}

void GUIStyle_Internal_CalcMinMaxWidth(void* style, ScriptingObjectPtr content, float* minWidth, float* maxWidth)
{
    *minWidth = *maxWidth = 0.0f;
    // Both outputs were zeroed just before, so they hold defined values even when this test fails.
    if (HasGUIStates())
        GUIStyleDrawing::CalcMinMaxWidth(StyleAt(style), NativeContent(content), *minWidth, *maxWidth);
}

// GUIUtility --------------------------------------------------------------------------------------

float GUIUtility_Internal_GetPixelsPerPoint()
{
    GUIState* state = CurrentState();
    // One pixel per point is the neutral answer, so sizes multiplied by it stay unchanged.
    return state != nullptr ? state->pixelsPerPoint : 1.0f;
}

int32_t GUIUtility_GetControlID(int32_t hint, int32_t focusType)
{
    GUIState* state = CurrentState();
    // Without a state the id is 0, the same value that stands for "no control" when the hot
    // control is released.
    return state != nullptr ? state->GetControlID(hint, focusType) : 0;
}

int32_t GUIUtility_INTERNAL_CALL_Internal_GetNextControlID2(int32_t hint, int32_t focusType, const Rectf* rect)
{
    GUIState* state = CurrentState();
    // Same as GetControlID, except that the control's rectangle goes along with the request.
    return state != nullptr ? state->GetControlID(hint, focusType, rect) : 0;
}

int32_t GUIUtility_Internal_GetHotControl()
{
    // The hot control is reached through free functions, without a state check here, while the
    // keyboard control is a field of the current display's state.
    return GetHotControl();
}

void GUIUtility_Internal_SetHotControl(int32_t id)
{
    SetHotControl(id);
}

int32_t GUIUtility_Internal_GetKeyboardControl()
{
    GUIState* state = CurrentState();
    // Zero is returned when there is no state to hold a keyboard control.
    return state != nullptr ? state->keyboardControl : 0;
}

void GUIUtility_Internal_SetKeyboardControl(int32_t id)
{
    // Without a state the id is dropped and not kept for later.
    if (GUIState* state = CurrentState())
        state->keyboardControl = id;
}

ScriptingStringPtr GUIUtility_get_systemCopyBuffer()
{
    return ScriptingStringNew(GetCopyBuffer().c_str());
}

void GUIUtility_set_systemCopyBuffer(ScriptingStringPtr text)
{
    SetCopyBuffer(ScriptingStringToCoreString(text));
}

// The skin number is ignored; every request gets the same default skin.
ScriptingObjectPtr GUIUtility_Internal_GetDefaultSkin(int32_t)
{
    ::Object* skin = GetDefaultGUISkin();
    // A missing skin is logged and answered with null, so the caller has to handle a null result.
    if (skin == nullptr)
    {
        ErrorString("Failed to find default skin in editor resources!");
        return nullptr;
    }
    return GetOrCreateScriptingObject(skin);
}

// Empty on the native side: calling it changes no GUI state.
void GUIUtility_Internal_ExitGUI() {}

int32_t GUIUtility_Internal_GetGUIDepth()
{
    GUIState* state = CurrentState();
    // Depth 0 is reported when no state exists, just as when nothing is nested.
    return state != nullptr ? state->nestingDepth : 0;
}

void GUIUtility_set_mouseUsed(ScriptingBool used)
{
    if (GUIState* state = CurrentState())
        state->mouseUsed = used != 0;
}

// GUIClip ------------------------------------------------------------------------------------------

void GUIClip_INTERNAL_CALL_Internal_Push(const Rectf* rect, const Vector2f* scrollOffset, const Vector2f* renderOffset,
                                         ScriptingBool resetOffset)
{
    // Push, Pop and SetMatrix all receive the current event together with the clip change; Unclip
    // and the matrix read work without it. Push and Pop calls have to be paired.
    if (GUIState* state = CurrentState())
        state->clipState.Push(state->Event(), *rect, *scrollOffset, *renderOffset, resetOffset != 0);
}

void GUIClip_Internal_Pop()
{
    // Does nothing without a state, like Push, so a pair made outside the module's life stays
    // balanced.
    if (GUIState* state = CurrentState())
        state->clipState.Pop(state->Event());
}

void GUIClip_INTERNAL_CALL_Unclip_Vector2(Vector2f* point)
{
    // The point is converted in place, and without a state it keeps its value.
    if (GUIState* state = CurrentState())
        *point = state->clipState.Unclip(*point);
}

void GUIClip_INTERNAL_CALL_GetMatrix(Matrix4x4f* matrix)
{
    GUIState* state = CurrentState();
    *matrix = state != nullptr ? state->clipState.matrix : Matrix4x4f::identity;
}

void GUIClip_INTERNAL_CALL_SetMatrix(const Matrix4x4f* matrix)
{
    // Goes through the clip state's own setter with the event, while GetMatrix reads the matrix
    // field directly. Assigning the field here would bypass that step.
    if (GUIState* state = CurrentState())
        state->clipState.SetMatrix(state->Event(), *matrix);
}
}

// A function added above also needs an entry in this list, under the class and method names that
// make up its own name: GUIClip and Internal_Pop stand for GUIClip_Internal_Pop.
FENRA_INTERNAL_CALL(Event, Init)
FENRA_INTERNAL_CALL(Event, Cleanup)
FENRA_INTERNAL_CALL(Event, get_rawType)
FENRA_INTERNAL_CALL(Event, get_type)
FENRA_INTERNAL_CALL(Event, GetTypeForControl)
FENRA_INTERNAL_CALL(Event, Internal_GetMousePosition)
FENRA_INTERNAL_CALL(Event, Internal_GetMouseDelta)
FENRA_INTERNAL_CALL(Event, get_modifiers)
FENRA_INTERNAL_CALL(Event, get_character)
FENRA_INTERNAL_CALL(Event, get_commandName)
FENRA_INTERNAL_CALL(Event, get_keyCode)
FENRA_INTERNAL_CALL(Event, Internal_SetNativeEvent)
FENRA_INTERNAL_CALL(Event, set_displayIndex)
FENRA_INTERNAL_CALL(Event, Internal_Use)
FENRA_INTERNAL_CALL(Event, PopEvent)
FENRA_INTERNAL_CALL(GUI, INTERNAL_get_color)
FENRA_INTERNAL_CALL(GUI, INTERNAL_set_color)
FENRA_INTERNAL_CALL(GUI, INTERNAL_set_contentColor)
FENRA_INTERNAL_CALL(GUI, set_changed)
FENRA_INTERNAL_CALL(GUI, INTERNAL_CALL_DoLabel)
FENRA_INTERNAL_CALL(GUI, INTERNAL_CALL_DoButton)
FENRA_INTERNAL_CALL(GUI, get_blendMaterial)
FENRA_INTERNAL_CALL(GUI, get_blitMaterial)
FENRA_INTERNAL_CALL(GUI, get_roundedRectMaterial)
FENRA_INTERNAL_CALL(GUI, get_usePageScrollbars)
FENRA_INTERNAL_CALL(GUI, InternalRepaintEditorWindow)
FENRA_INTERNAL_CALL(GUI, INTERNAL_CALL_Internal_DoWindow)
FENRA_INTERNAL_CALL(GUI, INTERNAL_CALL_DragWindow)
FENRA_INTERNAL_CALL(GUILayoutUtility, INTERNAL_CALL_Internal_GetWindowRect)
FENRA_INTERNAL_CALL(GUILayoutUtility, INTERNAL_CALL_Internal_MoveWindow)
FENRA_INTERNAL_CALL(GUIStyleState, Init)
FENRA_INTERNAL_CALL(GUIStyleState, Cleanup)
FENRA_INTERNAL_CALL(GUIStyleState, SetBackgroundInternal)
FENRA_INTERNAL_CALL(GUIStyleState, GetBackgroundInternal)
FENRA_INTERNAL_CALL(GUIStyleState, INTERNAL_get_textColor)
FENRA_INTERNAL_CALL(GUIStyleState, INTERNAL_set_textColor)
FENRA_INTERNAL_CALL(GUIStyle, Init)
FENRA_INTERNAL_CALL(GUIStyle, Cleanup)
FENRA_INTERNAL_CALL(GUIStyle, get_name)
FENRA_INTERNAL_CALL(GUIStyle, set_name)
FENRA_INTERNAL_CALL(GUIStyle, INTERNAL_CALL_GetStyleStatePtr)
FENRA_INTERNAL_CALL(GUIStyle, INTERNAL_CALL_GetRectOffsetPtr)
FENRA_INTERNAL_CALL(GUIStyle, AssignRectOffset)
FENRA_INTERNAL_CALL(GUIStyle, get_imagePosition)
FENRA_INTERNAL_CALL(GUIStyle, set_alignment)
FENRA_INTERNAL_CALL(GUIStyle, get_wordWrap)
FENRA_INTERNAL_CALL(GUIStyle, set_wordWrap)
FENRA_INTERNAL_CALL(GUIStyle, get_fixedWidth)
FENRA_INTERNAL_CALL(GUIStyle, get_fixedHeight)
FENRA_INTERNAL_CALL(GUIStyle, set_fixedHeight)
FENRA_INTERNAL_CALL(GUIStyle, get_stretchWidth)
FENRA_INTERNAL_CALL(GUIStyle, set_stretchWidth)
FENRA_INTERNAL_CALL(GUIStyle, get_stretchHeight)
FENRA_INTERNAL_CALL(GUIStyle, set_stretchHeight)
FENRA_INTERNAL_CALL(GUIStyle, set_fontSize)
FENRA_INTERNAL_CALL(GUIStyle, set_fontStyle)
FENRA_INTERNAL_CALL(GUIStyle, Internal_Draw)
FENRA_INTERNAL_CALL(GUIStyle, INTERNAL_CALL_Internal_Draw2)
FENRA_INTERNAL_CALL(GUIStyle, SetDefaultFont)
FENRA_INTERNAL_CALL(GUIStyle, INTERNAL_CALL_Internal_CalcSizeWithConstraints)
FENRA_INTERNAL_CALL(GUIStyle, Internal_CalcHeight)
FENRA_INTERNAL_CALL(GUIStyle, Internal_CalcMinMaxWidth)
FENRA_INTERNAL_CALL(GUIUtility, Internal_GetPixelsPerPoint)
FENRA_INTERNAL_CALL(GUIUtility, GetControlID)
FENRA_INTERNAL_CALL(GUIUtility, INTERNAL_CALL_Internal_GetNextControlID2)
FENRA_INTERNAL_CALL(GUIUtility, Internal_GetHotControl)
FENRA_INTERNAL_CALL(GUIUtility, Internal_SetHotControl)
FENRA_INTERNAL_CALL(GUIUtility, Internal_GetKeyboardControl)
FENRA_INTERNAL_CALL(GUIUtility, Internal_SetKeyboardControl)
FENRA_INTERNAL_CALL(GUIUtility, get_systemCopyBuffer)
FENRA_INTERNAL_CALL(GUIUtility, set_systemCopyBuffer)
FENRA_INTERNAL_CALL(GUIUtility, Internal_GetDefaultSkin)
FENRA_INTERNAL_CALL(GUIUtility, Internal_ExitGUI)
FENRA_INTERNAL_CALL(GUIUtility, Internal_GetGUIDepth)
FENRA_INTERNAL_CALL(GUIUtility, set_mouseUsed)
FENRA_INTERNAL_CALL(GUIClip, INTERNAL_CALL_Internal_Push)
FENRA_INTERNAL_CALL(GUIClip, Internal_Pop)
FENRA_INTERNAL_CALL(GUIClip, INTERNAL_CALL_Unclip_Vector2)
FENRA_INTERNAL_CALL(GUIClip, INTERNAL_CALL_GetMatrix)
FENRA_INTERNAL_CALL(GUIClip, INTERNAL_CALL_SetMatrix)
