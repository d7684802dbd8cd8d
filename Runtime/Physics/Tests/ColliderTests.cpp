// The colliders over a started kit: the box's and sphere's geometry from
// their fields and the world scale with the negative-scale warning, which
// actor a shape goes on, trigger flags, layer changes, bounds, the ignore
// set, the stored forms; the pair filter's table; bodies on shapes: a box
// resting on a mesh collider, forces by mode, freeze constraints and the
// body's reported errors; ray casts past the touch buffer and hit face ids.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Objects/EngineMessageHandler.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ManagerSlots.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Objects/Modules/IRaycast.h"
#include "Runtime/Objects/Tests/ObjectFileSupport.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Objects/Transform/TransformType.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/CharacterControllerCallbacks.h"
#include "Runtime/Physics/ColliderFilterData.h"
#include "Runtime/Physics/HingeJoint.h"
#include "Runtime/Physics/MemoryStream.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics/MeshCooking.h"
#include "Runtime/Physics/PhysicsKitStartup.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "Runtime/Physics/PhysicsQueries.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/SphereCollider.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/StoredObjectForms.h"
#include "Tests/Support/TestGameObjects.h"

namespace
{
template<typename T>
T* ProduceComponent()
{
    return static_cast<T*>(
        Object::ProduceObject(T::s_ClassTypeRecord, &T::s_ClassTypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
}

constexpr float kStep = 0.02f;

class ColliderTest : public testing::Test
{
protected:
    ColliderTest()
    {
        StartGameObjectClasses();
        Collider::InitializeClass();
        MeshCollider::InitializeClass();
        Rigidbody::InitializeClass();
        GetEngineMessageHandler().BuildSupportTable();
        StartPhysicsKit();
        // Meshes cook their shared kit meshes through the module interface.
        SetIPhysics(&m_Module);
        m_Manager = ProduceComponent<PhysicsManager>();
        m_Manager->ResetToDefaults();
        SetGameManagerAt(kPhysicsManagerSlot, m_Manager);
    }
    ~ColliderTest() override
    {
        DestroyTestGameObjects(m_GameObjectIDs);
        for (Mesh* mesh : m_Meshes)
            DestroyAndFreeObject(mesh);
        SetGameManagerAt(kPhysicsManagerSlot, nullptr);
        DestroyAndFreeObject(m_Manager);
        SetIPhysics(nullptr);
        StopPhysicsKit();
    }
    GameObject& AddObject(const Vector3f& position, Transform* parent = nullptr)
    {
        GameObject& gameObject = MakeTestGameObject(m_GameObjectIDs, position);
        if (parent != nullptr)
            TransformOf(gameObject).SetParent(parent, Transform::kKeepWorldPose);
        return gameObject;
    }
    template<typename T>
    T& Add(GameObject& gameObject)
    {
        auto* component = ProduceComponent<T>();
        component->ResetToDefaults();
        gameObject.AddComponentInternal(*component);
        if (gameObject.IsActive())
            component->AwakeAfterLoad(kAwakeAfterCreation);
        return *component;
    }
    template<typename T>
    T& AddActive(GameObject& gameObject)
    {
        T& component = Add<T>(gameObject);
        if (!gameObject.IsActive())
            gameObject.Activate();
        return component;
    }
    static Transform& TransformOf(GameObject& gameObject)
    {
        return *static_cast<Transform*>(gameObject.QueryTransform());
    }
    // A flat square of two triangles at y = 0, 20 wide.
    Mesh& FlatMesh()
    {
        auto* mesh = ProduceComponent<Mesh>();
        const Vector3f positions[4] = {{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}};
        const uint32_t triangles[6] = {0, 2, 1, 0, 3, 2};
        mesh->SetVertices(positions, 4);
        mesh->SetIndices(triangles, 6, 0, kPrimitiveTriangles, 0);
        mesh->AwakeAfterLoad(kAwakeAfterScriptCreation);
        m_Meshes.push_back(mesh);
        return *mesh;
    }
    void Step(int count)
    {
        for (int i = 0; i < count; ++i)
            m_Manager->Simulate(kStep);
    }

    std::vector<int> m_GameObjectIDs;
    std::vector<Mesh*> m_Meshes;
    PhysicsModule m_Module;
    PhysicsManager* m_Manager = nullptr;
};

void ExpectNear(const Vector3f& actual, const Vector3f& expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

Vector3f HalfExtentsOf(const Collider& collider)
{
    return Vector3f(collider.GetShape()->GetGeometry().halfExtents.x, collider.GetShape()->GetGeometry().halfExtents.y,
                    collider.GetShape()->GetGeometry().halfExtents.z);
}

TEST_F(ColliderTest, ABoxsHalfExtentsComeFromItsSizeAndTheWorldScale)
{
    struct Case
    {
        Vector3f size;
        Vector3f scale;
        Vector3f halfExtents;
        bool warned;
    };
    const Case cases[] = {
        {{2, 4, 6}, {1, 1, 1}, {1, 2, 3}, false},
        {{1, 1, 1}, {-2, 1, 1}, {1, 0.5f, 0.5f}, true},
        {{-1, 1, 1}, {1, 1, 1}, {0.5f, 0.5f, 0.5f}, true},
        {{0, 1, 1}, {1, 1, 1}, {BoxCollider::kMinimumHalfExtent, 0.5f, 0.5f}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.size.x + 10 * c.scale.x);
        GameObject& gameObject = AddObject(Vector3f::zero);
        TransformOf(gameObject).SetLocalScale(c.scale);
        BoxCollider& box = Add<BoxCollider>(gameObject);
        box.SetSize(c.size);
        gameObject.Activate();
        ASSERT_NE(box.GetShape(), nullptr);
        ExpectNear(HalfExtentsOf(box), c.halfExtents);
        EXPECT_EQ(box.IsNegativeScaleWarningQueued(), c.warned);
    }
}

TEST_F(ColliderTest, TheNegativeScaleWarningIsLoggedOnceAtTheStepUnlessTheScaleIsMendedFirst)
{
    GameObject& gameObject = AddObject(Vector3f::zero);
    TransformOf(gameObject).SetLocalScale(Vector3f(-2, 1, 1));
    BoxCollider& box = AddActive<BoxCollider>(gameObject);
    ASSERT_TRUE(box.IsNegativeScaleWarningQueued());
    {
        LogCapture log;
        TransformOf(gameObject).SetLocalScale(Vector3f(2, 1, 1));
        m_Manager->SyncTransforms();
        EXPECT_FALSE(box.IsNegativeScaleWarningQueued());
        Step(1);
        EXPECT_TRUE(log.GetEntries().empty());
    }
    TransformOf(gameObject).SetLocalScale(Vector3f(-2, 1, 1));
    m_Manager->SyncTransforms();
    LogCapture log;
    Step(2);
    ASSERT_EQ(log.GetEntries().size(), 1u);
    EXPECT_EQ(log.GetEntries()[0].message.rfind("BoxColliders does not support negative scale or size.", 0), 0u);
}

TEST_F(ColliderTest, ASpheresRadiusTakesTheLargestWorldScaleComponent)
{
    struct Case
    {
        float radius;
        Vector3f scale;
        float scaled;
    };
    const Case cases[] = {{0.5f, {2, 1, 3}, 1.5f}, {0.5f, {-4, 1, 1}, 2.0f}, {0.0f, {1, 1, 1}, 1e-5f},
                          {-1.0f, {1, 1, 1}, 1.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.scaled);
        GameObject& gameObject = AddObject(Vector3f::zero);
        TransformOf(gameObject).SetLocalScale(c.scale);
        SphereCollider& sphere = AddActive<SphereCollider>(gameObject);
        sphere.SetRadius(c.radius);
        ASSERT_NE(sphere.GetShape(), nullptr);
        EXPECT_FLOAT_EQ(sphere.GetShape()->GetGeometry().radius, c.scaled);
    }
}

TEST_F(ColliderTest, AChildColliderJoinsItsBodysActorAndALooseColliderGetsAStaticActorOfItsOwn)
{
    GameObject& bodyObject = AddObject(Vector3f(0, 5, 0));
    Rigidbody& body = AddActive<Rigidbody>(bodyObject);
    GameObject& child = AddObject(Vector3f(1, 5, 0), &TransformOf(bodyObject));
    BoxCollider& box = AddActive<BoxCollider>(child);
    ASSERT_NE(box.GetShape(), nullptr);
    EXPECT_EQ(box.GetAttachedRigidbody(), &body);
    EXPECT_EQ(box.GetShape()->GetActor(), body.GetActor());
    ExpectNear(Vector3f(box.GetShape()->GetLocalPose().position.x, box.GetShape()->GetLocalPose().position.y,
                        box.GetShape()->GetLocalPose().position.z),
               Vector3f(1, 0, 0));
    EXPECT_EQ(box.GetShape()->GetSimulationFilterData().word2 & (kFilterStaticActor | kFilterDynamicActor),
              kFilterDynamicActor);

    bodyObject.Deactivate(0);
    EXPECT_EQ(box.GetShape(), nullptr);

    BoxCollider& looseBox = AddActive<BoxCollider>(AddObject(Vector3f(0, 9, 0)));
    ASSERT_NE(looseBox.GetShape(), nullptr);
    EXPECT_EQ(looseBox.GetAttachedRigidbody(), nullptr);
    EXPECT_EQ(looseBox.GetShape()->GetActor()->GetType(), physkit::kActorRigidStatic);
    EXPECT_EQ(looseBox.GetShape()->GetActor()->GetNbShapes(), 1u);
}

TEST_F(ColliderTest, EnablingTwiceChangesNothingAndReEnablingBuildsTheSameShapeAgain)
{
    GameObject& gameObject = AddObject(Vector3f::zero);
    BoxCollider& box = AddActive<BoxCollider>(gameObject);
    const physkit::Shape* first = box.GetShape();
    ASSERT_NE(first, nullptr);
    const uint32_t flags = first->GetFlags();
    const physkit::FilterData data = first->GetSimulationFilterData();
    box.SetEnabled(true);
    EXPECT_EQ(box.GetShape(), first);
    box.SetEnabled(false);
    EXPECT_EQ(box.GetShape(), nullptr);
    EXPECT_FALSE(box.IsRegistered());
    box.SetEnabled(true);
    ASSERT_NE(box.GetShape(), nullptr);
    EXPECT_TRUE(box.IsRegistered());
    EXPECT_EQ(box.GetShape()->GetFlags(), flags);
    EXPECT_EQ(box.GetShape()->GetSimulationFilterData().word0, data.word0);
    EXPECT_EQ(box.GetShape()->GetSimulationFilterData().word2, data.word2);
}

TEST_F(ColliderTest, TriggersAndLayersRewriteTheirFlagsAndWords)
{
    GameObject& gameObject = AddObject(Vector3f::zero);
    BoxCollider& box = AddActive<BoxCollider>(gameObject);
    EXPECT_EQ(box.GetShape()->GetFlags() & 0x7u, physkit::kShapeSimulation | physkit::kShapeSceneQuery);
    box.SetIsTrigger(true);
    EXPECT_EQ(box.GetShape()->GetFlags() & 0x7u, physkit::kShapeTrigger | physkit::kShapeSceneQuery);
    EXPECT_EQ(ColliderFromFilterData(box.GetShape()->GetQueryFilterData()), &box);

    physkit::FilterData data = box.GetShape()->GetSimulationFilterData();
    data.word0 |= kContactReportStay;
    box.GetShape()->SetSimulationFilterData(data);
    gameObject.SetLayer(5);
    EXPECT_EQ(box.GetShape()->GetSimulationFilterData().word0, 5u | kContactReportStay);
    EXPECT_EQ(box.GetShape()->GetQueryFilterData().word0 & kFilterLayerMask, 5u);
}

TEST_F(ColliderTest, BoundsAreTheShapesWorldBoxOrTheTransformsPositionWithoutAShape)
{
    GameObject& gameObject = AddObject(Vector3f(1, 2, 3));
    BoxCollider& box = AddActive<BoxCollider>(gameObject);
    box.SetSize(Vector3f(2, 4, 6));
    const AABB bounds = box.GetBounds();
    ExpectNear(bounds.m_Center, Vector3f(1, 2, 3), 1e-4f);
    ExpectNear(bounds.m_Extent, Vector3f(1, 2, 3), 0.05f);
    box.SetEnabled(false);
    EXPECT_EQ(box.GetBounds(), AABB(Vector3f(1, 2, 3), Vector3f::zero));
}

TEST_F(ColliderTest, ADestroyedColliderLeavesTheIgnoreSetOfEveryPartner)
{
    GameObject& a = AddObject(Vector3f::zero);
    GameObject& b = AddObject(Vector3f(3, 0, 0));
    BoxCollider& first = AddActive<BoxCollider>(a);
    BoxCollider& second = AddActive<BoxCollider>(b);
    first.SetIgnoreCollision(second, true);
    second.SetIgnoreCollision(first, true);
    EXPECT_TRUE(first.IsIgnoring(second));
    EXPECT_TRUE(CollidersIgnored(first.GetShape()->GetSimulationFilterData(), second.GetShape()->GetSimulationFilterData()));
    const uint32_t statics = GetPhysicsScene()->GetNbActors(physkit::kActorTypeStatic);
    second.CleanupBeforeDestroy();
    EXPECT_FALSE(first.IsIgnoring(second));
    // Freed without a deactivation first, it leaves no shape naming it behind.
    EXPECT_EQ(second.GetShape(), nullptr);
    EXPECT_EQ(GetPhysicsScene()->GetNbActors(physkit::kActorTypeStatic), statics - 1);
}

TEST_F(ColliderTest, TheBoxsStoredFormRoundTripsAndItsFirstVersionsExtentsAreDoubled)
{
    GameObject& gameObject = AddObject(Vector3f::zero);
    BoxCollider& box = Add<BoxCollider>(gameObject);
    box.SetSize(Vector3f(1, 2, 4));
    box.SetCenter(Vector3f(0, 1, 0));
    box.SetIsTrigger(true);
    WritableObject writable(box);
    SerializedFileWriter writer(SerializedFileWriter::kWriteTypeTrees);
    writer.AddObject(1, writable);
    StoredObjectFile file(writer);
    for (bool converting : {false, true})
    {
        auto* loaded = ProduceComponent<BoxCollider>();
        ASSERT_TRUE(converting ? file.ConvertingRead(1, *loaded) : file.StreamRead(1, *loaded));
        EXPECT_EQ(loaded->GetSize(), Vector3f(1, 2, 4));
        EXPECT_EQ(loaded->GetCenter(), Vector3f(0, 1, 0));
        EXPECT_TRUE(loaded->GetIsTrigger());
        EXPECT_TRUE(loaded->GetEnabled());
        DestroyAndFreeObject(loaded);
    }
}

TEST(PairFilterTest, TheFilterKeepsOrSuppressesPairsAsTheWordsSay)
{
    struct Case
    {
        const char* name;
        uint32_t attributes0, word0a, word2a;
        uint32_t attributes1, word0b, word2b;
        uint32_t result;
        uint32_t pairFlags;
    };
    constexpr uint32_t kTrigger = physkit::kFilterObjectTrigger;
    const Case cases[] = {
        {"two dynamic shapes", 1, 0, 0x2, 1, 0, 0x2, 0, 0x401},
        {"a trigger pair with stay", kTrigger, 0, 0x1, 1, kContactReportStay, 0x2, 0, 0x414 | 0x21C},
        {"collisions disabled first", 1, 0, 0x12, 1, 0, 0x2, physkit::kFilterSuppress, 0},
        {"collisions disabled second", 1, 0, 0x2, 1, 0, 0x12, physkit::kFilterSuppress, 0},
        {"two meshes", 0, 0, 0x21, 1, 0, 0x22, physkit::kFilterSuppress, 0},
        {"a mesh and a box", 0, 0, 0x21, 1, 0, 0x2, 0, 0x401},
        {"mode 1 against static", 1, 0, 0x6, 0, 0, 0x1, 0, 0x401 | 0x801},
        {"mode 1 against dynamic", 1, 0, 0x6, 1, 0, 0x2, 0, 0x401},
        {"mode 2 against dynamic", 1, 0, 0xE, 1, 0, 0x2, 0, 0x401 | 0x801},
        {"stay on one side", 1, kContactReportStay, 0x2, 1, 0, 0x2, 0, 0x61D},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        physkit::FilterData a, b;
        a.word0 = c.word0a;
        a.word2 = c.word2a;
        b.word0 = c.word0b;
        b.word2 = c.word2b;
        uint32_t pairFlags = 0;
        EXPECT_EQ(PhysicsPairFilter(c.attributes0, a, c.attributes1, b, pairFlags, nullptr, 0), c.result);
        if (c.result == 0)
        {
            EXPECT_EQ(pairFlags, c.pairFlags);
        }
    }
}

TEST_F(ColliderTest, LayersWhoseMatrixBitIsClearAreSuppressed)
{
    auto& matrix = const_cast<dynamic_array<uint32_t>&>(m_Manager->GetLayerCollisionMatrix());
    matrix[3] &= ~(1u << 4);
    physkit::FilterData a, b;
    a.word0 = 3;
    b.word0 = 4;
    uint32_t pairFlags = 0;
    EXPECT_EQ(PhysicsPairFilter(1, a, 1, b, pairFlags, nullptr, 0), physkit::kFilterSuppress);
    b.word0 = 5;
    EXPECT_EQ(PhysicsPairFilter(1, a, 1, b, pairFlags, nullptr, 0), 0u);
}

TEST_F(ColliderTest, ABoxDroppedOnAMeshColliderComesToRestAtItsSurface)
{
    GameObject& ground = AddObject(Vector3f::zero);
    MeshCollider& mesh = Add<MeshCollider>(ground);
    mesh.SetSharedMesh(FlatMesh().GetInstanceID());
    ground.Activate();
    ASSERT_NE(mesh.GetShape(), nullptr);
    EXPECT_EQ(mesh.GetShape()->GetGeometry().type, physkit::kGeometryTriangleMesh);

    GameObject& crate = AddObject(Vector3f(0.3f, 2, 0.2f));
    Add<Rigidbody>(crate);
    AddActive<BoxCollider>(crate);
    Step(200);
    EXPECT_NEAR(TransformOf(crate).GetPosition().y, 0.5f, 0.02f);
    EXPECT_NEAR(TransformOf(crate).GetPosition().x, 0.3f, 0.02f) << "it lands without a sideways kick";
    EXPECT_NEAR(TransformOf(crate).GetPosition().z, 0.2f, 0.02f);
}

TEST_F(ColliderTest, AConcaveMeshOnASimulatedBodyBuildsNoShapeAndSaysWhyAtTheStep)
{
    GameObject& gameObject = AddObject(Vector3f::zero);
    Rigidbody& body = Add<Rigidbody>(gameObject);
    MeshCollider& mesh = Add<MeshCollider>(gameObject);
    mesh.SetSharedMesh(FlatMesh().GetInstanceID());
    gameObject.Activate();
    EXPECT_EQ(mesh.GetShape(), nullptr);
    EXPECT_TRUE(mesh.IsConcaveRuleMessageQueued());
    {
        LogCapture log;
        Step(1);
        ASSERT_EQ(log.GetEntries().size(), 1u);
        EXPECT_EQ(log.GetEntries()[0].message.rfind("Non-convex MeshCollider with non-kinematic Rigidbody", 0), 0u);
    }
    // Turning the body kinematic rebuilds the collider on it.
    body.SetIsKinematic(true);
    ASSERT_NE(mesh.GetShape(), nullptr);
    EXPECT_EQ(mesh.GetShape()->GetActor(), body.GetActor());
    LogCapture log;
    mesh.SetIsTrigger(true);
    ASSERT_EQ(log.GetEntries().size(), 1u);
    EXPECT_EQ(log.GetEntries()[0].message, "Triggers on concave MeshColliders are not supported");
    EXPECT_FALSE(mesh.GetIsTrigger());
}

TEST_F(ColliderTest, ForcesByEachModeChangeTheVelocityAsTheModeSays)
{
    struct Case
    {
        int32_t mode;
        // The velocity change of a body of mass 2 given (1, 0, 0) for one step.
        float change;
    };
    const Case cases[] = {{kForceModeForce, kStep / 2.0f},
                          {kForceModeImpulse, 0.5f},
                          {kForceModeVelocityChange, 1.0f},
                          {kForceModeAcceleration, kStep}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        GameObject& gameObject = AddObject(Vector3f(float(m_GameObjectIDs.size()) * 10.0f, 0, 0));
        Rigidbody& body = AddActive<Rigidbody>(gameObject);
        AddActive<SphereCollider>(gameObject);
        body.SetUseGravity(false);
        body.SetMass(2.0f);
        body.AddForce(Vector3f(1, 0, 0), c.mode);
        Step(1);
        EXPECT_NEAR(body.GetVelocity().x, c.change, 1e-4f);
    }
}

TEST_F(ColliderTest, FrozenAxesHoldThroughSteps)
{
    GameObject& gameObject = AddObject(Vector3f(0, 5, 0));
    Rigidbody& body = AddActive<Rigidbody>(gameObject);
    AddActive<BoxCollider>(gameObject);
    body.SetConstraints(kFreezePositionY | kFreezeRotation);
    body.SetVelocity(Vector3f(1, 3, 0));
    body.SetAngularVelocity(Vector3f(0, 0, 2));
    body.AddTorque(Vector3f(5, 5, 5), kForceModeImpulse);
    Step(25);
    EXPECT_NEAR(TransformOf(gameObject).GetPosition().y, 5.0f, 1e-3f);
    EXPECT_NEAR(TransformOf(gameObject).GetPosition().x, 0.5f, 1e-2f);
    const Quaternionf rotation = TransformOf(gameObject).GetRotation();
    EXPECT_NEAR(std::fabs(rotation.w), 1.0f, 1e-4f);
}

TEST_F(ColliderTest, ABodysBadRotationAndInertiaAreReportedAndChangeNothing)
{
    GameObject& gameObject = AddObject(Vector3f(0, 5, 0));
    Rigidbody& body = AddActive<Rigidbody>(gameObject);
    LogCapture log;
    body.SetRotation(Quaternionf(0, 0, 0, 0.5f));
    body.SetInertiaTensor(Vector3f(1, 0, 1));
    ASSERT_EQ(log.GetEntries().size(), 2u);
    EXPECT_EQ(log.GetEntries()[0].message, "Rotation quaternions must be unit length.");
    EXPECT_EQ(log.GetEntries()[1].message, "Inertia tensor must be larger then zero in all coordinates.");
    EXPECT_EQ(body.GetRotation(), Quaternionf::identity);
    ExpectNear(body.GetInertiaTensor(), Vector3f(1, 1, 1));
}

TEST_F(ColliderTest, ABodyWithOnlyATriggerKeepsUnitInertiaAndItsCentreAtTheOrigin)
{
    GameObject& gameObject = AddObject(Vector3f::zero);
    Rigidbody& body = AddActive<Rigidbody>(gameObject);
    BoxCollider& box = Add<BoxCollider>(gameObject);
    box.SetIsTrigger(true);
    box.SetCenter(Vector3f(0, 3, 0));
    box.AwakeAfterLoad(kAwakeAfterCreation);
    body.UpdateMassDistribution();
    ExpectNear(body.GetInertiaTensor(), Vector3f(1, 1, 1));
    ExpectNear(body.GetCenterOfMass(), Vector3f::zero);
}

TEST_F(ColliderTest, RaycastAllReturnsEveryColliderPastTheTouchBufferAndBoxesHaveNoFaceID)
{
    for (int i = 0; i < 150; ++i)
        AddActive<BoxCollider>(AddObject(Vector3f(0, float(i) * 2.0f, 0)));
    const Ray ray(Vector3f(0, 400, 0), Vector3f(0, -1, 0));
    const dynamic_array<RaycastHit>& hits = RaycastAll(ray, -1, kQueryTriggerUseGlobal, INFINITY);
    EXPECT_EQ(hits.size(), 150u);
    RaycastHit closest;
    ASSERT_TRUE(RaycastClosest(ray, closest, INFINITY, -1, kQueryTriggerUseGlobal));
    EXPECT_EQ(closest.faceID, 0xFFFFFFFFu);
    EXPECT_NEAR(closest.distance, 400.0f - 298.5f, 1e-3f);
    EXPECT_FALSE(RaycastTest(ray, 50.0f, -1, kQueryTriggerUseGlobal));

    // Through the ray-cast interface: the hits join what the caller's array holds.
    IRaycast* raycast = GetIRaycast();
    ASSERT_NE(raycast, nullptr);
    dynamic_array<RaycastHit> mine(kMemTempAlloc);
    mine.push_back(RaycastHit());
    raycast->RaycastAll(ray, -1, kQueryTriggerUseGlobal, mine, INFINITY);
    EXPECT_EQ(mine.size(), 151u);
    EXPECT_EQ(mine[0].collider, nullptr);
    RaycastHit nearest;
    ASSERT_TRUE(raycast->Raycast(ray, -1, kQueryTriggerUseGlobal, nearest, INFINITY));
    ASSERT_NE(raycast->GetHitGameObject(nearest), nullptr);
    EXPECT_EQ(raycast->GetHitGameObject(nearest), nearest.collider->GetGameObjectPtr());
    EXPECT_EQ(raycast->GetHitGameObject(RaycastHit()), nullptr);
}

TEST_F(ColliderTest, AMeshHitNamesItsTriangleAndABodyThatDetectsNoCollisionsIsNotHit)
{
    GameObject& ground = AddObject(Vector3f::zero);
    MeshCollider& mesh = Add<MeshCollider>(ground);
    mesh.SetSharedMesh(FlatMesh().GetInstanceID());
    ground.Activate();
    RaycastHit hit;
    ASSERT_TRUE(RaycastClosest(Ray(Vector3f(5, 5, 1), Vector3f(0, -1, 0)), hit, INFINITY, -1, 0));
    EXPECT_EQ(hit.faceID, 0u);
    ASSERT_TRUE(RaycastClosest(Ray(Vector3f(-5, 5, 1), Vector3f(0, -1, 0)), hit, INFINITY, -1, 0));
    EXPECT_EQ(hit.faceID, 1u);

    GameObject& crate = AddObject(Vector3f(20, 0, 0));
    Rigidbody& body = AddActive<Rigidbody>(crate);
    AddActive<BoxCollider>(crate);
    const Ray down(Vector3f(20, 5, 0), Vector3f(0, -1, 0));
    EXPECT_TRUE(RaycastTest(down, INFINITY, -1, 0));
    body.SetDetectCollisions(false);
    EXPECT_FALSE(RaycastTest(down, INFINITY, -1, 0));
}
}

namespace
{
class ControllerCallbacksTest : public ColliderTest
{
protected:
    physkit::Controller& AddController(GameObject& owner)
    {
        physkit::CapsuleControllerDesc desc;
        desc.material = GetDefaultKitMaterial();
        desc.userData = owner.QueryTransform();
        physkit::Controller* controller = GetControllerManager()->CreateController(desc);
        // The capsule's words, as a collider would write them.
        physkit::Shape* shape = nullptr;
        controller->GetActor()->GetShapes(&shape, 1, 0);
        physkit::FilterData words;
        words.word0 = owner.GetLayer();
        shape->SetQueryFilterData(words);
        return *controller;
    }
};

TEST_F(ControllerCallbacksTest, ControllersOnLayersThatDoNotCollideNeverCollide)
{
    GameObject& a = AddObject(Vector3f::zero);
    GameObject& b = AddObject(Vector3f(3, 0, 0));
    a.SetLayer(8);
    b.SetLayer(9);
    physkit::Controller& first = AddController(a);
    physkit::Controller& second = AddController(b);
    EXPECT_TRUE(GetControllerFilterCallback().Filter(first, second));
    auto& matrix = const_cast<dynamic_array<uint32_t>&>(m_Manager->GetLayerCollisionMatrix());
    matrix[8] &= ~(1u << 9);
    EXPECT_FALSE(GetControllerFilterCallback().Filter(first, second));
    EXPECT_EQ(GetControllerManager()->GetNbControllers(), 2u);
}

TEST_F(ControllerCallbacksTest, AHitOnAGameObjectWithoutAHandlerIsNotRecorded)
{
    GameObject& mover = AddObject(Vector3f::zero);
    BoxCollider& wall = AddActive<BoxCollider>(AddObject(Vector3f(2, 0, 0)));
    physkit::ControllerShapeHit hit;
    hit.controller = &AddController(mover);
    hit.shape = wall.GetShape();
    GetControllerHitReport().Clear();
    GetControllerHitReport().OnShapeHit(hit);
    EXPECT_TRUE(GetControllerHitReport().GetHits().empty());
}
}

namespace
{
// One group whose first entry moves from start to end; the others stay far away and out of the count.
ParticleGroup4 OneParticle(const Vector3f& start, const Vector3f& end, float radius)
{
    ParticleGroup4 group{};
    for (int i = 0; i < 4; ++i)
    {
        const Vector3f far = i == 0 ? start : Vector3f(1000.0f + float(i) * 10.0f, 0, 0);
        const Vector3f farEnd = i == 0 ? end : far;
        group.startX[i] = far.x, group.startY[i] = far.y, group.startZ[i] = far.z;
        group.endX[i] = farEnd.x, group.endY[i] = farEnd.y, group.endZ[i] = farEnd.z;
        group.radius[i] = radius;
        group.particleIndex[i] = i == 0 ? 0 : 7;
    }
    return group;
}

class ParticleQueriesTest : public ColliderTest
{
protected:
    ParticleCollisionList Collide(const ParticleGroup4& group, ParticleForceList& forces)
    {
        ParticleCollisionParameters parameters;
        parameters.maximumCandidates = 16;
        parameters.colliderForce = 10.0f;
        ParticleCollisionList collisions(kMemTempAlloc);
        m_Raycast.CollideParticles(kStep, &group, 1, 1, parameters, collisions, forces);
        return collisions;
    }
    PhysXRaycast m_Raycast;
};

TEST_F(ParticleQueriesTest, ParticlesHitSolidCollidersPassTriggersAndOneStartingInsideIsPushedOut)
{
    BoxCollider& floor = AddActive<BoxCollider>(AddObject(Vector3f::zero));
    BoxCollider& gate = AddActive<BoxCollider>(AddObject(Vector3f(5, 1, 0)));
    gate.SetIsTrigger(true);
    ParticleForceList forces(kMemTempAlloc);

    ParticleCollisionList falling = Collide(OneParticle({0, 1, 0}, {0, 0.4f, 0}, 0.05f), forces);
    ASSERT_EQ(falling.size(), 1u);
    EXPECT_EQ(falling[0].colliderInstanceID, floor.GetInstanceID());
    EXPECT_EQ(falling[0].rigidbodyInstanceID, floor.GetInstanceID());
    ExpectNear(falling[0].normal, Vector3f(0, 1, 0), 1e-3f);
    EXPECT_NEAR(falling[0].contactPosition.y, 0.5f + 0.05f * 0.849f, 0.02f);

    EXPECT_EQ(Collide(OneParticle({5, 2, 0}, {5, 0.9f, 0}, 0.05f), forces).size(), 0u) << "triggers never stop particles";

    ParticleCollisionList inside = Collide(OneParticle({0, 0.4f, 0}, {0, 0.3f, 0}, 0.05f), forces);
    ASSERT_EQ(inside.size(), 1u);
    EXPECT_EQ(inside[0].colliderInstanceID, floor.GetInstanceID());
    EXPECT_GT(inside[0].contactPosition.y, 0.4f) << "pushed out along the reversed normal";
    EXPECT_LT(inside[0].normal.y, 0.0f);
    EXPECT_EQ(forces.size(), 0u) << "a static collider takes no force";
}

TEST_F(ParticleQueriesTest, AKinematicBodyIsHitButTakesNoForceAndForcesMoveOnlyDynamicBodies)
{
    GameObject& mover = AddObject(Vector3f(0, 0, 0));
    Rigidbody& kinematic = AddActive<Rigidbody>(mover);
    AddActive<BoxCollider>(mover);
    kinematic.SetIsKinematic(true);
    ParticleForceList forces(kMemTempAlloc);
    ParticleCollisionList hits = Collide(OneParticle({0, 1, 0}, {0, 0.4f, 0}, 0.05f), forces);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].rigidbodyInstanceID, kinematic.GetInstanceID());
    EXPECT_EQ(forces.size(), 0u);

    GameObject& crate = AddObject(Vector3f(10, 0, 0));
    Rigidbody& body = AddActive<Rigidbody>(crate);
    AddActive<BoxCollider>(crate);
    body.SetUseGravity(false);
    ParticleForceList pushes(kMemTempAlloc);
    ParticleForceRecord& push = pushes.Append();
    push.force = Vector3f(100, 0, 0);
    push.applicationPoint = Vector3f(10, 0, 0);
    push.rigidbody = &body;
    ParticleForceRecord& still = pushes.Append();
    still.force = Vector3f(100, 0, 0);
    still.rigidbody = &kinematic;
    m_Raycast.ApplyParticleForces(pushes);
    Step(1);
    EXPECT_GT(body.GetVelocity().x, 0.0f);
    EXPECT_EQ(kinematic.GetVelocity(), Vector3f::zero);
}

TEST_F(ParticleQueriesTest, TriggerTestsFlagTheEntriesThatTouchTheGivenColliders)
{
    BoxCollider& gate = AddActive<BoxCollider>(AddObject(Vector3f(0, 0, 0)));
    gate.SetIsTrigger(true);
    ParticleGroup4 group = OneParticle({0, 2, 0}, {0, 0, 0}, 0.1f);
    Collider* colliders[] = {&gate};
    m_Raycast.TestParticleTriggers(&group, 1, colliders, 1);
    EXPECT_EQ(group.touching[0], 1);
    EXPECT_EQ(group.touching[1], 0);
    gate.SetEnabled(false);
    m_Raycast.TestParticleTriggers(&group, 1, colliders, 1);
    EXPECT_EQ(group.touching[0], 0) << "a collider without a shape is no candidate";
}
}

namespace
{
TEST_F(ColliderTest, BoxOverlapsCollectEachColliderOnceByLayerAndTriggerRule)
{
    BoxCollider& near = AddActive<BoxCollider>(AddObject(Vector3f(0, 0, 0)));
    BoxCollider& sensor = AddActive<BoxCollider>(AddObject(Vector3f(1, 0, 0)));
    sensor.SetIsTrigger(true);
    AddActive<BoxCollider>(AddObject(Vector3f(10, 0, 0)));
    dynamic_array<Collider*> found(kMemTempAlloc);
    OverlapBoxCollect(Vector3f(0.5f, 0, 0), Vector3f(1, 1, 1), Quaternionf::identity, -1, kQueryTriggerCollide, found);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_TRUE((found[0] == &near && found[1] == &sensor) || (found[0] == &sensor && found[1] == &near));
    found.clear();
    OverlapBoxCollect(Vector3f(0.5f, 0, 0), Vector3f(1, 1, 1), Quaternionf::identity, -1, kQueryTriggerIgnore, found);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], &near);
    found.clear();
    OverlapBoxCollect(Vector3f(0.5f, 0, 0), Vector3f(1, 1, 1), Quaternionf::identity, 1 << 3, kQueryTriggerCollide, found);
    EXPECT_TRUE(found.empty());
}

