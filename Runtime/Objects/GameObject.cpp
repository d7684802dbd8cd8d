/*
 * Implements game objects: the component list, activation through the hierarchy, messages,
 * serialization and the repair of loaded data. The list pairs each component with its runtime type
 * index, which type queries and message delivery test instead of asking the component, so the
 * index has to match. Changes to the list are announced through NoteComponentListChange, and
 * adding a component normally ends in FinishAddComponent. Activity is the object's own flag
 * combined with its parents', cached until a load or an activation walk renews it. Active objects
 * are also linked into one of two shared lists, which exist between InitializeClass and
 * CleanupClass.
 */
#include "Runtime/Objects/GameObject.h"

#include <atomic>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/ComponentListChanges.h"
#include "Runtime/Objects/EngineMessageHandler.h"
#include "Runtime/Objects/ObjectMessages.h"
#include "Runtime/Objects/ReferenceCollector.h"
#include "Runtime/Objects/SceneCullingMaskService.h"
#include "Runtime/Serialization/AfterLoadQueue.h"
#include "Runtime/Serialization/ObjectTransfers.h"
#include "Runtime/Serialization/PPtr.h"
#include "Runtime/Utilities/StringFormat.h"

constinit ClassTypeRecord GameObject::s_ClassTypeRecord{.base = &EditorExtension::s_ClassTypeRecord,
                                                        .factory = &ObjectFactory<GameObject>,
                                                        .className = "GameObject",
                                                        .persistentTypeID = 1,
                                                        .size = sizeof(GameObject)};

void RegisterClass_GameObject(ClassTypeRegistry& registry)
{
    registry.RegisterClass({&GameObject::s_ClassTypeRecord, &GameObject::InitializeClass, nullptr,
                            &GameObject::CleanupClass});
}

namespace
{
// Null before InitializeClass and after CleanupClass. UpdateActiveListMembership tests for that;
// GetActiveGameObjectLists does not, so it may be called only in between.
constinit ActiveGameObjectLists* s_ActiveLists = nullptr;

// Hide flags of a component that another game object owns: hidden, not saved, not editable.
constexpr uint32_t kForeignComponentHideFlags = 61;

uint32_t TypeIndexOf(const Component* component)
{
    return component != nullptr ? component->GetRuntimeTypeIndex() : kUndefinedRuntimeTypeIndex;
}

const char* ClassNameOf(const ComponentPair& pair)
{
    if (pair.component != nullptr)
        return pair.component->GetClassTypeRecord()->className;
    // An entry without a component can still be named from its stored type index; the text "null"
    // remains for when no record is found.
    ClassTypeRegistry* registry = GetClassTypeRegistryPtr();
    const ClassTypeRecord* record = registry != nullptr ? registry->GetRecordAtIndex(pair.typeIndex) : nullptr;
    return record != nullptr ? record->className : "null";
}

int InstanceIDOf(const Component* component)
{
    return component != nullptr ? component->GetInstanceID() : 0;
}

void InitializeListHead(GameObjectListNode& head)
{
    // The lists are circular and an empty head points to itself, so inserting and unlinking need
    // no special case for the ends. The null owner tells the head from the node of a game object.
    head.next = &head;
    head.previous = &head;
    head.owner = nullptr;
}

void UnlinkAll(GameObjectListNode& head)
{
    // Each Unlink moves head.next to the following node until the head points to itself. The nodes
    // are members of their game objects and are not freed.
    while (head.next != &head)
        head.next->Unlink();
}
}

void GameObjectListNode::Unlink()
{
    // Makes repeated calls harmless: the destructor and UpdateActiveListMembership call this
    // without knowing whether the node is in a list.
    if (!IsLinked())
        return;
    previous->next = next;
    next->previous = previous;
    next = nullptr;
    previous = nullptr;
}

// The node must not be in a list already, since its old links are overwritten without joining the
// old neighbours. UpdateActiveListMembership therefore unlinks first.
void GameObjectListNode::InsertAfter(GameObjectListNode& head)
{
    next = head.next;
    previous = &head;
    // head.next is still the old first node here; it has to be patched before the next line
    // replaces it.
    head.next->previous = this;
    head.next = this;
}

ActiveGameObjectLists& GetActiveGameObjectLists()
{
    return *s_ActiveLists;
}

