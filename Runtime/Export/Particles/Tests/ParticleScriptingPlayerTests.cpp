// The managed particle system API in the running player: a probe behaviour
// drives emitters of a scene built from JSON through every call of
// FenraEngine.ParticleSystem and its module views, and the native systems
// are read back after the frame.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <cstring>
#include <string>
#include <vector>

#include "Platform/Orrery/Registration.h"
#include "Runtime/Export/Core/AnimationCurve.h"
#include "Runtime/Export/Core/EngineObject.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Core/Time.h"
#include "Runtime/Export/Core/Tests/ManagedApiTestSupport.h"
#include "Runtime/Export/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleArrays.h"
#include "Runtime/Particles/ParticleModules.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/LogCapture.h"

namespace particle_scripting_test
{
namespace
{
using Managed = FenraEngine::ParticleSystem;

// Run once by the probe's next Update, with the probe's own system.
std::function<void(Managed*)> s_Action;

// Carries a test's closure into script code. Run stores it in s_Action, and the next Update calls
// it with the ParticleSystem on the probe's own game object; frames without an action do nothing.
// In the scene built by Start only "Parent" has this probe, so actions receive the parent's
// system.
class ScriptingProbe : public FenraEngine::ScriptBehaviour
{
public:
    void Update()
    {
        if (!s_Action)
            return;
        auto action = std::move(s_Action);
        // A moved-from std::function is left in an unspecified state, so it is emptied explicitly;
        // the test above and the check in Run rely on that. Emptying before the call also keeps an
        // action that raises an exception from running again next frame.
        s_Action = nullptr;
        action(GetComponent<Managed>());
    }
};
const orrery::MethodDefinition kProbeMethods[] = {ORRERY_METHOD(ScriptingProbe, Update)};
// The scene names this class as "ParticleScriptingTests.dll:ScriptingProbe", so the class name
// here and the assembly name below must agree with that string.
const orrery::ClassDefinition kClasses[] = {{.namespaceName = "", .name = "ScriptingProbe", ORRERY_CLASS(ScriptingProbe),
                                             .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>,
                                             .methods = kProbeMethods}};
const orrery::AssemblyDefinition kAssembly{"ParticleScriptingTests", kClasses};

::ParticleSystem& Native(Managed* system)
{
    // The managed object must still have its native system, as the pointer is dereferenced
    // directly. The test that destroys its system does not come through here.
    return *static_cast<::ParticleSystem*>(system->GetCachedPtr());
}

// A looping emitter of 20 particles a second that waits for the script to play it.
std::string Emitter(const std::string& extraFields = "")
{
    // Extra fields are pasted right after the emission module's closing brace, so non-empty text
    // has to begin with a comma.
    return R"({"class": "ParticleSystem", "fields": {"playOnAwake": false, "ShapeModule": {"enabled": false},
               "InitialModule": {"startLifetime": {"scalar": 10}, "startSpeed": {"scalar": 0}},
               "EmissionModule": {"rateOverTime": {"scalar": 20}})" +
           extraFields + "}}";
}

class ParticleScriptingPlayerTest : public testing::Test
{
protected:
    // "Parent" with the probe and, below it, "Child".
    void Start()
    {
        orrery::RegisterAssembly(kAssembly);
        SceneDocument scene;
        // The parent comes first because the child's m_Father needs the ID of its transform.
        const auto parent = scene.AddGameObject("Parent", {Emitter(), SceneDocument::Script("ParticleScriptingTests.dll:ScriptingProbe")});
        scene.AddGameObject("Child", {Emitter()}, R"({"m_Father": )" + SceneDocument::Reference(parent.transform) + "}");
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        ASSERT_TRUE(m_Game.Start());
    }
    void TearDown() override
    {
        // An action that never ran may hold references to locals of the finished test, so it is
        // dropped before the game is stopped.
        s_Action = nullptr;
        m_Game.Stop();
    }
    // The action in the next frame's Update, then the rest of the frames.
    void Run(std::function<void(Managed*)> action, int frames = 1)
    {
        // The action runs in the first of the frames; the others only let the game go on, so
        // Run(action, 30) acts once and then plays 29 more frames.
        s_Action = std::move(action);
        m_Game.RunFrames(frames);
        // Without this check, a probe that failed to load would let a test pass with none of its
        // expectations evaluated.
        EXPECT_FALSE(s_Action) << "the probe ran the action";
    }
    static ::ParticleSystem& SystemOf(const char* name)
    {
        // The object is looked up by name through the managed API on each call, and NullCheck
        // stops the test there if the component is missing.
        return Native(orrery::NullCheck(FenraEngine::GameObject::Find(orrery::String::New(name))->GetComponent<Managed>()));
    }
    static ::ParticleSystem& Child() { return SystemOf("Child"); }

