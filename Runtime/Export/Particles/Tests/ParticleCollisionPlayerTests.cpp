// Particle collisions and triggers in the running player: emitters throw
// their particles straight down onto a plane or a 2D collider of a scene
// built from JSON, or emit inside a trigger's collider, and probe behaviours
// on the emitter and on what it hits count the messages they receive.

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Orrery/Registration.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Particles/ParticleSystem.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Particles/ParticleArrays.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Tests/Support/GameTestScene.h"

namespace particle_collision_player_test
{
namespace
{
// Runs small scenes built from JSON in the game loop and checks how particles bounce off planes
// and 2D boxes and what trigger shapes report. A test composes a SceneDocument and hands it to
// Start, which registers the probe assembly, empties the shared records, then builds and starts
// the game. After some frames the test reads the native system through FindEmitter and compares it
// with what the probes recorded. The probes write to s_Messages and s_TriggerLists, which outlive
// a single game, so a test that loops over cases must stop and reset its game before calling Start
// again.
struct Message
{
    std::string receiver;
    std::string other;
};
std::vector<Message> s_Messages;
// The trigger lists' sizes at each "OnParticleTrigger", by event kind.
std::vector<std::array<size_t, 4>> s_TriggerLists;

::ParticleSystem* FindEmitter();

class CollisionProbe : public FenraEngine::ScriptBehaviour
{
public:
    // A null other object is recorded as "(none)", so the message still counts in s_Messages but
    // cannot match a name the tests look for.
    void OnParticleCollision(FenraEngine::GameObject* other)
    {
        s_Messages.push_back({get_gameObject()->get_name()->ToUtf8(), other != nullptr ? other->get_name()->ToUtf8() : "(none)"});
    }
    void OnParticleTrigger()
    {
        // The sizes have to be copied during the message, because the lists are empty again by the
        // time the frame is over. The emitter is looked up by class, not through this probe's own
        // game object.
        const ParticleArrays& particles = FindEmitter()->GetParticleArrays();
        s_TriggerLists.push_back({particles.triggerEvents[0].size(), particles.triggerEvents[1].size(),
                                  particles.triggerEvents[2].size(), particles.triggerEvents[3].size()});
    }
};
const orrery::MethodDefinition kProbeMethods[] = {ORRERY_METHOD(CollisionProbe, OnParticleCollision),
                                                  ORRERY_METHOD(CollisionProbe, OnParticleTrigger)};
// The empty namespace and this class name, together with the assembly name below, form the string
// "ParticleCollisionTests.dll:CollisionProbe" used in the scenes. Renaming one side means renaming
// the other.
const orrery::ClassDefinition kClasses[] = {{.namespaceName = "", .name = "CollisionProbe", ORRERY_CLASS(CollisionProbe),
                                             .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>,
                                             .methods = kProbeMethods}};
const orrery::AssemblyDefinition kAssembly{"ParticleCollisionTests", kClasses};

// Turned a quarter about x, the emitter's forward axis points down.
constexpr const char* kFacingDown = R"({"m_LocalPosition": {"x": 0, "y": 2, "z": 0},
                                        "m_LocalRotation": {"x": 0.70710678, "y": 0, "z": 0, "w": 0.70710678}})";

// Ten particles a second at 5 units/s down from y = 2, in world space; collision settings as JSON members.
std::string Emitter(const std::string& collision, bool messages = true)
{
    // The collision text is pasted in after a comma and before the closing braces, so it must be a
    // non-empty list of JSON members with no surrounding braces and no trailing comma. The fixed
    // seed keeps runs repeatable.
    return R"({"class": "ParticleSystem", "fields": {"moveWithTransform": 1, "autoRandomSeed": false, "randomSeed": 7,
               "ShapeModule": {"enabled": false},
               "InitialModule": {"startLifetime": {"scalar": 2}, "startSpeed": {"scalar": 5}},
               "EmissionModule": {"rateOverTime": {"scalar": 10}},
               "CollisionModule": {"enabled": true, "collisionMessages": )" +
           std::string(messages ? "true" : "false") + ", " + collision + "}}}";
}

::ParticleSystem* FindEmitter()
{
    dynamic_array<Object*> found(kMemTempAlloc);
    Object::FindObjectsOfClass(::ParticleSystem::s_ClassTypeRecord, found, true);
    // Taking the first result is enough because the scenes here hold one particle system each.
    // Null means none was found, which the tests assert against before using the pointer.
    return found.empty() ? nullptr : static_cast<::ParticleSystem*>(found[0]);
}

