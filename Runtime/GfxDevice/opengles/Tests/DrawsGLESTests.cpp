// Draws of the OpenGL ES device on the fake GL: vertex attributes per base
// vertex, statistics, instanced stereo, memory barriers, the geometry-stage
// topology check and indirect draws.

#include <gtest/gtest.h>

#include "Runtime/GfxDevice/opengles/BufferGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/opengles/Tests/DeviceOnFakeGL.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"

namespace
{
// Prepares a vertex buffer, an index buffer and a declaration for DrawBuffers, and settles the
// device's state first, so that a test sees only the GL calls of its own draws.
class DrawsOnFakeGL : public DeviceOnFakeGL
{
protected:
    void SetUp() override
    {
        DeviceOnFakeGL::SetUp();
        VertexChannelsLayout layout = {};
        layout.channels[kShaderChannelVertex] = {0, 0, 0, 4};
        declaration = device->GetVertexDeclaration(layout);
        // Room for 256 vertices of 16 bytes; the index buffer below holds 32 indices of 2 bytes.
        vertices = device->CreateBuffer({16 * 256, kGfxBufferUsageStatic, 16, 0, kGfxBufferTargetVertex}, nullptr, 0);
        indices = device->CreateBuffer({64, kGfxBufferUsageStatic, 2, 0, kGfxBufferTargetIndex}, nullptr, 0);
        stream = {vertices, 16};
        // The order matters: BeforeDrawCall sends the state that the invalidation made unknown,
        // and only then are the recorded calls cleared.
        device->InvalidateState();
        device->BeforeDrawCall();
        GL().ClearCalls();
        // A copy taken as the baseline. The tests compare differences, because the device and its
        // counters outlive a single test.
        stats = device->GetFrameStats();
    }
    void TearDown() override
    {
        // The device is shared by the suite, so a stereo mode left on would change the draws of
        // later tests.
        device->SetSinglePassStereo(0);
        device->DeleteBuffer(vertices);
        device->DeleteBuffer(indices);
    }
    // Passes all ranges in one DrawBuffers call, which counts as one batch. Without indices the
    // index buffer is null.
    void Draw(const std::vector<DrawBuffersRange>& ranges, bool indexed = true)
    {
        device->DrawBuffers(indexed ? indices : nullptr, 2, &stream, 1, ranges.data(), int(ranges.size()),
                            declaration, 1u << kShaderChannelVertex);
    }
    // The count is used for both the indices and the vertices of the range, and both start at 0.
    static DrawBuffersRange Range(uint32_t topology, uint32_t count, int32_t baseVertex = 0, uint32_t instances = 1)
    {
        return {topology, 0, count, baseVertex, 0, count, instances, 0};
    }

    VertexDeclaration* declaration = nullptr;
    GfxBuffer* vertices = nullptr;
    GfxBuffer* indices = nullptr;
    VertexStreamSource stream = {};
    GfxDeviceStats stats = {};
};
} // namespace

TEST_F(DrawsOnFakeGL, WithoutBaseVertexEachBaseVertexRebindsTheAttributes)
{
    ScopedGraphicsCaps caps;
    // Without that GL call the base vertex has to go into the attribute pointers, whose argument 5
    // is the byte offset in the bound buffer. Each new base vertex then needs another
    // glVertexAttribPointer.
    GetGraphicsCaps().gles.hasDrawElementsBaseVertex = false;
    Draw({Range(0, 3, 0), Range(0, 3, 100)});
    const auto pointers = GL().ArgumentsOf("glVertexAttribPointer");
    ASSERT_EQ(pointers.size(), 2u) << "the first sub-draw binds too: the attributes may be another draw's";
    EXPECT_EQ(pointers[0][5], 0);
    EXPECT_EQ(pointers[1][5], 1600) << "100 vertices of 16 bytes";
    EXPECT_EQ(GL().CallCount("glDrawElements"), 2);
    EXPECT_EQ(GL().CallCount("glDrawElementsBaseVertex"), 0);

    GetGraphicsCaps().gles.hasDrawElementsBaseVertex = true;
    GL().ClearCalls();
    Draw({Range(0, 3, 0), Range(0, 3, 100)});
    EXPECT_EQ(GL().CallCount("glVertexAttribPointer"), 1) << "bound once for base vertex 0";
    // Argument 4 is the base vertex, so it travels with the draw and the attributes stay as they
    // are.
    EXPECT_EQ(NthCall(GL(), "glDrawElementsBaseVertex")[4], 100);
}

