/*
 * Starts and stops the physics kit and owns its objects in s_Kit: foundation, physics object,
 * cooker, scene, controller manager and default material. StartPhysicsKit creates them in the
 * order they depend on each other, and StopPhysicsKit releases the dependents before the physics
 * object and the foundation last. In between, unloading scene objects calls
 * RecreateSceneWhenEmpty, which replaces a scene without actors by a new one built from the
 * manager's settings. Three static adapters lead the kit's errors, allocations and tasks to the
 * engine's log, allocator and job system. The getters return null for whatever does not exist yet
 * or any more.
 */
#include "Runtime/Physics/PhysicsKitStartup.h"

#include <algorithm>
#include <cstdio>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Objects/Transform/TransformChangeDispatch.h"
#include "Runtime/Objects/Transform/TransformHierarchy.h"
#include "Runtime/Objects/Transform/TransformHierarchyChangeDispatch.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Physics/ColliderFilterData.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsQueries.h"
#include "Runtime/Serialization/ConvertingReadTransfer.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
// Lengths and speeds given to the kit are multiplied by these, so they stay in proportion if the
// world's scale changes. The bounce threshold, for example, is 0.2 * 10 = 2.
constexpr physkit::TolerancesScale kTolerances{1.0f, 1000.0f, 10.0f};
constexpr physkit::Vec3 kSceneGravity{0.0f, -9.81f, 0.0f};
// The float just under 0.4.
constexpr float kWakeCounterResetValue = 0.39999998f;
// A quarter of the largest float. The full extent from -kSanityBound to +kSanityBound is then half
// the largest float and does not overflow.
constexpr float kSanityBound = 8.507059e37f;
// Used twice: the foundation is told not to raise these codes, and ErrorStream drops them if they
// arrive all the same.
constexpr uint32_t kIgnoredErrorCodes = physkit::kErrorDebugWarning | physkit::kErrorPerfWarning;
constexpr int32_t kLogModeFatalReported = 0x8011;
// The kit takes at most 256 broadphase regions.
constexpr int32_t kMaximumWorldSubdivisions = 16;

// The kit keeps references to these three objects, so they are static and outlive the foundation
// and each scene.
ErrorStream s_ErrorStream;
NovodexAllocator s_Allocator;
PhysxJobDispatcher s_Dispatcher;

struct PhysicsKit
{
    physkit::Foundation* foundation = nullptr;
    physkit::Physics* physics = nullptr;
    physkit::Cooking* cooking = nullptr;
    physkit::Scene* scene = nullptr;
    physkit::Material* defaultMaterial = nullptr;
    physkit::ControllerManager* controllers = nullptr;
    PhysicsTransformSystems systems;
    IntHashMap<int32_t>* colliderInterest = nullptr;
};
PhysicsKit s_Kit;

void ReportFatal(const char* message)
{
    ReportLogMessage(message, 0, "", 0, kLogModeFatalReported, 0);
}

PhysXRaycast* s_Raycast = nullptr;

// Maps older serialized names to the current fields. Two older names lead to the same velocity
// iteration field.
void RegisterPhysicsManagerFieldRenames()
{
    RegisterFieldRename("PhysicsManager", "m_BounceTreshold", "m_BounceThreshold");
    RegisterFieldRename("PhysicsManager", "m_SolverIterationCount", "m_DefaultSolverIterations");
    RegisterFieldRename("PhysicsManager", "m_SolverVelocityIterationCount", "m_DefaultSolverVelocityIterations");
    RegisterFieldRename("PhysicsManager", "m_SolverVelocityIterations", "m_DefaultSolverVelocityIterations");
}

// Runs at the end of a successful scene creation, with UnregisterTransformSystems as its
// counterpart when the scene is released. The handles in s_Kit.systems are therefore renewed with
// each scene.
void RegisterTransformSystems()
{
    TransformChangeDispatch& changes = GetTransformChangeDispatch();
    PhysicsTransformSystems& systems = s_Kit.systems;
    systems.colliderScale = changes.RegisterSystem("gColliderChangeHandle_S", kTransformInterestScale);
    systems.colliderPositionRotation = changes.RegisterSystem(
        "gColliderChangeHandle_TR", kTransformInterestPosition | kTransformInterestRotation);
    systems.body = changes.RegisterSystem("gBodyChangeHandle", kTransformInterestPositionRotationScale);
    systems.bodyPhysicsAnimation = changes.RegisterSystem("gBodyPhysicsAnimationHandle", kTransformInterestAnimation);
    systems.colliderHierarchy = GetTransformHierarchyChangeDispatch().RegisterSystem(
        "gColliderHierarchyChangeHandle", kHierarchyEventParentChanged, &PhysicsManager::ColliderHierarchyChanged);
}

