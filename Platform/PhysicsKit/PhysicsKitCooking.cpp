// Mesh cooking: convex hulls and cleaned triangle meshes, written to a stream
// in the kit's cooked form and read back from it.
//
// Cooked form, little-endian: a magic word, the form's version, the target
// platform, then for a hull its inflation, its vertices and its face planes,
// and for a triangle mesh its vertices, its triangles and each triangle's
// source triangle.

#include "Platform/PhysicsKit/PhysicsKitBullet.h"

#include <LinearMath/btConvexHull.h>
#include <LinearMath/btConvexHullComputer.h>

#include <cmath>
#include <cstring>

namespace physkit
{
namespace bullet
{
namespace
{
// ReadHeader tells the two cooked forms apart by these words, so a convex stream handed to
// ReadTriangleMesh fails at its first four bytes, before a count or an array is read.
constexpr uint32_t kConvexMagic = 0x58434B46u;   // "FKCX"
constexpr uint32_t kTriangleMagic = 0x4D544B46u; // "FKTM"
// A stream is accepted only when its version equals this one exactly. A change to the order or
// size of the fields needs a new number here, or older streams would be read with the new layout.
constexpr uint32_t kCookedVersion = 1;
// Far beyond any mesh a 32-bit index addresses in practice; a count above it is corrupt data.
constexpr uint32_t kMaxCookedCount = 1u << 26;
// Reads grow their arrays by at most this many elements at a time, so that a
// corrupt count runs out of data before it runs out of memory.
constexpr uint32_t kReadChunk = 4096;

// Writes raw values and remembers the first failure: once a write comes up short, the later calls
// do nothing. The cooking methods can therefore put out a whole mesh without a check at each field
// and ask Ok() once at the end.
class Writer
{
public:
    explicit Writer(OutputStream& stream) : m_Stream(stream) {}
    // Copies the bytes of the value as they lie in memory, so T must be a plain type without
    // pointers, and its size is part of the cooked form. That is why the counts are cast to
    // uint32_t before they get here: a size_t could take eight bytes.
    template<typename T>
    void Put(const T& value)
    {
        Bytes(&value, sizeof(T));
    }
    void Bytes(const void* data, size_t size)
    {
        if (m_Ok && size > 0)
            m_Ok = m_Stream.Write(data, uint32_t(size)) == uint32_t(size);
    }
    bool Ok() const { return m_Ok; }

private:
    OutputStream& m_Stream;
    bool m_Ok = true;
};

// The counterpart of Writer, with the same lasting failure: after one short read every later Get,
// Bytes or Array returns false without touching the stream. A value whose read failed must not be
// used.
class Reader
{
public:
    explicit Reader(InputStream& stream) : m_Stream(stream) {}
    template<typename T>
    bool Get(T& value)
    {
        return Bytes(&value, sizeof(T));
    }
    bool Bytes(void* data, size_t size)
    {
        if (m_Ok && size > 0)
            m_Ok = m_Stream.Read(data, uint32_t(size)) == uint32_t(size);
        return m_Ok;
    }
    // Replaces the contents of values with count elements read in chunks. For a count of 10000 the
    // array grows to 4096, 8192 and then 10000, and a stream that ends early stops the loop after
    // the chunk that came up short. A count of zero reads nothing and succeeds.
    template<typename T>
    bool Array(std::vector<T>& values, uint32_t count)
    {
        values.clear();
        while (m_Ok && values.size() < count)
        {
            const size_t start = values.size();
            values.resize(start + std::min<size_t>(kReadChunk, count - start));
            Bytes(values.data() + start, (values.size() - start) * sizeof(T));
        }
        return m_Ok;
    }

private:
    InputStream& m_Stream;
    bool m_Ok = true;
};

// The stride is in bytes and may exceed the size of a Vec3, so points can sit inside larger vertex
// records: with a stride of 32, point 2 starts at byte 64. The caller must have run
// CheckBoundedData and must keep i below the count.
const Vec3& PointAt(const BoundedData& points, uint32_t i)
{
    return *reinterpret_cast<const Vec3*>(static_cast<const uint8_t*>(points.data) + size_t(i) * points.stride);
}

uint32_t IndexAt(const BoundedData& triangles, uint32_t triangle, uint32_t corner)
{
    const auto* row = static_cast<const uint8_t*>(triangles.data) + size_t(triangle) * triangles.stride;
    uint32_t index;
    // Copied byte by byte because a row may start at an address that is not aligned for a 32-bit
    // read.
    std::memcpy(&index, row + corner * sizeof(uint32_t), sizeof index);
    return index;
}

// Guards the pointer arithmetic of PointAt and IndexAt. Empty data pass whatever their pointer and
// stride; the callers refuse an empty mesh later, ComputeHull by its minimum of four points and
// BuildTriangles by its empty remap.
bool CheckBoundedData(const BoundedData& data, uint32_t elementSize, const char* what)
{
    if (data.count > 0 && (data.data == nullptr || data.stride < elementSize))
    {
        Report(kErrorInvalidParameter, __LINE__, "Cooking: the %s have no data or a stride below %u", what,
               elementSize);
        return false;
    }
    return true;
}

// The points of a description, refused when one is not finite: the hull
// computation never ends on a NaN, and no shape holds an infinite point.
bool CopyFinitePoints(const BoundedData& data, const char* operation, std::vector<Vec3>& points)
{
    points.resize(data.count);
    for (uint32_t i = 0; i < data.count; ++i)
    {
        points[i] = PointAt(data, i);
        if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y) || !std::isfinite(points[i].z))
        {
            Report(kErrorInvalidParameter, __LINE__, "Cooking::%s: point %u is not finite", operation, i);
            return false;
        }
    }
    return true;
}

// The triangles of the description, with the source triangle of each; with
// cleaning, triangles that repeat a corner or have no area are dropped.
bool BuildTriangles(const TriangleMeshDesc& desc, bool clean, std::vector<Vec3>& vertices,
                    std::vector<uint32_t>& indices, std::vector<uint32_t>& remap)
{
    // The order matters: the points' pointer and stride are checked before CopyFinitePoints reads
    // through them, and the triangles' before IndexAt does.
    if (!CheckBoundedData(desc.points, sizeof(Vec3), "points") ||
        !CheckBoundedData(desc.triangles, 3 * sizeof(uint32_t), "triangles") ||
        !CopyFinitePoints(desc.points, "CookTriangleMesh", vertices))
        return false;
    const bool flip = (desc.flags & kMeshFlagFlipNormals) != 0;
    indices.clear();
    remap.clear();
    for (uint32_t t = 0; t < desc.triangles.count; ++t)
    {
        uint32_t corner[3] = {IndexAt(desc.triangles, t, 0), IndexAt(desc.triangles, t, 1),
                              IndexAt(desc.triangles, t, 2)};
        for (uint32_t index : corner)
        {
            // Checked even when cleaning is off, and before the corners are used to look up
            // vertices. One bad index refuses the whole mesh instead of dropping the triangle.
            if (index >= desc.points.count)
            {
                Report(kErrorInvalidParameter, __LINE__,
                       "Cooking::CookTriangleMesh: index %u of triangle %u is beyond the %u vertices", index, t,
                       desc.points.count);
                return false;
            }
        }
        if (clean)
        {
            const btVector3 a = ToBullet(vertices[corner[0]]);
            const btVector3 b = ToBullet(vertices[corner[1]]);
            const btVector3 c = ToBullet(vertices[corner[2]]);
            // The area test is exact: the cross product must come out as zero, so thin slivers
            // stay in the mesh. Equal indices are compared first, which settles those triangles
            // without arithmetic.
            if (corner[0] == corner[1] || corner[1] == corner[2] || corner[0] == corner[2] ||
                (b - a).cross(c - a).length2() == 0.0f)
                continue;
        }
        // Swapping two corners reverses the winding and with it the side the normal points to: 4,
        // 5, 6 becomes 4, 6, 5. The corner order in the result then differs from the source, but
        // the triangle's number does not.
        if (flip)
            std::swap(corner[1], corner[2]);
        indices.insert(indices.end(), corner, corner + 3);
        // Keeps remap in step with indices, one entry for three indices. If triangle 1 of 0, 1 and
        // 2 is dropped, remap holds 0 and 2, so the mesh's triangle 1 leads back to source
        // triangle 2. Vertices are never dropped, which keeps the source indices valid.
        remap.push_back(t);
    }
    if (remap.empty())
    {
        Report(kErrorInvalidParameter, __LINE__, "Cooking::CookTriangleMesh: the mesh has no triangles");
        return false;
    }
    return true;
}

class CookingImpl final : public Cooking
{
public:
    explicit CookingImpl(const CookingParams& params) : m_Params(params) {}
    const CookingParams& GetParams() const override { return m_Params; }
    void SetParams(const CookingParams& params) override { m_Params = params; }
    void Release() override { KitDelete(this); }