    GameTestScene m_Game{{"ParticleScriptingTests.dll"}};
};

// Works in three actions on the same system: set the modules and play, read the particles back and
// pause, then simulate, stop and clear. Later steps depend on the state left by earlier ones, such
// as the rate of 5 and the lifetime of 4.
TEST_F(ParticleScriptingPlayerTest, AScriptDrivesASystemThroughEveryCallAndReadsBackTheParticlesItHolds)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    bool markedByScript = false, markClearedByPlay = false;
    float playedAt = 0.0f;
    Run([&](Managed* system) {
        Managed::MainModule main = system->get_main();
        main.set_startLifetimeMultiplier(0.0f);
        EXPECT_FLOAT_EQ(main.get_startLifetimeMultiplier(), 0.0001f) << "clamped, not refused";
        // The value the particles are checked against later; the 0 before it was raised to 0.0001.
        main.set_startLifetimeMultiplier(4.0f);
        main.set_startSpeed(2.0f);
        // Overwrites the constant 2 with 3 and does not scale it to 6; the size below likewise
        // goes from 0.25 to 0.5.
        main.set_startSpeedMultiplier(3.0f);
        main.set_startSize(0.25f);
        main.set_startSizeMultiplier(0.5f);
        main.set_startColor(FenraEngine::Color(1.0f, 0.0f, 0.0f, 1.0f));
        main.set_gravityModifierMultiplier(0.0f);
        Managed::EmissionModule emission = system->get_emission();
        emission.set_rateOverTime(-3.0f);
        EXPECT_EQ(emission.get_rateOverTime().get_constant(), 0.0f) << "negative rates become 0";
        emission.set_rateOverTime(5.0f);
        const Managed::MinMaxCurve rate = emission.get_rateOverTime();
        EXPECT_EQ(rate.m_Mode, 0);
        EXPECT_EQ(rate.m_ConstantMin, 0.0f);
        EXPECT_EQ(rate.get_constant(), 5.0f);
        emission.set_rateOverDistance(1.5f);
        EXPECT_EQ(emission.get_rateOverDistance().get_constant(), 1.5f);
        // Read on both sides of Play within the same action: the setters above must have left the
        // flag set, and Play must have cleared it.
        markedByScript = Native(system).GetRuntimeState().proceduralDirty;
        system->Play(false);
        markClearedByPlay = !Native(system).GetRuntimeState().proceduralDirty;
        playedAt = FenraEngine::Time::get_time();
        // The view holds only its system: one taken before keeps working after further calls.
        EXPECT_FLOAT_EQ(main.get_startLifetimeMultiplier(), 4.0f);
    });
    ::ParticleSystem& native = SystemOf("Parent");
    EXPECT_EQ(native.GetModules().initial.startSpeed.GetScalar(), 3.0f) << "the multiplier replaces the constant";
    EXPECT_EQ(native.GetModules().emission.rateOverTime.GetScalar(), 5.0f);
    EXPECT_EQ(native.GetModules().emission.rateOverDistance.GetScalar(), 1.5f);
    EXPECT_TRUE(markedByScript);
    EXPECT_TRUE(markClearedByPlay);
    EXPECT_FALSE(Child().IsPlaying()) << "played without its children";

