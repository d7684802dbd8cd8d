// Combining meshes: merged and separate sub-meshes, transforms and mirrors,
// missing channels, lightmap uvs, index formats and the refused inputs.

#include <vector>

#include "Runtime/Graphics/Mesh/MeshCombiner.h"
#include "Runtime/Graphics/Mesh/Tests/MeshTestFixture.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"

namespace
{
using MeshCombineTest = MeshFixture;

// A unit cube of 24 vertices (4 per face) and 36 indices, with normals and uvs.
Mesh& MakeCube(MeshFixture& fixture, Mesh& mesh)
{
    std::vector<Vector3f> positions, normals;
    std::vector<Vector2f> uvs;
    std::vector<uint32_t> indices;
    for (int face = 0; face < 6; ++face)
    {
        // Faces come in pairs per axis, and the odd one lies on the positive side. Face 3 has axis
        // 1 and side 0.5, so its vertices have y = 0.5 and its normal is (0, 1, 0).
        const int axis = face / 2;
        const float side = (face & 1) ? 0.5f : -0.5f;
        // Faces share no vertices, since each needs its own normal, so its indices start at the
        // vertices added so far.
        const uint32_t first = uint32_t(positions.size());
        for (int corner = 0; corner < 4; ++corner)
        {
            float p[3], n[3] = {0, 0, 0};
            p[axis] = side;
            // Corners 0 to 3 go around the face as (-,-), (+,-), (+,+), (-,+) on the other two
            // axes; the modulo wraps from z back to x.
            p[(axis + 1) % 3] = (corner == 1 || corner == 2) ? 0.5f : -0.5f;
            p[(axis + 2) % 3] = corner >= 2 ? 0.5f : -0.5f;
            n[axis] = side * 2;
            positions.emplace_back(p[0], p[1], p[2]);
            normals.emplace_back(n[0], n[1], n[2]);
            uvs.emplace_back(float(corner & 1), float(corner >> 1));
        }
        // Two triangles share the diagonal from corner 0 to corner 2.
        indices.insert(indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
    }
    mesh.SetVertices(positions.data(), 24);
    mesh.SetNormals(normals.data(), 24);
    mesh.SetUV(0, &uvs[0].x, 2, 24);
    mesh.SetIndices(indices.data(), 36, 0, kPrimitiveTriangles, 0);
    (void)fixture;
    return mesh;
}

// Row 0 of column 3 holds the x translation.
Matrix4x4f Translate(float x)
{
    Matrix4x4f m = Matrix4x4f::identity;
    m.Get(0, 3) = x;
    return m;
}

// Reads out all positions to return one, which is fine for small test meshes. The vertex must be
// below the vertex count.
Vector3f PositionOf(const Mesh& mesh, uint32_t vertex)
{
    std::vector<Vector3f> positions(mesh.GetVertexCount());
    mesh.GetPositionsAsFloat3(positions.data());
    return positions[vertex];
}

TEST_F(MeshCombineTest, TwoCubesMergeIntoOneSubMeshOrKeepOneEach)
{
    Mesh& a = MakeCube(*this, MakeMesh("A"));
    Mesh& b = MakeCube(*this, MakeMesh("B"));
    for (bool merge : {true, false})
    {
        Mesh& target = MakeMesh("Target");
        dynamic_array<CombineInstance> inputs(kMemTempAlloc);
        // The new entries hold defaults, so tests set just the fields they care about.
        inputs.resize_fill(2);
        inputs[0].mesh = &a;
        inputs[1].mesh = &b;
        inputs[1].transform = Translate(2);
        CombineMeshes(inputs, target, merge, true);
        EXPECT_EQ(target.GetVertexCount(), 48u);
        EXPECT_EQ(target.GetSubMeshCount(), merge ? 1u : 2u);
        dynamic_array<uint32_t> indices(kMemTempAlloc);
        if (merge)
        {
            target.GetIndices(indices, 0, true);
            ASSERT_EQ(indices.size(), 72u);
            // The second cube's first index was 0 and is moved up by the 24 vertices of the first.
            EXPECT_EQ(indices[36], 24u);
        }
        else
        {
            target.GetIndices(indices, 1, true);
            ASSERT_EQ(indices.size(), 36u);
            // A separate sub-mesh still points into the shared vertex array, so its indices run
            // from 24 to 47 and do not restart at 0.
            EXPECT_EQ(*std::min_element(indices.begin(), indices.end()), 24u);
            EXPECT_EQ(*std::max_element(indices.begin(), indices.end()), 47u);
        }
        // Vertex 24 is B's vertex 0. Both cubes are alike, so it lies exactly 2 beyond A's vertex
        // 0 in x.
        EXPECT_EQ(PositionOf(target, 24).x, PositionOf(a, 0).x + 2.0f);
        EXPECT_FLOAT_EQ(target.GetBounds().GetMax().x, 2.5f);
    }
}

TEST_F(MeshCombineTest, AMirroringTransformReversesItsTriangles)
{
    Mesh& cube = MakeCube(*this, MakeMesh());
    Mesh& target = MakeMesh("Target");
    dynamic_array<CombineInstance> inputs(kMemTempAlloc);
    inputs.resize_fill(1);
    inputs[0].mesh = &cube;
    // Negating x alone turns the triangles inside out unless their index order is reversed too.
    inputs[0].transform.Get(0, 0) = -1.0f;
    CombineMeshes(inputs, target, true, true);
    dynamic_array<uint32_t> source(kMemTempAlloc), combined(kMemTempAlloc);
    cube.GetIndices(source, 0, true);
    target.GetIndices(combined, 0, true);
    // The whole list is reversed, so the triangles also come in opposite order: 0 1 2, 0 2 3
    // becomes 3 2 0, 2 1 0.
    std::reverse(source.begin(), source.end());
    EXPECT_EQ(ToVector(combined), ToVector(source));
}

TEST_F(MeshCombineTest, MissingChannelsGetUpNormalsWhiteAndLightmapUVsAreRescaled)
{
    Mesh& cube = MakeCube(*this, MakeMesh());
    // The inputs complement each other: the cube has normals and no colours, this mesh has colours
    // and no normals. Each channel must therefore be made up for one of them.
    Mesh& bare = MakeMesh("Bare");
    const Vector3f positions[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const ColorRGBA32 red[3] = {{255, 0, 0, 255}, {255, 0, 0, 255}, {255, 0, 0, 255}};
    bare.SetVertices(positions, 3);
    bare.SetColors32(red, 3);
    const uint32_t triangle[3] = {0, 1, 2};
    bare.SetIndices(triangle, 3, 0, kPrimitiveTriangles, 0);

    Mesh& target = MakeMesh("Target");
    dynamic_array<CombineInstance> inputs(kMemTempAlloc);
    inputs.resize_fill(2);
    inputs[0].mesh = &cube;
    // The first two numbers scale the uv and the last two shift it, so u becomes u * 0.5 + 0.25
    // and v becomes v * 0.5.
    inputs[0].lightmapScaleOffset = Vector4f(0.5f, 0.5f, 0.25f, 0.0f);
    inputs[1].mesh = &bare;
    CombineMeshes(inputs, target, true, false);

    // The cube gives vertices 0 to 23 and the bare mesh 24 to 26, which tells the checks below
    // whose data they read.
    ASSERT_EQ(target.GetVertexCount(), 27u);
    std::vector<Vector3f> normals(27);
    target.ExtractChannelAsFloats(kShaderChannelNormal, 3, &normals[0].x);
    EXPECT_EQ(normals[25], Vector3f(0, 1, 0));
    std::vector<ColorRGBA32> colors(27);
    target.GetColors32(colors.data());
    EXPECT_EQ(colors[0], ColorRGBA32(255, 255, 255, 255));
    EXPECT_EQ(colors[26], ColorRGBA32(255, 0, 0, 255));
    // Neither input has this channel. It is made from the cube's first uv set.
    ASSERT_TRUE(target.HasChannel(kShaderChannelTexCoord1));
    std::vector<Vector2f> uv(27), uv2(27);
    target.ExtractChannelAsFloats(kShaderChannelTexCoord0, 2, &uv[0].x);
    target.ExtractChannelAsFloats(kShaderChannelTexCoord1, 2, &uv2[0].x);
    // These corners have the uvs (1,0), (0,1) and (1,1), so both scales and the shift show. Vertex
    // 3 must give (0.75, 0.5).
    for (uint32_t i : {1u, 2u, 3u})
    {
        EXPECT_FLOAT_EQ(uv2[i].x, uv[i].x * 0.5f + 0.25f);
        EXPECT_FLOAT_EQ(uv2[i].y, uv[i].y * 0.5f);
    }
}

TEST_F(MeshCombineTest, RefusedInputsAndTargetsAndTheIndexFormat)
{
    Mesh& cube = MakeCube(*this, MakeMesh("Cube"));
    {
        Mesh& target = MakeMesh("Target");
        dynamic_array<CombineInstance> inputs(kMemTempAlloc);
        // One good input, one with a sub-mesh index out of range and one left without a mesh.
        inputs.resize_fill(3);
        inputs[0].mesh = &cube;
        inputs[1].mesh = &cube;
        inputs[1].subMeshIndex = 3;
        LogCapture log;
        CombineMeshes(inputs, target, true, true);
        ASSERT_EQ(log.GetEntries().size(), 2u);
        EXPECT_EQ(log.GetEntries()[0].message, "Submesh index 3 is invalid for mesh Cube.");
        EXPECT_EQ(log.GetEntries()[1].message, "Combine mesh instance 2 is null.");
        // Bad inputs are reported in input order and skipped, while the good cube is still
        // combined.
        EXPECT_EQ(target.GetVertexCount(), 24u);
        EXPECT_EQ(target.GetIndexFormat(), kMeshIndexFormat16);

        // The target among the inputs changes nothing.
        inputs.resize_uninitialized(1);
        inputs[0].mesh = &target;
        // Starts a new count, so the two messages from before are not included.
        LogCapture again;
        CombineMeshes(inputs, target, true, true);
        ASSERT_EQ(again.GetEntries().size(), 1u);
        EXPECT_EQ(again.GetEntries()[0].message,
                  "Cannot combine into a mesh that is also in the CombineInstances input: Target");
        // The target keeps the 24 vertices of the earlier combine, since the refusal comes before
        // anything is changed.
        EXPECT_EQ(target.GetVertexCount(), 24u);
    }
    {
        Mesh& locked = MakeMesh("Locked");
        locked.SetIsReadable(false);
        dynamic_array<CombineInstance> inputs(kMemTempAlloc);
        inputs.resize_fill(1);
        inputs[0].mesh = &cube;
        LogCapture log;
        CombineMeshes(inputs, locked, true, true);
        ASSERT_EQ(log.GetEntries().size(), 1u);
        EXPECT_EQ(log.GetEntries()[0].message, "Cannot combine into mesh that does not allow access: Locked");
        EXPECT_EQ(locked.GetVertexCount(), 0u);
    }
    {
        // A 32-bit target stays 32-bit; past 65,536 vertices a 16-bit one is promoted.
        Mesh& wide = MakeMesh("Wide");
        wide.SetIndexFormat(kMeshIndexFormat32);
        dynamic_array<CombineInstance> inputs(kMemTempAlloc);
        inputs.resize_fill(1);
        inputs[0].mesh = &cube;
        CombineMeshes(inputs, wide, true, true);
        EXPECT_EQ(wide.GetIndexFormat(), kMeshIndexFormat32);

        Mesh& big = MakeLineMesh(40000, "Big");
        std::vector<uint32_t> strip;
        // The last triangle starts at 39996 and ends at 39998, so vertex 39999 is used by none.
        for (uint32_t i = 0; i + 2 < 40000; i += 3)
            strip.insert(strip.end(), {i, i + 1, i + 2});
        big.SetIndices(strip.data(), uint32_t(strip.size()), 0, kPrimitiveTriangles, 0);
        Mesh& target = MakeMesh("Target2");
        inputs.resize_fill(2);
        inputs[0].mesh = &big;
        inputs[1].mesh = &big;
        inputs[1].subMeshIndex = 0;
        CombineMeshes(inputs, target, true, false);
        // Two ranges of 39999 vertices make 79998, more than 16-bit indices can address.
        EXPECT_EQ(target.GetIndexFormat(), kMeshIndexFormat32);
        dynamic_array<uint32_t> indices(kMemTempAlloc);
        target.GetIndices(indices, 0, true);
        // Each input brings its sub-mesh's vertex range, 0 to 39998.
        EXPECT_EQ(target.GetVertexCount(), 2u * 39999u);
        // The second input's highest index, 39998, is moved up by 39999 to 79997.
        EXPECT_EQ(indices.back(), 39999u + 39998u);
    }
}
}
