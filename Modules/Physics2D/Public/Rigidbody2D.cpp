/*
 * Ties a Rigidbody2D component to a body in the solver's world. Create builds that body from the
 * serialized fields and the transform, and DestroyBody removes it with its freeze joints and
 * manager registrations; m_Body is null outside that span. Serialized settings live in the
 * component and are passed on when a body exists, so they can be changed without one. After
 * loading, AwakeAfterLoad creates the body before it pushes fields, attaches colliders and links
 * parents. Angles are degrees in the setters and getters but radians in the solver.
 */
#include "Modules/Physics2D/Public/Rigidbody2D.h"

#include <algorithm>
#include <cmath>

#include "Modules/Physics2D/PhysicsManager2D.h"
#include "Modules/Physics2D/Public/Collider2D.h"
#include "Modules/Physics2D/Solver/Joints.h"
#include "Modules/Physics2D/Solver/World.h"
#include "Modules/Physics2D/Public/Physics2DSettings.h"
#include "Runtime/Animation/RootMotion.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/EngineMessageHandler.h"
#include "Runtime/Objects/ObjectMessages.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Serialization/ObjectTransfers.h"

constinit ClassTypeRecord Rigidbody2D::s_ClassTypeRecord{.base = &Component::s_ClassTypeRecord,
                                                         .factory = &ObjectFactory<Rigidbody2D>,
                                                         .className = "Rigidbody2D",
                                                         .persistentTypeID = 50,
                                                         .size = sizeof(Rigidbody2D),
                                                         .flagA = true};

void RegisterClass_Rigidbody2D(ClassTypeRegistry& registry)
{
    registry.RegisterClass(ClassRegistration{&Rigidbody2D::s_ClassTypeRecord, &Rigidbody2D::InitializeClass});
}

namespace
{
constexpr int16_t kRigidbodyVersion = 4;
// Data up to version 1 may carry "m_FixedAngle" and data up to version 3 "m_IsKinematic";
// TransferConvertingRead folds both into the present fields.
constexpr int16_t kLastVersionWithFixedAngle = 1;
constexpr int16_t kLastVersionWithIsKinematic = 3;
constexpr float kBodyDegreesToRadians = 0.017453292f;
constexpr float kRadiansToDegrees = 57.29578f;
// Keeps the mass above zero, since a zero mass has no finite inverse.
constexpr float kMinimumMass = 0.0001f;
constexpr float kMaximumValue = 1000000.0f;
constexpr float kGravityScaleTolerance = 0.000001f;
// SetSleepMode compares this with the squared linear speed and with the plain angular speed, so
// linear speeds below about 0.00035 count as rest.
constexpr float kRestingSpeed = 1.1920929e-7f;
constexpr float kFreezeJointDampingRatio = 0.7f;
constexpr uint32_t kBodyTypeMetaFlags = 0x800000u;
constexpr uint32_t kConstraintsMetaFlags = 0xC00000u;

// A NaN counts as too small.
float ClampedBodyValue(float value, float minimum, float maximum)
{
    return value >= minimum ? std::min(value, maximum) : minimum;
}

b2BodyType SolverBodyType(int32_t bodyType)
{
    switch (bodyType)
    {
    case kRigidbodyDynamic:
        return kDynamicBody;
    case kRigidbodyKinematic:
        return kKinematicBody;
    default:
        return kStaticBody;
    }
}

Transform* TransformOf(const GameObject* gameObject)
{
    return gameObject != nullptr ? static_cast<Transform*>(gameObject->QueryTransform()) : nullptr;
}

b2World2D* ManagerWorld()
{
    // Null while there is no manager; Create then leaves the component without a body.
    PhysicsManager2D* manager = GetPhysicsManager2DPtr();
    return manager != nullptr ? manager->GetWorld() : nullptr;
}
}

void Rigidbody2D::InitializeClass()
{
    EngineMessageHandler& messages = GetEngineMessageHandler();
    // A layer change wakes the body so that its contacts are filtered again.
    messages.SetMessageHandler(
        s_ClassTypeRecord, kLayersChangedMessage,
        [](Object* receiver, int, MessageData&) { static_cast<Rigidbody2D*>(receiver)->SetAsleep(false); }, nullptr);
    messages.SetMessageHandler(
        s_ClassTypeRecord, kAnimatorMoveBuiltinMessage,
        [](Object* receiver, int, MessageData& data) {
            if (auto* motion = data.GetData<RootMotionData*>())
                static_cast<Rigidbody2D*>(receiver)->ApplyAnimatorMotion(*motion);
        },
        &PlainType::RootMotionData);
}

float ZAngleOfRotation(const Quaternionf& rotation)
{
    // A quaternion and its negative are the same rotation, so the sign is flipped to make w
    // non-negative, which keeps the result within half a turn either way. With z = w = -0.7071
    // this gives 90 degrees, where the unflipped values would give -270. The result is in radians,
    // and x and y are ignored.
    const float sign = rotation.w < 0.0f ? -1.0f : 1.0f;
    return 2.0f * std::atan2(rotation.z * sign, rotation.w * sign);
}

