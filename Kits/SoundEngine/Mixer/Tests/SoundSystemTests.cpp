// The sound system mixing into the manual null sink: what each event's
// actions do to the mixed samples, block by block; the outputs it mixes into.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Host/HostSDL.h"
#include "Platform/Host/HostWindow.h"
#include "Kits/SoundEngine/Mixer/SoundSystem.h"
#include "Tests/Support/ScopedXvfb.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tests/Support/WaveFileWriter.h"

namespace sound_system_test
{
namespace
{
using SoundMixer::kBlockFrames;
using SoundMixer::SoundSystem;

// Object ids are above 0 because 0 stands for the global value in SetParameter.
constexpr SoundMixer::SoundObjectId kPlayer = 11;
constexpr SoundMixer::SoundObjectId kOther = 12;

// Sounds of distinct samples: "Long" outlasts several blocks, "Short" ends inside the first.
const std::vector<int16_t> kLong = DistinctSamples(4 * kBlockFrames, 100, 7);
// At 100 samples it ends within a block of 512 frames; looped, it passes through all its samples
// in each block, which the state test uses to measure a block's gain.
const std::vector<int16_t> kShort = DistinctSamples(100, -3000, 11);
// It has other values than the long sound, so a mixed block shows which of the two was chosen.
const std::vector<int16_t> kOtherLong = DistinctSamples(4 * kBlockFrames, 2000, -5);

// The odd times are whole blocks at 44100 frames a second: 0.0116099773 s is 512 frames, one
// block, and 0.0464399093 s is 2048 frames, four blocks. "Play_ByState" deliberately has no
// default while "Play_BySwitch" has one. The curves through [0, 0] and [1, 1] pass a parameter's
// value on unchanged, so tests can read it off as a gain or a place.
const char* const kBank = R"({
  "sounds": {"Long": {"file": "long.wav"}, "Short": {"file": "short.wav"}, "Other": {"file": "other.wav"},
             "Loop": {"file": "short.wav", "loop": 1}},
  "parameters": {"Speed": 0.5, "Rate": 0, "Place": 0.5, "Air": 0},
  "stateParameters": {"Air": {"state": "Rider", "values": {"Up": 1, "Half": 0.5}, "default": 0, "glide": 0.0464399093}},
  "events": {
    "Play_Placed": [{"action": "play", "sound": "Long",
                     "curves": [{"parameter": "Place", "property": "pan", "points": [[0, 0], [1, 1]]}]}],
    "Play_Aired": [{"action": "play", "sound": "Loop", "curves": [{"parameter": "Air", "points": [[0, 0], [1, 1]]}]}],
    "Play_Long": [{"action": "play", "sound": "Long", "volume": 0.5}],
    "Play_Short": [{"action": "play", "sound": "Short"}],
    "Play_Loop": [{"action": "play", "sound": "Loop"}],
    "Play_Curved": [{"action": "play", "sound": "Long", "volume": 0.8,
                     "curves": [{"parameter": "Speed", "points": [[0, 0], [1, 1]]}]}],
    "Play_Pitched": [{"action": "play", "sound": "Long",
                      "curves": [{"parameter": "Rate", "property": "pitch", "points": [[0, 1], [1, 2]]}]}],
    "Play_ByState": [{"action": "play", "state": "Mode", "sounds": {"Calm": "Long", "Busy": "Other"}}],
    "Play_BySwitch": [{"action": "play", "switch": "Ground", "sounds": {"Sand": "Other"}, "default": "Long"}],
    "Play_FadeIn": [{"action": "play", "sound": "Long", "fade": 0.0116099773}],
    "Stop_Long": [{"action": "stop", "event": "Play_Long"}],
    "Stop_Long_Everywhere": [{"action": "stop", "event": "Play_Long", "scope": "global"}],
    "FadeOut_Long": [{"action": "stop", "event": "Play_Long", "fade": 0.0116099773}],
    "Halve_Long": [{"action": "setVolume", "event": "Play_Long", "volume": 0.5}]}})";

