// Compute on the OpenGL ES device on llvmpipe (an ES 3.2 context): a kernel's
// writes read back, uniform size checks, link failures and random-write targets.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Classes/GLESContexts.h"
#include "Runtime/GfxDevice/opengles/Tests/DeviceOnLlvmpipe.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/Materials/ComputeKernel.h"

namespace
{
// Each group runs 4 invocations and each writes its own element, so the number of groups times 4
// is the number of values written.
constexpr char kFillKernel[] = "#version 310 es\nlayout(local_size_x = 4) in;\nuniform uint scale;\n"
                               "layout(std430, binding = 0) buffer Out { uint v[]; };\n"
                               "void main() { v[gl_GlobalInvocationID.x] = gl_GlobalInvocationID.x * 3u; }\n";
// Copies column 3 of the second matrix, floats 28 to 31 of the uniform, into the buffer so that
// the test can see what was uploaded.
constexpr char kMatrixKernel[] = "#version 310 es\nlayout(local_size_x = 1) in;\nuniform mat4 m[2];\n"
                                 "layout(std430, binding = 0) buffer Out { vec4 v[]; };\n"
                                 "void main() { v[0] = m[1][3]; }\n";

// The device at ES 3.1 or above, which compute needs.
class ComputeOnLlvmpipe : public DeviceOnLlvmpipe
{
protected:
    static void SetUpTestSuite()
    {
        // The API is selected before the base suite's setup so that it is already in force there.
        SetFenraSelectedRenderingAPI(5);
        DeviceOnLlvmpipe::SetUpTestSuite();
    }
    static void TearDownTestSuite()
    {
        DeviceOnLlvmpipe::TearDownTestSuite();
        // The selection is global, so it is put back for the suites that run later in the same
        // process.
        SetFenraSelectedRenderingAPI(apiOpenGLES3);
    }
    void SetUp() override
    {
        DeviceOnLlvmpipe::SetUp();
        // These assertions stop a test at once when the context cannot run compute, instead of
        // letting it fail later on a missing program.
        ASSERT_GE(device->GetContextLevel(), 3);
        ASSERT_TRUE(GetGraphicsCaps().shaderCaps & kGfxCapsCompute);
    }
    ComputeProgram* Create(const char* source)
    {
        return device->CreateComputeProgram(reinterpret_cast<const uint8_t*>(source), std::strlen(source));
    }
    GfxBuffer* StorageBuffer(uint32_t size)
    {
        // Starting from zeros makes an element the kernel did not write read back as 0.
        std::vector<uint8_t> zeros(size, 0);
        return device->CreateBuffer({size, kGfxBufferUsageStatic, 4, device->AllocateBufferID(), kGfxBufferTargetStructured},
                                    zeros.data(), 0);
    }
    void Dispatch(ComputeProgram* program, GfxBuffer* buffer, int groups)
    {
        ComputeKernelDescription kernel;
        ComputeRandomWriteParam output{0};
        // Bind point 0 matches the binding = 0 of the output block in both kernels.
        output.bindPoint = 0;
        output.buffer = buffer;
        kernel.randomWrites.push_back(output);
        // The buffer has to be bound before the dispatch, as the kernel writes to whatever is
        // bound when it runs.
        device->UpdateComputeResources(kernel);
        device->DispatchComputeProgram(program, groups, 1, 1);
    }
};
} // namespace

TEST_F(ComputeOnLlvmpipe, AKernelsWritesAreReadBack)
{
    ComputeProgram* program = Create(kFillKernel);
    ASSERT_NE(program, nullptr);
    GfxBuffer* buffer = StorageBuffer(8 * 4);
    // Two groups of 4 invocations fill the 8 elements with 0, 3, 6 and so on up to 21.
    Dispatch(program, buffer, 2);
    uint32_t values[8] = {};
    device->GetComputeBufferData(buffer, values, 0, sizeof(values));
    for (uint32_t i = 0; i < 8; ++i)
        EXPECT_EQ(values[i], i * 3) << i;
    device->DeleteBuffer(buffer);
    device->DestroyComputeProgram(program);
}

TEST_F(ComputeOnLlvmpipe, AMatrixArrayUniformTakesItsSizeOrWarnsOfExcessOrRefusesTooLittle)
{
    ComputeProgram* program = Create(kMatrixKernel);
    ASSERT_NE(program, nullptr);
    GLESApi& api = device->GetApi();
    ComputeUniformParam param{0};
    // Two matrices of 4 x 4 floats make 32 elements, or 128 bytes, which is the exact size the
    // first case passes.
    param.arraySize = 2;
    param.rowCount = 4;
    param.columnCount = 4;
    GfxBuffer* buffer = StorageBuffer(16);
    // 34 floats cover the largest case, 136 bytes, so the upload never reads past the vector.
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
    // The order of the cases matters, because the uniform keeps its value between them. The
    // 64-byte upload holds only 16 floats and is refused, so the kernel still returns the 6 from
    // the case before, not the new marker 7.
    for (const auto& c : cases)
    {
        // Column 3 of the second matrix.
        for (int i = 0; i < 4; ++i)
            data[16 + 12 + i] = c.marker;
        // A new capture for each case keeps the warning of one from counting for the next.
        LogCapture log("ComputeShader");
        // The first four bytes of the compute program object are read as its GL program name, so
        // this depends on that member staying first.
        param.offset = api.gl.glGetUniformLocation(*reinterpret_cast<const uint32_t*>(program), "m");
        device->SetComputeUniform(program, param, c.bytes, data.data());
        // The kernel must run after each upload, since the uniform can only be seen through what
        // it writes to the buffer.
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
    // The capture must exist before Create, because the error is logged during creation.
    LogCapture log;
    ComputeProgram* program = Create(kNoGroupSize);
    EXPECT_EQ(program, nullptr);
    EXPECT_TRUE(log.HasMessage("ERROR: Unable to link compute shader!"));
}

TEST_F(ComputeOnLlvmpipe, RandomWriteTargetsKeepOneResourcePerIndex)
{
    LogCapture log("Random write");
    // Index 8 is out of range, so the call logs and leaves no target set, which the next check
    // confirms.
    device->SetRandomWriteTargetTexture(8, 12);
    EXPECT_TRUE(log.HasMessage("Random write target index out of bounds"));
    EXPECT_FALSE(device->HasRandomWriteTargets());
    GfxBuffer* buffer = StorageBuffer(16);
    device->SetRandomWriteTargetTexture(2, 12);
    // Setting a buffer at index 2 replaces the texture set there just before: the texture then
    // reads as 0, and the buffer is what remains.
    device->SetRandomWriteTargetBuffer(2, buffer);
    EXPECT_EQ(device->GetRandomWriteTexture(2), 0);
    EXPECT_EQ(device->GetRandomWriteBuffer(2), buffer);
    EXPECT_TRUE(device->HasRandomWriteTargets());
    // Clearing comes before the buffer is deleted, so the device does not keep a pointer to a
    // freed buffer.
    device->ClearRandomWriteTargets();
    EXPECT_FALSE(device->HasRandomWriteTargets());
    EXPECT_EQ(device->GetRandomWriteBuffer(2), nullptr);
    device->DeleteBuffer(buffer);
}
