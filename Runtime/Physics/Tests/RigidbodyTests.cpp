// The rigid body's settings and the loads scripts add: the mass range, the
// freeze constraints on velocity, forces and torques by force mode with the
// guards that ignore them, and the stored form with its older version.

#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Tests/ObjectFileSupport.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Tests/Support/TestGameObjects.h"

namespace
{
// The fixture starts the object classes but no physics kit, and no test here runs a step. Loads
// therefore stay where AddForce and AddTorque put them and can be compared directly.
class RigidbodyTest : public testing::Test
{
protected:
    RigidbodyTest()
    {
        StartGameObjectClasses();
        GameObject& gameObject = MakeTestGameObject(m_GameObjectIDs, Vector3f::zero);
        m_Body = static_cast<Rigidbody*>(Object::ProduceObject(Rigidbody::s_ClassTypeRecord, &Rigidbody::s_ClassTypeRecord,
                                                               0, kMemBaseObject, kCreateObjectDefault));
        // The body is attached before the activation and so is active in every test from the
        // start. This matters because loads added to a body outside the scene are ignored.
        gameObject.AddComponentInternal(*m_Body);
        gameObject.Activate();
        m_GameObject = &gameObject;
    }
    ~RigidbodyTest() override { DestroyTestGameObjects(m_GameObjectIDs); }

    std::vector<int> m_GameObjectIDs;
    // Both pointers are borrowed: the destructor destroys the game object through its ID, and the
    // body goes with it.
    GameObject* m_GameObject = nullptr;
    Rigidbody* m_Body = nullptr;
};

// Compares each component with the float tolerance of gtest, so a failure names the axis that
// differs.
void ExpectVector(const Vector3f& actual, const Vector3f& expected)
{
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
    EXPECT_FLOAT_EQ(actual.z, expected.z);
}

TEST_F(RigidbodyTest, StartsWithTheDefaultSettingsAndHoldsTheMassInItsRange)
{
    EXPECT_FLOAT_EQ(m_Body->GetMass(), 1.0f);
    EXPECT_TRUE(m_Body->GetUseGravity());
    EXPECT_FALSE(m_Body->GetIsKinematic());
    EXPECT_EQ(m_Body->GetInterpolation(), 0);
    // An out-of-range mass is moved to the nearest limit rather than refused: 0 becomes 1e-7 and
    // 2e9 becomes 1e9.
    m_Body->SetMass(0.0f);
    EXPECT_FLOAT_EQ(m_Body->GetMass(), 1e-7f);
    m_Body->SetMass(2e9f);
    EXPECT_FLOAT_EQ(m_Body->GetMass(), 1e9f);
}

TEST_F(RigidbodyTest, VelocityLosesTheComponentsAlongFrozenAxes)
{
    m_Body->SetConstraints(kFreezePositionY);
    m_Body->SetVelocity({1.0f, 2.0f, 3.0f});
    ExpectVector(m_Body->GetVelocity(), {1.0f, 0.0f, 3.0f});
    // The new constraints replace the old ones instead of adding to them: y is free again and
    // keeps its 2, while x and z drop to 0. Freezing the rotation has no effect on the linear
    // velocity.
    m_Body->SetConstraints(kFreezePositionX | kFreezePositionZ | kFreezeRotation);
    m_Body->SetVelocity({1.0f, 2.0f, 3.0f});
    ExpectVector(m_Body->GetVelocity(), {0.0f, 2.0f, 0.0f});
}

TEST_F(RigidbodyTest, ForcesAndTorquesAddByTheirModeScaledByTheMassWhereTheModeAsks)
{
    // The vectors are the changes expected from one call, not totals.
    struct Case
    {
        int32_t mode;
        Vector3f force;
        Vector3f impulse;
        Vector3f torque;
        Vector3f angularImpulse;
    };
    // A body of mass 2 given (1, 0, 0) as force and as torque.
    const Vector3f none = Vector3f::zero;
    // For linear loads, the velocity change and acceleration modes are multiplied by the mass, so
    // 1 becomes 1 * 2 = 2. The angular loads stay at 1 in every row: the mass does not scale them.
    const Case cases[] = {
        {kForceModeForce, {1, 0, 0}, none, {1, 0, 0}, none},
        {kForceModeImpulse, none, {1, 0, 0}, none, {1, 0, 0}},
        {kForceModeVelocityChange, none, {2, 0, 0}, none, {1, 0, 0}},
        {kForceModeAcceleration, {2, 0, 0}, none, {1, 0, 0}, none},
        // Values without a mode of their own act as forces.
        {3, {1, 0, 0}, none, {1, 0, 0}, none},
        {42, {1, 0, 0}, none, {1, 0, 0}, none},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        // Taken as a copy, because the loads keep summing from one case to the next. Only the
        // difference between the two states belongs to the current case.
        const Rigidbody::Loads before = m_Body->GetLoads();
        m_Body->SetMass(2.0f);
        m_Body->AddForce({1.0f, 0.0f, 0.0f}, c.mode);
        m_Body->AddTorque({1.0f, 0.0f, 0.0f}, c.mode);
        const Rigidbody::Loads& after = m_Body->GetLoads();
        ExpectVector(after.force - before.force, c.force);
        ExpectVector(after.impulse - before.impulse, c.impulse);
        ExpectVector(after.torque - before.torque, c.torque);
        ExpectVector(after.angularImpulse - before.angularImpulse, c.angularImpulse);
    }
}

TEST_F(RigidbodyTest, LoadsSumUntilReadAndAreIgnoredWhenZeroKinematicOrOutsideTheScene)
{
    m_Body->AddForce({1.0f, 2.0f, 0.0f}, kForceModeForce);
    m_Body->AddForce({1.0f, 0.0f, -1.0f}, kForceModeForce);
    // The sum is 1 + 1, 2 + 0 and 0 - 1. Looking at the loads through GetLoads does not clear
    // them, as the same total is expected again at the end.
    ExpectVector(m_Body->GetLoads().force, {2.0f, 2.0f, -1.0f});

    m_Body->AddForce(Vector3f::zero, kForceModeImpulse);
    m_Body->AddTorque(Vector3f::zero, kForceModeForce);
    m_Body->SetIsKinematic(true);
    m_Body->AddForce({5.0f, 0.0f, 0.0f}, kForceModeForce);
    m_Body->AddTorque({5.0f, 0.0f, 0.0f}, kForceModeForce);
    // The body is made dynamic again before the deactivation, so the next force is ignored for
    // being outside the scene and not for being kinematic.
    m_Body->SetIsKinematic(false);
    m_GameObject->Deactivate(0);
    m_Body->AddForce({5.0f, 0.0f, 0.0f}, kForceModeForce);
    ExpectVector(m_Body->GetLoads().force, {2.0f, 2.0f, -1.0f});
    ExpectVector(m_Body->GetLoads().impulse, Vector3f::zero);
    ExpectVector(m_Body->GetLoads().torque, Vector3f::zero);
}

// A body as the first version stored it: one switch for all rotations.
class FirstVersionBody : public SerializedFileWritable
{
public:
    explicit FirstVersionBody(bool freezeRotation) : m_FreezeRotation(freezeRotation) {}
    int32_t GetPersistentClassID() const override { return 54; }
    // The version is stated in the type tree only, and the data follows from the same Fields, so
    // both describe the same layout.
    void TransferTypeTree(TypeTreeBuildTransfer& transfer) override
    {
        transfer.BeginTransfer("Base", "Rigidbody", nullptr, kNoTransferMetaFlags);
        transfer.SetVersion(1);
        Fields(transfer);
        transfer.EndTransfer();
    }
    void TransferStreamWrite(StreamWriteTransfer& transfer) override { Fields(transfer); }

private:
    template<typename TransferFunction>
    void Fields(TransferFunction& transfer)
    {
        transfer.Transfer(m_Mass, "m_Mass");
        transfer.Transfer(m_FreezeRotation, "m_FreezeRotation");
        // Pads after the single-byte switch, so that the record ends aligned.
        transfer.Align();
    }

