#pragma once

// The 2D physics manager and the module's interface: owns the solver world
// and its static ground body, to which the shapes of colliders without a
// rigid body are fixed, the contact filter and listener with the table of
// touching collider pairs, the lists of rigid bodies, effectors and breakable
// joints it drives, and the Transform change registrations through which it
// learns that scene objects moved. Main thread only.

#include "Modules/Physics2D/ContactPairs2D.h"
#include "Modules/Physics2D/ListNode2D.h"
#include "Modules/Physics2D/Physics2DQueries.h"
#include "Runtime/Objects/Modules/IPhysics2D.h"
#include "Modules/Physics2D/Solver/World.h"
#include "Runtime/Core/Containers/IntHashMap.h"
#include "Runtime/Math/Vector2.h"

class Collider2D;
class Effector2D;
class Joint2DOwner;
struct TransformAccess;

class PhysicsManager2D : public IPhysics2D
{
public:
    static constexpr int kDepthListCount = 64;

    PhysicsManager2D();
    ~PhysicsManager2D() override;

    // The world with the gravity, its listener, filter, ground body and change registrations; nothing when one exists.
    void CreateWorld(const b2Vector2D& gravity);
    void DestroyWorld();
    // A fresh world with the settings' gravity when no body but the ground body is left.
    void RecreateWorldIfEmpty();
    // No world, or only the ground body with no fixtures and no joints.
    bool IsWorldEmpty() const;
    // Drops every contact of the world while the player is not yet playing.
    void ClearWorldContactsIfNotPlaying();

    // One fixed step: the world is stepped, the body poses written back
    // (parents first), effectors and breakable joints run and contact messages
    // go out. False for a negative time or a call from inside a step.
    bool Simulate(float dt);
    // Pushes Transforms moved by others into their bodies and collider shapes;
    // a moved interpolating body restarts from the new pose.
    void SyncTransforms();

    // IPhysics2D
    void SimulateFixedStep() override;
    // After the fixed steps of a frame: interpolating bodies are placed between
    // their last two step poses, extrapolating ones ahead of the last by their velocity.
    void InterpolateBodies() override;
    ScriptingObjectPtr CreateCollision2DObject(const ContactPairRecord& entry) override;
    bool GetRayIntersection(const Ray& ray, float distance, int32_t layerMask, RaycastHit2D& hit) override;
    GameObject* GetRayIntersectionGameObject(const RaycastHit2D& hit) override;
    void QueryParticleCollisions(const ParticleCollisionQuery2D& query, ParticleCollisionList& collisions,
                                 ParticleForceList& forces) override;
    void TestParticleTriggers(ParticleTriggerQuery2D& query) override;
    void ApplyParticleForces(const ParticleForceList& forces) override;
    Vector2f GetRigidbodyVelocity(const Object& rigidbody) override;
    bool IsRigidbodyKinematic(const Object& rigidbody) override;
    void AutoSyncTransforms() override;
    void SetAutoSyncTransforms(bool enabled) override;
    bool GetAutoSyncTransforms() override;
    void EmptyHook() override {}

    // Rigid bodies, effectors, joints and colliders ----------------------------

    // Appends the rigid body to the list of its Transform depth (63 and deeper share one).
    void AddRigidbodyToDepthList(Rigidbody2D& body);
    void RemoveRigidbodyFromDepthList(Rigidbody2D& body);
    // The manager watches (or stops watching) the rigid body's Transform for moves, turns, scaling and re-parenting.
    void RegisterRigidbodyTransformInterest(Rigidbody2D& body);
    void UnregisterRigidbodyTransformInterest(Rigidbody2D& body);
    // Counted per GameObject: its Transform is watched while one of its colliders is registered.
    void RegisterColliderTransformInterest(Collider2D& collider);
    void UnregisterColliderTransformInterest(Collider2D& collider);
    int GetColliderInterestCount(int gameObjectInstanceID) const;
    // The depth list holding the rigid body, or -1.
    int FindDepthList(const Rigidbody2D& body) const;
    void AddEffector(ListNode2D<Effector2D>& node);
    void RemoveEffector(ListNode2D<Effector2D>& node) { node.Unlink(); }
    void AddBreakableJoint(Joint2DOwner& joint);
    void RemoveBreakableJoint(Joint2DOwner& joint);

    // Contact pairs and messages ------------------------------------------------