void GameObject::InitializeClass()
{
    // A repeated call keeps the existing lists, to which game objects may already be linked.
    if (s_ActiveLists != nullptr)
        return;
    s_ActiveLists = FENRA_NEW(ActiveGameObjectLists, kMemBaseObject)();
    InitializeListHead(s_ActiveLists->tagged);
    InitializeListHead(s_ActiveLists->untagged);
}

void GameObject::CleanupClass()
{
    if (s_ActiveLists == nullptr)
        return;
    // Game objects may outlive the lists. Unlinking them first keeps their later Unlink from
    // writing into the freed heads.
    UnlinkAll(s_ActiveLists->tagged);
    UnlinkAll(s_ActiveLists->untagged);
    FENRA_DELETE(s_ActiveLists, kMemBaseObject);
    s_ActiveLists = nullptr;
}

GameObject::GameObject(MemLabelId label, ObjectCreationMode mode)
    : EditorExtension(label, mode), m_Components(label), m_CullSceneMask(kDefaultCullSceneMask), m_Layer(0),
      m_Tag(0), m_IsActive(false), m_IsActiveCached(kActiveUnknown), m_ActivationState(0),
      m_SupportedMessageMask(0)
{
    m_ActiveListNode.owner = this;
}

GameObject::~GameObject()
{
    // The node is part of this object, so leaving it linked would leave its neighbours pointing at
    // freed memory.
    m_ActiveListNode.Unlink();
}

void GameObject::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    // A load may have changed the own flag or the parent, so the cached answer is dropped. Other
    // modes keep it. The membership update below asks for the state again and so fills the cache.
    if (mode == kAwakeAfterLoad)
        m_IsActiveCached = kActiveUnknown;
    UpdateMessageMask();
    UpdateActiveListMembership();
}

void GameObject::ResetToDefaults()
{
    // The name, the active flag and the components are left as they are.
    m_Layer = 0;
    m_Tag = 0;
    m_CullSceneMask = kDefaultCullSceneMask;
}

void GameObject::SetName(const char* name)
{
    m_Name.Assign(name, GetMemoryLabel());
}

void GameObject::SetHideFlags(uint32_t hideFlags)
{
    Object::SetHideFlags(hideFlags);
    // Components carry the hide flags of their game object; FinishAddComponent does the same for
    // those that join later.
    for (const ComponentPair& pair : m_Components)
    {
        if (pair.component != nullptr)
            pair.component->SetHideFlags(hideFlags);
    }
}

// Serialization --------------------------------------------------------------

namespace
{
constexpr int16_t kGameObjectVersion = 5;
// Up to this version the component list holds "pair" entries.
constexpr int16_t kLastVersionWithComponentPairs = 4;
// Up to this version a persistent game object is stored inactive.
constexpr int16_t kLastVersionWithoutActiveFlag = 3;

// An entry of the stored component list.
struct StoredComponentPair
{
    PPtr<Component> component;

    static const char* GetTypeString() { return "ComponentPair"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(component, "component");
    }
};

// An entry of the list before version 5: the class id, which is not used, and the component.
struct LegacyComponentPair
{
    int32_t first = 0;
    PPtr<Component> second;

    static const char* GetTypeString() { return "pair"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(first, "first");
        transfer.Transfer(second, "second");
    }
};
} // namespace

// Serves both directions: the current components are put into a temporary list of references,
// which is transferred, and m_Components is rebuilt from it only when the transfer gives
// references back.
template<typename TransferFunction>
void GameObject::TransferComponentList(TransferFunction& transfer)
{
    // Only the converting read handles the older layout; the other transfers are compiled without
    // this branch.
    if constexpr (std::is_same_v<TransferFunction, ConvertingReadTransfer>)
    {
        if (transfer.IsVersionAtMost(kLastVersionWithComponentPairs))
        {
            ReadLegacyComponentList(transfer);
            return;
        }
    }
    dynamic_array<StoredComponentPair> stored(kMemTempAlloc);
    stored.reserve(m_Components.size());
    for (const ComponentPair& pair : m_Components)
        stored.push_back(StoredComponentPair{PPtr<Component>(pair.component)});
    transfer.Transfer(stored, "m_Component", kHierarchyLinkMetaFlags);
    if (!TransfersReferencesBack(transfer))
        return;
    NoteComponentListChange();
    m_Components.clear();
    m_Components.reserve(stored.size());
    for (const StoredComponentPair& entry : stored)
    {
        // A reference that does not resolve stays in the list as a null entry with the undefined
        // type index. CheckConsistency removes it later and can report it.
        Component* component = ResolveReferenceOfClass<Component>(entry.component.GetInstanceID(), transfer.GetFlags());
        m_Components.push_back({TypeIndexOf(component), component});
    }
}

