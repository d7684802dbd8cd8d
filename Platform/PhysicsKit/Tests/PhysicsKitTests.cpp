// The physics kit on its own: a dispatcher that runs tasks at once, a free
// fall stepped at a fixed step against the semi-implicit Euler prediction,
// the completion task's references, kinematic targets, refused steps and the
// broadphase regions cut from world bounds.

#include "Platform/PhysicsKit/Tests/KitFixture.h"

using namespace kittest;

namespace
{

TEST_F(PhysicsKitTest, AFallingBodyFollowsTheFixedStepPredictionAndAStaticOneStays)
{
    physkit::RigidDynamic& body = AddBody({0.0f, 10.0f, 0.0f});
    physkit::Actor* ground = m_Physics->CreateRigidStatic({{0.0f, -5.0f, 0.0f}, {}});
    m_Scene->AddActor(*ground);
    // The list takes static actors too; the fixture releases whatever is in it.
    m_Actors.push_back(ground);
    EXPECT_EQ(m_Scene->GetSimulationStatistics().nbDynamicBodies, 1u);
    EXPECT_EQ(m_Scene->GetNbActors(physkit::kActorTypeStatic), 1u);

    const float step = 0.02f;
    for (int i = 0; i < 50; ++i)
        ASSERT_TRUE(Step(step));
    // v += g dt, then x += v dt: after n steps the drop is g dt^2 n (n + 1) / 2.
    const float predicted = 10.0f - 9.81f * step * step * 50.0f * 51.0f / 2.0f;
    // With n = 50 and dt = 0.02 the drop is 9.81 * 0.0004 * 1275 = 5.003, so y ends near 4.997.
    // The exact parabola would give 5.095, far outside the tolerance, so the check tells the two
    // integration schemes apart.
    EXPECT_NEAR(body.GetGlobalPose().position.y, predicted, 1e-3f);
    // Fifty steps of 0.02 make one second, so the speed equals g only if no damping acts on a new
    // body.
    EXPECT_NEAR(body.GetLinearVelocity().y, -9.81f * 1.0f, 1e-3f);
    EXPECT_FLOAT_EQ(ground->GetGlobalPose().position.y, -5.0f);
    EXPECT_TRUE(m_Errors.codes.empty());
}

TEST_F(PhysicsKitTest, WithoutGravityOrAsAKinematicTargetABodyMovesOnlyAsTold)
{
    physkit::RigidDynamic& floating = AddBody({0.0f, 1.0f, 0.0f});
    floating.SetGravityEnabled(false);
    physkit::RigidDynamic& kinematic = AddBody({0.0f, 0.0f, 0.0f});
    kinematic.SetKinematic(true);
    kinematic.SetKinematicTarget({{2.0f, 0.0f, 0.0f}, {}});
    // The whole 2 m is covered in a single step: a target is a pose to reach by the end of the
    // step, not a speed.
    ASSERT_TRUE(Step(0.02f));
    EXPECT_FLOAT_EQ(floating.GetGlobalPose().position.y, 1.0f);
    EXPECT_FLOAT_EQ(kinematic.GetGlobalPose().position.x, 2.0f);
    ASSERT_TRUE(Step(0.02f));
    EXPECT_FLOAT_EQ(kinematic.GetGlobalPose().position.x, 2.0f) << "a reached target holds";

    // This body had only its gravity turned off and was never made kinematic, so the call must be
    // reported as an invalid operation.
    floating.SetKinematicTarget({{5.0f, 0.0f, 0.0f}, {}});
    ASSERT_EQ(m_Errors.codes.size(), 1u) << "a dynamic body takes no target";
    EXPECT_EQ(m_Errors.codes[0], physkit::kErrorInvalidOperation);
}

TEST_F(PhysicsKitTest, StepsThatAreNotPositiveAreRefusedWithAnErrorAndRunNothing)
{
    physkit::RigidDynamic& body = AddBody({0.0f, 10.0f, 0.0f});
    for (float step : {0.0f, -0.02f})
    {
        Completion completion;
        completion.SetContinuation(*m_Scene->GetTaskManager(), nullptr);
        EXPECT_FALSE(m_Scene->Simulate(step, &completion, nullptr, 0, true));
        // The one reference is the caller's, set up by SetContinuation. A refused Simulate must
        // not take or drop any, or the completion would hang or run for a step that never
        // happened.
        EXPECT_EQ(completion.GetReference(), 1);
    }
    // No task reached the dispatcher, so the refusal comes before any work is started.
    EXPECT_EQ(m_Dispatcher.submitted, 0);
    EXPECT_FLOAT_EQ(body.GetGlobalPose().position.y, 10.0f);
    ASSERT_EQ(m_Errors.codes.size(), 2u);
    EXPECT_EQ(m_Errors.codes[0], physkit::kErrorInvalidParameter);

    // Codes are bits of a mask, and this clears one of them. Simulate still returns false
    // afterwards; only the report is suppressed, so the count stays at 2.
    m_Foundation->SetErrorLevel(physkit::kErrorAll & ~physkit::kErrorInvalidParameter);
    Completion completion;
    completion.SetContinuation(*m_Scene->GetTaskManager(), nullptr);
    EXPECT_FALSE(m_Scene->Simulate(0.0f, &completion, nullptr, 0, true));
    EXPECT_EQ(m_Errors.codes.size(), 2u) << "codes outside the error level are not reported";
}

TEST_F(PhysicsKitTest, WorldBoundsCutIntoRegionsOverTheTwoAxesBesideTheUpAxis)
{
    const physkit::Bounds3 bounds{{-250.0f, -250.0f, -250.0f}, {250.0f, 250.0f, 250.0f}};
    std::vector<physkit::Bounds3> regions(64);
    // Eight cuts along each of x and z give 64 regions, each 62.5 m square. Axis 1 is y, which is
    // left whole. The output array must have room for all of them.
    ASSERT_EQ(physkit::CreateRegionsFromWorldBounds(regions.data(), bounds, 8, 1), 64u);
    float area = 0.0f;
    for (const physkit::Bounds3& region : regions)
    {
        EXPECT_FLOAT_EQ(region.minimum.y, -250.0f);
        EXPECT_FLOAT_EQ(region.maximum.y, 250.0f);
        EXPECT_GE(region.minimum.x, -250.0f);
        EXPECT_LE(region.maximum.x, 250.0f);
        // Summing the footprints catches a gap or an overlap: 64 * 62.5 * 62.5 = 250000, the same
        // as 500 * 500.
        area += (region.maximum.x - region.minimum.x) * (region.maximum.z - region.minimum.z);
        m_Scene->AddBroadPhaseRegion(region, false);
    }
    EXPECT_FLOAT_EQ(area, 500.0f * 500.0f);
    EXPECT_EQ(m_Scene->GetNbBroadPhaseRegions(), 64u);
}

// This is a plain TEST because the fixture would already hold a foundation, and a second one is
// refused.
TEST(PhysicsKitFoundationTest, AnotherVersionOrASecondFoundationIsRefused)
{
    HeapAllocator allocator;
    RecordingErrors errors;
    EXPECT_EQ(physkit::CreateFoundation(physkit::kVersion + 1, allocator, errors), nullptr);
    physkit::Foundation* foundation = physkit::CreateFoundation(physkit::kVersion, allocator, errors);
    ASSERT_NE(foundation, nullptr);
    EXPECT_EQ(physkit::CreateFoundation(physkit::kVersion, allocator, errors), nullptr);
    EXPECT_EQ(physkit::CreatePhysics(physkit::kVersion + 1, *foundation, {}, false, nullptr), nullptr);
    // One error each comes from the wrong version of the foundation, the second foundation and the
    // wrong version of the physics. The first arrives although no foundation exists yet, through
    // the callback passed in.
    EXPECT_EQ(errors.codes.size(), 3u);
    foundation->Release();
    // Refused attempts must not leave blocks behind either, since they share this allocator.
    EXPECT_EQ(allocator.live, 0);
}
}

