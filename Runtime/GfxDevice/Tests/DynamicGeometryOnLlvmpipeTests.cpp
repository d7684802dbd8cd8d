// Dynamic batching and immediate mode on the OpenGL ES device on llvmpipe,
// directly and from the render thread: their pixels against the same quads
// drawn one by one from static buffers.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/GfxDevice/MeshTopology.h"
#include "Tests/Support/GfxDeviceOnLlvmpipe.h"

namespace
{
// A quad of side 0.5 from the origin; position and colour (float4) per vertex.
struct ColoredVertex
{
    // Three floats put the colour at byte 12, the offset ColoredLayout gives; a member added
    // between them would need a change there too.
    float position[3];
    float color[4];
};

struct Quad
{
    // Where the quad's origin corner goes. The side is fixed at 0.5 by kCorners.
    float x, y;
    float color[4];
};
// One quad in each quarter of the target.
const Quad kQuads[4] = {{-0.75f, -0.75f, {1, 0, 0, 1}},
                        {0.25f, -0.75f, {0, 1, 0, 1}},
                        {-0.75f, 0.25f, {0, 0, 1, 1}},
                        {0.25f, 0.25f, {1, 1, 1, 1}}};
// Counter-clockwise with y pointing up. The index list 0, 1, 2, 0, 2, 3 and the culling test both
// depend on this order.
const float kCorners[4][2] = {{0, 0}, {0.5f, 0}, {0.5f, 0.5f}, {0, 0.5f}};

// Column 3 holds the translation; z stays as it is.
Matrix4x4f Translation(float x, float y)
{
    Matrix4x4f matrix = Matrix4x4f::identity;
    matrix.Get(0, 3) = x;
    matrix.Get(1, 3) = y;
    return matrix;
}

std::vector<ColoredVertex> QuadVertices(const float (&color)[4])
{
    std::vector<ColoredVertex> vertices;
    for (const auto& corner : kCorners)
        vertices.push_back({{corner[0], corner[1], 0}, {color[0], color[1], color[2], color[3]}});
    return vertices;
}

VertexChannelsLayout ColoredLayout()
{
    // Channels that are not set keep dimension 0 and count as absent. The four values are stream,
    // offset, format and dimension.
    VertexChannelsLayout layout = {};
    layout.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
    layout.channels[kShaderChannelColor] = {0, 12, kChannelFormatFloat, 4};
    return layout;
}

// Has to name the same channels as ColoredLayout, since the draws pass both.
constexpr uint32_t kColoredChannels = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor);

// DrawOneByOne gives the reference image; the tests then draw the same quads another way into a
// freshly begun target and compare all pixels, so no image has to be stored.
class DynamicGeometryThroughTheDevice : public ColorDrawOnTheDevice
{
protected:
    // The quads one by one from static buffers, each with its world matrix.
    std::vector<Pixel> DrawOneByOne(int quadCount)
    {
        BeginTarget();
        const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
        // Shared by the quads, as their corner order is the same; it is deleted only after the
        // last draw.
        GfxBuffer* indexBuffer =
            device->CreateBuffer({sizeof(indices), kGfxBufferUsageStatic, 2, 0, kGfxBufferTargetIndex}, indices, 0);
        for (int i = 0; i < quadCount; ++i)
        {
            const std::vector<ColoredVertex> vertices = QuadVertices(kQuads[i].color);
            GfxBuffer* vertexBuffer = device->CreateBuffer(
                {uint32_t(vertices.size() * sizeof(ColoredVertex)), kGfxBufferUsageStatic, sizeof(ColoredVertex), 0,
                 kGfxBufferTargetVertex},
                vertices.data(), 0);
            // Here the device moves the quad by its world matrix, where batching moves the
            // vertices while copying them. Equal images show that both give the same positions.
            device->SetWorldMatrix(Translation(kQuads[i].x, kQuads[i].y));
            const VertexStreamSource stream = {vertexBuffer, sizeof(ColoredVertex)};
            // Six indices over four vertices, starting at the beginning of both buffers.
            const DrawBuffersRange range = {kPrimitiveTriangles, 0, 6, 0, 0, 4, 1, 0};
            device->DrawBuffers(indexBuffer, 2, &stream, 1, &range, 1, device->GetVertexDeclaration(ColoredLayout()),
                                kColoredChannels);
            device->DeleteBuffer(vertexBuffer);
        }
        device->DeleteBuffer(indexBuffer);
        // Without this the last quad's translation would stay set, and whatever the test draws
        // next could be shifted by it.
        device->SetWorldMatrix(Matrix4x4f::identity);
        return ReadAll();
    }
};
} // namespace