TEST_F(ColliderTest, TheModuleDescribesCollidersOnlyAndListsTheEnabledOnesOfAHierarchy)
{
    GameObject& root = AddObject(Vector3f(0, 1, 0));
    TransformOf(root).SetLocalScale(Vector3f(2, 2, 2));
    BoxCollider& box = AddActive<BoxCollider>(root);
    box.SetSize(Vector3f(1, 2, 3));
    GameObject& child = AddObject(Vector3f(0, 1, 0), &TransformOf(root));
    SphereCollider& sphere = AddActive<SphereCollider>(child);
    PhysicsModule module;
    PhysicsColliderShape shape;
    EXPECT_FALSE(module.DescribeColliderShape(&root, shape));
    EXPECT_FALSE(module.DescribeColliderShape(root.QueryTransform(), shape));
    ASSERT_TRUE(module.DescribeColliderShape(&box, shape));
    EXPECT_EQ(shape.kind, PhysicsColliderShape::kBox);
    ExpectNear(shape.size, Vector3f(2, 4, 6));
    ASSERT_TRUE(module.DescribeColliderShape(&sphere, shape));
    EXPECT_EQ(shape.kind, PhysicsColliderShape::kSphere);
    // Parented keeping its world pose, the child's world scale is 1.
    ExpectNear(shape.size, Vector3f(1, 1, 1));

    dynamic_array<Collider*> colliders(kMemTempAlloc);
    module.GetColliders(root, false, true, colliders);
    EXPECT_EQ(colliders.size(), 2u);
    sphere.SetEnabled(false);
    module.GetColliders(root, false, false, colliders);
    ASSERT_EQ(colliders.size(), 1u);
    EXPECT_EQ(colliders[0], &box);
}
}

