#include "Runtime/UI/CanvasBatchBuilder.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/IntHashMap.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Math/ColorUtility.h"
#include "Runtime/Objects/BaseObject.h"

namespace UI
{
namespace
{
struct CanvasPropertyIDs
{
    int mainTex = -1, mainTexTexelSize = -1, alphaTex = -1, textureSampleAdd = -1, useClipRect = -1, clipRect = -1;
};

CanvasPropertyIDs s_PropertyIDs;

const CanvasPropertyIDs& PropertyIDs()
{
    if (s_PropertyIDs.mainTex < 0)
        InitCanvasShaderPropertyIDs();
    return s_PropertyIDs;
}

constexpr float kClipRectTolerance = 1e-6f;
constexpr uint32_t kMaxDrawVertices = 65535;
// 2D textures.
constexpr int32_t kTextureDimension2D = 2;

bool ClipRectsDiffer(const Vector4f& a, const Vector4f& b)
{
    return std::fabs(a.x - b.x) > kClipRectTolerance || std::fabs(a.y - b.y) > kClipRectTolerance ||
           std::fabs(a.z - b.z) > kClipRectTolerance || std::fabs(a.w - b.w) > kClipRectTolerance;
}

// The draw order's key as two words compared in turn: depth and material
// (its sign bit flipped, so signed ids order as unsigned words), then texture
// and sequence index.
struct SortKey
{
    uint64_t high;
    uint64_t low;

