/*
 * Runs the physics step and keeps engine transforms and kit actors in agreement on both sides of
 * it. Simulate pushes pending transform edits into the scene, records the poses interpolation
 * blends from, steps the kit, writes actor poses back and then delivers contact reports. Between
 * steps, ResetInterpolatedPoses and ApplyInterpolation swap the displayed transforms between true
 * and blended poses. Each method that writes actor poses into transforms ends by discarding the
 * changes it caused, since the next SyncTransforms would otherwise take them for user moves.
 * Settings are stored fields, loaded by TransferFields and sent to the scene or default material
 * by AwakeAfterLoad.
 */
#include "Runtime/Physics/PhysicsManager.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Initialization/LogMessageOnce.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Math/Rotations.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/ManagerSlots.h"
#include "Runtime/Objects/PlainTypes.h"
#include "Runtime/Objects/EngineMessage.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Objects/Transform/TransformChangeDispatch.h"
#include "Runtime/Objects/Transform/TransformHierarchy.h"
#include "Runtime/Objects/Transform/TransformHierarchyChangeDispatch.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/CompletionTask.h"
#include "Runtime/Physics/KitConversions.h"
#include "Runtime/Physics/MeshCooking.h"
#include "Runtime/Physics/PhysicsKitStartup.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Serialization/ConvertingReadTransfer.h"
#include "Runtime/Serialization/MathTransfers.h"
#include "Runtime/Serialization/ObjectTransfers.h"
#include "Runtime/Utilities/StringFormat.h"

// constinit guarantees that the record is built without running code at start-up, so other static
// initialisers can refer to it in any order.
constinit ClassTypeRecord PhysicMaterial::s_ClassTypeRecord{.base = &Object::s_ClassTypeRecord,
                                                            .className = "PhysicMaterial",
                                                            .persistentTypeID = 134,
                                                            .size = sizeof(PhysicMaterial)};

constinit ClassTypeRecord PhysicsManager::s_ClassTypeRecord{.base = &GlobalGameManager::s_ClassTypeRecord,
                                                            .factory = &ObjectFactory<PhysicsManager>,
                                                            .className = "PhysicsManager",
                                                            .persistentTypeID = 55,
                                                            .size = sizeof(PhysicsManager)};

// The kit's start and stop hang on the class, not on an instance, so a manager can be destroyed
// and another made while the same kit lives on.
void RegisterClass_PhysicsManager(ClassTypeRegistry& registry)
{
    registry.RegisterClass(
        ClassRegistration{&PhysicsManager::s_ClassTypeRecord, &StartPhysicsKit, nullptr, &StopPhysicsKit});
}

// Null when the slot is empty or holds an object of another class, so callers must check the
// result.
PhysicsManager* GetPhysicsManager()
{
    Object* manager = GetGameManagerAt(kPhysicsManagerSlot);
    return manager != nullptr && manager->IsDerivedFrom(PhysicsManager::s_ClassTypeRecord)
               ? static_cast<PhysicsManager*>(manager)
               : nullptr;
}

namespace
{
constexpr int16_t kPhysicsManagerVersion = 7;
constexpr int32_t kMaximumIterations = 255;
constexpr uint32_t kNotAnimatableMetaFlag = 0x800000u;
// Used twice in extrapolation: as the slowest spin worth applying and as the shortest quaternion
// that is still divided by its length.
constexpr float kAngularSpeedEpsilon = 1e-5f;

constexpr size_t kRaycastTouchCapacity = 128;

// One task is shared by all steps and armed again by Initialize each time, so two steps must never
// overlap.
CompletionTask s_CompletionTask;
RegisteredEngineMessage kDidVelocityChangeMessage("OnDidVelocityChange", kMessageOptionNone, &PlainType::Vector3f);

// The kit's iteration counts are held between 1 and 255: a stored 0 becomes 1 and a stored 300
// becomes 255.
int32_t ClampedIterations(int32_t value)
{
    return std::clamp(value, 1, kMaximumIterations);
}

// A system that does not exist (-1) gives an empty mask, so masks can be combined without checking
// each index: -1 gives 0 and 3 gives 8. The index must stay below 64, the width of the mask.
uint64_t SystemBit(int system)
{
    return system >= 0 ? uint64_t(1) << system : 0;
}

// Null when the access has no hierarchy; the callers skip such entries.
Transform* TransformAt(const TransformAccess& access)
{
    return access.hierarchy != nullptr ? access.hierarchy->transforms[access.index] : nullptr;
}

// Null for a body without a GameObject. A non-null result therefore also proves that the body has
// a GameObject, which WriteBackBodies relies on.
Transform* TransformOf(const Rigidbody& body)
{
    const GameObject* gameObject = body.GetGameObjectPtr();
    return gameObject != nullptr ? static_cast<Transform*>(gameObject->QueryTransform()) : nullptr;
}

// Every Collider among the components of the transform's GameObject.
template<typename Visit>
void ForEachCollider(Transform& transform, Visit&& visit)
{
    GameObject* gameObject = transform.GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    // The colliders are gathered before the first visit, so a visit that changes the component
    // array does not disturb the loop over it. The gathered pointers must stay valid until the
    // last visit.
    dynamic_array<Component*> components(kMemTempAlloc);
    for (size_t i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        Component* component = gameObject->GetComponents()[i].component;
        if (component != nullptr && component->IsDerivedFrom(Collider::s_ClassTypeRecord))
            components.push_back(component);
    }
    for (Component* component : components)
        visit(*static_cast<Collider*>(component));
}
}

