/*
 * Runs sounds and their voices through a started mixer, from the load request to the release. A
 * request yields a handle to a sound instance, and the handle creates channels, which act as weak
 * pointers that turn null when their voice ends. Non-blocking loads, the binding of waiting voices
 * and the release of dropped sounds take place in the update, so tests check the state before and
 * after the fixture's Update. Time comes from a virtual clock, which keeps playback independent of
 * real time.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/sound/SoundChannel.h"
#include "Modules/Audio/Public/sound/SoundManager.h"
#include "Runtime/Misc/Tests/ManagerTestSupport.h"
#include "Runtime/Objects/ManagerSlots.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ScopedDataFolder.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tests/Support/WaveFileWriter.h"

namespace
{
constexpr int kWaveRate = 44100;

// Returns a 440 Hz mono sine. The peak of 12000 stays well inside the int16_t range, so the cast
// cannot overflow.
std::vector<int16_t> Tone(int frames)
{
    std::vector<int16_t> samples(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
        samples[static_cast<size_t>(i)] = static_cast<int16_t>(12000.0 * std::sin(2.0 * M_PI * 440.0 * i / kWaveRate));
    return samples;
}

// A started mixer (headless, on the virtual clock) and a WAVE file of 0.5 s.
class SoundTest : public testing::Test
{
protected:
    // The sound manager is fetched only after the audio manager has been woken. A failed assertion
    // here is fatal, so the test body does not run with a null manager.
    void SetUp() override
    {
        manager->AwakeAfterLoad(kAwakeAfterLoad);
        ASSERT_NE(GetSoundManagerPtr(), nullptr);
        // 22050 frames at 44100 per second give the 500 ms that the length check expects.
        std::ofstream(wave, std::ios::binary) << WaveFileBytes(Tone(kWaveRate / 2), 1, kWaveRate);
    }
    // One frame of 20 ms. The clock moves first so that the mixer sees the new time, and the sound
    // manager follows the mixer to act on its new state.
    void Update()
    {
        PlatformHost::AdvanceVirtualClock(0.02);
        manager->Update();
        sounds().Update();
    }
    SoundManager& sounds() { return *GetSoundManagerPtr(); }
    StreamedResource Resource() const
    {
        StreamedResource resource;
        resource.m_Source = wave.c_str();
        return resource;
    }

    // Declaration order matters: members are built top down and destroyed bottom up. The clock
    // therefore outlives the manager, and the folder exists before the two members that use its
    // path.
    ScopedVirtualClock clock{50.0};
    ScopedManager<AudioManager> manager{kAudioManagerSlot};
    TemporaryFolder folder;
    ScopedDataFolder dataFolder{folder.Path()};
    std::string wave = folder / "tone.wav";
};

TEST_F(SoundTest, ABlockingLoadIsSharedByRequestsForTheSameResourceAndMode)
{
    SoundHandle first = sounds().GetHandle(Resource(), -1, MixerKit::kMode2D, 0, nullptr, false);
    // A blocking load is complete when GetHandle returns, with no update needed.
    ASSERT_EQ(first.GetLoadState(), SoundHandle::kLoaded);
    EXPECT_FLOAT_EQ(first.GetLengthMS(), 500.0f);
    SoundHandle second = sounds().GetHandle(Resource(), -1, MixerKit::kMode2D, 0, nullptr, false);
    EXPECT_EQ(first.Get(), second.Get());
    // The mode is part of what makes a request match, so the same file in 3D gets its own
    // instance. Three handles thus stand for two loaded sounds.
    SoundHandle otherMode = sounds().GetHandle(Resource(), -1, MixerKit::kMode3D, 0, nullptr, false);
    EXPECT_NE(otherMode.Get(), first.Get());
    EXPECT_EQ(sounds().CountLoadedSounds(), 2);
}

TEST_F(SoundTest, NonBlockingLoadsAreNotSharedWhileLoadingAndCompleteInTheUpdate)
{
    const uint32_t mode = MixerKit::kMode2D | MixerKit::kModeNonBlocking;
    SoundHandle first = sounds().GetHandle(Resource(), -1, mode, 0, nullptr, false);
    SoundHandle second = sounds().GetHandle(Resource(), -1, mode, 0, nullptr, false);
    EXPECT_EQ(first.GetLoadState(), SoundHandle::kLoadingFSB);
    // A sound still loading is not handed to a second request, so the same file is loaded twice
    // here.
    EXPECT_NE(first.Get(), second.Get());
    // The length reads as 0 until the load is complete.
    EXPECT_EQ(first.GetLengthMS(), 0.0f);
    EXPECT_EQ(sounds().CountLoadingSounds(), 2);
    Update();
    EXPECT_EQ(first.GetLoadState(), SoundHandle::kLoaded);
    EXPECT_EQ(sounds().CountLoadedSounds(), 2);
}

TEST_F(SoundTest, TheLastHandleQueuesALoadedSoundAndTheNextUpdateReleasesIt)
{
    SoundHandle handle = sounds().GetHandle(Resource(), -1, MixerKit::kMode2D, 0, nullptr, false);
    handle.Release();
    // Releasing the last handle only queues the sound; the next update empties the queue.
    EXPECT_EQ(sounds().CountDisposedSounds(), 1);
    Update();
    EXPECT_EQ(sounds().CountDisposedSounds(), 0);
    EXPECT_EQ(sounds().CountLoadedSounds(), 0);

    // Dropped while loading it stays, and is shared, once loaded.
    const uint32_t mode = MixerKit::kMode2D | MixerKit::kModeNonBlocking;
    // The temporary handle is the only one, and it is released while the load is still running.
    // Nothing is queued for disposal, unlike the loaded sound above.
    sounds().GetHandle(Resource(), -1, mode, 0, nullptr, false).Release();
    EXPECT_EQ(sounds().CountDisposedSounds(), 0);
    Update();
    EXPECT_EQ(sounds().CountLoadedSounds(), 1);
}

TEST_F(SoundTest, AFileThatCannotBeOpenedIsAnErrorNamingItAndAnEmptyHandle)
{
    LogCapture log;
    StreamedResource missing;
    missing.m_Source = (folder / "missing.wav").c_str();
    SoundHandle handle = sounds().GetHandle(missing, -1, MixerKit::kMode2D, 0, nullptr, false);
    EXPECT_FALSE(handle.IsValid());
    EXPECT_EQ(handle.GetLoadState(), SoundHandle::kNotLoaded);
    // The division operator binds tighter than the plus, so the full path is built before the
    // texts are joined. The space before the last parenthesis comes from the error text.
    EXPECT_TRUE(log.HasMessage("Error: Cannot create FMOD::Sound instance for resource " + folder / "missing.wav" +
                               ", (File not found. )"));
    // Creating a channel from an empty handle is allowed and gives an empty channel.
    EXPECT_FALSE(handle.CreateChannel().Get() != nullptr);
}

TEST_F(SoundTest, AVoiceOfALoadingSoundBuffersItsParametersUntilItIsBound)
{
    const uint32_t mode = MixerKit::kMode2D | MixerKit::kModeNonBlocking;
    SoundHandle handle = sounds().GetHandle(Resource(), -1, mode, 0, nullptr, false);
    // The channel exists at once, although there is no mixer channel behind it until the sound has
    // loaded.
    SoundChannel channel = handle.CreateChannel(true);
    ASSERT_NE(channel.Get(), nullptr);
    EXPECT_FALSE(channel->IsBound());
    // The flag starts as the opposite of each expected answer, so a call that left it untouched
    // would fail the test. An unbound voice counts as not playing and as virtual.
    bool flag = true;
    channel->isPlaying(&flag);
    EXPECT_FALSE(flag);
    channel->isVirtual(&flag);
    EXPECT_TRUE(flag);

    const MixerKit::Vector position{3.0f, 0.0f, 4.0f};
    // A null velocity leaves that value alone, so the bound channel still has 0 later.
    channel->set3DAttributes(&position, nullptr);
    channel->set3DMinMaxDistance(-5.0f, 2.0f);
    channel->setPan(0.5f);
    channel->SetLoop(true);
    channel->setDelay(MixerKit::kDelayEndMS, 7, 9);
    channel->setChannelGroup(manager->GetChannelGroup_FX_UseVolume());
    unsigned int high = 0, low = 0;
    // While unbound, getters answer from the buffered values.
    channel->getDelay(MixerKit::kDelayEndMS, &high, &low);
    EXPECT_EQ(high, 7u);
    EXPECT_EQ(low, 9u);
    EXPECT_TRUE(channel->GetParameterBuffer().IsPending(SoundChannelInstance::ParameterBuffer::kAnyPending));

    // Capture has to start before the update, because binding replays the buffered calls and the
    // refused one is logged there.
    LogCapture log;
    Update();
    ASSERT_NE(channel.Get(), nullptr);
    ASSERT_TRUE(channel->IsBound());
    const MixerKit::Channel& bound = *channel->GetFMODChannel();
    EXPECT_EQ(bound.position.x, 3.0f);
    EXPECT_EQ(bound.velocity.x, 0.0f);
    EXPECT_EQ(bound.pan, 0.5f);
    EXPECT_EQ(bound.group, manager->GetChannelGroup_FX_UseVolume());
    // Buffered distances reach the mixer as stored: the kit refuses -5 and keeps its own.
    bool refused = false;
    // The search starts after the file and line prefix, so the test does not depend on where the
    // call stands in the source.
    for (const LogCapture::Entry& entry : log.GetEntries())
        refused = refused || entry.message.find(" : Error executing channel->set3DMinMaxDistance(minDist, maxDist) (An invalid "
                                                "parameter was passed to this function. )") != std::string::npos;
    EXPECT_TRUE(refused);
    // Binding must clear the pending bits of what it has passed on. The two end delay bits are
    // masked out, so they may be set or clear here.
    EXPECT_EQ(channel->GetParameterBuffer().pending & ~SoundChannelInstance::ParameterBuffer::kDelayHigh0 &
                  ~SoundChannelInstance::ParameterBuffer::kDelayLow0,
              0u);
}

TEST_F(SoundTest, BoundSettersClampAndStopEndsTheVoice)
{
    SoundHandle handle = sounds().GetHandle(Resource(), -1, MixerKit::kMode3D, 0, nullptr, false);
    SoundChannel channel = handle.CreateChannel(true);
    ASSERT_NE(channel.Get(), nullptr);
    ASSERT_TRUE(channel->IsBound());
    LogCapture log;
    // On a bound voice the setters clamp before calling the mixer: -5 becomes 0, 1.5 becomes 1 and
    // 400 becomes 360. The kit therefore gets nothing to refuse and the log stays empty, unlike
    // with buffered distances.
    channel->set3DMinMaxDistance(-5.0f, 2.0f);
    channel->set3DPanLevel(1.5f);
    channel->set3DSpread(400.0f);
    const MixerKit::Channel& bound = *channel->GetFMODChannel();
    EXPECT_EQ(bound.minDistance, 0.0f);
    EXPECT_EQ(bound.maxDistance, 2.0f);
    EXPECT_EQ(bound.panLevel, 1.0f);
    EXPECT_EQ(bound.spread, 360.0f);
    EXPECT_TRUE(log.GetEntries().empty());

    channel->m_SourceVolume = 0.5f;
    channel->m_ExtraVolumeScale = 0.5f;
    channel->m_VolumeFlags = 1;
    // The fields are plain values that reach the mixer through this call: 0.5 * 0.5 gives 0.25.
    channel->UpdateVolume();
    EXPECT_FLOAT_EQ(bound.volume, 0.25f);

    channel->Stop();
    EXPECT_EQ(channel.Get(), nullptr);
}

TEST_F(SoundTest, AVoiceThatEndsInTheMixerLeavesItsWeakPointerEmpty)
{
    SoundHandle handle = sounds().GetHandle(Resource(), -1, MixerKit::kMode2D, 0, nullptr, false);
    SoundChannel channel = handle.CreateChannel(false);
    ASSERT_NE(channel.Get(), nullptr);
    EXPECT_EQ(sounds().CountChannels(), 1);
    // The 0.5 s sound needs about 25 frames of 20 ms. The limit of 100 makes a voice that never
    // ends fail the test instead of hanging it.
    for (int frame = 0; frame < 100 && channel.Get() != nullptr; ++frame)
        Update();
    EXPECT_EQ(channel.Get(), nullptr);
    EXPECT_EQ(sounds().CountChannels(), 0);
}

TEST_F(SoundTest, AnUnboundVoiceStopsAtOnceAndADisposedSoundRefusesNewVoices)
{
    const uint32_t mode = MixerKit::kMode2D | MixerKit::kModeNonBlocking;
    SoundHandle handle = sounds().GetHandle(Resource(), -1, mode, 0, nullptr, false);
    SoundChannel channel = handle.CreateChannel(true);
    ASSERT_NE(channel.Get(), nullptr);
    // With no mixer channel to wait for, the weak pointer is empty right away, without an update.
    channel->Stop();
    EXPECT_EQ(channel.Get(), nullptr);

    SoundHandle loaded = sounds().GetHandle(Resource(), -1, MixerKit::kMode2D, 0, nullptr, false);
    SoundHandle::Instance* instance = loaded.Get();
    SoundChannel playing = loaded.CreateChannel(true);
    LogCapture log;
    // A second handle is made from the raw instance before the disposal, because CreateChannel on
    // the instance takes a handle as its argument.
    SoundHandle keep(instance);
    // Disposal does not wait for the handles to go: the voice ends and the handle turns invalid at
    // once.
    instance->Dispose();
    EXPECT_EQ(playing.Get(), nullptr);
    EXPECT_FALSE(loaded.IsValid());
    EXPECT_TRUE(instance->CreateChannel(keep, false).Get() == nullptr);
    EXPECT_TRUE(log.HasMessage("Error: Trying to play disposed sound!\n"));
}

TEST_F(SoundTest, TheRolloffCallbackAnswersTheChannelsAttenuationAndOneForOtherChannels)
{
    SoundHandle handle = sounds().GetHandle(Resource(), -1, MixerKit::kMode3D, 0, nullptr, false);
    SoundChannel channel = handle.CreateChannel(true);
    ASSERT_NE(channel.Get(), nullptr);
    channel->m_DistanceAttenuation = 0.25f;
    // The answer is the stored attenuation, not one worked out from the distance of 3. A channel
    // that belongs to no voice gets 1, which leaves its volume unreduced.
    EXPECT_EQ(SoundChannelInstance::RolloffCallback(channel->GetFMODChannel(), 3.0f), 0.25f);
    MixerKit::Channel other;
    EXPECT_EQ(SoundChannelInstance::RolloffCallback(&other, 3.0f), 1.0f);
    // A callback of another kind changes nothing.
    EXPECT_EQ(SoundChannelInstance::FMODChannelCallback(channel->GetFMODChannel(), static_cast<MixerKit::ChannelCallbackType>(3),
                                                        nullptr, nullptr),
              MixerKit::kResultOk);
    EXPECT_NE(channel.Get(), nullptr);
}
}
