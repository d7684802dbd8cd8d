/*
 * Turns touches, mouse, keyboard and controller into messages on the objects under the pointer or
 * holding the selection. The first active camera in the static list handles input each frame; the
 * device steps fill a PointerRecord, Raycast finds the topmost hit box, and ProcessTouch sends
 * press and click and moves the selection. Pointers pass through ProcessPointer first, which
 * tracks the drag, while Return and the controller's action go straight to ProcessTouch with the
 * selection as their target. Records, selection and scheme are static, so handlers can read them
 * while a message runs.
 */
#include "Kits/UIKit/EventCamera.h"

#include <cmath>

#include "Kits/InputKit/Devices.h"
#include "Kits/UIKit/Clock.h"
#include "Kits/UIKit/Panel.h"
#include "Kits/UIKit/Widget.h"

namespace FenraUI
{
using FenraEngine::GameObject;
using FenraEngine::Input;
using FenraEngine::KeyCode;
using FenraEngine::Vector2;
using FenraEngine::Vector3;

namespace
{
bool IsLive(orrery::Object* object)
{
    return FenraEngine::Object::op_Implicit(static_cast<FenraEngine::Object*>(object));
}

void SendNamed(GameObject* target, const char* message, orrery::Object* argument)
{
    EventCamera::Notify(target, orrery::String::New(message), argument);
}

// The panel that clips or orders the object: its widget's, or the nearest above it.
Panel* PanelOf(Widget* widget, FenraEngine::Component* component)
{
    if (widget != nullptr && widget->get_panel() != nullptr)
        return widget->get_panel();
    return component->GetComponentInParent<Panel>();
}
}

EventCamera::Statics& EventCamera::GetStatics()
{
    auto& statics = *static_cast<Statics*>(orrery_api_class_static_data(orrery::ClassOf<EventCamera>()));
    // A null s_Cameras is the sign that the set-up hasn't run, so the lists and records made here
    // exist for whoever goes through GetStatics.
    if (statics.s_Cameras == nullptr)
    {
        statics.s_Cameras = orrery::List<EventCamera*>::New();
        statics.s_HitBoxes = orrery::List<HitBox*>::New();
        statics.s_Touches = orrery::List<PointerRecord*>::New();
        statics.s_Mouse = orrery::New<PointerRecord>();
        statics.s_Controller = orrery::New<PointerRecord>();
        statics.s_Scheme = static_cast<int32_t>(ControlScheme::Touch);
    }
    return statics;
}

void HitBox::OnEnable()
{
    auto& boxes = *EventCamera::GetStatics().s_HitBoxes;
    if (!boxes.Contains(this))
        boxes.Add(this);
}

void HitBox::OnDisable()
{
    EventCamera::GetStatics().s_HitBoxes->Remove(this);
}

bool HitBox::Contains(FenraEngine::Camera* camera, Vector2 screenPoint, int64_t& order)
{
    FenraEngine::Transform* transform = get_transform();
    const Vector3 world = camera->ScreenToWorldPoint(Vector3(screenPoint.x, screenPoint.y, 0.0f));
    const Vector3 local = transform->InverseTransformPoint(world);
    Widget* widget = GetComponent<Widget>();
    float x0, y0, x1, y1;
    // An explicit size wins; with either side 0 the box takes the rectangle its enabled widget
    // draws, and with no such widget nothing is hit.
    if (size.x != 0.0f && size.y != 0.0f)
    {
        x0 = center.x - size.x * 0.5f, x1 = center.x + size.x * 0.5f;
        y0 = center.y - size.y * 0.5f, y1 = center.y + size.y * 0.5f;
    }
    else if (widget != nullptr && widget->get_enabled())
    {
        const FenraEngine::Vector4 rect = widget->get_drawingDimensions();
        x0 = rect.x, y0 = rect.y, x1 = rect.z, y1 = rect.w;
    }
    else
        return false;
    if (local.x < x0 || local.x > x1 || local.y < y0 || local.y > y1)
        return false;
    Panel* panel = PanelOf(widget, this);
    // A point outside the panel's clip region misses, so parts scrolled out of view can't be
    // pressed.
    if (panel != nullptr && panel->get_clipping() != 0)
    {
        const Vector3 inPanel = panel->get_transform()->InverseTransformPoint(world);
        const FenraEngine::Vector4 clip = panel->get_finalClipRegion();
        if (inPanel.x < clip.x || inPanel.x > clip.z || inPanel.y < clip.y || inPanel.y > clip.w)
            return false;
    }
    const int64_t panelDepth = panel != nullptr ? panel->get_depth() : 0;
    // Panel depth fills the upper 32 bits, so it outweighs widget depth: panel 1 with widget 5
    // gives 4294967301 and beats panel 0 with widget 1000.
    order = (panelDepth << 32) + (widget != nullptr ? widget->get_depth() : 0);
    return true;
}

void EventCamera::Construct()
{
    useMouse = useTouch = useKeyboard = useController = true;
    allowMultiTouch = true;
    // A mouse drag starts beyond 4 and the click is lost beyond 10, so a mouse moved by 6 both
    // drags and clicks; for touch both limits are 40, so a drag costs the click.
    mouseDragThreshold = 4.0f;
    mouseClickThreshold = 10.0f;
    touchDragThreshold = 40.0f;
    touchClickThreshold = 40.0f;
}

void EventCamera::OnEnable()
{
    auto& cameras = *GetStatics().s_Cameras;
    if (!cameras.Contains(this))
        cameras.Add(this);
}

void EventCamera::OnDisable()
{
    GetStatics().s_Cameras->Remove(this);
}

FenraEngine::Camera* EventCamera::get_cachedCamera()
{
    if (!IsLive(m_Camera))
        m_Camera = GetComponent<FenraEngine::Camera>();
    return m_Camera;
}

// List order decides: the camera enabled earliest among those still active handles input, and the
// rest return early from Update.
EventCamera* EventCamera::get_eventHandler()
{
    for (EventCamera* camera : *GetStatics().s_Cameras)
        if (IsLive(camera) && camera->get_isActiveAndEnabled())
            return camera;
    return nullptr;
}

GameObject* EventCamera::get_selectedObject()
{
    GameObject* selected = GetStatics().s_Selected;
    return IsLive(selected) ? selected : nullptr;
}

void EventCamera::SetSelection(GameObject* selection)
{
    Statics& statics = GetStatics();
    GameObject* previous = get_selectedObject();
    if (!IsLive(selection))
        selection = nullptr;
    if (previous == selection)
        return;
    // Stored before the messages go out, so handlers that ask for the selection get the new one;
    // the old object hears false before the new one hears true.
    statics.s_Selected = selection;
    SendNamed(previous, kSelectMessage, orrery::Box(false));
    SendNamed(selection, kSelectMessage, orrery::Box(true));
}

int32_t EventCamera::get_currentScheme()
{
    return GetStatics().s_Scheme;
}

void EventCamera::set_currentScheme(int32_t scheme)
{
    GetStatics().s_Scheme = scheme;
}

PointerRecord* EventCamera::get_currentTouch()
{
    return GetStatics().s_Current;
}

void EventCamera::set_currentTouch(PointerRecord* record)
{
    GetStatics().s_Current = record;
}

PointerRecord* EventCamera::get_controller()
{
    return GetStatics().s_Controller;
}

Vector2 EventCamera::get_lastTouchPosition()
{
    return GetStatics().s_LastTouchPosition;
}

Vector3 EventCamera::get_lastWorldPosition()
{
    EventCamera* handler = get_eventHandler();
    FenraEngine::Camera* camera = handler != nullptr ? handler->get_cachedCamera() : nullptr;
    if (!FenraEngine::Object::op_Implicit(camera))
        return Vector3(0.0f, 0.0f, 0.0f);
    const Vector2 touch = GetStatics().s_LastTouchPosition;
    return camera->ScreenToWorldPoint(Vector3(touch.x, touch.y, 0.0f));
}

bool EventCamera::get_isOverUI()
{
    Statics& statics = GetStatics();
    // A held finger counts even after it has slid off the object it pressed; the mouse counts by
    // hovering as well.
    for (PointerRecord* touch : *statics.s_Touches)
        if (touch->isHeld && (touch->current != nullptr || touch->pressed != nullptr))
            return true;
    return statics.s_Mouse->current != nullptr || (statics.s_Mouse->isHeld && statics.s_Mouse->pressed != nullptr);
}

GameObject* EventCamera::get_fallbackSelection()
{
    return GetStatics().s_Fallback;
}

void EventCamera::set_fallbackSelection(GameObject* selection)
{
    GetStatics().s_Fallback = selection;
}

GameObject* EventCamera::get_defaultSelection()
{
    GameObject* fallback = get_fallbackSelection();
    if (IsLive(fallback) && fallback->get_activeInHierarchy())
        return fallback;
    auto& boxes = *GetStatics().s_HitBoxes;
    for (int32_t i = boxes.get_Count() - 1; i >= 0; --i)
        if (HitBox* box = boxes.get_Item(i); IsLive(box) && box->get_isActiveAndEnabled())
            return box->get_gameObject();
    return nullptr;
}

FenraEngine::Events::FenraAction<>* EventCamera::get_onCustomInput()
{
    return GetStatics().s_CustomInput;
}

void EventCamera::set_onCustomInput(FenraEngine::Events::FenraAction<>* hook)
{
    GetStatics().s_CustomInput = hook;
}

bool EventCamera::get_inputHasFocus()
{
    return GetStatics().s_InputHasFocus;
}

void EventCamera::set_inputHasFocus(bool focus)
{
    GetStatics().s_InputHasFocus = focus;
}

void EventCamera::Notify(GameObject* target, orrery::String* message, orrery::Object* argument)
{
    // Null, destroyed and inactive targets are dropped here, so callers can pass a record's
    // pressed object or the selection unchecked.
    if (!IsLive(target) || !target->get_activeInHierarchy())
        return;
    target->SendMessage(message, argument, FenraEngine::SendMessageOptions::DontRequireReceiver);
}

// Converts both ends of the move and subtracts, so the result is a movement in the given space;
// the delta must be the step that ended at the last touch position.
Vector3 EventCamera::PointerMovement(FenraEngine::Transform* space, Vector2 delta)
{
    EventCamera* handler = get_eventHandler();
    FenraEngine::Camera* camera = handler != nullptr ? handler->get_cachedCamera() : nullptr;
    if (camera == nullptr)
        return Vector3(0.0f, 0.0f, 0.0f);
    const Vector2 now = get_lastTouchPosition(), before = now - delta;
    Vector3 to = camera->ScreenToWorldPoint(Vector3(now.x, now.y, 0.0f));
    Vector3 from = camera->ScreenToWorldPoint(Vector3(before.x, before.y, 0.0f));
    if (space != nullptr)
        to = space->InverseTransformPoint(to), from = space->InverseTransformPoint(from);
    return to - from;
}

GameObject* EventCamera::Raycast(Vector2 screenPoint)
{
    EventCamera* handler = get_eventHandler();
    FenraEngine::Camera* camera = handler != nullptr ? handler->get_cachedCamera() : nullptr;
    if (camera == nullptr)
        return nullptr;
    GameObject* best = nullptr;
    int64_t bestOrder = 0;
    for (HitBox* box : *GetStatics().s_HitBoxes)
    {
        int64_t order = 0;
        // The >= lets a later box in the list win a tie, so of two at equal depth the one enabled
        // last is hit.
        if (IsLive(box) && box->get_isActiveAndEnabled() && box->Contains(camera, screenPoint, order) &&
            (best == nullptr || order >= bestOrder))
        {
            best = box->get_gameObject();
            bestOrder = order;
        }
    }
    return best;
}

void EventCamera::Update()
{
    // Other enabled cameras stop here; otherwise one press would be sent once per camera.
    if (get_eventHandler() != this || get_cachedCamera() == nullptr)
        return;
    // The devices first: the press that makes a device active may hand the
    // controller's part to a custom input hook, which then takes that press.
    FenraInput::Devices::Refresh();
    if (useTouch)
        ProcessTouches();
    // The mouse waits while there are touches, so the two don't both drive a press in one frame.
    if (useMouse && Input::get_touchCount() == 0)
        ProcessMouse();
    // A hook replaces ProcessController whatever useController says.
    if (get_onCustomInput() != nullptr)
        get_onCustomInput()->Invoke();
    else if (useController)
        ProcessController();
    if (useKeyboard && !get_inputHasFocus())
        ProcessKeyboard();
}

PointerRecord* EventCamera::TouchRecord(int32_t fingerId)
{
    auto& touches = *GetStatics().s_Touches;
    for (PointerRecord* touch : touches)
        if (touch->fingerId == fingerId)
            return touch;
    auto* touch = orrery::New<PointerRecord>();
    touch->fingerId = fingerId;
    touches.Add(touch);
    return touch;
}

void EventCamera::ProcessTouches()
{
    const int32_t count = Input::get_touchCount();
    for (int32_t i = 0; i < count; ++i)
    {
        const FenraEngine::Touch touch = Input::GetTouch(i);
        // Without multi-touch only the first finger counts.
        if (!allowMultiTouch && i > 0)
            continue;
        const FenraEngine::TouchPhase phase = touch.get_phase();
        const bool pressed = phase == FenraEngine::TouchPhase::Began;
        const bool released = phase == FenraEngine::TouchPhase::Ended || phase == FenraEngine::TouchPhase::Canceled;
        PointerRecord* record = TouchRecord(touch.get_fingerId());
        // A finger whose start wasn't seen, say because it was already down, is ignored until it
        // begins anew.
        if (!pressed && !record->isHeld)
            continue;
        // Set before the messages, since Button reads the scheme to choose its look.
        set_currentScheme(static_cast<int32_t>(ControlScheme::Touch));
        ProcessPointer(record, touch.get_position(), pressed, released, true);
        // The record is dropped after the release, so a reused finger id starts with a fresh one.
        if (released)
            GetStatics().s_Touches->Remove(record);
    }
}

void EventCamera::ProcessMouse()
{
    const bool pressed = Input::GetMouseButtonDown(0);
    const bool released = Input::GetMouseButtonUp(0);
    PointerRecord* mouse = GetStatics().s_Mouse;
    const Vector3 position = Input::get_mousePosition();
    const Vector2 point(position.x, position.y);
    if (!pressed && !released && !mouse->isHeld)
    {
        // Hovering: only what is under the pointer.
        if (point != mouse->position)
            mouse->current = Raycast(point);
        mouse->position = point;
        return;
    }
    set_currentScheme(static_cast<int32_t>(ControlScheme::Mouse));
    ProcessPointer(mouse, point, pressed, released, false);
}

void EventCamera::ProcessPointer(PointerRecord* record, Vector2 position, bool pressed, bool released, bool isTouch)
{
    Statics& statics = GetStatics();
    // At a press the stored position belongs to an earlier moment, or is still unset on a new
    // record, so the difference would be a false jump.
    record->delta = pressed ? Vector2(0.0f, 0.0f) : position - record->position;
    record->position = position;
    record->current = Raycast(position);
    statics.s_LastTouchPosition = position;
    statics.s_Current = record;
    if (!pressed && record->isHeld && record->delta != Vector2(0.0f, 0.0f))
    {
        // The sum of steps is the net distance from the press: 30 right and 30 back gives 0. The
        // two flags don't revert during the hold, so a pointer that once went beyond a limit stays
        // a drag or stays without a click.
        record->totalDelta = record->totalDelta + record->delta;
        const float moved = record->totalDelta.get_magnitude();
        if (!record->dragStarted && moved > (isTouch ? touchDragThreshold : mouseDragThreshold))
        {
            record->dragStarted = true;
            SendNamed(record->pressed, kDragStartMessage, nullptr);
        }
        // The step that passes the threshold sends drag start and drag together, and the drag
        // carries that step alone, not the distance before it.
        if (record->dragStarted)
            SendNamed(record->pressed, kDragMessage, orrery::Box(record->delta));
        if (moved > (isTouch ? touchClickThreshold : mouseClickThreshold))
            record->clickAllowed = false;
    }
    ProcessTouch(record, pressed, released);
}

// Callers set the record's current object first; from it the press takes its target and the
// release decides on the click.
void EventCamera::ProcessTouch(PointerRecord* record, bool pressed, bool released)
{
    if (record == nullptr)
        return;
    GetStatics().s_Current = record;
    if (pressed)
    {
        record->isHeld = true;
        record->pressed = record->current;
        record->totalDelta = Vector2(0.0f, 0.0f);
        record->dragStarted = false;
        record->clickAllowed = true;
        record->pressTime = Clock::get_time();
        // The press goes out before the selection changes; Button::OnSelect relies on that order
        // to keep the pressed look.
        SendNamed(record->pressed, kPressMessage, orrery::Box(true));
        if (record->pressed != nullptr)
            SetSelection(record->pressed);
    }
    // Not an else: a press and release in the same frame run both parts in order.
    if (released)
    {
        // Kept in a local, so the messages below share one target even if a handler alters the
        // record.
        GameObject* pressedObject = record->pressed;
        record->isHeld = false;
        SendNamed(pressedObject, kPressMessage, orrery::Box(false));
        if (record->dragStarted)
            SendNamed(pressedObject, kDragEndMessage, nullptr);
        // Needs the release over the pressed object and little movement: press on A, slide to B
        // and let go, and A gets its press end but no click.
        if (record->clickAllowed && pressedObject != nullptr && record->current == pressedObject)
            SendNamed(pressedObject, kClickMessage, nullptr);
        record->last = record->current;
        // Cleared after the messages, so handlers can still read the pressed object and drag state
        // from the current record.
        record->pressed = nullptr;
        record->dragStarted = false;
    }
}

void EventCamera::ProcessKeyboard()
{
    static constexpr KeyCode kNavigationKeys[] = {KeyCode::UpArrow, KeyCode::DownArrow, KeyCode::RightArrow,
                                                  KeyCode::LeftArrow, KeyCode::Escape};
    for (KeyCode key : kNavigationKeys)
        if (Input::GetKeyDown(key))
        {
            // Keyboard moves count as the mouse scheme, so Button doesn't show a selected button
            // as hovered.
            set_currentScheme(static_cast<int32_t>(ControlScheme::Mouse));
            SendNamed(get_selectedObject(), kKeyMessage, orrery::Box(key));
        }
    // Return presses and clicks the selection, as a pointer released over it.
    PointerRecord* controller = get_controller();
    const bool pressed = Input::GetKeyDown(KeyCode::Return), released = Input::GetKeyUp(KeyCode::Return);
    if ((pressed || released) && get_selectedObject() != nullptr)
    {
        controller->current = get_selectedObject();
        ProcessTouch(controller, pressed, released);
    }
}

void EventCamera::ProcessController()
{
    FenraInput::Device* device = FenraInput::Devices::get_active();
    // A keyboard device is left to ProcessKeyboard, which Update runs separately.
    if (device == nullptr || device->get_kind() == FenraInput::DeviceKind::Keyboard)
        return;
    struct Direction
    {
        FenraInput::ControlType control;
        KeyCode key;
    };
    static constexpr Direction kDirections[] = {{FenraInput::ControlType::DPadUp, KeyCode::UpArrow},
                                                {FenraInput::ControlType::DPadDown, KeyCode::DownArrow},
                                                {FenraInput::ControlType::DPadRight, KeyCode::RightArrow},
                                                {FenraInput::ControlType::DPadLeft, KeyCode::LeftArrow}};
    for (const Direction& direction : kDirections)
        if (device->GetControl(direction.control)->WasPressed())
        {
            // The scheme comes first because the key may move the selection, and Button::OnSelect
            // shows hover just under the controller scheme.
            set_currentScheme(static_cast<int32_t>(ControlScheme::Controller));
            SendNamed(get_selectedObject(), kKeyMessage, orrery::Box(direction.key));
        }
    FenraInput::Control* action = device->GetControl(FenraInput::ControlType::Action1);
    const bool pressed = action->WasPressed(), released = action->WasReleased();
    if (pressed || released)
    {
        set_currentScheme(static_cast<int32_t>(ControlScheme::Controller));
        PointerRecord* controller = get_controller();
        // Read again at the release: if the selection moved while the action was held, current
        // differs from pressed and no click follows. With no selection the release still runs and
        // ends the hold.
        controller->current = get_selectedObject();
        ProcessTouch(controller, pressed, released);
    }
}
}
