/*
 * Ties a collider component to at most one live kit shape, held in m_Shape, which is null whenever
 * the collider has no presence in physics. A derived class's Create builds a geometry and calls
 * FinalizeCreate, which attaches the shape to the nearest active Rigidbody's actor up the
 * hierarchy or to a static actor made for it alone; Cleanup undoes either case. Enabling,
 * disabling or gaining another body rebuilds the shape, while trigger, layer, material and pose
 * changes edit it in place. The shape's filter words carry the collider's address, layer, contact
 * report flags and collision mode, so code that edits one part has to preserve the others.
 */
#include "Runtime/Physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Graphics/Mesh/Renderer.h"
#include "Runtime/Math/Rotations.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/EngineMessageHandler.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/ObjectMessages.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Physics/ColliderFilterData.h"
#include "Runtime/Physics/KitConversions.h"
#include "Runtime/Physics/PhysicsKitStartup.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsMessages.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Serialization/ObjectTransfers.h"
#include "Runtime/Utilities/StringFormat.h"

// The record is abstract and has no factory, so only derived colliders can be instantiated through
// it.
constinit ClassTypeRecord Collider::s_ClassTypeRecord{.base = &Component::s_ClassTypeRecord,
                                                      .className = "Collider",
                                                      .persistentTypeID = 56,
                                                      .size = sizeof(Collider),
                                                      .isAbstract = true};

void RegisterClass_Collider(ClassTypeRegistry& registry)
{
    registry.RegisterClass(ClassRegistration{&Collider::s_ClassTypeRecord, &Collider::InitializeClass});
}

void Collider::InitializeClass()
{
    EngineMessageHandler& messages = GetEngineMessageHandler();
    // The handlers are registered for the Collider record, which is what makes the downcast of the
    // receiver valid.
    messages.SetMessageHandler(
        s_ClassTypeRecord, kLayersChangedMessage,
        [](Object* receiver, int, MessageData&) { static_cast<Collider*>(receiver)->OnLayersChanged(); }, nullptr);
    messages.SetMessageHandler(
        s_ClassTypeRecord, kForceRecreateColliderMessage,
        [](Object* receiver, int, MessageData&) { static_cast<Collider*>(receiver)->OnForceRecreate(); }, nullptr);
}

namespace
{
constexpr uint32_t kEnabledMetaFlags = 0x101u;
constexpr uint32_t kSimulationFlag = physkit::kShapeSimulation;
constexpr uint32_t kSceneQueryFlag = physkit::kShapeSceneQuery;
constexpr uint32_t kTriggerFlag = physkit::kShapeTrigger;
constexpr uint32_t kNewShapeFlags = physkit::kShapeSimulation | physkit::kShapeSceneQuery |
                                    physkit::kShapeVisualization;

// The user data of a dynamic actor must be its Rigidbody, because the cast is unchecked. Static
// actors give null, which callers take to mean that the collider has no body.
Rigidbody* BodyOfActor(const physkit::Actor* actor)
{
    return actor != nullptr && actor->GetType() == physkit::kActorRigidDynamic ? static_cast<Rigidbody*>(actor->userData)
                                                                               : nullptr;
}

// The type test has to come first, as the cast to RigidDynamic holds only for a dynamic actor.
bool IsDynamicNonKinematic(const physkit::Actor& actor)
{
    return actor.GetType() == physkit::kActorRigidDynamic &&
           !static_cast<const physkit::RigidDynamic&>(actor).IsKinematic();
}

bool IsFinite(const Matrix4x4f& m)
{
    // The three upper rows hold the rotation and translation of an affine matrix; the bottom row
    // is constant and is not tested.
    for (int column : {0, 1, 2, 3})
    {
        for (int row : {0, 1, 2})
        {
            if (!std::isfinite(m.Get(row, column)))
                return false;
        }
    }
    return true;
}

// Takes the upper 3x3 block as it stands, so the matrix must be free of scale. Those from
// ComputeShapeLocalPose are, being the product of an inverse without scale and a translation and
// rotation matrix.
Quaternionf RotationOf(const Matrix4x4f& m)
{
    Matrix3x3f rotation;
    for (int row = 0; row < 3; ++row)
    {
        for (int column = 0; column < 3; ++column)
            rotation.Get(row, column) = m.Get(row, column);
    }
    return MatrixToQuaternion(rotation);
}
}

