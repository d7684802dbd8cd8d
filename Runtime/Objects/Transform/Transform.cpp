/*
 * Keeps the tree of Transforms: father and children links, the serialized pose, the scene a root
 * belongs to, and lookup by path. The live pose sits in a hierarchy block shared by the whole tree
 * and reached through m_Access; m_LocalPosition and its siblings are the stored form, which
 * SyncSerializedPose refreshes from the block. For loaded data, the transfer fills the fields,
 * CheckConsistency repairs them, and AwakeAfterLoad builds the block if there is none and adds a
 * root to a scene. Game objects reach all this through a service that InitializeTransformClass
 * installs.
 */
#include "Runtime/Objects/Transform/Transform.h"

#include <cmath>
#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/EngineMessageHandler.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectMessages.h"
#include "Runtime/Objects/Transform/RectTransform.h"
#include "Runtime/Objects/Transform/TransformChangeDispatch.h"
#include "Runtime/Objects/Transform/TransformHierarchy.h"
#include "Runtime/Objects/Transform/TransformHierarchyChangeDispatch.h"
#include "Runtime/Serialization/MathTransfers.h"
#include "Runtime/Serialization/ObjectTransfers.h"
#include "Runtime/Serialization/PPtr.h"
#include "Runtime/Utilities/StringFormat.h"

constinit ClassTypeRecord Transform::s_ClassTypeRecord{.base = &Component::s_ClassTypeRecord,
                                                       .factory = &ObjectFactory<Transform>,
                                                       .className = "Transform",
                                                       .persistentTypeID = 4,
                                                       .size = sizeof(Transform)};

namespace
{
// Stays -1 until InitializeTransformClass registers the system.
int s_HasChangedDeprecatedSystem = -1;

// The cast is unchecked: callers pass a Transform or a class derived from it.
Transform& AsTransform(Component& component)
{
    return static_cast<Transform&>(component);
}

// Null for a plain Transform, so callers use the result both as the test and as the pointer.
UI::RectTransform* AsRectTransform(Component& component)
{
    return component.IsDerivedFrom(UI::RectTransform::s_ClassTypeRecord) ? static_cast<UI::RectTransform*>(&component)
                                                                          : nullptr;
}

// The transform hierarchy, as game objects and the object helpers ask for it.
class GameObjectTransforms final : public TransformHierarchyService
{
public:
    GameObjectTransforms()
        : TransformHierarchyService(Transform::s_ClassTypeRecord, UI::RectTransform::s_ClassTypeRecord)
    {
    }

