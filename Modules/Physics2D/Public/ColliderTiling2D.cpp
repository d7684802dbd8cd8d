/*
 * Repeats a collider's outline or box across a tiled or sliced sprite, following the nine-slice
 * layout for its new size. Source geometry is sorted into nine regions, numbered 0 to 8 row by row
 * from the bottom left and stored relative to each region's origin; slices then stamp their
 * region's pieces into their tiles. Outlines are split on the calling thread, tiled by one job per
 * slice and gathered by a final job, while a box runs in a single job. One heap block holds the
 * state until the last job frees it.
 */
#include "Modules/Physics2D/Public/ColliderTiling2D.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

#include "Modules/Physics2D/Public/ColliderTilingExtension.h"
#include "Runtime/2D/Common/SlicedSpriteMesh.h"
#include "Runtime/2D/Geometry/Polygon2D.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
constexpr float kSamePointDistance = 1e-5f;
constexpr float kLineTolerance = 1e-6f;
constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr int kRegionCount = 9;

// A side is open where the region reaches the outer edge of the sprite: collider geometry may
// stick out past it and is kept. A closed side borders another region, so geometry stops at the
// cut line. Region 0 is open left and bottom (3), region 4 has no open side (0).
enum OpenSide : unsigned
{
    kOpenLeft = 1,
    kOpenBottom = 2,
    kOpenRight = 4,
    kOpenTop = 8,
};

unsigned OpenSidesOf(int region)
{
    const int row = region / 3, column = region % 3;
    return (column == 0 ? kOpenLeft : 0u) | (column == 2 ? kOpenRight : 0u) | (row == 0 ? kOpenBottom : 0u) |
           (row == 2 ? kOpenTop : 0u);
}

// The slice lines around the pivot and the sprite rectangle's edges.
struct SliceLines
{
    float xL, xR, yB, yT;
    float left, right, bottom, top;

    // Coordinates are relative to the pivot. With width 4, pivot 0.5 and side borders of 1, left
    // is -2, xL is -1, xR is 1 and right is 2.
    explicit SliceLines(const SpriteTilingProperties& property)
    {
        const Vector2f& size = property.oldSize;
        const Vector2f& pivot = property.pivot;
        left = -size.x * pivot.x;
        right = size.x - size.x * pivot.x;
        bottom = -size.y * pivot.y;
        top = size.y - size.y * pivot.y;
        xL = property.border.x + left;
        xR = size.x - property.border.z + left;
        yB = property.border.y + bottom;
        yT = size.y - property.border.w + bottom;
    }

    int RowOf(float y) const { return y >= yT ? 2 : y >= yB ? 1 : 0; }
    int ColumnOf(float x) const { return x >= xR ? 2 : x >= xL ? 1 : 0; }
    int RegionOf(const Vector2f& p) const { return RowOf(p.y) * 3 + ColumnOf(p.x); }
    Vector2f Origin(int region) const
    {
        const float xs[3] = {left, xL, xR}, ys[3] = {bottom, yB, yT};
        return Vector2f(xs[region % 3], ys[region / 3]);
    }
    Vector2f ClampInto(int region, const Vector2f& p) const
    {
        const float xMin[3] = {-kInfinity, xL, xR}, xMax[3] = {xL, xR, kInfinity};
        const float yMin[3] = {-kInfinity, yB, yT}, yMax[3] = {yB, yT, kInfinity};
        const int column = region % 3, row = region / 3;
        return Vector2f(std::clamp(p.x, xMin[column], xMax[column]), std::clamp(p.y, yMin[row], yMax[row]));
    }
};

// Slice jobs run in parallel and share this block without a lock: they read regionPaths and write
// only results[region] of their own slice. That holds only while no two slices have the same
// region; the gather step would also append a shared region twice. The property is copied, but
// output stays a reference to the caller's polygon and must outlive the jobs.
struct ColliderTilingJobData
{
    explicit ColliderTilingJobData(Polygon2D& out) : output(out) {}