bool IsMeshGeometry(const physkit::Geometry& geometry)
{
    return geometry.type == physkit::kGeometryTriangleMesh || geometry.type == physkit::kGeometryHeightField;
}

void WithdrawMessage(DeferredPhysicsMessage& message)
{
    if (message.IsLinked())
        message.Unlink();
}

Collider::Collider(MemLabelId label, ObjectCreationMode mode) : Component(label, mode), m_IgnoredColliders(label)
{
    // The default is read once, at construction. Without a manager the field's own initial value
    // stays.
    if (const PhysicsManager* manager = GetPhysicsManager())
        m_ContactOffset = manager->GetDefaultContactOffset();
}

Collider::~Collider() = default;

Transform* Collider::GetTransformPtr() const
{
    const GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? static_cast<Transform*>(gameObject->QueryTransform()) : nullptr;
}

bool Collider::IsActiveAndEnabled() const
{
    const GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr && gameObject->IsActiveInHierarchy() && GetEnabled();
}

void Collider::CleanupBeforeDestroy()
{
    // A copy: each partner's call edits this set.
    const dynamic_array<Collider*> partners(m_IgnoredColliders);
    // Each partner removes this collider from its own list, so that it does not keep a pointer to
    // a destroyed object. Only colliders named in this list are told, so an ignore has to be set
    // on both sides for this to reach every holder.
    for (Collider* partner : partners)
        partner->SetIgnoreCollision(*this, false);
    m_IgnoredColliders.clear();
    // A collider freed without being deactivated first leaves no shape naming it.
    Cleanup();
    Component::CleanupBeforeDestroy();
}

void Collider::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Component::AwakeAfterLoad(mode);
    const GameObject* gameObject = GetGameObjectPtr();
    // A load can leave the collider inactive or disabled while an older shape is alive, so the
    // shape is removed here rather than just not created.
    if (gameObject == nullptr || !gameObject->IsActiveInHierarchy() || !GetEnabled())
    {
        Cleanup();
        return;
    }
    if (!m_Registered)
        SetTransformInterest(true);
    // The loaded fields bypassed the setters, so a surviving shape gets them again. A shape made
    // by CreateIfNeeded below needs no such step, as CreateShape reads the current fields.
    if (m_Shape != nullptr)
    {
        if (SupportsMaterial())
            SetMaterial(m_Material.GetInstanceID());
        SetIsTrigger(m_IsTrigger);
    }
    CreateIfNeeded();
    UpdateAttachedBodyMass();
}

void Collider::SetTransformInterest(bool on)
{
    if (PhysicsManager* manager = GetPhysicsManager())
        manager->SetColliderTransformInterest(*this, on);
    m_Registered = on;
}

void Collider::SupportedMessagesChanged(uint32_t mask)
{
    // A collider on a body is left alone: CreateShape merged the body's GameObject's messages into
    // its flags, and writing flags from this mask alone would drop them.
    if (m_Shape == nullptr || BodyOfActor(m_Shape->GetActor()) != nullptr)
        return;
    const uint32_t contactFlags = ContactReportFlags(mask);
    if (MaskHasMessage(mask, kTriggerStayMessage))
    {
        if (PhysicsManager* manager = GetPhysicsManager())
            manager->PromotePairsOfCollider(*this);
    }
    physkit::FilterData data = m_Shape->GetSimulationFilterData();
    // The layer bits stay and the rest of word0 is replaced by the new flags. Only the simulation
    // word changes here; the query word keeps what it had.
    data.word0 = (data.word0 & kFilterLayerMask) | contactFlags;
    m_Shape->SetSimulationFilterData(data);
}