void Rigidbody2D::InterpolationState::Reset(bool resetPoses)
{
    // The previous pose is forgotten in either case; with resetPoses both poses also collapse onto
    // the synced one, so nothing is left to blend from.
    hasPreviousPose = false;
    if (resetPoses)
    {
        previous = synced;
        step = synced;
    }
}

void Rigidbody2D::InterpolationState::StorePrevious()
{
    // Has to run before step receives the next pose, or the old one is lost.
    previous = step;
    hasPreviousPose = true;
}

Rigidbody2D::Rigidbody2D(MemLabelId label, ObjectCreationMode mode) : Component(label, mode)
{
    // The nodes are members of the component, and owner leads from a node back to its body.
    m_DepthNode.owner = this;
    m_InterpolationNode.owner = this;
}

void Rigidbody2D::CleanupBeforeDestroy()
{
    // The manager drops the contacts that name this body before the base clean-up begins.
    if (PhysicsManager2D* manager = GetPhysicsManager2DPtr())
        manager->ForgetRigidbodyContacts(*this);
    Component::CleanupBeforeDestroy();
}

void Rigidbody2D::ResetToDefaults()
{
    Component::ResetToDefaults();
    // Only the fields change here; an existing solver body keeps its old values until
    // ApplyStoredFields or a setter passes them on.
    m_Mass = 1.0f;
    m_LinearDrag = 0.0f;
    m_AngularDrag = 0.05f;
    m_GravityScale = 1.0f;
    m_Simulated = true;
    m_UseAutoMass = false;
    m_UseFullKinematicContacts = false;
    m_Constraints = 0;
    m_Interpolate = 0;
    // As Create reads it, 0 never sleeps, 1 starts awake and may sleep, and 2 starts asleep.
    m_SleepingMode = 1;
    m_CollisionDetection = 0;
    m_BodyType = kRigidbodyDynamic;
    m_Material = PPtr<PhysicsMaterial2D>();
}

void Rigidbody2D::CheckConsistency()
{
    Component::CheckConsistency();
    m_Mass = ClampedBodyValue(m_Mass, kMinimumMass, kMaximumValue);
    m_LinearDrag = ClampedBodyValue(m_LinearDrag, 0.0f, kMaximumValue);
    m_AngularDrag = ClampedBodyValue(m_AngularDrag, 0.0f, kMaximumValue);
    m_GravityScale = ClampedBodyValue(m_GravityScale, -kMaximumValue, kMaximumValue);
    // An unknown mode falls back to its default instead of the nearest valid value, since modes
    // have no meaningful order.
    if (m_Interpolate < 0 || m_Interpolate >= 3)
        m_Interpolate = 0;
    if (m_SleepingMode < 0 || m_SleepingMode >= 3)
        m_SleepingMode = 1;
    if (m_CollisionDetection < 0 || m_CollisionDetection >= 2)
        m_CollisionDetection = 0;
    // Only the three body types exist: anything else would make a static
    // solver body that the component treats as moving.
    if (m_BodyType < kRigidbodyDynamic || m_BodyType > kRigidbodyStatic)
        m_BodyType = kRigidbodyDynamic;
}

template<typename TransferFunction>
void Rigidbody2D::TransferFields(TransferFunction& transfer)
{
    // The version is set only on transfers that offer SetVersion; for the others the call is
    // dropped at compile time.
    if constexpr (requires { transfer.SetVersion(kRigidbodyVersion); })
        transfer.SetVersion(kRigidbodyVersion);
    transfer.Transfer(m_BodyType, "m_BodyType", kBodyTypeMetaFlags);
    transfer.Transfer(m_Simulated, "m_Simulated");
    transfer.Transfer(m_UseFullKinematicContacts, "m_UseFullKinematicContacts");
    transfer.Transfer(m_UseAutoMass, "m_UseAutoMass");
    // Pads after the flags so that the mass starts aligned; a further flag belongs above this
    // call.
    transfer.Align();
    transfer.Transfer(m_Mass, "m_Mass");
    transfer.Transfer(m_LinearDrag, "m_LinearDrag");
    transfer.Transfer(m_AngularDrag, "m_AngularDrag");
    transfer.Transfer(m_GravityScale, "m_GravityScale");
    transfer.Transfer(m_Material, "m_Material");
    transfer.Transfer(m_Interpolate, "m_Interpolate");
    transfer.Transfer(m_SleepingMode, "m_SleepingMode");
    transfer.Transfer(m_CollisionDetection, "m_CollisionDetection");
    transfer.Transfer(m_Constraints, "m_Constraints", kConstraintsMetaFlags);
}

void Rigidbody2D::TransferStreamWrite(StreamWriteTransfer& transfer)
{
    Component::TransferStreamWrite(transfer);
    TransferFields(transfer);
}

