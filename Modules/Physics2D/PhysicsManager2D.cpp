#include "Modules/Physics2D/PhysicsManager2D.h"

#include <algorithm>
#include <cmath>

#include "Modules/Physics2D/Public/Physics2DSettings.h"
#include "Modules/Physics2D/Public/Rigidbody2D.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Math/Rotations.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Objects/Transform/TransformChangeDispatch.h"
#include "Runtime/Objects/Transform/TransformHierarchy.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Objects/BaseObject.h"

namespace
{
PhysicsManager2D* s_Manager = nullptr;
}

PhysicsManager2D* GetPhysicsManager2DPtr()
{
    return s_Manager;
}

PhysicsManager2D& GetPhysicsManager2D()
{
    return *s_Manager;
}

void Physics2DModuleInitialize()
{
    if (s_Manager == nullptr)
        s_Manager = FENRA_NEW_ALIGNED(PhysicsManager2D, kMemPhysics2D, 16)();
}

void Physics2DModuleCleanup()
{
    if (s_Manager == nullptr)
        return;
    FENRA_DELETE(s_Manager, kMemPhysics2D);
    s_Manager = nullptr;
}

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

void InitializeWorld()
{
    Physics2DModuleInitialize();
    s_Manager->CreateWorld(b2Vector2D(0.0f, 0.0f));
    PlayerLoopCallbacks& callbacks = GetPlayerLoopCallbacks();
    callbacks.slots[kPlayerLoopPhysics2DFixedUpdate] = &Physics2DFixedUpdateSlot;
    callbacks.slots[kPlayerLoopPhysics2DInterpolation] = &Physics2DAfterFixedUpdateSlot;
}

PhysicsManager2D::PhysicsManager2D()
{
    for (RigidbodyListNode2D& head : m_DepthLists)
        head.MakeEmptyHead();
    m_InterpolationList.MakeEmptyHead();
}

PhysicsManager2D::~PhysicsManager2D()
{
    // The nodes belong to the rigid bodies: only the heads are emptied.
    for (RigidbodyListNode2D& head : m_DepthLists)
        head.MakeEmptyHead();
    m_InterpolationList.MakeEmptyHead();
}

namespace
{
int TransformDepth(const Rigidbody2D& body)
{
    int depth = 0;
    const GameObject* gameObject = body.GetGameObjectPtr();
    const auto* transform = gameObject != nullptr ? static_cast<Transform*>(gameObject->QueryTransform()) : nullptr;
    for (const Transform* parent = transform != nullptr ? transform->GetParent() : nullptr; parent != nullptr;
         parent = parent->GetParent())
        ++depth;
    return depth;
}

bool IsFinite(const b2Body2D& body)
{
    return std::isfinite(body.GetPosition().x) && std::isfinite(body.GetPosition().y) && std::isfinite(body.GetAngle());
}
}

Quaternionf ApplyBodyAngleToRotation(const Quaternionf& rotation, float angle)
{
    Quaternionf q = rotation;
    if (q.w < 0.0f)
        q = Quaternionf(-q.x, -q.y, -q.z, -q.w);
    const float half = (angle - 2.0f * std::atan2(q.z, q.w)) * 0.5f;
    const float s = std::sin(half);
    const float c = std::cos(half);
    // (0, 0, s, c) multiplied on the left of q.
    return Quaternionf(c * q.x - s * q.y, c * q.y + s * q.x, c * q.z + s * q.w, c * q.w - s * q.z);
}

void PhysicsManager2D::AddRigidbodyToDepthList(Rigidbody2D& body)
{
    const int depth = TransformDepth(body);
    m_DepthLists[depth < kDepthListCount ? depth : kDepthListCount - 1].Append(body.GetDepthNode());
    m_RebuildInterpolationList = true;
}

