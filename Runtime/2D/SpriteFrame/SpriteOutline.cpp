/*
 * Turns a sprite into closed 2D paths by one of two routes, chosen in
 * Sprite::GenerateOutlinePaths. A polygon sprite gets the boundary edges of its mesh chained into
 * one path, with the vertex positions copied as they are stored. Other sprites go through
 * GenerateSpriteOutlineFromTexture, which rounds the rectangle to whole pixels, reads the full
 * texture, cuts out the crop, traces it and moves the points around the pivot. That route yields
 * pixels, and the caller scales them to units only when it succeeded, so a failure leaves the
 * caller's paths untouched.
 */
#include "Runtime/2D/SpriteFrame/SpriteOutline.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/2D/Geometry/OutlineGenerator.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Containers/IntHashMap.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Graphics/Mesh/SharedMeshData.h"
#include "Runtime/2D/SpriteFrame/Sprite.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"

namespace
{
// Extrude is clamped into this range just before tracing: 0 traces as 1 and 40 as 32.
constexpr int kMinExtrude = 1;
constexpr int kMaxExtrude = 32;
constexpr float kTracerOffset = 1.0f;

// Frees a 16-aligned scratch buffer of the Default label when it goes.
struct ScratchPixels
{
    explicit ScratchPixels(size_t pixelCount)
        : pixels(static_cast<ColorRGBA32*>(FENRA_MALLOC_ALIGNED(kMemDefault, pixelCount * sizeof(ColorRGBA32), 16)))
    {
    }
    ~ScratchPixels() { Free(); }
    ScratchPixels(const ScratchPixels&) = delete;
    ScratchPixels& operator=(const ScratchPixels&) = delete;
    // Clears the pointer, so a buffer released early is not freed a second time by the destructor.
    void Free()
    {
        if (pixels != nullptr)
            FENRA_FREE(kMemDefault, pixels);
        pixels = nullptr;
    }
    ColorRGBA32* pixels;
};

// Copies the bytes instead of casting the pointer, so the index data needs no particular
// alignment. An indexSize other than 4 is read as 16 bits.
uint32_t ReadIndex(const uint8_t* indices, int indexSize, uint32_t i)
{
    if (indexSize == 4)
    {
        uint32_t value;
        std::memcpy(&value, indices + size_t(i) * 4, 4);
        return value;
    }
    uint16_t value;
    std::memcpy(&value, indices + size_t(i) * 2, 2);
    return value;
}

// An edge in the direction of the first triangle that used it; uses counts how often triangles
// named the same vertex pair in either direction.
struct MeshEdge
{
    uint32_t from;
    uint32_t to;
    int uses;
};
} // namespace

OutlinePixelRect ComputeOutlinePixelRect(int textureWidth, int textureHeight, const Rectf& rect)
{
    OutlinePixelRect pixels;
    // The sums are taken in double and checked before the casts below, because converting an
    // out-of-range or NaN value to int is undefined. For a texture 8 wide, x 0.5 and width 8 end
    // at 8.5, which ceils to 9 and is still accepted.
    const double x0 = std::floor(double(rect.x)), y0 = std::floor(double(rect.y));
    const double x1 = std::ceil(double(rect.x) + double(rect.width));
    const double y1 = std::ceil(double(rect.y) + double(rect.height));
    // Written so that a NaN counts as invalid.
    if (!(x0 >= 0.0 && y0 >= 0.0 && y1 <= double(textureHeight) + 1.0 && x1 <= double(textureWidth) + 1.0 && x1 >= x0 &&
          y1 >= y0))
    {
        pixels.invalid = true;
        return pixels;
    }
    pixels.x0 = int(x0);
    pixels.y0 = int(y0);
    // Only the end is clamped, so a rectangle starting at the far edge can come out with zero or
    // negative size; callers must check for that.
    pixels.x1 = std::min(textureWidth, int(x1));
    pixels.y1 = std::min(textureHeight, int(y1));
    return pixels;
}

