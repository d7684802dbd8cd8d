#include "Platform/PhysicsKit/PhysicsKit.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <new>
#include <thread>
#include <utility>

namespace physkit
{
namespace
{
class FoundationImpl;
FoundationImpl* g_Foundation = nullptr;

class FoundationImpl final : public Foundation
{
public:
    FoundationImpl(AllocatorCallback& allocator, ErrorCallback& errors) : m_Allocator(allocator), m_Errors(errors) {}
    void SetErrorLevel(uint32_t mask) override { m_ErrorLevel = mask; }
    uint32_t GetErrorLevel() const override { return m_ErrorLevel; }
    void Release() override;

    AllocatorCallback& m_Allocator;
    ErrorCallback& m_Errors;
    uint32_t m_ErrorLevel = kErrorAll;
};

void Report(uint32_t code, int line, const char* format, ...)
{
    if (g_Foundation == nullptr || (g_Foundation->m_ErrorLevel & code) == 0)
        return;
    char message[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(message, sizeof message, format, arguments);
    va_end(arguments);
    g_Foundation->m_Errors.ReportError(code, message, __FILE__, line);
}

void* BulletAllocate(size_t size, int /*alignment*/)
{
    return g_Foundation->m_Allocator.Allocate(size, "Bullet", __FILE__, __LINE__);
}

void BulletFree(void* pointer)
{
    if (pointer != nullptr)
        g_Foundation->m_Allocator.Deallocate(pointer);
}

template<typename T, typename... Arguments>
T* KitNew(Arguments&&... arguments)
{
    void* memory = g_Foundation->m_Allocator.Allocate(sizeof(T), "PhysicsKit", __FILE__, __LINE__);
    return memory != nullptr ? new (memory) T(std::forward<Arguments>(arguments)...) : nullptr;
}

template<typename T>
void KitDelete(T* object)
{
    object->~T();
    g_Foundation->m_Allocator.Deallocate(object);
}

void FoundationImpl::Release()
{
    btAlignedAllocSetCustomAligned(nullptr, nullptr);
    g_Foundation = nullptr;
    AllocatorCallback& allocator = m_Allocator;
    this->~FoundationImpl();
    allocator.Deallocate(this);
}

btVector3 ToBullet(const Vec3& v)
{
    return btVector3(v.x, v.y, v.z);
}
Vec3 FromBullet(const btVector3& v)
{
    return {float(v.x()), float(v.y()), float(v.z())};
}
btTransform ToBullet(const Pose& pose)
{
    return btTransform(btQuaternion(pose.rotation.x, pose.rotation.y, pose.rotation.z, pose.rotation.w),
                       ToBullet(pose.position));
}
Pose FromBullet(const btTransform& transform)
{
    const btQuaternion q = transform.getRotation();
    return {FromBullet(transform.getOrigin()), {float(q.x()), float(q.y()), float(q.z()), float(q.w())}};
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
        --m_Count;
        KitDelete(this);
    }

private:
    float m_Static, m_Dynamic, m_Restitution;
    CombineMode m_FrictionCombine = kCombineAverage;
    CombineMode m_RestitutionCombine = kCombineAverage;
    uint32_t& m_Count;
};

class BodyActor;

btCollisionShape* MakeBulletShape(const Geometry& geometry)
{
    switch (geometry.type)
    {
    case kGeometryBox:
        return new btBoxShape(ToBullet(geometry.halfExtents));
    case kGeometryCapsule:
        return new btCapsuleShapeX(geometry.radius, 2.0f * geometry.halfHeight);
    case kGeometryPlane:
        return new btStaticPlaneShape(btVector3(1, 0, 0), 0);
    default:
        return new btSphereShape(geometry.radius);
    }
}

class ShapeImpl final : public Shape
{
public:
    ShapeImpl(const Geometry& geometry, Material& material)
        : m_Geometry(geometry), m_Material(material), m_Bullet(MakeBulletShape(geometry))
    {
    }
    ~ShapeImpl() override { delete m_Bullet; }
    const Geometry& GetGeometry() const override { return m_Geometry; }
    void SetLocalPose(const Pose& pose) override;
    Pose GetLocalPose() const override { return m_LocalPose; }
    void SetSimulationFilterData(const FilterData& data) override { m_Filter = data; }
    FilterData GetSimulationFilterData() const override { return m_Filter; }
    void SetContactOffset(float offset) override { m_ContactOffset = offset; }
    float GetContactOffset() const override { return m_ContactOffset; }
    void SetTrigger(bool trigger) override;
    bool IsTrigger() const override { return m_Trigger; }
    Material& GetMaterial() const override { return m_Material; }
    void Release() override;

