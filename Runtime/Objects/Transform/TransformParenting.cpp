// Changing a Transform's parent and sibling order, and taking it out of its
// parent for destruction: the object tree, the hierarchy blocks' slot chains
// and the scene root lists change together; listeners hear of it in a fixed
// order (messages before, marks, hierarchy events, messages after).
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Objects/Transform/TransformChangeDispatch.h"
#include "Runtime/Objects/Transform/RectTransform.h"
#include "Runtime/Objects/Transform/TransformHierarchy.h"
#include "Runtime/Objects/Transform/TransformHierarchyChangeDispatch.h"
#include "Runtime/Objects/Transform/TransformMessages.h"

RegisteredEngineMessage kBeforeTransformParentChangedMessage("OnBeforeTransformParentChanged", kMessageForScripts,
                                                             nullptr);
RegisteredEngineMessage kTransformParentChangedMessage("OnTransformParentChanged", kMessageForScripts, nullptr);
RegisteredEngineMessage kTransformChildrenChangedMessage("OnTransformChildrenChanged", kMessageForScripts, nullptr);

namespace
{
// A null transform, or one without a game object, counts as not being destroyed, so SetParent can
// pass a null new parent without checking first.
bool IsBeingDestroyed(const Transform* transform)
{
    const GameObject* gameObject = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
    return gameObject != nullptr && (gameObject->GetActivationState() & GameObject::kBeingDestroyed) != 0;
}

bool IsActivating(const Transform* transform)
{
    const GameObject* gameObject = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
    return gameObject != nullptr && gameObject->IsActivating();
}

void SendToGameObject(Transform* transform, const EngineMessage& message)
{
    if (GameObject* gameObject = transform != nullptr ? transform->GetGameObjectPtr() : nullptr)
        gameObject->SendEngineMessage(message);
}

void SendToHierarchy(Transform& transform, const EngineMessage& message)
{
    MessageData data;
    transform.SendEngineMessageToHierarchy(message, data);
}

// Signed, because parent links and the chain functions use -1 for no slot. The transform must
// already have a hierarchy block.
int32_t SlotOf(const Transform& transform)
{
    return static_cast<int32_t>(transform.GetTransformAccess().index);
}

// Null and a transform that has no hierarchy block yet are both skipped, so callers can pass an
// old or new parent unchecked.
void DispatchToAncestors(const Transform* transform, uint32_t kind)
{
    if (transform == nullptr || transform->GetTransformAccess().hierarchy == nullptr)
        return;
    const TransformAccess access = transform->GetTransformAccess();
    GetTransformHierarchyChangeDispatch().DispatchSelfAndParents(*access.hierarchy, SlotOf(*transform), kind);
}

void RemoveFromChildren(Transform& father, const Transform& child)
{
    dynamic_array<Transform*>& children = father.GetChildrenInternal();
    // FindChildPosition gives the list's size when the child is not in it, and the list then stays
    // as it is. Erasing keeps the order of the other siblings. Slots are not touched here.
    const size_t position = father.FindChildPosition(&child);
    if (position != children.size())
        children.erase(children.begin() + position);
}
}

