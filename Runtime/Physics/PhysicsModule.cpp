#include "Runtime/Physics/PhysicsModule.h"

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Callbacks/ModuleCallbacks.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"

namespace
{
PhysicsModule* s_Module = nullptr;

void PhysicsModuleInitialize()
{
    if (s_Module != nullptr)
        return;
    s_Module = FENRA_NEW(PhysicsModule, kMemPhysics)();
    SetIPhysics(s_Module);
}

void PhysicsModuleBindings() {}

void PhysicsModuleCleanup()
{
    if (s_Module == nullptr)
        return;
    FENRA_DELETE(s_Module, kMemPhysics);
    s_Module = nullptr;
    SetIPhysics(nullptr);
}
}

void RegisterModule_Physics()
{
    // The managed Rigidbody is registered with the core module's classes,
    // where the scripting bridge looks for it; the manager has no managed class.
    PhysicsManager::s_ClassTypeRecord.module = "Physics";
    ModuleCallbacks& callbacks = GetModuleCallbacks();
    callbacks.initialize.Register(&PhysicsModuleInitialize);
    callbacks.bindings.Register(&PhysicsModuleBindings);
    callbacks.cleanup.Register(&PhysicsModuleCleanup);
}

void PhysicsModule::SetBodyState(Rigidbody& body, const PhysicsBodyState& state)
{
    body.SetPosition(state.position);
    body.SetRotation(state.rotation);
    body.SetVelocity(state.velocity);
    body.SetAngularVelocity(state.angularVelocity);
}

void PhysicsModule::GetBodyState(Rigidbody& body, PhysicsBodyState& state)
{
    state.position = body.GetPosition();
    state.rotation = body.GetRotation();
    state.velocity = body.GetVelocity();
    state.angularVelocity = body.GetAngularVelocity();
}

Vector3f PhysicsModule::GetBodyVelocity(Rigidbody& body)
{
    return body.GetVelocity();
}

Vector3f PhysicsModule::GetGravity()
{
    const PhysicsManager* manager = GetPhysicsManager();
    return manager != nullptr ? manager->GetGravity() : Vector3f::zero;
}

bool PhysicsModule::IsBodyKinematic(Rigidbody& body)
{
    return body.GetIsKinematic();
}

void PhysicsModule::DeleteObject(void* pointer)
{
    if (pointer != nullptr)
        ::operator delete(pointer);
}

void PhysicsModule::SyncTransformsIfAuto()
{
    if (PhysicsManager* manager = GetPhysicsManager())
        manager->SyncTransformsIfAuto();
}

bool PhysicsModule::GetAutoSyncTransforms()
{
    const PhysicsManager* manager = GetPhysicsManager();
    return manager != nullptr && manager->GetAutoSyncTransforms();
}

void PhysicsModule::SetAutoSyncTransforms(bool enabled)
{
    if (PhysicsManager* manager = GetPhysicsManager())
        manager->SetAutoSyncTransforms(enabled);
}