    m_Game.RunFrames(60);
    int32_t count = 0;
    float readAt = 0.0f;
    Run([&count, &readAt](Managed* system) {
        EXPECT_TRUE(system->get_isPlaying());
        readAt = FenraEngine::Time::get_time();
        count = system->get_particleCount();
        // Four slots more than needed, so a return value equal to count shows that the number of
        // particles limits the copy, not the array's length.
        auto* particles = orrery::ArrayOf<Managed::Particle>::New(count + 4);
        EXPECT_EQ(system->GetParticles(particles), count) << "no more than it holds";
        EXPECT_EQ(system->GetParticles(nullptr), 0);
        // One slot to spare, so a native copy that wrote more than count particles would show up
        // as a different return value.
        std::vector<ScriptParticle> held(size_t(count) + 1);
        ASSERT_EQ(Native(system).GetParticles(held.data(), held.size()), size_t(count));
        for (int32_t i = 0; i < count; ++i)
        {
            const Managed::Particle& particle = (*particles)[i];
            // A byte comparison needs the managed Particle and the native ScriptParticle to share
            // one layout; adding or reordering a field on one side alone breaks it.
            EXPECT_EQ(std::memcmp(&particle, &held[size_t(i)], sizeof(particle)), 0) << i;
            EXPECT_FLOAT_EQ(particle.startLifetime, 4.0f);
            EXPECT_FLOAT_EQ(particle.startSize.x, 0.5f);
            // The length of the vector is compared, so the check does not depend on the direction
            // in which the emitter throws.
            EXPECT_NEAR(std::sqrt(particle.velocity.x * particle.velocity.x + particle.velocity.y * particle.velocity.y +
                                  particle.velocity.z * particle.velocity.z),
                        3.0f, 1e-4f);
            EXPECT_EQ(particle.startColor.r, 255);
            EXPECT_EQ(particle.startColor.g, 0);
            EXPECT_EQ(particle.axisOfRotation.y, 1.0f) << "the axes a script reads start along +y";
        }
        // Pausing last freezes the count, which the next action compares after ten more frames.
        system->Pause();
    });
    EXPECT_GT(count, 3);
    // The product is truncated and one is added for a particle emitted at the start: 1.1 s would
    // give 5.5, cut to 5, and so at most 6.
    EXPECT_LE(count, int32_t(5.0f * (readAt - playedAt)) + 1) << "5 a second";

    m_Game.RunFrames(10);
    Run([count](Managed* system) {
        EXPECT_EQ(system->get_particleCount(), count) << "paused";
        // The third argument is false, so the system is not restarted; one more second at 5 a
        // second adds to the paused particles.
        system->Simulate(1.0f, true, false, true);
        EXPECT_GT(system->get_particleCount(), count) << "simulated on from where it stood";
        // By default Simulate restarts: 0.5 s at 5 a second is 2.5, so 2 or 3 particles remain of
        // the larger number before.
        system->Simulate(0.5f);
        EXPECT_GE(system->get_particleCount(), 2);
        EXPECT_LE(system->get_particleCount(), 3) << "a restart from 0 to 0.5 s";
        system->Play();
        // Stop without arguments ends emission but keeps the particles; it takes the Clear below
        // to bring the count to 0.
        system->Stop();
        EXPECT_GT(system->get_particleCount(), 0) << "the particles run out";
        system->Clear();
        EXPECT_EQ(system->get_particleCount(), 0);
        EXPECT_FALSE(system->get_isPlaying());
    });
}