void Collider::Deactivate(int operation)
{
    if (m_Registered)
    {
        // Without a GameObject the manager is not told, but the flag is still cleared so that a
        // later activation registers again.
        if (GetGameObjectPtr() != nullptr)
            SetTransformInterest(false);
        m_Registered = false;
    }
    // The pairs are marked while the shape still exists; Cleanup then takes it away.
    if (PhysicsManager* manager = GetPhysicsManager())
        manager->MarkPairsOfCollider(*this);
    Cleanup();
    Component::Deactivate(operation);
}

void Collider::SetEnabled(bool enabled)
{
    if (m_Enabled == enabled)
        return;
    // The field is set before CreateIfNeeded runs, because IsActiveAndEnabled reads it.
    m_Enabled = enabled;
    const GameObject* gameObject = GetGameObjectPtr();
    if (enabled && gameObject != nullptr && gameObject->IsActiveInHierarchy() && !m_Registered)
        SetTransformInterest(true);
    if (!enabled)
    {
        if (m_Registered)
            SetTransformInterest(false);
        if (PhysicsManager* manager = GetPhysicsManager())
            manager->MarkPairsOfCollider(*this);
    }
    // Runs in both directions. On disabling, CreateIfNeeded does nothing after the cleanup; on
    // enabling under an inactive GameObject it also does nothing, and the shape waits for an
    // activation.
    Cleanup();
    CreateIfNeeded();
}

void Collider::SetIsTrigger(bool trigger)
{
    m_IsTrigger = trigger;
    // The flags depend on the actor as well as on the trigger state, so they are computed only for
    // an attached shape. Otherwise the stored field is picked up when CreateShape runs.
    if (m_Shape != nullptr && m_Shape->GetActor() != nullptr)
        m_Shape->SetFlags(ComputeShapeFlags(m_Shape->GetFlags(), m_Shape->GetGeometry(), *m_Shape->GetActor()));
    UpdateAttachedBodyMass();
}

Rigidbody* Collider::GetAttachedRigidbody() const
{
    return m_Shape != nullptr ? BodyOfActor(m_Shape->GetActor()) : nullptr;
}

AABB Collider::GetBounds() const
{
    // Without an attached shape the result is a box of zero extent at the transform's position, or
    // at the origin when there is no transform.
    if (m_Shape == nullptr || m_Shape->GetActor() == nullptr)
    {
        const Transform* transform = GetTransformPtr();
        return AABB(transform != nullptr ? transform->GetPosition() : Vector3f::zero, Vector3f::zero);
    }
    // Has to precede reading the pose, so that transform changes the manager still holds back can
    // reach the shape first.
    if (PhysicsManager* manager = GetPhysicsManager())
        manager->SyncTransformsIfAuto();
    const physkit::Bounds3 box =
        physkit::ComputeGeometryBounds(m_Shape->GetGeometry(), physkit::GetShapeGlobalPose(*m_Shape), 1.0f);
    const Vector3f low = ToVector(box.minimum), high = ToVector(box.maximum);
    // The kit gives corners and AABB takes a centre and half extents: corners (0, 0, 0) and (2, 4,
    // 6) give (1, 2, 3) for both.
    return AABB((low + high) * 0.5f, (high - low) * 0.5f);
}

void Collider::Cleanup()
{
    if (m_Shape == nullptr)
        return;
    physkit::Shape* shape = m_Shape;
    // The field is cleared before the kit calls, so code reached from them already sees a collider
    // without a shape, and a second Cleanup returns at once.
    m_Shape = nullptr;
    physkit::Actor* actor = shape->GetActor();
    // A body's actor may carry shapes of other colliders, so only this shape is detached from it.
    // A static actor was made by FinalizeCreate for this collider alone and is released as a
    // whole.
    if (BodyOfActor(actor) != nullptr)
    {
        actor->DetachShape(*shape, true);
        shape->Release();
    }
    else if (actor != nullptr)
        actor->Release();
    else
        shape->Release();
}

void Collider::ReCreate()
{
    if (m_Shape == nullptr)
        return;
    Cleanup();
    Create(nullptr);
}

void Collider::CreateIfNeeded()
{
    if (m_Shape == nullptr && IsActiveAndEnabled())
        Create(nullptr);
}