    // The solver's events and filter question, through the listener and filter.
    bool ShouldCollide(b2Fixture2D* fixtureA, b2Fixture2D* fixtureB);
    void OnContactBegin(b2Contact& contact);
    void OnContactEnd(b2Contact& contact);
    void OnContactPreSolve(b2Contact& contact);
    void OnContactPostSolve(b2Contact& contact, const b2ContactImpulseReport& impulses);
    // Turns pair states (of one collider, or all) into messages, sent when send is set.
    void ProcessContactPairs(const Collider2D* collider, bool send);
    // Deletes every pair of the collider without messages.
    void ForgetColliderContacts(const Collider2D& collider);
    // The collider's pairs survive its rebuild: neither exit nor enter.
    void MarkColliderContactsRebuilding(const Collider2D& collider);
    // The rigid body is going: pairs that still name it hold no pointer to it.
    void ForgetRigidbodyContacts(const Rigidbody2D& rigidbody);
    bool IsPairIgnored(Collider2D* a, Collider2D* b);
    void ForgetIgnoredCollisions(const Collider2D& collider);
    // The contact points of the live pair, oriented from first towards second;
    // none for a trigger pair or one that is neither entering nor staying.
    size_t CreateCollisionContacts(Collider2D* first, Collider2D* second, const Rigidbody2D* firstBody,
                                   const Rigidbody2D* secondBody, bool enabled, dynamic_array<ContactPoint2D>& points);
    // The live pair of the two colliders, or null.
    ContactPairRecord* FindContactPair(Collider2D* a, Collider2D* b);
    ColliderPairTable& GetIgnoredPairs() { return m_IgnoredPairs; }
    bool IsDispatchingContacts() const { return m_Dispatching; }

    b2World2D* GetWorld() const { return m_World; }
    b2Body2D* GetGroundBody() const { return m_GroundBody; }
    const PhysicsQuery2D& GetQuery() const { return m_Query; }

private:
    class WorldContactFilter2D;
    class WorldContactListener2D;

    // The listener and filter installed in the world, and their removal.
    void CreateContactCallbacks();
    void DestroyContactCallbacks();
    void WriteBack(Rigidbody2D& body, int depth);
    void SyncRigidbodyTransform(const TransformAccess& access, uint64_t changes);
    void SyncColliderTransform(const TransformAccess& access);
    void UpdateEffectors(float dt);
    void BreakJoints(float dt);
    void DispatchContactMessages(dynamic_array<ContactPairRecord>& entries);
    void SetColliderInterest(Collider2D& collider, bool interested);
    // Drops the changes the manager's own writes reported.
    void ClearOwnTransformChanges();
    static void OnRigidbodyParentChanged(const TransformAccess* accesses, size_t count);
    static void OnColliderParentChanged(const TransformAccess* accesses, size_t count);

    ColliderPairTable m_IgnoredPairs;
    PhysicsQuery2D m_Query;
    b2World2D* m_World = nullptr;
    b2Body2D* m_GroundBody = nullptr;
    WorldContactFilter2D* m_ContactFilter = nullptr;
    WorldContactListener2D* m_ContactListener = nullptr;
    ColliderPairTable m_ContactPairs;
    RigidbodyListNode2D m_DepthLists[kDepthListCount];
    ListNode2D<Effector2D> m_EffectorList;
    ListNode2D<Joint2DOwner> m_BreakableJointList;
    RigidbodyListNode2D m_InterpolationList;
    double m_LastStepTime = 0.0;
    float m_LastStepLength = 0.0f;
    bool m_RebuildInterpolationList = true;
    bool m_Simulating = false;
    // SyncTransforms calls so far (from 1).
    uint32_t m_TransformSyncCount = 0;
    bool m_Dispatching = false;
    int m_RigidbodyTransformChangeSystemHandle_T = -1;
    int m_RigidbodyTransformChangeSystemHandle_R = -1;
    int m_RigidbodyTransformChangeSystemHandle_S = -1;
    int m_RigidbodyTransformChangeSystemHandle_Anim = -1;
    int m_ColliderTransformChangeSystemHandle_TRS = -1;
    int m_RigidbodyTransformChangeParentHierarchy = -1;
    int m_ColliderTransformChangeParentHierarchy = -1;
    IntHashMap<int32_t> m_ColliderInterestCounts;
};

// The manager while the module is loaded, else null.
PhysicsManager2D* GetPhysicsManager2DPtr();
PhysicsManager2D& GetPhysicsManager2D();
// The manager's query object, which every query internal call goes through; null while the module is not loaded.
const PhysicsQuery2D* GetPhysicsQuery2D();

// The module's registration: its classes' module name and its three module callbacks.
void RegisterModule_Physics2D();
// Makes the manager and registers it as the IPhysics2D interface.
void Physics2DModuleInitialize();
void Physics2DModuleCleanup();
// The world with zero gravity and the two player-loop slots (the settings' class start-up).
void InitializeWorld();
// Once per fixed step: a step while the world plays, else only the Transform sync.
void Physics2DFixedUpdateSlot();
// Once per frame after the fixed steps: the interpolation pass while the world plays.
void Physics2DAfterFixedUpdateSlot();