    SliceRect slices[kMaxSliceRects];
    Polygon2D regionPaths[kRegionCount];
    SpriteTilingProperties property;
    Polygon2D& output;
    float mergeDistance = 0.0f;
    int minPoints = 0;
    int sliceCount = 0;
    Polygon2D results[kRegionCount];
    bool isBox = false;
    // The box's corners, read by the box job.
    Vector2f minCorner{0.0f, 0.0f}, maxCorner{0.0f, 0.0f};
};

ColliderTilingJobData* NewJobData(const SpriteTilingProperties& property, Polygon2D& output, int minPoints,
                                  float mergeDistance, bool isBox)
{
    void* memory = FENRA_MALLOC_ALIGNED(kMemTempJobAlloc, sizeof(ColliderTilingJobData), 16);
    auto* data = new (memory) ColliderTilingJobData(output);
    data->property = property;
    data->minPoints = minPoints;
    data->mergeDistance = mergeDistance;
    data->isBox = isBox;
    return data;
}

void FreeJobData(ColliderTilingJobData* data)
{
    data->~ColliderTilingJobData();
    FENRA_FREE(kMemTempJobAlloc, data);
}

SliceTiles TilesOf(const SliceRect& slice, const SpriteTilingProperties& property, int axis)
{
    const bool x = axis == 0;
    return ComputeSliceTiles(x ? slice.sourceSize.x : slice.sourceSize.y, x ? slice.targetSize.x : slice.targetSize.y,
                             property.drawMode == kSpriteDrawModeSliced ? kSpriteDrawModeSliced : kSpriteDrawModeTiled,
                             property.adaptiveTiling, property.adaptiveTilingThreshold);
}

// The layout, false (logged) when it holds more tiles than a collider may have.
bool ComputeLayout(ColliderTilingJobData& data)
{
    const SpriteTilingProperties& property = data.property;
    const float border[4] = {property.border.x, property.border.y, property.border.z, property.border.w};
    const Vector2f origin(-(property.newSize.x * property.pivot.x), -(property.newSize.y * property.pivot.y));
    ComputeSliceLayout(border, origin, property.newSize, property.oldSize, data.slices, data.sliceCount);
    double tiles = 0.0;
    for (int s = 0; s < data.sliceCount; ++s)
        tiles += TilesOf(data.slices[s], property, 0).quads * TilesOf(data.slices[s], property, 1).quads;
    if (tiles <= kMaxColliderTiles)
        return true;
    ErrorString(FormatString("Cannot tile the collider: its sprite layout needs %.0f tiles, more than %.0f.", tiles,
                             kMaxColliderTiles));
    data.sliceCount = 0;
    return false;
}

bool IsNear(const Polygon2DPath& points, const Vector2f& p, float distance)
{
    const float squared = distance * distance;
    for (const Vector2f& q : points)
        if (SqrMagnitude(q - p) <= squared)
            return true;
    return false;
}

void SortByDistanceFrom(Polygon2DPath& points, const Vector2f& from)
{
    std::sort(points.begin(), points.end(),
              [&](const Vector2f& a, const Vector2f& b) { return SqrMagnitude(a - from) < SqrMagnitude(b - from); });
}

// Appends p to path index of the list (grown to hold it) unless it repeats that path's last or first point.
void AddRegionPoint(Polygon2D& list, size_t index, const Vector2f& p)
{
    // The path keeps its source path's index, so pieces of different outlines never join; skipped
    // indices remain as empty paths, which TileSlicePaths passes over.
    if (list.GetPathCount() <= index)
        list.ResizeWithEmptyPaths(index + 1);
    Polygon2DPath& path = list.GetPath(index);
    const float squared = kSamePointDistance * kSamePointDistance;
    if (!path.empty() && (SqrMagnitude(path.back() - p) <= squared || SqrMagnitude(path.front() - p) <= squared))
        return;
    path.push_back(p);
}

