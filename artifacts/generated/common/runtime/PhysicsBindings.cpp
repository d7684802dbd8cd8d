// Internal calls of FenraEngine.Rigidbody: velocity, the kinematic flag,
// interpolation, forces and torques by force mode, and the sums of the
// forces and torques that no simulation has consumed yet. Value types pass
// by pointer; enumerations and booleans as int32.

#include "Runtime/Math/Vector3.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Scripting/ScriptingBindings.h"
#include "artifacts/generated/common/runtime/BindingRegistration.h"

namespace
{
Rigidbody& Body3D(ScriptingObjectPtr self)
{
    return *ScriptingGetSelf<Rigidbody>(self);
}

void Rigidbody_INTERNAL_get_velocity(ScriptingObjectPtr self, Vector3f* velocity)
{
    *velocity = Body3D(self).GetVelocity();
}

void Rigidbody_INTERNAL_set_velocity(ScriptingObjectPtr self, const Vector3f* velocity)
{
    Body3D(self).SetVelocity(*velocity);
}

ScriptingBool Rigidbody_get_isKinematic(ScriptingObjectPtr self)
{
    return Body3D(self).GetIsKinematic() ? 1 : 0;
}

void Rigidbody_set_isKinematic(ScriptingObjectPtr self, ScriptingBool isKinematic)
{
    Body3D(self).SetIsKinematic(isKinematic != 0);
}

void Rigidbody_set_interpolation(ScriptingObjectPtr self, int32_t mode)
{
    Body3D(self).SetInterpolation(static_cast<uint8_t>(mode));
}

void Rigidbody_INTERNAL_CALL_AddForce(ScriptingObjectPtr self, const Vector3f* force, int32_t mode)
{
    Body3D(self).AddForce(*force, mode);
}

void Rigidbody_INTERNAL_CALL_AddTorque(ScriptingObjectPtr self, const Vector3f* torque, int32_t mode)
{
    Body3D(self).AddTorque(*torque, mode);
}

void Rigidbody_GetAccumulatedForce_Injected(ScriptingObjectPtr self, Vector3f* force)
{
    *force = Body3D(self).GetLoads().force;
}

void Rigidbody_GetAccumulatedTorque_Injected(ScriptingObjectPtr self, Vector3f* torque)
{
    *torque = Body3D(self).GetLoads().torque;
}
}

FENRA_INTERNAL_CALL(Rigidbody, INTERNAL_get_velocity)
FENRA_INTERNAL_CALL(Rigidbody, INTERNAL_set_velocity)
FENRA_INTERNAL_CALL(Rigidbody, get_isKinematic)
FENRA_INTERNAL_CALL(Rigidbody, set_isKinematic)
FENRA_INTERNAL_CALL(Rigidbody, set_interpolation)
FENRA_INTERNAL_CALL(Rigidbody, INTERNAL_CALL_AddForce)
FENRA_INTERNAL_CALL(Rigidbody, INTERNAL_CALL_AddTorque)
FENRA_INTERNAL_CALL(Rigidbody, GetAccumulatedForce_Injected)
FENRA_INTERNAL_CALL(Rigidbody, GetAccumulatedTorque_Injected)
