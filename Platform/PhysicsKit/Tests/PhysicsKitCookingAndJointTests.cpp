// Cooked meshes and joints of the kit: hulls that hold their points, the
// vertex limit, triangle cleaning and winding, cooked data read back whole
// and refused when cut short; a hinge that keeps a pendulum on its circle,
// its limit, its motor with and without free spin, a D6 spring, and breaking
// past the break force.

#include <cmath>
#include <cstring>

#include "Platform/PhysicsKit/Tests/KitFixture.h"

using namespace kittest;

namespace
{
// One object serves both directions: Write appends at the end and leaves position alone, while
// Read starts at position. A mesh can therefore be cooked into a stream and created from the same
// stream without a rewind.
class ByteStream final : public physkit::OutputStream, public physkit::InputStream
{
public:
    uint32_t Write(const void* data, uint32_t count) override
    {
        const auto* bytes = static_cast<const uint8_t*>(data);
        // The local pointer hides the member of the same name, hence the this-> on the vector.
        this->bytes.insert(this->bytes.end(), bytes, bytes + count);
        return count;
    }
    uint32_t Read(void* destination, uint32_t count) override
    {
        // A read is clamped to what is left and returns the shorter count: with 10 bytes stored
        // and position at 8, a request for 4 yields 2. That short count is how a reader learns
        // that its data were cut off.
        const uint32_t available = std::min<uint32_t>(count, uint32_t(bytes.size()) - position);
        // An empty vector may hand out a null data pointer, which memcpy must not be given even
        // for zero bytes.
        if (available > 0)
            std::memcpy(destination, bytes.data() + position, available);
        position += available;
        return available;
    }
    std::vector<uint8_t> bytes;
    uint32_t position = 0;
};

// Deterministic points: a lattice walk through a cube, then a sphere's shell.
std::vector<physkit::Vec3> PointCloud(uint32_t count)
{
    std::vector<physkit::Vec3> points;
    uint32_t state = 12345;
    auto next = [&state] {
        // Unsigned arithmetic wraps modulo 2^32, so the sequence is the same on every run and
        // platform.
        state = state * 1664525u + 1013904223u;
        // The upper 24 bits fit a float exactly and map to the range from -1 up to but not
        // including 1: a shifted value of 2^23 gives 0.5, then 0.
        return float(state >> 8) / float(1u << 24) * 2.0f - 1.0f;
    };
    // Braced initialisers are evaluated left to right, so x, y and z take successive numbers in a
    // fixed order. The points fill a box of half extents 1, 0.5 and 2.
    for (uint32_t i = 0; i < count; ++i)
        points.push_back({next(), next() * 0.5f, next() * 2.0f});
    return points;
}

physkit::ConvexMeshDesc ConvexDesc(const std::vector<physkit::Vec3>& points, uint16_t limit = 256)
{
    physkit::ConvexMeshDesc desc;
    // The descriptor only points at the caller's vector, which must stay alive and unresized until
    // cooking is done.
    desc.points = {uint32_t(points.size()), sizeof(physkit::Vec3), points.data()};
    desc.flags = physkit::kConvexComputeHull;
    desc.vertexLimit = limit;
    return desc;
}

// Adds a cooking object to the fixture. Its destructor runs before the base one, so the cooking
// object is gone before the foundation it was made from and before the blocks are counted.
class KitCookingTest : public PhysicsKitTest
{
protected:
    KitCookingTest() { m_Cooking = physkit::CreateCooking(physkit::kVersion, *m_Foundation, {}); }
    ~KitCookingTest() override { m_Cooking->Release(); }
    physkit::Cooking* m_Cooking = nullptr;
};

TEST_F(KitCookingTest, ACookedHullHoldsEveryPointAndKeepsToItsVertexLimit)
{
    const std::vector<physkit::Vec3> points = PointCloud(300);
    for (uint16_t limit : {uint16_t(256), uint16_t(12)})
    {
        ByteStream stream;
        ASSERT_TRUE(m_Cooking->CookConvexMesh(ConvexDesc(points, limit), stream));
        physkit::ConvexMesh* hull = m_Physics->CreateConvexMesh(stream);
        ASSERT_NE(hull, nullptr);
        // The same 300 points are cooked under a loose and a tight limit. Containment is checked
        // only under the loose one, since a hull held to 12 corners need not match the full cloud.
        EXPECT_LE(hull->GetNbVertices(), limit);
        // No closed solid with flat faces has fewer than four of them; a tetrahedron has exactly
        // four.
        EXPECT_GE(hull->GetNbPolygons(), 4u);
        if (limit == 256)
        {
            // Every input point lies inside or on every face plane.
            for (uint32_t f = 0; f < hull->GetNbPolygons(); ++f)
            {
                float plane[4];
                hull->GetPolygonPlane(f, plane);
                // The plane's normal points outwards, so the signed distance of an inner point is
                // negative and that of a point on the face about zero. The small tolerance covers
                // rounding.
                for (const physkit::Vec3& p : points)
                    EXPECT_LE(plane[0] * p.x + plane[1] * p.y + plane[2] * p.z + plane[3], 1e-6f);
            }
            // The hull's corners are input points.
            for (uint32_t v = 0; v < hull->GetNbVertices(); ++v)
            {
                const physkit::Vec3& corner = hull->GetVertices()[v];
                // The comparison is exact on purpose: cooking and reading back must hand over the
                // coordinates bit for bit, without welding or shifting them.
                EXPECT_TRUE(std::any_of(points.begin(), points.end(), [&](const physkit::Vec3& p) {
                    return p.x == corner.x && p.y == corner.y && p.z == corner.z;
                }));
            }
        }
        // The fixture does not track meshes, so each is released here or the block count at
        // teardown would not be zero.
        hull->Release();
    }
    EXPECT_TRUE(m_Errors.codes.empty());
}

TEST_F(KitCookingTest, FlatPointsCookNoHullAndSayWhy)
{
    // All five points have y = 0, so they enclose no volume.
    const std::vector<physkit::Vec3> flat = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}, {0.5f, 0, 0.5f}};
    ByteStream stream;
    EXPECT_FALSE(m_Cooking->CookConvexMesh(ConvexDesc(flat), stream));
    // A failed cook must leave the output empty, so that a caller cannot mistake a partial write
    // for a mesh.
    EXPECT_TRUE(stream.bytes.empty());
    ASSERT_EQ(m_Errors.codes.size(), 1u);
}