    SortKey(int32_t depth, int32_t material, uint32_t texture, int32_t sequence)
        : high(uint64_t(uint32_t(depth) ^ 0x80000000u) << 32 | (uint32_t(material) ^ 0x80000000u)),
          low(uint64_t(texture) << 32 | uint32_t(sequence))
    {
    }
    int32_t Sequence() const { return int32_t(uint32_t(low)); }
    bool operator<(const SortKey& other) const { return high != other.high ? high < other.high : low < other.low; }
};

// The grid maps a cell to the chain of blocks of items placed in it: their
// overlap vectors (copied, so that the tests read contiguous memory), indices
// and cell-local depths. Cells are numbered densely over the items' bounds; a
// grid that would be too large for that keys its cells in a hash map
// instead, their coordinates packed into 16 bits each (two cells that share
// a key only add overlap tests, which stay exact).
constexpr int kCellBlockSize = 8;

// Up to eight items placed in one cell, and the cell's block filled before it
// (-1 for none): a cell's items are tested block by block, the components of
// the block's overlap vectors each in one run of memory (four entries a
// comparison). lowestA is the least of each component of the block's overlap
// vectors (the first operand of a strict overlap test): an item whose second
// vector is not above it overlaps none of the block's items, so the block is
// passed over with one test, as is a block whose entries all lie below the
// highest overlapping depth found so far (or at it, once that breaks).
struct CellBlock
{
    Vector4f lowestA;
    // The highest depth among the block's entries.
    int32_t highestDepth;
    // overlapA's x, y, z and w of each entry.
    float overlapA[4][kCellBlockSize];
    int32_t item[kCellBlockSize];
    int32_t depth[kCellBlockSize];
    int32_t count;
    int32_t next;
};

constexpr int64_t kMaxDenseCells = 1 << 16;

// Cell numbers are taken only well inside the int range (a truncation and a step).
constexpr float kTruncatableCell = 2.0e9f;

#if !defined(__SSE2__)
bool IsCellNumber(float cell)
{
    return std::fabs(cell) < kTruncatableCell;
}

int CellRangeStart(float cell)
{
    const int truncated = int(cell);
    return truncated - (cell < float(truncated) ? 1 : 0);
}

int CellRangeEnd(float cell)
{
    const int truncated = int(cell);
    return truncated + (cell > float(truncated) ? 1 : 0);
}
#endif

// The cells an item's canvas bounds cover: x0 <= cx < x1, y0 <= cy < y1. Bounds without cell numbers (NaN,
// infinite or too far out) are not numbered, and their range has no meaning.
struct CellRange
{
    int x0, y0, x1, y1;
    bool numbered;
};

CellRange CellsOf(const MinMaxAABB& bounds, int size)
{
#if defined(__SSE2__)
    // The four quotients at once; truncated, then stepped down (starts) or up (ends) where that rounded.
    const __m128 cells = _mm_div_ps(_mm_setr_ps(bounds.m_Min.x, bounds.m_Min.y, bounds.m_Max.x, bounds.m_Max.y),
                                    _mm_set1_ps(float(size)));
    const __m128 magnitude = _mm_andnot_ps(_mm_set1_ps(-0.0f), cells);
    const bool numbered = _mm_movemask_ps(_mm_cmplt_ps(magnitude, _mm_set1_ps(kTruncatableCell))) == 0xF;
    const __m128i truncated = _mm_cvttps_epi32(cells);
    const __m128 back = _mm_cvtepi32_ps(truncated);
    const __m128 startMask = _mm_castsi128_ps(_mm_setr_epi32(-1, -1, 0, 0));
    const __m128 below = _mm_and_ps(_mm_cmplt_ps(cells, back), startMask);
    const __m128 above = _mm_andnot_ps(startMask, _mm_cmpgt_ps(cells, back));
    // A set mask lane is -1: added for a step down, taken off for a step up.
    const __m128i rounded = _mm_sub_epi32(_mm_add_epi32(truncated, _mm_castps_si128(below)), _mm_castps_si128(above));
    alignas(16) int32_t lanes[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), rounded);
    return {lanes[0], lanes[1], lanes[2], lanes[3], numbered};
#else
    const float sizeF = float(size);
    const float x0 = bounds.m_Min.x / sizeF, y0 = bounds.m_Min.y / sizeF;
    const float x1 = bounds.m_Max.x / sizeF, y1 = bounds.m_Max.y / sizeF;
    if (!(IsCellNumber(x0) && IsCellNumber(y0) && IsCellNumber(x1) && IsCellNumber(y1)))
        return {0, 0, 0, 0, false};
    return {CellRangeStart(x0), CellRangeStart(y0), CellRangeEnd(x1), CellRangeEnd(y1), true};
#endif
}

class DepthGrid
{
public:
    DepthGrid(const UIRenderItem* items, int count, int bucket)
        : m_Items(items), m_Bucket(bucket), m_Dense(kMemTempJobAlloc), m_Sparse(kMemTempJobAlloc),
          m_Blocks(kMemTempJobAlloc), m_Wide(kMemTempJobAlloc)
    {
        MinMaxAABB bounds;
        // A NaN bound may drop out of the union: such an item needs the sparse grid's list of wide items.
        bool anyNaN = false;
        for (int i = 0; i < count; ++i)
        {
            if (!items[i].IsBatchable())
                continue;
            const MinMaxAABB& itemBounds = items[i].canvasBounds;
            bounds.m_Min = Min(bounds.m_Min, itemBounds.m_Min);
            bounds.m_Max = Max(bounds.m_Max, itemBounds.m_Max);
            anyNaN |= std::isnan(itemBounds.m_Min.x) | std::isnan(itemBounds.m_Min.y) | std::isnan(itemBounds.m_Max.x) |
                      std::isnan(itemBounds.m_Max.y);
        }
        const CellRange cells = CellsOf(bounds, bucket);
        if (!anyNaN && bounds.IsValid() && cells.numbered)
        {
            m_X0 = cells.x0;
            m_Y0 = cells.y0;
            const int64_t width = int64_t(cells.x1) - m_X0 + 1;
            const int64_t height = int64_t(cells.y1) - m_Y0 + 1;
            if (width > 0 && height > 0 && width * height <= kMaxDenseCells)
            {
                m_Width = int(width);
                m_Dense.resize_fill(size_t(width * height), -1);
            }
        }
        m_Blocks.reserve(size_t(count) / 2 + 1);
    }

    void Clear()
    {
        std::fill(m_Dense.begin(), m_Dense.end(), -1);
        m_Sparse.clear();
        m_Blocks.clear();
        m_Wide.clear();
    }

    // The highest depth among the overlapping items of the cells an item
    // covers and whether one at that depth breaks the batch, gathered cell by
    // cell. The item's depth, highest (+1 when it breaks), is the greatest of
    // the depths each cell alone would give.
    struct Overlapped
    {
        int highest = -1;
        bool breaks = false;

