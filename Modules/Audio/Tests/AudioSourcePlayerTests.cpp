// Audio sources in the running player: a scene built from JSON by the data
// builder holds clips of tones written by the test, a listener at the origin
// and a speaker with an AudioSource four units ahead of it; the player's
// start-up loads them and its loop updates and mixes them into the loopback
// output, whose frames the test reads.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <string>

#include "Modules/Audio/Public/AudioClip.h"
#include "Modules/Audio/Public/AudioFilter.h"
#include "Modules/Audio/Public/AudioListener.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Modules/Audio/Public/NativeAudioEffect.h"
#include "Modules/Audio/Public/sound/SoundChannel.h"
#include "Platform/Host/Clock.h"
#include "Platform/Host/HostAudioOutput.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Serialization/SerializedFileWriter.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/RenderedAudio.h"
#include "Tests/Support/ScopedHostAudioDriver.h"
#include "Tests/Support/WaveFileWriter.h"

namespace audio_source_test
{
namespace
{
constexpr int kRate = 44100;

std::vector<int16_t> SineTone(double hertz, int frames)
{
    std::vector<int16_t> samples;
    for (int i = 0; i < frames; ++i)
        samples.push_back(static_cast<int16_t>(12000.0 * std::sin(2.0 * M_PI * hertz * i / kRate)));
    return samples;
}

std::string ClipObject(const std::string& name, const std::string& path, float seconds)
{
    return R"({"class": "AudioClip", "fields": {"m_Name": ")" + name +
           R"(", "m_LoadType": 0, "m_Channels": 1, "m_Frequency": 44100, "m_BitsPerSample": 16, "m_Length": )" +
           std::to_string(seconds) + R"(, "m_PreloadAudioData": true, "m_Resource": {"m_Source": ")" + path +
           R"(", "m_Offset": 0, "m_Size": 0}}})";
}

