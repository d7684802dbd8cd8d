// Audio sources driven by scripts in the running player: a probe behaviour
// plays, pauses, resumes and stops its source through the managed API and
// reads what the mix holds; a script filter's "OnAudioFilterRead" scales the
// samples of the source on its game object before they reach the mix.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "Modules/Audio/Public/AudioCustomFilter.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Modules/Audio/Public/sound/SoundChannel.h"
#include "Platform/Orrery/Registration.h"
#include "Platform/Orrery/OrreryApi.h"
#include "Runtime/Export/Audio/AudioExtensions.h"
#include "Runtime/Export/Audio/AudioSettings.h"
#include "Runtime/Export/Audio/AudioSource.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Core/SystemType.h"
#include "Runtime/Export/Core/Time.h"
#include "Runtime/Export/Core/Transform.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/RenderedAudio.h"
#include "Tests/Support/WaveFileWriter.h"

namespace audio_script_test
{
namespace
{
using orrery::ClassOf;

constexpr int kRate = 44100;

struct Reading
{
    int frame;
    bool playing;
    float time;
    float volume;
    float clipLength;
    float outputPeak;
};
std::vector<Reading> s_Readings;

// Plays at frame 1, pauses at 20, resumes at 30, stops at 40, reading the source each frame.
class SourceProbe : public FenraEngine::ScriptBehaviour
{
public:
    int32_t frame = 0;
    void Update()
    {
        auto* source = GetComponent<FenraEngine::AudioSource>();
        ++frame;
        if (frame == 1)
        {
            source->set_volume(0.5f);
            source->set_pitch(std::numeric_limits<float>::quiet_NaN());
            source->Play();
        }
        else if (frame == 20)
            source->Pause();
        else if (frame == 30)
            source->UnPause();
        else if (frame == 40)
            source->Stop();
        FenraEngine::AudioClip* clip = source->get_clip();
        orrery::ArrayOf<float>* output = orrery::ArrayOf<float>::New(256);
        source->GetOutputData(output, 0);
        float peak = 0.0f;
        for (float sample : *output)
            peak = std::max(peak, std::fabs(sample));
        if (frame == 5)
            source->GetOutputData(output, 1);
        s_Readings.push_back({frame, source->get_isPlaying(), source->get_time(), source->get_volume(),
                              clip != nullptr ? clip->get_length() : -1.0f, peak});
    }
};

// At its first update: a one-shot of no clip, then the deprecated delayed play of 44100 samples.
class DelayProbe : public FenraEngine::ScriptBehaviour
{
public:
    void Start()
    {
        auto* source = GetComponent<FenraEngine::AudioSource>();
        source->PlayOneShot(nullptr);
        source->Play(44100);
    }
};

int s_FilterBlocks = 0;

// Scales every sample it is given.
class GainFilter : public FenraEngine::ScriptBehaviour
{
public:
    float gain = 1.0f;
    void OnAudioFilterRead(orrery::ArrayOf<float>* data, int32_t)
    {
        ++s_FilterBlocks;
        for (float& sample : *data)
            sample *= gain;
    }
};

std::vector<bool> s_ConfigurationChanges;

// Listens to the audio configuration's changes from its Start.
class ConfigurationProbe : public FenraEngine::ScriptBehaviour
{
public:
    void Start()
    {
        using Handler = FenraEngine::AudioSettings::AudioConfigurationChangeHandler;
        const orrery::Method* method = orrery_api_find_method(ClassOf<ConfigurationProbe>(), "Changed", 1);
        auto* handler = orrery::Delegate::Create(ClassOf<Handler>(), this, method);
        Handler*& field = FenraEngine::AudioSettings::GetStatics().OnAudioConfigurationChanged;
        field = static_cast<Handler*>(orrery::MulticastDelegate::Combine(field, handler));
    }
    void Changed(bool deviceWasChanged) { s_ConfigurationChanges.push_back(deviceWasChanged); }
};

struct PointReading
{
    float sinceStart;
    bool alive;
};
std::vector<PointReading> s_PointReadings;
FenraEngine::GameObject* s_OneShotCarrier = nullptr;

// At its first update plays its source's clip at (1, 2, 3) at half volume under
// its time scale, then reads each frame whether the temporary object lives on.
class PointProbe : public FenraEngine::ScriptBehaviour
{
public:
    float timeScale = 1.0f;
    bool played = false;
    float started = 0.0f;
    void Update()
    {
        if (!played)
        {
            played = true;
            FenraEngine::Time::set_timeScale(timeScale);
            started = FenraEngine::Time::get_time();
            FenraEngine::AudioSource::PlayClipAtPoint(GetComponent<FenraEngine::AudioSource>()->get_clip(),
                                                      FenraEngine::Vector3{1.0f, 2.0f, 3.0f}, 0.5f);
            s_OneShotCarrier = FenraEngine::GameObject::Find(orrery::String::New("One shot audio"));
            return;
        }
        s_PointReadings.push_back({FenraEngine::Time::get_time() - started, FenraEngine::Object::op_Implicit(s_OneShotCarrier)});
    }
};

struct ExtensionCalls
{
    int plays = 0, stops = 0, updates = 0;
};
ExtensionCalls s_ExtensionCalls;

class CountingExtension : public FenraEngine::AudioSourceExtension
{
public:
    void Play() override { ++s_ExtensionCalls.plays; }
    void Stop() override { ++s_ExtensionCalls.stops; }
    void ExtensionUpdate() override { ++s_ExtensionCalls.updates; }
};

class PlainAsset : public FenraEngine::ScriptableObject
{
};

struct ExtensionReading
{
    FenraEngine::AudioSourceExtension* first = nullptr;
    FenraEngine::AudioSourceExtension* again = nullptr;
    FenraEngine::AudioSourceExtension* ofAnotherClass = nullptr;
    int32_t storedProperties = -1;
    float valueBeforeTheFirst = -1.0f;
    FenraEngine::AudioListener* listener = nullptr;
};
ExtensionReading s_ExtensionReading;

// At its start attaches extensions to its source by type and reads the
// source's stored extension properties and the active listener.
class ExtensionProbe : public FenraEngine::ScriptBehaviour
{
public:
    void Start()
    {
        auto* source = GetComponent<FenraEngine::AudioSource>();
        s_ExtensionReading.first = source->AddSpatializerExtension(FenraEngine::SystemTypeOf<CountingExtension>());
        s_ExtensionReading.again = source->AddSpatializerExtension(FenraEngine::SystemTypeOf<CountingExtension>());
        s_ExtensionReading.ofAnotherClass = source->AddAmbisonicExtension(FenraEngine::SystemTypeOf<PlainAsset>());
        s_ExtensionReading.storedProperties = source->GetNumExtensionProperties();
        s_ExtensionReading.valueBeforeTheFirst = source->ReadExtensionPropertyValue(-1);
        s_ExtensionReading.listener = FenraEngine::AudioExtensionManager::GetAudioListener();
    }
};

// At its start hands its playing source values that are not a number: the volume, the spatial blend and a
// one-shot's volume scale.
class NotANumberProbe : public FenraEngine::ScriptBehaviour
{
public:
    void Start()
    {
        auto* source = GetComponent<FenraEngine::AudioSource>();
        const float nan = std::numeric_limits<float>::quiet_NaN();
        source->set_volume(nan);
        source->set_spatialBlend(nan);
        source->PlayOneShot(source->get_clip(), nan);
    }
};

std::vector<int32_t> s_ClipPositions;

// At its start hands its source's clip a sample reader (a ramp of 0.25 steps)
// and a position callback that records each position.
class ClipReaderProbe : public FenraEngine::ScriptBehaviour
{
public:
    void Start()
    {
        FenraEngine::AudioClip* clip = GetComponent<FenraEngine::AudioSource>()->get_clip();
        using Reader = FenraEngine::AudioClip::PCMReaderCallback;
        using Seeker = FenraEngine::AudioClip::PCMSetPositionCallback;
        clip->m_PCMReaderCallback = static_cast<Reader*>(orrery::Delegate::Create(
            ClassOf<Reader>(), this, orrery_api_find_method(ClassOf<ClipReaderProbe>(), "Fill", 1)));
        clip->m_PCMSetPositionCallback = static_cast<Seeker*>(orrery::Delegate::Create(
            ClassOf<Seeker>(), this, orrery_api_find_method(ClassOf<ClipReaderProbe>(), "Seek", 1)));
    }
    void Fill(orrery::ArrayOf<float>* data)
    {
        float value = 0.0f;
        for (float& sample : *data)
        {
            sample = value;
            value += 0.25f;
        }
    }
    void Seek(int32_t position) { s_ClipPositions.push_back(position); }
};

const orrery::MethodDefinition kClipReaderProbeMethods[] = {ORRERY_METHOD(ClipReaderProbe, Start),
                                                            ORRERY_METHOD(ClipReaderProbe, Fill),
                                                            ORRERY_METHOD(ClipReaderProbe, Seek)};
const orrery::MethodDefinition kNotANumberProbeMethods[] = {ORRERY_METHOD(NotANumberProbe, Start)};
const orrery::MethodDefinition kExtensionProbeMethods[] = {ORRERY_METHOD(ExtensionProbe, Start)};
const orrery::FieldDefinition kPointProbeFields[] = {ORRERY_FIELD(PointProbe, timeScale)};
const orrery::MethodDefinition kPointProbeMethods[] = {ORRERY_METHOD(PointProbe, Update)};
const orrery::MethodDefinition kConfigurationProbeMethods[] = {ORRERY_METHOD(ConfigurationProbe, Start),
                                                               ORRERY_METHOD(ConfigurationProbe, Changed)};
const orrery::FieldDefinition kSourceProbeFields[] = {ORRERY_FIELD(SourceProbe, frame)};
const orrery::MethodDefinition kSourceProbeMethods[] = {ORRERY_METHOD(SourceProbe, Update)};
const orrery::FieldDefinition kGainFields[] = {ORRERY_FIELD(GainFilter, gain)};
const orrery::MethodDefinition kGainMethods[] = {ORRERY_METHOD(GainFilter, OnAudioFilterRead)};
const orrery::MethodDefinition kDelayProbeMethods[] = {ORRERY_METHOD(DelayProbe, Start)};
const orrery::ClassDefinition kClasses[] = {
    {.namespaceName = "", .name = "ClipReaderProbe", ORRERY_CLASS(ClipReaderProbe),
     .parent = &ClassOf<FenraEngine::ScriptBehaviour>, .methods = kClipReaderProbeMethods},
    {.namespaceName = "", .name = "CountingExtension", ORRERY_CLASS(CountingExtension),
     .parent = &ClassOf<FenraEngine::AudioSourceExtension>},
    {.namespaceName = "", .name = "PlainAsset", ORRERY_CLASS(PlainAsset), .parent = &ClassOf<FenraEngine::ScriptableObject>},
    {.namespaceName = "", .name = "NotANumberProbe", ORRERY_CLASS(NotANumberProbe),
     .parent = &ClassOf<FenraEngine::ScriptBehaviour>, .methods = kNotANumberProbeMethods},
    {.namespaceName = "", .name = "ExtensionProbe", ORRERY_CLASS(ExtensionProbe),
     .parent = &ClassOf<FenraEngine::ScriptBehaviour>, .methods = kExtensionProbeMethods},
    {.namespaceName = "", .name = "PointProbe", ORRERY_CLASS(PointProbe), .parent = &ClassOf<FenraEngine::ScriptBehaviour>,
     .fields = kPointProbeFields, .methods = kPointProbeMethods},
    {.namespaceName = "", .name = "ConfigurationProbe", ORRERY_CLASS(ConfigurationProbe),
     .parent = &ClassOf<FenraEngine::ScriptBehaviour>, .methods = kConfigurationProbeMethods},
    {.namespaceName = "", .name = "DelayProbe", ORRERY_CLASS(DelayProbe),
     .parent = &ClassOf<FenraEngine::ScriptBehaviour>, .methods = kDelayProbeMethods},
    {.namespaceName = "", .name = "SourceProbe", ORRERY_CLASS(SourceProbe),
     .parent = &ClassOf<FenraEngine::ScriptBehaviour>, .fields = kSourceProbeFields, .methods = kSourceProbeMethods},
    {.namespaceName = "", .name = "GainFilter", ORRERY_CLASS(GainFilter),
     .parent = &ClassOf<FenraEngine::ScriptBehaviour>, .fields = kGainFields, .methods = kGainMethods}};
const orrery::AssemblyDefinition kAssembly{"AudioScriptTests", kClasses};

class AudioSourceScriptPlayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        orrery::RegisterAssembly(kAssembly);
        s_Readings.clear();
        s_FilterBlocks = 0;
        s_ConfigurationChanges.clear();
        s_PointReadings.clear();
        s_OneShotCarrier = nullptr;
        s_ExtensionCalls = {};
        s_ExtensionReading = {};
        s_ClipPositions.clear();
    }

