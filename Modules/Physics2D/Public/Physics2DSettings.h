#pragma once

// The project-wide 2D physics settings (manager-table slot 16): gravity, the
// solver's iteration counts and tolerances, the switches of queries and
// callbacks, automatic simulation and syncing, and the 32 x 32 layer
// collision matrix. Gravity and the tolerances reach the solver only when
// they are applied (after loading, on reset, by SetGravity); everything else
// is read where it is used. The class start-up creates the 2D world.

#include <cstdint>

#include "Modules/Physics2D/Public/PhysicsMaterial2D.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Serialization/PPtr.h"

class PhysicsMaterial2D;

class Physics2DSettings : public GlobalGameManager
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }

    static constexpr int kLayerCount = 32;
    static constexpr uint32_t kAllLayers = 0xFFFFFFFFu;

    Physics2DSettings(MemLabelId label, ObjectCreationMode mode);
    ~Physics2DSettings() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void ResetToDefaults() override;
    FENRA_DECLARE_OBJECT_TRANSFERS;

    // True when the two layers do not collide; layers outside 0..31 are reported and collide.
    bool GetIgnoreLayerCollision(int layer1, int layer2) const;
    void SetGravity(const Vector2f& gravity);
    void SetAutoSyncTransforms(bool enabled) { m_AutoSyncTransforms = enabled; }

    // The world's gravity; a gravity other than (0, 0) wakes every dynamic body it acts on.
    void ApplyGravity();
    // Writes the tolerances into the solver's process-wide tunables.
    void ApplySolverTunables() const;

    // Class start-up and shut-down.
    static void InitializeClass();
    static void CleanupClass();

    PPtr<PhysicsMaterial2D> m_DefaultMaterial;
    Vector2f m_Gravity{0.0f, -9.81f};
    int32_t m_VelocityIterations = 8;
    int32_t m_PositionIterations = 3;
    float m_VelocityThreshold = 1.0f;
    float m_MaxLinearCorrection = 0.2f;
    float m_MaxAngularCorrection = 8.0f;
    float m_MaxTranslationSpeed = 100.0f;
    float m_MaxRotationSpeed = 360.0f;
    float m_DefaultContactOffset = 0.01f;
    float m_BaumgarteScale = 0.2f;
    float m_BaumgarteTimeOfImpactScale = 0.75f;
    float m_TimeToSleep = 0.5f;
    float m_LinearSleepTolerance = 0.01f;
    float m_AngularSleepTolerance = 2.0f;
    bool m_QueriesHitTriggers = true;
    bool m_QueriesStartInColliders = true;
    bool m_ChangeStopsCallbacks = false;
    bool m_CallbacksOnDisable = true;
    bool m_AutoSyncTransforms = true;
    bool m_AutoSimulation = true;
    dynamic_array<uint32_t> m_LayerCollisionMatrix;
};

// The settings of the manager table, or null before the global managers are loaded.
Physics2DSettings* GetPhysics2DSettings();

// A collider's friction and bounciness: the first material that resolves among
// the collider's own, its rigid body's and the settings' default; else 0.4 and 0.
struct Physics2DMaterialValues
{
    float friction = PhysicsMaterial2D::kDefaultFriction;
    float bounciness = PhysicsMaterial2D::kDefaultBounciness;
};
Physics2DMaterialValues ResolvePhysicsMaterial2D(PPtr<PhysicsMaterial2D> colliderMaterial,
                                                 PPtr<PhysicsMaterial2D> bodyMaterial);
