#pragma once

// The 2D physics manager: owns the solver world and its static ground body,
// to which the shapes of colliders without a rigid body are fixed.
// Main thread only.

#include "Modules/Physics2D/Solver/World.h"

class PhysicsManager2D
{
public:
    PhysicsManager2D() = default;
    ~PhysicsManager2D() = default;
    PhysicsManager2D(const PhysicsManager2D&) = delete;
    PhysicsManager2D& operator=(const PhysicsManager2D&) = delete;

    // The world with the gravity and its ground body; replaces nothing when one exists.
    void CreateWorld(const b2Vector2D& gravity);
    void DestroyWorld();
    // A fresh world with the settings' gravity when no body but the ground body is left.
    void RecreateWorldIfEmpty();
    // No world, or only the ground body with no fixtures and no joints.
    bool IsWorldEmpty() const;
    // Drops every contact of the world while the player is not yet playing.
    void ClearWorldContactsIfNotPlaying();

    b2World2D* GetWorld() const { return m_World; }
    b2Body2D* GetGroundBody() const { return m_GroundBody; }

private:
    b2World2D* m_World = nullptr;
    b2Body2D* m_GroundBody = nullptr;
};

// The manager while the module is loaded, else null.
PhysicsManager2D* GetPhysicsManager2DPtr();
PhysicsManager2D& GetPhysicsManager2D();

void Physics2DModuleInitialize();
void Physics2DModuleCleanup();
// The world with zero gravity (the settings' class start-up).
void InitializeWorld();
