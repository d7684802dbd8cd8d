#pragma once

// The Transform: a node of the transform tree. It owns its children array and
// a serialized copy of its local pose; the live pose and the change bits are
// in the shared TransformHierarchy that its TransformAccess points into.

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/Transform/TransformAccess.h"

class ClassTypeRegistry;

class Transform : public Component
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }

    Transform(MemLabelId label, ObjectCreationMode mode);
    ~Transform() override;

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void ResetToDefaults() override;
    void TransferStreamWrite(StreamWriteTransfer& transfer) override;
    void TransferStreamRead(StreamReadTransfer& transfer) override;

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

    // The links themselves, for loading and the re-parenting operations.
    dynamic_array<Transform*>& GetChildrenInternal() { return m_Children; }
    void SetFatherInternal(Transform* father) { m_Father = father; }
    // Loading repair of a game object with two transforms: takes over the
    // merged one's place under its parent and its children, and its pose when asked.
    void MergeFrom(Transform& merged, bool copyPose);

private:
    void RemoveChildAt(size_t position);

    TransformAccess m_Access;
    dynamic_array<Transform*> m_Children;
    Transform* m_Father;
};

// The class list's entry: the record and the class's start-up and shutdown callbacks.
void RegisterClass_Transform(ClassTypeRegistry& registry);
// The class's start-up and shutdown: the has-changed system and the game
// objects' hierarchy calls. Safe to run again after a shutdown.
void InitializeTransformClass();
void CleanupTransformClass();
// The id of the change system behind the has-changed flag, -1 while unregistered.
int GetHasChangedDeprecatedSystem();
