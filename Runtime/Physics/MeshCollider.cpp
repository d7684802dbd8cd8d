/*
 * Gives a mesh its collision shape, convex or as a triangle mesh. Create is the centre: it drops
 * the old shape, gets a kit mesh from GetPhysXMesh and hands it to CreateFromPhysXMesh, which
 * applies the rules for non-convex meshes. The kit mesh is either shared, from the mesh's own
 * cache, or private, cooked for this collider and released by it. A private mesh must outlive the
 * shape that uses it, which sets the order of steps in Cleanup and ScaleChanged. Setters store
 * their value and rebuild only while the collider is active and enabled.
 */
#include "Runtime/Physics/MeshCollider.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/EngineMessageHandler.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Objects/Transform/TransformAccess.h"
#include "Runtime/Objects/Transform/TransformHierarchy.h"
#include "Runtime/Objects/Transform/TransformType.h"
#include "Runtime/Physics/KitConversions.h"
#include "Runtime/Physics/MeshCooking.h"
#include "Runtime/Physics/PhysicsKitStartup.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Serialization/ConvertingReadTransfer.h"
#include "Runtime/Serialization/ObjectTransfers.h"

constinit ClassTypeRecord MeshCollider::s_ClassTypeRecord{.base = &Collider::s_ClassTypeRecord,
                                                          .factory = &ObjectFactory<MeshCollider>,
                                                          .className = "MeshCollider",
                                                          .persistentTypeID = 64,
                                                          .size = sizeof(MeshCollider)};

void RegisterClass_MeshCollider(ClassTypeRegistry& registry)
{
    registry.RegisterClass(ClassRegistration{&MeshCollider::s_ClassTypeRecord, &MeshCollider::InitializeClass});
}

void MeshCollider::InitializeClass()
{
    EngineMessageHandler& messages = GetEngineMessageHandler();
    // A deleted mesh takes the shape down at once through Cleanup, so the collider does not go on
    // using it; a modified one goes through MarkMeshDirty.
    messages.SetMessageHandler(
        s_ClassTypeRecord, kDidModifyMeshDelete,
        [](Object* receiver, int, MessageData&) { static_cast<MeshCollider*>(receiver)->Cleanup(); },
        &Mesh::s_ClassTypeRecord);
    messages.SetMessageHandler(
        s_ClassTypeRecord, kDidModifyMesh,
        [](Object* receiver, int, MessageData&) { static_cast<MeshCollider*>(receiver)->MarkMeshDirty(); }, nullptr);
}

namespace
{
constexpr int16_t kMeshColliderVersion = 3;
constexpr int16_t kVersionWithInflateSwitch = 2;
constexpr uint32_t kCookingOptionsMetaFlags = 0x800000u;
// The limits keep the skin width above zero and just below the largest float.
constexpr float kMinimumSkinWidth = 1e-20f;
constexpr float kMaximumSkinWidth = 3.4028233e38f;

const char* const kConcaveTriggerText =
    "Non-convex MeshCollider cannot be used as a trigger in Fenra 5.\nIf you want to use this mesh as a trigger you "
    "have to make the MeshCollider convex.";
const char* const kConcaveBodyText =
    "Non-convex MeshCollider with non-kinematic Rigidbody is no longer supported in Fenra 5.\nIf you want to use a "
    "non-convex mesh either make the Rigidbody kinematic or remove the Rigidbody component.";
const char* const kConcaveTriggerRefusal = "Triggers on concave MeshColliders are not supported";
}

MeshCollider::MeshCollider(MemLabelId label, ObjectCreationMode mode) : Collider(label, mode)
{
    // The body is given only the link, so owner is the way back from it to this collider.
    m_BodyLink.owner = this;
    m_ConcaveRuleMessage.owner = &m_ConcaveRuleMessage;
}

MeshCollider::~MeshCollider()
{
    WithdrawMessage(m_ConcaveRuleMessage);
    m_BodyLink.Unlink();
    ReleasePrivateMesh(m_PrivateMesh);
    m_PrivateMesh = nullptr;
}

