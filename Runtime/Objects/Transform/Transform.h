#pragma once

// The Transform: a node of the transform tree. It owns its children array and
// a serialized copy of its local pose; the live pose and the change bits are
// in the shared TransformHierarchy that its TransformAccess points into.

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/String.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/Transform/TransformAccess.h"
#include "Runtime/Objects/Transform/TransformSceneRoots.h"

class ClassTypeRegistry;
struct EngineMessage;
struct MessageData;

class Transform : public Component
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }

    Transform(MemLabelId label, ObjectCreationMode mode);
    ~Transform() override;

    void CleanupBeforeDestroy() override;
    void WillDestroyComponent() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void ResetToDefaults() override;
    FENRA_DECLARE_OBJECT_TRANSFERS;

    // The hierarchy ----------------------------------------------------------

    TransformAccess GetTransformAccess() const { return m_Access; }
    // Set by the hierarchy operations only.
    void SetTransformAccess(TransformAccess access) { m_Access = access; }
    // Builds the hierarchy of the transform's tree when it has none.
    void EnsureHierarchy();
    // Copies the live pose into the serialized fields.
    void SyncSerializedPose();

    // The has-changed flag that scripts read and clear.
    bool GetHasChanged() const;
    void SetHasChanged(bool value);

    // The pose -------------------------------------------------------------------
    // Read from and written to the hierarchy block; the first use builds the
    // block when the Transform has none yet.

    Vector3f GetLocalPosition() const;
    Quaternionf GetLocalRotation() const;
    Vector3f GetLocalScale() const;
    // The three local values at one look-up of the hierarchy block.
    void GetLocalTRS(Vector3f& position, Quaternionf& rotation, Vector3f& scale) const;
    Vector3f GetPosition() const;
    Quaternionf GetRotation() const;
    void GetPositionAndRotation(Vector3f& position, Quaternionf& rotation) const;
    // The diagonal of GetWorldRotationAndScale.
    Vector3f GetWorldScaleLossy() const;
    // The world scale with the world rotation taken out.
    Matrix3x3f GetWorldRotationAndScale() const;
    Matrix4x4f GetObjectToWorldMatrix() const;
    Matrix4x4f GetWorldToLocalMatrix() const;
    Matrix4x4f GetObjectToWorldMatrixNoScale() const;
    Matrix4x4f GetWorldToLocalMatrixNoScale() const;
    Vector3f TransformPoint(const Vector3f& point) const;
    Vector3f InverseTransformPoint(const Vector3f& point) const;
    // Directions are rotated only.
    Vector3f TransformDirection(const Vector3f& direction) const;
    Vector3f InverseTransformDirection(const Vector3f& direction) const;

    // Setters mark the subtree for the interested change systems when the
    // value changed, then queue the block. The forms with an additional mask
    // OR it into the marks and leave queueing to the caller.
    void SetLocalPosition(const Vector3f& position);
    void SetLocalRotation(const Quaternionf& rotation);
    void SetLocalScale(const Vector3f& scale);
    void SetLocalPosition(const Vector3f& position, uint64_t additionalMask);
    void SetLocalRotation(const Quaternionf& rotation, uint64_t additionalMask);
    void SetLocalScale(const Vector3f& scale, uint64_t additionalMask);
    void SetPosition(const Vector3f& position);
    void SetRotation(const Quaternionf& rotation);
    // For the canvas layout: the caller queues the block.
    void SetPositionWithoutQueue(const Vector3f& position);
    void SetRotationWithoutQueue(const Quaternionf& rotation);
    void SetPositionAndRotation(const Vector3f& position, const Quaternionf& rotation);
    void SetLocalTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale);
    // Rotates the world pose about a world axis through the origin of the parent space by radians.
    void RotateAroundInternal(const Vector3f& axis, float radians);
    // The source's world position and rotation, and a local scale that gives
    // its world scale as closely as a local scale can.
    void CopyWorldPoseFrom(const Transform& source);

    // Serialized pose (the live pose is in the hierarchy).
    Quaternionf m_LocalRotation;
    Vector3f m_LocalPosition;
    Vector3f m_LocalScale;

    // The tree ----------------------------------------------------------------

    Transform* GetParent() const { return m_Father; }
    size_t GetChildCount() const { return m_Children.size(); }
    // Callers check 0 <= index < GetChildCount().
    Transform* GetChild(size_t index) const { return m_Children[index]; }
    // The child's position in the children array, or GetChildCount() when absent.
    size_t FindChildPosition(const Transform* child) const;
    Transform* GetRoot();
    // Whether other is this Transform or one of its ancestors.
    bool IsChildOf(const Transform& other) const;
    int GetDepth() const;
    int CountSubtree() const;
    // The first Transform on the father chain from this one that lies on a
    // loop of fathers (loaded data can hold one), or null when the chain ends.
    Transform* FindParentLoop();
    // Sends the message to this Transform's game object, then to each
    // child's subtree in child order.
    void SendEngineMessageToHierarchy(const EngineMessage& message, MessageData& data);

    // Re-parenting ---------------------------------------------------------------

    enum SetParentOptions : uint32_t
    {
        // World position, rotation and scale are restored under the new parent.
        kKeepWorldPose = 1,
        // The local pose stays (it does anyway without kKeepWorldPose).
        kKeepLocalPose = 2,
        // The object tree only: no messages, no block changes, marks or events.
        kObjectTreeOnly = 8,
    };
    // True when the parent is (now) newParent; refused while either game
    // object is being destroyed, while the old or new parent is being
    // (de)activated, and when newParent is this Transform or below it.
    bool SetParent(Transform* newParent, uint32_t options);
    // Moves the Transform among its siblings; an index beyond the last
    // (or negative) puts it last.
    void SetSiblingIndex(int index, bool notify);
    enum RemoveFromParentMode
    {
        kRemoveChildLinkOnly = 0,
        // The Transform and its subtree are being destroyed: their slots are released.
        kRemoveForDestruction = 1,
    };
    void RemoveFromParent(RemoveFromParentMode mode);
    // Makes the Transform a root whose subtree has a block of its own (none
    // when it had none) and reports the removal to the old parent. Unlike
    // SetParent it also serves game objects being destroyed, and sends no
    // parent-changed messages.
    void DetachFromParent();
    // The children changed: the hierarchy event to this Transform and its
    // ancestors, and the message to its game object.
    void ReportChildrenChanged();
    // A fresh Transform replacing old on old's game object takes over its
    // father link, children, hierarchy slot, scene root place and live pose;
    // old is left with none of them.
    void TakeOverFrom(Transform& old);
    // Links the copies of a cloned tree: clones[i] copies sources[i] (the
    // sources in pre-order from the cloned root), taking its local pose and
    // its place among its siblings. The root goes last under parent (none:
    // it stays a root), and the copies get their slots. No message is sent.
    static void LinkClonedTree(Component* const* sources, Component* const* clones, size_t count,
                               Transform* parent);

    // The scene ----------------------------------------------------------------

    // The scene whose root list holds this Transform (roots only), or null.
    Scene* GetScene() const { return m_Scene; }
    // This Transform's scene when it is a listed root, else that of its topmost ancestor.
    Scene* GetSceneOfRoot() const;
    // For the scene manager's root lists.
    SceneRootNode& GetSceneRootNode() { return m_SceneRootNode; }
    void SetSceneInternal(Scene* scene) { m_Scene = scene; }

    // The links themselves, for loading and the re-parenting operations.
    dynamic_array<Transform*>& GetChildrenInternal() { return m_Children; }
    void SetFatherInternal(Transform* father) { m_Father = father; }
    // Loading repair of a game object with two transforms: takes over the
    // merged one's place under its parent and its children, and its pose when asked.
    void MergeFrom(Transform& merged, bool copyPose);