void Rigidbody2D::TransferStreamRead(StreamReadTransfer& transfer)
{
    Component::TransferStreamRead(transfer);
    TransferFields(transfer);
}

void Rigidbody2D::TransferPPtrRemap(PPtrRemapTransfer& transfer)
{
    Component::TransferPPtrRemap(transfer);
    // The material is the only reference to another object among the fields of TransferFields, so
    // it alone needs remapping.
    transfer.Transfer(m_Material, "m_Material");
}

void Rigidbody2D::TransferTypeTree(TypeTreeBuildTransfer& transfer)
{
    Component::TransferTypeTree(transfer);
    TransferFields(transfer);
}

void Rigidbody2D::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    Component::TransferConvertingRead(transfer);
    TransferFields(transfer);
    // The old fields are read after the present ones and therefore win when they exist. The
    // rotation bit is set or cleared by itself, so position freezes in the constraints survive.
    if (transfer.IsVersionAtMost(kLastVersionWithFixedAngle))
    {
        bool fixedAngle = false;
        if (transfer.TransferIfPresent(fixedAngle, "m_FixedAngle"))
            m_Constraints = fixedAngle ? (m_Constraints | kFreezeRotation) : (m_Constraints & ~kFreezeRotation);
    }
    if (transfer.IsVersionAtMost(kLastVersionWithIsKinematic))
    {
        bool isKinematic = false;
        if (transfer.TransferIfPresent(isKinematic, "m_IsKinematic"))
            m_BodyType = isKinematic ? kRigidbodyKinematic : kRigidbodyDynamic;
    }
}

void Rigidbody2D::Create()
{
    b2World2D* world = ManagerWorld();
    // A second call changes nothing, so callers need not check for an existing body.
    if (m_Body != nullptr || world == nullptr)
        return;
    b2BodyDef2D definition;
    definition.type = SolverBodyType(m_BodyType);
    definition.linearDamping = m_LinearDrag;
    definition.angularDamping = m_AngularDrag;
    definition.gravityScale = m_GravityScale;
    // Only the rotation freeze fits in the definition; frozen positions need joints, which
    // UpdateConstraints makes once the body exists.
    definition.fixedRotation = IsRotationFrozen();
    definition.bullet = m_CollisionDetection == 1;
    definition.active = m_Simulated;
    // Leads from the solver's body back to this component.
    definition.userData = this;
    // A static body never moves, so the sleeping mode is ignored and it starts asleep.
    if (definition.type == kStaticBody)
    {
        definition.allowSleep = true;
        definition.awake = false;
    }
    else
    {
        definition.allowSleep = m_SleepingMode != 0;
        definition.awake = m_SleepingMode != 2;
    }
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject != nullptr && gameObject->IsActiveInHierarchy())
    {
        Transform* transform = TransformOf(gameObject);
        // Filling the synced pose here matters for the Reset below, which copies it into the
        // previous and step poses, so interpolation starts where the body does.
        transform->GetPositionAndRotation(m_Interpolation.synced.position, m_Interpolation.synced.rotation);
        definition.position = b2Vector2D(m_Interpolation.synced.position.x, m_Interpolation.synced.position.y);
        definition.angle = ZAngleOfRotation(m_Interpolation.synced.rotation);
    }
    m_Body = world->CreateBody(definition);
    if (m_Body == nullptr)
        return;
    m_Body->RecomputeMass();
    m_Interpolation.Reset(true);
    // Both registrations are undone by DestroyBody; a new one added here needs its counterpart
    // there.
    GetPhysicsManager2D().AddRigidbodyToDepthList(*this);
    GetPhysicsManager2D().RegisterRigidbodyTransformInterest(*this);
    FindParentBody(nullptr);
}

void Rigidbody2D::FindParentBody(const Rigidbody2D* excluded)
{
    // The link is cleared first, so a static body, or one with no body above it, ends with null.
    // The nearest ancestor with a body wins. A body that is being deactivated is still found on
    // its object, which is why it can be passed as excluded.
    m_ParentBody = nullptr;
    if (IsStaticType())
        return;
    Transform* transform = TransformOf(GetGameObjectPtr());
    for (Transform* parent = transform != nullptr ? transform->GetParent() : nullptr; parent != nullptr;
         parent = parent->GetParent())
    {
        GameObject* owner = parent->GetGameObjectPtr();
        auto* body = owner != nullptr
                         ? static_cast<Rigidbody2D*>(owner->QueryComponentByType(Rigidbody2D::s_ClassTypeRecord))
                         : nullptr;
        if (body != nullptr && body != excluded)
        {
            m_ParentBody = body;
            return;
        }
    }
}