template<typename T>
T* FindComponent(const char* gameObjectName, const ClassTypeRecord& type)
{
    dynamic_array<Object*> objects(kMemTempAlloc);
    Object::FindObjectsOfClass(GameObject::s_ClassTypeRecord, objects, false);
    for (Object* object : objects)
        if (std::strcmp(object->GetName(), gameObjectName) == 0)
            return static_cast<T*>(static_cast<GameObject*>(object)->QueryComponentByType(type));
    return nullptr;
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

class AudioSourcePlayerTest : public testing::Test
{
protected:
    // speakerComponents: further components of the speaker's game object; extraSources:
    // further game objects, by name, each with a source of those further fields, two units ahead.
    // listenerComponents: further components of the listener's game object.
    void Start(const std::vector<std::string>& speakerComponents = {},
               const std::vector<std::pair<std::string, std::string>>& extraSources = {},
               const std::vector<std::string>& listenerComponents = {})
    {
        SceneDocument scene;
        const int64_t lowClip = scene.AddObject(ClipObject("Low", "low.wav", 1.0f));
        scene.AddObject(ClipObject("High", "high.wav", 1.0f));
        std::vector<std::string> ear{R"({"class": "AudioListener", "fields": {"m_Enabled": 1}})"};
        ear.insert(ear.end(), listenerComponents.begin(), listenerComponents.end());
        scene.AddGameObject("Ear", ear);
        std::vector<std::string> components{R"({"class": "AudioSource", "fields": {"m_Enabled": 1, "m_audioClip": )" +
                                            SceneDocument::Reference(lowClip) + R"(, "m_PlayOnAwake": false}})"};
        components.insert(components.end(), speakerComponents.begin(), speakerComponents.end());
        scene.AddGameObject("Speaker", components, R"({"m_LocalPosition": {"x": 0, "y": 0, "z": 4}})");
        for (const auto& [name, fields] : extraSources)
            scene.AddGameObject(name, {R"({"class": "AudioSource", "fields": {"m_Enabled": 1, "m_PlayOnAwake": false, )" + fields + "}}"},
                                R"({"m_LocalPosition": {"x": 0, "y": 0, "z": 2}})");
        ASSERT_TRUE(game.Build(scene.Text()));
        std::ofstream(game.DataFolder() + "/low.wav", std::ios::binary) << WaveFileBytes(SineTone(440.0, kRate), 1, kRate);
        std::ofstream(game.DataFolder() + "/high.wav", std::ios::binary) << WaveFileBytes(SineTone(10000.0, kRate), 1, kRate);
        ASSERT_TRUE(game.Start());
        game.RunFrames(1);
        GetAudioManagerPtr()->GetFMODSystem()->keepRenderedFrames = true;
        source = FindComponent<AudioSource>("Speaker", AudioSource::s_ClassTypeRecord);
        ASSERT_NE(source, nullptr);
    }

    // The mix's peak over the next frames.
    float PeakOver(int frames)
    {
        MixerKit::System& mixer = *GetAudioManagerPtr()->GetFMODSystem();
        mixer.TakeRenderedFrames();
        game.RunFrames(frames);
        return PeakOfFrames(mixer.TakeRenderedFrames());
    }

    // DSP ticks from now until the source stops playing (frame by frame, at most ten seconds).
    uint64_t TicksUntilStopped()
    {
        AudioManager& manager = *GetAudioManagerPtr();
        const uint64_t start = manager.GetDSPClock();
        for (int frame = 0; frame < 600 && source->IsPlaying(); ++frame)
            game.RunFrames(1);
        return manager.GetDSPClock() - start;
    }

    GameTestScene game;
    AudioSource* source = nullptr;
};

// The source's voice reaches the mix scaled by its volume and, in 3D, by the
// rolloff gain at its distance from the listener.
TEST_F(AudioSourcePlayerTest, APlayingSourceRendersItsClipScaledByVolumeAndRolloff)
{
    Start();
    source->SetSpatialBlend(0.0f);
    source->SetLoop(true);
    source->Play();
    EXPECT_TRUE(source->IsPlaying()) << "pending until the audio manager's next update";
    game.RunFrames(2);
    const float full = PeakOver(4);
    ASSERT_GT(full, 0.1f);
    struct Case
    {
        const char* name;
        float volume;
        float blend;
        int32_t rolloffMode;
        float gain;
    };
    const Case cases[] = {
        {"2D at half volume", 0.5f, 0.0f, kRolloffLogarithmic, 0.5f},
        {"3D, logarithmic at 4 from min distance 1", 1.0f, 1.0f, kRolloffLogarithmic, 0.25f},
        {"3D, linear from 1 to 500", 1.0f, 1.0f, kRolloffLinear, 496.0f / 499.0f},
        {"3D at half volume, logarithmic", 0.5f, 1.0f, kRolloffLogarithmic, 0.125f},
        // A blend between 2D and 3D: 1 - blend + blend x rolloff.
        {"a tenth 3D, logarithmic", 1.0f, 0.1f, kRolloffLogarithmic, 0.9f + 0.1f * 0.25f},
        {"half 3D, logarithmic", 1.0f, 0.5f, kRolloffLogarithmic, 0.5f + 0.5f * 0.25f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        source->SetVolume(c.volume);
        source->SetSpatialBlend(c.blend);
        source->SetRolloffMode(c.rolloffMode);
        game.RunFrames(2);
        EXPECT_NEAR(source->GetCache().distance, 4.0f, 1e-4f);
        EXPECT_NEAR(PeakOver(4) / full, c.gain, 0.03f);
    }
    source->Stop(true);
    EXPECT_FALSE(source->IsPlaying());
    game.RunFrames(1);
    EXPECT_LT(PeakOver(3), 0.001f) << "a stopped source is silent";
}

TEST_F(AudioSourcePlayerTest, PitchTwoHalvesTheClipsDuration)
{
    Start();
    source->Play();
    const double normal = static_cast<double>(TicksUntilStopped());
    const double rate = GetAudioManagerPtr()->GetOutputSampleRate();
    EXPECT_NEAR(normal / rate, 1.0, 0.1);
    source->SetPitch(2.0f);
    source->Play();
    EXPECT_NEAR(static_cast<double>(TicksUntilStopped()) / normal, 0.5, 0.06);
}

TEST_F(AudioSourcePlayerTest, PauseHoldsThePositionStopEndsAndPlayAfterPauseResumes)
{
    Start();
    source->SetLoop(true);
    source->Play();
    game.RunFrames(20);
    source->Pause();
    EXPECT_FALSE(source->IsPlaying());
    const float pausedAt = source->GetTime();
    EXPECT_GT(pausedAt, 0.1f);
    game.RunFrames(1);
    EXPECT_LT(PeakOver(5), 0.001f);
    EXPECT_FLOAT_EQ(source->GetTime(), pausedAt) << "a paused channel holds its place";

    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_GE(source->GetTime(), pausedAt) << "Play resumes a paused channel instead of restarting it";
    EXPECT_GT(PeakOver(4), 0.1f);

    source->Stop(true);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_FALSE(source->GetMainChannel());
    EXPECT_EQ(source->GetTime(), 0.0f);
}

// A delayed play starts half a second of DSP clock after the audio manager's next update.
TEST_F(AudioSourcePlayerTest, PlayDelayedStartsLaterOnTheDSPClock)
{
    Start();
    AudioManager& manager = *GetAudioManagerPtr();
    source->SetLoop(true);
    source->Play(-0.5);
    EXPECT_TRUE(source->IsPlaying());
    game.RunFrames(1);
    const uint64_t scheduledAt = manager.GetDSPClock();
    SoundChannelInstance* channel = source->GetMainChannel().Get();
    ASSERT_NE(channel, nullptr);
    ASSERT_NE(channel->GetFMODChannel(), nullptr);
    const uint64_t start = channel->GetFMODChannel()->startClock;
    EXPECT_NEAR(static_cast<double>(start - scheduledAt) / manager.GetOutputSampleRate(), 0.5, 0.05);
    // Silent until a tenth of a second before the start, audible a little after it.
    MixerKit::System& mixer = *manager.GetFMODSystem();
    mixer.TakeRenderedFrames();
    const uint64_t tenth = manager.GetOutputSampleRate() / 10;
    for (int frame = 0; frame < 600 && manager.GetDSPClock() + tenth < start; ++frame)
        game.RunFrames(1);
    EXPECT_LT(PeakOfFrames(mixer.TakeRenderedFrames()), 0.001f);
    game.RunFrames(20);
    EXPECT_GT(PeakOver(4), 0.1f);
}

// A one-shot plays beside the main channel; a second Play restarts the main channel only.
TEST_F(AudioSourcePlayerTest, OneShotsPlayBesideTheMainChannelAndEndOnTheirOwn)
{
    Start();
    AudioClip* high = FindClip("High");
    ASSERT_NE(high, nullptr);
    source->SetLoop(true);
    source->Play();
    game.RunFrames(2);
    source->PlayOneShot(*high, 0.5f);
    EXPECT_EQ(source->GetOneShotCount(), 1);
    game.RunFrames(2);
    source->Play();
    game.RunFrames(1);
    EXPECT_EQ(source->GetOneShotCount(), 1) << "restarting the main channel keeps one-shots";
    game.RunFrames(90);
    EXPECT_EQ(source->GetOneShotCount(), 0) << "a finished one-shot is dropped at the update";
    EXPECT_TRUE(source->IsPlaying());

    // A one-shot alone keeps the source playing until it ends.
    source->Stop(true);
    source->PlayOneShot(*high, 1.0f);
    EXPECT_TRUE(source->IsPlaying());
    game.RunFrames(90);
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioSourcePlayerTest, BadPlaysAndPitchesAreWarnedAndChangeNothing)
{
    Start();
    LogCapture log("Attempt to set pitch");
    struct Case
    {
        float pitch;
        const char* warning;
    };
    const Case cases[] = {
        {std::numeric_limits<float>::quiet_NaN(), "Attempt to set pitch to NaN value in AudioSource::SetPitch ignored!"},
        {std::numeric_limits<float>::infinity(), "Attempt to set pitch to infinite value in AudioSource::SetPitch ignored!"},
    };
    for (const Case& c : cases)
        source->SetPitch(c.pitch);
    ASSERT_EQ(log.GetEntries().size(), 2u);
    for (size_t i = 0; i < 2; ++i)
    {
        EXPECT_EQ(log.GetEntries()[i].message, cases[i].warning);
        EXPECT_EQ(log.GetEntries()[i].instanceID, source->GetInstanceID());
    }
    EXPECT_EQ(source->GetPitch(), 1.0f);
    source->SetPitch(-1.0f);
    EXPECT_EQ(source->GetPitch(), -1.0f) << "a clip decompressed on load plays backwards";

    LogCapture disabled("Can not play a disabled audio source");
    source->SetEnabled(false);
    source->Play();
    EXPECT_FALSE(source->IsPlaying());
    ASSERT_EQ(disabled.GetEntries().size(), 1u);
    EXPECT_EQ(disabled.GetEntries()[0].instanceID, source->GetInstanceID());
}

// The 3D parameters of an update: a source moving away from the listener at
// 34 units a second has the doppler pitch 0.9 from its second update on;
// the reverb zone mix gives the room level and the spread curve the spread.
TEST_F(AudioSourcePlayerTest, TheUpdateComputesDopplerReverbAndSpread)
{
    Start();
    Transform& transform = *static_cast<Transform*>(source->GetGameObjectPtr()->QueryTransform());
    source->SetSpatialBlend(1.0f);
    source->SetLoop(true);
    source->Play();
    game.RunFrames(2);
    const float step = 34.0f / GetTimeManagerPtr()->GetInvDeltaTime();
    for (int frame = 0; frame < 3; ++frame)
    {
        transform.SetPosition(transform.GetPosition() + Vector3f(0.0f, 0.0f, step));
        game.RunFrames(1);
    }
    EXPECT_NEAR(source->GetCache().velocity.z, 34.0f, 0.01f);
    EXPECT_NEAR(source->GetCache().dopplerPitch, 0.9f, 1e-4f);
    EXPECT_NEAR(source->GetMainChannel()->m_DopplerPitch, 0.9f, 1e-4f) << "the channel's frequency follows";
    source->SetSpatialBlend(0.0f);
    game.RunFrames(1);
    EXPECT_EQ(source->GetCache().dopplerPitch, 1.0f) << "a 2D source has no doppler shift";

    EXPECT_EQ(source->GetCache().reverbRoomLevel, 0) << "the default mix of 1";
    EXPECT_EQ(source->GetCache().outputChannels, 2);
    EXPECT_EQ(source->GetCache().listenerMatrix.Get(2, 3), 0.0f) << "the listener's place";
}

TEST_F(AudioSourcePlayerTest, TheReverbZoneMixGivesTheRoomLevelAndTheSpreadCurveTheSpread)
{
    auto curve = [](float value) { return R"({"m_Curve": [{"time": 0, "value": )" + std::to_string(value) + "}]}"; };
    struct Case
    {
        const char* name;
        float mix;
        float spread;
        int32_t roomLevel;
        float degrees;
    };
    const Case cases[] = {
        {"Louder", 1.1f, 0.25f, 1000, 90.0f},
        {"Half", 0.5f, 0.5f, -602, 180.0f},
        {"None", 0.0f, 1.0f, -10000, 360.0f},
    };
    std::vector<std::pair<std::string, std::string>> sources;
    for (const Case& c : cases)
        sources.push_back({c.name, R"("reverbZoneMixCustomCurve": )" + curve(c.mix) + R"(, "spreadCustomCurve": )" + curve(c.spread)});
    Start({}, sources);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto* other = FindComponent<AudioSource>(c.name, AudioSource::s_ClassTypeRecord);
        ASSERT_NE(other, nullptr);
        other->ComputeCache();
        EXPECT_EQ(other->GetCache().reverbRoomLevel, c.roomLevel);
        EXPECT_FLOAT_EQ(other->GetCache().spread, c.degrees);
        EXPECT_NEAR(other->GetCache().distance, 2.0f, 1e-5f);
    }
}

// The output group reference keeps its stored type name, though no mixer group class exists to resolve it.
TEST_F(AudioSourcePlayerTest, TheOutputGroupIsStoredAsAMixerGroupReference)
{
    Start();
    TypeTree tree(kMemTest);
    TypeTreeBuildTransfer transfer(tree);
    WritableObject(*source).TransferTypeTree(transfer);
    const TypeTreeCursor node = tree.Root().FindByPath("OutputAudioMixerGroup");
    ASSERT_FALSE(node.IsEmpty());
    EXPECT_STREQ(node.TypeName(), "PPtr<AudioMixerGroup>");
}

// Stored values outside their ranges are brought back in by the load's consistency check.
TEST_F(AudioSourcePlayerTest, LoadedSettingsAreClampedIntoTheirRanges)
{
    Start({}, {{"High", R"("m_Pitch": 5, "Priority": 300, "MinDistance": 3, "MaxDistance": 2, "m_Volume": 2)"},
               {"Low", R"("m_Pitch": -7, "Priority": -4, "MinDistance": -1, "MaxDistance": 9, "m_Volume": -1)"}});
    struct Case
    {
        const char* name;
        float pitch;
        int priority;
        float minDistance;
        float maxDistance;
        float volume;
    };
    for (const Case& c : {Case{"High", 3.0f, 256, 3.0f, 3.000001f, 1.0f}, Case{"Low", -3.0f, 0, 0.0f, 9.0f, 0.0f}})
    {
        SCOPED_TRACE(c.name);
        auto* loaded = FindComponent<AudioSource>(c.name, AudioSource::s_ClassTypeRecord);
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->GetPitch(), c.pitch);
        EXPECT_EQ(loaded->GetPriority(), c.priority);
        EXPECT_EQ(loaded->GetMinDistance(), c.minDistance);
        EXPECT_FLOAT_EQ(loaded->GetMaxDistance(), c.maxDistance);
        EXPECT_EQ(loaded->GetVolume(), c.volume);
        EXPECT_EQ(loaded->GetCurve(3).GetKeyCount(), 2) << "the default rolloff curve";
    }
}

