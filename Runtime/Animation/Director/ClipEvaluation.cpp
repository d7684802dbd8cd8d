/*
 * Samples a clip at a given time into a flat float array and manages the memory and output objects
 * this needs. EvaluateClip fills the array part by part, moving a destination pointer past each
 * one. The memory carries the stream's cache from call to call, so each playing instance needs its
 * own, while the clip is only read.
 */
#include "Runtime/Animation/Director/ClipEvaluation.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kinetra::clip
{
ClipMemory* CreateClipMemory(const Clip& clip, int32_t curveCount, memory::Allocator& allocator)
{
    ClipMemory* memory = allocator.Construct<ClipMemory>();
    if (memory == nullptr)
        return nullptr;
    // Whatever the first two parts do not cover is constant: 10 curves with 4 streamed and 3 dense
    // leave 3. Signed 64-bit arithmetic lets a total that is too small, such as 5, give -2 and
    // then 0 instead of wrapping to a huge count.
    const int64_t constantCount =
        int64_t(curveCount) - int64_t(clip.m_StreamedClip.curveCount) - int64_t(clip.m_DenseClip.m_CurveCount);
    memory->m_ConstantCount = constantCount > 0 ? uint32_t(constantCount) : 0;
    CreateStreamedClipMemory(clip.m_StreamedClip, memory->m_StreamedCache, allocator);
    return memory;
}

ClipMemory* CloneClipMemory(const ClipMemory& source, memory::Allocator& allocator)
{
    ClipMemory* memory = allocator.Construct<ClipMemory>();
    if (memory == nullptr)
        return nullptr;
    // Taken over from the source, so cloning needs neither the clip nor its total curve count.
    memory->m_ConstantCount = source.m_ConstantCount;
    CreateStreamedClipMemory(source.m_StreamedCache, memory->m_StreamedCache, allocator);
    return memory;
}

void DestroyClipMemory(ClipMemory* memory, memory::Allocator& allocator)
{
    if (memory == nullptr)
        return;
    DestroyStreamedClipMemory(memory->m_StreamedCache, allocator);
    allocator.Deallocate(memory);
}

ClipOutput* CreateClipOutput(const Clip& clip, memory::Allocator& allocator)
{
    // Uses the full constant size, while EvaluateClip copies at most that many, so the constant
    // values fit behind the other two parts.
    return CreateClipOutputOfSize(
        clip.m_StreamedClip.curveCount + clip.m_DenseClip.m_CurveCount + clip.m_ConstantClip.dataSize, allocator);
}

ClipOutput* CreateClipOutputOfSize(uint32_t count, memory::Allocator& allocator)
{
    ClipOutput* output = allocator.Construct<ClipOutput>();
    if (output != nullptr)
        output->m_Samples = NewBlobElements<float>(count, allocator);
    return output;
}

void DestroyClipOutput(ClipOutput* output, memory::Allocator& allocator)
{
    if (output == nullptr)
        return;
    if (output->m_Samples != nullptr)
        allocator.Deallocate(output->m_Samples);
    allocator.Deallocate(output);
}

void SampleDenseClip(const DenseClip& clip, float* destination, float time)
{
    const DenseClipFrames frames = FindDenseClipFrames(clip, time);
    // Without frames the destination keeps its previous contents.
    if (frames.first == nullptr)
        return;
    // Linear blend: 2 and 6 at fraction 0.25 give 3. From the last frame on, both rows are the
    // last one, so the difference is 0 and the value holds.
    for (uint32_t j = 0; j < clip.m_CurveCount; ++j)
        destination[j] = frames.first[j] + frames.fraction * (frames.second[j] - frames.first[j]);
}

void EvaluateClip(const Clip& clip, const ClipInput& input, ClipMemory& memory, ClipOutput& output)
{
    float* destination = output.m_Samples;
    if (destination == nullptr)
        return;
    if (clip.m_StreamedClip.curveCount != 0)
    {
        SampleStreamedClip(clip.m_StreamedClip, memory.m_StreamedCache, destination, input.m_Time);
        // Advances by the declared count, not by what was written, to keep later curves at their
        // fixed positions.
        destination += clip.m_StreamedClip.curveCount;
    }
    if (clip.m_DenseClip.m_CurveCount != 0)
    {
        SampleDenseClip(clip.m_DenseClip, destination, input.m_Time);
        destination += clip.m_DenseClip.m_CurveCount;
    }
    // The first count comes from the total given at creation, the second from the clip; the
    // smaller one keeps the copy inside the stored data.
    const uint32_t constantCount = std::min(memory.m_ConstantCount, clip.m_ConstantClip.dataSize);
    if (constantCount != 0 && !clip.m_ConstantClip.data.IsNull())
        std::memcpy(destination, clip.m_ConstantClip.data.Get(), sizeof(float) * constantCount);
}
}
