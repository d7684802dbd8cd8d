// Compute on the OpenGL ES device on llvmpipe (an ES 3.2 context): a kernel's
// writes read back, uniform size checks, link failures, random-write targets,
// resource resolution, counters, buffer updates, texture, image and buffer
// texture bindings, and compute shaders dispatching through the device.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Classes/GLESContexts.h"
#include "Runtime/GfxDevice/GpuProgramParamTable.h"
#include "Runtime/GfxDevice/opengles/BufferGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/opengles/Tests/DeviceOnLlvmpipe.h"
#include "Runtime/Graphics/Mesh/RenderNode.h"
#include "Runtime/Graphics/Mesh/CommandBuffer/CommandBufferWriter.h"
#include "Runtime/Graphics/Mesh/CommandBuffer/RenderingCommandBuffer.h"
#include "Runtime/GfxDevice/TextureDimension.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/GfxDevice/PassApplyContext.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ComputeKernel.h"
#include "Runtime/Shaders/Materials/ComputeShader.h"
#include "Runtime/GfxDevice/FastPropertyName.h"

namespace
{
// Each group has four invocations, so n groups fill the first 4n elements, element i with 3i.
constexpr char kFillKernel[] = "#version 310 es\nlayout(local_size_x = 4) in;\nuniform uint scale;\n"
                               "layout(std430, binding = 0) buffer Out { uint v[]; };\n"
                               "void main() { v[gl_GlobalInvocationID.x] = gl_GlobalInvocationID.x * 3u; }\n";
// GLSL indexes matrices by column, so m[1][3] is the last column of the second matrix: floats 28
// to 31 of the 32 uploaded.
constexpr char kMatrixKernel[] = "#version 310 es\nlayout(local_size_x = 1) in;\nuniform mat4 m[2];\n"
                                 "layout(std430, binding = 0) buffer Out { vec4 v[]; };\n"
                                 "void main() { v[0] = m[1][3]; }\n";

// The device at ES 3.1 or above, which compute needs.
class ComputeOnLlvmpipe : public DeviceOnLlvmpipe
{
protected:
    // The API is selected before the base class sets up its device, and put back only after that
    // device is torn down, so later suites find the usual selection.
    static void SetUpTestSuite()
    {
        SetFenraSelectedRenderingAPI(5);
        DeviceOnLlvmpipe::SetUpTestSuite();
    }
    static void TearDownTestSuite()
    {
        DeviceOnLlvmpipe::TearDownTestSuite();
        SetFenraSelectedRenderingAPI(apiOpenGLES3);
    }
    void SetUp() override
    {
        DeviceOnLlvmpipe::SetUp();
        ASSERT_GE(device->GetContextLevel(), 3);
        ASSERT_TRUE(GetGraphicsCaps().shaderCaps & kGfxCapsCompute);
    }
    // The length leaves out the terminating zero. The result is null when the kernel doesn't link,
    // so callers check it before use.
    ComputeProgram* Create(const char* source)
    {
        return device->CreateComputeProgram(reinterpret_cast<const uint8_t*>(source), std::strlen(source));
    }
    // Without data the buffer starts as zeros, which tests rely on to tell elements a kernel wrote
    // from those it left alone.
    GfxBuffer* StorageBuffer(uint32_t size, uint32_t target = kGfxBufferTargetStructured, const void* data = nullptr)
    {
        std::vector<uint8_t> zeros(size, 0);
        return device->CreateBuffer({size, kGfxBufferUsageStatic, 4, device->AllocateBufferID(), target},
                                    data != nullptr ? data : zeros.data(), 0);
    }
    // The reference points into the buffer's own state, so it must not be used after DeleteBuffer.
    // The cast holds only for buffers created by this GLES device.
    static ComputeBufferStateGLES& StateOf(GfxBuffer* buffer)
    {
        return *static_cast<BufferGLES*>(buffer)->GetComputeState();
    }
    // N counts 32-bit values from the start of the buffer, so the buffer must hold at least N * 4
    // bytes.
    template<size_t N>
    std::vector<uint32_t> Read(GfxBuffer* buffer)
    {
        std::vector<uint32_t> values(N, 0);
        device->GetComputeBufferData(buffer, values.data(), 0, N * 4);
        return values;
    }
    // Binds the buffer as a random write at binding 0, which is where the kernels used with this
    // helper declare Out. The resources have to be bound before the dispatch that uses them.
    void Dispatch(ComputeProgram* program, GfxBuffer* buffer, int groups)
    {
        ComputeKernelDescription kernel;
        ComputeRandomWriteParam output{0};
        output.bindPoint = 0;
        output.buffer = buffer;
        kernel.randomWrites.push_back(output);
        device->UpdateComputeResources(kernel);
        device->DispatchComputeProgram(program, groups, 1, 1);
    }
};
} // namespace