// A low-pass filter on the speaker removes most of a 10 kHz tone while a
// 440 Hz tone passes; disabling the filter bypasses its unit.
TEST_F(AudioSourcePlayerTest, ALowPassFilterRemovesAHighTone)
{
    Start({R"({"class": "AudioLowPassFilter", "fields": {"m_Enabled": 1, "m_LowpassResonanceQ": 1,
        "lowpassLevelCustomCurve": {"m_Curve": [{"time": 0, "value": 0.0450205}]}}})"});
    auto* filter = FindComponent<AudioLowPassFilter>("Speaker", AudioLowPassFilter::s_ClassTypeRecord);
    ASSERT_NE(filter, nullptr);
    EXPECT_NEAR(filter->GetCutoffFrequency(), 1000.0f, 0.5f);
    source->SetSpatialBlend(0.0f);
    source->SetLoop(true);
    struct Case
    {
        const char* clip;
        float lowest;
        float highest;
    };
    for (const Case& c : {Case{"High", 0.0f, 0.1f}, Case{"Low", 0.8f, 1.05f}})
    {
        SCOPED_TRACE(c.clip);
        source->SetClip(FindClip(c.clip));
        filter->SetEnabled(false);
        source->Play();
        game.RunFrames(2);
        const float unfiltered = PeakOver(4);
        ASSERT_GT(unfiltered, 0.1f);
        filter->SetEnabled(true);
        game.RunFrames(2);
        const float ratio = PeakOver(4) / unfiltered;
        EXPECT_GE(ratio, c.lowest);
        EXPECT_LE(ratio, c.highest);
        ASSERT_NE(filter->GetDSP(), nullptr);
        EXPECT_NEAR(filter->GetDSP()->cutoff, 1000.0f, 0.5f) << "the source's update sets the cutoff";
    }
    filter->SetCutoffFrequency(30000.0f);
    EXPECT_FLOAT_EQ(filter->GetCutoffFrequency(), 22000.0f);
    filter->SetCutoffFrequency(5.0f);
    EXPECT_FLOAT_EQ(filter->GetCutoffFrequency(), 10.0f);
}

