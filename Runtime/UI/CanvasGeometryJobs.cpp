/*
 * Turns a canvas's instructions into vertices and indices through a chain of jobs.
 * ScheduleCanvasGeometryJobs prepares the device buffers, then chains parallel item generation
 * with a combining step, the sort, the batch build and a writer run through the device. The stages
 * share one CombinedItems: each fills the array the next one reads, and the reader frees it. The
 * channel mask, the stride and the vertex writer all derive from the same channel flags and must
 * be changed together.
 */
#include "Runtime/UI/CanvasGeometryJobs.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Jobs/JobRanges.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/Mesh/VertexData.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Math/ColorUtility.h"
#include "Runtime/UI/CanvasBatchBuilder.h"

namespace UI
{
namespace
{
// Sizes both the range array in RangeContext and the local one in the scheduler, which limits the
// job count to it.
constexpr int kMaxItemRanges = 16;
// Item slots reserved per instruction. A range starting at instruction 10 writes from slot 10 *
// kItemsPerInstruction, so parallel ranges have separate areas without knowing each other's item
// counts.
constexpr int kItemsPerInstruction = kMaxCanvasSubMeshes;

// State handed from job to job; the writer deletes it at the end. The sort frees items, the batch
// build frees sorted and the writer frees geometryDraws.
struct CombinedItems
{
    int32_t vertexCount = 0;
    int32_t indexCount = 0;
    int32_t itemCount = 0;
    UIRenderItem* items = nullptr;
    UIRenderItem* sorted = nullptr;
    UIGeometryDraw* geometryDraws = nullptr;
    MinMaxAABB bounds;
};

// One worker's input slice and its results. Each worker writes only its own entry, so no locking
// is needed.
struct ItemRange
{
    int32_t start = 0;
    int32_t count = 0;
    // Can differ from count, since an instruction may yield several items or none.
    int32_t itemCount = 0;
    int32_t vertexSum = 0;
    int32_t indexSum = 0;
    MinMaxAABB bounds;
};

// Shared by the parallel workers and deleted by CombineRenderItemsJob, which runs after them.
struct RangeContext
{
    ItemRange ranges[kMaxItemRanges];
    int rangeCount = 0;
    bool screenSpace = true;
    CombinedItems* combined = nullptr;
    const UIInstruction* instructions = nullptr;
};

struct SortJobData
{
    CombinedItems* combined;
    float normalizedBucketSize;
    int32_t canvasBucketSize;
};

struct BuildJobData
{
    // Canvas colour packed into bytes: white, with the canvas alpha in the top byte.
    uint32_t colorWord;
    CombinedItems* combined;
    CanvasBatches* batches;
    bool linear;
};

struct WriterData
{
    // Its address is given to the device when the job is scheduled, and the writer reads the
    // destination pointers from it.
    GeometryJobData mapped;
    JobFence batchJob;
    CombinedItems* combined;
    bool linear;
    int32_t channelFlags;
    uint32_t stride;
};

// Fills the slots reserved for one range, packed from the front, and sums its vertices, indices
// and bounds for the combining step.
void GenerateRenderItemsJob(void* userData, unsigned index)
{
    auto& context = *static_cast<RangeContext*>(userData);
    ItemRange& range = context.ranges[index];
    UIRenderItem* out = context.combined->items + size_t(range.start) * kItemsPerInstruction;
    range.itemCount = range.vertexSum = range.indexSum = 0;
    range.bounds = MinMaxAABB();
    for (int i = range.start; i < range.start + range.count; ++i)
    {
        const UIInstruction& instruction = context.instructions[i];
        // The k == 0 test gives an instruction with a drawCount of 0 one attempt too;
        // MakeRenderItem decides whether it becomes an item.
        for (int k = 0; k == 0 || k < instruction.drawCount; ++k)
        {
            UIRenderItem& item = out[range.itemCount];
            // A rejected item does not advance itemCount, so the next attempt reuses its slot and
            // no gap is left.
            if (!MakeRenderItem(item, instruction, k, context.screenSpace))
                continue;
            item.sequenceIndex = range.itemCount;
            range.vertexSum += int32_t(item.subMesh.vertexCount);
            range.indexSum += int32_t(item.subMesh.indexCount);
            range.bounds.m_Min = Min(range.bounds.m_Min, item.canvasBounds.m_Min);
            range.bounds.m_Max = Max(range.bounds.m_Max, item.canvasBounds.m_Max);
            ++range.itemCount;
        }
    }
}

// Closes the gaps between the ranges. If range 0 covers 2 instructions and made 3 items, and range
// 1 made 4, range 1's items move from slot 2 * kItemsPerInstruction to slots 3 to 6, and the total
// is 7.
void CombineRenderItemsJob(void* userData)
{
    auto* context = static_cast<RangeContext*>(userData);
    CombinedItems& combined = *context->combined;
    int32_t written = 0;
    for (int r = 0; r < context->rangeCount; ++r)
    {
        const ItemRange& range = context->ranges[r];
        UIRenderItem* source = combined.items + size_t(range.start) * kItemsPerInstruction;
        // Source and destination can overlap, hence memmove. Ranges go in ascending order so that
        // items move towards the front before later ones are placed behind them. Mesh references
        // travel with the bytes, so no count changes.
        if (source != combined.items + written && range.itemCount > 0)
            std::memmove(static_cast<void*>(combined.items + written), source, sizeof(UIRenderItem) * size_t(range.itemCount));
        written += range.itemCount;
        combined.vertexCount += range.vertexSum;
        combined.indexCount += range.indexSum;
        // A range without vertices must not widen the bounds from which the sort's cell size is
        // derived.
        if (range.vertexSum != 0)
        {
            combined.bounds.m_Min = Min(combined.bounds.m_Min, range.bounds.m_Min);
            combined.bounds.m_Max = Max(combined.bounds.m_Max, range.bounds.m_Max);
        }
    }
    combined.itemCount = written;
    // The workers numbered items from 0 within each range; renumbering makes the index unique and
    // follows instruction order across the canvas.
    for (int32_t i = 0; i < written; ++i)
        combined.items[i].sequenceIndex = i;
    FENRA_DELETE(context, kMemTempJobAlloc);
}

void SortRenderItemsJob(void* userData)
{
    auto* data = static_cast<SortJobData*>(userData);
    CombinedItems& combined = *data->combined;
    // At least one element is allocated, so an empty canvas passes through the same path.
    combined.sorted = static_cast<UIRenderItem*>(
        FENRA_MALLOC(kMemTempJobAlloc, sizeof(UIRenderItem) * size_t(std::max(combined.itemCount, 1))));
    const int bucket = ComputeSortBucketSize(combined.bounds, combined.itemCount, data->normalizedBucketSize,
                                             data->canvasBucketSize);
    SortRenderItems(combined.items, combined.itemCount, combined.sorted, bucket);
    // The sorted copies now carry the mesh references, so the source is freed without releasing
    // any.
    FENRA_FREE(kMemTempJobAlloc, combined.items);
    combined.items = nullptr;
    FENRA_DELETE(data, kMemTempJobAlloc);
}

// Groups the sorted items into the canvas's batches and leaves one geometry draw per item for the
// writer, which takes over the mesh references.
void BuildBatchesJob(void* userData)
{
    auto* data = static_cast<BuildJobData*>(userData);
    CombinedItems& combined = *data->combined;
    combined.geometryDraws = static_cast<UIGeometryDraw*>(
        FENRA_MALLOC(kMemTempJobAlloc, sizeof(UIGeometryDraw) * size_t(std::max(combined.itemCount, 1))));
    const ColorRGBA32 word(data->colorWord);
    const ColorRGBAf color(word.r / 255.0f, word.g / 255.0f, word.b / 255.0f, word.a / 255.0f);
    BuildCanvasBatches(*data->batches, combined.sorted, combined.geometryDraws, combined.itemCount, color, data->linear);
    FENRA_FREE(kMemTempJobAlloc, combined.sorted);
    combined.sorted = nullptr;
    FENRA_DELETE(data, kMemTempJobAlloc);
}

// Returns the colour in the 0 to 1 range, and white when the channel is absent or has a format not
// handled here.
ColorRGBAf ReadVertexColor(const VertexData& vertices, uint32_t vertex)
{
    int stride = 0;
    const uint8_t* color = vertices.GetChannelPointer(kShaderChannelColor, vertex, stride);
    if (color == nullptr)
        return ColorRGBAf(1, 1, 1, 1);
    const ChannelInfo& channel = vertices.GetChannel(kShaderChannelColor);
    if (channel.format == kChannelFormatColor || channel.format == kChannelFormatUNorm8)
        return ColorRGBAf(color[0] / 255.0f, color[1] / 255.0f, color[2] / 255.0f, color[3] / 255.0f);
    if (channel.format == kChannelFormatFloat)
    {
        float values[4] = {1, 1, 1, 1};
        // Components the channel lacks keep the value 1, so a three-component colour is opaque.
        std::memcpy(values, color, sizeof(float) * std::min<size_t>(channel.dimension, 4));
        // The trip through bytes gives float colours the same 8-bit precision as the byte formats.
        const ColorRGBA32 bytes = ColorRGBAfToRGBA32(ColorRGBAf(values[0], values[1], values[2], values[3]));
        return ColorRGBAf(bytes.r / 255.0f, bytes.g / 255.0f, bytes.b / 255.0f, bytes.a / 255.0f);
    }
    return ColorRGBAf(1, 1, 1, 1);
}

// Reads up to N floats over a copy of the fallback. A two-component position read with N = 3 keeps
// z = 0; components beyond N are dropped, and a channel that is missing or not float yields the
// whole fallback.
template<int N>
void ReadFloats(const VertexData& vertices, int channel, uint32_t vertex, const float (&fallback)[N], float* out)
{
    int stride = 0;
    const uint8_t* source = vertices.GetChannelPointer(channel, vertex, stride);
    const ChannelInfo& info = vertices.GetChannel(channel);
    std::memcpy(out, fallback, sizeof(float) * N);
    if (source != nullptr && info.format == kChannelFormatFloat)
        std::memcpy(out, source, sizeof(float) * std::min<size_t>(info.dimension, N));
}

// Writes position, normal, colour, texture coordinates 0 to 3 and tangent, in that order, skipping
// channels without a flag. The bytes written per vertex must add up to ComputeUIVertexStride.
void WriteDrawVertices(const UIGeometryDraw& draw, const WriterData& data, uint8_t* destination)
{
    const VertexData& vertices = draw.mesh->vertexData;
    const Matrix4x4f& m = draw.matrix;
    const int32_t flags = data.channelFlags;
    static const float kZero2[2] = {0, 0};
    static const float kZero3[3] = {0, 0, 0};
    // Meshes without normals or tangents get a normal along -Z and a tangent along +X with w = -1.
    static const float kNormal[3] = {0, 0, -1};
    static const float kTangent[4] = {1, 0, 0, -1};
    for (int32_t j = 0; j < draw.vertexCount; ++j)
    {
        const uint32_t source = uint32_t(draw.sourceFirstVertex + j);
        uint8_t* out = destination + size_t(j) * data.stride;
        float position[3];
        ReadFloats(vertices, kShaderChannelVertex, source, kZero3, position);
        const Vector3f p = m.MultiplyPoint3(Vector3f(position[0], position[1], position[2]));
        std::memcpy(out, &p, 12);
        out += 12;
        if (flags & kCanvasChannelNormal)
        {
            float normal[3];
            ReadFloats(vertices, kShaderChannelNormal, source, kNormal, normal);
            // Directions use the vector transform, so the matrix's translation does not affect
            // them.
            const Vector3f n = m.MultiplyVector3(Vector3f(normal[0], normal[1], normal[2]));
            std::memcpy(out, &n, 12);
            out += 12;
        }
        ColorRGBAf f = ReadVertexColor(vertices, source);
        // Only the mesh's own colour is converted, before the multiplication, and alpha stays as
        // it is. draw.color is applied without conversion here, because the batch build received
        // the same linear flag.
        if (data.linear)
        {
            f.r = GammaToLinearSpace(f.r);
            f.g = GammaToLinearSpace(f.g);
            f.b = GammaToLinearSpace(f.b);
        }
        f = ColorRGBAf(f.r * draw.color.r, f.g * draw.color.g, f.b * draw.color.b, f.a * draw.color.a);
        const ColorRGBA32 bytes = ColorRGBAfToRGBA32(f);
        std::memcpy(out, &bytes, 4);
        out += 4;
        // Set 0 has no flag because it is part of every layout.
        const int uvFlags[4] = {0, kCanvasChannelTexCoord1, kCanvasChannelTexCoord2, kCanvasChannelTexCoord3};
        for (int set = 0; set < 4; ++set)
        {
            if (set != 0 && (flags & uvFlags[set]) == 0)
                continue;
            float uv[2];
            ReadFloats(vertices, kShaderChannelTexCoord0 + set, source, kZero2, uv);
            std::memcpy(out, uv, 8);
            out += 8;
        }
        if (flags & kCanvasChannelTangent)
        {
            float tangent[4];
            ReadFloats(vertices, kShaderChannelTangent, source, kTangent, tangent);
            const Vector3f t = m.MultiplyVector3(Vector3f(tangent[0], tangent[1], tangent[2]));
            // The w component is a sign rather than a direction, so it bypasses the matrix.
            const float written[4] = {t.x, t.y, t.z, tangent[3]};
            std::memcpy(out, written, 16);
        }
    }
}

// Copies the drawn items into the mapped buffers in sorted order, packed without gaps, then frees
// what is left of the chain's shared state.
void WriteUIGeometryJob(void* userData)
{
    auto* data = static_cast<WriterData*>(userData);
    // The device starts this job without knowing the canvas job chain, so the wait happens here;
    // before it, geometryDraws and itemCount may not be ready.
    WaitForJob(data->batchJob);
    CombinedItems& combined = *data->combined;
    auto* vertexOut = static_cast<uint8_t*>(data->mapped.vertexData);
    auto* indexOut = static_cast<uint8_t*>(data->mapped.indexData);
    if (vertexOut != nullptr && indexOut != nullptr && combined.itemCount > 0)
    {
        int32_t writtenVertices = 0, writtenIndices = 0;
        for (int32_t g = 0; g < combined.itemCount; ++g)
        {
            const UIGeometryDraw& draw = combined.geometryDraws[g];
            // Skipped items leave both write positions alone, matching packed ranges.
            if (!draw.drawn)
                continue;
            WriteDrawVertices(draw, *data, vertexOut + size_t(writtenVertices) * data->stride);
            const SharedMeshData& mesh = *draw.mesh;
            const int indexSize = mesh.GetIndexSize();
            const uint8_t* sourceIndices = mesh.indexBuffer.data() + draw.sourceFirstIndexByte;
            // Rebases indices from the source mesh to the draw's base vertex. With 10 vertices
            // written, base vertex 4 and source first vertex 100, the offset is 6 and index 102
            // becomes 8; adding the base gives vertex 12, the third one of this item.
            const int32_t offset = writtenVertices - draw.baseVertex;
            for (int32_t i = 0; i < draw.indexCount; ++i)
            {
                // Cleared first, because a 16-bit source index fills only two of the four bytes.
                uint32_t index = 0;
                std::memcpy(&index, sourceIndices + size_t(i) * size_t(indexSize), size_t(indexSize));
                // Output indices are 16-bit, so vertices sharing a base vertex must stay within
                // 65536 of it.
                const uint16_t written = uint16_t(offset + int32_t(index) - draw.sourceFirstVertex);
                std::memcpy(indexOut + size_t(writtenIndices + i) * 2, &written, 2);
            }
            writtenVertices += draw.vertexCount;
            writtenIndices += draw.indexCount;
        }
    }
    // Runs even when nothing could be written, and covers items that are not drawn, since each
    // geometry draw with a mesh holds one reference.
    for (int32_t g = 0; g < combined.itemCount; ++g)
    {
        if (combined.geometryDraws != nullptr && combined.geometryDraws[g].mesh != nullptr)
            combined.geometryDraws[g].mesh->Release();
    }
    FENRA_FREE(kMemTempJobAlloc, combined.geometryDraws);
    FENRA_DELETE(data->combined, kMemTempJobAlloc);
    FENRA_DELETE(data, kMemTempJobAlloc);
}
}

CanvasGeometryBuffers::~CanvasGeometryBuffers()
{
    // Buffers are deleted through the device, so this step is left out once it is gone.
    if (!IsGfxDeviceCreated())
        return;
    if (vertexBuffer != nullptr)
        GetGfxDevice().DeleteBuffer(vertexBuffer);
    if (indexBuffer != nullptr)
        GetGfxDevice().DeleteBuffer(indexBuffer);
}

CanvasBatches::CanvasBatches() : batches(kMemDefault), draws(kMemDefault) {}

CanvasBatches::~CanvasBatches()
{
    // The batch job writes into this object's arrays, so it must finish before they are torn down.
    WaitForJob(batchJob);
    for (UIDraw& draw : draws)
    {
        if (draw.properties != nullptr)
            draw.properties->Release();
    }
    // Drops only this holder's reference; renderers still queued can keep the buffers alive.
    if (geometry != nullptr)
        geometry->Release();
}

uint32_t ComputeUIVertexChannelMask(int32_t flags)
{
    uint32_t mask = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);
    if (flags & kCanvasChannelNormal)
        mask |= 1u << kShaderChannelNormal;
    if (flags & kCanvasChannelTexCoord1)
        mask |= 1u << kShaderChannelTexCoord1;
    if (flags & kCanvasChannelTexCoord2)
        mask |= 1u << kShaderChannelTexCoord2;
    if (flags & kCanvasChannelTexCoord3)
        mask |= 1u << kShaderChannelTexCoord3;
    if (flags & kCanvasChannelTangent)
        mask |= 1u << kShaderChannelTangent;
    return mask;
}