TEST_F(DrawsOnFakeGL, StatisticsCountPrimitivesByTopology)
{
    // A strip makes count - 2 triangles, here 5 - 2 = 3. The baseline is not taken again, so the
    // later expectations are running totals.
    Draw({Range(1, 5)});
    EXPECT_EQ(device->GetFrameStats().primitives - stats.primitives, 3) << "a strip of 5 indices";
    EXPECT_EQ(device->GetFrameStats().triangles - stats.triangles, 3);
    Draw({Range(2, 6)}, false);
    EXPECT_EQ(device->GetFrameStats().primitives - stats.primitives, 5) << "a quad list of 6 vertices adds 2";
    // Topology 0 makes 6 / 3 = 2 triangles for each of 3 instances, 6 in all, and topology 3 makes
    // 4 / 2 = 2 primitives. The vertices grow by 6 * 3 = 18 and by 4.
    Draw({Range(0, 6, 0, 3), Range(3, 4)});
    const GfxDeviceStats& now = device->GetFrameStats();
    EXPECT_EQ(now.primitives - stats.primitives, 5 + 6 + 2) << "instances multiply";
    EXPECT_EQ(now.vertices - stats.vertices, 5 + 6 + 18 + 4);
    // Each range is a draw call: 1 + 1 + 2 = 4, from three calls of Draw.
    EXPECT_EQ(now.drawCalls - stats.drawCalls, 4);
    EXPECT_EQ(now.batches - stats.batches, 3) << "one per call";
}

TEST_F(DrawsOnFakeGL, InstancedStereoDoublesTheInstances)
{
    device->SetSinglePassStereo(2);
    // Argument 4 is the instance count. A range with 0 instances is drawn like one with 1, so 0, 1
    // and 3 become 2, 2 and 6.
    Draw({Range(0, 3, 0, 0), Range(0, 3, 0, 1), Range(0, 3, 0, 3)});
    const auto draws = GL().ArgumentsOf("glDrawElementsInstanced");
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(draws[0][4], 2);
    EXPECT_EQ(draws[1][4], 2);
    EXPECT_EQ(draws[2][4], 6);

    device->SetSinglePassStereo(1);
    GL().ClearCalls();
    Draw({Range(0, 3)});
    EXPECT_EQ(GL().CallCount("glDrawElements"), 2) << "side by side draws once per eye";
}

TEST_F(DrawsOnFakeGL, AComputeWrittenTextureGetsOneTextureFetchBarrier)
{
    ScopedGraphicsCaps caps;
    GetGraphicsCaps().shaderCaps |= kGfxCapsRandomWrite;
    const TextureID id = device->AllocateTextureID();
    TextureGLES* texture = FENRA_NEW(TextureGLES, kMemGfxDevice)();
    texture->name = 77;
    // Stamping the texture with the current barrier counter marks it as written since the last
    // barrier. The stamp stays the same for the second draw, which needs no barrier; taking the
    // counter's new value further down counts as another write.
    texture->lastGPUWrite = device->GetDeviceState().barrierCounter;
    // The map holds the texture object's address under the id, which is how SetTextures finds a
    // texture that was not created through the device.
    TextureIdMap::Update(id, intptr_t(texture));
    const GfxTextureBinding binding = {0, id};

    device->SetTextures(0, 1, &binding);
    device->DrawNullGeometry(0, 3, 1);
    device->SetTextures(0, 1, &binding);
    device->DrawNullGeometry(0, 3, 1);
    // The whole list is compared, so a second barrier or an additional bit would fail.
    EXPECT_EQ(GL().ArgumentsOf("glMemoryBarrier"), (std::vector<std::vector<double>>{{GL_TEXTURE_FETCH_BARRIER_BIT}}));

    texture->lastGPUWrite = device->GetDeviceState().barrierCounter;
    device->SetTextures(0, 1, &binding);
    device->DrawNullGeometry(0, 3, 1);
    EXPECT_EQ(GL().CallCount("glMemoryBarrier"), 2) << "a later write needs a new barrier";
    device->DeleteTexture(id);
}

