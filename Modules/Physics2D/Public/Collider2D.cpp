/*
 * Turns a collider component into fixtures on a solver body and rebuilds them when something they
 * depend on changes. CreateFixtures finds the body and the matrix into its space, has the derived
 * class make shapes in that space, and attaches one fixture for each shape. Recreate is the path
 * for most later changes: it wakes the touching bodies, destroys the fixtures and creates them
 * again. Friction, bounciness and filter changes are applied to the existing fixtures instead.
 * m_Fixtures is the state these methods share, and it has to be emptied through DestroyFixtures
 * before new fixtures are made.
 */
#include "Modules/Physics2D/Public/Collider2D.h"

#include <cmath>

#include "Modules/Physics2D/EffectorHooks2D.h"
#include "Modules/Physics2D/Physics2DMessages.h"
#include "Modules/Physics2D/PhysicsManager2D.h"
#include "Modules/Physics2D/Public/Physics2DSettings.h"
#include "Modules/Physics2D/Public/Rigidbody2D.h"
#include "Modules/Physics2D/Solver/Contacts.h"
#include "Modules/Physics2D/Solver/World.h"
#include "Modules/Physics2D/Solver/Shapes.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/EngineMessageHandler.h"
#include "Runtime/Objects/ObjectMessages.h"
#include "Runtime/Objects/PlainTypes.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Serialization/ConvertingReadTransfer.h"
#include "Runtime/Serialization/MathTransfers.h"
#include "Runtime/Serialization/ObjectTransfers.h"

constinit ClassTypeRecord Collider2D::s_ClassTypeRecord{.base = &Behaviour::s_ClassTypeRecord,
                                                        .className = "Collider2D",
                                                        .persistentTypeID = 53,
                                                        .size = sizeof(Collider2D),
                                                        .isAbstract = true};

void RegisterClass_Collider2D(ClassTypeRegistry& registry)
{
    registry.RegisterClass(ClassRegistration{&Collider2D::s_ClassTypeRecord, &Collider2D::InitializeClass});
}

void Collider2D::InitializeClass()
{
    EngineMessageHandler& messages = GetEngineMessageHandler();
    // A layer change affects only which pairs may collide, so the filters are refreshed and the
    // shapes kept.
    messages.SetMessageHandler(
        s_ClassTypeRecord, kLayersChangedMessage,
        [](Object* receiver, int, MessageData&) { static_cast<Collider2D*>(receiver)->RefreshFixtures(); }, nullptr);
    // m_Effector caches the effector on the same GameObject. Other component types make
    // AsEffector2D return null and leave the cache alone.
    messages.SetMessageHandler(
        s_ClassTypeRecord, kDidAddComponentMessage,
        [](Object* receiver, int, MessageData& data) {
            if (Effector2D* effector = AsEffector2D(data.GetData<Component*>()))
                static_cast<Collider2D*>(receiver)->m_Effector = effector;
        },
        &Component::s_ClassTypeRecord);
    // Clears the cache so that it doesn't keep pointing at a removed component.
    messages.SetMessageHandler(
        s_ClassTypeRecord, kDidRemoveComponentMessage,
        [](Object* receiver, int, MessageData& data) {
            if (AsEffector2D(data.GetData<Component*>()) != nullptr)
                static_cast<Collider2D*>(receiver)->m_Effector = nullptr;
        },
        &Component::s_ClassTypeRecord);
    messages.SetMessageHandler(
        s_ClassTypeRecord, kSetPolygon2DMessage,
        [](Object* receiver, int, MessageData& data) {
            if (const auto* polygon = data.GetData<const Polygon2D*>())
                static_cast<Collider2D*>(receiver)->OnSetPolygon2D(*polygon);
        },
        &PlainType::Polygon2D);
    // No composite collider exists: its notices change nothing.
    messages.SetMessageHandler(s_ClassTypeRecord, kCompositeColliderAddedMessage, [](Object*, int, MessageData&) {},
                               nullptr);
    messages.SetMessageHandler(s_ClassTypeRecord, kCompositeColliderRemovedMessage, [](Object*, int, MessageData&) {},
                               nullptr);
}

