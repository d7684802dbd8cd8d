/*
 * Checks that the 2D physics settings reach the world and the solver, keep stored values in range
 * and survive saving and loading. The world fixture makes one settings object with default values
 * and puts it in the manager table. The tests write its public fields directly, call the method
 * that applies or repairs them, then look at the world, the solver tunables or the field itself.
 * The storage tests write an object to a serialized file and read it into a second settings
 * object, which they free themselves. The material test shares the same settings object through
 * its default material.
 */
#include <gtest/gtest.h>

#include "Modules/Physics2D/Tests/Physics2DTestSupport.h"
#include "Runtime/Objects/Tests/ObjectFileSupport.h"
#include "Runtime/Serialization/MathTransfers.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Googletest builds a new fixture for each test, so the settings and the world start from defaults
// whatever an earlier test changed.
class Physics2DSettingsTest : public testing::Test, public Physics2DWorldFixture
{
protected:
    // Puts the new body to sleep, so that finding it awake later can be put down to the call under
    // test. The body belongs to the world.
    b2Body2D* AddDynamicBody(float gravityScale)
    {
        b2BodyDef2D definition;
        definition.type = kDynamicBody;
        definition.gravityScale = gravityScale;
        b2Body2D* body = World().CreateBody(definition);
        body->SetAwake(false);
        return body;
    }
};

TEST_F(Physics2DSettingsTest, DefaultLayersAllCollideAndOutOfRangeLayersAreReported)
{
    // Asks for both orders of each pair, as (3, 5) and (5, 3) are separate bits in separate rows.
    for (int i = 0; i < 32; ++i)
        for (int j = 0; j < 32; ++j)
            ASSERT_FALSE(settings->GetIgnoreLayerCollision(i, j));

    // The first layer picks the row and the second the bit, and a set bit means the layers
    // collide. Clearing bit 5 (value 32) of row 3 makes (3, 5) ignored; row 5 is left as it was.
    settings->m_LayerCollisionMatrix[3] &= ~(1u << 5);
    EXPECT_TRUE(settings->GetIgnoreLayerCollision(3, 5));

    // One argument of each pair is valid, so both arguments are shown to be checked, at the values
    // just past either end of 0 to 31.
    for (auto [layer1, layer2] : {std::pair{3, 32}, std::pair{-1, 0}})
    {
        // A capture for each pair, so the first pair's message cannot satisfy the check on the
        // second.
        LogCapture log;
        EXPECT_FALSE(settings->GetIgnoreLayerCollision(layer1, layer2));
        EXPECT_TRUE(log.HasMessage("Failed GetIgnoreLayerCollision : layer numbers must be between 0 and 31"));
    }
}

TEST_F(Physics2DSettingsTest, GravityWakesDynamicBodiesItActsOn)
{
    b2Body2D* falling = AddDynamicBody(1.0f);
    b2Body2D* floating = AddDynamicBody(0.0f);
    b2BodyDef2D kinematic;
    kinematic.type = kKinematicBody;
    b2Body2D* moving = World().CreateBody(kinematic);
    moving->SetAwake(false);

    // Zero gravity moves nothing, so even the body with a gravity scale of 1 stays asleep, though
    // the value still reaches the world.
    settings->SetGravity(Vector2f(0.0f, 0.0f));
    EXPECT_FALSE(falling->IsAwake());
    EXPECT_EQ(World().GetGravity().y, 0.0f);

    // Real gravity wakes the body it can pull. A gravity scale of 0 or a kinematic type leaves a
    // body asleep.
    settings->SetGravity(Vector2f(0.0f, -1.0f));
    EXPECT_TRUE(falling->IsAwake());
    EXPECT_FALSE(floating->IsAwake());
    EXPECT_FALSE(moving->IsAwake());
    EXPECT_EQ(World().GetGravity().y, -1.0f);
}

TEST_F(Physics2DSettingsTest, TunablesAreConvertedToRadians)
{
    settings->m_AngularSleepTolerance = 90.0f;
    // A direct write to a field does not reach the solver by itself; this call copies the settings
    // into the tunables. 90 degrees becomes 90 * 0.017453292 = 1.5707963.
    settings->ApplySolverTunables();
    const b2SolverTunables& tunables = GetSolverTunables();
    // The untouched defaults come out as 360 degrees in radians, its square, 8 degrees in radians
    // and 100 squared.
    EXPECT_FLOAT_EQ(tunables.maxRotation, 6.2831855f);
    EXPECT_FLOAT_EQ(tunables.maxRotationSquared, 39.478416f);
    EXPECT_FLOAT_EQ(tunables.maxAngularCorrection, 8.0f * 0.017453292f);
    EXPECT_FLOAT_EQ(tunables.maxTranslationSquared, 10000.0f);
    EXPECT_FLOAT_EQ(tunables.angularSleepTolerance, 1.5707963f);
}