TEST_F(DrawsOnFakeGL, AGeometryStageOfAnotherTopologyIsReportedOnce)
{
    ScopedGraphicsCaps caps;
    GetGraphicsCaps().shaderCaps |= kGfxCapsGeometryShaders;
    // The fake GL answers program queries from this table. It has to be filled before the program
    // is made, because the program's input topology comes from it.
    GL().programIntegers[GL_GEOMETRY_INPUT_TYPE] = GL_POINTS;
    GL().programIntegers[GL_ACTIVE_UNIFORM_BLOCKS] = 0;
    static const char kText[] = "#ifdef VERTEX\nin vec4 in_POSITION0;\nvoid main() {}\n#endif\n#ifdef GEOMETRY\nvoid "
                                "main() {}\n#endif\n#ifdef FRAGMENT\nvoid main() {}\n#endif\n";
    GpuProgramCreateInfo info;
    GlslGpuProgramGLES* program = FENRA_NEW(GlslGpuProgramGLES, kMemGfxDevice)(*device, kText, sizeof(kText), info);
    ASSERT_TRUE(program->IsSupported());
    ASSERT_EQ(program->GetGeometryInputTopology(), 5);
    GpuProgram* programs[kShaderStageCount] = {nullptr, program};
    const GpuProgramParamTable* tables[kShaderStageCount] = {nullptr, info.reflected};
    dynamic_array<uint8_t> values(kMemShader);
    // The data slot below points into this array, so it must stay alive and unchanged while the
    // draws use it.
    WriteValueBuffer(*info.reflected, nullptr, nullptr, nullptr, values, 0, nullptr);
    const uint8_t* data[kShaderStageCount] = {nullptr, values.data()};
    device->SetShadersThreadable(programs, tables, data);

    LogCapture log;
    // Two mismatching ranges in one call, then a matching topology, then the mismatch again: still
    // one report. The draws add up to 2 + 1 + 1 = 4.
    Draw({Range(0, 3), Range(0, 3)});
    Draw({Range(5, 3)});
    Draw({Range(0, 3)});
    // The entries are counted, since finding the message would not show that it came only once.
    size_t reports = 0;
    for (const LogCapture::Entry& entry : log.GetEntries())
        reports += entry.message.find("The given primitive topology does not match with the topology expected by the "
                                      "geometry shader") != std::string::npos;
    EXPECT_EQ(reports, 1u);
    EXPECT_EQ(GL().CallCount("glDrawElements"), 4) << "the draws still happen";
    device->DestroyGpuProgram(program);
    // The table belongs to the suite's fake GL, so later programs would be given these answers
    // too.
    GL().programIntegers.clear();
}

TEST_F(DrawsOnFakeGL, IndirectDrawsNeedAComputeArgumentsBufferAndBindTheAttributes)
{
    ScopedGraphicsCaps caps;
    GetGraphicsCaps().shaderCaps |= kGfxCapsCompute | kGfxCapsRandomWrite;
    GetGraphicsCaps().gles.hasDrawElementsBaseVertex = false;
    // With an unknown buffer id the call returns before it binds anything, so even the attribute
    // calls are absent.
    device->DrawBuffersEx(indices, &stream, 1, declaration, 1, 0, 4242, 0);
    EXPECT_TRUE(GL().calls.empty()) << "no compute buffer with that id";

    const int id = device->AllocateBufferID();
    // An indexed indirect command is five 32-bit values, 20 bytes.
    GfxBuffer* arguments = device->CreateBuffer({20, kGfxBufferUsageDynamic, 4, id, kGfxBufferTargetIndirectArgs}, nullptr, 0);
    // Both bits are pending and both are needed by the indirect draw, so they go out in one
    // glMemoryBarrier.
    device->GetDeviceState().pendingBarriers = GL_COMMAND_BARRIER_BIT | GL_TEXTURE_FETCH_BARRIER_BIT;
    GL().ClearCalls();
    device->DrawBuffersEx(indices, &stream, 1, declaration, 1, 0, uint32_t(id), 4);
    EXPECT_EQ(GL().CallCount("glVertexAttribPointer"), 1) << "bound for base vertex 0 even without base-vertex support";
    EXPECT_EQ(NthCall(GL(), "glDrawElementsIndirect"), (std::vector<double>{GL_TRIANGLES, GL_UNSIGNED_SHORT, 4}));
    EXPECT_EQ(NthCall(GL(), "glMemoryBarrier"),
              (std::vector<double>{GL_COMMAND_BARRIER_BIT | GL_TEXTURE_FETCH_BARRIER_BIT}))
        << "indirect arguments need the command barrier";
    EXPECT_EQ(device->GetDeviceState().neededBarriers, 15407u);

    // With only the command bit pending, an ordinary draw issues no barrier, as it reads no
    // arguments from a buffer.
    device->GetDeviceState().pendingBarriers = GL_COMMAND_BARRIER_BIT;
    GL().ClearCalls();
    device->DrawNullGeometry(0, 3, 1);
    EXPECT_EQ(GL().CallCount("glMemoryBarrier"), 0) << "an ordinary draw does not wait for indirect arguments";
    device->DrawNullGeometryIndirect(0, arguments, 0);
    EXPECT_EQ(GL().CallCount("glDrawArraysIndirect"), 1);
    // Cleared by hand, so that no pending barrier reaches another test on the same device.
    device->GetDeviceState().pendingBarriers = 0;
    device->DeleteBuffer(arguments);
}

TEST_F(DrawsOnFakeGL, ASteadyDrawIsOneGLCall)
{
    // The first draw binds what is missing. The second changes nothing, so any further name in the
    // list would be a redundant call.
    Draw({Range(0, 3)});
    GL().ClearCalls();
    Draw({Range(0, 3)});
    EXPECT_EQ(GL().calls, (std::vector<std::string>{"glDrawElements"}));
}
