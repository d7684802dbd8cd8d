// The player visuals in the played scene: the ground effects chosen by
// contact kind (first match only, the restart delay), the landing sounds and
// burst through the player's events, the timed-action switch, the wall-ride
// trails, the area marker and the exit spray. Particle calls are seen on the
// managed particle systems' calls; sound calls on the debug lines before them.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "Game/Player/BoardController.h"
#include "Game/Player/CharacterTexts.h"
#include "Game/Player/PlayerController.h"
#include "Game/Player/PlayerTexts.h"
#include "Game/Player/PlayerVisuals.h"
#include "Game/Player/RiderKinds.h"
#include "Game/Player/Tests/ParticleRecorder.h"
#include "Game/Presentation/Tests/CameraRig.h"
#include "Game/World/PolygonMeshObject.h"
#include "Platform/Orrery/InternalCall.h"
#include "Kits/SoundEngine/Mixer/SoundSystem.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Transform.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/LogCapture.h"

namespace visuals_test
{
namespace
{
using FenraEngine::ParticleSystem;
using FenraEngine::Vector3;
using Game::PlayerController;
using Game::PlayerVisuals;
namespace sounds = Game::visuals_texts;

using particle_recorder::g_ParticleCalls;
using particle_recorder::g_Playing;
using particle_recorder::ParticleCall;
using particle_recorder::RecordParticleCalls;
using particle_recorder::kRateOverDistance;
using particle_recorder::kRateOverTime;
using particle_recorder::kSizeMultiplier;
using particle_recorder::kStartSpeed;

// Builds the scene these tests share. The ids of referenced objects come back from AddGameObject,
// so everything the Visuals object points at must be added before it. The particle systems are not
// part of the scene; SetUp fills them in after the start.
std::string VisualsScene()
{
    SceneDocument scene;
    scene.AddGameObject("Debug", {SceneDocument::Script("DebugSettings", R"("loggingEnabled": 1)")});
    // A view from x = -20 to 20.
    camera_test::AddCameraRig(scene);
    // Ids run game object, transform, then components in list order. With NextID() at n, the
    // Rigidbody2D gets n + 2 and the BoardController n + 3. The id has to be worked out beforehand
    // because the PlayerController that refers to it is added in the same call. Adding an object
    // between these two statements, or a component ahead of BoardController, would make the
    // reference point at something else.
    const int64_t boardMode = scene.NextID() + 3;
    scene.AddGameObject("Player", {R"({"class": "Rigidbody2D", "fields": {}})", SceneDocument::Script("BoardController"),
                                   SceneDocument::Script("PlayerController", R"("board": )" + SceneDocument::Reference(boardMode))});
    const auto trail = scene.AddGameObject("Trail", {R"({"class": "TrailRenderer", "fields": {}})"});
    // The x of 4 is what the wall test expects of a started trail, and it lies inside the view.
    const auto trailParent = scene.AddGameObject("TrailParent", {}, R"({"m_LocalPosition": {"x": 4, "y": 5, "z": 0}})");
    const auto marker = scene.AddGameObject("AreaMarker", {});
    const auto effectRoot = scene.AddGameObject("EffectRoot", {});
    // Without gravity the body keeps the velocity the visuals give it, so the glide test can
    // compare it exactly after a frame.
    const auto follower = scene.AddGameObject("Follower", {R"({"class": "Rigidbody2D", "fields": {"m_GravityScale": 0}})"});
    // The depth of 3 and the red of 0.25 are the values the wall test looks for in the trail's
    // position and in the surface particles' start colour.
    scene.AddGameObject("Wall", {SceneDocument::Script("PolygonMeshObject", R"("color": {"r": 0.25, "g": 0.5, "b": 1, "a": 1})")},
                                          R"({"m_LocalPosition": {"x": 0, "y": 0, "z": 3}})");
    // The numbers are picked so that each factor shows in a result: with the emission scale of 2
    // the rate of 10 becomes 20 and the landing burst of 7 becomes 14. The first two effects share
    // a contact kind on purpose, so that a test can tell the first match from a later one, and
    // they differ in emission kind, so that their rates arrive as different calls.
    scene.AddGameObject(
        "Visuals",
        {SceneDocument::Script(
            "PlayerVisuals",
            R"("emissionScale": 2, "landingBurstRate": 7, "trailCount": 2, "trailPrefab": )" + SceneDocument::Reference(trail.gameObject) +
                R"(, "trailParent": )" + SceneDocument::Reference(trailParent.transform) + R"(, "areaMarker": )" +
                SceneDocument::Reference(marker.transform) + R"(, "effectRoot": )" + SceneDocument::Reference(effectRoot.transform) +
                R"(, "velocityFollower": )" + SceneDocument::Reference(follower.components[0]) + R"(, "areaMarkerScaleRange": {"min": 1, "max": 3},
                "placedSpeedRange": {"min": 2, "max": 6},
                "effects": [{"contactKind": 1, "emissionKind": 0, "rate": 10, "hasSound": 1, "startSoundEvent": "DustStart",
                             "stopSoundEvent": "DustStop", "sizeMultiplier": {"randomize": 1, "value": 1, "length": 2}},
                            {"contactKind": 1, "emissionKind": 1, "rate": 20},
                            {"contactKind": 5, "emissionKind": 0, "rate": 3}])")});
    return scene.Text();
}

class PlayerVisualsPlayerTest : public testing::Test
{
protected:
    // Recording and manual mixing are switched on before the scene is built, so they already hold
    // while its objects start. The particle systems come last because they borrow the native
    // pointer of the running visuals.
    void SetUp() override
    {
        RecordParticleCalls();
        SoundMixer::SoundSystem::SetManualMixing(true);
        ASSERT_TRUE(m_Game.Build(VisualsScene()));
        ASSERT_TRUE(m_Game.Start());
        m_Visuals = PlayerVisuals::get_Instance();
        m_Player = PlayerController::get_Instance();
        ASSERT_NE(m_Visuals, nullptr);
        ASSERT_NE(m_Player, nullptr);
        // The scene gives the visuals no reference to the player, so this shows that they found it
        // themselves.
        ASSERT_EQ(m_Visuals->player, m_Player);
        // With the player and its board switched off, their updates do not overwrite the contact
        // kind, height, speed and state that the tests write by hand. The events still work, since
        // the tests raise them by direct calls.
        m_Player->set_enabled(false);
        m_Player->board->set_enabled(false);
        // Twice the low-fly height of 5, so a test starts with the rider clear of the ground
        // unless it sets a height of its own.
        m_Player->terrainHit.heightAbove = 10.0f;
        // The count must match the effects listed in VisualsScene.
        for (int i = 0; i < 3; ++i)
            m_Visuals->effects->get_Item(i)->particles = NewSystem();
        m_Visuals->landingBurst = NewSystem();
        m_Visuals->exitParticles = NewSystem();
        m_Visuals->surfaceParticlesA = NewSystem();
        m_Visuals->surfaceParticlesB = NewSystem();
        m_Visuals->placedParticles = NewSystem();
        // Drops whatever was recorded during the start, so that the tests count from zero.
        g_ParticleCalls.clear();
    }
    void TearDown() override
    {
        // The systems only borrowed the visuals' native pointer. It is taken away before Stop
        // tears the scene down, so that none of them is left pointing at a destroyed object.
        for (ParticleSystem* system : m_Systems)
            system->m_CachedPtr = nullptr;
        g_Playing.clear();
        particle_recorder::StopRecordingParticleCalls();
        // The scene stops first, while the sound system it uses is still there; manual mixing is
        // reset after the shutdown.
        m_Game.Stop();
        SoundMixer::SoundSystem::Get().Shutdown();
        SoundMixer::SoundSystem::SetManualMixing(false);
    }

    // A managed particle system on the visuals' object whose calls the recorders receive.
    ParticleSystem* NewSystem()
    {
        // All systems made here share one native pointer, so recorded calls can be told apart by
        // the managed object alone, which is what CallsOf compares.
        auto* system = orrery::New<ParticleSystem>();
        system->m_CachedPtr = m_Visuals->m_CachedPtr;
        m_Systems.push_back(system);
        return system;
    }
    Game::PlayerEffect* Effect(int index) { return m_Visuals->effects->get_Item(index); }
    // Keeps the order of recording, which LastValue relies on to find the latest call.
    static std::vector<ParticleCall> CallsOf(ParticleSystem* system, const std::string& kind)
    {
        std::vector<ParticleCall> calls;
        for (const ParticleCall& call : g_ParticleCalls)
            if (call.system == system && call.kind == kind)
                calls.push_back(call);
        return calls;
    }
    // Gives -1 if nothing was recorded, so a check for a rate of 0 proves that the rate was really
    // set to 0 and not merely left alone.
    static float LastValue(ParticleSystem* system, const std::string& kind)
    {
        const std::vector<ParticleCall> calls = CallsOf(system, kind);
        return calls.empty() ? -1.0f : calls.back().value;
    }
    // Compares the whole message, so an event whose name only begins with the given one does not
    // count. The total covers the log's whole life, which is why later checks in a test expect
    // growing numbers.
    static int Posts(const LogCapture& log, const std::string& event)
    {
        int count = 0;
        for (const LogCapture::Entry& entry : log.GetEntries())
            count += entry.message == Game::player_texts::kPostingEvent + event;
        return count;
    }

    GameTestScene m_Game;
    PlayerVisuals* m_Visuals = nullptr;
    PlayerController* m_Player = nullptr;
    std::vector<ParticleSystem*> m_Systems;
};

TEST_F(PlayerVisualsPlayerTest, OnlyTheFirstEffectOfTheContactEmitsAndASwitchedOffEffectWaitsBeforeEmittingAgain)
{
    // The capture has to exist before the frame that posts the sound.
    LogCapture log(Game::player_texts::kPostingEvent);
    m_Player->contactKind = Game::ContactKind::Ground;
    // Half the low-fly height (5 without a wingsuit mode) at half speed: the multipliers at 0.5 x 0.5.
    m_Player->terrainHit.heightAbove = 2.5f;
    m_Player->speedFraction = 0.5f;
    m_Game.RunFrames(1);
    EXPECT_FLOAT_EQ(LastValue(Effect(0)->particles, kRateOverTime), 20.0f) << "rate x emission scale";
    EXPECT_FLOAT_EQ(LastValue(Effect(0)->particles, kSizeMultiplier), 1.5f) << "1 + 2 x 0.25";
    // This effect has a rate of 20 and the right contact kind, so the 0 can only come from its
    // place in the list.
    EXPECT_FLOAT_EQ(LastValue(Effect(1)->particles, kRateOverDistance), 0.0f) << "a later match is held at 0";
    EXPECT_FLOAT_EQ(LastValue(Effect(2)->particles, kRateOverTime), 0.0f);
    EXPECT_EQ(Posts(log, "DustStart"), 1);

    m_Player->contactKind = Game::ContactKind::WallRide;
    m_Game.RunFrames(1);
    EXPECT_EQ(Posts(log, "DustStop"), 1);
    // The full delay is still there after the frame that switched the effect off, so the countdown
    // starts with a later frame.
    EXPECT_FLOAT_EQ(Effect(0)->restartDelay, PlayerVisuals::kRestartDelay);

    m_Player->contactKind = Game::ContactKind::Ground;
    g_ParticleCalls.clear();
    m_Game.RunFrames(1);
    EXPECT_TRUE(CallsOf(Effect(0)->particles, kRateOverTime).empty()) << "within the delay: no emission";
    EXPECT_EQ(Posts(log, "DustStart"), 1) << "and no start sound";
    // The delay must outlast one frame but be over by the fourth, so this test depends on both
    // kRestartDelay and the length of a frame.
    m_Game.RunFrames(3);
    EXPECT_FLOAT_EQ(LastValue(Effect(0)->particles, kRateOverTime), 20.0f);
    EXPECT_EQ(Posts(log, "DustStart"), 2);
}

// No frame runs in this test: the visuals have to react inside the Raise calls themselves.
TEST_F(PlayerVisualsPlayerTest, AFailedLandingPostsTheOffPairBurstsAndTheTricksEventPostsTheFailedSoundOnce)
{
    LogCapture log(Game::player_texts::kPostingEvent);
    PlayerController::RaiseLandingEvaluated(false);
    EXPECT_EQ(Posts(log, sounds::kSoundPairOff[0]), 1);
    EXPECT_EQ(Posts(log, sounds::kSoundPairOff[1]), 1);
    EXPECT_FLOAT_EQ(LastValue(m_Visuals->landingBurst, kRateOverTime), 14.0f);
    EXPECT_EQ(CallsOf(m_Visuals->landingBurst, "Play").size(), 1u);
    // The first call uses up the remembered failure and the second finds none left, hence one
    // failed and one normal landing sound.
    m_Player->RaiseTricksEvaluated();
    m_Player->RaiseTricksEvaluated();
    EXPECT_EQ(Posts(log, sounds::kFailedLandingEvent), 1);
    EXPECT_EQ(Posts(log, sounds::kLandingEvent), 1) << "the next landing sounds normal again";

    // The landing is again reported as failed, so the flag alone makes the difference. The count
    // of 2 includes the normal landing from above.
    m_Player->invincible = true;
    PlayerController::RaiseLandingEvaluated(false);
    m_Player->RaiseTricksEvaluated();
    EXPECT_EQ(Posts(log, sounds::kLandingEvent), 2) << "an invincible rider's landing counts as scored";
    m_Player->RaiseRideResumed();
    EXPECT_EQ(Posts(log, sounds::kSoundPairOn[0]), 1);
    EXPECT_EQ(Posts(log, sounds::kSoundPairOn[1]), 1);
}

TEST_F(PlayerVisualsPlayerTest, ATimedActionEndSetsTheContactSwitchAroundItsSoundUnlessItIsTheTimedActionKind)
{
    LogCapture log(Game::player_texts::kSettingSwitch);
    // The kind the player is in now, to which the switch must return after the sound.
    m_Player->contactKind = Game::ContactKind::Ground;
    m_Player->RaiseTimedActionEnded(Game::ContactKind::TimedAction);
    EXPECT_TRUE(log.GetEntries().empty());
    m_Player->RaiseTimedActionEnded(Game::ContactKind::WallRide);
    // The capture is set to the switch lines, so the sound posted between them is not among the
    // two entries. The first names the action that ended, the second the player's current contact.
    ASSERT_EQ(log.GetEntries().size(), 2u);
    const std::string group = std::string(Game::player_texts::kSettingSwitch) + Game::player_texts::kContactSwitch + " ";
    EXPECT_EQ(log.GetEntries()[0].message, group + Game::ContactKind::NameOf(Game::ContactKind::WallRide));
    EXPECT_EQ(log.GetEntries()[1].message, group + Game::ContactKind::NameOf(Game::ContactKind::Ground));
}

TEST_F(PlayerVisualsPlayerTest, EnteringAWallStartsOneTrailAtTheWallDepthLeavingDetachesItAndTheViewRecyclesIt)
{
    ASSERT_EQ(m_Visuals->trails->GetLength(), 2);
    for (FenraEngine::TrailRenderer* trail : *m_Visuals->trails)
    {
        EXPECT_FALSE(trail->get_gameObject()->get_activeSelf()) << "pooled at start";
        EXPECT_EQ(trail->get_transform()->get_parent(), m_Visuals->trailParent);
    }
    auto* wall = FenraEngine::Object::FindObjectOfType<Game::PolygonMeshObject>();
    ASSERT_NE(wall, nullptr);
    LogCapture log(Game::player_texts::kPostingEvent);
    m_Player->RaiseMovementEvent(wall, true, 0.15f);
    FenraEngine::TrailRenderer* first = (*m_Visuals->trails)[0];
    EXPECT_TRUE(first->get_gameObject()->get_activeSelf());
    EXPECT_FALSE((*m_Visuals->trails)[1]->get_gameObject()->get_activeSelf()) << "one trail per event";
    const Vector3 at = first->get_transform()->get_position();
    EXPECT_FLOAT_EQ(at.x, 4.0f);
    EXPECT_FLOAT_EQ(at.z, 3.0f - 0.15f);
    EXPECT_FLOAT_EQ(LastValue(m_Visuals->surfaceParticlesA, "startColor"), 0.25f) << "the wall's colour";
    EXPECT_FLOAT_EQ(LastValue(m_Visuals->surfaceParticlesB, "startColor"), 0.25f);
    EXPECT_EQ(Posts(log, sounds::kLandingEvent), 1);

    // The same event with false reports leaving the wall.
    m_Player->RaiseMovementEvent(wall, false, 0.15f);
    EXPECT_EQ(first->get_transform()->get_parent(), nullptr) << "left in the world to fade";
    m_Game.RunFrames(1);
    EXPECT_TRUE(first->get_gameObject()->get_activeSelf()) << "still in view";
    // The view's left edge is at x = -20, so -21 lies just beyond it.
    first->get_transform()->set_position(Vector3(-21, 0, 0));
    m_Game.RunFrames(1);
    EXPECT_FALSE(first->get_gameObject()->get_activeSelf()) << "recycled once left of the view";
    EXPECT_EQ(first->get_transform()->get_parent(), m_Visuals->trailParent);
    m_Player->RaiseMovementEvent(wall, true, 0.15f);
    m_Player->RaiseMovementEvent(wall, true, 0.15f);
    EXPECT_TRUE((*m_Visuals->trails)[1]->get_gameObject()->get_activeSelf());
    EXPECT_EQ(Posts(log, sounds::kLandingEvent), 3) << "with every trail in use no trail starts, the sound still plays";

    m_Player->RaiseReleaseVector(Vector3(9, 8, 0));
    // The system carries the visuals' native pointer, so the transform read here is that of the
    // visuals' own object.
    EXPECT_EQ(m_Visuals->surfaceParticlesB->get_transform()->get_position(), Vector3(9, 8, 0));
    EXPECT_EQ(CallsOf(m_Visuals->surfaceParticlesB, "Play").size(), 1u);
}

TEST_F(PlayerVisualsPlayerTest, LeavingAnAreaOrAMarkedPlacedEffectStartsTheExitSprayFadingOverTwoSeconds)
{
    // The spray starts on a change of surface, so one frame must first see the rider in the area.
    m_Player->surfaceKind = Game::SurfaceKind::InArea;
    m_Game.RunFrames(1);
    EXPECT_TRUE(CallsOf(m_Visuals->exitParticles, "Play").empty());
    m_Player->surfaceKind = Game::SurfaceKind::None;
    m_Game.RunFrames(1);
    EXPECT_EQ(CallsOf(m_Visuals->exitParticles, "Play").size(), 1u);
    EXPECT_GT(m_Visuals->exitTimer, 1.9f);
    // Strictly below 2 because the timer already runs down in the frame that starts it.
    EXPECT_LT(m_Visuals->exitTimer, 2.0f);
    for (const ParticleCall& call : CallsOf(m_Visuals->exitParticles, kRateOverDistance))
        EXPECT_LE(call.value, 2.0f);
    // The frame limit turns a timer that never runs out into a failed check below instead of an
    // endless loop. The bound shrinks with the timer: with 0.5 s left the rate may be at most 0.5.
    // The last step can take the timer below zero, so it is clamped there.
    for (int frame = 0; frame < 1000 && m_Visuals->exitTimer > 0.0f; ++frame)
    {
        m_Game.RunFrames(1);
        // A random rate of the range (0, 2), scaled by the time left of the 2 s.
        EXPECT_LE(LastValue(m_Visuals->exitParticles, kRateOverDistance), 2.0f * std::max(m_Visuals->exitTimer, 0.0f) / 2.0f + 1e-5f);
    }
    EXPECT_LE(m_Visuals->exitTimer, 0.0f);
    m_Game.RunFrames(1);
    EXPECT_EQ(CallsOf(m_Visuals->exitParticles, "Stop").size(), 1u) << "stopped once the spray has run out";

    g_ParticleCalls.clear();
    // The surface stays None from here on, so the spray can only come from the mark, the first
    // argument. Halfway through the speed range of 2 to 6 gives 2 + 4 x 0.5 = 4.
    m_Visuals->PlaceEffect(true, Vector3(1, 2, 0), Vector3(1, 0, 0), 0.5f);
    EXPECT_FLOAT_EQ(LastValue(m_Visuals->placedParticles, kStartSpeed), 4.0f) << "the speed range at t";
    m_Game.RunFrames(1);
    EXPECT_EQ(CallsOf(m_Visuals->exitParticles, "Play").size(), 1u) << "the mark starts the same spray";
}

TEST_F(PlayerVisualsPlayerTest, TheAreaMarkerShowsOnlyOverOrOnAnAreaAndGrowsBackAfterCollapsing)
{
    FenraEngine::Transform* marker = m_Visuals->areaMarker;
    // Full speed selects the upper end of the marker's range, 3.
    m_Player->speedFraction = 1.0f;
    m_Player->surfaceKind = Game::SurfaceKind::OnArea;
    m_Game.RunFrames(30);
    EXPECT_TRUE(marker->get_gameObject()->get_activeSelf());
    EXPECT_NEAR(m_Visuals->areaMarkerScale, 3.0f, 0.1f) << "the range at full speed after about 0.2 s";
    EXPECT_GT(m_Visuals->areaBlend, 0.5f);
    m_Player->surfaceKind = Game::SurfaceKind::None;
    m_Game.RunFrames(1);
    EXPECT_FALSE(marker->get_gameObject()->get_activeSelf());
    // Collapsing takes a single frame and ends at exactly 0, unlike the growth.
    EXPECT_EQ(m_Visuals->areaMarkerScale, 0.0f);
    m_Player->surfaceKind = Game::SurfaceKind::OverArea;
    m_Game.RunFrames(1);
    EXPECT_GT(m_Visuals->areaMarkerScale, 0.0f);
    // Below 1, the lower end of the range, so the marker grows from 0 and does not jump into its
    // range.
    EXPECT_LT(m_Visuals->areaMarkerScale, 1.0f) << "grows back over time";
}

TEST_F(PlayerVisualsPlayerTest, GlidingCarriesTheGroundEffectsUnderTheRiderAndTheStoppedRiderOnALineRaisesDust)
{
    // SetUp leaves this system out, so the test supplies it.
    m_Visuals->groundParticles = NewSystem();
    // Set by hand, so that the rider's position does not depend on the switched-off player having
    // filled it in.
    m_Player->cachedTransform = m_Player->get_transform();
    m_Player->get_transform()->set_position(Vector3(30, 12, 0));
    m_Player->terrainHit.heightAbove = 2.0f;
    m_Player->velocity = Vector3(6, -1, 0);
    m_Player->state = Game::BoardState::Gliding;
    m_Game.RunFrames(1);
    const Vector3 root = m_Visuals->effectRoot->get_position();
    // Read after the frame, since the player's Rigidbody2D may have moved it from y = 12. The
    // height of 2 plus 0.1 puts the root 2.1 below wherever the rider is now.
    const Vector3 rider = m_Player->cachedTransform->get_position();
    EXPECT_FLOAT_EQ(root.x, rider.x);
    EXPECT_NEAR(root.y, rider.y - 2.1f, 1e-5f) << "height + 0.1 below the rider";
    EXPECT_TRUE(m_Visuals->effectRootMoved);
    EXPECT_EQ(m_Visuals->velocityFollower->get_velocity(), FenraEngine::Vector2(6, -1));

    g_ParticleCalls.clear();
    m_Player->state = Game::BoardState::Stopped;
    m_Player->surfaceKind = Game::SurfaceKind::OverLine;
    m_Game.RunFrames(1);
    // EffectRoot has no position in the scene, so its own place is the local origin.
    EXPECT_EQ(m_Visuals->effectRoot->get_localPosition(), Vector3(0, 0, 0)) << "back in place after the glide";
    EXPECT_FALSE(m_Visuals->effectRootMoved);
    // Every effect gets the delay when the glide ends, including those that were not emitting.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Effect(i)->restartDelay, PlayerVisuals::kRestartDelay) << "effect " << i;
    EXPECT_EQ(CallsOf(m_Visuals->groundParticles, "Play").size(), 1u);
    // The calls are not cleared between these frames, so an unchanged count of 1 shows that Play
    // is not repeated while the dust is running.
    m_Game.RunFrames(1);
    EXPECT_EQ(CallsOf(m_Visuals->groundParticles, "Play").size(), 1u) << "already playing";
    m_Player->state = Game::BoardState::Riding;
    m_Game.RunFrames(1);
    EXPECT_EQ(CallsOf(m_Visuals->groundParticles, "Stop").size(), 1u);
}
}
}