namespace
{
// A field of 3 by 3 samples one metre apart, each height step half a metre:
// the first row at 0 and the others at two steps.
TEST_F(PhysicsKitTest, ABallDroppedOnAHeightFieldRestsOnItsSampledHeightAndTheFieldBoundsItsSamples)
{
    std::vector<physkit::HeightFieldSample> samples(9);
    // Samples lie row by row, so row 1 starts at index 3. Row 0 keeps the zero it was initialised
    // with, which leaves a slope between rows 0 and 1.
    for (uint32_t row = 1; row < 3; ++row)
        for (uint32_t column = 0; column < 3; ++column)
            samples[row * 3 + column].height = 2;
    physkit::HeightFieldDesc desc;
    desc.nbRows = 3;
    desc.nbColumns = 3;
    desc.samples = samples.data();
    physkit::HeightField* field = m_Physics->CreateHeightField(desc);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->GetHeight(2, 1), 2);
    EXPECT_EQ(field->GetHeight(0, 1), 0);
    // Rows run from 0 to 2, so row 3 is out of range. It reads as zero and reports nothing, as the
    // empty error list further down confirms.
    EXPECT_EQ(field->GetHeight(3, 0), 0) << "outside the grid";

    physkit::Geometry geometry;
    geometry.type = physkit::kGeometryHeightField;
    geometry.heightField = field;
    geometry.heightScale = 0.5f;
    // Three samples span two gaps, hence 2 m along x and z. In height, two steps of 0.5 m give a
    // top of 1 m.
    const physkit::Bounds3 bounds = physkit::ComputeGeometryBounds(geometry, {}, 1.0f);
    EXPECT_NEAR(bounds.minimum.x, 0.0f, 1e-4f);
    EXPECT_NEAR(bounds.maximum.x, 2.0f, 1e-4f);
    EXPECT_NEAR(bounds.minimum.y, 0.0f, 1e-4f);
    EXPECT_NEAR(bounds.maximum.y, 1.0f, 1e-4f);
    EXPECT_NEAR(bounds.maximum.z, 2.0f, 1e-4f);

