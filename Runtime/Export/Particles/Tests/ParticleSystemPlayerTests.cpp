// Particle systems in the running player: a scene built from JSON by the data
// builder holds an emitter whose probe behaviour drives it through the
// managed API from Update and reads it back in LateUpdate, after the
// particle update of the same frame.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Platform/Orrery/Registration.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Core/Time.h"
#include "Runtime/Export/Core/Transform.h"
#include "Runtime/Export/Particles/ParticleSystem.h"
#include "Runtime/Export/Particles/ParticleSystemRenderer.h"
#include "Runtime/Export/Physics/Rigidbody.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Particles/ParticleArrays.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/TerrainRegistrations.h"
#include "Runtime/Particles/Wind/TreeWind.h"
#include "Runtime/Particles/Wind/WindZone.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/PresentedFrame.h"

namespace particle_player_test
{
namespace
{
// One probe adds one entry per LateUpdate, so with a single probe in the scene the index into
// s_Frames is the number of frames run since the last clear. Tests rely on this when they use
// front() for the frame of an action and back() for the newest one.
struct FrameRecord
{
    float deltaTime;
    int32_t count;
    bool playing;
};

// Held at file level because the probe is created from scene data and the tests get no pointer to
// it. Start empties it after the game has started, so a test sees no frames left by the test
// before it.
std::vector<FrameRecord> s_Frames;
// Reset by both Start overloads, but not between two stops inside one test, so the expected value
// there is a running total.
int s_StoppedMessages = 0;
// Start does not reset this one; the test that reads it sets it to 0 itself after starting its
// scene.
int s_TriggerMessages = 0;
// Run once by the probe's next Update, with the emitter.
std::function<void(FenraEngine::ParticleSystem*)> s_Action;
// Added to the probe's position in every Update.
FenraEngine::Vector3 s_MovePerFrame{0.0f, 0.0f, 0.0f};

// The script that connects a test with the running game. It keeps nothing in itself: Update takes
// the movement and the pending action from the variables above, and LateUpdate and the two message
// handlers write results back to them. A scene refers to it as "ParticleTests.dll:ParticleProbe".
class ParticleProbe : public FenraEngine::ScriptBehaviour
{
public:
    // Looks the component up at each call instead of keeping a pointer. LateUpdate uses the result
    // without a null check, so an object that carries this script must carry a particle system for
    // as long as the script runs.
    FenraEngine::ParticleSystem* System() { return GetComponent<FenraEngine::ParticleSystem>(); }
    void Update()
    {
        // With no movement set the transform is not written at all, so resting scenes see no
        // position change from the probe. Comparing floats exactly is fine here, since the resting
        // value is a literal 0.
        if (s_MovePerFrame.x != 0.0f || s_MovePerFrame.y != 0.0f || s_MovePerFrame.z != 0.0f)
        {
            // The step is per frame and not scaled by the frame's time. A test that needs a speed
            // has to divide by deltaTime, as the lifetime and speed module test does.
            FenraEngine::Transform* transform = get_transform();
            FenraEngine::Vector3 position = transform->get_position();
            position.x += s_MovePerFrame.x;
            position.y += s_MovePerFrame.y;
            position.z += s_MovePerFrame.z;
            transform->set_position(position);
        }
        // An empty std::function tests false, which is the state in every frame that has no action
        // waiting.
        if (!s_Action)
            return;
        // The action is moved to a local and the global cleared before the call, so it runs once,
        // and an action that sets s_Action itself would have the new one kept for the next Update.
        // The explicit nullptr is needed because a moved-from std::function is valid but otherwise
        // unspecified.
        auto action = std::move(s_Action);
        s_Action = nullptr;
        action(System());
    }
    void LateUpdate()
    {
        FenraEngine::ParticleSystem* system = System();
        // The count and playing state are read together at one point of the frame, so an action
        // run in this frame's Update already shows in this frame's entry.
        s_Frames.push_back({FenraEngine::Time::get_deltaTime(), system->get_particleCount(), system->get_isPlaying()});
    }
    void OnParticleSystemStopped() { ++s_StoppedMessages; }
    void OnParticleTrigger() { ++s_TriggerMessages; }
};
// The methods are listed by name for the scripting runtime. A handler added to the probe needs an
// entry here as well as in the class.
const orrery::MethodDefinition kProbeMethods[] = {ORRERY_METHOD(ParticleProbe, Update), ORRERY_METHOD(ParticleProbe, LateUpdate),
                                                  ORRERY_METHOD(ParticleProbe, OnParticleSystemStopped),
                                                  ORRERY_METHOD(ParticleProbe, OnParticleTrigger)};
const orrery::ClassDefinition kClasses[] = {{.namespaceName = "", .name = "ParticleProbe", ORRERY_CLASS(ParticleProbe),
                                             .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>,
                                             .methods = kProbeMethods}};
// This name and the class name above form the script reference in the scenes,
// "ParticleTests.dll:ParticleProbe", and the same ".dll" name is handed to GameTestScene. Renaming
// one means renaming all of them.
const orrery::AssemblyDefinition kAssembly{"ParticleTests", kClasses};

// Returns the native systems, not the managed wrappers, as pointers the caller does not own. Tests
// with several systems pick theirs by a module setting or by the object's name, and take the first
// element only where the scene has a single system.
std::vector<::ParticleSystem*> FindParticleSystems()
{
    dynamic_array<Object*> found(kMemTempAlloc);
    // The search is by this class's type record, which is what makes the static_cast below valid.
    // The temporary array is copied to a std::vector so that its allocation ends with this
    // function.
    Object::FindObjectsOfClass(::ParticleSystem::s_ClassTypeRecord, found, true);
    std::vector<::ParticleSystem*> systems;
    for (Object* object : found)
        systems.push_back(static_cast<::ParticleSystem*>(object));
    return systems;
}

// An emitter of 10 particles a second for a non-looping run of 2 s that tells its scripts when it has stopped.
std::string Emitter(float lifetime)
{
    // playOnAwake is off so that the run begins in the Update that calls Play, which lets a test
    // count frames from a known start. std::to_string writes 10.0f as 10.000000, which JSON
    // accepts as a number.
    return R"({"class": "ParticleSystem", "fields": {"lengthInSec": 2, "looping": false, "playOnAwake": false, "stopAction": 3,
               "InitialModule": {"startLifetime": {"scalar": )" +
           std::to_string(lifetime) + R"(}, "startSpeed": {"scalar": 0}},
               "EmissionModule": {"rateOverTime": {"scalar": 10}}}})";
}