        int Depth() const { return highest < 0 ? 0 : breaks ? highest + 1 : highest; }

        // An earlier overlapping item at depth: it raises the highest, or at the highest may break the batch.
        [[gnu::always_inline]] void Meet(int depth, const UIRenderItem& placed, const UIRenderItem& item)
        {
            if (depth > highest)
            {
                highest = depth;
                breaks = false;
            }
            if (depth == highest && !breaks && GetBatchBreakReason(placed, item) != 0)
                breaks = true;
        }
    };

    // Inlined into both paths of Place: a call per cell costs the one-cell path a tenth.
    [[gnu::always_inline]] void GatherCell(int32_t head, const UIRenderItem& item, Overlapped& found) const
    {
        GatherBlocks(head, item, found, [this](int32_t b) { return m_Blocks[size_t(b)].next; });
    }

    // Every block in the grid, each of the items in a cell of its own: an item too wide for the cells meets
    // every item placed before it.
    void GatherEveryBlock(const UIRenderItem& item, Overlapped& found) const
    {
        if (!m_Blocks.empty())
            GatherBlocks(int32_t(m_Blocks.size() - 1), item, found, [](int32_t b) { return b - 1; });
    }

    // The items too wide for the cells, each tested with the exact rule.
    void GatherWide(const UIRenderItem& item, Overlapped& found) const
    {
        const Vector4f& b = item.overlapB;
        for (const WideItem& wide : m_Wide)
        {
            const Vector4f& a = m_Items[wide.item].overlapA;
            if (a.x < b.x && a.y < b.y && a.z < b.z && a.w < b.w)
                found.Meet(wide.depth, m_Items[wide.item], item);
        }
    }

    // The blocks from first on, each followed by the one after(b) names (-1 ends).
    template <class NextBlock>
    [[gnu::always_inline]] void GatherBlocks(int32_t first, const UIRenderItem& item, Overlapped& found,
                                             NextBlock after) const
    {
        Overlapped gathered = found;
        const Vector4f& newB = item.overlapB;
#if defined(__SSE2__)
        const __m128 wholeB = _mm_loadu_ps(&newB.x);
        const __m128 bx = _mm_set1_ps(newB.x), by = _mm_set1_ps(newB.y), bz = _mm_set1_ps(newB.z), bw = _mm_set1_ps(newB.w);
#endif
        for (int32_t b = first; b >= 0; b = after(b))
        {
            const CellBlock& block = m_Blocks[size_t(b)];
            if (block.highestDepth < gathered.highest ||
                (block.highestDepth == gathered.highest && gathered.breaks))
                continue;
            // Bit e: entry e overlaps the item (every component of A(placed) below B(new)).
            uint32_t overlapping = 0;
#if defined(__SSE2__)
            if (_mm_movemask_ps(_mm_cmplt_ps(_mm_loadu_ps(&block.lowestA.x), wholeB)) != 0xF)
                continue;
            for (int first = 0; first < block.count; first += 4)
            {
                const __m128 below = _mm_and_ps(
                    _mm_and_ps(_mm_cmplt_ps(_mm_loadu_ps(&block.overlapA[0][first]), bx),
                               _mm_cmplt_ps(_mm_loadu_ps(&block.overlapA[1][first]), by)),
                    _mm_and_ps(_mm_cmplt_ps(_mm_loadu_ps(&block.overlapA[2][first]), bz),
                               _mm_cmplt_ps(_mm_loadu_ps(&block.overlapA[3][first]), bw)));
                overlapping |= uint32_t(_mm_movemask_ps(below)) << first;
            }
#else
            const Vector4f& lowest = block.lowestA;
            if (!(lowest.x < newB.x && lowest.y < newB.y && lowest.z < newB.z && lowest.w < newB.w))
                continue;
            for (int e = 0; e < block.count; ++e)
                if (block.overlapA[0][e] < newB.x && block.overlapA[1][e] < newB.y && block.overlapA[2][e] < newB.z &&
                    block.overlapA[3][e] < newB.w)
                    overlapping |= 1u << e;
#endif
            // Entries past the count are unset.
            overlapping &= (1u << block.count) - 1;
            for (; overlapping != 0; overlapping &= overlapping - 1)
            {
                const int e = std::countr_zero(overlapping);
                const int depth = block.depth[e];
                gathered.Meet(depth, m_Items[block.item[e]], item);
            }
        }
        found = gathered;
    }