void UnregisterTransformSystems()
{
    TransformChangeDispatch& changes = GetTransformChangeDispatch();
    PhysicsTransformSystems& systems = s_Kit.systems;
    changes.UnregisterSystem(systems.colliderScale);
    changes.UnregisterSystem(systems.colliderPositionRotation);
    changes.UnregisterSystem(systems.body);
    changes.UnregisterSystem(systems.bodyPhysicsAnimation);
    GetTransformHierarchyChangeDispatch().UnregisterSystem(systems.colliderHierarchy);
}

void RunKitTask(void* task)
{
    auto* kitTask = static_cast<physkit::BaseTask*>(task);
    kitTask->Run();
    // Releasing a task tells the kit that it is done and lets the tasks that depend on it go
    // ahead. Without this the simulation step would never finish, and a blocking FetchResults
    // would wait forever.
    kitTask->Release();
}

void RecreateSceneAfterUnload()
{
    RecreateSceneWhenEmpty();
}
}

void ErrorStream::ReportError(uint32_t code, const char* message, const char* file, int line)
{
    if ((code & kIgnoredErrorCodes) != 0)
        return;
    char text[10240];
    // Longer messages are cut off. The prefix takes 16 characters and the terminator one, which
    // leaves 10223 of the 10240 for the kit's text.
    std::snprintf(text, sizeof text, "[Physics.PhysX] %s", message);
    text[sizeof text - 1] = 0;
    if (code == physkit::kErrorDebugInfo)
        ReportLogMessage(text, 0, "", 0, kLogModeLog, 0);
    ReportLogMessage(text, 0, file, line, kLogModeError, 0);
}

void* NovodexAllocator::Allocate(size_t size, const char*, const char*, int)
{
    // The kit requires 16-byte alignment from its allocator because it uses SIMD types in its own
    // objects.
    return FENRA_MALLOC_ALIGNED(kMemPhysics, size, 16);
}

void NovodexAllocator::Deallocate(void* pointer)
{
    FENRA_FREE(kMemPhysics, pointer);
}

// The job handle is dropped: nothing here waits for the job, as the kit tracks completion through
// the task's Release. The task is passed by address and must live until then.
void PhysxJobDispatcher::SubmitTask(physkit::BaseTask& task)
{
    JobWaitHandle handle;
    ScheduleJob(handle, &RunKitTask, &task, kJobScheduleKickNow);
}

uint32_t PhysxJobDispatcher::GetWorkerCount() const
{
    // With 3 job workers the kit is told 4, and with none it is still told 1.
    return uint32_t(GetJobWorkerCount() + 1);
}

namespace
{
bool s_KitStartAttempted = false;
}

bool PhysicsKitStartAttempted()
{
    return s_KitStartAttempted;
}