    Geometry m_Geometry;
    Material& m_Material;
    btCollisionShape* m_Bullet;
    Pose m_LocalPose;
    FilterData m_Filter;
    float m_ContactOffset = 0.02f;
    bool m_Trigger = false;
    BodyActor* m_Owner = nullptr;
};

class SceneImpl;

// Static and dynamic actors alike are Bullet rigid bodies: statics have no mass.
class BodyActor final : public RigidDynamic
{
public:
    BodyActor(const Pose& pose, bool isStatic) : m_Static(isStatic)
    {
        btRigidBody::btRigidBodyConstructionInfo info(isStatic ? 0.0f : m_Mass, nullptr, &s_Empty,
                                                      isStatic ? btVector3(0, 0, 0) : btVector3(1, 1, 1));
        info.m_startWorldTransform = ToBullet(pose);
        info.m_linearDamping = 0.0f;
        info.m_angularDamping = 0.05f;
        m_Body = new btRigidBody(info);
        m_Body->setUserPointer(this);
        if (isStatic)
            m_Body->setCollisionFlags(m_Body->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
        SetSleepThreshold(0.005f);
    }
    ~BodyActor() override;

    ActorType GetType() const override { return m_Static ? kActorRigidStatic : kActorRigidDynamic; }
    Pose GetGlobalPose() const override { return FromBullet(m_Body->getWorldTransform()); }
    void SetGlobalPose(const Pose& pose) override
    {
        m_Body->setWorldTransform(ToBullet(pose));
        m_Body->setInterpolationWorldTransform(m_Body->getWorldTransform());
        UpdateAabb();
        if (!m_Static)
            m_Body->activate(true);
    }
    void AttachShape(Shape& shape) override;
    void DetachShape(Shape& shape) override;
    uint32_t GetNbShapes() const override { return uint32_t(m_Shapes.size()); }
    void Release() override;

    void SetMass(float mass) override
    {
        m_Mass = mass;
        ApplyMassProperties();
    }
    float GetMass() const override { return m_Mass; }
    void SetKinematic(bool kinematic) override
    {
        if (m_Static || kinematic == m_Kinematic)
            return;
        m_Kinematic = kinematic;
        int flags = m_Body->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
        m_Body->setCollisionFlags(kinematic ? flags | btCollisionObject::CF_KINEMATIC_OBJECT : flags);
        m_Body->forceActivationState(kinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
        m_HasTarget = false;
        ApplyMassProperties();
    }
    bool IsKinematic() const override { return m_Kinematic; }
    void SetKinematicTarget(const Pose& target) override
    {
        if (!m_Kinematic)
        {
            Report(kErrorInvalidOperation, __LINE__, "SetKinematicTarget: the actor is not kinematic");
            return;
        }
        m_Target = target;
        m_HasTarget = true;
    }
    void SetGravityEnabled(bool enabled) override;
    void SetLinearVelocity(const Vec3& velocity) override
    {
        m_Body->setLinearVelocity(ToBullet(velocity));
        WakeUp();
    }
    Vec3 GetLinearVelocity() const override { return FromBullet(m_Body->getLinearVelocity()); }
    void SetAngularVelocity(const Vec3& velocity) override
    {
        m_Body->setAngularVelocity(ToBullet(velocity));
        WakeUp();
    }
    Vec3 GetAngularVelocity() const override { return FromBullet(m_Body->getAngularVelocity()); }
    void SetDamping(float linear, float angular) override { m_Body->setDamping(linear, angular); }
    void SetSleepThreshold(float threshold) override
    {
        // A mass-normalised kinetic energy: the speed that has it.
        const float speed = std::sqrt(2.0f * std::max(threshold, 0.0f));
        m_Body->setSleepingThresholds(speed, speed);
    }
    void SetSolverIterationCounts(uint32_t positionIterations, uint32_t velocityIterations) override
    {
        m_PositionIterations = positionIterations;
        m_VelocityIterations = velocityIterations;
    }
    void AddForce(const Vec3& force, ForceMode mode) override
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
            m_Body->setLinearVelocity(m_Body->getLinearVelocity() + value);
            break;
        case kForceModeAcceleration:
            m_Body->applyCentralForce(value * m_Mass);
            break;
        default:
            m_Body->applyCentralForce(value);
            break;
        }
        WakeUp();
    }
    void AddTorque(const Vec3& torque, ForceMode mode) override
    {
        if (m_Static || m_Kinematic)
            return;
        const btVector3 value = ToBullet(torque);
        const btVector3 inverseInertia = m_Body->getInvInertiaDiagLocal();
        const btVector3 inertia(inverseInertia.x() != 0 ? 1 / inverseInertia.x() : 0,
                                inverseInertia.y() != 0 ? 1 / inverseInertia.y() : 0,
                                inverseInertia.z() != 0 ? 1 / inverseInertia.z() : 0);
        switch (mode)
        {
        case kForceModeImpulse:
            m_Body->applyTorqueImpulse(value);
            break;
        case kForceModeVelocityChange:
            m_Body->setAngularVelocity(m_Body->getAngularVelocity() + value);
            break;
        case kForceModeAcceleration:
            m_Body->applyTorque(value * inertia);
            break;
        default:
            m_Body->applyTorque(value);
            break;
        }
        WakeUp();
    }
    bool IsSleeping() const override { return !m_Static && !m_Kinematic && !m_Body->isActive(); }
    void WakeUp() override
    {
        if (!m_Static)
            m_Body->activate(true);
    }