void Collider::CreateIfActiveAndEnabled(const Rigidbody* ignoredRigidbody)
{
    // Unlike CreateIfNeeded this does not look at m_Shape, so a derived Create has to deal with an
    // existing shape itself.
    if (IsActiveAndEnabled())
        Create(ignoredRigidbody);
}

void Collider::OnHierarchyChanged()
{
    // A reparenting that leaves the same nearest body, or still none, keeps the shape. Only a
    // different body needs a rebuild, since the shape hangs on that body's actor.
    if (m_Shape != nullptr && FindNewAttachedRigidbody(nullptr) != GetAttachedRigidbody())
        ReCreate();
}

void Collider::OnForceRecreate()
{
    if (IsActiveAndEnabled())
        Create(nullptr);
}

Matrix4x4f Collider::CentredWorldMatrix(const Vector3f& centre) const
{
    Matrix4x4f matrix;
    const Transform* transform = GetTransformPtr();
    if (transform == nullptr)
        return matrix.SetIdentity();
    // The world scale moves the centre through TransformPoint but is left out of the matrix, as a
    // kit pose has no scale. Derived colliders put the scale into their geometry instead: with
    // scale 2, a centre at x = 1 lands 2 units from the transform.
    return matrix.SetTranslationRotation(transform->TransformPoint(centre), transform->GetRotation());
}

Matrix4x4f Collider::GetShapeWorldMatrix() const
{
    return CentredWorldMatrix(Vector3f::zero);
}

void Collider::SetStaticActorPoseAt(const Vector3f& centre)
{
    physkit::Actor* actor = m_Shape != nullptr ? m_Shape->GetActor() : nullptr;
    const Transform* transform = GetTransformPtr();
    if (actor == nullptr || transform == nullptr)
        return;
    actor->SetGlobalPose(ToKitPose(transform->TransformPoint(centre), transform->GetRotation()), true);
}

// Without a renderer both outputs stay untouched. With one they are written even when the result
// is false, which then means that the extents are all zero and there is nothing to fit to.
bool Collider::GetRendererLocalBounds(AABB& bounds, bool* staticBatched) const
{
    const GameObject* gameObject = GetGameObjectPtr();
    auto* renderer = gameObject != nullptr
                         ? static_cast<Renderer*>(gameObject->QueryComponentByType(Renderer::s_ClassTypeRecord))
                         : nullptr;
    if (renderer == nullptr)
        return false;
    bounds = AABB::zero;
    renderer->GetLocalAABB(bounds);
    if (staticBatched != nullptr)
        *staticBatched = renderer->IsStaticBatched();
    return bounds.m_Extent != Vector3f::zero;
}

void Collider::UpdateStaticActorPose()
{
    SetStaticActorPoseAt(Vector3f::zero);
}

void Collider::MoveShape(bool centreChanged)
{
    if (m_Shape == nullptr || m_Shape->GetActor() == nullptr)
        return;
    // A shape without a body owns its actor, so the whole actor moves. On a body only the shape's
    // pose relative to the body may change, because the actor's pose belongs to the Rigidbody.
    Rigidbody* body = GetAttachedRigidbody();
    if (body == nullptr)
    {
        UpdateStaticActorPose();
        return;
    }
    Matrix4x4f local;
    const Transform* bodyTransform = body->GetTransformPtr();
    // When the pose is not finite an error has been logged and the shape keeps its previous one.
    if (bodyTransform != nullptr && ComputeShapeLocalPose(*bodyTransform, local))
        ApplyShapeLocalPose(*m_Shape, *m_Shape->GetActor(), local);
    // On the body's own GameObject with the same centre, the shape stays put relative to the body,
    // so the mass distribution still holds. A collider on a child, or a moved centre, shifts it.
    if (body->GetGameObjectPtr() != GetGameObjectPtr() || centreChanged)
        UpdateAttachedBodyMass();
}

