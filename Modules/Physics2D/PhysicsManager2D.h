#pragma once

// The 2D physics manager: owns the solver world and its static ground body,
// to which the shapes of colliders without a rigid body are fixed.
// Main thread only.

#include "Modules/Physics2D/RigidbodyList2D.h"
#include "Modules/Physics2D/Solver/World.h"

class PhysicsManager2D
{
public:
    static constexpr int kDepthListCount = 64;

    PhysicsManager2D();
    ~PhysicsManager2D();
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

    // One fixed step: the world is stepped and the body poses written back,
    // parents first. False for a negative time or a call from inside a step.
    bool Simulate(float dt);
    // Pushes Transforms moved by others into their bodies; a moved interpolating body restarts from the new pose.
    void SyncTransforms();
    // After the fixed steps of a frame: interpolating bodies are placed between
    // their last two step poses, extrapolating ones ahead of the last by their velocity.
    void InterpolateBodies();
    // Simulate with the fixed delta time, when the settings simulate automatically.
    void SimulateFixedStep();

    // Appends the rigid body to the list of its Transform depth (63 and deeper share one).
    void AddRigidbodyToDepthList(Rigidbody2D& body);
    void RemoveRigidbodyFromDepthList(Rigidbody2D& body);
    // The manager watches (or stops watching) the rigid body's Transform for moves and turns.
    void SetRigidbodyTransformInterest(Rigidbody2D& body, bool interested);
    // The depth list holding the rigid body, or -1.
    int FindDepthList(const Rigidbody2D& body) const;

    b2World2D* GetWorld() const { return m_World; }
    b2Body2D* GetGroundBody() const { return m_GroundBody; }

private:
    void WriteBack(Rigidbody2D& body, int depth);
    // Drops the changes the manager's own writes reported.
    void ClearOwnTransformChanges();

    b2World2D* m_World = nullptr;
    b2Body2D* m_GroundBody = nullptr;
    RigidbodyListNode2D m_DepthLists[kDepthListCount];
    RigidbodyListNode2D m_InterpolationList;
    double m_LastStepTime = 0.0;
    float m_LastStepLength = 0.0f;
    bool m_RebuildInterpolationList = true;
    bool m_Simulating = false;
    int m_RigidbodyTransformChangeSystemHandle_T = -1;
    int m_RigidbodyTransformChangeSystemHandle_R = -1;
};

// The manager while the module is loaded, else null.
PhysicsManager2D* GetPhysicsManager2DPtr();
PhysicsManager2D& GetPhysicsManager2D();

void Physics2DModuleInitialize();
void Physics2DModuleCleanup();
// The world with zero gravity and the two player-loop slots (the settings' class start-up).
void InitializeWorld();
// Once per fixed step: a step while the world plays, else only the Transform sync.
void Physics2DFixedUpdateSlot();
// Once per frame after the fixed steps: the interpolation pass while the world plays.
void Physics2DAfterFixedUpdateSlot();