// Walks each closed path edge by edge. The start point goes into its own region, and where the
// edge passes a cut line the crossing goes into all six regions along that line, clamped into
// each. Clamping gives a region its corner when the outline passes around it: with xR = 1 and yB =
// -1, a crossing at (3, -1) becomes (1, -1) in region 1 and stays (3, -1) in region 5.
void SplitPathsIntoSliceRegions(const Polygon2D& source, const SliceLines& lines, Polygon2D regionPaths[kRegionCount])
{
    Polygon2DPath crossings[kRegionCount];
    for (size_t i = 0; i < source.GetPathCount(); ++i)
    {
        const Polygon2DPath& path = source.GetPath(i);
        if (path.empty())
            continue;
        // Starting from the last point makes the closing edge the first one handled, so each
        // vertex is offered once, as the start of its edge.
        Vector2f prev = path.back();
        for (const Vector2f& cur : path)
        {
            const int prevRegion = lines.RegionOf(prev);
            AddRegionPoint(regionPaths[prevRegion], i, prev - lines.Origin(prevRegion));
            if (lines.RegionOf(cur) != prevRegion)
            {
                const auto collect = [&](const Vector2f& b0, const Vector2f& b1, const int regions[6]) {
                    Vector2f hit;
                    if (!IntersectSegmentWithLine(cur, prev, b0, b1, hit))
                        return;
                    for (int r = 0; r < 6; ++r)
                        crossings[regions[r]].push_back(lines.ClampInto(regions[r], hit));
                };
                // An edge may skip a row: from row 0 to row 2 both tests below hold, and it is cut
                // at yB and at yT. Columns work the same way.
                const int rowLow = std::min(lines.RowOf(prev.y), lines.RowOf(cur.y));
                const int rowHigh = std::max(lines.RowOf(prev.y), lines.RowOf(cur.y));
                static const int kBesideBottomLine[6] = {0, 1, 2, 3, 4, 5}, kBesideTopLine[6] = {3, 4, 5, 6, 7, 8};
                if (rowLow == 0 && rowHigh >= 1)
                    collect(Vector2f(0.0f, lines.yB), Vector2f(1.0f, lines.yB), kBesideBottomLine);
                if (rowLow <= 1 && rowHigh == 2)
                    collect(Vector2f(0.0f, lines.yT), Vector2f(1.0f, lines.yT), kBesideTopLine);
                const int columnLow = std::min(lines.ColumnOf(prev.x), lines.ColumnOf(cur.x));
                const int columnHigh = std::max(lines.ColumnOf(prev.x), lines.ColumnOf(cur.x));
                static const int kBesideLeftLine[6] = {0, 1, 3, 4, 6, 7}, kBesideRightLine[6] = {1, 2, 4, 5, 7, 8};
                if (columnLow == 0 && columnHigh >= 1)
                    collect(Vector2f(lines.xL, 0.0f), Vector2f(lines.xL, 1.0f), kBesideLeftLine);
                if (columnLow <= 1 && columnHigh == 2)
                    collect(Vector2f(lines.xR, 0.0f), Vector2f(lines.xR, 1.0f), kBesideRightLine);
                for (int r = 0; r < kRegionCount; ++r)
                {
                    // Crossings were collected line by line, not in the order of travel. Sorting
                    // by distance from the edge's start restores that order; otherwise an edge
                    // cutting two lines could fold the region's outline back on itself.
                    SortByDistanceFrom(crossings[r], prev);
                    for (const Vector2f& point : crossings[r])
                        AddRegionPoint(regionPaths[r], i, point - lines.Origin(r));
                    crossings[r].clear();
                }
            }
            prev = cur;
        }
    }
    // A region with at most one point per path was merely touched and encloses nothing. Clearing
    // it lets TileSlicePaths return at once.
    for (int r = 0; r < kRegionCount; ++r)
    {
        const Polygon2DPathList& paths = regionPaths[r].GetPaths();
        if (std::all_of(paths.begin(), paths.end(), [](const Polygon2DPath& p) { return p.size() <= 1; }))
            regionPaths[r].Clear();
    }
}

