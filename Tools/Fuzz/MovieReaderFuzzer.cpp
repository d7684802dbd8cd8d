// Feeds arbitrary bytes to the movie reader as a movie served from memory, as
// the players read a movie inside a larger file: every input must open and
// decode or be refused with a reason, never crash, hang or write past a frame.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "Platform/MediaKit/MediaAsset.h"
#include "Platform/MediaKit/MediaReader.h"
#include "Tools/Fuzz/FuzzByteSource.h"
#include "Tools/Fuzz/FuzzSupport.h"

namespace
{
// Decoding stops after this many frames and chunks: a long movie adds no new paths.
constexpr int kMaxDecodedItems = 64;
} // namespace

void FuzzTargetInitialize() {}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::shared_ptr<const media::Asset> asset = OpenFuzzMovie(data, size);
    if (asset == nullptr)
        return 0;
    std::string error;
    std::unique_ptr<media::Reader> reader = media::Reader::Create(*asset, error);
    if (reader == nullptr)
        return 0;
    bool isVideo = false;
    media::VideoFrame frame;
    media::AudioChunk chunk;
    for (int item = 0; item < kMaxDecodedItems && reader->Next(isVideo, frame, chunk, error); ++item)
    {
        if (isVideo)
            CheckFuzzMovieFrame(frame);
        if (!isVideo && chunk.samples.size() != size_t(chunk.frames) * chunk.channels)
            std::abort();
        if (item == kMaxDecodedItems / 2)
            reader->Seek(0.0);
    }
    return 0;
}
