/*
 * Runs UI input from enabled components down to a sorted list of hits. Raycasters and event
 * systems enter static lists when enabled and leave them when disabled; the event system at the
 * front of its list is the current one and the only one whose Update does work. Each update ticks
 * the modules, picks one, and lets it process unless it was only just switched in. RaycastAll
 * gathers hits from the registered raycasters and orders them with RaycastComparer. Selection
 * changes go through a guard, so handlers can't start another one midway.
 */
#include "Runtime/UI/Managed/EventSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "Runtime/Export/Camera/Camera.h"
#include "Runtime/Export/Core/Debug.h"
#include "Runtime/UI/Managed/ManagedStatics.h"
#include "Runtime/Export/Graphics/Renderer.h"
#include "Runtime/UI/Managed/ExecuteEvents.h"

namespace FenraEngine::EventSystems
{
namespace
{

orrery::List<EventSystem*>* EventSystems()
{
    // The list is created on first use, so callers here never see null, whichever component is
    // enabled first.
    auto& statics = UI::StaticsOf<EventSystem>();
    if (statics.m_EventSystems == nullptr)
        statics.m_EventSystems = orrery::List<EventSystem*>::New();
    return statics.m_EventSystems;
}

// Positive when b comes first: the greater of two keys wins.
int32_t GreaterFirst(int32_t a, int32_t b)
{
    // With 2 and 1 the result is -1, so the first argument sorts ahead. Comparing instead of
    // subtracting matters because the default raycaster priorities are INT32_MIN, where a
    // difference could overflow.
    return a == b ? 0 : (b > a ? 1 : -1);
}

int32_t GreaterFirst(float a, float b)
{
    return a == b ? 0 : (b > a ? 1 : -1);
}

// A float key with NaN given the place of the given value, so that the results' order stays a total order
// (the sort's comparison must be) when a script sets a camera's depth or a raycaster reports a distance of NaN.
float OrderedKey(float value, float placeOfNaN)
{
    // NaN differs from every value, itself included, and is never greater, so unreplaced it would
    // yield -1 whichever side it stood on.
    return std::isnan(value) ? placeOfNaN : value;
}
}

// Raycasters --------------------------------------------------------------------------

void BaseRaycaster::OnEnable()
{
    UIBehaviour::OnEnable();
    RaycasterManager::AddRaycaster(this);
}

void BaseRaycaster::OnDisable()
{
    // Leaves the list before the base class shuts down, the reverse of the order in OnEnable.
    RaycasterManager::RemoveRaycasters(this);
    UIBehaviour::OnDisable();
}

orrery::List<BaseRaycaster*>* RaycasterManager::GetRaycasters()
{
    auto& statics = UI::StaticsOf<RaycasterManager>();
    if (statics.s_Raycasters == nullptr)
        statics.s_Raycasters = orrery::List<BaseRaycaster*>::New();
    return statics.s_Raycasters;
}

void RaycasterManager::AddRaycaster(BaseRaycaster* raycaster)
{
    // The Contains test keeps a raycaster from being listed twice, which would make RaycastAll
    // collect its hits twice.
    if (!GetRaycasters()->Contains(raycaster))
        GetRaycasters()->Add(raycaster);
}

void RaycasterManager::RemoveRaycasters(BaseRaycaster* raycaster)
{
    GetRaycasters()->Remove(raycaster);
}

// Input module base -------------------------------------------------------------------

void BaseInputModule::Construct()
{
    m_RaycastResultCache = orrery::List<RaycastResult>::New();
    UIBehaviour::Construct();
}

void BaseInputModule::OnEnable()
{
    UIBehaviour::OnEnable();
    // The module serves the event system on its own game object. Without one the field tests
    // false, and no list is updated.
    m_EventSystem = GetComponent<EventSystem>();
    if (FenraEngine::Object::op_Implicit(m_EventSystem))
        m_EventSystem->UpdateModules();
}

void BaseInputModule::OnDisable()
{
    if (FenraEngine::Object::op_Implicit(m_EventSystem))
        m_EventSystem->UpdateModules();
    UIBehaviour::OnDisable();
}

AxisEventData* BaseInputModule::GetAxisEventData(float x, float y, float moveDeadZone)
{
    // One record per module is created on demand and reused, so the next call overwrites what an
    // earlier caller still holds. It stays bound to the event system known at its creation.
    if (m_AxisEventData == nullptr)
    {
        m_AxisEventData = orrery::New<AxisEventData>();
        m_AxisEventData->Construct(m_EventSystem);
    }
    // Clears the used flag; otherwise a move consumed earlier would make the new one look consumed
    // too.
    m_AxisEventData->Reset();
    m_AxisEventData->m_MoveVector = Vector2(x, y);
    m_AxisEventData->m_MoveDir = DetermineMoveDirection(x, y, moveDeadZone);
    return m_AxisEventData;
}

BaseEventData* BaseInputModule::GetBaseEventData()
{
    if (m_BaseEventData == nullptr)
    {
        m_BaseEventData = orrery::New<BaseEventData>();
        m_BaseEventData->Construct(m_EventSystem);
    }
    m_BaseEventData->Reset();
    return m_BaseEventData;
}

RaycastResult BaseInputModule::FindFirstRaycast(orrery::List<RaycastResult>* candidates)
{
    // Takes the candidates in the order given, so a list already sorted by RaycastAll yields the
    // frontmost live hit. When none is live, the returned result has a null object and module and
    // so is not valid.
    for (int32_t i = 0; i < candidates->get_Count(); ++i)
        if (FenraEngine::Object::op_Implicit(candidates->get_Item(i).m_GameObject))
            return candidates->get_Item(i);
    return RaycastResult{};
}

MoveDirection BaseInputModule::DetermineMoveDirection(float x, float y, float deadZone)
{
    // Compares squares to avoid a square root. With a dead zone of 0.6, the input (0.5, 0.3) gives
    // 0.34, which is below 0.36, so there is no move.
    if (x * x + y * y < deadZone * deadZone)
        return MoveDirection::None;
    // A tie goes to the vertical axis: (0.5, -0.5) passes the dead zone with 0.5, fails this
    // strict test and gives Down.
    if (std::abs(x) > std::abs(y))
        return x > 0.0f ? MoveDirection::Right : MoveDirection::Left;
    return y > 0.0f ? MoveDirection::Up : MoveDirection::Down;
}

// Event system ------------------------------------------------------------------------

void EventSystem::Construct()
{
    m_SystemInputModules = orrery::List<BaseInputModule*>::New();
    m_SendNavigationEvents = true;
    m_DragThreshold = 5;
    m_HasFocus = true;
    UIBehaviour::Construct();
}

EventSystem* EventSystem::get_current()
{
    orrery::List<EventSystem*>* systems = EventSystems();
    return systems->get_Count() > 0 ? systems->get_Item(0) : nullptr;
}

void EventSystem::set_current(EventSystem* value)
{
    orrery::List<EventSystem*>* systems = EventSystems();
    // From the list A, B, C, choosing C gives C, A, B: the others keep their order. A disabled
    // event system is not in the list, so it can't become current this way.
    const int32_t index = systems->IndexOf(value);
    if (index < 0)
        return;
    systems->RemoveAt(index);
    systems->Insert(0, value);
}

BaseEventData* EventSystem::get_baseEventDataCache()
{
    if (m_DummyData == nullptr)
    {
        m_DummyData = orrery::New<BaseEventData>();
        m_DummyData->Construct(this);
    }
    return m_DummyData;
}

void EventSystem::UpdateModules()
{
    GetComponents<BaseInputModule>(m_SystemInputModules);
    // Walks backwards because RemoveAt shifts the later entries down; going forwards would skip
    // the one after each removal.
    for (int32_t i = m_SystemInputModules->get_Count() - 1; i >= 0; --i)
    {
        BaseInputModule* module = m_SystemInputModules->get_Item(i);
        if (!FenraEngine::Object::op_Implicit(module) || !module->IsActive())
            m_SystemInputModules->RemoveAt(i);
    }
}

void EventSystem::SetSelectedGameObject(GameObject* selected, BaseEventData* pointer)
{
    // A select or deselect handler that tries to change the selection lands here. Its request is
    // logged and dropped, not queued, and the outer change carries on.
    if (m_SelectionGuard)
    {
        Debug::LogError(orrery::String::New(("Attempting to select " + (FenraEngine::Object::op_Implicit(selected)
                                                                             ? selected->get_name()->ToUtf8()
                                                                             : std::string("none")) +
                                             " while already selecting an object.")
                                                .c_str()));
        return;
    }
    m_SelectionGuard = true;
    // Selecting the object that is already selected sends no events.
    if (!FenraEngine::Object::op_Equality(selected, m_CurrentSelected))
    {
        // The field changes between the two calls, so deselect handlers still read the old object
        // as selected while select handlers read the new one.
        ExecuteEvents::Execute(m_CurrentSelected, pointer, ExecuteEvents::get_deselectHandler());
        m_CurrentSelected = selected;
        ExecuteEvents::Execute(m_CurrentSelected, pointer, ExecuteEvents::get_selectHandler());
    }
    m_SelectionGuard = false;
}

int32_t EventSystem::RaycastComparer(RaycastResult lhs, RaycastResult rhs)
{
    // Camera and module priorities matter only between different raycasters; hits of one raycaster
    // go straight to the layer test.
    if (FenraEngine::Object::op_Inequality(lhs.module, rhs.module))
    {
        Camera* lhsCamera = lhs.module->get_eventCamera();
        Camera* rhsCamera = rhs.module->get_eventCamera();
        // Camera depth counts only when both sides have a camera; otherwise the module priorities
        // decide.
        if (FenraEngine::Object::op_Implicit(lhsCamera) && FenraEngine::Object::op_Implicit(rhsCamera))
        {
            // Greater depth comes first, so negative infinity puts a NaN depth last. Two NaN
            // depths become equal and fall through to the next key.
            constexpr float kLast = -std::numeric_limits<float>::infinity();
            const float lhsDepth = OrderedKey(lhsCamera->get_depth(), kLast);
            const float rhsDepth = OrderedKey(rhsCamera->get_depth(), kLast);
            if (lhsDepth != rhsDepth)
                return GreaterFirst(lhsDepth, rhsDepth);
        }
        if (lhs.module->get_sortOrderPriority() != rhs.module->get_sortOrderPriority())
            return GreaterFirst(lhs.module->get_sortOrderPriority(), rhs.module->get_sortOrderPriority());
        if (lhs.module->get_renderOrderPriority() != rhs.module->get_renderOrderPriority())
            return GreaterFirst(lhs.module->get_renderOrderPriority(), rhs.module->get_renderOrderPriority());
    }
    // The ids only tell layers apart; the order comes from the layer values looked up for them.
    if (lhs.sortingLayer != rhs.sortingLayer)
        return GreaterFirst(SortingLayer::GetLayerValueFromID(lhs.sortingLayer),
                            SortingLayer::GetLayerValueFromID(rhs.sortingLayer));
    if (lhs.sortingOrder != rhs.sortingOrder)
        return GreaterFirst(lhs.sortingOrder, rhs.sortingOrder);
    if (lhs.depth != rhs.depth)
        return GreaterFirst(lhs.depth, rhs.depth);
    // From here the smaller key wins, so NaN has to become positive infinity to come last. A hit
    // at distance 2 precedes one at 5, and both precede one at NaN.
    constexpr float kLast = std::numeric_limits<float>::infinity();
    const float lhsDistance = OrderedKey(lhs.distance, kLast);
    const float rhsDistance = OrderedKey(rhs.distance, kLast);
    if (lhsDistance != rhsDistance)
        return lhsDistance < rhsDistance ? -1 : 1;
    // Last tie-breaker. std::sort is not stable, so hits equal in every key, index included, may
    // end up in either order.
    const float lhsIndex = OrderedKey(lhs.index, kLast);
    const float rhsIndex = OrderedKey(rhs.index, kLast);
    return lhsIndex == rhsIndex ? 0 : (lhsIndex < rhsIndex ? -1 : 1);
}

void EventSystem::RaycastAll(PointerEventData* eventData, orrery::List<RaycastResult>* raycastResults)
{
    // Earlier contents are discarded here, once, because each raycaster then appends to the same
    // list.
    raycastResults->Clear();
    orrery::List<BaseRaycaster*>* raycasters = RaycasterManager::GetRaycasters();
    for (int32_t i = 0; i < raycasters->get_Count(); ++i)
    {
        BaseRaycaster* raycaster = raycasters->get_Item(i);
        if (FenraEngine::Object::op_Implicit(raycaster) && raycaster->IsActive())
            raycaster->Raycast(eventData, raycastResults);
    }
    // Item 0 is addressed only when it exists. For an empty list the range is null to null, which
    // std::sort accepts as empty.
    RaycastResult* first = raycastResults->get_Count() > 0 ? &raycastResults->get_Item(0) : nullptr;
    std::sort(first, first + raycastResults->get_Count(),
              [](const RaycastResult& a, const RaycastResult& b) { return RaycastComparer(a, b) < 0; });
}

bool EventSystem::IsPointerOverGameObject(int32_t pointerId)
{
    return FenraEngine::Object::op_Implicit(m_CurrentInputModule) && m_CurrentInputModule->IsPointerOverGameObject(pointerId);
}

void EventSystem::OnEnable()
{
    UIBehaviour::OnEnable();
    EventSystems()->Add(this);
}

void EventSystem::OnDisable()
{
    if (FenraEngine::Object::op_Implicit(m_CurrentInputModule))
    {
        // The module is told to stop and then forgotten, so after a re-enable Update chooses and
        // activates one afresh.
        m_CurrentInputModule->DeactivateModule();
        m_CurrentInputModule = nullptr;
    }
    EventSystems()->Remove(this);
    UIBehaviour::OnDisable();
}

void EventSystem::TickModules()
{
    for (int32_t i = 0; i < m_SystemInputModules->get_Count(); ++i)
        if (BaseInputModule* module = m_SystemInputModules->get_Item(i); FenraEngine::Object::op_Implicit(module))
            module->UpdateModule();
}

void EventSystem::Update()
{
    if (get_current() != this)
        return;
    // Modules are ticked before the choice below, so ShouldActivateModule can rely on state that
    // UpdateModule has just refreshed. All listed modules are ticked, not just the current one.
    TickModules();
    bool changed = false;
    for (int32_t i = 0; i < m_SystemInputModules->get_Count(); ++i)
    {
        BaseInputModule* module = m_SystemInputModules->get_Item(i);
        // List order is priority: the first supported module that wants to run wins, even over a
        // current module that still wants to. If none wants to, the current one stays.
        if (module->IsModuleSupported() && module->ShouldActivateModule())
        {
            if (!FenraEngine::Object::op_Equality(m_CurrentInputModule, module))
            {
                ChangeEventModule(module);
                changed = true;
            }
            break;
        }
    }
    // With no current module and none asking to run, the first supported one is taken as a
    // fallback. It returns at once, so this module also starts processing on a later update.
    if (FenraEngine::Object::op_Equality(m_CurrentInputModule, nullptr))
    {
        for (int32_t i = 0; i < m_SystemInputModules->get_Count(); ++i)
        {
            BaseInputModule* module = m_SystemInputModules->get_Item(i);
            if (module->IsModuleSupported())
            {
                ChangeEventModule(module);
                return;
            }
        }
    }
    // A module activated in this update doesn't process until the next one.
    if (!changed && FenraEngine::Object::op_Implicit(m_CurrentInputModule))
        m_CurrentInputModule->Process();
}

void EventSystem::ChangeEventModule(BaseInputModule* module)
{
    if (FenraEngine::Object::op_Equality(m_CurrentInputModule, module))
        return;
    // The old module is shut down before the new one starts, and the field changes last, so
    // get_currentInputModule still returns the old module during both calls. A null module just
    // leaves none current.
    if (FenraEngine::Object::op_Implicit(m_CurrentInputModule))
        m_CurrentInputModule->DeactivateModule();
    if (FenraEngine::Object::op_Implicit(module))
        module->ActivateModule();
    m_CurrentInputModule = module;
}

orrery::String* EventSystem::ToString()
{
    std::string text = "<b>Selected:</b>" +
                       (FenraEngine::Object::op_Implicit(m_CurrentSelected) ? m_CurrentSelected->get_name()->ToUtf8() : std::string()) +
                       "\n\n\n";
    text += FenraEngine::Object::op_Implicit(m_CurrentInputModule) ? m_CurrentInputModule->ToString()->ToUtf8()
                                                       : std::string("No module");
    return orrery::String::New(text.c_str());
}
}
