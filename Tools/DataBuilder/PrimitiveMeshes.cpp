/*
 * Computes the built-in primitive meshes and the meshes of sprites. For a primitive, the name
 * selects a function from kGenerators, which fills an empty Builder with vertices and triangles,
 * and FillMesh then hands those arrays to the Mesh. For a sprite, GenerateSpriteMesh works out
 * positions in units around the pivot, from the rectangle or from the outline of a picture, and
 * FillSpriteMesh writes them into the sprite's shared mesh data. CopyUVsToLightmapUVs stands apart
 * and works on a mesh that already has its vertices.
 */
#include "Tools/DataBuilder/PrimitiveMeshes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "Runtime/2D/Common/SpriteRenderData.h"
#include "Runtime/2D/Geometry/OutlineGenerator.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/2D/SpriteFrame/Sprite.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"

namespace
{
constexpr float kPi = std::numbers::pi_v<float>;

// The first three arrays run in parallel, one entry per vertex, which Add keeps true by pushing to
// all of them; indices holds three entries per triangle. Shapes append, so several can share one
// Builder, as the cylinder's tube and caps do.
struct Builder
{
    std::vector<Vector3f> positions;
    std::vector<Vector3f> normals;
    std::vector<Vector2f> uvs;
    std::vector<uint32_t> indices;