    // Nothing reaches the stream until the points are checked and the hull is built, so refused
    // input leaves it untouched. A failing stream may already hold part of the mesh when this
    // returns false.
    bool CookConvexMesh(const ConvexMeshDesc& desc, OutputStream& stream) override
    {
        std::vector<Vec3> points;
        if (!CheckBoundedData(desc.points, sizeof(Vec3), "points") ||
            !CopyFinitePoints(desc.points, "CookConvexMesh", points))
            return false;
        std::vector<Vec3> vertices;
        std::vector<HullPlane> planes;
        // Four corners are the fewest that enclose a volume, so a smaller limit, zero included, is
        // raised to four.
        const uint32_t limit = desc.vertexLimit >= 4 ? desc.vertexLimit : 4;
        if (!ComputeHull(points.data(), uint32_t(points.size()), limit, vertices, planes))
        {
            Report(kErrorInvalidOperation, __LINE__, "Cooking::CookConvexMesh: the %u points span no volume",
                   desc.points.count);
            return false;
        }
        // The skin width is stored in the mesh at cooking time. A later SetParams does not alter
        // meshes already cooked, and without the flag the stored inflation is zero.
        const float inflation = (desc.flags & kConvexInflate) != 0 ? m_Params.skinWidth : 0.0f;
        Writer out(stream);
        out.Put(kConvexMagic);
        out.Put(kCookedVersion);
        out.Put(m_Params.targetPlatform);
        out.Put(inflation);
        out.Put(uint32_t(vertices.size()));
        out.Bytes(vertices.data(), vertices.size() * sizeof(Vec3));
        out.Put(uint32_t(planes.size()));
        out.Bytes(planes.data(), planes.size() * sizeof(HullPlane));
        return out.Ok();
    }

