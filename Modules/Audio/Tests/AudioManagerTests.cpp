/*
 * Drives an audio manager on a virtual clock and checks how its stored settings bring the mixer
 * up, down and up again. Load writes a small settings record into the manager and then wakes it,
 * which makes the mixer unless audio is disabled or a setting is refused. Advance moves the clock
 * before it updates the manager, so the DSP clock can be checked to the tick. Log captures are
 * opened ahead of the call whose messages they check. The recursion test reaches its manager
 * through file-level variables, because the callback takes no arguments.
 */
#include <gtest/gtest.h>

#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/MixerGlue.h"
#include "Modules/Audio/Public/sound/SoundManager.h"
#include "Platform/Host/Clock.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Misc/Tests/ManagerTestSupport.h"
#include "Runtime/Objects/ManagerSlots.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ScopedHostAudioDriver.h"
#include "Tests/Support/StoredObjectForms.h"

namespace
{
// Stored audio settings, a few fields of the manager's stored form.
struct StoredAudioSettings
{
    // Differs from the full volume of 1, so a test can tell which channel groups the setting
    // reaches.
    float volume = 0.5f;
    int32_t speakerMode = 2;
    // With 0 here the mixer runs at 48000, the rate behind the tick counts of the pause test.
    int32_t sampleRate = 0;
    int32_t dspBufferSize = 0;
    int32_t virtualVoices = 512;
    int32_t realVoices = 32;
    bool disableAudio = false;
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(volume, "m_Volume");
        transfer.Transfer(speakerMode, "Default Speaker Mode");
        transfer.Transfer(sampleRate, "m_SampleRate");
        transfer.Transfer(dspBufferSize, "m_DSPBufferSize");
        transfer.Transfer(virtualVoices, "m_VirtualVoiceCount");
        transfer.Transfer(realVoices, "m_RealVoiceCount");
        transfer.Transfer(disableAudio, "m_DisableAudio", kAlignBytesFlag);
    }
};

class AudioManagerTest : public testing::Test
{
protected:
    // The consistency check comes before the awake, so the mixer is set up from values already
    // brought into range. A second call on a running manager applies the new settings to the same
    // mixer.
    void Load(StoredAudioSettings settings)
    {
        ConvertingReadObject(StoreRecord(settings, "AudioManager"), *manager);
        manager->CheckConsistency();
        manager->AwakeAfterLoad(kAwakeAfterLoad);
    }
    void Advance(double seconds)
    {
        PlatformHost::AdvanceVirtualClock(seconds);
        manager->Update();
    }

    ScopedVirtualClock clock{100.0};
    ScopedManager<AudioManager> manager{kAudioManagerSlot};
};

TEST_F(AudioManagerTest, StoredSettingsAreClampedIntoTheirRanges)
{
    struct Row
    {
        int32_t sampleRate, dspBuffer, virtualVoices, realVoices, speakerMode;
        int32_t expectedRate, expectedBuffer, expectedVirtual, expectedReal, expectedSpeaker;
    };
    // Each row gives the five stored values, then the five expected. The first two rows overstep
    // the limits: rate 0 to 96000, buffer 0 to 8192, virtual voices 1 to 4095, real voices 1 to
    // 255, speaker mode 1 to 7. The last row lies inside them and comes back unchanged.
    for (const Row& row : {Row{200000, -5, 0, 300, 9, 96000, 0, 1, 255, 7}, Row{-1, 9000, 5000, 0, 0, 0, 8192, 4095, 1, 1},
                           Row{44100, 512, 64, 16, 5, 44100, 512, 64, 16, 5}})
    {
        SCOPED_TRACE(row.sampleRate);
        StoredAudioSettings stored;
        stored.sampleRate = row.sampleRate;
        stored.dspBufferSize = row.dspBuffer;
        stored.virtualVoices = row.virtualVoices;
        stored.realVoices = row.realVoices;
        stored.speakerMode = row.speakerMode;
        stored.disableAudio = true;
        Load(stored);
        EXPECT_EQ(manager->GetSampleRate(), row.expectedRate);
        EXPECT_EQ(manager->GetDSPBufferSizeSetting(), row.expectedBuffer);
        EXPECT_EQ(manager->GetVirtualVoiceCount(), row.expectedVirtual);
        EXPECT_EQ(manager->GetRealVoiceCount(), row.expectedReal);
        EXPECT_EQ(manager->GetSpeakerMode(), row.expectedSpeaker);
    }
}

TEST_F(AudioManagerTest, DisabledAudioMakesNoMixerAndAnswersZero)
{
    StoredAudioSettings stored;
    stored.disableAudio = true;
    Load(stored);
    EXPECT_EQ(manager->GetFMODSystem(), nullptr);
    EXPECT_EQ(manager->GetDSPClock(), 0u);
    EXPECT_EQ(manager->GetOutputSampleRate(), 0u);
    EXPECT_EQ(manager->GetDSPBufferSize(), 0u);
    EXPECT_EQ(manager->GetNumOutputDrivers(), 0);
    EXPECT_EQ(manager->GetSpeakerModeChannelCount(), 2);
    EXPECT_EQ(manager->GetSoundManager(), nullptr);
}