// A looping emitter without a shape whose particles start at rest, with further modules as JSON members.
std::string RestingEmitter(float lifetime, float rate, const std::string& modules)
{
    // The modules text is pasted after a comma, so it has to hold at least one complete JSON
    // member and no trailing comma. playOnAwake is left at its default: the tests that use this
    // emitter call no Play and still expect live particles.
    return R"({"class": "ParticleSystem", "fields": {"ShapeModule": {"enabled": false},
               "InitialModule": {"startLifetime": {"scalar": )" +
           std::to_string(lifetime) + R"(}, "startSpeed": {"scalar": 0}},
               "EmissionModule": {"rateOverTime": {"scalar": )" +
           std::to_string(rate) + "}}, " + modules + "}}";
}

// Gives each test its own game. The order is Start, then Run or m_Game.RunFrames as often as
// needed, then TearDown. The file-level recordings are tied to this order, because Start is what
// empties them.
class ParticleSystemPlayerTest : public testing::Test
{
protected:
    // A failed ASSERT in a helper returns from the helper alone, so callers wrap Start in
    // ASSERT_NO_FATAL_FAILURE to end the test too.
    void Start(float lifetime)
    {
        // Registered before the scene is built and started, because the scene names a script class
        // from this assembly.
        orrery::RegisterAssembly(kAssembly);
        SceneDocument scene;
        scene.AddGameObject("Emitter", {Emitter(lifetime), SceneDocument::Script("ParticleTests.dll:ParticleProbe")});
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        ASSERT_TRUE(m_Game.Start());
        // Cleared after the game has started, so whatever the probe may have recorded during the
        // start is not counted as a test frame.
        s_Frames.clear();
        s_StoppedMessages = 0;
    }
    // The same sequence for a scene the test has put together itself. A scene without a probe is
    // allowed; s_Frames then stays empty and the test reads the native systems instead.
    void Start(const SceneDocument& scene)
    {
        orrery::RegisterAssembly(kAssembly);
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        ASSERT_TRUE(m_Game.Start());
        s_Frames.clear();
        s_StoppedMessages = 0;
    }
    // GoogleTest also calls this after a fatal failure in the test body, so the game is stopped
    // and the movement reset even then. Without the reset the next test's emitter would drift.
    void TearDown() override
    {
        m_Game.Stop();
        s_MovePerFrame = FenraEngine::Vector3{0.0f, 0.0f, 0.0f};
    }
    // The action in the next frame's Update, then further frames.
    void Run(std::function<void(FenraEngine::ParticleSystem*)> action, int frames)
    {
        // The action's frame is included in the count: 150 frames give 150 entries, the first
        // being that of the action. With at least one frame the action has finished before Run
        // returns, so a lambda may capture the test's locals by reference.
        s_Action = std::move(action);
        m_Game.RunFrames(frames);
    }

    GameTestScene m_Game{{"ParticleTests.dll"}};
};

TEST_F(ParticleSystemPlayerTest, TenParticlesASecondForTwoSecondsHoldTheEmittedCountAtEachFrame)
{
    // A life of 10 s outlasts the frames played here, so no particle dies and the live count
    // equals the number emitted.
    ASSERT_NO_FATAL_FAILURE(Start(10.0f));
    Run([](FenraEngine::ParticleSystem* system) { system->Play(); }, 150);
    ASSERT_EQ(s_Frames.size(), 150u);
    // By hand in floats: each frame's window of playback time gives 10 x its width more, whose integer part is
    // emitted while the fraction carries; the window that reaches the run's end emits nothing, the run stopping
    // first, so the twentieth particle (due at 2 s exactly) is never born.
    double elapsed = 0.0;
    // The prediction uses float, not double, because the carried fraction gathers rounding error
    // and a frame on the edge of a whole particle could otherwise come out one off.
    float playback = 0.0f, carried = 0.0f;
    int32_t predicted = 0;
    for (size_t frame = 0; frame < s_Frames.size(); ++frame)
    {
        elapsed += s_Frames[frame].deltaTime;
        const float previous = playback;
        // Playback is clamped to the run's length of 2 s. A frame that would go from 1.99 to 2.006
        // gives exactly 2.0, fails the test below and adds nothing.
        playback = std::min(playback + s_Frames[frame].deltaTime, 2.0f);
        if (playback < 2.0f)
        {
            // Worked with a frame of 0.016 s: each adds 0.16, so six frames carry 0.96 and emit
            // nothing, and the seventh reaches 1.12, which emits one particle and carries 0.12.
            const float total = (playback - previous) * 10.0f + carried;
            predicted += int32_t(total);
            carried = total - std::trunc(total);
        }
        EXPECT_EQ(s_Frames[frame].count, predicted) << "frame " << frame << " at " << elapsed << " s";
        // An independent upper bound on the prediction itself, from total time in double. The 1e-6
        // keeps a product a hair below a whole number from being floored to the one before.
        EXPECT_LE(predicted, int32_t(std::floor(10.0 * std::min(elapsed, 2.0) + 1e-6))) << frame;
        // This holds for frames after the 2 s as well: a system whose emission has ended still
        // counts as playing while particles live.
        EXPECT_TRUE(s_Frames[frame].playing) << frame;
    }
    // Shows that the frames really passed the end of the run. Without it a count of 19 could just
    // mean that too few frames were played.
    EXPECT_GT(elapsed, 2.0);
    EXPECT_EQ(s_Frames.back().count, 19);
    EXPECT_EQ(s_StoppedMessages, 0) << "its particles still live";
}

TEST_F(ParticleSystemPlayerTest, StoppingLetsTheParticlesFinishAndStoppingWithClearingEndsAtOnceBothTellingTheScripts)
{
    ASSERT_NO_FATAL_FAILURE(Start(1.0f));
    Run([](FenraEngine::ParticleSystem* system) { system->Play(); }, 30);
    // Taken before any particle has reached its life of 1 s. The comparison after Stop relies on
    // this, since a death in that one frame would lower the count as well.
    const int32_t live = s_Frames.back().count;
    ASSERT_GT(live, 0);

    s_Frames.clear();
    // Stop runs in Update, ahead of the same frame's particle update, so this single frame already
    // shows whether anything more is emitted.
    Run([](FenraEngine::ParticleSystem* system) { system->Stop(); }, 1);
    EXPECT_EQ(s_Frames.back().count, live) << "no particle is lost, none is added";
    EXPECT_TRUE(s_Frames.back().playing);
    // Enough frames for the youngest particle to live out its 1 s. The stop message is expected
    // when the last one is gone, not at the call to Stop.
    m_Game.RunFrames(70);
    EXPECT_EQ(s_Frames.back().count, 0);
    EXPECT_FALSE(s_Frames.back().playing);
    EXPECT_EQ(s_StoppedMessages, 1);

    // The system has stopped fully by now, so this Play starts it afresh and gives the clearing
    // stop something to clear.
    Run([](FenraEngine::ParticleSystem* system) { system->Play(); }, 10);
    ASSERT_GT(s_Frames.back().count, 0);
    ASSERT_TRUE(s_Frames.back().playing);
    s_Frames.clear();
    // Goes to the native system through the cached pointer to pass the clearing mode directly. The
    // first recorded frame is the one of this call, so front() checks that the count is 0 within
    // that very frame.
    Run(
        [](FenraEngine::ParticleSystem* system) {
            static_cast<::ParticleSystem*>(system->GetCachedPtr())->Stop(kStopEmittingAndClear);
        },
        2);
    EXPECT_EQ(s_Frames.front().count, 0);
    EXPECT_FALSE(s_Frames.front().playing);
    // One message for the stop that let the particles finish and one for the stop that cleared
    // them; the counter was not reset in between.
    EXPECT_EQ(s_StoppedMessages, 2);
}

// "Child" emits only for the particles of "Parent", which stands at (5, 0, 0) and sends its particles along +z.
SceneDocument BirthSubEmitterScene(float childLifetime)
{
    // The child is added first because the parent's JSON needs a reference to the child's particle
    // system, which exists once AddGameObject has returned.
    SceneDocument scene;
    const auto child = scene.AddGameObject(
        "Child", {R"({"class": "ParticleSystem", "fields": {"playOnAwake": false, "moveWithTransform": 1,
                     "ShapeModule": {"enabled": false},
                     "InitialModule": {"startLifetime": {"scalar": )" +
                      std::to_string(childLifetime) + R"(}, "startSpeed": {"scalar": 0}},
                     "EmissionModule": {"rateOverTime": {"scalar": 20}}}})"});
    // The probe sits on the parent, so an action given to Run receives the parent's system. Type 0
    // makes the entry a birth sub-emitter; the death tests use 2. With moveWithTransform 1 both
    // systems simulate in world space, so positions compare directly with the parent's (5, 0, 0).
    scene.AddGameObject("Parent",
                        {R"({"class": "ParticleSystem", "fields": {"moveWithTransform": 1, "ShapeModule": {"enabled": false},
                            "InitialModule": {"startLifetime": {"scalar": 10}, "startSpeed": {"scalar": 1}},
                            "EmissionModule": {"rateOverTime": {"scalar": 5}},
                            "SubModule": {"enabled": true, "subEmitters": [{"emitter": )" +
                             SceneDocument::Reference(child.components[0]) + R"(, "type": 0, "properties": 0}]}}})",
                         SceneDocument::Script("ParticleTests.dll:ParticleProbe")},
                        R"({"m_LocalPosition": {"x": 5, "y": 0, "z": 0}})");
    return scene;
}

TEST_F(ParticleSystemPlayerTest, ABirthSubEmitterSpawnsItsChildrenAtEachParentsPosition)
{
    // The child stands at the origin and emits only for its parent's particles, which leave (5, 0, 0) along +z
    // (both from their emitters' points, without a shape).
    ASSERT_NO_FATAL_FAILURE(Start(BirthSubEmitterScene(0.2f)));
    m_Game.RunFrames(60);

    // GetParticles fills at most the given number of entries and returns how many it wrote, so the
    // buffers start larger than needed and are cut to that number below.
    std::vector<ScriptParticle> parents(64), children(256);
    ::ParticleSystem* parent = nullptr;
    ::ParticleSystem* spawned = nullptr;
    // The parent is the one with its sub-emitter module enabled. The conditional yields the
    // pointer variable itself, so one assignment serves both systems whatever order they are found
    // in.
    for (::ParticleSystem* system : FindParticleSystems())
        (system->GetModules().sub.GetEnabled() ? parent : spawned) = system;
    ASSERT_NE(parent, nullptr);
    ASSERT_NE(spawned, nullptr);
    parents.resize(parent->GetParticles(parents.data(), parents.size()));
    children.resize(spawned->GetParticles(children.data(), children.size()));
    ASSERT_GE(parents.size(), 4u);
    // At 20 a second and a life of 0.2 s, each living parent has about four children, so the
    // children outnumber the parents clearly.
    ASSERT_GT(children.size(), parents.size()) << "each parent keeps a few live children";
    EXPECT_TRUE(spawned->IsPlaying());
    for (const ScriptParticle& particle : children)
    {
        EXPECT_NEAR(particle.position.x, 5.0f, 1e-3f) << "at the parent's x, not the child's own";
        EXPECT_NEAR(particle.position.y, 0.0f, 1e-3f);
        // Born where a parent was within the child's lifetime.
        bool nearParent = false;
        // A child stays where it was born while its parent moves on at 1 unit a second, so within
        // its 0.2 s it falls at most 0.2 behind; 0.25 leaves a little room. A parent at z 0.9
        // accounts for children from 0.65 to 0.901.
        for (const ScriptParticle& p : parents)
            nearParent = nearParent || (particle.position.z <= p.position.z + 1e-3f && particle.position.z >= p.position.z - 0.25f);
        EXPECT_TRUE(nearParent) << particle.position.z;
    }
}
}

// A sub-emitter with no rate of its own that fires a burst of three, in the world.
constexpr const char* kBurstOfThreeChild = R"({"class": "ParticleSystem", "fields": {"playOnAwake": false,
    "moveWithTransform": 1, "ShapeModule": {"enabled": false},
    "InitialModule": {"startLifetime": {"scalar": 10}, "startSpeed": {"scalar": 0}},
    "EmissionModule": {"rateOverTime": {"scalar": 0}, "m_BurstCount": 1,
                       "m_Bursts": [{"time": 0, "countCurve": {"scalar": 3}, "cycleCount": 1}]}}})";