void GameObject::ReadLegacyComponentList(ConvertingReadTransfer& transfer)
{
    dynamic_array<LegacyComponentPair> stored(kMemTempAlloc);
    transfer.Transfer(stored, "m_Component");
    // Data without the field leaves the current list untouched.
    if (!transfer.DidReadLastField())
        return;
    NoteComponentListChange();
    m_Components.clear();
    for (const LegacyComponentPair& entry : stored)
    {
        Component* component = ResolveReferenceOfClass<Component>(entry.second.GetInstanceID(), transfer.GetFlags());
        // Unlike the current format, unresolved entries are dropped here at once, without a
        // message.
        if (component != nullptr)
            m_Components.push_back({TypeIndexOf(component), component});
    }
}

template<typename TransferFunction>
void GameObject::TransferFields(TransferFunction& transfer)
{
    // The version comes first because the component list and the active flag below both ask for it
    // when older data is read.
    transfer.SetVersion(kGameObjectVersion);
    // A copy of the object state leaves out the components, so the list of the object read into
    // stays as it is.
    if ((transfer.GetFlags() & kTransferObjectStateCopy) == 0)
        TransferComponentList(transfer);
    transfer.Transfer(m_Layer, "m_Layer");
    // The name travels through a temporary string, and only a reading transfer assigns it back to
    // m_Name.
    core::string name(m_Name.c_str(), kMemTempAlloc);
    transfer.Transfer(name, "m_Name");
    if constexpr (TransferFunction::IsReading())
        m_Name.Assign(name.c_str(), GetMemoryLabel());
    transfer.Transfer(m_Tag, "m_Tag");
    transfer.Transfer(m_IsActive, "m_IsActive");
    if constexpr (std::is_same_v<TransferFunction, ConvertingReadTransfer>)
    {
        // Runs after m_IsActive has been read, to override it. A persistent object of version 3
        // becomes active; one of version 4, or a scene object of version 3, keeps the stored flag.
        if (transfer.IsVersionAtMost(kLastVersionWithoutActiveFlag) && IsPersistent())
            m_IsActive = true;
    }
}

FENRA_IMPLEMENT_OBJECT_TRANSFERS(GameObject, EditorExtension)

// Components -----------------------------------------------------------------

int GameObject::FindComponentIndex(const Component* component) const
{
    // Searching for null finds the first empty entry; -1 means that the component is not in the
    // list.
    for (size_t i = 0; i < m_Components.size(); ++i)
    {
        if (m_Components[i].component == component)
            return static_cast<int>(i);
    }
    return -1;
}

Component* GameObject::QueryComponentByType(const ClassTypeRecord& type) const
{
    for (const ComponentPair& pair : m_Components)
    {
        // Tests for a range of indices, so classes derived from the type match too, where
        // QueryComponentByExactType accepts one index. The first match in list order wins.
        if (ClassTypeRecord::IsRuntimeTypeIndexInRange(pair.typeIndex, type))
            return pair.component;
    }
    return nullptr;
}

Component* GameObject::QueryComponentByExactType(const ClassTypeRecord& type) const
{
    for (const ComponentPair& pair : m_Components)
    {
        if (pair.typeIndex == type.runtimeTypeIndex)
            return pair.component;
    }
    return nullptr;
}

Component* GameObject::QueryTransform() const
{
    const ClassTypeRecord* transformClass = ServiceRegistry::Get<TransformHierarchyService>().TransformClass();
    return transformClass != nullptr ? QueryComponentByType(*transformClass) : nullptr;
}

GameObject* GameObject::GetParentGameObject() const
{
    Component* transform = QueryTransform();
    return transform != nullptr ? ServiceRegistry::Get<TransformHierarchyService>().ParentGameObject(*transform)
                                : nullptr;
}

