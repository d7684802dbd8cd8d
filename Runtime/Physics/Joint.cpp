/*
 * Keeps a kit joint in step with the component's stored fields. Loading an active object calls the
 * concrete joint's Create, while deactivation and cleanup go through ReleaseJoint, which also
 * wakes the bodies. The setters here store their field first and then touch the kit joint through
 * LiveJoint or UpdateFrames, so a value set while there is no joint is not lost.
 * ApplyCommonSettings pushes the shared settings and the actors into an existing joint, and
 * SetupFrames turns the world anchor and axes into a local frame for both sides. m_FramesDirty
 * ties these together: it starts true, ReleaseJoint sets it again and ApplyCommonSettings clears
 * it.
 */
#include "Runtime/Physics/Joint.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Geometry/RendererBounds.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Rotations.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/StoredFloatRepair.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Physics/KitConversions.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Serialization/MathTransfers.h"

namespace Fenra
{
// No factory is given, as the class is abstract and only concrete joints can be created. constinit
// fixes the record at compile time, so other static data can point to it whatever the
// initialisation order.
constinit ClassTypeRecord Joint::s_ClassTypeRecord{.base = &Component::s_ClassTypeRecord,
                                                   .className = "Joint",
                                                   .classNamespace = "Fenra",
                                                   .persistentTypeID = 57,
                                                   .size = sizeof(Joint),
                                                   .isAbstract = true};

namespace
{
constexpr float kLargestFloat = 3.4028235e38f;
constexpr uint32_t kAnchorMetaFlags = 0x800000u;
// Compared with squared lengths, so a vector shorter than about 0.0032 counts as zero.
constexpr float kZeroAxisLength = 1e-5f;

// Undoes the body's rotation only. The pose's position plays no part, so a caller converting a
// point must subtract the position first.
Vector3f InBodyFrame(const physkit::Pose& pose, const Vector3f& direction)
{
    return RotateVectorByQuat(Inverse(ToQuaternion(pose.rotation)), direction);
}

// The frame rotation whose x, y and z are the axis, the normal and axis x normal.
physkit::Quat FrameRotation(const Vector3f& axis, const Vector3f& normal)
{
    const Vector3f third = Cross(axis, normal);
    Matrix3x3f m;
    // Each vector fills a column, so the matrix carries local x to the axis, y to the normal and z
    // to their cross product. It is a pure rotation only when axis and normal are perpendicular
    // and of unit length.
    for (int row = 0; row < 3; ++row)
    {
        m.Get(row, 0) = axis[row];
        m.Get(row, 1) = normal[row];
        m.Get(row, 2) = third[row];
    }
    return ToKit(Normalize(MatrixToQuaternion(m)));
}
}

// Frees a kit joint that is still held, without looking up and waking the bodies as ReleaseJoint
// does.
Joint::~Joint()
{
    if (m_Joint != nullptr)
        m_Joint->Release();
}

void Joint::CleanupBeforeDestroy()
{
    // ReleaseJoint looks up the bodies through the GameObject and the stored reference, so it runs
    // ahead of the base cleanup.
    ReleaseJoint();
    Component::CleanupBeforeDestroy();
}

void Joint::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Component::AwakeAfterLoad(mode);
    // The concrete joint builds itself from the fields just loaded. An inactive object must hold
    // no kit joint, so one left from before is released.
    if (IsActiveInHierarchy())
        Create();
    else
        ReleaseJoint();
}

void Joint::CheckConsistency()
{
    Component::CheckConsistency();
    // A joint from a body to itself would constrain nothing, so the reference is cleared and the
    // joint ties to the world instead.
    const Rigidbody* own = GetOwnBody();
    if (own != nullptr && m_ConnectedBody.GetInstanceID() == own->GetInstanceID())
        m_ConnectedBody = PPtr<Rigidbody>();
    {
        StoredFloatRepair repair(*this);
        RepairStoredFloats(repair);
    }
    // Runs after the NaN repair, because NaN fails the comparison and would end as 0 instead of
    // the repair's 1. For example -2 becomes 0, 0.5 stays and infinity becomes 3.4028235e38.
    for (float* scale : {&m_MassScale, &m_ConnectedMassScale})
        *scale = *scale > 0.0f ? std::min(*scale, kLargestFloat) : 0.0f;
}