    // Null has two meanings here: the Transform is a root, or its parent has no game object.
    GameObject* ParentGameObject(Component& transform) override
    {
        Transform* parent = AsTransform(transform).GetParent();
        return parent != nullptr ? parent->GetGameObjectPtr() : nullptr;
    }
    size_t ChildCount(Component& transform) override { return AsTransform(transform).GetChildCount(); }
    GameObject* ChildGameObject(Component& transform, size_t index) override
    {
        Transform* child = AsTransform(transform).GetChild(index);
        return child != nullptr ? child->GetGameObjectPtr() : nullptr;
    }
    // The survivor takes the merged Transform's links, and its pose as well when copyPose is set;
    // the merged one is left for the caller to destroy.
    void MergeTransform(Component& survivor, Component& merged, bool copyPose) override
    {
        AsTransform(survivor).MergeFrom(AsTransform(merged), copyPose);
    }
    void TakeOverTransform(Component& replacement, Component& old) override
    {
        AsTransform(replacement).TakeOverFrom(AsTransform(old));
        // A rect transform keeps the local position it took over: its anchored position follows from it.
        if (UI::RectTransform* rect = AsRectTransform(replacement))
            UI::RectTransform::UpdateAnchoredPositionFromLocalPosition(*rect, false);
    }
    // The replacement is on the game object now: its slot takes the interests of its class and components.
    void ReportTransformReplaced(Component& transform) override
    {
        const TransformAccess access = AsTransform(transform).GetTransformAccess();
        // Without a block there is no slot to mark and nobody to tell.
        if (access.hierarchy == nullptr)
            return;
        GetTransformChangeDispatch().ApplyClassInterest(*access.hierarchy, access.index);
        GetTransformHierarchyChangeDispatch().DispatchSelf(*access.hierarchy, access.index,
                                                           kHierarchyEventTransformReplaced);
    }
    void ResetRectDefaults(Component& replacement) override
    {
        if (UI::RectTransform* rect = AsRectTransform(replacement))
            rect->ResetRectDefaults();
    }
    void DetachFromParent(Component& transform) override { AsTransform(transform).DetachFromParent(); }
    void LinkClonedTransforms(Component* const* sources, Component* const* clones, size_t count,
                              Component* parent) override
    {
        // LinkClonedTree gets the parent through an unchecked cast, so an object of another class
        // has to be turned away here. The clone is still linked, just as a root.
        if (parent != nullptr && !parent->IsDerivedFrom(Transform::s_ClassTypeRecord))
        {
            ErrorStringWithInstanceID("The parent of a clone must be a Transform; the clone stays a root.",
                                      parent->GetInstanceID());
            parent = nullptr;
        }
        Transform::LinkClonedTree(sources, clones, count, static_cast<Transform*>(parent));
    }
    void CopyWorldPose(Component& source, Component& destination) override
    {
        AsTransform(destination).CopyWorldPoseFrom(AsTransform(source));
    }
    void PlaceAtWorldPose(Component& component, const Vector3f& position, const Quaternionf& rotation) override
    {
        Transform& transform = AsTransform(component);
        UI::RectTransform* rect = AsRectTransform(transform);
        // Awaking derives a rect transform's local position from its anchors, so it has to come
        // before the pose is set; afterwards it would overwrite the new position.
        if (rect != nullptr)
            rect->AwakeAfterLoad(kAwakeAfterCreation);
        transform.SetPosition(position);
        transform.SetRotation(rotation);
        if (rect != nullptr)
            UI::RectTransform::SyncWithTransformChanges(*rect, true);
    }
    void ReportChildrenChanged(Component& transform) override { AsTransform(transform).ReportChildrenChanged(); }
};

GameObjectTransforms s_GameObjectTransforms;

Component* ComponentParameter(MessageData& data)
{
    return data.GetData<Component*>();
}

// A component joined the Transform's game object: systems registered for its class want the Transform.
void OnDidAddComponent(Object* receiver, int, MessageData& data)
{
    const TransformAccess access = static_cast<Transform*>(receiver)->GetTransformAccess();
    Component* added = ComponentParameter(data);
    // A Transform without a block has no slot to mark yet.
    if (access.hierarchy != nullptr && added != nullptr)
        GetTransformChangeDispatch().AddClassInterest(*access.hierarchy, access.index, added->GetRuntimeTypeIndex());
}

// The interest is worked out again from what the game object still holds instead of just being
// taken away, because another component may want the same system. The class test first spares that
// work for components no system is registered for.
void OnDidRemoveComponent(Object* receiver, int, MessageData& data)
{
    const TransformAccess access = static_cast<Transform*>(receiver)->GetTransformAccess();
    Component* removed = ComponentParameter(data);
    TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
    if (access.hierarchy != nullptr && removed != nullptr && dispatch.HasClassInterest(removed->GetRuntimeTypeIndex()))
        dispatch.ApplyClassInterest(*access.hierarchy, access.index);
}

// Infinite and not-a-number components become 0.
void ZeroNonFinite(float* values, int count)
{
    // Takes a pointer to the first component and relies on the others following it in memory, as
    // x, y, z and w do.
    for (int i = 0; i < count; ++i)
        if (!std::isfinite(values[i]))
            values[i] = 0.0f;
}

// The father link's meta flags, as files store them.
constexpr uint32_t kFatherMetaFlags = 0x1;
}