// A restart of the mixer (a device reset, changed settings) keeps a listener's low-pass filter: its unit is made
// again on the listener's group, and switching it off and on still takes it out and puts it back.
TEST_F(AudioSourcePlayerTest, AListenersFilterSurvivesAMixerRestart)
{
    Start({}, {}, {R"({"class": "AudioLowPassFilter", "fields": {"m_Enabled": 1, "m_LowpassResonanceQ": 1,
        "lowpassLevelCustomCurve": {"m_Curve": [{"time": 0, "value": 0.0450205}]}}})"});
    auto* filter = FindComponent<AudioLowPassFilter>("Ear", AudioLowPassFilter::s_ClassTypeRecord);
    ASSERT_NE(filter, nullptr);
    AudioManager& manager = *GetAudioManagerPtr();
    source->SetSpatialBlend(0.0f);
    source->SetLoop(true);
    source->SetClip(FindClip("High"));
    // The 10 kHz tone's peak through the filter, over its peak unfiltered.
    auto filteredShare = [&] {
        filter->SetEnabled(false);
        game.RunFrames(2);
        const float unfiltered = PeakOver(4);
        filter->SetEnabled(true);
        game.RunFrames(2);
        const float filtered = PeakOver(4);
        return unfiltered > 0.1f ? filtered / unfiltered : -1.0f;
    };
    source->Play();
    game.RunFrames(2);
    const float before = filteredShare();
    ASSERT_GE(before, 0.0f);
    EXPECT_LT(before, 0.1f);

    manager.ReloadFMODSounds(true);
    manager.GetFMODSystem()->keepRenderedFrames = true;
    ASSERT_NE(filter->GetDSP(), nullptr) << "the filter's unit is made again";
    MixerKit::ChannelGroup* listenerGroup = manager.GetChannelGroup_FX_IgnoreVolume();
    EXPECT_NE(std::find(listenerGroup->dsps.begin(), listenerGroup->dsps.end(), filter->GetDSP()),
              listenerGroup->dsps.end())
        << "on the listener's group";
    source->Play();
    game.RunFrames(2);
    const float after = filteredShare();
    ASSERT_GE(after, 0.0f);
    EXPECT_NEAR(after, before, 0.02f);
}