    // A listener and a speaker with a looping 440 Hz source and the script, two units ahead; the clip's file holds
    // `clipFile` in place of the tone when given.
    void Start(const std::string& script, bool playOnAwake, const std::string* clipFile = nullptr)
    {
        SceneDocument scene;
        const int64_t clip = scene.AddObject(R"({"class": "AudioClip", "fields": {"m_Name": "Tone", "m_LoadType": 0,
            "m_Channels": 1, "m_Frequency": 44100, "m_BitsPerSample": 16, "m_Length": 1, "m_PreloadAudioData": true,
            "m_Resource": {"m_Source": "tone.wav", "m_Offset": 0, "m_Size": 0}}})");
        scene.AddGameObject("Ear", {R"({"class": "AudioListener", "fields": {"m_Enabled": 1}})"});
        scene.AddGameObject("Speaker",
                            {R"({"class": "AudioSource", "fields": {"m_Enabled": 1, "Loop": true, "m_audioClip": )" +
                                 SceneDocument::Reference(clip) + R"(, "m_PlayOnAwake": )" + (playOnAwake ? "true" : "false") + "}}",
                             script},
                            R"({"m_LocalPosition": {"x": 0, "y": 0, "z": 2}})");
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        std::vector<int16_t> tone;
        for (int i = 0; i < kRate; ++i)
            tone.push_back(static_cast<int16_t>(12000.0 * std::sin(2.0 * M_PI * 440.0 * i / kRate)));
        std::ofstream(m_Game.DataFolder() + "/tone.wav", std::ios::binary)
            << (clipFile != nullptr ? *clipFile : WaveFileBytes(tone, 1, kRate));
        ASSERT_TRUE(m_Game.Start());
        GetAudioManagerPtr()->GetFMODSystem()->keepRenderedFrames = true;
    }

    float PeakOver(int frames)
    {
        MixerKit::System& mixer = *GetAudioManagerPtr()->GetFMODSystem();
        mixer.TakeRenderedFrames();
        m_Game.RunFrames(frames);
        return PeakOfFrames(mixer.TakeRenderedFrames());
    }

    GameTestScene m_Game{{"AudioScriptTests.dll"}};
};

