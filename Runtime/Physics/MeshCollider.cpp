#include "Runtime/Physics/MeshCollider.h"

#include <algorithm>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/EngineMessageHandler.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Physics/KitConversions.h"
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
    m_BodyLink.owner = this;
    m_ConcaveRuleMessage.owner = &m_ConcaveRuleMessage;
}

MeshCollider::~MeshCollider()
{
    WithdrawMessage(m_ConcaveRuleMessage);
    m_BodyLink.Unlink();
    ReleaseKitMesh();
}

void MeshCollider::CleanupBeforeDestroy()
{
    m_MeshUser.Unlink();
    m_BodyLink.Unlink();
    WithdrawMessage(m_ConcaveRuleMessage);
    Collider::CleanupBeforeDestroy();
}

void MeshCollider::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    if (m_Shape != nullptr && m_Convex != (m_Shape->GetGeometry().type == physkit::kGeometryConvexMesh))
        SetConvex(m_Convex);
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
    m_MeshDirty = true;
}

void MeshCollider::SetIsTrigger(bool trigger)
{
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
    if (meshInstanceID == m_MeshInUse && !m_MeshDirty)
        return;
    m_Mesh = PPtr<Mesh>(meshInstanceID);
    if (IsActiveAndEnabled())
        Create(nullptr);
}

void MeshCollider::SetSkinWidth(float width)
{
    m_SkinWidth = std::clamp(width, kMinimumSkinWidth, kMaximumSkinWidth);
    if (m_Convex && (m_CookingOptions & kInflateConvexMesh) != 0 && m_SkinWidth != m_CookedSkinWidth &&
        IsActiveAndEnabled())
        Create(nullptr);
}

bool MeshCollider::BuildKitMesh(Vector3f& scale)
{
    Mesh* mesh = m_Mesh.Resolve();
    physkit::Physics* physics = GetPhysicsObject();
    if (mesh == nullptr || physics == nullptr || mesh->GetVertexCount() == 0 || mesh->GetPrimitiveCount() == 0)
        return false;
    if ((m_CookingOptions & kInflateConvexMesh) != 0)
        m_CookedSkinWidth = m_SkinWidth;
    dynamic_array<Vector3f> positions(kMemTempAlloc);
    positions.resize_uninitialized(mesh->GetVertexCount());
    mesh->GetPositionsAsFloat3(positions.data());
    static_assert(sizeof(Vector3f) == sizeof(physkit::Vec3));
    const auto* vertices = reinterpret_cast<const physkit::Vec3*>(positions.data());
    physkit::TriangleMesh* triangleMesh = nullptr;
    physkit::ConvexMesh* convexMesh = nullptr;
    if (m_Convex)
        convexMesh = physics->CreateConvexMesh(vertices, uint32_t(positions.size()));
    else
    {
        dynamic_array<uint32_t> triangles(kMemTempAlloc), subMesh(kMemTempAlloc);
        for (uint32_t i = 0; i < mesh->GetSubMeshCount(); ++i)
        {
            mesh->GetTriangles(subMesh, i, true);
            triangles.insert(triangles.end(), subMesh.begin(), subMesh.end());
        }
        if (!triangles.empty())
            triangleMesh = physics->CreateTriangleMesh(vertices, uint32_t(positions.size()), triangles.data(),
                                                       uint32_t(triangles.size() / 3));
    }
    if (triangleMesh == nullptr && convexMesh == nullptr)
        return false;
    ReleaseKitMesh();
    m_TriangleMesh = triangleMesh;
    m_ConvexMesh = convexMesh;
    const Transform* transform = GetTransformPtr();
    scale = transform != nullptr ? transform->GetWorldScaleLossy() : Vector3f(1.0f, 1.0f, 1.0f);
    return true;
}

void MeshCollider::ReleaseKitMesh()
{
    if (m_TriangleMesh != nullptr)
        m_TriangleMesh->Release();
    if (m_ConvexMesh != nullptr)
        m_ConvexMesh->Release();
    m_TriangleMesh = nullptr;
    m_ConvexMesh = nullptr;
}

void MeshCollider::Create(const Rigidbody* ignoredRigidbody)
{
    if (m_Shape != nullptr)
        Cleanup();
    m_MeshInUse = m_Mesh.GetInstanceID();
    m_OptionsInUse = m_CookingOptions;
    Vector3f scale;
    if (!BuildKitMesh(scale))
        return;
    if (Mesh* mesh = m_Mesh.Resolve())
        mesh->AddUser(m_MeshUser, *this);
    CreateFromKitMesh(ignoredRigidbody, scale);
    m_MeshDirty = false;
}

void MeshCollider::CreateFromKitMesh(const Rigidbody* ignoredRigidbody, const Vector3f& scale)
{
    WithdrawMessage(m_ConcaveRuleMessage);
    physkit::Geometry geometry;
    geometry.meshScale.scale = ToKit(scale);
    if (m_Convex)
    {
        geometry.type = physkit::kGeometryConvexMesh;
        geometry.convexMesh = m_ConvexMesh;
        FinalizeCreate(geometry, ignoredRigidbody);
        return;
    }
    Rigidbody* body = FindNewAttachedRigidbody(ignoredRigidbody);
    if (body != nullptr)
        body->AddNonConvexMeshCollider(m_BodyLink);
    if (body == nullptr || body->GetIsKinematic())
    {
        if (GetIsTrigger())
        {
            QueueMessage(m_ConcaveRuleMessage, kConcaveTriggerText, false);
            return;
        }
        geometry.type = physkit::kGeometryTriangleMesh;
        geometry.triangleMesh = m_TriangleMesh;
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
    Collider::Cleanup();
    ReleaseKitMesh();
    m_MeshDirty = false;
}

void MeshCollider::ScaleChanged()
{
    if (m_Shape == nullptr)
        return;
    const Transform* transform = GetTransformPtr();
    const Vector3f scale = transform != nullptr ? transform->GetWorldScaleLossy() : Vector3f(1.0f, 1.0f, 1.0f);
    if (scale.x == 0.0f || scale.y == 0.0f || scale.z == 0.0f)
    {
        WarningStringWithInstanceID("Setting scale failed, ignoring request. Please check all scaling axes are non-zero.",
                                    GetInstanceID());
        return;
    }
    physkit::Geometry geometry = m_Shape->GetGeometry();
    geometry.meshScale.scale = ToKit(scale);
    m_Shape->SetGeometry(geometry);
    UpdateAttachedBodyMass();
}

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
    Collider::TransferConvertingRead(transfer);
    transfer.SetVersion(kMeshColliderVersion);
    transfer.Transfer(m_Convex, "m_Convex");
    transfer.Align();
    // Version 2 had a switch for inflating convex hulls.
    if (transfer.IsVersion(kVersionWithInflateSwitch))
    {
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