// The coordinate of a full tile on one axis: scaled about the tile's centre,
// but a part beyond an open side keeps its distance unscaled.
float FullTileCoordinate(float p, float half, float scale, float sourceSize, bool lowSideOpen)
{
    if (p <= sourceSize && (p >= 0.0f || !lowSideOpen))
        return scale * (p - half);
    // Past the sprite's edge only the tile half is scaled. With sourceSize 2, half 1 and scale
    // 1.5, p = 3 gives 1.5 + 2 - 1 = 2.5, one unit beyond the tile's edge at 1.5, just as p was
    // one unit beyond the source.
    const float sign = p > 0.0f ? 1.0f : -1.0f;
    return sign * (half * scale + std::fabs(p - half) - half);
}

// Where a point outside a partial tile's visible part goes on an open far side.
float PastVisible(float p, float sourceSize, float shrink, float visible)
{
    // With sourceSize 2, shrink -0.5 and visible 1.5, p = 2.25 becomes 1.75, still 0.25 beyond the
    // edge; p = 1.8 falls into the hidden strip and becomes 1.5; p = 1 is unchanged.
    return p > sourceSize ? p + shrink : p > visible ? visible : p;
}

// Stamps the pieces of the slice's region into each tile, row by row, and appends one path per
// tile and piece to the region's results. TileBox relies on that order. Tiles shown in full are
// only scaled; partly shown ones are clipped point by point.
void TileSlicePaths(ColliderTilingJobData& data, int sliceIndex)
{
    const SliceRect& slice = data.slices[sliceIndex];
    const int region = slice.region;
    const Polygon2D& pieces = data.regionPaths[region];
    if (pieces.GetPathCount() == 0)
        return;
    const SliceTiles tilesX = TilesOf(slice, data.property, 0), tilesY = TilesOf(slice, data.property, 1);
    const bool adaptive = data.property.adaptiveTiling;
    const float tw = tilesX.extent, th = tilesY.extent;
    const Vector2f source = slice.sourceSize;
    const Vector2f scale(tw / source.x, th / source.y);
    const Vector2f half = source * 0.5f;
    const Vector2f shrink(source.x > slice.targetSize.x ? slice.targetSize.x - source.x : 0.0f,
                          source.y > slice.targetSize.y ? slice.targetSize.y - source.y : 0.0f);
    const unsigned open = OpenSidesOf(region);
    const bool leftOpen = open & kOpenLeft, bottomOpen = open & kOpenBottom;
    const bool rightOpen = open & kOpenRight, topOpen = open & kOpenTop;
    const float merge = data.mergeDistance;
    Polygon2D& results = data.results[region];

    // b is the path being built for one tile; a holds the points that the current source point and
    // its incoming edge contribute.
    Polygon2DPath b(kMemTempAlloc), a(kMemTempAlloc);
    // A count with a fraction still reaches the last, partly shown tile: 2.5 visits j = 0, 1 and
    // 2.
    for (int j = 0; double(j) < tilesY.count; ++j)
    {
        const float fy = tilesY.Fraction(j, adaptive);
        for (int k = 0; double(k) < tilesX.count; ++k)
        {
            const float fx = tilesX.Fraction(k, adaptive);
            const Vector2f tileOrigin(slice.targetPosition.x + float(k) * tw, slice.targetPosition.y + float(j) * th);
            const Vector2f tileCentre = tileOrigin + Vector2f(tw * 0.5f, th * 0.5f);
            const float P = tw * fx, V = th * fy;
            const auto position = [&](const Vector2f& q) { return tileCentre - half + q; };
            for (const Polygon2DPath& path : pieces.GetPaths())
            {
                if (path.empty())
                    continue;
                b.clear();
                Vector2f prev = path.back();
                for (const Vector2f& p : path)
                {
                    if (fx == 1.0f && fy == 1.0f)
                    {
                        const Vector2f point =
                            tileCentre + Vector2f(FullTileCoordinate(p.x, half.x, scale.x, source.x, leftOpen),
                                                  FullTileCoordinate(p.y, half.y, scale.y, source.y, bottomOpen));
                        if (!IsNear(b, point, merge))
                            b.push_back(point);
                        prev = p;
                        continue;
                    }
                    // A partial tile shows [0, P] x [0, V] of the region: candidates for p.
                    a.clear();
                    Vector2f q = p, from = prev;
                    const auto addCandidate = [&](const Vector2f& point) {
                        if (!IsNear(b, position(point), merge) && !IsNear(a, position(point), merge))
                            a.push_back(position(point));
                    };
                    // Below a closed low side the point is pulled to 0, the region's own border.
                    // If p is past P or V and no far side is open, neither branch adds it, and an
                    // outline gets only the crossings found below.
                    if (p.x <= P && p.y <= V)
                    {
                        q = Vector2f(p.x < 0.0f && !leftOpen ? 0.0f : p.x, p.y < 0.0f && !bottomOpen ? 0.0f : p.y);
                        addCandidate(q);
                    }
                    else if (rightOpen || topOpen)
                    {
                        q = Vector2f(PastVisible(p.x, source.x, shrink.x, P), PastVisible(p.y, source.y, shrink.y, V));
                        // A box keeps one point per tile: the clamped one below.
                        if (!data.isBox)
                            addCandidate(q);
                        // The previous point must be mapped the same way as q, or the crossing
                        // tests would use an edge that no longer matches.
                        from = Vector2f(PastVisible(prev.x, source.x, shrink.x, P),
                                        PastVisible(prev.y, source.y, shrink.y, V));
                    }
                    if (data.isBox)
                    {
                        // For a point already inside, clamped equals q and addCandidate rejects
                        // the repeat, so the tile still has exactly one point, which TileBox needs
                        // to index corners by tile.
                        Vector2f clamped = q;
                        if (!leftOpen)
                            clamped.x = std::max(clamped.x, 0.0f);
                        if (!rightOpen)
                            clamped.x = std::min(clamped.x, P);
                        if (!bottomOpen)
                            clamped.y = std::max(clamped.y, 0.0f);
                        if (!topOpen)
                            clamped.y = std::min(clamped.y, V);
                        addCandidate(clamped);
                    }
                    else
                    {
                        // Where the edge from the previous point crosses a closed cut line.
                        Vector2f hit;
                        // Hits are limited to the visible part on closed sides, so an edge that
                        // meets x = P above V contributes the corner (P, V) when the top is
                        // closed.
                        if (!rightOpen && IntersectSegmentWithLine(q, from, Vector2f(P, 0.0f), Vector2f(P, 1.0f), hit))
                            addCandidate(Vector2f(std::min(hit.x, P), topOpen ? hit.y : std::min(hit.y, V)));
                        if (!topOpen && IntersectSegmentWithLine(q, from, Vector2f(0.0f, V), Vector2f(1.0f, V), hit))
                            addCandidate(Vector2f(rightOpen ? hit.x : std::min(hit.x, P), std::min(hit.y, V)));
                    }
                    // Candidates are added in the order in which the edge from the previous point
                    // reaches them. Afterwards prev goes back to the unmapped p, since the next
                    // round does its own mapping.
                    prev = from;
                    SortByDistanceFrom(a, position(prev));
                    for (const Vector2f& point : a)
                        b.push_back(point);
                    prev = p;
                }
                if (int(b.size()) >= data.minPoints)
                {
                    results.ResizeWithEmptyPaths(results.GetPathCount() + 1);
                    results.SetPath(int(results.GetPathCount() - 1), b);
                }
            }
        }
    }
}

