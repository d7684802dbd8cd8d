/*
 * Runs the 2D physics world: it pushes moved Transforms into bodies and colliders, steps the
 * solver, writes the resulting poses back and then runs effectors, joint breaking and contact
 * handling. The module hooks create and delete one manager, and the player loop slots step or sync
 * it and later blend poses between steps. Moves arrive through change systems that CreateWorld
 * registers; the manager clears its own pose writes from them, so each of those passes has to sync
 * before it writes. Bodies are listed by Transform depth, which puts a parent's write-back before
 * its children's.
 */
#include "Modules/Physics2D/PhysicsManager2D.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "Modules/Physics2D/EffectorHooks2D.h"
#include "Modules/Physics2D/Joint2DOwner.h"
#include "Modules/Physics2D/Physics2DMessages.h"
#include "Modules/Physics2D/Public/BoxCollider2D.h"
#include "Modules/Physics2D/Public/CircleCollider2D.h"
#include "Modules/Physics2D/Public/Collider2D.h"
#include "Modules/Physics2D/Public/EdgeCollider2D.h"
#include "Modules/Physics2D/Public/PolygonCollider2D.h"
#include "Modules/Physics2D/Public/BuoyancyEffector2D.h"
#include "Modules/Physics2D/Public/Physics2DSettings.h"
#include "Modules/Physics2D/Public/PhysicsMaterial2D.h"
#include "Modules/Physics2D/Public/Rigidbody2D.h"
#include "Modules/Physics2D/Solver/Joints.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Callbacks/ModuleCallbacks.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Math/Rotations.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Objects/Transform/TransformChangeDispatch.h"
#include "Runtime/Objects/Transform/TransformHierarchy.h"
#include "Runtime/Objects/Transform/TransformHierarchyChangeDispatch.h"

namespace
{
// Null until Physics2DModuleInitialize and again after Physics2DModuleCleanup; the slots and the
// parent-change callback for rigid bodies test it for that reason.
PhysicsManager2D* s_Manager = nullptr;

// Largest difference on x or y at which a transform still counts as standing where the
// interpolation pass put it.
constexpr float kInterpolationWriteTolerance = 1e-4f;
// Bounds both the comparison of body-relative matrices and the length of a scale change before a
// collider is rebuilt.
constexpr float kColliderPoseTolerance = 1e-5f;
// Steps shorter than this give joints no reaction to break on, because the reaction is scaled by
// one over the step.
constexpr float kMinimumBreakStep = 1e-4f;

void Physics2DBindings() {}

Transform* TransformOf(const GameObject* gameObject)
{
    return gameObject != nullptr ? static_cast<Transform*>(gameObject->QueryTransform()) : nullptr;
}

// An access without a hierarchy gives null, so callers can pass on entries whose transform is
// gone.
Transform* TransformAt(const TransformAccess& access)
{
    return access.hierarchy != nullptr ? access.hierarchy->transforms[access.index] : nullptr;
}

// Counts the ancestors by walking up: 0 for a root and for a body without a GameObject, 2 for a
// grandchild.
int TransformDepth(const Rigidbody2D& body)
{
    int depth = 0;
    const Transform* transform = TransformOf(body.GetGameObjectPtr());
    for (const Transform* parent = transform != nullptr ? transform->GetParent() : nullptr; parent != nullptr;
         parent = parent->GetParent())
        ++depth;
    return depth;
}

// One NaN or infinity in the position or the angle is enough to make the pose unusable for a
// transform.
bool IsFinite(const b2Body2D& body)
{
    return std::isfinite(body.GetPosition().x) && std::isfinite(body.GetPosition().y) && std::isfinite(body.GetAngle());
}

// A negative handle, meaning no registered system, gives an empty mask instead of an undefined
// shift. Handle 3 gives 8; handles have to stay below 64.
uint64_t SystemBit(int handle)
{
    return handle >= 0 ? uint64_t(1) << handle : 0;
}
}

PhysicsManager2D* GetPhysicsManager2DPtr()
{
    return s_Manager;
}

// Dereferences without a test, so it may be called only while the module is initialised;
// GetPhysicsManager2DPtr is the form for other times.
PhysicsManager2D& GetPhysicsManager2D()
{
    return *s_Manager;
}

// The query object is part of the manager, so the pointer must not be kept past the module's
// cleanup.
const PhysicsQuery2D* GetPhysicsQuery2D()
{
    return s_Manager != nullptr ? &s_Manager->GetQuery() : nullptr;
}

// Marks the class records as belonging to this module and hooks up its callbacks. No manager
// exists yet at this point; the initialize callback makes it.
void RegisterModule_Physics2D()
{
    for (ClassTypeRecord* record :
         {&Physics2DSettings::s_ClassTypeRecord, &PhysicsMaterial2D::s_ClassTypeRecord, &Rigidbody2D::s_ClassTypeRecord,
          &Collider2D::s_ClassTypeRecord, &CircleCollider2D::s_ClassTypeRecord, &BoxCollider2D::s_ClassTypeRecord,
          &EdgeCollider2D::s_ClassTypeRecord, &PolygonCollider2D::s_ClassTypeRecord,
          &Effector2D::s_ClassTypeRecord, &BuoyancyEffector2D::s_ClassTypeRecord})
        record->module = "Physics2D";
    ModuleCallbacks& callbacks = GetModuleCallbacks();
    callbacks.initialize.Register(&Physics2DModuleInitialize);
    callbacks.bindings.Register(&Physics2DBindings);
    callbacks.cleanup.Register(&Physics2DModuleCleanup);
}

// Can be called repeatedly: InitializeWorld calls it too, and a second manager would leave the
// first one unreachable.
void Physics2DModuleInitialize()
{
    if (s_Manager != nullptr)
        return;
    s_Manager = FENRA_NEW_ALIGNED(PhysicsManager2D, kMemPhysics2D, 16)();
    SetIPhysics2D(s_Manager);
}