namespace
{
// Densities and edge radii.
constexpr float kMaximumDensity = 1000000.0f;
// Compared with a squared length, so it stands for a move of about 0.00001 units.
constexpr float kOffsetChangeSquared = 9.9999994e-11f;
constexpr uint32_t kUsedByCompositeMetaFlags = 0x800000u;

Transform* TransformOf(const GameObject* gameObject)
{
    return gameObject != nullptr ? static_cast<Transform*>(gameObject->QueryTransform()) : nullptr;
}

Rigidbody2D* RigidbodyOf(const GameObject* gameObject)
{
    return gameObject != nullptr
               ? static_cast<Rigidbody2D*>(gameObject->QueryComponentByType(Rigidbody2D::s_ClassTypeRecord))
               : nullptr;
}

// The body's Rigidbody2D accepted for attachment: not ignored, active, with a solver body.
bool IsAttachable(const Rigidbody2D* body, const Rigidbody2D* bodyToIgnore)
{
    return body != nullptr && body != bodyToIgnore && body->GetGameObjectPtr()->IsActiveInHierarchy() &&
           body->GetBody() != nullptr;
}

// The inverse of a rotation's part about z.
Quaternionf InverseZRotation(const Quaternionf& rotation)
{
    // A quaternion and its negation are the same rotation. Making w non-negative picks one of
    // them, which keeps the half angle between -90 and 90 degrees.
    const float sign = rotation.w < 0.0f ? -1.0f : 1.0f;
    // Using only z and w drops tilt about x and y, and the result has unit length whatever the
    // tilt. For 90 degrees about z, z and w are both 0.7071, half is 45 degrees, and the result
    // (0, 0, -0.7071, 0.7071) turns by -90 degrees.
    const float half = std::atan2(rotation.z * sign, rotation.w * sign);
    return Quaternionf(0.0f, 0.0f, -std::sin(half), std::cos(half));
}

b2World2D* ManagerWorld()
{
    PhysicsManager2D* manager = GetPhysicsManager2DPtr();
    return manager != nullptr ? manager->GetWorld() : nullptr;
}

// Does nothing unless the settings have m_AutoSimulation on.
void ClearWorldContactsIfNotPlaying()
{
    const Physics2DSettings* settings = GetPhysics2DSettings();
    PhysicsManager2D* manager = GetPhysicsManager2DPtr();
    if (manager != nullptr && settings != nullptr && settings->m_AutoSimulation)
        manager->ClearWorldContactsIfNotPlaying();
}
}

float SanitizedEdgeRadius(float radius)
{
    // Infinity ends up as 0 like NaN and negative values, not at the maximum; only finite radii
    // are capped.
    if (!std::isfinite(radius) || radius < 0.0f)
        return 0.0f;
    return std::fmin(radius, kMaximumDensity);
}

void AppendShape(Shape2DList& shapes, b2Shape* shape)
{
    // Doubles the capacity when full (0, 1, 2, 4 and so on), so a long run of appends reallocates
    // seldom.
    if (shapes.size() == shapes.capacity())
        shapes.reserve(shapes.capacity() == 0 ? 1 : shapes.capacity() * 2);
    shapes.push_back(shape);
}

// Allocates from the world's block allocator, so the result has to be given back through
// DestroyTemporaryShape. Returns null without a world; a null source gives a polygon with nothing
// copied into it.
b2PolygonShape* NewPolygonShape(const b2PolygonShape* source)
{
    b2World2D* world = ManagerWorld();
    if (world == nullptr)
        return nullptr;
    auto* polygon = NewInPool<b2PolygonShape>(&world->GetBlockAllocator());
    if (source != nullptr)
    {
        polygon->m_Radius = source->m_Radius;
        polygon->m_Centroid = source->m_Centroid;
        polygon->m_Count = source->m_Count;
        // Only the first m_Count entries are in use. The normals are copied along with the
        // vertices, so they need no recomputation.
        for (int32_t i = 0; i < source->m_Count; ++i)
        {
            polygon->m_Vertices[i] = source->m_Vertices[i];
            polygon->m_Normals[i] = source->m_Normals[i];
        }
    }
    return polygon;
}