// The particles that have lived long enough to have met the surface.
std::vector<ScriptParticle> CollidedParticles(::ParticleSystem& system, float minimumAge)
{
    // 512 is ample room: ten particles a second living 2 seconds make about 20 alive at once. The
    // resize then cuts the buffer to the number GetParticles reports.
    std::vector<ScriptParticle> particles(512);
    particles.resize(system.GetParticles(particles.data(), particles.size()));
    std::vector<ScriptParticle> old;
    // Age is the start lifetime minus what remains: with a lifetime of 2 and 1.5 left, a particle
    // is 0.5 s old and passes a minimum of 0.4.
    for (const ScriptParticle& particle : particles)
        if (particle.startLifetime - particle.remainingLifetime > minimumAge)
            old.push_back(particle);
    return old;
}

class ParticleCollisionPlayerTest : public testing::Test
{
protected:
    // A failed ASSERT returns from this function but not from the test that called it, so callers
    // wrap the call in ASSERT_NO_FATAL_FAILURE.
    void Start(const SceneDocument& scene)
    {
        orrery::RegisterAssembly(kAssembly);
        s_Messages.clear();
        s_TriggerLists.clear();
        m_Game = std::make_unique<GameTestScene>(std::vector<std::string>{"ParticleCollisionTests.dll"});
        ASSERT_TRUE(m_Game->Build(scene.Text()));
        ASSERT_TRUE(m_Game->Start());
    }
    void TearDown() override
    {
        // The pointer is null here when a looping test has already reset its last game; after a
        // fatal failure in mid-loop the game still runs and is stopped here.
        if (m_Game)
            m_Game->Stop();
    }

    // Held by pointer so that one test can build several games in turn, one for each case.
    std::unique_ptr<GameTestScene> m_Game;
};
}

