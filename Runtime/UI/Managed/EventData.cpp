/*
 * Builds, clears and prints the data that UI events carry. The base record stores no selection of
 * its own: it forwards reads and writes to the event system bound in Construct, so that binding
 * must come before those calls. Pointer data holds two raycast results, the current one and the
 * one from the press, and both camera getters and the text dump draw on them through shared
 * helpers.
 */
#include "Runtime/UI/Managed/EventData.h"

#include <string>

#include "Runtime/Export/Camera/Camera.h"
#include "Runtime/UI/Managed/EventSystem.h"

namespace FenraEngine::EventSystems
{
namespace
{
std::string NameOf(Object* object)
{
    // A null or no longer live object prints as "none", so the dumps can pass fields that were
    // never set.
    return FenraEngine::Object::op_Implicit(object) ? object->get_name()->ToUtf8() : std::string("none");
}

std::string Text(Vector2 value)
{
    // std::to_string prints six decimals, so (1.5, 2) becomes "(1.500000, 2.000000)".
    return "(" + std::to_string(value.x) + ", " + std::to_string(value.y) + ")";
}

std::string Text(Vector3 value)
{
    return "(" + std::to_string(value.x) + ", " + std::to_string(value.y) + ", " + std::to_string(value.z) + ")";
}

Camera* EventCameraOf(const RaycastResult& raycast)
{
    return FenraEngine::Object::op_Implicit(raycast.module) ? raycast.module->get_eventCamera() : nullptr;
}
}

bool RaycastResult::get_isValid() const
{
    return FenraEngine::Object::op_Inequality(module, nullptr) && FenraEngine::Object::op_Inequality(m_GameObject, nullptr);
}

void RaycastResult::Clear()
{
    // Dropping both references is what makes get_isValid return false afterwards. The remaining
    // fields go to neutral values, which are not all zero: the normal points up.
    m_GameObject = nullptr;
    module = nullptr;
    distance = 0.0f;
    index = 0.0f;
    depth = 0;
    sortingLayer = 0;
    sortingOrder = 0;
    worldNormal = Vector3(0.0f, 1.0f, 0.0f);
    worldPosition = Vector3(0.0f, 0.0f, 0.0f);
    screenPosition = Vector2(0.0f, 0.0f);
}

orrery::String* RaycastResult::ToString() const
{
    // This test also protects the module calls below, which need a live raycaster. It returns an
    // empty string object, not null, because PointerEventData::ToString calls ToUtf8 on the result
    // directly.
    if (!get_isValid())
        return orrery::String::New("");
    const std::string text = "Name: " + NameOf(m_GameObject) + "\nmodule: " + NameOf(module) +
                             "\ndistance: " + std::to_string(distance) + "\nindex: " + std::to_string(index) +
                             "\ndepth: " + std::to_string(depth) + "\nworldNormal: " + Text(worldNormal) +
                             "\nworldPosition: " + Text(worldPosition) + "\nscreenPosition: " + Text(screenPosition) +
                             "\nmodule.sortOrderPriority: " + std::to_string(module->get_sortOrderPriority()) +
                             "\nmodule.renderOrderPriority: " + std::to_string(module->get_renderOrderPriority()) +
                             "\nsortingLayer: " + std::to_string(sortingLayer) +
                             "\nsortingOrder: " + std::to_string(sortingOrder);
    return orrery::String::New(text.c_str());
}

BaseInputModule* BaseEventData::get_currentInputModule()
{
    return m_EventSystem->get_currentInputModule();
}

GameObject* BaseEventData::get_selectedObject()
{
    return m_EventSystem->get_currentSelectedGameObject();
}

void BaseEventData::set_selectedObject(GameObject* value)
{
    // Passes this record on as the event data, so the deselect and select handlers receive the
    // same object the caller holds.
    m_EventSystem->SetSelectedGameObject(value, this);
}

void AxisEventData::Construct(EventSystem* eventSystem)
{
    BaseEventData::Construct(eventSystem);
    m_MoveVector = Vector2(0.0f, 0.0f);
    m_MoveDir = MoveDirection::None;
}

void PointerEventData::Construct(EventSystem* eventSystem)
{
    BaseEventData::Construct(eventSystem);
    hovered = orrery::List<GameObject*>::New();
    eligibleForClick = false;
    // Matches the id that EventSystem::IsPointerOverGameObject() uses when it is called without an
    // argument.
    pointerId = -1;
    position = Vector2(0.0f, 0.0f);
    delta = Vector2(0.0f, 0.0f);
    pressPosition = Vector2(0.0f, 0.0f);
    clickTime = 0.0f;
    useDragThreshold = true;
    dragging = false;
    button = InputButton::Left;
}

void PointerEventData::set_pointerPress(GameObject* value)
{
    // Without this return, storing null twice would lose the history. With A pressed, the first
    // null moves A to lastPress; the second returns here and A stays. Storing B after that makes
    // lastPress null, since it takes the previous value even when that is null.
    if (FenraEngine::Object::op_Equality(m_PointerPress, value))
        return;
    lastPress = m_PointerPress;
    m_PointerPress = value;
}

Camera* PointerEventData::get_enterEventCamera()
{
    return EventCameraOf(pointerCurrentRaycast);
}

Camera* PointerEventData::get_pressEventCamera()
{
    return EventCameraOf(pointerPressRaycast);
}

orrery::String* PointerEventData::ToString()
{
    const std::string text = "<b>Position</b>: " + Text(position) + "\n<b>delta</b>: " + Text(delta) +
                             "\n<b>eligibleForClick</b>: " + (eligibleForClick ? "True" : "False") +
                             "\n<b>pointerEnter</b>: " + NameOf(pointerEnter) + "\n<b>pointerPress</b>: " +
                             NameOf(m_PointerPress) + "\n<b>lastPointerPress</b>: " + NameOf(lastPress) +
                             "\n<b>pointerDrag</b>: " + NameOf(pointerDrag) + "\n<b>Use Drag Threshold</b>: " +
                             (useDragThreshold ? "True" : "False") + "\n<b>Current Raycast:</b>\n" +
                             pointerCurrentRaycast.ToString()->ToUtf8() + "\n<b>Press Raycast:</b>\n" +
                             pointerPressRaycast.ToString()->ToUtf8();
    return orrery::String::New(text.c_str());
}
}
