#pragma once

// A fuzz input served to the media kit as a movie's bytes, as the players
// read a movie inside a larger file, the movie opened from it and the check
// of its frames.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "Platform/MediaKit/MediaAsset.h"
#include "Platform/MediaKit/MediaReader.h"

class FuzzByteSource : public media::ByteSource
{
public:
    FuzzByteSource(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}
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

// The movie of the input, or null when it is refused; a refusal must give its reason.
inline std::shared_ptr<const media::Asset> OpenFuzzMovie(const uint8_t* data, size_t size)
{
    std::string error;
    std::shared_ptr<const media::Asset> asset =
        media::Asset::OpenSource(std::make_shared<FuzzByteSource>(data, size), "fuzz.mov", error);
    if (asset == nullptr && error.empty())
        std::abort();
    return asset;
}

// A frame handed out fills its size.
inline void CheckFuzzMovieFrame(const media::VideoFrame& frame)
{
    if (frame.bgra.size() != size_t(frame.width) * size_t(frame.height) * 4)
        std::abort();
}