TEST_F(AudioSourceScriptPlayerTest, AScriptPlaysPausesAndStopsASourceAndReadsWhatTheMixHolds)
{
    LogCapture log("Attempt to set pitch");
    LogCapture outputErrors("AudioSource.GetOutputData");
    ASSERT_NO_FATAL_FAILURE(Start(SceneDocument::Script("AudioScriptTests.dll:SourceProbe"), false));
    MixerKit::System& mixer = *GetAudioManagerPtr()->GetFMODSystem();
    m_Game.RunFrames(10);
    // The tone's peak at the volume the script sets: the source plays in 2D (its spatial blend is 0 unless set),
    // so its distance does not count, and every group is at full volume.
    constexpr float kScriptVolume = 0.5f;
    const float mixedPeak = 12000.0f / 32768.0f * kScriptVolume;
    EXPECT_GT(PeakOfFrames(mixer.TakeRenderedFrames()), 0.05f) << "playing";
    m_Game.RunFrames(12);
    mixer.TakeRenderedFrames();
    m_Game.RunFrames(6);
    EXPECT_LT(PeakOfFrames(mixer.TakeRenderedFrames()), 0.001f) << "paused";
    m_Game.RunFrames(8);
    EXPECT_GT(PeakOfFrames(mixer.TakeRenderedFrames()), 0.05f) << "resumed";
    m_Game.RunFrames(6);
    mixer.TakeRenderedFrames();
    m_Game.RunFrames(4);
    EXPECT_LT(PeakOfFrames(mixer.TakeRenderedFrames()), 0.001f) << "stopped";

    ASSERT_GE(s_Readings.size(), 45u);
    float pausedTime = -1.0f;
    for (const Reading& r : s_Readings)
    {
        SCOPED_TRACE(r.frame);
        EXPECT_FLOAT_EQ(r.volume, kScriptVolume);
        EXPECT_FLOAT_EQ(r.clipLength, 1.0f);
        EXPECT_EQ(r.playing, r.frame < 20 || (r.frame >= 30 && r.frame < 40));
        if (r.frame > 2 && r.playing)
        {
            EXPECT_NEAR(r.outputPeak, mixedPeak, 0.02f * mixedPeak) << "the output holds the tone as mixed";
        }
        else if (!r.playing)
        {
            EXPECT_EQ(r.outputPeak, 0.0f) << "a paused or stopped source puts out silence";
        }
        if (r.frame == 20)
            pausedTime = r.time;
        if (r.frame > 20 && r.frame < 30)
        {
            EXPECT_FLOAT_EQ(r.time, pausedTime) << "the position holds while paused";
        }
        if (r.frame >= 40)
        {
            EXPECT_EQ(r.time, 0.0f);
        }
    }
    EXPECT_GT(pausedTime, 0.1f);
    EXPECT_GT(s_Readings[35].time, pausedTime) << "the position moves on after the pause";
    ASSERT_EQ(log.GetEntries().size(), 1u);
    EXPECT_EQ(log.GetEntries()[0].message, "Attempt to set pitch to NaN value from script ignored!");
    ASSERT_EQ(outputErrors.GetEntries().size(), 1u) << "the mono clip has no second channel";
    EXPECT_EQ(outputErrors.GetEntries()[0].message, "AudioSource.GetOutputData: the clip has no channel 1.");
}