void MeshCollider::CleanupBeforeDestroy()
{
    // Mesh and body are unlinked first, so neither keeps a link into a collider that is going
    // away.
    m_MeshUser.Unlink();
    m_BodyLink.Unlink();
    WithdrawMessage(m_ConcaveRuleMessage);
    Collider::CleanupBeforeDestroy();
}

void MeshCollider::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    // Loading writes m_Convex directly, so it may disagree with the kind of shape already built.
    // SetConvex does not compare with the old value and therefore rebuilds even when given the
    // field itself.
    if (m_Shape != nullptr && m_Convex != (m_Shape->GetGeometry().type == physkit::kGeometryConvexMesh))
        SetConvex(m_Convex);
    // Tested again because the rebuild above may have ended without a shape. If it succeeded,
    // m_MeshInUse and m_CookedSkinWidth are up to date and these calls do not build a second time.
    if (m_Shape != nullptr)
    {
        SetSharedMesh(m_Mesh.GetInstanceID());
        SetSkinWidth(m_SkinWidth);
    }
    Collider::AwakeAfterLoad(mode);
}

void MeshCollider::CheckConsistency()
{
    Collider::CheckConsistency();
    m_SkinWidth = std::clamp(m_SkinWidth, kMinimumSkinWidth, kMaximumSkinWidth);
}

void MeshCollider::ResetToDefaults()
{
    Collider::ResetToDefaults();
    const GameObject* gameObject = GetGameObjectPtr();
    const auto* filter = gameObject != nullptr
                             ? static_cast<MeshFilter*>(gameObject->QueryComponentByType(MeshFilter::s_ClassTypeRecord))
                             : nullptr;
    // Takes over the MeshFilter's mesh only when the collider has none, so a mesh that was already
    // chosen survives a reset.
    if (filter != nullptr && m_Mesh.GetInstanceID() == 0 && filter->GetSharedMesh() != 0)
    {
        m_Mesh = PPtr<Mesh>(filter->GetSharedMesh());
        if (IsActiveAndEnabled())
            Create(nullptr);
    }
    m_Convex = false;
    m_CookingOptions = kDefaultCookingOptions;
    m_OptionsInUse = kDefaultCookingOptions;
    m_SkinWidth = 0.01f;
    // Left dirty so that the next SetSharedMesh rebuilds with the defaults even if the mesh is the
    // same.
    m_MeshDirty = true;
}

void MeshCollider::SetIsTrigger(bool trigger)
{
    // Together with the check in SetConvex this keeps a trigger convex. To get a convex trigger,
    // call SetConvex(true) first; to go back, switch the trigger off first. A refused call changes
    // nothing.
    if (trigger && !m_Convex)
    {
        ErrorStringWithInstanceID(kConcaveTriggerRefusal, GetInstanceID());
        return;
    }
    Collider::SetIsTrigger(trigger);
}

void MeshCollider::SetConvex(bool convex)
{
    if (!convex && GetIsTrigger())
    {
        ErrorStringWithInstanceID(kConcaveTriggerRefusal, GetInstanceID());
        return;
    }
    m_Convex = convex;
    if (IsActiveAndEnabled())
        Create(nullptr);
}

void MeshCollider::SetSharedMesh(int32_t meshInstanceID)
{
    // Compares with the mesh the shape was last built from, not with m_Mesh, which loading may
    // already have overwritten. A dirty mesh rebuilds under the same ID, as its contents may
    // differ.
    if (meshInstanceID == m_MeshInUse && !m_MeshDirty)
        return;
    m_Mesh = PPtr<Mesh>(meshInstanceID);
    if (IsActiveAndEnabled())
        Create(nullptr);
}

void MeshCollider::SetSkinWidth(float width)
{
    m_SkinWidth = std::clamp(width, kMinimumSkinWidth, kMaximumSkinWidth);
    // The width matters only to a convex mesh cooked with inflation, so other colliders just store
    // it. Comparing with the width last cooked avoids a costly rebuild for an unchanged value.
    if (m_Convex && (m_CookingOptions & kInflateConvexMesh) != 0 && m_SkinWidth != m_CookedSkinWidth &&
        IsActiveAndEnabled())
        Create(nullptr);
}