    void ApplyMassProperties();
    void RebuildCollisionShape();
    void UpdateAabb();
    // Kinematic targets become velocities for the step, and poses after it.
    void BeforeStep(float step);
    void AfterStep();

    static btEmptyShape s_Empty;
    bool m_Static;
    bool m_Kinematic = false;
    bool m_GravityEnabled = true;
    bool m_HasTarget = false;
    Pose m_Target;
    float m_Mass = 1.0f;
    uint32_t m_PositionIterations = 4;
    uint32_t m_VelocityIterations = 1;
    btRigidBody* m_Body = nullptr;
    btCompoundShape m_Compound{false};
    btAlignedObjectArray<ShapeImpl*> m_Shapes;
    SceneImpl* m_Scene = nullptr;
};

btEmptyShape BodyActor::s_Empty;

// A pair passes the broadphase when the scene's filter shader lets their first shapes touch.
class ShaderPairFilter final : public btOverlapFilterCallback
{
public:
    bool needBroadphaseCollision(btBroadphaseProxy* first, btBroadphaseProxy* second) const override
    {
        if ((first->m_collisionFilterGroup & second->m_collisionFilterMask) == 0 ||
            (second->m_collisionFilterGroup & first->m_collisionFilterMask) == 0)
            return false;
        auto* a = static_cast<BodyActor*>(static_cast<btCollisionObject*>(first->m_clientObject)->getUserPointer());
        auto* b = static_cast<BodyActor*>(static_cast<btCollisionObject*>(second->m_clientObject)->getUserPointer());
        if (shader == nullptr || a == nullptr || b == nullptr || a->m_Shapes.size() == 0 || b->m_Shapes.size() == 0)
            return true;
        const ShapeImpl& sa = *a->m_Shapes[0];
        const ShapeImpl& sb = *b->m_Shapes[0];
        return shader(sa.m_Filter, sa.m_Trigger, sb.m_Filter, sb.m_Trigger, constantBlock, constantBlockSize);
    }

    FilterShader shader = nullptr;
    const void* constantBlock = nullptr;
    uint32_t constantBlockSize = 0;
};

class SceneImpl final : public Scene
{
public:
    explicit SceneImpl(const SceneDesc& desc)
        : m_Desc(desc), m_TaskManager(*desc.cpuDispatcher), m_StepTask(*this)
    {
        m_Dispatcher = new btCollisionDispatcher(&m_Configuration);
        m_World = new btDiscreteDynamicsWorld(m_Dispatcher, &m_Broadphase, &m_Solver, &m_Configuration);
        m_Filter.shader = desc.filterShader;
        m_Filter.constantBlock = desc.filterShaderData;
        m_Filter.constantBlockSize = desc.filterShaderDataSize;
        m_World->getPairCache()->setOverlapFilterCallback(&m_Filter);
        SetGravity(desc.gravity);
    }
    ~SceneImpl() override
    {
        while (m_Actors.size() > 0)
            RemoveActor(*m_Actors[m_Actors.size() - 1]);
        delete m_World;
        delete m_Dispatcher;
    }

