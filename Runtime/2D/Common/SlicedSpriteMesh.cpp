#include "Runtime/2D/Common/SlicedSpriteMesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Graphics/Mesh/SharedMeshData.h"
#include "Runtime/2D/SpriteFrame/Sprite.h"
#include "Runtime/2D/SpriteFrame/SpriteGeometry.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
// A (source, target) extent of one column or row.
struct SliceSpan
{
    float source;
    float target;
};

struct UsedSpan
{
    float sourcePosition;
    float sourceSize;
    float targetPosition;
    float targetSize;
    int index;
};

// Columns or rows in order, the border strips scaled together when they do not fit.
int UsedSpans(float low, float high, float spriteExtent, float size, UsedSpan out[3])
{
    const float borderSum = low + high;
    const float extent = std::fabs(size);
    const float scale = borderSum > extent ? extent / borderSum : 1.0f;
    const SliceSpan spans[3] = {{low, low * scale}, {spriteExtent - borderSum, extent - borderSum}, {high, high * scale}};
    int count = 0;
    float source = 0.0f, target = 0.0f;
    for (int i = 0; i < 3; ++i)
    {
        if (spans[i].source > 0.0f && spans[i].target > 0.0f)
            out[count++] = {source, spans[i].source, target, spans[i].target, i};
        source += std::max(spans[i].source, 0.0f);
        target += std::max(spans[i].target, 0.0f);
    }
    return count;
}

constexpr double kTooManyQuads = 1e15;

double QuadsOfSlice(const SliceRect& slice, float threshold, int drawMode, bool adaptive)
{
    if (drawMode != kSpriteDrawModeTiled)
        return 1.0;
    const SliceTiles x = ComputeSliceTiles(slice.sourceSize.x, slice.targetSize.x, drawMode, adaptive, threshold);
    const SliceTiles y = ComputeSliceTiles(slice.sourceSize.y, slice.targetSize.y, drawMode, adaptive, threshold);
    return std::min(x.quads * y.quads, kTooManyQuads);
}

int64_t ClampedCount(double count)
{
    return int64_t(std::min(count, kTooManyQuads * 6.0));
}

// Where the quads go: the position and texture-coordinate channels with their strides, and the indices.
struct QuadWriter
{
    uint8_t* positions;
    int positionStride;
    uint8_t* uvs;
    int uvStride;
    uint16_t* indices;
    uint16_t vertex;

    void Write(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1)
    {
        WriteCorner(x0, y0, u0, v0);
        WriteCorner(x1, y0, u1, v0);
        WriteCorner(x1, y1, u1, v1);
        WriteCorner(x0, y1, u0, v1);
        // Stored one by one: a block built on the stack and copied stalls the store forwarding.
        const uint16_t b = vertex;
        indices[0] = b;
        indices[1] = uint16_t(b + 2);
        indices[2] = uint16_t(b + 1);
        indices[3] = b;
        indices[4] = uint16_t(b + 3);
        indices[5] = uint16_t(b + 2);
        indices += 6;
        vertex = uint16_t(b + 4);
    }

    void WriteCorner(float x, float y, float u, float v)
    {
        const float z = 0.0f;
        std::memcpy(positions, &x, sizeof(float));
        std::memcpy(positions + 4, &y, sizeof(float));
        std::memcpy(positions + 8, &z, sizeof(float));
        std::memcpy(uvs, &u, sizeof(float));
        std::memcpy(uvs + 4, &v, sizeof(float));
        positions += positionStride;
        uvs += uvStride;
    }
};

// One column of a slice's tiles: its left and right edges and the texture coordinate at its right edge.
struct TileColumn
{
    float left;
    float right;
    float uEnd;
};

void SetSingleSubMesh(SharedMeshData& mesh, uint32_t indexCount, uint32_t vertexCount)
{
    SubMesh subMesh;
    subMesh.indexCount = indexCount;
    subMesh.vertexCount = vertexCount;
    mesh.subMeshes.clear();
    mesh.subMeshes.push_back(subMesh);
}