void DestroyTemporaryShape(b2Shape* shape)
{
    if (b2World2D* world = ManagerWorld())
        DestroyShapeInPool(shape, &world->GetBlockAllocator());
}

Collider2D::Collider2D(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode), m_Fixtures(kMemPhysics2D)
{
    m_BodyRelativeMatrix.SetIdentity();
}

Collider2D::~Collider2D() = default;

void Collider2D::ResetToDefaults()
{
    // Only the fields change here; existing fixtures keep their values until they are rebuilt or
    // refreshed.
    Behaviour::ResetToDefaults();
    m_Density = 1.0f;
    m_Material = PPtr<PhysicsMaterial2D>();
    m_Offset = Vector2f::zero;
    m_IsTrigger = false;
    m_UsedByEffector = false;
    m_UsedByComposite = false;
}

void Collider2D::CheckConsistency()
{
    Behaviour::CheckConsistency();
    // A NaN fails the comparison and becomes 0, as a negative density does.
    m_Density = m_Density >= 0.0f ? std::fmin(m_Density, kMaximumDensity) : 0.0f;
    // One bad component resets both, so the offset is never half replaced.
    if (!std::isfinite(m_Offset.x) || !std::isfinite(m_Offset.y))
        m_Offset = Vector2f::zero;
    if (GetCompositeKind() == 0)
        m_UsedByComposite = false;
}

template<typename TransferFunction>
void Collider2D::TransferFields(TransferFunction& transfer)
{
    // The order of these calls is the order of the data in the stream, so reading and writing
    // share this one function.
    transfer.Transfer(m_Density, "m_Density");
    transfer.Transfer(m_Material, "m_Material");
    transfer.Transfer(m_IsTrigger, "m_IsTrigger");
    transfer.Transfer(m_UsedByEffector, "m_UsedByEffector");
    transfer.Transfer(m_UsedByComposite, "m_UsedByComposite", kUsedByCompositeMetaFlags);
    transfer.Align();
    transfer.Transfer(m_Offset, "m_Offset", kFlowMappedMetaFlag);
}

void Collider2D::TransferStreamWrite(StreamWriteTransfer& transfer)
{
    Behaviour::TransferStreamWrite(transfer);
    TransferFields(transfer);
}

void Collider2D::TransferStreamRead(StreamReadTransfer& transfer)
{
    Behaviour::TransferStreamRead(transfer);
    TransferFields(transfer);
}

void Collider2D::TransferPPtrRemap(PPtrRemapTransfer& transfer)
{
    Behaviour::TransferPPtrRemap(transfer);
    // Of the fields in TransferFields, only the material is a reference to another object.
    transfer.Transfer(m_Material, "m_Material");
}

void Collider2D::TransferTypeTree(TypeTreeBuildTransfer& transfer)
{
    Behaviour::TransferTypeTree(transfer);
    TransferFields(transfer);
}

void Collider2D::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    Behaviour::TransferConvertingRead(transfer);
    TransferFields(transfer);
}

void Collider2D::ReadLegacyCentre(ConvertingReadTransfer& transfer)
{
    // Data of version 1 or lower may hold the offset under the name m_Center. Newer data, or old
    // data without that name, leaves m_Offset as already read.
    if (!transfer.IsVersionAtMost(1) || !transfer.TransferIfPresent(m_Offset, "m_Center"))
        return;
    if (!std::isfinite(m_Offset.x) || !std::isfinite(m_Offset.y))
        m_Offset = Vector2f::zero;
}