namespace
{
Rigidbody2D* RigidbodyOf(const GameObject* gameObject)
{
    return gameObject != nullptr
               ? static_cast<Rigidbody2D*>(gameObject->QueryComponentByType(Rigidbody2D::s_ClassTypeRecord))
               : nullptr;
}

// Depth first: a child with a Rigidbody2D is taken and its subtree not entered.
void CollectChildBodies(const Transform& transform, dynamic_array<Rigidbody2D*>& bodies)
{
    for (size_t i = 0; i < transform.GetChildCount(); ++i)
    {
        const Transform& child = *transform.GetChild(i);
        if (Rigidbody2D* body = RigidbodyOf(child.GetGameObjectPtr()))
            bodies.push_back(body);
        else
            CollectChildBodies(child, bodies);
    }
}
}

void Rigidbody2D::RelinkChildBodies(const Rigidbody2D* excluded)
{
    const Transform* transform = TransformOf(GetGameObjectPtr());
    if (transform == nullptr)
        return;
    // Only the nearest bodies below are gathered: one deeper down has a nearer body as its parent,
    // so its link does not depend on this one.
    dynamic_array<Rigidbody2D*> bodies(kMemTempAlloc);
    CollectChildBodies(*transform, bodies);
    for (Rigidbody2D* body : bodies)
        body->FindParentBody(excluded);
}

void Rigidbody2D::ApplyAnimatorMotion(RootMotionData& motion)
{
    // The applied flag is set at the end, so the same motion is not used twice.
    if (m_Body == nullptr || IsStaticType() || motion.applied)
        return;
    if (m_BodyType == kRigidbodyKinematic)
    {
        const b2Vector2D position = m_Body->GetPosition();
        // The position is moved by the delta, but the angle is replaced, because the motion
        // carries an absolute rotation.
        m_Body->SetPositionAndAngle(b2Vector2D(position.x + motion.deltaPosition.x, position.y + motion.deltaPosition.y),
                                    ZAngleOfRotation(motion.rotation));
    }
    else
    {
        const TimeManager* time = GetTimeManagerPtr();
        const float inverseDelta = time != nullptr ? time->GetInvDeltaTime() : 0.0f;
        const Vector3f velocity(m_Body->m_LinearVelocity.x, m_Body->m_LinearVelocity.y, 0.0f);
        // Turns the displacement of one frame into a velocity: 0.1 units in 0.02 seconds become 5
        // units per second. Without a time manager the factor is 0 and so is the result.
        const Vector3f delta = motion.deltaPosition * inverseDelta;
        const float weight = motion.gravityWeight;
        const Physics2DSettings* settings = GetPhysics2DSettings();
        // A counter-force takes away the share of gravity that the weight does not ask for. With
        // gravity -9.81, scale 1, mass 2 and weight 0 it is +19.62, cancelling the pull; at weight
        // 1 it is zero and the body falls normally.
        if (m_GravityScale > 0.0f && settings != nullptr)
            AddForce(settings->m_Gravity * (m_GravityScale * m_Mass * -(1.0f - weight)), kForceModeForce);
        if (!m_Body->IsStatic())
        {
            const Transform* transform = TransformOf(GetGameObjectPtr());
            const Quaternionf rotation = transform != nullptr ? transform->GetRotation() : Quaternionf::identity;
            const Quaternionf inverse = Inverse(rotation);
            const Vector3f localDelta = RotateVectorByQuat(inverse, delta);
            const Vector3f localVelocity = RotateVectorByQuat(inverse, velocity);
            // Blended in the object's own frame: sideways speed comes from the animation, while
            // the local y speed is the body's at weight 1 and the animation's at weight 0. The mix
            // is then turned back into world space.
            const Vector3f world = RotateVectorByQuat(
                rotation, Vector3f(localDelta.x, weight * localVelocity.y + (1.0f - weight) * localDelta.y,
                                   localDelta.z));
            if (world.x != 0.0f || world.y != 0.0f)
                m_Body->SetAwake(true);
            m_Body->SetLinearVelocity(b2Vector2D(world.x, world.y));
        }
        // MoveRotation takes degrees while the angle helper returns radians.
        MoveRotation(ZAngleOfRotation(motion.rotation) * kRadiansToDegrees);
    }
    SetAsleep(false);
    motion.applied = true;
}

void Rigidbody2D::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Component::AwakeAfterLoad(mode);
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject != nullptr && gameObject->IsActiveInHierarchy() && m_Body == nullptr)
        Create();
    // Mode 0 applies the fields and then refreshes material, colliders and parent. With bit 0x4
    // the fields are skipped, since a new body was built from them; the colliders are attached and
    // the child bodies relinked before the same refresh.
    if ((mode & 0x7) == 0)
        ApplyStoredFields(mode);
    if ((mode & 0x4) != 0)
    {
        // Comes before RefreshColliders, which finds colliders only through fixtures already on
        // the body.
        AttachColliders();
        RelinkChildBodies(nullptr);
    }
    if (mode == 0 || (mode & 0x14) != 0)
    {
        SetMaterial(m_Material.GetInstanceID());
        RefreshColliders();
        FindParentBody(nullptr);
    }
}