TEST_F(ParticleSystemPlayerTest, ADeathSubEmitterFiresItsFirstBurstWhereEachParentDies)
{
    // Parents rise from (5, 0, 0) at 1 unit/s and die at 0.5 s; the child, at the origin, has no rate of its own.
    SceneDocument scene;
    // The child's particles live 10 s, far longer than the test, so each burst stays countable to
    // the end.
    const auto child = scene.AddGameObject("Child", {kBurstOfThreeChild});
    scene.AddGameObject("Parent",
                        {R"({"class": "ParticleSystem", "fields": {"moveWithTransform": 1, "ShapeModule": {"enabled": false},
                            "InitialModule": {"startLifetime": {"scalar": 0.5}, "startSpeed": {"scalar": 1}},
                            "EmissionModule": {"rateOverTime": {"scalar": 4}},
                            "SubModule": {"enabled": true, "subEmitters": [{"emitter": )" +
                             SceneDocument::Reference(child.components[0]) + R"(, "type": 2, "properties": 0}]}}})",
                         SceneDocument::Script("ParticleTests.dll:ParticleProbe")},
                        R"({"m_LocalPosition": {"x": 5, "y": 0, "z": 0}})");
    ASSERT_NO_FATAL_FAILURE(Start(scene));
    m_Game.RunFrames(90);

    ::ParticleSystem* spawned = nullptr;
    // The spawned system is the one whose sub-emitter module is off.
    for (::ParticleSystem* system : FindParticleSystems())
        if (!system->GetModules().sub.GetEnabled())
            spawned = system;
    ASSERT_NE(spawned, nullptr);
    std::vector<ScriptParticle> children(256);
    children.resize(spawned->GetParticles(children.data(), children.size()));
    ASSERT_GE(children.size(), 6u);
    // A remainder would mean a burst that was cut short or fired twice in part. The check works
    // because no child has died yet; two parents' deaths give 6, three give 9.
    EXPECT_EQ(children.size() % 3, 0u) << "three for each parent that died";
    for (const ScriptParticle& particle : children)
    {
        EXPECT_NEAR(particle.position.x, 5.0f, 1e-3f);
        // Speed 1 for a life of 0.5 s ends at z 0.5. A burst placed at the parent's first position
        // would show 0, and one at the child's own object would fail the x check.
        EXPECT_NEAR(particle.position.z, 0.5f, 0.05f) << "where the parent was at the end of its life";
    }
}

TEST_F(ParticleSystemPlayerTest, AnExpiredParticleSetByAScriptDiesFiringTheDeathSubEmitters)
{
    // A parent without emission of its own; a script hands it two particles, one past its life.
    SceneDocument scene;
    // Neither emitter produces particles by rate, so whatever the child holds at the end comes
    // from the one death the script causes.
    const auto child = scene.AddGameObject("Child", {kBurstOfThreeChild});
    scene.AddGameObject("Parent",
                        {R"({"class": "ParticleSystem", "fields": {"moveWithTransform": 1, "ShapeModule": {"enabled": false},
                            "EmissionModule": {"rateOverTime": {"scalar": 0}},
                            "SubModule": {"enabled": true, "subEmitters": [{"emitter": )" +
                             SceneDocument::Reference(child.components[0]) + R"(, "type": 2, "properties": 0}]}}})",
                         SceneDocument::Script("ParticleTests.dll:ParticleProbe")});
    ASSERT_NO_FATAL_FAILURE(Start(scene));
    Run(
        [](FenraEngine::ParticleSystem* system) {
            // A managed array, since SetParticles is called through the managed API as a script
            // would call it.
            auto* particles = orrery::ArrayOf<FenraEngine::ParticleSystem::Particle>::New(2);
            for (int i = 0; i < 2; ++i)
            {
                FenraEngine::ParticleSystem::Particle& particle = (*particles)[i];
                particle.startLifetime = 1.0f;
                // Particle 0 has half a second left and survives the two frames run here. Particle
                // 1 is already past its end when it is handed over, so the next update has to
                // treat it as a death and not just drop it.
                particle.remainingLifetime = i == 0 ? 0.5f : -1.0f;
                particle.set_startSize(1.0f);
                // Both objects stand at the origin, so x = 2 can come from the particle alone; the
                // burst's position check depends on that.
                particle.position = FenraEngine::Vector3{2.0f, 0.0f, 0.0f};
            }
            system->SetParticles(particles, 2);
        },
        2);
    ::ParticleSystem* spawned = nullptr;
    ::ParticleSystem* parent = nullptr;
    for (::ParticleSystem* system : FindParticleSystems())
        (system->GetModules().sub.GetEnabled() ? parent : spawned) = system;
    ASSERT_NE(spawned, nullptr);
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(parent->GetParticleCount(), 1u) << "the live one stays";
    std::vector<ScriptParticle> children(16);
    children.resize(spawned->GetParticles(children.data(), children.size()));
    // Exactly one burst of three: 0 would mean the expired particle vanished without its death
    // event, 6 that the living one fired too.
    ASSERT_EQ(children.size(), 3u) << "the expired one's death burst";
    for (const ScriptParticle& particle : children)
        EXPECT_NEAR(particle.position.x, 2.0f, 1e-3f);
}

TEST_F(ParticleSystemPlayerTest, CustomDataStreamsCarryTheirColourAndVectorIntoEveryLiveParticle)
{
    SceneDocument scene;
    // Stream 0 is a constant colour and stream 1 a vector with one component. The red of 2 lies
    // above 1 on purpose of the check below: a value clamped or packed to bytes would not come
    // back as 2.
    scene.AddGameObject("Emitter", {RestingEmitter(5.0f, 20.0f, R"("CustomDataModule": {"enabled": true, "mode0": 2,
                                        "color0": {"minMaxState": 0, "maxColor": {"r": 2, "g": 0.5, "b": 0, "a": 1}},
                                        "mode1": 1, "vectorComponentCount1": 1, "vector1_0": {"scalar": 3}})"),
                                    SceneDocument::Script("ParticleTests.dll:ParticleProbe")});
    ASSERT_NO_FATAL_FAILURE(Start(scene));
    m_Game.RunFrames(20);
    ::ParticleSystem* system = FindParticleSystems().at(0);
    // The arrays are read in place here instead of being copied out through GetParticles, so the
    // system's jobs are synchronised first.
    system->SyncJobs();
    const ParticleArrays& particles = system->GetParticleArrays();
    ASSERT_GT(particles.GetCount(), 2u);
    // Each stream has its own flag, and the arrays are read after both flags are known to be set.
    // The indices below are stream, component, particle.
    ASSERT_TRUE(particles.hasCustomData[0]);
    ASSERT_TRUE(particles.hasCustomData[1]);
    for (size_t i = 0; i < particles.GetCount(); ++i)
    {
        SCOPED_TRACE(i);
        // Compared exactly: 2, 0.5 and 3 have exact binary values and constant curves need no
        // interpolation.
        EXPECT_EQ(particles.customData[0][0][i], 2.0f);
        EXPECT_EQ(particles.customData[0][1][i], 0.5f);
        EXPECT_EQ(particles.customData[1][0][i], 3.0f);
        EXPECT_EQ(particles.customData[1][1][i], 0.0f) << "past the one component";
    }
}

TEST_F(ParticleSystemPlayerTest, LifetimeAndSpeedModulesShapeEveryLiveParticleAsTheirCurvesSay)
{
    // A world-space emitter moving along +x at 3 units a second, its particles leaving along +z at 1 unit a
    // second: they grow over their life, shrink by speed through a range stored as (-1, 10), spin at
    // 1 rad/s, drift by (2, 0, 0) and take the emitter's current velocity.
    SceneDocument scene;
    scene.AddGameObject(
        "Emitter",
        {R"({"class": "ParticleSystem", "fields": {"moveWithTransform": 1, "ShapeModule": {"enabled": false},
             "InitialModule": {"startLifetime": {"scalar": 2}, "startSpeed": {"scalar": 1}, "startSize": {"scalar": 0.5}},
             "EmissionModule": {"rateOverTime": {"scalar": 20}},
             "SizeModule": {"enabled": true},
             "SizeBySpeedModule": {"enabled": true, "range": {"x": -1, "y": 10}},
             "RotationModule": {"enabled": true, "curve": {"scalar": 1}},
             "VelocityModule": {"enabled": true, "x": {"scalar": 2}},
             "InheritVelocityModule": {"enabled": true, "m_Mode": 1, "m_Curve": {"scalar": 1}}}})",
         SceneDocument::Script("ParticleTests.dll:ParticleProbe")});
    ASSERT_NO_FATAL_FAILURE(Start(scene));
    m_Game.RunFrames(2);
    // Set after two resting frames. At 1/60 s a frame, 0.05 units a frame is the 3 units a second
    // described above.
    s_MovePerFrame = FenraEngine::Vector3{0.05f, 0.0f, 0.0f};
    m_Game.RunFrames(40);

    std::vector<::ParticleSystem*> systems = FindParticleSystems();
    ASSERT_EQ(systems.size(), 1u);
    const ParticleModuleSet& modules = systems[0]->GetModules();
    EXPECT_EQ(modules.sizeBySpeed.range.x, 0.0f) << "a negative range component is stored as 0";
    const ParticleArrays& particles = systems[0]->GetParticleArrays();
    ASSERT_GT(particles.GetCount(), 10u);
    ASSERT_TRUE(particles.hasSize);
    ASSERT_TRUE(particles.hasAngularVelocity);
    // Inheriting the current velocity gives all particles the same value, that of the newest
    // frame, whatever the emitter did when they were born. So the last frame's time is the one to
    // divide by.
    const float emitterSpeed = 0.05f / s_Frames.back().deltaTime;
    // The animated velocity along x and the particle's own 1 along z combine. With an emitter
    // speed of 3 this is sqrt(5 x 5 + 1), about 5.1.
    const float speed = std::sqrt((2.0f + emitterSpeed) * (2.0f + emitterSpeed) + 1.0f);
    for (size_t i = 0; i < particles.GetCount(); ++i)
    {
        SCOPED_TRACE(i);
        // agePercent runs from 0 to 100; this is the fraction of life from 0 to 1.
        const float age = particles.agePercent[i] * 0.01f;
        EXPECT_NEAR(particles.animatedVelocity.x[i], 2.0f + emitterSpeed, 1e-3f);
        // The start size 0.5 is scaled by the lifetime curve, which follows the age, and by speed
        // over the stored range of 0 to 10. At half its life and a speed of 5.1 a particle
        // measures 0.5 x 0.5 x 0.51, about 0.1275.
        EXPECT_NEAR(particles.size.x[i], 0.5f * age * speed / 10.0f, 1e-4f);
        // Only the magnitude is checked, so either sense of rotation passes.
        EXPECT_FLOAT_EQ(std::abs(particles.angularVelocity.z[i]), 1.0f);
    }
}

TEST_F(ParticleSystemPlayerTest, VelocityCurvesMapIntoTheSimulationSpaceByTheirOwnSpace)
{
    // Four emitters turned a quarter about y (their x axis is the world's -z), each adding a velocity of
    // (2, 0, 0) given in its own axes or the world's, simulated in the world or locally.
    struct Case
    {
        // Compared with moveWithTransform below: 1 is world space and 0 local space.
        int simulationSpace;
        bool inWorldSpace;
        // The expected module velocity, expressed in the space the system simulates in.
        Vector3f animated;
    };
    // If the velocity's space and the simulation space agree, (2, 0, 0) stays as it is. The
    // emitter's x is the world's -z, so its own (2, 0, 0) becomes (0, 0, -2) in the world. Its z
    // is the world's x, so the world's (2, 0, 0) becomes (0, 0, 2) locally.
    const Case cases[] = {
        {1, false, Vector3f(0, 0, -2)},
        {1, true, Vector3f(2, 0, 0)},
        {0, true, Vector3f(0, 0, 2)},
        {0, false, Vector3f(2, 0, 0)},
    };
    SceneDocument scene;
    for (const Case& c : cases)
        scene.AddGameObject(
            "Emitter",
            {R"({"class": "ParticleSystem", "fields": {"moveWithTransform": )" + std::to_string(c.simulationSpace) +
             R"(, "ShapeModule": {"enabled": false},
                 "InitialModule": {"startLifetime": {"scalar": 3}, "startSpeed": {"scalar": 0}},
                 "EmissionModule": {"rateOverTime": {"scalar": 10}},
                 "VelocityModule": {"enabled": true, "x": {"scalar": 2}, "inWorldSpace": )" +
             (c.inWorldSpace ? "true" : "false") + "}}}"},
            R"({"m_LocalRotation": {"x": 0, "y": 0.70710678, "z": 0, "w": 0.70710678}})");
    ASSERT_NO_FATAL_FAILURE(Start(scene));
    m_Game.RunFrames(30);
    const std::vector<::ParticleSystem*> systems = FindParticleSystems();
    ASSERT_EQ(systems.size(), 4u);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "space " << c.simulationSpace << " world axes " << c.inWorldSpace);
        bool found = false;
        for (::ParticleSystem* system : systems)
        {
            const VelocityModule& velocity = system->GetModules().velocity;
            // The four pairs of simulation space and velocity space are distinct, so they identify
            // each system although all the objects share one name.
            if (system->GetMainSettings().moveWithTransform != c.simulationSpace || velocity.inWorldSpace != c.inWorldSpace)
                continue;
            found = true;
            const ParticleArrays& particles = system->GetParticleArrays();
            ASSERT_GT(particles.GetCount(), 0u);
            // Compared by distance, since the quarter turn is stored as 0.70710678 and the rotated
            // components are not exact.
            for (size_t i = 0; i < particles.GetCount(); ++i)
                EXPECT_LT(Magnitude(particles.animatedVelocity.Get(i) - c.animated), 1e-4f) << i;
        }
        // Without this a case that matched no system would pass with nothing checked.
        EXPECT_TRUE(found);
    }
}

