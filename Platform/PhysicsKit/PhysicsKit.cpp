/*
 * Builds a physics kit's foundation, materials, shapes, actors, controllers and reference-counted
 * tasks on top of Bullet. One global foundation holds the allocator and error callbacks, so it has
 * to be created before the other objects and released after them. A shape owns its Bullet shape
 * and an actor owns its Bullet body; RebuildCollisionShape gathers the simulated shapes into that
 * body's collision shape, while the others stand in the world as separate sensor objects. The
 * body's transform is the centre-of-mass frame, so actor poses pass through m_CMassLocalPose on
 * the way in and out. Around a step, BeforeStep turns a kinematic target into velocities and
 * AfterStep puts the body exactly on it.
 */
#include "Platform/PhysicsKit/PhysicsKit.h"

#include "Platform/PhysicsKit/PhysicsKitBullet.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>
#include <thread>
#include <utility>

namespace physkit
{
namespace bullet
{
void Report(uint32_t code, int line, const char* format, ...);
}
namespace
{
using namespace bullet;
class FoundationImpl;
// Set by CreateFoundation and cleared by FoundationImpl::Release. The allocation hooks below and
// KitAllocator read it without a null check, so they may run only between those two calls.
FoundationImpl* g_Foundation = nullptr;

// Its memory comes straight from the caller's allocator, since KitAllocator can answer only once
// g_Foundation is set.
class FoundationImpl final : public Foundation
{
public:
    FoundationImpl(AllocatorCallback& allocator, ErrorCallback& errors) : m_Allocator(allocator), m_Errors(errors) {}
    void SetErrorLevel(uint32_t mask) override { m_ErrorLevel = mask; }
    uint32_t GetErrorLevel() const override { return m_ErrorLevel; }
    void Release() override;

    // Pair tests outside any scene.
    struct QueryWorld
    {
        QueryWorld() : dispatcher(&configuration), world(&dispatcher, &broadphase, &configuration) {}
        // The member order matters: world is built last because it takes the addresses of the
        // other three, and for the same reason it is destroyed first.
        btDefaultCollisionConfiguration configuration;
        btCollisionDispatcher dispatcher;
        btDbvtBroadphase broadphase;
        btCollisionWorld world;
    };

