/*
 * Mixes sounds and generated streams through an OpenAL Soft loopback device and passes the stereo
 * float frames to the host's sound output or keeps them for a caller to collect. System holds the
 * sounds, channels, groups and units, allocated through the caller's memory hooks; their setters
 * store a value and call back into System to renew gains, positions and filters. Playback advances
 * in System::update, which works out the frames due, shares out the OpenAL sources, advances and
 * starts channels, renders, and removes those that ended. A channel without a source is virtual:
 * its position is counted by hand until it gets one. CreateSystem comes first, then init, before
 * sounds or units can be made.
 */
#include "Platform/MixerKit/MixerKit.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/efx.h>
#include <sndfile.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <new>

#include "Platform/Host/ApplicationLoop.h"
#include "Platform/Host/Clock.h"
#include "Platform/Host/HostAudioOutput.h"

namespace MixerKit
{
namespace
{
// The loopback output keeps at most this many rendered frames for TakeRenderedFrames.
constexpr size_t kMaxKeptFrames = 48000 * 10;
// The host's sound output: the one driver, and how far ahead of it the mix may run (in seconds): a stream that
// ran dry starts again this far ahead, and a mix that runs further ahead (a clock faster than the device's) is
// dropped.
constexpr const char* kHostOutputName = "SDL2 sound output";
// At a mix rate of 48000 Hz the lead is 2400 frames and the most queued is 12000.
constexpr double kHostOutputLeadSeconds = 0.05;
constexpr double kHostOutputMostQueuedSeconds = 0.25;
// One update renders at most this many seconds of a stalled clock.
constexpr double kMaxCatchUpSeconds = 1.0;

// Extension entry points, looked up at run time and kept in statics, so a second system in the
// process uses them again.
LPALCLOOPBACKOPENDEVICESOFT s_LoopbackOpen = nullptr;
LPALCISRENDERFORMATSUPPORTEDSOFT s_RenderFormatSupported = nullptr;
LPALCRENDERSAMPLESSOFT s_RenderSamples = nullptr;

bool LoadLoopback()
{
    if (s_RenderSamples != nullptr)
        return true;
    // Asked with a null device because these functions are needed to open the device in the first
    // place.
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback"))
        return false;
    s_LoopbackOpen = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    s_RenderFormatSupported =
        reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    s_RenderSamples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    return s_LoopbackOpen != nullptr && s_RenderFormatSupported != nullptr && s_RenderSamples != nullptr;
}

// EFX, for the low-pass units; without it a channel's units are not heard.
LPALGENFILTERS s_GenFilters = nullptr;
LPALDELETEFILTERS s_DeleteFilters = nullptr;
LPALFILTERI s_Filteri = nullptr;
LPALFILTERF s_Filterf = nullptr;

// Called from init once a context is current, because alGetProcAddress works on the current
// context. init does not look at the result: without the extension s_Filterf stays null and
// ApplyFilter returns at once.
bool LoadEffects(ALCdevice* device)
{
    if (s_Filterf != nullptr)
        return true;
    if (!alcIsExtensionPresent(device, "ALC_EXT_EFX"))
        return false;
    s_GenFilters = reinterpret_cast<LPALGENFILTERS>(alGetProcAddress("alGenFilters"));
    s_DeleteFilters = reinterpret_cast<LPALDELETEFILTERS>(alGetProcAddress("alDeleteFilters"));
    s_Filteri = reinterpret_cast<LPALFILTERI>(alGetProcAddress("alFilteri"));
    s_Filterf = reinterpret_cast<LPALFILTERF>(alGetProcAddress("alFilterf"));
    return s_GenFilters != nullptr && s_DeleteFilters != nullptr && s_Filteri != nullptr && s_Filterf != nullptr;
}

// EFX's low-pass is a shelf above 5 kHz: a cutoff gives it the gain a
// second-order low-pass of that cutoff has at 5 kHz.
constexpr float kEffectsReferenceFrequency = 5000.0f;
float LowPassHighGain(float cutoff)
{
    // A cutoff of 5000 Hz gives a ratio of 1 and a gain of 0.5; 2500 Hz gives 1 / (1 + 4) = 0.2.
    // The floor of 1 Hz keeps the division away from zero.
    const float ratio = kEffectsReferenceFrequency / std::max(cutoff, 1.0f);
    return 1.0f / (1.0f + ratio * ratio);
}

// The kit's 3D space is left-handed (x right, y up, z forward), OpenAL's right-handed.
void SetSourceVector(unsigned int source, ALenum parameter, const Vector& v)
{
    // z changes sign here, in SetListenerVector and in the listener's orientation. All of them
    // must do so, or sources would be heard mirrored front to back.
    alSource3f(source, parameter, v.x, v.y, -v.z);
}

void SetListenerVector(ALenum parameter, const Vector& v)
{
    alListener3f(parameter, v.x, v.y, -v.z);
}

Vector Difference(const Vector& a, const Vector& b)
{
    return Vector{a.x - b.x, a.y - b.y, a.z - b.z};
}

float Dot(const Vector& a, const Vector& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

float Length(const Vector& v)
{
    return std::sqrt(Dot(v, v));
}

// In the kit's space up cross forward gives right: (0, 1, 0) and (0, 0, 1) give (1, 0, 0).
// PlaceVoice depends on that order of arguments.
Vector Cross(const Vector& a, const Vector& b)
{
    return Vector{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Gives null when the allocation hook does, without running a constructor. The memory type must be
// the one later passed to DeleteObject, as both reach the caller's hooks.
template<typename T, typename... Args>
T* NewObject(System& system, uint32_t memoryType, Args&&... args)
{
    void* block = system.Allocate(sizeof(T), memoryType);
    return block != nullptr ? new (block) T(std::forward<Args>(args)...) : nullptr;
}

// The block came from a hook and not from operator new, so the destructor is run by hand before
// the block goes back. The object must not be touched afterwards.
template<typename T>
void DeleteObject(System& system, T* object, uint32_t memoryType)
{
    object->~T();
    system.Free(object, memoryType);
}

// libsndfile's virtual IO over the caller's file hooks or over memory.
struct SoundSource
{
    // The system and the two handles matter when `memory` is null: that is how the callbacks
    // choose between the file hooks and a block in memory.
    System* system = nullptr;
    void* handle = nullptr;
    void* handleData = nullptr;
    const uint8_t* memory = nullptr;
    // The sound may be a slice of a larger file or block. Decoders see positions from 0 to length,
    // and begin is added when the data itself is reached.
    sf_count_t begin = 0;
    sf_count_t length = 0;
    sf_count_t position = 0;
    // Set when a file hook fails, so that a decoder's general error can be reported as a bad file
    // and not as an unknown format.
    bool failed = false;
};

sf_count_t SourceLength(void* data)
{
    return static_cast<SoundSource*>(data)->length;
}

sf_count_t SourceSeek(sf_count_t offset, int whence, void* data)
{
    auto& source = *static_cast<SoundSource*>(data);
    sf_count_t target = whence == SEEK_SET ? offset : whence == SEEK_CUR ? source.position + offset : source.length + offset;
    // Seeking to exactly the length is allowed, as a decoder may do to find the size. A target
    // outside the slice leaves the position as it was.
    if (target < 0 || target > source.length)
        return -1;
    // For memory the position alone decides where the next read starts. For a file slice that
    // begins at 1000, a target of 20 seeks the hook to 1020, and the position follows once that
    // has worked.
    if (source.memory == nullptr &&
        source.system->files.seek(source.handle, static_cast<unsigned int>(source.begin + target), source.handleData) != kResultOk)
    {
        source.failed = true;
        return -1;
    }
    source.position = target;
    return target;
}

sf_count_t SourceRead(void* buffer, sf_count_t count, void* data)
{
    auto& source = *static_cast<SoundSource*>(data);
    // Clips the request to what is left, so a slice does not run into the bytes after it: with a
    // length of 100 and a position of 90, a request for 64 gives 10.
    count = std::max<sf_count_t>(0, std::min(count, source.length - source.position));
    if (source.memory != nullptr)
    {
        std::memcpy(buffer, source.memory + source.begin + source.position, static_cast<size_t>(count));
        source.position += count;
        return count;
    }
    unsigned int read = 0;
    MixerResult result = source.system->files.read(source.handle, buffer, static_cast<unsigned int>(count), &read, source.handleData);
    // End of data is not a failure: the bytes delivered with it still count. Other errors set
    // `failed` and read as 0 bytes, which a decoder takes for the end.
    if (result != kResultOk && result != kResultFileEndOfData)
    {
        source.failed = true;
        return 0;
    }
    source.position += read;
    return read;
}

// Fills the write slot of libsndfile's table; sounds are opened for reading, so nothing is
// written.
sf_count_t SourceWrite(const void*, sf_count_t, void*)
{
    return 0;
}

sf_count_t SourceTell(void* data)
{
    return static_cast<SoundSource*>(data)->position;
}

// libvorbisfile's callbacks over the same source.
size_t VorbisRead(void* buffer, size_t size, size_t count, void* data)
{
    // Follows fread, whose result counts items and not bytes; a size of 0 is answered before the
    // division.
    return size == 0 ? 0 : static_cast<size_t>(SourceRead(buffer, static_cast<sf_count_t>(size * count), data)) / size;
}

int VorbisSeek(void* data, ogg_int64_t offset, int whence)
{
    // Turns the position that SourceSeek returns into the 0 or -1 of fseek.
    return SourceSeek(offset, whence, data) < 0 ? -1 : 0;
}

long VorbisTell(void* data)
{
    return static_cast<long>(SourceTell(data));
}

// Peeks at the first four bytes and goes back to the start, so that the decoder chosen sees the
// whole stream. Anything shorter than four bytes is not Ogg.
bool IsOggStream(SoundSource& source)
{
    char magic[4] = {};
    const bool ogg = SourceRead(magic, sizeof(magic), &source) == sizeof(magic) && std::memcmp(magic, "OggS", 4) == 0;
    SourceSeek(0, SEEK_SET, &source);
    return ogg;
}

// A decoded sound holds at most this many frames (25 minutes of 44.1 kHz):
// the frame count a header claims is never trusted for an allocation.
constexpr int64_t kMostDecodedFrames = int64_t(1) << 26;
// Frames decoded per step; the samples grow only with what the data holds.
constexpr int64_t kDecodeStepFrames = 1 << 14;

// Decodes a whole Ogg Vorbis stream into 16-bit interleaved samples.
MixerResult DecodeVorbis(SoundSource& source, std::vector<int16_t>& samples, int& channels, int& frequency)
{
    // There is no close callback: the source belongs to the caller, so ov_clear leaves the file
    // open for createSound to close.
    const ov_callbacks callbacks{&VorbisRead, &VorbisSeek, nullptr, &VorbisTell};
    OggVorbis_File file;
    if (ov_open_callbacks(&source, &file, nullptr, 0, callbacks) != 0)
        return source.failed ? kResultFileBad : kResultFormat;
    const vorbis_info* info = ov_info(&file, -1);
    const ogg_int64_t frames = ov_pcm_total(&file, -1);
    MixerResult result = kResultOk;
    // UploadSamples has a mono and a stereo format, so other channel counts are turned away here.
    // ov_pcm_total gives a negative count for an error.
    if (info == nullptr || info->channels < 1 || info->channels > 2 || info->rate <= 0 || frames < 0)
        result = kResultFormat;
    else if (frames > kMostDecodedFrames)
        result = kResultMemory;
    else
    {
        channels = info->channels;
        frequency = static_cast<int>(info->rate);
        // One second of stereo at 44100 Hz is 44100 * 2 * 2 = 176400 bytes, taken in steps of at
        // most 65536.
        const size_t bytes = static_cast<size_t>(frames) * static_cast<size_t>(channels) * sizeof(int16_t);
        size_t done = 0;
        while (done < bytes)
        {
            const size_t step = std::min<size_t>(bytes - done, 1 << 16);
            // Asks for room one step beyond what has been decoded, so a header that claims far too
            // many frames does not size the buffer.
            samples.resize((done + step) / sizeof(int16_t));
            int section = 0;
            // ov_read often returns less than it was asked for, so the loop advances by the bytes
            // it got. The arguments 0, 2 and 1 ask for little-endian, 16-bit, signed samples.
            const long read = ov_read(&file, reinterpret_cast<char*>(samples.data()) + done, static_cast<int>(step), 0, 2, 1, &section);
            if (read <= 0)
            {
                // A hole in the stream, or its end before the length its header gave.
                result = source.failed ? kResultFileBad : kResultFileEndOfData;
                break;
            }
            done += static_cast<size_t>(read);
        }
        // Drops the part of the last step that was not filled, also after the stream broke off.
        samples.resize(done / sizeof(int16_t));
    }
    ov_clear(&file);
    return result;
}

// Decodes a whole encoded sound into 16-bit interleaved samples: Ogg Vorbis
// through libvorbisfile, every other format through libsndfile.
MixerResult Decode(SoundSource& source, std::vector<int16_t>& samples, int& channels, int& frequency)
{
    if (IsOggStream(source))
        return DecodeVorbis(source, samples, channels, frequency);
    SF_VIRTUAL_IO io{&SourceLength, &SourceSeek, &SourceRead, &SourceWrite, &SourceTell};
    SF_INFO info{};
    SNDFILE* file = sf_open_virtual(&io, SFM_READ, &info, &source);
    if (file == nullptr)
        return source.failed ? kResultFileBad : kResultFormat;
    MixerResult result = kResultOk;
    // The same limits as for Vorbis, checked before memory is asked for.
    if (info.channels < 1 || info.channels > 2 || info.samplerate <= 0 || info.frames < 0)
        result = kResultFormat;
    else if (info.frames > kMostDecodedFrames)
        result = kResultMemory;
    else
    {
        const size_t channelCount = static_cast<size_t>(info.channels);
        sf_count_t read = 0;
        while (read < info.frames)
        {
            const sf_count_t step = std::min(kDecodeStepFrames, info.frames - read);
            samples.resize(static_cast<size_t>(read + step) * channelCount);
            // libsndfile counts frames here, so the place in the buffer is frames times channels.
            // A short read ends the loop and is not tried again.
            const sf_count_t got = sf_readf_short(file, samples.data() + static_cast<size_t>(read) * channelCount, step);
            read += std::max<sf_count_t>(got, 0);
            if (got < step)
                break;
        }
        samples.resize(static_cast<size_t>(read) * channelCount);
        // A failed hook also leaves the frame count short, so it is tested first; otherwise a bad
        // file would be reported as one that ended early.
        if (source.failed)
            result = kResultFileBad;
        else if (read != info.frames)
            result = kResultFileEndOfData;
        channels = info.channels;
        frequency = info.samplerate;
    }
    sf_close(file);
    return result;
}

// Raw data has no header, so channels, rate, format and length come from the caller's info. The
// result is 16-bit like decoded sound, and trailing bytes that do not make a whole sample are
// ignored.
MixerResult ReadRawPCM(const CreateSoundInfo& info, const uint8_t* data, std::vector<int16_t>& samples)
{
    if (info.channels < 1 || info.channels > 2 || info.frequency <= 0)
        return kResultInvalidParam;
    if (info.format == kFormatPCM16)
    {
        samples.resize(info.length / sizeof(int16_t));
        std::memcpy(samples.data(), data, samples.size() * sizeof(int16_t));
    }
    else if (info.format == kFormatPCMFloat)
    {
        samples.resize(info.length / sizeof(float));
        for (size_t i = 0; i < samples.size(); ++i)
        {
            float value;
            std::memcpy(&value, data + i * sizeof(float), sizeof(float));
            // 1.0 becomes 32767, and -0.5 gives -16383.5, which lround takes to -16384. Values
            // beyond the range are clipped first, so that they fit in 16 bits.
            samples[i] = static_cast<int16_t>(std::lround(std::clamp(value, -1.0f, 1.0f) * 32767.0f));
        }
    }
    else
        return kResultFormat;
    return kResultOk;
}

bool UploadSamples(Sound& sound, const std::vector<int16_t>& samples)
{
    alGenBuffers(1, &sound.buffer);
    if (alGetError() != AL_NO_ERROR)
    {
        sound.buffer = 0;
        return false;
    }
    const ALenum format = sound.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    // OpenAL copies the samples into its buffer, so the caller may move or drop the vector
    // afterwards.
    alBufferData(sound.buffer, format, samples.data(), static_cast<ALsizei>(samples.size() * sizeof(int16_t)), sound.frequency);
    return alGetError() == AL_NO_ERROR;
}
}

// Channel ------------------------------------------------------------------------------------

MixerResult Channel::stop()
{
    if (IsReal())
        alSourceStop(source);
    // The channel is destroyed in here, so nothing of it may be read after the call. A loop over
    // the system's channels must expect the list to shrink by one.
    system->FinishChannel(*this);
    return kResultOk;
}

MixerResult Channel::setPaused(bool value)
{
    paused = value;
    // Before the start the flag is enough, because update does not start a paused channel. A
    // virtual voice needs no more either, since update does not advance paused channels.
    if (!started || !IsReal())
        return kResultOk;
    ALint state = 0;
    // The state is asked for first because alSourcePlay on a source that is already playing starts
    // it again from the beginning.
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    if (paused && state == AL_PLAYING)
        alSourcePause(source);
    else if (!paused && state == AL_PAUSED)
        alSourcePlay(source);
    return kResultOk;
}

MixerResult Channel::getPaused(bool* value)
{
    if (value == nullptr)
        return kResultInvalidParam;
    *value = paused;
    return kResultOk;
}

MixerResult Channel::setVolume(float value)
{
    // A negative volume becomes 0; there is no upper limit here.
    volume = std::max(0.0f, value);
    system->ApplyGain(*this);
    return kResultOk;
}

MixerResult Channel::setFrequency(float value)
{
    // Written as a negated comparison so that NaN is refused as well; the distance, pan level and
    // spread setters do the same.
    if (!(value >= 0.0f))
        return kResultInvalidParam;
    frequency = value;
    // A streamed channel is resampled by the kit itself.
    if (streamed || !IsReal() || sound == nullptr || sound->frequency <= 0)
        return kResultOk;
    // OpenAL Soft accepts pitches up to 255; 0 holds the voice (a stopped clock).
    const float pitch = std::clamp(frequency / static_cast<float>(sound->frequency), 0.0001f, 255.0f);
    // 22050 on a sound of 44100 Hz is a pitch of 0.5. appliedPitch remembers what the source has,
    // so an unchanged value makes no OpenAL call; BindVoice sets it to -1 to force the next one.
    if (pitch != appliedPitch)
        alSourcef(source, AL_PITCH, pitch);
    appliedPitch = pitch;
    return kResultOk;
}

MixerResult Channel::getFrequency(float* value)
{
    if (value == nullptr)
        return kResultInvalidParam;
    *value = frequency;
    return kResultOk;
}

MixerResult Channel::setPan(float value)
{
    const float clamped = std::clamp(value, -1.0f, 1.0f);
    const bool changed = clamped != pan;
    pan = clamped;
    // At pan level 1 the voice is placed by its 3D position alone, so the pan is kept but moves
    // nothing until the level drops.
    if (panLevel < 1.0f && changed)
        system->PlaceVoice(*this);
    return kResultOk;
}

MixerResult Channel::setMute(bool value)
{
    // Kept apart from the volume, so that unmuting brings the old level back.
    mute = value;
    system->ApplyGain(*this);
    return kResultOk;
}

MixerResult Channel::setPriority(int value)
{
    // A lower number ranks higher in AssignVoices, so channels of priority 0 are the last to lose
    // their source. A change counts from the next update, when voices are shared out.
    if (value < 0 || value > 256)
        return kResultInvalidParam;
    priority = value;
    return kResultOk;
}

MixerResult Channel::setChannelGroup(ChannelGroup* value)
{
    // Null means the master group. The group keeps no list of its channels; ChannelGroup::release
    // finds them by going through the system's list.
    group = value != nullptr ? value : system->master;
    system->ApplyGain(*this);
    return kResultOk;
}

MixerResult Channel::setDelay(DelayType type, unsigned int high, unsigned int low)
{
    if (type < 0 || type >= kDelayTypeCount)
        return kResultInvalidParam;
    // The 64-bit clock arrives in two halves: high 1 and low 0 is 4294967296. The other types in
    // range are accepted but store nothing.
    if (type == kDelayDSPClockStart)
        startClock = (uint64_t(high) << 32) | low;
    return kResultOk;
}

MixerResult Channel::setPosition(unsigned int value, TimeUnit unit)
{
    if (unit != kTimeUnitPCM && unit != kTimeUnitMS)
        return kResultInvalidParam;
    if (sound == nullptr)
        return kResultInvalidParam;
    // 1500 ms at 44100 Hz is frame 66150. The product is taken in 64 bits, so long positions do
    // not overflow before the division.
    const unsigned int frame = unit == kTimeUnitMS ? static_cast<unsigned int>(uint64_t(value) * sound->frequency / 1000) : value;
    if (frame > sound->frames)
        return kResultInvalidParam;
    // Stored in each case: virtual and streamed voices play from it, and BindVoice starts a new
    // source at it.
    streamPosition = frame;
    if (streamed || !IsReal())
        return kResultOk;
    alSourcei(source, AL_SAMPLE_OFFSET, static_cast<ALint>(frame));
    return alGetError() == AL_NO_ERROR ? kResultOk : kResultInvalidParam;
}

MixerResult Channel::getPosition(unsigned int* value, TimeUnit unit)
{
    if (value == nullptr || (unit != kTimeUnitPCM && unit != kTimeUnitMS))
        return kResultInvalidParam;
    if (sound == nullptr)
        return kResultInvalidParam;
    ALint frame = 0;
    // A plain source keeps its own offset in OpenAL, so streamPosition is current for virtual and
    // streamed channels alone. For a streamed one it is where the next block will start.
    if (streamed || !IsReal())
        frame = static_cast<ALint>(streamPosition);
    else
        alGetSourcei(source, AL_SAMPLE_OFFSET, &frame);
    *value = unit == kTimeUnitMS ? static_cast<unsigned int>(uint64_t(frame) * 1000 / sound->frequency) : static_cast<unsigned int>(frame);
    return kResultOk;
}

MixerResult Channel::setMode(uint32_t mode)
{
    // At least one of the two loop bits must be given. With both set the sound loops, since
    // kModeLoopNormal alone is read below.
    if ((mode & (kModeLoopOff | kModeLoopNormal)) == 0)
        return kResultInvalidParam;
    looping = (mode & kModeLoopNormal) != 0;
    // A streamed source must not loop, or it would repeat its queue; ReadSoundFrames wraps the
    // position instead.
    if (!streamed && IsReal())
        alSourcei(source, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
    return kResultOk;
}

MixerResult Channel::set3DAttributes(const Vector* newPosition, const Vector* newVelocity)
{
    // A null pointer leaves that attribute as it is. Comparing first spares the OpenAL calls and
    // the rolloff callback for a channel that is given the same values again.
    auto same = [](const Vector& a, const Vector& b) { return a.x == b.x && a.y == b.y && a.z == b.z; };
    const bool moved = newPosition != nullptr && !same(*newPosition, position);
    const bool sped = newVelocity != nullptr && !same(*newVelocity, velocity);
    if (!moved && !sped)
        return kResultOk;
    if (newPosition != nullptr)
        position = *newPosition;
    if (newVelocity != nullptr)
        velocity = *newVelocity;
    // At pan level 0 the position gives no direction, so the source stays where it is;
    // set3DPanLevel places it when the level changes.
    if (panLevel > 0.0f && moved)
        system->PlaceVoice(*this);
    if (sped && IsReal())
        SetSourceVector(source, AL_VELOCITY, velocity);
    system->ApplyGain(*this);
    return kResultOk;
}

MixerResult Channel::set3DMinMaxDistance(float minimum, float maximum)
{
    if (!(minimum >= 0.0f) || !(maximum >= minimum))
        return kResultInvalidParam;
    if (minimum == minDistance && maximum == maxDistance)
        return kResultOk;
    minDistance = minimum;
    maxDistance = maximum;
    // ApplyGain does not read the distances itself. It hands the channel to the rolloff callback,
    // which may, so the gain is worked out again.
    system->ApplyGain(*this);
    return kResultOk;
}

MixerResult Channel::set3DPanLevel(float level)
{
    if (!(level >= 0.0f && level <= 1.0f))
        return kResultInvalidParam;
    if (level == panLevel)
        return kResultOk;
    panLevel = level;
    // The level decides both where the voice is heard and how much the rolloff counts, so place
    // and gain are renewed together.
    system->PlaceVoice(*this);
    system->ApplyGain(*this);
    return kResultOk;
}

MixerResult Channel::set3DSpread(float angle)
{
    if (!(angle >= 0.0f && angle <= 360.0f))
        return kResultInvalidParam;
    spread = angle;
    // The spread reaches OpenAL as a source radius, which PlaceVoice works out from it.
    system->PlaceVoice(*this);
    return kResultOk;
}

MixerResult Channel::set3DConeOrientation(const Vector* orientation)
{
    if (orientation == nullptr)
        return kResultInvalidParam;
    coneOrientation = *orientation;
    if (IsReal())
        SetSourceVector(source, AL_DIRECTION, *orientation);
    return kResultOk;
}

MixerResult Channel::get3DConeOrientation(Vector* orientation)
{
    if (orientation == nullptr)
        return kResultInvalidParam;
    *orientation = coneOrientation;
    return kResultOk;
}

MixerResult Channel::setReverbProperties(const ReverbChannelProperties* properties)
{
    if (properties == nullptr)
        return kResultInvalidParam;
    reverb = *properties;
    // Of these properties ApplyGain reads `direct`, a level in millibels: -2000 multiplies the
    // gain by 10 to the power of -1, which is 0.1.
    system->ApplyGain(*this);
    return kResultOk;
}

MixerResult Channel::getReverbProperties(ReverbChannelProperties* properties)
{
    if (properties == nullptr)
        return kResultInvalidParam;
    *properties = reverb;
    return kResultOk;
}

MixerResult Channel::isPlaying(bool* playing)
{
    if (playing == nullptr)
        return kResultInvalidParam;
    // A virtual voice plays on until the update finds it past its end.
    ALint state = AL_PLAYING;
    // A channel that waits for its start counts as playing, and so does a paused one. A started
    // source that OpenAL has stopped does not.
    if (IsReal())
        alGetSourcei(source, AL_SOURCE_STATE, &state);
    *playing = !started || state == AL_PLAYING || state == AL_PAUSED;
    return kResultOk;
}

MixerResult Channel::getWaveData(float* data, int count, int soundChannel)
{
    if (data == nullptr || count < 0 || soundChannel < 0)
        return kResultInvalidParam;
    // The zeros stand wherever there is nothing to show: for a paused, muted or virtual channel,
    // or before the start of the sound. Otherwise the caller gets the last `count` samples before
    // the current position, scaled by the gain.
    std::fill(data, data + count, 0.0f);
    const int channelCount = sound != nullptr ? sound->channels : system->GetOutputChannelCount();
    if (soundChannel >= channelCount)
        return kResultInvalidParam;
    bool playing = false;
    isPlaying(&playing);
    if (!started || !playing || paused || mute || !IsReal())
        return kResultOk;
    // appliedGain is negative while the source has been given none; the channel's own volume is
    // used then.
    const float gain = appliedGain >= 0.0f ? appliedGain : volume;
    if (streamed)
    {
        const auto frames = static_cast<int>(lastStreamedBlock.size() / static_cast<size_t>(channelCount));
        // A short block goes to the end of the result: for a count of 512 and a block of 400
        // frames the first sample written is data[112], and the zeros before it stay.
        const int taken = std::min(count, frames);
        for (int i = 0; i < taken; ++i)
            data[count - taken + i] = gain * lastStreamedBlock[static_cast<size_t>((frames - taken + i) * channelCount + soundChannel)];
        return kResultOk;
    }
    if (sound == nullptr || sound->samples.empty() || sound->frames == 0)
        return kResultOk;
    ALint position = 0;
    alGetSourcei(source, AL_SAMPLE_OFFSET, &position);
    const auto length = static_cast<int64_t>(sound->frames);
    for (int i = 0; i < count; ++i)
    {
        // Counts back from the play position: at position 1000 with a count of 256, i = 0 reads
        // frame 744 and i = 255 reads frame 999.
        int64_t frame = static_cast<int64_t>(position) - count + i;
        // Before the start of a loop comes its end: frame -5 of a 1000-frame sound becomes 995.
        // The second remainder is needed because % keeps the sign of a negative frame.
        if (frame < 0 && looping)
            frame = ((frame % length) + length) % length;
        if (frame < 0 || frame >= length)
            continue;
        data[i] = gain * sound->samples[static_cast<size_t>(frame * channelCount + soundChannel)] / 32768.0f;
    }
    return kResultOk;
}

MixerResult Channel::isVirtual(bool* value)
{
    if (value == nullptr)
        return kResultInvalidParam;
    *value = !IsReal();
    return kResultOk;
}

MixerResult Channel::getCurrentSound(Sound** current)
{
    if (current == nullptr)
        return kResultInvalidParam;
    *current = sound;
    return kResultOk;
}

MixerResult Channel::setUserData(void* value)
{
    userData = value;
    return kResultOk;
}

MixerResult Channel::getUserData(void** value)
{
    if (value == nullptr)
        return kResultInvalidParam;
    *value = userData;
    return kResultOk;
}

MixerResult Channel::setCallback(ChannelCallback value)
{
    // FinishChannel calls it with kChannelCallbackEnd just before the channel is destroyed,
    // whether the sound ended or was stopped.
    callback = value;
    return kResultOk;
}

// ChannelGroup -------------------------------------------------------------------------------

MixerResult ChannelGroup::addGroup(ChannelGroup* child)
{
    if (child == nullptr || child == this)
        return kResultInvalidParam;
    // Refuses a child that is already above this group. Accepting it would close the chain of
    // parents into a ring, and walks such as EffectiveVolume would not end.
    for (const ChannelGroup* ancestor = parent; ancestor != nullptr; ancestor = ancestor->parent)
        if (ancestor == child)
            return kResultInvalidParam;
    // The parent pointer is the whole link, so moving a group takes one assignment.
    child->parent = this;
    system->ApplyAllGains();
    return kResultOk;
}

MixerResult ChannelGroup::getParentGroup(ChannelGroup** parentGroup)
{
    if (parentGroup == nullptr)
        return kResultInvalidParam;
    *parentGroup = parent;
    return kResultOk;
}

MixerResult ChannelGroup::addDSP(DSP* dsp, void*)
{
    if (dsp == nullptr)
        return kResultInvalidParam;
    // A unit is in one group at a time, so it leaves its old one first. It goes to the front of
    // the list, and units run from the back, so the unit added last runs last.
    dsp->remove();
    dsps.insert(dsps.begin(), dsp);
    dsp->group = this;
    system->ApplyAllGains();
    return kResultOk;
}

MixerResult ChannelGroup::setVolume(float value)
{
    volume = std::max(0.0f, value);
    system->ApplyAllGains();
    return kResultOk;
}

MixerResult ChannelGroup::setAudibilityFactor(float factor)
{
    if (!(factor >= 0.0f))
        return kResultInvalidParam;
    // Counts for the ranking of voices and not for loudness. The channels take it up the next time
    // their gains are applied, at the latest in the next update.
    audibilityFactor = factor;
    return kResultOk;
}

MixerResult ChannelGroup::getVolume(float* value)
{
    if (value == nullptr)
        return kResultInvalidParam;
    *value = volume;
    return kResultOk;
}

// Multiplies the volumes up to and including the master: 0.5 under a parent at 0.8 under a master
// at 1 gives 0.4.
float ChannelGroup::EffectiveVolume() const
{
    float product = 1.0f;
    for (const ChannelGroup* group = this; group != nullptr; group = group->parent)
        product *= group->volume;
    return product;
}

MixerResult ChannelGroup::release()
{
    // The master is what channels fall back to, so it goes away in close and not here.
    if (this == system->master)
        return kResultInvalidParam;
    // Held in a local because `this` is gone after DeleteObject and the gains are applied after
    // that. Before it, each channel, child group and unit that points here is moved or detached.
    System& owner = *system;
    for (Channel* channel : owner.channels)
        if (channel->group == this)
            channel->group = owner.master;
    // Child groups move up to this group's parent.
    for (ChannelGroup* other : owner.groups)
        if (other->parent == this)
            other->parent = parent;
    // The units live on without a group; DSP::remove then finds nothing to take them out of.
    for (DSP* dsp : dsps)
        dsp->group = nullptr;
    owner.groups.erase(std::find(owner.groups.begin(), owner.groups.end(), this));
    DeleteObject(owner, this, kMemoryObject);
    owner.ApplyAllGains();
    return kResultOk;
}

// DSP ----------------------------------------------------------------------------------------

MixerResult DSP::release()
{
    System& owner = *system;
    // The unit leaves its group first, so that no gain or filter pass meets it while it goes away.
    // Its own release callback follows while the object is still whole, before the channels that
    // play it are stopped.
    remove();
    if (description.release != nullptr)
        description.release(this);
    // stop() takes the channel out of the list and the next one moves into slot i, so the index
    // grows only when nothing was removed.
    for (size_t i = 0; i < owner.channels.size();)
    {
        if (owner.channels[i]->playedDSP == this)
            owner.channels[i]->stop();
        else
            ++i;
    }
    owner.units.erase(std::find(owner.units.begin(), owner.units.end(), this));
    DeleteObject(owner, this, kMemoryDSP);
    return kResultOk;
}

MixerResult DSP::remove()
{
    // A unit in no group is not an error: addDSP and release call this without checking.
    if (group == nullptr)
        return kResultOk;
    auto& chain = group->dsps;
    chain.erase(std::find(chain.begin(), chain.end(), this));
    group = nullptr;
    system->ApplyAllGains();
    return kResultOk;
}

MixerResult DSP::setBypass(bool value)
{
    bypass = value;
    // Applying the gains also renews each channel's filter, which is where a low-pass unit takes
    // effect.
    system->ApplyAllGains();
    return kResultOk;
}

MixerResult DSP::getBypass(bool* value)
{
    if (value == nullptr)
        return kResultInvalidParam;
    *value = bypass;
    return kResultOk;
}

MixerResult DSP::setActive(bool value)
{
    active = value;
    system->ApplyAllGains();
    return kResultOk;
}

MixerResult DSP::getActive(bool* value)
{
    if (value == nullptr)
        return kResultInvalidParam;
    *value = active;
    return kResultOk;
}

MixerResult DSP::setParameter(int index, float value)
{
    // A custom unit's own callback takes the value; without one the call succeeds and nothing is
    // stored.
    if (type == kDSPTypeCustom)
    {
        if (index < 0 || index >= description.parameterCount)
            return kResultInvalidParam;
        return description.setParameter != nullptr ? description.setParameter(this, index, value) : kResultOk;
    }
    if (type != kDSPTypeLowPass || !std::isfinite(value))
        return kResultInvalidParam;
    // Finite values out of range are clipped and not refused: a cutoff of 5 becomes 10 and one of
    // 30000 becomes 22000.
    if (index == kLowPassCutoff)
        cutoff = std::clamp(value, 10.0f, 22000.0f);
    else if (index == kLowPassResonance)
        resonance = std::clamp(value, 1.0f, 10.0f);
    else
        return kResultInvalidParam;
    system->ApplyAllGains();
    return kResultOk;
}

MixerResult DSP::getParameter(int index, float* value)
{
    if (value != nullptr && type == kDSPTypeCustom)
    {
        if (index < 0 || index >= description.parameterCount)
            return kResultInvalidParam;
        // Without a callback there is no value to give, so this reports it, unlike setParameter.
        return description.getParameter != nullptr ? description.getParameter(this, index, value) : kResultUnsupported;
    }
    if (value == nullptr || type != kDSPTypeLowPass || (index != kLowPassCutoff && index != kLowPassResonance))
        return kResultInvalidParam;
    *value = index == kLowPassCutoff ? cutoff : resonance;
    return kResultOk;
}

MixerResult DSP::setUserData(void* value)
{
    userData = value;
    return kResultOk;
}

MixerResult DSP::getUserData(void** value)
{
    if (value == nullptr)
        return kResultInvalidParam;
    *value = userData;
    return kResultOk;
}

MixerResult DSP::reset()
{
    return description.reset != nullptr ? description.reset(this) : kResultOk;
}

MixerResult DSP::getNumParameters(int* count)
{
    if (count == nullptr)
        return kResultInvalidParam;
    *count = type == kDSPTypeCustom ? description.parameterCount : type == kDSPTypeLowPass ? 2 : 0;
    return kResultOk;
}

// Sound --------------------------------------------------------------------------------------

MixerResult Sound::release()
{
    System& owner = *system;
    // Channels that play the sound are stopped before its buffer goes, because OpenAL refuses to
    // delete a buffer that is still attached to a source.
    for (size_t i = 0; i < owner.channels.size();)
    {
        if (owner.channels[i]->sound == this)
            owner.channels[i]->stop();
        else
            ++i;
    }
    if (buffer != 0)
        alDeleteBuffers(1, &buffer);
    {
        // The same lock covers the insertion in createSound and the walk in update.
        std::lock_guard<std::mutex> lock(owner.soundsLock);
        owner.sounds.erase(std::find(owner.sounds.begin(), owner.sounds.end(), this));
    }
    DeleteObject(owner, this, kMemorySample);
    return kResultOk;
}

MixerResult Sound::getOpenState(OpenState* state)
{
    if (state == nullptr)
        return kResultInvalidParam;
    *state = openState;
    return kResultOk;
}

// A sound has no parts here: the count is 0, and getSubSound accepts no index.
MixerResult Sound::getNumSubSounds(int* count)
{
    if (count == nullptr)
        return kResultInvalidParam;
    *count = 0;
    return kResultOk;
}

MixerResult Sound::getSubSound(int, Sound** subSound)
{
    if (subSound != nullptr)
        *subSound = nullptr;
    return kResultInvalidParam;
}

MixerResult Sound::getLength(unsigned int* length, TimeUnit unit)
{
    if (length == nullptr || openState != kOpenReady)
        return length == nullptr ? kResultInvalidParam : kResultNotReady;
    // 88200 frames at 44100 Hz are 2000 ms. In raw bytes, as stereo, they are 88200 * 2 * 2 =
    // 352800: the size of the decoded 16-bit samples and not of the encoded file.
    if (unit == kTimeUnitPCM)
        *length = frames;
    else if (unit == kTimeUnitMS)
        *length = static_cast<unsigned int>(uint64_t(frames) * 1000 / static_cast<uint64_t>(frequency));
    else if (unit == kTimeUnitRawBytes)
        *length = frames * static_cast<unsigned int>(channels) * sizeof(int16_t);
    else
        return kResultInvalidParam;
    return kResultOk;
}

MixerResult Sound::getFormat(int* channelCount, int* rate)
{
    if (channelCount != nullptr)
        *channelCount = channels;
    if (rate != nullptr)
        *rate = frequency;
    return kResultOk;
}

MixerResult Sound::setLoopPoints(unsigned int start, TimeUnit startUnit, unsigned int end, TimeUnit endUnit)
{
    // Loop points are taken in frames, with the start before the end and the end at most the
    // sound's length.
    if (startUnit != kTimeUnitPCM || endUnit != kTimeUnitPCM || start >= end || end > frames)
        return kResultInvalidParam;
    loopStart = start;
    loopEnd = end;
    return kResultOk;
}

MixerResult Sound::setUserData(void* value)
{
    userData = value;
    return kResultOk;
}

MixerResult Sound::getUserData(void** value)
{
    if (value == nullptr)
        return kResultInvalidParam;
    *value = userData;
    return kResultOk;
}

MixerResult Sound::getMode(uint32_t* value)
{
    if (value == nullptr)
        return kResultInvalidParam;
    *value = mode;
    return kResultOk;
}

// System -------------------------------------------------------------------------------------

MixerResult CreateSystem(System** system, const MemoryHooks* hooks)
{
    if (system == nullptr || hooks == nullptr || hooks->allocate == nullptr || hooks->free == nullptr)
        return kResultInvalidParam;
    // The system itself comes from the caller's hooks, which is why both must be there. The
    // pointer to them is kept and nothing is copied, so the table must outlive the system.
    void* block = hooks->allocate(sizeof(System), kMemoryObject);
    if (block == nullptr)
        return kResultMemory;
    *system = new (block) System();
    (*system)->memory = hooks;
    return kResultOk;
}

void* System::Allocate(size_t size, uint32_t memoryType)
{
    return memory->allocate(static_cast<unsigned int>(size), memoryType);
}

void System::Free(void* block, uint32_t memoryType)
{
    memory->free(block, memoryType);
}

MixerResult System::release()
{
    close();
    // The pointer is a member and is gone once the destructor has run, so it is copied first.
    // close comes before that because it frees the remaining objects through the same hooks.
    const MemoryHooks* hooks = memory;
    this->~System();
    hooks->free(this, kMemoryObject);
    return kResultOk;
}

MixerResult System::setOutput(OutputType value)
{
    // The output is fixed by init, which opens the host stream for it. One test covers two errors:
    // too late gives kResultUnsupported, an unknown type kResultInvalidParam.
    if (initialised || (value != kOutputAuto && value != kOutputNoSound))
        return initialised ? kResultUnsupported : kResultInvalidParam;
    output = value;
    return kResultOk;
}

MixerResult System::getOutput(OutputType* value)
{
    if (value == nullptr)
        return kResultInvalidParam;
    *value = output;
    return kResultOk;
}

MixerResult System::getNumDrivers(int* count)
{
    if (count == nullptr)
        return kResultInvalidParam;
    // A headless host has no output device of its own.
    *count = output == kOutputNoSound || PlatformHost::IsHeadless() ? 0 : 1;
    return kResultOk;
}

MixerResult System::getDriver(int* value)
{
    if (value == nullptr)
        return kResultInvalidParam;
    *value = driver;
    return kResultOk;
}

MixerResult System::setDriver(int value)
{
    int count = 0;
    getNumDrivers(&count);
    // Driver 0 is accepted even when there are no drivers, so choosing the first one also works on
    // a headless host.
    if (value < 0 || (value > 0 && value >= count))
        return kResultInvalidParam;
    driver = value;
    return kResultOk;
}

MixerResult System::getDriverInfo(int index, char* name, int nameLength, uint8_t guid[16])
{
    if (index != 0)
        return kResultInvalidParam;
    if (name != nullptr && nameLength > 0)
    {
        // strncpy leaves no terminator when the name fills its room, so the last byte is set by
        // hand.
        std::strncpy(name, kHostOutputName, static_cast<size_t>(nameLength) - 1);
        name[nameLength - 1] = '\0';
    }
    if (guid != nullptr)
    {
        // The identifier is the start of the driver's name, with zeros behind it where the name is
        // shorter, so it is the same each time.
        std::memset(guid, 0, 16);
        std::memcpy(guid, kHostOutputName, std::min<size_t>(16, std::strlen(kHostOutputName)));
    }
    return kResultOk;
}

MixerResult System::getDriverCaps(int, uint32_t* caps, int* driverSpeakerMode)
{
    if (caps != nullptr)
        *caps = 0;
    // OpenAL Soft mixes in stereo here.
    if (driverSpeakerMode != nullptr)
        *driverSpeakerMode = 2;
    return kResultOk;
}

MixerResult System::setSpeakerMode(int value)
{
    if (initialised)
        return kResultUnsupported;
    if (value < 1 || value > 7)
        return kResultInvalidParam;
    speakerMode = value;
    return kResultOk;
}

MixerResult System::getDSPBufferSize(unsigned int* length, int* count)
{
    if (length != nullptr)
        *length = blockLength;
    if (count != nullptr)
        *count = blockCount;
    return kResultOk;
}

MixerResult System::setDSPBufferSize(unsigned int length, int count)
{
    if (initialised)
        return kResultUnsupported;
    if (length < 64 || length > 8192 || count < 2 || count > 16)
        return kResultInvalidParam;
    blockLength = length;
    blockCount = count;
    return kResultOk;
}

MixerResult System::getSoftwareFormat(int* rate, int* format, int* outputChannels, int* maxInputChannels, int* resampler)
{
    if (rate != nullptr)
        *rate = softwareRate;
    if (format != nullptr)
        *format = kFormatPCMFloat;
    if (outputChannels != nullptr)
        *outputChannels = 2;
    if (maxInputChannels != nullptr)
        *maxInputChannels = 2;
    if (resampler != nullptr)
        *resampler = 0;
    return kResultOk;
}

MixerResult System::setSoftwareFormat(int rate, int, int, int maxInputChannels, int)
{
    // The rate is the one value kept: the mix is stereo float whatever is asked for. init and the
    // clock are built on the rate, so it cannot change afterwards.
    if (initialised)
        return kResultUnsupported;
    if (rate < 8000 || rate > 96000 || maxInputChannels < 0 || maxInputChannels > 8)
        return kResultInvalidParam;
    softwareRate = rate;
    return kResultOk;
}

MixerResult System::setSoftwareChannels(int count)
{
    if (initialised)
        return kResultUnsupported;
    if (count < 0 || count > 255)
        return kResultInvalidParam;
    // The most channels that may hold an OpenAL source at once. The rest play as virtual voices,
    // and 0 makes all of them virtual.
    softwareChannels = count;
    return kResultOk;
}

MixerResult System::setStreamBufferSize(unsigned int size, TimeUnit unit)
{
    // Checked but not stored: sounds are decoded whole, and streamed blocks take their length from
    // update.
    return size >= 256 && (unit == kTimeUnitRawBytes || unit == kTimeUnitMS || unit == kTimeUnitPCM) ? kResultOk
                                                                                                      : kResultInvalidParam;
}

MixerResult System::setFileSystem(const FileHooks* hooks, int)
{
    if (hooks == nullptr)
    {
        // Without hooks createSound answers kResultFileNotFound for a named file; sounds from
        // memory still work.
        hasFileHooks = false;
        return kResultOk;
    }
    if (hooks->open == nullptr || hooks->close == nullptr || hooks->read == nullptr || hooks->seek == nullptr)
        return kResultInvalidParam;
    // The hooks are copied, so the caller's struct need not live on, unlike the memory hooks.
    files = *hooks;
    hasFileHooks = true;
    return kResultOk;
}

MixerResult System::setCallback(SystemCallback callback)
{
    systemCallback = callback;
    return kResultOk;
}

MixerResult System::set3DRolloffCallback(RolloffCallback callback)
{
    rolloffCallback = callback;
    ApplyAllGains();
    return kResultOk;
}

MixerResult System::set3DSettings(float dopplerScale, float distanceFactor, float rolloff)
{
    if (!(dopplerScale >= 0.0f) || !(distanceFactor > 0.0f) || !(rolloff >= 0.0f))
        return kResultInvalidParam;
    rolloffScale = rolloff;
    if (context != nullptr)
        alDopplerFactor(dopplerScale);
    ApplyAllGains();
    return kResultOk;
}

MixerResult System::set3DListenerAttributes(const Vector* position, const Vector* velocity, const Vector* forward,
                                            const Vector* up)
{
    if (context == nullptr)
        return kResultNotReady;
    if (position != nullptr)
    {
        listenerPosition = *position;
        SetListenerVector(AL_POSITION, *position);
    }
    if (velocity != nullptr)
        SetListenerVector(AL_VELOCITY, *velocity);
    // OpenAL takes the orientation as one set of six numbers, so forward and up count only when
    // both are given.
    if (forward != nullptr && up != nullptr)
    {
        listenerForward = *forward;
        listenerUp = *up;
        const float orientation[6] = {forward->x, forward->y, -forward->z, up->x, up->y, -up->z};
        alListenerfv(AL_ORIENTATION, orientation);
    }
    // A voice below pan level 1 is placed relative to the listener, so it must be placed again
    // when the listener moves. At level 1 OpenAL works from world positions, and only a spread
    // needs this, because its radius grows with the distance. At level 0 nothing depends on the
    // listener.
    for (Channel* channel : channels)
        if (channel->panLevel > 0.0f && (channel->panLevel < 1.0f || channel->spread > 0.0f))
            PlaceVoice(*channel);
    ApplyAllGains();
    return kResultOk;
}

MixerResult System::getVersion(unsigned int* version)
{
    if (version == nullptr)
        return kResultInvalidParam;
    *version = 0x00010000;
    return kResultOk;
}

MixerResult System::registerOutput(const OutputDescription* description, unsigned int* handle)
{
    if (description == nullptr || handle == nullptr || description->version != kOutputPluginVersion ||
        description->getNumDrivers == nullptr || description->getDriverName == nullptr || description->init == nullptr)
        return kResultInvalidParam;
    // The description is copied, and the handle is its index in the list. close clears the list,
    // so handles do not outlast it.
    outputPlugins.push_back(*description);
    *handle = static_cast<unsigned int>(outputPlugins.size() - 1);
    return kResultOk;
}

MixerResult System::createOutputRecorder(unsigned int handle, OutputRecorder** recorder)
{
    if (recorder == nullptr || handle >= outputPlugins.size())
        return kResultInvalidParam;
    *recorder = NewObject<OutputRecorder>(*this, kMemoryObject);
    if (*recorder == nullptr)
        return kResultMemory;
    (*recorder)->description = outputPlugins[handle];
    recorders.push_back(*recorder);
    // Before init the recorder waits in the list and init starts it. If it is refused here, it
    // stays listed, unstarted, until close deletes it.
    if (initialised && !StartRecorder(**recorder))
        return kResultOutputInit;
    return kResultOk;
}

bool System::StartRecorder(OutputRecorder& recorder)
{
    int drivers = 0;
    // Begins as a format that is not accepted, so a plug-in has to set float itself to count as
    // started. The chain below stops at the first refusal: one without a driver is not asked for a
    // name, nor initialised.
    SoundFormat format = kFormatPCM16;
    recorder.started = recorder.description.getNumDrivers(&drivers) == kResultOk && drivers > 0 &&
                       recorder.description.getDriverName(0, recorder.driverName, sizeof(recorder.driverName)) == kResultOk &&
                       recorder.description.init(&recorder, softwareRate, GetOutputChannelCount(), &format) == kResultOk &&
                       format == kFormatPCMFloat;
    return recorder.started;
}

MixerResult System::init(int maxChannelCount, uint32_t, void*)
{
    if (initialised)
        return kResultUnsupported;
    if (maxChannelCount < 1 || maxChannelCount > 4095)
        return kResultInvalidParam;
    maxChannels = maxChannelCount;
    if (!LoadLoopback())
        return kResultOutputInit;
    // A loopback device renders when it is asked to, which lets update tie the mix to its own
    // clock.
    auto* alDevice = s_LoopbackOpen(nullptr);
    if (alDevice == nullptr)
        return kResultOutputInit;
    if (!s_RenderFormatSupported(alDevice, softwareRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT))
    {
        alcCloseDevice(alDevice);
        return kResultFormat;
    }
    // Pairs of a key and a value, ended by 0. The number of sources asked for is at least 1, as
    // softwareChannels may be 0.
    const ALCint attributes[] = {ALC_FREQUENCY,           softwareRate,    ALC_MONO_SOURCES,    std::max(softwareChannels, 1),
                                 ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                                 0};
    ALCcontext* alContext = alcCreateContext(alDevice, attributes);
    // Each failure up to the point where the members are set undoes by hand what has been made so
    // far, in reverse order.
    if (alContext == nullptr || !alcMakeContextCurrent(alContext))
    {
        if (alContext != nullptr)
            alcDestroyContext(alContext);
        alcCloseDevice(alDevice);
        return kResultOutputInit;
    }
    // In the other cases hostStream stays null and update does not feed it.
    if (output == kOutputAuto && !PlatformHost::IsHeadless())
    {
        hostStream = PlatformHost::OpenHostAudioStream(softwareRate, GetOutputChannelCount());
        if (hostStream == nullptr)
        {
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(alContext);
            alcCloseDevice(alDevice);
            return kResultOutputInit;
        }
    }
    // From here on close can clean up, because it frees whatever these members hold.
    device = alDevice;
    context = alContext;
    // Distance gain is the rolloff callback's, or none: OpenAL's own model stays off.
    alDistanceModel(AL_NONE);
    radiusSupported = alIsExtensionPresent("AL_EXT_SOURCE_RADIUS") == AL_TRUE;
    LoadEffects(alDevice);
    master = NewObject<ChannelGroup>(*this, kMemoryObject);
    if (master == nullptr)
    {
        close();
        return kResultMemory;
    }
    master->system = this;
    std::strcpy(master->name, "ChannelGroup");
    dspClock = 0;
    listenerPosition = Vector();
    // Frame 0 of the DSP clock is this moment; update measures the elapsed time from it.
    clockStart = PlatformHost::GetTimeSinceStartup();
    initialised = true;
    // A recorder its plug-in refuses stays unstarted; the mix plays on.
    for (OutputRecorder* recorder : recorders)
        StartRecorder(*recorder);
    return kResultOk;
}

MixerResult System::close()
{
    // Channels refer to sounds, units and groups, so they go first. The OpenAL context goes after
    // all of these, because deleting sources and buffers needs it to be current. Each loop ends
    // because stop and release take their object out of the list.
    while (!channels.empty())
        channels.back()->stop();
    while (!sounds.empty())
        sounds.back()->release();
    while (!units.empty())
        units.back()->release();
    while (!groups.empty())
        groups.back()->release();
    for (OutputRecorder* recorder : recorders)
        DeleteObject(*this, recorder, kMemoryObject);
    recorders.clear();
    outputPlugins.clear();
    // Deleted after the other groups, whose release still moves channels to the master.
    if (master != nullptr)
    {
        DeleteObject(*this, master, kMemoryObject);
        master = nullptr;
    }
    if (context != nullptr)
    {
        // A context has to stop being the current one before it is destroyed.
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(static_cast<ALCcontext*>(context));
        context = nullptr;
    }
    if (device != nullptr)
    {
        alcCloseDevice(static_cast<ALCdevice*>(device));
        device = nullptr;
    }
    PlatformHost::CloseHostAudioStream(hostStream);
    hostStream = nullptr;
    rendered.clear();
    initialised = false;
    return kResultOk;
}

MixerResult System::update()
{
    if (!initialised)
        return kResultNotReady;
    // Non-blocking sounds finish opening here.
    {
        std::lock_guard<std::mutex> lock(soundsLock);
        for (Sound* sound : sounds)
        {
            if (sound->openState != kOpenLoading)
                continue;
            // The sound was decoded in createSound; only its OpenAL buffer is made here. The
            // samples are kept either way, and openState tells whether the sound can be played.
            sound->openState = UploadSamples(*sound, sound->pending) ? kOpenReady : kOpenError;
            sound->samples = std::move(sound->pending);
            sound->pending = {};
        }
    }
    // The DSP clock follows the host clock (virtual in headless runs).
    const double elapsed = PlatformHost::GetTimeSinceStartup() - clockStart;
    // The target counts from the start of the clock, so rounding errors do not add up. At 48000
    // Hz, 1.5 seconds is frame 72000; with the clock at 71200, 800 frames are due. A target behind
    // the clock gives 0.
    const uint64_t target = elapsed > 0.0 ? static_cast<uint64_t>(std::llround(elapsed * softwareRate)) : 0;
    uint64_t pending = target > dspClock ? target - dspClock : 0;
    const uint64_t maxCatchUp = static_cast<uint64_t>(kMaxCatchUpSeconds * softwareRate);
    // After a stall of 3 seconds at 48000 Hz 144000 frames are due: the clock skips 96000 and
    // 48000 are rendered, so it still ends at the target.
    if (pending > maxCatchUp)
    {
        // A stalled clock skips what it cannot render.
        dspClock += pending - maxCatchUp;
        pending = maxCatchUp;
    }
    // Done before anything advances, so that a channel which has just gained or lost its source is
    // advanced in the right way in this update.
    AssignVoices();
    // Channels already running come first and those that start follow in the loop below. The other
    // way round, a new channel would be advanced twice.
    for (Channel* channel : channels)
        if (channel->started && !channel->paused)
            AdvanceChannel(*channel, static_cast<unsigned int>(pending));
    for (Channel* channel : channels)
    {
        // With the clock at 1000 and 800 frames due, a start at 1700 is met now, and the channel
        // begins with the first of these frames. Starts are therefore as exact as one update.
        if (!channel->started && !channel->paused && channel->startClock <= dspClock + pending)
        {
            StartChannel(*channel);
            // A streamed channel has nothing queued yet; StreamChannel plays it once its first
            // block is there.
            if (channel->IsReal() && !channel->streamed)
                alSourcePlay(channel->source);
            AdvanceChannel(*channel, static_cast<unsigned int>(pending));
        }
    }
    {
        // Without a reader the buffer is only scratch space for the mix.
        const size_t offset = keepRenderedFrames ? rendered.size() : 0;
        rendered.resize(offset + static_cast<size_t>(pending) * 2);
        // Sources on a loopback device move on through this call, so whatever was set above holds
        // from the first of these frames.
        s_RenderSamples(static_cast<ALCdevice*>(device), rendered.data() + offset, static_cast<ALCsizei>(pending));
        if (hostStream != nullptr)
            FeedHostOutput(rendered.data() + offset, static_cast<size_t>(pending));
        // With a reader the oldest frames go once more than kMaxKeptFrames are held: 480000
        // frames, or 960000 floats as there are two to a frame.
        if (!keepRenderedFrames)
            rendered.clear();
        else if (rendered.size() > kMaxKeptFrames * 2)
            rendered.erase(rendered.begin(), rendered.end() - static_cast<ptrdiff_t>(kMaxKeptFrames * 2));
    }
    // Moved on after rendering, so during the loops above dspClock is the first frame of the
    // block.
    dspClock += pending;
    RunMasterUnits(static_cast<unsigned int>(pending));
    // Voices that ended.
    for (size_t i = 0; i < channels.size();)
    {
        Channel* channel = channels[i];
        if (!channel->IsReal())
        {
            // A virtual voice has no source to ask, so its end is the flag that AdvanceVirtual
            // sets.
            if (channel->started && channel->streamEnded)
                FinishChannel(*channel);
            else
                ++i;
            continue;
        }
        ALint state = 0;
        alGetSourcei(channel->source, AL_SOURCE_STATE, &state);
        if (channel->streamed)
        {
            ALint processed = 0;
            alGetSourcei(channel->source, AL_BUFFERS_PROCESSED, &processed);
            if (processed > 0 && state != AL_STOPPED)
            {
                // OpenAL works through its queue in order, so the blocks already heard are the
                // first `processed` names in queuedBuffers. They are unqueued, deleted and cut
                // from the list together, which keeps the two in step.
                std::vector<unsigned int>& queued = channel->queuedBuffers;
                alSourceUnqueueBuffers(channel->source, processed, queued.data());
                alDeleteBuffers(processed, queued.data());
                queued.erase(queued.begin(), queued.begin() + processed);
            }
            // A stream that ran dry before its end plays on.
            if (state == AL_STOPPED && !channel->streamEnded)
            {
                alSourcePlay(channel->source);
                state = AL_PLAYING;
            }
        }
        // FinishChannel takes the channel out of the list, so i already points at the next one.
        if (channel->started && state == AL_STOPPED)
            FinishChannel(*channel);
        else
            ++i;
    }
    ApplyAllGains();
    return kResultOk;
}

MixerResult System::getDSPClock(unsigned int* high, unsigned int* low)
{
    if (high == nullptr || low == nullptr)
        return kResultInvalidParam;
    *high = static_cast<unsigned int>(dspClock >> 32);
    *low = static_cast<unsigned int>(dspClock & 0xffffffffu);
    return kResultOk;
}

MixerResult System::getMasterChannelGroup(ChannelGroup** group)
{
    if (group == nullptr)
        return kResultInvalidParam;
    *group = master;
    return master != nullptr ? kResultOk : kResultNotReady;
}

MixerResult System::createChannelGroup(const char* name, ChannelGroup** group)
{
    if (group == nullptr || !initialised)
        return group == nullptr ? kResultInvalidParam : kResultNotReady;
    ChannelGroup* created = NewObject<ChannelGroup>(*this, kMemoryObject);
    if (created == nullptr)
        return kResultMemory;
    created->system = this;
    // A new group hangs under the master until addGroup moves it.
    created->parent = master;
    std::strncpy(created->name, name != nullptr ? name : "", sizeof(created->name) - 1);
    groups.push_back(created);
    *group = created;
    return kResultOk;
}

MixerResult System::createSound(const char* nameOrData, uint32_t mode, CreateSoundInfo* info, Sound** sound)
{
    if (sound == nullptr || nameOrData == nullptr)
        return kResultInvalidParam;
    *sound = nullptr;
    if (!initialised)
        return kResultNotReady;
    const bool fromMemory = (mode & kModeOpenMemory) != 0;
    // With kModeOpenMemory nameOrData is the data itself, and its size can come from nowhere but
    // info. Without it nameOrData is a name for the file hooks.
    if (fromMemory && (info == nullptr || info->length == 0))
        return kResultInvalidParam;

    std::vector<int16_t> samples;
    int channelCount = 0;
    int rate = 0;
    MixerResult result = kResultOk;
    if (fromMemory && (mode & kModeOpenRaw) != 0)
    {
        result = ReadRawPCM(*info, reinterpret_cast<const uint8_t*>(nameOrData), samples);
        channelCount = info->channels;
        rate = info->frequency;
    }
    else
    {
        SoundSource source;
        source.system = this;
        if (fromMemory)
        {
            source.memory = reinterpret_cast<const uint8_t*>(nameOrData);
            source.length = info->length;
        }
        else
        {
            if (!hasFileHooks)
                return kResultFileNotFound;
            unsigned int fileSize = 0;
            result = files.open(nameOrData, 0, &fileSize, &source.handle, &source.handleData);
            if (result != kResultOk)
                return result;
            source.begin = info != nullptr ? info->fileOffset : 0;
            // info may pick a slice: an offset of 1000 in a file of 5000, without a length, gives
            // 4000. The min keeps an offset past the end from giving a negative length, and the
            // next check then refuses it.
            source.length = info != nullptr && info->length != 0 ? info->length : fileSize - std::min<sf_count_t>(fileSize, source.begin);
            if (source.begin + source.length > fileSize)
                result = kResultFileEndOfData;
            else if (files.seek(source.handle, static_cast<unsigned int>(source.begin), source.handleData) != kResultOk)
                result = kResultFileBad;
        }
        if (result == kResultOk)
            result = Decode(source, samples, channelCount, rate);
        // Closes the file whether decoding worked or not. After a successful open, errors are held
        // in `result` and not returned, so that this line is reached.
        if (!fromMemory)
            files.close(source.handle, source.handleData);
    }
    if (result != kResultOk)
        return result;

    Sound* created = NewObject<Sound>(*this, kMemorySample);
    if (created == nullptr)
        return kResultMemory;
    created->system = this;
    created->mode = mode;
    created->channels = channelCount;
    created->frequency = rate;
    // The channel count is 1 or 2 by now, because ReadRawPCM and the decoders refuse others, so
    // the division is by neither 0 nor a negative number.
    created->frames = static_cast<unsigned int>(samples.size() / static_cast<size_t>(channelCount));
    created->userData = info != nullptr ? info->userData : nullptr;
    // Decoding has already happened; this mode puts off the OpenAL upload. The samples wait in
    // `pending`, and the next update makes the buffer from them.
    if ((mode & kModeNonBlocking) != 0)
        created->pending = std::move(samples);
    else if (UploadSamples(*created, samples))
    {
        created->openState = kOpenReady;
        created->samples = std::move(samples);
    }
    else
    {
        DeleteObject(*this, created, kMemorySample);
        return kResultMemory;
    }
    {
        std::lock_guard<std::mutex> lock(soundsLock);
        sounds.push_back(created);
    }
    *sound = created;
    return kResultOk;
}

MixerResult System::playSound(Sound* sound, bool paused, Channel** channel)
{
    if (sound == nullptr || channel == nullptr)
        return kResultInvalidParam;
    *channel = nullptr;
    if (sound->openState != kOpenReady)
        return sound->openState == kOpenLoading ? kResultNotReady : kResultFormat;
    Channel* created = nullptr;
    if (MixerResult result = NewChannel(paused, &created); result != kResultOk)
        return result;
    created->sound = sound;
    created->frequency = static_cast<float>(sound->frequency);
    // The current clock means the next update, unless setDelay sets another time first. Nothing is
    // heard before that, even when the channel is not paused.
    created->startClock = dspClock;
    created->looping = (sound->mode & kModeLoopNormal) != 0;
    // A new voice plays as 2D until its pan level says otherwise.
    created->panLevel = (sound->mode & kMode3D) != 0 ? 1.0f : 0.0f;
    ListChannel(*created);
    *channel = created;
    return kResultOk;
}

MixerResult System::NewChannel(bool paused, Channel** channel)
{
    // The limit counts virtual channels as well as real ones. The new channel is not in the list
    // yet: the caller fills in its sound or unit first, and ListChannel then reads them to bind a
    // source.
    if (static_cast<int>(channels.size()) >= maxChannels)
        return kResultChannelAlloc;
    Channel* created = NewObject<Channel>(*this, kMemoryObject);
    if (created == nullptr)
        return kResultMemory;
    created->system = this;
    created->group = master;
    created->paused = paused;
    // Grows with each channel and breaks ties in AssignVoices in favour of the older one.
    created->serial = nextChannelSerial++;
    *channel = created;
    return kResultOk;
}

void System::ListChannel(Channel& channel)
{
    channels.push_back(&channel);
    // Applied even if the channel stays virtual, because it also works out the audibility that
    // ranks it.
    ApplyGain(channel);
    // Takes a free source at once; if there is none, the channel waits as a virtual voice until
    // AssignVoices ranks it.
    if (RealVoiceCount() < softwareChannels)
        BindVoice(channel);
}

int System::RealVoiceCount() const
{
    return static_cast<int>(std::count_if(channels.begin(), channels.end(), [](const Channel* channel) { return channel->IsReal(); }));
}

void System::AssignVoices()
{
    // When all channels fit and each has its source, there is nothing to rank.
    if (static_cast<int>(channels.size()) <= softwareChannels && RealVoiceCount() == static_cast<int>(channels.size()))
        return;
    std::vector<Channel*> order(channels);
    // Priority comes first, then audibility, then age. With two sources and channels of priority
    // 0, 128 and 128, the last two at audibility 0.2 and 0.9, the first and the third get the
    // sources.
    std::stable_sort(order.begin(), order.end(), [](const Channel* a, const Channel* b) {
        if (a->priority != b->priority)
            return a->priority < b->priority;
        if (a->audibility != b->audibility)
            return a->audibility > b->audibility;
        return a->serial < b->serial;
    });
    const size_t realCount = std::min(order.size(), static_cast<size_t>(std::max(softwareChannels, 0)));
    // Voices free up first, so that the channels ranked in take them.
    for (size_t i = realCount; i < order.size(); ++i)
        if (order[i]->IsReal())
            UnbindVoice(*order[i]);
    for (size_t i = 0; i < realCount; ++i)
        if (!order[i]->IsReal())
            BindVoice(*order[i]);
}

bool System::BindVoice(Channel& channel)
{
    unsigned int source = 0;
    // Clears an earlier error, so that the check below speaks of alGenSources alone. If that fails
    // the channel stays virtual, and the next update tries again.
    alGetError();
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR)
        return false;
    channel.source = source;
    // Nothing the source was given before is there: every value goes to it again.
    channel.appliedGain = -1.0f;
    channel.appliedHighGain = -1.0f;
    channel.appliedPitch = -1.0f;
    if (channel.streamed)
    {
        // StreamChannel loops and resamples by itself, so the source plays its queue once and at
        // its own pitch.
        alSourcei(source, AL_LOOPING, AL_FALSE);
        alSourcef(source, AL_PITCH, 1.0f);
    }
    else if (channel.sound != nullptr)
    {
        alSourcei(source, AL_BUFFER, static_cast<ALint>(channel.sound->buffer));
        alSourcei(source, AL_LOOPING, channel.looping ? AL_TRUE : AL_FALSE);
        // Goes on from where the virtual voice had got to, without the fraction of a frame.
        alSourcei(source, AL_SAMPLE_OFFSET, static_cast<ALint>(channel.streamPosition));
        channel.setFrequency(channel.frequency);
    }
    PlaceVoice(channel);
    SetSourceVector(source, AL_VELOCITY, channel.velocity);
    SetSourceVector(source, AL_DIRECTION, channel.coneOrientation);
    ApplyGain(channel);
    // A streamed voice plays once the update queues its next block.
    if (channel.started && !channel.streamed)
    {
        // Playing and then pausing leaves the source in the paused state, which setPaused(false)
        // looks for. A source left in its first state would not be resumed.
        alSourcePlay(source);
        if (channel.paused)
            alSourcePause(source);
    }
    return true;
}

void System::UnbindVoice(Channel& channel)
{
    // The offset is read before the stop, which sets it back to 0. A streamed channel already
    // keeps its own position.
    if (!channel.streamed && channel.sound != nullptr)
    {
        ALint frame = 0;
        alGetSourcei(channel.source, AL_SAMPLE_OFFSET, &frame);
        channel.streamPosition = frame;
    }
    alSourceStop(channel.source);
    // Detaching empties the source's queue, so that the queued buffers can be deleted at the end.
    alSourcei(channel.source, AL_BUFFER, 0);
    alDeleteSources(1, &channel.source);
    channel.source = 0;
    ReleaseQueuedBuffers(channel);
}

void System::ReleaseQueuedBuffers(Channel& channel)
{
    if (!channel.queuedBuffers.empty())
        alDeleteBuffers(static_cast<ALsizei>(channel.queuedBuffers.size()), channel.queuedBuffers.data());
    channel.queuedBuffers.clear();
}

void System::AdvanceVirtual(Channel& channel, unsigned int frames)
{
    // A channel that plays a unit has no length to run out of. For a sound, 480 output frames at a
    // mix rate of 48000 and a frequency of 44100 move the position by 441 frames.
    if (channel.sound == nullptr)
        return;
    // Output frames at the channel's frequency, in the sound's frames.
    channel.streamPosition += frames * static_cast<double>(channel.frequency) / softwareRate;
    const double length = channel.sound->frames;
    if (channel.streamPosition < length)
        return;
    // A position of 1010 in a loop of 1000 frames becomes 10, so the overshoot is not lost. An
    // empty sound cannot loop, as the remainder by 0 is not a number, so it ends.
    if (channel.looping && length > 0.0)
        channel.streamPosition = std::fmod(channel.streamPosition, length);
    else
        channel.streamEnded = true;
}

MixerResult System::createDSP(const DSPDescription* description, DSP** dsp)
{
    if (description == nullptr || dsp == nullptr)
        return kResultInvalidParam;
    *dsp = nullptr;
    if (!initialised)
        return kResultNotReady;
    DSP* created = NewObject<DSP>(*this, kMemoryDSP);
    if (created == nullptr)
        return kResultMemory;
    created->system = this;
    created->type = kDSPTypeCustom;
    // The description is copied, so the caller's struct is not needed after this call.
    created->description = *description;
    created->read = description->read;
    created->userData = description->userData;
    units.push_back(created);
    *dsp = created;
    return kResultOk;
}

MixerResult System::createDSPByType(DSPType type, DSP** dsp)
{
    if (dsp == nullptr)
        return kResultInvalidParam;
    *dsp = nullptr;
    if (!initialised)
        return kResultNotReady;
    if (type != kDSPTypeLowPass && type != kDSPTypeMixer)
        return kResultUnsupported;
    DSP* created = NewObject<DSP>(*this, kMemoryDSP);
    if (created == nullptr)
        return kResultMemory;
    created->system = this;
    created->type = type;
    units.push_back(created);
    *dsp = created;
    return kResultOk;
}

MixerResult System::playDSP(DSP* dsp, bool paused, Channel** channel)
{
    if (dsp == nullptr || channel == nullptr)
        return kResultInvalidParam;
    *channel = nullptr;
    Channel* created = nullptr;
    if (MixerResult result = NewChannel(paused, &created); result != kResultOk)
        return result;
    // Having a unit and no sound makes StartChannel treat the channel as streamed. It has no end
    // of its own and plays until it is stopped or the unit is released.
    created->playedDSP = dsp;
    created->looping = true;
    created->frequency = static_cast<float>(softwareRate);
    created->startClock = dspClock;
    ListChannel(*created);
    *channel = created;
    return kResultOk;
}

void System::FeedHostOutput(const float* frames, size_t frameCount)
{
    const size_t queued = PlatformHost::QueuedHostAudioFrames(*hostStream);
    // Too long a queue drops the whole block, which gives the device time to catch up: at 48000 Hz
    // that is more than 12000 frames waiting.
    if (frameCount == 0 || queued > static_cast<size_t>(kHostOutputMostQueuedSeconds * softwareRate))
        return;
    // An empty queue means the first block or a gap. Silence goes in front, 2400 frames at 48000
    // Hz, so that the next block has time to arrive before the device runs out again.
    if (queued == 0)
    {
        const std::vector<float> lead(static_cast<size_t>(kHostOutputLeadSeconds * softwareRate) * 2, 0.0f);
        PlatformHost::PushHostAudio(*hostStream, lead.data(), lead.size() / 2);
    }
    PlatformHost::PushHostAudio(*hostStream, frames, frameCount);
}

std::vector<float> System::TakeRenderedFrames()
{
    std::vector<float> frames;
    // The swap leaves `rendered` empty, so each frame is handed out once.
    frames.swap(rendered);
    return frames;
}

void System::ApplyGain(Channel& channel)
{
    float gain = channel.mute ? 0.0f : channel.volume * (channel.group != nullptr ? channel.group->EffectiveVolume() : 1.0f);
    // The pan level blends the 2D path (no distance gain) with the 3D one.
    if (channel.panLevel > 0.0f && rolloffCallback != nullptr)
    {
        // With a pan level of 0.5 and a rolloff of 0.4 the factor is 0.5 + 0.5 * 0.4 = 0.7.
        const float rolloff = rolloffCallback(&channel, Length(Difference(channel.position, listenerPosition)));
        gain *= 1.0f - channel.panLevel + channel.panLevel * rolloff;
    }
    // The direct path's level, in millibels.
    if (channel.reverb.direct != 0)
        gain *= std::pow(10.0f, static_cast<float>(channel.reverb.direct) / 2000.0f);
    // Follows the gain, times the factor of each group above the channel. It is worked out before
    // the check for a source because virtual voices compete for sources with it.
    channel.audibility = gain;
    for (const ChannelGroup* group = channel.group; group != nullptr; group = group->parent)
        channel.audibility *= group->audibilityFactor;
    if (!channel.IsReal())
        return;
    // Skips the OpenAL call when the source already has this gain, since this runs for all
    // channels on each update.
    if (gain != channel.appliedGain)
        alSourcef(channel.source, AL_GAIN, gain);
    channel.appliedGain = gain;
    ApplyFilter(channel);
}

void System::PlaceVoice(Channel& channel)
{
    if (!channel.IsReal())
        return;
    // The point lies on a unit circle round the listener: a pan of 0 is straight ahead at (0, 0,
    // 1), and 0.6 gives (0.6, 0, 0.8).
    const Vector twoD{channel.pan, 0.0f, std::sqrt(1.0f - channel.pan * channel.pan)};
    if (channel.panLevel >= 1.0f)
    {
        alSourcei(channel.source, AL_SOURCE_RELATIVE, AL_FALSE);
        SetSourceVector(channel.source, AL_POSITION, channel.position);
    }
    else
    {
        // Relative to the listener: the 2D direction, turned towards the 3D one by the pan level.
        Vector direction = twoD;
        if (channel.panLevel > 0.0f)
        {
            const Vector away = Difference(channel.position, listenerPosition);
            const float distance = Length(away);
            // The offset to the source is turned into the listener's own axes (right, up,
            // forward), because a relative source is given in them. A source exactly at the
            // listener has no direction and is taken as straight ahead.
            const Vector right = Cross(listenerUp, listenerForward);
            const Vector heard = distance > 0.0f ? Vector{Dot(away, right) / distance, Dot(away, listenerUp) / distance,
                                                         Dot(away, listenerForward) / distance}
                                                 : Vector{0.0f, 0.0f, 1.0f};
            direction = Vector{twoD.x + (heard.x - twoD.x) * channel.panLevel, twoD.y + (heard.y - twoD.y) * channel.panLevel,
                               twoD.z + (heard.z - twoD.z) * channel.panLevel};
            const float length = Length(direction);
            // A blend of two unit vectors is shorter than 1, so it is stretched back. Should the
            // two cancel out, the 2D direction is used.
            direction = length > 0.0f ? Vector{direction.x / length, direction.y / length, direction.z / length} : twoD;
        }
        alSourcei(channel.source, AL_SOURCE_RELATIVE, AL_TRUE);
        SetSourceVector(channel.source, AL_POSITION, direction);
    }
    // A spread of 360 degrees surrounds the listener; the source's radius covers half the spread's angle as seen from
    // where the source is heard.
    if (radiusSupported)
    {
        // A sphere of radius r at distance d is seen under a half angle whose sine is r / d. A
        // spread of 60 degrees at distance 10 gives 10 * sin(30) = 5. From 180 degrees up the half
        // angle stays at 90, and the sphere reaches the listener. A relative source is at distance
        // 1.
        const float heardDistance = channel.panLevel >= 1.0f ? Length(Difference(channel.position, listenerPosition)) : 1.0f;
        const float halfAngle = std::min(channel.spread * 0.5f, 90.0f) * static_cast<float>(M_PI) / 180.0f;
        alSourcef(channel.source, AL_SOURCE_RADIUS, heardDistance * std::sin(halfAngle));
    }
}

void System::ApplyFilter(Channel& channel)
{
    if (s_Filterf == nullptr || !channel.IsReal())
        return;
    float highGain = 1.0f;
    // Low-pass units multiply from the channel's group up to the master: two of them at 5000 Hz
    // give 0.5 * 0.5 = 0.25.
    for (const ChannelGroup* group = channel.group; group != nullptr; group = group->parent)
        for (const DSP* dsp : group->dsps)
            if (dsp->type == kDSPTypeLowPass && dsp->IsAudible())
                highGain *= LowPassHighGain(dsp->cutoff);
    // A channel that needs no filter gets none. Once it has one, a gain back at 1 is written to it
    // and the filter stays. BindVoice sets appliedHighGain to -1, so an existing filter is
    // attached to the new source too.
    if ((highGain >= 0.999f && channel.filter == 0) || highGain == channel.appliedHighGain)
        return;
    channel.appliedHighGain = highGain;
    if (channel.filter == 0)
    {
        s_GenFilters(1, &channel.filter);
        s_Filteri(channel.filter, AL_FILTER_TYPE, AL_FILTER_LOWPASS);
    }
    s_Filterf(channel.filter, AL_LOWPASS_GAIN, 1.0f);
    s_Filterf(channel.filter, AL_LOWPASS_GAINHF, std::clamp(highGain, 0.0f, 1.0f));
    // OpenAL copies a filter's settings when it is attached, so a changed filter has to be
    // attached again to be heard.
    alSourcei(channel.source, AL_DIRECT_FILTER, static_cast<ALint>(channel.filter));
}

namespace
{
// Stops below the master, the one group without a parent: its units are run once for the whole
// update by RunMasterUnits.
bool HasCustomUnitAbove(const ChannelGroup* group)
{
    for (; group != nullptr && group->parent != nullptr; group = group->parent)
        for (const DSP* dsp : group->dsps)
            if (dsp->type == kDSPTypeCustom)
                return true;
    return false;
}

// The channel's sound read at position (in its frames) into frames x channels floats, resampled by step.
void ReadSoundFrames(const Sound& sound, double& position, double step, bool looping, float* out, unsigned int frames,
                     bool& ended)
{
    const int channelCount = sound.channels;
    const double length = sound.frames;
    // step is the number of sound frames for one output frame: a frequency of 22050 in a mix of
    // 44100 gives 0.5, so each sound frame covers two output frames.
    for (unsigned int frame = 0; frame < frames; ++frame)
    {
        if (position >= length)
        {
            if (!looping || length <= 0.0)
            {
                // The rest of the block is silence, so the caller can still queue it at full
                // length.
                ended = true;
                std::fill(out + frame * channelCount, out + frames * channelCount, 0.0f);
                return;
            }
            position = std::fmod(position, length);
        }
        const auto index = static_cast<size_t>(position);
        // After the last frame comes the first one when looping, or the last one again, so the
        // samples are not read past their end.
        const size_t next = index + 1 < sound.frames ? index + 1 : (looping ? 0 : index);
        const float fraction = static_cast<float>(position - static_cast<double>(index));
        for (int c = 0; c < channelCount; ++c)
        {
            // Blends two neighbouring frames: position 10.25 takes three quarters of frame 10 and
            // one quarter of frame 11.
            const float a = sound.samples[index * channelCount + c] / 32768.0f;
            const float b = sound.samples[next * channelCount + c] / 32768.0f;
            out[frame * channelCount + c] = a + (b - a) * fraction;
        }
        position += step;
    }
}
}

void System::RunMasterUnits(unsigned int frames)
{
    if (master == nullptr || master->dsps.empty() || frames == 0)
        return;
    const size_t count = static_cast<size_t>(frames) * static_cast<size_t>(GetOutputChannelCount());
    std::vector<float> in(count, 0.0f), out(count, 0.0f);
    // Runs from the back of the list, which is the order in which the units were added.
    for (auto dsp = master->dsps.rbegin(); dsp != master->dsps.rend(); ++dsp)
        if ((*dsp)->type == kDSPTypeCustom && (*dsp)->IsAudible() && (*dsp)->read != nullptr)
            (*dsp)->read(*dsp, in.data(), out.data(), frames, GetOutputChannelCount(), GetOutputChannelCount());
}

void System::StartChannel(Channel& channel)
{
    channel.started = true;
    // Decided once, at the start: a custom unit that is added to a group later does not turn a
    // plain voice into a streamed one.
    channel.streamed = channel.playedDSP != nullptr ||
                       (channel.sound != nullptr && !channel.sound->samples.empty() && HasCustomUnitAbove(channel.group));
    if (!channel.streamed || !channel.IsReal())
        return;
    // BindVoice may already have attached the sound's whole buffer, and a source with such a
    // buffer takes no queue, so it is detached. Looping and pitch are set back because the stream
    // deals with both itself.
    alSourcei(channel.source, AL_BUFFER, 0);
    alSourcei(channel.source, AL_LOOPING, AL_FALSE);
    alSourcef(channel.source, AL_PITCH, 1.0f);
}

void System::AdvanceChannel(Channel& channel, unsigned int frames)
{
    // A real voice that is not streamed needs nothing here: OpenAL moves it on while it renders.
    if (channel.streamed)
        StreamChannel(channel, frames);
    else if (!channel.IsReal())
        AdvanceVirtual(channel, frames);
}

void System::StreamChannel(Channel& channel, unsigned int frames)
{
    // Once the last block is queued nothing more is added; the source plays out, and update then
    // removes the channel.
    if (frames == 0 || channel.streamEnded)
        return;
    // A virtual voice's units do not run: only its place in the sound moves on.
    if (!channel.IsReal())
    {
        if (channel.sound != nullptr)
            AdvanceVirtual(channel, frames);
        else
            channel.streamPosition += frames;
        return;
    }
    const int channelCount = channel.sound != nullptr ? channel.sound->channels : GetOutputChannelCount();
    const size_t count = static_cast<size_t>(frames) * static_cast<size_t>(channelCount);
    // One reused buffer in two halves, an input and an output. Both are zeroed for each block, so
    // the unit of a channel without a sound starts from silence.
    scratch.assign(count * 2, 0.0f);
    float* in = scratch.data();
    float* out = scratch.data() + count;
    bool ended = false;
    if (channel.sound != nullptr)
    {
        const double step = channel.frequency / static_cast<double>(softwareRate);
        ReadSoundFrames(*channel.sound, channel.streamPosition, step, channel.looping, in, frames, ended);
    }
    else
        channel.streamPosition += frames;
    auto run = [&](DSP& dsp) {
        if (dsp.read == nullptr || !dsp.active || dsp.bypass)
            return;
        // The output begins as a copy of the input, so a unit that writes nothing lets the sound
        // pass. The swap makes its result the next unit's input, and the finished block is
        // therefore in `in`.
        std::copy(in, in + count, out);
        dsp.read(&dsp, in, out, frames, channelCount, channelCount);
        std::swap(in, out);
    };
    if (channel.playedDSP != nullptr)
        run(*channel.playedDSP);
    // From the channel's own group upwards, ending below the master, and within each group from
    // the unit added first.
    for (ChannelGroup* group = channel.group; group != nullptr && group->parent != nullptr; group = group->parent)
        for (auto dsp = group->dsps.rbegin(); dsp != group->dsps.rend(); ++dsp)
            if ((*dsp)->type == kDSPTypeCustom)
                run(**dsp);
    // Each block has a buffer of its own, which update deletes once it has been played.
    unsigned int buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, channelCount == 2 ? AL_FORMAT_STEREO_FLOAT32 : AL_FORMAT_MONO_FLOAT32, in,
                 static_cast<ALsizei>(count * sizeof(float)), softwareRate);
    alSourceQueueBuffers(channel.source, 1, &buffer);
    channel.queuedBuffers.push_back(buffer);
    // Kept for getWaveData, which cannot read a queued buffer back from OpenAL.
    channel.lastStreamedBlock.assign(in, in + count);
    channel.streamEnded = ended;
    ALint state = 0;
    alGetSourcei(channel.source, AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING)
        alSourcePlay(channel.source);
}

void System::ApplyAllGains()
{
    for (Channel* channel : channels)
        ApplyGain(*channel);
}

void System::FinishChannel(Channel& channel)
{
    auto found = std::find(channels.begin(), channels.end(), &channel);
    // A stop() from inside the end callback comes back here, finds the channel gone from the list
    // and returns. This keeps the channel from being destroyed twice.
    if (found == channels.end())
        return;
    channels.erase(found);
    // Called while the channel still has its source and fields, so the callback can read them;
    // afterwards the pointer is no longer valid.
    if (channel.callback != nullptr)
        channel.callback(&channel, kChannelCallbackEnd, nullptr, nullptr);
    if (channel.IsReal())
    {
        // The source lets go of its buffers before the queued ones are deleted below, as OpenAL
        // does not delete a buffer in use.
        alSourcei(channel.source, AL_BUFFER, 0);
        alDeleteSources(1, &channel.source);
    }
    ReleaseQueuedBuffers(channel);
    if (channel.filter != 0 && s_DeleteFilters != nullptr)
        s_DeleteFilters(1, &channel.filter);
    DeleteObject(*this, &channel, kMemoryObject);
}
}
