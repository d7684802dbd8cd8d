#pragma once

// The engine audio's mixer kit: a system object that owns an OpenAL Soft
// device, channel groups with volumes, sounds (PCM in memory or decoded from
// files read through the caller's file hooks) and channels (one OpenAL source
// each). Every call answers a result code (MixerResult); 0 is success.
//
// Output: OpenAL Soft's loopback device renders the mix into buffers, paced
// by the host clock, so that a run repeats exactly; tests can read the
// rendered frames (TakeRenderedFrames). kOutputAuto on a host that is not
// headless plays them on the host's SDL2 sound output (the one driver; the
// game's sound kit plays beside it there); kOutputNoSound, and a headless
// host, play them nowhere.
//
// 3D space is left-handed: x right, y up, z forward (OpenAL's z is turned
// round at the calls).
//
// Main thread only, but for createSound, which a loading thread may call
// (the sound list is locked); callbacks (channel end, rolloff gain) are
// raised from Update (and a channel's end from Stop).

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace PlatformHost
{
class HostAudioStream;
}

namespace MixerKit
{
// The library that mixes, as log lines name it.
constexpr const char* kLibraryName = "OpenAL Soft";

enum MixerResult : int32_t
{
    kResultOk = 0,
    kResultChannelAlloc = 10,
    kResultFileBad = 19,
    kResultFileEndOfData = 22,
    kResultFileNotFound = 23,
    kResultFormat = 25,
    kResultInternal = 33,
    kResultInvalidParam = 37,
    kResultMemory = 43,
    kResultNotReady = 54,
    kResultOutputInit = 60,
    kResultUnsupported = 80,
};

enum OutputType : int32_t
{
    kOutputAuto = 0,
    kOutputNoSound = 2,
};

enum OpenState : int32_t
{
    kOpenReady = 0,
    kOpenLoading = 1,
    kOpenError = 2,
};

// Mode bits of a sound.
enum : uint32_t
{
    kModeLoopOff = 0x1,
    kModeLoopNormal = 0x2,
    kMode2D = 0x8,
    kMode3D = 0x10,
    // Which mixing path plays the sound; OpenAL Soft mixes both alike.
    kModeHardware = 0x20,
    kModeSoftware = 0x40,
    // How the data is kept; every sound here is decoded whole at creation.
    kModeCreateStream = 0x80,
    kModeCreateSample = 0x100,
    kModeCreateCompressedSample = 0x200,
    kModeOpenMemory = 0x800,
    kModeOpenRaw = 0x1000,
    kModeAccurateTime = 0x4000,
    kModeNonBlocking = 0x10000,
};

enum TimeUnit : uint32_t
{
    kTimeUnitMS = 1,
    kTimeUnitPCM = 2,
    kTimeUnitRawBytes = 8,
};

enum DelayType : int32_t
{
    kDelayEndMS = 0,
    kDelayDSPClockStart = 1,
    kDelayDSPClockEnd = 2,
    kDelayDSPClockPause = 3,
    kDelayTypeCount = 4,
};

enum ChannelCallbackType : int32_t
{
    kChannelCallbackEnd = 0,
};

enum SystemCallbackType : int32_t
{
    kSystemCallbackDeviceListChanged = 0,
};

struct Vector
{
    float x = 0.0f, y = 0.0f, z = 0.0f;
};

struct ReverbChannelProperties
{
    int32_t direct = 0;
    int32_t room = 0;
    uint32_t flags = 0;
    void* connectionPoint = nullptr;
};

// Memory types given to the hooks: 1 stream, 4 sample data, 3 objects, 8 DSP.
enum : uint32_t
{
    kMemoryStream = 1,
    kMemoryObject = 3,
    kMemorySample = 4,
    kMemoryDSP = 8,
};

struct MemoryHooks
{
    void* (*allocate)(unsigned int size, uint32_t memoryType);
    void* (*reallocate)(void* block, unsigned int size, uint32_t memoryType);
    void (*free)(void* block, uint32_t memoryType);
};

struct FileHooks
{
    MixerResult (*open)(const char* name, int unicode, unsigned int* fileSize, void** handle, void** userData);
    MixerResult (*close)(void* handle, void* userData);
    MixerResult (*read)(void* handle, void* buffer, unsigned int size, unsigned int* bytesRead, void* userData);
    MixerResult (*seek)(void* handle, unsigned int position, void* userData);
};

// Sample formats of raw PCM.
enum SoundFormat : int32_t
{
    kFormatPCM16 = 2,
    kFormatPCMFloat = 5,
};

// What a sound is made from: raw PCM in memory (kModeOpenMemory | kModeOpenRaw),
// an encoded file in memory (kModeOpenMemory) or a file through the file hooks.
struct CreateSoundInfo
{
    int32_t size = sizeof(CreateSoundInfo);
    unsigned int length = 0;      // bytes of memory data, or of the file region (0: to its end)
    unsigned int fileOffset = 0;  // where the file region starts
    int32_t channels = 0;         // raw PCM only
    int32_t frequency = 0;        // raw PCM only
    SoundFormat format = kFormatPCM16;
    int32_t suggestedSoundType = 0;
    void* userData = nullptr;
};

class System;
class Sound;
class ChannelGroup;
class DSP;

// Unit types made by createDSPByType; custom units (createDSP) run their read callback.
enum DSPType : int32_t
{
    kDSPTypeUnknown = 0,
    kDSPTypeMixer = 1,
    kDSPTypeLowPass = 3,
    kDSPTypeCustom = 0x10001,
};

// The low-pass unit's parameters: the cutoff (Hz, 10 .. 22000) and the resonance (1 .. 10).
enum : int
{
    kLowPassCutoff = 0,
    kLowPassResonance = 1,
};

// Processes length frames of inChannels interleaved floats from in into out.
using DSPReadCallback = MixerResult (*)(DSP* dsp, float* in, float* out, unsigned int length, int inChannels,
                                        int outChannels);

using DSPCallback = MixerResult (*)(DSP* dsp);
using DSPSetParameterCallback = MixerResult (*)(DSP* dsp, int index, float value);
using DSPGetParameterCallback = MixerResult (*)(DSP* dsp, int index, float* value);

// A custom unit: its read runs on the samples of the channels below it (the
// units of the master group run once per update on the rendered block's
// length, beside the mix, which OpenAL makes); release runs when the unit is
// released; parameters go to the callbacks.
struct DSPDescription
{
    char name[32] = {};
    int channels = 0;
    int parameterCount = 0;
    DSPReadCallback read = nullptr;
    DSPCallback release = nullptr;
    DSPCallback reset = nullptr;
    DSPSetParameterCallback setParameter = nullptr;
    DSPGetParameterCallback getParameter = nullptr;
    void* userData = nullptr;
};

// A unit of a channel group's effect chain. A channel hears the units of its
// group and of the group's parents: low-pass units as an EFX filter on its
// direct path, custom units on the samples the kit streams to it.
class DSP
{
public:
    MixerResult release();
    // Takes the unit out of the group it sits in.
    MixerResult remove();
    MixerResult setBypass(bool bypass);
    MixerResult getBypass(bool* bypass);
    MixerResult setActive(bool active);
    MixerResult getActive(bool* active);
    MixerResult setParameter(int index, float value);
    MixerResult getParameter(int index, float* value);
    MixerResult setUserData(void* userData);
    MixerResult getUserData(void** userData);
    MixerResult reset();
    MixerResult getNumParameters(int* count);