    // Writes both counts ahead of the arrays, where the convex form puts each count directly
    // before its own array. ReadTriangleMesh depends on this order. The number of indices is not
    // stored, being three times the triangle count.
    bool CookTriangleMesh(const TriangleMeshDesc& desc, OutputStream& stream) override
    {
        std::vector<Vec3> vertices;
        std::vector<uint32_t> indices, remap;
        if (!BuildTriangles(desc, Cleans(), vertices, indices, remap))
            return false;
        Writer out(stream);
        out.Put(kTriangleMagic);
        out.Put(kCookedVersion);
        out.Put(m_Params.targetPlatform);
        out.Put(uint32_t(vertices.size()));
        out.Put(uint32_t(remap.size()));
        out.Bytes(vertices.data(), vertices.size() * sizeof(Vec3));
        out.Bytes(indices.data(), indices.size() * sizeof(uint32_t));
        out.Bytes(remap.data(), remap.size() * sizeof(uint32_t));
        return out.Ok();
    }

    // Runs the same checks and cleaning as CookTriangleMesh but hands the arrays straight to the
    // mesh, with no stream between. The three vectors are moved, so they are empty afterwards.
    TriangleMesh* CreateTriangleMesh(const TriangleMeshDesc& desc, Physics& /*physics*/) override
    {
        std::vector<Vec3> vertices;
        std::vector<uint32_t> indices, remap;
        if (!BuildTriangles(desc, Cleans(), vertices, indices, remap))
            return nullptr;
        return KitNew<TriangleMeshImpl>(std::move(vertices), std::move(indices), std::move(remap));
    }

private:
    bool Cleans() const { return (m_Params.meshPreprocessParams & kMeshPreprocessDisableCleanMesh) == 0; }

