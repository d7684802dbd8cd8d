#pragma once

// Decodes a movie in presentation order from a start time on: the first video
// track's frames as 32-bit BGRA pixels (top row first) and each audio track's
// samples as interleaved 32-bit floats at the track's own rate and channel
// count. One reader has one demuxer of its own; it runs on one thread at a time.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Platform/MediaKit/MediaAsset.h"

namespace media
{
struct VideoFrame
{
    double time = 0.0;
    int width = 0;
    int height = 0;
    // width * 4 bytes a row.
    std::vector<uint8_t> bgra;
};

struct AudioChunk
{
    // Index into the asset's audio tracks.
    int track = 0;
    double time = 0.0;
    uint16_t channels = 0;
    uint32_t frames = 0;
    std::vector<float> samples;
};

class Reader
{
public:
    // Null with the reason in error when the movie cannot be opened again or has no decodable track.
    static std::unique_ptr<Reader> Create(const Asset& asset, std::string& error);
    ~Reader();
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    // Decoding goes on from the last key frame at or before seconds: sound that ends before it is dropped,
    // the video frames from the key frame on are all given (a player shows the last at or before its time).
    bool Seek(double seconds);
    // The next frame or audio chunk in stream order, false at the end of the movie (error empty) or on a
    // decoding error (error set). A call gives one of the two, the flag says which.
    bool Next(bool& isVideo, VideoFrame& frame, AudioChunk& chunk, std::string& error);
    // The movie's first video track has a decoder: its frames come out.
    bool DecodesVideo() const;

private:
    struct Impl;
    explicit Reader(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_Impl;
};
} // namespace media
