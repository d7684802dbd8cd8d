// Dynamic batching of 1,000 small meshes (24 vertices, 36 indices each) beside
// drawing the same meshes one by one from static buffers, on the OpenGL ES
// device on llvmpipe, each side timed to glFinish. Target: ratio at most 0.5.

#include <algorithm>
#include <vector>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Benchmarks/PairedBenchmark.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/opengles/Benchmarks/BenchmarkDeviceOnLlvmpipe.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/MeshTopology.h"
#include "Runtime/GfxDevice/TextureDimension.h"

namespace
{
constexpr int kMeshCount = 1000;
constexpr int kVerticesPerMesh = 24;
constexpr int kIndicesPerMesh = 36;
// The render side's limit of indices in one dynamic batch.
constexpr int kMeshesPerBatch = 32000 / kIndicesPerMesh;

// One source serves both stages, told apart by VERTEX and FRAGMENT. The world matrix is the only
// transform, so its result is already in clip space and the mesh offsets can be chosen directly in
// that range.
constexpr char kProgram[] = "#ifdef VERTEX\n#version 300 es\nuniform mat4 fenra_ObjectToWorld;\n"
                            "in vec4 in_POSITION0;\nin vec4 in_COLOR0;\nout vec4 c;\n"
                            "void main() { c = in_COLOR0; gl_Position = fenra_ObjectToWorld * in_POSITION0; }\n"
                            "#endif\n#ifdef FRAGMENT\n#version 300 es\nprecision highp float;\nin vec4 c;\n"
                            "out vec4 o;\nvoid main() { o = c; }\n#endif\n";

// Tightly packed, 28 bytes in all. The channel layout below repeats the offsets 0 and 12 by hand,
// so both must change together.
struct Vertex
{
    float position[3];
    float color[4];
};

// A small box: 6 faces of 4 vertices, 2 triangles each.
void BuildBox(std::vector<Vertex>& vertices, std::vector<uint16_t>& indices)
{
    const float s = 0.01f;
    for (int face = 0; face < 6; ++face)
    {
        // Faces come in pairs per axis, with the low bit choosing the side: face 5 gives axis 2
        // and the positive side.
        const int axis = face / 2;
        const float side = (face & 1) ? s : -s;
        // Taken before the corners are added, so that the face's indices count from its own first
        // vertex.
        const uint16_t first = uint16_t(vertices.size());
        for (int corner = 0; corner < 4; ++corner)
        {
            float p[3];
            p[axis] = side;
            p[(axis + 1) % 3] = (corner & 1) ? s : -s;
            p[(axis + 2) % 3] = (corner & 2) ? s : -s;
            vertices.push_back({{p[0], p[1], p[2]}, {float(face) / 6, 0.5f, 1, 1}});
        }
        // Bit 0 of a corner moves along the next axis and bit 1 along the one after it, so corners
        // 0 and 3 are opposite and both triangles share that diagonal.
        for (uint16_t index : {0, 1, 3, 0, 3, 2})
            indices.push_back(uint16_t(first + index));
    }
}

// Builds one box and draws it at 1,000 places in two ways with the same program, target and
// states, so the two sides differ only in how the vertices reach the device.
void BM_DynamicBatchingBesideDrawsOneByOne(benchmark::State& state)
{
    BenchmarkDeviceOnLlvmpipe context;
    GfxDeviceGLES* device = context.device;
    if (device == nullptr)
    {
        // Ends the benchmark with a message; everything below needs the device.
        state.SkipWithError("no OpenGL ES context");
        return;
    }
    RenderSurfaceBase* target = device->CreateRenderColorSurface(device->AllocateTextureID(), 64, 64, 1, 1, kTexDim2D, 0, 0);
    RenderTargetSetup setup = {};
    setup.color[0] = target;
    setup.colorCount = 1;
    setup.cubemapFace = -1;
    device->SetRenderTargetsImpl(setup);
    device->SetDepthState(device->CreateDepthState({0, 8}));
    device->SetRasterState(device->CreateRasterState({0, 0, 0.0f, 1, {}}));
    GpuProgramCreateInfo info;
    // The size leaves out the string's terminating zero. The constructor also fills
    // info.reflected, so the parameter tables can only be built after this line.
    GlslGpuProgramGLES* program = FENRA_NEW(GlslGpuProgramGLES, kMemGfxDevice)(*device, kProgram, sizeof(kProgram) - 1, info);
    GpuProgram* programs[kShaderStageCount] = {nullptr, program};
    const GpuProgramParamTable* tables[kShaderStageCount] = {nullptr, info.reflected};
    const uint8_t* data[kShaderStageCount] = {};
    device->SetShadersThreadable(programs, tables, data);

    std::vector<Vertex> vertices;
    std::vector<uint16_t> indices;
    BuildBox(vertices, indices);
    VertexChannelsLayout layout = {};
    layout.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
    layout.channels[kShaderChannelColor] = {0, 12, kChannelFormatFloat, 4};
    VertexDeclaration* declaration = device->GetVertexDeclaration(layout);
    // Must name the same channels as the layout. It is passed to the batch as well as to the
    // single draws.
    const uint32_t channels = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor);
    std::vector<Matrix4x4f> matrices(kMeshCount, Matrix4x4f::identity);
    for (int i = 0; i < kMeshCount; ++i)
    {
        // Spreads the boxes over 40 columns and 25 rows, from -0.975 to 0.975 in x and -0.96 to
        // 0.96 in y. Mesh 41 lands in column 1, row 1, at (-0.925, -0.88). The steps of 0.05 and
        // 0.08 exceed the box width of 0.02, so no boxes overlap.
        matrices[i].Get(0, 3) = float(i % 40) / 20 - 0.975f;
        matrices[i].Get(1, 3) = float(i / 40) / 12.5f - 0.96f;
    }
    // The buffers hold a single box, which all the separate draws share; only the world matrix
    // changes between them.
    GfxBuffer* vertexBuffer = device->CreateBuffer(
        {uint32_t(vertices.size() * sizeof(Vertex)), kGfxBufferUsageStatic, sizeof(Vertex), 0, kGfxBufferTargetVertex},
        vertices.data(), 0);
    GfxBuffer* indexBuffer = device->CreateBuffer(
        {uint32_t(indices.size() * 2), kGfxBufferUsageStatic, 2, 0, kGfxBufferTargetIndex}, indices.data(), 0);
    // Points into the vertices vector, which must neither grow nor go away while batches are
    // drawn.
    DynamicBatchVertices source = {};
    source.streams[0] = reinterpret_cast<const uint8_t*>(vertices.data());
    source.strides[0] = sizeof(Vertex);
    source.channels = layout;