    physkit::Material* material = m_Physics->CreateMaterial(0.6f, 0.6f, 0.0f);
    physkit::Shape* ground = m_Physics->CreateShape(geometry, *material);
    ASSERT_NE(ground, nullptr);
    physkit::Actor* groundActor = m_Physics->CreateRigidStatic({});
    groundActor->AttachShape(*ground);
    m_Scene->AddActor(*groundActor);
    m_Actors.push_back(groundActor);

    physkit::Geometry ball;
    ball.radius = 0.25f;
    physkit::Shape* ballShape = m_Physics->CreateShape(ball, *material);
    // Over the flat cell of rows 1 to 2 and columns 1 to 2, two steps up: 1 m.
    physkit::RigidDynamic& body = AddBody({1.5f, 3.0f, 1.5f});
    body.AttachShape(*ballShape);
    // Three seconds are plenty: the fall from 3 m to the resting height takes about 0.6 s, and the
    // rest lets the ball settle.
    for (int i = 0; i < 150; ++i)
        ASSERT_TRUE(Step(0.02f));
    EXPECT_NEAR(body.GetGlobalPose().position.x, 1.5f, 0.01f);
    // The body's origin is the ball's centre, which rests one radius above the surface.
    EXPECT_NEAR(body.GetGlobalPose().position.y, 1.0f + 0.25f, 0.02f);
    EXPECT_TRUE(m_Errors.codes.empty());

    // The actors are released here so that the material and the field go after the shapes that use
    // them. The list must then be cleared, or the fixture's destructor would release the same
    // actors again.
    for (physkit::Actor* actor : m_Actors)
        actor->Release();
    m_Actors.clear();
    material->Release();
    field->Release();
}

TEST_F(PhysicsKitTest, AHeightFieldOfFewerThanTwoRowsOrWithoutSamplesIsRefusedWithAnError)
{
    const physkit::HeightFieldSample samples[2] = {};
    struct Case
    {
        uint32_t rows, columns;
        const physkit::HeightFieldSample* samples;
    };
    // Each case breaks one rule only: a single row, a single column, and a valid size without
    // samples. Two samples are enough to back the first two.
    for (const Case& c : {Case{1, 2, samples}, Case{2, 1, samples}, Case{2, 2, nullptr}})
    {
        physkit::HeightFieldDesc desc;
        desc.nbRows = c.rows;
        desc.nbColumns = c.columns;
        desc.samples = c.samples;
        EXPECT_EQ(m_Physics->CreateHeightField(desc), nullptr);
    }
    ASSERT_EQ(m_Errors.messages.size(), 3u);
    // The message must name the call that failed, so a reader of the log can find it.
    EXPECT_NE(m_Errors.messages[0].find("CreateHeightField"), std::string::npos);
    physkit::Geometry geometry;
    geometry.type = physkit::kGeometryHeightField;
    physkit::Material* material = m_Physics->CreateMaterial(0.6f, 0.6f, 0.0f);
    // The geometry has its type set but no field, so there is no surface to build a shape from.
    EXPECT_EQ(m_Physics->CreateShape(geometry, *material), nullptr) << "a height field shape needs its field";
    material->Release();
}
}