namespace
{
const char* const kUnreadableMeshText =
    "This MeshCollider requires the mesh to be marked as readable in order to be usable with the given transform.";
constexpr float kSkewTolerance = 0.01f;

uint32_t GlobalTransformType(Transform& transform)
{
    // The hierarchy has to be ensured before the access is read. A null hierarchy gives 0, which
    // means no transform flags.
    transform.EnsureHierarchy();
    const TransformAccess access = transform.GetTransformAccess();
    return access.hierarchy != nullptr ? CalculateGlobalTransformType(*access.hierarchy, access.index) : 0;
}

// Tells whether the scale cannot be expressed as three positive factors along the mesh's axes. A
// diagonal of (2, 1, 1) with off-diagonal values of 0.005 passes; an off-diagonal 0.5 or a
// diagonal -1 counts as skewed. Without the non-uniform flag the matrix is not looked at.
bool IsSkewed(uint32_t transformType, const Matrix3x3f& scale)
{
    if ((transformType & kTransformTypeNonUniformScale) == 0)
        return false;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            if (row == column ? scale.Get(row, column) < 0.0f : std::fabs(scale.Get(row, column)) > kSkewTolerance)
                return true;
    return false;
}

Matrix4x4f ToMatrix4x4(const Matrix3x3f& m)
{
    Matrix4x4f result;
    result.SetIdentity();
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            result.Get(row, column) = m.Get(row, column);
    return result;
}
}

// Picks or cooks the kit mesh for the current transform and says who owns it. With shared true the
// mesh belongs to the cache and scale must go into the geometry; with shared false the caller owns
// it. replaced hands back the old private mesh, which the caller may release only once no shape
// uses it. Null means no usable mesh, and then replaced is null too.
void* MeshCollider::GetPhysXMesh(Vector3f& scale, bool& shared, void*& replaced)
{
    replaced = nullptr;
    Mesh* mesh = m_Mesh.Resolve();
    Transform* transform = GetTransformPtr();
    if (mesh == nullptr || transform == nullptr || mesh->GetVertexCount() == 0 || mesh->GetPrimitiveCount() == 0)
        return nullptr;
    const uint32_t transformType = GlobalTransformType(*transform);
    const Matrix3x3f worldScale = transform->GetWorldRotationAndScale();
    // Remembered so that SetSkinWidth can tell whether a new width needs another cooking.
    if ((m_CookingOptions & kInflateConvexMesh) != 0)
        m_CookedSkinWidth = m_SkinWidth;
    void* old = m_Shape != nullptr && !m_Shared ? m_PrivateMesh : nullptr;
    void* result = nullptr;
    // The cached mesh is cooked without regard to this collider's options or transform, so it
    // serves only default options and a scale the geometry can apply by itself.
    if (m_CookingOptions == kDefaultCookingOptions && !IsSkewed(transformType, worldScale) &&
        !mesh->IsCookedMeshCacheStale())
    {
        scale = Vector3f(worldScale.Get(0, 0), worldScale.Get(1, 1), worldScale.Get(2, 2));
        CookedMeshCache& cache = mesh->GetCookedMeshes();
        result = m_Convex ? cache.GetConvexMesh(*mesh) : cache.GetTriangleMesh(*mesh);
        shared = true;
    }
    else if (!mesh->GetIsReadable())
    {
        ErrorStringWithInstanceID(kUnreadableMeshText, GetInstanceID());
        return nullptr;
    }
    else
    {
        // The matrix is baked into the cooked vertices, so the scale returned is 1; passing the
        // real one would apply it twice.
        const Matrix4x4f matrix = ToMatrix4x4(worldScale);
        result = CookPhysXMesh(*mesh, m_Convex, m_CookingOptions, &matrix, transformType, m_SkinWidth);
        scale = Vector3f(1.0f, 1.0f, 1.0f);
        shared = false;
    }
    // Set only on success. After a failure the current shape still uses the old mesh, which must
    // then stay alive.
    if (result != nullptr && old != nullptr)
        replaced = old;
    return result;
}