TEST_F(KitCookingTest, TriangleCookingCleansDegenerateTrianglesUnlessToldNotToAndFlipsWindingOnRequest)
{
    const physkit::Vec3 vertices[4] = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {2, 0, 0}};
    // Triangle 1 repeats a corner, triangle 2 lies on a line.
    const uint32_t indices[9] = {0, 1, 2, 0, 0, 1, 0, 1, 3};
    physkit::TriangleMeshDesc desc;
    desc.points = {4, sizeof(physkit::Vec3), vertices};
    desc.triangles = {3, 3 * sizeof(uint32_t), indices};
    struct Case
    {
        // Each case pairs a preprocess setting and mesh flags with the triangle count expected and
        // the index expected at the second corner of the first triangle.
        uint32_t preprocess;
        uint16_t flags;
        uint32_t triangles;
        uint32_t secondCorner;
    };
    // Cleaning keeps only triangle 0 of the three, and with cleaning disabled all three stay.
    // Flipping swaps the last two corners, so 0, 1, 2 becomes 0, 2, 1 and the second corner reads
    // 2.
    const Case cases[] = {
        {0, 0, 1, 1},
        {physkit::kMeshPreprocessDisableCleanMesh, 0, 3, 1},
        {0, physkit::kMeshFlagFlipNormals, 1, 2},
    };
    for (const Case& c : cases)
    {
        physkit::CookingParams params;
        params.meshPreprocessParams = c.preprocess;
        // Parameters stay on the cooking object between cooks, so every case sets its own,
        // including the one that wants the default cleaning back.
        m_Cooking->SetParams(params);
        desc.flags = c.flags;
        ByteStream stream;
        ASSERT_TRUE(m_Cooking->CookTriangleMesh(desc, stream));
        physkit::TriangleMesh* mesh = m_Physics->CreateTriangleMesh(stream);
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(mesh->GetNbTriangles(), c.triangles);
        EXPECT_EQ(mesh->GetTriangles()[1], c.secondCorner);
        // The remap leads from a cooked triangle to its source index. Triangle 0 is first in the
        // input and survives in every case, so its entry is 0.
        EXPECT_EQ(mesh->GetTrianglesRemap()[0], 0u);
        mesh->Release();
        // Creating the mesh without a stream must obey the same parameters and flags as the route
        // through cooked bytes.
        physkit::TriangleMesh* direct = m_Cooking->CreateTriangleMesh(desc, *m_Physics);
        ASSERT_NE(direct, nullptr);
        EXPECT_EQ(direct->GetNbTriangles(), c.triangles);
        direct->Release();
    }
    // Index 9 lies past the four vertices, so the cook must fail. The single error counted below
    // also shows that the earlier cases reported none.
    const uint32_t beyond[3] = {0, 1, 9};
    desc.triangles = {1, 3 * sizeof(uint32_t), beyond};
    ByteStream stream;
    EXPECT_FALSE(m_Cooking->CookTriangleMesh(desc, stream));
    EXPECT_EQ(m_Errors.codes.size(), 1u);
}