void PhysicsManager2D::SetRigidbodyTransformInterest(Rigidbody2D& body, bool interested)
{
    const GameObject* gameObject = body.GetGameObjectPtr();
    const auto* transform = gameObject != nullptr ? static_cast<Transform*>(gameObject->QueryTransform()) : nullptr;
    if (transform == nullptr || m_RigidbodyTransformChangeSystemHandle_T == -1)
        return;
    const TransformAccess access = transform->GetTransformAccess();
    if (access.hierarchy == nullptr)
        return;
    TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
    dispatch.SetSystemInterested(*access.hierarchy, access.index, m_RigidbodyTransformChangeSystemHandle_T, interested);
    dispatch.SetSystemInterested(*access.hierarchy, access.index, m_RigidbodyTransformChangeSystemHandle_R, interested);
}

void PhysicsManager2D::RemoveRigidbodyFromDepthList(Rigidbody2D& body)
{
    body.GetDepthNode().Unlink();
    body.GetInterpolationNode().Unlink();
    m_RebuildInterpolationList = true;
}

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

void PhysicsManager2D::SimulateFixedStep()
{
    const Physics2DSettings* settings = GetPhysics2DSettings();
    const TimeManager* time = GetTimeManagerPtr();
    if (settings != nullptr && settings->m_AutoSimulation)
        Simulate(time != nullptr ? time->GetFixedDeltaTime() : TimeManager::kDefaultFixedDeltaTime);
}

bool PhysicsManager2D::Simulate(float dt)
{
    if (IsWorldEmpty())
        return true;
    if (dt < 0.0f)
    {
        WarningString("Physics2D.Simulate(...) was called with a negative time.  This is not supported therefore the "
                      "simulation was not run.");
        return false;
    }
    if (m_Simulating)
    {
        WarningString("Physics2D.Simulate(...) was called from a physics callback.  This is not supported as it can "
                      "cause many side effects therefore the simulation was not run.");
        return false;
    }
    m_Simulating = true;
    SyncTransforms();

    const TimeManager* time = GetTimeManagerPtr();
    m_LastStepTime = time != nullptr ? time->GetFixedTime() : 0.0;
    m_LastStepLength = dt;
    for (RigidbodyListNode2D* node = m_InterpolationList.next; node != &m_InterpolationList; node = node->next)
    {
        Rigidbody2D& body = *node->owner;
        if (!body.m_Simulated)
            continue;
        if (body.m_Interpolate != 0)
            body.GetInterpolation().StorePrevious();
        else
            body.GetInterpolation().Reset(false);
    }

    const Physics2DSettings* settings = GetPhysics2DSettings();
    m_World->Step(dt, settings != nullptr ? settings->m_VelocityIterations : 8,
                  settings != nullptr ? settings->m_PositionIterations : 3);

    if (m_RebuildInterpolationList)
    {
        while (!m_InterpolationList.IsEmptyHead())
            m_InterpolationList.next->Unlink();
    }
    for (int depth = 0; depth < kDepthListCount; ++depth)
    {
        RigidbodyListNode2D& head = m_DepthLists[depth];
        for (RigidbodyListNode2D* node = head.next; node != &head; node = node->next)
            WriteBack(*node->owner, depth);
    }
    m_RebuildInterpolationList = false;
    ClearOwnTransformChanges();
    m_Simulating = false;
    return true;
}

