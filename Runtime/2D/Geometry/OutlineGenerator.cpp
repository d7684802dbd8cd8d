/*
 * Turns an image's alpha channel into outline paths, and those into a triangle mesh. Generate
 * marks the corners of solid pixels in two equal grids; TracePath walks and erases one region
 * after another in the working grid, while the solid grid stays unchanged to tell outer boundaries
 * from holes. OutlinePath::Build cuts the traced paths down to corners. The automatic tolerance
 * needs the sums over all paths, so simplifying and rounding wait until the tracing is done.
 * Tessellate and GetBounds read the stored paths, so Generate runs first or a caller fills them.
 */
#include "Runtime/2D/Geometry/OutlineGenerator.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "Runtime/2D/Geometry/Tessellator.h"
#include "Runtime/Core/Containers/IntHashMap.h"
#include "Runtime/Core/Logging/LogAssert.h"

namespace
{
// Neighbour offsets by direction: 0 (-1, 0), 1 (-1, -1), 2 (0, -1), 3 (1, -1), 4 (1, 0), 5 (1, 1), 6 (0, 1), 7 (-1, 1).
constexpr int kDirectionX[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
constexpr int kDirectionY[8] = {0, -1, -1, -1, 0, 1, 1, 1};

// Only the signs count, so a step of any length gives a direction. A zero step gives -1, which
// NextBoundaryVertex keeps out by comparing the points first.
int DirectionOfStep(int dx, int dy)
{
    const int sx = dx < 0 ? -1 : (dx > 0 ? 1 : 0);
    const int sy = dy < 0 ? -1 : (dy > 0 ? 1 : 0);
    for (int direction = 0; direction < 8; ++direction)
    {
        if (kDirectionX[direction] == sx && kDirectionY[direction] == sy)
            return direction;
    }
    return -1;
}

// Halves go up on both sides of zero: 2.5 gives 3 and -1.5 gives -1, where std::round would give
// -2.
float RoundToPixel(float value)
{
    return std::floor(value + 0.5f);
}

// Finds earlier output vertices within 1e-5 on both axes: a hash of cells of
// a quarter pixel, each cell a chain of vertex indices; the neighbouring cells
// are searched too, so a match across a cell border is found.
class VertexWelder
{
public:
    // vertices has to be empty here: m_NextInCell gets one entry per Add, and both lists share one
    // index.
    VertexWelder(dynamic_array<Vector2f>& vertices, MemLabelId label) : m_Vertices(vertices), m_Cells(label), m_NextInCell(label) {}

    // The first earlier vertex matching point, or -1.
    int Find(const Vector2f& point) const
    {
        int found = -1;
        const int64_t cx = CellOf(point.x);
        const int64_t cy = CellOf(point.y);
        for (int64_t y = cy - 1; y <= cy + 1; ++y)
        {
            for (int64_t x = cx - 1; x <= cx + 1; ++x)
            {
                auto cell = m_Cells.find(CellKey(x, y));
                if (cell == m_Cells.end())
                    continue;
                for (int index = cell->value; index >= 0; index = m_NextInCell[index])
                {
                    const Vector2f& vertex = m_Vertices[index];
                    // Chains run from the newest vertex to the oldest and nine cells are searched,
                    // so the lowest index is picked by comparison. Colliding keys may visit a
                    // chain twice without changing the result.
                    if (std::fabs(vertex.x - point.x) <= 1e-5f && std::fabs(vertex.y - point.y) <= 1e-5f &&
                        (found < 0 || index < found))
                        found = index;
                }
            }
        }
        return found;
    }

    void Add(const Vector2f& point)
    {
        const int index = int(m_Vertices.size());
        m_Vertices.push_back(point);
        auto inserted = m_Cells.insert(CellKey(CellOf(point.x), CellOf(point.y)), index);
        if (inserted.second)
            m_NextInCell.push_back(-1);
        else
        {
            // The new vertex becomes the head of its cell's chain and links to the former head; -1
            // ends a chain.
            m_NextInCell.push_back(inserted.first->value);
            inserted.first->value = index;
        }
    }

private:
    // floor, unlike truncation, keeps the cells equally wide around zero: 0.1 falls in cell 0 and
    // -0.1 in cell -1.
    static int64_t CellOf(float value) { return int64_t(std::floor(double(value) * 4.0)); }
    // Cells whose keys collide share a chain; the coordinates decide.
    static int32_t CellKey(int64_t x, int64_t y)
    {
        return int32_t(uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u ^ uint32_t(uint64_t(x) >> 32));
    }

    dynamic_array<Vector2f>& m_Vertices;
    IntHashMap<int32_t> m_Cells;
    dynamic_array<int32_t> m_NextInCell;
};
}

void VertexGrid::Reset(int width, int height)
{
    m_Width = std::max(width, 0);
    m_Height = std::max(height, 0);
    // Emptying the bits first makes each one new in the second call, so the false fill also covers
    // bits left from an earlier image.
    m_Bits.Resize(0);
    m_Bits.Resize(size_t(m_Width) * size_t(m_Height), false);
}

OutlineGenerator::OutlineGenerator(MemLabelId label)
    : m_Label(label), m_Paths(label), m_SolidGrid(label), m_WorkingGrid(label)
{
}

void OutlineGenerator::Generate(const uint8_t* pixels, int width, int height, int alphaTolerance, bool detectHoles, int extrude,
                                int mode, float tolerance, float offset)
{
    // The old paths go even when the input is refused, so a null image or a zero size leaves none.
    m_Paths.clear();
    if (pixels == nullptr || width <= 0 || height <= 0)
        return;
    BuildVertexGrid(m_SolidGrid, pixels, width, height, alphaTolerance, extrude);
    BuildVertexGrid(m_WorkingGrid, pixels, width, height, alphaTolerance, extrude);

    const bool automatic = tolerance < 0.0f;
    // For a 64 by 64 image, automatic mode drops holes with a traced area under 1024.
    const float smallestAutomaticHole = 0.25f * float(width) * float(height);
    float areaSum = 0.0f;
    OutlinePointList traced(m_Label);
    int32_t sign = OutlinePath::kOuterSign;
    float area = 0.0f;
    while (TracePath(traced, sign, area))
    {
        const bool hole = sign == OutlinePath::kHoleSign;
        if (hole && (!detectHoles || (automatic && area < smallestAutomaticHole)))
            continue;
        m_Paths.emplace_back(m_Label);
        m_Paths.back().Build(traced, width, height, sign, area, offset);
        // Holes count against the outer area, so the automatic budget follows the area really
        // covered.
        areaSum += hole ? -area : area;
    }

    if (automatic)
        tolerance = AutoTolerance(areaSum);
    for (OutlinePath& path : m_Paths)
        path.Simplify(mode, tolerance);
    // Rounding comes last, since Simplify starts again from the unrounded basePoints and may move
    // points.
    for (OutlinePath& path : m_Paths)
    {
        for (OutlinePoint& point : path.points)
        {
            point.x = RoundToPixel(point.x);
            point.y = RoundToPixel(point.y);
        }
    }
}

void OutlineGenerator::BuildVertexGrid(VertexGrid& grid, const uint8_t* pixels, int width, int height, int alphaTolerance,
                                       int extrude)
{
    DynamicBitset mask(m_Label);
    mask.Resize(size_t(width) * size_t(height), false);
    for (size_t i = 0; i < mask.size(); ++i)
    {
        // The tolerance itself is not solid: at 200, alpha 201 is the first to count. As an
        // unsigned value a negative tolerance is huge, so no pixel passes.
        if (uint32_t(pixels[4 * i + 3]) > uint32_t(alphaTolerance))
            mask.set(i);
    }
    if (extrude != 0)
        DilateMask(mask, width, height, extrude);

    // Three pixels in a row have four corners, hence one more vertex each way. Pixels touching
    // only at a corner share that vertex and are connected through it.
    grid.Reset(width + 1, height + 1);
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            if (!mask.test(size_t(x) + size_t(y) * size_t(width)))
                continue;
            grid.Set(x, y);
            grid.Set(x + 1, y + 1);
            grid.Set(x, y + 1);
            grid.Set(x + 1, y);
        }
    }
}