void Collider::QueueMessage(DeferredPhysicsMessage& message, const char* text, bool isWarning)
{
    message.message = text;
    message.context = this;
    message.isWarning = isWarning;
    // A message is one list node, so it leaves the queue before it is queued again; repeated calls
    // therefore log it once, with the latest text.
    WithdrawMessage(message);
    if (PhysicsManager* manager = GetPhysicsManager())
        manager->QueueDeferredMessage(message);
}

// Expects m_Shape to be null on entry, since CreateShape overwrites it without releasing anything.
// Each failure path returns with the collider still shapeless, so callers test m_Shape to learn
// whether it worked.
void Collider::FinalizeCreate(const physkit::Geometry& geometry, const Rigidbody* ignoredRigidbody)
{
    physkit::Physics* physics = GetPhysicsObject();
    physkit::Scene* scene = GetPhysicsScene();
    if (physics == nullptr || scene == nullptr)
        return;
    Rigidbody* body = FindNewAttachedRigidbody(ignoredRigidbody);
    // The test comes before any actor is made, so reaching the limit leaves nothing to undo on
    // this path.
    if (physics->GetNbShapes() >= kMaximumShapes)
    {
        ErrorStringWithInstanceID("Could not create Collider. You cannot have more than 262143 Colliders enabled in total, "
                          "including Tree Colliders. Try to disable some Colliders or merge adjacent Colliders together.", GetInstanceID());
        return;
    }
    if (body != nullptr)
    {
        body->CreateActor(true);
        physkit::RigidDynamic* actor = body->GetActor();
        if (actor == nullptr)
        {
            ErrorStringWithInstanceID("Could not create actor. Maybe you are using too many colliders or rigidbodies in your "
                              "scene?", GetInstanceID());
            return;
        }
        CreateShape(geometry, *actor, body->GetCollisionDetectionMode(), !body->GetDetectCollisions());
        Matrix4x4f local;
        const Transform* bodyTransform = body->GetTransformPtr();
        // The pose is written directly rather than through ApplyShapeLocalPose, so attaching a
        // collider does not itself ask the body to wake.
        if (m_Shape != nullptr && bodyTransform != nullptr && ComputeShapeLocalPose(*bodyTransform, local))
            m_Shape->SetLocalPose(ToKitPose(local.GetPosition(), RotationOf(local)));
        // Comes last because the mass distribution depends on where the new shape sits in the
        // body.
        body->UpdateMassDistribution();
        return;
    }
    physkit::Actor* actor = physics->CreateRigidStatic(physkit::Pose());
    if (actor == nullptr)
    {
        ErrorStringWithInstanceID("Could not create actor. Maybe you are using too many colliders or rigidbodies in your scene?", GetInstanceID());
        return;
    }
    actor->userData = nullptr;
    CreateShape(geometry, *actor, 0, false);
    // Nothing else refers to the new static actor, so it must be released here if it got no shape.
    if (m_Shape == nullptr)
    {
        actor->Release();
        return;
    }
    // The pose is set before the actor joins the scene; in the reverse order it would enter at the
    // default pose and then jump.
    UpdateStaticActorPose();
    scene->AddActor(*actor);
    const GameObject* gameObject = GetGameObjectPtr();
    // CreateShape has already written the contact flags. This call is for its other effect,
    // promoting the collider's pairs when the GameObject handles the trigger stay message.
    SupportedMessagesChanged(gameObject != nullptr ? gameObject->GetSupportedMessageMask() : 0);
}

// Dereferences the default material unchecked, so CreateShape and SetMaterial test it for null
// before they call.
physkit::Material& Collider::ResolveMaterial() const
{
    // No physics material class is part of this build: every collider uses the default.
    return *GetDefaultKitMaterial();
}

// Edits only the simulation, query and trigger bits of the current flags, so others such as
// visualization survive. Starting from kNewShapeFlags, a trigger ends with trigger, query and
// visualization, and an ordinary box keeps all three starting flags.
uint32_t Collider::ComputeShapeFlags(uint32_t current, const physkit::Geometry& geometry,
                                     const physkit::Actor& actor) const
{
    if (m_IsTrigger)
        return (current & ~(kSimulationFlag | kSceneQueryFlag | kTriggerFlag)) | kTriggerFlag | kSceneQueryFlag;
    // A mesh on a simulated dynamic body only answers queries.
    const bool simulated = !(IsMeshGeometry(geometry) && IsDynamicNonKinematic(actor));
    // The simulation bit is set as well as cleared, so a mesh regains it when the flags are
    // computed again on a kinematic body.
    current = simulated ? current | kSimulationFlag : current & ~kSimulationFlag;
    return (current | kSceneQueryFlag) & ~kTriggerFlag;
}