void GameObject::AddComponentInternal(Component& component)
{
    // Only links the component and the game object. Hide flags, message mask and awaking are left
    // to the caller, unlike in AddComponentAtEnd.
    NoteComponentListChange();
    m_Components.push_back({TypeIndexOf(&component), &component});
    component.SetGameObjectInternal(this);
}

void GameObject::AddComponentAtEnd(Component& component)
{
    NoteComponentListChange();
    m_Components.push_back({TypeIndexOf(&component), &component});
    FinishAddComponent(component);
}

void GameObject::RejoinLoadedComponent(Component& component)
{
    TransformHierarchyService& hierarchy = ServiceRegistry::Get<TransformHierarchyService>();
    const ClassTypeRecord* transformClass = hierarchy.TransformClass();
    // Only a transform can collide with one already held, because a game object keeps a single
    // transform. Any other component simply goes to the end.
    Component* held = transformClass != nullptr && component.IsDerivedFrom(*transformClass) ? QueryComponentByType(*transformClass) : nullptr;
    if (held == nullptr)
    {
        AddComponentAtEnd(component);
        return;
    }
    // The first argument survives and takes over from the second, so this has to happen while the
    // held transform is still intact.
    hierarchy.MergeTransform(component, *held, false);
    // The held transform came from this same list, so the index cannot be -1 and the cast is
    // valid.
    RemoveComponentEntry(size_t(FindComponentIndex(held)));
    held->SetGameObjectInternal(nullptr);
    DestroyAndFreeObject(held);
    InsertTransformFirst(component);
}

// The transform belongs at index 0: ReplaceTransform looks for it there, and RepairTransforms
// moves it there.
void GameObject::InsertTransformFirst(Component& transform)
{
    ComponentPair pair{TypeIndexOf(&transform), &transform};
    NoteComponentListChange();
    m_Components.insert(m_Components.begin(), pair);
    FinishAddComponent(transform);
}

// The component must already be in the list, because UpdateMessageMask builds the mask from the
// list. Awaking comes last, so that the component finds its owner, hide flags and the message mask
// already set.
void GameObject::FinishAddComponent(Component& component)
{
    component.SetGameObjectInternal(this);
    Object::NoteFindableObjectsChanged();
    component.SetHideFlags(GetHideFlags());
    UpdateMessageMask();
    component.AwakeAfterLoad(IsActiveInHierarchy() ? kAwakeOnActivation : kAwakeAfterCreation);
}

bool GameObject::IsComponentIndexInRange(size_t index, const char* operation) const
{
    if (index < m_Components.size())
        return true;
    ErrorStringWithInstanceID(
        FormatString("%s: component index %zu is out of range; the game object has %zu components.", operation, index,
                     m_Components.size()),
        GetInstanceID());
    return false;
}

Component* GameObject::GetComponentAtIndex(size_t index) const
{
    return IsComponentIndexInRange(index, "GetComponentAtIndex") ? m_Components[index].component : nullptr;
}

// Detaches the component without destroying it; that remains with the caller.
void GameObject::RemoveComponentAtIndex(size_t index)
{
    if (!IsComponentIndexInRange(index, "RemoveComponentAtIndex"))
        return;
    Component* component = m_Components[index].component;
    NoteComponentListChange();
    m_Components.erase(m_Components.begin() + index);
    if (component != nullptr)
    {
        component->SetGameObjectInternal(nullptr);
        MessageData data;
        data.SetData(component, &Component::s_ClassTypeRecord);
        // Sent after the entry is gone, so the remaining components hear of the removal and the
        // removed one does not.
        SendEngineMessage(kDidRemoveComponentMessage, data);
    }
    UpdateMessageMask();
}

bool GameObject::ReplaceTransform(Component& replacement)
{
    TransformHierarchyService& hierarchy = ServiceRegistry::Get<TransformHierarchyService>();
    const ClassTypeRecord* transformClass = hierarchy.TransformClass();
    Component* old = m_Components.empty() ? nullptr : m_Components[0].component;
    if (transformClass == nullptr || old == nullptr || !old->IsDerivedFrom(*transformClass))
    {
        ErrorStringWithInstanceID("The first component of the game object is not a Transform; it cannot be replaced.",
                                  GetInstanceID());
        return false;
    }
    // Takes over from the old transform before the list changes, and the old one is destroyed only
    // after the replacement has been awoken.
    hierarchy.TakeOverTransform(replacement, *old);
    NoteComponentListChange();
    // Overwriting the entry in place keeps the transform at index 0.
    m_Components[0] = ComponentPair{TypeIndexOf(&replacement), &replacement};
    FinishAddComponent(replacement);
    old->SetGameObjectInternal(nullptr);
    DestroyAndFreeObject(old);
    hierarchy.ReportTransformReplaced(replacement);
    return true;
}