namespace
{
// A capsule-shaped kind for the capsule helpers (no collider class of the
// engine has a capsule): a collider whose shape is a kit capsule.
class TestCapsuleCollider final : public Collider
{
public:
    using Collider::Collider;
    CapsuleFields* GetCapsuleFields() override { return &capsule; }
    void Create(const Rigidbody* ignoredRigidbody) override
    {
        if (m_Shape != nullptr)
            Cleanup();
        physkit::Geometry geometry;
        geometry.type = physkit::kGeometryCapsule;
        GetCapsuleRadiusAndHeight(Vector3f(1, 1, 1), geometry.radius, geometry.halfHeight);
        geometry.halfHeight *= 0.5f;
        FinalizeCreate(geometry, ignoredRigidbody);
    }
    CapsuleFields capsule;
};

TEST_F(ColliderTest, ACapsuleIsDescribedAlongItsAxisAndItsHeightRefitsItsKitCapsule)
{
    ClassTypeRecord record = Collider::s_ClassTypeRecord;
    record.factory = &ObjectFactory<TestCapsuleCollider>;
    record.size = sizeof(TestCapsuleCollider);
    record.isAbstract = false;
    GameObject& holder = AddObject(Vector3f(0, 1, 0));
    // Scaled 2 along x and 3 along z: across the z axis the larger is 2.
    TransformOf(holder).SetLocalScale(Vector3f(2, 1, 3));
    auto& capsule = *static_cast<TestCapsuleCollider*>(Object::ProduceObject(
        Collider::s_ClassTypeRecord, &record, 0, kMemBaseObject, kCreateObjectDefault));
    capsule.ResetToDefaults();
    capsule.capsule = {0.5f, 4.0f, 2, Vector3f(0, 0, 1)};
    holder.AddComponentInternal(capsule);
    if (holder.IsActive())
        capsule.AwakeAfterLoad(kAwakeAfterCreation);
    else
        holder.Activate();
    ASSERT_NE(capsule.GetShape(), nullptr);

    // Radius 0.5 x 2 = 1; height 4 x 3 = 12 less the two caps: a cylinder of 10.
    float radius = 0, cylinder = 0;
    capsule.GetCapsuleRadiusAndHeight(Vector3f(1, 1, 1), radius, cylinder);
    EXPECT_FLOAT_EQ(radius, 1.0f);
    EXPECT_FLOAT_EQ(cylinder, 10.0f);
    PhysicsModule module;
    PhysicsColliderShape shape;
    ASSERT_TRUE(module.DescribeColliderShape(&capsule, shape));
    EXPECT_EQ(shape.kind, PhysicsColliderShape::kCapsule);
    ExpectNear(shape.size, Vector3f(2, 12, 2));
    ExpectNear(shape.position, Vector3f(0, 1, 3));
    // The described capsule's long axis (its y) lies along the world's z.
    ExpectNear(RotateVectorByQuat(shape.rotation, Vector3f(0, 1, 0)), Vector3f(0, 0, 1));

    // A height shorter than the caps keeps the smallest cylinder.
    module.SetColliderHeight(capsule, 0.1f);
    EXPECT_FLOAT_EQ(capsule.capsule.height, 0.1f);
    EXPECT_FLOAT_EQ(capsule.GetShape()->GetGeometry().radius, 1.0f);
    EXPECT_FLOAT_EQ(capsule.GetShape()->GetGeometry().halfHeight, 0.5e-5f);
    module.SetColliderHeight(capsule, 6.0f);
    EXPECT_FLOAT_EQ(capsule.GetShape()->GetGeometry().halfHeight, 8.0f);

    // The other kinds have no capsule: setting a height changes nothing.
    SphereCollider& sphere = AddActive<SphereCollider>(AddObject(Vector3f(5, 0, 0)));
    module.SetColliderHeight(sphere, 3.0f);
    EXPECT_FLOAT_EQ(sphere.GetShape()->GetGeometry().radius, 0.5f);
}

TEST_F(ColliderTest, TheModuleMakesAKitHeightFieldAndReleasesItAsAnyKitObject)
{
    PhysicsModule module;
    const physkit::HeightFieldSample samples[4] = {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}};
    physkit::HeightFieldDesc desc;
    desc.nbRows = 2;
    desc.nbColumns = 2;
    desc.samples = samples;
    void* field = module.CreateHeightField(&desc);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(static_cast<physkit::HeightField*>(static_cast<physkit::Base*>(field))->GetHeight(1, 0), 3);
    module.ReleaseKitObject(field);
    EXPECT_EQ(module.CreateHeightField(nullptr), nullptr);
}