void Collider::CreateShape(const physkit::Geometry& geometry, physkit::Actor& actor, int32_t collisionDetectionMode,
                           bool collisionsDisabled)
{
    physkit::Physics* physics = GetPhysicsObject();
    if (physics == nullptr || GetDefaultKitMaterial() == nullptr)
        return;
    physkit::Shape* shape = physics->CreateShape(geometry, ResolveMaterial(), kNewShapeFlags);
    if (shape == nullptr)
        return;
    shape->userData = this;
    // The actor is passed in because the shape is not attached yet and could not name it.
    const uint32_t flags = ComputeShapeFlags(shape->GetFlags(), geometry, actor);

    physkit::FilterData simulation, query;
    WriteColliderAddress(simulation, this);
    WriteColliderAddress(query, this);
    simulation.word2 = (IsMeshGeometry(geometry) ? uint32_t(kFilterTriangleMesh) : 0u) |
                       (actor.GetType() == physkit::kActorRigidDynamic ? kFilterDynamicActor : kFilterStaticActor);
    const GameObject* gameObject = GetGameObjectPtr();
    uint32_t mask = gameObject != nullptr ? gameObject->GetSupportedMessageMask() : 0;
    // A contact on a child collider may interest the body's GameObject too, so the flags cover the
    // messages handled by either one.
    if (const Rigidbody* body = BodyOfActor(&actor); body != nullptr && body->GetGameObjectPtr() != nullptr)
        mask |= body->GetGameObjectPtr()->GetSupportedMessageMask();
    const uint32_t layer = gameObject != nullptr ? gameObject->GetLayer() : 0;
    // Both words start equal, with the layer in the low bits and the report flags above it. The
    // layer mask relies on the two not overlapping.
    simulation.word0 = query.word0 = layer | ContactReportFlags(mask);

    shape->SetSimulationFilterData(simulation);
    shape->SetQueryFilterData(query);
    shape->SetFlags(flags);
    shape->SetRestOffset(0.0f);
    shape->SetContactOffset(m_ContactOffset);
    actor.AttachShape(*shape);
    m_Shape = shape;
    // Both setters work on m_Shape and return early when it is null, so they have to follow the
    // assignment. They add their bits to the word2 written above.
    SetCollisionsDisabled(collisionsDisabled);
    SetCollisionDetectionMode(collisionDetectionMode);
}

void Collider::SetCollisionDetectionMode(int32_t mode)
{
    if (m_Shape == nullptr)
        return;
    physkit::FilterData data = m_Shape->GetSimulationFilterData();
    // Both bits are cleared first, so going from mode 2 to mode 1 drops the dynamic bit. Mode 0,
    // which static actors get, and any value other than 1 or 2 leave both clear.
    data.word2 &= ~(kFilterContinuous | kFilterContinuousDynamic);
    if (mode == 1)
        data.word2 |= kFilterContinuous;
    else if (mode == 2)
        data.word2 |= kFilterContinuous | kFilterContinuousDynamic;
    m_Shape->SetSimulationFilterData(data);
}

void Collider::SetCollisionsDisabled(bool disabled)
{
    if (m_Shape == nullptr)
        return;
    physkit::FilterData data = m_Shape->GetSimulationFilterData();
    data.word2 = disabled ? data.word2 | kFilterCollisionsDisabled : data.word2 & ~kFilterCollisionsDisabled;
    m_Shape->SetSimulationFilterData(data);
}

