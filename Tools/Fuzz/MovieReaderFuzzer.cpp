// Feeds arbitrary bytes to the movie reader as a movie served from memory, as
// the players read a movie inside a larger file: every input must open and
// decode or be refused with a reason, never crash, hang or write past a frame.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "Platform/MediaKit/MediaAsset.h"
#include "Platform/MediaKit/MediaReader.h"
#include "Tools/Fuzz/FuzzSupport.h"

namespace
{
// Decoding stops after this many frames and chunks: a long movie adds no new paths.
constexpr int kMaxDecodedItems = 64;

class FuzzBytes : public media::ByteSource
{
public:
    FuzzBytes(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}
    uint64_t Size() override { return m_Size; }
    uint64_t ReadAt(uint64_t position, uint64_t count, void* buffer) override
    {
        if (position >= m_Size)
            return 0;
        const uint64_t got = std::min<uint64_t>(count, m_Size - position);
        std::memcpy(buffer, m_Data + position, got);
        return got;
    }

private:
    const uint8_t* m_Data;
    size_t m_Size;
};
} // namespace

void FuzzTargetInitialize() {}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string error;
    std::shared_ptr<const media::Asset> asset =
        media::Asset::OpenSource(std::make_shared<FuzzBytes>(data, size), "fuzz.mov", error);
    if (asset == nullptr)
    {
        if (error.empty())
            std::abort();  // a refusal gives its reason
        return 0;
    }
    std::unique_ptr<media::Reader> reader = media::Reader::Create(*asset, error);
    if (reader == nullptr)
        return 0;
    bool isVideo = false;
    media::VideoFrame frame;
    media::AudioChunk chunk;
    for (int item = 0; item < kMaxDecodedItems && reader->Next(isVideo, frame, chunk, error); ++item)
    {
        if (isVideo && frame.bgra.size() != size_t(frame.width) * size_t(frame.height) * 4)
            std::abort();
        if (!isVideo && chunk.samples.size() != size_t(chunk.frames) * chunk.channels)
            std::abort();
        if (item == kMaxDecodedItems / 2)
            reader->Seek(0.0);
    }
    return 0;
}