void GameObject::CollectComponentReferences(const ObjectReferenceCollector& collector) const
{
    for (const ComponentPair& pair : m_Components)
        collector.Mark(InstanceIDOf(pair.component));
}

void GameObject::UpdateMessageMask()
{
    uint32_t oldMask = m_SupportedMessageMask;
    m_SupportedMessageMask = 0;
    // An object being destroyed ends with an empty mask, and its components are not told.
    if ((m_ActivationState & kBeingDestroyed) != 0)
        return;
    for (const ComponentPair& pair : m_Components)
    {
        if (pair.component != nullptr)
            m_SupportedMessageMask |= pair.component->GetMessageMask();
    }
    // Components are told only of a real change. With component masks 1 and 4 the result is 5:
    // adding another component with mask 4 passes silently, while removing the only one with 4
    // gives 1 and notifies.
    if (m_SupportedMessageMask == oldMask)
        return;
    for (const ComponentPair& pair : m_Components)
    {
        if (pair.component != nullptr)
            pair.component->SupportedMessagesChanged(m_SupportedMessageMask);
    }
}

// Activity -------------------------------------------------------------------

bool GameObject::IsActiveInHierarchy() const
{
    if (m_IsActiveCached != kActiveUnknown)
        return m_IsActiveCached != 0;
    // A persistent object, such as a prefab, is not active in the hierarchy whatever its own flag
    // says.
    bool result = m_IsActive && !IsPersistent();
    m_IsActiveCached = result ? 1 : 0;
    if (!result)
        return result;
    GameObject* parent = GetParentGameObject();
    if (parent == nullptr)
        return result;
    // The parent answers from its cache or asks its own parent in turn, so one call fills the
    // cache up the chain. An active child of an inactive parent is first cached as 1, then
    // corrected to 0.
    bool parentActive = parent->IsActiveInHierarchy();
    m_IsActiveCached = parentActive ? 1 : 0;
    return parentActive;
}

void GameObject::SetActive(bool active)
{
    if (active)
        Activate();
    else
        Deactivate(0);
}

void GameObject::Activate()
{
    if (IsActiveInHierarchy())
        return;
    if ((m_ActivationState & kBeingDestroyed) != 0)
    {
        ErrorStringWithInstanceID("GameObjects can not be made active when they are being destroyed.",
                                  GetInstanceID());
        return;
    }
    // The flag is set even below an inactive parent. The walk then finds the state unchanged and
    // awakes nothing, but the object becomes active once the parent does.
    m_IsActive = true;
    ActivateWithAwakeQueue(0);
}

void GameObject::Deactivate(int mode)
{
    // Already inactive, perhaps only through a parent: recording the flag is enough, and no
    // component is deactivated a second time.
    if (!IsActiveInHierarchy())
    {
        m_IsActive = false;
        return;
    }
    m_IsActive = false;
    ActivateWithAwakeQueue(mode);
}

void GameObject::ReevaluateActivation()
{
    // An unknown state holds nothing outdated; the next IsActiveInHierarchy computes it from the
    // current parents.
    if (m_IsActiveCached != kActiveUnknown)
        ActivateWithAwakeQueue(0);
}

void GameObject::WillDestroyGameObject()
{
    // Set before the components are told, so that from here on Activate refuses and
    // UpdateMessageMask yields an empty mask.
    m_ActivationState = kBeingDestroyed;
    // Goes by index and reads the size each round, since a component's callback may change the
    // list and invalidate iterators.
    for (size_t i = 0; i < m_Components.size(); ++i)
    {
        if (Component* component = m_Components[i].component)
            component->WillDestroyComponent();
    }
}

// Also serves deactivation; the queue then gets nothing, because components are deactivated during
// the walk itself.
void GameObject::ActivateWithAwakeQueue(int mode)
{
    AfterLoadQueue awakeQueue(kMemTempAlloc);
    ActivateRecursively(mode, awakeQueue);
    // Every component of the subtree awakes once the whole walk is done,
    // transforms first and scripts last, as the queue orders classes.
    awakeQueue.ProcessAll(kAwakeOnActivation, false);
}