PhysicsManager::PhysicsManager(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_LayerCollisionMatrix(label), m_RaycastTouches(kMemPhysics),
      m_RaycastResults(kMemPhysics)
{
    // The touch buffer gets real elements at once, while the result buffer only reserves room and
    // starts empty.
    m_RaycastTouches.resize_fill(kRaycastTouchCapacity);
    m_RaycastResults.reserve(kRaycastTouchCapacity);
    // One row per layer with all bits set: at first each layer collides with every other.
    m_LayerCollisionMatrix.resize_fill(kLayerCount, kAllLayers);
    // The heads are linked before the early return below, because list walks and the destructor
    // need valid heads even when the kit is absent.
    m_InterpolationList.MakeEmptyHead();
    for (PhysicsListNode<Rigidbody>& head : m_DepthLists)
        head.MakeEmptyHead();
    m_DeferredMessages.MakeEmptyHead();
    // Tools that make managers without starting the kit get no cooker and no warning.
    if (PhysicsKitStartAttempted())
        m_FastCooker = CreateFastCooker(GetPhysicsFoundation());
    // Without a physics object the manager still exists and holds settings, but it is not attached
    // to a scene and its interpolation stays off.
    if (GetPhysicsObject() == nullptr)
        return;
    ApplyDefaultMaterial(*this);
    if (physkit::Scene* scene = GetPhysicsScene())
    {
        scene->SetSimulationEventCallback(nullptr);
        scene->SetSimulationEventCallback(this);
    }
    // The rigid-body class is part of every build.
    m_InterpolationEnabled = true;
}

// Nodes belong to bodies, records and colliders that may outlive the manager. Unlinking them frees
// nothing; it keeps them from pointing at heads that are about to disappear.
PhysicsManager::~PhysicsManager()
{
    ReleaseFastCooker(m_FastCooker);
    m_InterpolationList.UnlinkAll();
    for (PhysicsListNode<Rigidbody>& head : m_DepthLists)
        head.UnlinkAll();
    m_DeferredMessages.UnlinkAll();
}

void PhysicsManager::CleanupBeforeDestroy()
{
    m_InterpolationList.UnlinkAll();
    for (PhysicsListNode<Rigidbody>& head : m_DepthLists)
        head.UnlinkAll();
    m_DeferredMessages.UnlinkAll();
    physkit::Scene* scene = GetPhysicsScene();
    // Detaches only if the scene still reports to this manager. A newer manager may have taken the
    // callback over in its constructor, and it must keep receiving events.
    if (scene != nullptr && scene->GetSimulationEventCallback() == this)
        scene->SetSimulationEventCallback(nullptr);
    GlobalGameManager::CleanupBeforeDestroy();
}

void PhysicsManager::ResetToDefaults()
{
    GlobalGameManager::ResetToDefaults();
    // Without the kit only the base class is reset, and the fields below keep their values.
    if (GetPhysicsObject() == nullptr)
        return;
    m_Gravity = Vector3f(0.0f, -9.81f, 0.0f);
    m_BounceThreshold = 2.0f;
    m_ClothInterCollisionDistance = 0.0f;
    m_ClothInterCollisionStiffness = 0.0f;
    // Emptied first so that no earlier row survives the refill, whatever the length of the matrix
    // that was loaded before.
    m_LayerCollisionMatrix.clear();
    m_LayerCollisionMatrix.resize_fill(kLayerCount, kAllLayers);
    m_DefaultSolverIterations = 6;
    m_DefaultSolverVelocityIterations = 1;
    m_SleepThreshold = 0.005f;
    m_DefaultContactOffset = 0.01f;
    m_QueriesHitTriggers = true;
    m_EnableAdaptiveForce = false;
    m_QueriesHitBackfaces = false;
    m_AutoSimulation = true;
    m_AutoSyncTransforms = true;
    m_ContactsGeneration = 1;
    m_ContactPairsMode = 0;
    // A step length of zero stands for no step yet: InterpolationFraction then answers 1, which
    // means the current pose.
    m_LastStepTime = 0.0;
    m_LastStepLength = 0.0f;
    m_DefaultMaterial = PPtr<PhysicMaterial>();
    // The material reference has just been cleared, so this puts the built-in values back on the
    // kit's default material.
    ApplyDefaultMaterial(*this);
}

// Loading fills only the fields; gravity and the bounce threshold reach the scene here. A change
// to those fields has no effect on a running scene until it is pushed this way.
void PhysicsManager::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    GlobalGameManager::AwakeAfterLoad(mode);
    physkit::Scene* scene = GetPhysicsScene();
    if (GetPhysicsObject() == nullptr || scene == nullptr)
        return;
    scene->SetGravity({m_Gravity.x, m_Gravity.y, m_Gravity.z});
    scene->SetBounceThresholdVelocity(m_BounceThreshold);
    // The kit has one default material for the whole process, so only the manager in the slot may
    // write it.
    if (GetGameManagerAt(kPhysicsManagerSlot) == this)
        ApplyDefaultMaterial(*this);
}