// Runs each test on the process-wide sound system with manual mixing, so that no thread or device
// takes blocks. Tests set values and post events, then pull blocks with Mix and compare them with
// the samples written to the files. SetUp and TearDown bracket every test with a start and a
// shutdown, because the system itself outlives the fixture.
class SoundSystemTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // This must come before the first call on the system: that call starts the output, and the
        // setting only counts for the next start.
        SoundSystem::SetManualMixing(true);
        m_Folder.WriteFile("Sounds/long.wav", WaveFileBytes(kLong));
        m_Folder.WriteFile("Sounds/short.wav", WaveFileBytes(kShort));
        m_Folder.WriteFile("Sounds/other.wav", WaveFileBytes(kOtherLong));
        m_BankPath = m_Folder.WriteFile("Sounds/Test.bank", kBank);
        ASSERT_EQ(System().LoadBank("Test", m_BankPath).load, SoundSystem::BankLoad::Loaded);
        // Makes sure that blocks come only from pumping; with another output the tests could not
        // tell which block a change falls into.
        ASSERT_EQ(System().GetOutputKind(), SoundMixer::SoundOutput::Kind::ManualNullSink);
    }
    void TearDown() override
    {
        // Drops banks, objects, states and the manual output, which would otherwise carry over
        // into the next test. Only the start after this one sees the setting below.
        System().Shutdown();
        SoundSystem::SetManualMixing(false);
    }
    static SoundSystem& System() { return SoundSystem::Get(); }
    static uint32_t Post(const char* event, SoundMixer::SoundObjectId object = kPlayer)
    {
        // A post that must succeed: id 0 fails the test with the warning as its reason. Tests that
        // expect a 0 call PostEvent themselves.
        std::string warning;
        const uint32_t id = System().PostEvent(event, object, warning);
        EXPECT_NE(id, 0u) << event << ": " << warning;
        return id;
    }
    // The left channel of `blocks` blocks; checks that the right one is the same.
    static std::vector<float> Mix(int blocks)
    {
        // Taking the samples hands them over, so each call returns only the blocks it pumped
        // itself and a test can follow the sound block by block.
        System().PumpBlocks(blocks);
        const std::vector<float> stereo = System().TakeMixedSamples();
        std::vector<float> left(stereo.size() / 2);
        for (size_t i = 0; i < left.size(); ++i)
        {
            left[i] = stereo[2 * i];
            EXPECT_EQ(stereo[2 * i + 1], stereo[2 * i]) << "a mono sound plays on both channels, frame " << i;
        }
        return left;
    }
    // Compares exactly, so the expected value is computed as sample / 32768 and then times one
    // gain. It suits a single voice; sums of voices round differently and are compared with
    // ASSERT_FLOAT_EQ instead.
    static void ExpectScaled(const std::vector<float>& mixed, size_t from, const std::vector<int16_t>& sound,
                             size_t soundFrom, size_t count, float gain, const char* what)
    {
        for (size_t i = 0; i < count; ++i)
            ASSERT_EQ(mixed[from + i], float(sound[soundFrom + i]) / 32768.0f * gain) << what << ", frame " << from + i;
    }
    static void ExpectSilent(const std::vector<float>& mixed, size_t from, size_t to, const char* what)
    {
        // The range is half open: `to` itself is not checked.
        for (size_t i = from; i < to; ++i)
            ASSERT_EQ(mixed[i], 0.0f) << what << ", frame " << i;
    }

    TemporaryFolder m_Folder;
    // Kept so that a test can load the bank again after a shutdown of its own.
    std::string m_BankPath;
};