// The deprecated delay argument of Play says so and starts a second after the
// audio manager's next update; a one-shot of no clip plays nothing and raises nothing.
TEST_F(AudioSourceScriptPlayerTest, PlayWithADelayWarnsAndStartsOneSecondLater)
{
    LogCapture log("Delayed playback");
    LogCapture exceptions("Exception");
    ASSERT_NO_FATAL_FAILURE(Start(SceneDocument::Script("AudioScriptTests.dll:DelayProbe"), false));
    m_Game.RunFrames(2);
    ASSERT_EQ(log.GetEntries().size(), 1u);
    EXPECT_EQ(log.GetEntries()[0].message, "Delayed playback via the optional argument of Play is deprecated. Use PlayDelayed instead!");
    EXPECT_TRUE(exceptions.GetEntries().empty());
    AudioManager& manager = *GetAudioManagerPtr();
    auto* source = static_cast<::AudioSource*>(
        FenraEngine::GameObject::Find(orrery::String::New("Speaker"))->GetComponent<FenraEngine::AudioSource>()->GetCachedPtr());
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->GetOneShotCount(), 0);
    ASSERT_TRUE(source->GetMainChannel());
    MixerKit::Channel* channel = source->GetMainChannel()->GetFMODChannel();
    ASSERT_NE(channel, nullptr);
    const double secondsAhead = static_cast<double>(channel->startClock) / manager.GetOutputSampleRate() -
                                static_cast<double>(manager.GetDSPClock()) / manager.GetOutputSampleRate();
    EXPECT_GT(secondsAhead, 0.8);
    EXPECT_LT(secondsAhead, 1.0);
    EXPECT_TRUE(source->IsPlaying());
}

