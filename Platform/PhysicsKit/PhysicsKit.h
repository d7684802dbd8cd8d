#pragma once

// The physics kit: a rigid-body simulation over Bullet behind the objects the
// engine's 3D physics calls. A foundation (allocator and error callbacks), a
// physics object (materials, shapes, actors, scenes), a cooking object and
// scenes that step on the engine's workers through a CPU dispatcher and
// announce the end of a step by releasing a completion task. Objects are
// released by their own Release; a scene must be released before its physics
// object and the physics object before the foundation.

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace physkit
{
constexpr uint32_t kVersion = 0x03030300;

struct Vec3
{
    float x = 0.0f, y = 0.0f, z = 0.0f;
};
struct Quat
{
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;
};
struct Pose
{
    Vec3 position;
    Quat rotation;
};
struct Bounds3
{
    Vec3 minimum, maximum;
};

// Error codes; the foundation's error level is a mask of them.
enum ErrorCode : uint32_t
{
    kErrorNone = 0,
    kErrorDebugInfo = 1,
    kErrorDebugWarning = 2,
    kErrorInvalidParameter = 4,
    kErrorInvalidOperation = 8,
    kErrorOutOfMemory = 16,
    kErrorInternal = 32,
    kErrorAbort = 64,
    kErrorPerfWarning = 128,
    kErrorAll = 0xFFFFFFFFu,
};

class ErrorCallback
{
public:
    virtual ~ErrorCallback() = default;
    virtual void ReportError(uint32_t code, const char* message, const char* file, int line) = 0;
};

class AllocatorCallback
{
public:
    virtual ~AllocatorCallback() = default;
    // 16-byte aligned.
    virtual void* Allocate(size_t size, const char* typeName, const char* file, int line) = 0;
    virtual void Deallocate(void* pointer) = 0;
};

// Tasks ----------------------------------------------------------------------

class TaskManager;

class BaseTask
{
public:
    virtual ~BaseTask() = default;
    virtual void Run() = 0;
    virtual const char* GetName() const = 0;
    // Called by the dispatcher after Run.
    virtual void Release() = 0;
};

// A task that the task manager submits when its reference count drops to 0.
class LightCpuTask : public BaseTask
{
public:
    // The continuation gets a reference that Release removes; the count becomes 1.
    void SetContinuation(TaskManager& manager, LightCpuTask* continuation);
    void Release() override;
    virtual void AddReference();
    virtual void RemoveReference();
    virtual int32_t GetReference() const;

protected:
    uint16_t m_EventID = 0xFFFF;
    uint16_t m_ProfileStat = 0;
    TaskManager* m_TaskManager = nullptr;
    LightCpuTask* m_Continuation = nullptr;
    std::atomic<int32_t> m_RefCount{0};
};

class CpuDispatcher
{
public:
    virtual ~CpuDispatcher() = default;
    // Runs task.Run() then task.Release(), on any thread.
    virtual void SubmitTask(BaseTask& task) = 0;
    virtual uint32_t GetWorkerCount() const = 0;
};

class TaskManager
{
public:
    explicit TaskManager(CpuDispatcher& dispatcher) : m_Dispatcher(dispatcher) {}
    void Submit(BaseTask& task) { m_Dispatcher.SubmitTask(task); }

private:
    CpuDispatcher& m_Dispatcher;
};

// Foundation, physics, cooking ------------------------------------------------

class Foundation
{
public:
    virtual ~Foundation() = default;
    virtual void SetErrorLevel(uint32_t mask) = 0;
    virtual uint32_t GetErrorLevel() const = 0;
    virtual void Release() = 0;
};
// Null (reported through the callback) for another version.
Foundation* CreateFoundation(uint32_t version, AllocatorCallback& allocator, ErrorCallback& errors);

struct TolerancesScale
{
    float length = 1.0f;
    float mass = 1000.0f;
    float speed = 10.0f;
};

enum CombineMode : int32_t
{
    kCombineAverage = 0,
    kCombineMin = 1,
    kCombineMultiply = 2,
    kCombineMax = 3,
};

// What every object that its owner releases shares: a material, a mesh or a
// height field can be released through it without knowing its kind.
class Base
{
public:
    virtual ~Base() = default;
    virtual void Release() = 0;
};

class Material : public Base
{
public:
    virtual void SetStaticFriction(float value) = 0;
    virtual void SetDynamicFriction(float value) = 0;
    virtual void SetRestitution(float value) = 0;
    virtual void SetFrictionCombineMode(CombineMode mode) = 0;
    virtual void SetRestitutionCombineMode(CombineMode mode) = 0;
    virtual float GetStaticFriction() const = 0;
    virtual float GetDynamicFriction() const = 0;
    virtual float GetRestitution() const = 0;
    virtual CombineMode GetFrictionCombineMode() const = 0;
    virtual CombineMode GetRestitutionCombineMode() const = 0;
};

enum GeometryType : int32_t
{
    kGeometrySphere = 0,
    kGeometryPlane = 1,
    kGeometryCapsule = 2,
    kGeometryBox = 3,
    kGeometryConvexMesh = 4,
    kGeometryTriangleMesh = 5,
    kGeometryHeightField = 6,
};

// Meshes that shapes share; released by their owner once no shape uses them.
class TriangleMesh : public Base
{
public:
    virtual uint32_t GetNbVertices() const = 0;
    virtual uint32_t GetNbTriangles() const = 0;
    virtual const Vec3* GetVertices() const = 0;
    // Three indices a triangle.
    virtual const uint32_t* GetTriangles() const = 0;
    // The source triangle of each kit triangle.
    virtual const uint32_t* GetTrianglesRemap() const = 0;
};
class ConvexMesh : public Base
{
public:
    virtual uint32_t GetNbVertices() const = 0;
    virtual const Vec3* GetVertices() const = 0;
    // The hull's faces, each as the plane n.x * x + n.y * y + n.z * z + d = 0 with the normal outwards.
    virtual uint32_t GetNbPolygons() const = 0;
    virtual void GetPolygonPlane(uint32_t index, float plane[4]) const = 0;
    // The distance by which collisions inflate the hull.
    virtual float GetInflation() const = 0;
};

// One sample of a height field: its height in steps of the geometry's height
// scale and the materials of its cell's two triangles.
struct HeightFieldSample
{
    int16_t height = 0;
    uint8_t materialIndex0 = 0;
    uint8_t materialIndex1 = 0;
};

// Rows run along x and columns along z; sample (row, column) is at
// samples + (row * nbColumns + column) * sampleStride bytes.
struct HeightFieldDesc
{
    uint32_t nbRows = 0;
    uint32_t nbColumns = 0;
    const HeightFieldSample* samples = nullptr;
    uint32_t sampleStride = sizeof(HeightFieldSample);
};

// A grid of heights that shapes share, its first sample at the shape's origin.
class HeightField : public Base
{
public:
    virtual uint32_t GetNbRows() const = 0;
    virtual uint32_t GetNbColumns() const = 0;
    // 0 outside the grid.
    virtual int16_t GetHeight(uint32_t row, uint32_t column) const = 0;
};

struct MeshScale
{
    Vec3 scale{1.0f, 1.0f, 1.0f};
    Quat rotation;
};

// Triangle mesh flag: the triangles' winding is reversed.
constexpr uint16_t kMeshFlagDoubleSided = 0x2;
constexpr uint16_t kMeshFlagFlipNormals = 0x1;

// A sphere (radius), a capsule along x (radius, halfHeight), a box
// (halfExtents), the plane x = 0 with its normal along +x, a convex or
// triangle mesh under a mesh scale, or a height field whose samples lie
// rowScale apart along x, columnScale apart along z and heightScale a step up.
struct Geometry
{
    GeometryType type = kGeometrySphere;
    float radius = 0.5f;
    float halfHeight = 0.5f;
    Vec3 halfExtents{0.5f, 0.5f, 0.5f};
    MeshScale meshScale;
    ConvexMesh* convexMesh = nullptr;
    TriangleMesh* triangleMesh = nullptr;
    uint16_t meshFlags = 0;
    HeightField* heightField = nullptr;
    float heightScale = 1.0f;
    float rowScale = 1.0f;
    float columnScale = 1.0f;
};

// The four words that the scene's filter shader and the queries read.
struct FilterData
{
    uint32_t word0 = 0, word1 = 0, word2 = 0, word3 = 0;
};

enum ShapeFlags : uint32_t
{
    kShapeSimulation = 0x1,
    kShapeSceneQuery = 0x2,
    kShapeTrigger = 0x4,
    kShapeVisualization = 0x8,
};

class Actor;
class Scene;

class Shape
{
public:
    virtual ~Shape() = default;
    virtual const Geometry& GetGeometry() const = 0;
    // Of the same type as the shape's; another type is reported and refused.
    virtual void SetGeometry(const Geometry& geometry) = 0;
    virtual void SetLocalPose(const Pose& pose) = 0;
    virtual Pose GetLocalPose() const = 0;
    virtual void SetSimulationFilterData(const FilterData& data) = 0;
    virtual FilterData GetSimulationFilterData() const = 0;
    virtual void SetQueryFilterData(const FilterData& data) = 0;
    virtual FilterData GetQueryFilterData() const = 0;
    // A trigger shape takes no simulation flag (reported and cleared).
    virtual void SetFlags(uint32_t flags) = 0;
    virtual uint32_t GetFlags() const = 0;
    virtual void SetContactOffset(float offset) = 0;
    virtual float GetContactOffset() const = 0;
    virtual void SetRestOffset(float offset) = 0;
    virtual float GetRestOffset() const = 0;
    virtual void SetMaterial(Material& material) = 0;
    virtual Material& GetMaterial() const = 0;
    // The actor it is attached to, or null.
    virtual Actor* GetActor() const = 0;
    virtual void Release() = 0;
    void* userData = nullptr;
};

// The world pose of a shape: its actor's pose composed with its local pose.
Pose GetShapeGlobalPose(const Shape& shape);
// The world box around a geometry at a pose, grown by inflation around its centre.
Bounds3 ComputeGeometryBounds(const Geometry& geometry, const Pose& pose, float inflation);
Pose Compose(const Pose& first, const Pose& second);

enum ActorType : int32_t
{
    kActorRigidStatic = 0,
    kActorRigidDynamic = 1,
};
enum ActorTypeFlags : uint32_t
{
    kActorTypeStatic = 1,
    kActorTypeDynamic = 2,
};

class Actor
{
public:
    virtual ~Actor() = default;
    virtual ActorType GetType() const = 0;
    virtual Pose GetGlobalPose() const = 0;
    virtual void SetGlobalPose(const Pose& pose, bool wake = true) = 0;
    // The shape moves to this actor; a shape is attached to one actor at a time.
    virtual void AttachShape(Shape& shape) = 0;
    // Touching bodies wake when wakeOnLostTouch is set.
    virtual void DetachShape(Shape& shape, bool wakeOnLostTouch = true) = 0;
    virtual uint32_t GetNbShapes() const = 0;
    // Copies up to bufferSize shapes from index start on; the count copied.
    virtual uint32_t GetShapes(Shape** buffer, uint32_t bufferSize, uint32_t start = 0) const = 0;
    // The scene it is in, or null.
    virtual Scene* GetScene() const = 0;
    // Removes it from its scene first; its shapes are released with it.
    virtual void Release() = 0;
    void* userData = nullptr;
};

enum ForceMode : int32_t
{
    kForceModeForce = 0,
    kForceModeImpulse = 1,
    kForceModeVelocityChange = 2,
    kForceModeAcceleration = 3,
};

enum RigidBodyFlags : uint32_t
{
    kRigidBodyKinematic = 0x1,
    kRigidBodyContinuousCollision = 0x4,
};

class RigidDynamic : public Actor
{
public:
    virtual void SetMass(float mass) = 0;
    virtual float GetMass() const = 0;
    // A component of 0 is an infinite moment about that axis.
    virtual void SetMassSpaceInertiaTensor(const Vec3& tensor) = 0;
    virtual Vec3 GetMassSpaceInertiaTensor() const = 0;
    // The centre of mass and the inertia frame in the actor's frame.
    virtual void SetCMassLocalPose(const Pose& pose) = 0;
    virtual Pose GetCMassLocalPose() const = 0;
    virtual void SetKinematic(bool kinematic) = 0;
    virtual bool IsKinematic() const = 0;
    virtual void SetContinuousCollision(bool enabled) = 0;
    virtual bool GetContinuousCollision() const = 0;
    // A kinematic actor reaches the target at the end of the next step.
    virtual void SetKinematicTarget(const Pose& target) = 0;
    virtual bool GetKinematicTarget(Pose& target) const = 0;
    virtual void SetGravityEnabled(bool enabled) = 0;
    virtual bool IsGravityEnabled() const = 0;
    virtual void SetLinearVelocity(const Vec3& velocity, bool wake = true) = 0;
    virtual Vec3 GetLinearVelocity() const = 0;
    virtual void SetAngularVelocity(const Vec3& velocity, bool wake = true) = 0;
    virtual Vec3 GetAngularVelocity() const = 0;
    virtual void SetDamping(float linear, float angular) = 0;
    virtual float GetLinearDamping() const = 0;
    virtual float GetAngularDamping() const = 0;
    virtual void SetSleepThreshold(float threshold) = 0;
    virtual float GetSleepThreshold() const = 0;
    virtual void SetSolverIterationCounts(uint32_t positionIterations, uint32_t velocityIterations) = 0;
    virtual void GetSolverIterationCounts(uint32_t& positionIterations, uint32_t& velocityIterations) const = 0;
    virtual void SetMaxAngularVelocity(float velocity) = 0;
    virtual float GetMaxAngularVelocity() const = 0;
    virtual void SetMaxDepenetrationVelocity(float velocity) = 0;
    virtual float GetMaxDepenetrationVelocity() const = 0;
    virtual void AddForce(const Vec3& force, ForceMode mode) = 0;
    virtual void AddTorque(const Vec3& torque, ForceMode mode) = 0;
    virtual bool IsSleeping() const = 0;
    virtual void WakeUp() = 0;
};

// The extensions' mass helpers: the mass spread over the actor's simulation
// shapes (non-simulation ones too when asked) by their volumes, the centre of
// mass fixed at massLocalPosition when one is given.
void SetMassAndUpdateInertia(RigidDynamic& actor, float mass, const Vec3* massLocalPosition,
                             bool includeNonSimulationShapes);
// A force or impulse (the only modes taken) at a world point.
void AddForceAtPosition(RigidDynamic& actor, const Vec3& force, const Vec3& position, ForceMode mode);

// Pair filtering --------------------------------------------------------------

// What the filter shader learns about each side besides its filter data.
enum FilterObjectAttributes : uint32_t
{
    kFilterObjectRigidStatic = 0x0,
    kFilterObjectRigidDynamic = 0x1,
    kFilterObjectKinematic = 0x10,
    kFilterObjectTrigger = 0x20,
};
// The filter shader's answer: 0 keeps the pair with the pair flags written.
enum FilterFlags : uint32_t
{
    kFilterKeep = 0,
    kFilterKill = 0x1,
    kFilterSuppress = 0x2,
};
enum PairFlags : uint32_t
{
    kPairSolveContact = 0x1,
    kPairNotifyTouchFound = 0x4,
    kPairNotifyTouchPersists = 0x8,
    kPairNotifyTouchLost = 0x10,
    kPairNotifyContactPoints = 0x200,
    kPairDetectDiscreteContact = 0x400,
    kPairDetectContinuousContact = 0x800,
};

// Whether a pair of shapes is kept, and which reports it makes.
using FilterShader = uint32_t (*)(uint32_t attributes0, const FilterData& filterData0, uint32_t attributes1,
                                  const FilterData& filterData1, uint32_t& pairFlags, const void* constantBlock,
                                  uint32_t constantBlockSize);

// Reports ---------------------------------------------------------------------

struct ContactPairPoint
{
    Vec3 position;
    float separation = 0.0f;
    Vec3 normal;
    Vec3 impulse;
};

enum ContactPairFlags : uint32_t
{
    kContactPairRemovedShape0 = 0x1,
    kContactPairRemovedShape1 = 0x2,
    kContactPairHasImpulses = 0x8,
};
enum ContactPairHeaderFlags : uint32_t
{
    kContactPairHeaderRemovedActor0 = 0x1,
    kContactPairHeaderRemovedActor1 = 0x2,
};

struct ContactPairHeader
{
    Actor* actors[2] = {nullptr, nullptr};
    uint32_t flags = 0;
};

struct ContactPair
{
    Shape* shapes[2] = {nullptr, nullptr};
    // The touch events of the pair this step (PairFlags' notify bits).
    uint32_t events = 0;
    uint32_t flags = 0;
    uint32_t contactCount = 0;
    const ContactPairPoint* points = nullptr;
    // Copies up to capacity points; the count copied.
    uint32_t ExtractContacts(ContactPairPoint* buffer, uint32_t capacity) const;
};

enum TriggerPairFlags : uint32_t
{
    kTriggerPairRemovedTrigger = 0x1,
    kTriggerPairRemovedOther = 0x2,
};

struct TriggerPair
{
    // Only compared once removed (the flags say so).
    Shape* triggerShape = nullptr;
    Actor* triggerActor = nullptr;
    Shape* otherShape = nullptr;
    Actor* otherActor = nullptr;
    // kPairNotifyTouchFound or kPairNotifyTouchLost.
    uint32_t status = 0;
    uint32_t flags = 0;
};

struct ConstraintInfo
{
    void* constraint = nullptr;
    void* externalReference = nullptr;
    uint32_t type = 0;
};

// Reports delivered by FetchResults on its thread; every call has a default that does nothing.
class SimulationEventCallback
{
public:
    virtual ~SimulationEventCallback() = default;
    virtual void OnConstraintBreak(ConstraintInfo* /*constraints*/, uint32_t /*count*/) {}
    virtual void OnWake(Actor** /*actors*/, uint32_t /*count*/) {}
    virtual void OnSleep(Actor** /*actors*/, uint32_t /*count*/) {}
    virtual void OnContact(const ContactPairHeader& /*header*/, const ContactPair* /*pairs*/, uint32_t /*count*/) {}
    virtual void OnTrigger(TriggerPair* /*pairs*/, uint32_t /*count*/) {}
};

// Scene queries -----------------------------------------------------------------

enum QueryFlags : uint32_t
{
    kQueryStatic = 0x1,
    kQueryDynamic = 0x2,
    kQueryPrefilter = 0x4,
    kQueryPostfilter = 0x8,
    kQueryAnyHit = 0x10,
};
enum HitFlags : uint32_t
{
    kHitPosition = 0x1,
    kHitNormal = 0x2,
    kHitDistance = 0x4,
    kHitUV = 0x8,
    kHitMeshBothSides = 0x80,
};
enum QueryHitType : uint32_t
{
    kQueryHitNone = 0,
    kQueryHitTouch = 1,
    kQueryHitBlock = 2,
};

struct QueryFilterData
{
    FilterData data;
    uint32_t flags = kQueryStatic | kQueryDynamic;
};

struct QueryHit
{
    Actor* actor = nullptr;
    Shape* shape = nullptr;
    // The kit triangle of a mesh hit, 0xFFFFFFFF for other shapes.
    uint32_t faceIndex = 0xFFFFFFFFu;
    Vec3 position;
    Vec3 normal;
    float distance = 3.4028235e38f;
    float u = 0.0f, v = 0.0f;
};

class QueryFilterCallback
{
public:
    virtual ~QueryFilterCallback() = default;
    virtual QueryHitType PreFilter(const FilterData& queryData, const Shape& shape, const Actor& actor,
                                   uint32_t& hitFlags) = 0;
    virtual QueryHitType PostFilter(const FilterData& queryData, const QueryHit& hit) = 0;
};

// Where a query puts its hits: the nearest blocking hit, and touching hits
// (nearer than it) in batches of the buffer's size handed to ProcessTouches.
class QueryCallback
{
public:
    QueryCallback(QueryHit* touches, uint32_t maxTouches) : touches(touches), maxNbTouches(maxTouches) {}
    virtual ~QueryCallback() = default;
    // False ends the query.
    virtual bool ProcessTouches(const QueryHit* /*hits*/, uint32_t /*count*/) { return true; }
    virtual void FinalizeQuery() {}

    QueryHit block;
    bool hasBlock = false;
    QueryHit* touches;
    uint32_t maxNbTouches;
    uint32_t nbTouches = 0;
};

enum BroadPhaseType : int32_t
{
    kBroadPhaseSweepAndPrune = 0,
    kBroadPhaseMultiBoxPruning = 1,
};

enum SceneFlags : uint32_t
{
    kSceneEnableContinuousCollision = 1u << 2,
    kSceneAdaptiveForce = 1u << 4,
    kSceneKinematicStaticPairs = 1u << 5,
    kSceneKinematicKinematicPairs = 1u << 6,
    kScenePersistentContactManifolds = 1u << 9,
};

struct SceneLimits
{
    uint32_t maxActors = 0, maxBodies = 0, maxStaticShapes = 0, maxDynamicShapes = 0, maxAggregates = 0,
             maxConstraints = 0, maxRegions = 0, maxObjectsPerRegion = 0;
};

struct SceneDesc
{
    Vec3 gravity;
    SimulationEventCallback* simulationEventCallback = nullptr;
    const void* contactModifyCallback = nullptr;
    const void* ccdContactModifyCallback = nullptr;
    const void* filterShaderData = nullptr;
    uint32_t filterShaderDataSize = 0;
    FilterShader filterShader = nullptr;
    const void* filterCallback = nullptr;
    BroadPhaseType broadPhaseType = kBroadPhaseSweepAndPrune;
    const void* broadPhaseCallback = nullptr;
    SceneLimits limits;
    float meshContactMargin = 0.01f;
    int32_t frictionType = 0;
    float contactCorrelationDistance = 0.025f;
    float bounceThresholdVelocity = 0.2f;
    float frictionOffsetThreshold = 0.04f;
    uint32_t flags = kSceneEnableContinuousCollision;
    CpuDispatcher* cpuDispatcher = nullptr;
    const void* gpuDispatcher = nullptr;
    const void* spuDispatcher = nullptr;
    int32_t staticStructure = 1;
    int32_t dynamicStructure = 1;
    uint32_t dynamicTreeRebuildRateHint = 100;
    void* userData = nullptr;
    uint32_t solverBatchSize = 32;
    uint32_t nbContactDataBlocks = 0;
    uint32_t maxNbContactDataBlocks = 65536;
    uint32_t contactReportStreamBufferSize = 8192;
    uint32_t ccdMaxPasses = 1;
    float wakeCounterResetValue = 0.4f;
    Bounds3 sanityBounds{{-1e30f, -1e30f, -1e30f}, {1e30f, 1e30f, 1e30f}};
};

struct SimulationStatistics
{
    uint32_t nbActiveDynamicBodies = 0;
    // Rigid dynamic actors, kinematic ones included.
    uint32_t nbDynamicBodies = 0;
    uint32_t nbStaticBodies = 0;
};

class Scene
{
public:
    virtual ~Scene() = default;
    virtual void SetGravity(const Vec3& gravity) = 0;
    virtual Vec3 GetGravity() const = 0;
    virtual void SetBounceThresholdVelocity(float velocity) = 0;
    virtual float GetBounceThresholdVelocity() const = 0;
    virtual uint32_t GetFlags() const = 0;
    virtual BroadPhaseType GetBroadPhaseType() const = 0;
    virtual void SetSimulationEventCallback(SimulationEventCallback* callback) = 0;
    virtual SimulationEventCallback* GetSimulationEventCallback() const = 0;
    // The region's index; populate is accepted and ignored.
    virtual uint32_t AddBroadPhaseRegion(const Bounds3& region, bool populate) = 0;
    virtual uint32_t GetNbBroadPhaseRegions() const = 0;
    virtual Bounds3 GetBroadPhaseRegion(uint32_t index) const = 0;
    virtual void AddActor(Actor& actor) = 0;
    virtual void RemoveActor(Actor& actor) = 0;
    virtual uint32_t GetNbActors(uint32_t typeFlags) const = 0;
    virtual SimulationStatistics GetSimulationStatistics() const = 0;
    virtual TaskManager* GetTaskManager() = 0;
    // Starts one step of the given length on the dispatcher; the completion
    // task gets a reference that the kit removes once the step is done.
    // False (reported) for a step that is not positive or while a step runs.
    virtual bool Simulate(float step, LightCpuTask* completion, void* scratch, uint32_t scratchSize,
                          bool controlSimulation) = 0;
    // Waits for the step when block is set (else false while it runs), then
    // makes its results readable; true when there was nothing to wait for.
    virtual bool FetchResults(bool block, uint32_t* errorState) = 0;
    // True when anything was hit; unitDirection must have length 1.
    virtual bool Raycast(const Vec3& origin, const Vec3& unitDirection, float distance, QueryCallback& hits,
                         uint32_t hitFlags, const QueryFilterData& filterData,
                         QueryFilterCallback* filterCallback) const = 0;
    // Every shape the geometry at the pose overlaps, as touches or a block.
    virtual bool Overlap(const Geometry& geometry, const Pose& pose, QueryCallback& hits,
                         const QueryFilterData& filterData, QueryFilterCallback* filterCallback) const = 0;
    virtual void Release() = 0;
};

// The geometry queries: a sphere swept from a pose along a unit direction
// against a geometry at its pose; false without a hit within the distance. A
// sphere that starts inside gives distance 0 with the penetration depth as a
// negative distance when asked.
bool SweepSphere(float radius, const Vec3& start, const Vec3& unitDirection, float distance, const Geometry& geometry,
                 const Pose& pose, QueryHit& hit, bool computePenetration);

// Cuts the bounds into subdivisions x subdivisions regions over the two axes
// other than upAxis; returns the count written into regions.
uint32_t CreateRegionsFromWorldBounds(Bounds3* regions, const Bounds3& bounds, uint32_t subdivisions, uint32_t upAxis);

// Joints ------------------------------------------------------------------------

// A joint ties actor 0 to actor 1 (either may be null: the world) through a
// local frame on each, given in the actor's frame. Angles and angular
// velocities are those of frame 1 relative to frame 0 about frame 0's x axis.
enum ConstraintFlags : uint32_t
{
    kConstraintBroken = 0x1,
    kConstraintCollisionEnabled = 0x8,
    kConstraintVisualization = 0x20,
    kConstraintDisablePreprocessing = 0x200,
};
enum JointType : uint32_t
{
    kJointRevolute = 1,
    kJointD6 = 2,
};

struct JointAngularLimitPair
{
    float upper = 1.5707964f;
    float lower = -1.5707964f;
    float restitution = 0.0f;
    float bounceThreshold = 0.0f;
    float stiffness = 0.0f;
    float damping = 0.0f;
    float contactDistance = 0.1f;
};

class Joint
{
public:
    virtual ~Joint() = default;
    virtual JointType GetType() const = 0;
    // Either may be null (the world); a joint whose actors differ in scene does not act.
    virtual void SetActors(Actor* actor0, Actor* actor1) = 0;
    virtual void GetActors(Actor*& actor0, Actor*& actor1) const = 0;
    virtual void SetLocalPose(uint32_t actorIndex, const Pose& pose) = 0;
    virtual Pose GetLocalPose(uint32_t actorIndex) const = 0;
    // The joint breaks at the end of a step whose constraint force or torque
    // (about the anchor) exceeds these; the scene reports it at FetchResults.
    virtual void SetBreakForce(float force, float torque) = 0;
    virtual void GetBreakForce(float& force, float& torque) const = 0;
    virtual void SetConstraintFlag(ConstraintFlags flag, bool value) = 0;
    virtual uint32_t GetConstraintFlags() const = 0;
    virtual void SetMinResponseThreshold(float threshold) = 0;
    virtual float GetMinResponseThreshold() const = 0;
    virtual void SetInvMassScale(uint32_t actorIndex, float scale) = 0;
    virtual float GetInvMassScale(uint32_t actorIndex) const = 0;
    virtual void SetInvInertiaScale(uint32_t actorIndex, float scale) = 0;
    virtual float GetInvInertiaScale(uint32_t actorIndex) const = 0;
    // The force and torque (about the anchor) the joint applied to actor 0 in the last step.
    virtual void GetConstraintForces(Vec3& linear, Vec3& angular) const = 0;
    // The current twist angle.
    virtual float GetTwistAngle() const = 0;
    virtual void Release() = 0;
    void* userData = nullptr;
};

enum RevoluteJointFlags : uint32_t
{
    kRevoluteLimitEnabled = 0x1,
    kRevoluteDriveEnabled = 0x2,
    kRevoluteDriveFreeSpin = 0x4,
};

// Rotation about frame 0's x axis only, with an optional limit and a velocity drive.
class RevoluteJoint : public Joint
{
public:
    virtual void SetLimit(const JointAngularLimitPair& limit) = 0;
    virtual JointAngularLimitPair GetLimit() const = 0;
    virtual void SetDriveVelocity(float velocity) = 0;
    virtual float GetDriveVelocity() const = 0;
    virtual void SetDriveForceLimit(float limit) = 0;
    virtual float GetDriveForceLimit() const = 0;
    virtual void SetRevoluteJointFlag(RevoluteJointFlags flag, bool value) = 0;
    virtual uint32_t GetRevoluteJointFlags() const = 0;
};

enum D6Axis : uint32_t
{
    kD6X = 0,
    kD6Y = 1,
    kD6Z = 2,
    kD6Twist = 3,
    kD6Swing1 = 4,
    kD6Swing2 = 5,
};
enum D6Motion : uint32_t
{
    kD6Locked = 0,
    kD6Limited = 1,
    kD6Free = 2,
};
struct D6JointDrive
{
    float stiffness = 0.0f;
    float damping = 0.0f;
    float forceLimit = 3.4028235e38f;
};

// Six axes, each locked (the default), limited (the twist only) or free; a
// spring drive on the twist towards the drive pose's rotation about x.
class D6Joint : public Joint
{
public:
    virtual void SetMotion(D6Axis axis, D6Motion motion) = 0;
    virtual D6Motion GetMotion(D6Axis axis) const = 0;
    virtual void SetTwistLimit(const JointAngularLimitPair& limit) = 0;
    virtual JointAngularLimitPair GetTwistLimit() const = 0;
    virtual void SetTwistDrive(const D6JointDrive& drive) = 0;
    virtual D6JointDrive GetTwistDrive() const = 0;
    virtual void SetDrivePosition(const Pose& pose) = 0;
    virtual Pose GetDrivePosition() const = 0;
};

// Cooking ---------------------------------------------------------------------

class OutputStream
{
public:
    virtual ~OutputStream() = default;
    // The count written.
    virtual uint32_t Write(const void* data, uint32_t count) = 0;
};
class InputStream
{
public:
    virtual ~InputStream() = default;
    // The count read, fewer at the end.
    virtual uint32_t Read(void* destination, uint32_t count) = 0;
};

struct BoundedData
{
    uint32_t count = 0;
    uint32_t stride = 0;
    const void* data = nullptr;
};

enum ConvexFlags : uint16_t
{
    kConvexComputeHull = 0x4,
    kConvexInflate = 0x8,
};
struct ConvexMeshDesc
{
    BoundedData points;
    BoundedData polygons;
    BoundedData indices;
    uint16_t flags = 0;
    uint16_t vertexLimit = 256;
};
struct TriangleMeshDesc
{
    BoundedData points;
    // Three 32-bit indices a triangle.
    BoundedData triangles;
    // kMeshFlagFlipNormals reverses every triangle's winding.
    uint16_t flags = 0;
    float convexEdgeThreshold = 0.001f;
};

class Physics
{
public:
    virtual ~Physics() = default;
    virtual const TolerancesScale& GetTolerancesScale() const = 0;
    virtual Scene* CreateScene(const SceneDesc& desc) = 0;
    virtual Material* CreateMaterial(float staticFriction, float dynamicFriction, float restitution) = 0;
    virtual uint32_t GetNbMaterials() const = 0;
    // Flags simulation, scene query and visualisation unless others are given.
    virtual Shape* CreateShape(const Geometry& geometry, Material& material,
                               uint32_t flags = kShapeSimulation | kShapeSceneQuery | kShapeVisualization) = 0;
    virtual uint32_t GetNbShapes() const = 0;
    // Vertices and 32-bit triangle indices, three a triangle; null (reported) for indices out of range.
    virtual TriangleMesh* CreateTriangleMesh(const Vec3* vertices, uint32_t vertexCount, const uint32_t* indices,
                                             uint32_t triangleCount) = 0;
    // The hull of the points; null (reported) for fewer than four.
    virtual ConvexMesh* CreateConvexMesh(const Vec3* vertices, uint32_t vertexCount) = 0;
    // Meshes read from cooked data; null (reported) for data that are not a cooked mesh.
    virtual ConvexMesh* CreateConvexMesh(InputStream& stream) = 0;
    virtual TriangleMesh* CreateTriangleMesh(InputStream& stream) = 0;
    // The samples are copied; null (reported) for fewer than two rows or columns or no samples.
    virtual HeightField* CreateHeightField(const HeightFieldDesc& desc) = 0;
    // Null (reported) for a frame that is not a pose.
    virtual RevoluteJoint* CreateRevoluteJoint(Actor* actor0, const Pose& frame0, Actor* actor1,
                                               const Pose& frame1) = 0;
    virtual D6Joint* CreateD6Joint(Actor* actor0, const Pose& frame0, Actor* actor1, const Pose& frame1) = 0;
    virtual Actor* CreateRigidStatic(const Pose& pose) = 0;
    virtual RigidDynamic* CreateRigidDynamic(const Pose& pose) = 0;
    virtual void RegisterArticulations() = 0;
    virtual void RegisterHeightFields() = 0;
    virtual void Release() = 0;
};
// Null (reported) for another version.
Physics* CreatePhysics(uint32_t version, Foundation& foundation, const TolerancesScale& scale, bool trackAllocations,
                       void* profileZoneManager);
bool InitExtensions(Physics& physics);
void CloseExtensions();

constexpr uint32_t kMeshPreprocessDisableCleanMesh = 0x8;

struct CookingParams
{
    int32_t targetPlatform = 0;
    float skinWidth = 0.025f;
    float areaTestEpsilon = 0.06f;
    bool suppressTriangleMeshRemapTable = false;
    bool buildTriangleAdjacencies = false;
    TolerancesScale scale;
    // kMeshPreprocessDisableCleanMesh keeps degenerate triangles.
    uint32_t meshPreprocessParams = 0;
    int32_t meshCookingHint = 0;
    float meshWeldTolerance = 0.0f;
    float meshSizePerformanceTradeOff = 0.55f;
};

class Cooking
{
public:
    virtual ~Cooking() = default;
    virtual const CookingParams& GetParams() const = 0;
    virtual void SetParams(const CookingParams& params) = 0;
    // The hull of the points (of at most vertexLimit vertices) into the stream; false (reported) when none forms.
    virtual bool CookConvexMesh(const ConvexMeshDesc& desc, OutputStream& stream) = 0;
    // False (reported) for indices out of range or no triangle left.
    virtual bool CookTriangleMesh(const TriangleMeshDesc& desc, OutputStream& stream) = 0;
    // Cooks and creates the mesh in the physics object at once.
    virtual TriangleMesh* CreateTriangleMesh(const TriangleMeshDesc& desc, Physics& physics) = 0;
    virtual void Release() = 0;
};
Cooking* CreateCooking(uint32_t version, Foundation& foundation, const CookingParams& params);

// Character controllers: kinematic capsules whose owners move them through
// the scene; the application answers whether two may collide and hears of
// the hits of a move.
class Controller
{
public:
    virtual ~Controller() = default;
    // The kinematic actor carrying the controller's capsule.
    virtual RigidDynamic* GetActor() const = 0;
    virtual void Release() = 0;
    void* userData = nullptr;
};

struct ControllerHit
{
    Controller* controller = nullptr;
    double worldPosition[3] = {0, 0, 0};
    Vec3 worldNormal;
    Vec3 direction;
    float length = 0.0f;
};
struct ControllerShapeHit : ControllerHit
{
    Shape* shape = nullptr;
    Actor* actor = nullptr;
    uint32_t triangleIndex = 0xFFFFFFFFu;
};
struct ControllersHit : ControllerHit
{
    Controller* other = nullptr;
};
struct ControllerObstacleHit : ControllerHit
{
    const void* userData = nullptr;
};

class ControllerFilterCallback
{
public:
    virtual ~ControllerFilterCallback() = default;
    // True when the two may collide.
    virtual bool Filter(const Controller& first, const Controller& second) = 0;
};

class UserControllerHitReport
{
public:
    virtual ~UserControllerHitReport() = default;
    virtual void OnShapeHit(const ControllerShapeHit& hit) = 0;
    virtual void OnControllerHit(const ControllersHit& hit) = 0;
    virtual void OnObstacleHit(const ControllerObstacleHit& hit) = 0;
};

struct CapsuleControllerDesc
{
    Vec3 position;
    float radius = 0.5f;
    float height = 1.0f;
    Material* material = nullptr;
    UserControllerHitReport* reportCallback = nullptr;
    void* userData = nullptr;
};

// The character controllers of one scene.
class ControllerManager
{
public:
    virtual ~ControllerManager() = default;
    virtual Scene& GetScene() const = 0;
    // Null (reported) without a material.
    virtual Controller* CreateController(const CapsuleControllerDesc& desc) = 0;
    virtual uint32_t GetNbControllers() const = 0;
    // Releases its controllers too.
    virtual void Release() = 0;
};
ControllerManager* CreateControllerManager(Physics& physics, Scene& scene);
}