TEST_F(SoundSystemTest, APostedEventPlaysItsSoundScaledByItsVolumeAndThenGoesQuiet)
{
    const uint32_t first = Post("Play_Short");
    const std::vector<float> mixed = Mix(1);
    // The first 100 frames carry the sound and the other 412 of the block must be zero, so a voice
    // ends in the middle of a block.
    ExpectScaled(mixed, 0, kShort, 0, kShort.size(), 1.0f, "the short sound");
    ExpectSilent(mixed, kShort.size(), kBlockFrames, "after its end");

    EXPECT_GT(Post("Play_Long"), first) << "every post has an id of its own";
    // The sound lasts four blocks; the fifth shows that it is not repeated.
    const std::vector<float> longer = Mix(5);
    ExpectScaled(longer, 0, kLong, 0, kLong.size(), 0.5f, "the event's volume");
    ExpectSilent(longer, kLong.size(), longer.size(), "after its end");
}

TEST_F(SoundSystemTest, TwoVoicesAddUp)
{
    Post("Play_Long", kPlayer);
    Post("Play_Short", kOther);
    const std::vector<float> mixed = Mix(1);
    // Only the frames where both sounds play are compared: the long one at its event's 0.5, the
    // short one at full volume.
    for (size_t i = 0; i < kShort.size(); ++i)
        ASSERT_FLOAT_EQ(mixed[i], float(kLong[i]) / 32768.0f * 0.5f + float(kShort[i]) / 32768.0f) << i;
}

// Forty voices of the long sound sum to several times full scale: the mix holds them below it.
TEST_F(SoundSystemTest, ManyOverlappingVoicesStayBelowFullScale)
{
    // Each post is for an object of its own, ids 11 to 50. All start on the same frame, so the
    // voices add up in step to 40 x 0.5 = 20 times the sample.
    for (int i = 0; i < 40; ++i)
        Post("Play_Long", kPlayer + i);
    const std::vector<float> mixed = Mix(4);
    float peak = 0.0f;
    for (float sample : mixed)
        peak = std::max(peak, std::fabs(sample));
    // The ceiling holds up to a relative 1e-6 for the rounding of the scaled samples.
    EXPECT_LE(peak, SoundMixer::kLimiterCeiling * (1.0f + 1e-6f));
    EXPECT_GT(peak, 0.5f) << "held at the ceiling, not silenced";
}

TEST_F(SoundSystemTest, AVolumeCurveScalesByTheValueOfTheObjectElseTheGlobalOneElseTheDefault)
{
    // The order of the rows matters: a global value stays set once given, so the row for the
    // bank's default has to come first. The gains are the event's 0.8 times the parameter: 0.4,
    // 0.2 and 0.6.
    const struct
    {
        const char* what;
        bool setGlobal;
        bool setOwn;
        float gain;
    } cases[] = {
        {"the bank's default 0.5", false, false, 0.8f * 0.5f},
        {"the global 0.25", true, false, 0.8f * 0.25f},
        {"the object's own 0.75 over the global", true, true, 0.8f * 0.75f},
    };
    for (const auto& entry : cases)
    {
        if (entry.setGlobal)
            System().SetParameter("Speed", 0.25f, 0);
        if (entry.setOwn)
            System().SetParameter("Speed", 0.75f, kPlayer);
        Post("Play_Curved");
        const std::vector<float> mixed = Mix(1);
        ExpectScaled(mixed, 0, kLong, 0, kBlockFrames, entry.gain, entry.what);
        // Stops the sound and forgets the object's own value, but not the global one. The block
        // mixed next is thrown away, so the following row starts from an empty mix.
        System().UnregisterObject(kPlayer);
        Mix(1);
    }
    // The global 0.25 from the rows above still holds, and the player's own value is gone. A
    // lookup that ignored the object would give 0.8 x 0.75 here.
    System().SetParameter("Speed", 0.75f, kOther);
    Post("Play_Curved", kPlayer);
    ExpectScaled(Mix(1), 0, kLong, 0, kBlockFrames, 0.8f * 0.25f, "another object's value is not this one's");
}

