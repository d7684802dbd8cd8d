#include "Runtime/Objects/Transform/Transform.h"

#include <cmath>
#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/Transform/TransformChangeDispatch.h"
#include "Runtime/Objects/Transform/TransformHierarchy.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"

constinit ClassTypeRecord Transform::s_ClassTypeRecord{.base = &Object::s_ClassTypeRecord,
                                                       .factory = &ObjectFactory<Transform>,
                                                       .className = "Transform",
                                                       .persistentTypeID = 4,
                                                       .size = sizeof(Transform)};

namespace
{
int s_HasChangedDeprecatedSystem = -1;

void InitializeTransformClass()
{
    s_HasChangedDeprecatedSystem = GetTransformChangeDispatch().RegisterSystemForClass(
        TransformChangeDispatch::kHasChangedDeprecatedSystemName, Transform::s_ClassTypeRecord,
        kTransformInterestPositionRotationScale);
}

void CleanupTransformClass()
{
    GetTransformChangeDispatch().UnregisterSystem(s_HasChangedDeprecatedSystem);
}

// Infinite and not-a-number components become 0.
void ZeroNonFinite(float* values, int count)
{
    for (int i = 0; i < count; ++i)
        if (!std::isfinite(values[i]))
            values[i] = 0.0f;
}

// A reference as a stream holds it: the file id then the path id, no padding.
struct StoredReference
{
    int32_t fileID = 0;
    int64_t pathID = 0;

    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(fileID, "m_FileID");
        transfer.Transfer(pathID, "m_PathID");
    }
};

StoredReference ToStoredReference(const Transform* transform, uint32_t flags)
{
    const int instanceID = transform != nullptr ? transform->GetInstanceID() : 0;
    if (flags & kTransferFileReferences)
    {
        const FileReference file = InstanceIDToSerializedIdentifier(instanceID);
        return StoredReference{file.fileID, file.pathID};
    }
    return StoredReference{instanceID, 0};
}

// The Transform a stored reference names; null for objects of other classes.
Transform* FromStoredReference(const StoredReference& stored, uint32_t flags)
{
    const int instanceID = (flags & kTransferFileReferences)
                               ? SerializedIdentifierToInstanceID(FileReference{stored.fileID, stored.pathID})
                               : stored.fileID;
    Object* object = ResolvePPtr(instanceID);
    if (object == nullptr || !object->IsDerivedFrom(Transform::s_ClassTypeRecord))
        return nullptr;
    return static_cast<Transform*>(object);
}

template<typename TransferFunction>
void TransferPose(TransferFunction& transfer, Quaternionf& rotation, Vector3f& position, Vector3f& scale)
{
    for (int i = 0; i < 4; ++i)
        transfer.Transfer(rotation[i], "m_LocalRotation");
    for (int i = 0; i < 3; ++i)
        transfer.Transfer(position[i], "m_LocalPosition");
    for (int i = 0; i < 3; ++i)
        transfer.Transfer(scale[i], "m_LocalScale");
}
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

Transform::Transform(MemLabelId label, ObjectCreationMode mode)
    : Object(label, mode),
      m_LocalRotation(Quaternionf::identity),
      m_LocalPosition(Vector3f::zero),
      m_LocalScale(Vector3f::one),
      m_Access(kNullTransformAccess),
      m_Children(label),
      m_Father(nullptr)
{
}

Transform::~Transform() = default;

void Transform::ResetToDefaults()
{
    m_LocalRotation = Quaternionf::identity;
    m_LocalPosition = Vector3f::zero;
    m_LocalScale = Vector3f::one;
}

void Transform::CleanupBeforeDestroy()
{
    if (m_Access.hierarchy != nullptr && m_Access.index == 0)
        DestroyTransformHierarchy(m_Access.hierarchy);
    m_Access.hierarchy = nullptr;
}

void Transform::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    if (m_Access.hierarchy == nullptr)
        BuildTransformHierarchy(*this);
    if (mode == kAwakeAfterCreation)
    {
        TransformHierarchy& hierarchy = *m_Access.hierarchy;
        TransformPose& pose = hierarchy.poses[m_Access.index];
        pose.localPosition = Vector4f(m_LocalPosition.x, m_LocalPosition.y, m_LocalPosition.z, 0.0f);
        pose.localRotation = m_LocalRotation;
        pose.localScale = Vector4f(m_LocalScale.x, m_LocalScale.y, m_LocalScale.z, 0.0f);
        UpdateTransformType(hierarchy, m_Access.index);
        const uint64_t moved = hierarchy.positionInterest | hierarchy.rotationInterest | hierarchy.scaleInterest;
        GetTransformChangeDispatch().MarkSubtree(hierarchy, m_Access.index, moved);
    }
}