// A script filter on the source's game object runs on each block the source
// plays; what it leaves in the array is what the mix hears.
TEST_F(AudioSourceScriptPlayerTest, AScriptFiltersChangesReachTheMix)
{
    ASSERT_NO_FATAL_FAILURE(Start(SceneDocument::Script("AudioScriptTests.dll:GainFilter", R"("gain": 1)"), true));
    unsigned int blockLength = 0;
    GetAudioManagerPtr()->GetFMODSystem()->getDSPBufferSize(&blockLength, nullptr);
    EXPECT_EQ(GetAudioFilterScratchBuffers().GetFilterLength(), static_cast<int>(blockLength) * 2)
        << "start-up sized the filters' shared array for a block of the stereo output";
    m_Game.RunFrames(3);
    const float unscaled = PeakOver(4);
    ASSERT_GT(unscaled, 0.1f) << "play on awake started the source";
    EXPECT_GT(s_FilterBlocks, 0);
    auto* filter = FenraEngine::GameObject::Find(orrery::String::New("Speaker"))->GetComponent<GainFilter>();
    ASSERT_NE(filter, nullptr);
    for (float gain : {0.25f, 0.0f})
    {
        SCOPED_TRACE(gain);
        filter->gain = gain;
        m_Game.RunFrames(1);
        EXPECT_NEAR(PeakOver(4) / unscaled, gain, 0.03f);
    }
    // A disabled filter passes its input through untouched.
    filter->set_enabled(false);
    m_Game.RunFrames(1);
    EXPECT_NEAR(PeakOver(4) / unscaled, 1.0f, 0.03f);

    // A restart of the mixer gives the filter a unit again, bypassed as it was at the close, disabled or not.
    auto* speaker = FenraEngine::GameObject::Find(orrery::String::New("Speaker"))->GetComponent<FenraEngine::AudioSource>();
    for (const bool enabled : {false, true})
    {
        SCOPED_TRACE(enabled ? "enabled" : "disabled");
        filter->gain = 0.25f;
        filter->set_enabled(enabled);
        m_Game.RunFrames(1);
        GetAudioManagerPtr()->ReloadFMODSounds(true);
        GetAudioManagerPtr()->GetFMODSystem()->keepRenderedFrames = true;
        speaker->Play();
        m_Game.RunFrames(3);
        EXPECT_NEAR(PeakOver(4) / unscaled, enabled ? 0.25f : 1.0f, 0.03f);
    }
}
// The audio manager's configuration-changed dispatch reaches a script's
// subscriber to AudioSettings.OnAudioConfigurationChanged with its flag.
TEST_F(AudioSourceScriptPlayerTest, AConfigurationChangeReachesAScriptsSubscriber)
{
    ASSERT_NO_FATAL_FAILURE(Start(SceneDocument::Script("AudioScriptTests.dll:ConfigurationProbe"), false));
    m_Game.RunFrames(2);
    EXPECT_TRUE(s_ConfigurationChanges.empty());
    for (bool deviceWasChanged : {true, false})
    {
        GetAudioManagerPtr()->MarkConfigurationChanged(deviceWasChanged);
        m_Game.RunFrames(1);
    }
    EXPECT_EQ(s_ConfigurationChanges, (std::vector<bool>{true, false}));
    FenraEngine::AudioSettings::GetStatics().OnAudioConfigurationChanged = nullptr;
}
// The audio manager's calls into a clip, found in the audio module by name,
// reach the callbacks a script gave the clip; a clip without them does nothing.
TEST_F(AudioSourceScriptPlayerTest, TheAudioModulesClipCallsReachTheCallbacksAScriptGaveTheClip)
{
    LogCapture exceptions("Exception");
    ASSERT_NO_FATAL_FAILURE(Start(SceneDocument::Script("AudioScriptTests.dll:ClipReaderProbe"), false));
    ASSERT_NE(GetAudioScriptingClasses()->invokePCMReaderCallback, nullptr);
    ASSERT_NE(GetAudioScriptingClasses()->invokePCMSetPositionCallback, nullptr);
    FenraEngine::AudioClip* clip = FenraEngine::GameObject::Find(orrery::String::New("Speaker"))
                                       ->GetComponent<FenraEngine::AudioSource>()->get_clip();
    ASSERT_NE(clip, nullptr);
    auto* managedClip = reinterpret_cast<ScriptingObjectPtr>(clip);
    orrery::ArrayOf<float>* data = orrery::ArrayOf<float>::New(4);
    auto* array = reinterpret_cast<ScriptingArrayPtr>(data);
    m_Game.RunFrames(1);
    InvokePCMReaderCallback(managedClip, array);
    InvokePCMSetPositionCallback(managedClip, 4410);
    EXPECT_EQ(std::vector<float>(data->begin(), data->end()), (std::vector<float>{0.0f, 0.25f, 0.5f, 0.75f}));
    EXPECT_EQ(s_ClipPositions, (std::vector<int32_t>{4410}));

    clip->m_PCMReaderCallback = nullptr;
    clip->m_PCMSetPositionCallback = nullptr;
    orrery::ArrayOf<float>* untouched = orrery::ArrayOf<float>::New(4);
    InvokePCMReaderCallback(managedClip, reinterpret_cast<ScriptingArrayPtr>(untouched));
    InvokePCMSetPositionCallback(managedClip, 7);
    EXPECT_EQ(std::vector<float>(untouched->begin(), untouched->end()), std::vector<float>(4, 0.0f));
    EXPECT_EQ(s_ClipPositions.size(), 1u);
    EXPECT_TRUE(exceptions.GetEntries().empty());
}
// Extensions attached by type: one a role, made once, none of another class;
// with no extension defined, playing the source attaches none by itself.
TEST_F(AudioSourceScriptPlayerTest, AScriptAttachesAnExtensionByTypeOnceAndPlayingAttachesNoOther)
{
    ASSERT_NO_FATAL_FAILURE(Start(SceneDocument::Script("AudioScriptTests.dll:ExtensionProbe"), true));
    m_Game.RunFrames(3);
    ASSERT_NE(s_ExtensionReading.first, nullptr);
    EXPECT_EQ(s_ExtensionReading.again, s_ExtensionReading.first) << "the source keeps its live extension";
    EXPECT_EQ(s_ExtensionReading.ofAnotherClass, nullptr) << "a type that is no extension gives none";
    EXPECT_EQ(s_ExtensionReading.storedProperties, 0);
    EXPECT_EQ(s_ExtensionReading.valueBeforeTheFirst, 0.0f);
    EXPECT_NE(s_ExtensionReading.listener, nullptr) << "the active listener";
    FenraEngine::AudioSource* source =
        FenraEngine::GameObject::Find(orrery::String::New("Speaker"))->GetComponent<FenraEngine::AudioSource>();
    EXPECT_TRUE(source->get_isPlaying());
    EXPECT_EQ(source->ambisonicExtension, nullptr);
    EXPECT_EQ(s_ExtensionCalls.plays, 0) << "an extension attached by type is not started by the manager";
}