void PhysicsManager::SetDefaultContactOffset(float value)
{
    if (GetPhysicsObject() == nullptr)
        return;
    // Written as a test for the good case, so zero, negative values and NaN all end in the error
    // and the old offset stays.
    if (value > 0.0f)
        m_DefaultContactOffset = value;
    else
        ErrorString("The default contact offset must be greater than zero");
}

void PhysicsManager::SetClothInterCollisionDistance(float value)
{
    if (GetPhysicsObject() != nullptr && value != m_ClothInterCollisionDistance)
        m_ClothInterCollisionDistance = value;
}

void PhysicsManager::SetClothInterCollisionStiffness(float value)
{
    if (GetPhysicsObject() != nullptr && value != m_ClothInterCollisionStiffness)
        m_ClothInterCollisionStiffness = value;
}

// True when the pair is ignored, which means its bit is clear. With row 8 at 0xFFFFFFF7, bit 3 is
// clear, so layers 8 and 3 give true. Only the row of layer1 is read, so swapping the arguments
// gives the same answer only while the matrix is symmetric.
bool PhysicsManager::GetIgnoreLayerCollision(int layer1, int layer2) const
{
    if (layer1 < 0 || layer1 >= kLayerCount || layer2 < 0 || layer2 >= kLayerCount)
    {
        ErrorString(FormatString("layer numbers must be between 0 and %d", kLayerCount - 1).c_str());
        // A number out of range is reported and then answered as not ignored.
        return false;
    }
    // A stored matrix may be short: its missing rows collide.
    if (size_t(layer1) >= m_LayerCollisionMatrix.size())
        return false;
    return (m_LayerCollisionMatrix[layer1] & (1u << layer2)) == 0;
}

// Serialized form ---------------------------------------------------------------

// The reads of the fields whose stored value is checked or needs the kit.
template<typename TransferFunction>
void PhysicsManager::ReadSettings(TransferFunction& transfer)
{
    // The fields are read whether or not the kit exists, because skipping one would shift the
    // position of those after it. Without the kit the values read are dropped.
    const bool kitExists = GetPhysicsObject() != nullptr;
    // The local starts from the current value, so a read that leaves it untouched changes nothing.
    float sleepThreshold = m_SleepThreshold;
    transfer.Transfer(sleepThreshold, "m_SleepThreshold");
    if (kitExists)
        m_SleepThreshold = sleepThreshold;
    float contactOffset = m_DefaultContactOffset;
    transfer.Transfer(contactOffset, "m_DefaultContactOffset");
    // Going through the setter applies its check: a stored offset of 0 logs the error and the
    // current offset stays. An unchanged value skips the call.
    if (contactOffset != m_DefaultContactOffset)
        SetDefaultContactOffset(contactOffset);
    int32_t iterations = m_DefaultSolverIterations;
    int32_t velocityIterations = m_DefaultSolverVelocityIterations;
    transfer.Transfer(iterations, "m_DefaultSolverIterations");
    transfer.Transfer(velocityIterations, "m_DefaultSolverVelocityIterations");
    if (kitExists)
    {
        m_DefaultSolverIterations = ClampedIterations(iterations);
        m_DefaultSolverVelocityIterations = ClampedIterations(velocityIterations);
    }
}