    int Place(const UIRenderItem& item, int itemIndex)
    {
        const auto [x0, y0, x1, y1, numbered] = CellsOf(item.canvasBounds, m_Bucket);
        if (m_Width > 0 && x1 == x0 + 1 && y1 == y0 + 1)
        {
            // One cell of the dense grid: small elements.
            int32_t& head = m_Dense[size_t(y0 - m_Y0) * size_t(m_Width) + size_t(x0 - m_X0)];
            Overlapped found;
            if (head >= 0)
                GatherCell(head, item, found);
            const int depth = found.Depth();
            Add(head, item, itemIndex, depth);
            return depth;
        }
        // The dense grid holds every item's cells (it is made only for items that all have cell numbers); the
        // sparse one may meet bounds without cell numbers or with too many cells to visit.
        if (m_Width == 0 && !(numbered && int64_t(x1 - x0) * int64_t(y1 - y0) <= kMaxDenseCells)) [[unlikely]]
            return PlaceWide(item, itemIndex);
        Overlapped found;
        if (!m_Wide.empty())
            GatherWide(item, found);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
            {
                const int32_t head = Head(x, y);
                if (head >= 0)
                    GatherCell(head, item, found);
            }
        const int depth = found.Depth();
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                Add(HeadSlot(x, y), item, itemIndex, depth);
        return depth;
    }

private:
    struct WideItem
    {
        int32_t item;
        int32_t depth;
    };

    // An item the cells cannot hold (NaN or huge bounds) is kept in a list of its own, which every later item
    // tests; its depth comes from every item placed before it.
    [[gnu::noinline]] int PlaceWide(const UIRenderItem& item, int itemIndex)
    {
        Overlapped found;
        GatherEveryBlock(item, found);
        GatherWide(item, found);
        const int depth = found.Depth();
        m_Wide.push_back(WideItem{itemIndex, depth});
        return depth;
    }

    // The item joins the cell whose newest block is head, in a new block when that one is full.
    void Add(int32_t& head, const UIRenderItem& item, int itemIndex, int depth)
    {
        if (head < 0 || m_Blocks[size_t(head)].count == kCellBlockSize)
        {
            // Entries at and past the count are never read: they are left as they are.
            m_Blocks.resize_uninitialized(m_Blocks.size() + 1);
            CellBlock& fresh = m_Blocks.back();
            const float infinity = std::numeric_limits<float>::infinity();
            fresh.lowestA = Vector4f(infinity, infinity, infinity, infinity);
            fresh.highestDepth = depth;
            fresh.count = 0;
            fresh.next = head;
            head = int32_t(m_Blocks.size() - 1);
        }
        CellBlock& block = m_Blocks[size_t(head)];
        // A NaN component keeps the lowest as it was: such an item overlaps nothing.
#if defined(__SSE2__)
        _mm_storeu_ps(&block.lowestA.x, _mm_min_ps(_mm_loadu_ps(&item.overlapA.x), _mm_loadu_ps(&block.lowestA.x)));
#else
        Vector4f& lowest = block.lowestA;
        const Vector4f& a = item.overlapA;
        lowest = Vector4f(a.x < lowest.x ? a.x : lowest.x, a.y < lowest.y ? a.y : lowest.y, a.z < lowest.z ? a.z : lowest.z,
                          a.w < lowest.w ? a.w : lowest.w);
#endif
        block.overlapA[0][block.count] = item.overlapA.x;
        block.overlapA[1][block.count] = item.overlapA.y;
        block.overlapA[2][block.count] = item.overlapA.z;
        block.overlapA[3][block.count] = item.overlapA.w;
        block.item[block.count] = itemIndex;
        block.depth[block.count] = depth;
        block.highestDepth = std::max(block.highestDepth, depth);
        ++block.count;
    }