    void SetGravity(const Vec3& gravity) override
    {
        m_Desc.gravity = gravity;
        m_World->setGravity(ToBullet(gravity));
        for (int i = 0; i < m_Actors.size(); ++i)
            m_Actors[i]->SetGravityEnabled(m_Actors[i]->m_GravityEnabled);
    }
    Vec3 GetGravity() const override { return m_Desc.gravity; }
    void SetBounceThresholdVelocity(float velocity) override { m_Desc.bounceThresholdVelocity = velocity; }
    float GetBounceThresholdVelocity() const override { return m_Desc.bounceThresholdVelocity; }
    uint32_t GetFlags() const override { return m_Desc.flags; }
    BroadPhaseType GetBroadPhaseType() const override { return m_Desc.broadPhaseType; }
    void SetSimulationEventCallback(SimulationEventCallback* callback) override { m_Desc.simulationEventCallback = callback; }
    SimulationEventCallback* GetSimulationEventCallback() const override { return m_Desc.simulationEventCallback; }
    uint32_t AddBroadPhaseRegion(const Bounds3& region, bool) override
    {
        m_Regions.push_back(region);
        return uint32_t(m_Regions.size() - 1);
    }
    uint32_t GetNbBroadPhaseRegions() const override { return uint32_t(m_Regions.size()); }
    Bounds3 GetBroadPhaseRegion(uint32_t index) const override
    {
        return index < uint32_t(m_Regions.size()) ? m_Regions[int(index)] : Bounds3{};
    }
    void AddActor(Actor& actor) override
    {
        auto& body = static_cast<BodyActor&>(actor);
        if (body.m_Scene != nullptr)
        {
            Report(kErrorInvalidOperation, __LINE__, "AddActor: the actor is already in a scene");
            return;
        }
        body.m_Scene = this;
        m_Actors.push_back(&body);
        m_World->addRigidBody(body.m_Body);
        body.SetGravityEnabled(body.m_GravityEnabled);
    }
    void RemoveActor(Actor& actor) override
    {
        auto& body = static_cast<BodyActor&>(actor);
        if (body.m_Scene != this)
            return;
        m_World->removeRigidBody(body.m_Body);
        m_Actors.remove(&body);
        body.m_Scene = nullptr;
    }
    uint32_t GetNbActors(uint32_t typeFlags) const override
    {
        uint32_t count = 0;
        for (int i = 0; i < m_Actors.size(); ++i)
            count += (typeFlags & (m_Actors[i]->m_Static ? kActorTypeStatic : kActorTypeDynamic)) != 0;
        return count;
    }
    SimulationStatistics GetSimulationStatistics() const override
    {
        SimulationStatistics statistics;
        for (int i = 0; i < m_Actors.size(); ++i)
        {
            const BodyActor& body = *m_Actors[i];
            if (body.m_Static)
                ++statistics.nbStaticBodies;
            else
            {
                ++statistics.nbDynamicBodies;
                statistics.nbActiveDynamicBodies += !body.IsSleeping();
            }
        }
        return statistics;
    }
    TaskManager* GetTaskManager() override { return &m_TaskManager; }
    bool Simulate(float step, LightCpuTask* completion, void*, uint32_t, bool) override
    {
        if (!(step > 0.0f) || !std::isfinite(step))
        {
            Report(kErrorInvalidParameter, __LINE__, "Scene::Simulate: the step must be positive, got %g", step);
            return false;
        }
        if (m_StepRunning)
        {
            Report(kErrorInvalidOperation, __LINE__, "Scene::Simulate: a step is still running; fetch its results first");
            return false;
        }
        m_StepRunning = true;
        m_StepDone.store(false, std::memory_order_relaxed);
        m_Step = step;
        m_StepTask.SetContinuation(m_TaskManager, completion);
        m_StepTask.RemoveReference();
        return true;
    }
    bool FetchResults(bool block, uint32_t* errorState) override
    {
        if (errorState != nullptr)
            *errorState = 0;
        if (!m_StepRunning)
            return true;
        if (!block && !m_StepDone.load(std::memory_order_acquire))
            return false;
        while (!m_StepDone.load(std::memory_order_acquire))
            std::this_thread::yield();
        m_StepRunning = false;
        return true;
    }
    void Release() override
    {
        FetchResults(true, nullptr);
        KitDelete(this);
    }

