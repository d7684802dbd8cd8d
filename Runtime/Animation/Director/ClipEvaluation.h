#pragma once

// Sampling a muscle clip into one flat array of floats, one per curve: the
// streamed curves first, then the dense ones, then the constant ones; the
// per-clip memory that keeps the stream's cursor between samples.

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "Runtime/Animation/Director/StreamedClipSampling.h"

namespace kinetra::clip
{
struct ClipMemory
{
    StreamedClipMemory m_StreamedCache;
    // The values copied from the constant part.
    uint32_t m_ConstantCount = 0;
};

struct ClipOutput
{
    // Streamed, dense and constant values in that order; null for a clip without curves.
    float* m_Samples = nullptr;
};

struct ClipInput
{
    // Seconds.
    float m_Time = 0.0f;
};

// curveCount is the clip's total curve count.
ClipMemory* CreateClipMemory(const Clip& clip, int32_t curveCount, memory::Allocator& allocator);
ClipMemory* CloneClipMemory(const ClipMemory& memory, memory::Allocator& allocator);
void DestroyClipMemory(ClipMemory* memory, memory::Allocator& allocator);

ClipOutput* CreateClipOutput(const Clip& clip, memory::Allocator& allocator);
ClipOutput* CreateClipOutputOfSize(uint32_t count, memory::Allocator& allocator);
void DestroyClipOutput(ClipOutput* output, memory::Allocator& allocator);

void EvaluateClip(const Clip& clip, const ClipInput& input, ClipMemory& memory, ClipOutput& output);

// The two rows around a time and the fraction between them (negative just
// before the first frame); null rows for a dense part without frames.
struct DenseClipFrames
{
    const float* first;
    const float* second;
    float fraction;
};
// Where a time falls among a dense part's frames: the frames of the two rows around it and the fraction between them.
struct DenseFramePair
{
    int32_t first;
    int32_t second;
    float fraction;
};
// FindDenseClipFrames of one clip with what holds for every time worked out once.
struct DenseClipRows
{
    // Null for a dense part without frames (or with fewer rows than its frames say).
    const float* samples = nullptr;
    uint32_t curveCount = 0;
    float beginTime = 0.0f;
    float sampleRate = 0.0f;
    int32_t lastFrame = 0;

    // For rows with samples.
    DenseFramePair FramesAt(float time) const
    {
        float position = (time - beginTime) * sampleRate;
        // Inside the frames the steps below give these (not a number fails both tests; 0 itself goes below for the
        // sign of its fraction). No float lies between the last frame and its nearest float, so the index stays
        // below the last frame.
        if (position > 0.0f && position < float(lastFrame))
        {
            const int32_t index = int32_t(position);
            return {index, index + 1, position - float(index)};
        }
        if (std::isnan(position))
            position = 0.0f;
        const float whole = std::trunc(position);
        const int32_t index = int32_t(std::clamp(whole, -1.0f, float(lastFrame)));
        return {std::clamp(index, 0, lastFrame), std::clamp(index + 1, 0, lastFrame), position - whole};
    }
    DenseClipFrames RowsOf(const DenseFramePair& frames) const
    {
        return {samples + size_t(frames.first) * curveCount, samples + size_t(frames.second) * curveCount,
                frames.fraction};
    }
    DenseClipFrames At(float time) const
    {
        if (samples == nullptr)
            return {nullptr, nullptr, 0.0f};
        return RowsOf(FramesAt(time));
    }
    // Whether FramesAt gives the same frames as the other's at every time, bit for bit: the same begin time and
    // sample rate (their bits) and the same last frame.
    bool TimedAs(const DenseClipRows& other) const
    {
        return std::bit_cast<uint32_t>(beginTime) == std::bit_cast<uint32_t>(other.beginTime) &&
               std::bit_cast<uint32_t>(sampleRate) == std::bit_cast<uint32_t>(other.sampleRate) &&
               lastFrame == other.lastFrame;
    }
};
inline DenseClipRows FindDenseClipRows(const DenseClip& clip)
{
    // A sample array shorter than its frames says is read as having none.
    const uint64_t rows = clip.m_CurveCount != 0 ? clip.m_SampleArraySize / clip.m_CurveCount : 0;
    if (clip.m_FrameCount < 1 || clip.m_SampleArray.IsNull() || rows < uint64_t(clip.m_FrameCount))
        return {};
    return {clip.m_SampleArray.Get(), clip.m_CurveCount, clip.m_BeginTime, clip.m_SampleRate, clip.m_FrameCount - 1};
}

inline DenseClipFrames FindDenseClipFrames(const DenseClip& clip, float time)
{
    return FindDenseClipRows(clip).At(time);
}
void SampleDenseClip(const DenseClip& clip, float* destination, float time);
}