template<typename TransferFunction>
void PhysicsManager::TransferFields(TransferFunction& transfer)
{
    // Only transfer types that offer SetVersion are told the version; the others compile without
    // the call.
    if constexpr (requires { transfer.SetVersion(kPhysicsManagerVersion); })
        transfer.SetVersion(kPhysicsManagerVersion);
    // The converting reader is the one asked for the stored version below. The remaining transfers
    // use the current field names and order directly, so a change to the sequence here changes the
    // serialized layout.
    constexpr bool kConverting = std::is_same_v<TransferFunction, ConvertingReadTransfer>;
    transfer.Transfer(m_Gravity, "m_Gravity");
    transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial");
    transfer.Transfer(m_BounceThreshold, "m_BounceThreshold");
    if constexpr (TransferFunction::IsReading())
        ReadSettings(transfer);
    else
    {
        transfer.Transfer(m_SleepThreshold, "m_SleepThreshold");
        transfer.Transfer(m_DefaultContactOffset, "m_DefaultContactOffset");
        transfer.Transfer(m_DefaultSolverIterations, "m_DefaultSolverIterations");
        transfer.Transfer(m_DefaultSolverVelocityIterations, "m_DefaultSolverVelocityIterations");
    }
    transfer.Transfer(m_QueriesHitBackfaces, "m_QueriesHitBackfaces");
    if constexpr (kConverting)
    {
        // Version 1 called the trigger switch after raycasts.
        if (transfer.IsVersion(1))
            transfer.Transfer(m_QueriesHitTriggers, "m_RaycastsHitTriggers");
        else
            transfer.Transfer(m_QueriesHitTriggers, "m_QueriesHitTriggers");
    }
    else
        transfer.Transfer(m_QueriesHitTriggers, "m_QueriesHitTriggers");
    transfer.Transfer(m_EnableAdaptiveForce, "m_EnableAdaptiveForce");
    // Pads after the three switches above so that the next float starts on an aligned position.
    transfer.Align();
    if constexpr (TransferFunction::IsReading())
    {
        // Read into locals and handed to the setters, which ignore them when the kit has no
        // physics object.
        float distance = m_ClothInterCollisionDistance;
        float stiffness = m_ClothInterCollisionStiffness;
        transfer.Transfer(distance, "m_ClothInterCollisionDistance");
        transfer.Transfer(stiffness, "m_ClothInterCollisionStiffness");
        SetClothInterCollisionDistance(distance);
        SetClothInterCollisionStiffness(stiffness);
    }
    else
    {
        transfer.Transfer(m_ClothInterCollisionDistance, "m_ClothInterCollisionDistance");
        transfer.Transfer(m_ClothInterCollisionStiffness, "m_ClothInterCollisionStiffness");
    }
    if constexpr (kConverting)
    {
        // Version 3 had a switch for persistent contact manifolds.
        if (transfer.IsVersion(3))
        {
            // A stored true becomes generation 1 and false becomes 0; false also stands if the
            // field is absent.
            bool enablePCM = false;
            transfer.Transfer(enablePCM, "m_EnablePCM");
            m_ContactsGeneration = enablePCM ? 1 : 0;
        }
        else
            transfer.Transfer(m_ContactsGeneration, "m_ContactsGeneration");
    }
    else
        transfer.Transfer(m_ContactsGeneration, "m_ContactsGeneration");
    transfer.Align();
    transfer.Transfer(m_LayerCollisionMatrix, "m_LayerCollisionMatrix", kAlignBytesFlag);
    transfer.Transfer(m_AutoSimulation, "m_AutoSimulation");
    transfer.Transfer(m_AutoSyncTransforms, "m_AutoSyncTransforms");
    transfer.Transfer(m_ClothInterCollisionSettingsToggle, "m_ClothInterCollisionSettingsToggle", kNotAnimatableMetaFlag);
    transfer.Align();
    transfer.Transfer(m_ContactPairsMode, "m_ContactPairsMode");
    transfer.Transfer(m_BroadphaseType, "m_BroadphaseType");
    transfer.Transfer(m_WorldBounds, "m_WorldBounds");
    transfer.Transfer(m_WorldSubdivisions, "m_WorldSubdivisions");
}

FENRA_IMPLEMENT_OBJECT_TRANSFERS(PhysicsManager, GlobalGameManager)

// The step ------------------------------------------------------------------------

void PhysicsManager::FixedUpdate()
{
    const TimeManager* time = GetTimeManagerPtr();
    // With automatic simulation off, steps come only from direct calls to Simulate.
    if (m_AutoSimulation && time != nullptr)
        Simulate(time->GetFixedDeltaTime());
}