void AppendPath(Polygon2D& output, const Polygon2DPath& path)
{
    output.ResizeWithEmptyPaths(output.GetPathCount() + 1);
    output.SetPath(int(output.GetPathCount() - 1), path);
}

void TileSlicePathsJob(void* userData, unsigned sliceIndex)
{
    TileSlicePaths(*static_cast<ColliderTilingJobData*>(userData), int(sliceIndex));
}

// Runs after the slice jobs, so it alone touches the caller's polygon, and paths come in slice
// order whatever order those jobs finished in. As the last user of the block it also frees it.
void GatherTiledPathsJob(void* userData)
{
    auto* data = static_cast<ColliderTilingJobData*>(userData);
    for (int s = 0; s < data->sliceCount; ++s)
        for (const Polygon2DPath& path : data->results[data->slices[s].region].GetPaths())
            if (!path.empty())
                AppendPath(data->output, path);
    FreeJobData(data);
}

// Both inside fractions of a box's span on one axis: only their sign is used.
void InsideFractions(float low, float high, float lineLow, float lineHigh, float& lowInside, float& highInside)
{
    lowInside = highInside = 0.0f;
    if (std::fabs(lineLow - lineHigh) <= kLineTolerance)
        return;
    // With lines at -1 and 1, a low edge at -0.5 gives 0.25; one at -2 or exactly on -1 gives 0
    // and counts as outside the band.
    if (lineLow <= low && low <= lineHigh)
        lowInside = (low - lineLow) / (lineHigh - lineLow);
    if (lineLow <= high && high <= lineHigh)
        highInside = (lineHigh - high) / (lineHigh - lineLow);
}

