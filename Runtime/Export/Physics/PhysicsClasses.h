#pragma once

// Registration tables of the 3D physics classes, listed by the core module.

#include "Platform/Orrery/Registration.h"
#include "Runtime/Export/Physics/Rigidbody.h"

namespace FenraEngine::physics_tables
{
inline constexpr orrery::MethodDefinition kRigidbodyMethods[] = {
    ORRERY_METHOD(Rigidbody, get_velocity),
    ORRERY_METHOD(Rigidbody, set_velocity),
    ORRERY_METHOD(Rigidbody, get_isKinematic),
    ORRERY_METHOD(Rigidbody, set_isKinematic),
    ORRERY_METHOD(Rigidbody, set_interpolation),
    ORRERY_METHOD_NAMED("AddForce", static_cast<void (Rigidbody::*)(Vector3)>(&Rigidbody::AddForce)),
    ORRERY_METHOD_NAMED("AddForce", static_cast<void (Rigidbody::*)(Vector3, ForceMode)>(&Rigidbody::AddForce)),
    ORRERY_METHOD_NAMED("AddTorque", static_cast<void (Rigidbody::*)(Vector3)>(&Rigidbody::AddTorque)),
    ORRERY_METHOD_NAMED("AddTorque", static_cast<void (Rigidbody::*)(Vector3, ForceMode)>(&Rigidbody::AddTorque)),
    ORRERY_METHOD_NAMED("AddTorque", static_cast<void (Rigidbody::*)(float, float, float)>(&Rigidbody::AddTorque)),
    ORRERY_METHOD(Rigidbody, GetAccumulatedForce),
    ORRERY_METHOD(Rigidbody, GetAccumulatedTorque),
};
}

#define FENRA_PHYSICS_CLASSES                                                                                         \
    {.namespaceName = "FenraEngine", .name = "ForceMode", ORRERY_CLASS(ForceMode), .parent = &orrery::ClassOf<orrery::Enum>, \
     .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed, .fields = orrery::kEnumValueField<ForceMode>},        \
    {.namespaceName = "FenraEngine", .name = "RigidbodyInterpolation", ORRERY_CLASS(RigidbodyInterpolation),          \
     .parent = &orrery::ClassOf<orrery::Enum>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed,           \
     .fields = orrery::kEnumValueField<RigidbodyInterpolation>},                                                       \
    {.namespaceName = "FenraEngine", .name = "Rigidbody", ORRERY_CLASS(Rigidbody),                                    \
     .parent = &orrery::ClassOf<Component>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed,               \
     .methods = physics_tables::kRigidbodyMethods}