TEST_F(AudioManagerTest, SetUpHeadlessMixesIntoTheNullOutputWithTheSettingsItHolds)
{
    LogCapture log;
    StoredAudioSettings stored;
    stored.sampleRate = 44100;
    stored.dspBufferSize = 512;
    stored.speakerMode = 5;
    Load(stored);
    ASSERT_NE(manager->GetFMODSystem(), nullptr);
    EXPECT_NE(manager->GetSoundManager(), nullptr);
    EXPECT_EQ(manager->GetOutputSampleRate(), 44100u);
    EXPECT_EQ(manager->GetDSPBufferSize(), 512u);
    EXPECT_EQ(manager->GetFMODSystem()->hostStream, nullptr) << "headless: the mix plays nowhere";
    // The null output offers stereo: the mixer sets up with it; the settings keep the mode wanted.
    EXPECT_EQ(manager->GetFMODSystem()->speakerMode, 2);
    EXPECT_EQ(manager->GetAppliedSpeakerMode(), 5);
    // Counted from the mode wanted, 5, which has six channels, and not from the mixer's stereo.
    EXPECT_EQ(manager->GetSpeakerModeChannelCount(), 6);
    for (const LogCapture::Entry& entry : log.GetEntries())
        EXPECT_EQ(entry.message.find("Error executing"), std::string::npos) << entry.message;

    // The channel-group tree: the volume reaches only the two "UseVol" groups.
    EXPECT_FLOAT_EQ(manager->GetChannelGroup_FX_UseVolume()->volume, 0.5f);
    EXPECT_FLOAT_EQ(manager->GetChannelGroup_NoFX_UseVolume()->volume, 0.5f);
    EXPECT_FLOAT_EQ(manager->GetChannelGroup_FX_IgnoreVolume()->volume, 1.0f);
    // The use-volume group sits under the ignore-volume group, which sits under the master. The
    // volume of 0.5 therefore scales the lower group and leaves what plays directly in the upper
    // one at 1.
    EXPECT_EQ(manager->GetChannelGroup_FX_UseVolume()->parent, manager->GetChannelGroup_FX_IgnoreVolume());
    EXPECT_EQ(manager->GetChannelGroup_FX_IgnoreVolume()->parent, manager->GetFMODSystem()->master);

    // The DSP clock follows the host clock.
    Advance(0.5);
    // 0.5 s x 44100 = 22050 ticks, although the virtual clock began at 100: the count starts with
    // the mixer.
    EXPECT_EQ(manager->GetDSPClock(), 22050u);
    EXPECT_EQ(GetAudioHostRecord().outputRate, 44100);
    EXPECT_EQ(GetAudioHostRecord().flags & 1u, 1u);
}

TEST_F(AudioManagerTest, AMixerThatRefusesASettingDisablesAudioAndSaysWhy)
{
    LogCapture log;
    StoredAudioSettings stored;
    // The kit mixes blocks of 64 samples at least.
    stored.dspBufferSize = 16;
    Load(stored);
    EXPECT_EQ(manager->GetFMODSystem(), nullptr);
    EXPECT_TRUE(manager->IsAudioDisabled());
    EXPECT_TRUE(log.HasMessage("FMOD failed to set DSP Buffer size ... An invalid parameter was passed to this function. "));
    EXPECT_EQ(manager->GetLastSetupErrorCode(), 37);
    manager->Update();
    EXPECT_EQ(manager->GetDSPClock(), 0u);
}

TEST_F(AudioManagerTest, PausesRecordThePauseClockOnceAndCountTheTicksWhenBothClear)
{
    Load(StoredAudioSettings{});
    Advance(1.0);
    manager->SetListenerPause(true);
    Advance(0.25);
    manager->SetApplicationPause(true);
    Advance(0.25);
    manager->SetListenerPause(false);
    // The application pause still holds, so nothing is counted yet.
    EXPECT_EQ(manager->GetAccumulatedPauseTicks(), 0u);
    Advance(0.5);
    manager->SetApplicationPause(false);
    // The listener paused at 1.0 s and the application let go at 2.0 s, so one second at 48000 is
    // counted. Had the second pause recorded the clock again at 1.25 s, this would be 36000.
    EXPECT_EQ(manager->GetAccumulatedPauseTicks(), 48000u);
    EXPECT_TRUE(manager->IsSourcePaused(false) == false);
    manager->SetListenerPause(true);
    EXPECT_TRUE(manager->IsSourcePaused(false));
    // The argument true exempts a source from the listener's pause; the application's pause below
    // stops it all the same.
    EXPECT_FALSE(manager->IsSourcePaused(true));
    manager->SetApplicationPause(true);
    EXPECT_TRUE(manager->IsSourcePaused(true));
}