uint32_t ComputeUIVertexStride(int32_t flags)
{
    // Position 12, colour 4 and first texture coordinate 8 bytes. Adding a normal and one more
    // coordinate set gives 24 + 12 + 8 = 44; all channels together give 76.
    uint32_t stride = 24;
    if (flags & kCanvasChannelNormal)
        stride += 12;
    if (flags & kCanvasChannelTexCoord1)
        stride += 8;
    if (flags & kCanvasChannelTexCoord2)
        stride += 8;
    if (flags & kCanvasChannelTexCoord3)
        stride += 8;
    if (flags & kCanvasChannelTangent)
        stride += 16;
    return stride;
}

// Picks the cell size of the sort grid, never below canvasBucketSize. Bounds of 1000 by 600 with a
// normalized size of 0.1 give 100, so a canvasBucketSize of 150 would win.
int ComputeSortBucketSize(const MinMaxAABB& bounds, int itemCount, float normalizedBucketSize, int canvasBucketSize)
{
    int grid = 120;
    // Bounds nothing was added to have infinite corners, which would make the size below
    // meaningless; the default of 120 is kept for them.
    const bool empty = (std::isinf(bounds.m_Min.x) && std::isinf(bounds.m_Min.y) && std::isinf(bounds.m_Min.z)) ||
                       (std::isinf(bounds.m_Max.x) && std::isinf(bounds.m_Max.y) && std::isinf(bounds.m_Max.z));
    if (itemCount > 0 && !empty)
    {
        const float size = std::max(bounds.m_Max.x - bounds.m_Min.x, bounds.m_Max.y - bounds.m_Min.y);
        // The cap is the largest float below 2 to the 31st; converting anything greater to int
        // would be undefined.
        grid = int(std::min(std::fabs(size) * normalizedBucketSize, 2147483520.0f));
    }
    return std::max(canvasBucketSize, grid);
}