    // Heard by the channels below its group.
    bool IsAudible() const { return group != nullptr && active && !bypass; }

    System* system = nullptr;
    ChannelGroup* group = nullptr;
    DSPType type = kDSPTypeUnknown;
    DSPReadCallback read = nullptr;
    DSPDescription description;
    void* userData = nullptr;
    bool bypass = false;
    bool active = true;
    float cutoff = 5000.0f;
    float resonance = 1.0f;
};

class Channel;
using ChannelCallback = MixerResult (*)(Channel* channel, ChannelCallbackType type, void* data1, void* data2);
using SystemCallback = MixerResult (*)(System* system, SystemCallbackType type, void* data1, void* data2);
// The gain of a channel at a distance (the kit's own distance model then stays off).
using RolloffCallback = float (*)(Channel* channel, float distance);

class Channel
{
public:
    MixerResult stop();
    MixerResult setPaused(bool paused);
    MixerResult getPaused(bool* paused);
    MixerResult setVolume(float volume);
    MixerResult setFrequency(float frequency);
    MixerResult getFrequency(float* frequency);
    MixerResult setPan(float pan);
    MixerResult setMute(bool mute);
    MixerResult setPriority(int priority);
    MixerResult setChannelGroup(ChannelGroup* group);
    MixerResult setDelay(DelayType type, unsigned int high, unsigned int low);
    MixerResult setPosition(unsigned int position, TimeUnit unit);
    MixerResult getPosition(unsigned int* position, TimeUnit unit);
    MixerResult setMode(uint32_t mode);
    MixerResult set3DAttributes(const Vector* position, const Vector* velocity);
    MixerResult set3DMinMaxDistance(float minimum, float maximum);
    MixerResult set3DPanLevel(float level);
    MixerResult set3DSpread(float angle);
    MixerResult set3DConeOrientation(const Vector* orientation);
    MixerResult get3DConeOrientation(Vector* orientation);
    MixerResult setReverbProperties(const ReverbChannelProperties* properties);
    MixerResult getReverbProperties(ReverbChannelProperties* properties);
    MixerResult isPlaying(bool* playing);
    // The count samples of one of the sound's channels that the channel played
    // last, as loud as it mixes them; silence while paused or stopped.
    MixerResult getWaveData(float* data, int count, int soundChannel);
    // Whether the channel plays without a voice of the mix (below).
    MixerResult isVirtual(bool* isVirtual);
    MixerResult getCurrentSound(Sound** current);
    MixerResult setUserData(void* userData);
    MixerResult getUserData(void** userData);
    MixerResult setCallback(ChannelCallback callback);