TEST_F(ComputeOnLlvmpipe, AKernelsWritesAreReadBack)
{
    ComputeProgram* program = Create(kFillKernel);
    ASSERT_NE(program, nullptr);
    // Two groups of four invocations write exactly these eight values, 0 to 21 in steps of three.
    GfxBuffer* buffer = StorageBuffer(8 * 4);
    Dispatch(program, buffer, 2);
    uint32_t values[8] = {};
    device->GetComputeBufferData(buffer, values, 0, sizeof(values));
    for (uint32_t i = 0; i < 8; ++i)
        EXPECT_EQ(values[i], i * 3) << i;
    device->DeleteBuffer(buffer);
    device->DestroyComputeProgram(program);
}

// Two 4x4 matrices are 32 floats or 128 bytes. 136 bytes are 34 floats, of which two are dropped,
// and 64 bytes are only 16, which are refused. The cases depend on their order: the refused one
// still reads 6, the value set by the case before it.
TEST_F(ComputeOnLlvmpipe, AMatrixArrayUniformTakesItsSizeOrWarnsOfExcessOrRefusesTooLittle)
{
    ComputeProgram* program = Create(kMatrixKernel);
    ASSERT_NE(program, nullptr);
    GLESApi& api = device->GetApi();
    ComputeUniformParam param{0};
    param.arraySize = 2;
    param.rowCount = 4;
    param.columnCount = 4;
    GfxBuffer* buffer = StorageBuffer(16);
    // Sized for the largest case, 136 bytes, so that the oversized upload still reads inside the
    // vector.
    std::vector<float> data(34, 0.0f);
    const struct
    {
        size_t bytes;
        float marker;
        float expected;
        const char* message;
    } cases[] = {
        {128, 5.0f, 5.0f, nullptr},
        {136, 6.0f, 6.0f, "ComputeShader: Trying to set uniform with 34 elements whereas only 32 were expected. The excess data is being discarded."},
        {64, 7.0f, 6.0f, "ComputeShader: Trying to set uniform with 16 elements whereas 32 were expected. Could not set uniform."},
    };
    for (const auto& c : cases)
    {
        // Column 3 of the second matrix.
        for (int i = 0; i < 4; ++i)
            data[16 + 12 + i] = c.marker;
        // Created anew in each round, so a warning from one case can't satisfy or spoil the check
        // of the next.
        LogCapture log("ComputeShader");
        // For a plain uniform the offset field carries the GL location rather than a byte offset.
        // The program object starts with its GL name, which is what the cast reads.
        param.offset = api.gl.glGetUniformLocation(*reinterpret_cast<const uint32_t*>(program), "m");
        device->SetComputeUniform(program, param, c.bytes, data.data());
        Dispatch(program, buffer, 1);
        float result[4] = {};
        device->GetComputeBufferData(buffer, result, 0, sizeof(result));
        EXPECT_EQ(result[0], c.expected) << c.bytes;
        if (c.message == nullptr)
            EXPECT_TRUE(log.GetEntries().empty());
        else
            EXPECT_TRUE(log.HasMessage(c.message)) << c.bytes;
    }
    device->DeleteBuffer(buffer);
    device->DestroyComputeProgram(program);
}

TEST_F(ComputeOnLlvmpipe, AKernelThatDoesNotLinkIsReported)
{
    // Compiles, but a compute program without a work-group size does not link.
    constexpr char kNoGroupSize[] = "#version 310 es\nvoid main() {}\n";
    LogCapture log;
    ComputeProgram* program = Create(kNoGroupSize);
    EXPECT_EQ(program, nullptr);
    EXPECT_TRUE(log.HasMessage("ERROR: Unable to link compute shader!"));
}