    CookingParams m_Params;
};

// Consumes the magic word, version and platform, leaving the reader at the first field of the
// mesh. The platform is read to move past it and is not compared with anything.
bool ReadHeader(Reader& in, uint32_t magic, const char* what)
{
    uint32_t readMagic = 0, version = 0;
    int32_t platform = 0;
    if (!in.Get(readMagic) || readMagic != magic || !in.Get(version) || version != kCookedVersion ||
        !in.Get(platform))
    {
        Report(kErrorInvalidParameter, __LINE__, "Physics::%s: the data are not a cooked mesh of this kit", what);
        return false;
    }
    return true;
}

void ReportTruncated(const char* what)
{
    Report(kErrorInvalidParameter, __LINE__, "Physics::%s: the cooked mesh is truncated or corrupt", what);
}
}

// Bullet does not copy the geometry: the indexed mesh points into m_Vertices and m_Indices. Both
// vectors must stay unchanged in size and place for as long as the shape lives, and the indices
// must already be known to lie within the vertices.
TriangleMeshImpl::TriangleMeshImpl(std::vector<Vec3> vertices, std::vector<uint32_t> indices,
                                   std::vector<uint32_t> remap)
    : m_Vertices(std::move(vertices)), m_Indices(std::move(indices)), m_Remap(std::move(remap))
{
    // The strides and the vertex base below hand Vec3 to Bullet as three packed floats. A Bullet
    // built with double precision, or padding in Vec3, would make it read wrong coordinates, so
    // either one stops the build here.
    static_assert(sizeof(btScalar) == sizeof(float) && sizeof(Vec3) == 3 * sizeof(float));
    btIndexedMesh part;
    part.m_numTriangles = int(m_Remap.size());
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(m_Indices.data());
    part.m_triangleIndexStride = 3 * sizeof(uint32_t);
    part.m_numVertices = int(m_Vertices.size());
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(m_Vertices.data());
    part.m_vertexStride = sizeof(Vec3);
    m_Array = new btTriangleIndexVertexArray();
    m_Array->addIndexedMesh(part, PHY_INTEGER);
    m_Shape = new btBvhTriangleMeshShape(m_Array, true);
    m_EdgeInfo = new btTriangleInfoMap();
    // Needs the finished shape, since it walks the triangles to find neighbours across shared
    // edges. It also ties the map to the shape, so the map has to live as long as the shape does.
    btGenerateInternalEdgeInfo(m_Shape, m_EdgeInfo);
}

TriangleMeshImpl::~TriangleMeshImpl()
{
    // The shape goes first because it refers to both the map and the vertex array, and Bullet
    // deletes neither of them with it.
    delete m_Shape;
    delete m_EdgeInfo;
    delete m_Array;
}

// An index beyond the last plane yields the values of a default HullPlane instead of reading past
// the array. The caller's buffer must have room for four floats.
void ConvexMeshImpl::GetPolygonPlane(uint32_t index, float plane[4]) const
{
    const HullPlane none;
    const HullPlane& source = index < m_Planes.size() ? m_Planes[index] : none;
    std::memcpy(plane, source.n, sizeof source.n);
}