void Physics2DModuleCleanup()
{
    if (s_Manager == nullptr)
        return;
    FENRA_DELETE(s_Manager, kMemPhysics2D);
    s_Manager = nullptr;
    SetIPhysics2D(nullptr);
}

// While the world is not playing no step runs, but moved transforms are still pushed into the
// bodies and colliders, so that queries see the current poses.
void Physics2DFixedUpdateSlot()
{
    if (s_Manager == nullptr)
        return;
    if (IsWorldPlayingThisFrame())
        s_Manager->SimulateFixedStep();
    else
        s_Manager->SyncTransforms();
}

void Physics2DAfterFixedUpdateSlot()
{
    if (s_Manager != nullptr && IsWorldPlayingThisFrame())
        s_Manager->InterpolateBodies();
}

// Works whether or not the initialize callback has run, since it ensures the manager itself. The
// world starts without gravity here; RecreateWorldIfEmpty is what builds one with the gravity of
// the settings.
void InitializeWorld()
{
    Physics2DModuleInitialize();
    s_Manager->CreateWorld(b2Vector2D(0.0f, 0.0f));
    PlayerLoopCallbacks& callbacks = GetPlayerLoopCallbacks();
    callbacks.slots[kPlayerLoopPhysics2DFixedUpdate] = &Physics2DFixedUpdateSlot;
    callbacks.slots[kPlayerLoopPhysics2DInterpolation] = &Physics2DAfterFixedUpdateSlot;
}

// The lists are circular and each walk ends on reaching its head again, so the heads have to be
// linked to themselves before anything is added or walked.
PhysicsManager2D::PhysicsManager2D() : m_ColliderInterestCounts(kMemPhysics2D)
{
    for (RigidbodyListNode2D& head : m_DepthLists)
        head.MakeEmptyHead();
    m_EffectorList.MakeEmptyHead();
    m_BreakableJointList.MakeEmptyHead();
    m_InterpolationList.MakeEmptyHead();
}

PhysicsManager2D::~PhysicsManager2D()
{
    // The nodes belong to their owners: only the heads are emptied.
    for (RigidbodyListNode2D& head : m_DepthLists)
        head.MakeEmptyHead();
    m_EffectorList.MakeEmptyHead();
    m_BreakableJointList.MakeEmptyHead();
    m_InterpolationList.MakeEmptyHead();
}

// Returns the rotation with its turn about z replaced by the angle, in radians, keeping whatever
// tilt about x and y the transform has. The turn argument is the body's cache of its last plain z
// rotation and is updated here.
Quaternionf ApplyBodyAngleToRotation(const Quaternionf& rotation, float angle, Rigidbody2D::TurnOfAngle& turn)
{
    // A turn about z alone (the usual 2D pose) becomes the body's turn without measuring the old one,
    // made once for each angle the body takes.
    if (rotation.x == 0.0f && rotation.y == 0.0f)
    {
        // The angles are compared by their bits, so 0 and -0 count as different while a repeated
        // NaN matches itself. An angle of pi/2 gives (0, 0, 0.7071, 0.7071), and the sine and
        // cosine are not computed again until the angle changes.
        if (!turn.known || std::bit_cast<uint32_t>(turn.angle) != std::bit_cast<uint32_t>(angle))
            turn = {angle, Quaternionf(0.0f, 0.0f, std::sin(0.5f * angle), std::cos(0.5f * angle)), true};
        return turn.rotation;
    }
    Quaternionf q = rotation;
    // q and -q are the same rotation. With w made non-negative, atan2 stays within a quarter turn
    // either way, so the old turn measured below lies between -pi and pi.
    if (q.w < 0.0f)
        q = Quaternionf(-q.x, -q.y, -q.z, -q.w);
    // The old turn about z is twice atan2(z, w), and half of what is missing is what a quaternion
    // needs. With an old turn of 0.5 and an angle of 0.9, half is 0.2; the product below advances
    // atan2(z, w) from 0.25 to 0.45, which is the wanted turn of 0.9.
    const float half = (angle - 2.0f * std::atan2(q.z, q.w)) * 0.5f;
    const float s = std::sin(half);
    const float c = std::cos(half);
    // (0, 0, s, c) multiplied on the left of q.
    return Quaternionf(c * q.x - s * q.y, c * q.y + s * q.x, c * q.z + s * q.w, c * q.w - s * q.z);
}

// Lists and registrations ------------------------------------------------------

void PhysicsManager2D::AddRigidbodyToDepthList(Rigidbody2D& body)
{
    // Bodies too deep for a list of their own share the last one, where the list no longer tells
    // parents from children.
    const int depth = TransformDepth(body);
    m_DepthLists[depth < kDepthListCount ? depth : kDepthListCount - 1].Append(body.GetDepthNode());
    // The interpolation list is not touched here. The flag makes the next step empty it and
    // collect it anew in depth order.
    m_RebuildInterpolationList = true;
}

// Takes the body out of both lists, so no walk reaches it afterwards. A body that is added again,
// as after a parent change, is missing from interpolation until the next step rebuilds that list.
void PhysicsManager2D::RemoveRigidbodyFromDepthList(Rigidbody2D& body)
{
    body.GetDepthNode().Unlink();
    body.GetInterpolationNode().Unlink();
    m_RebuildInterpolationList = true;
}

// Searches the lists themselves rather than measuring the depth again, so it tells where the body
// is linked, even if its transform has been moved in the hierarchy since. Gives -1 for a body in
// none of them.
int PhysicsManager2D::FindDepthList(const Rigidbody2D& body) const
{
    for (int depth = 0; depth < kDepthListCount; ++depth)
    {
        const RigidbodyListNode2D& head = m_DepthLists[depth];
        for (const RigidbodyListNode2D* node = head.next; node != &head; node = node->next)
        {
            if (node->owner == &body)
                return depth;
        }
    }
    return -1;
}