TEST_F(ComputeOnLlvmpipe, RandomWriteTargetsKeepOneResourcePerIndex)
{
    LogCapture log("Random write");
    // Index 8 is already out of range: the call logs and stores nothing, so no target exists
    // afterwards.
    device->SetRandomWriteTargetTexture(8, 12);
    EXPECT_TRUE(log.HasMessage("Random write target index out of bounds"));
    EXPECT_FALSE(device->HasRandomWriteTargets());
    GfxBuffer* buffer = StorageBuffer(16);
    // Texture and buffer share index 2, and the later call wins: setting the buffer resets the
    // texture to 0. The 12 is just an id, no texture is uploaded for it.
    device->SetRandomWriteTargetTexture(2, 12);
    device->SetRandomWriteTargetBuffer(2, buffer);
    EXPECT_EQ(device->GetRandomWriteTexture(2), 0);
    EXPECT_EQ(device->GetRandomWriteBuffer(2), buffer);
    EXPECT_TRUE(device->HasRandomWriteTargets());
    // Cleared before the buffer is deleted, so the device keeps no target that refers to a deleted
    // buffer.
    device->ClearRandomWriteTargets();
    EXPECT_FALSE(device->HasRandomWriteTargets());
    EXPECT_EQ(device->GetRandomWriteBuffer(2), nullptr);
    device->DeleteBuffer(buffer);
}

namespace
{
// atomicCounterIncrement returns the value before the increment, so every invocation gets an index
// of its own. With one invocation per group, the group count is the number of elements appended.
constexpr char kAppendKernel[] = "#version 310 es\nlayout(local_size_x = 1) in;\n"
                                 "layout(binding = 0, offset = 0) uniform atomic_uint Out_counter;\n"
                                 "layout(std430, binding = 0) buffer Out { uint v[]; };\n"
                                 "void main() { v[atomicCounterIncrement(Out_counter)] = 7u; }\n";
} // namespace

// Both buffers use counter slot 0, so binding one must save the other's count. The first goes from
// 0 to 3 and later to 4, the second from 10 to 12, and neither may continue from the other's
// value.
TEST_F(ComputeOnLlvmpipe, TwoAppendBuffersTakeTurnsInOneCounterSlot)
{
    ComputeProgram* program = Create(kAppendKernel);
    ASSERT_NE(program, nullptr);
    ComputeShaderVariant variant;
    ComputeKernelDescription& kernel = variant.kernels.emplace_back();
    // The block Out and the counter Out_counter come back as one buffer entry, which carries the
    // binding of the block as well as the binding and offset of the counter.
    device->ResolveComputeProgramResources(program, kernel, variant.constantBuffers, false);
    ASSERT_EQ(kernel.buffers.size(), 1u);
    EXPECT_EQ(kernel.buffers[0].nameID, FastPropertyName::GetID("Out"));
    EXPECT_EQ(kernel.buffers[0].bindPoint, 0);
    EXPECT_EQ(kernel.buffers[0].counterBindPoint, 0);
    EXPECT_EQ(kernel.buffers[0].counterOffset, 0);

    const uint32_t append = kGfxBufferTargetStructured | kGfxBufferTargetAppend;
    GfxBuffer* first = StorageBuffer(16 * 4, append);
    GfxBuffer* second = StorageBuffer(16 * 4, append);
    GfxBuffer* counts = StorageBuffer(3 * 4, kGfxBufferTargetRaw);
    device->SetComputeBufferCounter(first, 0);
    device->SetComputeBufferCounter(second, 10);
    // The buffer is exchanged in the resolved kernel and bound again for each run. That rebinding
    // is what moves the counters in and out of the slot.
    auto run = [&](GfxBuffer* buffer, int groups) {
        kernel.buffers[0].buffer = buffer;
        device->UpdateComputeResources(kernel);
        device->DispatchComputeProgram(program, groups, 1, 1);
    };
    run(first, 3);
    EXPECT_EQ(StateOf(first).counterSlot, 0);
    run(second, 2);
    EXPECT_EQ(StateOf(first).counterSlot, -1) << "the first counter went back to its buffer";
    run(first, 1);
    EXPECT_EQ(StateOf(second).counterSlot, -1);
    // The first counter comes from the shared slot, the second from its own buffer.
    device->CopyComputeBufferCount(first, counts, 0);
    device->CopyComputeBufferCount(second, counts, 4);
    // The first counter is still in the shared slot with the value 4. The new value has to replace
    // that one too, or the copy below would yield 4 instead of 9.
    device->SetComputeBufferCounter(first, 9);
    device->CopyComputeBufferCount(first, counts, 8);
    EXPECT_EQ(Read<3>(counts), (std::vector<uint32_t>{4, 12, 9}));
    EXPECT_EQ(Read<5>(first), (std::vector<uint32_t>{7, 7, 7, 7, 0}));
    // The second buffer began counting at 10, so its two groups wrote elements 10 and 11, and
    // element 12 is still zero.
    EXPECT_EQ(Read<13>(second)[11], 7u);
    EXPECT_EQ(Read<13>(second)[12], 0u);
    for (GfxBuffer* buffer : {first, second, counts})
        device->DeleteBuffer(buffer);
    device->DestroyComputeProgram(program);
}

