#pragma once

// A game object: the named, layered, tagged container of components. Its
// first component is its transform. It decides whether it is active in the
// hierarchy, runs activation and deactivation over its children and
// components, delivers engine messages to its components and keeps the
// active game objects in two global lists. Main thread only.

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Objects/EditorExtension.h"
#include "Runtime/Objects/TransformHierarchyService.h"
#include "Runtime/Utilities/ConstantString.h"

class AfterLoadQueue;
class Component;
class GameObject;
struct EngineMessage;
struct MessageData;
struct ObjectReferenceCollector;
struct Quaternionf;
struct Vector3f;

struct ComponentPair
{
    // The component class's runtime type index; kUndefinedRuntimeTypeIndex for null.
    uint32_t typeIndex;
    Component* component;
};

// A link of one of the two active lists: circular, through the heads.
struct GameObjectListNode
{
    GameObjectListNode* next = nullptr;
    GameObjectListNode* previous = nullptr;
    GameObject* owner = nullptr;

    bool IsLinked() const { return next != nullptr; }
    void Unlink();
    // Links the node right after the head.
    void InsertAfter(GameObjectListNode& head);
};

struct ActiveGameObjectLists
{
    // Active game objects whose tag is not 0.
    GameObjectListNode tagged;
    // Active game objects with tag 0.
    GameObjectListNode untagged;
};

class GameObject : public EditorExtension
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }

    static constexpr uint32_t kLayerCount = 32;
    static constexpr uint64_t kDefaultCullSceneMask = 0x8000000000000000ull;

    enum ActivationState : uint32_t
    {
        kActivatingChildren = 1,
        kActivatingComponents = 2,
        kDeactivatingChildren = 4,
        kDeactivatingComponents = 8,
        kBeingDestroyed = 16,
    };

    GameObject(MemLabelId label, ObjectCreationMode mode);
    ~GameObject() override;

    // Creates and frees the active list heads (the class's static callbacks).
    static void InitializeClass();
    static void CleanupClass();

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    // Repairs loaded component lists: duplicates, lost and foreign components, transforms.
    void CheckConsistency() override;
    void ResetToDefaults() override;
    const char* GetName() const override { return m_Name.c_str(); }
    void SetName(const char* name) override;
    // Also gives the flags to every component.
    void SetHideFlags(uint32_t hideFlags) override;
    FENRA_DECLARE_OBJECT_TRANSFERS;

    // Components -------------------------------------------------------

    size_t GetComponentCount() const { return m_Components.size(); }
    // Null (logged) for an index past the last component.
    Component* GetComponentAtIndex(size_t index) const;
    uint32_t GetComponentTypeIndexAtIndex(size_t index) const { return m_Components[index].typeIndex; }
    const dynamic_array<ComponentPair>& GetComponents() const { return m_Components; }
    int FindComponentIndex(const Component* component) const;
    // The first component of the class or of a class derived from it.
    Component* QueryComponentByType(const ClassTypeRecord& type) const;
    Component* QueryComponentByExactType(const ClassTypeRecord& type) const;
    // The first transform component, or null.
    Component* QueryTransform() const;
    // The game object of the transform's parent, or null.
    GameObject* GetParentGameObject() const;
    // Visits the game objects of the transform's children in child order.
    template<typename Visit>
    void ForEachChildGameObject(Visit visit) const;

    // Appends the component and sets its owner, nothing else.
    void AddComponentInternal(Component& component);
    void AddComponentAtEnd(Component& component);
    void InsertTransformFirst(Component& transform);
    // A loaded component naming this game object that its list lacks joins it. A
    // transform takes the place of the one the list holds (the one the check adds
    // when the stored entry was lost): the held one's links merge into it and it goes.
    void RejoinLoadedComponent(Component& component);
    // Owner, hide flags, message mask, then the component's after-load step.
    void FinishAddComponent(Component& component);
    // Detaches the component at the index and tells the game object; an
    // index past the last component is refused (logged).
    void RemoveComponentAtIndex(size_t index);
    // A new transform (a rect transform in place of a plain one) takes over
    // the first component's place in the tree and in the list; the old one is
    // destroyed. False (logged) when the first component is no transform.
    bool ReplaceTransform(Component& replacement);
    void UpdateMessageMask();
    uint32_t GetSupportedMessageMask() const { return m_SupportedMessageMask; }
    // Hands every component to the collector.
    void CollectComponentReferences(const ObjectReferenceCollector& collector) const;

    // Activity ---------------------------------------------------------

    bool IsActive() const { return m_IsActive; }
    bool IsActiveInHierarchy() const;
    void SetActive(bool active);
    void Activate();
    // Mode 0: switch-off; 2: the game object is being destroyed.
    void Deactivate(int mode);
    // After a parent change: refreshes the activity of the subtree.
    void ReevaluateActivation();
    void WillDestroyGameObject();
    uint32_t GetActivationState() const { return m_ActivationState; }
    bool IsActivating() const
    {
        return (m_ActivationState & (kActivatingChildren | kActivatingComponents | kDeactivatingChildren |
                                     kDeactivatingComponents)) != 0;
    }
    bool IsInActiveList() const { return m_ActiveListNode.IsLinked(); }
    void UpdateActiveListMembership();

    // Layers and tags --------------------------------------------------

    uint32_t GetLayer() const { return m_Layer; }
    // Layers of 32 and above are refused.
    void SetLayer(int layer);
    uint16_t GetTag() const { return m_Tag; }
    void SetTag(uint16_t tag);
    uint64_t GetSceneCullingMask() const { return m_CullSceneMask; }
    // The culling mask of the scene that holds the transform's root, else of
    // the active scene, else all bits.
    uint64_t GetCullSceneMask() const;

    // Layer, tag, active switch and name; the target's activity is recomputed.
    static void CopyGameObjectFields(const GameObject& source, GameObject& target);

    // Messages ---------------------------------------------------------

    void SendEngineMessage(const EngineMessage& message, MessageData& data);
    void SendEngineMessage(const EngineMessage& message);
    bool WillHandleMessage(const EngineMessage& message) const;