// The manager's update list: every listed extension updates each audio
// update, and n / 8 + 1 of them a turn are looked at, those of quiet sources
// stopped and dropped, the last moved into a dropped one's place.
TEST_F(AudioSourceScriptPlayerTest, EachAudioUpdateLooksAtAnEighthOfTheExtensionsAndDropsThoseOfQuietSources)
{
    using FenraEngine::AudioExtensionManager;
    ASSERT_NO_FATAL_FAILURE(Start(SceneDocument::Script("AudioScriptTests.dll:ExtensionProbe"), false));
    m_Game.RunFrames(1);
    FenraEngine::AudioSource* source =
        FenraEngine::GameObject::Find(orrery::String::New("Speaker"))->GetComponent<FenraEngine::AudioSource>();
    std::vector<CountingExtension*> extensions;
    for (int i = 0; i < 20; ++i)
    {
        extensions.push_back(FenraEngine::ScriptableObject::CreateInstance<CountingExtension>());
        extensions.back()->audioSource = source;
        AudioExtensionManager::AddExtensionToManager(extensions.back());
        AudioExtensionManager::AddExtensionToManager(extensions.back());
    }
    orrery::List<FenraEngine::AudioSourceExtension*>* list = AudioExtensionManager::GetStatics().sourceExtensionsToUpdate;
    ASSERT_EQ(list->get_Count(), 20) << "an extension is listed once";
    EXPECT_EQ(extensions[19]->extensionManagerUpdateIndex, 19);

    m_Game.RunFrames(1);
    EXPECT_EQ(s_ExtensionCalls.updates, 20);
    EXPECT_EQ(s_ExtensionCalls.stops, 3) << "20 / 8 + 1 looked at, each of a quiet source";
    EXPECT_EQ(list->get_Count(), 17);
    EXPECT_EQ(extensions[0]->extensionManagerUpdateIndex, -1);
    EXPECT_EQ(list->get_Item(0), extensions[17]) << "the last took the first dropped place";

    // A playing source keeps its extensions: the turn moves on.
    source->Play();
    m_Game.RunFrames(1);
    EXPECT_EQ(s_ExtensionCalls.stops, 3);
    EXPECT_EQ(list->get_Count(), 17);

    // Removed from the middle, the last moves into its place; then every one.
    AudioExtensionManager::RemoveExtensionFromManager(extensions[5]);
    EXPECT_EQ(extensions[5]->extensionManagerUpdateIndex, -1);
    EXPECT_EQ(list->get_Item(5), extensions[16]);
    EXPECT_EQ(extensions[16]->extensionManagerUpdateIndex, 5);
    while (list->get_Count() > 0)
        AudioExtensionManager::RemoveExtensionFromManager(list->get_Item(0));
    AudioExtensionManager::RemoveExtensionFromManager(extensions[5]);
    EXPECT_EQ(extensions[5]->extensionManagerUpdateIndex, -1) << "an extension outside the list stays outside";
}