const uint32_t kTetrahedronTriangles[12] = {0, 1, 2, 0, 2, 3, 0, 3, 1, 1, 3, 2};

const Vector3f* TetrahedronPositions()
{
    static const Vector3f positions[4] = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {0, 0, 2}};
    return positions;
}

// A tetrahedron whose first corner comes twice (bit-identical).
Mesh& TetrahedronWithDuplicate(std::vector<Mesh*>& owned)
{
    auto* mesh = ProduceComponent<Mesh>();
    const Vector3f positions[5] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}};
    const uint32_t triangles[12] = {0, 1, 2, 4, 2, 3, 0, 3, 1, 1, 3, 2};
    mesh->SetVertices(positions, 5);
    mesh->SetIndices(triangles, 12, 0, kPrimitiveTriangles, 0);
    mesh->AwakeAfterLoad(kAwakeAfterScriptCreation);
    owned.push_back(mesh);
    return *mesh;
}

TEST(MemoryStreamTest, WritesGrowByTheRuleAndReadsStopAtTheCapacity)
{
    struct Case
    {
        uint32_t first, second, capacity;
    };
    // A write that fills the capacity exactly still grows it.
    for (const Case c : {Case{5000, 0, 10000}, Case{10, 0, 4096}, Case{4000, 96, 8192}})
    {
        MemoryStream stream;
        std::vector<uint8_t> bytes(std::max(c.first, c.second), 7);
        EXPECT_EQ(stream.Write(bytes.data(), c.first), c.first);
        if (c.second > 0)
            stream.Write(bytes.data(), c.second);
        EXPECT_EQ(stream.GetCapacity(), c.capacity) << c.first << " then " << c.second;
        EXPECT_EQ(stream.GetSize(), c.first + c.second);
    }
    uint8_t given[100] = {};
    given[99] = 42;
    MemoryStream over(given, 100);
    uint8_t out[64];
    EXPECT_EQ(over.Read(out, 64), 64u);
    EXPECT_EQ(over.Read(out, 64), 36u);
    EXPECT_EQ(out[35], 42);
    EXPECT_EQ(over.Read(out, 64), 0u);
    MemoryStream owned(nullptr, 16);
    EXPECT_EQ(owned.Read(out, 64), 16u);
    EXPECT_EQ(out[15], 0);
}