// One step, in an order that matters: sync transforms in, record old poses, run the kit, write
// poses out, forget those writes, then tell the listeners.
void PhysicsManager::Simulate(float step)
{
    // The negated comparison also turns away zero and NaN, which a plain test for negative values
    // would let through.
    if (!(step > 0.0f))
    {
        WarningString("Physics.Simulate(...) was called with a negative time. This is not supported therefore the "
                      "simulation was not run.");
        return;
    }
    // The flag stays set until the reports are delivered, so a listener that calls Simulate from a
    // contact callback is stopped here instead of starting a nested step.
    if (m_InsideSimulation)
    {
        WarningString("Physics.Simulate(...) was called from a physics callback. This is not supported as it can "
                      "cause many side effects therefore the simulation was not run.");
        return;
    }
    // Placed before the scene check, so waiting messages are logged even when there is no scene to
    // step.
    LogDeferredMessages();
    physkit::Scene* scene = GetPhysicsScene();
    if (GetPhysicsObject() == nullptr || scene == nullptr)
        return;
    SyncTransforms();
    // Counted after the sync. With no dynamic bodies the step ends here: no reports are delivered,
    // and the last step time and length keep their values.
    if (scene->GetSimulationStatistics().nbDynamicBodies == 0)
        return;

    m_InsideSimulation = true;
    const TimeManager* time = GetTimeManagerPtr();
    // ApplyInterpolation measures the time since the step from this value, so it has to be the
    // fixed time and not the frame time.
    m_LastStepTime = time != nullptr ? time->GetFixedTime() : 0.0;
    m_LastStepLength = step;
    // Must run before the kit steps, while the actors still hold the poses of the previous step.
    CapturePreviousPoses();

    s_CompletionTask.Initialize(*scene);
    // If the kit refuses the step there is nothing to wait for or fetch, and the write-back below
    // works with the poses the actors already have.
    if (scene->Simulate(step, &s_CompletionTask, nullptr, 0, true))
    {
        // This thread gives up its own hold on the task before waiting for it; waiting first could
        // block on a task that still counts this reference.
        s_CompletionTask.RemoveReference();
        s_CompletionTask.WaitUntilDone();
        scene->FetchResults(true, nullptr);
    }
    WriteBackBodies();
    // Comes after the write-back and before the reports. Transforms moved by the write-back are
    // forgotten, while those moved by contact listeners stay marked and reach the scene at the
    // next sync.
    ClearPoseChanges();
    DeliverReports();
    m_InsideSimulation = false;
}

void PhysicsManager::DeliverReports()
{
    // Adds the ban on immediate destruction to the flags already in force, so objects named in
    // reports still waiting are not destroyed by a listener midway.
    const int32_t previous = SetRestrictedCallFlags(GetRestrictedCallFlags() | kRestrictImmediateDestruction);
    m_Reports.ProcessTriggers();
    m_Reports.ProcessTriggerStays();
    m_Reports.ProcessCollisions();
    // Restored before the joint breaks, so their listeners run under the caller's own flags.
    SetRestrictedCallFlags(previous);
    m_Reports.ProcessJointBreaks();
    // Pairs marked for removal are dropped only after the passes above are finished.
    m_Reports.RemoveMarkedPairs();
}

void PhysicsManager::CapturePreviousPoses()
{
    // One pass on this thread: the list is short and each node's body is independent.
    for (PhysicsListNode<InterpolationRecord>* node = m_InterpolationList.next; node != &m_InterpolationList;
         node = node->next)
    {
        auto& record = static_cast<InterpolationRecord&>(*node);
        // Cleared for each record, whatever its mode. A teleport or a new record starts with 1, so
        // it is left out of interpolation until a step has run.
        record.skipThisFrame = 0;
        const physkit::RigidDynamic* actor = record.body->GetActor();
        // Only interpolating bodies need the old pose; extrapolation works from the current pose
        // and velocity.
        if (record.body->GetInterpolation() == kRigidbodyInterpolate && actor != nullptr)
        {
            const physkit::Pose pose = actor->GetGlobalPose();
            record.previousPosition = ToVector(pose.position);
            record.previousRotation = ToQuaternion(pose.rotation);
        }
    }
}

// Lists run from the shallowest depth to the deepest, because placing a parent moves its children.
// If a child were set to x = 5 first and its parent then moved by 1, the child would end at 6;
// parent first, it ends at 5.
void PhysicsManager::WriteBackBodies()
{
    for (PhysicsListNode<Rigidbody>& head : m_DepthLists)
    {
        for (PhysicsListNode<Rigidbody>* node = head.next; node != &head; node = node->next)
        {
            Rigidbody& body = *node->owner;
            physkit::RigidDynamic* actor = body.GetActor();
            if (actor == nullptr)
                continue;
            // A kinematic body with a target is led by its transform, so the pose goes from
            // transform to actor here and nothing is written back.
            if (body.GetIsKinematic() && body.IsKinematicTargetSet())
            {
                body.SyncPoseFromTransform(true);
                continue;
            }
            // A sleeping actor has not moved, so its transform is left alone and not marked as
            // changed.
            if (actor->IsSleeping())
                continue;
            // Applied before the pose is read, so that the transform receives the constrained
            // pose.
            if (body.GetConstraints() != 0)
                body.ApplyConstraints();
            Transform* transform = TransformOf(body);
            if (transform == nullptr)
                continue;
            const physkit::Pose pose = actor->GetGlobalPose();
            transform->SetPositionAndRotation(ToVector(pose.position), ToQuaternion(pose.rotation));
            GameObject* gameObject = body.GetGameObjectPtr();
            // The velocity is fetched and packed only if some component listens.
            if (gameObject->WillHandleMessage(kDidVelocityChangeMessage))
            {
                Vector3f velocity = ToVector(actor->GetLinearVelocity());
                MessageData data;
                data.SetData(&velocity, &PlainType::Vector3f);
                gameObject->SendEngineMessage(kDidVelocityChangeMessage, data);
            }
        }
    }
}