TEST_F(SoundSystemTest, APanCurvePlacesTheSoundFadingTheFarSideOut)
{
    // The nearer side stays at full gain and the far one falls off linearly: at 0.25 the right
    // gets 2 x 0.25 = 0.5, at 0.75 the left gets 2 x (1 - 0.75) = 0.5. The centre plays both in
    // full. Place 3 lies beyond the curve's last point and is held at 1, fully right.
    const struct
    {
        float place;
        float left;
        float right;
    } cases[] = {{0.0f, 1.0f, 0.0f}, {0.25f, 1.0f, 0.5f}, {0.5f, 1.0f, 1.0f}, {0.75f, 0.5f, 1.0f}, {1.0f, 0.0f, 1.0f},
                 {3.0f, 0.0f, 1.0f}};
    for (const auto& entry : cases)
    {
        // Set before the post, so that the sound's very first frame already has its place.
        System().SetParameter("Place", entry.place, kPlayer);
        Post("Play_Placed");
        // Mix cannot be used here, since it expects both channels to be equal.
        System().PumpBlocks(1);
        const std::vector<float> stereo = System().TakeMixedSamples();
        for (size_t i = 0; i < kBlockFrames; ++i)
        {
            const float sample = float(kLong[i]) / 32768.0f;
            ASSERT_EQ(stereo[2 * i], sample * entry.left) << "left at " << entry.place << ", frame " << i;
            ASSERT_EQ(stereo[2 * i + 1], sample * entry.right) << "right at " << entry.place << ", frame " << i;
        }
        System().UnregisterObject(kPlayer);
        Mix(1);
    }
}

TEST_F(SoundSystemTest, AStateSetsTheParametersTiedToItsGroupGlidingThereBlockByBlock)
{
    // The looping sound keeps playing at gain 0, so each later change of the parameter shows in
    // the very next block.
    Post("Play_Aired");
    ExpectSilent(Mix(1), 0, kBlockFrames, "the parameter's default before any state");
    // "Down" is not among the listed values, so the parameter goes to the tied default, 0.
    System().SetState("Rider", "Down");
    ExpectSilent(Mix(1), 0, kBlockFrames, "a state the group does not list: its default, at once the first time");
    // The glide lasts 2048 frames: four blocks, a quarter a block.
    System().SetState("Rider", "Up");
    // Every block holds the whole 100-sample loop several times, so a block's peak divided by this
    // one is the gain of that block.
    float loudest = 0.0f;
    for (int16_t sample : kShort)
        loudest = std::max(loudest, std::fabs(float(sample) / 32768.0f));
    // From 0 to 1 in four blocks, with the first step already in the first block; the fifth shows
    // that the value stops at its target.
    for (float gain : {0.25f, 0.5f, 0.75f, 1.0f, 1.0f})
    {
        float peak = 0.0f;
        for (float sample : Mix(1))
            peak = std::max(peak, std::fabs(sample));
        EXPECT_FLOAT_EQ(peak, loudest * gain);
    }
    // This starts a glide from 1 towards 0.5, whose first block would have a gain of 0.875. The
    // direct value that follows replaces it before any block is mixed, so silence shows that the
    // glide is gone.
    System().SetState("Rider", "Half");
    System().SetParameter("Air", 0.0f, 0);
    ExpectSilent(Mix(1), 0, kBlockFrames, "a value set directly ends the glide at once");
    // "Up" is a listed value, but of the group "Rider": the group has to match as well.
    System().SetState("Mood", "Up");
    ExpectSilent(Mix(1), 0, kBlockFrames, "another group's state leaves the parameter");
}

TEST_F(SoundSystemTest, APitchCurveChangesTheRateAtWhichTheSoundIsRead)
{
    // The curve turns a rate of 1 into a pitch of 2; the default 0 would leave it at 1.
    System().SetParameter("Rate", 1.0f, kPlayer);
    Post("Play_Pitched");
    const std::vector<float> mixed = Mix(1);
    // The block reads up to sample 1022 of the sound's 2048, so it does not reach the end.
    for (size_t i = 0; i < kBlockFrames; ++i)
        ASSERT_FLOAT_EQ(mixed[i], float(kLong[2 * i]) / 32768.0f) << "pitch 2 reads every second sample, frame " << i;
}