    int32_t Head(int x, int y) const
    {
        if (m_Width > 0)
            return m_Dense[size_t(y - m_Y0) * size_t(m_Width) + size_t(x - m_X0)];
        auto found = m_Sparse.find(SparseKey(x, y));
        return found != m_Sparse.end() ? found->value : -1;
    }
    int32_t& HeadSlot(int x, int y)
    {
        if (m_Width > 0)
            return m_Dense[size_t(y - m_Y0) * size_t(m_Width) + size_t(x - m_X0)];
        return m_Sparse.insert(SparseKey(x, y), -1).first->value;
    }
    static int32_t SparseKey(int x, int y) { return int32_t(uint32_t(x & 0xFFFF) << 16 | uint32_t(y & 0xFFFF)); }

    const UIRenderItem* m_Items;
    int m_Bucket;
    int m_X0 = 0, m_Y0 = 0, m_Width = 0;
    dynamic_array<int32_t> m_Dense;
    IntHashMap<int32_t> m_Sparse;
    dynamic_array<CellBlock> m_Blocks;
    dynamic_array<WideItem> m_Wide;
};
}

void InitCanvasShaderPropertyIDs()
{
    CanvasPropertyIDs& ids = s_PropertyIDs;
    ids.mainTex = FastPropertyName::GetID("_MainTex");
    ids.mainTexTexelSize = FastPropertyName::GetID("_MainTex_TexelSize");
    ids.alphaTex = FastPropertyName::GetID("_AlphaTex");
    ids.textureSampleAdd = FastPropertyName::GetID("_TextureSampleAdd");
    ids.useClipRect = FastPropertyName::GetID("_UseClipRect");
    ids.clipRect = FastPropertyName::GetID("_ClipRect");
}

bool MakeRenderItem(UIRenderItem& item, const UIInstruction& instruction, int k, bool screenSpace)
{
    item = UIRenderItem{};
    item.matrix = instruction.matrix;
    item.canvasBounds = instruction.canvasBounds;
    item.overlapA = instruction.overlapA;
    item.overlapB = instruction.overlapB;
    item.color = instruction.color;
    item.inheritedAlpha = instruction.inheritedAlpha;
    item.clipRect = instruction.clipRect;
    item.alphaOnly = instruction.alphaOnly;
    item.clipEnabled = instruction.clipEnabled;
    item.flat = instruction.flat;
    if (instruction.nestedCanvas)
    {
        item.nestedCanvas = 1;
        item.drawn = 1;
        return true;
    }
    if (instruction.cull || instruction.mesh == nullptr || k >= instruction.drawCount)
        return false;
    const MinMaxAABB& bounds = instruction.canvasBounds;
    if (screenSpace && !(bounds.m_Max.x - bounds.m_Min.x > 0.0f && bounds.m_Max.y - bounds.m_Min.y > 0.0f))
        return false;
    const SubMesh& subMesh = instruction.subMeshes[k];
    if (instruction.inheritedAlpha <= 0.0f || instruction.color.w <= 0.0f || subMesh.vertexCount == 0 ||
        subMesh.indexCount == 0 || ResolvePPtr(instruction.materials[k]) == nullptr)
        return false;
    item.materialID = instruction.materials[k];
    item.textureID = instruction.textureID;
    item.alphaTextureID = instruction.alphaTextureID;
    item.texelSize = instruction.texelSize;
    item.subMesh = subMesh;
    item.mesh = instruction.mesh;
    item.mesh->AddRef();
    item.drawn = 1;
    return true;
}

bool RenderItemsOverlap(const UIRenderItem& a, const UIRenderItem& b)
{
    return a.overlapA.x < b.overlapB.x && a.overlapA.y < b.overlapB.y && a.overlapA.z < b.overlapB.z &&
           a.overlapA.w < b.overlapB.w;
}