void MeshCollider::ReleasePrivateMesh(void* kitMesh)
{
    if (kitMesh == nullptr)
        return;
    // Goes by the kind recorded when the mesh was stored, not by m_Convex. SetConvex changes
    // m_Convex before Create cleans up, so at that moment a private convex mesh may belong to a
    // collider already marked non-convex, and the cast would be to the wrong type.
    if (m_PrivateMeshConvex)
        static_cast<physkit::ConvexMesh*>(kitMesh)->Release();
    else
        static_cast<physkit::TriangleMesh*>(kitMesh)->Release();
}

void MeshCollider::Create(const Rigidbody* ignoredRigidbody)
{
    if (m_Shape != nullptr)
        Cleanup();
    // Recorded before the mesh is fetched, so SetSharedMesh compares with the last attempt even
    // when that gave no shape.
    m_MeshInUse = m_Mesh.GetInstanceID();
    m_OptionsInUse = m_CookingOptions;
    Vector3f scale;
    bool shared = false;
    void* replaced = nullptr;
    void* kitMesh = GetPhysXMesh(scale, shared, replaced);
    ReleasePrivateMesh(replaced);
    if (kitMesh == nullptr)
        return;
    m_Shared = shared;
    if (!shared)
    {
        m_PrivateMesh = kitMesh;
        m_PrivateMeshConvex = m_Convex;
    }
    // Cleanup dropped the earlier link, so it is made anew here. It is made before the shape, so a
    // collider whose shape is refused below is still a user of its mesh.
    if (Mesh* mesh = m_Mesh.Resolve())
        mesh->AddUser(m_MeshUser, *this);
    CreateFromPhysXMesh(kitMesh, ignoredRigidbody, scale);
    // A private mesh lives only as long as a shape uses it.
    if (m_Shape == nullptr && !shared)
    {
        ReleasePrivateMesh(m_PrivateMesh);
        m_PrivateMesh = nullptr;
    }
    m_MeshDirty = false;
}

void MeshCollider::CreateFromPhysXMesh(void* kitMesh, const Rigidbody* ignoredRigidbody, const Vector3f& scale)
{
    if (kitMesh == nullptr)
        return;
    // The rules are tested afresh, so a message queued by an earlier attempt no longer applies.
    WithdrawMessage(m_ConcaveRuleMessage);
    physkit::Geometry geometry;
    geometry.meshScale.scale = ToKit(scale);
    if (m_Convex)
    {
        geometry.type = physkit::kGeometryConvexMesh;
        geometry.convexMesh = static_cast<physkit::ConvexMesh*>(kitMesh);
        FinalizeCreate(geometry, ignoredRigidbody);
        return;
    }
    // Linked before the kinematic test, so the body has the link whether or not a shape comes of
    // it.
    Rigidbody* body = FindNewAttachedRigidbody(ignoredRigidbody);
    if (body != nullptr)
        body->AddNonConvexMeshCollider(m_BodyLink);
    // A non-convex mesh gets a shape with no body or with a kinematic one, and only if it is not a
    // trigger. The setters refuse that trigger, but loaded data can still bring it here. In the
    // refused cases m_Shape is not created and Create releases a private mesh.
    if (body == nullptr || body->GetIsKinematic())
    {
        if (GetIsTrigger())
        {
            QueueMessage(m_ConcaveRuleMessage, kConcaveTriggerText, false);
            return;
        }
        geometry.type = physkit::kGeometryTriangleMesh;
        geometry.triangleMesh = static_cast<physkit::TriangleMesh*>(kitMesh);
        geometry.meshFlags = 0;
        FinalizeCreate(geometry, ignoredRigidbody);
        return;
    }
    QueueMessage(m_ConcaveRuleMessage, kConcaveBodyText, false);
}

void MeshCollider::Cleanup()
{
    m_MeshUser.Unlink();
    m_BodyLink.Unlink();
    WithdrawMessage(m_ConcaveRuleMessage);
    // The pointer is set aside so the mesh can be released after the base class has dealt with the
    // shape, and the field is already null in case anything looks at it meanwhile.
    void* privateMesh = m_PrivateMesh;
    m_PrivateMesh = nullptr;
    Collider::Cleanup();
    ReleasePrivateMesh(privateMesh);
    m_MeshDirty = false;
}