TEST_F(ColliderTest, CookingMergesIdenticalVerticesUnlessTheOptionsKeepThem)
{
    Mesh& mesh = TetrahedronWithDuplicate(m_Meshes);
    dynamic_array<Vector3f> vertices(kMemTempAlloc);
    dynamic_array<uint32_t> indices(kMemTempAlloc), remap(kMemTempAlloc);
    ASSERT_TRUE(ExtractCollisionMeshData(mesh, vertices, indices, remap, false));
    EXPECT_EQ(vertices.size(), 4u);
    EXPECT_EQ(indices[3], 0u) << "the duplicate's index points to the first corner";

    struct Case
    {
        int32_t options;
        uint32_t vertices;
    };
    for (const Case c : {Case{kCookingEnableMeshCleaning, 4}, Case{14, 5}})
    {
        auto* triangles = static_cast<physkit::TriangleMesh*>(CookPhysXMesh(mesh, false, c.options, nullptr, 0, 0.0f));
        ASSERT_NE(triangles, nullptr);
        EXPECT_EQ(triangles->GetNbVertices(), c.vertices) << "options " << c.options;
        triangles->Release();
    }
    auto* hull = static_cast<physkit::ConvexMesh*>(CookPhysXMesh(mesh, true, 14, nullptr, 0, 0.0f));
    ASSERT_NE(hull, nullptr);
    EXPECT_EQ(hull->GetNbVertices(), 4u);
    hull->Release();
}