// PlayClipAtPoint plays the clip on a temporary 3D source at the point and
// destroys it once the clip has played: after its length times the time scale
// of the scaled clock.
class PlayClipAtPointTest : public AudioSourceScriptPlayerTest, public ::testing::WithParamInterface<float>
{
};

TEST_P(PlayClipAtPointTest, PlaysOnATemporaryObjectDestroyedAfterTheClip)
{
    const float timeScale = GetParam();
    {
        ASSERT_NO_FATAL_FAILURE(Start(SceneDocument::Script("AudioScriptTests.dll:PointProbe",
                                                            R"("timeScale": )" + std::to_string(timeScale)),
                                      false));
        m_Game.RunFrames(1);
        ASSERT_NE(s_OneShotCarrier, nullptr);
        const FenraEngine::Vector3 position = s_OneShotCarrier->get_transform()->get_position();
        EXPECT_EQ(position.x, 1.0f);
        EXPECT_EQ(position.y, 2.0f);
        EXPECT_EQ(position.z, 3.0f);
        auto* source = s_OneShotCarrier->GetComponent<FenraEngine::AudioSource>();
        ASSERT_NE(source, nullptr);
        EXPECT_TRUE(source->get_isPlaying());
        EXPECT_FLOAT_EQ(source->get_volume(), 0.5f);
        auto* native = static_cast<::AudioSource*>(source->GetCachedPtr());
        EXPECT_EQ(native->GetSpatialBlend(), 1.0f);
        EXPECT_GT(PeakOver(5), 0.01f) << "the one-shot reaches the mix";
        m_Game.RunFrames(120);
        FenraEngine::Time::set_timeScale(1.0f);
        ASSERT_FALSE(s_PointReadings.empty());
        const float lifetime = 1.0f * timeScale;
        for (const PointReading& r : s_PointReadings)
        {
            if (r.sinceStart < lifetime - 0.05f)
            {
                EXPECT_TRUE(r.alive) << r.sinceStart;
            }
            else if (r.sinceStart > lifetime + 0.05f)
            {
                EXPECT_FALSE(r.alive) << r.sinceStart;
            }
        }
        EXPECT_GT(s_PointReadings.back().sinceStart, lifetime + 0.05f);
    }
}
INSTANTIATE_TEST_SUITE_P(TimeScales, PlayClipAtPointTest, ::testing::Values(1.0f, 2.0f));
}
}