void Joint::RepairStoredFloats(StoredFloatRepair& repair)
{
    repair.Finite(m_Anchor, Vector3f::zero, "m_Anchor");
    repair.Finite(m_Axis, Vector3f(1.0f, 0.0f, 0.0f), "m_Axis");
    repair.Finite(m_ConnectedAnchor, Vector3f::zero, "m_ConnectedAnchor");
    // An infinite break force or torque is a joint that never breaks.
    repair.NotNaN(m_BreakForce, kInfinity, "m_BreakForce");
    repair.NotNaN(m_BreakTorque, kInfinity, "m_BreakTorque");
    // Infinity gets through here for the mass scales; CheckConsistency caps it afterwards.
    repair.NotNaN(m_MassScale, 1.0f, "m_MassScale");
    repair.NotNaN(m_ConnectedMassScale, 1.0f, "m_ConnectedMassScale");
}

void Joint::ResetToDefaults()
{
    Component::ResetToDefaults();
    // Puts the anchor at the top of the renderer's bounds, on the local y axis: a unit cube
    // centred on its pivot has centre y 0 and extent 0.5, which gives (0, 0.5, 0). Bounds without
    // extent in any direction count as no bounds.
    AABB bounds;
    const GameObject* gameObject = GetGameObjectPtr();
    if (gameObject != nullptr && GetRendererLocalBounds(*gameObject, bounds) &&
        (bounds.m_Extent.x != 0.0f || bounds.m_Extent.y != 0.0f || bounds.m_Extent.z != 0.0f))
        m_Anchor = Vector3f(0.0f, bounds.m_Center.y + bounds.m_Extent.y, 0.0f);
    else
        m_Anchor = Vector3f::zero;
    m_ConnectedAnchor = Vector3f::zero;
    m_AutoConfigureConnectedAnchor = true;
    m_Axis = Vector3f(1.0f, 0.0f, 0.0f);
    m_MassScale = 1.0f;
    m_ConnectedMassScale = 1.0f;
}

void Joint::Deactivate(int operation)
{
    ReleaseJoint();
    Component::Deactivate(operation);
}

bool Joint::IsActiveInHierarchy() const
{
    const GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr && gameObject->IsActiveInHierarchy();
}

// A broken joint still has a non-null m_Joint, so a null test alone does not tell whether the
// joint holds.
bool Joint::IsKitJointBroken() const
{
    return m_Joint != nullptr && (m_Joint->GetConstraintFlags() & physkit::kConstraintBroken) != 0;
}

Rigidbody* Joint::GetOwnBody() const
{
    const GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr
               ? static_cast<Rigidbody*>(gameObject->QueryComponentByType(Rigidbody::s_ClassTypeRecord))
               : nullptr;
}

Rigidbody* Joint::GetConnectedBody() const
{
    return m_ConnectedBody.Resolve();
}

// With null from here SetupFrames and ApplyCommonSettings treat the connected side as the world,
// even though m_ConnectedBody still names a body.
Rigidbody* Joint::GetActiveConnectedBody() const
{
    Rigidbody* body = GetConnectedBody();
    const GameObject* gameObject = body != nullptr ? body->GetGameObjectPtr() : nullptr;
    return gameObject != nullptr && gameObject->IsActiveInHierarchy() ? body : nullptr;
}

void Joint::SetAxis(const Vector3f& axis)
{
    m_Axis = axis;
    UpdateFrames(kFrameAxes);
}

void Joint::SetAnchor(const Vector3f& anchor)
{
    m_Anchor = anchor;
    UpdateFrames(kFrameAnchors);
}

void Joint::SetConnectedAnchor(const Vector3f& anchor)
{
    // With automatic configuration on, this value lasts only until SetupFrames next handles the
    // anchors and replaces it.
    m_ConnectedAnchor = anchor;
    UpdateFrames(kFrameAnchors);
}

void Joint::SetAutoConfigureConnectedAnchor(bool automatic)
{
    // Switching off keeps the last computed m_ConnectedAnchor, which from then on stays fixed
    // until it is set.
    m_AutoConfigureConnectedAnchor = automatic;
    UpdateFrames(kFrameAxes | kFrameAnchors);
}