TEST_F(SoundSystemTest, TheStateAtPostTimeChoosesTheSoundAndAChangeAffectsOnlyTheNextPost)
{
    std::string warning;
    // The id is above 0 although nothing will sound: it tells that the event was found, not that a
    // voice started.
    EXPECT_NE(System().PostEvent("Play_ByState", kPlayer, warning), 0u);
    ExpectSilent(Mix(1), 0, kBlockFrames, "no state and no default: nothing plays");

    System().SetState("Mode", "Calm");
    Post("Play_ByState");
    std::vector<float> mixed = Mix(1);
    ExpectScaled(mixed, 0, kLong, 0, kBlockFrames, 1.0f, "state Calm");

    System().SetState("Mode", "Busy");
    Post("Play_ByState", kOther);
    mixed = Mix(1);
    // The first sound is in its second block, hence the offset of kBlockFrames, while the new one
    // starts at its first sample.
    for (size_t i = 0; i < kBlockFrames; ++i)
        ASSERT_FLOAT_EQ(mixed[i], (float(kLong[kBlockFrames + i]) + float(kOtherLong[i])) / 32768.0f)
            << "the playing sound keeps on, the new post takes Busy's, frame " << i;
}

TEST_F(SoundSystemTest, ASwitchIsTheObjectsOwnAndAnUnsetOneTakesTheDefault)
{
    System().SetSwitch("Ground", "Sand", kPlayer);
    Post("Play_BySwitch", kPlayer);
    ExpectScaled(Mix(1), 0, kOtherLong, 0, kBlockFrames, 1.0f, "the player's switch");
    // Ends the player's sound and forgets its switch, and the bank with it, so the bank has to be
    // loaded again for the second half.
    System().Shutdown();
    ASSERT_EQ(System().LoadBank("Test", m_BankPath).load, SoundSystem::BankLoad::Loaded);
    // The switch is set on the player only and the other object posts: a switch shared between
    // objects would choose "Other" here.
    System().SetSwitch("Ground", "Sand", kPlayer);
    Post("Play_BySwitch", kOther);
    ExpectScaled(Mix(1), 0, kLong, 0, kBlockFrames, 1.0f, "another object without the switch: the default");
}

TEST_F(SoundSystemTest, AStopSilencesTheEventFromTheNextBlockOnOnlyWhereItIsPosted)
{
    Post("Play_Long", kPlayer);
    Post("Play_Long", kOther);
    // Lets both voices play one block, so the stop meets sounds that are already running.
    Mix(1);
    Post("Stop_Long", kPlayer);
    std::vector<float> mixed = Mix(1);
    // Exactly one voice is left, at its second block; two would double the samples.
    ExpectScaled(mixed, 0, kLong, kBlockFrames, kBlockFrames, 0.5f, "the other object's sound plays on alone");
    // Posted on the player, which has nothing playing any more, so the silence below can only come
    // from the global scope reaching the other object.
    Post("Stop_Long_Everywhere", kPlayer);
    ExpectSilent(Mix(1), 0, kBlockFrames, "a global stop");
}

TEST_F(SoundSystemTest, AFadedStopRampsDownAndEndsTheVoice)
{
    Post("Play_Long");
    Mix(1);
    Post("FadeOut_Long");
    // The fade lasts 512 frames (0.0116 s): one block from the full gain to 0.
    const std::vector<float> mixed = Mix(2);
    // The gain falls frame by frame, not in one step per block: 0.5 at frame 0, 0.25 at frame 256,
    // and 0.5 / 512 at the last.
    for (size_t i = 0; i < kBlockFrames; ++i)
    {
        const float gain = 0.5f * (1.0f - float(i) / float(kBlockFrames));
        ASSERT_FLOAT_EQ(mixed[i], float(kLong[kBlockFrames + i]) / 32768.0f * gain) << i;
    }
    // The sound still has two blocks of samples left, so the silence comes from the fade ending
    // the voice and not from the end of the file.
    ExpectSilent(mixed, kBlockFrames, 2 * kBlockFrames, "after the fade");
}