int GetBatchBreakReason(const UIRenderItem& placed, const UIRenderItem& item)
{
    if (&placed == &item)
        return kBatchBreakNone;
    if (!item.flat)
        return kBatchBreakNotFlat;
    if (item.nestedCanvas)
        return kBatchBreakNestedCanvas;
    if (placed.materialID != item.materialID)
        return kBatchBreakMaterial;
    if (placed.clipEnabled != item.clipEnabled)
        return kBatchBreakClipEnabled;
    if (placed.textureID != item.textureID)
        return kBatchBreakTexture;
    if (placed.alphaOnly != item.alphaOnly)
        return kBatchBreakAlphaOnly;
    if (!item.clipEnabled)
        return kBatchBreakNone;
    if (ClipRectsDiffer(placed.clipRect, item.clipRect))
        return kBatchBreakClipRect;
    return kBatchBreakNone;
}

namespace
{
// Hands each item's depth to depthOf(i, depth), in item order.
template<typename DepthSink>
void PlaceRenderItems(const UIRenderItem* items, int count, int bucketSize, DepthSink depthOf)
{
    bucketSize = std::max(bucketSize, 1);
    DepthGrid grid(items, count, bucketSize);
    int base = 0;
    int highest = -1;
    bool afterBarrier = false;
    for (int i = 0; i < count; ++i)
    {
        const UIRenderItem& item = items[i];
        if (!item.IsBatchable())
        {
            ++highest;
            depthOf(i, highest);
            afterBarrier = true;
            continue;
        }
        if (afterBarrier)
        {
            grid.Clear();
            base = highest + 1;
            afterBarrier = false;
        }
        const int depth = base + grid.Place(item, i);
        depthOf(i, depth);
        highest = std::max(highest, depth);
    }
}
}

void ComputeRenderItemDepths(const UIRenderItem* items, int count, int bucketSize, int32_t* depths)
{
    PlaceRenderItems(items, count, bucketSize, [depths](int i, int depth) { depths[i] = depth; });
}

namespace
{
constexpr int kMaxCountedRuns = 32;

// The order of keys (given in sequence order) whose depth, material and
// texture take at most kMaxCountedRuns values: each key's run is found (the
// last one first), the runs are sorted and the places counted out in
// sequence order. That is the keys' sorted order, as keys of one run differ
// only in their rising sequence index. False, with nothing written, for more runs.
bool CountOutFewRuns(const SortKey* keys, int count, int32_t* order)
{
    struct Run
    {
        uint64_t high;
        uint32_t texture;
        int32_t count;
    };
    Run runs[kMaxCountedRuns];
    int runCount = 0;
    dynamic_array<uint8_t> runOf(kMemTempJobAlloc);
    runOf.resize_uninitialized(size_t(count));
    int last = -1;
    for (int i = 0; i < count; ++i)
    {
        const uint64_t high = keys[i].high;
        const uint32_t texture = uint32_t(keys[i].low >> 32);
        int run = last;
        if (run < 0 || runs[run].high != high || runs[run].texture != texture)
        {
            run = 0;
            while (run < runCount && (runs[run].high != high || runs[run].texture != texture))
                ++run;
            if (run == runCount)
            {
                if (runCount == kMaxCountedRuns)
                    return false;
                runs[runCount++] = {high, texture, 0};
            }
            last = run;
        }
        ++runs[run].count;
        runOf[size_t(i)] = uint8_t(run);
    }
    int ranked[kMaxCountedRuns];
    for (int r = 0; r < runCount; ++r)
        ranked[r] = r;
    std::sort(ranked, ranked + runCount, [&runs](int a, int b) {
        return runs[a].high != runs[b].high ? runs[a].high < runs[b].high : runs[a].texture < runs[b].texture;
    });
    int32_t nextPlace[kMaxCountedRuns];
    int32_t place = 0;
    for (int r = 0; r < runCount; ++r)
    {
        nextPlace[ranked[r]] = place;
        place += runs[ranked[r]].count;
    }
    for (int i = 0; i < count; ++i)
        order[nextPlace[runOf[size_t(i)]]++] = keys[i].Sequence();
    return true;
}
}