// Like RegionOf, but passes over border rows and columns without size, which have nothing to tile.
// With no top border yT equals top, so a corner above it falls to row 1 if yB is lower; with no
// bottom border a corner under the sprite gets row 1 instead of 0.
int ClassifyBoxCorner(const SliceLines& lines, const Vector2f& corner)
{
    int row = 0, column = 0;
    if (corner.y >= lines.yT && std::fabs(lines.yT - lines.top) > kLineTolerance)
        row = 2;
    else if (corner.y >= lines.yB && std::fabs(lines.yB - lines.top) > kLineTolerance)
        row = 1;
    else
        row = lines.yB < lines.bottom || std::fabs(lines.yB - lines.bottom) <= kLineTolerance ? 1 : 0;
    if (corner.x >= lines.xR && std::fabs(lines.xR - lines.right) > kLineTolerance)
        column = 2;
    else if (corner.x >= lines.xL && std::fabs(lines.xL - lines.right) > kLineTolerance)
        column = 1;
    else
        column = lines.xL < lines.left || std::fabs(lines.xL - lines.left) <= kLineTolerance ? 1 : 0;
    return row * 3 + column;
}

int FirstSliceOfRegion(const ColliderTilingJobData& data, int region)
{
    for (int s = 0; s < data.sliceCount; ++s)
        if (data.slices[s].region == region)
            return s;
    return -1;
}

// The placed corner and the tiles of its slice.
struct BoxCorner
{
    Vector2f point;
    int region = 0;
    int slice = -1;
    Vector2f tiles{1.0f, 1.0f};
    Vector2f tileExtent{0.0f, 0.0f};
    Polygon2DPath placed{kMemTempAlloc};
};

// Used when the layout has no slice for a corner's region. Corner regions borrow the other
// corner's slice, edge regions try the corners at their ends (region 1 tries 0, then 2), and the
// centre tries regions 1 and 7. The slice may still be -1 afterwards, which TileBox checks.
void FindSubstituteSlice(const ColliderTilingJobData& data, BoxCorner& corner, const BoxCorner& other)
{
    static const int kSubstitutes[kRegionCount][2] = {{-1, -1}, {0, 2}, {-1, -1}, {6, 0}, {1, 7},
                                                      {8, 2},   {-1, -1}, {8, 6}, {-1, -1}};
    if (corner.slice >= 0)
        return;
    const int* options = kSubstitutes[corner.region];
    if (options[0] < 0)
    {
        corner.slice = other.slice;
    }
    else
    {
        corner.slice = FirstSliceOfRegion(data, options[0]);
        if (corner.slice < 0)
            corner.slice = FirstSliceOfRegion(data, options[1]);
    }
    if (corner.slice >= 0)
        corner.region = data.slices[corner.slice].region;
}

