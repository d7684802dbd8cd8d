/*
 * Tracks which screen-space elements are enabled and answers hit and depth queries for a single
 * element. Elements hand their instance id to the one shared manager, which only records the
 * request. The set changes when ApplyPendingChanges runs, so that call has to come before any read
 * of GetElementIDs that should see the latest changes.
 */
#include "Runtime/Camera/GUIElement.h"

#include <memory>

#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"

constinit ClassTypeRecord GUIElement::s_ClassTypeRecord{.base = &Behaviour::s_ClassTypeRecord,
                                                        .className = "GUIElement",
                                                        .persistentTypeID = 133,
                                                        .size = sizeof(GUIElement),
                                                        .isAbstract = true};

namespace
{
std::unique_ptr<GUIElementManager> s_ElementManager;
}

GUIElementManager* GetGUIElementManager()
{
    return s_ElementManager.get();
}

// A repeated call replaces the manager, dropping its set and its queued changes.
void InitializeGUIElementManager()
{
    s_ElementManager = std::make_unique<GUIElementManager>();
}

void CleanupGUIElementManager()
{
    s_ElementManager.reset();
}

void RegisterClass_GUIElement(ClassTypeRegistry& registry)
{
    registry.RegisterClass(ClassRegistration{&GUIElement::s_ClassTypeRecord});
}

// Without a manager the request is dropped, not kept for later.
void GUIElement::AddToManager()
{
    if (GUIElementManager* manager = GetGUIElementManager())
        manager->QueueAdd(GetInstanceID());
}

void GUIElement::RemoveFromManager()
{
    if (GUIElementManager* manager = GetGUIElementManager())
        manager->QueueRemove(GetInstanceID());
}

// A rectangle at x 10 with width 20 contains 10 but not 30, so elements sharing an edge never both
// claim a point on it.
bool GUIElement::HitTest(const Vector2f& point, const Rectf& cameraPixelRect)
{
    const Rectf rect = GetScreenRect(cameraPixelRect);
    return point.x >= rect.x && point.y >= rect.y && point.x < rect.x + rect.width && point.y < rect.y + rect.height;
}

float GUIElement::GetDepth() const
{
    const GameObject* gameObject = GetGameObjectPtr();
    const auto* transform =
        gameObject != nullptr
            ? static_cast<const Transform*>(gameObject->QueryComponentByType(Transform::s_ClassTypeRecord))
            : nullptr;
    return transform != nullptr ? transform->GetLocalPosition().z : 0.0f;
}

// Order decides the result: add then remove of one id leaves it out. Repeated adds or removes
// change nothing.
void GUIElementManager::ApplyPendingChanges()
{
    for (const PendingChange& change : m_Pending)
    {
        if (change.add)
            m_Elements.insert(change.instanceID);
        else
            m_Elements.erase(change.instanceID);
    }
    m_Pending.clear();
}