void GameObject::ActivateRecursively(int mode, AfterLoadQueue& awakeQueue)
{
    if (IsActivating())
    {
        ErrorStringWithInstanceID("GameObject is already being activated or deactivated.", GetInstanceID());
        return;
    }

    // An object whose state was never computed counts as changed, so its components are awoken or
    // deactivated in either case.
    bool changed = true;
    bool nowActive;
    if (m_IsActiveCached == kActiveUnknown)
    {
        nowActive = IsActiveInHierarchy();
    }
    else
    {
        uint8_t oldState = m_IsActiveCached;
        // The cache must be cleared, or the old answer would come back. Parents are recomputed
        // before their children: when a parent goes from 1 to 0, a child cached as 1 now gets 0
        // and counts as changed.
        m_IsActiveCached = kActiveUnknown;
        nowActive = IsActiveInHierarchy();
        changed = oldState != (nowActive ? 1 : 0);
    }
    m_ActivationState = nowActive ? kActivatingChildren : kDeactivatingChildren;

    // Children are visited even when this object did not change, and before its own components are
    // queued or deactivated.
    ForEachChildGameObject([&](GameObject& child) { child.ActivateRecursively(mode, awakeQueue); });

    if (changed)
    {
        m_ActivationState = nowActive ? kActivatingComponents : kDeactivatingComponents;
        for (size_t i = 0; i < m_Components.size(); ++i)
        {
            Component* component = m_Components[i].component;
            if (component == nullptr)
                continue;
            if (nowActive)
            {
                // The owner has to be set before the queue awakes the component at the end of the
                // walk.
                component->SetGameObjectInternal(this);
                awakeQueue.Add(*component);
            }
            else
            {
                component->Deactivate(mode);
            }
        }
        if (nowActive)
        {
            Object::NoteFindableObjectsChanged();
            UpdateActiveListMembership();
        }
        else
            m_ActiveListNode.Unlink();
    }
    m_ActivationState = 0;
}

void GameObject::UpdateActiveListMembership()
{
    // Unlinking first lets the same call move the object between the two lists after a tag change,
    // or leave it in neither when it is inactive.
    m_ActiveListNode.Unlink();
    if (s_ActiveLists == nullptr || !IsActiveInHierarchy())
        return;
    m_ActiveListNode.InsertAfter(m_Tag != 0 ? s_ActiveLists->tagged : s_ActiveLists->untagged);
}

// Layers, tags, copies -------------------------------------------------------

void GameObject::SetLayer(int layer)
{
    // The count is cast to int to keep the comparison signed. Layers 0 to 31 pass, while -1 and 32
    // are refused and the old layer stays.
    if (layer < 0 || layer >= static_cast<int>(kLayerCount))
    {
        ErrorString("A game object can only be in one layer. The layer needs to be in the range [0...31]");
        return;
    }
    m_Layer = static_cast<uint32_t>(layer);
    SendEngineMessage(kLayersChangedMessage);
}

void GameObject::SetTag(uint16_t tag)
{
    m_Tag = tag;
    // The object changes lists before the message goes out, so handlers already find it under its
    // new tag.
    UpdateActiveListMembership();
    SendEngineMessage(kLayersChangedMessage);
}

uint64_t GameObject::GetCullSceneMask() const
{
    // The scene of the object's own transform decides; without an answer there the active scene
    // does, and failing that all 64 bits are set.
    SceneCullingMaskService& scenes = ServiceRegistry::Get<SceneCullingMaskService>();
    uint64_t mask = 0;
    Component* transform = QueryTransform();
    if (transform != nullptr && scenes.CullingMaskOfRoot(*transform, mask))
        return mask;
    if (scenes.ActiveSceneCullingMask(mask))
        return mask;
    return ~uint64_t(0);
}

void GameObject::CopyGameObjectFields(const GameObject& source, GameObject& target)
{
    target.m_Layer = source.m_Layer;
    target.m_Tag = source.m_Tag;
    target.m_IsActive = source.m_IsActive;
    // The target has parents of its own, so the cached state of the source would not hold for it.
    // Components are not copied here.
    target.m_IsActiveCached = kActiveUnknown;
    target.m_Name = source.m_Name;
}