void InitializeTransformClass()
{
    if (s_HasChangedDeprecatedSystem == -1)
        s_HasChangedDeprecatedSystem = GetTransformChangeDispatch().RegisterSystemForClass(
            TransformChangeDispatch::kHasChangedDeprecatedSystemName, Transform::s_ClassTypeRecord,
            kTransformInterestPositionRotationScale);
    ServiceRegistry::Install<TransformHierarchyService>(s_GameObjectTransforms);
    EngineMessageHandler& messages = GetEngineMessageHandler();
    // Both messages carry a Component pointer, which is the type ComponentParameter reads back;
    // the last argument names that class.
    messages.SetMessageHandler(Transform::s_ClassTypeRecord, kDidAddComponentMessage, &OnDidAddComponent,
                               &Component::s_ClassTypeRecord);
    messages.SetMessageHandler(Transform::s_ClassTypeRecord, kDidRemoveComponentMessage, &OnDidRemoveComponent,
                               &Component::s_ClassTypeRecord);
}

void CleanupTransformClass()
{
    ServiceRegistry::Uninstall<TransformHierarchyService>(s_GameObjectTransforms);
    GetTransformChangeDispatch().UnregisterSystem(s_HasChangedDeprecatedSystem);
}

void RegisterClass_Transform(ClassTypeRegistry& registry)
{
    registry.RegisterClass(ClassRegistration{&Transform::s_ClassTypeRecord, &InitializeTransformClass, nullptr,
                                             &CleanupTransformClass});
}

int GetHasChangedDeprecatedSystem()
{
    return s_HasChangedDeprecatedSystem;
}

// Starts as a root with the identity pose, in no scene and without a block. The block comes later,
// from AwakeAfterLoad or EnsureHierarchy.
Transform::Transform(MemLabelId label, ObjectCreationMode mode)
    : Component(label, mode),
      m_LocalRotation(Quaternionf::identity),
      m_LocalPosition(Vector3f::zero),
      m_LocalScale(Vector3f::one),
      m_Access(kNullTransformAccess),
      m_Children(label),
      m_Father(nullptr),
      m_Scene(nullptr)
{
    // Leads from an entry in a scene's root list back to its Transform.
    m_SceneRootNode.owner = this;
}

Transform::~Transform() = default;

// Resets the stored fields only. Where a block exists, the live pose keeps its value until
// AwakeAfterLoad with kAwakeAfterCreation copies the fields in.
void Transform::ResetToDefaults()
{
    m_LocalRotation = Quaternionf::identity;
    m_LocalPosition = Vector3f::zero;
    m_LocalScale = Vector3f::one;
}

// The block belongs to the tree, so just its root, at index 0, destroys it; other Transforms
// merely let go of their pointer. Destroying it from each of them would free it more than once.
void Transform::CleanupBeforeDestroy()
{
    // Scene lists hold roots, so a Transform with a father has nothing to leave.
    if (m_Father == nullptr)
        RemoveFromScene();
    if (m_Access.hierarchy != nullptr && m_Access.index == 0)
        DestroyTransformHierarchy(m_Access.hierarchy);
    m_Access.hierarchy = nullptr;
}

void Transform::WillDestroyComponent()
{
    if (GetGameObjectPtr() != nullptr)
        return;
    // Destroyed alone (a damaged file's transform that no game object holds): its children become roots
    // with blocks of their own and it leaves its parent, so that nothing points to it once it goes.
    dynamic_array<Transform*> children(kMemTempAlloc);
    // Works on a copy, because DetachFromParent takes each child out of m_Children while the loop
    // runs.
    children.assign(m_Children.begin(), m_Children.end());
    // An entry whose father is another Transform is left alone: detaching it would tear it from
    // its real parent.
    for (Transform* child : children)
        if (child != nullptr && child->m_Father == this)
            child->DetachFromParent();
    // Drops what the loop passed over, namely null entries and children of other fathers.
    m_Children.clear();
    DetachFromParent();
}