// Chooses the solver body to attach to and the matrix from this collider's local space into that
// body's space. The collider's own Rigidbody2D comes first, then the nearest attachable ancestor,
// then the ground body. The body is null when there is no manager, which callers have to check.
void Collider2D::ComputeBodyRelativeMatrix(b2Body2D*& body, Matrix4x4f& matrix, const Rigidbody2D* bodyToIgnore) const
{
    Transform* transform = TransformOf(GetGameObjectPtr());
    PhysicsManager2D* manager = GetPhysicsManager2DPtr();
    body = manager != nullptr ? manager->GetGroundBody() : nullptr;
    if (transform == nullptr)
    {
        matrix.SetIdentity();
        return;
    }
    Rigidbody2D* own = RigidbodyOf(GetGameObjectPtr());
    if (IsAttachable(own, bodyToIgnore))
    {
        // The body is on this very object, so the position cancels out and only scale and any tilt
        // remain once the z rotation is undone. At position (5, 2), turned by 90 degrees about z
        // and scaled by 2, an offset of (1, 0) becomes (2, 0).
        Matrix4x4f rotationAndScale = transform->GetObjectToWorldMatrix();
        rotationAndScale.SetPosition(Vector3f(0.0f, 0.0f, 0.0f));
        Matrix4x4f inverseRotation;
        inverseRotation.SetTranslationRotation(Vector3f(0.0f, 0.0f, 0.0f), InverseZRotation(transform->GetRotation()));
        MultiplyMatrices4x4(&inverseRotation, &rotationAndScale, &matrix);
        body = own->GetBody();
        return;
    }
    for (Transform* ancestor = transform->GetParent(); ancestor != nullptr; ancestor = ancestor->GetParent())
    {
        // An ignored, inactive or bodiless Rigidbody2D doesn't end the search; the next ancestor
        // is tried.
        Rigidbody2D* candidate = RigidbodyOf(ancestor->GetGameObjectPtr());
        if (!IsAttachable(candidate, bodyToIgnore))
            continue;
        Vector3f position;
        Quaternionf rotation;
        ancestor->GetPositionAndRotation(position, rotation);
        const Quaternionf inverse = InverseZRotation(rotation);
        Matrix4x4f bodyInverse;
        bodyInverse.SetTranslationRotation(Vector3f(0.0f, 0.0f, 0.0f), inverse);
        // Undoing "rotate, then move" means rotating by the inverse and moving by the negated
        // position rotated the same way. With the ancestor at (10, 0) turned by 90 degrees, a
        // collider at (10, 3) lands at (3, 0). The ancestor's scale is not divided out, so it
        // stays in the shape's size.
        bodyInverse.SetPosition(-bodyInverse.MultiplyVector3(position));
        const Matrix4x4f world = transform->GetObjectToWorldMatrix();
        MultiplyMatrices4x4(&bodyInverse, &world, &matrix);
        body = candidate->GetBody();
        return;
    }
    // No Rigidbody2D was found, so the shapes go onto the ground body in world coordinates.
    matrix = transform->GetObjectToWorldMatrix();
}

void Collider2D::GetFrictionAndBounciness(float& friction, float& bounciness) const
{
    // Searches up the hierarchy when there are no fixtures, because CreateFixtures asks for these
    // values before it has made them.
    const Rigidbody2D* rigidbody = GetAttachedRigidbody(true);
    const Physics2DMaterialValues values =
        ResolvePhysicsMaterial2D(m_Material, rigidbody != nullptr ? rigidbody->m_Material : PPtr<PhysicsMaterial2D>());
    friction = values.friction;
    bounciness = values.bounciness;
}

