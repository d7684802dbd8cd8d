#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "Platform/Host/ApplicationLoop.h"
#include "Platform/Host/Clock.h"
#include "Platform/Host/HostAudioOutput.h"
#include "Platform/MixerKit/MixerKit.h"
#include "Tests/Support/OggFileWriter.h"
#include "Tests/Support/RenderedAudio.h"
#include "Tests/Support/ScopedHostAudioDriver.h"
#include "Tests/Support/WaveFileWriter.h"

namespace
{
using namespace MixerKit;

void* Allocate(unsigned int size, uint32_t) { return std::malloc(size); }
void* Reallocate(void* block, unsigned int size, uint32_t) { return std::realloc(block, size); }
void Free(void* block, uint32_t) { std::free(block); }
constexpr MemoryHooks kHooks{&Allocate, &Reallocate, &Free};

constexpr int kRate = 48000;

std::vector<int16_t> Sine(double frequency, int frames, double amplitude = 0.5)
{
    std::vector<int16_t> samples(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
        samples[static_cast<size_t>(i)] = static_cast<int16_t>(std::lround(amplitude * 32767.0 * std::sin(2.0 * M_PI * frequency * i / kRate)));
    return samples;
}

// A loopback system on the virtual clock, as the headless player runs it.
class MixerKitTest : public testing::Test
{
protected:
    void SetUp() override
    {
        PlatformHost::SetVirtualClock(10.0);
        ASSERT_EQ(CreateSystem(&system, &kHooks), kResultOk);
        ASSERT_EQ(system->setOutput(kOutputNoSound), kResultOk);
        ASSERT_EQ(system->setSoftwareFormat(kRate, kFormatPCMFloat, 0, 8, 0), kResultOk);
        ASSERT_EQ(system->init(64, 0, nullptr), kResultOk);
        system->keepRenderedFrames = true;
    }
    void TearDown() override
    {
        system->release();
        PlatformHost::ClearVirtualClock();
    }

    Sound* MakeSine(double frequency, int frames, uint32_t extraMode = 0, double amplitude = 0.5)
    {
        std::vector<int16_t> samples = Sine(frequency, frames, amplitude);
        CreateSoundInfo info;
        info.length = static_cast<unsigned int>(samples.size() * sizeof(int16_t));
        info.channels = 1;
        info.frequency = kRate;
        info.format = kFormatPCM16;
        Sound* sound = nullptr;
        EXPECT_EQ(system->createSound(reinterpret_cast<const char*>(samples.data()), kModeOpenMemory | kModeOpenRaw | extraMode, &info, &sound),
                  kResultOk);
        return sound;
    }

    // Moves the virtual clock on and lets the kit mix that time.
    std::vector<float> Advance(double seconds)
    {
        PlatformHost::AdvanceVirtualClock(seconds);
        EXPECT_EQ(system->update(), kResultOk);
        return system->TakeRenderedFrames();
    }

    System* system = nullptr;
};

int s_Ended = 0;
MixerResult CountEnd(Channel*, ChannelCallbackType type, void*, void*)
{
    if (type == kChannelCallbackEnd)
        ++s_Ended;
    return kResultOk;
}

TEST_F(MixerKitTest, TheLoopbackOutputMixesAVoiceIntoItsFramesOnTheHostClock)
{
    Sound* sound = MakeSine(440.0, kRate);
    Channel* channel = nullptr;
    ASSERT_EQ(system->playSound(sound, false, &channel), kResultOk);
    std::vector<float> frames = Advance(0.1);
    EXPECT_EQ(frames.size(), static_cast<size_t>(kRate / 10 * 2));
    EXPECT_GT(PeakOfFrames(frames), 0.2f);

    unsigned int high = 1, low = 0;
    ASSERT_EQ(system->getDSPClock(&high, &low), kResultOk);
    EXPECT_EQ(high, 0u);
    EXPECT_EQ(low, static_cast<unsigned int>(kRate / 10));
}

TEST_F(MixerKitTest, GroupVolumesMultiplyAndAMutedOrPausedVoiceIsSilent)
{
    Sound* sound = MakeSine(440.0, kRate, kModeLoopNormal);
    ChannelGroup* group = nullptr;
    ASSERT_EQ(system->createChannelGroup("Quiet", &group), kResultOk);
    Channel* channel = nullptr;
    ASSERT_EQ(system->playSound(sound, false, &channel), kResultOk);
    const float full = PeakOfFrames(Advance(0.05));
    channel->setChannelGroup(group);
    group->setVolume(0.25f);
    Advance(0.02);
    const float quarter = PeakOfFrames(Advance(0.05));
    EXPECT_NEAR(quarter, full * 0.25f, full * 0.05f);
    // Every group above the voice's own counts: a parent at 0.5 and the master at 0.8.
    ChannelGroup* parent = nullptr;
    ASSERT_EQ(system->createChannelGroup("Music", &parent), kResultOk);
    ASSERT_EQ(parent->addGroup(group), kResultOk);
    parent->setVolume(0.5f);
    ChannelGroup* master = nullptr;
    ASSERT_EQ(system->getMasterChannelGroup(&master), kResultOk);
    master->setVolume(0.8f);
    Advance(0.02);
    EXPECT_NEAR(PeakOfFrames(Advance(0.05)), full * 0.25f * 0.5f * 0.8f, full * 0.01f);
    master->setVolume(1.0f);
    channel->setMute(true);
    Advance(0.02);
    EXPECT_LT(PeakOfFrames(Advance(0.05)), 1e-4f);
    channel->setMute(false);
    channel->setPaused(true);
    Advance(0.02);
    EXPECT_LT(PeakOfFrames(Advance(0.05)), 1e-4f);
}

TEST_F(MixerKitTest, AnEndedVoiceRaisesTheEndCallbackOnceAndIsGone)
{
    s_Ended = 0;
    Sound* sound = MakeSine(440.0, kRate / 100);
    Channel* channel = nullptr;
    ASSERT_EQ(system->playSound(sound, false, &channel), kResultOk);
    channel->setCallback(&CountEnd);
    Advance(0.1);
    EXPECT_EQ(s_Ended, 1);
    EXPECT_TRUE(system->channels.empty());

    ASSERT_EQ(system->playSound(sound, true, &channel), kResultOk);
    channel->setCallback(&CountEnd);
    channel->stop();
    EXPECT_EQ(s_Ended, 2);
}

// 40 voices, each its own tone (300 Hz + 100 Hz x i), with the priorities
// 0..39 in a mixed order (i x 7 mod 40): the 32 real voices go to priorities
// 0..31 whatever the order of starting, and a virtual one comes back, further
// on in its sound, when a voice ends.
TEST_F(MixerKitTest, TheRealVoicesGoToTheHighestPrioritiesAndAVirtualVoiceComesBackWhenOneEnds)
{
    constexpr int kVoices = 40;
    constexpr int kShortPriority = 5;
    auto toneOf = [](int i) { return 300.0 + 100.0 * i; };
    auto priorityOf = [](int i) { return i * 7 % kVoices; };
    std::vector<Channel*> voices(kVoices);
    for (int i = 0; i < kVoices; ++i)
    {
        const int frames = priorityOf(i) == kShortPriority ? kRate / 5 : kRate * 2;
        ASSERT_EQ(system->playSound(MakeSine(toneOf(i), frames, 0, 0.02), true, &voices[size_t(i)]), kResultOk);
        voices[size_t(i)]->setPriority(priorityOf(i));
        voices[size_t(i)]->setPaused(false);
    }
    auto heard = [&](const std::vector<float>& frames, int i) { return ToneAmplitude(frames, 0, toneOf(i), kRate) > 0.004f; };
    auto isVirtual = [&](int i) {
        bool answer = false;
        EXPECT_EQ(voices[size_t(i)]->isVirtual(&answer), kResultOk);
        return answer;
    };

    Advance(0.05);
    std::vector<float> frames = Advance(0.1);
    for (int i = 0; i < kVoices; ++i)
    {
        const bool real = priorityOf(i) < 32;
        EXPECT_EQ(heard(frames, i), real) << "priority " << priorityOf(i);
        EXPECT_EQ(isVirtual(i), !real) << "priority " << priorityOf(i);
    }

    // The short voice ends at 0.2 s; its voice goes to priority 32, which was
    // playing unheard all the while.
    Advance(0.1);
    frames = Advance(0.1);
    for (int i = 0; i < kVoices; ++i)
    {
        if (priorityOf(i) == kShortPriority)
            continue;
        const bool real = priorityOf(i) <= 32;
        EXPECT_EQ(heard(frames, i), real) << "priority " << priorityOf(i);
        EXPECT_EQ(isVirtual(i), !real) << "priority " << priorityOf(i);
        if (priorityOf(i) == 32)
        {
            unsigned int position = 0;
            ASSERT_EQ(voices[size_t(i)]->getPosition(&position, kTimeUnitPCM), kResultOk);
            EXPECT_GT(position, static_cast<unsigned int>(kRate * 0.3));
        }
    }
    EXPECT_EQ(system->channels.size(), static_cast<size_t>(kVoices - 1));
}

// Among equal priorities the quieter voice is the one left virtual; a virtual
// voice that reaches its end ends unheard.
TEST_F(MixerKitTest, AmongEqualPrioritiesTheLeastAudibleVoiceIsVirtualAndEndsUnheard)
{
    s_Ended = 0;
    std::vector<Channel*> voices(33);
    for (size_t i = 0; i < voices.size(); ++i)
        ASSERT_EQ(system->playSound(MakeSine(440.0, i == 0 ? kRate / 10 : kRate, 0, 0.02), false, &voices[i]), kResultOk);
    voices[0]->setCallback(&CountEnd);
    voices[0]->setVolume(0.1f);
    Advance(0.05);
    bool isVirtual = false;
    voices[0]->isVirtual(&isVirtual);
    EXPECT_TRUE(isVirtual);
    voices[1]->isVirtual(&isVirtual);
    EXPECT_FALSE(isVirtual);
    Advance(0.1);
    EXPECT_EQ(s_Ended, 1);
    EXPECT_EQ(system->channels.size(), size_t(32));
}

TEST_F(MixerKitTest, ADelayedStartWaitsForItsDSPClock)
{
    Sound* sound = MakeSine(440.0, kRate, kModeLoopNormal);
    Channel* channel = nullptr;
    ASSERT_EQ(system->playSound(sound, true, &channel), kResultOk);
    const uint64_t start = kRate / 5;
    channel->setDelay(kDelayDSPClockStart, 0, static_cast<unsigned int>(start));
    channel->setPaused(false);
    EXPECT_LT(PeakOfFrames(Advance(0.1)), 1e-4f);
    Advance(0.1);
    EXPECT_GT(PeakOfFrames(Advance(0.1)), 0.2f);
}

TEST_F(MixerKitTest, NonBlockingSoundsOpenInTheNextUpdate)
{
    Sound* sound = MakeSine(440.0, 480, kModeNonBlocking);
    OpenState state = kOpenReady;
    sound->getOpenState(&state);
    EXPECT_EQ(state, kOpenLoading);
    Channel* channel = nullptr;
    EXPECT_EQ(system->playSound(sound, false, &channel), kResultNotReady);
    unsigned int length = 0;
    EXPECT_EQ(sound->getLength(&length, kTimeUnitMS), kResultNotReady);
    Advance(0.01);
    sound->getOpenState(&state);
    EXPECT_EQ(state, kOpenReady);
    EXPECT_EQ(sound->getLength(&length, kTimeUnitMS), kResultOk);
    EXPECT_EQ(length, 10u);
}

TEST_F(MixerKitTest, BadParametersAreRefused)
{
    Sound* sound = MakeSine(440.0, 480);
    Channel* channel = nullptr;
    ASSERT_EQ(system->playSound(sound, true, &channel), kResultOk);
    EXPECT_EQ(channel->set3DMinMaxDistance(-1.0f, 2.0f), kResultInvalidParam);
    EXPECT_EQ(channel->set3DPanLevel(1.5f), kResultInvalidParam);
    EXPECT_EQ(channel->set3DSpread(400.0f), kResultInvalidParam);
    EXPECT_EQ(channel->setPosition(481, kTimeUnitPCM), kResultInvalidParam);
    EXPECT_EQ(channel->setDelay(static_cast<DelayType>(7), 0, 0), kResultInvalidParam);
    Sound* none = nullptr;
    CreateSoundInfo empty;
    EXPECT_EQ(system->createSound("x", kModeOpenMemory, &empty, &none), kResultInvalidParam);
    const char garbage[] = "not a sound file at all";
    CreateSoundInfo info;
    info.length = sizeof(garbage);
    EXPECT_EQ(system->createSound(garbage, kModeOpenMemory, &info, &none), kResultFormat);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(system->createSound("file.wav", 0, nullptr, &none), kResultFileNotFound);
    // Output plug-ins of another version or without their operations, and unknown handles.
    OutputDescription output{kOutputPluginVersion + 1, nullptr, nullptr, nullptr};
    unsigned int handle = 0;
    EXPECT_EQ(system->registerOutput(&output, &handle), kResultInvalidParam);
    output.version = kOutputPluginVersion;
    EXPECT_EQ(system->registerOutput(&output, &handle), kResultInvalidParam);
    OutputRecorder* recorder = nullptr;
    EXPECT_EQ(system->createOutputRecorder(3, &recorder), kResultInvalidParam);
}

// Rising zero crossings per second of the left channel: the tone's frequency.
double LeftFrequency(const std::vector<float>& frames)
{
    int crossings = 0;
    for (size_t i = 2; i < frames.size(); i += 2)
        crossings += frames[i - 2] < 0.0f && frames[i] >= 0.0f ? 1 : 0;
    return crossings / (static_cast<double>(frames.size() / 2) / kRate);
}

// Encoded files, WAV through libsndfile and Ogg Vorbis through libvorbisfile,
// open with their length, channels and rate, and play their tone.
TEST_F(MixerKitTest, EncodedWavAndOggFilesOpenWithTheirFormatAndPlayTheirTone)
{
    struct Case
    {
        const char* name;
        bool ogg;
        int channels;
        int rate;
        int frames;
    };
    const Case cases[] = {{"wav mono", false, 1, 44100, 44100}, {"wav stereo", false, 2, 22050, 11025},
                          {"ogg mono", true, 1, 44100, 22050},   {"ogg stereo", true, 2, 48000, 48000}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<int16_t> samples;
        for (int i = 0; i < c.frames; ++i)
            for (int channel = 0; channel < c.channels; ++channel)
                samples.push_back(static_cast<int16_t>(std::lround(16000.0 * std::sin(2.0 * M_PI * 440.0 * i / c.rate))));
        const std::string bytes = c.ogg ? OggVorbisFileBytes(samples, c.channels, c.rate) : WaveFileBytes(samples, c.channels, c.rate);
        ASSERT_FALSE(bytes.empty());
        CreateSoundInfo info;
        info.length = static_cast<unsigned int>(bytes.size());
        Sound* sound = nullptr;
        ASSERT_EQ(system->createSound(bytes.data(), kModeOpenMemory, &info, &sound), kResultOk);
        int channels = 0, rate = 0;
        sound->getFormat(&channels, &rate);
        EXPECT_EQ(channels, c.channels);
        EXPECT_EQ(rate, c.rate);
        unsigned int length = 0;
        ASSERT_EQ(sound->getLength(&length, kTimeUnitPCM), kResultOk);
        EXPECT_EQ(length, static_cast<unsigned int>(c.frames));

        Channel* channel = nullptr;
        ASSERT_EQ(system->playSound(sound, false, &channel), kResultOk);
        Advance(0.05);
        EXPECT_NEAR(LeftFrequency(Advance(0.2)), 440.0, 10.0);
        sound->release();
    }
}

// A damaged file (cut short, or its header broken) is refused and makes no sound.
TEST_F(MixerKitTest, DamagedEncodedFilesAreRefused)
{
    const std::vector<int16_t> samples = Sine(440.0, 48000);
    const std::string ogg = OggVorbisFileBytes(samples, 1, kRate);
    const std::string wav = WaveFileBytes(samples, 1, kRate);
    std::string brokenOggHeader = ogg;
    brokenOggHeader[40] ^= 0x5a;
    const std::string damaged[] = {ogg.substr(0, ogg.size() / 2), brokenOggHeader, wav.substr(0, 30), ogg.substr(0, 20)};
    for (const std::string& bytes : damaged)
    {
        CreateSoundInfo info;
        info.length = static_cast<unsigned int>(bytes.size());
        Sound* sound = nullptr;
        EXPECT_NE(system->createSound(bytes.data(), kModeOpenMemory, &info, &sound), kResultOk);
        EXPECT_EQ(sound, nullptr);
    }
    EXPECT_TRUE(system->sounds.empty());
}

// A FLAC file whose stream header claims the given total of frames.
std::string FlacClaimingFrames(const std::string& flac, uint64_t frames)
{
    // The 36-bit total ends the 64-bit word of rate, channels and bits at byte 18 (after "fLaC",
    // the block header and the block and frame sizes).
    std::string claimed = flac;
    uint64_t word = 0;
    for (int i = 0; i < 8; ++i)
        word = word << 8 | uint8_t(claimed[size_t(18 + i)]);
    word = (word & ~((uint64_t(1) << 36) - 1)) | frames;
    for (int i = 7; i >= 0; --i, word >>= 8)
        claimed[size_t(18 + i)] = char(word & 0xff);
    return claimed;
}

// A small file claiming billions of frames is refused before anything of its
// claimed size is allocated; one claiming a little more than it holds at its end.
TEST_F(MixerKitTest, AClaimedFrameCountIsNeverTrustedForTheAllocation)
{
    const std::string flac = FlacFileBytes(Sine(440.0, 4800), 1, kRate);
    ASSERT_FALSE(flac.empty());
    struct Case
    {
        uint64_t frames;
        MixerResult result;
    };
    const Case cases[] = {{4800, kResultOk}, {uint64_t(1) << 35, kResultMemory}, {uint64_t(1) << 31, kResultMemory},
                          {uint64_t(1) << 25, kResultFileEndOfData}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.frames);
        const std::string bytes = FlacClaimingFrames(flac, c.frames);
        CreateSoundInfo info;
        info.length = static_cast<unsigned int>(bytes.size());
        Sound* sound = nullptr;
        EXPECT_EQ(system->createSound(bytes.data(), kModeOpenMemory, &info, &sound), c.result);
        if (sound != nullptr)
            sound->release();
    }
}

float s_LastRolloffDistance = -1.0f;
float HalfGainRolloff(Channel*, float distance)
{
    s_LastRolloffDistance = distance;
    return 0.5f;
}

// A 3D voice's gain is the rolloff callback's at its distance from the listener.
TEST_F(MixerKitTest, AThreeDVoiceTakesTheRolloffGainAtItsDistanceFromTheListener)
{
    Sound* sound = MakeSine(440.0, kRate, kModeLoopNormal | kMode3D);
    Channel* channel = nullptr;
    ASSERT_EQ(system->playSound(sound, false, &channel), kResultOk);
    const Vector position{0.0f, 0.0f, 3.0f};
    channel->set3DAttributes(&position, nullptr);
    const Vector origin, forward{0.0f, 0.0f, 1.0f}, up{0.0f, 1.0f, 0.0f};
    system->set3DListenerAttributes(&origin, nullptr, &forward, &up);
    Advance(0.02);
    const float full = PeakOfFrames(Advance(0.05));
    system->set3DRolloffCallback(&HalfGainRolloff);
    // Straight behind the first place: the same direction, 4 away.
    const Vector listener{0.0f, 0.0f, -1.0f};
    system->set3DListenerAttributes(&listener, nullptr, &forward, &up);
    Advance(0.02);
    EXPECT_NEAR(PeakOfFrames(Advance(0.05)), full * 0.5f, full * 0.05f);
    EXPECT_FLOAT_EQ(s_LastRolloffDistance, 4.0f);
    // A pan level between 2D and 3D blends the two gains: 1 - level + level x rolloff; the direct level (millibels)
    // scales the voice too.
    for (const float level : {0.0f, 0.1f, 0.5f, 1.0f})
    {
        SCOPED_TRACE(level);
        channel->set3DPanLevel(level);
        Advance(0.02);
        EXPECT_NEAR(PeakOfFrames(Advance(0.05)), full * (1.0f - level + level * 0.5f), full * 0.03f);
    }
    ReverbChannelProperties reverb;
    reverb.direct = -602;
    channel->setReverbProperties(&reverb);
    Advance(0.02);
    EXPECT_NEAR(PeakOfFrames(Advance(0.05)), full * 0.5f * 0.5f, full * 0.03f);
}

// Left-handed space: with the listener facing +z (up +y), +x is its right;
// facing -z, the sides swap.
TEST_F(MixerKitTest, AVoiceOnTheListenersRightIsLouderOnTheRight)
{
    struct Case
    {
        float sourceX;
        float forwardZ;
        bool louderRight;
    };
    const Case cases[] = {{2.0f, 1.0f, true}, {-2.0f, 1.0f, false}, {2.0f, -1.0f, false}};
    Sound* sound = MakeSine(440.0, kRate, kModeLoopNormal | kMode3D);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "x " << c.sourceX << " forward z " << c.forwardZ);
        Channel* channel = nullptr;
        ASSERT_EQ(system->playSound(sound, false, &channel), kResultOk);
        const Vector position{c.sourceX, 0.0f, 0.0f}, origin, forward{0.0f, 0.0f, c.forwardZ}, up{0.0f, 1.0f, 0.0f};
        channel->set3DAttributes(&position, nullptr);
        system->set3DListenerAttributes(&origin, nullptr, &forward, &up);
        Advance(0.02);
        const std::vector<float> frames = Advance(0.05);
        const float left = PeakOfFrames(frames, 0), right = PeakOfFrames(frames, 1);
        EXPECT_EQ(right > left * 1.5f, c.louderRight) << left << " " << right;
        EXPECT_EQ(left > right * 1.5f, !c.louderRight) << left << " " << right;
        channel->stop();
    }
}