void SortRenderItems(const UIRenderItem* items, int count, UIRenderItem* sorted, int bucketSize)
{
    count = std::max(count, 0);
    dynamic_array<SortKey> keys(kMemTempJobAlloc);
    keys.resize_uninitialized(size_t(count));
    SortKey* key = keys.data();
    PlaceRenderItems(items, count, bucketSize, [items, key](int i, int depth) {
        key[i] = SortKey(depth, items[i].materialID, uint32_t(items[i].textureID), items[i].sequenceIndex);
    });
    // The items are numbered 0 .. count - 1 in their list: a key's sequence index is its item's place.
    dynamic_array<int32_t> order(kMemTempJobAlloc);
    order.resize_uninitialized(size_t(count));
    if (!CountOutFewRuns(keys.data(), count, order.data()))
    {
        std::sort(keys.begin(), keys.end());
        for (int i = 0; i < count; ++i)
            order[size_t(i)] = keys[size_t(i)].Sequence();
    }
    for (int i = 0; i < count; ++i)
        sorted[i] = items[order[size_t(i)]];
}

namespace
{
ColorRGBAf QuantizedCanvasColor(const ColorRGBAf& canvasColor)
{
    const ColorRGBA32 bytes = ColorRGBAfToRGBA32(canvasColor);
    return ColorRGBAf(bytes.r / 255.0f, bytes.g / 255.0f, bytes.b / 255.0f, bytes.a / 255.0f);
}

// The colour of an item under the canvas colour already quantized (and, in linear space, converted).
ColorRGBAf ItemDrawColor(const ColorRGBAf& c, const Vector4f& itemColor, float inheritedAlpha, bool linear)
{
    ColorRGBAf result;
    if (linear)
    {
        result.r = c.r * GammaToLinearSpace(itemColor.x);
        result.g = c.g * GammaToLinearSpace(itemColor.y);
        result.b = c.b * GammaToLinearSpace(itemColor.z);
    }
    else
    {
        result.r = c.r * itemColor.x;
        result.g = c.g * itemColor.y;
        result.b = c.b * itemColor.z;
    }
    result.a = c.a * itemColor.w * inheritedAlpha;
    return result;
}

ColorRGBAf PreparedCanvasColor(const ColorRGBAf& canvasColor, bool linear)
{
    ColorRGBAf c = QuantizedCanvasColor(canvasColor);
    if (linear)
    {
        c.r = GammaToLinearSpace(c.r);
        c.g = GammaToLinearSpace(c.g);
        c.b = GammaToLinearSpace(c.b);
    }
    return c;
}
}

ColorRGBAf CanvasDrawColor(const ColorRGBAf& canvasColor, const Vector4f& itemColor, float inheritedAlpha, bool linear)
{
    return ItemDrawColor(PreparedCanvasColor(canvasColor, linear), itemColor, inheritedAlpha, linear);
}

namespace
{
UIDraw& OpenDraw(CanvasBatches& batches, const UIRenderItem& first, uint32_t indexTotal, uint32_t vertexTotal)
{
    if (batches.usedDrawCount == int(batches.draws.size()))
        batches.draws.push_back(UIDraw{});
    UIDraw& draw = batches.draws[batches.usedDrawCount++];
    if (draw.properties != nullptr && draw.properties->GetRefCount() != 1)
    {
        draw.properties->Release();
        draw.properties = nullptr;
    }
    if (draw.properties == nullptr)
        draw.properties = FENRA_NEW(ShaderPropertySheet, kMemShader)(kMemShader);
    ShaderPropertySheet& sheet = *draw.properties;
    const CanvasPropertyIDs& ids = PropertyIDs();
    sheet.Clear(true);
    sheet.ReserveProperties(6);
    sheet.SetTexture(ids.mainTex, first.textureID, kTextureDimension2D, 0);
    sheet.SetTexture(ids.alphaTex, first.alphaTextureID, kTextureDimension2D, 0);
    sheet.SetVector(ids.mainTexTexelSize, first.texelSize, 0);
    sheet.SetVector(ids.textureSampleAdd, first.alphaOnly ? Vector4f(1, 1, 1, 0) : Vector4f(0, 0, 0, 0), 0);
    sheet.SetFloat(ids.useClipRect, 0, first.clipEnabled ? 1.0f : 0.0f);
    const float infinity = std::numeric_limits<float>::infinity();
    sheet.SetVector(ids.clipRect,
                    first.clipEnabled ? Vector4f(first.clipRect.x, first.clipRect.y, first.clipRect.x + first.clipRect.z,
                                                 first.clipRect.y + first.clipRect.w)
                                      : Vector4f(-infinity, -infinity, infinity, infinity),
                    0);
    draw.range = DrawBuffersRange{0, 2 * indexTotal, 0, int32_t(vertexTotal), 0, 0, 0, 0};
    return draw;
}

bool JoinsDraw(const UIRenderItem& first, const UIRenderItem& item, uint32_t drawVertices)
{
    if (item.nestedCanvas || item.materialID != first.materialID || item.clipEnabled != first.clipEnabled ||
        item.textureID != first.textureID || item.alphaOnly != first.alphaOnly)
        return false;
    if (item.clipEnabled && ClipRectsDiffer(item.clipRect, first.clipRect))
        return false;
    return drawVertices + item.subMesh.vertexCount <= kMaxDrawVertices;
}
}