TEST_F(SoundSystemTest, AFadeInRampsUpAndSetVolumeScalesThePlayingSound)
{
    Post("Play_FadeIn");
    std::vector<float> mixed = Mix(1);
    // The ramp starts at 0 and reaches half at frame 256; full gain comes with the first frame of
    // the next block.
    for (size_t i = 0; i < kBlockFrames; ++i)
        ASSERT_FLOAT_EQ(mixed[i], float(kLong[i]) / 32768.0f * (float(i) / float(kBlockFrames))) << i;
    Post("Play_Long");
    // Posted before any block is mixed, so the new voice is halved from its first frame. The
    // action names "Play_Long", which leaves the faded-in voice alone although it plays the same
    // file.
    Post("Halve_Long");
    mixed = Mix(1);
    for (size_t i = 0; i < kBlockFrames; ++i)
        ASSERT_FLOAT_EQ(mixed[i], (float(kLong[kBlockFrames + i]) + float(kLong[i]) * 0.25f) / 32768.0f)
            << "the faded-in sound at full gain, the halved one at 0.5 x 0.5, frame " << i;
}

TEST_F(SoundSystemTest, ALoopingSoundWrapsUntilItIsUnregistered)
{
    Post("Play_Loop");
    const std::vector<float> mixed = Mix(2);
    // The read position carries over from block to block: frame 512, the first of the second
    // block, is sample 12 of the loop.
    for (size_t i = 0; i < 2 * kBlockFrames; ++i)
        ASSERT_EQ(mixed[i], float(kShort[i % kShort.size()]) / 32768.0f) << i;
    System().UnregisterObject(kPlayer);
    ExpectSilent(Mix(1), 0, kBlockFrames, "an unregistered object's sounds stop");
    EXPECT_FALSE(System().IsRegistered(kPlayer));
}

TEST_F(SoundSystemTest, BanksLoadOnceAndAMissingEventOrBankPlaysNothing)
{
    // SetUp has loaded the bank under this name already, so this call adds a reference and returns
    // the same id.
    const SoundSystem::BankResult again = System().LoadBank("Test", m_BankPath);
    EXPECT_EQ(again.load, SoundSystem::BankLoad::Referenced);
    EXPECT_EQ(again.id, 1u);
    EXPECT_EQ(System().BankReferences("Test"), 2);

    std::string warning;
    // Calls PostEvent directly, since Post would fail the test on the expected 0.
    EXPECT_EQ(System().PostEvent("Play_Nothing", kPlayer, warning), 0u);
    EXPECT_EQ(warning, "no loaded sound bank has the event");
    ExpectSilent(Mix(1), 0, kBlockFrames, "an unknown event");

    const SoundSystem::BankResult missing = System().LoadBank("Absent", m_Folder / "Sounds/Absent.bank");
    EXPECT_EQ(missing.load, SoundSystem::BankLoad::Missing);
    EXPECT_EQ(missing.id, 0u);
    // Valid JSON whose event names a sound that the bank lacks: the file is found and read, but
    // refused for its content.
    m_Folder.WriteFile("Sounds/Broken.bank", R"({"events": {"E": [{"action": "play", "sound": "None"}]}})");
    const SoundSystem::BankResult refused = System().LoadBank("Broken", m_Folder / "Sounds/Broken.bank");
    EXPECT_EQ(refused.load, SoundSystem::BankLoad::Refused);
    EXPECT_EQ(refused.message, "line 1: events.E[0].sound: names no sound of the bank (\"None\")");
    // A refused bank leaves no entry behind under its name.
    EXPECT_EQ(System().BankReferences("Broken"), 0);
}
}
}