namespace audio_script_test
{
namespace
{
// A volume, a spatial blend or a one-shot's volume scale that is not a number is refused with a warning and
// leaves the value as it was: the mix stays finite and the looping tone plays on at its volume.
TEST_F(AudioSourceScriptPlayerTest, ValuesThatAreNotANumberAreRefusedAndTheMixPlaysOn)
{
    LogCapture warnings("NaN");
    ASSERT_NO_FATAL_FAILURE(Start(SceneDocument::Script("AudioScriptTests.dll:NotANumberProbe"), true));
    MixerKit::System& mixer = *GetAudioManagerPtr()->GetFMODSystem();
    mixer.TakeRenderedFrames();
    m_Game.RunFrames(20);
    const std::vector<float> frames = mixer.TakeRenderedFrames();
    ASSERT_FALSE(frames.empty());
    EXPECT_TRUE(std::all_of(frames.begin(), frames.end(), [](float sample) { return std::isfinite(sample); }));
    EXPECT_GT(PeakOfFrames(frames), 0.05f) << "the tone plays on";
    EXPECT_EQ(warnings.GetEntries().size(), 3u);
    auto* source = FenraEngine::GameObject::Find(orrery::String::New("Speaker"))->GetComponent<FenraEngine::AudioSource>();
    EXPECT_FLOAT_EQ(source->get_volume(), 1.0f);
}
}
}

namespace audio_script_test
{
namespace
{
struct CorruptClip
{
    const char* name;
    std::string bytes;
};

// A wave file of the tone's first samples with its header changed by `change`.
std::string ChangedWave(void (*change)(std::string&))
{
    std::string bytes = WaveFileBytes(std::vector<int16_t>(4410, 9000), 1, kRate);
    change(bytes);
    return bytes;
}

void Put32(std::string& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + size_t(i)] = char((value >> (8 * i)) & 0xFF);
}

class CorruptClipPlayerTest : public AudioSourceScriptPlayerTest, public testing::WithParamInterface<CorruptClip>
{
};

// A clip whose file is empty, cut short or lies about its format plays silence or fails with a logged error:
// the player runs on, the mix stays finite and a script still reads the source.
TEST_P(CorruptClipPlayerTest, TheSourcePlaysSilenceOrFailsAndThePlayerRunsOn)
{
    ASSERT_NO_FATAL_FAILURE(Start(SceneDocument::Script("AudioScriptTests.dll:SourceProbe"), true, &GetParam().bytes));
    MixerKit::System& mixer = *GetAudioManagerPtr()->GetFMODSystem();
    m_Game.RunFrames(45);
    const std::vector<float> frames = mixer.TakeRenderedFrames();
    EXPECT_TRUE(std::all_of(frames.begin(), frames.end(), [](float sample) { return std::isfinite(sample); }));
    EXPECT_GE(s_Readings.size(), 45u) << "the script ran every frame";
}

INSTANTIATE_TEST_SUITE_P(
    Files, CorruptClipPlayerTest,
    testing::Values(CorruptClip{"Empty", ""}, CorruptClip{"Garbage", std::string(3000, '\x7f')},
                    CorruptClip{"HeaderOnly", WaveFileBytes({}, 1, kRate).substr(0, 30)},
                    CorruptClip{"DataCutShort", ChangedWave([](std::string& b) { b.resize(b.size() / 3); })},
                    CorruptClip{"DataSizeBeyondTheFile", ChangedWave([](std::string& b) { Put32(b, 40, 0x7FFFFFF0u); })},
                    CorruptClip{"NoChannels", ChangedWave([](std::string& b) { b[22] = 0; b[23] = 0; })},
                    CorruptClip{"RateZero", ChangedWave([](std::string& b) { Put32(b, 24, 0); })},
                    CorruptClip{"OddBitDepth", ChangedWave([](std::string& b) { b[34] = 7; })},
                    CorruptClip{"HugeFormatChunk", ChangedWave([](std::string& b) { Put32(b, 16, 0xFFFFFFF0u); })}),
    [](const testing::TestParamInfo<CorruptClip>& info) { return std::string(info.param.name); });
}
}