TEST_F(ParticleSystemPlayerTest, ASpeedModifierOfZeroHoldsParticlesWhileTheirVelocitiesStay)
{
    SceneDocument scene;
    scene.AddGameObject(
        "Emitter", {R"({"class": "ParticleSystem", "fields": {"ShapeModule": {"enabled": false},
                       "InitialModule": {"startLifetime": {"scalar": 3}, "startSpeed": {"scalar": 3}},
                       "EmissionModule": {"rateOverTime": {"scalar": 10}},
                       "VelocityModule": {"enabled": true, "speedModifier": {"scalar": 0}}}})"});
    ASSERT_NO_FATAL_FAILURE(Start(scene));
    m_Game.RunFrames(30);
    const std::vector<::ParticleSystem*> systems = FindParticleSystems();
    ASSERT_EQ(systems.size(), 1u);
    const ParticleArrays& particles = systems[0]->GetParticleArrays();
    ASSERT_TRUE(particles.hasSpeedModifier);
    ASSERT_GT(particles.GetCount(), 2u);
    for (size_t i = 0; i < particles.GetCount(); ++i)
    {
        // Exact on purpose: a particle must not move even for the part of a step between its birth
        // and the end of that step. The velocity keeps its full 3 along z, so the modifier acts on
        // the movement and not on the stored velocity.
        EXPECT_EQ(particles.position.Get(i), Vector3f::zero) << i;
        EXPECT_EQ(particles.velocity.Get(i), Vector3f(0, 0, 3)) << i;
    }
}

TEST_F(ParticleSystemPlayerTest, ADirectionalWindZonePushesParticlesByItsStrength)
{
    // A world-space emitter of still particles; a zone of strength 2 blowing along the emitter's forward axis.
    SceneDocument scene;
    scene.AddGameObject(
        "Emitter",
        {R"({"class": "ParticleSystem", "fields": {"moveWithTransform": 1, "ShapeModule": {"enabled": false},
             "InitialModule": {"startLifetime": {"scalar": 3}, "startSpeed": {"scalar": 0}},
             "EmissionModule": {"rateOverTime": {"scalar": 10}},
             "ExternalForcesModule": {"enabled": true, "multiplier": 1.5}}})",
         SceneDocument::Script("ParticleTests.dll:ParticleProbe")});
    ASSERT_NO_FATAL_FAILURE(Start(scene));
    std::vector<::ParticleSystem*> systems = FindParticleSystems();
    ASSERT_EQ(systems.size(), 1u);
    // The zone is a local object that the test adds to the manager itself, with no wind component
    // in the scene. It has to outlive its registration.
    WindZone zone;
    zone.mainStrength = 2.0f;
    // Without a pulse the strength stays constant, so the velocity grows in proportion to age and
    // can be calculated.
    zone.pulseMagnitude = 0.0f;
    // The zone borrows the emitter's own transform, which is not rotated, so the wind blows along
    // the world's +z.
    zone.transform = static_cast<Transform*>(systems[0]->GetGameObjectPtr()->QueryComponentByType(Transform::s_ClassTypeRecord));
    zone.AddToManager();
    m_Game.RunFrames(60);
    // Removed ahead of the assertions below, since a failing ASSERT returns at once and would
    // leave the manager with a pointer to a dead local.
    zone.RemoveFromManager();

    const ParticleArrays& particles = systems[0]->GetParticleArrays();
    ASSERT_GT(particles.GetCount(), 10u);
    for (size_t i = 0; i < particles.GetCount(); ++i)
    {
        SCOPED_TRACE(i);
        // The age in seconds: the fraction of life divided by the inverse lifetime. At 50 percent
        // of 3 s this is 0.5 / (1/3) = 1.5 s.
        const float age = particles.agePercent[i] * 0.01f / particles.invStartLifetime[i];
        // The rate is 2 x 1.5 = 3 units a second for each second lived, so a particle aged 1.5 s
        // moves at 4.5. The product with age includes the partial first step after birth.
        EXPECT_NEAR(particles.velocity.z[i], 3.0f * age, 1e-3f) << "strength × multiplier per second of life";
        EXPECT_NEAR(particles.velocity.x[i], 0.0f, 1e-6f);
    }
}

TEST(TreeWindPlayerTest, TheFramesTreeWindPhaseDrivesTreesWithTheDirectionalZones)
{
    // A zone of strength 0.5 turned a quarter about y: it blows along +x.
    SceneDocument scene;
    scene.AddGameObject("Wind", {}, R"({"m_LocalRotation": {"x": 0, "y": 0.70710678, "z": 0, "w": 0.70710678}})");
    // No script assembly is listed, because this scene holds no probe.
    GameTestScene game;
    ASSERT_TRUE(game.Build(scene.Text()));
    ASSERT_TRUE(game.Start());
    SpeedTreeWindManager* manager = GetSpeedTreeWindManagerPtr();
    ASSERT_NE(manager, nullptr);
    dynamic_array<Object*> transforms(kMemTempAlloc);
    Object::FindObjectsOfClass(Transform::s_ClassTypeRecord, transforms, true);
    WindZone zone;
    zone.mainStrength = 0.5f;
    // All transforms in the running game are searched, so the right one is told apart by its
    // object's name.
    for (Object* object : transforms)
        if (std::string(static_cast<Transform*>(object)->GetGameObjectPtr()->GetName()) == "Wind")
            zone.transform = static_cast<Transform*>(object);
    ASSERT_NE(zone.transform, nullptr);
    zone.AddToManager();
    SpeedTreeWind tree;
    tree.directionResponse = tree.strengthResponse = 0.5f;
    // The manager gets a pointer to the local tree, with its dirty flag set. The checks after this
    // line use EXPECT so that the cleanup at the end is reached; an ASSERT could return with the
    // manager still pointing at the tree.
    manager->winds.push_back({&tree, true});
    game.RunFrames(2);
    // The wind phase clears the flag when it has handled the tree, which shows that the phase ran
    // in these frames.
    EXPECT_FALSE(manager->winds[0].dirty);
    // The global wind is kept for the time it was computed at, so the zone counts from the frame after it came;
    // the tree's owner marks it again.
    manager->winds[0].dirty = true;
    game.RunFrames(1);
    // A zone blows along its forward axis; +z turned a quarter about y is +x.
    EXPECT_NEAR(tree.directionTarget.x, 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(tree.strengthTarget, 0.5f);
    EXPECT_GT(tree.lastTime, 0.0) << "advanced at the frame's time";
    EXPECT_FALSE(manager->winds[0].dirty);
    // The list is emptied and the zone removed while the tree and the zone are still in scope, and
    // before the game stops.
    manager->winds.clear_dealloc();
    zone.RemoveFromManager();
    game.Stop();
}

// The particle positions of a seeded emitter in noise after a number of frames.
std::vector<Vector3f> NoisyPaths(int frames)
{
    orrery::RegisterAssembly(kAssembly);
    SceneDocument scene;
    // The fixed seed with autoRandomSeed off is what makes two calls comparable. There is no
    // probe, so the system has to start by itself.
    scene.AddGameObject(
        "Emitter", {R"({"class": "ParticleSystem", "fields": {"moveWithTransform": 1, "autoRandomSeed": false, "randomSeed": 99,
                        "ShapeModule": {"enabled": false},
                        "InitialModule": {"startLifetime": {"scalar": 3}, "startSpeed": {"scalar": 1}},
                        "EmissionModule": {"rateOverTime": {"scalar": 10}},
                        "NoiseModule": {"enabled": true, "strength": {"scalar": 2}, "frequency": 0.8, "octaves": 2,
                                        "scrollSpeed": {"scalar": 0.5}}}})"});
    // A local game for each call, so the second run starts from a newly built scene and shares no
    // simulation state with the first.
    GameTestScene game{{"ParticleTests.dll"}};
    std::vector<Vector3f> positions;
    // A failure gives back an empty list, which the caller's check on the size turns into a test
    // failure.
    if (!game.Build(scene.Text()) || !game.Start())
        return positions;
    game.RunFrames(frames);
    // The positions are copied out before the game stops, because the systems belong to the game.
    for (::ParticleSystem* system : FindParticleSystems())
        for (size_t i = 0; i < system->GetParticleArrays().GetCount(); ++i)
            positions.push_back(system->GetParticleArrays().position.Get(i));
    game.Stop();
    return positions;
}

TEST(ParticleNoisePlayerTest, AFixedSeedMovesParticlesAlongTheSamePathsInTwoRuns)
{
    const std::vector<Vector3f> first = NoisyPaths(45);
    const std::vector<Vector3f> second = NoisyPaths(45);
    ASSERT_GT(first.size(), 10u);
    // Compared bit for bit. Both calls run the same number of frames, and a difference in any
    // step, seed or noise sample would show up in the positions.
    EXPECT_EQ(first, second);
    // They leave along +z; only the noise moves them sideways.
    float sideways = 0.0f;
    // Finds the largest sideways offset. If noise had no effect, both runs would still be equal,
    // so the equality above means something only together with this bound.
    for (const Vector3f& p : first)
        sideways = std::max(sideways, std::abs(p.x) + std::abs(p.y));
    EXPECT_GT(sideways, 0.01f);
}

// A still emitter of large white particles at x, drawn with the built-in particle material, with a module of
// its own given as JSON members.
std::string StillEmitter(const std::string& module)
{
    // The module text ends the field list after a comma, so it must not be empty. Size 2 makes
    // each particle reach one unit to either side of its emitter, wide enough to sample at the
    // centre without touching an edge.
    return R"({"class": "ParticleSystem", "fields": {"ShapeModule": {"enabled": false},
               "InitialModule": {"startLifetime": {"scalar": 10}, "startSpeed": {"scalar": 0}, "startSize": {"scalar": 2}},
               "EmissionModule": {"rateOverTime": {"scalar": 10}}, )" +
           module + "}}";
}