void OutlineGenerator::DilateMask(DynamicBitset& mask, int width, int height, int extrude)
{
    if (width == 0 || height == 0)
        return;
    // City-block distance of every pixel to the nearest set one, in a forward and a backward pass.
    dynamic_array<uint32_t> distances(m_Label);
    distances.resize_uninitialized(size_t(width) * size_t(height));
    auto at = [&](int x, int y) -> uint32_t& { return distances[size_t(x) + size_t(y) * size_t(width)]; };
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            uint32_t& distance = at(x, y);
            if (mask.test(size_t(x) + size_t(y) * size_t(width)))
            {
                distance = 0;
                continue;
            }
            // Larger than a real distance, which is at most width + height - 2. In a single row of
            // four pixels with only the third set, the forward pass gives 5, 5, 0, 1 and the
            // backward pass 2, 1, 0, 1; extrude 1 then sets the last three.
            distance = uint32_t(width) + uint32_t(height);
            if (y > 0)
                distance = std::min(distance, at(x, y - 1) + 1);
            if (x > 0)
                distance = std::min(distance, at(x - 1, y) + 1);
        }
    }
    for (int y = height - 1; y >= 0; --y)
    {
        for (int x = width - 1; x >= 0; --x)
        {
            uint32_t& distance = at(x, y);
            if (y + 1 < height)
                distance = std::min(distance, at(x, y + 1) + 1);
            if (x + 1 < width)
                distance = std::min(distance, at(x + 1, y) + 1);
        }
    }
    // The mask is written only now, because the forward pass reads it as the undilated source.
    for (size_t i = 0; i < distances.size(); ++i)
    {
        if (distances[i] <= uint32_t(extrude))
            mask.set(i);
    }
}