// Messages -------------------------------------------------------------------

void GameObject::SendEngineMessage(const EngineMessage& message, MessageData& data)
{
    GetEngineMessageHandler().SendToComponents(*this, m_Components, message, data);
}

void GameObject::SendEngineMessage(const EngineMessage& message)
{
    MessageData data;
    SendEngineMessage(message, data);
}

bool GameObject::WillHandleMessage(const EngineMessage& message) const
{
    const EngineMessageHandler& handler = GetEngineMessageHandler();
    for (const ComponentPair& pair : m_Components)
    {
        if (pair.component != nullptr && handler.WillHandleMessage(pair.component, pair.typeIndex, message))
            return true;
    }
    return false;
}

// Repair after loading -------------------------------------------------------

void GameObject::RemoveComponentEntry(size_t index)
{
    // Drops only the list entry: the component keeps its owner, no message is sent and the mask is
    // not updated, unlike in RemoveComponentAtIndex.
    NoteComponentListChange();
    m_Components.erase(m_Components.begin() + index);
}

void GameObject::RemoveDuplicateComponents()
{
    for (size_t i = 0; i < m_Components.size(); ++i)
    {
        int instanceID = InstanceIDOf(m_Components[i].component);
        // The first entry is kept. Null entries share the identifier 0 and so collapse into one:
        // identifiers 12, 0, 12, 0 become 12, 0. After a removal j stays, because the next entry
        // has moved into its place.
        for (size_t j = i + 1; j < m_Components.size();)
        {
            if (InstanceIDOf(m_Components[j].component) != instanceID)
            {
                ++j;
                continue;
            }
            ErrorStringWithInstanceID(
                FormatString("Object %s (named '%s') has multiple entries of the same %s component. Removing it!",
                             GetClassTypeRecord()->className, GetName(), ClassNameOf(m_Components[j])),
                GetInstanceID());
            RemoveComponentEntry(j);
        }
    }
}

void GameObject::RemoveUnknownComponents()
{
    for (size_t i = 0; i < m_Components.size();)
    {
        if (Object::IsInstanceIDKnown(InstanceIDOf(m_Components[i].component)))
        {
            ++i;
            continue;
        }
        ErrorStringWithInstanceID("Component could not be loaded when loading game object. Cleaning up!",
                                  GetInstanceID());
        RemoveComponentEntry(i);
    }
}

void GameObject::RecomputeComponentTypeIndices()
{
    NoteComponentListChange();
    // Type queries trust the stored index, so it is renewed from the components that are really
    // there.
    for (ComponentPair& pair : m_Components)
        pair.typeIndex = TypeIndexOf(pair.component);
}

void GameObject::RepairComponentOwners()
{
    for (size_t i = 0; i < m_Components.size();)
    {
        Component* component = m_Components[i].component;
        GameObject* owner = component != nullptr ? component->GetGameObjectPtr() : nullptr;
        if (component != nullptr && owner == this)
        {
            ++i;
            continue;
        }
        // A component without an owner is adopted. Null entries and components owned by another
        // game object fall through and lose their entry.
        if (component != nullptr && owner == nullptr)
        {
            ErrorStringWithInstanceID(FormatString("Component (%s) has a broken GameObject reference. Fixing!",
                                                   ClassNameOf(m_Components[i])),
                                      GetInstanceID());
            component->SetGameObjectInternal(this);
            ++i;
            continue;
        }
        // The component belongs to another game object, so it is only hidden, not destroyed or
        // detached.
        if (component != nullptr)
            component->SetHideFlags(kForeignComponentHideFlags);
        ErrorStringWithInstanceID(
            FormatString("Failed to load component (%s)! Removing it!", ClassNameOf(m_Components[i])),
            GetInstanceID());
        RemoveComponentEntry(i);
    }
}