private:
    static constexpr uint8_t kActiveUnknown = 255;

    template<typename TransferFunction>
    void TransferComponentList(TransferFunction& transfer);
    void ReadLegacyComponentList(ConvertingReadTransfer& transfer);
    void ActivateWithAwakeQueue(int mode);
    void ActivateRecursively(int mode, AfterLoadQueue& awakeQueue);
    bool IsComponentIndexInRange(size_t index, const char* operation) const;
    void RemoveComponentEntry(size_t index);
    void RemoveDuplicateComponents();
    void RemoveUnknownComponents();
    void RecomputeComponentTypeIndices();
    void RepairComponentOwners();
    size_t RepairTransforms();

    dynamic_array<ComponentPair> m_Components;
    uint64_t m_CullSceneMask;
    uint32_t m_Layer;
    uint16_t m_Tag;
    bool m_IsActive;
    mutable uint8_t m_IsActiveCached;
    uint32_t m_ActivationState;
    uint32_t m_SupportedMessageMask;
    ConstantString m_Name;
    GameObjectListNode m_ActiveListNode;
};

template<typename Visit>
void GameObject::ForEachChildGameObject(Visit visit) const
{
    Component* transform = QueryTransform();
    if (transform == nullptr)
        return;
    TransformHierarchyService& hierarchy = ServiceRegistry::Get<TransformHierarchyService>();
    for (size_t i = 0; i < hierarchy.ChildCount(*transform); ++i)
    {
        if (GameObject* child = hierarchy.ChildGameObject(*transform, i))
            visit(*child);
    }
}

// The two active lists; they exist between the class's initialize and cleanup.
ActiveGameObjectLists& GetActiveGameObjectLists();