bool OutlineGenerator::NextBoundaryVertex(int previousX, int previousY, int currentX, int currentY, int& nextX,
                                          int& nextY) const
{
    if (previousX == currentX && previousY == currentY)
        return false;
    const int back = DirectionOfStep(previousX - currentX, previousY - currentY);
    // Clockwise from the step back, which is tried last.
    for (int turn = 1; turn <= 8; ++turn)
    {
        // Turn 8 is the step back itself, which lets the walk leave a spur one vertex wide the way
        // it came.
        const int direction = (back + turn) % 8;
        const int x = currentX + kDirectionX[direction];
        const int y = currentY + kDirectionY[direction];
        if (m_WorkingGrid.Get(x, y))
        {
            nextX = x;
            nextY = y;
            return true;
        }
    }
    return false;
}

bool OutlineGenerator::TracePath(OutlinePointList& points, int32_t& sign, float& area)
{
    const int gridWidth = m_WorkingGrid.GetWidth();
    // A guard: a walk that never came back to its start would end here.
    const size_t stepLimit = 8 * size_t(gridWidth) * size_t(m_WorkingGrid.GetHeight()) + 8;
    for (;;)
    {
        points.clear();
        area = 0.0f;
        // Nothing is set in the rows before the lowest index or to its left in its own row. The
        // start therefore lies on a boundary, and the made-up previous vertex to its left is
        // unset.
        const ptrdiff_t first = m_WorkingGrid.FindFirstSet();
        if (first < 0)
            return false;
        const int startX = int(first % gridWidth);
        const int startY = int(first / gridWidth);
        // Erasing an enclosing region sets the unset vertices within it, so a start that is unset
        // in m_SolidGrid belongs to a hole.
        sign = m_SolidGrid.Get(startX, startY) ? OutlinePath::kOuterSign : OutlinePath::kHoleSign;

        int currentX = startX, currentY = startY;
        int previousX = startX - 1, previousY = startY;
        for (size_t step = 0; step < stepLimit; ++step)
        {
            OutlinePoint point;
            point.x = float(currentX);
            point.y = float(currentY);
            points.push_back(point);
            int nextX, nextY;
            if (!NextBoundaryVertex(previousX, previousY, currentX, currentY, nextX, nextY))
                break;
            // Shoelace term of this edge. It is added before the test for the start, so the
            // closing edge counts too.
            area += float(int64_t(currentX) * nextY - int64_t(currentY) * nextX) * 0.5f;
            if (nextX == startX && nextY == startY)
                break;
            previousX = currentX;
            previousY = currentY;
            currentX = nextX;
            currentY = nextY;
        }
        // Has to precede the reversal below, because the erasure picks its span ends by the order
        // of the walk. Regions too small to return are erased as well, or the next round would
        // find the same start again.
        EraseTracedRegion(points);
        // A block of 2 by 2 pixels has area 4 and stays; a single pixel goes. A hole is traced
        // along its unset vertices, so a square gap needs 4 by 4 pixels: these leave 3 by 3
        // vertices and an area of 4.
        if (std::fabs(area) < 4.0f)
            continue;
        // With y up, a positive area is counter-clockwise. Giving holes the opposite sense makes
        // the winding inside them 1 - 1 = 0, which the non-zero rule leaves empty, and it turns
        // the normals of ComputeNormal away from the solid side.
        if ((area < 0.0f && sign == OutlinePath::kOuterSign) || (area > 0.0f && sign == OutlinePath::kHoleSign))
            std::reverse(points.begin(), points.end());
        area = std::fabs(area);
        return true;
    }
}