void Rigidbody2D::ApplyStoredFields(AwakeFromLoadMode mode)
{
    if (m_Body != nullptr)
        m_Body->SetActive(m_Simulated);
    // Forced because the stored type is compared with itself: without it the call would see no
    // change and return, leaving the solver's type and the constraints as they were.
    SetBodyType(static_cast<RigidbodyType2D>(m_BodyType), true);
    // SetMass refuses to work under auto-mass and would only log a warning, so the mass is
    // recomputed directly.
    if (m_UseAutoMass)
    {
        if (m_Body != nullptr)
            m_Body->RecomputeMass();
    }
    else
    {
        SetMass(m_Mass);
    }
    SetDrag(m_LinearDrag);
    m_AngularDrag = ClampedBodyValue(m_AngularDrag, 0.0f, kMaximumValue);
    // During a rotation move the damping is held at zero; EndRotationMove then writes the stored
    // drag.
    if (m_Body != nullptr && !m_Interpolation.rotationMovePending)
        m_Body->m_AngularDamping = m_AngularDrag;
    SetGravityScale(m_GravityScale);
    m_Interpolation.Reset(true);
    if (m_Body != nullptr)
        m_Body->SetBullet(m_CollisionDetection == 1);
    SetSleepMode(m_SleepingMode);
    // A body that may not sleep is woken in every case. For the other modes the state is set only
    // with bit 0x8: asleep for mode 2, awake for mode 1.
    if (m_SleepingMode == 0)
        SetAsleep(false);
    else if ((mode & 0x8) != 0)
        SetAsleep(m_SleepingMode == 2);
}

void Rigidbody2D::Deactivate(int kind)
{
    Component::Deactivate(kind);
    if (m_Body == nullptr)
        return;
    // The component can still be found on its object, so it is excluded by hand; otherwise the
    // children would link to the body that is about to go.
    if (kind != 2)
        RelinkChildBodies(this);
    if (m_Body->GetFixtureList() != nullptr)
    {
        dynamic_array<Collider2D*> colliders(kMemTempAlloc);
        // Taken as a list first, because recreating or destroying fixtures changes the body's
        // fixture list.
        GetAttachedColliders(colliders);
        // The component alone goes: its colliders move to the next body up.
        const bool stillActive = GetGameObjectPtr() != nullptr && GetGameObjectPtr()->IsActiveInHierarchy();
        for (Collider2D* collider : colliders)
        {
            if (stillActive)
                collider->Recreate(this);
            else
                collider->DestroyFixtures(Collider2D::kDestroyForDeactivation, kind != 2);
        }
    }
    // Comes last, after the colliders have been dealt with, as their fixtures belong to this body.
    DestroyBody();
}

size_t Rigidbody2D::GetAttachedColliders(dynamic_array<Collider2D*>& colliders) const
{
    if (m_Body == nullptr)
        return 0;
    const size_t first = colliders.size();
    for (b2Fixture2D* fixture = m_Body->GetFixtureList(); fixture != nullptr; fixture = fixture->m_Next)
        colliders.push_back(static_cast<Collider2D*>(fixture->m_UserData));
    // A collider with several fixtures appears once for each, so the new part is sorted and made
    // unique: fixtures of A, B, A give two entries. Entries already in the list stay untouched,
    // and the order is by address, not by hierarchy.
    std::sort(colliders.begin() + first, colliders.end());
    colliders.resize_fill(std::unique(colliders.begin() + first, colliders.end()) - colliders.begin());
    return colliders.size() - first;
}

void Rigidbody2D::AttachColliders()
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    // Walks the hierarchy with an explicit stack. An inactive object cuts off its whole subtree,
    // but a child with a body of its own does not, so colliders below it are notified too.
    dynamic_array<GameObject*> pending(kMemTempAlloc);
    pending.push_back(gameObject);
    while (!pending.empty())
    {
        GameObject* current = pending.back();
        pending.pop_back();
        if (!current->IsActiveInHierarchy())
            continue;
        for (size_t i = 0; i < current->GetComponentCount(); ++i)
        {
            Component* component = current->GetComponentAtIndex(i);
            if (component != nullptr && component->GetClassTypeRecord()->IsDerivedFrom(Collider2D::s_ClassTypeRecord))
            {
                auto* collider = static_cast<Collider2D*>(component);
                if (collider->IsAddedToManager())
                    collider->OnBodyChanged(*this);
            }
        }
        current->ForEachChildGameObject([&pending](GameObject& child) { pending.push_back(&child); });
    }
}

void Rigidbody2D::SetMaterial(int materialInstanceID)
{
    // The material is stored even without a body; the loop then has no colliders to update.
    m_Material = PPtr<PhysicsMaterial2D>(materialInstanceID);
    dynamic_array<Collider2D*> colliders(kMemTempAlloc);
    GetAttachedColliders(colliders);
    for (Collider2D* collider : colliders)
        collider->UpdateFixtureMaterials();
}