TEST_F(ParticleScriptingPlayerTest, ScriptCurvesAndGradientsBecomeTheModulesValuesInTheirModes)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    Run([](Managed* system) {
        Managed::MainModule main = system->get_main();
        // These are references into the native modules, so they show the effect of each managed
        // setter without being fetched again.
        const MinMaxCurve& speed = Native(system).GetModules().initial.startSpeed;
        const MinMaxCurve& rate = Native(system).GetModules().emission.rateOverTime;
        Managed::EmissionModule emission = system->get_emission();

        Managed::MinMaxCurve twoConstants;
        twoConstants.m_Mode = 3;
        // Below zero on purpose: the rate's minimum is raised to 0 while the maximum of 5 is kept.
        twoConstants.m_ConstantMin = -2.0f;
        twoConstants.m_ConstantMax = 5.0f;
        emission.set_rateOverTime(twoConstants);
        EXPECT_EQ(rate.GetState(), kMinMaxCurveTwoConstants);
        EXPECT_EQ(rate.GetMinScalar(), 0.0f);
        EXPECT_EQ(rate.GetScalar(), 5.0f);
        const Managed::MinMaxCurve read = emission.get_rateOverTime();
        EXPECT_EQ(read.m_Mode, 3);
        EXPECT_EQ(read.m_ConstantMin, 0.0f);
        EXPECT_EQ(read.m_ConstantMax, 5.0f);

        // A curve without its curve gets one key of value 1.
        Managed::MinMaxCurve curve;
        curve.m_Mode = 1;
        curve.m_CurveMultiplier = 3.0f;
        // The curve pointers were left null. The single key of value 1 times the multiplier 3
        // gives 3 at whatever time is evaluated.
        main.set_startSpeed(curve);
        EXPECT_EQ(speed.GetState(), kMinMaxCurveCurve);
        ASSERT_EQ(speed.GetMaxCurve().GetKeyCount(), 1);
        EXPECT_EQ(speed.GetMaxCurve().GetKey(0).value, 1.0f);
        EXPECT_FLOAT_EQ(speed.Evaluate(0.5f, 0.0f), 3.0f);

        // Two curves come back as new managed curves holding copies of the keys.
        Managed::MinMaxCurve curves;
        curves.m_Mode = 2;
        curves.m_CurveMultiplier = 2.0f;
        curves.m_CurveMin = FenraEngine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
        // This line runs from 1 at time 0 to 3 at time 1, so halfway it is 2; the minimum curve
        // gives 0.5 there.
        curves.m_CurveMax = FenraEngine::AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 3.0f);
        emission.set_rateOverDistance(curves);
        const Managed::MinMaxCurve back = emission.get_rateOverDistance();
        EXPECT_EQ(back.m_Mode, 2);
        EXPECT_EQ(back.m_CurveMultiplier, 2.0f);
        ASSERT_NE(back.m_CurveMin, nullptr);
        ASSERT_NE(back.m_CurveMax, curves.m_CurveMax) << "a new object";
        // The multiplier travels in its own field and is not baked into the keys; with it applied,
        // these two values would be 1 and 4.
        EXPECT_FLOAT_EQ(back.m_CurveMin->Evaluate(0.5f), 0.5f);
        EXPECT_FLOAT_EQ(back.m_CurveMax->Evaluate(0.5f), 2.0f);

        // Colours: one colour keeps black as its minimum; two colours; a gradient from a null one.
        const MinMaxGradient& color = Native(system).GetModules().initial.startColor;
        main.set_startColor(FenraEngine::Color(0.0f, 1.0f, 0.0f, 1.0f));
        EXPECT_EQ(color.GetState(), kMinMaxGradientColor);
        EXPECT_EQ(color.GetMaxColor().g, 1.0f);
        Managed::MinMaxGradient twoColors(FenraEngine::Color(0.0f, 0.0f, 1.0f, 1.0f));
        EXPECT_EQ(twoColors.m_ColorMin.a, 1.0f);
        EXPECT_EQ(twoColors.m_ColorMin.r + twoColors.m_ColorMin.g + twoColors.m_ColorMin.b, 0.0f);
        // Changing only the mode brings the constructor's opaque black minimum into use, giving a
        // range from black to blue.
        twoColors.m_Mode = 2;
        main.set_startColor(twoColors);
        EXPECT_EQ(color.GetState(), kMinMaxGradientTwoColors);
        EXPECT_EQ(color.GetMinColor().r, 0.0f);
        EXPECT_EQ(color.GetMaxColor().b, 1.0f);
        Managed::MinMaxGradient gradient;
        // The gradient pointer is still null, so the setter has to supply a gradient itself.
        gradient.m_Mode = 1;
        main.set_startColor(gradient);
        EXPECT_EQ(color.GetState(), kMinMaxGradientGradient);
        EXPECT_EQ(color.GetMaxGradient().m_NumColorKeys, 2);
        EXPECT_EQ(color.GetMaxGradient().m_Keys[1].r, 1.0f) << "two white keys";

        // Unknown modes are logged and change nothing.
        LogCapture log("mode");
        // The constant 9 differs from the 5 already set, so a value accepted despite its mode
        // would show in the checks below.
        Managed::MinMaxCurve unknown(9.0f);
        unknown.m_Mode = 7;
        emission.set_rateOverTime(unknown);
        EXPECT_EQ(rate.GetState(), kMinMaxCurveTwoConstants);
        EXPECT_EQ(rate.GetScalar(), 5.0f);
        // The lowest mode above the gradients' range of 0 to 4. The earlier gradient must stay in
        // place.
        gradient.m_Mode = 5;
        main.set_startColor(gradient);
        EXPECT_EQ(color.GetState(), kMinMaxGradientGradient);
        EXPECT_TRUE(log.HasMessage("A MinMaxCurve of mode 7 is not one of the modes 0 to 3"));
        EXPECT_TRUE(log.HasMessage("A MinMaxGradient of mode 5 is not one of the modes 0 to 4"));
    });
}