// Returns true also when the parent is already the wanted one, and false when the change is
// refused. All refusals come before the first message and the first link change, so a false return
// leaves the parent links as they were.
bool Transform::SetParent(Transform* newParent, uint32_t options)
{
    Transform* const oldFather = m_Father;
    if (newParent == oldFather)
        return true;
    if (IsBeingDestroyed(this) || IsBeingDestroyed(newParent))
        return false;
    if (IsActivating(oldFather) || IsActivating(newParent))
    {
        ErrorStringWithInstanceID("Cannot change GameObject hierarchy while activating or deactivating the parent.",
                                  GetInstanceID());
        return false;
    }
    // Going under a descendant would close the parent links into a ring, and the walks up to the
    // root would then not end.
    if (newParent != nullptr && newParent->IsChildOf(*this))
        return false;

    // With kObjectTreeOnly just the father pointer, the child lists and the scene roots change: no
    // slots move, and no marks, events or messages go out. kKeepWorldPose has no effect then,
    // since the pose is saved only on the slot path.
    const bool moveSlots = (options & kObjectTreeOnly) == 0;
    UI::RectTransform* const rectTransform =
        IsDerivedFrom(UI::RectTransform::s_ClassTypeRecord) ? static_cast<UI::RectTransform*>(this) : nullptr;
    UI::RectTransform::ReparentState rectState{};
    Vector3f worldPosition;
    Quaternionf worldRotation;
    Matrix3x3f worldScale;
    if (moveSlots)
    {
        // Both sides need a hierarchy block before Relink, which reads their slots without
        // checking for null.
        GetLiveAccess();
        if (newParent != nullptr)
            newParent->GetLiveAccess();
        SendToHierarchy(*this, kBeforeTransformParentChangedMessage);
        if (options & kKeepWorldPose)
        {
            // The world pose is computed from the parent chain, so it has to be read before
            // Relink; afterwards the same local pose would be combined with the new parent.
            GetPositionAndRotation(worldPosition, worldRotation);
            worldScale = GetWorldRotationAndScale();
            if (rectTransform != nullptr)
                rectState = UI::RectTransform::SaveWorldPositionAndSize(*rectTransform);
        }
    }

    const uint32_t kind = Relink(newParent, moveSlots);
    if (moveSlots)
    {
        MarkSubtreeMoved();
        if (options & kKeepWorldPose)
        {
            // Stores the pose without queueing the block; ReportSubtreeMoved below queues it once
            // for all the changes.
            SetWorldPose(worldPosition, worldRotation, worldScale);
            if (rectTransform != nullptr)
                UI::RectTransform::RestoreAfterReparent(*rectTransform, rectState, true);
        }
        ReportSubtreeMoved(kind);
        DispatchToAncestors(oldFather, kHierarchyEventChildrenChanged);
        DispatchToAncestors(newParent, kHierarchyEventChildrenChanged);
        if (GameObject* gameObject = GetGameObjectPtr())
            gameObject->ReevaluateActivation();
        SendToHierarchy(*this, kTransformParentChangedMessage);
        SendToGameObject(oldFather, kTransformChildrenChangedMessage);
        SendToGameObject(newParent, kTransformChildrenChangedMessage);
    }
    // The scene root list changes last, in both modes. While the messages above run, a former root
    // has not yet been taken out of its scene by this call.
    UpdateSceneAfterRelink(oldFather);
    return true;
}

// Changes the child lists, the father pointer and, if asked, the slots, and returns the hierarchy
// event kind, or 0 when no slots move. Marks, events and messages are left to the caller, which
// sends them once the links agree again.
uint32_t Transform::Relink(Transform* newParent, bool moveSlots)
{
    Transform* const oldFather = m_Father;
    if (oldFather != nullptr)
        RemoveFromChildren(*oldFather, *this);
    uint32_t insertionSlot = 0;
    if (newParent != nullptr)
    {
        if (moveSlots)
        {
            const TransformHierarchy* target = newParent->m_Access.hierarchy;
            // Only a subtree from another block needs free slots; within one block the slots are
            // linked anew where they are.
            if (oldFather == nullptr || oldFather->m_Access.hierarchy != target)
            {
                // Slot 0 is the root, so its subtree size is the number of slots in use. Moving 30
                // slots into a block with 50 in use and a capacity of 64 needs 80, so the block
                // grows to 160 and later additions fit without growing again.
                const uint32_t needed = m_Access.hierarchy->subtreeSize[m_Access.index] + target->subtreeSize[0];
                if (needed > target->capacity)
                    ResizeTransformHierarchy(*newParent, needed * 2);
            }
            // Taken after any growth and while this transform is in neither child list. The slot
            // must lie outside the moving subtree, whose chain is unlinked and then linked behind
            // it.
            insertionSlot = GetLastDescendant(*newParent);
        }
        newParent->m_Children.push_back(this);
    }
    m_Father = newParent;
    return moveSlots ? MoveSlotsToParent(oldFather, newParent, insertionSlot) : 0;
}

