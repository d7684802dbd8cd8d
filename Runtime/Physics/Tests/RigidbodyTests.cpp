// The rigid body's settings and the loads scripts add: the mass range, the
// freeze constraints on velocity, and forces and torques by force mode with
// the guards that ignore them.

#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Objects/GameObject.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Tests/Support/TestGameObjects.h"

namespace
{
class RigidbodyTest : public testing::Test
{
protected:
    RigidbodyTest()
    {
        StartGameObjectClasses();
        GameObject& gameObject = MakeTestGameObject(m_GameObjectIDs, Vector3f::zero);
        m_Body = static_cast<Rigidbody*>(Object::ProduceObject(Rigidbody::s_ClassTypeRecord, &Rigidbody::s_ClassTypeRecord,
                                                               0, kMemBaseObject, kCreateObjectDefault));
        gameObject.AddComponentInternal(*m_Body);
        gameObject.Activate();
        m_GameObject = &gameObject;
    }
    ~RigidbodyTest() override { DestroyTestGameObjects(m_GameObjectIDs); }

    std::vector<int> m_GameObjectIDs;
    GameObject* m_GameObject = nullptr;
    Rigidbody* m_Body = nullptr;
};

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
    m_Body->SetConstraints(kFreezePositionX | kFreezePositionZ | kFreezeRotation);
    m_Body->SetVelocity({1.0f, 2.0f, 3.0f});
    ExpectVector(m_Body->GetVelocity(), {0.0f, 2.0f, 0.0f});
}

TEST_F(RigidbodyTest, ForcesAndTorquesAddByTheirModeScaledByTheMassWhereTheModeAsks)
{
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
    ExpectVector(m_Body->GetLoads().force, {2.0f, 2.0f, -1.0f});

    m_Body->AddForce(Vector3f::zero, kForceModeImpulse);
    m_Body->AddTorque(Vector3f::zero, kForceModeForce);
    m_Body->SetIsKinematic(true);
    m_Body->AddForce({5.0f, 0.0f, 0.0f}, kForceModeForce);
    m_Body->AddTorque({5.0f, 0.0f, 0.0f}, kForceModeForce);
    m_Body->SetIsKinematic(false);
    m_GameObject->Deactivate(0);
    m_Body->AddForce({5.0f, 0.0f, 0.0f}, kForceModeForce);
    ExpectVector(m_Body->GetLoads().force, {2.0f, 2.0f, -1.0f});
    ExpectVector(m_Body->GetLoads().impulse, Vector3f::zero);
    ExpectVector(m_Body->GetLoads().torque, Vector3f::zero);
}
}