void Rigidbody2D::RefreshColliders()
{
    dynamic_array<Collider2D*> colliders(kMemTempAlloc);
    // Also returns when there is no body, which is what makes the use of m_Body at the end valid.
    if (GetAttachedColliders(colliders) == 0)
        return;
    for (Collider2D* collider : colliders)
    {
        // Disabled colliders, those used by a composite and those without fixtures have nothing of
        // their own to refresh.
        if (!collider->GetEnabled() || collider->m_UsedByComposite || collider->GetFixtures().empty())
            continue;
        collider->RefreshFixtures();
        // Bodies touching a static collider are woken through it so that they respond to the
        // refreshed fixtures.
        if (IsStaticType())
            collider->WakeContactBodies();
    }
    m_Body->SetAwake(true);
}

void Rigidbody2D::DestroyBody()
{
    if (m_Body == nullptr)
        return;
    // The freeze joints go first, while the body is valid. The solver destroys a body's joints
    // along with it, which would leave the two joint members pointing at freed memory.
    UpdateConstraints(true);
    if (b2World2D* world = m_Body->GetWorld())
        world->DestroyBody(m_Body);
    m_Body = nullptr;
    if (PhysicsManager2D* manager = GetPhysicsManager2DPtr())
    {
        manager->RemoveRigidbodyFromDepthList(*this);
        manager->UnregisterRigidbodyTransformInterest(*this);
    }
}

void Rigidbody2D::SetBodyType(RigidbodyType2D type, bool force)
{
    const bool changed = m_BodyType != type;
    // Stored before the early return, so a type set without a body is used by the next Create, and
    // before the rebuild, so code that asks the component sees the new type.
    m_BodyType = type;
    if ((!changed && !force) || m_Body == nullptr)
        return;
    dynamic_array<Collider2D*> colliders(kMemTempAlloc);
    GetAttachedColliders(colliders);
    // Their pairs survive the rebuild: neither exits nor new enters.
    if (PhysicsManager2D* manager = GetPhysicsManager2DPtr())
    {
        for (Collider2D* collider : colliders)
            manager->MarkColliderContactsRebuilding(*collider);
    }
    // The list was gathered beforehand because each rebuild replaces fixtures on the body.
    for (Collider2D* collider : colliders)
        collider->Recreate(nullptr);
    m_Body->SetBodyType(SolverBodyType(type));
    m_Interpolation.Reset(true);
    EndRotationMove();
    // Depends on the new type: a static body gets no freeze joints, and one that stops being
    // static gets them here.
    UpdateConstraints(false);
    RefreshColliders();
    FindParentBody(nullptr);
}

void Rigidbody2D::SetSimulated(bool simulated, bool teleport)
{
    m_Simulated = simulated;
    if (m_Body == nullptr)
        return;
    if (simulated && teleport)
    {
        m_Interpolation.Reset(true);
        EndRotationMove();
        if (Transform* transform = TransformOf(GetGameObjectPtr()))
        {
            Vector3f position;
            Quaternionf rotation;
            transform->GetPositionAndRotation(position, rotation);
            // The transform's pose is taken over so that the body does not resume from the place
            // where it was switched off. It is set before activation, so the body enters the
            // simulation at the new place.
            m_Body->SetPositionAndAngle(b2Vector2D(position.x, position.y), ZAngleOfRotation(rotation));
        }
    }
    m_Body->SetActive(simulated);
}

void Rigidbody2D::SetMass(float mass)
{
    // Under auto-mass the stored value is left alone as well, not just the solver's.
    if (m_UseAutoMass)
    {
        WarningStringWithInstanceID("Mass cannot be set on the rigid-body when it is using auto-mass.", GetInstanceID());
        return;
    }
    m_Mass = ClampedBodyValue(mass, kMinimumMass, kMaximumValue);
    if (m_Body != nullptr)
        m_Body->RecomputeMass();
}

void Rigidbody2D::SetDrag(float drag)
{
    m_LinearDrag = ClampedBodyValue(drag, 0.0f, kMaximumValue);
    if (m_Body != nullptr)
        m_Body->m_LinearDamping = m_LinearDrag;
}

void Rigidbody2D::SetGravityScale(float scale)
{
    m_GravityScale = ClampedBodyValue(scale, -kMaximumValue, kMaximumValue);
    // A change within the tolerance is stored but not passed on, so setting the same scale again
    // does not wake a sleeping body. A change to exactly 0 is written without waking it either.
    if (m_Body == nullptr || std::fabs(m_GravityScale - m_Body->m_GravityScale) <= kGravityScaleTolerance)
        return;
    m_Body->m_GravityScale = m_GravityScale;
    if (m_GravityScale != 0.0f)
        m_Body->SetAwake(true);
}

void Rigidbody2D::SetInterpolation(int32_t mode)
{
    m_Interpolate = mode;
    // Collapses the poses so that the new mode does not blend from one recorded under the old
    // mode.
    m_Interpolation.Reset(true);
}