TEST_F(ParticleCollisionPlayerTest, ParticlesBounceOffAPlaneWithTheBounceAndDampenTheySet)
{
    // The normal speed after the hit is 5 x (1 - dampen) x bounce; the sphere of size 1 rests its centre at y = 0.5.
    struct Case
    {
        float bounce, dampen, upwardSpeed;
    };
    // The third and fourth cases reach 2.5 by different routes: 5 x 1 x 0.5 through the bounce, 5
    // x 0.5 x 1 through the dampen. The last shows that a full dampen leaves nothing for a bounce
    // of 1 to return.
    const Case cases[] = {{1.0f, 0.0f, 5.0f}, {0.0f, 0.0f, 0.0f}, {0.5f, 0.0f, 2.5f}, {1.0f, 0.5f, 2.5f}, {1.0f, 1.0f, 0.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE("bounce " + std::to_string(c.bounce) + ", dampen " + std::to_string(c.dampen));
        SceneDocument scene;
        // The game object takes the next ID and its transform the one after, so this must be read
        // directly before AddGameObject; adding something in between would make plane0 refer to
        // the wrong object.
        const int64_t floorTransform = scene.NextID() + 1;
        scene.AddGameObject("Floor", {SceneDocument::Script("ParticleCollisionTests.dll:CollisionProbe")});
        scene.AddGameObject(
            "Emitter",
            {Emitter(R"("type": 0, "plane0": )" + SceneDocument::Reference(floorTransform) +
                     R"(, "m_Bounce": {"scalar": )" + std::to_string(c.bounce) + R"(}, "m_Dampen": {"scalar": )" +
                     std::to_string(c.dampen) + "}"),
             SceneDocument::Script("ParticleCollisionTests.dll:CollisionProbe")},
            kFacingDown);
        ASSERT_NO_FATAL_FAILURE(Start(scene));
        m_Game->RunFrames(60);

        ::ParticleSystem* system = FindEmitter();
        ASSERT_NE(system, nullptr);
        // From y = 2 down to a resting centre at 0.5 is 1.5 units, which takes 0.3 s at 5 units/s.
        // Asking for more than 0.4 s leaves out particles still falling.
        const std::vector<ScriptParticle> collided = CollidedParticles(*system, 0.4f);
        ASSERT_GE(collided.size(), 3u);
        for (const ScriptParticle& particle : collided)
        {
            EXPECT_NEAR(particle.velocity.y, c.upwardSpeed, 1e-3f);
            EXPECT_GE(particle.position.y, 0.5f - 1e-3f) << "never below the plane";
        }
        ASSERT_FALSE(s_Messages.empty());
        bool emitterHeard = false, floorHeard = false;
        for (const Message& message : s_Messages)
        {
            // Receiver and other must match within the same message; the flags then accumulate
            // over all messages, whose order and number do not matter.
            emitterHeard |= message.receiver == "Emitter" && message.other == "Floor";
            floorHeard |= message.receiver == "Floor" && message.other == "Emitter";
        }
        EXPECT_TRUE(emitterHeard && floorHeard) << "both sides are told";
        // Without this the next case would call Start while the previous game was still running.
        m_Game->Stop();
        m_Game.reset();
    }
}

TEST_F(ParticleCollisionPlayerTest, AParticleBehindThePlaneIsPutBackInFrontMovingTowardItsFront)
{
    // The plane stands above the emitter: every particle starts behind it, moving away.
    SceneDocument scene;
    // Same ID arithmetic as for the floor: the transform follows its game object.
    const int64_t ceilingTransform = scene.NextID() + 1;
    scene.AddGameObject("Ceiling", {}, R"({"m_LocalPosition": {"x": 0, "y": 5, "z": 0}})");
    scene.AddGameObject("Emitter",
                        {Emitter(R"("type": 0, "plane0": )" + SceneDocument::Reference(ceilingTransform), false)},
                        kFacingDown);
    ASSERT_NO_FATAL_FAILURE(Start(scene));
    m_Game->RunFrames(30);
    ::ParticleSystem* system = FindEmitter();
    ASSERT_NE(system, nullptr);
    // These particles are behind the plane from birth, so there is no fall to wait out and a much
    // smaller age than in the bounce test will do.
    const std::vector<ScriptParticle> collided = CollidedParticles(*system, 0.05f);
    ASSERT_FALSE(collided.empty());
    for (const ScriptParticle& particle : collided)
    {
        // The plane's height of 5 plus the particle's radius of 0.5 gives 5.5, although the
        // particles were born at y = 2.
        EXPECT_GE(particle.position.y, 5.5f - 1e-3f);
        EXPECT_NEAR(particle.velocity.y, 5.0f, 1e-3f) << "mirrored toward the front";
    }
    EXPECT_TRUE(s_Messages.empty()) << "no messages without collision messages";
}

TEST_F(ParticleCollisionPlayerTest, ParticlesBounceOffA2DColliderAndTellBothGameObjects)
{
    // The box's top face lies at y = 0.5; particle centres come to rest a radius above it.
    SceneDocument scene;
    scene.AddGameObject("Ground", {R"({"class": "BoxCollider2D", "fields": {"m_Size": {"x": 20, "y": 1}}})",
                                   SceneDocument::Script("ParticleCollisionTests.dll:CollisionProbe")});
    // Unlike the plane scenes, these settings hold no reference to the ground.
    scene.AddGameObject("Emitter",
                        {Emitter(R"("type": 1, "collisionMode": 1, "m_Bounce": {"scalar": 1})"),
                         SceneDocument::Script("ParticleCollisionTests.dll:CollisionProbe")},
                        R"({"m_LocalPosition": {"x": 0, "y": 3, "z": 0},
                            "m_LocalRotation": {"x": 0.70710678, "y": 0, "z": 0, "w": 0.70710678}})");
    ASSERT_NO_FATAL_FAILURE(Start(scene));
    m_Game->RunFrames(60);

    ::ParticleSystem* system = FindEmitter();
    ASSERT_NE(system, nullptr);
    // The centre meets the box at y = 0.5 + 0.5 = 1, which is 2 units below the emitter and takes
    // 0.4 s, so 0.6 s leaves a margin. The checks below are looser than for planes: 0.1 in height
    // and 1 in speed.
    const std::vector<ScriptParticle> collided = CollidedParticles(*system, 0.6f);
    ASSERT_GE(collided.size(), 3u);
    for (const ScriptParticle& particle : collided)
    {
        EXPECT_GT(particle.velocity.y, 4.0f) << "bounced up";
        EXPECT_GE(particle.position.y, 0.9f);
    }
    bool emitterHeard = false, groundHeard = false;
    for (const Message& message : s_Messages)
    {
        emitterHeard |= message.receiver == "Emitter" && message.other == "Ground";
        groundHeard |= message.receiver == "Ground" && message.other == "Emitter";
    }
    EXPECT_TRUE(emitterHeard && groundHeard);
}
}