void BuildCanvasBatches(CanvasBatches& batches, const UIRenderItem* sorted, UIGeometryDraw* geometryDraws, int count,
                        const ColorRGBAf& canvasColor, bool linear)
{
    const ColorRGBAf canvas = PreparedCanvasColor(canvasColor, linear);
    uint32_t vertexTotal = 0, indexTotal = 0;
    int g = 0;
    MinMaxAABB bounds;
    int i = 0;
    while (i < count)
    {
        batches.batches.push_back(UIBatch{});
        const size_t batchIndex = batches.batches.size() - 1;
        const UIRenderItem& head = sorted[i];
        if (head.nestedCanvas)
        {
            batches.batches[batchIndex].nestedCanvas = 1;
            geometryDraws[g] = UIGeometryDraw{};
            geometryDraws[g].drawn = 0;
            ++g;
            ++i;
            continue;
        }
        batches.batches[batchIndex].materialID = head.materialID;
        batches.batches[batchIndex].firstDraw = batches.usedDrawCount;
        while (i < count && !sorted[i].nestedCanvas && sorted[i].materialID == head.materialID)
        {
            const UIRenderItem& first = sorted[i];
            if (first.subMesh.vertexCount > kMaxDrawVertices)
            {
                // Fits no draw: left out.
                geometryDraws[g] = UIGeometryDraw{};
                geometryDraws[g].mesh = first.mesh;
                geometryDraws[g].drawn = 0;
                ++g;
                ++i;
                continue;
            }
            const int drawIndex = batches.usedDrawCount;
            OpenDraw(batches, first, indexTotal, vertexTotal);
            const uint32_t baseVertex = vertexTotal;
            const uint32_t firstIndex = indexTotal;
            while (i < count && JoinsDraw(first, sorted[i], vertexTotal - baseVertex))
            {
                const UIRenderItem& item = sorted[i];
                UIGeometryDraw& geometry = geometryDraws[g++];
                geometry.mesh = item.mesh;
                geometry.sourceFirstVertex = int32_t(item.subMesh.firstVertex);
                geometry.vertexCount = int32_t(item.subMesh.vertexCount);
                geometry.sourceFirstIndexByte = int32_t(item.subMesh.firstByte);
                geometry.indexCount = int32_t(item.subMesh.indexCount);
                geometry.matrix = item.matrix;
                geometry.baseVertex = int32_t(baseVertex);
                geometry.drawn = 1;
                geometry.color = ItemDrawColor(canvas, item.color, item.inheritedAlpha, linear);
                vertexTotal += item.subMesh.vertexCount;
                indexTotal += item.subMesh.indexCount;
                bounds.m_Min = Min(bounds.m_Min, item.canvasBounds.m_Min);
                bounds.m_Max = Max(bounds.m_Max, item.canvasBounds.m_Max);
                ++i;
            }
            UIDraw& draw = batches.draws[drawIndex];
            draw.range.vertexCount = vertexTotal - baseVertex;
            draw.range.indexCount = indexTotal - firstIndex;
            ++batches.batches[batchIndex].drawCount;
        }
    }
    batches.bounds = bounds;
}
}