// May run more than once: the block is built when there is none, and a linked scene node is not
// linked again. Only kAwakeAfterCreation lets the stored fields overwrite the live pose.
void Transform::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    // Another Transform of the tree may have awoken first and built the block for all of them.
    if (m_Access.hierarchy == nullptr)
        BuildHierarchyOfTree();
    // The block may be older than the values now in the fields, so they are copied in again.
    if (mode == kAwakeAfterCreation)
    {
        TransformHierarchy& hierarchy = *m_Access.hierarchy;
        TransformPose& pose = hierarchy.poses[m_Access.index];
        pose.localPosition = Vector4f(m_LocalPosition.x, m_LocalPosition.y, m_LocalPosition.z, 0.0f);
        pose.localRotation = m_LocalRotation;
        pose.localScale = Vector4f(m_LocalScale.x, m_LocalScale.y, m_LocalScale.z, 0.0f);
        // Comes after the pose is written, as the type is worked out from it; a negative scale,
        // for example, changes it.
        UpdateTransformType(hierarchy, m_Access.index);
        // All three parts of the pose may have changed, so the systems interested in any of them
        // are told. The whole subtree is marked because the descendants' world poses depend on
        // this one.
        const uint64_t moved = hierarchy.positionInterest | hierarchy.rotationInterest | hierarchy.scaleInterest;
        GetTransformChangeDispatch().MarkSubtree(hierarchy, m_Access.index, moved);
    }
    if (!m_SceneRootNode.IsLinked())
        AddToSceneForNewRoots();
}

void Transform::AddToSceneForNewRoots()
{
    // Children belong to a scene through their root, and persistent objects stay out of the scene
    // lists.
    if (m_Father != nullptr || IsPersistent())
        return;
    SceneRootService& scenes = ServiceRegistry::Get<SceneRootService>();
    // With no scene to take new roots, the Transform stays unlisted, and a later awake tries
    // again.
    if (Scene* scene = scenes.SceneForNewRoots())
        scenes.AddRootToScene(*scene, *this);
}

void Transform::RemoveFromScene()
{
    ServiceRegistry::Get<SceneRootService>().RemoveRootFromScene(*this);
    m_Scene = nullptr;
}

// m_Scene counts only while the root node is linked. A child has no linked node, so the answer
// comes from the top of its father chain, or is null when that root is in no scene.
Scene* Transform::GetSceneOfRoot() const
{
    if (m_SceneRootNode.IsLinked())
        return m_Scene;
    const Transform* root = this;
    while (root->m_Father != nullptr)
        root = root->m_Father;
    return root->m_SceneRootNode.IsLinked() ? root->m_Scene : nullptr;
}

// Repairs the stored fields and the links on both sides: this Transform's entry in its father's
// array, and the entries in its own. It does not touch the block.
void Transform::CheckConsistency()
{
    Component::CheckConsistency();
    // Must come before the length is taken. A single NaN would make the length NaN, both
    // comparisons below would be false, and the rotation would stay broken.
    ZeroNonFinite(&m_LocalRotation.x, 4);
    ZeroNonFinite(&m_LocalPosition.x, 3);
    ZeroNonFinite(&m_LocalScale.x, 3);
    const float length = Magnitude(m_LocalRotation);
    // A rotation this short has no direction worth keeping, and dividing by its length could blow
    // up. Anything else is scaled to length 1: (0, 0, 0, 2) has length 2 and becomes (0, 0, 0, 1).
    // Within 1e-5 of 1 the values stay untouched, so intact data does not drift.
    if (length < 1e-5f)
        m_LocalRotation = Quaternionf::identity;
    else if (std::fabs(length - 1.0f) >= 1e-5f)
        m_LocalRotation = m_LocalRotation / length;

    // FindChildPosition gives the child count for a Transform that is not listed. A missing child
    // goes to the end, since its place among its siblings is not known.
    if (m_Father != nullptr && m_Father->FindChildPosition(this) == m_Father->GetChildCount())
        m_Father->m_Children.push_back(this);

    // The index advances only past a child that is kept; after a removal the next entry has moved
    // to the same position.
    for (size_t i = 0; i < m_Children.size();)
    {
        Transform* child = m_Children[i];
        if (child == nullptr)
        {
            ErrorStringWithInstanceID("CheckConsistency: Transform child can't be loaded", GetInstanceID());
            RemoveChildAt(i);
            continue;
        }
        if (child->m_Father != this)
        {
            ErrorStringWithInstanceID("CheckConsistency: Transform child has another parent", child->GetInstanceID());
            RemoveChildAt(i);
            continue;
        }
        bool removedLater = false;
        // Runs from the back, so a removal shifts only entries already looked at, and the first
        // occurrence keeps its place: a, b, a, a becomes a, b.
        for (size_t j = m_Children.size() - 1; j > i; --j)
        {
            if (m_Children[j] == child)
            {
                RemoveChildAt(j);
                removedLater = true;
            }
        }
        // One message per child, however many extra links it had.
        if (removedLater)
            ErrorStringWithInstanceID("CheckConsistency: Transform child is linked multiple times to parent; removed "
                                      "extraneous links from parent",
                                      child->GetInstanceID());
        ++i;
    }
}