// Returns false, with m_Fixtures untouched, when the collider is inactive or disabled, or no
// world, body or shapes can be had. Fixtures from an earlier call must already be destroyed.
bool Collider2D::CreateFixtures(Rigidbody2D* bodyToIgnore)
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActiveInHierarchy() || !GetEnabled() || ManagerWorld() == nullptr)
        return false;
    b2Body2D* body = nullptr;
    Matrix4x4f matrix;
    ComputeBodyRelativeMatrix(body, matrix, bodyToIgnore);
    if (body == nullptr)
        return false;
    // Null for a body that belongs to no Rigidbody2D; the uses below allow for that.
    auto* rigidbody = static_cast<Rigidbody2D*>(body->m_UserData);

    Shape2DList shapes(kMemTempAlloc);
    if (!CreateShapes(shapes, matrix))
        return false;
    b2FixtureDef2D definition;
    GetFrictionAndBounciness(definition.friction, definition.restitution);
    // The collider's density counts only where the mass is worked out from it, on a dynamic body
    // with m_UseAutoMass. With m_Density 3 such a body's fixture gets 3, and a fixture on the
    // ground body gets 1.
    const bool densityFromCollider =
        rigidbody != nullptr && rigidbody->m_UseAutoMass && rigidbody->m_BodyType == kRigidbodyDynamic;
    definition.density = densityFromCollider ? m_Density : 1.0f;
    // Leads from a fixture in a solver callback or query back to its collider.
    definition.userData = this;
    definition.sensor = m_IsTrigger;
    // This only forgets the pointers. A fixture still attached to a body would be left there with
    // nothing to destroy it.
    m_Fixtures.clear();
    for (b2Shape* shape : shapes)
    {
        definition.shape = shape;
        if (b2Fixture2D* fixture = body->CreateFixture(definition, false))
            m_Fixtures.push_back(fixture);
    }
    // One recomputation after the loop takes in all the new fixtures.
    body->RecomputeMass();
    // The shapes served only as input for CreateFixture and go back to the world's allocator.
    for (b2Shape* shape : shapes)
        DestroyTemporaryShape(shape);

    // Records the matrix and body scale these fixtures were built with. DestroyFixtures sets the
    // matrix back to identity.
    m_BodyRelativeMatrix = matrix;
    Transform* bodyTransform = rigidbody != nullptr ? TransformOf(rigidbody->GetGameObjectPtr()) : nullptr;
    m_BodyScale = bodyTransform != nullptr ? bodyTransform->GetLocalScale() : Vector3f(1.0f, 1.0f, 1.0f);
    return true;
}

// Removes the fixtures and then settles what the manager remembers of their contacts. A rebuild
// keeps those records, marked as rebuilding, so that the new fixtures can take them over.
// Disabling hands them to ProcessContactPairs if m_CallbacksOnDisable is set, and otherwise they
// are forgotten.
void Collider2D::DestroyFixtures(DestroyMode mode, bool sendCallbacks)
{
    PhysicsManager2D* manager = GetPhysicsManager2DPtr();
    if (!m_Fixtures.empty())
    {
        // Has to come before the fixtures are destroyed, while their contacts still exist.
        if (mode == kDestroyForRebuild && manager != nullptr)
            manager->MarkColliderContactsRebuilding(*this);
        // Fetched before m_Fixtures is emptied, as the body is still needed for the mass
        // afterwards.
        b2Body2D* body = GetFixtureBody();
        for (b2Fixture2D* fixture : m_Fixtures)
            body->DestroyFixture(fixture, false);
        body->RecomputeMass();
        m_Fixtures.clear();
        ClearWorldContactsIfNotPlaying();
    }
    // Runs even when there were no fixtures, so that leftover contact records are dealt with too.
    if (mode != kDestroyForRebuild && manager != nullptr)
    {
        const Physics2DSettings* settings = GetPhysics2DSettings();
        if (mode == kDestroyForDisable && settings != nullptr && settings->m_CallbacksOnDisable)
            manager->ProcessContactPairs(this, sendCallbacks);
        else
            manager->ForgetColliderContacts(*this);
    }
    m_BodyRelativeMatrix.SetIdentity();
}

// A sleeping body resting on this collider would not notice its support vanish or move, so both
// bodies of each contact are woken. The list belongs to the body, so contacts of other colliders
// on it are included.
void Collider2D::WakeContactBodies()
{
    b2Body2D* body = GetFixtureBody();
    if (body == nullptr)
        return;
    for (b2ContactEdge* edge = body->GetContactList(); edge != nullptr; edge = edge->next)
    {
        b2Contact* contact = edge->contact;
        if (contact->HasFlag(b2Contact::kKeepDisabledFlag))
            continue;
        contact->GetFixtureA()->GetBody()->SetAwake(true);
        contact->GetFixtureB()->GetBody()->SetAwake(true);
    }
}