TEST(ParticleColorThroughTheDevice, TheColourModulesTintWhatTheRendererDraws)
{
    // Over lifetime a red colour, by speed (at rest: gradient time 0) a green one; the camera clears to blue.
    SceneDocument scene;
    // The returned number is the file ID that the material's shader reference uses to name the
    // external file.
    const int32_t resources = scene.AddExternal("Library/fenra default resources");
    const int64_t material = scene.AddObject(R"({"class": "Material", "fields": {"m_Name": "Particles", "m_Shader": {"fileID": )" +
                                             std::to_string(resources) + R"(, "pathID": 10763}}})");
    // An orthographic size of 5 is half the visible height, so the picture spans 10 units from
    // bottom to top. The pixel scale below depends on it.
    scene.AddGameObject("Main Camera",
                        {R"({"class": "Camera", "fields": {"m_ClearFlags": 2, "m_BackGroundColor": {"r": 0, "g": 0, "b": 1, "a": 1},
                             "orthographic": true, "orthographic size": 5, "near clip plane": 0.3, "far clip plane": 100}})"},
                        R"({"m_LocalPosition": {"x": 0, "y": 0, "z": -10}})", true, 5);
    const std::string renderer =
        R"({"class": "ParticleSystemRenderer", "fields": {"m_Materials": [)" + SceneDocument::Reference(material) + "]}}";
    scene.AddGameObject("Red", {StillEmitter(R"("ColorModule": {"enabled": true, "gradient": {"minMaxState": 0,
                                                 "maxColor": {"r": 1, "g": 0, "b": 0, "a": 1}}})"),
                                renderer},
                        R"({"m_LocalPosition": {"x": -2, "y": 0, "z": 0}})");
    // The gradient runs from green at key time 0 to white at 65535, the top of the key range. A
    // particle at rest has to read the first key; sampling anywhere else would add red and blue.
    scene.AddGameObject("Green", {StillEmitter(R"("ColorBySpeedModule": {"enabled": true, "gradient": {"minMaxState": 1,
                                                   "maxGradient": {"key0": {"r": 0, "g": 1, "b": 0, "a": 1},
                                                                   "key1": {"r": 1, "g": 1, "b": 1, "a": 1},
                                                                   "ctime0": 0, "ctime1": 65535, "atime0": 0,
                                                                   "atime1": 65535, "m_NumColorKeys": 2,
                                                                   "m_NumAlphaKeys": 2}}})"),
                                  renderer},
                        R"({"m_LocalPosition": {"x": 2, "y": 0, "z": 0}})");
    GameTestScene game;
    ASSERT_TRUE(game.Build(scene.Text()));
    ASSERT_TRUE(game.Start());
    const PresentedFrame frame = RunFramesCapturingTheLast(game, 10);
    ASSERT_FALSE(frame.rgba.empty());
    // With 10 units over the picture's height, an image 600 pixels high has 60 pixels to a unit.
    const float pixelsPerUnit = float(frame.height) / 10.0f;
    // The camera looks at the world's x = 0, y = 0, which is the middle of the picture, so world
    // coordinates become offsets from there.
    const auto at = [&](float x, float y) {
        return frame.At(int(float(frame.width) * 0.5f + x * pixelsPerUnit), int(float(frame.height) * 0.5f + y * pixelsPerUnit));
    };
    // The particles cover x from -3 to -1 and from 1 to 3, so x = 0 lies in the gap and has to
    // show the clear colour. This also proves that the two sides are not one full-screen tint.
    const struct
    {
        const char* name;
        float x;
        uint8_t r, g, b;
    } expected[] = {{"red over lifetime", -2.0f, 255, 0, 0}, {"green by speed", 2.0f, 0, 255, 0}, {"the clear colour", 0.0f, 0, 0, 255}};
    for (const auto& e : expected)
    {
        SCOPED_TRACE(e.name);
        const uint8_t* pixel = at(e.x, 0.0f);
        // A difference of 2 in 255 allows for rounding on the way through the device, and no more.
        EXPECT_NEAR(pixel[0], e.r, 2);
        EXPECT_NEAR(pixel[1], e.g, 2);
        EXPECT_NEAR(pixel[2], e.b, 2);
    }
    game.Stop();
}
}

namespace particle_player_test
{
namespace
{
TEST(ParticleTrailsThroughTheDevice, AParticlesTrailCoversThePathItTookAndNothingAheadOfIt)
{
    // One small particle starts at (-4, 0) moving right at 2 units/s; its white trail, one unit wide, stays
    // behind it for its whole life. The camera clears to blue.
    SceneDocument scene;
    const int32_t resources = scene.AddExternal("Library/fenra default resources");
    const int64_t material = scene.AddObject(R"({"class": "Material", "fields": {"m_Name": "Particles", "m_Shader": {"fileID": )" +
                                             std::to_string(resources) + R"(, "pathID": 10763}}})");
    scene.AddGameObject("Main Camera",
                        {R"({"class": "Camera", "fields": {"m_ClearFlags": 2, "m_BackGroundColor": {"r": 0, "g": 0, "b": 1, "a": 1},
                             "orthographic": true, "orthographic size": 5, "near clip plane": 0.3, "far clip plane": 100}})"},
                        R"({"m_LocalPosition": {"x": 0, "y": 0, "z": -10}})", true, 5);
    // The quarter turn about y points the emitter's forward axis along the world's +x, which gives
    // the movement to the right. One burst of one particle and no rate means that a single trail
    // is drawn.
    scene.AddGameObject(
        "Comet",
        {R"({"class": "ParticleSystem", "fields": {"moveWithTransform": 1, "ShapeModule": {"enabled": false},
             "InitialModule": {"startLifetime": {"scalar": 10}, "startSpeed": {"scalar": 2}, "startSize": {"scalar": 0.1}},
             "EmissionModule": {"rateOverTime": {"scalar": 0}, "m_BurstCount": 1,
                                "m_Bursts": [{"time": 0, "countCurve": {"scalar": 1}, "cycleCount": 1}]},
             "TrailModule": {"enabled": true, "mode": 0, "minVertexDistance": 0.1, "sizeAffectsWidth": false,
                             "inheritParticleColor": false}}})",
         R"({"class": "ParticleSystemRenderer", "fields": {"m_Materials": [)" + SceneDocument::Reference(material) + ", " +
             SceneDocument::Reference(material) + "]}}"},
        R"({"m_LocalPosition": {"x": -4, "y": 0, "z": 0}, "m_LocalRotation": {"x": 0, "y": 0.70710678, "z": 0, "w": 0.70710678}})");
    GameTestScene game;
    ASSERT_TRUE(game.Build(scene.Text()));
    ASSERT_TRUE(game.Start());
    // Gives the particle time to travel before the picture is taken, so that there is a path to
    // check.
    game.RunFrames(40);
    const PresentedFrame frame = RunFramesCapturingTheLast(game, 2);
    ASSERT_FALSE(frame.rgba.empty());
    std::vector<::ParticleSystem*> systems = FindParticleSystems();
    ASSERT_EQ(systems.size(), 1u);
    // The buffer has room for four although one is expected, so that a surplus particle would be
    // noticed.
    std::vector<ScriptParticle> particles(4);
    particles.resize(systems[0]->GetParticles(particles.data(), particles.size()));
    ASSERT_EQ(particles.size(), 1u);
    // The system simulates in world space, so this is directly the world x that the pixel checks
    // need.
    const float head = particles[0].position.x;
    ASSERT_GT(head, -3.0f) << "the particle has moved on";
    const float pixelsPerUnit = float(frame.height) / 10.0f;
    const auto at = [&](float x, float y) {
        return frame.At(int(float(frame.width) * 0.5f + x * pixelsPerUnit), int(float(frame.height) * 0.5f + y * pixelsPerUnit));
    };
    // Samples near the start, in the middle and close behind the particle. With the head at -2.6
    // these are -3.8, -3.3 and -2.8; the earlier check that the head has passed -3 keeps all three
    // behind it.
    for (float x : {-3.8f, (-4.0f + head) * 0.5f, head - 0.2f})
    {
        SCOPED_TRACE(x);
        const uint8_t* trail = at(x, 0.0f);
        EXPECT_GE(trail[0], 200) << "the trail's white";
        EXPECT_GE(trail[1], 200);
        // The trail reaches 0.5 to each side, so 0.8 lies outside it and has to show the blue
        // background.
        const uint8_t* beside = at(x, 0.8f);
        EXPECT_LE(beside[0], 10) << "half a unit each side, then the clear colour";
        EXPECT_GE(beside[2], 250);
    }
    // One unit ahead is well clear of the particle's own size of 0.1, so white here could come
    // only from a trail drawn in front of it.
    const uint8_t* ahead = at(head + 1.0f, 0.0f);
    EXPECT_LE(ahead[0], 10) << "nothing ahead of the particle";
    game.Stop();
}
}
}

namespace particle_player_test
{
namespace
{
TEST(ParticleTextureSheetPlayerTest, PlayedParticlesStepThroughA4By4SheetAtTheirCurvesRate)
{
    // A 4 x 4 sheet over a 2 s life; a second emitter in sprite mode with only an empty entry.
    SceneDocument scene;
    scene.AddGameObject("Main Camera",
                        {R"({"class": "Camera", "fields": {"orthographic": true, "orthographic size": 5,
                             "near clip plane": 0.3, "far clip plane": 100}})"},
                        R"({"m_LocalPosition": {"x": 0, "y": 0, "z": -10}})", true, 5);
    const std::string renderer = R"({"class": "ParticleSystemRenderer", "fields": {}})";
    scene.AddGameObject("Sheet", {R"({"class": "ParticleSystem", "fields": {"ShapeModule": {"enabled": false},
               "InitialModule": {"startLifetime": {"scalar": 2}, "startSpeed": {"scalar": 0}},
               "EmissionModule": {"rateOverTime": {"scalar": 10}},
               "UVModule": {"enabled": true, "tilesX": 4, "tilesY": 4}}})",
                                  renderer});
    scene.AddGameObject("Sprites", {StillEmitter(R"("UVModule": {"enabled": true, "mode": 1})"), renderer});
    GameTestScene game;
    ASSERT_TRUE(game.Build(scene.Text()));
    ASSERT_TRUE(game.Start());
    game.RunFrames(45);
    ::ParticleSystem* sheet = nullptr;
    ::ParticleSystem* sprites = nullptr;
    // The sprite system is the one whose module is in sprite mode; the other divides a grid.
    for (::ParticleSystem* system : FindParticleSystems())
        (system->GetModules().uv.mode == kUVModuleSprites ? sprites : sheet) = system;
    ASSERT_NE(sheet, nullptr);
    ASSERT_NE(sprites, nullptr);
    sheet->SyncJobs();
    const ParticleArrays& particles = sheet->GetParticleArrays();
    ASSERT_GT(particles.GetCount(), 3u);
    // The output is rounded up to a multiple of four, so the module may write a full group of four
    // at the end: 10 particles give room for 12, and 12 stay at 12.
    std::vector<float> frames((particles.GetCount() + 3) & ~size_t(3));
    sheet->GetModules().uv.Update(particles, frames.data());
    for (size_t i = 0; i < particles.GetCount(); ++i)
    {
        SCOPED_TRACE(i);
        const float age = particles.agePercent[i] * 0.01f;
        // Multiplied by the 16 tiles, the result gives the tile's index. The factor 0.9999 keeps
        // the last instant of life on the last tile: age 1 gives 15.9984 and so tile 15, not 16.
        // At half its life a particle is on tile 7.
        EXPECT_EQ(int(frames[i] * 16.0f), int(age * 0.9999f * 16.0f));
    }
    // The renderer's preparation built the sprite mode's one empty frame.
    const UVModule& spriteSheet = sprites->GetModules().uv;
    // The empty sprite entry still produces one frame, with no width in the texture and a neutral
    // size ratio of 1.
    ASSERT_EQ(spriteSheet.spriteFrames.size(), 1u);
    EXPECT_EQ(spriteSheet.spriteFrames[0].uMax, 0.0f);
    EXPECT_EQ(spriteSheet.spriteFrames[0].sizeRatioX, 1.0f);
    EXPECT_FALSE(spriteSheet.rendererPropertiesSet);
    game.Stop();
}
}