void Collider::SetMaterial(int materialInstanceID)
{
    if (!SupportsMaterial())
        ErrorStringWithInstanceID(FormatString("Setting the Material property is not supported for Colliders of type %s.",
                                       GetClassTypeRecord()->className), GetInstanceID());
    m_Material = PPtr<PhysicMaterial>(materialInstanceID);
    if (m_Shape != nullptr && GetDefaultKitMaterial() != nullptr)
        m_Shape->SetMaterial(ResolveMaterial());
}

void Collider::OnLayersChanged()
{
    if (m_Shape == nullptr)
        return;
    physkit::FilterData simulation = m_Shape->GetSimulationFilterData();
    physkit::FilterData query = m_Shape->GetQueryFilterData();
    const GameObject* gameObject = GetGameObjectPtr();
    // Swaps the layer and keeps the contact report flags of the simulation word. The query word
    // then takes the same value, which also brings it level if SupportedMessagesChanged had
    // altered only the simulation word.
    const uint32_t word0 = (simulation.word0 & ~kFilterLayerMask) | (gameObject != nullptr ? gameObject->GetLayer() : 0);
    simulation.word0 = query.word0 = word0;
    WriteColliderAddress(simulation, this);
    WriteColliderAddress(query, this);
    m_Shape->SetSimulationFilterData(simulation);
    m_Shape->SetQueryFilterData(query);
}

void Collider::SetIgnoreCollision(Collider& other, bool ignore)
{
    if (&other == this)
        return;
    if (m_Shape != nullptr)
        m_Shape->SetSimulationFilterData(m_Shape->GetSimulationFilterData());
    // The list is kept sorted by address and free of duplicates, which the binary search in
    // IsIgnoring relies on. With entries at 0x10 and 0x30, adding 0x20 inserts it between them;
    // adding it again, or removing one that is absent, changes nothing. Only this collider's list
    // is edited, not the other's.
    Collider** position = std::lower_bound(m_IgnoredColliders.begin(), m_IgnoredColliders.end(), &other);
    const bool present = position != m_IgnoredColliders.end() && *position == &other;
    if (ignore && !present)
        m_IgnoredColliders.insert(position, &other);
    else if (!ignore && present)
        m_IgnoredColliders.erase(position);
}

bool Collider::IsIgnoring(const Collider& other) const
{
    return std::binary_search(m_IgnoredColliders.begin(), m_IgnoredColliders.end(), const_cast<Collider*>(&other));
}

Rigidbody* Collider::FindNewAttachedRigidbody(const Rigidbody* ignoredRigidbody) const
{
    // The search starts at the collider's own GameObject and the nearest match wins. A body that
    // is inactive or is the ignored one does not end it: the walk goes on and may find another
    // higher up. The ignored argument lets a caller rebuild colliders as if that body were gone.
    for (const Transform* transform = GetTransformPtr(); transform != nullptr; transform = transform->GetParent())
    {
        const GameObject* gameObject = transform->GetGameObjectPtr();
        if (gameObject == nullptr)
            continue;
        auto* body = static_cast<Rigidbody*>(gameObject->QueryComponentByType(Rigidbody::s_ClassTypeRecord));
        if (body != nullptr && body != ignoredRigidbody && gameObject->IsActiveInHierarchy())
            return body;
    }
    return nullptr;
}

bool Collider::ComputeShapeLocalPose(const Transform& bodyTransform, Matrix4x4f& matrix) const
{
    // Moves the shape's world pose into the body's space. With an unrotated body at (5, 0, 0) and
    // a shape at (7, 0, 0), the local position is (2, 0, 0). On failure the matrix still holds the
    // non-finite values, so callers must check the result before using it.
    matrix = bodyTransform.GetWorldToLocalMatrixNoScale() * GetShapeWorldMatrix();
    if (IsFinite(matrix))
        return true;
    ErrorStringWithInstanceID(("Infinity or NaN floating point numbers appear when calculating the transform matrix for a "
                       "Collider. " +
                       GetSceneHierarchyPathText(const_cast<Collider*>(this)))
                          .c_str(), GetInstanceID());
    return false;
}