// What SetParticles keeps of records for the array sizes and lifetimes the call meets.
TEST_F(ParticleScriptingPlayerTest, SetParticlesTakesTheWholeArrayForASizeOutsideItAndMeasuresAgesFromTheLifetimes)
{
    struct Case
    {
        int32_t size;
        int32_t expectedCount;
    };
    // The array has 3 records: -1 and 4 lie outside 0 to 3 and take all of them, 2 takes the first
    // two, and 0 is a valid size that empties the system.
    const Case cases[] = {{-1, 3}, {4, 3}, {2, 2}, {0, 0}};
    ASSERT_NO_FATAL_FAILURE(Start());
    for (const Case& test : cases)
    {
        // The system has not been played, so nothing is emitted or aged and the count is purely
        // what SetParticles kept. Each case replaces the particles of the one before.
        Run([&test](Managed* system) {
            auto* particles = orrery::ArrayOf<Managed::Particle>::New(3);
            for (int32_t i = 0; i < 3; ++i)
            {
                (*particles)[i].set_position(FenraEngine::Vector3(float(i), 0.0f, 0.0f));
                (*particles)[i].set_startSize(0.5f);
                (*particles)[i].startLifetime = 2.0f;
                (*particles)[i].remainingLifetime = 1.0f;
            }
            system->SetParticles(particles, test.size);
            EXPECT_EQ(system->get_particleCount(), test.expectedCount) << "size " << test.size;
        });
    }
    Run([](Managed* system) {
        // Four records, each with its own lifetime case; all four are passed through the size -1
        // below.
        auto* particles = orrery::ArrayOf<Managed::Particle>::New(4);
        (*particles)[0].startLifetime = 1.0f;
        (*particles)[0].remainingLifetime = 5.0f;  // more than its lifetime: age 0
        (*particles)[1].startLifetime = 0.0f;      // no lifetime: age 0
        (*particles)[2].startLifetime = 1.0f;
        (*particles)[2].remainingLifetime = -1.0f;  // expired: removed
        (*particles)[3].startLifetime = 2.0f;
        (*particles)[3].remainingLifetime = 0.5f;
        (*particles)[3].set_rotation3D(FenraEngine::Vector3(0.0f, 0.0f, 180.0f));
        (*particles)[3].set_startSize(0.75f);
        // Scripts give the rotation in degrees and the record stores radians, so 180 becomes pi.
        EXPECT_FLOAT_EQ((*particles)[3].rotation.z, 3.1415927f);
        // A single start size fills the other axes as well.
        EXPECT_EQ((*particles)[3].startSize.y, 0.75f);
        system->SetParticles(particles, -1);
        // SetParticles writes to the caller's array: the remaining 5 is cut to the start lifetime
        // of 1, while a valid value such as 0.5 is left alone.
        EXPECT_EQ((*particles)[0].remainingLifetime, 1.0f) << "lowered to its start lifetime in the script's own record";
        EXPECT_EQ((*particles)[3].remainingLifetime, 0.5f);
        const ParticleArrays& held = Native(system).GetParticleArrays();
        // Of the four records only the third, with a negative remaining lifetime, is dropped.
        ASSERT_EQ(held.GetCount(), 3u);
        // Ages are percentages of the start lifetime: here (1 - 1) / 1 is 0, and for the fourth
        // record (2 - 0.5) / 2 is 75.
        EXPECT_EQ(held.agePercent[0], 0.0f);
        EXPECT_EQ(held.agePercent[1], 0.0f);
        // The last record took the expired one's place.
        EXPECT_FLOAT_EQ(held.agePercent[2], 75.0f);
        // Rotation and size are checked in slot 2 as well, to show that the whole record moved
        // there and not just its age. Code that keeps indices across SetParticles would therefore
        // point at other particles.
        EXPECT_FLOAT_EQ(held.rotation.z[2], 3.1415927f);
        EXPECT_EQ(held.startSize.x[2], 0.75f);
    });
}

TEST_F(ParticleScriptingPlayerTest, StoppingWithChildrenLetsTheirParticlesRunOutOrClearsThemByTheStopBehaviour)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    Run([](Managed* system) { system->Play(); }, 30);
    ASSERT_TRUE(Child().IsPlaying()) << "played with its children";
    // Taken between two runs so that it can be compared after the stop. With a lifetime of 10 s,
    // none of these particles is due to expire in the few frames that follow.
    const size_t live = Child().GetParticleCount();
    ASSERT_GT(live, 0u);
    Run([](Managed* system) { system->Stop(true, FenraEngine::ParticleSystemStopBehavior::StopEmitting); });
    // Another frame has passed since the count was taken, so an equal count means the child
    // neither emitted nor lost particles.
    EXPECT_EQ(Child().GetParticleCount(), live) << "stopped emitting, particles live on";
    // The systems have already stopped emitting; a second stop with this behaviour must still
    // remove what is left.
    Run([](Managed* system) { system->Stop(true, FenraEngine::ParticleSystemStopBehavior::StopEmittingAndClear); });
    EXPECT_EQ(Child().GetParticleCount(), 0u);
    EXPECT_FALSE(Child().IsPlaying());
}

