// The seeded effect in a played scene: prepared elements shown with their
// random draws when the rider comes near, seeded showings alike and leaving
// the global sequence as it was, unseeded ones advancing it by the draws, the
// hide after the showing time and a stopped clock.
#include <gtest/gtest.h>

#include <vector>

#include "Game/Player/PlayerController.h"
#include "Game/Presentation/SeededEffect.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Random.h"
#include "Runtime/Export/Core/Time.h"
#include "Tests/Support/GameTestScene.h"

namespace seeded_effect_test
{
namespace
{
using FenraEngine::Random;
using FenraEngine::Vector3;
using Game::SeededEffect;

// One more than the five that a showing can use at most, so at least one element stays hidden.
constexpr int kElements = 6;

// All four words are compared, so equal states mean that the two generators go on with the same
// numbers.
bool SameState(Random::State a, Random::State b) { return a.s0 == b.s0 && a.s1 == b.s1 && a.s2 == b.s2 && a.s3 == b.s3; }

class SeededEffectPlayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SceneDocument scene;
        // The rider starts outside every trigger box. With a half width of 10 the boxes span x 40
        // to 60, 490 to 510 and -410 to -390, and -100 lies in none of them.
        scene.AddGameObject("Player", {SceneDocument::Script("PlayerController")}, At(-100, 0));
        const auto root = scene.AddGameObject("Root", {});
        std::string elements;
        for (int i = 0; i < kElements; ++i)
        {
            // The elements are children of the root object, and the effects refer to their script
            // component, not to the game object.
            const auto element = scene.AddGameObject("Element" + std::to_string(i), {SceneDocument::Script("SeededEffectElement")},
                                                     R"({"m_Father": )" + SceneDocument::Reference(root.transform) + "}");
            elements += (i > 0 ? ", " : "") + SceneDocument::Reference(element.components[0]);
        }
        // Both element effects use these fields and so share the same elements and root. A test
        // should show one of them at a time, since ShownElements cannot tell whose elements are
        // visible.
        const std::string fields = R"("elements": [)" + elements + R"(], "root": )" + SceneDocument::Reference(root.gameObject) +
                                   R"(, "offsetArea": {"min": {"x": -5, "y": -2}, "max": {"x": 5, "y": 2}},
                                   "driftDirection": {"x": 1, "y": 0}, "duration": 0.5, "triggerHalfSize": {"x": 10, "y": 20})";
        scene.AddGameObject("Effect", {SceneDocument::Script("SeededEffect", fields)}, At(50, 0));
        scene.AddGameObject("Seeded", {SceneDocument::Script("SeededEffect", R"("useSeed": 1, "seed": 7, )" + fields)}, At(500, 0));
        // The particle variant: its own system, a burst of 8 when played.
        const int64_t sparkle = scene.NextID();
        // The id was read just before this object is added: the object takes it, its transform the
        // next and its first component the one after, which is why the script refers to the
        // particle system as sparkle + 2. Adding an object in between, or putting the script first
        // in the list, would break the reference.
        scene.AddGameObject("Sparkle",
                            {R"({"class": "ParticleSystem", "fields": {"playOnAwake": false, "looping": false,
                                 "InitialModule": {"startLifetime": {"scalar": 5}},
                                 "EmissionModule": {"rateOverTime": {"scalar": 0}, "m_BurstCount": 1,
                                                    "m_Bursts": [{"time": 0, "countCurve": {"scalar": 8}, "cycleCount": 1}]}}})",
                             SceneDocument::Script("SeededEffect", R"("particles": )" + SceneDocument::Reference(sparkle + 2) +
                                                                       R"(, "duration": 0.5, "triggerHalfSize": {"x": 10, "y": 20})")},
                            At(-400, 0));
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        ASSERT_TRUE(m_Game.Start());
        m_Effect = Find("Effect")->GetComponent<SeededEffect>();
        m_Seeded = Find("Seeded")->GetComponent<SeededEffect>();
        ASSERT_NE(m_Effect, nullptr);
        ASSERT_NE(m_Seeded, nullptr);
    }
    // The time scale is global. It is put back here so that a test that fails while the clock is
    // stopped does not freeze the tests after it.
    void TearDown() override { FenraEngine::Time::set_timeScale(1.0f); }

    static std::string At(float x, float y)
    {
        return R"({"m_LocalPosition": {"x": )" + std::to_string(x) + R"(, "y": )" + std::to_string(y) + R"(, "z": 0}})";
    }
    static FenraEngine::GameObject* Find(const std::string& name) { return FenraEngine::GameObject::Find(orrery::String::New(name.c_str())); }
    // Find passes over inactive objects, so a non-null result means that the element is switched
    // on.
    static int ShownElements()
    {
        int shown = 0;
        for (int i = 0; i < kElements; ++i)
            shown += Find("Element" + std::to_string(i)) != nullptr ? 1 : 0;
        return shown;
    }
    // A copy of the values that a showing draws for an element, so that two showings or two frames
    // can be compared after the element has changed.
    struct Look
    {
        Vector3 position, scale;
        float drift;
    };
    // Elements are used from the front of the list, so the first shownCount entries are the
    // visible ones; the rest may hold values of an earlier showing.
    static std::vector<Look> Looks(SeededEffect* effect)
    {
        std::vector<Look> looks;
        for (int i = 0; i < effect->shownCount; ++i)
        {
            auto* element = effect->elements->get_Item(i);
            looks.push_back({element->get_transform()->get_position(), element->get_transform()->get_localScale(), element->driftSpeed});
        }
        return looks;
    }

    GameTestScene m_Game;
    SeededEffect* m_Effect = nullptr;
    SeededEffect* m_Seeded = nullptr;
};

