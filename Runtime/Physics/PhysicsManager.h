#pragma once

// The 3D physics manager (manager-table slot 9): the project's physics
// settings with their serialized form, and the one kit scene's step in the
// fixed-step loop with the synchronisation between engine transforms and kit
// bodies: engine changes go to the kit before a step and before queries,
// simulated poses come back after it, ordered parent before child, and bodies
// with interpolation are moved between steps. The kit objects and the scene
// are made by the class start-up (PhysicsKitStartup.h). Main thread only.

#include <cstdint>

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Physics/PhysicsLists.h"
#include "Runtime/Physics/PhysicsQueries.h"
#include "Runtime/Physics/PhysicsReports.h"
#include "Runtime/Serialization/PPtr.h"

class Collider;
class Rigidbody;
struct TransformAccess;

// The physics material class that "m_DefaultMaterial" names. It is not part
// of this build: its record only names the reference, which never resolves.
class PhysicMaterial : public Object
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
};

class PhysicsManager : public GlobalGameManager, public physkit::SimulationEventCallback
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }

    static constexpr int kLayerCount = 32;
    static constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
    static constexpr int kDepthListCount = 64;

    PhysicsManager(MemLabelId label, ObjectCreationMode mode);
    ~PhysicsManager() override;

    void ResetToDefaults() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CleanupBeforeDestroy() override;
    FENRA_DECLARE_OBJECT_TRANSFERS;

    // Settings ---------------------------------------------------------------
    const Vector3f& GetGravity() const { return m_Gravity; }
    float GetBounceThreshold() const { return m_BounceThreshold; }
    float GetSleepThreshold() const { return m_SleepThreshold; }
    float GetDefaultContactOffset() const { return m_DefaultContactOffset; }
    // Values above 0 only; others are reported and change nothing.
    void SetDefaultContactOffset(float value);
    void SetClothInterCollisionDistance(float value);
    void SetClothInterCollisionStiffness(float value);
    int32_t GetDefaultSolverIterations() const { return m_DefaultSolverIterations; }
    int32_t GetDefaultSolverVelocityIterations() const { return m_DefaultSolverVelocityIterations; }
    bool GetQueriesHitBackfaces() const { return m_QueriesHitBackfaces; }
    bool GetQueriesHitTriggers() const { return m_QueriesHitTriggers; }
    bool GetEnableAdaptiveForce() const { return m_EnableAdaptiveForce; }
    float GetClothInterCollisionDistance() const { return m_ClothInterCollisionDistance; }
    float GetClothInterCollisionStiffness() const { return m_ClothInterCollisionStiffness; }
    int32_t GetContactsGeneration() const { return m_ContactsGeneration; }
    bool GetAutoSimulation() const { return m_AutoSimulation; }
    bool GetAutoSyncTransforms() const { return m_AutoSyncTransforms; }
    void SetAutoSyncTransforms(bool value) { m_AutoSyncTransforms = value; }
    int32_t GetContactPairsMode() const { return m_ContactPairsMode; }
    int32_t GetBroadphaseType() const { return m_BroadphaseType; }
    const AABB& GetWorldBounds() const { return m_WorldBounds; }
    int32_t GetWorldSubdivisions() const { return m_WorldSubdivisions; }
    const dynamic_array<uint32_t>& GetLayerCollisionMatrix() const { return m_LayerCollisionMatrix; }
    // True when the layers do not collide; layers outside 0..31 are reported and answer false.
    bool GetIgnoreLayerCollision(int layer1, int layer2) const;
    PPtr<PhysicMaterial> GetDefaultMaterialReference() const { return m_DefaultMaterial; }
    // The material "m_DefaultMaterial" resolved to at the last ApplyDefaultMaterial.
    PhysicMaterial* GetDefaultMaterial() const { return m_ResolvedDefaultMaterial; }
    void SetResolvedDefaultMaterial(PhysicMaterial* material) { m_ResolvedDefaultMaterial = material; }

    // The step ------------------------------------------------------------------
    void FixedUpdate();
    // One kit step of the given length, with the poses written back after it.
    void Simulate(float step);
    // Pushes pending transform changes of bodies and colliders into the kit.
    void SyncTransforms();
    void SyncTransformsIfAuto();
    // Before the fixed-step loop: bodies that interpolate go back to their simulated poses.
    void ResetInterpolatedPoses();
    // After the fixed-step loop: bodies that interpolate or extrapolate move between steps.
    void ApplyInterpolation();
    bool IsInsideSimulation() const { return m_InsideSimulation; }
    double GetLastStepTime() const { return m_LastStepTime; }
    float GetLastStepLength() const { return m_LastStepLength; }

    // A body's place in the write-back order: its transform's depth, at most 63.
    void SetBodyDepth(PhysicsListNode<Rigidbody>& node, int32_t depth);
    // The body's transform tells the manager when scripts or animation move it.
    void SetBodyTransformInterest(Rigidbody& body, bool on);
    // The collider's transform tells the manager of scale, pose and parent
    // changes; counted per GameObject, so its second collider asks nothing more.
    void SetColliderTransformInterest(Collider& collider, bool on);
    // The colliders of the reported transforms re-attach to the right body.
    static void ColliderHierarchyChanged(const TransformAccess* transforms, size_t count);
    void AddToInterpolation(InterpolationRecord& record) { m_InterpolationList.Append(record); }
    // Queued problems are logged once each at the next step.
    void QueueDeferredMessage(DeferredPhysicsMessage& message) { m_DeferredMessages.Append(message); }

    // Reports -------------------------------------------------------------------------
    void OnContact(const physkit::ContactPairHeader& header, const physkit::ContactPair* pairs,
                   uint32_t count) override
    {
        m_Reports.OnContact(header, pairs, count);
    }
    void OnTrigger(physkit::TriggerPair* pairs, uint32_t count) override { m_Reports.OnTrigger(pairs, count); }
    void OnConstraintBreak(physkit::ConstraintInfo* constraints, uint32_t count) override
    {
        m_Reports.OnConstraintBreak(constraints, count);
    }
    void MarkPairsOfCollider(const Collider& collider) { m_Reports.MarkPairsOfCollider(collider); }
    void MarkPairsOfBody(const Rigidbody& body) { m_Reports.MarkPairsOfBody(body); }
    void PromotePairsOfCollider(const Collider& collider) { m_Reports.PromotePairsOfCollider(collider); }
    void PromotePairsOfBody(const Rigidbody& body) { m_Reports.PromotePairsOfBody(body); }
    void ClearTriggerPairs() { m_Reports.ClearTriggerPairs(); }
    PhysicsReports& GetReports() { return m_Reports; }

    // The query caches of RaycastAll.
    dynamic_array<physkit::QueryHit>& GetRaycastTouchBuffer() { return m_RaycastTouches; }
    dynamic_array<RaycastHit>& GetRaycastResults() { return m_RaycastResults; }

