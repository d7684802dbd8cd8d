// Audio clips: the stored form, the mixer mode their settings give, loading
// WAV and Ogg Vorbis data with their format, a damaged file, unloading, the
// delayed channel start and the neutral answers with audio disabled.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "Modules/Audio/Public/AudioClip.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/sound/SoundChannel.h"
#include "Modules/Audio/Public/sound/SoundManager.h"
#include "Runtime/Misc/Tests/ManagerTestSupport.h"
#include "Runtime/Objects/ManagerSlots.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/OggFileWriter.h"
#include "Tests/Support/ScopedDataFolder.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tests/Support/WaveFileWriter.h"

namespace
{
// The stored fields of a clip, in their stored order.
struct ClipFields
{
    core::string name = "Tone";
    int32_t loadType = 0;
    int32_t channels = 1;
    int32_t frequency = 44100;
    int32_t bitsPerSample = 16;
    float length = 1.0f;
    bool isTrackerFormat = false;
    bool ambisonic = false;
    int32_t subsoundIndex = 0;
    bool preloadAudioData = true;
    bool loadInBackground = false;
    bool legacy3D = false;
    StreamedResource resource;
    int32_t compressionFormat = 0;

    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(name, "m_Name");
        transfer.Align();
        transfer.Transfer(loadType, "m_LoadType");
        transfer.Transfer(channels, "m_Channels");
        transfer.Transfer(frequency, "m_Frequency");
        transfer.Transfer(bitsPerSample, "m_BitsPerSample");
        transfer.Transfer(length, "m_Length");
        transfer.Transfer(isTrackerFormat, "m_IsTrackerFormat");
        transfer.Transfer(ambisonic, "m_Ambisonic");
        transfer.Align();
        transfer.Transfer(subsoundIndex, "m_SubsoundIndex");
        transfer.Transfer(preloadAudioData, "m_PreloadAudioData");
        transfer.Transfer(loadInBackground, "m_LoadInBackground");
        transfer.Transfer(legacy3D, "m_Legacy3D");
        transfer.Align();
        transfer.Transfer(resource, "m_Resource");
        transfer.Transfer(compressionFormat, "m_CompressionFormat");
    }
};

std::vector<int16_t> Tone440(int frames, int channels, int rate)
{
    std::vector<int16_t> samples;
    for (int i = 0; i < frames; ++i)
        for (int channel = 0; channel < channels; ++channel)
            samples.push_back(static_cast<int16_t>(12000.0 * std::sin(2.0 * M_PI * 440.0 * i / rate)));
    return samples;
}

// A started mixer (headless, on the virtual clock) and clips made for the test.
class AudioClipTest : public testing::Test
{
protected:
    void SetUp() override
    {
        manager->AwakeAfterLoad(kAwakeAfterLoad);
        ASSERT_NE(GetSoundManagerPtr(), nullptr);
    }
    void TearDown() override
    {
        for (AudioClip* clip : m_Clips)
            DestroyAndFreeObject(clip);
    }