void Joint::SetEnableCollision(bool enable)
{
    m_EnableCollision = enable;
    if (physkit::Joint* joint = LiveJoint())
        joint->SetConstraintFlag(physkit::kConstraintCollisionEnabled, enable);
}

void Joint::SetEnablePreprocessing(bool enable)
{
    m_EnablePreprocessing = enable;
    if (physkit::Joint* joint = LiveJoint())
    {
        // The kit flag has the opposite sense, hence the negation. The response threshold changes
        // along with it, so switching preprocessing back on restores both.
        joint->SetConstraintFlag(physkit::kConstraintDisablePreprocessing, !enable);
        joint->SetMinResponseThreshold(enable ? 0.0f : 1e-8f);
    }
}

void Joint::SetMassScale(float scale)
{
    m_MassScale = scale;
    if (physkit::Joint* joint = LiveJoint())
    {
        // The factor applies to the inverse mass, so 2 makes the body count as half as heavy for
        // this joint. Inertia gets the same factor to keep linear and angular response in
        // proportion.
        joint->SetInvMassScale(0, scale);
        joint->SetInvInertiaScale(0, scale);
    }
}

void Joint::SetConnectedMassScale(float scale)
{
    m_ConnectedMassScale = scale;
    if (physkit::Joint* joint = LiveJoint())
    {
        joint->SetInvMassScale(1, scale);
        joint->SetInvInertiaScale(1, scale);
    }
}

void Joint::GetConstraintForces(Vector3f& linear, Vector3f& angular) const
{
    // Zeroed first so that callers need not check for a joint. The test below is on m_Joint and
    // not LiveJoint, so a broken joint is still asked.
    linear = angular = Vector3f::zero;
    if (m_Joint == nullptr)
        return;
    physkit::Vec3 force, torque;
    m_Joint->GetConstraintForces(force, torque);
    linear = ToVector(force);
    angular = ToVector(torque);
}

// Needs no kit joint, only the stored fields and the transform. The normal starts as axis x
// anchor: axis (1, 0, 0) with anchor (0, 0.5, 0) gives (0, 0, 0.5), normalised to (0, 0, 1).
void Joint::GetWorldAnchorAndAxes(Vector3f& anchor, Vector3f& axis, Vector3f& normal) const
{
    Vector3f localAxis = SqrMagnitude(m_Axis) < kZeroAxisLength ? Vector3f(1.0f, 0.0f, 0.0f) : m_Axis;
    Vector3f localNormal = Cross(localAxis, m_Anchor);
    localAxis = Normalize(localAxis);
    // Takes out what rounding left along the axis. An anchor at zero or on the axis line gives a
    // zero cross product and needs the fallback below.
    localNormal = localNormal - localAxis * Dot(localNormal, localAxis);
    if (SqrMagnitude(localNormal) < kZeroAxisLength)
    {
        // Any perpendicular: across the axis's smallest component.
        const Vector3f other = std::fabs(localAxis.x) < 0.9f ? Vector3f(1, 0, 0) : Vector3f(0, 1, 0);
        // The 0.9 limit keeps the chosen vector from being nearly parallel to the axis, which
        // would leave almost nothing here. For the axis (1, 0, 0) it is (0, 1, 0), already
        // perpendicular.
        localNormal = other - localAxis * Dot(other, localAxis);
    }
    localNormal = Normalize(localNormal);
    const Transform* transform = GetGameObjectPtr() != nullptr ? static_cast<Transform*>(
                                                                     GetGameObjectPtr()->QueryTransform())
                                                               : nullptr;
    // Without a transform, local space is taken for world space.
    if (transform == nullptr)
    {
        anchor = m_Anchor;
        axis = localAxis;
        normal = localNormal;
        return;
    }
    anchor = transform->TransformPoint(m_Anchor);
    // The anchor is a point and takes the translation; axis and normal are directions whose length
    // the scale may change, so they are normalised again.
    const Matrix4x4f toWorld = transform->GetObjectToWorldMatrix();
    axis = Normalize(toWorld.MultiplyVector3(localAxis));
    normal = Normalize(toWorld.MultiplyVector3(localNormal));
}