// The plain quad of the full (signed) size over the sprite's whole texture rectangle.
void WriteFallbackQuad(SharedMeshData& mesh, const Vector2f& origin, const Vector2f& size, const float uvRect[4])
{
    mesh.ResizeVertices(4);
    mesh.ResizeIndices(6);
    int positionStride = 0, uvStride = 0;
    uint8_t* positions = mesh.vertexData.GetChannelPointer(kShaderChannelVertex, 0, positionStride);
    uint8_t* uvs = mesh.vertexData.GetChannelPointer(kShaderChannelTexCoord0, 0, uvStride);
    const Vector3f corners[4] = {{origin.x, origin.y, 0.0f},
                                 {origin.x, origin.y + size.y, 0.0f},
                                 {origin.x + size.x, origin.y + size.y, 0.0f},
                                 {origin.x + size.x, origin.y, 0.0f}};
    const Vector2f cornerUVs[4] = {
        {uvRect[0], uvRect[1]}, {uvRect[0], uvRect[3]}, {uvRect[2], uvRect[3]}, {uvRect[2], uvRect[1]}};
    for (int i = 0; i < 4; ++i)
    {
        std::memcpy(positions + size_t(i) * size_t(positionStride), &corners[i], sizeof(Vector3f));
        std::memcpy(uvs + size_t(i) * size_t(uvStride), &cornerUVs[i], sizeof(Vector2f));
    }
    const uint16_t indices[6] = {0, 1, 3, 1, 2, 3};
    std::memcpy(mesh.indexBuffer.data(), indices, sizeof(indices));
    SetSingleSubMesh(mesh, 6, 4);
}

// The texture coordinates of the sprite rectangle's two corners.
void ComputeUVRect(const Sprite& sprite, float uvRect[4])
{
    const SpriteRenderData& renderData = sprite.GetRenderData();
    const Texture2D* texture = renderData.texture.Resolve();
    if (texture == nullptr)
        return;
    const Rectf& rect = sprite.GetRect();
    const Vector2f& pivot = sprite.GetPivot();
    const float toUnits = 1.0f / sprite.GetPixelsToUnits();
    const Vector3f corners[2] = {
        {-pivot.x * rect.width * toUnits, -pivot.y * rect.height * toUnits, 0.0f},
        {(rect.width - pivot.x * rect.width) * toUnits, (rect.height - pivot.y * rect.height) * toUnits, 0.0f}};
    Vector2f uvs[2] = {{0.0f, 0.0f}, {0.0f, 0.0f}};
    GenerateSpriteUVs(reinterpret_cast<uint8_t*>(uvs), int(sizeof(Vector2f)), reinterpret_cast<const uint8_t*>(corners),
                      int(sizeof(Vector3f)), 2, *texture, pivot, rect, renderData.uvTransform, renderData.textureRect,
                      renderData.textureRectOffset, renderData.downscaleMultiplier, renderData.GetPackingRotation());
    uvRect[0] = uvs[0].x;
    uvRect[1] = uvs[0].y;
    uvRect[2] = uvs[1].x;
    uvRect[3] = uvs[1].y;
}
} // namespace

void ComputeSliceLayout(const float border[4], const Vector2f& origin, const Vector2f& size, const Vector2f& spriteSize,
                        SliceRect out[kMaxSliceRects], int& count)
{
    count = 0;
    UsedSpan columns[3], rows[3];
    const int columnCount = UsedSpans(border[0], border[2], spriteSize.x, size.x, columns);
    const int rowCount = UsedSpans(border[1], border[3], spriteSize.y, size.y, rows);
    const Vector2f mirror(size.x < 0.0f ? size.x : 0.0f, size.y < 0.0f ? size.y : 0.0f);
    for (int r = 0; r < rowCount; ++r)
    {
        for (int c = 0; c < columnCount; ++c)
        {
            SliceRect& slice = out[count++];
            slice.region = rows[r].index * 3 + columns[c].index;
            slice.sourcePosition = Vector2f(columns[c].sourcePosition, rows[r].sourcePosition);
            slice.sourceSize = Vector2f(columns[c].sourceSize, rows[r].sourceSize);
            slice.targetSize = Vector2f(columns[c].targetSize, rows[r].targetSize);
            slice.targetPosition =
                origin + Vector2f(columns[c].targetPosition, rows[r].targetPosition) + mirror;
        }
    }
}

