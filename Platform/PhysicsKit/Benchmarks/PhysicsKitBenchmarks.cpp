// Stepping 1,000 boxes resting on a plane through the kit's scene, beside
// stepping the same boxes in a Bullet world made directly (the anchor); a pile
// of 500 boxes in one island the same way, held awake and asleep; and
// 10,000 closest-hit ray casts against 1,000 static boxes through the kit's
// scene queries with a layer-mask pre-filter, beside the same rays tested
// against the same boxes in a Bullet collision world.

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Core/Benchmarks/PairedBenchmark.h"

namespace
{
constexpr int kBoxes = 1000;
constexpr float kStep = 0.02f;

// Box i's resting place: a 40 x 25 grid on the plane y = 0.
btVector3 BoxPosition(int i)
{
    return btVector3(float(i % 40) * 1.5f, 0.5f, float(i / 40) * 1.5f);
}

constexpr int kPileBoxes = 500;

// Box i of a pile laid like bricks: 10 x 10 boxes, 9 x 9 over their gaps, and
// so on up, 0.1 apart and each layer dropped 0.01 onto the one below.
btVector3 PileBoxPosition(int i)
{
    int layer = 0;
    for (int side = 10; i >= side * side; side = 19 - side, ++layer)
        i -= side * side;
    const int side = 10 - layer % 2;
    const float inset = 0.55f * float(layer % 2);
    return btVector3(float(i % side) * 1.1f + inset, 0.5f + 1.01f * float(layer), float(i / side) * 1.1f + inset);
}

// The kit's body settings, which the Bullet side takes for the same work.
constexpr float kKitSleepThreshold = 0.005f;
constexpr float kKitAngularDamping = 0.05f;
constexpr float kFriction = 0.6f;
constexpr int kKitSolverIterations = 4;

// The kit's sleep threshold (a mass-normalised kinetic energy) as a speed.
float SleepSpeed(float threshold)
{
    return std::sqrt(2.0f * threshold);
}

class HeapAllocator final : public physkit::AllocatorCallback
{
public:
    void* Allocate(size_t size, const char*, const char*, int) override
    {
        return std::aligned_alloc(16, (size + 15) & ~size_t(15));
    }
    void Deallocate(void* pointer) override { std::free(pointer); }
};

class QuietErrors final : public physkit::ErrorCallback
{
public:
    void ReportError(uint32_t, const char*, const char*, int) override {}
};

class InlineDispatcher final : public physkit::CpuDispatcher
{
public:
    void SubmitTask(physkit::BaseTask& task) override
    {
        task.Run();
        task.Release();
    }
    uint32_t GetWorkerCount() const override { return 1; }
};

class Completion final : public physkit::LightCpuTask
{
public:
    void Run() override {}
    const char* GetName() const override { return "Completion"; }
};

struct KitWorld
{
    KitWorld()
    {
        foundation = physkit::CreateFoundation(physkit::kVersion, allocator, errors);
        physics = physkit::CreatePhysics(physkit::kVersion, *foundation, {}, false, nullptr);
        physkit::SceneDesc desc;
        desc.gravity = {0.0f, -9.81f, 0.0f};
        desc.cpuDispatcher = &dispatcher;
        scene = physics->CreateScene(desc);
        material = physics->CreateMaterial(kFriction, kFriction, 0.0f);
    }
    // A plane with the boxes falling onto it, at the places given.
    void AddBoxesOnAPlane(int count, btVector3 (*position)(int), float sleepThreshold)
    {
        physkit::Geometry plane;
        plane.type = physkit::kGeometryPlane;
        // The plane's normal is the pose's x axis: a quarter turn about z makes it y.
        physkit::Actor* ground = physics->CreateRigidStatic({{0, 0, 0}, {0.0f, 0.0f, 0.70710678f, 0.70710678f}});
        ground->AttachShape(*physics->CreateShape(plane, *material));
        scene->AddActor(*ground);
        actors.push_back(ground);
        physkit::Geometry box;
        box.type = physkit::kGeometryBox;
        for (int i = 0; i < count; ++i)
        {
            const btVector3 p = position(i);
            physkit::RigidDynamic* body = physics->CreateRigidDynamic({{float(p.x()), float(p.y()), float(p.z())}, {}});
            body->AttachShape(*physics->CreateShape(box, *material));
            // The mass and inertia of the box, as the engine gives its bodies.
            physkit::SetMassAndUpdateInertia(*body, 1.0f, nullptr, false);
            body->SetSleepThreshold(sleepThreshold);
            scene->AddActor(*body);
            actors.push_back(body);
        }
    }
    uint32_t AwakeBodies() const { return scene->GetSimulationStatistics().nbActiveDynamicBodies; }
    ~KitWorld()
    {
        for (physkit::Actor* actor : actors)
            actor->Release();
        scene->Release();
        physics->Release();
        foundation->Release();
    }
    void Step()
    {
        completion.SetContinuation(*scene->GetTaskManager(), nullptr);
        scene->Simulate(kStep, &completion, nullptr, 0, true);
        completion.RemoveReference();
        scene->FetchResults(true, nullptr);
    }

