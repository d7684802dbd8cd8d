#pragma once

// The kit's objects over Bullet, shared by its sources. An actor is one Bullet
// rigid body (mass 0 for statics) whose compound holds its simulation shapes,
// in the centre-of-mass frame (a lone shape at that frame is the body's shape
// itself); a shape without the simulation flag (a trigger,
// or a query-only shape) is a collision object of its own that follows the
// actor and never responds to contacts. Pairs pass the broadphase when the
// scene's filter shader keeps some pair of their shapes.

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <btBulletDynamicsCommon.h>

#include <map>
#include <utility>
#include <vector>

#include "Platform/PhysicsKit/PhysicsKit.h"

namespace physkit
{
namespace bullet
{
class BodyActor;
class SceneImpl;

// Reported through the foundation's error callback when its level lets the code through.
void Report(uint32_t code, int line, const char* format, ...);
AllocatorCallback& KitAllocator();
// A collision world of no objects for pair tests outside any scene; it lives
// with the foundation, whose allocator its memory comes from.
btCollisionWorld& QueryWorld();

template<typename T, typename... Arguments>
T* KitNew(Arguments&&... arguments)
{
    void* memory = KitAllocator().Allocate(sizeof(T), "PhysicsKit", __FILE__, __LINE__);
    return memory != nullptr ? new (memory) T(std::forward<Arguments>(arguments)...) : nullptr;
}

template<typename T>
void KitDelete(T* object)
{
    object->~T();
    KitAllocator().Deallocate(object);
}

inline btVector3 ToBullet(const Vec3& v)
{
    return btVector3(v.x, v.y, v.z);
}
inline Vec3 FromBullet(const btVector3& v)
{
    return {float(v.x()), float(v.y()), float(v.z())};
}
inline btTransform ToBullet(const Pose& pose)
{
    return btTransform(btQuaternion(pose.rotation.x, pose.rotation.y, pose.rotation.z, pose.rotation.w),
                       ToBullet(pose.position));
}
inline Pose FromBullet(const btTransform& transform)
{
    const btQuaternion q = transform.getRotation();
    return {FromBullet(transform.getOrigin()), {float(q.x()), float(q.y()), float(q.z()), float(q.w())}};
}

class TriangleMeshImpl final : public TriangleMesh
{
public:
    // remap: the source triangle of each triangle.
    TriangleMeshImpl(std::vector<Vec3> vertices, std::vector<uint32_t> indices, std::vector<uint32_t> remap);
    ~TriangleMeshImpl() override;
    uint32_t GetNbVertices() const override { return uint32_t(m_Vertices.size()); }
    uint32_t GetNbTriangles() const override { return uint32_t(m_Remap.size()); }
    const Vec3* GetVertices() const override { return m_Vertices.data(); }
    const uint32_t* GetTriangles() const override { return m_Indices.data(); }
    const uint32_t* GetTrianglesRemap() const override { return m_Remap.data(); }
    void Release() override { KitDelete(this); }

    std::vector<Vec3> m_Vertices;
    std::vector<uint32_t> m_Indices;
    std::vector<uint32_t> m_Remap;
    btTriangleIndexVertexArray* m_Array = nullptr;
    btBvhTriangleMeshShape* m_Shape = nullptr;
    // The angles at the mesh's inner edges, which keep a body sliding across
    // two coplanar triangles from catching on the edge between them.
    btTriangleInfoMap* m_EdgeInfo = nullptr;
};

class HeightFieldImpl final : public HeightField
{
public:
    explicit HeightFieldImpl(const HeightFieldDesc& desc);
    uint32_t GetNbRows() const override { return m_Rows; }
    uint32_t GetNbColumns() const override { return m_Columns; }
    int16_t GetHeight(uint32_t row, uint32_t column) const override;
    void Release() override { KitDelete(this); }