void Collider2D::Recreate(Rigidbody2D* bodyToIgnore)
{
    // Must come first: destroying the fixtures removes the contacts that tell which bodies to
    // wake.
    WakeContactBodies();
    DestroyFixtures(bodyToIgnore != nullptr ? kDestroyAwayFromIgnoredBody : kDestroyForRebuild, true);
    if (!CreateFixtures(bodyToIgnore))
    {
        // A rebuild leaves the contact records in place for the new fixtures. None were made, so
        // the records are dropped here.
        if (PhysicsManager2D* manager = GetPhysicsManager2DPtr())
            manager->ForgetColliderContacts(*this);
    }
    // Looked up again because the new fixtures may sit on another body than the old ones.
    if (b2Body2D* body = GetFixtureBody())
    {
        if (auto* rigidbody = static_cast<Rigidbody2D*>(body->m_UserData))
            rigidbody->SetAsleep(false);
    }
}

void Collider2D::UpdateFixtureMaterials()
{
    // Nothing to update yet; CreateFixtures will read the material when it builds the fixtures.
    if (m_Fixtures.empty())
        return;
    float friction = 0.0f;
    float bounciness = 0.0f;
    GetFrictionAndBounciness(friction, bounciness);
    for (b2Fixture2D* fixture : m_Fixtures)
    {
        fixture->m_Friction = friction;
        fixture->m_Restitution = bounciness;
    }
    // Existing contacts hold their own mixed friction and restitution, so the new fixture values
    // reach them only through this call.
    RefreshFixtures();
}

void Collider2D::RefreshFixtures()
{
    b2Body2D* body = GetFixtureBody();
    if (body == nullptr)
        return;
    for (b2Fixture2D* fixture : m_Fixtures)
        body->RefreshFilter(fixture);
    body->SetAwake(true);
    for (b2ContactEdge* edge = body->GetContactList(); edge != nullptr; edge = edge->next)
    {
        b2Contact* contact = edge->contact;
        const b2Fixture2D* a = contact->GetFixtureA();
        const b2Fixture2D* b = contact->GetFixtureB();
        // The contact may be with another collider, so both fixtures' values are mixed anew
        // instead of copying this collider's.
        contact->m_Friction = MixFriction2D(a->m_Friction, b->m_Friction);
        contact->m_Restitution = MixRestitution2D(a->m_Restitution, b->m_Restitution);
    }
}

void Collider2D::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Behaviour::AwakeAfterLoad(mode);
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActiveInHierarchy())
        return;
    // The add and remove messages only report changes, so the effector already on the object is
    // looked up here. The first one in component order is taken.
    m_Effector = nullptr;
    for (size_t i = 0; i < gameObject->GetComponentCount() && m_Effector == nullptr; ++i)
        m_Effector = AsEffector2D(gameObject->GetComponentAtIndex(i));
    // Any of the low four bits builds the fixtures without waking neighbours. Mode 0 or bit 0x10
    // alone goes through Recreate, which does wake them. Mode 0x12 takes the first branch, and
    // mode 0x20 takes neither and only updates m_Effector.
    if ((mode & 0xF) != 0)
    {
        if (!m_Fixtures.empty())
            DestroyFixtures(kDestroyForRebuild, true);
        // Needs no check of the enabled state, as CreateFixtures makes nothing for a disabled
        // collider.
        CreateFixtures(nullptr);
    }
    else if (mode == 0 || (mode & 0x10) != 0)
    {
        if (GetEnabled())
            Recreate(nullptr);
        else
            DestroyFixtures(kDestroyForDisable, true);
    }
}

void Collider2D::SetEnabled(bool enabled)
{
    if (enabled == GetEnabled())
        return;
    // The state has to change first, because CreateFixtures refuses to work while GetEnabled is
    // false.
    Behaviour::SetEnabled(enabled);
    if (!enabled)
        DestroyFixtures(kDestroyForDisable, true);
    else if (GetGameObjectPtr() != nullptr && GetGameObjectPtr()->IsActiveInHierarchy())
        CreateFixtures(nullptr);
}

void Collider2D::Deactivate(int operation)
{
    DestroyFixtures(kDestroyForDeactivation, operation != 2);
    // Disabling through SetEnabled doesn't do this, so ignored collisions outlast it but not a
    // deactivation.
    if (PhysicsManager2D* manager = GetPhysicsManager2DPtr())
        manager->ForgetIgnoredCollisions(*this);
    Behaviour::Deactivate(operation);
}