void PhysicsManager2D::AddEffector(ListNode2D<Effector2D>& node)
{
    m_EffectorList.Append(node);
}

void PhysicsManager2D::AddBreakableJoint(Joint2DOwner& joint)
{
    m_BreakableJointList.Append(joint.GetBreakableNode());
}

// Also takes effect in the middle of BreakJoints, which tests the link of each joint in its
// snapshot before touching it further.
void PhysicsManager2D::RemoveBreakableJoint(Joint2DOwner& joint)
{
    joint.GetBreakableNode().Unlink();
}

namespace
{
// Sets or clears the interest of several change systems and one hierarchy system on the
// component's transform. The flag belongs to the transform, not to the component, so components
// sharing a GameObject share it. Without a GameObject, transform or hierarchy nothing happens.
void SetInterest(const Component& component, std::initializer_list<int> changeSystems, int hierarchySystem,
                 bool interested)
{
    const Transform* transform = TransformOf(component.GetGameObjectPtr());
    const TransformAccess access = transform != nullptr ? transform->GetTransformAccess() : TransformAccess{};
    if (access.hierarchy == nullptr)
        return;
    const TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
    for (int system : changeSystems)
        dispatch.SetSystemInterested(*access.hierarchy, access.index, system, interested);
    TransformHierarchyChangeDispatch::SetSystemInterested(*access.hierarchy, access.index, hierarchySystem, interested);
}
}

void PhysicsManager2D::RegisterRigidbodyTransformInterest(Rigidbody2D& body)
{
    // Position, rotation, scale and animation have systems of their own so that
    // SyncRigidbodyTransform can tell from the mask which of them changed.
    // UnregisterRigidbodyTransformInterest has to name the same set.
    SetInterest(body,
                {m_RigidbodyTransformChangeSystemHandle_T, m_RigidbodyTransformChangeSystemHandle_R,
                 m_RigidbodyTransformChangeSystemHandle_S, m_RigidbodyTransformChangeSystemHandle_Anim},
                m_RigidbodyTransformChangeParentHierarchy, true);
}

void PhysicsManager2D::UnregisterRigidbodyTransformInterest(Rigidbody2D& body)
{
    SetInterest(body,
                {m_RigidbodyTransformChangeSystemHandle_T, m_RigidbodyTransformChangeSystemHandle_R,
                 m_RigidbodyTransformChangeSystemHandle_S, m_RigidbodyTransformChangeSystemHandle_Anim},
                m_RigidbodyTransformChangeParentHierarchy, false);
}

void PhysicsManager2D::SetColliderInterest(Collider2D& collider, bool interested)
{
    SetInterest(collider, {m_ColliderTransformChangeSystemHandle_TRS}, m_ColliderTransformChangeParentHierarchy,
                interested);
}

// Several colliders may sit on one GameObject and share its transform's interest, so they are
// counted by the GameObject's instance ID. With two colliders the first takes the count from 0 to
// 1 and sets the interest, and the second makes it 2 and changes nothing.
void PhysicsManager2D::RegisterColliderTransformInterest(Collider2D& collider)
{
    const GameObject* gameObject = collider.GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    auto entry = m_ColliderInterestCounts.insert(gameObject->GetInstanceID(), 0).first;
    if (entry->value++ == 0)
        SetColliderInterest(collider, true);
}

void PhysicsManager2D::UnregisterColliderTransformInterest(Collider2D& collider)
{
    const GameObject* gameObject = collider.GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    auto entry = m_ColliderInterestCounts.find(gameObject->GetInstanceID());
    // Leaves the interest in place while other colliders of the GameObject still need it: 2
    // becomes 1 and returns, 1 becomes 0 and goes on to clear it. A GameObject that was never
    // counted is ignored.
    if (entry == m_ColliderInterestCounts.end() || --entry->value > 0)
        return;
    m_ColliderInterestCounts.erase(entry);
    SetColliderInterest(collider, false);
}

int PhysicsManager2D::GetColliderInterestCount(int gameObjectInstanceID) const
{
    auto entry = m_ColliderInterestCounts.find(gameObjectInstanceID);
    return entry != m_ColliderInterestCounts.end() ? entry->value : 0;
}

// Module interface ---------------------------------------------------------------

void PhysicsManager2D::SimulateFixedStep()
{
    // Without a settings object, or with automatic simulation off, neither a step nor a sync
    // happens here; scripts then drive Simulate themselves.
    const Physics2DSettings* settings = GetPhysics2DSettings();
    const TimeManager* time = GetTimeManagerPtr();
    if (settings != nullptr && settings->m_AutoSimulation)
        Simulate(time != nullptr ? time->GetFixedDeltaTime() : TimeManager::kDefaultFixedDeltaTime);
}

void PhysicsManager2D::AutoSyncTransforms()
{
    const Physics2DSettings* settings = GetPhysics2DSettings();
    if (settings != nullptr && settings->m_AutoSyncTransforms)
        SyncTransforms();
}

void PhysicsManager2D::SetAutoSyncTransforms(bool enabled)
{
    if (Physics2DSettings* settings = GetPhysics2DSettings())
        settings->m_AutoSyncTransforms = enabled;
}

bool PhysicsManager2D::GetAutoSyncTransforms()
{
    const Physics2DSettings* settings = GetPhysics2DSettings();
    return settings != nullptr && settings->m_AutoSyncTransforms;
}

Vector2f PhysicsManager2D::GetRigidbodyVelocity(const Object& rigidbody)
{
    // The type test has to come before the cast, since the interface passes a plain Object;
    // anything but a 2D rigid body reports no velocity.
    return rigidbody.IsDerivedFrom(Rigidbody2D::s_ClassTypeRecord)
               ? static_cast<const Rigidbody2D&>(rigidbody).GetVelocity()
               : Vector2f::zero;
}

bool PhysicsManager2D::IsRigidbodyKinematic(const Object& rigidbody)
{
    return rigidbody.IsDerivedFrom(Rigidbody2D::s_ClassTypeRecord) &&
           static_cast<const Rigidbody2D&>(rigidbody).m_BodyType == kRigidbodyKinematic;
}