// Keeps the order of the other children. The removed child's m_Father stays as it was, so callers
// that want both sides cut must clear it themselves.
void Transform::RemoveChildAt(size_t position)
{
    m_Children.erase(m_Children.begin() + position);
}

template<typename TransferFunction>
void Transform::TransferFields(TransferFunction& transfer)
{
    // The live pose is in the hierarchy block.
    if constexpr (TransferFunction::IsWriting())
        SyncSerializedPose();
    // The order of these calls is the order in the stream: four floats of rotation, three of
    // position and three of scale, 40 bytes together. Changing it would break data already
    // written.
    transfer.Transfer(m_LocalRotation, "m_LocalRotation");
    transfer.Transfer(m_LocalPosition, "m_LocalPosition");
    transfer.Transfer(m_LocalScale, "m_LocalScale");
    // A state copy ends after the pose, so reading one leaves the target's links as they are.
    if (transfer.GetFlags() & kTransferObjectStateCopy)
        return;
    TransferObjectPointerArray(m_Children, "m_Children", kHierarchyLinkMetaFlags, transfer);
    TransferObjectPointer(m_Father, "m_Father", kFatherMetaFlags, transfer);
}

FENRA_IMPLEMENT_OBJECT_TRANSFERS(Transform, Component)

void Transform::MergeFrom(Transform& merged, bool copyPose)
{
    // The survivor moves to the merged Transform's scene, leaving its own first so that it is not
    // listed twice. When both are in the same scene, nothing has to move.
    if (merged.m_Scene != nullptr && merged.m_Scene != m_Scene)
    {
        SceneRootService& scenes = ServiceRegistry::Get<SceneRootService>();
        Scene* scene = merged.m_Scene;
        scenes.RemoveRootFromScene(merged);
        scenes.RemoveRootFromScene(*this);
        scenes.AddRootToScene(*scene, *this);
    }
    if (Transform* father = merged.m_Father)
    {
        // The position is taken before the removal, so the survivor can step into the same slot:
        // x, merged, y becomes x, survivor, y. If the father did not list the merged Transform,
        // the position is the child count and the survivor goes to the end.
        const size_t position = father->FindChildPosition(&merged);
        if (position != father->GetChildCount())
            father->RemoveChildAt(position);
        // A survivor that already has a father keeps it; the merged one's place then simply
        // closes.
        if (m_Father == nullptr)
        {
            m_Father = father;
            father->m_Children.insert(father->m_Children.begin() + position, this);
        }
        merged.m_Father = nullptr;
    }
    for (Transform* child : merged.m_Children)
    {
        // Skips empty entries, children both Transforms list, and the survivor itself, which would
        // otherwise become its own father.
        if (child == nullptr || child == this || FindChildPosition(child) != GetChildCount())
            continue;
        child->m_Father = this;
        m_Children.push_back(child);
    }
    // The children now name the survivor as their father, so the merged Transform must not list
    // them when it is destroyed.
    merged.m_Children.clear();
    if (copyPose)
    {
        // The merged Transform's stored fields may lag behind its block, so they are refreshed
        // before they are copied.
        merged.SyncSerializedPose();
        m_LocalRotation = merged.m_LocalRotation;
        m_LocalPosition = merged.m_LocalPosition;
        m_LocalScale = merged.m_LocalScale;
        // A rect transform derives its local position from its anchors when it awakes, so the
        // position has to go there too. (3, -4, 5) gives the anchored position (3, -4), while z
        // stays in m_LocalPosition.
        if (IsDerivedFrom(UI::RectTransform::s_ClassTypeRecord))
            UI::RectTransform::SetAnchoredPositionWithoutNotification(
                static_cast<UI::RectTransform&>(*this), Vector2f(m_LocalPosition.x, m_LocalPosition.y));
    }
}