// How far a voice on the listener's right is heard to the right: fully at pan level 1 and no spread, less when the
// level turns it towards its 2D pan (centred) or its spread widens it round the listener.
TEST_F(MixerKitTest, PanLevelAndSpreadMoveAVoiceOnTheRightTowardsTheCentre)
{
    Sound* sound = MakeSine(440.0, kRate, kModeLoopNormal | kMode3D);
    Channel* channel = nullptr;
    ASSERT_EQ(system->playSound(sound, false, &channel), kResultOk);
    const Vector position{2.0f, 0.0f, 0.0f}, origin, forward{0.0f, 0.0f, 1.0f}, up{0.0f, 1.0f, 0.0f};
    channel->set3DAttributes(&position, nullptr);
    system->set3DListenerAttributes(&origin, nullptr, &forward, &up);
    auto rightOverLeft = [&](float level, float spread) {
        channel->set3DPanLevel(level);
        channel->set3DSpread(spread);
        Advance(0.02);
        const std::vector<float> frames = Advance(0.05);
        return PeakOfFrames(frames, 1) / PeakOfFrames(frames, 0);
    };
    const float full = rightOverLeft(1.0f, 0.0f);
    const float half = rightOverLeft(0.5f, 0.0f);
    const float centred = rightOverLeft(0.0f, 0.0f);
    const float spread = rightOverLeft(1.0f, 360.0f);
    EXPECT_GT(full, 1.5f);
    EXPECT_GT(half, 1.1f) << "still on the right";
    EXPECT_LT(half, full * 0.9f) << "but nearer the centre";
    EXPECT_NEAR(centred, 1.0f, 0.05f) << "a 2D voice at pan 0";
    EXPECT_LT(spread, full * 0.9f) << "a full spread surrounds the listener";
}
}