    AllocatorCallback& m_Allocator;
    ErrorCallback& m_Errors;
    uint32_t m_ErrorLevel = kErrorAll;
    // Stays null until the first call of bullet::QueryWorld.
    QueryWorld* m_QueryWorld = nullptr;
};

// The alignment Bullet asks for is not passed on, so the blocks the callback returns have to meet
// it by themselves.
void* BulletAllocate(size_t size, int /*alignment*/)
{
    return g_Foundation->m_Allocator.Allocate(size, "Bullet", __FILE__, __LINE__);
}

void BulletFree(void* pointer)
{
    if (pointer != nullptr)
        g_Foundation->m_Allocator.Deallocate(pointer);
}

// Bullet's contact callback: a contact on a mesh triangle takes the normal its
// edge angles allow, so that a body sliding over the seam between two
// coplanar triangles does not catch on their shared edge.
bool CorrectMeshEdgeContact(btManifoldPoint& point, const btCollisionObjectWrapper* first, int firstPart,
                            int firstIndex, const btCollisionObjectWrapper* second, int secondPart, int secondIndex)
{
    // Bullet calls this for bodies that carry CF_CUSTOM_MATERIAL_CALLBACK, which
    // RebuildCollisionShape sets for a lone mesh. The triangle may be on either side of the pair,
    // and btAdjustInternalEdgeContacts wants it first, so the two branches pass the objects in
    // opposite order. A contact without a triangle stays as it is.
    if (second->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE)
        btAdjustInternalEdgeContacts(point, second, first, secondPart, secondIndex);
    else if (first->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE)
        btAdjustInternalEdgeContacts(point, first, second, firstPart, firstIndex);
    return true;
}

void FoundationImpl::Release()
{
    gContactAddedCallback = nullptr;
    // The query world has to go while g_Foundation and the hooks are still in place, because its
    // Bullet memory returns through BulletFree.
    if (m_QueryWorld != nullptr)
        KitDelete(m_QueryWorld);
    // Null arguments restore Bullet's default allocator. Memory taken through the hooks must have
    // been freed by now, or the default free would be handed a block it did not allocate.
    btAlignedAllocSetCustomAligned(nullptr, nullptr);
    g_Foundation = nullptr;
    // The reference is copied out first, because m_Allocator cannot be read once the destructor
    // has run.
    AllocatorCallback& allocator = m_Allocator;
    this->~FoundationImpl();
    allocator.Deallocate(this);
}

class MaterialImpl final : public Material
{
public:
    MaterialImpl(float staticFriction, float dynamicFriction, float restitution, uint32_t& count)
        : m_Static(staticFriction), m_Dynamic(dynamicFriction), m_Restitution(restitution), m_Count(count)
    {
        ++m_Count;
    }
    void SetStaticFriction(float value) override { m_Static = value; }
    void SetDynamicFriction(float value) override { m_Dynamic = value; }
    void SetRestitution(float value) override { m_Restitution = value; }
    void SetFrictionCombineMode(CombineMode mode) override { m_FrictionCombine = mode; }
    void SetRestitutionCombineMode(CombineMode mode) override { m_RestitutionCombine = mode; }
    float GetStaticFriction() const override { return m_Static; }
    float GetDynamicFriction() const override { return m_Dynamic; }
    float GetRestitution() const override { return m_Restitution; }
    CombineMode GetFrictionCombineMode() const override { return m_FrictionCombine; }
    CombineMode GetRestitutionCombineMode() const override { return m_RestitutionCombine; }
    void Release() override
    {
        // The count lives outside the material and is reached through a member, so it is lowered
        // before the object is deleted.
        --m_Count;
        KitDelete(this);
    }

private:
    float m_Static, m_Dynamic, m_Restitution;
    CombineMode m_FrictionCombine = kCombineAverage;
    CombineMode m_RestitutionCombine = kCombineAverage;
    uint32_t& m_Count;
};

}

namespace bullet
{
// Needs a live foundation.
AllocatorCallback& KitAllocator()
{
    return g_Foundation->m_Allocator;
}

// The world is built on first use and then kept until the foundation's Release, so pair tests do
// not set up a dispatcher and broadphase every time.
btCollisionWorld& QueryWorld()
{
    if (g_Foundation->m_QueryWorld == nullptr)
        g_Foundation->m_QueryWorld = KitNew<FoundationImpl::QueryWorld>();
    return g_Foundation->m_QueryWorld->world;
}

void Report(uint32_t code, int line, const char* format, ...)
{
    // The error code is a bit tested against the level mask: with a mask of 0 nothing is reported.
    // Without a foundation there is no callback to call, so the message is dropped.
    if (g_Foundation == nullptr || (g_Foundation->m_ErrorLevel & code) == 0)
        return;
    char message[512];
    va_list arguments;
    va_start(arguments, format);
    // vsnprintf cuts a longer message to 511 characters and still ends it with a zero.
    std::vsnprintf(message, sizeof message, format, arguments);
    va_end(arguments);
    g_Foundation->m_Errors.ReportError(code, message, __FILE__, line);
}

// Copies the samples into an array turned on its side: the source runs along the columns first,
// while Bullet wants the index of its first dimension, here the row, to run fastest. With 3 rows
// and 4 columns, row 1 column 2 is read at index 1 * 4 + 2 = 6 and stored at 2 * 3 + 1 = 7.
HeightFieldImpl::HeightFieldImpl(const HeightFieldDesc& desc)
    : m_Rows(desc.nbRows), m_Columns(desc.nbColumns), m_Heights(size_t(desc.nbRows) * desc.nbColumns)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(desc.samples);
    for (uint32_t row = 0; row < m_Rows; ++row)
        for (uint32_t column = 0; column < m_Columns; ++column)
        {
            HeightFieldSample sample;
            // The stride is in bytes and may be larger than a sample, so samples can sit inside a
            // bigger record. memcpy makes no demand on their alignment.
            std::memcpy(&sample, bytes + (size_t(row) * m_Columns + column) * desc.sampleStride, sizeof sample);
            m_Heights[size_t(column) * m_Rows + row] = sample.height;
        }
    // Dereferencing the results needs at least one height; CreateHeightField lets no field smaller
    // than 2 by 2 through.
    const auto [lowest, highest] = std::minmax_element(m_Heights.begin(), m_Heights.end());
    m_Lowest = *lowest;
    m_Highest = *highest;
}

// A row or column outside the field gives 0 instead of an error. The index follows the turned
// layout the constructor wrote.
int16_t HeightFieldImpl::GetHeight(uint32_t row, uint32_t column) const
{
    return row < m_Rows && column < m_Columns ? m_Heights[size_t(column) * m_Rows + row] : 0;
}

namespace
{
// Bullet centres a height field on its box; the kit's starts at its first sample.
class HeightFieldShape final : public btCompoundShape
{
public:
    // A compound of one child, which carries the offset between the two origins; it needs no
    // bounding tree, hence the false. Bullet keeps the pointer to m_Heights and does not copy the
    // heights, so the field must outlive this shape. The 1 makes y the up axis.
    HeightFieldShape(const HeightFieldImpl& field, const Geometry& geometry)
        : btCompoundShape(false),
          m_Terrain(int(field.m_Rows), int(field.m_Columns), field.m_Heights.data(), geometry.heightScale,
                    btScalar(field.m_Lowest) * geometry.heightScale, btScalar(field.m_Highest) * geometry.heightScale,
                    1, false)
    {
        m_Terrain.setLocalScaling(btVector3(geometry.rowScale, 1, geometry.columnScale));
        // Half the field's extent on each axis, which moves the first sample to the origin. With 5
        // rows at a rowScale of 2 the x offset is 4 * 0.5 * 2 = 4, so the field spans 0 to 8
        // instead of -4 to 4. In height, samples from 10 to 30 at a heightScale of 0.1 give an
        // offset of 2, the middle of 1 to 3.
        const btVector3 centre(btScalar(field.m_Rows - 1) * 0.5f * geometry.rowScale,
                               btScalar(field.m_Lowest + field.m_Highest) * 0.5f * geometry.heightScale,
                               btScalar(field.m_Columns - 1) * 0.5f * geometry.columnScale);
        addChildShape(btTransform(btQuaternion::getIdentity(), centre), &m_Terrain);
    }

private:
    btHeightfieldTerrainShape m_Terrain;
};
}

// Used for shapes that live on actors. ComputeGeometryBounds calls MakeBulletShape directly, as a
// bounding box has no use for the extra face data.
btCollisionShape* MakeSimulationShape(const Geometry& geometry)
{
    btCollisionShape* shape = MakeBulletShape(geometry);
    // With its faces known, a box meets a mesh triangle with all the points
    // of the face it rests on at once, not one corner a step.
    if (geometry.type == kGeometryBox)
        static_cast<btBoxShape*>(shape)->initializePolyhedralFeatures();
    return shape;
}

// The caller owns the returned shape. Mesh and height field pointers are dereferenced unchecked,
// so they must be set for their type; CreateShape tests this before a shape gets here.
btCollisionShape* MakeBulletShape(const Geometry& geometry)
{
    switch (geometry.type)
    {
    case kGeometryBox:
        return new btBoxShape(ToBullet(geometry.halfExtents));
    case kGeometryCapsule:
        // Bullet takes the full distance between the centres of the two caps: a halfHeight of 0.5
        // with a radius of 0.3 passes 1.0 and gives a capsule 1.6 long along x.
        return new btCapsuleShapeX(geometry.radius, 2.0f * geometry.halfHeight);
    case kGeometryPlane:
        // The plane passes through the origin and faces along x; other planes come from the pose
        // the shape is given.
        return new btStaticPlaneShape(btVector3(1, 0, 0), 0);
    case kGeometryConvexMesh:
    {
        auto* mesh = static_cast<ConvexMeshImpl*>(geometry.convexMesh);
        // The points are read as runs of three floats, one Vec3 apart, starting at the first x, so
        // the mesh needs at least one vertex. The hull shape keeps its own copy of them.
        auto* hull = new btConvexHullShape(&mesh->m_Vertices[0].x, int(mesh->m_Vertices.size()), sizeof(Vec3));
        hull->setLocalScaling(ToBullet(geometry.meshScale.scale));
        // The mesh's inflation comes on top of the margin Bullet gives a hull by default.
        hull->setMargin(hull->getMargin() + mesh->m_Inflation);
        return hull;
    }
    case kGeometryHeightField:
        return new HeightFieldShape(*static_cast<HeightFieldImpl*>(geometry.heightField), geometry);
    case kGeometryTriangleMesh:
    {
        auto* mesh = static_cast<TriangleMeshImpl*>(geometry.triangleMesh);
        // The wrapper adds only a scale and borrows the mesh's own shape, so geometries of
        // different scale share one triangle tree. The mesh must therefore outlive this shape.
        return new btScaledBvhTriangleMeshShape(mesh->m_Shape, ToBullet(geometry.meshScale.scale));
    }
    // Spheres land here, and so does any type without a case above.
    default:
        return new btSphereShape(geometry.radius);
    }
}

// The material is held by address, without taking ownership, so it must stay alive while the shape
// may read it.
ShapeImpl::ShapeImpl(const Geometry& geometry, Material& material, uint32_t flags, uint32_t& liveCount)
    : m_Geometry(geometry), m_Material(&material), m_Bullet(MakeSimulationShape(geometry)), m_Flags(flags),
      m_LiveCount(liveCount)
{
    ++m_LiveCount;
}

ShapeImpl::~ShapeImpl()
{
    delete m_Bullet;
    --m_LiveCount;
}

Actor* ShapeImpl::GetActor() const
{
    return m_Owner;
}

// Derived from the owner at the time of the call. A shape without an owner counts as static, and a
// kinematic actor carries both the dynamic and the kinematic bit; the trigger bit is added on top
// of either.
uint32_t ShapeImpl::FilterAttributes() const
{
    uint32_t attributes = kFilterObjectRigidStatic;
    if (m_Owner != nullptr && !m_Owner->m_Static)
        attributes = m_Owner->m_Kinematic ? kFilterObjectRigidDynamic | kFilterObjectKinematic
                                          : kFilterObjectRigidDynamic;
    return IsTrigger() ? attributes | kFilterObjectTrigger : attributes;
}

void ShapeImpl::SetGeometry(const Geometry& geometry)
{
    if (geometry.type != m_Geometry.type)
    {
        Report(kErrorInvalidParameter, __LINE__, "Shape::SetGeometry: the geometry type may not change");
        return;
    }
    // The old Bullet shape is kept until the sensor and the body both point at the new one.
    // Deleted earlier, it would leave the body in the world with a dangling shape while it is
    // being rebuilt.
    btCollisionShape* replaced = m_Bullet;
    m_Geometry = geometry;
    m_Bullet = MakeSimulationShape(geometry);
    if (m_Owner != nullptr)
    {
        if (m_Sensor != nullptr)
            m_Sensor->setCollisionShape(m_Bullet);
        m_Owner->RebuildCollisionShape();
    }
    delete replaced;
}

void ShapeImpl::SetLocalPose(const Pose& pose)
{
    m_LocalPose = pose;
    if (m_Owner != nullptr)
        m_Owner->RebuildCollisionShape();
}

void ShapeImpl::SetSimulationFilterData(const FilterData& data)
{
    // The data is kept even without a scene, where there are no pairs to filter again.
    m_SimulationFilter = data;
    if (m_Owner == nullptr || m_Owner->m_Scene == nullptr)
        return;
    // A shape with a sensor has its own object in the world. A simulated one is part of the body,
    // so the refilter covers the whole body, including the actor's other simulated shapes.
    m_Owner->m_Scene->Refilter(m_Sensor != nullptr ? *m_Sensor : *m_Owner->m_Body);
}

void ShapeImpl::SetFlags(uint32_t flags)
{
    // When both flags are asked for, the trigger wins: the error is reported and the simulation
    // bit is dropped, but the other flags still take effect.
    if ((flags & kShapeTrigger) && (flags & kShapeSimulation))
    {
        Report(kErrorInvalidParameter, __LINE__, "Shape::SetFlags: a trigger shape is not a simulation shape");
        flags &= ~kShapeSimulation;
    }
    // The XOR leaves a bit set where the old and the new flags differ, so setting a flag that is
    // already set causes no rebuild.
    const bool simulationChanged = ((flags ^ m_Flags) & kShapeSimulation) != 0;
    const bool triggerChanged = ((flags ^ m_Flags) & kShapeTrigger) != 0;
    // Called before m_Flags changes, so the scene sees the shape in the role under which its pairs
    // were made.
    if ((simulationChanged || triggerChanged) && m_Owner != nullptr && m_Owner->m_Scene != nullptr)
        m_Owner->m_Scene->ForgetShape(*this);
    // Must come before the sensor calls below: AddSensor turns away a shape that is still
    // simulated.
    m_Flags = flags;
    if (simulationChanged && m_Owner != nullptr)
    {
        if (IsSimulated())
            m_Owner->RemoveSensor(*this);
        else
            m_Owner->AddSensor(*this);
        m_Owner->RebuildCollisionShape();
    }
}

void ShapeImpl::SetMaterial(Material& material)
{
    // Bullet holds friction and restitution on the body, not on the shape, so an attached shape
    // needs a rebuild to copy the new material's values there.
    m_Material = &material;
    if (m_Owner != nullptr)
        m_Owner->RebuildCollisionShape();
}

// Detaching comes first, so that the body and the sensor let go of m_Bullet before the destructor
// deletes it.
void ShapeImpl::Release()
{
    if (m_Owner != nullptr)
        m_Owner->DetachShape(*this, true);
    KitDelete(this);
}

ObjectShapes ShapesOf(const btCollisionObject& object)
{
    ObjectShapes shapes;
    // The user index tells what the user pointer is: a ShapeImpl for a sensor, otherwise the
    // BodyActor. The casts are unchecked, so AddSensor and the BodyActor constructor must set
    // pointer and index as a matching pair.
    if (object.getUserIndex() == kObjectSensor)
    {
        shapes.sensor = static_cast<ShapeImpl*>(object.getUserPointer());
        shapes.actor = shapes.sensor->m_Owner;
    }
    else
        shapes.actor = static_cast<BodyActor*>(object.getUserPointer());
    return shapes;
}

// Shared by the bodies that have no simulated shape, since a body in a Bullet world must have some
// collision shape.
btEmptyShape BodyActor::s_Empty;

BodyActor::BodyActor(const Pose& pose, bool isStatic) : m_Static(isStatic)
{
    // Bullet treats a body of mass 0 as immovable. The unit inertia of a dynamic body holds until
    // a tensor or a rebuild replaces it.
    btRigidBody::btRigidBodyConstructionInfo info(isStatic ? 0.0f : m_Mass, nullptr, &s_Empty,
                                                  isStatic ? btVector3(0, 0, 0) : btVector3(1, 1, 1));
    info.m_startWorldTransform = ToBullet(pose);
    info.m_linearDamping = 0.0f;
    info.m_angularDamping = 0.05f;
    m_Body = new btRigidBody(info);
    m_Body->setUserPointer(this);
    m_Body->setUserIndex(kObjectActor);
    if (isStatic)
        m_Body->setCollisionFlags(m_Body->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
    SetSleepThreshold(0.005f);
}

// An attached shape ends with its actor. Both loops finish only because each call takes its entry
// out of the list: ActorGone has to do so for the joint, and Release does so through DetachShape.
// The body goes last because detaching still rebuilds its collision shape.
BodyActor::~BodyActor()
{
    while (m_Joints.size() > 0)
        m_Joints[m_Joints.size() - 1]->ActorGone(*this);
    while (m_Shapes.size() > 0)
        m_Shapes[m_Shapes.size() - 1]->Release();
    delete m_Body;
}

void BodyActor::Release()
{
    // The actor leaves its scene while its body and shapes are still whole, because taking them
    // out of the world needs them.
    if (m_Scene != nullptr)
        m_Scene->RemoveActor(*this);
    KitDelete(this);
}

Scene* BodyActor::GetScene() const
{
    return m_Scene;
}

Pose BodyActor::GetGlobalPose() const
{
    // The body sits at actor pose times mass pose, so the mass pose is undone on the right. With
    // the actor at x = 5 and the mass centre 1 further along x, the body is at 6 and this returns
    // 5.
    return FromBullet(m_Body->getWorldTransform() * ToBullet(m_CMassLocalPose).inverse());
}

void BodyActor::SetGlobalPose(const Pose& pose, bool wake)
{
    m_Body->setWorldTransform(ToBullet(pose) * ToBullet(m_CMassLocalPose));
    // Both transforms move together, so that the jump does not look like motion from the old place
    // to the new one.
    m_Body->setInterpolationWorldTransform(m_Body->getWorldTransform());
    if (m_Scene != nullptr)
        m_Scene->m_World->updateSingleAabb(m_Body);
    SyncSensors();
    if (wake)
        WakeUp();
}

// Copies one page of the list and returns the number written, not the total. With 5 shapes, a
// start of 3 and room for 4, it writes 2; a start past the end gives 0.
uint32_t BodyActor::GetShapes(Shape** buffer, uint32_t bufferSize, uint32_t start) const
{
    uint32_t count = 0;
    for (uint32_t i = start; i < uint32_t(m_Shapes.size()) && count < bufferSize; ++i)
        buffer[count++] = m_Shapes[int(i)];
    return count;
}

void BodyActor::SetMass(float mass)
{
    // The value is kept for static and kinematic actors too; ApplyMassProperties decides whether
    // the body gets it.
    m_Mass = mass;
    ApplyMassProperties();
}

void BodyActor::SetMassSpaceInertiaTensor(const Vec3& tensor)
{
    m_Inertia = tensor;
    ApplyMassProperties();
}

void BodyActor::SetCMassLocalPose(const Pose& pose)
{
    // Read before m_CMassLocalPose changes, because GetGlobalPose depends on it. The body is later
    // placed from this pose, so the actor stays put while its mass centre moves.
    const Pose actorPose = GetGlobalPose();
    m_CMassLocalPose = pose;
    // The compound's children are placed relative to the mass frame, so a new frame shifts every
    // one of them.
    RebuildCollisionShape();
    m_Body->setWorldTransform(ToBullet(actorPose) * ToBullet(m_CMassLocalPose));
    m_Body->setInterpolationWorldTransform(m_Body->getWorldTransform());
}

void BodyActor::SetKinematic(bool kinematic)
{
    if (m_Static || kinematic == m_Kinematic)
        return;
    m_Kinematic = kinematic;
    int flags = m_Body->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    m_Body->setCollisionFlags(kinematic ? flags | btCollisionObject::CF_KINEMATIC_OBJECT : flags);
    // A kinematic body must not fall asleep, or it would stop following its targets. The forced
    // call is needed on the way back, because Bullet's plain setActivationState does not leave
    // DISABLE_DEACTIVATION.
    m_Body->forceActivationState(kinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    // A target set earlier does not survive a change of mode.
    m_HasTarget = false;
    ApplyMassProperties();
}

void BodyActor::SetContinuousCollision(bool enabled)
{
    m_Continuous = enabled;
    // Swept spheres of the smallest extent catch fast bodies between steps.
    btScalar size = 0;
    if (m_CompoundShapes.size() > 0)
    {
        btVector3 low, high;
        m_Body->getCollisionShape()->getAabb(btTransform::getIdentity(), low, high);
        const btVector3 extent = high - low;
        size = extent[extent.minAxis()];
    }
    // A body counts as fast once it moves more than half its smallest extent in a step. For a box
    // of 2 by 1 by 0.4 that is 0.2, with a swept sphere of radius 0.1. Zeros switch the sweep off,
    // which is also the result without a simulated shape.
    m_Body->setCcdMotionThreshold(enabled ? size * 0.5f : 0.0f);
    m_Body->setCcdSweptSphereRadius(enabled ? size * 0.25f : 0.0f);
}

void BodyActor::SetKinematicTarget(const Pose& target)
{
    if (!m_Kinematic)
    {
        Report(kErrorInvalidOperation, __LINE__, "SetKinematicTarget: the actor is not kinematic");
        return;
    }
    // Nothing moves yet: the next BeforeStep and AfterStep carry the target out. A second call
    // before that step replaces the first target.
    m_Target = target;
    m_HasTarget = true;
}

// True only while a target waits for its step; AfterStep uses it up. On false the output is left
// untouched.
bool BodyActor::GetKinematicTarget(Pose& target) const
{
    if (!m_Kinematic || !m_HasTarget)
        return false;
    target = m_Target;
    return true;
}

void BodyActor::SetGravityEnabled(bool enabled)
{
    m_GravityEnabled = enabled;
    // The flag keeps Bullet from writing the world's gravity over the body's own, so a body with
    // gravity switched off stays that way when it joins a world.
    const int flags = m_Body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY;
    m_Body->setFlags(enabled ? flags : flags | BT_DISABLE_WORLD_GRAVITY);
    // Outside a scene there is no gravity to take, so zero is set; AddToWorld calls this again
    // once the scene is known.
    const btVector3 gravity = enabled && m_Scene != nullptr ? ToBullet(m_Scene->GetGravity()) : btVector3(0, 0, 0);
    m_Body->setGravity(gravity);
}

void BodyActor::SetLinearVelocity(const Vec3& velocity, bool wake)
{
    m_Body->setLinearVelocity(ToBullet(velocity));
    if (wake)
        WakeUp();
}

void BodyActor::SetAngularVelocity(const Vec3& velocity, bool wake)
{
    m_Body->setAngularVelocity(ToBullet(velocity));
    if (wake)
        WakeUp();
}

// The default of 0.005 gives sqrt(2 * 0.005) = 0.1, used as the limit for both linear and angular
// speed. A negative threshold counts as 0, which keeps the root defined.
void BodyActor::SetSleepThreshold(float threshold)
{
    m_SleepThreshold = threshold;
    // A mass-normalised kinetic energy: the speed that has it.
    const float speed = std::sqrt(2.0f * std::max(threshold, 0.0f));
    m_Body->setSleepingThresholds(speed, speed);
}

void BodyActor::SetSolverIterationCounts(uint32_t positionIterations, uint32_t velocityIterations)
{
    m_PositionIterations = positionIterations;
    m_VelocityIterations = velocityIterations;
}

void BodyActor::GetSolverIterationCounts(uint32_t& positionIterations, uint32_t& velocityIterations) const
{
    positionIterations = m_PositionIterations;
    velocityIterations = m_VelocityIterations;
}

void BodyActor::AddForce(const Vec3& force, ForceMode mode)
{
    if (m_Static || m_Kinematic)
        return;
    const btVector3 value = ToBullet(force);
    switch (mode)
    {
    case kForceModeImpulse:
        m_Body->applyCentralImpulse(value);
        break;
    case kForceModeVelocityChange:
        // The velocity changes directly, so the mass plays no part.
        m_Body->setLinearVelocity(m_Body->getLinearVelocity() + value);
        break;
    case kForceModeAcceleration:
        // Bullet divides a force by the mass, so multiplying first cancels it: an acceleration of
        // 3 on a mass of 4 becomes a force of 12, and 12 / 4 is 3 again.
        m_Body->applyCentralForce(value * m_Mass);
        break;
    default:
        m_Body->applyCentralForce(value);
        break;
    }
    WakeUp();
}

void BodyActor::AddTorque(const Vec3& torque, ForceMode mode)
{
    if (m_Static || m_Kinematic)
        return;
    const btVector3 value = ToBullet(torque);
    // In the inertia frame the moments are the tensor's components.
    const btMatrix3x3 toWorld = m_Body->getWorldTransform().getBasis();
    // The transpose of a rotation is its inverse, so this takes the vector into the body's frame.
    // There each component is multiplied by its own moment, and the result is turned back. With
    // moments (2, 4, 8) and aligned axes, a velocity change of 3 about y needs an impulse of 12,
    // which Bullet divides by 4 to get 3.
    const btVector3 local = toWorld.transpose() * value;
    const btVector3 scaled = toWorld * (local * ToBullet(m_Inertia));
    switch (mode)
    {
    case kForceModeImpulse:
        m_Body->applyTorqueImpulse(value);
        break;
    case kForceModeVelocityChange:
        m_Body->applyTorqueImpulse(scaled);
        break;
    case kForceModeAcceleration:
        m_Body->applyTorque(scaled);
        break;
    default:
        m_Body->applyTorque(value);
        break;
    }
    WakeUp();
}

void BodyActor::WakeUp()
{
    // A kinematic body keeps its DISABLE_DEACTIVATION state through this call; its sleep timer is
    // merely reset.
    if (!m_Static)
        m_Body->activate(true);
}

void BodyActor::ApplyMassProperties()
{
    if (m_Static)
        return;
    if (m_Kinematic)
    {
        // Mass 0 keeps forces and contacts from moving the body. m_Mass and m_Inertia are
        // untouched, so SetKinematic(false) brings them back.
        m_Body->setMassProps(0.0f, btVector3(0, 0, 0));
        return;
    }
    m_Body->setMassProps(m_Mass, ToBullet(m_Inertia));
    // setMassProps changes the inertia in the body's own frame; the world-space tensor the solver
    // uses has to be worked out again from it.
    m_Body->updateInertiaTensor();
    // Bullet stores gravity as a force, mass times acceleration, so it is set again once the mass
    // is known.
    SetGravityEnabled(m_GravityEnabled);
}

btTransform BodyActor::ShapeWorldTransform(const ShapeImpl& shape) const
{
    // Read from the left: the body's mass frame, back to the actor's frame, then out to the
    // shape's local pose.
    return m_Body->getWorldTransform() * ToBullet(m_CMassLocalPose).inverse() * ToBullet(shape.m_LocalPose);
}

ShapeImpl* BodyActor::SimulatedShape(int childIndex) const
{
    // Without a simulated shape there is nothing to name, so the result is null. An index outside
    // the compound's range falls back to the first shape.
    if (m_CompoundShapes.size() == 0)
        return nullptr;
    // A mesh child's points carry its triangle instead of the child index.
    return childIndex >= 0 && childIndex < m_CompoundShapes.size() && m_CompoundShapes.size() > 1
               ? m_CompoundShapes[childIndex]
               : m_CompoundShapes[0];
}

namespace
{
// The rounding of the matrix products that place a collider on its body can
// keep it off the identity: within a tenth of a millimetre and of a
// milliradian counts as at the body's frame.
bool NearIdentity(const btTransform& transform)
{
    const btQuaternion rotation = transform.getRotation();
    const btVector3 axis(rotation.x(), rotation.y(), rotation.z());
    // Both sides are squared: 1e-8 is (1e-4 m) squared. The vector part of the quaternion is about
    // half the angle for small turns, so 1e-4 radians gives 5e-5, whose square is 2.5e-9.
    return transform.getOrigin().length2() < 1e-8f && axis.length2() < 2.5e-9f;
}
}

// Puts the body's collision shape together again from m_Shapes. It has to run after a change to a
// shape's geometry, local pose, material or simulation flag, to the shape list or to the mass
// frame, since the body holds results derived from them.
void BodyActor::RebuildCollisionShape()
{
    SceneImpl* scene = m_Scene;
    // The body leaves the world while its shape changes, so that no broadphase box or contact
    // built on the old shape stays behind. It joins again near the end.
    if (scene != nullptr)
        scene->m_World->removeRigidBody(m_Body);
    while (m_Compound.getNumChildShapes() > 0)
        m_Compound.removeChildShapeByIndex(m_Compound.getNumChildShapes() - 1);
    m_CompoundShapes.clear();
    // Local poses are relative to the actor, but the compound hangs on the body's mass frame.
    const btTransform toMassFrame = ToBullet(m_CMassLocalPose).inverse();
    for (int i = 0; i < m_Shapes.size(); ++i)
    {
        if (!m_Shapes[i]->IsSimulated())
            continue;
        m_Compound.addChildShape(toMassFrame * ToBullet(m_Shapes[i]->m_LocalPose), m_Shapes[i]->m_Bullet);
        // Pushed in step with addChildShape, so that child i of the compound is
        // m_CompoundShapes[i]. SimulatedShape relies on this.
        m_CompoundShapes.push_back(m_Shapes[i]);
    }
    const bool simulated = m_CompoundShapes.size() > 0;
    // A lone shape at the body's frame is the body's shape itself: Bullet meets
    // it without the compound's per-child work, and the contact callback's
    // inner-edge correction finds a lone mesh's edge angles.
    const bool lone = m_CompoundShapes.size() == 1 && NearIdentity(m_Compound.getChildTransform(0));
    const bool loneMesh = lone && m_CompoundShapes[0]->m_Geometry.type == kGeometryTriangleMesh;
    m_Body->setCollisionShape(lone        ? m_CompoundShapes[0]->m_Bullet
                              : simulated ? static_cast<btCollisionShape*>(&m_Compound)
                                          : &s_Empty);
    // Clears just the two flags decided here and keeps the rest, among them the static and
    // kinematic marks.
    int flags = m_Body->getCollisionFlags() &
                ~(btCollisionObject::CF_NO_CONTACT_RESPONSE | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    if (!simulated)
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    // Without this flag Bullet would not call CorrectMeshEdgeContact for the body.
    if (loneMesh)
        flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    m_Body->setCollisionFlags(flags);
    if (simulated)
    {
        // A body has one friction and one restitution value, so the first simulated shape's
        // material supplies them for the whole body.
        const ShapeImpl& first = *m_CompoundShapes[0];
        m_Body->setFriction(first.m_Material->GetDynamicFriction());
        m_Body->setRestitution(first.m_Material->GetRestitution());
    }
    ApplyMassProperties();
    // The sweep sizes come from the shape's bounds, so they are worked out anew for the new shape.
    if (m_Continuous)
        SetContinuousCollision(true);
    if (scene != nullptr)
    {
        scene->m_World->addRigidBody(m_Body);
        // addRigidBody may hand the body the world's gravity, so the actor's own setting is
        // applied after it.
        SetGravityEnabled(m_GravityEnabled);
    }
    SyncSensors();
}

// Sensors are plain collision objects that the solver does not move, so they are placed by hand
// after their actor has moved and on both sides of a step.
void BodyActor::SyncSensors()
{
    for (int i = 0; i < m_Shapes.size(); ++i)
    {
        ShapeImpl& shape = *m_Shapes[i];
        if (shape.m_Sensor == nullptr)
            continue;
        shape.m_Sensor->setWorldTransform(ShapeWorldTransform(shape));
        if (m_Scene != nullptr)
            m_Scene->m_World->updateSingleAabb(shape.m_Sensor);
    }
}

void BodyActor::AddSensor(ShapeImpl& shape)
{
    // May be called for any shape of the actor: one without a scene, one that has a sensor already
    // and one that is simulated are passed over, so the callers need no tests of their own.
    if (m_Scene == nullptr || shape.m_Sensor != nullptr || shape.IsSimulated())
        return;
    shape.m_Sensor = new btCollisionObject();
    // The sensor borrows the shape's own m_Bullet, which is why SetGeometry has to repoint it.
    shape.m_Sensor->setCollisionShape(shape.m_Bullet);
    shape.m_Sensor->setUserPointer(&shape);
    shape.m_Sensor->setUserIndex(kObjectSensor);
    shape.m_Sensor->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
    // A sensor has no motion of its own to keep it awake, so sleeping is ruled out.
    shape.m_Sensor->forceActivationState(DISABLE_DEACTIVATION);
    shape.m_Sensor->setWorldTransform(ShapeWorldTransform(shape));
    // A static actor's sensor meets no other static shape, as the actor would not.
    const int group = m_Static ? btBroadphaseProxy::StaticFilter : btBroadphaseProxy::SensorTrigger;
    const int mask = m_Static ? btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter
                              : btBroadphaseProxy::AllFilter;
    m_Scene->m_World->addCollisionObject(shape.m_Sensor, group, mask);
}

void BodyActor::RemoveSensor(ShapeImpl& shape)
{
    if (shape.m_Sensor == nullptr)
        return;
    // The world must drop its pointer before the object is deleted. Without a scene only the
    // delete is left to do.
    if (m_Scene != nullptr)
        m_Scene->m_World->removeCollisionObject(shape.m_Sensor);
    delete shape.m_Sensor;
    shape.m_Sensor = nullptr;
}

void BodyActor::AddToWorld(SceneImpl& scene)
{
    // Set first, because SetGravityEnabled and AddSensor both read it.
    m_Scene = &scene;
    scene.m_World->addRigidBody(m_Body);
    SetGravityEnabled(m_GravityEnabled);
    for (int i = 0; i < m_Shapes.size(); ++i)
        AddSensor(*m_Shapes[i]);
    // Joints are refreshed last, when m_Scene and the body's place in the world are settled.
    for (int i = 0; i < m_Joints.size(); ++i)
        m_Joints[i]->Refresh();
}

// The reverse of AddToWorld, and it needs a scene. m_Scene is cleared only after the shapes are
// forgotten and the sensors removed, since both steps go through it.
void BodyActor::RemoveFromWorld()
{
    for (int i = 0; i < m_Shapes.size(); ++i)
    {
        m_Scene->ForgetShape(*m_Shapes[i]);
        RemoveSensor(*m_Shapes[i]);
    }
    m_Scene->m_World->removeRigidBody(m_Body);
    m_Scene = nullptr;
    for (int i = 0; i < m_Joints.size(); ++i)
        m_Joints[i]->Refresh();
}

void BodyActor::BeforeStep(float step)
{
    SyncSensors();
    if (!m_Kinematic || !m_HasTarget)
        return;
    const btTransform current = m_Body->getWorldTransform();
    const btTransform target = ToBullet(m_Target) * ToBullet(m_CMassLocalPose);
    btVector3 linear, angular;
    // The velocity that covers the whole way in one step: 0.5 m in a step of 0.02 s gives 25 m/s.
    // It lets contacts see a moving body instead of a jump. The step divides, so it must not be 0.
    btTransformUtil::calculateVelocity(current, target, step, linear, angular);
    m_Body->setLinearVelocity(linear);
    m_Body->setAngularVelocity(angular);
    m_Body->setInterpolationWorldTransform(current);
}

void BodyActor::AfterStep()
{
    if (m_Kinematic && m_HasTarget)
    {
        // Setting the target itself removes the rounding of the integrated motion, so errors do
        // not add up over many steps.
        m_Body->setWorldTransform(ToBullet(m_Target) * ToBullet(m_CMassLocalPose));
        m_Body->setInterpolationWorldTransform(m_Body->getWorldTransform());
        // A target serves one step; without a new one BeforeStep sets no further velocities.
        m_HasTarget = false;
        m_Scene->m_World->updateSingleAabb(m_Body);
    }
    SyncSensors();
}

void BodyActor::AttachShape(Shape& shape)
{
    auto& impl = static_cast<ShapeImpl&>(shape);
    if (impl.m_Owner == this)
        return;
    // A shape has one owner at a time, so attaching it here takes it away from its former actor. A
    // repeated attach to the same actor has returned above.
    if (impl.m_Owner != nullptr)
        impl.m_Owner->DetachShape(impl, true);
    impl.m_Owner = this;
    m_Shapes.push_back(&impl);
    AddSensor(impl);
    RebuildCollisionShape();
}

void BodyActor::DetachShape(Shape& shape, bool wakeOnLostTouch)
{
    auto& impl = static_cast<ShapeImpl&>(shape);
    if (impl.m_Owner != this)
        return;
    if (m_Scene != nullptr)
    {
        // The scene is told while the shape still has its owner and the contacts still exist.
        // WakeTouching has to precede the rebuild, which takes the body out of the world.
        m_Scene->ForgetShape(impl);
        if (wakeOnLostTouch)
            m_Scene->WakeTouching(*this);
    }
    RemoveSensor(impl);
    impl.m_Owner = nullptr;
    // Bullet's remove moves the last element into the gap, so the order that GetShapes gives can
    // change, and with it the shape whose material the body uses.
    m_Shapes.remove(&impl);
    RebuildCollisionShape();
}

// The volume that shares out a body's mass.
btScalar ShapeVolume(const ShapeImpl& shape)
{
    const Geometry& g = shape.m_Geometry;
    // Four thirds of pi, the factor of r cubed in a sphere's volume.
    constexpr btScalar kSphereFactor = 4.18879020f;
    switch (g.type)
    {
    case kGeometryBox:
        // The product of the half extents is an eighth of the box.
        return 8 * g.halfExtents.x * g.halfExtents.y * g.halfExtents.z;
    case kGeometrySphere:
        return kSphereFactor * g.radius * g.radius * g.radius;
    case kGeometryCapsule:
        // The two caps make one sphere, and a cylinder of length 2 * halfHeight lies between them.
        // Radius 1 and halfHeight 1 give about 4.19 + 6.28 = 10.47.
        return kSphereFactor * g.radius * g.radius * g.radius + SIMD_PI * g.radius * g.radius * 2 * g.halfHeight;
    default:
    {
        // Other types are measured by their bounding box, which is at least as large as the shape.
        // It serves for sharing out mass, where the ratio between the volumes counts.
        btVector3 low, high;
        shape.m_Bullet->getAabb(btTransform::getIdentity(), low, high);
        const btVector3 size = high - low;
        return size.x() * size.y() * size.z();
    }
    }
}
}

using namespace bullet;

Pose Compose(const Pose& first, const Pose& second)
{
    // The second pose is given in the frame of the first, so swapping the arguments gives a
    // different result.
    return FromBullet(ToBullet(first) * ToBullet(second));
}

Pose GetShapeGlobalPose(const Shape& shape)
{
    const Actor* actor = shape.GetActor();
    // Without an actor the local pose is taken as the world pose.
    return actor != nullptr ? Compose(actor->GetGlobalPose(), shape.GetLocalPose()) : shape.GetLocalPose();
}

Bounds3 ComputeGeometryBounds(const Geometry& geometry, const Pose& pose, float inflation)
{
    btCollisionShape* shape = MakeBulletShape(geometry);
    btVector3 low, high;
    shape->getAabb(ToBullet(pose), low, high);
    delete shape;
    const btVector3 centre = (low + high) * 0.5f;
    // The inflation is a factor about the centre, not a distance: bounds from 0 to 2 with 1.1
    // become -0.1 to 2.1, and 1 leaves them unchanged.
    const btVector3 half = (high - low) * 0.5f * inflation;
    return {FromBullet(centre - half), FromBullet(centre + half)};
}

// Works out the mass centre, principal axes and moments from the shapes, spreading the mass by
// volume, and stores them on the actor.
void SetMassAndUpdateInertia(RigidDynamic& actor, float mass, const Vec3* massLocalPosition,
                             bool includeNonSimulationShapes)
{
    auto& body = static_cast<BodyActor&>(actor);
    btCompoundShape compound(false);
    btAlignedObjectArray<btScalar> masses;
    btScalar volume = 0;
    for (int i = 0; i < body.m_Shapes.size(); ++i)
    {
        const ShapeImpl& shape = *body.m_Shapes[i];
        // Triggers are left out even when non-simulation shapes are asked for.
        if (shape.IsTrigger() || (!shape.IsSimulated() && !includeNonSimulationShapes))
            continue;
        // Placed by actor-local pose, so the mass frame found below is relative to the actor, as
        // SetCMassLocalPose expects.
        compound.addChildShape(ToBullet(shape.m_LocalPose), shape.m_Bullet);
        masses.push_back(ShapeVolume(shape));
        volume += masses[masses.size() - 1];
    }
    body.SetMass(mass);
    // With no shape to measure, only the mass changes; the mass pose and tensor stay as they were.
    if (compound.getNumChildShapes() == 0)
        return;
    // Volumes of 1 and 3 with a mass of 8 give 2 and 6. When the volumes add up to 0, equal shares
    // avoid a division by zero.
    for (int i = 0; i < masses.size(); ++i)
        masses[i] = volume > 0 ? mass * masses[i] / volume : mass / btScalar(masses.size());
    btTransform principal;
    btVector3 inertia;
    compound.calculatePrincipalAxisTransform(masses.size() > 0 ? &masses[0] : nullptr, principal, inertia);
    // A given position replaces the origin alone; the axes and moments are still those found for
    // the computed centre.
    if (massLocalPosition != nullptr)
        principal.setOrigin(ToBullet(*massLocalPosition));
    // The mass frame takes on the principal axes, and that is what allows the tensor to be stored
    // as just three moments.
    body.SetCMassLocalPose(FromBullet(principal));
    body.SetMassSpaceInertiaTensor(FromBullet(inertia));
}

void AddForceAtPosition(RigidDynamic& actor, const Vec3& force, const Vec3& position, ForceMode mode)
{
    auto& body = static_cast<BodyActor&>(actor);
    if (body.m_Static || body.m_Kinematic)
        return;
    // Bullet wants the lever arm from the mass centre in world axes, and the body's origin is that
    // centre.
    const btVector3 offset = ToBullet(position) - body.m_Body->getWorldTransform().getOrigin();
    if (mode == kForceModeImpulse)
        body.m_Body->applyImpulse(ToBullet(force), offset);
    else
        body.m_Body->applyForce(ToBullet(force), offset);
    body.WakeUp();
}

namespace
{
class PhysicsImpl final : public Physics
{
public:
    explicit PhysicsImpl(const TolerancesScale& scale) : m_Scale(scale) {}
    const TolerancesScale& GetTolerancesScale() const override { return m_Scale; }
    Scene* CreateScene(const SceneDesc& desc) override
    {
        if (desc.cpuDispatcher == nullptr)
        {
            Report(kErrorInvalidParameter, __LINE__, "Physics::CreateScene: the description has no CPU dispatcher");
            return nullptr;
        }
        return KitNew<SceneImpl>(desc);
    }
    Material* CreateMaterial(float staticFriction, float dynamicFriction, float restitution) override
    {
        return KitNew<MaterialImpl>(staticFriction, dynamicFriction, restitution, m_MaterialCount);
    }
    uint32_t GetNbMaterials() const override { return m_MaterialCount; }
    Shape* CreateShape(const Geometry& geometry, Material& material, uint32_t flags) override
    {
        // Checked here because MakeBulletShape dereferences these pointers without a test.
        if ((geometry.type == kGeometryConvexMesh && geometry.convexMesh == nullptr) ||
            (geometry.type == kGeometryTriangleMesh && geometry.triangleMesh == nullptr))
        {
            Report(kErrorInvalidParameter, __LINE__, "Physics::CreateShape: the mesh geometry has no mesh");
            return nullptr;
        }
        if (geometry.type == kGeometryHeightField && geometry.heightField == nullptr)
        {
            Report(kErrorInvalidParameter, __LINE__, "Physics::CreateShape: the height field geometry has no field");
            return nullptr;
        }
        return KitNew<ShapeImpl>(geometry, material, flags, m_ShapeCount);
    }
    uint32_t GetNbShapes() const override { return m_ShapeCount; }
    TriangleMesh* CreateTriangleMesh(const Vec3* vertices, uint32_t vertexCount, const uint32_t* indices,
                                     uint32_t triangleCount) override
    {
        for (uint32_t i = 0; i < triangleCount * 3; ++i)
        {
            // An index past the end would make later triangle reads leave the vertex array, so one
            // bad index rejects the whole mesh. The message names the triangle by i / 3: index
            // position 7 belongs to triangle 2.
            if (indices[i] >= vertexCount)
            {
                Report(kErrorInvalidParameter, __LINE__,
                       "Physics::CreateTriangleMesh: index %u of triangle %u is beyond the %u vertices", indices[i],
                       i / 3, vertexCount);
                return nullptr;
            }
        }
        if (triangleCount == 0)
        {
            Report(kErrorInvalidParameter, __LINE__, "Physics::CreateTriangleMesh: the mesh has no triangles");
            return nullptr;
        }
        // The triangles keep the caller's order, so the map sends each one to itself.
        std::vector<uint32_t> remap(triangleCount);
        for (uint32_t i = 0; i < triangleCount; ++i)
            remap[i] = i;
        return KitNew<TriangleMeshImpl>(std::vector<Vec3>(vertices, vertices + vertexCount),
                                        std::vector<uint32_t>(indices, indices + size_t(triangleCount) * 3),
                                        std::move(remap));
    }
    ConvexMesh* CreateConvexMesh(const Vec3* vertices, uint32_t vertexCount) override
    {
        std::vector<Vec3> hull;
        std::vector<HullPlane> planes;
        if (!ComputeHull(vertices, vertexCount, 256, hull, planes))
        {
            Report(kErrorInvalidParameter, __LINE__, "Physics::CreateConvexMesh: the %u points span no volume",
                   vertexCount);
            return nullptr;
        }
        // No inflation is added, so the hull keeps Bullet's default margin.
        return KitNew<ConvexMeshImpl>(std::move(hull), std::move(planes), 0.0f);
    }
    ConvexMesh* CreateConvexMesh(InputStream& stream) override { return ReadConvexMesh(stream); }
    TriangleMesh* CreateTriangleMesh(InputStream& stream) override { return ReadTriangleMesh(stream); }
    HeightField* CreateHeightField(const HeightFieldDesc& desc) override
    {
        // Two rows and two columns are the least that enclose a cell. The stride must cover a
        // whole sample, because the constructor copies that many bytes from each position.
        if (desc.nbRows < 2 || desc.nbColumns < 2 || desc.samples == nullptr ||
            desc.sampleStride < sizeof(HeightFieldSample))
        {
            Report(kErrorInvalidParameter, __LINE__,
                   "Physics::CreateHeightField: %u rows by %u columns of samples %u bytes apart is no height field",
                   desc.nbRows, desc.nbColumns, desc.sampleStride);
            return nullptr;
        }
        return KitNew<HeightFieldImpl>(desc);
    }
    RevoluteJoint* CreateRevoluteJoint(Actor* actor0, const Pose& frame0, Actor* actor1, const Pose& frame1) override
    {
        return NewRevoluteJoint(actor0, frame0, actor1, frame1);
    }
    D6Joint* CreateD6Joint(Actor* actor0, const Pose& frame0, Actor* actor1, const Pose& frame1) override
    {
        return NewD6Joint(actor0, frame0, actor1, frame1);
    }
    Actor* CreateRigidStatic(const Pose& pose) override { return KitNew<BodyActor>(pose, true); }
    RigidDynamic* CreateRigidDynamic(const Pose& pose) override { return KitNew<BodyActor>(pose, false); }
    void RegisterArticulations() override {}
    void RegisterHeightFields() override {}
    void Release() override { KitDelete(this); }

private:
    TolerancesScale m_Scale;
    // Materials and shapes hold references to these two counters and lower them at their end, so
    // they must be gone before this object is.
    uint32_t m_MaterialCount = 0;
    uint32_t m_ShapeCount = 0;
};

bool CheckVersion(uint32_t version, const char* what)
{
    if (version == kVersion)
        return true;
    Report(kErrorInvalidParameter, __LINE__, "%s: version 0x%08x does not match the kit's 0x%08x", what, version,
           kVersion);
    return false;
}

class ControllerImpl final : public Controller
{
public:
    ControllerImpl(Physics& physics, Scene& scene, const CapsuleControllerDesc& desc, uint32_t& liveCount)
        : m_LiveCount(liveCount)
    {
        ++m_LiveCount;
        userData = desc.userData;
        // The capsule stands along y: a quarter turn about z from the kit's x axis.
        m_Actor = physics.CreateRigidDynamic({desc.position, {0.0f, 0.0f, 0.70710678f, 0.70710678f}});
        // Made kinematic before it joins the scene, so its body enters the world as one.
        m_Actor->SetKinematic(true);
        Geometry capsule;
        capsule.type = kGeometryCapsule;
        capsule.radius = desc.radius;
        // The height is the part between the caps: a height of 1.2 with a radius of 0.4 gives a
        // halfHeight of 0.6 and a capsule 2.0 tall.
        capsule.halfHeight = desc.height * 0.5f;
        // The material is dereferenced here; CreateController has rejected a null one. From now on
        // the shape ends with the actor.
        m_Actor->AttachShape(*physics.CreateShape(capsule, *desc.material));
        scene.AddActor(*m_Actor);
    }
    ~ControllerImpl() override
    {
        m_Actor->Release();
        --m_LiveCount;
    }
    RigidDynamic* GetActor() const override { return m_Actor; }
    void Release() override;

    RigidDynamic* m_Actor = nullptr;
    uint32_t& m_LiveCount;
    // Filled in by CreateController after construction. ControllerImpl::Release uses it unchecked.
    class ControllerManagerImpl* m_Manager = nullptr;
};

class ControllerManagerImpl final : public ControllerManager
{
public:
    ControllerManagerImpl(Physics& physics, Scene& scene) : m_Physics(physics), m_Scene(scene) {}
    ~ControllerManagerImpl() override
    {
        // Each Release takes its controller out of the list through Forget, which is what ends the
        // loop. The scene must still exist, as the controllers' actors leave it here.
        while (m_Controllers.size() > 0)
            m_Controllers[m_Controllers.size() - 1]->Release();
    }
    Scene& GetScene() const override { return m_Scene; }
    Controller* CreateController(const CapsuleControllerDesc& desc) override
    {
        if (desc.material == nullptr)
        {
            Report(kErrorInvalidParameter, __LINE__, "ControllerManager::CreateController: the description has no material");
            return nullptr;
        }
        auto* controller = KitNew<ControllerImpl>(m_Physics, m_Scene, desc, m_Count);
        controller->m_Manager = this;
        m_Controllers.push_back(controller);
        return controller;
    }
    uint32_t GetNbControllers() const override { return m_Count; }
    void Release() override { KitDelete(this); }
    void Forget(ControllerImpl& controller) { m_Controllers.remove(&controller); }

private:
    Physics& m_Physics;
    Scene& m_Scene;
    btAlignedObjectArray<ControllerImpl*> m_Controllers;
    uint32_t m_Count = 0;
};

void ControllerImpl::Release()
{
    // Leaves the list before the delete, so that the manager's destructor does not release the
    // controller a second time.
    m_Manager->Forget(*this);
    KitDelete(this);
}
}

// Holds one reference on the continuation, so it cannot be submitted before this task is released.
// The task's own count is set to 1 for the caller, whose RemoveReference then submits it.
// References added to this task before the call would be overwritten.
void LightCpuTask::SetContinuation(TaskManager& manager, LightCpuTask* continuation)
{
    m_TaskManager = &manager;
    m_Continuation = continuation;
    if (continuation != nullptr)
        continuation->AddReference();
    m_RefCount.store(1, std::memory_order_release);
}

void LightCpuTask::Release()
{
    // The pointer is cleared as it is read, so a second Release gives back no second reference.
    LightCpuTask* continuation = std::exchange(m_Continuation, nullptr);
    if (continuation != nullptr)
        continuation->RemoveReference();
}

void LightCpuTask::AddReference()
{
    m_RefCount.fetch_add(1, std::memory_order_acq_rel);
}

void LightCpuTask::RemoveReference()
{
    // fetch_sub returns the count before the decrement, so 1 means it has just reached 0, and one
    // thread alone sees that. The acquire-release order makes the work done before the other
    // releases visible to it. A task without a manager is not submitted.
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1 && m_TaskManager != nullptr)
        m_TaskManager->Submit(*this);
}

int32_t LightCpuTask::GetReference() const
{
    return m_RefCount.load(std::memory_order_acquire);
}

Foundation* CreateFoundation(uint32_t version, AllocatorCallback& allocator, ErrorCallback& errors)
{
    if (version != kVersion)
    {
        // Goes straight to the callback, because Report is silent while there is no foundation.
        errors.ReportError(kErrorInvalidParameter, "CreateFoundation: wrong version", __FILE__, __LINE__);
        return nullptr;
    }
    if (g_Foundation != nullptr)
    {
        errors.ReportError(kErrorInvalidOperation, "CreateFoundation: a foundation exists already", __FILE__, __LINE__);
        return nullptr;
    }
    void* memory = allocator.Allocate(sizeof(FoundationImpl), "Foundation", __FILE__, __LINE__);
    if (memory == nullptr)
        return nullptr;
    // g_Foundation is set before the hooks are installed, since BulletAllocate reads it.
    g_Foundation = new (memory) FoundationImpl(allocator, errors);
    btAlignedAllocSetCustomAligned(&BulletAllocate, &BulletFree);
    gContactAddedCallback = &CorrectMeshEdgeContact;
    return g_Foundation;
}

Physics* CreatePhysics(uint32_t version, Foundation& foundation, const TolerancesScale& scale, bool, void*)
{
    // A foundation other than the live one gives null without a message, while a wrong version is
    // reported.
    if (&foundation != g_Foundation || !CheckVersion(version, "CreatePhysics"))
        return nullptr;
    return KitNew<PhysicsImpl>(scale);
}

bool InitExtensions(Physics&)
{
    return g_Foundation != nullptr;
}

void CloseExtensions() {}

Cooking* CreateCooking(uint32_t version, Foundation& foundation, const CookingParams& params)
{
    if (&foundation != g_Foundation || !CheckVersion(version, "CreateCooking"))
        return nullptr;
    return NewCooking(params);
}

ControllerManager* CreateControllerManager(Physics& physics, Scene& scene)
{
    return KitNew<ControllerManagerImpl>(physics, scene);
}

namespace
{
// Returns a reference, so the component can be assigned through it. Any axis above 1 means z.
float& Axis(Vec3& v, uint32_t axis)
{
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}
}

// Cuts the bounds into a grid across the two axes other than upAxis, each region keeping the full
// height. The caller's array needs room for subdivisions squared entries; 0 subdivisions write
// nothing and return 0.
uint32_t CreateRegionsFromWorldBounds(Bounds3* regions, const Bounds3& bounds, uint32_t subdivisions, uint32_t upAxis)
{
    // The modulo wraps round to the other two axes: an upAxis of 1 gives axis 2 (z) and axis 0
    // (x).
    const uint32_t axis0 = (upAxis + 1) % 3;
    const uint32_t axis1 = (upAxis + 2) % 3;
    Bounds3 whole = bounds;
    const float low0 = Axis(whole.minimum, axis0), low1 = Axis(whole.minimum, axis1);
    const float size0 = (Axis(whole.maximum, axis0) - low0) / float(subdivisions);
    const float size1 = (Axis(whole.maximum, axis1) - low1) / float(subdivisions);
    uint32_t count = 0;
    for (uint32_t j = 0; j < subdivisions; ++j)
        for (uint32_t i = 0; i < subdivisions; ++i)
        {
            Bounds3 region = bounds;
            Axis(region.minimum, axis0) = low0 + size0 * float(i);
            // Multiplied out from the low edge rather than summed up, so this edge equals the next
            // region's minimum exactly and leaves no gap. With z from 0 to 8 and 2 subdivisions
            // the size is 4, giving 0 to 4 and 4 to 8.
            Axis(region.maximum, axis0) = low0 + size0 * float(i + 1);
            Axis(region.minimum, axis1) = low1 + size1 * float(j);
            Axis(region.maximum, axis1) = low1 + size1 * float(j + 1);
            regions[count++] = region;
        }
    return count;
}
}