// The slot is the byte offset divided by four: 1020 gives 255, the last one, while 1024 lies past
// the end and -4 before the start. A refused offset logs and leaves the slot at -1.
TEST_F(ComputeOnLlvmpipe, ACounterOffsetOutsideTheSharedBufferBindsTheBufferWithoutCounter)
{
    GfxBuffer* buffer = StorageBuffer(16, kGfxBufferTargetStructured | kGfxBufferTargetCounter);
    const struct
    {
        int offset;
        int slot;
    } cases[] = {{1020, 255}, {1024, -1}, {-4, -1}};
    for (const auto& c : cases)
    {
        ComputeKernelDescription kernel;
        ComputeBufferParam param{0};
        param.bindPoint = 3;
        param.counterBindPoint = 1;
        param.counterOffset = c.offset;
        param.buffer = buffer;
        kernel.buffers.push_back(param);
        // The first case leaves slot 255 behind, so the state is reset to let each case show only
        // its own result.
        StateOf(buffer).counterSlot = -1;
        LogCapture log;
        device->UpdateComputeResources(kernel);
        EXPECT_EQ(StateOf(buffer).counterSlot, c.slot) << c.offset;
        EXPECT_EQ(log.GetEntries().empty(), c.slot >= 0) << c.offset;
        GLint bound = 0;
        // Asks for the buffer at storage binding 3, the bindPoint above, since a refused counter
        // must not keep the data from being bound.
        device->GetApi().gl.glGetIntegeri_v(GL_SHADER_STORAGE_BUFFER_BINDING, 3, &bound);
        EXPECT_EQ(GLuint(bound), static_cast<BufferGLES*>(buffer)->GetGLName()) << "the buffer itself is bound";
    }
    device->DeleteBuffer(buffer);
}