    void RunStep()
    {
        uint32_t positionIterations = 1;
        for (int i = 0; i < m_Actors.size(); ++i)
        {
            m_Actors[i]->BeforeStep(m_Step);
            if (!m_Actors[i]->m_Static)
                positionIterations = std::max(positionIterations, m_Actors[i]->m_PositionIterations);
        }
        m_World->getSolverInfo().m_numIterations = int(positionIterations);
        m_World->stepSimulation(m_Step, 0);
        for (int i = 0; i < m_Actors.size(); ++i)
            m_Actors[i]->AfterStep();
    }

private:
    class StepTask final : public LightCpuTask
    {
    public:
        explicit StepTask(SceneImpl& scene) : m_Scene(scene) {}
        void Run() override
        {
            m_Scene.RunStep();
            m_Scene.m_StepDone.store(true, std::memory_order_release);
        }
        const char* GetName() const override { return "Scene Step"; }

    private:
        SceneImpl& m_Scene;
    };

    SceneDesc m_Desc;
    TaskManager m_TaskManager;
    btDefaultCollisionConfiguration m_Configuration;
    btDbvtBroadphase m_Broadphase;
    btSequentialImpulseConstraintSolver m_Solver;
    btCollisionDispatcher* m_Dispatcher = nullptr;
    btDiscreteDynamicsWorld* m_World = nullptr;
    ShaderPairFilter m_Filter;
    btAlignedObjectArray<BodyActor*> m_Actors;
    btAlignedObjectArray<Bounds3> m_Regions;
    StepTask m_StepTask;
    float m_Step = 0.0f;
    bool m_StepRunning = false;
    std::atomic<bool> m_StepDone{false};