    uint32_t m_Rows, m_Columns;
    // In Bullet's order: along x (the rows) fastest.
    std::vector<int16_t> m_Heights;
    int16_t m_Lowest = 0, m_Highest = 0;
};

struct HullPlane
{
    float n[4] = {0, 0, 0, 0};
};

class ConvexMeshImpl final : public ConvexMesh
{
public:
    ConvexMeshImpl(std::vector<Vec3> vertices, std::vector<HullPlane> planes, float inflation)
        : m_Vertices(std::move(vertices)), m_Planes(std::move(planes)), m_Inflation(inflation)
    {
    }
    uint32_t GetNbVertices() const override { return uint32_t(m_Vertices.size()); }
    const Vec3* GetVertices() const override { return m_Vertices.data(); }
    uint32_t GetNbPolygons() const override { return uint32_t(m_Planes.size()); }
    void GetPolygonPlane(uint32_t index, float plane[4]) const override;
    float GetInflation() const override { return m_Inflation; }
    void Release() override { KitDelete(this); }

    std::vector<Vec3> m_Vertices;
    std::vector<HullPlane> m_Planes;
    float m_Inflation;
};

// The convex hull of the points, of at most vertexLimit vertices; false when
// the points span no volume.
bool ComputeHull(const Vec3* points, uint32_t count, uint32_t vertexLimit, std::vector<Vec3>& vertices,
                 std::vector<HullPlane>& planes);

// Meshes from the kit's cooked form; null (reported) for anything else.
ConvexMesh* ReadConvexMesh(InputStream& stream);
TriangleMesh* ReadTriangleMesh(InputStream& stream);
Cooking* NewCooking(const CookingParams& params);
RevoluteJoint* NewRevoluteJoint(Actor* actor0, const Pose& frame0, Actor* actor1, const Pose& frame1);
D6Joint* NewD6Joint(Actor* actor0, const Pose& frame0, Actor* actor1, const Pose& frame1);

// A Bullet shape for the geometry, owned by the caller (delete).
btCollisionShape* MakeBulletShape(const Geometry& geometry);
// The same for a shape of the kit's, ready to meet others in the simulation.
btCollisionShape* MakeSimulationShape(const Geometry& geometry);

// The state every joint kind shares: its actors and frames, the Bullet
// constraint that carries it (six axes, the twist about x) and its breaking.
class JointCore
{
public:
    JointCore(JointType type, Joint& owner);
    virtual ~JointCore();

    void Attach(BodyActor* actor0, BodyActor* actor1);
    // Puts the constraint into the world its actors share, or takes it out.
    void Refresh();
    // The actor is going away: the joint loses it and breaks, reported by its scene.
    void ActorGone(BodyActor& actor);
    void BeforeStep(float step);
    // True when the step's forces broke the joint.
    bool AfterStep(float step);
    void ApplyAxes();
    void RebuildConstraint();
    btTransform BulletFrame(uint32_t index) const;
    btRigidBody& BulletBody(uint32_t index) const;
    ConstraintInfo Info() const;

