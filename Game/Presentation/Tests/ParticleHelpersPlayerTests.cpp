// Particle helpers, anchor points and the small particle components in a
// played scene: emission setters by mode, the shared pair moved and played,
// anchors claimed strictly within their radius in x and y (an inactive
// occupant released on the way, an inactive anchor never given), the auto
// play, the relay's two forwarded messages and the one-time particle tint.
#include <gtest/gtest.h>

#include <cstring>

#include <string>

#include "Game/Presentation/ParticleAnchor.h"
#include "Game/Presentation/ParticleComponents.h"
#include "Game/Presentation/ParticleHelpers.h"
#include "Game/Presentation/Tests/ParticleRecorder.h"
#include "Game/Presentation/TransformParticlePair.h"
#include "Platform/Orrery/Registration.h"
#include "Runtime/Export/Core/Random.h"
#include "Runtime/Export/Physics2D/Physics2D.h"
#include "Tests/Support/GameTestScene.h"

namespace effect_test
{
// Counts the relay's two messages.
class RelayProbe : public FenraEngine::ScriptBehaviour
{
public:
    // Neither counter has an initial value here; the relay test relies on a new component starting
    // with both at zero.
    int32_t entered;
    int32_t exited;
    void OnRelayedTriggerEnter(orrery::Object*) { ++entered; }
    void OnRelayedTriggerExit(orrery::Object*) { ++exited; }
};

namespace
{
using FenraEngine::GameObject;
using FenraEngine::Vector3;
using Game::AnchorRegistry;
using Game::ParticleAnchor;
using ParticleBuffer = orrery::ArrayOf<FenraEngine::ParticleSystem::Particle>;

// The relay does not know this class, so its two handlers are listed here to be found by name.
// Renaming one means keeping it equal to the message the relay sends.
const orrery::MethodDefinition kRelayProbeMethods[] = {ORRERY_METHOD(RelayProbe, OnRelayedTriggerEnter),
                                                       ORRERY_METHOD(RelayProbe, OnRelayedTriggerExit)};
const orrery::FieldDefinition kRelayProbeFields[] = {ORRERY_FIELD(RelayProbe, entered), ORRERY_FIELD(RelayProbe, exited)};
const orrery::ClassDefinition kRelayProbeClasses[] = {
    {.namespaceName = "", .name = "RelayProbe", ORRERY_CLASS(RelayProbe), .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>,
     .fields = kRelayProbeFields, .methods = kRelayProbeMethods}};
// This assembly name must match the "EffectProbes.dll" given to the test scene and used as the
// prefix of the probe's script reference in SetUp.
const orrery::AssemblyDefinition kRelayProbeAssembly{"EffectProbes", kRelayProbeClasses};

// The particles of the tint's cloud: one burst at the start, still and long-lived.
constexpr int kTintedParticles = 4000;

GameObject* ObjectNamed(const char* name)
{
    return GameObject::Find(orrery::String::New(name));
}

// The depth defaults to 0; only "Near" passes another value, so that the claim test can show that
// z plays no part.
std::string AnchorAt(float x, float y, float z = 0)
{
    return R"({"m_LocalPosition": {"x": )" + std::to_string(x) + R"(, "y": )" + std::to_string(y) + R"(, "z": )" +
           std::to_string(z) + "}}";
}

// Anchors "Near" (0, 0, 5) and "Far" (19, 0) with a radius of 10 and "Off" (1, 0) inactive, registered in that
// order; claimants "Bird" and "Other"; the shared pair; a relay forwarding only its first message to "Listener".
class ParticleHelpersPlayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // SetUp runs for each test, but the assembly must be registered once per process. The
        // static's initializer runs a single time, and the comma expression yields true whatever
        // the registration returns.
        static const bool s_Registered = (orrery::RegisterAssembly(kRelayProbeAssembly), true);
        (void)s_Registered;
        RecordParticleCalls();
        SceneDocument scene;
        scene.AddGameObject("Anchors", {SceneDocument::Script("AnchorRegistry")});
        scene.AddGameObject("Near", {SceneDocument::Script("ParticleAnchor")}, AnchorAt(0, 0, 5));
        scene.AddGameObject("Far", {SceneDocument::Script("ParticleAnchor")}, AnchorAt(19, 0));
        scene.AddGameObject("Off", {SceneDocument::Script("ParticleAnchor")}, AnchorAt(1, 0));
        scene.AddGameObject("Bird", {});
        scene.AddGameObject("Other", {});
        // The particle count has to be exact: there is no steady emission, one burst of 4000 at
        // time 0 fits under the limit of 5000, and a lifetime of 100 s outlasts the test.
        scene.AddGameObject("Cloud", {R"({"class": "ParticleSystem", "fields": {"ShapeModule": {"enabled": false},
                                          "InitialModule": {"startLifetime": {"scalar": 100}, "startSpeed": {"scalar": 0},
                                                            "maxNumParticles": 5000},
                                          "EmissionModule": {"rateOverTime": {"scalar": 0}, "m_BurstCount": 1,
                                                             "m_Bursts": [{"time": 0, "countCurve": {"scalar": )" +
                                          std::to_string(kTintedParticles) + R"(}, "cycleCount": 1}]}}})"});
        const auto anchor = scene.AddGameObject("Pull Anchor", {});
        scene.AddGameObject("Pull", {SceneDocument::Script("TransformParticlePair", R"("anchorTransform": )" +
                                                                                     SceneDocument::Reference(anchor.transform))});
        const auto listener = scene.AddGameObject("Listener", {SceneDocument::Script("EffectProbes.dll:RelayProbe")});
        // Only forwardFirst is set, so the enter message should pass and the exit message should
        // not until a test turns on the second flag.
        scene.AddGameObject("Relay", {R"({"class": "BoxCollider2D", "fields": {"m_IsTrigger": true}})", SceneDocument::Script("MessageRelay", R"("target": )" + SceneDocument::Reference(listener.gameObject) +
                                                                                R"(, "forwardFirst": 1)")});
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        ASSERT_TRUE(m_Game.Start());
        // One frame runs before the tests begin, while "Off" is still active, so it takes part in
        // the start like the other anchors.
        m_Game.RunFrames(1);
        // The pointer is taken before the object is switched off, because a lookup by name no
        // longer finds it afterwards.
        m_Off = Anchor("Off");
        m_Off->get_gameObject()->SetActive(false);
        m_Registry = AnchorRegistry::get_Instance();
        ASSERT_NE(m_Registry, nullptr);
    }
    void TearDown() override
    {
        ReleaseParticleSystems();
    }

    static ParticleAnchor* Anchor(const char* name) { return ObjectNamed(name)->GetComponent<ParticleAnchor>(); }

    GameTestScene m_Game{{"EffectProbes.dll"}};
    AnchorRegistry* m_Registry = nullptr;
    ParticleAnchor* m_Off = nullptr;
};

TEST_F(ParticleHelpersPlayerTest, EmissionIsSetByModeAndOtherModesChangeNothing)
{
    FenraEngine::ParticleSystem* system = NewParticleSystem(m_Registry);
    // A null kind marks a mode that must be ignored: 2 lies just above the two valid modes and -1
    // just below them.
    const struct
    {
        int32_t mode;
        const char* kind;
    } cases[] = {{0, "rateOverTime"}, {1, "rateOverDistance"}, {2, nullptr}, {-1, nullptr}};
    for (const auto& c : cases)
    {
        // Comparing the total number of recorded calls catches a stray call of any kind, which
        // looking for one named setter would miss.
        const size_t before = ParticleRecord::Get().calls.size();
        Game::ParticleHelpers::SetEmission(system, c.mode, 7.5f);
        if (c.kind == nullptr)
            EXPECT_EQ(ParticleRecord::Get().calls.size(), before) << c.mode;
        else
            EXPECT_EQ(ParticleRecord::Get().Last(system, c.kind), 7.5f) << c.mode;
    }
    Game::ParticleHelpers::SetStartSpeedMultiplier(system, 2.0f);
    EXPECT_EQ(ParticleRecord::Get().Last(system, "startSpeedMultiplier"), 2.0f);
}

TEST_F(ParticleHelpersPlayerTest, ThePairMovesItsAnchorAndPlaysItsSystem)
{
    Game::TransformParticlePair* pair = Game::TransformParticlePair::get_Instance();
    ASSERT_NE(pair, nullptr);
    // The system is assigned after the start, so Place must read the field when called and not
    // rely on an earlier copy.
    pair->particleSystem = NewParticleSystem(pair);
    pair->Place(Vector3(3, 4, 5));
    EXPECT_EQ(ObjectNamed("Pull Anchor")->get_transform()->get_position(), Vector3(3, 4, 5));
    EXPECT_EQ(ParticleRecord::Get().Count(pair->particleSystem, "Play"), 1);
}

TEST_F(ParticleHelpersPlayerTest, AnAnchorIsClaimedStrictlyWithinItsRadiusInXAndYOnly)
{
    // "Off" is already inactive here and still counted: switching an anchor off does not take it
    // out of the registry, it only makes it unavailable.
    ASSERT_EQ(m_Registry->anchors->get_Count(), 3) << "each registered once, in order";
    m_Registry->Register(Anchor("Near"));
    EXPECT_EQ(m_Registry->anchors->get_Count(), 3) << "registering again adds nothing";

    GameObject* bird = ObjectNamed("Bird");
    // Near is exactly 10 away and its radius is 10, so it is refused. Far at x 19 is 9 away and is
    // taken; Off is also 9 away but inactive.
    EXPECT_EQ(m_Registry->Claim(bird, Vector3(10, 0, 0)), Anchor("Far")) << "exactly at Near's radius: not available";
    // Far is freed by hand so that the bird's next claim starts with no anchor taken.
    Anchor("Far")->occupant = nullptr;
    // In x and y the point is 5 from Near, though 45 apart in z, so a distance in three dimensions
    // would refuse it.
    EXPECT_EQ(m_Registry->Claim(bird, Vector3(-5, 0, -40)), Anchor("Near")) << "z is ignored";
    EXPECT_EQ(Anchor("Near")->occupant, bird);
    EXPECT_TRUE(Anchor("Near")->IsOccupied());
    EXPECT_EQ(Anchor("Near")->GetPosition(), Vector3(0, 0, 5));

    GameObject* other = ObjectNamed("Other");
    // Far is no help either: it is 18 away from this point, beyond its radius of 10.
    EXPECT_EQ(m_Registry->Claim(other, Vector3(1, 0, 0)), nullptr) << "Near is taken and Off is inactive";
    bird->SetActive(false);
    EXPECT_EQ(m_Registry->Claim(other, Vector3(1, 0, 0)), Anchor("Near")) << "an inactive occupant is released in the same claim";
    EXPECT_EQ(Anchor("Near")->occupant, other);
    EXPECT_FALSE(m_Off->IsAvailableFor(Vector3(1, 0, 0)));

    // Destruction takes effect at the end of the frame, so a frame has to run before the occupant
    // reads as gone.
    FenraEngine::Object::Destroy(other);
    m_Game.RunFrames(1);
    EXPECT_FALSE(Anchor("Near")->IsOccupied()) << "a destroyed occupant counts as free";
}

TEST_F(ParticleHelpersPlayerTest, AutoPlayPlaysItsSystemAtStartAndTheRelayForwardsOnlyItsFlaggedMessage)
{
    GameObject* holder = ObjectNamed("Bird");
    Game::ParticleAutoPlay* empty = holder->AddComponent<Game::ParticleAutoPlay>();
    Game::ParticleAutoPlay* autoPlay = holder->AddComponent<Game::ParticleAutoPlay>();
    // The system is assigned before the next frame runs, in time for the component's start, which
    // is when it plays.
    autoPlay->particleSystem = NewParticleSystem(autoPlay);
    m_Game.RunFrames(1);
    EXPECT_EQ(ParticleRecord::Get().Count(autoPlay->particleSystem, "Play"), 1);
    EXPECT_EQ(empty->particleSystem, nullptr) << "without a system it does nothing";

    Game::MessageRelay* relay = ObjectNamed("Relay")->GetComponent<Game::MessageRelay>();
    RelayProbe* probe = ObjectNamed("Listener")->GetComponent<RelayProbe>();
    auto* collider = relay->GetComponent<FenraEngine::Collider2D>();
    // The handlers are called directly, so no physics contact is needed; the relay's own collider
    // merely serves as the argument.
    relay->OnTriggerEnter2D(collider);
    relay->OnTriggerExit2D(collider);
    EXPECT_EQ(probe->entered, 1);
    EXPECT_EQ(probe->exited, 0) << "the second flag is off";
    // The flag is changed after the start and takes effect on the next message, so the relay must
    // check it for each message.
    relay->forwardSecond = true;
    relay->OnTriggerExit2D(collider);
    EXPECT_EQ(probe->exited, 1);
}

TEST_F(ParticleHelpersPlayerTest, TheTintRecoloursTheLiveParticlesOnceAFewReddishAndBluish)
{
    // The tint finds the system of its own object.
    Game::ParticleTint* tint = ObjectNamed("Cloud")->AddComponent<Game::ParticleTint>();
    auto* cloud = ObjectNamed("Cloud")->GetComponent<FenraEngine::ParticleSystem>();
    ASSERT_EQ(cloud->get_particleCount(), kTintedParticles);
    // The seed is fixed before the tint draws its random colours, so the counts checked below are
    // repeatable.
    FenraEngine::Random::InitState(11);
    // Each call fills a new buffer, so the first snapshot stays unchanged for the comparison with
    // the later one.
    const auto read = [cloud] {
        auto* particles = ParticleBuffer::New(kTintedParticles);
        EXPECT_EQ(cloud->GetParticles(particles), kTintedParticles);
        return particles;
    };
    m_Game.RunFrames(2);
    EXPECT_EQ(tint->particles, nullptr) << "the tint waits 0.1 s";
    m_Game.RunFrames(10);
    ASSERT_NE(tint->particles, nullptr);
    ParticleBuffer* tinted = read();
    int reddish = 0, bluish = 0, white = 0;
    uint8_t lowestAlpha = 255;
    for (FenraEngine::ParticleSystem::Particle& particle : *tinted)
    {
        const FenraEngine::Color32 color = particle.startColor;
        // The three groups cannot overlap: reddish needs blue below 200, bluish needs red below
        // 200, and white needs both at 255. Their sum matching the total therefore shows that each
        // particle falls into exactly one group.
        reddish += color.r == 255 && color.b < 200;
        bluish += color.b == 255 && color.r < 200;
        white += color.r == 255 && color.g == 255 && color.b == 255;
        lowestAlpha = std::min(lowestAlpha, color.a);
    }
    EXPECT_EQ(reddish + bluish + white, kTintedParticles);
    // The expected share is 3% of 4000, or 120, and 70 to 170 is accepted. For bluish it is 2%, or
    // 80, with 40 to 120 accepted.
    EXPECT_NEAR(reddish, 0.03 * kTintedParticles, 50);
    EXPECT_NEAR(bluish, 0.02 * kTintedParticles, 40);
    // An alpha of 0.1 is 25.5 on the byte scale, so the bound is 25 to allow for rounding down.
    EXPECT_GE(lowestAlpha, 25) << "no alpha below 0.1";
    // Ten more frames run for longer than it took the first tint to appear, so a repeating tint
    // would show up as changed colours.
    m_Game.RunFrames(10);
    ParticleBuffer* later = read();
    int changed = 0;
    // Comparing by index works because no particle dies or is added in between, so the order stays
    // the same. All four bytes are compared, alpha included.
    for (int32_t i = 0; i < kTintedParticles; ++i)
        changed += std::memcmp(&(*tinted)[i].startColor, &(*later)[i].startColor, sizeof(FenraEngine::Color32)) != 0;
    EXPECT_EQ(changed, 0) << "once";
}
}
}