TEST_F(ParticleScriptingPlayerTest, ModulesWithoutALiveSystemAndCallsOnADestroyedSystemRaiseNullReferences)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    Run([](Managed* system) {
        using export_test::RaisedMessage;
        // The full text is compared for module views, both for those created without a system and
        // for those whose system was destroyed.
        const std::string ownModule =
            "NullReferenceException: Do not create your own module instances, get them from a ParticleSystem instance";
        Managed::MainModule main;
        Managed::EmissionModule emission;
        EXPECT_EQ(RaisedMessage([&] { main.set_startSpeedMultiplier(1.0f); }), ownModule);
        EXPECT_EQ(RaisedMessage([&] { main.set_startColor(FenraEngine::Color(1.0f, 1.0f, 1.0f, 1.0f)); }), ownModule);
        EXPECT_EQ(RaisedMessage([&] { emission.set_enabled(false); }), ownModule);
        EXPECT_EQ(RaisedMessage([&] { emission.get_rateOverTime(); }), ownModule);
        EXPECT_EQ(main.get_startLifetimeMultiplier(), 0.0f) << "the one getter that answers 0";

        // A system whose native object is gone.
        Managed::MainModule kept = system->get_main();
        // The views have to be taken before the destruction, since the point is how an older view
        // behaves once its system is gone.
        Managed::EmissionModule keptEmission = system->get_emission();
        // Destruction takes effect within this call, so the next lines already meet a managed
        // object without its native one.
        FenraEngine::Object::DestroyImmediate(system);
        EXPECT_EQ(RaisedMessage([&] { kept.set_startLifetimeMultiplier(2.0f); }), ownModule);
        EXPECT_EQ(RaisedMessage([&] { keptEmission.set_rateOverTime(1.0f); }), ownModule);
        // rfind with position 0 tests whether the text starts with the prefix; for calls on the
        // system itself only the exception's type is fixed, not its wording.
        EXPECT_EQ(RaisedMessage([&] { system->Play(); }).rfind("NullReferenceException", 0), 0u);
        EXPECT_EQ(RaisedMessage([&] { system->get_particleCount(); }).rfind("NullReferenceException", 0), 0u);
        EXPECT_EQ(RaisedMessage([&] { system->GetParticles(nullptr); }).rfind("NullReferenceException", 0), 0u);
    });
}
}
}

namespace particle_scripting_test
{
namespace
{
// Times that are not a number, infinite or negative are refused with an error; one too large for a sub-step to
// shorten ends the loop with an error. Either way the system plays on afterwards and emits again.
TEST_F(ParticleScriptingPlayerTest, SimulatingATimeWithoutAnEndIsRefusedAndThePlayGoesOn)
{
    struct Case
    {
        float t;
        const char* error;
    };
    const char* const kRefused = "ParticleSystem.Simulate: the time";
    const char* const kTooLarge = "Precision issue while simulating particle system";
    // 3.0e38 is finite and so passes the check that refuses the others. Floats of that size lie
    // about 2e31 apart, so subtracting a sub-step leaves the remaining time unchanged and the loop
    // could not finish by counting down.
    const Case kCases[] = {{std::nanf(""), kRefused}, {INFINITY, kRefused}, {-INFINITY, kRefused},
                           {-5.0f, kRefused},         {3.0e38f, kTooLarge}};
    // One game serves all cases, so each case also starts from whatever state the previous error
    // left behind.
    ASSERT_NO_FATAL_FAILURE(Start());
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.t);
        // Created anew for each case, so the count below covers this case's error alone.
        LogCapture errors(c.error);
        Run([&c](Managed* system) {
            system->Simulate(c.t, false, false, true);
            // Particles left over from before are removed, so those counted after the 30 frames
            // must have been emitted following the failed call.
            system->Clear(false);
            system->Play(false);
        }, 30);
        // Exactly one entry: the error must not be repeated for each sub-step or in the frames
        // that follow.
        EXPECT_EQ(errors.GetEntries().size(), 1u);
        EXPECT_GT(SystemOf("Parent").GetParticleCount(), 0u) << "emitting again";
    }
}
}
}