    JointType m_Type;
    Joint& m_Owner;
    BodyActor* m_Actors[2] = {nullptr, nullptr};
    Pose m_Frames[2];
    // The world's side of a joint without actor 0 or 1; the joint's own, so
    // that no Bullet memory outlives the kit.
    btRigidBody* m_WorldBody;
    btGeneric6DofSpring2Constraint* m_Constraint = nullptr;
    btJointFeedback m_Feedback;
    SceneImpl* m_World = nullptr;
    // The scene that reports the break of a joint that lost a body, until it has.
    SceneImpl* m_BreakToReportIn = nullptr;
    float m_BreakForce = 3.4028235e38f;
    float m_BreakTorque = 3.4028235e38f;
    uint32_t m_Flags = 0;
    float m_MinResponseThreshold = 0.0f;
    float m_InvMassScale[2] = {1.0f, 1.0f};
    float m_InvInertiaScale[2] = {1.0f, 1.0f};
    Vec3 m_Force, m_Torque;
    D6Motion m_Motion[6] = {kD6Locked, kD6Locked, kD6Locked, kD6Locked, kD6Locked, kD6Locked};
    JointAngularLimitPair m_TwistLimit;
    bool m_DriveEnabled = false;
    bool m_FreeSpin = false;
    float m_DriveVelocity = 0.0f;
    float m_DriveForceLimit = 3.4028235e38f;
    D6JointDrive m_TwistDrive{0.0f, 0.0f, 3.4028235e38f};
    Pose m_DrivePose;
};

// What a collision object of the kit stands for (its user index).
enum ObjectKind : int
{
    kObjectActor = 0,
    kObjectSensor = 1,
};

class ShapeImpl final : public Shape
{
public:
    ShapeImpl(const Geometry& geometry, Material& material, uint32_t flags, uint32_t& liveCount);
    ~ShapeImpl() override;
    const Geometry& GetGeometry() const override { return m_Geometry; }
    void SetGeometry(const Geometry& geometry) override;
    void SetLocalPose(const Pose& pose) override;
    Pose GetLocalPose() const override { return m_LocalPose; }
    void SetSimulationFilterData(const FilterData& data) override;
    FilterData GetSimulationFilterData() const override { return m_SimulationFilter; }
    void SetQueryFilterData(const FilterData& data) override { m_QueryFilter = data; }
    FilterData GetQueryFilterData() const override { return m_QueryFilter; }
    void SetFlags(uint32_t flags) override;
    uint32_t GetFlags() const override { return m_Flags; }
    void SetContactOffset(float offset) override { m_ContactOffset = offset; }
    float GetContactOffset() const override { return m_ContactOffset; }
    void SetRestOffset(float offset) override { m_RestOffset = offset; }
    float GetRestOffset() const override { return m_RestOffset; }
    void SetMaterial(Material& material) override;
    Material& GetMaterial() const override { return *m_Material; }
    Actor* GetActor() const override;
    void Release() override;

    bool IsSimulated() const { return (m_Flags & kShapeSimulation) != 0; }
    bool IsTrigger() const { return (m_Flags & kShapeTrigger) != 0; }
    // The filter shader's view of this side.
    uint32_t FilterAttributes() const;

    Geometry m_Geometry;
    Material* m_Material;
    btCollisionShape* m_Bullet;
    Pose m_LocalPose;
    FilterData m_SimulationFilter;
    FilterData m_QueryFilter;
    uint32_t m_Flags;
    float m_ContactOffset = 0.02f;
    float m_RestOffset = 0.0f;
    BodyActor* m_Owner = nullptr;
    // The shape's own collision object while it is not simulated and its actor is in a scene.
    btCollisionObject* m_Sensor = nullptr;
    uint32_t& m_LiveCount;
};

// Static and dynamic actors alike are Bullet rigid bodies: statics have no mass.
class BodyActor final : public RigidDynamic
{
public:
    BodyActor(const Pose& pose, bool isStatic);
    ~BodyActor() override;

    ActorType GetType() const override { return m_Static ? kActorRigidStatic : kActorRigidDynamic; }
    Pose GetGlobalPose() const override;
    void SetGlobalPose(const Pose& pose, bool wake) override;
    void AttachShape(Shape& shape) override;
    void DetachShape(Shape& shape, bool wakeOnLostTouch) override;
    uint32_t GetNbShapes() const override { return uint32_t(m_Shapes.size()); }
    uint32_t GetShapes(Shape** buffer, uint32_t bufferSize, uint32_t start) const override;
    Scene* GetScene() const override;
    void Release() override;

