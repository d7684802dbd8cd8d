// Stepping 1,000 boxes resting on a plane through the kit's scene, beside
// stepping the same boxes in a Bullet world made directly (the anchor); and
// 10,000 closest-hit ray casts against 1,000 static boxes through the kit's
// scene queries with a layer-mask pre-filter, beside the same rays tested
// against the same boxes in a Bullet collision world.

#include <btBulletDynamicsCommon.h>

#include <cstdlib>
#include <memory>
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
        material = physics->CreateMaterial(0.6f, 0.6f, 0.0f);
    }
    // A plane with the boxes falling onto it.
    void AddRestingBoxes()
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
        for (int i = 0; i < kBoxes; ++i)
        {
            const btVector3 p = BoxPosition(i);
            physkit::RigidDynamic* body = physics->CreateRigidDynamic({{float(p.x()), float(p.y()), float(p.z())}, {}});
            body->AttachShape(*physics->CreateShape(box, *material));
            scene->AddActor(*body);
            actors.push_back(body);
        }
    }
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
    BulletWorld() : dispatcher(&configuration), world(&dispatcher, &broadphase, &solver, &configuration)
    {
        world.setGravity(btVector3(0, -9.81f, 0));
        Add(0.0f, &plane, btVector3(0, 0, 0));
        for (int i = 0; i < kBoxes; ++i)
            Add(1.0f, &box, BoxPosition(i));
    }
    ~BulletWorld()
    {
        for (auto& body : bodies)
            world.removeRigidBody(body.get());
    }
    void Add(float mass, btCollisionShape* shape, const btVector3& position)
    {
        btVector3 inertia(0, 0, 0);
        if (mass > 0.0f)
            shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_startWorldTransform.setOrigin(position);
        bodies.push_back(std::make_unique<btRigidBody>(info));
        world.addRigidBody(bodies.back().get());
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

void BM_StepRestingBoxes(benchmark::State& state)
{
    KitWorld kit;
    kit.AddRestingBoxes();
    BulletWorld bullet;
    // Let both settle first, so that the pair measures resting contact.
    for (int i = 0; i < 25; ++i)
    {
        kit.Step();
        bullet.world.stepSimulation(kStep, 0);
    }
    RunBenchmarkPair(
        state, kBoxes, [&] { kit.Step(); }, [&] { bullet.world.stepSimulation(kStep, 0); });
}
BENCHMARK(BM_StepRestingBoxes)->Unit(benchmark::kMillisecond);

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