    HeapAllocator allocator;
    QuietErrors errors;
    InlineDispatcher dispatcher;
    Completion completion;
    physkit::Foundation* foundation;
    physkit::Physics* physics;
    physkit::Scene* scene;
    physkit::Material* material;
    std::vector<physkit::Actor*> actors;
};

struct BulletWorld
{
    BulletWorld(int count, btVector3 (*position)(int), float sleepThreshold)
        : dispatcher(&configuration), world(&dispatcher, &broadphase, &solver, &configuration)
    {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.getSolverInfo().m_numIterations = kKitSolverIterations;
        Add(0.0f, &plane, btVector3(0, 0, 0));
        for (int i = 0; i < count; ++i)
        {
            btRigidBody& body = Add(1.0f, &box, position(i));
            body.setSleepingThresholds(SleepSpeed(sleepThreshold), SleepSpeed(sleepThreshold));
            body.setDamping(0.0f, kKitAngularDamping);
        }
    }
    ~BulletWorld()
    {
        for (auto& body : bodies)
            world.removeRigidBody(body.get());
    }
    btRigidBody& Add(float mass, btCollisionShape* shape, const btVector3& position)
    {
        btVector3 inertia(0, 0, 0);
        if (mass > 0.0f)
            shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_startWorldTransform.setOrigin(position);
        info.m_friction = kFriction;
        bodies.push_back(std::make_unique<btRigidBody>(info));
        world.addRigidBody(bodies.back().get());
        return *bodies.back();
    }
    int AwakeBodies() const
    {
        int awake = 0;
        for (const auto& body : bodies)
            awake += body->getInvMass() > 0 && body->isActive();
        return awake;
    }

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world;
    btStaticPlaneShape plane{btVector3(0, 1, 0), 0};
    btBoxShape box{btVector3(0.5f, 0.5f, 0.5f)};
    std::vector<std::unique_ptr<btRigidBody>> bodies;
};

// The same boxes on a plane through the kit and in Bullet, stepped side by side.
struct SteppedBoxes
{
    SteppedBoxes(int count, btVector3 (*position)(int), float sleepThreshold)
        : count(count), bullet(count, position, sleepThreshold)
    {
        kit.AddBoxesOnAPlane(count, position, sleepThreshold);
    }
    void StepBoth()
    {
        kit.Step();
        bullet.world.stepSimulation(kStep, 0);
    }
    void RunPair(benchmark::State& state)
    {
        RunBenchmarkPair(
            state, count, [&] { kit.Step(); }, [&] { bullet.world.stepSimulation(kStep, 0); });
    }