    friend class BodyActor;
};

BodyActor::~BodyActor()
{
    while (m_Shapes.size() > 0)
        DetachShape(*m_Shapes[m_Shapes.size() - 1]);
    delete m_Body;
}

void BodyActor::Release()
{
    if (m_Scene != nullptr)
        m_Scene->RemoveActor(*this);
    KitDelete(this);
}

void BodyActor::SetGravityEnabled(bool enabled)
{
    m_GravityEnabled = enabled;
    const int flags = m_Body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY;
    m_Body->setFlags(enabled ? flags : flags | BT_DISABLE_WORLD_GRAVITY);
    const btVector3 gravity = enabled && m_Scene != nullptr ? ToBullet(m_Scene->GetGravity()) : btVector3(0, 0, 0);
    m_Body->setGravity(gravity);
    WakeUp();
}

void BodyActor::ApplyMassProperties()
{
    if (m_Static)
        return;
    if (m_Kinematic)
    {
        m_Body->setMassProps(0.0f, btVector3(0, 0, 0));
        return;
    }
    btVector3 inertia(1, 1, 1);
    if (m_Shapes.size() > 0)
        m_Compound.calculateLocalInertia(m_Mass, inertia);
    m_Body->setMassProps(m_Mass, inertia);
    m_Body->updateInertiaTensor();
    SetGravityEnabled(m_GravityEnabled);
}

void BodyActor::RebuildCollisionShape()
{
    SceneImpl* scene = m_Scene;
    if (scene != nullptr)
        scene->m_World->removeRigidBody(m_Body);
    while (m_Compound.getNumChildShapes() > 0)
        m_Compound.removeChildShapeByIndex(m_Compound.getNumChildShapes() - 1);
    bool allTriggers = m_Shapes.size() > 0;
    for (int i = 0; i < m_Shapes.size(); ++i)
    {
        m_Compound.addChildShape(ToBullet(m_Shapes[i]->m_LocalPose), m_Shapes[i]->m_Bullet);
        allTriggers = allTriggers && m_Shapes[i]->m_Trigger;
    }
    m_Body->setCollisionShape(m_Shapes.size() > 0 ? static_cast<btCollisionShape*>(&m_Compound) : &s_Empty);
    int flags = m_Body->getCollisionFlags() & ~btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (allTriggers || m_Shapes.size() == 0)
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    m_Body->setCollisionFlags(flags);
    if (m_Shapes.size() > 0)
    {
        const ShapeImpl& first = *m_Shapes[0];
        m_Body->setFriction(first.m_Material.GetDynamicFriction());
        m_Body->setRestitution(first.m_Material.GetRestitution());
    }
    ApplyMassProperties();
    if (scene != nullptr)
    {
        scene->m_World->addRigidBody(m_Body);
        SetGravityEnabled(m_GravityEnabled);
    }
}

void BodyActor::UpdateAabb()
{
    if (m_Scene != nullptr)
        m_Scene->m_World->updateSingleAabb(m_Body);
}

void BodyActor::BeforeStep(float step)
{
    if (!m_Kinematic || !m_HasTarget)
        return;
    const btTransform current = m_Body->getWorldTransform();
    const btTransform target = ToBullet(m_Target);
    btVector3 linear, angular;
    btTransformUtil::calculateVelocity(current, target, step, linear, angular);
    m_Body->setLinearVelocity(linear);
    m_Body->setAngularVelocity(angular);
    m_Body->setInterpolationWorldTransform(current);
}

void BodyActor::AfterStep()
{
    if (!m_Kinematic || !m_HasTarget)
        return;
    m_Body->setWorldTransform(ToBullet(m_Target));
    m_Body->setInterpolationWorldTransform(m_Body->getWorldTransform());
    m_HasTarget = false;
    UpdateAabb();
}

void BodyActor::AttachShape(Shape& shape)
{
    auto& impl = static_cast<ShapeImpl&>(shape);
    if (impl.m_Owner == this)
        return;
    if (impl.m_Owner != nullptr)
        impl.m_Owner->DetachShape(impl);
    impl.m_Owner = this;
    m_Shapes.push_back(&impl);
    RebuildCollisionShape();
}

void BodyActor::DetachShape(Shape& shape)
{
    auto& impl = static_cast<ShapeImpl&>(shape);
    if (impl.m_Owner != this)
        return;
    impl.m_Owner = nullptr;
    m_Shapes.remove(&impl);
    RebuildCollisionShape();
}

void ShapeImpl::SetLocalPose(const Pose& pose)
{
    m_LocalPose = pose;
    if (m_Owner != nullptr)
        m_Owner->RebuildCollisionShape();
}

void ShapeImpl::SetTrigger(bool trigger)
{
    m_Trigger = trigger;
    if (m_Owner != nullptr)
        m_Owner->RebuildCollisionShape();
}

void ShapeImpl::Release()
{
    if (m_Owner != nullptr)
        m_Owner->DetachShape(*this);
    KitDelete(this);
}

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
    Shape* CreateShape(const Geometry& geometry, Material& material) override
    {
        return KitNew<ShapeImpl>(geometry, material);
    }
    Actor* CreateRigidStatic(const Pose& pose) override { return KitNew<BodyActor>(pose, true); }
    RigidDynamic* CreateRigidDynamic(const Pose& pose) override { return KitNew<BodyActor>(pose, false); }
    void RegisterArticulations() override {}
    void RegisterHeightFields() override {}
    void Release() override { KitDelete(this); }

private:
    TolerancesScale m_Scale;
    uint32_t m_MaterialCount = 0;
};

bool CheckVersion(uint32_t version, const char* what)
{
    if (version == kVersion)
        return true;
    Report(kErrorInvalidParameter, __LINE__, "%s: version 0x%08x does not match the kit's 0x%08x", what, version,
           kVersion);
    return false;
}

class CookingImpl final : public Cooking
{
public:
    explicit CookingImpl(const CookingParams& params) : m_Params(params) {}
    const CookingParams& GetParams() const override { return m_Params; }
    void SetParams(const CookingParams& params) override { m_Params = params; }
    void Release() override { KitDelete(this); }

private:
    CookingParams m_Params;
};

class ControllerManagerImpl final : public ControllerManager
{
public:
    explicit ControllerManagerImpl(Scene& scene) : m_Scene(scene) {}
    Scene& GetScene() const override { return m_Scene; }
    void Release() override { KitDelete(this); }

private:
    Scene& m_Scene;
};
}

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
    g_Foundation = new (memory) FoundationImpl(allocator, errors);
    btAlignedAllocSetCustomAligned(&BulletAllocate, &BulletFree);
    return g_Foundation;
}

Physics* CreatePhysics(uint32_t version, Foundation& foundation, const TolerancesScale& scale, bool, void*)
{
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
    return KitNew<CookingImpl>(params);
}

ControllerManager* CreateControllerManager(Scene& scene)
{
    return KitNew<ControllerManagerImpl>(scene);
}

namespace
{
float& Axis(Vec3& v, uint32_t axis)
{
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}
}

uint32_t CreateRegionsFromWorldBounds(Bounds3* regions, const Bounds3& bounds, uint32_t subdivisions, uint32_t upAxis)
{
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
            Axis(region.maximum, axis0) = low0 + size0 * float(i + 1);
            Axis(region.minimum, axis1) = low1 + size1 * float(j);
            Axis(region.maximum, axis1) = low1 + size1 * float(j + 1);
            regions[count++] = region;
        }
    return count;
}
}