// Fills vertices with corners taken from the input points and planes with outward normals, so that
// n.p + d is at most zero inside, up to rounding. Returns false for fewer than four points or when
// the points enclose no volume; the two vectors may then hold partial results.
bool ComputeHull(const Vec3* points, uint32_t count, uint32_t vertexLimit, std::vector<Vec3>& vertices,
                 std::vector<HullPlane>& planes)
{
    vertices.clear();
    planes.clear();
    if (count < 4)
        return false;
    btConvexHullComputer hull;
    hull.compute(&points[0].x, int(sizeof(Vec3)), int(count), 0.0f, 0.0f);
    // The points the face planes must hold: all of them, or the corners a vertex limit keeps.
    const Vec3* held = points;
    uint32_t heldCount = count;
    std::vector<Vec3> corners;
    if (uint32_t(hull.vertices.size()) > vertexLimit)
    {
        // Too many corners: a hull of at most vertexLimit of them, then its exact faces.
        HullDesc desc(QF_TRIANGLES, count, reinterpret_cast<const btVector3*>(points), sizeof(Vec3));
        desc.mMaxVertices = vertexLimit;
        HullLibrary library;
        HullResult reduced;
        if (library.CreateConvexHull(desc, reduced) != QE_OK || reduced.mNumOutputVertices < 4)
            return false;
        for (uint32_t i = 0; i < reduced.mNumOutputVertices; ++i)
            corners.push_back(FromBullet(reduced.m_OutputVertices[int(i)]));
        // The corners are copied out first, because this call frees the vertices the result owns.
        library.ReleaseResult(reduced);
        hull.compute(&corners[0].x, int(sizeof(Vec3)), int(corners.size()), 0.0f, 0.0f);
        held = corners.data();
        heldCount = uint32_t(corners.size());
    }
    // Points on one line or in one plane end here: a closed solid has at least four corners and
    // four faces.
    if (hull.vertices.size() < 4 || hull.faces.size() < 4)
        return false;
    // The computer rounds its corners to a grid: each takes the nearest point it stands for.
    for (int i = 0; i < hull.vertices.size(); ++i)
    {
        uint32_t nearest = 0;
        btScalar best = BT_LARGE_FLOAT;
        for (uint32_t j = 0; j < heldCount; ++j)
        {
            const btScalar d = hull.vertices[i].distance2(ToBullet(held[j]));
            if (d < best)
            {
                best = d;
                nearest = j;
            }
        }
        vertices.push_back(held[nearest]);
        // Written back so that the centre and face normals below are computed from the same
        // positions that are stored in vertices, not from the rounded ones.
        hull.vertices[i] = ToBullet(held[nearest]);
    }
    // The mean of the corners lies inside a convex solid, which makes it a fit reference for
    // telling a face's outer side from its inner one.
    btVector3 centre(0, 0, 0);
    for (int i = 0; i < hull.vertices.size(); ++i)
        centre += hull.vertices[i];
    centre /= btScalar(hull.vertices.size());
    for (int f = 0; f < hull.faces.size(); ++f)
    {
        // Newell's normal over the face's loop of vertices.
        btVector3 normal(0, 0, 0), faceCentre(0, 0, 0);
        int corners = 0;
        const btConvexHullComputer::Edge* first = &hull.edges[hull.faces[f]];
        const btConvexHullComputer::Edge* edge = first;
        do
        {
            const btVector3& a = hull.vertices[edge->getSourceVertex()];
            const btVector3& b = hull.vertices[edge->getTargetVertex()];
            normal += btVector3((a.y() - b.y()) * (a.z() + b.z()), (a.z() - b.z()) * (a.x() + b.x()),
                                (a.x() - b.x()) * (a.y() + b.y()));
            faceCentre += a;
            ++corners;
            // The corner count bounds the walk as well: a face cannot have more corners than the
            // hull has vertices, so the loop ends even if the edges do not lead back to the first.
            edge = edge->getNextEdgeOfFace();
        } while (edge != first && corners < hull.vertices.size());
        // Snapping can bring corners of a tiny face together and leave it without area. Such a
        // face has no direction to normalize, so it gives no plane, and the count at the end
        // decides whether enough are left.
        if (normal.length2() == 0.0f)
            continue;
        normal.normalize();
        faceCentre /= btScalar(corners);
        if (normal.dot(faceCentre - centre) < 0.0f)
            normal = -normal;
        // Merged faces are nearly flat only: the plane passes through the
        // farthest point, so that every point lies inside or on it.
        btScalar offset = -normal.dot(faceCentre);
        for (int i = 0; i < hull.vertices.size(); ++i)
            offset = std::min(offset, -normal.dot(hull.vertices[i]));
        // The offset only ever falls, which moves the plane outwards. With normal (0, 0, 1) and a
        // face centre at z = 1 it starts at -1; a held point at z = 1.001 lowers it to -1.001, and
        // that point then lies on the plane.
        for (uint32_t i = 0; i < heldCount; ++i)
            offset = std::min(offset, -normal.dot(ToBullet(held[i])));
        HullPlane plane;
        plane.n[0] = float(normal.x());
        plane.n[1] = float(normal.y());
        plane.n[2] = float(normal.z());
        plane.n[3] = float(offset);
        planes.push_back(plane);
    }
    return planes.size() >= 4;
}

