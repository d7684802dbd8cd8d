/*
 * Stores one subtree's fade and input settings and tells the subtree when they may have changed.
 * The setter, the load and the two transform messages all end in NotifyChanged, which sends one
 * message to the group's game object and down through its children. The message carries no values:
 * ComputeCanvasGroupAlpha walks up the hierarchy and multiplies the enabled groups it meets.
 */
#include "Runtime/UI/CanvasGroup.h"

#include <algorithm>

#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/EngineMessageHandler.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Objects/Transform/TransformMessages.h"
#include "Runtime/Serialization/ObjectTransfers.h"

constinit ClassTypeRecord CanvasGroup::s_ClassTypeRecord{.base = &Behaviour::s_ClassTypeRecord,
                                                         .factory = &ObjectFactory<CanvasGroup>,
                                                         .className = "CanvasGroup",
                                                         .classNamespace = "UI",
                                                         .module = "UI",
                                                         .persistentTypeID = 225,
                                                         .size = sizeof(CanvasGroup),
                                                         .flagA = true};

RegisteredEngineMessage kCanvasGroupChangedMessage("OnCanvasGroupChanged", kMessageForScripts, nullptr);

namespace
{
// A load made by a script-created copy (both flags) announces nothing.
constexpr int32_t kQuietAwakeFlags = 1 | 4;

float ClampedAlpha(float alpha)
{
    return std::clamp(alpha, 0.0f, 1.0f);
}

// The walk visits a parent before its children and does not stop at nested groups, not even at one
// that ignores its parents. A transform without a game object gets no message, but its children
// are still visited.
void SendDownTheSubtree(Transform& transform)
{
    if (GameObject* gameObject = transform.GetGameObjectPtr())
        gameObject->SendEngineMessage(kCanvasGroupChangedMessage);
    for (size_t child = 0; child < transform.GetChildCount(); ++child)
        SendDownTheSubtree(*transform.GetChild(child));
}

// A reparented subtree or a changed child list is announced by an enabled group.
void NotifyWhenEnabled(Object* receiver, int, MessageData&)
{
    // The cast holds because InitializeClass registers this handler under CanvasGroup's own type
    // record.
    auto* group = static_cast<CanvasGroup*>(receiver);
    if (group->GetEnabled())
        group->NotifyChanged();
}
}

void CanvasGroup::InitializeClass()
{
    EngineMessageHandler& messages = GetEngineMessageHandler();
    messages.SetMessageHandler(s_ClassTypeRecord, kTransformParentChangedMessage, &NotifyWhenEnabled, nullptr);
    messages.SetMessageHandler(s_ClassTypeRecord, kTransformChildrenChangedMessage, &NotifyWhenEnabled, nullptr);
}

void CanvasGroup::SetAlpha(float alpha)
{
    if (alpha == m_Alpha)
        return;
    // The value is stored even while the group is disabled; just the announcement depends on
    // GetEnabled.
    m_Alpha = ClampedAlpha(alpha);
    if (GetEnabled())
        NotifyChanged();
}

void CanvasGroup::NotifyChanged()
{
    // A group without a game object, or on one inactive in the hierarchy, stays silent, whichever
    // caller asked.
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActiveInHierarchy())
        return;
    if (auto* transform = static_cast<Transform*>(gameObject->QueryTransform()))
        SendDownTheSubtree(*transform);
}

void CanvasGroup::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Behaviour::AwakeAfterLoad(mode);
    // Both bits must be set to stay silent: mode 5 gives 5 and skips the message, while mode 1
    // gives 1 and still sends it.
    if ((mode & kQuietAwakeFlags) != kQuietAwakeFlags)
        NotifyChanged();
}

void CanvasGroup::CheckConsistency()
{
    Behaviour::CheckConsistency();
    // Loaded data reaches m_Alpha without passing through SetAlpha, so the range is enforced here
    // again.
    m_Alpha = ClampedAlpha(m_Alpha);
}

template<typename TransferFunction>
void CanvasGroup::TransferFields(TransferFunction& transfer)
{
    transfer.Transfer(m_Alpha, "m_Alpha");
    transfer.Transfer(m_Interactable, "m_Interactable");
    transfer.Transfer(m_BlocksRaycasts, "m_BlocksRaycasts");
    // The alignment flag sits on the last of the three bools, so they are transferred next to each
    // other before the alignment.
    transfer.Transfer(m_IgnoreParentGroups, "m_IgnoreParentGroups", kAlignBytesFlag);
}

FENRA_IMPLEMENT_OBJECT_TRANSFERS(CanvasGroup, Behaviour)

float ComputeCanvasGroupAlpha(const Transform* start, const Transform* stop, float inherited)
{
    // With alphas 0.5 at start and 0.8 above it, and 0.5 inherited, the result is 0.5 * 0.8 * 0.5
    // = 0.2. If the lower group ignores its parents, the result is 0.5. A null stop lets the walk
    // run to the root.
    float result = 1.0f;
    for (const Transform* transform = start; transform != nullptr && transform != stop; transform = transform->GetParent())
    {
        const GameObject* gameObject = transform->GetGameObjectPtr();
        const auto* group = gameObject != nullptr ? static_cast<const CanvasGroup*>(
                                                        gameObject->QueryComponentByType(CanvasGroup::s_ClassTypeRecord))
                                                  : nullptr;
        // A disabled group is passed over entirely, so its ignore-parent-groups flag does not end
        // the walk either.
        if (group == nullptr || !group->GetEnabled())
            continue;
        result *= group->GetAlpha();
        if (group->GetIgnoreParentGroups())
            return result;
    }
    return result * inherited;
}

void RegisterClass_CanvasGroup(ClassTypeRegistry& registry)
{
    registry.RegisterClass({&CanvasGroup::s_ClassTypeRecord, &CanvasGroup::InitializeClass});
}