void Collider::ApplyShapeLocalPose(physkit::Shape& shape, physkit::Actor& actor, const Matrix4x4f& matrix)
{
    shape.SetLocalPose(ToKitPose(matrix.GetPosition(), RotationOf(matrix)));
    // A sleeping body would not react to its shape having moved. Waking applies only to a
    // simulated actor that is in a scene, hence both tests.
    if (IsDynamicNonKinematic(actor) && actor.GetScene() != nullptr)
        static_cast<physkit::RigidDynamic&>(actor).WakeUp();
}

void Collider::UpdateAttachedBodyMass()
{
    if (Rigidbody* body = GetAttachedRigidbody())
        body->UpdateMassDistribution();
}

template<typename TransferFunction>
void Collider::TransferFields(TransferFunction& transfer)
{
    // The order of these calls is the stored layout, and a type without a material or trigger
    // field has no entry for it. Changing the order, or what a type supports, changes how its
    // stream data is read.
    if (SupportsMaterial())
        transfer.Transfer(m_Material, "m_Material");
    if (SupportsIsTrigger())
        transfer.Transfer(m_IsTrigger, "m_IsTrigger", kAlignBytesFlag);
    transfer.Transfer(m_Enabled, "m_Enabled", kEnabledMetaFlags | kAlignBytesFlag);
    transfer.Align();
}

FENRA_IMPLEMENT_OBJECT_TRANSFERS(Collider, Component)

void Collider::GetCapsuleRadiusAndHeight(const Vector3f& scaleMultiplier, float& radius, float& height) const
{
    // Valid only for types whose GetCapsuleFields is not null, as the pointer is not tested here
    // or in GetCapsuleWorldCenter. The height returned is that of the cylinder between the two
    // caps, not the full height stored in the field.
    const CapsuleFields& capsule = *GetCapsuleFields();
    const Transform* transform = GetTransformPtr();
    const Vector3f worldScale = transform != nullptr ? transform->GetWorldScaleLossy() : Vector3f(1.0f, 1.0f, 1.0f);
    const Vector3f s = Scale(worldScale, scaleMultiplier);
    const int axis = std::clamp(capsule.direction, 0, 2);
    // The caps must stay round, so the larger of the two scales across the axis applies to the
    // radius. For direction 1 and scale (2, 3, 1) it is 2, from x.
    const float across = std::max(std::fabs(s[(axis + 1) % 3]), std::fabs(s[(axis + 2) % 3]));
    constexpr float kSmallest = 1e-5f;
    radius = capsule.radius * across;
    // With that scale, radius 0.5 and height 2, the radius is 1 and the cylinder 2 * 3 - 2 * 1 =
    // 4. With radius 2 it would be 6 - 8 = -2, so the minimum applies and the shape is practically
    // a sphere.
    height = std::max(std::max(std::fabs(capsule.height * s[axis]), kSmallest) - 2.0f * radius, kSmallest);
    // The radius gets its minimum only now, so the height above was computed from the unclamped
    // value.
    radius = std::max(radius, kSmallest);
}

void Collider::SetCapsuleHeight(float height)
{
    CapsuleFields* capsule = GetCapsuleFields();
    if (capsule == nullptr)
        return;
    // The height is stored even without a live shape; the rest only brings an existing capsule up
    // to date.
    capsule->height = height;
    if (m_Shape == nullptr)
        return;
    physkit::Geometry geometry = m_Shape->GetGeometry();
    if (geometry.type != physkit::kGeometryCapsule)
        return;
    float radius = 0.0f, cylinder = 0.0f;
    GetCapsuleRadiusAndHeight(Vector3f(1.0f, 1.0f, 1.0f), radius, cylinder);
    geometry.radius = radius;
    // The kit's half height covers the cylinder only, so the cylinder of 4 in the example above
    // gives 2. The radius is rewritten with it, since both come from the same scale.
    geometry.halfHeight = cylinder * 0.5f;
    m_Shape->SetGeometry(geometry);
    UpdateAttachedBodyMass();
}

Vector3f Collider::GetCapsuleWorldCenter() const
{
    const Transform* transform = GetTransformPtr();
    const Vector3f& centre = GetCapsuleFields()->centre;
    return transform != nullptr ? transform->TransformPoint(centre) : centre;
}