bool GenerateSpriteOutlineFromTexture(int textureInstanceID, const Rectf& rect, const Vector2f& pivotOffset,
                                      int alphaThreshold, int holeDetection, int extrude, int tracerOption, float detail,
                                      SpriteOutlinePaths& paths)
{
    Texture2D* texture = PPtr<Texture2D>(textureInstanceID).Resolve();
    if (texture == nullptr)
        return false;
    const int textureWidth = texture->GetDataWidth(), textureHeight = texture->GetDataHeight();
    const OutlinePixelRect pixelRect = ComputeOutlinePixelRect(textureWidth, textureHeight, rect);
    if (pixelRect.invalid)
        return false;
    const int w = pixelRect.x1 - pixelRect.x0, h = pixelRect.y1 - pixelRect.y0;
    // An empty rectangle has no pixels to trace.
    if (w <= 0 || h <= 0)
        return false;
    const float ox = float(w) / 2.0f + pivotOffset.x - (rect.x - float(pixelRect.x0));
    const float oy = float(h) / 2.0f + pivotOffset.y - (rect.y - float(pixelRect.y0));

    ScratchPixels crop(size_t(w) * size_t(h));
    // GetPixels32 writes a whole mip level, so this buffer has the size of the texture and not of
    // the rectangle.
    ScratchPixels whole(size_t(textureWidth) * size_t(textureHeight));
    // The capacity is counted in pixels, not bytes. A failure returns before paths is touched.
    if (!texture->GetPixels32(0, whole.pixels, int64_t(textureWidth) * int64_t(textureHeight)))
    {
        ErrorString("Sprite outline generation failed - could not read texture pixel data. Did you forget to make the "
                    "texture readable?");
        return false;
    }
    // Rows are copied one at a time because source rows lie textureWidth pixels apart and crop
    // rows w apart. With x0 2, y0 1 and a texture 8 wide, the first row starts at pixel 10.
    for (int row = 0; row < h; ++row)
        std::memcpy(crop.pixels + size_t(row) * size_t(w),
                    whole.pixels + size_t(pixelRect.y0 + row) * size_t(textureWidth) + size_t(pixelRect.x0),
                    size_t(w) * sizeof(ColorRGBA32));
    // The full-size copy is no longer needed and is not kept alive during tracing.
    whole.Free();

    // Detail 0.25 gives tolerance 0.75, and 1 or more gives 0.
    const float tolerance = detail >= 0.0f ? 1.0f - std::min(detail, 1.0f) : detail;
    OutlineGenerator generator(kMemDefault);
    generator.Generate(reinterpret_cast<const uint8_t*>(crop.pixels), w, h, alphaThreshold, holeDetection != 0,
                       std::clamp(extrude, kMinExtrude, kMaxExtrude), tracerOption, tolerance, kTracerOffset);
    crop.Free();

    // The first change to paths, after every failing return. The inner arrays take the memory
    // label of the outer one.
    paths.resize_fill(generator.GetPathCount(), dynamic_array<Vector2f>(paths.get_memory_label()));
    for (size_t i = 0; i < generator.GetPathCount(); ++i)
    {
        const OutlinePath traced = generator.GetOutlinePath(i);
        dynamic_array<Vector2f>& path = paths[i];
        path.resize_uninitialized(traced.points.size());
        for (size_t p = 0; p < traced.points.size(); ++p)
            path[p] = Vector2f(traced.points[p].x - ox, traced.points[p].y - oy);
    }
    return true;
}