void Rigidbody2D::SetSleepMode(int32_t mode)
{
    m_SleepingMode = mode;
    if (m_Body == nullptr)
        return;
    if (mode != 0)
    {
        m_Body->m_Flags |= b2Body2D::kAutoSleepFlag;
    }
    else
    {
        m_Body->m_Flags &= ~b2Body2D::kAutoSleepFlag;
        m_Body->SetAwake(true);
    }
    if (mode == 2)
    {
        m_Body->m_Flags |= b2Body2D::kStartAsleepFlag;
        const b2Vector2D& velocity = m_Body->m_LinearVelocity;
        // A moving body is not stopped by choosing mode 2. A speed of 0.0003 squares to 9e-8 and
        // lets it sleep at once; 0.001 squares to 1e-6 and leaves it awake.
        if (velocity.x * velocity.x + velocity.y * velocity.y < kRestingSpeed &&
            std::fabs(m_Body->m_AngularVelocity) < kRestingSpeed)
            m_Body->SetAwake(false);
    }
    else
    {
        m_Body->m_Flags &= ~b2Body2D::kStartAsleepFlag;
    }
}

void Rigidbody2D::SetAsleep(bool sleep)
{
    if (m_Body == nullptr)
        return;
    // Waking a body that is already awake is not passed on, while a request to sleep is forwarded
    // each time.
    if (sleep || !m_Body->IsAwake())
        m_Body->SetAwake(!sleep);
}

bool Rigidbody2D::IsSleeping() const
{
    return m_Body != nullptr && !m_Body->IsAwake();
}

Vector2f Rigidbody2D::GetVelocity() const
{
    if (m_Body == nullptr || IsStaticType())
        return Vector2f::zero;
    return Vector2f(m_Body->m_LinearVelocity.x, m_Body->m_LinearVelocity.y);
}

void Rigidbody2D::SetVelocity(const Vector2f& velocity)
{
    if (IsStaticType())
    {
        WarningStringWithInstanceID("Cannot use 'velocity' on a static body.", GetInstanceID());
        return;
    }
    // The solver body's own type is tested too, besides the component's.
    if (m_Body == nullptr || m_Body->IsStatic())
        return;
    if (velocity.x * velocity.x + velocity.y * velocity.y > 0.0f)
        m_Body->SetAwake(true);
    m_Body->SetLinearVelocity(b2Vector2D(velocity.x, velocity.y));
}

float Rigidbody2D::GetAngularVelocity() const
{
    if (m_Body == nullptr || IsStaticType())
        return 0.0f;
    // While a rotation move is pending, the solver's value is only the speed that carries out the
    // move, so the saved one is reported.
    const float radians =
        m_Interpolation.rotationMovePending ? m_Interpolation.savedAngularVelocity : m_Body->m_AngularVelocity;
    return radians * kRadiansToDegrees;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond)
{
    if (IsStaticType())
    {
        WarningStringWithInstanceID("Cannot use 'angularVelocity' on a static body.", GetInstanceID());
        return;
    }
    if (m_Body == nullptr)
        return;
    const float radians = degreesPerSecond * kBodyDegreesToRadians;
    // Writing to the solver now would spoil the pending move; the value is kept and
    // EndRotationMove puts it in place.
    if (m_Interpolation.rotationMovePending)
    {
        m_Interpolation.savedAngularVelocity = radians;
        return;
    }
    if (m_Body->IsStatic() || IsRotationFrozen())
        return;
    if (radians * radians > 0.0f)
        m_Body->SetAwake(true);
    m_Body->SetAngularVelocity(radians);
}

void Rigidbody2D::AddForce(const Vector2f& force, ForceMode2D mode)
{
    if (m_Body == nullptr || m_BodyType != kRigidbodyDynamic)
        return;
    m_Body->SetAwake(true);
    if (mode == kForceModeForce)
    {
        m_Body->ApplyForceToCenter(b2Vector2D(force.x, force.y));
        return;
    }
    // Any other mode acts as an impulse and changes the velocity at once by force over mass: 4 on
    // a mass of 2 adds 2 units per second.
    const float inverseMass = m_Body->m_InvMass;
    m_Body->SetLinearVelocity(b2Vector2D(m_Body->m_LinearVelocity.x + force.x * inverseMass,
                                         m_Body->m_LinearVelocity.y + force.y * inverseMass));
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode)
{
    if (m_Body == nullptr || m_BodyType != kRigidbodyDynamic)
        return;
    m_Body->SetAwake(true);
    // A force-mode torque adds up until the solver uses it; otherwise the spin changes at once,
    // scaled by the inverse inertia.
    if (mode == kForceModeForce)
        m_Body->m_Torque += torque;
    else
        m_Body->SetAngularVelocity(m_Body->m_AngularVelocity + torque * m_Body->m_InvInertia);
}

