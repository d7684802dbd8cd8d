#pragma once

// The input modules of the UI event system (namespace FenraEngine.EventSystems):
// BaseInput, an overridable view of the engine's input queries;
// PointerInputModule, which keeps one pointer record per mouse button and
// finger, raycasts them each frame and sends hover and drag events; and
// StandaloneInputModule, which turns touches, the mouse and the navigation
// axes into presses, clicks, drags, moves, submits and cancels.

#include <cstdint>

#include "Platform/Orrery/ClassLibrary/Dictionary.h"
#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Export/Core/Input.h"
#include "Runtime/UI/Managed/EventSystem.h"

namespace FenraEngine::EventSystems
{
// Forwards every query to FenraEngine.Input; a module uses it for all its reads.
class BaseInput : public UIBehaviour
{
public:
    virtual orrery::String* get_compositionString() { return Input::get_compositionString(); }
    virtual IMECompositionMode get_imeCompositionMode() { return Input::get_imeCompositionMode(); }
    virtual void set_imeCompositionMode(IMECompositionMode value) { Input::set_imeCompositionMode(value); }
    virtual Vector2 get_compositionCursorPos() { return Input::get_compositionCursorPos(); }
    virtual void set_compositionCursorPos(Vector2 value) { Input::set_compositionCursorPos(value); }
    virtual bool get_mousePresent() { return Input::get_mousePresent(); }
    virtual bool GetMouseButtonDown(int32_t button) { return Input::GetMouseButtonDown(button); }
    virtual bool GetMouseButtonUp(int32_t button) { return Input::GetMouseButtonUp(button); }
    virtual bool GetMouseButton(int32_t button) { return Input::GetMouseButton(button); }
    virtual Vector2 get_mousePosition();
    virtual Vector2 get_mouseScrollDelta() { return Input::get_mouseScrollDelta(); }
    virtual bool get_touchSupported() { return Input::get_touchSupported(); }
    virtual int32_t get_touchCount() { return Input::get_touchCount(); }
    virtual Touch GetTouch(int32_t index) { return Input::GetTouch(index); }
    virtual float GetAxisRaw(orrery::String* axisName) { return Input::GetAxisRaw(axisName); }
    virtual bool GetButtonDown(orrery::String* buttonName) { return Input::GetButtonDown(buttonName); }
};

// How a mouse button changed this frame.
enum class FramePressState : int32_t
{
    Pressed = 0,
    Released = 1,
    PressedAndReleased = 2,
    NotChanged = 3,
};

class MouseButtonEventData : public orrery::Object
{
public:
    bool PressedThisFrame()
    {
        return buttonState == FramePressState::Pressed || buttonState == FramePressState::PressedAndReleased;
    }
    bool ReleasedThisFrame()
    {
        return buttonState == FramePressState::Released || buttonState == FramePressState::PressedAndReleased;
    }

    FramePressState buttonState;
    PointerEventData* buttonData;
};

class ButtonState : public orrery::Object
{
public:
    InputButton m_Button;
    MouseButtonEventData* m_EventData;
};

// The tracked mouse buttons, one entry each.
class MouseState : public orrery::Object
{
public:
    void Construct() { m_TrackedButtons = orrery::List<ButtonState*>::New(); }
    bool AnyPressesThisFrame();
    bool AnyReleasesThisFrame();
    // The button's entry; a new one is appended the first time.
    ButtonState* GetButtonState(InputButton button);
    void SetButtonState(InputButton button, FramePressState stateForMouseButton, PointerEventData* data);

    orrery::List<ButtonState*>* m_TrackedButtons;
};

class PointerInputModule : public BaseInputModule
{
public:
    static constexpr int32_t kMouseLeftId = -1;
    static constexpr int32_t kMouseRightId = -2;
    static constexpr int32_t kMouseMiddleId = -3;

    void Construct();

    // The default input component of this object, made on first use, unless overridden.
    BaseInput* get_input();
    bool IsPointerOverGameObject(int32_t pointerId) override;
    orrery::String* ToString() override;

    // True when the record of id was made by this call.
    bool GetPointerData(int32_t id, PointerEventData** data, bool create);
    void RemovePointerData(PointerEventData* data);
    PointerEventData* GetTouchPointerEventData(Touch input, bool* pressed, bool* released);
    void CopyFromTo(PointerEventData* from, PointerEventData* to);
    FramePressState StateForMouseButton(int32_t buttonId);
    MouseState* GetMousePointerEventData() { return GetMousePointerEventData(0); }
    // One raycast of the left button's record serves all three buttons.
    virtual MouseState* GetMousePointerEventData(int32_t id);
    PointerEventData* GetLastPointerEventData(int32_t id);
    static bool ShouldStartDrag(Vector2 pressPos, Vector2 currentPos, float threshold, bool useDragThreshold);
    virtual void ProcessMove(PointerEventData* pointerEvent);
    virtual void ProcessDrag(PointerEventData* pointerEvent);
    // Exits every pointer, forgets them all and deselects.
    void ClearSelection();
    void DeselectIfSelectionChanged(GameObject* currentOverGo, BaseEventData* pointerEvent);

