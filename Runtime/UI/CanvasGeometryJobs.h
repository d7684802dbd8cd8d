#pragma once

// The chain of worker jobs that rebuilds a canvas's batches: render items
// per instruction range, their combination, the sort, the batch building,
// and a device geometry job that writes the canvas vertex stream straight
// into the canvas's mapped vertex and index buffers.
//
// The canvas vertex stream, one interleaved stream: position (3 floats),
// normal (3 floats, channel flag 8), colour (4 bytes), uv0 (2 floats), uv1,
// uv2, uv3 (2 floats each, flags 1, 2, 4), tangent (4 floats, flag 16).

#include <cstdint>

#include "Runtime/UI/CanvasBatches.h"
#include "Runtime/UI/CanvasInstructionList.h"

namespace UI
{
struct CanvasGeometrySettings
{
    bool screenSpace = true;
    float normalizedBucketSize = 0.1f;
    int32_t canvasBucketSize = 120;
    int32_t channelFlags = 0;
};

// The shader channel mask of the stream for the canvas's channel flags.
uint32_t ComputeUIVertexChannelMask(int32_t channelFlags);
uint32_t ComputeUIVertexStride(int32_t channelFlags);
// The instructions at most one item-generation job takes.
inline constexpr int kMinCanvasInstructionsPerJob = 1024;

// Keeps the buffers while this canvas is their only holder and they are big
// enough; else makes new ones (none when both totals are 0).
void PrepareCanvasGeometryBuffers(CanvasBatches& batches, int32_t vertexTotal, int32_t indexTotal, int32_t channelFlags);
void ScheduleCanvasGeometryJobs(CanvasBatches& batches, int instructionCount, const UIInstruction* instructions,
                                int32_t vertexTotal, int32_t indexTotal, const CanvasGeometrySettings& settings,
                                float canvasAlpha);
// The grid size of the sort: 120 without items or bounds, else the larger
// bounds side times the normalized size, at least the canvas bucket size.
int ComputeSortBucketSize(const MinMaxAABB& bounds, int itemCount, float normalizedBucketSize, int canvasBucketSize);
}