// For callers that need the block before the Transform has awoken; does nothing when there is one.
void Transform::EnsureHierarchy()
{
    if (m_Access.hierarchy == nullptr)
        BuildHierarchyOfTree();
}

void Transform::BuildHierarchyOfTree()
{
    // Must come first: with a loop among the fathers, the walk below would never reach a root.
    BreakParentLoop();
    // The block is built from the root through the children arrays: each
    // father on the way lists its child, as the consistency check makes it do.
    for (Transform* child = this; child->m_Father != nullptr; child = child->m_Father)
    {
        if (child->m_Father->FindChildPosition(child) == child->m_Father->GetChildCount())
            child->m_Father->m_Children.push_back(child);
    }
    BuildTransformHierarchy(*this);
}

// Cuts one link, the one above the first loop member met from here, which turns that Transform
// into a root. With a and b as each other's father and this Transform under b, b loses its father
// and a stays its child.
void Transform::BreakParentLoop()
{
    Transform* loopStart = FindParentLoop();
    if (loopStart == nullptr)
        return;
    const GameObject* gameObject = loopStart->GetGameObjectPtr();
    ErrorStringWithInstanceID(FormatString("The Transform of '%s' is its own ancestor: its parent link is cut.",
                                           gameObject != nullptr ? gameObject->GetName() : ""),
                              loopStart->GetInstanceID());
    // Never null, as a Transform on a loop has a father. That father may still fail to list it,
    // hence the position test.
    Transform* father = loopStart->m_Father;
    const size_t position = father->FindChildPosition(loopStart);
    if (position != father->GetChildCount())
        father->RemoveChildAt(position);
    loopStart->m_Father = nullptr;
}

// Copies the live pose from the block into the stored fields. Without a block, the fields are the
// only pose there is and stay as they are.
void Transform::SyncSerializedPose()
{
    if (m_Access.hierarchy == nullptr)
        return;
    const TransformPose& pose = m_Access.hierarchy->poses[m_Access.index];
    m_LocalPosition = Vector3f(pose.localPosition.x, pose.localPosition.y, pose.localPosition.z);
    m_LocalRotation = pose.localRotation;
    m_LocalScale = Vector3f(pose.localScale.x, pose.localScale.y, pose.localScale.z);
}

// Reads one system's bit in this Transform's change mask; without a block nothing counts as
// changed.
bool Transform::GetHasChanged() const
{
    const uint64_t bit = GetTransformChangeDispatch().GetDeprecatedSystemMask();
    return m_Access.hierarchy != nullptr && (m_Access.hierarchy->changedSystems[m_Access.index] & bit) != 0;
}

void Transform::SetHasChanged(bool value)
{
    if (m_Access.hierarchy == nullptr)
        return;
    const uint64_t bit = GetTransformChangeDispatch().GetDeprecatedSystemMask();
    uint64_t& changed = m_Access.hierarchy->changedSystems[m_Access.index];
    if (value)
    {
        changed |= bit;
        // Raised for the block as a whole, besides the Transform's own mask.
        m_Access.hierarchy->pendingSystems |= bit;
    }
    else
    {
        changed &= ~bit;
        // The block's pending bit cannot just be dropped here, since other Transforms in the block
        // may still carry it.
        NoteChangesCleared(*m_Access.hierarchy);
    }
}