void Rigidbody2D::MoveRotation(float degrees)
{
    if (IsStaticType())
    {
        WarningStringWithInstanceID("Cannot use 'MoveRotation' on a static body.", GetInstanceID());
        return;
    }
    if (m_Body == nullptr)
        return;
    const float target = degrees * kBodyDegreesToRadians;
    const float current = m_Body->GetAngle();
    // Sine and cosine wrap the difference to the shorter way round: from 10 to 350 degrees the
    // turn is -20, not 340.
    const float delta = std::atan2(std::sin(target - current), std::cos(target - current));
    // Saved only by the first call; a second one before the move ends would otherwise save the
    // temporary speed as if it were the body's own.
    if (!m_Interpolation.rotationMovePending)
        m_Interpolation.savedAngularVelocity = m_Body->m_AngularVelocity;
    if (!m_Body->IsStatic() && !IsRotationFrozen())
    {
        const TimeManager* time = GetTimeManagerPtr();
        const float fixedDelta = time != nullptr ? time->GetFixedDeltaTime() : TimeManager::kDefaultFixedDeltaTime;
        // The speed that covers the turn in one fixed step: -20 degrees in 0.02 seconds is -1000
        // degrees per second.
        const float speed = delta / fixedDelta;
        if (speed * speed > 0.0f)
            m_Body->SetAwake(true);
        m_Body->SetAngularVelocity(speed);
    }
    // Damping would slow the turn and leave it short of the target.
    m_Body->m_AngularDamping = 0.0f;
    m_Interpolation.rotationMovePending = true;
}

void Rigidbody2D::EndRotationMove()
{
    if (m_Body == nullptr || !m_Interpolation.rotationMovePending)
        return;
    m_Interpolation.rotationMovePending = false;
    // A frozen or static body skips the velocity but still gets its damping back below.
    if (!m_Body->IsStatic() && !IsRotationFrozen())
    {
        const float saved = m_Interpolation.savedAngularVelocity;
        if (saved * saved > 0.0f)
            m_Body->SetAwake(true);
        m_Body->SetAngularVelocity(saved);
    }
    m_Body->m_AngularDamping = m_AngularDrag;
}

void Rigidbody2D::ResetInvalidPose()
{
    if (m_Body == nullptr)
        return;
    m_Body->SetPositionAndAngle(b2Vector2D(0.0f, 0.0f), 0.0f);
    // The speeds are cleared with the pose, since an invalid velocity would spoil it again in the
    // next step.
    m_Body->SetLinearVelocity(b2Vector2D(0.0f, 0.0f));
    if (!m_Body->IsStatic() && !IsRotationFrozen())
        m_Body->SetAngularVelocity(0.0f);
}

b2Joint* Rigidbody2D::MakeFreezeJoint(const b2Vector2D& axis)
{
    PhysicsManager2D* manager = GetPhysicsManager2DPtr();
    // Without a ground body there is nothing to anchor to; the result is null and the axis stays
    // unfrozen.
    if (manager == nullptr || manager->GetGroundBody() == nullptr)
        return nullptr;
    b2WheelJointDef definition;
    definition.collideConnected = true;
    definition.dampingRatio = kFreezeJointDampingRatio;
    // Anchored at the present centre of mass, so the freeze holds the body where it is when the
    // joint is made.
    definition.InitFromAnchorAndAxis(manager->GetGroundBody(), m_Body, m_Body->GetWorldCenter(), axis);
    return m_Body->GetWorld()->CreateJoint(definition);
}

void Rigidbody2D::UpdateConstraints(bool destroyOnly)
{
    if (m_Body == nullptr)
        return;
    m_Body->SetRotationFrozen(IsRotationFrozen());
    // Existing joints are always dropped, even when the constraint stays, so new ones are anchored
    // at the current position.
    for (b2Joint** joint : {&m_FreezeXJoint, &m_FreezeYJoint})
    {
        if (*joint != nullptr)
            m_Body->GetWorld()->DestroyJoint(*joint);
        *joint = nullptr;
    }
    if (destroyOnly || IsStaticType())
        return;
    // A wheel joint blocks movement across its axis, so the axes look swapped: freezing x needs an
    // axis along y, and freezing y one along x.
    if ((m_Constraints & kFreezePositionX) != 0)
        m_FreezeXJoint = MakeFreezeJoint(b2Vector2D(0.0f, 1.0f));
    if ((m_Constraints & kFreezePositionY) != 0)
        m_FreezeYJoint = MakeFreezeJoint(b2Vector2D(1.0f, 0.0f));
}

Rigidbody2D* Rigidbody2D::FindAttachedBody(GameObject& gameObject, const Rigidbody2D* excluded)
{
    // The search starts at the object itself, not at its parent, and unlike FindParentBody it
    // accepts only bodies on active objects. An excluded body is passed over and the climb goes
    // on, so a collider can find the next body up.
    for (Transform* transform = TransformOf(&gameObject); transform != nullptr; transform = transform->GetParent())
    {
        GameObject* owner = transform->GetGameObjectPtr();
        if (owner == nullptr)
            continue;
        auto* body = static_cast<Rigidbody2D*>(owner->QueryComponentByType(Rigidbody2D::s_ClassTypeRecord));
        if (body != nullptr && body != excluded && owner->IsActiveInHierarchy())
            return body;
    }
    return nullptr;
}