// Can be called repeatedly, as a second call finds null and returns. The next kit joint needs
// frames of its own, hence the dirty flag. The bodies are woken because sleeping ones would stay
// where the released joint had held them.
void Joint::ReleaseJoint()
{
    if (m_Joint == nullptr)
        return;
    m_Joint->Release();
    m_Joint = nullptr;
    m_FramesDirty = true;
    if (Rigidbody* connected = GetConnectedBody())
        Rigidbody::WakeUpIfSleeping(connected->GetActor());
    if (Rigidbody* own = GetOwnBody())
        Rigidbody::WakeUpIfSleeping(own->GetActor());
}

// Works out anchor and axes in world space, then brings them into the frame of each actor. Both
// poses are read first, so the parts that flags leaves out are written back unchanged.
void Joint::SetupFrames(int flags)
{
    physkit::Joint* joint = LiveJoint();
    if (joint == nullptr)
        return;
    physkit::Pose frames[2] = {joint->GetLocalPose(0), joint->GetLocalPose(1)};
    physkit::Actor *ownActor = nullptr, *connectedActor = nullptr;
    joint->GetActors(ownActor, connectedActor);
    Vector3f worldAnchor, worldAxis, worldNormal;
    GetWorldAnchorAndAxes(worldAnchor, worldAxis, worldNormal);
    const Rigidbody* connected = GetActiveConnectedBody();
    const Transform* connectedTransform = connected != nullptr ? connected->GetTransformPtr() : nullptr;
    if ((flags & kFrameAnchors) != 0)
    {
        // Automatic mode puts the connected anchor on the own anchor's world point, so the joint
        // starts without pulling the bodies together. It is kept in the connected transform's
        // local space, or in world space without one: world anchor (0, 2, 0) and an unrotated,
        // unscaled body at (0, 5, 0) give (0, -3, 0).
        if (m_AutoConfigureConnectedAnchor)
            m_ConnectedAnchor =
                connectedTransform != nullptr ? connectedTransform->InverseTransformPoint(worldAnchor) : worldAnchor;
        const Vector3f connectedWorldAnchor =
            connectedTransform != nullptr ? connectedTransform->TransformPoint(m_ConnectedAnchor) : m_ConnectedAnchor;
        if (ownActor != nullptr)
        {
            // The actor's pose carries no scale, so the world offset is used and not m_Anchor
            // itself. An unrotated object at the origin with scale 2 and anchor (0, 1, 0) has its
            // world anchor, and so its frame position, at (0, 2, 0).
            const physkit::Pose pose = ownActor->GetGlobalPose();
            frames[0].position = ToKit(InBodyFrame(pose, worldAnchor - ToVector(pose.position)));
        }
        if (connectedActor != nullptr)
        {
            const physkit::Pose pose = connectedActor->GetGlobalPose();
            frames[1].position = ToKit(InBodyFrame(pose, connectedWorldAnchor - ToVector(pose.position)));
        }
        else
            frames[1].position = ToKit(connectedWorldAnchor);
    }
    if ((flags & kFrameAxes) != 0)
    {
        // Both rotations come from the same world axes, so the way the bodies stand to each other
        // now becomes the joint's zero rotation.
        const physkit::Pose own = ownActor != nullptr ? ownActor->GetGlobalPose() : physkit::Pose();
        frames[0].rotation = FrameRotation(InBodyFrame(own, worldAxis), InBodyFrame(own, worldNormal));
        const physkit::Pose other = connectedActor != nullptr ? connectedActor->GetGlobalPose() : physkit::Pose();
        frames[1].rotation = FrameRotation(InBodyFrame(other, worldAxis), InBodyFrame(other, worldNormal));
    }
    joint->SetLocalPose(0, frames[0]);
    joint->SetLocalPose(1, frames[1]);
}

