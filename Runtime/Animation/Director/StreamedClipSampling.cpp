/*
 * Samples curves stored as one stream of frames in time order, each frame holding new cubic
 * segments for the curves that change there. The memory keeps the latest segment of each curve and
 * the offset of the first unread frame, so moving forward reads only the frames in between, while
 * moving back reads again from the start. Create the memory before seeking or sampling, and use it
 * with one clip, since its offset points into that clip's stream.
 */
#include "Runtime/Animation/Director/StreamedClipSampling.h"

#include <cstring>
#include <limits>

namespace kinetra::clip
{
namespace
{
// A float time and an int32_t key count.
constexpr uint32_t kFrameHeaderBytes = 8;
// A uint32_t curve index and four float coefficients; a frame with 2 keys thus takes 8 + 2 * 20 =
// 48 bytes.
constexpr uint32_t kKeyBytes = 20;

template<typename T>
T ReadWord(const uint8_t* bytes)
{
    T value;
    std::memcpy(&value, bytes, sizeof(T));
    return value;
}

// Horner form of a cubic in the time since the segment began. With coefficients 1, 0, 2, 3 and u =
// 2 the value goes 2, 2, 4, 6, 12, 15.
float EvaluateSegment(const StreamedCurveSegment& segment, float time)
{
    const float u = time - segment.time;
    float value = segment.c0 * u;
    value = value + segment.c1;
    value = value * u;
    value = value + segment.c2;
    value = value * u;
    return value + segment.c3;
}

void InitializeMemory(uint32_t curveCount, StreamedClipMemory& memory, memory::Allocator& allocator)
{
    memory.curveCount = curveCount;
    memory.segments = nullptr;
    if (curveCount != 0)
    {
        memory.segments = static_cast<StreamedCurveSegment*>(
            allocator.Allocate(sizeof(StreamedCurveSegment) * uint64_t(curveCount), alignof(StreamedCurveSegment)));
        // Zeroed segments make a curve that has had no key yet evaluate to 0. If the allocation
        // fails the curve count becomes 0, so later calls touch no segment.
        if (memory.segments != nullptr)
            std::memset(memory.segments, 0, sizeof(StreamedCurveSegment) * size_t(curveCount));
        else
            memory.curveCount = 0;
    }
    // Earlier than any finite time, so the first seek reads from the start.
    memory.cursorTime = -std::numeric_limits<float>::infinity();
    memory.cursorOffset = 0;
}
}

void CreateStreamedClipMemory(const StreamedClip& clip, StreamedClipMemory& memory, memory::Allocator& allocator)
{
    InitializeMemory(clip.curveCount, memory, allocator);
}

// Takes only the curve count from the source; position and segments start fresh.
void CreateStreamedClipMemory(const StreamedClipMemory& source, StreamedClipMemory& memory,
                              memory::Allocator& allocator)
{
    InitializeMemory(source.curveCount, memory, allocator);
}

void DestroyStreamedClipMemory(StreamedClipMemory& memory, memory::Allocator& allocator)
{
    if (memory.segments != nullptr)
        allocator.Deallocate(memory.segments);
    memory.segments = nullptr;
    memory.curveCount = 0;
}

void SeekStreamedClip(const StreamedClip& clip, StreamedClipMemory& memory, float time)
{
    if (time == memory.cursorTime)
        return;
    if (time < memory.cursorTime)
    {
        memory.cursorTime = -std::numeric_limits<float>::infinity();
        memory.cursorOffset = 0;
    }
    const uint8_t* stream = reinterpret_cast<const uint8_t*>(clip.data.Get());
    // dataSize counts 4-byte words.
    const uint64_t streamBytes = stream != nullptr ? uint64_t(clip.dataSize) * 4 : 0;
    // A stream cut short of its closing frame ends at its last whole frame.
    uint64_t offset = uint64_t(memory.cursorOffset);
    while (offset + kFrameHeaderBytes <= streamBytes)
    {
        const uint8_t* frame = stream + offset;
        const float frameTime = ReadWord<float>(frame);
        // Negated so that a NaN time also ends the loop.
        if (!(frameTime <= time))
            break;
        const int32_t keyCount = ReadWord<int32_t>(frame + 4);
        const uint64_t frameBytes = kFrameHeaderBytes + uint64_t(keyCount > 0 ? keyCount : 0) * kKeyBytes;
        // Checked before any key is read, in 64 bits so that a large key count cannot wrap.
        if (keyCount < 1 || offset + frameBytes > streamBytes)
            break;
        for (int32_t k = 0; k < keyCount; ++k)
        {
            const uint8_t* key = frame + kFrameHeaderBytes + uint64_t(k) * kKeyBytes;
            const uint32_t curve = ReadWord<uint32_t>(key);
            // A key for an unknown curve is skipped, but its bytes still count in frameBytes.
            if (curve >= memory.curveCount)
                continue;
            StreamedCurveSegment& segment = memory.segments[curve];
            segment.time = frameTime;
            segment.c0 = ReadWord<float>(key + 4);
            segment.c1 = ReadWord<float>(key + 8);
            segment.c2 = ReadWord<float>(key + 12);
            segment.c3 = ReadWord<float>(key + 16);
        }
        offset += frameBytes;
    }
    memory.cursorTime = time;
    // With frames at 0, 0.4 and 1, a seek to 0.5 stops at the frame of time 1, and a later seek to
    // 0.6 resumes there.
    memory.cursorOffset = int32_t(offset);
}

// The output needs room for memory.curveCount floats.
void SampleStreamedClip(const StreamedClip& clip, StreamedClipMemory& memory, float* output, float time)
{
    SeekStreamedClip(clip, memory, time);
    for (uint32_t i = 0; i < memory.curveCount; ++i)
        output[i] = EvaluateSegment(memory.segments[i], time);
}
}
