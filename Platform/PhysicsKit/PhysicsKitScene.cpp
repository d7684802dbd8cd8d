/*
 * Runs a scene on a Bullet world: it holds actors and joints, steps the simulation and reports
 * contacts, triggers and broken joints. Simulate hands the step to the CPU dispatcher as a task,
 * and FetchResults waits for it and then calls the event callback on the caller's own thread. An
 * atomic flag passes the step's results between the two, and a new step is refused until the last
 * one has been fetched. Events come from comparing the pairs touching now with those in
 * m_Touching, kept from the previous report. The same filter shader decides which pairs meet and
 * which are reported.
 */
#include "Platform/PhysicsKit/PhysicsKitBullet.h"

#include <algorithm>
#include <cmath>
#include <thread>

namespace physkit
{
namespace bullet
{
// False means that the shader killed or suppressed the pair. Without a shader each pair is kept
// with the two default flags.
bool ShaderPairFilter::Keeps(const ShapeImpl& a, const ShapeImpl& b, uint32_t& pairFlags) const
{
    pairFlags = kPairSolveContact | kPairDetectDiscreteContact;
    if (shader == nullptr)
        return true;
    const uint32_t result = shader(a.FilterAttributes(), a.m_SimulationFilter, b.FilterAttributes(),
                                   b.m_SimulationFilter, pairFlags, constantBlock, constantBlockSize);
    return (result & (kFilterKill | kFilterSuppress)) == 0;
}

bool ShaderPairFilter::needBroadphaseCollision(btBroadphaseProxy* first, btBroadphaseProxy* second) const
{
    // Both sides must accept each other; one refusing mask is enough to part them.
    if ((first->m_collisionFilterGroup & second->m_collisionFilterMask) == 0 ||
        (second->m_collisionFilterGroup & first->m_collisionFilterMask) == 0)
        return false;
    const ObjectShapes a = ShapesOf(*static_cast<btCollisionObject*>(first->m_clientObject));
    const ObjectShapes b = ShapesOf(*static_cast<btCollisionObject*>(second->m_clientObject));
    // A body's simulated object and its triggers are separate Bullet objects that share an actor,
    // and they must not meet each other.
    if (a.actor == b.actor)
        return false;
    for (uint32_t i = 0; i < a.Count(); ++i)
    {
        const ShapeImpl& shapeA = *a.At(i);
        // A query-only shape meets nothing.
        if (!shapeA.IsSimulated() && !shapeA.IsTrigger())
            continue;
        for (uint32_t j = 0; j < b.Count(); ++j)
        {
            const ShapeImpl& shapeB = *b.At(j);
            uint32_t pairFlags = 0;
            // One accepted pair of shapes keeps the whole pair of objects. Others in it may still
            // be rejected by the shader, which is why ReportPairs asks Keeps again.
            if ((shapeB.IsSimulated() || shapeB.IsTrigger()) && Keeps(shapeA, shapeB, pairFlags))
                return true;
        }
    }
    return false;
}

void SceneImpl::StepTask::Run()
{
    m_Scene.RunStep();
    // Must come last: the release pairs with the acquire in FetchResults, so whoever sees true
    // also sees all that RunStep wrote.
    m_Scene.m_StepDone.store(true, std::memory_order_release);
}

SceneImpl::SceneImpl(const SceneDesc& desc) : m_Desc(desc), m_TaskManager(*desc.cpuDispatcher), m_StepTask(*this)
{
    // The world keeps pointers to the dispatcher, broadphase, solver and configuration, so the
    // dispatcher is made before it and deleted after it.
    m_Dispatcher = new btCollisionDispatcher(&m_Configuration);
    m_World = new btDiscreteDynamicsWorld(m_Dispatcher, &m_Broadphase, &m_Solver, &m_Configuration);
    // A box meets a mesh triangle with the points of its whole resting face (see MakeBulletShape).
    m_World->getDispatchInfo().m_enableSatConvex = true;
    m_Filter.shader = desc.filterShader;
    m_Filter.constantBlock = desc.filterShaderData;
    m_Filter.constantBlockSize = desc.filterShaderDataSize;
    m_World->getPairCache()->setOverlapFilterCallback(&m_Filter);
    SetGravity(desc.gravity);
}

SceneImpl::~SceneImpl()
{
    // These joints can outlive the scene and must not keep a pointer to it.
    for (int i = 0; i < m_BreaksToReport.size(); ++i)
        m_BreaksToReport[i]->m_BreakToReportIn = nullptr;
    // RemoveActor shrinks the list, so the last entry is taken until none is left. This needs the
    // world, which is deleted afterwards.
    while (m_Actors.size() > 0)
        RemoveActor(*m_Actors[m_Actors.size() - 1]);
    delete m_World;
    delete m_Dispatcher;
}

void SceneImpl::SetGravity(const Vec3& gravity)
{
    m_Desc.gravity = gravity;
    m_World->setGravity(ToBullet(gravity));
    // Bullet stores gravity per body and setGravity on the world overwrites it, so each actor's
    // own on/off setting is applied again.
    for (int i = 0; i < m_Actors.size(); ++i)
        m_Actors[i]->SetGravityEnabled(m_Actors[i]->m_GravityEnabled);
}

// Regions are only stored here; the returned index is the key for GetBroadPhaseRegion, which gives
// a default box for an index out of range.
uint32_t SceneImpl::AddBroadPhaseRegion(const Bounds3& region, bool)
{
    m_Regions.push_back(region);
    return uint32_t(m_Regions.size() - 1);
}

Bounds3 SceneImpl::GetBroadPhaseRegion(uint32_t index) const
{
    return index < uint32_t(m_Regions.size()) ? m_Regions[int(index)] : Bounds3{};
}

void SceneImpl::AddActor(Actor& actor)
{
    auto& body = static_cast<BodyActor&>(actor);
    // An actor belongs to one scene at a time; adding it twice to the same scene is refused as
    // well.
    if (body.m_Scene != nullptr)
    {
        Report(kErrorInvalidOperation, __LINE__, "AddActor: the actor is already in a scene");
        return;
    }
    m_Actors.push_back(&body);
    body.AddToWorld(*this);
}

void SceneImpl::RemoveActor(Actor& actor)
{
    auto& body = static_cast<BodyActor&>(actor);
    if (body.m_Scene != this)
        return;
    // Sleeping bodies that lean on this one would stay frozen in place once it is gone, so they
    // are woken before it leaves the world.
    WakeTouching(body);
    body.RemoveFromWorld();
    m_Actors.remove(&body);
}

uint32_t SceneImpl::GetNbActors(uint32_t typeFlags) const
{
    uint32_t count = 0;
    for (int i = 0; i < m_Actors.size(); ++i)
        count += (typeFlags & (m_Actors[i]->m_Static ? kActorTypeStatic : kActorTypeDynamic)) != 0;
    return count;
}

SimulationStatistics SceneImpl::GetSimulationStatistics() const
{
    SimulationStatistics statistics;
    for (int i = 0; i < m_Actors.size(); ++i)
    {
        const BodyActor& body = *m_Actors[i];
        if (body.m_Static)
            ++statistics.nbStaticBodies;
        else
        {
            ++statistics.nbDynamicBodies;
            statistics.nbActiveDynamicBodies += !body.IsSleeping();
        }
    }
    return statistics;
}

bool SceneImpl::Simulate(float step, LightCpuTask* completion, void*, uint32_t, bool)
{
    // The negated comparison rejects NaN along with 0 and negative steps; isfinite rejects
    // infinity.
    if (!(step > 0.0f) || !std::isfinite(step))
    {
        Report(kErrorInvalidParameter, __LINE__, "Scene::Simulate: the step must be positive, got %g", step);
        return false;
    }
    if (m_StepRunning)
    {
        Report(kErrorInvalidOperation, __LINE__, "Scene::Simulate: a step is still running; fetch its results first");
        return false;
    }
    m_StepRunning = true;
    // Flag and step length are written before the task is handed on, because Run reads the one and
    // sets the other.
    m_StepDone.store(false, std::memory_order_relaxed);
    m_Step = step;
    m_StepTask.SetContinuation(m_TaskManager, completion);
    m_StepTask.RemoveReference();
    return true;
}

bool SceneImpl::FetchResults(bool block, uint32_t* errorState)
{
    if (errorState != nullptr)
        *errorState = 0;
    // With no step under way there is nothing to fetch: the call succeeds and no events are sent.
    if (!m_StepRunning)
        return true;
    if (!block && !m_StepDone.load(std::memory_order_acquire))
        return false;
    while (!m_StepDone.load(std::memory_order_acquire))
        std::this_thread::yield();
    // Cleared before the callbacks, so a FetchResults call made inside one returns at once.
    m_StepRunning = false;
    for (int i = 0; i < m_BreaksToReport.size(); ++i)
    {
        // Breaks noted outside the step join those that RunStep found, so both go out in a single
        // call.
        m_BrokenJoints.push_back(m_BreaksToReport[i]->Info());
        m_BreaksToReport[i]->m_BreakToReportIn = nullptr;
    }
    m_BreaksToReport.clear();
    if (m_Desc.simulationEventCallback != nullptr)
    {
        ReportPairs();
        if (!m_BrokenJoints.empty())
            m_Desc.simulationEventCallback->OnConstraintBreak(m_BrokenJoints.data(), uint32_t(m_BrokenJoints.size()));
    }
    // Dropped even without a callback, or the list would grow and old breaks would show up in
    // later steps.
    m_BrokenJoints.clear();
    return true;
}

void SceneImpl::Release()
{
    // The worker must be done with the scene before it is deleted. Events of an unfetched step are
    // still delivered here.
    FetchResults(true, nullptr);
    KitDelete(this);
}

void SceneImpl::RunStep()
{
    uint32_t positionIterations = 1;
    for (int i = 0; i < m_Actors.size(); ++i)
    {
        m_Actors[i]->BeforeStep(m_Step);
        // Bullet has a single iteration count for the whole world, so the most demanding dynamic
        // body sets it: bodies asking for 4 and 8 both get 8. It never falls below 1.
        if (!m_Actors[i]->m_Static)
            positionIterations = std::max(positionIterations, m_Actors[i]->m_PositionIterations);
    }
    for (int i = 0; i < m_Joints.size(); ++i)
        m_Joints[i]->BeforeStep(m_Step);
    m_World->getSolverInfo().m_numIterations = int(positionIterations);
    // With 0 substeps Bullet advances by exactly m_Step in one go, without splitting it or
    // carrying time over.
    m_World->stepSimulation(m_Step, 0);
    for (int i = 0; i < m_Actors.size(); ++i)
        m_Actors[i]->AfterStep();
    // A joint that broke leaves the world (and this list) at once.
    for (int i = m_Joints.size() - 1; i >= 0; --i)
    {
        // Counting down keeps the remaining indices valid when the rebuild takes this joint out of
        // the list.
        JointCore* joint = m_Joints[i];
        if (!joint->AfterStep(m_Step))
            continue;
        // The joint is recorded before its constraint is rebuilt, so the report describes it as it
        // broke.
        m_BrokenJoints.push_back(joint->Info());
        joint->RebuildConstraint();
    }
}

void SceneImpl::Refilter(btCollisionObject& object)
{
    // An object without a broadphase handle is not in the world and has no pairs to clean.
    if (object.getBroadphaseHandle() != nullptr)
        m_World->getPairCache()->cleanProxyFromPairs(object.getBroadphaseHandle(), m_Dispatcher);
}

void SceneImpl::WakeTouching(const BodyActor& actor)
{
    for (const auto& [key, pair] : m_Touching)
    {
        for (int side = 0; side < 2; ++side)
        {
            // The actor can stand on either side of a pair, so both are checked. m_Touching holds
            // the pairs of the last report, not of this moment.
            if (pair.actors[side] == &actor && pair.actors[1 - side] != nullptr)
                pair.actors[1 - side]->WakeUp();
        }
    }
}

// m_Touching holds raw shape pointers, so a shape has to be forgotten here before it goes away.
void SceneImpl::ForgetShape(const ShapeImpl& shape)
{
    for (auto it = m_Touching.begin(); it != m_Touching.end();)
    {
        const TouchingPair& pair = it->second;
        if (pair.shapes[0] != &shape && pair.shapes[1] != &shape)
        {
            ++it;
            continue;
        }
        if (pair.trigger)
        {
            // Once erased, the pair can no longer be found as lost by ReportPairs, so the trigger
            // event is prepared now and sent with the next report. Contact pairs are dropped
            // without an event.
            TriggerPair lost;
            lost.triggerShape = pair.shapes[0];
            lost.triggerActor = pair.actors[0];
            lost.otherShape = pair.shapes[1];
            lost.otherActor = pair.actors[1];
            lost.status = kPairNotifyTouchLost;
            lost.flags = pair.shapes[0] == &shape ? kTriggerPairRemovedTrigger : kTriggerPairRemovedOther;
            m_RemovedTriggerPairs.push_back(lost);
        }
        it = m_Touching.erase(it);
    }
}

namespace
{
// The pairs of shapes whose contact points lie within their contact offsets.
std::map<ShapePairKey, TouchingPair> CollectTouchingPairs(btCollisionDispatcher& dispatcher)
{
    std::map<ShapePairKey, TouchingPair> touching;
    for (int m = 0; m < dispatcher.getNumManifolds(); ++m)
    {
        const btPersistentManifold& manifold = *dispatcher.getManifoldByIndexInternal(m);
        const ObjectShapes objects[2] = {ShapesOf(*manifold.getBody0()), ShapesOf(*manifold.getBody1())};
        for (int p = 0; p < manifold.getNumContacts(); ++p)
        {
            const btManifoldPoint& point = manifold.getContactPoint(p);
            // A trigger's object stands for one shape. For a body's simulated object, the point's
            // index tells which of its shapes was touched.
            ShapeImpl* shapes[2] = {
                objects[0].sensor != nullptr ? objects[0].sensor : objects[0].actor->SimulatedShape(point.m_index0),
                objects[1].sensor != nullptr ? objects[1].sensor : objects[1].actor->SimulatedShape(point.m_index1)};
            // Bullet also keeps points of shapes that are still apart. With offsets of 0.02 each,
            // a gap of 0.03 counts as touching and one of 0.05 does not.
            if (shapes[0] == nullptr || shapes[1] == nullptr ||
                point.getDistance() > shapes[0]->m_ContactOffset + shapes[1]->m_ContactOffset)
                continue;
            // A trigger pair names its trigger first.
            const bool trigger = shapes[0]->IsTrigger() || shapes[1]->IsTrigger();
            const bool bothTriggers = shapes[0]->IsTrigger() && shapes[1]->IsTrigger();
            // Bullet may hold the bodies in either order, but the key must be the same each step
            // or a lasting contact would look lost and found again. A lone trigger goes first;
            // otherwise the lower address does. A plain shape as body 0 and a trigger as body 1
            // are therefore swapped.
            const bool swap = trigger && !bothTriggers ? !shapes[0]->IsTrigger() : shapes[1] < shapes[0];
            const int first = swap ? 1 : 0;
            // Several manifolds can belong to the same two shapes; their points gather in one
            // entry.
            TouchingPair& pair = touching[{shapes[first], shapes[1 - first]}];
            pair.shapes[0] = shapes[first];
            pair.shapes[1] = shapes[1 - first];
            pair.actors[0] = objects[first].actor;
            pair.actors[1] = objects[1 - first].actor;
            pair.trigger = trigger;
            if (trigger)
                continue;
            // Bullet's normal points from the second body to the first.
            const btVector3 normal = swap ? -point.m_normalWorldOnB : point.m_normalWorldOnB;
            ContactPairPoint contact;
            // After a swap the first shape is Bullet's second body, so its surface point is the
            // one on B. The normal is negated to match and points from the second shape to the
            // first.
            contact.position = FromBullet(swap ? point.getPositionWorldOnB() : point.getPositionWorldOnA());
            contact.normal = FromBullet(normal);
            contact.separation = float(point.getDistance());
            contact.impulse = FromBullet(normal * point.getAppliedImpulse());
            pair.hasImpulses = pair.hasImpulses || point.getAppliedImpulse() != 0;
            pair.points.push_back(contact);
        }
    }
    return touching;
}
}

void SceneImpl::ReportPairs()
{
    SimulationEventCallback& callback = *m_Desc.simulationEventCallback;
    std::map<ShapePairKey, TouchingPair> touching = CollectTouchingPairs(*m_Dispatcher);

    std::vector<TriggerPair> triggers = std::move(m_RemovedTriggerPairs);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly.
    m_RemovedTriggerPairs.clear();
    struct Contact
    {
        ContactPairHeader header;
        ContactPair pair;
    };
    std::vector<Contact> contacts;
    auto report = [&](const TouchingPair& pair, uint32_t event) {
        uint32_t pairFlags = 0;
        if (!m_Filter.Keeps(*pair.shapes[0], *pair.shapes[1], pairFlags))
            return;
        if (pair.trigger)
        {
            // Triggers report only entering and leaving.
            if (event == kPairNotifyTouchPersists)
                return;
            TriggerPair trigger;
            trigger.triggerShape = pair.shapes[0];
            trigger.triggerActor = pair.actors[0];
            trigger.otherShape = pair.shapes[1];
            trigger.otherActor = pair.actors[1];
            trigger.status = event;
            triggers.push_back(trigger);
            return;
        }
        // A contact event goes out only if the shader asked for that kind of event in the pair's
        // flags.
        if ((pairFlags & event) == 0)
            return;
        Contact contact;
        contact.header.actors[0] = pair.actors[0];
        contact.header.actors[1] = pair.actors[1];
        contact.pair.shapes[0] = pair.shapes[0];
        contact.pair.shapes[1] = pair.shapes[1];
        contact.pair.events = event;
        if ((pairFlags & kPairNotifyContactPoints) != 0 && event != kPairNotifyTouchLost)
        {
            // This points into the map entry and copies nothing, so the map has to live until the
            // callbacks are done.
            contact.pair.points = pair.points.data();
            contact.pair.contactCount = uint32_t(pair.points.size());
            if (pair.hasImpulses)
                contact.pair.flags |= kContactPairHasImpulses;
        }
        contacts.push_back(contact);
    };
    // A pair in both maps persists, one only in the new map was found, one only in the old map was
    // lost. If A-B touched before and A-C touches now, A-C is found and A-B lost.
    for (const auto& [key, pair] : touching)
        report(pair, m_Touching.count(key) != 0 ? kPairNotifyTouchPersists : kPairNotifyTouchFound);
    for (const auto& [key, pair] : m_Touching)
    {
        if (touching.count(key) == 0)
            report(pair, kPairNotifyTouchLost);
    }
    // The points of lost pairs die with the old map: report before replacing it.
    if (!triggers.empty())
        callback.OnTrigger(triggers.data(), uint32_t(triggers.size()));
    // Callbacks start only after both maps have been walked, so they never run in the middle of an
    // iteration over m_Touching.
    for (const Contact& contact : contacts)
        callback.OnContact(contact.header, &contact.pair, 1);
    // The current pairs become the baseline for the next report.
    m_Touching = std::move(touching);
}
}

uint32_t ContactPair::ExtractContacts(ContactPairPoint* buffer, uint32_t capacity) const
{
    // Copies no more than the buffer holds and returns the number written: 3 contacts with room
    // for 8 give 3, 10 contacts give 8.
    const uint32_t count = std::min(capacity, contactCount);
    std::copy(points, points + count, buffer);
    return count;
}
}