void Transform::MarkSubtreeMoved()
{
    TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
    // The whole subtree is marked whether or not a local value changed, because a new parent can
    // change the world pose while the local pose stays equal, and the pose setters mark nothing
    // for an equal value.
    dispatch.MarkSubtree(*m_Access.hierarchy, m_Access.index,
                         dispatch.CombineInterestMasks(kTransformInterestPositionRotationScale |
                                                       kTransformInterestParent));
}

void Transform::ReportSubtreeMoved(uint32_t kind)
{
    // Read after the move: the subtree may now be in another block, and the block it came from may
    // be gone.
    TransformHierarchy& hierarchy = *m_Access.hierarchy;
    GetTransformChangeDispatch().QueueHierarchy(hierarchy);
    GetTransformHierarchyChangeDispatch().DispatchSelfAndAllChildren(hierarchy, m_Access.index, kind);
}

// Needs m_Father already set to the new parent. A former root leaves its scene, a new root joins
// one, and a move from parent to parent changes no root list.
void Transform::UpdateSceneAfterRelink(const Transform* oldFather)
{
    if (oldFather == nullptr)
    {
        RemoveFromScene();
    }
    else if (m_Father == nullptr && !IsPersistent())
    {
        SceneRootService& scenes = ServiceRegistry::Get<SceneRootService>();
        // A new root stays in the scene of its old father's root; the active scene is used only
        // when there is none.
        Scene* scene = oldFather->GetSceneOfRoot();
        if (scene == nullptr)
            scene = scenes.ActiveScene();
        if (scene != nullptr)
            scenes.AddRootToScene(*scene, *this);
    }
}

// Moves the slots of the subtree under the new parent's last descendant (or
// into a block of its own); returns the hierarchy event kind.
uint32_t Transform::MoveSlotsToParent(Transform* oldFather, Transform* newParent, uint32_t insertionSlot)
{
    TransformHierarchy* source = m_Access.hierarchy;
    const int32_t slot = static_cast<int32_t>(m_Access.index);
    const uint32_t count = source->subtreeSize[slot];
    // The subtree is one unbroken stretch of the slot chain, from its own slot to its last
    // descendant. Both ends, the count and the old father's slot are read before anything is
    // copied, unlinked or destroyed.
    const int32_t last = static_cast<int32_t>(GetLastDescendant(*this));
    const int32_t oldFatherSlot = oldFather != nullptr ? SlotOf(*oldFather) : -1;

    if (newParent != nullptr && source == newParent->m_Access.hierarchy)
    {
        UnlinkChain(*source, slot, last);
        // Sizes are taken off along the old parents and added along the new ones. With 3 slots
        // moved from A to B under one root, A loses 3, B gains 3 and the root ends where it began.
        AddToSubtreeSizes(*source, oldFatherSlot, -static_cast<int32_t>(count));
        LinkChainAfter(*source, static_cast<int32_t>(insertionSlot), slot, last);
        AddToSubtreeSizes(*source, SlotOf(*newParent), static_cast<int32_t>(count));
        RepointTransforms(*source, static_cast<uint32_t>(slot));
        return kHierarchyEventParentChanged;
    }

    TransformHierarchy* target = nullptr;
    uint32_t first = 0;
    uint32_t copiedLast = 0;
    if (newParent != nullptr)
    {
        target = newParent->m_Access.hierarchy;
        // Needs the free slots that Relink has made sure of. first and copiedLast receive the ends
        // of the copied chain, which is linked into the target further down.
        CopySubtreeToFreeSlots(*source, static_cast<uint32_t>(slot), *target, first, copiedLast, 0, 0, 0, false);
    }
    else
    {
        // The new block has exactly as many slots as the subtree and starts at slot 0, which is
        // why first stays 0.
        target = CreateTransformHierarchy(count, GetMemoryLabel());
        CopySubtreeToNewHierarchy(*source, static_cast<uint32_t>(slot), *target, 0, 0, 0, false);
    }

    if (oldFather == nullptr)
    {
        // Without an old father this transform was the root, so its subtree filled the whole
        // source block. Otherwise just its stretch of slots is released.
        DestroyTransformHierarchy(source);
    }
    else
    {
        UnlinkChain(*source, slot, last);
        ReleaseChain(*source, slot, last);
        AddToSubtreeSizes(*source, oldFatherSlot, -static_cast<int32_t>(count));
    }
    if (newParent != nullptr)
    {
        LinkChainAfter(*target, static_cast<int32_t>(insertionSlot), static_cast<int32_t>(first),
                       static_cast<int32_t>(copiedLast));
        AddToSubtreeSizes(*target, SlotOf(*newParent), static_cast<int32_t>(count));
    }
    // Comes after linking; callers of Relink read m_Access next and need it to name the new block
    // and slot.
    RepointTransforms(*target, first);
    return kHierarchyEventParentChangedOtherBlock;
}

