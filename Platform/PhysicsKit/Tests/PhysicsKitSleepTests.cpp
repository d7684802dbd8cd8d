// Bodies at rest fall asleep: a pile of 500 boxes in one island sleeps soon
// after it stops moving, and a body keeps its footing as its colliders come
// and go (a lone collider at the body's frame is simulated without a compound).

#include "Platform/PhysicsKit/Tests/KitFixture.h"

using namespace kittest;

namespace
{
constexpr float kStep = 0.02f;

class KitSleepTest : public PhysicsKitTest
{
protected:
    KitSleepTest()
    {
        m_Material = m_Physics->CreateMaterial(0.6f, 0.6f, 0.0f);
        physkit::Geometry plane;
        plane.type = physkit::kGeometryPlane;
        // The plane's normal is the pose's x axis: a quarter turn about z makes it y.
        physkit::Actor* ground = m_Physics->CreateRigidStatic({{}, {0.0f, 0.0f, 0.70710678f, 0.70710678f}});
        ground->AttachShape(*m_Physics->CreateShape(plane, *m_Material));
        m_Scene->AddActor(*ground);
        m_Actors.push_back(ground);
    }
    ~KitSleepTest() override { m_Material->Release(); }

    physkit::Shape& CreateBox(const physkit::Vec3& halfExtents)
    {
        physkit::Geometry box;
        box.type = physkit::kGeometryBox;
        box.halfExtents = halfExtents;
        return *m_Physics->CreateShape(box, *m_Material);
    }
    // A unit box as the engine makes one: the mass and inertia of its shape, and
    // the shape at the body's frame but for the rounding of a matrix product.
    physkit::RigidDynamic& AddBox(const physkit::Vec3& position)
    {
        physkit::RigidDynamic* body = m_Physics->CreateRigidDynamic({position, {}});
        physkit::Shape& box = CreateBox({0.5f, 0.5f, 0.5f});
        box.SetLocalPose({{1e-6f, -1e-6f, 0.0f}, {1e-7f, 0.0f, -1e-7f, 1.0f}});
        body->AttachShape(box);
        physkit::SetMassAndUpdateInertia(*body, 1.0f, nullptr, false);
        m_Scene->AddActor(*body);
        m_Actors.push_back(body);
        return *body;
    }
    // The height the body settles at, dropped from 0.1 above the given one.
    float SettledHeight(physkit::RigidDynamic& body, float expected)
    {
        body.SetGlobalPose({{0.0f, expected + 0.1f, 0.0f}, {}}, true);
        for (int i = 0; i < 100; ++i)
            EXPECT_TRUE(Step(kStep));
        return body.GetGlobalPose().position.y;
    }

    physkit::Material* m_Material = nullptr;
};

// Box i of a pile laid like bricks: 10 x 10 boxes, 9 x 9 over their gaps, and
// so on up, 0.1 apart and each layer dropped 0.01 onto the one below.
physkit::Vec3 PileBoxPosition(int i)
{
    int layer = 0;
    for (int side = 10; i >= side * side; side = 19 - side, ++layer)
        i -= side * side;
    const int side = 10 - layer % 2;
    const float inset = 0.55f * float(layer % 2);
    return {float(i % side) * 1.1f + inset, 0.5f + 1.01f * float(layer), float(i / side) * 1.1f + inset};
}

bool Moving(const physkit::RigidDynamic& body)
{
    // The sleep threshold is a mass-normalised kinetic energy: 0.005 is 0.1 m/s.
    const physkit::Vec3 v = body.GetLinearVelocity(), w = body.GetAngularVelocity();
    return v.x * v.x + v.y * v.y + v.z * v.z >= 0.01f || w.x * w.x + w.y * w.y + w.z * w.z >= 0.01f;
}

TEST_F(KitSleepTest, APileOfBoxesFallsAsleepTwoSecondsAfterItComesToRest)
{
    constexpr int kBoxes = 500;
    std::vector<physkit::RigidDynamic*> boxes;
    for (int i = 0; i < kBoxes; ++i)
        boxes.push_back(&AddBox(PileBoxPosition(i)));
    int lastMovingStep = 0, asleepStep = 0;
    for (int step = 1; step <= 400 && asleepStep == 0; ++step)
    {
        ASSERT_TRUE(Step(kStep));
        int asleep = 0;
        for (physkit::RigidDynamic* box : boxes)
        {
            lastMovingStep = Moving(*box) ? step : lastMovingStep;
            asleep += box->IsSleeping();
        }
        asleepStep = asleep == kBoxes ? step : 0;
    }
    ASSERT_NE(asleepStep, 0) << "the pile never slept";
    EXPECT_LE(asleepStep * kStep, 6.0f) << "the pile came to rest late, at " << lastMovingStep * kStep << " s";
    // Two seconds below the threshold put a body to sleep; the island goes in the next step.
    EXPECT_LE(asleepStep - lastMovingStep, int(2.0f / kStep) + 2);
    EXPECT_EQ(m_Scene->GetSimulationStatistics().nbActiveDynamicBodies, 0u);
}

TEST_F(KitSleepTest, ABodyStandsOnWhicheverOfItsCollidersIsLowestAsTheyComeAndGo)
{
    physkit::RigidDynamic& body = AddBox({});
    EXPECT_NEAR(SettledHeight(body, 0.5f), 0.5f, 0.01f) << "a lone collider";

    // A wide slab under the first box.
    physkit::Shape& base = CreateBox({1.0f, 0.25f, 1.0f});
    base.SetLocalPose({{0.0f, -0.75f, 0.0f}, {}});
    body.AttachShape(base);
    EXPECT_NEAR(SettledHeight(body, 1.0f), 1.0f, 0.01f) << "a second collider reaching lower";

    physkit::Shape* first = nullptr;
    body.GetShapes(&first, 1, 0);
    body.DetachShape(*first, true);
    first->Release();
    EXPECT_NEAR(SettledHeight(body, 1.0f), 1.0f, 0.01f) << "the second alone, off the body's frame";

    base.SetLocalPose({});
    EXPECT_NEAR(SettledHeight(body, 0.25f), 0.25f, 0.01f) << "the second alone, at the body's frame";
    EXPECT_TRUE(m_Errors.codes.empty());
}
}
