// Effect players in a played scene: a one-shot effect runs its value tween
// once over its duration (scale along the range, sprite colour along the
// gradient), then fades, lets its particles live out and hides itself; a
// second play restarts the tween; stopping an inactive effect resets it at
// once; a looping effect whose alpha never falls below the fade threshold
// keeps running when stopped. The trail width follows the player's height
// and state and switches the trail off while it is too thin.
#include <gtest/gtest.h>

#include <string>

#include "Game/Player/PlayerController.h"
#include "Game/Player/RiderKinds.h"
#include "Game/Presentation/EffectPlayer.h"
#include "Game/Presentation/PlayerTrailWidth.h"
#include "Game/Presentation/Tests/ParticleRecorder.h"
#include "Game/World/MeshSprite.h"
#include "Game/World/Tests/WorldScenes.h"
#include "Runtime/Export/Core/Time.h"
#include "Tests/Support/GameTestScene.h"

namespace effect_test
{
namespace
{
using FenraEngine::GameObject;
using FenraEngine::Vector3;
using Game::EffectPlayer;

// The one-shot test waits for this lookup to come back null, which is how it sees that an effect
// has hidden itself. An object that may be switched off therefore has to be reached through a
// pointer taken earlier, as the fixture does with m_Spark and m_Glow.
GameObject* Named(const char* name)
{
    return GameObject::Find(orrery::String::New(name));
}

// The animation module is not built: the clip effect's animation calls land here.
int g_ClipPlays = 0, g_ClipStops = 0;
// The parameters must match the registered signature, instance first and the play mode as a 32-bit
// integer: the function is handed over as a plain pointer, so the compiler checks nothing.
// Returning true reports that the clip started.
bool RecordClipPlay(FenraEngine::Animation*, int32_t)
{
    ++g_ClipPlays;
    return true;
}
// The counters are globals because a registered call is a bare function pointer that knows nothing
// of the fixture. TearDown sets them back to 0, so each test counts from zero.
void RecordClipStop(FenraEngine::Animation*)
{
    ++g_ClipStops;
}

// White, its alpha from `from` (t = 0) to `to` (t = 1).
std::string AlphaGradient(float from, float to)
{
    const auto color = [](float a) { return R"({"r": 1, "g": 1, "b": 1, "a": )" + std::to_string(a) + "}"; };
    // Key times are 16-bit fractions of the gradient, so 0 and 65535 are its two ends. Colour and
    // alpha keys share them, and alpha runs in a straight line: from 1 to 0 it is 0.75 a quarter
    // of the way along.
    return R"({"key0": )" + color(from) + R"(, "key1": )" + color(to) +
           R"(, "ctime0": 0, "ctime1": 65535, "atime0": 0, "atime1": 65535, "m_Mode": 0, "m_NumColorKeys": 2, "m_NumAlphaKeys": 2})";
}

// "Spark": a one-shot of 0.5 s driving scale and colour, alpha 1 to 0; "Glow": a looping effect whose alpha stays 1.
// Both have a sprite on the scene's batch; the spark gets particles that live 0.25 s.
class EffectPlayerPlayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The recorders go in before the scene is built and started, so calls made by components
        // while they start already land in them.
        RecordParticleCalls();
        orrery::RegisterInternalCall("FenraEngine.Animation::PlayDefaultAnimation(FenraEngine.PlayMode)",
                                     reinterpret_cast<const void*>(&RecordClipPlay));
        orrery::RegisterInternalCall("FenraEngine.Animation::INTERNAL_CALL_Stop(FenraEngine.Animation)", reinterpret_cast<const void*>(&RecordClipStop));
        SceneDocument scene;
        const world_test::SpriteSheet sheet = world_test::AddSpriteSheet(scene);
        // The order of the objects matters: a reference is written from the id of an object
        // already added, so the sheet comes before the batch that uses its material, and the batch
        // before the registry that lists it.
        const auto quads = scene.AddGameObject(
            "Quads", {SceneDocument::Script("SpriteBatch", R"("material": )" + SceneDocument::Reference(sheet.material) +
                                                               R"(, "blockSize": 4)")});
        scene.AddGameObject("Registry", {SceneDocument::Script("SpriteBatchRegistry", R"("batches": [)" +
                                                                                        SceneDocument::Reference(quads.components[0]) + "]")});
        const std::string sprite = SceneDocument::Script("MeshSprite", R"("width": 1, "height": 1, "setupOnAwake": 1,
            "color": {"r": 1, "g": 1, "b": 1, "a": 1})");
        // The numbers keep the checks simple. The scale runs from 0 to 4 and alpha from 1 to 0, so
        // at tween value v the scale is 4v and alpha is 1 - v: at v = 0.25 they read 1 and 0.75.
        scene.AddGameObject("Spark", {sprite, SceneDocument::Script("EffectPlayer", R"("duration": 0.5, "driveScale": 1, "driveColor": 1,
            "scaleRange": {"min": {"x": 0, "y": 0, "z": 0}, "max": {"x": 4, "y": 4, "z": 4}}, "colorGradient": )" + AlphaGradient(1, 0))});
        scene.AddGameObject("Clip", {SceneDocument::Script("EffectPlayer", R"("kind": 1)")});
        // Alpha is 1 at both ends, so no moment of the loop brings it below the fade threshold.
        // The looping test depends on that and later swaps the alpha keys to let the stop finish.
        scene.AddGameObject("Glow", {sprite, SceneDocument::Script("EffectPlayer", R"("duration": 0.5, "loop": 1, "driveColor": 1,
            "colorGradient": )" + AlphaGradient(1, 1))});
        // A failed ASSERT in SetUp makes GoogleTest skip the test body, so the tests can use the
        // pointers below without checking them again.
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        ASSERT_TRUE(m_Game.Start());
        m_Spark = Named("Spark")->GetComponent<EffectPlayer>();
        m_Glow = Named("Glow")->GetComponent<EffectPlayer>();
        ASSERT_NE(m_Spark, nullptr);
        ASSERT_NE(m_Glow, nullptr);
        // The particle system is made by the recorder and attached after the start, since the
        // scene text holds none. Only the spark gets one.
        m_Particles = NewParticleSystem(m_Spark);
        m_Spark->particles = m_Particles;
        ParticleRecord::Get().lifetimeMultiplier = 0.25f;
    }
    void TearDown() override
    {
        ReleaseParticleSystems();
        // The clip test lends this object the native pointer of its effect. It is taken back here,
        // before m_Game is destroyed with the fixture, so that no second object still claims that
        // native one.
        if (m_Animation != nullptr)
            m_Animation->m_CachedPtr = nullptr;
        g_ClipPlays = g_ClipStops = 0;
    }

    float Alpha(EffectPlayer* effect) { return effect->sprite->color.a; }
    // One axis is enough, because the fixture and PlayWith both give the range equal x, y and z.
    float Scale() { return m_Spark->get_transform()->get_localScale().x; }

    // The game is declared before the pointers into its scene. They own nothing and are valid only
    // while the game lives.
    GameTestScene m_Game;
    EffectPlayer* m_Spark = nullptr;
    EffectPlayer* m_Glow = nullptr;
    FenraEngine::ParticleSystem* m_Particles = nullptr;
    FenraEngine::Animation* m_Animation = nullptr;
};

TEST_F(EffectPlayerPlayerTest, StartUpFillsTheReferencesFromTheOwnObject)
{
    EXPECT_EQ(m_Spark->effectObject, Named("Spark"));
    EXPECT_EQ(m_Spark->scaledTransform, Named("Spark")->get_transform());
    EXPECT_EQ(m_Spark->sprite, Named("Spark")->GetComponent<Game::MeshSprite>());
    ASSERT_NE(m_Spark->sprite->sprite, nullptr) << "the sprite took one quad of the batch";
    EXPECT_EQ(m_Spark->trail, nullptr) << "no trail renderer on the object";
}

// Follows one effect from Play to the hidden object. After the first five frames it checks the
// running value, then it counts frames until the object can no longer be found and compares the
// elapsed time with tween plus particle lifetime.
TEST_F(EffectPlayerPlayerTest, AOneShotTweensOnceThenFadesLetsItsParticlesLiveOutAndHides)
{
    m_Spark->Play();
    EXPECT_TRUE(m_Spark->playing);
    EXPECT_EQ(ParticleRecord::Get().Count(m_Particles, "Play"), 1);
    m_Game.RunFrames(5);
    const float dt = FenraEngine::Time::get_deltaTime();
    const float value = Scale() / 4.0f;
    // The tolerance is one and a half frames, as the tween's first step may fall in the frame of
    // Play or in the one after. With dt at 1/60 s the value should be about 0.167, give or take
    // 0.05.
    EXPECT_NEAR(value, 5.0f * dt / 0.5f, 1.5f * dt / 0.5f) << "the value runs from 0 to 1 over the duration";
    EXPECT_NEAR(Alpha(m_Spark), 1.0f - value, 0.02f) << "the colour follows the same value along the gradient";

    int frames = 5;
    // The limit of 200 frames keeps an effect that never hides from looping for ever. The upper
    // time bound below then fails instead.
    while (Named("Spark") != nullptr && frames < 200)
    {
        m_Game.RunFrames(1);
        ++frames;
    }
    EXPECT_FALSE(m_Spark->playing);
    // The tween ends at 0.5 s, the particles live 0.25 s more, and the object goes on the frame after.
    EXPECT_GE(frames * dt, 0.75f - dt);
    // Three frames of slack cover the steps between the phases: the end of the tween, the last
    // particle and the hiding of the object each take effect on a frame boundary.
    EXPECT_LE(frames * dt, 0.75f + 3.0f * dt);
    EXPECT_EQ(Alpha(m_Spark), 0.0f);
    EXPECT_EQ(Scale(), 0.0f);
    // The effect stops its particles by itself when the tween is over, as the test never calls
    // Stop.
    EXPECT_EQ(ParticleRecord::Get().Count(m_Particles, "Stop"), 1);
    EXPECT_EQ(ParticleRecord::Get().Count(m_Particles, "Play"), 1) << "played once";
}

TEST_F(EffectPlayerPlayerTest, PlayingAgainRestartsTheTweenFromZero)
{
    m_Spark->Play();
    m_Game.RunFrames(5);
    const float before = Scale();
    m_Spark->Play();
    m_Game.RunFrames(1);
    // Five frames of the first tween lie behind `before`, so half of it is two and a half frames'
    // worth. A tween started over has made about one step by now, while one that had gone on would
    // be at six.
    EXPECT_LT(Scale(), before / 2.0f) << "one tween, started again at 0";
    // Past the first tween's end (0.5 s after its start), before the second's.
    const float dt = FenraEngine::Time::get_deltaTime();
    // With dt at 1/60 s the second tween has run for about 25 frames, some 0.42 of its 0.5 s.
    // Alpha is then near 0.17, clear of the 0.05 asked for below.
    m_Game.RunFrames(static_cast<int>(0.4f / dt));
    EXPECT_TRUE(m_Spark->get_gameObject()->get_activeSelf()) << "the first tween's completion was cancelled with it";
    EXPECT_GT(Alpha(m_Spark), 0.05f);
}

TEST_F(EffectPlayerPlayerTest, StoppingAnInactiveEffectResetsItAtOnce)
{
    m_Spark->Play();
    m_Game.RunFrames(5);
    m_Spark->get_gameObject()->SetActive(false);
    // No frame runs between this call and the checks, so the whole reset has to happen inside
    // Stop. An inactive object cannot be left to fade over later frames.
    m_Spark->Stop();
    EXPECT_FALSE(m_Spark->playing);
    EXPECT_EQ(Alpha(m_Spark), 0.0f);
    EXPECT_EQ(Scale(), 0.0f);
    EXPECT_EQ(ParticleRecord::Get().Count(m_Particles, "Stop"), 1);
    EXPECT_EQ(ParticleRecord::Get().Count(m_Particles, "Clear"), 1);
}

TEST_F(EffectPlayerPlayerTest, ALoopingEffectWhoseAlphaStaysUpNeverCompletesItsStop)
{
    m_Glow->Play();
    // Forty frames are longer than the 0.5 s duration at 60 frames a second, so the tween has
    // passed its end at least once.
    m_Game.RunFrames(40);
    EXPECT_TRUE(m_Glow->get_gameObject()->get_activeSelf()) << "a loop does not end by itself";
    m_Glow->Stop();
    m_Game.RunFrames(60);
    EXPECT_TRUE(m_Glow->get_gameObject()->get_activeSelf());
    // The stop is still pending: `playing` clears when the fade completes, and here it cannot.
    EXPECT_TRUE(m_Glow->playing);

    // SetKeys replaces both key lists, so the present colour keys are passed back in. Each alpha
    // key is written as alpha, then time: 1 at the start and 0 at the end.
    m_Glow->colorGradient->SetKeys(m_Glow->colorGradient->get_colorKeys(), [] {
        auto* keys = orrery::ArrayOf<FenraEngine::GradientAlphaKey>::New(2);
        (*keys)[0] = {1.0f, 0.0f};
        (*keys)[1] = {0.0f, 1.0f};
        return keys;
    }());
    // Stop is not called again. The request made earlier is still waiting and completes once the
    // loop reaches a low alpha.
    m_Game.RunFrames(40);
    EXPECT_FALSE(m_Glow->get_gameObject()->get_activeSelf()) << "it fades out where its alpha falls below the threshold";
}

TEST_F(EffectPlayerPlayerTest, AClipEffectOnlyPlaysAndStopsItsAnimation)
{
    EffectPlayer* clip = Named("Clip")->GetComponent<EffectPlayer>();
    EXPECT_EQ(clip->scaledTransform, nullptr) << "a clip effect fills nothing else";
    m_Animation = orrery::New<FenraEngine::Animation>();
    // There is no native animation component, so the object borrows the native pointer of the
    // effect itself. It is kept in the fixture so that TearDown can take the pointer away again.
    m_Animation->m_CachedPtr = clip->m_CachedPtr;
    clip->animation = m_Animation;
    clip->Play();
    EXPECT_EQ(g_ClipPlays, 1);
    EXPECT_TRUE(clip->playing);
    // Forty frames would be enough for a 0.5 s tween to end, so a tween wrongly started for a clip
    // effect would show up as a stop.
    m_Game.RunFrames(40);
    EXPECT_EQ(g_ClipStops, 0) << "no tween stops it";
    clip->Stop();
    EXPECT_EQ(g_ClipStops, 1);
    EXPECT_TRUE(clip->get_gameObject()->get_activeSelf()) << "stopping the animation leaves its object on";
}

TEST_F(EffectPlayerPlayerTest, PlayWithSetsTheScaleRangeAndTheAlphaKeysAndTheSettersDriveTheParts)
{
    // The arguments are smallest scale, largest scale, alpha at the start, alpha at the end and
    // duration. The single scale numbers are spread over all three axes.
    m_Spark->PlayWith(2.0f, 6.0f, 0.5f, 0.25f, 0.2f);
    EXPECT_EQ(m_Spark->scaleRange.min, Vector3(2, 2, 2));
    EXPECT_EQ(m_Spark->scaleRange.max, Vector3(6, 6, 6));
    EXPECT_FLOAT_EQ(m_Spark->duration, 0.2f);
    EXPECT_FLOAT_EQ(m_Spark->colorGradient->Evaluate(0.0f).a, 0.5f);
    EXPECT_FLOAT_EQ(m_Spark->colorGradient->Evaluate(1.0f).a, 0.25f);
    EXPECT_FLOAT_EQ(m_Spark->colorGradient->Evaluate(1.0f).r, 1.0f) << "the colour keys stay";

    // The setter takes a position on the gradient, not a colour. Position 0 gives the starting
    // alpha of 0.5, which the checks further down still expect to find.
    m_Spark->SetGradientColor(0.0f);
    EXPECT_FLOAT_EQ(Alpha(m_Spark), 0.5f);
    m_Spark->SetEmissionRate(12.0f);
    EXPECT_EQ(ParticleRecord::Get().Last(m_Particles, "rateOverTime"), 12.0f);
    m_Spark->trail = nullptr;
    m_Spark->SetTrailTime(3.0f);  // no trail: nothing to set

    m_Spark->driveScale = m_Spark->driveColor = false;
    const float scale = Scale();
    m_Spark->Play();
    m_Game.RunFrames(3);
    EXPECT_EQ(Scale(), scale) << "with both flags clear the value changes nothing";
    EXPECT_FLOAT_EQ(Alpha(m_Spark), 0.5f);
    // The count is taken as a base because the effect has been played before in this test; only
    // the one further stop matters.
    const int stops = ParticleRecord::Get().Count(m_Particles, "Stop");
    // Three frames have already run, so these take the effect past its 0.2 s duration. Alpha stays
    // at 0.5 because nothing drives the colour, and that is what keeps the object on.
    m_Game.RunFrames(static_cast<int>(0.2f / FenraEngine::Time::get_deltaTime()) + 1);
    EXPECT_EQ(ParticleRecord::Get().Count(m_Particles, "Stop"), stops + 1) << "the one-shot still stops at its end";
    EXPECT_TRUE(m_Spark->get_gameObject()->get_activeSelf()) << "its stop waits for an alpha below the threshold";
}
}

// A player whose height, state and speed the cases set, and its trail.
class TrailWidthPlayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SceneDocument scene;
        scene.AddGameObject("Player", {SceneDocument::Script("PlayerController")});
        // The script gets no references from the scene. It has to find the player and the trail
        // renderer while starting, which the assertions below confirm before a test uses them.
        scene.AddGameObject("Trail", {R"({"class": "TrailRenderer", "fields": {}})", SceneDocument::Script("PlayerTrailWidth")});
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        ASSERT_TRUE(m_Game.Start());
        m_Width = Named("Trail")->GetComponent<Game::PlayerTrailWidth>();
        ASSERT_NE(m_Width, nullptr);
        ASSERT_NE(m_Width->player, nullptr);
        ASSERT_NE(m_Width->trail, nullptr);
    }
    GameTestScene m_Game;
    Game::PlayerTrailWidth* m_Width = nullptr;
};

TEST_F(TrailWidthPlayerTest, TheWidthApproachesTheTargetOfTheStateAndTheTrailIsOffWhileThin)
{
    Game::PlayerController* player = m_Width->player;
    // Each row is one frame from a chosen start. The target is 1 for a flip higher than 5, the
    // speed fraction for a glide and 0 otherwise; the rate is 0.5 when the width grows and 5 when
    // it shrinks.
    const struct
    {
        int32_t state;
        float height, speed, start, target, rate;
    } cases[] = {
        {Game::BoardState::Flipping, 6.0f, 0.0f, 0.0f, 1.0f, 0.5f},
        {Game::BoardState::Flipping, 5.0f, 0.0f, 0.5f, 0.0f, 5.0f},  // not higher than the threshold
        {Game::BoardState::Gliding, 0.0f, 0.8f, 0.0f, 0.8f, 0.5f},
        {Game::BoardState::Riding, 20.0f, 1.0f, 0.5f, 0.0f, 5.0f},
    };
    for (const auto& c : cases)
    {
        player->state = c.state;
        player->heightAboveGround = c.height;
        player->speedFraction = c.speed;
        // The start value is written anew for every row, so no row depends on where the one before
        // ended.
        m_Width->currentValue = c.start;
        m_Game.RunFrames(1);
        const float dt = FenraEngine::Time::get_deltaTime();
        // One frame covers the share dt × rate of the way to the target. With dt at 1/60 s the
        // first row goes from 0 to about 0.0083, the last from 0.5 to about 0.458.
        EXPECT_NEAR(m_Width->currentValue, c.start + (c.target - c.start) * dt * c.rate, 1e-5f) << c.state << " " << c.height;
        EXPECT_NEAR(m_Width->trail->get_widthMultiplier(), 1.5f * m_Width->currentValue, 1e-5f);
    }

    // Riding has a target of 0, so the value could only fall. Setting the fall rate to 0 in the
    // loop keeps the chosen value through the frame, and the switch is judged by exactly that
    // number.
    player->state = Game::BoardState::Riding;
    const struct
    {
        float value;
        bool enabledBefore, enabledAfter;
    } switches[] = {{0.02f, true, false}, {0.02f, false, false}, {0.5f, false, true}, {0.5f, true, true}};
    for (const auto& s : switches)
    {
        m_Width->fallRate = 0.0f;
        m_Width->currentValue = s.value;
        // Both values are tried with the trail on and off beforehand, so the test covers switching
        // as well as leaving a state that is already right.
        m_Width->trail->set_enabled(s.enabledBefore);
        m_Game.RunFrames(1);
        EXPECT_EQ(m_Width->trail->get_enabled(), s.enabledAfter) << s.value << " " << s.enabledBefore;
    }
}
}
