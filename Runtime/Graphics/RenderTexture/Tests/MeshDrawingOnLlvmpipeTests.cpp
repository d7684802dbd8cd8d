// Meshes drawn by the immediate-drawing services and by the mesh node
// functions on the OpenGL ES device on llvmpipe, directly and from the
// render thread.

#include <gtest/gtest.h>

#include "Runtime/Graphics/Mesh/RenderNode.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshRenderingData.h"
#include "Runtime/Graphics/RenderTexture/ImmediateDrawing.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"
#include "Tests/Support/GfxDeviceOnLlvmpipe.h"

namespace
{
// The draws are given positions and colours only, the two channels MakeHalves fills.
constexpr uint32_t kChannels = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor);

class MeshDrawingThroughTheDevice : public ColorDrawOnTheDevice
{
protected:
    void SetUp() override
    {
        ColorDrawOnTheDevice::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so it has to be
        // checked here. The mesh then stays null, which TearDown allows for.
        if (HasFatalFailure())
            return;
        mesh = static_cast<Mesh*>(Object::ProduceObject(Mesh::s_ClassTypeRecord, &Mesh::s_ClassTypeRecord, 0,
                                                        kMemBaseObject, kCreateObjectDefault));
    }
    void TearDown() override
    {
        // The mesh goes before the base class tears down its own part.
        if (mesh != nullptr)
            DestroyAndFreeObject(mesh);
        ColorDrawOnTheDevice::TearDown();
    }

    // Sub-mesh 0 a red quad over the left half, sub-mesh 1 a green one over the right half.
    void MakeHalves()
    {
        // The quads meet at x = 0 but share no vertices, since a vertex holds one colour: vertices
        // 1 and 4 lie at the same place, one red and one green.
        const Vector3f positions[8] = {{-1, -1, 0}, {0, -1, 0}, {0, 1, 0}, {-1, 1, 0},
                                       {0, -1, 0},  {1, -1, 0}, {1, 1, 0}, {0, 1, 0}};
        ColorRGBA32 colors[8];
        for (int i = 0; i < 8; ++i)
            colors[i] = i < 4 ? ColorRGBA32{255, 0, 0, 255} : ColorRGBA32{0, 255, 0, 255};
        mesh->SetVertices(positions, 8);
        mesh->SetColors32(colors, 8);
        mesh->SetSubMeshCount(2, false);
        const uint32_t left[6] = {0, 1, 2, 0, 2, 3};
        // Both sub-meshes index the same vertex arrays, the second one starting at vertex 4.
        const uint32_t right[6] = {4, 5, 6, 4, 6, 7};
        ASSERT_TRUE(mesh->SetIndices(left, 6, 0, kPrimitiveTriangles, 0));
        ASSERT_TRUE(mesh->SetIndices(right, 6, 1, kPrimitiveTriangles, 0));
        mesh->AwakeAfterLoad(kAwakeAfterScriptCreation);
    }

    // Which halves of the middle row the draw coloured: red left, green right, black neither.
    struct Halves
    {
        Pixel left;
        Pixel right;
    };
    template<typename Draw>
    Halves DrawHalves(int row, Draw draw)
    {
        // Each call starts from a black target, so a colour found afterwards comes from this draw
        // and not from the one before.
        BeginTarget();
        draw();
        const std::vector<Pixel> pixels = ReadAll();
        // Columns 3 and 12 lie on either side of the seam between the quads, clear of its edge.
        return {At(pixels, 3, row), At(pixels, 12, row)};
    }

    static constexpr Pixel kRed = {255, 0, 0, 255};
    static constexpr Pixel kGreen = {0, 255, 0, 255};
    static constexpr Pixel kBlack = {0, 0, 0, 255};
    Mesh* mesh = nullptr;
};