TEST_F(Physics2DSettingsTest, ConsistencyRepairsStoredValues)
{
    settings->m_VelocityIterations = 0;
    settings->m_PositionIterations = -4;
    settings->m_DefaultContactOffset = 5.0f;
    settings->m_TimeToSleep = 0.0f;
    settings->m_BaumgarteScale = 2000000.0f;
    // NaN fails every ordered comparison, so a plain range test could let it through. It must end
    // at the lower limit, 0.0001.
    settings->m_MaxLinearCorrection = std::numeric_limits<float>::quiet_NaN();
    // Values beyond a limit move to that limit: 0 and -4 iterations become 1, and an offset of 5
    // becomes 1.
    settings->CheckConsistency();
    EXPECT_EQ(settings->m_VelocityIterations, 1);
    EXPECT_EQ(settings->m_PositionIterations, 1);
    EXPECT_EQ(settings->m_DefaultContactOffset, 1.0f);
    EXPECT_EQ(settings->m_TimeToSleep, 0.0001f);
    EXPECT_EQ(settings->m_BaumgarteScale, 1000000.0f);
    EXPECT_EQ(settings->m_MaxLinearCorrection, 0.0001f);
}

// Stored data of an older version: renamed switches and a matrix of 4 rows.
class OlderSettingsData : public SerializedFileWritable
{
public:
    int32_t GetPersistentClassID() const override { return 19; }
    void TransferTypeTree(TypeTreeBuildTransfer& transfer) override
    {
        transfer.BeginTransfer("Base", "Physics2DSettings", nullptr, kNoTransferMetaFlags);
        Fields(transfer);
        transfer.EndTransfer();
    }
    void TransferStreamWrite(StreamWriteTransfer& transfer) override { Fields(transfer); }

private:
    // One field list serves both the type tree and the data, so the described layout and the
    // written bytes cannot drift apart.
    template<typename TransferFunction>
    void Fields(TransferFunction& transfer)
    {
        transfer.Transfer(gravity, "m_Gravity");
        transfer.Transfer(iterations, "m_VelocityIterations");
        transfer.Transfer(penetration, "m_MinPenetrationForPenalty");
        transfer.Transfer(hitTriggers, "m_RaycastsHitTriggers");
        transfer.Transfer(startInColliders, "m_RaycastsStartInColliders");
        transfer.Transfer(deleteStops, "m_DeleteStopsCallbacks");
        // The three bools leave the position off a boundary, so padding comes before the array.
        transfer.Align();
        transfer.Transfer(matrix, "m_LayerCollisionMatrix", kAlignBytesFlag);
    }

    Vector2f gravity{1.0f, 2.0f};
    int32_t iterations = 0;
    float penetration = 0.05f;
    bool hitTriggers = false;
    bool startInColliders = false;
    bool deleteStops = true;
    // Zero rows make layers 0 to 3 collide with nothing, which tells them apart from rows filled
    // in on load.
    dynamic_array<uint32_t> matrix = dynamic_array<uint32_t>(4, 0u, kMemTest);
};

TEST_F(Physics2DSettingsTest, OlderDataLoadsThroughRenamesAndShortMatricesArePadded)
{
    OlderSettingsData older;
    // The type trees store the field names, which the converting read needs to match old names to
    // new fields.
    SerializedFileWriter writer(SerializedFileWriter::kWriteTypeTrees);
    writer.AddObject(1, older);
    StoredObjectFile file(writer);

    Physics2DSettings* loaded = ProducePhysics2DObject<Physics2DSettings>();
    ASSERT_TRUE(file.ConvertingRead(1, *loaded));
    // Turns the stored iteration count of 0 into 1.
    loaded->CheckConsistency();
    EXPECT_EQ(loaded->m_Gravity, Vector2f(1.0f, 2.0f));
    EXPECT_EQ(loaded->m_VelocityIterations, 1);
    EXPECT_FLOAT_EQ(loaded->m_DefaultContactOffset, 0.05f);
    EXPECT_FALSE(loaded->m_QueriesHitTriggers);
    EXPECT_FALSE(loaded->m_QueriesStartInColliders);
    EXPECT_TRUE(loaded->m_ChangeStopsCallbacks);
    ASSERT_EQ(loaded->m_LayerCollisionMatrix.size(), 32u);
    // Row 2 was stored as zero, so its pairs are ignored. Rows 4 and 31 were padded and collide.
    EXPECT_TRUE(loaded->GetIgnoreLayerCollision(2, 7));
    EXPECT_FALSE(loaded->GetIgnoreLayerCollision(4, 7));
    EXPECT_FALSE(loaded->GetIgnoreLayerCollision(31, 31));
    DestroyAndFreeObject(loaded);
}