    // Sends exit to what the pointer leaves and enter to what it reaches, below their common root.
    void HandlePointerExitAndEnter(PointerEventData* currentPointerData, GameObject* newEnterTarget);
    static GameObject* FindCommonRoot(GameObject* g1, GameObject* g2);

    orrery::Dictionary<int32_t, PointerEventData*>* m_PointerData;
    MouseState* m_MouseState;
    BaseInput* m_InputOverride;
    BaseInput* m_DefaultInput;

protected:
    void RaycastInto(PointerEventData* data);
    // The pressed half of a touch or a mouse press; enterOnPress sends hover on a touch.
    void PressPointer(PointerEventData* data, GameObject* over, bool enterOnPress);
    // Up, click or drop, end of drag.
    void ReleasePointer(PointerEventData* data, GameObject* over);
    // A touch's press and release: a released touch leaves everything it entered.
    void PressAndReleaseTouch(PointerEventData* pointerEvent, bool pressed, bool released);
    // Every direct touch of the frame, noting the record of the last press or release; false without touches.
    bool ProcessTouches(PointerEventData** lastHandled);
};

class StandaloneInputModule : public PointerInputModule
{
public:
    void Construct();

    orrery::String* get_horizontalAxis() { return m_HorizontalAxis; }
    void set_horizontalAxis(orrery::String* value) { m_HorizontalAxis = value; }
    orrery::String* get_verticalAxis() { return m_VerticalAxis; }
    void set_verticalAxis(orrery::String* value) { m_VerticalAxis = value; }
    orrery::String* get_submitButton() { return m_SubmitButton; }
    void set_submitButton(orrery::String* value) { m_SubmitButton = value; }
    orrery::String* get_cancelButton() { return m_CancelButton; }
    void set_cancelButton(orrery::String* value) { m_CancelButton = value; }
    float get_inputActionsPerSecond() { return m_InputActionsPerSecond; }
    void set_inputActionsPerSecond(float value) { m_InputActionsPerSecond = value; }
    float get_repeatDelay() { return m_RepeatDelay; }
    void set_repeatDelay(float value) { m_RepeatDelay = value; }
    bool get_forceModuleActive() { return m_ForceModuleActive; }
    void set_forceModuleActive(bool value) { m_ForceModuleActive = value; }
    // Obsolete names of forceModuleActive and of the single input mode.
    bool get_allowActivationOnMobileDevice() { return m_ForceModuleActive; }
    void set_allowActivationOnMobileDevice(bool value) { m_ForceModuleActive = value; }
    int32_t get_inputMode() { return 0; }
    // Obsolete: never consulted.
    virtual bool ForceAutoSelect() { return false; }
    GameObject* get_CurrentFocusedGameObject() { return m_CurrentFocusedGameObject; }

    void UpdateModule() override;
    bool IsModuleSupported() override;
    bool ShouldActivateModule() override;
    void ActivateModule() override;
    void DeactivateModule() override { ClearSelection(); }
    void Process() override;

    // Desktop systems pause UI input while the application has no focus.
    static bool ShouldIgnoreEventsOnNoFocus();
    bool ProcessTouchEvents();
    void ProcessTouchPress(PointerEventData* pointerEvent, bool pressed, bool released);
    bool SendSubmitEventToSelectedObject();
    Vector2 GetRawMoveVector();
    bool SendMoveEventToSelectedObject();
    void ProcessMouseEvent() { ProcessMouseEvent(0); }
    void ProcessMouseEvent(int32_t id);
    bool SendUpdateEventToSelectedObject();
    void ProcessMousePress(MouseButtonEventData* data);

    float m_PrevActionTime;
    Vector2 m_LastMoveVector;
    int32_t m_ConsecutiveMoveCount;
    Vector2 m_LastMousePosition;
    Vector2 m_MousePosition;
    GameObject* m_CurrentFocusedGameObject;
    PointerEventData* m_InputPointerEvent;
    orrery::String* m_HorizontalAxis;
    orrery::String* m_VerticalAxis;
    orrery::String* m_SubmitButton;
    orrery::String* m_CancelButton;
    float m_InputActionsPerSecond;
    float m_RepeatDelay;
    bool m_ForceModuleActive;

private:
    bool NotFocusedAndIgnored();
};

// The touch-only module kept for older scenes; with no touch screen, the left
// mouse button stands in for one finger.
class TouchInputModule : public PointerInputModule
{
public:
    bool get_forceModuleActive() { return m_ForceModuleActive; }
    void set_forceModuleActive(bool value) { m_ForceModuleActive = value; }
    // Obsolete name of forceModuleActive.
    bool get_allowActivationOnStandalone() { return m_ForceModuleActive; }
    void set_allowActivationOnStandalone(bool value) { m_ForceModuleActive = value; }

    void UpdateModule() override;
    bool IsModuleSupported() override;
    bool ShouldActivateModule() override;
    void Process() override;
    void DeactivateModule() override { ClearSelection(); }
    orrery::String* ToString() override;

    bool UseFakeInput();
    void FakeTouches();
    void ProcessTouchEvents();
    void ProcessTouchPress(PointerEventData* pointerEvent, bool pressed, bool released);

    Vector2 m_LastMousePosition;
    Vector2 m_MousePosition;
    PointerEventData* m_InputPointerEvent;
    bool m_ForceModuleActive;
};
}
