// Ambient emitters in a played scene under an orthographic main camera 40
// wide: the first enable only initialises, later enables arm; an armed
// emitter starts its loop once on screen, feeds its screen position while
// playing (read back as the loop's gain) and stops two evaluations after it
// has left on the left, evaluating every `updateInterval` frames.
#include <string>
#include <vector>

#include "Game/Presentation/AmbientSoundEmitter.h"
#include "Game/Presentation/Tests/AudioTestSupport.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Transform.h"

namespace audio_test
{
namespace
{
using FenraEngine::GameObject;
using FenraEngine::Vector3;
using Game::AmbientSoundEmitter;

std::string At(float x)
{
    return R"({"m_LocalPosition": {"x": )" + std::to_string(x) + R"(, "y": 0, "z": 0}})";
}

// An emitter at x with the asset's events, the camera at the origin looking along +z.
SceneDocument AmbientScene(float x, int interval, const char* startEvent, const char* stopEvent)
{
    SceneDocument scene;
    // The orthographic size is half the view's height, so a view of 22.5 by 40 reaches from x =
    // -20 to x = 20 around the camera.
    scene.AddGameObject("Main Camera",
                        {R"({"class": "Camera", "fields": {"m_ClearFlags": 2, "orthographic": true, "orthographic size": 11.25}})"},
                        R"({"m_LocalPosition": {"x": 0, "y": 0, "z": -10}})", true, 5);
    // The sound asset goes in first because the emitter's field needs its id for the reference.
    const int64_t sound = scene.AddObject(std::string(R"({"class": "ScriptBehaviour", "fields": {"m_Script": "AmbientSound",
        "startEvent": ")") + startEvent + R"(", "parameterName": "AmbiencePan", "stopEvent": ")" + stopEvent + R"("}})");
    scene.AddGameObject("Emitter", {SceneDocument::Script("AmbientSoundEmitter", R"("updateInterval": )" + std::to_string(interval) +
                                                                                    R"(, "sound": )" + SceneDocument::Reference(sound))},
                        At(x));
    return scene;
}

AmbientSoundEmitter* Emitter()
{
    // Fetched again after each Play, since every Play brings a new scene with its own emitter.
    return GameObject::Find(Text("Emitter"))->GetComponent<AmbientSoundEmitter>();
}

// Disabling and enabling again: the second enable arms the emitter.
void Rearm(AmbientSoundEmitter* emitter)
{
    emitter->set_enabled(false);
    emitter->set_enabled(true);
}

using AmbientSoundPlayerTest = AudioPlayerTest;

TEST_F(AmbientSoundPlayerTest, AnArmedEmitterLeftOfTheScreenStartsAndStopsTwoEvaluationsLaterAtItsInterval)
{
    // 1 and 5 are working intervals; 0 and -1 check that an interval that is not positive leaves
    // the emitter armed for good.
    for (int interval : {1, 5, 0, -1})
    {
        SCOPED_TRACE(interval);
        ASSERT_TRUE(Play(AmbientScene(-100.0f, interval, "Start_Wind", "Stop_Wind")));
        // These event names end in a log message instead of a sound. The capture picks those
        // messages out by this text, and UnplayedPosts lists them as event@object.
        LogCapture log("was not posted on");
        AmbientSoundEmitter* emitter = Emitter();
        // Twelve frames hold at least two evaluations at interval 5, so staying idle is not just a
        // matter of none having come due.
        m_Game->RunFrames(12);
        EXPECT_EQ(emitter->state, AmbientSoundEmitter::kIdle) << "the first enable leaves it idle";
        EXPECT_TRUE(emitter->initialised);
        Rearm(emitter);
        EXPECT_TRUE(UnplayedPosts(log).empty()) << "disabling an idle emitter stops nothing";
        EXPECT_EQ(emitter->state, AmbientSoundEmitter::kArmed);

        std::vector<int> states;
        std::vector<std::pair<int, std::string>> posts;
        for (int frame = 1; frame <= 20; ++frame)
        {
            // The count before the frame separates the posts this frame adds, so that each is
            // stored with its frame number.
            const size_t before = UnplayedPosts(log).size();
            m_Game->RunFrames(1);
            states.push_back(emitter->state);
            for (size_t i = before; i < UnplayedPosts(log).size(); ++i)
                posts.emplace_back(frame, UnplayedPosts(log)[i]);
        }
        if (interval <= 0)
        {
            EXPECT_EQ(states, std::vector<int>(20, AmbientSoundEmitter::kArmed)) << "never evaluated";
            EXPECT_TRUE(posts.empty());
            continue;
        }
        ASSERT_EQ(posts.size(), 2u);
        // The frame of the first evaluation depends on where the interval count stands when the
        // emitter is armed. The test therefore reads it from the first post and only bounds it by
        // the interval; all later frames are derived from it.
        const int started = posts[0].first;
        EXPECT_LE(started, interval);
        EXPECT_EQ(posts[0].second, "Start_Wind@Emitter");
        EXPECT_EQ(posts[1], std::make_pair(started + 2 * interval, std::string("Stop_Wind@Emitter")));
        for (int frame = 1; frame <= 20; ++frame)
        {
            // With interval 5 and a start in frame 3, the emitter is armed in frames 1 to 2,
            // playing in 3 to 7, leaving in 8 to 12 and idle from 13, the frame of the stop post.
            // The latest start, frame 5, ends in frame 15, so 20 frames cover the whole course.
            const int expected = frame < started                  ? AmbientSoundEmitter::kArmed
                                 : frame < started + interval     ? AmbientSoundEmitter::kPlaying
                                 : frame < started + 2 * interval ? AmbientSoundEmitter::kLeaving
                                                                  : AmbientSoundEmitter::kIdle;
            EXPECT_EQ(states[frame - 1], expected) << "frame " << frame;
        }
        // The emitter at -100 is far beyond the left edge at -20, yet its position reads 0 and not
        // a negative number. Position 0 still lets an armed emitter start; position 1 does not.
        EXPECT_EQ(emitter->screenPosition, 0.0f);
    }
}

