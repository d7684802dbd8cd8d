// Feeds arbitrary bytes to the media kit as a movie served by a byte source
// (as the video player's custom scheme serves one): the asset reads its
// tracks, then a reader decodes its first frames and sound. Every input must
// open and decode or be refused with a reason, never crash, hang or take
// memory beyond what a playable movie needs.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "Platform/MediaKit/MediaAsset.h"
#include "Platform/MediaKit/MediaReader.h"
#include "Tools/Fuzz/FuzzSupport.h"

namespace
{
class FuzzMovieBytes : public media::ByteSource
{
public:
    FuzzMovieBytes(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}
    uint64_t Size() override { return m_Size; }
    uint64_t ReadAt(uint64_t position, uint64_t count, void* buffer) override
    {
        if (position >= m_Size)
            return 0;
        const uint64_t got = std::min<uint64_t>(count, m_Size - position);
        std::memcpy(buffer, m_Data + position, size_t(got));
        return got;
    }

private:
    const uint8_t* m_Data;
    size_t m_Size;
};

constexpr int kDecodedSteps = 16;
}

void FuzzTargetInitialize()
{
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string error;
    std::unique_ptr<media::Asset> asset = media::Asset::OpenSource(std::make_shared<FuzzMovieBytes>(data, size), "fuzz", error);
    if (asset == nullptr)
        return 0;
    std::unique_ptr<media::Reader> reader = media::Reader::Create(*asset, error);
    if (reader == nullptr)
        return 0;
    bool isVideo = false;
    media::VideoFrame frame;
    media::AudioChunk chunk;
    for (int step = 0; step < kDecodedSteps && reader->Next(isVideo, frame, chunk, error); ++step)
    {
    }
    return 0;
}