// Flips the enclosed vertices by parity: each run of path points on one row toggles the vertices
// between the start column and the run, so toggles outside the path cancel in pairs. Solid
// vertices inside become unset, and those of a hole become set for a later trace. In a 3 by 3
// block the right side toggles the middle vertex once, and the ring is cleared at the end.
void OutlineGenerator::EraseTracedRegion(const OutlinePointList& points)
{
    const size_t count = points.size();
    if (count == 0)
        return;
    const int leftX = int(points[0].x);
    float lastY = points[count - 1].y;
    for (size_t runStart = 0; runStart < count;)
    {
        OutlinePoint current = points[runStart];
        size_t next = runStart + 1;
        for (; next < count && points[next].y == points[runStart].y; ++next)
        {
            const OutlinePoint& q = points[next];
            // Coming from a lower row, the rightmost point stands for the run; coming from a
            // higher row, the leftmost.
            if ((q.x > current.x && lastY < current.y) || (q.x < current.x && lastY > current.y))
                current = q;
        }
        const int from = std::min(int(current.x), leftX);
        const int to = std::max(int(current.x), leftX);
        const int row = int(current.y);
        for (int x = from; x < to; ++x)
            m_WorkingGrid.Toggle(x, row);
        // The path went up one row and came straight back: undo the span.
        if (next < count && lastY != current.y && points[next].y == lastY)
        {
            for (int x = from; x < to; ++x)
                m_WorkingGrid.Toggle(x, row);
        }
        lastY = current.y;
        runStart = next;
    }
    // The spans leave out their right end and may have set path vertices again, so the path is
    // cleared last.
    for (const OutlinePoint& point : points)
        m_WorkingGrid.Clear(int(point.x), int(point.y));
}