    int count;
    KitWorld kit;
    BulletWorld bullet;
};

void BM_StepRestingBoxes(benchmark::State& state)
{
    SteppedBoxes boxes(kBoxes, BoxPosition, kKitSleepThreshold);
    // Let both settle first, so that the pair measures resting contact.
    for (int i = 0; i < 25; ++i)
        boxes.StepBoth();
    boxes.RunPair(state);
}
BENCHMARK(BM_StepRestingBoxes)->Unit(benchmark::kMillisecond);

// The pile held awake (no sleep threshold): every step solves the whole island.
void BM_StepAwakePile(benchmark::State& state)
{
    SteppedBoxes pile(kPileBoxes, PileBoxPosition, 0.0f);
    for (int i = 0; i < 25; ++i)
        pile.StepBoth();
    pile.RunPair(state);
}
BENCHMARK(BM_StepAwakePile)->Unit(benchmark::kMillisecond);

// The pile once both sides have put it to sleep.
void BM_StepSleepingPile(benchmark::State& state)
{
    SteppedBoxes pile(kPileBoxes, PileBoxPosition, kKitSleepThreshold);
    constexpr int kSettleSteps = int(10.0f / kStep);
    int kitAsleepStep = 0, bulletAsleepStep = 0;
    for (int i = 1; i <= kSettleSteps && (kitAsleepStep == 0 || bulletAsleepStep == 0); ++i)
    {
        pile.StepBoth();
        kitAsleepStep = kitAsleepStep == 0 && pile.kit.AwakeBodies() == 0 ? i : kitAsleepStep;
        bulletAsleepStep = bulletAsleepStep == 0 && pile.bullet.AwakeBodies() == 0 ? i : bulletAsleepStep;
    }
    if (kitAsleepStep == 0 || bulletAsleepStep == 0)
    {
        state.SkipWithError(("the pile is still awake after 10 s: " + std::to_string(pile.kit.AwakeBodies()) +
                             " bodies in the kit, " + std::to_string(pile.bullet.AwakeBodies()) + " in Bullet")
                                .c_str());
        return;
    }
    // The simulated seconds each side took to put the whole pile to sleep.
    state.counters["project_asleep_s"] = float(kitAsleepStep) * kStep;
    state.counters["anchor_asleep_s"] = float(bulletAsleepStep) * kStep;
    pile.RunPair(state);
}
BENCHMARK(BM_StepSleepingPile)->Unit(benchmark::kMillisecond);

constexpr int kRays = 10000;

// Ray i: straight down onto the grid, two in three over a box.
btVector3 RayOrigin(int i)
{
    return btVector3(float(i % 100) * 0.6f, 10.0f, float((i / 100) % 100) * 0.375f);
}

// The engine's kind of pre-filter: the shape's layer against a mask.
class LayerFilter final : public physkit::QueryFilterCallback
{
public:
    physkit::QueryHitType PreFilter(const physkit::FilterData&, const physkit::Shape& shape, const physkit::Actor&,
                                    uint32_t&) override
    {
        return (1u << (shape.GetQueryFilterData().word0 & 31)) & 0xFFFFFFFBu ? physkit::kQueryHitBlock
                                                                             : physkit::kQueryHitNone;
    }
    physkit::QueryHitType PostFilter(const physkit::FilterData&, const physkit::QueryHit& hit) override
    {
        return hit.distance > 0.0f ? physkit::kQueryHitBlock : physkit::kQueryHitNone;
    }
};

struct KitBoxes
{
    KitBoxes()
    {
        physkit::Geometry box;
        box.type = physkit::kGeometryBox;
        for (int i = 0; i < kBoxes; ++i)
        {
            const btVector3 p = BoxPosition(i);
            physkit::Actor* actor = kit.physics->CreateRigidStatic({{float(p.x()), float(p.y()), float(p.z())}, {}});
            actor->AttachShape(*kit.physics->CreateShape(box, *kit.material));
            kit.scene->AddActor(*actor);
            kit.actors.push_back(actor);
        }
    }
    int CastAll()
    {
        int hits = 0;
        physkit::QueryFilterData filterData;
        filterData.flags = physkit::kQueryStatic | physkit::kQueryDynamic | physkit::kQueryPrefilter |
                           physkit::kQueryPostfilter;
        for (int i = 0; i < kRays; ++i)
        {
            const btVector3 origin = RayOrigin(i);
            physkit::QueryCallback result(nullptr, 0);
            hits += kit.scene->Raycast({float(origin.x()), float(origin.y()), float(origin.z())}, {0, -1, 0}, 100.0f,
                                       result, physkit::kHitPosition | physkit::kHitNormal | physkit::kHitDistance,
                                       filterData, &filter);
        }
        return hits;
    }

    KitWorld kit;
    LayerFilter filter;
};

struct BulletBoxes
{
    BulletBoxes() : dispatcher(&configuration), world(&dispatcher, &broadphase, &configuration)
    {
        for (int i = 0; i < kBoxes; ++i)
        {
            objects.push_back(std::make_unique<btCollisionObject>());
            objects.back()->setCollisionShape(&box);
            objects.back()->getWorldTransform().setOrigin(BoxPosition(i));
            world.addCollisionObject(objects.back().get(), btBroadphaseProxy::StaticFilter,
                                     btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        }
        world.updateAabbs();
    }
    ~BulletBoxes()
    {
        for (auto& object : objects)
            world.removeCollisionObject(object.get());
    }
    int CastAll()
    {
        int hits = 0;
        for (int i = 0; i < kRays; ++i)
        {
            const btVector3 from = RayOrigin(i), to = from + btVector3(0, -100, 0);
            btCollisionWorld::ClosestRayResultCallback result(from, to);
            world.rayTest(from, to, result);
            hits += result.hasHit();
        }
        return hits;
    }

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btCollisionWorld world;
    btBoxShape box{btVector3(0.5f, 0.5f, 0.5f)};
    std::vector<std::unique_ptr<btCollisionObject>> objects;
};

void BM_RaycastsAgainstBoxes(benchmark::State& state)
{
    KitBoxes kit;
    BulletBoxes bullet;
    if (kit.CastAll() != bullet.CastAll())
        state.SkipWithError("the kit and Bullet disagree on the hits");
    RunBenchmarkPair(
        state, kRays, [&] { benchmark::DoNotOptimize(kit.CastAll()); },
        [&] { benchmark::DoNotOptimize(bullet.CastAll()); });
}
BENCHMARK(BM_RaycastsAgainstBoxes)->Unit(benchmark::kMillisecond);
}