// Leaves one transform, at index 0, and returns how many were met before merging, so that the
// caller can report duplicates. Returns 0 when one had to be added, and stops at 2 for a
// persistent object.
size_t GameObject::RepairTransforms()
{
    TransformHierarchyService& hierarchy = ServiceRegistry::Get<TransformHierarchyService>();
    if (hierarchy.TransformClass() == nullptr)
        return 0;
    const ClassTypeRecord& transformClass = *hierarchy.TransformClass();

    size_t found = 0;
    // The list size means that no transform has been found yet. It is a usable marker because
    // entries are removed only after a survivor is known.
    size_t survivor = m_Components.size();
    bool mergedDifferentClasses = false;
    for (size_t i = 0; i < m_Components.size();)
    {
        Component* candidate = m_Components[i].component;
        if (candidate == nullptr || !candidate->IsDerivedFrom(transformClass))
        {
            ++i;
            continue;
        }
        ++found;
        if (survivor == m_Components.size())
        {
            survivor = i++;
            continue;
        }
        // A prefab's transforms are left as they are.
        if (IsPersistent())
            return found;

        Component* kept = m_Components[survivor].component;
        bool sameClass = kept->GetClassTypeRecord() == candidate->GetClassTypeRecord();
        const ClassTypeRecord* rectClass = hierarchy.RectTransformClass();
        bool keptIsRect = rectClass != nullptr && kept->IsDerivedFrom(*rectClass);
        Component* merged = candidate;
        size_t mergedIndex = i;
        // Once two different classes have been merged the survivor is settled, and every later
        // transform merges into it whatever its class.
        if (sameClass || mergedDifferentClasses)
        {
            hierarchy.MergeTransform(*kept, *candidate, false);
        }
        else if (keptIsRect)
        {
            mergedDifferentClasses = true;
            hierarchy.MergeTransform(*kept, *candidate, true);
        }
        else
        {
            // A plain transform gives way to the rect transform.
            mergedDifferentClasses = true;
            hierarchy.MergeTransform(*candidate, *kept, true);
            merged = kept;
            mergedIndex = survivor;
            // Removing the earlier entry moves the candidate down by one. In a list of transform,
            // other, rect transform, i is 2; after entry 0 is removed the rect transform is at 1.
            // Index i then already names the next unseen entry, so it is not advanced.
            survivor = i - 1;
        }
        // The entry goes before the object is destroyed, so the list does not hold a freed
        // component.
        RemoveComponentEntry(mergedIndex);
        merged->SetGameObjectInternal(nullptr);
        DestroyAndFreeObject(merged);
    }

    if (found == 0)
    {
        ErrorStringWithInstanceID("Transform component could not be found on game object. Adding one!",
                                  GetInstanceID());
        if (AddComponentUnchecked(*this, transformClass) == nullptr)
            return found;
        // Takes the new transform to be the last entry; the step below then moves it to the front.
        survivor = m_Components.size() - 1;
    }
    if (survivor != 0)
    {
        // The pair is copied before its entry is erased, then inserted at the front. The other
        // components keep their relative order.
        ComponentPair pair = m_Components[survivor];
        RemoveComponentEntry(survivor);
        NoteComponentListChange();
        m_Components.insert(m_Components.begin(), pair);
    }
    return found;
}

// The order of the steps matters. Duplicates go first, or one transform listed twice would be
// merged with itself and destroyed. Null entries and foreign components are gone before the
// transforms are examined.
void GameObject::CheckConsistency()
{
    RemoveDuplicateComponents();
    RemoveUnknownComponents();
    RecomputeComponentTypeIndices();
    RepairComponentOwners();
    size_t transformCount = RepairTransforms();
    // The count was taken before merging, so 2 or more still means that there were duplicates,
    // even though a scene object now has one transform.
    if (transformCount < 2)
        return;
    if (IsPersistent())
        ErrorStringWithInstanceID(
            "Prefab has multiple Transform components! Removing them automatically would not be safe.",
            GetInstanceID());
    else
        ErrorStringWithInstanceID("GameObject has multiple Transform components! Merged into single one.",
                                  GetInstanceID());
}

// Component list changes: every change to m_Components above notes itself ----------

namespace
{
// Lists may be read on a loading thread: the count is atomic.
std::atomic<uint32_t> gComponentListChanges{0};
}

// A caller can keep the value and compare it later to learn whether results taken from component
// lists may be outdated. The count is shared by all game objects, so a change to any of them
// shows.
uint32_t GetComponentListChangeCount()
{
    return gComponentListChanges.load(std::memory_order_relaxed);
}

void NoteComponentListChange()
{
    // Relaxed order makes the count itself exact across threads, but it does not order the
    // accesses to the lists.
    gComponentListChanges.fetch_add(1, std::memory_order_relaxed);
}