namespace sound_output_test
{
namespace
{
using SoundMixer::SoundOutput;

TEST(SoundOutputTest, WithoutHostWindowingTheOutputIsTheNullSinkOnItsOwnThreadAndOnlyAManualOneIsPumped)
{
    // Both outputs mix from this one mixer in turn. The inner braces end the threaded output
    // before the manual one starts to pump.
    SoundMixer::Mixer mixer;
    {
        SoundOutput threaded(mixer, false);
        EXPECT_EQ(threaded.GetKind(), SoundOutput::Kind::NullSink);
        threaded.Pump(3, true);
        EXPECT_TRUE(threaded.TakeKept().empty()) << "its own thread mixes; pumping keeps nothing";
    }
    SoundOutput manual(mixer, true);
    EXPECT_EQ(manual.GetKind(), SoundOutput::Kind::ManualNullSink);
    manual.Pump(2, true);
    const std::vector<float> kept = manual.TakeKept();
    // Two blocks of stereo, so two floats for each frame.
    EXPECT_EQ(kept.size(), size_t(2 * SoundMixer::kBlockFrames * SoundMixer::kOutputChannels));
    EXPECT_TRUE(manual.TakeKept().empty()) << "handed over once";
}

// The windows and the audio device share the process's SDL: each side's
// stop ends its own subsystems only, whichever side stops first.
TEST(SharedSDLUnderXvfb, WindowingAndAnAudioDeviceEachEndOnlyTheirOwnSubsystemsInEitherOrder)
{
    ScopedXvfb xvfb;
    // A machine without Xvfb skips the test; one where it is found but does not start fails it.
    if (!xvfb.found)
        GTEST_SKIP() << kXvfbMissing;
    ASSERT_FALSE(xvfb.display.empty()) << "Xvfb did not start";
    // Both variables are set before SDL starts, because it reads them when its video and audio
    // subsystems open.
    setenv("DISPLAY", xvfb.display.c_str(), 1);
    // SDL's dummy audio driver: a device on a machine without sound.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    constexpr uint32_t kWindowing = SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER;
    const char* windowed[] = {"player"};
    SoundMixer::Mixer mixer;
    // The whole start and stop runs twice in one process, so the second round also shows that SDL
    // can start again after it has ended completely.
    for (const bool windowingStopsFirst : {true, false})
    {
        SCOPED_TRACE(windowingStopsFirst ? "windowing stops first" : "the audio device closes first");
        ASSERT_TRUE(PlatformHost::StartHostWindowing(1, windowed));
        // Created while windowing is up and not manual, which makes it open a device. It is held
        // by pointer so that each branch can close it at its own moment.
        auto output = std::make_unique<SoundOutput>(mixer, false);
        ASSERT_EQ(output->GetKind(), SoundOutput::Kind::Device);
        const PlatformHost::HostSDLFunctions& sdl = *PlatformHost::GetHostSDL();
        if (windowingStopsFirst)
        {
            PlatformHost::StopHostWindowing();
            // WasInit returns which of the asked subsystems are running: 0 means that neither
            // video nor the controllers are left.
            EXPECT_EQ(sdl.WasInit(kWindowing), 0u);
            EXPECT_EQ(sdl.WasInit(SDL_INIT_AUDIO), uint32_t(SDL_INIT_AUDIO)) << "the device keeps its audio";
            output.reset();
        }
        else
        {
            output.reset();
            EXPECT_EQ(sdl.WasInit(SDL_INIT_AUDIO), 0u);
            // The audio is closed but both windowing flags must still be set; ending SDL as a
            // whole here would clear them too.
            EXPECT_EQ(sdl.WasInit(kWindowing), kWindowing) << "the windows keep their video and controllers";
            PlatformHost::StopHostWindowing();
        }
        // Asked with 0, WasInit reports every running subsystem, so this covers more than the ones
        // named above.
        EXPECT_EQ(sdl.WasInit(0), 0u) << "the last stop ends SDL";
    }
}
}
}