void StartPhysicsKit()
{
    // Set before anything can fail, so PhysicsKitStartAttempted answers whether a start was tried
    // and not whether it succeeded. StopPhysicsKit clears it.
    s_KitStartAttempted = true;
    RegisterPhysicsManagerFieldRenames();
    s_Raycast = FENRA_NEW(PhysXRaycast, kMemPhysics)();
    SetIRaycast(s_Raycast);
    // A failure here or at the physics object is reported and ends the start early. What was made
    // so far stays in s_Kit, and StopPhysicsKit checks the pointers before releasing it. The loop
    // slots are then not filled, so the player loop does not step a missing kit.
    s_Kit.foundation = physkit::CreateFoundation(physkit::kVersion, s_Allocator, s_ErrorStream);
    if (s_Kit.foundation == nullptr)
    {
        ReportFatal("Couldn't load physics");
        return;
    }
    s_Kit.foundation->SetErrorLevel(physkit::kErrorAll & ~kIgnoredErrorCodes);
    s_Kit.physics = physkit::CreatePhysics(physkit::kVersion, *s_Kit.foundation, kTolerances, false, nullptr);
    if (s_Kit.physics == nullptr)
    {
        ReportFatal("Couldn't load physics");
        return;
    }
    s_Kit.physics->RegisterArticulations();
    s_Kit.physics->RegisterHeightFields();
    // Unlike the two failures above, this one is only reported; the start goes on.
    if (!physkit::InitExtensions(*s_Kit.physics))
        ReportFatal("PxInitExtensions failed!");

    physkit::CookingParams cooking;
    cooking.targetPlatform = 3;
    cooking.skinWidth = 0.025f * kTolerances.length;
    // An area, so it grows with the square of the length: a length of 100 would give a skin width
    // of 2.5 but an area epsilon of 600.
    cooking.areaTestEpsilon = 0.06f * kTolerances.length * kTolerances.length;
    cooking.suppressTriangleMeshRemapTable = false;
    cooking.buildTriangleAdjacencies = false;
    cooking.scale = kTolerances;
    cooking.meshPreprocessParams = 0;
    cooking.meshCookingHint = 0;
    cooking.meshWeldTolerance = 0.0f;
    cooking.meshSizePerformanceTradeOff = 0.55f;
    s_Kit.cooking = physkit::CreateCooking(physkit::kVersion, *s_Kit.foundation, cooking);

    // The first scene uses fixed settings. RecreateSceneWhenEmpty later builds scenes from the
    // manager's own.
    CreatePhysicsScene(false, true, 0, 0, AABB::zero, 1);
    // The first controller manager has to be made here, since CreatePhysicsScene only replaces one
    // that already exists.
    if (s_Kit.scene != nullptr)
        s_Kit.controllers = physkit::CreateControllerManager(*s_Kit.physics, *s_Kit.scene);

    PlayerLoopCallbacks& loop = GetPlayerLoopCallbacks();
    loop.slots[kPlayerLoopPhysicsFixedUpdate] = &PhysicsFixedUpdateSlot;
    loop.slots[kPlayerLoopPhysicsPostUpdate] = &PhysicsApplyInterpolationSlot;
    loop.slots[kPlayerLoopPhysicsPrepareFixedSteps] = &PhysicsResetInterpolatedPosesSlot;
    GlobalCallbacks::Get().didUnloadSceneObjects.RegisterOnce(&RecreateSceneAfterUnload);
    s_Kit.colliderInterest = FENRA_NEW(IntHashMap<int32_t>, kMemPhysics)(kMemPhysics);
}

void StopPhysicsKit()
{
    s_KitStartAttempted = false;
    SetIRaycast(nullptr);
    if (s_Raycast != nullptr)
        FENRA_DELETE(s_Raycast, kMemPhysics);
    s_Raycast = nullptr;
    // The unload callback and the loop slots go before the kit objects, so nothing can step or
    // recreate the scene during the teardown.
    GlobalCallbacks::Get().didUnloadSceneObjects.Unregister(&RecreateSceneAfterUnload);
    PlayerLoopCallbacks& loop = GetPlayerLoopCallbacks();
    for (int slot : {kPlayerLoopPhysicsFixedUpdate, kPlayerLoopPhysicsPostUpdate, kPlayerLoopPhysicsPrepareFixedSteps})
        loop.slots[slot] = nullptr;
    if (s_Kit.physics != nullptr)
    {
        // The controller manager was created on the scene and is released before it.
        if (s_Kit.controllers != nullptr)
            s_Kit.controllers->Release();
        s_Kit.controllers = nullptr;
        if (s_Kit.scene != nullptr)
            s_Kit.scene->SetSimulationEventCallback(nullptr);
        ReleasePhysicsScene();
        if (s_Kit.cooking != nullptr)
            s_Kit.cooking->Release();
        // The extensions must be closed while the physics object they were initialised with still
        // exists.
        physkit::CloseExtensions();
        if (s_Kit.defaultMaterial != nullptr)
            s_Kit.defaultMaterial->Release();
        s_Kit.physics->Release();
    }
    if (s_Kit.foundation != nullptr)
        s_Kit.foundation->Release();
    if (s_Kit.colliderInterest != nullptr)
        FENRA_DELETE(s_Kit.colliderInterest, kMemPhysics);
    // Resets every pointer and handle at once, so the getters return null and a later start does
    // not find released objects.
    s_Kit = PhysicsKit();
}

