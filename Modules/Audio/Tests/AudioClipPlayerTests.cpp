// Clips, the listener and the rolloff gain in the running player: a scene
// built from JSON by the data builder holds clips of sound files written by
// the test and a listener; the player's start-up loads the clips, its loop
// updates the listener and mixes into the loopback output, whose frames the
// test reads.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include "Modules/Audio/Public/AudioClip.h"
#include "Modules/Audio/Public/AudioListener.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/AudioRolloff.h"
#include "Modules/Audio/Public/sound/SoundChannel.h"
#include "Modules/Audio/Public/sound/SoundManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/OggFileWriter.h"
#include "Tests/Support/RenderedAudio.h"
#include "Tests/Support/WaveFileWriter.h"

namespace
{
constexpr int kToneRate = 44100;

std::vector<int16_t> Tone(int frames, int channels)
{
    std::vector<int16_t> samples;
    for (int i = 0; i < frames; ++i)
        for (int channel = 0; channel < channels; ++channel)
            samples.push_back(static_cast<int16_t>(12000.0 * std::sin(2.0 * M_PI * 440.0 * i / kToneRate)));
    return samples;
}

std::string ClipObject(const std::string& name, const std::string& path, int channels, float seconds)
{
    return R"({"class": "AudioClip", "fields": {"m_Name": ")" + name + R"(", "m_LoadType": 0, "m_Channels": )" +
           std::to_string(channels) + R"(, "m_Frequency": 44100, "m_BitsPerSample": 16, "m_Length": )" +
           std::to_string(seconds) + R"(, "m_PreloadAudioData": true, "m_Resource": {"m_Source": ")" + path +
           R"(", "m_Offset": 0, "m_Size": 0}}})";
}

AudioClip* FindClip(const char* name)
{
    dynamic_array<Object*> clips(kMemTempAlloc);
    Object::FindObjectsOfClass(AudioClip::s_ClassTypeRecord, clips, false);
    for (Object* clip : clips)
        if (std::strcmp(clip->GetName(), name) == 0)
            return static_cast<AudioClip*>(clip);
    return nullptr;
}

Transform& TransformOf(const Component& component)
{
    return *static_cast<Transform*>(component.GetGameObjectPtr()->QueryTransform());
}

class AudioClipPlayerTest : public testing::Test
{
protected:
    // The scene: the three clips and a listener at the origin facing +z.
    void Start()
    {
        SceneDocument scene;
        scene.AddObject(ClipObject("Wav", "tone.wav", 1, 1.0f));
        scene.AddObject(ClipObject("Ogg", "tone.ogg", 2, 0.5f));
        scene.AddObject(ClipObject("Damaged", "damaged.ogg", 2, 0.5f));
        scene.AddGameObject("Ear", {R"({"class": "AudioListener", "fields": {"m_Enabled": 1}})"});
        ASSERT_TRUE(game.Build(scene.Text()));
        const std::string oggBytes = OggVorbisFileBytes(Tone(kToneRate / 2, 2), 2, kToneRate);
        std::ofstream(game.DataFolder() + "/tone.wav", std::ios::binary) << WaveFileBytes(Tone(kToneRate, 1), 1, kToneRate);
        std::ofstream(game.DataFolder() + "/tone.ogg", std::ios::binary) << oggBytes;
        std::ofstream(game.DataFolder() + "/damaged.ogg", std::ios::binary) << oggBytes.substr(0, oggBytes.size() / 3);
        ASSERT_TRUE(game.Start());
        game.RunFrames(1);
    }

    AudioListener& Listener()
    {
        auto* listener = static_cast<AudioListener*>(GetAudioManagerPtr()->GetAudioListener());
        EXPECT_NE(listener, nullptr);
        return *listener;
    }

    // The mix's peak over a few frames, after two frames for a change to settle.
    float MixPeak()
    {
        MixerKit::System& mixer = *GetAudioManagerPtr()->GetFMODSystem();
        game.RunFrames(2);
        mixer.TakeRenderedFrames();
        game.RunFrames(4);
        return PeakOfFrames(mixer.TakeRenderedFrames());
    }

    LogCapture log{"Cannot create FMOD::Sound instance"};
    GameTestScene game;
};