// A culling-capable looping emitter of 10 particles a second with a renderer, in front of an orthographic
// camera at z = -10 that sees x and y within 5 units; the probe plays it.
SceneDocument CullingScene(float x)
{
    // The caller's x decides whether the emitter is seen: 0 is in the middle of the view, 100 far
    // outside it. Particles live 100 s, so none dies during a test and the count tells how much
    // time has been simulated.
    SceneDocument scene;
    const int32_t resources = scene.AddExternal("Library/fenra default resources");
    const int64_t material = scene.AddObject(R"({"class": "Material", "fields": {"m_Name": "Particles", "m_Shader": {"fileID": )" +
                                             std::to_string(resources) + R"(, "pathID": 10763}}})");
    scene.AddGameObject("Main Camera",
                        {R"({"class": "Camera", "fields": {"m_ClearFlags": 2, "orthographic": true, "orthographic size": 5,
                             "near clip plane": 0.3, "far clip plane": 100}})"},
                        R"({"m_LocalPosition": {"x": 0, "y": 0, "z": -10}})", true, 5);
    scene.AddGameObject("Emitter",
                        {R"({"class": "ParticleSystem", "fields": {"lengthInSec": 5, "playOnAwake": false,
                             "ShapeModule": {"enabled": false},
                             "InitialModule": {"startLifetime": {"scalar": 100}, "startSpeed": {"scalar": 0}},
                             "EmissionModule": {"rateOverTime": {"scalar": 10}}}})",
                         R"({"class": "ParticleSystemRenderer", "fields": {"m_Materials": [)" +
                             SceneDocument::Reference(material) + "]}}",
                         SceneDocument::Script("ParticleTests.dll:ParticleProbe")},
                        R"({"m_LocalPosition": {"x": )" + std::to_string(x) + R"(, "y": 0, "z": 0}})");
    return scene;
}

TEST_F(ParticleSystemPlayerTest, ASkinnedMeshShapeEmitsFromThePosedVerticesInItsRootsSpace)
{
    SceneDocument scene;
    // The renderer stands at (10, 0, 0) and the bone at (10, 0, 5). The difference between them is
    // what the emitted positions should show; the 10 should cancel out.
    const SceneDocument::Placed skin = scene.AddGameObject(
        "Skin", {R"({"class": "SkinnedMeshRenderer", "fields": {}})"}, R"({"m_LocalPosition": {"x": 10, "y": 0, "z": 0}})");
    scene.AddGameObject("Bone", {}, R"({"m_LocalPosition": {"x": 10, "y": 0, "z": 5}})");
    scene.AddGameObject("Emitter", {R"({"class": "ParticleSystem", "fields": {"playOnAwake": false,
        "InitialModule": {"startLifetime": {"scalar": 10}, "startSpeed": {"scalar": 0}},
        "EmissionModule": {"rateOverTime": {"scalar": 200}},
        "ShapeModule": {"enabled": true, "type": 14, "placementMode": 0, "m_SkinnedMeshRenderer": )" +
                                        SceneDocument::Reference(skin.components[0]) + "}}}",
                                    SceneDocument::Script("ParticleTests.dll:ParticleProbe")});
    // The scene starts before there is a mesh. With playOnAwake off nothing is emitted until the
    // mesh and the bone are attached below.
    ASSERT_NO_FATAL_FAILURE(Start(scene));

    // A triangle whose three vertices follow the one bone (identity bind pose).
    auto& mesh = *static_cast<Mesh*>(
        Object::ProduceObject(Mesh::s_ClassTypeRecord, &Mesh::s_ClassTypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    const Vector3f corners[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    mesh.SetVertices(corners, 3);
    // The identity bind pose makes the mesh's space equal to the bone's, so a vertex follows the
    // bone's transform without any further offset.
    const Matrix4x4f bindPose = Matrix4x4f::identity;
    mesh.SetBindPoses(&bindPose, 1);
    // Each vertex gives its full weight to bone 0, so the posed triangle is the original one moved
    // with the bone and no blending enters the numbers.
    const BoneWeights4 weights[3] = {{{1, 0, 0, 0}, {0, 0, 0, 0}}, {{1, 0, 0, 0}, {0, 0, 0, 0}}, {{1, 0, 0, 0}, {0, 0, 0, 0}}};
    mesh.SetBoneWeights(weights, 3);
    const uint16_t indices[] = {0, 1, 2};
    mesh.SetIndices(indices, 3, 0, kPrimitiveTriangles, kMeshIndicesSource16Bit);
    dynamic_array<Object*> renderers(kMemTempAlloc);
    Object::FindObjectsOfClass(SkinnedMeshRenderer::s_ClassTypeRecord, renderers, true);
    ASSERT_EQ(renderers.size(), 1u);
    auto& renderer = *static_cast<SkinnedMeshRenderer*>(renderers[0]);
    Transform* boneTransform = nullptr;
    dynamic_array<Object*> transforms(kMemTempAlloc);
    Object::FindObjectsOfClass(Transform::s_ClassTypeRecord, transforms, true);
    for (Object* object : transforms)
    {
        auto* transform = static_cast<Transform*>(object);
        if (transform->GetGameObjectPtr() != nullptr && std::string(transform->GetGameObjectPtr()->GetName()) == "Bone")
            boneTransform = transform;
    }
    ASSERT_NE(boneTransform, nullptr);
    dynamic_array<PPtr<Transform>> bones(kMemTempAlloc);
    bones.push_back(PPtr<Transform>(boneTransform));
    // The renderer takes the mesh by instance ID. The test made the mesh itself and destroys it at
    // the end.
    renderer.SetMesh(mesh.GetInstanceID());
    renderer.SetBones(bones);

    // Play comes after the mesh and bones are in place, so the first particles already have posed
    // vertices to start from.
    Run([](FenraEngine::ParticleSystem* system) { system->Play(); }, 10);
    ::ParticleSystem& system = *FindParticleSystems()[0];
    // A reference to the system's live arrays, not a copy: the later call to GetCount on it sees
    // the particles added in between.
    const ParticleArrays& particles = system.GetParticleArrays();
    ASSERT_GT(particles.GetCount(), 10u);
    EXPECT_FALSE(system.GetModules().shape.HoldsSkinnedPose()) << "the pose is let go after each update";
    for (size_t i = 0; i < particles.GetCount(); ++i)
    {
        // The bone stands 5 above the root (the renderer's own transform): every vertex is raised by 5.
        const Vector3f p = particles.position.Get(i);
        EXPECT_NEAR(p.z, 5.0f, 1e-4f) << i;
        // Accepts (0, 0), (1, 0) and (0, 1). The two coordinate tests alone would let (1, 1) pass
        // too, and the sum below 1.5 shuts it out.
        const bool onACorner = (std::fabs(p.x) < 1e-4f || std::fabs(p.x - 1.0f) < 1e-4f) &&
                               (std::fabs(p.y) < 1e-4f || std::fabs(p.y - 1.0f) < 1e-4f) && p.x + p.y < 1.5f;
        EXPECT_TRUE(onACorner) << p.x << " " << p.y;
    }
    // The bone moves: new particles follow it.
    boneTransform->SetPosition(Vector3f(10, 0, -3));
    const size_t before = particles.GetCount();
    Run([](FenraEngine::ParticleSystem*) {}, 5);
    ASSERT_GT(particles.GetCount(), before);
    // New particles are added at the end and none has reached its 10 s yet, so the last index
    // belongs to one born after the bone moved.
    EXPECT_NEAR(particles.position.Get(particles.GetCount() - 1).z, -3.0f, 1e-4f);
    DestroyAndFreeObject(&mesh);
}

TEST_F(ParticleSystemPlayerTest, AnUnseenSystemIsCulledAndCatchesUpWithTheMissedTimeWhenSeenAgain)
{
    // At x = 100 the emitter is far outside the 5 units the camera sees in height and well beyond
    // any usual width.
    ASSERT_NO_FATAL_FAILURE(Start(CullingScene(100.0f)));
    Run([](FenraEngine::ParticleSystem* system) { system->Play(); }, 40);
    const std::vector<::ParticleSystem*> systems = FindParticleSystems();
    ASSERT_EQ(systems.size(), 1u);
    ::ParticleSystem& system = *systems[0];
    EXPECT_TRUE(system.GetRuntimeState().culled);
    // A negative index means the system is not in the list of systems being updated; it counts as
    // playing all the same.
    EXPECT_LT(system.GetActiveIndex(), 0) << "a culled system is not updated";
    EXPECT_TRUE(system.IsPlaying());
    const size_t whileCulled = system.GetParticleCount();
    // One particle is allowed for, as the system may be updated briefly before it is first found
    // to be unseen.
    EXPECT_LE(whileCulled, 1u);

    // Brought in front of the camera: the time it missed is simulated at once.
    Run([](FenraEngine::ParticleSystem* emitter) { emitter->get_transform()->set_position({0.0f, 0.0f, 0.0f}); }, 3);
    EXPECT_FALSE(system.GetRuntimeState().culled);
    EXPECT_GE(system.GetActiveIndex(), 0);
    float played = 0.0f;
    // Adds up the frames of both runs, leaving out the first entry, that of the Play call itself.
    // s_Frames has not been cleared since the start, so the culled stretch is included.
    for (size_t frame = 1; frame < s_Frames.size(); ++frame)
        played += s_Frames[frame].deltaTime;
    EXPECT_GT(played, 0.5f);
    // At 10 a second the count has to match the whole time played, not just the frames in view:
    // 0.7 s gives 7, give or take 2. Without the catching up it would stay close to the number
    // seen while culled.
    EXPECT_NEAR(float(system.GetParticleCount()), 10.0f * played, 2.0f);
}

TEST_F(ParticleSystemPlayerTest, ASystemSeenFromTheStartIsNeverCulled)
{
    // The counterpart of the test above: the same scene in view, so the culling there comes from
    // the position and not from the emitter's settings.
    ASSERT_NO_FATAL_FAILURE(Start(CullingScene(0.0f)));
    Run([](FenraEngine::ParticleSystem* system) { system->Play(); }, 30);
    ::ParticleSystem& system = *FindParticleSystems()[0];
    EXPECT_FALSE(system.GetRuntimeState().culled);
    EXPECT_GT(system.GetParticleCount(), 0u);
}

TEST_F(ParticleSystemPlayerTest, AnAddedSystemBringsItsRendererAndPlayOnAwakeFollowsAPlayingParentDownTheHierarchy)
{
    SceneDocument scene;
    scene.AddGameObject("Parent", {R"({"class": "ParticleSystem", "fields": {"playOnAwake": false}})",
                                   SceneDocument::Script("ParticleTests.dll:ParticleProbe")});
    scene.AddGameObject("Host", {});
    ASSERT_NO_FATAL_FAILURE(Start(scene));
    // Filled inside the action and checked outside, because the components are added during a
    // frame. Capturing it by reference is sound as the action ends before Run returns.
    bool rendererAdded = false;
    Run(
        [&rendererAdded](FenraEngine::ParticleSystem* parent) {
            parent->Play();
            FenraEngine::GameObject* host = FenraEngine::GameObject::Find(orrery::String::New("Host"));
            auto* added = host->AddComponent<FenraEngine::ParticleSystem>();
            rendererAdded = added != nullptr && host->GetComponent<FenraEngine::ParticleSystemRenderer>() != nullptr;
            // A new system plays on awake until it joins the parent.
            host->get_transform()->SetParent(parent->get_transform());
        },
        2);
    EXPECT_TRUE(rendererAdded);
    // Covers both systems: the parent's flag is off from its JSON, and the added one, which begins
    // with the flag on, has to take over the parent's.
    for (::ParticleSystem* system : FindParticleSystems())
        EXPECT_FALSE(system->GetMainSettings().playOnAwake) << system->GetGameObjectPtr()->GetName();
}

TEST_F(ParticleSystemPlayerTest, AnEmitterOnARigidBodyMovesAtTheBodysVelocityWhateverTheFrameAndPhysicsSteps)
{
    SceneDocument scene;
    scene.AddGameObject("Emitter", {R"({"class": "Rigidbody", "fields": {"m_UseGravity": false}})",
                                    R"({"class": "ParticleSystem", "fields": {"playOnAwake": false, "moveWithTransform": 1,
                                        "EmissionModule": {"rateOverTime": {"scalar": 0}}}})",
                                    SceneDocument::Script("ParticleTests.dll:ParticleProbe")});
    ASSERT_NO_FATAL_FAILURE(Start(scene));
    Run(
        [](FenraEngine::ParticleSystem* system) {
            // The velocity is set on the body in Update, and the three frames give physics time to
            // move it before anything is measured.
            system->GetComponent<FenraEngine::Rigidbody>()->set_velocity({5.0f, 0.0f, 0.0f});
            system->Play();
        },
        3);
    ::ParticleSystem& system = *FindParticleSystems()[0];
    // Checked after each single frame, not once at the end. A velocity worked out from position
    // changes would drop to 0 in a frame without a physics step and jump above 5 in one with two;
    // the body's own velocity stays at 5.
    for (int frame = 0; frame < 10; ++frame)
    {
        m_Game.RunFrames(1);
        ASSERT_TRUE(system.GetRuntimeState().hasRigidbodyVelocity);
        const Vector3f velocity = system.GetRuntimeState().emitterVelocity;
        EXPECT_NEAR(velocity.x, 5.0f, 1e-3f) << frame;
        EXPECT_NEAR(velocity.y, 0.0f, 1e-3f) << frame;
    }
}