// Overwrites s_Kit.scene without releasing it, so an earlier scene must go through
// ReleasePhysicsScene first. Returns false, with no transform systems registered, when there is no
// physics object or the kit refuses the description.
bool CreatePhysicsScene(bool adaptiveForce, bool pcm, int32_t broadphaseType, int32_t contactPairsMode,
                        const AABB& worldBounds, int32_t worldSubdivisions)
{
    if (s_Kit.physics == nullptr)
        return false;
    const float length = kTolerances.length;
    physkit::SceneDesc desc;
    desc.gravity = kSceneGravity;
    desc.filterShader = &PhysicsPairFilter;
    // Only the value 1 selects multi box pruning; any other number falls back to sweep and prune.
    desc.broadPhaseType = broadphaseType == 1 ? physkit::kBroadPhaseMultiBoxPruning : physkit::kBroadPhaseSweepAndPrune;
    desc.meshContactMargin = 0.01f * length;
    desc.frictionType = 0;
    desc.contactCorrelationDistance = 0.025f * length;
    desc.bounceThresholdVelocity = 0.2f * kTolerances.speed;
    desc.frictionOffsetThreshold = 0.04f * length;
    desc.flags = physkit::kSceneEnableContinuousCollision;
    if (adaptiveForce)
        desc.flags |= physkit::kSceneAdaptiveForce;
    // The mode is a pair of bits: 0 adds neither kind of pair, 1 kinematic against kinematic, 2
    // kinematic against static, 3 both.
    if (contactPairsMode & 1)
        desc.flags |= physkit::kSceneKinematicKinematicPairs;
    if (contactPairsMode & 2)
        desc.flags |= physkit::kSceneKinematicStaticPairs;
    if (pcm)
        desc.flags |= physkit::kScenePersistentContactManifolds;
    desc.cpuDispatcher = &s_Dispatcher;
    desc.staticStructure = 1;
    desc.dynamicStructure = 1;
    desc.dynamicTreeRebuildRateHint = 100;
    desc.solverBatchSize = 32;
    desc.nbContactDataBlocks = 0;
    desc.maxNbContactDataBlocks = 65536;
    desc.contactReportStreamBufferSize = 8192;
    desc.ccdMaxPasses = 1;
    desc.wakeCounterResetValue = kWakeCounterResetValue;
    desc.sanityBounds = {{-kSanityBound, -kSanityBound, -kSanityBound}, {kSanityBound, kSanityBound, kSanityBound}};
    s_Kit.scene = s_Kit.physics->CreateScene(desc);
    if (s_Kit.scene == nullptr)
        return false;

    // Multi box pruning works on regions that the application supplies; sweep and prune needs
    // none, so bounds and subdivisions are ignored for it.
    if (desc.broadPhaseType == physkit::kBroadPhaseMultiBoxPruning && worldSubdivisions > 0)
    {
        const Vector3f low = worldBounds.GetMin(), high = worldBounds.GetMax();
        const physkit::Bounds3 bounds{{low.x, low.y, low.z}, {high.x, high.y, high.z}};
        // A stored count is not trusted with the size of the region array.
        if (worldSubdivisions > kMaximumWorldSubdivisions)
            ErrorString(FormatString("The world subdivisions must be between 1 and %d; %d are used instead of %d",
                                     kMaximumWorldSubdivisions, kMaximumWorldSubdivisions, worldSubdivisions)
                            .c_str());
        const uint32_t subdivisions = uint32_t(std::min(worldSubdivisions, kMaximumWorldSubdivisions));
        dynamic_array<physkit::Bounds3> regions(kMemTempAlloc);
        // The grid is square: 8 subdivisions give room for 64 regions, and a request for 20 is
        // lowered to 16 and gives 256.
        regions.resize_uninitialized(subdivisions * subdivisions);
        const uint32_t count = physkit::CreateRegionsFromWorldBounds(regions.data(), bounds, subdivisions, 1);
        // Runs to the count the kit returned, not to the array's size, because entries beyond it
        // would be uninitialised.
        for (uint32_t i = 0; i < count; ++i)
            s_Kit.scene->AddBroadPhaseRegion(regions[i], false);
    }
    if (s_Kit.controllers != nullptr)
    {
        s_Kit.controllers->Release();
        s_Kit.controllers = physkit::CreateControllerManager(*s_Kit.physics, *s_Kit.scene);
    }
    s_Kit.scene->SetGravity(kSceneGravity);
    // The material outlives the scene. On a later scene it is set back to the values a new one
    // would get, which undoes ApplyDefaultMaterial until that is called again.
    if (s_Kit.defaultMaterial == nullptr)
        s_Kit.defaultMaterial = s_Kit.physics->CreateMaterial(1.0f, 1.0f, 0.01f);
    else
    {
        s_Kit.defaultMaterial->SetStaticFriction(1.0f);
        s_Kit.defaultMaterial->SetDynamicFriction(1.0f);
        s_Kit.defaultMaterial->SetRestitution(0.01f);
    }
    RegisterTransformSystems();
    return true;
}

