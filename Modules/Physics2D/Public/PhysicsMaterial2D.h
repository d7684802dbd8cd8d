#pragma once

// A named friction and bounciness that colliders take for their fixtures.

#include "Runtime/Objects/NamedObject.h"

class PhysicsMaterial2D : public NamedObject
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }

    static constexpr float kDefaultFriction = 0.4f;
    static constexpr float kDefaultBounciness = 0.0f;
    static constexpr float kMaximumValue = 100000.0f;

    PhysicsMaterial2D(MemLabelId label, ObjectCreationMode mode);

    void CheckConsistency() override;
    void ResetToDefaults() override;
    FENRA_DECLARE_OBJECT_TRANSFERS;

    float friction = kDefaultFriction;
    float bounciness = kDefaultBounciness;
};

// What two touching fixtures use: friction mixes as the square root of the
// product, bounciness as the larger of the two.
float MixFriction2D(float friction1, float friction2);
float MixRestitution2D(float bounciness1, float bounciness2);