    uint32_t Add(const Vector3f& position, const Vector3f& normal, const Vector2f& uv)
    {
        positions.push_back(position);
        normals.push_back(normal);
        uvs.push_back(uv);
        return uint32_t(positions.size() - 1);
    }
    // Counter-clockwise seen from the side the face's normal points to; one
    // without area (at a sphere's pole) is left out.
    void Triangle(uint32_t a, uint32_t b, uint32_t c)
    {
        // The squared length of the cross product is the square of twice the area, so the bound
        // drops triangles under about 5e-7. It is not a test for zero because the float cosine at
        // a pole is tiny but need not be exactly zero. The vertices of a dropped triangle stay in
        // the arrays.
        if (SqrMagnitude(Cross(positions[b] - positions[a], positions[c] - positions[a])) < 1e-12f)
            return;
        indices.insert(indices.end(), {a, b, c});
    }
    // The corners go around the face in order; both halves share the diagonal a-c and keep its
    // winding. At a sphere's pole two corners coincide, so one half is dropped and the other
    // remains.
    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
    {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }
    // A grid of (columns + 1) x (rows + 1) vertices from point(u, v) over [0, 1]^2,
    // counter-clockwise seen from where du x dv points.
    template<typename Point>
    void Grid(int columns, int rows, Point&& point)
    {
        // The grid's indices count from here, so it can follow vertices that are already in the
        // Builder.
        const uint32_t first = uint32_t(positions.size());
        // Both loops include their end, so u and v reach exactly 1. On a closed shape the last
        // column repeats the first one's positions with u = 1 instead of 0, without which the last
        // strip would run the texture backwards.
        for (int r = 0; r <= rows; ++r)
            for (int c = 0; c <= columns; ++c)
            {
                const float u = float(c) / float(columns), v = float(r) / float(rows);
                Vector3f position, normal;
                point(u, v, position, normal);
                Add(position, normal, Vector2f(u, v));
            }
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
            {
                // Vertices lie row by row. With 10 columns and first = 0, the cell at r = 1, c = 2
                // has a = 13 and above = 24, giving the quad 13, 14, 25, 24.
                const uint32_t a = first + uint32_t(r * (columns + 1) + c);
                const uint32_t above = a + uint32_t(columns + 1);
                Quad(a, a + 1, above + 1, above);
            }
    }
    void FillMesh(Mesh& mesh) const
    {
        const uint32_t count = uint32_t(positions.size());
        mesh.SetVertices(positions.data(), count);
        mesh.SetNormals(normals.data(), count);
        // The UVs are passed as plain floats, two per vertex, from the first element on, so at
        // least one vertex must have been added.
        mesh.SetUV(0, &uvs[0].x, 2, count);
        // 65535 vertices end at index 65534, which 16 bits hold; one vertex more switches to 32
        // bits.
        mesh.SetIndexFormat(count > 65535 ? kMeshIndexFormat32 : kMeshIndexFormat16);
        mesh.SetIndices(indices.data(), uint32_t(indices.size()), 0, kPrimitiveTriangles, 0);
        mesh.RecalculateBounds(true);
    }
};

// Six faces of four vertices, side 1 around the origin.
void Cube(Builder& b)
{
    for (int axis = 0; axis < 3; ++axis)
        for (float side : {-1.0f, 1.0f})
        {
            Vector3f normal(0, 0, 0), u(0, 0, 0), v(0, 0, 0);
            normal[axis] = side;
            // u x v = normal, so the corners run counter-clockwise seen from outside.
            u[(axis + 1) % 3] = 1.0f;
            // v carries the sign of the side: for axis 0 and side -1, u is +Y and v is -Z, whose
            // cross product is -X. With a fixed sign, the three negative faces would be wound
            // inwards.
            v[(axis + 2) % 3] = side;
            const Vector3f centre = normal * 0.5f;
            const uint32_t a = b.Add(centre - u * 0.5f - v * 0.5f, normal, Vector2f(0, 0));
            const uint32_t c1 = b.Add(centre + u * 0.5f - v * 0.5f, normal, Vector2f(1, 0));
            const uint32_t c2 = b.Add(centre + u * 0.5f + v * 0.5f, normal, Vector2f(1, 1));
            const uint32_t c3 = b.Add(centre - u * 0.5f + v * 0.5f, normal, Vector2f(0, 1));
            b.Quad(a, c1, c2, c3);
        }
}

// A unit quad in XY facing -Z.
void Quad(Builder& b)
{
    const Vector3f normal(0, 0, -1);
    const uint32_t a = b.Add(Vector3f(-0.5f, -0.5f, 0), normal, Vector2f(0, 0));
    const uint32_t c1 = b.Add(Vector3f(0.5f, -0.5f, 0), normal, Vector2f(1, 0));
    const uint32_t c2 = b.Add(Vector3f(0.5f, 0.5f, 0), normal, Vector2f(1, 1));
    const uint32_t c3 = b.Add(Vector3f(-0.5f, 0.5f, 0), normal, Vector2f(0, 1));
    // Counter-clockwise seen from -Z.
    b.Quad(a, c3, c2, c1);
}

// 10 x 10 in XZ facing +Y, of 11 x 11 vertices.
void Plane(Builder& b)
{
    b.Grid(10, 10, [](float u, float v, Vector3f& position, Vector3f& normal) {
        // z falls as v grows, which makes du x dv point to +Y; with z rising the triangles would
        // face down, against the normal.
        position = Vector3f(10.0f * u - 5.0f, 0.0f, 5.0f - 10.0f * v);
        normal = Vector3f(0, 1, 0);
    });
}

// Radius 0.5 in rings from the south pole up.
void Sphere(Builder& b)
{
    b.Grid(24, 16, [](float u, float v, Vector3f& position, Vector3f& normal) {
        // theta starts at +Z and turns towards +X, phi climbs from -pi/2 to pi/2. For u = 0.25, v
        // = 0.5 the position is (0.5, 0, 0).
        const float theta = 2.0f * kPi * u, phi = kPi * (v - 0.5f);
        normal = Vector3f(std::cos(phi) * std::sin(theta), std::sin(phi), std::cos(phi) * std::cos(theta));
        position = normal * 0.5f;
    });
}

// A disc of radius 0.5 at height y facing up or down.
void Disc(Builder& b, float y, bool up)
{
    const Vector3f normal(0, up ? 1.0f : -1.0f, 0);
    const uint32_t centre = b.Add(Vector3f(0, y, 0), normal, Vector2f(0.5f, 0.5f));
    // Equal to the column count of the cylinder's tube, so that the rims meet; change both
    // together.
    constexpr int kSegments = 24;
    const uint32_t first = uint32_t(b.positions.size());
    // 25 rim vertices for 24 segments: the last one repeats the first, so s + 1 below needs no
    // wrap-around.
    for (int s = 0; s <= kSegments; ++s)
    {
        const float theta = 2.0f * kPi * float(s) / kSegments;
        const float x = std::sin(theta), z = std::cos(theta);
        b.Add(Vector3f(x * 0.5f, y, z * 0.5f), normal, Vector2f(0.5f + x * 0.5f, 0.5f + z * 0.5f));
    }
    // Rising s runs counter-clockwise seen from above, so the downward disc swaps its last two
    // corners.
    for (uint32_t s = 0; s < kSegments; ++s)
        if (up)
            b.Triangle(centre, first + s, first + s + 1);
        else
            b.Triangle(centre, first + s + 1, first + s);
}

// Radius 0.5, height 2, with its caps.
void Cylinder(Builder& b)
{
    // A single row suffices, v being only 0 or 1 (y = -1 or 1). The caps add rim vertices of their
    // own, since their normals differ from the tube's and the edge must stay sharp.
    b.Grid(24, 1, [](float u, float v, Vector3f& position, Vector3f& normal) {
        const float theta = 2.0f * kPi * u;
        normal = Vector3f(std::sin(theta), 0, std::cos(theta));
        position = Vector3f(normal.x * 0.5f, 2.0f * v - 1.0f, normal.z * 0.5f);
    });
    Disc(b, 1.0f, true);
    Disc(b, -1.0f, false);
}

// Radius 0.5, height 2: two hemispheres 1 apart joined by a tube.
void Capsule(Builder& b)
{
    // Must stay even, so that ring kRings / 2 lies on the equator (phi = 0). One extra row is
    // added because that ring appears twice, once per hemisphere.
    constexpr int kRings = 16;
    b.Grid(24, kRings + 1, [](float u, float v, Vector3f& position, Vector3f& normal) {
        // The rows below the middle belong to the lower hemisphere, the others to the upper.
        const int row = int(std::lround(v * float(kRings + 1)));
        // Rows 8 and 9 both give ring 8, phi = 0, with centres at -0.5 and 0.5; the cells between
        // them form the tube. Row 17 gives ring 16, the top pole at y = 1. The row is rounded, not
        // truncated, since v * 17 may fall just below a whole number.
        const int ringRow = row <= kRings / 2 ? row : row - 1;
        const float phi = kPi * (float(ringRow) / float(kRings) - 0.5f);
        const float theta = 2.0f * kPi * u;
        normal = Vector3f(std::cos(phi) * std::sin(theta), std::sin(phi), std::cos(phi) * std::cos(theta));
        const float centreY = row <= kRings / 2 ? -0.5f : 0.5f;
        position = normal * 0.5f + Vector3f(0, centreY, 0);
    });
}

// Flat-shaded triangles of unit directions, scaled so that every face lies at
// least 1 from the origin (the solid encloses the unit sphere).
void FlatSolid(Builder& b, const std::vector<Vector3f>& corners, const std::vector<uint32_t>& faces)
{
    // With corners at distance 1, no face plane lies farther than 1 from the origin, so 1 is a
    // sound start for the minimum.
    float closest = 1.0f;
    for (size_t f = 0; f < faces.size(); f += 3)
    {
        const Vector3f& p0 = corners[faces[f]];
        const Vector3f n = Normalize(Cross(corners[faces[f + 1]] - p0, corners[faces[f + 2]] - p0));
        // The distance of the face's plane from the origin. For the icosahedron it is about 0.795,
        // so the corners are scaled out to about 1.26.
        closest = std::min(closest, std::fabs(Dot(n, p0)));
    }
    const float scale = 1.0f / closest;
    for (size_t f = 0; f < faces.size(); f += 3)
    {
        const Vector3f p0 = corners[faces[f]] * scale, p1 = corners[faces[f + 1]] * scale,
                       p2 = corners[faces[f + 2]] * scale;
        const Vector3f n = Normalize(Cross(p1 - p0, p2 - p0));
        // Each face gets three vertices of its own, as flat shading needs a normal per face. The
        // Add calls may run in any order, but each returned index still reaches its own corner.
        b.Triangle(b.Add(p0, n, Vector2f(0, 0)), b.Add(p1, n, Vector2f(1, 0)), b.Add(p2, n, Vector2f(0, 1)));
    }
}

void IcosahedronCorners(std::vector<Vector3f>& corners, std::vector<uint32_t>& faces)
{
    // The golden ratio, about 1.618, which makes all edges between the twelve points equally long.
    const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
    const Vector3f points[12] = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                                 {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
    for (const Vector3f& p : points)
        corners.push_back(Normalize(p));
    // Twenty triangles, each wound outwards; FlatSolid takes its normals from this order.
    faces = {0, 11, 5, 0, 5, 1, 0, 1, 7, 0, 7, 10, 0, 10, 11, 1, 5, 9, 5, 11, 4, 11, 10, 2, 10, 7, 6, 7, 1, 8,
             3, 9, 4, 3, 4, 2, 3, 2, 6, 3, 6, 8, 3, 8, 9, 4, 9, 5, 2, 4, 11, 6, 2, 10, 8, 6, 7, 9, 8, 1};
}

void Icosahedron(Builder& b)
{
    std::vector<Vector3f> corners;
    std::vector<uint32_t> faces;
    IcosahedronCorners(corners, faces);
    FlatSolid(b, corners, faces);
}

// The icosahedron with every triangle split in four, twice, new corners on the sphere.
void Icosphere(Builder& b)
{
    std::vector<Vector3f> corners;
    std::vector<uint32_t> faces;
    IcosahedronCorners(corners, faces);
    // The faces grow from 20 to 80 to 320, which FlatSolid turns into 960 vertices.
    for (int level = 0; level < 2; ++level)
    {
        std::vector<uint32_t> split;
        auto middle = [&](uint32_t a, uint32_t c) {
            // Edges shared by two faces get their middle twice, which does no harm because
            // FlatSolid does not share vertices. The sum is finished before push_back may move the
            // array.
            corners.push_back(Normalize((corners[a] + corners[c]) * 0.5f));
            return uint32_t(corners.size() - 1);
        };
        for (size_t f = 0; f < faces.size(); f += 3)
        {
            const uint32_t a = faces[f], c1 = faces[f + 1], c2 = faces[f + 2];
            const uint32_t ab = middle(a, c1), bc = middle(c1, c2), ca = middle(c2, a);
            // Three corner triangles and the middle one, all wound like their parent.
            split.insert(split.end(), {a, ab, ca, c1, bc, ab, c2, ca, bc, ab, bc, ca});
        }
        // Replaced only after the loop, which still reads the old faces.
        faces = std::move(split);
    }
    FlatSolid(b, corners, faces);
}

// Apex at the origin, the base's corners at (+-1, +-1, 1).
void Pyramid(Builder& b)
{
    const Vector3f apex(0, 0, 0);
    const Vector3f base[4] = {{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}};
    // For the first side p2 x p1 is (0, -2, -2), pointing away from the Z axis and the base. The
    // triangle lists p2 before p1 to match.
    for (int side = 0; side < 4; ++side)
    {
        const Vector3f& p1 = base[side];
        const Vector3f& p2 = base[(side + 1) % 4];
        // Outward: away from the axis.
        const Vector3f n = Normalize(Cross(p2 - apex, p1 - apex));
        b.Triangle(b.Add(apex, n, Vector2f(0.5f, 1)), b.Add(p2, n, Vector2f(1, 0)), b.Add(p1, n, Vector2f(0, 0)));
    }
    // The base lies at z = 1 and the apex at 0, so the base faces +Z.
    const Vector3f down(0, 0, 1);
    uint32_t corners[4];
    for (int i = 0; i < 4; ++i)
        corners[i] = b.Add(base[i], down, Vector2f(base[i].x * 0.5f + 0.5f, base[i].y * 0.5f + 0.5f));
    b.Quad(corners[0], corners[1], corners[2], corners[3]);
}

struct Generator
{
    const char* name;
    void (*build)(Builder&);
};
// Names are compared whole, extension and case included. The "New-" names build the same shapes as
// the plain ones.
constexpr Generator kGenerators[] = {
    {"Cube.fbx", Cube},         {"Quad.fbx", Quad},
    {"Plane.fbx", Plane},       {"New-Plane.fbx", Plane},
    {"Sphere.fbx", Sphere},     {"New-Sphere.fbx", Sphere},
    {"Cylinder.fbx", Cylinder}, {"New-Cylinder.fbx", Cylinder},
    {"Capsule.fbx", Capsule},   {"New-Capsule.fbx", Capsule},
    {"icosahedron.fbx", Icosahedron}, {"icosphere.fbx", Icosphere},
    {"pyramid.fbx", Pyramid},
};
}

bool GeneratePrimitiveMesh(const char* name, Mesh& mesh)
{
    for (const Generator& generator : kGenerators)
        if (std::strcmp(generator.name, name) == 0)
        {
            Builder builder;
            generator.build(builder);
            mesh.SetName(name);
            builder.FillMesh(mesh);
            return true;
        }
    // An unknown name leaves the mesh untouched.
    return false;
}

namespace
{
// The sprite's mesh as the given positions (units around the pivot) and triangles, each turned clockwise seen from
// +Z (counter-clockwise from -Z, as the built-in quad), and the texel mapping of positions into its rectangle.
void FillSpriteMesh(Sprite& sprite, const std::vector<Vector3f>& positions, std::vector<uint16_t> indices)
{
    for (size_t t = 0; t + 2 < indices.size(); t += 3)
    {
        const Vector3f &a = positions[indices[t]], &b = positions[indices[t + 1]], &c = positions[indices[t + 2]];
        // Twice the signed area in XY; positive means counter-clockwise seen from +Z. The indices
        // are a copy, so the caller's list keeps its order.
        if ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x) > 0.0f)
            std::swap(indices[t + 1], indices[t + 2]);
    }
    // Needs at least one position; the rectangle passes four, and an empty outline is turned away
    // before the call.
    Vector3f low = positions[0], high = positions[0];
    for (const Vector3f& p : positions)
    {
        low = Vector3f(std::min(low.x, p.x), std::min(low.y, p.y), 0.0f);
        high = Vector3f(std::max(high.x, p.x), std::max(high.y, p.y), 0.0f);
    }
    SpriteRenderData& renderData = sprite.GetRenderData();
    SharedMeshData* data = renderData.AcquireWritableSharedMeshData();
    data->ResizeVertices(uint32_t(positions.size()));
    int stride = 0;
    uint8_t* written = data->vertexData.GetChannelPointer(kShaderChannelVertex, 0, stride);
    // Copied one by one at the channel's stride, since a vertex may hold more than its position.
    for (size_t i = 0; i < positions.size(); ++i)
        std::memcpy(written + i * size_t(stride), &positions[i], sizeof(Vector3f));
    data->ResizeIndices(uint32_t(indices.size()));
    std::memcpy(data->indexBuffer.data(), indices.data(), indices.size() * sizeof(uint16_t));
    data->subMeshes.resize_fill(1);
    data->subMeshes[0].indexCount = uint32_t(indices.size());
    data->subMeshes[0].vertexCount = uint32_t(positions.size());
    // Centre and half size: low (-1, 0) and high (1, 2) give centre (0, 1) and extent (1, 1).
    data->subMeshes[0].localAABB = AABB((low + high) * 0.5f, (high - low) * 0.5f);
    // Gives back what the acquire call returned; data is not used past this point.
    data->Release();
    const Rectf& rect = sprite.GetRect();
    const Vector2f& pivot = sprite.GetPivot();
    const float pixelsPerUnit = sprite.GetPixelsToUnits();
    // Scale and offset for x, then for y. With 100 pixels per unit, rect.x = 32, width 64 and
    // pivot 0.5, the left edge at -0.32 maps to -32 + 64 = 32, the rectangle's own left.
    renderData.uvTransform = Vector4f(pixelsPerUnit, rect.x + rect.width * pivot.x, pixelsPerUnit,
                                      rect.y + rect.height * pivot.y);
    renderData.MarkDirty();
}
}