void Transform::SetSiblingIndex(int index, bool notify)
{
    Transform* father = m_Father;
    if (father == nullptr)
        return;
    dynamic_array<Transform*>& siblings = father->m_Children;
    // A negative index turns into a very large number and so means the end: -1 becomes 4294967295.
    // The index counts places after the transform is taken out, so moving A to 2 in A B C D gives
    // B C A D.
    const size_t target = static_cast<uint32_t>(index);
    if (target < siblings.size() && siblings[target] == this)
        return;
    RemoveFromChildren(*father, *this);
    const size_t position = target < siblings.size() ? target : siblings.size();
    siblings.insert(siblings.begin() + position, this);

    TransformHierarchy* hierarchy = m_Access.hierarchy;
    if (hierarchy == nullptr)
        return;
    const int32_t slot = SlotOf(*this);
    const int32_t last = static_cast<int32_t>(GetLastDescendant(*this));
    // The slot chain follows the sibling order: the first child comes right behind its father, any
    // other behind the last slot of the previous sibling's subtree. Subtree sizes stay the same,
    // as the parent does.
    const int32_t after =
        position == 0 ? SlotOf(*father) : static_cast<int32_t>(GetLastDescendant(*siblings[position - 1]));
    UnlinkChain(*hierarchy, slot, last);
    LinkChainAfter(*hierarchy, after, slot, last);
    if (!notify)
        return;
    DispatchToAncestors(father, kHierarchyEventChildrenChanged);
    TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
    dispatch.MarkSubtree(*hierarchy, static_cast<uint32_t>(slot),
                         dispatch.CombineInterestMasks(kTransformInterestSiblingOrder));
    SendToGameObject(father, kTransformChildrenChangedMessage);
}

void Transform::RemoveFromParent(RemoveFromParentMode mode)
{
    TransformHierarchy* hierarchy = m_Access.hierarchy;
    const bool destroying = mode == kRemoveForDestruction;
    // Sent first, while the subtree's slots are still linked, and for a root too, which returns
    // just below.
    if (destroying && hierarchy != nullptr)
        GetTransformHierarchyChangeDispatch().DispatchSelfAndAllChildren(*hierarchy, m_Access.index,
                                                                         kHierarchyEventWillDestroy);
    Transform* father = m_Father;
    if (father == nullptr)
        return;
    RemoveFromChildren(*father, *this);
    // Outside destruction only the father's child list changes; m_Father and the slots stay as
    // they are, and nobody is told.
    if (!destroying)
        return;
    if (hierarchy != nullptr)
    {
        const int32_t slot = SlotOf(*this);
        const int32_t last = static_cast<int32_t>(GetLastDescendant(*this));
        const uint32_t count = hierarchy->subtreeSize[slot];
        UnlinkChain(*hierarchy, slot, last);
        ReleaseChain(*hierarchy, slot, last);
        AddToSubtreeSizes(*hierarchy, SlotOf(*father), -static_cast<int32_t>(count));
    }
    father->ReportChildrenChanged();
}

// Unlike SetParent with null, this refuses nothing, sends the subtree no messages and keeps the
// local pose, so the world pose may change. A transform without a hierarchy block is not given
// one.
void Transform::DetachFromParent()
{
    Transform* const father = m_Father;
    if (father == nullptr)
        return;
    const bool moveSlots = m_Access.hierarchy != nullptr;
    const uint32_t kind = Relink(nullptr, moveSlots);
    if (moveSlots)
    {
        MarkSubtreeMoved();
        ReportSubtreeMoved(kind);
    }
    father->ReportChildrenChanged();
    // A root about to be freed joins no scene.
    if (!IsBeingDestroyed(this))
        UpdateSceneAfterRelink(father);
}