// A linear search that returns the first match, or the child count when there is none; callers
// compare with GetChildCount to tell. It also accepts null, which finds the first empty entry.
size_t Transform::FindChildPosition(const Transform* child) const
{
    for (size_t i = 0; i < m_Children.size(); ++i)
        if (m_Children[i] == child)
            return i;
    return m_Children.size();
}

Transform* Transform::GetRoot()
{
    Transform* root = this;
    while (root->m_Father != nullptr)
        root = root->m_Father;
    return root;
}

// The walk starts at this Transform itself, so the answer is true when other is the same
// Transform.
bool Transform::IsChildOf(const Transform& other) const
{
    for (const Transform* t = this; t != nullptr; t = t->m_Father)
        if (t == &other)
            return true;
    return false;
}

// Null when the chain of fathers ends at a root. Otherwise the result is the first loop member met
// on the way up, which is this Transform when it is on the loop itself.
Transform* Transform::FindParentLoop()
{
    // Floyd's walk: a fast walker two fathers per step meets the slow one only on a loop.
    Transform* slow = this;
    Transform* fast = this;
    do
    {
        // Both fathers are tested because the fast walker takes two steps at once; running out of
        // fathers proves there is no loop.
        if (fast->m_Father == nullptr || fast->m_Father->m_Father == nullptr)
            return nullptr;
        slow = slow->m_Father;
        fast = fast->m_Father->m_Father;
    } while (slow != fast);
    // From the meeting point and from the start, equal steps reach the loop's first Transform together.
    slow = this;
    // With below under b, and a and b as each other's father, the walkers meet at a. The slow one
    // restarts at below; one step later both stand on b, which is returned.
    while (slow != fast)
    {
        slow = slow->m_Father;
        fast = fast->m_Father;
    }
    return slow;
}

// Counts the fathers, so a root has depth 0.
int Transform::GetDepth() const
{
    int depth = 0;
    for (const Transform* t = m_Father; t != nullptr; t = t->m_Father)
        ++depth;
    return depth;
}

// Counts this Transform too, so a leaf gives 1.
int Transform::CountSubtree() const
{
    int count = 1;
    for (const Transform* child : m_Children)
        count += child->CountSubtree();
    return count;
}

// Goes depth first with the parent before its children. A Transform without a game object has no
// receivers itself, but its children still hear the message.
void Transform::SendEngineMessageToHierarchy(const EngineMessage& message, MessageData& data)
{
    if (GameObject* gameObject = GetGameObjectPtr())
        gameObject->SendEngineMessage(message, data);
    // A handler may change the children: the count is read again each step.
    for (size_t i = 0; i < m_Children.size(); ++i)
        m_Children[i]->SendEngineMessageToHierarchy(message, data);
}

// Paths ----------------------------------------------------------------------

namespace
{
// Nested FindTransformByPath calls allowed; a deeper one finds nothing.
constexpr int kMaxPathNesting = 2000;
// Counts the FindTransformByPath calls in progress, across the helpers that call back into it.
int s_PathNesting = 0;

// The text is one step inside a longer path and does not end at length, so the lengths are
// compared first and then exactly that many bytes.
bool NameEquals(const Transform& transform, const char* text, size_t length)
{
    const char* name = transform.GetName();
    return std::strlen(name) == length && std::memcmp(name, text, length) == 0;
}

// Matches the first step of the path among the direct children and hands the rest on. When the
// rest fails below one child, the search goes on with the next sibling of the same name.
Transform* FindInChildren(Transform& transform, const char* path, bool activeOnly)
{
    const char* slash = std::strchr(path, '/');
    const size_t length = slash != nullptr ? static_cast<size_t>(slash - path) : std::strlen(path);
    for (size_t i = 0; i < transform.GetChildCount(); ++i)
    {
        Transform* child = transform.GetChild(i);
        if (activeOnly && (child->GetGameObjectPtr() == nullptr || !child->GetGameObjectPtr()->IsActiveInHierarchy()))
            continue;
        if (!NameEquals(*child, path, length))
            continue;
        if (slash == nullptr)
            return child;
        // Activity counts for the first step only, so the rest is searched with false. For "Body/"
        // the rest is the empty path, which gives the child itself.
        if (Transform* found = FindTransformByPath(*child, slash + 1, false))
            return found;
    }
    return nullptr;
}

Transform* FindInActiveList(const GameObjectListNode& head, const char* path, bool rootOnly)
{
    // The list is a ring whose head carries no game object, so getting back to the head ends the
    // walk.
    for (const GameObjectListNode* node = head.next; node != &head; node = node->next)
    {
        const char* name = node->owner->GetName();
        const size_t length = std::strlen(name);
        // The name must be the whole first step of the path.
        if (std::strncmp(name, path, length) != 0 || (path[length] != '\0' && path[length] != '/'))
            continue;
        auto* transform = static_cast<Transform*>(node->owner->QueryComponentByType(Transform::s_ClassTypeRecord));
        // With rootOnly, a game object of the right name that has a parent is passed over, and the
        // search goes on to others of that name.
        if (transform == nullptr || (rootOnly && transform->GetParent() != nullptr))
            continue;
        const char* rest = path + length;
        if (*rest == '/')
            ++rest;
        if (*rest == '\0')
            return transform;
        // The step below the starting game object must be active as well; the ones after it need
        // not be.
        if (Transform* found = FindTransformByPath(*transform, rest, true))
            return found;
    }
    return nullptr;
}
}