void PhysicsManager::ClearPoseChanges()
{
    const PhysicsTransformSystems& systems = GetPhysicsTransformSystems();
    // Leaves out the physics-animation system, so changes recorded for it remain pending. Systems
    // that do not exist add nothing to the mask.
    GetTransformChangeDispatch().ClearChangesForSystems(SystemBit(systems.colliderScale) |
                                                        SystemBit(systems.colliderPositionRotation) |
                                                        SystemBit(systems.body));
}

// Carries transform changes into the kit, bodies first and colliders second. A GameObject with
// both is handled in each pass, since the two passes ask for different systems.
void PhysicsManager::SyncTransforms()
{
    const PhysicsTransformSystems& systems = GetPhysicsTransformSystems();
    TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
    const uint64_t bodyMask = SystemBit(systems.body) | SystemBit(systems.bodyPhysicsAnimation);
    if (bodyMask != 0)
    {
        dynamic_array<TransformAccess> changed(kMemTempAlloc);
        dynamic_array<uint64_t> masks(kMemTempAlloc);
        // The two arrays run in parallel: masks[i] tells which of the requested systems saw
        // changed[i] change.
        dispatch.GetChangedTransformsForSystems(bodyMask, changed, masks);
        for (size_t i = 0; i < changed.size(); ++i)
        {
            Transform* transform = TransformAt(changed[i]);
            GameObject* gameObject = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
            auto* body = gameObject != nullptr
                             ? static_cast<Rigidbody*>(gameObject->QueryComponentByType(Rigidbody::s_ClassTypeRecord))
                             : nullptr;
            if (body == nullptr)
                continue;
            const bool byAnimation = (masks[i] & SystemBit(systems.bodyPhysicsAnimation)) != 0;
            // False only for a kinematic body whose change came with the animation bit. A plain
            // script move gives true, and so does an animated body that is not kinematic.
            body->SyncPoseFromTransform(!byAnimation || !body->GetIsKinematic());
        }
    }
    const uint64_t colliderMask = SystemBit(systems.colliderScale) | SystemBit(systems.colliderPositionRotation);
    if (colliderMask == 0)
        return;
    dynamic_array<TransformAccess> changed(kMemTempAlloc);
    dynamic_array<uint64_t> masks(kMemTempAlloc);
    dispatch.GetChangedTransformsForSystems(colliderMask, changed, masks);
    for (size_t i = 0; i < changed.size(); ++i)
    {
        Transform* transform = TransformAt(changed[i]);
        if (transform == nullptr)
            continue;
        const bool scaled = (masks[i] & SystemBit(systems.colliderScale)) != 0;
        const bool moved = (masks[i] & SystemBit(systems.colliderPositionRotation)) != 0;
        ForEachCollider(*transform, [&](Collider& collider) {
            // Both bits can be set for one transform; the scale is then handled before the move.
            if (scaled)
                collider.ScaleChanged();
            if (moved)
                collider.TransformChanged(false);
        });
    }
}

void PhysicsManager::ColliderHierarchyChanged(const TransformAccess* transforms, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        if (Transform* transform = TransformAt(transforms[i]))
            ForEachCollider(*transform, [](Collider& collider) { collider.OnHierarchyChanged(); });
    }
}