TEST_F(DynamicGeometryThroughTheDevice, FourBatchedQuadsGiveThePixelsOfQuadsDrawnOneByOne)
{
    // The reference must be read back before BeginTarget starts the next image.
    const std::vector<Pixel> expected = DrawOneByOne(4);
    // The spot checks make sure that the reference itself shows the quads; otherwise two equally
    // black images would compare as equal.
    EXPECT_EQ(At(expected, 2, 2), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(At(expected, 13, 2), (Pixel{0, 255, 0, 255}));
    EXPECT_EQ(At(expected, 2, 13), (Pixel{0, 0, 255, 255}));
    EXPECT_EQ(At(expected, 13, 13), (Pixel{255, 255, 255, 255}));
    // The quads leave the band from -0.25 to 0.25 free in both directions, so the middle keeps the
    // clear colour.
    EXPECT_EQ(At(expected, 8, 8), (Pixel{0, 0, 0, 255}));

    BeginTarget();
    const uint16_t indices[4] = {0, 1, 2, 3};
    // Room for 16 vertices and 16 indices, exactly four quads of four.
    ASSERT_TRUE(device->BeginDynamicBatching(kColoredChannels, kColoredChannels, sizeof(ColoredVertex),
                                             device->GetVertexDeclaration(ColoredLayout()), 16, 16, kPrimitiveQuads));
    // A threaded device reads the batched vertices when its worker runs: they live until the batch is drawn.
    std::vector<std::vector<ColoredVertex>> batched;
    for (const Quad& quad : kQuads)
    {
        // The outer vector may grow and move its elements, but a moved vector keeps its heap
        // block, so the data pointers handed out earlier stay valid. The reference itself is used
        // only within this pass.
        const std::vector<ColoredVertex>& vertices = batched.emplace_back(QuadVertices(quad.color));
        DynamicBatchVertices source = {};
        source.streams[0] = reinterpret_cast<const uint8_t*>(vertices.data());
        source.strides[0] = sizeof(ColoredVertex);
        source.channels = ColoredLayout();
        device->DynamicBatchMesh(Translation(quad.x, quad.y), source, 0, 4, indices, 4);
    }
    // Read before the end call, since that is where the batch is drawn.
    const int drawsBefore = DrawCalls();
    device->EndDynamicBatching(0);
    // One draw for four quads: this shows that they were joined, which the pixels alone cannot
    // tell.
    EXPECT_EQ(DrawCalls(), drawsBefore + 1);
    EXPECT_EQ(ReadAll(), expected);
}

TEST_F(DynamicGeometryThroughTheDevice, AnImmediateQuadGivesThePixelsOfTheQuadDrawnFromBuffers)
{
    const std::vector<Pixel> expected = DrawOneByOne(1);
    BeginTarget();
    // The channels the bound program reads.
    device->ImmediateBegin(kPrimitiveQuads, kColoredChannels);
    // Set after the begin, which resets the current colour to white.
    device->ImmediateColor(1, 0, 0, 1);
    // The quad's place is added to each corner here because the world matrix is identity again
    // after DrawOneByOne.
    for (const auto& corner : kCorners)
        device->ImmediateVertex(kQuads[0].x + corner[0], kQuads[0].y + corner[1], 0);
    const int drawsBefore = DrawCalls();
    device->ImmediateEnd();
    EXPECT_EQ(DrawCalls(), drawsBefore + 1);
    EXPECT_EQ(ReadAll(), expected);
    EXPECT_EQ(At(expected, 2, 2), (Pixel{255, 0, 0, 255}));
}

// Under back-face culling an immediate quad draws when it is wound clockwise
// on screen (the front face), or counter-clockwise with culling inverted; the
// same on a texture's surface and on the back buffer.
TEST_F(DynamicGeometryThroughTheDevice, AnImmediateQuadCulledAsBackFacingOnlyWhenWoundCounterClockwise)
{
    // The square of kCorners walked the other way round from the same first corner, so both
    // windings cover the same pixels.
    const float clockwise[4][2] = {{0, 0}, {0, 0.5f}, {0.5f, 0.5f}, {0.5f, 0}};
    // The quad is expected exactly when clockwise and invertCulling differ. The back buffer
    // repeats the two cases without inversion, since a surface whose image is flipped vertically
    // would also flip the winding.
    const struct
    {
        bool backBuffer, clockwise, invertCulling, drawn;
    } cases[] = {{false, true, false, true}, {false, false, false, false}, {false, false, true, true},
                 {false, true, true, false}, {true, true, false, true},    {true, false, false, false}};
    // Bound once for the whole list; between the cases only the inversion flag changes.
    device->SetRasterState(device->CreateRasterState({2, 0, 0.0f, 1, {}}));
    for (const auto& test : cases)
    {
        SCOPED_TRACE(std::string(test.backBuffer ? "back buffer" : "texture") +
                     (test.clockwise ? ", clockwise" : ", counter-clockwise") + (test.invertCulling ? ", inverted" : ""));
        if (test.backBuffer)
        {
            // BeginTarget selects the texture, so the back buffer is bound and cleared by hand, to
            // the same opaque black that the checks below expect.
            device->SetRenderTargetsImpl(Setup(device->GetBackBufferColorSurface(), device->GetBackBufferDepthSurface()));
            const float black[4] = {0, 0, 0, 1};
            device->Clear(kGfxClearAll, black, 1.0f, 0);
        }
        else
            BeginTarget();
        // Gives both surfaces the same viewport, so pixel (2, 2) lies inside the quad and (13, 13)
        // outside it on either one.
        device->SetViewport(RectInt{0, 0, kSize, kSize});
        device->SetInvertCulling(test.invertCulling);
        device->ImmediateBegin(kPrimitiveQuads, kColoredChannels);
        device->ImmediateColor(0, 1, 0, 1);
        for (const auto& corner : test.clockwise ? clockwise : kCorners)
            device->ImmediateVertex(-0.75f + corner[0], -0.75f + corner[1], 0);
        device->ImmediateEnd();
        // The flag is device state and would otherwise carry over into the next case.
        device->SetInvertCulling(false);
        // A culled quad leaves the clear colour, so black here means that nothing was drawn.
        EXPECT_EQ(ReadPixel(2, 2), (test.drawn ? Pixel{0, 255, 0, 255} : Pixel{0, 0, 0, 255}));
        EXPECT_EQ(ReadPixel(13, 13), (Pixel{0, 0, 0, 255})) << "outside the quad";
    }
}

// Meshes whose normals the program does not read: the batch copies position and colour only, and its layout puts
// the colour right after the position, where the copy wrote it.
TEST_F(DynamicGeometryThroughTheDevice, BatchedQuadsWithAChannelLeftOutGiveThePixelsOfQuadsDrawnOneByOne)
{
    // 40 bytes, with the normal between position and colour, so dropping it moves the colour from
    // byte 24 to byte 12.
    struct LitVertex
    {
        float position[3];
        float normal[3];
        float color[4];
    };
    VertexChannelsLayout lit = {};
    lit.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
    lit.channels[kShaderChannelNormal] = {0, 12, kChannelFormatFloat, 3};
    lit.channels[kShaderChannelColor] = {0, 24, kChannelFormatFloat, 4};
    // The declaration has to come from this layout and not from the source's: the colour would
    // otherwise be fetched at byte 24 of a 28-byte vertex, where the batch did not write it.
    const VertexChannelsLayout batched = GetBatchedVertexLayout(lit, kColoredChannels);
    EXPECT_EQ(batched, ColoredLayout());

    const std::vector<Pixel> expected = DrawOneByOne(4);
    BeginTarget();
    const uint16_t indices[4] = {0, 1, 2, 3};
    // The stride is that of the copied vertex, 28 bytes, while each source below states its own
    // 40.
    ASSERT_TRUE(device->BeginDynamicBatching(kColoredChannels, kColoredChannels, sizeof(ColoredVertex),
                                             device->GetVertexDeclaration(batched), 16, 16, kPrimitiveQuads));
    // Keeps the source vertices alive until the batch has ended, for a threaded device that reads
    // them late.
    std::vector<std::vector<LitVertex>> sources;
    for (const Quad& quad : kQuads)
    {
        std::vector<LitVertex>& vertices = sources.emplace_back();
        for (const auto& corner : kCorners)
            vertices.push_back({{corner[0], corner[1], 0}, {0, 0, -1}, {quad.color[0], quad.color[1], quad.color[2], quad.color[3]}});
        DynamicBatchVertices source = {};
        source.streams[0] = reinterpret_cast<const uint8_t*>(vertices.data());
        source.strides[0] = sizeof(LitVertex);
        // The source is described in full, normal included; the channel mask given at the begin
        // decides what is copied.
        source.channels = lit;
        device->DynamicBatchMesh(Translation(quad.x, quad.y), source, 0, 4, indices, 4);
    }
    device->EndDynamicBatching(0);
    EXPECT_EQ(ReadAll(), expected);
}

// Each copied channel's place: the colour and texture coordinates keep their distances as one block, the tangent
// comes last, and channels the mask leaves out (or the source lacks) have none.
TEST(BatchedVertexLayout, ChannelsFollowOneAnotherAsTheBatchCopiesThem)
{
    VertexChannelsLayout source = {};
    source.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
    source.channels[kShaderChannelNormal] = {0, 12, kChannelFormatFloat, 3};
    source.channels[kShaderChannelColor] = {0, 24, kChannelFormatUNorm8, 4};
    source.channels[kShaderChannelTexCoord0] = {0, 28, kChannelFormatFloat, 2};
    source.channels[kShaderChannelTangent] = {0, 36, kChannelFormatFloat, 4};
    const uint32_t position = 1u << kShaderChannelVertex, normal = 1u << kShaderChannelNormal;
    const uint32_t colour = 1u << kShaderChannelColor, uv = 1u << kShaderChannelTexCoord0;
    const uint32_t tangent = 1u << kShaderChannelTangent, uv1 = 1u << kShaderChannelTexCoord1;
    // In the first case the coordinates move from byte 28 to 12, right behind the position. In the
    // third the 4-byte colour is at 12, the coordinates at 16 and, 8 bytes on, the tangent at 24.
    // The last mask also asks for a second coordinate set, which the source lacks, and the places
    // of the others do not change.
    const struct
    {
        uint32_t mask;
        int normalAt, colourAt, uvAt, tangentAt;  // -1: not copied
    } cases[] = {{position | uv, -1, -1, 12, -1},
                 {position | normal | uv, 12, -1, 24, -1},
                 {position | colour | uv | tangent, -1, 12, 16, 24},
                 {position | normal | colour | uv | tangent | uv1, 12, 24, 28, 36}};
    for (const auto& c : cases)
    {
        const VertexChannelsLayout layout = GetBatchedVertexLayout(source, c.mask);
        // Dimension 0 marks an absent channel, whose offset means nothing, so it is reported as
        // -1. An offset of 0 alone could also be a real channel at the start of the vertex.
        const auto at = [&](int channel) {
            return layout.channels[channel].dimension == 0 ? -1 : int(layout.channels[channel].offset);
        };
        EXPECT_EQ(at(kShaderChannelVertex), 0) << c.mask;
        EXPECT_EQ(at(kShaderChannelNormal), c.normalAt) << c.mask;
        EXPECT_EQ(at(kShaderChannelColor), c.colourAt) << c.mask;
        EXPECT_EQ(at(kShaderChannelTexCoord0), c.uvAt) << c.mask;
        EXPECT_EQ(at(kShaderChannelTangent), c.tangentAt) << c.mask;
        EXPECT_EQ(at(kShaderChannelTexCoord1), -1) << "the source has none";
        // Packing moves a channel but keeps its format.
        EXPECT_EQ(layout.channels[kShaderChannelTexCoord0].format, kChannelFormatFloat);
    }
}