// Counts how often each edge is used, keeps those used once, orders them end to start and writes
// the start point of each. Only the first two floats of a position are read.
void ExtractMeshBoundaryPath(const uint8_t* indices, int indexSize, uint32_t indexCount, const uint8_t* positions,
                             int positionStride, uint32_t vertexCount, dynamic_array<Vector2f>& path)
{
    // Edges in the order first met, found by their unordered vertex pair.
    dynamic_array<MeshEdge> edges(kMemTempAlloc);
    IntHashMap<int32_t> edgeOfPair(kMemTempAlloc);
    const auto countEdge = [&](uint32_t a, uint32_t b) {
        // The smaller index goes in the high 16 bits and the larger in the low ones, so 2 to 0 and
        // 0 to 2 share the key 0x00000002. Indices above 0xFFFF would collide, which is why their
        // triangles are skipped below.
        const int32_t key = int32_t((std::min(a, b) << 16) | (std::max(a, b) & 0xFFFFu));
        // The stored value is the index that the push_back below is about to fill; for a known
        // pair the existing entry comes back instead.
        const auto [entry, added] = edgeOfPair.insert(key, int32_t(edges.size()));
        if (added)
            edges.push_back({a, b, 1});
        else
            ++edges[size_t(entry->value)].uses;
    };
    for (uint32_t i = 0; i + 2 < indexCount; i += 3)
    {
        const uint32_t a = ReadIndex(indices, indexSize, i), b = ReadIndex(indices, indexSize, i + 1),
                       c = ReadIndex(indices, indexSize, i + 2);
        // The whole triangle is dropped, so an edge it shares with a valid neighbour counts once
        // and becomes boundary.
        if (a >= vertexCount || b >= vertexCount || c >= vertexCount || a > 0xFFFFu || b > 0xFFFFu || c > 0xFFFFu)
            continue;
        countEdge(a, b);
        countEdge(b, c);
        countEdge(c, a);
    }

    dynamic_array<MeshEdge> boundary(kMemTempAlloc);
    // For the quad 0,1,2, 0,2,3 the diagonal 0-2 has two uses and drops out, leaving 0-1, 1-2, 2-3
    // and 3-0.
    for (const MeshEdge& edge : edges)
        if (edge.uses == 1)
            boundary.push_back(edge);
    // Puts at place i the first remaining edge that starts where the previous one ends. Only from
    // is compared, so the chain relies on triangles of consistent winding. When nothing follows,
    // the edge already at i stays and the path goes on from there.
    for (size_t i = 1; i < boundary.size(); ++i)
    {
        for (size_t j = i; j < boundary.size(); ++j)
        {
            if (boundary[j].from == boundary[i - 1].to)
            {
                std::swap(boundary[i], boundary[j]);
                break;
            }
        }
    }
    // One point per edge; the closing point is not repeated. Without boundary edges the path ends
    // up empty.
    path.resize_uninitialized(boundary.size());
    for (size_t i = 0; i < boundary.size(); ++i)
        std::memcpy(&path[i], positions + size_t(boundary[i].from) * size_t(positionStride), sizeof(Vector2f));
}

void Sprite::GenerateOutlinePaths(int alphaThreshold, int holeDetection, SpriteOutlinePaths& paths, int extrude,
                                  float detail) const
{
    if (m_IsPolygon)
    {
        // The positions pointer leads into this data, so Release comes only after the path has
        // been extracted.
        SharedMeshData* data = m_RD.AcquireSharedMeshData();
        // A polygon sprite always yields exactly one path, left empty when the mesh has no
        // position channel. The alpha, hole, extrude and detail arguments play no part here.
        paths.resize_fill(1, dynamic_array<Vector2f>(paths.get_memory_label()));
        int stride = 0;
        const uint8_t* positions = data->vertexData.GetChannelPointer(kShaderChannelVertex, 0, stride);
        if (positions != nullptr)
            ExtractMeshBoundaryPath(data->indexBuffer.data(), data->GetIndexSize(), data->GetIndexCount(), positions,
                                    stride, data->vertexData.GetVertexCount(), paths[0]);
        else
            paths[0].clear();
        data->Release();
        return;
    }
    // The sprite's own extrude is capped while still unsigned, so a huge value cannot turn
    // negative in the cast.
    const int usedExtrude = extrude < 0 ? int(std::min<uint32_t>(m_Extrude, kMaxExtrude)) : extrude;
    if (!GenerateSpriteOutlineFromTexture(m_RD.texture.GetInstanceID(), m_Rect, m_Offset, alphaThreshold,
                                          holeDetection, usedExtrude, OutlinePath::kCostDrivenMode, detail, paths))
        return;
    // At 2 pixels per unit, a point 2 pixels from the pivot ends 1 unit from it.
    const float toUnits = 1.0f / m_PixelsToUnits;
    for (dynamic_array<Vector2f>& path : paths)
        for (Vector2f& point : path)
            point = Vector2f(point.x * toUnits, point.y * toUnits);
}
