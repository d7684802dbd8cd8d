/*
 * Checks the audio module's interface and player-loop callbacks from start-up to clean-up. The
 * fixture installs them before each test and removes them afterwards, while an audio manager
 * exists only where a test makes one. Calls therefore meet either an empty manager slot, and
 * answer neutrally, or a started manager, to which they are forwarded.
 */
#include <gtest/gtest.h>

#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/AudioModule.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Misc/Tests/ManagerTestSupport.h"
#include "Runtime/Objects/ManagerSlots.h"
#include "Runtime/Objects/ModuleInterfaces.h"

namespace
{
class AudioModuleTest : public testing::Test
{
protected:
    void SetUp() override { AudioModuleInitialize(); }
    void TearDown() override { AudioModuleCleanup(); }
};

TEST_F(AudioModuleTest, TheModuleFillsItsThreeSlotsAndItsCleanupEmptiesThem)
{
    ASSERT_NE(GetIAudio(), nullptr);
    PlayerLoopCallbacks& loop = GetPlayerLoopCallbacks();
    EXPECT_NE(loop.slots[kPlayerLoopAudioFixedUpdate], nullptr);
    EXPECT_NE(loop.slots[kPlayerLoopAudioUpdate], nullptr);
    EXPECT_NE(loop.slots[kPlayerLoopAudioRenderUpdate], nullptr);
    // TearDown cleans up once more after this, so a second cleanup has to be harmless.
    AudioModuleCleanup();
    EXPECT_EQ(GetIAudio(), nullptr);
    EXPECT_EQ(loop.slots[kPlayerLoopAudioFixedUpdate], nullptr);
    EXPECT_EQ(loop.slots[kPlayerLoopAudioUpdate], nullptr);
    EXPECT_EQ(loop.slots[kPlayerLoopAudioRenderUpdate], nullptr);
}

TEST_F(AudioModuleTest, URLsOfKnownTypesButMPEGAreSupported)
{
    struct Row
    {
        const char* url;
        bool supported;
    };
    // The extension is matched without regard to case and taken from the last path part:
    // folder.ogg/g has none.
    for (const Row& row : {Row{"http://host/a.wav", true}, Row{"file:///b.OGG", true}, Row{"c.mp3", false},
                           Row{"d.mp2", false}, Row{"e", false}, Row{"f.txt", false}, Row{"folder.ogg/g", false}})
    {
        SCOPED_TRACE(row.url);
        EXPECT_EQ(GetIAudio()->IsURLAudioTypeSupported(row.url), row.supported);
    }
}

TEST_F(AudioModuleTest, WithoutAnAudioManagerTheInterfaceAnswersNeutrally)
{
    ASSERT_EQ(GetAudioManagerPtr(), nullptr);
    IAudio& audio = *GetIAudio();
    EXPECT_TRUE(audio.IsAudioDisabled());
    EXPECT_EQ(audio.GetNumOutputDrivers(), 0);
    EXPECT_FALSE(audio.SetOutputDevice(nullptr));
    EXPECT_EQ(audio.GetDSPClock(), 0u);
    audio.SetApplicationPause(true);
    audio.Update();
    audio.FixedUpdate();
    GetPlayerLoopCallbacks().slots[kPlayerLoopAudioUpdate]();
}

TEST_F(AudioModuleTest, WithAStartedManagerTheInterfaceForwardsToIt)
{
    ScopedVirtualClock clock{20.0};
    ScopedManager<AudioManager> manager{kAudioManagerSlot};
    manager->AwakeAfterLoad(kAwakeAfterLoad);
    IAudio& audio = *GetIAudio();
    EXPECT_FALSE(audio.IsAudioDisabled());
    // Nothing is loaded here, so these are the manager's own defaults.
    EXPECT_EQ(audio.GetOutputSampleRate(), 48000u);
    EXPECT_EQ(audio.GetDSPBufferSize(), 1024u);
    // Headless: no output device of its own.
    EXPECT_EQ(audio.GetNumOutputDrivers(), 0);
    audio.SetApplicationPause(true);
    EXPECT_TRUE(manager->GetApplicationPause());
    PlatformHost::AdvanceVirtualClock(0.25);
    GetPlayerLoopCallbacks().slots[kPlayerLoopAudioUpdate]();
    // 0.25 s x 48000 = 12000: the application pause set above does not stop the DSP clock.
    EXPECT_EQ(audio.GetDSPClock(), 12000u);
}
}