// Brings the vertex format, stride and device buffers in line with the channel flags and totals.
// Afterwards geometry is null when there is nothing to hold or no device.
void PrepareCanvasGeometryBuffers(CanvasBatches& batches, int32_t vertexTotal, int32_t indexTotal, int32_t channelFlags)
{
    const uint32_t mask = ComputeUIVertexChannelMask(channelFlags);
    if (batches.vertexFormat == nullptr || batches.channelMask != mask)
    {
        VertexChannelsLayout layout;
        BuildSingleStreamChannels(mask, kDefaultVertexChannelFormats, layout);
        batches.vertexFormat = GetMeshVertexFormatManager().GetMeshVertexFormat(layout);
        batches.channelMask = mask;
        // The old declaration belongs to the previous format, so it is dropped and fetched again
        // below. That fetch is also retried on later calls if no device existed yet.
        batches.vertexDeclaration = nullptr;
    }
    if (batches.vertexDeclaration == nullptr && batches.vertexFormat != nullptr && IsGfxDeviceCreated())
        batches.vertexDeclaration = batches.vertexFormat->GetVertexDeclaration(mask, nullptr, kVertexDefaultData16);
    batches.stride = ComputeUIVertexStride(channelFlags);
    const uint32_t vertexBytes = batches.stride * uint32_t(std::max(vertexTotal, 0));
    const uint32_t indexBytes = 2 * uint32_t(std::max(indexTotal, 0));
    CanvasGeometryBuffers* current = batches.geometry;
    // Buffers are reused only when nobody else holds them and both are large enough. A larger pair
    // is kept, so a shrinking canvas does not reallocate.
    if (current != nullptr && current->refCount.load(std::memory_order_relaxed) == 1 && current->vertexBytes >= vertexBytes &&
        current->indexBytes >= indexBytes)
        return;
    if (current != nullptr)
        current->Release();
    batches.geometry = nullptr;
    if ((vertexTotal == 0 && indexTotal == 0) || !IsGfxDeviceCreated())
        return;
    GfxDevice& device = GetGfxDevice();
    auto* buffers = FENRA_NEW(CanvasGeometryBuffers, kMemDefault)(kMemDefault);
    // One total can be zero while the other is not, so each size is raised to at least one byte.
    GfxBufferDesc vertexDesc{std::max(vertexBytes, 1u), kGfxBufferUsageDynamic, batches.stride, 0, kGfxBufferTargetVertex};
    GfxBufferDesc indexDesc{std::max(indexBytes, 1u), kGfxBufferUsageDynamic, 2, 0, kGfxBufferTargetIndex};
    buffers->vertexBuffer = device.CreateBuffer(vertexDesc, nullptr, 0);
    buffers->indexBuffer = device.CreateBuffer(indexDesc, nullptr, 0);
    buffers->vertexBytes = vertexDesc.size;
    buffers->indexBytes = indexDesc.size;
    batches.geometry = buffers;
}