// A native effect's unit forwards to its definition: its process runs on the
// samples of the source below it, its parameters reach the definition, and a
// create that fails makes no unit. The manager's master unit advances the
// host record's DSP tick.
int s_Processed = 0;
float s_Gain = 1.0f;
int32_t HalveProcess(AudioEffectState*, float* in, float* out, unsigned int length, int inChannels, int)
{
    ++s_Processed;
    for (size_t i = 0; i < static_cast<size_t>(length) * static_cast<size_t>(inChannels); ++i)
        out[i] = in[i] * s_Gain;
    return 0;
}
int32_t SetGain(AudioEffectState*, int, float value)
{
    s_Gain = value;
    return 0;
}
int32_t FailCreate(AudioEffectState*)
{
    return 1;
}

TEST_F(AudioSourcePlayerTest, NativeEffectUnitsForwardToTheirDefinitions)
{
    Start();
    AudioManager& manager = *GetAudioManagerPtr();
    ASSERT_NE(manager.GetMasterDSP(), nullptr);
    const uint64_t tick = GetAudioHostRecord().dspTick;
    game.RunFrames(2);
    EXPECT_GT(GetAudioHostRecord().dspTick, tick);

    AudioEffectParameterDefinition gain{};
    std::strcpy(gain.name, "Gain");
    gain.maximum = 1.0f;
    gain.defaultValue = 1.0f;
    AudioEffectDefinition definition{};
    definition.structSize = sizeof(AudioEffectDefinition);
    definition.parameterCount = 1;
    std::strcpy(definition.name, "Halver");
    definition.process = &HalveProcess;
    definition.parameterDefinitions = &gain;
    definition.setFloatParameter = &SetGain;
    AudioEffectHandle handle = CreateEffectWrapper(definition);
    ASSERT_FALSE(handle.creationFailed);
    MixerKit::DSP* dsp = InstantiateEffect(handle, *manager.GetFMODSystem(), nullptr, nullptr, nullptr);
    ASSERT_NE(dsp, nullptr);
    EXPECT_EQ(dsp->setParameter(0, 0.5f), MixerKit::kResultOk);
    EXPECT_EQ(s_Gain, 0.5f);
    EXPECT_EQ(dsp->setParameter(1, 0.5f), MixerKit::kResultInvalidParam);

    source->SetSpatialBlend(0.0f);
    source->SetLoop(true);
    source->Play();
    game.RunFrames(2);
    const float plain = PeakOver(4);
    source->Stop(true);
    source->GetDryGroup()->addDSP(dsp, nullptr);
    source->Play();
    game.RunFrames(2);
    EXPECT_NEAR(PeakOver(4) / plain, 0.5f, 0.03f);
    EXPECT_GT(s_Processed, 0);
    dsp->release();
    source->Stop(true);

    definition.create = &FailCreate;
    AudioEffectHandle failing = CreateEffectWrapper(definition);
    EXPECT_EQ(InstantiateEffect(failing, *manager.GetFMODSystem(), nullptr, nullptr, nullptr), nullptr);
    ReleaseEffectHandle(failing);
    ReleaseEffectHandle(handle);
    EXPECT_TRUE(GetSpatializerPluginName().empty()) << "no spatializer is set";
}