SliceTiles ComputeSliceTiles(float sourceSize, float targetSize, int drawMode, bool adaptive, float threshold)
{
    SliceTiles tiles;
    if (drawMode != kSpriteDrawModeTiled)
    {
        tiles.extent = targetSize;
        return tiles;
    }
    const double t = double(targetSize) / double(sourceSize);
    if (!adaptive)
    {
        tiles.count = t;
        tiles.extent = sourceSize;
        tiles.quads = std::ceil(t);
        return tiles;
    }
    double whole = std::floor(t);
    if (t - whole > double(sourceSize) * double(threshold))
        whole += 1.0;
    whole = std::max(whole, 1.0);
    tiles.count = whole;
    tiles.quads = whole;
    tiles.extent = float(double(targetSize) / whole);
    return tiles;
}

void CountSlicedMeshSize(float threshold, int drawMode, bool adaptive, const SliceRect* slices, int sliceCount,
                         int64_t& indexCount, int64_t& vertexCount)
{
    double quads = 0.0;
    for (int i = 0; i < sliceCount; ++i)
        quads += QuadsOfSlice(slices[i], threshold, drawMode, adaptive);
    vertexCount = ClampedCount(4.0 * quads);
    indexCount = ClampedCount(6.0 * quads);
}

bool BuildSlicedSpriteMesh(JobWaitHandle& handle, SharedMeshData* mesh, const Vector2f& size, int drawMode, bool adaptive,
                           const Sprite& sprite, float threshold)
{
    const float toUnits = 1.0f / sprite.GetPixelsToUnits();
    const Vector4f& pixelBorder = sprite.GetBorder();
    const float border[4] = {pixelBorder.x * toUnits, pixelBorder.y * toUnits, pixelBorder.z * toUnits,
                             pixelBorder.w * toUnits};
    const Vector2f spriteSize(sprite.GetRect().width * toUnits, sprite.GetRect().height * toUnits);
    const Vector2f origin(-(sprite.GetPivot().x * size.x), -(sprite.GetPivot().y * size.y));

    void* memory = FENRA_MALLOC_ALIGNED(kMemTempJobAlloc, sizeof(SlicedMeshJobData), 16);
    auto* data = new (memory) SlicedMeshJobData();
    ComputeSliceLayout(border, origin, size, spriteSize, data->slices, data->sliceCount);
    int64_t indexCount = 0, vertexCount = 0;
    CountSlicedMeshSize(threshold, drawMode, adaptive, data->slices, data->sliceCount, indexCount, vertexCount);
    ComputeUVRect(sprite, data->uvRect);

    if (vertexCount >= 1 && vertexCount <= kMaxSlicedMeshVertices && indexCount >= 1 &&
        indexCount <= kMaxSlicedMeshIndices)
    {
        data->threshold = threshold;
        data->spriteSize = spriteSize;
        data->mesh = mesh;
        data->drawMode = drawMode;
        data->adaptive = adaptive;
        mesh->ResizeVertices(uint32_t(vertexCount));
        mesh->ResizeIndices(uint32_t(indexCount));
        SetSingleSubMesh(*mesh, uint32_t(indexCount), uint32_t(vertexCount));
        ScheduleJob(handle, &SlicedMeshJob, data);
        return true;
    }

    if (vertexCount != 0 && indexCount != 0)
        ErrorString(FormatString("Cannot generate 9 slice most likely because the size is too big. Requires %lld vertices "
                                 "and %lld indices",
                                 static_cast<long long>(vertexCount), static_cast<long long>(indexCount)));
    WriteFallbackQuad(*mesh, origin, size, data->uvRect);
    mesh->Release();
    data->~SlicedMeshJobData();
    FENRA_FREE(kMemTempJobAlloc, data);
    return false;
}