void PhysicsManager2D::ApplyParticleForces(const ParticleForceList& forces)
{
    for (const ParticleForceRecord& record : forces)
    {
        // Records without a rigid body, or with one of another kind, are skipped, and so are
        // bodies that are not dynamic.
        if (record.rigidbody == nullptr || !record.rigidbody->IsDerivedFrom(Rigidbody2D::s_ClassTypeRecord))
            continue;
        b2Body2D* body = static_cast<Rigidbody2D*>(record.rigidbody)->GetBody();
        if (body == nullptr || !body->IsDynamic())
            continue;
        // The force and torque sums are written directly below, so the body has to be woken by
        // hand for the next step to use them.
        body->SetAwake(true);
        const b2Vector2D force(record.force.x, record.force.y);
        const b2Vector2D arm(record.applicationPoint.x - body->GetWorldCenter().x,
                             record.applicationPoint.y - body->GetWorldCenter().y);
        // The sums are added to, not replaced, so several records on one body build up until a
        // step. A force off the centre also turns the body: an arm of (2, 0) with a force of (0,
        // 3) adds a torque of 2 * 3 - 0 * 0 = 6.
        body->m_Force = body->m_Force + force;
        body->m_Torque += arm.x * force.y - arm.y * force.x;
    }
}

// The step ---------------------------------------------------------------------

bool PhysicsManager2D::Simulate(float dt)
{
    // An empty world counts as a successful step before the arguments are looked at, so even a
    // negative time returns true here. A time of zero passes the test below and runs a step of no
    // length.
    if (IsWorldEmpty())
        return true;
    if (dt < 0.0f)
    {
        WarningString("Physics2D.Simulate(...) was called with a negative time.  This is not supported therefore the "
                      "simulation was not run.");
        return false;
    }
    // The flag stays set until contact handling is done, so a call from a joint break message or
    // an effector is refused as well.
    if (m_Simulating)
    {
        WarningString("Physics2D.Simulate(...) was called from a physics callback.  This is not supported as it can "
                      "cause many side effects therefore the simulation was not run.");
        return false;
    }
    m_Simulating = true;
    // Moves made since the last step must reach the bodies before they are solved, and before the
    // write-back would overwrite them.
    SyncTransforms();

    const TimeManager* time = GetTimeManagerPtr();
    // InterpolateBodies measures the time passed from here and divides it by this step length.
    m_LastStepTime = time != nullptr ? time->GetFixedTime() : 0.0;
    m_LastStepLength = dt;
    for (RigidbodyListNode2D* node = m_InterpolationList.next; node != &m_InterpolationList; node = node->next)
    {
        Rigidbody2D& body = *node->owner;
        if (!body.m_Simulated)
            continue;
        // The pose from before this step is the start of the next blend, so it has to be kept
        // before WriteBack replaces the step pose. A body whose interpolation was turned off while
        // it was still listed gets its state reset instead.
        if (body.m_Interpolate != 0)
            body.GetInterpolation().StorePrevious();
        else
            body.GetInterpolation().Reset(false);
    }

    const Physics2DSettings* settings = GetPhysics2DSettings();
    m_World->Step(dt, settings != nullptr ? settings->m_VelocityIterations : 8,
                  settings != nullptr ? settings->m_PositionIterations : 3);

    // Emptied before the walk below, in which WriteBack appends each body that wants
    // interpolation.
    if (m_RebuildInterpolationList)
    {
        while (!m_InterpolationList.IsEmptyHead())
            m_InterpolationList.next->Unlink();
    }
    // Shallow bodies go first: writing a parent's transform carries its children along, so a child
    // written before its parent would be dragged off its own pose.
    for (int depth = 0; depth < kDepthListCount; ++depth)
    {
        RigidbodyListNode2D& head = m_DepthLists[depth];
        for (RigidbodyListNode2D* node = head.next; node != &head; node = node->next)
        {
            // The write-back is bound by memory latency: the next body's objects are fetched meanwhile.
            if (node->next != &head)
            {
                const Rigidbody2D& next = *node->next->owner;
                __builtin_prefetch(next.GetBody());
                __builtin_prefetch(next.GetGameObjectPtr());
            }
            WriteBack(*node->owner, depth);
        }
    }
    // Cleared after the whole walk, because WriteBack reads it for each body.
    m_RebuildInterpolationList = false;
    // Drops the changes that the write-back itself caused, which the next sync would otherwise
    // take for moves by scripts. It comes before effectors and messages, so transforms moved from
    // those callbacks are still seen.
    ClearOwnTransformChanges();
    UpdateEffectors(dt);
    BreakJoints(dt);
    ProcessContactPairs(nullptr, IsPlayModeActive());
    m_Simulating = false;
    return true;
}

void PhysicsManager2D::UpdateEffectors(float dt)
{
    for (ListNode2D<Effector2D>* node = m_EffectorList.next; node != &m_EffectorList;)
    {
        // Read before the update, so that an effector may unlink itself while it runs.
        ListNode2D<Effector2D>* next = node->next;
        if (EffectorHasContacts(*node->owner))
            FixedUpdateEffector(*node->owner, dt);
        node = next;
    }
}

