/*
 * Turns mouse, touch and navigation input into events on game objects. A pass fetches the stored
 * PointerEventData of a mouse button or finger, updates its position and raycast, then handles
 * press and release, hover and drag on it in that order. The shared base class does this pointer
 * work; the standalone module adds axis navigation and prefers touches to the mouse, while the
 * touch module lets the mouse pose as a finger where touch is unsupported. Press, click and drag
 * state lives in the stored data, which therefore has to last from one frame to the next.
 */
#include "Runtime/UI/Managed/InputModules.h"

#include <string>

#include "Platform/Orrery/Metadata.h"
#include "Runtime/Export/Core/Mathf.h"
#include "Runtime/Export/Core/SystemInfo.h"
#include "Runtime/Export/Core/Time.h"
#include "Runtime/Export/Core/Transform.h"
#include "Runtime/UI/Managed/ExecuteEvents.h"

namespace FenraEngine::EventSystems
{
namespace
{
bool IsLive(FenraEngine::Object* object)
{
    return FenraEngine::Object::op_Implicit(object);
}

bool CursorLocked()
{
    return Cursor::get_lockState() == CursorLockMode::Locked;
}

constexpr float kDoubleClickTime = 0.3f;
}

Vector2 BaseInput::get_mousePosition()
{
    const Vector3 position = Input::get_mousePosition();
    return Vector2(position.x, position.y);
}

// Mouse state ---------------------------------------------------------------------------

bool MouseState::AnyPressesThisFrame()
{
    for (int32_t i = 0; i < m_TrackedButtons->get_Count(); ++i)
        if (m_TrackedButtons->get_Item(i)->m_EventData->PressedThisFrame())
            return true;
    return false;
}

bool MouseState::AnyReleasesThisFrame()
{
    for (int32_t i = 0; i < m_TrackedButtons->get_Count(); ++i)
        if (m_TrackedButtons->get_Item(i)->m_EventData->ReleasedThisFrame())
            return true;
    return false;
}

// Creates the entry on a miss, so the result is never null. SetButtonState is what attaches the
// pointer data, so GetMousePointerEventData must run before buttonData is read.
ButtonState* MouseState::GetButtonState(InputButton button)
{
    for (int32_t i = 0; i < m_TrackedButtons->get_Count(); ++i)
        if (m_TrackedButtons->get_Item(i)->m_Button == button)
            return m_TrackedButtons->get_Item(i);
    ButtonState* state = orrery::New<ButtonState>();
    state->m_Button = button;
    state->m_EventData = orrery::New<MouseButtonEventData>();
    m_TrackedButtons->Add(state);
    return state;
}

void MouseState::SetButtonState(InputButton button, FramePressState stateForMouseButton, PointerEventData* data)
{
    ButtonState* state = GetButtonState(button);
    state->m_EventData->buttonState = stateForMouseButton;
    state->m_EventData->buttonData = data;
}

// Pointer input module -----------------------------------------------------------------

void PointerInputModule::Construct()
{
    m_PointerData = orrery::Dictionary<int32_t, PointerEventData*>::New();
    m_MouseState = orrery::New<MouseState>();
    m_MouseState->Construct();
    BaseInputModule::Construct();
}

BaseInput* PointerInputModule::get_input()
{
    if (IsLive(m_InputOverride))
        return m_InputOverride;
    // The default is kept between calls and looked up again once its object is gone.
    if (!IsLive(m_DefaultInput))
    {
        m_DefaultInput = nullptr;
        orrery::ArrayOf<BaseInput*>* inputs = get_gameObject()->GetComponents<BaseInput>();
        for (int32_t i = 0; i < inputs->GetLength() && m_DefaultInput == nullptr; ++i)
        {
            BaseInput* candidate = inputs->Data()[i];
            // Needs the exact class: a component derived from BaseInput isn't picked up here and
            // takes effect through m_InputOverride. If none matches, one is added, so the module
            // has an input to read.
            if (IsLive(candidate) && candidate->GetClass() == orrery::ClassOf<BaseInput>())
                m_DefaultInput = candidate;
        }
        if (m_DefaultInput == nullptr)
            m_DefaultInput = get_gameObject()->AddComponent<BaseInput>();
    }
    return m_DefaultInput;
}

// The result says whether an entry was made, not whether one was found: a known pointer gives
// false with data filled. With create off an unknown id gives false too, so callers look at the
// data itself.
bool PointerInputModule::GetPointerData(int32_t id, PointerEventData** data, bool create)
{
    if (m_PointerData->TryGetValue(id, data) || !create)
        return false;
    *data = orrery::New<PointerEventData>();
    (*data)->Construct(get_eventSystem());
    (*data)->pointerId = id;
    m_PointerData->Add(id, *data);
    return true;
}

void PointerInputModule::RemovePointerData(PointerEventData* data)
{
    m_PointerData->Remove(data->pointerId);
}

void PointerInputModule::RaycastInto(PointerEventData* data)
{
    // The result list is shared by the module's pointers, so it is emptied once the first hit is
    // taken, before the next pointer's raycast.
    get_eventSystem()->RaycastAll(data, m_RaycastResultCache);
    data->pointerCurrentRaycast = FindFirstRaycast(m_RaycastResultCache);
    m_RaycastResultCache->Clear();
}

PointerEventData* PointerInputModule::GetTouchPointerEventData(Touch input, bool* pressed, bool* released)
{
    PointerEventData* data = nullptr;
    // A finger not seen before counts as pressed even if its phase isn't Began, so a touch whose
    // start was missed still gets its press.
    const bool created = GetPointerData(input.m_FingerId, &data, true);
    data->Reset();
    *pressed = created || input.m_Phase == TouchPhase::Began;
    *released = input.m_Phase == TouchPhase::Canceled || input.m_Phase == TouchPhase::Ended;
    if (created)
        data->position = input.m_Position;
    // The delta is taken before the position is overwritten: a finger going from (100, 50) to
    // (104, 50) gives (4, 0). A press gives zero, so an old position can't produce a jump.
    data->delta = *pressed ? Vector2(0.0f, 0.0f) : input.m_Position - data->position;
    data->position = input.m_Position;
    data->button = InputButton::Left;
    // A cancelled touch gets an empty raycast, so its release has no object under the finger to
    // click or drop on.
    if (input.m_Phase == TouchPhase::Canceled)
        data->pointerCurrentRaycast = RaycastResult{};
    else
        RaycastInto(data);
    return data;
}

void PointerInputModule::CopyFromTo(PointerEventData* from, PointerEventData* to)
{
    // Press, click and drag fields are left out, since the right and middle buttons keep their
    // own. Just what the pointers share is copied.
    to->position = from->position;
    to->delta = from->delta;
    to->scrollDelta = from->scrollDelta;
    to->pointerCurrentRaycast = from->pointerCurrentRaycast;
    to->pointerEnter = from->pointerEnter;
}

FramePressState PointerInputModule::StateForMouseButton(int32_t buttonId)
{
    const bool pressed = get_input()->GetMouseButtonDown(buttonId);
    const bool released = get_input()->GetMouseButtonUp(buttonId);
    // Both can happen between two frames, and a plain Pressed or Released would lose half of the
    // click.
    if (pressed && released)
        return FramePressState::PressedAndReleased;
    if (pressed)
        return FramePressState::Pressed;
    return released ? FramePressState::Released : FramePressState::NotChanged;
}

MouseState* PointerInputModule::GetMousePointerEventData(int32_t)
{
    PointerEventData* left = nullptr;
    const bool created = GetPointerData(kMouseLeftId, &left, true);
    left->Reset();
    // A new entry starts at the current position, so its first delta is zero instead of the
    // distance from the origin.
    if (created)
        left->position = get_input()->get_mousePosition();
    if (CursorLocked())
    {
        // A locked cursor is put off the screen and stands still, so the raycast below isn't aimed
        // at a spot the user can't see.
        left->position = Vector2(-1.0f, -1.0f);
        left->delta = Vector2(0.0f, 0.0f);
    }
    else
    {
        left->delta = get_input()->get_mousePosition() - left->position;
        left->position = get_input()->get_mousePosition();
    }
    left->scrollDelta = get_input()->get_mouseScrollDelta();
    left->button = InputButton::Left;
    RaycastInto(left);

    PointerEventData* right = nullptr;
    GetPointerData(kMouseRightId, &right, true);
    // The right and middle buttons reuse the left one's raycast, so that has to be finished first.
    // The three share one position and one ray per call.
    CopyFromTo(left, right);
    right->button = InputButton::Right;
    PointerEventData* middle = nullptr;
    GetPointerData(kMouseMiddleId, &middle, true);
    CopyFromTo(left, middle);
    middle->button = InputButton::Middle;

    m_MouseState->SetButtonState(InputButton::Left, StateForMouseButton(0), left);
    m_MouseState->SetButtonState(InputButton::Right, StateForMouseButton(1), right);
    m_MouseState->SetButtonState(InputButton::Middle, StateForMouseButton(2), middle);
    return m_MouseState;
}

PointerEventData* PointerInputModule::GetLastPointerEventData(int32_t id)
{
    PointerEventData* data = nullptr;
    GetPointerData(id, &data, false);
    return data;
}

bool PointerInputModule::ShouldStartDrag(Vector2 pressPos, Vector2 currentPos, float threshold, bool useDragThreshold)
{
    if (!useDragThreshold)
        return true;
    // Squares are compared to spare a root: with a threshold of 10, a move of (6, 8) gives 100
    // against 100 and starts the drag.
    return (pressPos - currentPos).get_sqrMagnitude() >= threshold * threshold;
}

void PointerInputModule::ProcessMove(PointerEventData* pointerEvent)
{
    // A null target makes HandlePointerExitAndEnter send exits to the hovered objects, so a locked
    // cursor hovers nothing.
    GameObject* target = CursorLocked() ? nullptr : pointerEvent->pointerCurrentRaycast.m_GameObject;
    HandlePointerExitAndEnter(pointerEvent, target);
}

void PointerInputModule::ProcessDrag(PointerEventData* pointerEvent)
{
    if (!pointerEvent->IsPointerMoving() || CursorLocked() || !IsLive(pointerEvent->pointerDrag))
        return;
    // The begin event goes out once, when the pointer has moved far enough. After that dragging
    // stays set until a release or a new press resets it.
    if (!pointerEvent->dragging &&
        ShouldStartDrag(pointerEvent->pressPosition, pointerEvent->position,
                        float(get_eventSystem()->get_pixelDragThreshold()), pointerEvent->useDragThreshold))
    {
        ExecuteEvents::Execute(pointerEvent->pointerDrag, pointerEvent, ExecuteEvents::get_beginDragHandler());
        pointerEvent->dragging = true;
    }
    if (!pointerEvent->dragging)
        return;
    // A drag that belongs to another object than the pressed one, such as a list behind a button,
    // takes the press over. The pressed object gets its pointer-up now, and the cleared
    // eligibility keeps the later release from clicking it.
    if (pointerEvent->get_pointerPress() != pointerEvent->pointerDrag)
    {
        ExecuteEvents::Execute(pointerEvent->get_pointerPress(), pointerEvent, ExecuteEvents::get_pointerUpHandler());
        pointerEvent->eligibleForClick = false;
        pointerEvent->set_pointerPress(nullptr);
        pointerEvent->rawPointerPress = nullptr;
    }
    ExecuteEvents::Execute(pointerEvent->pointerDrag, pointerEvent, ExecuteEvents::get_dragHandler());
}

bool PointerInputModule::IsPointerOverGameObject(int32_t pointerId)
{
    PointerEventData* data = GetLastPointerEventData(pointerId);
    return data != nullptr && IsLive(data->pointerEnter);
}

void PointerInputModule::ClearSelection()
{
    BaseEventData* baseEventData = GetBaseEventData();
    // Exits go out before the table is cleared, as the hovered lists live in the entries it holds.
    m_PointerData->ForEach([this](int32_t, PointerEventData* data) { HandlePointerExitAndEnter(data, nullptr); });
    m_PointerData->Clear();
    get_eventSystem()->SetSelectedGameObject(nullptr, baseEventData);
}

void PointerInputModule::DeselectIfSelectionChanged(GameObject* currentOverGo, BaseEventData* pointerEvent)
{
    // Compares the object that would handle selection, which may be a parent of the one hit, with
    // the current selection. Choosing a new selection is left to the pressed object's handler, as
    // InputField::OnPointerDown does.
    GameObject* selectHandler = ExecuteEvents::GetEventHandler<ISelectHandler>(currentOverGo);
    if (FenraEngine::Object::op_Inequality(selectHandler, get_eventSystem()->get_currentSelectedGameObject()))
        get_eventSystem()->SetSelectedGameObject(nullptr, pointerEvent);
}

orrery::String* PointerInputModule::ToString()
{
    std::string text = "<b>Pointer Input Module of type: </b>" + GetClass()->name + "\n\n";
    m_PointerData->ForEach([&text](int32_t id, PointerEventData* data) {
        if (data == nullptr)
            return;
        text += "<B>Pointer:</b> " + std::to_string(id) + "\n" + data->ToString()->ToUtf8() + "\n";
    });
    return orrery::String::New(text.c_str());
}

GameObject* PointerInputModule::FindCommonRoot(GameObject* g1, GameObject* g2)
{
    if (!IsLive(g1) || !IsLive(g2))
        return nullptr;
    // Climbing from the first object outwards, the first match is the deepest shared ancestor.
    // Either object can itself be the answer when it contains the other.
    for (Transform* t1 = g1->get_transform(); IsLive(t1); t1 = t1->get_parent())
        for (Transform* t2 = g2->get_transform(); IsLive(t2); t2 = t2->get_parent())
            if (t1 == t2)
                return t1->get_gameObject();
    return nullptr;
}

void PointerInputModule::HandlePointerExitAndEnter(PointerEventData* currentPointerData, GameObject* newEnterTarget)
{
    // With no old or no new target there is no shared ancestor to spare, so whatever is in the
    // hovered list is exited and the list emptied.
    if (!IsLive(newEnterTarget) || !IsLive(currentPointerData->pointerEnter))
    {
        orrery::List<GameObject*>* hovered = currentPointerData->hovered;
        for (int32_t i = 0; i < hovered->get_Count(); ++i)
            ExecuteEvents::Execute(hovered->get_Item(i), currentPointerData, ExecuteEvents::get_pointerExitHandler());
        hovered->Clear();
        if (!IsLive(newEnterTarget))
        {
            currentPointerData->pointerEnter = newEnterTarget;
            return;
        }
    }
    if (currentPointerData->pointerEnter == newEnterTarget)
        return;
    // Parents that hold both the old and the new target stay hovered. Moving from C to D, both
    // children of B, exits C, enters D and sends nothing to B and its parents.
    GameObject* commonRoot = FindCommonRoot(currentPointerData->pointerEnter, newEnterTarget);
    if (IsLive(currentPointerData->pointerEnter))
    {
        for (Transform* t = currentPointerData->pointerEnter->get_transform(); IsLive(t); t = t->get_parent())
        {
            if (IsLive(commonRoot) && commonRoot->get_transform() == t)
                break;
            ExecuteEvents::Execute(t->get_gameObject(), currentPointerData, ExecuteEvents::get_pointerExitHandler());
            currentPointerData->hovered->Remove(t->get_gameObject());
        }
    }
    currentPointerData->pointerEnter = newEnterTarget;
    if (!IsLive(newEnterTarget))
        return;
    for (Transform* t = newEnterTarget->get_transform(); IsLive(t) && t->get_gameObject() != commonRoot; t = t->get_parent())
    {
        ExecuteEvents::Execute(t->get_gameObject(), currentPointerData, ExecuteEvents::get_pointerEnterHandler());
        currentPointerData->hovered->Add(t->get_gameObject());
    }
}

void PointerInputModule::PressAndReleaseTouch(PointerEventData* pointerEvent, bool pressed, bool released)
{
    GameObject* over = pointerEvent->pointerCurrentRaycast.m_GameObject;
    // The press comes first, so a tap that begins and ends within one frame goes through both
    // halves in this call.
    if (pressed)
        PressPointer(pointerEvent, over, true);
    if (!released)
        return;
    ReleasePointer(pointerEvent, over);
    // A lifted finger hovers nothing, unlike a mouse, so the exit is sent here and pointerEnter is
    // cleared.
    ExecuteEvents::ExecuteHierarchy(pointerEvent->pointerEnter, pointerEvent, ExecuteEvents::get_pointerExitHandler());
    pointerEvent->pointerEnter = nullptr;
}

bool PointerInputModule::ProcessTouches(PointerEventData** lastHandled)
{
    for (int32_t i = 0; i < get_input()->get_touchCount(); ++i)
    {
        const Touch touch = get_input()->GetTouch(i);
        if (touch.m_Type == TouchType::Indirect)
            continue;
        bool pressed = false;
        bool released = false;
        PointerEventData* pointer = GetTouchPointerEventData(touch, &pressed, &released);
        PressAndReleaseTouch(pointer, pressed, released);
        if (pressed || released)
            *lastHandled = pointer;
        if (!released)
        {
            ProcessMove(pointer);
            ProcessDrag(pointer);
        }
        else
        {
            // A finished touch is dropped, so a later touch with the same finger id is created
            // afresh and counts as a press.
            RemovePointerData(pointer);
        }
    }
    return get_input()->get_touchCount() > 0;
}

// Standalone input module --------------------------------------------------------------

void StandaloneInputModule::Construct()
{
    m_HorizontalAxis = orrery::String::New("Horizontal");
    m_VerticalAxis = orrery::String::New("Vertical");
    m_SubmitButton = orrery::String::New("Submit");
    m_CancelButton = orrery::String::New("Cancel");
    // Ten actions a second make 0.1 seconds between repeats, after a first wait of m_RepeatDelay.
    // SendMoveEventToSelectedObject works from both.
    m_InputActionsPerSecond = 10.0f;
    m_RepeatDelay = 0.5f;
    PointerInputModule::Construct();
}

bool StandaloneInputModule::ShouldIgnoreEventsOnNoFocus()
{
    const int32_t family = int32_t(SystemInfo::get_operatingSystemFamily());
    return family >= 1 && family <= 3;
}

bool StandaloneInputModule::NotFocusedAndIgnored()
{
    return !get_eventSystem()->get_isFocused() && ShouldIgnoreEventsOnNoFocus();
}

void StandaloneInputModule::UpdateModule()
{
    if (NotFocusedAndIgnored())
    {
        // Losing focus can swallow the button's release, so a running drag is ended here. Clearing
        // m_InputPointerEvent keeps the end event from being sent again in the next unfocused
        // frame.
        if (m_InputPointerEvent != nullptr && IsLive(m_InputPointerEvent->pointerDrag) && m_InputPointerEvent->dragging)
            ExecuteEvents::Execute(m_InputPointerEvent->pointerDrag, m_InputPointerEvent,
                                   ExecuteEvents::get_endDragHandler());
        m_InputPointerEvent = nullptr;
        return;
    }
    m_LastMousePosition = m_MousePosition;
    m_MousePosition = get_input()->get_mousePosition();
}

bool StandaloneInputModule::IsModuleSupported()
{
    return m_ForceModuleActive || get_input()->get_mousePresent() || get_input()->get_touchSupported();
}

bool StandaloneInputModule::ShouldActivateModule()
{
    if (!BaseInputModule::ShouldActivateModule())
        return false;
    BaseInput* input = get_input();
    bool activate = m_ForceModuleActive;
    activate |= input->GetButtonDown(m_SubmitButton);
    activate |= input->GetButtonDown(m_CancelButton);
    activate |= !Mathf::Approximately(input->GetAxisRaw(m_HorizontalAxis), 0.0f);
    activate |= !Mathf::Approximately(input->GetAxisRaw(m_VerticalAxis), 0.0f);
    // UpdateModule shifts these two positions each time it runs with focus, so the difference is
    // the movement between its last two such calls.
    activate |= (m_MousePosition - m_LastMousePosition).get_sqrMagnitude() > 0.0f;
    activate |= input->GetMouseButtonDown(0);
    activate |= input->get_touchCount() > 0;
    return activate;
}

void StandaloneInputModule::ActivateModule()
{
    if (NotFocusedAndIgnored())
        return;
    // Both positions are made equal so that movement from before the activation isn't counted. A
    // live selection is kept, and the first-selected object is used when there is none.
    m_MousePosition = get_input()->get_mousePosition();
    m_LastMousePosition = m_MousePosition;
    GameObject* toSelect = get_eventSystem()->get_currentSelectedGameObject();
    if (!IsLive(toSelect))
        toSelect = get_eventSystem()->get_firstSelectedGameObject();
    get_eventSystem()->SetSelectedGameObject(toSelect, GetBaseEventData());
}

void StandaloneInputModule::Process()
{
    if (NotFocusedAndIgnored())
        return;
    // The selected object sees the frame first: if it uses the update event, move and submit are
    // skipped. Pointer handling runs regardless, with touches ahead of the mouse.
    bool usedEvent = SendUpdateEventToSelectedObject();
    if (get_eventSystem()->get_sendNavigationEvents())
    {
        if (!usedEvent)
            usedEvent = SendMoveEventToSelectedObject();
        if (!usedEvent)
            SendSubmitEventToSelectedObject();
    }
    if (!ProcessTouchEvents() && get_input()->get_mousePresent())
        ProcessMouseEvent(0);
}

bool StandaloneInputModule::ProcessTouchEvents()
{
    return ProcessTouches(&m_InputPointerEvent);
}

void PointerInputModule::PressPointer(PointerEventData* data, GameObject* over, bool enterOnPress)
{
    data->eligibleForClick = true;
    data->delta = Vector2(0.0f, 0.0f);
    data->dragging = false;
    data->useDragThreshold = true;
    data->pressPosition = data->position;
    data->pointerPressRaycast = data->pointerCurrentRaycast;
    DeselectIfSelectionChanged(over, data);
    // A finger has no hover before it lands, so touches enter the object at the press. The mouse
    // gets its hover from ProcessMove.
    if (enterOnPress && data->pointerEnter != over)
    {
        HandlePointerExitAndEnter(data, over);
        data->pointerEnter = over;
    }
    // The pointer-down goes to the nearest handler up the hierarchy. Without one the click handler
    // is remembered instead, so that an object which just takes clicks can still be matched on
    // release.
    GameObject* pressed = ExecuteEvents::ExecuteHierarchy(over, data, ExecuteEvents::get_pointerDownHandler());
    if (pressed == nullptr)
        pressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
    const float time = Time::get_unscaledTime();
    // Presses on the same object less than 0.3 seconds apart add up. Presses at 1.0, 1.2 and 1.6
    // seconds count 1, 2 and 1, as each is timed against the one before.
    if (pressed == data->lastPress)
        data->clickCount = time - data->clickTime < kDoubleClickTime ? data->clickCount + 1 : 1;
    else
        data->clickCount = 1;
    data->set_pointerPress(pressed);
    data->rawPointerPress = over;
    data->clickTime = time;
    data->pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(over);
    if (IsLive(data->pointerDrag))
        ExecuteEvents::Execute(data->pointerDrag, data, ExecuteEvents::get_initializePotentialDrag());
}

void PointerInputModule::ReleasePointer(PointerEventData* data, GameObject* over)
{
    ExecuteEvents::Execute(data->get_pointerPress(), data, ExecuteEvents::get_pointerUpHandler());
    GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
    // A click needs the release to resolve to the object that was pressed, so sliding off it gives
    // none. Failing that, a drag in progress is offered as a drop to what lies under the pointer.
    if (data->get_pointerPress() == clickHandler && data->eligibleForClick)
        ExecuteEvents::Execute(data->get_pointerPress(), data, ExecuteEvents::get_pointerClickHandler());
    else if (IsLive(data->pointerDrag) && data->dragging)
        ExecuteEvents::ExecuteHierarchy(over, data, ExecuteEvents::get_dropHandler());
    data->eligibleForClick = false;
    data->set_pointerPress(nullptr);
    data->rawPointerPress = nullptr;
    // The drop has been sent before the drag ends, and the drag fields are cleared last, so the
    // handlers can still read what was being dragged.
    if (IsLive(data->pointerDrag) && data->dragging)
        ExecuteEvents::Execute(data->pointerDrag, data, ExecuteEvents::get_endDragHandler());
    data->dragging = false;
    data->pointerDrag = nullptr;
}

void StandaloneInputModule::ProcessTouchPress(PointerEventData* pointerEvent, bool pressed, bool released)
{
    PressAndReleaseTouch(pointerEvent, pressed, released);
    if (pressed || released)
        m_InputPointerEvent = pointerEvent;
}

void StandaloneInputModule::ProcessMousePress(MouseButtonEventData* data)
{
    PointerEventData* pointerEvent = data->buttonData;
    GameObject* over = pointerEvent->pointerCurrentRaycast.m_GameObject;
    if (data->PressedThisFrame())
    {
        PressPointer(pointerEvent, over, false);
        m_InputPointerEvent = pointerEvent;
    }
    if (!data->ReleasedThisFrame())
        return;
    ReleasePointer(pointerEvent, over);
    if (over != pointerEvent->pointerEnter)
    {
        // Going through null exits the whole hovered list first, so even parents shared with the
        // new target are exited and entered again.
        HandlePointerExitAndEnter(pointerEvent, nullptr);
        HandlePointerExitAndEnter(pointerEvent, over);
    }
    m_InputPointerEvent = pointerEvent;
}

void StandaloneInputModule::ProcessMouseEvent(int32_t id)
{
    MouseState* mouseData = GetMousePointerEventData(id);
    MouseButtonEventData* left = mouseData->GetButtonState(InputButton::Left)->m_EventData;
    m_CurrentFocusedGameObject = left->buttonData->pointerCurrentRaycast.m_GameObject;
    ProcessMousePress(left);
    // Hover is tracked for the left pointer alone, since the other two share its position and
    // raycast.
    ProcessMove(left->buttonData);
    ProcessDrag(left->buttonData);
    for (InputButton button : {InputButton::Right, InputButton::Middle})
    {
        MouseButtonEventData* other = mouseData->GetButtonState(button)->m_EventData;
        ProcessMousePress(other);
        ProcessDrag(other->buttonData);
    }
    if (!Mathf::Approximately(left->buttonData->scrollDelta.get_sqrMagnitude(), 0.0f))
    {
        GameObject* scrollHandler =
            ExecuteEvents::GetEventHandler<IScrollHandler>(left->buttonData->pointerCurrentRaycast.m_GameObject);
        ExecuteEvents::ExecuteHierarchy(scrollHandler, left->buttonData, ExecuteEvents::get_scrollHandler());
    }
}

bool StandaloneInputModule::SendUpdateEventToSelectedObject()
{
    GameObject* selected = get_eventSystem()->get_currentSelectedGameObject();
    if (selected == nullptr)
        return false;
    BaseEventData* data = GetBaseEventData();
    ExecuteEvents::Execute(selected, data, ExecuteEvents::get_updateSelectedHandler());
    return data->get_used();
}

Vector2 StandaloneInputModule::GetRawMoveVector()
{
    BaseInput* input = get_input();
    Vector2 move(input->GetAxisRaw(m_HorizontalAxis), input->GetAxisRaw(m_VerticalAxis));
    // In the frame the axis is pressed a small value such as -0.2 counts as a full -1, so the
    // first step isn't lost to a weak reading. Zero stays zero.
    if (input->GetButtonDown(m_HorizontalAxis))
    {
        if (move.x < 0.0f)
            move.x = -1.0f;
        if (move.x > 0.0f)
            move.x = 1.0f;
    }
    if (input->GetButtonDown(m_VerticalAxis))
    {
        if (move.y < 0.0f)
            move.y = -1.0f;
        if (move.y > 0.0f)
            move.y = 1.0f;
    }
    return move;
}

bool StandaloneInputModule::SendMoveEventToSelectedObject()
{
    const float time = Time::get_unscaledTime();
    const Vector2 movement = GetRawMoveVector();
    if (Mathf::Approximately(movement.x, 0.0f) && Mathf::Approximately(movement.y, 0.0f))
    {
        m_ConsecutiveMoveCount = 0;
        return false;
    }
    bool allow = get_input()->GetButtonDown(m_HorizontalAxis) || get_input()->GetButtonDown(m_VerticalAxis);
    const bool similarDir = movement.x * m_LastMoveVector.x + movement.y * m_LastMoveVector.y > 0.0f;
    if (!allow)
    {
        // The long wait follows a first move. With the default values and a direction held down,
        // the move at 0 seconds is followed by one after 0.5 and then one about every 0.1.
        if (similarDir && m_ConsecutiveMoveCount == 1)
            allow = time > m_PrevActionTime + m_RepeatDelay;
        else
            allow = time > m_PrevActionTime + 1.0f / m_InputActionsPerSecond;
    }
    if (!allow)
        return false;
    AxisEventData* axisEventData = GetAxisEventData(movement.x, movement.y, 0.6f);
    if (axisEventData->m_MoveDir != MoveDirection::None)
    {
        ExecuteEvents::Execute(get_eventSystem()->get_currentSelectedGameObject(), axisEventData,
                               ExecuteEvents::get_moveHandler());
        // Resetting before the increment makes a turn count as move one, so the long wait comes
        // after it as well.
        if (!similarDir)
            m_ConsecutiveMoveCount = 0;
        ++m_ConsecutiveMoveCount;
        m_PrevActionTime = time;
        m_LastMoveVector = movement;
    }
    else
    {
        m_ConsecutiveMoveCount = 0;
    }
    return axisEventData->get_used();
}

bool StandaloneInputModule::SendSubmitEventToSelectedObject()
{
    GameObject* selected = get_eventSystem()->get_currentSelectedGameObject();
    if (selected == nullptr)
        return false;
    BaseEventData* data = GetBaseEventData();
    // Submit and cancel share one event object, and both are sent when both are pressed, so either
    // handler can mark it used.
    if (get_input()->GetButtonDown(m_SubmitButton))
        ExecuteEvents::Execute(selected, data, ExecuteEvents::get_submitHandler());
    if (get_input()->GetButtonDown(m_CancelButton))
        ExecuteEvents::Execute(selected, data, ExecuteEvents::get_cancelHandler());
    return data->get_used();
}
}

