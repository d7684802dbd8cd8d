// The particle system component and its step on a test game object: the
// sub-step sizes, emission by rate and bursts with the start delay, the birth
// spread of a sub-step's particles, ageing and kills, the state machine of
// play, pause and stop, the script particles, the settings' ranges and the
// stored form.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Misc/Tests/ManagerTestSupport.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ManagerSlots.h"
#include "Runtime/Particles/ActiveParticleSystems.h"
#include "Runtime/Particles/ParticleArrays.h"
#include "Runtime/Particles/ParticleModules.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleUpdateContext.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/StoredObjectForms.h"
#include "Tests/Support/TestGameObjects.h"

namespace
{
// The system comes back without a game object. A caller either hands it to one with
// AddComponentInternal or ends it itself with DestroyAndFreeObject; otherwise it would outlive the
// test.
ParticleSystem* ProduceSystem()
{
    return static_cast<ParticleSystem*>(Object::ProduceObject(ParticleSystem::s_ClassTypeRecord, &ParticleSystem::s_ClassTypeRecord,
                                                              0, kMemBaseObject, kCreateObjectDefault));
}

// Gives each test a stopped system on an active game object at the origin. Tests drive time
// themselves by calling SimulateStep or Simulate, so no frame loop runs and the time manager only
// supplies step sizes.
class ParticleSystemTest : public testing::Test
{
protected:
    ParticleSystemTest()
    {
        StartGameObjectClasses();
        // The registry has to stand before any system can play, because a playing system holds an
        // index in it.
        CreateActiveParticleSystems();
        m_GameObject = &MakeTestGameObject(m_GameObjectIDs, Vector3f::zero);
        m_System = ProduceSystem();
        // Cleared before Activate, since awakening a system with playOnAwake set starts it. Each
        // test then sets its modules first and picks its own moment for Play.
        m_System->GetMainSettings().playOnAwake = false;
        m_GameObject->AddComponentInternal(*m_System);
        m_GameObject->Activate();
    }
    ~ParticleSystemTest() override
    {
        // The objects go first, while the registry still exists: a system destroyed while playing
        // takes itself out of it.
        DestroyTestGameObjects(m_GameObjectIDs);
        DestroyActiveParticleSystems();
    }

    // Emission by rate alone from the emitter's point: no shape, no speed, long lives.
    void SetRateOnly(float rate)
    {
        // The call overwrites lifetime and speed as well as the rate, so a test that needs other
        // values for these sets them after it. With the shape off, particles start at the
        // emitter's own point and their positions can be worked out by hand.
        m_System->GetModules().shape.SetEnabled(false);
        InitialModule& initial = m_System->GetModules().initial;
        // At 100 s no particle dies of age in the short stepped runs, so the live count equals the
        // number emitted so far.
        initial.startLifetime.Reset(kMinMaxCurveConstant, 100.0f);
        initial.startSpeed.Reset(kMinMaxCurveConstant, 0.0f);
        m_System->GetModules().emission.rateOverTime.Reset(kMinMaxCurveConstant, rate);
    }