Cooking* NewCooking(const CookingParams& params)
{
    return KitNew<CookingImpl>(params);
}

// Returns null after a report when the header, a count or the data do not fit. The tests run in
// stream order, so each count is checked before its array is read, and the minimum of four
// vertices and four planes matches what ComputeHull lets through.
ConvexMesh* ReadConvexMesh(InputStream& stream)
{
    Reader in(stream);
    if (!ReadHeader(in, kConvexMagic, "CreateConvexMesh"))
        return nullptr;
    float inflation = 0.0f;
    uint32_t vertexCount = 0, planeCount = 0;
    std::vector<Vec3> vertices;
    std::vector<HullPlane> planes;
    if (!in.Get(inflation) || !in.Get(vertexCount) || vertexCount < 4 || vertexCount > kMaxCookedCount ||
        !in.Array(vertices, vertexCount) || !in.Get(planeCount) || planeCount < 4 || planeCount > kMaxCookedCount ||
        !in.Array(planes, planeCount) || !std::isfinite(inflation) || inflation < 0.0f)
    {
        ReportTruncated("CreateConvexMesh");
        return nullptr;
    }
    return KitNew<ConvexMeshImpl>(std::move(vertices), std::move(planes), inflation);
}

TriangleMesh* ReadTriangleMesh(InputStream& stream)
{
    Reader in(stream);
    if (!ReadHeader(in, kTriangleMagic, "CreateTriangleMesh"))
        return nullptr;
    uint32_t vertexCount = 0, triangleCount = 0;
    std::vector<Vec3> vertices;
    std::vector<uint32_t> indices, remap;
    bool ok = in.Get(vertexCount) && in.Get(triangleCount) && vertexCount > 0 && vertexCount <= kMaxCookedCount &&
              triangleCount > 0 && triangleCount <= kMaxCookedCount && in.Array(vertices, vertexCount) &&
              in.Array(indices, triangleCount * 3) && in.Array(remap, triangleCount);
    // Bullet follows these indices into the vertex array without checking them, so one that is out
    // of range must be refused before the mesh is built.
    for (size_t i = 0; ok && i < indices.size(); ++i)
        ok = indices[i] < vertexCount;
    if (!ok)
    {
        ReportTruncated("CreateTriangleMesh");
        return nullptr;
    }
    return KitNew<TriangleMeshImpl>(std::move(vertices), std::move(indices), std::move(remap));
}
}
}
