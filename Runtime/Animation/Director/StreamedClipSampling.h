#pragma once

// Sampling the streamed part of a clip: a per-clip cache of every curve's
// current cubic segment and a cursor into the time-ordered key stream, so
// that forward playback reads each key once and only a step back in time
// walks the stream again from its start.

#include <cstdint>

#include "Runtime/Animation/Director/ClipData.h"
#include "Runtime/Animation/Director/KinetraMemory.h"

namespace kinetra::clip
{
// The latest key of one curve: its frame time and the cubic's coefficients.
struct StreamedCurveSegment
{
    float time;
    float c0;
    float c1;
    float c2;
    float c3;
};

struct StreamedClipMemory
{
    StreamedCurveSegment* segments = nullptr;
    uint32_t curveCount = 0;
    float cursorTime = 0.0f;
    // Byte offset into the stream of the first frame not applied yet.
    int32_t cursorOffset = 0;
};

// One zeroed segment per curve of the clip (none for 0 curves), the cursor rewound.
void CreateStreamedClipMemory(const StreamedClip& clip, StreamedClipMemory& memory, memory::Allocator& allocator);
// An empty cache with the curve count of another.
void CreateStreamedClipMemory(const StreamedClipMemory& source, StreamedClipMemory& memory,
                              memory::Allocator& allocator);
void DestroyStreamedClipMemory(StreamedClipMemory& memory, memory::Allocator& allocator);

// Applies every frame up to and including the time (from the start when the time went back).
void SeekStreamedClip(const StreamedClip& clip, StreamedClipMemory& memory, float time);
// Seeks, then writes every curve's value at the time into output[0 .. curve count - 1].
void SampleStreamedClip(const StreamedClip& clip, StreamedClipMemory& memory, float* output, float time);
}
