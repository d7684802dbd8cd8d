#pragma once

// FenraEngine.EventSystems.EventSystem, the per-scene hub of UI input: it
// keeps the input modules of its game object and picks the one that runs,
// holds the selected object, and raycasts through every enabled raycaster
// with one ordering of the hits. Only the first enabled event system
// (`current`) ticks and processes. With the least of the input module base
// and the raycaster base that it drives.

#include <cstdint>

#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/UI/Managed/EventData.h"
#include "Runtime/UI/Managed/UIBehaviour.h"

namespace FenraEngine::EventSystems
{
// Finds what lies under a pointer; registered while enabled.
class BaseRaycaster : public UIBehaviour
{
public:
    // Each raycaster appends its own hits.
    virtual void Raycast(PointerEventData*, orrery::List<RaycastResult>*) {}
    virtual Camera* get_eventCamera() { return nullptr; }
    // Obsolete: use sortOrderPriority and renderOrderPriority.
    virtual int32_t get_priority() { return 0; }
    virtual int32_t get_sortOrderPriority() { return INT32_MIN; }
    virtual int32_t get_renderOrderPriority() { return INT32_MIN; }
    void OnEnable() override;
    void OnDisable() override;
};

// The enabled raycasters in registration order.
class RaycasterManager : public orrery::Object
{
public:
    static void AddRaycaster(BaseRaycaster* raycaster);
    static void RemoveRaycasters(BaseRaycaster* raycaster);
    static orrery::List<BaseRaycaster*>* GetRaycasters();

    struct Statics
    {
        orrery::List<BaseRaycaster*>* s_Raycasters;
    };
};

// Turns device input into UI events for the event system of its game object.
class BaseInputModule : public UIBehaviour
{
public:
    void Construct();

    // Each module sends its own events.
    virtual void Process() {}
    virtual AxisEventData* GetAxisEventData(float x, float y, float moveDeadZone);
    virtual BaseEventData* GetBaseEventData();
    virtual bool IsPointerOverGameObject(int32_t) { return false; }
    virtual bool ShouldActivateModule() { return get_enabled() && get_gameObject()->get_activeInHierarchy(); }
    virtual void DeactivateModule() {}
    virtual void ActivateModule() {}
    virtual void UpdateModule() {}
    virtual bool IsModuleSupported() { return true; }
    void OnEnable() override;
    void OnDisable() override;

    EventSystem* get_eventSystem() { return m_EventSystem; }
    // The first result with a live object; the empty result without one.
    static RaycastResult FindFirstRaycast(orrery::List<RaycastResult>* candidates);
    static MoveDirection DetermineMoveDirection(float x, float y) { return DetermineMoveDirection(x, y, 0.6f); }
    static MoveDirection DetermineMoveDirection(float x, float y, float deadZone);

    orrery::List<RaycastResult>* m_RaycastResultCache;
    AxisEventData* m_AxisEventData;
    EventSystem* m_EventSystem;
    BaseEventData* m_BaseEventData;
};

class EventSystem : public UIBehaviour
{
public:
    void Construct();

    static EventSystem* get_current();
    // Moves a listed event system to the front; nothing for another.
    static void set_current(EventSystem* value);

    bool get_sendNavigationEvents() { return m_SendNavigationEvents; }
    void set_sendNavigationEvents(bool value) { m_SendNavigationEvents = value; }
    int32_t get_pixelDragThreshold() { return m_DragThreshold; }
    void set_pixelDragThreshold(int32_t value) { m_DragThreshold = value; }
    GameObject* get_firstSelectedGameObject() { return m_FirstSelected; }
    void set_firstSelectedGameObject(GameObject* value) { m_FirstSelected = value; }
    BaseInputModule* get_currentInputModule() { return m_CurrentInputModule; }
    GameObject* get_currentSelectedGameObject() { return m_CurrentSelected; }
    // Obsolete: no longer supported, always none.
    GameObject* get_lastSelectedGameObject() { return nullptr; }
    bool get_isFocused() { return m_HasFocus; }
    bool get_alreadySelecting() { return m_SelectionGuard; }
    BaseEventData* get_baseEventDataCache();

    // Refills the module list from this game object's live, active modules.
    void UpdateModules();
    // Deselects the old object and selects the new one; refused with an error while a selection runs.
    void SetSelectedGameObject(GameObject* selected, BaseEventData* pointer);
    void SetSelectedGameObject(GameObject* selected) { SetSelectedGameObject(selected, get_baseEventDataCache()); }
    // Every active raycaster's hits, sorted with RaycastComparer.
    void RaycastAll(PointerEventData* eventData, orrery::List<RaycastResult>* raycastResults);
    // Negative when lhs comes first.
    static int32_t RaycastComparer(RaycastResult lhs, RaycastResult rhs);
    bool IsPointerOverGameObject() { return IsPointerOverGameObject(-1); }
    bool IsPointerOverGameObject(int32_t pointerId);

    void OnEnable() override;
    void OnDisable() override;
    void OnApplicationFocus(bool hasFocus) { m_HasFocus = hasFocus; }
    void Update();
    void ChangeEventModule(BaseInputModule* module);
    orrery::String* ToString() override;

    orrery::List<BaseInputModule*>* m_SystemInputModules;
    BaseInputModule* m_CurrentInputModule;
    GameObject* m_FirstSelected;
    bool m_SendNavigationEvents;
    int32_t m_DragThreshold;
    GameObject* m_CurrentSelected;
    bool m_HasFocus;
    bool m_SelectionGuard;
    BaseEventData* m_DummyData;

    struct Statics
    {
        orrery::List<EventSystem*>* m_EventSystems;
    };

private:
    void TickModules();
};
}