TEST_F(SeededEffectPlayerTest, TheRiderInsideTheBoxShowsFourOrFiveElementsWithTheirDrawsThenTheyDriftAndHide)
{
    m_Game.RunFrames(1);
    EXPECT_FALSE(m_Effect->played) << "the rider is far away";
    EXPECT_EQ(ShownElements(), 0) << "a hidden effect keeps its elements off";
    // The rider enters the box off its centre: x 45 is 5 away from the effect at 50 and y 5 is
    // within the half height of 20.
    Game::PlayerController::get_Instance()->get_transform()->set_position(Vector3(45, 5, 0));
    m_Game.RunFrames(1);
    ASSERT_TRUE(m_Effect->active);
    EXPECT_TRUE(m_Effect->shownCount == 4 || m_Effect->shownCount == 5) << m_Effect->shownCount;
    EXPECT_EQ(ShownElements(), m_Effect->shownCount);
    for (const Look& look : Looks(m_Effect))
    {
        // The scale is drawn around 25 by a tenth either way, so between 22.5 and 27.5.
        EXPECT_GE(look.scale.x, 25.0f * 0.9f);
        EXPECT_LE(look.scale.x, 25.0f * 1.1f);
        EXPECT_GE(look.drift, 35.0f);
        EXPECT_LE(look.drift, 45.0f);
        // The drift runs along x, so y still shows the drawn offset of -2 to 2, while x may
        // already have moved on.
        EXPECT_LE(std::abs(look.position.y), 2.0f) << "offsets stay in the area around the effect";
    }
    // The elements drift along the direction at their speeds.
    const auto before = Looks(m_Effect);
    m_Game.RunFrames(1);
    const auto after = Looks(m_Effect);
    // Read after the frame, this is the time step that the drift has just used. At a speed of 40
    // and a step of 0.02 s an element moves 0.8.
    const float step = FenraEngine::Time::get_deltaTime();
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_NEAR(after[i].position.x - before[i].position.x, before[i].drift * step, 1e-3f);
    // A stopped clock neither drifts nor ends the showing.
    FenraEngine::Time::set_timeScale(0.0f);
    // Sixty frames would normally outlast the half second of the showing, so an effect that is
    // still active shows that its time follows the scaled clock.
    m_Game.RunFrames(60);
    EXPECT_TRUE(m_Effect->active);
    EXPECT_NEAR(Looks(m_Effect)[0].position.x, after[0].position.x, 1e-4f);
    FenraEngine::Time::set_timeScale(1.0f);
    // The showing lasts half a second of game time, then everything is hidden.
    Game::PlayerController::get_Instance()->get_transform()->set_position(Vector3(-100, 0, 0));
    // The rider has been moved out of the box first, so that being near cannot start another
    // showing. Forty frames cover the half second as long as a frame lasts at least 0.0125 s.
    m_Game.RunFrames(40);
    EXPECT_FALSE(m_Effect->active);
    EXPECT_FALSE(m_Effect->played);
    EXPECT_EQ(ShownElements(), 0);
}