void PhysicsManager2D::InterpolateBodies()
{
    if (IsWorldEmpty() || m_InterpolationList.IsEmptyHead() || !(m_LastStepLength > 0.0f))
        return;
    SyncTransforms();
    const TimeManager* time = GetTimeManagerPtr();
    const double elapsed = (time != nullptr ? time->GetCurTime() : m_LastStepTime) - m_LastStepTime;
    const float t = static_cast<float>(std::clamp(elapsed / m_LastStepLength, 0.0, 1.0));
    for (RigidbodyListNode2D* node = m_InterpolationList.next; node != &m_InterpolationList; node = node->next)
    {
        Rigidbody2D& body = *node->owner;
        Rigidbody2D::InterpolationState& state = body.GetInterpolation();
        Transform* transform = body.GetGameObjectPtr() != nullptr
                                   ? static_cast<Transform*>(body.GetGameObjectPtr()->QueryTransform())
                                   : nullptr;
        if (transform == nullptr || !body.m_Simulated || body.m_Interpolate == 0 || !state.hasPreviousPose ||
            body.IsSleeping())
            continue;
        Vector3f position;
        Quaternionf rotation;
        transform->GetPositionAndRotation(position, rotation);
        if (body.m_Interpolate == 1)
        {
            position.x = t * state.step.position.x + (1.0f - t) * state.previous.position.x;
            position.y = t * state.step.position.y + (1.0f - t) * state.previous.position.y;
            rotation = QuaternionSlerp(state.previous.rotation, state.step.rotation, t);
        }
        else
        {
            // The rotation stays the step pose's: extrapolating a spin overshoots visibly at low rates.
            const Vector2f velocity = body.GetVelocity();
            position.x = state.step.position.x + static_cast<float>(elapsed) * velocity.x;
            position.y = state.step.position.y + static_cast<float>(elapsed) * velocity.y;
            rotation = state.step.rotation;
        }
        transform->SetPositionAndRotation(position, rotation);
        state.synced = Rigidbody2D::Pose{position, rotation};
    }
    ClearOwnTransformChanges();
}

void PhysicsManager2D::ClearOwnTransformChanges()
{
    if (m_RigidbodyTransformChangeSystemHandle_T == -1)
        return;
    dynamic_array<TransformAccess> ignored(kMemTempAlloc);
    TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
    dispatch.GetAndClearChangedTransforms(m_RigidbodyTransformChangeSystemHandle_T, ignored);
    dispatch.GetAndClearChangedTransforms(m_RigidbodyTransformChangeSystemHandle_R, ignored);
}

void PhysicsManager2D::SyncTransforms()
{
    if (m_RigidbodyTransformChangeSystemHandle_T == -1 || IsWorldEmpty())
        return;
    TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
    dynamic_array<TransformAccess> moved(kMemTempAlloc);
    dynamic_array<TransformAccess> rotated(kMemTempAlloc);
    dispatch.GetAndClearChangedTransforms(m_RigidbodyTransformChangeSystemHandle_T, moved);
    dispatch.GetAndClearChangedTransforms(m_RigidbodyTransformChangeSystemHandle_R, rotated);
    auto sync = [](const TransformAccess& access, bool translated, bool turned) {
        Transform* transform = access.hierarchy->transforms[access.index];
        GameObject* gameObject = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
        auto* rigidbody = gameObject != nullptr
                              ? static_cast<Rigidbody2D*>(gameObject->QueryComponentByType(Rigidbody2D::s_ClassTypeRecord))
                              : nullptr;
        b2Body2D* body = rigidbody != nullptr ? rigidbody->GetBody() : nullptr;
        if (body == nullptr)
            return;
        Rigidbody2D::InterpolationState& state = rigidbody->GetInterpolation();
        Vector3f position;
        Quaternionf rotation;
        transform->GetPositionAndRotation(position, rotation);
        // The interpolation pass's own writes are no move.
        const bool isMove = translated && !(state.hasPreviousPose && rigidbody->m_Interpolate == 1 &&
                                            std::fabs(position.x - state.synced.position.x) <= 1e-4f &&
                                            std::fabs(position.y - state.synced.position.y) <= 1e-4f);
        state.synced = Rigidbody2D::Pose{position, rotation};
        if (!turned && !isMove)
            return;
        const b2Vector2D target = translated ? b2Vector2D(position.x, position.y) : body->GetPosition();
        body->SetPositionAndAngle(target, turned ? ZAngleOfRotation(rotation) : body->GetAngle());
        rigidbody->RefreshColliders();
        rigidbody->UpdateConstraints(false);
        state.Reset(true);
        if (turned)
            rigidbody->EndRotationMove();
    };
    for (const TransformAccess& access : moved)
        sync(access, true, std::find(rotated.begin(), rotated.end(), access) != rotated.end());
    for (const TransformAccess& access : rotated)
    {
        if (std::find(moved.begin(), moved.end(), access) == moved.end())
            sync(access, false, true);
    }
}