TEST_F(ParticleSystemPlayerTest, ASystemWithTriggersTellsItsScriptsAfterEveryUpdate)
{
    SceneDocument scene;
    scene.AddGameObject("Emitter", {R"({"class": "ParticleSystem", "fields": {"playOnAwake": false, "TriggerModule": {"enabled": true}}})",
                                    SceneDocument::Script("ParticleTests.dll:ParticleProbe")});
    ASSERT_NO_FATAL_FAILURE(Start(scene));
    // Needed here because Start leaves this counter alone.
    s_TriggerMessages = 0;
    m_Game.RunFrames(3);
    EXPECT_EQ(s_TriggerMessages, 0) << "a system that does not play is not updated";
    Run([](FenraEngine::ParticleSystem* system) { system->Play(); }, 5);
    // One message is expected for each update of the five frames; the range lets the first frame
    // after Play go without one.
    EXPECT_GE(s_TriggerMessages, 4);
    EXPECT_LE(s_TriggerMessages, 5);
}

// The native system of the scene's game object of that name.
::ParticleSystem& NamedSystem(const char* name)
{
    for (::ParticleSystem* system : FindParticleSystems())
        if (std::strcmp(system->GetGameObjectPtr()->GetName(), name) == 0)
            return *system;
    // A non-fatal failure is used because the fatal assertions return without a value and this
    // function has to return a reference. The test is marked as failed and goes on with the first
    // system found.
    ADD_FAILURE() << "no system on " << name;
    return *FindParticleSystems().at(0);
}

FenraEngine::ParticleSystem* ManagedSystem(const char* name)
{
    // For use inside an action, where a script would look up another object. The named object has
    // to exist and carry a particle system, as neither result is checked.
    return FenraEngine::GameObject::Find(orrery::String::New(name))->GetComponent<FenraEngine::ParticleSystem>();
}

TEST_F(ParticleSystemPlayerTest, GravityTurnsIntoARotatedScaledLocalSpaceWithoutItsScale)
{
    // Turned 90 degrees about z and scaled by 2: the world's (0, -9.81, 0) is (-9.81, 0, 0) in the local axes,
    // at full strength. One particle at rest, born at time 0.
    SceneDocument scene;
    scene.AddGameObject("Emitter",
                        {R"({"class": "ParticleSystem", "fields": {"ShapeModule": {"enabled": false},
                            "InitialModule": {"startLifetime": {"scalar": 10}, "startSpeed": {"scalar": 0},
                                              "gravityModifier": {"scalar": 1}},
                            "EmissionModule": {"rateOverTime": {"scalar": 0}, "m_BurstCount": 1,
                                               "m_Bursts": [{"time": 0, "countCurve": {"scalar": 1}, "cycleCount": 1}]}}})",
                         SceneDocument::Script("ParticleTests.dll:ParticleProbe")},
                        R"({"m_LocalRotation": {"x": 0, "y": 0, "z": 0.70710678, "w": 0.70710678},
                            "m_LocalScale": {"x": 2, "y": 2, "z": 2}})");
    ASSERT_NO_FATAL_FAILURE(Start(scene));
    m_Game.RunFrames(60);
    std::vector<ScriptParticle> particles(4);
    particles.resize(FindParticleSystems().at(0)->GetParticles(particles.data(), particles.size()));
    ASSERT_EQ(particles.size(), 1u);
    // The time lived, from the particle's own values. It spares the test from assuming a frame
    // rate or the exact moment of birth.
    const float age = particles[0].startLifetime - particles[0].remainingLifetime;
    ASSERT_GT(age, 0.9f);
    // After 1 s the speed is 9.81. Had the scale of 2 been divided out of the vector together with
    // the rotation, it would be half of that, 4.905.
    EXPECT_NEAR(particles[0].velocity.x, -9.81f * age, 1e-3f);
    EXPECT_NEAR(particles[0].velocity.y, 0.0f, 1e-3f);
    EXPECT_NEAR(particles[0].velocity.z, 0.0f, 1e-3f);
}

TEST_F(ParticleSystemPlayerTest, NewbornsTurnAboutAllThreeAxesForTheirBirthAge)
{
    // Turning at 1, 2 and 3 per second about x, y and z from a start rotation of 0: every particle's rotation is
    // its age times those rates, the part of the sub-step it was born in included.
    SceneDocument scene;
    // With separate axes, "x" and "y" have curves of their own and "curve" is the one for z.
    scene.AddGameObject("Emitter", {RestingEmitter(10.0f, 50.0f, R"("RotationModule": {"enabled": true, "separateAxes": true,
                                        "x": {"scalar": 1}, "y": {"scalar": 2}, "curve": {"scalar": 3}})"),
                                    SceneDocument::Script("ParticleTests.dll:ParticleProbe")});
    ASSERT_NO_FATAL_FAILURE(Start(scene));
    m_Game.RunFrames(20);
    ::ParticleSystem& system = *FindParticleSystems().at(0);
    system.SyncJobs();
    const ParticleArrays& particles = system.GetParticleArrays();
    ASSERT_TRUE(particles.has3DRotation);
    ASSERT_GT(particles.GetCount(), 10u);
    // The age in seconds, from the percentage of life and the inverse lifetime, in the same way as
    // in the wind test.
    const auto age = [&particles](size_t i) { return particles.agePercent[i] * 0.01f / particles.invStartLifetime[i]; };
    // The rate is measured on the first particle, and the others are held to it. Particles born at
    // different points of a step share one rate only if the time from birth to the step's end is
    // counted for each.
    const float zRate = particles.rotation.z[0] / age(0);
    ASSERT_GT(zRate, 0.0f);
    for (size_t i = 0; i < particles.GetCount(); ++i)
    {
        EXPECT_NEAR(particles.rotation.z[i], zRate * age(i), 1e-4f) << i;
        // The rates are 1, 2 and 3, so x has a third of z's angle and y two thirds, whatever the
        // age.
        EXPECT_NEAR(particles.rotation.x[i], particles.rotation.z[i] / 3.0f, 1e-5f) << i;
        EXPECT_NEAR(particles.rotation.y[i], particles.rotation.z[i] * 2.0f / 3.0f, 1e-5f) << i;
    }
}

TEST_F(ParticleSystemPlayerTest, AFixedStepOnUnscaledTimeSpansTheUnscaledFixedTimestep)
{
    // At half speed the fixed timestep of 0.02 s spans 0.04 s of unscaled time: 0.07 s simulated in fixed steps
    // is one step of 0.04 s on unscaled time and three of 0.02 s otherwise.
    SceneDocument scene;
    // The JSON stops before the value, and each object adds its own value and the closing braces,
    // so the two emitters differ in this one setting.
    const std::string emitter = R"({"class": "ParticleSystem", "fields": {"playOnAwake": false, "useUnscaledTime": )";
    scene.AddGameObject("Unscaled", {emitter + "true}}", SceneDocument::Script("ParticleTests.dll:ParticleProbe")});
    scene.AddGameObject("Scaled", {emitter + "false}}"});
    ASSERT_NO_FATAL_FAILURE(Start(scene));
    // The time scale is set in a run of its own, so that it is in force well before the two calls
    // to Simulate are made.
    Run([](FenraEngine::ParticleSystem*) { FenraEngine::Time::set_timeScale(0.5f); }, 10);
    Run(
        [](FenraEngine::ParticleSystem* unscaled) {
            unscaled->Simulate(0.07f, false, false, true);
            ManagedSystem("Scaled")->Simulate(0.07f, false, false, true);
        },
        1);
    // Only whole steps are simulated. 0.07 holds one step of 0.04, with 0.03 left over, and three
    // steps of 0.02, with 0.01 left over, hence 0.04 here and 0.06 below.
    EXPECT_NEAR(NamedSystem("Unscaled").GetRuntimeState().playbackTime, 0.04f, 1e-4f);
    EXPECT_NEAR(NamedSystem("Scaled").GetRuntimeState().playbackTime, 0.06f, 1e-4f);
}