// Places the corner in every tile of its slice; single keeps one point (the first, or with last the last).
void PlaceBoxCorner(ColliderTilingJobData& data, const SliceLines& lines, BoxCorner& corner, bool single, bool last)
{
    Vector2f p = corner.point;
    // The corner may lie outside the middle band or have been moved to a substitute region, so it
    // is brought within the band before it is made relative to the region's origin.
    if (corner.region >= 3 && corner.region <= 5)
        p.y = std::clamp(p.y, lines.yB, lines.yT);
    if (corner.region % 3 == 1)
        p.x = std::clamp(p.x, lines.xL, lines.xR);
    const SliceRect& slice = data.slices[corner.slice];
    const SliceTiles tilesX = TilesOf(slice, data.property, 0), tilesY = TilesOf(slice, data.property, 1);
    corner.tiles = Vector2f(float(tilesX.quads), float(tilesY.quads));
    corner.tileExtent = Vector2f(tilesX.extent, tilesY.extent);
    // The corner is tiled as a path of a single point. TileSlicePaths appends, so results[region]
    // must be empty on entry; TileBox clears it when both corners share a region.
    Polygon2D& pieces = data.regionPaths[corner.region];
    pieces.Clear();
    const Vector2f local = p - lines.Origin(corner.region);
    pieces.SetPath(0, &local, 1);
    TileSlicePaths(data, corner.slice);
    const Polygon2DPathList& results = data.results[corner.region].GetPaths();
    corner.placed.clear();
    if (single)
    {
        corner.tiles = Vector2f(1.0f, 1.0f);
        if (!results.empty() && !(last ? results.back() : results.front()).empty())
            corner.placed.push_back(last ? results.back().back() : results.front().front());
        return;
    }
    for (const Polygon2DPath& path : results)
        for (const Vector2f& point : path)
            corner.placed.push_back(point);
}

void AppendRectangle(Polygon2D& output, float x0, float y0, float x1, float y1)
{
    const Vector2f corners[4] = {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
    output.ResizeWithEmptyPaths(output.GetPathCount() + 1);
    output.SetPath(int(output.GetPathCount() - 1), corners, 4);
}

// Finds where the low and the high corner land in the tiles, then pairs them into rectangles. An
// early return leaves the output without a new path.
void TileBox(ColliderTilingJobData& data)
{
    const SliceLines lines(data.property);
    BoxCorner low, high;
    low.point = data.minCorner;
    high.point = data.maxCorner;
    data.regionPaths[0].Clear();
    if (!ComputeLayout(data))
        return;

    // B and D are positive when the low corner lies inside the middle band in x and in y, A and C
    // likewise for the high corner. Such an edge repeats from tile to tile, while one outside the
    // band occurs once.
    float B, A, D, C;
    InsideFractions(low.point.x, high.point.x, lines.xL, lines.xR, B, A);
    InsideFractions(low.point.y, high.point.y, lines.yB, lines.yT, D, C);

    low.region = ClassifyBoxCorner(lines, low.point);
    high.region = ClassifyBoxCorner(lines, high.point);
    low.slice = FirstSliceOfRegion(data, low.region);
    high.slice = FirstSliceOfRegion(data, high.region);
    if (low.slice < 0 && high.slice < 0)
        return;
    FindSubstituteSlice(data, low, high);
    FindSubstituteSlice(data, high, low);

    // A corner beyond a side without a border can end up classed into the middle band. If the
    // whole box lies beyond it, no tile shows any of it.
    const bool middleRows = low.region / 3 == 1 && high.region / 3 == 1;
    const bool middleColumns = low.region % 3 == 1 && high.region % 3 == 1;
    if ((middleRows && (high.point.y < lines.yB || low.point.y > lines.yT)) ||
        (middleColumns && (high.point.x < lines.xL || low.point.x > lines.xR)))
        return;

    const bool sliced = data.property.drawMode == kSpriteDrawModeSliced;
    if (low.slice < 0)
    {
        low.slice = high.slice;
        low.region = high.region;
        data.results[low.region].Clear();
    }
    PlaceBoxCorner(data, lines, low, (D <= 0.0f && B <= 0.0f) || sliced, false);
    if (high.slice < 0)
    {
        high.slice = low.slice;
        high.region = low.region;
        data.results[high.region].Clear();
    }
    // low.placed already holds copies of its points, so the shared results can be emptied;
    // otherwise the high corner would pick up the low corner's points too.
    if (high.region == low.region)
        data.results[low.region].Clear();
    // A single low corner comes from the first tile and a single high corner from the last, so
    // together they span the tiled area.
    PlaceBoxCorner(data, lines, high, (C <= 0.0f && A <= 0.0f) || sliced, true);
    if (low.placed.empty() || high.placed.empty())
        return;

    if (sliced || (B <= 0.0f && D <= 0.0f && A <= 0.0f && C <= 0.0f))
    {
        AppendRectangle(data.output, low.placed[0].x, low.placed[0].y, high.placed[0].x, high.placed[0].y);
        return;
    }
    const int G = int(std::ceil(low.tiles.x)), H = int(std::ceil(low.tiles.y));
    const int I = int(std::ceil(high.tiles.x)), J = int(std::ceil(high.tiles.y));
    const SliceRect& minSlice = data.slices[low.slice];
    const SliceRect& maxSlice = data.slices[high.slice];
    const Vector2f minTile = low.tileExtent, maxTile = high.tileExtent;
    for (int n = 0; n < std::max(H, J); ++n)
    {
        for (int m = 0; m < std::max(G, I); ++m)
        {
            // Dropped points shorten either list: a missing entry falls back to the tile's own corner.
            const size_t minIndex = size_t(std::min(n, H - 1)) * size_t(G) + size_t(std::min(m, G - 1));
            const Vector2f minPoint = minIndex < low.placed.size()
                                          ? low.placed[minIndex]
                                          : minSlice.targetPosition + Vector2f(float(m) * minTile.x, float(n) * minTile.y);
            const size_t maxIndex = size_t(std::min(n, J - 1)) * size_t(I) + size_t(std::min(m, I - 1));
            const Vector2f maxPoint =
                maxIndex < high.placed.size()
                    ? high.placed[maxIndex]
                    : minSlice.targetPosition + Vector2f(float(m + 1) * minTile.x, float(n + 1) * minTile.y);
            const float x0 = m < G ? minPoint.x : maxSlice.targetPosition.x + float(m) * maxTile.x;
            const float y0 = n < H ? minPoint.y : maxSlice.targetPosition.y + float(n) * maxTile.y;
            // If the box's right edge is outside the band, columns before the last low one run to
            // the end of their tile so that neighbours touch. With A = 0 and G = 3, columns 0 and
            // 1 end at their tile's edge and column 2 at the high corner. The next line does the
            // same for rows.
            const float x1 = A > 0.0f || m >= G - 1 ? maxPoint.x : minSlice.targetPosition.x + float(m + 1) * minTile.x;
            const float y1 = C > 0.0f || n >= H - 1 ? maxPoint.y : minSlice.targetPosition.y + float(n + 1) * minTile.y;
            AppendRectangle(data.output, x0, y0, x1, y1);
        }
    }
}

void TileColliderBoxJob(void* userData)
{
    auto* data = static_cast<ColliderTilingJobData*>(userData);
    TileBox(*data);
    FreeJobData(data);
}
} // namespace

