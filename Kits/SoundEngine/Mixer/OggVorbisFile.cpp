/*
 * Decodes a whole Ogg Vorbis stream from memory into interleaved floats. libvorbisfile pulls the
 * bytes through three callbacks that share a MemoryStream, whose position stays between 0 and its
 * size. The samples are sized from the stream's stated length before decoding, and any failure
 * leaves the sound empty.
 */
#include "Kits/SoundEngine/Mixer/OggVorbisFile.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace SoundMixer
{
namespace
{
// The stream's bytes as libvorbisfile reads them.
struct MemoryStream
{
    const uint8_t* bytes = nullptr;
    size_t size = 0;
    size_t position = 0;
};

size_t ReadFromMemory(void* to, size_t size, size_t count, void* data)
{
    MemoryStream& stream = *static_cast<MemoryStream*>(data);
    if (size == 0)
        return 0;
    // Whole items only, as with fread; 0 at the end tells the library that the stream is over.
    const size_t items = std::min(count, (stream.size - stream.position) / size);
    std::memcpy(to, stream.bytes + stream.position, items * size);
    stream.position += items * size;
    return items;
}

int SeekInMemory(void* data, ogg_int64_t offset, int whence)
{
    MemoryStream& stream = *static_cast<MemoryStream*>(data);
    const ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? ogg_int64_t(stream.position) : ogg_int64_t(stream.size);
    const ogg_int64_t target = base + offset;
    // A seek to the very end is allowed; beyond it, the subtraction in ReadFromMemory would wrap
    // around.
    if (target < 0 || target > ogg_int64_t(stream.size))
        return -1;
    stream.position = size_t(target);
    return 0;
}

long TellInMemory(void* data)
{
    return long(static_cast<MemoryStream*>(data)->position);
}
}

bool IsOggStream(const uint8_t* bytes, size_t size)
{
    return size >= 4 && std::memcmp(bytes, "OggS", 4) == 0;
}

bool ReadOggVorbis(const uint8_t* bytes, size_t size, SoundData& sound, std::string& error)
{
    MemoryStream stream{bytes, size, 0};
    // No close callback, as the bytes belong to the caller and the stream is a local.
    const ov_callbacks callbacks{&ReadFromMemory, &SeekInMemory, nullptr, &TellInMemory};
    OggVorbis_File file;
    if (ov_open_callbacks(&stream, &file, nullptr, 0, callbacks) != 0)
    {
        error = "not an Ogg Vorbis stream";
        return false;
    }
    const vorbis_info* info = ov_info(&file, -1);
    const ogg_int64_t frames = ov_pcm_total(&file, -1);
    bool whole = info != nullptr && (info->channels == 1 || info->channels == 2) && info->rate > 0 && frames >= 0;
    if (!whole)
        error = "an Ogg Vorbis stream of other than one or two channels, or of no length";
    else
    {
        sound.channels = info->channels;
        sound.sampleRate = int(info->rate);
        sound.samples.assign(size_t(frames) * size_t(info->channels), 0.0f);
        size_t done = 0;
        while (done < size_t(frames))
        {
            float** channels = nullptr;
            int section = 0;
            // A call may return fewer frames than asked for, hence the loop. The library hands out
            // one array per channel in its own buffers, so they are interleaved into the sound
            // before the next call.
            const long read = ov_read_float(&file, &channels, int(std::min<size_t>(size_t(frames) - done, 4096)), &section);
            // 0 is an early end and a negative value an error; both refuse the sound.
            if (read <= 0)
            {
                error = "an Ogg Vorbis stream that ends before its length, or is damaged";
                whole = false;
                break;
            }
            // Lossy decoding can overshoot full scale slightly, so samples are held to it.
            for (long frame = 0; frame < read; ++frame)
                for (int channel = 0; channel < sound.channels; ++channel)
                    sound.samples[(done + size_t(frame)) * size_t(sound.channels) + size_t(channel)] =
                        std::clamp(channels[channel][frame], -1.0f, 1.0f);
            done += size_t(read);
        }
    }
    // Frees the decoder on success and refusal alike; `info` points into it and is not used
    // afterwards.
    ov_clear(&file);
    if (!whole)
        sound = SoundData();
    return whole;
}
}