namespace
{
// On a host that is not headless the mix plays on the host's SDL2 output,
// summed there with another stream at its own rate (the game's sound kit
// mixes at 44.1 kHz): SDL's disk driver captures both tones.
TEST(MixerKitOnTheHostOutput, TheMixReachesTheSDLOutputBesideAnotherStream)
{
    ScopedHostAudioDriver driver("disk");
    PlatformHost::SetVirtualClock(10.0);
    System* system = nullptr;
    ASSERT_EQ(CreateSystem(&system, &kHooks), kResultOk);
    ASSERT_EQ(system->init(64, 0, nullptr), kResultOk);
    int drivers = 0;
    system->getNumDrivers(&drivers);
    EXPECT_EQ(drivers, 1);
    ASSERT_NE(system->hostStream, nullptr);

    PlatformHost::HostAudioStream* other = PlatformHost::OpenHostAudioStream(44100, 2);
    ASSERT_NE(other, nullptr);
    std::vector<float> tone(44100 / 2 * 2);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = 0.3f * static_cast<float>(std::sin(2.0 * M_PI * 400.0 * static_cast<double>(i / 2) / 44100.0));
    PlatformHost::PushHostAudio(*other, tone.data(), tone.size() / 2);

    std::vector<int16_t> samples = Sine(1000.0, kRate / 2);
    CreateSoundInfo info;
    info.length = static_cast<unsigned int>(samples.size() * sizeof(int16_t));
    info.channels = 1;
    info.frequency = kRate;
    Sound* sound = nullptr;
    ASSERT_EQ(system->createSound(reinterpret_cast<const char*>(samples.data()), kModeOpenMemory | kModeOpenRaw, &info, &sound), kResultOk);
    Channel* channel = nullptr;
    ASSERT_EQ(system->playSound(sound, false, &channel), kResultOk);
    // The mix is made on the virtual clock, kept a little ahead of the device.
    for (int step = 0; step < 10; ++step)
    {
        ASSERT_TRUE(HostAudioDrained(*system->hostStream, kRate / 10));
        PlatformHost::AdvanceVirtualClock(0.05);
        system->update();
    }
    ASSERT_TRUE(HostAudioDrained(*system->hostStream));
    ASSERT_TRUE(HostAudioDrained(*other));
    PlatformHost::CloseHostAudioStream(other);
    system->release();
    PlatformHost::ClearVirtualClock();

    // Each tone plays half a second; in 50 ms windows, a gap where an update was late spoils only its window.
    const std::vector<float> captured = driver.Captured();
    const size_t window = PlatformHost::kHostAudioRate / 20;
    EXPECT_GE(WindowsHoldingTone(captured, 1000.0, PlatformHost::kHostAudioRate, window, 0.1f), 4) << "the engine's mix";
    EXPECT_GE(WindowsHoldingTone(captured, 400.0, PlatformHost::kHostAudioRate, window, 0.1f), 4) << "the other stream";
    EXPECT_EQ(WindowsHoldingTone(captured, 700.0, PlatformHost::kHostAudioRate, window, 0.05f), 0);
}

// An output that does not open is refused at init; the null output then sets up.
TEST(MixerKitOnTheHostOutput, AnSDLDriverThatDoesNotOpenRefusesTheOutputAndTheNullOutputSetsUp)
{
    ScopedHostAudioDriver driver("no-such-driver");
    System* system = nullptr;
    ASSERT_EQ(CreateSystem(&system, &kHooks), kResultOk);
    EXPECT_EQ(system->init(64, 0, nullptr), kResultOutputInit);
    ASSERT_EQ(system->setOutput(kOutputNoSound), kResultOk);
    EXPECT_EQ(system->init(64, 0, nullptr), kResultOk);
    EXPECT_EQ(system->hostStream, nullptr);
    system->release();
}
}
