/*
 * Runs the automatic layout pass by pass and builds the laid-out controls on it. A pass starts by
 * selecting its owner's record into the shared `current` record; Begin calls then push stacks onto
 * openStacks, GetRect appends cells to the innermost one, and End calls pop back to the enclosing
 * stack. After a Layout event the Perform methods measure and place the tree, so later events can
 * read the rectangles by walking the same cells. This works only if a script makes the same
 * laid-out calls in the same order in Layout and in the events that follow.
 */
#include <algorithm>
#include <cstdio>

#include "Platform/Orrery/ClassLibrary/Exceptions.h"
#include "Platform/Orrery/ClassLibrary/Delegate.h"
#include "Platform/Orrery/InternalCall.h"
#include "Platform/Orrery/OrreryApi.h"
#include "Runtime/Export/Core/Debug.h"
#include "Runtime/Export/Core/Screen.h"
#include "Runtime/Export/Core/SystemType.h"
#include "Runtime/Export/IMGUI/Event.h"
#include "Runtime/Export/IMGUI/GUI.h"
#include "Runtime/Export/IMGUI/GUILayout.h"

namespace FenraEngine
{
namespace
{
EventType CurrentEventType()
{
    return orrery::NullCheck(Event::get_current())->get_type();
}

// New only allocates here; the explicit Construct sets up the stack, so a stack made natively has
// to come through this helper or do both steps.
GUILayoutStack* NewStack()
{
    GUILayoutStack* stack = orrery::New<GUILayoutStack>();
    stack->Construct();
    return stack;
}

GUILayoutHints* OneHint(GUILayoutHint* hint)
{
    GUILayoutHints* hints = GUILayoutHints::New(1);
    hints->Data()[0] = hint;
    return hints;
}

// The low bound is tested first and so wins when the bounds cross: ClampTo(5, 10, 3) gives 10,
// while ClampTo(350, 200, 300) gives 300.
float ClampTo(float value, float low, float high)
{
    return value < low ? low : (value > high ? high : value);
}

// A style whose content wraps to the width it gets.
// The size limits the last maxWidth and maxHeight hints set, 0 where none does.
Vector2 MaximumSizeOf(GUILayoutHints* hints)
{
    Vector2 constraints{0.0f, 0.0f};
    if (hints == nullptr)
        return constraints;
    // Later hints overwrite earlier ones: maxWidth 100 followed by maxWidth 80 leaves x at 80.
    // Other kinds are passed over here and reach the cell through its Construct.
    for (int32_t i = 0; i < hints->GetLength(); ++i)
    {
        GUILayoutHint* hint = orrery::NullCheck((*hints)[i]);
        if (hint->kind == GUILayoutHintKind::maxWidth)
            constraints.x = hint->value;
        else if (hint->kind == GUILayoutHintKind::maxHeight)
            constraints.y = hint->value;
    }
    return constraints;
}
}

// GUILayoutCache -------------------------------------------------------------------------

void GUILayoutCache::Construct()
{
    // The list has to exist before Reset, which clears and refills it instead of making one.
    openStacks = orrery::List<GUILayoutStack*>::New();
    Reset();
}

// The openStacks list object survives and is refilled, but root and floating become new objects.
// Whoever copied those two pointers earlier, as `current` does, must copy them again afterwards.
// The floating stack is not on the open list, since it only collects areas and is never itself the
// innermost stack.
void GUILayoutCache::Reset()
{
    root = NewStack();
    openStacks->Clear();
    openStacks->Add(root);
    floating = NewStack();
}

// GUILayoutUtility -----------------------------------------------------------------------

GUILayoutUtility::Statics& GUILayoutUtility::GetStatics()
{
    auto& statics = *static_cast<Statics*>(orrery_api_class_static_data(orrery::ClassOf<GUILayoutUtility>()));
    // storedLayouts doubles as the mark that the statics are set up, so the block runs on first
    // use only. The `current` record gets a root of its own, which gives calls made before the
    // first SelectCache a stack to work on.
    if (statics.storedLayouts == nullptr)
    {
        statics.storedLayouts = orrery::Dictionary<int32_t, GUILayoutCache*>::New();
        statics.storedWindows = orrery::Dictionary<int32_t, GUILayoutCache*>::New();
        statics.current = orrery::New<GUILayoutCache>();
        statics.current->Construct();
        statics.placeholderRect = Rect(0.0f, 0.0f, 1.0f, 1.0f);
    }
    return statics;
}

GUILayoutCache* GUILayoutUtility::Current()
{
    return GetStatics().current;
}

// Made on first request and then shared by all spaces, so a change to the returned style affects
// each of them. Horizontal stretching is switched off on it.
GUIStyle* GUILayoutUtility::get_spaceStyle()
{
    Statics& statics = GetStatics();
    if (statics.spaceStyle == nullptr)
    {
        GUIStyle* style = orrery::New<GUIStyle>();
        style->Construct();
        style->set_stretchWidth(false);
        statics.spaceStyle = style;
    }
    return statics.spaceStyle;
}

// Layouts and windows have separate dictionaries, so a window and another owner may have the same
// id without sharing a record. An unknown id gets a new record, which stays stored for later
// events.
GUILayoutCache* GUILayoutUtility::SelectCache(int32_t id, bool isWindow)
{
    Statics& statics = GetStatics();
    orrery::Dictionary<int32_t, GUILayoutCache*>* records = isWindow ? statics.storedWindows : statics.storedLayouts;
    GUILayoutCache* record = nullptr;
    if (!records->TryGetValue(id, &record))
    {
        record = orrery::New<GUILayoutCache>();
        record->Construct();
        records->Add(id, record);
    }
    // The pointers are copied instead of making `current` the record itself. OpenStack and
    // EndStack move current->root through the tree, while record->root keeps pointing at the
    // outermost stack, so selecting the record again starts from the top. The openStacks list is
    // shared by both.
    statics.current->root = record->root;
    statics.current->openStacks = record->openStacks;
    statics.current->floating = record->floating;
    return record;
}

// Only Layout discards the recorded tree; for other events the selection alone is enough, because
// they replay what the last Layout recorded and placed.
void GUILayoutUtility::BeginLayout(int32_t ownerId)
{
    GUILayoutCache* record = SelectCache(ownerId, false);
    if (CurrentEventType() != EventType::Layout)
        return;
    record->Reset();
    // Reset has just replaced the root and floating stacks, so the pointers SelectCache copied
    // refer to the old tree. Without this second copy the pass would record into stacks the record
    // no longer holds.
    GUILayoutCache* current = Current();
    current->root = record->root;
    current->openStacks = record->openStacks;
    current->floating = record->floating;
}

void GUILayoutUtility::BeginWindowLayout(int32_t windowId, GUIStyle* style, GUILayoutHints* hints)
{
    GUILayoutCache* record = SelectCache(windowId, true);
    if (CurrentEventType() != EventType::Layout)
        return;
    record->Reset();
    record->root->set_style(style);
    // The id on the root is what makes PerformLayout send this tree to LayoutRootStack instead of
    // laying it out against the screen.
    record->root->windowId = windowId;
    if (hints != nullptr)
        record->root->ApplyHints(hints);
    GUILayoutCache* current = Current();
    current->root = record->root;
    current->openStacks = record->openStacks;
    current->floating = record->floating;
}

Rect GUILayoutUtility::Internal_GetWindowRect(int32_t windowId)
{
    // The native function is bound by this signature text, and the rectangle comes back through
    // the pointer, so the text and the parameter types must change together.
    static InternalCall<void(int32_t, Rect*)> s_Call(
        "FenraEngine.GUILayoutUtility::INTERNAL_CALL_Internal_GetWindowRect(System.Int32,FenraEngine.Rect&)");
    Rect rect;
    s_Call(windowId, &rect);
    return rect;
}

void GUILayoutUtility::Internal_MoveWindow(int32_t windowId, Rect rect)
{
    static InternalCall<void(int32_t, Rect*)> s_Call(
        "FenraEngine.GUILayoutUtility::INTERNAL_CALL_Internal_MoveWindow(System.Int32,FenraEngine.Rect&)");
    // The address is that of the by-value parameter, so nothing the native side writes there
    // reaches the caller.
    s_Call(windowId, &rect);
}

void GUILayoutUtility::LayoutScreen(bool limitToRoot)
{
    GUILayoutStack* root = Current()->root;
    const float pixelsPerPoint = GUIUtility::get_pixelsPerPoint();
    // Screen sizes are in pixels and layout works in points: 1920 pixels at 2 pixels per point
    // give 960.
    const float width = static_cast<float>(Screen::get_width()) / pixelsPerPoint;
    const float height = static_cast<float>(Screen::get_height()) / pixelsPerPoint;
    root->ComputeWidth();
    // maxWidth is read after ComputeWidth, so the limit is the measured one. With 960 points
    // available and a maxWidth of 300, the root gets 300 when limited and 960 otherwise. The
    // height below follows the same order.
    root->PlaceHorizontally(0.0f, limitToRoot ? std::min(width, root->maxWidth) : width);
    root->ComputeHeight();
    root->PlaceVertically(0.0f, limitToRoot ? std::min(height, root->maxHeight) : height);
}

// Expects every Begin to have had its End, so that current->root is again the root of the pass and
// not an inner stack. A windowId of -1 selects the screen; any other id selects the window or area
// path.
void GUILayoutUtility::PerformLayout()
{
    GUILayoutCache* current = Current();
    if (current->root->windowId == -1)
        LayoutScreen(true);
    else
        LayoutRootStack(current->root);
    LayoutFloatingStacks(current->floating);
}

void GUILayoutUtility::PerformFullScreenLayout()
{
    LayoutScreen(false);
    LayoutFloatingStacks(Current()->floating);
}

void GUILayoutUtility::LayoutFloatingStacks(GUILayoutStack* floating)
{
    // The cast holds because only OpenStack, called through BeginAreaStack, appends here, and it
    // appends nothing but stacks. Each area is laid out alone, without regard to the others.
    for (int32_t i = 0; i < floating->cells->get_Count(); ++i)
        LayoutRootStack(static_cast<GUILayoutStack*>(floating->cells->get_Item(i)));
    // Puts the cursor back at the first area, so the next event's BeginArea calls get the areas in
    // recorded order.
    floating->Rewind();
}

void GUILayoutUtility::LayoutRootStack(GUILayoutStack* stack)
{
    if (stack->isWindow)
    {
        stack->ComputeWidth();
        const Rect window = Internal_GetWindowRect(stack->windowId);
        // A window keeps the position and size from the window list, clamped to the limits just
        // measured: a window 120 wide whose content needs at least 150 becomes 150. The result is
        // written back through Internal_MoveWindow once both axes are placed.
        stack->PlaceHorizontally(window.m_XMin, ClampTo(window.m_Width, stack->minWidth, stack->maxWidth));
        stack->ComputeHeight();
        stack->PlaceVertically(window.m_YMin, ClampTo(window.m_Height, stack->minHeight, stack->maxHeight));
        Internal_MoveWindow(stack->windowId, stack->rect);
        return;
    }
    // The limits are saved before ComputeWidth, which may overwrite them with the measured ones.
    // BeginArea sets both to the area's width, so an area of 200 whose content measures a maximum
    // of 350 is clamped to the range 200 to 200 and stays at 200. Heights are handled the same
    // way.
    const float minWidth = stack->minWidth;
    const float maxWidth = stack->maxWidth;
    stack->ComputeWidth();
    stack->PlaceHorizontally(stack->rect.m_XMin, ClampTo(stack->maxWidth, minWidth, maxWidth));
    const float minHeight = stack->minHeight;
    const float maxHeight = stack->maxHeight;
    stack->ComputeHeight();
    stack->PlaceVertically(stack->rect.m_YMin, ClampTo(stack->maxHeight, minHeight, maxHeight));
}

GUILayoutStack* GUILayoutUtility::CreateStackOfType(orrery::ReflectionType* type)
{
    orrery::Class* stackClass = orrery::ClassOf<GUILayoutStack>();
    orrery::Class* klass = orrery_api_class_of_reflection_type(orrery::NullCheck(type));
    orrery::Class* ancestor = klass;
    // Climbs the base classes until it meets GUILayoutStack. That class itself matches at once and
    // a derived one after some steps; running out of parents means an unrelated type. The
    // static_cast at the end relies on this test.
    while (ancestor != nullptr && ancestor != stackClass)
        ancestor = orrery_api_class_parent(ancestor);
    if (ancestor == nullptr)
        orrery::ThrowNew<orrery::ArgumentException>("A GUI layout group must be of a GUILayoutStack type.");
    orrery::Object* created = orrery_api_make_object(klass);
    orrery::Object* exception = nullptr;
    // Runs the default constructor of the requested type, so a derived stack is set up as its own
    // kind. An exception raised in it arrives through the out parameter and is thrown on to the
    // caller.
    orrery_api_run_default_constructor(created, &exception);
    if (exception != nullptr)
        orrery::Throw(exception);
    return static_cast<GUILayoutStack*>(created);
}

GUILayoutStack* GUILayoutUtility::BeginStack(GUIStyle* style, GUILayoutHints* hints, orrery::ReflectionType* type)
{
    return OpenStack(orrery::NullCheck(Current()->root), style, hints, type);
}

// The area is recorded under the floating stack, not under the enclosing one, so it takes no room
// there. It still goes onto openStacks, and its EndStack returns to the stack that was innermost
// before.
GUILayoutStack* GUILayoutUtility::BeginAreaStack(GUIStyle* style, orrery::ReflectionType* type)
{
    return OpenStack(Current()->floating, style, nullptr, type);
}

GUILayoutStack* GUILayoutUtility::OpenStack(GUILayoutStack* root, GUIStyle* style, GUILayoutHints* hints,
                                            orrery::ReflectionType* stackType)
{
    GUILayoutCache* current = Current();
    const EventType type = CurrentEventType();
    GUILayoutStack* stack = nullptr;
    // A Used event builds a new stack like Layout does and leaves the replay cursor alone. Other
    // events take the next recorded cell, whose style and hints were fixed in Layout, so the
    // arguments passed now have no effect on it.
    if (type == EventType::Layout || type == EventType::Used)
    {
        stack = CreateStackOfType(stackType);
        stack->set_style(style);
        if (hints != nullptr)
            stack->ApplyHints(hints);
        root->Append(stack);
    }
    else
    {
        // The cast gives null when the cell at this position is a plain control, which means the
        // calls differ from those of the Layout event.
        stack = dynamic_cast<GUILayoutStack*>(root->NextCell());
        if (stack == nullptr)
        {
            char message[128];
            std::snprintf(message, sizeof(message),
                          "A GUI layout group was begun where the Layout event recorded a control (event type %d).",
                          static_cast<int32_t>(type));
            orrery::ThrowNew<orrery::ArgumentException>(message);
        }
        // Each replaying event has to hand out the stack's children from the first one again; a
        // cursor left by the previous event would run past the last cell.
        stack->Rewind();
    }
    current->openStacks->Add(stack);
    current->root = stack;
    return stack;
}

// Closes the innermost stack whatever its direction or kind, and makes the one below it on the
// list the target of the next GetRect.
void GUILayoutUtility::EndStack()
{
    GUILayoutCache* current = Current();
    orrery::List<GUILayoutStack*>* open = current->openStacks;
    // The pass's root stack stays open: the layout at the pass's end measures and places it.
    if (open->get_Count() <= 1)
    {
        Debug::LogError(orrery::String::New("GUILayout: an End call without a matching Begin call is ignored."));
        return;
    }
    open->RemoveAt(open->get_Count() - 1);
    current->root = open->get_Count() > 0 ? open->get_Item(open->get_Count() - 1) : nullptr;
}

Rect GUILayoutUtility::GetRect(GUIContent* content, GUIStyle* style, GUILayoutHints* hints)
{
    GUI::RequireOnGUI();
    GUILayoutCache* current = Current();
    GUILayoutStack* root = orrery::NullCheck(current->root);
    const EventType type = CurrentEventType();
    // Used returns before NextCell, so no cell is consumed and the caller gets the 1 by 1
    // placeholder.
    if (type == EventType::Used)
        return GetStatics().placeholderRect;
    if (type != EventType::Layout)
        return root->NextCell()->rect;
    // Wrapping content cannot give a height yet, so the cell keeps the content and measures it
    // later. Other content is measured at once, and its size becomes both the minimum and the
    // maximum before the hints apply.
    if (orrery::NullCheck(style)->get_isHeightDependantOnWidth())
    {
        GUIWrappedTextCell* cell = orrery::New<GUIWrappedTextCell>();
        cell->Construct(style, content, hints);
        root->Append(cell);
    }
    else
    {
        const Vector2 size = style->CalcSizeWithConstraints(content, MaximumSizeOf(hints));
        GUILayoutCell* cell = orrery::New<GUILayoutCell>();
        cell->Construct(size.x, size.x, size.y, size.y, style, hints);
        root->Append(cell);
    }
    // The real rectangle does not exist until the tree is placed, so callers must not base
    // decisions on the one they get during Layout.
    return GetStatics().placeholderRect;
}

Rect GUILayoutUtility::GetRect(float width, float height, GUIStyle* style, GUILayoutHints* hints)
{
    GUILayoutStack* root = orrery::NullCheck(Current()->root);
    const EventType type = CurrentEventType();
    if (type == EventType::Used)
        return GetStatics().placeholderRect;
    if (type != EventType::Layout)
        return root->NextCell()->rect;
    GUILayoutCell* cell = orrery::New<GUILayoutCell>();
    cell->Construct(width, width, height, height, style, hints);
    root->Append(cell);
    return GetStatics().placeholderRect;
}

// GUILayout ------------------------------------------------------------------------------

void GUILayout::Label(orrery::String* text)
{
    Label(text, nullptr);
}

void GUILayout::Label(orrery::String* text, GUILayoutHints* hints)
{
    GUIContent* content = GUIContent::Temp(text);
    GUIStyle* style = orrery::NullCheck(GUI::get_skin())->get_label();
    // GetRect is evaluated first and records or replays the cell; the control is then called in
    // every event, with the placeholder rectangle during Layout.
    GUI::Label(GUILayoutUtility::GetRect(content, style, hints), content, style);
}

bool GUILayout::Button(orrery::String* text)
{
    return Button(text, nullptr);
}

bool GUILayout::Button(orrery::String* text, GUILayoutHints* hints)
{
    GUIContent* content = GUIContent::Temp(text);
    GUIStyle* style = orrery::NullCheck(GUI::get_skin())->get_button();
    return GUI::Button(GUILayoutUtility::GetRect(content, style, hints), content, style);
}

void GUILayout::Space(float pixels)
{
    GUI::RequireOnGUI();
    GUIStyle* space = GUILayoutUtility::get_spaceStyle();
    // The gap runs along the innermost stack's direction: Space(10) in a vertical stack records a
    // cell 0 wide and 10 high with a fixed height of 10, and in a horizontal one the reverse.
    if (orrery::NullCheck(GUILayoutUtility::GetStatics().current->root)->isVertical)
        GUILayoutUtility::GetRect(0.0f, pixels, space, OneHint(Height(pixels)));
    else
        GUILayoutUtility::GetRect(pixels, 0.0f, space, OneHint(Width(pixels)));
}

namespace
{
void BeginGroupStack(GUIContent* content, GUIStyle* style, GUILayoutHints* hints, bool vertical)
{
    GUILayoutStack* stack = GUILayoutUtility::BeginStack(style, hints, SystemTypeOf<GUILayoutStack>());
    // Set after BeginStack, in every event, because Space reads it to choose its axis. The stack's
    // children must not be recorded before this.
    stack->isVertical = vertical;
    // Both tests compare object identity, so only the shared `none` objects suppress the box. The
    // box comes before the group's controls, which are therefore drawn over it.
    if (style != GUIStyle::get_none() || content != GUIContent::get_none())
        GUI::Box(stack->rect, content, style);
}
}

void GUILayout::BeginVertical(GUILayoutHints* hints)
{
    BeginVertical(GUIContent::get_none(), GUIStyle::get_none(), hints);
}

void GUILayout::BeginVertical(GUIContent* content, GUIStyle* style, GUILayoutHints* hints)
{
    BeginGroupStack(content, style, hints, true);
}

void GUILayout::EndVertical()
{
    GUILayoutUtility::EndStack();
}

void GUILayout::BeginHorizontal(GUILayoutHints* hints)
{
    BeginHorizontal(GUIContent::get_none(), GUIStyle::get_none(), hints);
}

void GUILayout::BeginHorizontal(GUIContent* content, GUIStyle* style, GUILayoutHints* hints)
{
    BeginGroupStack(content, style, hints, false);
}

void GUILayout::EndHorizontal()
{
    GUILayoutUtility::EndStack();
}

void GUILayout::BeginArea(Rect screenRect)
{
    BeginArea(screenRect, GUIContent::get_none(), GUIStyle::get_none());
}

void GUILayout::BeginArea(Rect screenRect, GUIContent* content, GUIStyle* style)
{
    GUI::RequireOnGUI();
    GUILayoutStack* area = GUILayoutUtility::BeginAreaStack(style, SystemTypeOf<GUILayoutStack>());
    if (CurrentEventType() == EventType::Layout)
    {
        area->resetCoords = true;
        // Equal limits pin the size: LayoutRootStack saves them before measuring and clamps the
        // result to them. The position it uses is the top-left corner of area->rect, set below.
        area->minWidth = area->maxWidth = screenRect.m_Width;
        area->minHeight = area->maxHeight = screenRect.m_Height;
        // The top-left corner moves; the right and bottom edges stay.
        const float right = area->rect.m_XMin + area->rect.m_Width;
        const float bottom = area->rect.m_YMin + area->rect.m_Height;
        area->rect = Rect(screenRect.m_XMin, screenRect.m_YMin, right - screenRect.m_XMin, bottom - screenRect.m_YMin);
    }
    GUI::BeginGroup(area->rect, content, style);
}

void GUILayout::EndArea()
{
    GUI::RequireOnGUI();
    if (CurrentEventType() == EventType::Used)
        return;
    GUILayoutUtility::EndStack();
    GUI::EndGroup();
}

void GUIWindowLayoutCall::Construct(WindowFunction* function, Rect rect, GUIContent*, GUILayoutHints* options,
                                    GUIStyle* windowStyle)
{
    func = function;
    screenRect = rect;
    hints = options;
    style = windowStyle;
}

// Runs in place of the script's function and expects the window's record to be selected already.
// In Layout it marks the root as a window, which leads LayoutRootStack to the window list's
// rectangle; in other events it rewinds the root so the script's calls replay from the first cell.
void GUIWindowLayoutCall::DoWindow(int32_t windowId)
{
    GUILayoutStack* root = orrery::NullCheck(GUILayoutUtility::GetStatics().current->root);
    if (CurrentEventType() == EventType::Layout)
    {
        root->resetCoords = true;
        root->rect = screenRect;
        if (hints != nullptr)
            root->ApplyHints(hints);
        root->isWindow = true;
        root->windowId = windowId;
        root->set_style(style);
    }
    else
    {
        root->Rewind();
    }
    orrery::NullCheck(func)->Invoke(windowId);
}

Rect GUILayout::Window(int32_t id, Rect screenRect, WindowFunction* func, orrery::String* text, GUILayoutHints* hints)
{
    return DoWindow(id, screenRect, func, GUIContent::Temp(text), orrery::NullCheck(GUI::get_skin())->get_window(),
                    hints);
}

Rect GUILayout::DoWindow(int32_t id, Rect screenRect, WindowFunction* func, GUIContent* content, GUIStyle* style,
                         GUILayoutHints* hints)
{
    GUI::RequireOnGUI();
    // The call object carries the script's function, style and hints to the moment the window
    // function runs, since GUI::Window accepts only a delegate taking the window id. The title
    // content goes straight to GUI::Window.
    GUIWindowLayoutCall* call = orrery::New<GUIWindowLayoutCall>();
    call->Construct(func, screenRect, content, hints, style);
    // The method is looked up by its name as text, so renaming GUIWindowLayoutCall::DoWindow
    // requires changing the string too.
    auto* function = static_cast<WindowFunction*>(orrery::Delegate::Create(
        orrery::ClassOf<WindowFunction>(), call,
        orrery_api_find_method(orrery::ClassOf<GUIWindowLayoutCall>(), "DoWindow", -1)));
    return GUI::Window(id, screenRect, function, content, style);
}

// MaximumSizeOf does not read the fixed kinds, so this hint leaves the measuring of content in
// GetRect unconstrained and acts on the cell instead.
GUILayoutHint* GUILayout::Width(float width)
{
    return GUILayoutHint::Make(GUILayoutHintKind::fixedWidth, width);
}

GUILayoutHint* GUILayout::Height(float height)
{
    return GUILayoutHint::Make(GUILayoutHintKind::fixedHeight, height);
}
}