TEST_F(KitCookingTest, CookedDataCutShortOrOfAnotherKindAreRefusedWithAnError)
{
    const std::vector<physkit::Vec3> points = PointCloud(40);
    ByteStream hull;
    ASSERT_TRUE(m_Cooking->CookConvexMesh(ConvexDesc(points), hull));
    const uint32_t indices[3] = {0, 1, 2};
    physkit::TriangleMeshDesc desc;
    desc.points = {3, sizeof(physkit::Vec3), points.data()};
    desc.triangles = {1, 3 * sizeof(uint32_t), indices};
    ByteStream triangles;
    ASSERT_TRUE(m_Cooking->CookTriangleMesh(desc, triangles));

    size_t refusals = 0;
    for (const ByteStream* whole : {&hull, &triangles})
    {
        // Lengths run 0, 7, 14 and so on, all short of the whole. As 7 is odd, the cuts fall at
        // every offset within a four-byte word, not just between fields.
        for (size_t length = 0; length < whole->bytes.size(); length += 7)
        {
            ByteStream cut;
            cut.bytes.assign(whole->bytes.begin(), whole->bytes.begin() + long(length));
            // The two create calls return unrelated pointer types, so both are cast to void* to
            // share one conditional expression.
            EXPECT_EQ(whole == &hull ? static_cast<void*>(m_Physics->CreateConvexMesh(cut))
                                     : static_cast<void*>(m_Physics->CreateTriangleMesh(cut)),
                      nullptr);
            ++refusals;
        }
    }
    // A hull's data are no triangle mesh.
    hull.position = 0;
    // These data are complete, so only their kind can be the reason for refusal. It adds one error
    // to the one expected for each cut.
    EXPECT_EQ(m_Physics->CreateTriangleMesh(hull), nullptr);
    EXPECT_EQ(m_Errors.codes.size(), refusals + 1);
}

// A pendulum: a 1 kg body one metre along +x from a hinge at the origin whose axis is world z.
class KitJointTest : public PhysicsKitTest
{
protected:
    // Turns frame x onto world z.
    static constexpr physkit::Quat kAxisZ{0.0f, -0.70710678f, 0.0f, 0.70710678f};

    // The body must stand at (1, 0, 0): its frame, one metre towards -x, then meets the world
    // frame at the origin and the twist starts at zero. The null second actor stands for the
    // world. The joint goes into m_Joints, so callers must not release it.
    physkit::RevoluteJoint& Hinge(physkit::RigidDynamic& body)
    {
        physkit::RevoluteJoint* joint =
            m_Physics->CreateRevoluteJoint(&body, {{-1.0f, 0.0f, 0.0f}, kAxisZ}, nullptr, {{}, kAxisZ});
        EXPECT_NE(joint, nullptr);
        m_Joints.push_back(joint);
        return *joint;
    }
    void Run(int steps)
    {
        // ASSERT_TRUE leaves only Run when a step fails; the calling test carries on with its own
        // checks.
        for (int i = 0; i < steps; ++i)
            ASSERT_TRUE(Step(0.02f));
    }
    ~KitJointTest() override
    {
        // Joints go first, while the actors they tie and the scene still exist; the base
        // destructor releases those afterwards.
        for (physkit::Joint* joint : m_Joints)
            joint->Release();
    }
    std::vector<physkit::Joint*> m_Joints;
};

class BreakRecorder final : public physkit::SimulationEventCallback
{
public:
    void OnConstraintBreak(physkit::ConstraintInfo* constraints, uint32_t count) override
    {
        // The external reference is read back as the joint itself, which lets a test compare it
        // with the pointer it created.
        for (uint32_t i = 0; i < count; ++i)
            broken.push_back(static_cast<physkit::Joint*>(constraints[i].externalReference));
    }
    std::vector<physkit::Joint*> broken;
};