// Colliders on one GameObject share its transform, so they are counted and only the first and the
// last switch the interest. Two colliders turning on make the count 2 with one switch on; the
// first to leave makes it 1 and changes nothing, and the second erases the entry and switches off.
void PhysicsManager::SetColliderTransformInterest(Collider& collider, bool on)
{
    IntHashMap<int32_t>* counts = GetColliderInterestCounts();
    if (counts == nullptr)
        return;
    const GameObject* gameObject = collider.GetGameObjectPtr();
    const int32_t key = gameObject != nullptr ? gameObject->GetInstanceID() : 0;
    auto entry = counts->find(key);
    const bool known = entry != counts->end();
    if (on && known)
    {
        ++entry->value;
        return;
    }
    if (on)
        counts->insert(key, 1);
    else if (!known)
        return;
    else if (entry->value > 1)
    {
        --entry->value;
        return;
    }
    else
        counts->erase(entry);
    // Reached only when the first collider arrives or the last one leaves.
    Transform* transform = collider.GetTransformPtr();
    const TransformAccess access = transform != nullptr ? transform->GetTransformAccess() : TransformAccess{};
    if (access.hierarchy == nullptr)
        return;
    const PhysicsTransformSystems& systems = GetPhysicsTransformSystems();
    const TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
    for (int system : {systems.colliderScale, systems.colliderPositionRotation})
    {
        // The current state is compared first, so the dispatch is called only for a real change.
        if (system >= 0 && TransformChangeDispatch::IsSystemInterested(*access.hierarchy, access.index, system) != on)
            dispatch.SetSystemInterested(*access.hierarchy, access.index, system, on);
    }
    if (systems.colliderHierarchy >= 0)
        TransformHierarchyChangeDispatch::SetSystemInterested(*access.hierarchy, access.index,
                                                              systems.colliderHierarchy, on);
}

void PhysicsManager::SyncTransformsIfAuto()
{
    // With the switch off, edits wait for the syncs that the step and the interpolation methods
    // make themselves.
    if (m_AutoSyncTransforms)
        SyncTransforms();
}

// Replaces the blended poses on display with the actors' true ones when a fixed step is due, so
// the step and its listeners do not start from a pose that was only shown.
void PhysicsManager::ResetInterpolatedPoses()
{
    const TimeManager* time = GetTimeManagerPtr();
    if (time == nullptr || !time->IsFixedStepDue() || !IsWorldPlayingThisFrame() || m_InterpolationList.IsEmptyHead())
        return;
    // User edits must reach the actors first; otherwise the loop below would overwrite them with
    // the old actor poses.
    SyncTransforms();
    for (PhysicsListNode<InterpolationRecord>* node = m_InterpolationList.next; node != &m_InterpolationList;
         node = node->next)
    {
        Rigidbody& body = *static_cast<InterpolationRecord*>(node)->body;
        const physkit::RigidDynamic* actor = body.GetActor();
        Transform* transform = TransformOf(body);
        if (actor == nullptr || transform == nullptr || actor->IsSleeping())
            continue;
        const physkit::Pose pose = actor->GetGlobalPose();
        transform->SetPositionAndRotation(ToVector(pose.position), ToQuaternion(pose.rotation));
    }
    ClearPoseChanges();
}

// How far the displayed time lies into the step, held to 0..1. With a step of 0.02, an elapsed
// 0.005 gives 0.25, 0.03 gives 1 and a negative time gives 0.
float InterpolationFraction(double elapsed, float stepLength)
{
    if (stepLength == 0.0f)
        return 1.0f;
    return float(std::clamp(elapsed / double(stepLength), 0.0, 1.0));
}

