#pragma once

// The bytes of an Ogg Vorbis or a FLAC file of 16-bit samples (interleaved
// when stereo), encoded by libsndfile, for sound fixtures written inside the
// tests; empty when the encoder refused. A test that includes this links
// libsndfile.

#include <sndfile.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// The samples in an encoded file of the libsndfile format (major type and subtype).
inline std::string EncodedSoundFileBytes(const std::vector<int16_t>& samples, int channels, int sampleRate, int format)
{
    struct Output
    {
        std::string bytes;
        sf_count_t position = 0;
    } output;
    SF_VIRTUAL_IO io{};
    io.get_filelen = [](void* data) { return sf_count_t(static_cast<Output*>(data)->bytes.size()); };
    io.seek = [](sf_count_t offset, int whence, void* data) {
        auto& out = *static_cast<Output*>(data);
        out.position = whence == SEEK_SET ? offset : whence == SEEK_CUR ? out.position + offset : sf_count_t(out.bytes.size()) + offset;
        return out.position;
    };
    io.read = [](void* buffer, sf_count_t count, void* data) {
        auto& out = *static_cast<Output*>(data);
        const sf_count_t available = std::max<sf_count_t>(0, std::min(count, sf_count_t(out.bytes.size()) - out.position));
        std::memcpy(buffer, out.bytes.data() + out.position, size_t(available));
        out.position += available;
        return available;
    };
    io.write = [](const void* buffer, sf_count_t count, void* data) {
        auto& out = *static_cast<Output*>(data);
        if (out.bytes.size() < size_t(out.position + count))
            out.bytes.resize(size_t(out.position + count));
        std::memcpy(out.bytes.data() + out.position, buffer, size_t(count));
        out.position += count;
        return count;
    };
    io.tell = [](void* data) { return static_cast<Output*>(data)->position; };
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = channels;
    info.format = format;
    SNDFILE* file = sf_open_virtual(&io, SFM_WRITE, &info, &output);
    if (file == nullptr)
        return {};
    sf_writef_short(file, samples.data(), sf_count_t(samples.size() / size_t(channels)));
    sf_close(file);
    return output.bytes;
}

inline std::string OggVorbisFileBytes(const std::vector<int16_t>& samples, int channels = 1, int sampleRate = 44100)
{
    return EncodedSoundFileBytes(samples, channels, sampleRate, SF_FORMAT_OGG | SF_FORMAT_VORBIS);
}

inline std::string FlacFileBytes(const std::vector<int16_t>& samples, int channels = 1, int sampleRate = 44100)
{
    return EncodedSoundFileBytes(samples, channels, sampleRate, SF_FORMAT_FLAC | SF_FORMAT_PCM_16);
}
