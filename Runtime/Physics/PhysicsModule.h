#pragma once

// The 3D physics module: its registration with the engine (class records
// named "Physics", the module's initialize and clean-up) and the interface
// through which the engine core reaches it.

#include "Runtime/Objects/Modules/IPhysics.h"

class PhysicsModule final : public IPhysics
{
public:
    void SetBodyState(Rigidbody& body, const PhysicsBodyState& state) override;
    void GetBodyState(Rigidbody& body, PhysicsBodyState& state) override;
    Vector3f GetBodyVelocity(Rigidbody& body) override;
    Vector3f GetGravity() override;
    bool IsBodyKinematic(Rigidbody& body) override;
    void DeleteObject(void* pointer) override;
    void SyncTransformsIfAuto() override;
    bool GetAutoSyncTransforms() override;
    void SetAutoSyncTransforms(bool enabled) override;
};

void RegisterModule_Physics();
