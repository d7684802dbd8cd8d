/*
 * Keeps the lights in a ring through links that each light carries, and uses one system bit of the
 * transform change dispatch to learn which of them moved. Adding and removing a light also turn
 * that interest on and off. ProcessChangedTransforms collects the pending changes and passes them
 * on to the lights, while IsTransformUpToDate only looks at the bit. InitializeLightManager has to
 * run before lights are added, because their interest is set under the id registered there.
 */
#include "Runtime/GI/Enlighten/LightManager.h"

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/GI/Enlighten/Light.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Objects/Transform/TransformChangeDispatch.h"
#include "Runtime/Objects/Transform/TransformHierarchy.h"

int32_t LightManager::kSystemTRS = -1;

namespace
{
LightManager* s_LightManager = nullptr;

// The cast holds only for a node that is the base of a Light, so the sentinel m_Head must not be
// passed in.
Light& LightOfNode(ListElement& node)
{
    return static_cast<Light&>(node);
}

void SetTransformInterest(const Light& light, bool interested)
{
    const Transform* transform = light.GetLightTransform();
    if (transform == nullptr)
        return;
    const TransformAccess access = transform->GetTransformAccess();
    if (access.hierarchy != nullptr)
        GetTransformChangeDispatch().SetSystemInterested(*access.hierarchy, access.index, LightManager::kSystemTRS,
                                                         interested);
}
}

LightManager::LightManager()
{
    // An empty list is the sentinel linked to itself, which lets insertion and unlinking work
    // without null tests.
    m_Head.previous = &m_Head;
    m_Head.next = &m_Head;
}

void LightManager::AddLight(Light& light)
{
    ListElement& node = light;
    // A listed light is cut out first, or its old neighbours would still point at it. The tail is
    // read only after that, since the light may itself have been the tail.
    if (node.IsInList())
    {
        node.previous->next = node.next;
        node.next->previous = node.previous;
    }
    node.previous = m_Head.previous;
    node.next = &m_Head;
    m_Head.previous->next = &node;
    m_Head.previous = &node;
    SetTransformInterest(light, true);
}

void LightManager::RemoveLight(Light& light)
{
    ListElement& node = light;
    if (node.IsInList())
    {
        node.previous->next = node.next;
        node.next->previous = node.previous;
        // IsInList reads these links, so clearing them makes a second removal skip the unlinking.
        node.previous = nullptr;
        node.next = nullptr;
    }
    SetTransformInterest(light, false);
}

bool LightManager::IsTransformUpToDate(const Light& light) const
{
    const ListElement& node = light;
    if (!node.IsInList())
        return false;
    const Transform* transform = light.GetLightTransform();
    if (transform == nullptr || kSystemTRS < 0)
        return true;
    const TransformAccess access = transform->GetTransformAccess();
    if (access.hierarchy == nullptr)
        return true;
    // Each system owns one bit per transform: with id 3 the mask is 8, and a set bit is a change
    // not yet handed out.
    return (access.hierarchy->changedSystems[access.index] & (uint64_t(1) << kSystemTRS)) == 0;
}

void LightManager::ProcessChangedTransforms()
{
    if (kSystemTRS < 0)
        return;
    dynamic_array<TransformAccess> changed(kMemTempAlloc);
    GetTransformChangeDispatch().GetAndClearChangedTransforms(kSystemTRS, changed);
    for (const TransformAccess& access : changed)
    {
        // The change list names only a hierarchy and an index, so the light is reached through its
        // game object; an entry with a null at any step is skipped.
        Transform* transform = access.hierarchy->transforms[access.index];
        GameObject* gameObject = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
        Component* component = gameObject != nullptr ? gameObject->QueryComponentByType(Light::s_ClassTypeRecord) : nullptr;
        if (component != nullptr)
            static_cast<Light*>(component)->TransformChanged();
    }
}

Light* LightManager::First() const
{
    return m_Head.next != &m_Head ? &LightOfNode(*m_Head.next) : nullptr;
}

Light* LightManager::Next(const Light& light) const
{
    const ListElement& node = light;
    // An unlisted light has a null next link, so a walk that starts from one ends at once.
    return node.next != &m_Head && node.next != nullptr ? &LightOfNode(*node.next) : nullptr;
}

int LightManager::CountLights() const
{
    int count = 0;
    for (const ListElement* node = m_Head.next; node != &m_Head; node = node->next)
        ++count;
    return count;
}

LightManager* GetLightManager()
{
    return s_LightManager;
}

void InitializeLightManager()
{
    if (s_LightManager != nullptr)
        return;
    s_LightManager = FENRA_NEW(LightManager, kMemDefault)();
    LightManager::kSystemTRS =
        GetTransformChangeDispatch().RegisterSystem("LightManager::kSystemTRS", kTransformInterestPositionRotationScale);
}

void CleanupLightManager()
{
    if (s_LightManager == nullptr)
        return;
    FENRA_DELETE(s_LightManager, kMemDefault);
    s_LightManager = nullptr;
    GetTransformChangeDispatch().UnregisterSystem(LightManager::kSystemTRS);
}