bool GenerateSpriteMesh(const char* name, Sprite& sprite, const SpritePicture* picture)
{
    const float pixelsPerUnit = sprite.GetPixelsToUnits();
    // Written as a negated test so that NaN is refused along with zero and negatives, before the
    // divisions below.
    if (!(pixelsPerUnit > 0.0f))
        return false;
    const Rectf& rect = sprite.GetRect();
    const Vector2f& pivot = sprite.GetPivot();
    // The rectangle's lower left corner relative to the pivot: width 64, pivot 0.5 and 100 pixels
    // per unit give left = -0.32.
    const float left = -rect.width * pivot.x / pixelsPerUnit, bottom = -rect.height * pivot.y / pixelsPerUnit;
    if (std::strcmp(name, "rectangle") == 0)
    {
        const float right = left + rect.width / pixelsPerUnit, top = bottom + rect.height / pixelsPerUnit;
        FillSpriteMesh(sprite, {{left, bottom, 0}, {right, bottom, 0}, {right, top, 0}, {left, top, 0}},
                       {0, 3, 2, 0, 2, 1});
        return true;
    }
    // Only "tight" needs a picture; without one, or with an empty one, the sprite stays unchanged.
    if (std::strcmp(name, "tight") != 0 || picture == nullptr || picture->width <= 0 || picture->height <= 0)
        return false;
    // The outline of the picture's pixels that are not clear, grown by one pixel, on whole pixels.
    OutlineGenerator outline(kMemTempAlloc);
    outline.Generate(picture->rgba, picture->width, picture->height, 0, false, 1, 0, 0.0f, 0.0f);
    dynamic_array<Vector2f> corners(kMemTempAlloc);
    dynamic_array<uint16_t> triangles(kMemTempAlloc);
    outline.Tessellate(corners, triangles, true);
    if (corners.empty() || triangles.empty())
        return false;
    std::vector<Vector3f> positions;
    // Outline corners count in pixels from the rectangle's lower left, so (0, 0) lands on (left,
    // bottom).
    for (const Vector2f& corner : corners)
        positions.emplace_back(left + corner.x / pixelsPerUnit, bottom + corner.y / pixelsPerUnit, 0.0f);
    FillSpriteMesh(sprite, positions, std::vector<uint16_t>(triangles.begin(), triangles.end()));
    return true;
}

void CopyUVsToLightmapUVs(Mesh& mesh)
{
    const uint32_t count = mesh.GetVertexCount();
    // A mesh without vertices or without a first UV set is left as it is.
    if (count == 0 || !mesh.HasChannel(kShaderChannelTexCoord0))
        return;
    std::vector<float> uvs(size_t(count) * 2);
    // Goes through a separate array, so the mesh's own vertex data is not being read while SetUV
    // writes the second set.
    mesh.ExtractChannelAsFloats(kShaderChannelTexCoord0, 2, uvs.data());
    mesh.SetUV(1, uvs.data(), 2, count);
}