// The source's groups: its channel plays into its dry group, under its wet
// group (which holds the filter units), under the manager's effect group;
// bypassing effects or listener effects re-parents them.
TEST_F(AudioSourcePlayerTest, TheGroupsRouteThroughTheWetGroupUnlessEffectsAreBypassed)
{
    Start({R"({"class": "AudioLowPassFilter", "fields": {"m_Enabled": 1}})"});
    AudioManager& manager = *GetAudioManagerPtr();
    source->Play();
    game.RunFrames(1);
    MixerKit::ChannelGroup* dry = source->GetDryGroup();
    MixerKit::ChannelGroup* wet = source->GetWetGroup();
    ASSERT_NE(dry, nullptr);
    ASSERT_NE(wet, nullptr);
    EXPECT_STREQ(dry->name, "ASrcDryGroup");
    EXPECT_EQ(source->GetMainChannel()->GetFMODChannel()->group, dry);
    EXPECT_EQ(dry->parent, wet);
    EXPECT_EQ(wet->parent, manager.GetChannelGroup_FX_UseVolume());
    EXPECT_EQ(wet->dsps.size(), 1u) << "the filter's unit sits in the wet group";

    source->SetBypassEffects(true);
    EXPECT_EQ(dry->parent, manager.GetChannelGroup_FX_UseVolume());
    source->SetBypassListenerEffects(true);
    EXPECT_EQ(wet->parent, manager.GetChannelGroup_NoFX_UseVolume());

    // A restart of the mixer frees its groups and units: the source and the filter let go of theirs first
    // and make new ones when the source plays again.
    manager.ReloadFMODSounds(true);
    EXPECT_EQ(source->GetDryGroup(), nullptr);
    EXPECT_FALSE(source->IsPlaying());
    manager.GetFMODSystem()->keepRenderedFrames = true;
    source->SetLoop(true);
    source->Play();
    game.RunFrames(2);
    ASSERT_NE(source->GetWetGroup(), nullptr);
    EXPECT_EQ(source->GetWetGroup()->dsps.size(), 1u);
    EXPECT_GT(PeakOver(4), 0.05f);
}
// With a display the player's mix plays on the host's SDL2 output: SDL's
// disk driver captures the source's tone.
TEST_F(AudioSourcePlayerTest, WithADisplayTheMixIsHeardOnTheHostsSDLOutput)
{
    ScopedHostAudioDriver driver("disk");
    Start();
    MixerKit::System& mixer = *GetAudioManagerPtr()->GetFMODSystem();
    ASSERT_NE(mixer.hostStream, nullptr);
    source->SetSpatialBlend(0.0f);
    source->SetLoop(true);
    source->Play();
    // The frames run on the virtual clock (which a host with a display leaves to its caller), each 50 ms of sound,
    // kept a little ahead of the device.
    for (int frame = 0; frame < 12; ++frame)
    {
        ASSERT_TRUE(HostAudioDrained(*mixer.hostStream, mixer.softwareRate / 10));
        PlatformHost::AdvanceVirtualClock(0.05);
        game.RunFrames(1);
    }
    ASSERT_TRUE(HostAudioDrained(*mixer.hostStream));
    game.Stop();

    // In 50 ms windows: a frame slower than the device leaves a gap, never a tone.
    const std::vector<float> captured = driver.Captured();
    const size_t window = PlatformHost::kHostAudioRate / 20;
    EXPECT_GE(WindowsHoldingTone(captured, 440.0, PlatformHost::kHostAudioRate, window, 0.1f), 4);
    EXPECT_EQ(WindowsHoldingTone(captured, 660.0, PlatformHost::kHostAudioRate, window, 0.05f), 0);
}