void Collider2D::AddToManager()
{
    if (PhysicsManager2D* manager = GetPhysicsManager2DPtr())
        manager->RegisterColliderTransformInterest(*this);
}

void Collider2D::RemoveFromManager()
{
    if (PhysicsManager2D* manager = GetPhysicsManager2DPtr())
        manager->UnregisterColliderTransformInterest(*this);
}

// The default for colliders that have no paths to give to a composite.
bool Collider2D::CreateCompositePaths(dynamic_array<dynamic_array<Vector2f>>&, const Matrix4x4f&)
{
    return false;
}

// The default for colliders not described by a polygon: the message is accepted and ignored.
void Collider2D::OnSetPolygon2D(const Polygon2D&) {}

// Moves the fixtures when the hierarchy now leads to another Rigidbody2D. Both pointers are null
// for a collider that stays on the ground body, so nothing is rebuilt then. Going from body A to
// body B calls Recreate with A, which keeps A from being chosen again.
void Collider2D::ReattachToBody()
{
    b2Body2D* body = GetFixtureBody();
    Rigidbody2D* current = body != nullptr ? static_cast<Rigidbody2D*>(body->m_UserData) : nullptr;
    Rigidbody2D* found =
        GetGameObjectPtr() != nullptr ? Rigidbody2D::FindAttachedBody(*GetGameObjectPtr(), nullptr) : nullptr;
    if (found != current)
        Recreate(current);
}

// Mass mode, body type and material are read from the body only while fixtures are built, so a
// change to them needs a rebuild.
void Collider2D::OnBodyChanged(Rigidbody2D& /*body*/)
{
    if (GetEnabled())
        Recreate(nullptr);
}

// The body that holds the fixtures wins. The search that follows starts at this object and, unlike
// the one for attachment, also accepts a Rigidbody2D that is inactive or has no solver body.
Rigidbody2D* Collider2D::GetAttachedRigidbody(bool searchIfNoFixtures) const
{
    if (b2Body2D* body = GetFixtureBody())
    {
        if (auto* rigidbody = static_cast<Rigidbody2D*>(body->m_UserData))
            return rigidbody;
    }
    if (!searchIfNoFixtures)
        return nullptr;
    for (Transform* transform = TransformOf(GetGameObjectPtr()); transform != nullptr; transform = transform->GetParent())
    {
        if (Rigidbody2D* rigidbody = RigidbodyOf(transform->GetGameObjectPtr()))
            return rigidbody;
    }
    return nullptr;
}

bool Collider2D::OverlapPoint(const Vector2f& point) const
{
    // Brings pending Transform changes to the solver first, since the test uses the bodies'
    // transforms. The point is in world space.
    if (PhysicsManager2D* manager = GetPhysicsManager2DPtr())
        manager->AutoSyncTransforms();
    for (const b2Fixture2D* fixture : m_Fixtures)
    {
        if (fixture->GetShape()->ContainsPoint(fixture->GetBody()->GetTransform(), b2Vector2D(point.x, point.y)))
            return true;
    }
    return false;
}

void Collider2D::SetIsTrigger(bool isTrigger)
{
    if (isTrigger == m_IsTrigger)
        return;
    m_IsTrigger = isTrigger;
    // The sensor flag is set from the definition when a fixture is created, so the fixtures are
    // made again.
    Recreate(nullptr);
}

void Collider2D::SetOffset(const Vector2f& offset)
{
    const Vector2f change = offset - m_Offset;
    // Skips the costly rebuild for a negligible move: a change of 0.000005 in x squares to
    // 2.5e-11, below the limit. m_Offset then keeps its old value, so later calls still measure
    // from there.
    if (change.x * change.x + change.y * change.y <= kOffsetChangeSquared)
        return;
    m_Offset = offset;
    Recreate(nullptr);
}

void Collider2D::SetMaterial(int materialInstanceID)
{
    m_Material = PPtr<PhysicsMaterial2D>(materialInstanceID);
    // A material changes no shape, so the fixtures are updated in place.
    UpdateFixtureMaterials();
}