// Needs an unbroken kit joint and does nothing without one. With ownIndex 0 the own actor goes
// into slot 0 and the connected one into slot 1; with 1 they change places.
void Joint::ApplyCommonSettings(int ownIndex)
{
    physkit::Joint* joint = LiveJoint();
    if (joint == nullptr)
        return;
    // The kit gets a finite number even for a joint that never breaks.
    joint->SetBreakForce(std::isinf(m_BreakForce) ? kLargestFloat : m_BreakForce,
                         std::isinf(m_BreakTorque) ? kLargestFloat : m_BreakTorque);
    // Lets code that holds only the kit joint find this component.
    joint->userData = this;
    // The setters are called with their own fields to carry the stored values over to the kit
    // joint.
    SetEnablePreprocessing(m_EnablePreprocessing);
    SetMassScale(m_MassScale);
    SetConnectedMassScale(m_ConnectedMassScale);
    joint->SetConstraintFlag(physkit::kConstraintCollisionEnabled, m_EnableCollision);
    joint->SetConstraintFlag(physkit::kConstraintVisualization, true);

    physkit::Actor* actors[2] = {nullptr, nullptr};
    if (Rigidbody* own = GetOwnBody())
    {
        // The actor must exist and stand at the transform's pose before SetupFrames reads that
        // pose; a stale one would misplace the frames.
        own->CreateActor(true);
        own->SetPoseFromTransform();
        actors[ownIndex] = own->GetActor();
    }
    if (Rigidbody* connected = GetActiveConnectedBody())
    {
        connected->CreateActor(true);
        connected->SetPoseFromTransform();
        actors[1 - ownIndex] = connected->GetActor();
    }
    physkit::Actor *current0 = nullptr, *current1 = nullptr;
    joint->GetActors(current0, current1);
    // A slot left null stands for the world. The frames are relative to the actors, so changing an
    // actor makes the old frames meaningless.
    if (current0 != actors[0] || current1 != actors[1])
    {
        joint->SetActors(actors[0], actors[1]);
        SetupFrames(kFrameAxes | kFrameAnchors);
    }
    // Covers a fresh joint that was built with the right actors already, for which the branch
    // above is skipped.
    if (m_FramesDirty)
    {
        SetupFrames(kFrameAxes | kFrameAnchors);
        m_FramesDirty = false;
    }
}

template<typename TransferFunction>
void Joint::TransferFrameFields(TransferFunction& transfer)
{
    // The order of these calls is the layout in the stream, so moving one would misread stored
    // data. Align pads after the bool before the next vector.
    transfer.Transfer(m_ConnectedBody, "m_ConnectedBody");
    transfer.Transfer(m_Anchor, "m_Anchor");
    transfer.Transfer(m_Axis, "m_Axis");
    transfer.Transfer(m_AutoConfigureConnectedAnchor, "m_AutoConfigureConnectedAnchor");
    transfer.Align();
    transfer.Transfer(m_ConnectedAnchor, "m_ConnectedAnchor", kAnchorMetaFlags);
}

template<typename TransferFunction>
void Joint::TransferBreakFields(TransferFunction& transfer)
{
    transfer.Transfer(m_BreakForce, "m_BreakForce");
    transfer.Transfer(m_BreakTorque, "m_BreakTorque");
    transfer.Transfer(m_EnableCollision, "m_EnableCollision");
    transfer.Transfer(m_EnablePreprocessing, "m_EnablePreprocessing");
    transfer.Align();
    transfer.Transfer(m_MassScale, "m_MassScale", kAnchorMetaFlags);
    transfer.Transfer(m_ConnectedMassScale, "m_ConnectedMassScale", kAnchorMetaFlags);
}

template<typename TransferFunction>
void Joint::TransferFields(TransferFunction& transfer)
{
    TransferFrameFields(transfer);
    TransferBreakFields(transfer);
}

// The template bodies are in this source file, so concrete joints elsewhere can link only to the
// transfer types instantiated here. A new transfer type needs its own line below.
#define FENRA_JOINT_PART_TRANSFERS(TransferType)                                \
    template void Joint::TransferFrameFields<TransferType>(TransferType&);     \
    template void Joint::TransferBreakFields<TransferType>(TransferType&);
FENRA_JOINT_PART_TRANSFERS(StreamWriteTransfer)
FENRA_JOINT_PART_TRANSFERS(StreamReadTransfer)
FENRA_JOINT_PART_TRANSFERS(PPtrRemapTransfer)
FENRA_JOINT_PART_TRANSFERS(TypeTreeBuildTransfer)
FENRA_JOINT_PART_TRANSFERS(ConvertingReadTransfer)
#undef FENRA_JOINT_PART_TRANSFERS

FENRA_IMPLEMENT_OBJECT_TRANSFERS(Joint, Component)
}

void RegisterClass_Joint(ClassTypeRegistry& registry)
{
    registry.RegisterClass(ClassRegistration{&Fenra::Joint::s_ClassTypeRecord});
}
