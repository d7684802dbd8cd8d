// The physics manager over a started kit: its settings' stored form with the
// older forms' renames and upgrades and the checks on reading, the kit's
// callbacks, the scene's re-creation when a load empties it, and the step:
// refused steps, bodies falling under gravity and kinematic bodies following
// their transforms.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ManagerSlots.h"
#include "Runtime/Objects/Tests/ObjectFileSupport.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Physics/PhysicsKitStartup.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TestGameObjects.h"

namespace
{
// The class record and the cast both come from T, which keeps the unchecked static_cast right. A
// manager made here belongs to the caller, who ends it with DestroyAndFreeObject; a Rigidbody is
// handed to a game object instead.
template<typename T>
T* Produce()
{
    return static_cast<T*>(
        Object::ProduceObject(T::s_ClassTypeRecord, &T::s_ClassTypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
}

// Each test gets a freshly started kit and a manager with default settings installed in its slot.
// Set-up goes classes, kit, manager, slot, and teardown goes game objects, slot, manager, kit, so
// nothing outlives what it was built on.
class PhysicsManagerTest : public testing::Test
{
protected:
    PhysicsManagerTest()
    {
        StartGameObjectClasses();
        StartPhysicsKit();
        m_Manager = Produce<PhysicsManager>();
        m_Manager->ResetToDefaults();
        SetGameManagerAt(kPhysicsManagerSlot, m_Manager);
    }
    ~PhysicsManagerTest() override
    {
        // The game objects go first, while the manager and the kit that their bodies work with
        // still exist. Emptying the slot before the manager is freed keeps the slot from pointing
        // at freed memory.
        DestroyTestGameObjects(m_GameObjectIDs);
        SetGameManagerAt(kPhysicsManagerSlot, nullptr);
        DestroyAndFreeObject(m_Manager);
        StopPhysicsKit();
    }
    // The body is attached before the activation, so it enters the scene together with its game
    // object. The reference holds until the fixture's destructor destroys the game objects.
    Rigidbody& AddBody(const Vector3f& position)
    {
        GameObject& gameObject = MakeTestGameObject(m_GameObjectIDs, position);
        auto* body = Produce<Rigidbody>();
        gameObject.AddComponentInternal(*body);
        gameObject.Activate();
        return *body;
    }
    // The body must already sit on a game object, as AddBody leaves it: neither the game object
    // nor the transform is checked before it is used.
    static Transform& TransformOf(Rigidbody& body)
    {
        return *static_cast<Transform*>(body.GetGameObjectPtr()->QueryTransform());
    }

    std::vector<int> m_GameObjectIDs;
    // Owned by the fixture; the slot holds the same pointer but does not free it.
    PhysicsManager* m_Manager = nullptr;
};

TEST_F(PhysicsManagerTest, SettingsRoundTripInBothReadsWithTheirDefaultsFirst)
{
    EXPECT_EQ(m_Manager->GetGravity(), Vector3f(0.0f, -9.81f, 0.0f));
    EXPECT_EQ(m_Manager->GetDefaultSolverIterations(), 6);
    EXPECT_EQ(m_Manager->GetLayerCollisionMatrix().size(), 32u);
    EXPECT_EQ(m_Manager->GetWorldBounds().m_Extent, Vector3f(250.0f, 250.0f, 250.0f));
    EXPECT_EQ(m_Manager->GetWorldSubdivisions(), 8);

    // A second manager supplies the file, so the one in the slot keeps its defaults. The contact
    // offset moves from its default of 0.01 to 0.05, so a read that left the defaults standing
    // would be noticed.
    PhysicsManager* source = Produce<PhysicsManager>();
    source->ResetToDefaults();
    source->SetDefaultContactOffset(0.05f);
    source->SetClothInterCollisionDistance(0.5f);
    source->SetAutoSyncTransforms(false);
    WritableObject writable(*source);
    SerializedFileWriter writer(SerializedFileWriter::kWriteTypeTrees);
    writer.AddObject(1, writable);
    StoredObjectFile file(writer);
    for (bool converting : {false, true})
    {
        // Each read fills a new manager, so the second cannot pass on values that the first one
        // left behind.
        PhysicsManager* loaded = Produce<PhysicsManager>();
        ASSERT_TRUE(converting ? file.ConvertingRead(1, *loaded) : file.StreamRead(1, *loaded));
        EXPECT_FLOAT_EQ(loaded->GetDefaultContactOffset(), 0.05f) << converting;
        EXPECT_FLOAT_EQ(loaded->GetClothInterCollisionDistance(), 0.5f);
        EXPECT_FALSE(loaded->GetAutoSyncTransforms());
        EXPECT_TRUE(loaded->GetAutoSimulation());
        EXPECT_EQ(loaded->GetContactsGeneration(), 1);
        EXPECT_EQ(loaded->GetLayerCollisionMatrix().size(), 32u);
        EXPECT_EQ(loaded->GetWorldSubdivisions(), 8);
        DestroyAndFreeObject(loaded);
    }
    DestroyAndFreeObject(source);
}

// A manager as an older version stored it, with the fields a case names.
class OlderManager : public SerializedFileWritable
{
public:
    // The starting values make a plain record that a test then changes in a few places. Version 7
    // writes no raycast trigger switch, and the PCM switch is written only on request.
    int16_t version = 7;
    bool bounceUnderOldName = false;
    int32_t iterations = 6;
    bool writePCM = false;
    bool enablePCM = false;
    bool raycastsHitTriggers = true;
    float clothStiffness = 0.0f;
    // Written when not negative.
    int32_t broadphaseType = -1;
    // Reaches the file only together with broadphaseType, so setting it alone has no effect.
    int32_t contactPairsMode = 0;

    int32_t GetPersistentClassID() const override { return 55; }
    // The version goes into the type tree alone; TransferStreamWrite puts out none. Both passes
    // run through Fields, so the description and the bytes agree in their order and in which
    // optional fields are present, provided no member changes between the passes.
    void TransferTypeTree(TypeTreeBuildTransfer& transfer) override
    {
        transfer.BeginTransfer("Base", "PhysicsManager", nullptr, kNoTransferMetaFlags);
        transfer.SetVersion(version);
        Fields(transfer);
        transfer.EndTransfer();
    }
    void TransferStreamWrite(StreamWriteTransfer& transfer) override { Fields(transfer); }

private:
    template<typename TransferFunction>
    void Fields(TransferFunction& transfer)
    {
        float bounce = 5.0f;
        transfer.Transfer(bounce, bounceUnderOldName ? "m_BounceTreshold" : "m_BounceThreshold");
        transfer.Transfer(iterations, "m_SolverIterationCount");
        if (version == 1)
            transfer.Transfer(raycastsHitTriggers, "m_RaycastsHitTriggers");
        if (writePCM)
            transfer.Transfer(enablePCM, "m_EnablePCM");
        // Pads after the single-byte switches, whose number depends on the case, so that the next
        // float starts aligned.
        transfer.Align();
        transfer.Transfer(clothStiffness, "m_ClothInterCollisionStiffness");
        if (broadphaseType >= 0)
        {
            transfer.Transfer(contactPairsMode, "m_ContactPairsMode");
            transfer.Transfer(broadphaseType, "m_BroadphaseType");
        }
    }
};

TEST_F(PhysicsManagerTest, OlderFilesReadThroughRenamesClampsAndVersionUpgrades)
{
    // The three values after the stored record are what the loaded manager must report; the name
    // only labels a failure.
    struct Case
    {
        const char* name;
        OlderManager stored;
        int32_t iterations;
        int32_t contactsGeneration;
        bool hitsTriggers;
    };
    std::vector<Case> cases(5);
    cases[0] = {"no iterations give 1", {}, 1, 1, true};
    // Reading holds the iterations to the range 1 to 255, so 0 becomes 1 and 1000 becomes 255,
    // while the 6 of the other cases passes unchanged.
    cases[0].stored.iterations = 0;
    cases[1] = {"1000 iterations give 255", {}, 255, 1, true};
    cases[1].stored.iterations = 1000;
    cases[2] = {"version 3 with PCM on", {}, 6, 1, true};
    cases[2].stored.version = 3;
    // A version 3 record's PCM switch turns into the contacts generation: on gives 1 and off gives
    // 0. The default is 1 as well, so the case with the switch off is the one that shows the
    // upgrade at work.
    cases[2].stored.writePCM = cases[2].stored.enablePCM = true;
    cases[3] = {"version 3 with PCM off", {}, 6, 0, true};
    cases[3].stored.version = 3;
    cases[3].stored.writePCM = true;
    cases[4] = {"version 1's raycast trigger switch", {}, 6, 1, false};
    cases[4].stored.version = 1;
    // The other cases store no such switch and keep the default of true, so a false result here
    // can come only from the file.
    cases[4].stored.raycastsHitTriggers = false;
    cases[4].stored.bounceUnderOldName = true;
    for (Case& c : cases)
    {
        SerializedFileWriter writer(SerializedFileWriter::kWriteTypeTrees);
        writer.AddObject(1, c.stored);
        StoredObjectFile file(writer);
        PhysicsManager* loaded = Produce<PhysicsManager>();
        // Fields that the record lacks must keep their values, so the manager is given known ones
        // before the read. The record holds a cloth stiffness but no cloth distance, and the 0.25
        // set next has to survive.
        loaded->ResetToDefaults();
        loaded->SetClothInterCollisionDistance(0.25f);
        ASSERT_TRUE(file.ConvertingRead(1, *loaded)) << c.name;
        EXPECT_EQ(loaded->GetDefaultSolverIterations(), c.iterations) << c.name;
        EXPECT_EQ(loaded->GetContactsGeneration(), c.contactsGeneration) << c.name;
        EXPECT_EQ(loaded->GetQueriesHitTriggers(), c.hitsTriggers) << c.name;
        EXPECT_FLOAT_EQ(loaded->GetBounceThreshold(), 5.0f) << c.name;
        EXPECT_FLOAT_EQ(loaded->GetClothInterCollisionDistance(), 0.25f) << "the stiffness leaves the distance";
        EXPECT_EQ(loaded->GetDefaultSolverVelocityIterations(), 1) << "a missing field keeps its value";
        DestroyAndFreeObject(loaded);
    }
}

TEST_F(PhysicsManagerTest, RefusedValuesAreLoggedAndChangeNothing)
{
    LogCapture log;
    m_Manager->SetDefaultContactOffset(0.0f);
    m_Manager->SetDefaultContactOffset(-1.0f);
    EXPECT_FLOAT_EQ(m_Manager->GetDefaultContactOffset(), 0.01f);
    // A refused pair returns false, just as a valid pair that is not ignored does, so the log is
    // what tells them apart. Two refused offsets and two refused pairs make four entries; the
    // valid pair 3 and 4 adds none, and entry 2 is the first about layers.
    EXPECT_FALSE(m_Manager->GetIgnoreLayerCollision(32, 0));
    EXPECT_FALSE(m_Manager->GetIgnoreLayerCollision(0, -1));
    EXPECT_FALSE(m_Manager->GetIgnoreLayerCollision(3, 4));
    ASSERT_EQ(log.GetEntries().size(), 4u);
    EXPECT_EQ(log.GetEntries()[0].message, "The default contact offset must be greater than zero");
    EXPECT_EQ(log.GetEntries()[2].message, "layer numbers must be between 0 and 31");
    for (const LogCapture::Entry& entry : log.GetEntries())
        EXPECT_EQ(entry.logType, kLogTypeError);
}

TEST_F(PhysicsManagerTest, KitMessagesReachTheLogByCodeAndLongOnesAreCut)
{
    LogCapture log("[Physics.PhysX]");
    ErrorStream errors;
    errors.ReportError(physkit::kErrorDebugWarning, "dropped", "kit.cpp", 1);
    errors.ReportError(physkit::kErrorPerfWarning, "dropped", "kit.cpp", 2);
    // The debug info message is expected twice with the same text, first as a plain log and then
    // as an error. With both warnings dropped and one entry for the invalid parameter, four
    // reports make three entries.
    errors.ReportError(physkit::kErrorDebugInfo, "info", "kit.cpp", 3);
    errors.ReportError(physkit::kErrorInvalidParameter, std::string(20000, 'x').c_str(), "kit.cpp", 4);
    ASSERT_EQ(log.GetEntries().size(), 3u);
    EXPECT_EQ(log.GetEntries()[0].message, "[Physics.PhysX] info");
    EXPECT_EQ(log.GetEntries()[0].logType, kLogTypeLog);
    EXPECT_EQ(log.GetEntries()[1].message, "[Physics.PhysX] info");
    EXPECT_EQ(log.GetEntries()[1].logType, kLogTypeError);
    // The 20000 characters are cut so that the whole logged message is 10239 long.
    EXPECT_EQ(log.GetEntries()[2].message.size(), 10239u);
}

TEST_F(PhysicsManagerTest, TheDefaultKitMaterialTakesTheManagersBuiltInValues)
{
    physkit::Material* material = GetDefaultKitMaterial();
    ASSERT_NE(material, nullptr);
    EXPECT_FLOAT_EQ(material->GetDynamicFriction(), 0.6f);
    EXPECT_FLOAT_EQ(material->GetStaticFriction(), 0.6f);
    EXPECT_FLOAT_EQ(material->GetRestitution(), 0.0f);
    // The manager names no material of its own, which is why the values checked above are the
    // built-in ones.
    EXPECT_EQ(m_Manager->GetDefaultMaterial(), nullptr);

    // A re-created scene sets the fresh values, until the manager applies its own.
    material->SetRestitution(0.5f);
    // With the slot empty, the re-creation finds no manager to take values from, so the 0.5 set
    // above gives way to the fresh 0.01. The material pointer stays in use throughout: the kit
    // material is changed in place, not replaced.
    SetGameManagerAt(kPhysicsManagerSlot, nullptr);
    RecreateSceneWhenEmpty();
    EXPECT_FLOAT_EQ(material->GetDynamicFriction(), 1.0f);
    EXPECT_FLOAT_EQ(material->GetRestitution(), 0.01f);
    SetGameManagerAt(kPhysicsManagerSlot, m_Manager);
    ApplyDefaultMaterial(*m_Manager);
    EXPECT_FLOAT_EQ(material->GetRestitution(), 0.0f);
}

TEST_F(PhysicsManagerTest, AnEmptySceneIsRecreatedWithTheCurrentSettingsAndOneWithABodyIsKept)
{
    EXPECT_EQ(GetPhysicsScene()->GetNbBroadPhaseRegions(), 0u);
    // Multi box pruning over the default world bounds, 8 regions a side.
    SerializedFileWriter writer(SerializedFileWriter::kWriteTypeTrees);
    OlderManager broadphase;
    // Stored type 1 is expected as multi box pruning, and pairs mode 3 as both kinematic pair
    // flags at once. Both have to be set before AddObject and the writing of the file.
    broadphase.broadphaseType = 1;
    broadphase.contactPairsMode = 3;
    writer.AddObject(1, broadphase);
    StoredObjectFile file(writer);
    ASSERT_TRUE(file.ConvertingRead(1, *m_Manager));
    RecreateSceneWhenEmpty();
    // Fetched after the re-creation, because a pointer taken earlier would name the scene that was
    // replaced.
    physkit::Scene* scene = GetPhysicsScene();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->GetBroadPhaseType(), physkit::kBroadPhaseMultiBoxPruning);
    // Eight regions a side make 8 * 8 = 64. They tile the bounds in x and z from -250 to 250, so
    // each is 500 / 8 = 62.5 wide; region 0 starts at the low x edge and region 63 ends at the
    // high z edge.
    EXPECT_EQ(scene->GetNbBroadPhaseRegions(), 64u);
    EXPECT_FLOAT_EQ(scene->GetBroadPhaseRegion(0).minimum.x, -250.0f);
    EXPECT_FLOAT_EQ(scene->GetBroadPhaseRegion(63).maximum.z, 250.0f);
    EXPECT_NE(scene->GetFlags() & physkit::kSceneKinematicKinematicPairs, 0u);
    EXPECT_NE(scene->GetFlags() & physkit::kSceneKinematicStaticPairs, 0u);
    EXPECT_EQ(scene->GetSimulationEventCallback(), m_Manager);

    AddBody(Vector3f(0.0f, 1.0f, 0.0f));
    RecreateSceneWhenEmpty();
    EXPECT_EQ(GetPhysicsScene(), scene) << "a scene with a body is not replaced";
}

TEST_F(PhysicsManagerTest, AStoredSubdivisionCountBeyondTheKitsRegionsIsReportedAndBounded)
{
    LogCapture log("world subdivisions");
    // The fixture's kit already has a scene, so that one is released before another is created by
    // hand.
    ReleasePhysicsScene();
    ASSERT_TRUE(CreatePhysicsScene(false, true, 1, 0, m_Manager->GetWorldBounds(), 1000000));
    ASSERT_EQ(log.GetEntries().size(), 1u);
    EXPECT_EQ(log.GetEntries()[0].message, "The world subdivisions must be between 1 and 16; 16 are used instead of 1000000");
    // The count is bounded to 16 a side, giving 16 * 16 = 256 regions, and the creation still
    // succeeds.
    EXPECT_EQ(GetPhysicsScene()->GetNbBroadPhaseRegions(), 256u);
}

TEST_F(PhysicsManagerTest, AStepThatIsZeroNegativeOrNotANumberIsRefusedWithAWarningAndChangesNothing)
{
    Rigidbody& body = AddBody(Vector3f(0.0f, 10.0f, 0.0f));
    LogCapture log;
    m_Manager->Simulate(0.0f);
    m_Manager->Simulate(-1.0f);
    // Every ordered comparison with a NaN is false, so a guard written as "step <= 0" would let
    // this one through. The refusal has to hold for values that are not greater than zero.
    m_Manager->Simulate(std::nanf(""));
    ASSERT_EQ(log.GetEntries().size(), 3u);
    EXPECT_EQ(log.GetEntries()[0].message, "Physics.Simulate(...) was called with a negative time. This is not "
                                           "supported therefore the simulation was not run.");
    EXPECT_EQ(log.GetEntries()[0].logType, kLogTypeWarning);
    EXPECT_FLOAT_EQ(TransformOf(body).GetPosition().y, 10.0f);
    // A refused step must not leave the manager marked as being inside a simulation.
    EXPECT_FALSE(m_Manager->IsInsideSimulation());
}

TEST_F(PhysicsManagerTest, ABodyFallsByTheFixedStepPredictionAndATeleportReachesTheKit)
{
    Rigidbody& body = AddBody(Vector3f(0.0f, 10.0f, 0.0f));
    ASSERT_NE(body.GetActor(), nullptr);
    for (int i = 0; i < 50; ++i)
        m_Manager->Simulate(0.02f);
    // Each step changes the velocity first and then moves the body by the new velocity, so step k
    // falls k * g * dt * dt. Over 50 steps that sums to 9.81 * 0.0004 * 1275 = 5.003, leaving y
    // near 4.997. The continuous formula would drop 4.905 in the same second, which the tolerance
    // tells apart.
    const float predicted = 10.0f - 9.81f * 0.02f * 0.02f * 50.0f * 51.0f / 2.0f;
    EXPECT_NEAR(TransformOf(body).GetPosition().y, predicted, 1e-3f);
    EXPECT_NEAR(body.GetVelocity().y, -9.81f, 1e-3f);

    // A script moves the transform: the body is teleported before the next step.
    TransformOf(body).SetPosition(Vector3f(3.0f, 20.0f, 0.0f));
    // Carries the moved transform to the actor without running a step, so the pose can be compared
    // exactly, with no fall mixed in.
    m_Manager->SyncTransforms();
    EXPECT_FLOAT_EQ(body.GetActor()->GetGlobalPose().position.x, 3.0f);
    EXPECT_FLOAT_EQ(body.GetActor()->GetGlobalPose().position.y, 20.0f);

    // A kinematic body moved by script goes where its transform is and stays.
    body.SetIsKinematic(true);
    TransformOf(body).SetPosition(Vector3f(-2.0f, 5.0f, 0.0f));
    // No explicit sync comes before this step: the step itself has to bring the kinematic actor to
    // its transform. Gravity leaves the body alone, so y stays at exactly 5.
    m_Manager->Simulate(0.02f);
    EXPECT_FLOAT_EQ(body.GetActor()->GetGlobalPose().position.x, -2.0f);
    EXPECT_FLOAT_EQ(TransformOf(body).GetPosition().y, 5.0f);
}

TEST_F(PhysicsManagerTest, ABodyOutsideTheSceneKeepsAnActorOutsideItAndComesBackWithItsVelocity)
{
    Rigidbody& body = AddBody(Vector3f(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(GetPhysicsScene()->GetSimulationStatistics().nbDynamicBodies, 1u);
    body.SetVelocity(Vector3f(1.0f, 2.0f, 3.0f));
    body.GetGameObjectPtr()->Deactivate(0);
    // Deactivation takes the actor out of the scene but does not destroy it. The dynamic body
    // count goes 1, 0, 1 across the two switches, and the velocity set beforehand is still there
    // on return.
    ASSERT_NE(body.GetActor(), nullptr);
    EXPECT_FALSE(body.IsInScene());
    EXPECT_EQ(body.GetActor()->GetScene(), nullptr);
    EXPECT_EQ(GetPhysicsScene()->GetSimulationStatistics().nbDynamicBodies, 0u);
    body.GetGameObjectPtr()->Activate();
    EXPECT_TRUE(body.IsInScene());
    EXPECT_EQ(GetPhysicsScene()->GetSimulationStatistics().nbDynamicBodies, 1u);
    EXPECT_EQ(body.GetVelocity(), Vector3f(1.0f, 2.0f, 3.0f));
}

TEST_F(PhysicsManagerTest, HierarchiesDeeperThan62AreOrderedInTheLastListAfterAnError)
{
    LogCapture log;
    PhysicsListNode<Rigidbody> shallow, deep;
    // Depth 62 is the deepest that passes without an error. The calls with 63 and 100 each log
    // one, so the error is repeated, and the node still ends up linked in a list.
    m_Manager->SetBodyDepth(shallow, 62);
    EXPECT_TRUE(log.GetEntries().empty());
    m_Manager->SetBodyDepth(deep, 63);
    m_Manager->SetBodyDepth(deep, 100);
    ASSERT_EQ(log.GetEntries().size(), 2u);
    EXPECT_EQ(log.GetEntries()[0].message,
              "Too deep hierarchy to perform rigidbody ordering. Nested rigidbodies might look strange");
    EXPECT_TRUE(deep.IsLinked());
    // The nodes are locals, so they leave the manager's lists before they go out of scope.
    shallow.Unlink();
    deep.Unlink();
}

TEST(PhysicsInterpolationTest, TheFractionOfTheStepIsClampedAndAZeroStepGivesOne)
{
    struct Case
    {
        double elapsed;
        float step;
        float fraction;
    };
    // 0.01 of a 0.02 step gives 0.5, 0.05 would give 2.5 and is held to 1, and a negative time is
    // held to 0. The zero step has its own answer, since dividing by it would give no usable
    // fraction.
    for (const Case& c : {Case{0.01, 0.02f, 0.5f}, Case{0.05, 0.02f, 1.0f}, Case{-0.01, 0.02f, 0.0f},
                          Case{0.01, 0.0f, 1.0f}})
        EXPECT_FLOAT_EQ(InterpolationFraction(c.elapsed, c.step), c.fraction) << c.elapsed << " " << c.step;
}

TEST_F(PhysicsManagerTest, ADeferredMessageIsLoggedOnceAtTheNextStep)
{
    LogCapture log("shape");
    DeferredPhysicsMessage first, second;
    // The two messages are equal in text and kind, which is what lets them count as one in the
    // log. Both nodes must still leave the queue in the step, because they are locals that end
    // with the test.
    first.message = second.message = "The shape could not be built.";
    first.isWarning = second.isWarning = true;
    m_Manager->QueueDeferredMessage(first);
    m_Manager->QueueDeferredMessage(second);
    m_Manager->Simulate(0.02f);
    ASSERT_EQ(log.GetEntries().size(), 1u);
    EXPECT_EQ(log.GetEntries()[0].logType, kLogTypeWarning);
    EXPECT_FALSE(first.IsLinked());
    EXPECT_FALSE(second.IsLinked());
}
}
