#pragma once

// The physics kit's life in the process: started when the PhysicsManager
// class initialises (foundation, physics, cooking, the scene with its default
// material and transform-change systems, the player-loop slots), stopped at
// its class clean-up, and the scene replaced by a fresh one with the current
// settings when a scene load leaves it empty. The kit's error, memory and
// worker callbacks are the engine's log, the "Physics" label and the job
// system. Main thread, except the callbacks.

#include <cstdint>

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Core/Containers/IntHashMap.h"
#include "Runtime/Math/AABB.h"

class PhysicsManager;

// Kit errors as log lines "[Physics.PhysX] <message>"; debug and performance warnings are dropped.
class ErrorStream final : public physkit::ErrorCallback
{
public:
    void ReportError(uint32_t code, const char* message, const char* file, int line) override;
};

// 16-byte aligned blocks of the Physics label.
class NovodexAllocator final : public physkit::AllocatorCallback
{
public:
    void* Allocate(size_t size, const char* typeName, const char* file, int line) override;
    void Deallocate(void* pointer) override;
};

// Each kit task becomes one job handed to the workers at once.
class PhysxJobDispatcher final : public physkit::CpuDispatcher
{
public:
    void SubmitTask(physkit::BaseTask& task) override;
    uint32_t GetWorkerCount() const override;
};

// The transform-change systems of the scene; -1 while no scene exists.
struct PhysicsTransformSystems
{
    int colliderScale = -1;
    int colliderPositionRotation = -1;
    int body = -1;
    int bodyPhysicsAnimation = -1;
    int colliderHierarchy = -1;
};

void StartPhysicsKit();
// Between StartPhysicsKit and StopPhysicsKit, whether or not the start succeeded.
bool PhysicsKitStartAttempted();
void StopPhysicsKit();
// False when the kit has no physics object or refused the scene.
bool CreatePhysicsScene(bool adaptiveForce, bool pcm, int32_t broadphaseType, int32_t contactPairsMode,
                        const AABB& worldBounds, int32_t worldSubdivisions);
void ReleasePhysicsScene();
void RecreateSceneWhenEmpty();
// The manager's default material on the kit's default material (built-in values without one).
void ApplyDefaultMaterial(PhysicsManager& manager);

// Null before start-up or after a failed one.
physkit::Foundation* GetPhysicsFoundation();
physkit::Physics* GetPhysicsObject();
physkit::Scene* GetPhysicsScene();
physkit::Cooking* GetPhysicsCooking();
physkit::Material* GetDefaultKitMaterial();
physkit::ControllerManager* GetControllerManager();
const PhysicsTransformSystems& GetPhysicsTransformSystems();
// Per GameObject instance id, its colliders that track their transform.
IntHashMap<int32_t>* GetColliderInterestCounts();