// Touch input module ---------------------------------------------------------------------

namespace FenraEngine::EventSystems
{
void TouchInputModule::UpdateModule()
{
    // Ends a drag as the standalone module does, but goes on to record the mouse position, so
    // movement doesn't pile up while unfocused.
    if (!get_eventSystem()->get_isFocused())
    {
        if (m_InputPointerEvent != nullptr && IsLive(m_InputPointerEvent->pointerDrag) && m_InputPointerEvent->dragging)
            ExecuteEvents::Execute(m_InputPointerEvent->pointerDrag, m_InputPointerEvent,
                                   ExecuteEvents::get_endDragHandler());
        m_InputPointerEvent = nullptr;
    }
    m_LastMousePosition = m_MousePosition;
    m_MousePosition = get_input()->get_mousePosition();
}

bool TouchInputModule::IsModuleSupported()
{
    return m_ForceModuleActive || get_input()->get_touchSupported();
}

bool TouchInputModule::UseFakeInput()
{
    return !get_input()->get_touchSupported();
}

bool TouchInputModule::ShouldActivateModule()
{
    if (!BaseInputModule::ShouldActivateModule())
        return false;
    if (m_ForceModuleActive)
        return true;
    if (UseFakeInput())
        return get_input()->GetMouseButtonDown(0) || (m_MousePosition - m_LastMousePosition).get_sqrMagnitude() > 0.0f;
    return get_input()->get_touchCount() > 0;
}

void TouchInputModule::Process()
{
    if (UseFakeInput())
        FakeTouches();
    else
        ProcessTouchEvents();
}

void TouchInputModule::FakeTouches()
{
    MouseButtonEventData* left = GetMousePointerEventData(0)->GetButtonState(InputButton::Left)->m_EventData;
    if (left->PressedThisFrame())
        left->buttonData->delta = Vector2(0.0f, 0.0f);
    ProcessTouchPress(left->buttonData, left->PressedThisFrame(), left->ReleasedThisFrame());
    // The mouse plays a single finger here. Hover and drag are handled while the button is held,
    // since a finger that isn't down touches nothing.
    if (get_input()->GetMouseButton(0))
    {
        ProcessMove(left->buttonData);
        ProcessDrag(left->buttonData);
    }
}

void TouchInputModule::ProcessTouchEvents()
{
    ProcessTouches(&m_InputPointerEvent);
}

void TouchInputModule::ProcessTouchPress(PointerEventData* pointerEvent, bool pressed, bool released)
{
    PressAndReleaseTouch(pointerEvent, pressed, released);
    if (pressed || released)
        m_InputPointerEvent = pointerEvent;
}

orrery::String* TouchInputModule::ToString()
{
    std::string text = UseFakeInput() ? "Input: Faked" : "Input: Touch";
    text += "\n";
    if (UseFakeInput())
    {
        // The mouse entry is looked up without being created, so before the first faked pass just
        // the heading is printed.
        if (PointerEventData* mouse = GetLastPointerEventData(kMouseLeftId))
            text += mouse->ToString()->ToUtf8();
    }
    else
    {
        m_PointerData->ForEach([&text](int32_t id, PointerEventData* data) {
            text += std::to_string(id) + "\n" + data->ToString()->ToUtf8() + "\n";
        });
    }
    return orrery::String::New(text.c_str());
}
}