    // Being a member, the manager is in its slot before the constructor's body runs and leaves it
    // only after the destructor's body, so the objects have it for their whole life.
    ScopedManager<TimeManager> m_Time{kTimeManagerSlot};
    // MakeTestGameObject records each object here and the destructor destroys them all. A test
    // that makes further objects passes the same list and needs no cleanup of its own.
    std::vector<int> m_GameObjectIDs;
    GameObject* m_GameObject = nullptr;
    ParticleSystem* m_System = nullptr;
};

TEST_F(ParticleSystemTest, SubStepsSplitALongFrameUnderTheMaximumParticleTimestep)
{
    struct Case
    {
        bool fixed;
        bool unscaled;
        float dt;
        float expected;
    };
    // A scaled 0.1 s frame over the 0.03 s maximum needs four equal steps of 0.025 s; 0.02 s fits
    // whole, and so does 0.03 s, which just reaches the limit. With a fixed step the frame's
    // length does not matter: the result is the scaled 0.02 s or the unscaled 0.04 s.
    const Case cases[] = {{false, false, 0.1f, 0.025f}, {false, false, 0.02f, 0.02f}, {false, true, 0.03f, 0.03f},
                          {true, false, 0.1f, 0.02f},   {true, true, 0.1f, 0.04f}};
    ParticleUpdateContext context;
    PrepareUpdateContext(*m_System, context, 0.0f);
    // The expected sizes are worked out from these two values, so the test ends here if the
    // defaults differ.
    ASSERT_FLOAT_EQ(context.maximumParticleTimeStep, 0.03f);
    ASSERT_FLOAT_EQ(context.fixedTimeStep, 0.02f);
    // At half speed the fixed step spans twice the unscaled time.
    context.fixedUnscaledTimeStep = 0.04f;
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(ParticleSystem::StepSize(context, c.fixed, c.unscaled, c.dt), c.expected) << c.dt;
}

TEST_F(ParticleSystemTest, RateOverTimeHoldsTheCountItPredictsAtEachStep)
{
    // At 10 a second a step of 0.02 s is worth 0.2 particles, so about every fifth step emits one
    // and the fraction must survive the steps between.
    SetRateOnly(10.0f);
    m_System->Play();
    // By hand in floats: each sub-step's window of playback time gives rate x width more, whose integer part
    // is emitted while the fraction carries; float rounding may hold a particle back by one step, never more.
    float playback = 0.0f, carried = 0.0f;
    size_t expected = 0;
    double elapsed = 0.0;
    // 150 steps make 3 s, short of the 5 s loop, so the playback time summed here never has to
    // wrap.
    for (int step = 0; step < 150; ++step)
    {
        // The frame of 0.02 s is below the maximum particle timestep, so each call is a single
        // sub-step and matches one turn of the hand calculation.
        m_System->SimulateStep(0, 0.02f);
        elapsed += 0.02;
        const float previous = playback;
        playback += 0.02f;
        // The width is the difference of two rounded playback times, not 0.02 itself. The float
        // sum drifts a little, and a total close to a whole number can fall on either side of it.
        const float total = (playback - previous) * 10.0f + carried;
        expected += size_t(std::trunc(total));
        carried = total - std::trunc(total);
        EXPECT_EQ(m_System->GetParticleCount(), expected) << "at " << elapsed << " s";
        // The 1e-6 keeps a rounded-down product such as 0.9999999 from being floored to 0 when one
        // particle is really due.
        EXPECT_LE(double(expected), std::floor(10.0 * elapsed + 1e-6));
        EXPECT_GE(double(expected) + 1.0, std::floor(10.0 * elapsed + 1e-6));
    }
}

TEST_F(ParticleSystemTest, TheStartDelayHoldsPlaybackAndEmissionUntilConsumed)
{
    // The fixed step equals the time passed in below, so every call runs exactly one sub-step.
    m_Time->SetFixedDeltaTime(0.2f);
    SetRateOnly(0.0f);
    m_System->GetMainSettings().startDelay.Reset(kMinMaxCurveConstant, 0.5f);
    ParticleSystemEmissionBurst burst;
    burst.countCurve.Reset(kMinMaxCurveConstant, 5.0f);
    m_System->GetModules().emission.AddBurst(burst);
    m_System->Play();
    // The 0.5 s delay falls to 0.3 s, then 0.1 s, and the third step uses up the rest. The 0.1 s
    // left over in that step is not given to playback, which is still 0 afterwards.
    for (int step = 0; step < 3; ++step)
    {
        m_System->SimulateStep(kSimulateFixedTimeStep, 0.2f);
        EXPECT_EQ(m_System->GetRuntimeState().playbackTime, 0.0f) << step;
        EXPECT_EQ(m_System->GetParticleCount(), 0u) << step;
    }
    // The fourth step is the first one that plays. Its window starts at time 0, so the burst there
    // is neither lost to the delay nor fired early.
    m_System->SimulateStep(kSimulateFixedTimeStep, 0.2f);
    EXPECT_FLOAT_EQ(m_System->GetRuntimeState().playbackTime, 0.2f);
    EXPECT_EQ(m_System->GetParticleCount(), 5u) << "the burst at time 0";
}

TEST_F(ParticleSystemTest, AMovingWorldSpaceEmitterEmitsByTheDistanceItCovers)
{
    SetRateOnly(0.0f);
    // In world space particles stay where they were born while the emitter moves on, so the x
    // positions read below are world coordinates.
    m_System->GetMainSettings().moveWithTransform = kSimulationSpaceWorld;
    m_System->GetModules().emission.rateOverDistance.Reset(kMinMaxCurveConstant, 2.0f);
    Transform* transform = static_cast<Transform*>(m_GameObject->QueryTransform());
    m_System->Play();
    // A step before any move shows that the distance rate yields nothing from time alone, nor from
    // the placing of the emitter.
    m_System->SimulateStep(0, 0.02f);
    EXPECT_EQ(m_System->GetParticleCount(), 0u) << "standing still";
    for (int step = 1; step <= 4; ++step)
    {
        // Each step moves the emitter 0.5 m, worth exactly one particle at 2 a metre.
        transform->SetPosition(Vector3f(0.5f * float(step), 0.0f, 0.0f));
        m_System->SimulateStep(0, 0.02f);
    }
    // 2 m at 2 particles a metre, born along the way behind the emitter.
    EXPECT_EQ(m_System->GetParticleCount(), 4u);
    for (size_t i = 0; i < m_System->GetParticleCount(); ++i)
        EXPECT_LE(m_System->GetParticleArrays().position.x[i], 2.0f) << i;
}

TEST_F(ParticleSystemTest, ALoopingSystemFiresItsBurstOnceEveryLoop)
{
    // The rate is 0, so each particle counted below comes from a burst. With lives of 100 s none
    // is lost before the count.
    SetRateOnly(0.0f);
    m_System->GetMainSettings().lengthInSec = 0.5f;
    ParticleSystemEmissionBurst burst;
    burst.countCurve.Reset(kMinMaxCurveConstant, 3.0f);
    m_System->GetModules().emission.AddBurst(burst);
    m_System->Play();
    // 1.8 s: three loops completed.
    for (int step = 0; step < 90; ++step)
        m_System->SimulateStep(0, 0.02f);
    // Loops end at 0.5, 1.0 and 1.5 s. The burst fires at the start of the run and again after
    // each of these, 4 x 3 = 12 particles.
    EXPECT_EQ(m_System->GetRuntimeState().loopCount, 3);
    EXPECT_EQ(m_System->GetParticleCount(), 12u) << "the first loop's and three more";
}

TEST_F(ParticleSystemTest, ALongPendingTimeRunsInLargerSubStepsUntilFiveSecondsRemain)
{
    SetRateOnly(0.0f);
    m_System->Play();
    // One call takes the whole 12 s, so the choice of sub-step size is left to the system. Steps
    // of 0.03 s alone would divide 12 s into exactly 400 and leave nothing pending.
    m_System->SimulateStep(0, 12.0f);
    // Seven steps of 1 s, then steps of 12 / 400 s: 0.02 s stays pending, which the small steps alone would not leave.
    EXPECT_NEAR(m_System->GetRuntimeState().timeToSimulate, 0.02f, 1e-3f);
    // After 7 s in large steps, 166 steps of 0.03 s cover 4.98 of the remaining 5 s. That is 11.98
    // s played, or two loops of 5 s and 1.98 s into the third.
    EXPECT_NEAR(m_System->GetRuntimeState().playbackTime, 1.98f, 1e-3f);
    EXPECT_EQ(m_System->GetRuntimeState().loopCount, 2);
}

TEST_F(ParticleSystemTest, ParticlesOfOneSubStepAreSpreadBackOverIt)
{
    // A fixed step of 0.1 s at 100 a second puts ten births into one sub-step. Were they all born
    // at one moment, they would all have travelled equally far.
    m_Time->SetFixedDeltaTime(0.1f);
    SetRateOnly(100.0f);
    // Set after SetRateOnly, which puts the speed at 0. At speed 1 the distance along z equals the
    // particle's age in seconds.
    m_System->GetModules().initial.startSpeed.Reset(kMinMaxCurveConstant, 1.0f);
    m_System->Play();
    m_System->SimulateStep(kSimulateFixedTimeStep, 0.1f);
    const ParticleArrays& particles = m_System->GetParticleArrays();
    ASSERT_EQ(particles.GetCount(), 10u);
    std::vector<float> travelled;
    for (size_t i = 0; i < 10; ++i)
        travelled.push_back(particles.position.z[i]);
    // Sorted so that the test does not depend on the order in which the sub-step stores its new
    // particles.
    std::sort(travelled.begin(), travelled.end());
    // Birth fractions 0, 0.1, ..., 0.9 of the 0.1 s step at speed 1.
    for (size_t k = 0; k < 10; ++k)
        EXPECT_NEAR(travelled[k], 0.01f * float(k), 1e-5f) << k;
}

TEST_F(ParticleSystemTest, ANonLoopingSystemStopsEmittingAtItsEndAndKeepsItsParticles)
{
    SetRateOnly(10.0f);
    m_System->GetMainSettings().looping = false;
    m_System->GetMainSettings().lengthInSec = 1.0f;
    m_System->Play();
    // 75 steps are 1.5 s, half a second past the end, so emission that went on would show as extra
    // particles.
    for (int step = 0; step < 75; ++step)
        m_System->SimulateStep(0, 0.02f);
    // The tenth particle is due in the last window, (0.98, 1]: the run stops emitting as it reaches its end,
    // before that window's emission.
    EXPECT_EQ(m_System->GetParticleCount(), 9u);
    EXPECT_TRUE(m_System->GetRuntimeState().stopEmitting);
    // The end of emission is not the end of the run: the nine particles still have most of their
    // 100 s to live, and the system plays on for them.
    EXPECT_TRUE(m_System->IsPlaying());
}

// NeedsSizeDuringStep is static and reads only the module set, so these cases need neither the
// fixture nor a game object.
TEST(ParticleSizeOrderTest, SizesFollowEachMoveOnlyWhenAModuleReadsThemInTheStep)
{
    struct Case
    {
        const char* what;
        std::function<void(ParticleModuleSet&)> set;
        bool needed;
    };
    const Case cases[] = {
        {"no module", [](ParticleModuleSet&) {}, false},
        {"drag by size",
         [](ParticleModuleSet& m) {
             m.clampVelocity.SetEnabled(true);
             m.clampVelocity.drag.Reset(kMinMaxCurveConstant, 1.0f);
         },
         true},
        {"drag not by size",
         [](ParticleModuleSet& m) {
             m.clampVelocity.SetEnabled(true);
             m.clampVelocity.drag.Reset(kMinMaxCurveConstant, 1.0f);
             // The drag itself stays at 1, so this switch alone makes the difference from the case
             // above.
             m.clampVelocity.multiplyDragByParticleSize = false;
         },
         false},
        {"no drag", [](ParticleModuleSet& m) { m.clampVelocity.SetEnabled(true); }, false},
        {"collision", [](ParticleModuleSet& m) { m.collision.SetEnabled(true); }, true},
        {"trigger", [](ParticleModuleSet& m) { m.trigger.SetEnabled(true); }, true},
        {"lights sized", [](ParticleModuleSet& m) { m.lights.SetEnabled(true); }, true},
        {"lights not sized",
         [](ParticleModuleSet& m) {
             m.lights.SetEnabled(true);
             m.lights.sizeAffectsRange = false;
         },
         false},
        {"trails of sized lifetime",
         [](ParticleModuleSet& m) {
             m.trail.SetEnabled(true);
             m.trail.sizeAffectsLifetime = true;
         },
         true},
        {"trails", [](ParticleModuleSet& m) { m.trail.SetEnabled(true); }, false},
        {"a sub-emitter inheriting size",
         [](ParticleModuleSet& m) {
             m.sub.SetEnabled(true);
             // The entry is left without a target system; the inherit flag alone is enough to ask
             // for sizes.
             SubEmitterData data;
             data.properties = kSubEmitterInheritSize;
             m.sub.subEmitters.push_back(data);
         },
         true},
    };
    for (const Case& c : cases)
    {
        auto modules = std::make_unique<ParticleModuleSet>();
        // The drag is zeroed before the case runs, so that the case that only enables the module
        // really has none and the two drag cases set their own.
        modules->clampVelocity.drag.Reset(kMinMaxCurveConstant, 0.0f);
        // Each case gets a new module set, so nothing enabled by one case carries over to the
        // next.
        c.set(*modules);
        EXPECT_EQ(ParticleSystem::NeedsSizeDuringStep(*modules), c.needed) << c.what;
    }
}

TEST_F(ParticleSystemTest, WithoutSizeReadersTheSizesAreWrittenOnceAfterTheStepAtTheParticlesFinalAge)
{
    SetRateOnly(0.0f);
    SizeModule& size = m_System->GetModules().size;
    size.SetEnabled(true);
    // The constant curve multiplies the start size, so a start size of 1 must end as 3.
    size.curve.Reset(kMinMaxCurveConstant, 3.0f);
    m_System->Play();
    ScriptParticle record{};
    record.startLifetime = 10.0f;
    record.remainingLifetime = 10.0f;
    record.startSize = Vector3f::one;
    // Set after Play, so the new run keeps this particle. It is the only one, as the rate is 0.
    m_System->SetParticles(&record, 1);
    // A frame of several sub-steps.
    m_System->SimulateStep(0, 0.1f);
    const ParticleArrays& particles = m_System->GetParticleArrays();
    ASSERT_EQ(particles.GetCount(), 1u);
    ASSERT_TRUE(particles.hasSize);
    EXPECT_FLOAT_EQ(particles.size.x[0], 3.0f);
}

TEST_F(ParticleSystemTest, ParticlesPastTheirLifeDieInTheSubStepThatAgesThem)
{
    SetRateOnly(0.0f);
    m_System->Play();
    ScriptParticle record{};
    record.startLifetime = 1.0f;
    // Far less than the 0.02 s step, but above zero, so the particle is alive until the step ages
    // it.
    record.remainingLifetime = 0.0001f;
    record.startSize = Vector3f::one;
    m_System->SetParticles(&record, 1);
    // Checked before the step, so that the zero below is the step's doing and not a record refused
    // by SetParticles.
    ASSERT_EQ(m_System->GetParticleCount(), 1u);
    m_System->SimulateStep(0, 0.02f);
    EXPECT_EQ(m_System->GetParticleCount(), 0u);
}

TEST_F(ParticleSystemTest, ParticlesBornWithNoLifetimeLiveTheShortestLifeAndNoLonger)
{
    // 50 a second gives one particle for each 0.02 s step, so a new one is due while the previous
    // one is already far past its life.
    SetRateOnly(50.0f);
    m_System->GetModules().initial.startLifetime.Reset(kMinMaxCurveConstant, 0.0f);
    m_System->Play();
    for (int step = 0; step < 10; ++step)
    {
        m_System->SimulateStep(0, 0.02f);
        // Lives of 0.00001 s: at most the particle born at the step's end is left.
        EXPECT_LE(m_System->GetParticleCount(), 1u) << step;
    }
    // Stops emission without clearing. The step after it brings no new particle and ages any that
    // is left past its life, so the count must reach zero.
    m_System->Stop(kStopEmitting);
    m_System->SimulateStep(0, 0.02f);
    EXPECT_EQ(m_System->GetParticleCount(), 0u);
}

TEST_F(ParticleSystemTest, PlayStartsANewRunUnlessPausedAndNeedsAnActiveGameObject)
{
    SetRateOnly(10.0f);
    m_System->Play();
    EXPECT_TRUE(m_System->IsPlaying());
    EXPECT_GE(m_System->GetActiveIndex(), 0);
    // 0.4 s at 10 a second leaves a few particles alive. The assert on their number below matters:
    // with none, the check that a new run keeps them would prove nothing.
    for (int step = 0; step < 20; ++step)
        m_System->SimulateStep(0, 0.02f);
    const size_t live = m_System->GetParticleCount();
    ASSERT_GT(live, 0u);

    // Playing again starts a new run and keeps the particles.
    m_System->Play();
    EXPECT_EQ(m_System->GetRuntimeState().playbackTime, 0.0f);
    EXPECT_EQ(m_System->GetParticleCount(), live);

    // After a pause the same run continues.
    m_System->SimulateStep(0, 0.02f);
    // A paused system leaves the registry, so its index is -1 until it plays again.
    m_System->Pause();
    EXPECT_TRUE(m_System->IsPaused());
    EXPECT_EQ(m_System->GetActiveIndex(), -1);
    m_System->Play();
    // A new run would read 0 here; 0.02 s is the one step taken since the last Play.
    EXPECT_FLOAT_EQ(m_System->GetRuntimeState().playbackTime, 0.02f);

    // Stop(1), then Play before the last particle dies: emission goes on in a new run.
    m_System->Stop(kStopEmitting);
    EXPECT_TRUE(m_System->GetRuntimeState().stopEmitting);
    m_System->Play();
    // Play has to clear the flag that Stop set, or the new run would advance its time without
    // emitting.
    EXPECT_FALSE(m_System->GetRuntimeState().stopEmitting);
    EXPECT_EQ(m_System->GetRuntimeState().playbackTime, 0.0f);

    // Stop(0) on a paused system clears it and leaves it stopped.
    m_System->Pause();
    m_System->Stop(kStopEmittingAndClear);
    EXPECT_TRUE(m_System->IsStopped());
    EXPECT_EQ(m_System->GetParticleCount(), 0u);

    m_GameObject->Deactivate(0);
    // The call does nothing lasting: the system stays in the stopped state that the clear left it
    // in.
    m_System->Play();
    EXPECT_TRUE(m_System->IsStopped()) << "an inactive game object";
}

TEST_F(ParticleSystemTest, AwakeWithoutActivationNeitherPlaysNorRegisters)
{
    // The fixture has already activated the object with this flag off, so nothing is playing yet
    // and each awake call below shows its own effect.
    m_System->GetMainSettings().playOnAwake = true;
    // Under this mode the flag alone must not start the system. The same object then starts under
    // kAwakeAfterLoad, which shows that the mode decides and not the settings.
    m_System->AwakeAfterLoad(AwakeFromLoadMode(16));
    EXPECT_TRUE(m_System->IsStopped());
    EXPECT_EQ(m_System->GetActiveIndex(), -1);
    m_System->AwakeAfterLoad(kAwakeAfterLoad);
    EXPECT_TRUE(m_System->IsPlaying());
    EXPECT_GE(m_System->GetActiveIndex(), 0);
}

TEST_F(ParticleSystemTest, SetParticlesLowersRemainingLifetimesToTheStartLifetimeInTheCallersRecords)
{
    ScriptParticle records[2] = {};
    records[0].startLifetime = 2.0f;
    // More life left than the particle was given: 5 s against 2 s. The second record, at 1 s of 2
    // s, is valid and must come through unchanged.
    records[0].remainingLifetime = 5.0f;
    records[1].startLifetime = 2.0f;
    records[1].remainingLifetime = 1.0f;
    records[1].startSize = Vector3f(1.0f, 2.0f, 3.0f);
    m_System->SetParticles(records, 2);
    // SetParticles writes into the caller's array. A caller that reuses its records sees the
    // lowered value without reading the particles back.
    EXPECT_FLOAT_EQ(records[0].remainingLifetime, 2.0f);
    ASSERT_EQ(m_System->GetParticleCount(), 2u);
    ScriptParticle back[2];
    ASSERT_EQ(m_System->GetParticles(back, 2), 2u);
    EXPECT_FLOAT_EQ(back[0].remainingLifetime, 2.0f);
    EXPECT_FLOAT_EQ(back[1].remainingLifetime, 1.0f);
    EXPECT_EQ(back[1].startSize, Vector3f(1.0f, 2.0f, 3.0f)) << "unequal sizes switch 3D size on";
    // The largest single component over all records: 3 from the second, as the first has size
    // zero.
    EXPECT_FLOAT_EQ(m_System->GetRuntimeState().maxScriptParticleSize, 3.0f);
}

TEST_F(ParticleSystemTest, ADestroyedPlayingSystemLeavesTheRegistry)
{
    GameObject& other = MakeTestGameObject(m_GameObjectIDs, Vector3f::zero);
    ParticleSystem* doomed = ProduceSystem();
    other.AddComponentInternal(*doomed);
    other.Activate();
    // The doomed system plays first and m_System second, so the removal below takes out an entry
    // that does not belong to the survivor.
    doomed->Play();
    m_System->Play();
    ASSERT_EQ(GetActiveParticleSystems()->systems.size(), 2u);
    DestroyObjectImmediate(doomed, false);
    ASSERT_EQ(GetActiveParticleSystems()->systems.size(), 1u);
    EXPECT_EQ(GetActiveParticleSystems()->systems[0], m_System);
    // The survivor's stored index has to agree with its place in the list after the removal, since
    // that index is how a system finds its own entry.
    EXPECT_EQ(m_System->GetActiveIndex(), 0);
    // Runs over the registry once more after the destruction; a stale entry would lead it to the
    // destroyed system.
    ParticleSystem::EndUpdateAll();
}

TEST_F(ParticleSystemTest, TheDisableStopActionDeactivatesTheGameObjectWhenTheRunEnds)
{
    // With no particles there is nothing to wait for, so the run can end right after emission
    // stops.
    SetRateOnly(0.0f);
    m_System->GetMainSettings().stopAction = kStopActionDisable;
    m_System->Play();
    m_System->Stop(kStopEmitting);
    // The stop takes effect here and not within Stop: this pass finds the run over, takes the
    // system out of the registry and carries out the stop action. No simulation step is needed in
    // between.
    ParticleSystem::EndUpdateAll();
    EXPECT_TRUE(m_System->IsStopped());
    EXPECT_EQ(m_System->GetActiveIndex(), -1);
    EXPECT_FALSE(m_GameObject->IsActive());
}

TEST_F(ParticleSystemTest, TheStoredFormRoundTripsByteForByteAndHoldsTheRanges)
{
    ParticleSystemMainSettings& settings = m_System->GetMainSettings();
    // The values set from here on cover different kinds of stored data: plain numbers, a flag, a
    // two-constant curve, a curve, a two-colour gradient and a burst list. A part lost in reading
    // would then change the bytes written again.
    settings.lengthInSec = 3.5f;
    settings.looping = false;
    settings.stopAction = kStopActionCallback;
    settings.randomSeed = 1234;
    settings.startDelay.SetTwoConstants(0.25f, 0.75f);
    InitialModule& initial = m_System->GetModules().initial;
    initial.startLifetime.Reset(kMinMaxCurveCurve, 2.0f);
    initial.startColor.SetTwoColors(ColorRGBAf(1, 0, 0, 1), ColorRGBAf(0, 0, 1, 0.5f));
    initial.maxNumParticles = 77;
    ParticleSystemEmissionBurst burst;
    burst.time = 0.5f;
    burst.cycleCount = 3;
    m_System->GetModules().emission.AddBurst(burst);
    m_System->GetModules().emission.rateOverDistance.Reset(kMinMaxCurveConstant, 4.0f);

    const StoredForm stored = StoreObject(*m_System);
    // The same bytes go through both ways of reading. They must give the same object, since the
    // second store is compared with the first either way.
    for (bool converting : {false, true})
    {
        SCOPED_TRACE(converting ? "converting read" : "stream read");
        ParticleSystem* loaded = ProduceSystem();
        if (converting)
            ConvertingReadObject(stored, *loaded);
        else
            EXPECT_EQ(StreamReadObject(stored, *loaded), stored.bytes.size());
        const StoredForm again = StoreObject(*loaded);
        EXPECT_TRUE(std::equal(stored.bytes.begin(), stored.bytes.end(), again.bytes.begin(), again.bytes.end()));
        EXPECT_EQ(loaded->GetModules().initial.maxNumParticles, 77);
        EXPECT_EQ(loaded->GetModules().emission.burstCount, 1);
        DestroyAndFreeObject(loaded);
    }

    // Written straight through the reference, which checks nothing, so the stored form really
    // holds the bad values and the limits are applied by the read.
    settings.lengthInSec = 0.0f;
    settings.simulationSpeed = 250.0f;
    const StoredForm outOfRange = StoreObject(*m_System);
    ParticleSystem* loaded = ProduceSystem();
    StreamReadObject(outOfRange, *loaded);
    // A zero duration is raised to the smallest allowed one, 0.0001 s, and a speed of 250 is cut
    // to 100.
    EXPECT_FLOAT_EQ(loaded->GetMainSettings().lengthInSec, 0.0001f);
    EXPECT_FLOAT_EQ(loaded->GetMainSettings().simulationSpeed, 100.0f);
    DestroyAndFreeObject(loaded);
    // The setter keeps the same upper limit as the read. The settings reference still belongs to
    // the fixture's own system, which held 250 until this call.
    m_System->SetSimulationSpeed(150.0f);
    EXPECT_FLOAT_EQ(settings.simulationSpeed, 100.0f);
}

// The main settings as older versions of the class stored them.
struct LegacyMainSettings
{
    int16_t version = 1;
    // The has... flags are not stored themselves. They decide which fields the record contains, so
    // one struct can stand for several layouts.
    bool hasStartDelay = false;
    float startDelay = 0.0f;
    bool hasBoolSpace = false;
    bool moveWithTransform = true;
    bool hasSeed = false;
    int32_t randomSeed = 0;

    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // Only some transfer functions take a version. The check at compile time lets the same
        // Transfer serve those without SetVersion.
        if constexpr (requires { transfer.SetVersion(int16_t(1)); })
            transfer.SetVersion(version);
        // Each record stores this same duration, and the test looks for 2 s after every read to
        // see that the common fields arrive whatever the version.
        float length = 2.0f;
        transfer.Transfer(length, "lengthInSec");
        if (hasStartDelay)
            transfer.Transfer(startDelay, "startDelay");
        if (hasBoolSpace)
            transfer.Transfer(moveWithTransform, "moveWithTransform");
        // The bool before it takes one byte; the padding puts the four-byte seed back on an
        // aligned offset.
        transfer.Align();
        if (hasSeed)
            transfer.Transfer(randomSeed, "randomSeed");
    }
};