TEST_F(AmbientSoundPlayerTest, DisablingAPlayingEmitterStopsItsLoopAtOnceAndAFarRightEmitterWaitsArmed)
{
    ASSERT_TRUE(Play(AmbientScene(0.0f, 1, "Start_Wind", "Stop_Wind")));
    LogCapture log("was not posted on");
    AmbientSoundEmitter* emitter = Emitter();
    Rearm(emitter);
    m_Game->RunFrames(2);
    ASSERT_EQ(emitter->state, AmbientSoundEmitter::kPlaying);
    // At the camera's own x the position lies strictly between the two edge values, so neither
    // edge case can explain the start.
    EXPECT_GT(emitter->screenPosition, 0.0f);
    EXPECT_LT(emitter->screenPosition, 1.0f);
    emitter->set_enabled(false);
    // No frame runs between disabling and this check, so the stop has to be posted by the
    // disabling itself and not by a later evaluation.
    EXPECT_EQ(UnplayedPosts(log), (std::vector<std::string>{"Start_Wind@Emitter", "Stop_Wind@Emitter"}));
    EXPECT_EQ(emitter->state, AmbientSoundEmitter::kIdle);

    emitter->get_transform()->set_position(Vector3(500.0f, 0.0f, 0.0f));
    emitter->set_enabled(true);
    m_Game->RunFrames(3);
    EXPECT_EQ(emitter->state, AmbientSoundEmitter::kArmed) << "right of the screen (position 1) it has not come into view";
    EXPECT_EQ(emitter->screenPosition, 1.0f);
}

TEST_F(AmbientSoundPlayerTest, WhileTheCameraFollowsTheRiderTheLoopsParameterFallsFromTheRightEdgeToTheLeftAndThenItStops)
{
    // The camera gains 2 units a frame and the emitter stays at 60. The right edge reaches it when
    // riderX is 40 and the left edge when it is 80, about 20 frames later; at 60 the position is
    // 0.5.
    ASSERT_TRUE(Play(AmbientScene(60.0f, 1, "Play_Ambience", "Stop_Ambience")));
    AmbientSoundEmitter* emitter = Emitter();
    Rearm(emitter);
    FenraEngine::Transform* camera = GameObject::Find(Text("Main Camera"))->get_transform();
    float riderX = 0.0f;
    float previous = 1.0f;
    int fedFrames = 0;
    // The limit of 200 ends the loop if the emitter never goes idle, so that the check after it
    // fails instead of the test hanging.
    while (emitter->state != AmbientSoundEmitter::kIdle && riderX < 200.0f)
    {
        riderX += 2.0f;
        camera->set_position(Vector3(riderX, 0.0f, -10.0f));
        // Only frames that both begin and end in the playing state are compared, which leaves out
        // the frame that starts the loop and the one that begins to leave.
        const bool wasPlaying = emitter->state == AmbientSoundEmitter::kPlaying;
        m_Game->RunFrames(1);
        const float gain = BlockGain();
        if (wasPlaying && emitter->state == AmbientSoundEmitter::kPlaying)
        {
            ++fedFrames;
            EXPECT_NEAR(gain, emitter->screenPosition, 1e-4f) << "rider at " << riderX;
            EXPECT_LT(emitter->screenPosition, previous) << "rider at " << riderX;
            previous = emitter->screenPosition;
        }
    }
    EXPECT_EQ(emitter->state, AmbientSoundEmitter::kIdle);
    EXPECT_GT(fedFrames, 10);
    EXPECT_EQ(BlockGain(), 0.0f) << "the stop event ended the loop";
}
}
}