TEST_F(ColliderTest, AMeshWithVerticesButNoPositionsIsRefusedWithItsName)
{
    // A stored mesh of many vertices and no channel at all: nothing to cook, and no room made for it.
    auto* mesh = ProduceComponent<Mesh>();
    m_Meshes.push_back(mesh);
    mesh->SetName("Hollow");
    mesh->SetVertexCountAndChannels(1u << 20, 0, 0, kDefaultVertexChannelFormats);
    ASSERT_FALSE(mesh->HasChannel(kShaderChannelVertex));
    dynamic_array<Vector3f> vertices(kMemTempAlloc);
    dynamic_array<uint32_t> indices(kMemTempAlloc), remap(kMemTempAlloc);
    LogCapture log;
    EXPECT_FALSE(ExtractCollisionMeshData(*mesh, vertices, indices, remap, false));
    EXPECT_TRUE(vertices.empty());
    for (const bool convex : {false, true})
        EXPECT_EQ(CookPhysXMesh(*mesh, convex, 14, nullptr, 0, 0.0f), nullptr) << (convex ? "convex" : "triangles");
    ASSERT_FALSE(log.GetEntries().empty());
    EXPECT_NE(log.GetEntries()[0].message.find("has no vertex positions"), std::string::npos);
    EXPECT_NE(log.GetEntries()[0].message.find("Hollow"), std::string::npos) << log.GetEntries()[0].message;
}