TEST_F(SeededEffectPlayerTest, SeededShowingsLookAlikeAndLeaveTheGlobalSequenceAsItWas)
{
    // The global sequence is put in a known state, which the seeded showing has to leave
    // untouched.
    Random::InitState(99);
    const Random::State before = Random::get_state();
    m_Seeded->Play(Vector3(500, 0, 0));
    EXPECT_TRUE(SameState(Random::get_state(), before)) << "a seeded showing restores the global sequence";
    const auto first = Looks(m_Seeded);
    m_Seeded->Hide();
    // A different global seed before the second showing proves that the draws come from the
    // effect's own seed and not from the global sequence.
    Random::InitState(12345);
    m_Seeded->Play(Vector3(500, 0, 0));
    const auto second = Looks(m_Seeded);
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i)
    {
        // Exact equality works because no frame runs between Play and reading the looks, so no
        // drift has been added.
        EXPECT_EQ(first[i].position, second[i].position);
        EXPECT_EQ(first[i].scale, second[i].scale);
        EXPECT_EQ(first[i].drift, second[i].drift);
    }
}

TEST_F(SeededEffectPlayerTest, AnUnseededShowingAdvancesTheSequenceByOnePlusFiveDrawsAnElement)
{
    // Several seeds are tried because the number of elements is itself drawn, and the number of
    // draws depends on it.
    for (int seed = 1; seed <= 6; ++seed)
    {
        Random::InitState(seed);
        const Random::State start = Random::get_state();
        // The showing of the previous pass is ended first. The state was taken before this call,
        // so the count below also requires that hiding draws nothing.
        m_Effect->Hide();
        m_Effect->Play(Vector3(50, 0, 0));
        const int shown = m_Effect->shownCount;
        ASSERT_TRUE(shown == 4 || shown == 5) << "the count is drawn in [4, 6)";
        // The end state is kept, the sequence is set back to the start and plain draws are
        // replayed. One draw picks the count and each element takes five, so four elements need 1
        // + 5 * 4 = 21 draws and five need 26. A draw added to or removed from a showing makes the
        // states differ.
        const Random::State after = Random::get_state();
        Random::set_state(start);
        for (int draw = 0; draw < 1 + 5 * shown; ++draw)
            (void)Random::get_value();
        EXPECT_TRUE(SameState(Random::get_state(), after)) << "seed " << seed;
    }
}
TEST_F(SeededEffectPlayerTest, TheParticleVariantPlaysItsSystemWhenTheRiderPassesAndDrawsNothingFromTheSequence)
{
    auto* sparkle = Find("Sparkle")->GetComponent<SeededEffect>();
    ASSERT_NE(sparkle, nullptr);
    ASSERT_NE(sparkle->particles, nullptr);
    // A frame with the rider far away shows that the system does not start by itself.
    m_Game.RunFrames(1);
    EXPECT_FALSE(sparkle->particles->get_isPlaying());
    EXPECT_EQ(sparkle->particles->get_particleCount(), 0);
    Random::InitState(5);
    // The state is taken after the first frame and before the rider moves, so the comparison
    // covers the showing itself.
    const Random::State before = Random::get_state();
    Game::PlayerController::get_Instance()->get_transform()->set_position(Vector3(-400, 0, 0));
    m_Game.RunFrames(2);
    EXPECT_TRUE(sparkle->active);
    EXPECT_TRUE(sparkle->particles->get_isPlaying());
    // All eight particles of the burst are still alive, as their lifetime of 5 seconds is far
    // longer than the two frames.
    EXPECT_EQ(sparkle->particles->get_particleCount(), 8) << "the burst";
    EXPECT_EQ(sparkle->shownCount, 0) << "no elements";
    // The system may use random numbers of its own, but neither it nor the effect may advance the
    // global sequence.
    EXPECT_TRUE(SameState(Random::get_state(), before));
}
}
}
