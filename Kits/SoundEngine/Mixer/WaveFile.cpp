/*
 * Decodes a WAVE image held in memory by walking its RIFF chunks from byte 12 on. A format chunk
 * is checked and remembered, the data chunk that follows it is turned into floats and ends the
 * walk, and other chunks are skipped. `sound` is written only once that data chunk is reached, so
 * each false return leaves it as it was.
 */
#include "Kits/SoundEngine/Mixer/WaveFile.h"

#include <cstring>

namespace SoundMixer
{
namespace
{
uint32_t ReadLE32(const uint8_t* p)
{
    // The cast before each shift keeps the top byte out of an int's sign bit. Building from bytes
    // needs neither alignment nor a little-endian host.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t ReadLE16(const uint8_t* p)
{
    return uint16_t(p[0] | p[1] << 8);
}

constexpr uint16_t kPcmFormat = 1;
constexpr uint16_t kExtensibleFormat = 0xFFFE;
}

bool ReadWave(const uint8_t* bytes, size_t size, SoundData& sound, std::string& error)
{
    if (size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0)
    {
        error = "not a RIFF WAVE file";
        return false;
    }
    bool haveFormat = false;
    uint16_t channels = 0;
    uint16_t bits = 0;
    uint32_t rate = 0;
    size_t offset = 12;
    while (offset + 8 <= size)
    {
        const uint8_t* chunk = bytes + offset;
        const uint32_t length = ReadLE32(chunk + 4);
        const size_t body = offset + 8;
        // The loop condition gives body <= size, so this subtraction cannot wrap, as adding an
        // unchecked length to an offset might.
        if (length > size - body)
        {
            error = "a chunk runs past the end of the file";
            return false;
        }
        if (std::memcmp(chunk, "fmt ", 4) == 0)
        {
            if (length < 16)
            {
                error = "the format chunk is too short";
                return false;
            }
            const uint16_t format = ReadLE16(bytes + body);
            channels = ReadLE16(bytes + body + 2);
            rate = ReadLE32(bytes + body + 4);
            bits = ReadLE16(bytes + body + 14);
            if ((format != kPcmFormat && format != kExtensibleFormat) || bits != 16)
            {
                error = "only 16-bit PCM is read";
                return false;
            }
            // Refusing zero channels also keeps frameBytes, a divisor below, from being zero.
            if (channels < 1 || channels > 2 || rate < 1000 || rate > 192000)
            {
                error = "one or two channels at 1000 to 192000 Hz are read";
                return false;
            }
            haveFormat = true;
        }
        else if (std::memcmp(chunk, "data", 4) == 0)
        {
            if (!haveFormat)
            {
                error = "the data chunk comes before the format chunk";
                return false;
            }
            const size_t frameBytes = size_t(channels) * 2;
            // A trailing partial frame is dropped: 10 bytes of stereo give 10 / 4 = 2 frames, so 4
            // samples.
            const size_t frames = length / frameBytes;
            sound.channels = channels;
            sound.sampleRate = int(rate);
            sound.samples.resize(frames * channels);
            const uint8_t* data = bytes + body;
            // The int16_t cast restores the sign: 0x8000 becomes -1, 0x7FFF just under 1.
            for (size_t i = 0; i < sound.samples.size(); ++i)
                sound.samples[i] = float(int16_t(ReadLE16(data + i * 2))) / 32768.0f;
            return true;
        }
        // Chunks are padded to an even length.
        offset = body + length + (length & 1);
    }
    error = haveFormat ? "the file has no data chunk" : "the file has no format chunk";
    return false;
}
}