TEST_F(KitJointTest, AHingeKeepsItsBodyOnTheCircleAboutItsAxis)
{
    physkit::RigidDynamic& body = AddBody({1.0f, 0.0f, 0.0f});
    // The push runs along the hinge axis, which the joint must not allow. Without it the check on
    // z would pass even for a joint that ignored that direction.
    body.SetLinearVelocity({0.0f, 0.0f, 3.0f});
    Hinge(body);
    float lowest = 0.0f;
    for (int i = 0; i < 100; ++i)
    {
        Run(1);
        const physkit::Vec3 p = body.GetGlobalPose().position;
        EXPECT_NEAR(std::sqrt(p.x * p.x + p.y * p.y), 1.0f, 0.02f);
        EXPECT_NEAR(p.z, 0.0f, 0.02f) << "the body leaves not the plane across the axis";
        lowest = std::min(lowest, p.y);
    }
    // The body starts level with the hinge, so the bottom of a circle of radius 1 is y = -1. The
    // 100 steps cover two seconds.
    EXPECT_LT(lowest, -0.95f) << "it swings down through the bottom";
    EXPECT_TRUE(m_Errors.codes.empty());
}

TEST_F(KitJointTest, AHingeLimitStopsTheSwingAndTheTwistAngleFollowsFrameOneAboutFrameZero)
{
    physkit::RigidDynamic& body = AddBody({1.0f, 0.0f, 0.0f});
    physkit::RevoluteJoint& joint = Hinge(body);
    physkit::JointAngularLimitPair limit;
    limit.lower = -0.2f;
    limit.upper = 0.5f;
    joint.SetLimit(limit);
    joint.SetRevoluteJointFlag(physkit::kRevoluteLimitEnabled, true);
    float highest = 0.0f;
    for (int i = 0; i < 100; ++i)
    {
        Run(1);
        // The peak is kept rather than the last value, so an overshoot past the limit in any step
        // would show.
        highest = std::max(highest, joint.GetTwistAngle());
    }
    // Falling turns the body clockwise about z, so the world turns positively about the body's axis.
    EXPECT_NEAR(highest, 0.5f, 0.05f);
    const physkit::Vec3 p = body.GetGlobalPose().position;
    // Resting at the limit the body is near (0.878, -0.479), and atan2(0.479, 0.878) gives 0.5,
    // the same angle as the twist. Position and reported angle must agree.
    EXPECT_NEAR(std::atan2(-p.y, p.x), joint.GetTwistAngle(), 0.02f);
}

TEST_F(KitJointTest, AMotorDrivesTheTwistToItsVelocityAndFreeSpinLetsAFasterJointRun)
{
    struct Case
    {
        float startSpin;
        bool freeSpin;
        float expectedSpin;
    };
    // Spins are the body's own about world z; the twist turns the other way.
    const Case cases[] = {{0.0f, false, -2.0f}, {-5.0f, false, -2.0f}, {-5.0f, true, -5.0f}};
    for (const Case& c : cases)
    {
        physkit::RigidDynamic& body = AddBody({1.0f, 0.0f, 0.0f});
        body.SetGravityEnabled(false);
        // With gravity and damping both off, the motor alone can change the spin, so -5 can hold
        // for the whole second.
        body.SetDamping(0.0f, 0.0f);
        body.SetAngularVelocity({0.0f, 0.0f, c.startSpin});
        // At one metre from the hinge a spin of s about z means a velocity of s along y. Setting
        // both keeps the start consistent with the joint, which would otherwise change the spin
        // while correcting it.
        body.SetLinearVelocity({0.0f, c.startSpin, 0.0f});
        physkit::RevoluteJoint& joint = Hinge(body);
        joint.SetDriveVelocity(2.0f);
        joint.SetDriveForceLimit(1000.0f);
        joint.SetRevoluteJointFlag(physkit::kRevoluteDriveEnabled, true);
        joint.SetRevoluteJointFlag(physkit::kRevoluteDriveFreeSpin, c.freeSpin);
        Run(50);
        EXPECT_NEAR(body.GetAngularVelocity().z, c.expectedSpin, 0.3f)
            << "start " << c.startSpin << " free spin " << c.freeSpin;
        // The body leaves the scene so that the next case starts alone at the same spot. It stays
        // in m_Actors and is released at teardown.
        m_Scene->RemoveActor(body);
    }
}