    void SetMass(float mass) override;
    float GetMass() const override { return m_Mass; }
    void SetMassSpaceInertiaTensor(const Vec3& tensor) override;
    Vec3 GetMassSpaceInertiaTensor() const override { return m_Inertia; }
    void SetCMassLocalPose(const Pose& pose) override;
    Pose GetCMassLocalPose() const override { return m_CMassLocalPose; }
    void SetKinematic(bool kinematic) override;
    bool IsKinematic() const override { return m_Kinematic; }
    void SetContinuousCollision(bool enabled) override;
    bool GetContinuousCollision() const override { return m_Continuous; }
    void SetKinematicTarget(const Pose& target) override;
    bool GetKinematicTarget(Pose& target) const override;
    void SetGravityEnabled(bool enabled) override;
    bool IsGravityEnabled() const override { return m_GravityEnabled; }
    void SetLinearVelocity(const Vec3& velocity, bool wake) override;
    Vec3 GetLinearVelocity() const override { return FromBullet(m_Body->getLinearVelocity()); }
    void SetAngularVelocity(const Vec3& velocity, bool wake) override;
    Vec3 GetAngularVelocity() const override { return FromBullet(m_Body->getAngularVelocity()); }
    void SetDamping(float linear, float angular) override { m_Body->setDamping(linear, angular); }
    float GetLinearDamping() const override { return float(m_Body->getLinearDamping()); }
    float GetAngularDamping() const override { return float(m_Body->getAngularDamping()); }
    void SetSleepThreshold(float threshold) override;
    float GetSleepThreshold() const override { return m_SleepThreshold; }
    void SetSolverIterationCounts(uint32_t positionIterations, uint32_t velocityIterations) override;
    void GetSolverIterationCounts(uint32_t& positionIterations, uint32_t& velocityIterations) const override;
    void SetMaxAngularVelocity(float velocity) override { m_MaxAngularVelocity = velocity; }
    float GetMaxAngularVelocity() const override { return m_MaxAngularVelocity; }
    void SetMaxDepenetrationVelocity(float velocity) override { m_MaxDepenetrationVelocity = velocity; }
    float GetMaxDepenetrationVelocity() const override { return m_MaxDepenetrationVelocity; }
    void AddForce(const Vec3& force, ForceMode mode) override;
    void AddTorque(const Vec3& torque, ForceMode mode) override;
    bool IsSleeping() const override { return !m_Static && !m_Kinematic && !m_Body->isActive(); }
    void WakeUp() override;

    void ApplyMassProperties();
    void RebuildCollisionShape();
    // The world pose of a shape of this actor.
    btTransform ShapeWorldTransform(const ShapeImpl& shape) const;
    void SyncSensors();
    void AddSensor(ShapeImpl& shape);
    void RemoveSensor(ShapeImpl& shape);
    void AddToWorld(SceneImpl& scene);
    void RemoveFromWorld();
    // Kinematic targets become velocities for the step, and poses after it.
    void BeforeStep(float step);
    void AfterStep();
    // The simulated shape of a compound child, for contact points.
    ShapeImpl* SimulatedShape(int childIndex) const;

    static btEmptyShape s_Empty;
    bool m_Static;
    bool m_Kinematic = false;
    bool m_GravityEnabled = true;
    bool m_Continuous = false;
    bool m_HasTarget = false;
    Pose m_Target;
    float m_Mass = 1.0f;
    Vec3 m_Inertia{1.0f, 1.0f, 1.0f};
    Pose m_CMassLocalPose;
    float m_SleepThreshold = 0.005f;
    float m_MaxAngularVelocity = 7.0f;
    float m_MaxDepenetrationVelocity = 1e32f;
    uint32_t m_PositionIterations = 4;
    uint32_t m_VelocityIterations = 1;
    btRigidBody* m_Body = nullptr;
    btCompoundShape m_Compound{false};
    // Every attached shape, and the simulated ones in compound child order.
    btAlignedObjectArray<ShapeImpl*> m_Shapes;
    btAlignedObjectArray<ShapeImpl*> m_CompoundShapes;
    // The joints that name this actor.
    btAlignedObjectArray<JointCore*> m_Joints;
    SceneImpl* m_Scene = nullptr;
};

// The shape and actor a collision object of the kit stands for, one shape at a time.
struct ObjectShapes
{
    BodyActor* actor = nullptr;
    ShapeImpl* sensor = nullptr;
    uint32_t Count() const { return sensor != nullptr ? 1 : uint32_t(actor->m_CompoundShapes.size()); }
    ShapeImpl* At(uint32_t i) const { return sensor != nullptr ? sensor : actor->m_CompoundShapes[int(i)]; }
};
ObjectShapes ShapesOf(const btCollisionObject& object);

// A pair passes the broadphase when the scene's filter shader keeps some pair of their shapes.
class ShaderPairFilter final : public btOverlapFilterCallback
{
public:
    bool needBroadphaseCollision(btBroadphaseProxy* first, btBroadphaseProxy* second) const override;
    // The shader's answer for two shapes; false when suppressed or killed.
    bool Keeps(const ShapeImpl& a, const ShapeImpl& b, uint32_t& pairFlags) const;