TEST_F(MeshDrawingThroughTheDevice, SubMeshesDrawOneByOneLimitedToTheLastOrAllWithTheObjectMatrix)
{
    MakeHalves();
    // Index 7 is past the end and is limited to the last sub-mesh, 1, so only the green half
    // appears.
    Halves drawn = DrawHalves(8, [&] { DrawMeshSubMesh(*mesh, 7, kChannels); });
    EXPECT_EQ(kBlack, drawn.left);
    EXPECT_EQ(kGreen, drawn.right) << "the last sub-mesh";

    // Draws the first sub-mesh alone, hence nothing on the right.
    drawn = DrawHalves(8, [&] { DrawMeshImmediate(*mesh, kChannels); });
    EXPECT_EQ(kRed, drawn.left);
    EXPECT_EQ(kBlack, drawn.right);

    // Squashed to the middle half of the rows.
    Matrix4x4f squash = Matrix4x4f::identity;
    // Element 5 is the y scale: the quads shrink from -1..1 to -0.5..0.5, so row 8 is still
    // covered while rows 1 and 14 near the edges stay black.
    squash.m_Data[5] = 0.5f;
    for (int row : {8, 1, 14})
    {
        SCOPED_TRACE(row);
        // Sub-mesh -1 stands for all of them, so both halves are coloured in one call.
        drawn = DrawHalves(row, [&] { DrawMeshWithMatrix(*mesh, -1, squash, 0, kChannels); });
        EXPECT_EQ(row == 8 ? kRed : kBlack, drawn.left);
        EXPECT_EQ(row == 8 ? kGreen : kBlack, drawn.right);
        EXPECT_EQ(1.0f, device->GetWorldMatrix().m_Data[5]) << "the world matrix is restored";
    }
}

TEST_F(MeshDrawingThroughTheDevice, ASubMeshWithoutIndicesDrawsNothing)
{
    const Vector3f positions[3] = {{-1, -1, 0}, {1, -1, 0}, {0, 1, 0}};
    mesh->SetVertices(positions, 3);
    mesh->AwakeAfterLoad(kAwakeAfterScriptCreation);
    BeginTarget();
    // Draw calls are compared instead of pixels, which shows that no empty draw reaches the
    // device.
    const int drawCalls = DrawCalls();
    DrawMeshSubMesh(*mesh, 0, kChannels);
    DrawMeshImmediate(*mesh, kChannels);
    EXPECT_EQ(drawCalls, DrawCalls());
}

TEST_F(MeshDrawingThroughTheDevice, AMeshNodeDrawsItsSubMeshAndItsQueueGivesBackTheReferences)
{
    MakeHalves();
    MeshVertexStreams warmed;
    ASSERT_TRUE(mesh->GetVertexBuffers(warmed, kChannels, nullptr, 0)) << "uploaded as a renderer's flatten does";
    // Read after the upload, so that the checks below see only the reference the node's record
    // holds.
    const int32_t buffersBefore = mesh->GetMeshBuffers().refCount.load();
    Halves drawn;
    {
        RenderNodeQueue queue(kMemTempAlloc);
        MeshRenderingData record;
        SetupMeshRenderingData(record, *mesh, nullptr, 0, nullptr, nullptr);
        RenderNode node = {};
        node.typeData = &record;
        // The queue calls this for its node when it is destroyed, which gives back the reference
        // taken for the record. Without it the count would stay one too high after the block.
        node.release = &ReleaseMeshNode;
        queue.GetNodes().push_back(node);
        EXPECT_EQ(buffersBefore + 1, mesh->GetMeshBuffers().refCount.load());
        // The 0 is the node's place in the queue and the 1 its sub-mesh, so only the green half is
        // drawn.
        drawn = DrawHalves(8, [&] { EXPECT_TRUE(DrawMeshNode(queue, 0, kChannels, 1)); });
    }
    EXPECT_EQ(kBlack, drawn.left);
    EXPECT_EQ(kGreen, drawn.right);
    EXPECT_EQ(buffersBefore, mesh->GetMeshBuffers().refCount.load());
}
}  // namespace