void Transform::ReportChildrenChanged()
{
    DispatchToAncestors(this, kHierarchyEventChildrenChanged);
    SendToGameObject(this, kTransformChildrenChangedMessage);
}

// Puts this transform in the place of old, with the same child position, hierarchy slot and scene.
// No marks, events or messages are sent.
void Transform::TakeOverFrom(Transform& old)
{
    old.SyncSerializedPose();
    m_LocalRotation = old.m_LocalRotation;
    m_LocalPosition = old.m_LocalPosition;
    m_LocalScale = old.m_LocalScale;

    if (Transform* father = old.m_Father)
    {
        // Old can name a father whose list no longer holds it, as after RemoveFromParent outside
        // destruction; this transform is then appended.
        const size_t position = father->FindChildPosition(&old);
        if (position != father->GetChildCount())
            father->m_Children[position] = this;
        else
            father->m_Children.push_back(this);
        m_Father = father;
        old.m_Father = nullptr;
    }
    for (Transform* child : old.m_Children)
    {
        child->m_Father = this;
        m_Children.push_back(child);
    }
    old.m_Children.clear();

    m_Access = old.m_Access;
    if (m_Access.hierarchy != nullptr)
    {
        // The slot points back to its Transform, so it must name this one before old gives up its
        // access.
        m_Access.hierarchy->transforms[m_Access.index] = this;
        ChangeTransformHierarchyLayout(*m_Access.hierarchy);
    }
    old.m_Access = kNullTransformAccess;

    SceneRootList::Replace(old.m_SceneRootNode, m_SceneRootNode);
    m_Scene = old.m_Scene;
    old.m_Scene = nullptr;
}

// The two arrays run in parallel, depth first, with the root at index 0. Poses and links are set
// on the objects first, then one hierarchy block is built for the whole tree.
void Transform::LinkClonedTree(Component* const* sources, Component* const* clones, size_t count, Transform* parent)
{
    if (count == 0)
        return;
    // The indices of the current clone's ancestors, root first.
    dynamic_array<size_t> ancestors(kMemTempAlloc);
    ancestors.reserve(32);
    for (size_t i = 0; i < count; ++i)
    {
        const auto& source = static_cast<const Transform&>(*sources[i]);
        auto& clone = static_cast<Transform&>(*clones[i]);
        clone.m_LocalPosition = source.GetLocalPosition();
        clone.m_LocalRotation = source.GetLocalRotation();
        clone.m_LocalScale = source.GetLocalScale();
        if (i > 0)
        {
            // Drops finished branches until the source's father is on top. For R, A, A1, B with A
            // and B under R, the stack is 0 1 2 when B comes; 2 and 1 are popped and B goes under
            // R.
            while (!ancestors.empty() && sources[ancestors.back()] != source.m_Father)
                ancestors.pop_back();
            if (ancestors.empty())
            {
                ErrorStringWithInstanceID("The cloned transforms are not in depth-first order; the copy stays a root.",
                                          source.GetInstanceID());
                // Nothing is pushed, so the stack stays empty and each later clone ends here as
                // well.
                continue;
            }
            auto& father = static_cast<Transform&>(*clones[ancestors.back()]);
            clone.m_Father = &father;
            father.m_Children.push_back(&clone);
        }
        ancestors.push_back(i);
    }

    auto& root = static_cast<Transform&>(*clones[0]);
    BuildTransformHierarchy(root);
    if (parent == nullptr)
        return;
    parent->GetLiveAccess();
    // Relink is used instead of SetParent: the clone keeps its local pose, its game objects get no
    // parent messages and no scene root list changes.
    const uint32_t kind = root.Relink(parent, true);
    root.MarkSubtreeMoved();
    root.ReportSubtreeMoved(kind);
}