void PhysicsManager::ApplyInterpolation()
{
    const TimeManager* time = GetTimeManagerPtr();
    if (time == nullptr || !IsWorldPlayingThisFrame() || !m_InterpolationEnabled)
        return;
    // Takes in user moves before the actor poses are read, so the blend does not write over them.
    SyncTransforms();
    const double elapsed = time->GetCurTime() - m_LastStepTime;
    const float t = InterpolationFraction(elapsed, m_LastStepLength);

    struct Entry
    {
        InterpolationRecord* record;
        int depth;
    };
    dynamic_array<Entry> entries(kMemTempAlloc);
    for (PhysicsListNode<InterpolationRecord>* node = m_InterpolationList.next; node != &m_InterpolationList;
         node = node->next)
    {
        auto* record = static_cast<InterpolationRecord*>(node);
        const Transform* transform = TransformOf(*record->body);
        entries.push_back({record, transform != nullptr ? transform->GetDepth() : 0});
    }
    // The interpolation list has no depth order, so parents are sorted ahead of their children for
    // the same reason as in WriteBackBodies. Bodies of equal depth keep their list order.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.depth < b.depth; });

    for (const Entry& entry : entries)
    {
        InterpolationRecord& record = *entry.record;
        Rigidbody& body = *record.body;
        const physkit::RigidDynamic* actor = body.GetActor();
        Transform* transform = TransformOf(body);
        if (record.skipThisFrame != 0 || actor == nullptr || transform == nullptr || actor->IsSleeping())
            continue;
        const physkit::Pose pose = actor->GetGlobalPose();
        const Vector3f current = ToVector(pose.position);
        const Quaternionf currentRotation = ToQuaternion(pose.rotation);
        if (body.GetInterpolation() == kRigidbodyInterpolate)
        {
            // Blends from the previous step's pose to the current one. With t = 0.25 and x going
            // from 1 to 2, the transform shows 2 * 0.25 + 1 * 0.75 = 1.25. The display thus trails
            // the simulation, but never overshoots it.
            transform->SetPositionAndRotation(current * t + record.previousPosition * (1.0f - t),
                                              QuaternionSlerp(record.previousRotation, currentRotation, t));
        }
        else if (body.GetInterpolation() == kRigidbodyExtrapolate)
        {
            // Uses the unclamped time, so the prediction keeps going when a frame falls later than
            // one step length. At 3 units per second, 0.01 seconds adds 0.03.
            const float seconds = float(elapsed);
            const Vector3f position = current + ToVector(actor->GetLinearVelocity()) * seconds;
            const Vector3f angular = ToVector(actor->GetAngularVelocity());
            Quaternionf rotation = currentRotation;
            const float speed = Magnitude(angular);
            // Below this speed the division for the axis would be unstable, and the rotation stays
            // as the actor has it.
            if (speed > kAngularSpeedEpsilon)
            {
                // A quaternion holds half the turn: 2 radians per second over 0.01 seconds is a
                // turn of 0.02 and a half angle of 0.01.
                const float halfAngle = speed * seconds * 0.5f;
                const Vector3f axis = angular / speed * std::sin(halfAngle);
                Quaternionf turn(axis.x, axis.y, axis.z, std::cos(halfAngle));
                const float length = Magnitude(turn);
                // Brought back to unit length, since rounding could otherwise scale the rotation.
                turn = length < kAngularSpeedEpsilon ? Quaternionf::identity : turn / length;
                // The turn goes on the left because the angular velocity is given in world space.
                rotation = turn * currentRotation;
            }
            transform->SetPositionAndRotation(position, rotation);
        }
    }
    // The poses written above are for display. If they stayed marked, the next sync would push
    // them into the actors and alter the simulation.
    ClearPoseChanges();
}

void PhysicsManager::SetBodyDepth(PhysicsListNode<Rigidbody>& node, int32_t depth)
{
    // The last list collects everything from its own depth downwards, with an error logged. Bodies
    // in it are not ordered among themselves, so a child there may be placed before its parent.
    if (depth >= kDepthListCount - 1)
    {
        ErrorString("Too deep hierarchy to perform rigidbody ordering. Nested rigidbodies might look strange");
        depth = kDepthListCount - 1;
    }
    // A negative depth goes to the first list.
    m_DepthLists[std::max(depth, 0)].Append(node);
}

// Unlike for colliders, no count is kept: the latest call decides for the transform.
void PhysicsManager::SetBodyTransformInterest(Rigidbody& body, bool on)
{
    Transform* transform = TransformOf(body);
    if (transform == nullptr)
        return;
    const TransformAccess access = transform->GetTransformAccess();
    if (access.hierarchy == nullptr)
        return;
    const PhysicsTransformSystems& systems = GetPhysicsTransformSystems();
    TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
    for (int system : {systems.body, systems.bodyPhysicsAnimation})
    {
        if (system >= 0 && TransformChangeDispatch::IsSystemInterested(*access.hierarchy, access.index, system) != on)
            dispatch.SetSystemInterested(*access.hierarchy, access.index, system, on);
    }
}

void PhysicsManager::LogDeferredMessages()
{
    while (!m_DeferredMessages.IsEmptyHead())
    {
        auto& record = *static_cast<DeferredPhysicsMessage*>(m_DeferredMessages.next);
        // Taken off the list before logging, so the loop ends and a message is not repeated at the
        // next step. The record itself belongs to its owner and is not freed.
        record.Unlink();
        const core::string context = GetSceneHierarchyPathText(record.context);
        core::string text = record.message;
        if (!context.empty())
            text += " " + context;
        // A message without a context object is logged under instance id 0.
        const int instanceID = record.context != nullptr ? record.context->GetInstanceID() : 0;
        LogMessageOnce(text, record.isWarning ? kLogModeScriptingWarning : kLogModeError, instanceID);
    }
}

// Player-loop slots ------------------------------------------------------------------

void PhysicsFixedUpdateSlot()
{
    PhysicsManager* manager = GetPhysicsManager();
    if (manager == nullptr)
        return;
    // While the world is not playing no step is run, but transform edits still reach the scene, so
    // it matches the objects as placed.
    if (IsWorldPlayingThisFrame())
        manager->FixedUpdate();
    else
        manager->SyncTransforms();
}

void PhysicsResetInterpolatedPosesSlot()
{
    if (PhysicsManager* manager = GetPhysicsManager())
        manager->ResetInterpolatedPoses();
}

void PhysicsApplyInterpolationSlot()
{
    if (PhysicsManager* manager = GetPhysicsManager())
        manager->ApplyInterpolation();
}