TEST_F(KitJointTest, AD6SpringPullsTheTwistToTheDriveAngle)
{
    physkit::RigidDynamic& body = AddBody({1.0f, 0.0f, 0.0f});
    body.SetGravityEnabled(false);
    physkit::D6Joint* joint =
        m_Physics->CreateD6Joint(&body, {{-1.0f, 0.0f, 0.0f}, kAxisZ}, nullptr, {{}, kAxisZ});
    ASSERT_NE(joint, nullptr);
    m_Joints.push_back(joint);
    // The twist has to be free, or the drive could not turn it.
    joint->SetMotion(physkit::kD6Twist, physkit::kD6Free);
    joint->SetTwistDrive({50.0f, 10.0f, 3.4028235e38f});
    // A quaternion holds the sine and cosine of half the angle, so 0.25 here asks for 0.5 rad
    // about the joint's x axis.
    joint->SetDrivePosition({{}, {std::sin(0.25f), 0.0f, 0.0f, std::cos(0.25f)}});
    Run(250);
    EXPECT_NEAR(joint->GetTwistAngle(), 0.5f, 0.03f);
}

TEST_F(KitJointTest, AJointBreaksPastItsBreakForceAndIsReportedOnce)
{
    BreakRecorder recorder;
    // The recorder is a local, while the scene lives until the fixture is torn down, so the
    // callback is set back to null at the end of the test.
    m_Scene->SetSimulationEventCallback(&recorder);
    struct Case
    {
        float breakForce;
        bool breaks;
    };
    // Hanging still, the joint holds the body's weight of 9.81 N.
    for (const Case c : {Case{5.0f, true}, Case{20.0f, false}})
    {
        recorder.broken.clear();
        physkit::RigidDynamic& body = AddBody({0.0f, -1.0f, 0.0f});
        physkit::RevoluteJoint* joint =
            m_Physics->CreateRevoluteJoint(&body, {{0.0f, 1.0f, 0.0f}, kAxisZ}, nullptr, {{}, kAxisZ});
        ASSERT_NE(joint, nullptr);
        m_Joints.push_back(joint);
        // The second threshold is the largest float, which leaves the first as the only one that
        // can be passed.
        joint->SetBreakForce(c.breakForce, 3.4028235e38f);
        Run(30);
        // Thirty steps follow the break, so a joint reported again in later steps would push the
        // count above one.
        EXPECT_EQ(recorder.broken.size(), c.breaks ? 1u : 0u);
        EXPECT_EQ((joint->GetConstraintFlags() & physkit::kConstraintBroken) != 0, c.breaks);
        physkit::Vec3 force, torque;
        joint->GetConstraintForces(force, torque);
        if (c.breaks)
        {
            EXPECT_EQ(recorder.broken[0], joint);
            // A free fall of 30 steps covers about 1.8 m, from -1 to near -2.8, so -1.5 leaves
            // room for a break that comes a few steps late.
            EXPECT_LT(body.GetGlobalPose().position.y, -1.5f) << "a broken joint lets go";
        }
        else
        {
            // Only the size of the force is compared, so the check does not depend on its sign or
            // frame.
            EXPECT_NEAR(std::sqrt(force.x * force.x + force.y * force.y + force.z * force.z), 9.81f, 0.2f);
            EXPECT_NEAR(body.GetGlobalPose().position.y, -1.0f, 0.02f);
        }
        m_Scene->RemoveActor(body);
    }
    m_Scene->SetSimulationEventCallback(nullptr);
}

TEST_F(KitJointTest, ReleasingAJointedActorLeavesTheJointBrokenAndHarmless)
{
    // The body is made by hand instead of through AddBody, because it is released in the middle of
    // the test and m_Actors would release it a second time.
    physkit::RigidDynamic* body = m_Physics->CreateRigidDynamic({{1.0f, 0.0f, 0.0f}, {}});
    m_Scene->AddActor(*body);
    physkit::RevoluteJoint& joint = Hinge(*body);
    body->Release();
    EXPECT_NE(joint.GetConstraintFlags() & physkit::kConstraintBroken, 0u);
    physkit::Actor *actor0 = nullptr, *actor1 = nullptr;
    joint.GetActors(actor0, actor1);
    EXPECT_EQ(actor0, nullptr);
    // The scene must still step with a joint whose actor is gone, and the angle then reads zero
    // instead of being worked out from a missing pose.
    Run(2);
    EXPECT_EQ(joint.GetTwistAngle(), 0.0f);
    // This creation has no actor at all and a zero quaternion, which is no rotation. It yields
    // null, and the total of one error leaves no room for errors from the release, the queries or
    // the steps above.
    EXPECT_EQ(m_Physics->CreateRevoluteJoint(nullptr, {{}, {0, 0, 0, 0}}, nullptr, {}), nullptr);
    EXPECT_EQ(m_Errors.codes.size(), 1u);
}
}