void Transform::CheckConsistency()
{
    ZeroNonFinite(&m_LocalRotation.x, 4);
    ZeroNonFinite(&m_LocalPosition.x, 3);
    ZeroNonFinite(&m_LocalScale.x, 3);
    const float length = Magnitude(m_LocalRotation);
    if (length < 1e-5f)
        m_LocalRotation = Quaternionf::identity;
    else if (std::fabs(length - 1.0f) >= 1e-5f)
        m_LocalRotation = m_LocalRotation / length;

    if (m_Father != nullptr && m_Father->FindChildPosition(this) == m_Father->GetChildCount())
        m_Father->m_Children.push_back(this);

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
        for (size_t j = m_Children.size() - 1; j > i; --j)
        {
            if (m_Children[j] == child)
            {
                RemoveChildAt(j);
                removedLater = true;
            }
        }
        if (removedLater)
            ErrorStringWithInstanceID("CheckConsistency: Transform child is linked multiple times to parent; removed "
                                      "extraneous links from parent",
                                      child->GetInstanceID());
        ++i;
    }
}

void Transform::RemoveChildAt(size_t position)
{
    m_Children.erase(m_Children.begin() + position);
}

void Transform::TransferStreamWrite(StreamWriteTransfer& transfer)
{
    TransferPose(transfer, m_LocalRotation, m_LocalPosition, m_LocalScale);
    const uint32_t flags = transfer.GetFlags();
    if (flags & kTransferObjectStateCopy)
        return;
    dynamic_array<StoredReference> children(kMemTempAlloc);
    children.reserve(m_Children.size());
    for (const Transform* child : m_Children)
        children.push_back(ToStoredReference(child, flags));
    transfer.TransferSTLStyleArray(children, kAlignBytesFlag);
    StoredReference father = ToStoredReference(m_Father, flags);
    transfer.Transfer(father, "m_Father");
}

void Transform::TransferStreamRead(StreamReadTransfer& transfer)
{
    TransferPose(transfer, m_LocalRotation, m_LocalPosition, m_LocalScale);
    const uint32_t flags = transfer.GetFlags();
    if (flags & kTransferObjectStateCopy)
        return;
    dynamic_array<StoredReference> children(kMemTempAlloc);
    transfer.TransferSTLStyleArray(children, kAlignBytesFlag);
    m_Children.resize_fill(children.size(), nullptr);
    for (size_t i = 0; i < children.size(); ++i)
        m_Children[i] = FromStoredReference(children[i], flags);
    StoredReference father;
    transfer.Transfer(father, "m_Father");
    m_Father = FromStoredReference(father, flags);
}

void Transform::EnsureHierarchy()
{
    if (m_Access.hierarchy == nullptr)
        BuildTransformHierarchy(*this);
}

void Transform::SyncSerializedPose()
{
    if (m_Access.hierarchy == nullptr)
        return;
    const TransformPose& pose = m_Access.hierarchy->poses[m_Access.index];
    m_LocalPosition = Vector3f(pose.localPosition.x, pose.localPosition.y, pose.localPosition.z);
    m_LocalRotation = pose.localRotation;
    m_LocalScale = Vector3f(pose.localScale.x, pose.localScale.y, pose.localScale.z);
}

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
        m_Access.hierarchy->pendingSystems |= bit;
    }
    else
    {
        changed &= ~bit;
    }
}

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

bool Transform::IsChildOf(const Transform& other) const
{
    for (const Transform* t = this; t != nullptr; t = t->m_Father)
        if (t == &other)
            return true;
    return false;
}

int Transform::GetDepth() const
{
    int depth = 0;
    for (const Transform* t = m_Father; t != nullptr; t = t->m_Father)
        ++depth;
    return depth;
}

int Transform::CountSubtree() const
{
    int count = 1;
    for (const Transform* child : m_Children)
        count += child->CountSubtree();
    return count;
}