float OutlineGenerator::AutoTolerance(float areaSum) const
{
    float budget = 0.0f;
    for (const OutlinePath& path : m_Paths)
        budget += path.sign == OutlinePath::kHoleSign ? 2.0f : float(path.points.size()) - 2.0f;
    // More area per budget point lowers the tolerance and so keeps more points. One outer path of
    // 12 corners has a budget of 10; with an area of 4096 the tolerance is 1 - 1.667 / 10, about
    // 0.83. Without paths 0 / 0 is NaN, which fails the comparison below and gives 0.
    const float tolerance = std::min(1.0f - 0.00040690103f * areaSum / budget, 1.0f);
    // Negative, or no budget at all: nothing is kept beyond the minimum.
    return tolerance >= 0.0f ? tolerance : 0.0f;
}

OutlinePath OutlineGenerator::GetOutlinePath(size_t index) const
{
    // Rounding can bring neighbouring points in line. They are dropped from a copy, so m_Paths
    // keeps the points as generated.
    OutlinePath path = m_Paths[index];
    RemoveCollinearPoints(path.points);
    return path;
}

bool OutlineGenerator::GetBounds(Rectf& bounds) const
{
    if (m_Paths.empty())
        return false;
    float minX = FLT_MAX, minY = FLT_MAX, maxX = -FLT_MAX, maxY = -FLT_MAX;
    for (const OutlinePath& path : m_Paths)
    {
        // These bounds were taken by Build or SetImageSize and clamped to the image; simplifying
        // and rounding do not update them.
        minX = std::min(minX, path.minX);
        minY = std::min(minY, path.minY);
        maxX = std::max(maxX, path.maxX);
        maxY = std::max(maxY, path.maxY);
    }
    bounds = Rectf(minX, minY, maxX - minX, maxY - minY);
    return true;
}

void OutlineGenerator::Tessellate(dynamic_array<Vector2f>& vertices, dynamic_array<uint16_t>& indices, bool round) const
{
    if (m_Paths.empty())
        return;
    vertices.clear_dealloc();
    indices.clear_dealloc();

    Tessellator* tessellator = Tessellator::Create(nullptr);
    if (tessellator == nullptr)
        return;
    for (size_t i = 0; i < m_Paths.size(); ++i)
    {
        const OutlinePath path = GetOutlinePath(i);
        // The tessellator reads two floats at each stride, so x and y have to stay the first
        // members of OutlinePoint.
        if (!path.points.empty())
            tessellator->AddContour(2, path.points.data(), int(sizeof(OutlinePoint)), int(path.points.size()));
    }
    tessellator->Tessellate(kTessWindingNonZero, kTessPolygons, 3, 2, nullptr);

    // Both arrays come from the tessellator, so the welding loop has to finish before Destroy.
    const float* corners = tessellator->GetVertices();
    const int* elements = tessellator->GetElements();
    const int cornerCount = 3 * tessellator->GetElementCount();
    indices.reserve(size_t(cornerCount));
    VertexWelder welder(vertices, m_Label);
    bool overflow = false;
    for (int i = 0; i < cornerCount && !overflow; ++i)
    {
        const Vector2f corner(corners[2 * elements[i]], corners[2 * elements[i] + 1]);
        int index = welder.Find(corner);
        if (index < 0)
        {
            index = int(vertices.size());
            // Index 65535 is the last to fit in 16 bits. One vertex more would be cast to 0 below,
            // but then the loop ends and both lists are emptied.
            overflow = vertices.size() == kMaxMeshVertices;
            if (!overflow)
                welder.Add(corner);
        }
        indices.push_back(uint16_t(index));
    }
    Tessellator::Destroy(tessellator);

    if (overflow)
    {
        ErrorString("Outline mesh needs more than 65536 vertices, more than 16-bit indices can address: no mesh is made.");
        vertices.clear_dealloc();
        indices.clear_dealloc();
        return;
    }
    // Snapping after the welding leaves the indices alone: vertices that meet on one pixel stay
    // separate.
    if (round)
    {
        for (Vector2f& vertex : vertices)
            vertex = Vector2f(RoundToPixel(vertex.x), RoundToPixel(vertex.y));
    }
}