    // A real channel has an OpenAL source and is heard; a virtual one has none:
    // its place in the sound moves on with the clock, unheard, until a voice is
    // free for it.
    bool IsReal() const { return source != 0; }

    // Internal state, read by the system.
    System* system = nullptr;
    Sound* sound = nullptr;
    ChannelGroup* group = nullptr;
    unsigned int source = 0;
    // The order of creation, which ranks channels of equal priority and audibility.
    uint64_t serial = 0;
    // The gain the channel would mix with, times its groups' audibility factors: its rank among equal priorities.
    float audibility = 1.0f;
    void* userData = nullptr;
    ChannelCallback callback = nullptr;
    float volume = 1.0f;
    float frequency = 0.0f;
    float pan = 0.0f;
    float panLevel = 1.0f;
    float spread = 0.0f;
    float minDistance = 1.0f;
    float maxDistance = 10000.0f;
    Vector position, velocity, coneOrientation{0.0f, 0.0f, 1.0f};
    ReverbChannelProperties reverb;
    // A unit played by itself (playDSP): the channel streams what it makes.
    DSP* playedDSP = nullptr;
    // Streamed channels: the kit makes their samples, at the output rate, and queues them.
    bool streamed = false;
    bool looping = false;
    bool streamEnded = false;
    // Where a streamed or virtual channel is in its sound, in the sound's frames.
    double streamPosition = 0.0;
    std::vector<unsigned int> queuedBuffers;
    // A streamed channel's last queued block (interleaved, after its units).
    std::vector<float> lastStreamedBlock;
    unsigned int filter = 0;
    // What OpenAL was last given, so that an unchanged value is not sent again.
    float appliedGain = -1.0f;
    float appliedHighGain = 1.0f;
    float appliedPitch = -1.0f;
    uint64_t startClock = 0;
    int priority = 128;
    bool paused = false;
    bool mute = false;
    bool started = false;
};

class ChannelGroup
{
public:
    MixerResult addGroup(ChannelGroup* child);
    MixerResult getParentGroup(ChannelGroup** parentGroup);
    // Inserts the unit at the head of the group's chain (taken out of its former group first).
    MixerResult addDSP(DSP* dsp, void* connection);
    MixerResult setVolume(float volume);
    MixerResult getVolume(float* volume);
    // How audible the group's voices are beside others' (kept for the voice order; it does not change the mix).
    MixerResult setAudibilityFactor(float factor);
    MixerResult release();

    // The product of this group's and its parents' volumes.
    float EffectiveVolume() const;

    System* system = nullptr;
    ChannelGroup* parent = nullptr;
    // The effect chain, head (the output end) first: a channel's samples run through it from the back.
    std::vector<DSP*> dsps;
    float audibilityFactor = 1.0f;
    char name[32] = {};
    float volume = 1.0f;
};

class Sound
{
public:
    MixerResult release();
    MixerResult getOpenState(OpenState* state);
    MixerResult getNumSubSounds(int* count);
    MixerResult getSubSound(int index, Sound** subSound);
    MixerResult getLength(unsigned int* length, TimeUnit unit);
    MixerResult getFormat(int* channels, int* frequency);
    MixerResult setLoopPoints(unsigned int start, TimeUnit startUnit, unsigned int end, TimeUnit endUnit);
    MixerResult setUserData(void* userData);
    MixerResult getUserData(void** userData);
    MixerResult getMode(uint32_t* mode);