void PhysicsManager2D::BreakJoints(float dt)
{
    // Messages may destroy or unlist joints: the walk goes over a snapshot,
    // and a joint is touched only while its component is still alive.
    struct Candidate
    {
        // The ID and the address are compared together: the ID is looked up without touching the
        // component, and the address shows that the object found is the one in the snapshot.
        int instanceID;
        Component* component;
        Joint2DOwner* joint;
    };
    dynamic_array<Candidate> candidates(kMemTempAlloc);
    for (ListNode2D<Joint2DOwner>* node = m_BreakableJointList.next; node != &m_BreakableJointList; node = node->next)
    {
        Component& component = node->owner->GetJointComponent();
        candidates.push_back(Candidate{component.GetInstanceID(), &component, node->owner});
    }
    // Infinite for a step of zero length, but unused then, because hasReaction is false below the
    // minimum step. Reactions then count as zero, so a joint with a break force of 0 holds.
    const float inverseStep = 1.0f / dt;
    const bool hasReaction = dt >= kMinimumBreakStep;
    for (const Candidate& candidate : candidates)
    {
        // The liveness test has to stay first: the joint pointer may dangle once its component is
        // gone, and the second test reads through it. That one skips joints unlisted by an earlier
        // message.
        if (Object::FindLiveObject(candidate.instanceID) != candidate.component ||
            !candidate.joint->GetBreakableNode().IsLinked())
            continue;
        const b2Joint* solverJoint = hasReaction ? candidate.joint->GetSolverJoint() : nullptr;
        bool breaks = false;
        const float breakForce = candidate.joint->GetBreakForce();
        // An infinite limit means unbreakable and saves asking the solver. The reaction is the
        // impulse over the step time: an impulse of 4 in a step of 0.02 is a force of 200, which
        // breaks a limit of 150 but not one of exactly 200.
        if (breakForce != INFINITY)
        {
            const b2Vector2D force = solverJoint != nullptr ? solverJoint->ReactionForce(inverseStep) : b2Vector2D();
            breaks = std::sqrt(force.x * force.x + force.y * force.y) > breakForce;
        }
        const float breakTorque = candidate.joint->GetBreakTorque();
        // The torque matters only if the force has not already broken the joint.
        if (!breaks && breakTorque != INFINITY)
        {
            // The magnitude: a joint twisted the negative way breaks too.
            const float torque = solverJoint != nullptr ? solverJoint->ReactionTorque(inverseStep) : 0.0f;
            breaks = std::fabs(torque) > breakTorque;
        }
        if (!breaks)
            continue;
        if (GameObject* gameObject = candidate.component->GetGameObjectPtr())
        {
            // Handlers must not destroy objects at once while the message is being delivered. The
            // earlier flags are put back afterwards, so restrictions set by a caller further out
            // survive.
            const int32_t previous = SetRestrictedCallFlags(GetRestrictedCallFlags() | kRestrictImmediateDestruction);
            MessageData data;
            data.SetData(static_cast<Object*>(candidate.component), candidate.component->GetClassTypeRecord());
            gameObject->SendEngineMessage(kJointBreak2DMessage, data);
            SetRestrictedCallFlags(previous);
        }
        // Tested again because the message runs code that may have removed the component; its
        // address alone says nothing about that.
        if (Object::FindLiveObject(candidate.instanceID) == candidate.component &&
            candidate.component->GetGameObjectPtr() != nullptr)
            DestroyObjectImmediate(candidate.component, false);
    }
}

// Poses the transforms of listed bodies between steps for display; the bodies themselves keep the
// pose of the step.
void PhysicsManager2D::InterpolateBodies()
{
    // The test on the step length covers the time before the first step and steps of zero length,
    // and keeps the division below from dividing by zero.
    if (IsWorldEmpty() || m_InterpolationList.IsEmptyHead() || !(m_LastStepLength > 0.0f))
        return;
    // Moves by scripts since the step have to be taken in now: the clearing at the end of this
    // pass would drop them unseen.
    SyncTransforms();
    const TimeManager* time = GetTimeManagerPtr();
    const double elapsed = (time != nullptr ? time->GetCurTime() : m_LastStepTime) - m_LastStepTime;
    // Share of a step that has passed, held to [0, 1]: 0.005 after a step of 0.02 gives 0.25.
    const float t = static_cast<float>(std::clamp(elapsed / m_LastStepLength, 0.0, 1.0));
    for (RigidbodyListNode2D* node = m_InterpolationList.next; node != &m_InterpolationList; node = node->next)
    {
        Rigidbody2D& body = *node->owner;
        Rigidbody2D::InterpolationState& state = body.GetInterpolation();
        Transform* transform = TransformOf(body.GetGameObjectPtr());
        if (transform == nullptr || !body.m_Simulated || body.m_Interpolate == 0 || !state.hasPreviousPose ||
            body.IsSleeping())
            continue;
        Vector3f position;
        Quaternionf rotation;
        // Read for its z, which the 2D solver does not know and which both branches leave alone.
        transform->GetPositionAndRotation(position, rotation);
        if (body.m_Interpolate == 1)
        {
            // Blends from the pose before the step to the one after it, so the picture trails the
            // solver by up to a step. From x = 2 to x = 4 at t = 0.25 this gives 2.5.
            position.x = t * state.step.position.x + (1.0f - t) * state.previous.position.x;
            position.y = t * state.step.position.y + (1.0f - t) * state.previous.position.y;
            rotation = QuaternionSlerp(state.previous.rotation, state.step.rotation, t);
        }
        else
        {
            // The rotation stays the step pose's: extrapolating a spin overshoots visibly at low rates.
            const Vector2f velocity = body.GetVelocity();
            // Runs ahead of the step pose with the full elapsed time rather than the clamped t: a
            // velocity of 3 after 0.01 adds 0.03.
            position.x = state.step.position.x + static_cast<float>(elapsed) * velocity.x;
            position.y = state.step.position.y + static_cast<float>(elapsed) * velocity.y;
            rotation = state.step.rotation;
        }
        transform->SetPositionAndRotation(position, rotation);
        // SyncRigidbodyTransform compares against this pose to recognise this pass's own write.
        state.synced = Rigidbody2D::Pose{position, rotation};
    }
    ClearOwnTransformChanges();
}