    // A clip whose stored fields are read from the form of these fields.
    AudioClip& MakeClip(const ClipFields& fields)
    {
        auto* clip = static_cast<AudioClip*>(
            Object::ProduceObject(AudioClip::s_ClassTypeRecord, &AudioClip::s_ClassTypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        ClipFields copy = fields;
        const StoredForm stored = StoreRecord(copy, "AudioClip");
        EXPECT_EQ(StreamReadObject(stored, *clip), stored.bytes.size());
        m_Clips.push_back(clip);
        return *clip;
    }
    // A clip of a sound file written into the test's data folder, loaded as at run time.
    AudioClip& LoadClip(const std::string& fileName, const std::string& bytes, ClipFields fields)
    {
        std::ofstream(folder / fileName, std::ios::binary) << bytes;
        fields.resource.m_Source = fileName.c_str();
        AudioClip& clip = MakeClip(fields);
        clip.AwakeAfterLoad(kAwakeAfterCreation);
        return clip;
    }
    void Update()
    {
        PlatformHost::AdvanceVirtualClock(0.02);
        manager->Update();
        GetSoundManagerPtr()->Update();
    }

    ScopedVirtualClock clock{50.0};
    ScopedManager<AudioManager> manager{kAudioManagerSlot};
    TemporaryFolder folder;
    ScopedDataFolder dataFolder{folder.Path()};
    std::vector<AudioClip*> m_Clips;
};

TEST_F(AudioClipTest, TheStoredFormReadsBackEveryField)
{
    ClipFields fields;
    fields.loadType = 1;
    fields.channels = 2;
    fields.frequency = 22050;
    fields.length = 2.5f;
    fields.ambisonic = true;
    fields.subsoundIndex = 3;
    fields.preloadAudioData = false;
    fields.legacy3D = true;
    fields.resource.m_Source = "sounds.resource";
    fields.resource.m_Offset = 1024;
    fields.resource.m_Size = 4096;
    fields.compressionFormat = 2;
    AudioClip& clip = MakeClip(fields);
    EXPECT_STREQ(clip.GetName(), "Tone");
    EXPECT_EQ(clip.GetLoadType(), 1);
    EXPECT_EQ(clip.GetChannels(), 2);
    EXPECT_EQ(clip.GetFrequency(), 22050);
    EXPECT_EQ(clip.GetBitsPerSample(), 16);
    EXPECT_FLOAT_EQ(clip.GetLength(), 2.5f);
    EXPECT_TRUE(clip.IsAmbisonic());
    EXPECT_FALSE(clip.GetPreloadAudioData());
    EXPECT_TRUE(clip.IsLegacy3D());
    EXPECT_EQ(clip.GetResource(), fields.resource);
    EXPECT_EQ(clip.GetCompressionFormat(), 2);

    // The clip writes the same bytes back.
    const StoredForm written = StoreObject(clip);
    ClipFields again;
    EXPECT_EQ(StreamReadRecord(written, again), written.bytes.size());
    EXPECT_EQ(again.resource, fields.resource);
    EXPECT_EQ(again.subsoundIndex, 3);
}

TEST_F(AudioClipTest, TheSettingsGiveTheMixerModeAndTheOneVoiceFlag)
{
    struct Case
    {
        const char* name;
        int32_t channels;
        float length;
        int32_t loadType;
        int32_t compressionFormat;
        bool tracker;
        bool background;
        uint32_t mode;
        uint32_t flags;
    };
    const Case cases[] = {
        {"short stereo stream becomes a compressed sample", 2, 0.3f, 2, 0, false, false, 0x252, 0},
        {"long stereo stream", 2, 0.6f, 2, 0, false, false, 0xd2, 1},
        {"six channels compressed stream", 6, 1.0f, 1, 1, false, false, 0xd2, 1},
        {"six channels uncompressed sample", 6, 1.0f, 1, 0, false, false, 0x252, 0},
        {"hardware format decoded at load", 1, 1.0f, 0, 5, false, false, 0x132, 0},
        {"hardware formats 4 and 8", 1, 1.0f, 0, 8, false, false, 0x132, 0},
        {"background load", 1, 1.0f, 0, 0, false, true, 0x10152, 0},
        {"tracker in memory", 2, 1.0f, 1, 0, true, false, 0x4252, 1},
        {"tracker in the background blocks", 2, 1.0f, 0, 0, true, true, 0x4152, 0},
        {"unknown load type", 1, 1.0f, 7, 0, false, false, 0x52, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ClipFields fields;
        fields.channels = c.channels;
        fields.length = c.length;
        fields.loadType = c.loadType;
        fields.compressionFormat = c.compressionFormat;
        fields.isTrackerFormat = c.tracker;
        fields.loadInBackground = c.background;
        AudioClip& clip = MakeClip(fields);
        LogCapture log("background loading of tracked music");
        EXPECT_EQ(clip.GetMode(), c.mode);
        EXPECT_EQ(clip.GetSoundFlags(), c.flags);
        ASSERT_EQ(log.GetEntries().size(), c.tracker && c.background ? 1u : 0u);
        if (c.tracker && c.background)
        {
            EXPECT_EQ(log.GetEntries()[0].instanceID, clip.GetInstanceID());
        }
    }
}

// The clip's facts come with its data; the sound decoded from a 440 Hz WAV
// or Ogg Vorbis file has the same length, channels and rate.
TEST_F(AudioClipTest, WavAndOggClipsLoadWithTheirLengthChannelsAndFrequency)
{
    struct Case
    {
        const char* file;
        bool ogg;
        int channels;
        int rate;
        float seconds;
    };
    const Case cases[] = {{"tone.wav", false, 1, 44100, 0.5f}, {"tone.ogg", true, 2, 48000, 0.75f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        const int frames = static_cast<int>(c.rate * c.seconds);
        const std::vector<int16_t> samples = Tone440(frames, c.channels, c.rate);
        const std::string bytes = c.ogg ? OggVorbisFileBytes(samples, c.channels, c.rate) : WaveFileBytes(samples, c.channels, c.rate);
        ClipFields fields;
        fields.channels = c.channels;
        fields.frequency = c.rate;
        fields.length = c.seconds;
        AudioClip& clip = LoadClip(c.file, bytes, fields);
        ASSERT_EQ(clip.GetLoadState(), SoundHandle::kLoaded);
        EXPECT_FLOAT_EQ(clip.GetLength(), c.seconds);
        EXPECT_NEAR(clip.GetSound().GetLengthMS(), c.seconds * 1000.0f, 1.0f);
        int channels = 0, rate = 0;
        clip.GetSound()->m_Sound->getFormat(&channels, &rate);
        EXPECT_EQ(channels, clip.GetChannels());
        EXPECT_EQ(rate, clip.GetFrequency());
        EXPECT_EQ(clip.GetSound()->GetSampleClip(), &clip);
        EXPECT_TRUE(clip.CreateChannel(false));
    }
}

TEST_F(AudioClipTest, ADamagedClipIsAnErrorNamingItAndPlaysNothing)
{
    const std::string ogg = OggVorbisFileBytes(Tone440(44100, 1, 44100));
    LogCapture log("Cannot create FMOD::Sound instance");
    AudioClip& clip = LoadClip("damaged.ogg", ogg.substr(0, ogg.size() / 3), ClipFields());
    ASSERT_EQ(log.GetEntries().size(), 1u);
    EXPECT_NE(log.GetEntries()[0].message.find("damaged.ogg"), std::string::npos) << log.GetEntries()[0].message;
    EXPECT_EQ(log.GetEntries()[0].instanceID, clip.GetInstanceID());
    EXPECT_EQ(clip.GetLoadState(), SoundHandle::kNotLoaded);
    EXPECT_FALSE(clip.CreateChannel(false));
    EXPECT_EQ(GetSoundManagerPtr()->CountLoadedSounds(), 0);
}

// A resource path leading out of the data folder, or a range beyond the
// mixer's 32 bits, is refused naming the path before any file is opened; a
// path that only passes through the folder's parts stays inside and loads.
TEST_F(AudioClipTest, AResourceOutsideTheDataFolderOrBeyondThirtyTwoBitsIsRefused)
{
    const std::string wave = WaveFileBytes(Tone440(4410, 1, 44100));
    TemporaryFolder outside;
    std::ofstream(outside / "tone.wav", std::ios::binary) << wave;
    std::ofstream(folder / "tone.wav", std::ios::binary) << wave;
    struct Case
    {
        std::string source;
        uint64_t offset;
        uint64_t size;
        const char* error;
    };
    const Case cases[] = {
        {"/etc/passwd", 0, 0, "lies outside the data folder"},
        {"/dev/urandom", 0, 4096, "lies outside the data folder"},
        {outside / "tone.wav", 0, 0, "lies outside the data folder"},
        {"../" + std::filesystem::path(outside.Path()).filename().string() + "/tone.wav", 0, 0, "lies outside the data folder"},
        {"Sounds/../../tone.wav", 0, 0, "lies outside the data folder"},
        {"~/tone.wav", 0, 0, "lies outside the data folder"},
        {"tone.wav", uint64_t(1) << 32, 0, "has an offset or a size beyond 4 GB"},
        {"tone.wav", 0, (uint64_t(1) << 32) + 16, "has an offset or a size beyond 4 GB"},
        {"Sounds/../tone.wav", 0, 0, nullptr},
        {folder / "tone.wav", 0, 0, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.source);
        ClipFields fields;
        fields.resource.m_Source = c.source.c_str();
        fields.resource.m_Offset = c.offset;
        fields.resource.m_Size = c.size;
        LogCapture log;
        AudioClip& clip = MakeClip(fields);
        clip.AwakeAfterLoad(kAwakeAfterCreation);
        EXPECT_EQ(clip.GetLoadState(), c.error == nullptr ? SoundHandle::kLoaded : SoundHandle::kNotLoaded);
        if (c.error != nullptr)
        {
            EXPECT_TRUE(log.HasMessage("The audio resource '" + c.source + "' " + c.error));
        }
    }
}

TEST_F(AudioClipTest, ADelayedChannelStartsAtTheDSPClockSplitIntoItsWords)
{
    AudioClip& clip = LoadClip("tone.wav", WaveFileBytes(Tone440(4410, 1, 44100)), ClipFields());
    SoundChannel channel = clip.CreateChannel(true, (uint64_t(1) << 32) + 2);
    ASSERT_TRUE(channel);
    unsigned int high = 0, low = 0;
    channel->getDelay(MixerKit::kDelayDSPClockStart, &high, &low);
    EXPECT_EQ(high, 1u);
    EXPECT_EQ(low, 2u);
}

TEST_F(AudioClipTest, UnloadingReleasesTheSoundAndWarnsOnlyWhileItIsLoading)
{
    const std::string wave = WaveFileBytes(Tone440(4410, 1, 44100));
    AudioClip& loaded = LoadClip("tone.wav", wave, ClipFields());
    {
        LogCapture log("Dynamically unloading");
        EXPECT_TRUE(loaded.UnloadAudioData());
        EXPECT_TRUE(log.GetEntries().empty());
    }
    EXPECT_EQ(loaded.GetLoadState(), SoundHandle::kNotLoaded);
    EXPECT_EQ(GetSoundManagerPtr()->CountLoadedSounds(), 0);
    // A preloading clip that was unloaded is registered as modified.
    EXPECT_TRUE(loaded.m_ManagerNode.IsLinked());
    EXPECT_TRUE(loaded.LoadAudioData());
    EXPECT_EQ(loaded.GetLoadState(), SoundHandle::kLoaded);

    ClipFields background;
    background.loadInBackground = true;
    AudioClip& loading = LoadClip("background.wav", wave, background);
    ASSERT_EQ(loading.GetLoadState(), SoundHandle::kLoadingFSB);
    LogCapture log("Dynamically unloading");
    EXPECT_TRUE(loading.UnloadAudioData());
    ASSERT_EQ(log.GetEntries().size(), 1u);
    EXPECT_EQ(log.GetEntries()[0].instanceID, loading.GetInstanceID());
    EXPECT_EQ(loading.GetLoadState(), SoundHandle::kNotLoaded);
    EXPECT_EQ(GetSoundManagerPtr()->CountLoadingSounds(), 0);
}

// A clip's unload takes the sounds of its resource whose clip is gone, but
// never the sounds made from memory, which have no resource.
TEST_F(AudioClipTest, UnloadingAClipTakesOrphanedSoundsOfItsResourceOnly)
{
    const std::string wave = WaveFileBytes(Tone440(4410, 1, 44100));
    MixerKit::CreateSoundInfo info;
    info.length = static_cast<unsigned int>(wave.size());
    SoundHandle fromMemory;
    ASSERT_EQ(GetSoundManagerPtr()->CreateSoundInternal(wave.data(), MixerKit::kModeOpenMemory, &info, fromMemory, 0, nullptr),
              MixerKit::kResultOk);
    AudioClip& loaded = LoadClip("tone.wav", wave, ClipFields());
    SoundHandle orphan = GetSoundManagerPtr()->GetHandle(loaded.GetResource(), 0, MixerKit::kMode2D, 0, nullptr, false);
    ASSERT_EQ(GetSoundManagerPtr()->CountLoadedSounds(), 3);

    AudioClip& runTime = MakeClip(ClipFields());
    runTime.UnloadAudioData();
    EXPECT_EQ(GetSoundManagerPtr()->CountLoadedSounds(), 3);
    EXPECT_EQ(fromMemory.GetLoadState(), SoundHandle::kLoaded);

    loaded.UnloadAudioData();
    EXPECT_EQ(GetSoundManagerPtr()->CountLoadedSounds(), 1);
    EXPECT_EQ(orphan.GetLoadState(), SoundHandle::kNotLoaded);
    EXPECT_EQ(fromMemory.GetLoadState(), SoundHandle::kLoaded);
}

TEST_F(AudioClipTest, AClipWithoutPreloadLoadsOnItsFirstChannel)
{
    ClipFields fields;
    fields.preloadAudioData = false;
    AudioClip& clip = LoadClip("tone.wav", WaveFileBytes(Tone440(4410, 1, 44100)), fields);
    EXPECT_EQ(clip.GetLoadState(), SoundHandle::kNotLoaded);
    EXPECT_TRUE(clip.CreateChannel(true));
    EXPECT_EQ(clip.GetLoadState(), SoundHandle::kLoaded);
    // Loaded on request, a clip that does not preload is registered as modified.
    clip.UnloadAudioData();
    EXPECT_FALSE(clip.m_ManagerNode.IsLinked());
    clip.LoadAudioData();
    EXPECT_TRUE(clip.m_ManagerNode.IsLinked());
}

TEST_F(AudioClipTest, WithAudioDisabledEveryOperationAnswersNeutrally)
{
    AudioClip& clip = LoadClip("tone.wav", WaveFileBytes(Tone440(4410, 1, 44100)), ClipFields());
    ASSERT_EQ(clip.GetLoadState(), SoundHandle::kLoaded);
    manager->SetDisableAudio(true);
    EXPECT_EQ(clip.GetLoadState(), SoundHandle::kNotLoaded);
    EXPECT_TRUE(clip.LoadAudioData());
    EXPECT_TRUE(clip.UnloadAudioData());
    EXPECT_FALSE(clip.CreateChannel(false));
    manager->SetDisableAudio(false);
    // The sound stayed where it was.
    EXPECT_EQ(clip.GetLoadState(), SoundHandle::kLoaded);
}

// Closing the mixer unloads every clip; a clip made at run time then stays
// without a sound until it is loaded again.
TEST_F(AudioClipTest, AMixerRestartUnloadsRunTimeClipsUntilTheyLoadAgain)
{
    AudioClip& clip = LoadClip("tone.wav", WaveFileBytes(Tone440(4410, 1, 44100)), ClipFields());
    ASSERT_EQ(clip.GetLoadState(), SoundHandle::kLoaded);
    manager->ReloadFMODSounds(false);
    ASSERT_NE(GetSoundManagerPtr(), nullptr);
    EXPECT_EQ(clip.GetLoadState(), SoundHandle::kNotLoaded);
    EXPECT_TRUE(clip.CreateChannel(false));
    EXPECT_EQ(clip.GetLoadState(), SoundHandle::kLoaded);
}

TEST_F(AudioClipTest, DestroyingAClipReleasesItsSoundAndEmptiesItsWeakReferences)
{
    AudioClip& clip = LoadClip("tone.wav", WaveFileBytes(Tone440(4410, 1, 44100)), ClipFields());
    WeakPtr<SampleClip> reference(clip.GetWeakData());
    ASSERT_EQ(reference.Get(), &clip);
    m_Clips.clear();
    DestroyAndFreeObject(&clip);
    EXPECT_EQ(reference.Get(), nullptr);
    Update();
    EXPECT_EQ(GetSoundManagerPtr()->CountLoadedSounds(), 0);
    EXPECT_EQ(GetSoundManagerPtr()->CountDisposedSounds(), 0);
}
}