// The first characters choose the meaning: empty is the Transform itself, ".." its father, a
// leading slash an absolute path, and anything else a child's name. For "../../Legs" the call
// repeats on the father with "../Legs", then on that one's father with "Legs".
Transform* FindTransformByPath(Transform& transform, const char* path, bool activeOnly)
{
    // Each path step nests another call, so a long enough path could exhaust the stack without
    // this limit.
    if (s_PathNesting >= kMaxPathNesting)
        return nullptr;
    ++s_PathNesting;
    Transform* found = nullptr;
    if (*path == '\0')
        found = &transform;
    else if (path[0] == '.' && path[1] == '.' && (path[2] == '/' || path[2] == '\0'))
        found = (path[2] == '/' && path[3] != '\0' && transform.GetParent() != nullptr)
                    ? FindTransformByPath(*transform.GetParent(), path + 3, false)
                    : transform.GetParent();
    else if (*path == '/')
        found = FindGameObjectByPath(path);
    else
        found = FindInChildren(transform, path, activeOnly);
    // The branches above all end here without returning early; otherwise the count would creep up
    // and later searches would fail.
    --s_PathNesting;
    return found;
}

// A leading slash accepts only roots for the first name. Tagged game objects are searched before
// untagged ones, so a tagged one wins when both carry the name.
Transform* FindGameObjectByPath(const char* path)
{
    const bool rootOnly = *path == '/';
    if (rootOnly)
        ++path;
    // An empty path names nothing here, unlike in FindTransformByPath, where it means the starting
    // Transform.
    if (*path == '\0')
        return nullptr;
    const ActiveGameObjectLists& lists = GetActiveGameObjectLists();
    if (Transform* found = FindInActiveList(lists.tagged, path, rootOnly))
        return found;
    return FindInActiveList(lists.untagged, path, rootOnly);
}

// The path leaves out root's own name. A root that is null or not an ancestor is never met on the
// way up, so the path then starts at the top of the tree.
core::string CalculateTransformPath(const Transform& transform, const Transform* root)
{
    dynamic_array<const Transform*> chain(kMemTempAlloc);
    chain.reserve(32);
    for (const Transform* t = &transform; t != nullptr && t != root; t = t->GetParent())
        chain.push_back(t);
    core::string path(kMemString);
    path.reserve(512);
    // The chain was gathered from the bottom up, as Hand, Arm, Body, and is read from the back to
    // give "Body/Arm/Hand". Position 0 is the Transform itself and gets no slash behind it. An
    // empty chain gives an empty path.
    for (size_t i = chain.size(); i-- > 0;)
    {
        path += chain[i]->GetName();
        if (i != 0)
            path += '/';
    }
    return path;
}