// Forgets all pending changes of the five systems, whoever made them, which is why the callers
// sync first. Without a world there are no registered systems to clear.
void PhysicsManager2D::ClearOwnTransformChanges()
{
    if (m_World == nullptr)
        return;
    GetTransformChangeDispatch().ClearChangesForSystems(
        SystemBit(m_RigidbodyTransformChangeSystemHandle_T) | SystemBit(m_RigidbodyTransformChangeSystemHandle_R) |
        SystemBit(m_RigidbodyTransformChangeSystemHandle_S) | SystemBit(m_RigidbodyTransformChangeSystemHandle_Anim) |
        SystemBit(m_ColliderTransformChangeSystemHandle_TRS));
}

// Transform sync ---------------------------------------------------------------

void PhysicsManager2D::SyncTransforms()
{
    if (m_World == nullptr || IsWorldEmpty())
        return;
    // Advanced before any body is looked at, because bodies are stamped with the current number
    // and the collider pass compares against it. A stamp of 0 means no such sync.
    ++m_TransformSyncCount;
    TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
    const uint64_t rigidbodySystems =
        SystemBit(m_RigidbodyTransformChangeSystemHandle_T) | SystemBit(m_RigidbodyTransformChangeSystemHandle_R) |
        SystemBit(m_RigidbodyTransformChangeSystemHandle_S) | SystemBit(m_RigidbodyTransformChangeSystemHandle_Anim);
    dynamic_array<TransformAccess> changed(kMemTempAlloc);
    dynamic_array<uint64_t> masks(kMemTempAlloc);
    dispatch.GetChangedTransformsForSystems(rigidbodySystems, changed, masks);
    for (size_t i = 0; i < changed.size(); ++i)
        SyncRigidbodyTransform(changed[i], masks[i]);

    // Colliders come second: their pass reads the stamps left on the rigid bodies and works out
    // shapes relative to bodies that already stand in their new place.
    changed.clear();
    dispatch.GetAndClearChangedTransforms(m_ColliderTransformChangeSystemHandle_TRS, changed);
    for (const TransformAccess& access : changed)
        SyncColliderTransform(access);
}

// Moves a body to its changed transform, then resets interpolation and refreshes the joints on it.
// The mask tells which of the systems reported the change; transforms whose GameObject has no body
// are ignored.
void PhysicsManager2D::SyncRigidbodyTransform(const TransformAccess& access, uint64_t changes)
{
    Transform* transform = TransformAt(access);
    GameObject* gameObject = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
    auto* rigidbody = gameObject != nullptr
                          ? static_cast<Rigidbody2D*>(gameObject->QueryComponentByType(Rigidbody2D::s_ClassTypeRecord))
                          : nullptr;
    b2Body2D* body = rigidbody != nullptr ? rigidbody->GetBody() : nullptr;
    if (body == nullptr)
        return;
    const bool translated = (changes & SystemBit(m_RigidbodyTransformChangeSystemHandle_T)) != 0;
    const bool turned = (changes & SystemBit(m_RigidbodyTransformChangeSystemHandle_R)) != 0;
    const bool scaled = (changes & SystemBit(m_RigidbodyTransformChangeSystemHandle_S)) != 0;
    // Static bodies are left out, so they take the full path below even when an animation moved
    // them.
    const bool animated =
        (changes & SystemBit(m_RigidbodyTransformChangeSystemHandle_Anim)) != 0 && !rigidbody->IsStaticType();
    // Read by the collider pass of the same sync: the rigid-body systems' changes of a transform
    // cover its collider system's changes since the last sync.
    rigidbody->m_TranslatedOnlyAtSync = translated && !turned && !scaled ? m_TransformSyncCount : 0;
    Rigidbody2D::InterpolationState& state = rigidbody->GetInterpolation();
    bool teleported = false;
    if (translated || turned)
    {
        Vector3f position;
        Quaternionf rotation;
        transform->GetPositionAndRotation(position, rotation);
        // The interpolation pass's own writes are no move.
        const bool moved = translated && !(state.hasPreviousPose && rigidbody->m_Interpolate == 1 &&
                                           std::fabs(position.x - state.synced.position.x) <= kInterpolationWriteTolerance &&
                                           std::fabs(position.y - state.synced.position.y) <= kInterpolationWriteTolerance);
        // Updated only after the comparison above, which needs the older pose. With a synced x of
        // 5, a transform at 5.00005 has not moved, while one at 5.001 has.
        state.synced = Rigidbody2D::Pose{position, rotation};
        if (turned || moved)
        {
            // Only the part that changed is taken from the transform. On a turn alone the body
            // keeps its own position, since an interpolated transform may stand behind it.
            const b2Vector2D target = translated ? b2Vector2D(position.x, position.y) : body->GetPosition();
            body->SetPositionAndAngle(target, turned ? ZAngleOfRotation(rotation) : body->GetAngle());
            rigidbody->RefreshColliders();
            rigidbody->UpdateConstraints(false);
            teleported = true;
        }
    }
    // An animated body has its pose applied above, but keeps its interpolation state and a pending
    // rotation move, and its joints are not refreshed.
    if (animated)
        return;
    if (teleported)
        state.Reset(true);
    // No linear move exists to end; a pending rotation move ends on a turn.
    if (turned)
        rigidbody->EndRotationMove();
    // A change of scale alone gets past this test: it moves no body but still matters to the
    // joints.
    if (!translated && !turned && !scaled)
        return;
    for (b2JointEdge* edge = body->GetJointList(); edge != nullptr; edge = edge->next)
    {
        // Solver joints without an owner component have no user data and are passed over.
        if (auto* owner = static_cast<Joint2DOwner*>(edge->joint->m_UserData))
            owner->RefreshJoint();
    }
}

