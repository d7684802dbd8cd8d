#pragma once

// The records that travel with UI events (namespace FenraEngine.EventSystems):
// AbstractEventData with its used flag, BaseEventData bound to its event
// system, AxisEventData for navigation, PointerEventData for one pointer,
// and RaycastResult, one hit of a raycaster. Input modules keep and reuse
// them from frame to frame, resetting the used flag before each fill.

#include <cstdint>

#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Camera/Camera.h"
#include "Runtime/Export/Core/Vector.h"

namespace FenraEngine::EventSystems
{
class BaseInputModule;
class BaseRaycaster;
class EventSystem;

enum class MoveDirection : int32_t
{
    Left = 0,
    Up = 1,
    Right = 2,
    Down = 3,
    None = 4,
};

enum class InputButton : int32_t
{
    Left = 0,
    Right = 1,
    Middle = 2,
};

struct RaycastResult
{
    GameObject* m_GameObject;
    BaseRaycaster* module;
    float distance;
    float index;
    int32_t depth;
    int32_t sortingLayer;
    int32_t sortingOrder;
    Vector3 worldPosition;
    Vector3 worldNormal;
    Vector2 screenPosition;

    GameObject* get_gameObject() const { return m_GameObject; }
    void set_gameObject(GameObject* value) { m_GameObject = value; }
    // Both the object and its raycaster live.
    bool get_isValid() const;
    void Clear();
    // Empty when not valid; else a labelled line per field.
    orrery::String* ToString() const;
};

class AbstractEventData : public orrery::Object
{
public:
    virtual void Reset() { m_Used = false; }
    virtual void Use() { m_Used = true; }
    virtual bool get_used() { return m_Used; }

    bool m_Used;
};

class BaseEventData : public AbstractEventData
{
public:
    void Construct(EventSystem* eventSystem) { m_EventSystem = eventSystem; }

    BaseInputModule* get_currentInputModule();
    GameObject* get_selectedObject();
    void set_selectedObject(GameObject* value);

    EventSystem* m_EventSystem;
};

class AxisEventData : public BaseEventData
{
public:
    void Construct(EventSystem* eventSystem);

    Vector2 get_moveVector() { return m_MoveVector; }
    void set_moveVector(Vector2 value) { m_MoveVector = value; }
    MoveDirection get_moveDir() { return m_MoveDir; }
    void set_moveDir(MoveDirection value) { m_MoveDir = value; }

    Vector2 m_MoveVector;
    MoveDirection m_MoveDir;
};

class PointerEventData : public BaseEventData
{
public:
    void Construct(EventSystem* eventSystem);

    GameObject* get_pointerEnter() { return pointerEnter; }
    void set_pointerEnter(GameObject* value) { pointerEnter = value; }
    GameObject* get_pointerPress() { return m_PointerPress; }
    // The old object moves to lastPress unless the new one is the same.
    void set_pointerPress(GameObject* value);
    GameObject* get_lastPress() { return lastPress; }
    GameObject* get_rawPointerPress() { return rawPointerPress; }
    void set_rawPointerPress(GameObject* value) { rawPointerPress = value; }
    GameObject* get_pointerDrag() { return pointerDrag; }
    void set_pointerDrag(GameObject* value) { pointerDrag = value; }
    RaycastResult get_pointerCurrentRaycast() { return pointerCurrentRaycast; }
    void set_pointerCurrentRaycast(RaycastResult value) { pointerCurrentRaycast = value; }
    RaycastResult get_pointerPressRaycast() { return pointerPressRaycast; }
    void set_pointerPressRaycast(RaycastResult value) { pointerPressRaycast = value; }
    bool get_eligibleForClick() { return eligibleForClick; }
    void set_eligibleForClick(bool value) { eligibleForClick = value; }
    int32_t get_pointerId() { return pointerId; }
    void set_pointerId(int32_t value) { pointerId = value; }
    Vector2 get_position() { return position; }
    void set_position(Vector2 value) { position = value; }
    Vector2 get_delta() { return delta; }
    void set_delta(Vector2 value) { delta = value; }
    Vector2 get_pressPosition() { return pressPosition; }
    void set_pressPosition(Vector2 value) { pressPosition = value; }
    // Kept for older callers: use the current or the press raycast's world position and normal.
    Vector3 get_worldPosition() { return worldPosition; }
    void set_worldPosition(Vector3 value) { worldPosition = value; }
    Vector3 get_worldNormal() { return worldNormal; }
    void set_worldNormal(Vector3 value) { worldNormal = value; }
    float get_clickTime() { return clickTime; }
    void set_clickTime(float value) { clickTime = value; }
    int32_t get_clickCount() { return clickCount; }
    void set_clickCount(int32_t value) { clickCount = value; }
    Vector2 get_scrollDelta() { return scrollDelta; }
    void set_scrollDelta(Vector2 value) { scrollDelta = value; }
    bool get_useDragThreshold() { return useDragThreshold; }
    void set_useDragThreshold(bool value) { useDragThreshold = value; }
    bool get_dragging() { return dragging; }
    void set_dragging(bool value) { dragging = value; }
    InputButton get_button() { return button; }
    void set_button(InputButton value) { button = value; }

    bool IsPointerMoving() { return delta.get_sqrMagnitude() > 0.0f; }
    bool IsScrolling() { return scrollDelta.get_sqrMagnitude() > 0.0f; }
    // The event camera of the current raycast's raycaster; none without one.
    Camera* get_enterEventCamera();
    Camera* get_pressEventCamera();
    orrery::String* ToString() override;

    GameObject* pointerEnter;
    GameObject* m_PointerPress;
    GameObject* lastPress;
    GameObject* rawPointerPress;
    GameObject* pointerDrag;
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    orrery::List<GameObject*>* hovered;
    bool eligibleForClick;
    int32_t pointerId;
    Vector2 position;
    Vector2 delta;
    Vector2 pressPosition;
    Vector3 worldPosition;
    Vector3 worldNormal;
    float clickTime;
    int32_t clickCount;
    Vector2 scrollDelta;
    bool useDragThreshold;
    bool dragging;
    InputButton button;
};
}