// 40 one-shots, each its own tone (300 Hz + 100 Hz x i) from its own source,
// with the priorities 0..39 in a mixed order: the mixer's 32 real voices play
// priorities 0..31, the others play virtually (their sources' effects switched
// off), and when the short one-shot of priority 5 ends, priority 32 is heard.
TEST(AudioSourceVoicesTest, FortyOneShotsOfMixedPriorityPlayTheThirtyTwoHighestAndAVirtualOneComesBack)
{
    constexpr int kVoices = 40;
    constexpr int kShortPriority = 5;
    auto toneOf = [](int i) { return 300.0 + 100.0 * i; };
    auto priorityOf = [](int i) { return i * 7 % kVoices; };
    SceneDocument scene;
    scene.AddGameObject("Ear", {R"({"class": "AudioListener", "fields": {"m_Enabled": 1}})"});
    for (int i = 0; i < kVoices; ++i)
    {
        const std::string name = "Tone" + std::to_string(i);
        const float seconds = priorityOf(i) == kShortPriority ? 0.5f : 2.0f;
        const int64_t clip = scene.AddObject(ClipObject(name, name + ".wav", seconds));
        scene.AddGameObject(name, {R"({"class": "AudioSource", "fields": {"m_Enabled": 1, "m_PlayOnAwake": false, "m_audioClip": )" +
                                   SceneDocument::Reference(clip) + "}}"});
    }
    GameTestScene game;
    ASSERT_TRUE(game.Build(scene.Text()));
    for (int i = 0; i < kVoices; ++i)
    {
        const int frames = static_cast<int>(kRate * (priorityOf(i) == kShortPriority ? 0.5 : 2.0));
        std::ofstream(game.DataFolder() + "/Tone" + std::to_string(i) + ".wav", std::ios::binary)
            << WaveFileBytes(SineTone(toneOf(i), frames), 1, kRate);
    }
    ASSERT_TRUE(game.Start());
    game.RunFrames(1);
    AudioManager& manager = *GetAudioManagerPtr();
    MixerKit::System& mixer = *manager.GetFMODSystem();
    mixer.keepRenderedFrames = true;
    std::vector<AudioSource*> sources;
    for (int i = 0; i < kVoices; ++i)
    {
        const std::string name = "Tone" + std::to_string(i);
        AudioSource* source = FindComponent<AudioSource>(name.c_str(), AudioSource::s_ClassTypeRecord);
        ASSERT_NE(source, nullptr);
        source->SetSpatialBlend(0.0f);
        source->SetPriority(priorityOf(i));
        source->PlayOneShot(*FindClip(name.c_str()), 0.02f);
        sources.push_back(source);
    }
    // The frames of the next six player frames, cut to whole cycles of every tone.
    auto mixOverSixFrames = [&] {
        mixer.TakeRenderedFrames();
        game.RunFrames(6);
        std::vector<float> frames = mixer.TakeRenderedFrames();
        const size_t cycle = 2 * manager.GetOutputSampleRate() / 100;
        frames.resize(frames.size() - frames.size() % cycle);
        return frames;
    };
    auto heard = [&](const std::vector<float>& frames, int i) {
        return ToneAmplitude(frames, 0, toneOf(i), manager.GetOutputSampleRate()) > 0.002f;
    };

    game.RunFrames(2);
    std::vector<float> frames = mixOverSixFrames();
    for (int i = 0; i < kVoices; ++i)
    {
        const bool real = priorityOf(i) < 32;
        EXPECT_EQ(heard(frames, i), real) << "priority " << priorityOf(i);
        EXPECT_EQ(sources[size_t(i)]->AreEffectsDeactivated(), !real) << "priority " << priorityOf(i);
    }

    AudioSource* shortSource = nullptr;
    for (AudioSource* source : sources)
        if (source->GetPriority() == kShortPriority)
            shortSource = source;
    for (int frame = 0; frame < 120 && shortSource->IsPlaying(); ++frame)
        game.RunFrames(1);
    ASSERT_FALSE(shortSource->IsPlaying());
    game.RunFrames(1);
    frames = mixOverSixFrames();
    for (int i = 0; i < kVoices; ++i)
    {
        if (priorityOf(i) == kShortPriority)
            continue;
        const bool real = priorityOf(i) <= 32;
        EXPECT_EQ(heard(frames, i), real) << "priority " << priorityOf(i);
        EXPECT_EQ(sources[size_t(i)]->AreEffectsDeactivated(), !real) << "priority " << priorityOf(i);
    }
}
}
}