// Rebuilds the enabled colliders of a changed transform, but only those whose shape or place
// relative to their body really differs from what they were built with. Moving a whole body with
// its child colliders therefore costs a comparison, not new fixtures.
void PhysicsManager2D::SyncColliderTransform(const TransformAccess& access)
{
    Transform* transform = TransformAt(access);
    GameObject* gameObject = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
    if (gameObject == nullptr)
        return;
    // A collider on its body's own GameObject keeps its pose on the body through a move: its
    // body-relative matrix holds the transform's rotation and scale alone.
    const auto* own = static_cast<const Rigidbody2D*>(gameObject->QueryComponentByType(Rigidbody2D::s_ClassTypeRecord));
    // True only if the rigid-body pass of this same sync saw a translation with neither turn nor
    // scale; an older stamp does not match the current count.
    const bool ownBodyMovedOnly = own != nullptr && own->GetBody() != nullptr && gameObject->IsActiveInHierarchy() &&
                                  own->m_TranslatedOnlyAtSync == m_TransformSyncCount;
    for (size_t i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        Component* component = gameObject->GetComponentAtIndex(i);
        if (component == nullptr || !component->IsDerivedFrom(Collider2D::s_ClassTypeRecord))
            continue;
        auto* collider = static_cast<Collider2D*>(component);
        if (!collider->GetEnabled() || ownBodyMovedOnly)
            continue;
        b2Body2D* body = nullptr;
        Matrix4x4f matrix;
        collider->ComputeBodyRelativeMatrix(body, matrix, nullptr);
        const auto* rigidbody = body != nullptr ? static_cast<Rigidbody2D*>(body->m_UserData) : nullptr;
        const Transform* bodyTransform = rigidbody != nullptr ? TransformOf(rigidbody->GetGameObjectPtr()) : nullptr;
        // Colliders attached to a body without a rigid body component, as static ones are, count
        // with a scale of 1.
        const Vector3f scale = bodyTransform != nullptr ? bodyTransform->GetLocalScale() : Vector3f(1.0f, 1.0f, 1.0f);
        const Vector3f scaleChange = scale - collider->GetBodyScale();
        const float scaleDistanceSquared =
            scaleChange.x * scaleChange.x + scaleChange.y * scaleChange.y + scaleChange.z * scaleChange.z;
        // The squares are compared to spare a root: a scale change of 0.00002 on x gives 4e-10,
        // above the limit of 1e-10, so the collider is rebuilt. The scale is tested besides the
        // matrix, as either can change without the other.
        if (scaleDistanceSquared > kColliderPoseTolerance * kColliderPoseTolerance ||
            !CompareApproximately(matrix, collider->GetBodyRelativeMatrix(), kColliderPoseTolerance))
            collider->Recreate(nullptr);
    }
}

namespace
{
// Visits every component of the changed transforms' GameObjects.
template<typename Visit>
void ForEachComponent(const TransformAccess* accesses, size_t count, Visit visit)
{
    for (size_t i = 0; i < count; ++i)
    {
        Transform* transform = TransformAt(accesses[i]);
        GameObject* gameObject = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
        for (size_t c = 0; gameObject != nullptr && c < gameObject->GetComponentCount(); ++c)
        {
            if (Component* component = gameObject->GetComponentAtIndex(c))
                visit(*component);
        }
    }
}
}

void PhysicsManager2D::OnRigidbodyParentChanged(const TransformAccess* accesses, size_t count)
{
    // Runs as a plain callback of the hierarchy dispatch and reaches the manager through the
    // global pointer.
    if (s_Manager == nullptr)
        return;
    ForEachComponent(accesses, count, [](Component& component) {
        if (component.GetClassTypeRecord() != &Rigidbody2D::s_ClassTypeRecord)
            return;
        auto& rigidbody = static_cast<Rigidbody2D&>(component);
        // A new parent can change both the body above this one and the depth that decides its
        // place in the write-back, so it is looked up again and relisted.
        rigidbody.FindParentBody(nullptr);
        s_Manager->RemoveRigidbodyFromDepthList(rigidbody);
        s_Manager->AddRigidbodyToDepthList(rigidbody);
    });
}

void PhysicsManager2D::OnColliderParentChanged(const TransformAccess* accesses, size_t count)
{
    ForEachComponent(accesses, count, [](Component& component) {
        if (!component.IsDerivedFrom(Collider2D::s_ClassTypeRecord))
            return;
        auto& collider = static_cast<Collider2D&>(component);
        // Disabled colliders and those not yet added have nothing attached in the world that could
        // move to another body.
        if (collider.GetEnabled() && collider.IsAddedToManager())
            collider.ReattachToBody();
    });
}

// Carries a body's pose to its transform, or the other way round for a kinematic body carried by a
// parent, and records it as the step pose. The depth is that of the list the body is in.
void PhysicsManager2D::WriteBack(Rigidbody2D& rigidbody, int depth)
{
    b2Body2D* body = rigidbody.GetBody();
    Transform* transform = TransformOf(rigidbody.GetGameObjectPtr());
    // A sleeping body without a parent body has not moved and is left alone. One under another
    // body is handled even asleep, because its parent's write may have dragged its transform; a
    // static one below the root is handled for the same reason.
    const bool skip = !rigidbody.m_Simulated || body == nullptr || transform == nullptr ||
                      (rigidbody.GetParentBody() == nullptr && rigidbody.IsSleeping() &&
                       !(rigidbody.IsStaticType() && depth > 0));
    if (!skip)
    {
        Rigidbody2D::InterpolationState& state = rigidbody.GetInterpolation();
        Vector3f position;
        Quaternionf rotation;
        transform->GetPositionAndRotation(position, rotation);
        const Rigidbody2D* parent = rigidbody.GetParentBody();
        // A kinematic body under an awake parent body follows its transform: the parent is
        // normally written already, so the transform holds the carried pose and the body takes it
        // over.
        if (rigidbody.m_BodyType == kRigidbodyKinematic && parent != nullptr && !parent->IsSleeping())
        {
            body->SetPositionAndAngle(b2Vector2D(position.x, position.y), ZAngleOfRotation(rotation));
            body->SetAwake(true);
        }
        else
        {
            // Has to come before the pose is read: a NaN written to the transform would spread to
            // its children.
            if (!IsFinite(*body))
                rigidbody.ResetInvalidPose();
            // The solver has no z, so the transform's own is kept.
            const Vector3f bodyPosition(body->GetPosition().x, body->GetPosition().y, position.z);
            const Quaternionf bodyRotation = ApplyBodyAngleToRotation(rotation, body->GetAngle(), rigidbody.GetWrittenTurn());
            // A body at rest leaves its transform as it is.
            if (!(bodyPosition == position) || !(bodyRotation == rotation))
                transform->SetPositionAndRotation(bodyPosition, bodyRotation);
            position = bodyPosition;
            rotation = bodyRotation;
        }
        // Both are set even if the transform needed no write, so interpolation ends at this step's
        // pose and the next sync compares against it.
        state.step = Rigidbody2D::Pose{position, rotation};
        state.synced = state.step;
    }
    // Done for skipped bodies too, so a rotation move does not outlast the step it was asked for.
    rigidbody.EndRotationMove();
    // Also outside the skip: a sleeping body must stay listed, or it would not be interpolated
    // after waking until the next rebuild.
    if (m_RebuildInterpolationList && rigidbody.m_Interpolate != 0)
        m_InterpolationList.Append(rigidbody.GetInterpolationNode());
}