    float m_Mass = 4.0f;
    bool m_FreezeRotation;
};

TEST_F(RigidbodyTest, TheStoredFormReadsBackAndTheFirstVersionsRotationSwitchBecomesConstraints)
{
    // Each value set here differs from the default that a new body has, so a field missed by
    // either read would show.
    m_Body->SetMass(2.5f);
    m_Body->SetIsKinematic(true);
    m_Body->SetUseGravity(false);
    m_Body->SetInterpolation(1);
    m_Body->SetConstraints(kFreezePositionZ | kFreezeRotationX);
    WritableObject writable(*m_Body);
    SerializedFileWriter writer(SerializedFileWriter::kWriteTypeTrees);
    writer.AddObject(1, writable);
    FirstVersionBody frozen(true), unfrozen(false);
    writer.AddObject(2, frozen);
    writer.AddObject(3, unfrozen);
    // One file holds three records: the current form under ID 1 and the two first-version bodies
    // under 2 and 3.
    StoredObjectFile file(writer);
    for (bool converting : {false, true})
    {
        auto* loaded = static_cast<Rigidbody*>(Object::ProduceObject(Rigidbody::s_ClassTypeRecord, &Rigidbody::s_ClassTypeRecord,
                                                                     0, kMemBaseObject, kCreateObjectDefault));
        ASSERT_TRUE(converting ? file.ConvertingRead(1, *loaded) : file.StreamRead(1, *loaded));
        EXPECT_FLOAT_EQ(loaded->GetMass(), 2.5f);
        EXPECT_TRUE(loaded->GetIsKinematic());
        EXPECT_FALSE(loaded->GetUseGravity());
        EXPECT_EQ(loaded->GetInterpolation(), 1);
        EXPECT_EQ(loaded->GetConstraints(), kFreezePositionZ | kFreezeRotationX);
        DestroyAndFreeObject(loaded);
    }
    // The switch turned on becomes the freeze of every rotation axis, and turned off it becomes no
    // constraint at all.
    for (const auto& [id, constraints] : {std::pair<int64_t, int32_t>{2, kFreezeRotation}, std::pair<int64_t, int32_t>{3, 0}})
    {
        auto* loaded = static_cast<Rigidbody*>(Object::ProduceObject(Rigidbody::s_ClassTypeRecord, &Rigidbody::s_ClassTypeRecord,
                                                                     0, kMemBaseObject, kCreateObjectDefault));
        // Preset so that the upgrade has something to overwrite. Record 3 must bring the
        // constraints to 0, which shows that the switch replaces the old value and is not merged
        // into it.
        loaded->SetConstraints(kFreezePositionX);
        ASSERT_TRUE(file.ConvertingRead(id, *loaded));
        EXPECT_FLOAT_EQ(loaded->GetMass(), 4.0f);
        EXPECT_EQ(loaded->GetConstraints(), constraints);
        DestroyAndFreeObject(loaded);
    }
}
}
