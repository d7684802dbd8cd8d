#pragma once

// Treats everything below a horizontal surface as fluid: submerged parts of
// the bodies touching the effector's colliders are pushed up against gravity,
// dragged towards the effector body's motion and carried by a flow with
// random variation.

#include <cstdint>

#include "Modules/Physics2D/Public/Effector2D.h"
#include "Runtime/Math/Vector2.h"

class b2Body2D;
class b2Fixture2D;
struct b2Transform2D;

class BuoyancyEffector2D : public Effector2D
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }

    BuoyancyEffector2D(MemLabelId label, ObjectCreationMode mode) : Effector2D(label, mode) {}

    void CheckConsistency() override;
    void ResetToDefaults() override;
    FENRA_DECLARE_OBJECT_TRANSFERS;

    void OnEffectorContactBegin(const EffectorContact&) override {}
    void OnEffectorContactPreSolve(const EffectorContact&) override {}
    // Forces for the next world step, once for each other fixture touching the effector.
    void FixedUpdateEffector(float timeStep) override;
    bool UsesContactList() const override { return true; }

    // A value in [0, 1) from the effector's own random sequence.
    float NextRandom();

    // Surface height above the Transform's position, in local units.
    float m_SurfaceLevel = 0.0f;
    float m_Density = 2.0f;
    float m_LinearDrag = 5.0f;
    float m_AngularDrag = 5.0f;
    // Degrees, 0 along world +x.
    float m_FlowAngle = 0.0f;
    float m_FlowMagnitude = 0.0f;
    // The largest random addition to the flow's magnitude.
    float m_FlowVariation = 0.0f;

private:
    uint32_t m_Random[4] = {0u, 1u, 0x6c078966u, 0x714acb3fu};
};

// The part of a fixture's shape below surfaceY in world space: its area and centroid; 0 when none.
float ComputeSubmergedArea(const b2Fixture2D& fixture, const b2Transform2D& transform, float surfaceY, Vector2f& centroid);