TEST_F(Physics2DSettingsTest, StoredSettingsReadBackByBothReads)
{
    settings->m_Gravity = Vector2f(0.5f, -3.0f);
    settings->m_PositionIterations = 7;
    settings->m_AutoSimulation = false;
    settings->m_LayerCollisionMatrix[9] = 0x12345678u;
    WritableObject writable(*settings);
    SerializedFileWriter writer(SerializedFileWriter::kWriteTypeTrees);
    writer.AddObject(1, writable);
    StoredObjectFile file(writer);

    for (bool converting : {false, true})
    {
        Physics2DSettings* loaded = ProducePhysics2DObject<Physics2DSettings>();
        ASSERT_TRUE(converting ? file.ConvertingRead(1, *loaded) : file.StreamRead(1, *loaded));
        EXPECT_EQ(loaded->m_Gravity, Vector2f(0.5f, -3.0f));
        EXPECT_EQ(loaded->m_PositionIterations, 7);
        EXPECT_FALSE(loaded->m_AutoSimulation);
        // This flag was not changed before saving, so it shows that the false stored for its
        // neighbour did not spill over.
        EXPECT_TRUE(loaded->m_AutoSyncTransforms);
        ASSERT_EQ(loaded->m_LayerCollisionMatrix.size(), 32u);
        EXPECT_EQ(loaded->m_LayerCollisionMatrix[9], 0x12345678u);
        DestroyAndFreeObject(loaded);
    }
}

TEST_F(Physics2DSettingsTest, MaterialsResolveInOrderAndMix)
{
    PhysicsMaterial2D* own = ProducePhysics2DObject<PhysicsMaterial2D>();
    PhysicsMaterial2D* body = ProducePhysics2DObject<PhysicsMaterial2D>();
    PhysicsMaterial2D* fallback = ProducePhysics2DObject<PhysicsMaterial2D>();
    own->friction = 0.1f;
    body->friction = 0.2f;
    fallback->friction = 0.3f;
    fallback->bounciness = 0.5f;

    const PPtr<PhysicsMaterial2D> none;
    // With no material on either side and no default material, the built-in friction of 0.4 and
    // bounciness of 0 apply.
    EXPECT_EQ(ResolvePhysicsMaterial2D(none, none).friction, 0.4f);
    EXPECT_EQ(ResolvePhysicsMaterial2D(none, none).bounciness, 0.0f);
    settings->m_DefaultMaterial = fallback;
    EXPECT_EQ(ResolvePhysicsMaterial2D(none, none).friction, 0.3f);
    EXPECT_EQ(ResolvePhysicsMaterial2D(none, none).bounciness, 0.5f);
    // The body's material wins over the default one, and the collider's own wins over both.
    EXPECT_EQ(ResolvePhysicsMaterial2D(none, body).friction, 0.2f);
    EXPECT_EQ(ResolvePhysicsMaterial2D(own, body).friction, 0.1f);
    // The settings outlive this test body, so the reference is dropped before the material is
    // freed.
    settings->m_DefaultMaterial = none;

    // One frictionless side removes all friction, where an average would give 0.5. For bounciness
    // the larger value wins.
    EXPECT_EQ(MixFriction2D(0.0f, 1.0f), 0.0f);
    EXPECT_EQ(MixRestitution2D(0.2f, 0.9f), 0.9f);

    own->friction = -1.0f;
    own->bounciness = 200000.0f;
    own->CheckConsistency();
    EXPECT_EQ(own->friction, 0.0f);
    EXPECT_EQ(own->bounciness, 100000.0f);
    for (PhysicsMaterial2D* material : {own, body, fallback})
        DestroyAndFreeObject(material);
}
}