    System* system = nullptr;
    unsigned int buffer = 0;
    uint32_t mode = 0;
    int channels = 0;
    int frequency = 0;
    unsigned int frames = 0;
    unsigned int loopStart = 0, loopEnd = 0;
    void* userData = nullptr;
    OpenState openState = kOpenLoading;
    // A non-blocking sound's decoded samples until the next update hands them to OpenAL.
    std::vector<int16_t> pending;
    // The decoded samples, kept for channels the kit streams.
    std::vector<int16_t> samples;
};

// An output plug-in: the kit asks it for its drivers and starts it on the
// mix with the output's rate and channel count; it answers the sample format
// it takes (float only here).
constexpr uint32_t kOutputPluginVersion = 0x10000;
struct OutputDescription
{
    uint32_t version = 0;
    MixerResult (*getNumDrivers)(int* count) = nullptr;
    MixerResult (*getDriverName)(int driver, char* name, int nameLength) = nullptr;
    MixerResult (*init)(void* outputState, int rate, int channels, SoundFormat* format) = nullptr;
};

// An output of a registered plug-in beside the system's own, started when
// the system initialises; nothing is handed to it after its start (its
// plug-in's description has no further operation).
class OutputRecorder
{
public:
    OutputDescription description;
    char driverName[64] = {};
    bool started = false;
};

MixerResult CreateSystem(System** system, const MemoryHooks* hooks);

class System
{
public:
    MixerResult release();
    MixerResult setOutput(OutputType output);
    MixerResult getOutput(OutputType* output);
    MixerResult getNumDrivers(int* count);
    MixerResult getDriver(int* driver);
    MixerResult setDriver(int driver);
    // The driver's identifier (the first 16 bytes of its name) and its name.
    MixerResult getDriverInfo(int driver, char* name, int nameLength, uint8_t guid[16]);
    MixerResult getDriverCaps(int driver, uint32_t* caps, int* speakerMode);
    MixerResult setSpeakerMode(int speakerMode);
    MixerResult getDSPBufferSize(unsigned int* blockLength, int* blockCount);
    MixerResult setDSPBufferSize(unsigned int blockLength, int blockCount);
    MixerResult getSoftwareFormat(int* rate, int* format, int* outputChannels, int* maxInputChannels, int* resampler);
    MixerResult setSoftwareFormat(int rate, int format, int outputChannels, int maxInputChannels, int resampler);
    // How many channels are mixed at once (the real voices); init's maxChannels is how many may play.
    MixerResult setSoftwareChannels(int count);
    MixerResult setStreamBufferSize(unsigned int size, TimeUnit unit);
    MixerResult setFileSystem(const FileHooks* hooks, int blockAlign);
    // The host output is the one driver and stays: no device-list change is raised to it.
    MixerResult setCallback(SystemCallback callback);
    MixerResult set3DRolloffCallback(RolloffCallback callback);
    MixerResult set3DSettings(float dopplerScale, float distanceFactor, float rolloffScale);
    MixerResult set3DListenerAttributes(const Vector* position, const Vector* velocity, const Vector* forward,
                                        const Vector* up);
    MixerResult getVersion(unsigned int* version);
    // Output plug-ins, until the system closes: a description of another version, or without its three
    // operations, is refused.
    MixerResult registerOutput(const OutputDescription* description, unsigned int* handle);
    MixerResult createOutputRecorder(unsigned int handle, OutputRecorder** recorder);
    MixerResult init(int maxChannels, uint32_t flags, void* startupData);
    MixerResult close();
    MixerResult update();
    MixerResult getDSPClock(unsigned int* high, unsigned int* low);
    MixerResult getMasterChannelGroup(ChannelGroup** group);
    MixerResult createChannelGroup(const char* name, ChannelGroup** group);
    MixerResult createSound(const char* nameOrData, uint32_t mode, CreateSoundInfo* info, Sound** sound);
    // Plays on a free channel; paused channels wait for setPaused(false). A
    // channel past the real voices starts virtual; each update gives the voices
    // to the channels of highest priority (lowest number), then audibility,
    // then age.
    MixerResult playSound(Sound* sound, bool paused, Channel** channel);
    MixerResult createDSP(const DSPDescription* description, DSP** dsp);
    MixerResult createDSPByType(DSPType type, DSP** dsp);
    // Plays what a custom unit makes from silence, as a looping 3D channel.
    MixerResult playDSP(DSP* dsp, bool paused, Channel** channel);