private:
    void RemoveChildAt(size_t position);
    // Loading repair: a father chain that loops is cut at the loop's first
    // Transform, which becomes a root; logged naming it. Before the block is built.
    void BreakParentLoop();
    void BuildHierarchyOfTree();

    // The live access, building the block when there is none.
    TransformAccess GetLiveAccess() const;
    // The world pose converted into the parent's space.
    Vector3f WorldToParentPosition(const Vector3f& position) const;
    Quaternionf WorldToParentRotation(const Quaternionf& rotation) const;
    void StorePosition(const Vector3f& position, uint64_t mask, bool queue);
    void StoreRotation(const Quaternionf& rotation, uint64_t mask, bool queue);

    // The parts of SetParent: moving the subtree's slots and restoring a saved world pose.
    uint32_t MoveSlotsToParent(Transform* oldFather, Transform* newParent, uint32_t insertionSlot);
    // Takes the Transform from its father's children and appends it to
    // newParent's (none: it becomes a root). With moveSlots its subtree's slots
    // follow and the hierarchy event kind is returned, else 0.
    uint32_t Relink(Transform* newParent, bool moveSlots);
    // After a move to another place: marks the subtree for the parent and pose
    // systems; then (after any pose restore) queues the block and tells the
    // subtree's hierarchy systems.
    void MarkSubtreeMoved();
    void ReportSubtreeMoved(uint32_t kind);
    // After the Transform left oldFather or joined a parent: the scene root lists follow.
    void UpdateSceneAfterRelink(const Transform* oldFather);
    // Stores a world pose into the local one, as re-parenting that keeps the world pose does.
    void SetWorldPose(const Vector3f& position, const Quaternionf& rotation, const Matrix3x3f& scale);

    void AddToSceneForNewRoots();
    void RemoveFromScene();

    TransformAccess m_Access;
    dynamic_array<Transform*> m_Children;
    Transform* m_Father;
    SceneRootNode m_SceneRootNode;
    Scene* m_Scene;
};

// The Transform at path below transform: names separated by '/', ".." for
// the father, a leading '/' to start at the scene roots. activeOnly limits the
// first step to children whose game objects are active. Null when none.
Transform* FindTransformByPath(Transform& transform, const char* path, bool activeOnly);
// The Transform of an active game object at path; a leading '/' limits the
// first name to roots. Null when none.
Transform* FindGameObjectByPath(const char* path);
// The names from below root down to transform, joined by '/'; empty when transform is root.
core::string CalculateTransformPath(const Transform& transform, const Transform* root);

// The class list's entry: the record and the class's start-up and shutdown callbacks.
void RegisterClass_Transform(ClassTypeRegistry& registry);
// The class's start-up and shutdown: the has-changed system and the game
// objects' hierarchy calls. Safe to run again after a shutdown.
void InitializeTransformClass();
void CleanupTransformClass();
// The id of the change system behind the has-changed flag, -1 while unregistered.
int GetHasChangedDeprecatedSystem();