TEST(AudioScheduling, AScheduledStartCountsOnTheClockWithoutPauses)
{
    // A positive time is a point on the clock without pauses, so the pause ticks are added: 2.5 x
    // 48000 + 1000 = 121000. A negative time is a delay from the current clock: 5000 + 0.5 x 48000
    // = 29000, with the pause ticks left out.
    EXPECT_EQ(ScheduledStartClock(2.5, 48000, 1000, 5000), 121000u);
    EXPECT_EQ(ScheduledStartClock(-0.5, 48000, 1000, 5000), 29000u);
}

int s_ConfigurationCalls = 0;
AudioManager* s_Reentered = nullptr;
// Each call marks another change and dispatches it from inside the dispatch, so it is the
// manager's own limit that ends the recursion.
void ReenterConfigurationChanged()
{
    ++s_ConfigurationCalls;
    s_Reentered->MarkConfigurationChanged(false);
    s_Reentered->DispatchConfigurationChanged();
}

TEST_F(AudioManagerTest, AThirdNestedConfigurationDispatchIsRefusedWithTheRecursionError)
{
    LogCapture log;
    s_ConfigurationCalls = 0;
    s_Reentered = manager.Get();
    GlobalCallbacks::Get().audioConfigurationChanged.Register(&ReenterConfigurationChanged);
    manager->MarkConfigurationChanged(true);
    manager->DispatchConfigurationChanged();
    GlobalCallbacks::Get().audioConfigurationChanged.Unregister(&ReenterConfigurationChanged);
    // The outer dispatch makes the first call and the dispatch nested in it the second; the one
    // nested in that is refused before it reaches the callback.
    EXPECT_EQ(s_ConfigurationCalls, 2);
    EXPECT_TRUE(log.HasMessage(
        "It appears that OnAudioConfigurationChanged is being called recursively and therefore the calls have been "
        "aborted after two recursions. Use the deviceWasChanged argument to only call AudioSettings.SetConfiguration in "
        "response to device changes."));
}

TEST_F(AudioManagerTest, TheOutputDeviceFollowsItsIdentifier)
{
    Load(StoredAudioSettings{});
    const uint8_t none[16] = {};
    EXPECT_TRUE(manager->SetOutputDevice(none));
    EXPECT_TRUE(manager->SetOutputDevice(nullptr));
    // A headless host lists no device, so another identifier matches none.
    const uint8_t other[16] = {1, 2, 3};
    EXPECT_FALSE(manager->SetOutputDevice(other));
}

// A host that is not headless plays the mix on its SDL2 output, the one
// driver; where that output does not open (a restart on a driver SDL lacks),
// the mixer says so, naming its library, and sets up on the null output.
TEST_F(AudioManagerTest, SetUpWithADisplayPlaysOnTheHostOutputOrFallsBackToTheNullOutput)
{
    const std::string fallback = "OpenAL Soft failed to initialize the output device, attempting to initialize the null output.";
    {
        // The inner scope ends this driver and its log before the next pair is made. The driver
        // has to be chosen before Load, which opens the output.
        ScopedHostAudioDriver driver("disk");
        LogCapture log;
        Load(StoredAudioSettings{});
        ASSERT_NE(manager->GetFMODSystem(), nullptr);
        EXPECT_NE(manager->GetFMODSystem()->hostStream, nullptr);
        EXPECT_EQ(manager->GetNumOutputDrivers(), 1);
        EXPECT_FALSE(log.HasMessage(fallback));
    }
    ScopedHostAudioDriver driver("no-such-driver");
    LogCapture log;
    manager->ReloadFMODSounds(true);
    ASSERT_NE(manager->GetFMODSystem(), nullptr);
    EXPECT_EQ(manager->GetFMODSystem()->hostStream, nullptr);
    EXPECT_EQ(manager->GetFMODSystem()->output, MixerKit::kOutputNoSound);
    EXPECT_TRUE(log.HasMessage(fallback));
    // Falling back is not a failed setup: the manager keeps a working mixer and audio stays
    // enabled.
    EXPECT_FALSE(manager->IsAudioDisabled());
}

TEST_F(AudioManagerTest, ReloadingAfterASettingChangedSetsTheMixerUpAgain)
{
    Load(StoredAudioSettings{});
    MixerKit::System* system = manager->GetFMODSystem();
    ASSERT_NE(system, nullptr);
    StoredAudioSettings changed;
    changed.sampleRate = 22050;
    Load(changed);
    // The mixer is restarted in place, so the pointer taken before the second Load still names it.
    EXPECT_EQ(manager->GetFMODSystem(), system);
    EXPECT_EQ(manager->GetOutputSampleRate(), 22050u);
    EXPECT_NE(manager->GetSoundManager(), nullptr);
    // The renderer output plug-in is registered again and its recorder started on the new rate.
    ASSERT_NE(manager->GetOutputRecorder(), nullptr);
    EXPECT_TRUE(manager->GetOutputRecorder()->started);
    EXPECT_STREQ(manager->GetOutputRecorder()->driverName, "FenraAudioRenderer");
    EXPECT_EQ(GetAudioRendererOutput().outputState, manager->GetOutputRecorder());
    EXPECT_EQ(GetAudioRendererOutput().rate, 22050);
    EXPECT_EQ(GetAudioRendererOutput().channels, 2);
}
}