void TileColliderPaths(JobWaitHandle& handle, const SpriteTilingProperties& property, int minPoints,
                       const Polygon2D& source, Polygon2D& output, float mergeDistance)
{
    ColliderTilingJobData* data = NewJobData(property, output, minPoints, mergeDistance, false);
    // Done before anything is scheduled, so source need not outlive this call; output must stay
    // alive until the work on the handle ends.
    SplitPathsIntoSliceRegions(source, SliceLines(property), data->regionPaths);
    if (!ComputeLayout(*data))
    {
        FreeJobData(data);
        return;
    }
    // Without slices the gather job, which otherwise frees the block, is never scheduled.
    if (data->sliceCount == 0)
        FreeJobData(data);
    else
        ScheduleParallelJob(handle, &TileSlicePathsJob, data, data->sliceCount, &GatherTiledPathsJob);
}

void TileColliderBox(JobWaitHandle& handle, const SpriteTilingProperties& property, const Vector2f& minCorner,
                     const Vector2f& maxCorner, Polygon2D& output, float mergeDistance)
{
    // The minimum is 1 point because each corner is tiled as a one-point path; a higher value
    // would drop it.
    ColliderTilingJobData* data = NewJobData(property, output, 1, mergeDistance, true);
    data->minCorner = minCorner;
    data->maxCorner = maxCorner;
    ScheduleJob(handle, &TileColliderBoxJob, data);
}