TEST_F(ComputeOnLlvmpipe, AnUpdateOfPartOfABufferKeepsTheRest)
{
    ComputeProgram* program = Create(kFillKernel);
    ASSERT_NE(program, nullptr);
    GfxBuffer* buffer = StorageBuffer(8 * 4);
    Dispatch(program, buffer, 2);
    const uint32_t patch[2] = {100, 101};
    // The offset and size are in bytes: 8 bytes from offset 8 replace elements 2 and 3 only.
    device->UpdateComputeBuffer(buffer, patch, 8, sizeof(patch));
    EXPECT_EQ(Read<8>(buffer), (std::vector<uint32_t>{0, 3, 100, 101, 12, 15, 18, 21}));
    const uint32_t whole[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // A size of 0 stands for the whole buffer: all eight values are replaced.
    device->UpdateComputeBuffer(buffer, whole, 0, 0);
    EXPECT_EQ(Read<8>(buffer), (std::vector<uint32_t>(whole, whole + 8)));
    LogCapture log;
    // 28 + 8 is 36, beyond the 32 bytes of the buffer. The update is refused as a whole, so even
    // element 7, which would still fit, keeps its 8.
    device->UpdateComputeBuffer(buffer, patch, 28, sizeof(patch));
    EXPECT_EQ(log.GetEntries().size(), 1u) << "past the end";
    EXPECT_EQ(Read<8>(buffer)[7], 8u);
    device->DeleteBuffer(buffer);
    device->DestroyComputeProgram(program);
}

namespace
{
// Reads one texel from a sampler and one from a buffer texture, and writes one to an image. The
// float is stored by its bits so that it survives the uint buffer exactly. The 2 by 3 group size
// is there for the reflection check; all six invocations write the same values.
constexpr char kTexturesKernel[] =
    "#version 310 es\n#extension GL_EXT_texture_buffer : require\nlayout(local_size_x = 2, local_size_y = 3) in;\n"
    "uniform highp sampler2D source;\nuniform highp samplerBuffer table;\n"
    "layout(rgba8, binding = 1) writeonly uniform highp image2D target;\n"
    "layout(std430, binding = 2) buffer Out { uint v[]; };\n"
    "void main() {\n"
    "  v[0] = packUnorm4x8(texelFetch(source, ivec2(0), 0));\n"
    "  v[1] = floatBitsToUint(texelFetch(table, 1).x);\n"
    "  imageStore(target, ivec2(0), vec4(1.0, 0.0, 1.0, 1.0));\n}\n";
// Copies the image's texel into a buffer, where the test can read it.
constexpr char kImageReadKernel[] = "#version 310 es\nlayout(local_size_x = 1) in;\n"
                                    "layout(rgba8, binding = 0) readonly uniform highp image2D image;\n"
                                    "layout(std430, binding = 0) buffer Out { uint v[]; };\n"
                                    "void main() { v[0] = packUnorm4x8(imageLoad(image, ivec2(0))); }\n";
} // namespace

TEST_F(ComputeOnLlvmpipe, TexturesImagesAndBufferTexturesAreResolvedAndBound)
{
    ASSERT_TRUE(GetGraphicsCaps().hasTextureBuffer);
    ComputeProgram* program = Create(kTexturesKernel);
    ASSERT_NE(program, nullptr);
    ComputeShaderVariant variant;
    ComputeKernelDescription& kernel = variant.kernels.emplace_back();
    device->ResolveComputeProgramResources(program, kernel, variant.constantBuffers, false);
    EXPECT_EQ(kernel.threadGroupSize[0], 2);
    EXPECT_EQ(kernel.threadGroupSize[1], 3);
    ASSERT_EQ(kernel.textures.size(), 1u);
    EXPECT_EQ(kernel.textures[0].nameID, FastPropertyName::GetID("source"));
    ASSERT_EQ(kernel.randomWrites.size(), 1u);
    EXPECT_EQ(kernel.randomWrites[0].bindPoint, 1);
    ASSERT_EQ(kernel.buffers.size(), 2u) << "the buffer texture and the storage block";

    const TextureID source = device->AllocateTextureID(), target = device->AllocateTextureID();
    const uint8_t texel[4] = {10, 20, 30, 40}, blank[4] = {};
    device->UploadTexture2D(source, kTexDim2D, texel, 4, 1, 1, kGfxFormatRGBA8UNorm, 1, 0);
    device->UploadTexture2D(target, kTexDim2D, blank, 4, 1, 1, kGfxFormatRGBA8UNorm, 1, 0);
    const float tableValues[2] = {0.5f, 2.5f};
    GfxBuffer* table = StorageBuffer(8, kGfxBufferTargetRaw, tableValues);
    GfxBuffer* out = StorageBuffer(8);
    kernel.textures[0].texture = source;
    kernel.randomWrites[0].texture = target;
    // Marks the entry as a texture instead of a buffer. The flag is added with |= because the
    // resolution has already filled this word; the entry built by hand further down simply assigns
    // it.
    kernel.randomWrites[0].bindWord |= kComputeBindTexture;
    // Matched by name, so the test doesn't depend on the order in which the resolution lists the
    // two buffers.
    for (ComputeBufferParam& param : kernel.buffers)
        param.buffer = param.nameID == FastPropertyName::GetID("table") ? table : out;
    device->UpdateComputeResources(kernel);
    device->DispatchComputeProgram(program, 1, 1, 1);
    EXPECT_EQ(StateOf(out).lastGPUWrite, 0u) << "resolved storage blocks are bound read-only";
    std::vector<uint32_t> values = Read<2>(out);
    // packUnorm4x8 puts the first component into the lowest byte: 10, 20, 30, 40 are 0A, 14, 1E,
    // 28 in hex, read from right to left.
    EXPECT_EQ(values[0], 0x281E140Au);
    float fetched;
    std::memcpy(&fetched, &values[1], 4);
    EXPECT_EQ(fetched, 2.5f);

    // The image written by the first kernel is read by the second.
    ComputeProgram* reader = Create(kImageReadKernel);
    ASSERT_NE(reader, nullptr);
    ComputeKernelDescription readKernel;
    ComputeRandomWriteParam image{0};
    image.bindPoint = 0;
    image.texture = target;
    image.bindWord = kComputeBindTexture;
    readKernel.randomWrites.push_back(image);
    ComputeRandomWriteParam output{0};
    output.bindPoint = 0;
    output.buffer = out;
    readKernel.randomWrites.push_back(output);
    device->UpdateComputeResources(readKernel);
    device->DispatchComputeProgram(reader, 1, 1, 1);
    // The written colour (1, 0, 1, 1) packs to FF, 00, FF, FF from the lowest byte up.
    EXPECT_EQ(Read<1>(out)[0], 0xFFFF00FFu);

    device->DeleteBuffer(table);
    device->DeleteBuffer(out);
    device->DeleteTexture(source);
    device->DeleteTexture(target);
    device->DestroyComputeProgram(program);
    device->DestroyComputeProgram(reader);
}

namespace
{
// Takes its inputs by two routes: scale and bias from a std140 block, at bytes 0 and 4, and offset
// as a plain uniform. Out is at binding 1.
constexpr char kScaledKernel[] = "#version 310 es\nlayout(local_size_x = 4) in;\n"
                                 "layout(std140) uniform Params { uint scale; uint bias; };\nuniform uint offset;\n"
                                 "layout(std430, binding = 1) buffer Out { uint v[]; };\n"
                                 "void main() { uint i = gl_GlobalInvocationID.x; v[i] = i * scale + bias + offset; }\n";

// The suite's device is the engine's while this lives.
struct CurrentDevice
{
    // Paired with the destructor, so the device is unset even when an ASSERT leaves the test
    // early. Declared ahead of the shader in the tests, it also outlives the shader.
    explicit CurrentDevice(GfxDevice* device) { SetGfxDevice(device); }
    ~CurrentDevice() { SetGfxDevice(nullptr); }
};
} // namespace

TEST_F(ComputeOnLlvmpipe, AComputeShaderDispatchesThroughTheDevice)
{
    ComputeProgram* program = Create(kScaledKernel);
    ASSERT_NE(program, nullptr);
    CurrentDevice current(device);
    ComputeShader shader(kMemShader, kCreateObjectDefault);
    // Returns a reference to the shader's own variant, so the kernel and constant buffers resolved
    // below go straight into the shader.
    ComputeShaderVariant& variant = shader.GetCompatibleVariant(kComputeApiRunningDevice, 0);
    ComputeKernelDescription& kernel = variant.kernels.emplace_back();
    device->ResolveComputeProgramResources(program, kernel, variant.constantBuffers, false);
    ASSERT_EQ(variant.constantBuffers.size(), 1u);
    const ComputeConstantBuffer& params = variant.constantBuffers[0];
    EXPECT_EQ(params.nameID, FastPropertyName::GetID("Params"));
    ASSERT_EQ(params.params.size(), 2u);
    for (const ComputeUniformParam& member : params.params)
        EXPECT_EQ(member.offset, member.nameID == FastPropertyName::GetID("bias") ? 4 : 0);
    // Only offset is listed here; the members of Params belong to the constant buffer.
    ASSERT_EQ(kernel.uniforms.size(), 1u);
    EXPECT_EQ(kernel.uniforms[0].type, kGpuValueUInt);
    ASSERT_EQ(kernel.constantBuffers.size(), 1u);
    EXPECT_EQ(kernel.constantBuffers[0].byteSize, params.byteSize);
    // A later resolution keeps the tables and updates the bindings.
    kernel.buffers[0].bindPoint = 7;
    device->ResolveComputeProgramResources(program, kernel, variant.constantBuffers, true);
    ASSERT_EQ(kernel.buffers.size(), 1u);
    EXPECT_EQ(kernel.buffers[0].bindPoint, 1);
    EXPECT_EQ(variant.constantBuffers.size(), 1u);
    // The stored description names the output a read-write parameter.
    kernel.randomWrites.push_back({kernel.buffers[0].nameID, 1});
    kernel.buffers.clear();

    ComputeProgram* programs[] = {program};
    // Comes after the kernel's tables are complete, with one program for each kernel of the
    // variant. From here on the kernel is addressed by its index, 0.
    shader.SetUpKernels(programs, 1);
    GfxBuffer* out = StorageBuffer(8 * 4);
    const uint32_t three = 3, five = 5, one = 1;
    ASSERT_TRUE(shader.SetBufferParam(0, FastPropertyName::GetID("Out"), out));
    shader.SetValueParam(FastPropertyName::GetID("scale"), 4, &three);
    shader.SetValueParam(FastPropertyName::GetID("bias"), 4, &five);
    shader.SetValueParam(FastPropertyName::GetID("offset"), 4, &one);
    ASSERT_TRUE(shader.Dispatch(0, 2, 1, 1));
    // Element i is i * 3 + 5 + 1, from 6 for the first to 27 for the eighth.
    EXPECT_EQ(Read<8>(out), (std::vector<uint32_t>{6, 9, 12, 15, 18, 21, 24, 27}));

    // Indirect: one group from an arguments buffer, with a new bias.
    const uint32_t groups[3] = {1, 1, 1};
    // Holds the three group counts x, y and z as 32-bit values, 12 bytes in all.
    GfxBuffer* arguments = StorageBuffer(12, kGfxBufferTargetIndirectArgs, groups);
    const uint32_t hundred = 100;
    shader.SetValueParam(FastPropertyName::GetID("bias"), 4, &hundred);
    ASSERT_TRUE(shader.DispatchIndirect(0, arguments, 0));
    // One group rewrites only the first four elements, as i * 3 + 100 + 1. The last four still
    // hold the results of the direct dispatch.
    EXPECT_EQ(Read<8>(out), (std::vector<uint32_t>{101, 104, 107, 110, 18, 21, 24, 27}));

    // Done while the device, the buffers and the program that the shader refers to still exist.
    shader.CleanupBeforeDestroy();
    device->DeleteBuffer(out);
    device->DeleteBuffer(arguments);
    device->DestroyComputeProgram(program);
}

TEST_F(ComputeOnLlvmpipe, ADrawWritesToItsRandomWriteBuffer)
{
    ASSERT_TRUE(GetGraphicsCaps().shaderCaps & kGfxCapsRandomWrite);
    // One text holds both stages, told apart by VERTEX and FRAGMENT. The positions come from
    // gl_VertexID alone: (-1, -1), (3, -1) and (-1, 3) make one triangle that covers the whole
    // viewport, so fragments are certain to run without any vertex buffer.
    const std::string text = "#version 310 es\n#ifdef VERTEX\n"
                             "void main() { gl_Position = vec4(gl_VertexID == 1 ? 3.0 : -1.0, "
                             "gl_VertexID == 2 ? 3.0 : -1.0, 0.0, 1.0); }\n#endif\n#ifdef FRAGMENT\n"
                             "precision highp float;\nlayout(std430, binding = 2) buffer Hits { uint h[]; };\n"
                             "out vec4 o;\nvoid main() { h[0] = 5u; o = vec4(1.0); }\n#endif\n";
    GpuProgramCreateInfo info;
    GlslGpuProgramGLES* program = FENRA_NEW(GlslGpuProgramGLES, kMemGfxDevice)(*device, text.c_str(), text.size(), info);
    ASSERT_TRUE(program->IsSupported());
    GpuProgramParamTable* params = info.reflected;
    // The test takes the parameter table over from the create info and destroys it itself at the
    // end.
    info.reflected = nullptr;
    ASSERT_EQ(params->buffers.size(), 1u);
    dynamic_array<uint8_t> values(kMemShader);
    WriteValueBuffer(*params, nullptr, nullptr, nullptr, values, 0, nullptr);
    // The three arrays run in parallel by stage index, so the program, its table and its values
    // must all stand at the same place.
    GpuProgram* programs[kShaderStageCount] = {nullptr, program};
    const GpuProgramParamTable* tables[kShaderStageCount] = {nullptr, params};
    const uint8_t* data[kShaderStageCount] = {nullptr, values.data()};
    device->SetShadersThreadable(programs, tables, data);

    GfxBuffer* hits = StorageBuffer(16);
    // Index 0 counts the random write targets and is not the GLSL binding: the block is declared
    // at binding 2.
    device->SetRandomWriteTargetBuffer(0, hits);
    GLESEntryPoints& gl = device->GetApi().gl;
    // Culling or a depth test left on by earlier drawing could reject the triangle, and then
    // nothing would be written.
    gl.glDisable(GL_CULL_FACE);
    gl.glDisable(GL_DEPTH_TEST);
    device->DrawNullGeometry(0, 3, 1);
    EXPECT_EQ(Read<1>(hits)[0], 5u);

    device->ClearRandomWriteTargets();
    // The two glDisable calls went past the device, so the state it remembers is dropped before
    // other tests draw.
    device->InvalidateState();
    device->DeleteBuffer(hits);
    device->DestroyGpuProgram(program);
    device->DestroyGpuProgramParameters(params);
}

TEST_F(ComputeOnLlvmpipe, ACommandBufferBindsAndDispatchesComputeBuffersByTheirIds)
{
    ComputeProgram* program = Create(kScaledKernel);
    ASSERT_NE(program, nullptr);
    CurrentDevice current(device);
    // Numbered by hand: the class is not registered, so it cannot be produced.
    ComputeShader computeShader(kMemShader, kCreateObjectDefault);
    // The recorded commands name the shader by its instance ID, so it needs one before they are
    // written. The ID is released again before this local object goes out of scope.
    Object::AssignNewInstanceID(computeShader);
    ComputeShader* shader = &computeShader;
    ComputeShaderVariant& variant = shader->GetCompatibleVariant(kComputeApiRunningDevice, 0);
    ComputeKernelDescription& kernel = variant.kernels.emplace_back();
    device->ResolveComputeProgramResources(program, kernel, variant.constantBuffers, false);
    ASSERT_EQ(kernel.buffers.size(), 1u);
    kernel.randomWrites.push_back({kernel.buffers[0].nameID, 1});
    kernel.buffers.clear();
    ComputeProgram* programs[] = {program};
    shader->SetUpKernels(programs, 1);
    // With bias and offset at zero, element i is simply 2i.
    const uint32_t two = 2, zero = 0;
    shader->SetValueParam(FastPropertyName::GetID("scale"), 4, &two);
    shader->SetValueParam(FastPropertyName::GetID("bias"), 4, &zero);
    shader->SetValueParam(FastPropertyName::GetID("offset"), 4, &zero);

    GfxBuffer* out = StorageBuffer(8 * 4);
    const uint32_t groups[3] = {2, 1, 1};
    GfxBuffer* arguments = StorageBuffer(12, kGfxBufferTargetIndirectArgs, groups);
    const int outID = out->GetDesc().id;
    EXPECT_EQ(device->GetComputeBufferByID(outID), out);
    auto* buffer = FENRA_NEW(RenderingCommandBuffer, kMemRenderer)(kMemRenderer, "Compute");
    CommandBufferWriter writer(*buffer);
    // Recording stores ids and runs nothing. The shader, the output and the arguments buffer must
    // therefore live until ExecuteCommandBuffer has looked them up.
    writer.SetComputeBufferParam(shader->GetInstanceID(), 0, FastPropertyName::GetID("Out"), outID);
    // The direct group counts are zero, so the eight values can only come from the two groups in
    // the arguments buffer.
    writer.DispatchCompute(shader->GetInstanceID(), 0, 0, 0, 0, uint32_t(arguments->GetDesc().id), 0);
    PassApplyContext context;
    RenderNodeQueue queue(kMemTempAlloc);
    ExecuteCommandBuffer(*buffer, context, queue, 0, nullptr, kCommandBufferGraphicsQueue, nullptr);
    EXPECT_EQ(Read<8>(out), (std::vector<uint32_t>{0, 2, 4, 6, 8, 10, 12, 14})) << "two groups from the arguments";

    buffer->Release();
    Object::ReleaseInstanceID(computeShader);
    device->DeleteBuffer(out);
    // A deleted buffer is gone from the lookup too, so a command that still carries its id finds
    // null instead of a stale pointer.
    EXPECT_EQ(device->GetComputeBufferByID(outID), nullptr);
    device->DeleteBuffer(arguments);
    device->DestroyComputeProgram(program);
}