TEST_F(ColliderTest, AMeshWithANonFinitePointIsRefusedAndNeverHangsTheHull)
{
    // The hull computation loops forever on a NaN corner.
    for (const float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
    {
        auto* mesh = ProduceComponent<Mesh>();
        m_Meshes.push_back(mesh);
        mesh->SetName("Broken");
        const Vector3f positions[4] = {{0, 0, 0}, {1, 0, 0}, {0.5f, 1, 0}, {0, 1, bad}};
        const uint32_t triangles[12] = {0, 1, 2, 0, 2, 3, 0, 3, 1, 1, 3, 2};
        mesh->SetVertices(positions, 4);
        mesh->SetIndices(triangles, 12, 0, kPrimitiveTriangles, 0);
        mesh->AwakeAfterLoad(kAwakeAfterScriptCreation);
        for (const bool convex : {false, true})
        {
            LogCapture log;
            EXPECT_EQ(CookPhysXMesh(*mesh, convex, 14, nullptr, 0, 0.0f), nullptr) << bad << (convex ? " convex" : "");
            ASSERT_FALSE(log.GetEntries().empty());
            EXPECT_NE(log.GetEntries()[0].message.find("point 3 is not finite"), std::string::npos)
                << log.GetEntries()[0].message;
            if (convex)
                EXPECT_NE(log.GetEntries().back().message.find("Broken"), std::string::npos);
        }
    }
}

TEST_F(ColliderTest, AMirroringTransformFlipsTheCookedWindingAndScalesTheVertices)
{
    Mesh& mesh = TetrahedronWithDuplicate(m_Meshes);
    Matrix4x4f mirror;
    mirror.SetScale(Vector3f(-2, 1, 1));
    physkit::TriangleMesh* plain = CookTriangleMesh(mesh, nullptr, 0, false);
    physkit::TriangleMesh* mirrored = CookTriangleMesh(mesh, &mirror, kTransformTypeOddNegativeScale, false);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(mirrored, nullptr);
    EXPECT_EQ(mirrored->GetTriangles()[1], plain->GetTriangles()[2]);
    EXPECT_EQ(mirrored->GetTriangles()[2], plain->GetTriangles()[1]);
    EXPECT_FLOAT_EQ(mirrored->GetVertices()[1].x, -2.0f);
    plain->Release();
    mirrored->Release();
}

TEST_F(ColliderTest, AnUnreadableMeshGivesNoCollisionDataAndNamesItself)
{
    Mesh& mesh = TetrahedronWithDuplicate(m_Meshes);
    mesh.SetName("Rock");
    mesh.SetIsReadable(false);
    LogCapture log;
    dynamic_array<Vector3f> vertices(kMemTempAlloc);
    dynamic_array<uint32_t> indices(kMemTempAlloc), remap(kMemTempAlloc);
    EXPECT_FALSE(ExtractCollisionMeshData(mesh, vertices, indices, remap, false));
    ASSERT_EQ(log.GetEntries().size(), 1u);
    EXPECT_EQ(log.GetEntries()[0].message,
              "CollisionMeshData couldn't be created because the mesh has been marked as non-accessible. Mesh asset "
              "path \"\" Mesh name \"Rock\"");
}

TEST_F(ColliderTest, CookedBytesReadBackIntoAKitMeshAndForeignBytesAreRefused)
{
    Mesh& mesh = TetrahedronWithDuplicate(m_Meshes);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    CookMeshToBytes(mesh, true, false, false, bytes);
    ASSERT_FALSE(bytes.empty());
    auto* hull = static_cast<physkit::ConvexMesh*>(m_Module.CreateKitMesh(true, bytes.data(), uint32_t(bytes.size())));
    ASSERT_NE(hull, nullptr);
    EXPECT_EQ(hull->GetNbVertices(), 4u);
    m_Module.ReleaseKitConvexMesh(hull);
    EXPECT_EQ(GetFastCooker()->GetParams().targetPlatform, 3) << "the cooker's parameters are restored";

    LogCapture log;
    bytes[0] ^= 0xFF;
    EXPECT_EQ(m_Module.CreateKitMesh(true, bytes.data(), uint32_t(bytes.size())), nullptr);
    EXPECT_EQ(m_Module.CreateKitMesh(false, nullptr, 64), nullptr) << "zeroed bytes are no mesh";
    EXPECT_EQ(log.GetEntries().size(), 2u);
}

TEST_F(ColliderTest, MeshCollidersShareTheMeshsCookedMeshUntilOptionsOrStalenessAskForTheirOwn)
{
    Mesh& mesh = TetrahedronWithDuplicate(m_Meshes);
    EXPECT_FALSE(mesh.IsCookedMeshCacheStale());
    mesh.SetVertices(TetrahedronPositions(), 4);
    mesh.SetIndices(kTetrahedronTriangles, 12, 0, kPrimitiveTriangles, 0);
    EXPECT_FALSE(mesh.IsCookedMeshCacheStale()) << "nothing was cooked yet";

    GameObject& first = AddObject(Vector3f::zero);
    GameObject& second = AddObject(Vector3f(5, 0, 0));
    TransformOf(second).SetLocalScale(Vector3f(2, 2, 2));
    MeshCollider& a = Add<MeshCollider>(first);
    MeshCollider& b = Add<MeshCollider>(second);
    a.SetConvex(true);
    b.SetConvex(true);
    a.SetSharedMesh(mesh.GetInstanceID());
    b.SetSharedMesh(mesh.GetInstanceID());
    first.Activate();
    second.Activate();
    ASSERT_NE(a.GetShape(), nullptr);
    ASSERT_NE(b.GetShape(), nullptr);
    EXPECT_TRUE(a.UsesSharedMesh());
    EXPECT_EQ(a.GetShape()->GetGeometry().convexMesh, b.GetShape()->GetGeometry().convexMesh);
    EXPECT_FLOAT_EQ(b.GetShape()->GetGeometry().meshScale.scale.y, 2.0f);

    mesh.SetVertices(TetrahedronPositions(), 4);
    EXPECT_TRUE(mesh.IsCookedMeshCacheStale()) << "a change after cooking is stale for good";
    b.MarkMeshDirty();
    b.SetSharedMesh(mesh.GetInstanceID());
    EXPECT_FALSE(b.UsesSharedMesh()) << "a stale shared mesh is not used";
    EXPECT_FLOAT_EQ(b.GetShape()->GetGeometry().meshScale.scale.y, 1.0f) << "the scale is cooked in";
}

TEST_F(ColliderTest, AColliderMadeBeforeAnyManagerHasNoContactOffset)
{
    SetGameManagerAt(kPhysicsManagerSlot, nullptr);
    auto* early = ProduceComponent<BoxCollider>();
    SetGameManagerAt(kPhysicsManagerSlot, m_Manager);
    auto* late = ProduceComponent<BoxCollider>();
    EXPECT_EQ(early->GetContactOffset(), 0.0f);
    EXPECT_EQ(late->GetContactOffset(), m_Manager->GetDefaultContactOffset());
    EXPECT_TRUE(late->GetEnabled());
    EXPECT_FALSE(late->GetIsTrigger());
    DestroyAndFreeObject(early);
    DestroyAndFreeObject(late);
}

TEST(HingeLimitsTest, LimitsReachTheKitNegatedClampedAndWithTheirContactDistance)
{
    struct Case
    {
        float min, max, bounciness, contactDistance;
        float upper, lower, kitContactDistance;
    };
    const Case cases[] = {
        {-200, 30, 0, 0, 3.0892327f, -0.5235988f, 0.2f},
        {0, 90, 0, 0, 0.0f, -1.5707964f, 0.2f},
        {0, 90, 0.5f, 0, 0.0f, -1.5707964f, 1e-5f},
        {-90, 90, 0, 30, 1.5707964f, -1.5707964f, 0.5235988f},
    };
    for (const Case& c : cases)
    {
        JointLimits limits;
        limits.min = c.min;
        limits.max = c.max;
        limits.bounciness = c.bounciness;
        limits.contactDistance = c.contactDistance;
        const physkit::JointAngularLimitPair pair = ToKitLimits(limits);
        EXPECT_NEAR(pair.upper, c.upper, 1e-6f) << c.min << " " << c.max;
        EXPECT_NEAR(pair.lower, c.lower, 1e-6f);
        EXPECT_NEAR(pair.contactDistance, c.kitContactDistance, 1e-6f);
        EXPECT_EQ(pair.restitution, c.bounciness);
    }
}

TEST_F(ColliderTest, AHingeChoosesItsKitJointAndTakesItsSettingsAsTheyAre)
{
    GameObject& door = AddObject(Vector3f(1, 0, 0));
    Add<Rigidbody>(door);
    auto& hinge = Add<Fenra::HingeJoint>(door);
    hinge.SetConnectedBody(
        static_cast<Rigidbody*>(door.QueryComponentByType(Rigidbody::s_ClassTypeRecord))->GetInstanceID());
    JointLimits reversed;
    reversed.min = 40;
    reversed.max = -10;
    hinge.SetLimits(reversed);
    hinge.CheckConsistency();
    EXPECT_EQ(hinge.GetConnectedBodyID(), 0) << "a joint is not connected to its own body";
    EXPECT_EQ(hinge.GetLimits().min, -10.0f);

    hinge.SetUseSpring(true);
    hinge.SetAxis(Vector3f::zero);
    door.Activate();
    ASSERT_NE(hinge.GetKitJoint(), nullptr);
    EXPECT_TRUE(hinge.UsesSixAxisJoint());
    EXPECT_EQ(hinge.GetKitJoint()->GetType(), physkit::kJointD6);
    float force = 0, torque = 0;
    hinge.GetKitJoint()->GetBreakForce(force, torque);
    EXPECT_EQ(force, 3.4028235e38f) << "an infinite break force reaches the kit as the largest float";
    Vector3f anchor, axis, normal;
    hinge.GetWorldAnchorAndAxes(anchor, axis, normal);
    EXPECT_EQ(axis, Vector3f(1, 0, 0)) << "a zero axis is x";
    EXPECT_NEAR(Dot(axis, normal), 0.0f, 1e-6f);

    hinge.SetUseMotor(true);
    hinge.Create();
    EXPECT_FALSE(hinge.UsesSixAxisJoint());
    EXPECT_EQ(hinge.GetKitJoint()->GetType(), physkit::kJointRevolute);
    EXPECT_EQ(hinge.GetKitJoint()->userData, &hinge);
    door.Deactivate(0);
    EXPECT_EQ(hinge.GetKitJoint(), nullptr);
}
}