TEST_F(ParticleSystemTest, OlderStoredMainSettingsAreConvertedByVersion)
{
    // The fields after the record are the settings expected once it has been read.
    struct Case
    {
        const char* name;
        LegacyMainSettings stored;
        float startDelay;
        int32_t space;
        int32_t scalingMode;
        bool autoRandomSeed;
        uint32_t randomSeed;
    };
    // The records are filled in field order: {3, false, 0, false, true, true, 1234} is version 3
    // with no delay and no space, and with seed 1234. A stored seed of 0 turns into an automatic
    // seed and any other into a fixed one. A space of true becomes local and false becomes world.
    // Version 1 gets the shape scaling mode, the later ones the local mode.
    const Case cases[] = {
        {"version 1 with a plain start delay", {1, true, 0.75f}, 0.75f, kSimulationSpaceLocal, kScalingModeShape, true, 0},
        {"version 1 without a start delay", {1}, 0.0f, kSimulationSpaceLocal, kScalingModeShape, true, 0},
        {"version 3 with seed 0", {3, false, 0, false, true, true, 0}, 0.0f, kSimulationSpaceLocal, kScalingModeLocal, true, 0},
        {"version 3 with a seed", {3, false, 0, false, true, true, 1234}, 0.0f, kSimulationSpaceLocal, kScalingModeLocal, false, 1234},
        {"version 4 with a false space", {4, false, 0, true, false}, 0.0f, kSimulationSpaceWorld, kScalingModeLocal, true, 0},
        {"version 4 with a true space", {4, false, 0, true, true}, 0.0f, kSimulationSpaceLocal, kScalingModeLocal, true, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Transfer is not const, so a copy of the const case is stored.
        LegacyMainSettings record = c.stored;
        const StoredForm stored = StoreRecord(record, "ParticleSystem");
        ParticleSystem* loaded = ProduceSystem();
        // Neither version 3 case expects this pair of values, so a read that leaves the seed
        // settings alone fails in both.
        loaded->GetMainSettings().autoRandomSeed = false;
        loaded->GetMainSettings().randomSeed = 99;
        ConvertingReadObject(stored, *loaded);
        const ParticleSystemMainSettings& settings = loaded->GetMainSettings();
        EXPECT_FLOAT_EQ(settings.lengthInSec, 2.0f);
        // Older records hold the delay as a single float; it has to arrive as a constant curve
        // with that value.
        EXPECT_EQ(settings.startDelay.GetState(), kMinMaxCurveConstant);
        EXPECT_FLOAT_EQ(settings.startDelay.GetScalar(), c.startDelay);
        EXPECT_EQ(settings.moveWithTransform, c.space);
        EXPECT_EQ(settings.scalingMode, c.scalingMode);
        // Only the version 3 records carry a seed, so only there do the seed settings follow from
        // the stored data.
        if (c.stored.version == 3)
        {
            EXPECT_EQ(settings.autoRandomSeed, c.autoRandomSeed);
            EXPECT_EQ(settings.randomSeed, c.randomSeed);
        }
        DestroyAndFreeObject(loaded);
    }
}

TEST_F(ParticleSystemTest, TheConsistencyCheckTiesPrewarmToLoopingAndDropsTheStartDelayOfAPrewarmedSystem)
{
    ParticleSystemMainSettings& settings = m_System->GetMainSettings();
    // Prewarm fills a loop with its steady state, so without looping the check switches it off.
    settings.looping = false;
    settings.prewarm = true;
    m_System->CheckConsistency();
    EXPECT_FALSE(settings.prewarm);
    settings.looping = true;
    settings.prewarm = true;
    // A delay drawn between 1 and 2 s. The check replaces the whole curve by the constant 0, which
    // is why the state is tested as well as the value.
    settings.startDelay.SetTwoConstants(1.0f, 2.0f);
    m_System->CheckConsistency();
    EXPECT_EQ(settings.startDelay.GetState(), kMinMaxCurveConstant);
    EXPECT_EQ(settings.startDelay.GetScalar(), 0.0f);
}

// Ten million particles at ten million a second: the stored count is cut to
// the limit with a line naming the object, and a step makes no more than that.
TEST_F(ParticleSystemTest, TheConsistencyCheckCapsAHugeParticleCountAndTheStepHoldsToIt)
{
    m_GameObject->SetName("Spray");
    // One step of 0.02 s at this rate is due 200,000 particles, twice the limit, so the count
    // after the step is set by the cap and not by the rate.
    SetRateOnly(1.0e7f);
    m_System->GetModules().initial.maxNumParticles = 10000000;
    LogCapture log;
    m_System->CheckConsistency();
    EXPECT_EQ(m_System->GetModules().initial.maxNumParticles, 100000);
    EXPECT_TRUE(log.HasMessage("Particle System Spray: maxNumParticles 10000000 is above the limit of 100000"));
    m_System->Play();
    m_System->SimulateStep(0, 0.02f);
    EXPECT_EQ(m_System->GetParticleCount(), 100000u);
    log.Clear();
    // The count is now exactly 100000. The limit is inclusive, so a second check neither changes
    // nor reports anything.
    m_System->CheckConsistency();
    EXPECT_TRUE(log.GetEntries().empty()) << "the limit itself is kept";
}

TEST_F(ParticleSystemTest, APrewarmedLoopingSystemStartsWithTheSteadyStateCount)
{
    SetRateOnly(10.0f);
    // Shorter than the 5 s loop, so the oldest particles of the prewarmed loop are already dead
    // when playback begins.
    m_System->GetModules().initial.startLifetime.Reset(kMinMaxCurveConstant, 3.0f);
    m_System->GetMainSettings().prewarm = true;
    m_System->Play();
    EXPECT_TRUE(m_System->IsPlaying());
    // The last 3 s of a 5 s loop at 10 a second.
    EXPECT_NEAR(double(m_System->GetParticleCount()), 30.0, 1.0);
    // The prewarm happens within Play and leaves the visible run at its very start.
    EXPECT_EQ(m_System->GetRuntimeState().playbackTime, 0.0f);
    const size_t prewarmed = m_System->GetParticleCount();
    // One more second: about ten particles are born and ten die. A prewarm that gave all particles
    // the same age would not hold the count.
    for (int step = 0; step < 50; ++step)
        m_System->SimulateStep(0, 0.02f);
    EXPECT_NEAR(double(m_System->GetParticleCount()), double(prewarmed), 1.0) << "the count holds";
}

TEST_F(ParticleSystemTest, SimulateWithRestartMatchesTheSameTimeInFrames)
{
    struct Case
    {
        const char* name;
        std::function<void(ParticleModuleSet&)> modules;
        // The steps' own error: half an acceleration a times the step times the age, a h T / 2.
        float tolerance;
    };
    // The closed form of the curves' integrals against the steps: gravity, a velocity ramp, a force and a spin.
    const Case cases[] = {
        {"start speed", [](ParticleModuleSet&) {}, 1e-3f},
        {"gravity", [](ParticleModuleSet& m) { m.initial.gravityModifier.Reset(kMinMaxCurveConstant, 1.0f); }, 0.1f},
        {"velocity ramp",
         [](ParticleModuleSet& m) {
             m.velocity.SetEnabled(true);
             m.velocity.x.Reset(kMinMaxCurveCurve, 3.0f);
             m.velocity.y.Reset(kMinMaxCurveCurve, 0.0f);
             m.velocity.z.Reset(kMinMaxCurveCurve, 0.0f);
         },
         0.03f},
        {"force",
         [](ParticleModuleSet& m) {
             m.force.SetEnabled(true);
             m.force.y.Reset(kMinMaxCurveConstant, 4.0f);
         },
         0.04f},
        {"rotation",
         [](ParticleModuleSet& m) {
             m.rotation.SetEnabled(true);
             m.rotation.curve.Reset(kMinMaxCurveConstant, 2.0f);
         },
         1e-3f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Both systems are set up by the same code and get the same fixed seed, so any difference
        // in the results comes from the way the time was simulated.
        const auto configure = [&c](ParticleSystem& system) {
            InitialModule& initial = system.GetModules().initial;
            initial.startLifetime.Reset(kMinMaxCurveConstant, 1.0f);
            initial.startSpeed.Reset(kMinMaxCurveConstant, 2.0f);
            // 0.34 particles a sub-step: no running total comes within the prewarm's 0.0001 head start of a
            // whole particle, so both emit alike.
            system.GetModules().emission.rateOverTime.Reset(kMinMaxCurveConstant, 17.0f);
            system.GetMainSettings().looping = false;
            system.GetMainSettings().autoRandomSeed = false;
            system.GetMainSettings().randomSeed = 7;
            system.GetMainSettings().playOnAwake = false;
            // The closed form draws the shape's randoms in another order than the steps do.
            system.GetModules().shape.SetEnabled(false);
            // Applied last, so a case can override the common settings.
            c.modules(system.GetModules());
        };
        GameObject& simulatedObject = MakeTestGameObject(m_GameObjectIDs, Vector3f::zero);
        GameObject& framedObject = MakeTestGameObject(m_GameObjectIDs, Vector3f::zero);
        ParticleSystem* simulated = ProduceSystem();
        ParticleSystem* framed = ProduceSystem();
        configure(*simulated);
        configure(*framed);
        simulatedObject.AddComponentInternal(*simulated);
        framedObject.AddComponentInternal(*framed);
        simulatedObject.Activate();
        framedObject.Activate();

        // 0.9 s is less than the 1 s lifetime, so every particle emitted is still alive in both
        // systems when they are compared.
        simulated->Simulate(kSimulateFixedTimeStep | kSimulateRestart, 0.9f);
        EXPECT_TRUE(simulated->IsPaused());
        // Without batches the system would have been stepped, and the comparison would only set
        // steps against steps.
        EXPECT_FALSE(simulated->GetRuntimeState().proceduralBatches.empty()) << "computed in closed form";
        framed->Play();
        // 45 steps of 0.02 s make the same 0.9 s. At 0.34 particles a step that is 15.3, so 15
        // particles are due in each system.
        for (int step = 0; step < 45; ++step)
            framed->SimulateStep(kSimulateFixedTimeStep, 0.02f);
        // The loop below uses one index for both lists, so unequal counts must end the test here.
        ASSERT_EQ(simulated->GetParticleCount(), framed->GetParticleCount());
        EXPECT_NEAR(simulated->GetRuntimeState().playbackTime, framed->GetRuntimeState().playbackTime, 1e-4f);
        const ParticleArrays& a = simulated->GetParticleArrays();
        const ParticleArrays& b = framed->GetParticleArrays();
        for (const auto& [first, second] : {std::pair{&a.position.x, &b.position.x}, std::pair{&a.position.y, &b.position.y},
                                            std::pair{&a.position.z, &b.position.z}, std::pair{&a.rotation.z, &b.rotation.z}})
        {
            // Only the first GetCount() entries belong to live particles, so the copy stops there.
            std::vector<float> closed(first->begin(), first->begin() + a.GetCount());
            std::vector<float> stepped(second->begin(), second->begin() + b.GetCount());
            // The two ways need not store their particles in the same order. Each component is
            // sorted by itself, so the lists are compared as sets of values and not particle by
            // particle.
            std::sort(closed.begin(), closed.end());
            std::sort(stepped.begin(), stepped.end());
            for (size_t i = 0; i < stepped.size(); ++i)
                EXPECT_NEAR(closed[i], stepped[i], c.tolerance) << i;
        }
    }
}

TEST_F(ParticleSystemTest, SimulateWithRestartRunsOnlyTheWindowInWhichParticlesCanStillLive)
{
    SetRateOnly(10.0f);
    m_System->GetModules().initial.startLifetime.Reset(kMinMaxCurveConstant, 1.0f);
    m_System->GetMainSettings().looping = false;
    m_System->Simulate(kSimulateFixedTimeStep | kSimulateRestart, 2.0f);
    // The skipped first second still counts as played: the time reads 2 s although only particles
    // of the last second are alive.
    EXPECT_NEAR(m_System->GetRuntimeState().playbackTime, 2.0f, 0.03f);
    EXPECT_NEAR(double(m_System->GetParticleCount()), 10.0, 1.0) << "the last second's particles";

    // Past the duration and the lifetime nothing can live: stopped and empty, its next play a new run.
    m_System->Simulate(kSimulateFixedTimeStep | kSimulateRestart, 7.0f);
    EXPECT_EQ(m_System->GetParticleCount(), 0u);
    EXPECT_TRUE(m_System->GetRuntimeState().stopEmitting);
    EXPECT_TRUE(m_System->IsStopped());
    EXPECT_TRUE(m_System->GetRuntimeState().needRestart);

    // A looping system without prewarm simulates the whole time in steps.
    m_System->GetMainSettings().looping = true;
    m_System->Simulate(kSimulateFixedTimeStep | kSimulateRestart, 3.0f);
    EXPECT_NEAR(m_System->GetRuntimeState().playbackTime, 3.0f, 0.03f);
    // The count is again that of one lifetime, 10 a second for 1 s, this time because older
    // particles died in the steps.
    EXPECT_NEAR(double(m_System->GetParticleCount()), 10.0, 1.0);
}

TEST_F(ParticleSystemTest, APrewarmBeyondFloatPrecisionIsAbandonedWithAnError)
{
    SetRateOnly(10.0f);
    // Near 1,000,000 neighbouring floats lie 0.0625 apart, so adding a step of 0.02 s to such a
    // time leaves it unchanged.
    m_System->GetModules().initial.startLifetime.Reset(kMinMaxCurveConstant, 1000000.0f);
    m_System->GetMainSettings().lengthInSec = 100000.0f;
    m_System->GetMainSettings().prewarm = true;
    LogCapture log("Precision issue");
    // No time is asked for beyond the restart, so the prewarm is the only work that can raise the
    // error.
    m_System->Simulate(kSimulateFixedTimeStep | kSimulateRestart, 0.0f);
    EXPECT_TRUE(log.HasMessage("Precision issue while prewarming particle system - 'Duration' or 'Start Lifetime' is "
                               "likely a too large value."));
    EXPECT_EQ(m_System->GetParticleCount(), 0u);
    // The abandoned prewarm leaves the system empty and no longer emitting, not half filled.
    EXPECT_TRUE(m_System->GetRuntimeState().stopEmitting);
}
}

TEST_F(ParticleSystemTest, OnlySettingsWithAClosedFormLetASystemBeCulled)
{
    struct Case
    {
        const char* name;
        // Each change works on a new system with default settings, which itself may be culled, so
        // a refusal comes from the settings changed in that case.
        std::function<void(ParticleSystem&)> change;
        bool allowed;
    };
    const Case cases[] = {
        {"defaults", [](ParticleSystem&) {}, true},
        {"world space", [](ParticleSystem& s) { s.GetMainSettings().moveWithTransform = kSimulationSpaceWorld; }, false},
        {"stop action", [](ParticleSystem& s) { s.GetMainSettings().stopAction = kStopActionCallback; }, false},
        {"rate over distance", [](ParticleSystem& s) { s.GetModules().emission.rateOverDistance.SetScalar(1.0f); }, false},
        {"noise", [](ParticleSystem& s) { s.GetModules().noise.SetEnabled(true); }, false},
        {"limit velocity", [](ParticleSystem& s) { s.GetModules().clampVelocity.SetEnabled(true); }, false},
        {"per-particle trails", [](ParticleSystem& s) { s.GetModules().trail.SetEnabled(true); }, false},
        {"ribbon trails",
         [](ParticleSystem& s) {
             s.GetModules().trail.SetEnabled(true);
             // The module is enabled as in the case before; only the mode differs, and ribbons do
             // not stand in the way of culling.
             s.GetModules().trail.mode = kTrailRibbon;
         },
         true},
        {"gravity curve", [](ParticleSystem& s) { s.GetModules().initial.gravityModifier.Reset(kMinMaxCurveCurve, 1.0f); }, false},
        {"endless life",
         [](ParticleSystem& s) { s.GetModules().initial.startLifetime.SetScalar(std::numeric_limits<float>::infinity()); },
         false},
        {"looping arc", [](ParticleSystem& s) { s.GetModules().shape.arc.mode = kMultiModeLoop; }, false},
        {"looping arc without a shape",
         [](ParticleSystem& s) {
             s.GetModules().shape.arc.mode = kMultiModeLoop;
             // The arc still loops, but a disabled module's settings do not count.
             s.GetModules().shape.SetEnabled(false);
         },
         true},
        {"velocity curve", [](ParticleSystem& s) {
             s.GetModules().velocity.SetEnabled(true);
             s.GetModules().velocity.x.Reset(kMinMaxCurveCurve, 2.0f);
         },
         true},
        {"force per frame", [](ParticleSystem& s) {
             s.GetModules().force.SetEnabled(true);
             s.GetModules().force.randomizePerFrame = true;
         },
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ParticleSystem* system = ProduceSystem();
        c.change(*system);
        // Asked directly of a system that has never played and has no game object: the answer
        // depends on the settings alone.
        EXPECT_EQ(system->ComputeProceduralAllowed(), c.allowed);
        DestroyAndFreeObject(system);
    }
}

TEST_F(ParticleSystemTest, ACleanCullableSystemBoundsWhereItsSettingsLetParticlesGoAndAnEmptyDirtyOneOnlyItsPoint)
{
    InitialModule& initial = m_System->GetModules().initial;
    m_System->GetModules().shape.SetEnabled(false);
    initial.startLifetime.Reset(kMinMaxCurveConstant, 2.0f);
    initial.startSpeed.Reset(kMinMaxCurveConstant, 5.0f);
    initial.startSize.Reset(kMinMaxCurveConstant, 1.0f);
    // With a rate of 0 no particle is ever born, so the bounds measured below can only come from
    // the settings.
    m_System->GetModules().emission.rateOverTime.Reset(kMinMaxCurveConstant, 0.0f);
    m_System->Play();
    // The wide bounds are only used for a system that may be culled; otherwise the numbers below
    // would not apply.
    ASSERT_TRUE(m_System->GetRuntimeState().proceduralAllowed);
    Vector3f center, extent;
    m_System->GetWorldBounds(center, extent);
    // z from 0 to speed x lifetime, grown by 0.71 of the start size on every side, though no particle lives.
    EXPECT_NEAR(center.z, 5.0f, 1e-4f);
    EXPECT_NEAR(extent.z, 5.0f + 0.71f, 1e-4f);
    EXPECT_NEAR(extent.x, 0.71f, 1e-4f);

    // A dirty system is no longer described by its settings, so its bounds follow the particles it
    // has. After Clear there are none, and only a tiny box around the emitter's point is left.
    m_System->SetDirty();
    m_System->Clear();
    m_System->GetWorldBounds(center, extent);
    EXPECT_NEAR(extent.z, 0.00001f, 1e-6f);
}

TEST_F(ParticleSystemTest, AShapeOnAnotherMeshRendererEmitsWhereThatRendererStands)
{
    // Ten metres from the system's own object, so the two possible emitter positions cannot be
    // confused.
    GameObject& holder = MakeTestGameObject(m_GameObjectIDs, Vector3f(10.0f, 0.0f, 0.0f));
    auto* renderer = static_cast<MeshRenderer*>(Object::ProduceObject(MeshRenderer::s_ClassTypeRecord, &MeshRenderer::s_ClassTypeRecord,
                                                                      0, kMemBaseObject, kCreateObjectDefault));
    holder.AddComponentInternal(*renderer);
    ShapeModule& shape = m_System->GetModules().shape;
    shape.SetEnabled(true);
    shape.type = kShapeMeshRenderer;
    shape.meshRenderer = renderer;
    // Play already takes the emitter's position, so no step is needed before it is read.
    m_System->Play();
    EXPECT_EQ(m_System->GetRuntimeState().emitterPosition, Vector3f(10.0f, 0.0f, 0.0f));
    shape.SetEnabled(false);
    // A second Play is needed, as the emitter position is checked at the start of a run. The shape
    // still names the renderer, but a disabled shape no longer decides the place.
    m_System->Play();
    EXPECT_EQ(m_System->GetRuntimeState().emitterPosition, Vector3f::zero) << "its own transform again";
}

TEST_F(ParticleSystemTest, APrewarmEndsWhenSubEmittersNameEachOtherInARing)
{
    GameObject& other = MakeTestGameObject(m_GameObjectIDs, Vector3f::zero);
    ParticleSystem* partner = ProduceSystem();
    partner->GetMainSettings().playOnAwake = false;
    other.AddComponentInternal(*partner);
    other.Activate();
    // Each system names the other as its sub-emitter on death. Following sub-emitters to add up
    // their lives would go round this ring for ever, so the search must end by itself.
    for (auto [system, target] : {std::pair{m_System, partner}, std::pair{partner, m_System}})
    {
        system->GetModules().initial.startLifetime.Reset(kMinMaxCurveConstant, 1.0f);
        system->GetModules().sub.SetEnabled(true);
        system->GetModules().sub.subEmitters.push_back(SubEmitterData{PPtr<ParticleSystem>(target), kSubEmitterDeath, 0});
    }
    // This also sets the lifetime to 100 s, so the 1 s given in the loop has to be set again on
    // the next line.
    SetRateOnly(10.0f);
    m_System->GetModules().initial.startLifetime.Reset(kMinMaxCurveConstant, 1.0f);
    m_System->GetMainSettings().prewarm = true;
    m_System->Simulate(kSimulateFixedTimeStep | kSimulateRestart, 0.0f);
    EXPECT_TRUE(m_System->IsPaused());
    // The window reaches back over the sub-emitters' lives, so a whole second of particles lives.
    EXPECT_NEAR(double(m_System->GetParticleCount()), 10.0, 1.0);
}