    // Each side draws one frame, so that the buffer pool reuses what the GPU has finished with.
    auto batched = [&] {
        device->BeginFrame();
        for (int first = 0; first < kMeshCount; first += kMeshesPerBatch)
        {
            // A batch takes 32000 / 36 = 888 meshes, so the frame needs two: one of 888 and one
            // with the remaining 112.
            const int count = std::min(kMeshesPerBatch, kMeshCount - first);
            // Space is asked for the whole batch up front: 21312 vertices and 31968 indices for
            // the first one. The loop below must add exactly as many meshes as were counted here.
            device->BeginDynamicBatching(channels, channels, sizeof(Vertex), declaration, count * kVerticesPerMesh,
                                         count * kIndicesPerMesh, kPrimitiveTriangles);
            for (int i = first; i < first + count; ++i)
                device->DynamicBatchMesh(matrices[i], source, 0, kVerticesPerMesh, indices.data(), kIndicesPerMesh);
            device->EndDynamicBatching(0);
        }
        // Waiting here puts the drawing itself inside the timed part, not just the submission of
        // commands.
        device->FinishCommands();
        device->EndFrame();
        device->DynamicVBOFrameStep(DynamicVBO::AdvanceMainThreadFrame());
    };
    auto oneByOne = [&] {
        device->BeginFrame();
        const VertexStreamSource stream = {vertexBuffer, sizeof(Vertex)};
        const DrawBuffersRange range = {kPrimitiveTriangles, 0, kIndicesPerMesh, 0, 0, kVerticesPerMesh, 1, 0};
        for (int i = 0; i < kMeshCount; ++i)
        {
            device->SetWorldMatrix(matrices[i]);
            device->DrawBuffers(indexBuffer, 2, &stream, 1, &range, 1, declaration, channels);
        }
        // The program multiplies positions by this matrix, so the last mesh's offset must not
        // linger into the next frame.
        device->SetWorldMatrix(Matrix4x4f::identity);
        device->FinishCommands();
        device->EndFrame();
    };
    RunBenchmarkPair(state, kMeshCount, batched, oneByOne);

    device->DeleteBuffer(vertexBuffer);
    device->DeleteBuffer(indexBuffer);
    device->SetRenderTargetsImpl(setup);
    device->DestroyRenderSurface(target);
    // The program goes before its parameter table. The pointer is then cleared so that info, which
    // goes out of scope later, does not still refer to the freed table.
    device->DestroyGpuProgram(program);
    device->DestroyGpuProgramParameters(info.reflected);
    info.reflected = nullptr;
}
FENRA_BENCHMARK_PAIR(BM_DynamicBatchingBesideDrawsOneByOne);
} // namespace