// Swaps the geometry inside the existing shape instead of building a new one. If no mesh can be
// had, the shape keeps its old geometry and scale.
void MeshCollider::ScaleChanged()
{
    if (m_Shape == nullptr)
        return;
    Vector3f scale;
    bool shared = false;
    void* replaced = nullptr;
    void* kitMesh = GetPhysXMesh(scale, shared, replaced);
    if (kitMesh == nullptr)
    {
        WarningStringWithInstanceID("Setting scale failed, ignoring request. Please check all scaling axes are non-zero.",
                                    GetInstanceID());
        return;
    }
    m_Shared = shared;
    // Starting from the current geometry keeps its type and flags; only the mesh and its scale
    // change.
    physkit::Geometry geometry = m_Shape->GetGeometry();
    if (m_Convex)
        geometry.convexMesh = static_cast<physkit::ConvexMesh*>(kitMesh);
    else
        geometry.triangleMesh = static_cast<physkit::TriangleMesh*>(kitMesh);
    geometry.meshScale.scale = ToKit(scale);
    geometry.meshScale.rotation = physkit::Quat();
    m_Shape->SetGeometry(geometry);
    // The replaced private mesh goes once the shape no longer uses it.
    ReleasePrivateMesh(replaced);
    // Updated after the release above, which still needs the old m_PrivateMeshConvex. Going from
    // private to shared leaves null here, as the cache owns the new mesh.
    m_PrivateMesh = shared ? nullptr : kitMesh;
    m_PrivateMeshConvex = m_Convex;
    UpdateAttachedBodyMass();
}

// Without a shape an active collider tries Create again, since an earlier attempt may have failed
// for reasons the new transform or parent removes.
void MeshCollider::TransformChanged(bool centreChanged)
{
    if (m_Shape != nullptr)
        MoveShape(centreChanged);
    else if (IsActiveAndEnabled())
        Create(nullptr);
}

template<typename TransferFunction>
void MeshCollider::TransferFields(TransferFunction& transfer)
{
    // Only transfers that know about versions are given one; for the others the call is dropped at
    // compile time.
    if constexpr (requires { transfer.SetVersion(kMeshColliderVersion); })
        transfer.SetVersion(kMeshColliderVersion);
    transfer.Transfer(m_Convex, "m_Convex");
    transfer.Align();
    transfer.Transfer(m_CookingOptions, "m_CookingOptions", kCookingOptionsMetaFlags);
    transfer.Align();
    transfer.Transfer(m_SkinWidth, "m_SkinWidth");
    transfer.Transfer(m_Mesh, "m_Mesh");
}

FENRA_IMPLEMENT_OBJECT_TRANSFER(MeshCollider, Collider, TransferStreamWrite, StreamWriteTransfer)
FENRA_IMPLEMENT_OBJECT_TRANSFER(MeshCollider, Collider, TransferStreamRead, StreamReadTransfer)
FENRA_IMPLEMENT_OBJECT_TRANSFER(MeshCollider, Collider, TransferPPtrRemap, PPtrRemapTransfer)
FENRA_IMPLEMENT_OBJECT_TRANSFER(MeshCollider, Collider, TransferTypeTree, TypeTreeBuildTransfer)

void MeshCollider::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    // Written out apart from TransferFields because older data needs its own branch.
    Collider::TransferConvertingRead(transfer);
    transfer.SetVersion(kMeshColliderVersion);
    transfer.Transfer(m_Convex, "m_Convex");
    transfer.Align();
    // Version 2 had a switch for inflating convex hulls.
    if (transfer.IsVersion(kVersionWithInflateSwitch))
    {
        // The old switch becomes one bit of the options. When it is true that bit is added to what
        // m_CookingOptions already holds; when false the options stay as they are.
        bool inflate = false;
        transfer.Transfer(inflate, "m_InflateMesh");
        if (inflate)
            m_CookingOptions |= kInflateConvexMesh;
    }
    else
        transfer.Transfer(m_CookingOptions, "m_CookingOptions");
    transfer.Align();
    transfer.Transfer(m_SkinWidth, "m_SkinWidth");
    transfer.Transfer(m_Mesh, "m_Mesh");
}