private:
    // The mesh cooker every cooking call uses.
    physkit::Cooking* m_FastCooker = nullptr;
    template<typename TransferFunction>
    void ReadSettings(TransferFunction& transfer);
    void LogDeferredMessages();
    void WriteBackBodies();
    void ClearPoseChanges();
    void CapturePreviousPoses();
    void DeliverReports();

    // Serialized settings.
    Vector3f m_Gravity{0.0f, -9.81f, 0.0f};
    PPtr<PhysicMaterial> m_DefaultMaterial;
    float m_BounceThreshold = 2.0f;
    float m_SleepThreshold = 0.005f;
    float m_DefaultContactOffset = 0.01f;
    int32_t m_DefaultSolverIterations = 6;
    int32_t m_DefaultSolverVelocityIterations = 1;
    bool m_QueriesHitBackfaces = false;
    bool m_QueriesHitTriggers = true;
    bool m_EnableAdaptiveForce = false;
    float m_ClothInterCollisionDistance = 0.0f;
    float m_ClothInterCollisionStiffness = 0.0f;
    int32_t m_ContactsGeneration = 1;
    dynamic_array<uint32_t> m_LayerCollisionMatrix;
    bool m_AutoSimulation = true;
    bool m_AutoSyncTransforms = true;
    bool m_ClothInterCollisionSettingsToggle = false;
    int32_t m_ContactPairsMode = 0;
    int32_t m_BroadphaseType = 0;
    AABB m_WorldBounds{Vector3f(0.0f, 0.0f, 0.0f), Vector3f(250.0f, 250.0f, 250.0f)};
    int32_t m_WorldSubdivisions = 8;

    // Runtime state.
    PhysicMaterial* m_ResolvedDefaultMaterial = nullptr;
    InterpolationRecord m_InterpolationList;
    PhysicsListNode<Rigidbody> m_DepthLists[kDepthListCount];
    DeferredPhysicsMessage m_DeferredMessages;
    double m_LastStepTime = 0.0;
    float m_LastStepLength = 0.0f;
    bool m_InsideSimulation = false;
    bool m_InterpolationEnabled = false;
    PhysicsReports m_Reports;
    dynamic_array<physkit::QueryHit> m_RaycastTouches;
    dynamic_array<RaycastHit> m_RaycastResults;
};

// How far the frame is between the last step's start and its end: 0..1, 1 for a step of length 0.
float InterpolationFraction(double elapsed, float stepLength);

// The manager of slot 9, or null.
PhysicsManager* GetPhysicsManager();

void RegisterClass_PhysicsManager(ClassTypeRegistry& registry);

// The player-loop slots: before, inside and after the fixed-step loop.
void PhysicsResetInterpolatedPosesSlot();
void PhysicsFixedUpdateSlot();
void PhysicsApplyInterpolationSlot();