// The world --------------------------------------------------------------------

void PhysicsManager2D::CreateWorld(const b2Vector2D& gravity)
{
    // Keeps an existing world; to get a different gravity the caller has to go through
    // DestroyWorld first.
    if (m_World != nullptr)
        return;
    m_World = FENRA_NEW_ALIGNED(b2World2D, kMemPhysics2D, 16)(gravity);
    CreateContactCallbacks();
    b2BodyDef2D ground;
    // An empty body for the manager's own use. IsWorldEmpty counts on it being there and takes a
    // world with nothing else as empty.
    m_GroundBody = m_World->CreateBody(ground);
    TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
    m_RigidbodyTransformChangeSystemHandle_T =
        dispatch.RegisterSystem("m_RigidbodyTransformChangeSystemHandle_T", kTransformInterestPosition);
    m_RigidbodyTransformChangeSystemHandle_R =
        dispatch.RegisterSystem("m_RigidbodyTransformChangeSystemHandle_R", kTransformInterestRotation);
    m_RigidbodyTransformChangeSystemHandle_S =
        dispatch.RegisterSystem("m_RigidbodyTransformChangeSystemHandle_S", kTransformInterestScale);
    m_RigidbodyTransformChangeSystemHandle_Anim =
        dispatch.RegisterSystem("m_RigidbodyTransformChangeSystemHandle_Anim", kTransformInterestAnimation);
    // One system is enough for colliders: their sync compares whole matrices and does not ask what
    // kind of change it was.
    m_ColliderTransformChangeSystemHandle_TRS = dispatch.RegisterSystem("m_ColliderTransformChangeSystemHandle_TRS",
                                                                        kTransformInterestPositionRotationScale);
    TransformHierarchyChangeDispatch& hierarchies = GetTransformHierarchyChangeDispatch();
    m_RigidbodyTransformChangeParentHierarchy = hierarchies.RegisterSystem(
        "m_RigidbodyTransformChangeParentHierarchy", kHierarchyEventParentChanged, &OnRigidbodyParentChanged);
    m_ColliderTransformChangeParentHierarchy = hierarchies.RegisterSystem(
        "m_ColliderTransformChangeParentHierarchy", kHierarchyEventParentChanged, &OnColliderParentChanged);
}

// Undoes CreateWorld and may be called without a world. The systems go first, and the ground body
// goes while the world that owns it still exists.
void PhysicsManager2D::DestroyWorld()
{
    if (m_World == nullptr)
        return;
    TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
    for (int* handle : {&m_RigidbodyTransformChangeSystemHandle_T, &m_RigidbodyTransformChangeSystemHandle_R,
                        &m_RigidbodyTransformChangeSystemHandle_S, &m_RigidbodyTransformChangeSystemHandle_Anim,
                        &m_ColliderTransformChangeSystemHandle_TRS})
        dispatch.UnregisterSystem(*handle);
    TransformHierarchyChangeDispatch& hierarchies = GetTransformHierarchyChangeDispatch();
    hierarchies.UnregisterSystem(m_RigidbodyTransformChangeParentHierarchy);
    hierarchies.UnregisterSystem(m_ColliderTransformChangeParentHierarchy);
    DestroyContactCallbacks();
    m_World->DestroyBody(m_GroundBody);
    m_GroundBody = nullptr;
    FENRA_DELETE(m_World, kMemPhysics2D);
    m_World = nullptr;
    // Pairs gathered in the old world must not be reported by a later one.
    m_ContactPairs.Clear();
}

// True without a world, and for a world holding just the bare ground body. A fixture or joint on
// the ground body makes it non-empty, as does any second body.
bool PhysicsManager2D::IsWorldEmpty() const
{
    if (m_World == nullptr)
        return true;
    if (m_World->GetBodyCount() != 1 || m_World->GetJointCount() != 0)
        return false;
    const b2Body2D* only = m_World->GetBodyList();
    return only == m_GroundBody && only->GetFixtureList() == nullptr && only->GetJointList() == nullptr;
}

// Replaces an unused or missing world so that the gravity of the settings takes hold; a world in
// use is left as it is. Without settings the new world has no gravity.
void PhysicsManager2D::RecreateWorldIfEmpty()
{
    if (m_World != nullptr && !IsWorldEmpty())
        return;
    const Physics2DSettings* settings = GetPhysics2DSettings();
    const Vector2f gravity = settings != nullptr ? settings->m_Gravity : Vector2f::zero;
    DestroyWorld();
    CreateWorld(b2Vector2D(gravity.x, gravity.y));
}

// Leaves the contacts alone in play mode, where the step still reports on them.
void PhysicsManager2D::ClearWorldContactsIfNotPlaying()
{
    if (m_World != nullptr && !IsPlayModeActive())
        m_World->GetContactManager().RemoveAllContacts();
}