TEST_F(ParticleSystemPlayerTest, SimulatingPastTheLastLifeEndsStoppedAndItsNextPlayIsANewRun)
{
    // Lifetime 1 and a run of 2 s that does not loop: nothing lives 7 s on.
    ASSERT_NO_FATAL_FAILURE(Start(1.0f));
    // Emission ends by 2 s and the last particle dies by 3 s, so 7 s lies well past both.
    Run([](FenraEngine::ParticleSystem* system) { system->Simulate(7.0f, true, true, true); }, 1);
    ::ParticleSystem& system = *FindParticleSystems().at(0);
    EXPECT_TRUE(system.IsStopped());
    // The flag that makes the next Play begin at time 0 instead of going on from the old position.
    EXPECT_TRUE(system.GetRuntimeState().needRestart);
    EXPECT_EQ(system.GetParticleCount(), 0u);
    Run([](FenraEngine::ParticleSystem* emitter) { emitter->Play(); }, 30);
    EXPECT_TRUE(system.IsPlaying());
    EXPECT_GT(system.GetParticleCount(), 0u);
    // Continuing the finished run would leave the playback time at 2 s or more, so a value below 1
    // shows that a new one began.
    EXPECT_LT(system.GetRuntimeState().playbackTime, 1.0f) << "from the run's start";
}

TEST_F(ParticleSystemPlayerTest, SimulatingAParentLeavesItsSubEmittersBoundsAroundTheChildrenItGaveThem)
{
    // A child life of 5 s outlasts the simulated second, so all children born in it are still
    // there to be compared with the bounds.
    ASSERT_NO_FATAL_FAILURE(Start(BirthSubEmitterScene(5.0f)));
    Vector3f center, extent;
    std::vector<ScriptParticle> children(256);
    Run(
        [&](FenraEngine::ParticleSystem* parent) {
            // The children and the bounds are read in the same action, straight after Simulate, so
            // the frame's own update cannot refresh the bounds or move anything in between.
            parent->Simulate(1.0f, false, true, true);
            ::ParticleSystem& child = NamedSystem("Child");
            children.resize(child.GetParticles(children.data(), children.size()));
            child.GetWorldBounds(center, extent);
        },
        1);
    ASSERT_GE(children.size(), 4u);
    for (const ScriptParticle& particle : children)
        for (int axis = 0; axis < 3; ++axis)
        {
            // The bounds are given as a centre and a half size, so each coordinate has to lie
            // within the extent on either side; 1e-4 absorbs rounding.
            EXPECT_GE(particle.position[axis], center[axis] - extent[axis] - 1e-4f) << axis;
            EXPECT_LE(particle.position[axis], center[axis] + extent[axis] + 1e-4f) << axis;
        }
}

TEST_F(ParticleSystemPlayerTest, PlayingASubEmitterTargetLeavesTheRunItsParentDrives)
{
    ASSERT_NO_FATAL_FAILURE(Start(BirthSubEmitterScene(5.0f)));
    m_Game.RunFrames(30);
    ::ParticleSystem& child = NamedSystem("Child");
    float playbackBefore = 0.0f;
    Run(
        [&](FenraEngine::ParticleSystem*) {
            // In this lambda a failed ASSERT leaves the lambda and not the test. playbackBefore
            // then keeps its 0, and the check after Run fails as well.
            ASSERT_TRUE(child.GetRuntimeState().isSubEmitterTarget);
            playbackBefore = child.GetRuntimeState().playbackTime;
            ManagedSystem("Child")->Play(false);
            // Compared inside the action, right after Play, because the update later in the frame
            // moves the time forward again.
            EXPECT_EQ(child.GetRuntimeState().playbackTime, playbackBefore) << "no new run";
            EXPECT_TRUE(child.GetRuntimeState().stopEmitting) << "it still emits only through its parent";
            EXPECT_TRUE(child.IsPlaying());
        },
        1);
    EXPECT_GT(playbackBefore, 0.0f);
}

TEST_F(ParticleSystemPlayerTest, StoppingASystemWhoseOnlyParticlesAreItsBatchesLetsThemRunOut)
{
    // A culling-capable system simulated in closed form keeps its emission as batches; with its particles
    // replaced by none, a stop that lets particles finish leaves it playing out the batches.
    ASSERT_NO_FATAL_FAILURE(Start(CullingScene(0.0f)));
    Run(
        [](FenraEngine::ParticleSystem* system) {
            ::ParticleSystem& native = *FindParticleSystems().at(0);
            // A run that does not loop simulates its whole window, in closed form.
            native.GetMainSettings().looping = false;
            // Simulated in closed form, which leaves the batches that the rest of the test is
            // about; the ASSERT below confirms that before anything is built on it.
            system->Simulate(1.0f, false, true, true);
            ASSERT_FALSE(native.GetRuntimeState().proceduralBatches.empty());
            // Takes away the particles but not the batches, so from here on the batches alone can
            // keep the system from counting as finished.
            system->SetParticles(orrery::ArrayOf<FenraEngine::ParticleSystem::Particle>::New(0), 0);
            system->Play();
            system->Stop();
            EXPECT_FALSE(native.IsStopped());
            EXPECT_FALSE(native.GetRuntimeState().proceduralBatches.empty());
            // The clearing stop has to drop the batches too, and with neither particles nor
            // batches left the system is stopped at once.
            system->Stop(false, FenraEngine::ParticleSystemStopBehavior::StopEmittingAndClear);
            EXPECT_TRUE(native.IsStopped());
            EXPECT_TRUE(native.GetRuntimeState().proceduralBatches.empty());
        },
        1);
}

TEST_F(ParticleSystemPlayerTest, ClearingKeepsTheParticleLightsUntilEmissionHasStopped)
{
    SceneDocument scene;
    // The light is disabled in the scene and serves as the model that the emitter's light module
    // refers to.
    const auto lamp = scene.AddGameObject("Lamp", {R"({"class": "Light", "fields": {"m_Enabled": 0, "m_Type": 2}})"});
    scene.AddGameObject("Emitter", {RestingEmitter(10.0f, 20.0f, R"("LightsModule": {"enabled": true, "ratio": 1, "light": )" +
                                                                     SceneDocument::Reference(lamp.components[0]) + "}"),
                                    SceneDocument::Script("ParticleTests.dll:ParticleProbe")});
    ASSERT_NO_FATAL_FAILURE(Start(scene));
    m_Game.RunFrames(10);
    Run(
        [](FenraEngine::ParticleSystem* system) {
            const LightsModule& lights = NamedSystem("Emitter").GetModules().lights;
            // Remembered before clearing, so the two later checks compare with what was really lit
            // and not with an assumed number.
            const size_t lit = lights.GetActiveLightCount();
            ASSERT_GT(lit, 0u);
            system->Clear(false);
            EXPECT_EQ(lights.GetActiveLightCount(), lit) << "still emitting: the lights stay";
            // Clear is called twice on either side of this stop; the emission state is the one
            // thing that differs, so it alone accounts for the different results.
            system->Stop(false, FenraEngine::ParticleSystemStopBehavior::StopEmitting);
            system->Clear(false);
            EXPECT_EQ(lights.GetActiveLightCount(), 0u) << "stopped: the lights are released";
        },
        1);
}

TEST_F(ParticleSystemPlayerTest, TheTerrainAndTilemapRegistrationsStandInThePlayer)
{
    ASSERT_NO_FATAL_FAILURE(Start(1.0f));
    EXPECT_NE(GetQuadTreeNodeRendererPool(), nullptr);
    EXPECT_NE(GetTerrainVertexBufferRecord(15), nullptr);
    // An index of 0 or more means the message was given a number when the engine registered its
    // messages.
    for (const EngineMessage* message : {&kOnTerrainChangedMessage, &kOnTilemapChangedMessage})
        EXPECT_GE(message->messageIndex, 0) << message->name << " numbered with the others";
}
}

namespace particle_player_test
{
namespace
{
using SubEmitterEnding = void (*)(FenraEngine::GameObject*);

// Takes the fixture above with its scene handling and adds a parameter, the function that ends the
// child.
class SubEmitterEndingPlayerTest : public ParticleSystemPlayerTest, public testing::WithParamInterface<SubEmitterEnding>
{
};

// The parent's script ends its birth sub-emitter target mid-play; the parent emits on.
TEST_P(SubEmitterEndingPlayerTest, ATargetEndedMidPlayLeavesItsParentEmitting)
{
    ASSERT_NO_FATAL_FAILURE(Start(BirthSubEmitterScene(0.2f)));
    // Lets the parent emit first, so the child already has runs and live particles when it is
    // ended.
    m_Game.RunFrames(20);
    // The ending runs inside the parent's own script Update, and the 60 frames after it make the
    // parent emit with the target gone or inactive. The lambda needs no capture because GetParam
    // is static.
    Run([](FenraEngine::ParticleSystem*) { GetParam()(FenraEngine::GameObject::Find(orrery::String::New("Child"))); }, 60);
    ::ParticleSystem* parent = nullptr;
    for (::ParticleSystem* system : FindParticleSystems())
        if (system->GetModules().sub.GetEnabled())
            parent = system;
    ASSERT_NE(parent, nullptr);
    // Parents live 10 s, so the count is all that were emitted: six need 1.2 s at five a second.
    // The 20 frames before the ending are too few for that at usual frame rates, so some must have
    // come after it.
    EXPECT_GE(parent->GetParticleCount(), 6u) << "five a second for over a second";
}

// Four ways for a target to go: the object destroyed at once, destroyed by the deferred call,
// switched off but still there, and left in place without its particle system. Each lambda
// captures nothing and so converts to the plain function pointer used as the parameter.
INSTANTIATE_TEST_SUITE_P(
    Endings, SubEmitterEndingPlayerTest,
    testing::Values([](FenraEngine::GameObject* child) { FenraEngine::Object::DestroyImmediate(child); },
                    [](FenraEngine::GameObject* child) { FenraEngine::Object::Destroy(child); },
                    [](FenraEngine::GameObject* child) { child->SetActive(false); },
                    [](FenraEngine::GameObject* child) {
                        FenraEngine::Object::DestroyImmediate(child->GetComponent<FenraEngine::ParticleSystem>());
                    }));
}
}