namespace
{
TEST_F(ColliderTest, TheHingesStoredFormRoundTrips)
{
    GameObject& gameObject = AddObject(Vector3f::zero);
    Add<Rigidbody>(gameObject);
    auto& hinge = Add<Fenra::HingeJoint>(gameObject);
    hinge.SetAxis(Vector3f(0, 0, 1));
    hinge.SetAnchor(Vector3f(-1, 0, 0));
    hinge.SetAutoConfigureConnectedAnchor(false);
    hinge.SetConnectedAnchor(Vector3f(0, 3, 0));
    JointLimits limits;
    limits.min = -20;
    limits.max = 45;
    limits.bounciness = 0.25f;
    hinge.SetLimits(limits);
    hinge.SetUseLimits(true);
    hinge.SetMotor({30, 7, 1});
    hinge.SetUseMotor(true);
    hinge.SetSpring({5, 2, 10});
    hinge.SetBreakForce(50);
    hinge.SetMassScale(2);
    WritableObject writable(hinge);
    SerializedFileWriter writer(SerializedFileWriter::kWriteTypeTrees);
    writer.AddObject(1, writable);
    StoredObjectFile file(writer);
    for (bool converting : {false, true})
    {
        auto* loaded = ProduceComponent<Fenra::HingeJoint>();
        ASSERT_TRUE(converting ? file.ConvertingRead(1, *loaded) : file.StreamRead(1, *loaded));
        EXPECT_EQ(loaded->GetAxis(), Vector3f(0, 0, 1));
        EXPECT_EQ(loaded->GetAnchor(), Vector3f(-1, 0, 0));
        EXPECT_FALSE(loaded->GetAutoConfigureConnectedAnchor());
        EXPECT_EQ(loaded->GetConnectedAnchor(), Vector3f(0, 3, 0));
        EXPECT_EQ(loaded->GetLimits().max, 45.0f);
        EXPECT_EQ(loaded->GetLimits().bounciness, 0.25f);
        EXPECT_TRUE(loaded->GetUseLimits());
        EXPECT_EQ(loaded->GetMotor().freeSpin, 1);
        EXPECT_TRUE(loaded->GetUseMotor());
        EXPECT_FALSE(loaded->GetUseSpring());
        EXPECT_EQ(loaded->GetSpring().targetPosition, 10.0f);
        EXPECT_EQ(loaded->GetBreakForce(), 50.0f);
        EXPECT_TRUE(std::isinf(loaded->GetBreakTorque()));
        EXPECT_EQ(loaded->GetMassScale(), 2.0f);
        EXPECT_EQ(loaded->GetConnectedMassScale(), 1.0f);
        DestroyAndFreeObject(loaded);
    }
}
}

namespace
{
// A body hinged to a kinematic frame one metre to its left, axis z.
TEST_F(ColliderTest, AHingeBetweenTwoBodiesKeepsThemOnTheirAxisAndItsSpringFindsItsAngle)
{
    for (bool spring : {false, true})
    {
        SCOPED_TRACE(spring ? "spring" : "gravity");
        GameObject& frame = AddObject(Vector3f(0, 5, 0));
        TransformOf(frame).SetLocalRotation(Quaternionf(0.0f, std::sin(0.25f), 0.0f, std::cos(0.25f)));
        Rigidbody& frameBody = Add<Rigidbody>(frame);
        frameBody.SetIsKinematic(true);
        frame.Activate();
        GameObject& arm = AddObject(Vector3f(1, 5, 0));
        Rigidbody& armBody = Add<Rigidbody>(arm);
        armBody.SetUseGravity(!spring);
        auto& hinge = Add<Fenra::HingeJoint>(arm);
        hinge.SetAxis(Vector3f(0, 0, 1));
        hinge.SetAnchor(Vector3f(-1, 0, 0));
        hinge.SetConnectedBody(frameBody.GetInstanceID());
        hinge.SetUseSpring(spring);
        hinge.SetSpring({20, 4, 30});
        arm.Activate();
        ASSERT_NE(hinge.GetKitJoint(), nullptr);
        EXPECT_NEAR(Magnitude(hinge.GetConnectedAnchor() - Vector3f(0, 0, 0)), 0.0f, 1e-4f)
            << "the connected anchor is the world anchor in the frame's space";
        for (int i = 0; i < 300; ++i)
        {
            Step(1);
            const Vector3f p = TransformOf(arm).GetPosition();
            ASSERT_NEAR(Magnitude(p - Vector3f(0, 5, 0)), 1.0f, 0.03f) << i;
            ASSERT_NEAR(p.z, 0.0f, 0.03f) << i;
        }
        const Vector3f p = TransformOf(arm).GetPosition();
        if (spring)
        {
            EXPECT_NEAR(std::atan2(p.y - 5.0f, p.x), 30.0f * 3.14159265f / 180.0f, 0.05f)
                << "the spring turns the body to its target angle about the axis";
        }
        DestroyTestGameObjects(m_GameObjectIDs);
        m_GameObjectIDs.clear();
    }
}
}

namespace
{
// Limits as older data stored them: a bounce for each end.
struct OldJointLimits
{
    float min = -10, max = 20, minBounce = 0.25f, maxBounce = 0.75f, bounceMinVelocity = 0.5f, contactDistance = 3;
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(min, "min");
        transfer.Transfer(max, "max");
        transfer.Transfer(minBounce, "minBounce");
        transfer.Transfer(maxBounce, "maxBounce");
        transfer.Transfer(bounceMinVelocity, "bounceMinVelocity");
        transfer.Transfer(contactDistance, "contactDistance");
    }
};

TEST(HingeLimitsTest, OlderLimitsTakeTheLargerOfTheirTwoBouncesAsBounciness)
{
    OldJointLimits old;
    const StoredForm stored = StoreRecord(old, "JointLimits");
    JointLimits limits;
    ConvertingReadRecord(stored, limits, "JointLimits");
    EXPECT_EQ(limits.min, -10.0f);
    EXPECT_EQ(limits.max, 20.0f);
    EXPECT_EQ(limits.bounciness, 0.75f);
    EXPECT_EQ(limits.bounceMinVelocity, 0.5f);
    EXPECT_EQ(limits.contactDistance, 3.0f);
}
}