    // Loopback output only: the interleaved stereo frames rendered since the
    // last call, kept (the last 10 s at most) while keepRenderedFrames is set.
    std::vector<float> TakeRenderedFrames();
    bool keepRenderedFrames = false;
    int GetOutputChannelCount() const { return 2; }

    // Internal state.
    const MemoryHooks* memory = nullptr;
    FileHooks files{};
    bool hasFileHooks = false;
    OutputType output = kOutputAuto;
    void* device = nullptr;
    void* context = nullptr;
    PlatformHost::HostAudioStream* hostStream = nullptr;
    bool initialised = false;
    int driver = 0;
    int speakerMode = 2;
    int softwareRate = 48000;
    int softwareChannels = 32;
    int maxChannels = 512;
    unsigned int blockLength = 1024;
    int blockCount = 4;
    uint64_t dspClock = 0;
    double clockStart = -1.0;
    float rolloffScale = 1.0f;
    Vector listenerPosition;
    Vector listenerForward{0.0f, 0.0f, 1.0f};
    Vector listenerUp{0.0f, 1.0f, 0.0f};
    // Whether OpenAL widens a source by its radius (the spread).
    bool radiusSupported = false;
    SystemCallback systemCallback = nullptr;
    RolloffCallback rolloffCallback = nullptr;
    ChannelGroup* master = nullptr;
    std::vector<Channel*> channels;
    std::vector<Sound*> sounds;
    std::mutex soundsLock;
    std::vector<ChannelGroup*> groups;
    std::vector<DSP*> units;
    std::vector<OutputDescription> outputPlugins;
    std::vector<OutputRecorder*> recorders;
    std::vector<float> rendered;
    std::vector<float> scratch;
    uint64_t nextChannelSerial = 0;

    // The gain every channel gets from its volume, mute, groups, distance and direct level.
    void ApplyGain(Channel& channel);
    // Where OpenAL hears the channel: at its pan (2D), at its 3D position, or between the two directions for a
    // pan level between 0 and 1; its spread widens it.
    void PlaceVoice(Channel& channel);
    void ApplyAllGains();
    // A channel object, virtual, in the master group (not yet listed).
    MixerResult NewChannel(bool paused, Channel** channel);
    // Lists a new channel, with a voice when one is free.
    void ListChannel(Channel& channel);
    int RealVoiceCount() const;
    // Gives the real voices to the channels that rank highest.
    void AssignVoices();
    // Gives a channel an OpenAL source set up as the channel stands; false when OpenAL has none.
    bool BindVoice(Channel& channel);
    // Takes the channel's source away, keeping its place in the sound.
    void UnbindVoice(Channel& channel);
    void ReleaseQueuedBuffers(Channel& channel);
    // Moves a virtual channel on by frames of output; past a sound's end it ends (or loops).
    void AdvanceVirtual(Channel& channel, unsigned int frames);
    // One update's frames of a started channel: streamed, or moved on while virtual.
    void AdvanceChannel(Channel& channel, unsigned int frames);
    // The low-pass units a channel hears, as its direct filter.
    void ApplyFilter(Channel& channel);
    // Starts a channel: streamed when a custom unit plays it or sits above it.
    void StartChannel(Channel& channel);
    // The master group's custom units, once per update, on a block of the rendered length.
    void RunMasterUnits(unsigned int frames);
    // Queues the next frames of a streamed channel (its units run on them).
    void StreamChannel(Channel& channel, unsigned int frames);
    void FinishChannel(Channel& channel);
    // Starts a recorder's plug-in on the mix; false when the plug-in refuses it.
    bool StartRecorder(OutputRecorder& recorder);
    // Pushes rendered frames to the host's output, keeping the mix a little ahead of the device.
    void FeedHostOutput(const float* frames, size_t frameCount);
    void* Allocate(size_t size, uint32_t memoryType);
    void Free(void* block, uint32_t memoryType);
};
}