    FilterShader shader = nullptr;
    const void* constantBlock = nullptr;
    uint32_t constantBlockSize = 0;
};

// Pairs of shapes in touch, by shape addresses (the first a trigger for trigger pairs).
using ShapePairKey = std::pair<const ShapeImpl*, const ShapeImpl*>;
struct TouchingPair
{
    ShapeImpl* shapes[2] = {nullptr, nullptr};
    BodyActor* actors[2] = {nullptr, nullptr};
    bool trigger = false;
    std::vector<ContactPairPoint> points;
    bool hasImpulses = false;
};

class SceneImpl final : public Scene
{
public:
    explicit SceneImpl(const SceneDesc& desc);
    ~SceneImpl() override;

    void SetGravity(const Vec3& gravity) override;
    Vec3 GetGravity() const override { return m_Desc.gravity; }
    void SetBounceThresholdVelocity(float velocity) override { m_Desc.bounceThresholdVelocity = velocity; }
    float GetBounceThresholdVelocity() const override { return m_Desc.bounceThresholdVelocity; }
    uint32_t GetFlags() const override { return m_Desc.flags; }
    BroadPhaseType GetBroadPhaseType() const override { return m_Desc.broadPhaseType; }
    void SetSimulationEventCallback(SimulationEventCallback* callback) override { m_Desc.simulationEventCallback = callback; }
    SimulationEventCallback* GetSimulationEventCallback() const override { return m_Desc.simulationEventCallback; }
    uint32_t AddBroadPhaseRegion(const Bounds3& region, bool populate) override;
    uint32_t GetNbBroadPhaseRegions() const override { return uint32_t(m_Regions.size()); }
    Bounds3 GetBroadPhaseRegion(uint32_t index) const override;
    void AddActor(Actor& actor) override;
    void RemoveActor(Actor& actor) override;
    uint32_t GetNbActors(uint32_t typeFlags) const override;
    SimulationStatistics GetSimulationStatistics() const override;
    TaskManager* GetTaskManager() override { return &m_TaskManager; }
    bool Simulate(float step, LightCpuTask* completion, void* scratch, uint32_t scratchSize,
                  bool controlSimulation) override;
    bool FetchResults(bool block, uint32_t* errorState) override;
    bool Raycast(const Vec3& origin, const Vec3& unitDirection, float distance, QueryCallback& hits, uint32_t hitFlags,
                 const QueryFilterData& filterData, QueryFilterCallback* filterCallback) const override;
    bool Overlap(const Geometry& geometry, const Pose& pose, QueryCallback& hits, const QueryFilterData& filterData,
                 QueryFilterCallback* filterCallback) const override;
    void Release() override;

    void RunStep();
    // The shape leaves every pair it is in; its trigger pairs report a removed loss.
    void ForgetShape(const ShapeImpl& shape);
    // Wakes the bodies in touch with the actor.
    void WakeTouching(const BodyActor& actor);
    // Lets the pairs of a collision object pass the filter again.
    void Refilter(btCollisionObject& object);
    void ReportPairs();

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
    std::map<ShapePairKey, TouchingPair> m_Touching;
    std::vector<TriggerPair> m_RemovedTriggerPairs;
    // The joints acting in this scene, and those that broke in the last step.
    btAlignedObjectArray<JointCore*> m_Joints;
    std::vector<ConstraintInfo> m_BrokenJoints;
    // Joints broken by losing a body since the last report.
    btAlignedObjectArray<JointCore*> m_BreaksToReport;

private:
    class StepTask final : public LightCpuTask
    {
    public:
        explicit StepTask(SceneImpl& scene) : m_Scene(scene) {}
        void Run() override;
        const char* GetName() const override { return "Scene Step"; }

    private:
        SceneImpl& m_Scene;
    };

    StepTask m_StepTask;
    float m_Step = 0.0f;
    bool m_StepRunning = false;
    bool m_ReportsPending = false;
    std::atomic<bool> m_StepDone{false};
};
}
}