void FillSlicedMesh(SlicedMeshJobData& data)
{
    SharedMeshData& mesh = *data.mesh;
    int positionStride = 0, uvStride = 0;
    uint8_t* positions = mesh.vertexData.GetChannelPointer(kShaderChannelVertex, 0, positionStride);
    uint8_t* uvs = mesh.vertexData.GetChannelPointer(kShaderChannelTexCoord0, 0, uvStride);
    const int64_t vertexCapacity = positions != nullptr && uvs != nullptr ? mesh.vertexData.GetVertexCount() : 0;
    const int64_t indexCapacity = int64_t(mesh.indexBuffer.size() / sizeof(uint16_t));
    auto* indices = reinterpret_cast<uint16_t*>(mesh.indexBuffer.data());
    const Vector2f uvMin(data.uvRect[0], data.uvRect[1]);
    const Vector2f uvSpan(data.uvRect[2] - data.uvRect[0], data.uvRect[3] - data.uvRect[1]);

    dynamic_array<TileColumn> columns(kMemTempJobAlloc);
    int64_t vertices = 0, indexCount = 0;
    for (int s = 0; s < data.sliceCount; ++s)
    {
        const SliceRect& slice = data.slices[s];
        const Vector2f uv0(uvMin.x + uvSpan.x * (slice.sourcePosition.x / data.spriteSize.x),
                           uvMin.y + uvSpan.y * (slice.sourcePosition.y / data.spriteSize.y));
        const Vector2f uv1(uvMin.x + uvSpan.x * ((slice.sourcePosition.x + slice.sourceSize.x) / data.spriteSize.x),
                           uvMin.y + uvSpan.y * ((slice.sourcePosition.y + slice.sourceSize.y) / data.spriteSize.y));
        const SliceTiles tilesX =
            ComputeSliceTiles(slice.sourceSize.x, slice.targetSize.x, data.drawMode, data.adaptive, data.threshold);
        const SliceTiles tilesY =
            ComputeSliceTiles(slice.sourceSize.y, slice.targetSize.y, data.drawMode, data.adaptive, data.threshold);
        const int64_t quads = int64_t(std::min(tilesX.quads * tilesY.quads, kTooManyQuads));
        if (vertices + 4 * quads > vertexCapacity || indexCount + 6 * quads > indexCapacity)
        {
            ErrorString(FormatString("Only allocated %d,%d but needs %d, %d for Sprite tiling generation",
                                     int(vertexCapacity), int(indexCapacity), int(vertices + 4 * quads),
                                     int(indexCount + 6 * quads)));
            return;
        }
        // The columns are the same in every row: worked out once.
        columns.resize_uninitialized(size_t(tilesX.quads));
        for (size_t k = 0; k < columns.size(); ++k)
        {
            const float fx = tilesX.Fraction(int(k), data.adaptive);
            columns[k] = {slice.targetPosition.x + float(k) * tilesX.extent,
                          slice.targetPosition.x + (float(k) + fx) * tilesX.extent, uv1.x * fx + uv0.x * (1.0f - fx)};
        }
        QuadWriter writer{positions + size_t(vertices) * size_t(positionStride), positionStride,
                          uvs + size_t(vertices) * size_t(uvStride), uvStride, indices + indexCount, uint16_t(vertices)};
        for (int j = 0; double(j) < tilesY.count; ++j)
        {
            const float fy = tilesY.Fraction(j, data.adaptive);
            const float vEnd = uv1.y * fy + uv0.y * (1.0f - fy);
            const float y0 = slice.targetPosition.y + float(j) * tilesY.extent;
            const float y1 = slice.targetPosition.y + (float(j) + fy) * tilesY.extent;
            for (const TileColumn& column : columns)
                writer.Write(column.left, y0, column.right, y1, uv0.x, uv0.y, column.uEnd, vEnd);
        }
        vertices += 4 * quads;
        indexCount += 6 * quads;
    }
}

void SlicedMeshJob(void* userData)
{
    auto* data = static_cast<SlicedMeshJobData*>(userData);
    FillSlicedMesh(*data);
    data->mesh->Release();
    data->~SlicedMeshJobData();
    FENRA_FREE(kMemTempJobAlloc, data);
}