TEST_F(AudioClipPlayerTest, TheStartUpLoadsWavAndOggClipsWithTheirFormatAndReportsTheDamagedOne)
{
    Start();
    struct Case
    {
        const char* name;
        int channels;
        float seconds;
    };
    for (const Case& c : {Case{"Wav", 1, 1.0f}, Case{"Ogg", 2, 0.5f}})
    {
        SCOPED_TRACE(c.name);
        AudioClip* clip = FindClip(c.name);
        ASSERT_NE(clip, nullptr);
        ASSERT_EQ(clip->GetLoadState(), SoundHandle::kLoaded);
        EXPECT_FLOAT_EQ(clip->GetLength(), c.seconds);
        EXPECT_NEAR(clip->GetSound().GetLengthMS(), c.seconds * 1000.0f, 1.0f);
        int channels = 0, rate = 0;
        clip->GetSound()->m_Sound->getFormat(&channels, &rate);
        EXPECT_EQ(channels, c.channels);
        EXPECT_EQ(rate, kToneRate);
    }
    AudioClip* damaged = FindClip("Damaged");
    ASSERT_NE(damaged, nullptr);
    EXPECT_EQ(damaged->GetLoadState(), SoundHandle::kNotLoaded);
    ASSERT_EQ(log.GetEntries().size(), 1u);
    EXPECT_NE(log.GetEntries()[0].message.find("damaged.ogg"), std::string::npos) << log.GetEntries()[0].message;
    EXPECT_EQ(log.GetEntries()[0].instanceID, damaged->GetInstanceID());
    EXPECT_FALSE(damaged->CreateChannel(false));
    game.Stop();
}

// A 3D voice of the WAV clip 4 ahead of the listener: the gain the rolloff
// gives at the listener's distance reaches the mix through the mixer's
// rolloff callback; moving the listener back changes the distance the
// listener's update gives the mixer.
TEST_F(AudioClipPlayerTest, TheRolloffGainAtTheListenersDistanceScalesTheMix)
{
    Start();
    AudioManager& manager = *GetAudioManagerPtr();
    manager.GetFMODSystem()->keepRenderedFrames = true;
    AudioClip* clip = FindClip("Wav");
    ASSERT_NE(clip, nullptr);
    SoundChannel channel = clip->CreateChannel(false);
    ASSERT_TRUE(channel);
    const Vector3f speaker(0.0f, 0.0f, 4.0f);
    const MixerKit::Vector position{speaker.x, speaker.y, speaker.z};
    channel->set3DAttributes(&position, nullptr);
    const float full = MixPeak();
    ASSERT_GT(full, 0.05f);

    AnimationCurve falling;
    falling.AddKey(Keyframe(0.0f, 1.0f));
    falling.AddKey(Keyframe(1.0f, 0.0f));
    struct Case
    {
        const char* name;
        RolloffSettings settings;
        float listenerZ;
        float gain;
    };
    const Case cases[] = {
        {"logarithmic at 4", {1.0f, 500.0f, kRolloffLogarithmic}, 0.0f, 0.25f},
        {"linear at 4 of 1 to 11", {1.0f, 11.0f, kRolloffLinear}, 0.0f, 0.7f},
        {"custom halfway to the max distance", {1.0f, 8.0f, kRolloffCustom, &falling}, 0.0f, 0.5f},
        {"logarithmic at 8, the listener moved back", {1.0f, 500.0f, kRolloffLogarithmic}, -4.0f, 0.125f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TransformOf(Listener()).SetPosition({0.0f, 0.0f, c.listenerZ});
        game.RunFrames(1);
        const float distance = Magnitude(speaker - TransformOf(Listener()).GetPosition());
        channel->m_DistanceAttenuation = ComputeRolloffGain(c.settings, manager.GetRolloffScale(), distance);
        EXPECT_NEAR(channel->m_DistanceAttenuation, c.gain, 1e-6f);
        EXPECT_NEAR(MixPeak() / full, c.gain, 0.03f);
    }
    channel->Stop();
    game.Stop();
}

// The listener's velocity is its motion over the frame's time step; the
// mixer's listener follows it in the audio update of each frame.
TEST_F(AudioClipPlayerTest, TheListenerFollowsItsTransformEachFrame)
{
    Start();
    AudioListener& listener = Listener();
    EXPECT_EQ(listener.GetVelocityUpdateMode(), AudioListener::kVelocityInUpdate);
    for (int frame = 1; frame <= 3; ++frame)
    {
        TransformOf(listener).SetPosition({0.0f, 0.0f, 0.5f * static_cast<float>(frame)});
        game.RunFrames(1);
        EXPECT_FLOAT_EQ(GetAudioManagerPtr()->GetFMODSystem()->listenerPosition.z, 0.5f * static_cast<float>(frame));
        EXPECT_GT(listener.GetVelocity().z, 0.0f);
    }
    game.RunFrames(1);
    EXPECT_FLOAT_EQ(listener.GetVelocity().z, 0.0f) << "a listener that stood still for a frame";
    game.Stop();
}
}