// Resets the canvas's results and starts the whole chain. The instructions are referenced, not
// copied, so they must stay valid until the item jobs finish, and the totals must cover every
// drawn item because they size the mapped ranges.
void ScheduleCanvasGeometryJobs(CanvasBatches& batches, int instructionCount, const UIInstruction* instructions,
                                int32_t vertexTotal, int32_t indexTotal, const CanvasGeometrySettings& settings,
                                float canvasAlpha)
{
    // The previous chain fills the same CanvasBatches and buffers, so its geometry job is ended
    // before anything is reset.
    if (batches.geometryFence != 0 && IsGfxDeviceCreated())
        GetGfxDevice().EndGeometryJob(batches.geometryFence);
    batches.geometryFence = 0;
    batches.batches.clear();
    // Only the count is reset: the draws keep their property sheets for reuse.
    batches.usedDrawCount = 0;
    batches.bounds = MinMaxAABB();
    PrepareCanvasGeometryBuffers(batches, vertexTotal, indexTotal, settings.channelFlags);
    // Leaves an empty batch list and no fence, so the canvas draws nothing.
    if (instructionCount == 0 || vertexTotal == 0 || indexTotal == 0 || batches.geometry == nullptr)
        return;
    // Rounds to the nearest byte: an alpha of 0.5 gives 127.5 + 0.5, so 128.
    const uint32_t alphaByte = uint32_t(std::floor(std::clamp(canvasAlpha, 0.0f, 1.0f) * 255.0f + 0.5f));
    const bool linear = GetActiveColorSpace() == kLinearColorSpace;

    auto* combined = FENRA_NEW(CombinedItems, kMemTempJobAlloc)();
    // Sized for the worst case, as the real item count is known only after generation.
    combined->items = static_cast<UIRenderItem*>(
        FENRA_MALLOC(kMemTempJobAlloc, sizeof(UIRenderItem) * size_t(instructionCount) * kItemsPerInstruction));
    auto* context = FENRA_NEW(RangeContext, kMemTempJobAlloc)();
    context->screenSpace = settings.screenSpace;
    context->combined = combined;
    context->instructions = instructions;
    JobRange ranges[kMaxItemRanges];
    const int jobs = std::min(ComputeJobCount(instructionCount, kMinCanvasInstructionsPerJob), kMaxItemRanges);
    context->rangeCount = ComputeJobRanges(ranges, instructionCount, jobs);
    for (int r = 0; r < context->rangeCount; ++r)
    {
        context->ranges[r].start = ranges[r].start;
        context->ranges[r].count = ranges[r].count;
    }
    JobFence itemsFence;
    ScheduleParallelJob(itemsFence, &GenerateRenderItemsJob, context, context->rangeCount, &CombineRenderItemsJob);
    JobFence sortFence;
    ScheduleJobAfter(sortFence, &SortRenderItemsJob,
                     FENRA_NEW(SortJobData, kMemTempJobAlloc)(
                         SortJobData{combined, settings.normalizedBucketSize, settings.canvasBucketSize}),
                     itemsFence);
    // This fence is kept in the batches, so a reader can wait for the batches without waiting for
    // the vertices.
    ScheduleJobAfter(batches.batchJob, &BuildBatchesJob,
                     FENRA_NEW(BuildJobData, kMemTempJobAlloc)(
                         BuildJobData{alphaByte << 24 | 0xFFFFFFu, combined, &batches, linear}),
                     sortFence);

    auto* writer = FENRA_NEW(WriterData, kMemTempJobAlloc)();
    // Must come after the batch job is scheduled, or the copy would not refer to it.
    writer->batchJob = batches.batchJob;
    writer->combined = combined;
    writer->linear = linear;
    writer->channelFlags = settings.channelFlags;
    writer->stride = batches.stride;
    GfxDevice& device = GetGfxDevice();
    batches.geometryFence = device.AllocateGeometryJobFence();
    // Byte sizes come from the current totals, not from the buffers' capacity, which may be larger
    // after reuse.
    const GeometryJobInstruction job{batches.geometryFence,
                                     &writer->mapped,
                                     batches.geometry->vertexBuffer,
                                     0,
                                     batches.stride * uint32_t(vertexTotal),
                                     batches.geometry->indexBuffer,
                                     0,
                                     2 * uint32_t(indexTotal)};
    // From here the job owns writer and combined and deletes both, so neither may be touched after
    // this call.
    device.ScheduleGeometryJobs(&WriteUIGeometryJob, &job, 1);
}
}
