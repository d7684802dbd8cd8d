/*
 * Keeps a surface's friction and bounciness between 0 and 100000, serializes them, and mixes the
 * values of two touching surfaces. The fields are public and unguarded, so a value written
 * straight to them stays unclamped until CheckConsistency runs.
 */
#include "Modules/Physics2D/Public/PhysicsMaterial2D.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Serialization/ObjectTransfers.h"

constinit ClassTypeRecord PhysicsMaterial2D::s_ClassTypeRecord{.base = &NamedObject::s_ClassTypeRecord,
                                                               .factory = &ObjectFactory<PhysicsMaterial2D>,
                                                               .className = "PhysicsMaterial2D",
                                                               .persistentTypeID = 62,
                                                               .size = sizeof(PhysicsMaterial2D)};

void RegisterClass_PhysicsMaterial2D(ClassTypeRegistry& registry)
{
    registry.RegisterClass({&PhysicsMaterial2D::s_ClassTypeRecord});
}

PhysicsMaterial2D::PhysicsMaterial2D(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode) {}

void PhysicsMaterial2D::ResetToDefaults()
{
    NamedObject::ResetToDefaults();
    friction = kDefaultFriction;
    bounciness = kDefaultBounciness;
}

void PhysicsMaterial2D::CheckConsistency()
{
    NamedObject::CheckConsistency();
    // A NaN counts as too small.
    friction = friction >= 0.0f ? std::min(friction, kMaximumValue) : 0.0f;
    bounciness = bounciness >= 0.0f ? std::min(bounciness, kMaximumValue) : 0.0f;
}

template<typename TransferFunction>
void PhysicsMaterial2D::TransferFields(TransferFunction& transfer)
{
    transfer.Transfer(friction, "friction");
    transfer.Transfer(bounciness, "bounciness");
}

FENRA_IMPLEMENT_OBJECT_TRANSFERS(PhysicsMaterial2D, NamedObject)

float MixFriction2D(float friction1, float friction2)
{
    // A negative product would give NaN, which the clamp to zero and above rules out for checked
    // values. A frictionless side makes the pair frictionless: 0 with 0.4 gives 0, while 0.4 with
    // 0.9 gives 0.6.
    return std::sqrt(friction1 * friction2);
}

float MixRestitution2D(float bounciness1, float bounciness2)
{
    // The livelier surface decides alone: 0 with 0.8 gives 0.8.
    return std::max(bounciness1, bounciness2);
}