namespace particle_collision_player_test
{
namespace
{
// Still particles born at the origin, inside a 2D box there; trigger actions as JSON members.
SceneDocument TriggerScene(const std::string& actions)
{
    SceneDocument scene;
    // The box is added first because the emitter's trigger module refers to its collider, the
    // first component in the returned list.
    const auto box = scene.AddGameObject("Box", {R"({"class": "BoxCollider2D", "fields": {"m_Size": {"x": 4, "y": 4}}})"});
    // A start speed of 0 keeps the particles at the origin, well within the box's half size of 2,
    // so they do not leave the trigger by moving.
    scene.AddGameObject("Emitter",
                        {R"({"class": "ParticleSystem", "fields": {"moveWithTransform": 1, "ShapeModule": {"enabled": false},
                             "InitialModule": {"startLifetime": {"scalar": 10}, "startSpeed": {"scalar": 0}},
                             "EmissionModule": {"rateOverTime": {"scalar": 10}},
                             "TriggerModule": {"enabled": true, "collisionShape0": )" +
                             SceneDocument::Reference(box.components[0]) + ", " + actions + "}}}",
                         SceneDocument::Script("ParticleCollisionTests.dll:CollisionProbe")});
    return scene;
}
}

TEST_F(ParticleCollisionPlayerTest, AParticleStayingInsideATriggerIsListedOnceOnEnteringAndAtEveryStepInside)
{
    // With action 2 an event's particles are listed for the message; the next test uses 1 to kill
    // them instead.
    ASSERT_NO_FATAL_FAILURE(Start(TriggerScene(R"("inside": 2, "enter": 2)")));
    m_Game->RunFrames(60);
    ::ParticleSystem* system = FindEmitter();
    ASSERT_NE(system, nullptr);
    ASSERT_GE(s_TriggerLists.size(), 59u) << "a message every frame";
    size_t entered = 0;
    for (const std::array<size_t, 4>& lists : s_TriggerLists)
    {
        // Summed over all messages, this equals the number of tested particles if each is listed
        // once on entering.
        entered += lists[kTriggerEventEnter];
        EXPECT_EQ(lists[kTriggerEventOutside], 0u);
        EXPECT_EQ(lists[kTriggerEventExit], 0u);
    }
    // Particles born in the last step have not been tested yet.
    EXPECT_GE(entered + 1, system->GetParticleCount());
    // Together with the check above this allows one particle less than the count but none more:
    // with 10 alive, 9 or 10 entries pass, while 11 would mean a particle was listed as entering
    // twice.
    EXPECT_LE(entered, system->GetParticleCount());
    EXPECT_GE(system->GetParticleCount(), 8u);
    // The inside list is compared for the last message alone, since it repeats the particles at
    // each step and a sum would count them many times over.
    EXPECT_GE(s_TriggerLists.back()[kTriggerEventInside] + 1, system->GetParticleCount());
    for (const dynamic_array<uint32_t>& list : system->GetParticleArrays().triggerEvents)
        EXPECT_TRUE(list.empty()) << "emptied after the message";
}

TEST_F(ParticleCollisionPlayerTest, KillingOnEnteringOrInsideEndsParticlesBornInsideAtTheirFirstStep)
{
    // The second case turns the inside action off, so there the particles can end through entering
    // alone, which shows that being born inside counts as entering.
    for (const char* actions : {R"("inside": 1)", R"("inside": 0, "enter": 1)"})
    {
        SCOPED_TRACE(actions);
        ASSERT_NO_FATAL_FAILURE(Start(TriggerScene(actions)));
        m_Game->RunFrames(60);
        ::ParticleSystem* system = FindEmitter();
        ASSERT_NE(system, nullptr);
        // The same emitter holds at least 8 particles after 60 frames when nothing kills them, as
        // the previous test checks.
        EXPECT_LE(system->GetParticleCount(), 1u) << "only a particle born in the frame's last step lives";
        m_Game->Stop();
        m_Game.reset();
    }
}

TEST_F(ParticleCollisionPlayerTest, ATriggerWithoutCollidersReportsTheParticlesInsideAsLeaving)
{
    ASSERT_NO_FATAL_FAILURE(Start(TriggerScene(R"("inside": 0, "enter": 2, "exit": 2)")));
    m_Game->RunFrames(20);
    ::ParticleSystem* system = FindEmitter();
    ASSERT_NE(system, nullptr);
    const size_t count = system->GetParticleCount();
    // With at least two particles, the later check that exits + 1 reach the count cannot be met by
    // zero exits.
    ASSERT_GE(count, 2u);
    // The sync comes before the write, so the module is not changed under running particle jobs.
    system->SyncJobs();
    system->GetModules().trigger.collisionShapes[0] = PPtr<Component>();
    // Dropping the earlier records makes index 0 below the first message sent after the collider
    // was removed.
    s_TriggerLists.clear();
    m_Game->RunFrames(1);
    ASSERT_FALSE(s_TriggerLists.empty());
    // The count was taken before the frame and may include a particle that had not yet been
    // tested, which was never inside and so cannot leave; hence the + 1.
    EXPECT_GE(s_TriggerLists[0][kTriggerEventExit] + 1, count);
    EXPECT_GE(s_TriggerLists[0][kTriggerEventExit], 1u);
}
}
