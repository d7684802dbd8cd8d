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

// What a game object needs of the transform hierarchy. The transform classes
// install it; until then a game object has no parent and no children.
struct TransformHierarchyCalls
{
    const ClassTypeRecord* transformClass;
    const ClassTypeRecord* rectTransformClass;
    // The game object of the transform's parent, or null.
    GameObject* (*getParentGameObject)(Component& transform);
    size_t (*getChildCount)(Component& transform);
    GameObject* (*getChildGameObject)(Component& transform, size_t index);
    // Merges a second transform of a loaded game object into the survivor:
    // scene, place under the parent and children, and the pose when asked.
    void (*mergeTransform)(Component& survivor, Component& merged, bool copyPose);
    // The replacement takes over the old transform's parent link, children,
    // hierarchy slot and place among the scene's roots; the old one is left detached.
    void (*takeOverTransform)(Component& replacement, Component& old);
    // Reports that the game object's transform object was replaced.
    void (*reportTransformReplaced)(Component& transform);
    // The defaults of a rect transform that replaced a plain one.
    void (*resetRectDefaults)(Component& replacement);
    // Takes the transform out of its parent's children and out of its
    // hierarchy block, reporting the removal.
    void (*detachFromParent)(Component& transform);
    // Builds the tree of cloned transforms: clones[i] is the copy of
    // sources[i], the sources in pre-order from the cloned root. The copies take
    // the sources' local poses and links; the root goes last under parent
    // (none: it becomes a root).
    void (*linkClonedTransforms)(Component* const* sources, Component* const* clones, size_t count,
                                 Component* parent);
    // Gives the destination the world position, rotation and scale of the source.
    void (*copyWorldPose)(Component& source, Component& destination);
    // Puts a clone's transform at the world position and rotation (a rect
    // transform awakes first and takes in the move after).
    void (*placeAtWorldPose)(Component& transform, const Vector3f& position, const Quaternionf& rotation);
    // The children of the transform changed: the hierarchy change and its game object's message.
    void (*reportChildrenChanged)(Component& transform);
};

void SetTransformHierarchyCalls(const TransformHierarchyCalls* calls);
const TransformHierarchyCalls* GetTransformHierarchyCalls();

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
    const TransformHierarchyCalls* calls = GetTransformHierarchyCalls();
    for (size_t i = 0; i < calls->getChildCount(*transform); ++i)
    {
        if (GameObject* child = calls->getChildGameObject(*transform, i))
            visit(*child);
    }
}

// The two active lists; they exist between the class's initialize and cleanup.
ActiveGameObjectLists& GetActiveGameObjectLists();