void PhysicsManager2D::WriteBack(Rigidbody2D& rigidbody, int depth)
{
    b2Body2D* body = rigidbody.GetBody();
    Transform* transform = rigidbody.GetGameObjectPtr() != nullptr
                               ? static_cast<Transform*>(rigidbody.GetGameObjectPtr()->QueryTransform())
                               : nullptr;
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
        if (rigidbody.m_BodyType == kRigidbodyKinematic && parent != nullptr && !parent->IsSleeping())
        {
            body->SetPositionAndAngle(b2Vector2D(position.x, position.y), ZAngleOfRotation(rotation));
            body->SetAwake(true);
        }
        else
        {
            if (!IsFinite(*body))
                rigidbody.ResetInvalidPose();
            position = Vector3f(body->GetPosition().x, body->GetPosition().y, position.z);
            rotation = ApplyBodyAngleToRotation(rotation, body->GetAngle());
            transform->SetPositionAndRotation(position, rotation);
        }
        state.step = Rigidbody2D::Pose{position, rotation};
        state.synced = state.step;
    }
    rigidbody.EndRotationMove();
    if (m_RebuildInterpolationList && rigidbody.m_Interpolate != 0)
        m_InterpolationList.Append(rigidbody.GetInterpolationNode());
}

void PhysicsManager2D::CreateWorld(const b2Vector2D& gravity)
{
    if (m_World != nullptr)
        return;
    m_World = FENRA_NEW_ALIGNED(b2World2D, kMemPhysics2D, 16)(gravity);
    b2BodyDef2D ground;
    m_GroundBody = m_World->CreateBody(ground);
    TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
    m_RigidbodyTransformChangeSystemHandle_T = dispatch.RegisterSystemForClass(
        "m_RigidbodyTransformChangeSystemHandle_T", Rigidbody2D::s_ClassTypeRecord, kTransformInterestPosition);
    m_RigidbodyTransformChangeSystemHandle_R = dispatch.RegisterSystemForClass(
        "m_RigidbodyTransformChangeSystemHandle_R", Rigidbody2D::s_ClassTypeRecord, kTransformInterestRotation);
}

void PhysicsManager2D::DestroyWorld()
{
    if (m_World == nullptr)
        return;
    TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
    dispatch.UnregisterSystem(m_RigidbodyTransformChangeSystemHandle_T);
    dispatch.UnregisterSystem(m_RigidbodyTransformChangeSystemHandle_R);
    m_World->DestroyBody(m_GroundBody);
    m_GroundBody = nullptr;
    FENRA_DELETE(m_World, kMemPhysics2D);
    m_World = nullptr;
}

bool PhysicsManager2D::IsWorldEmpty() const
{
    if (m_World == nullptr)
        return true;
    if (m_World->GetBodyCount() != 1 || m_World->GetJointCount() != 0)
        return false;
    const b2Body2D* only = m_World->GetBodyList();
    return only == m_GroundBody && only->GetFixtureList() == nullptr && only->GetJointList() == nullptr;
}

void PhysicsManager2D::RecreateWorldIfEmpty()
{
    if (m_World != nullptr && !IsWorldEmpty())
        return;
    const Physics2DSettings* settings = GetPhysics2DSettings();
    const Vector2f gravity = settings != nullptr ? settings->m_Gravity : Vector2f::zero;
    DestroyWorld();
    CreateWorld(b2Vector2D(gravity.x, gravity.y));
}

void PhysicsManager2D::ClearWorldContactsIfNotPlaying()
{
    if (m_World != nullptr && !IsPlayModeActive())
        m_World->GetContactManager().RemoveAllContacts();
}
