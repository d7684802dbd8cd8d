#pragma once

// FenraUI.EventCamera: the kit's event system, a behaviour on the camera that
// draws an interface. Every frame the first enabled event camera reads the
// engine's touches (or the mouse when there are none) and finds what each
// pointer is over: the topmost enabled hit box (HitBox) under it, by its
// widget's panel depth, then widget depth. It sends messages by name to the
// objects pressed and released (DontRequireReceiver):
//
//   OnPress(bool)    a pointer went down on the object (true) or up (false)
//   OnClick          released over the object it went down on, not dragged beyond the click threshold
//   OnDragStart, OnDrag(Vector2 screen delta), OnDragEnd   moved beyond the drag threshold while pressed
//   OnSelect(bool)   the selection moved to (true) or from (false) the object
//   OnKey(KeyCode)   a navigation key (arrows, Return, Escape) for the selected object
//   OnPan(Vector2)   a controller's sideways push for the selected object
//
// A press selects the pressed object. The arrow keys, and the active
// controller's d-pad and first action button (through the input kit), reach
// the selected object; a script can take over the controller's part with a
// custom input hook, which the camera then calls once a frame instead.
//
// Control schemes: 0 mouse (or keyboard), 1 touch, 2 controller; the scheme
// follows the last input used.

#include <cstdint>

#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Export/Camera/Camera.h"
#include "Runtime/Export/Core/Events/FenraAction.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Input.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"

namespace FenraUI
{
class Widget;

enum class ControlScheme : int32_t
{
    Mouse = 0,
    Touch = 1,
    Controller = 2,
};

// One pointer's state: a finger, the mouse or the controller.
class PointerRecord : public orrery::Object
{
public:
    FenraEngine::Vector2 position;
    FenraEngine::Vector2 delta;
    // Movement since the press.
    FenraEngine::Vector2 totalDelta;
    // Under the pointer now, pressed on, and the last object it was over.
    FenraEngine::GameObject* current;
    FenraEngine::GameObject* pressed;
    FenraEngine::GameObject* last;
    int32_t fingerId;
    float pressTime;
    bool dragStarted;
    // Cleared when the pointer moved beyond the click threshold.
    bool clickAllowed;
    // Still down; a released record keeps its last objects.
    bool isHeld;

    bool get_isPressed() { return isHeld; }
    FenraEngine::Vector2 get_delta() { return delta; }
};

// A rectangle that takes pointers: the widget on its object, or, with a
// non-zero size, `center` and `size` in the object's space.
class HitBox : public FenraEngine::ScriptBehaviour
{
public:
    FenraEngine::Vector3 center;
    FenraEngine::Vector3 size;

    void OnEnable();
    void OnDisable();
    // True, with the order to sort by, when the screen point falls inside it.
    bool Contains(FenraEngine::Camera* camera, FenraEngine::Vector2 screenPoint, int64_t& order);
};

class EventCamera : public FenraEngine::ScriptBehaviour
{
public:
    static constexpr const char* kPressMessage = "OnPress";
    static constexpr const char* kClickMessage = "OnClick";
    static constexpr const char* kDragStartMessage = "OnDragStart";
    static constexpr const char* kDragMessage = "OnDrag";
    static constexpr const char* kDragEndMessage = "OnDragEnd";
    static constexpr const char* kSelectMessage = "OnSelect";
    static constexpr const char* kKeyMessage = "OnKey";
    static constexpr const char* kPanMessage = "OnPan";

    bool useMouse;
    bool useTouch;
    bool useKeyboard;
    bool useController;
    bool allowMultiTouch;
    // Screen pixels.
    float mouseDragThreshold;
    float mouseClickThreshold;
    float touchDragThreshold;
    float touchClickThreshold;

    void Construct();
    void OnEnable();
    void OnDisable();
    void Update();

    FenraEngine::Camera* get_cachedCamera();

    // The camera that handles events (the first enabled one), or null.
    static EventCamera* get_eventHandler();
    static FenraEngine::GameObject* get_selectedObject();
    static void SetSelection(FenraEngine::GameObject* selection);
    static int32_t get_currentScheme();
    static void set_currentScheme(int32_t scheme);
    // The scheme of the last input used (the current scheme).
    static int32_t ControlSchemeFromKey() { return get_currentScheme(); }
    // The record of the pointer being handled (after the frame: the last one handled).
    static PointerRecord* get_currentTouch();
    static void set_currentTouch(PointerRecord* record);
    static PointerRecord* get_controller();
    static FenraEngine::Vector2 get_lastTouchPosition();
    // The last touch position in world space through the event camera (zero without one or its camera).
    static FenraEngine::Vector3 get_lastWorldPosition();
    // True while a pointer is over, or pressed on, a hit box.
    static bool get_isOverUI();
    // Selected when the controller's object is gone.
    static FenraEngine::GameObject* get_fallbackSelection();
    static void set_fallbackSelection(FenraEngine::GameObject* selection);
    // What a key or controller navigates from when nothing is selected: the
    // fallback selection when it is live and active, else the object of the
    // most recently enabled active hit box (the page shown last); null when none.
    static FenraEngine::GameObject* get_defaultSelection();
    static FenraEngine::Events::FenraAction<>* get_onCustomInput();
    static void set_onCustomInput(FenraEngine::Events::FenraAction<>* hook);
    // True while a text input is selected (the keys are its text).
    static bool get_inputHasFocus();
    static void set_inputHasFocus(bool focus);
    static bool GetKey(FenraEngine::KeyCode key) { return FenraEngine::Input::GetKey(key); }
    static bool GetKeyDown(FenraEngine::KeyCode key) { return FenraEngine::Input::GetKeyDown(key); }

    // Sends the message (with its argument, or none) to the object when it is live.
    static void Notify(FenraEngine::GameObject* target, orrery::String* message, orrery::Object* argument);
    // The press and release steps of a pointer record, as a frame of input gives them.
    static void ProcessTouch(PointerRecord* record, bool pressed, bool released);
    // A pointer's movement by the screen delta up to the last touch position, in the transform's space (the
    // world's when null); zero without an event camera.
    static FenraEngine::Vector3 PointerMovement(FenraEngine::Transform* space, FenraEngine::Vector2 delta);
    // The topmost hit box's object under the screen point, or null.
    static FenraEngine::GameObject* Raycast(FenraEngine::Vector2 screenPoint);

    struct Statics
    {
        orrery::List<EventCamera*>* s_Cameras;
        orrery::List<HitBox*>* s_HitBoxes;
        orrery::List<PointerRecord*>* s_Touches;
        PointerRecord* s_Mouse;
        PointerRecord* s_Controller;
        PointerRecord* s_Current;
        FenraEngine::GameObject* s_Selected;
        FenraEngine::GameObject* s_Fallback;
        FenraEngine::Events::FenraAction<>* s_CustomInput;
        FenraEngine::Vector2 s_LastTouchPosition;
        int32_t s_Scheme;
        bool s_InputHasFocus;
    };
    static Statics& GetStatics();

    FenraEngine::Camera* m_Camera;

private:
    void ProcessTouches();
    void ProcessMouse();
    void ProcessKeyboard();
    void ProcessController();
    void ProcessPointer(PointerRecord* record, FenraEngine::Vector2 position, bool pressed, bool released, bool isTouch);
    static PointerRecord* TouchRecord(int32_t fingerId);
};
}
