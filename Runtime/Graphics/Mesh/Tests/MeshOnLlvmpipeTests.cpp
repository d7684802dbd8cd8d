// A mesh uploaded to the OpenGL ES device on llvmpipe and drawn from the
// streams and range it hands out, directly and from the render thread.

#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"
#include "Tests/Support/GfxDeviceOnLlvmpipe.h"

namespace
{
class MeshDrawnThroughTheDevice : public ColorDrawOnTheDevice
{
protected:
    // Every pixel of a cleared target after the mesh's sub-mesh 0 is drawn into it.
    std::vector<Pixel> Draw(Mesh& mesh)
    {
        BeginTarget();
        // One mask serves both the stream lookup and the draw call, so the mesh hands out the same
        // position and colour channels that the device is told to read.
        const uint32_t channels = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor);
        MeshVertexStreams streams;
        EXPECT_TRUE(mesh.GetVertexBuffers(streams, channels, nullptr, 0));
        const MeshDrawRange range = mesh.GetSubMeshDrawRange(0, false);
        // The range starts at a byte offset into the index buffer, while its length is a number of
        // indices; the index size passed to DrawBuffers links the two.
        const DrawBuffersRange draw = {uint32_t(range.topology), range.firstByte, range.indexCount,
                                       int32_t(range.baseVertex), range.firstVertex, range.vertexCount, 1, 0};
        device->DrawBuffers(streams.indexBuffer, uint32_t(mesh.GetSharedData().GetIndexSize()), streams.streams,
                            streams.streamCount, &draw, 1, streams.declaration, channels);

        return ReadAll();
    }
};

TEST_F(MeshDrawnThroughTheDevice, AQuadMeshOverTheLeftHalfFillsItAndLeavesTheRightClear)
{
    // OpenGL ES has no quad primitive, so the second pass succeeds only if the four quad indices
    // reach the driver as triangles.
    for (int topology : {int(kPrimitiveTriangles), int(kPrimitiveQuads)})
    {
        auto* mesh = static_cast<Mesh*>(Object::ProduceObject(Mesh::s_ClassTypeRecord, &Mesh::s_ClassTypeRecord, 0,
                                                              kMemBaseObject, kCreateObjectDefault));
        // The quad's right edge at x = 0 falls between pixel columns 7 and 8, and the checks below
        // probe both sides of it.
        const Vector3f positions[4] = {{-1, -1, 0}, {0, -1, 0}, {0, 1, 0}, {-1, 1, 0}};
        const ColorRGBA32 red[4] = {{255, 0, 0, 255}, {255, 0, 0, 255}, {255, 0, 0, 255}, {255, 0, 0, 255}};
        mesh->SetVertices(positions, 4);
        mesh->SetColors32(red, 4);
        const uint32_t triangles[6] = {0, 1, 2, 0, 2, 3};
        const uint32_t quad[4] = {0, 1, 2, 3};
        if (topology == kPrimitiveQuads)
            ASSERT_TRUE(mesh->SetIndices(quad, 4, 0, topology, 0));
        else
            ASSERT_TRUE(mesh->SetIndices(triangles, 6, 0, topology, 0));
        // The awake call comes after the vertices, colours and indices are set and before Draw
        // asks the mesh for its buffers.
        mesh->AwakeAfterLoad(kAwakeAfterScriptCreation);

        const std::vector<Pixel> pixels = Draw(*mesh);
        for (int y : {1, 8, 14})
        {
            for (int x : {1, 7})
                EXPECT_EQ(At(pixels, x, y), (Pixel{255, 0, 0, 255})) << topology << " " << x << "," << y;
            // Columns 8 and 14 must keep the opaque black of the cleared target, which catches a
            // quad that is too wide or mirrored.
            for (int x : {8, 14})
                EXPECT_EQ(At(pixels, x, y), (Pixel{0, 0, 0, 255})) << topology << " " << x << "," << y;
        }
        // Nothing here tracks the mesh, so each pass of the loop frees its own.
        DestroyAndFreeObject(mesh);
    }
}
}