void ReleasePhysicsScene()
{
    UnregisterTransformSystems();
    if (s_Kit.scene != nullptr)
        s_Kit.scene->Release();
    s_Kit.scene = nullptr;
}

void RecreateSceneWhenEmpty()
{
    if (s_Kit.physics == nullptr || s_Kit.scene == nullptr)
        return;
    PhysicsManager* manager = GetPhysicsManager();
    if (manager != nullptr)
        manager->ClearTriggerPairs();
    // Blocks until a running step has finished, so that the scene is not inspected or released in
    // the middle of a simulation.
    s_Kit.scene->FetchResults(true, nullptr);
    // A single remaining actor, dynamic or static, keeps the old scene, because releasing it would
    // pull the scene from under an object still in use.
    if (s_Kit.scene->GetNbActors(physkit::kActorTypeDynamic) != 0 ||
        s_Kit.scene->GetNbActors(physkit::kActorTypeStatic) != 0)
        return;
    // Detached first so that releasing the old scene sends no events to the manager. The new scene
    // gets the callback below, if it was created.
    s_Kit.scene->SetSimulationEventCallback(nullptr);
    ReleasePhysicsScene();
    if (manager == nullptr)
    {
        // The same fixed settings as in StartPhysicsKit, as there is no manager to ask.
        CreatePhysicsScene(false, true, 0, 0, AABB::zero, 1);
        return;
    }
    CreatePhysicsScene(manager->GetEnableAdaptiveForce(), manager->GetContactsGeneration() == 1,
                       manager->GetBroadphaseType(), manager->GetContactPairsMode(), manager->GetWorldBounds(),
                       manager->GetWorldSubdivisions());
    if (s_Kit.scene != nullptr)
        s_Kit.scene->SetSimulationEventCallback(manager);
    // The new scene starts with the built-in gravity and the material's initial values, so the
    // manager's load step is run again once the scene is in place.
    manager->AwakeAfterLoad(kAwakeAfterLoad);
}

void ApplyDefaultMaterial(PhysicsManager& manager)
{
    // No physics material class is part of this build, so the reference never
    // resolves and the built-in values apply.
    manager.SetResolvedDefaultMaterial(nullptr);
    if (s_Kit.defaultMaterial == nullptr)
        return;
    // Changes the one shared material in place, so shapes that already use it are affected too.
    s_Kit.defaultMaterial->SetDynamicFriction(0.6f);
    s_Kit.defaultMaterial->SetStaticFriction(0.6f);
    s_Kit.defaultMaterial->SetRestitution(0.0f);
}

physkit::Physics* GetPhysicsObject()
{
    return s_Kit.physics;
}

// RecreateSceneWhenEmpty can replace the scene, so ask again after an unload and do not keep the
// pointer.
physkit::Scene* GetPhysicsScene()
{
    return s_Kit.scene;
}

physkit::Foundation* GetPhysicsFoundation()
{
    return s_Kit.foundation;
}

// A different cooker from the one GetFastCooker returns; the functions in MeshCooking.cpp do not
// use this one.
physkit::Cooking* GetPhysicsCooking()
{
    return s_Kit.cooking;
}

physkit::Material* GetDefaultKitMaterial()
{
    return s_Kit.defaultMaterial;
}

physkit::ControllerManager* GetControllerManager()
{
    return s_Kit.controllers;
}

// The reference stays valid, but the handles behind it change when the scene is recreated, so
// copies of them go stale.
const PhysicsTransformSystems& GetPhysicsTransformSystems()
{
    return s_Kit.systems;
}

// Owned by s_Kit and freed by StopPhysicsKit. It is created as the last step of the start, so it
// is null after a start that ended early.
IntHashMap<int32_t>* GetColliderInterestCounts()
{
    return s_Kit.colliderInterest;
}
